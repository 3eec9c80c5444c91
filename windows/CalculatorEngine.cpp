/*
 * Evaluates one calculator line against the main block and returns an outcome that tells the
 * caller what to do next. Evaluate first rewrites the text (digit groups, "%", subscript names),
 * then treats it as a "?" expression, an assignment or a command. The first two compile to a
 * detached equation record, lend the model variables their shown values, evaluate, read the result
 * from the record and dispose of it. LastResult and OutOfDateNames carry state from line to line.
 * RemoveCalculatorVariables later takes the variables such lines created out of the block.
 */
#include "windows/CalculatorEngine.h"

#include <cmath>
#include <utility>
#include <vector>

#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "solver/Evaluator.h"
#include "windows/EquationTextRewrite.h"
#include "windows/ErrorReport.h"
#include "windows/SolutionLayout.h"

namespace {

constexpr int ErrorKind = 0;
constexpr int WarningOkKind = 4;
constexpr std::size_t MaxQuotedInput = 120;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value a line reads from a variable. A model variable not calculated
// since the last compile (its document just opened, or its model changed and
// compiled) reads the value it had before, as the Report and the Diagram
// show it; false when it has none.
bool ShownValue(const VariableRec& v, Extended& value) {
  const auto known = [](Extended x) { return x != NotComputedValue && x != NotSetValue; };
  // A calculator variable's value is taken as it is, without the test for the two markers.
  if (v.InUse == CalculatorVariableInUse || known(v.Value)) {
    value = v.Value;
    return true;
  }
  value = v.HoldValue;
  return known(v.HoldValue);
}

// Lends the variables of a line their shown values while it is evaluated;
// the not-computed marker goes back after, as the solver reads it.
class ShownValuesScope {
 public:
  // Restores on every way out, including a Lend that failed halfway after changing some variables.
  ~ShownValuesScope() {
    for (const auto& [v, value] : held_) v->Value = value;
  }
  // False, with a warning naming it, when a variable has no value to show.
  bool Lend(const std::vector<Integer>& vars) {
    for (Integer n : vars) {
      VariableRec* v = BlockVariableAt(MainBlock, n);
      // Undefined variables are passed over here, so AllDefined has to refuse them before Lend is
      // called.
      if (!v || v->InUse == 0) continue;
      Extended value = 0;
      if (!ShownValue(*v, value)) {
        ShowAlert(v->Name.str() + " has not been calculated yet.  Solve the model first.", WarningOkKind, true);
        return false;
      }
      // Also keeps a variable listed twice from being held twice: after the first loan its value
      // already equals the shown one, so the original is what goes back.
      if (value == v->Value) continue;
      held_.emplace_back(v, v->Value);
      v->Value = value;
    }
    return true;
  }

 private:
  std::vector<std::pair<VariableRec*, Extended>> held_;
};

std::string RemoveDigitGroups(const std::string& s) {
  const char separator = DecimalSeparator == ',' ? '.' : ',';
  std::string out;
  Integer depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '(' || c == '[') ++depth;
    else if (c == ')' || c == ']') --depth;
    // Drops a separator only between two digits and outside brackets, where it could part
    // arguments or subscripts: "1,234+f(2,3)" becomes "1234+f(2,3)".
    if (c == separator && depth == 0 && i > 0 && i + 1 < s.size() && IsDigit(s[i - 1]) && IsDigit(s[i + 1])) continue;
    out += c;
  }
  return out;
}

// Subscripts naming a main-block variable in use take its rounded value.
std::string ResolveSubscriptNames(std::string s) {
  std::size_t from = 0;
  while (true) {
    const std::size_t open = s.find('[', from);
    if (open == std::string::npos || open + 1 >= s.size() || IsDigit(s[open + 1])) return s;
    const std::size_t close = s.find(']', open);
    if (close == std::string::npos) return s;
    const std::string name = s.substr(open + 1, close - open - 1);
    Integer n = 0;
    {
      CurrentBlockScope scope(MainBlock);
      n = FindVariable(name);
    }
    VariableRec* v = BlockVariableAt(MainBlock, n);
    Extended shown = 0;
    if (!v || v->InUse == 0 || !ShownValue(*v, shown)) return s;
    const std::string value = std::to_string(static_cast<long long>(std::llround(static_cast<double>(shown))));
    s.replace(open + 1, close - open - 1, value);
    // Goes on just after the closing bracket: "X[i]" with i = 12 becomes "X[12]", open is 1 and
    // from is 1 + 1 + 2 + 1 = 5.
    from = open + 1 + value.size() + 1;
  }
}

// Compiles S detached into the main block; the record (nil on error).
EquationRecHndl CompileDetached(std::string S) {
  EquationRecHndl e = nullptr;
  {
    CurrentBlockScope scope(MainBlock);
    DetachedExpression = true;
    CurrentEqnHndl = nullptr;
    CompileLine(S, -1, -1, -1);
    DetachedExpression = false;
    e = CurrentEqnHndl;
    CurrentEqnHndl = nullptr;
    // Drops the global pointer to this record, as it would dangle once the caller disposes of it.
    if (LastDetachedEqn == e) LastDetachedEqn = nullptr;
  }
  if (ErrorNo != 0 && e) {
    DisposeEquation(e);
    e = nullptr;
  }
  return e;
}

bool AllDefined(const std::vector<Integer>& vars, std::size_t from) {
  for (std::size_t k = from; k < vars.size(); ++k) {
    VariableRec* v = BlockVariableAt(MainBlock, vars[k]);
    if (v && v->InUse == 0) {
      ShowAlert(MessageTextWith(NotDefinedError, {v->Name.str()}), WarningOkKind, true);
      return false;
    }
  }
  return true;
}

// Leaves the result in the record (RelRes or LHS) and any error in ErrorNo, and puts the
// convergence setting back to what it was.
void EvaluateDetached(EquationRecHndl e) {
  CurrentBlockScope scope(MainBlock);
  const Boolean holdEnhance = ActiveFormatInfo.DontEnhanceConvergence;
  ActiveFormatInfo.DontEnhanceConvergence = true;
  CalculatorExpression = true;
  EvaluateEquation(e, 0);
  CalculatorExpression = false;
  ActiveFormatInfo.DontEnhanceConvergence = holdEnhance;
}

}  // namespace

// Calculator variables are looked up in OutOfDateNames and model variables through
// MainValueOutOfDate. The mark therefore passes along: if A rests on an old value and B = A + 1, B
// is marked too.
Boolean TCalculatorEngine::RestsOnOutOfDate(const std::vector<Integer>& vars) const {
  for (Integer n : vars) {
    const VariableRec* v = BlockVariableAt(MainBlock, n);
    if (!v) continue;
    if (v->InUse == CalculatorVariableInUse ? OutOfDateNames.count(v->Key().str()) > 0 : MainValueOutOfDate(n))
      return true;
  }
  return false;
}

CalculatorOutcome TCalculatorEngine::Evaluate(std::string S, Integer lineNo) {
  if (S.empty() || MainBlock == nullptr) return {};
  ClearErrorState();
  S = RemoveDigitGroups(S);
  if (const std::size_t pct = S.find('%'); pct != std::string::npos && lineNo > 0) S.replace(pct, 1, LastResult);
  S = ResolveSubscriptNames(S);

  if (S[0] == '?') {
    // The compiler needs an equation, so "?2+3" is compiled as "2+3=0" and the value is read from
    // RelRes.
    EquationRecHndl e = CompileDetached(S.substr(1) + "=0");
    if (ErrorNo != 0 || !e) {
      if (ErrorNo != 0) ReportError(ErrorNo, -1, -1, -1);
      return {CalculatorOutcome::Refused, {}};
    }
    const std::vector<Integer> vars = VariableOperands(*e, false);
    ShownValuesScope shown;
    if (!AllDefined(vars, 0) || !shown.Lend(vars)) {
      DisposeEquation(e);
      return {CalculatorOutcome::Refused, {}};
    }
    EvaluateDetached(e);
    const Extended x = e->RelRes;
    DisposeEquation(e);
    if (ErrorNo > 0) {
      ReportError(ErrorNo, -1, -1, -1);
      return {CalculatorOutcome::Refused, {}};
    }
    // Zero is below 0.000001 too, so it takes the default format along with very large and very
    // small values.
    const bool general = std::fabs(x) > 1000000 || std::fabs(x) < 0.000001;
    const std::string text = FormatNumber(general ? DecForm{} : DecForm{1, 6}, x);
    // Keeps the digits as displayed, so "%" goes on from the formatted result and not from x.
    LastResult = RemoveThousandsSeparators(text);
    return {CalculatorOutcome::Value, text, RestsOnOutOfDate(vars)};
  }

  if (S.find('=') != std::string::npos) {
    EquationRecHndl e = CompileDetached(S);
    // An "=" that the compiler does not accept as an equal sign ends the line quietly, with the
    // error cleared and no message.
    if (ErrorNo == NoEqualSignError) {
      ClearErrorState();
      return {};
    }
    if (ErrorNo != 0 || !e) {
      if (ErrorNo != 0) ReportError(ErrorNo, -1, -1, -1);
      return {CalculatorOutcome::Refused, {}};
    }
    const std::vector<Integer> vars = VariableOperands(*e, false);
    // The first operand in the compiled record is taken as the variable being defined.
    VariableRec* target = vars.empty() ? nullptr : BlockVariableAt(MainBlock, vars[0]);
    if (!target) {
      DisposeEquation(e);
      return {CalculatorOutcome::Refused, {}};
    }
    // A new name (InUse 0) or an earlier calculator variable may be assigned; anything else
    // belongs to the model.
    if (target->InUse != 0 && target->InUse != CalculatorVariableInUse) {
      ShowAlert(target->Name.str() + " is an existing ZOV variable and its value cannot be redefined.", WarningOkKind,
                true);
      DisposeEquation(e);
      return {CalculatorOutcome::Refused, {}};
    }
    std::vector<Integer> rest;
    for (std::size_t k = 1; k < vars.size(); ++k)
      if (vars[k] != vars[0]) rest.push_back(vars[k]);
    ShownValuesScope shown;
    if (!AllDefined(rest, 0) || !shown.Lend(rest)) {
      DisposeEquation(e);
      return {CalculatorOutcome::Refused, {}};
    }
    EvaluateDetached(e);
    Extended v = e->LHS;
    DisposeEquation(e);
    if (ErrorNo > 0) {
      ReportError(ErrorNo, -1, -1, -1);
      return {CalculatorOutcome::Refused, {}};
    }
    // The marker stands for a zero result and must not be stored as the variable's value.
    if (v == ZeroRightSideMarker) v = 0;
    target->Value = v;
    target->InUse = CalculatorVariableInUse;
    // Assigning again from current values clears an earlier mark.
    if (RestsOnOutOfDate(rest)) OutOfDateNames.insert(target->Key().str());
    else OutOfDateNames.erase(target->Key().str());
    return {CalculatorOutcome::Assigned, {}};
  }

  const std::string command = AsciiUpperText(TrimText(S));
  if (command == "CLEAR") return {CalculatorOutcome::Clear, {}};
  if (command == "EXIT") return {CalculatorOutcome::Exit, {}};
  if (command == "SOLVE") return {CalculatorOutcome::Solve, {}};
  ShowAlert(MessageTextWith(InvalidInputMessage, {S.substr(0, std::min(S.size(), MaxQuotedInput))}), ErrorKind,
            true);
  return {CalculatorOutcome::Refused, {}};
}

void RemoveCalculatorVariables(Integer holdNVars) {
  BlockRec* b = MainBlock;
  if (b == nullptr) return;
  bool removed = false;
  // Frees from the end and stops at the first variable to keep, so the numbers of the others do
  // not shift. With holdNVars 10, variable 12 with InUse 0 and 11 with InUse -9 are both freed,
  // leaving NVars at 10.
  while (b->NVars > 0) {
    const Integer n = b->NVars;
    VariableRec* v = BlockVariableAt(b, n);
    if (!v || !(v->InUse == CalculatorVariableInUse || (n > holdNVars && v->InUse == 0))) break;
    // The name is taken out while the record still exists.
    RemoveVariableName(*b, n);
    delete v;
    b->Variable[static_cast<std::size_t>(n)] = nullptr;
    b->NVars = static_cast<SmallInt>(n - 1);
    removed = true;
  }
  for (Integer n = 1; n <= b->NVars; ++n)
    if (VariableRec* v = BlockVariableAt(b, n); v && v->InUse == CalculatorVariableInUse) v->InUse = 0;
  if (removed) RebuildVariableHash(*b);
}
