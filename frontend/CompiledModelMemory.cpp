#include "frontend/CompiledModelMemory.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/CompilerState.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "diagram/records/DiagramItems.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "solver/Blocking.h"
#include "solver/SolverState.h"

Integer CompilesSpared = 0;

namespace {

// What the compile reads of a variable besides the text.
struct TVariableInfo {
  VariableString Name;
  Extended Guess, Lower, Upper;
  UnitString Units;
  DecForm DisplayF;
  SmallInt GuessVarNo, LowerVarNo, UpperVarNo;
  RealImagType EType;
  Boolean isStringVar, AutoSetUnits;

  explicit TVariableInfo(const VariableRec& v)
      : Name(v.Name), Guess(v.Guess), Lower(v.Lower), Upper(v.Upper), Units(v.Units), DisplayF(v.DisplayF),
        GuessVarNo(v.GuessVarNo), LowerVarNo(v.LowerVarNo), UpperVarNo(v.UpperVarNo), EType(v.EType),
        isStringVar(v.isStringVar), AutoSetUnits(v.AutoSetUnits) {}
  // Bit for bit: a guess of -0 is not one of 0.
  bool Same(const VariableRec& v) const {
    return SameBits(Guess, v.Guess) && SameBits(Lower, v.Lower) && SameBits(Upper, v.Upper) &&
           GuessVarNo == v.GuessVarNo && LowerVarNo == v.LowerVarNo && UpperVarNo == v.UpperVarNo &&
           EType == v.EType && isStringVar == v.isStringVar && AutoSetUnits == v.AutoSetUnits &&
           DisplayF == v.DisplayF && Name == v.Name && Units == v.Units;
  }
  static bool SameBits(const Extended& a, const Extended& b) {
    return std::memcmp(&a, &b, 10) == 0;
  }
};

// What the solve changes of a variable, as the compile left it.
struct TVariableState {
  Extended Value;
  SmallInt InUse, DebugUse, DebugBlock, Extra;
  Boolean DidJCCalc;
};

// What the solve changes of an equation, as the compile left it.
struct TEquationState {
  EquationRecHndl Eqn;
  Extended Res, LHS, RelRes;
  Integer CountUse, IterationNo, Block;
  Boolean Skip;
};

struct TKeptModel {
  Boolean Valid = false;
  Boolean SummaryRequested = false, PrepareIntegralTable = false;
  // What the compile read.
  std::string Text;
  std::string EquationsText;  // the text as the pass read it, which errors point into
  FormatInfoRec Format;
  UnitInfoRec Units;
  StopCriteriaRec Stop;
  DefaultVarArray DefaultVarInfo;
  IntegralStepInfoRec IntegralStep;
  char Decimal = '.', List = ',', Statement = ';';
  BlockRec* Main = nullptr;
  std::vector<VariableHndl> Variables;  // 1..NVars, as the block lists them
  std::vector<TVariableInfo> Info;
  // What the solve changes.
  std::vector<TVariableState> VariableStates;
  std::vector<TEquationState> Equations;  // in chain order
  SmallInt NEqns = 0, NVarRefNo = 0, NAlphaVar = 0, Blocks = 0, FirstBlock = 0, RowStart = 0, RowStop = 0;
  Integer N = 0;
  VarRefNoArray VarRefNo, AlphaVar;
  IntArray StartElem;
  EquationRecHndl LastEqnHndl = nullptr;
};

// Never destroyed: records freed as the program ends still tell it.
TKeptModel& Kept = *new TKeptModel();

void DropKept() {
  Kept = TKeptModel();
  ForgetMainPartition();
}

// An equation of the kept records freed: they are no longer the model's.
void ForgetOnFreedEquation(const EquationRec*) {
  if (Kept.Valid) DropKept();
}
[[maybe_unused]] const bool HookRegistered = (RegisterFreedEquationHook(ForgetOnFreedEquation), true);

std::string EditorTextNow() {
  TEquationEditorText* editor = EquationEditor();
  return editor ? editor->Text() : std::string();
}

Boolean EditorTextIs(const std::string& text) {
  const TEquationEditorText* editor = EquationEditor();
  return editor ? editor->TextIs(text) : text.empty();
}

}  // namespace

// A refused character anywhere, or a "(" after a name, refuses the text:
// a search for each character looked for, rather than a look at every one.
Boolean PlainModelText(std::string_view text) {
  static const auto isName = [] {
    std::array<bool, 256> k{};
    for (int c = 0; c < 256; ++c) k[static_cast<std::size_t>(c)] = std::isalnum(c) || c == '_' || c == ']';
    return k;
  }();
  for (const char c : {'$', '\'', '"', '{', '}', '\\'})
    if (text.find(c) != std::string_view::npos) return false;
  for (std::size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', open + 1)) {
    std::size_t before = open;
    while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
    if (before > 0 && isName[static_cast<unsigned char>(text[before - 1])]) return false;
  }
  return true;
}

namespace {

// Whatever the Diagram holds may give the compile an input.
Boolean DiagramHoldsItems() {
  const TDiagramLists& d = DiagramLists;
  return !d.ObjectList.empty() || !d.TextList.empty() || !d.ButtonList.empty() || !d.CheckButtonList.empty() ||
         !d.RadioGroupList.empty() || !d.HotAreaList.empty();
}

// Nothing else takes part in the compile or the solve: the main program
// alone, no routine, no integral, no value given from outside the text.
Boolean PlainRun(Boolean summaryRequested) {
  if (summaryRequested || CompileOnly || LibraryLoading || RecompilingDoLast || DoLastPresent) return false;
  if (TableRunNo != 0 || MinMaxMode || MinMaxRunning || UncertaintyRunning || UncertaintyTableActive ||
      DiagramCalcButtonRun || DiagramAnimation || DiagramUpdateRunning || DiagramHoldsItems())
    return false;
  if (KeepValuesOnCompile || !MacroSetVariables.empty() || TracedCount > 0 || ConstantsChanged) return false;
  if (!MainBlock || BlockList.size() != 1 || BlockList.front() != MainBlock) return false;
  for (Integer slot = 1; slot <= MaxFunctions; ++slot)
    if (FunctionTable[slot]) return false;
  return true;
}

Boolean PlainEquations(const BlockRec& main) {
  if (main.NEqnIntegralVars != 0 || !main.VarInfoEqnList.empty()) return false;
  for (EquationRecHndl e = main.FirstEqnHndl; e; e = e->NextEqn)
    if (e->FirstPropFunc || e->FirstIntegral || e->FirstFuncRefHndl || e->CallBlockNo != 0 || e->CallsFunction ||
        e->EType != realPart)
      return false;
  return true;
}

Boolean SameSettings() {
  return Kept.Format == ActiveFormatInfo && Kept.Units == ActiveUnitInfo && Kept.Stop == ActiveStopCriteria &&
         Kept.DefaultVarInfo == ActiveDefaultVarInfo && Kept.IntegralStep == IntegralStepInfo &&
         Kept.Decimal == DecimalSeparator && Kept.List == ListSeparator && Kept.Statement == StatementSeparator;
}

Boolean SameVariables(const BlockRec& main) {
  if (main.NVars + 1 != static_cast<Integer>(Kept.Variables.size()) ||
      static_cast<std::size_t>(main.NVars) >= main.Variable.size())
    return false;
  for (Integer k = 1; k <= main.NVars; ++k) {
    const VariableHndl v = main.Variable[static_cast<std::size_t>(k)];
    if (v != Kept.Variables[static_cast<std::size_t>(k)] || !v ||
        !Kept.Info[static_cast<std::size_t>(k)].Same(*v))
      return false;
  }
  return true;
}

}  // namespace

void ForgetCompiledModel() { DropKept(); }

void KeepCompiledModel(Boolean summaryRequested, Boolean prepareIntegralTable) {
  DropKept();
  BlockRec* main = MainBlock;
  if (ErrorNo != 0 || AbortFlag || CompilePassNo != 1 || SecondPassRequested || !PlainRun(summaryRequested) ||
      CurrentBlock != main || !WarningsList().Lines.empty() || !PlainEquations(*main))
    return;
  std::string text = EditorTextNow();
  // The text of the model kept last, found plain: a compile of the same
  // text need not read it again.
  static std::string& plainBefore = *new std::string();
  if (text != plainBefore) {
    if (!PlainModelText(text)) return;
    plainBefore = text;
  }
  TKeptModel k;
  k.SummaryRequested = summaryRequested;
  k.PrepareIntegralTable = prepareIntegralTable;
  k.Text = std::move(text);
  k.EquationsText = EquationsText;
  k.Format = ActiveFormatInfo;
  k.Units = ActiveUnitInfo;
  k.Stop = ActiveStopCriteria;
  k.DefaultVarInfo = ActiveDefaultVarInfo;
  k.IntegralStep = IntegralStepInfo;
  k.Decimal = DecimalSeparator;
  k.List = ListSeparator;
  k.Statement = StatementSeparator;
  k.Main = main;
  if (static_cast<std::size_t>(main->NVars) >= main->Variable.size()) return;
  k.Variables.assign(main->Variable.begin(), main->Variable.begin() + main->NVars + 1);
  k.Info.reserve(k.Variables.size());
  k.VariableStates.reserve(k.Variables.size());
  k.Info.emplace_back(VariableRec());
  k.VariableStates.push_back({});
  for (Integer n = 1; n <= main->NVars; ++n) {
    const VariableHndl v = k.Variables[static_cast<std::size_t>(n)];
    if (!v) return;
    k.Info.emplace_back(*v);
    k.VariableStates.push_back({v->Value, v->InUse, v->DebugUse, v->DebugBlock, v->Extra, v->DidJCCalc});
  }
  std::size_t equations = 0;
  for (EquationRecHndl e = main->FirstEqnHndl; e; e = e->NextEqn) ++equations;
  k.Equations.reserve(equations);
  for (EquationRecHndl e = main->FirstEqnHndl; e; e = e->NextEqn)
    k.Equations.push_back({e, e->Res, e->LHS, e->RelRes, e->CountUse, e->IterationNo, e->Block, e->Skip});
  k.NEqns = main->NEqns;
  k.NVarRefNo = main->NVarRefNo;
  k.NAlphaVar = main->NAlphaVar;
  k.Blocks = main->Blocks;
  k.FirstBlock = main->FirstBlock;
  k.RowStart = main->RowStart;
  k.RowStop = main->RowStop;
  k.N = main->N;
  k.VarRefNo = main->VarRefNo;
  k.AlphaVar = main->AlphaVar;
  k.StartElem = main->StartElem;
  k.LastEqnHndl = main->LastEqnHndl;
  k.Valid = true;
  Kept = std::move(k);
  // The solve's partition of these records serves every solve of them.
  KeepMainPartition();
}

Boolean RestoreCompiledModel(Boolean summaryRequested, Boolean prepareIntegralTable) {
  if (!Kept.Valid) return false;
  BlockRec* main = MainBlock;
  if (main != Kept.Main || summaryRequested != Kept.SummaryRequested ||
      prepareIntegralTable != Kept.PrepareIntegralTable || !PlainRun(summaryRequested) || !SameSettings() ||
      !SameVariables(*main)) {
    DropKept();
    return false;
  }
  // The chain as kept: the solve adds and removes no equation.
  {
    std::size_t i = 0;
    for (EquationRecHndl e = main->FirstEqnHndl; e; e = e->NextEqn, ++i)
      if (i >= Kept.Equations.size() || Kept.Equations[i].Eqn != e) {
        DropKept();
        return false;
      }
    if (i != Kept.Equations.size()) {
      DropKept();
      return false;
    }
  }
  if (EquationsText != Kept.EquationsText || !EditorTextIs(Kept.Text)) {
    DropKept();
    return false;
  }
  // The values the compile holds of the last solution, as it would.
  for (Integer n = 1; n <= main->NVars; ++n) {
    VariableRec& v = *main->Variable[static_cast<std::size_t>(n)];
    if (v.Value != NotComputedValue) v.HoldValue = IsValidExtended(v.Value) ? v.Value : v.Guess;
    const TVariableState& s = Kept.VariableStates[static_cast<std::size_t>(n)];
    v.Value = s.Value;
    v.InUse = s.InUse;
    v.DebugUse = s.DebugUse;
    v.DebugBlock = s.DebugBlock;
    v.Extra = s.Extra;
    v.DidJCCalc = s.DidJCCalc;
  }
  for (const TEquationState& s : Kept.Equations) {
    EquationRec& e = *s.Eqn;
    e.Res = s.Res;
    e.LHS = s.LHS;
    e.RelRes = s.RelRes;
    e.CountUse = s.CountUse;
    e.IterationNo = s.IterationNo;
    e.Block = s.Block;
    e.Skip = s.Skip;
  }
  main->NEqns = Kept.NEqns;
  main->NVarRefNo = Kept.NVarRefNo;
  main->NAlphaVar = Kept.NAlphaVar;
  main->Blocks = Kept.Blocks;
  main->FirstBlock = Kept.FirstBlock;
  main->RowStart = Kept.RowStart;
  main->RowStop = Kept.RowStop;
  main->N = Kept.N;
  main->VarRefNo = Kept.VarRefNo;
  main->AlphaVar = Kept.AlphaVar;
  main->StartElem = Kept.StartElem;
  main->LastEqnHndl = Kept.LastEqnHndl;
  ++CompilesSpared;
  return true;
}
