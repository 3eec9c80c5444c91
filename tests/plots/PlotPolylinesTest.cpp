/*
 * Checks how mouse presses and releases become a polyline or polygon, and how single vertices are
 * added to or deleted from a stored one. A gesture runs Start, Press, a series of Release calls
 * and then Finish, and the Step each Release returns tells whether drawing goes on. Finish turns
 * the collected window positions into a plot object, shifted by the scroll offset it is given. The
 * point edits work on such an object directly and pick their place from SelectedPt.
 */
#include <gtest/gtest.h>

#include <memory>

#include "plots/PlotPolylines.h"

namespace {

// Pts is written by index without resizing, so this relies on MakeNewPolyLine handing over an
// array that already has its full length. The grabbed vertex counts from 1, while Pts counts from
// 0.
std::unique_ptr<PlotObjectRec> Poly(std::initializer_list<TPoint> pts, SmallInt grabbed) {
  auto o = MakeNewPolyLine(true, 1);
  SmallInt n = 0;
  for (const TPoint& p : pts) o->Pts[static_cast<std::size_t>(n++)] = p;
  o->NPts = n;
  o->SelectedPt = grabbed;
  return o;
}

TEST(PlotPolylinesTest, ShiftGivesHorizontalVerticalOr45Degrees) {
  // At 45 degrees the longer side is kept and the shorter one stretched to match: dx 40, dy -30
  // becomes dy -40, so (140, 70) moves to (140, 60).
  const struct {
    TPoint p, expected;
  } cases[] = {
      {{140, 115}, {140, 100}},  // dx 40, dy 15: horizontal
      {{140, 70}, {140, 60}},    // dx 40, dy -30: 45 degrees upward
      {{115, 140}, {100, 140}},  // vertical
      {{60, 130}, {60, 140}},    // dx -40, dy 30: 45 degrees downward to the left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
    EXPECT_EQ(ConstrainPolySegment({100, 100}, c.p), c.expected);
  }
  PolyLineGesture g;
  g.Start(true, 1);
  g.Press({100, 100});
  // The press records no vertex; this release sets the first one, from which the shifted release
  // below is measured.
  g.Release({100, 100}, false, 1000, false);
  EXPECT_EQ(g.Release({140, 70}, true, 2000, false), PolyLineGesture::Step::Continue);
  EXPECT_EQ(g.Vertices().back(), (TPoint{140, 60}));
}

TEST(PlotPolylinesTest, APolylineEndsWithADoubleClickWithoutADuplicateVertex) {
  PolyLineGesture g;
  g.Start(true, 3);
  ASSERT_TRUE(g.Press({10, 10}));
  EXPECT_EQ(g.Release({10, 10}, false, 1000, false), PolyLineGesture::Step::Continue);
  EXPECT_EQ(g.Release({50, 10}, false, 2000, false), PolyLineGesture::Step::Continue);
  // The second click of a double click on the same spot.
  EXPECT_EQ(g.Release({51, 11}, false, 2300, true), PolyLineGesture::Step::Finished);
  auto o = g.Finish({0, 0});
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->NPts, 2);
  EXPECT_EQ(o->WindowNo, 3);
  EXPECT_TRUE(o->SingleArrow);
  EXPECT_EQ(o->FillColor, 0xFFFFFF);
  EXPECT_FALSE(g.Active());

  // Two releases in quick succession end it too; a slow second release does
  // not, even right after the gesture started.
  g.Start(true, 1);
  g.Press({0, 0});
  EXPECT_EQ(g.Release({0, 0}, false, 5, false), PolyLineGesture::Step::Continue);
  EXPECT_EQ(g.Release({30, 0}, false, 500, false), PolyLineGesture::Step::Continue);
  // Only 50 ms after the previous release, so it finishes without the double-click flag. Unlike a
  // double click on the same spot, its position is kept as the third vertex.
  EXPECT_EQ(g.Release({30, 40}, false, 550, false), PolyLineGesture::Step::Finished);
  EXPECT_EQ(g.Vertices().size(), 3u);
}

TEST(PlotPolylinesTest, APolygonClosesOnItsStartPoint) {
  PolyLineGesture g;
  g.Start(false, 1);
  g.Press({100, 100});
  EXPECT_EQ(g.Release({100, 100}, false, 1000, false), PolyLineGesture::Step::Continue);
  // Near the start with only two vertices: a vertex like any other.
  EXPECT_EQ(g.Release({200, 100}, false, 1050, true), PolyLineGesture::Step::Continue);
  EXPECT_EQ(g.Release({200, 200}, false, 3000, false), PolyLineGesture::Step::Continue);
  // Three pixels off in each direction still counts as the start point. The closing vertex is
  // stored as exactly (100, 100), not where the mouse was.
  EXPECT_EQ(g.Release({103, 97}, false, 4000, false), PolyLineGesture::Step::Finished);
  auto o = g.Finish({0, 0});
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->NPts, 4);
  EXPECT_EQ(o->Pts[3], (TPoint{100, 100}));
  EXPECT_FALSE(o->SingleArrow);
  EXPECT_EQ(o->FillColor, 0x00FF00);
}

TEST(PlotPolylinesTest, The501stVertexIsRefused) {
  PolyLineGesture g;
  g.Start(true, 1);
  g.Press({0, 0});
  // Changing positions and releases 1000 ms apart keep the double-click rule from ending the
  // gesture before the array is full.
  for (Integer i = 0; i < PolyLinePointCount; ++i)
    ASSERT_EQ(g.Release({i * 3, i % 2 * 5}, false, static_cast<Cardinal>(1000 * (i + 1)), false),
              PolyLineGesture::Step::Continue);
  EXPECT_EQ(g.Release({5000, 5000}, false, 10'000'000, false), PolyLineGesture::Step::Full);
  auto o = g.Finish({0, 0});
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->NPts, PolyLinePointCount);
}

TEST(PlotPolylinesTest, ScrolledVerticesAndRectangleLieWhereTheyWereDrawn) {
  PolyLineGesture g;
  g.Start(true, 1);
  g.Press({10, 20});
  g.Release({10, 20}, false, 1000, false);
  g.Release({60, 90}, false, 2000, false);
  g.Release({60, 90}, false, 2050, true);
  auto o = g.Finish({300, 400});
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Pts[0], (TPoint{310, 420}));
  EXPECT_EQ(o->Pts[1], (TPoint{360, 490}));
  // The rectangle encloses the shifted vertices: 10 + 300 and 20 + 400 give its left and top.
  EXPECT_EQ(o->theRect, (SmallRect{310, 420, 360, 490}));

  // A cancelled gesture, or one without vertices, gives nothing.
  g.Start(false, 1);
  g.Press({10, 10});
  EXPECT_EQ(g.Finish({0, 0}), nullptr);
}

TEST(PlotPolylinesTest, AddPointInsertsBesideTheSegmentAndDeletePointRemovesTheVertex) {
  // The new point is the middle of a segment moved by (10, 10). Grabbing vertex 3 or 2 takes the
  // segment before it; vertex 1 has none, so it takes the one after.
  const struct {
    SmallInt grabbed;
    std::size_t at;
    TPoint inserted;
  } cases[] = {{3, 2, {110, 60}}, {1, 1, {60, 10}}, {2, 1, {60, 10}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grabbed);
    auto o = Poly({{0, 0}, {100, 0}, {100, 100}}, c.grabbed);
    o->theRect = {0, 0, 100, 100};
    ASSERT_EQ(AddPolyLinePoint(*o), PolyPointEdit::Done);
    ASSERT_EQ(o->NPts, 4);
    EXPECT_EQ(o->Pts[c.at], c.inserted);
    EXPECT_EQ(o->Pts[0], (TPoint{0, 0}));
    EXPECT_EQ(o->Pts[3], (TPoint{100, 100}));
    // The array keeps its fixed length; only NPts grows.
    EXPECT_EQ(o->Pts.size(), static_cast<std::size_t>(PolyLinePointCount));
    EXPECT_EQ(o->SelectedPt, c.grabbed);
    EXPECT_EQ(o->theRect, (SmallRect{0, 0, 100, 100}));
  }

  auto o = Poly({{0, 0}, {100, 0}, {100, 100}}, 2);
  ASSERT_EQ(DeletePolyLinePoint(*o), PolyPointEdit::Done);
  EXPECT_EQ(o->NPts, 2);
  EXPECT_EQ(o->Pts[1], (TPoint{100, 100}));
  // The slot freed at the end is reset to zero.
  EXPECT_EQ(o->Pts[2], (TPoint{0, 0}));
}

TEST(PlotPolylinesTest, PointEditsNeedAGrabbedVertexAndRoom) {
  // One vertex: nothing to put a point beside, but it can go.
  auto one = Poly({{5, 5}}, 1);
  EXPECT_FALSE(CanAddPolyLinePoint(*one));
  EXPECT_EQ(AddPolyLinePoint(*one), PolyPointEdit::NotApplicable);
  EXPECT_EQ(one->NPts, 1);
  EXPECT_EQ(DeletePolyLinePoint(*one), PolyPointEdit::Done);
  EXPECT_EQ(one->NPts, 0);

  // With three vertices the valid grabs are 1 to 3, so these lie just outside.
  for (SmallInt grabbed : {SmallInt{0}, SmallInt{-1}, SmallInt{4}}) {
    auto body = Poly({{0, 0}, {10, 0}, {10, 10}}, grabbed);
    EXPECT_EQ(AddPolyLinePoint(*body), PolyPointEdit::NotApplicable);
    EXPECT_EQ(DeletePolyLinePoint(*body), PolyPointEdit::NotApplicable);
    EXPECT_EQ(body->NPts, 3);
  }
  auto box = Poly({{0, 0}, {10, 0}}, 1);
  box->ObjectType = PBox;
  EXPECT_EQ(AddPolyLinePoint(*box), PolyPointEdit::NotApplicable);

  // Vertex 2 is a valid grab, so only the lack of room can cause the refusal.
  auto full = Poly({}, 2);
  for (Integer i = 0; i < PolyLinePointCount; ++i) full->Pts[static_cast<std::size_t>(i)] = {i, i};
  full->NPts = PolyLinePointCount;
  EXPECT_EQ(AddPolyLinePoint(*full), PolyPointEdit::Full);
  EXPECT_EQ(full->NPts, PolyLinePointCount);
}

}  // namespace
