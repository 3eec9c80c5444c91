#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/DisplayNames.h"
#include "plots/view3d/Scene3D.h"
#include "RecordingPlotCanvas.h"
#include "plots/view3d/View3DState.h"

using namespace view3d;

namespace {

// A surface curve of nx by ny intervals whose stored height at index k is
// (k - 20) / 100, so node (i, j) has ((nx + 1) i + j) / 100; colour value 0.5.
PlotInfoRec Surface(int nx, int ny, int missing = 0) {
  PlotInfoRec c;
  c.PlotType = Plot3D;
  const std::size_t n = 20 + static_cast<std::size_t>(nx + 1) * (ny + 1) - missing;
  c.NPts = static_cast<SmallInt>(n);
  c.XYData[0].assign(n, 0);
  c.XYData[1].assign(n, 0.5);
  c.XYData[0][0] = nx;
  c.XYData[1][0] = ny;
  for (std::size_t k = 20; k < n; ++k) c.XYData[0][k] = (k - 20) / 100.0;
  return c;
}

// A point-set curve with points m = 1..n at (m, 10 m, 100 m).
PlotInfoRec Points(int n, SmallInt plotNo, SmallInt showEvery, SmallInt lineNo) {
  PlotInfoRec c;
  c.PlotType = Plot3D;
  c.YScale = 2;
  c.PlotNo = plotNo;
  c.SymbolShowEvery = showEvery;
  c.LineNo = lineNo;
  c.SymbolNo = 2;
  c.SymbolSize = 6;
  c.ColorNo = 3;
  c.NPts = static_cast<SmallInt>(20 + 2 * n);
  c.XYData[0].assign(20 + 2 * n, 0);
  c.XYData[1].assign(20 + 2 * n, 0);
  for (int m = 1; m <= n; ++m) {
    c.XYData[0][19 + m] = m;
    c.XYData[1][19 + m] = 10 * m;
    c.XYData[0][19 + n + m] = 100 * m;
  }
  return c;
}

void ExpectRgb(const Rgb& got, double r, double g, double b) {
  EXPECT_NEAR(got.R, r, 1e-9);
  EXPECT_NEAR(got.G, g, 1e-9);
  EXPECT_NEAR(got.B, b, 1e-9);
}

}  // namespace

TEST(Scene3D, CameraPresetsAndIsometricPlanesAtTheEdges) {
  struct Case {
    void (Scene3D::*Preset)();
    Vec3 Position;
  } cases[] = {
      {&Scene3D::PresetFront, {8.6, 0, 1.0086}},
      {&Scene3D::PresetSide, {0.00029, 0, 9.608}},
      {&Scene3D::PresetTop, {0, 8.6085, 1.0086}},
      {&Scene3D::PresetIsometric, {5.54, 3.6, 6.5}},
  };
  for (const Case& c : cases) {
    Scene3D scene;
    (scene.*c.Preset)();
    EXPECT_EQ(scene.Camera.Position, c.Position);
    // Every preset keeps the surface's centre in the middle of the window.
    const Projected centre = Project(scene.Camera, scene.Camera.Target, 800, 600);
    EXPECT_NEAR(centre.X, 400, 1e-6);
    EXPECT_NEAR(centre.Y, 300, 1e-6);
  }
  Scene3D scene;
  scene.PresetIsometric();
  EXPECT_EQ(PlaneOffset(scene.Planes.Position[0]), -1.0);
  EXPECT_EQ(PlaneOffset(scene.Planes.Position[1]), 1.0);
  EXPECT_EQ(PlaneOffset(scene.Planes.Position[2]), -1.0);
}

TEST(Scene3D, SamplesOutsideTheGridClampToTheEdgeNodes) {
  const std::vector<PlotInfoRec> curves{Surface(2, 4)};
  Scene3D scene;
  scene.Load(&curves);
  struct Case {
    double X, Y;
    int I, J;
  } cases[] = {
      {-1, -1, 0, 0}, {1, 1, 2, 4},      {-1.7, 0, 0, 2},   {3, -5, 2, 0},
      {0, 9, 1, 4},   {0.45, 0.2, 1, 2}, {-0.6, 0.6, 0, 3},
  };
  for (const Case& c : cases) {
    const auto s = scene.SampleAt(c.X, c.Y);
    ASSERT_TRUE(s) << c.X << "," << c.Y;
    // Column i holds NY + 1 = 5 nodes.
    EXPECT_NEAR(s->Height, 2 * (5.0 * c.I + c.J) / 100 - 1, 1e-12) << c.X << "," << c.Y;
  }
}

TEST(Scene3D, AGridWiderInXThanInYReadsEveryNodeUpToItsFarCorner) {
  // Column i of NY + 1 nodes: node (4, 2) of a 4 x 2 grid is the last value.
  const std::vector<PlotInfoRec> curves{Surface(4, 2)};
  Scene3D scene;
  scene.Load(&curves);
  const auto corner = scene.SampleAt(1, 1);
  ASSERT_TRUE(corner);
  EXPECT_NEAR(corner->Height, 2 * 14.0 / 100 - 1, 1e-12);
  // Without the last value the far corner is missing, not read past the end.
  const std::vector<PlotInfoRec> cut{Surface(4, 2, 1)};
  Scene3D shortScene;
  shortScene.Load(&cut);
  EXPECT_FALSE(shortScene.SampleAt(1, 1));
}

TEST(Scene3D, ShortOrBadGridGivesAnEmptySurface) {
  PlotInfoRec huge = Surface(2, 2);
  huge.XYData[0][0] = 1e30;
  PlotInfoRec zero = Surface(2, 2);
  zero.XYData[1][0] = 0;
  PlotInfoRec nan = Surface(2, 2);
  nan.XYData[0][0] = std::nan("");
  PlotInfoRec shortArray = Surface(3, 3);
  shortArray.XYData[1].resize(25);
  for (const PlotInfoRec& bad : {Surface(3, 3, 1), Surface(5, 1, 1), huge, zero, nan, shortArray}) {
    const std::vector<PlotInfoRec> curves{bad};
    Scene3D scene;
    scene.Load(&curves);
    EXPECT_FALSE(scene.SampleAt(0, 0));
    EXPECT_FALSE(SurfaceGrid(bad));
    for (const Primitive& p : ScenePrimitives(scene)) EXPECT_NE(p.Type, Primitive::Quad);
  }
  // The exact length is enough.
  const std::vector<PlotInfoRec> full{Surface(3, 3)};
  Scene3D scene;
  scene.Load(&full);
  EXPECT_TRUE(scene.SampleAt(0, 0));
}

TEST(Scene3D, NodeColoursByColourModeAndColourBar) {
  // Rainbow: high values red, low blue, the middle yellow-green.
  ExpectRgb(NodeColor(1, ColorMode::Rainbow), 1, 0, 0);
  ExpectRgb(NodeColor(0, ColorMode::Rainbow), 0, 0, 1);
  ExpectRgb(NodeColor(0.5, ColorMode::Rainbow), 0.5, 1, 0);
  ExpectRgb(NodeColor(1.7, ColorMode::Rainbow), 1, 0, 0);
  ExpectRgb(NodeColor(-0.4, ColorMode::Rainbow), 0, 0, 1);
  ExpectRgb(NodeColor(0.25, ColorMode::Gray), 0.25, 0.25, 0.25);
  ExpectRgb(NodeColor(0.25, ColorMode::RedBlue), 0.25, 0, 0.75);
  EXPECT_EQ(ToTColor(NodeColor(1, ColorMode::Rainbow)), MakeTColor(255, 0, 0));

  // Stored colour value 0.5: as it is at 500, doubled to red at 1000.
  const std::vector<PlotInfoRec> curves{Surface(2, 2)};
  Scene3D scene;
  scene.Load(&curves);
  ExpectRgb(scene.SampleAt(0, 0)->Color, 0.5, 1, 0);
  scene.ColorBar = 1000;
  ExpectRgb(scene.SampleAt(0, 0)->Color, 1, 0, 0);
}

TEST(Scene3D, PointPlotHidesTheSurfaceAndFillsItsSets) {
  // Every third point shown and joined; PlotNo 4 goes to the first set.
  const std::vector<PlotInfoRec> curves{Points(10, 4, 3, 2), Points(4, 2, 0, 0)};
  Scene3D scene;
  scene.Load(&curves);
  EXPECT_EQ(scene.SampleAt(0.3, -0.2)->Height, -100);
  for (const Primitive& p : ScenePrimitives(scene)) EXPECT_NE(p.Type, Primitive::Quad);

  const std::vector<Vec3> shown{{3, 30, 300}, {6, 60, 600}, {9, 90, 900}};
  const PointSet& first = scene.Sets[0];
  ASSERT_EQ(first.Points.size(), shown.size());
  for (std::size_t k = 0; k < shown.size(); ++k) {
    EXPECT_EQ(first.Points[k].At, shown[k]);
    EXPECT_EQ(first.Points[k].Color, ColorOfIndex(3));
  }
  EXPECT_EQ(first.LineNodes, shown);
  EXPECT_TRUE(first.HasLine);
  EXPECT_EQ(first.LineWidth, 2);
  EXPECT_EQ(first.Style, PointStyle::Square);
  EXPECT_EQ(first.PointSize, 6);

  // Show every 0: every point, and no line without a line width.
  const PointSet& second = scene.Sets[1];
  EXPECT_EQ(second.Points.size(), 4u);
  EXPECT_FALSE(second.HasLine);
  EXPECT_TRUE(second.LineNodes.empty());
  EXPECT_TRUE(scene.Sets[2].Points.empty());
}

TEST(Scene3D, PointCountBeyondTheStoredValuesIsBounded) {
  PlotInfoRec c = Points(5, 1, 1, 1);
  c.NPts = 30000;
  const std::vector<PlotInfoRec> curves{c};
  Scene3D scene;
  scene.Load(&curves);
  EXPECT_EQ(scene.Sets[0].Points.size(), 5u);
}

TEST(Scene3D, FartherQuadIsPaintedFirst) {
  // Seen from the side preset (along -Z), the quad at scene z 0.5 lies
  // behind the one at z 1.5 whichever order they come in.
  const auto quad = [](double z, TColor color) {
    return Primitive{Primitive::Quad, {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}}, color, 1, PointStyle::Tiny};
  };
  const TColor nearColor = MakeTColor(255, 0, 0), farColor = MakeTColor(0, 0, 255);
  Scene3D scene;
  scene.PresetSide();
  for (bool nearFirst : {true, false}) {
    std::vector<Primitive> items{quad(1.5, nearColor), quad(0.5, farColor)};
    if (!nearFirst) std::swap(items[0], items[1]);
    plottest::RecordingPlotCanvas canvas;
    PaintPrimitives(items, scene.Camera, canvas, 800, 600);
    ASSERT_EQ(canvas.Shapes.size(), 2u);
    EXPECT_EQ(canvas.Shapes[0].Brush.Color, farColor);
    EXPECT_EQ(canvas.Shapes[1].Brush.Color, nearColor);
  }
}

TEST(Scene3D, FocalLengthFollowsTheWindowAndScalesThePicture) {
  EXPECT_EQ(SteppedFocalLength(20, true), 21);
  EXPECT_EQ(SteppedFocalLength(21, false), 20);
  EXPECT_EQ(SteppedFocalLength(10, true), 10);

  // Doubling the window, or the focal length, doubles each point's distance
  // from the window's centre, in both projections; the narrower proportion
  // of the window decides.
  for (Projection style : {Projection::Orthogonal, Projection::Perspective}) {
    Camera3D cam;
    cam.Style = style;
    const Vec3 p{0.7, -0.3, 0.4};
    const Projected small = Project(cam, p, 640, 480);
    for (Integer h : {960, 2000}) {
      const Projected big = Project(cam, p, 1280, h);
      EXPECT_NEAR(big.X - 640, 2 * (small.X - 320), 1e-9);
      EXPECT_NEAR(big.Y - h / 2, 2 * (small.Y - 240), 1e-9);
    }
    cam.FocalLength *= 2;
    const Projected zoomed = Project(cam, p, 640, 480);
    EXPECT_NEAR(zoomed.X - 320, 2 * (small.X - 320), 1e-9);
    EXPECT_GT(std::abs(small.X - 320), 1);
  }
}

// The new window's view fits its viewer whatever the viewer's size: the
// surface's whole box and the axes' ends stay inside, from every preset
// and at the focal length a new window starts with.
TEST(Scene3D, TheStartingViewFitsAViewerOfAnySize) {
  const View3DControls fresh;
  for (auto preset : {&Scene3D::PresetIsometric, &Scene3D::PresetFront, &Scene3D::PresetSide, &Scene3D::PresetTop}) {
    for (Boolean perspective : {false, true}) {
      Scene3D scene;
      View3DControls c = fresh;
      c.Perspective = perspective;
      Apply3DControls(c, scene);
      (scene.*preset)();
      for (auto [w, h] : {std::pair{640, 295}, {640, 900}, {900, 645}, {1800, 400}, {2400, 1600}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + (perspective ? " perspective" : ""));
        std::vector<Vec3> corners;
        for (double x : {-1.0, 1.0})
          for (double y : {-1.0, 1.0})
            for (double z : {-1.0, 1.0}) corners.push_back(scene.ToScene({x, y, z}));
        for (const Vec3& end : {Vec3{1.5, 0, 0}, Vec3{0, 1.5, 0}, Vec3{0, 0, 1.5}}) corners.push_back(scene.ToScene(end));
        double spread = 0;
        for (const Vec3& v : corners) {
          const Projected p = Project(scene.Camera, v, w, h);
          EXPECT_TRUE(p.X >= 0 && p.X <= w && p.Y >= 0 && p.Y <= h) << p.X << ", " << p.Y;
          spread = std::max(spread, std::abs(p.Y - h / 2.0) / h);
          spread = std::max(spread, std::abs(p.X - w / 2.0) / w);
        }
        // Not lost in a corner of a large window either.
        EXPECT_GT(spread, 0.2);
      }
    }
  }
}

// The grid planes are painted before the surface and the points, so the
// surface covers them wherever the two meet.
TEST(Scene3D, TheGridPlanesArePaintedBehindTheSurface) {
  class Ordered : public plottest::RecordingPlotCanvas {
   public:
    void LineTo(Integer x, Integer y) override {
      RecordingPlotCanvas::LineTo(x, y);
      Order.push_back(Lines.back().Pen.Color == clBlack ? 'g' : 'p');
    }
    void Polygon(const std::vector<PlotPoint>& points) override {
      RecordingPlotCanvas::Polygon(points);
      Order.push_back('q');
    }
    std::string Order;
  };
  PlotInfoRec c = Surface(3, 3);
  const std::vector<PlotInfoRec> curves{c};
  Scene3D scene;
  scene.Load(&curves);
  scene.SetResolution(0);
  scene.ShowAxes = false;
  Ordered canvas;
  RenderScene(scene, canvas, 900, 645);
  const std::size_t lastPlane = canvas.Order.rfind('p'), firstCell = canvas.Order.find('q');
  ASSERT_NE(lastPlane, std::string::npos);
  ASSERT_NE(firstCell, std::string::npos);
  EXPECT_LT(lastPlane, firstCell);
  EXPECT_NE(canvas.Order.find('g'), std::string::npos);  // the surface's own lines still drawn
}

TEST(Scene3D, GridPlaneValuesAndResolution) {
  PlotInfoRec c = Surface(2, 2);
  c.XYData[0][1] = 0;  // x 0..1
  c.XYData[0][2] = 1;
  c.XYData[1][1] = 0;  // y on a log axis, 1..100
  c.XYData[1][2] = 2;
  c.LogLinear[1] = 1;
  c.XYData[0][3] = -4;  // z -4..6
  c.XYData[1][3] = 6;
  struct Case {
    int Axis;
    Integer Position;
    Extended Value;
  } cases[] = {{0, 0, 0.5}, {0, -500, 0}, {0, 500, 1}, {1, 0, 10}, {1, 500, 100}, {2, 0, 1}, {2, 500, 6}};
  for (const Case& k : cases) EXPECT_NEAR(static_cast<double>(*GridPlaneValue(c, k.Axis, k.Position)), k.Value, 1e-12);

  Scene3D scene;
  for (auto [pos, step] : {std::pair{0, 0.025}, {60, 0.013}, {100, 0.005}}) {
    scene.SetResolution(pos);
    EXPECT_NEAR(scene.Step, step, 1e-12);
  }
}

TEST(Scene3D, RenderedSurfaceShowsItsColoursAndTheGridPlanes) {
  // Heights rise with i; colour values follow heights, so the high edge is
  // red and the low edge blue.
  PlotInfoRec c = Surface(2, 2);
  for (std::size_t k = 20; k < c.XYData[0].size(); ++k) c.XYData[1][k] = c.XYData[0][k] / 0.08;
  const std::vector<PlotInfoRec> curves{c};
  Scene3D scene;
  scene.Load(&curves);
  scene.SetResolution(0);
  plottest::RecordingPlotCanvas canvas;
  RenderScene(scene, canvas, 800, 600);
  bool red = false, blue = false;
  for (const auto& s : canvas.Shapes) {
    red = red || s.Brush.Color == MakeTColor(255, 0, 0);
    blue = blue || s.Brush.Color == MakeTColor(0, 0, 255);
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
  bool planeLines[3] = {};
  const TColor planeColors[3] = {MakeTColor(255, 0, 0), MakeTColor(0, 128, 0), MakeTColor(0, 0, 255)};
  for (const auto& line : canvas.Lines)
    for (int a = 0; a < 3; ++a) planeLines[a] = planeLines[a] || line.Pen.Color == planeColors[a];
  EXPECT_TRUE(planeLines[0] && planeLines[1] && planeLines[2]);
}

TEST(Scene3D, GridLinesFollowTheSurfaceJustAboveIt) {
  PlotInfoRec flat = Surface(3, 3);
  for (std::size_t k = 20; k < flat.XYData[0].size(); ++k) flat.XYData[0][k] = 0.25;
  const std::vector<PlotInfoRec> curves{flat};
  for (auto [xLines, yLines] : {std::pair{true, false}, {false, true}, {false, false}}) {
    Scene3D scene;
    scene.Load(&curves);
    scene.XGridLines = xLines;
    scene.YGridLines = yLines;
    bool any = false;
    for (const Primitive& p : ScenePrimitives(scene)) {
      if (p.Type != Primitive::Line || p.Color != clBlack) continue;
      any = true;
      ASSERT_EQ(p.Corners.size(), 2u);
      for (const Vec3& c : p.Corners) {
        EXPECT_NEAR(c.Y, -0.5 + 0.0105, 1e-12);
        // Across X lines x is fixed at a tenth inside the edges; scene z
        // carries the surface's y, reversed about 1.
        const double fixed = xLines ? c.X : 1 - c.Z;
        EXPECT_NEAR(fixed * 10, std::round(fixed * 10), 1e-9);
        EXPECT_LE(std::abs(fixed), 0.9 + 1e-9);
      }
    }
    EXPECT_EQ(any, xLines || yLines);
  }
}

TEST(Scene3D, SceneLegendLabelsTheColourValuesRange) {
  // Heights 0..10; a separate colour variable -4..4 colours the surface.
  std::vector<PlotInfoRec> curves{Surface(2, 2)};
  curves[0].XYData[0][3] = 0;
  curves[0].XYData[1][3] = 10;
  curves[0].XYData[0][10] = -4;
  curves[0].XYData[1][10] = 4;
  Scene3D scene;
  scene.Load(&curves);
  plottest::RecordingPlotCanvas canvas;
  DrawSceneLegend(scene, canvas, 1);
  ASSERT_EQ(canvas.Texts.size(), 11u);
  EXPECT_EQ(canvas.Texts.front().Text, "4");
  EXPECT_EQ(canvas.Texts.back().Text, "-4");

  // Colour of the heights themselves (equal ranges kept): the height range.
  curves[0].XYData[0][10] = curves[0].XYData[1][10] = 0;
  plottest::RecordingPlotCanvas heights;
  DrawSceneLegend(scene, heights, 1);
  ASSERT_EQ(heights.Texts.size(), 11u);
  EXPECT_EQ(heights.Texts.front().Text, "10");

  // A point plot has no legend.
  curves = {Points(3, 1, 1, 0)};
  plottest::RecordingPlotCanvas none;
  DrawSceneLegend(scene, none, 1);
  EXPECT_TRUE(none.Texts.empty());
}

TEST(Scene3D, LegendSwatchesAndLabelsFollowTheColourBar) {
  plottest::RecordingPlotCanvas canvas;
  Draw3DLegend(canvas, 1, ColorMode::Rainbow, 500, 0, 10);
  ASSERT_EQ(canvas.Polygons.size(), 11u);
  // Drawn from the bottom (lowest, blue) to the top (highest, red).
  EXPECT_EQ(canvas.Shapes.front().Brush.Color, MakeTColor(0, 0, 255));
  EXPECT_EQ(canvas.Shapes.back().Brush.Color, MakeTColor(255, 0, 0));
  EXPECT_EQ(canvas.Polygons.back()[0], (PlotPoint{0, 100}));
  EXPECT_EQ(canvas.Polygons.front()[0].Y, 100 + 167);
  ASSERT_EQ(canvas.Texts.size(), 11u);
  EXPECT_EQ(canvas.Texts.front().Text, "10");
  EXPECT_EQ(canvas.Texts[1].Text, "9");
  EXPECT_EQ(canvas.Texts.back().Text, "0");
  EXPECT_TRUE(canvas.Texts.front().Font.Bold);
  EXPECT_EQ(canvas.Texts.front().X, 30);

  // Colour bar at 1000: colours doubled, labels halved.
  plottest::RecordingPlotCanvas doubled;
  Draw3DLegend(doubled, 1, ColorMode::Rainbow, 1000, 0, 10);
  ASSERT_EQ(doubled.Texts.size(), 11u);
  EXPECT_EQ(doubled.Texts.front().Text, "5");
  EXPECT_EQ(doubled.Texts[1].Text, "4.5");
  EXPECT_EQ(doubled.Texts.back().Text, "0");

  struct Case {
    int Level;
    ColorMode Mode;
    TColor Color;
  } cases[] = {
      {0, ColorMode::Gray, clBlack},
      {10, ColorMode::Gray, MakeTColor(229, 229, 229)},
      {5, ColorMode::Rainbow, MakeTColor(129, 255, 0)},
      {0, ColorMode::RedBlue, MakeTColor(0, 0, 255)},
      {10, ColorMode::RedBlue, MakeTColor(255, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(LegendLevelColor(c.Level, 10, c.Mode), c.Color) << c.Level;
}

TEST(Scene3D, RotationTurnsTheCameraAroundTheSurface) {
  const auto distance = [](const Camera3D& c) {
    return std::hypot(c.Position.X - c.Target.X, c.Position.Y - c.Target.Y, c.Position.Z - c.Target.Z);
  };
  Scene3D scene;
  scene.PresetSide();  // on the z axis, level with the target
  const double r = distance(scene.Camera);
  scene.Rotate(0, 90);  // a quarter turn brings it to the x axis
  EXPECT_NEAR(scene.Camera.Position.X, r, 1e-3);
  EXPECT_NEAR(scene.Camera.Position.Y, 0, 1e-9);
  EXPECT_NEAR(scene.Camera.Position.Z, 1, 1e-3);
  scene.Rotate(30, 0);  // pitch raises it, the turn stays
  EXPECT_NEAR(scene.Camera.Position.Y, r * 0.5, 1e-9);
  EXPECT_NEAR(scene.Camera.Position.Z, 1, 1e-3);
  scene.Rotate(400, 0);  // never over the top
  EXPECT_GT(scene.Camera.Position.X, 0);
  EXPECT_LT(scene.Camera.Position.Y, r);
  scene.Rotate(std::nan(""), 5);
  EXPECT_NEAR(distance(scene.Camera), r, 1e-9);
  // The view stays upright: the target's projection is the window centre
  // and a point above it is drawn higher up.
  const Projected centre = Project(scene.Camera, scene.Camera.Target, 800, 600);
  const Projected above = Project(scene.Camera, {0, 0.5, 1}, 800, 600);
  EXPECT_NEAR(centre.X, 400, 1e-6);
  EXPECT_LT(above.Y, centre.Y);
}

TEST(Scene3D, AxisTextsShowTheLimitsAndNamesAlignedAtTheirPoints) {
  PlotInfoRec c = Surface(2, 2);
  c.XYData[0][1] = -2;
  c.XYData[0][2] = 3.5;
  c.XYData[1][1] = 10;
  c.XYData[1][2] = 20;
  c.XYData[0][3] = 0;
  c.XYData[1][3] = 125;
  c.AxisName[0] = "len";
  c.AxisName[1] = "width";
  c.ContourVarAxisName = "P";
  const std::vector<PlotInfoRec> curves{c};
  Scene3D scene;
  scene.Load(&curves);
  scene.SetAxisScaleTexts(true);
  scene.SetAxisNameTexts(true);
  const std::pair<FlatTextIndex, std::string> expected[] = {
      {XText1, "-2"}, {XText2, "3.5"}, {YText1, "10"}, {YText2, "20"}, {ZText1, "0"},
      {ZText2, "125"}, {XName, "len"}, {YName, "width"}, {ZName, "P"},
  };
  for (const auto& [k, text] : expected) EXPECT_EQ(scene.Texts[k].Text, text) << k;

  plottest::RecordingPlotCanvas canvas;
  RenderScene(scene, canvas, 800, 600);
  ASSERT_EQ(canvas.Texts.size(), 9u);
  // Each text's alignment point is its projected position: XText2 ends
  // there (right, top), ZText1 ends above it (right, bottom), XName is
  // centred on it.
  const auto placed = [&](const std::string& text) {
    for (const auto& t : canvas.Texts)
      if (t.Text == text) return t;
    ADD_FAILURE() << text;
    return plottest::WrittenText{};
  };
  const auto at = [&](FlatTextIndex k) { return Project(scene.Camera, scene.Texts[k].Position, 800, 600); };
  const auto x2 = placed("3.5");
  EXPECT_NEAR(x2.X + canvas.TextWidth("3.5"), at(XText2).X, 1);
  EXPECT_NEAR(x2.Y, at(XText2).Y, 1);
  const auto z1 = placed("0");
  EXPECT_NEAR(z1.X + canvas.TextWidth("0"), at(ZText1).X, 1);
  EXPECT_NEAR(z1.Y + canvas.TextHeight("0"), at(ZText1).Y, 1);
  const auto name = placed("len");
  EXPECT_NEAR(name.X + canvas.TextWidth("len") / 2, at(XName).X, 1);
  EXPECT_TRUE(name.Font.Bold);
  EXPECT_LT(name.Font.Height, 0);
  EXPECT_EQ(name.Font.Escapement, 0);
  // The y texts read along the y axis as the window shows it, upright, so
  // the y minimum never runs into the x maximum at their shared corner.
  const auto along = [&](FlatTextIndex k) {
    const auto from = at(k);
    const auto to = Project(scene.Camera, {scene.Texts[k].Position.X, scene.Texts[k].Position.Y,
                                           scene.Texts[k].Position.Z - 1}, 800, 600);
    double a = std::atan2(-(to.Y - from.Y), to.X - from.X) * 1800 / 3.14159265358979;
    if (a > 900) a -= 1800;
    if (a < -900) a += 1800;
    return a;
  };
  for (const char* text : {"10", "20", "width"}) {
    const auto y = placed(text);
    EXPECT_NE(y.Font.Escapement, 0) << text;
    EXPECT_LE(std::abs(y.Font.Escapement), 900) << text;
    EXPECT_NEAR(y.Font.Escapement, along(text == std::string("10") ? YText1 : text == std::string("20") ? YText2 : YName), 1)
        << text;
  }

  scene.SetAxisScaleTexts(false);
  scene.SetAxisNameTexts(false);
  for (const FlatText& t : scene.Texts) EXPECT_TRUE(t.Text.empty());
  plottest::RecordingPlotCanvas cleared;
  RenderScene(scene, cleared, 800, 600);
  EXPECT_TRUE(cleared.Texts.empty());
}

TEST(Scene3D, PointsThatAreNotNumbersAreLeftOut) {
  PlotInfoRec c = Points(3, 1, 1, 1);
  c.XYData[0][20] = std::nan("");  // x of the first point
  c.XYData[1][22] = 1e300;          // y of the third, far out but a number
  const std::vector<PlotInfoRec> curves{c};
  Scene3D scene;
  scene.Load(&curves);
  for (Boolean& shown : scene.Planes.Shown) shown = false;
  scene.ShowAxes = false;
  plottest::RecordingPlotCanvas canvas;
  RenderScene(scene, canvas, 800, 600);
  // The first point's mark and the line from it are left out.
  const TColor color = ColorOfIndex(3);
  int marks = 0;
  for (const auto& s : canvas.Shapes) marks += s.Brush.Color == color;
  EXPECT_EQ(marks, 2);
  int joins = 0;
  for (const auto& l : canvas.Lines) joins += l.Pen.Color == color;
  EXPECT_EQ(joins, 1);
}

TEST(Scene3D, AxesRunFromTheSurfaceCentreWithOptionalEndMarks) {
  for (auto [axes, marks] : {std::pair{true, false}, {true, true}, {false, false}}) {
    Scene3D scene;
    for (Boolean& shown : scene.Planes.Shown) shown = false;
    scene.ShowAxes = axes;
    scene.AxisEndMarks = marks;
    std::vector<Vec3> lineEnds, markAt;
    for (const Primitive& p : ScenePrimitives(scene)) {
      if (p.Type == Primitive::Line) {
        EXPECT_EQ(p.Corners[0], (Vec3{0, 0, 1}));
        lineEnds.push_back(p.Corners[1]);
      } else if (p.Type == Primitive::Mark) {
        EXPECT_EQ(p.Color, clBlack);
        markAt.push_back(p.Corners[0]);
      }
    }
    // Surface x, y and height, in scene coordinates.
    const std::vector<Vec3> ends{{1.5, 0, 1}, {0, 0, -0.5}, {0, 1.5, 1}};
    EXPECT_EQ(lineEnds, axes ? ends : std::vector<Vec3>{});
    EXPECT_EQ(markAt, marks ? ends : std::vector<Vec3>{});
  }
}
