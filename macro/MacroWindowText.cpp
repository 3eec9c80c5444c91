/*
 * Splits a macro file's lines into window state and text, puts them together again for saving, and
 * answers questions about comments and commands in a line. TakeMacroWindowLines removes the
 * leading lines that MacroFileBytes writes, so the two must agree on their form. The quote-aware
 * search in FindOutsideMacroQuotes carries MacroCommentStart, which CommandWord uses to find the
 * command that RecordedLineNeedsCheck judges. Nothing is kept between calls; the functions work on
 * the caller's lines.
 */
#include "macro/MacroWindowText.h"

#include <algorithm>
#include <charconv>

#include "core/TextUtils.h"

namespace {

// Matched as a whole line and in this case, while the size line is known by its start; both
// constants serve reading and writing.
constexpr std::string_view LockedLine = "//LOCKED";
constexpr std::string_view SizeLine = "//WINDOWSIZE";

// The numbers after "//WINDOWSIZE ": blank-separated; the first one that is
// missing or not an integer ends the reading.
void ReadSizeNumbers(std::string_view rest, MacroWindowState& state) {
  // The same order in which MacroFileBytes writes the numbers.
  Integer* fields[] = {&state.Left, &state.Top, &state.Width, &state.Height};
  std::size_t at = 0;
  int read = 0;
  for (Integer* field : fields) {
    while (at < rest.size() && rest[at] == ' ') ++at;
    const std::size_t end = rest.find(' ', at);
    const std::string_view word = rest.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    Integer value = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The ptr test refuses a word with a tail, such as 12px. From "10 20 x 40" Left becomes 10 and
    // Top 20, the other two keep their values, and HasSize is false.
    if (word.empty() || ec != std::errc() || ptr != word.data() + word.size()) break;
    *field = value;
    ++read;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  state.HasSize = read == 4;
}

// The first word of a macro line, upper-cased, before any "//" comment.
std::string CommandWord(std::string_view line) {
  // Without a comment this is npos and substr takes the whole line; a line that is all comment
  // gives an empty word, which matches no command list.
  const std::size_t comment = MacroCommentStart(line);
  const std::string text = TrimText(line.substr(0, comment));
  const std::size_t end = text.find_first_of(" \t");
  return AsciiUpperText(text.substr(0, end));
}

bool WordIn(const std::string& word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool MinMaxWord(const std::string& word) {
  return WordIn(word, {"MINIMIZE", "MAXIMIZE", "MINIMIZETABLE", "MAXIMIZETABLE"});
}

}  // namespace

MacroWindowState TakeMacroWindowLines(std::vector<std::string>& lines) {
  MacroWindowState state;
  for (int pass = 0; pass < 2 && !lines.empty(); ++pass) {
    const std::string& first = lines.front();
    if (first == LockedLine) {
      state.Locked = true;
      lines.erase(lines.begin());
    } else if (first.compare(0, SizeLine.size(), SizeLine) == 0) {
      // The numbers are read before the erase, because first and the view on it refer to the
      // string that erase overwrites.
      ReadSizeNumbers(std::string_view(first).substr(SizeLine.size()), state);
      lines.erase(lines.begin());
    }
  }
  return state;
}

std::string MacroTextBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

std::string MacroFileBytes(const std::vector<std::string>& lines, const MacroWindowState& state) {
  std::string bytes;
  if (state.Locked) bytes += std::string(LockedLine) + "\r\n";
  // Written whatever HasSize says, with the four fields as they stand.
  bytes += std::string(SizeLine) + " " + std::to_string(state.Left) + " " + std::to_string(state.Top) + " " +
           std::to_string(state.Width) + " " + std::to_string(state.Height) + "\r\n";
  return bytes + MacroTextBytes(lines);
}

void ToggleMacroComments(std::vector<std::string>& lines, std::size_t first, std::size_t last) {
  if (lines.empty() || first >= lines.size()) return;
  // The empty case has returned above, so size() - 1 cannot wrap round.
  if (last >= lines.size()) last = lines.size() - 1;
  for (std::size_t i = first; i <= last; ++i) {
    // Each line is decided by itself, so a mixed range swaps its commented and plain lines. An
    // indented "  //x" does not begin with the slashes and becomes "//  //x"; a second toggle
    // restores it.
    std::string& line = lines[i];
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    if (line.compare(0, 2, "//") == 0)
      line.erase(0, 2);
    else
      line.insert(0, "//");
  }
}

std::size_t FindOutsideMacroQuotes(std::string_view line, std::string_view what) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '\'') {
      // A quoted name or caption may hold it; a quote without its pair is a
      // character like any other.
      if (const std::size_t close = line.find('\'', i + 1); close != std::string_view::npos) {
        // Goes on after the closing quote: in PRINT 'a//b' //c the quotes at 6 and 11 are skipped
        // and the result is 13. A doubled quote closes one pair and opens the next at once, so its
        // text stays skipped.
        i = close + 1;
        continue;
      }
    } else if (line.compare(i, what.size(), what) == 0) {
      return i;
    }
    ++i;
  }
  return std::string_view::npos;
}

std::size_t MacroCommentStart(std::string_view line) { return FindOutsideMacroQuotes(line, "//"); }

bool RecordedLineNeedsCheck(const std::vector<std::string>& recorded, std::string_view line) {
  const std::string word = CommandWord(line);
  if (!WordIn(word, {"VARINFO", "NEWTABLE"}) && !MinMaxWord(word)) return false;
  // Walks back from the newest line, and the nearest deciding command settles it: OPEN then SOLVE
  // gives false, SOLVE then OPEN gives true. Other commands are passed over.
  for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
    const std::string before = CommandWord(*it);
    if (WordIn(before, {"CHECK", "SOLVE", "SOLVETABLE", "UNCERTAINTY"}) || MinMaxWord(before)) return false;
    if (WordIn(before, {"OPEN", "NEW", "MERGE"})) return true;
  }
  return false;
}
