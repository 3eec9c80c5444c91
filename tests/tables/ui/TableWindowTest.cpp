// The table window over its store: tabs, cells through the model, typing,
// a refused entry, the header and cell painting (pictures in /tmp), and the
// window freed with its last table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <algorithm>
#include <functional>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QMouseEvent>
#include <QTabBar>
#include <QTableView>

#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"
#include "tables/ui/TAlterValuesDlg.h"
#include "tables/ui/TDeleteTableDlg.h"
#include "tables/ui/TFormatTableDlg.h"
#include "tables/ui/TInsertColsDlg.h"
#include "tables/ui/TInsertRunsDlg.h"
#include "tables/ui/TLookupTablePaste.h"
#include "platform/CodePage1252.h"
#include "tables/ui/TNewLookupDlg.h"
#include "tables/ui/TNewTableDlg.h"
#include "uikit/TSkipStrLabelDlg.h"
#include "tables/ui/TSortForm.h"
#include "uikit/TTabInfoDlg.h"
#include "tables/ui/TTableChgDlg.h"
#include "uikit/TTableChoiceBox.h"
#include "tables/ui/TTableForm.h"
#include "tests/support/MainVariables.h"
#include "tests/support/RecordingUi.h"
#include "uikit/ModalDialogs.h"

namespace {

// Exercises the table windows and table dialogs without a user: each test fills a table store,
// opens the window or dialog over it, acts through widgets, model or key events, and reads the
// result back from the store. Alerts go to a recording host that also supplies scripted answers,
// and modal dialogs are answered by queued steps. Stores, windows, macro hooks and the changed
// flag are process-wide, so tests restore what they set. Model indexes count from 0 while store
// rows and columns count from 1, so index(1, 0) is cell (2, 1) of the store.
class TableWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    // The sum row is a global display option; TearDown turns it off again so that a later test in
    // the same process does not inherit an extra row.
    ActiveFormatInfo.ShowSum = true;
  }
  void TearDown() override {
    for (Integer kind = 1; kind <= NTableKinds; ++kind) {
      // Windows go before their stores, because their models read the store. Deleting a null
      // pointer does nothing, so kinds without a window need no check; the entry is cleared so
      // that no dangling pointer stays in the global array.
      delete WindowTable[TableKindToWindowType(kind)];
      WindowTable[TableKindToWindowType(kind)] = nullptr;
    }
    CloseAllTableStores();
    DisposeAllModelRecords();
    ActiveFormatInfo.ShowSum = false;
    ClearErrorState();
  }

  // Table 1 over T [C] and P [kPa]: 6 runs, entered T, computed P, the sum row,
  // run 3 bordered and coloured.
  TTableStore* Parametric() {
    TTableStore* p = OpenTableStore(TableKindParametric);
    MultipleTableRec* t = p->AddTable("Table 1", 6, 0);
    p->AppendColumn(t, "T", AddMainVariable("T", "C", DecForm{1, 1}));
    p->AppendColumn(t, "P", AddMainVariable("P", "kPa", DecForm{1, 2}));
    p->AppendColumn(t, "rho", AddMainVariable("rho", "kg/m3", DecForm{1, 3}));
    p->AppendColumn(t, "x_1_2", AddMainVariable("x_1_2", "s-1", DecForm{3, 3}));
    p->SelectTable(1);
    // One row beyond the runs is reserved for the sums, which is why the model reports 7 rows for
    // 6 runs.
    p->NExtraRows = 1;
    for (Integer r = 1; r <= 6; ++r) {
      // The last argument marks the cell as entered (1) or computed (0). The entered T comes first
      // in each run because entering a value empties that run's computed cells; set last, it would
      // wipe P, rho and x_1_2.
      p->SetmyCell(1, 1, 20.0L * r, r, 1, 1);
      p->SetmyCell(1, 1, 100.0L + r * 2.5L, r, 2, 0);
      p->SetmyCell(1, 1, 1000.0L / r, r, 3, 0);
      p->SetmyCell(1, 1, 0.5L * r, r, 4, 0);
    }
    // Sums are taken once the runs are complete. T holds 20, 40, 60, 80, 100 and 120, so its sum
    // cell becomes 420.
    for (Integer c = 1; c <= 4; ++c) p->FillSumAvg(c);
    p->theDataLink(2)->BackColorIndex = 7;
    p->ManageRowInfo();
    t->RowInfo[2].Border = 1;
    t->RowInfo[2].ColorNo = 3;
    p->MultipleTableRefresh();
    return p;
  }
  // Shows the widget at a fixed size and lets Qt finish its layout before the grab, so callers can
  // also measure header positions afterwards. Only an empty grab fails the test; the result of
  // writing the picture is not checked.
  static void Save(QWidget& w, const char* path) {
    w.resize(560, 300);
    w.show();
    QApplication::processEvents();
    QImage image = w.grab().toImage();
    EXPECT_FALSE(image.isNull());
    image.save(path);
  }

  // ui is declared before scoped because members are built in order and destroyed in reverse: the
  // host exists before it is installed and outlives its installation.
  RecordingUi ui;
  ScopedUiHost scoped{ui};
};

TEST_F(TableWindowTest, ParametricGridReadsTheStoreAndTakesTyping) {
  Parametric();
  TTableForm* form = TableFormOf(nullptr, TableKindParametric);
  ASSERT_NE(form, nullptr);
  TTableModel* m = form->Model();
  EXPECT_EQ(m->rowCount(), 7);  // 6 runs and the sum
  EXPECT_EQ(m->columnCount(), 4);
  EXPECT_EQ(m->data(m->index(0, 0), Qt::DisplayRole).toString(), "20.0");
  EXPECT_EQ(m->headerData(6, Qt::Vertical, Qt::DisplayRole).toString(), "Sum");
  EXPECT_EQ(m->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "Run 2");
  // Index 6 is the seventh row, the sum, which can be read but not typed into.
  EXPECT_FALSE(m->flags(m->index(6, 0)) & Qt::ItemIsEditable);
  EXPECT_EQ(m->data(m->index(6, 0), Qt::DisplayRole).toString(), "420.0");
  Save(*form, "/tmp/tabwin35_parametric.png");
  // A blank between the digits does not spoil the number: "1 500" is stored as 1500 in run 2.
  EXPECT_TRUE(m->setData(m->index(1, 0), "1 500", Qt::EditRole));
  EXPECT_EQ(TableStores[TableKindParametric]->GetMyCellValue(0, 2, 1, 2), 1500);
  // A refused text leaves setData false, yet the edit role hands the same text back, so an editor
  // opened again shows what was typed and not the old number.
  EXPECT_FALSE(m->setData(m->index(1, 0), "abc", Qt::EditRole));
  EXPECT_EQ(m->data(m->index(1, 0), Qt::EditRole).toString(), "abc");
  EXPECT_EQ(form->TabCaptions(), std::vector<std::string>{"Table 1"});
}

// Typing a column of numbers: Enter takes the entry and moves to the cell
// below, Shift+Enter above, Tab to the right; Enter on a cell not being
// edited moves as well, and not past the last run. The grid ends its editors
// itself: Qt has nothing to warn about.
TEST_F(TableWindowTest, EnterMovesDownAColumnAsInASpreadsheet) {
  // Static because a Qt message handler is a plain function pointer: the lambda may not capture,
  // but it can reach a static local. It is cleared next since its contents would outlast one run
  // of the test.
  static QStringList warnings;
  warnings.clear();
  // Keeps only messages that mention an editor. The handler replaced here is held and put back
  // near the end, before the list is judged.
  const QtMessageHandler held = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.contains("editor")) warnings << text;
  });
  TTableStore* p = Parametric();
  TTableForm* form = TableFormOf(nullptr, TableKindParametric);
  ASSERT_NE(form, nullptr);
  form->resize(560, 300);
  form->show();
  QApplication::processEvents();
  QTableView* grid = form->Grid();
  // sendEvent delivers at once, so the effect of a key can be checked on the next line without
  // running the event loop. Press and release both go to the widget given, whichever has the
  // focus.
  const auto key = [](QWidget* w, int k, const QString& text = {}, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, m, text);
    QApplication::sendEvent(w, &release);
  };
  // Typed on the grid: the first key opens the editor, the rest go to it.
  const auto type = [&](const QString& text) {
    // For digits the character's code is also Qt's key code, for example '1' is 0x31 and so is
    // Qt::Key_1. The text goes along with the key and is what the editor takes in. After this
    // first key the focus must have left the grid for the new editor.
    key(grid, text[0].unicode(), text.left(1));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, grid);
    for (int i = 1; i < text.size(); ++i) key(editor, text[i].unicode(), text.mid(i, 1));
  };
  // Asked afresh at each use, since the focus goes back and forth between the grid and its cell
  // editors; a stored pointer would go stale after the first entry.
  const auto editor = [] { return QApplication::focusWidget(); };
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, 0));
  type("11");
  key(editor(), Qt::Key_Return);
  EXPECT_EQ(p->GetMyCellValue(0, 1, 1, 2), 11);
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));
  EXPECT_EQ(QApplication::focusWidget(), grid);
  type("12");
  key(editor(), Qt::Key_Enter, {}, Qt::KeypadModifier);
  EXPECT_EQ(p->GetMyCellValue(0, 2, 1, 2), 12);
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 0));
  type("13");
  // Row by row: 11 went into run 1 and 12 into run 2, leaving the cursor on run 3. Shift+Return
  // stores 13 there and steps back up to run 2, where 14 then replaces the 12.
  key(editor(), Qt::Key_Return, {}, Qt::ShiftModifier);
  EXPECT_EQ(p->GetMyCellValue(0, 3, 1, 2), 13);
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));
  type("14");
  key(editor(), Qt::Key_Tab);
  EXPECT_EQ(p->GetMyCellValue(0, 2, 1, 2), 14);
  EXPECT_EQ(grid->currentIndex().column(), 1);
  // Goes to whichever widget has the focus after Tab, so that the next part starts with no entry
  // under way.
  key(editor(), Qt::Key_Escape);
  // Not editing: Enter moves on, and stops at the last run (the sum row
  // below it is not entered).
  grid->setFocus();
  // Row 4 is run 5. The first Return reaches run 6 at row 5 and the second stays there, although
  // the model still has row 6 for the sum.
  grid->setCurrentIndex(grid->model()->index(4, 0));
  key(grid, Qt::Key_Return);
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(5, 0));
  key(grid, Qt::Key_Return);
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(5, 0));
  // A refused entry comes back for correction in its own cell.
  type("ab");
  key(editor(), Qt::Key_Return);
  // Pending events run before the check, so an editor that is reopened through the event loop has
  // had its turn. The focus must then lie inside the grid but not on the grid itself.
  QApplication::processEvents();
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(5, 0));
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(grid->isAncestorOf(editor()) && editor() != grid);
  qInstallMessageHandler(held);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();
}

TEST_F(TableWindowTest, LookupAndArraysWindowsAndTheirEnd) {
  MultipleTableRec* l = MultipleTableSetup(TableKindLookup, "Lookup 1", 5, 3);
  TTableStore* s = TableStores[TableKindLookup];
  // A title carries the column's name and its units, parted by a carriage return.
  s->theDataLink(1)->Title = "Velocity\r[m/s]";
  s->theDataLink(2)->Title = "m\r[kg]";
  s->theDataLink(3)->Title = "Name";
  s->theDataLink(3)->isStrVar = true;
  s->theDataLink(3)->LForm.Style = 4;
  for (Integer r = 1; r <= 5; ++r) {
    s->SetmyCell(1, 0, r * 1.5L, r, 1, 1);
    s->SetmyCell(1, 0, r * r, r, 2, 1);
    // A cell of a string column holds what InternString returns for the text, passed like a
    // number; isStrVar on the column tells the two apart, so it is set before the cells are
    // filled.
    s->SetmyCell(1, 0, InternString("item " + std::to_string(r)), r, 3, 1);
  }
  l->TabColor = 0x00FFFF;
  MultipleTableSetup(TableKindLookup, "Lookup 2", 2, 2);
  // Setting up a table makes it the current one, so Lookup 1 has to be selected again after Lookup
  // 2 was added.
  s->SelectTable(1);
  TTableForm* lookup = TableFormOf(nullptr, TableKindLookup);
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->TabCaptions().size(), 2u);
  Save(*lookup, "/tmp/tabwin35_lookup.png");

  MultipleTableSetup(TableKindArrays, "Main", 4, 2);
  TTableStore* a = TableStores[TableKindArrays];
  a->theDataLink(1)->Title = "X[i]";
  a->theDataLink(2)->Title = "Y[i]\r[m]";
  // Moves the first row's label to element 0: the header then reads "[0]" for model row 0.
  a->Table(1)->MinArrayNumber = 0;
  a->SelectTable(1);
  TTableForm* arrays = TableFormOf(nullptr, TableKindArrays);
  ASSERT_NE(arrays, nullptr);
  EXPECT_EQ(arrays->Model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "[0]");
  EXPECT_FALSE(arrays->Model()->flags(arrays->Model()->index(0, 0)) & Qt::ItemIsEditable);
  // The last table gone frees the window.
  a->DeleteSingleTable(1);
  // The window does not follow the store by itself here: this call compares the two and drops the
  // window. Afterwards neither arrays nor a may be used, as both global entries are null.
  SyncTableWindow(nullptr, TableKindArrays);
  EXPECT_EQ(WindowTable[TableKindToWindowType(TableKindArrays)], nullptr);
  EXPECT_EQ(TableStores[TableKindArrays], nullptr);
}

// The rows' header measures a label once: a window made again over rows of
// the same labels (as each solve after New makes the Arrays window anew)
// measures none. Its width is Qt's own header's over the same rows, a bold
// marked run among them too, and it answers clicks as Qt's own.
TEST_F(TableWindowTest, RowHeaderMeasuresEachLabelOnceAtQtsOwnWidth) {
  // The yardstick is a plain QTableView with the same font and model. setModel does not take
  // ownership, so the form's model survives when the local view goes.
  auto qtsWidth = [](TTableForm* form) {
    QTableView plain;
    plain.setFont(form->Grid()->font());
    plain.setModel(form->Model());
    return plain.verticalHeader()->sizeHint().width();
  };
  auto shown = [](Integer kind) {
    TTableForm* form = TableFormOf(nullptr, kind);
    form->resize(400, 300);
    form->show();
    QApplication::processEvents();
    return form;
  };
  MultipleTableSetup(TableKindArrays, "Main", 3000, 1);
  TableStores[TableKindArrays]->SelectTable(1);
  TTableForm* first = shown(TableKindArrays);
  QHeaderView* rows = first->Grid()->verticalHeader();
  // QTableView switches these two properties on for the header it creates itself, but not for one
  // installed later, so a replacement header must set them. An untouched view supplies the
  // expected values.
  const QTableView qts;
  EXPECT_EQ(rows->sectionsClickable(), qts.verticalHeader()->sectionsClickable());
  EXPECT_EQ(rows->highlightSections(), qts.verticalHeader()->highlightSections());
  EXPECT_EQ(rows->sizeHint().width(), qtsWidth(first));
  delete first;
  // Read after the first window has gone and before the second is built. An equal count afterwards
  // shows that the 3000 labels were taken from measurements that outlive the window.
  const std::uint64_t measured = RowLabelsMeasuredForTest();
  TTableForm* again = shown(TableKindArrays);
  EXPECT_EQ(RowLabelsMeasuredForTest(), measured);
  EXPECT_EQ(again->Grid()->verticalHeader()->sizeHint().width(), qtsWidth(again));

  MultipleTableSetup(TableKindParametric, "Table 1", 300, 2);
  TTableForm* runs = shown(TableKindParametric);
  // A bold label can be wider than the same text in the normal face, so the run is marked first
  // and the header reset after it; the width is then asked for with the mark in place.
  runs->ShowAnimatedRun(288);
  runs->Grid()->verticalHeader()->reset();
  EXPECT_EQ(runs->Grid()->verticalHeader()->sizeHint().width(), qtsWidth(runs));
}

TEST_F(TableWindowTest, DialogsOpenWithTheirTexts) {
  Parametric();
  // A selection is given as left column, top row, right column, bottom row: columns 2 to 4 over
  // rows 1 to 3 here. The title follows the selected columns; with an empty selection, as in the
  // next dialog, it names the single column passed in.
  TFormatTableDlg several(nullptr, TableKindParametric, 2, TableSelection{2, 1, 4, 3});
  EXPECT_EQ(several.windowTitle(), "Format Columns 2 to 4");
  EXPECT_EQ(several.StyleBox()->findText("Hidden"), -1);
  TFormatTableDlg one(nullptr, TableKindParametric, 1, TableSelection{});
  EXPECT_EQ(one.windowTitle(), "Format Parametric Table Column 1");

  TNewTableDlg create(nullptr, false);
  // Only the proposed name is looked at. This dialog is not confirmed, so no second table exists
  // for the checks further down.
  EXPECT_EQ(create.NameEdit()->text(), "Table 2");
  TNewTableDlg change(nullptr, true);
  EXPECT_EQ(change.windowTitle(), "Insert/Delete Variables");
  EXPECT_EQ(change.TableList()->count(), 4);
  // Item 3 is x_1_2, the fourth column. Apply already removes it from the store, leaving 3
  // columns, and reject undoes even an applied change, bringing back 4.
  change.TableList()->item(3)->setSelected(true);
  change.Exclude();
  change.Apply();
  EXPECT_EQ(TableCols[TableKindParametric], 3);
  change.reject();
  EXPECT_EQ(TableCols[TableKindParametric], 4);

  TSortForm sort(nullptr, TableKindParametric, 1);
  EXPECT_EQ(sort.ColumnName, "Sort T in Table 1");
  EXPECT_EQ(sort.BotSpin()->value(), 6);
  EXPECT_TRUE(sort.Ascending()->isChecked());
  EXPECT_TRUE(sort.AllColumns()->isChecked());
  sort.Descending()->click();
  sort.OKClick();
  // Descending order puts old run 6 first, with T = 120. Its rho of 1000/6 must arrive in the same
  // row, which shows that whole runs were moved and not just the sorted column.
  EXPECT_EQ(TableStores[TableKindParametric]->GetMyCellValue(0, 1, 1, 2), 120);
  EXPECT_EQ(TableStores[TableKindParametric]->GetMyCellValue(0, 1, 3, 2), 1000.0L / 6);

  TDeleteTableDlg del(nullptr, TableKindParametric);
  EXPECT_EQ(del.windowTitle(), "Delete 1 Parametric  table");
  EXPECT_EQ(del.TableListBox()->item(0)->text(), "1. Table 1");
  // The title counts the selected tables and changes from "table" to "tables" for 0. With nothing
  // selected there is nothing to delete, so the button goes dead until the item is chosen again.
  del.TableListBox()->clearSelection();
  EXPECT_EQ(del.windowTitle(), "Delete 0 Parametric  tables");
  EXPECT_FALSE(del.DeleteButton()->isEnabled());
  del.TableListBox()->item(0)->setSelected(true);
  del.DeleteClick();
  // The store itself goes with its last table, so code holding a store pointer must look it up
  // again after a deletion.
  EXPECT_EQ(TableStores[TableKindParametric], nullptr);
}

TEST_F(TableWindowTest, NewLookupDialogRefusesATakenTitleAndMakesTheTable) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 5, 3);
  MultipleTableSetup(TableKindLookup, "Lookup 3", 2, 2);
  TNewLookupDlg dlg(nullptr);
  EXPECT_EQ(dlg.windowTitle(), "New Lookup Table");
  // The proposal fills the gap: with Lookup 1 and Lookup 3 present, it is the lowest free number
  // and not the count plus one.
  EXPECT_EQ(dlg.TitleEdit()->text(), "Lookup 2");
  // The blanks around the name do not make it a new one: it still clashes with Lookup 3.
  dlg.TitleEdit()->setText(" Lookup 3 ");
  EXPECT_FALSE(dlg.Ok());
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text,
            "The table name provided is either illegal or it duplicates an existing Lookup Table name.");
  EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Error);
  // The refusal is told to the user but leaves no pending error number behind, and the table count
  // stays at 2, so the same dialog can be confirmed again with a better title.
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(TableStores[TableKindLookup]->Tables.size(), 2u);

  dlg.TitleEdit()->setText("Steel");
  dlg.RowsEdit()->setValue(7);
  dlg.ColumnsEdit()->setValue(4);
  EXPECT_TRUE(dlg.Ok());
  EXPECT_EQ(TableStores[TableKindLookup]->TableName.str(), "Steel");
  EXPECT_EQ(TableRows[TableKindLookup], 7);
  EXPECT_EQ(TableCols[TableKindLookup], 4);
  EXPECT_EQ(TableStores[TableKindLookup]->Tables.size(), 3u);
}

// A table's name is stored by the document: a character its code page
// lacks is refused at OK, named, and no table is made or renamed to '?'.
TEST_F(TableWindowTest, ANameTheDocumentCannotHoldIsRefusedAtOnce) {
  // The bytes C5 82 are the UTF-8 form of U+0142. The message names the character by its number,
  // so it can be found even where it cannot be shown.
  const std::string said = "The table name \"Tabela \xC5\x82\" holds the character U+0142, which a ZOV document "
                           "cannot hold: its text takes the characters of code page 1252 only.";
  TNewLookupDlg lookup(nullptr);
  lookup.TitleEdit()->setText(QString::fromUtf8("Tabela \xC5\x82"));
  EXPECT_FALSE(lookup.Ok());
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(PersonText(ui.dialogs[0].text), said);
  // The name is tested before anything is built: not even an empty Lookup store is left behind,
  // and the typed text stays in the box for correction.
  EXPECT_EQ(TableStores[TableKindLookup], nullptr);
  EXPECT_EQ(lookup.TitleEdit()->text(), QString::fromUtf8("Tabela \xC5\x82"));

  Parametric();
  const std::size_t tables = TableStores[TableKindParametric]->Tables.size();
  TNewTableDlg create(nullptr, false);
  create.NameEdit()->setText(QString::fromUtf8("Tabela \xC5\x82"));
  EXPECT_FALSE(create.Ok());
  ASSERT_EQ(ui.dialogs.size(), 2u);
  EXPECT_EQ(PersonText(ui.dialogs[1].text), said);
  EXPECT_EQ(TableStores[TableKindParametric]->Tables.size(), tables);
  // What the code page holds is taken whole.
  create.NameEdit()->setText(QString::fromUtf8("Tabela \xC3\xB3"));
  EXPECT_TRUE(create.Ok());
  // U+00F3 is two bytes in UTF-8 (C3 B3) but the single byte F3 in code page 1252, and that byte
  // is what the store keeps.
  EXPECT_EQ(TableStores[TableKindParametric]->TableName.str(), "Tabela \xF3");
}

TEST_F(TableWindowTest, InsertRowsDialogOverTheChosenTables) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 5, 2);
  MultipleTableSetup(TableKindLookup, "Lookup 2", 3, 1);
  TTableStore* s = TableStores[TableKindLookup];
  s->SelectTable(1);
  TInsertRunsDlg dlg(nullptr, TableKindLookup);
  EXPECT_EQ(dlg.windowTitle(), "Insert or Delete Lookup Table Rows");
  EXPECT_EQ(dlg.InsertButton()->text(), "Insert Rows");
  EXPECT_FALSE(dlg.AfterRowEdit()->isEnabled());
  // The same two position buttons serve inserting and deleting, so their texts change with the
  // mode and must change back when Insert is chosen again.
  dlg.DeleteButton()->click();
  EXPECT_EQ(dlg.Attop()->text(), "From the top");
  EXPECT_EQ(dlg.Atbottom()->text(), "From the bottom");
  dlg.InsertButton()->click();
  EXPECT_EQ(dlg.Atbottom()->text(), "At bottom");
  // Entry 0 stands for all tables. Picking 1 and 2 with true then takes each one out of the
  // choice, until none is left and OK is disabled.
  dlg.TableIDBox()->Pick(0, false);
  EXPECT_EQ(dlg.TableIDBox()->FaceText(), "All (2) tables selected");
  dlg.TableIDBox()->Pick(1, true);
  dlg.TableIDBox()->Pick(2, true);
  EXPECT_EQ(dlg.TableIDBox()->FaceText(), "none of the tables is selected");
  EXPECT_FALSE(dlg.OkButton()->isEnabled());
  dlg.TableIDBox()->Pick(0, false);
  EXPECT_TRUE(dlg.OkButton()->isEnabled());
  dlg.Atbottom()->click();
  // Four rows are added to each chosen table, so 5 becomes 9 and 3 becomes 7. TableRows follows
  // the current table, hence the SelectTable before each check.
  dlg.RowsEdit()->setValue(4);
  dlg.Ok();
  // The undo record belongs to the table kind and not to the dialog, so the test drops it rather
  // than leave it for the next one.
  TableUndoOf(TableKindLookup).DisposeUndo();
  s->SelectTable(1);
  EXPECT_EQ(TableRows[TableKindLookup], 9);
  s->SelectTable(2);
  EXPECT_EQ(TableRows[TableKindLookup], 7);
}

TEST_F(TableWindowTest, InsertColumnsDialog) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 3, 4);
  MultipleTableSetup(TableKindLookup, "Lookup 2", 3, 2);
  TInsertColsDlg dlg(nullptr);
  EXPECT_EQ(dlg.windowTitle(), "Insert or Delete Lookup Table Columns");
  EXPECT_EQ(dlg.TableIDBox()->currentText(), "Lookup 2");
  EXPECT_TRUE(dlg.Attop()->isChecked());
  // The last table set up is current, and its 2 columns give the starting value. This 2 stays when
  // Lookup 1 is chosen below, so the new column becomes number 3 of 5 and is titled after that
  // place.
  EXPECT_EQ(dlg.AfterColEdit()->value(), 2);
  dlg.Atbottom()->click();
  dlg.DeleteButton()->click();
  // Changing to Delete returns the choice to the first position, whatever was chosen for
  // inserting.
  EXPECT_TRUE(dlg.Attop()->isChecked());
  EXPECT_EQ(dlg.Atbottom()->text(), "From right");
  dlg.InsertButton()->click();
  dlg.AfterCol()->click();
  EXPECT_TRUE(dlg.AfterColEdit()->isEnabled());
  dlg.TableIDBox()->setCurrentIndex(0);
  EXPECT_TRUE(dlg.Ok());
  TableUndoOf(TableKindLookup).DisposeUndo();
  EXPECT_EQ(TableStores[TableKindLookup]->TableName.str(), "Lookup 1");
  EXPECT_EQ(TableCols[TableKindLookup], 5);
  EXPECT_EQ(TableStores[TableKindLookup]->theDataLink(3)->Title.str(), "New 3");
}

TEST_F(TableWindowTest, AlterValuesFillsAndCancelRestores) {
  TTableStore* p = Parametric();
  const Extended before = p->GetMyCellValue(0, 2, 1, 2);
  TTableChgDlg dlg(nullptr, TableKindParametric, 1, TableSelection{}, "C");
  EXPECT_EQ(dlg.LastRunV()->value(), 6);
  EXPECT_EQ(dlg.FirstValue()->text(), "20.0");
  dlg.FirstValue()->setText("0");
  dlg.IncorLast()->setText("100");
  dlg.LastRunV()->setValue(5);
  std::vector<std::string> lines;
  MacroRecording = true;
  // The hook holds a reference to the local list, so it is cleared along with the recording flag
  // before the list goes out of scope.
  MacroMemoAddHook = [&lines](const std::string& line) { lines.push_back(line); };
  ASSERT_TRUE(dlg.Ok());  // Apply
  MacroRecording = false;
  MacroMemoAddHook = nullptr;
  EXPECT_EQ(lines, std::vector<std::string>{"AlterValues  'Table 1'  T  Rows=1..5  First=0 Last=100"});
  // Five rows from 0 to 100 give steps of 100 / 4 = 25, so run 2 holds 25 and run 5 holds 100.
  EXPECT_EQ(p->GetMyCellValue(0, 2, 1, 2), 25);
  EXPECT_EQ(p->GetMyCellValue(0, 5, 1, 2), 100);

  // Twenty rows of six: No keeps everything and the dialog open.
  dlg.LastRunV()->setValue(20);
  // The answer is queued before Ok asks its question. The table has 6 runs, so 20 rows would need
  // 14 more; after No, the last row falls back to 6.
  ui.answers = {mrNo};
  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(ui.dialogs.back().text, "Confirmation: Add 14 rows to Parametric Table:Table 1?");
  EXPECT_EQ(dlg.LastRunV()->value(), 6);
  EXPECT_EQ(TableRows[TableKindParametric], 6);

  dlg.IncorLast()->setText("1x");
  EXPECT_FALSE(dlg.Ok());
  // Cancel reaches back past the successful Apply to the values from when the dialog opened: run 2
  // is 40 again and not 25.
  dlg.reject();
  EXPECT_EQ(p->GetMyCellValue(0, 2, 1, 2), before);
}

TEST_F(TableWindowTest, AlterValuesPutsOneStringInEveryRow) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 4, 1);
  TTableStore* s = TableStores[TableKindLookup];
  s->theDataLink(1)->isStrVar = true;
  s->theDataLink(1)->LForm.Style = 4;
  {
    // The current cell alone leaves the whole column.
    TTableChgDlg cell(nullptr, TableKindLookup, 1, TableSelection{1, 3, 1, 3}, "");
    EXPECT_EQ(cell.FirstRunV()->value(), 1);
    EXPECT_EQ(cell.LastRunV()->value(), 4);
    cell.reject();
  }
  TTableChgDlg dlg(nullptr, TableKindLookup, 1, TableSelection{1, 2, 1, 3}, "");
  EXPECT_EQ(dlg.FirstRunV()->value(), 2);
  EXPECT_EQ(dlg.LastRunV()->value(), 3);
  EXPECT_EQ(dlg.SetValues()->text(), "Enter Strings");
  dlg.FirstValue()->setText("steel");
  ASSERT_TRUE(dlg.Ok());
  String255 text;
  Boolean entered = false;
  // Row 3 is the last row of the chosen range and row 1 lies just outside it, so both the filling
  // and its limit are checked.
  s->GetMyCell(0, 3, 1, text, 255, entered, 2);
  EXPECT_EQ(text.str(), "steel");
  s->GetMyCell(0, 1, 1, text, 255, entered, 2);
  EXPECT_NE(text.str(), "steel");
}

TEST_F(TableWindowTest, AlterValuesComputesALookupColumnFromAnEquation) {
  // A column equation is compiled, so the compiler's state, the default variable information and
  // the built-in functions have to be there first. The decimal separator is fixed so that the
  // result does not depend on the machine's settings.
  ResetCompilerState();
  SetFallbackDefaultVarInfo();
  BuildBuiltInFunctionTable();
  SetDecimalSeparator('.');
  MultipleTableSetup(TableKindLookup, "Lookup 1", 3, 2);
  TTableStore* s = TableStores[TableKindLookup];
  for (Integer r = 1; r <= 3; ++r) s->SetmyCell(0, 0, r, r, 1, 1);
  {
    TTableChgDlg dlg(nullptr, TableKindLookup, 2, TableSelection{}, "");
    ASSERT_TRUE(dlg.SetEquation()->isEnabled());
    dlg.SetEquation()->setChecked(true);
    // The table has 2 columns, so #3 points outside it. The equation is refused with the allowed
    // range and the dialog stays usable.
    dlg.EquationEdit()->setText("#3*2");
    EXPECT_FALSE(dlg.Ok());
    EXPECT_EQ(ui.dialogs.back().text, "A column number must follow the # symbol and it must be between 1 and 2.");
    dlg.EquationEdit()->setText("#1*2");
    ASSERT_TRUE(dlg.Ok());
    // Accepting makes the applied values final: 1, 2, 3 in column 1 have become 2, 4, 6 in column
    // 2. Those are the values that the later Cancel goes back to.
    dlg.accept();
  }
  for (Integer r = 1; r <= 3; ++r) EXPECT_EQ(s->GetMyCellValue(0, r, 2, 2), 2 * r);
  // The column keeps its equation for the next opening; Cancel puts the
  // cells back.
  TTableChgDlg again(nullptr, TableKindLookup, 2, TableSelection{}, "");
  EXPECT_TRUE(again.SetEquation()->isChecked());
  EXPECT_EQ(again.EquationEdit()->text(), "#1*2");
  // Takes column 1 from the row above, so the filling starts at row 2, as row 1 has none above it.
  // Row 3 then gets row 2's value, 2.
  again.EquationEdit()->setText("#1[#R-1]");
  again.FirstRunV()->setValue(2);
  ASSERT_TRUE(again.Ok());
  EXPECT_EQ(s->GetMyCellValue(0, 3, 2, 2), 2);
  again.reject();
  EXPECT_EQ(s->GetMyCellValue(0, 3, 2, 2), 6);
  // Parametric columns have no equations.
  Parametric();
  TTableChgDlg parametric(nullptr, TableKindParametric, 1, TableSelection{}, "C");
  EXPECT_FALSE(parametric.SetEquation()->isEnabled());
}

TEST_F(TableWindowTest, AlterValuesOverSeveralTablesAndCancelRestoresThemAll) {
  TTableStore* p = Parametric();
  // The variable numbers are read from Table 1's columns so that Table 2 can show the same
  // variables in the other order. The dialog must find T by its variable and not by its column
  // position.
  const Integer T = p->theDataLink(1)->VarNo, P = p->theDataLink(2)->VarNo;
  // Table 2 has T second.
  MultipleTableRec* t2 = p->AddTable("Table 2", 5, 0);
  p->AppendColumn(t2, "P", P);
  p->AppendColumn(t2, "T", T);
  for (Integer r = 1; r <= 5; ++r) {
    p->SetmyCell(2, 0, 1000 + r, r, 2, 1);
    p->SetmyCell(2, 0, 7, r, 1, 0);
  }
  p->SelectTable(1);
  // Values are read from the current table, so the helper selects the wanted one, reads it and
  // returns to table 1, leaving the dialog's view of the current table undisturbed.
  auto cell = [p](Integer id, Integer r, Integer c) {
    p->SelectTable(id);
    const Extended v = p->GetMyCellValue(0, r, c, 2);
    p->SelectTable(1);
    return v;
  };
  {
    TAlterValuesDlg dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Alter Parametric Table Values");
    ASSERT_EQ(dlg.ListBox()->count(), 4);
    EXPECT_EQ(dlg.ListBox()->item(0)->text(), "T");
    EXPECT_EQ(dlg.FirstValue()->text(), "20.0");
    EXPECT_EQ(dlg.TableIDBox()->FaceText(), "Table 1");
    dlg.TableIDBox()->Pick(0, false);
    EXPECT_EQ(dlg.TableIDBox()->FaceText(), "All (2) tables selected");
    dlg.SpinFirst()->setValue(1);
    dlg.SpinLast()->setValue(4);
    dlg.FirstValue()->setText("10");
    dlg.IncorLast()->setText("40");
    // Zero means success. Four runs from 10 to 40 give steps of 10, written to column 1 of Table 1
    // and column 2 of Table 2.
    ASSERT_EQ(dlg.FillTable(), 0);  // Apply
    for (Integer r = 1; r <= 4; ++r) {
      EXPECT_EQ(cell(1, r, 1), 10 * r);
      EXPECT_EQ(cell(2, r, 2), 10 * r);
      // P was computed from the old T, so its cells in the altered runs are emptied. Run 5 lies
      // outside the range and keeps 1005 and 100 + 5 * 2.5 = 112.5.
      EXPECT_EQ(cell(1, r, 2), NotSetValue);
      EXPECT_EQ(cell(2, r, 1), NotSetValue);
    }
    EXPECT_EQ(cell(2, 5, 2), 1005);
    EXPECT_EQ(cell(1, 5, 2), 112.5);
    // The last character is the letter O and not a zero, so the text is no number and FillTable
    // answers 1.
    dlg.IncorLast()->setText("4O");
    EXPECT_EQ(dlg.FillTable(), 1);
    dlg.reject();
  }
  for (Integer r = 1; r <= 5; ++r) {
    EXPECT_EQ(cell(1, r, 1), 20 * r);
    EXPECT_EQ(cell(1, r, 2), 100 + r * 2.5L);
    EXPECT_EQ(cell(2, r, 1), 7);
    EXPECT_EQ(cell(2, r, 2), 1000 + r);
  }
  EXPECT_EQ(p->MultipleTableID, 1);

  // A string column can only be cleared.
  p->theDataLink(3)->isStrVar = true;
  TAlterValuesDlg dlg(nullptr);
  dlg.ListBox()->setCurrentRow(2);
  EXPECT_TRUE(dlg.ClearValues()->isChecked());
  EXPECT_FALSE(dlg.SetValues()->isEnabled());
  EXPECT_FALSE(dlg.FirstValue()->isEnabled());
  p->theDataLink(3)->isStrVar = false;
}

TEST_F(TableWindowTest, PasteSpecialBoxOfALookupTable) {
  TScriptedDialogs dialogs;
  // Only a pointer to the local script is installed, so it is taken out again before the script
  // goes out of scope. Failures collects what went wrong in the scripted dialogs and must be empty
  // at the end.
  SetModalDialogs(&dialogs);
  MultipleTableSetup(TableKindLookup, "Lookup 1", 4, 3);
  TTableStore* s = TableStores[TableKindLookup];
  TTableForm* form = TableFormOf(nullptr, TableKindLookup);
  ASSERT_NE(form, nullptr);
  form->resize(500, 300);
  form->show();
  // The clipboard is shared by the whole process and may hold text from an earlier test. With
  // nothing to paste, the grid offers no Paste Special box and its rectangle is empty.
  QApplication::clipboard()->clear();
  EXPECT_TRUE(form->PasteSpecialRect().isEmpty());
  QApplication::clipboard()->setText("A\tB\nm\t[kg]\n1\t2\n3\t4\n");
  EXPECT_FALSE(form->PasteSpecialRect().isEmpty());

  dialogs.Expect("LookupTablePaste", [](QDialog& d) {
    auto& paste = static_cast<TLookupTablePaste&>(d);
    EXPECT_EQ(paste.windowTitle(), "Paste Special into Lookup Table");
    EXPECT_EQ(paste.Option(), 0);
    paste.RowEdit()->setValue(2);
    // With this option the number set to 2 is the first column to fill: line one gives names, line
    // two units and the rest data from row 1. Units get brackets only if they lack them, so "m"
    // turns into "[m]" while "[kg]" stays as it is, and column 1 is left unset.
    paste.SetOption(2);
    return int(QDialog::Accepted);
  });
  form->PasteSpecial();
  EXPECT_EQ(s->theDataLink(2)->Title.str(), "A\r[m]");
  EXPECT_EQ(s->theDataLink(3)->Title.str(), "B\r[kg]");
  EXPECT_EQ(s->GetMyCellValue(0, 1, 2, 2), 1);
  EXPECT_EQ(s->GetMyCellValue(0, 2, 3, 2), 4);
  EXPECT_EQ(s->GetMyCellValue(0, 1, 1, 2), NotSetValue);

  // Data only, from row 1 of column 1; Cancel pastes nothing.
  QApplication::clipboard()->setText("7\t8\n");
  dialogs.Expect("LookupTablePaste", [](QDialog&) { return int(QDialog::Accepted); });
  form->PasteSpecial();
  EXPECT_EQ(s->GetMyCellValue(0, 1, 1, 2), 7);
  EXPECT_EQ(s->GetMyCellValue(0, 1, 2, 2), 8);
  QApplication::clipboard()->setText("9\n");
  dialogs.Expect("LookupTablePaste", [](QDialog&) { return int(QDialog::Rejected); });
  form->PasteSpecial();
  EXPECT_EQ(s->GetMyCellValue(0, 1, 1, 2), 7);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  SetModalDialogs(nullptr);
  QApplication::clipboard()->clear();
}

TEST_F(TableWindowTest, StringLabelSkipDialog) {
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  dialogs.Expect("SkipStrLabelDlg", [](QDialog& d) {
    auto& skip = static_cast<TSkipStrLabelDlg&>(d);
    EXPECT_EQ(skip.windowTitle(), "String Label Setup");
    EXPECT_EQ(skip.Label1()->text(), "String labels will collide unless you skip at least 3 between each one");
    EXPECT_EQ(skip.SkipEdit()->value(), 3);
    skip.SkipEdit()->setValue(-2);
    // A negative skip is held at 0. The accepted 5 comes back from Ask, while Cancel gives -1,
    // which cannot be mistaken for a chosen number.
    EXPECT_EQ(skip.SkipEdit()->value(), 0);
    skip.SkipEdit()->setValue(5);
    skip.accept();
    return skip.result();
  });
  EXPECT_EQ(TSkipStrLabelDlg::Ask(nullptr, 3), 5);
  dialogs.Expect("SkipStrLabelDlg", [](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_EQ(TSkipStrLabelDlg::Ask(nullptr, 3), -1);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  SetModalDialogs(nullptr);
}

TEST_F(TableWindowTest, TabInformationRenamesDuplicatesAndDeletes) {
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  TTableStore* p = OpenTableStore(TableKindParametric);
  for (const char* name : {"Run A", "Run B"}) {
    MultipleTableRec* t = p->AddTable(name, 3, 0);
    p->AppendColumn(t, "T", AddMainVariable("T"));
  }
  p->SelectTable(1);
  TTableForm* form = TableFormOf(nullptr, TableKindParametric);
  ASSERT_NE(form, nullptr);
  // The script answers with the dialog's own result code instead of pressing its button. The copy
  // goes to the end of the tabs and becomes the current table, number 3.
  dialogs.Expect("TabInfoDlg", [](QDialog&) { return int(TTabInfoDlg::DuplicateResult); });
  form->ShowTabInfo(1);
  EXPECT_EQ(form->TabCaptions(), (std::vector<std::string>{"Run A", "Run B", "Run A (copy)"}));
  EXPECT_EQ(p->MultipleTableID, 3);

  dialogs.Expect("TabInfoDlg", [](QDialog& d) {
    d.findChild<QLineEdit*>()->setText("Renamed");
    return int(QDialog::Accepted);
  });
  form->ShowTabInfo(3);
  EXPECT_EQ(p->Table(3)->Name.str(), "Renamed");
  EXPECT_EQ(p->TableName.str(), "Renamed");

  // Deleting the current first table makes the second current, renumbered.
  form->SelectTab(0);
  ASSERT_EQ(p->MultipleTableID, 1);
  dialogs.Expect("TabInfoDlg", [](QDialog&) { return int(TTabInfoDlg::DeleteResult); });
  form->ShowTabInfo(1);
  EXPECT_EQ(p->TableName.str(), "Run B");
  EXPECT_EQ(p->MultipleTableID, 1);
  // IDs stay equal to positions: with the first table gone, Run B moves from 2 to 1 and Renamed
  // from 3 to 2.
  EXPECT_EQ(p->Table(2)->ID, 2);
  EXPECT_EQ(form->TabCaptions(), (std::vector<std::string>{"Run B", "Renamed"}));
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  SetModalDialogs(nullptr);
}

// A Lookup table deleted in its information is recorded with a quote in its
// name doubled, as the macro commands read it back.
TEST_F(TableWindowTest, DeletingALookupTableRecordsItsQuotedNameDoubled) {
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  TTableStore* l = OpenTableStore(TableKindLookup);
  for (const char* name : {"Joe's data", "Plain"}) l->AppendColumn(l->AddTable(name, 3, 0), "A", 0);
  l->SelectTable(2);
  TTableForm* form = TableFormOf(nullptr, TableKindLookup);
  ASSERT_NE(form, nullptr);
  std::vector<std::string> lines;
  MacroRecording = true;
  MacroMemoAddHook = [&lines](const std::string& line) { lines.push_back(line); };
  // The same number twice deletes both tables, because the second one moves up to 1 once the first
  // has gone.
  for (Integer id : {1, 1}) {
    dialogs.Expect("TabInfoDlg", [](QDialog&) { return int(TTabInfoDlg::DeleteResult); });
    form->ShowTabInfo(id);
  }
  MacroRecording = false;
  MacroMemoAddHook = nullptr;
  EXPECT_EQ(lines, (std::vector<std::string>{"DELETELOOKUP 'Joe''s data'", "DELETELOOKUP 'Plain'"}));
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  SetModalDialogs(nullptr);
}

TEST_F(TableWindowTest, EveryEditMarksTheDocumentChanged) {
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  TTableStore* p = Parametric();
  const Integer t = p->theDataLink(1)->VarNo;
  p->AppendColumn(p->AddTable("Table 2", 3, 0), "T", t);
  p->SelectTable(1);
  TTableForm* form = TableFormOf(nullptr, TableKindParametric);
  ASSERT_NE(form, nullptr);
  TTableModel* m = form->Model();
  QHeaderView* header = form->Grid()->horizontalHeader();
  struct Edit {
    const char* what;
    std::function<void()> make;
  };
  // The order counts: Undo takes back the clearing just before it, and the deletion comes last
  // because the earlier edits need their table and window.
  const Edit edits[] = {
      {"a cell typed", [&] { ASSERT_TRUE(m->setData(m->index(1, 0), "55", Qt::EditRole)); }},
      {"a column widened", [&] { header->resizeSection(1, header->sectionSize(1) + 40); }},
      {"a column moved", [&] { header->moveSection(0, 2); }},
      {"cells cleared",
       [&] {
         form->SetSelection(TableSelection{1, 2, 1, 3});
         form->Clear();
       }},
      {"Undo", [&] { form->Undo(); }},
      {"the sum hidden", [&] { ToggleTableSum(*p); }},
      {"a table deleted in its information",
       [&] {
         dialogs.Expect("TabInfoDlg", [](QDialog&) { return int(TTabInfoDlg::DeleteResult); });
         form->ShowTabInfo(2);
         EXPECT_EQ(p->Tables.size(), 1u);
       }},
  };
  for (const Edit& e : edits) {
    // Set again before each edit, so that a mark left by the previous one cannot hide an edit that
    // forgets its own. The flag ends up true for the tests that follow.
    DocumentUnchanged = true;
    e.make();
    EXPECT_FALSE(DocumentUnchanged) << e.what;
  }
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  SetModalDialogs(nullptr);
  DocumentUnchanged = true;
}

TEST_F(TableWindowTest, TableKeepsItsScrollPositionAndSelectedRowsAreMarked) {
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Long", 100, 2);
  t->TopRow = 40;
  TTableForm* form = TableFormOf(nullptr, TableKindLookup);
  ASSERT_NE(form, nullptr);
  form->resize(400, 300);
  form->show();
  form->RefreshFromStore();
  QApplication::processEvents();
  // TopRow counts from 1 and the grid from 0, so a stored 40 shows as row 39. It works both ways:
  // scrolling the grid writes the new top row back to the table.
  EXPECT_EQ(form->Grid()->rowAt(0), 39);
  form->SetSelection(TableSelection{1, 41, 2, 42});
  // Rows 41 to 42 are header sections 40 and 41. Section 41 is the last one marked red, and 42 is
  // the first beyond the selection.
  EXPECT_EQ(form->Model()->headerData(41, Qt::Vertical, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(form->Model()->headerData(42, Qt::Vertical, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
  form->Grid()->scrollToTop();
  EXPECT_EQ(t->TopRow, 1);
}

// Each animation frame bolds its run's label and gives the one marked
// before its normal face back; run 0 (the animation's end) drops the mark.
TEST_F(TableWindowTest, AnimatedRunLabelIsMarkedAndTheLastMarkRepainted) {
  MultipleTableSetup(TableKindParametric, "Table 1", 60, 2);
  TTableForm* form = TableFormOf(nullptr, TableKindParametric);
  ASSERT_NE(form, nullptr);
  form->resize(400, 300);
  form->show();
  form->RefreshFromStore();
  QApplication::processEvents();
  TTableModel* m = form->Model();
  auto bold = [m](int section) { return m->headerData(section, Qt::Vertical, Qt::FontRole).value<QFont>().bold(); };
  // Collects the repaint requests for row labels. A mark removed in the model without such a
  // signal would stay bold on the screen.
  std::vector<std::pair<int, int>> repainted;
  QObject::connect(m, &QAbstractItemModel::headerDataChanged, [&](Qt::Orientation o, int first, int last) {
    if (o == Qt::Vertical) repainted.emplace_back(first, last);
  });
  form->ShowAnimatedRun(3);
  EXPECT_TRUE(bold(2));
  EXPECT_FALSE(bold(1));
  form->ShowAnimatedRun(50);
  EXPECT_FALSE(bold(2));
  EXPECT_TRUE(bold(49));
  // Run 3 is section 2: its label must be announced as changed once the mark moves on to run 50.
  EXPECT_NE(std::find(repainted.begin(), repainted.end(), std::make_pair(2, 2)), repainted.end());
  // Out of sight, the run comes into view one row below the top.
  EXPECT_EQ(form->Grid()->rowAt(0), 48);
  form->ShowAnimatedRun(0);
  EXPECT_FALSE(bold(49));
}

}  // namespace

// A complex variable's real part heads its column by the base name; the
// header icon is painted at the right end and a press on it asks for the
// alter-values dialog, while a press beside it does not.
TEST_F(TableWindowTest, ComplexColumnNameAndTheAlterIcon) {
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Table 1", 3, 0);
  const Integer zr = AddMainVariable("Z_r", "V"), zi = AddMainVariable("Z_i", "V");
  VariableRec* re = BlockVariableAt(MainBlock, zr);
  VariableRec* im = BlockVariableAt(MainBlock, zi);
  // The two parts refer to each other by variable number, and the second is typed as imaginary.
  // With complex mode on, the real part's heading drops its suffix and the imaginary part keeps
  // its full name.
  re->SetExtra(&VariableExtrasRec::PVarNo, static_cast<SmallInt>(zi));
  im->SetExtra(&VariableExtrasRec::PVarNo, static_cast<SmallInt>(zr));
  im->EType = imagPart;
  MainBlock->doComplex = true;
  p->AppendColumn(t, "Z_r", zr);
  p->AppendColumn(t, "Z_i", zi);
  p->SelectTable(1);
  p->MultipleTableRefresh();
  TTableForm* form = TableFormOf(nullptr, TableKindParametric);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Z");
  EXPECT_EQ(form->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Z_i");

  Save(*form, "/tmp/tabfix35_alter_icon.png");
  QHeaderView* header = form->Grid()->horizontalHeader();
  // The last pixel of the first section; the icon is placed from this right edge, so its position
  // follows the column's width.
  const int right = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
  const QImage image = header->viewport()->grab().toImage();
  EXPECT_EQ(image.pixelColor(right - 14 + 2, 11), QColor(0, 0, 0xC0));
  // The events go to the viewport because a header view, being a scroll area, takes its mouse
  // input there; the coordinates are the viewport's too.
  auto press = [&](int x, int y) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), header->viewport()->mapToGlobal(QPointF(x, y)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &e);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(x, y), header->viewport()->mapToGlobal(QPointF(x, y)),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &up);
  };
  TScriptedDialogs scripted;
  SetModalDialogs(&scripted);
  QString caption;
  scripted.Expect("TableChgDlg", [&](QDialog& d) {
    caption = d.windowTitle();
    return int(QDialog::Rejected);
  });
  // Too far left for the icon: the queued dialog step must still be waiting. The second press, 5
  // pixels from the edge, uses it up.
  press(right - 40, 20);
  EXPECT_EQ(scripted.Steps.size(), 1u);
  press(right - 5, 5);
  SetModalDialogs(nullptr);
  EXPECT_TRUE(scripted.Steps.empty());
  EXPECT_TRUE(scripted.Failures.isEmpty());
  EXPECT_TRUE(caption.endsWith(":  Column 1")) << caption.toStdString();
  TableUndoOf(TableKindParametric).DisposeUndo();
}

// An Arrays column whose array took its units automatically shows them in
// purple, as a Parametric column does; units the user gave stay blue.
TEST_F(TableWindowTest, ArraysHeadersShowAutomaticUnitsInPurple) {
  const Integer x = AddMainVariable("X[1]", "m"), y = AddMainVariable("Y[1]", "s");
  BlockVariableAt(MainBlock, x)->AutoSetUnits = true;
  // As the Arrays table's rebuild leaves them: each array knows its column.
  MainBlock->AlphaVar = {0, static_cast<SmallInt>(x), static_cast<SmallInt>(y)};
  MainBlock->NAlphaVar = 2;
  BlockVariableAt(MainBlock, x)->ColNo = 1;
  BlockVariableAt(MainBlock, y)->ColNo = 2;
  TTableStore* a = OpenTableStore(TableKindArrays);
  a->AddTable("Main", 2, 2);
  a->SelectTable(1);
  TDataLink* l = a->FirstDataLink;
  l->Title = "X[i]\r[m]";
  l->Next->Title = "Y[i]\r[s]";
  a->MultipleTableRefresh();
  TTableForm* form = TableFormOf(nullptr, TableKindArrays);
  ASSERT_NE(form, nullptr);
  Save(*form, "/tmp/tabfix_arrays_units.png");
  QHeaderView* header = form->Grid()->horizontalHeader();
  const QImage image = header->viewport()->grab().toImage();
  // Counts the pixels of one heading near a colour. Purple allows blue only up to 167 and the blue
  // test asks for more than 200, so no pixel counts as both. Columns reaching past the grabbed
  // picture are cut off at its width.
  auto pixels = [&](int section, bool purple) {
    int n = 0;
    const int left = header->sectionViewportPosition(section);
    for (int px = left; px < left + header->sectionSize(section) && px < image.width(); ++px)
      for (int py = 0; py < image.height(); ++py) {
        const QColor c = image.pixelColor(px, py);
        n += purple ? std::abs(c.red() - 128) < 40 && c.green() < 50 && std::abs(c.blue() - 128) < 40
                    : c.red() < 50 && c.green() < 50 && c.blue() > 200;
      }
    return n;
  };
  EXPECT_GT(pixels(0, true), 0);
  EXPECT_EQ(pixels(0, false), 0);
  EXPECT_GT(pixels(1, false), 0);
  EXPECT_EQ(pixels(1, true), 0);
}

// The column menu of a Lookup table inserts an empty column beside the
// column (or the selected columns) and deletes the column; the last column
// asks before the table goes.
TEST_F(TableWindowTest, ColumnMenuInsertsAndDeletesLookupColumns) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 3, 3);
  TTableStore* s = TableStores[TableKindLookup];
  for (Integer c = 1; c <= 3; ++c) s->theDataLink(c)->Title = "C" + std::to_string(c);
  TTableForm* form = TableFormOf(nullptr, TableKindLookup);
  ASSERT_NE(form, nullptr);
  auto titles = [s] {
    std::vector<std::string> t;
    for (TDataLink* l = s->FirstDataLink; l; l = l->Next) t.push_back(l->Title.str());
    return t;
  };
  // True means to the left. The new column takes place 2 and is titled after it, and the old C2
  // moves on to place 3.
  form->InsertColumnBeside(2, true);
  EXPECT_EQ(titles(), (std::vector<std::string>{"C1", "New 2", "C2", "C3"}));
  // Columns 3..4 selected: to the right of the block.
  form->SetSelection(TableSelection{3, 1, 4, 2});
  form->InsertColumnBeside(3, false);
  EXPECT_EQ(titles(), (std::vector<std::string>{"C1", "New 2", "C2", "C3", "New 5"}));
  EXPECT_EQ(form->Model()->columnCount(), 5);
  form->SetSelection(TableSelection{});
  form->DeleteColumnOfMenu(2);
  EXPECT_EQ(titles(), (std::vector<std::string>{"C1", "C2", "C3", "New 5"}));
  EXPECT_EQ(TableCols[TableKindLookup], 4);
  // The column limit: 417 and the table as it was.
  while (TableCols[TableKindLookup] < 1000) {
    std::string name;
    ASSERT_TRUE(s->InsertLookupColumn(TableCols[TableKindLookup], 1, name));
  }
  form->InsertColumnBeside(1, true);
  EXPECT_EQ(TableCols[TableKindLookup], 1000);
  ASSERT_FALSE(ui.dialogs.empty());
  EXPECT_EQ(ui.dialogs.back().text, "There is an upper limit of 1000 columns for a Lookup Table.");
  EXPECT_EQ(s->theDataLink(1)->Title.str(), "C1");
  // Deletes from the right so that the numbers of the columns still to go do not shift. The window
  // was bypassed, so it is refreshed before its menu is used again.
  for (Integer c = 1000; c > 1; --c) s->DeleteColumn(c);
  form->RefreshFromStore();
  // The only column: asked first; OK deletes the table and the window.
  ui.answers = {mrOK};
  form->DeleteColumnOfMenu(1);
  EXPECT_EQ(ui.dialogs.back().type, AlertDialogType::Warning) << ui.dialogs.back().text;
  EXPECT_EQ(TableStores[TableKindLookup], nullptr);
  EXPECT_EQ(WindowTable[TableKindToWindowType(TableKindLookup)], nullptr);
  TableUndoOf(TableKindLookup).DisposeUndo();
}
