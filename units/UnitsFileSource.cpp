/*
 * Turns markdown text into units file text, line by line. A heading opens a group, and the table
 * rows after it, split by Cells, become its unit lines; rows before the first heading are dropped.
 * The text is converted to the code page once, at the end.
 */
#include "units/UnitsFileSource.h"

#include <vector>

#include "core/TextUtils.h"
#include "platform/CodePage1252.h"

namespace {

std::vector<std::string> Cells(std::string_view row) {
  std::vector<std::string> cells;
  // Starts past the leading bar; text after the last bar is dropped, so "| 3 | ft | L | 0.3048 |"
  // gives four cells.
  std::size_t p = 1;
  while (p < row.size()) {
    const std::size_t bar = row.find('|', p);
    if (bar == std::string_view::npos) break;
    cells.push_back(TrimText(row.substr(p, bar - p)));
    p = bar + 1;
  }
  return cells;
}

}  // namespace

std::string UnitsFileTextFromTable(std::string_view table) {
  std::string out;
  bool anyGroup = false;
  for (const std::string& line : SplitTextLines(table)) {
    if (line.rfind("### ", 0) == 0) {
      // "### Length (L): factors to m"; no letters: "(no dimension letters)".
      const std::string heading = line.substr(4, line.find(':') == std::string::npos ? std::string::npos
                                                                                     : line.find(':') - 4);
      const std::size_t open = heading.find(" (");
      const std::string name = heading.substr(0, open);
      // For "Length (L)" this is "L)", and the next step drops the bracket.
      std::string letters = open == std::string::npos ? "" : heading.substr(open + 2);
      if (!letters.empty() && letters.back() == ')') letters.pop_back();
      // Every group name ends in a blank, also without letters.
      out += "$" + name + " ";
      if (!letters.empty() && letters.find(' ') == std::string::npos) out += "(" + letters + ")";
      out += "\r\n";
      anyGroup = true;
      continue;
    }
    // The blank after the bar is required, so a "|---|" line is skipped too.
    if (!anyGroup || line.rfind("| ", 0) != 0) continue;
    const std::vector<std::string> c = Cells(line);
    // | # | Unit | Group | Factor | ...: rows of the factor tables only.
    if (c.size() < 4 || c[0].empty() || c[0].find_first_not_of("0123456789") != std::string::npos) continue;
    // ReadUnitsText takes a leading "$" as a group line and turns "#$" back into "$".
    const std::string unit = c[1] == "$" ? "#$" : c[1];
    out += unit + " " + c[3] + "\r\n";
  }
  return anyGroup ? Utf8ToCp1252(out) : std::string();
}
