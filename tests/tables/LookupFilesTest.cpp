#include "tables/LookupFiles.h"

#include <gtest/gtest.h>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "documents/LookupFileReader.h"
#include "support/TempFolder.h"
#include "tables/TableStore.h"

namespace {

// The files are read through the formats of documents/, which install
// themselves as the store's reader once their object is linked in: this
// executable links only what it names, so it names them.
[[gnu::used]] void (*const LinkedLookupReader)(std::string_view, LookupFileRec*) = &ReadTextLookupFile;

class LookupFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ResetCompilerState();
    ClearErrorState();
    SetFallbackDefaultVarInfo();
    SetDecimalSeparator('.');
    CurrentEqnHndl = nullptr;
    keptProgramFolder_ = ProgramFolder;
    keptWorkingFolder_ = WorkingFolder;
    // Steel: T [K] (number) and Name (string), three rows.
    steel_ = folder_.Write("steel.txt", "3 -2\nF1 T [K]\nS0 Name\n300 'iron'\n400 'nickel'\n500 'chrome'\n");
  }
  void TearDown() override {
    ProgramFolder = keptProgramFolder_;
    WorkingFolder = keptWorkingFolder_;
    DisposeLookupFiles(false);
    CloseAllTableStores();
    ResetCompilerState();
    ClearErrorState();
    DisposeAllModelRecords();
  }

  void LookupWindow() {
    TTableStore* s = OpenTableStore(TableKindLookup);
    s->AddTable("A", 2, 2);
    MultipleTableRec* steel = s->AddTable("Steel.txt", 2, 0);
    s->AppendColumn(steel, "T", 0);
    s->AppendColumn(steel, "Cp\r[J/kg-K]", 0);
  }

  TempFolder folder_{"zov-lookup-"};
  std::string steel_;
  std::string keptProgramFolder_, keptWorkingFolder_;
};

TEST_F(LookupFilesTest, WindowTablesAndTheParametricTableByName) {
  LookupFileRec* handle = reinterpret_cast<LookupFileRec*>(1);
  EXPECT_EQ(OpenLookupTable("parametric", handle), -1001);
  EXPECT_EQ(handle, nullptr);
  LookupWindow();
  // A Lookup tab wins over a file of the same name.
  EXPECT_EQ(OpenLookupTable("STEEL.TXT  ", handle), -2);
  EXPECT_EQ(OpenLookupTable("a", handle), -1);
  EXPECT_EQ(LookupFileList, nullptr);
  EXPECT_EQ(ErrorNo, 0);

  // A string variable holding the name.
  AddVariable("T$");
  VariableRec* t = MainBlock->Variable[MainBlock->NVars];
  t->isStringVar = true;
  t->Value = InternString("Steel.txt");
  EXPECT_EQ(OpenLookupTable("T$", handle), -2);
}

TEST_F(LookupFilesTest, FilesAreReadOnceAndFoundByTheirFileName) {
  LookupFileRec* handle = nullptr;
  EXPECT_EQ(OpenLookupTable(steel_, handle), 1);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->NRows, 3);
  EXPECT_EQ(handle->RefNo, 1);
  LookupFileRec* first = handle;
  // The same file without its folder, any case: the same record.
  EXPECT_EQ(OpenLookupTable("STEEL.txt", handle), 1);
  EXPECT_EQ(handle, first);
  std::string other = folder_.Write("other.txt", "1 1\n7\n");
  EXPECT_EQ(OpenLookupTable(other, handle), 2);
  EXPECT_EQ(LookupFileList, first);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->next->next, nullptr);

  // Columns of a file by name, any case; "#n" names a column by number.
  EXPECT_EQ(FindTableColumn("name", first, 1), 2);
  EXPECT_EQ(FindTableColumn("t", first, 1), 1);
  EXPECT_EQ(FindTableColumn("Cp", first, 1), 0);
  EXPECT_EQ(ErrorNo, 356);
  EXPECT_EQ(ErrorArgs[1], "Cp");
  ClearErrorState();
  EXPECT_EQ(ColumnNumberFromString(InternString("#3"), first, 1), 3);
  EXPECT_EQ(ColumnNumberFromString(InternString("NAME"), first, 1), 2);
  EXPECT_EQ(ColumnNumberFromString(InternString("#x"), first, 1), NotSetValue);
  EXPECT_EQ(ErrorNo, 326);
  EXPECT_EQ(ErrorArgs[1], "#x");
}

TEST_F(LookupFilesTest, MissingFilesAndExtensions) {
  LookupFileRec* handle = nullptr;
  const struct {
    const char* name;
  } cases[] = {{"Nowhere"}, {"DATA.XLSX"}, {"/no/such/folder/steel.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearErrorState();
    EXPECT_EQ(OpenLookupTable(c.name, handle), 0);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(ErrorNo, 354);
    EXPECT_EQ(ErrorArgs[1], c.name);
  }
  EXPECT_EQ(LookupFileList, nullptr);

  // A name without extension is a binary table; DATA.XLSX gets ".LKT" too.
  folder_.Write("DATA.XLSX.LKT", "");
  ProgramFolder = folder_.Root();
  ClearErrorState();
  EXPECT_EQ(OpenLookupTable("DATA.XLSX", handle), 0);
  EXPECT_NE(ErrorNo, 354);  // found, then refused by the reader
  EXPECT_EQ(LookupFileList, nullptr);
}

// The store reads through the reader the file formats installed: a read that
// fails takes the new record out of the list again, and without a reader
// every file counts as missing.
TEST_F(LookupFilesTest, FilesAreReadThroughTheInstalledReader) {
  struct Restore {
    LookupFileReadHook reader;
    ~Restore() { SetLookupFileReader(reader); }
  } restore{SetLookupFileReader([](LookupFileRec* h, std::string_view name, Integer refNo) {
    if (name.find("bad") != std::string_view::npos) {
      SetError(355, {"5", name});
      return;
    }
    h->RefNo = refNo;
    h->NRows = 7;
  })};
  const std::string bad = folder_.Write("bad.txt", "");
  LookupFileRec* handle = nullptr;
  EXPECT_EQ(OpenLookupTable(steel_, handle), 1);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->NRows, 7);
  EXPECT_EQ(OpenLookupTable(bad, handle), 0);
  EXPECT_EQ(ErrorNo, 355);
  EXPECT_EQ(handle, nullptr);
  ASSERT_NE(LookupFileList, nullptr);
  EXPECT_EQ(LookupFileList->next, nullptr);

  DisposeLookupFiles(false);
  ClearErrorState();
  SetLookupFileReader(nullptr);
  EXPECT_EQ(OpenLookupTable(steel_, handle), 0);
  EXPECT_EQ(ErrorNo, 354);
  EXPECT_EQ(LookupFileList, nullptr);
}

TEST_F(LookupFilesTest, BareNamesAreSoughtInTheProgramAndWorkingFolders) {
  LookupFileRec* handle = nullptr;
  WorkingFolder = folder_.Root();
  EXPECT_EQ(OpenLookupTable("steel.txt", handle), 1);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->NColumns, 2);
}

TEST_F(LookupFilesTest, WindowColumnsByName) {
  EXPECT_EQ(FindTableColumn("X", nullptr, -1001), 0);
  EXPECT_EQ(ErrorNo, 304);
  EXPECT_EQ(ErrorArgs[1], "Parametric");
  EXPECT_EQ(ErrorHelpContext, 6);
  ClearErrorState();
  EXPECT_EQ(FindTableColumn("T", nullptr, -2), 0);
  EXPECT_EQ(ErrorArgs[1], "Lookup");
  EXPECT_EQ(ErrorHelpContext, 8);
  ClearErrorState();

  LookupWindow();
  TTableStore* s = TableStores[TableKindLookup];
  s->SelectTable(1);
  EXPECT_EQ(FindTableColumn("cp", nullptr, -2), 2);  // not the current tab
  EXPECT_EQ(FindTableColumn("Column2", nullptr, -1), 2);
  EXPECT_EQ(FindTableColumn("Cp", nullptr, -1), 0);
  EXPECT_EQ(ErrorNo, 356);
  ClearErrorState();

  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Table 1", 2, 0);
  p->AppendColumn(t, "X", 0);
  p->AppendColumn(t, "Y", 0);
  EXPECT_EQ(ColumnNumberFromString(InternString("y"), nullptr, -1001), 2);
}

}  // namespace
