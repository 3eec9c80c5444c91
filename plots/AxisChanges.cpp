/*
 * Takes the settings entered for one plot axis into a working copy of the plot, and moves texts
 * and drawn objects so that they stay at the same axis values. A limit or interval may be typed as
 * a number or as the name of a main block variable, whose index is then kept as a link. Applying
 * stops at the first entry it refuses and names it; otherwise curves on the same scale are brought
 * into line and a macro line is recorded if wanted. The two mapping passes need the limits from
 * before the change, held by the caller, and the new ones already in the first curve.
 */
#include "plots/AxisChanges.h"

#include <algorithm>
#include <cmath>

#include "compiler/BlockVariables.h"
#include "compiler/MainBlockVariable.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/TextUtils.h"
#include "core/NumberFormat.h"
#include "core/VariableLookup.h"
#include "diagram/records/PlotObjects.h"
#include "plots/MacroColors.h"

namespace {

// Only the first 255 characters are read. v is overwritten even when the text is no number, so it
// may be used only after true.
bool ReadNumber(const std::string& text, Extended& v) {
  bool ok = false;
  v = TextToValue(std::string_view(text).substr(0, 255), ok);
  return ok;
}

// The name check of the equations; it leaves no error behind.
bool ScaleNameIsValid(const std::string& name) {
  // An error left from earlier would otherwise be taken for a bad name.
  ClearErrorState();
  CheckVariableName(name);
  const bool ok = ErrorNo == 0;
  ClearErrorState();
  return ok;
}

// Found or made in the main block; a new variable holds -9999 (unknown)
// until it is given a value. 0 (the error state cleared) when it cannot be made.
Integer FindOrAddScaleVariable(const std::string& name) {
  if (!MainBlock) return 0;
  const Integer n = FindOrAddMainVariable(name);
  if (n == 0) {
    ClearErrorState();
    return 0;
  }
  VariableRec* v = BlockVariableAt(MainBlock, n);
  // Only a variable without a value gets the placeholder; one that already has a value keeps it.
  if (v->Value == NotSetValue) v->Value = -9999;
  return n;
}

// A name typed in place of a number: linked when it exists or the user agrees
// to create it.
bool LinkByName(const AxisDialogState& s, const std::string& text, const std::string& what, SmallInt& link,
                bool clearOnEmpty, const AxisQuestion& askYesNo) {
  // Axis number 0 takes no names, only numbers. With clearOnEmpty false an empty text is still
  // refused, but the link set before stays.
  if (text.empty() || s.AxisNo <= 0) {
    if (clearOnEmpty) link = 0;
    return false;
  }
  const std::string name = text.substr(0, 255);
  if (!ScaleNameIsValid(name)) {
    link = 0;
    return false;
  }
  // The question is put only for a name not yet known, and having no askYesNo counts as a no. The
  // question shows at most 120 characters of the name, while up to 255 are used.
  if (FindMainVariable(name) == 0 &&
      !(askYesNo && askYesNo(UnknownScaleVariableQuestion(name.substr(0, 120), what)))) {
    link = 0;
    return false;
  }
  link = static_cast<SmallInt>(FindOrAddScaleVariable(name));
  return link != 0;
}

bool InsideInclusive(const SmallRect& r, Integer x, Integer y) {
  return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

// k counts from 1 (1 horizontal, 2 vertical) while the curve's arrays count from 0. The first
// curve decides for the whole plot, and a polar plot is never logarithmic here.
bool LogAxis(const PlotWorkingCopy& work, Integer k) {
  const PlotInfoRec* first = work.PlotWInfo.FirstPlotInfo;
  return first && first->PlotType != PolarPlot && first->LogLinear[k - 1] == 1;
}

// Reads the pixel as a value on the held limits, then places that value on the first curve's
// present ones. With H0 = 100, HMax = 500 and a linear axis going from 0..10 to 0..20, pixel 300
// is value 5 and lands on 200. The held arrays are indexed by k itself, the curve's by k - 1. The
// first curve must exist: both callers check that.
Integer MovePixel(const PlotWorkingCopy& work, Integer k, Integer pixel, const Extended holdMin[4],
                  const Extended holdMax[4]) {
  const PlotInfoRec* first = work.PlotWInfo.FirstPlotInfo;
  const Extended v = MapPixelToValue(work, k, pixel, holdMin[k], holdMax[k]);
  return MapValueToPixel(work, k, v, first->MinV[k - 1], first->MaxV[k - 1]);
}

}  // namespace

std::string UnknownScaleVariableQuestion(const std::string& name, const std::string& what) {
  return "Variable " + name + " does not exist.  Do you want to allocate variable " + name + " to be the " + what +
         " for this scale?  (If so, be sure to set " + name + " to a value in the Equations window.)";
}

// What was written before a refused entry stays in work; nothing is rolled back.
AxisEntry ApplyAxisChanges(AxisDialogState& s, PlotWorkingCopy& work, const AxisQuestion& askYesNo,
                           const std::string& tabName) {
  PlotInfoRec* p = s.Curve;
  if (!p || s.AxisNo < 0 || s.AxisNo > 3) return AxisEntry::NoCurve;
  PlotWInfoRec& info = work.PlotWInfo;
  const Integer a = s.AxisNo;
  const Integer c = a < 2 ? 0 : 1;  // index of the curve axis
  const bool polarCircle = s.Polar && c == 0;
  // Three links for each axis number: minimum at 3a, maximum at 3a + 1, interval at 3a + 2. Axis 2
  // therefore uses 6, 7 and 8; 0 means no variable is linked.
  SmallInt* links = info.MinMaxVarNo;

  if (s.Linear) {
    p->LogLinear[c] = 0;
  } else {
    p->LogLinear[c] = 1;
    p->Ticksat239[c] = s.LogTicks;
  }
  Extended v = 0;
  // A typed number replaces the limit and cuts the link; a name sets the link and leaves the
  // stored limit as it was.
  if (s.MinModified) {
    if (ReadNumber(s.MinText, v)) {
      p->MinV[c] = v;
      links[3 * a] = 0;
    } else if (!LinkByName(s, s.MinText, "minimum", links[3 * a], true, askYesNo)) {
      return AxisEntry::Minimum;
    }
  }
  // A logarithm needs a minimum above 0. This runs even when the minimum was not edited, since
  // changing from linear to log can make an old one unusable, and before the maximum is compared
  // with it.
  if (!s.Linear && !s.Polar && p->MinV[c] <= 0) p->MinV[c] = 0.001;
  if (s.MaxModified) {
    if (ReadNumber(s.MaxText, v)) {
      p->MaxV[c] = v;
      links[3 * a + 1] = 0;
    } else if (!LinkByName(s, s.MaxText, "maximum", links[3 * a + 1], false, askYesNo)) {
      return AxisEntry::Maximum;
    }
    if (p->MinV[c] >= p->MaxV[c]) return AxisEntry::Maximum;
  }
  info.ScaleAxisBy[a] = s.Scale;
  if (polarCircle) {
    p->MajorTicks[0] = s.Segments;
  } else if (s.IntervalVisible) {
    const Extended range = p->MaxV[c] - p->MinV[c];
    if (ReadNumber(s.IntervalText, v)) {
      // A number outside the range cannot be taken as a name either.
      if (!(v > 0 && v < range)) return AxisEntry::Interval;
      p->Interval[c] = v;
      // The number of steps follows from the interval: a range of 10 with interval 2.5 gives 4.
      // The range uses the limits just taken in above, so this step must come after them.
      p->MajorTicks[c] = static_cast<SmallInt>(RoundHalfEven(range / v));
      links[3 * a + 2] = 0;
    } else {
      links[3 * a + 2] = 0;
      if (!LinkByName(s, s.IntervalText, "interval", links[3 * a + 2], true, askYesNo)) return AxisEntry::Interval;
    }
  }
  p->GridLines[c] = s.Grid;
  p->ZeroLine[c] = s.Zero ? 1 : 0;
  // For the polar circle the field holds two flags, 2 for clockwise and 1 for the zero line, so
  // both together give 3. This replaces the plain 0 or 1 just stored.
  if (polarCircle) p->ZeroLine[0] = static_cast<SmallInt>((s.Clockwise ? 2 : 0) + (s.Zero ? 1 : 0));
  // A log scale has no zero at which to draw a line.
  if (!s.Linear && !s.Polar) p->ZeroLine[c] = 0;

  Integer minor = 0;
  bool ok = false;
  TextToInt(s.MinorText.empty() ? std::string_view("0") : std::string_view(s.MinorText), minor, ok);
  if (!ok || minor < 0) return AxisEntry::MinorDivisions;
  // The sign carries the choice between the two kinds of division: 4 is stored as 4 with
  // GridsOrTicks set, else as -4.
  p->MinorTicks[c] = static_cast<SmallInt>(s.GridsOrTicks ? minor : -minor);

  // A hidden scale keeps its digits as they were, so only the style changes.
  if (!s.ShowScale) {
    p->Style[c] = 2;
  } else {
    switch (s.StyleLetter) {
      case 'A': p->Style[c] = 3; break;
      case 'E': p->Style[c] = 0; break;
      case 'F': p->Style[c] = 1; break;
      default: break;
    }
    p->PlotDigits[c] = static_cast<SmallInt>(ShortStrToInt(s.DigitText));
  }
  info.AxisFontNo[a] = s.FontIndex;
  Integer size = 0;
  TextToInt(s.SizeText, size, ok);
  // The upper bound is what a SmallInt can hold, so the cast below loses nothing.
  if (!ok || size < 1 || size > 32767) return AxisEntry::Size;
  info.AxisSizeNo[a] = static_cast<SmallInt>(size);
  EncodeFontStyle(info.AxisStyleNo[a], s.Bold, s.Italic, false);
  info.AxisColorNo[a] = s.ColorIndex;
  info.Angle[a] = s.Angle;
  if (s.SameFont)
    for (Integer o = 0; o < 4; ++o) {
      info.AxisFontNo[o] = info.AxisFontNo[a];
      info.AxisSizeNo[o] = info.AxisSizeNo[a];
      info.AxisStyleNo[o] = info.AxisStyleNo[a];
      info.AxisColorNo[o] = info.AxisColorNo[a];
    }
  info.ReverseScale[a] = s.Reverse;

  PlotInfoRec* first = info.FirstPlotInfo;
  if (first && a < 2) {
    // Curves with XScale 1 follow the first curve. The first of the others becomes the model for
    // the rest of its kind and keeps its own values.
    PlotInfoRec* upper = nullptr;
    for (PlotInfoRec* q = first->next; q; q = q->next) {
      if (q->XScale == 1) {
        q->MinV[0] = first->MinV[0];
        q->MaxV[0] = first->MaxV[0];
        q->LogLinear[0] = first->LogLinear[0];
        q->ZeroLine[0] = first->ZeroLine[0];
      } else if (!upper) {
        upper = q;
      } else {
        q->MinV[0] = upper->MinV[0];
        q->MaxV[0] = upper->MaxV[0];
        q->LogLinear[0] = upper->LogLinear[0];
        q->ZeroLine[0] = upper->ZeroLine[0];
        q->MajorTicks[0] = upper->MajorTicks[0];
      }
    }
  } else if (first) {
    const PlotInfoRec* ref = first;
    // Axis 3 takes its values from the first later curve with YScale 2; without one, nothing is
    // copied. Axis 2 takes them from the first curve.
    if (a == 3) {
      ref = nullptr;
      for (PlotInfoRec* q = first->next; q && !ref; q = q->next)
        if (q->YScale == 2) ref = q;
    }
    if (ref)
      for (PlotInfoRec* q = first; q; q = q->next) {
        // SameScale spreads the values to all curves, whatever their YScale.
        if (q == ref || (!s.SameScale && q->YScale != ref->YScale)) continue;
        q->MinV[1] = ref->MinV[1];
        q->MaxV[1] = ref->MaxV[1];
        q->LogLinear[1] = ref->LogLinear[1];
        q->ZeroLine[1] = ref->ZeroLine[1];
        q->MajorTicks[1] = ref->MajorTicks[1];
        q->Interval[1] = ref->Interval[1];
      }
  }
  info.AutoAxisScaling[a] = s.AutoRescale;
  if (MacroRecording)
    RecordMacroLine(ModifyAxisMacroLine(s, info, tabName, ColorNumberToName(info.AxisColorNo[a])));
  return AxisEntry::None;
}

// Limits, interval and digits are written as typed, so a variable's name stays a name; size and
// automatic scaling come from info, which must already be updated.
std::string ModifyAxisMacroLine(const AxisDialogState& s, const PlotWInfoRec& info, const std::string& tabName,
                                const std::string& colorName) {
  static const char* const kAxisWord[4] = {"", "X", "Y", "Y2"};
  const Integer a = std::clamp<Integer>(s.AxisNo, 0, 3);
  std::string line = "ModifyAxis ";
  line += kAxisWord[a];
  line += " Name=" + MacroQuotedText(tabName);
  if (info.AutoAxisScaling[a])
    line += " AutoScale";
  else
    line += " Min=" + s.MinText + " Max=" + s.MaxText + " Int=" + s.IntervalText;
  line += " Size=" + std::to_string(info.AxisSizeNo[a]);
  line += " Style=";
  // Both together are written as one word, BoldItalic.
  if (!s.Bold && !s.Italic) line += "None";
  if (s.Bold) line += "Bold";
  if (s.Italic) line += "Italic";
  line += " Color=" + colorName;
  if (s.Linear) {
    line += " Linear";
  } else {
    line += " Log";
    if (s.LogTicks) line += " Ticks239=ON";
  }
  if (s.Grid) line += " Grids=ON";
  if (!s.ShowScale)
    line += " ShowScale=OFF";
  else
    line += std::string(" Format=") + s.StyleLetter + s.DigitText;
  // The options at the end are the first to be lost in a long line.
  if (line.size() > 255) line.resize(255);
  return line;
}

// The reverse of MapValueToPixel, apart from its rounding. The span may be negative, as when VMax
// lies above V0 on the screen; the formula holds either way. On a log axis from 1 to 100 with
// origin 100 and span 400, pixel 300 gives 10.
Extended MapPixelToValue(const PlotWorkingCopy& work, Integer k, Extended pixel, Extended min, Extended max) {
  k = k > 1 ? 2 : 1;
  const Extended o = k == 1 ? work.H0 : work.V0;
  const Extended span = k == 1 ? work.HMax - work.H0 : work.VMax - work.V0;
  if (span == 0) return min;
  if (LogAxis(work, k)) {
    if (min <= 0 || max <= 0) return 1;
    return std::pow(10.0L, std::log10(min) + (pixel - o) * (std::log10(max) - std::log10(min)) / span);
  }
  return min + (pixel - o) * (max - min) / span;
}

Integer MapValueToPixel(const PlotWorkingCopy& work, Integer k, Extended value, Extended min, Extended max) {
  k = k > 1 ? 2 : 1;
  const Integer o = k == 1 ? work.H0 : work.V0;
  const Extended span = k == 1 ? work.HMax - work.H0 : work.VMax - work.V0;
  Extended frac = 0;
  if (LogAxis(work, k)) {
    if (min <= 0) return 0;
    if (value <= 0 || max <= 0 || max == min) return o;
    frac = (std::log10(value) - std::log10(min)) / (std::log10(max) - std::log10(min));
  } else {
    if (max == min) return o;
    frac = (value - min) / (max - min);
  }
  const Extended px = o + RoundHalfEven(span * frac);
  // Also catches a result too large for a double. One that is not a number goes to the negative
  // end.
  if (!std::isfinite(static_cast<double>(px))) return px > 0 ? 32600 : -32600;
  // The bounds lie within 16 bits, so callers can store the result in a SmallRect.
  return static_cast<Integer>(std::clamp<Extended>(px, -32600, 32600));
}

void MapPlotText(PlotWorkingCopy& work, Integer axisNo, const Extended holdMin[4], const Extended holdMax[4]) {
  const PlotInfoRec* first = work.PlotWInfo.FirstPlotInfo;
  if (!first || !work.Lists) return;
  auto& texts = work.Lists->PlotTextList;
  if (first->PlotType == PolarPlot) {
    if (!texts.empty() && texts.front()->isPolarLabel) texts.front()->PolarMoved = false;
    return;
  }
  const SmallRect plot{work.H0, work.VMax, work.HMax, work.V0};
  const Integer k = axisNo > 1 ? 2 : 1;
  for (auto& t : texts) {
    SmallRect& r = t->theRect;
    // Texts whose top left corner is outside the plot area, such as those beside the axes, do not
    // move.
    if (!InsideInclusive(plot, r.Left, r.Top)) continue;
    if (k == 1) {
      // The whole text shifts by as much as its left edge does, so its size is kept.
      OffsetSmallRect(r, MovePixel(work, 1, r.Left, holdMin, holdMax) - r.Left, 0);
      if (r.Left < 0)
        OffsetSmallRect(r, -r.Left, 0);
      else if (r.Right > plot.Right)
        OffsetSmallRect(r, plot.Right - r.Right, 0);
    } else {
      OffsetSmallRect(r, 0, MovePixel(work, 2, r.Top, holdMin, holdMax) - r.Top);
      if (r.Top < 0)
        OffsetSmallRect(r, 0, -r.Top);
      else if (r.Bottom > plot.Bottom)
        OffsetSmallRect(r, 0, plot.Bottom - r.Bottom);
    }
  }
}

void MapPlotObjects(PlotWorkingCopy& work, Integer axisNo, const Extended holdMin[4], const Extended holdMax[4]) {
  if (!work.PlotWInfo.FirstPlotInfo || !work.Lists) return;
  const SmallRect plot{work.H0, work.VMax, work.HMax, work.V0};
  const SmallRect& clip = work.PlotWInfo.PlotClipRect;
  const Integer k = std::min<Integer>(axisNo, 2);
  for (auto& o : work.Lists->PlotObjectList) {
    if (o->Locked) continue;
    SmallRect r = o->theRect;
    if (!InsideInclusive(clip, r.Left, r.Top) && !InsideInclusive(clip, r.Right, r.Bottom)) break;
    if (k <= 0) continue;
    const bool poly = o->ObjectType == PPolyLine;
    // NPts may not exceed the points really held, or the loops below would run past the end of
    // Pts.
    const Integer npts = std::clamp<Integer>(o->NPts, 0, static_cast<Integer>(o->Pts.size()));
    if (k == 1) {
      // Worked out before the shift, which changes r.Right too. Both edges follow the scale, so
      // unlike a text an object is stretched or shrunk: on the 0..10 to 0..20 change above, edges
      // 200 and 300 become 150 and 200.
      const Integer right = MovePixel(work, 1, r.Right, holdMin, holdMax);
      OffsetSmallRect(r, MovePixel(work, 1, r.Left, holdMin, holdMax) - r.Left, 0);
      r.Right = static_cast<SmallInt>(right);
      if (poly)
        for (Integer i = 0; i < npts; ++i) o->Pts[i].X = MovePixel(work, 1, o->Pts[i].X, holdMin, holdMax);
      if (r.Left < 0)
        OffsetSmallRect(r, -r.Left, 0);
      else if (r.Right > plot.Right)
        OffsetSmallRect(r, plot.Right - r.Right, 0);
    } else {
      const Integer bottom = MovePixel(work, 2, r.Bottom, holdMin, holdMax);
      OffsetSmallRect(r, 0, MovePixel(work, 2, r.Top, holdMin, holdMax) - r.Top);
      r.Bottom = static_cast<SmallInt>(bottom);
      if (poly)
        for (Integer i = 0; i < npts; ++i) o->Pts[i].Y = MovePixel(work, 2, o->Pts[i].Y, holdMin, holdMax);
      if (r.Top < plot.Top)
        OffsetSmallRect(r, 0, -r.Top);
      else if (r.Bottom > plot.Bottom)
        OffsetSmallRect(r, 0, plot.Bottom - r.Bottom);
      // An object taller than the plot can reach above its top once its bottom edge was pulled in,
      // so it is cut off there.
      r.Top = std::max(r.Top, plot.Top);
      r.Bottom = std::max(r.Bottom, plot.Top);
    }
    o->theRect = r;
  }
}
