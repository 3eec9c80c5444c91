/*
 * Draws contour lines from point pairs, and grids of Z values as coloured bands, gradient arrows
 * and a legend. DrawBandedPlot has ReadBandGrid turn the curve's packed data into a BandGrid, and
 * the selectors in the Y data then decide which parts are drawn. That check must succeed first,
 * because the later steps index the nodes and divide by the interval without testing them again.
 * For the bands each grid cell is split into two triangles, which are cut at the band levels and
 * filled piece by piece.
 */
#include "plots/drawing/PlotContours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "core/NumberFormat.h"
#include "plots/drawing/PlotAxes.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotLines.h"

namespace {

// More bands than this cannot be told apart (the colour scale has 256
// steps) and would only cost time; they are treated like a quotient beyond
// 32 bits.
constexpr Extended MaxBands = 1000;
// Replaces the band count alone; the interval stays as read.
constexpr Integer FallbackBands = 5;
// A grid side no document can hold (NPts is 16 bits); bounds the products.
constexpr Extended MaxGridSide = 32767;

// A triangle corner in pixels with its Z value.
using Corner = ContourCorner;

// A triangle cut by two levels has at most five corners.
struct Piece {
  // Just the first Count entries hold corners.
  std::array<Corner, 6> At;
  std::size_t Count = 0;
  void Add(const Corner& c) {
    if (Count < At.size()) At[Count++] = c;
  }
};

// The part of the polygon on one side of a level (Z at or above it when
// above is set, else at or below).
Piece CutAtLevel(const Piece& poly, Extended level, Boolean above) {
  // Walks the edges in order, keeping corners on the wanted side and adding a point where an edge
  // changes sides. Z values 0, 1 and 2 cut above 1.5 leave the corner 2 and two crossings. A
  // corner exactly on the level belongs to both sides, so neighbouring bands meet without a gap.
  Piece out;
  for (std::size_t k = 0; k < poly.Count; ++k) {
    const Corner& a = poly.At[k];
    const Corner& b = poly.At[(k + 1) % poly.Count];
    const Boolean inA = above ? a.Z >= level : a.Z <= level;
    const Boolean inB = above ? b.Z >= level : b.Z <= level;
    if (inA) out.Add(a);
    if (inA != inB) out.Add(EdgeCrossing(a, b, level));
  }
  return out;
}

void FillBandPolygon(PlotPass& pass, const BandGrid& grid, const Piece& corners, Integer band) {
  // A cut that merely touches the triangle leaves a point or an edge, which has no area to fill.
  if (corners.Count < 3) return;
  std::vector<PlotPoint> points(corners.Count);
  for (std::size_t k = 0; k < corners.Count; ++k)
    points[k] = {ClampedPixel(corners.At[k].X), ClampedPixel(corners.At[k].Y)};
  const TColor color = BandFillColor(pass, grid, band);
  pass.Canvas.SetBrush({color, PlotBrushStyle::Solid});
  // The outline takes the fill colour, so no foreign line shows between neighbouring pieces.
  pass.Canvas.SetPen({color, 1, PlotPenStyle::Solid, PlotPenMode::Copy});
  pass.Canvas.Polygon(points);
}

// Every point of the triangle in the colour of the band its interpolated Z
// lies in.
void FillTriangle(PlotPass& pass, const BandGrid& grid, std::array<Corner, 3> t) {
  // One node without a finite Z leaves the whole triangle unpainted.
  for (const Corner& c : t)
    if (!std::isfinite(c.Z)) return;
  Piece whole;
  for (const Corner& c : t) whole.Add(c);
  std::array<Extended, 3> z{t[0].Z, t[1].Z, t[2].Z};
  std::sort(z.begin(), z.end());
  const Extended z1 = z[0], z3 = z[2];
  // Band 0 lies below ZMin, bands 1 to NB follow upward, and NB + 1 takes what is above.
  const Integer top = grid.NB + 1;
  if (z3 <= grid.ZMin) {
    FillBandPolygon(pass, grid, whole, 0);
    return;
  }
  if (z1 >= grid.ZMax) {
    // A lowest corner exactly at ZMax still counts as the highest regular band.
    FillBandPolygon(pass, grid, whole, z1 == grid.ZMax ? grid.NB : top);
    return;
  }
  if (z3 > grid.ZMax) {
    // Painted first as a ground for the loop, whose last band ends at level(NB + 1); whatever lies
    // higher keeps this colour.
    FillBandPolygon(pass, grid, whole, top);
  } else if (z1 >= grid.ZMin) {
    // Within one band (the common case on fine grids): no cutting.
    const Integer band = BandOfValue(grid, z1);
    if (band == BandOfValue(grid, z3)) {
      FillBandPolygon(pass, grid, whole, band);
      return;
    }
  }
  // Gives the upper limit of band k, whose lower limit is level(k - 1). With ZMin 0 and an
  // interval of 10, band 3 runs from 20 to 30.
  auto level = [&](Integer k) { return grid.ZMin + static_cast<Extended>(k) * grid.Interval; };
  // Bands wholly below the triangle are skipped without a look.
  Integer k = 0;
  if (z1 > grid.ZMin) {
    const Extended q = std::floor((z1 - grid.ZMin) / grid.Interval);
    // The quotient is clamped before the cast because it may not fit an Integer. The start is at
    // or just before the first band needed: a lowest Z of 25 at interval 10 gives 2, and the loop
    // then passes over band 2, which ends at 20.
    k = static_cast<Integer>(std::clamp<Extended>(q, 0, static_cast<Extended>(top)));
  }
  for (; k <= top; ++k) {
    // Band 0 has no lower level, so the limit is set low enough for the first cut to remove
    // nothing.
    const Extended lower = k == 0 ? std::min(z1, grid.ZMin) : level(k - 1);
    const Extended upper = level(k);
    if (lower >= z3) break;
    if (upper <= z1) continue;
    FillBandPolygon(pass, grid, CutAtLevel(CutAtLevel(whole, lower, true), upper, false), k);
  }
}

// (dz/dx, dz/dy) of the plane through three nodes in data units; zero for
// corners that span no plane.
std::array<Extended, 2> TriangleGradient(const std::array<Corner, 3>& t) {
  // The cross product of two edges is the plane's normal, and the slopes are -nx/nz and -ny/nz.
  // The corners (0,0,0), (1,0,2) and (1,1,5) give the normal (-2,-3,1) and the gradient (2,3).
  const Extended ax = t[1].X - t[0].X, ay = t[1].Y - t[0].Y, az = t[1].Z - t[0].Z;
  const Extended bx = t[2].X - t[0].X, by = t[2].Y - t[0].Y, bz = t[2].Z - t[0].Z;
  const Extended nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
  if (nz == 0 || !std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz)) return {0, 0};
  const Extended gx = -nx / nz, gy = -ny / nz;
  if (!std::isfinite(gx) || !std::isfinite(gy)) return {0, 0};
  return {gx, gy};
}

// Zero counts as positive, so a direction is never multiplied away.
Extended SignOf(Extended v) { return v < 0 ? -1 : 1; }

void DrawGradientArrow(PlotPass& pass, PlotPoint c, Extended gx, Extended gy, Extended m, Integer length,
                       Integer head) {
  // A gradient without an X part would divide by zero; the huge slope makes dx practically vanish
  // instead.
  const Extended q = gx == 0 ? 1e20L : gy / gx;
  const Extended dx = m / std::sqrt(q * q + 1) * SignOf(gx);
  // Negated because pixel Y grows downward while data Y grows upward.
  const Extended dy = -std::sqrt(std::max<Extended>(0, m * m - dx * dx)) * SignOf(gy);
  const Extended s = pass.Context.DeviceScale;
  // Half the arrow in pixels, laid off to both sides of the centre. A gradient along X with m =
  // 1000, length 100 and scale 1 gives w = 71 and v = 0.
  const Integer w = RoundOrZero(length / 1414.0L * dx * s), v = RoundOrZero(length / 1414.0L * dy * s);
  TPlotCanvas& canvas = pass.Canvas;
  if (w != 0 || v != 0) {
    const PlotPoint from{c.X + w, c.Y + v}, to{c.X - w, c.Y - v};
    canvas.MoveTo(from.X, from.Y);
    canvas.LineTo(to.X, to.Y);
    const ArrowHeadShape shape = ComputeArrowHead({from.X, from.Y}, {to.X, to.Y}, head, s, 1);
    std::vector<PlotPoint> points;
    for (const TPoint& p : shape.Polygon) points.push_back({p.X, p.Y});
    if (points.empty()) return;
    // The head is drawn with a pen of its own, and the line of the next arrow needs the old one
    // back.
    const PlotPen pen = canvas.Pen();
    canvas.SetBrush({clBlack, PlotBrushStyle::Solid});
    canvas.SetPen({clBlack, 1, PlotPenStyle::Solid, PlotPenMode::Copy});
    canvas.Polygon(points);
    canvas.SetPen(pen);
  } else {
    // An arrow that rounds to no length has no direction to show, so a small unfilled circle marks
    // the spot.
    const Integer r = std::max<Integer>(1, RoundOrZero(head * s));
    canvas.SetBrush({clWhite, PlotBrushStyle::Clear});
    canvas.Ellipse({c.X - r, c.Y - r, c.X + r, c.Y + r});
  }
}

}  // namespace

Extended BandGrid::Z(Integer i, Integer j) const {
  // The generator's layout: column i of NY + 1 nodes after three header values.
  const Integer index = (NY + 1) * i + j + 3;
  // With NY = 4, node (2, 3) is at 5 * 2 + 3 + 3 = 16. The index is not checked here; ReadBandGrid
  // has made sure that the nodes are all held.
  return Curve->XYData[0][static_cast<std::size_t>(index)];
}

// Selectors count from 1. One beyond the held points reads as 0, so an option missing from shorter
// data counts as off.
Extended BandSelector(const PlotInfoRec& curve, Integer n) {
  const auto& y = curve.XYData[1];
  if (n < 1 || n > HeldPoints(curve) || static_cast<std::size_t>(n) > y.size()) return 0;
  return y[static_cast<std::size_t>(n - 1)];
}

ContourCorner EdgeCrossing(const ContourCorner& a, const ContourCorner& b, Extended level) {
  Extended t;
  // A flat edge has no unique crossing and would divide by zero, so one of its ends is taken.
  if (a.Z == b.Z)
    t = level <= b.Z ? 0 : 1;
  else
    t = std::clamp<Extended>((level - a.Z) / (b.Z - a.Z), 0, 1);
  // Z is the level itself and not an interpolated value, so a second cut compares it without
  // rounding error. Between Z 10 and 20 the level 15 gives t = 0.5, the middle of the edge.
  return {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), level};
}

Boolean ReadBandGrid(const PlotInfoRec& curve, BandGrid& grid) {
  grid = {};
  // The grid points into the curve, which therefore has to outlive it.
  grid.Curve = &curve;
  const Integer n = HeldPoints(curve);
  if (n < 6) return false;
  const auto& xs = curve.XYData[0];
  const Extended nx = std::round(xs[0]), ny = std::round(BandSelector(curve, 1));
  // Written as a negated range so that NaN is refused too, and tested before the casts, which
  // could not hold larger values.
  if (!(nx >= 1 && nx <= MaxGridSide && ny >= 1 && ny <= MaxGridSide)) return false;
  grid.NX = static_cast<Integer>(nx);
  grid.NY = static_cast<Integer>(ny);
  // The nodes and three header values must all be there: NX = 2 and NY = 3 need 3 * 4 + 3 = 15
  // points.
  if (static_cast<Extended>(grid.NX + 1) * (grid.NY + 1) + 3 > n) return false;
  grid.XMin = xs[1];
  grid.XMax = xs[2];
  grid.YMin = BandSelector(curve, 2);
  grid.YMax = BandSelector(curve, 3);
  grid.ZMin = BandSelector(curve, 4);
  grid.ZMax = BandSelector(curve, 5);
  grid.Interval = BandSelector(curve, 6);
  grid.Rainbow = BandSelector(curve, 7) > 0.1L;
  if (!std::isfinite(grid.ZMin) || !std::isfinite(grid.ZMax) || !std::isfinite(grid.Interval) ||
      !(grid.Interval > 0))
    return false;
  // A range of 100 at interval 20 makes 5 bands. With 90 the quotient is cut to 4, and the rest
  // above the fourth band falls into the top one.
  const Extended q = std::fabs(std::trunc((grid.ZMax - grid.ZMin) / grid.Interval));
  grid.NB = q <= MaxBands ? static_cast<Integer>(q) : FallbackBands;
  return true;
}

// With ZMin 0, interval 10 and NB 5, a Z of 25 lies in band 3. Z must not be NaN, which would
// reach the cast; FillTriangle sorts such corners out beforehand.
Integer BandOfValue(const BandGrid& grid, Extended z) {
  if (z < grid.ZMin) return 0;
  const Extended q = std::floor((z - grid.ZMin) / grid.Interval) + 1;
  // Compared before the cast, so a Z far above the range cannot overflow.
  return q >= grid.NB + 1 ? grid.NB + 1 : static_cast<Integer>(q);
}

TColor BandColor(Integer v, Boolean rainbow) {
  v = std::clamp<Integer>(v, 0, 255);
  if (!rainbow) return MakeTColor(v, 0, 255 - v);
  const Integer w = 255 - v;
  // Three ramps of 85 steps each change one component at a time: v = 255 gives (255,0,0), 170
  // gives (255,255,0), 85 gives (0,255,0) and 0 gives (0,0,255).
  if (w <= 85) return MakeTColor(255, RoundOrZero(3.0L * w), 0);
  if (w <= 170) return MakeTColor(255 - RoundOrZero(3.0L * (w - 85)), 255, 0);
  const Integer b = RoundOrZero(3.0L * (w - 170));
  return MakeTColor(0, 255 - b, b);
}

TColor BandFillColor(const PlotPass& pass, const BandGrid& grid, Integer band) {
  // NB is 0 when the range is smaller than one interval, and the grey formula divides by it.
  const Integer nb = std::max<Integer>(1, grid.NB);
  if (pass.Context.Printing && !pass.Context.PrintColor) {
    if (band <= 0) return clBlack;
    // Grey rises from 1 in band 1 to 255 in band NB + 1; with NB = 5, band 3 gets 2 * 254 / 5 + 1
    // = 102.
    const Integer g = std::min<Integer>(255, (std::min(band, nb + 1) - 1) * 254 / nb + 1);
    return MakeTColor(g, g, g);
  }
  Integer v = 255;
  if (band <= 0)
    v = 0;
  else if (band <= grid.NB)
    v = RoundOrZero(static_cast<Extended>(band) / grid.NB * 255);
  return BandColor(v, grid.Rainbow);
}

void DrawContourLines(PlotPass& pass) {
  const PlotInfoRec& c = *pass.Curve;
  TPlotCanvas& canvas = pass.Canvas;
  // The value -1 keeps the pen the caller has set.
  if (c.ContourColorVarNo != -1 && !pass.Context.Monochrome()) {
    PlotPen pen = canvas.Pen();
    pen.Color = static_cast<TColor>(c.ContourColorVarNo) & 0xFFFFFF;
    canvas.SetPen(pen);
  }
  const Boolean copying = CopyingOrPreview(pass);
  PlotRect r = PlotClipRectOf(pass);
  r = {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
  const Integer n = HeldPoints(c);
  // Points are taken in pairs, one line per pair, and an odd last point is ignored.
  for (Integer i = 0; i + 1 < n; i += 2) {
    const auto at = [&](Integer k) {
      return PlotPoint{ValueToPixel(pass, 1, c.XYData[0][static_cast<std::size_t>(k)]),
                       ValueToPixel(pass, 2, c.XYData[1][static_cast<std::size_t>(k)])};
    };
    PlotPoint p = at(i), q = at(i + 1);
    // When copying or previewing, the segment is tested against the plot rectangle here, and one
    // that is rejected draws nothing.
    if (copying && !ClipSegmentToPlot(pass, r, p, q)) continue;
    canvas.MoveTo(p.X, p.Y);
    if (PlainLineKind(c.LineNo)) {
      canvas.LineTo(q.X, q.Y);
    } else {
      // A new state for each segment, so the dash pattern starts afresh on lines that need not be
      // connected.
      DashState dash;
      DrawDottedLine(canvas, p, q, dash, pass.Context.DeviceScale);
    }
  }
}

void DrawColorBands(PlotPass& pass, const BandGrid& grid) {
  // Pixels are worked out once per column and row, which gives neighbouring triangles identical
  // corners.
  std::vector<Integer> px(static_cast<std::size_t>(grid.NX) + 1), py(static_cast<std::size_t>(grid.NY) + 1);
  for (Integer i = 0; i <= grid.NX; ++i) px[static_cast<std::size_t>(i)] = ValueToPixel(pass, 1, grid.X(i));
  for (Integer j = 0; j <= grid.NY; ++j) py[static_cast<std::size_t>(j)] = ValueToPixel(pass, 2, grid.Y(j));
  auto corner = [&](Integer i, Integer j) {
    return Corner{static_cast<Extended>(px[static_cast<std::size_t>(i)]),
                  static_cast<Extended>(py[static_cast<std::size_t>(j)]), grid.Z(i, j)};
  };
  for (Integer i = 0; i < grid.NX; ++i)
    for (Integer j = 0; j < grid.NY; ++j) {
      // Both triangles share the diagonal from (i, j) to (i + 1, j + 1), so together they cover
      // the cell.
      FillTriangle(pass, grid, {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1)});
      FillTriangle(pass, grid, {corner(i, j), corner(i, j + 1), corner(i + 1, j + 1)});
    }
}

void DrawGradientArrows(PlotPass& pass, const BandGrid& grid) {
  const PlotInfoRec& c = *grid.Curve;
  const Extended spacing = std::round(BandSelector(c, 12));
  // Also turns away NaN; a step below 1 would keep the loops from advancing.
  if (!(spacing >= 1)) return;
  const Integer s = spacing > MaxGridSide ? static_cast<Integer>(MaxGridSide) : static_cast<Integer>(spacing);
  const Extended a = std::round(BandSelector(c, 14)), h = std::round(BandSelector(c, 15));
  // The dialog offers 10..140 and 2..5; the caps keep damaged values from
  // running arrow ends beyond 32 bits.
  const Integer length = static_cast<Integer>(std::isnan(a) ? 5 : std::clamp<Extended>(a, 5, 10000));
  const Integer head = static_cast<Integer>(std::isnan(h) ? 2 : std::clamp<Extended>(h, 2, 100));

  struct Cell {
    Integer I, J;
    Extended GX, GY, Magnitude;
  };
  std::vector<Cell> cells;
  // Magnitudes are collected before any arrow is drawn, since the scaling needs the smallest and
  // the largest of them.
  Extended smallest = std::numeric_limits<Extended>::infinity(), largest = -smallest;
  for (Integer i = 0; i < grid.NX; i += s)
    for (Integer j = 0; j < grid.NY; j += s) {
      const std::array<Corner, 3> t{Corner{grid.X(i), grid.Y(j), grid.Z(i, j)},
                                    Corner{grid.X(i + 1), grid.Y(j), grid.Z(i + 1, j)},
                                    Corner{grid.X(i + 1), grid.Y(j + 1), grid.Z(i + 1, j + 1)}};
      const auto g = TriangleGradient(t);
      const Extended m = std::hypot(g[0], g[1]);
      // A single infinite magnitude would spoil the range for all the arrows.
      if (!std::isfinite(m)) continue;
      cells.push_back({i, j, g[0], g[1], m});
      smallest = std::min(smallest, m);
      largest = std::max(largest, m);
    }
  TPlotCanvas& canvas = pass.Canvas;
  SetPlotPen(pass.Context, canvas, 1, 0);
  PlotPen pen = canvas.Pen();
  pen.Color = clBlack;
  canvas.SetPen(pen);
  const Extended range = largest - smallest;
  for (const Cell& cell : cells) {
    const Integer x1 = ValueToPixel(pass, 1, grid.X(cell.I)), x2 = ValueToPixel(pass, 1, grid.X(cell.I + 1));
    const Integer y1 = ValueToPixel(pass, 2, grid.Y(cell.J)), y2 = ValueToPixel(pass, 2, grid.Y(cell.J + 1));
    // The triangle's corners span the cell's columns and rows.
    const PlotPoint centre{(std::min(x1, x2) + std::max(x1, x2)) / 2, (std::min(y1, y2) + std::max(y1, y2)) / 2};
    // Maps magnitudes to 0 to 1000: between 2 and 6, a 3 gives 250. The weakest cell gets 0 and
    // becomes a circle, as do all cells when the gradient is the same everywhere.
    const Extended m = range > 0 && std::isfinite(range)
                           ? static_cast<Extended>(RoundOrZero((cell.Magnitude - smallest) / range * 1000))
                           : 0;
    DrawGradientArrow(pass, centre, cell.GX, cell.GY, m, length, head);
  }
}

void DrawBandLegend(PlotPass& pass, const BandGrid& grid) {
  TPlotCanvas& canvas = pass.Canvas;
  const Extended s = pass.Context.DeviceScale;
  const Integer nb = grid.NB;
  // NB + 2 boxes share 95 percent of the plot height: 5 bands on 400 pixels give a step of about
  // 54.3.
  const Extended step = 0.95L * (pass.V0 - pass.VMax) / (nb + 2);
  const Integer height = RoundOrZero(step);
  const Integer x1 = pass.HMax + RoundOrZero(20 * s), x2 = x1 + RoundOrZero(20 * s);
  for (Integer n = 0; n <= nb + 1; ++n) {
    // Taken from the unrounded step, so rounding errors do not add up down the legend. The highest
    // band is on top.
    const Integer top = pass.VMax + RoundOrZero(n * step);
    const TColor color = BandFillColor(pass, grid, nb + 1 - n);
    canvas.SetBrush({color, PlotBrushStyle::Solid});
    canvas.SetPen({color, 1, PlotPenStyle::Solid, PlotPenMode::Copy});
    canvas.Rectangle({x1, top, x2, top + height});
  }
  const PlotWInfoRec* w = pass.WInfo;
  canvas.SelectFont(AxisFontSpec(pass, 2, w ? w->AxisFontNo[2] : 0, w ? w->AxisSizeNo[2] : 10, 0));
  SetTextJustify(pass, 1, 2);
  // Labels need about 19 scaled pixels per box. In a lower plot just the first, the middle and the
  // last are written.
  const Boolean all = pass.V0 - pass.VMax >= RoundOrZero(20 * 0.95L * s) * (nb + 2);
  const Integer x = x2 + RoundOrZero(10 * s);
  Extended value = grid.ZMax;
  PlotPoint last{x, pass.VMax};
  // Label i stands at the lower edge of box i, counted from the top, so the first one is ZMax. The
  // subtraction is in the loop header because skipped labels must count too.
  for (Integer i = 1; i <= nb + 1; ++i, value -= grid.Interval) {
    if (!all && i != 1 && i != nb + 1 && i != (nb + 2) / 2) continue;
    const Integer y = pass.VMax + RoundOrZero(i * step);
    Extended shown = value;
    if (grid.ZMax != 0) {
      const Extended unit = grid.ZMax / 1000;
      // Rounding to a thousandth of ZMax removes what repeated subtraction leaves behind, such as
      // a tiny value in place of zero.
      shown = std::round(value / unit) * unit + 0.0L;  // no "-0"
    }
    OutTextxyP(pass, x, y, FormatNumberAuto(shown, 4), false);
    last = {x, y};
  }
  FillPlotMinMax(pass, last.X + 30, last.Y + 10);
}

void DrawBandedPlot(PlotPass& pass) {
  const PlotInfoRec* first = pass.WInfo && pass.WInfo->FirstPlotInfo ? pass.WInfo->FirstPlotInfo : pass.Curve;
  BandGrid grid;
  if (!ReadBandGrid(*pass.Curve, grid)) return;
  // The choice of parts comes from the plot's first curve, while the grid itself is that of the
  // pass's curve.
  const Boolean arrows = BandSelector(*first, 12) > 0;
  // Without arrows the bands are drawn regardless, so the plot is not left empty.
  const Boolean bands = !arrows || BandSelector(*first, 16) > 0;
  if (!bands) {
    DrawGradientArrows(pass, grid);
    return;
  }
  DrawColorBands(pass, grid);
  // The arrows have to follow the bands, whose solid fill would cover them.
  if (arrows) DrawGradientArrows(pass, grid);
  if (pass.WInfo && pass.WInfo->BandedLegend) {
    // The legend lies to the right of the frame, where clipping to the plot would hide it.
    if (!CopyingOrPreview(pass)) pass.Canvas.NoClip();
    DrawBandLegend(pass, grid);
  }
}
