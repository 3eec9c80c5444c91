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

// ---- one column over several Parametric tables ----

struct TTablesAlter {
  Boolean Clear = false;          // Clear Values; else Set Values
  IncType Inc = LastValue;
  Extended First = 0, Second = 0;
  Integer FirstRun = 1, LastRun = 1;  // LastRun is cut to each table's runs
  std::string Title;              // the column, found by its heading in each table
};

// Clears or fills the column titled Title in each Parametric table of ids
// (positions, in tab order); tables without it are skipped, and so are
// string columns when setting values. Every filled run loses its computed
// cells; clearing an entered cell does the same. Stops at the first table
// whose run range (or log range) is refused and names the field; tables done
// before it keep their values. The current table is the same afterwards.
// altered, when given, gets one entry per table whose column was changed.
struct TAlteredColumn {
  std::string TableName;
  Integer VarNo = 0;
  Integer FirstRun = 1, LastRun = 1;
};
FillReject AlterParametricTables(const std::vector<Integer>& ids, const TTablesAlter& alter,
                                 std::vector<TAlteredColumn>* altered = nullptr);

// The cells and entered flags of every column of every Parametric table,
// kept for Cancel.
class TParametricColumnCopies {
 public:
  void Make();
  // Copies every kept column back (the tables' shapes are as when made).
  void Restore();

 private:
  struct Column {
    std::vector<Extended> Data;
    std::vector<Byte> TableConst;
  };
  std::vector<std::vector<Column>> tables_;
};
