// The engine side of the calculation progress window: its texts, the drawing
// throttle, the summary at the end and the wait for Continue.
#include <gtest/gtest.h>

#include <cfenv>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../support/RecordingUi.h"
#include "RecordingProgressView.h"
#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Ticks.h"
#include "solver/Evaluator.h"
#include "solver/Progress.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

namespace {

using namespace progresstest;

Cardinal Now = 0;

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    ResetSolverState();
    SetDecimalSeparator('.');
    Log = ViewLog();
    Now = 10000;
    SetTickSource([] { return Now; });
    LastProgressDrawTick = 0;
    TableRunNo = 0;
    UncertaintyRunning = false;
    SetProgressViewFactory(RecordingFactory);
    SetUiHost(&ui_);
  }
  void TearDown() override {
    ReleaseProgressWindow();
    SetProgressViewFactory(nullptr);
    SetUiHost(nullptr);
    SetTickSource({});
    CloseAllTableStores();
    EvalFunctionNo = 0;
    TableRunNo = 0;
    UncertaintyRunning = false;
    ResetSolverState();
    SetDecimalSeparator('.');
    DisposeAllModelRecords();
  }

  // Appends equations with the given Block numbers to the main block.
  static void Equations(const std::vector<Integer>& blocks) {
    EquationRecHndl* tail = &MainBlock->FirstEqnHndl;
    while (*tail) tail = &(*tail)->NextEqn;
    for (Integer b : blocks) {
      *tail = new EquationRec;
      (*tail)->Block = b;
      tail = &(*tail)->NextEqn;
    }
  }
  static const TProgressTexts& Last() { return Log.presented.back(); }

  RecordingUi ui_;
};

TEST_F(ProgressTest, SummaryCountsEquationsAndBlocks) {
  struct Case {
    std::vector<Integer> blocks;
    SmallInt blockCount;
    const char* text;
  };
  const Case cases[] = {
      {{1, 1, 1, 1, 1}, 1, "5 equations in 1 block "},
      {{-1}, 0, "1 equation in 1 block "},  // solved by itself
      {{1, 2}, 2, "2 equations in 2 blocks"},
      {{-1, 1, 2}, 2, "3 equations in 3 blocks"},
      {{NeverSolveSinglyBlock, 1}, 1, "2 equations in 2 blocks"},
  };
  for (const Case& c : cases) {
    CreateMainBlock();
    Equations(c.blocks);
    MainBlock->Blocks = c.blockCount;
    EXPECT_EQ(ProgressSummaryText(*MainBlock), c.text);
  }
}

TEST_F(ProgressTest, ElapsedTimeInTenthsWithTheDecimalSeparator) {
  EXPECT_EQ(ElapsedSecondsText(12345), "12.3 sec");
  EXPECT_EQ(ElapsedSecondsText(1000), "1.0 sec");
  EXPECT_EQ(ElapsedSecondsText(999), "0.9 sec");
  EXPECT_EQ(ElapsedSecondsText(50), "0.0 sec");
  SetDecimalSeparator(',');
  EXPECT_EQ(ElapsedSecondsText(12345), "12,3 sec");
}

TEST_F(ProgressTest, ShowStartsTheClockAndResetsTheMainBlockFigures) {
  MainBlock->Iteration = 17;
  MainBlock->Block = 4;
  MainBlock->MaxRes = 3;
  MainBlock->MaxChange = 2;
  OpenProgressWindow(true);
  ASSERT_NE(ProgressDlg, nullptr);
  EXPECT_EQ(Log.made, 1);
  EXPECT_TRUE(ProgressDlg->IsVisible());
  EXPECT_EQ(CalcStartTick, 10000u);
  EXPECT_EQ(MainBlock->Iteration, 1);
  EXPECT_EQ(MainBlock->Block, 0);
  EXPECT_EQ(MainBlock->MaxRes, 0);
  EXPECT_EQ(MainBlock->MaxChange, 0);
  ASSERT_FALSE(ui_.cursors.empty());
  EXPECT_EQ(ui_.cursors.back(), ScreenCursor::Hourglass);

  // Opening again keeps the window; showing again keeps the clock.
  Now = 20000;
  OpenProgressWindow(true);
  EXPECT_EQ(Log.made, 1);
  ProgressDlg->Hide();
  ProgressDlg->Show();
  EXPECT_EQ(CalcStartTick, 10000u);

  ReleaseProgressWindow();
  EXPECT_EQ(ProgressDlg, nullptr);
  EXPECT_EQ(Log.destroyed, 1);
  EXPECT_EQ(ui_.cursors.back(), ScreenCursor::Default);
}

TEST_F(ProgressTest, DrawingIsThrottledUnlessForced) {
  OpenProgressWindow(true);
  MainBlock->Block = 3;
  MainBlock->Iteration = 7;
  MainBlock->MaxRes = 0.00123L;
  MainBlock->MaxChange = -2.5L;

  struct Step {
    Cardinal at;
    Boolean force;
    std::size_t presented;
  };
  const Step steps[] = {
      {10000, false, 1},  // the first drawing
      {10200, false, 1},
      {10250, false, 1},  // exactly 250 ms is not more than 250
      {10251, false, 2},
      {10260, true, 3},
      {10300, false, 3},
  };
  for (const Step& s : steps) {
    Now = s.at;
    if (s.force)
      ProgressDlg->ForceDraw();
    else
      ProgressDlg->Draw();
    EXPECT_EQ(Log.presented.size(), s.presented) << s.at;
  }
  EXPECT_FALSE(ProgressDlg->ShowIt);
  EXPECT_EQ(LastProgressDrawTick, 10260u);
  const TProgressTexts& t = Last();
  EXPECT_EQ(t.Caption, "Calculation Progress");
  EXPECT_EQ(t.BlockV, "3   ");
  EXPECT_EQ(t.LabelRight, "7");
  EXPECT_EQ(t.ResidualV, FormatValue(DecForm{0, 4}, 0.00123L) + " ");
  EXPECT_EQ(t.VarChangeV, FormatValue(DecForm{0, 4}, -2.5L) + " ");
  EXPECT_EQ(t.Seconds, "0.2 sec");
  EXPECT_EQ(t.Subprogram, "");
  EXPECT_FALSE(t.Completed);
  EXPECT_EQ(t.Summary, "");

  // Suppressed display draws nothing, not even when forced.
  for (Boolean* flag : {&HideWindows, &MacroDisplayOff}) {
    *flag = true;
    Now += 1000;
    ProgressDlg->ForceDraw();
    EXPECT_EQ(Log.presented.size(), 3u);
    *flag = false;
  }
}

TEST_F(ProgressTest, DrawingNeverSetsAnError) {
  OpenProgressWindow(true);
  MainBlock->MaxRes = std::numeric_limits<Extended>::quiet_NaN();
  ProgressDlg->ForceDraw();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Last().ResidualV, "NaN ");
}

TEST_F(ProgressTest, SubprogramLabelAndTableRunCaption) {
  OpenProgressWindow(true);
  BlockRec* sub = NewBlockRec();
  sub->Name = "Pump";
  CurrentBlock = sub;
  ProgressDlg->ForceDraw();
  EXPECT_EQ(Last().Subprogram, "Pump");
  ui_.ctrl = true;
  ProgressDlg->ForceDraw();
  EXPECT_EQ(Last().Subprogram, "Main program");
  ui_.ctrl = false;
  CurrentBlock = MainBlock;
  ProgressDlg->ForceDraw();
  EXPECT_EQ(Last().Subprogram, "Main program");

  TableRunNo = 3;
  ASSERT_NE(OpenTableStore(TableKindParametric)->AddTable("Table 1", 3, 1), nullptr);
  ProgressDlg->ForceDraw();
  EXPECT_EQ(Last().Caption, "Table 1: Run 3");
}

TEST_F(ProgressTest, CompletedWindowWaitsForContinueOnlyWhileVisible) {
  Equations({1, 1, 1, 1, 1});
  MainBlock->Blocks = 1;

  // Shown: the summary, Continue, and a wait of at most 10 s.
  OpenProgressWindow(true);
  Now = 22345;
  ProgressDlg->WaitEvent();
  EXPECT_EQ(CalcEndTick, 22345u);
  ASSERT_EQ(Log.waits.size(), 1u);
  EXPECT_EQ(Log.waits[0], 10000u);
  const TProgressTexts& done = Last();
  EXPECT_TRUE(done.Completed);
  EXPECT_EQ(done.Summary, "5 equations in 1 block ");
  EXPECT_EQ(done.Caption, "Calculations Completed");
  EXPECT_EQ(done.Seconds, "12.3 sec");
  EXPECT_FALSE(ProgressDlg->ShowIt);
  EXPECT_TRUE(ProgressDlg->AllDone);
  EXPECT_EQ(ui_.cursors.back(), ScreenCursor::Default);
  ReleaseProgressWindow();

  // Created but not shown (batch solve, macro display off): no wait at all.
  for (Boolean* flag : {&HideWindows, &MacroDisplayOff}) {
    *flag = true;
    OpenProgressWindow(false);
    ProgressDlg->WaitEvent();
    EXPECT_FALSE(ProgressDlg->IsVisible());
    ReleaseProgressWindow();
    *flag = false;
  }
  EXPECT_EQ(Log.waits.size(), 1u);

  // A window not yet shown (animation) is shown with its summary and waits.
  OpenProgressWindow(false);
  ProgressDlg->WaitEvent();
  EXPECT_TRUE(ProgressDlg->IsVisible());
  EXPECT_EQ(Log.waits.size(), 2u);
  ReleaseProgressWindow();

  // A shown window waits for nobody when no person is at the controls: an
  // automation request, a command-line macro, a quiet calculation.
  for (Boolean* flag : {&DDERunning, &MacroStart, &QuietMode}) {
    *flag = true;
    OpenProgressWindow(true);
    ProgressDlg->WaitEvent();
    EXPECT_TRUE(Last().Completed);
    ReleaseProgressWindow();
    *flag = false;
  }
  EXPECT_EQ(Log.waits.size(), 2u);

  // Uncertainty propagation never waits.
  UncertaintyRunning = true;
  OpenProgressWindow(true);
  ProgressDlg->WaitEvent();
  EXPECT_EQ(Log.waits.size(), 2u);
}

// The completed state is drawn at once only for someone to read it while the
// window waits; an unattended run is given the texts but no pass of the
// event loop, which would draw a state that is closed before anyone sees it.
TEST_F(ProgressTest, TheCompletedWindowIsDrawnAtOnceOnlyWhenSomeoneMayReadIt) {
  Equations({1, 1});
  MainBlock->Blocks = 1;
  struct Case {
    Boolean* flag;
    int pumps;
  };
  Boolean attended = false;
  for (const Case& c : {Case{&attended, 1}, Case{&DDERunning, 0}, Case{&MacroStart, 0}, Case{&QuietMode, 0}}) {
    *c.flag = true;
    OpenProgressWindow(true);
    const int before = ui_.processed;
    ProgressDlg->WaitEvent();
    EXPECT_EQ(ui_.processed - before, c.pumps);
    EXPECT_TRUE(Last().Completed);
    EXPECT_EQ(Last().Summary, "2 equations in 1 block ");
    EXPECT_TRUE(ProgressDlg->IsVisible());
    ReleaseProgressWindow();
    *c.flag = false;
  }
}

TEST_F(ProgressTest, HeadlessViewNeverWaits) {
  SetProgressViewFactory(nullptr);
  OpenProgressWindow(true);
  auto* view = dynamic_cast<THeadlessProgressView*>(&ProgressDlg->View());
  ASSERT_NE(view, nullptr);
  ProgressDlg->WaitEvent();
  EXPECT_EQ(view->Last.Caption, "Calculations Completed");
  EXPECT_EQ(view->Waits, 1);  // and returned at once
  EXPECT_EQ(Log.made, 0);
}

// A user interface whose painting leaves an overflow flag behind.
class OverflowingUi : public RecordingUi {
 public:
  void ProcessPendingMessages() override {
    RecordingUi::ProcessPendingMessages();
    std::feraiseexcept(FE_OVERFLOW);
  }
};

TEST_F(ProgressTest, MessagePumpRunsAtMostEvery250MsAndKeepsTheFloatingPointFlags) {
  OverflowingUi ui;
  SetUiHost(&ui);
  const Cardinal ticks[] = {1000, 1100, 1249, 1250, 1300, 2000};
  const int runs[] = {1, 1, 1, 2, 2, 3};
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_DIVBYZERO);
  for (int i = 0; i < 6; ++i) {
    Now = ticks[i];
    PumpCalculationMessages();
    EXPECT_EQ(ui.processed, runs[i]) << ticks[i];
  }
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW), 0);
  EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(LastMessagePumpTick, 2000u);
}

// A window whose layout raises flags (as a real one does) leaves none behind:
// left raised, every evaluation of the calculation would set them aside and
// back. Flags the calculation had raised before stay raised.
TEST_F(ProgressTest, TheWindowLeavesNoFloatingPointFlags) {
  class FlaggingView : public RecordingView {
   public:
    FlaggingView() { std::feraiseexcept(FE_INVALID); }
    void Show() override {
      RecordingView::Show();
      std::feraiseexcept(FE_INVALID);
    }
    void Present(const TProgressTexts& texts) override {
      RecordingView::Present(texts);
      std::feraiseexcept(FE_INVALID);
    }
  };
  SetProgressViewFactory([]() -> std::unique_ptr<TProgressView> { return std::make_unique<FlaggingView>(); });
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_DIVBYZERO);
  OpenProgressWindow(true);
  ASSERT_NE(ProgressDlg, nullptr);
  EXPECT_EQ(std::fetestexcept(FE_INVALID), 0) << "opened";
  ProgressDlg->Show();
  EXPECT_EQ(std::fetestexcept(FE_INVALID), 0) << "shown";
  ProgressDlg->ShowIt = true;
  ProgressDlg->Draw();
  EXPECT_FALSE(Log.presented.empty());
  EXPECT_EQ(std::fetestexcept(FE_INVALID), 0) << "drawn";
  EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
