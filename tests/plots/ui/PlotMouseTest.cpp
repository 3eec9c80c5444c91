// Mouse drags and keys on a plot in the running program: the rubber band,
// the corner grip, moving the selection with the arrow keys, and Esc in the
// middle of every kind of drag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <memory>

#include "support/PlotWindowProgram.h"
#include "core/UiHost.h"
#include "core/ModelLifecycle.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotHitTests.h"
#include "plots/ui/TPlotFormMouse.h"

namespace {

// Drives the running plot window with synthetic mouse and key events and checks what each drag or
// key leaves behind. SetUp builds one line plot with a text, a small box and a curved line, and
// positions are mostly given as offsets from the plot's top left corner through At. Drag and Key
// deliver the events; results are then read from PlotWork, the plot being shown, and in places
// from PlotList, the record of its tab. Tests that undo fetch items from the lists again before
// checking them, since pointers taken earlier may no longer lead to the listed objects.
class PlotMouse : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so this one has to stop by
    // itself before it uses a window that may not exist.
    if (HasFatalFailure()) return;
    MultiplePlotRec& plot = AddLinePlot(10);
    plot.PlotWInfo.FirstPlotInfo->SymbolSize = 6;
    plot.PlotWInfo.ShowToolBar = true;
    plot.PlotWInfo.ToolBar_Left = 5;
    plot.PlotWInfo.ToolBar_Top = 300;
    // A copy, not a reference: it keeps the starting rectangle as the yardstick while drags change
    // the plot's own.
    clip = plot.PlotWInfo.PlotClipRect;
    auto t = std::make_unique<PlotTextRec>();
    t->theText = "Label";
    // The 999 edges are placeholders until the first drawing measures the text; only the left and
    // top edges are meant.
    t->theRect = {static_cast<SmallInt>(clip.Left + 200), static_cast<SmallInt>(clip.Top + 40), 999, 999};
    t->SizeNo = 12;
    t->FontNo = 1;
    plot.PlotTextList.push_back(std::move(t));
    // At 10 by 10 pixels the box fits well inside the smallest band that selects, 20 by 20.
    box = Add(plot, PBox, {static_cast<SmallInt>(clip.Left + 30), static_cast<SmallInt>(clip.Top + 30),
                           static_cast<SmallInt>(clip.Left + 40), static_cast<SmallInt>(clip.Top + 40)});
    line = Add(plot, PLine, {static_cast<SmallInt>(clip.Left + 100), static_cast<SmallInt>(clip.Top + 150),
                             static_cast<SmallInt>(clip.Left + 200), static_cast<SmallInt>(clip.Top + 200)});
    // High enough that doubling it passes the upper limit of 10, which the resize test relies on.
    line->Curvature = 8;
    ShowPlots();
    // The Esc test computes the middle of the text from its right and bottom edges, so they must
    // be real before any test starts.
    form_->Picture();  // texts measure themselves when first drawn
    // Set last, so that whatever building and drawing the plot did to the flag cannot hide or fake
    // a change made by a test.
    DocumentUnchanged = true;
  }
  // The list owns the new object; the returned pointer is only borrowed and is good for as long as
  // the list keeps that object.
  static PlotObjectRec* Add(MultiplePlotRec& plot, PlotObjecttype type, SmallRect r) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = type;
    o->theRect = r;
    o->LineNo = 1;
    plot.PlotObjectList.push_back(std::move(o));
    return plot.PlotObjectList.back().get();
  }
  QPoint At(int dx, int dy) const { return {clip.Left + dx, clip.Top + dy}; }
  // The stop halfway checks that movement is not added up twice: a drag from 35 to 45 passes 40
  // and must still end 10 pixels on.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, from, mods);
    Mouse(QEvent::MouseMove, (from + to) / 2, mods);
    Mouse(QEvent::MouseMove, to, mods);
    Mouse(QEvent::MouseButtonRelease, to, mods);
  }
  // sendEvent returns after the view has handled the key, so a test can check the outcome on the
  // next line. autoRepeat tells a held key from a fresh tap.
  void Key(QEvent::Type type, int key, bool autoRepeat = false, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(type, key, mods, QString(), autoRepeat);
    QApplication::sendEvent(view_, &e);
  }
  // Looks the text up on each call, so it stays usable after an undo.
  PlotTextRec& Text() const { return *PlotWork.Lists->PlotTextList[0]; }

  SmallRect clip;
  PlotObjectRec* box = nullptr;
  PlotObjectRec* line = nullptr;
};

TEST_F(PlotMouse, RubberBandSelectsFromTwentyByTwentyPixels) {
  // With the tool bar hidden the same drag would zoom instead of select.
  ASSERT_TRUE(form_->ToolBarShown());
  // The box is 30..40 in both directions from the plot's corner.
  Drag(At(25, 25), At(44, 46));  // 19 x 21 = 399 square pixels
  // This band encloses the box completely, so only its area, one below 400, keeps it from
  // selecting.
  EXPECT_FALSE(box->Selected);
  EXPECT_EQ(NObjectItemsSelected(), 0);
  Drag(At(25, 25), At(45, 45));
  EXPECT_TRUE(box->Selected);
  EXPECT_FALSE(line->Selected);
  EXPECT_EQ(PlotWork.FirstSelectedType, PObject);
  EXPECT_EQ(PlotHit.SelectionKind, 3);
  EXPECT_EQ(box->theRect.Left, clip.Left + 30);  // a band moves nothing
}

TEST_F(PlotMouse, CornerGripResizeScalesTextsSymbolsAndArrowHeadsAndUndoes) {
  const SmallRect textRect = Text().theRect;
  const QPoint grip(clip.Right, clip.Bottom);
  // Doubles both sides with the top left corner fixed: edges at 100 and 300 give 500, a width of
  // 400 instead of 200.
  const QPoint twice(2 * clip.Right - clip.Left, 2 * clip.Bottom - clip.Top);
  struct Case {
    Qt::KeyboardModifiers mods;
    // Ctrl keeps the letters at 12 while positions, symbols and curvature still scale.
    SmallInt textSize;
  } cases[] = {{Qt::NoModifier, 24}, {Qt::ControlModifier, 12}};
  // The undo at the end of each round restores the starting size, so both cases begin from the
  // same plot.
  for (const Case& c : cases) {
    Drag(grip, twice, c.mods);
    const SmallRect& now = PlotWork.PlotWInfo.PlotClipRect;
    EXPECT_EQ(now.Right, twice.x());
    EXPECT_EQ(now.Bottom, twice.y());
    EXPECT_EQ(Text().SizeNo, c.textSize);
    // The text's offset of 200 from the plot corner doubles to 400; the line's offset of 100 below
    // becomes 200 in the same way.
    EXPECT_EQ(Text().theRect.Left, clip.Left + 400);
    EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->SymbolSize, 12);
    EXPECT_EQ(line->theRect.Left, clip.Left + 200);
    EXPECT_EQ(line->Curvature, 10);  // 8 x 2 kept within 1..10
    EXPECT_FALSE(DocumentUnchanged);
    // The record of the tab holds the new size too.
    EXPECT_EQ(PlotList[0]->PlotWInfo.PlotClipRect, now);
    form_->doUndo();
    EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect, clip);
    EXPECT_EQ(Text().SizeNo, 12);
    EXPECT_EQ(Text().theRect.Left, textRect.Left);
    EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->SymbolSize, 6);
    // Fetched again because the undo may have put other objects in the list; the next round reads
    // line too.
    line = PlotWork.Lists->PlotObjectList[1].get();
    EXPECT_EQ(line->Curvature, 8);
  }
}

TEST_F(PlotMouse, ResizeThatPushesATextLeftOfTheWindowMovesThePlotRight) {
  auto t = std::make_unique<PlotTextRec>();
  t->theText = "y";
  t->theRect = {static_cast<SmallInt>(clip.Left - 100), static_cast<SmallInt>(clip.Top + 100), 999, 999};
  t->SizeNo = 12;
  PlotWork.Lists->PlotTextList.push_back(std::move(t));
  Drag(QPoint(clip.Right, clip.Bottom), QPoint(2 * clip.Right - clip.Left, 2 * clip.Bottom - clip.Top));
  // At twice the size the text would start at Left - 200.
  const Integer shift = 200 - clip.Left;
  // Without a positive shift the text would never leave the window and the checks below would
  // prove nothing.
  ASSERT_GT(shift, 0);
  EXPECT_EQ(PlotWork.Lists->PlotTextList[1]->theRect.Left, 0);
  EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect.Left, clip.Left + shift);
  EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect.Right, 2 * clip.Right - clip.Left + shift);
}

TEST_F(PlotMouse, ArrowKeysMoveOnePixelPerTapAndFiveWhileHeld) {
  Mouse(QEvent::MouseButtonPress, At(35, 35));
  Mouse(QEvent::MouseButtonRelease, At(35, 35));
  ASSERT_TRUE(box->Selected);
  const Integer left = box->theRect.Left;
  struct Step {
    QEvent::Type type;
    bool autoRepeat;
    Qt::KeyboardModifiers mods;
    Integer moved;  // left edge after the step, from where it began
  } steps[] = {
      {QEvent::KeyPress, false, Qt::NoModifier, 1},   {QEvent::KeyRelease, false, Qt::NoModifier, 1},
      {QEvent::KeyPress, false, Qt::NoModifier, 2},   // a tap again: 1 pixel
      {QEvent::KeyRelease, true, Qt::NoModifier, 2},  // held: the key repeats
      {QEvent::KeyPress, true, Qt::NoModifier, 7},    {QEvent::KeyRelease, true, Qt::NoModifier, 7},
      {QEvent::KeyPress, true, Qt::NoModifier, 12},   {QEvent::KeyRelease, true, Qt::ControlModifier, 12},
      {QEvent::KeyPress, true, Qt::ControlModifier, 13},  // Ctrl keeps single pixels
  };
  // The steps build on each other, so moved is a running total: two taps give 2, two repeats add 5
  // each for 12, and the repeat with Ctrl adds 1 for 13.
  for (const Step& s : steps) {
    Key(s.type, Qt::Key_Right, s.autoRepeat, s.mods);
    EXPECT_EQ(box->theRect.Left - left, s.moved);
  }
  // A release that is not a repeat ends the held run, so the Up key counts as a new tap and moves
  // 1 pixel, from 30 to 29.
  Key(QEvent::KeyRelease, Qt::Key_Right);
  Key(QEvent::KeyPress, Qt::Key_Up);
  EXPECT_EQ(box->theRect.Top, clip.Top + 29);
  EXPECT_FALSE(DocumentUnchanged);
  // One undo takes back all 13 horizontal pixels, not just the last step.
  form_->doUndo();
  EXPECT_EQ(PlotWork.Lists->PlotObjectList[0]->theRect.Left, left);
  // Delete is the popup menu's Cut.
  int cuts = 0;
  // The counter hangs on the menu action itself, so it rises only if the Delete key triggers that
  // action.
  for (QAction* a : form_->PopupMenu()->actions())
    if (a->text() == "Cut") QObject::connect(a, &QAction::triggered, [&cuts] { ++cuts; });
  Key(QEvent::KeyPress, Qt::Key_Delete);
  EXPECT_EQ(cuts, 1);
}

TEST_F(PlotMouse, ArrowKeysWithoutSelectionSwitchTabsOrShiftTheSecondAxis) {
  AddLinePlot(20);
  // A second curve on the upper X axis.
  auto* upper = new PlotInfoRec;
  upper->XScale = 2;
  upper->YScale = 1;
  PlotList[0]->AppendCurve(upper);
  form_->RebuildTabs(1);
  Key(QEvent::KeyPress, Qt::Key_Up, false, Qt::ControlModifier);
  Key(QEvent::KeyPress, Qt::Key_Up, false, Qt::ControlModifier);
  Key(QEvent::KeyPress, Qt::Key_Down, false, Qt::ControlModifier);
  // Two steps up and one down leave a single step, and up counts as negative.
  EXPECT_EQ(PlotWork.PlotWInfo.ShiftAxis[0], -1);
  EXPECT_EQ(PlotList[0]->PlotWInfo.ShiftAxis[0], -1);
  EXPECT_EQ(CurrentPlotNo, 1);
  Key(QEvent::KeyPress, Qt::Key_Left);  // no tab before the first
  EXPECT_EQ(CurrentPlotNo, 1);
  Key(QEvent::KeyPress, Qt::Key_Right);
  EXPECT_EQ(CurrentPlotNo, 2);
  // The last tab is the end of the row; the selection does not wrap round to the first.
  Key(QEvent::KeyPress, Qt::Key_Right);
  EXPECT_EQ(CurrentPlotNo, 2);
  Key(QEvent::KeyPress, Qt::Key_Left);
  EXPECT_EQ(CurrentPlotNo, 1);
}

TEST_F(PlotMouse, EscInTheMiddleOfADragChangesNothing) {
  const SmallRect text = Text().theRect;
  const QPoint textMiddle((text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2);
  const PlotInfoRec& curve = *PlotWork.PlotWInfo.FirstPlotInfo;
  // The plot move and the band start from the same point and differ only by Ctrl.
  struct Case {
    const char* what;
    QPoint from;
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {"text", textMiddle, Qt::NoModifier},
      {"object", At(35, 35), Qt::NoModifier},
      {"line end", At(100, 150), Qt::NoModifier},
      {"plot move", At(300, 100), Qt::ControlModifier},
      {"resize", QPoint(clip.Right, clip.Bottom), Qt::NoModifier},
      {"edge", QPoint(clip.Left, clip.Top + 100), Qt::NoModifier},
      {"band", At(300, 100), Qt::NoModifier},
  };
  for (const Case& c : cases) {
    Mouse(QEvent::MouseButtonPress, c.from, c.mods);
    // Without a drag under way, Esc would have nothing to cancel and the case would pass for no
    // reason.
    ASSERT_NE(form_->Mouse()->Dragging(), TPlotMouse::Drag::None) << c.what;
    Mouse(QEvent::MouseMove, c.from + QPoint(60, 40), c.mods);
    Key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(form_->Mouse()->Dragging(), TPlotMouse::Drag::None) << c.what;
    // The button comes up after Esc, 60 by 40 pixels from the start, and must not complete the
    // cancelled drag.
    Mouse(QEvent::MouseButtonRelease, c.from + QPoint(60, 40), c.mods);
    EXPECT_EQ(Text().theRect, text) << c.what;
    EXPECT_EQ(box->theRect, (SmallRect{static_cast<SmallInt>(clip.Left + 30), static_cast<SmallInt>(clip.Top + 30),
                                       static_cast<SmallInt>(clip.Left + 40), static_cast<SmallInt>(clip.Top + 40)}))
        << c.what;
    EXPECT_EQ(line->theRect.Left, clip.Left + 100) << c.what;
    EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect, clip) << c.what;
    EXPECT_EQ(curve.MinV[0], 0) << c.what;
    EXPECT_EQ(curve.MaxV[0], 10) << c.what;
    EXPECT_EQ(form_->TabCount(), 1) << c.what;
    // Pressing on the text, the box or the line end selects that item, and Esc cancels the
    // movement but not the selection. The other four cases start on no item.
    EXPECT_EQ(NObjectItemsSelected() + NTextItemsSelected(), c.from == textMiddle || c.from == At(35, 35) ||
                                                                     c.from == At(100, 150)
                                                                 ? 1
                                                                 : 0)
        << c.what;
    // Selecting alone does not count as a change to the document.
    EXPECT_TRUE(DocumentUnchanged) << c.what;
    // A selection left over would carry into the next case and upset its count.
    form_->UnselectAll();
  }
}

TEST_F(PlotMouse, DragsMoveItemsThePlotTheToolBarAndAnEdge) {
  // A locked object alone is not dragged: the press draws a band.
  box->Locked = true;
  Mouse(QEvent::MouseButtonPress, At(35, 35));
  EXPECT_EQ(form_->Mouse()->Dragging(), TPlotMouse::Drag::Band);
  Mouse(QEvent::MouseButtonRelease, At(35, 35));
  box->Locked = false;
  // The tool bar follows its frame, never above or left of the area.
  auto* bar = form_->findChild<QWidget*>("ToolBar");
  ASSERT_NE(bar, nullptr);
  const QPoint grab(2, 130);
  // The bar is a widget of its own, so events go straight to it in its own coordinates. On release
  // no button is reported as held, as Qt does.
  auto barMouse = [bar](QEvent::Type type, QPoint p) {
    QMouseEvent e(type, QPointF(p), bar->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  };
  barMouse(QEvent::MouseButtonPress, grab);
  barMouse(QEvent::MouseMove, grab + QPoint(-20, 30));
  barMouse(QEvent::MouseButtonRelease, grab + QPoint(-20, 30));
  // From 5, 300 the bar would go to -15, 330; the left side is held at 0.
  EXPECT_EQ(bar->pos(), QPoint(0, 330));
  EXPECT_EQ(PlotList[0]->PlotWInfo.ToolBar_Top, 330);

  // The selected box follows the pointer.
  Drag(At(35, 35), At(45, 55));
  EXPECT_EQ(box->theRect.Left, clip.Left + 40);
  EXPECT_EQ(box->theRect.Top, clip.Top + 50);
  form_->UnselectAll();
  // Ctrl moves the plot with its texts and objects.
  Drag(At(300, 100), At(320, 130), Qt::ControlModifier);
  EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect.Left, clip.Left + 20);
  EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect.Top, clip.Top + 30);
  // The box stood at 40 after its own drag, and the plot's 20 pixels come on top.
  EXPECT_EQ(box->theRect.Left, clip.Left + 60);
  form_->doUndo();
  ASSERT_EQ(PlotWork.PlotWInfo.PlotClipRect, clip);
  // The left edge dragged a quarter in: the x minimum is the value there.
  const Integer width = clip.Right - clip.Left;
  Drag(QPoint(clip.Left, clip.Top + 100), QPoint(clip.Left + width / 4, clip.Top + 100));
  const PlotInfoRec& curve = *PlotWork.PlotWInfo.FirstPlotInfo;
  // The x axis runs from 0 to 10. The expected value repeats the whole-pixel division: a width of
  // 310 puts the edge at 77 and the minimum near 2.484, not 2.5.
  EXPECT_NEAR(static_cast<double>(curve.MinV[0]), 10.0 * (width / 4) / width, 1e-9);
  EXPECT_EQ(curve.MaxV[0], 10);
  form_->doUndo();
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->MinV[0], 0);
}

TEST_F(PlotMouse, ZoomMakesAZoomedDuplicateAndAsksOnceWhenTheToolBarIsHidden) {
  form_->ToggleToolBar();
  ASSERT_FALSE(form_->ToolBarShown());
  ConfirmZoomPlot = true;
  const Integer width = clip.Right - clip.Left, height = clip.Bottom - clip.Top;
  const QPoint from(clip.Left + width / 4, clip.Top + height / 4), to(clip.Left + width / 2, clip.Top + height / 2);
  // No stops, then Yes with "do not ask again"; then no question.
  dialogs.Steps.push_back({"YesNoChkDlg", [](QDialog&) { return int(mrNo); }});
  Drag(from, to);
  EXPECT_EQ(form_->TabCount(), 1);
  dialogs.Steps.push_back({"YesNoChkDlg", [](QDialog& d) {
                              d.findChild<QCheckBox*>("theCB")->setChecked(true);
                              return int(mrYes);
                            }});
  Drag(from, to);
  ASSERT_EQ(form_->TabCount(), 2);
  EXPECT_EQ(CurrentPlotNo, 2);
  EXPECT_FALSE(ConfirmZoomPlot);
  const PlotInfoRec& zoomed = *PlotWork.PlotWInfo.FirstPlotInfo;
  EXPECT_NEAR(static_cast<double>(zoomed.MinV[0]), 10.0 * (width / 4) / width, 1e-9);
  // Pixels count downwards but y values upwards, so a band starting a quarter down has its maximum
  // near 7.5.
  EXPECT_NEAR(static_cast<double>(zoomed.MaxV[1]), 10.0 - 10.0 * (height / 4) / height, 1e-9);
  // The source plot keeps its scale.
  EXPECT_EQ(PlotList[0]->PlotWInfo.FirstPlotInfo->MaxV[0], 10);
  // Zooming moved on to the new tab; the next band has to start from the unzoomed plot again.
  form_->SelectTab(0);
  Drag(from, to);
  EXPECT_EQ(form_->TabCount(), 3);
  EXPECT_TRUE(dialogs.Steps.empty());
  // The setting outlives the plot window, and the ticked box had turned it off.
  ConfirmZoomPlot = true;
  // With the tool bar shown a band selects, unless "Zoom Selection" is down;
  // then it zooms without asking, and the button comes up again.
  form_->SelectTab(0);
  form_->ToggleToolBar();
  Drag(from, to);
  EXPECT_EQ(form_->TabCount(), 3);
  auto* zoomButton = form_->findChild<QToolButton*>("ZoomBtn");
  ASSERT_NE(zoomButton, nullptr);
  // Counts the messages so far, to show that pressing the button brings up none.
  const std::size_t alerts = ui.texts.size();
  zoomButton->click();
  EXPECT_TRUE(zoomButton->isChecked());
  EXPECT_EQ(ui.texts.size(), alerts);
  Drag(from, to);
  EXPECT_EQ(form_->TabCount(), 4);
  EXPECT_FALSE(zoomButton->isChecked());
}

}  // namespace
