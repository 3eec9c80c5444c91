/*
 * Turns REPEAT loops into labels and jumps, moves the labels off their lines into a table, then
 * hands out the lines one at a time for execution. The passes and the fetch meet in the shared
 * MacroRun. Loops must be expanded before labels are collected: the expansion makes labels of its
 * own and inserts lines, while the table stores line indexes that a later insertion would shift. A
 * fetch takes a queued line first; otherwise it advances LineIndex, cuts the comment and replaces
 * the arguments.
 */
#include "macro/MacroPrepass.h"

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/TextUtils.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroWindowText.h"

namespace {

std::string UpperTrimmed(const std::string& line) { return AsciiUpperText(TrimText(line)); }

// A digit or decimal separator first and a colon anywhere after it make a label: "10: X=1"
// registers 10 and leaves " X=1" to run.
void RegisterMacroLabel(std::size_t index) {
  std::string& line = MacroRun.Lines[index];
  const std::string upper = AsciiUpperText(line);
  std::string text = upper;
  std::size_t offset = 0;  // where text starts in the line
  bool labelForm = false;
  if (const std::string lead = TrimLeftText(upper); lead.starts_with("LABEL ")) {
    text = TrimText(std::string_view(lead).substr(6));
    // "LABEL 10" becomes "10:", so both spellings go through the same parsing below.
    if (text.find(':') == std::string::npos) text += ':';
    labelForm = true;
  }
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return;
  const std::string label = TrimLeftText(std::string_view(text).substr(0, colon));
  if (label.empty() || !((label[0] >= '0' && label[0] <= '9') || label[0] == DecimalSeparator)) return;
  line = labelForm ? text.substr(colon + 1) : line.substr(offset + colon + 1);
  Integer number = 0;
  // The label must be digits throughout: "1.5:" passes the test above but is refused here.
  if (label.find_first_not_of("0123456789") != std::string::npos || !TryShortStrToInt(label, number)) {
    SetError(GotoLabelError);
    return;
  }
  for (const MacroLabel& entry : MacroRun.Labels) {
    if (entry.Number == number) {
      SetError(DuplicateLabelError, {label});
      return;
    }
  }
  // Tested before the entry is added, so the table can hold exactly MaxMacroLabels labels.
  if (static_cast<Integer>(MacroRun.Labels.size()) >= MaxMacroLabels) {
    RaiseMacroError("The maximum number of labels in a macro command set is 100");
    return;
  }
  MacroRun.Labels.push_back({number, static_cast<Integer>(index)});
}

}  // namespace

void ExpandRepeatUntil(std::vector<std::string>& lines) {
  // Each line's kind, taken once: the scans below pass over many lines.
  enum Kind : char { Other, Repeat, Until };
  std::vector<char> kinds(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string t = UpperTrimmed(lines[i]);
    kinds[i] = t == "REPEAT" ? Repeat : t.starts_with("UNTIL") ? Until : Other;
  }
  Integer counter = RepeatLabelBase;
  Integer depth = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (kinds[i] != Repeat) continue;
    // Every loop makes a label: past the label limit the label pass refuses
    // the macro anyway, so the rest need not be looked at.
    if (counter - RepeatLabelBase > 2 * MaxMacroLabels) break;
    ++depth;
    const Integer k = ++counter;
    lines[i] = std::to_string(k) + ":";
    kinds[i] = Other;
    // The UNTIL that brings depth back to 0 closes line i. Inner loops keep their kinds and are
    // expanded when i reaches them: the outer loop gets 85001 and 85002, the nested one 85003 and
    // 85004.
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      ++RepeatUntilLinesScanned;
      if (kinds[j] == Repeat) {
        ++depth;
      } else if (kinds[j] == Until) {
        if (--depth != 0) continue;
        const std::string trimmed = TrimText(lines[j]);
        lines[j] = "IF" + trimmed.substr(5) + " THEN GOTO " + std::to_string(k + 1) + "//NOLOG";
        kinds[j] = Other;
        const auto at = static_cast<std::ptrdiff_t>(j) + 1;
        lines.insert(lines.begin() + at, {"GOTO " + std::to_string(k), std::to_string(k + 1) + ":"});
        // kinds must grow with lines, or the entries after j would describe the wrong lines.
        kinds.insert(kinds.begin() + at, 2, Other);
        counter = k + 1;
        break;
      }
    }
  }
}

void CollectMacroLabels() {
  MacroRun.Labels.clear();
  for (std::size_t i = 0; i < MacroRun.Lines.size() && ErrorNo == 0; ++i) RegisterMacroLabel(i);
}

std::string FetchMacroLine() {
  ErrorNo = 0;
  if (!MacroRun.PendingLines.empty()) {
    std::string line = MacroRun.PendingLines.front();
    MacroRun.PendingLines.erase(MacroRun.PendingLines.begin());
    return line;
  }
  if (MacroRun.LineIndex < 0 || MacroRun.LineIndex >= static_cast<Integer>(MacroRun.Lines.size())) return {};
  std::string line = MacroRun.Lines[static_cast<std::size_t>(MacroRun.LineIndex++)];
  MacroRun.NoLog = false;
  if (const std::size_t at = MacroCommentStart(line); at != std::string::npos) {
    // A line that is all comment becomes one blank. An empty result is no sure sign of the end,
    // since a line holding only a label is fetched empty too.
    if (at == 0) {
      line = " ";
    } else {
      MacroRun.NoLog = line.compare(at, 7, "//NOLOG") == 0;
      line.resize(at);
    }
  }
  // Done after the comment is cut, so "//" inside an argument does not shorten the line.
  if (!MacroRun.Arguments.empty()) line = SubstituteMacroArguments(line, MacroRun.Arguments);
  return line;
}

std::string SubstituteMacroArguments(const std::string& line, const std::vector<std::string>& arguments) {
  std::string out;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = line.find("%%", from);
    if (at == std::string::npos) break;
    std::size_t end = at + 2;
    while (end < line.size() && line[end] != ' ' && line[end] != ListSeparator && line.compare(end, 2, "..") != 0)
      ++end;
    Integer n = 0;
    if (!TryShortStrToInt(std::string_view(line).substr(at + 2, end - at - 2), n) || n < 1 ||
        n > static_cast<Integer>(arguments.size()))
      break;
    // The argument's own text is never scanned again.
    out.append(line, from, at - from);
    out += arguments[static_cast<std::size_t>(n - 1)];
    // Only the number is consumed, its terminator stays: with arguments A and B, "X%%1..%%2" gives
    // "XA..B".
    from = end;
  }
  out.append(line, from, std::string::npos);
  return out;
}
