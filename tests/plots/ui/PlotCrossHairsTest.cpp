// Cross hairs, keyboard cross hairs, animation and run markers in the
// running program's plot window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "support/PlotWindowProgram.h"
#include "core/PropertyTables.h"
#include "core/PropertyObject.h"
#include "core/ErrorState.h"
#include "properties/framework/PropertyFactory.h"
#include "core/Settings.h"
#include "diagram/records/PlotObjects.h"
#include "frontend/FrontEndHost.h"
#include "reports/records/PrintEngine.h"
#include "tests/support/CpuTime.h"

namespace {

class PlotCrossHairs : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    if (HasFatalFailure()) return;
    plot_ = &AddLinePlot(10);
    plot_->PlotWInfo.ShowToolBar = true;
  }
  void Show() {
    ShowPlots();
    form_->Picture();
    bar_ = form_->findChild<QStatusBar*>("StatusBar");
    panel_ = form_->findChild<QLabel*>("StatusPanel");
    ASSERT_NE(bar_, nullptr);
    ASSERT_NE(panel_, nullptr);
  }
  QToolButton* Button(const char* name) { return form_->findChild<QToolButton*>(name); }
  QPoint Middle() const { return {(PlotWork.H0 + PlotWork.HMax) / 2, (PlotWork.V0 + PlotWork.VMax) / 2}; }
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(type, key, mods);
    QApplication::sendEvent(view_, &e);
  }
  bool Red(QPoint p) {
    const QImage image = view_->grab().toImage();
    const QColor c = image.pixelColor(p);
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
  }
  std::string Panel() const { return panel_->text().toStdString(); }
  // Until done, however late a busy machine runs the timers; gives up only
  // when nothing more happens.
  bool WaitUntil(const std::function<bool()>& done) {
    return WaitWhileWorking(done,
                            [] {
                              QApplication::processEvents(QEventLoop::AllEvents, 10);
                              QThread::msleep(2);
                            },
                            0, 30, 20, 3);
  }
  // Runs events for ms; whether done holds then.
  bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  }

  MultiplePlotRec* plot_ = nullptr;
  QStatusBar* bar_ = nullptr;
  QLabel* panel_ = nullptr;
};

TEST_F(PlotCrossHairs, TheButtonShowsLinesAndTheReadOutUntilAPress) {
  Show();
  QToolButton* cross = Button("CrossHairsButton");
  ASSERT_NE(cross, nullptr);
  cross->click();
  ASSERT_TRUE(cross->isChecked());
  EXPECT_TRUE(bar_->isVisibleTo(form_));
  const QPoint mid = Middle();
  Mouse(QEvent::MouseMove, mid);
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(Panel().c_str(), " X=%lf   Y=%lf", &x, &y), 2) << Panel();
  EXPECT_NEAR(x, 5, 0.05);
  EXPECT_NEAR(y, 5, 0.05);
  // Lines across the whole plot rectangle through the point.
  EXPECT_TRUE(Red({PlotWork.H0 + 3, mid.y()}));
  EXPECT_TRUE(Red({mid.x(), PlotWork.VMax + 3}));
  // Beyond the plot the lines stay on its border.
  Mouse(QEvent::MouseMove, {PlotWork.HMax + 40, PlotWork.VMax - 30});
  EXPECT_EQ(Panel().rfind(" X=10.0", 0), 0u) << Panel();
  EXPECT_TRUE(Red({PlotWork.HMax, mid.y() + 7}));
  // A new scale is read at once.
  PlotWork.PlotWInfo.FirstPlotInfo->MaxV[0] = 20;
  Mouse(QEvent::MouseMove, mid);
  ASSERT_EQ(std::sscanf(Panel().c_str(), " X=%lf", &x), 1) << Panel();
  EXPECT_NEAR(x, 10, 0.1);

  // A press releases the button: no status bar, the plot without lines.
  Mouse(QEvent::MouseButtonPress, mid);
  Mouse(QEvent::MouseButtonRelease, mid);
  EXPECT_FALSE(cross->isChecked());
  EXPECT_FALSE(bar_->isVisibleTo(form_));
  EXPECT_FALSE(Red({PlotWork.H0 + 3, mid.y()}));
}

TEST_F(PlotCrossHairs, CtrlAndShiftShowKeyboardCrossHairsUntilAKeyIsReleased) {
  Show();
  const QString caption = form_->windowTitle();
  for (int ender : {0, static_cast<int>(Qt::Key_Escape)}) {
    SCOPED_TRACE(ender);
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(form_->CrossHairsShown());  // Ctrl alone does nothing
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(form_->CrossHairsShown());
    EXPECT_TRUE(bar_->isVisibleTo(form_));
    const QPoint mid = Middle();
    Mouse(QEvent::MouseMove, mid);
    const std::string before = Panel();
    EXPECT_EQ(before.rfind(" X=", 0), 0u) << before;
    EXPECT_TRUE(Red({PlotWork.H0 + 3, mid.y()}));
    // Arrows move the cross hairs, not the plot's items.
    Key(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(Panel(), before);
    EXPECT_TRUE(Red({mid.x() + 1, PlotWork.VMax + 3}));
    if (ender)
      Key(QEvent::KeyPress, ender, Qt::ControlModifier | Qt::ShiftModifier);
    else
      Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_FALSE(form_->CrossHairsShown());
    EXPECT_FALSE(bar_->isVisibleTo(form_));
    EXPECT_FALSE(Red({PlotWork.H0 + 3, mid.y()}));
    EXPECT_EQ(form_->windowTitle(), caption);
    Key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  }
}

TEST_F(PlotCrossHairs, APropertyPlotReadsTheStateOfItsSubstance) {
  // T-s of R134a in K and kJ/kg-K, whatever the user's units.
  const Integer substance = FindSubstance("R134A");
  ASSERT_GT(substance, 0);
  // The entropy of the half-evaporated fluid at 280 K, in the plot's units.
  const UnitInfoRec user = ActiveUnitInfo;
  ActiveUnitInfo = UnitInfoRec{};
  ActiveUnitInfo.TUnits = TUnitType::KR;
  PropertyObject* fluid = nullptr;
  CreatePropertyObject(substance, fluid);
  ASSERT_NE(fluid, nullptr);
  fluid->NIndVar = 2;
  fluid->VarType[1] = 1;  // T
  fluid->VarType[2] = 7;  // x
  PropInfoItems half;
  half[1] = 280;
  half[2] = 0.5;
  const Extended sMid = fluid->Entropy(half);
  fluid->Done();
  ActiveUnitInfo = user;
  ASSERT_EQ(ErrorNo, 0);
  PlotInfoRec& first = *plot_->PlotWInfo.FirstPlotInfo;
  first.TableNo = -11;
  first.MinV[0] = sMid - 0.6L;
  first.MaxV[0] = sMid + 0.6L;
  first.MinV[1] = 250;
  first.MaxV[1] = 350;
  plot_->PlotWInfo.SubstanceNo = static_cast<SmallInt>(substance);
  plot_->PlotWInfo.UnitSettings = PlotUnitsDefined | SIPlot | MassPlot | kPPlot;
  Show();
  Button("CrossHairsButton")->click();
  const auto at = [&](Extended s, Extended t) {
    return QPoint(static_cast<int>(PlotWork.H0 + (s - first.MinV[0]) / 1.2L * (PlotWork.HMax - PlotWork.H0)),
                  static_cast<int>(PlotWork.V0 + (t - 250) / 100 * (PlotWork.VMax - PlotWork.V0)));
  };
  Mouse(QEvent::MouseMove, at(sMid, 280));  // inside the dome
  std::string text = Panel();
  EXPECT_EQ(text.rfind(" s=", 0), 0u) << text;
  EXPECT_NE(text.find("   T=280"), std::string::npos) << text;
  EXPECT_NE(text.find("   P="), std::string::npos) << text;
  const std::size_t x = text.find("   x=");
  ASSERT_NE(x, std::string::npos) << text;
  const double quality = std::atof(text.c_str() + x + 5);
  EXPECT_GT(quality, 0);
  EXPECT_LT(quality, 1);
  Mouse(QEvent::MouseMove, at(sMid + 0.55L, 280));  // superheated vapour
  text = Panel();
  EXPECT_NE(text.find("   P="), std::string::npos) << text;
  EXPECT_EQ(text.find("x="), std::string::npos) << text;
  EXPECT_EQ(ActiveUnitInfo, user);
}

class PlotAnimation : public PlotCrossHairs {
 protected:
  // Curves of orders 1 and 2, a title of order 0.
  void SetUp() override {
    PlotCrossHairs::SetUp();
    if (HasFatalFailure()) return;
    auto* second = new PlotInfoRec(*plot_->PlotWInfo.FirstPlotInfo);
    second->next = nullptr;
    second->XYData[1] = {10, 0};
    second->LineNo = 1;
    plot_->AppendCurve(second);
    plot_->PlotWInfo.FirstPlotInfo->AnimateOrder = 1;
    second->AnimateOrder = 2;
    auto t = std::make_unique<PlotTextRec>();
    t->theText = "Title";
    t->theRect = {150, 40, 999, 999};
    t->SizeNo = 14;
    t->FontNo = 1;
    plot_->PlotTextList.push_back(std::move(t));
    plot_->PlotWInfo.Animate = 1;
    plot_->PlotWInfo.AnimateInterval = 100;  // 20 ms a frame
  }
  PlotInfoRec* CurveNo(int n) {
    PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo;
    while (--n > 0) c = c->next;
    return c;
  }
  bool AllShown() {
    for (PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next)
      if (c->LineNo <= 0) return false;
    return true;
  }
};

TEST_F(PlotAnimation, PlaysOnceOrLoopsUntilStopAndAlwaysShowsEverythingAfterwards) {
  Show();
  QWidget* panel = form_->findChild<QWidget*>("AnimatePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisibleTo(form_));
  Button("StartAnimationB")->click();
  ASSERT_TRUE(form_->Animating());
  // The first frame (order 0) shows the title alone.
  EXPECT_LT(CurveNo(1)->LineNo, 0);
  EXPECT_LT(CurveNo(2)->LineNo, 0);
  EXPECT_EQ(PlotWork.Lists->PlotTextList[0]->MarkIt, 0);
  EXPECT_TRUE(WaitUntil([&] { return !form_->Animating(); }));
  EXPECT_TRUE(AllShown());
  EXPECT_TRUE(Button("StopAnimationB")->isChecked());

  // Looping goes on until Stop.
  Button("LoopB")->click();
  EXPECT_EQ(PlotWork.PlotWInfo.Animate, 2);
  Button("StartAnimationB")->click();
  EXPECT_FALSE(WaitFor([&] { return !form_->Animating(); }, 300));
  Button("StopAnimationB")->click();
  EXPECT_FALSE(form_->Animating());
  EXPECT_TRUE(AllShown());

  // While Pause is down the frame stays; Esc ends the animation.
  Button("StartAnimationB")->click();
  Button("PauseAnimationB")->click();
  const SmallInt held = CurveNo(2)->LineNo;
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(CurveNo(2)->LineNo, held);
  EXPECT_TRUE(form_->Animating());
  Key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(form_->Animating());
  EXPECT_TRUE(AllShown());

  // A change of tab ends it too, and the plot it left is shown whole; the
  // panel keeps its place and goes with a plot without animation.
  plot_->PlotWInfo.AnimatePanelLeft = 220;
  plot_->PlotWInfo.AnimatePanelTop = 70;
  AddLinePlot(5);
  form_->RebuildTabs(1);
  EXPECT_EQ(panel->pos(), QPoint(220, 70));
  Button("StartAnimationB")->click();
  ASSERT_TRUE(form_->Animating());
  form_->SelectTab(1);
  EXPECT_FALSE(form_->Animating());
  EXPECT_FALSE(panel->isVisibleTo(form_));
  for (PlotInfoRec* c = PlotList[0]->PlotWInfo.FirstPlotInfo; c; c = c->next) EXPECT_GT(c->LineNo, 0);
  form_->SelectTab(0);
  EXPECT_TRUE(panel->isVisibleTo(form_));
  EXPECT_EQ(panel->pos(), QPoint(220, 70));
}

// The largest entry of the first quantisation table of a JPEG file.
int LargestQuantStep(const QByteArray& jpeg) {
  const int at = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
  if (at < 0 || at + 5 + 64 > jpeg.size()) return -1;
  int largest = 0;
  for (int i = 0; i < 64; ++i) largest = std::max(largest, static_cast<int>(static_cast<unsigned char>(jpeg[at + 5 + i])));
  return largest;
}

TEST_F(PlotAnimation, AMovieWritesOneFineJpegPerFrame) {
  plot_->PlotWInfo.FirstPlotInfo->next->AnimateOrder = 3;
  Show();
  const std::string name = temp.Path("x.jpg");
  ASSERT_TRUE(form_->Animate(true, ".jpg", name));
  EXPECT_FALSE(form_->Animating());
  EXPECT_TRUE(AllShown());
  // Frames of orders 0 (the title), 1 and 3.
  QByteArray frames[3];
  for (int k = 1; k <= 3; ++k) {
    QFile f(QString::fromStdString(temp.Path("x_0000" + std::to_string(k) + ".jpg")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << k;
    frames[k - 1] = f.readAll();
    ASSERT_TRUE(frames[k - 1].startsWith(QByteArray("\xFF\xD8", 2)));
    // Quality 99: every quantisation step is 1 to 3.
    const int step = LargestQuantStep(frames[k - 1]);
    EXPECT_GE(step, 1);
    EXPECT_LE(step, 3);
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(temp.Path("x_00004.jpg"))));
  EXPECT_NE(QImage::fromData(frames[1]), QImage::fromData(frames[2]));
}

TEST_F(PlotCrossHairs, RunMarkersShowOnLinkedCurvesExceptWhilePrinting) {
  plot_->PlotWInfo.FirstPlotInfo->HotWire = true;
  Show();
  const QImage before = view_->grab().toImage();
  IsPrinting = true;
  form_->UpdateAnimate(2);
  IsPrinting = false;
  EXPECT_EQ(view_->grab().toImage(), before);
  // A table run marks its run through the program's front end.
  FrontEndHost().RefreshAnimatedViews(2);
  EXPECT_NE(view_->grab().toImage(), before);
  // Gone with the next redraw of the plot.
  form_->SInvalidate();
  EXPECT_EQ(view_->grab().toImage(), before);
  form_->UpdateAnimate(3);  // beyond the curve's points
  EXPECT_EQ(view_->grab().toImage(), before);
}

}  // namespace
