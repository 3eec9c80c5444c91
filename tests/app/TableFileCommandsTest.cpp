// The Tables menu's file commands in the running program: Open Lookup Table
// over several files, Store and Retrieve Parametric Table, Save Table.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

#include "support/RunningProgramFixture.h"
#include <QPushButton>

#include "uikit/TPrintDlg.h"
#include "app/QtMacroHost.h"
#include "macro/MacroInterpreter.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "documents/ModelDocument.h"
#include "frontend/CompileDriver.h"
#include "tables/TableStore.h"
#include "tables/ui/TNewTableDlg.h"
#include "tables/ui/TSaveTableDlg.h"
#include "uikit/TTableChoiceBox.h"
#include "tables/ui/TTableForm.h"

namespace {

class TableFileCommandsTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    RunningProgramTest::TearDown();
  }

  // A Parametric table "Run:1" of 3 runs over x (entered 1, 2, 3) and y.
  TTableStore* ParametricOverXY() {
    equations->Editor->SetPlainText("x = 2\ry = x + 3");
    CompileIfChanged(false);
    EXPECT_LE(ErrorNo, 0);
    CurrentBlock = MainBlock;
    TTableStore* p = OpenTableStore(TableKindParametric);
    MultipleTableRec* t = p->AddTable("Run:1", 3, 0);
    p->AppendColumn(t, "x", FindVariable("x"));
    p->AppendColumn(t, "y", FindVariable("y"));
    p->SelectTable(1);
    for (Integer r = 1; r <= 3; ++r) p->SetmyCell(1, 0, r, r, 1, 1);
    main->SyncTableWindows(TableKindParametric, true);
    return p;
  }
  Boolean Shown(const std::string& text) const {
    return std::find(ui.texts.begin(), ui.texts.end(), text) != ui.texts.end();
  }
};

TEST_F(TableFileCommandsTest, OpenLookupStopsAtTheFirstMissingFile) {
  std::vector<std::string> recorded;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  const std::string first = temp.Write("first.txt", "1\t2\r\n3\t4\r\n");
  const std::string missing = temp.Path("missing.txt");
  const std::string third = temp.Write("third.txt", "5\t6\r\n");
  dialogs.FileNames.push_back(QString::fromStdString(first + "\n" + missing + "\n" + third));
  main->RunMenuCommand("OpenLookupTable1");
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], "OpenLookup " + first);
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0], "File " + missing + " was not found.");
  // The first file's table stays; the window is not brought forward.
  ASSERT_NE(TableStores[TableKindLookup], nullptr);
  EXPECT_EQ(TableStores[TableKindLookup]->Tables.size(), 1u);
  EXPECT_EQ(TableStores[TableKindLookup]->TableName.str(), "first");
  EXPECT_EQ(ActiveChildWindow, equations);

  // Every file there: each recorded, the Lookup window in front.
  recorded.clear();
  dialogs.FileNames.push_back(QString::fromStdString(third));
  main->RunMenuCommand("OpenLookupTable1");
  EXPECT_EQ(recorded, std::vector<std::string>{"OpenLookup " + third});
  EXPECT_EQ(ActiveChildWindow, WindowTable[TableKindToWindowType(TableKindLookup)]);
  EXPECT_EQ(TableStores[TableKindLookup]->Tables.size(), 2u);
  EXPECT_FALSE(DocumentUnchanged);
}

TEST_F(TableFileCommandsTest, StoreAndRetrieveParametricTable) {
  TTableStore* p = ParametricOverXY();
  DocumentFileName = temp.Path("model.zov");
  // The proposed name has a blank for every colon.
  const std::string stored = temp.Path("Saved Runs.par");
  dialogs.FileNames.push_back(QString::fromStdString(stored));
  main->RunMenuCommand("StoreParametricTable1");
  ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.FileDialogs[0].FileName, "Run 1.par");
  EXPECT_TRUE(ui.texts.empty());

  // A failed write says so.
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("no/such/folder/x.par")));
  main->RunMenuCommand("StoreParametricTable1");
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find("Can not write to"), std::string::npos);
  ui.texts.clear();

  // Retrieved into another document: asked first; No keeps the table.
  DocumentFileName = temp.Path("other.zov");
  for (Integer r = 1; r <= 3; ++r) p->SetmyCell(1, 0, 10 * r, r, 1, 1);
  const std::string question = GetMessageText(395);
  ui.answers.push_back(mrNo);
  dialogs.FileNames.push_back(QString::fromStdString(stored));
  main->RunMenuCommand("RetrieveParametricTable1");
  EXPECT_TRUE(Shown(question));
  EXPECT_EQ(TableStores[TableKindParametric]->GetMyCellValue(0, 2, 1, 2), 20);
  EXPECT_EQ(TableStores[TableKindParametric]->TableName.str(), "Run:1");

  ui.texts.clear();
  ui.answers.push_back(mrYes);
  dialogs.FileNames.push_back(QString::fromStdString(stored));
  main->RunMenuCommand("RetrieveParametricTable1");
  EXPECT_TRUE(Shown(question));
  TTableStore* s = TableStores[TableKindParametric];
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Tables.size(), 1u);
  EXPECT_EQ(s->TableName.str(), "Saved Runs");
  EXPECT_EQ(s->GetMyCellValue(0, 2, 1, 2), 2);
  EXPECT_EQ(ActiveChildWindow, WindowTable[TableKindToWindowType(TableKindParametric)]);
  auto* form = qobject_cast<TTableForm*>(ActiveChildWindow);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->TabCaptions(), std::vector<std::string>{"Saved Runs"});

  // A file that is not a stored table: an illegal version, nothing changes.
  ui.texts.clear();
  dialogs.FileNames.push_back(QString::fromStdString(temp.Write("bad.par", std::string("\x03" "1x2", 4) + std::string(300, '\0'))));
  main->RunMenuCommand("RetrieveParametricTable1");
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find("An illegal character was encountered in position"), std::string::npos);
  EXPECT_EQ(TableStores[TableKindParametric]->TableName.str(), "Saved Runs");
}

TEST_F(TableFileCommandsTest, PrintWritesTheActiveTable) {
  ParametricOverXY();
  ASSERT_EQ(ActiveChildWindow, WindowTable[TableKindToWindowType(TableKindParametric)]);
  const std::string pdf = temp.Path("table.pdf");
  dialogs.FileNames.push_back(QString::fromStdString(pdf));
  dialogs.Expect("PrintDlg", [](QDialog& d) {
    auto& print = static_cast<TPrintDlg&>(d);
    // The table on the visible window's current tab is chosen.
    EXPECT_EQ(print.Box(4)->checkState(), Qt::Checked);
    print.OKBtn->click();
    return print.result();
  });
  main->RunMenuCommand("Print1");
  ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.FileDialogs[0].FileName, "Untitled.pdf");
  EXPECT_EQ(ReadFileText(pdf).substr(0, 4), "%PDF");
  EXPECT_TRUE(ui.texts.empty());
}

// The Parametric column menu's Insert Column to the Left offers the model's
// variables, and the chosen one goes before the column.
TEST_F(TableFileCommandsTest, ParametricColumnMenuInsertsVariablesBesideTheColumn) {
  ParametricOverXY();
  equations->Editor->SetPlainText("x = 2\ry = x + 3\rz = y * 2");
  auto* form = qobject_cast<TTableForm*>(WindowTable[TableKindToWindowType(TableKindParametric)]);
  ASSERT_NE(form, nullptr);
  dialogs.Expect("NewTableDlg", [](QDialog& d) {
    auto& dlg = static_cast<TNewTableDlg&>(d);
    EXPECT_FALSE(dlg.findChild<TTableChoiceBox*>()->isEnabled());
    QList<QListWidgetItem*> z = dlg.VarList()->findItems("z", Qt::MatchExactly);
    EXPECT_EQ(z.size(), 1);
    if (z.isEmpty()) return int(QDialog::Rejected);
    z[0]->setSelected(true);
    dlg.Include();
    EXPECT_TRUE(dlg.Ok());
    return int(QDialog::Accepted);
  });
  form->InsertColumnBeside(2, true);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  TTableStore* p = TableStores[TableKindParametric];
  ASSERT_EQ(TableCols[TableKindParametric], 3);
  EXPECT_EQ(p->theDataLink(1)->VarNo, FindVariable("x"));
  EXPECT_EQ(p->theDataLink(2)->VarNo, FindVariable("z"));
  EXPECT_EQ(p->theDataLink(3)->VarNo, FindVariable("y"));
  EXPECT_EQ(p->GetMyCellValue(0, 2, 1, 2), 2);
}

// A refused entry still in a Lookup cell keeps the row and column commands
// from moving the cells under it.
TEST_F(TableFileCommandsTest, RowAndColumnCommandsWaitForARefusedEntry) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 3, 2);
  main->SyncTableWindows(TableKindLookup, true);
  auto* form = qobject_cast<TTableForm*>(WindowTable[TableKindToWindowType(TableKindLookup)]);
  ASSERT_NE(form, nullptr);
  TTableModel* m = form->Model();
  EXPECT_FALSE(m->setData(m->index(1, 0), "abc", Qt::EditRole));
  main->RunMenuCommand("InsertDeleteLookupCols1");
  main->RunMenuCommand("InsertDeleteLookupRows1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(TableCols[TableKindLookup], 2);
  EXPECT_EQ(TableRows[TableKindLookup], 3);
  // Corrected, the entry goes in and the dialog opens.
  EXPECT_TRUE(m->setData(m->index(1, 0), "7", Qt::EditRole));
  dialogs.Expect("InsertColsDlg", [](QDialog&) { return int(QDialog::Rejected); });
  main->RunMenuCommand("InsertDeleteLookupCols1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(TableStores[TableKindLookup]->GetMyCellValue(0, 2, 1, 2), 7);
}

// A macro's COPY with headers, then PASTE into the numbers of a table: the
// paste would have to ask whether the column is to hold text, which nobody
// can answer in a run without a display, so the run fails there; without
// headers it pastes.
TEST_F(TableFileCommandsTest, MacroPasteOfACopyWithHeadersFailsWhereItWouldAsk) {
  TTableStore* p = ParametricOverXY();
  ui.showsWindows = false;
  TQtMacroHost host;
  SetMacroHost(&host);
  RunMacroText({"COPY /H PARAMETRICTABLE 'Run:1' R1 C1 R2 C1", "PASTE PARAMETRIC 'Run:1' R3 C1"},
               temp.Path("headers.zmf"));
  EXPECT_EQ(ErrorNo, ExplainedError);
  EXPECT_EQ(ErrorText.str(),
            "A non-numeric character was encountered while attempting to paste 'x' in row 3 column 1.  Nobody can "
            "answer its question here, so the paste stopped there.");
  EXPECT_EQ(p->GetMyCellValue(0, 3, 1, 2), 3);
  EXPECT_FALSE(p->theDataLink(1)->isStrVar);

  ClearErrorState();
  RunMacroText({"COPY PARAMETRICTABLE 'Run:1' R1 C1 R2 C1", "PASTE PARAMETRIC 'Run:1' R2 C1"},
               temp.Path("values.zmf"));
  EXPECT_EQ(ErrorNo, 0) << ErrorText.str();
  EXPECT_EQ(p->GetMyCellValue(0, 2, 1, 2), 1);
  EXPECT_EQ(p->GetMyCellValue(0, 3, 1, 2), 2);
  SetMacroHost(nullptr);
  ClearErrorState();
}

}  // namespace
