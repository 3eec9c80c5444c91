/*
 * Turns a point in a plot window into its read-out text and holds the pixel-to-value arithmetic
 * behind it. SetupCrossHairs derives the axis slots from the curves and the plot rectangle; it
 * must run before CoordInfo, and again once the rectangle or the curve limits change. CoordInfo
 * handles polar plots separately; otherwise it reads the axes, adds a band value where there is
 * one, and for a property plot with a substance asks a property object for the state. That step
 * works through the globals ActiveUnitInfo and ErrorNo, which two guard objects look after.
 * SurfaceCoordinates needs neither slots nor globals set here, only its curve.
 */
#include "plots/PlotReadout.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/Numeric.h"
#include "core/NumberFormat.h"
#include "core/PropertyObject.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "plots/drawing/PlotContours.h"
#include "plots/drawing/PlotCoordinates.h"
#include "properties/framework/PropertyFactory.h"
#include "properties/helmholtz/GenEOS.h"

namespace {

constexpr Extended Pi = 3.14159265358979323846L;
constexpr DecForm Auto4{3, 4};

std::string Format(const DecForm& form, Extended v) { return FormatNumber(form, v); }

// The plot's own unit system for the duration of a read-out; the user's comes
// back on every way out.
class PlotUnitSystem {
 public:
  // The old units are saved before the early return, so the destructor has the right value to put
  // back even when the settings leave the units alone. A settings byte of 0 takes that path.
  explicit PlotUnitSystem(Byte settings) : saved_(ActiveUnitInfo) {
    if (!(settings & PlotUnitsDefined)) return;
    UnitInfoRec& u = ActiveUnitInfo;
    u.Units = settings & SIPlot ? UnitType::SI : UnitType::Eng;
    u.TUnits = settings & CPlot ? TUnitType::CF : TUnitType::KR;
    u.Specific = settings & MassPlot ? SpecificType::Mass : SpecificType::Molar;
    // The first bit found set decides, in the order Pa, kP, MPa; with none of them set the unit is
    // baratm.
    u.PUnits = settings & PaPlot    ? PUnitType::Pa
               : settings & kPPlot  ? PUnitType::kP
               : settings & MPaPlot ? PUnitType::MPa
                                    : PUnitType::baratm;
  }
  ~PlotUnitSystem() { ActiveUnitInfo = saved_; }
  PlotUnitSystem(const PlotUnitSystem&) = delete;
  PlotUnitSystem& operator=(const PlotUnitSystem&) = delete;

 private:
  UnitInfoRec saved_;
};

// A substance object with its property-plot flag on while it lives, the
// error number cleared; one of its own is freed with Done.
class ReadoutObject {
 public:
  // Without a lent object one is created and owned. If creation leaves the pointer null, get()
  // returns null, which the caller has to test.
  ReadoutObject(Integer substanceNo, PropertyObject* lent) : obj_(lent) {
    if (!obj_) {
      CreatePropertyObject(substanceNo, obj_);
      owned_ = obj_ != nullptr;
    }
    if (!obj_) return;
    obj_->NIndVar = 2;
    obj_->Checking = false;
    ErrorNo = 0;
    SetPlotting(true);
  }
  // The flag goes off before Done, because an owned object must not be touched once it is freed.
  // ErrorNo ends at zero, so a property call that failed during the read-out is not taken for an
  // error of later code.
  ~ReadoutObject() {
    if (!obj_) return;
    SetPlotting(false);
    if (owned_) obj_->Done();
    ErrorNo = 0;
  }
  ReadoutObject(const ReadoutObject&) = delete;
  ReadoutObject& operator=(const ReadoutObject&) = delete;
  PropertyObject* get() const { return obj_; }

 private:
  void SetPlotting(Boolean on) {
    // For an object that is no GenEOS the cast gives null and there is no flag to set.
    if (auto* eos = dynamic_cast<GenEOS*>(obj_)) eos->doingPropertyPlot = on;
  }
  PropertyObject* obj_ = nullptr;
  Boolean owned_ = false;
};

using Operation = Extended (PropertyObject::*)(const PropInfoItems&);

// None has no row in KindRows and no case in AppendState, so it gives plain axis names and no
// state.
enum class PlotKind { None, Ts, Tv, Pv, Ph, Psych, hs, Th };

// The names carry their equals sign, so a value is appended directly. A units kind of 0, as for w,
// prints as a single blank.
struct KindRow {
  PlotKind Kind;
  const char* YName;
  PropertyKind YUnits;
  const char* XName;
  PropertyKind XUnits;
};

constexpr KindRow KindRows[] = {
    {PlotKind::Ts, "T=", pkTemperature, "s=", pkEntropy},   {PlotKind::Tv, "T=", pkTemperature, "v=", pkVolume},
    {PlotKind::Pv, "P=", pkPressure, "v=", pkVolume},        {PlotKind::Ph, "P=", pkPressure, "h=", pkEnthalpy},
    {PlotKind::Psych, "w=", 0, "T=", pkTemperature},         {PlotKind::hs, "h=", pkEnthalpy, "s=", pkEntropy},
    {PlotKind::Th, "T=", pkTemperature, "h=", pkEnthalpy},
};

// The kind whose axis names a property-plot code carries.
PlotKind NamesOf(Integer code) {
  // Codes not listed keep the X= and Y= names. That includes -59 and -73, although StateOf gives
  // both a state.
  switch (code) {
    case -11: case -13: return PlotKind::Ts;
    case -21: case -23: return PlotKind::Tv;
    case -31: case -33: return PlotKind::Pv;
    case -41: case -43: case -46: return PlotKind::Ph;
    case -51: return PlotKind::Psych;
    case -61: case -63: return PlotKind::hs;
    case -71: return PlotKind::Th;
    default: return PlotKind::None;
  }
}

// The kind whose state a property-plot code reads out.
PlotKind StateOf(Integer code) {
  // Departs from NamesOf for three codes: -59 and -73 gain a state, and -46 loses it, so a -46
  // plot shows P and h alone.
  switch (code) {
    case -41: case -43: return PlotKind::Ph;
    case -51: case -59: return PlotKind::Psych;
    case -71: case -73: return PlotKind::Th;
    case -46: return PlotKind::None;
    default: return NamesOf(code);
  }
}

const KindRow* RowOf(PlotKind k) {
  for (const KindRow& r : KindRows)
    if (r.Kind == k) return &r;
  return nullptr;
}

std::string UnitsOf(PropertyKind kind) { return kind == 0 ? " " : " " + PropertyUnitsText(kind); }

// IdealOneInput marks a property that an ideal gas gives from one value instead of two. IsQuality
// adds the range test and drops the units; such an item is skipped for an ideal gas unless
// QualityForIdealGas is set too.
struct StateItem {
  const char* Label;
  Operation Op;
  PropertyKind Units;  // 0: none
  Boolean IdealOneInput = false;
  Boolean IsQuality = false;
  Boolean QualityForIdealGas = false;
};

// One property call; the item is written unless it set the error number.
void AppendItem(std::string& text, PropertyObject& o, const StateItem& item, Integer nInputs, const VarTypeArray& types,
                const PropInfoItems& values, Boolean idealGas, Integer idealType, Extended idealValue) {
  if (item.IsQuality && idealGas && !item.QualityForIdealGas) return;
  PropInfoItems in = values;
  o.NIndVar = nInputs;
  o.VarType = types;
  // On a T-s plot of an ideal gas, for example, h is asked from T alone: one input, with the
  // entropy removed from both the types and the values.
  if (idealGas && item.IdealOneInput) {
    o.NIndVar = 1;
    o.VarType = {};
    o.VarType[1] = idealType;
    in = {};
    in[1] = idealValue;
  }
  // A failing call reports through the global ErrorNo, so it is cleared first; otherwise an older
  // error would suppress this item.
  ErrorNo = 0;
  const Extended v = (o.*item.Op)(in);
  const Boolean failed = ErrorNo > 0;
  ErrorNo = 0;
  // Put back before any of the returns below, since the one-input branch may have replaced them.
  o.NIndVar = nInputs;
  o.VarType = types;
  if (failed) return;
  if (item.IsQuality) {
    // Written as a negated range so that NaN is rejected as well. A quality outside 0..1 leaves no
    // trace in the text.
    if (!(v >= 0 && v <= 1)) return;
    text += item.Label + Format(Auto4, v);
    return;
  }
  text += item.Label + Format(Auto4, v);
  if (item.Units) text += UnitsOf(item.Units);
}

// The state read-out of a two-input property plot appended to text.
void AppendState(std::string& text, PropertyObject& o, PlotKind kind, Extended x, Extended y) {
  using PO = PropertyObject;
  // Inputs count from 1, in step with NIndVar; the lambda below fills elements 1 and 2 only.
  VarTypeArray types;
  PropInfoItems values;
  Integer idealType = pkTemperature;
  Extended idealValue = 0;
  std::vector<StateItem> items;
  const auto inputs = [&](PropertyKind k1, Extended v1, PropertyKind k2, Extended v2) {
    types[1] = k1;
    types[2] = k2;
    values[1] = v1;
    values[2] = v2;
  };
  // Each case says which axis holds which property, and lists the items in the order they are
  // printed. On a T-s plot y is the temperature and x the entropy, so y becomes input 1 and is
  // also the single value for an ideal gas.
  switch (kind) {
    case PlotKind::Ts:
      inputs(pkTemperature, y, pkEntropy, x);
      idealValue = y;
      items = {{"   P=", &PO::Pressure, pkPressure},
               {"   h=", &PO::Enthalpy, pkEnthalpy, true},
               {"   x=", &PO::Quality, 0, false, true},
               {"   v=", &PO::Volume, pkVolume}};
      break;
    case PlotKind::Tv:
      inputs(pkTemperature, y, pkVolume, x);
      idealValue = y;
      items = {{"   P=", &PO::Pressure, pkPressure},
               {"   h=", &PO::Enthalpy, pkEnthalpy, true},
               {"   x=", &PO::Quality, 0, false, true},
               {"   s=", &PO::Entropy, pkEntropy}};
      break;
    case PlotKind::Pv:
      // No item in this list is marked for one input, so idealType and idealValue keep their
      // starting values and are not read.
      inputs(pkPressure, y, pkVolume, x);
      items = {{"   T=", &PO::Temperature, pkTemperature},
               {"   h=", &PO::Enthalpy, pkEnthalpy},
               {"   x=", &PO::Quality, 0, false, true},
               {"   s=", &PO::Entropy, pkEntropy}};
      break;
    case PlotKind::Ph:
      inputs(pkEnthalpy, x, pkPressure, y);
      // An ideal gas' temperature follows from its enthalpy alone.
      idealType = pkEnthalpy;
      idealValue = x;
      items = {{"   T=", &PO::Temperature, pkTemperature, true},
               {"   v=", &PO::Volume, pkVolume},
               {"   x=", &PO::Quality, 0, false, true},
               {"   s=", &PO::Entropy, pkEntropy}};
      break;
    case PlotKind::hs:
      inputs(pkEnthalpy, y, pkEntropy, x);
      idealType = pkEnthalpy;
      idealValue = y;
      items = {{"   T=", &PO::Temperature, pkTemperature, true},
               {"   P=", &PO::Pressure, pkPressure},
               {"   v=", &PO::Volume, pkVolume},
               {"   x=", &PO::Quality, 0, false, true}};
      break;
    case PlotKind::Th:
      inputs(pkTemperature, y, pkEnthalpy, x);
      idealValue = y;
      // The last flag of the quality item is set only in this list: quality is asked for an ideal
      // gas too and still has to pass the 0..1 test.
      items = {{"   P=", &PO::Pressure, pkPressure},
               {"   v=", &PO::Volume, pkVolume},
               {"   x=", &PO::Quality, 0, false, true, true},
               {"   s=", &PO::Entropy, pkEntropy}};
      break;
    default:
      return;
  }
  o.NIndVar = 2;
  o.VarType = types;
  ErrorNo = 0;
  const Boolean idealGas = o.isIdealGas() != 0;
  ErrorNo = 0;
  for (const StateItem& item : items) AppendItem(text, o, item, 2, types, values, idealGas, idealType, idealValue);
}

// The psychrometric read-out in place of text; text is kept when the point
// has no state (negative chart pressure, relative humidity failing or
// outside 0..1).
void PsychrometricState(std::string& text, PropertyObject& o, Extended t, Extended w, Extended p,
                        const DecForm& wForm) {
  if (p < 0) return;
  VarTypeArray types;
  types[1] = pkTemperature;
  types[2] = pkHumidityRatio;
  types[3] = pkPressure;
  PropInfoItems values;
  values[1] = t;
  values[2] = w;
  values[3] = p;
  o.NIndVar = 3;
  o.VarType = types;
  ErrorNo = 0;
  // Relative humidity comes first because it decides whether the point has a state at all; the
  // negated test below also turns NaN away.
  const Extended rh = o.RelHum(values);
  const Boolean failed = ErrorNo > 0;
  ErrorNo = 0;
  if (failed || !(rh >= 0 && rh <= 1)) return;
  // Built apart from text, so the returns above leave the plain axis read-out in place.
  std::string out = "T=" + Format({1, 1}, t) + UnitsOf(pkTemperature) + "   w=" + Format(wForm, w) + " ";
  out += "   rh=" + Format({1, 3}, rh);
  struct Item {
    const char* Label;
    Operation Op;
    DecForm Form;
    PropertyKind Units;
  };
  static const Item items[] = {{"   h=", &PropertyObject::Enthalpy, Auto4, pkEnthalpy},
                               {"   WB=", &PropertyObject::WetBulb, {1, 1}, pkTemperature},
                               {"   DP=", &PropertyObject::DewPoint, {1, 1}, pkTemperature},
                               {"   v=", &PropertyObject::Volume, Auto4, pkVolume}};
  for (const Item& item : items) {
    // The inputs are set again for each call, so no item depends on what the previous one left in
    // the object. An item that fails is left out and the others still appear.
    o.NIndVar = 3;
    o.VarType = types;
    ErrorNo = 0;
    const Extended v = (o.*item.Op)(values);
    const Boolean bad = ErrorNo > 0;
    ErrorNo = 0;
    if (!bad) out += item.Label + Format(item.Form, v) + UnitsOf(item.Units);
  }
  text = out;
}

// The circle's diameter is the width H0 to HMax, and its top touches VMax. Rows grow downward, so
// dy is taken as centre minus point to make up positive. A point outside the circle, or a
// rectangle without width, gives an empty text.
std::string PolarInfo(const PlotWorkingCopy& w, const CrossHairScales& scales, TPoint p, const PlotInfoRec& first) {
  const Extended r = (w.HMax - w.H0) / 2.0L;
  if (!(r > 0)) return "";
  const Extended cx = w.H0 + r, cy = w.VMax + r;
  const Extended dx = p.X - cx, dy = cy - p.Y;
  const Extended d2 = dx * dx + dy * dy;
  if (d2 > r * r) return "";
  Extended mag = 0, angle = 0;
  RectToPolar(dx, dy, mag, angle);
  // Turns the angle to the plot's own zero direction and sense. With orient 1, a raw pi/4 becomes
  // -pi/4, and the wrap below makes it 7 pi/4, printed as 315 degrees.
  const int orient = first.ZeroLine[0];
  if (orient == 1) angle -= Pi / 2;
  else if (orient == 2) angle = -angle;
  else if (orient >= 3) angle = -angle + Pi / 2;
  // The small tolerance keeps an angle that rounding put just below zero from jumping to 360
  // degrees.
  if (angle < -0.001L) angle += 2 * Pi;
  if (angle > 2 * Pi) angle -= 2 * Pi;
  // The radius is linear from the centre: halfway to the rim reads half of MaxV[1].
  const Extended radius = std::sqrt(d2 / (r * r)) * first.MaxV[1];
  DecForm rForm = scales.Slot[2].DForm;
  std::string text;
  if (first.LogLinear[0]) {
    text = "Angle=" + FormatValue({1, 2}, angle / Pi) + "*pi";
    rForm = Auto4;
  } else {
    // The degree sign is the single byte B0 of Latin-1, not a UTF-8 sequence.
    text = "Angle=" + FormatValue({1, 0}, angle * 180 / Pi) + "\xB0";
  }
  return text + "   R=" + Format(rForm, radius);
}

}  // namespace

void SetDForm(const PlotWorkingCopy& work, const PlotInfoRec& curve, Integer arrayInd, Integer axis,
              ReadoutAxis& slot) {
  const int a = axis == 1 ? 0 : 1;
  // The extent is signed. With VMax above V0 it is negative for Y, which makes the factor negative
  // too, so values rise as pixel rows fall.
  const Extended e = axis == 1 ? work.HMax - work.H0 : work.VMax - work.V0;
  const Extended m = curve.MinV[a], M = curve.MaxV[a];
  // The range test comes first because arrayInd indexes ReverseScale.
  const Boolean reversed = arrayInd >= 0 && arrayInd < 4 && work.PlotWInfo.ReverseScale[arrayInd];
  slot.IsLinear = curve.LogLinear[a] == 0;
  Extended lo = m, hi = M;
  // A logarithmic axis is linear in the exponent: limits 1 and 1000 give 0 and 3, and ReadoutValue
  // raises 10 to the result.
  if (!slot.IsLinear) {
    lo = PlotLog10(m);
    hi = PlotLog10(M);
    slot.DForm = Auto4;
  } else {
    ChooseFixedFormat(slot.DForm, 5, M);
  }
  // With H0 = 100, HMax = 500 and limits 0 to 20 the factor is 0.05, so pixel 200 reads 5.
  // Reversed, the factor is -0.05 and the offset 20, so pixel 200 reads 15. A rectangle without
  // extent gets factor 0, and each pixel then reads the offset.
  slot.ScaleFactor = e != 0 ? (hi - lo) / e : 0;
  slot.ScaleOffset = lo;
  if (reversed) {
    slot.ScaleFactor = -slot.ScaleFactor;
    slot.ScaleOffset = hi;
  }
}

// The first curve sets slots 1 and 2. Without a curve the slots keep their defaults, whose factor
// is 0.
CrossHairScales SetupCrossHairs(const PlotWorkingCopy& work) {
  CrossHairScales s;
  const PlotInfoRec* first = work.PlotWInfo.FirstPlotInfo;
  if (!first) return s;
  SetDForm(work, *first, 1, 1, s.Slot[1]);
  SetDForm(work, *first, 2, 2, s.Slot[2]);
  // The search starts after the first curve, and the first one found on the second scale supplies
  // the limits; later ones are not looked at.
  for (const PlotInfoRec* c = first->next; c; c = c->next)
    if (c->XScale == 2) {
      SetDForm(work, *c, 0, 1, s.Slot[0]);
      s.HasDoubleX = true;
      break;
    }
  for (const PlotInfoRec* c = first->next; c; c = c->next)
    if (c->YScale == 2) {
      SetDForm(work, *c, 3, 2, s.Slot[3]);
      // The same scale on the right is no second axis.
      s.HasDoubleY = s.Slot[3].ScaleFactor != s.Slot[2].ScaleFactor || s.Slot[3].ScaleOffset != s.Slot[2].ScaleOffset;
      break;
    }
  return s;
}

// The edges are sorted first, since the rectangle may run either way and std::clamp is undefined
// when its lower bound exceeds the upper.
TPoint ClampToPlotRect(const PlotWorkingCopy& w, TPoint p) {
  const Integer left = std::min<Integer>(w.H0, w.HMax), right = std::max<Integer>(w.H0, w.HMax);
  const Integer top = std::min<Integer>(w.VMax, w.V0), bottom = std::max<Integer>(w.VMax, w.V0);
  return {std::clamp(p.X, left, right), std::clamp(p.Y, top, bottom)};
}

Extended ReadoutValue(const PlotWorkingCopy& w, const ReadoutAxis& slot, Integer s, Integer pixel) {
  const Integer origin = s < 2 ? w.H0 : w.V0;
  const Extended v = (pixel - origin) * slot.ScaleFactor + slot.ScaleOffset;
  return slot.IsLinear ? v : PlotPower(10, v);
}

Boolean BandValueAt(const PlotInfoRec& curve, Extended x, Extended y, Extended& z) {
  BandGrid g;
  if (curve.PlotType != BandedPlot || !ReadBandGrid(curve, g)) return false;
  // A grid without width or height would divide by zero in the next lines.
  if (g.XMax == g.XMin || g.YMax == g.YMin) return false;
  const Extended fi = (x - g.XMin) / (g.XMax - g.XMin) * g.NX;
  const Extended fj = (y - g.YMin) / (g.YMax - g.YMin) * g.NY;
  if (!std::isfinite(fi) || !std::isfinite(fj)) return false;
  // The range is tested on the rounded floating value, before the cast, because converting a value
  // too large for Integer is undefined.
  const Extended ri = std::round(fi), rj = std::round(fj);
  if (ri < 0 || ri > g.NX || rj < 0 || rj > g.NY) return false;
  const Integer i = static_cast<Integer>(ri), j = static_cast<Integer>(rj);
  // The neighbour on the point's side; on a node itself the one inside.
  Integer i2 = fi > i || (fi == i && i < g.NX) ? i + 1 : i - 1;
  // With X from 0 to 10 and NX = 5, x = 3 gives 1.5, which rounds to node 2 with neighbour 1. A
  // point slightly outside the grid still rounds to a border node, but its neighbour then falls
  // outside and the check below rejects it.
  Integer j2 = fj > j || (fj == j && j < g.NY) ? j + 1 : j - 1;
  if (i2 < 0 || i2 > g.NX || j2 < 0 || j2 > g.NY) return false;
  const Extended x0 = g.X(i), x1 = g.X(i2), y0 = g.Y(j), y1 = g.Y(j2);
  if (x1 == x0 || y1 == y0) return false;
  const Extended z0 = g.Z(i, j);
  // Node value plus one slope along each axis, so the result is exact on the node itself.
  z = z0 + (x - x0) * (g.Z(i2, j) - z0) / (x1 - x0) + (y - y0) * (g.Z(i, j2) - z0) / (y1 - y0);
  return std::isfinite(z);
}

std::string SurfaceCoordinates(const PlotInfoRec& c, Extended fx, Extended fy) {
  const auto& xs = c.XYData[0];
  const auto& ys = c.XYData[1];
  // NPts may be negative or larger than the stored arrays; the smallest of the three bounds every
  // read below. Elements 0 to 19 come before the grid, so fewer than 21 values hold no node.
  const std::size_t held = std::min({static_cast<std::size_t>(std::max<SmallInt>(c.NPts, 0)), xs.size(), ys.size()});
  if (held < 21) return "";
  const Extended rx = std::round(xs[0]), ry = std::round(ys[0]);
  // Stored sides are checked against the values held before any is read.
  if (!(rx >= 1 && ry >= 1 && (rx + 1) * (ry + 1) + 20 <= static_cast<Extended>(held))) return "";
  const Integer nx = static_cast<Integer>(rx), ny = static_cast<Integer>(ry);
  const Extended ri = std::round(fx * nx), rj = std::round(fy * ny);
  if (!(ri >= 0 && ri <= nx && rj >= 0 && rj <= ny)) return "";
  // Column i of NY + 1 nodes, as the generator and the band plots lay a
  // grid out (a stride of NX + 1 would read other nodes, or past the values,
  // whenever NX and NY differ).
  const std::size_t k = static_cast<std::size_t>(20 + (ny + 1) * static_cast<Integer>(ri) + static_cast<Integer>(rj));
  if (k >= held) return "";
  // x and y are the places of the planes themselves, while z comes from the nearest node. The
  // limits of a logarithmic axis are exponents here, hence the power of 10 after interpolating.
  Extended x = xs[1] + fx * (xs[2] - xs[1]);
  Extended y = ys[1] + fy * (ys[2] - ys[1]);
  if (c.LogLinear[0] == 1) x = PlotPower(10, x);
  if (c.LogLinear[1] == 1) y = PlotPower(10, y);
  // Node values are stored relative to their limits: 0 stands for xs[3] and 1 for ys[3]. The
  // colour variable below works the same way with element 10 and the node's ys value.
  const Extended z = xs[3] + xs[k] * (ys[3] - xs[3]);
  std::string text = std::string("at " + std::string(c.AxisName[0].view())).substr(0, 33) + "=";
  text += Format(Auto4, x) + " and " + std::string(c.AxisName[1].view()) + "=" + Format(Auto4, y) + ",   " +
          std::string(c.ContourVarAxisName.view()) + "=" + Format(Auto4, z);
  if (c.ContourVarAxisName.view() != c.ContourColorVarName.view())
    text += " and  " + std::string(c.ContourColorVarName.view()) + "=" +
            Format(Auto4, xs[10] + ys[k] * (ys[10] - xs[10]));
  return text.substr(0, 255);
}

// The text grows from left to right: axis values, second axes, band value, state. A band plot
// returns empty off its grid, before any property object is made.
std::string CoordInfo(const PlotWorkingCopy& w, const CrossHairScales& s, TPoint p, PropertyObject* lent) {
  const PlotInfoRec* first = w.PlotWInfo.FirstPlotInfo;
  if (!first) return "";
  if (first->PlotType == PolarPlot) {
    const std::string text = PolarInfo(w, s, p, *first);
    return text.empty() ? "" : " " + text;
  }
  const Extended x = ReadoutValue(w, s.Slot[1], 1, p.X);
  const Extended y = ReadoutValue(w, s.Slot[2], 2, p.Y);
  const Integer code = first->TableNo;
  const Boolean property = code < 0;
  const Boolean withState = property && w.PlotWInfo.SubstanceNo > 0;
  // The axis units follow the plot's unit system as the state does.
  PlotUnitSystem units(withState ? w.PlotWInfo.UnitSettings : Byte{0});

  std::string xName = s.HasDoubleX ? "X1=" : "X=", yName = s.HasDoubleY ? "Y1=" : "Y=";
  std::string xUnits, yUnits;
  if (property)
    if (const KindRow* row = RowOf(NamesOf(code))) {
      xName = row->XName;
      yName = row->YName;
      xUnits = UnitsOf(row->XUnits);
      yUnits = UnitsOf(row->YUnits);
    }
  std::string text = xName + Format(s.Slot[1].DForm, x) + xUnits;
  if (s.HasDoubleX)
    text += "   X2=" + Format(s.Slot[0].DForm, ReadoutValue(w, s.Slot[0], 0, p.X)) + "    ";
  else
    text += "   ";
  text += yName + Format(s.Slot[2].DForm, y) + yUnits;
  if (s.HasDoubleY) text += "   Y2=" + Format(s.Slot[3].DForm, ReadoutValue(w, s.Slot[3], 3, p.Y)) + yUnits;

  if (first->PlotType == BandedPlot) {
    Extended z = 0;
    if (!BandValueAt(*first, x, y, z)) return "";
    text += "   Z=" + Format(Auto4, z);
  }
  if (withState) {
    const PlotKind kind = StateOf(code);
    // Declared inside this block, so the object is finished with while the plot's units are still
    // active; they are put back only when the function returns.
    ReadoutObject object(w.PlotWInfo.SubstanceNo, lent);
    if (PropertyObject* o = object.get()) {
      if (kind == PlotKind::Psych) {
        // Code -59 has the humidity ratio on x and the temperature on y, so the values are swapped
        // and the number format for w comes from slot 1.
        const Boolean exchanged = code == -59;
        PsychrometricState(text, *o, exchanged ? y : x, exchanged ? x : y, first->ConstValue, s.Slot[exchanged ? 1 : 2].DForm);
      } else {
        AppendState(text, *o, kind, x, y);
      }
    }
  }
  return " " + text;
}
