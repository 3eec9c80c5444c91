// The stored 3-D view as a document may hold it: the first line is the
// plot's bytes and numbers (ExtraB 1..11, ExtraInt 1..7, PlotClipRect,
// mx, my, the first curve's YScale and NPts), the second the Y array,
// the rest the X array. The view read back must lie within the panel's
// ranges and read the same after it is stored again; the read-out at the
// planes' crossing, the plane values and the range dialogs stay bounded.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diagram/records/PlotObjects.h"
#include "fuzz/FuzzCore.h"
#include "plots/view3d/View3DState.h"
#include "support/NullPlotCanvas.h"

namespace fuzz {

using namespace view3d;

std::vector<std::string> View3DStateSeeds() {
  return {
      // A 2 x 1 surface stored by the view: planes, sliders, legend, camera.
      "1 1 0 3 1 2 1 1 0 0 0 -500 250 0 321 40 900 0 4 7 1000 500 33 -12 0 26\n"
      "1 10 20 200 0 1 3.16 10 -1 1 7 0 0 0 0 0 0 0 0 0 0.5 0.5 0.5 0.5 0.5 0.5\n"
      "2 0 1 100 1 1.5 -2 7 -0.5 0.25 5 0 0 0 0 0 0 0 0 0 0 0.2 0.4 0.6 0.8 1\n",
      // Never stored, a log X axis.
      "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 35\n"
      "2 1 2 5 0 1 1 1 -1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
      "4 0 2 1 0 3 4 8 -1 1 0 0 0 0 0 0 0 0 0 0 0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 0 0 0 0\n",
      // A point set.
      "1 1 1 1 0 1 3 1 0 0 0 0 0 0 100 60 500 0 0 0 0 0 0 0 0 0 2 24\n"
      "2 0 1 1 1 1 1 1 -1 1 0 0 0 0 0 0 0 0 0 0 0.5 0.6 0 0\n"
      "2 0 1 0 1 5 5 5 -1 1 0 0 0 0 0 0 0 0 0 0 0.1 0.2 0.3 0.4\n",
      // Damaged: sides beyond the values, ranges reversed, out-of-range bytes.
      "255 9 2 77 3 9 8 200 0 0 0 -9999 9999 1 5 101 99 7 -1 -1 100 0 1e9 -1e9 0 40\n"
      "300 1 1 nan inf -inf 0 -1 1 -1 0 0 0 0\n"
      "500 1e30 -1e30 1 0 0 0 0 1 -1 0 0 0\n",
  };
}

namespace {

std::string CheckControls(const View3DControls& c) {
  for (int k = 0; k < 3; ++k) {
    if (c.GridPosition[k] < kGridSliderMin || c.GridPosition[k] > kGridSliderMax) return "grid position";
    if (c.ScalePosition[k] < kScaleSliderMin || c.ScalePosition[k] > kScaleSliderMax) return "scale position";
  }
  if (c.FocalLength < kFocalSliderMin || c.FocalLength > kFocalSliderMax) return "focal length";
  if (c.Resolution < kResolutionMin || c.Resolution > kResolutionMax) return "resolution";
  if (c.ColorBar < kColorBarMin || c.ColorBar > kColorBarMax) return "colour bar";
  for (const SamplingRange& r : c.SurfaceRange)
    if (!(std::isfinite(r.Min) && std::isfinite(r.Max) && r.Min < r.Max)) return "sampling range";
  if (c.ViewerWidth < kMinViewerWidth || c.ViewerHeight < 1) return "viewer size";
  if (static_cast<Byte>(c.Axes) > 2 || static_cast<Byte>(c.Color) > 2) return "check-box state";
  return {};
}

}  // namespace

Result View3DStateTarget(const std::string& bytes) {
  const std::size_t first = bytes.find('\n');
  const std::size_t second = first == std::string::npos ? std::string::npos : bytes.find('\n', first + 1);
  const std::vector<Extended> head = NumbersIn(bytes.substr(0, first), 40);
  const std::vector<Extended> ys =
      first == std::string::npos ? std::vector<Extended>{} : NumbersIn(bytes.substr(first + 1, second - first - 1));
  const std::vector<Extended> xs =
      second == std::string::npos ? std::vector<Extended>{} : NumbersIn(bytes.substr(second + 1));
  const auto at = [&](std::size_t k) { return k < head.size() ? head[k] : 0.0L; };
  // Numbers as the file's fields would hold them: bytes and words wrap.
  const auto integer = [&](std::size_t k) {
    const Extended v = at(k);
    return std::isfinite(static_cast<double>(v)) ? static_cast<long long>(std::fmod(std::trunc(v), 4294967296.0L)) : 0;
  };
  MultiplePlotRec rec;
  for (int k = 0; k < 11; ++k) rec.PlotWInfo.ExtraB[k] = static_cast<Byte>(integer(static_cast<std::size_t>(k)));
  for (int k = 0; k < 7; ++k)
    rec.PlotWInfo.ExtraInt[k] = static_cast<Integer>(static_cast<std::uint32_t>(integer(static_cast<std::size_t>(11 + k))));
  rec.PlotWInfo.PlotClipRect = {static_cast<SmallInt>(integer(18)), static_cast<SmallInt>(integer(19)),
                                 static_cast<SmallInt>(integer(20)), static_cast<SmallInt>(integer(21))};
  rec.mx = static_cast<Integer>(static_cast<std::uint32_t>(integer(22)));
  rec.my = static_cast<Integer>(static_cast<std::uint32_t>(integer(23)));
  auto* curve = new PlotInfoRec;
  curve->PlotType = Plot3D;
  curve->YScale = static_cast<SmallInt>(integer(24));
  curve->NPts = static_cast<SmallInt>(integer(25));
  curve->XYData[0] = xs;
  curve->XYData[1] = ys;
  curve->AxisName[0] = "x";
  curve->AxisName[1] = "y";
  curve->ContourVarAxisName = "z";
  curve->ContourColorVarName = ys.size() % 2 ? "c" : "z";
  curve->LogLinear[0] = static_cast<Byte>(xs.size() % 3 == 0);
  rec.AppendCurve(curve);

  const Stored3DView read = Read3DView(rec);
  if (std::string bad = CheckControls(read.Controls); !bad.empty()) return NonFinite("restored " + bad);
  const Vec3& cam = read.CameraPosition;
  if (!(std::isfinite(cam.X) && std::isfinite(cam.Y) && std::isfinite(cam.Z))) return NonFinite("camera");

  const std::vector<PlotInfoRec> curves{*curve};
  Scene3D scene;
  scene.Load(&curves);
  View3DControls controls;
  Restore3DView(rec, controls, scene);
  for (double x : {-1.0, -0.3, 0.0, 0.7, 1.0})
    for (double y : {-1.0, 0.2, 1.0}) scene.SampleAt(x, y);
  // Now and then the whole scene is drawn as restored (coarsest step).
  if (bytes.size() % 29 == 0) {
    scene.Step = 0.025;
    NullPlotCanvas canvas;
    RenderScene(scene, canvas, controls.ViewerWidth, controls.ViewerHeight);
  }

  // Stored again, the view reads back as it was.
  Store3DView(controls, scene, rec);
  if (!(Read3DView(rec).Controls == controls)) return NonFinite("the stored view reads back otherwise");

  const SamplingRange ranges[] = {{}, {-0.5, 0.5}, {-3, 1}, controls.SurfaceRange[0]};
  for (Integer p : {kGridSliderMin, -123, 0, 250, kGridSliderMax})
    for (const SamplingRange& r : ranges) {
      if (Do3DCoordinates(*curve, p, -p, r, ranges[1]).size() > 255) return NonFinite("read-out beyond 255");
      for (int axis = 0; axis < 3; ++axis) {
        if (GridPlaneValueText(*curve, axis, p, r).size() > 64) return NonFinite("plane value text");
        const auto typed = GridPositionOfTyped(*curve, axis, GridPlaneValueText(*curve, axis, p, r), kGridSliderMin,
                                               kGridSliderMax, r);
        if (typed && (*typed < kGridSliderMin || *typed > kGridSliderMax)) return NonFinite("typed position");
      }
    }
  for (int axis = 0; axis < 3; ++axis) {
    if (const auto f = GridRangeDialog(*curve, axis, controls.SurfaceRange[0]); f && f->Caption.size() > 55)
      return NonFinite("grid range caption");
    if (const auto f = SurfaceRangeDialog(*curve, axis, controls.SurfaceRange[1]); f && f->Caption.size() > 56)
      return NonFinite("scale range caption");
    for (Extended v : {-1.0L, 0.0L, 0.5L, 1e30L})
      if (const auto r = GridRangeOf(*curve, axis, v, v + 1); r && !(r->Min < r->Max))
        return NonFinite("grid range not ordered");
  }
  return read.Controls.FocalLength != kFocalSliderStart || !Do3DCoordinates(*curve, 0, 0).empty()
             ? Accepted()
             : Refused("nothing stored or read");
}

}  // namespace fuzz
