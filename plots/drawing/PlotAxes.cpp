/*
 * Walks one axis of a plot tick by tick and draws its labels, tick marks, grid lines and minor
 * ticks. The two axis passes call NextTickValue with the value it returned last, then draw at the
 * pixel it gives and fill the gap back to the previous pixel with minor ticks. State that outlives
 * a call is kept in the PlotPass: the end of the last label for the overlap tests, the label
 * colour that grid lines put back, and the flags that stop later curves from drawing an axis
 * again. NDecades has to be set before a logarithmic axis is stepped, which both passes do.
 */
#include "plots/drawing/PlotAxes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotTexts.h"
#include "plots/PlotWindowState.h"

namespace {

// Bounds both tick loops, so an interval that is tiny against the range cannot keep an axis pass
// running.
constexpr Integer MaxTicks = 1001;
constexpr Extended Pi = 3.14159265358979323846L;

// A pass without a window reads a default record, so callers need no null test. The record is
// static, which keeps the returned reference valid.
const PlotWInfoRec& WInfoOf(const PlotPass& pass) {
  static const PlotWInfoRec none;
  return pass.WInfo ? *pass.WInfo : none;
}

Boolean X2ScaleExists(const PlotPass& pass) {
  for (const PlotInfoRec* c = WInfoOf(pass).FirstPlotInfo; c; c = c->next)
    if (c->XScale == 2) return true;
  return false;
}

// No curve after the first is drawn against another Y axis than the left.
Boolean OnlyLeftY(const PlotPass& pass) {
  // The first curve's own YScale is not looked at, and a plot with no curve or a single one gives
  // true.
  const PlotInfoRec* first = WInfoOf(pass).FirstPlotInfo;
  for (const PlotInfoRec* c = first ? first->next : nullptr; c; c = c->next)
    if (c->YScale != 1) return false;
  return true;
}

Integer Scaled(const PlotPass& pass, Extended n) { return RoundOrZero(n * pass.Context.DeviceScale); }

PlotFontSpec AxisFont(const PlotPass& pass, int p, Integer size, Integer angle) {
  return AxisFontSpec(pass, p, WInfoOf(pass).AxisFontNo[p], size, angle);
}

void SelectAxisFont(PlotPass& pass, int p, Integer angle = 0) {
  pass.Canvas.SelectFont(AxisFont(pass, p, WInfoOf(pass).AxisSizeNo[p], angle));
}

// The sign of the stored size is kept. With MajorTickSize -5 and scale 2 the length is -10, and V0
// - length then lies 10 pixels below the frame instead of inside it.
Integer MajorTickLength(const PlotPass& pass) { return Scaled(pass, WInfoOf(pass).MajorTickSize); }
Integer MinorTickLength(const PlotPass& pass) { return Scaled(pass, WInfoOf(pass).MinorTickSize); }
Boolean TicksOutward(const PlotPass& pass) { return WInfoOf(pass).MajorTickSize < 0; }

void Segment(TPlotCanvas& canvas, Integer x1, Integer y1, Integer x2, Integer y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// "E+0" -> "E", "E-0" -> "E-", "E+" -> "E", each only when characters follow.
std::string ShortExponent(std::string label) {
  // "1E+05" becomes "1E5" and "2E-05" becomes "2E-5". In "1E+0" nothing follows "E+0", so the
  // later "E+" matches and gives "1E0"; the longer patterns therefore have to come first.
  const std::size_t e = label.find('E');
  if (e == std::string::npos) return label;
  for (const char* from : {"E+0", "E-0", "E+"}) {
    const std::size_t n = std::char_traits<char>::length(from);
    if (label.compare(e, n, from) == 0 && label.size() > e + n) {
      label.replace(e, n, from[1] == '-' ? "E-" : "E");
      break;
    }
  }
  return label;
}

// More minor ticks than pixels between two major ticks land on the same
// pixels: drawing one per pixel draws the same marks.
Integer MinorTickCount(SmallInt stored, Integer previous, Integer current) {
  // The sign of the stored count selects grid lines or ticks and plays no part in the number. At
  // an axis's first tick both pixels are equal, and the count drops to one mark on that pixel.
  const Integer n = std::abs(static_cast<Integer>(stored));
  return std::min(n, std::max<Integer>(1, std::abs(current - previous)));
}

void DrawMinorTicksX(PlotPass& pass, Integer previous, Integer current) {
  const PlotInfoRec& c = *pass.Curve;
  // A logarithmic axis gets no minor ticks here; its steps within a decade come from NextTickValue
  // as ticks of their own.
  if (c.LogLinear[0] == 1 || c.MinorTicks[0] == 0) return;
  const Boolean upper = c.XScale == 2;
  // The lower axis is left to the first curve, and the upper one to a curve on it while
  // ProcessedX2Scale is unset, so further curves do not draw over them.
  if (!((c.PlotNo <= 1 && !upper) || (upper && !pass.ProcessedX2Scale))) return;
  const PlotWInfoRec& w = WInfoOf(pass);
  const Integer n = MinorTickCount(c.MinorTicks[0], previous, current);
  const Integer length = MinorTickLength(pass);
  const Boolean x2 = X2ScaleExists(pass);
  SetPlotPen(pass.Context, pass.Canvas, 1, w.BorderColorNo);
  for (Integer j = 1; j <= n; ++j) {
    // Multiplying before the integer division keeps the spacing even: from 100 to 150 with n = 4
    // the marks fall on 110, 120, 130 and 140.
    const Integer at = previous + (current - previous) * j / (n + 1);
    if (c.MinorTicks[0] < 0) {
      DrawVerticalGridLine(pass, at);
      // The grid line leaves the pen in GlobalColor. The border pen is put back for the major tick
      // that the axis pass draws next.
      SetPlotPen(pass.Context, pass.Canvas, 1, w.BorderColorNo);
      continue;
    }
    if (!(pass.H0 < at && at < pass.HMax)) continue;
    if (upper) {
      Segment(pass.Canvas, at, pass.VMax, at, pass.VMax + length);
    } else {
      Segment(pass.Canvas, at, pass.V0, at, pass.V0 - length);
      if (!x2) Segment(pass.Canvas, at, pass.VMax, at, pass.VMax + length);
    }
  }
}

void DrawMinorTicksY(PlotPass& pass, Integer previous, Integer current, Boolean onlyLeftY) {
  const PlotInfoRec& c = *pass.Curve;
  if (c.LogLinear[1] == 1 || c.MinorTicks[1] == 0) return;
  const Boolean right = c.YScale == 2;
  // HasYGridLines is set when a Y pass ends, so here it tells of grid lines from an earlier curve,
  // which already reach the right edge.
  if (right ? (pass.ProcessedY2Scale || pass.HasYGridLines) : c.PlotNo > 1) return;
  const PlotWInfoRec& w = WInfoOf(pass);
  const Integer n = MinorTickCount(c.MinorTicks[1], previous, current);
  const Integer length = MinorTickLength(pass);
  SetPlotPen(pass.Context, pass.Canvas, 1, w.BorderColorNo);
  for (Integer j = 1; j <= n; ++j) {
    const Integer at = previous + (current - previous) * j / (n + 1);
    // Y pixels grow downward, so VMax is the smaller bound. Marks on the frame itself are left
    // out.
    if (!(pass.VMax < at && at < pass.V0)) continue;
    if (c.MinorTicks[1] < 0) {
      DrawHorizontalGridLine(pass, at);
      SetPlotPen(pass.Context, pass.Canvas, 1, w.BorderColorNo);
    } else if (right) {
      Segment(pass.Canvas, pass.HMax, at, pass.HMax - length, at);
    } else {
      Segment(pass.Canvas, pass.H0, at, pass.H0 + length, at);
      if (onlyLeftY) Segment(pass.Canvas, pass.HMax, at, pass.HMax - length, at);
    }
  }
}

// The label as mantissa, "x", "10" and a raised exponent; an X label that
// would overlap the last one is skipped.
void DrawExponentLabel(PlotPass& pass, int p, Integer x, Integer y, const std::string& label) {
  // The label must contain an 'E', as DrawAxisLabel checks. Without one, e + 1 would wrap to 0 and
  // the whole label would serve as both mantissa and exponent.
  const PlotWInfoRec& w = WInfoOf(pass);
  TPlotCanvas& canvas = pass.Canvas;
  const int a = p <= 1 ? 1 : 2;
  const Boolean log = pass.Curve->LogLinear[a - 1] == 1;
  const Integer size = w.AxisSizeNo[p];
  // Small fonts lose two points and larger ones a third: 12 gives 10, 24 gives 16.
  const Integer exponentSize = size <= 15 ? size - 2 : size * 2 / 3;
  const PlotFontSpec axisFont = AxisFont(pass, p, size, 0);
  const PlotFontSpec smallFont = AxisFont(pass, p, exponentSize, 0);

  const std::size_t e = label.find('E');
  std::string mantissa = label.substr(0, e);
  std::string exponent = label.substr(e + 1);
  Boolean times = true;
  // On a logarithmic axis a mantissa of 1 adds nothing, so "1E+03" is drawn as 10 with a raised 3,
  // and -1 leaves just its sign.
  if (log) {
    if (mantissa == "1") mantissa.clear();
    if (mantissa == "-1") mantissa = "-";
    times = false;
  }
  // Drops a plus sign and one leading zero: "+05" becomes "5", "-05" becomes "-5" and "+12"
  // becomes "12".
  if (exponent.rfind("+0", 0) == 0)
    exponent.erase(0, 2);
  else if (exponent.rfind("-0", 0) == 0)
    exponent.erase(1, 1);
  else if (exponent.rfind("+", 0) == 0)
    exponent.erase(0, 1);

  canvas.SelectFont(axisFont);
  // A zero exponent on a linear axis is not worth drawing: "5E+00" has been cut to "0" by now and
  // comes out as a plain 5.
  if (exponent == "0" && !mantissa.empty() && !log) {
    exponent.clear();
    times = false;
  }
  const Boolean onlyMantissa = exponent.empty() && !log && !mantissa.empty();
  // The parts are measured before anything is drawn, because centring and right alignment need the
  // total. Each width has to be taken in the font that part is drawn with, hence the font changes
  // between the measurements.
  const Integer mantissaWidth = TextWidthP(canvas, mantissa);
  const Integer tenWidth = onlyMantissa ? 0 : TextWidthP(canvas, "10");
  const Integer tenHeight = TextHeightP(canvas, "10");
  canvas.SelectFont(smallFont);
  const Integer timesWidth = times ? TextWidthP(canvas, "x") : 0;
  const Integer exponentWidth = TextWidthP(canvas, exponent);
  const Integer total = mantissaWidth + timesWidth + tenWidth + exponentWidth;

  if (p <= 1) {
    x -= total / 2;
    SetTextJustify(pass, 1, 3);
    const Integer lastEnd = pass.Context.CopyingPicture ? pass.LastExponentEnd : pass.LastLabelEnd.X;
    // With the last end at 100, a total of 40 and a start at 115, the gap of 15 is below 20 and
    // the label is dropped. The recorded end then stays, so the next label is compared with the
    // last one really drawn. An end of 0 means none was drawn.
    if (lastEnd > 0 && x - lastEnd < total / 2) return;
  } else {
    // Labels of the left axis end at x, those of the right axis start there.
    if (p == 2) x -= total;
    SetTextJustify(pass, 1, 2);
  }
  canvas.SelectFont(axisFont);
  if (!mantissa.empty()) OutTextxyP(pass, x, y, mantissa, false);
  x += mantissaWidth;
  if (!onlyMantissa) {
    canvas.SelectFont(smallFont);
    if (times) {
      OutTextxyP(pass, x, y - tenHeight / 10, "x", false);
      x += timesWidth;
    }
    canvas.SelectFont(axisFont);
    OutTextxyP(pass, x, y, "10", false);
    x += tenWidth;
    canvas.SelectFont(smallFont);
    // The exponent is raised by three eighths of the digit height, less one scaled pixel: a height
    // of 16 at scale 1 lifts it by 5.
    OutTextxyP(pass, x, y + Scaled(pass, 1) - (3 * tenHeight) / 8, exponent, false);
    x += exponentWidth;
    pass.LastExponentEnd = x;
  }
  canvas.SelectFont(axisFont);
  canvas.MoveTo(x, y);
  pass.LastLabelEnd = {x, y};
}

}  // namespace

// Colour and style come from axis p, while font number and size are the caller's, so the band
// legend can ask for a font without a window.
PlotFontSpec AxisFontSpec(const PlotPass& pass, int p, int fontNo, Integer size, Integer angle) {
  const PlotWInfoRec& w = WInfoOf(pass);
  const PlotDrawContext& c = pass.Context;
  return ComputePlotFontSpec(fontNo, size, c.DeviceScale, angle, angle != 0 ? 2 : 0, w.AxisColorNo[p],
                             w.AxisStyleNo[p], c.Printing, c.PrintColor, c.Preview || c.CopyingPicture);
}

// The result indexes the per-axis arrays of the window record. An X scale other than 2 counts as
// lower and a Y scale other than 2 as left.
int PlotAxisOf(const PlotInfoRec& curve, int a) {
  if (a == 1) return curve.XScale == 2 ? 0 : 1;
  return curve.YScale == 2 ? 3 : 2;
}

// Callers start with k = 1, where value is ignored, and then pass the returned Next back in. Next
// can be altered below for display near zero, and stepping goes on from the altered value.
TickStep NextTickValue(PlotPass& pass, int a, Integer k, Extended value) {
  PlotInfoRec& c = *pass.Curve;
  const int i = a - 1;
  TickStep t;
  const Extended minV = c.MinV[i], maxV = c.MaxV[i];
  const Byte style = c.Style[i];
  if (c.LogLinear[i] == 1) {
    Integer steps = 0;
    if (k == 1) {
      t.Next = minV;
    } else {
      // Splits value into m times 10^e with m from 1 up to 10. Truncation rounds towards zero, so
      // 0.05 first gives e = -1 and m = 0.5, which the next test turns into -2 and 5.
      Extended e = std::trunc(PlotLog10(value));
      Extended m = value / PlotPower(10, e);
      if (m < 1) {
        e -= 1;
        m *= 10;
      }
      // Rounding can turn a power of ten into 9.99999999 of the decade below; it is read as 1 of
      // the decade above.
      if (m >= 9.9999999L) {
        e += 1;
        m /= 10;
      }
      // With Ticksat239 the search stops at the next whole mantissa, so 3 leads to 4 with steps =
      // 4. Otherwise m climbs on to 10 and the next tick is a full decade away. The factor 1.001
      // keeps 2.9999999 from being followed by 3.
      for (Integer j = 1; j <= 10; ++j) {
        ++steps;
        if (j > 1.001L * m) {
          m = j;
          if (c.Ticksat239[i]) break;
        }
      }
      t.Next = m * PlotPower(10, e);
      // A mantissa such as 9.995 is not exceeded by 10 with that margin and stays as it was. The
      // jump by a decade keeps the axis from standing still.
      if (t.Next == value) t.Next *= 10;
    }
    // The last logarithmic tick is pulled back to the maximum, so it is a real tick that callers
    // still draw before they stop.
    if (t.Next >= maxV) {
      t.Next = maxV;
      t.Done = true;
    }
    t.Pixel = ValueToPixel(pass, a, t.Next);
    // Labelled are the two ends and the full decades, plus 2 and 5 when the axis spans a single
    // decade: 1 to 10 shows 1, 2, 5 and 10. This relies on NDecades from the axis pass.
    t.ShowLabel = k == 1 || steps == 1 || steps == 10 || (pass.NDecades[i] == 1 && (steps == 2 || steps == 5)) ||
                  t.Done;
    if (style == 2 || style == 4) t.ShowLabel = false;
  } else {
    t.ShowLabel = style != 2 && style != 4;
    if (c.Interval[i] == 0) c.Interval[i] = (maxV - minV) / 5;
    const Extended interval = c.Interval[i];
    if (k == 1) {
      // The interval can still be zero here when minimum and maximum are equal, and stepping by it
      // would never advance.
      if (interval == 0 || !std::isfinite(interval)) {
        BeepThrottled();
        t.NoScale = true;
        t.Done = true;
        return t;
      }
      // A range of whole intervals starts at its minimum: 0.5 to 10.5 by 2 starts at 0.5.
      // Otherwise ticks sit on multiples of the interval: 0.5 to 10 by 2 starts at 0, outside the
      // range, and the passes leave that tick undrawn.
      const Extended q = std::fabs((maxV - minV) / interval);
      t.Next = std::fabs(q - std::nearbyint(q)) < 0.0001L ? minV : interval * RoundOrZero(minV / interval);
    } else {
      t.Next = value + interval;
    }
    // The tolerance absorbs the error of repeated adding, so a tick at the maximum keeps its
    // label. The tick that ends a linear axis lies beyond the maximum; its pixel still lets the
    // passes put minor ticks into the last partial interval.
    if (t.Next - maxV > 0.001L * interval) {
      t.ShowLabel = false;
      t.Done = true;
    }
    t.Pixel = ValueToPixel(pass, a, t.Next);
  }

  // The label.
  DecForm form;
  form.Style = style == 1 ? 1 : style == 3 ? 3 : 0;
  form.Digits = c.PlotDigits[i];
  // Adding up an interval can leave a tiny remainder where zero is meant. It is set to zero unless
  // the interval itself is so small that the remainder may be a real value.
  if (std::fabs(t.Next) < 1E-15L && form.Style == 3) {
    if (std::fabs(c.Interval[i]) <= 1E-6L)
      form.Style = 0;
    else
      t.Next = 0;
  }
  // Scaling affects the label alone: with ScaleAxisBy 3 the tick at 5000 reads 5, and
  // DrawScaleFactorLabel supplies the power of ten.
  Extended shown = t.Next;
  if (pass.WInfo) {
    const SmallInt by = pass.WInfo->ScaleAxisBy[PlotAxisOf(c, a)];
    if (by != 0) shown /= PlotPower(10, by);
  }
  t.Label = FormatNumber(form, shown);
  // A negative value that rounds to zero would read "-0.00"; without a digit from 1 to 9 the sign
  // goes.
  if (!t.Label.empty() && t.Label[0] == '-' && t.Label.find_first_of("123456789") == std::string::npos)
    t.Label.erase(0, 1);
  return t;
}

void DrawAxisLabel(PlotPass& pass, int p, Integer x, Integer y, const std::string& text) {
  const PlotWInfoRec& w = WInfoOf(pass);
  TPlotCanvas& canvas = pass.Canvas;
  // GridLine takes this colour for the pen it leaves behind.
  pass.GlobalColor = w.AxisColorNo[p];
  const Integer angle = w.Angle[p];
  SelectAxisFont(pass, p);
  // The raised form is for unturned labels; a turned label keeps its 'E' in the shortened form.
  if (text.find('E') != std::string::npos && angle == 0) {
    DrawExponentLabel(pass, p, x, y, text);
    return;
  }
  const std::string label = ShortExponent(text);
  const Extended s = pass.Context.DeviceScale;
  const Extended rad = angle * Pi / 180;
  const Extended L = ScreenLineHeight;
  if (angle != 0) SelectAxisFont(pass, p, angle);
  const Integer width = TextWidthP(canvas, label);
  if (p <= 1) {
    if (angle == 0) {
      SetTextJustify(pass, 2, 3);
      const Boolean reversed = w.ReverseScale[p];
      const Integer lastEnd = pass.LastLabelEnd.X;
      // A reversed scale runs from right to left, so the comparison with the last label's end
      // flips too. A skipped label leaves LastLabelEnd alone.
      if (!pass.Context.CopyingPicture && lastEnd > 0 && (reversed ? lastEnd < x : lastEnd > x)) return;
    } else {
      SetTextJustify(pass, 1, 3);
      if (angle < 0) {
        x += RoundOrZero(L / 2);
      } else {
        // A turned text covers cos * width across and sin * width down. At 90 degrees with a width
        // of 60 the start moves down by 60, so the text rises up to the axis.
        x -= RoundOrZero((std::cos(rad) * width + L * s) * 1.01L) / 2;
        y += RoundOrZero(std::sin(rad) * width);
      }
    }
  } else if (p == 2) {
    if (angle == 0) {
      // Nothing changes at scale 1; at scale 4 the label moves 9 pixels left.
      x = x + 3 - 3 * RoundOrZero(s);
      SetTextJustify(pass, 3, 2);
    } else {
      SetTextJustify(pass, 1, 2);
      if (angle > 0) {
        x -= RoundOrZero(std::cos(rad) * width * 1.01L + std::sin(rad) * L * s);
        y += RoundOrZero(std::sin(rad) * width);
      } else {
        x -= RoundOrZero(std::cos(rad) * width * 1.01L) - 3 * (RoundOrZero(s) - 1);
        y -= RoundOrZero(L / 2 * s);
      }
    }
  } else {
    if (angle == 0) {
      SetTextJustify(pass, 1, 2);
    } else {
      SetTextJustify(pass, 1, 3);
      if (angle > 0) {
        y += RoundOrZero(std::sin(rad) * width + L / 2 * s);
      } else {
        x += RoundOrZero(L / 2 * s);
        y += RoundOrZero(L / 2 * s);
      }
    }
  }
  OutTextxyP(pass, x, y, label, false);
  canvas.MoveTo(x + width, y);
  pass.LastLabelEnd = {x + width, y};
  // Back to the unturned font, so that later measuring and drawing do not inherit the angle.
  if (angle != 0) SelectAxisFont(pass, p);
}

// A grid line in the grid pen, masked (it only darkens what lies under
// it); afterwards line 1 in the last label colour, in the pen mode before.
static void GridLine(PlotPass& pass, Integer x1, Integer y1, Integer x2, Integer y2) {
  // The mode is read before the first SetPlotPen and put back after the last one. In between, the
  // pen is read again so that just its mode changes and the grid colour and style stay.
  const PlotWInfoRec& w = WInfoOf(pass);
  const PlotPenMode mode = pass.Canvas.Pen().Mode;
  SetPlotPen(pass.Context, pass.Canvas, w.GridLineNo == 1 ? 16 : 15, w.GridLineColorNo);
  PlotPen pen = pass.Canvas.Pen();
  pen.Mode = PlotPenMode::Mask;
  pass.Canvas.SetPen(pen);
  Segment(pass.Canvas, x1, y1, x2, y2);
  SetPlotPen(pass.Context, pass.Canvas, 1, pass.GlobalColor);
  pen = pass.Canvas.Pen();
  pen.Mode = mode;
  pass.Canvas.SetPen(pen);
}

void DrawVerticalGridLine(PlotPass& pass, Integer x) {
  // A position on the frame gets no grid line. LineTo leaves out its end point, so the line stops
  // short of V0 - 1.
  if (pass.H0 < x && x < pass.HMax) GridLine(pass, x, pass.VMax, x, pass.V0 - 1);
}

void DrawHorizontalGridLine(PlotPass& pass, Integer y) {
  if (pass.VMax < y && y < pass.V0) GridLine(pass, pass.HMax - 1, y, pass.H0 + 1, y);
}

static void DrawScaleFactorLabel(PlotPass& pass, int p) {
  const PlotWInfoRec& w = WInfoOf(pass);
  const SmallInt n = w.ScaleAxisBy[p];
  const int a = p <= 1 ? 0 : 1;
  // Without a factor the labels already show full values and need no note.
  if (n == 0 || pass.Curve->Style[a] == 2) return;
  PlotTextRec label;
  label.theText = "x 10\\u" + std::to_string(n);
  label.ColorNo = w.AxisColorNo[p];
  label.StyleNo = w.AxisStyleNo[p];
  label.SizeNo = w.AxisSizeNo[p];
  label.FontNo = w.AxisFontNo[p];
  SelectAxisFont(pass, p);
  const Integer ten = TextHeightP(pass.Canvas, "10");
  // The note is placed by its left edge, so this width is taken off to make it end at the frame
  // for the lower and the left axis.
  const Integer mark = TextWidthP(pass.Canvas, "x 10^");
  Integer left = 0, top = 0;
  switch (p) {
    case 1:
      left = pass.HMax - mark;
      top = pass.V0 + RoundOrZero(1.5L * ten);
      break;
    case 2:
      left = pass.H0 - mark;
      top = pass.VMax - RoundOrZero(1.7L * ten);
      break;
    case 3:
      left = pass.HMax + 5;
      top = pass.VMax - RoundOrZero(1.7L * ten);
      break;
    default:
      left = (w.PlotClipRect.Left + w.PlotClipRect.Right) / 2 - 25;
      top = w.PlotClipRect.Top + 15;
      break;
  }
  // A note too close to the top edge pushes the whole plot down by one digit height. What has been
  // drawn so far is then out of place, hence the redraw.
  if (top < 20 && pass.MovesPlot) {
    MovePlot(0, ten);
    pass.ForceRedraw = true;
  }
  label.theRect = {ClampToSmallInt(left), ClampToSmallInt(top), 999, 999};
  DrawPlotTextItem(pass, label);
  const SmallRect& r = label.theRect;
  SetPlotPen(pass.Context, pass.Canvas, 1, w.AxisColorNo[p]);
  Segment(pass.Canvas, r.Left, r.Bottom, r.Right, r.Bottom);
  FillPlotMinMax(pass, r.Left, r.Top);
  FillPlotMinMax(pass, r.Right, r.Bottom);
}

void DrawXAxisPass(PlotPass& pass) {
  PlotInfoRec& c = *pass.Curve;
  const Boolean upper = c.XScale == 2;
  if (!(c.PlotNo == 1 || (upper && !pass.ProcessedX2Scale))) return;
  const int p = upper ? 0 : 1;
  if (c.PlotNo == 1) DrawScaleFactorLabel(pass, 1);
  if (upper && !pass.ProcessedX2Scale) DrawScaleFactorLabel(pass, 0);
  const PlotWInfoRec& w = WInfoOf(pass);
  // NextTickValue needs the number of decades for its labels: 1 to 1000 gives 3.
  if (c.LogLinear[0] == 1) pass.NDecades[0] = RoundOrZero(PlotLog10(c.MaxV[0]) - PlotLog10(c.MinV[0]));
  SelectAxisFont(pass, p);
  SetTextJustify(pass, 1, 3);
  Integer h = RoundOrZero(TextHeightP(pass.Canvas, "TEST") * 1.2L);
  if (TicksOutward(pass)) h += std::abs(RoundOrZero(w.MajorTickSize * pass.Context.DeviceScale / 2));
  const Integer length = MajorTickLength(pass);
  const Boolean x2 = X2ScaleExists(pass);
  // The upper axis must not have its first label tested against the last one of the lower axis.
  pass.LastLabelEnd = {};
  Extended value = 0;
  Integer previous = 0;
  for (Integer k = 1; k <= MaxTicks; ++k) {
    ClearErrorState();
    const TickStep t = NextTickValue(pass, 1, k, value);
    if (t.NoScale) return;
    value = t.Next;
    // The first tick has no gap before it, so the minor ticks start from its own pixel.
    if (k == 1) previous = t.Pixel;
    const Boolean inside = pass.H0 <= t.Pixel && t.Pixel <= pass.HMax;
    if (t.ShowLabel && inside) {
      if (upper)
        DrawAxisLabel(pass, 0, t.Pixel, pass.VMax + Scaled(pass, w.ShiftAxis[0]) - (2 * h) / 7, t.Label);
      else
        DrawAxisLabel(pass, 1, t.Pixel, pass.V0 + (8 * h) / 7, t.Label);
    }
    // A grid line already covers an inward tick, whereas an outward tick lies outside the frame
    // and is still needed.
    if ((!c.GridLines[0] || TicksOutward(pass)) && inside) {
      if (upper) {
        Segment(pass.Canvas, t.Pixel, pass.VMax, t.Pixel, pass.VMax + length);
      } else {
        Segment(pass.Canvas, t.Pixel, pass.V0, t.Pixel, pass.V0 - length);
        if (!x2) Segment(pass.Canvas, t.Pixel, pass.VMax, t.Pixel, pass.VMax + length);
      }
    }
    if (c.GridLines[0]) DrawVerticalGridLine(pass, t.Pixel);
    // Called for ticks outside the frame as well, because the interval up to them may be partly
    // inside; the function tests the pixels itself.
    DrawMinorTicksX(pass, previous, t.Pixel);
    previous = t.Pixel;
    if (t.Done) break;
  }
}

void DrawYAxisPass(PlotPass& pass) {
  PlotInfoRec& c = *pass.Curve;
  const PlotWInfoRec& w = WInfoOf(pass);
  const Boolean onlyLeftY = OnlyLeftY(pass);
  // The left scale belongs to the first curve, the right one to the first curve that uses it.
  // Other curves still run through the loop, since they may add ticks on the right edge.
  const Boolean left = c.YScale != 2 && c.PlotNo == 1;
  const Boolean right = c.YScale == 2 && !pass.ProcessedY2Scale;
  if (c.LogLinear[1] == 1) pass.NDecades[1] = RoundOrZero(PlotLog10(c.MaxV[1]) - PlotLog10(c.MinV[1]));
  if (c.PlotNo == 1) DrawScaleFactorLabel(pass, 2);
  if (right) DrawScaleFactorLabel(pass, 3);
  const Extended s = pass.Context.DeviceScale;
  Integer leftX = pass.H0 - RoundOrZero(s);
  Integer rightX = pass.HMax + RoundOrZero(3 * s);
  if (TicksOutward(pass)) {
    const Integer out = std::abs(MajorTickLength(pass));
    leftX -= out;
    rightX += out;
  }
  rightX += Scaled(pass, w.ShiftAxis[3]);
  const Integer length = MajorTickLength(pass);
  // The start is far above the plot, so the first label passes the distance test below.
  pass.LastLabelEnd = {0, -1000};
  Extended value = 0;
  Integer previous = 0;
  for (Integer k = 1; k <= MaxTicks; ++k) {
    const TickStep t = NextTickValue(pass, 2, k, value);
    if (t.NoScale) break;
    value = t.Next;
    if (k == 1) previous = t.Pixel;
    if (t.ShowLabel && pass.VMax <= t.Pixel && t.Pixel <= pass.V0 && (left || right)) {
      const int p = left ? 2 : 3;
      const Integer x = left ? leftX : rightX;
      SelectAxisFont(pass, p);
      SetTextJustify(pass, 1, 2);
      pass.Canvas.MoveTo(x, t.Pixel);
      // Labels closer than 10 scaled pixels to the last one are left out: at scale 1, pixel 300
      // after a label at 295 gets none.
      if (std::abs(t.Pixel - pass.LastLabelEnd.Y) > 10 * s) DrawAxisLabel(pass, p, x, RoundOrZero(t.Pixel - s), t.Label);
    }
    // A tick below the frame draws nothing but still becomes previous, so the next tick fills the
    // part of the interval that is inside.
    if (t.Pixel <= pass.V0) {
      const Boolean inside = t.Pixel >= pass.VMax;
      if (c.PlotNo == 1 && (!c.GridLines[1] || TicksOutward(pass)) && inside)
        Segment(pass.Canvas, pass.H0, t.Pixel, pass.H0 + length, t.Pixel);
      if ((right || onlyLeftY) && !c.GridLines[1] && !pass.HasYGridLines && inside)
        Segment(pass.Canvas, pass.HMax, t.Pixel, pass.HMax - length, t.Pixel);
      if ((c.PlotNo == 1 || right) && c.GridLines[1] && inside) DrawHorizontalGridLine(pass, t.Pixel);
      DrawMinorTicksY(pass, previous, t.Pixel, onlyLeftY);
    }
    previous = t.Pixel;
    if (t.Done) break;
  }
  // Set after the loop, so this curve's own ticks are not held back by its own grid lines. An axis
  // without a range also gets here and counts as processed.
  if (c.GridLines[1]) pass.HasYGridLines = true;
  if (c.YScale == 2) pass.ProcessedY2Scale = true;
}
