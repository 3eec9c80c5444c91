/*
 * Takes a line by where it stands: CALL lines and lines of a function go through the statement
 * compilers, other lines straight to CompileEquation. That cleans the text, obtains a record,
 * checks and translates the text into postfix code, and ends with ConstantEquationPass, which
 * matches the finished code against short patterns to carry units over and settle constants. The
 * steps share globals: ErrorNo decides whether the next step runs, CurrentEqnHndl is the record
 * being filled, and CurrentBlock and CurrentFunctionNo say where names belong. CompileWrittenForm
 * sends a line down the same path in a scratch block and then restores the state it saved.
 */
#include "compiler/LineCompiler.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompileHooks.h"
#include "compiler/CompilerState.h"
#include "compiler/EquationRecords.h"
#include "compiler/EquationText.h"
#include "compiler/ExpressionTranslator.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/LinkedList.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/ScopedValue.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"

Integer EquationTextPos = 0;

namespace {

// True for an empty text too: CompileGoto then reads the label as 0 and refuses it, and
// CheckLabelAndLeftSide asks for colon > 0 first.
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The ParRec at list position k (from 0) of the current function.
ParRec* ParRecAt(Integer k) {
  FunctionRec* f = CompiledFunction();
  if (f == nullptr || k < 0) return nullptr;
  ParRec* p = f->FirstParHndl;
  for (Integer i = 0; p != nullptr && i < k; ++i) p = p->next;
  return p;
}

bool IsIntegrationVariable(Integer v) {
  if (CurrentBlock == nullptr) return false;
  // Entries count from 1, and the cap keeps the loop within the first MaxIntegralGroups of them.
  Integer count = std::min<Integer>(CurrentBlock->NEqnIntegralVars, MaxIntegralGroups);
  for (Integer i = 1; i <= count; ++i)
    if (CurrentBlock->IntegralInfo[i].VarNo == v) return true;
  return false;
}

// The code of the current equation equals pattern, where the entries marked
// Any stand for an operand.
constexpr Integer Any = INT32_MIN;
bool CodeIs(const EquationRec& e, std::initializer_list<Integer> pattern) {
  // The length must agree exactly, so a pattern never fits just the start of longer code; the
  // second test keeps the loop inside PolArray.
  if (e.NPols != static_cast<Integer>(pattern.size()) ||
      static_cast<Integer>(e.PolArray.size()) < e.NPols)
    return false;
  Integer i = 0;
  for (Integer x : pattern) {
    if (x != Any && e.PolArray[i] != x) return false;
    ++i;
  }
  return true;
}

// Position of the first occurrence of pattern outside single quotes; npos when none.
size_t FindOutsideQuotes(const std::string& text, std::string_view pattern) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && text.compare(i, pattern.size(), pattern) == 0) return i;
  }
  return std::string::npos;
}

}  // namespace

void CompileLine(std::string& text, Integer textPos, Integer spare, Integer lineNo) {
  size_t blanks = text.find_first_not_of(' ');
  if (blanks == std::string::npos) blanks = text.size();
  text.erase(0, blanks);
  // The position moves with the erased blanks: with textPos 100 and three leading blanks the
  // statement starts at 103.
  LineTextPos = textPos + static_cast<Integer>(blanks);
  LineSpare = spare;
  LineNumber = lineNo;
  CallRangeFlag = false;
  RefRangeFlag = false;
  TextShift = 0;
  ErrorNo = 0;

  if (StartsWithAsciiNoCase(text, "CALL ")) {
    // A CALL is compiled with complex mode off. The block's setting waits in holdDoComplex and is
    // put back whether or not CompileStatement set an error.
    CurrentBlock->holdDoComplex = CurrentBlock->doComplex;
    CurrentBlock->doComplex = false;
    CompileStatement(text);
    CurrentBlock->doComplex = CurrentBlock->holdDoComplex;
    return;
  }

  if (CurrentFunctionNo > 0) {
    // Each step may use up the text, which leaves nothing for the later ones, or set ErrorNo,
    // which stops them.
    CompileRepeatUntil(text);
    if (ErrorNo != 0) return;
    SplitLabelPrefix(text);
    if (ErrorNo != 0) return;
    if (!text.empty()) CompilePrintStatement(text);
    if (ErrorNo != 0) return;
    if (!text.empty()) CompileIfStatement(text);
    return;
  }
  CompileEquation(text, LineTextPos, spare, false, lineNo);
}

EquationRec* CompileWrittenForm(const std::string& text, Integer textPos, Integer spare, Integer lineNo,
                                std::vector<VariableString>& names) {
  names.clear();
  std::string line = text;
  line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
  if (CurrentBlock == nullptr || CurrentFunctionNo > 0 || line.empty() || StartsWithAsciiNoCase(line, "CALL "))
    return nullptr;
  std::unique_ptr<BlockRec> scratch;
  try {
    scratch = std::make_unique<BlockRec>();
  } catch (const std::bad_alloc&) {
    // Running out of memory gives the same nil as a text that does not compile, and no compile
    // state has been changed yet.
    return nullptr;
  }
  // What the compiler reads of the block it compiles in.
  scratch->Name = CurrentBlock->Name;
  scratch->UCName = CurrentBlock->UCName;
  scratch->Tag = CurrentBlock->Tag;
  scratch->isSubProgram = CurrentBlock->isSubProgram;
  scratch->doComplex = CurrentBlock->doComplex;

  // CompileLine clears ErrorNo and may overwrite the message arguments, help number and text, so
  // all four are copied here and written back at the end.
  const Integer heldError = ErrorNo;
  MessageString heldArgs[MaxErrorArgs + 1];
  std::copy(std::begin(ErrorArgs), std::end(ErrorArgs), std::begin(heldArgs));
  const Integer heldHelp = ErrorHelpContext;
  const MessageString heldText = ErrorText;
  const std::size_t heldComments = VariableComments.size();
  EquationRec* made = nullptr;
  {
    // Until the closing brace names are resolved in the scratch block. SecondPassRequested,
    // TableRunDependent and ArrayDimensionsUsed start from their present values, so the compile
    // sees them, but what it changes in them does not outlast the scope.
    CurrentBlockScope inScratch(scratch.get());
    ScopedValue<Boolean> detached(DetachedExpression, true), writtenForm(CompilingWrittenForm, true),
        units(CheckNewEquationUnits, false), secondPass(SecondPassRequested, SecondPassRequested),
        tableRun(TableRunDependent, TableRunDependent), dimensions(ArrayDimensionsUsed, ArrayDimensionsUsed),
        macroSubscripts(MacroSubscriptMode, false);
    ScopedValue<Integer> start(StatementStart, textPos), stop(StatementStop, spare),
        lineNumber(CurrentLineNo, lineNo), linePos(LineTextPos, LineTextPos), lineSpare(LineSpare, LineSpare),
        lineNumberArg(LineNumber, LineNumber), equationPos(EquationTextPos, EquationTextPos);
    ScopedValue<EquationRecHndl> current(CurrentEqnHndl, nullptr), last(LastDetachedEqn, nullptr);
    CompileLine(line, textPos, spare, lineNo);
    // Must be read inside the scope, because the closing brace puts the former LastDetachedEqn
    // back.
    made = LastDetachedEqn;
    if (made != nullptr && ErrorNo > 0) DisposeEquation(made);
  }
  if (made != nullptr) {
    made->NextEqn = nullptr;
    // The names are copied out because the scratch block is freed on return. Variable numbers
    // start at 1, so two variables need three entries.
    names.assign(static_cast<std::size_t>(scratch->NVars) + 1, VariableString());
    for (Integer k = 1; k <= scratch->NVars; ++k)
      if (const VariableRec* v = BlockVariableAt(*scratch, k)) names[static_cast<std::size_t>(k)] = v->Name;
  }
  // Drops the comments this compile appended; those that were there before keep their places.
  if (VariableComments.size() > heldComments) VariableComments.resize(heldComments);
  ErrorNo = heldError;
  std::copy(std::begin(heldArgs), std::end(heldArgs), std::begin(ErrorArgs));
  ErrorHelpContext = heldHelp;
  ErrorText = heldText;
  return made;
}

void CompileEquation(std::string& text, Integer textPos, Integer spare, Boolean isCondition,
                     Integer lineNo) {
  (void)spare;
  EquationTextPos = textPos;
  FreeLinkedList(PendingFuncRefs);
  CurrentBlock->LastEqnHndl = CurrentEqnHndl;

  ErrorNo = 0;
  PrepareEquationText(text);
  if (ErrorNo != 0 || text.empty()) return;

  // Counted before the record exists; SetConstantEquation takes the count back when the equation
  // only sets a constant.
  if (!DetachedExpression && CurrentFunctionNo == 0) CurrentBlock->NEqns += 1;
  Boolean reused = NewEquationRecord(text, lineNo);
  if (ErrorNo != 0 || CurrentEqnHndl == nullptr) return;
  // Remembered because an array-range assignment in the translation can free this record and make
  // others current.
  const EquationRecHndl own = CurrentEqnHndl;

  // A reused record is neither checked nor translated again; only the constant pass below still
  // runs on it.
  if (!reused) {
    FunctionRec* function = CompiledFunction();
    if (CompileOnly && function != nullptr) function->NameAssigned = true;
    CurrentEqnHndl->PEqn = text;
    LastPropertyObject = nullptr;

    if (CurrentFunctionNo > 0) {
      // PEqn was stored above, so it keeps the word RETURN while the code becomes a jump to
      // ReturnLabel.
      if (AsciiUpperText(text) == "RETURN") text = "GOTO " + std::to_string(ReturnLabel);
      if (CompileGoto(text)) return;
      if (!isCondition) CheckAssignment(text);
      CheckLabelAndLeftSide(text, isCondition);
      // A line holding only a label, such as "10:", has nothing to translate; its record just
      // carries the EqnLabel.
      if (text.empty()) return;
    }

    if (ErrorNo == 0) CheckAndRewriteEquation(text);
    if (ErrorNo == 0) TranslateToPostfix(text);
  }

  // AssignArrayRange reports success with -900: it has dropped this line's record and compiled one
  // equation per element, each finished by its own CompileLine, so nothing remains to be done
  // here.
  if (ErrorNo == -900) {
    ErrorNo = 0;
    return;
  }
  // An array-range assignment that failed half way has dropped this line's
  // record; the current one belongs to an element equation already settled.
  if (CurrentEqnHndl != own) return;
  if (ErrorNo != 0) CurrentEqnHndl->Skip = false;
  ConstantEquationPass();
  if (!reused && CurrentEqnHndl == own) FitEquationArrays(*own);
}

Boolean CompileGoto(std::string& text) {
  if (text.size() < 5 || AsciiUpperText(text.substr(0, 5)) != "GOTO ") return false;
  NormalizeNameCase(text.substr(0, 4), "GOTO", EquationTextPos, NameKindKeyword);

  std::string label = text.substr(5);
  // Cleaning the label must not move the statement's start.
  const Integer keptStart = StatementStart;
  PrepareEquationText(label);
  StatementStart = keptStart;

  // At most five digits reach std::stoi, which therefore cannot overflow. "GOTO 40000" passes here
  // and fails the range test below, as does an empty label, which counts as 0.
  if (label.size() >= 6 || !AllDigits(label)) {
    SetError(87);
    ErrorHelpContext = 0;
    return false;
  }
  NormalizeNameCase(label, label, EquationTextPos + 5, NameKindKeyword);
  Integer value = label.empty() ? 0 : std::stoi(label);
  if (value < 1 || value >= 32767) {
    SetError(87);
    ErrorHelpContext = 324;
  } else {
    EmitCode(CodeGoto);
    EmitCode(value);
  }
  return true;
}

void CheckAssignment(std::string& text) {
  // A PRINT statement is compiled as the assignment "print@=print(...)".
  if (AsciiUpperText(text.substr(0, 7)) == "PRINT@=") return;
  // Quoted text is passed over, so an "=" inside a string does not raise error 88.
  size_t assign = FindOutsideQuotes(text, ":=");
  if (assign != std::string::npos) {
    // Only the colon goes. If it stayed, CheckLabelAndLeftSide, which cuts at the "=", would test
    // "X:" as the variable name.
    text.erase(assign, 1);
    return;
  }
  if (FindOutsideQuotes(text, "=") != std::string::npos && !ActiveFormatInfo.AllowEqual &&
      !LibraryLoading) {
    SetError(88);
    ErrorHelpContext = 210;
  }
}

void CheckLabelAndLeftSide(std::string& text, Boolean isCondition) {
  size_t colon = text.find(':');
  if (colon != std::string::npos && colon > 0 && AllDigits(std::string_view(text).substr(0, colon))) {
    std::string digits = text.substr(0, std::min<size_t>(colon, 50));
    // Leading zeros go before the length is judged, so "000000000012" is label 12 in spite of its
    // twelve digits, and at most ten digits reach std::stoll.
    size_t first = digits.find_first_not_of('0');
    std::string significant = first == std::string::npos ? std::string() : digits.substr(first);
    // A label beyond the integer range is never a label.
    int64_t label = significant.size() > 10 ? INT64_MAX : (significant.empty() ? 0 : std::stoll(significant));
    // A label typed by the user may run from 1 to 30000 plus RepeatCount, so to 30002 when that is
    // 2. Generated labels and FunctionEndLabel are free of these limits but must still fit an
    // Integer.
    bool accepted = label <= INT32_MAX &&
                    (GeneratedLabelFlag || label == FunctionEndLabel ||
                     (label >= 1 && label <= 30000 + static_cast<int64_t>(RepeatCount)));
    if (!accepted) {
      SetError(86);
      ErrorHelpContext = 324;
      return;
    }
    NormalizeNameCase(digits, digits, EquationTextPos, NameKindKeyword);
    CurrentEqnHndl->SetExtra(&EquationExtrasRec::EqnLabel, static_cast<Integer>(label));
    text.erase(0, colon + 1);
  }

  if (isCondition || text.empty() || ErrorNo != 0) return;
  size_t equal = text.find('=');
  std::string left = equal == std::string::npos ? std::string() : text.substr(0, std::min<size_t>(equal, 50));
  // Without an "=" left is empty, which CheckVariableName accepts, so such a statement passes here
  // without an error.
  CheckVariableName(left);
  if (ErrorNo == 0) return;
  // Two failures are no fault of the name. A range as in X[1..3] is refused by the name check but
  // handled later by AssignArrayRange, and 481 marks a subscript whose value is known only when
  // the function runs.
  if ((ErrorNo == 14 && left.find("..") != std::string::npos && left.find(']') != std::string::npos) ||
      ErrorNo == 481) {
    ClearErrorState();
    return;
  }
  if (ErrorNo == 100) return;
  std::string upperLeft = AsciiUpperText(left);
  // rfind with position 0 tests the start only, so these two must open the left side, while
  // LOOKUPCOLNAME$( may stand anywhere in the statement.
  if (upperLeft.rfind("LOOKUP(", 0) == 0 || upperLeft.rfind("LOOKUP$", 0) == 0 ||
      AsciiUpperText(text).find("LOOKUPCOLNAME$(") != std::string::npos) {
    ClearErrorState();
    return;
  }
  SetError(33);
  ErrorHelpContext = 147;
}

void ConstantEquationPass() {
  if (CurrentEqnHndl == nullptr) return;
  // Comes before the returns below, so detached expressions and function statements have their
  // units carried over too.
  ConstantUnitsToVariable();
  if (DetachedExpression) return;
  EquationRec& e = *CurrentEqnHndl;
  const Extended constant = e.NCons >= 1 && !e.ConArray.empty() ? e.ConArray[0] : 0;

  // The statement stays in the function's code; only the local's record learns the value, with
  // X:=-5 giving -5 through the OpNegate pattern.
  if (CurrentFunctionNo > 0) {
    if (e.NCons == 1) {
      if (CodeIs(e, {CodeLocal, Any, CodeConstant, OpEquals}))
        SetLocalConstant(e.PolArray[1], constant);
      else if (CodeIs(e, {CodeLocal, Any, CodeConstant, OpNegate, OpEquals}))
        SetLocalConstant(e.PolArray[1], -constant);
    }
    return;
  }

  Extended v = 0;
  // The size of the code picks the branch: X=5 has four entries (variable, its number, constant,
  // equals) and X=-5 has five. Code of a fitting size but another shape returns unsettled and is
  // not tried as a single-unknown equation.
  if (e.NCons == 1 && e.NPols == 4) {
    if (!CodeIs(e, {CodeVariable, Any, CodeConstant, OpEquals})) return;
    v = constant;
  } else if (CodeIs(e, {CodeVariable, Any, CodeNamedConstant, Any, OpEquals})) {
    std::string units;
    v = CompileEnv().ConstantValue(e.PolArray[3], units);
  } else if (e.NPols == 4) {
    if (!CodeIs(e, {CodeVariable, Any, CodeTableRun, OpEquals})) return;
    v = TableRunNo;
    TableRunDependent = true;
  } else if (e.NCons == 1 && e.NPols == 5) {
    if (!CodeIs(e, {CodeVariable, Any, CodeConstant, OpNegate, OpEquals})) return;
    v = -constant;
  } else {
    if (CurrentModuleNo != 0 && !e.CallsFunction && IsSingleUnknownEquation()) {
      // OneUnknown is set for the solve and stays set only if it succeeds; with no solver
      // installed solved remains false and the old value returns.
      const Boolean keptOneUnknown = e.OneUnknown;
      e.OneUnknown = true;
      Boolean solved = false;
      if (SingleEquationSolver solve = InstalledSingleEquationSolver())
        solve(CurrentEqnHndl, SingleSolveCounter, solved, false);
      // A failed solve at this point is not reported: its error is cleared and a second pass
      // requested instead.
      if (ErrorNo != 0) {
        ClearErrorState();
        SecondPassRequested = true;
      }
      if (!solved) e.OneUnknown = keptOneUnknown;
    }
    return;
  }
  SetConstantEquation(v);
}

void ConstantUnitsToVariable() {
  if (CurrentEqnHndl == nullptr) return;
  EquationRec& e = *CurrentEqnHndl;
  // A number into the string pool, where 0 means that the constant carries no units.
  const Integer constantUnits = e.NCons >= 1 && !e.ConUnitsArray.empty() ? e.ConUnitsArray[0] : 0;

  if (CurrentFunctionNo > 0) {
    // Three sources are tried in turn, and the first that applies wins: units written with the
    // constant, pending units of a comment on the same line, then the units of a named constant.
    bool applied = false;
    if (CodeIs(e, {CodeLocal, Any, CodeConstant, OpEquals}) && constantUnits > 0) {
      if (ParRec* p = ParRecAt(e.PolArray[1])) {
        p->Units = PooledString(constantUnits);
        p->AutoSetUnits = false;
        applied = true;
      }
    }
    if (!applied && PendingCommentUnitsLine != 0 && e.LineNo == PendingCommentUnitsLine &&
        e.NPols >= 2 && e.PolArray[0] == CodeLocal) {
      std::string left = e.PEqn.substr(0, e.PEqn.find('='));
      // PEqn still has the ":=" that CheckAssignment shortened in the text, so "X:" is cut back to
      // "X" before the delimiter test.
      if (!left.empty() && left.back() == ':') left.pop_back();
      if (left.find_first_of(DelimiterChars2) == std::string::npos) {
        if (ParRec* p = ParRecAt(e.PolArray[1])) {
          p->Units = PendingCommentUnits;
          p->AutoSetUnits = false;
          // Clearing the line number lets the comment's units serve one assignment only.
          PendingCommentUnitsLine = 0;
          PendingCommentUnits = "";
          applied = true;
        }
      }
    }
    if (!applied && CodeIs(e, {CodeLocal, Any, CodeNamedConstant, Any, OpEquals})) {
      if (ParRec* p = ParRecAt(e.PolArray[1])) {
        std::string units;
        CompileEnv().ConstantValue(e.PolArray[3], units);
        p->Units = units;
      }
    }
    return;
  }

  if (CodeIs(e, {CodeVariable, Any, CodeNamedConstant, Any, OpEquals})) {
    if (VariableRec* var = CurrentBlockVariable(e.PolArray[1])) {
      std::string units;
      CompileEnv().ConstantValue(e.PolArray[3], units);
      var->Units = units;
      var->AutoSetUnits = false;
    }
  } else if (constantUnits != 0 && (CodeIs(e, {CodeVariable, Any, CodeConstant, OpEquals}) ||
                                    CodeIs(e, {CodeVariable, Any, CodeConstant, OpNegate, OpEquals}))) {
    if (VariableRec* var = CurrentBlockVariable(e.PolArray[1])) {
      var->Units = PooledString(constantUnits);
      var->AutoSetUnits = false;
    }
  } else if (constantUnits != 0 && CurrentBlock != nullptr && CurrentBlock->doComplex &&
             CodeIs(e, {CodeVariable, Any, CodeImagVariable, Any, CodeConstant, Any})) {
    // In complex mode one constant sets two variables, numbered at entries 1 and 3 of the code,
    // and both get its units.
    const std::string units = PooledString(constantUnits);
    for (Integer k : {e.PolArray[1], e.PolArray[3]}) {
      if (VariableRec* var = CurrentBlockVariable(k)) {
        var->Units = units;
        var->AutoSetUnits = false;
      }
    }
  }
}

void SetConstantEquation(Extended v) {
  if (CurrentEqnHndl == nullptr || CurrentEqnHndl->NPols < 2) return;
  EquationRec& e = *CurrentEqnHndl;
  const Integer n = e.PolArray[1];
  VariableRec* var = CurrentBlockVariable(n);
  if (var == nullptr) return;
  // Both refusals come before anything is written, so a rejected equation stays counted and
  // unsettled. After X=5 a second X=6 stops at the InUse test with error 310.
  if (IsIntegrationVariable(n)) {
    SetError(309, {var->Name.view()});
    return;
  }
  if (var->InUse < 0) {
    SetError(310, {var->Name.view()});
    return;
  }
  var->Value = v;
  if (!CompileOnly) {
    ApplyLinkedBounds(n);
    var->Value = v;
  }
  var->InUse = InUseKnown;
  e.Skip = true;
  e.Res = 0;
  e.LHS = 0;
  e.RelRes = 0;
  e.Block = -32766;
  RemoveVarRef(n);
  // Undoes the count made in CompileEquation, which keeps settled equations out of NEqns.
  CurrentBlock->NEqns -= 1;
}

void SetLocalConstant(Integer parameterIndex, Extended v) {
  FunctionRec* f = CompiledFunction();
  if (f == nullptr) return;
  for (ParRec* p = f->FirstParHndl; p != nullptr; p = p->next) {
    if (p->ParVarNo == parameterIndex) {
      p->Value = v;
      p->InUse = -1;
      return;
    }
  }
}

void ApplyLinkedBounds(Integer varNo) {
  VariableRec* var = CurrentBlockVariable(varNo);
  if (var == nullptr) return;
  // Copies the value the bound variable has now; a later change of that variable reaches Lower or
  // Upper only through another call.
  if (var->LowerVarNo > 0)
    if (VariableRec* lower = CurrentBlockVariable(var->LowerVarNo)) var->Lower = lower->Value;
  if (var->UpperVarNo >= 1)
    if (VariableRec* upper = CurrentBlockVariable(var->UpperVarNo)) var->Upper = upper->Value;
}

Boolean IsSingleUnknownEquation() {
  if (CurrentEqnHndl == nullptr) return false;
  const EquationRec& e = *CurrentEqnHndl;
  const Integer n = std::min<Integer>(e.NPols, static_cast<Integer>(e.PolArray.size()));
  Integer unknowns = 0;
  // Occurrences are counted, not different variables: X+X=4 gives 2 and is refused, although X is
  // its only unknown.
  for (Integer i = 0; i < n; ++i) {
    Integer code = e.PolArray[i];
    if (code == CodeBindingStart) break;  // the rest is data
    if (code == CodeLocal || code == CodeGoto || code == CodeNamedConstant) {
      // An operand is a plain number that could equal one of the codes, so it must be stepped over
      // with its code.
      ++i;  // skip the operand
      continue;
    }
    if (code != CodeVariable && code != CodeImagVariable) continue;
    if (++i >= n) break;
    Integer v = e.PolArray[i];
    VariableRec* var = CurrentBlockVariable(v);
    if (var == nullptr) return false;
    if (var->InUse == InUseIntegration || var->Extras().CommonVarNo > 0 || IsIntegrationVariable(v)) return false;
    if (var->InUse != InUseKnown) ++unknowns;
  }
  return unknowns == 1;
}
