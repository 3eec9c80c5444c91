/*
 * Carries the state of the 3-D view's controls between saved settings, a live Scene3D and the plot
 * record or working copy that keeps it, and converts between axis values, surface coordinates and
 * slider positions. Apply3DControls pushes controls into a scene, while StoreInto and ReadFrom
 * pack and unpack them through one slot layout, so a change to either needs the same change in the
 * other. Restoring reads the stored view, keeps the current grid plane ranges and then applies the
 * result to the scene. Typed numbers pass from LimitsOf through StoredUnits to SurfaceCoordinate,
 * and ValueAt takes the way back for display.
 */
#include "plots/view3d/View3DState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/NumberFormat.h"
#include "plots/PlotReadout.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotCoordinates.h"

namespace view3d {

namespace {

// Stored ranges beyond this are treated as damaged.
constexpr double kRangeLimit = 1e6;

// The finiteness tests reject NaN and infinity, and the strict Min < Max guarantees a nonzero
// width, which GridPositionOfTyped divides by.
Boolean ValidRange(const SamplingRange& r) {
  return std::isfinite(r.Min) && std::isfinite(r.Max) && r.Min < r.Max && std::fabs(r.Min) <= kRangeLimit &&
         std::fabs(r.Max) <= kRangeLimit;
}

// A bad range is replaced as a whole by -1..1, the plot's full range; a good end is not kept when
// the other is damaged.
SamplingRange CheckedRange(const SamplingRange& r) { return ValidRange(r) ? r : SamplingRange{}; }

// lo and hi of an axis as stored (logarithms on a logarithmic axis), and
// whether the axis shows them as powers of ten.
struct AxisLimits {
  // When Log is set these are exponents: 0 and 3 stand for an axis running from 1 to 1000.
  Extended Lo = 0, Hi = 0;
  Boolean Log = false;
};
std::optional<AxisLimits> LimitsOf(const PlotInfoRec& c, int axis) {
  // Slot 3 is read for the z axis, so at least four held values are needed whichever axis is asked
  // for.
  if (axis < 0 || axis > 2 || HeldValues(c) < 4) return std::nullopt;
  const auto& xs = c.XYData[0];
  const auto& ys = c.XYData[1];
  // The z limits lie across the two arrays at the same index, low in xs and high in ys, whereas x
  // and y each keep both limits in their own array at 1 and 2. The z axis is treated as linear.
  if (axis == 2) return AxisLimits{xs[3], ys[3], false};
  const auto& a = axis == 0 ? xs : ys;
  return AxisLimits{a[1], a[2], c.LogLinear[axis] == 1};
}

// The axis value at surface coordinate u (-1..1 the whole range).
Extended ValueAt(const AxisLimits& l, double u) {
  // With limits 0 and 3, u = 0 gives 1.5, the middle of the stored range; on a logarithmic axis
  // that is shown as 10^1.5, about 31.6. A u outside -1..1 extrapolates past the limits.
  const Extended v = l.Lo + (static_cast<Extended>(u) + 1) / 2 * (l.Hi - l.Lo);
  return l.Log ? PlotPower(10, v) : v;
}

// A typed or confirmed value in the stored units; nullopt for 0 or less on
// a logarithmic axis and for values that are no numbers.
std::optional<Extended> StoredUnits(const AxisLimits& l, Extended v) {
  if (!std::isfinite(static_cast<double>(v))) return std::nullopt;
  if (!l.Log) return v;
  // Written as a negated comparison so the logarithm is taken of positive values only; 1000
  // becomes 3.
  if (!(v > 0)) return std::nullopt;
  return std::log10(v);
}

// The surface coordinate (-1..1 the whole range) of a value in stored units.
std::optional<double> SurfaceCoordinate(const AxisLimits& l, Extended stored) {
  // Inverse of the linear step in ValueAt: with limits 2 and 10, a stored 4 gives 2 * 2 / 8 - 1 =
  // -0.5. An axis of zero or non-finite width has no coordinates. The result is not clamped, so
  // values beyond the limits give coordinates beyond -1..1.
  const Extended span = l.Hi - l.Lo;
  if (!(span != 0) || !std::isfinite(static_cast<double>(span))) return std::nullopt;
  const double u = static_cast<double>((stored - l.Lo) * 2 / span - 1);
  if (!std::isfinite(u)) return std::nullopt;
  return u;
}

// The text as a number when it is wholly one in plain decimal notation
// (blanks around it allowed).
std::optional<Extended> PlainNumber(const std::string& text) {
  std::size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  // Blank text is no number, and anything longer than 64 characters after trimming is refused.
  if (a == b || b - a > 64) return std::nullopt;
  const std::string s = text.substr(a, b - a);
  // strtold would also take "inf", "nan" and hexadecimal numbers; limiting the characters first
  // keeps the input to decimal notation.
  for (char ch : s)
    if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-' && ch != '+' && ch != 'e' && ch != 'E')
      return std::nullopt;
  char* end = nullptr;
  const long double v = std::strtold(s.c_str(), &end);
  // The parse must consume the whole text, so "1e" and "1-2" fail although strtold reads a leading
  // 1 from both. A value too large for a double, such as 1e400, fails too.
  if (end != s.c_str() + s.size() || !std::isfinite(static_cast<double>(v))) return std::nullopt;
  return static_cast<Extended>(v);
}

std::string Cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// Builds the caption and the two value texts of a range dialog, going from surface units to axis
// values; RangeOf makes the opposite trip when the dialog is confirmed.
std::optional<RangeDialogFields> RangeFields(const PlotInfoRec& c, int axis, const SamplingRange& s,
                                             const std::string& lead, std::size_t leadLimit, std::size_t whole) {
  const auto l = LimitsOf(c, axis);
  // The coordinate of Hi is computed only as a test that the axis has a usable width; its value is
  // not needed.
  if (!l || !SurfaceCoordinate(*l, l->Hi)) return std::nullopt;
  const SamplingRange r = CheckedRange(s);
  RangeDialogFields f;
  if (axis < 2) {
    // Cutting the name first leaves room for the nine-character axis suffix: the callers pass 47
    // and 56, or 46 and 55. Either way 30 characters remain for the name after the lead, and the
    // second cut does not eat into the suffix.
    f.Caption = Cut(lead + c.AxisName[axis].str(), leadLimit);
    f.Caption = Cut(f.Caption + (axis == 0 ? " (X-axis)" : " (Y-axis)"), whole);
  }
  f.MinText = FormatNumberAuto(ValueAt(*l, r.Min), 4);
  f.MaxText = FormatNumberAuto(ValueAt(*l, r.Max), 4);
  return f;
}

std::optional<SamplingRange> RangeOf(const PlotInfoRec& c, int axis, Extended minV, Extended maxV) {
  const auto l = LimitsOf(c, axis);
  if (!l) return std::nullopt;
  const auto lo = StoredUnits(*l, minV), hi = StoredUnits(*l, maxV);
  if (!lo || !hi) return std::nullopt;
  const auto a = SurfaceCoordinate(*l, *lo), b = SurfaceCoordinate(*l, *hi);
  if (!a || !b) return std::nullopt;
  const SamplingRange r{*a, *b};
  if (!ValidRange(r)) return std::nullopt;
  return r;
}

// Moves the texts with the stretched edges of the surface, s being the stretch factors. Only
// coordinates are assigned, so the texts must already hold their initial positions: each axis name
// keeps its initial place along its own axis and is moved in the other two.
void MoveFlatTexts(const Vec3& s, std::array<FlatText, FlatTextCount>& t) {
  // X stretch: first coordinate.
  for (int k : {XText1, ZText1, ZText2, ZName}) t[k].Position.X = -s.X;
  for (int k : {XText2, YText1, YText2, YName}) t[k].Position.X = s.X;
  // Y stretch: third coordinate (the surface's y runs along it, reversed).
  for (int k : {XText1, XText2, YText1, ZText1, ZText2, XName, ZName}) t[k].Position.Z = s.Y + 1;
  // The surface is centred at 1 on the scene's third axis, so with s.Y = 2 the y minimum stands at
  // 3 and the maximum at -1.
  t[YText2].Position.Z = 1 - s.Y;
  // Z stretch: second coordinate (the height).
  for (int k : {XText1, XText2, YText1, YText2, ZText1, XName, YName}) t[k].Position.Y = -s.Z;
  t[ZText2].Position.Y = s.Z;
}

// Clamping before the cast keeps a value such as 40000 at 32767 instead of letting it wrap to a
// negative number.
SmallInt ToSmallInt(Integer v) { return static_cast<SmallInt>(std::clamp<Integer>(v, -32768, 32767)); }

// An out-of-range value is taken as damage and gives the fallback, not the nearest limit as
// clamping would.
Integer InRange(Integer v, Integer min, Integer max, Integer fallback) { return v >= min && v <= max ? v : fallback; }

}  // namespace

View3DControls ControlsOfSettings(const View3DSettings& v) {
  View3DControls c;
  c.GridPlane[0] = v.XGrid;
  c.GridPlane[1] = v.YGrid;
  c.GridPlane[2] = v.ZGrid;
  c.GridPosition[0] = std::clamp(v.XGridPosition, kGridSliderMin, kGridSliderMax);
  c.GridPosition[1] = std::clamp(v.YGridPosition, kGridSliderMin, kGridSliderMax);
  c.GridPosition[2] = std::clamp(v.ZGridPosition, kGridSliderMin, kGridSliderMax);
  c.AxisScales = v.AxisScales;
  c.AxisNames = v.AxisNames;
  c.Perspective = v.Perspective;
  // The setting is a plain yes or no, so the grayed state of these two boxes cannot result from
  // it.
  c.Axes = v.ShowAxes ? CheckState::Checked : CheckState::Unchecked;
  c.Color = v.Colour ? CheckState::Checked : CheckState::Unchecked;
  c.Legend = v.ShowLegend;
  c.FocalLength = std::clamp(v.FocalLength, kFocalSliderMin, kFocalSliderMax);
  c.Resolution = std::clamp(v.Resolution, kResolutionMin, kResolutionMax);
  c.ColorBar = std::clamp(v.ColourBar, kColorBarMin, kColorBarMax);
  for (int k = 0; k < 3; ++k) {
    const double s = static_cast<double>(v.Scaling[k]);
    // Slider steps are tenths of a decade: a factor of 2 gives 10 * log10(2) = 3.01, so position
    // 3. Zero, negative and non-finite factors have no usable logarithm and give 0, which means no
    // stretch.
    c.ScalePosition[k] = s > 0 && std::isfinite(s)
                             ? static_cast<Integer>(std::clamp(std::nearbyint(10 * std::log10(s)), -10.0, 10.0))
                             : 0;
  }
  c.SurfaceRange[0] = CheckedRange({static_cast<double>(v.XSampling[0]), static_cast<double>(v.XSampling[1])});
  c.SurfaceRange[1] = CheckedRange({static_cast<double>(v.YSampling[0]), static_cast<double>(v.YSampling[1])});
  c.ViewerWidth = std::max(v.ClientWidth, kMinViewerWidth);
  // The viewer gets the client height less 105, and at least 1 so that a small window never yields
  // an empty or negative height.
  c.ViewerHeight = std::max<Integer>(v.ClientHeight - 105, 1);
  return c;
}

// Brings a scene in line with the controls, clamping again because they may come from any caller.
// The camera's position and target, the mouse position and the legend flag are not touched here.
void Apply3DControls(const View3DControls& c, Scene3D& scene) {
  for (int k = 0; k < 3; ++k) {
    scene.Planes.Shown[k] = c.GridPlane[k];
    scene.Planes.Position[k] = std::clamp(c.GridPosition[k], kGridSliderMin, kGridSliderMax);
    scene.PlaneRange[k] = CheckedRange(c.PlaneRange[k]);
  }
  for (int k = 0; k < 2; ++k) scene.SurfaceRange[k] = CheckedRange(c.SurfaceRange[k]);
  const Integer focal = std::clamp(c.FocalLength, kFocalSliderMin, kFocalSliderMax);
  scene.Camera.Style = c.Perspective ? Projection::Perspective : Projection::Orthogonal;
  // The slider value is used directly in perspective but as tenths in the orthogonal view;
  // dividing by 10.0 keeps the fraction, so 105 gives 10.5.
  scene.Camera.FocalLength = c.Perspective ? focal : focal / 10.0;
  scene.Coloring = c.Color == CheckState::Checked  ? ColorMode::Rainbow
                   : c.Color == CheckState::Grayed ? ColorMode::RedBlue
                                                   : ColorMode::Gray;
  scene.ColorBar = std::clamp(c.ColorBar, kColorBarMin, kColorBarMax);
  scene.SetResolution(c.Resolution);
  const auto stretch = [&](int k) {
    return std::pow(10.0, std::clamp(c.ScalePosition[k], kScaleSliderMin, kScaleSliderMax) / 10.0);
  };
  scene.Scale = {stretch(0), stretch(1), stretch(2)};
  scene.XGridLines = c.GridLines[0];
  scene.YGridLines = c.GridLines[1];
  // The box has three states: unchecked hides the axes, grayed shows them bare, and checked adds
  // the end marks.
  scene.ShowAxes = c.Axes != CheckState::Unchecked;
  scene.AxisEndMarks = c.Axes == CheckState::Checked;
  // Starting from the initial texts keeps repeated calls from building on earlier positions. The
  // reset also replaces the strings, so the scale values and names must be filled in after it.
  scene.Texts = InitialFlatTexts();
  MoveFlatTexts(scene.Scale, scene.Texts);
  scene.SetAxisScaleTexts(c.AxisScales);
  scene.SetAxisNameTexts(c.AxisNames);
}

namespace {

// Writes the view into either record type. The slot numbers used here are the ones ReadFrom
// expects. PlaneRange is not written, and mx and my may be null, in which case the mouse position
// is skipped.
template <class Rec>
void StoreInto(const View3DControls& c, const Scene3D& scene, Rec& rec, Integer* mx, Integer* my) {
  rec.H0 = ToSmallInt(c.ViewerLeft);
  rec.VMax = ToSmallInt(c.ViewerTop);
  rec.HMax = ToSmallInt(c.ViewerWidth);
  rec.V0 = ToSmallInt(c.ViewerHeight);
  // Holds left, top, width and height rather than four edges; ReadFrom takes the viewer's place
  // from here.
  rec.PlotWInfo.PlotClipRect = {rec.H0, rec.VMax, rec.HMax, rec.V0};
  if (mx) *mx = c.MouseX;
  if (my) *my = c.MouseY;
  Byte* b = rec.PlotWInfo.ExtraB;
  for (int k = 0; k < 3; ++k) b[k] = c.GridPlane[k] ? 1 : 0;
  // Two flags share a byte: 1 for scales, 2 for names, so 3 means both. Byte 6 packs the grid
  // lines the same way.
  b[3] = static_cast<Byte>((c.AxisScales ? 1 : 0) + (c.AxisNames ? 2 : 0));
  b[4] = c.Perspective ? 1 : 0;
  b[5] = static_cast<Byte>(c.Axes);
  b[6] = static_cast<Byte>((c.GridLines[0] ? 1 : 0) + (c.GridLines[1] ? 2 : 0));
  b[7] = static_cast<Byte>(c.Color);
  Integer* n = rec.PlotWInfo.ExtraInt;
  for (int k = 0; k < 3; ++k) n[k] = c.GridPosition[k];
  // Also serves as the marker that a view was stored: ReadFrom ignores the bytes, integers and
  // viewer place when this is 0.
  n[3] = c.FocalLength;
  n[4] = c.Resolution;
  n[5] = c.ColorBar;
  PlotInfoRec* first = rec.PlotWInfo.FirstPlotInfo;
  if (!first) return;
  auto& xs = first->XYData[0];
  auto& ys = first->XYData[1];
  // Slots up to 9 are written below. A shorter curve is left as it is, and only the part of the
  // view already written above is kept.
  if (xs.size() < 10 || ys.size() < 10) return;
  xs[4] = c.Legend ? 1 : 0;
  // The camera comes from the scene, since mouse rotation changes it there and the controls hold
  // no copy.
  const Vec3& cam = scene.Camera.Position;
  xs[5] = cam.X;
  xs[6] = cam.Y;
  xs[7] = cam.Z;
  for (int k = 0; k < 3; ++k)
    ys[static_cast<std::size_t>(5 + k)] = std::pow(10.0, std::clamp(c.ScalePosition[k], kScaleSliderMin, kScaleSliderMax) / 10.0);
  xs[8] = c.SurfaceRange[0].Min;
  xs[9] = c.SurfaceRange[0].Max;
  ys[8] = c.SurfaceRange[1].Min;
  ys[9] = c.SurfaceRange[1].Max;
}

// Unpacks what StoreInto wrote, checking each value by itself so that one damaged entry does not
// discard the rest. Whatever fails its check keeps the default that Stored3DView starts with, or
// the fallback given to InRange.
template <class Rec>
Stored3DView ReadFrom(const Rec& rec, Integer mx, Integer my) {
  Stored3DView out;
  View3DControls& c = out.Controls;
  const Byte* b = rec.PlotWInfo.ExtraB;
  const Integer* n = rec.PlotWInfo.ExtraInt;
  const PlotInfoRec* first = rec.PlotWInfo.FirstPlotInfo;
  const Boolean pointPlot = first && first->YScale == 2;
  // The focal-length slider never stands at 0: the view never stored this.
  const Boolean stored = n[3] != 0;
  if (stored) {
    // The bounds on these bytes also protect the casts to CheckState, which has the values 0 to 2
    // here.
    for (int k = 0; k < 3; ++k)
      if (b[k] <= 1) c.GridPlane[k] = b[k] == 1;
    if (b[3] <= 3) {
      c.AxisScales = (b[3] & 1) != 0;
      c.AxisNames = (b[3] & 2) != 0;
    }
    if (b[4] <= 1) c.Perspective = b[4] == 1;
    if (b[5] <= 2) c.Axes = static_cast<CheckState>(b[5]);
    if (b[6] <= 3) {
      c.GridLines[0] = (b[6] & 1) != 0;
      c.GridLines[1] = (b[6] & 2) != 0;
    }
    if (b[7] <= 2) c.Color = static_cast<CheckState>(b[7]);
    for (int k = 0; k < 3; ++k) c.GridPosition[k] = InRange(n[k], kGridSliderMin, kGridSliderMax, 0);
    c.FocalLength = InRange(n[3], kFocalSliderMin, kFocalSliderMax, kFocalSliderStart);
    c.Resolution = InRange(n[4], kResolutionMin, kResolutionMax, kResolutionStart);
    c.ColorBar = InRange(n[5], kColorBarMin, kColorBarMax, kColorBarStart);
    // The document keeps the viewer's place in PlotClipRect (left, top,
    // width, height); the rectangle fields are the window's alone.
    const SmallRect& r = rec.PlotWInfo.PlotClipRect;
    c.ViewerLeft = InRange(r.Left, 0, 16000, 0);
    c.ViewerTop = InRange(r.Top, 0, 16000, 0);
    c.ViewerWidth = InRange(r.Right, kMinViewerWidth, 16000, c.ViewerWidth);
    c.ViewerHeight = InRange(r.Bottom, 1, 16000, c.ViewerHeight);
    c.MouseX = InRange(mx, -32768, 32767, 0);
    c.MouseY = InRange(my, -32768, 32767, 0);
  }
  // Cleared whatever the default, so a curve too short to hold the flag shows no legend.
  c.Legend = false;
  if (!first || HeldValues(*first) < 10) return out;
  const auto& xs = first->XYData[0];
  const auto& ys = first->XYData[1];
  const double legend = static_cast<double>(xs[4]);
  // The flag is held as a floating-point value, hence the rounding: 1 is on, 0.4 is off. Point
  // plots get no legend even when the flag is set.
  c.Legend = !pointPlot && std::isfinite(legend) && std::nearbyint(legend) > 0;
  const Vec3 cam{static_cast<double>(xs[5]), static_cast<double>(xs[6]), static_cast<double>(xs[7])};
  const Vec3 target = Camera3D{}.Target;
  const double dx = cam.X - target.X, dy = cam.Y - target.Y, dz = cam.Z - target.Z;
  const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A camera almost at its target has no usable viewing direction, and NaN or a huge distance
  // fails the comparisons too. The default camera at (3, 4, 8) lies about 8.6 from the target (0,
  // 0, 1).
  if (std::isfinite(distance) && distance > 1e-3 && distance < 1e4) out.CameraPosition = cam;
  for (int k = 0; k < 3; ++k) {
    const double s = static_cast<double>(ys[static_cast<std::size_t>(5 + k)]);
    // A stretch the sliders cannot give (beyond 0.1..10) is damage.
    if (!(s >= 0.099 && s <= 10.1)) continue;
    // StoreInto saves the factor, not the slider position: position 3 is stored as about 1.995 and
    // rounds back to 3. The slightly wider limits above let the end factors 0.1 and 10 survive
    // small rounding errors.
    c.ScalePosition[k] = static_cast<Integer>(std::clamp(std::nearbyint(10 * std::log10(s)), -10.0, 10.0));
  }
  c.SurfaceRange[0] = CheckedRange({static_cast<double>(xs[8]), static_cast<double>(xs[9])});
  c.SurfaceRange[1] = CheckedRange({static_cast<double>(ys[8]), static_cast<double>(ys[9])});
  return out;
}

}  // namespace

void Store3DView(const View3DControls& c, const Scene3D& scene, MultiplePlotRec& rec) {
  StoreInto(c, scene, rec, &rec.mx, &rec.my);
}

void Store3DView(const View3DControls& c, const Scene3D& scene, PlotWorkingCopy& work) {
  // The mouse position belongs to the working copy's Lists; without them it is not stored, and
  // reading back gives 0, 0.
  StoreInto(c, scene, work, work.Lists ? &work.Lists->mx : nullptr, work.Lists ? &work.Lists->my : nullptr);
}

Stored3DView Read3DView(const MultiplePlotRec& rec) { return ReadFrom(rec, rec.mx, rec.my); }

Stored3DView Read3DView(const PlotWorkingCopy& work) {
  return ReadFrom(work, work.Lists ? work.Lists->mx : 0, work.Lists ? work.Lists->my : 0);
}

namespace {

void RestoreFrom(const Stored3DView& stored, View3DControls& controls, Scene3D& scene) {
  // The grid planes' ranges are not stored: they stay as last set.
  SamplingRange planes[3];
  // The ranges are saved first because the assignment below overwrites the whole of controls.
  std::copy(std::begin(controls.PlaneRange), std::end(controls.PlaneRange), planes);
  controls = stored.Controls;
  std::copy(std::begin(planes), std::end(planes), controls.PlaneRange);
  scene.Camera.Position = stored.CameraPosition;
  Apply3DControls(controls, scene);
}

}  // namespace

void Restore3DView(const MultiplePlotRec& rec, View3DControls& controls, Scene3D& scene) {
  RestoreFrom(Read3DView(rec), controls, scene);
}

void Restore3DView(const PlotWorkingCopy& work, View3DControls& controls, Scene3D& scene) {
  RestoreFrom(Read3DView(work), controls, scene);
}

std::optional<Extended> GridPlaneValue(const PlotInfoRec& curve, int axis, Integer position,
                                       const SamplingRange& range) {
  const auto l = LimitsOf(curve, axis);
  if (!l) return std::nullopt;
  // With a slider range of -0.5..0.5 the right end, 500, lies at 0.5, which on a linear axis from
  // 0 to 10 is the value 7.5.
  return ValueAt(*l, PlaneOffset(position, CheckedRange(range)));
}

std::string GridPlaneValueText(const PlotInfoRec& curve, int axis, Integer position, const SamplingRange& range) {
  const auto v = GridPlaneValue(curve, axis, position, range);
  return v ? FormatNumberAuto(*v, 4) : std::string();
}

// Inverse of GridPlaneValue for a value typed as text. Unreadable text, a value of 0 or less on a
// logarithmic axis and an empty slider span give nullopt, while a readable value outside the range
// moves the slider to its nearer end.
std::optional<Integer> GridPositionOfTyped(const PlotInfoRec& curve, int axis, const std::string& text,
                                           Integer sliderMin, Integer sliderMax, const SamplingRange& range) {
  const auto l = LimitsOf(curve, axis);
  const auto typed = PlainNumber(text);
  if (!l || !typed || sliderMax <= sliderMin) return std::nullopt;
  const auto v = StoredUnits(*l, *typed);
  if (!v) return std::nullopt;
  const auto u = SurfaceCoordinate(*l, *v);
  if (!u) return std::nullopt;
  const SamplingRange r = CheckedRange(range);
  // Fraction of the way along the slider. On an axis from 0 to 10 with the full range and a slider
  // of -500..500, 7.5 gives u = 0.5, g = 0.75 and position 750 - 500 = 250.
  const double g = (*u - r.Min) / (r.Max - r.Min);
  // Limiting g before the multiplication keeps a far-off value small enough for the integer cast;
  // the final clamp then does the exact limiting. Typing 20 in the same example gives g = 2, then
  // 1500, and ends at 500.
  const double p = std::nearbyint(std::clamp(g, -1.0, 2.0) * (sliderMax - sliderMin)) + sliderMin;
  if (!std::isfinite(p)) return std::nullopt;
  return std::clamp(static_cast<Integer>(p), sliderMin, sliderMax);
}

std::optional<RangeDialogFields> SurfaceRangeDialog(const PlotInfoRec& curve, int axis, const SamplingRange& s) {
  // Only x and y have a surface range; the grid plane dialog below accepts z as well.
  if (axis < 0 || axis > 1) return std::nullopt;
  return RangeFields(curve, axis, s, "Scale limits for ", 47, 56);
}

std::optional<SamplingRange> SurfaceRangeOf(const PlotInfoRec& curve, int axis, Extended minV, Extended maxV) {
  if (axis < 0 || axis > 1) return std::nullopt;
  return RangeOf(curve, axis, minV, maxV);
}

std::optional<RangeDialogFields> GridRangeDialog(const PlotInfoRec& curve, int axis, const SamplingRange& s) {
  return RangeFields(curve, axis, s, "Grid limits for ", 46, 55);
}

std::optional<SamplingRange> GridRangeOf(const PlotInfoRec& curve, int axis, Extended minV, Extended maxV) {
  return RangeOf(curve, axis, minV, maxV);
}

std::string Do3DCoordinates(const PlotInfoRec& c, Integer xPosition, Integer yPosition, const SamplingRange& xRange,
                            const SamplingRange& yRange) {
  // Point-set curves have no surface to read, so the text is empty.
  if (c.YScale == 2) return {};
  // SurfaceCoordinates is given fractions of the axis, 0 at the low limit and 1 at the high one,
  // so the offset from -1..1 is shifted and halved.
  const Extended fx = (PlaneOffset(xPosition, CheckedRange(xRange)) + 1) / 2;
  const Extended fy = (PlaneOffset(yPosition, CheckedRange(yRange)) + 1) / 2;
  return SurfaceCoordinates(c, fx, fy);
}

}  // namespace view3d
