// The Diagram window's animation bar: its buttons in both modes, the
// calculations it starts, the integral's steps, and the frames it records.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "DiagramWindowFixture.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "diagram/DiagramAnimation.h"
#include "diagram/ui/DiagramAnimationBar.h"
#include "frontend/FrontEndHost.h"
#include "solver/IntegralTable.h"
#include "solver/SolverState.h"

namespace {

// Drives the animation bar of an open Diagram window with its callbacks replaced by counters and
// lists, so that pressing Play records a request instead of calculating. The tests press the tool
// buttons or call the step functions directly, then look at which button is down, what was
// recorded and which frame files exist. The bar works on global state, so TearDown puts that back
// before the base fixture closes down.
class DiagramAnimationBarTest : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function; without this check the lines
    // below would go on with a Diagram window that may not exist.
    if (HasFatalFailure()) return;
    DiagramLists.Main.AnimationBarVisible = true;
    diagramForm->SetRunMode(true);
    bar = DiagramAnimationBar();
    ASSERT_NE(bar, nullptr);
    bar->SolveModel = [this] { ++solves; };
    bar->AnimateTable = [this](Integer table) { tables.push_back(table); };
    bar->TableCount = [this] { return tableCount; };
    bar->FrameWritten = [this](const std::string& f) { frames.push_back(f); };
    auto box = std::make_unique<PlotObjectRec>();
    box->ObjectType = PBox;
    box->theRect = {20, 20, 120, 80};
    box->LineNo = 1;
    box->AspectRatio = 1;
    DiagramLists.ObjectList.push_back(std::move(box));
  }
  void TearDown() override {
    // These globals outlive the fixture: the Stop test, for one, ends with AbortFlag set and
    // ErrorNo at CancelledError, which the next test would inherit.
    DiagramAnimationState = TDiagramAnimation{};
    DiagramAnimation = false;
    AbortFlag = false;
    ClearErrorState();
    OpenDiagramTest::TearDown();
  }
  // Gives the first checked button in the order listed, or null when none is checked; two buttons
  // down at once would go unnoticed.
  QToolButton* Down() {
    for (QToolButton* b : {bar->AnimationStartB, bar->PauseAnimationB, bar->StopAnimationB, bar->AnimationStepB})
      if (b->isChecked()) return b;
    return nullptr;
  }

  TDiagramAnimationBar* bar = nullptr;
  Integer solves = 0, tableCount = 0;
  std::vector<Integer> tables;
  std::vector<std::string> frames;
};

TEST_F(DiagramAnimationBarTest, ShownInRunModeOnlyAndInDevelopmentModeItsButtonsOnlyPressStop) {
  EXPECT_TRUE(bar->isVisible());
  diagramForm->SetRunMode(false);
  EXPECT_FALSE(bar->isVisible());
  for (QToolButton* b : {bar->AnimationStartB, bar->PauseAnimationB, bar->AnimationStepB}) {
    b->click();
    EXPECT_EQ(Down(), bar->StopAnimationB) << b->objectName().toStdString();
  }
  EXPECT_EQ(solves, 0);
  EXPECT_FALSE(DiagramAnimationState.Running);
}

TEST_F(DiagramAnimationBarTest, PlayRunsTheModelOrEveryParametricTable) {
  bar->AnimationStartB->click();
  EXPECT_EQ(solves, 1);
  EXPECT_EQ(Down(), bar->StopAnimationB) << "Stop comes down when the calculation ends";

  // Action 1 with "All Parametric Tables" solves each tab in turn.
  DiagramAnimationState.Action = 1;
  // Table 0 stands for all tables, so a count of 3 gives the calls 1, 2, 3, while TableID 2 below
  // gives the single call 2.
  DiagramAnimationState.TableID = 0;
  tableCount = 3;
  bar->AnimationStartB->click();
  EXPECT_EQ(tables, (std::vector<Integer>{1, 2, 3}));
  tables.clear();
  DiagramAnimationState.TableID = 2;
  bar->AnimationStartB->click();
  EXPECT_EQ(tables, (std::vector<Integer>{2}));
  // Without a parametric table the action is the model's.
  tables.clear();
  // Action is still 1 and TableID still 2 here; the count of 0 alone sends Play to SolveModel,
  // taking solves from 1 to 2.
  tableCount = 0;
  bar->AnimationStartB->click();
  EXPECT_TRUE(tables.empty());
  EXPECT_EQ(solves, 2);
}

TEST_F(DiagramAnimationBarTest, SaveEveryThirdStepWritesThreeFramesAndLeavesTheClipboardAlone) {
  QGuiApplication::clipboard()->setText("kept");
  const std::string folder = temp.Root() + "/frames";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  for (MovieFrameKind kind : {MovieFrameKind::Svg, MovieFrameKind::Jpg}) {
    frames.clear();
    // Starting again for the second kind restarts both the step count and the frame numbers, so
    // each kind writes at steps 3, 6 and 9, and step 10 writes nothing.
    DiagramAnimationState.Movie.Start(folder, 3, kind);
    std::vector<Integer> writtenAt;
    for (Integer step = 1; step <= 10; ++step) {
      const std::size_t before = frames.size();
      bar->AnimateInvalidate();
      if (frames.size() > before) writtenAt.push_back(step);
    }
    const std::string ext = MovieFrameExtension(kind);
    // Must stop the test on failure, because the loop below indexes frames up to 2.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(writtenAt, (std::vector<Integer>{3, 6, 9}));
    for (int n = 1; n <= 3; ++n) {
      const std::string f = folder + "/Frame_0000" + std::to_string(n) + ext;
      EXPECT_EQ(frames[n - 1], f);
      EXPECT_GT(QFileInfo(QString::fromStdString(f)).size(), 0) << f;
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/Frame_00004" + ext)));
  }
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "kept");
}

TEST_F(DiagramAnimationBarTest, AnIntegralWithTheAnimationSetStepsTheWindowRowByRow) {
  DiagramAnimation = true;
  DiagramAnimationInterval = 8;
  const std::string folder = temp.Root();
  DiagramAnimationState.Movie.Start(folder, 1, MovieFrameKind::Svg);
  // With a frame for every step, four rows give four frames, and the last row passes 0.5 * 4 = 2,
  // the text expected in RunEdit.
  for (Integer row = 1; row <= 4; ++row) AnimateIntegrationStep(row, 0.5L * row);
  EXPECT_EQ(frames.size(), 4u);
  EXPECT_EQ(bar->RunEdit->text().toStdString(), "2");
  DiagramAnimation = false;
  AnimateIntegrationStep(5, 3);
  EXPECT_EQ(frames.size(), 4u);
}

TEST_F(DiagramAnimationBarTest, StepWaitsForTheNextPressAndStopEndsTheCalculation) {
  DiagramAnimationState.Running = true;
  bar->AnimationStepB->setChecked(true);
  // AnimateInvalidate waits while Step is down, so the press has to come from a timer that fires
  // during that wait.
  QTimer::singleShot(30, bar, [this] { bar->AnimationStartB->click(); });
  bar->AnimateInvalidate();
  EXPECT_EQ(Down(), bar->AnimationStartB) << "Play released the waiting step";
  EXPECT_EQ(ErrorNo, 0);

  // Play left its own button down, so Step is pressed again to make the next call wait.
  bar->AnimationStepB->setChecked(true);
  QTimer::singleShot(30, bar, [this] { bar->StopAnimationB->click(); });
  bar->AnimateInvalidate();
  EXPECT_EQ(ErrorNo, CancelledError);
  EXPECT_TRUE(AbortFlag);
}

}  // namespace
