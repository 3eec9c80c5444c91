/*
 * Evaluates the table functions of an equation: interpolation along a column or over scattered
 * points, column statistics, cell lookup, and the search for the row or column where a value lies.
 * A handler takes its arguments from the top of the frame's stack, resolves the table reference
 * into a TableAccess and leaves one result in the lowest slot it used. TableAccess hides whether
 * the cells live in a table store or a lookup file, and LookupCellValue is the common reader for
 * both. Failure travels through the global ErrorNo, with -999 as the accompanying value, so
 * helpers test ErrorNo after a read rather than the number returned.
 */
#include "solver/EvalTables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/LinearSystems.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "solver/EvalFunctions.h"
#include "solver/SafeEvaluate.h"
#include "solver/SpecialFunctions.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"

namespace {

constexpr Integer VariableTableBase = 36001;     // a table named through a variable
constexpr Integer PooledColumnBase = 32766;      // a column named by a string constant
constexpr Integer VariableColumnBase = 65532;    // a column named by a string variable
constexpr Extended Tiny = 1E-20L;
// This literal is far beyond the range of a double, so Extended has to be a wider type for it to
// be finite. It serves as the starting value of searches for a minimum.
constexpr Extended Huge = 1E+3999L;
// At this limit the radial basis matrix already holds 4096 * 4096 = 16,777,216 coefficients.
constexpr Integer MaxRadialBasisPoints = 4096;

// Saturates instead of overflowing. The negated comparison is deliberate: a NaN fails it as well
// and becomes the smallest Integer, where a plain "less than" test would let it reach the cast.
Integer Nearest(Extended v) {
  const Extended r = RoundValue(v);
  if (!(r >= -2147483648.0L)) return std::numeric_limits<Integer>::min();
  if (r > 2147483647.0L) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(r);
}

// Drops the fraction toward zero, so 2.9 gives 2 and -0.5 gives 0. It saturates, and treats NaN,
// as Nearest does.
Integer Truncated(Extended v) {
  const Extended t = std::trunc(v);
  if (!(t >= -2147483648.0L)) return std::numeric_limits<Integer>::min();
  if (t > 2147483647.0L) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(t);
}

// Zero counts as positive. The searches below rely on comparing two of these signs, so a cell
// equal to the wanted value falls on the same side as a larger one.
Integer Sign(Extended v) { return v >= 0 ? 1 : -1; }

// A warning with its argument texts; a pending error keeps its own.
void AddMessageWarning(Integer id, std::initializer_list<std::string_view> args) {
  // The argument texts are global, so they are saved, replaced while the message is built, and put
  // back together with ErrorNo. The new texts start at slot 1 and must not exceed MaxErrorArgs;
  // the calls in this file pass three at most.
  const Integer holdError = ErrorNo;
  MessageString held[MaxErrorArgs + 1];
  for (int i = 0; i <= MaxErrorArgs; ++i) held[i] = ErrorArgs[i];
  int k = 1;
  for (std::string_view a : args) ErrorArgs[k++] = a;
  AddWarning(GetMessageText(id));
  for (int i = 0; i <= MaxErrorArgs; ++i) ErrorArgs[i] = held[i];
  ErrorNo = holdError;
}

// Must run after sp has been moved to the result slot, because the imaginary stack pointer is
// copied from it. In complex mode the table result gets a zero imaginary part in place of whatever
// the slot held.
void RealResult(EvalFrame& f) {
  if (!f.Complex) return;
  f.isp = f.sp;
  if (f.isp >= 0 && f.isp <= EvalImagStackTop) f.I[f.isp] = 0;
}

// The equation's text without a leading "~", upper-cased.
std::string StatementText(const EvalFrame& f) {
  if (!f.Eqn) return std::string();
  std::string_view t = f.Eqn->PEqn;
  if (!t.empty() && t[0] == '~') t.remove_prefix(1);
  return Cp1252UpperCase(t);
}

// The heap sort behind HeapSortWithIndex, for any index type: a table of
// more points than 16-bit indices can number sorts with 32-bit ones.
template <typename Index>
void HeapSortValues(Integer n, Extended* values, Index* index) {
  // Both arrays are 1-based and slot 0 is left alone. Values 9, 1, 4 with indices 1, 2, 3 become
  // 1, 4, 9 with 2, 3, 1. Fewer than two elements must return here: with n = 1 the step below
  // would take ir from 1 to 0 and miss the test for 1 that ends the loop.
  if (n < 2) return;
  Integer l = n / 2 + 1, ir = n;
  for (;;) {
    Extended v;  // extended, so that no value loses precision on its way
    Index iv;
    // While l is above 1 the heap is still being built from its last parent upward. After that the
    // largest value, at the root, is moved to the end of the shrinking range and the displaced
    // value is sifted down again.
    if (l > 1) {
      --l;
      v = values[l];
      iv = index[l];
    } else {
      v = values[ir];
      iv = index[ir];
      values[ir] = values[1];
      index[ir] = index[1];
      if (--ir == 1) {
        values[1] = v;
        index[1] = iv;
        return;
      }
    }
    // Sifts v down from position l: the larger child moves up until v is no smaller than both
    // children. Setting j beyond ir ends the loop.
    Integer i = l, j = l + l;
    while (j <= ir) {
      if (j < ir && values[j] < values[j + 1]) ++j;
      if (v < values[j]) {
        values[i] = values[j];
        index[i] = index[j];
        i = j;
        j += j;
      } else {
        j = ir + 1;
      }
    }
    values[i] = v;
    index[i] = iv;
  }
}
// ---- table access ------------------------------------------------------------------------------

struct TableAccess {
  // File is null for a table held in a store. ID is then 0 for the current Lookup table, the
  // negated position for a numbered one, or ParametricTableID; for a file it is the file's
  // reference number.
  Integer Rows = 0, Cols = 0;
  LookupFileRec* File = nullptr;
  Integer ID = 0;
  Integer Mode = 1;  // 1 number, 2 string, 3 emptiness, else either
};

LookupFileRec* FileByRefNo(Integer id) {
  for (LookupFileRec* r = LookupFileList; r; r = r->next)
    if (r->RefNo == id) return r;
  return nullptr;
}

// Ids from -1 to -1000 are negated positions in the Lookup store and 0 is its current table, which
// leaves positive ids and those below -1000 for files. ParametricTableID has to be tested before
// this, as ResolveTableArgument does.
Boolean IsFileID(Integer id) { return id > 0 || id < -1000; }

// The name a variable-coded table reference stands for: a string variable's
// text, else the variable's name.
Boolean VariableTableName(const EvalFrame& f, Integer v, Boolean mainBlock, std::string& name) {
  // Inside a function the code stands for one of the parameters: 36004 is the parameter whose
  // ParVarNo is 3. A string parameter's value is an index into the string pool, so its text is
  // fetched from there.
  if (f.FuncNo > 0 && !mainBlock) {
    FunctionRecHndl fn = f.Func;
    for (ParRecHndl p = fn ? fn->FirstParHndl : nullptr; p; p = p->next) {
      if (p->ParVarNo + VariableTableBase != v) continue;
      name = p->IsStringVar ? PooledString(Nearest(p->Value)) : p->Name.str();
      return true;
    }
    return false;
  }
  Integer varNo = (f.FuncNo > 0 ? -v : v) - VariableTableBase;
  BlockRec* block = mainBlock || f.FuncNo > 0 ? MainBlock : (CurrentBlock ? CurrentBlock : MainBlock);
  VariableRec* var = BlockVariableAt(block, varNo);
  // A variable of a subordinate block that is tied to a common variable takes its name or text
  // from the main block's variable.
  if (var && !mainBlock && block != MainBlock && var->Extras().CommonVarNo > 0) {
    var = BlockVariableAt(MainBlock, var->Extras().CommonVarNo);
  }
  if (!var) return false;
  name = var->isStringVar ? PooledString(Nearest(var->Value)) : var->Name.str();
  return true;
}

// Resolves the table reference value into the access state; false (the
// frame's result -999) on an error.
Boolean ResolveTableArgument(EvalFrame& f, Extended value, TableAccess& a) {
  // Codes beyond plus or minus 36001 are references through a variable and have to be turned into
  // a name and opened; smaller ones are already table ids.
  Integer id = Nearest(value);
  if (id > VariableTableBase || id < -VariableTableBase) {
    const Integer reference = id;
    std::string name;
    LookupFileRec* file = nullptr;
    if (VariableTableName(f, reference, false, name)) id = OpenLookupTable(name, file);
    // Error 354 for the current block's variable leads to a second try with the main block's
    // variable of the same code. The error is cleared first, or the test of ErrorNo below would
    // reject a successful second try.
    if (ErrorNo == 354 && f.FuncNo <= 0 && VariableTableName(f, reference, true, name)) {
      ClearErrorState();
      id = OpenLookupTable(name, file);
    }
    if (ErrorNo == 0 && id == 0) SetError(354, {name});
  }
  // ErrorNo is tested whichever way the id was obtained, so an error pending from an earlier
  // argument also stops the resolution here.
  if (ErrorNo != 0) {
    f.Result = -999;
    return false;
  }
  a.ID = id;
  a.File = nullptr;
  TTableStore* lookup = TableStores[TableKindLookup];
  // Position 3 in the Lookup store arrives as -3. The table is also made the selected one if it
  // was not already, and its use is noted.
  if (id < 0 && id >= -1000 && lookup && -id <= static_cast<Integer>(lookup->Tables.size())) {
    lookup->MultipleTableRowsCols(-id, a.Rows, a.Cols);
    if (-id != lookup->MultipleTableID) lookup->SelectTable(-id);
    NoteLookupTableRead(lookup->Table(-id));
    return true;
  }
  if (id == ParametricTableID && TableStores[TableKindParametric]) {
    a.Rows = TableRows[TableKindParametric];
    a.Cols = TableCols[TableKindParametric];
    return true;
  }
  if (id != 0 && IsFileID(id)) {
    LookupFileRec* file = FileByRefNo(id);
    if (file) {
      // The reload comes before the row and column counts are copied, so that they describe the
      // data the cells will be read from.
      ReloadLookupFileIfChanged(file);
      if (ErrorNo != 0) {
        f.Result = -999;
        return false;
      }
      a.File = file;
      a.Rows = file->NRows;
      a.Cols = file->NColumns;
      return true;
    }
  }
  // Id 0 means the Lookup table that is selected at this moment, whose size is kept in the global
  // counts.
  if (id == 0 && lookup) {
    a.Rows = TableRows[TableKindLookup];
    a.Cols = TableCols[TableKindLookup];
    NoteLookupTableRead(lookup->Table(lookup->MultipleTableID));
    return true;
  }
  ErrorHelpContext = 8;
  SetError(66);
  f.Result = -999;
  return false;
}

// The store that answers for a table id that is no file.
TTableStore* StoreOf(Integer id) {
  return TableStores[id == ParametricTableID ? TableKindParametric : TableKindLookup];
}

// The store numbers its tables from 1, so id -3 becomes 3. The Parametric table is addressed as 0.
Integer StoreTableID(Integer id) { return id == ParametricTableID ? 0 : -id; }

// A row, column or value a lookup file does not have: error 67 naming the
// file.
void MissingFileCell(const LookupFileRec* file, Integer row, Integer col) {
  SetError(LookupCellError, {std::to_string(row), std::to_string(col), ExtractFileName(file->theFileName.view())});
}

// One cell (row, col 1-based; rows -1 and -2 the column's and the table's
// names into text).
Extended LookupCellValue(const EvalFrame& f, const TableAccess& a, Integer row, Integer col, Integer mode,
                         std::string* text = nullptr) {
  // Mode 1 wants a number, 2 a string, 3 asks whether the cell is filled, and 0 is used for names.
  // After a failed read the value is -999, which may also be a genuine cell value, so callers have
  // to look at ErrorNo.
  if (a.File) {
    ColumnDataRec* c = a.File->FirstColumnData;
    while (c && c->ColumnNo != col) c = c->next;
    if (!c) {
      SetError(68);
      return -999;
    }
    a.File->InUse = true;
    // Names are answered before the range test, since rows -1 and -2 would fail it.
    if (row == -1 || row == -2) {
      if (text) *text = row == -1 ? c->theColumnName.str() : a.File->theFileName.str();
      return 0;
    }
    // A number may not be read from a string column nor a string from a numeric one; mode 3 passes
    // either type.
    if (mode == 1 || mode == 2) {
      if (c->isStrVar != (mode == 2)) {
        ErrorHelpContext = 190;
        SetError(247);
        return -999;
      }
    }
    if (row < 1 || row > a.File->NRows || static_cast<std::size_t>(row) > c->theData.size()) {
      MissingFileCell(a.File, row, col);
      return -999;
    }
    Extended v = c->theData[static_cast<std::size_t>(row - 1)];
    // Emptiness is answered before the lines that turn an empty cell into zero or into an error.
    if (mode == 3) return v == NotSetValue ? 0 : 1;
    // An empty cell is no value, as in a Lookup table.
    if (InJacobian > 0 && v == NotSetValue) v = 0;
    if (v == NotSetValue) {
      MissingFileCell(a.File, row, col);
      return -999;
    }
    return v;
  }
  TTableStore* s = StoreOf(a.ID);
  if (!s) {
    ErrorHelpContext = 8;
    SetError(66);
    return -999;
  }
  // The store's flag is 0 for a number, 1 for a string and 2 for either. Inside a function a
  // statement that begins with LOOKUP( accepts either type, whatever mode was asked for.
  Byte flag = mode == 1 ? 0 : mode == 2 ? 1 : 2;
  if (f.FuncNo > 0 && StatementText(f).starts_with("LOOKUP(")) flag = 2;
  String255 cellText;
  Boolean entered = false;
  // Cells are read without their text: a search reads many.
  Extended v = row >= 1 ? s->GetMyCellValue(StoreTableID(a.ID), row, col, flag)
                        : s->GetMyCell(StoreTableID(a.ID), row, col, cellText, 255, entered, flag);
  // While the Jacobian is being computed an empty cell counts as zero instead of raising an error.
  if (InJacobian > 0 && v == NotSetValue) v = 0;
  if (mode == 3) {
    // The emptiness test swallows a read error and answers -1. FindBracketingRow skips a row on 0
    // alone, so an unreadable cell ends its skipping and the next real read reports the error.
    Extended r = ErrorNo != 0 ? -1 : (v == NotSetValue ? 0 : 1);
    ErrorNo = 0;
    return r;
  }
  // For a name the number returned means nothing; the text is the result and ErrorNo stays as the
  // store left it.
  if (row == -1 || row == -2) {
    if (text) *text = cellText.str();
    return -999;
  }
  if (v == NotSetValue && ErrorNo == 0) SetError(67);
  if (ErrorNo == 0) return v;
  // Error 356 is passed on as it stands. Other errors become 67 with the row and column, unless a
  // function's statement has a negative second PolArray entry: then the error is dropped and -999
  // is returned as an ordinary value.
  if (ErrorNo != 356) {
    if (f.FuncNo > 0 && f.Eqn && f.Eqn->PolArray.size() > 1 && f.Eqn->PolArray[1] < 0) {
      ErrorNo = 0;
      ErrorHelpContext = 0;
      return -999;
    }
    SetError(67, {std::to_string(row), std::to_string(col), "Lookup"});
  }
  return -999;
}

// Row -2 asks for the table's name. Column 1 is needed merely to satisfy the reader, so its errors
// 247 and 68 are discarded.
std::string TableOrFileName(const EvalFrame& f, const TableAccess& a) {
  std::string name;
  LookupCellValue(f, a, -2, 1, 0, &name);
  if (ErrorNo == 247 || ErrorNo == 68) ErrorNo = 0;
  return name;
}

std::string ColumnName(const EvalFrame& f, const TableAccess& a, Integer col) {
  std::string name;
  // The name is wanted for message texts, so a failure to read it must not replace the error being
  // reported.
  const Integer hold = ErrorNo;
  LookupCellValue(f, a, -1, col, 0, &name);
  ErrorNo = hold;
  return name;
}

// The column a value on the stack names: a pool index of "#n" or a name.
Boolean ColumnFromValue(const TableAccess& a, Extended v, Integer& col) {
  const Extended c = ColumnNumberFromString(Nearest(v), a.File, a.ID);
  if (ErrorNo != 0) return false;
  col = Nearest(c);
  return true;
}

// ---- code 241 ------------------------------------------------------------------------------

// Bisection between two rows whose values bracket v: the bracket closes to
// neighbours. False when a cell read fails.
template <typename Read>
Boolean BisectBracket(Integer& lo, Integer& hi, Extended& fLo, Extended& fHi, Extended& dLo, Extended v, Read read) {
  // Row lo keeps the side of v that dLo records and row hi the opposite one, so a crossing stays
  // between them. With cells 10, 20, 30, 40, 50 and v = 35, rows 1 and 5 close to 3 and 5, then to
  // 3 and 4. In a column that is not monotonic this finds one crossing out of possibly several.
  while (hi - lo > 1) {
    const Integer m = (lo + hi) / 2;
    const Extended fm = read(m);
    if (ErrorNo != 0) return false;
    if (Sign(fm - v) == Sign(dLo)) {
      lo = m;
      fLo = fm;
      dLo = fm - v;
    } else {
      hi = m;
      fHi = fm;
    }
  }
  return true;
}

// Returns the whole row number at or just before v in the searched column, and lowers rows to the
// last filled row when the search gets that far. Callers must test ErrorNo, as 0 is returned on a
// failed read.
Extended FindBracketingRow(const EvalFrame& f, const TableAccess& a, Integer searched, Extended v, Integer sub,
                           Integer& rows) {
  auto read = [&](Integer r) { return LookupCellValue(f, a, r, searched, 1); };
  auto empty = [&](Integer r) { return LookupCellValue(f, a, r, searched, 3) == 0; };
  // Empty rows at the top, and later at the bottom, are skipped while more than sub + 2 rows
  // remain, so that enough points are left for the chosen order. For sub = 1 at least three rows
  // stay.
  Integer lo = 1;
  while (lo < rows && ErrorNo == 0 && rows - lo >= sub + 2 && empty(lo)) ++lo;
  Extended fLo = read(lo);
  if (ErrorNo != 0) return 0;
  Extended dLo = fLo - v;
  if (std::fabs(dLo) < Tiny) return lo;
  Integer hi = rows;
  while (hi > lo && ErrorNo == 0 && hi - lo >= sub + 2 && empty(hi)) --hi;
  // Passing the shortened count back keeps the caller from choosing interpolation points in the
  // empty tail of the column.
  rows = hi;
  Extended fHi = read(hi);
  if (ErrorNo != 0) return 0;
  Extended dHi = fHi - v;
  if (std::fabs(dHi) < Tiny) return hi;
  if (Sign(dLo) != Sign(dHi)) {
    if (!BisectBracket(lo, hi, fLo, fHi, dLo, v, read)) return 0;
  } else {
    // Both ends lie on the same side of v: either v is outside the column's range or the column
    // turns around inside it. The rows are read one by one for a change of side, remembering the
    // closest cell in case there is none.
    Extended best = Huge;
    Integer nearest = lo;
    Integer i = lo;
    Boolean stopped = false;
    for (; i <= hi; ++i) {
      const Extended fi = read(i);
      if (ErrorNo != 0) return 0;
      const Extended d = fi - v;
      if (std::fabs(d) < best) {
        best = std::fabs(d);
        nearest = i;
      }
      if (i < hi && Sign(d) != Sign(dLo)) {
        stopped = true;
        break;
      }
    }
    if (stopped) {
      // The change of side happened between the previous row and this one. Row lo has the sign of
      // dLo by definition, so i is at least lo + 1 here.
      lo = i - 1;
      hi = i;
      fLo = read(lo);
      fHi = read(hi);
    } else {
      // No crossing exists, so the search settles on the end whose cell is closer to v; lo equal
      // to hi makes the position below exactly that row.
      if (std::fabs(dLo) >= std::fabs(dHi))
        lo = hi;
      else
        hi = lo;
      // An inner row may be closer than both ends. For cells 5, 3, 9 and v = 2, row 2 is closest
      // and hi has just become 1, so rows 1 and 2 are taken. The position 1 + (2 - 5) / (3 - 5) =
      // 2.5 is then clamped to 2.
      if (best < std::fabs(dLo) && best < std::fabs(dHi)) {
        if (nearest < hi) {
          lo = nearest;
          hi = nearest + 1;
        } else {
          lo = nearest - 1;
          hi = nearest;
        }
        fLo = read(lo);
        fHi = read(hi);
      }
    }
    if (ErrorNo != 0) return 0;
    AddMessageWarning(172, {FormatNumberAuto(v, AutoDigits), "", "Interpolate"});
  }
  // Linear position between the two rows: cells 30 and 40 in rows 3 and 4 with v = 35 give 3.5,
  // returned as 3. Two equal cells would divide by zero and give lo instead, and the clamp
  // prevents a position outside the pair.
  Extended p = std::fabs(fHi - fLo) <= Tiny ? lo : lo + (hi - lo) * (v - fLo) / (fHi - fLo);
  p = std::clamp<Extended>(p, std::min(lo, hi), std::max(lo, hi));
  return std::trunc(p);
}

// Newton-form coefficients of the polynomial through the n points.
Boolean PolynomialCoefficients(Integer n, const std::vector<Extended>& x, const std::vector<Extended>& y,
                               std::vector<Extended>& a) {
  // On return a[k] is the factor of x to the power k. The array s first receives the product of
  // all (x - x[i]) without its leading 1: for x = 1, 2 it becomes 2, -3, from x*x - 3x + 2.
  std::vector<Extended> s(static_cast<std::size_t>(n), 0);
  a.assign(static_cast<std::size_t>(n), 0);
  s[n - 1] = -x[0];
  for (Integer i = 1; i <= n - 1; ++i) {
    for (Integer j = n - 1 - i; j <= n - 2; ++j) s[j] -= x[i] * s[j + 1];
    s[n - 1] -= x[i];
  }
  for (Integer j = 0; j < n; ++j) {
    // phi is the derivative of that product at x[j], evaluated by Horner's scheme. It is zero when
    // two points share the same x, and no polynomial passes through them then.
    Extended phi = n;
    for (Integer k = n - 1; k >= 1; --k) phi = k * s[k] + x[j] * phi;
    if (phi == 0) {
      SetError(4);
      return false;
    }
    const Extended ff = y[j] / phi;
    Extended b = 1;
    for (Integer k = n - 1; k >= 0; --k) {
      a[k] += b * ff;
      b = s[k] + x[j] * b;
    }
  }
  return true;
}

void ReportMissingInterpolationData(const EvalFrame& f, const TableAccess& a, Integer row, Integer result,
                                    Integer searched) {
  // The names and the cell value are read before SetError, because those reads can change ErrorNo
  // themselves.
  const Integer hold = ErrorNo;
  const std::string where = (a.File ? "file " : "table ") + TableOrFileName(f, a);
  const std::string resultName = ColumnName(f, a, result), searchedName = ColumnName(f, a, searched);
  const Extended x = LookupCellValue(f, a, row, searched, 1);
  ErrorNo = hold;
  SetError(163, {resultName, searchedName, FormatNumberAuto(x, AutoDigits), where});
}

// Sub 1 to 3 interpolate with two, three or four points, and 4 to 6 differentiate with the same
// numbers of points. The window of m rows starting at s is placed around r, the row from
// FindBracketingRow. With inverse set, a derivative is returned as its reciprocal.
Extended InterpolateTableColumn(const EvalFrame& f, const TableAccess& a, Integer r, Integer rows, Integer result,
                                Boolean inverse, Extended v, Integer sub, Integer searched) {
  // Subtracting 2 turns cubic into linear within the same family: 3 becomes 1 and 6 becomes 4.
  if (rows < 5 && (sub == 3 || sub == 6)) {
    sub -= 2;
    AddMessageWarning(325, {sub < 4 ? "Interpolate" : "Differentiate"});
  }
  Integer m = 2, s = r;
  auto linear = [&] {
    m = 2;
    // At the last row there is no following neighbour, so the pair ends there instead of starting
    // there.
    s = r >= rows ? r - 1 : r;
  };
  if (sub == 1 || sub == 4) {
    linear();
  } else if (sub == 2 || sub == 5) {
    // The window starts one row before r and is pushed back at the end of the table: r = 10 of 10
    // rows uses rows 8 to 10 instead of starting at 9.
    m = 3;
    s = r <= 1 ? 1 : r - 1;
    if (rows - r < 2 && rows > 3) s = rows - 2;
  } else {
    m = 4;
    s = r <= 1 ? 1 : r - 1;
    if (rows - r < 3 && rows > 4) s = rows - 3;
    // The row before r may have no result value. The four-point window is then given up for the
    // linear pair, which starts at r or, at the end, just before it.
    if (s > 1) {
      const Extended c = LookupCellValue(f, a, s, result, 1);
      if (ErrorNo == 67 || c == NotSetValue) {
        ErrorNo = 0;
        linear();
      }
    }
  }
  if (s < 1) s = 1;
  std::vector<Extended> X(static_cast<std::size_t>(m)), Y(static_cast<std::size_t>(m));
  for (Integer k = 0; k < m; ++k) {
    X[k] = LookupCellValue(f, a, s + k, searched, 1);
    if (ErrorNo != 0) return -999;
    Y[k] = LookupCellValue(f, a, s + k, result, 1);
    // A missing result within the window does not have to fail the call. If row r itself has a
    // value, that value is returned uninterpolated with a warning; otherwise error 163 stands.
    if (ErrorNo == 67 || Y[k] >= NotSetValue) {
      ErrorNo = 0;
      const Extended atR = LookupCellValue(f, a, r, result, 1);
      if (ErrorNo == 0 && atR < NotSetValue) {
        // The error is raised so that its argument texts are in place when the message is fetched,
        // then cleared, so that the user sees a warning and the evaluation goes on.
        ReportMissingInterpolationData(f, a, r, result, searched);
        const std::string text = GetMessageText(163);
        ClearErrorState();
        AddWarning(text);
        return atR;
      }
      ErrorNo = 0;
      ReportMissingInterpolationData(f, a, r, result, searched);
      return -999;
    }
    if (ErrorNo != 0) return -999;
  }
  if (sub <= 3) {
    // Neville's algorithm: start from the point closest to v and add corrections of rising order
    // from the tableau in c and d. For points (30, 3) and (40, 5) with v = 35, y starts at 3, c[0]
    // becomes 1 and the result is 4.
    Integer ns = 0;
    Extended dif = std::fabs(v - X[0]);
    for (Integer i = 1; i < m; ++i) {
      const Extended d = std::fabs(v - X[i]);
      if (d < dif) {
        ns = i;
        dif = d;
      }
    }
    std::vector<Extended> c = Y, d = Y;
    Extended y = Y[ns];
    --ns;
    for (Integer j = 1; j <= m - 1; ++j) {
      for (Integer i = 0; i < m - j; ++i) {
        const Extended ho = X[i] - v, hp = X[i + j] - v;
        const Extended w = c[i + 1] - d[i];
        Extended den = ho - hp;
        // Two points with the same searched value leave the interpolation undefined, so the
        // message names the column and the repeated value.
        if (den == 0) {
          SetError(488, {ColumnName(f, a, searched), TableOrFileName(f, a), FormatNumber(MessageNumberFormat, X[i])});
          return -999;
        }
        den = w / den;
        d[i] = hp * den;
        c[i] = ho * den;
      }
      Extended dy;
      // Takes the correction from c or d so that the path through the tableau stays centred on the
      // closest point.
      if (2 * (ns + 1) < m - j) {
        dy = c[ns + 1];
      } else {
        dy = d[ns];
        --ns;
      }
      y += dy;
    }
    return y;
  }
  std::vector<Extended> coef;
  if (!PolynomialCoefficients(m, X, Y, coef)) return -999;
  Extended D = 0;
  // Differentiates the polynomial term by term. IntegerPower takes the exponent first and the base
  // second.
  for (Integer k = 1; k <= m - 1; ++k) D += k * coef[k] * IntegerPower(k - 1, v);
  if (!inverse) return D;
  // A flat spot has no finite reciprocal slope.
  if (D == 0) {
    SetError(4);
    return -999;
  }
  return 1 / D;
}

// ---- code 242 -----------------------------------------------------------------------------

// Solves A·w = b in place by LU decomposition with implicit partial pivoting.
Boolean SolveLinearSystemLU(std::vector<std::vector<Extended>>& A, std::vector<Extended>& b) {
  // A is overwritten by its factors and b by the solution. On false both hold partial results and
  // ErrorNo is set.
  const std::size_t n = b.size();
  std::vector<std::size_t> perm(n);
  std::vector<Extended> scale(n);
  for (std::size_t i = 0; i < n; ++i) {
    Extended big = 0;
    for (std::size_t j = 0; j < n; ++j) big = std::max(big, std::fabs(A[i][j]));
    // A row of zeros makes the system singular, and its scale factor would be a division by zero.
    if (big == 0) {
      SetError(384);
      return false;
    }
    scale[i] = 1 / big;
  }
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      Extended sum = A[i][j];
      for (std::size_t k = 0; k < i; ++k) sum -= A[i][k] * A[k][j];
      A[i][j] = sum;
    }
    Extended big = 0;
    std::size_t imax = j;
    for (std::size_t i = j; i < n; ++i) {
      Extended sum = A[i][j];
      for (std::size_t k = 0; k < j; ++k) sum -= A[i][k] * A[k][j];
      A[i][j] = sum;
      // Candidates are compared relative to the largest element of their row, so a row with large
      // coefficients is not preferred just for its size. On a tie the later row wins.
      const Extended t = scale[i] * std::fabs(sum);
      if (t >= big) {
        big = t;
        imax = i;
      }
    }
    if (j != imax) {
      // Finished multipliers travel with the swapped rows. Row j's own scale is not needed again,
      // so copying it over imax is enough.
      std::swap(A[imax], A[j]);
      scale[imax] = scale[j];
    }
    perm[j] = imax;
    if (A[j][j] == 0) {
      A[j][j] = Tiny;
      SetError(301);
      return false;
    }
    if (j + 1 < n) {
      const Extended inv = 1 / A[j][j];
      for (std::size_t i = j + 1; i < n; ++i) A[i][j] *= inv;
    }
  }
  // Forward substitution, undoing the row exchanges as it goes. Leading zeros in b contribute
  // nothing, so the inner sum starts at the first non-zero entry.
  std::ptrdiff_t first = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t ip = perm[i];
    Extended sum = b[ip];
    b[ip] = b[i];
    if (first >= 0) {
      for (std::size_t j = static_cast<std::size_t>(first); j < i; ++j) sum -= A[i][j] * b[j];
    } else if (sum != 0) {
      first = static_cast<std::ptrdiff_t>(i);
    }
    b[i] = sum;
  }
  // The index is unsigned, so the test compares before decrementing; a loop that ran while ii >= 0
  // would not end.
  for (std::size_t ii = n; ii-- > 0;) {
    Extended sum = b[ii];
    for (std::size_t j = ii + 1; j < n; ++j) sum -= A[ii][j] * b[j];
    b[ii] = sum / A[ii][ii];
  }
  return true;
}

struct ScatterColumn {
  std::vector<Extended> Values;
  std::string Name;
};

// Copies one column for Interpolate2DFromTable and reports the table's row count. A column that
// does not exist raises error 169 naming the table or file.
Boolean GatherScatterColumn(const TableAccess& a, Integer col, ScatterColumn& out, Integer& rows) {
  if (a.File) {
    rows = a.File->NRows;
    for (ColumnDataRec* c = a.File->FirstColumnData; c; c = c->next)
      if (c->ColumnNo == col) {
        out.Values.assign(c->theData.begin(), c->theData.end());
        out.Name = c->theColumnName.str();
        return true;
      }
    SetError(169, {std::to_string(col), a.File->theFileName.view()});
    return false;
  }
  TTableStore* s = TableStores[TableKindLookup];
  MultipleTableRec* t = s ? s->Table(-a.ID) : nullptr;
  if (!s || !t) {
    ErrorHelpContext = 8;
    SetError(66);
    return false;
  }
  // The store is brought up to date before its row count and column data are read.
  s->MultipleTableRefresh();
  rows = t->NR;
  for (TDataLink* l = t->FirstLink; l; l = l->Next)
    if (l->Column == col) {
      // Stored data may be shorter than the table's row count, so Values can have fewer than rows
      // entries. The caller works with the smallest of the lengths.
      out.Values.assign(l->Data.begin(), l->Data.begin() + std::min<std::size_t>(l->Data.size(), rows));
      std::string name = ColumnTitleName(l).str();
      if (name.size() > 30) name.resize(30);
      out.Name = name;
      return true;
    }
  SetError(169, {std::to_string(col), t->Name.view()});
  return false;
}

// Estimates z at (vx, vy) from scattered points. The size of N is the number of nearest points to
// use; a negative N fits a quadratic surface by least squares, otherwise a radial basis through
// the points is built.
Extended Interpolate2DFromTable(const TableAccess& a, Integer N, Integer cx, Integer cy, Integer cz, Extended vx,
                                Extended vy) {
  ScatterColumn X, Y, Z;
  Integer n = 0;
  if (!GatherScatterColumn(a, cx, X, n) || !GatherScatterColumn(a, cy, Y, n) || !GatherScatterColumn(a, cz, Z, n))
    return -999;
  n = std::min<Integer>({n, static_cast<Integer>(X.Values.size()), static_cast<Integer>(Y.Values.size()),
                         static_cast<Integer>(Z.Values.size())});
  if (n < 8) {
    ErrorHelpContext = 399;
    SetError(476, {std::to_string(n), "Interpolate2D"});
    return -999;
  }
  auto empty = [](Extended v) { return v == NotSetValue; };
  Integer M = N < 0 ? -N : N;
  // Cut to the rows available. Unfinished rows at the end of the table are then dropped, while an
  // empty cell further up is an error naming its row.
  if (M > n) M = n;
  while (n > 3 && (empty(X.Values[n - 1]) || empty(Y.Values[n - 1]) || empty(Z.Values[n - 1]))) --n;
  Extended xmin = Huge, xmax = -Huge, ymin = Huge, ymax = -Huge;
  for (Integer i = 0; i < n; ++i) {
    if (empty(X.Values[i]) || empty(Y.Values[i]) || empty(Z.Values[i])) {
      SetError(429, {std::to_string(i + 1), ""});
      return -999;
    }
    xmin = std::min(xmin, X.Values[i]);
    xmax = std::max(xmax, X.Values[i]);
    ymin = std::min(ymin, Y.Values[i]);
    ymax = std::max(ymax, Y.Values[i]);
  }
  // Distances are divided by these ranges, so that a coordinate in large units does not decide
  // alone which points are near. A column of equal values would make the division impossible and
  // is refused.
  const Extended xr = xmax - xmin, yr = ymax - ymin;
  if (xr == 0) {
    SetError(330, {X.Name});
    return -999;
  }
  if (yr == 0) {
    SetError(330, {Y.Name});
    return -999;
  }
  // N = 0 therefore also ends up with 8 points and a warning.
  if (M < 8) {
    M = 8;
    AddMessageWarning(476, {"8", "Interpolate2D"});
  }
  std::vector<Extended> px, py, pz;
  if (M <= n) {
    // One extra element, because HeapSortValues counts from 1. The index array remembers which row
    // a sorted distance came from, and squared distances sort the same way as the distances
    // themselves.
    std::vector<Extended> dist(static_cast<std::size_t>(n) + 1);
    std::vector<Integer> index(static_cast<std::size_t>(n) + 1);
    for (Integer i = 1; i <= n; ++i) {
      const Extended dx = (X.Values[i - 1] - vx) / xr, dy = (Y.Values[i - 1] - vy) / yr;
      dist[i] = dx * dx + dy * dy;
      index[i] = i;
    }
    HeapSortValues(n, dist.data(), index.data());
    for (Integer k = 1; k <= M; ++k) {
      const Integer i = index[k];
      px.push_back(X.Values[i - 1]);
      py.push_back(Y.Values[i - 1]);
      pz.push_back(Z.Values[i - 1]);
    }
    n = M;
  } else {
    px.assign(X.Values.begin(), X.Values.begin() + n);
    py.assign(Y.Values.begin(), Y.Values.begin() + n);
    pz.assign(Z.Values.begin(), Z.Values.begin() + n);
  }
  if (N < 0) {
    // Exponents of x and y for the six terms 1, x, x*x, y, y*y and x*y. The sum returned after the
    // solve uses the same order and must change together with this table.
    const int ex[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 1}};
    auto term = [&](int t, Extended x, Extended y) {
      Extended v = 1;
      if (ex[t][0]) v *= IntegerPower(ex[t][0], x);
      if (ex[t][1]) v *= IntegerPower(ex[t][1], y);
      return v;
    };
    std::vector<std::vector<Extended>> A(6, std::vector<Extended>(6, 0));
    std::vector<Extended> b(6, 0);
    // Accumulates the normal equations of the least-squares fit: A sums products of terms and b
    // sums z times a term. GaussJordanSolve leaves the six coefficients in b.
    for (Integer i = 0; i < n; ++i)
      for (int r = 0; r < 6; ++r) {
        const Extended tr = term(r, px[i], py[i]);
        b[r] += pz[i] * tr;
        for (int c = 0; c < 6; ++c) A[r][c] += tr * term(c, px[i], py[i]);
      }
    if (!GaussJordanSolve(A, b)) {
      SetError(SingularityError);
      ShowAlert(GetMessageText(SingularityError), 0, false);
      return -999;
    }
    return b[0] + b[1] * vx + b[2] * vx * vx + b[3] * vy + b[4] * vy * vy + b[5] * vx * vy;
  }
  // The dense system of the radial basis grows with the square of the points.
  if (n > MaxRadialBasisPoints) {
    SetError(75);
    return -999;
  }
  std::vector<std::vector<Extended>> A;
  std::vector<Extended> w;
  // Even below the limit the matrix may not fit in memory, and that is reported like too many
  // points.
  try {
    A.assign(static_cast<std::size_t>(n), std::vector<Extended>(static_cast<std::size_t>(n), 0));
    w.assign(pz.begin(), pz.end());
  } catch (const std::bad_alloc&) {
    SetError(75);
    return -999;
  }
  // Coefficients are plain, unscaled distances between points. The diagonal is zero, so the solver
  // cannot do without its row exchanges, and two points at the same place produce two equal rows
  // and a singular system.
  for (Integer j = 0; j < n; ++j)
    for (Integer k = 0; k < n; ++k)
      A[j][k] = j == k ? 0 : std::sqrt((px[j] - px[k]) * (px[j] - px[k]) + (py[j] - py[k]) * (py[j] - py[k]));
  if (!SolveLinearSystemLU(A, w)) return -999;
  // The surface is the sum of weights times the distances to (vx, vy). At a data point these
  // distances are that point's row of the matrix, so the sum reproduces its z.
  Extended z = 0;
  for (Integer i = 0; i < n; ++i) z += w[i] * std::sqrt((px[i] - vx) * (px[i] - vx) + (py[i] - vy) * (py[i] - vy));
  return z;
}

// ---- code 243 -----------------------------------------------------------------------------

struct StatisticKind {
  // Kind is compared with the TableKind constants and indexes TableStores, so the 1 and 2 in the
  // table must agree with them. Operation is 0 sum, 1 average, 2 standard deviation, 3 minimum and
  // 4 maximum.
  const char* Name;
  Integer Kind;
  Integer Operation;
};

// Indexed directly by the sub-code from the stack, so the order matters: 5 is StdDevParametric and
// 9 is MinLookup. The empty first entry makes the codes start at 1.
constexpr StatisticKind Statistics[] = {
    {"", 0, 0},
    {"SumParametric", 1, 0},    {"AvgParametric", 1, 1},    {"SumLookup", 2, 0},     {"AvgLookup", 2, 1},
    {"StdDevParametric", 1, 2}, {"StdDevLookup", 2, 2},     {"MinParametric", 1, 3}, {"MaxParametric", 1, 4},
    {"MinLookup", 2, 3},        {"MaxLookup", 2, 4},
};

// Ordered by Operation, so op must lie between 0 and 4.
const char* ParametricStatisticName(Integer op) {
  static const char* const names[] = {"SumParametric", "AvgParametric", "StdDevParametric", "MinParametric",
                                      "MaxParametric"};
  return names[op];
}

// The column argument: a number, or a name (upper-cased) from a pool entry.
Boolean DecodeColumnArgument(const EvalFrame& f, Extended v, Integer& number, std::string& name) {
  // Below 32766 the argument is the column number itself. 32769 is pool entry 3, and 65535 is
  // variable 3, or parameter 3 inside a function, whose value is a pool index. On false no error
  // has been set; the caller raises it with its own texts.
  const Integer c = Nearest(v);
  number = 0;
  name.clear();
  if (c < PooledColumnBase) {
    number = c;
    return true;
  }
  Integer index = 0;
  if (c <= VariableColumnBase) {
    index = c - PooledColumnBase;
  } else {
    const Integer varNo = c - VariableColumnBase;
    if (f.FuncNo > 0) {
      for (ParRecHndl p = f.Func ? f.Func->FirstParHndl : nullptr; p; p = p->next)
        if (p->ParVarNo == varNo) index = Nearest(p->Value);
    } else if (VariableRec* var = BlockVariableAt(CurrentBlock ? CurrentBlock : MainBlock, varNo)) {
      index = Nearest(var->Value);
    }
  }
  if (index < 1 || index > StringPoolCount() || PooledString(index).empty()) return false;
  name = Cp1252UpperCase(PooledString(index));
  return true;
}

// Expects the column's own number, not its position in the list. A missing or string column gives
// 0 without an error. The range is cut to the table's rows.
Extended TableColumnStatistics(Integer kind, Integer column, Integer first, Integer op, Integer last,
                               MultipleTableRec* table) {
  TTableStore* s = TableStores[kind];
  TDataLink* link = nullptr;
  for (TDataLink* l = table ? table->FirstLink : nullptr; l; l = l->Next)
    if (l->Column == column) link = l;
  if (!link || link->isStrVar) return 0;
  const Integer rows = table->NR;
  last = std::min(last, rows);
  first = std::max(first, 1);
  Extended sum = 0, mn = 1E+999L, mx = -1E+999L;
  Integer count = 0;
  const Boolean parametric = kind == TableKindParametric;
  auto take = [&](Extended v) {
    ++count;
    sum += v;
    if (v > mx) mx = v;
    if (v < mn) mn = v;
  };
  auto value = [&](Integer i, Boolean& use) -> Extended {
    use = true;
    const Extended v = static_cast<std::size_t>(i) <= link->Data.size() ? link->Data[i - 1] : NotSetValue;
    if (v != NotSetValue) return v;
    use = false;
    // While a Parametric table runs, the current row's cell may not be stored yet; the variable's
    // present value in the main block stands in for it.
    if (parametric && TableRunNo == i) {
      if (VariableRec* var = BlockVariableAt(MainBlock, link->VarNo)) {
        use = true;
        return var->Value;
      }
    }
    return v;
  };
  for (Integer i = first; i <= last; ++i) {
    Boolean use = false;
    const Extended v = value(i, use);
    if (use) {
      take(v);
      continue;
    }
    // An empty row beyond the current run has not been calculated yet, so the user is warned that
    // the statistic leaves it out. In a forward run the rows after it are also still to come, and
    // the loop ends; otherwise they are examined one by one.
    if (parametric && TableRunNo < i) {
      AddMessageWarning(455, {ParametricStatisticName(op)});
      if (TableRunNo > 0 && !RunRangeBackwards) break;
    }
    (void)s;
  }
  // With no value taken, the minimum and maximum are their starting values 1E+999 and -1E+999, and
  // the sum is 0.
  switch (op) {
    case 3: return mn;
    case 4: return mx;
    case 0: return sum;
    default: break;
  }
  // An average over nothing is 0, a standard deviation -999.
  if (count == 0) return op == 1 ? sum : -999;
  const Extended mean = sum / count;
  if (op == 1) return mean;
  if (count < 2) {
    AddMessageWarning(675, {});
    return -999;
  }
  // The second pass uses the same reading and stopping rules as the first, so that q covers the
  // rows that were counted. Values 2, 4, 6 have mean 4 and q = 8, giving the square root of 8 / 2,
  // which is 2.
  Extended q = 0;
  for (Integer i = first; i <= last; ++i) {
    Boolean use = false;
    const Extended v = value(i, use);
    if (use) q += (v - mean) * (v - mean);
    else if (parametric && TableRunNo < i && TableRunNo > 0 && !RunRangeBackwards) break;
  }
  return std::sqrt(q / (count - 1));
}

// Counterpart of TableColumnStatistics for a lookup file. A numeric column argument is a position
// in the column list, a text is compared with the upper-cased column names, and empty cells are
// skipped without a warning.
Extended LookupFileColumnStatistics(const EvalFrame& f, LookupFileRec* file, Integer op, Extended columnValue,
                                    Integer first, Integer last) {
  ErrorHelpContext = 0;
  Integer number = 0;
  std::string name;
  if (!DecodeColumnArgument(f, columnValue, number, name)) {
    SetError(78, {ErrorText.view(), "Lookup file"});
    return -999;
  }
  ColumnDataRec* col = nullptr;
  Integer k = 1;
  for (ColumnDataRec* c = file->FirstColumnData; c && k <= file->NColumns; c = c->next, ++k)
    if (number > 0 ? k == number : Cp1252UpperCase(c->theColumnName.view()) == name) {
      col = c;
      break;
    }
  if (!col) {
    SetError(161, {number > 0 ? std::to_string(number) : name, "external lookup table " + file->theFileName.str()});
    return -999;
  }
  const Integer rows = file->NRows;
  // The first row is held below the last one of the file, so with 10 rows a request for 10 to 10
  // covers 9 to 10. A reversed range is swapped.
  if (first > rows - 1) first = rows - 1;
  if (first < 1) first = 1;
  if (last > rows) last = rows;
  if (last < first) std::swap(first, last);
  // A file of no rows leaves the range empty rather than at row 0.
  if (first < 1) first = 1;
  Extended sum = 0, mn = 9E+999L, mx = -9E+999L;
  Integer count = 0;
  for (Integer i = first; i <= last && static_cast<std::size_t>(i) <= col->theData.size(); ++i) {
    const Extended v = col->theData[i - 1];
    if (v == NotSetValue) continue;
    sum += v;
    ++count;
    mn = std::min(mn, v);
    mx = std::max(mx, v);
  }
  if (op == 3) return mn;
  if (op == 4) return mx;
  const Extended mean = count > 0 ? sum / count : 0;
  if (op == 0) return sum;
  if (op == 1) return mean;
  // Fewer than two values give 0 here, unlike the -999 with a warning from TableColumnStatistics.
  if (count < 2) return 0;
  Extended q = 0;
  for (Integer i = first; i <= last && static_cast<std::size_t>(i) <= col->theData.size(); ++i) {
    const Extended v = col->theData[i - 1];
    if (v != NotSetValue) q += (v - mean) * (v - mean);
  }
  return std::sqrt(q / (count - 1));
}

// ---- codes 245 and 246 ----------------------------------------------------------------------

void LookupSearch(EvalFrame& f, Boolean alongColumns) {
  // From the bottom the stack holds the sub-code, the table, the fixed row or column k, for a row
  // search a flag that k is a name, and the wanted value on top. The result is a position that may
  // lie between two cells.
  const Integer need = alongColumns ? 4 : 5;
  if (f.sp < need) {
    SetError(3);
    f.ReturnAtOnce(-999);
    return;
  }
  const Integer slot = f.sp - need + 1;
  const Extended v = f.S[f.sp];
  const Boolean flag = !alongColumns && Nearest(f.S[f.sp - 1]) > 0;
  Extended kValue = f.S[slot + 2];
  TableAccess a;
  const Integer sub = Nearest(f.S[slot]);
  if (!ResolveTableArgument(f, f.S[slot + 1], a)) {
    f.ReturnAtOnce(-999);
    return;
  }
  Integer k = Nearest(kValue);
  Integer N = alongColumns ? a.Cols : a.Rows;
  Integer limit = alongColumns ? a.Rows : a.Cols;
  if (flag && !ColumnFromValue(a, kValue, k)) {
    f.ReturnAtOnce(-999);
    return;
  }
  if (k < 1 || k > limit) {
    SetError(68);
    f.ReturnAtOnce(-999);
    return;
  }
  // Lets the search below run along either direction: p is the position that varies and k the one
  // held fixed.
  auto cell = [&](Integer p, Integer mode) {
    return alongColumns ? LookupCellValue(f, a, k, p, mode) : LookupCellValue(f, a, p, k, mode);
  };
  Extended result = 0;
  if (!alongColumns && sub == 2) {
    // Strings are compared by their pool index, not by their text, and the first match from the
    // top is returned.
    const Integer t = Nearest(v);
    Integer found = 0;
    for (Integer i = 1; i <= N && !found; ++i) {
      const Extended c = cell(i, 2);
      if (ErrorNo != 0) {
        f.ReturnAtOnce(-999);
        return;
      }
      if (Nearest(c) == t) found = i;
    }
    if (!found) {
      const std::string s = t > 1 && t <= StringPoolCount() ? PooledString(t) : std::string();
      SetError(624, {s, std::to_string(k), TableOrFileName(f, a)});
      f.ReturnAtOnce(-999);
      return;
    }
    result = found;
  } else {
    // Sub-code 3 starts at position 2 and so leaves the first cell out of the search.
    Integer lo = sub == 3 ? 2 : 1, hi = N;
    Extended fLo = cell(lo, 1);
    if (ErrorNo != 0) {
      f.ReturnAtOnce(-999);
      return;
    }
    Extended dLo = fLo - v;
    // Where values rise, v equal to the first cell would give zero, which Sign counts as positive
    // like the last cell's difference. The small negative value keeps the two ends on opposite
    // sides.
    if (dLo == 0) dLo = -1E-6L;
    Extended fHi = cell(hi, 1);
    if (ErrorNo != 0) {
      f.ReturnAtOnce(-999);
      return;
    }
    Extended dHi = fHi - v;
    // Does the same for falling values when v equals the last cell.
    if (dHi == 0) dHi = -1E-6L;
    if (Sign(dLo) == Sign(dHi)) {
      AddMessageWarning(172, {FormatNumber(MessageNumberFormat, v), alongColumns ? "row" : "column",
                              alongColumns ? "LookupCol" : "LookupRow"});
      // Without a bracket the closer end becomes the answer, and equal ends make the formula below
      // return it unchanged.
      if (std::fabs(dLo) >= std::fabs(dHi)) {
        lo = hi;
        fLo = fHi;
      } else {
        hi = lo;
        fHi = fLo;
      }
    } else if (!BisectBracket(lo, hi, fLo, fHi, dLo, v, [&](Integer m) { return cell(m, 1); })) {
      f.ReturnAtOnce(-999);
      return;
    }
    // Linear position between the neighbours: cells 10, 20, 30 with v = 25 give 2.5. Two equal
    // cells give the lower position.
    result = std::fabs(fHi - fLo) > Tiny ? lo + (hi - lo) * (v - fLo) / (fHi - fLo) : lo;
    result = std::clamp<Extended>(result, 1, std::max<Integer>(N, 1));
  }
  f.sp = slot;
  f.S[slot] = result;
  RealResult(f);
}

// Finds the position of a Lookup table by name, with 0 for none, so callers can use the result as
// a condition.
Integer LookupTabPosition(std::string_view ucName) {
  TTableStore* s = TableStores[TableKindLookup];
  Integer n = 0;
  if (s && s->ExistingName(TrimText(std::string(ucName)), n)) return n;
  return 0;
}

}  // namespace

// ---- handlers --------------------------------------------------------------------------------

void EvalInterpolate(EvalFrame& f) {
  // From the bottom the stack holds the sub-code, table, result column, searched column, a number
  // that is negative for the inverse derivative, and the value to look for.
  if (f.sp < 6) {
    SetError(3);
    f.ReturnAtOnce(-999);
    return;
  }
  const Integer slot = f.sp - 5;
  const Extended v = f.S[f.sp];
  const Boolean inverse = Nearest(f.S[f.sp - 1]) < 0;
  const Extended searchedValue = f.S[f.sp - 2], resultValue = f.S[f.sp - 3];
  TableAccess a;
  if (!ResolveTableArgument(f, f.S[slot + 1], a)) {
    f.ReturnAtOnce(-999);
    return;
  }
  Integer searched = 0, result = 0;
  if (!ColumnFromValue(a, searchedValue, searched) || !ColumnFromValue(a, resultValue, result)) {
    f.ReturnAtOnce(-999);
    return;
  }
  const Integer sub = std::clamp<Integer>(Nearest(f.S[slot]), 1, 6);
  if (result < 1 || result > a.Cols || searched < 1 || searched > a.Cols) {
    SetError(68);
    f.ReturnAtOnce(-999);
    return;
  }
  // A separate copy, because FindBracketingRow lowers it and InterpolateTableColumn must then work
  // with the lowered count.
  Integer rows = a.Rows;
  const Integer r = Truncated(FindBracketingRow(f, a, searched, v, sub, rows));
  if (ErrorNo != 0) {
    f.ReturnAtOnce(-999);
    return;
  }
  f.sp = slot;
  f.S[slot] = InterpolateTableColumn(f, a, r, rows, result, inverse, v, sub, searched);
  RealResult(f);
}

void EvalInterpolate2D(EvalFrame& f) {
  // Ten entries are consumed: a sub-code that is not read, the table, three columns, two selectors
  // p1 and p2, the point vx and vy, and N on top.
  if (f.sp < 10) {
    SetError(3);
    f.ReturnAtOnce(-999);
    return;
  }
  const Integer slot = f.sp - 9;
  const Integer N = Nearest(f.S[f.sp]);
  const Extended vy = f.S[f.sp - 1], vx = f.S[f.sp - 2];
  const Integer p2 = Nearest(f.S[f.sp - 3]), p1 = Nearest(f.S[f.sp - 4]);
  // The arguments are copied and the stack is cut back with -999 as result before the checks, so
  // an early return below leaves the frame in order.
  const Extended colValues[3] = {f.S[slot + 2], f.S[slot + 3], f.S[slot + 4]};
  f.sp = slot;
  f.S[slot] = -999;
  RealResult(f);
  TableAccess a;
  if (!ResolveTableArgument(f, f.S[slot + 1], a)) return;
  Integer cols[3];
  for (int i = 0; i < 3; ++i)
    if (!ColumnFromValue(a, colValues[i], cols[i])) return;
  // The selectors say which of the three columns are x and y, so they must be different numbers
  // from 1 to 3.
  if (p1 < 1 || p1 > 3 || p2 < 1 || p2 > 3 || p1 == p2) {
    SetError(3);
    return;
  }
  // The numbers 1, 2 and 3 add up to 6, so the remaining column follows: p1 = 3 and p2 = 1 leave
  // 2.
  const Integer pz = 6 - p1 - p2;
  f.S[slot] = Interpolate2DFromTable(a, N, cols[p1 - 1], cols[p2 - 1], cols[pz - 1], vx, vy);
}

void EvalTableStatistic(EvalFrame& f) {
  // Five entries: the sub-code, the table name as a pool index, the column, and the first and last
  // row. Sub-code 101 uses the four arguments for NormalProbability instead.
  if (f.sp < 5) {
    SetError(3);
    f.ReturnAtOnce(-999);
    return;
  }
  const Integer slot = f.sp - 4;
  const Integer sub = Nearest(f.S[slot]);
  Extended result = -999;
  if (sub == 101) {
    ErrorText.clear();
    result = NormalProbability(f.S[slot + 1], f.S[slot + 2], f.S[slot + 3], f.S[slot + 4]);
    f.sp = slot;
    f.S[slot] = result;
    RealResult(f);
    return;
  }
  if (sub < 1 || sub > 10) {
    f.sp = slot;
    f.S[slot] = -999;
    RealResult(f);
    return;
  }
  const StatisticKind& st = Statistics[sub];
  // The function's name is kept in ErrorText because LookupFileColumnStatistics uses it in its
  // message for a bad column argument.
  ErrorText = st.Name;
  const std::string tableName = PooledString(Nearest(f.S[slot + 1]));
  const Extended columnValue = f.S[slot + 2];
  Integer first = Nearest(f.S[slot + 3]), last = Nearest(f.S[slot + 4]);
  f.sp = slot;
  f.S[slot] = -999;
  RealResult(f);
  // An open Lookup table takes precedence. When none has this name, it is tried as a lookup file,
  // and the code below is reached if that yields no file.
  if (st.Kind == TableKindLookup && LookupTabPosition(Cp1252UpperCase(tableName)) == 0) {
    LookupFileRec* file = nullptr;
    const Integer id = OpenLookupTable(tableName, file);
    if (ErrorNo != 0) return;
    if (id > 0 && file) {
      f.S[slot] = LookupFileColumnStatistics(f, file, st.Operation, columnValue, first, last);
      if (ErrorNo == 78) f.ReturnAtOnce(-999);
      return;
    }
  }
  TTableStore* s = TableStores[st.Kind];
  const char* kindWord = st.Kind == TableKindParametric ? "Parametric" : "Lookup";
  if (!s) {
    ErrorHelpContext = st.Kind == TableKindParametric ? 6 : 8;
    SetError(304, {kindWord});
    return;
  }
  Integer position = 0;
  if (!s->ExistingName(tableName, position)) {
    ErrorHelpContext = st.Kind == TableKindParametric ? 6 : 8;
    SetError(646, {tableName, kindWord});
    return;
  }
  // Must precede the use of the table's links and counts, which it brings up to date.
  s->MultipleTableRefresh();
  MultipleTableRec* table = s->Table(position);
  if (st.Kind == TableKindLookup) NoteLookupTableRead(table);
  Integer number = 0;
  std::string name;
  if (!DecodeColumnArgument(f, columnValue, number, name)) {
    ErrorHelpContext = 0;
    SetError(78, {st.Name, TableKindName(st.Kind).view()});
    f.ReturnAtOnce(-999);
    return;
  }
  Integer column = 0, k = 1;
  // A number selects by position in the list, and the column's own number is then taken from the
  // link. A name is matched against the variable's keys in a Parametric table and against the
  // column title in a Lookup table.
  for (TDataLink* l = table->FirstLink; l && k <= table->NC; l = l->Next, ++k) {
    if (number > 0) {
      if (k == number) column = l->Column;
    } else if (st.Kind == TableKindParametric) {
      VariableRec* var = BlockVariableAt(MainBlock, l->VarNo);
      if (var && var->HasKey(name)) column = l->Column;
    } else if (Cp1252UpperCase(ColumnTitleName(l).view()) == name) {
      column = l->Column;
    }
    if (column) break;
  }
  if (column == 0) {
    SetError(169, {number > 0 ? std::to_string(number) : name,
                   " " + TableKindName(st.Kind).str() + " " + table->Name.str()});
    return;
  }
  if (first > table->NR - 1) first = table->NR - 1;
  if (first < 1) first = 1;
  if (last > table->NR) last = table->NR;
  if (last < first) std::swap(first, last);
  f.S[slot] = TableColumnStatistics(st.Kind, column, first, st.Operation, last, table);
}

void EvalLookup(EvalFrame& f) {
  // From the bottom the stack holds the sub-code, table, row, column and a flag that the column is
  // given as a string. Fractional rows and columns are interpolated between neighbouring cells; r
  // and c are the whole parts, while rv and cv keep the fractions.
  if (f.sp < 5) {
    SetError(3);
    f.ReturnAtOnce(-999);
    return;
  }
  const Integer slot = f.sp - 4;
  const Boolean flag = Nearest(f.S[f.sp]) > 0;
  Extended cv = f.S[f.sp - 1];
  const Extended rv = f.S[f.sp - 2];
  Integer r = Truncated(rv);
  TableAccess a;
  if (!ResolveTableArgument(f, f.S[slot + 1], a)) {
    f.ReturnAtOnce(-999);
    return;
  }
  const Integer c0 = Nearest(cv);
  const Boolean warn = f.Eqn && f.Eqn->DoWarning;
  const std::string statement = f.Eqn ? std::string(f.Eqn->PEqn.starts_with('~') ? f.Eqn->PEqn.substr(1) : f.Eqn->PEqn)
                                      : std::string();
  // A table's row outside it reads the nearest row with a warning; a file's
  // is an error below, once the column is known.
  if (!a.File && r < 1) {
    const std::string given = std::to_string(r);
    r = 1;
    if (ErrorNo == 0 && warn) AddMessageWarning(168, {given, "Lookup", statement});
  } else if (!a.File && r > a.Rows) {
    const std::string given = std::to_string(r);
    r = a.Rows;
    // A function statement whose second PolArray entry is -1 reads the last row without the
    // warning.
    const Boolean silent = f.FuncNo > 0 && f.Eqn && f.Eqn->PolArray.size() > 1 && f.Eqn->PolArray[1] == -1;
    if (ErrorNo == 0 && warn && !silent) AddMessageWarning(168, {given, "Lookup", statement});
  }
  if (flag) {
    cv = ColumnNumberFromString(c0, a.File, a.ID);
    if (ErrorNo != 0) {
      f.ReturnAtOnce(-999);
      return;
    }
  }
  Integer c = Truncated(cv);
  const Integer sub = Nearest(f.S[slot]);
  if (a.File && (r < 1 || r > a.Rows || c < 1 || c > a.Cols)) {
    MissingFileCell(a.File, r, c);
    f.ReturnAtOnce(-999);
    return;
  }
  // Below the first column the outcome depends on the warning setting: an error when warnings are
  // on, column 1 when they are off. Beyond the last column the last one is read, with a warning if
  // they are on.
  if (c < 1) {
    if (warn) {
      SetError(169, {std::to_string(c), "Lookup"});
      ErrorText = GetMessageText(169);
      f.ReturnAtOnce(-999);
      return;
    }
    c = 1;
  } else if (c > a.Cols) {
    const std::string given = std::to_string(c);
    c = a.Cols;
    if (ErrorNo == 0 && warn) {
      AddMessageWarning(169, {given, "Lookup"});
    }
  }
  Extended v0 = LookupCellValue(f, a, r, c, sub);
  if (ErrorNo != 0) {
    f.ReturnAtOnce(-999);
    return;
  }
  // If r or c was moved to the lower edge the fraction is negative, and at the upper edge there is
  // no next cell, so neither case is interpolated.
  Extended fc = cv - c, fr = rv - r;
  // A string result is a pool index and sub-code 3 is a filled-or-empty answer; blending either
  // with a neighbour would be meaningless.
  if (sub == 2) fc = fr = 0;
  if (sub == 3) fc = fr = 0;
  // The neighbour is read only for a real fraction, so rounding noise in a whole number does not
  // touch a cell that may be empty.
  if (fc > 1E-9L && c < a.Cols) v0 += fc * (LookupCellValue(f, a, r, c + 1, 1) - v0);
  Extended v1 = v0;
  if (fr > 1E-9L && r < a.Rows) {
    v1 = LookupCellValue(f, a, r + 1, c, 1);
    if (fc > 1E-9L && c < a.Cols) v1 += fc * (LookupCellValue(f, a, r + 1, c + 1, 1) - v1);
  }
  f.sp = slot;
  // With cells 10, 20 in row 2 and 30, 40 in row 3, a row of 2.25 and a column fraction of 0.5
  // give v0 = 15 and v1 = 35, so the result is 15 + 0.25 * 20 = 20.
  f.S[slot] = v0 + fr * (v1 - v0);
  RealResult(f);
}

void EvalLookupCol(EvalFrame& f) { LookupSearch(f, true); }
void EvalLookupRow(EvalFrame& f) { LookupSearch(f, false); }

// ---- members of the one- and two-argument families ---------------------------------------------

Extended LookupTableRowsOrColumns(Integer index, Boolean columns) {
  // The name comes as a pool index, possibly with the variable base added: 36004 means entry 3.
  // Open Lookup tables are searched before files, and 0 is returned when neither is found.
  if (index > VariableTableBase) index -= VariableTableBase;
  if (index < 1 || index > StringPoolCount()) {
    SetError(581);
    return 0;
  }
  const std::string name = Cp1252UpperCase(TrimText(PooledString(index)));
  if (Integer p = LookupTabPosition(name)) {
    TTableStore* s = TableStores[TableKindLookup];
    Integer rows = 0, cols = 0;
    s->MultipleTableRowsCols(p, rows, cols);
    return columns ? cols : rows;
  }
  LookupFileRec* file = nullptr;
  OpenLookupTable(name, file);
  if (!file) return 0;
  return columns ? file->NColumns : file->NRows;
}

namespace {
// The Lookup table (position) and column a LOOKUPCOLNAME$ statement named.
Integer PendingColumnTable = 0, PendingColumnNo = 0;
}  // namespace

Boolean RenamePendingLookupColumn(Extended v) {
  TTableStore* s = TableStores[TableKindLookup];
  MultipleTableRec* t = s ? s->Table(PendingColumnTable) : nullptr;
  const Integer column = PendingColumnNo;
  // Cleared before anything can fail, so a stored target serves one rename at most.
  PendingColumnTable = PendingColumnNo = 0;
  if (!t) return false;
  s->MultipleTableRefresh();
  for (TDataLink* l = t->FirstLink; l; l = l->Next) {
    if (l->Column != column) continue;
    const Integer index = Nearest(-v);
    std::string text = index >= 1 && index <= StringPoolCount() ? PooledString(index) : std::string("???");
    // The first backslash in the text becomes a line break in the column title; later ones stay.
    if (const std::size_t b = text.find('\\'); b != std::string::npos) text[b] = '\r';
    l->Title = text;
    MarkTablesChanged();
    return true;
  }
  return false;
}

// Returns the column's name as a pool index, 0 if the table or column is not found, and -999 with
// error 581 for a bad name index.
Extended LookupColumnNameIndex(Integer index, Integer col, Boolean renaming) {
  if (index > VariableTableBase) index -= VariableTableBase;
  if (index < 1 || index > StringPoolCount()) {
    SetError(581);
    return -999;
  }
  const std::string name = Cp1252UpperCase(TrimText(PooledString(index)));
  if (Integer p = LookupTabPosition(name)) {
    TTableStore* s = TableStores[TableKindLookup];
    s->MultipleTableRefresh();
    MultipleTableRec* t = s->Table(p);
    if (!t || col > t->NC) return 0;
    for (TDataLink* l = t->FirstLink; l; l = l->Next) {
      if (l->Column != col) continue;
      // The name is not needed now; the target is remembered for RenamePendingLookupColumn and 0
      // is returned.
      if (renaming) {
        PendingColumnTable = p;
        PendingColumnNo = col;
        return 0;
      }
      return InternString(ColumnTitleName(l).view());
    }
    return 0;
  }
  LookupFileRec* file = nullptr;
  OpenLookupTable(name, file);
  if (!file) return 0;
  for (ColumnDataRec* c = file->FirstColumnData; c; c = c->next)
    if (c->ColumnNo == col) return InternString(c->theColumnName.view());
  return 0;
}

// A store or position that does not exist gives an empty string, not an error.
std::string TableTabName(Integer kind, Integer n) {
  TTableStore* s = TableStores[kind];
  if (!s) return std::string();
  s->MultipleTableRefresh();
  MultipleTableRec* t = s->Table(n);
  return t ? t->Name.str() : std::string();
}

// Probability that a normal variable with mean c and standard deviation d lies between a and b;
// for -1, 1, 0, 1 it is about 0.683. The deviation must not be zero because it divides, and a
// above b gives a negative result.
Extended NormalProbability(Extended a, Extended b, Extended c, Extended d) {
  const Extended k = d * std::sqrt(2.0L);
  return (ErrorFunction((b - c) / k) - ErrorFunction((a - c) / k)) / 2;
}

// Arrays are 1-based as in HeapSortValues, and n must not exceed what a SmallInt index can number.
void HeapSortWithIndex(Integer n, Extended* values, SmallInt* index) { HeapSortValues(n, values, index); }
