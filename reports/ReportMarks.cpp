/*
 * Turns the live marks hidden in report text into what the user sees, and back again for scanning.
 * The scanners find variable and plot marks in plain text, and VariableDisplay looks a variable up
 * in MainBlock by number and builds its text in one of six styles. MarkSubSup then splits that
 * text into segments with a single look each. For redrawing, CreateVarInfoList makes one record
 * per variable, VarMarkChanged compares a record with the current variable, and NoteShownValues
 * stores what was drawn. That storing has to come after the comparison, or the differences are
 * lost. Helpers for command links, insertion styles and tab positions complete the set.
 */
#include "reports/ReportMarks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "platform/CodePage1252.h"
#include "windows/SolutionLayout.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// Returns nullptr for a number that names no variable, so callers must test the result. Numbers
// start at 1.
const VariableRec* MainVariable(Integer varNo) {
  if (MainBlock == nullptr || varNo < 1 || varNo > MainBlock->NVars) return nullptr;
  // The number is used directly as the index, so a Variable vector shorter than NVars + 1 would
  // otherwise be read past its end.
  if (static_cast<std::size_t>(varNo) >= MainBlock->Variable.size()) return nullptr;
  return MainBlock->Variable[static_cast<std::size_t>(varNo)];
}

// A variable of the model not calculated yet (a document just opened) shows
// the value it was saved with, as the Diagram does; one with neither "n/a".
std::string ValueText(const VariableRec& v) {
  const auto known = [](Extended x) { return x != NotSetValue && x != NotComputedValue; };
  // Tested first, so a variable with InUse 0 shows "n/a" even when a Value or HoldValue is still
  // stored.
  if (v.InUse == 0) return "n/a";
  if (known(v.Value)) return Trimmed(FormatNumber(v.DisplayF, v.Value));
  if (known(v.HoldValue)) return Trimmed(FormatNumber(v.DisplayF, v.HoldValue));
  return "n/a";
}

// Must agree with the switch in VariableDisplay: 4 is units alone and 5 the name alone, the other
// four contain the value.
bool ShowsValue(Integer style) { return style == 1 || style == 2 || style == 3 || style == 6; }

// Brings its own leading space, so callers append it directly; blank units give nothing rather
// than empty brackets.
std::string UnitsPart(const VariableRec& v) {
  const std::string units = Trimmed(v.Units.str());
  return units.empty() ? std::string() : " [" + units + "]";
}

std::string DisplayName(const VariableRec& v) {
  std::string name = v.Name.str();
  Boolean greek = false;
  FormatNameForDisplay(name, 30, greek);
  // The display form writes a prefix letter's follower as "_@": here the
  // follower simply comes next.
  for (std::size_t at; (at = name.find("_@")) != std::string::npos;) name.erase(at, 2);
  if (greek) name.insert(name.begin(), SymbolMarker);
  // Each two-character accent mark becomes one accent byte. This has to precede the underscore
  // search below, because the bar mark itself contains an underscore that would be taken for the
  // start of a subscript.
  for (const auto& [mark, accent] : {std::pair{"\\.", AccentDot}, std::pair{"\\:", AccentTwoDots},
                                     std::pair{"\\_", AccentBar}, std::pair{"\\~", AccentTilde},
                                     std::pair{"\\^", AccentHat}})
    for (std::size_t at; (at = name.find(mark)) != std::string::npos;) name.replace(at, 2, 1, accent);
  const std::size_t underscore = name.find('_');
  // The part after the first underscore is formatted on a copy. The copy replaces the original
  // only when it turns out Greek; otherwise the name keeps the part it had.
  if (underscore != std::string::npos) {
    std::string part = name.substr(underscore + 1);
    Boolean partGreek = false;
    FormatNameForDisplay(part, 30, partGreek);
    if (partGreek) name = name.substr(0, underscore + 1) + SymbolMarker + part;
  }
  return name;
}

// Only text is converted to upper case, so word must be passed in capitals or it cannot match.
bool StartsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Cp1252UpperCase(text[i]) != word[i]) return false;
  return true;
}

// The decimal number of text[from, to); -1 when it is none.
long NumberAt(std::string_view text, std::size_t from, std::size_t to) {
  // At most nine digits are accepted, which keeps n within a 32-bit long; an empty range is no
  // number either.
  if (to <= from || to - from > 9) return -1;
  long n = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (!IsDigit(text[i])) return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

// Length of a variable mark "##0s_n_" at text[at]; 0 when there is none.
std::size_t VariableMarkLength(std::string_view text, std::size_t at, Integer* style = nullptr, Integer* varNo = nullptr) {
  // The fixed part is five characters: "##0", one style digit and "_". For "##03_12_" the number
  // starts at offset 5, the closing "_" is at 7 and the length returned is 8.
  if (text.substr(at, 3) != "##0" || at + 5 > text.size() || !IsDigit(text[at + 3]) || text[at + 4] != '_')
    return 0;
  const std::size_t close = text.find('_', at + 5);
  if (close == std::string_view::npos) return 0;
  const long n = NumberAt(text, at + 5, close);
  if (n < 0) return 0;
  // The outputs are written only once the whole mark has proved valid, so a caller's variables
  // keep their values on failure.
  if (style) *style = text[at + 3] - '0';
  if (varNo) *varNo = static_cast<Integer>(n);
  return close + 1 - at;
}

}  // namespace

// The style must be a single digit, since VariableMarkLength reads exactly one character for it.
std::string VariableMarkPrefix(Integer style, Integer varNo) {
  return "##0" + std::to_string(style) + "_" + std::to_string(varNo) + "_";
}

// Works in two passes: the first gives each character a look and turns the control characters into
// markers, the second drops the markers and groups neighbours of equal look. Throughout, look must
// keep one entry per character of text. "m^2" yields "m" plain and "2" as superscript.
std::vector<DisplaySegment> MarkSubSup(std::string text) {
  // Per character: 0 plain, -1 subscript, 1 superscript.
  std::vector<Integer> look;
  Integer state = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '_' && state != 1) {  // outside a superscript
      const std::string_view next = std::string_view(text).substr(i + 1);
      if (state == -1) {
        // A further underscore inside a subscript does not nest: X_1_2 shows the subscript 1, list
        // separator, 2.
        text[i] = ListSeparator;
      } else if (StartsWithNoCase(next, "DOT") || StartsWithNoCase(next, "BAR") || StartsWithNoCase(next, "HAT")) {
        // Removes the underscore and its three letters. Neither i nor look advances, so the
        // character that moves into this place is examined next.
        text.erase(i, 4);
        continue;
      } else {
        // The marker overwrites the underscore instead of being inserted, so text and look stay
        // the same length.
        text[i] = SubSupMarker;
        state = -1;
        look.push_back(0);
        ++i;
        continue;
      }
    } else if ((c == '^' || c == '|') && state == 0) {
      text[i] = SubSupMarker;
      state = 1;
      look.push_back(0);
      ++i;
      continue;
    } else if (state != 0 && InDelimiterSet(c)) {
      // The state is reset before the look is recorded, so the delimiter itself is already plain.
      state = 0;
    }
    look.push_back(state);
    ++i;
  }
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
    // Both are shortened together, because the second pass indexes look by position in text.
    look.pop_back();
  }
  std::vector<DisplaySegment> segments;
  bool symbolNext = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == SubSupMarker) continue;
    // The code applies to the next visible character only; a SubSupMarker in between does not use
    // it up.
    if (c == SymbolMarker) {
      symbolNext = true;
      continue;
    }
    const bool symbol = symbolNext;
    symbolNext = false;
    // A Symbol character always opens its own segment, even after another one, and the plain
    // character following it opens a new one again.
    if (segments.empty() || segments.back().Vertical != look[i] || segments.back().Symbol != symbol || symbol)
      segments.push_back({std::string(), look[i], symbol});
    segments.back().Text += c;
  }
  return segments;
}

// Styles 1 and 5 bypass MarkSubSup, style 2 sends only its units through it, and the rest pass
// through whole.
std::vector<DisplaySegment> VariableDisplay(Integer style, Integer varNo) {
  const VariableRec* v = MainVariable(varNo);
  if (v == nullptr) return {};
  const std::string value = ValueText(*v);
  const std::string units = UnitsPart(*v);
  const std::string name = DisplayName(*v);
  std::string text;
  switch (style) {
    case 1: text = value; break;
    case 2: text = value; break;
    case 3: text = name + "=" + value; break;
    case 4: text = units; break;
    case 5: text = name; break;
    case 6: text = name + "=" + value; break;
    default: return {};
  }
  // The five letters shrink to the Symbol code and one "D", so DELTAT=5 displays as a Symbol-font
  // D followed by T=5. Style 5 is left out and keeps the word, and a name that already begins with
  // SymbolMarker does not match.
  if ((style == 3 || style == 6) && StartsWithNoCase(text, "DELTA")) text.replace(0, 5, std::string{SymbolMarker, 'D'});
  if (style == 1 || style == 5) {
    // The value and the bare name keep their characters; only the Symbol code applies.
    std::vector<DisplaySegment> segments;
    bool symbolNext = false;
    for (char c : text) {
      if (c == SymbolMarker) {
        symbolNext = true;
        continue;
      }
      // Since the code covers one character, a new segment starts both at a Symbol character and
      // right after one.
      if (segments.empty() || segments.back().Symbol || symbolNext) segments.push_back({std::string(), 0, symbolNext});
      segments.back().Text += c;
      symbolNext = false;
    }
    return segments;
  }
  if (style == 2) {
    // The value goes in as a finished plain segment, so nothing in it can be read as a sub- or
    // superscript mark.
    std::vector<DisplaySegment> segments = {{value, 0, false}};
    if (!units.empty()) {
      std::vector<DisplaySegment> tail = MarkSubSup(units);
      segments.insert(segments.end(), tail.begin(), tail.end());
    }
    return segments;
  }
  // Units are added only now, after the name and value are joined; style 6 differs from style 3
  // just by omitting them.
  if (style == 3) text += units;
  return MarkSubSup(text);
}

// Contains no marker characters, so offsets into it count visible characters only.
std::string SegmentText(const std::vector<DisplaySegment>& segments) {
  std::string s;
  for (const DisplaySegment& d : segments) s += d.Text;
  return s;
}

// Offsets are relative to the display text, not to the report. Styles 1 and 2 begin with the
// value, so Begin stays 0. For T_1=25.3 in style 3 the plain text is T1=25.3, giving Begin 3 and
// Length 4.
TextSpan LiveValueSpan(Integer style, Integer varNo) {
  const VariableRec* v = MainVariable(varNo);
  if (v == nullptr || !ShowsValue(style) || v->InUse == 0) return {};
  const std::string value = ValueText(*v);
  if (value == "n/a") return {};
  Integer begin = 0;
  if (style == 3 || style == 6) {
    // The name ends at the "=": no name holds one, and the value after it
    // is no sub- or superscript.
    const std::size_t eq = SegmentText(VariableDisplay(style, varNo)).find('=');
    if (eq == std::string::npos) return {};
    begin = static_cast<Integer>(eq + 1);
  }
  return {begin, static_cast<Integer>(value.size())};
}

// A style without a value, or one showing "n/a", has a span of Length 0 and is therefore not
// reported.
Boolean LiveValueOutOfDate(Integer style, Integer varNo) {
  // The cheap question first: a value is current far more often than not,
  // and its span is the whole text of the value worked out.
  return MainValueOutOfDate(varNo) && LiveValueSpan(style, varNo).Length > 0;
}

std::vector<VariableRun> FindVariableRuns(std::string_view text, Integer from) {
  std::vector<VariableRun> runs;
  // A negative start is treated as 0 before the conversion, which would otherwise give a huge
  // unsigned position.
  std::size_t s = static_cast<std::size_t>(std::max<Integer>(from, 0));
  while (static_cast<Integer>(runs.size()) < MaxReportRuns) {
    const std::size_t start = text.find("##0", s);
    if (start == std::string_view::npos) break;
    const std::size_t end = text.find(VariableMarkEnd, start + 3);
    if (end == std::string_view::npos) break;
    VariableRun run;
    // Style and VarNo are filled in by this check. For "##03_12_T=25##99" at position 0 the run
    // has style 3, number 12, Start 0 and End 16.
    if (VariableMarkLength(text, start, &run.Style, &run.VarNo) == 0) break;
    run.Start = static_cast<Integer>(start);
    run.End = static_cast<Integer>(end + VariableMarkEnd.size());
    runs.push_back(run);
    // The scan resumes behind the end mark, so runs never overlap.
    s = end + VariableMarkEnd.size();
  }
  return runs;
}

std::vector<LivePlotMark> FindLivePlotMarks(std::string_view text, Integer limit) {
  std::vector<LivePlotMark> marks;
  std::size_t s = 0;
  while (static_cast<Integer>(marks.size()) < limit) {
    const std::size_t start = text.find("##97", s);
    if (start == std::string_view::npos) break;
    const std::size_t close = text.find("##98", start + 4);
    if (close == std::string_view::npos) break;
    LivePlotMark m;
    m.Start = static_cast<Integer>(start);
    m.End = static_cast<Integer>(close + 4);
    // "##97_" caption "_##98"
    std::size_t from = start + 4;
    // The underscores around the caption are optional and at most one is removed on each side, so
    // "##97_Plot 1_##98" gives "Plot 1". In "##97_##98" the single underscore is used up here, and
    // the test of to against from below leaves an empty caption.
    if (from < close && text[from] == '_') ++from;
    std::size_t to = close;
    if (to > from && text[to - 1] == '_') --to;
    m.Caption = std::string(text.substr(from, to - from));
    marks.push_back(m);
    s = close + 4;
  }
  return marks;
}

// The tolerance is scaled by current, so the order of the arguments matters. For 100 a difference
// must exceed 1e-6 to count.
Boolean ReportValuesDiffer(Extended current, Extended shown) {
  // A current value of exactly -9999 counts as no difference, whatever was shown.
  if (current == -9999) return false;
  const Extended d = std::fabs(current - shown);
  // Near zero a relative limit would shrink to nothing and make any rounding noise a change, so a
  // fixed limit applies up to 0.01.
  if (std::fabs(current) <= 0.01L) return d > 1e-8L;
  return d > std::fabs(current) * 1e-8L;
}

// Updates only positions, style and InUse in the record. Name, value, units, format and OutOfDate
// stay as last shown until NoteShownValues runs, so a difference in them is reported again on
// every call before that.
Boolean VarMarkChanged(std::vector<ReportVarInfo>& list, Integer style, Integer varNo, Integer start, Integer end) {
  auto it = std::find_if(list.begin(), list.end(), [varNo](const ReportVarInfo& r) { return r.VarNo == varNo; });
  if (it == list.end()) return false;
  ReportVarInfo& r = *it;
  r.StartPos = start;
  r.EndPos = end;
  const VariableRec* v = MainVariable(varNo);
  if (v == nullptr) return false;
  // A record whose value was not yet shown counts as changed without comparing numbers.
  const bool value = r.Value == -9999 || ReportValuesDiffer(v->Value, r.Value);
  const bool units = Trimmed(v->Units.str()) != r.Units;
  const bool name = v->Name.str() != r.Name;
  const bool format = !(v->DisplayF == r.DisplayF);
  bool changed = style != r.Style;
  // Each style looks only at the parts it displays, so a change of units does not redraw a run
  // showing just the name.
  switch (style) {
    case 1: changed = changed || value || format; break;
    case 2: changed = changed || value || format || units; break;
    case 3: changed = changed || value || format || units || name; break;
    case 4: changed = changed || units; break;
    case 5: changed = changed || name; break;
    case 6: changed = changed || name || value || format; break;
    default: break;
  }
  // A variable with InUse 0 is reported as changed on every call, not only when it drops out of
  // use.
  if (v->InUse != r.InUse || v->InUse == 0) changed = true;
  // A value that turned out of date, or current again, is drawn anew.
  if (ShowsValue(style) && MainValueOutOfDate(varNo) != r.OutOfDate) changed = true;
  r.Style = style;
  r.InUse = v->InUse;
  return changed;
}

void NoteShownValues(std::vector<ReportVarInfo>& list) {
  for (ReportVarInfo& r : list) {
    const VariableRec* v = MainVariable(r.VarNo);
    // The record of a variable that no longer exists keeps its last contents.
    if (v == nullptr) continue;
    r.Name = v->Name.str();
    r.Value = v->Value;
    r.Units = Trimmed(v->Units.str());
    r.DisplayF = v->DisplayF;
    r.InUse = v->InUse;
    r.OutOfDate = MainValueOutOfDate(r.VarNo);
  }
}

// However many runs show a variable, it gets one record. Value and InUse keep their "not yet
// shown" defaults, so the first VarMarkChanged for an existing variable returns true.
void RegisterVarInfo(std::vector<ReportVarInfo>& list, Integer varNo) {
  if (std::any_of(list.begin(), list.end(), [varNo](const ReportVarInfo& r) { return r.VarNo == varNo; })) return;
  ReportVarInfo r;
  r.VarNo = varNo;
  if (const VariableRec* v = MainVariable(varNo)) {
    r.Name = v->Name.str();
    r.DisplayF = v->DisplayF;
  }
  list.push_back(r);
}

std::vector<ReportVarInfo> CreateVarInfoList(std::string_view text) {
  std::vector<ReportVarInfo> list;
  // A malformed mark or unknown number is stepped over and the scan continues, unlike
  // FindVariableRuns, which stops. The "##99" end is not required here.
  for (std::size_t s = 0; (s = text.find("##0", s)) != std::string_view::npos; s += 3) {
    Integer style = 0, varNo = 0;
    if (VariableMarkLength(text, s, &style, &varNo) == 0) continue;
    if (MainVariable(varNo) == nullptr) continue;
    RegisterVarInfo(list, varNo);
  }
  return list;
}

std::string VariableHintText(std::vector<ReportVarInfo>& list, Integer position) {
  for (ReportVarInfo& r : list) {
    // Relies on the positions VarMarkChanged recorded; both ends count as inside, and the first
    // matching record answers.
    if (r.StartPos > position || position > r.EndPos) continue;
    const VariableRec* v = MainVariable(r.VarNo);
    if (v == nullptr) return {};
    if (v->InUse == 0) r.InUse = 0;
    return " " + v->Name.str() + " = " + ValueText(*v) + UnitsPart(*v);
  }
  return {};
}

std::string StripReportMarks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t at = text.find("##", i);
    if (at == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, at - i));
    // Tested before the variable mark. Only the four characters go, so a plot caption stays in the
    // text together with its underscores.
    if (at + 3 < text.size() && text[at + 2] == '9' && IsDigit(text[at + 3])) {
      i = at + 4;
    } else if (const std::size_t n = VariableMarkLength(text, at); n > 0) {
      // Skips just the prefix, leaving the display text: "##03_12_T=25##99" comes out as "T=25".
      i = at + n;
    } else {
      out += "##";  // no mark: ordinary text
      i = at + 2;
    }
  }
  return out;
}

// The numbers are the styles VariableDisplay draws. Name with units but no value, and no box at
// all, are the two combinations that give 0.
Integer InsertionStyleOf(Boolean value, Boolean name, Boolean units) {
  if (value && !name && !units) return 1;
  if (value && !name && units) return 2;
  if (value && name && units) return 3;
  if (!value && !name && units) return 4;
  if (!value && name && !units) return 5;
  if (value && name && !units) return 6;
  return 0;
}

std::string ReportLinkCommand(std::string_view link, const std::function<bool(std::string_view word)>& windowExists) {
  const std::string upper = Cp1252UpperCase(link);
  const std::size_t at = upper.find("\\\\ZOV_");
  if (at == std::string::npos) return {};
  // Six is the length of the prefix searched for: two backslashes and "ZOV_".
  const std::string command = upper.substr(at + 6);
  struct Entry {
    const char* Word;
    bool NeedsWindow;
  };
  // Order matters, because words are searched for anywhere in the command: SOLVETABLE contains
  // SOLVE and MINMAXTABLE contains MINMAX, so the longer word must come first.
  static const Entry table[] = {{"PARAMETRIC", true}, {"LOOKUP", true},     {"ARRAY", true},       {"INTEGRAL", true},
                                {"FORMAT", true},     {"SOLUTION", true},   {"EQUATION", false},   {"CALCULATOR", false},
                                {"PLOT", true},       {"DIAGRAM", false},   {"SOLVETABLE", true},  {"SOLVE", false},
                                {"MINMAXTABLE", true}, {"MINMAX", false}};
  for (const Entry& e : table) {
    if (command.find(e.Word) == std::string::npos) continue;
    // An empty windowExists counts as no window open. A word without its window is passed over and
    // the search goes on, so SOLVETABLE then ends at SOLVE.
    if (e.NeedsWindow && !(windowExists && windowExists(e.Word))) continue;
    return e.Word;
  }
  return "NONE";
}

std::string TabPositionText(Double points, Boolean centimetres) {
  // A point is 1/72 inch: 36 points give "0.50" in inches and "1.27" in centimetres.
  const Double value = centimetres ? points / 72.0 * 2.54 : points / 72.0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

Boolean ParseTabPosition(std::string_view text, Double& value) {
  std::string s = Trimmed(std::string(text));
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  if (s.empty() || s.size() > 30) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The whole text must be used up, so "1.5cm" fails, and the "inf" and "nan" that strtod accepts
  // are refused. On failure value is left untouched.
  if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  value = v;
  return true;
}

Integer TabPositionPoints(Double value, Boolean centimetres) {
  const Double points = centimetres ? value * 72.0 / 2.54 : value * 72.0;
  // Limited before rounding so that a huge entry still fits the integer result; 1.27 centimetres
  // gives 36 points.
  return static_cast<Integer>(std::lround(std::clamp(points, -1e6, 1e6)));
}
