/*
 * Draws plot objects onto a canvas that records the calls, then checks the recorded shapes, lines,
 * pens and brushes. The fixture holds the plot, the canvas and a tool bar flag; a test adds
 * objects, calls Draw and reads the canvas. The records can be changed between two draws, because
 * they stay in the plot while the canvas starts afresh.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RecordingPlotCanvas.h"
#include "core/DisplayNames.h"
#include "diagram/records/PlotObjects.h"
#include "plots/drawing/PlotObjects.h"

using namespace plottest;

namespace {

constexpr TColor Red = 0x0000FF;

class PlotObjectsTest : public ::testing::Test {
 protected:
  // The reference points into a record owned by the list, so it is good until the list is cleared,
  // as some tests do between cases.
  PlotObjectRec& Add(PlotObjecttype type, SmallRect r, SmallInt lineNo = 1) {
    auto o = std::make_unique<PlotObjectRec>();
    o->ObjectType = type;
    o->theRect = r;
    o->LineNo = lineNo;
    plot.PlotObjectList.push_back(std::move(o));
    return *plot.PlotObjectList.back();
  }
  // Pads the points with zeros to the full buffer length, while NPts keeps the real number.
  // SingleArrow decides here between an open line and a closed polygon.
  PlotObjectRec& PolyLine(std::vector<TPoint> pts, Boolean open) {
    PlotObjectRec& o = Add(PPolyLine, {});
    o.Pts = pts;
    o.Pts.resize(PolyLinePointCount);
    o.NPts = static_cast<SmallInt>(pts.size());
    o.SingleArrow = open;
    return o;
  }
  void Draw(PlotDrawContext ctx = {}) {
    // A new canvas for each drawing, so the counts in a test cover the last Draw only.
    canvas = RecordingPlotCanvas();
    PlotPass pass(canvas, ctx);
    pass.ToolBarShown = toolBar;
    DrawPlotObjects(pass, plot, {0, 0, 400, 300});
  }
  // Returns copies, so a result stays usable after the next Draw has replaced the canvas.
  std::vector<RecordingPlotCanvas::Shape> ShapesOf(const char* kind) const {
    std::vector<RecordingPlotCanvas::Shape> out;
    for (const auto& s : canvas.Shapes)
      if (s.Kind == kind) out.push_back(s);
    return out;
  }
  MultiplePlotRec plot;
  RecordingPlotCanvas canvas;
  Boolean toolBar = false;
};

TEST_F(PlotObjectsTest, ArrowHeadsAtBothEndsUnlessSingle) {
  PlotObjectRec& line = Add(PLine, {10, 50, 110, 50});
  line.ArrowHead = ArrowHeadType::Filled;
  line.Curvature = 3;
  line.LineColor = Red;
  Draw();
  auto heads = ShapesOf("polygon");
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(canvas.Polygons[0][0], (PlotPoint{110, 50}));  // the tip at (Right, Bottom)
  EXPECT_EQ(canvas.Polygons[1][0], (PlotPoint{10, 50}));
  for (const auto& h : heads) {
    EXPECT_EQ(h.Brush.Style, PlotBrushStyle::Solid);
    EXPECT_EQ(h.Brush.Color, Red);
  }
  line.SingleArrow = true;
  Draw();
  ASSERT_EQ(canvas.Polygons.size(), 1u);
  EXPECT_EQ(canvas.Polygons[0][0], (PlotPoint{110, 50}));
}

TEST_F(PlotObjectsTest, BoxOutlineAndFillFollowTheirKinds) {
  struct Case {
    SmallInt lineNo, fillStyle;
    PlotPenStyle pen;
    PlotBrushStyle brush;
  } cases[] = {{1, 0, PlotPenStyle::Solid, PlotBrushStyle::Clear},
               {3, 1, PlotPenStyle::Dot, PlotBrushStyle::Solid},
               {4, 2, PlotPenStyle::Clear, PlotBrushStyle::BDiagonal},
               {4, 0, PlotPenStyle::Clear, PlotBrushStyle::Clear}};
  for (const Case& c : cases) {
    plot.PlotObjectList.clear();
    // The corners are given in reverse on purpose: the outline must come out ordered, as 20, 10,
    // 120, 80.
    PlotObjectRec& box = Add(PBox, {120, 80, 20, 10}, c.lineNo);
    box.FillStyleNo = c.fillStyle;
    Draw();
    auto rects = ShapesOf("rect");
    ASSERT_EQ(rects.size(), 1u) << c.lineNo;
    EXPECT_EQ(rects[0].Rect, (PlotRect{20, 10, 120, 80}));
    EXPECT_EQ(rects[0].Pen.Style, c.pen) << c.lineNo;
    EXPECT_EQ(rects[0].Brush.Style, c.brush) << c.fillStyle;
  }
  // Rounded corners and ellipses take the same outline.
  plot.PlotObjectList.clear();
  Add(PBox, {0, 0, 50, 50}, 4).Curvature = 10;
  Add(PCircle, {0, 0, 50, 50}, 4);
  Draw();
  ASSERT_EQ(ShapesOf("roundrect").size(), 1u);
  EXPECT_EQ(ShapesOf("roundrect")[0].Pen.Style, PlotPenStyle::Clear);
  ASSERT_EQ(ShapesOf("ellipse").size(), 1u);
  EXPECT_EQ(ShapesOf("ellipse")[0].Pen.Style, PlotPenStyle::Clear);
}

TEST_F(PlotObjectsTest, TransparentShapesDrawNotXor) {
  PlotObjectRec& box = Add(PBox, {0, 0, 50, 50});
  box.FillStyleNo = 1;
  box.isTransparent = true;
  PolyLine({{0, 0}, {40, 0}, {0, 40}}, false).isTransparent = true;
  Draw();
  ASSERT_EQ(canvas.Shapes.size(), 2u);
  EXPECT_EQ(canvas.Shapes[0].Pen.Mode, PlotPenMode::NotXor);
  EXPECT_EQ(canvas.Shapes[1].Pen.Mode, PlotPenMode::NotXor);
  EXPECT_EQ(canvas.Pen().Mode, PlotPenMode::Copy);  // restored
}

TEST_F(PlotObjectsTest, PrintingWithoutColourGreysBoxesAndWhitensSolidPolygons) {
  PlotObjectRec& box = Add(PBox, {0, 0, 50, 50});
  box.LineColor = box.FillColor = Red;
  box.FillStyleNo = 1;
  PlotObjectRec& polygon = PolyLine({{0, 0}, {40, 0}, {0, 40}}, false);
  polygon.FillColor = Red;
  polygon.FillStyleNo = 1;
  PlotDrawContext ctx;
  ctx.Printing = true;
  ctx.PrintColor = false;
  Draw(ctx);
  ASSERT_EQ(canvas.Shapes.size(), 2u);
  EXPECT_EQ(canvas.Shapes[0].Brush.Color, GrayLevelOfColor(Red));
  EXPECT_EQ(canvas.Shapes[0].Pen.Color, GrayLevelOfColor(Red));
  EXPECT_NE(GrayLevelOfColor(Red), Red);
  // A polygon with a solid fill turns white, unlike the box, whose fill becomes grey.
  EXPECT_EQ(canvas.Shapes[1].Brush.Color, clWhite);
  EXPECT_EQ(canvas.Shapes[1].Brush.Style, PlotBrushStyle::Solid);
  // In colour both keep their red.
  Draw();
  EXPECT_EQ(canvas.Shapes[0].Brush.Color, Red);
  EXPECT_EQ(canvas.Shapes[1].Brush.Color, Red);
}

TEST_F(PlotObjectsTest, SmoothPolylineIsABezierThroughWholePieces) {
  std::vector<TPoint> pts;
  for (Integer i = 0; i < 8; ++i) pts.push_back({10 * i, (i % 2) * 20});
  PlotObjectRec& o = PolyLine(pts, true);
  o.Smooth = true;
  Draw();
  ASSERT_EQ(canvas.Beziers.size(), 1u);
  // A Bezier takes one start point and three more for each piece, so eight points give 1 + 2 * 3 =
  // 7. The eighth is left out and the curve ends at the seventh, (60, 0).
  ASSERT_EQ(canvas.Beziers[0].size(), 7u);
  EXPECT_EQ(canvas.Beziers[0].back(), (PlotPoint{60, 0}));
  EXPECT_TRUE(canvas.Lines.empty());  // no control polygon without the tool bar
  toolBar = true;
  Draw();
  ASSERT_EQ(canvas.Lines.size(), 7u);  // the dotted control polygon through all eight
  EXPECT_EQ(canvas.Lines[0].Pen.Style, PlotPenStyle::Dot);
  o.Smooth = false;
  Draw();
  EXPECT_TRUE(canvas.Beziers.empty());
  // The tool bar flag is still on, so the seven lines here are the polyline itself, solid and not
  // dotted.
  EXPECT_EQ(canvas.Lines.size(), 7u);
  EXPECT_EQ(canvas.Lines[0].Pen.Style, PlotPenStyle::Solid);
}

TEST_F(PlotObjectsTest, PolylinePointCountsOutsideTheBufferAreClamped) {
  PlotObjectRec& o = PolyLine({{0, 0}, {5, 5}}, true);
  for (SmallInt n : {SmallInt(-7), SmallInt(0), SmallInt(30000)}) {
    o.NPts = n;
    Draw();
    // 30000 is cut to the 500 points of the buffer, which are joined by 499 lines; zero and
    // negative counts draw nothing.
    EXPECT_EQ(canvas.Lines.size(), n > 0 ? 499u : 0u) << n;
  }
  o.Pts.clear();  // no point array at all
  o.NPts = 3;
  Draw();
  EXPECT_TRUE(canvas.Lines.empty());
}

TEST_F(PlotObjectsTest, PenWidthsScaleWithTheDevice) {
  // Line kinds 2 and 5 are two wide and the scale multiplies that, 2 * 3 = 6. Kinds 1, 3 and 8
  // start from one, while kind 7 is still 1 wide at scale 2.
  struct Case {
    SmallInt lineNo;
    Extended scale;
    Integer width;
  } cases[] = {{2, 3, 6}, {1, 3, 3}, {5, 3, 6}, {3, 3, 3}, {2, 1, 2}, {1, 1, 1}, {8, 2, 2}, {7, 2, 1}};
  for (const Case& c : cases) {
    plot.PlotObjectList.clear();
    Add(PLine, {0, 0, 100, 0}, c.lineNo);
    PlotDrawContext ctx;
    ctx.DeviceScale = c.scale;
    Draw(ctx);
    ASSERT_FALSE(canvas.Lines.empty()) << c.lineNo;
    EXPECT_EQ(canvas.Lines[0].Pen.Width, c.width) << c.lineNo << " at " << static_cast<double>(c.scale);
  }
  // A polygon of a thick dotted kind is outlined solid and thick.
  plot.PlotObjectList.clear();
  PolyLine({{0, 0}, {40, 0}, {0, 40}}, false).LineNo = 5;
  Draw();
  ASSERT_EQ(canvas.Shapes.size(), 1u);
  EXPECT_EQ(canvas.Shapes[0].Pen.Style, PlotPenStyle::Solid);
  EXPECT_EQ(canvas.Shapes[0].Pen.Width, 2);
}

TEST_F(PlotObjectsTest, HandlesOnlyOnTheScreen) {
  Add(PBox, {0, 0, 100, 50}).Selected = true;
  Add(PLine, {200, 10, 300, 90}).Selected = true;
  Draw();
  auto handles = ShapesOf("rect");
  ASSERT_EQ(handles.size(), 1u + 8u + 2u);  // the box itself, its eight, the line's two
  // A handle reaches 3 pixels to each side of its point: the first is around the corner (0, 0),
  // the next around the middle of the top edge, (50, 0). Index 10 is the last one, at the line's
  // end (300, 90).
  EXPECT_EQ(handles[1].Rect, (PlotRect{-3, -3, 3, 3}));
  EXPECT_EQ(handles[2].Rect, (PlotRect{47, -3, 53, 3}));
  EXPECT_EQ(handles[10].Rect, (PlotRect{297, 87, 303, 93}));
  // Copying a picture is tried first, then printing; in both only the box itself is left.
  for (int mode = 0; mode < 2; ++mode) {
    PlotDrawContext ctx;
    (mode ? ctx.Printing : ctx.CopyingPicture) = true;
    Draw(ctx);
    EXPECT_EQ(ShapesOf("rect").size(), 1u) << mode;
  }
}

TEST_F(PlotObjectsTest, UnreadablePictureGetsAFrameAndKeepsItsBytes) {
  PlotObjectRec& pic = Add(PMeta, {10, 20, 110, 70});
  pic.Picture = {0x01, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x00, 0x00, 0xFF};  // an old metafile's start
  // Taken before drawing, to show that a picture which can't be shown isn't altered or emptied
  // either.
  const std::vector<Byte> before = pic.Picture;
  Draw();
  auto frames = ShapesOf("rect");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Rect, (PlotRect{10, 20, 110, 70}));
  EXPECT_EQ(frames[0].Brush.Style, PlotBrushStyle::Clear);
  EXPECT_EQ(pic.Picture, before);
}

TEST_F(PlotObjectsTest, ObjectsWidenTheExtentAndSkipDuringAnimation) {
  Add(PLine, {-40, 10, 30, 500});
  PlotObjectRec& skipped = Add(PBox, {600, 600, 700, 700});
  skipped.AnimateSkip = true;
  RecordingPlotCanvas c;
  // The pass is built by hand because Draw offers no way to set Extent and Animating or to read
  // the extent afterwards.
  PlotPass pass(c, PlotDrawContext{});
  pass.Extent = {0, 0, 100, 100};
  pass.Animating = true;
  DrawPlotObjects(pass, plot, {0, 0, 100, 100});
  // The line stretches the left side to -40 and the bottom to 500, and the other two sides keep
  // their values. The skipped box would have pushed right and bottom to 700, so it neither counts
  // nor draws.
  EXPECT_EQ(pass.Extent, (PlotRect{-40, 0, 100, 500}));
  EXPECT_TRUE(c.Rectangles.empty());
}

}  // namespace
