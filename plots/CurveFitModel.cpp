/*
 * Compiles a user's fit equation into the main block and evaluates it as a function of X and the
 * coefficients. Compile finds which block variables stand for X, Y and the coefficients; Value
 * writes numbers into those variables and reads the equation's residual; Release undoes both the
 * compile and the writes. The work runs through global compiler and error state, so flags and
 * handles are set just before a call and reset after it. Value needs a successful Compile, and
 * Compile starts by releasing the previous equation.
 */
#include "plots/CurveFitModel.h"

#include <algorithm>
#include <cctype>

#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "solver/Evaluator.h"
#include "windows/ErrorReport.h"

namespace {

constexpr int ErrorKind = 0;
// The compiler reads no longer line than this; a longer one is refused here.
constexpr std::size_t MaxEquationLength = 4000;

bool Separates(char c) {
  static constexpr std::string_view kSeparators = " */+-=^()";
  return kSeparators.find(c) != std::string_view::npos;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

void ShowError(Integer id, std::initializer_list<std::string_view> args) {
  ShowAlert(MessageTextWith(id, args), ErrorKind, true);
}

}  // namespace

// Turns "y=a0+a1*x" into "y=a0!+a1!*x". The neighbours on both sides must be separators or the
// ends of the text, so "a10" and "beta1" stay as they are.
std::string MarkCoefficientNames(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  std::string out;
  out.reserve(text.size() + 10);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out += c;
    if ((c != 'a' && c != 'A') || i + 1 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 1])))
      continue;
    const bool aloneBefore = i == 0 || Separates(text[i - 1]);
    const bool aloneAfter = i + 2 >= text.size() || Separates(text[i + 2]);
    if (!aloneBefore || !aloneAfter) continue;
    out += text[i + 1];
    out += '!';
    ++i;
  }
  return out;
}

Boolean TFitEquationModel::Compile(std::string_view text, std::string_view xName, std::string_view yName) {
  // Must come before keep_ is set again, or the variables added by the previous equation could no
  // longer be told apart from the model's.
  Release();
  ClearErrorState();
  if (!MainBlock) return false;
  std::string line = MarkCoefficientNames(text);
  if (line.size() > MaxEquationLength) line.resize(MaxEquationLength);
  const std::string X = Upper(xName), Y = Upper(yName);

  {
    CurrentBlockScope scope(MainBlock);
    // Variables numbered above this count are the ones the compile adds; Release removes them by
    // that test.
    keep_ = MainBlock->NVars;
    active_ = true;
    DetachedExpression = true;
    // Cleared first, so that a null handle after the call means that no equation was made.
    CurrentEqnHndl = nullptr;
    std::string compiled = line;  // the compiler rewrites its text
    CompileLine(compiled, -1, -1, -1);
    DetachedExpression = false;
    eqn_ = CurrentEqnHndl;
    CurrentEqnHndl = nullptr;
    // This object now owns the equation and will dispose of it, so the global must not keep
    // pointing to it.
    if (LastDetachedEqn == eqn_) LastDetachedEqn = nullptr;
  }
  if (ErrorNo != 0 || !eqn_) {
    // The number is copied before Release, so the report does not depend on what the clean-up does
    // to the error state.
    const Integer error = ErrorNo != 0 ? ErrorNo : OutOfMemoryError;
    Release();
    ReportError(error, 0, 0, 0);
    return false;
  }

  // Which variable is X, which Y, which the coefficients.
  Boolean passed = true;
  // Names are compared in upper case. One that is neither X, Y nor a marked coefficient is
  // refused, even if the model has a variable of that name.
  for (Integer n : VariableOperands(*eqn_, false)) {
    const VariableRec* v = BlockVariableAt(MainBlock, n);
    if (!v) continue;
    const std::string name = Upper(v->Name.str());
    if (name == X) {
      xVar_ = n;
    } else if (name == Y) {
      yVar_ = n;
    } else if (name.size() == 3 && name[0] == 'A' && std::isdigit(static_cast<unsigned char>(name[1])) &&
               name[2] == '!') {
      aVar_[static_cast<std::size_t>(name[1] - '0')] = n;
    } else {
      ShowError(UnknownVariable, {v->Name.str()});
      passed = false;
      break;
    }
  }
  if (passed && xVar_ == 0) {
    ShowError(FitLacksXMessage, {xName});
    passed = false;
  }
  // The value is read as the residual of Y = f(X), so Y stands alone on one side.
  const std::string bare = Upper(WithoutBlanks(line));
  const Boolean yLeft = bare.rfind(Y + "=", 0) == 0;
  // The length test keeps the unsigned subtraction from wrapping when the text is shorter than
  // "=Y".
  yOnRight_ = !yLeft && bare.size() > Y.size() && bare.compare(bare.size() - Y.size() - 1, std::string::npos,
                                                               "=" + Y) == 0;
  if (passed && (yVar_ == 0 || (!yLeft && !yOnRight_))) {
    ShowError(FitLacksYMessage, {yName, xName});
    passed = false;
  }
  if (passed) {
    // Gaps in the numbering are closed: an equation with a0 and a3 gets NPars = 2 and ROrderA
    // starting 0, 3.
    for (Integer d = 0; d < MaxFitCoefficients; ++d)
      if (aVar_[static_cast<std::size_t>(d)] != 0) coef_.ROrderA[static_cast<std::size_t>(coef_.NPars++)] = d;
    if (coef_.NPars == 0) {
      ShowError(FitLacksParametersMessage, {});
      passed = false;
    }
  }
  if (!passed) {
    Release();
    return false;
  }
  // Variables up to keep_ belong to the model. Their values are saved before Value can overwrite
  // them, once each even if the operand list repeats a number.
  for (Integer n : VariableOperands(*eqn_, false))
    if (n <= keep_ && std::none_of(held_.begin(), held_.end(), [n](const auto& h) { return h.first == n; }))
      held_.emplace_back(n, BlockVariableAt(MainBlock, n)->Value);
  return true;
}

Boolean TFitEquationModel::Value(Extended x, const Extended* a, Extended& y) {
  if (!eqn_) return false;
  // a is indexed by fit order and not by coefficient number: with a0 and a3 in use, a[1] goes to
  // A3!.
  for (Integer k = 0; k < coef_.NPars; ++k)
    BlockVariableAt(MainBlock, aVar_[static_cast<std::size_t>(coef_.ROrderA[static_cast<std::size_t>(k)])])
        ->Value = a[k];
  BlockVariableAt(MainBlock, xVar_)->Value = x;
  // With Y at 0 the residual is f or -f. For Y = a0 + a1*x with a0 = 1, a1 = 2 and x = 3 it is -7,
  // and the sign change below gives 7.
  BlockVariableAt(MainBlock, yVar_)->Value = 0;
  ClearErrorState();
  Extended residual = 0;
  {
    CurrentBlockScope scope(MainBlock);
    // The block's last equation and the convergence setting are put back after the evaluation, so
    // that fitting does not disturb the model.
    EquationRecHndl holdLast = MainBlock->LastEqnHndl;
    const Boolean holdEnhance = ActiveFormatInfo.DontEnhanceConvergence;
    ActiveFormatInfo.DontEnhanceConvergence = true;
    residual = EvaluateEquation(eqn_, 0);
    ActiveFormatInfo.DontEnhanceConvergence = holdEnhance;
    MainBlock->LastEqnHndl = holdLast;
  }
  if (ErrorNo > 0) return false;
  y = yOnRight_ ? residual : -residual;
  return true;
}

void TFitEquationModel::Release() {
  // The equation goes before the variables it refers to. A second call finds nothing to undo, so
  // the destructor may follow an explicit Release.
  if (eqn_) DisposeEquation(eqn_);
  eqn_ = nullptr;
  if (MainBlock && active_) {
    for (auto& [n, value] : held_)
      if (n > 0) {
        if (VariableRec* v = BlockVariableAt(MainBlock, n)) v->Value = value;
      }
    if (MainBlock->NVars > keep_) RemoveVariablesAbove(*MainBlock, keep_);
  }
  held_.clear();
  active_ = false;
  xVar_ = yVar_ = 0;
  aVar_ = {};
  yOnRight_ = false;
  coef_ = {};
}
