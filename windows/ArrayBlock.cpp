/*
 * Turns a grid of cell texts into marked lines of array assignments and finds such blocks again in
 * the program text. ArrayBlockLines writes the lines between two marker comments, and
 * FindArrayBlock uses the same markers to tell which old lines to replace or where new ones go.
 * LoadArrayGrid fills a grid from the main block's variables, while PasteIntoArrayGrid fills one
 * from pasted text. The variable functions read the global MainBlock and give an empty or default
 * result when it is null.
 */
#include "windows/ArrayBlock.h"

#include <algorithm>
#include <set>

#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"

namespace {

constexpr SmallInt InUseSetValue = -1;

// With a decimal comma the comma belongs to numbers, so lists separate with ';' and equations,
// which would otherwise use ';', with ':'.
char ListSep() { return DecimalSeparator == ',' ? ';' : ','; }
char EquationSep() { return DecimalSeparator == ',' ? ':' : ';'; }

bool SameLine(const std::string& line, const std::string& marker) {
  return AsciiUpperText(TrimText(line)) == AsciiUpperText(marker);
}

// The array name of an element name ("" for other names).
std::string ArrayNameOf(const std::string& name) {
  if (name.empty() || name[0] == '@') return {};
  const std::size_t open = name.find('[');
  return open == std::string::npos ? std::string() : name.substr(0, open);
}

// Subscripts of an element name as integers (the first ones that are whole numbers).
std::vector<Integer> Subscripts(const std::string& name) {
  std::vector<Integer> result;
  const std::size_t open = name.find('[');
  const std::size_t close = name.find(']', open);
  if (open == std::string::npos || close == std::string::npos) return result;
  std::string inner = name.substr(open + 1, close - open - 1);
  std::size_t start = 0;
  while (start <= inner.size()) {
    const std::size_t comma = inner.find(',', start);
    Integer value = 0;
    // Reading stops at the first subscript that is no whole number, keeping those before it:
    // "X[2,3]" gives 2 and 3, "X[2,a]" gives 2 alone.
    if (!TryShortStrToInt(TrimText(inner.substr(start, comma - start)), value)) break;
    result.push_back(value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return result;
}

}  // namespace

// Cells outside the new size are lost, and growing again brings back empty texts, not the old
// ones.
void ArrayGrid::Resize(Integer rows, Integer cols) {
  Rows = std::clamp<Integer>(rows, 1, MaxArrayEditorSize);
  Cols = std::clamp<Integer>(cols, 1, MaxArrayEditorSize);
  Cells.resize(static_cast<std::size_t>(Rows));
  for (auto& row : Cells) row.resize(static_cast<std::size_t>(Cols));
}

std::string ArrayStartMarker(const std::string& name) { return "{Array " + name + "}"; }
std::string ArrayEndMarker(const std::string& name) { return "{Array " + name + " end}"; }

std::vector<std::string> ArrayBlockLines(const ArrayGrid& grid, Boolean rangeNotation, Integer lineChars,
                                         Integer& missingRow, Integer& missingCol) {
  missingRow = missingCol = 0;
  const char ls = ListSep();
  std::vector<std::string> body;
  // All cells are checked before a line is built, so a gap gives its position and no half-written
  // block.
  if (rangeNotation) {
    for (Integer c = 1; c <= grid.Cols; ++c)
      for (Integer r = 1; r <= grid.Rows; ++r)
        if (TrimText(grid.Cell(r, c)).empty()) {
          missingRow = r;
          missingCol = c;
          return {};
        }
    for (Integer c = 1; c <= grid.Cols; ++c) {
      std::string line = grid.Name + "[1.." + std::to_string(grid.Rows);
      // One line is written per column: X with 3 rows and 2 columns starts with "X[1..3,1]=[", and
      // with a single column the line starts with "X[1..3]=[".
      line += grid.Cols == 1 ? std::string("]=[") : std::string(1, ls) + std::to_string(c) + "]=[";
      for (Integer r = 1; r <= grid.Rows; ++r) {
        if (r > 1) line += ls;
        line += grid.Cell(r, c);
      }
      body.push_back(line + "]");
    }
  } else {
    const std::string joint = std::string(1, EquationSep()) + "  ";
    std::string line;
    for (Integer r = 1; r <= grid.Rows; ++r)
      for (Integer c = 1; c <= grid.Cols; ++c) {
        const std::string text = TrimText(grid.Cell(r, c));
        if (text.empty()) continue;
        std::string item = grid.Name + "[" + std::to_string(r);
        if (grid.Cols > 1) item += std::string(1, ls) + std::to_string(c);
        item += "]=" + text;
        // The test looks at the line before the item is added. With lineChars 80, a line of 78
        // characters still takes the next item and ends up longer, while one of 81 is closed
        // first.
        if (!line.empty() && static_cast<Integer>(line.size()) > lineChars) {
          body.push_back(line);
          line.clear();
        }
        line += line.empty() ? item : joint + item;
      }
    if (!line.empty()) body.push_back(line);
    // Returns before the markers are added, so an empty grid does not leave an empty block.
    if (body.empty()) return {};
  }
  body.insert(body.begin(), ArrayStartMarker(grid.Name));
  body.push_back(ArrayEndMarker(grid.Name));
  return body;
}

ArrayBlockPlace FindArrayBlock(const std::vector<std::string>& lines, const std::string& name) {
  ArrayBlockPlace place;
  place.InsertAt = static_cast<Integer>(lines.size());
  const std::string start = ArrayStartMarker(name), end = ArrayEndMarker(name);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (SameLine(lines[i], start)) {
      // A start marker without an end marker still sets the insertion place, but First stays -1,
      // so no lines are reported for removal.
      place.InsertAt = static_cast<Integer>(i);
      for (std::size_t j = i; j < lines.size(); ++j)
        if (SameLine(lines[j], end)) {
          place.First = static_cast<Integer>(i);
          place.Last = static_cast<Integer>(j);
          break;
        }
      break;
    }
  return place;
}

std::vector<std::string> ArraysWithBlocks(const std::vector<std::string>& lines) {
  std::set<std::string> seen;
  std::vector<std::string> names;
  BlockRec* main = MainBlock;
  if (!main) return names;
  for (Integer k = 1; k <= main->NAlphaVar; ++k) {
    const VariableRec* v = BlockVariableAt(main, main->AlphaVar[static_cast<std::size_t>(k)]);
    if (!v) continue;
    const std::string array = ArrayNameOf(v->Name.str());
    // The set compares in upper case, so the elements of one array count once, and the name keeps
    // the spelling of its first element in the list.
    if (array.empty() || !seen.insert(AsciiUpperText(array)).second) continue;
    if (FindArrayBlock(lines, array).First >= 0) names.push_back(array);
  }
  std::sort(names.begin(), names.end());
  return names;
}

ArrayGrid LoadArrayGrid(const std::string& name) {
  ArrayGrid grid;
  grid.Name = name;
  grid.Resize(10, 1);
  // The wanted name is cut to 30 characters before it is compared with the array names of the
  // variables.
  const std::string wanted = AsciiUpperText(name.substr(0, std::min<std::size_t>(30, name.size())));
  BlockRec* main = MainBlock;
  if (!main) return grid;
  Integer maxRow = 0, maxCol = 0;
  for (Integer k = 1; k <= main->NAlphaVar; ++k) {
    const VariableRec* v = BlockVariableAt(main, main->AlphaVar[static_cast<std::size_t>(k)]);
    if (!v || AsciiUpperText(ArrayNameOf(v->Name.str())) != wanted) continue;
    const std::vector<Integer> subs = Subscripts(v->Name.str());
    if (subs.empty()) continue;
    const Integer r = subs[0], c = subs.size() > 1 ? subs[1] : 1;
    if (r < 1 || c < 1 || r > MaxArrayEditorSize * 100 || c > MaxArrayEditorSize) continue;
    if (r > grid.Rows || c > grid.Cols) grid.Resize(std::max(r, grid.Rows), std::max(c, grid.Cols));
    // Resize stops at 200, so a row subscript of 250 passes the check above, grows the grid to 200
    // rows and is then skipped here instead of being written outside the cells.
    if (r > grid.Rows || c > grid.Cols) continue;
    maxRow = std::max(maxRow, r);
    maxCol = std::max(maxCol, c);
    // An element with another InUse still counts for the grid's size, but its cell stays empty.
    if (v->InUse == InUseSetValue) grid.Cell(r, c) = FormatNumber(v->DisplayF, v->Value);
  }
  // Cuts the starting 10 rows, or any growth from skipped elements, down to the largest subscripts
  // accepted.
  if (maxRow > 0) grid.Resize(maxRow, maxCol);
  return grid;
}

Boolean PasteIntoArrayGrid(ArrayGrid& grid, std::string text, Integer row, Integer col) {
  text = TrimText(text);
  if (!text.empty() && text.back() == ';') text.pop_back();
  row = std::max<Integer>(row, 1);
  col = std::max<Integer>(col, 1);
  Integer r = row, c = col;
  std::size_t i = 0;
  while (i < text.size() && r <= grid.Rows) {
    std::size_t end = text.find_first_of("\t\n", i);
    const std::string item = TrimText(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
    Extended value = 0;
    if (!TryParseNumber(item, value)) return false;
    if (c <= grid.Cols) grid.Cell(r, c) = item;
    if (end == std::string::npos) break;
    if (text[end] == '\n') {
      ++r;
      c = col;
      i = end + 1;
    } else {
      ++c;
      i = end + 1;
      // The skipped items are not parsed, so text there cannot fail the paste. In a grid of 2
      // columns, pasting "1<tab>2<newline>3" at [1,2] puts 1 in [1,2], passes over 2 and puts 3 in
      // [2,2].
      if (c > grid.Cols) {
        // The rest of this line has no cells.
        const std::size_t lf = text.find('\n', i);
        if (lf == std::string::npos) break;
        ++r;
        c = col;
        i = lf + 1;
      }
    }
  }
  return true;
}
