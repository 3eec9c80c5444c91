/*
 * Evaluates the caret's line each time Enter is pressed and lets the outcome decide what happens:
 * a result line, an emptied editor, a hidden window or a solve. The event filter takes Enter
 * before the editor sees it, so EditorEnter has to insert the line break itself. FormActivate
 * notes the main block's variable count in HoldNVars, and FormClose hands that number to
 * RemoveCalculatorVariables. Closing hides the window and keeps its text. CalculatorActive is a
 * program-wide flag that is set on activation and cleared on deactivation, closing and
 * destruction.
 */
#include "windows/ui/TCalculator.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/Settings.h"
#include "shell/ShellState.h"
#include "uikit/QtConversions.h"

// Windows opened in this run; the help text shows only in the first.
Integer CalculatorCreations = 0;

namespace {

constexpr Integer CalculatorTag = 98;
constexpr Integer CalculatorHelpContext = 419;

const char* const DesignText =
    "{This window evaluates simple one-line expressions.  The expressions can contain constants \n"
    "and/or ZOV variables that have been defined in the Equations window.  All  built-in functions \n"
    "can be accessed.  Each line must be less than 255 characters.   New variables can be defined\n"
    "using an equal sign e.g.,     NewVar=x+y\n"
    "To evaluate an expression, enter ? as the first character,  e.g.,      ?(X+Y)/2 \n"
    "Press the ENTER key after entering each line.\n"
    "}\n";

// SFontNo and SFontSizeNo are indexes into the two lists below; an index outside its list leaves
// that part of the font as it was. SFontNo 1 with SFontSizeNo 2 gives Arial at 10 points.
void ApplySolutionFont(QTextEdit* editor) {
  static const char* const names[] = {"MS Sans Serif", "Arial", "Times New Roman", "Courier New",
                                      "MS Sans Serif", "Century SchoolBook", "Bookman Old Style", "System"};
  // Not in ascending order: index 0 is 10 points, index 1 is 8.
  static const int sizes[] = {10, 8, 10, 12, 14, 18, 24};
  QFont font = editor->font();
  if (ActiveFormatInfo.SFontNo >= 0 && ActiveFormatInfo.SFontNo <= 7) font.setFamily(names[ActiveFormatInfo.SFontNo]);
  if (ActiveFormatInfo.SFontSizeNo >= 0 && ActiveFormatInfo.SFontSizeNo <= 6)
    font.setPointSize(sizes[ActiveFormatInfo.SFontSizeNo]);
  editor->setFont(font);
}

QTextCharFormat BlackNormal() {
  QTextCharFormat f;
  f.setForeground(Qt::black);
  f.setFontWeight(QFont::Normal);
  return f;
}

// Sets the format of the text typed next; if text is selected, Qt applies it to the selection as
// well.
void TypeBlackNormal(QTextEdit* editor) { editor->setCurrentCharFormat(BlackNormal()); }

}  // namespace

// A tool window of the main window stays above it; a window on top of
// everything would also cover the dialogs the program opens over it.
TCalculator::TCalculator(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("Calculator");
  setWindowTitle("Calculator");
  setProperty("HelpContext", CalculatorHelpContext);
  setProperty("Tag", CalculatorTag);
  resize(608, 148);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Editor = new QTextEdit(this);
  Editor->setObjectName("Editor");
  // Pasted text arrives plain, so foreign fonts and colours do not mix with the result formats.
  Editor->setAcceptRichText(false);
  Editor->setLineWrapMode(QTextEdit::NoWrap);
  Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Editor->installEventFilter(this);
  layout->addWidget(Editor);
  Engine.LastResult.clear();
  HoldNVars = 0;
  // Later windows start empty and get the Solution font from FormActivate.
  if (++CalculatorCreations == 1) {
    ApplySolutionFont(Editor);
    Editor->setPlainText(QString::fromLatin1(DesignText));
    Editor->moveCursor(QTextCursor::End);
    // Wide enough for the help text in whatever font the system gives.
    const int need = int(Editor->document()->idealWidth()) + Editor->verticalScrollBar()->sizeHint().width() +
                     2 * Editor->frameWidth() + 8;
    if (need > width()) resize(need, height());
  }
}

TCalculator::~TCalculator() { CalculatorActive = false; }

void TCalculator::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt sends the same event for gaining and losing activation; isActiveWindow tells which it was.
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) FormActivate();
    else FormDeactivate();
  }
}

void TCalculator::FormActivate() {
  CalculatorActive = true;
  HoldNVars = MainBlock ? MainBlock->NVars : 0;
  CurrentBlock = MainBlock;
  TypeBlackNormal(Editor);
  ApplySolutionFont(Editor);
}

void TCalculator::FormDeactivate() { CalculatorActive = false; }

bool TCalculator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Editor && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      EditorEnter();
      // Stops the event here; passed on, the editor would add a second line break.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Works on the caret's line wherever it stands, so an earlier line can be evaluated again. Clear
// and Exit return at once; the other outcomes go on to the code after the switch, which opens a
// new line.
void TCalculator::EditorEnter() {
  LineNo = Editor->textCursor().blockNumber();
  const std::string line = Cp1252FromQString(Editor->document()->findBlockByNumber(LineNo).text());
  const CalculatorOutcome out = Engine.Evaluate(line, LineNo);
  switch (out.What) {
    case CalculatorOutcome::Value: {
      QTextCursor c(Editor->document()->findBlockByNumber(LineNo));
      c.movePosition(QTextCursor::EndOfBlock);
      // Grey, as the Solution shows the values it rests on.
      QTextCharFormat look;
      look.setForeground(out.OutOfDate ? QColor(128, 128, 128) : QColor(0, 0, 255));
      look.setFontWeight(QFont::Bold);
      c.insertBlock(QTextBlockFormat(), look);
      c.insertText(QStringFromCp1252(out.OutOfDate ? out.Text + "  (out of date)" : out.Text), look);
      Editor->setTextCursor(c);
      TypeBlackNormal(Editor);
      break;
    }
    case CalculatorOutcome::Clear:
      Editor->clear();
      return;
    case CalculatorOutcome::Exit:
      FormClose();
      return;
    case CalculatorOutcome::Solve:
      if (OnSolve) OnSolve();
      Editor->setFocus();
      break;
    default:
      break;
  }
  // The Enter itself: a new line after the caret's line.
  QTextCursor c = Editor->textCursor();
  // Enter in the middle of a line therefore does not split it.
  c.movePosition(QTextCursor::EndOfBlock);
  c.insertBlock(QTextBlockFormat(), BlackNormal());
  Editor->setTextCursor(c);
  TypeBlackNormal(Editor);
}

void TCalculator::FormClose() {
  hide();
  RemoveCalculatorVariables(HoldNVars);
  Engine.OutOfDateNames.clear();
  CalculatorActive = false;
}

void TCalculator::closeEvent(QCloseEvent* event) {
  // Refusing the event keeps the window from closing; FormClose then does the same as the Exit
  // outcome.
  event->ignore();
  FormClose();
}
