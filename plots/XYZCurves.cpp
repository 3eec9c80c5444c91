/*
 * Turns gridded or scattered x, y, z data into plot curve records: isolines with their labels,
 * banded contours, and 3-D surfaces or points. Isolines hold plain x, y points, while banded and
 * 3-D curves pack a header of settings and then the data into the same two arrays. Header elements
 * count from 1 through At but from 0 where an array is indexed directly, so element 21 is y[20].
 * The banded and 3-D builders copy the target's MinV and MaxV into the header, so these must be
 * set beforehand. Dialog choices go in after a banded curve is built, because building refills the
 * arrays.
 */
#include "plots/XYZCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NumberFormat.h"
#include "plots/drawing/PlotContours.h"

namespace {

constexpr Extended NPtsLimit = 32767;  // NPts is 16 bits
constexpr Integer BandHeader = 3, Header3D = 20;
constexpr Integer BandSettingsEnd = 25;  // y elements a banded curve needs
constexpr Extended ChoicesMarker = 999;

using Corner = ContourCorner;

// NaN, infinities and magnitudes from the marker value upwards, of either sign, all count as no
// data.
Boolean Missing(Extended z) { return !std::isfinite(z) || std::fabs(z) >= XYZMissingValue; }

// NX and NY count cells, so each direction has one node more. The product is taken in floating
// point so that a huge grid reaches the size checks without integer overflow.
Extended NodeCount(const XYZGrid& g) { return static_cast<Extended>(g.NX + 1) * (g.NY + 1); }

// The caller has already checked n against NPtsLimit, since the cast would not hold more. Elements
// not written afterwards read as 0.
void Allocate(PlotInfoRec& curve, Integer n) {
  curve.NPts = static_cast<SmallInt>(n);
  for (auto& a : curve.XYData) a.assign(static_cast<std::size_t>(n), 0);
}

// Element n (1-based) of array a.
Extended& At(PlotInfoRec& curve, Integer a, Integer n) { return curve.XYData[a][static_cast<std::size_t>(n - 1)]; }

// NaN is caught first because it passes through clamp unchanged and has no defined integer
// conversion.
SmallInt ToSmallInt(Extended v) {
  if (std::isnan(v)) return 0;
  return static_cast<SmallInt>(std::clamp<Extended>(std::round(v), -32768, 32767));
}

// Maps First to 0 and Last to 1: with levels from 10 to 30, a height of 15 gives 0.25. Nothing is
// clamped, so heights outside the levels fall below 0 or above 1.
Extended Normalised(Extended z, const ContourLevels& l) {
  const Extended span = l.Last - l.First;
  // A flat range has no height to show.
  if (!(span != 0) || !std::isfinite(span)) return 0;
  return (z - l.First) / span;
}

// Fills elements 1 to 11 of both arrays; 12 to 20 keep the zeros from Allocate, which must
// therefore run first. ViewSettingsOf3DCurve reads elements 6 to 10 back, so the positions and
// defaults of the two must agree.
void Write3DHeader(PlotInfoRec& curve, Integer nx, Integer ny, const Curve3DChoices& c) {
  At(curve, 0, 1) = nx;
  At(curve, 1, 1) = ny;
  for (Integer a = 0; a < 2; ++a) {
    At(curve, a, 2) = curve.MinV[a];
    At(curve, a, 3) = curve.MaxV[a];
  }
  At(curve, 0, 4) = c.Levels.First;
  At(curve, 1, 4) = c.Levels.Last;
  At(curve, 0, 5) = c.Legend ? 1 : 0;
  At(curve, 1, 5) = c.Levels.Interval;
  const Extended camera[3] = {3, 4, 8};
  for (Integer k = 0; k < 3; ++k) {
    At(curve, 0, 6 + k) = camera[k];
    At(curve, 1, 6 + k) = 1;
  }
  for (Integer a = 0; a < 2; ++a) {
    At(curve, a, 9) = -1;
    At(curve, a, 10) = 1;
  }
  At(curve, 0, 11) = c.ColourMin;
  At(curve, 1, 11) = c.ColourMax;
}

// The least and greatest height among each grid cell's corners that are not
// missing: a level outside them crosses neither of the cell's triangles.
struct CellRanges {
  std::vector<Extended> Low, High;  // cell (i, j) at i * NY + j
};

CellRanges RangesOf(const XYZGrid& g) {
  CellRanges r;
  const std::size_t cells = static_cast<std::size_t>(g.NX) * static_cast<std::size_t>(g.NY);
  // Starting from reversed infinities, a cell whose corners are all missing keeps Low above High,
  // and every finite level skips it.
  r.Low.assign(cells, std::numeric_limits<Extended>::infinity());
  r.High.assign(cells, -std::numeric_limits<Extended>::infinity());
  for (Integer i = 0; i < g.NX; ++i)
    for (Integer j = 0; j < g.NY; ++j) {
      const std::size_t c = static_cast<std::size_t>(i) * static_cast<std::size_t>(g.NY) + static_cast<std::size_t>(j);
      for (const std::size_t n : {g.Node(i, j), g.Node(i + 1, j), g.Node(i, j + 1), g.Node(i + 1, j + 1)}) {
        if (Missing(g.Z[n])) continue;
        r.Low[c] = std::min(r.Low[c], g.Z[n]);
        r.High[c] = std::max(r.High[c], g.Z[n]);
      }
    }
  return r;
}

// Splits each cell along its diagonal into two triangles and adds one segment for each triangle
// the level crosses. Consecutive pairs of points are separate segments, not a joined line. An
// unusable grid or a NaN level leaves the curve empty and returns 0.
Integer TraceLevel(const XYZGrid& grid, Extended level, PlotInfoRec& curve, const CellRanges* ranges) {
  std::vector<Extended> xs, ys;
  Integer count = 0;
  if (grid.Valid() && !std::isnan(level)) {
    // The bound keeps the count within 16-bit NPts on the largest grids.
    // The arrays grow with the points found, not with the grid: a fine
    // interval gives many short levels.
    const Integer cap = static_cast<Integer>(std::min<Extended>(2 * NodeCount(grid) + 1, NPtsLimit));
    auto corner = [&](Integer i, Integer j) {
      return Corner{grid.X[static_cast<std::size_t>(i)], grid.Y[static_cast<std::size_t>(j)], grid.Z[grid.Node(i, j)]};
    };
    auto trace = [&](Corner c1, Corner c2, Corner c3) {
      // Three swaps order the corners by height, so c1 to c3 is the edge spanning the whole range
      // of the triangle.
      if (c1.Z > c2.Z) std::swap(c1, c2);
      if (c1.Z > c3.Z) std::swap(c1, c3);
      if (c3.Z < c2.Z) std::swap(c2, c3);
      if (Missing(c1.Z) || Missing(c2.Z) || Missing(c3.Z)) return;
      // Stopping at cap - 1 leaves room for both points of a segment, so a pair is never split.
      if (level > c3.Z || level < c1.Z || count >= cap - 1) return;
      // The level always meets the edge c1 to c3; the middle corner decides the other one. With
      // heights 1, 2 and 4, level 1.5 crosses 1-4 and 1-2, while level 3 crosses 1-4 and 2-4.
      const Corner a = EdgeCrossing(c1, c3, level);
      const Corner b = level < c2.Z ? EdgeCrossing(c1, c2, level) : EdgeCrossing(c2, c3, level);
      for (const Corner& p : {a, b}) {
        xs.push_back(p.X);
        ys.push_back(p.Y);
        ++count;
      }
    };
    for (Integer i = 0; i < grid.NX; ++i)
      for (Integer j = 0; j < grid.NY; ++j) {
        if (ranges) {
          const std::size_t c =
              static_cast<std::size_t>(i) * static_cast<std::size_t>(grid.NY) + static_cast<std::size_t>(j);
          if (level < ranges->Low[c] || level > ranges->High[c]) continue;
        }
        trace(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1));
        trace(corner(i, j), corner(i, j + 1), corner(i + 1, j + 1));
      }
  }
  xs.shrink_to_fit();
  ys.shrink_to_fit();
  curve.NPts = static_cast<SmallInt>(count);
  curve.XYData[0] = std::move(xs);
  curve.XYData[1] = std::move(ys);
  return count;
}

}  // namespace

Integer TraceContourLevel(const XYZGrid& grid, Extended level, PlotInfoRec& curve) {
  return TraceLevel(grid, level, curve, nullptr);
}

// Returns the curves in rising level order, numbered without gaps because levels that yield no
// curve take no number. A non-positive or non-finite interval, or a grid without usable heights,
// gives an empty list.
std::vector<ContourCurve> TraceContourLevels(const XYZGrid& grid, const ContourLevels& levels,
                                             const PlotInfoRec& prototype, ContourLevelsLeftOut* leftOut) {
  if (leftOut) *leftOut = {};
  std::vector<ContourCurve> out;
  const ContourLevels& l = levels;
  if (!grid.Valid() || !std::isfinite(l.First) || !std::isfinite(l.Last) || !std::isfinite(l.Interval) ||
      !(l.Interval > 0))
    return out;
  Extended lo = 0, hi = 0;
  Boolean any = false;
  for (Extended z : grid.Z) {
    if (Missing(z)) continue;
    lo = any ? std::min(lo, z) : z;
    hi = any ? std::max(hi, z) : z;
    any = true;
  }
  if (!any) return out;
  // Each level visits only the cells it crosses.
  const CellRanges ranges = RangesOf(grid);
  // Levels below the data are passed over without tracing: a tiny interval
  // far from the data would otherwise trace for ever. Each level is reckoned
  // from the first, so no rounding piles up.
  Extended k = 0;
  // One step is held back as a margin for rounding: with First 0, Interval 1 and a lowest height
  // of 100.5, k starts at 99 instead of 100.
  if (l.First < lo) k = std::max<Extended>(0, std::floor((lo - l.First) / l.Interval) - 1);
  // An interval far finer than the data asks for tens of thousands of levels,
  // each as long as the grid allows: the points kept are bounded, so such a
  // plot ends after the levels that fit instead of taking all the memory.
  std::size_t points = 0;
  // Each level copies the prototype's settings, never its points.
  PlotInfoRec bare = prototype;
  bare.next = nullptr;
  bare.NPts = 0;
  bare.XYData[0] = {};
  bare.XYData[1] = {};
  for (;; k += 1) {
    // Once k is too large for adding 1 to change it, the level would stand still and the loop
    // would not end.
    if (k + 1 == k) break;  // the interval is lost against the level
    const Extended level = l.First + k * l.Interval;
    if (level > l.Last || level > hi) break;
    // Tested before tracing, so the reported level is the first one not tried. The last curve
    // accepted may carry the total past the budget.
    if (out.size() >= static_cast<std::size_t>(NPtsLimit) || points >= ContourPointBudget) {
      if (leftOut) *leftOut = {true, level};
      break;
    }
    auto curve = std::make_unique<PlotInfoRec>(bare);
    // Points come in pairs, so fewer than 3 means at most one segment, and such a level is
    // dropped.
    if (TraceLevel(grid, level, *curve, &ranges) < 3) continue;
    curve->PlotNo = static_cast<SmallInt>(out.size() + 1);
    points += static_cast<std::size_t>(curve->NPts);
    out.push_back({std::move(curve), level});
  }
  return out;
}

// Anchors the label at the middle of the traced points and maps that point linearly from the axis
// range to the frame. On failure, with fewer than two points or an axis of zero length, the label
// is left untouched.
Boolean MakeContourLabel(const PlotInfoRec& traced, Extended level, const LabelFrame& f, PlotTextRec& label) {
  const Integer held =
      static_cast<Integer>(std::min({static_cast<std::size_t>(std::max<SmallInt>(traced.NPts, 0)),
                                     traced.XYData[0].size(), traced.XYData[1].size()}));
  if (held < 2) return false;
  const Extended dx = traced.MaxV[0] - traced.MinV[0], dy = traced.MaxV[1] - traced.MinV[1];
  if (!(dx != 0) || !(dy != 0)) return false;
  // Half way in tracing order: 10 points give index 4, and the minimum of 2 gives index 0.
  const std::size_t anchor = static_cast<std::size_t>(held / 2 - 1);
  const Extended x = traced.XYData[0][anchor], y = traced.XYData[1][anchor];
  label = PlotTextRec{};
  label.theText = FormatNumberAuto(level, 3);
  label.Opaque = true;
  label.ColorNo = 0;
  label.StyleNo = 0;
  label.FontNo = f.FontNo;
  label.SizeNo = static_cast<SmallInt>(f.SizeNo - 1);
  label.LegendPlotNo = 0;
  label.Orientation = Horizontal;
  label.theRect.Left = ToSmallInt(std::round((x - traced.MinV[0]) / dx * (f.HMax - f.H0)) + f.H0);
  label.theRect.Top =
      ToSmallInt(std::round((y - traced.MinV[1]) / dy * (f.VMax - f.V0)) + f.V0 - (f.SizeNo / 2 + 1));
  // The window sizes the item.
  label.theRect.Right = 999;
  label.theRect.Bottom = 999;
  return true;
}

// Heights go into x from element 4 on, while y holds the settings alongside them. Returns false
// with the curve unchanged when the grid does not fit.
Boolean MakeBandedCurve(const XYZGrid& grid, const BandChoices& c, PlotInfoRec& curve, const PlotInfoRec* old) {
  if (!grid.Valid()) return false;
  const Extended n = NodeCount(grid) + BandHeader;
  // A grid of 3 by 3 cells gives 16 + 3 = 19 elements, too few for the settings; 180 by 180 gives
  // 32764 and still fits, 181 by 181 does not.
  if (n < BandSettingsEnd || n > NPtsLimit) return false;
  // Settings kept from the curve being replaced, read before it may be
  // overwritten (old can be the curve itself).
  Extended kept[6] = {1, 5, 10, 60, 3, 1};  // elements 7 and 12..16
  if (old) {
    const Integer oldHeld =
        static_cast<Integer>(std::min({static_cast<std::size_t>(std::max<SmallInt>(old->NPts, 0)),
                                       old->XYData[1].size()}));
    const Integer elements[6] = {7, 12, 13, 14, 15, 16};
    for (Integer k = 0; k < 6; ++k)
      if (elements[k] <= oldHeld) kept[k] = old->XYData[1][static_cast<std::size_t>(elements[k] - 1)];
  }
  // The sign of element 12 carries the gradient choice and its size the kept value: 5 stays 5 with
  // a gradient and becomes -5 without. The old sign is removed first, as it may reflect the
  // previous choice.
  kept[1] = std::fabs(kept[1]) * (c.Gradient ? 1 : -1);
  Allocate(curve, static_cast<Integer>(n));
  At(curve, 0, 1) = grid.NX;
  At(curve, 1, 1) = grid.NY;
  for (Integer a = 0; a < 2; ++a) {
    At(curve, a, 2) = curve.MinV[a];
    At(curve, a, 3) = curve.MaxV[a];
  }
  At(curve, 1, 4) = c.Levels.First;
  At(curve, 1, 5) = c.Levels.Last;
  At(curve, 1, 6) = c.Levels.Interval;
  At(curve, 1, 7) = kept[0];
  for (Integer k = 0; k < 4; ++k) At(curve, 1, 8 + k) = c.AxisVar[k];
  for (Integer k = 1; k < 6; ++k) At(curve, 1, 11 + k) = kept[k];
  for (Integer i = 0; i <= grid.NX; ++i)
    for (Integer j = 0; j <= grid.NY; ++j)
      At(curve, 0, 4 + static_cast<Integer>(grid.Node(i, j))) = grid.Z[grid.Node(i, j)];
  return true;
}

void StoreContourDialogChoices(PlotInfoRec& curve, const ContourDialogChoices& c) {
  auto& y = curve.XYData[1];
  if (curve.NPts < BandSettingsEnd || y.size() < static_cast<std::size_t>(BandSettingsEnd)) return;
  // The marker tells stored choices from the zeros a freshly built curve has here; the reader
  // refuses a curve without it and leaves its output alone.
  y[20] = ChoicesMarker;
  y[21] = c.TableTab;
  y[22] = c.ListX;
  y[23] = c.ListY;
  y[24] = c.ListZ;
}

Boolean ReadContourDialogChoices(const PlotInfoRec& curve, ContourDialogChoices& c) {
  const auto& y = curve.XYData[1];
  if (curve.NPts < BandSettingsEnd || y.size() < static_cast<std::size_t>(BandSettingsEnd) || y[20] != ChoicesMarker)
    return false;
  c = {ToSmallInt(y[21]), ToSmallInt(y[22]), ToSmallInt(y[23]), ToSmallInt(y[24])};
  return true;
}

Boolean Make3DSurfaceCurve(const XYZGrid& grid, const Curve3DChoices& c, PlotInfoRec& curve) {
  if (!grid.Valid()) return false;
  const Extended n = NodeCount(grid) + Header3D;
  if (n > NPtsLimit) return false;
  Allocate(curve, static_cast<Integer>(n));
  Write3DHeader(curve, grid.NX, grid.NY, c);
  // A separate colour value is stored as it is, unlike the height, which is scaled by the levels.
  // Otherwise the scaled height serves for both.
  const Boolean colour = c.ColourVar != c.ZVar && grid.HasColour();
  for (Integer i = 0; i <= grid.NX; ++i)
    for (Integer j = 0; j <= grid.NY; ++j) {
      const std::size_t node = grid.Node(i, j);
      const Integer e = Header3D + 1 + static_cast<Integer>(node);
      const Extended h = Normalised(grid.Z[node], c.Levels);
      At(curve, 0, e) = h;
      At(curve, 1, e) = colour ? grid.Colour[node] : h;
    }
  return true;
}

// Returns the number of points kept, or -1 with the curve unchanged when they do not fit. A result
// of 0 still leaves a valid header-only curve.
Integer Make3DPointCurve(const std::vector<XYZPoint>& points, const AxisRange ranges[3], const Curve3DChoices& c,
                         PlotInfoRec& curve) {
  Extended lo[3], hi[3];
  for (Integer a = 0; a < 3; ++a) {
    lo[a] = ranges[a].Log ? std::log10(ranges[a].Min) : ranges[a].Min;
    hi[a] = ranges[a].Log ? std::log10(ranges[a].Max) : ranges[a].Max;
  }
  // An empty or unusable range gives no number, which keeps no point.
  auto scaled = [&](Integer a, Extended v) { return 2 * (v - lo[a]) / (hi[a] - lo[a]) - 1; };
  // On a linear axis from 10 to 20, 12.5 scales to -0.5 and is kept, while 21 scales to 1.2 and is
  // dropped. NaN fails both comparisons.
  auto inside = [](Extended s) { return s >= -1 && s <= 1; };
  std::vector<XYZPoint> kept;
  for (const XYZPoint& p : points) {
    const XYZPoint s{scaled(0, p.X), scaled(1, p.Y), scaled(2, p.Z)};
    if (inside(s.X) && inside(s.Y) && inside(s.Z)) kept.push_back(s);
  }
  const Integer m = static_cast<Integer>(std::min<std::size_t>(kept.size(), static_cast<std::size_t>(NPtsLimit)));
  // Each point takes two elements, so 16373 points fill 32766 elements and one more is refused.
  if (Header3D + 2 * static_cast<Extended>(kept.size()) > NPtsLimit) return -1;
  Allocate(curve, Header3D + 2 * m);
  // The grid counts are a fixed 2 by 2 here; the number of points follows from NPts as (NPts - 20)
  // / 2.
  Write3DHeader(curve, 2, 2, c);
  for (Integer k = 0; k < m; ++k) {
    const XYZPoint& s = kept[static_cast<std::size_t>(k)];
    At(curve, 0, Header3D + 1 + k) = s.X;
    At(curve, 1, Header3D + 1 + k) = s.Y;
    // The z values follow all the x values: with 5 points, x takes elements 21 to 25 and z 26 to
    // 30, with y beside x.
    At(curve, 0, Header3D + m + 1 + k) = s.Z;
  }
  return m;
}

// Only the length is tested for a header, so the caller must pass a 3-D curve. The legend comes
// from the argument, not from element 5.
View3DSettings ViewSettingsOf3DCurve(const PlotInfoRec& curve, Boolean legend) {
  View3DSettings v;
  v.ShowLegend = legend;
  const auto& xs = curve.XYData[0];
  const auto& ys = curve.XYData[1];
  const std::size_t held = std::min({static_cast<std::size_t>(std::max<SmallInt>(curve.NPts, 0)), xs.size(), ys.size()});
  // A curve without a header gets the values a new 3-D curve carries.
  const Boolean header = held >= static_cast<std::size_t>(Header3D);
  const Extended camera[3] = {3, 4, 8};
  for (Integer k = 0; k < 3; ++k) {
    v.Camera[k] = static_cast<Single>(header ? xs[static_cast<std::size_t>(5 + k)] : camera[k]);
    v.Scaling[k] = header ? ys[static_cast<std::size_t>(5 + k)] : 1;
  }
  v.XSampling[0] = header ? xs[8] : -1;
  v.XSampling[1] = header ? xs[9] : 1;
  v.YSampling[0] = header ? ys[8] : -1;
  v.YSampling[1] = header ? ys[9] : 1;
  return v;
}
