/*
 * Brings the program's global state to a known start before each document test and clears it
 * afterwards, builds a sample model, and copies models into plain images that tests can compare.
 * Tests derive from DocumentTest, whose SetUp must run before the model helpers because they add
 * to the main block it creates. BuildFixtureModel fills the globals directly, without compiling
 * the text it puts in the editor.
 */
#include "DocumentFixtures.h"

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Startup.h"
#include "core/VariableLookup.h"
#include "documents/ModelDocument.h"
#include "documents/StateSections.h"
#include "plots/records/PlotRecords.h"

void DocumentTest::SetUp() {
  // Comes first, so that a configuration folder looked up during the rest of the set-up is the
  // test's own.
  config_ = std::make_unique<ScopedEnvVar>("XDG_CONFIG_HOME", folder.MakeFolder("config"));
  ProgramVersion = "9.341";  // as the start-up sets it
  savedQuiet_ = QuietMode;
  QuietMode = true;
  // Both folders are saved before either is replaced, as TearDown puts them back from these
  // copies.
  savedWorkingFolder_ = WorkingFolder;
  savedProgramFolder_ = ProgramFolder;
  ProgramFolder = folder.MakeFolder("program");
  WorkingFolder = ProgramFolder;
  CreateMainBlock();
  ClearErrorState();
  SetFallbackDefaultVarInfo();
  // Follows the fallback call, so the active defaults start out equal to the preferred ones.
  ActiveDefaultVarInfo = PrefDefaultVarInfo;
  SetDecimalSeparator('.');
  DocumentDecimalSeparator = '.';
  UnitCheckExcludedTexts.clear();
  VariableComments.clear();
  DisposeAllPlotRecords();
  SetCustomColors();
  DocumentWindows = DocumentWindowState();
  DocumentUnchanged = false;
  SetEquationEditor(&editor);
  SetDocumentHost(nullptr);
  DocumentHost().UnprotectEquations();
}

void DocumentTest::TearDown() {
  // Detached first, because the global pointer would otherwise outlast the editor that SetUp
  // handed over.
  SetEquationEditor(nullptr);
  SetDocumentHost(nullptr);
  DocumentHost().UnprotectEquations();
  UnitCheckExcludedTexts.clear();
  VariableComments.clear();
  DisposeAllModelRecords();
  ClearErrorState();
  SetDecimalSeparator('.');
  DocumentDecimalSeparator = '.';
  WorkingFolder = savedWorkingFolder_;
  ProgramFolder = savedProgramFolder_;
  QuietMode = savedQuiet_;
  // Released last, so the configuration folder stays redirected while the other state is being
  // undone.
  config_.reset();
}

// Makes the block current for the call, since AddVariable is given no block, and then takes the
// entry at NVars as the new one. The name should therefore be new to the block. The reference lets
// the caller set further fields.
VariableRec& AddFixtureVariable(BlockRec& block, const std::string& name, Extended value,
                                const std::string& units) {
  CurrentBlockScope scope(&block);
  AddVariable(name);
  VariableRec& v = *block.Variable[block.NVars];
  v.Value = value;
  v.Units = units;
  return v;
}

// The values agree with the text: X is 2.5, Y is X + 1 = 3.5, and Z is 2.5 * 2 = 5 through Sub1.
// T[1], W and the blocks after Sub1 do not occur in the text. Without an editor the text is
// skipped and the rest is still built.
void BuildFixtureModel() {
  if (TEquationEditorText* editor = EquationEditor())
    editor->SetText(
        "\"Fixture\"\rX = 2.5 {m}\rY = X + 1\rCALL Sub1(X : Z)\r\rSUBPROGRAM Sub1(A : B)\rB = A * 2\rEND");
  ActiveUnitInfo.Units = UnitType::Eng;
  ActiveUnitInfo.PUnits = PUnitType::MPa;
  ActiveUnitInfo.Trig = TrigType::Radians;
  // Needs the Trig value set just before it.
  SetRDConvFromTrig(ActiveUnitInfo);
  ActiveStopCriteria.Iterations = 120;
  ActiveStopCriteria.ResidTol = 1E-8L;
  ActiveStopCriteria.Time = 99;
  ActiveDefaultVarInfo[0].Guess = 3;
  ActiveDefaultVarInfo[25].Upper = 500;

  BlockRec& main = *MainBlock;
  VariableRec& x = AddFixtureVariable(main, "X", 2.5L, "m");
  x.Guess = 2;
  x.DisplayF.Style = 1;
  x.DisplayF.Digits = 4;
  VariableRec& y = AddFixtureVariable(main, "Y", 3.5L, "");
  y.Lower = -10;
  y.Upper = 1E+5L;
  VariableRec& z = AddFixtureVariable(main, "Z", 5, "kPa");
  z.AutoSetUnits = true;  // units set by the unit check are not stored
  AddFixtureVariable(main, "T[1]", -1.25L, "C").SetExtra(&VariableExtrasRec::Show, 0);
  VariableRec& w = AddFixtureVariable(main, "W", NotComputedValue, "");
  w.HoldValue = 12;  // stored in place of the not-computed mark
  main.VarInfoEqnList = {"X = 1 [m]", "Y = 2"};
  // Indexed by variable number with slot 0 unused: 1 is X, 3 is Z, and six entries serve five
  // variables.
  VariableComments = {"", "the length", "", "the result", "", ""};

  BlockRec* sub = FindOrAddBlock("Sub1");
  sub->inEqnWindow = true;
  AddFixtureVariable(*sub, "A", 2.5L, "m");
  AddFixtureVariable(*sub, "B", 5, "m");
  sub->VarInfoEqnList = {"A = 0 [m]"};

  BlockRec* fn = FindOrAddBlock("Helper");
  fn->inEqnWindow = true;
  AddFixtureVariable(*fn, "Q", 7, "");

  BlockRec* three = FindOrAddBlock("Third");
  three->inEqnWindow = true;
  AddFixtureVariable(*three, "R", 1E-20L, "J");
  AddFixtureVariable(*three, "S", -3, "");

  BlockRec* library = FindOrAddBlock("FromLibrary");
  library->inEqnWindow = true;
  library->isExternal = true;  // library blocks are not part of the document
  AddFixtureVariable(*library, "L", 1, "");
  // Later code that works on the current block must find the main one, not the last block added.
  CurrentBlock = MainBlock;
}

// Variables are numbered from 1, so slot 0 is not read. Fields left out here, such as HoldValue
// and AutoSetUnits, go unnoticed in comparisons.
std::vector<VariableImage> VariablesOf(const BlockRec& block) {
  std::vector<VariableImage> out;
  for (Integer i = 1; i <= block.NVars; ++i) {
    const VariableRec& v = *block.Variable[i];
    out.push_back({v.Name.str(), v.Units.str(), v.Value, v.Guess, v.Lower, v.Upper, v.DisplayF.Style,
                   v.DisplayF.Digits, v.Extras().Show});
  }
  return out;
}

// Starts at slot 1 and skips empty slots, so a position in the result can differ from the one in
// BlockList. isExternal is not examined; a caller comparing with a stored document has to allow
// for library blocks.
std::vector<BlockImage> BlocksOf() {
  std::vector<BlockImage> out;
  for (std::size_t i = 1; i < BlockList.size(); ++i) {
    const BlockRec* b = BlockList[i];
    if (!b) continue;
    out.push_back({b->Name.str(), b->NVars, b->VarInfoEqnList, VariablesOf(*b)});
  }
  return out;
}
