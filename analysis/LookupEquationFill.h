// Computing a Lookup column from an equation over the table's other columns:
// "#n" is column n of the same row, "#n[row]" column n of another row and
// "#R" the row being filled. Each row's equation is compiled into the main
// block against a temporary variable and evaluated once; the block is left
// exactly as it was.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

// The mark that stands for the row being filled in a rewritten equation.
constexpr char CurrentRowMark = '\x01';

// The equation with blanks dropped and every column reference
// turned into Lookup('table', row, n); the row is CurrentRowMark unless a
// bracketed row expression follows. False with error 802 when a "#" is not
// followed by a column number in 1..nCols (or by R).
Boolean EquationToLookupCalls(std::string_view equation, std::string_view tableName, Integer nCols,
                              std::string& out);

// Fills rows first..last of column col of the current Lookup table from the
// equation, as entered cells. Stops at the first failing row with the error
// set (802, 804, 321, a compile or an evaluation error) and returns false;
// rows done before it keep their values.
Boolean FillColumnFromEquation(Integer col, Integer first, Integer last, std::string_view equation);
