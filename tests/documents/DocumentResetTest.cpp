#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CarrierFixtures.h"
#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/EditorText.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "diagram/DiagramItems.h"
#include "core/BinaryStream.h"
#include "documents/DiagramSection.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"
#include "documents/StateSections.h"
#include "plots/PlotRecords.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"

namespace {

class DocumentReset : public ::testing::Test {
 protected:
  void SetUp() override {
    QuietMode = true;
    FullClear = false;
    LibraryLoading = false;
    CreateMainBlock();
    ClearErrorState();
    savedPref_ = PrefFormatInfo;
    savedActive_ = ActiveFormatInfo;
    SetEquationEditor(&editor_);
  }
  void TearDown() override {
    FullClear = false;
    LibraryLoading = false;
    SetEquationEditor(nullptr);
    DisposeLookupFiles(false);
    CloseAllTableStores();
    DiagramLists.Clear();
    PrefFormatInfo = savedPref_;
    ActiveFormatInfo = savedActive_;
    DisposeAllModelRecords();
    CreateMainBlock();
  }

  // A library function, a library block, a library lookup file, and the same
  // three of the user.
  void AddLibraryAndUserParts() {
    for (Integer slot = 1; slot <= 2; ++slot) {
      FunctionTable[slot] = new FunctionRec;
      FunctionTable[slot]->Name = slot == 1 ? "LIBF" : "USERF";
      FunctionTable[slot]->UCName = FunctionTable[slot]->Name;
      FunctionTable[slot]->isExternal = slot == 1;
    }
    NFunctions = 2;
    BlockRec* user = NewBlockRec();
    user->Name = "USERB";
    user->UCName = "USERB";
    BlockRec* lib = NewBlockRec();
    lib->Name = "LIBB";
    lib->UCName = "LIBB";
    lib->isExternal = true;
    lib->inUse = true;
    auto* libFile = new LookupFileRec;
    libFile->theFileName = "lib.lkt";
    libFile->inLibraryFile = true;
    auto* userFile = new LookupFileRec;
    userFile->theFileName = "user.lkt";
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
  EXPECT_EQ(BlockList[1]->Tag, 1);
  EXPECT_FALSE(BlockList[1]->inUse);
  EXPECT_EQ(LookupNames(), std::vector<std::string>{"lib.lkt"});
  EXPECT_EQ(MainBlock->NVars, 0);
  EXPECT_EQ(MainBlock->StartPos, 0);
  EXPECT_TRUE(MainBlock->VarInfoEqnList.empty());
  EXPECT_EQ(CurrentBlock, MainBlock);
  EXPECT_FALSE(ResettingDocument);

  FullClear = true;
  ResetForNewDocument();
  EXPECT_TRUE(FunctionNames().empty());
  EXPECT_EQ(BlockNames(), std::vector<std::string>{"MAIN"});
  EXPECT_TRUE(LookupNames().empty());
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
  {
    const BinaryWriter w = carrier_fixtures::DiagramFixture();
    BinaryReader r(w.Bytes());
    DocumentVersion = 9.3411L;
    ASSERT_TRUE(ReadDiagramSection(r)) << "error " << ErrorNo;
    ASSERT_FALSE(DiagramLists.HotAreaList.empty());
  }
  SetError(801);
  ActiveUnitInfo = UnitInfoRec{};
  ActiveUnitInfo.Trig = PrefUnitInfo.Trig == TrigType::Radians ? TrigType::Degrees : TrigType::Radians;

  ResetForNewDocument();
  EXPECT_EQ(editor_.Text(), "");
  EXPECT_EQ(DocumentVersion, 0);
  EXPECT_EQ(DocumentDecimalSeparator, '.');
  EXPECT_TRUE(VariableComments.empty());
  EXPECT_TRUE(UnitCheckExcludedTexts.empty());
  EXPECT_NE(CustomColors, std::vector<std::string>{"ColorA=123456"});
  EXPECT_FALSE(DocumentWindows.Read);
  EXPECT_EQ(MinMaxSettings.MaxCallsWord, MinMaxSettingsRec().MaxCalls);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_FALSE(DiagramLists.Main.Window.Picture);
  EXPECT_TRUE(DiagramLists.TextList.empty());
  EXPECT_TRUE(DiagramLists.HotAreaList.empty());
  EXPECT_TRUE(DiagramLists.ButtonList.empty());
  EXPECT_TRUE(ActiveUnitInfo == PrefUnitInfo);
}

TEST_F(DocumentReset, ConditionNumberExponentOutsideFourToFourteenBecomesSeven) {
  const struct {
    SmallInt pref, expected;
  } cases[] = {{3, 7}, {15, 7}, {4, 4}, {14, 14}, {10, 10}};
  for (const auto& c : cases) {
    PrefFormatInfo.ConditionNumberMaxExp = c.pref;
    ActiveFormatInfo.SFontNo = 3;
    ActiveFormatInfo.SFontSizeNo = 5;
    ResetForNewDocument();
    EXPECT_EQ(ActiveFormatInfo.ConditionNumberMaxExp, c.expected) << c.pref;
    EXPECT_EQ(PrefFormatInfo.ConditionNumberMaxExp, c.pref);
    EXPECT_EQ(ActiveFormatInfo.SFontNo, 3);      // the screen font stays
    EXPECT_EQ(ActiveFormatInfo.SFontSizeNo, 5);
  }
}

// Makes a plot and a table store.
void FillTablesAndPlots() {
  DocumentVersion = 9.3411L;
  CreateMPRPtr();
  ASSERT_NE(OpenTableStore(1), nullptr);
}

std::vector<int> HookRuns;
void HookA() { HookRuns.push_back(static_cast<int>(DocumentResetStep::RunState)); }
void HookB() { HookRuns.push_back(static_cast<int>(DocumentResetStep::HelpMenu)); }
void HookC() { HookRuns.push_back(static_cast<int>(DocumentResetStep::TableWindows)); }
void HookD() { HookRuns.push_back(static_cast<int>(DocumentResetStep::PlotWindow)); }
void HookE() { HookRuns.push_back(static_cast<int>(DocumentResetStep::Windows)); }
void HookF() {
  // Runs after the blocks are gone and before the settings come back.
  HookRuns.push_back(static_cast<int>(DocumentResetStep::PropertyInputs));
  EXPECT_EQ(BlockList.size(), 1u);
  EXPECT_TRUE(ResettingDocument);
}

TEST_F(DocumentReset, HooksRunInStepOrderAndALibraryLoadKeepsTablesAndPlots) {
  const std::pair<DocumentResetStep, DocumentResetHook> hooks[] = {
      {DocumentResetStep::RunState, HookA},   {DocumentResetStep::PropertyInputs, HookF},
      {DocumentResetStep::Windows, HookE},    {DocumentResetStep::PlotWindow, HookD},
      {DocumentResetStep::TableWindows, HookC}, {DocumentResetStep::HelpMenu, HookB}};
  for (const auto& [step, hook] : hooks) RegisterDocumentResetHook(step, hook);
  RegisterDocumentResetHook(DocumentResetStep::RunState, HookA);  // once only
  NewBlockRec()->UCName = "USERB";

  FillTablesAndPlots();
  HookRuns.clear();
  ResetForNewDocument();
  EXPECT_EQ(HookRuns, (std::vector<int>{2, 8, 10, 16, 20, 25}));
  EXPECT_TRUE(PlotList.empty());
  EXPECT_EQ(TableStores[1], nullptr);

  // A library load: tables, plots and their window hooks are left alone.
  FillTablesAndPlots();
  LibraryLoading = true;
  HookRuns.clear();
  ResetForNewDocument();
  EXPECT_EQ(HookRuns, (std::vector<int>{2, 16, 20, 25}));
  EXPECT_EQ(PlotList.size(), 1u);
  EXPECT_NE(TableStores[1], nullptr);

  for (const auto& [step, hook] : hooks) UnregisterDocumentResetHook(step, hook);
  HookRuns.clear();
  ResetForNewDocument();
  EXPECT_TRUE(HookRuns.empty());
}

}  // namespace
