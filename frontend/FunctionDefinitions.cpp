// FUNCTION and PROCEDURE definitions: the header gives the routine its entry
// in the function table and its parameters, the body compiles into the
// routine's own equation chain, END closes it and resolves its labels.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/EquationRecords.h"
#include "compiler/FunctionStatements.h"
#include "compiler/LineCompiler.h"
#include "compiler/Names.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/PropertyTables.h"
#include "core/RunOutcome.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/Definitions.h"
#include "frontend/libraries/LibraryFiles.h"

// Turns FUNCTION, PROCEDURE, END and block IF statements into function-table entries and plain
// labelled lines for CompileLine. A PROCEDURE header is rewritten as a FUNCTION header and passes
// through the same parser, which claims a slot, sets CurrentFunctionNo and parks the outer
// ReuseList in this variable. Block IFs met on the way become conditional GOTOs to generated
// labels, with the open ones held on IfStack. END compiles the closing label, puts the parked list
// back and then links the GOTOs to their targets. One parked list is enough because a definition
// inside another one is refused.
EquationRecHndl SavedReuseList = nullptr;

namespace {
// An equation record can be freed while it heads the parked list; without this hook CloseFunction
// would later restore a dangling pointer into ReuseList.
void ForgetSavedReuseList(const EquationRec* eqn) {
  if (SavedReuseList == eqn) SavedReuseList = nullptr;
}
// The comma expression registers the hook during static initialisation; the constant exists just
// to trigger that call.
[[maybe_unused]] const bool SavedReuseListRegistered =
    (RegisterFreedEquationHook(ForgetSavedReuseList), true);
}  // namespace
// Block IFs still open, innermost last. An entry pairs the number its labels are derived from with
// whether an ELSE has been met.
std::vector<IfNodeRec> IfStack;
// Number given to the latest block IF. It restarts at 0 with each accepted header, so labels are
// unique within one function but repeat between functions.
Integer IfCount = 0;

namespace {

// Stands in for ".." so that a range is found as one character and its bounds are cut at fixed
// offsets around it.
constexpr char RangeMark = '\xFF';
// IF number n takes the labels 30001 + 2n for its ELSE and 30002 + 2n for its end, so the first IF
// gets 30003 and 30004. CheckFunctionLabels relies on this boundary to tell them from labels
// written by the user.
constexpr Integer GeneratedLabelStart = 30000;

// Asked once per library load whether further overwrite warnings are wanted.
Boolean OverwriteWarningsWanted = true;

// Only a statement that starts with the "E" of END, or with the digit of a
// label before it, can be an END.
bool MayBeEnd(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  if (i == text.size()) return false;
  const char c = text[i];
  return c == 'E' || c == 'e' || (c >= '0' && c <= '9');
}

// Bounds-checked lookup: a slot outside 1..MaxFunctions gives null, the same as an empty slot.
FunctionRec* Entry(Integer slot) {
  return slot >= 1 && slot <= MaxFunctions ? FunctionTable[slot] : nullptr;
}

// Every equation of a function body: the chain and the ELSE statements only
// its tests reach.
std::vector<EquationRecHndl> BodyEquations(const FunctionRec& f) {
  std::vector<EquationRecHndl> list;
  // The cap of a million ends the walk even if the chain were linked into a loop.
  for (EquationRecHndl e = f.FirstEqnHndl; e != nullptr && list.size() < 1000000; e = e->NextEqn) list.push_back(e);
  // Fixed before the loop appends to the list, so only the chained equations are searched for
  // tests, not the ELSE statements added behind them.
  const std::size_t chained = list.size();
  for (std::size_t i = 0; i < chained; ++i) {
    TestInfoRecHndl t = list[i]->Extras().TestHndl;
    if (t != nullptr && t->ElseEqnHndl != nullptr &&
        std::find(list.begin(), list.end(), t->ElseEqnHndl) == list.end())
      list.push_back(t->ElseEqnHndl);
  }
  return list;
}

// The header's parameters from the argument text (the final ")" already the
// ListSeparator); error 487 disposes the entry.
void ParseParameters(Integer slot, std::string arguments) {
  FunctionRec& f = *FunctionTable[slot];
  for (std::size_t at = arguments.find(".."); at != std::string::npos; at = arguments.find("..", at))
    arguments.replace(at, 2, 1, RangeMark);
  // The list starts with a record for the function's own name at position 0; the real parameters
  // follow from 1. Code that wants parameters must therefore start at FirstParHndl->next.
  ParRecHndl result = new ParRec;
  InitParRec(*result, slot, 0, f.Name.view());
  f.FirstParHndl = result;
  f.NIns = 0;
  ParRecHndl last = result;
  PendingNames pending;
  // Runs on while names are pending even when the text is used up, since one written argument with
  // a range can yield several names.
  while (ErrorNo == 0 && (!arguments.empty() || !pending.empty())) {
    // Copied before NextArgument gets the text to change, so that error 34 can quote up to 60
    // characters of what was written.
    std::string written = arguments;
    std::string name;
    Integer key = 0;
    NextArgument(pending, name, 30, key, arguments);
    if (ErrorNo != 0) return;
    if (name.empty() && key == 0) {
      SetError(34, {written.substr(0, 60)});
      return;
    }
    AddFunctionRefArg(f.CallRefHndl, key);
    if (ErrorNo != 0) return;
    CheckVariableName(name);
    // Error 481 from the name check is tolerated for a parameter, and the error state must be
    // cleared or the loop would stop. A list separator inside the name is the exception and
    // becomes error 187.
    if (ErrorNo == 481) {
      if (name.find(ListSeparator) != std::string::npos) {
        SetError(187);
        return;
      }
      ClearErrorState();
    } else if (ErrorNo != 0) {
      SetError(34, {name});
      return;
    }
    ParRecHndl p = new ParRec;
    f.NIns += 1;
    InitParRec(*p, slot, f.NIns, name);
    last->next = p;
    last = p;
  }
  if (ErrorNo != 0) return;
  // Compares each pair once by upper-case name, so A and a count as duplicates. It runs after
  // expansion and so also catches a written name that equals an element of a range.
  for (ParRecHndl a = f.FirstParHndl->next; a != nullptr; a = a->next)
    for (ParRecHndl b = a->next; b != nullptr; b = b->next)
      if (a->UCName == b->UCName) {
        // The message takes its names from the records, so it has to be set before the entry is
        // disposed.
        SetError(487, {b->Name.view(), f.Name.view()});
        // Only this slot empties: later entries keep theirs.
        DisposeFunctionEntry(slot);
        while (NFunctions > 0 && FunctionTable[NFunctions] == nullptr) --NFunctions;
        // Undoes what ParseFunctionHeader set up: no function is open any more and the outer reuse
        // list is in force again.
        CurrentFunctionNo = 0;
        ReuseList = SavedReuseList;
        SavedReuseList = nullptr;
        return;
      }
  f.NArgs = f.CallRefHndl->NActualArgs;
}

// The shared header parser; text is the statement after the keyword.
Boolean ParseFunctionHeader(const std::string& statement, std::string text, Integer lineStart,
                            Integer lineEnd) {
  // Expects "name(arguments)". On success CurrentFunctionNo names the open slot; a false return
  // comes with an error set or no slot found. Syntax and name checks come first, so a header they
  // refuse leaves the function table and the reuse list untouched.
  PrepareEquationText(text);
  if (ErrorNo != 0) return false;
  const std::size_t open = text.find('(');
  if (open == std::string::npos || open == 0) {
    SetError(32);
    return false;
  }
  const std::string name = text.substr(0, open);
  CheckVariableName(name);
  if (ErrorNo != 0 || text.back() != ')') {
    SetError(32);
    return false;
  }
  // The closing parenthesis becomes a separator so that the last argument ends like the others:
  // "A,B)" is read as "A,B,".
  text.back() = ListSeparator;
  // The function table is left out here because the loop below does its own check, which ignores
  // external routines and entries with a negative HeaderPos; those may be replaced or reused.
  CheckDefinitionName(name, false);
  if (ErrorNo == 387) {
    SetError(387, {name, "ZOV function"});
    return false;
  }
  if (ErrorNo != 0) return false;

  const std::string ucName = UpperCaseName(name).str();
  // A second definition of one name in the same model would replace the
  // first without a word.
  for (Integer slot = 1; slot <= NFunctions && slot <= MaxFunctions; ++slot) {
    const FunctionRec* f = FunctionTable[slot];
    if (f != nullptr && !f->isExternal && f->HeaderPos >= 0 && f->UCName.view() == ucName) {
      SetError(387, {name, f->NOuts < 1 ? "Function" : "Procedure"});
      return false;
    }
  }
  Boolean isNew = false, kept = false;
  std::string commonText;
  const Integer slot = FindOrAddFunctionSlot(ucName, statement, isNew, kept, commonText);
  if (ErrorNo != 0 || slot == 0) return false;
  CurrentFunctionNo = slot;
  DefinitionOrder.push_back("FuncProc " + std::to_string(slot));
  // Parked before either branch below puts the function's own list into ReuseList; CloseFunction
  // restores it.
  SavedReuseList = ReuseList;
  CurrentEqnHndl = nullptr;
  RepeatCount = 0;
  RepeatStack.clear();
  PendingTest = nullptr;
  PendingTestHasElse = false;

  // An unchanged header keeps its entry with parameters and counts. Its old equations move to
  // ReuseList and the chain starts empty, so the body is compiled anew with the old records on
  // offer.
  if (kept && !LibraryLoading) {
    FunctionRec& f = *FunctionTable[slot];
    NormalizeNameCase(name, f.Name.view(), lineStart + 9, NameKindVariable);
    // Has to run while FirstEqnHndl still holds the chain: ELSE statements hang on the tests alone
    // and would otherwise be missing from the list handed to ReuseList.
    RejoinElseStatements(f.FirstEqnHndl);
    ReuseList = f.FirstEqnHndl;
    f.FirstEqnHndl = nullptr;
    f.NameAssigned = false;
    f.HeaderPos = lineStart;
    f.HeaderEnd = lineEnd;
    f.LineNo = CurrentLineNo;
    f.LoopCount = 0;
    return true;
  }

  FunctionRec* f = new FunctionRec;
  FunctionTable[slot] = f;
  f->LineNo = CurrentLineNo;
  f->HeaderPos = lineStart;
  f->HeaderEnd = lineEnd;
  f->isExternal = LibraryLoading;
  f->Name = name;
  f->UCName = ucName;
  f->CommonText = commonText;
  f->HeaderText = statement;
  f->CallRefHndl = new FunctionRefRec;
  f->CallRefHndl->FuncName = name;
  f->CallRefHndl->theFuncNo = -1;
  f->CallRefHndl->ArgCount[1] = ArgCountEnd;
  ReuseList = nullptr;
  NormalizeNameCase(name, name, lineStart + 9, NameKindVariable);
  ParseParameters(slot, text.substr(open + 1));
  return ErrorNo == 0;
}

// Counts the outputs written after the colon of a PROCEDURE header; 0 with
// the error set.
Integer CountProcedureOutputs(std::string outputs, Integer& written) {
  // Takes the text after the colon. For "B,C[1..3])" with a comma as separator, written becomes 2
  // and the result is 1 + 3 = 4. A range whose bounds cannot be resolved counts as
  // DefaultRangeSize.
  written = 0;
  const std::size_t close = outputs.rfind(')');
  if (close == std::string::npos) {
    SetError(339);
    return 0;
  }
  outputs.resize(close);
  for (std::size_t at = outputs.find(".."); at != std::string::npos; at = outputs.find("..", at))
    outputs.replace(at, 2, 1, RangeMark);
  // In 64 bits: the ranges of one output multiply, and a count past the
  // variable limit is refused like any range too large to expand.
  std::int64_t total = 0;
  std::size_t start = 0;
  while (start <= outputs.size()) {
    Integer bracket = 0;
    std::size_t end = start;
    // A separator inside brackets parts two indices, not two outputs, so an item ends only at
    // bracket depth 0.
    while (end < outputs.size() && !(outputs[end] == ListSeparator && bracket == 0)) {
      if (outputs[end] == '[') ++bracket;
      if (outputs[end] == ']') --bracket;
      ++end;
    }
    const std::string item = TrimText(std::string_view(outputs).substr(start, end - start));
    ++written;
    std::int64_t count = 1;
    for (std::size_t mark = item.find(RangeMark); mark != std::string::npos; mark = item.find(RangeMark, mark + 1)) {
      // The bounds reach from the nearest bracket or separator on the left to the nearest on the
      // right, so X[1..2,1..3] is taken as two ranges and counts 2 * 3 = 6.
      std::size_t low = item.find_last_of(std::string("[") + ListSeparator, mark);
      if (low == std::string::npos) {
        SetError(84);
        return 0;
      }
      std::size_t high = item.find_first_of(std::string("]") + ListSeparator, mark);
      if (high == std::string::npos) high = item.size();
      // Accepts up to eight digits, which std::stoi can hold, or a constant ending in "#", rounded
      // to the nearest integer. Anything else gives -1, which the caller treats as unknown.
      auto bound = [&](std::string s) -> Integer {
        s = TrimText(s);
        if (!s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s.size() < 9) return std::stoi(s);
        if (!s.empty() && s.back() == '#') {
          std::string units;
          const Extended v = CompileEnv().FindConstant(s, units);
          if (v > -1e9L && v < 1e9L) return static_cast<Integer>(v + (v < 0 ? -0.5L : 0.5L));
        }
        return -1;
      };
      const Integer a = bound(item.substr(low + 1, mark - low - 1));
      const Integer b = bound(item.substr(mark + 1, high - mark - 1));
      // A reversed range such as 3..1 counts 0 and makes the whole item 0.
      count *= (a < 0 || b < 0) ? DefaultRangeSize : std::max<std::int64_t>(std::int64_t{b} - a + 1, 0);
      // Stopping here keeps the product within 64 bits however many ranges follow; the check on
      // total then refuses the header.
      if (count > MaxVars) break;
    }
    total += count;
    if (total > MaxVars) {
      SetError(OutOfMemoryError);
      return 0;
    }
    if (end >= outputs.size()) break;
    start = end + 1;
  }
  return static_cast<Integer>(total);
}

// Errors 31 and 36: no definition inside another one or after the main
// program's equations.
bool DefinitionAllowedHere() {
  if (CurrentFunctionNo > 0 || CurrentModuleNo > 0) {
    SetError(31);
    return false;
  }
  if (MainHasEquations) {
    SetError(36);
    return false;
  }
  return true;
}

// END of the function being compiled.
void CloseFunction(const std::string& label, Integer lineStart) {
  // Cleanup comes first and runs even when the closing line failed, so the next definition starts
  // from a clean state. The name and label checks follow only if there is no error.
  const Integer slot = CurrentFunctionNo;
  FunctionRec& f = *FunctionTable[slot];
  // A label written before END takes the place of the standard end label, so the body closes with
  // one labelled line either way.
  std::string line = label.empty() ? std::to_string(FunctionEndLabel) + ":" : label;
  GeneratedLabelFlag = true;
  CompileLine(line, lineStart, 0, CurrentLineNo);
  const Integer lineError = ErrorNo;
  // What is left in ReuseList are old records that the new body did not take up. They are freed
  // before the outer list returns, because afterwards nothing would refer to them.
  DisposeEquationChain(ReuseList);
  ReuseList = SavedReuseList;
  SavedReuseList = nullptr;
  // Only a function must assign its own name; a procedure, with NOuts above 0, returns values
  // through its outputs.
  if (lineError == 0 && !f.NameAssigned && f.NOuts == 0) SetError(39);
  RebuildFunctionVariableIndex(slot);
  f.EndPos = lineStart;
  if (MainBlock != nullptr) {
    MainBlock->StartPos = lineStart + 1;
    MainBlock->EndPos = 32766;
  }
  CurrentFunctionNo = 0;
  CurrentEqnHndl = nullptr;
  // A block IF without its ENDIF gives error 90, unless an earlier error already stands. The stack
  // is emptied in both cases so that the IF does not leak into later statements.
  if (!IfStack.empty()) {
    IfStack.clear();
    if (ErrorNo == 0) SetError(90);
  }
  PendingTest = nullptr;
  PendingTestHasElse = false;
  if (ErrorNo != 0) return;

  // No parameter may carry the name of a function defined so far.
  Integer k = 0;
  // Skips the record for the function's own name. For a procedure NIns no longer includes the
  // outputs, so just the inputs are compared.
  for (ParRecHndl p = f.FirstParHndl ? f.FirstParHndl->next : nullptr; p != nullptr && k < f.NIns;
       p = p->next, ++k) {
    for (Integer j = 1; j <= slot; ++j) {
      FunctionRec* other = Entry(j);
      if (other == nullptr || other->UCName != p->UCName) continue;
      SetError(41, {other->Name.view()});
      // The clash is noticed at END but lies in the header, so the error selection is moved there.
      StatementStart = f.HeaderPos;
      StatementStop = f.HeaderEnd;
      FreeFunctionCode(slot);
      return;
    }
  }
  CheckFunctionLabels(slot);
}

}  // namespace

// ---- names -------------------------------------------------------------------------------

void CheckDefinitionName(const std::string& name, Boolean checkFunctionTable) {
  // Tests the name against each kind of routine in turn and stops at the first clash. Success
  // leaves ErrorNo as it was, so callers look at ErrorNo afterwards.
  const std::string uc = UpperCaseName(name).str();
  const Integer builtIn = FindBuiltInFunction(uc);
  if (builtIn >= 1 && builtIn <= NBuiltInFunctions && BuiltInFunctions[builtIn] != nullptr &&
      BuiltInFunctions[builtIn]->FuncCode != 1) {
    SetError(387, {name, "built-in mathematical function"});
    return;
  }
  if (checkFunctionTable) {
    for (Integer slot = 1; slot <= NFunctions && slot <= MaxFunctions; ++slot) {
      FunctionRec* f = FunctionTable[slot];
      if (f == nullptr || f->UCName.view() != uc) continue;
      if (!f->isExternal && f->HeaderPos < 0) {
        // An entry with a negative HeaderPos gives up its name instead of blocking the new
        // definition. In slot 12, Foo becomes X12Foo, cut to 30 characters.
        const std::string renamed = ("X" + std::to_string(slot) + f->Name.str()).substr(0, 30);
        f->Name = renamed;
        f->UCName = UpperCaseName(renamed);
        continue;
      }
      SetError(387, {name, f->NOuts < 1 ? "Function" : "Procedure"});
      return;
    }
  }
  for (Integer k = 1; k <= NPropertyFunctions; ++k)
    if (PropertyFunctions[k] != nullptr && PropertyFunctions[k]->UCName.view() == uc) {
      SetError(387, {name, "property function"});
      return;
    }
  for (ExternalFunctionRec* r = ExternalFunctionList; r != nullptr; r = r->Next)
    if (UpperCaseName(r->Name.view()).view() == uc) {
      SetError(387, {name, "external function"});
      return;
    }
  for (ExternalProcedureRec* r = ExternalProcedureList; r != nullptr; r = r->Next)
    if (UpperCaseName(r->Name.view()).view() == uc) {
      SetError(387, {name, "external procedure"});
      return;
    }
  for (std::size_t k = 1; k < BlockList.size(); ++k) {
    BlockRec* b = BlockList[k];
    if (b == nullptr || b->UCName.view() != uc) continue;
    // This check also counts: the first call for a block's name leaves 1, a second gives error
    // 755. Calling it twice for one definition would therefore report a duplicate.
    b->Occurence += 1;
    if (b->isExternal && !LibraryLoading) {
      SetError(387, {name, b->isSubProgram ? "external Subprogram" : "external Module"});
      return;
    }
    if (b->Occurence > 1) {
      SetError(755, {b->Name.view()});
      return;
    }
  }
}

// Returns the slot to use, or 0 with error 40 when the table is full. With kept the entry stands
// as it is; with isNew the slot is empty and the caller must fill it.
Integer FindOrAddFunctionSlot(const std::string& ucName, const std::string& header, Boolean& isNew,
                              Boolean& kept, std::string& commonText) {
  isNew = false;
  kept = false;
  commonText.clear();
  for (Integer slot = 1; slot <= NFunctions && slot <= MaxFunctions; ++slot) {
    FunctionRec* f = FunctionTable[slot];
    if (f == nullptr || f->UCName.view() != ucName) continue;
    // Read before the entry can be disposed, so that a replacement carries the old COMMON text on.
    commonText = f->CommonText.str();
    // The same header text is not enough once constants have changed, since a range such as 1..N#
    // may now have another size.
    if (f->HeaderText.str() == header && !f->isExternal && !ConstantsChanged) {
      kept = true;
      return slot;
    }
    if (LibraryLoading && f->isExternal && OverwriteWarningsWanted) {
      const std::string what = (f->NOuts != 0 ? "Procedure " : "Function ") + f->Name.str();
      ErrorArgs[1] = what;
      ErrorArgs[2] = f->LibraryFile;
      // The file whose routine replaces it: the library being loaded.
      ErrorArgs[3] = LibraryFileBeingLoaded.empty() ? CompileEnv().DocumentFileName() : LibraryFileBeingLoaded;
      // Where nobody can answer it is a warning as the others, not a question.
      if (!Ui().PersonCanAnswer(Asking::Person))
        RunOutcome().Tell(OutcomeKind::Warning, QuestionStatement(GetMessageText(42)), Asking::Program);
      else if (ShowAlert(GetMessageText(42), 5, false) != mrYes)
        OverwriteWarningsWanted = false;
    }
    // The replacement takes the same slot number, so other entries do not move.
    DisposeFunctionEntry(slot);
    isNew = true;
    return slot;
  }
  if (NFunctions >= MaxFunctions) {
    SetError(40, {std::to_string(MaxFunctions)});
    return 0;
  }
  NFunctions += 1;
  isNew = true;
  return NFunctions;
}

// ---- labels ------------------------------------------------------------------------------

void CheckFunctionLabels(Integer funcNo) {
  // Gives each GOTO its target equation. No match or several matches is an error, except that an
  // external routine may keep an unresolved generated label. The check stops at the first failure.
  FunctionRec* f = Entry(funcNo);
  if (f == nullptr) return;
  // Collected before the loop below, which deletes test records; ELSE statements reachable only
  // through those tests would otherwise be missed.
  const std::vector<EquationRecHndl> body = BodyEquations(*f);
  std::map<Integer, std::vector<EquationRecHndl>> labelled;
  for (EquationRecHndl e : body)
    if (e->Extras().EqnLabel != 0) labelled[e->Extras().EqnLabel].push_back(e);
  for (EquationRecHndl e : body) {
    // A plain jump is exactly two codes, CodeGoto and the label number; all other equations are
    // passed over.
    if (e->NPols != 2 || e->PolArray.size() < 2 || e->PolArray[0] != CodeGoto) continue;
    const Integer label = e->PolArray[1];
    auto fail = [&](Integer id, bool withLabel) {
      if (withLabel)
        SetError(id, {std::to_string(label)});
      else
        SetError(id);
      // Moves the error selection to the offending GOTO, as the check runs when END is the current
      // statement.
      StatementStart = e->SelBeg;
      StatementStop = e->SelEnd;
    };
    // Jumping to ReturnLabel leaves the routine, so there is no target equation to look for.
    if (label == ReturnLabel) {
      if (EquationExtrasRec* x = e->ExtrasIfAny()) {
        x->GoToHndl = nullptr;
        delete x->TestHndl;
        x->TestHndl = nullptr;
      }
      continue;
    }
    auto found = labelled.find(label);
    const std::size_t count = found == labelled.end() ? 0 : found->second.size();
    if (count == 1) {
      EquationExtrasRec& x = e->EditExtras();
      x.GoToHndl = found->second.front();
      delete x.TestHndl;
      x.TestHndl = nullptr;
    } else if (count == 0) {
      // A missing label below 30000 was written by the user and is named in error 341. A missing
      // generated one means an IF was not closed, and its number would tell the user nothing.
      if (label < GeneratedLabelStart) {
        fail(341, true);
        return;
      }
      if (!f->isExternal) {
        fail(90, false);
        return;
      }
    } else {
      fail(label > 29999 ? 218 : 92, label <= 29999);
      return;
    }
  }
}

// Compares the counts only; the order of the parentheses is not looked at.
void CheckParentheses(const std::string& text) {
  if (std::count(text.begin(), text.end(), '(') != std::count(text.begin(), text.end(), ')')) SetError(1);
}

// ---- the handlers --------------------------------------------------------------------

void HandleProcedureStatement(std::string& line, Boolean& handled, Integer lineStart, Integer lineEnd) {
  // Counts the outputs, hands the header over as a FUNCTION and then splits the combined parameter
  // list into inputs and outputs again.
  handled = false;
  // Trimming takes only blanks and control characters, never part of ",:".
  if (line.find(std::string(1, ListSeparator) + ":") != std::string::npos) {
    SetError(3);
    return;
  }
  if (!StatementStartsWith(line, "PROCEDURE")) return;
  const std::string s = TrimText(line);
  if (!DefinitionAllowedHere()) return;
  NormalizeNameCase(s.substr(0, 9), "PROCEDURE", lineStart, NameKindKeyword);
  // With a comma as separator, "PROCEDURE P(A:B,C)" goes on as "FUNCTION P(A,B,C)".
  std::string rewritten = "FUNCTION" + s.substr(9);
  const std::size_t colon = rewritten.find(':');
  if (colon == std::string::npos) {
    SetError(83);
    return;
  }
  Integer written = 0;
  // Has to happen before the colon is overwritten, as the colon is the sole mark of where the
  // outputs begin.
  const Integer outputs = CountProcedureOutputs(rewritten.substr(colon + 1), written);
  if (ErrorNo != 0) return;
  rewritten[colon] = ListSeparator;
  // The rewritten header is the text the next compile compares.
  HandleFunctionStatement(rewritten, handled, lineStart, lineEnd);
  if (!handled || ErrorNo != 0 || CurrentFunctionNo == 0) return;
  FunctionRec& f = *FunctionTable[CurrentFunctionNo];
  // A kept entry still has its split counts from the earlier compile; subtracting again would make
  // them too small.
  if (f.NOuts == 0) {
    f.NOuts = outputs;
    f.NOutArgs = written;
    // The parser counted inputs and outputs together. For P(A:B,C[1..3]) NIns falls from 5 to 1,
    // by expanded outputs, while NArgs falls by the 2 outputs as written.
    f.NArgs -= f.NOutArgs;
    f.NIns -= f.NOuts;
    f.ColonPos = static_cast<Integer>(colon) - 9 + 1;
  }
}

// Sets handled when the statement is used up here. An END that closes a function counts as handled
// even if closing it raises an error.
void HandleFunctionStatement(std::string& line, Boolean& handled, Integer lineStart, Integer lineEnd) {
  handled = false;
  const bool isHeader = StatementStartsWith(line, "FUNCTION");
  // Neither a header nor an END: nothing to do.
  if (!isHeader && !MayBeEnd(line)) return;
  std::string s = TrimLeftText(line);
  std::string upper = AsciiUpperText(s);
  if (isHeader) {
    if (!DefinitionAllowedHere()) return;
    NormalizeNameCase(s.substr(0, 8), "FUNCTION", lineStart, NameKindKeyword);
    const std::string header = TrimText(line);
    if (ParseFunctionHeader(header, s.substr(8), lineStart, lineEnd)) {
      FunctionTable[CurrentFunctionNo]->IsFunctionHeader = true;
      IfStack.clear();
      IfCount = 0;
      handled = true;
    }
    return;
  }

  // END, possibly after a label "n:".
  std::string label;
  const std::size_t colon = s.find(':');
  // Only digits and blanks may stand before the colon: "100: END" gives the label "100:" and
  // leaves "END" to be tested.
  if (colon != std::string::npos && colon > 0 &&
      s.substr(0, colon).find_first_not_of("0123456789 ") == std::string::npos) {
    label = TrimText(s.substr(0, colon)) + ":";
    s = TrimLeftText(std::string_view(s).substr(colon + 1));
    upper = AsciiUpperText(s);
  }
  // A blank or an opening brace must follow, so ENDIF and names that begin with END do not match.
  const bool isEnd = upper == "END" || (upper.starts_with("END") && (upper[3] == ' ' || upper[3] == '{'));
  if (!isEnd || OpenDuplicate != nullptr) return;
  if (CurrentFunctionNo > 0) {
    handled = true;
    NormalizeNameCase(s.substr(0, 3), "END", lineStart, NameKindKeyword);
    CloseFunction(label, lineStart);
    return;
  }
  // Inside a module the END is left unhandled for the caller; with nothing open at all it is error
  // 35.
  if (CurrentModuleNo > 0) return;
  SetError(35);
}

// ---- the block IF --------------------------------------------------------------------

void HandleBlockIf(std::string& statement, Boolean& handled, Integer statementStart, Integer statementEnd) {
  // Rewrites a block IF as jumps. For the first IF, "IF (A>B) THEN" compiles as "IFNOT (A>B) THEN
  // GOTO 30003"; ELSE gives "GOTO 30004" and "30003:"; ENDIF gives "30004:", or "30003:" where
  // there was no ELSE. A statement that is none of these goes back to the caller with handled
  // false.
  handled = false;
  if (OpenDuplicate != nullptr) return;
  std::string s = TrimLeftText(statement);
  std::string upper = AsciiUpperText(s);
  const bool isIf = upper.starts_with("IFNOT") ||
                    (upper.starts_with("IF") && upper.size() > 2 && (upper[2] == ' ' || upper[2] == '('));
  auto compile = [&](std::string piece) {
    GeneratedLabelFlag = true;
    CompileLine(piece, statementStart, statementEnd, CurrentLineNo);
  };
  auto labelLine = [](Integer label) { return std::to_string(label) + ":"; };

  std::string remaining = s;
  bool oneLineCandidate = false;
  if (isIf) {
    CheckParentheses(s);
    if (ErrorNo != 0) return;
    IfCount += 1;
    IfStack.push_back({IfCount, false});
    const Integer elseLabel = GeneratedLabelStart + 1 + 2 * IfCount;
    std::size_t then = std::string::npos;
    // The blank before and the blank, brace or end after keep a name that merely contains THEN
    // from matching.
    for (std::size_t p = upper.find(" THEN"); p != std::string::npos; p = upper.find(" THEN", p + 1)) {
      const std::size_t after = p + 5;
      if (after == upper.size() || upper[after] == ' ' || upper[after] == '{') {
        then = p;
        break;
      }
    }
    if (then == std::string::npos) {
      SetError(91);
      return;
    }
    // The test is inverted because the jump skips the THEN branch: NOT is added to a plain IF and
    // removed from IFNOT.
    std::string conditional = s.substr(0, then + 5) + " GOTO " + std::to_string(elseLabel);
    if (upper.starts_with("IFNOT"))
      conditional.erase(2, 3);
    else
      conditional.insert(2, "NOT");
    compile(conditional);
    if (ErrorNo != 0) return;
    // Clamped because THEN may end the statement, where then + 6 would lie past the end and substr
    // would throw.
    remaining = TrimText(std::string_view(s).substr(std::min(s.size(), then + 6)));
    oneLineCandidate = !remaining.empty();
  }

  if (!IfStack.empty() && !remaining.empty()) {
    // ELSE is searched in a copy with quoted text masked, so a string containing it does not split
    // the statement. The position found is then used on the unmasked text.
    std::string masked = remaining;
    for (std::size_t i = 0; i < masked.size(); ++i) MaskCharInQuotes(masked, static_cast<int>(i) + 1);
    const std::string maskedUpper = AsciiUpperText(masked);
    std::size_t e = maskedUpper.find("ELSE");
    bool found = false;
    if (e != std::string::npos) {
      const bool before = e == 0 || maskedUpper[e - 1] == ' ';
      const bool after = e + 4 == maskedUpper.size() || maskedUpper[e + 4] == ' ';
      found = before && after;
    }
    IfNodeRec& top = IfStack.back();
    const Integer elseLabel = GeneratedLabelStart + 1 + 2 * top.Number;
    const Integer endLabel = elseLabel + 1;
    if (found) {
      top.HasElse = true;
      const std::string beforeElse = TrimText(std::string_view(remaining).substr(0, e));
      if (!beforeElse.empty()) compile(beforeElse);
      // The jump past the ELSE branch has to come before the ELSE label, or the THEN branch would
      // run on into it.
      if (ErrorNo == 0) compile("GOTO " + std::to_string(endLabel));
      if (ErrorNo == 0) compile(labelLine(elseLabel));
      if (ErrorNo != 0) return;
      const std::string afterElse = TrimText(std::string_view(remaining).substr(std::min(remaining.size(), e + 5)));
      remaining.clear();
      if (!afterElse.empty()) {
        compile(afterElse);
        if (ErrorNo != 0) return;
        // Text behind ELSE is the whole ELSE branch, so an ENDIF is supplied for the block below
        // to place the end label and close the IF.
        remaining = "ENDIF";
      }
    } else if (oneLineCandidate) {
      // One-line IF without ELSE: the branch is compiled, the ELSE label placed right behind it,
      // and the IF closed without waiting for an ENDIF.
      compile(remaining);
      if (ErrorNo == 0) compile(labelLine(elseLabel));
      if (ErrorNo != 0) return;
      IfStack.pop_back();
      handled = true;
      statement.clear();
      return;
    }
  }

  const std::string remainingUpper = AsciiUpperText(remaining);
  if (!IfStack.empty() && remainingUpper.starts_with("ENDIF") &&
      (remainingUpper.size() == 5 || remainingUpper[5] == ' ')) {
    const IfNodeRec top = IfStack.back();
    const Integer elseLabel = GeneratedLabelStart + 1 + 2 * top.Number;
    // With an ELSE, its label has already been placed and the end label is still due; without one,
    // the failed test jumps to the ELSE label, which must then stand here.
    compile(labelLine(top.HasElse ? elseLabel + 1 : elseLabel));
    if (ErrorNo != 0) return;
    IfStack.pop_back();
    handled = true;
    // Text after ENDIF on the same statement would be lost silently.
    if (!TrimText(std::string_view(remaining).substr(5)).empty()) {
      SetError(314);
      return;
    }
    statement.clear();
    return;
  }
  if (remaining.empty()) {
    handled = true;
    statement.clear();
  } else {
    statement = remaining;
  }
}
