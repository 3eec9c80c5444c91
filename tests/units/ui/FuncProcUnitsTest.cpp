/*
 * Checks the dialog that asks for the units of function parameters and block variables. Each entry
 * names either a parameter record or, with a null record, the index of a variable in the current
 * block. FormActivate turns the entries into grid rows, and OKBtnClick writes changed units back
 * to the records and marks the document as changed. The records hang on global tables, so the
 * fixture builds them before each test and takes them down afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QMouseEvent>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "uikit/ModalDialogs.h"
#include "units/ui/TFuncProcUnits.h"
#include "uikit/TSelUnitsDlg.h"

namespace {

class FuncProcUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    fn_ = new FunctionRec;
    fn_->Name = "Pipe";
    // Points at the link to fill next, so the first record needs no special case and the list
    // keeps the order of the names. The function's own name comes first, which makes X[1] number 1
    // and Y number 4.
    ParRecHndl* tail = &fn_->FirstParHndl;
    for (const char* n : {"Pipe", "X[1]", "X[2]", "X[3]", "Y"}) {
      ParRec* p = new ParRec;
      p->Name = n;
      p->UCName = UpperCaseName(n);
      p->AutoSetUnits = true;
      *tail = p;
      tail = &p->next;
    }
    FunctionTable[Slot] = fn_;
    // Set after the records are built, so that a later false can only come from the dialog.
    DocumentUnchanged = true;
  }
  void TearDown() override {
    // The slot is cleared before the record is deleted, so the table holds no dangling pointer
    // while the remaining records are disposed of.
    FunctionTable[Slot] = nullptr;
    delete fn_;
    DisposeAllModelRecords();
    DocumentUnchanged = true;
  }
  // Counts from 0 along the list without checking its end, so k must stay between 0 and 4.
  ParRec* Par(int k) {
    ParRec* p = fn_->FirstParHndl;
    while (k-- > 0) p = p->next;
    return p;
  }
  static constexpr Integer Slot = 7;
  FunctionRec* fn_ = nullptr;
};

TEST_F(FuncProcUnitsTest, UnitsOfAnArrayElementGoToTheWholeArray) {
  TFuncProcUnits dlg;
  dlg.FuncNo = Slot;
  // Y is given first but X[1] is expected in row 0: the rows are sorted by name, not kept in the
  // order of the entries.
  dlg.ParHndlList = {{"Y", Par(4), 0}, {"X[1]", Par(1), 0}};
  ASSERT_TRUE(dlg.FormActivate());
  EXPECT_EQ(dlg.windowTitle(), "Enter units for the following variables");
  EXPECT_EQ(dlg.Grid->horizontalHeaderItem(0)->text(), "VARIABLE");
  EXPECT_EQ(dlg.Grid->horizontalHeaderItem(1)->text(), "UNITS");
  ASSERT_EQ(dlg.Grid->rowCount(), 2);
  EXPECT_EQ(dlg.Grid->item(0, 0)->text(), "X[1]");
  EXPECT_FALSE(dlg.Grid->item(0, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(dlg.Grid->item(0, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(dlg.Grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(dlg.Grid->currentColumn(), 1);

  dlg.Grid->item(0, 1)->setText("m");
  dlg.OKBtnClick();
  // Only X[1] was in the grid, yet X[2] and X[3] take its units too, and all three trade the
  // automatic flag for the explicit one.
  for (int k : {1, 2, 3}) {
    EXPECT_EQ(Par(k)->Units.str(), "m") << k;
    EXPECT_TRUE(Par(k)->SetUnits);
    EXPECT_FALSE(Par(k)->AutoSetUnits);
  }
  // Y did not change: its flags stay.
  EXPECT_TRUE(Par(4)->AutoSetUnits);
  EXPECT_FALSE(Par(4)->SetUnits);
  EXPECT_FALSE(DocumentUnchanged);

  dlg.show();
  QApplication::processEvents();
  dlg.grab().save("/tmp/zov-funcproc-units.png");
}

TEST_F(FuncProcUnitsTest, BlockVariablesAndAnOKWithoutChanges) {
  Integer v = 0;
  CurrentBlock = MainBlock;
  {
    VariableRec* var = new VariableRec;
    var->Name = "T_in";
    MainBlock->Variable.push_back(var);
    // NVars is the index of the last variable, one less than the size, so v is the index of the
    // one just added.
    MainBlock->NVars = static_cast<SmallInt>(MainBlock->Variable.size() - 1);
    v = MainBlock->NVars;
  }
  TFuncProcUnits dlg;
  dlg.FuncNo = Slot;
  dlg.ParHndlList = {{"T_IN", nullptr, v}};
  ASSERT_TRUE(dlg.FormActivate());
  // The grid shows the spelling of the variable's record, not the upper-case name of the entry.
  EXPECT_EQ(dlg.Grid->item(0, 0)->text(), "T_in");
  // An OK with nothing edited must not mark the document as changed.
  dlg.OKBtnClick();
  EXPECT_TRUE(DocumentUnchanged);
  dlg.Grid->item(0, 1)->setText("C");
  dlg.OKBtnClick();
  EXPECT_EQ(MainBlock->Variable[v]->Units.str(), "C");
  EXPECT_FALSE(DocumentUnchanged);  // the edit is saved with the document

  TFuncProcUnits empty;
  EXPECT_FALSE(empty.FormActivate());
}

// One click in the units column opens the unit picker; its choice fills
// the clicked cell. A click on a name opens nothing.
TEST_F(FuncProcUnitsTest, OneClickInTheUnitsColumnPicksUnits) {
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  TFuncProcUnits dlg;
  dlg.FuncNo = Slot;
  dlg.ParHndlList = {{"Y", Par(4), 0}, {"X[1]", Par(1), 0}};
  ASSERT_TRUE(dlg.FormActivate());
  dlg.show();
  // Scripts a single picker that answers kPa. The click on a name later has no scripted step left,
  // so a picker opened there would not go unnoticed.
  dialogs.Expect("SelUnitsDlg", [](QDialog& d) {
    static_cast<TSelUnitsDlg&>(d).Units = "kPa";
    return int(QDialog::Accepted);
  });
  const auto click = [&](int row, int column) {
    // visualRect gives viewport coordinates, and the viewport is also where the events are sent,
    // as the cells of a table receive their mouse input there.
    const QRect cell = dlg.Grid->visualRect(dlg.Grid->model()->index(row, column));
    const QPointF at(cell.center());
    QMouseEvent press(QEvent::MouseButtonPress, at, dlg.Grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.Grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, dlg.Grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.Grid->viewport(), &release);
  };
  click(1, 1);
  EXPECT_EQ(dlg.Grid->item(1, 1)->text(), "kPa");
  click(0, 0);
  EXPECT_TRUE(dialogs.Steps.empty());
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  // The scripted dialogs are a local object, so they are unhooked before it goes out of scope.
  SetModalDialogs(nullptr);
}

}  // namespace
