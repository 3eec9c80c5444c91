#include <gtest/gtest.h>

#include "plots/PlotAddObjects.h"

namespace {

TEST(PlotAddObjectsTest, ShiftSnapsLinesAndSquaresBoxes) {
  struct Case {
    PlotObjecttype type;
    TPoint to, expected;
  };
  const Case cases[] = {
      {PLine, {100, 30}, {100, 0}},      // flat enough: horizontal
      {PLine, {100, 60}, {100, 100}},    // 45 degrees
      {PLine, {30, 100}, {0, 100}},      // steep enough: vertical
      {PLine, {100, -60}, {100, -100}},  // 45 degrees falling
      {PBox, {50, 80}, {50, 50}},
      {PBox, {-50, 80}, {-50, -50}},
      {PCircle, {80, 50}, {50, 50}},
      {PCircle, {80, -50}, {-50, -50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " to " << c.to.X << "," << c.to.Y);
    EXPECT_EQ(ConstrainDragPoint(c.type, {0, 0}, c.to), c.expected);
    // The same drag from elsewhere: only the offsets count.
    const TPoint moved = ConstrainDragPoint(c.type, {200, 300}, {c.to.X + 200, c.to.Y + 300});
    EXPECT_EQ(moved, (TPoint{c.expected.X + 200, c.expected.Y + 300}));
  }
}

TEST(PlotAddObjectsTest, TheFirstObjectOfAKindGetsDefaultsAndTheNextCopiesTheLatest) {
  PlotObjectList list;
  const auto line = MakeNewPlotObject(list, PLine);
  EXPECT_EQ(line->ObjectType, PLine);
  EXPECT_EQ(line->LineNo, 1);
  EXPECT_EQ(line->LineColor, 0);
  EXPECT_EQ(line->FillColor, 0);
  EXPECT_EQ(line->Curvature, 3);
  EXPECT_TRUE(line->SingleArrow);
  EXPECT_EQ(line->ArrowHead, ArrowHeadType::none);
  EXPECT_FLOAT_EQ(line->AspectRatio, 1.0f);

  const auto box = MakeNewPlotObject(list, PBox);
  EXPECT_EQ(box->ObjectType, PBox);
  EXPECT_EQ(box->FillColor, 16777215);
  EXPECT_EQ(box->Curvature, 0);
  EXPECT_TRUE(box->SingleArrow);

  // Two lines, the later one red and selected in a zoomed plot; a box.
  for (TColor color : {TColor{0x00FF00}, TColor{0x0000FF}}) {
    auto l = MakeNewPlotObject(list, PLine);
    l->LineColor = color;
    l->ArrowHead = ArrowHeadType::Filled;
    l->Curvature = 7;
    l->LineNo = 4;
    list.push_back(std::move(l));
  }
  list.back()->IsZoomPlotObj = true;
  list.back()->Selected = true;
  auto b = MakeNewPlotObject(list, PBox);
  b->FillColor = 0x00FFFF;
  b->Curvature = 12;
  list.push_back(std::move(b));

  const auto next = MakeNewPlotObject(list, PLine);
  EXPECT_EQ(next->LineColor, 0x0000FF);
  EXPECT_EQ(next->ArrowHead, ArrowHeadType::Filled);
  EXPECT_EQ(next->Curvature, 7);
  EXPECT_EQ(next->LineNo, 4);
  EXPECT_FALSE(next->IsZoomPlotObj);
  EXPECT_FALSE(next->Selected);
  EXPECT_EQ(MakeNewPlotObject(list, PBox)->FillColor, 0x00FFFF);
  // A rectangle is not an ellipse: the first ellipse still gets the defaults.
  const auto ellipse = MakeNewPlotObject(list, PCircle);
  EXPECT_EQ(ellipse->FillColor, 16777215);
  EXPECT_EQ(ellipse->Curvature, 0);
}

TEST(PlotAddObjectsTest, AGestureMakesTheObjectOnReleaseWithBoxesInOrder) {
  PlotObjectList list;
  PlotAddObjectGesture g;
  // Nothing happens before a gesture waits for its press.
  EXPECT_FALSE(g.Press({1, 1}));
  EXPECT_FALSE(g.Move({2, 2}, false));
  EXPECT_EQ(g.Release({3, 3}, false), nullptr);

  g.Start(PBox, list);
  EXPECT_EQ(g.State(), PlotAddObjectGesture::Phase::WaitingForPress);
  EXPECT_EQ(g.Release({3, 3}, false), nullptr);  // a release without a press
  ASSERT_TRUE(g.Press({100, 200}));
  EXPECT_TRUE(g.Dragging());
  g.Move({40, 120}, false);
  EXPECT_EQ(g.Current(), (TPoint{40, 120}));
  const auto box = g.Release({20, 150}, false);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(g.Active());
  EXPECT_EQ(box->theRect, (SmallRect{20, 150, 100, 200}));

  // Shift at release counts; the square, reversed, is stored in order.
  g.Start(PCircle, list);
  g.Press({0, 0});
  const auto circle = g.Release({-50, 80}, true);
  EXPECT_EQ(circle->theRect, (SmallRect{-50, -50, 0, 0}));

  // A line keeps its direction: its head is at the release point.
  g.Start(PLine, list);
  g.Press({100, 100});
  const auto line = g.Release({10, 40}, false);
  EXPECT_EQ(line->theRect, (SmallRect{100, 100, 10, 40}));

  // Esc while dragging: no object.
  g.Start(PLine, list);
  g.Press({5, 5});
  g.Cancel();
  EXPECT_FALSE(g.Active());
  EXPECT_EQ(g.Release({50, 50}, false), nullptr);
}

}  // namespace
