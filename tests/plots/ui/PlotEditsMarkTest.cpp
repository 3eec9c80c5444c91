// Every edit of a plot in the running program's Plot window marks the
// document changed, so that leaving it asks to save; looking at the plots
// does not.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTabBar>
#include <QThread>
#include <QToolButton>
#include <functional>
#include <memory>

#include "support/PlotWindowProgram.h"
#include "core/ModelLifecycle.h"
#include "diagram/records/PlotObjects.h"
#include "plots/XYZCurves.h"
#include "plots/ui/TView3D.h"
#include "plots/view3d/Scene3D.h"

namespace {

// Fixture with two plots. The first has what the edits need: a tool bar, an animation panel, a
// second curve on another X scale and two boxes. Tests set DocumentUnchanged to true, make one
// change and look at whether the flag fell.
class PlotEditsMark : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    if (HasFatalFailure()) return;
    MultiplePlotRec& plot = AddLinePlot(10);
    plot.PlotWInfo.ShowToolBar = true;
    // The start positions are fixed so that drags give exact results: 5 plus 20 is 25 for the tool
    // bar, and 300 minus 40 is 260 for the panel.
    plot.PlotWInfo.ToolBar_Left = 5;
    plot.PlotWInfo.ToolBar_Top = 300;
    plot.PlotWInfo.Animate = 1;
    plot.PlotWInfo.AnimatePanelLeft = 300;
    plot.PlotWInfo.AnimatePanelTop = 20;
    // A second curve on the upper X axis.
    auto* upper = new PlotInfoRec;
    upper->XScale = 2;
    upper->YScale = 1;
    plot.AppendCurve(upper);
    clip = plot.PlotWInfo.PlotClipRect;
    // Two boxes, 10 wide and 10 high, at 30 and 60 from the clip corner. There have to be two, or
    // moving one to the front would change no order.
    for (SmallInt at : {30, 60}) {
      auto o = std::make_unique<PlotObjectRec>();
      o->ObjectType = PBox;
      o->theRect = {static_cast<SmallInt>(clip.Left + at), static_cast<SmallInt>(clip.Top + at),
                    static_cast<SmallInt>(clip.Left + at + 10), static_cast<SmallInt>(clip.Top + at + 10)};
      o->LineNo = 1;
      plot.PlotObjectList.push_back(std::move(o));
    }
    // The second plot provides the second tab, needed both for reordering the tabs and for looking
    // at another plot.
    AddLinePlot(20);
    ShowPlots();
    form_->Picture();
    // Set last, since building, showing and drawing the plots may themselves clear the flag.
    DocumentUnchanged = true;
  }
  QPoint At(int dx, int dy) const { return {clip.Left + dx, clip.Top + dy}; }
  void MouseOn(QWidget* w, QEvent::Type type, QPoint global) {
    // Qt reports the buttons held after the event: none on a release, the left one during a move.
    // The button that caused the event is the other way round, none for a move.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    // The local position is worked out from the global one at each call. A dragged widget moves
    // between events, so a local point computed once would no longer match the pointer.
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  QAction* PopupAction(const char* text) {
    QMenu* menu = form_->PopupMenu();
    // Emitted by hand so that whatever updates the menu before it opens runs without a popup
    // appearing.
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    // Null when no item has this text; callers have to check before using the result.
    return nullptr;
  }

  SmallRect clip;
};

TEST_F(PlotEditsMark, EveryEditMarksTheDocumentChanged) {
  QWidget* toolBar = form_->findChild<QWidget*>("ToolBar");
  QTabBar* tabs = form_->findChild<QTabBar*>();
  ASSERT_NE(toolBar, nullptr);
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  struct Edit {
    const char* what;
    std::function<void()> make;
  };
  // The entries run in order on the same plot and build on each other. Undo takes back the
  // rectangle drawn just before it, and the tool bar is dragged before it is hidden. Keep this in
  // mind when adding or moving an entry.
  const Edit edits[] = {
      {"a rectangle drawn",
       [&] {
         const std::size_t before = PlotWork.Lists->PlotObjectList.size();
         form_->BoxButtonClick();
         Mouse(QEvent::MouseButtonPress, At(200, 100));
         Mouse(QEvent::MouseMove, At(220, 120));
         Mouse(QEvent::MouseButtonRelease, At(240, 140));
         EXPECT_EQ(PlotWork.Lists->PlotObjectList.size(), before + 1);
       }},
      {"Undo", [&] { form_->doUndo(); }},
      {"a box moved to the front",
       [&] {
         // Leaves exactly one object selected, the first in the list, so that the menu item
         // applies to a known box.
         form_->UnselectAll();
         PlotWork.Lists->PlotObjectList[0]->Selected = true;
         QAction* front = PopupAction("Move to Front");
         // Inside a lambda a failed ASSERT leaves only the lambda; the loop then goes on to the
         // flag check and the next edit.
         ASSERT_NE(front, nullptr);
         ASSERT_TRUE(front->isEnabled());
         front->trigger();
         form_->UnselectAll();
       }},
      {"the upper axis shifted",
       [&] {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
         QApplication::sendEvent(view_, &key);
         EXPECT_EQ(PlotWork.PlotWInfo.ShiftAxis[0], -1);
       }},
      {"the tool bar dragged",
       [&] {
         const QPoint from = toolBar->mapToGlobal(QPoint(2, 2));
         MouseOn(toolBar, QEvent::MouseButtonPress, from);
         MouseOn(toolBar, QEvent::MouseMove, from + QPoint(20, -30));
         MouseOn(toolBar, QEvent::MouseButtonRelease, from + QPoint(20, -30));
         EXPECT_EQ(PlotWork.PlotWInfo.ToolBar_Left, 25);
       }},
      {"the tool bar hidden", [&] { form_->ToggleToolBar(); }},
      {"the animation set to loop",
       [&] {
         // SetUp starts with Animate at 1, so the 2 below comes from this click.
         form_->findChild<QToolButton*>("LoopB")->click();
         EXPECT_EQ(PlotWork.PlotWInfo.Animate, 2);
       }},
      {"the animation panel dragged",
       [&] {
         QWidget* panel = form_->findChild<QWidget*>("AnimatePanel");
         const QPoint from = panel->mapToGlobal(QPoint(3, 3));
         MouseOn(panel, QEvent::MouseButtonPress, from);
         MouseOn(panel, QEvent::MouseMove, from + QPoint(-40, 30));
         MouseOn(panel, QEvent::MouseButtonRelease, from + QPoint(-40, 30));
         EXPECT_EQ(PlotWork.PlotWInfo.AnimatePanelLeft, 260);
       }},
      {"the tabs reordered", [&] { tabs->moveTab(0, 1); }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    // Set again before each edit, so that one edit cannot pass on the change made by an earlier
    // one.
    DocumentUnchanged = true;
    e.make();
    EXPECT_FALSE(DocumentUnchanged) << e.what;
  }

  // Looking at the other plot is no edit.
  DocumentUnchanged = true;
  // With two tabs, 1 minus the current index is always the other one, whichever is current after
  // the reordering.
  tabs->setCurrentIndex(1 - tabs->currentIndex());
  EXPECT_TRUE(DocumentUnchanged);
}

// The camera of a 3-D plot is kept with it.
class Plot3DEditsMark : public PlotWindowProgram {};

// Builds a small surface, turns it with a left drag and expects the flag to fall, then presses and
// releases on one spot and expects it to stay.
TEST_F(Plot3DEditsMark, TurningTheSurfaceByTheMouseMarksTheDocumentChanged) {
  MultiplePlotRec& plot = *form_->CreateMPRPtr();
  auto* c = new PlotInfoRec;
  c->PlotType = Plot3D;
  c->PlotNo = 1;
  c->XScale = c->YScale = 1;
  c->MaxV[0] = c->MaxV[1] = 1;
  c->AxisName[0] = "x";
  c->AxisName[1] = "y";
  XYZGrid grid = EvenXYZGrid(4, 4, 0, 1, 0, 1);
  // Four intervals a side give five nodes, hence the inclusive bounds. The heights run from
  // (0+0)/4 = 0 to (4+4)/4 = 2, the same 0 and 2 that the levels below are given.
  for (Integer i = 0; i <= 4; ++i)
    for (Integer j = 0; j <= 4; ++j) grid.Z[grid.Node(i, j)] = (i + j) / 4.0L;
  Curve3DChoices choices;
  choices.Levels = {0, 2, 0.5};
  ASSERT_TRUE(Make3DSurfaceCurve(grid, choices, *c));
  plot.AppendCurve(c);
  ShowPlots();
  TView3D* viewer = form_->Viewer3D();
  ASSERT_NE(viewer, nullptr);
  // The events go straight to the 3-D viewer, not to view_ as the base class's Mouse would send
  // them.
  auto mouse = [viewer](QEvent::Type type, QPoint p) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(p), viewer->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  held, Qt::NoModifier);
    QApplication::sendEvent(viewer, &e);
  };
  // Resized before the flag is set and the camera is read, so that neither check picks up an
  // effect of the new size.
  form_->resize(900, 700);
  DocumentUnchanged = true;
  const view3d::Vec3 start = form_->Scene().Camera.Position;
  mouse(QEvent::MouseButtonPress, {200, 300});
  mouse(QEvent::MouseMove, {220, 300});
  mouse(QEvent::MouseMove, {240, 290});
  mouse(QEvent::MouseButtonRelease, {240, 290});
  // Checked before the flag: without a camera that really moved, the next line would prove
  // nothing.
  ASSERT_NE(form_->Scene().Camera.Position, start);
  EXPECT_FALSE(DocumentUnchanged);
  // A click that turns nothing, well after the last press, changes nothing.
  QThread::msleep(static_cast<unsigned long>(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50));
  DocumentUnchanged = true;
  mouse(QEvent::MouseButtonPress, {200, 300});
  mouse(QEvent::MouseButtonRelease, {200, 300});
  EXPECT_TRUE(DocumentUnchanged);
}

}  // namespace
