// Stored Parametric tables (.PAR) that are damaged.
#include <gtest/gtest.h>

#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "documents/TableFiles.h"
#include "tables/TableStore.h"
#include "tests/support/MainVariables.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"

namespace {

// Stores and model records are global, so TearDown releases them. The members' order matters:
// scoped holds a reference to ui, so it is declared after it and destroyed before it.
class ParFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    SetDecimalSeparator('.');
    ActiveFormatInfo.ShowSum = false;
    ProgramVersion = "9.341";
  }
  void TearDown() override {
    CloseAllTableStores();
    DisposeAllModelRecords();
    ClearErrorState();
  }
  TempFolder folder;
  RecordingUi ui;
  ScopedUiHost scoped{ui};
};

// A file cut short in its header is a damaged file, whatever document it
// names: error 153, no question, the table as it was.
TEST_F(ParFileTest, AFileCutShortInItsHeaderIsAReadError) {
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Table 1", 2, 0);
  p->AppendColumn(t, "X", AddMainVariable("X"));
  p->FirstDataLink->Data[0] = 1.5;
  const std::string file = folder.Path("t.par");
  const Integer geometry[4] = {10, 20, 300, 200};
  ASSERT_TRUE(StoreTable(file, "/models/pump.zov", geometry));
  WriteFileText(file, ReadFileText(file).substr(0, 84));
  // Memory now differs from the file, which holds 1.5. A retrieve that changed the table before
  // failing would show as something other than 9.
  p->FirstDataLink->Data[0] = 9;
  // The first name is the one stored in the file, the second is not. Error, texts and answers are
  // reset for each, so the first round's 153 can't pass for the second's, and a question would be
  // answered with yes and leave its text in ui.texts.
  for (const char* document : {"/models/pump.zov", "/models/other.zov"}) {
    SCOPED_TRACE(document);
    ClearErrorState();
    ui.texts.clear();
    ui.answers = {mrYes};
    Integer read[4] = {};
    EXPECT_FALSE(RetrieveTable(file, document, read));
    EXPECT_EQ(ErrorNo, 153);
    EXPECT_TRUE(ui.texts.empty()) << "no question about the document's name";
    EXPECT_EQ(p->Tables.size(), 1u);
    EXPECT_EQ(p->FirstDataLink->Data[0], 9);
  }
}

}  // namespace
