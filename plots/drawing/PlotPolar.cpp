/*
 * Draws a polar plot onto the canvas of a PlotPass: the disc with its grid and labels, then curves
 * and symbols through their data points. PolarToPixel maps a data point into the circle that
 * Geometry fits to the plot rectangle, while PolarAngleLabel goes the other way, from a spoke's
 * place on the screen to the data angle written beside it. DrawPolarGrid has to run before the
 * curves, because it paints a solid white disc and sets pass.Degrees, which the mapping reads. The
 * middle radius label also triggers the placing of the radial axis title.
 */
#include "plots/drawing/PlotPolar.h"

#include <algorithm>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/NumberFormat.h"
#include "plots/drawing/PlotAxes.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotLines.h"
#include "plots/drawing/PlotSymbols.h"

namespace {

constexpr Extended Pi = 3.14159265358979323846L;
constexpr char DegreeSign = '\xB0';

const PlotInfoRec* FirstCurve(const PlotPass& pass) { return pass.WInfo ? pass.WInfo->FirstPlotInfo : pass.Curve; }

struct Circle {
  Integer R, Cx, Cy;
};
// Only the width sets the radius, and the centre lies one radius below the top row VMax. Halving
// drops an odd pixel: columns 50 to 451 give r = 200 and centre column 250.
Circle Geometry(const PlotPass& pass) {
  const Integer r = (pass.HMax - pass.H0) / 2;
  return {r, pass.H0 + r, pass.VMax + r};
}


void DrawAngleLabel(PlotPass& pass, Integer x, Integer y, Extended theta, Integer n) {
  const PlotInfoRec* first = FirstCurve(pass);
  if (!first || first->Style[0] == 2 || !pass.WInfo) return;
  const std::string label = PolarAngleLabel(pass, theta, n);
  const PlotWInfoRec& w = *pass.WInfo;
  // Radian labels write pi as the letter p, which needs the symbol font to look like pi.
  const int fontNo = pass.Degrees ? w.AxisFontNo[1] : SymbolFontNo;
  pass.Canvas.SelectFont(AxisFontSpec(pass, 1, fontNo, w.AxisSizeNo[1] + 2, 0));
  SetTextJustify(pass, 1, 3);
  const Circle g = Geometry(pass);
  const Integer width = TextWidthP(pass.Canvas, label);
  const Extended s = pass.Context.DeviceScale;
  // Rounded pixels are compared, so a spoke straight up or down centres its label. To the left the
  // label moves out by up to 1.2 times its width, to the right by up to one character width, both
  // shrinking with the cosine.
  if (x == g.Cx)
    x -= width / 2;
  else if (x < g.Cx)
    x -= RoundOrZero(std::fabs(std::cos(theta) * width) * 1.2L);
  else
    x += RoundOrZero(std::cos(theta) * s * ScreenCharWidth);
  y += RoundOrZero(s * ScreenLineHeight / 2) - RoundOrZero(std::sin(theta) * s * 0.9L * ScreenLineHeight);
  OutTextxyP(pass, x, y, label, false);
}

// Where the label of radius rho is written (centred there) on the ray at
// b degrees, in its font turned by b - 90 degrees.
struct RadiusLabel {
  std::string Text;
  Integer Column = 0, Row = 0;
};
RadiusLabel PlaceRadiusLabel(const PlotPass& pass, const PlotInfoRec& first, Integer b, Extended rho) {
  const PlotWInfoRec& w = *pass.WInfo;
  DecForm form;
  form.Style = first.Style[1] == 1 ? 1 : first.Style[1] == 3 ? 3 : 0;
  form.Digits = first.PlotDigits[1];
  const Circle g = Geometry(pass);
  const Extended maxV = first.MaxV[1];
  // A rim value of 0 gives f = 0, so the label stays by the centre and nothing is divided by zero.
  const Extended f = maxV != 0 ? rho / maxV : 0;
  const Extended lh = ScreenLineHeight;
  Integer d = RoundOrZero(g.R * f - lh / 8 * f);
  if (f == 1 && b == 0) d = g.R - ScreenLineHeight / 2;
  const Extended u = b * Pi / 180;
  RadiusLabel label;
  label.Text = FormatNumber(form, rho);
  label.Column =
      g.Cx + RoundOrZero(RoundOrZero(std::cos(u) * (lh + w.AxisSizeNo[2] - 12) * pass.Context.DeviceScale) +
                         std::cos(u) * d);
  label.Row = g.Cy - RoundOrZero(std::sin(u) * d);
  return label;
}

// The radial title stands along the ray at half the radius, turned with it,
// on the side of the ray where it is nearer, clear of every radius label.
void PlaceRadialTitle(PlotPass& pass, const PlotInfoRec& first, Integer b, PlotTextRec& title) {
  TPlotCanvas& canvas = pass.Canvas;
  const Circle g = Geometry(pass);
  const Extended u = b * Pi / 180;
  const Extended ex = std::cos(u), ey = -std::sin(u);  // along the ray
  const Extended nx = -std::sin(u), ny = -std::cos(u);  // across it, to its left
  // The labels are turned by b - 90 degrees: they run across the ray.
  const Extended phi = (90 - b) * Pi / 180;
  const Extended dx = std::cos(phi), dy = std::sin(phi), downX = -std::sin(phi), downY = std::cos(phi);
  // The labels are measured in the radius label font that DrawRadiusLabel left selected, so this
  // loop must come before the title's SelectFont. Starting both limits at 0 keeps the ray itself
  // inside the span.
  Extended lowest = 0, highest = 0;
  const Integer m = first.MajorTicks[1];
  for (Integer j = 1; j <= m; ++j) {
    const RadiusLabel label = PlaceRadiusLabel(pass, first, b, j * first.MaxV[1] / m);
    const Integer width = TextWidthP(canvas, label.Text), height = TextHeightP(canvas, label.Text);
    const Extended ax = label.Column - (width + 4) / 2 - g.Cx, ay = label.Row - height / 2 - g.Cy;
    for (int corner = 0; corner < 4; ++corner) {
      const Extended along = corner & 1 ? width : 0, down = corner & 2 ? height : 0;
      const Extended across = (ax + along * dx + down * downX) * nx + (ay + along * dy + down * downY) * ny;
      lowest = std::min(lowest, across);
      highest = std::max(highest, across);
    }
  }
  const PlotDrawContext& c = pass.Context;
  canvas.SelectFont(ComputePlotFontSpec(title.FontNo, title.SizeNo, c.DeviceScale, 0, 0, title.ColorNo,
                                        title.StyleNo, c.Printing, c.PrintColor, c.Preview || c.CopyingPicture));
  const Integer th = TextHeightP(canvas, "X");
  const Extended gap = ScreenLineHeight / 4;
  // The title's glyph tops lie at `top` across the ray, its feet th below.
  const Extended above = highest + gap + th, below = lowest - gap;
  // The side where the title's middle lies nearer the ray wins, and a tie goes above. With highest
  // = 10, lowest = -30, th = 16 and gap = 4, above is 30 (middle 22) and below is -34 (middle
  // -42), so the title goes above.
  const Extended top = std::fabs(above - th / 2.0L) <= std::fabs(below - th / 2.0L) ? above : below;
  const Extended half = g.R / 2.0L;
  Extended left = g.Cx + ex * half + nx * top;
  // A title turned below the horizontal is written a line height to the right.
  if (b < 0) left -= th;
  // DrawRadiusLabel caps b at 89, so 89 is the steepest angle that arrives here, and it becomes a
  // plain vertical text.
  title.Orientation = b == 0 ? Horizontal : b < 89 ? Inclined : Vertical;
  title.Angle = static_cast<SmallInt>(b);
  title.theRect.Left = static_cast<SmallInt>(ClampedPixel(RoundOrZero(left)));
  title.theRect.Top = static_cast<SmallInt>(ClampedPixel(RoundOrZero(g.Cy + ey * half + ny * top)));
  // 999 marks the rectangle as unmeasured, which makes DrawPlotTextItem measure the title before
  // drawing it.
  title.theRect.Right = title.theRect.Bottom = 999;
  title.PolarMoved = true;
}

void DrawRadiusLabel(PlotPass& pass, Extended rho, Boolean isMiddle) {
  const PlotInfoRec* first = FirstCurve(pass);
  if (!first || first->Style[1] == 2 || !pass.WInfo) return;
  const PlotWInfoRec& w = *pass.WInfo;
  const Integer b = std::min<Integer>(w.Angle[2], 89);
  SetTextJustify(pass, 2, 2);
  pass.Canvas.SelectFont(AxisFontSpec(pass, 2, w.AxisFontNo[2], w.AxisSizeNo[2], b - 90));
  const RadiusLabel label = PlaceRadiusLabel(pass, *first, b, rho);
  OutTextxyP(pass, label.Column, label.Row, label.Text, false);

  // The radial axis title goes along the same ray once.
  MultiplePlotRec* plot = pass.Plot;
  if (!isMiddle || !plot || plot->PlotTextList.empty() || !plot->PlotTextList[0]) return;
  PlotTextRec& title = *plot->PlotTextList[0];
  if (!title.isPolarLabel || title.PolarMoved) return;
  PlaceRadialTitle(pass, *first, b, title);
}

}  // namespace

Integer PolarToPixel(const PlotPass& pass, int axis, Extended rho, Extended theta) {
  const PlotInfoRec* first = FirstCurve(pass);
  const int o = first ? first->ZeroLine[0] : 0;
  const Extended quarter = pass.Degrees ? 90 : Pi / 2;
  // ZeroLine[0] codes the layout: 2 and 3 run clockwise, 1 and 3 put zero at the top. The mirror
  // must come before the quarter turn: for code 3, 90 degrees becomes -90 and then 0, pointing
  // right, while the other order would give -180, pointing left.
  if (o >= 2) theta = -theta;
  if (o == 1 || o == 3) theta += quarter;
  if (pass.Degrees) theta = theta * Pi / 180;
  // The rim value comes from the pass's own curve, not the first one; a pass without a curve ends
  // at the fault pixel.
  const Extended m = pass.Curve ? pass.Curve->MaxV[1] : 0;
  const Circle g = Geometry(pass);
  // A rim radius of 0 puts every point at the fault pixel, never divides.
  if (m == 0 || !std::isfinite(m)) return PixelLimit;
  if (axis == 1) return ClampedPixel(static_cast<Extended>(RoundOrZero(std::cos(theta) * g.R * rho / m)) + g.Cx);
  return ClampedPixel(static_cast<Extended>(RoundOrZero(std::sin(theta) * (-rho / m) * g.R)) + g.Cy);
}

std::string PolarAngleLabel(const PlotPass& pass, Extended theta, Integer n) {
  const PlotInfoRec* first = FirstCurve(pass);
  int o = first ? first->ZeroLine[0] : 0;
  Extended phi = theta;
  Boolean clockwise = false;
  // Undoes the mirror and quarter turn of PolarToPixel. For code 3 a spoke at screen angle 0 gives
  // Pi / 2, so the right-hand spoke reads 90 degrees.
  if (o >= 2) {
    phi = -theta;
    o -= 2;
    clockwise = true;
  }
  if (o > 0) phi = clockwise ? Pi / 2 - theta : theta - Pi / 2;
  // The tolerance leaves a rounding remainder just below zero where it is, instead of wrapping it
  // to a full turn.
  if (phi < -0.001L) phi += 2 * Pi;
  if (phi > 2 * Pi) phi -= 2 * Pi;
  if (pass.Degrees) {
    DecForm fixed;
    fixed.Style = 1;
    fixed.Digits = 0;
    return FormatNumber(fixed, phi * 180 / Pi + 0.0001L) + DegreeSign;
  }
  // f counts the spokes in half a turn and g the steps up to this spoke, so the label is g/f of
  // pi. With n = 12, f is 6: g = 1 gives p/6, g = 2 gives p/3 and g = 9 gives 3p/2. A single spoke
  // has f = 0 and reads 0.
  const Integer f = n / 2;
  const Integer g = f != 0 ? RoundOrZero(phi * f / Pi) : 0;
  const std::string fs = std::to_string(f);
  if (g == 0) return "0";
  if (g == 1) return "p/" + fs;
  if (g == f) return "p";
  if (std::fabs(phi / Pi - 1.5L) < 0.001L) return "3p/2";
  if (f % g == 0) return "p/" + std::to_string(f / g);
  const Integer f2 = f / 2, g2 = g / 2;
  if (g2 != 0 && f2 / g2 == f / g && f2 / g2 * g == f) return std::to_string(g2) + "p/" + std::to_string(f2);
  return std::to_string(g) + "p/" + fs;
}

void DrawPolarGrid(PlotPass& pass) {
  const PlotInfoRec* first = FirstCurve(pass);
  if (!first || !pass.WInfo) return;
  const PlotWInfoRec& w = *pass.WInfo;
  pass.Degrees = first->LogLinear[0] == 0;
  TPlotCanvas& canvas = pass.Canvas;
  const Circle g = Geometry(pass);
  const PlotRect circle{g.Cx - g.R, g.Cy - g.R, g.Cx + g.R, g.Cy + g.R};
  SetPlotPen(pass.Context, canvas, w.BorderPenThick ? 3 : 1, w.BorderColorNo);
  canvas.SetBrush({clWhite, PlotBrushStyle::Solid});
  canvas.Ellipse(circle);
  SetPlotPen(pass.Context, canvas, w.GridLineNo == 1 ? 16 : 15, w.GridLineColorNo);
  canvas.SetBrush({clWhite, PlotBrushStyle::Clear});
  if (first->MajorTicks[1] > 1 && first->GridLines[1]) {
    // Circles are stepped inwards from the rim: R = 200 with 4 ticks gives 150, 100 and 50. When
    // ticks outnumber the pixels of the radius, step is 0, and the step > 0 test prevents an
    // endless loop.
    const Integer step = g.R / first->MajorTicks[1];
    for (Integer r = g.R - step; r > 0 && step > 0; r -= step) canvas.Ellipse({g.Cx - r, g.Cy - r, g.Cx + r, g.Cy + r});
  }
  canvas.SetBrush({clWhite, PlotBrushStyle::Solid});
  const Integer n = first->MajorTicks[0];
  if (n >= 1) {
    const Extended delta = 6.28318530718L / n;
    for (Integer k = 0; k < n; ++k) {
      const Extended theta = k * delta;
      const Integer x = RoundOrZero(std::cos(theta) * g.R) + g.Cx, y = g.Cy - RoundOrZero(std::sin(theta) * g.R);
      if (first->GridLines[0]) {
        SetPlotPen(pass.Context, canvas, w.GridLineNo == 1 ? 16 : 15, w.GridLineColorNo);
        canvas.MoveTo(g.Cx, g.Cy);
        canvas.LineTo(x, y);
      }
      DrawAngleLabel(pass, x, y, theta, n);
    }
  }
  const Integer m = first->MajorTicks[1];
  if (m >= 1) {
    const Extended step = first->MaxV[1] / m;
    // Counting starts at 1, so the centre gets no label. For m = 5 the middle label is j = 2.
    for (Integer j = 1; j <= m; ++j) DrawRadiusLabel(pass, j * step, j == m / 2);
  }
}

// Needs pass.Curve to be set. A line number outside 1 to 16 draws no line, and neither does a
// single point, since segments start at the second point.
void DrawPolarCurve(PlotPass& pass) {
  const PlotInfoRec& c = *pass.Curve;
  const Boolean copying = CopyingOrPreview(pass);
  const Integer n = HeldPoints(c);
  if (c.LineNo < 1 || c.LineNo > 16 || n == 0) return;
  const int color = CurveColorNo(pass, c.ColorNo);
  SetPlotPen(pass.Context, pass.Canvas, c.LineNo, color);
  const Circle g = Geometry(pass);
  if (!pass.Context.CopyingPicture) pass.Canvas.ClipEllipse({g.Cx - g.R, g.Cy - g.R, g.Cx + g.R, g.Cy + g.R});
  const Boolean checkRim = copying || pass.Context.DrawingBitmap;
  // One dash state is handed to every dotted segment, so the pattern can carry on along the curve
  // instead of restarting at each point.
  DashState dash;
  auto point = [&](Integer i) {
    const Extended theta = c.XYData[0][static_cast<std::size_t>(i - 1)];
    const Extended rho = c.XYData[1][static_cast<std::size_t>(i - 1)];
    return PlotPoint{PolarToPixel(pass, 1, rho, theta), PolarToPixel(pass, 2, rho, theta)};
  };
  for (Integer i = 2; i <= n; ++i) {
    // A segment whose end point lies beyond the rim is left out whole, rather than cut at the
    // circle.
    if (checkRim && c.XYData[1][static_cast<std::size_t>(i - 1)] > c.MaxV[1]) continue;
    const PlotPoint p1 = point(i - 1), p2 = point(i);
    pass.Canvas.MoveTo(p1.X, p1.Y);
    if (PlainLineKind(c.LineNo))
      pass.Canvas.LineTo(p2.X, p2.Y);
    else
      DrawDottedLine(pass.Canvas, p1, p2, dash, pass.Context.DeviceScale);
  }
  pass.Canvas.NoClip();
}

void DrawPolarSymbols(PlotPass& pass) {
  const PlotInfoRec& c = *pass.Curve;
  // A step below 1 means no symbols; returning here also keeps the loop below from standing still
  // at 0.
  if (c.SymbolShowEvery < 1) return;
  const Circle g = Geometry(pass);
  if (!pass.Context.CopyingPicture) pass.Canvas.ClipEllipse({g.Cx - g.R, g.Cy - g.R, g.Cx + g.R, g.Cy + g.R});
  const Integer n = HeldPoints(c);
  for (Integer i = 1; i <= n; i += c.SymbolShowEvery) {
    const Extended theta = c.XYData[0][static_cast<std::size_t>(i - 1)];
    const Extended rho = c.XYData[1][static_cast<std::size_t>(i - 1)];
    if (pass.Context.CopyingPicture && rho > c.MaxV[1]) continue;
    DrawPlotSymbol(pass.Context, pass.Canvas, PolarToPixel(pass, 1, rho, theta), PolarToPixel(pass, 2, rho, theta),
                   c.SymbolNo, c.ColorNo, c.SymbolSize, -1, {}, 0);
  }
  pass.Canvas.NoClip();
}
