#include "macro/MacroStatements.h"

#include <algorithm>
#include <cmath>

#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/UiHost.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "macro/MacroArguments.h"
#include "macro/MacroHost.h"
#include "solver/Evaluator.h"
#include "solver/SafeEvaluate.h"

namespace {

// Compiles text into a fresh chain of detached records of the main block;
// the chain's head (nil when nothing compiled).
EquationRecHndl CompileMacroText(std::string text) {
  if (MainBlock == nullptr) return nullptr;
  CurrentBlockScope scope(MainBlock);
  const Boolean holdRunning = MacroRunning;
  // The compiler chains detached records into the macro's list only while
  // this is set, whoever started the run.
  MacroRunning = true;
  DetachedExpression = true;
  MacroExprHead = MacroExprTail = nullptr;
  CurrentEqnHndl = nullptr;
  CompileLine(text, -1, -1, -1);
  DetachedExpression = false;
  EquationRecHndl head = MacroExprHead;
  if (head == nullptr && LastDetachedEqn == CurrentEqnHndl) head = CurrentEqnHndl;
  if (LastDetachedEqn == head) LastDetachedEqn = nullptr;
  MacroExprHead = MacroExprTail = nullptr;
  CurrentEqnHndl = nullptr;
  MacroRunning = holdRunning;
  return head;
}

// The left side minus the right side of the equation; the equation's LHS is
// the value an assignment gives.
Extended EvaluateMacroEquation(EquationRecHndl e) {
  CurrentBlockScope scope(MainBlock);
  const Boolean holdEnhance = ActiveFormatInfo.DontEnhanceConvergence;
  ActiveFormatInfo.DontEnhanceConvergence = true;
  const Extended r = SafeEvaluate(e);
  ActiveFormatInfo.DontEnhanceConvergence = holdEnhance;
  return r;
}

bool Undefined(const VariableRec& v) { return v.Value == -9999 || v.InUse == 0; }

void AssignEquation(EquationRec& e, const std::string& written, bool log) {
  ClearWarnings();
  const std::vector<Integer> vars = VariableOperands(e, false);
  if (vars.empty()) {
    SetError(MacroUndefinedValueError);
    return;
  }
  for (std::size_t k = 1; k < vars.size(); ++k) {
    const VariableRec* v = BlockVariableAt(MainBlock, vars[k]);
    if (v != nullptr && Undefined(*v)) {
      SetError(UndefinedLocalError, {v->Name.str()});
      return;
    }
  }
  EvaluateMacroEquation(&e);
  if (ErrorNo != 0) return;
  Extended value = e.LHS;
  if (std::fabs(value / NotSetValue) > 0.9999L) {
    SetError(MacroUndefinedValueError);
    return;
  }
  MacroLog(written, log);
  if (value == ZeroRightSideMarker) value = 0;
  VariableRec* target = BlockVariableAt(MainBlock, vars[0]);
  if (target == nullptr) return;
  target->Value = value;
  target->HoldValue = value;
  target->InUse = InUseSetOutside;
  {
    CurrentBlockScope scope(MainBlock);
    RemoveVarRef(vars[0]);
  }
  const bool listed = std::any_of(MacroRun.Variables.begin(), MacroRun.Variables.end(),
                                  [&](const MacroSetVariable& set) { return set.VarNo == vars[0]; });
  if (!listed) MacroRun.Variables.push_back({target->Name.str(), vars[0]});
}

// ---- IF conditions ----

constexpr char AndMark = '\x01';
constexpr std::ptrdiff_t MaxConditionTerms = 200;
constexpr char OrMark = '\x02';

// An operand of "=" or "<>": a macro string variable or a quoted text
// becomes its string number, so that texts compare.
std::string ComparisonOperand(const std::string& operand) {
  if (operand.size() > 1 && operand.back() == '$') {
    std::string text;
    if (MacroStringVariable(operand, text)) return std::to_string(InternString(text));
  }
  if (operand.size() > 1 && operand.back() == '\'') {
    std::string quoted = operand;
    RemoveQuotesAnsi(quoted);
    return std::to_string(InternString(quoted));
  }
  return operand;
}

bool EvaluateComparison(std::string text) {
  text = TrimText(text);
  if (text.empty()) return false;
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
  static constexpr std::string_view Operators[] = {"<=", "<>", "<", ">=", ">", "="};
  std::string_view op;
  std::size_t at = std::string::npos;
  for (std::string_view candidate : Operators) {
    at = text.find(candidate);
    if (at != std::string::npos) {
      op = candidate;
      break;
    }
  }
  if (op.empty()) {
    SetError(SyntaxError);
    return false;
  }
  std::string left = text.substr(0, at);
  std::string right = text.substr(at + op.size());
  if (op == "=" || op == "<>") {
    left = ComparisonOperand(TrimText(left));
    right = ComparisonOperand(TrimText(right));
  }
  // The right side in brackets: "X > Y + 1" compares X with Y + 1.
  EquationRecHndl e = CompileMacroText("(" + left + ")-(" + right + ")=0");
  // A condition that does not compile fails its IF (reported once, with the
  // run's error) rather than counting as false.
  if (ErrorNo != 0 || e == nullptr) {
    if (e != nullptr) DisposeEquationChain(e);
    if (ErrorNo == 0) SetError(SyntaxError);
    return false;
  }
  ClearWarnings();
  const Extended x = EvaluateMacroEquation(e);
  DisposeEquationChain(e);
  if (ErrorNo != 0) return false;
  if (op == "<") return x < 0;
  if (op == ">") return x > 0;
  if (op == "<=") return x <= 0;
  if (op == ">=") return x >= 0;
  if (op == "=") return x == 0;
  return x != 0;
}

bool EvaluateMarked(const std::string& text) {
  std::size_t chosen = std::string::npos;
  Integer best = 0;
  Integer depth = 0;  // of the text before i
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    if (c != AndMark && c != OrMark) continue;
    if (chosen == std::string::npos || std::abs(depth) <= best) {
      chosen = i;
      best = std::abs(depth);
    }
  }
  if (chosen == std::string::npos) {
    if (depth != 0) {
      SetError(UnbalancedIfParenthesesError);
      return false;
    }
    return EvaluateComparison(text);
  }
  std::string left = TrimLeftText(std::string_view(text).substr(0, chosen));
  std::string right = TrimText(std::string_view(text).substr(chosen + 1));
  if (ParenDepth(left) > 0 && ParenDepth(right) < 0) {
    if (!left.empty() && left.front() == '(') left.erase(0, 1);
    if (!right.empty() && right.back() == ')') right.pop_back();
  }
  const bool a = EvaluateMarked(left);
  const bool b = EvaluateMarked(right);
  return text[chosen] == AndMark ? a && b : a || b;
}

// A letter (any byte past ASCII counts as one), then letters, digits and
// underscores: a name as the compiler takes it.
bool PlainName(std::string_view word) {
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
  };
  if (word.empty() || !letter(word[0])) return false;
  return std::all_of(word.begin(), word.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

// In "A[i] = ...", a subscript that is a name stands for that variable's
// value, as ASSIGN reads it: "A[i]" is no variable of its own. False, with
// the error, when the name has no value to give.
bool ResolveTargetSubscripts(std::string& text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return true;
  const std::string target = TrimText(std::string_view(text).substr(0, equals));
  const std::size_t open = target.find('[');
  if (open == std::string::npos || target.back() != ']' || !PlainName(target.substr(0, open))) return true;
  const std::string inner = target.substr(open + 1, target.size() - open - 2);
  std::string resolved;
  bool changed = false;
  for (std::size_t from = 0;;) {
    const std::size_t sep = inner.find(ListSeparator, from);
    const std::string part = TrimText(std::string_view(inner).substr(from, sep == std::string::npos ? std::string::npos
                                                                                                     : sep - from));
    if (!PlainName(part)) {
      if (part.empty() || part.find_first_of("[]") != std::string::npos) return true;
      resolved += part;
    } else {
      const Integer n = MainBlock != nullptr ? FindMainVariable(part) : 0;
      const VariableRec* v = n > 0 ? BlockVariableAt(MainBlock, n) : nullptr;
      const Extended value = v != nullptr ? RoundValue(v->Value) : NotSetValue;
      if (v == nullptr || v->InUse == 0 || !(std::fabs(value) < 2147483647.0L)) {
        ErrorText = "Index " + part + " of variable " + target + " is not defined.";
        SetError(ExplainedError);
        return false;
      }
      resolved += std::to_string(static_cast<Integer>(value));
      changed = true;
    }
    if (sep == std::string::npos) break;
    resolved += ListSeparator;
    from = sep + 1;
  }
  if (changed) text = target.substr(0, open + 1) + resolved + "]" + text.substr(equals);
  return true;
}

}  // namespace

Integer ParenDepth(std::string_view text) {
  Integer depth = 0;
  for (char c : text) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
  return depth;
}

bool EvaluateMacroCondition(const std::string& text) {
  // The blanks around AND and OR belong to the operators.
  const std::string& marked = text;
  const std::string upper = AsciiUpperText(text);
  std::string out;
  for (std::size_t i = 0; i < marked.size();) {
    if (upper.compare(i, 5, " AND ") == 0) {
      out += AndMark;
      i += 5;
    } else if (upper.compare(i, 4, " OR ") == 0) {
      out += OrMark;
      i += 4;
    } else {
      out += marked[i++];
    }
  }
  // Each operator is one level of recursion; no sensible condition has this many.
  if (std::count(out.begin(), out.end(), AndMark) + std::count(out.begin(), out.end(), OrMark) > MaxConditionTerms) {
    RaiseMacroError("The IF condition has more than " + std::to_string(MaxConditionTerms) + " AND and OR operators.");
    return false;
  }
  return EvaluateMarked(out);
}

void AssignMacroStatement(MacroStatement& s) {
  s.Handled = true;
  const Boolean hold = MacroSubscriptMode;
  MacroSubscriptMode = true;
  AssignmentMacroStatement(s);
  MacroSubscriptMode = hold;
}

void AssignmentMacroStatement(MacroStatement& s) {
  const std::string written = s.Text;
  std::string text = s.Text;
  if (s.Upper.starts_with("ASSIGN ")) text.erase(0, 7);
  if (!ResolveTargetSubscripts(text)) {
    s.Handled = true;
    return;
  }
  EquationRecHndl head = CompileMacroText(text);
  s.Handled = true;
  // A new name past the variable limit is an assignment all the same: the
  // limit is what the statement says, as SOLVE does.
  if (ErrorNo == TooManyVariablesError) {
    if (head != nullptr) DisposeEquationChain(head);
    return;
  }
  if (ErrorNo != 0 || head == nullptr) {
    s.Handled = false;
    ClearErrorState();
    if (head != nullptr) DisposeEquationChain(head);
    return;
  }
  for (EquationRecHndl e = head; e != nullptr && ErrorNo == 0; e = e->NextEqn) AssignEquation(*e, written, s.Log);
  DisposeEquationChain(head);
}

void IfMacroStatement(MacroStatement& s) {
  s.Handled = true;
  if (!MacroRun.NoLog) MacroLog(s.Text, s);
  // Positions found in the capitals hold in the text as written, whose
  // branches keep their letter case (file names among them).
  const std::string upper = AsciiUpperText(s.Text);
  const std::size_t start = std::min(upper.find_first_not_of(' ', 2), upper.size());
  const std::size_t then = upper.find("THEN ", start);
  if (then == std::string::npos) {
    SetError(MissingThenError);
    return;
  }
  const std::string condition = s.Text.substr(start, then - start);
  const std::size_t restAt = then + 5;
  const std::size_t elseAt = upper.find("ELSE ", restAt);
  const bool result = EvaluateMacroCondition(condition);
  if (ErrorNo != 0) return;
  std::string branch;
  if (result)
    branch = TrimText(s.Text.substr(restAt, elseAt == std::string::npos ? std::string::npos : elseAt - restAt));
  else if (elseAt != std::string::npos)
    branch = TrimText(s.Text.substr(elseAt + 5));
  MacroRun.PendingLines.assign(1, branch);
}

void GotoMacroStatement(MacroStatement& s) {
  s.Handled = true;
  const std::size_t to = s.Upper.find("TO");
  const std::string rest = TrimText(std::string_view(s.Upper).substr(to + 2));
  std::size_t n = 0;
  while (n < rest.size() && ((rest[n] >= '0' && rest[n] <= '9') || rest[n] == DecimalSeparator)) ++n;
  const std::string labelText = rest.substr(0, n);
  Integer label = -1;
  if (!labelText.empty() && !TryShortStrToInt(labelText, label)) label = 0;
  for (const MacroLabel& entry : MacroRun.Labels) {
    if (label > 0 && entry.Number == label) {
      MacroRun.LineIndex = entry.LineIndex;
      return;
    }
  }
  SetError(LabelNotFoundError, {labelText});
}

void BeepMacroStatement(MacroStatement& s) {
  s.Handled = true;
  MacroLog(s.Text, s);
  const std::string rest = TrimLeftText(std::string_view(s.Text).substr(4));
  Integer n = 0;
  if (!rest.empty() && rest[0] >= '1' && rest[0] <= '5' && TryShortStrToInt(rest, n) && n >= 1 && n <= 5)
    PlaySoundNo(ActiveFormatInfo.Sounds[static_cast<std::size_t>(n - 1)]);
  else
    BeepThrottled();
}

void PauseMacroStatement(MacroStatement& s) {
  s.Handled = true;
  ErrorNo = 0;
  std::string text = s.Text;
  std::string token;
  SplitNextToken(text, token);
  SplitNextToken(text, token);
  Extended seconds = 0;
  Integer errorPos = 1;
  if (!token.empty()) ParseNumberText(token, seconds, errorPos);
  if (errorPos != 0 || !std::isfinite(static_cast<double>(seconds))) {
    RaiseMacroError(GetMessageText(PauseValueError));
    return;
  }
  // At most a day: a longer wait is a typing error, not a plan.
  const Extended ms = std::clamp<Extended>(std::round(seconds * 1000), 0, 86400000);
  const Cardinal wait = static_cast<Cardinal>(ms);
  TMacroHost& host = MacroHost();
  host.RepaintCurrentWindow();
  // A person may press Esc or Stop, which the pump sees when it looks; a
  // run nobody watches is ended only by what wakes the wait.
  const bool watched = Ui().PersonCanAnswer(Asking::Person);
  const Cardinal start = host.TickCount();
  while (true) {
    const Cardinal elapsed = TicksApart(host.TickCount(), start);
    if (host.EscapePressed()) {
      AbortFlag = true;
      SetError(CancelledError);
    }
    host.ProcessMessages();
    if (elapsed > wait || AbortFlag || MacroRun.StopRequested) break;
    if (watched)
      host.Sleep(std::min<Cardinal>(10, wait - elapsed + 1));
    else
      host.WaitForEvents(wait - elapsed + 1);
  }
}

void CheckMacroStatement(MacroStatement& s) {
  s.Handled = true;
  MacroLog("CHECK", s);
  ErrorNo = 0;
  CompileIfChanged(false);
}

void LogMacroStatement(MacroStatement& s) {
  s.Handled = true;
  const std::string rest = s.Text.substr(4);
  const std::string word = AsciiUpperText(TrimText(rest));
  if (word == "OFF") {
    MacroLogOpen = false;
  } else if (word == "ON") {
    MacroLogOpen = MacroRun.LogOpened && !MacroLogFile.empty();
    MacroLog("LOG ON", s);
  } else {
    const std::string text = ResolveStringArgument(rest);
    if (ErrorNo == 0) MacroLog(text, s);
  }
}
