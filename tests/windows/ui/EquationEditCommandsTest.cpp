/*
 * Exercises the editing commands of the equation window on a real editor pane: undo, comments,
 * highlighting, the popup menu, clipboard work, the units list and the keys that lead to them. A
 * test sets the text and a selection, runs a command by click handler, menu action or key event,
 * and then checks text, selection and character formats. Replies to dialogs are queued in advance,
 * so they must be in place before the command that asks. Positions count from 0, and a line break
 * is the single character \r.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>

#include "core/DisplayNames.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "windows/ui/EquationEditFixture.h"

namespace {

using EquationEditCommands = EquationEditFixture;

// Read from the format settings in force, so the tests do not depend on a particular comment
// colour.
QColor CommentColour() {
  const TColor c = RGBOfColorIndex(ActiveFormatInfo.CommentColorNo[0]);
  return QColor(TColorRed(c), TColorGreen(c), TColorBlue(c));
}

TEST_F(EquationEditCommands, UndoOnThePaneBringsBackTextHighlightAndSelection) {
  SetText("x = 1\ry = 2");
  editor->SetSelection(0, 5);
  CurrentHiliteColor = 0x00FFFF;  // yellow (blue-green-red)
  form->doHilite();
  EXPECT_EQ(editor->SelLength(), 0);
  EXPECT_EQ(BackgroundAt(2), QColor(255, 255, 0));
  editor->SetSelection(6, 5);
  // The snapshot takes in the text, its formats and the selection of the second line, so it has to
  // be taken before the text is replaced.
  ASSERT_TRUE(SaveUndoSnapshot(*editor));

  SetText("changed");
  // There is nothing to redo until an Undo has run.
  ASSERT_FALSE(CanMRedo());
  form->Undo();
  EXPECT_EQ(Text(), "x = 1\ry = 2");
  EXPECT_EQ(BackgroundAt(2), QColor(255, 255, 0));
  EXPECT_EQ(editor->SelStart(), 6);
  EXPECT_EQ(editor->SelLength(), 5);
  form->Redo();
  EXPECT_EQ(Text(), "changed");
}

TEST_F(EquationEditCommands, CommentToggleColoursAndClears) {
  SetText("x = 1\ry = 2");
  editor->SetSelection(0, 5);
  // The caption depends on the selection and is set when the menu is prepared, so this must come
  // before the caption is read.
  form->PreparePopupMenu(editor);
  EXPECT_EQ(form->Comment1->text(), "Comment { }");
  form->Comment1->trigger();
  ASSERT_EQ(Text(), "{x = 1}\ry = 2");
  EXPECT_EQ(ForegroundAt(0), CommentColour());
  EXPECT_EQ(ForegroundAt(3), CommentColour());
  // Position 6 is the closing brace, and 9 lies in the second line, which must keep its colour.
  EXPECT_EQ(ForegroundAt(6), CommentColour());
  EXPECT_NE(ForegroundAt(9), CommentColour());
  // The comment stays selected: the item now offers to undo it.
  form->PreparePopupMenu(editor);
  EXPECT_EQ(form->Comment1->text(), "Undo Comment { }");
  form->Comment1->trigger();
  ASSERT_EQ(Text(), "x = 1\ry = 2");
  EXPECT_EQ(ForegroundAt(0), QColor(Qt::black));
  EXPECT_EQ(ForegroundAt(4), QColor(Qt::black));
  EXPECT_FALSE(FormatAt(2).fontItalic());

  editor->SetSelection(6, 5);
  // The quoted comment stays selected as well, so the second click takes the quotes off again.
  form->Comment2Click();
  EXPECT_EQ(Text(), "x = 1\r\"y = 2\"");
  form->Comment2Click();
  EXPECT_EQ(Text(), "x = 1\ry = 2");
}

TEST_F(EquationEditCommands, PopupMenuShortensTheSelectionAndListsBookmarks) {
  SetText("{x = 1}\ry = 2\rz = 3");
  editor->SetSelection(0, 8);  // with the line break
  BookMarkList.resize(2);
  BookMarkList[0].Caption = "b";
  BookMarkList[0].LineNo = 3;
  BookMarkList[1].Caption = "a";
  BookMarkList[1].LineNo = 2;
  form->PreparePopupMenu(editor);
  // Seven characters are left: preparing the menu drops the line break from the selection. What
  // remains runs from brace to brace, so it is recognised as a comment.
  EXPECT_EQ(editor->SelLength(), 7);
  EXPECT_EQ(form->Comment1->text(), "Undo Comment { }");
  EXPECT_FALSE(form->EnterUnits1->isEnabled());
  EXPECT_TRUE(form->Cut1->isEnabled());

  QList<QAction*> items = form->PopupMenu1->actions();
  // The 15 fixed items are followed by a separator and the two bookmarks.
  ASSERT_EQ(items.size(), 18);
  EXPECT_EQ(items[14], form->ProtectIt);
  EXPECT_TRUE(items[15]->isSeparator());
  EXPECT_EQ(items[16]->text(), "a");
  EXPECT_EQ(items[17]->text(), "b");
  EXPECT_EQ(BookMarkList[0].LineNo, 2);  // ordered by line again
  items[17]->trigger();
  EXPECT_EQ(editor->SelStart(), 14);  // start of line 3

  // Nothing selected: the selection items are off for this opening only.
  BookMarkList.clear();
  editor->SetSelection(3, 0);
  form->PreparePopupMenu(editor);
  EXPECT_EQ(form->PopupMenu1->actions().size(), 15);
  EXPECT_FALSE(form->Comment1->isEnabled());
  EXPECT_FALSE(form->Cut1->isEnabled());
  EXPECT_TRUE(form->EnterUnits1->isEnabled());
  EXPECT_EQ(form->Hilite1->text(), "Highlight");
  // The menu was prepared but not popped up, so its closing signal is sent by hand. It enables the
  // items again; a disabled action would not react to its shortcut either.
  QMetaObject::invokeMethod(form->PopupMenu1, "aboutToHide");
  EXPECT_TRUE(form->Comment1->isEnabled());
}

TEST_F(EquationEditCommands, PopupItemsCarryTheirCaptionsAndKeys) {
  struct Row {
    QAction* action;
    const char* name;
    const char* caption;
    QKeySequence key;
  };
  // These are the captions before the menu is first prepared. Comment1 has two spaces between its
  // braces here, but one once PreparePopupMenu has set the caption.
  const Row rows[] = {
      {form->Comment1, "Comment1", "Comment {  }", QKeySequence(Qt::CTRL | Qt::Key_BraceLeft)},
      {form->Comment2, "Comment2", "Comment \" \"", QKeySequence(Qt::CTRL | Qt::Key_QuoteDbl)},
      {form->Hilite1, "Hilite1", "Highlight", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)},
      {form->EnterUnits1, "EnterUnits1", "Units List", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
      {form->Cut1, "Cut1", "Cut", QKeySequence()},
      {form->Copy1, "Copy1", "Copy", QKeySequence()},
      {form->Paste1, "Paste1", "Paste", QKeySequence()},
      {form->VariableInfo1, "VariableInfo1", "Variable Info", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
      {form->Printselection1, "Printselection1", "Print Selection", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
      {form->ProtectIt, "ProtectIt", "Protected", QKeySequence()},
  };
  for (const Row& r : rows) {
    ASSERT_NE(r.action, nullptr) << r.name;
    EXPECT_EQ(r.action->objectName(), r.name);
    EXPECT_EQ(r.action->text(), r.caption);
    EXPECT_EQ(r.action->shortcut(), r.key) << r.name;
  }
  QList<QAction*> items = form->PopupMenu1->actions();
  // Ten actions and five separators.
  ASSERT_EQ(items.size(), 15);
  for (int separator : {2, 5, 9, 11, 13}) EXPECT_TRUE(items[separator]->isSeparator()) << separator;
  EXPECT_TRUE(form->ProtectIt->isCheckable());

  // Print Selection asks for its PDF file first; cancelled, it prints
  // nothing and changes nothing.
  SetText("T1 = 2");
  editor->SetSelection(0, 2);
  // A null file name stands for a cancelled dialog.
  dialogs.FileNames.push_back(QString());
  form->Printselection1->trigger();
  EXPECT_TRUE(ui.texts.empty());
  EXPECT_EQ(Text(), "T1 = 2");
}

TEST_F(EquationEditCommands, PasteTakesOnlyTextFromPicturesAndForeignHtml) {
  SetText("a = ");
  editor->SetSelection(4, 0);
  // The clipboard takes ownership of the object, so it is not deleted here.
  auto* foreign = new QMimeData;
  foreign->setText("b + c");
  foreign->setHtml("<b>b + c</b>");
  foreign->setImageData(QImage(4, 4, QImage::Format_RGB32));
  QGuiApplication::clipboard()->setMimeData(foreign);
  form->Paste1Click();
  EXPECT_EQ(Text(), "a = b + c");
  // The HTML said bold, but only the plain text is taken over.
  EXPECT_NE(FormatAt(5).fontWeight(), QFont::Bold);
  EXPECT_TRUE(CanMUndo());

  // The program's own rich text keeps its colours.
  SetText("{c}\rx = ");
  editor->SetComment(2, 3, 0);
  editor->SetSelection(0, 3);
  form->Copy1Click();
  // Position 8 is the end of the text, so the copy lands on 8 to 10 and position 9, checked below,
  // is the pasted c.
  editor->SetSelection(8, 0);
  form->Paste1Click();
  EXPECT_EQ(Text(), "{c}\rx = {c}");
  EXPECT_EQ(ForegroundAt(9), CommentColour());

  // Nothing on the clipboard: nothing happens.
  QGuiApplication::clipboard()->clear();
  // Undo history is emptied first, so that CanMUndo() shows whether the empty paste recorded a
  // step.
  form->RestartUndo();
  form->Paste1Click();
  EXPECT_EQ(Text(), "{c}\rx = {c}");
  EXPECT_FALSE(CanMUndo());
}

TEST_F(EquationEditCommands, PopupPasteOverASelectionCanBeUndone) {
  SetText("x = old");
  editor->SetSelection(4, 3);
  QGuiApplication::clipboard()->setText("new");
  form->Paste2Click();
  EXPECT_EQ(Text(), "x = new");
  form->Undo();
  EXPECT_EQ(Text(), "x = old");
  // Undo restores the selection along with the text, so "old" can be replaced again.
  EXPECT_EQ(editor->SelStart(), 4);
  EXPECT_EQ(editor->SelLength(), 3);

  // Without text on the clipboard the selection stays.
  QGuiApplication::clipboard()->clear();
  // The undo left "old" selected, so a paste that removed the selection before looking at the
  // clipboard would lose it here.
  form->Paste2Click();
  EXPECT_EQ(Text(), "x = old");
}

TEST_F(EquationEditCommands, CutDeleteAndProtection) {
  SetText("x = 1 + 2");
  // Selects " + 2", the last four characters, with the leading space.
  editor->SetSelection(5, 4);
  form->Cut1Click();
  EXPECT_EQ(Text(), "x = 1");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), " + 2");
  form->Undo();
  EXPECT_EQ(Text(), "x = 1 + 2");

  editor->SetSelection(0, 4);
  form->Delete1Click();
  EXPECT_EQ(Text(), "1 + 2");

  // A protected text changes through none of the commands.
  editor->setReadOnly(true);
  // With the whole text selected, a filled clipboard and an earlier step to undo, each command
  // would have something to change if the text were not protected.
  editor->SetSelection(0, 5);
  QGuiApplication::clipboard()->setText("zz");
  form->Delete1Click();
  form->Cut1Click();
  form->Paste1Click();
  form->Paste2Click();
  form->Comment1Click();
  form->doHilite();
  form->Undo();
  EXPECT_EQ(Text(), "1 + 2");
  editor->setReadOnly(false);
}

TEST_F(EquationEditCommands, CopyRecordsTheMacroLine) {
  std::vector<std::string> recorded;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  std::string text;
  for (int line = 0; line < 5; ++line) text += std::string(19, char('a' + line)) + (line < 4 ? "\r" : "");
  SetText(text);
  // Each line takes 20 characters with its break, so an entry is the offset just behind its line.
  LineStarts = {20, 40, 60, 80, 100};
  editor->SetSelection(40, 52);
  form->Copy1Click();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], "COPY Equations L3 C1:L5 C12");

  // A selection that ends with a line break is copied without it.
  editor->SetSelection(0, 20);
  form->Copy1Click();
  // The first line has 19 letters and the twentieth character selected was its break. The trimmed
  // selection stays in the editor, and the macro line ends at C19.
  EXPECT_EQ(editor->SelLength(), 19);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), std::string(19, 'a'));
  EXPECT_EQ(recorded.back(), "COPY Equations L1 C1:L1 C19");
}

TEST_F(EquationEditCommands, HighlightAsksForTheColourAndRemovesIt) {
  SetText("x = 1");
  editor->SetSelection(0, 5);
  dialogs.Colors.push_back(QColor(0, 255, 0));
  form->Hilite1Click();
  EXPECT_EQ(BackgroundAt(1), QColor(0, 255, 0));
  EXPECT_EQ(CurrentHiliteColor, 0x00FF00);
  EXPECT_EQ(editor->SelLength(), 0);

  // Highlighting drops the selection, so the text is selected again for each further step.
  editor->SetSelection(0, 5);
  form->PreparePopupMenu(editor);
  EXPECT_EQ(form->Hilite1->text(), "Remove Highlight");
  form->Hilite1Click();  // no colour dialog this time
  EXPECT_EQ(BackgroundAt(1), QColor(Qt::white));
  editor->SetSelection(0, 5);
  EXPECT_FALSE(editor->CheckUnhilite());

  // Cancelled: the colour in force is used.
  dialogs.Colors.push_back(QColor());
  // An invalid colour stands for a cancelled dialog. CurrentHiliteColor is still the green chosen
  // at the start, so that is applied.
  form->Hilite1Click();
  EXPECT_EQ(BackgroundAt(1), QColor(0, 255, 0));
}

TEST_F(EquationEditCommands, UnitsListInsertsTheChosenUnit) {
  UnitStringList = {"kJ/kg", "m"};
  // Plays the user: picks the first unit and clicks the paste button. If either widget is not
  // found the dialog counts as cancelled, and the text comparison then fails instead of the test
  // crashing.
  auto pick = [](QDialog& d) {
    auto* list = d.findChild<QListWidget*>("ListBox");
    auto* paste = d.findChild<QPushButton*>("PasteBtn");
    if (!list || !paste) return int(QDialog::Rejected);
    list->setCurrentRow(0);
    paste->click();
    return d.result();
  };
  struct Case {
    const char* before;
    const char* after;
  };
  // Within an open CONVERT the unit is inserted bare, as either argument; after a plain number it
  // gets square brackets.
  const Case cases[] = {{"h = CONVERT(", "h = CONVERT(kJ/kg"},
                        {"h = CONVERT(x, ", "h = CONVERT(x, kJ/kg"},
                        {"h = 3 ", "h = 3 [kJ/kg]"}};
  for (const Case& c : cases) {
    SetText(c.before);
    // The caret goes to the end of the text, where the unit is to be inserted.
    editor->SetSelection(static_cast<Integer>(std::string(c.before).size()), 0);
    dialogs.Expect("SelUnitsDlg", pick);
    form->EnterUnits1Click();
    EXPECT_EQ(Text(), c.after);
  }
  // Cancelled: nothing inserted.
  SetText("h = 3 ");
  dialogs.Expect("SelUnitsDlg", [](QDialog&) { return int(QDialog::Rejected); });
  form->EnterUnits1Click();
  EXPECT_EQ(Text(), "h = 3 ");
}

TEST_F(EquationEditCommands, EditorKeysReachTheCommands) {
  // sendEvent delivers straight to the editor and returns when it is handled, so the window needs
  // no focus and the result can be checked at once.
  auto press = [this](int key, Qt::KeyboardModifiers mods) {
    QKeyEvent down(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(editor, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(editor, &up);
  };
  SetText("x = 1");
  editor->SetSelection(0, 5);
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "x = 1");
  // The copy carries rich text beside the plain text.
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("application/x-qrichtext"));
  editor->SetSelection(4, 1);
  press(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Text(), "x = ");
  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "x = 1");
  press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Text(), "x = ");
  // The clipboard still holds the 1 that Ctrl+X took out; undo and redo in between did not change
  // it.
  press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), "x = 1");
}

}  // namespace
