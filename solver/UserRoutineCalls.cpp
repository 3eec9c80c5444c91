// Code 208: a call of a user FUNCTION or PROCEDURE. The arguments go into
// the routine's parameters, its statements run one after another (IF tests
// and GOTOs follow the links the compiler made), and the result, or output k
// of a procedure, replaces the arguments on the stack. A ten-slot cache per
// routine skips the body for inputs it has seen in the current table run.
#include "solver/UserRoutineCalls.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/TableCalls.h"
#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Numeric.h"
#include "core/PostfixCode.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "solver/EvalTables.h"
#include "solver/Evaluator.h"
#include "tables/TableStore.h"

namespace {

constexpr Integer LookupArguments = 5;          // sub-code, table, row, column, column-is-text flag
constexpr Integer MaxLookupTablePosition = 1000;  // below: the Parametric table

FunctionRec* RoutineAt(Integer n) {
  return n >= 1 && n <= NFunctions && n <= MaxFunctions ? FunctionTable[n] : nullptr;
}

// The ParRec with list position k (0 = the result variable).
ParRecHndl Parameter(FunctionRec& f, Integer k) {
  if (k < 0 || static_cast<std::size_t>(k) >= f.ParVarArrayHndl.size()) return nullptr;
  return f.ParVarArrayHndl[static_cast<std::size_t>(k)];
}

// Values a call supplies at argument position i (1-based); 0 past the end.
Integer SuppliedCount(const FunctionRefRec& ref, Integer i) {
  if (i < 1 || i > MaxFunctionRefArgs) return 0;
  const SmallInt n = ref.ArgCount[i];
  return n == ArgCountEnd || n < 0 ? 0 : n;
}

VariableRec* MainVariable(Integer n) {
  if (!MainBlock || n < 1 || static_cast<std::size_t>(n) >= MainBlock->Variable.size()) return nullptr;
  return MainBlock->Variable[static_cast<std::size_t>(n)];
}

Boolean CacheSlotMatches(FunctionRec& f, Integer slot) {
  if (f.CacheTableRun != TableRunNo) {
    for (Integer k = 1; k <= MaxParLists; ++k) DisposeParList(f.ParLists[k]);
    f.NextCacheSlot = 1;
    f.CacheTableRun = TableRunNo;
    f.LastCacheMatch = 0;
    return false;
  }
  ParRecHndl copy = f.ParLists[slot];
  if (f.NoCache || copy == nullptr || f.CallCount < 1 || f.Warned) return false;
  Boolean match = true;
  ParRecHndl p = f.FirstParHndl ? f.FirstParHndl->next : nullptr;
  copy = copy->next;
  for (; p && copy && match; p = p->next, copy = copy->next) {
    if (p->ParVarNo >= 1 && p->ParVarNo <= f.NIns) {
      match = p->Value == copy->Value;
    } else if (p->ParVarNo < 0) {
      VariableRec* v = MainVariable(-p->ParVarNo);
      match = v != nullptr && v->Value == copy->Value;
    }
  }
  if (p || copy) match = false;
  f.LastCacheMatch = match ? 1 : 0;
  return match;
}

Boolean FindCachedCall(FunctionRec& f) {
  for (Integer slot = 1; slot <= MaxParLists; ++slot) {
    if (!CacheSlotMatches(f, slot)) continue;
    ParRecHndl copy = f.ParLists[slot];
    for (ParRecHndl p = f.FirstParHndl; p && copy; p = p->next, copy = copy->next) p->Value = copy->Value;
    f.NextCacheSlot = slot;
    return true;
  }
  f.NextCacheSlot = 1;
  for (Integer slot = 1; slot <= MaxParLists; ++slot)
    if (f.ParLists[slot] == nullptr) {
      f.NextCacheSlot = slot;
      break;
    }
  return false;
}

// Copies every ParRec of the routine into the slot to fill, reusing its nodes.
void StoreCallCache(FunctionRec& f) {
  Integer slot = f.NextCacheSlot;
  if (slot < 1 || slot > MaxParLists) slot = 1;
  ParRecHndl* link = &f.ParLists[slot];
  for (ParRecHndl p = f.FirstParHndl; p; p = p->next) {
    if (*link == nullptr) *link = new ParRec;
    ParRecHndl node = *link;
    ParRecHndl keep = node->next;
    *node = *p;
    node->next = keep;
    link = &node->next;
  }
  DisposeParList(*link);
}

// Error 186 for the first argument position that gets more values than its
// header allows.
Boolean CheckArrayArgumentSizes(FunctionRec& f, const FunctionRefRec& call) {
  const FunctionRefRec* header = f.CallRefHndl;
  if (!header) return true;
  for (Integer i = 1; i <= f.NArgs; ++i) {
    const Integer supplied = SuppliedCount(call, i), maximum = SuppliedCount(*header, i);
    if (supplied <= maximum) continue;
    std::string argument = "Argument " + std::to_string(i);
    Integer k = 1;
    for (Integer j = 1; j < i; ++j) k += SuppliedCount(*header, j);
    if (ParRecHndl p = Parameter(f, k)) {
      std::string name = p->Name.str();
      argument = "Array " + name.substr(0, name.find('_') == std::string::npos ? name.find('[') : name.find('_'));
    }
    SetError(ArrayTooLongError, {argument, (f.NOuts > 0 ? "PROCEDURE " : "FUNCTION ") + f.Name.str(),
                                 std::to_string(maximum), std::to_string(supplied)});
    ErrorHelpContext = 231;
    return false;
  }
  return true;
}

// One argument of the LOOKUP call that a cell statement begins with.
struct LookupArgument {
  Extended Value = 0;
  Boolean Variable = false;
  std::string Name;  // of a variable, for its "not defined" error
};

// The cell a statement Lookup(table, row, column) := expression writes: the
// call's arguments are plain operands (its code, up to code 244, holds no
// operator but the separators), so they are read from the code itself.
// False with error 167 for an expression, 378 for an undefined variable.
Boolean ReadLookupTarget(const EquationRec& e, FunctionRec& f, LookupArgument (&args)[LookupArguments]) {
  const CodeArray& code = e.PolArray;
  const std::size_t end = std::min(code.size(), static_cast<std::size_t>(std::max(e.NPols, 0)));
  std::size_t i = 0, con = 0, str = 0;
  for (Integer k = 0; k < LookupArguments; ++k) {
    LookupArgument& a = args[k];
    const Integer element = i < end ? code[i] : 0;
    const Integer operand = i + 1 < end ? code[i + 1] : 0;
    if (element == CodeConstant && con < e.ConArray.size()) {
      a.Value = e.ConArray[con++];
      ++i;
      if (i < end && code[i] == OpNegate) {  // a negative number
        a.Value = -a.Value;
        ++i;
      }
    } else if (element == CodeString && str < e.StrArray.size()) {
      a.Value = e.StrArray[str++];
      ++i;
    } else if (element == CodeLocal && operand >= 0 && Parameter(f, operand)) {
      const ParRec& p = *Parameter(f, operand);
      a = {p.IsStringVar ? RoundValue(p.Value) : p.Value, true, p.Name.str()};
      i += 2;
    } else if ((element == CodeLocal && operand < 0) || element == CodeVariable) {
      const VariableRec* v = element == CodeLocal ? MainVariable(-operand)
                                                  : BlockVariableAt(CurrentBlock ? CurrentBlock : MainBlock, operand);
      if (!v) break;
      a = {v->isStringVar ? RoundValue(v->Value) : v->Value, true, v->Name.str()};
      i += 2;
    } else {
      break;
    }
    if (a.Variable && (a.Value == ParNotSetValue || a.Value == NotSetValue)) {
      SetError(LookupArgumentUndefinedError, {a.Name});
      return false;
    }
    if (k >= 1) {
      if (i >= end || code[i] != OpSeparator) break;
      ++i;
    }
    if (k == LookupArguments - 1) {
      if (i < end && code[i] == CodeLookup) return true;
      break;
    }
  }
  SetError(LookupExpressionError);
  return false;
}

// The string of a pool index held as a value; fallback when it is none.
std::string PoolText(Extended index, std::string_view fallback) {
  const Extended r = RoundValue(index);
  if (r >= 1 && r <= StringPoolCount()) return PooledString(static_cast<Integer>(r));
  return std::string(fallback);
}

// Writes the Lookup cell of the statement from its residual v; again tells
// that the tables grew and the statement is to be evaluated once more.
Boolean AssignStatementLookupCell(const EquationRec& e, FunctionRec& f, Extended v, Boolean& again) {
  again = false;
  LookupArgument args[LookupArguments];
  if (!ReadLookupTarget(e, f, args)) return false;
  // The table (the call's second constant, negated by its own code): a
  // Lookup table by position, or the name a string variable holds. Lookup
  // files and the Parametric table are not written.
  Integer id = 0, position = 0, row = 0, number = 0;
  if (!TruncToInt32(RoundValue(args[1].Value), id) || !TruncToInt32(args[2].Value, row)) return false;
  std::string table;
  if (id < 0 && id >= -MaxLookupTablePosition) {
    position = -id;
  } else if (id > StringVariableTableBase) {
    if (ParRecHndl p = Parameter(f, id - StringVariableTableBase))
      table = p->IsStringVar ? PoolText(p->Value, "") : p->Name.str();
  }
  std::string column;
  if (args[4].Value > 0) {
    column = PoolText(args[3].Value, "?");
  } else {
    if (!TruncToInt32(args[3].Value, number)) return false;
    if (number < 1) column = "#" + std::to_string(number);
  }
  return AssignLookupCell(table, position, row, column, number, v, e.PEqn, LookupAskBeforeGrowing, LookupGrowthDeclined,
                          again);
}

// Runs the statements of routine n; false when an error ended them.
Boolean RunBody(FunctionRec& f, Integer n, EvalFrame& caller) {
  EquationRecHndl e = f.FirstEqnHndl;
  while (e && ErrorNo <= 0) {
    if (e->NPols <= 0 || e->PolArray.empty()) {
      e = e->NextEqn;
      continue;
    }
    if (e->PolArray[0] == CodeGoto) {
      // A loop of GOTOs evaluates nothing, so it polls for Esc here.
      CheckUserAbort();
      e = e->Extras().GoToHndl;
      continue;
    }
    Extended v = EvaluateEquation(e, n);
    if (ErrorNo > 0) return false;
    if (e->Extras().TestHndl) {
      e = v > 0.9L ? e->Extras().TestHndl->ThenEqnHndl : e->Extras().TestHndl->ElseEqnHndl;
      continue;
    }
    const Integer first = e->PolArray[0];
    const Integer operand = e->NPols >= 2 && e->PolArray.size() >= 2 ? e->PolArray[1] : 0;
    if (first == CodeLocal && operand >= 0) {
      if (ParRecHndl target = Parameter(f, operand)) target->Value = target->Value - v;
    } else if (first == CodeConstant && operand == CodeString && e->FirstDParHndl) {
      e->FirstDParHndl->Value = e->FirstDParHndl->Value - v;
    } else if (first == CodeLocal) {
      VariableRec* var = MainVariable(-operand);
      SetError(CommonAssignedError, {var ? var->Name.view() : std::string_view("?")});
    } else if (!RenamePendingLookupColumn(v)) {
      Boolean again = false;
      if (AssignStatementLookupCell(*e, f, v, again) && again) {
        v = EvaluateEquation(e, n);
        if (ErrorNo <= 0) AssignStatementLookupCell(*e, f, v, again);
      }
    }
    if (ErrorNo > 0) {
      if (!f.isExternal && CurrentBlock) CurrentBlock->LastEqnHndl = e;
      return false;
    }
    e = e->NextEqn;
  }
  return ErrorNo <= 0;
}

}  // namespace

Integer OutputParameterIndex(Integer k, const FunctionRec& f, const FunctionRefRec* call,
                             const FunctionRefRec* header) {
  if (!call || !header) return k;
  Integer callTotal = 0, headerTotal = 0;
  for (Integer pos = f.NArgs + 1; pos < MaxFunctionRefArgs; ++pos) {
    const Integer c = SuppliedCount(*call, pos + 1), h = SuppliedCount(*header, pos);
    if (c <= 0 || h <= 0) break;
    if (callTotal + c >= k) return k + headerTotal - callTotal;
    callTotal += c;
    headerTotal += h;
  }
  return k;
}

Integer ResolveFunctionNumber(Integer number, EvalFrame& frame) {
  FunctionRefHndl ref = frame.FuncRefCursor;
  if (!ref) {
    SetError(RoutineNotFoundError, {"?"});
    return 0;
  }
  const std::string wanted = ref->FuncName.str();
  FunctionRec* f = RoutineAt(number);
  if (!f || f->UCName.view() != UpperCaseName(wanted).view()) {
    // A stale number (the table was rebuilt): found again by name. The
    // equation's text stays, for PRINT and error reports.
    number = 0;
    for (Integer k = 1; k <= NFunctions && k <= MaxFunctions; ++k)
      if (FunctionTable[k] && FunctionTable[k]->UCName.view() == UpperCaseName(wanted).view()) {
        number = k;
        break;
      }
    if (number == 0) {
      SetError(RoutineNotFoundError, {wanted});
      return 0;
    }
  }
  ref->theFuncNo = number;
  frame.FuncRefCursor = ref->next;
  return number;
}

void EvalUserRoutineCall(EvalFrame& fr) {
  const Integer callerFunction = fr.FuncNo;
  FunctionRefHndl call = fr.FuncRefCursor;
  Integer number = 0;
  if (fr.Depth() < 1 || !TruncToInt32(fr.x, number)) {
    if (ErrorNo <= 0) SetError(SyntaxError9);
    fr.ReturnAtOnce(999);
    return;
  }
  number = ResolveFunctionNumber(number, fr);
  FunctionRec* fp = RoutineAt(number);
  if (ErrorNo > 0 || !fp) {
    fr.ReturnAtOnce(999);
    return;
  }
  FunctionRec& f = *fp;
  fr.Pop(1);
  f.Called = true;
  f.Warned = false;
  Integer k = 0;
  const Boolean procedure = f.NOuts > 0;
  if (procedure) {
    if (!TruncToInt32(fr.At(0), k)) {
      fr.ReturnAtOnce(-999);
      return;
    }
    fr.Pop(1);
  }
  if (f.ParVarArrayHndl.size() < static_cast<std::size_t>(f.NIns + f.NOuts + 1)) RebuildFunctionVariableIndex(number);

  // Arguments.
  const Boolean plain = call && call->NIns == f.NIns + (procedure ? 1 : 0) && call->NOuts == f.NOuts;
  if (plain) {
    if (fr.Depth() < f.NIns) {
      SetError(SyntaxError9);
      fr.ReturnAtOnce(-999);
      return;
    }
    for (Integer i = 1; i <= f.NIns; ++i)
      if (ParRecHndl p = Parameter(f, i)) p->Value = fr.At(f.NIns - i);
    fr.Pop(f.NIns);
  } else {
    if (!call || !CheckArrayArgumentSizes(f, *call)) {
      if (ErrorNo <= 0) SetError(SyntaxError9);
      fr.S[fr.sp] = -999;
      fr.ReturnAtOnce(-999);
      return;
    }
    Integer supplied = 0;
    for (Integer i = 1; i <= f.NArgs; ++i) supplied += SuppliedCount(*call, i);
    if (fr.Depth() < supplied) {
      SetError(SyntaxError9);
      fr.ReturnAtOnce(-999);
      return;
    }
    Integer slot = supplied - 1;  // stack offset of the next value, from the top
    Integer target = 1;
    for (Integer i = 1; i <= f.NArgs; ++i) {
      const Integer given = SuppliedCount(*call, i);
      const Integer maximum = f.CallRefHndl ? SuppliedCount(*f.CallRefHndl, i) : given;
      for (Integer j = 0; j < maximum; ++j, ++target)
        if (ParRecHndl p = Parameter(f, target)) p->Value = j < given ? fr.At(slot--) : NotSetValue;
    }
    fr.Pop(supplied);
  }

  f.TickStart = GetTickCount();
  Boolean skip = FindCachedCall(f);
  if (!skip && f.CallCount >= f.MaxCalls) {
    skip = true;
    if (f.CallCount == f.MaxCalls) {
      const MessageString held = ErrorArgs[1];
      ErrorArgs[1] = f.Name.view();
      AddWarning(GetMessageText(MaxCallsWarning));
      ErrorArgs[1] = held;
      f.CallCount += 1;
    }
  }
  if (!skip) {
    Integer position = 0;
    for (ParRecHndl p = f.FirstParHndl; p; p = p->next, ++position) {
      if (position <= f.NIns) continue;
      if (p->ParVarNo >= 0) {
        p->Value = ParNotSetValue;
      } else {
        VariableRec* v = MainVariable(-p->ParVarNo);
        if (v && v->Value == NotComputedValue) {
          SetError(CommonNotDefinedError, {v->Name.view()});
          fr.ReturnAtOnce(fr.Result);
          return;
        }
        p->Value = v ? v->Value : NotSetValue;
      }
    }
    f.CallCount += 1;
    f.CallCounter += 1;
    if (f.FirstParHndl) f.FirstParHndl->Value = ParNotSetValue;
    const Boolean done = RunBody(f, number, fr);
    EvalFunctionNo = callerFunction;
    if (!done) {
      fr.ReturnAtOnce(-999);
      return;
    }
  }

  // The result.
  Extended result = 0;
  if (k == 0) {
    ParRecHndl r = f.FirstParHndl;
    result = r ? r->Value : ParNotSetValue;
    if (result == ParNotSetValue && ErrorNo <= 0) {
      SetError(ResultNotSetError, {f.Name.view()});
      ErrorHelpContext = 147;
    }
  } else {
    const Integer index = plain ? k : OutputParameterIndex(k, f, call, f.CallRefHndl);
    ParRecHndl out = Parameter(f, f.NIns + index);
    result = out ? out->Value : ParNotSetValue;
    if (result == ParNotSetValue && ErrorNo <= 0) {
      SetError(OutputNotSetError, {out ? out->Name.view() : std::string_view("?"), f.Name.view()});
      ErrorHelpContext = 148;
    }
  }
  fr.Push(result);
  if (!f.Warned) StoreCallCache(f);
  f.AccumulatedTime += static_cast<Integer>(TicksSince(f.TickStart));
  EvalFunctionNo = callerFunction;
  if (fr.Complex) {
    fr.isp = std::min(fr.sp, EvalImagStackTop);
    fr.I[fr.isp] = 0;
  }
}

