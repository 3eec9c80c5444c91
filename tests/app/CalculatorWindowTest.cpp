// The Calculator window of the running program: lines ended with Enter are
// evaluated in place; closing removes the calculator's variables, also those
// of an earlier activation.
#include <gtest/gtest.h>

#include <QScreen>

#include "support/RunningProgramFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextEdit>
#include <memory>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TCalculator.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

class CalculatorWindowTest : public RunningProgramTest {
 protected:
  // Types a line at the end and presses Enter.
  void Type(TCalculator* calc, const QString& line) {
    calc->Editor->moveCursor(QTextCursor::End);
    calc->Editor->insertPlainText(line);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(calc->Editor, &enter);
  }
  static void PressEnter(TCalculator* calc) {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(calc->Editor, &enter);
  }
  // The line under the last line typed: a value's text and colour.
  static std::pair<QString, QColor> LastValue(TCalculator* calc) {
    const QTextBlock block = calc->Editor->textCursor().block().previous();
    const QColor colour = block.begin().atEnd() ? QColor() : block.begin().fragment().charFormat().foreground().color();
    return {block.text(), colour};
  }
  static Integer Find(const char* name) {
    CurrentBlock = MainBlock;
    return FindVariable(name);
  }
};

TEST_F(CalculatorWindowTest, EvaluatesLinesAndForgetsItsVariablesOnClose) {
  CalculatorCreations = 0;  // the help text is for the run's first Calculator
  equations->Editor->SetPlainText("x = 4\ry = x^2");
  main->RunMenuCommand("Solve1");
  main->RunMenuCommand("CalcButton");
  TCalculator* calc = main->Calculator();
  ASSERT_NE(calc, nullptr);
  ASSERT_TRUE(calc->isVisible());
  EXPECT_EQ(calc->windowTitle(), "Calculator");
  // Above the main window, but not above the dialogs opened over it.
  EXPECT_EQ(calc->parentWidget(), main.get());
  EXPECT_TRUE(calc->isWindow());
  EXPECT_FALSE(calc->windowFlags() & Qt::WindowStaysOnTopHint);
  // Wholly on the screen, over the main window.
  EXPECT_TRUE(calc->screen()->availableGeometry().contains(calc->frameGeometry()))
      << calc->frameGeometry().x() << "," << calc->frameGeometry().y();
  EXPECT_TRUE(calc->Editor->toPlainText().startsWith("{This window evaluates simple one-line expressions."));
  // The help text is read without scrolling sideways.
  EXPECT_LE(calc->Editor->document()->idealWidth(), calc->Editor->viewport()->width());
  calc->Editor->clear();
  Type(calc, "?y+1");
  const QTextBlock value = calc->Editor->document()->findBlockByNumber(1);
  EXPECT_EQ(value.text(), "17.000000");
  EXPECT_TRUE(value.begin().fragment().charFormat().fontWeight() == QFont::Bold);
  EXPECT_EQ(value.begin().fragment().charFormat().foreground().color(), QColor(0, 0, 255));
  Type(calc, "a=2");
  Type(calc, "?a*y");
  EXPECT_TRUE(calc->Editor->toPlainText().contains("32.000000"));
  calc->resize(608, 148);
  EXPECT_TRUE(calc->grab().toImage().save("/tmp/calculator-window.png"));
  EXPECT_GT(Find("a"), 0);

  // A second activation, another variable, then closing removes both.
  calc->FormActivate();
  Type(calc, "b=3");
  EXPECT_GT(Find("b"), 0);
  calc->close();
  EXPECT_FALSE(calc->isVisible());
  EXPECT_EQ(Find("a"), 0);
  EXPECT_EQ(Find("b"), 0);
  EXPECT_GT(Find("y"), 0);

  // CLEAR empties the window; the window is kept and shown again.
  main->RunMenuCommand("Calculator1");
  EXPECT_EQ(main->Calculator(), calc);
  Type(calc, "clear");
  EXPECT_TRUE(calc->Editor->toPlainText().isEmpty());
}

// The first line typed goes where the caret stands, on a line of its own; a
// result resting on a value the Solution shows out of date says so.
TEST_F(CalculatorWindowTest, TheFirstLineStandsAloneAndOutOfDateResultsAreMarked) {
  CalculatorCreations = 0;
  equations->Editor->SetPlainText("x = 4\ry = x^2");
  main->RunMenuCommand("Solve1");
  main->RunMenuCommand("CalcButton");
  TCalculator* calc = main->Calculator();
  ASSERT_NE(calc, nullptr);
  calc->Editor->insertPlainText("?y+1");
  PressEnter(calc);
  EXPECT_TRUE(ui.dialogs.empty()) << ui.dialogs.front().text;
  const QColor blue(0, 0, 255), grey(128, 128, 128);
  EXPECT_EQ(LastValue(calc), std::make_pair(QString("17.000000"), blue));

  struct Case {
    Boolean outOfDate;
    const char* line;
    QString shown;
    QColor colour;
  };
  const Case cases[] = {
      {true, "?y", "16.000000  (out of date)", grey},
      {true, "a=y", "", QColor()},
      {true, "b=2", "", QColor()},
      {true, "?2*b", "4.000000", blue},  // no value of the model in it
      {false, "?y", "16.000000", blue},
      {false, "?a", "16.000000  (out of date)", grey},  // taken while y was out of date
  };
  for (const Case& c : cases) {
    SolutionOutOfDate = c.outOfDate;
    Type(calc, c.line);
    if (c.shown.isEmpty()) continue;
    EXPECT_EQ(LastValue(calc), std::make_pair(c.shown, c.colour)) << c.line;
  }
  SolutionOutOfDate = false;
  EXPECT_TRUE(ui.dialogs.empty());
  calc->FormClose();
}

}  // namespace

namespace {

// Typing right after the calculator opens goes into its input line, never
// into the Equations window.
TEST_F(CalculatorWindowTest, OpensWithTheKeyboardFocusOnItsInputLine) {
  main->show();
  equations->Editor->SetPlainText("x = 4");
  equations->Editor->setFocus();
  QApplication::processEvents();
  main->RunMenuCommand("Calculator1");
  TCalculator* calc = main->Calculator();
  ASSERT_NE(calc, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), calc);
  ASSERT_EQ(QApplication::focusWidget(), calc->Editor);
  QKeyEvent y(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, "y");
  QApplication::sendEvent(QApplication::focusWidget(), &y);
  EXPECT_EQ(equations->Editor->PlainText(), "x = 4");
  calc->FormClose();
}

}  // namespace
