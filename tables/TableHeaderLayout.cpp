/*
 * Splits a column's name or units into runs that differ in size, height, font or accent, so a
 * painter can place them one after another. Names go through EntryNameMarkup and are read left to
 * right: base, optional inserted part, accent, raised part, then subscripts. Units are scanned
 * character by character with an exponent and a subscript state. Both build their list through
 * Add, which joins neighbours of equal style.
 */
#include "tables/TableHeaderLayout.h"

#include "core/DisplayNames.h"
#include "core/Separators.h"
#include "core/TextUtils.h"
#include "tables/TableStore.h"

namespace {

constexpr char RaisedMark = '\x0E';

// Empty text adds nothing, and text in the style of the last run extends it. An accent run is
// never extended, so the text after an accent starts a run of its own.
void Add(std::vector<HeaderRun>& runs, std::string text, Integer size, Integer shift, Boolean symbol) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().SizeStep == size && runs.back().Shift == shift &&
      runs.back().Symbol == symbol && runs.back().Accent == 0) {
    runs.back().Text += text;
    return;
  }
  runs.push_back(HeaderRun{std::move(text), size, shift, symbol, 0});
}

}  // namespace

std::vector<HeaderRun> HeaderNameRuns(std::string_view name, Boolean subscripts) {
  std::vector<HeaderRun> runs;
  std::string shown(name);
  for (char& c : shown)
    if (c == '\xC0') c = '-';
  if (!subscripts) {
    Add(runs, shown, 0, 0, false);
    return runs;
  }
  // A markup of x_1_2 gives the base "x"; the pieces "1" and "2" are then gathered into one
  // lowered run with the list separator between them.
  Boolean greek = false;
  std::string t = EntryNameMarkup(shown, greek);
  std::size_t us = t.find('_');
  if (us == std::string::npos) {
    Add(runs, t, 0, 0, greek);
    return runs;
  }
  Add(runs, t.substr(0, us), 0, 0, greek);
  std::string rest = t.substr(us + 1);
  // A part marked "@" is written full size on the base line, up to the next "_".
  if (!rest.empty() && rest[0] == '@') {
    std::size_t e = rest.find('_', 1);
    Add(runs, rest.substr(1, e == std::string::npos ? std::string::npos : e - 1), 0, 0, false);
    rest = e == std::string::npos ? std::string() : rest.substr(e + 1);
  }
  if (!rest.empty() && std::string_view("_^~.:").find(rest[0]) != std::string_view::npos) {
    // Pushed directly because Add would drop a run without text.
    runs.push_back(HeaderRun{"", 0, 0, false, rest[0]});
    rest.erase(0, 1);
    if (!rest.empty() && rest[0] == '_') rest.erase(0, 1);
  }
  if (!rest.empty() && rest[0] == RaisedMark) {
    std::size_t e = rest.find('_', 1);
    Add(runs, rest.substr(1, e == std::string::npos ? std::string::npos : e - 1), 0, -1, false);
    rest = e == std::string::npos ? std::string() : rest.substr(e + 1);
  }
  // The pieces between "_" are one subscript, joined by the list separator.
  std::string subscript;
  std::string tail;
  while (!rest.empty()) {
    std::size_t e = rest.find('_');
    std::string piece = rest.substr(0, e);
    rest = e == std::string::npos ? std::string() : rest.substr(e + 1);
    const Boolean last = e == std::string::npos;
    if (last) {
      // A last piece "delta" in either case becomes the capital delta, which is "D" in the symbol
      // font.
      if (AsciiUpperText(piece) == "DELTA") {
        if (!subscript.empty()) Add(runs, subscript, -2, 1, false);
        Add(runs, "D", -2, 1, true);
        return runs;
      }
      // An index in brackets after the last piece goes back to full size on the base line.
      std::size_t b = piece.find('[');
      if (b != std::string::npos) {
        tail = piece.substr(b);
        piece.resize(b);
      }
    }
    Boolean g = false;
    FormatNameForDisplay(piece, 255, g);
    // What was gathered so far goes out first, so the Greek piece keeps its place in the order.
    if (g) {
      Add(runs, subscript, -2, 1, false);
      subscript.clear();
      Add(runs, piece, -2, 1, true);
    } else {
      subscript += piece;
    }
    if (!last) subscript += ListSeparator;
  }
  Add(runs, subscript, -2, 1, false);
  Add(runs, tail, 0, 0, false);
  return runs;
}

std::vector<HeaderRun> HeaderUnitsRuns(std::string_view units, Boolean subscripts) {
  std::vector<HeaderRun> runs;
  const std::string t = UnitsWithExponentMarks(units);
  const std::string upper = AsciiUpperText(t);
  const Boolean marked = t.find('^') != std::string::npos || (t.find('_') != std::string::npos) ||
                         upper.find("OHM") != std::string::npos;
  if (!subscripts || !marked) {
    Add(runs, t, 0, 0, false);
    return runs;
  }
  // Inside parentheses a sign does not end an exponent: in m^(a-b) the "-" stays raised.
  Integer depth = 0;
  Boolean exponent = false, subscript = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    // "W" is the capital omega in the symbol font. The index moves past all three letters.
    if (upper.compare(i, 3, "OHM") == 0) {
      Add(runs, "W", exponent || subscript ? -2 : 0, subscript ? 1 : (exponent ? -1 : 0), true);
      i += 2;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == '^') {
      exponent = true;
      continue;
    }
    if (c == '_') {
      subscript = true;
      continue;
    }
    const Boolean ender = std::string_view(" )*-/]\xB7").find(c) != std::string_view::npos;
    // In s^-1 the "-" directly after "^" belongs to the exponent; any other "-" ends it.
    if (ender && !(c == '-' && i > 0 && t[i - 1] == '^')) {
      subscript = false;
      if (depth <= 0) exponent = false;
    }
    Add(runs, std::string(1, c), exponent || subscript ? -2 : 0, subscript ? 1 : (exponent ? -1 : 0), false);
  }
  return runs;
}

std::string RunsText(const std::vector<HeaderRun>& runs) {
  std::string s;
  for (const HeaderRun& r : runs) s += r.Text;
  return s;
}

// Rests on the numeric order of the kinds: Integral has to stay the highest.
Boolean HasAlterIcon(Integer kind) { return kind >= TableKindParametric && kind < TableKindIntegral; }

// Both edges count as inside: with right = 100, x from 85 to 100 hits.
Boolean InAlterIconArea(Integer right, Integer top, Integer x, Integer y) {
  return x >= right - 15 && x <= right && y >= top && y <= top + 12;
}
