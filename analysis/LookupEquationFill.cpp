/*
 * Fills rows of one Lookup table column from an equation that names columns as #2 and the current
 * row as #R. EquationToLookupCalls turns the references into LOOKUP calls holding a row mark;
 * FillColumnFromEquation puts each row number in place of the mark, and EvaluateRow compiles and
 * evaluates the text as a detached equation of the main block. This borrows shared compiler and
 * evaluator state, which is put back afterwards. Rows run upwards and each value is stored before
 * the next row, so a later row can use an earlier result.
 */
#include "analysis/LookupEquationFill.h"

#include <algorithm>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "solver/Evaluator.h"
#include "tables/TableStore.h"

namespace {

// Marks the temporary variable so that the operand check in EvaluateRow passes over it, as it has
// no value yet.
constexpr SmallInt TemporaryInUse = -9;
// "@" starts no name a model can write.
constexpr const char* TemporaryName = "@TABLEFILL";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Rewrites s from i up to the end, or up to the "]" that closes a row
// expression when inRow is set (i is left on it).
bool Rewrite(const std::string& s, std::size_t& i, bool inRow, std::string_view table, Integer nCols,
             std::string& out) {
  // For table T, with a comma as separator and @ standing here for the row mark, "#2*#3[#R-1]"
  // becomes "LOOKUP('T',@,2)*LOOKUP('T',@-1,3)". The depth lets a row expression hold brackets of
  // its own, as in #2[A[1]].
  Integer depth = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ']' && depth == 0 && inRow) return true;
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if (c != '#') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i < s.size() && (s[i] == 'R' || s[i] == 'r')) {
      out += CurrentRowMark;
      ++i;
      continue;
    }
    Integer n = 0;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
      // Digits past the ninth are counted but not added, so a long number is refused below without
      // overflowing n.
      if (digits < 9) n = n * 10 + (s[i] - '0');
      ++digits;
      ++i;
    }
    if (digits == 0 || digits > 9 || n < 1 || n > nCols) {
      SetError(ColumnNumberError, {std::to_string(nCols)});
      return false;
    }
    std::string row(1, CurrentRowMark);
    if (i < s.size() && s[i] == '[') {
      ++i;
      row.clear();
      if (!Rewrite(s, i, true, table, nCols, row)) return false;
      ++i;  // the closing "]"
    }
    out += "LOOKUP('" + std::string(table) + "'" + ListSeparator + row + ListSeparator + std::to_string(n) + ")";
  }
  if (inRow) SetError(ColumnNumberError, {std::to_string(nCols)});  // an unclosed "["
  return !inRow;
}

// Compiles "temporary = text" detached into the main block; nil on error.
EquationRecHndl CompileRow(std::string line) {
  DetachedExpression = true;
  // Cleared first, so that whatever it holds after the compile belongs to this line. The caller
  // owns the equation returned and disposes it, which is why LastDetachedEqn must not keep
  // pointing to it.
  CurrentEqnHndl = nullptr;
  CompileLine(line, -1, -1, -1);
  DetachedExpression = false;
  EquationRecHndl e = CurrentEqnHndl;
  CurrentEqnHndl = nullptr;
  if (LastDetachedEqn == e) LastDetachedEqn = nullptr;
  if (ErrorNo != 0 && e) DisposeEquation(e);
  return ErrorNo != 0 ? nullptr : e;
}

// One row's value; false with the error set.
bool EvaluateRow(const std::string& text, Integer tempNo, Extended& value) {
  EquationRecHndl e = CompileRow(std::string(TemporaryName) + "=" + text);
  if (!e) {
    if (ErrorNo == 0) SetError(OutOfMemoryError);
    return false;
  }
  // Compiling adds unknown names behind the temporary, so a higher count means the text uses a
  // variable the model lacks. FillColumnFromEquation removes the addition.
  if (MainBlock->NVars > tempNo) {
    const VariableRec* added = BlockVariableAt(MainBlock, tempNo + 1);
    SetError(UndefinedVariableError, {added ? added->Name.str() : std::string()});
    DisposeEquation(e);
    return false;
  }
  for (Integer n : VariableOperands(*e, false)) {
    const VariableRec* v = BlockVariableAt(MainBlock, n);
    if (!v || v->InUse == TemporaryInUse) continue;
    if (v->InUse == 0 || v->Value == NotSetValue) {
      SetError(NotDefinedError, {"The value of variable " + v->Name.str()});
      DisposeEquation(e);
      return false;
    }
  }
  const Boolean holdEnhance = ActiveFormatInfo.DontEnhanceConvergence;
  EquationRecHndl holdLast = MainBlock->LastEqnHndl;
  ActiveFormatInfo.DontEnhanceConvergence = true;
  CalculatorExpression = true;
  EvaluateEquation(e, 0);
  CalculatorExpression = false;
  ActiveFormatInfo.DontEnhanceConvergence = holdEnhance;
  // Put back before the equation is disposed, so the block keeps no pointer to it from the
  // evaluation.
  MainBlock->LastEqnHndl = holdLast;
  value = e->LHS;
  DisposeEquation(e);
  if (ErrorNo > 0) return false;
  if (value == ZeroRightSideMarker) value = 0;
  return true;
}

}  // namespace

Boolean EquationToLookupCalls(std::string_view equation, std::string_view tableName, Integer nCols,
                              std::string& out) {
  std::string s;
  for (char c : equation)
    if (c != ' ' && c != '\t') s += c;
  // Left in its case: a detached compile gives a variable the spelling it
  // meets, and the model's names must stay as they are.
  out.clear();
  std::size_t i = 0;
  return Rewrite(s, i, false, tableName, nCols, out);
}

Boolean FillColumnFromEquation(Integer col, Integer first, Integer last, std::string_view equation) {
  ClearErrorState();
  TTableStore* s = TableStores[TableKindLookup];
  if (!s || !s->theDataLink(col) || !MainBlock) return false;
  std::string text;
  if (!EquationToLookupCalls(equation, s->TableName.view(), TableCols[TableKindLookup], text)) return false;
  first = std::max<Integer>(first, 1);
  last = std::min<Integer>(last, TableRows[TableKindLookup]);

  bool ok = false;
  {
    CurrentBlockScope scope(MainBlock);
    const Integer keep = MainBlock->NVars;
    DetachedExpression = true;
    const Integer tempNo = FindOrAddVariable(TemporaryName, 0, 0);
    DetachedExpression = false;
    // The temporary must be the newest variable: the unknown-name test and the removal at the end
    // both count from its position.
    ok = tempNo == keep + 1;
    if (ok) {
      MainBlock->Variable[static_cast<std::size_t>(tempNo)]->InUse = TemporaryInUse;
      for (Integer r = first; r <= last && ok; ++r) {
        std::string line = text;
        const std::string row = std::to_string(r);
        for (std::size_t p = line.find(CurrentRowMark); p != std::string::npos; p = line.find(CurrentRowMark, p))
          line.replace(p, 1, row);
        Extended value = 0;
        ok = EvaluateRow(line, tempNo, value);
        // The evaluation may have grown or reshaped the tables.
        TTableStore* store = TableStores[TableKindLookup];
        TDataLink* link = store ? store->theDataLink(col) : nullptr;
        if (ok && link && r <= TableRows[TableKindLookup]) {
          link->Data[r - 1] = value;
          link->TableConst[r - 1] = 1;
        }
      }
    } else if (ErrorNo == 0) {
      SetError(OutOfMemoryError);
    }
    // Runs after a failed row too, and takes away the temporary with any names that row added.
    RemoveVariablesAbove(*MainBlock, keep);
  }
  // Needed even on failure, because rows before the failing one have kept their new values.
  if (TTableStore* store = TableStores[TableKindLookup]) store->MultipleTableRefresh();
  MarkTablesChanged();
  return ok;
}
