// MODULE and SUBPROGRAM definitions: the header makes the block current and
// lists its inputs and outputs, the body compiles into the block like a main
// program, END checks that the block can be solved for its outputs.
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "compiler/EquationRecords.h"
#include "compiler/Names.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/IntegralRecords.h"
#include "core/MessageTable.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/Definitions.h"
#include "frontend/TextPass.h"

namespace {

// Stands in for ".." while a range argument is taken apart, so that the two dots become a single
// character.
constexpr char RangeMark = '\xFF';
// Variables with this InUse code are counted at END as needing no equation of the block.
constexpr SmallInt InUseImported = -5;

// The header's argument codes; the stack keeps one entry less than a block
// has arguments, so the last ones of a full header are not described.
void RecordHeaderArgument(BlockRec& block, Integer key) {
  FunctionRefHndl stack = block.ModuleFuncStack;
  if (stack && (key < 0 || stack->NActualArgs < MaxFunctionRefArgs - 1)) AddFunctionRefArg(stack, key);
}

// The main program's records are offered again and no block is open.
void RestoreMainRecords() {
  // What is left in ReuseList are the block's old records that its new equations did not take.
  // They must be disposed of before the main program's list is put back over them, or they would
  // be lost.
  CurrentModuleNo = 0;
  DisposeEquationChain(ReuseList);
  ReuseList = SavedReuseList;
  SavedReuseList = nullptr;
}

// No record of the block may stay current: the next equation of the main
// program would be linked behind it, into the block's own chain.
void ReturnToMain() {
  CurrentBlock = MainBlock;
  CurrentEqnHndl = nullptr;
}

// Leaves the definition after an error (a failing argument, a definition
// inside it): a first pass goes on with the main program.
void LeaveDefinition() {
  RestoreMainRecords();
  ReturnToMain();
}

Boolean AddModuleInput(BlockRec& block, const std::string& name) {
  CheckVariableName(name);
  if (ErrorNo != 0) return false;
  const Integer v = FindOrAddVariable(name, StatementStart, StatementStop);
  if (ErrorNo != 0 || v <= 0) return false;
  // The lists count from 1, so the limit is tested before NIns grows. The caller records the
  // header argument, because only it knows the key of a range element.
  if (block.NIns >= MaxBlockInsOuts) {
    SetError(TooManyArgumentsError, {std::to_string(MaxBlockInsOuts)});
    return false;
  }
  block.NIns += 1;
  block.VarNoIns[block.NIns] = static_cast<SmallInt>(v);
  block.CopyBInsOuts[block.NIns] = NotSetValue;
  return true;
}

Boolean AddModuleOutput(BlockRec& block, const std::string& name) {
  CheckVariableName(name);
  if (ErrorNo != 0) return false;
  const Integer v = FindOrAddVariable(name, StatementStart, StatementStop);
  if (ErrorNo != 0 || v <= 0) return false;
  RecordHeaderArgument(block, 0);
  if (block.NIns + block.NOuts >= MaxBlockInsOuts) {
    SetError(TooManyArgumentsError, {std::to_string(MaxBlockInsOuts)});
    return false;
  }
  block.NOuts += 1;
  block.VarNoOuts[block.NOuts] = static_cast<SmallInt>(v);
  // An output is stored twice: in VarNoOuts and behind the inputs in VarNoIns. With two inputs,
  // the first output goes to VarNoOuts[1] and VarNoIns[3]. This holds only if NIns no longer
  // changes, so all inputs must be added before the first output.
  block.VarNoIns[block.NIns + block.NOuts] = static_cast<SmallInt>(v);
  block.CopyBInsOuts[block.NIns + block.NOuts] = NotSetValue;
  return true;
}

// One argument of the header: a plain name, or a range X[1..3] added element
// by element.
Boolean AddArgument(BlockRec& block, const std::string& item, Boolean input) {
  // Both marks are needed: X[2] has no ".." and is added as one plain name.
  if (item.find('[') != std::string::npos && item.find("..") != std::string::npos) {
    std::string range = item;
    for (std::size_t at = range.find(".."); at != std::string::npos; at = range.find("..", at))
      range.replace(at, 2, 1, RangeMark);
    // The item was cut out of the header without its separator, so the range gets a closing one
    // back.
    range += ListSeparator;
    PendingNames pending;
    // NextArgument works on range and pending in place; the loop ends when both are used up or an
    // error is set. Empty names are passed over.
    while (ErrorNo == 0 && (!range.empty() || !pending.empty())) {
      std::string name;
      Integer key = 0;
      NextArgument(pending, name, 30, key, range);
      if (ErrorNo != 0) return false;
      if (name.empty()) continue;
      if (input) {
        if (!AddModuleInput(block, name)) return false;
        RecordHeaderArgument(block, key);
      } else if (!AddModuleOutput(block, name)) {
        return false;
      }
    }
    return ErrorNo == 0;
  }
  if (input) {
    if (!AddModuleInput(block, item)) return false;
    RecordHeaderArgument(block, 0);
    return true;
  }
  return AddModuleOutput(block, item);
}

// The argument lists after "(" (blanks removed). False with the error set.
Boolean ParseModuleArguments(BlockRec& block, const std::string& text) {
  // Separators inside brackets do not split, so X[1,2] stays one item. With a comma as list
  // separator, "A,B:C)" gives the inputs A and B, then the colon switches to outputs and C is
  // added at the ")". Empty items are skipped, and text after the closing parenthesis is ignored.
  Integer depth = 0;
  std::size_t start = 0;
  Boolean inputs = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if (depth != 0) continue;
    const Boolean ends = c == ListSeparator || c == ')' || (inputs && c == ':');
    if (!ends) continue;
    const std::string item = text.substr(start, i - start);
    if (!item.empty() && !AddArgument(block, item, inputs)) return false;
    start = i + 1;
    if (c == ':') {
      block.HasColon = true;
      inputs = false;
    } else if (c == ')') {
      // Without a colon every argument has been stored as an input; CloseDefinition divides them
      // once the equations are counted.
      if (inputs) block.HasColon = false;
      return true;
    }
  }
  SetError(inputs ? MissingColonError : HeaderSyntaxError);
  return false;
}

void OpenDefinition(const std::string& header, std::string rest, Boolean subprogram,
                    Integer statementStart) {
  // Blanks go first, so "F ( A , B )" and "F(A,B)" are read alike.
  std::string compact;
  for (char c : rest)
    if (c != ' ') compact += c;
  const std::size_t open = compact.find('(');
  if (open == std::string::npos || open == 0) {
    SetError(HeaderSyntaxError);
    return;
  }
  const std::string name = compact.substr(0, open);
  if (!LibraryLoading) {
    CheckDefinitionName(name, true);
    if (ErrorNo != 0) return;
  }
  BlockRec* block = FindOrAddBlock(name);
  if (ErrorNo != 0) {
    // An error from the name lookup stands only if the block was defined in the Equations window
    // on another line. Otherwise, as when the same header is compiled again, it is cleared and the
    // block is filled anew.
    const Boolean stands = block && block->inEqnWindow && block->theLineNo >= 0 &&
                           block->theLineNo != CurrentLineNo;
    if (stands) return;
    ClearErrorState();
  }
  if (!block) return;
  // The first definition of a new block counts, so that a second one is 755.
  if (block->Occurence < 1) block->Occurence = 1;

  block->StartPos = statementStart;
  if (LibraryLoading) block->inFileName = "";
  block->NAlphaVar = 0;
  block->NVarRefNo = 0;
  block->inEqnWindow = !LibraryLoading;
  block->HeaderLine = header;
  block->theLineNo = CurrentLineNo;
  block->isSubProgram = subprogram;
  block->ProcessedFirstEqn = false;
  // The main program's list waits while the block's own records are offered.
  SavedReuseList = ReuseList;
  // The block's former equations become the records on offer. FirstEqnHndl is emptied because the
  // chain now belongs to ReuseList, and two owners would dispose of it twice.
  ReuseList = block->FirstEqnHndl;
  block->FirstEqnHndl = nullptr;
  block->Name = name;
  block->UCName = UpperCaseName(name);
  block->NIns = 0;
  block->NOuts = 0;
  block->LastEqnHndl = nullptr;
  CurrentEqnHndl = nullptr;
  block->FirstBlock = 0;
  block->CanShowResiduals = false;
  block->HasError = false;
  block->doComplex = false;
  block->isExternal = LibraryLoading;
  block->HasColon = true;
  block->NEqnIntegralVars = 0;
  for (Integer k = 1; k <= block->NVars; ++k)
    if (VariableHndl v = BlockVariableAt(*block, k)) v->SetExtra(&VariableExtrasRec::CommonVarNo, 0);

  // The block has to be current before the arguments are read, since their variables are entered
  // under the numbers of this block.
  CurrentBlock = block;
  CurrentModuleNo = block->Tag;
  DefinitionOrder.push_back("MODSUB " + std::to_string(block->Tag));
  if (!ParseModuleArguments(*block, compact.substr(open + 1))) LeaveDefinition();
}

void CloseDefinition(Integer statementStart, Integer statementEnd) {
  // The reference keeps the block at hand after ReturnToMain has changed CurrentBlock.
  BlockRec& block = *CurrentBlock;
  // Done before anything can fail, so that the early exit below also leaves the main program with
  // its own records.
  RestoreMainRecords();

  GroupIntegrals(block.NEqnIntegralVars);
  for (Integer g = 1; g <= block.NEqnIntegralVars && g <= MaxIntegralGroups; ++g)
    RemoveVarRef(block.IntegralInfo[g].VarNo);
  if (ErrorNo > 0) {
    ReturnToMain();
    return;
  }

  block.EndPos = statementStart;
  block.NEqns = static_cast<SmallInt>(CountModelEquations(block));
  if (!block.HasColon) {
    const Integer arguments = block.NIns;
    // Each equation or integral accounts for one variable, and the rest must be inputs. With 5
    // variables, 3 equations, no integrals and 3 arguments, 2 are inputs and the third becomes
    // VarNoOuts[1]. A result outside 0 to the argument count leaves the header undivided, with no
    // outputs.
    const Integer inputs = block.NAlphaVar - block.NEqns - block.NEqnIntegralVars;
    if (inputs >= 0 && inputs <= arguments) {
      block.NIns = static_cast<SmallInt>(inputs);
      block.NOuts = static_cast<SmallInt>(arguments - inputs);
      for (Integer k = 1; k <= block.NOuts; ++k) block.VarNoOuts[k] = block.VarNoIns[inputs + k];
    }
  }
  Integer imported = 0;
  for (Integer k = 1; k <= block.NVars; ++k)
    if (VariableHndl v = BlockVariableAt(block, k); v && v->InUse == InUseImported) ++imported;
  // The block is solvable when equations, inputs, imported variables and integrals together equal
  // its variables, and it has at least one input and one output. The inputs then count as known
  // and the variables are sorted again.
  if (block.NIns > 0 && block.NOuts > 0 &&
      block.NEqns + block.NIns + imported + block.NEqnIntegralVars == block.NAlphaVar) {
    for (Integer k = 1; k <= block.NIns; ++k) {
      RemoveVarRef(block.VarNoIns[k]);
      if (VariableHndl v = BlockVariableAt(block, block.VarNoIns[k])) v->InUse = InUseKnown;
    }
    SortBlockVariables(1, block.NAlphaVar);
  } else if (CalculationInProgress) {
    SetError(CountMismatchError);
    CountMismatchBlock = &block;
    block.HasError = true;
  }
  block.CanShowResiduals = true;
  ReturnToMain();
  // The main program begins behind the latest END, so each further definition moves its start on.
  if (MainBlock) {
    MainBlock->StartPos = statementEnd + 1;
    MainBlock->EndPos = 32766;
  }
}

}  // namespace

void HandleModuleStatement(std::string& statement, Boolean& handled, Integer statementStart,
                           Integer statementEnd) {
  handled = false;
  // Neither a header nor an END: nothing to do.
  if (!StatementStartsWith(statement, "SUBPROGRAM") && !StatementStartsWith(statement, "MODULE ") &&
      !StatementStartsWith(statement, "END"))
    return;
  std::string s = TrimLeftText(statement);
  std::string upper = AsciiUpperText(s);
  const Boolean subprogram = upper.starts_with("SUBPROGRAM");
  // Taken before SUBPROGRAM is replaced, because NormalizeNameCase needs the word as the user
  // wrote it.
  const std::string keyword = s.substr(0, subprogram ? 10 : 6);
  if (subprogram) {
    // Both kinds share one path from here: "SUBPROGRAM F(A:B)" becomes "MODULE F(A:B)". A longer
    // word such as SUBPROGRAMX has no blank after MODULE and falls through unhandled.
    s = "MODULE" + s.substr(10);
    upper = AsciiUpperText(s);
  }
  if (upper.starts_with("MODULE ")) {
    if (CurrentFunctionNo > 0 || CurrentModuleNo > 0) {
      SetError(NestedDefinitionError);
      LeaveDefinition();
      return;
    }
    // Definitions have to come before the first equation of the main program. No block is open
    // here, so there is nothing to leave.
    if (MainHasEquations) {
      SetError(AfterMainEquationsError);
      return;
    }
    handled = true;
    RepeatCount = 0;
    NormalizeNameCase(keyword, subprogram ? "SUBPROGRAM" : "MODULE", statementStart, NameKindKeyword);
    OpenDefinition(TrimText(statement), s.substr(6), subprogram, statementStart);
    return;
  }
  // Only END alone or followed by a blank or a comment counts, so a variable named ENDX is left to
  // the equations. While OpenDuplicate is set, the END is not taken here either.
  const bool isEnd = upper == "END" || (upper.starts_with("END") && (upper[3] == ' ' || upper[3] == '{'));
  if (!isEnd || OpenDuplicate != nullptr) return;
  if (CurrentModuleNo <= 0 || CurrentBlock == nullptr || CurrentBlock == MainBlock) {
    SetError(MisplacedEndError);
    return;
  }
  handled = true;
  NormalizeNameCase(s.substr(0, 3), "END", statementStart, NameKindKeyword);
  CloseDefinition(statementStart, statementEnd);
}
