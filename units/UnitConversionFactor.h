// The factor between two unit strings, and the units list it is computed
// from. Until the units file is read into UnitsList and unit strings are
// parsed term by term, a unit string is looked up whole: a text that is not
// a unit of the list is reported as not recognized (346, or 347 when it holds
// "*"), so nothing is converted on a guess.
#pragma once

#include <string_view>
#include <vector>

#include "core/Types.h"

// Exponents of the nine base dimensions, indexed 1..9: L M T D A C N $ I.
// Index 5 (angle) counts as dimensionless when two units are compared.
struct UnitDims {
  Extended Item[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  Extended& operator[](int i) { return Item[i - 1]; }
  const Extended& operator[](int i) const { return Item[i - 1]; }
};

// One unit: value in SI = value in this unit times Factor.
struct UnitDefRec {
  ShortString<40> Name;   // as written in the units file, case kept
  Extended Factor = 1;
  UnitDims Dims;
  ShortString<40> Group;  // kind of quantity, as in the group line
};

// The units known, in file order; empty until a units list is loaded (tests
// fill it directly).
extern std::vector<UnitDefRec> UnitsList;
// Look-ups start from the tail of UnitsList; GetConversionFactor flips it
// when the first comparison of dimensions fails.
extern Boolean SearchFromTail;

// factor: a value in fromUnits times factor is the value in toUnits;
// factorText its text. Does nothing while an error is set. Enclosing "[...]"
// and quotes are removed (343 on unmatched quotes); a unit not in the list is
// 346/347 (help 182); dimensions that differ are 352 (help 181) with factor 1
// and text "1".
void GetConversionFactor(std::string_view fromUnits, std::string_view toUnits, Extended& factor,
                         String255& factorText);
