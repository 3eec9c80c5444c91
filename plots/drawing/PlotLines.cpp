/*
 * Draws the parts of one X-Y curve by turning data values into pixels and stroking them on the
 * pass's canvas. The line routines walk the held points and hand each pair of neighbours to one
 * segment routine, which clips, picks plain or dashed drawing and carries the dash phase on.
 * Symbols and error bars step through the same points by SymbolShowEvery. These read pass.Curve,
 * which must be set beforehand, while the border needs only axis pixels and window settings.
 */
#include "plots/drawing/PlotLines.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "core/Globals.h"
#include "plots/drawing/PlotSymbols.h"

namespace {

// The value read for a point's uncertainty: the not-set marker counts as 0.
Extended UncertaintyAt(const std::vector<Extended>& values, Integer i) {
  // i counts from 1; an index past the array gives 0, so a short uncertainty array yields bars of
  // no length.
  if (i < 1 || static_cast<std::size_t>(i) > values.size()) return 0;
  const Extended v = values[static_cast<std::size_t>(i - 1)];
  return v == NotSetValue || !std::isfinite(v) ? 0 : v;
}


// One segment of the curve's line, with the curve's dash phase.
void CurveSegment(PlotPass& pass, PlotPoint p1, PlotPoint p2, DashState& dash) {
  const int lineNo = pass.Curve->LineNo;
  if (lineNo < 0) return;
  if (CopyingOrPreview(pass)) {
    PlotRect r = PlotClipRectOf(pass);
    r = {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
    // A segment dropped by the clipping leaves the dash phase as it was.
    if (!ClipSegmentToPlot(pass, r, p1, p2)) return;
  }
  pass.Canvas.MoveTo(p1.X, p1.Y);
  if (PlainLineKind(lineNo))
    pass.Canvas.LineTo(p2.X, p2.Y);
  else
    DrawDottedLine(pass.Canvas, p1, p2, dash, pass.Context.DeviceScale);
}


}  // namespace

Boolean PlainLineKind(int lineNo) { return lineNo == 1 || lineNo == 3 || lineNo == 15 || lineNo == 16; }

int CurveColorNo(const PlotPass& pass, int colorNo) {
  const PlotDrawContext& c = pass.Context;
  return c.Monochrome() || (c.DrawingBitmap && !c.CopyPlotInColor) ? 0 : colorNo;
}

Boolean CopyingOrPreview(const PlotPass& pass) { return pass.Context.CopyingPicture || pass.Context.Preview; }

Integer HeldPoints(const PlotInfoRec& c) {
  // The smallest of the three counts wins: NPts 9 with 10 X and 8 Y values gives 8, and a negative
  // NPts gives 0.
  const std::size_t held = std::min(c.XYData[0].size(), c.XYData[1].size());
  return std::max<Integer>(0, std::min<Integer>(c.NPts, static_cast<Integer>(held)));
}

PlotRect PlotClipRectOf(const PlotPass& pass) {
  if (!pass.WInfo) return {pass.H0, pass.VMax, pass.HMax, pass.V0};
  const SmallRect& r = pass.WInfo->PlotClipRect;
  return {r.Left, r.Top, r.Right, r.Bottom};
}

Boolean PointInRect(const PlotRect& r, PlotPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

Boolean ClipSegmentToPlot(const PlotPass& pass, const PlotRect& rect, PlotPoint& p1, PlotPoint& p2) {
  // Past this test at least one end is inside, so the loop below moves one end at most.
  if (!PointInRect(rect, p1) && !PointInRect(rect, p2)) return false;
  const Boolean horizontal = p1.Y == p2.Y, vertical = p1.X == p2.X;
  Extended m = 0, b = 0;
  if (!horizontal && !vertical) {
    // The line y = m x + b in pixels. The division needs differing X, and the inverse further down
    // needs a non-zero m.
    m = static_cast<Extended>(p2.Y - p1.Y) / (p2.X - p1.X);
    b = p1.Y - m * p1.X;
  }
  auto insideX = [&](Integer x) { return pass.H0 <= x && x <= pass.HMax; };
  auto insideY = [&](Integer y) { return pass.VMax <= y && y <= pass.V0; };
  for (PlotPoint* e : {&p2, &p1}) {
    if (PointInRect(rect, *e)) continue;
    const PlotPoint o = e == &p2 ? p1 : p2;
    Integer x, y;
    // First try: cut at the left or right axis end. With HMax 300, a segment from (200,100) to
    // (400,200) has m 0.5 and b 0, so x becomes 300 and y 150.
    if (insideX(e->X) && insideX(o.X))
      x = e->X;
    else if (e->X < pass.H0)
      x = pass.H0;
    else if (e->X > pass.HMax)
      x = pass.HMax;
    else
      x = e->X > o.X ? pass.HMax : pass.H0;
    // A vertical line has no slope to give a row; 32766 lies beyond ordinary plots, so the test
    // fails and the second try decides.
    y = horizontal ? o.Y : vertical ? 32766 : ClampedPixel(m * x + b);
    if (PointInRect(rect, {x, y})) {
      *e = {x, y};
      continue;
    }
    // Second try: cut at the top or bottom axis end. With V0 250, a segment from (200,100) to
    // (240,500) has m 10 and b -1900; x 240 gave row 500, outside, so y becomes 250 and x 215.
    if (insideY(e->Y) && insideY(o.Y))
      y = e->Y;
    else if (e->Y < pass.VMax)
      y = pass.VMax;
    else if (e->Y > pass.V0)
      y = pass.V0;
    else
      y = e->Y > o.Y ? pass.V0 : pass.VMax;
    if (vertical)
      x = o.X;
    else if (horizontal)
      y = 32766;
    else
      x = ClampedPixel((y - b) / m);
    if (!PointInRect(rect, {x, y})) return false;
    *e = {x, y};
  }
  return true;
}

void DrawStraightLine(PlotPass& pass, Integer x1, Integer y1) {
  const PlotInfoRec& c = *pass.Curve;
  // One dash state for the whole curve keeps the pattern running across the points instead of
  // restarting at each.
  DashState dash;
  PlotPoint p2{x1, y1};
  const Integer n = HeldPoints(*pass.Curve);
  for (Integer i = 2; i <= n; ++i) {
    const PlotPoint p1 = p2;
    p2 = {ValueToPixel(pass, 1, c.XYData[0][static_cast<std::size_t>(i - 1)]),
          ValueToPixel(pass, 2, c.XYData[1][static_cast<std::size_t>(i - 1)])};
    CurveSegment(pass, p1, p2, dash);
  }
}

void DrawMovingAverageLine(PlotPass& pass, Integer x1, Integer y1, int doSpline) {
  const PlotInfoRec& c = *pass.Curve;
  // Points taken on each side: doSpline 2 gives 1 / 2 = 0, so no averaging, 3 gives 1, 4 gives 2
  // and 5 gives 4.
  const Integer half = RoundOrZero(std::pow(2.0L, std::clamp(doSpline, 2, 30) - 2)) / 2;
  DashState dash;
  PlotPoint p2{x1, y1};
  const Integer n = HeldPoints(*pass.Curve);
  for (Integer g = 2; g <= n; ++g) {
    // Weights fall with distance as 1, 1/2, 1/3. With half 1, Y values 2, 4, 10 give (1 + 4 + 5) /
    // 2 = 5. Near the ends the window is cut short, so the sum is divided by the weights actually
    // used. Point 1 is not averaged: the line starts at the pixel passed in.
    Extended sum = 0, weights = 0;
    for (Integer i = std::max<Integer>(1, g - half); i <= std::min(n, g + half); ++i) {
      const Extended w = 1.0L / (std::abs(i - g) + 1);
      sum += w * c.XYData[1][static_cast<std::size_t>(i - 1)];
      weights += w;
    }
    const PlotPoint p1 = p2;
    p2 = {ValueToPixel(pass, 1, c.XYData[0][static_cast<std::size_t>(g - 1)]), ValueToPixel(pass, 2, sum / weights)};
    CurveSegment(pass, p1, p2, dash);
  }
}

void DrawCurveSymbols(PlotPass& pass) {
  const PlotInfoRec& c = *pass.Curve;
  const PlotRect clip = PlotClipRectOf(pass);
  const Boolean copying = CopyingOrPreview(pass);
  // Every point within a pixel of the plot gets its symbol, on the screen, in
  // print and in pictures alike: the automatic limits put the first and last
  // points on the axes.
  const PlotRect visible{clip.Left - 1, clip.Top - 1, clip.Right + 1, clip.Bottom + 1};
  if (!copying) {
    // A marker on an axis is drawn whole, as pictures draw it; bars stay
    // inside the plot.
    const int kind = c.SymbolNo == RunMarkerSymbol ? c.SymbolNo : (c.SymbolNo - 1) % 21 + 1;
    const Boolean bars = kind >= 16 && kind <= 21;
    const Integer halo = std::max<Integer>(1, RoundOrZero(pass.Context.DeviceScale));
    // Room around the plot for a whole marker: size 8 at scale 1 gives 4 + 2 + 1 = 7 pixels.
    const Integer reach = bars ? 0 : RoundOrZero((c.SymbolSize / 2) * pass.Context.DeviceScale) + 2 * halo + 1;
    pass.Canvas.ClipRect({clip.Left - reach, clip.Top - reach, clip.Right + reach, clip.Bottom + reach});
  }
  const Integer base = ValueToPixel(pass, 2, 0);
  const Integer n = HeldPoints(*pass.Curve);
  const Integer every = c.SymbolShowEvery;
  // A zero step would never end the loop, so zero or less draws no symbols; 3 draws points 1, 4, 7
  // and so on.
  if (every > 0) {
    for (Integer i = 1; i <= n; i += every) {
      const PlotPoint p{ValueToPixel(pass, 1, c.XYData[0][static_cast<std::size_t>(i - 1)]),
                        ValueToPixel(pass, 2, c.XYData[1][static_cast<std::size_t>(i - 1)])};
      if (PointInRect(visible, p))
        DrawPlotSymbol(pass.Context, pass.Canvas, p.X, p.Y, c.SymbolNo, c.ColorNo, c.SymbolSize, c.NPts, clip, base);
    }
  }
  if (!copying) pass.Canvas.NoClip();
}

void DrawErrorBars(PlotPass& pass) {
  const PlotInfoRec& c = *pass.Curve;
  SetPlotPen(pass.Context, pass.Canvas, 1, c.ColorNo);
  pass.Canvas.ClipRect(PlotClipRectOf(pass));
  const Integer cap = RoundOrZero(3 * pass.Context.DeviceScale);
  const Integer n = HeldPoints(*pass.Curve);
  const Integer every = c.SymbolShowEvery;
  for (int axis = 1; axis <= 2 && every > 0; ++axis) {
    const int a = axis - 1;
    if (!c.DoUncertainty[a] || c.Uncertainty[a].empty()) continue;
    const Boolean separateMinus = !c.IdenticalUpperandLowerUncertainty && !c.MUncertainty[a].empty();
    for (Integer i = 1; i <= n; i += every) {
      const Extended plus = UncertaintyAt(c.Uncertainty[a], i);
      const Extended minus = separateMinus ? UncertaintyAt(c.MUncertainty[a], i) : plus;
      const Extended xv = c.XYData[0][static_cast<std::size_t>(i - 1)];
      const Extended yv = c.XYData[1][static_cast<std::size_t>(i - 1)];
      const Integer x = ValueToPixel(pass, 1, xv), y = ValueToPixel(pass, 2, yv);
      TPlotCanvas& canvas = pass.Canvas;
      if (axis == 2) {
        // The ends are converted from values, not offset in pixels, so on a logarithmic axis the
        // two halves differ in length.
        const Integer top = ValueToPixel(pass, 2, yv + plus), bottom = ValueToPixel(pass, 2, yv - minus);
        canvas.MoveTo(x, top);
        canvas.LineTo(x, bottom);
        canvas.MoveTo(x - cap, top);
        canvas.LineTo(x + cap + 1, top);
        canvas.MoveTo(x - cap, bottom);
        canvas.LineTo(x + cap + 1, bottom);
      } else {
        const Integer right = ValueToPixel(pass, 1, xv + plus), left = ValueToPixel(pass, 1, xv - minus);
        canvas.MoveTo(right, y);
        canvas.LineTo(left, y);
        canvas.MoveTo(right, y - cap);
        canvas.LineTo(right, y + cap + 1);
        canvas.MoveTo(left, y - cap);
        canvas.LineTo(left, y + cap + 1);
      }
    }
  }
  pass.Canvas.NoClip();
}

void DrawPlotBorder(PlotPass& pass) {
  const PlotWInfoRec* w = pass.WInfo;
  SetPlotPen(pass.Context, pass.Canvas, w && w->BorderPenThick ? 3 : 1, w ? w->BorderColorNo : 0);
  TPlotCanvas& canvas = pass.Canvas;
  canvas.MoveTo(pass.H0, pass.V0);
  canvas.LineTo(pass.HMax, pass.V0);
  canvas.LineTo(pass.HMax, pass.VMax);
  canvas.MoveTo(pass.H0, pass.V0);
  canvas.LineTo(pass.H0, pass.VMax);
  canvas.LineTo(pass.HMax, pass.VMax);
}

void DrawZeroLines(PlotPass& pass) {
  const PlotInfoRec& c = *pass.Curve;
  TPlotCanvas& canvas = pass.Canvas;
  if (c.ZeroLine[0]) {
    const Integer a = ValueToPixel(pass, 1, 0);
    // Drawn only when zero falls between the axis ends, with whatever pen the canvas holds on
    // entry.
    if (pass.H0 <= a && a <= pass.HMax) {
      canvas.MoveTo(a, ValueToPixel(pass, 2, c.MinV[1]));
      canvas.LineTo(a, ValueToPixel(pass, 2, c.MaxV[1]));
    }
  }
  if (c.ZeroLine[1]) {
    const Integer b = ValueToPixel(pass, 2, 0);
    if (pass.VMax <= b && b <= pass.V0) {
      canvas.MoveTo(ValueToPixel(pass, 1, c.MinV[0]), b);
      canvas.LineTo(ValueToPixel(pass, 1, c.MaxV[0]), b);
    }
  }
}
