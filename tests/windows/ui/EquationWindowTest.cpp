// The Equations window and its editor panes, offscreen: the word and
// parenthesis rules under the mouse and keyboard, the colourings the compile
// asks for, the engine's text interface, the status bar, the links, the
// protection and the split view.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QBackingStore>
#include <QImage>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSplitter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/TZOV_D.h"
#include "core/AutomationPause.h"
#include "core/DisplayNames.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/Ticks.h"
#include "core/Warnings.h"
#include "platform/CodePage1252.h"
#include "plots/PlotWindowState.h"
#include "plots/records/PlotRecords.h"
#include "plots/ui/TPlotForm.h"
#include "support/RecordingUi.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/EquationWindowRules.h"
#include "windows/UndoRing.h"
#include "windows/ui/QtEquationEditorText.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TPassWordDlg.h"
#include "tests/support/CpuTime.h"

namespace {

// Input as a user gives it: a key is a press and a release.
void KeyClick(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

void KeyClicks(QWidget* w, const char* text) {
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    const int key = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : static_cast<unsigned char>(c);
    KeyClick(w, key, Qt::NoModifier, QString(QLatin1Char(c)));
  }
}

void SendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void MouseClick(QWidget* w, const QPoint& at) {
  SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void MouseDClick(QWidget* w, const QPoint& at) {
  MouseClick(w, at);
  SendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

class EquationWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    heldFormat_ = ActiveFormatInfo;
    heldWarnings_ = DisplayWarnings;
    SetModalDialogs(&dialogs);
    main = std::make_unique<TZOV_D>();
    main->resize(900, 700);
    main->CreateChildWindows();
    form = main->EquationForm();
    ASSERT_NE(form, nullptr);
    editor = form->Editor;
    main->show();
    form->Show();
    editor->setFocus();
    QApplication::processEvents();
    form->RestartUndo();
    text = std::make_unique<TQtEquationEditorText>(form);
  }
  void TearDown() override {
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    text.reset();
    main.reset();
    SetModalDialogs(nullptr);
    ActiveFormatInfo = heldFormat_;
    DisplayWarnings = heldWarnings_;
  }

  QTextCharFormat FormatAt(int position) const {
    QTextCursor c(editor->document());
    c.setPosition(position + 1);
    return c.charFormat();
  }
  bool BoldAt(int position) const { return FormatAt(position).fontWeight() >= QFont::Bold; }
  QColor ColourAt(int position) const { return FormatAt(position).foreground().color(); }
  // A point inside the character at position, in viewport coordinates.
  QPoint PointAt(int position) const {
    QTextCursor c(editor->document());
    c.setPosition(position);
    const QRect r = editor->cursorRect(c);
    return QPoint(r.left() + 2, r.center().y());
  }
  // The text read back once a change of format has ended what a load kept:
  // the document's own text.
  std::string TextAfterAFormatChange() {
    QTextCursor all(editor->document());
    all.select(QTextCursor::Document);
    QTextCharFormat heavy;
    heavy.setFontWeight(QFont::Bold);
    all.mergeCharFormat(heavy);
    return editor->PlainText();
  }
  std::string Selected() const { return Cp1252FromQString(editor->textCursor().selectedText()); }
  void Settle() {
    for (int k = 0; k < 3; ++k) QApplication::processEvents();
  }

  TScriptedDialogs dialogs;
  RecordingUi ui;
  ScopedUiHost host{ui};
  std::unique_ptr<TZOV_D> main;
  TEquationForm* form = nullptr;
  TOwnerDrawMemo* editor = nullptr;
  std::unique_ptr<TQtEquationEditorText> text;

 private:
  FormatInfoRec heldFormat_;
  Boolean heldWarnings_ = true;
};

// The compiler's comparison of the pane's text answers as the whole text
// compared does, with the text the pane keeps and after a change of format
// has made it read the document again.
TEST_F(EquationWindow, TextIsAnswersAsTheWholeTextCompared) {
  text->SetText("x = 1\r\ny = x + 2\r\n{note}");
  const std::string whole = text->Text();
  ASSERT_NE(editor->KnownPlainText(), nullptr);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "kept text" : "after a change of format");
    EXPECT_EQ(editor->KnownPlainText() != nullptr, pass == 0);
    EXPECT_TRUE(text->TextIs(whole));
    for (const std::string& other : {whole.substr(0, whole.size() - 1), whole + "\r", std::string(),
                                     std::string("x = 1\ry = x + 3\r{note}")})
      EXPECT_EQ(text->TextIs(other), whole == other) << other;
    if (pass == 0) {
      QTextCursor all(editor->document());
      all.select(QTextCursor::Document);
      QTextCharFormat heavy;
      heavy.setFontWeight(QFont::Bold);
      all.mergeCharFormat(heavy);
    }
  }
}

TEST_F(EquationWindow, DoubleClickSelectsOneEquationWord) {
  editor->SetPlainText("Y = X[i]+A,B");
  Settle();
  struct Case {
    int position;
    const char* word;
  } cases[] = {{6, "X[i]"}, {4, "X[i]"}, {9, "A"}, {11, "B"}, {0, "Y"}};
  for (const Case& c : cases) {
    MouseDClick(editor->viewport(), PointAt(c.position));
    EXPECT_EQ(Selected(), c.word) << "at " << c.position;
  }
}

TEST_F(EquationWindow, CtrlArrowsMoveByEquationWords) {
  editor->SetPlainText("X[i]+A,B");
  editor->SetSelection(0, 0);
  KeyClick(editor, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(editor->SelStart(), 5);
  KeyClick(editor, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor->SelStart(), 5);
  EXPECT_EQ(Selected(), "A,");
  editor->SetSelection(8, 0);
  KeyClick(editor, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(editor->SelStart(), 7);
  KeyClick(editor, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(editor->SelStart(), 5);
}

TEST_F(EquationWindow, UnmatchedParenthesisIsBold) {
  KeyClicks(editor, "((a)");
  EXPECT_EQ(editor->PlainText(), "((a)");
  EXPECT_TRUE(BoldAt(0));
  EXPECT_FALSE(BoldAt(1));
  EXPECT_FALSE(BoldAt(2));
  EXPECT_FALSE(BoldAt(3));
  // The next character is typed in the normal style.
  KeyClicks(editor, " + b");
  EXPECT_FALSE(BoldAt(5));
  KeyClicks(editor, ")");
  for (int k = 0; k < 9; ++k) EXPECT_FALSE(BoldAt(k)) << k;

  // A second line: a lone ")" is the one marked; the first line is left alone.
  KeyClick(editor, Qt::Key_Return);
  KeyClicks(editor, "a) + b)");
  const int start = editor->LineIndex(1);
  EXPECT_TRUE(BoldAt(start + 1));
  EXPECT_FALSE(BoldAt(start + 6));

  // A balanced line loses bold and italic alike.
  editor->SetPlainText("(x))");
  QTextCursor all(editor->document());
  all.select(QTextCursor::Document);
  QTextCharFormat italic;
  italic.setFontItalic(true);
  italic.setFontWeight(QFont::Bold);
  all.mergeCharFormat(italic);
  editor->SetSelection(4, 0);
  KeyClick(editor, Qt::Key_Backspace);
  EXPECT_EQ(editor->PlainText(), "(x)");
  for (int k = 0; k < 3; ++k) {
    EXPECT_FALSE(BoldAt(k)) << k;
    EXPECT_FALSE(FormatAt(k).fontItalic()) << k;
  }
}

// Typing is undone a run at a time, as editors do: a typed line at once,
// whatever blanks and signs it holds, with its line break; an erasure, a
// moved caret or a selection typed over starts a new step.
TEST_F(EquationWindow, CtrlZUndoesTypingARunAtATime) {
  auto undo = [this] { KeyClick(editor, Qt::Key_Z, Qt::ControlModifier); };
  const Integer before = UndoRing.SnapshotCount;
  KeyClicks(editor, "x = sqrt(4) + 1");
  KeyClick(editor, Qt::Key_Return);
  KeyClicks(editor, "y = x^2");
  EXPECT_EQ(UndoRing.SnapshotCount - before, 2);
  undo();
  EXPECT_EQ(editor->PlainText(), "x = sqrt(4) + 1\r");
  undo();
  EXPECT_EQ(editor->PlainText(), "");
  KeyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  KeyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor->PlainText(), "x = sqrt(4) + 1\ry = x^2");

  // Erasing is a step, and typing after it another.
  for (int k = 0; k < 2; ++k) KeyClick(editor, Qt::Key_Backspace);
  KeyClicks(editor, "*3");
  EXPECT_EQ(editor->PlainText(), "x = sqrt(4) + 1\ry = x*3");
  undo();
  EXPECT_EQ(editor->PlainText(), "x = sqrt(4) + 1\ry = x");
  undo();
  EXPECT_EQ(editor->PlainText(), "x = sqrt(4) + 1\ry = x^2");

  // Typing elsewhere, or over a selection, starts a step; keys with Ctrl
  // take no snapshot.
  KeyClicks(editor, " + 1");
  editor->SetSelection(0, 1);
  KeyClicks(editor, "xx");
  const Integer held = UndoRing.SnapshotCount;
  KeyClick(editor, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(UndoRing.SnapshotCount, held);
  KeyClicks(editor, "a");
  EXPECT_EQ(editor->PlainText(), "axx = sqrt(4) + 1\ry = x^2 + 1");
  undo();
  EXPECT_EQ(editor->PlainText(), "xx = sqrt(4) + 1\ry = x^2 + 1");
  undo();
  EXPECT_EQ(editor->PlainText(), "x = sqrt(4) + 1\ry = x^2 + 1");
  undo();
  EXPECT_EQ(editor->PlainText(), "x = sqrt(4) + 1\ry = x^2");
}

TEST_F(EquationWindow, CommentColoursFollowTheCompile) {
  ActiveFormatInfo.CommentColorNo = {3, 4};
  ActiveFormatInfo.CommentStyleNo = {1, 2};
  // "{note}" at 6..11, "{!x}" at 15..18, "$TABSTOPS" at 20.
  text->SetText("x = 1 {note} y {!x} $TABSTOPS 1\rz = 2");
  DocumentUnchanged = true;
  CompiledModelCurrent = true;
  text->SetComment(8, 12, 0);
  text->SetComment(17, 19, 1);
  text->SetComment(22, 30, 8);
  text->SetComment(33, 37, 9);
  Settle();
  const QColor c0 = QColor(TColorRed(RGBOfColorIndex(3)), TColorGreen(RGBOfColorIndex(3)), TColorBlue(RGBOfColorIndex(3)));
  const QColor c1 = QColor(TColorRed(RGBOfColorIndex(4)), TColorGreen(RGBOfColorIndex(4)), TColorBlue(RGBOfColorIndex(4)));
  for (int k = 6; k <= 11; ++k) {
    EXPECT_EQ(ColourAt(k), c0) << k;
    EXPECT_TRUE(FormatAt(k).fontItalic()) << k;
  }
  EXPECT_NE(ColourAt(5), c0);
  EXPECT_NE(ColourAt(12), c0);
  for (int k = 15; k <= 18; ++k) {
    EXPECT_EQ(ColourAt(k), c1) << k;
    EXPECT_TRUE(BoldAt(k)) << k;
  }
  EXPECT_EQ(ColourAt(20), QColor(0, 128, 128));
  EXPECT_EQ(ColourAt(33), QColor(192, 192, 192));
  // Colouring is no change of the text.
  EXPECT_TRUE(DocumentUnchanged);
  EXPECT_TRUE(CompiledModelCurrent);

  text->SetNormalFont();
  for (int k = 0; k < 37; ++k) {
    EXPECT_EQ(ColourAt(k), QColor(Qt::black)) << k;
    EXPECT_FALSE(BoldAt(k)) << k;
    EXPECT_FALSE(FormatAt(k).fontItalic()) << k;
  }
  // Nothing while a library is loaded, nothing for negative positions.
  LibraryLoading = true;
  text->SetComment(8, 12, 0);
  LibraryLoading = false;
  text->SetComment(-1, 12, 0);
  EXPECT_EQ(ColourAt(8), QColor(Qt::black));

  // Typing is a change: the model is no longer compiled, the document modified.
  editor->SetSelection(0, 0);
  KeyClicks(editor, "w");
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_FALSE(CompiledModelCurrent);
}

// A compile colours every comment while the redraw is locked: the document
// changes once at the unlock, so Qt lays the text out once, not once per
// comment (which made a long commented text open in minutes).
TEST_F(EquationWindow, ACompilesColouringsAreOneChangeOfTheDocument) {
  ActiveFormatInfo.CommentColorNo = {3, 4};
  std::string model;
  for (int k = 0; k < 300; ++k) model += "x" + std::to_string(k) + " = 1 {one two three}\r";
  text->SetText(model);
  Settle();
  int changes = 0;
  QObject::connect(editor->document(), &QTextDocument::contentsChange, editor, [&](int, int, int) { ++changes; });
  text->LockRedraw();
  Integer at = 0;
  for (int k = 0; k < 300; ++k) {
    const Integer open = static_cast<Integer>(model.find('{', static_cast<std::size_t>(at)));
    const Integer close = static_cast<Integer>(model.find('}', static_cast<std::size_t>(open)));
    text->SetComment(open + 2, close + 1, 0);
    at = close;
  }
  EXPECT_EQ(changes, 0) << "nothing is laid out while the compile runs";
  text->UnlockRedraw();
  EXPECT_EQ(changes, 1);
  const QColor c0 = QColor(TColorRed(RGBOfColorIndex(3)), TColorGreen(RGBOfColorIndex(3)), TColorBlue(RGBOfColorIndex(3)));
  for (std::size_t k : {model.find('{'), model.rfind('{')}) EXPECT_EQ(ColourAt(static_cast<int>(k)), c0) << k;
  // Outside a compile each colouring is its own change, as typing needs.
  text->SetComment(1, 2, 9);
  EXPECT_EQ(changes, 2);
  // The next compile puts the 300 comments back in the normal style in one
  // change too, locked or not.
  for (bool locked : {true, false}) {
    changes = 0;
    if (locked) text->LockRedraw();
    text->SetNormalFont();
    if (locked) text->UnlockRedraw();
    EXPECT_EQ(changes, 1) << locked;
    EXPECT_EQ(ColourAt(static_cast<int>(model.rfind('{'))), QColor(Qt::black));
    for (std::size_t k = model.find('{'); k != std::string::npos; k = model.find('{', k + 1))
      text->SetComment(static_cast<Integer>(k) + 2, static_cast<Integer>(model.find('}', k)) + 1, 0);
  }
}

TEST_F(EquationWindow, EngineTextInterfaceRoundTrip) {
  text->SetText("a = 1\rb = 2\r\nc = 3");
  EXPECT_EQ(text->Text(), "a = 1\rb = 2\rc = 3");
  EXPECT_EQ(text->LineCount(), 3);
  struct Case {
    Integer offset, line;
  } lines[] = {{-5, 0}, {0, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {16, 2}, {999, 2}};
  for (const Case& c : lines) EXPECT_EQ(text->LineFromChar(c.offset), c.line) << c.offset;
  EXPECT_EQ(text->LineStart(0), 0);
  EXPECT_EQ(text->LineStart(1), 6);
  EXPECT_EQ(text->LineStart(2), 12);
  EXPECT_EQ(text->LineStart(3), -1);
  EXPECT_EQ(text->LineStart(-1), -1);
  EXPECT_EQ(text->GetLine(1), "b = 2");
  EXPECT_EQ(text->GetLine(3), "");

  // A change of case keeps the colours; another length replaces the line.
  text->SetComment(1, 4, 9);
  text->PutLine(0, "A = 1");
  EXPECT_EQ(text->Text(), "A = 1\rb = 2\rc = 3");
  EXPECT_EQ(ColourAt(2), QColor(192, 192, 192));
  text->PutLine(1, "beta = 22");
  text->PutLine(7, "ignored");
  text->PutLine(2, "c\r= 4");
  EXPECT_EQ(text->Text(), "A = 1\rbeta = 22\rc= 4");
  EXPECT_EQ(text->LineCount(), 3);
  EXPECT_EQ(text->LineStart(2), 16);

  // Every cp1252 character survives (0x81 as its escape); positions are the
  // engine's text's, the escape seven.
  std::string bytes;
  for (int c = 32; c < 256; ++c) bytes += static_cast<char>(c);
  const std::string all = Cp1252BytesToText(bytes);
  text->SetText(all + "\rend");
  EXPECT_EQ(text->Text(), all + "\rend");
  EXPECT_EQ(text->LineStart(1), static_cast<Integer>(all.size()) + 1);

  // The quick look for a mark never misses what the engine's search finds.
  text->SetText("x = 1\r{$pW$ secret}\ry = 2");
  struct Look {
    const char* mark;
    bool found;
  } looks[] = {{"{$PW$", true}, {"{$NC$", false}, {"SECRET", true}, {"Y = 3", false}};
  for (const Look& l : looks) EXPECT_EQ(text->MayHoldNoCase(l.mark), l.found) << l.mark;
  // With the text the pane keeps, and without it (a colour ends it), the
  // look agrees with the engine's search, letters of the code page too.
  for (const bool coloured : {false, true}) {
    text->SetText("a = 1 {\x9a\xe9t\xe9}\r{$nc$ 1}\r{x}{\r\xc0 = 2");
    if (coloured) editor->SetComment(3, 5, 9);
    for (const char* mark : {"{$NC$", "{$PW$", "{\x8a\xc9T", "\x8a\xc9T\xc9", "\xe0 = 2", "{\r\xe0", "{X}{", "}{$", "{{"}) {
      const std::string all = text->Text();
      EXPECT_EQ(text->MayHoldNoCase(mark), FindNoCase(all, mark) != std::string::npos) << mark << " " << coloured;
    }
  }

  // The view state comes back.
  text->SetText("l1\rl2\rl3");
  editor->SetSelection(3, 2);
  const auto view = text->SaveViewState();
  EXPECT_EQ(view.SelStart, 3);
  EXPECT_EQ(view.SelLength, 2);
  editor->SetSelection(0, 0);
  text->RestoreViewState(view, true);
  EXPECT_EQ(editor->SelStart(), 3);
  EXPECT_EQ(editor->SelLength(), 2);
}

// The text a load puts in is read back from the load, not from the document:
// both ways must give the same, for every byte and line end.
TEST_F(EquationWindow, TextReadBackAfterALoadIsTheDocumentsOwn) {
  std::mt19937 random(47);
  for (int round = 0; round < 60; ++round) {
    std::string input(random() % 200, ' ');
    for (char& c : input) c = random() % 4 == 0 ? "\r\n"[random() % 2] : static_cast<char>(random() % 256);
    editor->SetPlainText(input);
    const std::string read = editor->PlainText();
    ASSERT_EQ(read, TextAfterAFormatChange()) << "round " << round;
  }
  // An edit after the load is read, in both panes of the one document.
  editor->SetPlainText("a = 1\r\nb = 2");
  EXPECT_EQ(editor->PlainText(), "a = 1\rb = 2");
  QTextCursor end(editor->document());
  end.movePosition(QTextCursor::End);
  end.insertText("3");
  EXPECT_EQ(editor->PlainText(), "a = 1\rb = 23");
  ASSERT_NE(form->Editor2, nullptr);
  EXPECT_EQ(form->Editor2->PlainText(), "a = 1\rb = 23");
}

// What is typed stays as it is: a character outside the code page is held
// by the engine as a name's escape and shown again as itself.
TEST_F(EquationWindow, InputOutsideTheCodePageIsKept) {
  KeyClicks(editor, "a=");
  // Greek alpha and an emoji are not in the code page; the euro sign is.
  for (const QString& typed : {QString(QChar(0x03B1)), QString::fromUtf8("\xF0\x9F\x98\x80"), QString(QChar(0x20AC))}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QApplication::sendEvent(editor, &press);
  }
  KeyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
  KeyClicks(editor, "b");
  EXPECT_EQ(text->Text(), NameFromUtf8("a=\xCE\xB1\xF0\x9F\x98\x80") + "\x80\rb");
  EXPECT_EQ(text->LineCount(), 2);
  EXPECT_EQ(text->GetLine(0), NameFromUtf8("a=\xCE\xB1\xF0\x9F\x98\x80") + "\x80");
  // Positions of the engine's text, each escape seven bytes.
  EXPECT_EQ(text->LineStart(1), 18);
  EXPECT_EQ(text->LineFromChar(17), 0);
  EXPECT_EQ(text->LineFromChar(18), 1);
  EXPECT_EQ(editor->toPlainText(), QString::fromUtf8("a=\xCE\xB1\xF0\x9F\x98\x80\xE2\x82\xAC\nb"));
  // Pasted the same; the engine's text shows as it was typed.
  editor->SetPlainText(NameFromUtf8("{Pompa \xC5\x82 \xD0\x96 \xE4\xB8\xAD koniec}\rs$ = '\xC5\x81\xC3\xB3" "d\xC5\xBA'"));
  EXPECT_EQ(editor->toPlainText(),
            QString::fromUtf8("{Pompa \xC5\x82 \xD0\x96 \xE4\xB8\xAD koniec}\ns$ = '\xC5\x81\xC3\xB3" "d\xC5\xBA'"));
  EXPECT_EQ(PersonText(editor->PlainText()),
            "{Pompa \xC5\x82 \xD0\x96 \xE4\xB8\xAD koniec}\rs$ = '\xC5\x81\xC3\xB3" "d\xC5\xBA'");

  EXPECT_EQ(EquationInputText(QString::fromUtf8("x\r\ny\rz\xE2\x80\xA8w")), QString("x\ny\nz\nw"));
  // Every other character is itself; half a surrogate pair is none.
  const QString mixed = QString::fromUtf8("?\t\x7F\xC2\xA0\xE2\x82\xAC\xC4\x81\xF0\x9F\x98\x80\r") + QChar(0xD800) + "e";
  EXPECT_EQ(EquationInputText(mixed),
            QString::fromUtf8("?\t\x7F\xC2\xA0\xE2\x82\xAC\xC4\x81\xF0\x9F\x98\x80\n\xEF\xBF\xBD" "e"));
}

TEST_F(EquationWindow, StatusBarPanelsAreSwitches) {
  ActiveFormatInfo.doComplex = false;
  ActiveFormatInfo.AutoCheckUnits = true;
  DisplayWarnings = true;
  editor->SetStatusBar();
  auto panel = [&](int k) { return form->StatusBar[k]->text().toStdString(); };
  EXPECT_EQ(panel(0), " X");
  EXPECT_EQ(panel(8), " Complex: Off");
  const auto& w = form->StatusPanelWidths;

  form->StatusBarClick(2);
  EXPECT_FALSE(form->StatusOn);
  EXPECT_EQ(panel(0), "  ");
  for (int k = 1; k < StatusPanelCount; ++k) EXPECT_EQ(panel(k), "") << k;
  form->StatusBarClick(2);
  EXPECT_TRUE(form->StatusOn);
  EXPECT_EQ(panel(0), " X");
  EXPECT_EQ(panel(6), " Warnings: On");

  const Integer complexX = w[0] + w[1] + w[2] + w[3] + w[4] + w[5] + w[6] + w[7] + 20;
  const char* cycle[] = {" Complex: On (i)", " Complex: On (j)", " Complex: Off"};
  for (const char* expected : cycle) {
    form->StatusBarClick(complexX);
    EXPECT_EQ(panel(8), expected);
  }

  const Integer insertX = w[0] + w[1] + w[2] + 3 + 5;
  form->StatusBarClick(insertX);
  EXPECT_TRUE(editor->overwriteMode());
  EXPECT_EQ(panel(3), " Overwrite");
  form->StatusBarClick(insertX);
  EXPECT_FALSE(editor->overwriteMode());

  const Integer warningsX = w[0] + w[1] + w[2] + w[3] + w[4] + w[5] + 6 + 5;
  form->StatusBarClick(warningsX);
  EXPECT_FALSE(DisplayWarnings);
  EXPECT_EQ(panel(6), " Warnings: Off");

  const bool wrap = ActiveFormatInfo.WordWrap;
  form->StatusBarClick(w[0] + w[1] + 10);
  EXPECT_EQ(ActiveFormatInfo.WordWrap, !wrap);
  EXPECT_EQ(editor->lineWrapMode(), wrap ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);

  // A click on the real status bar goes the same way.
  MouseClick(form->StatusRow, QPoint(5, 5));
  EXPECT_FALSE(form->StatusOn);
}

TEST_F(EquationWindow, TabStopsFromTheSettings) {
  ActiveFormatInfo.TabWidth = {2000, 4000, 0, 0, 0};
  form->HoldTabWidth = {};
  form->SetFontInfo();
  const Integer ppi = editor->logicalDpiX();
  const QList<qreal> tabs = editor->document()->defaultTextOption().tabArray();
  ASSERT_EQ(tabs.size(), 15);
  EXPECT_NEAR(tabs[0], EquationTabStopPixels(20, ppi) * ppi / 72.0, 0.01);
  EXPECT_NEAR(tabs[14], EquationTabStopPixels(300, ppi) * ppi / 72.0, 0.01);
  EXPECT_EQ(form->TabWidthA[15], 300);

  // Without a first entry nothing is applied.
  ActiveFormatInfo.TabWidth = {0, 4000, 0, 0, 0};
  form->SetFontInfo();
  EXPECT_EQ(editor->document()->defaultTextOption().tabArray(), tabs);
  EXPECT_EQ(form->TabWidthA[1], 20);
  EXPECT_EQ(form->TabWidthA[5], 100);
}

// Loading a text formats it once; the normal style of every compile touches
// only what is not in it yet; links are marked after, not during, a
// calculation.
TEST_F(EquationWindow, NormalStyleChangesOnlyWhatDiffersAndLinksWaitForTheCalculation) {
  int changes = 0;
  QObject::connect(editor->document(), &QTextDocument::contentsChange, editor,
                   [&changes](int, int, int) { ++changes; });
  editor->SetPlainText("x = 1\ry = x + 2 {see www.example.com}\rz = y");
  Settle();
  const QColor typing = ColourAt(0);
  EXPECT_EQ(ColourAt(20), typing);

  editor->SetNormalFont(0, -1);
  EXPECT_EQ(ColourAt(0), QColor(Qt::black));
  EXPECT_EQ(ColourAt(30), QColor(Qt::black));
  changes = 0;
  editor->SetNormalFont(0, -1);  // nothing left to change
  EXPECT_EQ(changes, 0);

  // One bold character: only it changes back.
  QTextCursor bold(editor->document());
  bold.setPosition(7);
  bold.setPosition(8, QTextCursor::KeepAnchor);
  QTextCharFormat heavy;
  heavy.setFontWeight(QFont::Bold);
  bold.mergeCharFormat(heavy);
  changes = 0;
  editor->SetNormalFont(0, -1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(FormatAt(7).fontWeight(), QFont::Normal);

  // What a read or a normal style left stays known only until a colour
  // comes, in either pane of the one document.
  ASSERT_NE(form->Editor2, nullptr);
  for (TOwnerDrawMemo* pane : {editor, form->Editor2}) {
    editor->SetPlainText("a = 1 {note}");
    pane->SetNormalFont(0, -1);
    editor->SetComment(8, 11, 9);
    EXPECT_EQ(ColourAt(8), QColor(192, 192, 192));
    pane->SetNormalFont(0, -1);
    EXPECT_EQ(ColourAt(8), QColor(Qt::black)) << pane->Tag;
  }

  CalculationInProgress = true;
  editor->SetPlainText("see www.example.com now");
  Settle();
  EXPECT_FALSE(FormatAt(6).isAnchor());
  CalculationInProgress = false;
  WaitWhileWorking([&] { return FormatAt(6).isAnchor(); }, [&] { Settle(); }, 0, 30, 20, 2);
  EXPECT_TRUE(FormatAt(6).isAnchor());
}

TEST_F(EquationWindow, CommandLinkRunsItsCommand) {
  editor->SetPlainText("see \\\\ZOV_SOLVE here");
  Settle();
  EXPECT_TRUE(FormatAt(6).isAnchor());
  EXPECT_FALSE(FormatAt(2).isAnchor());
  ui.texts.clear();
  MouseClick(editor->viewport(), PointAt(8));
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0], "Solve is not available yet.");
  EXPECT_FALSE(editor->textCursor().hasSelection());

  // Text typed after the link is no part of it once a blank ends it.
  editor->SetSelection(15, 0);
  KeyClicks(editor, "X");
  Settle();
  EXPECT_TRUE(FormatAt(15).isAnchor());
  editor->SetSelection(15, 1);
  KeyClicks(editor, " ");
  Settle();
  EXPECT_FALSE(FormatAt(15).isAnchor());

  // At most 255 characters of a link reach the handler.
  std::string got;
  editor->OnURLClick = [&](const std::string& link) { got = link; };
  editor->SetPlainText("http://example.com/" + std::string(300, 'a'));
  Settle();
  MouseClick(editor->viewport(), PointAt(3));
  EXPECT_EQ(got.size(), 255u);
  EXPECT_EQ(got.substr(0, 19), "http://example.com/");
}

// A plot link selects the plot its number names; a number beyond the plots
// leaves the current one.
TEST_F(EquationWindow, PlotLinkSelectsItsPlot) {
  TPlotForm* plots = PlotForm();
  ASSERT_NE(plots, nullptr);
  for (int i = 0; i < 3; ++i) plots->CreateMPRPtr()->UserCaption = "P" + std::to_string(i + 1);
  plots->RebuildTabs(1);
  struct Case {
    const char* link;
    Integer plot;
  } cases[] = {{"\\\\ZOV_PLOT3", 3}, {"\\\\ZOV_Plot 2", 2}, {"\\\\ZOV_PLOT9", 2}, {"\\\\ZOV_PLOTX", 2}};
  for (const Case& c : cases) {
    form->RichEditUrlClick(c.link);
    EXPECT_EQ(CurrentPlotNo, c.plot) << c.link;
    EXPECT_EQ(plots->windowTitle().toStdString(), "P" + std::to_string(c.plot)) << c.link;
    EXPECT_TRUE(plots->IsVisible) << c.link;
  }
  text.reset();
  main.reset();
  DisposeAllPlotRecords();
  ClearPlotWorkingCopy();
}

// Every start of a link, in any case; none inside a word.
TEST_F(EquationWindow, LinksStartInAnyCaseButNotInsideAWord) {
  const std::string text = "HTTPS://a.b Mailto:x File:c WWW.d Ftp://e hTtp://f xwww.g 2\\\\h";
  editor->SetPlainText(text);
  Settle();
  for (const char* start : {"HTTPS:", "Mailto:", "File:", "WWW.", "Ftp:", "hTtp:"}) {
    const int at = static_cast<int>(text.find(start));
    EXPECT_TRUE(FormatAt(at + 1).isAnchor()) << start;
  }
  EXPECT_FALSE(FormatAt(static_cast<int>(text.find("xwww")) + 2).isAnchor());
  EXPECT_FALSE(FormatAt(static_cast<int>(text.find("2\\")) + 2).isAnchor());
}

// A link of each start alone in its text, with no other sign that a link
// may start there, is marked; a text without any start has none.
TEST_F(EquationWindow, EachLinkStartAloneIsFound) {
  const struct {
    const char* text;
    int at;  // a character of the link, -1: none
  } cases[] = {{"a = WWW.b", 5}, {"a = www.b", 5}, {"x \\\\h", 3}, {"q mailto:r", 3}, {"q FILE:r", 3},
               {"q hTtP://r", 3}, {"t1 = 2.5*w2 + x.y", -1}, {"T1 = 400 - 2*T2", -1}};
  for (const auto& c : cases) {
    editor->SetPlainText(c.text);
    Settle();
    const int n = editor->document()->characterCount() - 1;
    for (int p = 0; p < n; ++p)
      if (FormatAt(p).isAnchor()) {
        EXPECT_GE(c.at, 0) << c.text << " at " << p;
        break;
      }
    if (c.at >= 0) EXPECT_TRUE(FormatAt(c.at).isAnchor()) << c.text;
  }
}

// Long runs of plain characters broken by line ends, controls and bytes
// above ASCII at every place of a word of eight: read into a pane as the
// two steps read them, and read back as the document's own text.
TEST_F(EquationWindow, LongPlainRunsReadInAndBackAsTheDocumentHoldsThem) {
  std::mt19937 random(1216);
  const char breaks[] = {'\r', '\n', '\t', '\x7F', '\x80', '\xE9', '\xFF', '\x1F', '\0', '~', ' '};
  for (int round = 0; round < 80; ++round) {
    std::string text;
    const int pieces = 1 + random() % 12;
    for (int k = 0; k < pieces; ++k) {
      text += std::string(random() % 20, static_cast<char>('0' + random() % 60));
      text += breaks[random() % std::size(breaks)];
      if (random() % 3 == 0) text += "\r\n";
    }
    ASSERT_EQ(EquationInputFromCp1252(text), EquationInputText(QStringFromCp1252(text))) << testing::PrintToString(text);
    editor->SetPlainText(text);
    const std::string read = editor->PlainText();
    ASSERT_EQ(read, TextAfterAFormatChange()) << testing::PrintToString(text);
  }
}

// A load gives back its own bytes when the pane would read them back so;
// one byte or line end read back otherwise, anywhere in a long text, is
// read back as the document holds it. A view of the pane's own copy may be
// put in again.
TEST_F(EquationWindow, ALoadReadBackAsItsOwnBytesOnlyWhenThePaneWouldBe) {
  const std::string plain = "x = 1\r\ty = x + 2\x80 {\xE9\xA0}\r" + std::string(40, 'z') + "\r";
  const std::string odd[] = {"", "\n", "\r\n", "\n\r", "\x81", "\x8D", "\x7F", std::string(1, '\0'), "\x1F", "\xFF"};
  for (const std::string& one : odd) {
    for (std::size_t at : {std::size_t(0), std::size_t(7), plain.size()}) {
      std::string text = plain;
      text.insert(at, one);
      editor->SetPlainText(text);
      const std::string read = editor->PlainText();
      ASSERT_EQ(read, TextAfterAFormatChange()) << testing::PrintToString(text);
      if (one.empty()) EXPECT_EQ(read, text);
    }
  }
  editor->SetPlainText("a = 1\r\nb = 2 \x8D");
  const std::string* known = editor->KnownPlainText();
  ASSERT_NE(known, nullptr);
  editor->SetPlainText(std::string_view(*known).substr(2));
  EXPECT_EQ(editor->PlainText(), "= 1\rb = 2 \x8D");
  EXPECT_EQ(TextAfterAFormatChange(), "= 1\rb = 2 \x8D");
}

// A loaded text is searched for links as one text; a text put in over
// marks already there is searched line by line: the marks are the same.
TEST_F(EquationWindow, ALoadedTextGetsTheLinksOfALineByLineSearch) {
  const std::string text =
      "x = 1 {www.a.b}\rhttp://c.d/e.\ry = 2 www.f\rg (see mailto:h@i.j)\r\\\\ZOV_SOLVE\rwww.k,l m\r"
      "zwww.n = 3\rftp://o\r\rfile:p";
  auto marks = [&] {
    std::vector<std::string> out;
    const int n = editor->document()->characterCount() - 1;
    for (int p = 0; p < n; ++p) {
      const QTextCharFormat f = FormatAt(p);
      out.push_back(f.isAnchor() ? f.anchorHref().toStdString() + (f.fontUnderline() ? "_" : "") : "");
    }
    return out;
  };
  auto settleMarks = [&](int link) {
    WaitWhileWorking([&] { return FormatAt(link).isAnchor(); }, [&] { Settle(); }, 0, 30, 20, 2);
    Settle();
  };
  editor->SetPlainText(text);
  settleMarks(8);
  const std::vector<std::string> loaded = marks();
  const QString loadedText = editor->document()->toPlainText();

  editor->SetPlainText("a www.q");
  settleMarks(3);
  QTextCursor all(editor->document());
  all.setPosition(1);
  all.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  all.insertText(loadedText.mid(1), QTextCharFormat());
  all.setPosition(0);
  all.setPosition(1, QTextCursor::KeepAnchor);
  all.insertText(loadedText.left(1), QTextCharFormat());
  settleMarks(8);
  ASSERT_EQ(editor->document()->toPlainText(), loadedText);
  EXPECT_EQ(marks(), loaded);
  // Marked characters as #; a line break takes the format of the line after.
  std::string shape;
  for (const std::string& m : loaded) shape += m.empty() ? '.' : '#';
  EXPECT_EQ(shape, ".......#######.#############........#####........############.####################.............########.#######");
  EXPECT_EQ(loaded[17], "http://c.d/e_");
}

TEST_F(EquationWindow, ProtectionAsksForThePassword) {
  auto enter = [](std::vector<QString> entries) {
    return [entries](QDialog& d) {
      auto& dlg = static_cast<TPassWordDlg&>(d);
      for (const QString& e : entries) {
        dlg.PasswordEdit->setText(e);
        dlg.OKBtnClick();
      }
      return dlg.result();
    };
  };
  editor->SetPlainText("x = 1");
  DocumentUnchanged = true;
  dialogs.Expect("PassWordDlg", enter({"pw", "pw"}));
  form->ProtectItClick();
  EXPECT_TRUE(form->isReadOnly);
  EXPECT_EQ(form->Password.str(), "pw");
  EXPECT_TRUE(editor->isReadOnly());
  EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(255, 244, 217));
  EXPECT_FALSE(DocumentUnchanged);

  // A wrong password, answered No: still protected.
  ui.answers = {mrNo};
  dialogs.Expect("PassWordDlg", enter({"PW"}));
  form->ProtectItClick();
  EXPECT_TRUE(form->isReadOnly);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back(), "The password is not correct.  Do you wish to reenter it?");

  // Wrong, Yes, then right.
  ui.answers = {mrYes};
  dialogs.Expect("PassWordDlg", enter({"x"}));
  dialogs.Expect("PassWordDlg", enter({"pw"}));
  form->ProtectItClick();
  EXPECT_FALSE(form->isReadOnly);
  EXPECT_FALSE(editor->isReadOnly());
  EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(Qt::white));

  // Cancel changes nothing.
  dialogs.Expect("PassWordDlg", [](QDialog&) { return int(QDialog::Rejected); });
  form->ProtectItClick();
  EXPECT_FALSE(form->isReadOnly);
}

TEST_F(EquationWindow, PasswordDialogSteps) {
  TPassWordDlg dlg(form, true);
  EXPECT_EQ(dlg.windowTitle(), "Enter Password (case-sensitive)");
  EXPECT_EQ(dlg.PasswordEdit->maxLength(), 30);
  dlg.PasswordEdit->setText("a b");
  dlg.OKBtnClick();
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back(), "The password can not contain a space or the } character.");
  EXPECT_EQ(ui.dialogs.back().type, AlertDialogType::Warning);
  EXPECT_EQ(dlg.result(), 0);
  dlg.PasswordEdit->setText("abc");
  dlg.OKBtnClick();
  EXPECT_EQ(dlg.windowTitle(), "Re-enter Password for confirmation");
  EXPECT_TRUE(dlg.PasswordEdit->text().isEmpty());
  dlg.PasswordEdit->setText("abd");
  dlg.OKBtnClick();
  EXPECT_EQ(ui.texts.back(), "The first and second passwords differ.  Please reenter.");
  EXPECT_EQ(dlg.windowTitle(), "Enter Password (case-sensitive)");
}

TEST_F(EquationWindow, SplitViewSharesTheText) {
  ASSERT_TRUE(form->CanSplit);
  ASSERT_NE(form->Editor2, nullptr);
  EXPECT_LE(form->Panel2->height(), 1);
  EXPECT_FALSE(form->SplitOpen);
  KeyClicks(editor, "x = 1");
  EXPECT_EQ(form->Editor2->PlainText(), "x = 1");
  form->Splitter->setSizes({120, 400});
  Settle();
  form->SplitteronMoved();
  EXPECT_TRUE(form->SplitOpen);
  form->Editor2->setFocus();
  Settle();
  EXPECT_EQ(form->theEditor(), form->Editor2);
  KeyClicks(form->Editor2, "y");
  EXPECT_TRUE(editor->PlainText().find('y') != std::string::npos);
  editor->setFocus();
  Settle();
  EXPECT_EQ(form->theEditor(), editor);
  form->Splitter->setSizes({0, 520});
  form->SplitteronMoved();
  EXPECT_FALSE(form->SplitOpen);
  EXPECT_GE(form->Panel2->height(), 1);
}

TEST_F(EquationWindow, WrappedLinesPaintWithoutTrouble) {
  ActiveFormatInfo.WordWrap = true;
  ActiveFormatInfo.ShowLineBreaks = true;
  form->SetFontInfo();
  editor->SetPlainText(std::string(2000, 'x') + "\rshort\r" + std::string(500, 'y'));
  form->isReadOnly = true;
  form->MakeReadOnly();
  Settle();
  const QImage shot = form->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  // The margin of a protected window takes the tint.
  const QPoint inMargin = form->Image1->mapTo(form, QPoint(1, 1));
  EXPECT_EQ(shot.pixelColor(inMargin).rgb() & 0xFFFFFF, QColor(255, 244, 217).rgb() & 0xFFFFFF);
  form->isReadOnly = false;
  form->MakeReadOnly();
  EXPECT_EQ(SymbolCharToUnicode(static_cast<char>(188)), U'\u2026');
}

// The margin's marks start from the block at the top of the view: the one a
// hit test there finds, at every scroll position, wrapped lines or not.
TEST_F(EquationWindow, TheMarginStartsAtTheBlockUnderTheTopOfTheView) {
  ActiveFormatInfo.WordWrap = true;
  ActiveFormatInfo.ShowLineBreaks = true;
  form->SetFontInfo();
  std::string text;
  for (int k = 1; k <= 300; ++k)
    text += (k % 7 == 0 ? std::string(static_cast<std::size_t>(40 * (k % 5 + 3)), 'w') : "v_" + std::to_string(k) + " = 1") + "\r";
  editor->SetPlainText(text);
  Settle();
  // The margin is painted after the pane, which lays the text out.
  form->grab();
  QScrollBar* bar = editor->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 1000);
  // Above the first block, in the document's margin, there is nothing to hit.
  EXPECT_EQ(editor->BlockAtHeight(0).blockNumber(), 0);
  for (int v = 13; v <= bar->maximum(); v += 13) {
    bar->setValue(v);
    EXPECT_EQ(editor->BlockAtHeight(bar->value()).blockNumber(), editor->cursorForPosition(QPoint(0, 0)).blockNumber())
        << v;
  }
  bar->setValue(bar->maximum());
  EXPECT_EQ(editor->BlockAtHeight(bar->value()).blockNumber(), editor->cursorForPosition(QPoint(0, 0)).blockNumber());
  EXPECT_EQ(editor->BlockAtHeight(-5).blockNumber(), 0);
  EXPECT_EQ(editor->BlockAtHeight(1E9).blockNumber(), editor->document()->blockCount() - 1);
}

TEST_F(EquationWindow, BookmarkAndWheelSelection) {
  std::string lines;
  for (int k = 1; k <= 200; ++k) lines += "line_" + std::to_string(k) + " = " + std::to_string(k) + "\r";
  editor->SetPlainText(lines);
  Settle();
  editor->doBookmark(120);
  EXPECT_EQ(editor->SelStart(), editor->LineIndex(119));
  EXPECT_EQ(editor->SelLength(), 0);
  EXPECT_EQ(editor->FirstVisibleLine(), 119);
  const Integer first = editor->FirstVisibleLine();
  editor->doBookmark(0);
  editor->doBookmark(999);
  EXPECT_EQ(editor->FirstVisibleLine(), first);
  EXPECT_EQ(editor->SelStart(), editor->LineIndex(119));
  EXPECT_EQ(editor->LineIndex(500), -1);

  // Shift with the wheel scrolls as a plain turn and extends the selection.
  editor->SetSelection(editor->LineIndex(119), 0);
  const QPoint at(20, 20);
  QWheelEvent wheel(QPointF(at), QPointF(editor->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(editor->viewport(), &wheel);
  EXPECT_EQ(editor->SelStart(), editor->LineIndex(119));
  EXPECT_GT(editor->SelLength(), 0);
  EXPECT_GT(editor->FirstVisibleLine(), 119);
}

TEST_F(EquationWindow, HideSolutionOncePerChange) {
  ActiveFormatInfo.HideSolution = true;
  ModelSolved = true;
  form->didHide = false;
  form->HideSolution();
  EXPECT_TRUE(form->didHide);
  EXPECT_FALSE(ModelSolved);
  ModelSolved = true;
  form->HideSolution();
  EXPECT_TRUE(ModelSolved);  // nothing until the next change or activation
  // The first change after a hide only clears the mark; the next one hides.
  KeyClicks(editor, "q");
  EXPECT_FALSE(form->didHide);
  EXPECT_TRUE(ModelSolved);
  KeyClicks(editor, "r");
  EXPECT_FALSE(ModelSolved);
  ModelSolved = false;
}

}  // namespace

// The Line/Char panel follows the caret as typing and the arrow keys move it.
TEST_F(EquationWindow, LineAndCharPanelFollowsTheCaret) {
  editor->SetPlainText("ab\rcde");
  auto panel = [&] { return form->StatusBar[1]->text().toStdString(); };
  struct Case { int position; const char* text; };
  for (Case c : {Case{0, " Line: 1    Char: 1"}, Case{2, " Line: 1    Char: 3"}, Case{5, " Line: 2    Char: 3"}}) {
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(c.position);
    editor->setTextCursor(cursor);
    EXPECT_EQ(panel(), c.text) << c.position;
  }
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(editor, &left);
  EXPECT_EQ(panel(), " Line: 2    Char: 2");
}

// Comments and directives take their colours as they are typed; text typed
// after a comment is black again.
TEST_F(EquationWindow, TypedCommentsAndDirectivesAreColouredAtOnce) {
  editor->SetPlainText("");
  editor->setFocus();
  KeyClicks(editor, "x = 1 {note} y");
  KeyClick(editor, Qt::Key_Return, Qt::NoModifier, "\r");
  KeyClicks(editor, "$TabStops 1 in");
  QApplication::processEvents();
  const QColor comment = QColorFromBGR(RGBOfColorIndex(ActiveFormatInfo.CommentColorNo[0]));
  auto colourAt = [&](int position) {
    QTextCursor c(editor->document());
    c.setPosition(position + 1);
    return c.charFormat().foreground().color();
  };
  EXPECT_EQ(colourAt(8), comment);   // "o" of note
  EXPECT_NE(colourAt(13), comment);  // "y"
  EXPECT_EQ(colourAt(0), QColor(Qt::black));
  EXPECT_EQ(colourAt(16), QColor(0, 128, 128));  // "$TabStops"
}

// With comments highlighted (typing colour blue, comment colour blue too),
// the colour of each character follows what it is after every keystroke,
// paste and undo: comments in the comment colour, the rest black, whatever
// colour the caret stood in and wherever a character outside code page 1252
// stands.
TEST_F(EquationWindow, TypedTextTakesTheColourOfWhatItIs) {
  ActiveFormatInfo.HiliteComments = 1;
  ActiveFormatInfo.CommentColorNo = {1, 2};
  ActiveFormatInfo.CommentStyleNo = {0, 0};
  editor->doClear();
  editor->setFocus();
  const QColor comment = QColorFromBGR(RGBOfColorIndex(1));
  const QColor black(Qt::black);
  // Each character of the pane: 'c' in the comment colour, '.' black.
  auto colours = [&] {
    Settle();
    std::string out;
    const QString shown = editor->toPlainText();
    for (int k = 0; k < shown.size(); ++k) {
      const QColor c = ColourAt(k);
      out += shown[k] == '\n' ? '|' : c == comment ? 'c' : c == black ? '.' : '?';
    }
    return out;
  };
  KeyClicks(editor, "{Pompa koniec}");
  KeyClick(editor, Qt::Key_Return, Qt::NoModifier, "\r");
  KeyClicks(editor, "s$ = 'abc'");
  EXPECT_EQ(colours(), "cccccccccccccc|..........");
  // Typed into the comment, and after it on its line.
  editor->SetSelection(6, 0);
  KeyClicks(editor, "x");
  editor->SetSelection(15, 0);
  KeyClicks(editor, " y");
  EXPECT_EQ(colours(), "ccccccccccccccc..|..........");
  // Pasted, with characters outside code page 1252 in front of a comment.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("\n\xC5\x81 = 1 {\xD0\x96 a} b = 2"));
  editor->SetSelection(editor->document()->characterCount() - 1, 0);
  KeyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(colours(), "ccccccccccccccc..|..........|......ccccc......");
  // Undone: the colours of what is left follow it too.
  KeyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(colours(), "ccccccccccccccc..|..........");
  editor->SetSelection(0, 1);
  KeyClick(editor, Qt::Key_Delete);
  EXPECT_EQ(colours(), "................|..........");
  KeyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(colours(), "ccccccccccccccc..|..........");
  // A comment colour other than the typing colour: typed equations are
  // black all the same.
  ActiveFormatInfo.CommentColorNo = {3, 4};
  editor->doClear();
  KeyClicks(editor, "z = 1");
  Settle();
  for (int k = 0; k < 5; ++k) EXPECT_EQ(ColourAt(k), black) << k;
}

namespace {

// Blocks of doc that Qt's layout has shaped into lines.
int LaidOutBlocks(const QTextDocument* doc) {
  int laid = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    if (b.layout() != nullptr && b.layout()->lineCount() > 0) ++laid;
  return laid;
}

// Counts the timer events its watched objects receive.
class TimerEventCount : public QObject {
 public:
  int Count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Timer) ++Count;
    return false;
  }
};

// Every run of one format: start, length, colour, weight, italics, font.
std::vector<std::string> FormatRuns(const QTextDocument* doc) {
  std::vector<std::string> runs;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat c = f.charFormat();
      runs.push_back(std::to_string(f.position()) + "+" + std::to_string(f.length()) + " " +
                     c.foreground().color().name().toStdString() + " w" + std::to_string(c.fontWeight()) +
                     (c.fontItalic() ? " i " : " - ") + c.font().family().toStdString() + " " +
                     std::to_string(c.font().pixelSize()) + "/" + std::to_string(c.font().pointSizeF()));
    }
  }
  return runs;
}

}  // namespace

// A large text put into the window is laid out only when a pane shows it:
// neither the load nor the colours of a compile shape a line of a hidden
// window. Shown, it has the formats of a text put into a shown window; a
// selection far down is still brought into view.
TEST_F(EquationWindow, LargeTextIsLaidOutOnlyWhenShown) {
  ActiveFormatInfo.CommentColorNo = {3, 4};
  ActiveFormatInfo.CommentStyleNo = {1, 2};
  std::string model;
  for (int i = 1; i <= 3000; ++i)
    model += "T" + std::to_string(i) + " = " + std::to_string(i) + " {line " + std::to_string(i) + "}\r";
  const std::size_t directive = model.size();
  model += "$TABSTOPS 1";
  // As a compile colours it: all normal, then each comment and the directive.
  auto compileColours = [&] {
    text->SetNormalFont();
    for (std::size_t at = model.find('{'); at != std::string::npos; at = model.find('{', at + 1))
      text->SetComment(static_cast<Integer>(at) + 2, static_cast<Integer>(model.find('}', at)) + 1, 0);
    text->SetComment(static_cast<Integer>(directive) + 2, static_cast<Integer>(model.size()), 8);
  };
  QTextDocument* doc = editor->document();

  text->SetText(model);
  compileColours();
  Settle();
  const std::vector<std::string> shown = FormatRuns(doc);
  EXPECT_GT(LaidOutBlocks(doc), 0);
  EXPECT_EQ(ColourAt(8), QColorFromBGR(RGBOfColorIndex(3)));
  EXPECT_EQ(ColourAt(static_cast<int>(directive)), QColor(0, 128, 128));

  form->Hide();
  Settle();
  text->SetText("");
  text->SetText(model);
  compileColours();
  Settle();
  EXPECT_EQ(LaidOutBlocks(doc), 0);
  EXPECT_EQ(text->SaveViewState().FirstVisibleLine, 0);

  // Shown while a calculation runs: the lines on the screen are laid out,
  // the rest when the calculation has ended. The held steps come at their
  // own pace, not in a loop without end.
  TimerEventCount timers;
  CalculationInProgress = true;
  // The caret's blink asks for its line's place (the window may lay out
  // up to it): not what this measures.
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);
  form->Show();
  Settle();
  doc->documentLayout()->installEventFilter(&timers);
  QElapsedTimer clock;
  clock.start();
  do Settle();
  while (clock.elapsed() < 300);
  doc->documentLayout()->removeEventFilter(&timers);
  EXPECT_LT(timers.Count, 200);
  const int onScreen = LaidOutBlocks(doc);
  EXPECT_GT(onScreen, 0);
  EXPECT_LT(onScreen, 1000);
  EXPECT_EQ(doc->begin().layout()->lineCount(), 1);
  CalculationInProgress = false;
  QApplication::setCursorFlashTime(flashTime);
  clock.restart();
  WaitWhileWorking([&] { return LaidOutBlocks(doc) >= 3001; }, [&] { Settle(); }, 0, 30, 20, 10);
  EXPECT_EQ(LaidOutBlocks(doc), 3001);
  EXPECT_EQ(FormatRuns(doc), shown);

  // Loaded into the shown window and selected far down before any paint.
  text->SetText(model);
  const Integer far = text->LineStart(2500);
  editor->SetSelection(far, 4);
  Settle();
  EXPECT_GT(editor->FirstVisibleLine(), 2400);
  EXPECT_LE(editor->FirstVisibleLine(), 2500);
}

// The one-pass reading of a text into a pane gives what the two steps give:
// every byte value, line ends of each kind and CR LF pairs split at either end.
TEST(EquationInputFromCp1252, AgreesWithTheTwoStepsOnRandomBytes) {
  std::mt19937 random(20261214);
  std::vector<std::string> texts = {"", "\r", "\n", "\r\n", "\n\r", "\r\r\n\n", "a\r", "\r\nb", std::string(1, '\0')};
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  texts.push_back(every);
  const char breaks[] = {'\r', '\n'};
  for (int n = 0; n < 400; ++n) {
    std::string text(random() % 64, ' ');
    for (char& c : text) c = random() % 3 == 0 ? breaks[random() % 2] : static_cast<char>(random() % 256);
    texts.push_back(text);
  }
  for (const std::string& text : texts)
    EXPECT_EQ(EquationInputFromCp1252(text), EquationInputText(QStringFromCp1252(text))) << testing::PrintToString(text);
}

// While a script's requests follow one another, a long text put into the
// shown window is laid out only as far as the screen needs and its links
// wait; once the script pauses, the whole text is laid out and marked as
// after a load with no script, and a selection far down is brought into view.
TEST_F(EquationWindow, LayoutAndLinksWaitWhileAScriptsRequestsFollow) {
  std::string model;
  for (int i = 1; i <= 3000; ++i) model += "T" + std::to_string(i) + " = " + std::to_string(i) + "\r";
  model += "{see www.example.com}";
  const int link = static_cast<int>(model.size()) - 16;
  QTextDocument* doc = editor->document();
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);

  text->SetText(model);
  const auto laidOut = [&] { return LaidOutBlocks(doc) >= 3001 && FormatAt(link).isAnchor(); };
  WaitWhileWorking(laidOut, [&] { Settle(); }, 0, 30, 20, 10);
  ASSERT_EQ(LaidOutBlocks(doc), 3001);
  ASSERT_TRUE(FormatAt(link).isAnchor());
  // The scroll range follows the document's size a few events later.
  auto settledHeight = [&] {
    int last = -1, steady = 0;
    for (const CpuStopwatch cpu; steady < 5 && cpu.Seconds() < 10; Settle()) {
      const int now = editor->verticalScrollBar()->maximum();
      steady = now == last ? steady + 1 : 0;
      last = now;
    }
    return last;
  };
  const std::vector<std::string> alone = FormatRuns(doc);
  const int height = settledHeight();

  text->SetText("");
  LastAutomationRequestTick = std::max<Cardinal>(GetTickCount(), 1);
  text->SetText(model);
  // At least one round of events however busy the machine.
  QElapsedTimer clock;
  clock.start();
  do {
    LastAutomationRequestTick = std::max<Cardinal>(GetTickCount(), 1);
    Settle();
  } while (clock.elapsed() < 300);
  EXPECT_GT(LaidOutBlocks(doc), 0);
  EXPECT_LT(LaidOutBlocks(doc), 1000);
  EXPECT_FALSE(FormatAt(link).isAnchor());

  // The pause: nothing is left undone.
  LastAutomationRequestTick = GetTickCount() - AutomationPauseMs - 1;
  WaitWhileWorking(laidOut, [&] { Settle(); }, 0, 30, 20, 10);
  EXPECT_EQ(LaidOutBlocks(doc), 3001);
  EXPECT_EQ(FormatRuns(doc), alone);
  EXPECT_EQ(settledHeight(), height);

  // Selected far down while a request runs.
  text->SetText("");
  AutomationRequestRunning = true;
  text->SetText(model);
  editor->SetSelection(text->LineStart(2500), 4);
  clock.restart();
  do Settle();
  while (clock.elapsed() < 300);
  EXPECT_GT(editor->FirstVisibleLine(), 2400);
  EXPECT_LE(editor->FirstVisibleLine(), 2500);
  EXPECT_EQ(Selected(), "T250");
  EXPECT_LT(LaidOutBlocks(doc), 3001);
  EXPECT_FALSE(FormatAt(link).isAnchor());
  AutomationRequestRunning = false;
  LastAutomationRequestTick = 0;
  QApplication::setCursorFlashTime(flashTime);
}

namespace {

// Texts of a thousand characters and more built aside while the test runs;
// the program's bound after.
class BuildAsideSooner {
 public:
  BuildAsideSooner() { TOwnerDrawMemo::SetBuildAsideFrom(1000); }
  ~BuildAsideSooner() { TOwnerDrawMemo::SetBuildAsideFrom(262144); }
  BuildAsideSooner(const BuildAsideSooner&) = delete;
  BuildAsideSooner& operator=(const BuildAsideSooner&) = delete;
};

// A model with what a pane changes on the way in: CR LF and LF breaks, code
// page characters, a tab, an empty line.
std::string AsideModel() {
  std::string model;
  for (int i = 1; i <= 400; ++i)
    model += "T" + std::to_string(i) + " = " + std::to_string(i) + "*\xB5" + "\t{\xE9t\xE9}" + (i % 3 ? "\r\n" : "\n");
  return model + "\r\nlast = 1";
}

// What a load leaves in the window, as a user and the engine see it.
struct LoadedState {
  std::string RawText, Plain;
  std::vector<std::string> Runs;
  int Blocks = 0, Caret = -1, Anchor = -1;
  int FirstLine = -1;
  bool Modified = false, UndoOn = true;
  QString Font, Option, TypingFont, TypingColour;
  qreal Margin = 0;
  bool operator==(const LoadedState&) const = default;
};

LoadedState StateOf(TOwnerDrawMemo* editor) {
  LoadedState s;
  s.Plain = editor->PlainText();
  QTextDocument* doc = editor->document();
  s.RawText = Cp1252FromQString(doc->toRawText());
  s.Runs = FormatRuns(doc);
  s.Blocks = doc->blockCount();
  s.Caret = editor->textCursor().position();
  s.Anchor = editor->textCursor().anchor();
  s.Modified = doc->isModified();
  s.FirstLine = editor->FirstVisibleLine();
  s.UndoOn = doc->isUndoRedoEnabled();
  s.Font = doc->defaultFont().toString();
  const QTextOption o = doc->defaultTextOption();
  s.Option = QString("%1 %2 %3").arg(o.wrapMode()).arg(o.tabStopDistance()).arg(int(o.flags()));
  s.TypingFont = editor->currentCharFormat().font().toString();
  s.TypingColour = editor->currentCharFormat().foreground().color().name();
  s.Margin = doc->documentMargin();
  return s;
}

}  // namespace

// A long text is built off the GUI thread. What the compile asks of the
// window until its end (the text, the view, the colours it starts from)
// is answered without it; the first reach of the document puts it in, for
// both panes, exactly as a text put in directly.
TEST_F(EquationWindow, ATextBuiltAsideIsTheTextPutInDirectly) {
  const std::string model = AsideModel();
  text->SetText(model);
  ASSERT_FALSE(editor->TextAside());
  const LoadedState direct = StateOf(editor);
  text->SetText("");

  const BuildAsideSooner aside;
  CompiledModelCurrent = true;
  DocumentUnchanged = true;
  text->SetText(model);
  ASSERT_TRUE(editor->TextAside());
  // The rules of a new text ran at once.
  EXPECT_FALSE(CompiledModelCurrent);
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_EQ(editor->LastTextLen, static_cast<Integer>(direct.RawText.size()));
  // What a compile reads and does before its solve.
  EXPECT_EQ(text->Text(), direct.Plain);
  EXPECT_TRUE(text->MayHoldNoCase("LAST"));
  text->LockRedraw();
  text->SetHiddenForCompile(true);
  text->SetNormalFont();
  const TEquationEditorText::ViewState view = text->SaveViewState();
  text->SetHiddenForCompile(false);
  text->UnlockRedraw();
  text->UpdateEditor2();
  text->RestoreViewState(view, false);
  EXPECT_EQ(view.FirstVisibleLine, 0);
  EXPECT_EQ(view.SelStart, 0);
  EXPECT_EQ(view.SelLength, 0);
  EXPECT_TRUE(editor->IsModified());
  editor->SetModified(false);
  EXPECT_FALSE(editor->IsModified());
  EXPECT_TRUE(editor->TextAside());

  // Put in by the first reach of the document, from the upper pane too.
  ASSERT_NE(form->Editor2, nullptr);
  QTextDocument* shown = form->Editor2->document();
  EXPECT_FALSE(editor->TextAside());
  EXPECT_EQ(editor->document(), shown);
  LoadedState built = StateOf(editor);
  EXPECT_FALSE(built.Modified);
  built.Modified = true;
  EXPECT_EQ(built, direct);
  EXPECT_EQ(form->Editor2->PlainText(), direct.Plain);

  // Typing and the compile's colours change the document shown.
  text->SetText(model);
  ASSERT_TRUE(editor->TextAside());
  editor->setFocus();
  CompiledModelCurrent = true;
  KeyClicks(editor, "q");
  EXPECT_EQ(editor->PlainText(), "q" + direct.Plain);
  EXPECT_FALSE(CompiledModelCurrent);  // the window still hears the document's changes
  text->SetText(model);
  text->SetComment(static_cast<Integer>(model.find('{')) + 2, static_cast<Integer>(model.find('}')) + 1, 0);
  EXPECT_EQ(ColourAt(static_cast<int>(model.find('{')) + 1), QColorFromBGR(RGBOfColorIndex(ActiveFormatInfo.CommentColorNo[0])));
}

// While a script's requests follow one another, a paint waits a moment for a
// text built aside: a request that replaces it meanwhile (a New) finds it
// never put in; else it is shown once the wait is over, though the requests
// go on. Without a script the first paint puts it in.
TEST_F(EquationWindow, APaintWaitsAMomentForATextBuiltAsideWhileAScriptsRequestsFollow) {
  const BuildAsideSooner aside;
  const std::string model = AsideModel();
  const auto requestEnded = [] { LastAutomationRequestTick = std::max<Cardinal>(GetTickCount(), 1); };
  requestEnded();
  text->SetText(model);
  ASSERT_TRUE(editor->TextAside());
  editor->viewport()->repaint();
  form->Editor2->viewport()->repaint();
  EXPECT_TRUE(editor->TextAside());
  text->SetText("");
  EXPECT_FALSE(editor->TextAside());
  EXPECT_EQ(editor->PlainText(), "");
  EXPECT_EQ(editor->document()->blockCount(), 1);

  requestEnded();
  text->SetText(model);
  editor->viewport()->repaint();
  ASSERT_TRUE(editor->TextAside());
  EXPECT_TRUE(WaitWhileWorking([&] { return !editor->TextAside(); },
                               [&] {
                                 requestEnded();
                                 Settle();
                               },
                               0, 30, 20, 0));
  EXPECT_EQ(editor->document()->blockCount(), 402);
  EXPECT_GT(LaidOutBlocks(editor->document()), 0);

  LastAutomationRequestTick = 0;
  text->SetText("");
  text->SetText(model);
  ASSERT_TRUE(editor->TextAside());
  editor->viewport()->repaint();
  EXPECT_FALSE(editor->TextAside());
  EXPECT_GT(LaidOutBlocks(editor->document()), 0);
}

// A text replaced, painted or the window closed while the last one is still
// being built: the newest text is shown, nothing is left behind.
TEST_F(EquationWindow, ATextBuiltAsideGivesWayToWhatComesAfterIt) {
  const BuildAsideSooner aside;
  const std::string model = AsideModel();
  text->SetText(model);
  text->SetText("a = 1\r\nb = 2");
  EXPECT_FALSE(editor->TextAside());  // short: put in directly
  EXPECT_EQ(editor->PlainText(), "a = 1\rb = 2");
  EXPECT_EQ(editor->document()->blockCount(), 2);

  text->SetText(model);
  ASSERT_TRUE(editor->TextAside());
  editor->viewport()->repaint();
  EXPECT_FALSE(editor->TextAside());
  EXPECT_EQ(editor->document()->blockCount(), 402);
  EXPECT_GT(LaidOutBlocks(editor->document()), 0);

  // Replaced whole before anyone reached it, it is thrown away: the window,
  // the upper pane and the rules of a change end as they would after it
  // was put in and then replaced.
  for (const std::string& next : {std::string("a = 1\r\nb = 2"), std::string(), "x = 1\r\n" + model}) {
    auto replace = [&](bool reachFirst) {
      text->SetText("");
      Settle();
      text->SetText(model);
      EXPECT_TRUE(editor->TextAside());
      editor->SetModified(false);
      if (reachFirst) editor->document();
      CompiledModelCurrent = true;
      DocumentUnchanged = true;
      text->SetText(next);
      return std::make_tuple(StateOf(editor), editor->LastTextLen, CompiledModelCurrent, DocumentUnchanged,
                             form->Editor2->document() == editor->document(), form->Editor2->PlainText());
    };
    EXPECT_EQ(replace(false), replace(true)) << next.size();
  }

  text->SetText(model);
  ASSERT_TRUE(editor->TextAside());
  main.reset();  // joins the builder and frees its document
}

// Focus moving between the panes, as a window brought up gives it, does
// not wait for a text still being built; a key typed then does.
TEST_F(EquationWindow, FocusDoesNotWaitForATextBuiltAside) {
  const BuildAsideSooner aside;
  QApplication::setActiveWindow(main.get());
  ASSERT_NE(form->Editor2, nullptr);
  form->Editor2->setFocus();
  const std::string model = AsideModel();
  text->SetText(model);
  ASSERT_TRUE(editor->TextAside());
  editor->setFocus();
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_TRUE(editor->TextAside());
  KeyClicks(editor, "q");
  EXPECT_FALSE(editor->TextAside());
  EXPECT_EQ(editor->PlainText().substr(0, 4), "qT1 ");
}

namespace {

// Paints of the panes' text areas, of their frames and scroll bars, and of
// a margin.
class PanePaints : public QObject {
 public:
  explicit PanePaints(std::initializer_list<TOwnerDrawMemo*> panes, QWidget* margin = nullptr) {
    if (margin) margin->installEventFilter(this);
    for (TOwnerDrawMemo* pane : panes) {
      views_.push_back(pane->viewport());
      for (QWidget* w : {static_cast<QWidget*>(pane), pane->viewport(), static_cast<QWidget*>(pane->verticalScrollBar()),
                         static_cast<QWidget*>(pane->horizontalScrollBar())})
        w->installEventFilter(this);
    }
  }
  int Views = 0, Others = 0, Margins = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    if (std::find(views_.begin(), views_.end(), o) != views_.end())
      ++Views;
    else if (o->objectName().startsWith("Image"))
      ++Margins;
    else
      ++Others;
    return false;
  }

 private:
  std::vector<QObject*> views_;
};

}  // namespace

// The editor's steps of a compile around its colouring, with a message pump
// inside; then what each pane paints. What the window shows afterwards is
// always what a full repaint draws.
class EquationWindowPaints : public EquationWindow {
 protected:
  void SetUp() override {
    EquationWindow::SetUp();
    flashTime_ = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
  }
  void TearDown() override {
    QApplication::setCursorFlashTime(flashTime_);
    EquationWindow::TearDown();
  }
  void Compile(const std::function<void()>& colour = [] {}) {
    const TEquationEditorText::ViewState view = text->SaveViewState();
    text->LockRedraw();
    text->SetHiddenForCompile(true);
    text->SetNormalFont();
    colour();
    Settle();
    text->UnlockRedraw();
    text->SetHiddenForCompile(false);
    text->UpdateEditor2();
    text->RestoreViewState(view, true);
  }
  // Until Qt's steps have laid out the whole of the shown text.
  void LaidOutWhole() {
    const QTextDocument* doc = editor->document();
    WaitWhileWorking([&] { return LaidOutBlocks(doc) >= doc->blockCount(); }, [&] { Settle(); }, 0, 30, 20, 10);
    ASSERT_EQ(LaidOutBlocks(doc), doc->blockCount());
    Settle();
  }
  QImage Shown() const {
    const auto* image = dynamic_cast<const QImage*>(main->backingStore()->paintDevice());
    return image ? image->copy() : QImage();
  }
  // What the window shows is what a fresh rendering of it draws.
  bool ShowsWhatARepaintDraws() {
    const QImage shown = Shown();
    return !shown.isNull() && main->grab().toImage().convertToFormat(shown.format()) == shown;
  }
  void Load(int lines, const std::string& extra = {}) {
    std::string model = extra;
    for (int i = 1; i <= lines; ++i) model += "T" + std::to_string(i) + " = " + std::to_string(i) + "\r";
    text->SetText(model);
    Settle();
  }

 private:
  int flashTime_ = 0;
};

// The upper pane closed to its line of one pixel is not given a text put in
// aside until it opens or is asked about it: the window looks the same, and
// the pane shows the text once it can.
TEST_F(EquationWindowPaints, AClosedUpperPaneTakesATextBuiltAsideWhenItOpens) {
  const BuildAsideSooner aside;
  TOwnerDrawMemo* upper = form->Editor2;
  ASSERT_NE(upper, nullptr);
  ASSERT_LE(upper->viewport()->height(), 1);
  const std::string model = AsideModel();
  text->SetText(model);
  ASSERT_TRUE(editor->TextAside());
  Settle();
  EXPECT_FALSE(editor->TextAside());
  EXPECT_TRUE(upper->WaitsForDocument());
  // A compile's steps on both panes leave it waiting.
  Compile();
  Settle();
  EXPECT_TRUE(upper->WaitsForDocument());
  EXPECT_EQ(upper->IsModified(), editor->IsModified());
  LaidOutWhole();
  const QImage waiting = Shown();
  ASSERT_FALSE(waiting.isNull());

  // Asked about its text, it takes the document: the pixels stay as they were.
  EXPECT_EQ(upper->PlainText(), editor->PlainText());
  EXPECT_FALSE(upper->WaitsForDocument());
  EXPECT_EQ(upper->document(), editor->document());
  LaidOutWhole();
  main->repaint();
  EXPECT_EQ(Shown(), waiting);

  // Opened, it shows the newest text; the text it waited with is gone.
  text->SetText(model);
  Settle();
  text->SetText("x = 1\r\n" + model);
  Settle();
  ASSERT_TRUE(upper->WaitsForDocument());
  form->Splitter->setSizes({120, 400});
  Settle();
  form->SplitteronMoved();
  Settle();
  EXPECT_FALSE(upper->WaitsForDocument());
  EXPECT_EQ(upper->document(), editor->document());
  EXPECT_EQ(upper->PlainText().substr(0, 6), "x = 1\r");
  LaidOutWhole();
  EXPECT_TRUE(ShowsWhatARepaintDraws());

  // Closed again and the window closed while it waits: nothing is left behind.
  form->Splitter->setSizes({0, 520});
  form->SplitteronMoved();
  Settle();
  text->SetText(model);
  Settle();
  EXPECT_TRUE(upper->WaitsForDocument());
  main.reset();
}

TEST_F(EquationWindowPaints, ALoadedTextIsPaintedOnceWithItsLayout) {
  PanePaints paints{editor};
  Load(400);
  EXPECT_EQ(paints.Views, 1);
  EXPECT_TRUE(ShowsWhatARepaintDraws());
}

TEST_F(EquationWindowPaints, ACompileThatChangesNothingVisiblePaintsNothing) {
  Load(30);
  editor->SetSelection(text->LineStart(2) + 1, 0);
  Compile();
  Settle();
  PanePaints paints{editor, form->Editor2};
  Compile();
  Settle();
  EXPECT_EQ(paints.Views, 0);
  EXPECT_EQ(paints.Others, 0);
  EXPECT_TRUE(ShowsWhatARepaintDraws());

  // Typing afterwards is painted as ever.
  KeyClicks(editor, "y");
  Settle();
  EXPECT_GT(paints.Views, 0);
  EXPECT_TRUE(ShowsWhatARepaintDraws());
}

TEST_F(EquationWindowPaints, AColouredCommentIsPaintedAfterTheCompileNotDuringIt) {
  ActiveFormatInfo.CommentColorNo = {3, 4};
  Load(30, "x = 1 {note}\r");
  Compile();
  Settle();
  const QImage before = Shown();
  PanePaints paints{editor};
  QImage during;
  Compile([&] {
    text->SetComment(8, 12, 0);
    Settle();
    during = Shown();
  });
  EXPECT_EQ(during, before) << "the pane keeps showing what it showed";
  Settle();
  EXPECT_EQ(ColourAt(8), QColorFromBGR(RGBOfColorIndex(3)));
  EXPECT_GT(paints.Views, 0);
  EXPECT_NE(Shown(), before);
  EXPECT_TRUE(ShowsWhatARepaintDraws());
}

TEST_F(EquationWindowPaints, TheSelectionIsHiddenOnlyWhileOneCouldBeSeen) {
  Load(30);
  const QPalette shown = editor->palette();
  auto hidden = [&] {
    return editor->palette().color(QPalette::Active, QPalette::Highlight) ==
           editor->palette().color(QPalette::Active, QPalette::Base);
  };
  Compile([&] {
    EXPECT_FALSE(hidden()) << "no selection: the palette stays";
    editor->SetSelection(3, 4);
    EXPECT_TRUE(hidden()) << "a selection made meanwhile is hidden";
  });
  EXPECT_EQ(editor->palette(), shown);
  editor->SetSelection(3, 4);
  Compile([&] { EXPECT_TRUE(hidden()); });
  EXPECT_EQ(editor->palette(), shown);
  Settle();
  EXPECT_EQ(editor->SelStart(), 3);
  EXPECT_EQ(editor->SelLength(), 4);
  EXPECT_TRUE(ShowsWhatARepaintDraws());
}

TEST_F(EquationWindowPaints, TheMarginIsPaintedAgainWhenItsMarksMove) {
  ActiveFormatInfo.WordWrap = true;
  ActiveFormatInfo.ShowLineBreaks = true;
  form->SetFontInfo();
  ASSERT_NE(form->Editor2, nullptr);
  form->Splitter->setSizes({200, 400});
  form->SplitteronMoved();
  Load(20);
  Settle();
  PanePaints paints{{form->Editor2}, form->Image2};
  form->Editor2->viewport()->update();
  Settle();
  EXPECT_EQ(paints.Views, 1);
  EXPECT_EQ(paints.Margins, 0);

  // A line typed in the lower pane wraps in the upper one: only the upper
  // pane's paint sees its marks move.
  editor->SetSelection(0, 0);
  editor->ReplaceSelection(std::string(400, 'w') + " ");
  Settle();
  EXPECT_FALSE(form->Editor2->MarginMarks(form->Image2).empty());
  EXPECT_GT(paints.Margins, 0);
  EXPECT_TRUE(ShowsWhatARepaintDraws());
}

// Paints of the window's parts that a change of text does not touch.
class StillPartsPaints : public QObject {
 public:
  explicit StillPartsPaints(TEquationForm* form) {
    for (QLabel* label : form->StatusBar)
      if (label) label->installEventFilter(this);
    form->installEventFilter(this);
    form->SubWindow()->installEventFilter(this);
    if (QSplitterHandle* bar = form->Splitter->handle(1)) bar->installEventFilter(this);
  }
  int Count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++Count;
    return false;
  }
};

// A new document clears the text and lifts a protection that is not there,
// and the reader shows the window that is already on view: only the text and
// its margin are drawn again, and the window shows what a repaint draws.
TEST_F(EquationWindowPaints, ClearingUnprotectingAndShowingAgainPaintOnlyTheText) {
  Load(30);
  Settle();
  ASSERT_TRUE(ShowsWhatARepaintDraws());
  StillPartsPaints still{form};
  PanePaints paints{{editor}, form->Image1};

  form->Show();
  form->isReadOnly = false;
  form->MakeReadOnly();
  Settle();
  EXPECT_EQ(still.Count, 0);
  EXPECT_EQ(paints.Views, 0);

  editor->doClear();
  Settle();
  EXPECT_EQ(still.Count, 0);
  EXPECT_GT(paints.Views, 0);
  EXPECT_GT(paints.Margins, 0);
  EXPECT_TRUE(ShowsWhatARepaintDraws());

  // A change of protection still tints the whole window.
  form->isReadOnly = true;
  form->MakeReadOnly();
  Settle();
  EXPECT_GT(still.Count, 0);
  EXPECT_TRUE(ShowsWhatARepaintDraws());
  form->isReadOnly = false;
  form->MakeReadOnly();
  Settle();
  EXPECT_TRUE(ShowsWhatARepaintDraws());
}

// While Qt still lays a long text out in the background, the first line in
// view is the one at the top, not the last one laid out: a compile's view
// restore would otherwise scroll to the end.
TEST_F(EquationWindow, FirstVisibleLineWhileALongTextIsStillLaidOut) {
  std::string model;
  for (int i = 1; i <= 3000; ++i) model += "T" + std::to_string(i) + " = " + std::to_string(i) + "\r";
  text->SetText(model);
  editor->EnsureLayout();
  for (int pass = 0; pass < 3; ++pass) {
    QApplication::processEvents();
    EXPECT_EQ(editor->FirstVisibleLine(), 0) << "pass " << pass;
  }
  EXPECT_EQ(text->SaveViewState().FirstVisibleLine, 0);
  editor->SetSelection(text->LineStart(1500), 2);
  Settle();
  const Integer first = editor->FirstVisibleLine();
  EXPECT_GT(first, 1400);
  EXPECT_LE(first, 1500);
  text->RestoreViewState(text->SaveViewState(), false);
  EXPECT_EQ(editor->FirstVisibleLine(), first);
}
