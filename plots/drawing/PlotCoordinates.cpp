/*
 * Turns curve values into pixels and puts pens, dashed lines and justified text on the canvas.
 * Real values pass through rounding helpers that settle NaN, infinity and overflow before any
 * conversion to an integer, since converting such a value directly is undefined. ValueToPixel
 * builds on these and on PlotLog10 to place a value on the current curve's axis. SetPlotPen picks
 * the style that DrawDottedLine later reads back from the canvas pen, and the caller's DashState
 * carries the pattern between segments. SetTextJustify stores in the pass what OutTextxyP applies,
 * so it has to be called first.
 */
#include "plots/drawing/PlotCoordinates.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/PortableMath.h"

namespace {

// The point at distance d from p along angle a.
PlotPoint PointAt(PlotPoint p, Extended a, Extended d) {
  // Only the offset is rounded, so the result stays on whole pixels relative to p, and an offset
  // that is not finite leaves that coordinate at p.
  return {p.X + RoundOrZero(d * std::cos(a)), p.Y + RoundOrZero(d * std::sin(a))};
}

}  // namespace

Integer ClampedPixel(Extended value) {
  // NaN fails both comparisons below and would reach the cast, so it is caught first. Infinities
  // need no test of their own, as the comparisons clamp them.
  if (std::isnan(value)) return PixelLimit;
  if (value >= PixelLimit) return PixelLimit;
  if (value <= -PixelLimit) return -PixelLimit;
  return static_cast<Integer>(RoundHalfEven(value));
}

Integer RoundOrZero(Extended value) {
  if (!std::isfinite(value)) return 0;
  const Extended r = RoundHalfEven(value);
  // The range is checked on the rounded real, before the cast, because a cast out of range has no
  // defined result.
  if (r > std::numeric_limits<Integer>::max() || r < std::numeric_limits<Integer>::min()) return 0;
  return static_cast<Integer>(r);
}

SmallInt ClampToSmallInt(Integer value) { return static_cast<SmallInt>(std::clamp<Integer>(value, -32768, 32767)); }

Extended PlotPower(Extended base, Extended exponent) {
  // A decade's tick or a scale factor is a whole power of ten: exact, or the
  // axis's last tick can fall a bit short of its end on some processors.
  if (base == 10 && exponent == std::trunc(exponent) && std::fabs(exponent) < 100000)
    return PowerOfTenValue(static_cast<Integer>(exponent));
  // The logarithm exists only for a positive base, hence 0 for the rest. This path is inexact,
  // which is why whole powers of ten leave above.
  return base > 0 ? std::exp(exponent * std::log(base)) : 0;
}

Extended PlotLog10(Extended x) {
  // Written as a negated test so that NaN is replaced too; the smallest result for such input is
  // about -9.
  if (!(x > 0)) x = 1e-9L;
  // The divisor is ln 10 cut to eight digits. On a log axis the tiny error cancels, because
  // ValueToPixel divides one difference of these logarithms by another; mixing in std::log10 would
  // lose that.
  return std::log(x) / 2.3025851L;
}

Extended SegmentAngle(PlotPoint p1, PlotPoint p2) {
  return std::atan2(static_cast<Extended>(p2.Y - p1.Y), static_cast<Extended>(p2.X - p1.X));
}

Extended SegmentLength(PlotPoint p1, PlotPoint p2) {
  return std::hypot(static_cast<Extended>(p2.X - p1.X), static_cast<Extended>(p2.Y - p1.Y));
}

Extended PlotValue(int axis, Integer n, const PlotInfoRec* curve) {
  // n is tested before it is converted to an unsigned index, where zero or a negative number would
  // become huge.
  if (curve == nullptr || axis < 1 || axis > 2 || n < 1) return 0;
  const auto& data = curve->XYData[axis - 1];
  return static_cast<std::size_t>(n) <= data.size() ? data[static_cast<std::size_t>(n - 1)] : 0;
}

// The value becomes a fraction f of the way from MinV to MaxV, and the pixel is origin + f * span.
// With H0 = 100, HMax = 500 and limits 0 to 10, the value 2.5 gives f = 0.25 and pixel 200;
// reversed, the origin is 500 and the span -400, so it lands on 400. Values outside the limits
// give pixels outside the plot and are not cut off here.
Integer ValueToPixel(const PlotPass& pass, int axis, Extended value) {
  const PlotInfoRec* c = pass.Curve;
  if (c == nullptr || axis < 1 || axis > 2) return PixelLimit;
  const int a = axis - 1;
  Integer origin, span;
  Boolean reverse = false;
  if (axis == 1) {
    origin = pass.H0;
    span = pass.HMax - pass.H0;
    // ReverseScale holds the X axes in slots 0 and 1 and the Y axes in 2 and 3; scale number 2
    // selects the outer slots, 0 and 3.
    if (pass.WInfo) reverse = pass.WInfo->ReverseScale[c->XScale == 2 ? 0 : 1];
    if (reverse) origin = pass.HMax;
  } else {
    origin = pass.V0;
    span = pass.VMax - pass.V0;
    if (pass.WInfo) reverse = pass.WInfo->ReverseScale[c->YScale == 2 ? 3 : 2];
    if (reverse) origin = pass.VMax;
  }
  if (reverse) span = -span;
  Extended f;
  if (c->LogLinear[a] == 1) {
    const Extended low = PlotLog10(c->MinV[a]);
    f = (PlotLog10(value) - low) / (PlotLog10(c->MaxV[a]) - low);
  } else {
    f = (value - c->MinV[a]) / (c->MaxV[a] - c->MinV[a]);
  }
  // The product is rounded after conversion to single precision.
  const float product = static_cast<float>(f * span);
  // Equal axis limits divide by zero and end here. Either infinity gives +PixelLimit, while a
  // finite product that is too large keeps its sign in ClampedPixel.
  if (!std::isfinite(product)) return PixelLimit;
  return ClampedPixel(origin + RoundHalfEven(product));
}

void FillPlotMinMax(PlotPass& pass, Integer x, Integer y) {
  if (pass.Context.Printing || pass.Context.DrawingBitmap) return;
  PlotRect& r = pass.Extent;
  r.Left = std::min(r.Left, x);
  r.Right = std::max(r.Right, x);
  r.Top = std::min(r.Top, y);
  r.Bottom = std::max(r.Bottom, y);
}

// The brush is read, recoloured and written back so that its other attributes survive, whereas the
// pen is replaced whole.
void PenNormal(TPlotCanvas& canvas) {
  canvas.SetPen(PlotPen{clBlack, 1, PlotPenStyle::Solid, PlotPenMode::Copy});
  PlotBrush brush = canvas.Brush();
  brush.Color = clWhite;
  canvas.SetBrush(brush);
}

void SetPlotPen(const PlotDrawContext& context, TPlotCanvas& canvas, int lineNo, int colorNo) {
  PlotPen pen = canvas.Pen();
  pen.Color = context.Monochrome() ? clBlack : ColorOfIndex(colorNo);
  // At scale 1 the normal and thick widths are 1 and 2; at scale 4 they are 3 and 7. The lower
  // bounds keep thick lines distinguishable from normal ones on a small scale.
  const Extended s = std::isfinite(context.DeviceScale) ? context.DeviceScale : 1;
  const Integer normal = std::max<Integer>(1, RoundOrZero(std::trunc(s)) - 1);
  const Integer thick = std::max<Integer>(2, RoundOrZero(std::trunc(2 * s)) - 1);
  Boolean whiteBrush = true;
  pen.Width = normal;
  switch (lineNo) {
    case 1:
      pen.Style = PlotPenStyle::Solid;
      whiteBrush = false;
      break;
    case 2:
      pen.Style = PlotPenStyle::Dot;
      break;
    case 3:
      pen.Style = PlotPenStyle::Solid;
      pen.Width = thick;
      whiteBrush = false;
      break;
    case 4:
      pen.Style = PlotPenStyle::Dash;
      break;
    case 5:
      pen.Style = PlotPenStyle::Dot;
      pen.Width = thick;
      break;
    case 6:
      pen.Style = PlotPenStyle::Dash;
      pen.Width = thick;
      break;
    case 7:
      pen.Style = PlotPenStyle::DashDot;
      break;
    case 8:
      pen.Style = PlotPenStyle::DashDot;
      pen.Width = thick;
      break;
    case 15:
      pen.Style = PlotPenStyle::Solid;
      // Uses the colour set at the top, so that assignment must come before the switch. At scale 6
      // a coloured pen gets width 4 when printing in colour, and any other case gets 2.
      pen.Width = RoundOrZero(std::trunc(context.PrintColor && pen.Color != clBlack ? s / 1.5L : s / 3));
      whiteBrush = false;
      break;
    case 16:
      pen.Style = PlotPenStyle::Dot;
      pen.Width = RoundOrZero(std::trunc(s / 1.5L));
      break;
    default:  // 0, 9..14: the style stays
      whiteBrush = false;
      break;
  }
  canvas.SetPen(pen);
  // Only the broken line kinds whiten the brush; solid kinds and the default leave it as the
  // caller had it.
  if (whiteBrush) {
    PlotBrush brush = canvas.Brush();
    brush.Color = clWhite;
    canvas.SetBrush(brush);
  }
}

// Finish is the length still owed from the last piece and IsSolid tells whether that piece is a
// dash or a gap. The debt is settled first, then whole pieces follow until the segment ends and a
// new debt is stored. A dotted segment of length 10 at scale 1 draws 0 to 5, skips to 8 and draws
// to 10, leaving Finish = 3 and IsSolid true, so the next segment opens with 3 more pixels of
// dash.
void DrawDottedLine(TPlotCanvas& canvas, PlotPoint p1, PlotPoint p2, DashState& dash, Extended s) {
  PlotPen pen = canvas.Pen();
  const PlotPenStyle style = pen.Style;
  Extended a = SegmentAngle(p1, p2);
  Extended length = SegmentLength(p1, p2);
  // A segment of no length leaves before the pen or the dash phase is touched.
  if (!(length > 0)) return;
  if (!std::isfinite(s) || s <= 0) s = 1;
  auto restore = [&] {
    pen.Style = style;
    canvas.SetPen(pen);
  };
  // The pieces are drawn as solid lines, so the pen's own style must be off meanwhile; each later
  // exit calls restore.
  pen.Style = PlotPenStyle::Solid;
  canvas.SetPen(pen);
  // At least a pixel each, so that a small scale cannot stall the loop.
  auto scaled = [s](Extended n) { return std::max<Integer>(1, RoundOrZero(n * s)); };
  Integer on = style == PlotPenStyle::Dot ? scaled(5) : scaled(12);
  const Integer off = style == PlotPenStyle::Dot ? scaled(3) : scaled(4);
  const Integer longDash = scaled(12), shortDash = scaled(4);

  if (dash.Finish > 1e-6L) {
    if (!dash.IsSolid) {
      const PlotPoint start = PointAt(p1, a, dash.Finish);
      canvas.MoveTo(start.X, start.Y);
      if (length < dash.Finish) {
        dash.Finish -= length;
        restore();
        return;
      }
      p1 = start;
    } else {
      canvas.MoveTo(p1.X, p1.Y);
      if (length < dash.Finish) {
        canvas.LineTo(p2.X, p2.Y);
        dash.Finish -= length;
        restore();
        return;
      }
      const PlotPoint end = PointAt(p1, a, dash.Finish);
      canvas.LineTo(end.X, end.Y);
      p1 = end;
      length = SegmentLength(p1, p2);
      // A finished dash owes a whole gap, which may itself run past the segment's end and is then
      // carried on as a gap.
      if (length < off) {
        dash.Finish = off - length;
        dash.IsSolid = false;
        restore();
        return;
      }
      p1 = PointAt(p1, a, off);
      canvas.MoveTo(p1.X, p1.Y);
    }
    length = SegmentLength(p1, p2);
  }

  dash.Finish = 0;
  dash.IsSolid = false;
  Extended covered = 0;
  const Boolean dashDot = style == PlotPenStyle::DashDot;
  for (Integer k = 0;; ++k) {
    Extended start;
    if (dashDot) {
      on = dash.LastDash ? longDash : shortDash;
      // The flag flips as a piece starts, so a dash carried over into the next segment is still
      // followed by the other kind.
      dash.LastDash = !dash.LastDash;
      // A short and a long dash with their gaps take 24 units, two long dashes. An odd piece
      // starts 8 units into its pair after a short dash, or 16 after a long one; LastDash has
      // already flipped, so true means the long one came first.
      start = k % 2 == 0 ? static_cast<Extended>(k) * longDash
                         : static_cast<Extended>(k - 1) * longDash + (dash.LastDash ? scaled(16) : scaled(8));
    } else {
      start = static_cast<Extended>(k) * (on + off);
    }
    // Each piece is measured from p1 and not from the previous end, which keeps rounding errors
    // from adding up along the segment.
    const PlotPoint from = PointAt(p1, a, start);
    canvas.MoveTo(from.X, from.Y);
    if (on > length - covered) {
      dash.Finish = covered + on - length;
      dash.IsSolid = true;
      canvas.LineTo(p2.X, p2.Y);
      break;
    }
    covered += on;
    const PlotPoint to = PointAt(p1, a, start + on);
    canvas.LineTo(to.X, to.Y);
    if (off > length - covered) {
      dash.Finish = covered + off - length;
      dash.IsSolid = false;
      break;
    }
    covered += off;
  }
  restore();
}

Integer TextWidthP(TPlotCanvas& canvas, std::string_view text) { return text.empty() ? 0 : canvas.TextWidth(text); }
Integer TextHeightP(TPlotCanvas& canvas, std::string_view text) {
  return text.empty() ? 0 : canvas.TextHeight(text);
}

// Numbers other than 2 and 3 fall back to left and top.
void SetTextJustify(PlotPass& pass, int horizontal, int vertical) {
  pass.HJustify = horizontal == 2 ? JustifyH::Centre : horizontal == 3 ? JustifyH::Right : JustifyH::Left;
  pass.VJustify = vertical == 2 ? JustifyV::Centre : vertical == 3 ? JustifyV::Bottom : JustifyV::Top;
}

void OutTextxyP(PlotPass& pass, Integer x, Integer y, std::string_view text, Boolean opaque) {
  // The 4 extra pixels act as a margin: text 40 wide ends 4 pixels left of x when right-justified,
  // and sits 2 pixels left of true centre when centred.
  const Integer w = TextWidthP(pass.Canvas, text) + 4;
  const Integer h = TextHeightP(pass.Canvas, text);
  if (pass.HJustify == JustifyH::Centre) x -= w / 2;
  if (pass.HJustify == JustifyH::Right) x -= w;
  if (pass.VJustify == JustifyV::Centre) y -= h / 2;
  if (pass.VJustify == JustifyV::Bottom) y -= h;
  pass.Canvas.TextOut(x, y, text, opaque);
}

std::array<float, 4> ColorVectorOfIndex(int colorNo) {
  static constexpr std::array<std::array<float, 4>, 17> Table = {{
      {0, 0, 0, 1},
      {0, 0, 1, 1},
      {1, 0, 0, 1},
      {0, 0.5f, 0, 1},
      {1, 0, 1, 1},
      {0.556863f, 0.137255f, 0.419608f, 1},
      {1, 1, 0, 1},
      {0, 1, 0, 1},
      {0.5f, 0.5f, 1, 1},
      {0, 1, 1, 1},
      {0.752941f, 0.752941f, 0.752941f, 1},
      {1, 0, 1, 1},
      {0.137255f, 0.137255f, 0.556863f, 1},
      {0, 0.5f, 0.5f, 1},
      {0.9f, 0.91f, 0.98f, 1},
      {1, 0.5f, 0, 1},
      {1, 1, 1, 1},
  }};
  // Numbers outside 0..16 take entry 0, black.
  return colorNo >= 0 && colorNo <= 16 ? Table[static_cast<std::size_t>(colorNo)] : Table[0];
}
