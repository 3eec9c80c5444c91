// The state of the 3-D view's control panel as plain data: what it does to
// the scene, how it is kept in the plot record and read back (a stored plot
// comes from a file and is checked field by field), the values shown at the
// grid planes, the two range dialogs' arithmetic and the read-out text at
// the crossing of the X and Y planes.
#pragma once

#include <optional>
#include <string>

#include "core/Types.h"
#include "plots/XYZCurves.h"
#include "plots/records/PlotRecords.h"
#include "plots/view3d/Scene3D.h"

struct PlotWorkingCopy;

namespace view3d {

// A check box with a third ("grayed") state.
enum class CheckState : Byte { Unchecked = 0, Checked = 1, Grayed = 2 };

// Slider ranges of the panel.
constexpr Integer kFocalSliderMin = 10, kFocalSliderMax = 500, kFocalSliderStart = 100;
constexpr Integer kResolutionMin = 0, kResolutionMax = 100, kResolutionStart = 60;
constexpr Integer kColorBarMin = 200, kColorBarStart = 500;  // maximum kColorBarMax
constexpr Integer kScaleSliderMin = -10, kScaleSliderMax = 10;

// Everything the panel holds, with the start values of a new window, plus
// the viewer's place and the last point of a rotation gesture.
struct View3DControls {
  // "Grid Position" group: the planes perpendicular to X, Y and Z.
  Boolean GridPlane[3] = {true, true, true};
  Integer GridPosition[3] = {0, 0, 0};  // kGridSliderMin..kGridSliderMax
  Boolean AxisScales = false;           // "Axis scale values"
  Boolean AxisNames = false;            // "Axis variable  names"
  Boolean Perspective = false;
  CheckState Axes = CheckState::Checked;  // grayed: axes without end marks
  Boolean GridLines[2] = {true, true};    // across the surface at x, at y
  CheckState Color = CheckState::Checked;  // checked rainbow, grayed red-blue, unchecked grey
  Boolean Legend = true;
  Integer FocalLength = kFocalSliderStart;
  Integer Resolution = kResolutionStart;
  Integer ColorBar = kColorBarStart;
  Integer ScalePosition[3] = {0, 0, 0};  // X, Y, Z stretch: 10^(position / 10)
  // Sampling range of the surface along x and y (-1..1 the whole plot).
  SamplingRange SurfaceRange[2];
  // Each grid plane's range along its own axis (-1..1 the whole plot).
  SamplingRange PlaneRange[3];
  // The viewer's rectangle in the window and the rotation gesture's point.
  Integer ViewerLeft = 0, ViewerTop = 0, ViewerWidth = 900, ViewerHeight = 645;
  Integer MouseX = 0, MouseY = 0;

  friend bool operator==(const View3DControls&, const View3DControls&) = default;
};

// The controls a 3-D curve's set-up chose for a new plot.
View3DControls ControlsOfSettings(const View3DSettings& settings);

// What the panel's handlers do to the scene: planes shown and placed,
// perspective and focal length, colouring, resolution, colour bar, stretch
// with the flat texts kept at the stretched edges, grid lines, axes and
// their end marks, the label texts, the sampling ranges. The same result
// whether the user or a restore runs it. The scene's curves are read for
// the label texts, so load it first.
void Apply3DControls(const View3DControls& controls, Scene3D& scene);

// Keeps the view in the plot record: the rectangle (H0 left, VMax top,
// HMax width, V0 height) and PlotClipRect, mx and my, the switches in
// PlotWInfo.ExtraB, the sliders in PlotWInfo.ExtraInt, and in the first
// curve's arrays the legend flag, camera position, stretch and sampling
// ranges (only where both arrays hold them).
void Store3DView(const View3DControls& controls, const Scene3D& scene, MultiplePlotRec& rec);
// The same into the plot window's working copy (mx and my into its plot).
void Store3DView(const View3DControls& controls, const Scene3D& scene, PlotWorkingCopy& work);

// The stored view, checked: every switch, slider, stretch, range and
// camera value that is out of its range, not a number or not held falls
// back to its new-window value; a record the view never stored gives the
// controls of a new window. A point plot has no legend. The viewer's place
// is read from PlotClipRect, which documents keep.
struct Stored3DView {
  View3DControls Controls;
  Vec3 CameraPosition{3, 4, 8};
};
Stored3DView Read3DView(const MultiplePlotRec& rec);
Stored3DView Read3DView(const PlotWorkingCopy& work);

// Read3DView into the controls and the scene's camera, then Apply3DControls.
void Restore3DView(const MultiplePlotRec& rec, View3DControls& controls, Scene3D& scene);
void Restore3DView(const PlotWorkingCopy& work, View3DControls& controls, Scene3D& scene);

// The axis value at which grid plane `axis` (0 X, 1 Y, 2 Z) stands at a
// slider position, within the plane's own range: 10^x on a logarithmic X
// or Y axis. nullopt when the curve holds no header.
std::optional<Extended> GridPlaneValue(const PlotInfoRec& curve, int axis, Integer position,
                                       const SamplingRange& range = {});
// The value as the panel's edit shows it: automatic style, 4 digits; empty
// when there is none.
std::string GridPlaneValueText(const PlotInfoRec& curve, int axis, Integer position,
                               const SamplingRange& range = {});
// The slider position of a typed value, within sliderMin..sliderMax.
// nullopt for text that is not wholly a number, for 0 or less on a
// logarithmic axis, and for a curve without a header or an empty range.
std::optional<Integer> GridPositionOfTyped(const PlotInfoRec& curve, int axis, const std::string& text,
                                           Integer sliderMin = kGridSliderMin, Integer sliderMax = kGridSliderMax,
                                           const SamplingRange& range = {});

// The minimum-and-maximum dialog of a range: its caption (empty: the
// dialog keeps its own) and the two values shown.
struct RangeDialogFields {
  std::string Caption;
  std::string MinText, MaxText;
};
// Surface range of the X (axis 0) or Y (1) stretch slider: "Scale limits
// for " + name + " (X-axis)", the part of the plot's range the surface
// shows. nullopt without a header or with an empty axis range.
std::optional<RangeDialogFields> SurfaceRangeDialog(const PlotInfoRec& curve, int axis, const SamplingRange& s);
// The sampling range of the values the user confirmed; nullopt (nothing
// changes) for values that are no numbers, 0 or less on a logarithmic
// axis, or a minimum not below the maximum.
std::optional<SamplingRange> SurfaceRangeOf(const PlotInfoRec& curve, int axis, Extended minV, Extended maxV);
// Grid-plane range of position slider `axis` (0 X, 1 Y, 2 Z): "Grid
// limits for " + name + " (X-axis)" (Z keeps the dialog's caption). Shows
// and sets the same range: the plane's own-axis range.
std::optional<RangeDialogFields> GridRangeDialog(const PlotInfoRec& curve, int axis, const SamplingRange& s);
std::optional<SamplingRange> GridRangeOf(const PlotInfoRec& curve, int axis, Extended minV, Extended maxV);

// "at X=... and Y=...,   Z=..." at the crossing of the X and Y planes, with
// " and  C=..." for a separate colour variable; empty for a curve that is
// not a whole surface grid or a crossing outside it. At most 255 characters.
std::string Do3DCoordinates(const PlotInfoRec& curve, Integer xPosition, Integer yPosition,
                            const SamplingRange& xRange = {}, const SamplingRange& yRange = {});

}  // namespace view3d
