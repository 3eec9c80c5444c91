// How a table column header writes a name and its units: pieces of text
// with their size and height, which the window paints one after another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

struct HeaderRun {
  std::string Text;       // cp1252; symbol-font letters when Symbol
  Integer SizeStep = 0;   // 0 full size, -2 two points smaller
  Integer Shift = 0;      // 0 base line, 1 lowered (subscript), -1 raised
  Boolean Symbol = false;
  char Accent = 0;        // '_' bar, '^' hat, '~' tilde, '.' dot, ':' two dots over the base
  friend bool operator==(const HeaderRun&, const HeaderRun&) = default;
};

// A column name: an array element T[3] as T with subscript 3, x_1_2 as x
// with the subscript "1,2", Greek names in the symbol font, accents over the
// base. With subscripts off the name is one run as written.
std::vector<HeaderRun> HeaderNameRuns(std::string_view name, Boolean subscripts);
// Header units colours (0xRRGGBB): units the user gave, and units the
// program set by itself; screen and paper alike.
constexpr Cardinal HeaderUnitsRgb = 0x0000FF;
constexpr Cardinal HeaderAutoUnitsRgb = 0x800080;

// Units: kg/m3 as kg/m with a raised 3 (kg/m^3 as one run with subscripts
// off), s-1 as s with a raised -1, "_" subscripts, OHM as the omega sign.
std::vector<HeaderRun> HeaderUnitsRuns(std::string_view units, Boolean subscripts);
// The runs' text joined (what a test or a plain reader sees).
std::string RunsText(const std::vector<HeaderRun>& runs);

// The alter icon at the right end of a column header, drawn in every kind
// of table but Integral; a left press inside its area opens the alter-values
// dialog of a Parametric or Lookup column.
Boolean HasAlterIcon(Integer kind);
// Whether (x, y) lies in the icon area of a header cell whose right edge and
// top are given: 15 by 12 pixels, from (right - 15, top) to (right, top + 12).
Boolean InAlterIconArea(Integer right, Integer top, Integer x, Integer y);
