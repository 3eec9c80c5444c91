// The Macro window's file reader: the window's own "//LOCKED" and
// "//WINDOWSIZE" lines are taken off the front, at most two, and the text
// that stays is the file's own from there on; the saved form of the result
// reads back the same. Read as recorded lines, a CHECK before the last
// line leaves it nothing to wait for.
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"
#include "macro/MacroWindowText.h"
#include "platform/FileIO.h"

namespace fuzz {

std::vector<std::string> MacroWindowFileSeeds() {
  return {
      "//LOCKED\r\n//WINDOWSIZE 12 340 600 86\r\nX = 1 // set\r\nSOLVE\r\n",
      "//WINDOWSIZE 0 0 300 90\nOPEN 'a.zov'\n",
      "//WINDOWSIZE -5 99999 1 2\r//LOCKED\rY = 2\r",
      "X = 1\r\n//LOCKED\r\n",
      "Open model.txt\r\nVARINFO  x   LOWER=0\r\nMINIMIZE  /Method=Golden cost x\r\n",
  };
}

Result MacroWindowFileTarget(const std::string& bytes) {
  const std::vector<std::string> lines = SplitTextLines(bytes);
  std::vector<std::string> text = lines;
  const MacroWindowState state = TakeMacroWindowLines(text);
  const std::size_t taken = lines.size() - text.size();
  if (text.size() > lines.size() || taken > 2 ||
      !std::equal(text.begin(), text.end(), lines.begin() + static_cast<std::ptrdiff_t>(taken)))
    return NonFinite("the text is not the file's own after its window lines");
  // The text as recorded lines: a CHECK appended always satisfies the next line.
  if (!text.empty()) {
    std::vector<std::string> checked(text.begin(), text.end() - 1);
    checked.push_back("CHECK");
    if (RecordedLineNeedsCheck(checked, text.back())) return NonFinite("a line still needs CHECK after one");
  }
  if (!state.HasSize) return taken == 0 ? Accepted() : Refused("window lines only");
  // A locked save reads back as it was written.
  MacroWindowState locked = state;
  locked.Locked = true;
  std::vector<std::string> again = SplitTextLines(MacroFileBytes(text, locked));
  const MacroWindowState read = TakeMacroWindowLines(again);
  if (again != text || !read.Locked || read.Left != state.Left || read.Top != state.Top ||
      read.Width != state.Width || read.Height != state.Height)
    return NonFinite("a saved window does not read back");
  return Accepted();
}

}  // namespace fuzz
