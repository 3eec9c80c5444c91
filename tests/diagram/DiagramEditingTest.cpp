// Editing by mouse without a window: hit tests and grab points, drags and
// sizing, the rubber band, new hot areas, zoom, polyline points, Find.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "diagram/DiagramArrange.h"
#include "diagram/DiagramEditing.h"
#include "diagram/records/DiagramFind.h"
#include "diagram/DiagramQueries.h"
#include "diagram/records/DiagramState.h"
#include "DiagramFixture.h"

namespace {

// Checks the editing functions with plain coordinates in place of a mouse. Most tests put items
// into the shared DiagramLists through the fixture's helpers, call a function, then read back its
// result along with the rectangles, selection flags and point numbers it changed. The view starts
// fresh in every test, so a test that needs a first selected type or an extent has to set it
// before the call. State builds up within a test: later checks often start from what earlier calls
// left behind, so reordering them changes the expected numbers.
class DiagramEditingTest : public DiagramTest {
 protected:
  TDiagramView view;
  // With the defaults a hit test leaves the selection alone, so many points can be tried in a row.
  // The last argument passed on is run mode, always off here; the group test calls DiagramOnObject
  // itself to turn it on.
  TObjectHit Hit(TPoint p, Boolean doClear = false, Boolean shift = false) {
    return DiagramOnObject(DiagramLists, view, p, doClear, shift, false);
  }
  // The rectangle starts as all zeros and is left for the hit test to work out. Pts is padded to
  // its full PolyLinePointCount while NPts keeps the number in use, so pts may hold at most that
  // many points: resize would cut the rest but NPts would still count them.
  PlotObjectRec& AddPoly(std::vector<TPoint> pts, Boolean open, Integer windowNo = 0) {
    PlotObjectRec& o = AddObject(PPolyLine, 0, 0, 0, 0, windowNo);
    o.SingleArrow = open;
    o.Pts = pts;
    o.Pts.resize(PolyLinePointCount);
    o.NPts = SmallInt(pts.size());
    return o;
  }
};

TEST_F(DiagramEditingTest, LineEndsAndBodyAreGrabbedWithinTheirSquares) {
  AddObject(PLine, 100, 100, 200, 100);
  struct Case {
    TPoint P;
    TDiagramGrab Grab;
  };
  // The end squares are lopsided: 3 pixels before the end and 2 after it still grab. An end also
  // wins over the body, as (102, 102) lies within reach of both.
  const Case cases[] = {
      {{97, 97}, TDiagramGrab::Corner1},   // 3 left and above
      {{102, 102}, TDiagramGrab::Corner1}, // 2 right and below
      {{96, 100}, TDiagramGrab::None},     // 4 left: before the line's box
      {{104, 100}, TDiagramGrab::Line},    // 4 right of the end, on the line
      {{150, 106}, TDiagramGrab::None},    // below the widened box (top == bottom grows by 3)
      {{150, 102}, TDiagramGrab::Line},
      {{202, 102}, TDiagramGrab::Corner2},
      {{197, 97}, TDiagramGrab::Corner2},
      {{203, 100}, TDiagramGrab::None},
  };
  for (const Case& c : cases) EXPECT_EQ(Hit(c.P).Grab, c.Grab) << c.P.X << "," << c.P.Y;

  // A sloped line: within 6 pixels of its height at X.
  DiagramLists.ObjectList.clear();
  AddObject(PLine, 0, 0, 100, 50);
  // At X = 50 the line is at height 25, so 31 and 19 are exactly 6 away and still hit, while 32 is
  // 7 away and misses.
  EXPECT_EQ(Hit({50, 31}).Grab, TDiagramGrab::Line);
  EXPECT_EQ(Hit({50, 19}).Grab, TDiagramGrab::Line);
  EXPECT_EQ(Hit({50, 32}).Grab, TDiagramGrab::None);
}

TEST_F(DiagramEditingTest, BesideAVerticalLineWarnsAndHitsNothing) {
  AddObject(PBox, 0, 0, 300, 300);  // underneath: still found
  // Only 3 wide, so it counts as vertical. By the slope rule its height at X = 103 would be 150,
  // and a click at Y = 100 would miss by 50.
  AddObject(PLine, 100, 50, 103, 150);
  TObjectHit h = Hit({103, 100});
  EXPECT_EQ(h.Grab, TDiagramGrab::Line);
  EXPECT_FALSE(h.Warn);
  h = Hit({104, 100});  // inside the widened box, 4 beside the line
  EXPECT_TRUE(h.Warn);
  // The near miss does not end the search. It goes on to the box below at index 0, so one result
  // can carry both a warning and a hit.
  EXPECT_EQ(h.Grab, TDiagramGrab::Box);
  EXPECT_EQ(h.Index, 0);
}

TEST_F(DiagramEditingTest, BoxHandlesBodiesAndRotatedOutlines) {
  PlotObjectRec& box = AddObject(PBox, 100, 100, 201, 161);
  // The handles are numbered clockwise from the top left, with even numbers at the middles of the
  // sides. The box is 101 by 61, so its middles fall on half pixels and 150 and 130 serve for
  // them. As with line ends, 2 pixels outside still grabs and 3 does not.
  const std::pair<TPoint, TDiagramGrab> cases[] = {
      {{98, 98}, TDiagramGrab::Box1},   {{150, 100}, TDiagramGrab::Box2}, {{200, 99}, TDiagramGrab::Box3},
      {{201, 130}, TDiagramGrab::Box4}, {{203, 163}, TDiagramGrab::Box5}, {{150, 161}, TDiagramGrab::Box6},
      {{100, 161}, TDiagramGrab::Box7}, {{100, 130}, TDiagramGrab::Box8}, {{150, 130}, TDiagramGrab::Box},
      {{204, 130}, TDiagramGrab::None},
  };
  for (const auto& [p, g] : cases) EXPECT_EQ(Hit(p).Grab, g) << p.X << "," << p.Y;
  EXPECT_FALSE(box.Selected);  // handles are found on an unselected box

  // Turned by 45 degrees: no handles, only the turned outline.
  box.Angle = 45;
  EXPECT_EQ(Hit({98, 98}).Grab, TDiagramGrab::None);
  EXPECT_EQ(Hit({150, 130}).Grab, TDiagramGrab::Box);
  // This point is inside the unturned box. Turned back by 45 degrees about the centre (150.5,
  // 130.5) it lies about 52 above it, where the box reaches only 30.5.
  EXPECT_EQ(Hit({105, 103}).Grab, TDiagramGrab::None);  // a corner turned away

  DiagramLists.ObjectList.clear();
  AddObject(PCircle, 0, 0, 100, 100);
  EXPECT_EQ(Hit({50, 50}).Grab, TDiagramGrab::Circle);
  // It is 40 across and 40 down from the centre, about 57 away, and the radius is 50.
  EXPECT_EQ(Hit({10, 10}).Grab, TDiagramGrab::None);  // inside the box, outside the ellipse
}

TEST_F(DiagramEditingTest, ClearingFollowsTheKindOfHit) {
  PlotObjectRec& a = AddObject(PBox, 0, 0, 50, 50);
  PlotObjectRec& b = AddObject(PBox, 100, 0, 150, 50);
  a.Selected = true;
  // The body of an unselected object clears, unless Shift.
  Hit({125, 25}, true, true);
  EXPECT_TRUE(a.Selected);
  Hit({125, 25}, true, false);
  EXPECT_FALSE(a.Selected);
  // The body of a selected object keeps the selection; a handle clears it.
  a.Selected = b.Selected = true;
  // Keeping the selection here is what lets several selected objects be dragged by the body of one
  // of them.
  Hit({125, 25}, true, false);
  EXPECT_TRUE(a.Selected);
  // (100, 0) is the top left handle of b. Shift is held, yet a still loses its selection: Shift
  // protects it only when a body is hit.
  Hit({100, 0}, true, true);
  EXPECT_FALSE(a.Selected);
}

TEST_F(DiagramEditingTest, AGroupedObjectGivesItsGroupAndOtherWindowsAreSkipped) {
  PlotObjectRec& member = AddObject(PBox, 0, 0, 50, 50);
  AddText(justtext, 0, 200, 200);
  AddObject(PBox, 0, 0, 50, 50, 1);  // on top, but in child window 1
  // The group's own rectangle is empty, so a hit at (25, 25) can only come through its member.
  PlotObjectRec& group = AddObject(PGroup, 0, 0, 0, 0);
  group.HasGroupList = true;
  // Membership is stored twice, in the group's list and in the back pointer of each member, and
  // both have to be set. The hit test goes from member to group, SelectGroup from group to
  // members.
  group.GroupMembers = MakeGroupList(TGroupMembers{{&member}, {DiagramLists.TextList[0].get()}, {}, {}, {}});
  member.InGroup = &group;
  DiagramLists.TextList[0]->inGroup = &group;
  const TObjectHit h = Hit({25, 25});
  EXPECT_EQ(h.Object, &group);
  EXPECT_EQ(h.Member, &member);
  // The index belongs to the group, not to the member at 0. The box of window 1 holds index 1, so
  // skipped objects still count.
  EXPECT_EQ(h.Index, 2);
  // Run mode hits the object itself.
  EXPECT_EQ(DiagramOnObject(DiagramLists, view, {25, 25}, false, false, true).Object, &member);

  SelectGroup(&group);
  EXPECT_TRUE(member.Selected && group.Selected && DiagramLists.TextList[0]->Selected);
}

TEST_F(DiagramEditingTest, PolylinePointsSegmentsAndAClosedPolygonOf500Points) {
  PlotObjectRec& open = AddPoly({{10, 10}, {110, 10}, {110, 110}}, true);
  TObjectHit h = Hit({110, 12});
  EXPECT_EQ(h.Grab, TDiagramGrab::PolyLinePt);
  // Points are numbered from 1. A hit on a segment gives 0 and a miss gives -1, so 0 must not be
  // read as the first point.
  EXPECT_EQ(open.SelectedPt, 2);
  h = Hit({60, 12});
  EXPECT_EQ(open.SelectedPt, 0);
  EXPECT_EQ(h.Grab, TDiagramGrab::PolyLinePt);
  // AddPoly left this rectangle at zero; the hit test has rebuilt it from the points.
  EXPECT_EQ(open.theRect, (SmallRect{10, 10, 110, 110}));
  Hit({60, 60});  // inside the bend of an open line: nothing
  EXPECT_EQ(open.SelectedPt, -1);

  // A polygon of 500 points whose last point closes it: the hit test reads
  // the closing edge and writes nothing into or past the points.
  DiagramLists.ObjectList.clear();
  std::vector<TPoint> ring;
  for (int i = 0; i < 499; ++i) {
    const double a = 2 * M_PI * i / 499;
    ring.push_back({Integer(std::lround(300 + 200 * std::cos(a))), Integer(std::lround(300 + 200 * std::sin(a)))});
  }
  // 499 points round the circle plus a copy of the first make 500, the most a polyline may have.
  // No slot is left for a closing point, so a hit test that added one would write past the end.
  ring.push_back(ring.front());
  PlotObjectRec& poly = AddPoly(ring, false);
  const std::vector<TPoint> before = poly.Pts;
  // The centre is 200 away from every edge, so this hit comes from the filled inside of a closed
  // polygon. The same kind of place missed on the open line above.
  EXPECT_EQ(Hit({300, 300}).Grab, TDiagramGrab::PolyLinePt);
  EXPECT_EQ(poly.SelectedPt, 0);
  // Inside the bounding box, which starts at 100, but about 255 from the centre of a circle of
  // radius 200: the outline decides, not the box.
  EXPECT_EQ(Hit({120, 120}).Grab, TDiagramGrab::None);
  EXPECT_EQ(poly.Pts, before);
  EXPECT_EQ(poly.Pts.size(), std::size_t(PolyLinePointCount));
}

TEST_F(DiagramEditingTest, SizingKeepsEdgesApartAndTheAspect) {
  PlotObjectRec& o = AddObject(PBox, 100, 100, 200, 150);
  SizeObject(o, TDiagramGrab::Box1, {400, 120}, 0, 0, false);  // past the right edge
  // The left edge is held 1 short of the right one, at 199, so the box never turns inside out. The
  // top follows the mouse as usual.
  EXPECT_EQ(o.theRect, (SmallRect{199, 120, 200, 150}));
  // myCopyRect keeps the rectangle from before the step.
  EXPECT_EQ(o.myCopyRect, (SmallRect{100, 100, 200, 150}));
  o.theRect = {100, 100, 200, 150};
  SizeObject(o, TDiagramGrab::Box6, {150, 0}, 0, 0, false);  // above the top
  EXPECT_EQ(o.theRect, (SmallRect{100, 100, 200, 101}));
  // Aspect 0.5: the right-middle handle sets the bottom from the width.
  o.theRect = {100, 100, 200, 150};
  o.AspectRatio = 0.5f;
  SizeObject(o, TDiagramGrab::Box4, {300, 130}, 0, 0, true);
  // The width grows to 200, and 200 * 0.5 puts the bottom 100 below the top. The mouse's own Y of
  // 130 plays no part.
  EXPECT_EQ(o.theRect, (SmallRect{100, 100, 300, 200}));
  // Far beyond 16 bits: held at the edge, never wrapped.
  SizeObject(o, TDiagramGrab::Box5, {100000, 100000}, 0, 0, false);
  EXPECT_EQ(o.theRect.Right, 32767);
  EXPECT_EQ(o.theRect.Bottom, 32767);

  // Shift on a line's end: horizontal, vertical or 45 degrees.
  PlotObjectRec& line = AddObject(PLine, 0, 0, 100, 0);
  // The other end stays at (0, 0) and the direction decides: (90, 20) is nearly flat and loses its
  // height, (60, 55) is near the diagonal and becomes 60 by 60, (5, 80) is steep and loses its
  // width.
  SizeObject(line, TDiagramGrab::Corner2, {90, 20}, 0, 0, true);
  EXPECT_EQ(line.theRect, (SmallRect{0, 0, 90, 0}));
  SizeObject(line, TDiagramGrab::Corner2, {60, 55}, 0, 0, true);
  EXPECT_EQ(line.theRect, (SmallRect{0, 0, 60, 60}));
  SizeObject(line, TDiagramGrab::Corner2, {5, 80}, 0, 0, true);
  EXPECT_EQ(line.theRect, (SmallRect{0, 0, 0, 80}));
}

TEST_F(DiagramEditingTest, DragStepsMoveNothingForAQuarterSecondThenTheSelection) {
  // Exactly 250 milliseconds is still too early; the wait has to be exceeded.
  EXPECT_FALSE(DragMayMove(1000, 1250));
  EXPECT_TRUE(DragMayMove(1000, 1251));
  // The sum wraps round to 44, less than the start. Only an unsigned difference still gives 300;
  // comparing the two times directly would block the drag.
  EXPECT_TRUE(DragMayMove(0xFFFFFF00u, 0xFFFFFF00u + 300));  // across the wrap of the tick count

  PlotObjectRec& a = AddObject(PBox, 10, 10, 20, 20);
  PlotObjectRec& b = AddObject(PBox, 30, 10, 40, 20);
  PlotObjectRec& locked = AddObject(PBox, 50, 10, 60, 20);
  DiagramTextRec& t = AddText(justtext, 0, 5, 5);
  TmyCheckBox& c = AddCheckBox(3, 4);
  a.Selected = b.Selected = locked.Selected = t.Selected = c.Selected = true;
  locked.Locked = true;
  // The flags above were set by hand, so the view must be told the type of the first selected item
  // as well.
  view.FirstSelectedType = PObject;
  EXPECT_TRUE(DragSelection(DiagramLists, view, TDiagramGrab::Box, {0, 0}, -10, 7, false));
  EXPECT_EQ(a.theRect, (SmallRect{0, 17, 10, 27}));
  EXPECT_EQ(b.theRect, (SmallRect{20, 17, 30, 27}));
  EXPECT_EQ(locked.theRect, (SmallRect{50, 10, 60, 20}));
  // Ungrouped texts and controls stay at non-negative places.
  EXPECT_EQ(t.theRect.Left, 0);
  EXPECT_EQ(t.theRect.Right, 20);
  EXPECT_EQ(t.theRect.Top, 12);
  EXPECT_EQ(c.HoldLeft, 0);
  EXPECT_EQ(c.HoldTop, 11);
}

TEST_F(DiagramEditingTest, RubberBandSelectsWhatLiesWhollyInside) {
  PlotObjectRec& inside = AddObject(PBox, 10, 10, 50, 50);
  PlotObjectRec& across = AddObject(PBox, 40, 40, 120, 120);
  PlotObjectRec& elsewhere = AddObject(PBox, 10, 10, 50, 50, 1);
  DiagramTextRec& t = AddText(justtext, 0, 60, 10);  // 60..80 x 10..20
  TPlotButton& b = AddButton(0, 60);                 // 75 x 25
  // The corners are put in order first, giving 0 to 100 both ways. The button's left edge lies
  // exactly on the band and still counts; one box reaches 120 and drops out, and another has the
  // right place but is in window 1.
  EXPECT_EQ(SelectInBand(DiagramLists, view, TRect{100, 100, 0, 0}), 3);  // drawn backwards, edges touch
  EXPECT_TRUE(inside.Selected && t.Selected && b.Selected);
  EXPECT_FALSE(across.Selected || elsewhere.Selected);
  EXPECT_EQ(view.FirstSelectedType, PText);
}

TEST_F(DiagramEditingTest, HotAreasBySizeOverlapAndSharedName) {
  // The area counts, not the sides: 45 is too small and 50 is enough.
  EXPECT_FALSE(HotAreaBigEnough({10, 10, 15, 19}));  // 5 x 9 = 45
  EXPECT_TRUE(HotAreaBigEnough({15, 19, 10, 9}));    // 5 x 10, drawn backwards

  // The name loses its leading spaces and the rectangle, given from bottom right to top left, is
  // put in order.
  HotAreaRec* tank = AddHotArea(DiagramLists, 0, "  TANK", {300, 300, 200, 200});
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->Name.str(), "TANK");
  EXPECT_EQ(tank->WindowNo, 1);
  EXPECT_EQ(tank->theRect, (SmallRect{200, 200, 300, 300}));
  EXPECT_TRUE(tank->Enabled);
  HotAreaRec* pump = AddHotArea(DiagramLists, 0, "Pump", {0, 0, 50, 50});
  EXPECT_EQ(pump->WindowNo, 2);
  // Names match whatever their case, so this area shares number 1 with TANK. A new name takes the
  // next number, as Pump did.
  HotAreaRec* again = AddHotArea(DiagramLists, 0, "tank", {500, 0, 550, 50});
  EXPECT_EQ(again->WindowNo, 1);
  EXPECT_EQ(AddHotArea(DiagramLists, 0, "   ", {0, 0, 50, 50}), nullptr);
  EXPECT_EQ(DiagramLists.HotAreaList.size(), 3u);

  // The results are places in the list counted from 1, not window numbers: the third area has
  // WindowNo 1 but is reported as 3.
  EXPECT_EQ(OverlappedHotAreas(DiagramLists, 0, {250, 40, 520, 260}), (std::vector<Integer>{1, 3}));
  EXPECT_TRUE(OverlappedHotAreas(DiagramLists, 1, {250, 250, 520, 260}).empty());
  EXPECT_EQ(InHotArea(DiagramLists, 0, {200, 200}, false), 1);
  EXPECT_EQ(InHotArea(DiagramLists, 0, {300, 250}, false), -1);  // right edge outside
  tank->Enabled = false;
  EXPECT_EQ(InHotArea(DiagramLists, 0, {250, 250}, false), -1);
  // The last argument lets disabled areas be found too.
  EXPECT_EQ(InHotArea(DiagramLists, 0, {250, 250}, true), 1);
}

TEST_F(DiagramEditingTest, BackgroundMoveTakesTheWindowAlongUnlessCtrl) {
  PlotObjectRec& o = AddObject(PBox, 10, 10, 20, 20);
  TPlotButton& b = AddButton(5, 5);
  PlotObjectRec& other = AddObject(PBox, 10, 10, 20, 20, 1);
  MoveBackground(DiagramLists, view, 30, -10, true);
  EXPECT_EQ(DiagramLists.Main.Window.DiagramOffset, (SmallPoint{30, -10}));
  EXPECT_EQ(o.theRect, (SmallRect{10, 10, 20, 20}));
  MoveBackground(DiagramLists, view, 30, -10, false);
  // The offset adds up over both calls, but the items moved only with the second, by 30 and -10.
  EXPECT_EQ(DiagramLists.Main.Window.DiagramOffset, (SmallPoint{60, -20}));
  EXPECT_EQ(o.theRect, (SmallRect{40, 0, 50, 10}));
  EXPECT_EQ(b.HoldLeft, 35);
  // 5 - 10 is held at 0, so a button pushed against the top does not come back to its old place
  // when the move is reversed.
  EXPECT_EQ(b.HoldTop, 0);
  EXPECT_EQ(other.theRect, (SmallRect{10, 10, 20, 20}));
}

TEST_F(DiagramEditingTest, ZoomScalesFromTheExtentAndNeverWraps) {
  EXPECT_EQ(FitZoomFactor({10, 10, 10, 200}, 400, 300), 0);  // all in one vertical line
  // The tighter side decides: 100 wide at factor 2 takes 200 of the 215, while the height would
  // allow far more.
  EXPECT_DOUBLE_EQ(double(FitZoomFactor({0, 0, 100, 50}, 215, 415)), 2.0);

  PlotObjectRec& o = AddObject(PBox, 110, 60, 210, 160);
  DiagramTextRec& t = AddText(justtext, 0, 100, 50);
  t.SizeNo = 4;
  PlotObjectRec& line = AddObject(PLine, 100, 50, 300, 50);
  line.Curvature = 8;
  // The top left of this extent is the origin of the zoom. The box's left edge becomes (110 - 100)
  // * 2 = 20 and its bottom (160 - 50) * 2 = 220.
  view.MinMax = {100, 50, 300, 160};
  ASSERT_TRUE(ZoomWindowItems(DiagramLists, view, 2, false));
  EXPECT_EQ(o.theRect, (SmallRect{20, 20, 220, 220}));
  EXPECT_EQ(t.theRect.Left, 0);
  // The right edge of a text is not scaled but set to 9999. The curvature below would double to 16
  // and comes out as 10.
  EXPECT_EQ(t.theRect.Right, 9999);
  EXPECT_EQ(t.SizeNo, 8);
  EXPECT_EQ(line.Curvature, 10);

  // Out of range and nonsense factors change nothing.
  for (Extended f : {Extended(0), Extended(-1), std::numeric_limits<Extended>::quiet_NaN(), Extended(1e6)})
    EXPECT_FALSE(ZoomWindowItems(DiagramLists, view, f, false));
  // NaN is the awkward one: it compares false with everything, so a test for "too small or too
  // large" would let it pass.
  EXPECT_EQ(o.theRect, (SmallRect{20, 20, 220, 220}));
  // Held at the 16-bit edge.
  o.theRect = {0, 0, 30000, 30000};
  view.MinMax = {0, 0, 30000, 30000};
  ASSERT_TRUE(ZoomWindowItems(DiagramLists, view, 50, false));
  EXPECT_EQ(o.theRect, (SmallRect{0, 0, 32767, 32767}));
}

TEST_F(DiagramEditingTest, AddAndDeletePoints) {
  PlotObjectRec& o = AddPoly({{0, 0}, {20, 40}, {40, 0}, {60, 41}}, true);
  o.SelectedPt = 1;
  ASSERT_EQ(AddPointAtSelected(o), TPointEdit::Done);
  EXPECT_EQ(o.NPts, 5);
  // From the first point the new one goes after it, since there is none before. From a later point
  // it goes in front, between that point and its predecessor.
  EXPECT_EQ(o.Pts[1], (TPoint{20, 30}));  // new point 2: midpoint of 1 and 2, +10 +10
  EXPECT_EQ(o.SelectedPt, 1);
  o.SelectedPt = 3;  // (20, 40); its predecessor (20, 30)
  ASSERT_EQ(AddPointAtSelected(o), TPointEdit::Done);
  // The midpoint (20, 35) plus 10 each way. The old point 3 moves up to index 3.
  EXPECT_EQ(o.Pts[2], (TPoint{30, 45}));
  EXPECT_EQ(o.Pts[3], (TPoint{20, 40}));
  o.SelectedPt = 6;  // the last point, (60, 41) and (40, 0): halves toward zero
  ASSERT_EQ(AddPointAtSelected(o), TPointEdit::Done);
  EXPECT_EQ(o.Pts[5], (TPoint{60, 30}));

  // The selected number is still 6, which now names the point just inserted, so deleting undoes
  // the last insertion and brings (60, 41) back to index 5.
  ASSERT_EQ(DeleteSelectedPoint(o), TPointEdit::Done);
  EXPECT_EQ(o.NPts, 6);
  EXPECT_EQ(o.Pts[5], (TPoint{60, 41}));
  o.SelectedPt = 0;
  // 0 means the whole line is selected, so there is no point to insert beside.
  EXPECT_EQ(AddPointAtSelected(o), TPointEdit::NotApplicable);

  // 499 points take one more; then message 810 and nothing changes.
  std::vector<TPoint> many(499);
  for (int i = 0; i < 499; ++i) many[i] = {i, i % 7};
  PlotObjectRec& full = AddPoly(many, true);
  full.SelectedPt = 3;
  EXPECT_EQ(AddPointAtSelected(full), TPointEdit::Done);
  EXPECT_EQ(full.NPts, 500);
  const std::vector<TPoint> at500 = full.Pts;
  EXPECT_EQ(AddPointAtSelected(full), TPointEdit::Full);
  // Compares all slots, including those beyond NPts, so a refused insertion may not shift
  // anything.
  EXPECT_EQ(full.Pts, at500);
  ASSERT_FALSE(alerts.empty());
  EXPECT_NE(alerts.back().find("maximum of 500 points"), std::string::npos);
}

TEST_F(DiagramEditingTest, PictureFileKinds) {
  // Only the ending of the file name counts, in either case. A dot in a folder name is no ending,
  // and "jpeg" is not taken for "jpg".
  const std::pair<const char*, TPictureFileKind> cases[] = {
      {"a.jpg", TPictureFileKind::Jpeg}, {"/t/B.JPG", TPictureFileKind::Jpeg}, {"x.Bmp", TPictureFileKind::Bitmap},
      {"d.svg", TPictureFileKind::Svg},  {"x.png", TPictureFileKind::None},    {"x", TPictureFileKind::None},
      {"dir.jpg/x", TPictureFileKind::None}, {"x.jpeg", TPictureFileKind::None},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(PictureFileKindOf(name), kind) << name;
}

TEST_F(DiagramEditingTest, FindCollectsOnceInOrderAndWraps) {
  const Integer x = NewVar("X", 1), y = NewVar("Y", 2);
  DiagramTextRec& input = AddText(inputvar, x, 0, 0);
  DiagramTextRec& viaList = AddText(inputvar, y, 0, 30, 2);
  viaList.DropDown = std::make_unique<TDropDown>();
  // The variable is named only in text here, after the "//", as it is in the check box's equation
  // below. That is why the search takes the name as well as the number.
  viaList.DropDown->Items = {"first", "Label//X"};
  DiagramTextRec& plain = AddText(outputvar, y, 0, 60);
  PlotObjectRec& box = AddObject(PBox, 0, 0, 10, 10, 1);
  box.FillColorVarNo = SmallInt(x);
  TmyCheckBox& cb = AddCheckBox(0, 0);
  cb.DoWhenChecked = {"y = 2*x"};
  TPlotButton& button = AddButton(0, 0);
  button.HideVarNo = x;  // its hide variable alone
  TPlotButton& unrelated = AddButton(0, 0);
  unrelated.HideVarNo = y;

  TDiagramFind& f = DiagramFindList;
  // Texts come first, then objects, check boxes and buttons, from all windows. The assertion stops
  // the test on a shorter list, before the indexing below could run past its end.
  ASSERT_EQ(FindDiagramVariable(DiagramLists, f, x, "X"), 5);
  EXPECT_EQ(f.List[0].Item, &input);
  EXPECT_EQ(f.List[1].Item, &viaList);
  EXPECT_EQ(f.List[1].WindowNo, 2);
  EXPECT_EQ(std::string(FoundKindWord(f.List[2].Kind)), "OBJECT");
  EXPECT_EQ(std::string(FoundKindWord(f.List[3].Kind)), "MYCHECKBOX");
  EXPECT_EQ(f.List[4].Item, &button);
  (void)plain;

  std::vector<const void*> walked;
  for (int i = 0; i < 6; ++i) walked.push_back(FindNextDiagramItem(DiagramLists, f)->Item);
  EXPECT_EQ(walked[5], walked[0]);  // wraps to the first
  // The index counts from 1 and names the item just shown, so after wrapping it is 1, not 0.
  EXPECT_EQ(f.Index, 1);
  EXPECT_TRUE(input.Selected);
  EXPECT_FALSE(button.Selected);  // the selection follows the walk
}

TEST_F(DiagramEditingTest, FindListEmptiesWhenItemsLeaveTheLists) {
  const Integer x = NewVar("X", 1);
  AddText(inputvar, x, 0, 0);
  DiagramTextRec& second = AddText(outputvar, x, 0, 30);
  ASSERT_EQ(FindDiagramVariable(DiagramLists, DiagramFindList, x, "X"), 2);
  // The find list holds plain pointers to items, so removing one would leave it dangling. The
  // whole list is emptied, even though the first text still exists, and a new search has to fill
  // it again.
  RemoveText(DiagramLists, &second, &view);
  EXPECT_TRUE(DiagramFindList.List.empty());
  EXPECT_EQ(FindNextDiagramItem(DiagramLists, DiagramFindList), nullptr);

  ASSERT_EQ(FindDiagramVariable(DiagramLists, DiagramFindList, x, "X"), 1);
  DiagramLists.Clear();  // a new document
  EXPECT_TRUE(DiagramFindList.List.empty());

  AddText(inputvar, x, 0, 0);
  ASSERT_EQ(FindDiagramVariable(DiagramLists, DiagramFindList, x, "X"), 1);
  MakeBackup(DiagramLists, DiagramBackup, 0, 100, 100);
  RestoreBackup(DiagramLists, DiagramBackup, 0, 100, 100);  // the items are copies now
  EXPECT_EQ(FindNextDiagramItem(DiagramLists, DiagramFindList), nullptr);
  // Variable number 0 finds nothing, even with a name that is in use.
  EXPECT_EQ(FindDiagramVariable(DiagramLists, DiagramFindList, 0, "X"), 0);
}

}  // namespace
