/*
 * Turns stored curve data into a projected 3-D picture. Load keeps a pointer to the caller's
 * curves, which must outlive its use here, and copies point curves into Sets at once; surfaces are
 * sampled from the curves at each drawing. RenderScene collects quads, lines and marks in scene
 * coordinates, has them projected and painted from back to front, and then sets the texts. In both
 * data arrays the first 20 slots hold sides and ranges, and the samples start at slot 20.
 */
#include "plots/view3d/Scene3D.h"

#include <algorithm>
#include <cmath>

#include "core/NumberFormat.h"

namespace view3d {

// The smallest of the stated count and both array sizes, so an index below it is valid in either
// array. A count of 500 with arrays of 441 and 300 values gives 300; a negative count gives 0.
std::size_t HeldValues(const PlotInfoRec& c) {
  return std::min({static_cast<std::size_t>(std::max<SmallInt>(c.NPts, 0)), c.XYData[0].size(), c.XYData[1].size()});
}

namespace {

// Window pixels per scene unit per unit of focal length (orthogonal view)
// in a viewer of the reference size; a viewer of another size scales the
// picture by its narrower proportion, so the view fits it as it fits this.
constexpr double kPixelsPerUnit = 16;
constexpr double kReferenceWidth = 900, kReferenceHeight = 645;
constexpr double kPi = 3.14159265358979323846;
// Perspective: a focal length ten times the orthogonal one gives the same
// size at the presets' camera distance.
constexpr double kReferenceDistance = 8.6;

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
double Dot(const Vec3& a, const Vec3& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
Vec3 Normalized(const Vec3& a) {
  const double n = std::sqrt(Dot(a, a));
  // A zero or NaN length gives the zero vector instead of a division. Project relies on this to
  // notice a view straight along the up direction.
  if (!(n > 0)) return {};
  return {a.X / n, a.Y / n, a.Z / n};
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Nearest of the nodes 0 to n for a fraction f of the side. The range is checked while the value
// is still a double, because converting one that does not fit an Integer is undefined.
Integer ClampedIndex(double f, Integer n) {
  const double r = std::nearbyint(n * f);
  if (!(r >= 0)) return 0;  // also NaN
  if (r > n) return n;
  return static_cast<Integer>(r);
}

}  // namespace

TColor ToTColor(const Rgb& c) {
  const auto byte = [](double v) { return static_cast<int>(std::lround(Clamp01(v) * 255)); };
  return MakeTColor(byte(c.R), byte(c.G), byte(c.B));
}

// Gray and RedBlue pass values outside 0 to 1 through, and ToTColor clamps them later. Rainbow
// runs from red at 1 over green to blue at 0: 0.75 gives t = 0.25 and the colour {1, 0.75, 0}.
Rgb NodeColor(double c, ColorMode mode) {
  switch (mode) {
    case ColorMode::Gray:
      return {c, c, c};
    case ColorMode::RedBlue:
      return {c, 0, 1 - c};
    case ColorMode::Rainbow:
      break;
  }
  const double t = Clamp01(1 - c);  // 0 is the highest value: red
  if (t <= 1.0 / 3) return {1, 3 * t, 0};
  if (t <= 2.0 / 3) return {1 - 3 * (t - 1.0 / 3), 1, 0};
  return {0, 1 - 3 * (t - 2.0 / 3), 3 * (t - 2.0 / 3)};
}

double PlaneOffset(Integer p) {
  return static_cast<double>(std::clamp(p, kGridSliderMin, kGridSliderMax)) / kGridSliderMax;
}

// Maps the slider's travel linearly onto the range. Halfway along, a range of 0.2 to 0.6 gives
// 0.4, and positions past either end count as that end.
double PlaneOffset(Integer p, const SamplingRange& r) {
  const double f = static_cast<double>(std::clamp(p, kGridSliderMin, kGridSliderMax) - kGridSliderMin) /
                   (kGridSliderMax - kGridSliderMin);
  return r.Min + f * (r.Max - r.Min);
}

std::optional<GridSides> SurfaceGrid(const PlotInfoRec& c) {
  const std::size_t held = HeldValues(c);
  if (held < 21) return std::nullopt;
  // The sides stay floating point until the fit is proved, so a huge one cannot overflow an
  // integer product, and a NaN fails the test below. Sides of 20 and 20 need 21 * 21 + 20 = 461
  // values.
  const Extended rx = std::nearbyint(c.XYData[0][0]), ry = std::nearbyint(c.XYData[1][0]);
  // The stored sides are untrusted: the grid must fit in what is held.
  if (!(rx >= 1 && ry >= 1 && (rx + 1) * (ry + 1) + 20 <= static_cast<Extended>(held))) return std::nullopt;
  return GridSides{static_cast<Integer>(rx), static_cast<Integer>(ry)};
}

void Scene3D::Load(const std::vector<PlotInfoRec>* curves) {
  curves_ = curves;
  FillPointSets();
}

const PlotInfoRec* Scene3D::FirstCurve() const {
  return curves_ && !curves_->empty() ? &curves_->front() : nullptr;
}

Boolean Scene3D::IsPointPlot() const {
  const PlotInfoRec* c = FirstCurve();
  return c && c->YScale == 2;
}

// Looks up the nearest stored node without interpolating; x and y outside -1 to 1 take the edge
// node. A point plot answers with height -100 and no colour, and missing or unfitting data gives
// no sample.
std::optional<SurfaceSample> Scene3D::SampleAt(double x, double y) const {
  const PlotInfoRec* c = FirstCurve();
  if (!c || c->XYData[0].empty() || c->XYData[1].empty()) return std::nullopt;
  SurfaceSample s;
  s.Height = -100;
  if (c->YScale == 2) return s;
  const auto grid = SurfaceGrid(*c);
  if (!grid) return std::nullopt;
  // From -1..1 to a fraction of the side: x = 0.3 becomes 0.65, which is node 13 of a side of 20.
  const Integer i = ClampedIndex(x / 2 + 0.5, grid->NX);
  const Integer j = ClampedIndex(y / 2 + 0.5, grid->NY);
  // Column i of NY + 1 nodes, as the generator lays a grid out.
  const std::size_t k = 20 + static_cast<std::size_t>(grid->NY + 1) * i + j;
  if (k >= HeldValues(*c)) return std::nullopt;
  // Stored heights of 0 to 1 become -1 to 1, so 0.75 is drawn at 0.5.
  s.Height = 2 * static_cast<double>(c->XYData[0][k]) - 1;
  // ColorBar at half of kColorBarMax leaves the colour value as stored; at the full maximum it is
  // doubled.
  const double v = static_cast<double>(c->XYData[1][k]) * ColorBar / (kColorBarMax / 2.0);
  s.Color = NodeColor(v, Coloring);
  s.HasColor = true;
  return s;
}

// Rebuilds the sets from nothing, so it has to run again after a point curve changes. Curves that
// fall into the same set add their points to it, and settings such as the line colour come from
// the last one that sets them.
void Scene3D::FillPointSets() {
  for (auto& set : Sets) set = PointSet{};
  if (!curves_) return;
  for (const PlotInfoRec& c : *curves_) {
    if (c.YScale != 2) continue;
    // Plots 2 and 3 have sets of their own; any other number shares the first set.
    const std::size_t s = c.PlotNo >= 2 && c.PlotNo <= 3 ? static_cast<std::size_t>(c.PlotNo - 1) : 0;
    PointSet& set = Sets[s];
    if (c.SymbolNo == 0) {
      set.PointSize = 1;
      set.Style = PointStyle::Tiny;
    } else if (c.SymbolNo == 1 || c.SymbolNo == 2) {
      set.PointSize = c.SymbolSize;
      set.Style = c.SymbolNo == 1 ? PointStyle::Round : PointStyle::Square;
    }
    const TColor color = ColorOfIndex(c.ColorNo);
    if (c.LineNo > 0) {
      set.HasLine = true;
      set.LineWidth = c.LineNo;
      set.LineColor = color;
    }
    const auto& xs = c.XYData[0];
    const auto& ys = c.XYData[1];
    // The first array holds all x values followed by all third coordinates, the second array the y
    // values. NPts = 26 therefore means three points, with x in slots 20 to 22 and the third
    // coordinate in slots 23 to 25.
    std::size_t n = c.NPts > 20 ? static_cast<std::size_t>((c.NPts - 20) / 2) : 0;
    n = std::min({n, xs.size() > 20 ? (xs.size() - 20) / 2 : 0, ys.size() > 20 ? ys.size() - 20 : 0});
    Integer counter = 0;
    for (std::size_t m = 1; m <= n; ++m) {
      // With SymbolShowEvery = 3 the points 3, 6, 9 and so on are kept; with 1 or less all of them
      // are. Skipped points are left out of the line as well.
      if (++counter >= c.SymbolShowEvery) counter = 0;
      if (counter != 0) continue;
      const Vec3 at{static_cast<double>(xs[19 + m]), static_cast<double>(ys[19 + m]),
                    static_cast<double>(xs[19 + n + m])};
      set.Points.push_back({at, color});
      if (c.LineNo > 0) set.LineNodes.push_back(at);
    }
  }
}

void Scene3D::PresetFront() { Camera.Position = {8.6, 0, 1.0086}; }
void Scene3D::PresetSide() { Camera.Position = {0.00029, 0, 9.608}; }
void Scene3D::PresetTop() { Camera.Position = {0, 8.6085, 1.0086}; }
// Besides the camera this preset moves the three grid planes to ends of their range; the other
// presets leave the planes alone.
void Scene3D::PresetIsometric() {
  Camera.Position = {5.54, 3.6, 6.5};
  Planes.Position[0] = kGridSliderMin;
  Planes.Position[1] = kGridSliderMax;
  Planes.Position[2] = kGridSliderMin;
}

// These positions are scene coordinates already and do not pass through ToScene. With unit scale a
// third coordinate of 2 is the plot's y = -1, and 0 is y = 1.
std::array<FlatText, FlatTextCount> InitialFlatTexts() {
  using A = TextAlign;
  std::array<FlatText, FlatTextCount> t;
  t[XText1] = {{-1, -1, 2}, 0.005, A::Near, A::Near, ""};
  t[XText2] = {{1, -1, 2}, 0.01, A::Far, A::Near, ""};
  t[YText1] = {{1, -1, 1.975}, 0.01, A::Near, A::Near, "", true};
  t[YText2] = {{1, -1, 0}, 0.01, A::Far, A::Near, "", true};
  t[ZText1] = {{-1, -1, 2}, 0.01, A::Far, A::Far, ""};
  t[ZText2] = {{-1, 1, 2}, 0.01, A::Far, A::Centre, ""};
  t[XName] = {{0, -1, 2}, 0.01, A::Centre, A::Near, ""};
  t[YName] = {{1, -1, 1}, 0.01, A::Centre, A::Near, "", true};
  t[ZName] = {{-1, 0, 2}, 0.01, A::Centre, A::Far, ""};
  return t;
}

void Scene3D::SetAxisScaleTexts(Boolean shown) {
  const PlotInfoRec* c = FirstCurve();
  const bool ok = shown && c && c->XYData[0].size() >= 4 && c->XYData[1].size() >= 4;
  const Extended values[6] = {
      ok ? c->XYData[0][1] : 0, ok ? c->XYData[0][2] : 0, ok ? c->XYData[1][1] : 0,
      ok ? c->XYData[1][2] : 0, ok ? c->XYData[0][3] : 0, ok ? c->XYData[1][3] : 0,
  };
  // The text number itself indexes values, so the six scale texts must be numbered 0 to 5 in the
  // order of that array. Hiding empties the texts but keeps their last scale.
  for (int k = XText1; k <= ZText2; ++k) {
    Texts[k].Text = ok ? FormatNumberAuto(values[k], 4) : "";
    if (ok) Texts[k].Scale = 0.0035;
  }
}

void Scene3D::SetAxisNameTexts(Boolean shown) {
  const PlotInfoRec* c = FirstCurve();
  const bool ok = shown && c;
  Texts[XName].Text = ok ? c->AxisName[0] : "";
  Texts[YName].Text = ok ? c->AxisName[1] : "";
  Texts[ZName].Text = ok ? c->ContourVarAxisName : "";
  if (ok)
    for (int k = XName; k <= ZName; ++k) Texts[k].Scale = 0.004;
}

// Moves the camera on a sphere about its target, keeping the distance. From an offset of (0, 0,
// 10) a pitch of 30 degrees leads to (0, 5, 8.66).
void Scene3D::Rotate(double pitchDegrees, double turnDegrees) {
  if (!std::isfinite(pitchDegrees) || !std::isfinite(turnDegrees)) return;
  const Vec3 d = Sub(Camera.Position, Camera.Target);
  const double r = std::sqrt(Dot(d, d));
  if (!(r > 0)) return;
  constexpr double kDegree = 3.14159265358979323846 / 180;
  // Stopping short of 90 degrees keeps the horizontal distance above zero. Straight overhead the
  // azimuth could not be recovered from the position at the next call.
  constexpr double kLimit = 89.9 * kDegree;
  // Spherical angles about the scene's second axis, which is up.
  const double elevation = std::asin(std::clamp(d.Y / r, -1.0, 1.0));
  const double azimuth = std::atan2(d.X, d.Z);
  const double e = std::clamp(elevation + pitchDegrees * kDegree, -kLimit, kLimit);
  const double a = azimuth + turnDegrees * kDegree;
  Camera.Position = {Camera.Target.X + r * std::cos(e) * std::sin(a), Camera.Target.Y + r * std::sin(e),
                     Camera.Target.Z + r * std::cos(e) * std::cos(a)};
}

// Position 0 gives a step of 0.025, 50 gives 0.015 and 100 gives 0.005, the same bounds
// ScenePrimitives clamps to.
void Scene3D::SetResolution(Integer position) {
  Step = 0.025 - 0.02 * std::clamp(position, 0, 100) / 100.0;
}

// The plot's z becomes the scene's up axis and its y runs backwards along the third. With unit
// scale (0.5, -1, 0.2) becomes (0.5, 0.2, 2).
Vec3 Scene3D::ToScene(const Vec3& p) const { return {p.X * Scale.X, p.Z * Scale.Z, 1 - p.Y * Scale.Y}; }

// Builds the camera's right, up and forward directions and measures the point along them. The
// result is in pixels with y growing downwards, plus the depth along the view that PaintPrimitives
// sorts by.
Projected Project(const Camera3D& camera, const Vec3& p, Integer width, Integer height) {
  const Vec3 forward = Normalized(Sub(camera.Target, camera.Position));
  Vec3 right = Normalized(Cross(forward, camera.Up));
  // Looking exactly along Up leaves no sideways direction, so a fixed vector stands in for it;
  // otherwise the whole picture would collapse to one point.
  if (Dot(right, right) == 0) right = Normalized(Cross(forward, Vec3{0, 0, -1}));
  const Vec3 up = Cross(right, forward);
  const Vec3 d = Sub(p, camera.Position);
  const double depth = Dot(d, forward);
  const double fit = std::max(std::min(width / kReferenceWidth, height / kReferenceHeight), 0.0);
  double scale = camera.FocalLength * kPixelsPerUnit * fit;
  // At the reference distance a focal length of 100 gives 160 pixels per unit, as 10 does in the
  // orthogonal view. The floor on the depth avoids a division by zero and a mirrored image for
  // points behind the camera.
  if (camera.Style == Projection::Perspective)
    scale = camera.FocalLength * kPixelsPerUnit * fit * 0.1 * kReferenceDistance / std::max(depth, 1e-6);
  return {width / 2.0 + Dot(d, right) * scale, height / 2.0 - Dot(d, up) * scale, depth};
}

// Steps by 5 percent to a whole number: 100 goes up to 105, and 105 comes back to 100.
double SteppedFocalLength(double focal, Boolean up) {
  return std::nearbyint(up ? focal * 105 / 100 : focal * 100 / 105);
}

// Collects what is to be drawn in scene coordinates, independent of camera and window size. The
// order here matters only between items of equal depth, since the painter sorts them stably.
std::vector<Primitive> ScenePrimitives(const Scene3D& scene) {
  std::vector<Primitive> out;
  const double step = std::clamp(scene.Step, 0.005, 0.025);
  // The part of the plot shown; a damaged range shows the whole.
  SamplingRange shown[2];
  for (int k = 0; k < 2; ++k) {
    const SamplingRange& r = scene.SurfaceRange[k];
    if (std::isfinite(r.Min) && std::isfinite(r.Max) && r.Min < r.Max && r.Max - r.Min <= 1e6) shown[k] = r;
  }
  // A range of -1 to 1 gives 80 cells at the coarsest step and 400 at the finest. The width limit
  // of 1e6 above keeps the quotient at 2e8 or less, which a 32-bit long can hold.
  const auto cellsOf = [&](const SamplingRange& r) {
    return static_cast<int>(std::clamp(std::lround((r.Max - r.Min) / step), 1L, 1000L));
  };
  const int cellsX = cellsOf(shown[0]), cellsY = cellsOf(shown[1]);
  const PlotInfoRec* first = scene.FirstCurve();
  if (first && !scene.IsPointPlot() && SurfaceGrid(*first)) {
    // Samples are taken once per node and shared by the neighbouring cells. They are stored column
    // by column, and the index in node() must match that order.
    std::vector<std::optional<SurfaceSample>> nodes;
    nodes.reserve(static_cast<std::size_t>(cellsX + 1) * (cellsY + 1));
    const auto coordX = [&](int i) { return shown[0].Min + (shown[0].Max - shown[0].Min) * i / cellsX; };
    const auto coordY = [&](int j) { return shown[1].Min + (shown[1].Max - shown[1].Min) * j / cellsY; };
    for (int i = 0; i <= cellsX; ++i)
      for (int j = 0; j <= cellsY; ++j) nodes.push_back(scene.SampleAt(coordX(i), coordY(j)));
    const auto node = [&](int i, int j) -> const std::optional<SurfaceSample>& {
      return nodes[static_cast<std::size_t>(i) * (cellsY + 1) + j];
    };
    for (int i = 0; i < cellsX; ++i)
      for (int j = 0; j < cellsY; ++j) {
        // A cell with a missing corner is left open rather than drawn with fewer corners.
        if (!node(i, j) || !node(i + 1, j) || !node(i + 1, j + 1) || !node(i, j + 1)) continue;
        Primitive q;
        // One flat colour per cell, the mean of its four corners.
        Rgb sum;
        for (const auto& [a, b] : {std::pair{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}) {
          const SurfaceSample& s = *node(a, b);
          q.Corners.push_back(scene.ToScene({coordX(a), coordY(b), s.Height}));
          sum.R += s.Color.R / 4;
          sum.G += s.Color.G / 4;
          sum.B += s.Color.B / 4;
        }
        q.Color = ToTColor(sum);
        out.push_back(std::move(q));
      }
  }
  if (first && !scene.IsPointPlot() && SurfaceGrid(*first)) {
    // Grid lines follow the surface at 101 points, just above it.
    for (int axis = 0; axis < 2; ++axis) {
      if (!(axis == 0 ? scene.XGridLines : scene.YGridLines)) continue;
      for (int g = -9; g <= 9; ++g) {
        const double at = g / 10.0;
        std::optional<Vec3> last;
        for (int k = 0; k <= 100; ++k) {
          const double u = -1 + k / 50.0;
          const double x = axis == 0 ? at : u, y = axis == 0 ? u : at;
          const auto s = scene.SampleAt(x, y);
          std::optional<Vec3> here;
          if (s) here = scene.ToScene({x, y, s->Height + 0.0105});
          if (here && last) out.push_back({Primitive::Line, {*last, *here}, clBlack, 1, PointStyle::Tiny});
          // Storing a missing sample too breaks the line there, so no segment bridges the gap.
          last = here;
        }
      }
    }
  }
  // Planes perpendicular to X (red), Y (green) and Z (blue), lines every 0.1.
  const TColor planeColors[3] = {MakeTColor(255, 0, 0), MakeTColor(0, 128, 0), MakeTColor(0, 0, 255)};
  for (int axis = 0; axis < 3; ++axis) {
    if (!scene.Planes.Shown[axis]) continue;
    const double at = PlaneOffset(scene.Planes.Position[axis], scene.PlaneRange[axis]);
    // Fixes the plane's own coordinate and lets u and v run along the other two in cyclic order:
    // for the Y plane u is z and v is x.
    const auto point = [&](double u, double v) {
      Vec3 p;
      double* c[3] = {&p.X, &p.Y, &p.Z};
      *c[axis] = at;
      *c[(axis + 1) % 3] = u;
      *c[(axis + 2) % 3] = v;
      return scene.ToScene(p);
    };
    for (int k = 0; k <= 20; ++k) {
      const double t = -1 + k * 0.1;
      out.push_back({Primitive::Line, {point(t, -1), point(t, 1)}, planeColors[axis], 1, PointStyle::Tiny, true});
      out.push_back({Primitive::Line, {point(-1, t), point(1, t)}, planeColors[axis], 1, PointStyle::Tiny, true});
    }
  }
  if (scene.ShowAxes)
    for (int axis = 0; axis < 3; ++axis) {
      Vec3 end;
      double* c[3] = {&end.X, &end.Y, &end.Z};
      *c[axis] = 1.5;
      out.push_back({Primitive::Line, {scene.ToScene({}), scene.ToScene(end)}, planeColors[axis], 1, PointStyle::Tiny});
      if (scene.AxisEndMarks) out.push_back({Primitive::Mark, {scene.ToScene(end)}, clBlack, 4, PointStyle::Square});
    }
  for (const PointSet& set : scene.Sets) {
    if (set.HasLine)
      for (std::size_t k = 1; k < set.LineNodes.size(); ++k)
        out.push_back({Primitive::Line,
                       {scene.ToScene(set.LineNodes[k - 1]), scene.ToScene(set.LineNodes[k])},
                       set.LineColor,
                       set.LineWidth,
                       PointStyle::Tiny});
    for (const ScenePoint& p : set.Points)
      out.push_back({Primitive::Mark, {scene.ToScene(p.At)}, p.Color, std::max<Integer>(set.PointSize, 1), set.Style});
  }
  return out;
}

// Paints without a depth buffer: items are projected, sorted by mean corner depth and drawn over
// one another. Items that cross can therefore only be ordered as wholes, and smaller surface cells
// give a finer order.
void PaintPrimitives(std::vector<Primitive> items, const Camera3D& camera, TPlotCanvas& canvas, Integer width,
                     Integer height) {
  struct Placed {
    const Primitive* Item;
    std::vector<PlotPoint> Points;
    double Depth;
  };
  // The entries point into items, which must not grow or shrink until the painting is done.
  std::vector<Placed> placed;
  placed.reserve(items.size());
  const auto pixel = [](double v) { return static_cast<Integer>(std::lround(std::clamp(v, -1e8, 1e8))); };
  for (const Primitive& item : items) {
    if (item.Corners.empty()) continue;
    Placed p{&item, {}, 0};
    bool finite = true;
    for (const Vec3& c : item.Corners) {
      const Projected s = Project(camera, c, width, height);
      finite = finite && std::isfinite(s.X) && std::isfinite(s.Y) && std::isfinite(s.Depth);
      p.Points.push_back({pixel(s.X), pixel(s.Y)});
      p.Depth += s.Depth / item.Corners.size();
    }
    // Stored points are untrusted: one that is not a number is left out.
    if (finite) placed.push_back(std::move(p));
  }
  // The grid planes stand behind everything else, the rest farthest first.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    if (a.Item->Behind != b.Item->Behind) return a.Item->Behind;
    return a.Depth > b.Depth;
  });
  for (const Placed& p : placed) {
    const Primitive& item = *p.Item;
    PlotPen pen;
    pen.Color = item.Color;
    switch (item.Type) {
      case Primitive::Quad:
        canvas.SetPen(pen);
        canvas.SetBrush({item.Color, PlotBrushStyle::Solid});
        canvas.Polygon(p.Points);
        break;
      case Primitive::Line:
        if (p.Points.size() < 2) break;
        pen.Width = item.Width;
        canvas.SetPen(pen);
        canvas.MoveTo(p.Points[0].X, p.Points[0].Y);
        canvas.LineTo(p.Points[1].X, p.Points[1].Y);
        break;
      case Primitive::Mark: {
        // Half the mark's width, at least one pixel, so a width of 4 gives a box reaching 2 pixels
        // to each side and a width of 1 still shows.
        const Integer r = std::max<Integer>(item.Width / 2, 1);
        const PlotRect box{p.Points[0].X - r, p.Points[0].Y - r, p.Points[0].X + r, p.Points[0].Y + r};
        canvas.SetPen(pen);
        canvas.SetBrush({item.Color, PlotBrushStyle::Solid});
        if (item.Style == PointStyle::Round)
          canvas.Ellipse(box);
        else
          canvas.Rectangle(box);
        break;
      }
    }
  }
}

// The legend's counterpart of NodeColor in whole bytes, for level a of n; both must change
// together or the legend no longer matches the surface. In Rainbow, level 5 of 10 gives v = 128
// and the colour (129, 255, 0).
TColor LegendLevelColor(int a, int n, ColorMode mode) {
  if (n <= 0) return clBlack;
  if (mode == ColorMode::Gray) {
    if (a <= 0) return clBlack;
    const int g = (a - 1) * 254 / n + 1;
    return MakeTColor(g, g, g);
  }
  const int v = static_cast<int>(std::nearbyint(static_cast<double>(a) / n * 255));
  if (mode == ColorMode::RedBlue) return MakeTColor(v, 0, 255 - v);
  const int u = 255 - v;
  if (u <= 85) return MakeTColor(255, 3 * u, 0);
  if (u <= 170) return MakeTColor(3 * v - 255, 255, 0);
  return MakeTColor(0, 3 * v, 255 - 3 * v);
}

// Only the width follows deviceScale; the legend keeps its vertical span of 100 to 300.
PlotRect LegendRect3D(Extended deviceScale) {
  return {0, 100, static_cast<Integer>(std::nearbyint(70 * static_cast<double>(deviceScale))), 300};
}

void Draw3DLegend(TPlotCanvas& canvas, Extended deviceScale, ColorMode mode, Integer colorBar, Extended zMin,
                  Extended zMax) {
  constexpr int n = 10;
  const auto scaled = [&](double v) { return static_cast<Integer>(std::nearbyint(v * static_cast<double>(deviceScale))); };
  canvas.SetBrush({clWhite, PlotBrushStyle::Solid});
  canvas.FillRect(LegendRect3D(deviceScale));
  const Integer w = scaled(20);
  // Drawn from the bottom up, with the highest level in the top swatch. For n = 10, b = 10 spans
  // 267 to 284 and b = 0 spans 100 to 117.
  for (int b = n; b >= 0; --b) {
    const Integer top = static_cast<Integer>(std::nearbyint(200.0 * b / (n + 2))) + 100;
    const Integer bottom = top + static_cast<Integer>(std::nearbyint(200.0 / (n + 2)));
    const TColor color = LegendLevelColor(n - b, n, mode);
    PlotPen pen;
    pen.Color = color;
    canvas.SetPen(pen);
    canvas.SetBrush({color, PlotBrushStyle::Solid});
    canvas.Polygon({{0, top}, {w, top}, {w, bottom}, {0, bottom}});
  }
  SmallInt style = 0;
  EncodeFontStyle(style, true, false, false);
  canvas.SelectFont(ComputePlotFontSpec(0, 11, deviceScale, 0, 0, 0, style, false, false, false));
  // The colour bar stretches the colours, so the labels shrink alike.
  const Extended f = static_cast<Extended>(std::clamp<Integer>(colorBar, 1, kColorBarMax)) / (kColorBarMax / 2.0L);
  // The top label; each further one is a tenth of the divided range lower. For 0 to 10 with the
  // bar at its maximum f is 2, so the labels run from 5 down to 0 in steps of 0.5.
  const Extended t = zMax / f;
  Extended value = t;
  for (int l = 1; l <= n + 1; ++l) {
    Extended shown = value;
    // Rounding to thousandths of the top label removes what the repeated addition leaves over, so
    // a last label meant as 0 does not show as a tiny number. A top label of 0 would divide by
    // zero and is left out.
    if (t != 0 && l > 1) shown = std::nearbyint(value * 1000 / t) * t / 1000;
    const std::string text = FormatNumberAuto(shown, 3);
    const Integer y = static_cast<Integer>(std::nearbyint((l - 1) * 200.0 / (n + 2) + 2)) + 100;
    canvas.TextOut(scaled(10) + w, y - canvas.TextHeight(text) / 2, text, false);
    value += (zMin - zMax) / n / f;
  }
}

void RenderScene(const Scene3D& scene, TPlotCanvas& canvas, Integer width, Integer height) {
  PaintPrimitives(ScenePrimitives(scene), scene.Camera, canvas, width, height);
  // Texts come last so the surface never hides them.
  for (const FlatText& t : scene.Texts) {
    if (t.Text.empty()) continue;
    const Projected at = Project(scene.Camera, t.Position, width, height);
    // The font's pixel height is its scene height as seen at its depth.
    const Projected unitAway = Project(scene.Camera, {t.Position.X, t.Position.Y + 1, t.Position.Z}, width, height);
    const Projected beside = Project(scene.Camera, {t.Position.X + 1, t.Position.Y, t.Position.Z}, width, height);
    // The larger of the two projected units counts, because one seen end-on shrinks to nothing and
    // would take the text with it.
    const double perUnit = std::max(std::hypot(unitAway.X - at.X, unitAway.Y - at.Y),
                                    std::hypot(beside.X - at.X, beside.Y - at.Y));
    PlotFontSpec font;
    font.FaceName = "Arial";
    // A scale of 0.01 at 160 pixels per unit gives 51.2 and so a height of -51. The limits keep
    // far texts at one pixel or more and near ones at 1000 or less.
    font.Height = -std::clamp<Integer>(static_cast<Integer>(std::lround(32 * t.Scale * perUnit)), 1, 1000);
    font.Weight = 700;
    font.Bold = true;
    font.TransparentBackground = true;
    // Texts along y lie in the plane of the y axis (where those across x
    // would stand on one another at the corner), turned to read along the
    // axis as the window shows it, never upside down.
    double angle = 0;
    TextAlign horizontal = t.Horizontal;
    if (t.AlongY) {
      const Projected toward = Project(scene.Camera, {t.Position.X, t.Position.Y, t.Position.Z - 1}, width, height);
      const double dx = toward.X - at.X, dy = toward.Y - at.Y;
      if (std::hypot(dx, dy) > 1e-9) angle = std::atan2(-dy, dx);
      // Half a turn makes the text upright: 120 degrees becomes -60. The text then runs the
      // opposite way from its anchor, so near and far change places while a centred text stays.
      if (angle > kPi / 2 || angle < -kPi / 2) {
        angle += angle > 0 ? -kPi : kPi;
        if (horizontal != TextAlign::Centre) horizontal = horizontal == TextAlign::Near ? TextAlign::Far : TextAlign::Near;
      }
      font.Escapement = static_cast<Integer>(std::lround(angle * 1800 / kPi));
    }
    canvas.SelectFont(font);
    const Integer w = canvas.TextWidth(t.Text), h = canvas.TextHeight(t.Text);
    const auto shift = [](TextAlign a, Integer size) {
      return a == TextAlign::Near ? 0.0 : a == TextAlign::Centre ? size / 2.0 : static_cast<double>(size);
    };
    // Along the baseline (cos, -sin) and down the text (sin, cos) on screen.
    const double c = std::cos(angle), s = std::sin(angle);
    const double sh = shift(horizontal, w), sv = shift(t.Vertical, h);
    // Steps back from the anchor along the baseline by sh and across it by sv to find the text's
    // starting corner. At angle 0 a centred text 40 pixels wide starts 20 pixels left of its
    // anchor.
    const double ox = at.X - c * sh - s * sv, oy = at.Y + s * sh - c * sv;
    const Integer x = static_cast<Integer>(std::lround(std::clamp(ox, -1e8, 1e8)));
    const Integer y = static_cast<Integer>(std::lround(std::clamp(oy, -1e8, 1e8)));
    canvas.TextOut(x, y, t.Text, false);
  }
}

}  // namespace view3d

namespace view3d {

// Point plots get no legend, as their colours come from the curve and not from a value. Slot 3
// must be held because it is the range used by default.
void DrawSceneLegend(const Scene3D& scene, TPlotCanvas& canvas, Extended deviceScale) {
  const PlotInfoRec* first = scene.FirstCurve();
  if (!first || scene.IsPointPlot()) return;
  const std::size_t held = HeldValues(*first);
  if (held < 4) return;
  // The swatches show the colour values: their own range when the curve
  // keeps one (a separate colour variable), else the heights'.
  std::size_t k = 3;
  // Slot 10 counts as a range only when both ends are finite and differ; equal ends mean that none
  // is kept.
  if (held > 10 && std::isfinite(static_cast<double>(first->XYData[0][10])) &&
      std::isfinite(static_cast<double>(first->XYData[1][10])) && first->XYData[0][10] != first->XYData[1][10])
    k = 10;
  Draw3DLegend(canvas, deviceScale, scene.Coloring, scene.ColorBar, first->XYData[0][k], first->XYData[1][k]);
}

}  // namespace view3d
