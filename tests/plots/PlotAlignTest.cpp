/*
 * Checks the alignment of a plot's selected texts and objects with a reference item, with each
 * other at equal steps, or on the plot area, and which of these choices a selection allows. The
 * helpers add items already selected; a test then aligns them with one mode per direction and
 * reads the rectangles back through the references the helpers returned. Alignment changes the
 * records in place, so a second call starts from the positions the first one left unless the test
 * resets them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "diagram/records/PlotObjects.h"
#include "plots/PlotAlign.h"

namespace {

SmallRect R(SmallInt l, SmallInt t, SmallInt r, SmallInt b) { return {l, t, r, b}; }

// The list holds a pointer to the record, so the returned reference stays valid when later items
// make the list grow.
PlotTextRec& AddText(MultiplePlotRec& plot, SmallRect r, Byte orient = Horizontal) {
  auto t = std::make_unique<PlotTextRec>();
  t->theRect = r;
  t->Orientation = orient;
  t->Selected = true;
  plot.PlotTextList.push_back(std::move(t));
  return *plot.PlotTextList.back();
}

PlotObjectRec& AddObject(MultiplePlotRec& plot, PlotObjecttype type, SmallRect r, Boolean locked = false) {
  auto o = std::make_unique<PlotObjectRec>();
  o->ObjectType = type;
  o->theRect = r;
  o->Selected = true;
  o->Locked = locked;
  plot.PlotObjectList.push_back(std::move(o));
  return *plot.PlotObjectList.back();
}

// Its centre is (300, 200), the point the plot area case expects items to be centred on.
const SmallRect Area = R(100, 50, 500, 350);

// The lowest and highest lefts stay and the rest are spread between them: 10, 20 and 50 become 10,
// 30 and 50, a step of (50 - 10) / 2. Widths play no part in the step and are kept.
TEST(PlotAlignTest, SpaceEquallyPlacesLeftsInTheOrderOfTheFormerLefts) {
  MultiplePlotRec plot;
  PlotTextRec& a = AddText(plot, R(10, 0, 30, 10));
  PlotObjectRec& b = AddObject(plot, PBox, R(50, 0, 90, 10), true);  // locked ones are spaced too
  PlotObjectRec& c = AddObject(plot, PBox, R(20, 5, 40, 15));
  AlignPlotItems(plot, AlignSpaceEqually, AlignNoChange, {0, PText}, Area);
  EXPECT_EQ(a.theRect, R(10, 0, 30, 10));
  EXPECT_EQ(c.theRect, R(30, 5, 50, 15));
  EXPECT_EQ(b.theRect, R(50, 0, 90, 10));

  // Vertically the same by tops.
  a.theRect = R(0, 10, 5, 30);
  b.theRect = R(0, 50, 5, 90);
  c.theRect = R(0, 20, 5, 40);
  AlignPlotItems(plot, AlignNoChange, AlignSpaceEqually, {0, PText}, Area);
  EXPECT_EQ(a.theRect.Top, 10);
  EXPECT_EQ(c.theRect.Top, 30);
  EXPECT_EQ(b.theRect.Top, 50);
}

TEST(PlotAlignTest, SidesAndCentresFollowTheReferenceAndSkipLockedObjects) {
  struct Case {
    Integer h, v;
    SmallRect text, free, locked;
  };
  // Reference: the box at (40, 20)-(80, 60); the text and a locked box follow.
  const Case cases[] = {
      {AlignLowSides, AlignNoChange, R(40, 0, 60, 10), R(40, 20, 80, 60), R(200, 200, 220, 220)},
      {AlignHighSides, AlignNoChange, R(60, 0, 80, 10), R(40, 20, 80, 60), R(200, 200, 220, 220)},
      {AlignCenters, AlignNoChange, R(50, 0, 70, 10), R(40, 20, 80, 60), R(200, 200, 220, 220)},
      {AlignNoChange, AlignLowSides, R(0, 20, 20, 30), R(40, 20, 80, 60), R(200, 200, 220, 220)},
      {AlignNoChange, AlignHighSides, R(0, 50, 20, 60), R(40, 20, 80, 60), R(200, 200, 220, 220)},
      {AlignNoChange, AlignCenters, R(0, 35, 20, 45), R(40, 20, 80, 60), R(200, 200, 220, 220)},
      {AlignOnPlotArea, AlignOnPlotArea, R(290, 195, 310, 205), R(280, 180, 320, 220), R(200, 200, 220, 220)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
    MultiplePlotRec plot;
    PlotTextRec& t = AddText(plot, R(0, 0, 20, 10));
    PlotObjectRec& box = AddObject(plot, PBox, R(40, 20, 80, 60));
    PlotObjectRec& locked = AddObject(plot, PBox, R(200, 200, 220, 220), true);
    // The pair names the reference by its index and the list it is in, here the first object. The
    // reference stays where it is, except on the plot area, where it is centred too: 40 wide
    // around 300 gives 280 to 320.
    AlignPlotItems(plot, c.h, c.v, {0, PObject}, Area);
    EXPECT_EQ(t.theRect, c.text);
    EXPECT_EQ(box.theRect, c.free);
    EXPECT_EQ(locked.theRect, c.locked);
  }
}

TEST(PlotAlignTest, LinesKeepTheirDirectionAndBoxesEndInOrder) {
  MultiplePlotRec plot;
  AddText(plot, R(10, 10, 30, 20));
  PlotObjectRec& line = AddObject(plot, PLine, R(100, 80, 50, 40));  // drawn right to left, upward
  PlotObjectRec& box = AddObject(plot, PBox, R(90, 70, 60, 30));     // bottom-right to top-left
  AlignPlotItems(plot, AlignLowSides, AlignLowSides, {0, PText}, Area);
  // The line's leftmost x is its end point, 50, so reaching 10 shifts both ends by -40: 100
  // becomes 60 and 50 becomes 10. Start and end are not swapped, which would turn the line round.
  EXPECT_EQ(line.theRect, R(60, 50, 10, 10));
  // The box shifts by -50 and -20 from its true left 60 and top 30, and its corners are then
  // stored in order.
  EXPECT_EQ(box.theRect, R(10, 10, 40, 50));
}

TEST(PlotAlignTest, PolylinePointsMoveWithTheirRectangle) {
  MultiplePlotRec plot;
  AddText(plot, R(10, 10, 30, 20));
  PlotObjectRec& poly = AddObject(plot, PPolyLine, R(50, 40, 90, 80));
  poly.Pts.assign(PolyLinePointCount, TPoint{});
  poly.Pts[0] = {50, 40};
  poly.Pts[1] = {90, 80};
  poly.NPts = 2;
  AlignPlotItems(plot, AlignLowSides, AlignHighSides, {0, PText}, Area);
  // Left 50 goes to the text's 10, a shift of -40; bottom 80 goes to the text's 20, a shift of
  // -60. The points must take the same shifts or the drawn line would leave its rectangle.
  EXPECT_EQ(poly.theRect, R(10, -20, 50, 20));
  EXPECT_EQ(poly.Pts[0], (TPoint{10, -20}));
  EXPECT_EQ(poly.Pts[1], (TPoint{50, 20}));
  EXPECT_EQ(poly.Pts[2], (TPoint{0, 0}));  // unused slots stay
}

TEST(PlotAlignTest, TheDialogOffersWhatTheSelectionAllows) {
  MultiplePlotRec plot;
  PlotTextRec& t = AddText(plot, R(0, 0, 10, 10));
  // The choices are a snapshot of the selection, so they are asked for again after every change
  // below. A single text can be centred across its reading direction's axis only: X when
  // horizontal, Y when vertical.
  PlotAlignChoices one = AlignChoicesFor(plot);
  EXPECT_EQ(one.NSelected, 1);
  EXPECT_TRUE(one.CenterX);
  EXPECT_FALSE(one.CenterY);
  EXPECT_FALSE(one.SidesEnabled());
  t.Orientation = Vertical;
  EXPECT_TRUE(AlignChoicesFor(plot).CenterY);
  EXPECT_FALSE(AlignChoicesFor(plot).CenterX);
  AddObject(plot, PBox, R(0, 0, 10, 10));
  PlotAlignChoices two = AlignChoicesFor(plot);
  EXPECT_EQ(two.NSelected, 2);
  EXPECT_FALSE(two.CenterX || two.CenterY);
  EXPECT_TRUE(two.SidesEnabled());
  EXPECT_FALSE(two.SpaceEquallyEnabled());
  // Equal spacing needs a third item, because with two there is nothing between the outer ones to
  // move.
  AddObject(plot, PBox, R(0, 0, 10, 10));
  EXPECT_TRUE(AlignChoicesFor(plot).SpaceEquallyEnabled());
}

}  // namespace
