#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "diagram/records/PlotObjects.h"
#include "core/BinaryStream.h"
#include "documents/ModelDocument.h"
#include "documents/PlotSection.h"
#include "plots/records/PlotRecords.h"
#include "plots/view3d/View3DState.h"

using namespace view3d;

namespace {

// A 3-D surface of nx by ny intervals over x 0..1, y 10..20, z 100..200,
// colour 5..7; node (i, j) holds height (i + j) / (nx + ny) and colour
// value 0.5.
PlotInfoRec Surface(int nx = 4, int ny = 2) {
  PlotInfoRec c;
  c.PlotType = Plot3D;
  const std::size_t n = 20 + static_cast<std::size_t>(nx + 1) * (ny + 1);
  c.NPts = static_cast<SmallInt>(n);
  c.XYData[0].assign(n, 0);
  c.XYData[1].assign(n, 0.5);
  auto& x = c.XYData[0];
  auto& y = c.XYData[1];
  x[0] = nx, y[0] = ny;
  x[1] = 0, x[2] = 1;
  y[1] = 10, y[2] = 20;
  x[3] = 100, y[3] = 200;
  x[10] = 5, y[10] = 7;
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j) x[20 + static_cast<std::size_t>(ny + 1) * i + j] = (i + j) / double(nx + ny);
  c.AxisName[0] = "x";
  c.AxisName[1] = "y";
  c.ContourVarAxisName = "z";
  c.ContourColorVarName = "z";
  return c;
}

// Log X axis from 1 to 100 (stored as 0 and 2).
PlotInfoRec LogSurface() {
  PlotInfoRec c = Surface();
  c.LogLinear[0] = 1;
  c.XYData[0][1] = 0;
  c.XYData[0][2] = 2;
  return c;
}

// Every control away from its new-window value.
View3DControls Unusual() {
  View3DControls c;
  c.GridPlane[0] = false, c.GridPlane[2] = false;
  c.GridPosition[0] = -500, c.GridPosition[1] = 123, c.GridPosition[2] = 500;
  c.AxisScales = true, c.AxisNames = true, c.Perspective = true;
  c.Axes = CheckState::Grayed;
  c.GridLines[0] = false;
  c.Color = CheckState::Grayed;
  c.Legend = false;
  c.FocalLength = 321, c.Resolution = 7, c.ColorBar = 900;
  c.ScalePosition[0] = -10, c.ScalePosition[1] = 3, c.ScalePosition[2] = 10;
  c.SurfaceRange[0] = {-0.5, 0.25};
  c.SurfaceRange[1] = {-3, 1};
  c.ViewerLeft = 4, c.ViewerTop = 7, c.ViewerWidth = 1000, c.ViewerHeight = 500;
  c.MouseX = 33, c.MouseY = -12;
  return c;
}

Extended Number(const std::string& s) { return std::stold(s); }

}  // namespace

TEST(View3DState, GridPlaneValuesAndTypedPositions) {
  const PlotInfoRec lin = Surface(), log = LogSurface();
  struct Case {
    const PlotInfoRec* Curve;
    int Axis;
    Integer Position;
    const char* Shown;
  } shown[] = {
      {&lin, 0, 0, "0.5"},  {&lin, 0, -500, "0"}, {&lin, 0, 500, "1"}, {&lin, 1, 0, "15"},
      {&lin, 2, 0, "150"},  {&log, 0, 0, "10"},   {&log, 0, -500, "1"}, {&log, 0, 500, "100"},
  };
  for (const Case& c : shown)
    EXPECT_EQ(GridPlaneValueText(*c.Curve, c.Axis, c.Position), c.Shown) << c.Axis << " at " << c.Position;

  struct Typed {
    const PlotInfoRec* Curve;
    int Axis;
    const char* Text;
    std::optional<Integer> Position;
  } typed[] = {
      {&lin, 0, "0.5", 0},     {&lin, 0, " 0.25 ", -250}, {&lin, 0, "1e0", 500}, {&lin, 0, "7", 500},
      {&lin, 1, "12.5", -250}, {&lin, 2, "200", 500},     {&log, 0, "10", 0},    {&log, 0, "1", -500},
      // Not wholly a number, or no logarithm: refused, the slider stays.
      {&lin, 0, "", std::nullopt},  {&lin, 0, "0.5x", std::nullopt}, {&lin, 0, "nan", std::nullopt},
      {&lin, 0, "inf", std::nullopt}, {&lin, 0, "0x10", std::nullopt}, {&log, 0, "0", std::nullopt},
      {&log, 0, "-10", std::nullopt},
  };
  for (const Typed& t : typed)
    EXPECT_EQ(GridPositionOfTyped(*t.Curve, t.Axis, t.Text), t.Position) << t.Axis << " '" << t.Text << "'";

  // A curve without its header shows nothing and takes nothing.
  PlotInfoRec bare;
  bare.PlotType = Plot3D;
  EXPECT_EQ(GridPlaneValueText(bare, 0, 0), "");
  EXPECT_EQ(GridPositionOfTyped(bare, 0, "1"), std::nullopt);
  // An empty axis range cannot place a typed value.
  PlotInfoRec flat = Surface();
  flat.XYData[0][2] = flat.XYData[0][1];
  EXPECT_EQ(GridPositionOfTyped(flat, 0, "0"), std::nullopt);
}

TEST(View3DState, CoordinatesAtThePlanesCrossing) {
  PlotInfoRec c = Surface();
  // x = 0.5 (node 2 of 4), y = 20 (node 2 of 2): height 4 / 6 of 100..200.
  EXPECT_EQ(Do3DCoordinates(c, 0, 500), "at x=0.5 and y=20,   z=166.7");
  c.ContourColorVarName = "T";
  EXPECT_EQ(Do3DCoordinates(c, 0, 500), "at x=0.5 and y=20,   z=166.7 and  T=6");
  // A plane moved beyond the plot by its range stands outside the grid.
  EXPECT_EQ(Do3DCoordinates(c, 500, 0, {-1, 3}), "");
  EXPECT_EQ(Do3DCoordinates(c, 0, 0, {-1, 1}, {-1, 1}).substr(0, 9), "at x=0.5 ");

  // The first name with "at " is cut to 33 characters, the whole to 255.
  c.AxisName[0] = std::string(30, 'X');
  c.AxisName[1] = std::string(30, 'Y');
  c.ContourVarAxisName = std::string(30, 'Z');
  c.ContourColorVarName = std::string(30, 'C');
  const std::string text = Do3DCoordinates(c, 0, 0);
  EXPECT_EQ(text.substr(0, 34), "at " + std::string(30, 'X') + "=");
  EXPECT_LE(text.size(), 255u);

  PlotInfoRec points = Surface();
  points.YScale = 2;
  EXPECT_EQ(Do3DCoordinates(points, 0, 0), "");
  PlotInfoRec short_ = Surface();
  short_.NPts = 30;  // the grid needs 35
  EXPECT_EQ(Do3DCoordinates(short_, 0, 0), "");
}

TEST(View3DState, StoreAndRestoreKeepEveryField) {
  MultiplePlotRec rec;
  rec.AppendCurve(new PlotInfoRec(Surface()));
  const View3DControls controls = Unusual();
  Scene3D scene;
  scene.Camera.Position = {1.5, -2.25, 7};
  Store3DView(controls, scene, rec);
  EXPECT_EQ(rec.PlotWInfo.PlotClipRect.Right, 1000);
  EXPECT_EQ(rec.PlotWInfo.PlotClipRect.Bottom, 500);

  View3DControls back;
  back.PlaneRange[1] = {-0.5, 0.5};  // not stored: stays as set
  Scene3D restored;
  const std::vector<PlotInfoRec> curves{*rec.PlotWInfo.FirstPlotInfo};
  restored.Load(&curves);
  Restore3DView(rec, back, restored);
  View3DControls expected = controls;
  expected.PlaneRange[1] = {-0.5, 0.5};
  EXPECT_EQ(back, expected);
  EXPECT_EQ(restored.Camera.Position, scene.Camera.Position);
  // The restored scene is the one the controls give.
  Scene3D direct;
  direct.Load(&curves);
  direct.Camera.Position = scene.Camera.Position;
  Apply3DControls(expected, direct);
  EXPECT_EQ(restored.Camera.FocalLength, direct.Camera.FocalLength);
  EXPECT_EQ(restored.Scale, direct.Scale);
  EXPECT_EQ(restored.PlaneRange[1], direct.PlaneRange[1]);
  EXPECT_EQ(restored.Texts[XText1].Position, direct.Texts[XText1].Position);

  // Legend on survives too; a point plot never shows it.
  View3DControls on = controls;
  on.Legend = true;
  Store3DView(on, scene, rec);
  EXPECT_TRUE(Read3DView(rec).Controls.Legend);
  rec.PlotWInfo.FirstPlotInfo->YScale = 2;
  EXPECT_FALSE(Read3DView(rec).Controls.Legend);
}

// A saved document brings the view back: camera, planes, sliders, legend.
TEST(View3DState, ASavedPlotReopensWithItsView) {
  const Extended version = DocumentVersion;
  const Boolean valid = DocumentHeaderValid;
  DocumentVersion = 9.3411L;
  DocumentHeaderValid = true;
  DisposeAllPlotRecords();
  MultiplePlotRec& rec = *CreateMPRPtr();
  rec.AppendCurve(new PlotInfoRec(Surface()));
  View3DControls controls = Unusual();
  controls.Legend = true;
  Scene3D scene;
  scene.Camera.Position = {5.54, 3.6, 6.5};
  Store3DView(controls, scene, rec);
  BinaryWriter w;
  WritePlotsSection(w);
  DisposeAllPlotRecords();
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadPlotsSection(r));
  ASSERT_EQ(PlotList.size(), 1u);
  const Stored3DView back = Read3DView(*PlotList[0]);
  // The rotation's last point lives only during a rotation.
  controls.MouseX = controls.MouseY = 0;
  EXPECT_EQ(back.Controls, controls);
  EXPECT_EQ(back.CameraPosition, scene.Camera.Position);
  DisposeAllPlotRecords();
  DocumentVersion = version;
  DocumentHeaderValid = valid;
}

TEST(View3DState, DamagedStoredViewEndsInDefaults) {
  const View3DControls fresh;
  MultiplePlotRec rec;
  rec.AppendCurve(new PlotInfoRec(Surface()));
  PlotInfoRec& c = *rec.PlotWInfo.FirstPlotInfo;
  // Never stored by the view: a new window's controls.
  c.XYData[0][4] = 1;
  c.XYData[1][8] = 0, c.XYData[1][9] = 0;
  EXPECT_EQ(Read3DView(rec).Controls.GridPlane[0], fresh.GridPlane[0]);
  EXPECT_EQ(Read3DView(rec).Controls.FocalLength, fresh.FocalLength);

  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::fill(std::begin(rec.PlotWInfo.ExtraB), std::end(rec.PlotWInfo.ExtraB), Byte{200});
  const Integer ints[] = {-501, 9999, -2147483647 - 1, 9, 101, 1001, 7};
  std::copy(std::begin(ints), std::end(ints), rec.PlotWInfo.ExtraInt);
  rec.PlotWInfo.PlotClipRect = {-5, -1, 100, 0};
  rec.mx = 1 << 30;
  c.XYData[0][4] = nan;
  c.XYData[0][5] = nan, c.XYData[0][6] = inf, c.XYData[0][7] = 1;
  c.XYData[1][5] = 0, c.XYData[1][6] = -1, c.XYData[1][7] = 1e300;
  c.XYData[0][8] = 1, c.XYData[0][9] = -1;  // minimum above maximum
  c.XYData[1][8] = -inf, c.XYData[1][9] = 1;
  const Stored3DView got = Read3DView(rec);
  View3DControls expected = fresh;
  expected.Legend = false;
  EXPECT_EQ(got.Controls, expected);
  EXPECT_EQ(got.CameraPosition, (Vec3{3, 4, 8}));

  // Too few values for the view's header: the arrays are not read.
  c.NPts = 8;
  EXPECT_FALSE(Read3DView(rec).Controls.Legend);
  c.NPts = 100;  // more than the arrays hold
  c.XYData[0][4] = 1;
  EXPECT_TRUE(Read3DView(rec).Controls.Legend);
  c.XYData[0].resize(5);
  EXPECT_FALSE(Read3DView(rec).Controls.Legend);
  // Storing into curves too short for the header leaves them alone.
  Store3DView(Unusual(), Scene3D{}, rec);
  EXPECT_EQ(c.XYData[0].size(), 5u);
  MultiplePlotRec empty;
  Store3DView(Unusual(), Scene3D{}, empty);
  EXPECT_EQ(Read3DView(empty).Controls.FocalLength, 321);
}

TEST(View3DState, RangeDialogsShowWhatTheySet) {
  PlotInfoRec lin = Surface(), log = LogSurface();
  lin.AxisName[0] = std::string(30, 'N');
  const SamplingRange s{-0.5, 0.6};
  for (int axis = 0; axis < 3; ++axis) {
    for (const PlotInfoRec* c : {&lin, &log}) {
      const auto fields = GridRangeDialog(*c, axis, s);
      ASSERT_TRUE(fields);
      const auto back = GridRangeOf(*c, axis, Number(fields->MinText), Number(fields->MaxText));
      ASSERT_TRUE(back) << axis;
      EXPECT_NEAR(back->Min, s.Min, 2e-3) << axis;
      EXPECT_NEAR(back->Max, s.Max, 2e-3) << axis;
    }
  }
  // x 0..1: a quarter of the way in from each end.
  const auto x = GridRangeDialog(Surface(), 0, s);
  EXPECT_EQ(x->MinText, "0.25");
  EXPECT_EQ(x->MaxText, "0.8");
  const auto set = GridRangeOf(Surface(), 0, 0.25, 0.75);
  EXPECT_EQ(*set, (SamplingRange{-0.5, 0.5}));
  // 0 or less on a logarithmic axis, no numbers and empty ranges: refused.
  EXPECT_EQ(GridRangeOf(log, 0, 0, 100), std::nullopt);
  EXPECT_EQ(SurfaceRangeOf(log, 0, -1, 100), std::nullopt);
  EXPECT_EQ(GridRangeOf(lin, 0, 0.5, 0.5), std::nullopt);
  EXPECT_EQ(GridRangeOf(lin, 0, std::nanl(""), 1), std::nullopt);
  const auto logRange = SurfaceRangeOf(log, 0, 1, 10);
  EXPECT_EQ(*logRange, (SamplingRange{-1, 0}));

  // Captions: the name cut so the part before " (X-axis)" stays within
  // 47 (46) characters; Z keeps the dialog's own.
  EXPECT_EQ(SurfaceRangeDialog(lin, 0, {})->Caption, "Scale limits for " + std::string(30, 'N') + " (X-axis)");
  lin.AxisName[1] = "y";
  EXPECT_EQ(SurfaceRangeDialog(lin, 1, {})->Caption, "Scale limits for y (Y-axis)");
  EXPECT_EQ(GridRangeDialog(lin, 0, {})->Caption, "Grid limits for " + std::string(30, 'N') + " (X-axis)");
  EXPECT_EQ(GridRangeDialog(lin, 2, {})->Caption, "");
  EXPECT_EQ(SurfaceRangeDialog(lin, 2, {}), std::nullopt);
  EXPECT_EQ(SurfaceRangeDialog(lin, 0, {})->MinText, "0");
  EXPECT_EQ(SurfaceRangeDialog(log, 0, {})->MaxText, "100");
}

TEST(View3DState, ControlsApplyToTheScene) {
  const std::vector<PlotInfoRec> curves{Surface()};
  Scene3D scene;
  scene.Load(&curves);
  View3DControls c = Unusual();
  Apply3DControls(c, scene);
  EXPECT_EQ(scene.Camera.Style, Projection::Perspective);
  EXPECT_EQ(scene.Camera.FocalLength, 321);
  EXPECT_EQ(scene.Coloring, ColorMode::RedBlue);
  EXPECT_EQ(scene.ColorBar, 900);
  EXPECT_NEAR(scene.Step, 0.025 - 0.02 * 7 / 100, 1e-12);
  EXPECT_TRUE(scene.ShowAxes);
  EXPECT_FALSE(scene.AxisEndMarks);
  EXPECT_FALSE(scene.XGridLines);
  EXPECT_TRUE(scene.YGridLines);
  EXPECT_FALSE(scene.Planes.Shown[0]);
  EXPECT_EQ(scene.Planes.Position[1], 123);
  EXPECT_EQ(scene.Texts[XText1].Text, "0");
  EXPECT_EQ(scene.Texts[ZName].Text, "z");
  // Stretched 0.1 along X, 10^0.3 along Y, 10 along Z: the texts stay at
  // the stretched edges.
  const double sy = std::pow(10.0, 0.3);
  EXPECT_NEAR(scene.Texts[XText1].Position.X, -0.1, 1e-12);
  EXPECT_NEAR(scene.Texts[XText2].Position.X, 0.1, 1e-12);
  EXPECT_NEAR(scene.Texts[XText1].Position.Z, sy + 1, 1e-12);
  EXPECT_NEAR(scene.Texts[YText2].Position.Z, 1 - sy, 1e-12);
  EXPECT_NEAR(scene.Texts[XText1].Position.Y, -10, 1e-12);
  EXPECT_NEAR(scene.Texts[ZText2].Position.Y, 10, 1e-12);
  EXPECT_EQ(scene.Texts[XName].Position.X, 0);
  // The surface covers its sampling range only; a plane's slider runs
  // over the plane's own range.
  double minX = 1e9, maxX = -1e9;
  for (const Primitive& p : ScenePrimitives(scene))
    if (p.Type == Primitive::Quad)
      for (const Vec3& v : p.Corners) minX = std::min(minX, v.X), maxX = std::max(maxX, v.X);
  EXPECT_NEAR(minX, -0.05, 1e-9);
  EXPECT_NEAR(maxX, 0.025, 1e-9);
  EXPECT_EQ(PlaneOffset(kGridSliderMax, {-0.5, 0.25}), 0.25);
  EXPECT_EQ(PlaneOffset(0, {-0.5, 0.5}), 0);

  c.Perspective = false;
  c.Axes = CheckState::Unchecked;
  c.Color = CheckState::Unchecked;
  c.AxisScales = false;
  Apply3DControls(c, scene);
  EXPECT_EQ(scene.Camera.Style, Projection::Orthogonal);
  EXPECT_NEAR(scene.Camera.FocalLength, 32.1, 1e-12);
  EXPECT_FALSE(scene.ShowAxes);
  EXPECT_EQ(scene.Coloring, ColorMode::Gray);
  EXPECT_EQ(scene.Texts[XText1].Text, "");
}
