// The table dialogs as a user sees them: every text fits its control at the
// dialog's own size, and the title fits the dialog's width. With
// ZOV_DIALOG_PICTURES naming a folder, their pictures go there for a look.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QStyle>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"
#include "tables/ui/TAlterValuesDlg.h"
#include "tables/ui/TDeleteTableDlg.h"
#include "tables/ui/TFileErrDlg.h"
#include "tables/ui/TInsertColsDlg.h"
#include "tables/ui/TInsertRunsDlg.h"
#include "tables/ui/TLookupTablePaste.h"
#include "tables/ui/TNewTableDlg.h"
#include "tables/ui/TNewLookupDlg.h"
#include "tables/ui/TSaveTableDlg.h"
#include "uikit/TSkipStrLabelDlg.h"
#include "tables/ui/TSortForm.h"
#include "tables/ui/TTableChgDlg.h"
#include "uikit/TTableChoiceBox.h"
#include "tests/support/MainVariables.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "uikit/ModalDialogs.h"

namespace {

class TableDialogLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    // Three Parametric tables and two Lookup tables.
    TTableStore* p = OpenTableStore(TableKindParametric);
    const Integer t = AddMainVariable("T", "C", DecForm{1, 1});
    const Integer pr = AddMainVariable("P", "kPa", DecForm{1, 2});
    for (const char* name : {"Table 1", "Table 2", "Table 3"}) {
      MultipleTableRec* rec = p->AddTable(name, 6, 0);
      p->AppendColumn(rec, "T", t);
      p->AppendColumn(rec, "P", pr);
    }
    p->SelectTable(1);
    for (Integer r = 1; r <= 6; ++r) p->SetmyCell(1, 1, 20.0L * r, r, 1, 1);
    MultipleTableSetup(TableKindLookup, "Lookup 1", 5, 3);
    MultipleTableSetup(TableKindLookup, "Lookup 2", 4, 2);
    TableStores[TableKindLookup]->theDataLink(1)->Title = "Velocity\r[m/s]";
  }
  void TearDown() override {
    for (Integer kind = 1; kind <= NTableKinds; ++kind) {
      delete WindowTable[TableKindToWindowType(kind)];
      WindowTable[TableKindToWindowType(kind)] = nullptr;
    }
    CloseAllTableStores();
    DisposeAllModelRecords();
    ClearErrorState();
  }

  // Shows the dialog at its own size, saves its picture and checks that
  // nothing is cut: each shown text has the room it asks for, and the
  // dialog is wide enough for its title.
  static void Look(QDialog& d, const char* name) {
    d.adjustSize();
    d.show();
    QApplication::processEvents();
    const QString pictures = qEnvironmentVariable("ZOV_DIALOG_PICTURES");
    if (!pictures.isEmpty() && QDir().mkpath(pictures)) d.grab().save(QString("%1/%2.png").arg(pictures, name));
    const QFontMetrics titleFont(QApplication::font("QMdiSubWindowTitleBar"));
    // The title, the window's icon and the title bar's buttons.
    EXPECT_GE(d.width(), titleFont.horizontalAdvance(d.windowTitle()) + 100)
        << name << ": \"" << d.windowTitle().toStdString() << "\"";
    for (QWidget* w : d.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&d)) continue;
      QString text;
      if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap()) text = label->text();
      else if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
      else if (auto* group = qobject_cast<QGroupBox*>(w)) text = group->title();
      else continue;
      if (text.isEmpty()) continue;
      EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name << ": \"" << text.toStdString() << "\"";
    }
    d.hide();
  }

  RecordingUi ui;
  ScopedUiHost scoped{ui};
};

TEST_F(TableDialogLayoutTest, EveryTextFitsItsDialog) {
  {
    TNewLookupDlg d(nullptr);
    Look(d, "new_lookup");
  }
  for (Integer kind : {TableKindParametric, TableKindLookup}) {
    TInsertRunsDlg d(nullptr, kind);
    Look(d, kind == TableKindParametric ? "insert_runs" : "insert_rows");
    d.DeleteButton()->click();
    Look(d, kind == TableKindParametric ? "delete_runs" : "delete_rows");
    d.reject();
  }
  {
    TInsertColsDlg d(nullptr);
    Look(d, "insert_cols");
    d.DeleteButton()->click();
    Look(d, "delete_cols");
  }
  {
    TTableChgDlg d(nullptr, TableKindParametric, 1, TableSelection{}, "C");
    d.setWindowTitle("T:  Column 1");
    Look(d, "alter_one_parametric");
    d.reject();
  }
  {
    TableStores[TableKindLookup]->SelectTable(1);
    TTableChgDlg d(nullptr, TableKindLookup, 1, TableSelection{}, "m/s");
    d.setWindowTitle("Velocity:  Column 1");
    d.SetEquation()->click();
    Look(d, "alter_one_lookup_equation");
    d.reject();
  }
  {
    TTableStore* l = TableStores[TableKindLookup];
    l->SelectTable(2);
    l->theDataLink(2)->isStrVar = true;
    l->theDataLink(2)->LForm.Style = 4;
    TTableChgDlg d(nullptr, TableKindLookup, 2, TableSelection{}, "");
    d.setWindowTitle("New 2:  Column 2");
    Look(d, "alter_one_strings");
    // A string column has no steps or patterns.
    for (QLabel* label : d.findChildren<QLabel*>()) EXPECT_FALSE(label->text() == "rows" && label->isVisibleTo(&d));
    d.reject();
  }
  {
    TAlterValuesDlg d(nullptr);
    Look(d, "alter_several");
    d.TableIDBox()->Pick(0, false);
    Look(d, "alter_several_all");
    d.reject();
  }
  {
    TSortForm d(nullptr, TableKindParametric, 1);
    Look(d, "sort");
  }
  {
    TDeleteTableDlg d(nullptr, TableKindParametric);
    Look(d, "delete_tables");
  }
  {
    TSaveTableDlg d(nullptr, TableKindLookup);
    Look(d, "save_table");
  }
  {
    // The title holds the file's name as given: a name relative to the
    // current folder, so that the title is the same wherever the temporary
    // folder is.
    TempFolder temp;
    temp.Write("semi.txt", "a;b\r\n1;2\r\n3;4\r\n");
    const std::string held = CurrentFolderNative();
    ASSERT_TRUE(SetCurrentFolderNative(temp.Root()));
    TFileErrDlg d(nullptr);
    d.FileName = "semi.txt";
    Look(d, "file_error");
    EXPECT_TRUE(d.REdit->toPlainText().startsWith("a;b")) << "the file was not read";
    SetCurrentFolderNative(held);
  }
  {
    // A long path does not stretch the dialog across the screen.
    TFileErrDlg d(nullptr);
    d.FileName = "/data/" + std::string(40, 'x') + "/measurements/" + std::string(60, 'y') + "/run.txt";
    d.adjustSize();
    d.show();
    QApplication::processEvents();
    EXPECT_LT(d.width(), 700);
    EXPECT_EQ(d.FileL->toolTip().toStdString(), d.FileName);
  }
  {
    TLookupTablePaste d(nullptr);
    Look(d, "paste_special");
  }
  {
    TSkipStrLabelDlg d(nullptr, 3);
    Look(d, "skip_labels");
  }
}

// Return typed where the dialog has its focus.
void TypeReturn(QWidget& dialog) {
  QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(target, &key);
  }
}

// Return typed into a dialog: OK where the
// dialog makes something, the answer that keeps the tables where it deletes.
TEST_F(TableDialogLayoutTest, ReturnPressesOKOrTheAnswerThatKeepsTheTables) {
  {
    // The model's variables in their list order.
    MainBlock->AlphaVar.assign(static_cast<std::size_t>(MainBlock->NVars) + 1, 0);
    for (Integer k = 1; k <= MainBlock->NVars; ++k) MainBlock->AlphaVar[static_cast<std::size_t>(k)] = k;
    MainBlock->NAlphaVar = MainBlock->NVars;
    TNewTableDlg d(nullptr, false, -1);
    d.show();
    QApplication::processEvents();
    // T goes into the table; the focus stays on the list of variables.
    ASSERT_GT(d.VarList()->count(), 0);
    d.VarList()->item(0)->setSelected(true);
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == "Add") b->click();
    ASSERT_EQ(d.TableList()->count(), 1);
    d.VarList()->setFocus();
    TypeReturn(d);
    QApplication::processEvents();
    EXPECT_EQ(d.result(), QDialog::Accepted) << "New Parametric Table";
    EXPECT_EQ(TableStores[TableKindParametric]->Tables.size(), 4u);
  }
  {
    TDeleteTableDlg d(nullptr, TableKindParametric);
    d.show();
    QApplication::processEvents();
    TypeReturn(d);
    QApplication::processEvents();
    EXPECT_EQ(d.result(), QDialog::Rejected) << "Delete Parametric Table";
    EXPECT_EQ(TableStores[TableKindParametric]->Tables.size(), 4u);
  }
}

}  // namespace
