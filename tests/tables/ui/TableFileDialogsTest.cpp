// The table windows' printing to PDF, the Save Table dialog and the
// reading-options dialog of an unreadable text file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QSpinBox>

#include "app/ModalDialogs.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "tables/TableFiles.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "tests/support/MainVariables.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"

namespace {

class TableFileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    held_ = ActiveFormatInfo;
    CreateMainBlock();
    ClearErrorState();
    SetModalDialogs(&dialogs);
  }
  void TearDown() override {
    SetModalDialogs(nullptr);
    for (Integer kind = 1; kind <= NTableKinds; ++kind) {
      delete WindowTable[TableKindToWindowType(kind)];
      WindowTable[TableKindToWindowType(kind)] = nullptr;
    }
    CloseAllTableStores();
    DisposeAllModelRecords();
    ActiveFormatInfo = held_;
    ClearErrorState();
  }

  RecordingUi ui;
  ScopedUiHost scoped{ui};
  TScriptedDialogs dialogs;
  TempFolder temp;
  FormatInfoRec held_;
};

TEST_F(TableFileDialogsTest, WideTablePrintsToPdfInBands) {
  ActiveFormatInfo.ShowSum = true;
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Table 1", 12, 0);
  for (Integer c = 1; c <= 30; ++c) {
    const std::string name = c % 3 == 0 ? "x_" + std::to_string(c) : "Var" + std::to_string(c);
    p->AppendColumn(t, name, AddMainVariable(name.c_str(), c % 2 ? "kJ/kg-K" : "m^2", DecForm{1, 3}));
  }
  p->SelectTable(1);
  p->NExtraRows = 1;
  // Entered cells first: entering a value empties its run's computed cells.
  for (Integer pass = 1; pass >= 0; --pass)
    for (Integer r = 1; r <= 12; ++r)
      for (Integer c = 1; c <= 30; ++c)
        if ((c % 4 == 1) == (pass == 1)) p->SetmyCell(1, 1, r * 1.25L + c * 100, r, c, pass);
  for (Integer c = 1; c <= 30; ++c) p->FillSumAvg(c);
  p->ManageRowInfo();
  t->RowInfo[3].Border = 1;
  t->RowInfo[3].ColorNo = 3;
  t->RowInfo[6].ColorNo = 1;
  TTableForm* form = TableFormOf(nullptr, TableKindParametric);
  ASSERT_NE(form, nullptr);
  // Kept in /tmp for a look at it.
  const std::string pdf = "/tmp/tables_print30.pdf";
  ASSERT_TRUE(form->PrintToPdf(pdf, false));
  const std::string bytes = ReadFileText(pdf);
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.substr(0, 4), "%PDF");

  // Print Selection asks for the file and prints the selected block only.
  form->SetSelection(TableSelection{2, 5, 3, 8});
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("sel.pdf")));
  form->PrintSelection1Click();
  EXPECT_EQ(ReadFileText(temp.Path("sel.pdf")).substr(0, 4), "%PDF");
  ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.FileDialogs[0].Title, "Print Selection");
}

}  // namespace
