// The program as started: a model typed into its Equations window reaches
// the engine through the installed text interface with the same positions,
// and what the engine colours lands on the characters it means.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <memory>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/EditorText.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "frontend/FrontEndHost.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "platform/CodePage1252.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

void Type(QWidget* w, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  for (QChar c : text) {
    int key = c.toUpper().unicode();
    QString t(c);
    if (c == QLatin1Char('\n')) {
      key = Qt::Key_Return;
      t = QStringLiteral("\r");
    } else if (c == QLatin1Char('\t')) {
      key = Qt::Key_Tab;
    } else if (c.unicode() > 0x7E) {
      key = Qt::Key_unknown;
    }
    QKeyEvent press(QEvent::KeyPress, key, mods, t);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, t);
    QApplication::sendEvent(w, &release);
  }
}

TEST(EquationStart, TypedModelReadBackWithItsPositions) {
  TempFolder temp;
  ScopedConfigHome config(temp);
  RecordingUi ui;
  ScopedUiHost host(ui);
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  std::unique_ptr<TZOV_D> main = StartProgram({"zov"}, ProgramStartOptions{false, false});
  ASSERT_NE(main, nullptr);
  TEquationForm* form = main->EquationForm();
  ASSERT_NE(form, nullptr);
  TOwnerDrawMemo* editor = form->Editor;
  ASSERT_EQ(main->focusWidget(), editor);
  TEquationEditorText* text = EquationEditor();
  ASSERT_NE(text, nullptr);
  text->SetText("");
  DocumentUnchanged = true;

  // Line 0: "{Model} x = ((a+1)\t* B[2]"; a Shift+Enter break; line 1 with a
  // Greek letter outside the code page; an Enter; line 2.
  Type(editor, "{Model} x = ((a+1)\t* B[2]");
  Type(editor, "\n", Qt::ShiftModifier);
  Type(editor, QString("y = 2*") + QChar(0x03B1));
  Type(editor, "\nz = y^2");

  // The letter is kept, as the seven bytes of its escape in the engine's text.
  const std::string alpha = NameFromUtf8("\xCE\xB1");
  EXPECT_EQ(text->Text(), "{Model} x = ((a+1)\t* B[2]\ry = 2*" + alpha + "\rz = y^2");
  EXPECT_EQ(text->LineCount(), 3);
  EXPECT_EQ(text->LineStart(1), 26);
  EXPECT_EQ(text->LineStart(2), 40);
  EXPECT_EQ(text->LineFromChar(25), 0);
  EXPECT_EQ(text->LineFromChar(26), 1);
  EXPECT_EQ(text->LineFromChar(39), 1);
  EXPECT_EQ(text->LineFromChar(40), 2);
  EXPECT_EQ(text->GetLine(1), "y = 2*" + alpha);
  EXPECT_EQ(text->GetLine(2), "z = y^2");
  EXPECT_EQ(editor->SelStart(), 41);
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_FALSE(CompiledModelCurrent);

  // The first "(" of line 0 was left open while typing: it is bold.
  auto formatAt = [&](int position) {
    QTextCursor c(editor->document());
    c.setPosition(position + 1);
    return c.charFormat();
  };
  EXPECT_EQ(formatAt(12).fontWeight(), QFont::Bold);
  EXPECT_NE(formatAt(13).fontWeight(), QFont::Bold);

  // The engine's 1-based comment positions colour "{Model}".
  text->SetComment(2, 7, 9);
  for (int k = 0; k <= 6; ++k) EXPECT_EQ(formatAt(k).foreground().color(), QColor(192, 192, 192)) << k;
  EXPECT_NE(formatAt(7).foreground().color(), QColor(192, 192, 192));

  // The engine's edit of one line leaves the others where they were.
  text->PutLine(1, "Y = 2*?");
  EXPECT_EQ(text->Text(), "{Model} x = ((a+1)\t* B[2]\rY = 2*?\rz = y^2");
  EXPECT_EQ(text->LineStart(2), 34);

  // The front end's host finds the window active and gives it the focus.
  EXPECT_TRUE(FrontEndHost().EquationsWindowActive());
  editor->clearFocus();
  FrontEndHost().ShowAndFocusEquations();
  EXPECT_EQ(main->focusWidget(), editor);
  FrontEndHost().PreferencesFileIncluded();
  EXPECT_EQ(text->Text(), "{Model} x = ((a+1)\t* B[2]\rY = 2*?\rz = y^2");

  main.reset();
  EXPECT_EQ(EquationEditor(), nullptr);
  SetModalDialogs(nullptr);
  ResetShellState();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

}  // namespace
