// Lists of variable names in directives ($COMMON, $INTEGRALTABLE, $EXPORT,
// $IMPORT, $COPYTOLOOKUP): items separated by the list separator or a blank,
// arrays written as ranges such as X[1..3] or Y[1..2,4..5]. The callers
// expand at most three dimensions (message 266).
#pragma once

#include <string_view>
#include <vector>

#include "core/Types.h"

// Position (1-based) of the first list separator or blank outside square
// brackets and single quotes; the length + 1 when there is none.
Integer FindNextSeparator(std::string_view text);
// Reads the index ranges of one array name from indexText (the text after
// "[", possibly still holding the closing "]"): dimCount grows by one per
// dimension, low/high get that dimension's bounds (entry k - 1 for dimension
// k). ErrorNo 3 when no ".." comes before the first dimension, 265 for a bound
// that cannot be read.
void ParseIndexRange(std::string_view indexText, Integer& dimCount, std::vector<Integer>& low,
                     std::vector<Integer>& high);
// One bound: a number, a named constant "N#", or a variable of the current
// block with a known value; a name that is no variable reads as 0. ErrorNo
// 265 when it cannot be read.
Integer IndexBoundValue(std::string_view text);
// The rounded value of the named constant in the current unit system; 32766
// when no constant has that name.
Integer IntegerConstantValue(std::string_view name);
