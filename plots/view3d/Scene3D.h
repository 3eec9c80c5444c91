// The 3-D view of a surface or point-set plot as plain data: camera, the
// surface sampled from the first curve's grid, grid planes and point sets,
// with a projection to the window and a renderer that paints the scene on
// a plot canvas (window, picture or printer alike) back to front.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/DisplayNames.h"
#include "core/Types.h"
#include "plots/drawing/PlotCanvas.h"
#include "plots/records/PlotRecords.h"

namespace view3d {

struct Vec3 {
  double X = 0, Y = 0, Z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

enum class Projection { Orthogonal, Perspective };

struct Camera3D {
  Vec3 Position{3, 4, 8};
  Vec3 Target{0, 0, 1};  // the surface's centre in the scene
  Vec3 Up{0, 1, 0};
  Projection Style = Projection::Orthogonal;
  double FocalLength = 10;
};

// The "Color" box: unchecked grey, grayed red to blue, checked rainbow.
enum class ColorMode { Gray, RedBlue, Rainbow };

struct Rgb {
  double R = 0, G = 0, B = 0;
};
TColor ToTColor(const Rgb& c);

// Node colour of a scaled colour value c (0..1 before the colour bar).
Rgb NodeColor(double c, ColorMode mode);

constexpr Integer kGridSliderMin = -500, kGridSliderMax = 500;
constexpr Integer kColorBarMax = 1000;

struct GridPlanes {
  // Slider positions -500..500 of the planes perpendicular to X, Y and Z.
  Integer Position[3] = {0, 0, 0};
  Boolean Shown[3] = {true, true, true};
};
// Where a plane at slider position p lies along its axis, -1..1.
double PlaneOffset(Integer p);

// A part of an axis in surface units: -1..1 is the plot's whole range.
struct SamplingRange {
  double Min = -1, Max = 1;
  friend bool operator==(const SamplingRange&, const SamplingRange&) = default;
};
// Where a plane at slider position p lies when its slider runs over the
// range r (the left end at r.Min, the right end at r.Max).
double PlaneOffset(Integer p, const SamplingRange& r);

struct ScenePoint {
  Vec3 At;  // surface coordinates
  TColor Color = clBlack;
};

enum class PointStyle { Tiny, Round, Square };

struct PointSet {
  std::vector<ScenePoint> Points;
  Integer PointSize = 1;
  PointStyle Style = PointStyle::Tiny;
  Boolean HasLine = false;
  Integer LineWidth = 1;
  TColor LineColor = clBlack;
  std::vector<Vec3> LineNodes;
};

// A text standing at a scene point, drawn facing the viewer over the
// scene; its height is 32 font pixels times Scale, in scene units.
enum class TextAlign { Near, Centre, Far };  // left/top, centre, right/bottom
struct FlatText {
  Vec3 Position;
  double Scale = 0.01;
  TextAlign Horizontal = TextAlign::Near, Vertical = TextAlign::Near;
  std::string Text;
  // Read along the surface's y axis (the scene's third axis, from the
  // minimum's end) instead of across the window.
  Boolean AlongY = false;
};
// The nine texts: scale values XMin, XMax, YMin, YMax, ZMin, ZMax, then the
// names of X, Y and Z.
enum FlatTextIndex { XText1, XText2, YText1, YText2, ZText1, ZText2, XName, YName, ZName, FlatTextCount };
std::array<FlatText, FlatTextCount> InitialFlatTexts();

struct SurfaceSample {
  double Height = 0;  // -1..1; -100 keeps a point plot's surface out of sight
  Rgb Color;
  Boolean HasColor = false;
};

class Scene3D {
 public:
  Camera3D Camera;
  GridPlanes Planes;
  Vec3 Scale{1, 1, 1};
  ColorMode Coloring = ColorMode::Rainbow;
  Integer ColorBar = 500;  // 200..1000
  double Step = 0.013;     // surface sampling step, 0.005..0.025
  // Black lines across the surface at x (resp. y) = -0.9, -0.8 .. 0.9.
  Boolean XGridLines = true, YGridLines = true;
  // The surface's three axes from its centre; with AxisEndMarks each ends
  // in a small black mark at 1.5 units.
  Boolean ShowAxes = true, AxisEndMarks = false;
  std::array<PointSet, 3> Sets;
  std::array<FlatText, FlatTextCount> Texts = InitialFlatTexts();
  // The part of the plot the surface shows along x and y, and the range
  // each grid plane's slider runs over along the plane's own axis.
  SamplingRange SurfaceRange[2];
  SamplingRange PlaneRange[3];

  // Feeds the scene from a plot's curves (the first decides the kind); the
  // scene reads them through the pointer, so they must outlive its use.
  void Load(const std::vector<PlotInfoRec>* curves);
  const PlotInfoRec* FirstCurve() const;
  Boolean IsPointPlot() const;

  // Height and colour at a surface point (x, y in -1..1); nullopt when
  // the plot holds nothing to sample.
  std::optional<SurfaceSample> SampleAt(double x, double y) const;
  // Refills the point sets from every point-set curve.
  void FillPointSets();

  void PresetFront();
  void PresetSide();
  void PresetTop();
  void PresetIsometric();

  // Mouse rotation: the camera turns around its target by the given pitch
  // (about its own horizontal axis) and turn (about the scene's up axis),
  // in degrees, keeping its distance; pitch stops short of straight above
  // or below so the view never flips.
  void Rotate(double pitchDegrees, double turnDegrees);

  // "Axis scale values": the plot's x, y and z limits in the six scale
  // texts, or all six empty.
  void SetAxisScaleTexts(Boolean shown);
  // "Axis variable names": the names of X, Y and Z, or empty.
  void SetAxisNameTexts(Boolean shown);

  // Resolution slider 0..100 to the sampling step (0.025 .. 0.005).
  void SetResolution(Integer position);

  // Surface coordinates to scene coordinates: the surface's height runs
  // along the scene's second axis and its y along the third, reversed.
  Vec3 ToScene(const Vec3& surface) const;

 private:
  const std::vector<PlotInfoRec>* curves_ = nullptr;
};

// Values held by both arrays of a curve and counted by NPts.
std::size_t HeldValues(const PlotInfoRec& c);

// Grid sides of a surface curve when its stored values hold the whole grid.
struct GridSides {
  Integer NX = 0, NY = 0;
};
std::optional<GridSides> SurfaceGrid(const PlotInfoRec& c);

struct Projected {
  double X = 0, Y = 0;  // window pixels, Y downward
  double Depth = 0;     // along the view direction, larger is farther
};
// A scene point in a viewer of width x height: the picture's size follows
// the viewer's narrower proportion to 900 x 645, so a view that fits one
// viewer fits every other.
Projected Project(const Camera3D& camera, const Vec3& scenePoint, Integer width, Integer height);

// The viewer's narrowest width.
constexpr Integer kMinViewerWidth = 640;
// Up and down arrow: 105/100 or 100/105, rounded half to even.
double SteppedFocalLength(double focal, Boolean up);

// What the renderer paints: a filled polygon (surface cell), a line, or a
// point mark, in scene coordinates.
struct Primitive {
  enum Kind { Quad, Line, Mark } Type = Quad;
  std::vector<Vec3> Corners;
  TColor Color = clBlack;
  Integer Width = 1;  // line width or mark size
  PointStyle Style = PointStyle::Tiny;
  // Painted before every other primitive whatever its depth (the grid
  // planes, which the surface covers).
  Boolean Behind = false;
};
// The scene's surface cells, grid planes and point sets.
std::vector<Primitive> ScenePrimitives(const Scene3D& scene);
// Paints primitives on the canvas: those Behind first, then the others
// farthest first, so nearer ones cover them.
void PaintPrimitives(std::vector<Primitive> items, const Camera3D& camera, TPlotCanvas& canvas, Integer width,
                     Integer height);
// Where the colour legend stands in the view.
PlotRect LegendRect3D(Extended deviceScale);
// The colour legend drawn over the view: eleven swatches from the highest
// level at the top down to the lowest, labelled from z maximum down to z
// minimum, both divided by the colour bar's factor.
void Draw3DLegend(TPlotCanvas& canvas, Extended deviceScale, ColorMode mode, Integer colorBar, Extended zMin,
                  Extended zMax);
// The legend of a surface scene, labelled with the range of its colour
// values; nothing for a point plot or a curve without a header.
void DrawSceneLegend(const Scene3D& scene, TPlotCanvas& canvas, Extended deviceScale);
// The swatch colour of legend level a of n.
TColor LegendLevelColor(int a, int n, ColorMode mode);

// Paints the whole scene.
void RenderScene(const Scene3D& scene, TPlotCanvas& canvas, Integer width, Integer height);

}  // namespace view3d
