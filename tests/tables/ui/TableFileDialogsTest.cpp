// The table windows' printing to PDF, the Save Table dialog and the
// reading-options dialog of an unreadable text file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "uikit/PrintEngine.h"
#include "tables/TablePrinting.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "documents/TableFiles.h"
#include "tables/TableStore.h"
#include "tables/ui/TFileErrDlg.h"
#include "tables/ui/TSaveTableDlg.h"
#include "tables/ui/TTableForm.h"
#include "tests/support/MainVariables.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "uikit/ModalDialogs.h"

namespace {

// The reading options come from the dialog itself, answered by the script.
class DialogAskingUi : public RecordingUi {
 public:
  bool CorrectTableReading(const std::string& fileName, int& skipRows, char& separator, bool& readHeaders,
                           bool& readUnits, bool& makeStrings) override {
    ++corrections;
    return AskTableReadingOptions(nullptr, fileName, skipRows, separator, readHeaders, readUnits, makeStrings);
  }
};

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

  DialogAskingUi ui;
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
  ASSERT_TRUE(PrintJobToPdf(pdf, "t", [&](TQtPrintTarget&) {
    PrintTable(TableKindParametric, TableStores[TableKindParametric]->MultipleTableID, nullptr);
  }));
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

// Saving through the dialog: the file dialog is answered with a name, a
// filter and the boxes.
TEST_F(TableFileDialogsTest, SaveTableFormsFollowNameAndFilter) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 3, 2);
  TTableStore* s = TableStores[TableKindLookup];
  s->theDataLink(1)->Title = "A";
  s->theDataLink(2)->Title = "B";
  for (Integer r = 1; r <= 3; ++r)
    for (Integer c = 1; c <= 2; ++c) s->SetmyCell(1, 0, r * 10 + c, r, c, 1);

  // A Lookup table proposes its name and the .lkt filter.
  TSaveTableDlg dlg(nullptr, TableKindLookup);
  {
    // Pictures in /tmp for a look at them.
    TSaveTableFileDialog fd(nullptr);
    dlg.PrepareFileDialog(fd);
    fd.SelectFilterIndex(1);
    fd.resize(640, 420);
    fd.show();
    dlg.show();
    QApplication::processEvents();
    fd.grab().save("/tmp/tables_savetable_file.png");
    dlg.grab().save("/tmp/tables_savetable.png");
    dlg.hide();
  }
  EXPECT_EQ(dlg.windowTitle(), "Save Table");
  EXPECT_EQ(dlg.TN, TableKindLookup);
  {
    TSaveTableFileDialog fd(nullptr);
    dlg.PrepareFileDialog(fd);
    EXPECT_EQ(fd.windowTitle(), "Save Lookup Table:Lookup 1");
    EXPECT_EQ(fd.FilterIndex(), 3);
    EXPECT_EQ(std::filesystem::path(fd.ChosenFile()).filename().string(), "Lookup 1.lkt");
    EXPECT_FALSE(fd.ColumnNamesBox->isVisibleTo(&fd));
    fd.SelectFilterIndex(1);
    EXPECT_TRUE(fd.ColumnNamesBox->isVisibleTo(&fd));
    fd.LookupFormatBox->setChecked(true);
    EXPECT_FALSE(fd.TransposeBox->isVisibleTo(&fd));
    fd.SelectFilterIndex(2);
    EXPECT_FALSE(fd.ColumnNamesBox->isVisibleTo(&fd));
    EXPECT_TRUE(fd.TransposeBox->isVisibleTo(&fd));
  }

  auto save = [&](const std::string& file, Integer filter, bool names, bool transpose) {
    dialogs.Expect("SaveTableFileDialog", [=](QDialog& d) {
      auto& fd = static_cast<TSaveTableFileDialog&>(d);
      fd.SelectFilterIndex(filter);
      fd.selectFile(QString::fromStdString(file));
      fd.ColumnNamesBox->setChecked(names);
      fd.TransposeBox->setChecked(transpose);
      return int(QDialog::Accepted);
    });
    TSaveTableDlg dialog(nullptr, TableKindLookup);
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  };
  // ".lkt" writes the binary file, never transposed.
  const std::string lkt = temp.Path("t.lkt");
  save(lkt, 1, true, true);
  const std::string bytes = ReadFileText(lkt);
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_EQ(bytes[1], 'W');
  ASSERT_EQ(OpenLookupFile(lkt, "", false), 0);
  EXPECT_EQ(TableRows[TableKindLookup], 3);
  EXPECT_EQ(TableCols[TableKindLookup], 2);
  TableStores[TableKindLookup]->SelectTable(1);
  // "Column names+data" writes the names; "Data only" with .txt data only, box or not.
  save(temp.Path("names.txt"), 4, false, false);
  EXPECT_EQ(ReadFileText(temp.Path("names.txt")),
            "'A'" + std::string(1, ListSeparator) + "'B'\r\n11\t12\r\n21\t22\r\n31\t32\r\n");
  save(temp.Path("data.txt"), 1, true, false);
  EXPECT_EQ(ReadFileText(temp.Path("data.txt")), "11\t12\r\n21\t22\r\n31\t32\r\n");
  // A name without extension takes the filter's.
  save(temp.Path("plain"), 2, false, false);
  EXPECT_TRUE(std::filesystem::exists(temp.Path("plain.csv")));
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();

  // Cancel in the file dialog closes the Save Table dialog, nothing written.
  dialogs.Expect("SaveTableFileDialog", [](QDialog&) { return int(QDialog::Rejected); });
  TSaveTableDlg cancelled(nullptr, TableKindLookup);
  cancelled.OKBtnClick();
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

// The file dialog of Save Table starts where the other file dialogs would
// (here the folder last chosen in), not in whatever folder is current.
TEST_F(TableFileDialogsTest, SaveTableFileDialogStartsInTheFolderLastChosen) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 2, 2);
  dialogs.LastFolder = QString::fromStdString(temp.MakeFolder("tables"));
  TSaveTableDlg dlg(nullptr, TableKindLookup);
  TSaveTableFileDialog fd(nullptr);
  dlg.PrepareFileDialog(fd);
  EXPECT_EQ(fd.directory().absolutePath().toStdString(), temp.Path("tables"));
  EXPECT_EQ(fd.ChosenFile(), temp.Path("tables/Lookup 1.lkt"));
}

TEST_F(TableFileDialogsTest, SaveTableChoosesAmongTheKinds) {
  MultipleTableSetup(TableKindIntegral, "Integral 1", 2, 2);
  MultipleTableSetup(TableKindLookup, "Lookup 1", 2, 2);
  MultipleTableSetup(TableKindLookup, "Lookup 2", 2, 2);
  // No table window in front: the first kind that has tables.
  TSaveTableDlg dlg(nullptr, 0);
  ASSERT_EQ(dlg.WhichTableBox->count(), 2);
  EXPECT_EQ(dlg.TN, TableKindLookup);
  EXPECT_EQ(dlg.TableIDBox->count(), 2);
  EXPECT_EQ(dlg.TableIDBox->currentIndex(), 1);
  // Choosing a tab makes that table current.
  dlg.TableIDBox->setCurrentIndex(0);
  dlg.TableIDBoxChange();
  EXPECT_EQ(TableStores[TableKindLookup]->MultipleTableID, 1);
  // A single Integral table: no table list, the kind's name proposed.
  dlg.WhichTableBox->setCurrentIndex(1);
  EXPECT_EQ(dlg.TN, TableKindIntegral);
  EXPECT_FALSE(dlg.TableIDBox->isVisibleTo(&dlg));
  TSaveTableFileDialog fd(nullptr);
  dlg.PrepareFileDialog(fd);
  EXPECT_EQ(fd.windowTitle(), "Save Integral Table");
  EXPECT_EQ(fd.FilterIndex(), 1);
  EXPECT_EQ(std::filesystem::path(fd.ChosenFile()).filename().string(), "Integral Table.txt");
  // Back to the Lookup tables: the remembered tab.
  dlg.WhichTableBox->setCurrentIndex(0);
  EXPECT_EQ(dlg.TableIDBox->currentIndex(), 0);
}

TEST_F(TableFileDialogsTest, UnreadableTextFileIsReadWithTheChosenSeparator) {
  const std::string file = temp.Write("semi.txt", "a;b\r\n1;2\r\n3;4\r\n");
  QString opened;
  dialogs.Expect("FileErrDlg", [&](QDialog& d) {
    auto& dlg = static_cast<TFileErrDlg&>(d);
    opened = dlg.DelimBox->currentText();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Correct Problem with Lookup File  " + file);
    EXPECT_EQ(dlg.REdit->toPlainText(), "a;b\n1;2\n3;4\n");
    // A negative count of rows to skip shows 0; the caret's place is shown.
    dlg.SpinRows->setValue(-3);
    EXPECT_EQ(dlg.SpinRows->value(), 0);
    dlg.SpinRows->setValue(2);
    EXPECT_TRUE(dlg.SkipRowsCB->isChecked());
    dlg.SkipRowsCB->setChecked(false);
    QTextCursor c = dlg.REdit->textCursor();
    c.setPosition(6);
    dlg.REdit->setTextCursor(c);
    EXPECT_EQ(dlg.Label3->text(), "Line:2   Col:3");
    dlg.DelimBox->setCurrentText("Semicolon (;)");
    dlg.ReadHeadersCB->setChecked(true);
    dlg.OKBtnClick();
    return int(QDialog::Accepted);
  });
  ASSERT_EQ(OpenLookupFile(file, "", false), 0) << ErrorNo;
  EXPECT_EQ(opened, "Semicolon (;)");  // what the file shows
  TTableStore* s = TableStores[TableKindLookup];
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TableRows[TableKindLookup], 2);
  EXPECT_EQ(TableCols[TableKindLookup], 2);
  EXPECT_EQ(s->GetMyCellValue(0, 2, 2, 2), 4);
  EXPECT_EQ(s->theDataLink(1)->Title.str(), "a");
  EXPECT_EQ(s->theDataLink(2)->Title.str(), "b");

  // Cancel: error 749 and no new table.
  dialogs.Expect("FileErrDlg", [](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_EQ(OpenLookupFile(file, "", false), 749);
  EXPECT_EQ(TableStores[TableKindLookup]->Tables.size(), 1u);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

}  // namespace
