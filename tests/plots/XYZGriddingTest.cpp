/*
 * Checks how scattered x, y, z samples are thinned and turned into a square grid of nodes, using
 * point sets and functions whose results are known in advance. Scatter and OnNodes build samples,
 * which go through ThinSamplePoints, RbfGrid or BiQuadraticGrid; the tests then compare outcome,
 * message, grid and samples. RbfGrid rescales the samples it is given, so tests that need the raw
 * values copy them first. Failures also reach the global error state and alert observer, so an
 * Alerts object must exist before the call whose messages are counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "plots/XYZGridding.h"

namespace {

// Captures the alerts shown while alive.
struct Alerts {
  std::vector<std::string> Texts;
  // Clearing the error state keeps an earlier failure out of the ErrorNo checks. The observer
  // holds this object's address, so the destructor has to remove it.
  Alerts() {
    ClearErrorState();
    SetAlertObserver([this](const std::string& text, AlertDialogType) { Texts.push_back(text); });
  }
  ~Alerts() { SetAlertObserver({}); }
};

// A deterministic scatter in the unit square.
XYZSamples Scatter(std::size_t n) {
  XYZSamples s;
  // The fixed seed makes the points repeatable. Sixteen bits divided by 65536 give at most
  // 65535/65536, so a coordinate never reaches 1 and cell numbers stay in range.
  unsigned v = 12345;
  const auto next = [&v] {
    v = v * 1103515245u + 12345u;
    return static_cast<Extended>((v >> 8) & 0xFFFF) / 65536;
  };
  for (std::size_t k = 0; k < n; ++k) {
    s.X.push_back(next());
    s.Y.push_back(next());
    // z is the point's own index, which lets a test trace a kept point back to its place in the
    // input; c is twice that, so a mixed-up column shows.
    s.Z.push_back(static_cast<Extended>(k));
    s.C.push_back(static_cast<Extended>(k) * 2);
  }
  return s;
}

TEST(XYZGriddingTest, ResolutionAndSmoothingPositions) {
  // A straight line from 50 to 100 nodes gives 50 + 50 * 15 / 101 = 57.4 and 50 + 50 * 50 / 101 =
  // 74.8; the expected counts are these cut down, not rounded.
  const std::pair<int, Integer> resolution[] = {{0, 50}, {15, 57}, {50, 74}, {101, 100}};
  for (const auto& [position, nodes] : resolution) EXPECT_EQ(GridNodeCount(position), nodes) << position;
  EXPECT_EQ(SmoothingSigma(0), 0);
  EXPECT_NEAR(static_cast<double>(SmoothingSigma(3)), 0.06, 1e-18);
}

// At 50 nodes a side thinning starts at 2,494 points; it keeps the first
// point of each occupied cell, in cell order, and drops points outside.
TEST(XYZGriddingTest, ThinningKeepsFirstPointPerCellInCellOrder) {
  const XYZAxisRange unit;
  XYZSamples sparse = Scatter(2493);
  const XYZSamples before = sparse;
  ASSERT_EQ(ThinSamplePoints(sparse, 50, unit).Outcome, GridOutcome::Done);
  EXPECT_EQ(sparse.X, before.X);

  XYZSamples dense = Scatter(2494);
  // -0.01 * 50 is -0.5, which a cast to int turns into 0, so a range check made after the cast
  // would let this point through.
  dense.X[0] = -0.01;  // just below the x range, yet inside the first cell if truncated
  const XYZSamples original = dense;
  ASSERT_EQ(ThinSamplePoints(dense, 50, unit).Outcome, GridOutcome::Done);
  ASSERT_LE(dense.X.size(), 2500u);
  ASSERT_LT(dense.X.size(), original.X.size());
  ASSERT_EQ(dense.C.size(), dense.X.size());
  // Numbers the cells column by column: x = 0.5, y = 0.25 gives 25 * 50 + 12 = 1262.
  const auto cellOf = [](Extended x, Extended y) {
    return static_cast<int>(x * 50) * 50 + static_cast<int>(y * 50);
  };
  std::set<int> cells;
  int last = -1;
  for (std::size_t k = 0; k < dense.X.size(); ++k) {
    const int cell = cellOf(dense.X[k], dense.Y[k]);
    // Strictly rising cell numbers prove both the output order and that no cell keeps two points.
    EXPECT_GT(cell, last) << "cell order";
    last = cell;
    cells.insert(cell);
    // the kept point is the first of its cell in table order, with its own z and c
    const auto idx = static_cast<std::size_t>(dense.Z[k]);
    EXPECT_NE(idx, 0u);
    EXPECT_EQ(original.X[idx], dense.X[k]);
    EXPECT_EQ(original.C[idx], dense.C[k]);
    // No earlier point may share the cell. The search starts at 1 because point 0 was moved
    // outside and does not count.
    for (std::size_t e = 1; e < idx; ++e) EXPECT_NE(cellOf(original.X[e], original.Y[e]), cell);
  }
  std::set<int> occupied;
  for (std::size_t k = 1; k < original.X.size(); ++k) occupied.insert(cellOf(original.X[k], original.Y[k]));
  EXPECT_EQ(cells, occupied);
}

TEST(XYZGriddingTest, ThinningRefusesFewerThanTwentyCells) {
  Alerts alerts;
  XYZSamples s = Scatter(2494);
  for (std::size_t k = 0; k < s.X.size(); ++k) {
    s.X[k] = 0.5 + (k % 19) * 0.001;  // 19 x-positions in one cell column ...
    s.Y[k] = 0.5 + (k % 19) * 0.02;   // ... and one y-cell each
  }
  // 2494 points are enough to start the thinning, but they fall in 19 cells, one short of twenty.
  // The copy shows that a refusal leaves x as it was.
  const XYZSamples before = s;
  const GridResult r = ThinSamplePoints(s, 50, XYZAxisRange{});
  EXPECT_EQ(r.Outcome, GridOutcome::Failed);
  EXPECT_EQ(r.Message, NotEnoughContourDataMessage);
  EXPECT_EQ(ErrorNo, ExplainedError);
  ASSERT_EQ(alerts.Texts.size(), 1u);
  EXPECT_EQ(alerts.Texts[0], GetMessageText(NotEnoughContourDataMessage));
  EXPECT_EQ(s.X, before.X);
}

// Samples on every tenth node of a 101 x 101 grid over [-1, 3] x [2, 4].
XYZSamples OnNodes(Extended (*f)(Extended, Extended), Extended colour) {
  XYZSamples s;
  // Steps of 10 give 11 x 11 = 121 samples with j running fastest, so node (i, j) belongs to
  // sample (i / 10) * 11 + j / 10.
  for (int i = 0; i <= 100; i += 10)
    for (int j = 0; j <= 100; j += 10) {
      const Extended x = -1 + 4 * static_cast<Extended>(i) / 100, y = 2 + 2 * static_cast<Extended>(j) / 100;
      s.X.push_back(x);
      s.Y.push_back(y);
      s.Z.push_back(f(x, y));
      s.C.push_back(colour);
    }
  return s;
}

Extended Wavy(Extended x, Extended y) { return std::sin(x) * y + x * x; }

TEST(XYZGriddingTest, RbfReproducesDataAtNodesAndConstantColourIsHalf) {
  for (const Extended sigma : {Extended(0), Extended(0.02)}) {
    XYZSamples s = OnNodes(Wavy, 7);
    const XYZSamples raw = s;
    // The colour value 7 equals both of its limits, so scaling has no width to divide by; the
    // middle, 0.5, is expected instead.
    XYZColourRange colours{0, 10, 7, 7};
    XYZGrid grid;
    const XYZAxisRange range{-1, 3, 2, 4};
    ASSERT_EQ(RbfGrid(s, range, GridNodeCount(101), sigma, true, colours, grid).Outcome, GridOutcome::Done);
    ASSERT_EQ(grid.Z.size(), 101u * 101u);
    ASSERT_EQ(grid.Colour.size(), 101u * 101u);
    std::size_t k = 0;
    for (int i = 0; i <= 100; i += 10)
      for (int j = 0; j <= 100; j += 10, ++k) {
        EXPECT_NEAR(static_cast<double>(grid.Z[grid.Node(i, j)]), static_cast<double>(raw.Z[k]), 1e-8) << sigma;
        EXPECT_NEAR(static_cast<double>(grid.Colour[grid.Node(i, j)]), 0.5, 1e-8) << sigma;
        // the samples are left in scaled coordinates
        EXPECT_NEAR(static_cast<double>(s.X[k]), i / 100.0, 1e-15);
      }
    // a node between samples is a genuine interpolation, not a copy
    EXPECT_NEAR(static_cast<double>(grid.Z[grid.Node(5, 5)]), static_cast<double>(Wavy(-0.8L, 2.1L)), 0.05);
  }
}

TEST(XYZGriddingTest, RbfColourFromZWhenThereIsNoColourColumn) {
  XYZSamples s = OnNodes(Wavy, 0);
  s.C.clear();
  const XYZSamples raw = s;
  XYZColourRange colours{-2, 20, 0, 0};
  XYZGrid grid;
  ASSERT_EQ(RbfGrid(s, {-1, 3, 2, 4}, 100, 0, true, colours, grid).Outcome, GridOutcome::Done);
  EXPECT_EQ(colours.CMin, -2);
  EXPECT_EQ(colours.CMax, 20);
  // Node (30, 70) is sample 3 * 11 + 7 = 40. With no colour column its z is scaled by the limits
  // -2 and 20, hence (z + 2) / 22.
  EXPECT_NEAR(static_cast<double>(grid.Colour[grid.Node(30, 70)]), static_cast<double>((raw.Z[3 * 11 + 7] + 2) / 22), 1e-8);
}

TEST(XYZGriddingTest, RbfFailuresShowTheirMessageAndLeaveNoGrid) {
  struct Case {
    std::size_t points;
    Integer message;
  };
  // one point with no smoothing: a zero matrix; too many points: refused before allocating
  for (const Case& c : {Case{1, SingularityError}, Case{10001, OutOfMemoryError}}) {
    Alerts alerts;
    XYZSamples s = Scatter(c.points);
    XYZColourRange colours;
    XYZGrid grid;
    const GridResult r = RbfGrid(s, XYZAxisRange{}, 50, 0, false, colours, grid);
    EXPECT_EQ(r.Outcome, GridOutcome::Failed) << c.points;
    EXPECT_EQ(r.Message, c.message);
    EXPECT_EQ(ErrorNo, ExplainedError);
    EXPECT_TRUE(grid.Z.empty());
    ASSERT_EQ(alerts.Texts.size(), 1u);
    EXPECT_EQ(alerts.Texts[0], GetMessageText(c.message));
  }
}

Extended Bowl(Extended x, Extended y) { return x * x + y * y; }

// A 21 x 21 block of z = x^2 + y^2 over [-2, 2]^2: the local quadratic is exact.
TEST(XYZGriddingTest, BiQuadraticReproducesAQuadraticAndKeepsConstantColour) {
  XYZSamples s;
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      const Extended x = -2 + static_cast<Extended>(i) / 5, y = -2 + static_cast<Extended>(j) / 5;
      s.X.push_back(x);
      s.Y.push_back(y);
      s.Z.push_back(Bowl(x, y));
      s.C.push_back(3.25);
    }
  s.X.push_back(5);  // outside: ignored
  s.Y.push_back(0);
  s.Z.push_back(1000);
  s.C.push_back(1000);
  const XYZSamples before = s;
  XYZColourRange colours{0, 8, 3.25, 3.25};
  XYZGrid grid;
  const Integer nodes = GridNodeCount(15);
  ASSERT_EQ(BiQuadraticGrid(s, {-2, 2, -2, 2}, nodes, true, colours, grid).Outcome, GridOutcome::Done);
  ASSERT_TRUE(grid.Valid());
  // Position 15 gives 57, which counts intervals here: with nodes on both edges there are 58 a
  // side.
  ASSERT_EQ(grid.Z.size(), (static_cast<std::size_t>(nodes) + 1) * (static_cast<std::size_t>(nodes) + 1));
  for (Integer i = 0; i <= nodes; ++i)
    for (Integer j = 0; j <= nodes; ++j) {
      const Extended x = -2 + 4 * static_cast<Extended>(i) / nodes, y = -2 + 4 * static_cast<Extended>(j) / nodes;
      // the nodes sit at their axis coordinates, as the curve makers read them
      EXPECT_NEAR(static_cast<double>(grid.X[static_cast<std::size_t>(i)]), static_cast<double>(x), 1e-12);
      EXPECT_NEAR(static_cast<double>(grid.Y[static_cast<std::size_t>(j)]), static_cast<double>(y), 1e-12);
      EXPECT_NEAR(static_cast<double>(grid.Z[grid.Node(i, j)]), static_cast<double>(Bowl(x, y)), 1e-9) << i << "," << j;
      // Unlike RbfGrid, which scales colours to 0..1, this method leaves them in their own units.
      EXPECT_NEAR(static_cast<double>(grid.Colour[grid.Node(i, j)]), 3.25, 1e-9);
    }
  EXPECT_EQ(s.X, before.X);
}

TEST(XYZGriddingTest, BiQuadraticRefusesTooFewOrCollinearPoints) {
  // A full quadratic in x and y has six coefficients, so five points cannot settle it.
  XYZSamples few = Scatter(5);
  XYZSamples line;  // plenty of points, but all on one line: no quadratic in y
  for (int k = 0; k < 40; ++k) {
    line.X.push_back(k / 40.0L);
    line.Y.push_back(k / 40.0L);
    line.Z.push_back(k);
  }
  for (const XYZSamples& s : {few, line}) {
    Alerts alerts;
    XYZColourRange colours;
    XYZGrid grid;
    const GridResult r = BiQuadraticGrid(s, XYZAxisRange{}, 50, false, colours, grid);
    EXPECT_EQ(r.Outcome, GridOutcome::Failed);
    EXPECT_EQ(r.Message, SingularPlotFitMessage);
    EXPECT_TRUE(grid.Z.empty());
    ASSERT_EQ(alerts.Texts.size(), 1u);
    EXPECT_EQ(alerts.Texts[0], GetMessageText(SingularPlotFitMessage));
  }
}

TEST(XYZGriddingTest, AbortLeavesNoGridAndShowsNothing) {
  for (const int stopAt : {0, 25, 96}) {
    for (const bool rbf : {true, false}) {
      Alerts alerts;
      XYZSamples s = Scatter(300);
      XYZColourRange colours;
      XYZGrid grid;
      int last = -1;
      bool monotone = true;
      // Returning true asks the gridding to stop. With stopAt 0 the first report does so, while 96
      // demands that both methods report at least that far. last starts at -1 so that a first
      // report of 0 passes.
      const GriddingProgress progress = [&](int percent) {
        monotone = monotone && percent >= last && percent <= 100;
        last = percent;
        return percent >= stopAt;
      };
      const GridResult r = rbf ? RbfGrid(s, XYZAxisRange{}, 50, 0.02, false, colours, grid, progress)
                               : BiQuadraticGrid(s, XYZAxisRange{}, 50, false, colours, grid, progress);
      EXPECT_EQ(r.Outcome, GridOutcome::Aborted) << stopAt << rbf;
      EXPECT_GE(last, stopAt);
      EXPECT_TRUE(monotone);
      EXPECT_TRUE(grid.Z.empty());
      EXPECT_TRUE(alerts.Texts.empty());
    }
  }
}

}  // namespace
