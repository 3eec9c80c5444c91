/*
 * Checks the animation of a plot by the order numbers on its curves, texts and objects, along with
 * frame delays, movie file names and formats, and the markers for a run. Frames are built once
 * from the orders; showing one then changes the records themselves, so a test puts a frame up
 * first and reads the records after it. Ending the animation has to bring back the numbers that
 * hiding changed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diagram/records/PlotObjects.h"
#include "plots/PlotAnimation.h"

namespace {

// A plot whose curves carry the given orders; symbol 3 and line 1 each.
class AnimationPlot {
 public:
  explicit AnimationPlot(std::vector<SmallInt> curveOrders) {
    for (SmallInt o : curveOrders) {
      auto* c = new PlotInfoRec;
      c->AnimateOrder = o;
      c->SymbolNo = 3;
      c->LineNo = 1;
      plot.AppendCurve(c);
    }
  }
  PlotTextRec& AddText(SmallInt order) {
    plot.PlotTextList.push_back(std::make_unique<PlotTextRec>());
    plot.PlotTextList.back()->AnimateOrder = order;
    return *plot.PlotTextList.back();
  }
  PlotObjectRec& AddObject(SmallInt order) {
    plot.PlotObjectList.push_back(std::make_unique<PlotObjectRec>());
    plot.PlotObjectList.back()->AnimateOrder = order;
    return *plot.PlotObjectList.back();
  }
  PlotInfoRec* First() { return plot.PlotWInfo.FirstPlotInfo; }
  PlotInfoRec* CurveAt(int n) {
    PlotInfoRec* c = First();
    while (n-- > 0) c = c->next;
    return c;
  }
  std::vector<AnimationFrame> Frames() { return BuildAnimationFrames(First(), &plot); }
  // Which curves are shown after frame k (0-based) was put up.
  std::vector<bool> ShownIn(const std::vector<AnimationFrame>& frames, int k) {
    // This alters the plot's curves, texts and objects, and the state stays until another frame is
    // shown or the animation ends.
    ShowAnimationFrame(frames[static_cast<std::size_t>(k)], First(), &plot);
    std::vector<bool> shown;
    // A curve counts as shown only when both its symbol and its line number are positive, as
    // hiding one makes them zero or less.
    for (PlotInfoRec* c = First(); c; c = c->next) shown.push_back(c->SymbolNo > 0 && c->LineNo > 0);
    return shown;
  }
  MultiplePlotRec plot;
};

TEST(PlotAnimationTest, FramesFollowTheOrdersOfCurvesObjectsAndTexts) {
  // Curves 1, 2, 3 and -2; a title of order 0 and an object of order 3.
  AnimationPlot p({1, 2, 3, -2});
  PlotTextRec& title = p.AddText(0);
  PlotObjectRec& box = p.AddObject(3);
  const auto frames = p.Frames();
  ASSERT_EQ(frames.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(frames[static_cast<std::size_t>(k)].Value, k);
  // The title's order 0 makes a frame of its own, in which no curve is shown.
  EXPECT_EQ(p.ShownIn(frames, 0), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(p.ShownIn(frames, 1), (std::vector<bool>{true, false, false, false}));
  // Order -2 makes no frame of its own but joins frame 2 and stays on in frame 3, whereas order 2
  // is gone again by then.
  EXPECT_EQ(p.ShownIn(frames, 2), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(p.ShownIn(frames, 3), (std::vector<bool>{false, false, true, true}));
  // The title shows in every frame, the object only in its own.
  EXPECT_EQ(title.MarkIt, 0);
  EXPECT_FALSE(box.AnimateSkip);
  // Called for its effect, not its result: putting up frame 1 must hide the object of order 3 that
  // frame 3 had just shown.
  p.ShownIn(frames, 1);
  EXPECT_EQ(title.MarkIt, 0);
  EXPECT_TRUE(box.AnimateSkip);

  // The end shows everything again with the numbers the curves had.
  EndAnimationVisibility(p.First(), &p.plot);
  for (PlotInfoRec* c = p.First(); c; c = c->next) {
    EXPECT_EQ(c->SymbolNo, 3);
    EXPECT_EQ(c->LineNo, 1);
  }
  EXPECT_FALSE(box.AnimateSkip);
  EXPECT_EQ(title.MarkIt, 0);
}

TEST(PlotAnimationTest, OnlyThe200SmallestOrdersBecomeFrames) {
  std::vector<SmallInt> orders;
  // The orders are added from 250 downwards, so taking the first 200 met would give 51 to 250; the
  // checks on 1 and 200 hold only if the smallest are picked.
  for (SmallInt o = 250; o >= 1; --o) orders.push_back(o);
  AnimationPlot p(orders);
  const auto frames = p.Frames();
  ASSERT_EQ(frames.size(), 200u);
  EXPECT_EQ(frames.front().Value, 1);
  EXPECT_EQ(frames.back().Value, 200);
  // Order 201 and beyond show in no frame.
  for (const AnimationFrame& f : frames)
    for (const PlotInfoRec* c : f.Curves) EXPECT_LE(c->AnimateOrder, 200);

  // With nothing but order 0 there is still one frame, and it shows both curves.
  AnimationPlot zero({0, 0});
  zero.AddText(0);
  const auto one = zero.Frames();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(zero.ShownIn(one, 0), (std::vector<bool>{true, true}));
  EXPECT_TRUE(BuildAnimationFrames(nullptr, nullptr).empty());
}

TEST(PlotAnimationTest, DelaysAndMovieFileNames) {
  struct Delay {
    SmallInt speed;
    Integer ms;
  } delays[] = {{1, 5000}, {20, 1760}, {100, 20}};
  // A higher speed means a shorter wait, from 5000 ms at speed 1 to 20 ms at speed 100.
  for (const Delay& d : delays) EXPECT_EQ(AnimationDelayMs(d.speed), d.ms) << d.speed;

  struct Name {
    const char* file;
    const char* ext;
    Integer k;
    const char* expected;
  } names[] = {
      {"/tmp/x.jpg", ".jpg", 1, "/tmp/x_00001.jpg"},
      {"/tmp/x.jpg", ".jpg", 123, "/tmp/x_00123.jpg"},
      {"/tmp/run.tiff", ".tiff", 2, "/tmp/run_00002.tiff"},
      {"/tmp/a.b/movie", "", 3, "/tmp/a.b/movie_00003"},
      // The real extension goes, however long it is.
      {"/tmp/run/movie.jpeg", ".jpeg", 12, "/tmp/run/movie_00012.jpeg"},
  };
  // The given extension is cut off, an underscore and the number padded to five digits are added,
  // and the extension is put back. With an empty extension nothing is cut, so the dot in the
  // folder name a.b does no harm.
  for (const Name& n : names) EXPECT_EQ(MovieFrameName(n.file, n.ext, n.k), n.expected);

  EXPECT_EQ(MovieFormatOf(".jpg").Kind, 2);
  EXPECT_EQ(MovieFormatOf(".jpg").Quality, 99);
  EXPECT_EQ(MovieFormatOf(".bmp").Kind, 1);
  EXPECT_EQ(MovieFormatOf(".png").Kind, 5);
  EXPECT_EQ(MovieFormatOf(".emf").Kind, 3);
}

// Point number run of each linked curve is turned into pixels. For run 2 the linked curve's (5, 5)
// on axes of 0 to 10 gives x = 100 + 300 x 0.5 = 250 and y = 300 - 200 x 0.5 = 200. The
// logarithmic curve's x of 10 is halfway from 1 to 100, so it also lands at 250.
TEST(PlotAnimationTest, RunMarkersGoOnLinkedCurvesThatHaveTheRunInsideTheClipRectangle) {
  // Plot rectangle 100..400 x 100 (top) .. 300 (bottom); the clip a little
  // narrower at the right.
  PlotWorkingCopy w;
  w.H0 = 100;
  w.HMax = 400;
  w.VMax = 100;
  w.V0 = 300;
  w.PlotWInfo.PlotClipRect = {100, 100, 350, 300};
  auto curve = [](std::vector<Extended> xs, std::vector<Extended> ys, Boolean linked) {
    auto c = std::make_unique<PlotInfoRec>();
    c->HotWire = linked;
    c->NPts = static_cast<SmallInt>(xs.size());
    c->XYData[0] = xs;
    c->XYData[1] = ys;
    c->MaxV[0] = 10;
    c->MaxV[1] = 10;
    c->SymbolSize = 6;
    return c;
  };
  auto linked = curve({0, 5, 10}, {0, 5, 10}, true);
  // Its points would fall inside the clip rectangle, so being unlinked is what keeps it out of the
  // results.
  auto fixed = curve({1, 2, 3}, {1, 2, 3}, false);
  auto logX = curve({1, 10}, {2, 2}, true);
  logX->MinV[0] = 1;
  logX->MaxV[0] = 100;
  logX->LogLinear[0] = 1;
  // The chain holds plain pointers while the local unique_ptrs own the curves, so these must live
  // until the last RunMarkers call.
  linked->next = fixed.get();
  fixed->next = logX.get();
  w.PlotWInfo.FirstPlotInfo = linked.get();

  // Runs count from 1, so 0 matches no point. Markers come in chain order, the linked curve before
  // the logarithmic one.
  struct Case {
    Integer run;
    std::vector<TPoint> expected;
  } cases[] = {
      {1, {{100, 300}, {100, 260}}},
      {2, {{250, 200}, {250, 260}}},
      {3, {}},  // the linked curve's point lies right of the clip; the log curve has two points
      {0, {}},
  };
  for (const Case& c : cases) {
    std::vector<TPoint> at;
    for (const RunMarker& m : RunMarkers(w, c.run)) {
      at.push_back(m.At);
      EXPECT_EQ(m.SymbolSize, 6);
    }
    EXPECT_EQ(at, c.expected) << "run " << c.run;
  }
}

}  // namespace
