/*
 * Dirties the program's global state by hand, calls ResetForNewDocument and checks what is gone,
 * what is back at its start value and what has stayed. Two flags steer the reset: FullClear makes
 * it drop library parts too, and LibraryLoading makes it leave tables and plots alone. The fixture
 * supplies an empty main block and an in-memory editor, and puts the shared state back after each
 * test. The last test registers a recorder for each reset step and compares the order in which
 * they ran with the order of the enumeration.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "CarrierFixtures.h"
#include "analysis/AnalysisResults.h"
#include "analysis/TableSolve.h"
#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/BinaryStream.h"
#include "core/DisplayNames.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "diagram/records/DiagramItems.h"
#include "documents/DiagramSection.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"
#include "documents/StateSections.h"
#include "frontend/CompilePass.h"
#include "plots/records/PlotRecords.h"
#include "solver/EvalFunctions.h"
#include "solver/Evaluator.h"
#include "solver/SolverState.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "windows/SolutionState.h"

namespace {

// The tests work on globals that outlive them, so what a test sets must be undone here or it leaks
// into the next one.
class DocumentReset : public ::testing::Test {
 protected:
  void SetUp() override {
    QuietMode = true;
    FullClear = false;
    LibraryLoading = false;
    CreateMainBlock();
    ClearErrorState();
    // Both format records are copied before a test can change them; TearDown writes them back.
    savedPref_ = PrefFormatInfo;
    savedActive_ = ActiveFormatInfo;
    SetEquationEditor(&editor_);
  }
  void TearDown() override {
    FullClear = false;
    LibraryLoading = false;
    // The editor is a member of the fixture and dies with it, so the global pointer to it must be
    // cleared first.
    SetEquationEditor(nullptr);
    DisposeLookupFiles(false);
    CloseAllTableStores();
    DiagramLists.Clear();
    PrefFormatInfo = savedPref_;
    ActiveFormatInfo = savedActive_;
    DisposeAllModelRecords();
    // Disposing of the model records takes the main block along; a new one is made so that the
    // next user of the globals finds one.
    CreateMainBlock();
  }

  // A library function, a library block, a library lookup file, and the same
  // three of the user.
  void AddLibraryAndUserParts() {
    // Slot 1 becomes the library function and slot 2 the user's; isExternal is what tells them
    // apart.
    for (Integer slot = 1; slot <= 2; ++slot) {
      FunctionTable[slot] = new FunctionRec;
      FunctionTable[slot]->Name = slot == 1 ? "LIBF" : "USERF";
      FunctionTable[slot]->UCName = FunctionTable[slot]->Name;
      FunctionTable[slot]->isExternal = slot == 1;
    }
    NFunctions = 2;
    // The user block is made first and so stands at index 1, with the library block at 2. Removing
    // the user block therefore forces the library block to move up and take a new Tag.
    BlockRec* user = NewBlockRec();
    user->Name = "USERB";
    user->UCName = "USERB";
    BlockRec* lib = NewBlockRec();
    lib->Name = "LIBB";
    lib->UCName = "LIBB";
    lib->isExternal = true;
    // Set so that a test can see the reset clear it on a block that survives.
    lib->inUse = true;
    auto* libFile = new LookupFileRec;
    libFile->theFileName = "lib.lkt";
    libFile->inLibraryFile = true;
    auto* userFile = new LookupFileRec;
    userFile->theFileName = "user.lkt";
    // The user's file is the head of the list and the library file follows it, so the reset has to
    // move LookupFileList itself, not just unlink a later node.
    userFile->next = libFile;
    LookupFileList = userFile;
  }

  std::vector<std::string> BlockNames() const {
    std::vector<std::string> names;
    for (BlockRec* b : BlockList) names.push_back(b->UCName.str());
    return names;
  }
  std::vector<std::string> LookupNames() const {
    std::vector<std::string> names;
    for (LookupFileRec* f = LookupFileList; f; f = f->next) names.push_back(f->theFileName.str());
    return names;
  }
  // Empty slots are skipped, so the result names the surviving functions without saying which slot
  // they are in.
  std::vector<std::string> FunctionNames() const {
    std::vector<std::string> names;
    for (Integer slot = 1; slot <= NFunctions; ++slot)
      if (FunctionTable[slot]) names.push_back(FunctionTable[slot]->UCName.str());
    return names;
  }

  TMemoryEditorText editor_;
  FormatInfoRec savedPref_, savedActive_;
};

TEST_F(DocumentReset, LibraryPartsSurviveANewDocumentAndGoWithTheFinalReset) {
  AddLibraryAndUserParts();
  CurrentBlock = MainBlock;
  AddVariable("X");
  MainBlock->StartPos = 17;
  MainBlock->VarInfoEqnList.push_back("X: guess 2");

  ResetForNewDocument();
  EXPECT_EQ(FunctionNames(), std::vector<std::string>{"LIBF"});
  EXPECT_EQ(BlockNames(), (std::vector<std::string>{"MAIN", "LIBB"}));
  // Tag must equal the block's position in BlockList: the library block goes from 2 to 1.
  EXPECT_EQ(BlockList[1]->Tag, 1);
  EXPECT_FALSE(BlockList[1]->inUse);
  EXPECT_EQ(LookupNames(), std::vector<std::string>{"lib.lkt"});
  EXPECT_EQ(MainBlock->NVars, 0);
  EXPECT_EQ(MainBlock->StartPos, 0);
  EXPECT_TRUE(MainBlock->VarInfoEqnList.empty());
  EXPECT_EQ(CurrentBlock, MainBlock);
  EXPECT_FALSE(ResettingDocument);

  // The same library parts that survived the first reset must now go; just the main block is left.
  FullClear = true;
  ResetForNewDocument();
  EXPECT_TRUE(FunctionNames().empty());
  EXPECT_EQ(BlockNames(), std::vector<std::string>{"MAIN"});
  EXPECT_TRUE(LookupNames().empty());
}

// The user's equations, functions and blocks go with the reset; nothing the
// evaluator or the solver remembers of them may stay current.
TEST_F(DocumentReset, NothingOfTheOldModelStaysCurrent) {
  AddLibraryAndUserParts();
  BlockRec* user = BlockList[1];
  BlockRec* lib = BlockList[2];
  // One equation is both first and last, a chain of length one.
  MainBlock->FirstEqnHndl = MainBlock->LastEqnHndl = new EquationRec;
  user->FirstEqnHndl = user->LastEqnHndl = new EquationRec;
  FunctionTable[2]->FirstEqnHndl = new EquationRec;
  lib->LastEqnHndl = MainBlock->FirstEqnHndl;  // a library block's caller
  // The four global pointers are aimed at equations of the user's function, the main block and the
  // user block, all of which the reset disposes of. Any pointer not cleared would dangle.
  CurrentEquation = FunctionTable[2]->FirstEqnHndl;
  CurrentEqnHndl = MainBlock->FirstEqnHndl;
  WarningEquation = user->FirstEqnHndl;
  NegativeErrorEquation = MainBlock->FirstEqnHndl;
  CurrentBlock = user;

  ResetForNewDocument();
  ASSERT_EQ(BlockList.size(), 2u);
  EXPECT_EQ(BlockList[1], lib);
  // The library block itself stays, but this handle led to an equation of the old main block.
  EXPECT_EQ(lib->LastEqnHndl, nullptr);
  EXPECT_EQ(CurrentEquation, nullptr);
  EXPECT_EQ(CurrentEqnHndl, nullptr);
  EXPECT_EQ(WarningEquation, nullptr);
  EXPECT_EQ(NegativeErrorEquation, nullptr);
  EXPECT_EQ(CurrentBlock, MainBlock);
}

TEST_F(DocumentReset, DocumentStateGoesBackToItsStartValues) {
  editor_.SetText("X = 1\rY = 2");
  DocumentVersion = 9.0L;
  DocumentDecimalSeparator = ',';
  VariableComments = {"a", "b"};
  UnitCheckExcludedTexts = {"kg"};
  CustomColors = {"ColorA=123456"};
  DocumentWindows.Read = true;
  MinMaxSettings.MaxCallsWord = 7;
  // The steps of the engine's own folders, registered without any window.
  KeyVariableList.Count = 2;
  KeyVariableCounter = 2;
  MinMaxDone = true;
  DoingUncertainty = true;
  UncertaintyResults.NCalculated = 1;
  UpdateRunGuesses = false;
  RandomValueList.push_back(RandomValueRec{});
  ExportList = {"T.csv x"};
  MainBlock->NEqnIntegralVars = 1;
  {
    const BinaryWriter w = carrier_fixtures::DiagramFixture();
    BinaryReader r(w.Bytes());
    // Replaces the 9.0 set above, so 9.3411 is the version the reset has to bring back to 0.
    DocumentVersion = 9.3411L;
    ASSERT_TRUE(ReadDiagramSection(r)) << "error " << ErrorNo;
    // Proves there was a hot area to remove; otherwise the check for an empty list below would
    // show nothing.
    ASSERT_FALSE(DiagramLists.HotAreaList.empty());
  }
  SetError(801);
  ActiveUnitInfo = UnitInfoRec{};
  // Takes whichever angle unit the preference does not have, so the active record surely differs
  // from PrefUnitInfo before the reset.
  ActiveUnitInfo.Trig = PrefUnitInfo.Trig == TrigType::Radians ? TrigType::Degrees : TrigType::Radians;

  ResetForNewDocument();
  EXPECT_EQ(editor_.Text(), "");
  EXPECT_EQ(DocumentVersion, 0);
  EXPECT_EQ(DocumentDecimalSeparator, '.');
  EXPECT_TRUE(VariableComments.empty());
  EXPECT_TRUE(UnitCheckExcludedTexts.empty());
  // The colours need not be empty afterwards, just no longer the document's own list.
  EXPECT_NE(CustomColors, std::vector<std::string>{"ColorA=123456"});
  EXPECT_FALSE(DocumentWindows.Read);
  EXPECT_EQ(MinMaxSettings.MaxCallsWord, MinMaxSettingsRec().MaxCalls);
  EXPECT_EQ(KeyVariableList.Count, 0);
  EXPECT_EQ(KeyVariableCounter, 0);
  EXPECT_FALSE(MinMaxDone);
  EXPECT_FALSE(DoingUncertainty);
  EXPECT_EQ(UncertaintyResults.NCalculated, 0);
  EXPECT_TRUE(UpdateRunGuesses);
  EXPECT_TRUE(RandomValueList.empty());
  EXPECT_TRUE(ExportList.empty());
  EXPECT_EQ(MainBlock->NEqnIntegralVars, 0);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_FALSE(DiagramLists.Main.Window.Picture);
  EXPECT_TRUE(DiagramLists.TextList.empty());
  EXPECT_TRUE(DiagramLists.HotAreaList.empty());
  EXPECT_TRUE(DiagramLists.ButtonList.empty());
  EXPECT_TRUE(ActiveUnitInfo == PrefUnitInfo);
}

TEST_F(DocumentReset, ConditionNumberExponentOutsideFourToFourteenBecomesSeven) {
  // Both limits are inclusive: 4 and 14 are kept, while 3 and 15, one step outside, become 7.
  const struct {
    SmallInt pref, expected;
  } cases[] = {{3, 7}, {15, 7}, {4, 4}, {14, 14}, {10, 10}};
  for (const auto& c : cases) {
    PrefFormatInfo.ConditionNumberMaxExp = c.pref;
    ActiveFormatInfo.SFontNo = 3;
    ActiveFormatInfo.SFontSizeNo = 5;
    ResetForNewDocument();
    EXPECT_EQ(ActiveFormatInfo.ConditionNumberMaxExp, c.expected) << c.pref;
    // The correction goes into the active copy; the stored preference keeps its odd value.
    EXPECT_EQ(PrefFormatInfo.ConditionNumberMaxExp, c.pref);
    EXPECT_EQ(ActiveFormatInfo.SFontNo, 3);      // the screen font stays
    EXPECT_EQ(ActiveFormatInfo.SFontSizeNo, 5);
  }
}

// Makes a plot and a table store.
void FillTablesAndPlots() {
  DocumentVersion = 9.3411L;
  CreateMPRPtr();
  // A failed ASSERT returns from this helper alone; the calling test carries on.
  ASSERT_NE(OpenTableStore(1), nullptr);
}

// Step numbers in the order they ran. It is shared by all recorders, so it must be cleared before
// each reset under test.
std::vector<int> HookRuns;
// Holds while RunState is the last step and the values run from 0 without gaps; a step declared
// after it would not be counted.
constexpr int StepCount = static_cast<int>(DocumentResetStep::RunState) + 1;

// A hook receives no argument, so the step number is built into the function: one instance per
// step.
template <int N>
void RecordStep() {
  HookRuns.push_back(N);
  EXPECT_TRUE(ResettingDocument);
  // The property inputs go after the blocks and before the settings come back.
  if (N == static_cast<int>(DocumentResetStep::PropertyInputs)) EXPECT_EQ(BlockList.size(), 1u);
}

// Turns the sequence 0, 1, 2 and so on into an array whose index n holds RecordStep<n>, so element
// 2 appends 2 to HookRuns.
template <int... N>
std::array<DocumentResetHook, sizeof...(N)> StepRecorders(std::integer_sequence<int, N...>) {
  return {RecordStep<N>...};
}

TEST_F(DocumentReset, EveryStepRunsOnceInDeclaredOrderAndALibraryLoadKeepsTablesAndPlots) {
  const auto recorders = StepRecorders(std::make_integer_sequence<int, StepCount>());
  // Registered backwards: the reset, not the registration, gives the order.
  for (int n = StepCount - 1; n >= 0; --n) RegisterDocumentResetHook(DocumentResetStep(n), recorders[n]);
  RegisterDocumentResetHook(DocumentResetStep::RunState, recorders[StepCount - 1]);  // once only
  // Gives the block count check in RecordStep something to catch: with this block still listed at
  // the PropertyInputs step, the size would be 2.
  NewBlockRec()->UCName = "USERB";
  std::vector<int> every(StepCount);
  std::iota(every.begin(), every.end(), 0);

  FillTablesAndPlots();
  HookRuns.clear();
  ResetForNewDocument();
  EXPECT_EQ(HookRuns, every);
  EXPECT_TRUE(PlotList.empty());
  EXPECT_EQ(TableStores[1], nullptr);

  // A library load: tables, plots and their window steps are left alone.
  FillTablesAndPlots();
  LibraryLoading = true;
  HookRuns.clear();
  ResetForNewDocument();
  // The expected list is the full one without the two window steps, the rest in unchanged order.
  std::vector<int> library;
  for (int n : every)
    if (n != int(DocumentResetStep::TableWindows) && n != int(DocumentResetStep::PlotWindow)) library.push_back(n);
  EXPECT_EQ(HookRuns, library);
  EXPECT_EQ(PlotList.size(), 1u);
  EXPECT_NE(TableStores[1], nullptr);

  // Hooks stay registered beyond the test, so they are taken out with the same step and function
  // they were registered with; the reset that follows confirms that none is left.
  for (int n = 0; n < StepCount; ++n) UnregisterDocumentResetHook(DocumentResetStep(n), recorders[n]);
  HookRuns.clear();
  ResetForNewDocument();
  EXPECT_TRUE(HookRuns.empty());
}

}  // namespace
