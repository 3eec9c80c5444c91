// The modify-plot dialog's engine half: which curves can be smoothed, the
// smoothing code, and texts and objects following a resized plot.
#include <gtest/gtest.h>

#include <vector>

#include "diagram/records/PlotObjects.h"
#include "plots/ModifyPlot.h"
#include "plots/PlotDrags.h"
#include "plots/PlotWindowState.h"

namespace {

// Equal neighbours do not count as new values: 1, 1, 2 has three points but two distinct x values
// and is refused. 1, 2, 1 is refused because it turns back, while a steadily falling 3, 2, 1 is as
// good as a rising one.
TEST(ModifyPlotEngine, CanSmoothItNeedsThreeDistinctXValuesRunningOneWay) {
  struct Case {
    std::vector<Extended> x;
    bool smooth;
  };
  const Case cases[] = {
      {{1, 1, 2}, false}, {{3, 2, 2}, false}, {{1, 2, 3}, true},
      {{3, 2, 1}, true},  {{1, 2, 1}, false}, {{1, 2}, false},
  };
  for (const Case& c : cases) {
    PlotInfoRec curve;
    curve.XYData[0] = c.x;
    curve.XYData[1].assign(c.x.size(), 0);
    curve.NPts = static_cast<SmallInt>(c.x.size());
    EXPECT_EQ(CanSmoothIt(curve), c.smooth) << ::testing::PrintToString(c.x);
  }
  // A stored count beyond the arrays reads no further than they go.
  PlotInfoRec damaged;
  damaged.XYData[0] = {1, 2};
  damaged.NPts = 50;
  EXPECT_FALSE(CanSmoothIt(damaged));
}

TEST(ModifyPlotEngine, SmoothingCodeRoundTrips) {
  struct Case {
    Integer kind, points;
    Byte code;
  };
  // One byte holds both the kind and the point count: a spline is 1, an average stores its points
  // plus one (8 gives 9), and a polynomial counts down from 256 (3 gives 253, 8 gives 248).
  const Case cases[] = {{SmoothSpline, 0, 1}, {SmoothPoly, 3, 253}, {SmoothPoly, 8, 248},
                        {SmoothAverage, 1, 2}, {SmoothAverage, 8, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(SmoothingCode(true, c.kind, c.points, 77), c.code);
    const SmoothingView v = SmoothingControls(c.code);
    EXPECT_TRUE(v.Ticked);
    EXPECT_EQ(v.Kind, c.kind);
    EXPECT_EQ(v.Points, c.points);
  }
  // Without the tick the code is 0, whatever kind, points and former code are passed.
  EXPECT_EQ(SmoothingCode(false, SmoothPoly, 3, 77), 0);
  EXPECT_EQ(SmoothingCode(true, SmoothNone, 3, 77), 77);  // no kind chosen keeps the code
  EXPECT_FALSE(SmoothingControls(0).Ticked);
}

TEST(ModifyPlotEngine, ResizedPlotKeepsTextsAndObjectsInPlace) {
  MultiplePlotRec plot;
  plot.PlotWInfo.PlotClipRect = {100, 50, 300, 150};
  auto t = std::make_unique<PlotTextRec>();
  t->theRect = {200, 100, 240, 120};
  t->SizeNo = 12;
  plot.PlotTextList.push_back(std::move(t));
  auto o = std::make_unique<PlotObjectRec>();
  o->theRect = {150, 75, 300, 150};
  plot.PlotObjectList.push_back(std::move(o));
  auto locked = std::make_unique<PlotObjectRec>();
  locked->theRect = {150, 75, 300, 150};
  locked->Locked = true;
  plot.PlotObjectList.push_back(std::move(locked));

  PlotWorkingCopy work;
  work.Lists = &plot;
  work.PlotWInfo = plot.PlotWInfo;
  work.oldRight = 300;
  work.oldBottom = 150;
  // The former rectangle has to be copied before the new sides are set, since both mapping calls
  // work out the scale from old against new.
  const SmallRect old = work.PlotWInfo.PlotClipRect;
  work.PlotWInfo.PlotClipRect.Right = 500;   // twice as wide
  work.PlotWInfo.PlotClipRect.Bottom = 350;  // three times as high
  MapPlotTextToRect(work, old, false);
  MapPlotObjectsToRect(work, old);

  // Left 200 lay 100 from the clip's left side, so at double width it lands at 100 + 2 x 100 =
  // 300; top 100 lay 50 down, giving 50 + 3 x 50 = 200.
  const PlotTextRec& text = *plot.PlotTextList[0];
  EXPECT_EQ(text.theRect.Left, 300);
  EXPECT_EQ(text.theRect.Top, 200);
  EXPECT_EQ(text.theRect.Right, 999);
  EXPECT_EQ(text.SizeNo, 29);  // 12 x sqrt(6)
  // Both corners of the free object are mapped: left 150 becomes 100 + 2 x 50 = 200 and top 75
  // becomes 50 + 3 x 25 = 125. The locked one, with the same rectangle, stays put.
  EXPECT_EQ(plot.PlotObjectList[0]->theRect, (SmallRect{200, 125, 500, 350}));
  EXPECT_EQ(plot.PlotObjectList[1]->theRect, (SmallRect{150, 75, 300, 150}));
}

}  // namespace
