// The Diagram window's status bar in development mode (what the pointer is
// over, what is being dragged), and the line tools pressed with the right
// button drawing figure after figure.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolButton>

#include "support/DiagramWindowFixture.h"
#include "diagram/ui/DiagramControls.h"
#include "support/MainVariables.h"

namespace {

// Sends made-up mouse and key events to the open Diagram window and checks what its status bar
// panels say, then how the line and polygon tools behave when pressed with the right button.
// Hover, Drag and Key go to the canvas through sendEvent, which has delivered the event when it
// returns, so a panel or the list of objects can be read straight afterwards. Both tests build up
// one diagram step by step: later positions, panel texts and object counts depend on the steps
// before them, so a step can't be moved or dropped alone.
class DiagramStatusBar : public OpenDiagramTest {
 protected:
  // The point is in w's own coordinates and the global one is worked out from it. button is what
  // caused the event and held what is down after it: a press passes both, a release passes button
  // alone, a move has no button.
  void Mouse(QWidget* w, QEvent::Type type, QPoint p, ulong ms, Qt::MouseButton button = Qt::LeftButton,
             Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, mods);
    // An event built in code has no time of its own, so the caller's milliseconds are stamped on
    // it.
    e.setTimestamp(ms);
    QApplication::sendEvent(w, &e);
  }
  // The pointer passing over the canvas, no button held.
  void Hover(QPoint p) { Mouse(Canvas(), QEvent::MouseMove, p, 100, Qt::NoButton); }
  // One press, one move and one release, ending 320 ms after at. Callers start their drags at
  // least 1000 ms apart, so the times keep rising.
  void Drag(QPoint from, QPoint to, ulong at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(Canvas(), QEvent::MouseButtonPress, from, at, Qt::LeftButton, Qt::LeftButton, mods);
    Mouse(Canvas(), QEvent::MouseMove, to, at + 300, Qt::NoButton, Qt::LeftButton, mods);
    Mouse(Canvas(), QEvent::MouseButtonRelease, to, at + 320, Qt::LeftButton, Qt::NoButton, mods);
  }
  std::string Panel(int i) const { return diagramForm->StatusPanel(i).toStdString(); }
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(Canvas(), &press);
  }
  QWidget* Canvas() const { return diagramForm->Canvas(); }
};

TEST_F(DiagramStatusBar, ThePanelsSayWhereThePointerIsWhatItIsOverAndWhatIsDragged) {
  ASSERT_TRUE(diagramForm->StatusBar()->isVisible());
  EXPECT_EQ(Panel(1), " Main");
  const Integer pumpLeft = AddMainVariable("Pump.left");
  auto text = std::make_unique<DiagramTextRec>();
  text->theText = "Feed pump";
  text->theRect = {40, 40, 9999, 9999};
  text->SizeNo = 12;
  // The panel is to name the item by its variable: Pump.left gives Pump, not the words Feed pump.
  text->VarNo_Left = SmallInt(pumpLeft);
  DiagramLists.TextList.push_back(std::move(text));
  PlotObjectRec& box = AddObject(PBox, {200, 120, 300, 200});
  auto area = std::make_unique<HotAreaRec>();
  area->Name = "TANK";
  area->theRect = {400, 100, 500, 200};
  area->WindowNo = 1;
  DiagramLists.HotAreaList.push_back(std::move(area));
  auto check = std::make_unique<TmyCheckBox>();
  check->Name = "Valve";
  check->Caption = "Open";
  check->HoldLeft = 60;
  check->HoldTop = 300;
  check->FontSize = 10;
  // The list takes ownership in the next line; the record itself does not move, so this pointer
  // stays good for WidgetOf below.
  TmyCheckBox* valve = check.get();
  DiagramLists.CheckButtonList.push_back(std::move(check));
  diagramForm->Controls()->Sync();
  Canvas()->repaint();

  Hover({45, 45});
  EXPECT_EQ(Panel(0), " Cursor: 45, 45");
  EXPECT_EQ(Panel(2), " Static text item name: Pump");
  // The middle of the box: halfway between 200 and 300, and between 120 and 200.
  Hover({250, 160});
  EXPECT_EQ(Panel(2), " Rectangle");
  Hover({450, 150});
  EXPECT_EQ(Panel(2), " Active area for child TANK");
  EXPECT_EQ(Canvas()->cursor().shape(), Qt::PointingHandCursor);
  // Above the text, which starts at 40, and clear of the box and the area, so the panel empties
  // and the cursor goes back to the arrow.
  Hover({350, 30});
  EXPECT_EQ(Panel(2), "");
  EXPECT_EQ(Canvas()->cursor().shape(), Qt::ArrowCursor);
  // Over a control panel 0 counts in the window's client area.
  QWidget* w = diagramForm->Controls()->WidgetOf(valve);
  ASSERT_NE(w, nullptr);
  // The point counts from the widget's corner. With the check box at 60, 300, the point 5, 4 must
  // be shown as 65, 304.
  Mouse(w, QEvent::MouseMove, {5, 4}, 200, Qt::NoButton);
  EXPECT_EQ(Panel(0), " Cursor: 65, 304");
  EXPECT_EQ(Panel(2), " Check box Valve");

  // Drags.
  Drag({250, 160}, {260, 170}, 1000);
  EXPECT_EQ(Panel(2), " Moving selected items");
  // The pointer went 10 right and 10 down, so both corners move by 10 and the size stays 100 by
  // 80.
  EXPECT_EQ(box.theRect, (SmallRect{210, 130, 310, 210}));
  Drag({20, 250}, {24, 258}, 3000, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Panel(2), " Creating new child Diagram window");
  // The drag covers only 4 by 8 pixels. The panel names the action all the same, but TANK remains
  // the one area in the list.
  EXPECT_EQ(DiagramLists.HotAreaList.size(), 1u) << "too small to be made";

  // Run mode hides the bar and the window gives back its height; the
  // diagram keeps its room.
  QCoreApplication::processEvents();
  // Measured after the pending events have run, so that the comparisons below start from a settled
  // layout.
  const QSize client = diagramForm->ClientSize();
  const int frame = diagramForm->SubWindow()->height();
  const int barHeight = diagramForm->StatusBar()->height();
  diagramForm->SetRunMode(true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(diagramForm->StatusBar()->isVisible());
  EXPECT_EQ(diagramForm->SubWindow()->height(), frame - barHeight);
  EXPECT_EQ(diagramForm->ClientSize(), client);
  Hover({250, 160});
  // The last place shown before run mode was the end of the second drag, 24, 258; the hover at
  // 250, 160 must not replace it.
  EXPECT_EQ(Panel(0), " Cursor: 24, 258") << "run mode leaves the panels";
  diagramForm->SetRunMode(false);
  QCoreApplication::processEvents();
  EXPECT_TRUE(diagramForm->StatusBar()->isVisible());
  EXPECT_EQ(diagramForm->SubWindow()->height(), frame);
  EXPECT_EQ(diagramForm->ClientSize(), client);
}

TEST_F(DiagramStatusBar, ARightPressOnALineToolDrawsFigureAfterFigureUntilOneIsCancelled) {
  QToolButton* lineTool = diagramForm->ToolButton("lineButton");
  ASSERT_NE(lineTool, nullptr);
  Mouse(lineTool, QEvent::MouseButtonPress, {5, 5}, 10, Qt::RightButton, Qt::RightButton);
  Mouse(lineTool, QEvent::MouseButtonRelease, {5, 5}, 20, Qt::RightButton);
  for (int k = 0; k < 3; ++k) {
    // Checked before each line: in the first round it shows that the right press chose the tool,
    // in later ones that the finished line left it chosen.
    ASSERT_EQ(diagramForm->ActiveTool(), DiagramTool::Line) << k;
    EXPECT_TRUE(lineTool->isChecked());
    Drag({50, 50 + 30 * k}, {150, 60 + 30 * k}, 1000 + 1000 * k);
  }
  // Esc before the next line's first point ends the repeat.
  Key(Qt::Key_Escape);
  ASSERT_EQ(DiagramLists.ObjectList.size(), 3u);
  // The third line has k = 2, so it runs from 50, 50 + 60 to 150, 60 + 60.
  EXPECT_EQ(DiagramLists.ObjectList[2]->theRect, (SmallRect{50, 110, 150, 120}));
  EXPECT_EQ(diagramForm->ActiveTool(), DiagramTool::None);
  EXPECT_FALSE(lineTool->isChecked());
  EXPECT_FALSE(diagramForm->LineRightButtonDown());
  EXPECT_EQ(DiagramLists.ObjectList.size(), 3u);

  // A polygon closes on its first point and the next one starts; a right
  // click before its first point ends the repeat.
  QToolButton* polygonTool = diagramForm->ToolButton("polygonButton");
  Mouse(polygonTool, QEvent::MouseButtonPress, {5, 5}, 10, Qt::RightButton, Qt::RightButton);
  ulong t = 10000;
  // Three corners and then 301, 301, one pixel off the first corner, which still counts as closing
  // the figure.
  for (QPoint p : {QPoint(300, 300), QPoint(380, 300), QPoint(340, 360), QPoint(301, 301)}) {
    Mouse(Canvas(), QEvent::MouseButtonPress, p, t, Qt::LeftButton, Qt::LeftButton);
    Mouse(Canvas(), QEvent::MouseButtonRelease, p, t + 50, Qt::LeftButton);
    t += 500;
  }
  ASSERT_EQ(DiagramLists.ObjectList.size(), 4u);
  EXPECT_EQ(DiagramLists.ObjectList[3]->ObjectType, PPolyLine);
  EXPECT_EQ(diagramForm->ActiveTool(), DiagramTool::Polygon);
  EXPECT_TRUE(polygonTool->isChecked());
  // The polygon tool is waiting for a first point here, so the right press ends it without adding
  // an object: the count stays at 4.
  Mouse(Canvas(), QEvent::MouseButtonPress, {100, 300}, t, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(diagramForm->ActiveTool(), DiagramTool::None);
  EXPECT_FALSE(polygonTool->isChecked());
  EXPECT_EQ(DiagramLists.ObjectList.size(), 4u);

  // A plain click draws one line only.
  lineTool->click();
  // After this one drag the tool is off again. The fifth object joins three lines and the polygon.
  Drag({50, 250}, {150, 250}, 20000);
  EXPECT_EQ(diagramForm->ActiveTool(), DiagramTool::None);
  EXPECT_EQ(DiagramLists.ObjectList.size(), 5u);
}

}  // namespace
