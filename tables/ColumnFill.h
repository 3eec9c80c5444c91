// Filling one column of a Parametric or Lookup table over a row range: the
// step rules (last value, increment, multiplier, logarithmic), the repeat and
// apply patterns, strings and clearing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

class TTableStore;
struct TDataLink;

enum IncType : Byte { LastValue = 0, Increment = 1, Multiplier = 2, LastValuelog = 3 };
enum class FillPattern : Byte { None = 0, Repeat = 1, Apply = 2 };

struct TFillRule {
  IncType Inc = LastValue;
  FillPattern Pattern = FillPattern::None;
  Integer Every = 10;                 // rows of a pattern
  Extended First = 0, Second = 0;     // the first value; the last value, increment or factor
  Integer FirstRow = 1, LastRow = 1;
};

// The field a fill refuses.
enum class FillReject { None, FirstValue, IncOrLast, LastRow };

// The step between values; FillReject names the field at fault.
FillReject FillStep(const TFillRule& rule, Extended& step);
// The values of rows FirstRow..LastRow.
std::vector<Extended> FillValues(const TFillRule& rule, Extended step);
// n / d rounded to the nearest integer, a half to the even neighbour.
Integer RoundHalfEven(Integer n, Integer d);

// "Confirmation: Add n rows to Parametric Table:Table 1?"
std::string AddRowsQuestion(Integer kind, Integer addRows, std::string_view tableName);

// Writes values into column col of the current table of kind, rows
// first..first + values.size() - 1, as entered cells (the table grows
// first when needed). A Parametric run's computed cells are emptied.
Boolean WriteColumnValues(Integer kind, Integer col, Integer first, const std::vector<Extended>& values);
// Clear Values: rows first..last empty and not entered (a Parametric run's
// computed cells with them).
void ClearColumnRows(Integer kind, Integer col, Integer first, Integer last);

// The AlterValues macro line.
std::string AlterValuesMacroLine(std::string_view tableName, std::string_view varName, Integer first, Integer last,
                                 std::string_view what);
