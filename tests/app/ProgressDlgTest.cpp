#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <map>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "app/QtUiHost.h"
#include "core/Messages.h"
#include "core/UiHost.h"
#include "solver/Progress.h"
#include "solver/ui/TProgressDlg.h"
#include "support/WindowSystemInput.h"
#include "tests/support/CpuTime.h"

namespace {

class ProgressDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { AbortFlag = false; }
  void TearDown() override {
    ReleaseProgressWindow();
    TProgressDlg::DiscardKept();
    SetProgressViewFactory(nullptr);
    AbortFlag = false;
  }
};

TProgressTexts RunningTexts() {
  TProgressTexts t;
  t.Caption = "Calculation Progress";
  t.BlockV = "2   ";
  t.LabelRight = "7";
  t.ResidualV = "1.234E-05 ";
  t.VarChangeV = "3.000E-02 ";
  t.Seconds = "12.3 sec";
  return t;
}

TEST_F(ProgressDlgTest, RunningAndCompletedStatesSwapAbortForContinue) {
  TProgressDlg dlg;
  dlg.Show();
  TProgressTexts t = RunningTexts();
  t.GridRows = {{"X", "1.5"}, {"", ""}};
  dlg.Present(t);
  EXPECT_EQ(dlg.windowTitle(), "Calculation Progress");
  EXPECT_EQ(dlg.seconds->text(), "12.3 sec");
  EXPECT_EQ(dlg.residualV->text(), "1.234E-05 ");
  EXPECT_EQ(dlg.BlockV->text(), "2   ");
  EXPECT_TRUE(dlg.Abort->isVisible());
  EXPECT_FALSE(dlg.Continue->isVisible());
  EXPECT_TRUE(dlg.Grid->isVisible());
  ASSERT_EQ(dlg.Grid->rowCount(), 2);
  EXPECT_TRUE(dlg.ProgressTimer->isActive());

  t.GridRows.clear();
  t.Completed = true;
  t.Caption = "Calculations Completed";
  t.Summary = "5 equations in 1 block ";
  dlg.Present(t);
  EXPECT_EQ(dlg.windowTitle(), "Calculations Completed");
  EXPECT_FALSE(dlg.Abort->isVisible());
  EXPECT_TRUE(dlg.Continue->isVisible());
  EXPECT_TRUE(dlg.Summary->isVisible());
  EXPECT_EQ(dlg.Summary->text(), "5 equations in 1 block ");
  EXPECT_FALSE(dlg.BlockV->isVisible());
  EXPECT_FALSE(dlg.LabelRight->isVisible());
  EXPECT_FALSE(dlg.Grid->isVisible());
  EXPECT_FALSE(dlg.ProgressTimer->isActive());
}

// A figure presented again unchanged is not drawn again, nor are the captions
// beside a figure that changes; what the window shows is what a repaint draws.
TEST_F(ProgressDlgTest, OnlyTheFiguresThatChangeAreDrawnAgain) {
  struct Paints : QObject {
    std::map<QObject*, int> count;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++count[o];
      return false;
    }
    int Total() const {
      int n = 0;
      for (const auto& [o, c] : count) n += c;
      return n;
    }
  };
  auto settle = [] {
    for (int k = 0; k < 3; ++k) QApplication::processEvents();
  };
  auto showsWhatARepaintDraws = [](TProgressDlg& dlg) {
    const auto* shown = dynamic_cast<const QImage*>(dlg.backingStore()->paintDevice());
    return shown != nullptr && dlg.grab().toImage().convertToFormat(shown->format()) == *shown;
  };
  TProgressDlg dlg;
  dlg.Show();
  TProgressTexts t = RunningTexts();
  dlg.Present(t);
  settle();
  Paints paints;
  dlg.installEventFilter(&paints);
  for (QLabel* l : dlg.findChildren<QLabel*>()) l->installEventFilter(&paints);
  dlg.Abort->installEventFilter(&paints);

  dlg.Present(t);
  settle();
  EXPECT_EQ(paints.Total(), 0);

  t.Seconds = "12.4 sec";
  dlg.Present(t);
  settle();
  EXPECT_EQ(paints.count[dlg.seconds], 1);
  EXPECT_EQ(paints.count[dlg.TimeV], 0);
  EXPECT_EQ(paints.count[dlg.Residual], 0);
  EXPECT_EQ(paints.count[dlg.Abort], 0);
  EXPECT_TRUE(showsWhatARepaintDraws(dlg));
}

TEST_F(ProgressDlgTest, WaitEndsOnContinueAbortOrTimeoutAndNotAtAllWhenHidden) {
  // What ended the wait shows in HitContinue and in its not running a long
  // time-out out, however busy the machine.
  struct Case { const char* what; int actAfterMs; bool abort; Cardinal timeout; qint64 minMs; bool visible; };
  const Case cases[] = {
      {"continue", 50, false, LongTimeoutMs, 30, true},
      {"abort flag", 50, true, LongTimeoutMs, 30, true},
      {"timeout", -1, false, 300, 250, true},
      {"hidden", -1, false, LongTimeoutMs, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AbortFlag = false;
    TProgressDlg dlg;
    if (c.visible) dlg.Show();
    TProgressTexts t = RunningTexts();
    t.Completed = true;
    dlg.Present(t);
    if (c.actAfterMs >= 0) {
      QTimer::singleShot(c.actAfterMs, &dlg, [&dlg, abort = c.abort] {
        if (abort) AbortFlag = true;
        else dlg.Continue->click();
      });
    }
    QElapsedTimer clock;
    clock.start();
    dlg.WaitForContinue(c.timeout);
    EXPECT_GE(clock.elapsed(), c.minMs);
    EXPECT_LT(clock.elapsed(), LongTimeoutMs);
    EXPECT_EQ(dlg.HitContinue, c.visible && c.actAfterMs >= 0 && !c.abort);
    // Waiting is sleeping: the wait wakes for its 50 ms tick and the few
    // events that come (some six ticks in 300 ms), a turning loop without end.
    EXPECT_LE(dlg.WaitWakeUps, 30);
    if (!c.visible) EXPECT_EQ(dlg.WaitWakeUps, 0);
  }
}

TEST_F(ProgressDlgTest, EnterInTheWindowContinues) {
  TProgressDlg dlg;
  dlg.Show();
  TProgressTexts t = RunningTexts();
  t.Completed = true;
  dlg.Present(t);
  QTimer::singleShot(30, &dlg, [&dlg] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &press);
  });
  dlg.WaitForContinue(LongTimeoutMs);
  EXPECT_TRUE(dlg.HitContinue);
}

// Enter typed while the finished window comes up, still aimed at the window
// that had the focus, reaches the finished window and continues; the other
// window never sees it.
TEST_F(ProgressDlgTest, EnterAimedAtAnotherWindowWhileWaitingContinues) {
  QLineEdit other;
  other.show();
  TProgressDlg dlg;
  dlg.Show();
  TProgressTexts t = RunningTexts();
  t.Completed = true;
  dlg.Present(t);
  QTimer::singleShot(30, &dlg, [&other] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&other, &press);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(&other, &enter);
  });
  dlg.WaitForContinue(LongTimeoutMs);
  EXPECT_TRUE(dlg.HitContinue);
  EXPECT_EQ(other.text(), "");
}

// Input from the window system reaches the waiting window, keys typed into
// another window too; a click on another window is dropped. The second
// press of a double click on Continue, landing on the window that was beneath
// once it has gone, is dropped too: only a later one gets there.
TEST_F(ProgressDlgTest, InputFromTheWindowSystemReachesOnlyTheWaitingWindow) {
  struct Case { const char* what; bool toOther; bool click; bool continues; };
  const Case cases[] = {
      {"click on Continue", false, true, true},
      {"Enter in the window", false, false, true},
      {"Enter typed into another window", true, false, true},
      {"click on another window", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TProgressDlg dlg;
    dlg.Show();
    TProgressTexts t = RunningTexts();
    t.Completed = true;
    dlg.Present(t);
    // Another window of the program, right beneath the waiting one.
    QWidget other;
    auto* edit = new QLineEdit(&other);
    auto* button = new QPushButton(QStringLiteral("Beneath"), &other);
    edit->setGeometry(0, 0, 100, 20);
    other.setGeometry(dlg.geometry());
    button->setGeometry(QRect(QPoint(0, 0), other.size()).adjusted(0, 30, 0, 0));
    other.show();
    dlg.raise();
    edit->setFocus();
    QApplication::processEvents();
    int clicked = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicked] { ++clicked; });
    const QPoint onContinue = dlg.Continue->mapToGlobal(dlg.Continue->rect().center());
    ASSERT_TRUE(button->geometry().contains(other.mapFromGlobal(onContinue)));
    QTimer::singleShot(30, &dlg, [&] {
      QWidget& target = c.toOther ? other : static_cast<QWidget&>(dlg);
      if (c.click) {
        PostClick(target, onContinue);
      } else {
        if (c.toOther) PostKey(other, Qt::Key_A, QStringLiteral("a"));
        PostKey(target, Qt::Key_Return, QStringLiteral("\r"));
      }
    });
    dlg.WaitForContinue(c.continues ? LongTimeoutMs : 300);
    EXPECT_EQ(dlg.HitContinue, c.continues);
    QElapsedTimer clock;
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(clicked, 0);
    if (!c.continues || !c.click) continue;
    // Continue takes the window away; the double click's second press falls
    // on the window beneath.
    dlg.Hide();
    PostClick(other, onContinue);
    QApplication::processEvents();
    EXPECT_EQ(clicked, 0);
    {
      // The next solve's window, come up at once in the same place, takes
      // its own click.
      TProgressDlg next;
      next.Show();
      TProgressTexts done = RunningTexts();
      done.Completed = true;
      next.Present(done);
      next.setGeometry(dlg.geometry());
      next.raise();
      QApplication::processEvents();
      PostClick(next, next.Continue->mapToGlobal(next.Continue->rect().center()));
      QApplication::processEvents();
      EXPECT_TRUE(next.HitContinue);
    }
    clock.restart();
    while (clock.elapsed() <= QApplication::doubleClickInterval() + 50) QApplication::processEvents();
    PostClick(other, onContinue);
    QApplication::processEvents();
    EXPECT_EQ(clicked, 1);
  }
}

TEST_F(ProgressDlgTest, AbortButtonSetsTheFlagDirectlyAndThroughTheCalculationFilter) {
  {
    TProgressDlg dlg;
    dlg.Show();
    dlg.Abort->click();
    EXPECT_TRUE(AbortFlag);
    EXPECT_FALSE(dlg.isVisible());
  }
  AbortFlag = false;
  QtUiHost host;
  SetUiHost(&host);
  {
    TProgressDlg dlg;
    dlg.Show();
    dlg.Present(RunningTexts());
    host.BeginCalculation();
    // A press elsewhere in the window is dropped without aborting.
    const QPoint outside = dlg.seconds->mapToGlobal(dlg.seconds->rect().center());
    QMouseEvent other(QEvent::MouseButtonPress, dlg.seconds->rect().center(), QPointF(outside),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.seconds, &other);
    EXPECT_FALSE(AbortFlag);
    const QPoint centre = dlg.Abort->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, QPointF(dlg.Abort->mapToGlobal(centre)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.Abort, &press);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(host.Filter().Take(), PolledInput::ClickOnAbort);
    host.EndCalculation();
  }
  SetUiHost(nullptr);
}

TEST_F(ProgressDlgTest, InstalledFactoryGivesTheEngineThisWindow) {
  SetProgressViewFactory(&TProgressDlg::Create);
  OpenProgressWindow(true);
  ASSERT_NE(ProgressDlg, nullptr);
  auto* dlg = dynamic_cast<TProgressDlg*>(&ProgressDlg->View());
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isVisible());
  ProgressDlg->ForceDraw();
  EXPECT_TRUE(dlg->seconds->text().endsWith(" sec"));
  EXPECT_EQ(dlg->windowTitle(), "Calculation Progress");
  ReleaseProgressWindow();
  EXPECT_EQ(ProgressDlg, nullptr);
}

// What a shown window offers the user: caption, texts, what is on view and
// where, the buttons, the keyboard's place and the clock.
std::string Appearance(TProgressDlg& dlg) {
  std::string out = dlg.windowTitle().toStdString() + " " + std::to_string(dlg.width()) + "x" +
                    std::to_string(dlg.height());
  for (QWidget* w : dlg.findChildren<QWidget*>()) {
    out += "\n" + std::string(w->metaObject()->className()) + " " + w->property("text").toString().toStdString();
    if (w->isVisible())
      out += " at " + std::to_string(w->x()) + "," + std::to_string(w->y()) + " " + std::to_string(w->width()) + "x" +
             std::to_string(w->height());
  }
  out += "\nrows " + std::to_string(dlg.Grid->rowCount()) + " default " + std::to_string(dlg.Abort->isDefault()) +
         std::to_string(dlg.Continue->isDefault()) + " timer " + std::to_string(dlg.ProgressTimer->isActive()) +
         " continued " + std::to_string(dlg.HitContinue) + " focus " +
         (dlg.focusWidget() == nullptr ? "none" : dlg.focusWidget()->metaObject()->className());
  return out;
}

TProgressDlg* OpenedWindow() {
  OpenProgressWindow(true);
  return ProgressDlg ? dynamic_cast<TProgressDlg*>(&ProgressDlg->View()) : nullptr;
}

// The window of the last solve, finished with integration rows, a summary
// and Continue pressed, comes back for the next solve as a new one would.
TEST_F(ProgressDlgTest, WindowOfTheLastSolveComesBackAsANewOne) {
  SetProgressViewFactory(&TProgressDlg::Create);
  std::string fresh;
  {
    TProgressDlg dlg;
    dlg.Show();
    fresh = Appearance(dlg);
  }
  TProgressDlg* first = OpenedWindow();
  ASSERT_NE(first, nullptr);
  TProgressTexts t = RunningTexts();
  t.Subprogram = "Main program";
  t.GridRows = {{"X", "1.5"}, {"Y", "2"}, {"Z", "3"}};
  first->Present(t);
  t.Completed = true;
  t.Caption = "Calculations Completed";
  t.Summary = "5 equations in 1 block ";
  first->Present(t);
  QTimer::singleShot(20, first, [first] { first->Continue->click(); });
  first->WaitForContinue(10000);
  ReleaseProgressWindow();

  TProgressDlg* second = OpenedWindow();
  ASSERT_EQ(second, first);
  EXPECT_EQ(Appearance(*second), fresh);
  ProgressDlg->ForceDraw();
  EXPECT_EQ(second->windowTitle(), "Calculation Progress");
  EXPECT_TRUE(second->seconds->text().endsWith(" sec"));
  EXPECT_FALSE(second->Grid->isVisible());
}

// Abort works in a window given out again, also through the calculation's
// input filter; a window laid out for min/max is not given out again.
TEST_F(ProgressDlgTest, WindowGivenOutAgainAbortsAndMinMaxWindowIsNotKept) {
  QtUiHost host;
  SetUiHost(&host);
  SetProgressViewFactory(&TProgressDlg::Create);
  TProgressDlg* first = OpenedWindow();
  ASSERT_NE(first, nullptr);
  ReleaseProgressWindow();
  TProgressDlg* dlg = OpenedWindow();
  ASSERT_EQ(dlg, first);
  dlg->Present(RunningTexts());
  host.BeginCalculation();
  const QPoint centre = dlg->Abort->rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, centre, QPointF(dlg->Abort->mapToGlobal(centre)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dlg->Abort, &press);
  EXPECT_TRUE(AbortFlag);
  EXPECT_EQ(host.Filter().Take(), PolledInput::ClickOnAbort);
  host.EndCalculation();
  AbortFlag = false;
  dlg->Abort->click();
  EXPECT_TRUE(AbortFlag);
  EXPECT_FALSE(dlg->isVisible());
  AbortFlag = false;

  TProgressTexts minMax = RunningTexts();
  minMax.MinMax = true;
  minMax.MinMaxRows = {{"X", "1", "1"}};
  dlg->Present(minMax);
  QPointer<TProgressDlg> laidOut(dlg);
  ReleaseProgressWindow();
  EXPECT_TRUE(laidOut.isNull());
  TProgressDlg* next = OpenedWindow();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GridLabel1->text(), "Integration Variable");
  ReleaseProgressWindow();
  TProgressDlg::DiscardKept();
  SetUiHost(nullptr);
}

}  // namespace
