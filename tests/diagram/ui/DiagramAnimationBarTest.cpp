// The Diagram window's animation bar: its buttons in both modes, the
// calculations it starts, the integral's steps, and the frames it records.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "support/DiagramWindowFixture.h"
#include "analysis/TableSolve.h"
#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "diagram/DiagramAnimation.h"
#include "diagram/ui/ButtonPropertyDialogs.h"
#include "diagram/ui/DiagramAnimationBar.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"
#include "frontend/FrontEndHost.h"
#include "solver/IntegralTable.h"
#include "solver/SolverState.h"

namespace {

// Presses the animation bar's buttons and checks which one stays down, what gets calculated and
// which frames reach the disk. This fixture swaps the bar's callbacks for recorders, so Play only
// counts a solve or notes a table number; the second fixture leaves them alone and plays a real
// Parametric table. Both mark the bar visible in DiagramLists, switch to run mode and then fetch
// it, in that order. DiagramAnimationState, AbortFlag and the error state are global, so a test
// that stops a calculation leaves traces that have to be cleared before the next one.
class DiagramAnimationBarTest : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below would go on with a window that may not exist.
    if (HasFatalFailure()) return;
    DiagramLists.Main.AnimationBarVisible = true;
    diagramForm->SetRunMode(true);
    bar = DiagramAnimationBar();
    ASSERT_NE(bar, nullptr);
    // From here on the bar calculates nothing itself. The callbacks read the members when they are
    // called, so a test can change tableCount between two presses.
    bar->SolveModel = [this] { ++solves; };
    bar->AnimateTable = [this](Integer table) { tables.push_back(table); };
    bar->TableCount = [this] { return tableCount; };
    bar->FrameWritten = [this](const std::string& f) { frames.push_back(f); };
    // One box gives the recorded frames something to draw.
    auto box = std::make_unique<PlotObjectRec>();
    box->ObjectType = PBox;
    box->theRect = {20, 20, 120, 80};
    box->LineNo = 1;
    box->AspectRatio = 1;
    DiagramLists.ObjectList.push_back(std::move(box));
  }
  void TearDown() override {
    // A fresh value drops the Running and Paused flags and the movie settings in one go, whatever
    // the test left behind.
    DiagramAnimationState = TDiagramAnimation{};
    DiagramAnimation = false;
    AbortFlag = false;
    ClearErrorState();
    OpenDiagramTest::TearDown();
  }
  // Returns the first checked button in the order play, pause, stop, step, or null if none is
  // down. A second checked button would go unnoticed here.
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

TEST_F(DiagramAnimationBarTest, ShownInBothModesAndInDevelopmentModeItsButtonsOnlyPressStop) {
  EXPECT_TRUE(bar->isVisible());
  diagramForm->SetRunMode(false);
  // Development mode shows it to be placed and set up.
  EXPECT_TRUE(bar->isVisible());
  for (QToolButton* b : {bar->AnimationStartB, bar->PauseAnimationB, bar->AnimationStepB}) {
    b->click();
    EXPECT_EQ(Down(), bar->StopAnimationB) << b->objectName().toStdString();
  }
  EXPECT_EQ(solves, 0);
  EXPECT_FALSE(DiagramAnimationState.Running);
}

// Pause holds the animation until a person releases it; where nobody can,
// it does not hold.
TEST_F(DiagramAnimationBarTest, PauseHoldsNothingWhereNobodyCanReleaseIt) {
  // Context object of the timer below: leaving the test destroys it and cancels the shot, which
  // would otherwise write to held after that variable is gone.
  QObject scope;
  bool held = false;
  // If the pause does hold, this releases it after two seconds, so the failure shows as held being
  // true and not as a test that hangs.
  QTimer::singleShot(2000, &scope, [this, &held] {
    held = true;
    DiagramAnimationState.Paused = false;
  });
  ui.showsWindows = false;
  DiagramAnimationState.Running = true;
  // setChecked does not emit clicked, so the handler is called by hand on the next line.
  bar->PauseAnimationB->setChecked(true);
  bar->PauseAnimationBClick();
  ui.showsWindows = true;
  EXPECT_FALSE(held);
  EXPECT_FALSE(DiagramAnimationState.Paused);
}

TEST_F(DiagramAnimationBarTest, PlayRunsTheModelOrEveryParametricTable) {
  bar->AnimationStartB->click();
  EXPECT_EQ(solves, 1);
  EXPECT_EQ(Down(), bar->StopAnimationB) << "Stop comes down when the calculation ends";

  // Action 1 with "All Parametric Tables" solves each tab in turn.
  DiagramAnimationState.Action = 1;
  DiagramAnimationState.TableID = 0;
  // TableID 0 with three tables must give the calls 1, 2, 3, while TableID 2 further down gives
  // only 2.
  tableCount = 3;
  bar->AnimationStartB->click();
  EXPECT_EQ(tables, (std::vector<Integer>{1, 2, 3}));
  tables.clear();
  DiagramAnimationState.TableID = 2;
  bar->AnimationStartB->click();
  EXPECT_EQ(tables, (std::vector<Integer>{2}));
  // Without a parametric table the action is the model's.
  tables.clear();
  tableCount = 0;
  // Action 1 and TableID 2 still stand, yet with no table to solve the press goes to SolveModel
  // and solves rises from 1 to 2.
  bar->AnimationStartB->click();
  EXPECT_TRUE(tables.empty());
  EXPECT_EQ(solves, 2);
}

TEST_F(DiagramAnimationBarTest, SaveEveryThirdStepWritesThreeFramesAndLeavesTheClipboardAlone) {
  // A frame that travelled through the clipboard would replace this text.
  QGuiApplication::clipboard()->setText("kept");
  const std::string folder = temp.Root() + "/frames";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  for (MovieFrameKind kind : {MovieFrameKind::Svg, MovieFrameKind::Jpg}) {
    frames.clear();
    // Both kinds write to the same folder and number their frames from 1; the extension keeps the
    // two sets apart.
    DiagramAnimationState.Movie.Start(folder, 3, kind);
    std::vector<Integer> writtenAt;
    for (Integer step = 1; step <= 10; ++step) {
      // FrameWritten adds to frames during the call, so a longer list afterwards means that this
      // step wrote a file. Step 10 begins a fourth group of three that is not completed.
      const std::size_t before = frames.size();
      bar->AnimateInvalidate();
      if (frames.size() > before) writtenAt.push_back(step);
    }
    const std::string ext = MovieFrameExtension(kind);
    // Fatal, because the loop below indexes frames[0] to frames[2].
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
  // With a movie of every step, four rows give four frames, and the edit field ends on the value
  // of the last row, 0.5 * 4 = 2.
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
  // The click has to be queued before AnimateInvalidate is called: that call does not return while
  // the step waits, so it must handle events itself for the timer to fire.
  QTimer::singleShot(30, bar, [this] { bar->AnimationStartB->click(); });
  bar->AnimateInvalidate();
  EXPECT_EQ(Down(), bar->AnimationStartB) << "Play released the waiting step";
  EXPECT_EQ(ErrorNo, 0);

  // Play released the first wait, so Step is put down again. This time Stop ends the wait, by way
  // of the cancel error and the abort flag.
  bar->AnimationStepB->setChecked(true);
  QTimer::singleShot(30, bar, [this] { bar->StopAnimationB->click(); });
  bar->AnimateInvalidate();
  EXPECT_EQ(ErrorNo, CancelledError);
  EXPECT_TRUE(AbortFlag);
}

// The stages build on each other: each starts from the place and visibility the one before left,
// so they cannot be reordered.
TEST_F(DiagramAnimationBarTest, InDevelopmentModeTheBarIsDraggedInsideTheWindowAndARightClickSetsItUp) {
  diagramForm->SetRunMode(false);
  // Delivers the event at once, without a real pointer. p is in the widget's own coordinates, and
  // a move reports the left button as held, as in a drag.
  const auto mouse = [](QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton), Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  bar->move(40, 40);
  DocumentUnchanged = true;
  // Its free edge drags it; far right and down it stops at the window's edges.
  mouse(bar, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton);
  // The point pressed was 1,1, so a move to 31,21 shifts the bar by 30 and 20, from 40,40 to
  // 70,60.
  mouse(bar, QEvent::MouseMove, {31, 21}, Qt::NoButton);
  EXPECT_EQ(bar->pos(), QPoint(70, 60));
  EXPECT_EQ(diagramForm->StatusPanel(2).toStdString(), " Moving Animation Controls");
  mouse(bar, QEvent::MouseMove, {5001, 5001}, Qt::NoButton);
  const QSize client = diagramForm->ClientSize();
  // right() and bottom() of a QRect name the last pixel inside it, hence the minus one.
  EXPECT_EQ(bar->geometry().right(), client.width() - 1);
  EXPECT_EQ(bar->geometry().bottom(), client.height() - 1);
  mouse(bar, QEvent::MouseMove, {-5000, -5000}, Qt::NoButton);
  EXPECT_EQ(bar->pos(), QPoint(0, 0));
  // The bar is at 0,0 now and was grabbed at 1,1, so this point takes it to 20,30, the place
  // stored after the release.
  mouse(bar, QEvent::MouseMove, {21, 31}, Qt::NoButton);
  mouse(bar, QEvent::MouseButtonRelease, {21, 31}, Qt::LeftButton);
  EXPECT_EQ(DiagramLists.Main.AnimationBarLeft, 20);
  EXPECT_EQ(DiagramLists.Main.AnimationBarTop, 30);
  EXPECT_FALSE(DocumentUnchanged);
  mouse(bar, QEvent::MouseMove, {200, 200}, Qt::NoButton);
  EXPECT_EQ(bar->pos(), QPoint(20, 30)) << "the release ended the drag";

  // A right click, on a button too, opens its properties.
  dialogs.Expect("AnimButtonDlg", [](QDialog& d) {
    // Runs while the right click below is being handled, so it is queued before that click.
    auto& dlg = static_cast<TAnimButtonDlg&>(d);
    EXPECT_EQ(dlg.LeftE->text(), "20");
    dlg.SolveTableRB->click();
    dlg.LeftE->setText("130");
    dlg.TopE->setText("45");
    dlg.OKBtnClick();
    return dlg.result();
  });
  mouse(bar->AnimationStartB, QEvent::MouseButtonPress, {3, 3}, Qt::RightButton);
  EXPECT_EQ(bar->pos(), QPoint(130, 45));
  EXPECT_EQ(DiagramAnimationState.Action, 1);
  // The press landed on Play, and still nothing was solved.
  EXPECT_EQ(solves, 0);
  // Delete takes the bar away, and its loop.
  bar->AnimationLoopB->click();
  // The loop must be on at this point, or finding it off after the deletion would prove nothing.
  ASSERT_TRUE(DiagramLists.Main.AnimationLoop);
  dialogs.Expect("AnimButtonDlg", [](QDialog& d) {
    static_cast<TAnimButtonDlg&>(d).DeleteBtn->click();
    return d.result();
  });
  mouse(bar, QEvent::MouseButtonPress, {1, 1}, Qt::RightButton);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(DiagramLists.Main.AnimationBarVisible);
  EXPECT_FALSE(DiagramLists.Main.AnimationLoop);
  EXPECT_FALSE(AnimationLoop);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();

  // In run mode the bar stays where it is.
  DiagramLists.Main.AnimationBarVisible = true;
  // Deleting the bar hid it, so it is marked visible again before run mode shows it.
  diagramForm->SetRunMode(true);
  ASSERT_TRUE(bar->isVisible());
  const QPoint at = bar->pos();
  mouse(bar, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton);
  mouse(bar, QEvent::MouseMove, {60, 60}, Qt::NoButton);
  mouse(bar, QEvent::MouseButtonRelease, {60, 60}, Qt::LeftButton);
  EXPECT_EQ(bar->pos(), at);
}

// The bar over the real table solver: a Parametric table of five runs with
// y = 3*a played run by run.
class DiagramAnimationEndToEnd : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    if (HasFatalFailure()) return;
    // x[1] repeats a, so the Arrays table tells which run it was last filled from.
    equations->Editor->SetPlainText("$ARRAYS ON\ry = 3*a\rx[1] = a\rx[2] = 2*a");
    // Compiles the equations, so that FindVariable knows a and y when the columns are set up.
    main->RunMenuCommand("ChecKFormat1");
    ClearErrorState();
    CurrentBlock = MainBlock;
    ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 5, 2), nullptr);
    TTableStore* store = TableStores[TableKindParametric];
    store->FirstDataLink->VarNo = FindVariable("a");
    store->FirstDataLink->Next->VarNo = FindVariable("y");
    // Run r gets a = r, so its solution is y = 3r.
    for (Integer r = 1; r <= 5; ++r) store->SetmyCell(store->MultipleTableID, 0, r, r, 1, 1);
    auto out = std::make_unique<DiagramTextRec>();
    out->TextType = outputvar;
    // This output shows y in the window; the movie check looks for its number in the frames.
    out->VarNo = SmallInt(FindVariable("y"));
    out->theRect = {40, 40, 9999, 9999};
    out->SizeNo = 12;
    DiagramLists.TextList.push_back(std::move(out));
    DiagramLists.Main.AnimationBarVisible = true;
    DiagramLists.Main.AnimationAction = 1;
    DiagramLists.Main.AnimationTableNo = 1;
    DiagramLists.Main.AnimationInterval = 8;
    diagramForm->SetRunMode(true);
    bar = DiagramAnimationBar();
    ASSERT_NE(bar, nullptr);
  }
  void TearDown() override {
    DiagramAnimationState = TDiagramAnimation{};
    AbortFlag = false;
    AnimationLoop = false;
    OpenDiagramTest::TearDown();
    // The stores are global and would carry this table into a later test.
    CloseAllTableStores();
  }
  static double Y(Integer run) {
    TTableStore* store = TableStores[TableKindParametric];
    return double(store->theDataLink(2)->Data[run - 1]);
  }
  // Gives NAN as long as there is no Arrays store. Row counts from 1, Data from 0.
  static double ArrayCell(Integer row) {
    TTableStore* store = TableStores[TableKindArrays];
    if (!store) return NAN;
    store->SelectTable(1);
    return double(store->theDataLink(1)->Data[row - 1]);
  }

  TDiagramAnimationBar* bar = nullptr;
};

TEST_F(DiagramAnimationEndToEnd, PlaySolvesRunByRunStopEndsItAndSaveMovieRecordsTheOutputs) {
  // Play: each frame comes after its run was solved; the Arrays table
  // follows the runs; Stop at run 3 ends the table there.
  std::vector<std::string> runs;
  std::vector<double> yAtFrame, arrayAtFrame;
  // The run field changes as a frame is shown, so this looks at the solver's results in the middle
  // of the calculation.
  QObject::connect(bar->RunEdit, &QLineEdit::textChanged, bar, [&](const QString& text) {
    runs.push_back(text.toStdString());
    CurrentBlock = MainBlock;
    yAtFrame.push_back(double(MainBlock->Variable[FindVariable("y")]->Value));
    arrayAtFrame.push_back(ArrayCell(1));
    if (text == "Run 3") bar->StopAnimationB->click();
  });
  // Returns only when the animation is over, so the lists are complete on the next line.
  bar->AnimationStartB->click();
  EXPECT_EQ(runs, (std::vector<std::string>{"Run 1", "Run 2", "Run 3"}));
  EXPECT_EQ(yAtFrame, (std::vector<double>{3, 6, 9}));
  // The main program's array shows the run before (it is refilled after the frame).
  ASSERT_EQ(arrayAtFrame.size(), 3u);
  // The first entry goes unchecked, as no run came before it.
  EXPECT_DOUBLE_EQ(arrayAtFrame[1], 1);
  EXPECT_DOUBLE_EQ(arrayAtFrame[2], 2);
  for (Integer r = 1; r <= 3; ++r) EXPECT_DOUBLE_EQ(Y(r), 3.0 * r) << r;
  for (Integer r = 4; r <= 5; ++r) EXPECT_NE(Y(r), 3.0 * r) << "not solved after Stop: " << r;
  EXPECT_FALSE(DiagramAnimationState.Running);
  EXPECT_TRUE(bar->StopAnimationB->isChecked());

  // Save Movie, every second frame: the frames show the outputs of runs 2 and 4.
  QObject::disconnect(bar->RunEdit, nullptr, bar, nullptr);
  // Stop ended the first part with an error and an abort, which must not carry over into the
  // movie's calculation.
  ClearErrorState();
  AbortFlag = false;
  const std::string folder = temp.Root() + "/movie";
  dialogs.Expect("SaveMovieDlg", [&folder](QDialog& d) {
    auto& dlg = static_cast<TSaveMovieDlg&>(d);
    dlg.DirectoryEdit->setText(QString::fromStdString(folder));
    dlg.FramesSpin->setValue(2);
    dlg.MovieTypeDD->setCurrentIndex(0);
    dlg.OKBtnClick();
    return dlg.result();
  });
  ui.answers = {mrYes};  // the folder is made
  bar->SaveMovieB->click();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  for (Integer r = 1; r <= 5; ++r) EXPECT_DOUBLE_EQ(Y(r), 3.0 * r) << r;
  for (int n = 1; n <= 2; ++n) {
    QFile frame(QString::fromStdString(folder + "/Frame_0000" + std::to_string(n) + ".svg"));
    ASSERT_TRUE(frame.open(QIODevice::ReadOnly)) << n;
    const QByteArray svg = frame.readAll();
    // Every second frame means runs 2 and 4, so frame n shows y = 3 * 2n: 6 in the first and 12 in
    // the second. The signs around the number make it match the whole text and not the end of a
    // longer number.
    EXPECT_TRUE(svg.contains(">" + QByteArray::number(6 * n) + "</text>")) << n;
  }
  // Run 5 begins a third pair that is not completed.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "/Frame_00003.svg")));
  EXPECT_TRUE(bar->StopAnimationB->isChecked());
}

}  // namespace
