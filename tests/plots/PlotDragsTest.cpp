/*
 * Checks how drags and arrow keys change a plot: selecting with a band, moving and reshaping
 * items, resizing or moving the plot rectangle, dragging an edge and zooming. The functions work
 * on the global working copy, whose lists point at the fixture's own record, so each test reads
 * the results from the very items it created. A drag takes its grip from the global hit state,
 * which has to be set first. The plot spans 200 pixels for the values 0 to 10, so one unit is 20
 * pixels in the expected numbers below.
 */
#include <gtest/gtest.h>

#include <memory>

#include "diagram/records/PlotObjects.h"
#include "plots/PlotDrags.h"
#include "plots/PlotHitTests.h"

namespace {

// A plot rectangle 100..300 across and 100..300 down, one curve 0..10 on both
// axes, and the working copy showing it.
class PlotDragsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPlotWorkingCopy();
    rec.PlotWInfo.PlotClipRect = {100, 100, 300, 300};
    curve = new PlotInfoRec;
    curve->MaxV[0] = curve->MaxV[1] = 10;
    curve->Interval[0] = curve->Interval[1] = 2;
    curve->SymbolSize = 6;
    rec.AppendCurve(curve);
    PlotWork.PlotWInfo = rec.PlotWInfo;
    PlotWork.Lists = &rec;
    PlotWork.H0 = 100;
    PlotWork.HMax = 300;
    // Pixel rows count downward while values grow upward, so V0 is the larger number: value 0 lies
    // at row 300 and value 10 at row 100.
    PlotWork.V0 = 300;
    PlotWork.VMax = 100;
    PlotWork.oldRight = 300;
    PlotWork.oldBottom = 300;
  }
  // PlotWork holds pointers into rec, a fixture member that is destroyed only after TearDown. They
  // are cleared before the working copy is emptied, so the global neither touches the fixture's
  // records nor keeps pointers to them for the next test.
  void TearDown() override {
    PlotWork.Lists = nullptr;
    PlotWork.PlotWInfo.FirstPlotInfo = nullptr;
    ClearPlotWorkingCopy();
  }
  // The list holds unique_ptrs, so the returned reference stays valid while more texts are added,
  // and ends when the text is removed from the list.
  PlotTextRec& Text(SmallRect r, SmallInt size = 12) {
    auto t = std::make_unique<PlotTextRec>();
    t->theRect = r;
    t->SizeNo = size;
    rec.PlotTextList.push_back(std::move(t));
    return *rec.PlotTextList.back();
  }
  PlotObjectRec& Object(PlotObjecttype type, SmallRect r) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = type;
    o->theRect = r;
    rec.PlotObjectList.push_back(std::move(o));
    return *rec.PlotObjectList.back();
  }

  MultiplePlotRec rec;
  PlotInfoRec* curve = nullptr;
};

TEST_F(PlotDragsTest, BandSelectsItemsWhollyInsideFromFourHundredSquarePixels) {
  PlotTextRec& t = Text({120, 120, 140, 130});
  PlotObjectRec& o = Object(PBox, {135, 135, 110, 110});  // corners out of order
  // 19 by 21 holds nothing even around a whole item.
  PlotRect small = BandRect({109, 109}, {128, 130});
  ASSERT_EQ((small.Right - small.Left) * (small.Bottom - small.Top), 399);
  Text({112, 112, 120, 120});
  EXPECT_FALSE(SelectInBand(PlotWork, small));
  EXPECT_FALSE(rec.PlotTextList[1]->Selected);
  // 20 by 20 selects what lies inside, edges included; the text is first.
  EXPECT_TRUE(SelectInBand(PlotWork, BandRect({132, 132}, {112, 112})));
  // The band is put in order to 112..132 on both axes, exactly 400 square pixels. The text at
  // 112..120 touches its left and top edges and still counts. The first text reaches 140 and the
  // box spans 110..135, so both stick out.
  EXPECT_TRUE(rec.PlotTextList[1]->Selected);
  EXPECT_FALSE(t.Selected);
  EXPECT_FALSE(o.Selected);
  EXPECT_EQ(PlotWork.FirstSelected, 1);
  EXPECT_EQ(PlotWork.FirstSelectedType, PText);
  EXPECT_EQ(PlotHit.SelectionKind, 1);
  UnselectAll();
  // An object's rectangle counts with its corners in order.
  EXPECT_TRUE(SelectInBand(PlotWork, BandRect({105, 105}, {140, 140})));
  // In order, the box spans 110..135 and lies inside 105..140. The first text ends at 140, right
  // on the band's edge, which counts as inside.
  EXPECT_TRUE(o.Selected);
  EXPECT_TRUE(t.Selected);
}

TEST_F(PlotDragsTest, ShiftedLineEndSnapsToFiveDirections) {
  const TPoint fixed{100, 100};
  struct Case {
    TPoint p, expected;
  } cases[] = {
      {{140, 110}, {140, 100}},  // nearly flat: horizontal
      {{110, 60}, {100, 60}},    // nearly upright: vertical
      {{140, 115}, {140, 120}},  // shallow: slope 1/2
      {{130, 125}, {130, 130}},  // middle: slope 1
      {{120, 145}, {120, 140}},  // steep: slope 2
      {{60, 75}, {60, 60}},      // up and left: slope 1 upward
  };
  // The ratio of height to width picks the direction. For the sloped cases X stays and Y is
  // computed again: {140,115} has 15/40, is taken as slope 1/2, and 40 across gives 20 down, so Y
  // is 120. {120,145} has 45/20, is taken as slope 2, and ends at 140. Only the upright case
  // changes X and keeps Y.
  for (const Case& c : cases) {
    const TPoint q = ConstrainLineEnd(fixed, c.p);
    EXPECT_EQ(q, c.expected) << c.p.X << "," << c.p.Y;
  }
}

TEST_F(PlotDragsTest, DragMovesSelectionKeepsItOnTheWindowAndEscRestores) {
  PlotTextRec& t = Text({10, 20, 60, 40});
  t.PointNo = 2;
  PlotObjectRec& line = Object(PLine, {150, 150, 200, 180});
  PlotObjectRec& box = Object(PBox, {5, 150, 50, 200});
  t.Selected = line.Selected = box.Selected = true;
  PlotWork.FirstSelectedType = PText;
  // The backup has to be taken before the first drag, since it holds the state that Restore brings
  // back.
  const PlotItemsBackup backup(PlotWork);
  DragSelection(PlotWork, -8, 3, {0, 0}, false);
  // The text stops at 0 with its size kept, and its point offset follows
  // what it really moved.
  EXPECT_EQ(t.theRect, (SmallRect{2, 23, 52, 43}));
  EXPECT_EQ(t.PointOffsetX, -8);
  EXPECT_EQ(t.PointOffsetY, 3);
  // Each call moves the items by a change from where they are now, not from where the drag began.
  // The text at 2 can give only 2 of the 10 pixels, while the line moves the full 10, from 142 to
  // 132.
  DragSelection(PlotWork, -10, 0, {0, 0}, false);
  EXPECT_EQ(t.theRect, (SmallRect{0, 23, 50, 43}));
  EXPECT_EQ(line.theRect, (SmallRect{132, 153, 182, 183}));
  // Every item is stopped on its own: the box reached 0 in the first drag, 5 of the 8 pixels, and
  // stays there with its width of 45. Items of one selection can therefore change their distance
  // to each other at the window's edge.
  EXPECT_EQ(box.theRect, (SmallRect{0, 153, 45, 203}));
  backup.Restore(PlotWork);
  EXPECT_EQ(t.theRect, (SmallRect{10, 20, 60, 40}));
  EXPECT_EQ(t.PointOffsetX, 0);
  EXPECT_EQ(line.theRect, (SmallRect{150, 150, 200, 180}));
  EXPECT_EQ(box.theRect, (SmallRect{5, 150, 50, 200}));
}

TEST_F(PlotDragsTest, GripsReshapeALoneObject) {
  PlotObjectRec& box = Object(PBox, {100, 100, 200, 150});
  box.Selected = true;
  PlotWork.FirstSelectedType = PObject;
  struct Case {
    TObjectID grip;
    TPoint p;
    bool shift;
    SmallRect expected;
  } cases[] = {
      {TObjectID::Box1, {90, 80}, false, {90, 80, 200, 150}},
      {TObjectID::Box4, {240, 0}, false, {100, 100, 240, 150}},
      {TObjectID::Box5, {300, 0}, true, {100, 100, 300, 200}},  // keeps 2:1
      {TObjectID::Box6, {0, 200}, true, {100, 100, 300, 200}},  // height 100 of 50: width x 2
      {TObjectID::Box, {0, 0}, false, {105, 102, 205, 152}},    // the body moves by the change
  };
  // Corner and side grips follow the point c.p, and a side grip uses one coordinate only: Box4
  // takes X 240 and ignores Y 0. With Shift, Box5 widens the 100 by 50 box to 200, so the height
  // becomes 100 and the bottom 200. The body grip ignores the point and adds the change 5, 2.
  for (const Case& c : cases) {
    box.theRect = {100, 100, 200, 150};
    PlotHit.ObjectID = c.grip;
    DragSelection(PlotWork, 5, 2, c.p, c.shift);
    EXPECT_EQ(box.theRect, c.expected) << static_cast<int>(c.grip);
  }
}

TEST_F(PlotDragsTest, ResizeToTwiceScalesPlacesFontsSymbolsAndArrowHeads) {
  PlotTextRec& t = Text({200, 150, 260, 170}, 12);
  PlotObjectRec& line = Object(PLine, {150, 200, 250, 250});
  line.Curvature = 8;
  PlotObjectRec& locked = Object(PBox, {150, 150, 160, 160});
  locked.Locked = true;
  PlotWork.PlotWInfo.AxisSizeNo[1] = 10;
  curve->SymbolSize = 6;
  const SmallRect old = PlotWork.PlotWInfo.PlotClipRect;
  // The right and bottom edges go from 300 to 500 while the top left corner stays, so the factor
  // is 400/200 = 2. Places scale by their distance from that corner: the text's left edge 200
  // becomes 100 + 2 * 100 = 300, and its top 150 becomes 200.
  ResizePlotRect(PlotWork, old, 500, 500, false);
  EXPECT_EQ(PlotWork.HMax, 500);
  EXPECT_EQ(PlotWork.V0, 500);
  EXPECT_EQ(t.theRect.Left, 300);
  EXPECT_EQ(t.theRect.Top, 200);
  EXPECT_EQ(t.theRect.Right, 999);  // measured again when drawn
  EXPECT_EQ(t.SizeNo, 24);
  EXPECT_EQ(PlotWork.PlotWInfo.AxisSizeNo[1], 20);
  EXPECT_EQ(line.theRect, (SmallRect{200, 300, 400, 400}));
  EXPECT_EQ(line.Curvature, 10);  // 16 kept within 1..10
  EXPECT_EQ(locked.theRect, (SmallRect{150, 150, 160, 160}));
  EXPECT_EQ(curve->SymbolSize, 12);
  // The smallest left edge is the plot's own 100 here. A text further left takes over, also with a
  // negative position.
  EXPECT_EQ(PlotMinLeft(PlotWork), 100);
  Text({-30, 10, 20, 20});
  EXPECT_EQ(PlotMinLeft(PlotWork), -30);
  rec.PlotTextList.pop_back();

  // Symbols stay within 4..18; Ctrl keeps the fonts.
  struct Case {
    SmallInt symbol, expected;
  } cases[] = {{12, 18}, {3, 6}, {1, 4}};
  for (const Case& c : cases) {
    // The rectangle and the old right and bottom edges go back to the start, so each case again
    // resizes by 2. Without this the second case would start from a plot already at 500.
    PlotWork.PlotWInfo.PlotClipRect = old;
    PlotWork.oldRight = old.Right;
    PlotWork.oldBottom = old.Bottom;
    curve->SymbolSize = c.symbol;
    t.SizeNo = 12;
    ResizePlotRect(PlotWork, old, 500, 500, true);
    // Doubling gives 24, 6 and 2, and the limits turn these into 18, 6 and 4.
    EXPECT_EQ(curve->SymbolSize, c.expected) << c.symbol;
    EXPECT_EQ(t.SizeNo, 12);
  }
}

TEST_F(PlotDragsTest, PlotMoveStopsNearTheTopLeftAndIgnoresAOnePixelNudge) {
  const PlotRect outline{100, 100, 300, 300};
  // The shift alone would put the corner at 20, 10. It stops at 50, 40 instead, and the outline
  // keeps its size of 200 by 200.
  EXPECT_EQ(MovedPlotOutline(outline, -80, -90, 25), (PlotRect{50, 40, 250, 240}));
  EXPECT_EQ(MovedPlotOutline(outline, 10, 5, 25), (PlotRect{110, 105, 310, 305}));
  Integer dx = 0, dy = 0;
  const SmallRect plot{100, 100, 300, 300};
  EXPECT_FALSE(PlotMoveOffsets({100, 101, 300, 301}, plot, dx, dy));
  EXPECT_FALSE(PlotMoveOffsets({100, 99, 300, 299}, plot, dx, dy));
  EXPECT_TRUE(PlotMoveOffsets({100, 102, 300, 302}, plot, dx, dy));
  EXPECT_EQ(dy, 2);
  // The tolerance of one pixel holds for the vertical direction only: one pixel sideways is
  // already a move, while down or up it takes two.
  EXPECT_TRUE(PlotMoveOffsets({101, 100, 301, 300}, plot, dx, dy));
  EXPECT_EQ(dx, 1);
}

TEST_F(PlotDragsTest, EdgeDragSetsTheLimitUnderTheEdge) {
  struct Case {
    Integer pressX, pressY, edge, at;
    Extended min0, max0, min1, max1;
  } cases[] = {
      {100, 200, LeftEdge, 150, 2.5, 10, 0, 10},
      {301, 200, RightEdge, 200, 0, 5, 0, 10},
      {200, 299, BottomEdge, 260, 0, 10, 2, 10},
      {200, 101, TopEdge, 140, 0, 10, 0, 8},
  };
  for (const Case& c : cases) {
    // A drag writes the new limit into the curve, so both axes go back to 0..10 before each case.
    curve->MinV[0] = curve->MinV[1] = 0;
    curve->MaxV[0] = curve->MaxV[1] = 10;
    PlotWork.PlotWInfo.FirstPlotInfo = curve;
    // The presses at 301, 299 and 101 are one pixel off their edges and still find them.
    ASSERT_EQ(EdgeAt(PlotWork.PlotWInfo.PlotClipRect, {c.pressX, c.pressY}), c.edge);
    EXPECT_TRUE(ApplyEdgeDrag(PlotWork, c.edge, c.at));
    // The new limit is the value under the pixel on the old scale: the left edge at 150 gives (150
    // - 100) / 20 = 2.5, and the bottom edge at 260 gives (300 - 260) / 20 = 2. The opposite limit
    // and the other axis stay.
    EXPECT_DOUBLE_EQ(static_cast<double>(curve->MinV[0]), static_cast<double>(c.min0)) << c.edge;
    EXPECT_DOUBLE_EQ(static_cast<double>(curve->MaxV[0]), static_cast<double>(c.max0)) << c.edge;
    EXPECT_DOUBLE_EQ(static_cast<double>(curve->MinV[1]), static_cast<double>(c.min1)) << c.edge;
    EXPECT_DOUBLE_EQ(static_cast<double>(curve->MaxV[1]), static_cast<double>(c.max1)) << c.edge;
  }
  EXPECT_EQ(EdgeAt(PlotWork.PlotWInfo.PlotClipRect, {200, 200}), NoEdge);
  // On a logarithmic axis the middle of 1..100 is 10.
  curve->LogLinear[0] = 1;
  curve->MinV[0] = 1;
  curve->MaxV[0] = 100;
  // Pixel 200 is halfway across, so the exponent is halfway between 0 and 2, which gives 10. A
  // linear reading would give 50.5.
  EXPECT_TRUE(ApplyEdgeDrag(PlotWork, RightEdge, 200));
  EXPECT_NEAR(static_cast<double>(curve->MaxV[0]), 10, 1e-6);
  // A polar plot has no edges to drag.
  curve->PlotType = PolarPlot;
  EXPECT_FALSE(ApplyEdgeDrag(PlotWork, RightEdge, 150));
  EXPECT_NEAR(static_cast<double>(curve->MaxV[0]), 10, 1e-6);
}

TEST_F(PlotDragsTest, ShiftKeepsTheBandInThePlotsShape) {
  PlotWork.PlotWInfo.PlotClipRect = {100, 100, 300, 200};  // twice as wide as high
  struct Case {
    TPoint p, expected;
  } cases[] = {{{40, 5}, {40, 20}}, {{40, -5}, {40, -20}}, {{-41, 30}, {-41, 21}}};
  // X decides and Y only gives the direction: 40 across makes 20 down or up, whatever the
  // pointer's own height. For -41 the half is 20.5, rounded to 21.
  for (const Case& c : cases) EXPECT_EQ(ShapedBandPoint(PlotWork, {0, 0}, c.p), c.expected) << c.p.X;
}

TEST_F(PlotDragsTest, ZoomSetsLimitsHalvesIntervalsAndDropsTextsOutside) {
  PlotWork.PlotWInfo.FirstPlotInfo = curve;
  curve->Interval[0] = 2;
  curve->Interval[1] = -1;  // no interval: never halved, never loops
  PlotTextRec& inside = Text({150, 230, 170, 250});   // x 2.5, bottom y 2.5
  Text({120, 280, 140, 290});                          // x 1: left of the zoomed range
  PlotTextRec& outsidePlot = Text({20, 20, 40, 30});  // not in the plot: stays where it is
  PlotObjectRec& box = Object(PBox, {150, 250, 200, 200});
  PlotObjectRec& poly = Object(PPolyLine, {});
  poly.Pts.assign(PolyLinePointCount, {});
  poly.NPts = 2;
  poly.Pts[0] = {150, 250};
  poly.Pts[1] = {200, 200};
  // Band 2..6 across, 2..6 up.
  ZoomToBand(PlotWork, {140, 180, 220, 260});
  EXPECT_DOUBLE_EQ(static_cast<double>(curve->MinV[0]), 2);
  EXPECT_DOUBLE_EQ(static_cast<double>(curve->MaxV[0]), 6);
  EXPECT_DOUBLE_EQ(static_cast<double>(curve->MinV[1]), 2);
  EXPECT_DOUBLE_EQ(static_cast<double>(curve->MaxV[1]), 6);
  EXPECT_DOUBLE_EQ(static_cast<double>(curve->Interval[0]), 1);
  EXPECT_DOUBLE_EQ(static_cast<double>(curve->Interval[1]), -1);
  // The text at x 1 is removed from the list and its record goes with it, so the text outside the
  // plot moves up to index 1.
  ASSERT_EQ(rec.PlotTextList.size(), 2u);
  EXPECT_EQ(rec.PlotTextList[0].get(), &inside);
  EXPECT_EQ(rec.PlotTextList[1].get(), &outsidePlot);
  // After the zoom 4 units fill 200 pixels, 50 per unit. The left edge at value 2.5 lands at 100 +
  // 0.5 * 50 = 125. The bottom at 2.5 lands at 275, and the top lies the old height of 20 above
  // it, at 255.
  EXPECT_EQ(inside.theRect, (SmallRect{125, 255, 999, 999}));
  // The box is carried over by its values: 2.5 to 5 across becomes 125..250, and 2.5 to 5 up
  // becomes rows 275..150.
  EXPECT_EQ(box.theRect, (SmallRect{125, 275, 250, 150}));
  EXPECT_TRUE(box.IsZoomPlotObj);
  // A polyline's points go where the box's corners went.
  EXPECT_EQ(poly.Pts[0], (TPoint{125, 275}));
  EXPECT_EQ(poly.Pts[1], (TPoint{250, 150}));
  EXPECT_EQ(poly.theRect.Left, 125);
  EXPECT_EQ(poly.theRect.Right, 250);
}

TEST_F(PlotDragsTest, ArrowKeysStepOneThenFiveWhileRepeating) {
  // The step depends on the time since the previous press: a gap of 50 counts as a repeat, a gap
  // of 3000 as a new press.
  EXPECT_EQ(ArrowKeyStep(10000, 0, false), 1);      // first press
  EXPECT_EQ(ArrowKeyStep(10050, 10000, false), 5);  // repeat
  EXPECT_EQ(ArrowKeyStep(10050, 10000, true), 1);   // Ctrl
  EXPECT_EQ(ArrowKeyStep(13000, 10000, false), 1);  // too long ago
  PlotTextRec& t = Text({50, 50, 80, 60});
  t.PointOffsetX = 4;
  PlotObjectRec& poly = Object(PPolyLine, {});
  poly.Pts.assign(PolyLinePointCount, {});
  poly.NPts = 2;
  poly.Pts[0] = {10, 10};
  poly.Pts[1] = {20, 30};
  EXPECT_FALSE(NudgeSelection(PlotWork, 5, 0));
  t.Selected = poly.Selected = true;
  EXPECT_TRUE(NudgeSelection(PlotWork, 5, -1));
  EXPECT_EQ(t.theRect, (SmallRect{55, 49, 85, 59}));
  // This text names no point, and its offset ends at 0 instead of growing to 9, unlike the text
  // with a PointNo in the drag test.
  EXPECT_EQ(t.PointOffsetX, 0);
  EXPECT_EQ(poly.Pts[1], (TPoint{25, 29}));
  // The rectangle was empty before; it is worked out from the moved points {15,9} and {25,29}.
  EXPECT_EQ(poly.theRect, (SmallRect{15, 9, 25, 29}));
}

}  // namespace
