// The Debug window of the running program: offered after a model with a
// missing equation, its clicks, the Windows menu item, and its release by the
// next calculation.
#include <gtest/gtest.h>

#include "support/RunningProgramFixture.h"

#include <QAction>
#include <QApplication>
#include <memory>
#include <string>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/Ticks.h"
#include "shell/ShellState.h"
#include "solver/ResidualCheck.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TDebugForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

class DebugWindowTest : public RunningProgramTest {
 protected:
  // Document position of the middle of the row holding text.
  QPoint RowOf(TDebugForm* form, const std::string& text) {
    for (const DebugTextItem& item : form->State().Items)
      if (item.Text == text)
        return QPoint(item.Col * form->CharWidth() + 2, item.Row * form->LineHeight() + form->LineHeight() / 2);
    return QPoint(-1, -1);
  }
};

TEST_F(DebugWindowTest, YesToTheOfferShowsTheMissingEquationReport) {
  equations->Editor->SetPlainText("z = 2\rx + y = 3*z");
  ui.answer = mrYes;
  main->RunMenuCommand("Solve1");
  QApplication::processEvents();
  TDebugForm* debug = main->DebugForm();
  ASSERT_NE(debug, nullptr);
  EXPECT_TRUE(debug->IsVisible);
  EXPECT_EQ(debug->windowTitle(), "Debug");
  EXPECT_EQ(WindowTable[11], debug);
  main->Window1Click();
  EXPECT_TRUE(main->Action("DebugWindow1")->isEnabled());

  debug->resize(700, 320);
  const QImage shot = debug->grab().toImage();
  EXPECT_TRUE(shot.save("/tmp/debug-window.png"));

  // A click within 100 ms of the activation does nothing; later it jumps to
  // the variable in its line.
  ActiveChildWindow = debug;
  debug->ActivatedAt = 10000;
  const QPoint y = RowOf(debug, "y");
  ASSERT_GE(y.y(), 0);
  debug->MouseDownAt(y, QPoint(), 10050);
  EXPECT_FALSE(equations->Editor->textCursor().hasSelection());
  debug->MouseDownAt(y, QPoint(), 10200);
  EXPECT_EQ(equations->Editor->textCursor().selectedText().toStdString(), "y");
  EXPECT_EQ(equations->Editor->textCursor().selectionStart(), 10);

  // The next solve releases it.
  equations->Editor->SetPlainText("x = 1");
  ui.answer = 0;
  main->RunMenuCommand("Solve1");
  QApplication::processEvents();
  EXPECT_EQ(main->DebugForm(), nullptr);
  main->Window1Click();
  EXPECT_FALSE(main->Action("DebugWindow1")->isEnabled());
}

TEST_F(DebugWindowTest, ResidualCheckOpensTheConstrainedMode) {
  equations->Editor->SetPlainText("x + y = 3\rx - y = 1");
  main->RunMenuCommand("Solve1");
  ASSERT_NE(ShowDebugWindowForBlock, nullptr);
  MainBlock->FirstEqnHndl->RelRes = 1;
  ShowDebugWindowForBlock(MainBlock);
  TDebugForm* debug = main->DebugForm();
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->windowTitle(), "Constrained Variable Information");
  bool listed = false;
  for (const DebugTextItem& item : debug->State().Items) listed = listed || item.Text == GetMessageText(554);
  EXPECT_TRUE(listed);
}

TEST_F(DebugWindowTest, TracebackModeListsTheCallTrace) {
  equations->Editor->SetPlainText("x = 1");
  main->RunMenuCommand("Solve1");
  main->OpenDebugWindow(MainBlock, TraceBackMode);
  TDebugForm* debug = main->DebugForm();
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->windowTitle(), "Traceback Information");
  ASSERT_FALSE(debug->State().Items.empty());
  EXPECT_EQ(debug->State().Items[0].Text, "Routine");
  EXPECT_EQ(debug->State().Items.back().Text, GetMessageText(582));
  // Released in traceback mode, the compiled model goes with it.
  main->ReleaseDebugWindow();
  EXPECT_FALSE(CompiledModelCurrent);
}

}  // namespace
