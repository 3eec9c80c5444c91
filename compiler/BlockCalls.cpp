// CALL statements of SUBPROGRAM and MODULE blocks. A subprogram call becomes
// one equation per output that evaluates the block (code 253), which solves
// it by itself. A module call copies the module's variables and equations into
// the calling block under names of that call ("@tag\call.") and binds the
// copies of its parameters to the arguments, so its equations join the
// caller's system.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "compiler/EquationRecords.h"
#include "compiler/FunctionStatements.h"
#include "compiler/LineCompiler.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/IntegralRecords.h"
#include "core/LinkedList.h"
#include "core/MessageTable.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/PropertyObject.h"
#include "core/Separators.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "properties/framework/PropertyFactory.h"

namespace {

// Help topic attached to the count, colon and complex-mode errors of a call.
constexpr Integer BlockHelpContext = 361;
// A constant of this value plus n stands for the table whose name is in string variable n, so
// 36004 refers to variable 3. RenumberCopiedCode relies on this to redirect such constants to the
// copies.
constexpr Integer FirstTableNameCode = 36001;

const char* BlockKind(const BlockRec& block) { return block.isSubProgram ? "Subprogram" : "Module"; }

// The comparison is exact against the upper-cased block name, so the caller has to pass the name
// in upper case. Entry 0 of BlockList is skipped, and so is a block that is neither external nor
// in the equations window. Returns null when nothing matches.
BlockRec* FindCalledBlock(const std::string& name) {
  for (std::size_t k = 1; k < BlockList.size(); ++k) {
    BlockRec* b = BlockList[k];
    if (b != nullptr && (b->isExternal || b->inEqnWindow) && b->UCName.view() == name) return b;
  }
  return nullptr;
}

// The counts of a call against the block's header: false with 183 or 184 set.
// Without a header colon the inputs are the block's first NIns values.
Boolean CheckCallCounts(const BlockRec& block, const std::string& text, CallArgumentCounts& counts,
                        Integer& inputs, Integer& outputs) {
  // Start from the split that the call itself shows; a header without a colon replaces both
  // numbers below.
  inputs = counts.InputValues;
  outputs = counts.OutputValues;
  const Boolean callColon = FindTopLevelColon(text) > 0;
  if (!block.HasColon) {
    // All values were counted as inputs here, so the surplus over NIns is taken as outputs: with
    // NIns = 2, a call with five values gives 2 inputs and 3 outputs. Too few values make this
    // negative, which the comparison with NOuts then rejects.
    outputs = counts.InputValues - block.NIns;
    inputs = block.NIns;
  } else if (!callColon) {
    SetError(ColonMissingError, {BlockKind(block)});
    ErrorHelpContext = BlockHelpContext;
    return false;
  }
  // A colon in the call is also a count error when the header has none, even if the totals agree,
  // because the split by NIns would ignore it.
  if (inputs != block.NIns || outputs != block.NOuts || (!block.HasColon && callColon)) {
    SetError(CountError, {BlockKind(block)});
    ErrorHelpContext = BlockHelpContext;
    return false;
  }
  return true;
}

// Splits the call text "name(inputs : outputs)" into the text up to the
// inputs' end ("name(inputs") and the outputs with their ")".
void SplitCall(const BlockRec& block, const std::string& text, const CallArgumentCounts& counts,
               std::string& inputs, std::string& outputs) {
  // The split is a 1-based position of the separator to drop. In "F(a:b)" it is 4, which gives
  // "F(a" and "b)". Without a header colon, the position after the declared inputs, found while
  // counting, takes its place.
  Integer split = FindTopLevelColon(text);
  if (!block.HasColon) split = counts.DeclaredInsPos;
  // With no split point the whole call is inputs. The closing parenthesis moves to the outputs so
  // that both results keep the form the callers expect.
  if (split <= 0) {
    inputs = text.substr(0, text.size() - 1);
    outputs = ")";
    return;
  }
  inputs = text.substr(0, static_cast<std::size_t>(split - 1));
  outputs = text.substr(static_cast<std::size_t>(split));
}

// ---- module copies ---------------------------------------------------------------------

// The copy in the calling block of a module variable linked by number (guess
// or bound variables): found or added, not put in use.
SmallInt LinkedCopy(const BlockRec& module, const std::string& prefix, SmallInt varNo) {
  // Zero means that the guess or bound is not linked to a variable, and it stays zero in the copy.
  // It is also the result when the copy could not be added.
  if (varNo <= 0) return 0;
  VariableHndl linked = BlockVariableAt(module, varNo);
  if (!linked) return 0;
  const std::string name = (prefix + linked->Name.str()).substr(0, 30);
  // The linked variable may come later in the module's list than the one being copied. Adding it
  // early does no harm, as CopyModuleVariables finds it by name when its turn comes, fills it in
  // and puts it in use.
  Integer n = FindVariable(name);
  if (n == 0 && ErrorNo <= 0) {
    AddVariable(name);
    if (ErrorNo <= 0) n = CurrentBlock->NVars;
  }
  return static_cast<SmallInt>(n);
}

// Ties the copy of a common variable to the main block's variable with a hidden equation. The main
// variable's guess, bounds and units go into the module's own record, not into the copy;
// CopyModuleVariables passes them on from there, so this has to run before it fills in the copy.
void BindCommonVariable(const std::string& copyName, VariableRec& main, VariableRec& local) {
  std::string equation = copyName + "=" + main.Name.str();
  CallRangeFlag = true;
  CompileEquation(equation, LineTextPos, LineSpare, false, LineNumber);
  if (ErrorNo > 0 || CurrentEqnHndl == nullptr) return;
  EquationRec& e = *CurrentEqnHndl;
  e.EHide = true;
  e.OneUnknown = false;
  e.EType = realOnly;
  // Variable codes at 0 and 2 put their numbers at 1 and 3, so element 3 is the variable on the
  // right of the equals sign.
  if (e.NPols >= 4 && e.PolArray.size() >= 4 && e.PolArray[0] == CodeVariable && e.PolArray[2] == CodeVariable) {
    if (VariableHndl b = BlockVariableAt(MainBlock, e.PolArray[3])) {
      local.Guess = b->Guess;
      local.Lower = b->Lower;
      local.Upper = b->Upper;
      local.LowerVarNo = b->LowerVarNo;
      local.UpperVarNo = b->UpperVarNo;
      local.Units = b->Units.view();
    }
  }
}

// Gives the calling block a copy of each module variable that is in use or common, and records the
// number pairs that the later steps need. It has to run before the arguments are bound and before
// the equations are copied. False means that the call cannot go on.
Boolean CopyModuleVariables(BlockRec& module, const std::string& statement) {
  // Counting first makes the prefix unique to this call: the second call of the module with tag 3
  // names its copy of X "@3\2.X". InstantiateModuleEquations reads the same CallNo for the
  // equation texts, so it must not change in between.
  module.CallNo += 1;
  module.CallStatementList.push_back("CALL " + statement);
  const std::string prefix =
      ("@" + std::to_string(module.Tag) + "\\" + std::to_string(module.CallNo) + ".").substr(0, 30);
  // Names cut to 30 characters could give two module variables one copy.
  std::set<Integer> copies;
  for (Integer k = 1; k <= module.NVars && ErrorNo <= 0; ++k) {
    VariableHndl v = BlockVariableAt(module, k);
    // An unused variable gets no copy, unless it is common and needs its link to the main block.
    if (!v || (v->InUse == 0 && v->Extras().CommonVarNo <= 0)) continue;
    const std::string name = (prefix + v->Name.str()).substr(0, 30);
    if (v->Extras().CommonVarNo > 0 && MainBlock && v->Extras().CommonVarNo <= MainBlock->NVars)
      if (VariableHndl main = BlockVariableAt(MainBlock, v->Extras().CommonVarNo)) BindCommonVariable(name, *main, *v);
    if (ErrorNo > 0) return false;
    // The copy may exist already, made by the binding of a common variable or as a linked guess or
    // bound, so it is looked up before it is added.
    const Integer c = FindOrAddVariable(name, LineTextPos, LineTextPos);
    if (ErrorNo > 0 || c <= 0) return false;
    // The set holds the copies already claimed by a module variable, so an early copy from
    // LinkedCopy is not taken for a clash. The prefix "@12\3." leaves 24 characters, and two names
    // that agree in their first 24 would end up here.
    if (!copies.insert(c).second) {
      SetError(NameTooLongError, {name});
      return false;
    }
    VariableHndl copy = BlockVariableAt(CurrentBlock, c);
    copy->Value = v->Value;
    copy->Guess = v->Guess;
    copy->Lower = v->Lower;
    copy->Upper = v->Upper;
    copy->Units = v->Units.view();
    copy->SetExtra(&VariableExtrasRec::CommonVarNo, v->Extras().CommonVarNo);
    copy->DisplayF = v->DisplayF;
    copy->isStringVar = v->isStringVar;
    copy->AutoSetUnits = false;
    copy->SetExtra(&VariableExtrasRec::KeyVarNo, 0);
    // These calls may add variables and grow the caller's variable array. The copy's pointer stays
    // valid, since the array holds pointers and the records themselves do not move.
    copy->GuessVarNo = LinkedCopy(module, prefix, v->GuessVarNo);
    copy->LowerVarNo = LinkedCopy(module, prefix, v->LowerVarNo);
    copy->UpperVarNo = LinkedCopy(module, prefix, v->UpperVarNo);
    // The two records point at each other by number: the copy holds its module number, and the
    // module's variable holds the number of its copy. The next call of the same module overwrites
    // the latter, so binding and renumbering must finish within this call.
    copy->Extra = static_cast<SmallInt>(k);
    v->Extra = static_cast<SmallInt>(c);
  }
  return ErrorNo <= 0;
}

// A binding equation copy = argument also carries the argument's guess and
// bounds over to the copy.
void MergeGuessAndBounds(const EquationRec& e) {
  // Elements 0 and 2 must both be variable codes, with the copy's number at 1 and the right side's
  // first variable at 3. An argument that starts with a constant leaves the copy as the module
  // defined it.
  if (e.NPols < 4 || e.PolArray.size() < 4 || e.PolArray[0] != CodeVariable || e.PolArray[2] != CodeVariable) return;
  VariableHndl a = BlockVariableAt(MainBlock, e.PolArray[1]);
  VariableHndl b = BlockVariableAt(MainBlock, e.PolArray[3]);
  // The numbers were looked up in the main block, so they mean something only when that is also
  // the calling block.
  if (!a || !b || CurrentBlock != MainBlock) return;
  a->Guess = b->Guess;
  // The guess is replaced but the bounds can only narrow: a copy limited to 0 and 100, bound to an
  // argument limited to -10 and 50, ends with 0 and 50.
  if (b->Lower > a->Lower) a->Lower = b->Lower;
  if (b->Upper < a->Upper) a->Upper = b->Upper;
}

// Duplicates the list record by record in the same order, so that the copied equation and the
// module's can be freed independently. An empty list gives null.
FunctionRefHndl CopyFunctionRefs(FunctionRefHndl source) {
  FunctionRefHndl head = nullptr;
  FunctionRefHndl* link = &head;
  for (FunctionRefHndl r = source; r != nullptr; r = r->next) {
    FunctionRefHndl copy = new FunctionRefRec(*r);
    // The record was copied with its link into the source list, which must be cut before the next
    // one is attached.
    copy->next = nullptr;
    *link = copy;
    link = &copy->next;
  }
  return head;
}

// Releases the lists that a reused equation record still owns. This has to happen before new
// contents are assigned, since the assignments overwrite the list heads.
void FreeEquationContents(EquationRec& e) {
  if (EquationExtrasRec* x = e.ExtrasIfAny()) FreeLinkedList(x->FirstNArgFuncRefHndl);
  FreeLinkedList(e.FirstFuncRefHndl);
  while (e.FirstPropFunc) {
    // The successor is read first because the object is not to be touched after Done().
    PropertyObject* next = e.FirstPropFunc->NextObject;
    e.FirstPropFunc->Done();
    e.FirstPropFunc = next;
  }
  FreeLinkedList(e.FirstIntegral);
  if (EquationExtrasRec* x = e.ExtrasIfAny()) FreeLinkedList(x->FirstSumProdInfo);
  DisposeLoopEquationInfo(&e);
}

// Gives the target its own code arrays, property objects, function references and integral
// records. The code still carries the module's variable numbers afterwards; RenumberCopiedCode
// converts them.
void CopyEquationArrays(EquationRec& target, const EquationRec& source) {
  CodeChanged(target);
  target.NCons = source.NCons;
  target.ConArray = source.ConArray;
  target.ConUnitsArray = source.ConUnitsArray;
  target.NStrs = source.NStrs;
  target.StrArray = source.StrArray;
  target.NPols = source.NPols;
  target.PolArray = source.PolArray;
  // The list heads for property objects and integrals are written only when the source has
  // entries, so a reused target must have been emptied beforehand.
  PropertyObject** objectLink = &target.FirstPropFunc;
  for (PropertyObject* p = source.FirstPropFunc; p != nullptr && ErrorNo <= 0; p = p->NextObject) {
    PropertyObject* made = nullptr;
    // Property objects are created anew from their substance number and then given the source's
    // settings, instead of being shared with the module's equation.
    CreatePropertyObject(p->SubstanceNo, made);
    if (!made) break;
    made->CodeCharNo = p->CodeCharNo;
    made->ExternalStrNo = p->ExternalStrNo;
    made->HelpContext = p->HelpContext;
    made->NIndVar = p->NIndVar;
    made->VarType = p->VarType;
    *objectLink = made;
    objectLink = &made->NextObject;
  }
  target.SetExtra(&EquationExtrasRec::FirstNArgFuncRefHndl, CopyFunctionRefs(source.Extras().FirstNArgFuncRefHndl));
  target.FirstFuncRefHndl = CopyFunctionRefs(source.FirstFuncRefHndl);
  IntegralRecPtr* integralLink = &target.FirstIntegral;
  for (IntegralRecPtr r = source.FirstIntegral; r != nullptr; r = r->next) {
    IntegralRecPtr made = CreateIntegralRecord();
    made->Number = r->Number;
    made->VarNo = r->VarNo;
    made->TableColumn = r->TableColumn;
    made->TableLink = r->TableLink;
    *integralLink = made;
    integralLink = &made->next;
  }
}

// Operands of -2 become the copies of the module's variables; a constant that
// names a string variable holding a table name follows its copy too.
void RenumberCopiedCode(EquationRec& e, const BlockRec& module) {
  CodeChanged(e);
  const Integer n = std::min<Integer>(e.NPols, static_cast<Integer>(e.PolArray.size()));
  for (Integer i = 0; i < n; ++i) {
    const Integer code = e.PolArray[static_cast<std::size_t>(i)];
    // What follows this code is the binding section of a call, not part of the equation to be
    // solved, and it keeps its numbers.
    if (code == CodeBindingStart) break;
    if (code == CodeVariable || code == CodeImagVariable) {
      if (i + 1 < n) {
        Integer& operand = e.PolArray[static_cast<std::size_t>(i + 1)];
        // If module variable 3 was copied to variable 12, the pair (variable code, 3) becomes
        // (variable code, 12).
        if (VariableHndl v = BlockVariableAt(module, operand)) operand = v->Extra;
      }
      ++i;
    } else if (code == CodeLocal || code == CodeGoto || code == CodeNamedConstant) {
      // The operand is stepped over so that its value cannot be mistaken for a code.
      ++i;
    }
  }
  // The copy may share its constants with the module's: only a change makes them its own.
  for (std::size_t i = 0; i < e.ConArray.size(); ++i) {
    // Any other constant, however large, is no table name: only these are converted.
    const Extended shifted = e.ConArray[i] + 0.001L;
    // The added 0.001 keeps a value stored slightly below a whole number from being cut to the one
    // before. For 36004 this gives 3, and with a copy numbered 12 the constant becomes 36013.
    // Written as a negation, the test rejects NaN as well.
    if (!(shifted >= FirstTableNameCode + 1 && shifted < FirstTableNameCode + 20)) continue;
    const Integer k = static_cast<Integer>(shifted) - FirstTableNameCode;
    if (k > module.NVars) continue;
    VariableHndl v = BlockVariableAt(module, k);
    if (v && v->isStringVar) e.ConArray.Edit()[i] = FirstTableNameCode + v->Extra;
  }
}

// Adds a hidden copy of each module equation to the calling block. It depends on the copy numbers
// that CopyModuleVariables left in the module's variables, and it stops at the first error.
void InstantiateModuleEquations(BlockRec& module) {
  const std::string prefix = "@" + std::to_string(module.Tag) + "\\" + std::to_string(module.CallNo) + ": ";
  for (EquationRecHndl source = module.FirstEqnHndl; source != nullptr && ErrorNo <= 0; source = source->NextEqn) {
    const std::string text = prefix + source->PEqn;
    const Boolean reused = NewEquationRecord(text, source->LineNo);
    if (ErrorNo > 0 || CurrentEqnHndl == nullptr) return;
    ++ModuleEquationsCopied;
    EquationRec& e = *CurrentEqnHndl;
    // A reused record still owns its old lists. They go before the fields are set, in particular
    // before LoopEqnInfo is cleared below, which would lose the pointer that has to be disposed
    // of.
    if (reused) FreeEquationContents(e);
    e.PEqn = text;
    e.Skip = false;
    e.Block = 0;
    e.EHide = true;
    e.SetExtra(&EquationExtrasRec::LoopEqnInfo, nullptr);
    e.SelBeg = source->SelBeg;
    e.SelEnd = source->SelEnd;
    e.LineNo = source->LineNo;
    e.DoCheckUnits = source->DoCheckUnits;
    e.UnitsOK = source->UnitsOK;
    e.SetExtra(&EquationExtrasRec::EqnLabel, source->Extras().EqnLabel);
    e.IsLoopEqn = source->IsLoopEqn;
    e.DuplicateInd = source->DuplicateInd;
    e.OneUnknown = source->OneUnknown;
    e.CallBlockNo = source->CallBlockNo;
    e.EType = source->EType;
    e.RealonLeft = source->RealonLeft;
    e.ImagonLeft = source->ImagonLeft;
    e.CallsFunction = source->CallsFunction;
    e.DoWarning = source->DoWarning;
    e.isDiagramEqn = source->isDiagramEqn;
    e.isVarInfoEqn = source->isVarInfoEqn;
    CopyEquationArrays(e, *source);
    // The order matters: the arrays must be in place to be renumbered, and the variables may be
    // registered only once the code holds the caller's numbers.
    RenumberCopiedCode(e, module);
    RegisterCodeVariables(e);
    if (!DetachedExpression) CurrentBlock->NEqns += 1;
  }
  for (Integer g = 1; g <= module.NEqnIntegralVars && CurrentBlock->NEqnIntegralVars < MaxIntegralGroups; ++g)
    CurrentBlock->IntegralInfo[++CurrentBlock->NEqnIntegralVars] = module.IntegralInfo[g];
}

}  // namespace

// With a comma as separator, S(a,b:x,y) becomes "x=S(a,b,1)" and "y=S(a,b,2)". False means only
// that no block has this name; true means that the statement was handled, possibly with an error
// set, so the caller has to look at ErrorNo.
Boolean CompileSubprogramCall(std::string& text, const std::string& name) {
  BlockRec* block = FindCalledBlock(name);
  if (block == nullptr) return false;
  if (CurrentBlock != nullptr && block->Tag == CurrentBlock->Tag) {
    SetError(RecursionError);
    return true;
  }
  // An empty RowHead shows that the block has no solver arrays yet; later calls reuse them.
  if (block->RowHead.empty()) AllocateSolverArrays(*block);
  block->inUse = true;
  block->AppendtoMain = false;
  block->CalledBy = CurrentBlock ? CurrentBlock->Tag : 0;

  // 1-based position of the parenthesis.
  const Integer open = static_cast<Integer>(text.find('(')) + 1;
  CallArgumentCounts counts = CountCallArguments(text, open, block->NIns, nullptr);
  if (ErrorNo != 0) return true;
  Integer inputs = 0, outputs = 0;
  if (!CheckCallCounts(*block, text, counts, inputs, outputs)) return true;

  std::string inputText, outputText;
  SplitCall(*block, text, counts, inputText, outputText);
  MarkRanges(outputText);
  // Inside a function or procedure the generated statement has to be an assignment.
  const std::string assign = CurrentFunctionNo > 0 ? ":=" : "=";
  // Lives outside the loop because NextArgument carries its state from one output to the next.
  PendingNames pendingNames;
  EquationRecHndl first = nullptr;
  for (Integer k = 1; k <= outputs; ++k) {
    std::string output;
    Integer key = 0;
    NextArgument(pendingNames, output, 30, key, outputText);
    if (ErrorNo != 0) return true;
    std::string equation = output + assign + inputText + ListSeparator + std::to_string(k) + ")";
    UnmarkRanges(equation);
    CallRangeFlag = true;
    EquationRecHndl before = CurrentEqnHndl;
    CompileEquation(equation, LineTextPos, LineSpare, false, LineNumber);
    if (ErrorNo != 0) return true;
    // Without a new record the settings below would land on the equation of an earlier statement.
    if (CurrentEqnHndl == nullptr || CurrentEqnHndl == before) {
      SetError(3);
      return true;
    }
    EquationRec& e = *CurrentEqnHndl;
    e.OneUnknown = false;
    e.CallsFunction = true;
    e.EType = realOnly;
    // The pending test is linked once, as soon as the call's first equation exists, and not again
    // for further outputs.
    if (first == nullptr) {
      first = CurrentEqnHndl;
      LinkPendingTest(PendingTest);
    }
  }
  // The call as written, for the windows that show it.
  FunctionRefHndl ref = new FunctionRefRec;
  ref->FuncName = block->Name.view();
  ref->theFuncNo = -20;
  ref->NIns = inputs;
  ref->NOuts = outputs;
  ref->NArgs = 0;
  ref->NActualArgs = inputs + outputs;
  // The equation's list takes ownership of the record; without an equation it is deleted here.
  if (CurrentEqnHndl != nullptr) {
    FunctionRefHndl* link = &CurrentEqnHndl->FirstFuncRefHndl;
    while (*link) link = &(*link)->next;
    *link = ref;
  } else {
    delete ref;
  }
  return true;
}

// Copies the variables, binds each parameter's copy to its argument, then copies the equations.
// The result has the same meaning as that of CompileSubprogramCall, which also takes over for
// subprograms and for modules with integrals of their own.
Boolean CompileModuleCall(std::string& text, const std::string& name) {
  BlockRec* block = FindCalledBlock(name);
  if (block == nullptr) return false;
  if (block->isSubProgram) return CompileSubprogramCall(text, name);
  // The line compiler turns complex mode off around a CALL and keeps it in
  // holdDoComplex.
  if (CurrentBlock != nullptr && (CurrentBlock->doComplex || CurrentBlock->holdDoComplex)) {
    SetError(ComplexModuleError);
    ErrorHelpContext = BlockHelpContext;
    return true;
  }
  // A module with its own integrals is evaluated as a separate block instead of being merged into
  // the caller.
  if (block->NEqnIntegralVars >= 1) return CompileSubprogramCall(text, name);
  block->inUse = true;
  block->AppendtoMain = true;
  // Only a call from a block with a tag below 1 is recorded; a call from another block leaves
  // CalledBy as it was.
  if (CurrentBlock != nullptr && CurrentBlock->Tag < 1) block->CalledBy = CurrentBlock->Tag;

  const Integer open = static_cast<Integer>(text.find('(')) + 1;
  CallArgumentCounts counts = CountCallArguments(text, open, block->NIns, nullptr);
  if (ErrorNo != 0) return true;
  Integer inputs = 0, outputs = 0;
  if (!CheckCallCounts(*block, text, counts, inputs, outputs)) return true;
  if (!CopyModuleVariables(*block, text)) return true;

  // Owned here until the call's last equation takes it.
  std::unique_ptr<FunctionRefRec> ref = std::make_unique<FunctionRefRec>();
  ref->FuncName = block->Name.view();
  ref->theFuncNo = -20;
  ref->NIns = inputs;
  ref->NOuts = outputs;

  std::string inputText, outputText;
  SplitCall(*block, text, counts, inputText, outputText);
  // The input text must at least reach the opening parenthesis, or the substr below would start
  // past its end and throw.
  if (inputText.size() < static_cast<std::size_t>(open)) {
    SetError(UnmatchedParenthesesError);
    return true;
  }
  // Every argument after the "(", inputs then outputs.
  std::string arguments = inputText.substr(static_cast<std::size_t>(open)) + ListSeparator + outputText;
  MarkRanges(arguments);
  PendingNames pendingNames;
  // The right sides of the binding equations, kept for the call's binding
  // section: code elements, constants and string indexes in full width.
  std::vector<Integer> keptCode;
  std::vector<Extended> keptConstants;
  std::vector<Integer> keptStrings;
  EquationRecHndl last = nullptr;
  for (Integer p = 1; p <= inputs + outputs; ++p) {
    std::string argument;
    Integer key = 0;
    NextArgument(pendingNames, argument, 255, key, arguments);
    if (ErrorNo != 0) break;
    AddFunctionRefArg(ref.get(), key);
    // VarNoIns is 1-based and lists inputs and then outputs, the same order as the joined
    // arguments. Extra leads from the parameter to its copy.
    VariableHndl parameter = BlockVariableAt(*block, block->VarNoIns[p]);
    VariableHndl copy = parameter ? BlockVariableAt(CurrentBlock, parameter->Extra) : nullptr;
    if (!copy) {
      SetError(3);
      break;
    }
    UnmarkRanges(argument);
    std::string equation = copy->Name.str() + "=" + argument;
    CallRangeFlag = true;
    StringArgumentFlag = true;
    EquationRecHndl before = CurrentEqnHndl;
    CompileEquation(equation, LineTextPos, LineSpare, false, LineNumber);
    // Switched off before the error test, so that a failed argument does not leave it on for the
    // next statement.
    StringArgumentFlag = false;
    if (ErrorNo != 0) break;
    // An argument may compile without leaving an equation; there is then nothing to adjust or keep
    // for it.
    if (CurrentEqnHndl == nullptr || CurrentEqnHndl == before) continue;
    EquationRec& e = *CurrentEqnHndl;
    MergeGuessAndBounds(e);
    e.EHide = true;
    e.EType = realOnly;
    last = CurrentEqnHndl;
    Integer end = std::min<Integer>(e.NPols, static_cast<Integer>(e.PolArray.size()));
    for (Integer i = 0; i < end; ++i)
      if (e.PolArray[static_cast<std::size_t>(i)] == CodeBindingStart) end = i;
    // Leaves out the first two elements, which are the copy on the left, and the closing element.
    // Of five elements, those at 2 and 3 are kept.
    for (Integer i = 2; i < end - 1; ++i) keptCode.push_back(e.PolArray[static_cast<std::size_t>(i)]);
    keptConstants.insert(keptConstants.end(), e.ConArray.begin(), e.ConArray.end());
    keptStrings.insert(keptStrings.end(), e.StrArray.begin(), e.StrArray.end());
  }
  // Without a binding equation there is nothing to carry the call's record, which is freed on
  // return, but the module's equations are still needed.
  if (ErrorNo != 0 || last == nullptr) {
    if (ErrorNo == 0) InstantiateModuleEquations(*block);
    return true;
  }
  // The other binding equations stay hidden; the last one stands for the whole call.
  last->EHide = false;
  FunctionRefHndl* link = &last->FirstFuncRefHndl;
  while (*link) link = &(*link)->next;
  *link = ref.release();
  // A negative CallBlockNo marks an equation that already stands for a call, which must not get a
  // second binding section.
  if (last->CallBlockNo >= 0) {
    last->CallBlockNo = -block->Tag;
    // The two Add functions take no equation argument and work on the current one, so the last
    // binding equation is made current for a moment and the former one is put back.
    EquationRecHndl held = CurrentEqnHndl;
    CurrentEqnHndl = last;
    CodeChanged(*last);
    // Trimmed to the used length first, so that the binding section begins exactly at the old
    // NPols.
    last->PolArray.resize(static_cast<std::size_t>(last->NPols));
    last->PolArray.push_back(CodeBindingStart);
    last->PolArray.insert(last->PolArray.end(), keptCode.begin(), keptCode.end());
    last->PolArray.push_back(CodeBindingEnd);
    last->NPols = static_cast<Integer>(last->PolArray.size());
    for (Extended c : keptConstants) AddConstantOnly("", c);
    for (Integer s : keptStrings) AddStringOnly(s);
    CurrentEqnHndl = held;
  }
  InstantiateModuleEquations(*block);
  return true;
}
