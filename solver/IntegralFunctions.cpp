/*
 * Evaluates the integral function and TABLEVALUE from their operands on the evaluation stack. An
 * integral finds its record on the equation through a number among the operands, and the record
 * leads to a group in the current block, where integrals over the same variable share limits, step
 * and output settings. While no step has been taken, an evaluation sets up the group, puts the
 * variable at the lower limit and prepares the Integral table; later ones hand over the new
 * integrand and check that the limits have not moved. TABLEVALUE resolves a table, a column and a
 * row and reads that cell of a Parametric table.
 */
#include "solver/IntegralFunctions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/EvalContext.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/PostfixCode.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "platform/CodePage1252.h"
#include "solver/Evaluator.h"
#include "solver/IntegralRecords.h"
#include "solver/IntegralTable.h"
#include "tables/TableStore.h"

namespace {

// An operand in this range is the number of an integral record of the equation, which also tells
// the two operand forms of the integral apart.
constexpr Integer FirstNumber = 88881, LastNumber = 88889;
// As a group's Step, stands for a step still to be worked out as the span times Fraction.
constexpr Extended GivenStepMarker = 999;
constexpr Integer MaxIntegralTableRows = 1000;
// Rows sized at once for an output interval; a finer interval enlarges the
// table as rows are written instead of taking the memory up front.
constexpr Integer MaxPreparedRows = 1000000;

constexpr Integer TableHelp = 6;
constexpr Integer TableValueHelp = 124;

// A column operand of TABLEVALUE is coded by range. Below 32766 it is a column number, from there
// to 65532 it is 32766 plus the number of a pooled string, and above that it is 65532 plus a
// variable number. So 4 is column 4, 32770 is string 4 and 65535 is variable 3.
constexpr Integer NamedColumnBase = 32766;
constexpr Integer VariableColumnBase = 65532;

Boolean IsNumber(Extended v) { return v > FirstNumber - 1 && v <= LastNumber; }

// Unset limits and empty cells show as a huge value; whatever lies above this bound is taken for
// one.
Boolean NotSet(Extended v) { return v > 4.995E+3998L; }

std::string RowNumberText(Extended row) {
  // The negated test catches NaN as well, which, like a magnitude of 1e18 or more, must not reach
  // the integer cast.
  if (!(std::fabs(row) < 1e18L)) return "?";
  return std::to_string(static_cast<long long>(row));
}

IntegralRecPtr RecordNumbered(const EquationRec& e, Integer number) {
  for (IntegralRecPtr r = e.FirstIntegral; r; r = r->next)
    if (r->Number == number) return r;
  return nullptr;
}

// In a complex evaluation, clears the imaginary part at the result's level, which could otherwise
// keep what an operand left there. The index is held to the top of the imaginary stack.
void LeaveRealResult(EvalFrame& f) {
  if (f.Complex) {
    f.isp = std::min(f.sp, EvalImagStackTop);
    f.I[f.isp] = 0;
  }
}

// Rows of the Integral table for the group's limits and output interval;
// the output interval follows the integration's direction.
Integer IntegralTableRows(IntegralGroupRec& g, const IntegralRec& r) {
  Integer n = 2;
  const Extended span = g.Stop - g.Start;
  // Without an interval every step is output. Under step control 1000 rows are taken; a fixed step
  // of 0.5 from 0 to 10 gives round(20) + 1 = 21 rows and an interval of 10 / 20 = 0.5. A step of
  // 0.001 would need 10001 rows and is held to 1000.
  if (g.OutputInterval == 0) {
    g.OutputEveryStep = true;
    if (r.StepControl) {
      n = MaxIntegralTableRows;
    } else {
      if (g.Step == GivenStepMarker) g.Step = span * g.Fraction;
      g.OutputInterval = g.Step;
      if (g.Step != 0) n = static_cast<Integer>(std::min<Extended>(std::round(std::fabs(span / g.Step)) + 1, MaxIntegralTableRows));
    }
    g.OutputInterval = span / (n - 1);
    return n;
  }
  const Extended h = g.OutputInterval;
  const Extended steps = std::round(std::fabs(span / h));
  // The comparison comes before the cast, so a huge quotient cannot overflow the Integer.
  n = steps >= MaxPreparedRows ? MaxPreparedRows : static_cast<Integer>(steps) + 1;
  // Rounding can lose the end point. From 0 to 10 by 3, round(3.33) + 1 = 4 rows reach 9, so a
  // fifth is added; by 4, round(2.5) + 1 = 4 rows already go far enough.
  if (g.Start < g.Stop && g.Start + (n - 1) * h < g.Stop) n += 1;
  if (n < 2) n = 2;
  if ((span > 0 && h < 0) || (span < 0 && h > 0)) g.OutputInterval = -h;
  return n;
}

// Step 6 of the integral function: the Integral table of the block, sized
// for the group before its first committed point. False when the evaluation
// must end (the alert was shown).
Boolean PrepareIntegralTable(EvalFrame& f, IntegralGroupRec& g, const IntegralRec& r) {
  if (!TableStores[TableKindIntegral]) return true;
  MultipleTableRec* table = CurrentBlockIntegralTable();
  // During a table run the Integral table is left as it is.
  if (IsTableRunInRange(TableRunNo)) return true;
  if (g.NTableColumns < 1 || !table || g.TablePrepared) return true;
  g.OutputEveryStep = false;
  const Integer n = IntegralTableRows(g, r);
  // Set before the sizing, so that a table that could not be sized is not tried again while the
  // flag stands.
  g.TablePrepared = true;
  if (!SizeIntegralTable(*table, n)) {
    ShowAlert(GetMessageText(ErrorNo), 0, true);
    f.ReturnAtOnce(-999);
    return false;
  }
  return true;
}

}  // namespace

// Operands come in two forms. The table form has four, with the integrand at sp - 2 and the record
// number on top. The other has seven: from sp - 5 upwards the integrand, the variable, the record
// number, the lower and upper limit and the step. The result goes into the slot below the
// integrand, which is why 3 or 6 are popped.
void EvalIntegral(EvalFrame& f) {
  if (f.sp < 4 || !f.Eqn) {
    SetError(SyntaxError);
    f.ReturnAtOnce(-999);
    return;
  }
  const Extended top = f.S[f.sp];
  const Boolean tableForm = IsNumber(top);
  const Extended fourth = f.sp >= 7 ? f.S[f.sp - 3] : 0;
  const Integer number = tableForm ? static_cast<Integer>(top) : (IsNumber(fourth) ? static_cast<Integer>(fourth) : 0);
  IntegralRecPtr rec = number ? RecordNumbered(*f.Eqn, number) : nullptr;
  if (!rec) {
    SetError(NestingError);
    f.ReturnAtOnce(-999);
    return;
  }
  IntegralRec& r = *rec;

  if (r.TableIntegral) {
    r.CurIntegrand = f.S[f.sp - 2];
    f.Pop(3);
    f.S[f.sp] = IntegralRecordValue(r);
    LeaveRealResult(f);
    return;
  }

  const Extended integrand = f.S[f.sp - 5];
  const Extended variableOperand = f.S[f.sp - 4];
  // The range is checked before the cast; an operand outside it counts as variable 0.
  const Integer v = variableOperand >= 0 && variableOperand <= MaxVarsLimit ? static_cast<Integer>(variableOperand) : 0;
  const Extended lower = f.S[f.sp - 2];
  const Extended upper = f.S[f.sp - 1];
  BlockRec* block = CurrentBlock;
  Boolean found = false;
  const Integer groupNo = GroupOfVariable(r, v, found);
  if (found && block) {
    r.Group = static_cast<SmallInt>(groupNo);
    IntegralGroupRec& g = block->IntegralInfo[groupNo];
    const IntegralStepInfoRec& s = IntegralStepInfo;
    // No step has been taken yet. Step and limits must be in place before PrepareIntegralTable,
    // which works out the rows from them.
    if (r.Steps == 0) {
      if (!g.TablePrepared) g.OutputEveryStep = false;
      if (!r.StepControl) {
        g.Step = top;
        // A step operand of 0 switches to step control, where the step starts as a fraction of the
        // span: limits 0 to 10 and a fraction of 0.01 give 0.1.
        if (top == 0) {
          r.StepControl = true;
          g.Automatic = true;
          g.Fraction = s.IntegralFixedStep > 0 ? s.IntegralFixedStep : s.IntegralMinStep;
        }
      }
      // The group's first integral sets the limits for the others; another member does so when a
      // limit is not recorded yet.
      if (r.IndexInGroup == 1 || NotSet(g.RecordedStop) || NotSet(g.RecordedStart)) {
        g.Stop = g.RecordedStop = upper;
        g.Start = g.RecordedStart = lower;
      }
      if (!g.TablePrepared) {
        IntegralLimitCheck(f.pc - 1, *f.Eqn, *block);
        if (ErrorNo > 0) {
          // This path does not use ReturnAtOnce, so it has to leave the stack as a normal return
          // would.
          f.Pop(6);
          f.S[f.sp] = -999;
          return;
        }
      }
      g.CurrentValue = g.Start;
      // The variable itself moves to the lower limit, so that whatever reads it next sees the
      // start of the integration.
      if (VariableHndl var = BlockVariableAt(block, v)) var->Value = g.Start;
      if (r.StepControl) g.Step = (g.Stop - g.Start) * g.Fraction;
      if (!PrepareIntegralTable(f, g, r)) return;
    } else if (ErrorNo <= 0) {
      // A given step may change during the integration; with step control or Richardson
      // extrapolation the operand is not taken over.
      if (!r.StepControl && !s.RichardsonExtrap) g.Step = top;
      // The tolerance is relative: an upper limit of 100 may drift by 0.001. The floor of 1E-6
      // keeps a limit of zero from demanding an exact match.
      const Extended sU = std::max<Extended>(std::fabs(upper), 1E-6L);
      const Extended sL = std::max<Extended>(std::fabs(lower), 1E-6L);
      const Boolean moved = std::fabs(g.Stop - upper) > 1E-5L * sU || std::fabs(g.Start - lower) > 1E-5L * sL;
      // The stepping has reached the end: the limits may be moved by then.
      if (moved && !(std::fabs(g.PreviousValue - g.Stop) <= std::fabs(g.Step) / 10))
        SetError(g.Count > 1 ? MovedLimitsError : UndeterminedLimitError);
    }
  }

  f.Pop(6);
  if (r.VarNo == v) {
    r.CurIntegrand = integrand;
    f.S[f.sp] = IntegralRecordValue(r);
  } else {
    // The operand names another variable than the record's, so its integrand is not used and the
    // stored Integral is returned.
    r.CurIntegrand = -999;
    f.S[f.sp] = r.Integral;
  }
  LeaveRealResult(f);
}

// ---- TABLEVALUE -----------------------------------------------------------------------------

namespace {

void BadColumn(std::string_view where) {
  ErrorHelpContext = TableValueHelp;
  SetError(BadColumnError, {"TableValue", where});
}

// The column named name (upper case) of the table: the first whose variable
// of the main program has that name; -1 when none.
Integer ColumnNamed(const MultipleTableRec& table, const std::string& name) {
  // k limits the walk to NC links, while the result is the link's own Column and not its place in
  // the list.
  Integer k = 0;
  for (const TDataLink* l = table.FirstLink; l && k < table.NC; l = l->Next, ++k) {
    VariableHndl v = BlockVariableAt(MainBlock, l->VarNo);
    if (v && v->HasKey(name)) return l->Column;
  }
  return -1;
}

// The name held by the string variable v of the running function or block;
// false when it cannot be read.
Boolean VariableColumnName(const EvalFrame& f, Integer v, std::string& name) {
  Extended value = 0;
  // Inside a function v indexes the function's own variables, elsewhere those of the current
  // block, from 1 in both cases. The value found is the number of a pooled string.
  if (EvalFunctionNo > 0 && f.Func) {
    const std::vector<ParRecHndl>& locals = f.Func->ParVarArrayHndl;
    if (v < 1 || v >= static_cast<Integer>(locals.size()) || !locals[static_cast<std::size_t>(v)]) return false;
    value = locals[static_cast<std::size_t>(v)]->Value;
  } else {
    const BlockRec* block = CurrentBlock;
    if (!block || v < 1 || v > block->NVars) return false;
    VariableHndl var = BlockVariableAt(block, v);
    if (!var) return false;
    value = var->Value;
  }
  const Extended index = RoundValue(value);
  if (index >= 1 && index <= StringPoolCount()) {
    name = Cp1252UpperCase(PooledString(static_cast<Integer>(index)));
    return true;
  }
  // Inside a function an unreadable name matches no column.
  name.clear();
  // In a block this is false and the caller ends the evaluation at once; in a function the caller
  // goes on and reports a bad column.
  return EvalFunctionNo > 0;
}

}  // namespace

// The operands are the table name, the row and the column, the column on top. The result replaces
// the name, hence the two slots popped.
void EvalTableValue(EvalFrame& f) {
  if (f.sp < 3) {
    SetError(SyntaxError);
    f.ReturnAtOnce(-999);
    return;
  }
  const Extended nameIndex = RoundValue(f.S[f.sp - 2]);
  const Extended rowOperand = f.S[f.sp - 1];
  const Extended c = f.S[f.sp];
  TTableStore* store = TableStores[TableKindParametric];
  if (!store || nameIndex <= 0) {
    ErrorHelpContext = TableHelp;
    SetError(NoTableError, {"Parametric"});
    return;
  }
  const std::string tableName =
      nameIndex <= StringPoolCount() ? PooledString(static_cast<Integer>(nameIndex)) : std::string();
  Integer id = 0;
  if (!store->ExistingName(tableName, id)) {
    ErrorHelpContext = TableHelp;
    SetError(NoSuchTableError, {tableName, "Parametric"});
    return;
  }
  const MultipleTableRec& table = *store->Table(id);

  Integer column = -1;
  // Negated so that a NaN comes here too; it fails the next test and leaves the column at -1.
  if (!(c >= NamedColumnBase)) {
    // Anything that is no column number at all stays column -1.
    if (c > -1E9L) column = static_cast<Integer>(std::trunc(c));
  } else {
    std::string name;
    Boolean readable = true;
    if (c > VariableColumnBase) {
      const Extended v = c - VariableColumnBase;
      readable = v <= MaxVarsLimit && VariableColumnName(f, static_cast<Integer>(v), name);
    } else {
      const Integer index = static_cast<Integer>(c - NamedColumnBase);
      readable = index >= 1 && index <= StringPoolCount();
      if (readable) name = Cp1252UpperCase(PooledString(index));
    }
    if (!readable) {
      BadColumn(TableKindName(TableKindParametric).view());
      f.ReturnAtOnce(-999);
      return;
    }
    column = ColumnNamed(table, name);
  }
  // A bad column or row sets the error without returning, so the operands are still popped below
  // and the cell is not read.
  if (column < 1 || column > table.NC) BadColumn("Parametric table");

  const Extended row = RoundValue(rowOperand);
  if (row < 1 || row > table.NR) {
    ErrorHelpContext = TableValueHelp;
    SetError(BadRowError, {RowNumberText(row)});
  }
  f.Pop(2);
  if (ErrorNo <= 0) {
    String255 text;
    Boolean entered = false;
    const Extended value = store->GetMyCell(id, static_cast<Integer>(row), column, text, 255, entered, 0);
    f.S[f.sp] = value;
    // An empty cell comes back as the huge value, which stays in the result slot while the error
    // marks it as meaningless.
    if (NotSet(value)) {
      ErrorHelpContext = TableValueHelp;
      SetError(EmptyCellError);
    }
  }
  LeaveRealResult(f);
}
