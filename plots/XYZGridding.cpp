/*
 * Turns scattered samples into heights, and on request colours, at the nodes of a square grid.
 * Samples may first be thinned to one per cell; then either one global multiquadric is solved for
 * all of them or a small quadratic is fitted afresh at each node. Both gridders scale positions to
 * 0..1 by the axis ranges, work in those coordinates and write through XYZGrid::Node. They start
 * by emptying the grid, and a failure or a stop asked for through the progress callback empties it
 * again, so a caller sees a full grid or none.
 */
#include "plots/XYZGridding.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>

#include "core/ErrorState.h"
#include "core/LinearSystems.h"
#include "core/MessageTable.h"
#include "core/Messages.h"

namespace {

// The multiquadric needs an n x n matrix of doubles; thinning never leaves more
// than 100 x 100 points, and beyond that the matrix would not fit in memory.
constexpr std::size_t MaxRbfPoints = 10000;

void ClearGrid(XYZGrid& grid) { grid = XYZGrid{}; }

// Empties the grid, shows the message and sets the error state in one step, so a caller can return
// the result directly without reporting it again.
GridResult Fail(Integer message, XYZGrid& grid) {
  ClearGrid(grid);
  ShowAlert(GetMessageText(message), 0, false);
  SetError(ExplainedError);
  return {GridOutcome::Failed, message};
}

// Unlike a failure, a stop by the user shows no alert and leaves the error state alone.
GridResult Aborted(XYZGrid& grid) {
  ClearGrid(grid);
  return {GridOutcome::Aborted, 0};
}

// An empty callback counts as a user who does not stop.
bool AskAbort(const GriddingProgress& progress, int percent) { return progress && progress(percent); }

int RoundPercent(double v) { return static_cast<int>(std::lround(v)); }

// Colour values of a 3-D surface: C, or Z with its range when there is no C.
std::vector<Extended> ColourValues(const XYZSamples& s, XYZColourRange& colours) {
  // Without a colour column the z range replaces the colour range, so callers must read CMin and
  // CMax after this call, not before.
  if (s.C.empty()) {
    colours.CMin = colours.ZMin;
    colours.CMax = colours.ZMax;
    return s.Z;
  }
  return s.C;
}

// Colour is sized from Z, so the grid has to be laid out first. A count outside EvenXYZGrid's
// limits leaves both arrays empty.
void ShapeGrid(XYZGrid& grid, const XYZAxisRange& range, Integer nGridX, bool colour) {
  grid = EvenXYZGrid(nGridX, nGridX, range.MinX, range.MaxX, range.MinY, range.MaxY);
  if (colour) grid.Colour.assign(grid.Z.size(), 0);
}

// Crout's factorisation as LuDecompose does it, sum for sum in the same
// order, a block of columns at a time: the multiquadric's matrix is far
// larger than the caches, and a column at a time reads every row once per
// column. Each row's part left of the block is taken against all the
// block's columns in one pass; the terms within the block follow column by
// column.
LuOutcome CroutFactor(std::vector<std::vector<double>>& a, std::vector<std::size_t>& perm,
                      const std::function<bool(std::size_t step)>& onStep) {
  constexpr std::size_t B = 32;
  const std::size_t n = a.size();
  perm.assign(n, 0);
  std::vector<double> scale(n), block(n * B);
  std::size_t step = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double big = 0;
    for (double v : a[i]) big = std::max(big, std::fabs(v));
    // A row of zeros is the one case reported as singular; a zero pivot met later is replaced
    // instead.
    if (big == 0) return LuOutcome::Singular;
    // Pivots are compared relative to the largest entry of their row, so a row of large numbers
    // does not win by its size alone.
    scale[i] = 1 / big;
    // One step per row here and one per column below make 2n steps in all; RbfGrid's percentages
    // rest on that total.
    if (onStep && !onStep(++step)) return LuOutcome::Aborted;
  }
  for (std::size_t j0 = 0; j0 < n; j0 += B) {
    const std::size_t width = std::min(B, n - j0);
    // block[i * B + b]: the sum of row i for column j0 + b so far.
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t b = 0; b < width; ++b) block[i * B + b] = a[i][j0 + b];
    // Rows go downwards because row i needs the finished block values of the rows k above it. For
    // i < j0 the result is already the final upper part; from j0 on it still lacks the terms
    // within the block.
    for (std::size_t i = 0; i < n; ++i) {
      const double* row = a[i].data();
      const std::size_t upto = std::min(i, j0);
      double sums[B];
      // All B sums are carried even when the last block is narrower; the surplus columns are not
      // copied back into a.
      std::copy_n(&block[i * B], B, sums);
      for (std::size_t k = 0; k < upto; ++k) {
        const double r = row[k];
        const double* u = &block[k * B];
        for (std::size_t b = 0; b < B; ++b) sums[b] -= r * u[b];
      }
      std::copy_n(sums, B, &block[i * B]);
    }
    for (std::size_t b = 0; b < width; ++b) {
      const std::size_t j = j0 + b;
      for (std::size_t i = j0; i < n; ++i) {
        const double* row = a[i].data();
        double sum = block[i * B + b];
        const std::size_t upto = std::min(i, j);
        // row[k] already holds finished multipliers, as the columns j0 to j - 1 were written back
        // and divided before column j is begun.
        for (std::size_t k = j0; k < upto; ++k) sum -= row[k] * block[k * B + b];
        block[i * B + b] = sum;
      }
      double big = 0;
      std::size_t imax = j;
      for (std::size_t i = j; i < n; ++i) {
        const double t = scale[i] * std::fabs(block[i * B + b]);
        // With >=, the lowest row wins among equal candidates.
        if (t >= big) {
          big = t;
          imax = i;
        }
      }
      for (std::size_t i = 0; i < n; ++i) a[i][j] = block[i * B + b];
      if (j != imax) {
        // The whole row moves, multipliers included, and so must its partial sums for the block's
        // later columns; otherwise those sums would belong to another row. Row j's scale is not
        // needed again, so it is only copied down.
        std::swap(a[imax], a[j]);
        scale[imax] = scale[j];
        for (std::size_t c = b + 1; c < width; ++c) std::swap(block[imax * B + c], block[j * B + c]);
      }
      // perm lists the exchange made at each step, not the final order of the rows, so it has to
      // be applied in sequence.
      perm[j] = imax;
      // A tiny pivot keeps the division below finite when the column has cancelled to exactly
      // zero.
      if (a[j][j] == 0) a[j][j] = 1e-20;
      if (j + 1 < n) {
        const double inv = 1 / a[j][j];
        for (std::size_t i = j + 1; i < n; ++i) a[i][j] *= inv;
      }
      if (onStep && !onStep(++step)) return LuOutcome::Aborted;
    }
  }
  return LuOutcome::Factored;
}

}  // namespace

Boolean XYZGrid::Valid() const {
  // The limits are tested before the casts, so a negative count cannot turn into a huge size.
  if (NX < 1 || NY < 1 || NX > 32767 || NY > 32767) return false;
  const std::size_t nodes = static_cast<std::size_t>(NX + 1) * static_cast<std::size_t>(NY + 1);
  return X.size() == static_cast<std::size_t>(NX) + 1 && Y.size() == static_cast<std::size_t>(NY) + 1 &&
         Z.size() == nodes && (Colour.empty() || Colour.size() == nodes);
}

Boolean XYZGrid::HasColour() const { return !Colour.empty() && Colour.size() == Z.size(); }

// Counts outside 1..32767 give a default grid, for which Valid is false. Each node is computed
// from its own fraction rather than by adding a step, so rounding does not build up: nx = 4 over
// 0..2 gives 0, 0.5, 1, 1.5, 2.
XYZGrid EvenXYZGrid(Integer nx, Integer ny, Extended xMin, Extended xMax, Extended yMin, Extended yMax) {
  XYZGrid g;
  if (nx < 1 || ny < 1 || nx > 32767 || ny > 32767) return g;
  g.NX = nx;
  g.NY = ny;
  for (Integer i = 0; i <= nx; ++i) g.X.push_back(xMin + static_cast<Extended>(i) / nx * (xMax - xMin));
  for (Integer j = 0; j <= ny; ++j) g.Y.push_back(yMin + static_cast<Extended>(j) / ny * (yMax - yMin));
  g.Z.assign(static_cast<std::size_t>(nx + 1) * static_cast<std::size_t>(ny + 1), 0);
  return g;
}

// Integer division makes the ends 50 and 100; position 50 of 101 gives 2500 / 101 = 24, so 74.
Integer GridNodeCount(int position, int trackMax) {
  if (trackMax <= 0) return 50;
  position = std::clamp(position, 0, trackMax);
  return position * 50 / trackMax + 50;
}

Extended SmoothingSigma(int position) { return static_cast<Extended>(position) / 50; }

GridResult ThinSamplePoints(XYZSamples& s, Integer nGridX, const XYZAxisRange& range) {
  // At most 100 x 100 cells, which keeps a thinned set within MaxRbfPoints.
  const Integer t = std::clamp<Integer>(nGridX, 1, 100);
  const std::size_t n = s.X.size();
  // Sparse samples pass unchanged, those outside the ranges included. For t = 50 thinning starts
  // at 2494 points. The sum is signed because t * t - 6 is negative for t below 3.
  if (static_cast<long long>(n) < static_cast<long long>(t) * t - 6) return {};
  const bool hasC = !s.C.empty();
  // cell (ix, iy) -> first point in it, or n when empty
  std::vector<std::size_t> owner(static_cast<std::size_t>(t) * t, n);
  std::size_t claimed = 0;
  const Extended wx = range.MaxX - range.MinX, wy = range.MaxY - range.MinY;
  for (std::size_t k = 0; k < n; ++k) {
    const Extended fx = (s.X[k] - range.MinX) / wx * t, fy = (s.Y[k] - range.MinY) / wy * t;
    // comparisons written so that NaN (a zero-width range) drops the point
    if (!(fx >= 0 && fx < t && fy >= 0 && fy < t)) continue;
    // Cells are numbered along y first: t = 50, fx = 12.7 and fy = 3.2 give 12 * 50 + 3 = 603. The
    // test above keeps the index below t * t.
    const std::size_t cell = static_cast<std::size_t>(fx) * t + static_cast<std::size_t>(fy);
    if (owner[cell] != n) continue;
    owner[cell] = k;
    ++claimed;
  }
  if (claimed < 20) {
    ShowAlert(GetMessageText(NotEnoughContourDataMessage), 0, false);
    SetError(ExplainedError);
    return {GridOutcome::Failed, NotEnoughContourDataMessage};
  }
  XYZSamples kept;
  // The kept samples come out in cell order, not in their input order.
  for (std::size_t k : owner) {
    if (k == n) continue;
    kept.X.push_back(s.X[k]);
    kept.Y.push_back(s.Y[k]);
    kept.Z.push_back(s.Z[k]);
    if (hasC) kept.C.push_back(s.C[k]);
  }
  s = std::move(kept);
  return {};
}

// The surface is a sum of w[k] * sqrt(sigma + distance squared) over the samples, with weights
// solved so that it meets the sample values. Once X and Y are scaled they stay so, even after a
// failure; a second call needs the original samples.
GridResult RbfGrid(XYZSamples& s, const XYZAxisRange& range, Integer nGridX, Extended sigma, bool colourSurface,
                   XYZColourRange& colours, XYZGrid& grid, const GriddingProgress& progress) {
  ClearGrid(grid);
  const std::size_t n = s.X.size();
  if (n == 0 || nGridX <= 0) return Fail(NotEnoughContourDataMessage, grid);
  // At the limit the matrix already takes 10000 x 10000 doubles, about 800 MB.
  if (n > MaxRbfPoints) return Fail(OutOfMemoryError, grid);
  const double wx = static_cast<double>(range.MaxX - range.MinX), wy = static_cast<double>(range.MaxY - range.MinY);
  for (std::size_t k = 0; k < n; ++k) {
    s.X[k] = (s.X[k] - range.MinX) / wx;
    s.Y[k] = (s.Y[k] - range.MinY) / wy;
  }
  std::vector<std::vector<double>> a;
  std::vector<double> w, wc;
  std::vector<std::size_t> perm;
  try {
    a.assign(n, std::vector<double>(n));
    w.resize(n);
    perm.reserve(n);
    if (colourSurface) wc.resize(n);
    ShapeGrid(grid, range, nGridX, colourSurface);
  } catch (const std::bad_alloc&) {
    return Fail(OutOfMemoryError, grid);
  }
  const double sg = static_cast<double>(sigma);
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t l = k; l < n; ++l) {
      const double dx = static_cast<double>(s.X[k] - s.X[l]), dy = static_cast<double>(s.Y[k] - s.Y[l]);
      // The matrix is symmetric, so half the roots are computed; the diagonal is sqrt(sigma).
      a[k][l] = a[l][k] = std::sqrt(sg + dx * dx + dy * dy);
    }
    // w starts as the right-hand side and becomes the weights when it is solved in place.
    w[k] = static_cast<double>(s.Z[k]);
  }
  if (colourSurface) {
    const std::vector<Extended> c = ColourValues(s, colours);
    const bool spread = colours.CMin < colours.CMax;
    for (std::size_t k = 0; k < n; ++k)
      wc[k] = spread ? static_cast<double>((c[k] - colours.CMin) / (colours.CMax - colours.CMin)) : 0.5;
  }
  if (AskAbort(progress, 0)) return Aborted(grid);
  int counter = 0;
  const auto step = [&](std::size_t done) {
    // The callback is asked at every eleventh step. Scaling the rows covers 0 to 20 percent, the
    // columns 20 to 90: for n = 100, step 55 shows 11 and step 154 shows 58.
    if (++counter <= 10) return true;
    counter = 0;
    const int percent = done <= n ? RoundPercent(20.0 * done / n) : RoundPercent(70.0 * (done - n) / n) + 20;
    return !AskAbort(progress, percent);
  };
  switch (CroutFactor(a, perm, step)) {
    case LuOutcome::Singular:
      return Fail(SingularityError, grid);
    case LuOutcome::Aborted:
      return Aborted(grid);
    case LuOutcome::Factored:
      break;
  }
  if (AskAbort(progress, 90)) return Aborted(grid);
  // The factors in a serve both right-hand sides, so the colours cost one more substitution and no
  // second factorisation.
  LuBackSubstitute(a, perm, w);
  if (colourSurface) {
    if (AskAbort(progress, 95)) return Aborted(grid);
    LuBackSubstitute(a, perm, wc);
  }
  for (Integer i = 0; i <= nGridX; ++i) {
    if (AskAbort(progress, RoundPercent(5.0 * i / nGridX) + 95)) return Aborted(grid);
    const double u = static_cast<double>(i) / nGridX;
    for (Integer j = 0; j <= nGridX; ++j) {
      const double v = static_cast<double>(j) / nGridX;
      double z = 0, c = 0;
      // Every sample contributes to every node: 101 x 101 nodes and 10000 samples take about 102
      // million roots, hence the question to the user once per grid column.
      for (std::size_t k = 0; k < n; ++k) {
        const double dx = static_cast<double>(s.X[k]) - u, dy = static_cast<double>(s.Y[k]) - v;
        const double r = std::sqrt(sg + dx * dx + dy * dy);
        z += w[k] * r;
        if (colourSurface) c += wc[k] * r;
      }
      grid.Z[grid.Node(i, j)] = z;
      // Colours stay on the normalised scale and are not clamped, so between or beyond samples
      // they can leave 0..1.
      if (colourSurface) grid.Colour[grid.Node(i, j)] = c;
    }
  }
  return {};
}

// Solves a 6 x 6 system of normal equations per node, so the surface smooths the samples rather
// than passing through them.
GridResult BiQuadraticGrid(const XYZSamples& s, const XYZAxisRange& range, Integer nGridX, bool colourSurface,
                           XYZColourRange& colours, XYZGrid& grid, const GriddingProgress& progress) {
  ClearGrid(grid);
  if (nGridX <= 0) return Fail(SingularPlotFitMessage, grid);
  std::vector<Extended> colourIn;
  bool spread = false;
  if (colourSurface) {
    colourIn = ColourValues(s, colours);
    spread = colours.CMin < colours.CMax;
  }
  const Extended wx = range.MaxX - range.MinX, wy = range.MaxY - range.MinY;
  std::vector<Extended> px, py, pz, pc;
  for (std::size_t k = 0; k < s.X.size(); ++k) {
    const Extended x = (s.X[k] - range.MinX) / wx, y = (s.Y[k] - range.MinY) / wy;
    // Both edges count as inside, and the negated test also drops NaN from a zero-width range.
    if (!(x >= 0 && x <= 1 && y >= 0 && y <= 1)) continue;
    px.push_back(x);
    py.push_back(y);
    pz.push_back(s.Z[k]);
    if (colourSurface)
      pc.push_back(spread ? (colourIn[k] - colours.CMin) / (colours.CMax - colours.CMin) : colourIn[k]);
  }
  const std::size_t m = px.size();
  // six coefficients need at least six points
  if (m < 6) return Fail(SingularPlotFitMessage, grid);
  // nGridX = 50 fits 75 neighbours and nGridX = 10 fits 25, but no more than there are samples.
  const std::size_t nb = std::min<std::size_t>(std::max<Integer>(3 * nGridX / 2, 25), m);
  ShapeGrid(grid, range, nGridX, colourSurface);
  std::vector<Extended> d(m);
  std::vector<std::size_t> order(m);
  const auto basis = [](Extended x, Extended y, Extended* b) {
    b[0] = 1;
    b[1] = x;
    b[2] = y;
    b[3] = x * x;
    b[4] = y * y;
    b[5] = x * y;
  };
  for (Integer i = 0; i <= nGridX; ++i) {
    if (AskAbort(progress, RoundPercent(100.0 * i / nGridX))) return Aborted(grid);
    const Extended u = static_cast<Extended>(i) / nGridX;
    for (Integer j = 0; j <= nGridX; ++j) {
      const Extended v = static_cast<Extended>(j) / nGridX;
      // The weight of a sample is 1 / d. The added 1 avoids a division by zero at a node lying on
      // a sample and keeps the weights between 1 and 1/3, since the squared distance in the unit
      // square is at most 2.
      for (std::size_t k = 0; k < m; ++k) d[k] = (u - px[k]) * (u - px[k]) + (v - py[k]) * (v - py[k]) + 1;
      std::iota(order.begin(), order.end(), std::size_t{0});
      // Only the nearest nb are fitted: they come in the order a stable sort
      // of every distance gives them, without sorting the rest.
      std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(nb), order.end(),
                        [&](std::size_t p, std::size_t q) { return d[p] < d[q] || (d[p] == d[q] && p < q); });
      std::vector<std::vector<Extended>> normal(6, std::vector<Extended>(6, 0));
      std::vector<Extended> rz(6, 0), rc(6, 0);
      for (std::size_t r = 0; r < nb; ++r) {
        const std::size_t k = order[r];
        Extended b[6];
        basis(px[k], py[k], b);
        for (int p = 0; p < 6; ++p) {
          for (int q = 0; q < 6; ++q) normal[p][q] += b[p] * b[q] / d[k];
          rz[p] += pz[k] * b[p] / d[k];
          if (colourSurface) rc[p] += pc[k] * b[p] / d[k];
        }
      }
      // Copied before the first solve, so the colour fit starts from the same matrix whatever that
      // solve does to its argument.
      std::vector<std::vector<Extended>> normalC = normal;
      if (!GaussJordanSolve(normal, rz)) return Fail(SingularPlotFitMessage, grid);
      Extended at[6];
      basis(u, v, at);
      Extended z = 0;
      for (int p = 0; p < 6; ++p) z += rz[p] * at[p];
      grid.Z[grid.Node(i, j)] = z;
      if (colourSurface) {
        // the matrix is the one just solved, so this fit is regular too
        if (!GaussJordanSolve(normalC, rc)) return Fail(SingularPlotFitMessage, grid);
        Extended c = 0;
        for (int p = 0; p < 6; ++p) c += rc[p] * at[p];
        grid.Colour[grid.Node(i, j)] = c;
      }
    }
  }
  return {};
}
