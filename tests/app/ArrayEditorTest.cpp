// Edit > Array Editor of the running program: the block written into the
// Equations text, offered again after a compile, rewritten in element
// notation, and removed when every cell is blank.
#include <gtest/gtest.h>

#include "support/RunningProgramFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <memory>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TInsertArrayDlg.h"
#include "core/DisplayNames.h"
#include "uikit/QtConversions.h"
#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

class ArrayEditorTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    ArrayEditorMemo = ArrayEditorMemory();
  }
  static void SetCell(TInsertArrayDlg& d, int row, int col, const QString& text) {
    d.Grid->setItem(row - 1, col - 1, new QTableWidgetItem(text));
  }
};

// A column of values typed from the keyboard: Enter takes each one and goes
// to the cell below, and does not close the dialog.
TEST_F(ArrayEditorTest, EnterGoesDownTheColumnBeingTyped) {
  equations->Editor->SetPlainText("a = 1");
  dialogs.Expect("InsertArrayDlg", [&](QDialog& dialog) -> int {
    auto& d = static_cast<TInsertArrayDlg&>(dialog);
    d.ArrayNameList->setEditText("X");
    d.RowEdit->setValue(3);
    d.show();
    QApplication::processEvents();
    d.Grid->setFocus();
    d.Grid->setCurrentCell(0, 0);
    for (const char* value : {"1", "2", "3"}) {
      d.Grid->edit(d.Grid->currentIndex());
      QWidget* editor = QApplication::focusWidget();
      EXPECT_NE(editor, d.Grid);
      QKeyEvent press(QEvent::KeyPress, value[0], Qt::NoModifier, value);
      QApplication::sendEvent(editor, &press);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(editor, &enter);
      QApplication::processEvents();
      EXPECT_TRUE(d.isVisible()) << value;
    }
    EXPECT_EQ(d.Grid->currentRow(), 2);
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(d.Grid->item(r, 0) ? d.Grid->item(r, 0)->text() : QString(), QString::number(r + 1)) << r;
    EXPECT_TRUE(d.OKBtnClick());
    return int(QDialog::Accepted);
  });
  main->RunMenuCommand("InsertModifyArray1");
  ASSERT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(equations->Editor->toPlainText().toStdString(), "a = 1\n{Array X}\nX[1..3]=[1,2,3]\n{Array X end}");
}

TEST_F(ArrayEditorTest, WritesReloadsRewritesAndRemovesTheBlock) {
  equations->Editor->SetPlainText("a = 1");
  dialogs.Expect("InsertArrayDlg", [&](QDialog& dialog) {
    auto& d = static_cast<TInsertArrayDlg&>(dialog);
    EXPECT_EQ(d.ArrayNameList->currentText(), "-> Enter Array Name");
    // No name: message 422, the dialog stays.
    EXPECT_FALSE(d.OKBtnClick());
    d.ArrayNameList->setEditText("X");
    d.RowEdit->setValue(3);
    SetCell(d, 1, 1, "1");
    SetCell(d, 3, 1, "3");
    // Range notation with row 2 blank: message 429, nothing written.
    EXPECT_FALSE(d.OKBtnClick());
    SetCell(d, 2, 1, "2");
    EXPECT_TRUE(d.OKBtnClick());
    return int(QDialog::Accepted);
  });
  main->RunMenuCommand("InsertModifyArray1");
  ASSERT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ASSERT_EQ(ui.texts.size(), 2u);
  EXPECT_EQ(ui.texts[0], GetMessageText(422));
  EXPECT_EQ(ui.texts[1], "Missing data in row 2 ");
  EXPECT_EQ(equations->Editor->toPlainText().toStdString(), "a = 1\n{Array X}\nX[1..3]=[1,2,3]\n{Array X end}");
  // Its comment lines take the comment colour at once, the array line not.
  QApplication::processEvents();
  auto colourAt = [&](int position) {
    QTextCursor c(equations->Editor->document());
    c.setPosition(position + 1);
    return c.charFormat().foreground().color();
  };
  const QColor comment = QColorFromBGR(RGBOfColorIndex(ActiveFormatInfo.CommentColorNo[0]));
  EXPECT_EQ(colourAt(8), comment);   // "A" of {Array X}
  EXPECT_NE(colourAt(16), comment);  // "X[1..3]"
  EXPECT_EQ(colourAt(34), comment);  // "{Array X end}"

  // Offered again with its values; element notation replaces the block in place.
  equations->Editor->SetPlainText(equations->Editor->toPlainText().toStdString() + "\nb = 2");
  dialogs.Expect("InsertArrayDlg", [&](QDialog& dialog) {
    auto& d = static_cast<TInsertArrayDlg&>(dialog);
    EXPECT_EQ(d.ArrayNameList->currentText(), "X");
    EXPECT_EQ(d.Grid->rowCount(), 3);
    EXPECT_EQ(d.Grid->item(2, 0)->text(), "3");
    d.resize(620, 300);
    EXPECT_TRUE(d.grab().toImage().save("/tmp/array-editor.png"));
    d.UseArrayNotation->setChecked(false);
    SetCell(d, 2, 1, "");
    EXPECT_TRUE(d.OKBtnClick());
    return int(QDialog::Accepted);
  });
  main->RunMenuCommand("InsertModifyArray1");
  EXPECT_EQ(equations->Editor->toPlainText().toStdString(), "a = 1\n{Array X}\nX[1]=1;  X[3]=3\n{Array X end}\nb = 2");

  // Every cell blank: the block goes.
  dialogs.Expect("InsertArrayDlg", [&](QDialog& dialog) {
    auto& d = static_cast<TInsertArrayDlg&>(dialog);
    d.UseArrayNotation->setChecked(false);
    for (int r = 1; r <= d.Grid->rowCount(); ++r) SetCell(d, r, 1, "");
    EXPECT_TRUE(d.OKBtnClick());
    return int(QDialog::Accepted);
  });
  main->RunMenuCommand("InsertModifyArray1");
  EXPECT_EQ(equations->Editor->toPlainText().toStdString(), "a = 1\nb = 2");
  EXPECT_TRUE(dialogs.Failures.isEmpty());
}

}  // namespace
