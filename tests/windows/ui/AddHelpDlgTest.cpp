/*
 * Checks how TAddHelpDlg presents the collected warnings: their colours, the note below them,
 * scrolling to the equation under the mouse, and the two check boxes that write back to global
 * settings. Warnings are first gathered in the global WarningsList, each tied to the current
 * equation, then loaded into the memo, after which the handlers are called directly. The last test
 * covers runs where a modal box would block. The warning list and the switches are global, so the
 * fixture resets them on both sides of a test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <memory>
#include <vector>

#include "compiler/CompilerState.h"
#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/ServiceState.h"
#include "core/Warnings.h"
#include "tests/support/RecordingUi.h"
#include "windows/ui/TAddHelpDlg.h"

namespace {

class AddHelpDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WarningsList().SetupForWarnings();
    CurrentEquation = nullptr;
    CurrentEqnHndl = nullptr;
    CurrentFunctionNo = 0;
    TableRunNo = 0;
    DisplayWarnings = true;
    ScrollToWarningLine = true;
  }
  void TearDown() override {
    WarningsList().SetupForWarnings();
    CurrentEqnHndl = nullptr;
    DisplayWarnings = true;
    ScrollToWarningLine = true;
  }
  // The first fragment stands for the whole line, so the line must contain text.
  static QColor LineColour(TAddHelpDlg& dlg, int line) {
    QTextBlock b = dlg.HelpMemo->document()->findBlockByNumber(line);
    return b.begin().fragment().charFormat().foreground().color();
  }
};

TEST_F(AddHelpDlgTest, ShowsTheLinesGraysOldOnesAndScrollsOncePerLine) {
  BlockRec block;
  auto a = std::make_unique<EquationRec>(), b = std::make_unique<EquationRec>();
  a->PEqn = "X=1";
  a->SelBeg = 1;
  a->SelEnd = 4;
  a->DoWarning = true;
  // The warning's iteration is compared with the equation's CountUse, set to 3 below: 1 is older
  // and turns gray, while b's 3 matches and stays black.
  a->IterationNo = 1;
  b->PEqn = "Y=2";
  b->SelBeg = 6;
  b->SelEnd = 9;
  b->DoWarning = true;
  b->IterationNo = 3;
  block.FirstEqnHndl = a.get();
  a->NextEqn = b.get();
  BlockList.push_back(&block);
  // AddWarning ties the text to the equation that is current at that moment, so this is set before
  // each call.
  CurrentEqnHndl = a.get();
  WarningsList().AddWarning("early one");
  CurrentEqnHndl = b.get();
  WarningsList().AddWarning("final one");
  CurrentEqnHndl = nullptr;
  a->CountUse = 3;
  b->CountUse = 3;

  TAddHelpDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Help");
  dlg.LoadWarnings();
  std::vector<std::pair<Integer, Integer>> scrolls;
  dlg.ScrollToEquation = [&](Integer start, Integer stop) {
    scrolls.emplace_back(start, stop);
    return true;
  };
  // BlockList holds a pointer to a local object and the equations belong to the unique_ptrs, so
  // the links are cut before an ASSERT can leave the test early.
  BlockList.pop_back();
  block.FirstEqnHndl = nullptr;
  a->NextEqn = nullptr;

  EXPECT_EQ(dlg.windowTitle(), "Warnings");
  QStringList lines = dlg.HelpMemo->toPlainText().split('\n');
  // Two warnings and the note, which is there because one of them is gray.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "early one");
  EXPECT_EQ(lines[1], "final one");
  EXPECT_EQ(lines[2], "Warnings shown in gray did not occur in the final iteration.  Updating guess "
                      "values may eliminate these warnings.");
  EXPECT_EQ(LineColour(dlg, 0), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(LineColour(dlg, 1), QColor(Qt::black));
  EXPECT_EQ(LineColour(dlg, 2), QColor(Qt::blue));
  EXPECT_EQ(dlg.HelpMemo->lineWrapMode(), QTextEdit::NoWrap);
  EXPECT_TRUE(dlg.WarningCB2->isChecked());
  EXPECT_FALSE(dlg.CopyB->isEnabled());

  QRect second = dlg.HelpMemo->cursorRect(QTextCursor(dlg.HelpMemo->document()->findBlockByNumber(1)));
  dlg.MemoMouseMove(second.center());
  // Two pixels further on it is still the same line. LastLineNo remembers it, so no second scroll
  // follows.
  dlg.MemoMouseMove(second.center() + QPoint(2, 0));
  ASSERT_EQ(scrolls.size(), 1u);
  // The equation's 6 and 9 count from 1, while the editor's offsets count from 0.
  EXPECT_EQ(scrolls[0], std::make_pair(5, 8));
  EXPECT_EQ(dlg.HelpMemo->LastLineNo, 1);

  // The note line has no entry: nothing happens over it.
  QRect note = dlg.HelpMemo->cursorRect(QTextCursor(dlg.HelpMemo->document()->findBlockByNumber(2)));
  dlg.MemoMouseMove(note.center());
  EXPECT_EQ(scrolls.size(), 1u);

  dlg.WarningCB2->setChecked(false);
  // The check box takes effect on the global setting when OK is clicked.
  dlg.OKBtnClick();
  EXPECT_FALSE(ScrollToWarningLine);
}

TEST_F(AddHelpDlgTest, DisplayOffWrapsAndGraysNothing) {
  DisplayWarnings = false;
  WarningsList().AddWarning("plain warning");
  TAddHelpDlg dlg;
  dlg.LoadWarnings();
  EXPECT_EQ(dlg.HelpMemo->toPlainText(), "plain warning");
  EXPECT_EQ(dlg.HelpMemo->lineWrapMode(), QTextEdit::WidgetWidth);
  EXPECT_FALSE(dlg.WarningCB->isChecked());
  EXPECT_FALSE(dlg.WarningCB->isVisible());
  dlg.WarningCB->setChecked(true);
  // setChecked() emits no clicked() signal, so the handler is called by hand.
  dlg.CheckBoxClick();
  EXPECT_TRUE(DisplayWarnings);
}

// A run nobody attends (a /SOLVE, a played macro, no display) does not wait
// on the box: the warnings go to standard error and the run goes on.
TEST_F(AddHelpDlgTest, TheBoxWaitsForNobodyWhereNobodyCanCloseIt) {
  // Each case has exactly one reason not to wait, so none of the three can hide behind another.
  struct Case {
    const char* what;
    bool quiet, showsWindows, macroRunning;
  } cases[] = {{"a quiet run", true, true, false},
               {"no display", false, false, false},
               {"a macro playing", false, true, true}};
  WarningsList().Lines = {"x is large", "y is small"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingUi ui;
    ui.showsWindows = c.showsWindows;
    ScopedUiHost scoped(ui);
    QuietMode = c.quiet;
    MacroRunning = c.macroRunning;
    TAddHelpDlg dlg;
    bool shown = false;
    // A zero timer fires only when an event loop runs. If ShowWarnings opened a modal box, its
    // loop would fire the timer, which notes the box and closes it, so the test fails instead of
    // hanging.
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        shown = true;
        box->close();
      }
    });
    closer.start(0);
    testing::internal::CaptureStderr();
    dlg.ShowWarnings();
    const std::string said = testing::internal::GetCapturedStderr();
    // Both switches are global and are put back before the results are judged.
    QuietMode = MacroRunning = false;
    EXPECT_FALSE(shown);
    EXPECT_NE(said.find("x is large\n"), std::string::npos) << said;
    EXPECT_NE(said.find("y is small\n"), std::string::npos) << said;
  }
}

}  // namespace
