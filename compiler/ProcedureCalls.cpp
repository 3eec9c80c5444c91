// CALL statements of user and external procedures: the argument counting
// every call compiler shares and the rewrite of one CALL into one equation
// per output.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "compiler/EquationRecords.h"
#include "compiler/FunctionStatements.h"
#include "compiler/LineCompiler.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
#include "core/MessageTable.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"

namespace {

constexpr char RangeMark = '\xFF';
constexpr Integer ProcedureHelpContext = 148;

// The pool index naming a range argument (".." written back, the first "["
// as "_", the first "]" as the byte 11).
Integer RangeKeyOf(std::string text) {
  UnmarkRanges(text);
  const std::size_t open = text.find('[');
  if (open != std::string::npos) text[open] = '_';
  const std::size_t close = text.find(']');
  if (close != std::string::npos) text[close] = '\x0B';
  return InternString(text);
}

// Integer value of one range bound; false (error 3) when it is empty.
bool RangeBound(const std::string& text, Integer first, Integer last, Integer& value) {
  if (last < first) {
    SetError(3);
    return false;
  }
  value = EvaluateSubscript(text, first, last);
  return ErrorNo == 0;
}

// Reads the range whose mark is at markPos (1-based); the element count of
// that range.
Integer ParseArgumentRange(const std::string& text, Integer markPos, Integer bracketDepth) {
  if (bracketDepth < 0) {
    SetError(3);
    return 0;
  }
  Integer start = markPos - 1;
  while (start >= 1 && text[start - 1] != '[' && text[start - 1] != ListSeparator) --start;
  Integer stop = markPos + 1;
  const Integer n = static_cast<Integer>(text.size());
  while (stop <= n && text[stop - 1] != ']' && text[stop - 1] != ListSeparator) ++stop;
  if (start < 1 || stop > n) {
    SetError(3);
    return 0;
  }
  Integer low = 0, high = 0;
  if (!RangeBound(text, start + 1, markPos - 1, low) || !RangeBound(text, markPos + 1, stop - 1, high)) return 0;
  // X[2..5] gives 5 - 2 + 1 = 4. The difference is taken in 64 bits, and the clamp leaves an
  // oversized range at MaxVars + 1, which is still above the limit that closeBracket tests for
  // error 75.
  return static_cast<Integer>(std::clamp<std::int64_t>(std::int64_t{high} - low + 1, -std::int64_t{MaxVars} - 1, std::int64_t{MaxVars} + 1));
}

// Only the stored name is raised to upper case, so ucName must come in upper case already. The
// first match in list order wins; a null equation gives null.
FunctionRefHndl FindRefByName(EquationRecHndl eqn, const std::string& ucName) {
  if (eqn == nullptr) return nullptr;
  for (FunctionRefHndl r = eqn->FirstFuncRefHndl; r != nullptr; r = r->next)
    if (AsciiUpperText(r->FuncName.view()) == ucName) return r;
  return nullptr;
}

FunctionRec* FindFunctionEntry(const std::string& ucName, Integer& slot) {
  for (slot = 1; slot <= NFunctions && slot <= MaxFunctions; ++slot)
    if (FunctionTable[slot] != nullptr && FunctionTable[slot]->UCName.view() == ucName) return FunctionTable[slot];
  slot = 0;
  return nullptr;
}

// CALL ERROR(...) / CALL WARNING(...) inside a routine: ERROR := ERROR(...).
void CompileErrorWarningCall(std::string& text, const std::string& name) {
  if (CurrentFunctionNo == 0) {
    SetError(171);
    ErrorHelpContext = 168;
    return;
  }
  std::string statement = name + ":=" + text;
  CallRangeFlag = true;
  CompileEquation(statement, LineTextPos, LineSpare, false, LineNumber);
  if (ErrorNo != 0 || CurrentEqnHndl == nullptr) return;
  CurrentEqnHndl->EType = realOnly;
  LinkPendingTest(PendingTest);
}

}  // namespace

// Each range shortens the text by one character, so positions taken before and after marking do
// not agree.
void MarkRanges(std::string& text) {
  for (std::size_t at = text.find(".."); at != std::string::npos; at = text.find("..", at))
    text.replace(at, 2, 1, RangeMark);
}

void UnmarkRanges(std::string& text) {
  for (std::size_t at = text.find(RangeMark); at != std::string::npos; at = text.find(RangeMark, at + 2))
    text.replace(at, 1, "..");
}

// Scans from just after the "(" at startPos in up to two passes: the inputs up to the ":" or the
// closing ")", then the outputs. Arguments count what is written, values count range elements:
// F(a,X[1..3]:y) has 2 input arguments, 4 input values and 1 output of each sort. With a ref the
// scan also records the arguments in it; with null it just counts. The counts are complete only
// when ErrorNo is 0, and the positions returned refer to the marked copy.
CallArgumentCounts CountCallArguments(std::string text, Integer startPos, Integer declaredIns,
                                      FunctionRefHndl ref) {
  CallArgumentCounts counts;
  MarkRanges(text);
  const Integer n = static_cast<Integer>(text.size());
  Integer depth = 1, bracket = 0, values = 0, args = 0, ranges = 0, pending = 0;
  Integer nameStart = 0;
  std::vector<Integer> rangeSizes;
  bool quoted = false, colon = false;
  Integer i = startPos + 1;

  auto append = [&]() {
    if (ref != nullptr) AddFunctionRefArg(ref, pending);
  };
  // The "]" closing a name's subscripts: its range values count.
  auto closeBracket = [&](bool inputs) -> bool {
    --bracket;
    // In 64 bits: sizes of a header's outputs are bounded here too.
    std::int64_t count = 1;
    const std::int64_t bound = std::int64_t{MaxVars} + 1;
    // The sizes of several ranges multiply: X[1..3,1..2] has 3 * 2 = 6 elements. Clamping after
    // each step keeps the product from overflowing before the test against MaxVars.
    for (Integer s : rangeSizes) count = std::clamp<std::int64_t>(count * s, -bound, bound);
    if (count > MaxVars) {
      SetError(75);
      return false;
    }
    // One value of the name is already covered by its separator, or by the + 1 for the last
    // argument, so just the others are added; a name without ranges has count 1 and adds nothing.
    values += static_cast<Integer>(count) - 1;
    if (ref != nullptr && !rangeSizes.empty()) {
      if (inputs && nameStart < 2) {
        SetError(3);
        return false;
      }
      AddFunctionRefArg(ref, RangeKeyOf(text.substr(nameStart - 1, i - nameStart + 1)));
      // Three elements give the key, one -1 here and a last -1 left in pending, which the next
      // separator, ":" or ")" appends.
      for (Integer k = 0; k < count - 2; ++k) AddFunctionRefArg(ref, -1);
      pending = -1;
    }
    rangeSizes.clear();
    ranges = 0;
    return true;
  };

  for (; i <= n && depth > 0 && ErrorNo == 0; ++i) {
    const char c = text[i - 1];
    if (c == '\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
      append();
      if (depth == 0) break;
    } else if (c == ListSeparator) {
      if (depth == 1 && bracket == 0) {
        ++values;
        ++args;
        if (values == declaredIns && bracket == 0) counts.DeclaredInsPos = i;
      }
      append();
      pending = 0;
    } else if (c == ':') {
      append();
      colon = true;
      // The break skips the loop's own increment, so i is moved past the ":" by hand; the output
      // pass starts from there.
      ++i;
      break;
    } else if (c == '[') {
      if (bracket == 0) {
        nameStart = FindNameStart(text, i);
        if (ErrorNo != 0) return counts;
        ++nameStart;
      }
      ++bracket;
    } else if (c == RangeMark) {
      rangeSizes.push_back(ParseArgumentRange(text, i, bracket));
      ++ranges;
    } else if (c == ']') {
      if (!closeBracket(true)) return counts;
    }
  }
  if (ErrorNo != 0) return counts;
  if (quoted) {
    SetError(162);
    return counts;
  }
  // The text ended inside the call's parentheses.
  if (!colon && depth > 0) {
    SetError(UnmatchedParenthesesError);
    return counts;
  }
  // The pass counts separators, and the last argument has none behind it, hence the + 1. Empty
  // parentheses therefore count as one input.
  counts.InputValues = values + 1;
  counts.InputArgs = args + 1;
  counts.EndPos = i + 1;
  if (!colon) return counts;

  values = args = bracket = ranges = pending = 0;
  rangeSizes.clear();
  for (; i <= n && depth > 0 && ErrorNo == 0; ++i) {
    const char c = text[i - 1];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
      if (depth == 0) {
        append();
        break;
      }
    } else if (c == ListSeparator && depth == 1 && bracket == 0) {
      ++values;
      ++args;
      append();
      pending = 0;
    } else if (c == '[') {
      if (bracket == 0) nameStart = std::max<Integer>(FindNameStart(text, i), 0) + 1;
      ++bracket;
    } else if (c == RangeMark) {
      rangeSizes.push_back(ParseArgumentRange(text, i, bracket));
    } else if (c == ']') {
      closeBracket(false);
    }
  }
  if (ErrorNo != 0) return counts;
  if (depth > 0) {
    SetError(1);
    return counts;
  }
  counts.OutputValues = values + 1;
  counts.OutputArgs = args + 1;
  counts.EndPos = i + 1;
  if (ref != nullptr) {
    ref->NIns = counts.InputValues;
    ref->NOuts = counts.OutputValues;
  }
  return counts;
}

// Gives the 1-based position, or 0 when there is none. A colon inside a quoted string or a
// subscript is passed over.
Integer FindTopLevelColon(const std::string& text) {
  bool quoted = false;
  Integer bracket = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '[') ++bracket;
    if (c == ']') --bracket;
    if (c == ':' && bracket == 0) return static_cast<Integer>(i) + 1;
  }
  return 0;
}

// Turns one call into an equation per output value: with "," as separator, P(a,b:x,y) outside a
// function becomes x=P(a,b,1) and y=P(a,b,2). False means that the name has no table entry and is
// neither ERROR nor WARNING; true also covers a call that failed, which shows in ErrorNo.
Boolean CompileProcedureCall(std::string& text, const std::string& name) {
  Integer slot = 0;
  FunctionRec* f = FindFunctionEntry(name, slot);
  if (f == nullptr) {
    if (name != "ERROR" && name != "WARNING") return false;
    CompileErrorWarningCall(text, name);
    return true;
  }

  const Integer open = static_cast<Integer>(text.find('(')) + 1;
  const CallArgumentCounts counts = CountCallArguments(text, open, f->NIns, nullptr);
  if (ErrorNo != 0) return true;
  const bool inputsFit = counts.InputValues == f->NIns || counts.InputArgs == f->NArgs;
  bool outputsFit = counts.OutputValues == f->NOuts || counts.OutputArgs == f->NOutArgs;
  if (!outputsFit) {
    // Trailing outputs may be left out when RequiredOuts is set: with RequiredOuts 2 and NOutArgs
    // 4, a call naming three outputs passes.
    if (f->RequiredOuts > 0)
      outputsFit = counts.OutputValues >= f->RequiredOuts && counts.OutputValues <= f->NOutArgs;
    else
      outputsFit = counts.OutputValues == 0;
  }
  if (!inputsFit || !outputsFit) {
    SetError(84);
    ErrorHelpContext = ProcedureHelpContext;
    return true;
  }
  const Integer c = FindTopLevelColon(text);
  if (c == 0) {
    SetError(83);
    ErrorHelpContext = ProcedureHelpContext;
    return true;
  }
  // c is 1-based, so as an offset it already points behind the colon. outputs keeps the call's
  // closing ")"; inputs has lost it and gets a new one after the output number.
  std::string outputs = text.substr(c);
  MarkRanges(outputs);
  const std::string inputs = text.substr(0, c - 1);
  const std::string assign = CurrentFunctionNo > 0 ? ":=" : "=";

  const Integer nOutputs = counts.OutputValues;
  // Lives outside the loop because a range output is cut from outputs once, and its further
  // element names wait here for the following rounds.
  PendingNames pendingNames;
  EquationRecHndl first = nullptr, last = nullptr;
  FunctionRefHndl firstRef = nullptr;
  std::vector<EquationRecHndl> equations;
  for (Integer j = 1; j <= nOutputs; ++j) {
    std::string output;
    Integer key = 0;
    NextArgument(pendingNames, output, 30, key, outputs);
    if (ErrorNo != 0) return true;
    StringArgumentFlag = !output.empty() && output.back() == '$';
    std::string equation = output + assign + inputs + ListSeparator + std::to_string(j) + ")";
    UnmarkRanges(equation);
    CallRangeFlag = true;
    EquationRecHndl before = CurrentEqnHndl;
    CompileEquation(equation, LineTextPos, LineSpare, false, LineNumber);
    StringArgumentFlag = false;
    if (ErrorNo != 0) return true;
    // Without a new record, the settings below would fall on the equation compiled before this
    // one.
    if (CurrentEqnHndl == nullptr || CurrentEqnHndl == before) {
      SetError(3);
      return true;
    }
    EquationRecHndl eqn = CurrentEqnHndl;
    if (DetachedExpression && eqn->FirstFuncRefHndl != nullptr) eqn->FirstFuncRefHndl->NOuts = nOutputs;
    PrefixEquationTilde(eqn);
    if (first == nullptr) {
      first = eqn;
      firstRef = FindRefByName(first, name);
    }
    // The keys of the outputs are gathered on the first equation's reference; the last equation's
    // reference gets its copy of them after the loop.
    if (firstRef != nullptr) AddFunctionRefArg(firstRef, key);
    if (ErrorNo != 0) return true;
    eqn->OneUnknown = false;
    eqn->EType = realOnly;
    if (eqn == first) LinkPendingTest(PendingTest);
    equations.push_back(eqn);
    last = eqn;
  }
  NormalizeNameCase(text.substr(0, name.size()), f->Name.view(), LineTextPos + 5, NameKindVariable);

  if (first == nullptr) return true;
  if (nOutputs > 1) {
    FunctionRefHndl lastRef = FindRefByName(last, name);
    if (lastRef == nullptr || firstRef == nullptr) {
      SetError(3);
      return true;
    }
    // The entries after the inputs are the output keys gathered in the loop. k counts from 1,
    // ArgArray from 0.
    for (Integer k = lastRef->NIns + 1; k <= firstRef->NArgs && ErrorNo == 0; ++k)
      AddFunctionRefArg(lastRef, firstRef->ArgArray[static_cast<std::size_t>(k - 1)]);
    for (std::size_t e = 1; e < equations.size(); ++e) {
      FunctionRefHndl r = equations[e]->FirstFuncRefHndl;
      if (r == nullptr) continue;
      r->NActualArgs = firstRef->NActualArgs;
      std::copy(std::begin(firstRef->ArgCount), std::end(firstRef->ArgCount), std::begin(r->ArgCount));
      r->NOuts = nOutputs;
    }
    firstRef->NOuts = nOutputs;
  } else if (first->FirstFuncRefHndl != nullptr) {
    first->FirstFuncRefHndl->NOuts = 1;
  }
  return true;
}

// The routine's place in the list, counted from 1, travels in the equation as a number. With ","
// as separator and the routine third in the list, R(a$:x,y) outside a function becomes
// x=c(a$,1,2,3,1) and y=c(a$,1,2,3,2), where c is the code character: after the inputs come their
// number, the number of outputs, the list number and the output number.
Boolean CompileExternalProcedureCall(std::string& text, const std::string& name) {
  Integer number = 0;
  ExternalProcedureRec* routine = ExternalProcedureList;
  for (; routine != nullptr; routine = routine->Next) {
    ++number;
    if (AsciiUpperText(routine->Name.view()) == name) break;
  }
  if (routine == nullptr) return false;
  NormalizeNameCase(text.substr(0, name.size()), routine->Name.view(), LineTextPos + 5, NameKindExternal);

  // The reference is owned here until AppendFunctionRef takes it, so each exit before that has to
  // delete it.
  FunctionRefHndl head = nullptr;
  FunctionRefHndl ref = NewFunctionRef(-1, name, head);
  if (ref == nullptr) return true;
  const Integer open = static_cast<Integer>(text.find('(')) + 1;
  CallArgumentCounts counts = CountCallArguments(text, open, 0, ref);
  if (ErrorNo != 0) {
    delete ref;
    return true;
  }
  routine->NIns = counts.InputValues;
  routine->NOuts = counts.OutputValues;

  // With the "(" straight after the name, the code character is now at offset 0, the "(" at 1 and
  // the first input at 2; the fixed offsets below rely on this.
  text.replace(0, name.size(), std::string(1, static_cast<char>(CodeExternalProcedure)));
  // The first input is the text buffer: a number there gets a blank string in front.
  const std::string firstInput = text.substr(2, text.find_first_of(std::string(1, ListSeparator) + ":)", 2) - 2);
  const bool stringFirst = (!firstInput.empty() && firstInput[0] == '\'') ||
                           (!firstInput.empty() && firstInput.back() == '$');
  if (!stringFirst) {
    text.insert(2, std::string("' '") + ListSeparator);
    routine->NIns += 1;
    // The inserted string needs an entry of its own, or the later entries would be off by one
    // against the inputs.
    ref->ArgArray.insert(ref->ArgArray.begin(), -2);
    ref->NArgs += 1;
  }
  text = (CurrentFunctionNo > 0 ? ":=" : "=") + text;
  const std::size_t colon = text.rfind(':');
  // Inside a function the text now begins with ":=", whose colon at offset 0 must not pass for the
  // one before the outputs.
  if (colon == std::string::npos || colon < 2) {
    delete ref;
    SetError(83);
    ErrorHelpContext = ProcedureHelpContext;
    return true;
  }
  std::string outputs = text.substr(colon + 1);
  MarkRanges(outputs);
  const std::string inputs = text.substr(0, colon) + ListSeparator + std::to_string(routine->NIns) +
                             ListSeparator + std::to_string(routine->NOuts) + ListSeparator +
                             std::to_string(number);
  PendingNames pendingNames;
  for (Integer j = 1; j <= routine->NOuts; ++j) {
    std::string output;
    Integer key = 0;
    NextArgument(pendingNames, output, 30, key, outputs);
    if (ErrorNo != 0) break;
    std::string equation = output + inputs + ListSeparator + std::to_string(j) + ")";
    UnmarkRanges(equation);
    CallRangeFlag = true;
    CompileEquation(equation, LineTextPos, LineSpare, false, LineNumber);
    if (ErrorNo != 0 || CurrentEqnHndl == nullptr) break;
    LinkPendingTest(PendingTest);
    CurrentEqnHndl->OneUnknown = false;
    CurrentEqnHndl->EType = realOnly;
    // The last equation takes the reference over. Setting ref to null makes the delete after the
    // loop do nothing; when a break ends the loop early, that delete frees it.
    if (j == routine->NOuts) {
      CurrentEqnHndl->CallsFunction = true;
      AppendFunctionRef(ref);
      ref = nullptr;
    }
  }
  delete ref;
  return true;
}
