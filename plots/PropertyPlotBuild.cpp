/*
 * Turns a request for a property diagram into a finished plot of curves, labels and titles.
 * PropertyPlotOk reads the dialog and calls BuildPropertyPlot, which gets a property object and
 * lets Build ask it for one line at a time. The first line with points creates the plot, so no
 * plot is made when no line has any. Label anchors are taken as data values while a line's points
 * are at hand, since adding the curve moves the arrays away; they become pixels after both axes
 * are scaled. Last, the plot is loaded into the working copy.
 */
#include "plots/PropertyPlotBuild.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "plots/PlotWindowState.h"
#include "properties/framework/PropertyFactory.h"

namespace {

// Both are marks stored in place of a coordinate: NoAnchor means that no point is given, and
// VerticalLabel in X2 asks for upright text. They are copied and not calculated with, so comparing
// them with == is exact.
constexpr Extended NoAnchor = 9999;
constexpr Extended VerticalLabel = 9900;

// Values outside the range stop at its ends, where a plain cast would wrap to an unrelated number.
SmallInt Small(Integer v) {
  return static_cast<SmallInt>(std::clamp<Integer>(v, std::numeric_limits<SmallInt>::min(),
                                                   std::numeric_limits<SmallInt>::max()));
}

Integer RoundInt(Extended x) { return static_cast<Integer>(std::nearbyint(x)); }

Extended Pow10(Extended e) { return std::pow(10.0L, e); }

// Where a line's label goes and the point it is turned toward.
struct Anchor {
  Extended X1 = NoAnchor, Y1 = NoAnchor, X2 = NoAnchor, Y2 = NoAnchor;
};

// Point k (1-based) of a line, when it has one.
struct Line {
  // References to the caller's arrays, so a Line must be used before those arrays are moved into a
  // curve.
  const PlotValues& x;
  const PlotValues& y;
  Integer N() const { return static_cast<Integer>(std::min(x.size(), y.size())); }
  bool Has(Integer k) const { return k >= 1 && k <= N(); }
  Extended X(Integer k) const { return x[static_cast<std::size_t>(k - 1)]; }
  Extended Y(Integer k) const { return y[static_cast<std::size_t>(k - 1)]; }
  // A point that does not exist gives an empty Anchor, for which AddIsolineLabel makes no label.
  Anchor At(Integer k) const {
    if (!Has(k)) return {};
    return {X(k), Y(k), NoAnchor, NoAnchor};
  }
  Anchor Toward(Integer k, Integer m) const {
    if (!Has(k) || !Has(m)) return {};
    return {X(k), Y(k), X(m), Y(m)};
  }
};

// Curve codes are negative and their tens digit tells the diagram: -23 has a logarithmic X axis,
// -33 has both axes logarithmic and -43 the Y axis. Code -90 belongs with the twenties.
Byte LogOf(Integer code, Integer axis) {
  const Integer c = -code;
  if ((c >= 21 && c <= 26) || c == 90) return axis == 1 ? 1 : 0;
  if (c >= 31 && c <= 36) return 1;
  if (c >= 41 && c <= 46) return axis == 2 ? 1 : 0;
  return 0;
}

// Strict in both directions: 1, 2, 2 is not monotonic, while an empty line or a single point is.
bool Monotonic(const PlotValues& x) {
  bool up = true, down = true;
  for (std::size_t i = 1; i < x.size(); ++i) {
    up = up && x[i] > x[i - 1];
    down = down && x[i] < x[i - 1];
  }
  return up || down;
}

// Quality values of the four quality lines of a kind.
const Extended* QualityValues(PropertyPlotType t) {
  static const Extended ts[4] = {0.2L, 0.4L, 0.6L, 0.8L};
  static const Extended tv[4] = {0.05L, 0.1L, 0.2L, 0.5L};
  static const Extended hs[4] = {0.4L, 0.6L, 0.8L, 0.9L};
  switch (t) {
    case PropertyPlotType::TV:
    case PropertyPlotType::PV: return tv;
    case PropertyPlotType::HS: return hs;
    default: return ts;
  }
}

}  // namespace

// Takes the negative code kept in a curve's TableNo. On a chart (-51, -59) the temperature may lie
// on either axis, so the axis is compared with chartTemperatureAxis and not with 1. An unknown
// code gives an empty title.
std::string PropertyAxisTitleText(Integer code, Integer axis, Integer chartTemperatureAxis) {
  switch (-code) {
    case 11:
    case 13: return axis == 1 ? "s" + SUnits(5) : "T" + SUnits(1);
    case 21:
    case 23: return axis == 1 ? "v" + SUnits(6) : "T" + SUnits(1);
    case 31:
    case 33: return axis == 1 ? "v" + SUnits(6) : "P" + SUnits(2);
    case 41:
    case 43:
    case 46: return axis == 1 ? "h" + SUnits(3) : "P" + SUnits(2);
    case 51:
    case 59: return axis == chartTemperatureAxis ? "T" + SUnits(1) : "Humidity Ratio";
    case 61:
    case 63: return axis == 1 ? "s" + SUnits(5) : "h" + SUnits(3);
    case 71: return axis == 1 ? "h" + SUnits(3) : "T" + SUnits(1);
    case 14:
    case 24:
    case 34:
    case 44: return "Quality";
    default: return {};
  }
}

// Units code 7 stands for a bare number. The opening bracket goes first, because the space before
// a degree sign can be recognised only when the two are adjacent.
std::string IsolineLabelText(Integer unitsCode, Extended value) {
  std::string units = unitsCode == 7 ? std::string() : SUnits(unitsCode);
  if (auto p = units.find('['); p != std::string::npos) units.erase(p, 1);
  if (units.size() > 1 && units[0] == ' ' && units[1] == '\xB0') units.erase(0, 1);
  if (auto p = units.find(']'); p != std::string::npos) units.erase(p, 1);
  std::string text = " " + FormatNumberAuto(value, 3) + units + " ";
  // Shortens an exponent in two steps: 1.50E+05 becomes 1.50E5 and then 1.5E5. One zero before the
  // E is taken off, so 1.00E5 ends as 1.0E5.
  if (auto p = text.find("E+0"); p != std::string::npos) text.erase(p + 1, 2);
  if (auto p = text.find("0E"); p != std::string::npos) text.erase(p, 1);
  return text;
}

PropertyPlotBuilder::PropertyPlotBuilder(const PropertyPlotBuildHost& host, Integer substanceNo, std::string name)
    : host_(host), substanceNo_(substanceNo), name_(std::move(name)) {}

PropertyPlotMetrics PropertyPlotBuilder::MetricsOf(Integer fontNo, Integer size, Integer style) const {
  if (host_.Metrics) return host_.Metrics(fontNo, size, style);
  PropertyPlotMetrics m;
  m.AvgCharWidth = std::max<Integer>(1, size * 6 / 11);
  m.LineHeight = std::max<Integer>(1, size * 16 / 11);
  return m;
}

Integer PropertyPlotBuilder::WidthOf(const std::string& text, Integer fontNo, Integer size, Integer style) const {
  if (host_.TextWidth) return host_.TextWidth(text, fontNo, size, style);
  return static_cast<Integer>(text.size()) * MetricsOf(fontNo, size, style).AvgCharWidth;
}

// Takes over both arrays and appends them as a curve, creating the plot on the first call. Arrays
// of unequal length are cut to the shorter one. The result is nullptr for an empty line or when no
// plot could be created, and callers then keep no label anchor.
PlotInfoRec* PropertyPlotBuilder::AddPropertyCurve(Integer code, Integer lineStyle, Integer spline, Integer colour,
                                                   Extended constValue, PlotValues&& x, PlotValues&& y) {
  // The cap of 32000 keeps the count within the SmallInt fields LastRun and NPts.
  const std::size_t n = std::min({x.size(), y.size(), static_cast<std::size_t>(32000)});
  if (n < 1) return nullptr;
  x.resize(n);
  y.resize(n);
  const bool first = plot_ == nullptr;
  if (first) {
    plot_ = host_.CreatePlot ? host_.CreatePlot() : CreateMPRPtr();
    if (!plot_) return nullptr;
    plotNo_ = 0;
    // The plot's number is its place in PlotList; 0 remains if the host's plot is not in the list.
    for (std::size_t i = 0; i < PlotList.size(); ++i)
      if (PlotList[i].get() == plot_) plotNo_ = static_cast<Integer>(i + 1);
    for (Boolean& a : plot_->PlotWInfo.AutoAxisScaling) a = false;
    plot_->PlotWInfo.PlotWindowBackgroundColor = 0;
  }
  PlotWInfoRec& w = plot_->PlotWInfo;
  w.SubstanceNo = Small(substanceNo_);
  // The unit choice in force is kept with the plot as bits. PUnits has one value, so at most one
  // of the three pressure bits is set.
  Byte units = PlotUnitsDefined;
  if (ActiveUnitInfo.Units == UnitType::SI) units |= SIPlot;
  if (ActiveUnitInfo.TUnits == TUnitType::CF) units |= CPlot;
  if (ActiveUnitInfo.Specific == SpecificType::Mass) units |= MassPlot;
  if (ActiveUnitInfo.PUnits == PUnitType::kP) units |= kPPlot;
  if (ActiveUnitInfo.PUnits == PUnitType::Pa) units |= PaPlot;
  if (ActiveUnitInfo.PUnits == PUnitType::MPa) units |= MPaPlot;
  w.UnitSettings = units;

  auto* c = new PlotInfoRec;
  c->TableNo = Small(code);
  for (int a = 0; a < 2; ++a) {
    c->LogLinear[a] = LogOf(code, a + 1);
    c->MinV[a] = axisMin_[a];
    c->MaxV[a] = axisMax_[a];
    c->MinorTicks[a] = 1;
  }
  c->SymbolNo = 0;
  c->ColorNo = Small(colour);
  c->SymbolSize = 6;
  c->SymbolShowEvery = 1;
  c->FirstRun = 1;
  c->LastRun = static_cast<SmallInt>(n);
  c->NPts = static_cast<SmallInt>(n);
  c->XYData[0] = std::move(x);
  c->XYData[1] = std::move(y);
  c->LineNo = Small(lineStyle);
  c->DoSpline = static_cast<Byte>(spline);
  c->ConstValue = code == -51 ? ChartPressure : constValue;
  c->XScale = 1;
  c->PlotType = Both;
  if (first) {
    c->YScale = 1;
    c->PlotNo = 1;
  } else {
    // Curves after the first use the second Y axis. Both axes read alike because ScaleAxis gives
    // the same limits to the whole chain.
    c->YScale = 2;
    c->Style[1] = 2;
    PlotInfoRec* tail = w.FirstPlotInfo;
    while (tail && tail->next) tail = tail->next;
    c->PlotNo = static_cast<SmallInt>((tail ? tail->PlotNo : 0) + 1);
  }
  c->AnimateOrder = static_cast<SmallInt>(-c->PlotNo);
  plot_->AppendCurve(c);
  last_ = c;
  ++curves_;
  return c;
}

// Finds the range of the data, rounds it to whole ticks on the last curve and then copies limits,
// ticks and number format to the whole chain. Without a finite value it leaves the axis as it was.
void PropertyPlotBuilder::ScaleAxis(Integer axis) {
  if (!plot_ || !last_ || (axis != 1 && axis != 2)) return;
  const int a = axis - 1;
  Extended lo = 1E60L, hi = -1E60L;
  for (PlotInfoRec* c = plot_->PlotWInfo.FirstPlotInfo; c; c = c->next) {
    for (Integer i = 0; i < c->NPts && i < static_cast<Integer>(c->XYData[a].size()); ++i) {
      const Extended v = c->XYData[a][static_cast<std::size_t>(i)];
      if (!std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // On a chart the first curve, the saturation line, alone sets the range, so lines running
    // beyond it do not widen the plot.
    if (Chart) break;
  }
  if (lo > hi) return;
  PlotInfoRec& L = *last_;
  L.MinV[a] = lo;
  L.MaxV[a] = hi;
  Extended dlo = lo, dhi = hi;
  const bool chartT = Chart && axis == ChartTemperatureAxis;

  // Divisions of a linear axis from lo..hi and its step; label digits.
  auto divisions = [&](Extended step) {
    // The span in steps is scaled up to at least 10 and the largest count from 9 down to 3 that
    // divides it evenly is taken, else 5. A span of 60 with step 10 gives 6, then 60; 9, 8 and 7
    // leave a remainder, so there are 6 divisions.
    Extended x = (hi - lo) / step;
    for (int i = 0; x < 10 && x > 0 && i < 100; ++i) x *= 10;
    Integer n = 5;
    for (Integer k = 9; k >= 3; --k)
      if (std::fabs(std::nearbyint(x / k) * k - x) < 1E-6L) {
        n = k;
        break;
      }
    return n;
  };
  auto labelDigits = [&](Integer e) {
    // A first guess from the size of one tick interval, raised below until the interval is written
    // exactly. An interval of 1.25 starts with 1 digit, 12.5 is not whole, and 2 digits give 125.
    const Extended t = std::nearbyint(Log10Ext((hi - lo) / L.MajorTicks[a]));
    Integer digits = t <= 0 ? static_cast<Integer>(1 - t) : 0;
    // Enough digits to write every tick: ticks 1.25 apart labelled with one
    // digit would read 1.3, 2.5, 3.8.
    const Extended interval = (hi - lo) / L.MajorTicks[a];
    for (; digits < 6; ++digits) {
      const Extended scaled = interval * Pow10(digits);
      if (std::fabs(scaled - std::nearbyint(scaled)) < 1E-6L * std::max<Extended>(1, std::fabs(scaled))) break;
    }
    // Here e is the power of ten of the span. From 5 upward or -5 downward the labels change from
    // a fixed number of decimals to style 0.
    if (std::abs(e) < 5) {
      L.PlotDigits[a] = Small(digits);
      L.Style[a] = 1;
    } else {
      L.Style[a] = 0;
      L.PlotDigits[a] = ActiveUnitInfo.Units == UnitType::SI && ActiveUnitInfo.EUnits == EnergyType::Joule ? 1 : 0;
    }
  };

  if (L.LogLinear[a] == 1) {
    L.MajorTicks[a] = 5;
    L.MinorTicks[a] = 1;
    if (lo > 0) {
      const Extended l = Log10Ext(lo);
      Extended s = l >= 1 ? 1 : -1;
      lo = Pow10(std::trunc(std::fabs(l) + 0.99L) * s - 1);
      const Extended h = Log10Ext(hi) + 1;
      s = h >= 1 ? 1 : -1;
      hi = Pow10(std::trunc(std::fabs(h) + 0.99L) * s);
      // The first guess is lowered on purpose and then brought back by decades to the last one not
      // above the data. For a smallest value of 3 the guess is 0.01, which goes to 0.1 and 1 and
      // stops, as 10 would pass 3. The small tolerance lets a value that lies on a decade except
      // for rounding keep that decade.
      for (int i = 0; lo * 10 <= dlo + 1E-9L && i < 200; ++i) lo *= 10;
      for (int i = 0; lo > dlo && i < 200; ++i) lo /= 10;
      for (int i = 0; hi / 10 >= dhi - 1E-9L && i < 200; ++i) hi /= 10;
      L.Style[a] = 0;
      L.PlotDigits[a] = 0;
    }
  } else {
    if (dhi - dlo <= 0) {
      // A constant: widened as a table axis widens one, so the line is drawn
      // inside the plot and not at its edge.
      if (std::fabs(dlo) <= 1E-15L) {
        lo -= 1;
        hi += 1;
      } else if (dlo > 0) {
        lo *= 0.9L;
        hi *= 1.1L;
      } else {
        lo *= 1.1L;
        hi *= 0.9L;
      }
      // The data range follows the widened limits, as the step below is taken from the logarithm
      // of dhi - dlo, which must not be zero.
      dlo = lo;
      dhi = hi;
    }
    // The power is cut toward zero, so for spans below 1 the step can come out larger than the
    // span and is then divided. A span of 0.3 gives power 0 and step 1; a fifth, 0.2, is not above
    // 0.3 but a half is, so the step becomes 0.5.
    const Integer e = static_cast<Integer>(std::trunc(Log10Ext(dhi - dlo)));
    Extended step = Pow10(e);
    if (step / 5 > dhi - dlo)
      step /= 5;
    else if (step / 2 > dhi - dlo)
      step /= 2;
    // The chart's temperature axis keeps the exact ends of the saturation line and is not rounded
    // outward to whole steps.
    if (chartT) {
      lo = dlo;
      hi = dhi;
      L.MajorTicks[a] = Small(divisions(step));
      labelDigits(e);
    } else {
      // Truncation goes toward zero, which for a negative start lands inside the data: with step
      // 100, -130 gives -100, and the loop moves it on to -200.
      lo = std::trunc(lo / step) * step;
      for (int i = 0; lo > dlo && i < 1000; ++i) lo -= step;
      hi = std::trunc((hi + 0.99L * step) / step) * step;
      for (int i = 0; hi < dhi && i < 1000; ++i) hi += step;
      L.MajorTicks[a] = Small(divisions(step));
      labelDigits(e);
      // Empty end divisions go, a pass at a time. A value within a millionth
      // of the span of a tick counts as on it: the rounding noise of a
      // computed zero does not keep a whole division.
      const Extended tol = 1E-6L * (hi - lo);
      // For data from 120 to 430 the axis starts as 100 to 500 in 8 divisions. The last tick
      // before the end, 450, is still above the data, so the axis becomes 100 to 450 in 7; the
      // next one, 400, is not, and the trimming stops.
      for (int pass = 0; pass < 100; ++pass) {
        bool changed = false;
        Integer n = L.MajorTicks[a];
        // Five divisions are halved to ten, so that half a division can be trimmed as well.
        if (n == 5) n = 10;
        L.MajorTicks[a] = Small(n);
        Extended t = lo + (n - 1) * (hi - lo) / n;
        if (t >= dhi - tol) {
          n -= 1;
          // Fewer than five divisions are doubled, which keeps the old ticks and adds one between
          // each pair.
          if (n < 5) n *= 2;
          hi = t;
          L.MajorTicks[a] = Small(n);
          changed = true;
        }
        t = lo + (hi - lo) / n;
        if (t <= dlo + tol) {
          n -= 1;
          lo = t;
          if (n < 5) n *= 2;
          L.MajorTicks[a] = Small(n);
          labelDigits(e);
          changed = true;
        }
        if (!changed || n < 1) break;
      }
      // A halved division at the top end needs its digits too.
      labelDigits(e);
    }
  }
  // Kept in the builder as well, because AddPropertyCurve gives these limits to curves added
  // later.
  axisMin_[a] = lo;
  axisMax_[a] = hi;
  plot_->PlotWInfo.PlotWindowBackgroundColor = 0;
  for (PlotInfoRec* c = plot_->PlotWInfo.FirstPlotInfo; c; c = c->next) {
    c->ContourVarNo = 0;
    c->XScale = 1;
    c->MinV[a] = lo;
    c->MaxV[a] = hi;
    c->MajorTicks[a] = L.MajorTicks[a];
    c->Interval[a] = L.MajorTicks[a] > 0 ? (hi - lo) / L.MajorTicks[a] : hi - lo;
    // Style and digits of both axes are copied on each call, so they are complete once the second
    // axis has been scaled.
    for (int b = 0; b < 2; ++b) {
      c->Style[b] = L.Style[b];
      c->PlotDigits[b] = L.PlotDigits[b];
    }
  }
}

// Converts a data value to a pixel by its fraction of the axis: with limits 0 to 10 and edges 100
// and 500, an X of 2.5 gives 200. On the Y axis the fraction is counted up from the bottom. The
// result -999 means no place: a value off the axis, a limit or value not above zero on a
// logarithmic axis, or equal limits.
Integer PropertyPlotBuilder::ValueToPixel(Integer axis, Extended value) const {
  constexpr Integer Fail = -999;
  if (!plot_ || !last_ || (axis != 1 && axis != 2)) return Fail;
  const int a = axis - 1;
  const Extended m = last_->MinV[a], M = last_->MaxV[a];
  Extended f;
  if (last_->LogLinear[a] == 1) {
    if (!(value > 0) || !(m > 0) || !(M > 0) || M == m) return Fail;
    f = (std::log10(value) - std::log10(m)) / (std::log10(M) - std::log10(m));
  } else {
    if (M == m) return Fail;
    f = (value - m) / (M - m);
  }
  if (!std::isfinite(f) || f < -1E-9L || f > 1 + 1E-9L) return Fail;
  const SmallRect& r = plot_->PlotWInfo.PlotClipRect;
  const Extended p = axis == 1 ? r.Left + f * (r.Right - r.Left) : r.Bottom + f * (r.Top - r.Bottom);
  return RoundInt(std::clamp<Extended>(p, -32766, 32766));
}

// Needs scaled axes, since the anchor is given in data values. A label whose anchor falls outside
// the plot rectangle is left out and nullptr returned.
PlotTextRec* PropertyPlotBuilder::AddIsolineLabel(Integer unitsCode, Integer colour, Extended x1, Extended y1,
                                                  Extended x2, Extended y2, Extended value) {
  if (!plot_ || !last_) return nullptr;
  if (x1 == NoAnchor && y1 == NoAnchor) return nullptr;
  const std::string text = IsolineLabelText(unitsCode, value);
  const SmallRect& r = plot_->PlotWInfo.PlotClipRect;
  Integer px = ValueToPixel(1, x1);
  if (px == -999 || px < r.Left || px > r.Right) return nullptr;
  const Integer py = ValueToPixel(2, y1);
  if (py == -999 || py < r.Top || py > r.Bottom) return nullptr;
  OrientationType orient = Horizontal;
  Integer qx = 0, qy = 0;
  // Tested first, because the mark 9900 could also lie below the upper limit of an axis with large
  // numbers and would then be taken for a real point.
  if (x2 == VerticalLabel) {
    orient = Vertical;
    px += 8;
  } else if (x2 < last_->MaxV[0] && x2 != NoAnchor) {
    orient = Inclined;
    qx = ValueToPixel(1, x2);
    qy = ValueToPixel(2, y2);
    if (qx == -999 || qy == -999) return nullptr;
  }
  NewTextStyle style;
  style.Orient = orient;
  style.FontNo = 1;
  style.SizeNo = 11;
  style.StyleNo = 0;
  style.ColorNo = Small(colour);
  style.Opaque = !(Chart && colour == 12);
  std::unique_ptr<PlotTextRec> t = MakePlotText(text, style);
  // Equal columns would divide by zero, so the angle then stays unset. Pixel rows count downward,
  // and the signs are arranged so that a rising line gives a positive angle: from (100, 200) to
  // (120, 180) it is atan(-20 / -20) = 45 degrees.
  if (orient == Inclined && px != qx) {
    t->Angle = Small(RoundInt(std::atan(static_cast<Extended>(qy - py) / (px - qx)) * 180 / 3.14159265359L));
    px -= t->SizeNo / 2;
  }
  const PropertyPlotMetrics m = MetricsOf(1, 11, 0);
  Integer left, top;
  if (orient == Inclined) {
    left = px - WidthOf(" ", 1, 11, 0) / 2;
    top = py;
  } else {
    left = px - m.AvgCharWidth * static_cast<Integer>(text.size()) / 3;
    top = py - m.LineHeight / 3;
  }
  // Replaces the place MakePlotText chose, which was taken from the plot in the working copy and
  // not from the one being built.
  t->theRect.Left = Small(left);
  t->theRect.Top = Small(top);
  t->theRect.Right = t->theRect.Bottom = 999;
  t->myCopyRect = t->theRect;
  PlotTextRec* made = t.get();
  plot_->PlotTextList.push_back(std::move(t));
  return made;
}

void PropertyPlotBuilder::AddAxisTitles() {
  if (!plot_ || !plot_->PlotWInfo.FirstPlotInfo) return;
  const PlotInfoRec& first = *plot_->PlotWInfo.FirstPlotInfo;
  const SmallRect& r = plot_->PlotWInfo.PlotClipRect;
  const auto& sizes = ActiveFormatInfo.AxisSizeNo;
  for (int axis = 1; axis <= 2; ++axis) {
    const std::string text = PropertyAxisTitleText(first.TableNo, axis, ChartTemperatureAxis);
    NewTextStyle style;
    style.Orient = axis == 1 ? Horizontal : Vertical;
    style.FontNo = 1;
    style.SizeNo = Small(sizes[static_cast<std::size_t>(axis)] + 3);
    style.StyleNo = 1;
    style.ColorNo = 0;
    style.Opaque = false;
    std::unique_ptr<PlotTextRec> t = MakePlotText(text, style);
    t->IsAxisTitle = Small(axis);
    const PropertyPlotMetrics m = MetricsOf(1, style.SizeNo, 1);
    const Integer len = static_cast<Integer>(text.size());
    Integer left, top;
    if (axis == 1) {
      top = r.Bottom + 15 + sizes[1];
      left = (r.Left + r.Right + 1) / 2 - m.AvgCharWidth * len / 2;
    } else {
      // Clear of the widest tick label of the Y axis.
      const DecForm f{static_cast<Byte>(first.Style[1] == 1 ? 1 : 0), first.PlotDigits[1]};
      // The wider of the two end labels stands for the widest tick label. The title lies 25 pixels
      // beyond it: a plot edge at 80 and a label 40 wide put it at 15, and it does not go below 5.
      Integer w = 0;
      for (Extended v : {first.MinV[1], first.MaxV[1]})
        w = std::max(w, WidthOf(FormatValue(f, v), ActiveFormatInfo.AxisFontNo[2], sizes[2], 0));
      left = std::max<Integer>(r.Left - (w + 25), 5);
      // The title runs upward, so its estimated length is centred along the height of the plot.
      top = (r.Top + r.Bottom) / 2 - m.AvgCharWidth * len / 2;
    }
    t->theRect.Left = Small(left);
    t->theRect.Top = Small(top);
    t->theRect.Right = t->theRect.Bottom = 999;
    t->myCopyRect = t->theRect;
    plot_->PlotTextList.push_back(std::move(t));
  }
}

void PropertyPlotBuilder::AddPlotTitle(PropertyPlotType type) {
  if (!plot_) return;
  const SmallRect& r = plot_->PlotWInfo.PlotClipRect;
  NewTextStyle style;
  style.FontNo = 1;
  style.SizeNo = 14;
  style.StyleNo = 1;
  std::unique_ptr<PlotTextRec> t = MakePlotText(name_, style);
  const PropertyPlotMetrics m = MetricsOf(1, 14, 1);
  t->theRect.Top = Small(r.Top - 20);
  t->theRect.Left = Small((r.Left + r.Right + 1) / 2 - m.AvgCharWidth * static_cast<Integer>(name_.size()) / 2);
  t->theRect.Right = t->theRect.Bottom = 999;
  t->myCopyRect = t->theRect;
  plot_->PlotTextList.push_back(std::move(t));
  // Indexed by the value of PropertyPlotType, so the order must match the enum. The empty entry
  // holds the place of Psy, which has its own caption.
  static const char* const prefixes[7] = {"T-s: ", "T-v: ", "P-v: ", "P-h: ", "", "h-s: ", "T-h: "};
  const std::string caption = type == PropertyPlotType::Psy
                                  ? std::string("Psychrometric Plot")
                                  : prefixes[static_cast<int>(type)] + name_;
  plot_->UserCaption = caption.substr(0, 80);
}

// ---- the build ----------------------------------------------------------------------------

namespace {

// One run of the build. It keeps references to the request and the host and a borrowed property
// object, so all three must outlive it. Changes to the request, such as cleared ticks, are seen by
// the caller afterwards.
class Build {
 public:
  Build(PropertyPlotRequest& r, const PropertyPlotBuildHost& host, PropertyObject* o)
      : r_(r), host_(host), o_(o), b_(host, r.SubstanceNo, r.Name) {}

  PropertyPlotBuildResult Run();

 private:
  // The diagram's number, which is the tens digit of its request codes: P-h is 4 and its lines are
  // asked for as 41 to 46.
  Integer F() const { return static_cast<Integer>(r_.Type) + 1; }
  // Once the host reports an abort the answer stays true. It is asked between lines, so lines
  // already made remain and Run still finishes the plot from them.
  bool Stopped() {
    if (!aborted_ && host_.Aborted && host_.Aborted()) aborted_ = true;
    return aborted_;
  }
  // One request; the answer in x_, y_ with its count.
  Integer Ask(Integer code, Integer nCode, InfoArray& info) {
    x_.clear();
    y_.clear();
    Integer n = 0;
    o_->Plots(code, nCode, info, n, x_, y_);
    n = std::clamp<Integer>(n, 0, static_cast<Integer>(std::min(x_.size(), y_.size())));
    x_.resize(static_cast<std::size_t>(n));
    y_.resize(static_cast<std::size_t>(n));
    return n;
  }
  // Adds the line last asked for and leaves x_ and y_ without it, so an anchor has to be taken
  // before this call. For a chart with exchanged axes the swap is made here.
  PlotInfoRec* Add(Integer code, Integer style, Integer spline, Integer colour, Extended value) {
    if (r_.Mollier && r_.Type == PropertyPlotType::Psy) std::swap(x_, y_);
    // The plot window smooths y as a function of x: a line that turns back
    // in x (the vapour line of a P-h diagram) is drawn through its points.
    if (spline == 1 && !Monotonic(x_)) spline = 0;
    return b_.AddPropertyCurve(code, style, spline, colour, value, std::move(x_), std::move(y_));
  }
  Anchor Group1Anchor(Integer i) const;
  Anchor Group2Anchor(Integer code, Integer j) const;
  void Fluid();
  void Chart();
  void Labels();

  PropertyPlotRequest& r_;
  const PropertyPlotBuildHost& host_;
  PropertyObject* o_;
  PropertyPlotBuilder b_;
  PlotValues x_, y_;
  bool aborted_ = false;
  Integer counted_ = 0;
  // Anchors of the first group, the second group and the quality lines, indexed from 1 like the
  // info values. An entry stays empty when its line was not added, and Labels then makes no text
  // for it.
  Anchor a1_[7], a2_[7], aq_[5];
  InfoArray infoQ_;
  Integer nq_ = 0;
};

Anchor Build::Group1Anchor(Integer i) const {
  const Line l{x_, y_};
  const Integer N = l.N();
  const bool gas = r_.Kind == 1;
  // The middle of the i-th sixth of the line, so that the labels of neighbouring lines do not sit
  // side by side: with 60 points and i = 3 it is point 30 - 5 = 25.
  const Integer k = (N / 6) * i - N / 12;
  switch (r_.Type) {
    case PropertyPlotType::TS:
      if (r_.Kind == 1 || r_.Kind == -1) return l.Toward(N / 2 + i, N / 2 + i + 1);
      if (!l.Has(2)) return {};
      return {(l.X(1) + l.X(2)) / 2, l.Y(1), NoAnchor, NoAnchor};
    case PropertyPlotType::TV:
      if (gas) return l.At(k);
      if (!l.Has(2) || !(l.X(1) > 0) || !(l.X(2) > 0)) return {};
      // The geometric mean, which is the middle between the two points on a logarithmic axis:
      // 0.001 and 0.1 give 0.01.
      return {std::exp((std::log(l.X(1)) + std::log(l.X(2))) / 2), l.Y(1), NoAnchor, NoAnchor};
    case PropertyPlotType::PV: {
      if (gas) {
        const Integer ky = (N / 6) * (i - 1) + 2;
        if (!l.Has(k) || !l.Has(ky)) return {};
        return {l.X(k), l.Y(ky), NoAnchor, NoAnchor};
      }
      if (!l.Has(18) || !(l.X(17) > 0) || !(l.X(18) > 0)) return {};
      return {std::exp((std::log(l.X(17)) + std::log(l.X(18))) / 2), l.Y(17), NoAnchor, NoAnchor};
    }
    case PropertyPlotType::PH:
      if (gas) {
        if (!l.Has(1) || !l.Has(N / 2)) return {};
        return {l.X(1), l.Y(N / 2), VerticalLabel, NoAnchor};
      }
      if (!l.Has(18)) return {};
      return {(l.X(17) + l.X(18)) / 2, l.Y(17), NoAnchor, NoAnchor};
    case PropertyPlotType::HS:
      if (gas) return l.At(k);
      if (!l.Has(i + 1)) return {};
      return {(l.X(i) + l.X(i + 1)) / 2, l.Y(i), NoAnchor, NoAnchor};
    case PropertyPlotType::TH:
      if (gas) return l.At(k);
      if (!l.Has(2)) return {};
      return {(l.X(1) + l.X(2)) / 2, l.Y(1), NoAnchor, NoAnchor};
    case PropertyPlotType::Psy: {
      if (!l.Has(1)) return {};
      const Extended d = ActiveUnitInfo.Units == UnitType::SI ? 1.5L : 2.5L;
      // The line is already in plot order: temperature on the chart's axis.
      if (r_.Mollier) return {l.X(1) + 0.001L, l.Y(1) - d, NoAnchor, NoAnchor};
      return {l.X(1) - d, l.Y(1) + 0.001L, NoAnchor, NoAnchor};
    }
  }
  return {};
}

Anchor Build::Group2Anchor(Integer code, Integer j) const {
  const Line l{x_, y_};
  const Integer N = l.N();
  switch (code) {
    case 16: return l.Toward(5, 6);
    case 89:
      if (N < 3) return {};
      // One step past the end of the line, continuing its last rise: Y values 8 and 10 put the
      // label at 12.
      return {l.X(N), 2 * l.Y(N) - l.Y(N - 1), NoAnchor, NoAnchor};
    case 26:
    case 76: return l.Toward(1, 2);
    case 90: return l.At(1);
    // For the other subtypes each line is labelled at its own point j, which staggers the labels;
    // for subtype 1 they sit at the middle.
    case 36: return r_.SubTypeID == 1 ? l.Toward(N / 2, N / 2 + 1) : l.Toward(j, j + 1);
    case 46: return r_.SubTypeID == 1 ? l.Toward(N / 2, N / 2 + 1) : l.Toward(2, 1);
    case 56: {
      const Extended e = ActiveUnitInfo.Units == UnitType::SI ? 0.5L : 1.0L;
      if (r_.Mollier) return l.Toward(N, 5);
      if (!l.Has(5)) return {};
      return {l.X(2) + e, l.Y(2), l.X(5) + e, l.Y(5)};
    }
    default: return {};
  }
}

// Adds the lines of the diagrams other than the chart: the two boundary lines unless the substance
// is treated as an ideal gas, then the ticked first group, the quality lines and the second group.
// A line that cannot be computed is left out without ending the build.
void Build::Fluid() {
  const Integer F = this->F();
  const PropertyPlotType t = r_.Type;
  const bool idealGas = r_.Kind == 1 || (t == PropertyPlotType::TS && r_.Kind == -1);
  InfoArray dome;
  if (t != PropertyPlotType::PH || r_.Kind != 1) {
    InfoArray scratch;
    Integer n = 0, nCode = 0;
    PlotValues sx, sy;
    // The answer goes to local arrays and is dropped, so no curve comes of this request.
    o_->Plots(1, nCode, scratch, n, sx, sy);
  }
  if (!idealGas) {
    const Integer spline = F == 4 || F == 6 ? 1 : 0;
    for (Integer k = 1; k <= 2; ++k) {
      Ask(10 * F + k, 0, dome);
      Add(-(10 * F + k), 3, spline, 0, -999);
    }
    counted_ += 2;
  }
  InfoArray& info = r_.Values.Info;
  for (Integer i = 1; i <= 6 && !Stopped(); ++i) {
    if (!r_.Values.Ticked1[static_cast<std::size_t>(i - 1)]) continue;
    ++counted_;
    const bool judged = t == PropertyPlotType::PH || t == PropertyPlotType::HS;
    // Each line is judged by its own request.
    if (judged) ClearErrorState();
    const Integer n = Ask(10 * F + 3, i, info);
    if (t == PropertyPlotType::PV && n <= 4) continue;
    if (judged && ErrorNo > 0) {
      // A failed P-h line is reported to the user, a failed h-s line is passed over silently.
      if (t == PropertyPlotType::PH && host_.Alert) host_.Alert(GetMessageText(ErrorNo));
      continue;
    }
    const Anchor a = Group1Anchor(i);
    if (Add(-(10 * F + 3), 1, 0, 0, info[i])) a1_[i] = a;
  }
  if (r_.QualityLines && !Stopped()) {
    const Extended* q = QualityValues(t);
    for (Integer k = 1; k <= 4; ++k) {
      infoQ_[k] = q[k - 1];
      const Integer n = Ask(10 * F + 4, k, infoQ_);
      // The last point but one. A line with a single point has none and gets no label.
      const Anchor a = Line{x_, y_}.At(n - 1);
      if (Add(-(10 * F + 4), 1, 0, 14, infoQ_[k])) aq_[k] = a;
    }
    nq_ = 4;
  }
  InfoArray& infoS = r_.Values.InfoS;
  for (Integer k = 1; k <= r_.Values.NS && !Stopped(); ++k) {
    // SIndex gives the slot, 1 to 6, of the k-th value in use; values, anchors and ticks are all
    // kept by slot.
    const Integer j = r_.Values.SIndex[static_cast<std::size_t>(k)];
    if (j < 1 || j > 6) continue;
    switch (t) {
      case PropertyPlotType::TS:
      case PropertyPlotType::TV:
      case PropertyPlotType::TH: {
        ++counted_;
        // Stored back before the request, so that the line, its ConstValue and its label share the
        // same number.
        infoS[j] = NiceValue(2, infoS[j]);
        Integer code = 10 * F + 6;
        if (r_.HChoice && t == PropertyPlotType::TS) code = 89;
        if (r_.HChoice && t == PropertyPlotType::TV) code = 90;
        Ask(code, j, infoS);
        const Anchor a = Group2Anchor(code, j);
        const bool isenthalp = code == 89 || code == 90;
        if (Add(-code, isenthalp ? 1 : 4, 0, 12, infoS[j])) a2_[j] = a;
        break;
      }
      case PropertyPlotType::PV: {
        ClearErrorState();
        const Integer n = Ask(36, j, infoS);
        if (ErrorNo != 0 || n < 5) break;
        ++counted_;
        const Anchor a = Group2Anchor(36, j);
        if (Add(-36, 4, 0, 12, infoS[j])) a2_[j] = a;
        break;
      }
      case PropertyPlotType::PH: {
        ++counted_;
        const Integer n = Ask(46, j, infoS);
        if (n < 3) {
          // The tick is cleared in the request, so Labels skips a line that was not drawn where it
          // goes by ticks, and PropertyPlotOk shows the box unticked.
          r_.Ticked2[static_cast<std::size_t>(j - 1)] = false;
          break;
        }
        const Anchor a = Group2Anchor(46, j);
        if (Add(-46, 4, 0, 12, infoS[j])) a2_[j] = a;
        break;
      }
      default:
        break;
    }
  }
}

void Build::Chart() {
  InfoArray& info = r_.Values.Info;
  b_.Chart = true;
  b_.ChartTemperatureAxis = r_.Mollier ? 2 : 1;
  b_.ChartPressure = info[10];
  Ask(51, 0, info);
  // The saturation line has to come first: it creates the plot that the titles and the pressure
  // text need, and ScaleAxis takes the chart's ranges from the first curve. Without it the chart
  // is given up.
  PlotInfoRec* sat = Add(-51, 3, 1, 0, info[10]);
  if (!sat) return;
  ++counted_;
  b_.AddAxisTitles();
  MultiplePlotRec* plot = b_.Plot();
  const SmallRect& r = plot->PlotWInfo.PlotClipRect;
  NewTextStyle style;
  style.FontNo = 1;
  style.SizeNo = 11;
  style.StyleNo = 1;
  style.Opaque = false;
  std::unique_ptr<PlotTextRec> p =
      MakePlotText("Pressure = " + FormatValue(DecForm{1, 1}, info[10]) + SUnits(2) + "       ", style);
  if (r_.Mollier) {
    // Lower right, inside the plot.
    p->theRect.Top = Small(r.Bottom - 25);
    p->theRect.Left = Small(r.Right - 185);
    // Changed after the axis titles are made; PropertyAxisTitleText gives the same title for both
    // codes.
    sat->TableNo = -59;
  } else {
    p->theRect.Top = Small(r.Top + 10);
    p->theRect.Left = Small(r.Left + 10);
  }
  p->theRect.Right = p->theRect.Bottom = 999;
  p->myCopyRect = p->theRect;
  plot->PlotTextList.push_back(std::move(p));

  InfoArray& infoS = r_.Values.InfoS;
  for (Integer k = 1; k <= r_.Values.NS && !Stopped(); ++k) {
    const Integer j = r_.Values.SIndex[static_cast<std::size_t>(k)];
    if (j < 1 || j > 6) continue;
    // The line needs the chart's pressure, kept with the range in 8..10.
    InfoArray scratch = info;
    scratch[j] = infoS[j];
    ClearErrorState();
    Ask(56, j, scratch);
    if (ErrorNo > 0) continue;
    // The anchor is wanted in plot order while Add makes its own swap, so the arrays are exchanged
    // for the anchor and then put back. Leaving out the second swap would draw the line with its
    // axes reversed.
    if (r_.Mollier) std::swap(x_, y_);
    const Anchor a = Group2Anchor(56, j);
    if (r_.Mollier) std::swap(x_, y_);
    if (Add(-56, 1, 1, 3, infoS[j])) a2_[j] = a;
  }
  for (Integer i = 1; i <= 6 && !Stopped(); ++i) {
    if (!r_.Values.Ticked1[static_cast<std::size_t>(i - 1)]) continue;
    Ask(53, i, info);
    if (r_.Mollier) std::swap(x_, y_);
    const Anchor a = Group1Anchor(i);
    if (r_.Mollier) std::swap(x_, y_);
    if (Add(-53, 1, 0, 12, info[i])) a1_[i] = a;
  }
  if (r_.QualityLines) {
    // Slot 1 is borrowed to pass the values 0.2 to 0.8 to the request. It holds a first-group
    // value that Labels still prints, so it is restored after the loop.
    const Extended kept = info[1];
    nq_ = 0;
    for (Integer k = 1; k <= 4 && !Stopped(); ++k) {
      const Extended phi = 0.2L * k;
      info[1] = phi;
      const Integer n = Ask(52, 0, info);
      // Read before any swap, so the comparison is with the first value of the line as the
      // property object gave it, whichever way the axes lie.
      if (n < 1 || !(x_[0] < info[9])) continue;
      Anchor a;
      if (n >= 2) {
        if (r_.Mollier) std::swap(x_, y_);
        const Line l{x_, y_};
        // Three quarters of the way along the last segment and slightly above it: X values 20 and
        // 24 put the label at 23.
        a = {(3 * l.X(n - 1) + l.X(n)) / 4, (3 * l.Y(n - 1) + l.Y(n)) / 4 + 0.0005L, NoAnchor, NoAnchor};
        if (r_.Mollier) std::swap(x_, y_);
      }
      if (Add(-52, 1, 0, 0, phi)) {
        // Counts the lines really added, so infoQ_ and aq_ have no gaps when one is skipped.
        ++nq_;
        infoQ_[nq_] = phi;
        aq_[nq_] = a;
      }
    }
    info[1] = kept;
  }
}

void Build::Labels() {
  const PropertyPlotType t = r_.Type;
  const bool chart = t == PropertyPlotType::Psy;
  // Units code 1 is temperature and 2 is pressure, whichever the lines of the first group hold
  // constant in this diagram.
  const Integer code1 = t == PropertyPlotType::PV || t == PropertyPlotType::PH || chart ? 1 : 2;
  const PlotInfoRec* first = b_.Plot()->PlotWInfo.FirstPlotInfo;
  for (Integer i = 1; i <= 6; ++i) {
    if (!r_.Values.Ticked1[static_cast<std::size_t>(i - 1)]) continue;
    const Anchor& a = a1_[i];
    // Written as a negated range test so that an anchor that is not a number is refused too.
    if (chart && first && !(a.X1 >= first->MinV[0] && a.X1 <= first->MaxV[0])) continue;
    b_.AddIsolineLabel(code1, chart ? 12 : 0, a.X1, a.Y1, a.X2, a.Y2, r_.Values.Info[i]);
  }
  if (r_.QualityLines)
    for (Integer k = 1; k <= nq_; ++k)
      b_.AddIsolineLabel(7, chart ? 0 : 14, aq_[k].X1, aq_[k].Y1, aq_[k].X2, aq_[k].Y2, infoQ_[k]);
  const Integer NS = r_.Values.NS;
  if (!r_.Group2Visible || NS <= 0) return;
  Integer code2 = 5;
  if (t == PropertyPlotType::TS) code2 = r_.HChoice ? -3 : -6;
  if (t == PropertyPlotType::TV && r_.HChoice) code2 = -3;
  const Integer colour = chart ? 3 : 12;
  auto label = [&](Integer k, Integer units) {
    const Integer j = r_.Values.SIndex[static_cast<std::size_t>(k)];
    if (j < 1 || j > 6) return;
    const Anchor& a = a2_[j];
    b_.AddIsolineLabel(units, colour, a.X1, a.Y1, a.X2, a.Y2, r_.Values.InfoS[j]);
  };
  auto ticked = [&](Integer k) {
    const Integer j = r_.Values.SIndex[static_cast<std::size_t>(k)];
    return j >= 1 && j <= 6 && r_.Ticked2[static_cast<std::size_t>(j - 1)];
  };
  if (r_.SubTypeID == 3) {
    // Here the middle line carries the units, the third of five or the second of four; the rest
    // show bare numbers.
    for (Integer k = 1; k <= NS; ++k) label(k, k == (NS + 1) / 2 ? -6 : 7);
    return;
  }
  for (Integer k = 1; k < NS; ++k)
    if (r_.SubTypeID != 1 || ticked(k)) label(k, 7);
  // For the other subtypes the units stand on the last line, and the earlier ones show bare
  // numbers.
  if (r_.SubTypeID != 1 || ticked(NS)) label(NS, code2);
}

PropertyPlotBuildResult Build::Run() {
  PropertyPlotBuildResult result;
  // The edits of the plot shown still lie in the working copy, which loading the new plot will
  // overwrite, so they are stored first.
  if (CurrentPlotNo >= 1 && CurrentPlotNo <= static_cast<Integer>(PlotList.size()) && host_.StorePlot)
    host_.StorePlot(CurrentPlotNo);
  if (r_.Type == PropertyPlotType::Psy)
    Chart();
  else
    Fluid();
  result.Aborted = aborted_;
  if (counted_ == 0 || !b_.Plot()) return result;
  // Both axes must be scaled before Labels, which turns anchors into pixels through the final
  // limits.
  b_.ScaleAxis(1);
  b_.ScaleAxis(2);
  if (r_.Type != PropertyPlotType::Psy) b_.AddAxisTitles();
  Labels();
  b_.AddPlotTitle(r_.Type);
  DocumentUnchanged = false;
  MultiplePlotRec* plot = b_.Plot();
  // ScaleAxis gave the whole chain the last curve's style, so the style of the second Y axis has
  // to be set again here.
  if (PlotInfoRec* second = plot->PlotWInfo.FirstPlotInfo->next) second->Style[1] = 2;
  CurrentPlotNo = b_.PlotNo();
  // Done after the last change to the record, because the working copy takes its corners and
  // settings as they are at this moment.
  LoadPlotWorkingCopy(CurrentPlotNo);
  if (host_.ShowPlot) host_.ShowPlot(CurrentPlotNo);
  result.Made = true;
  result.Plot = plot;
  result.PlotNo = b_.PlotNo();
  result.Curves = b_.Curves();
  return result;
}

}  // namespace

// Uses the host's lent object if there is one and otherwise creates its own, which it also ends
// with Done; a lent object stays with the host. An object created with an error set is ended at
// once and no plot is made.
PropertyPlotBuildResult BuildPropertyPlot(PropertyPlotRequest& request, const PropertyPlotBuildHost& host) {
  PropertyObject* o = nullptr;
  bool owned = false;
  if (host.Lent) {
    o = host.Lent;
  } else {
    ClearErrorState();
    CreatePropertyObject(request.SubstanceNo, o);
    owned = o != nullptr;
    if (o && ErrorNo != 0) {
      o->Done();
      return {};
    }
  }
  if (!o) return {};
  PropertyPlotBuildResult result;
  {
    // The inner block ends the Build, which holds a pointer to the object, before Done is called
    // on it.
    Build build(request, host, o);
    result = build.Run();
  }
  if (owned) o->Done();
  return result;
}

PropertyPlotOkResult PropertyPlotOk(PropertyPlotModel& model, const PropertyPlotBuildHost& host) {
  PropertyPlotOkResult result;
  PropertyPlotValues values;
  result.Rejected = model.ReadFields(values);
  if (result.Rejected) return result;
  const PropertyPlotListItem* item = model.Selected();
  if (!item) return result;
  PropertyPlotRequest request;
  request.SubstanceNo = item->SubstanceNo;
  request.Kind = item->Kind;
  request.Name = item->Name;
  request.Type = model.PlotType;
  request.SubTypeID = model.SubTypeID;
  request.Values = values;
  for (int i = 0; i < 6; ++i) request.Ticked2[static_cast<std::size_t>(i)] = model.Group2[i].Checked;
  // A box that is checked but hidden for this diagram does not count; HChoice and Mollier are
  // filtered in the same way.
  request.QualityLines = model.QualityVisible && model.QualityChecked;
  request.Group2Visible = model.Group2Visible;
  request.HChoice = model.VHVisible && model.HChoice;
  request.Mollier = model.Mollier && model.PlotType == PropertyPlotType::Psy;
  result.Build = BuildPropertyPlot(request, host);
  // When no plot was made the dialog's state is not remembered and no macro line is recorded.
  if (!result.Build.Made) return result;
  // Ticks cleared during the build go back to the dialog before Remember, so the remembered state
  // matches the plot.
  for (int i = 0; i < 6; ++i) model.Group2[i].Checked = request.Ticked2[static_cast<std::size_t>(i)];
  model.Remember();
  // Uses the values as read from the fields; the build worked on the request's own copy, where
  // some may have been changed by NiceValue.
  result.MacroLine = model.MacroLine(values);
  RecordMacroLine(result.MacroLine);
  return result;
}
