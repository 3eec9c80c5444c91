// A plot canvas that records what is drawn, with fixed text metrics (7
// pixels a character, 13 a line), so renderers can be tested headless.
#pragma once

#include <string>
#include <vector>

#include "plots/drawing/PlotCanvas.h"
#include "support/NullPlotCanvas.h"

namespace plottest {

struct Stroke {
  PlotPoint From, To;
  PlotPen Pen;
};
struct WrittenText {
  Integer X = 0, Y = 0;
  std::string Text;
  Boolean Opaque = false;
  PlotFontSpec Font;
};

class RecordingPlotCanvas : public NullPlotCanvas {
 public:
  void LineTo(Integer x, Integer y) override {
    Lines.push_back({pos_, {x, y}, pen_});
    pos_ = {x, y};
  }
  void Rectangle(const PlotRect& r) override {
    Rectangles.push_back(r);
    Shapes.push_back({"rect", r, pen_, brush_});
  }
  void Ellipse(const PlotRect& r) override {
    Ellipses.push_back(r);
    Shapes.push_back({"ellipse", r, pen_, brush_});
  }
  void Polygon(const std::vector<PlotPoint>& points) override {
    Polygons.push_back(points);
    Shapes.push_back({"polygon", {}, pen_, brush_});
  }
  void RoundRect(const PlotRect& r, Integer, Integer) override { Shapes.push_back({"roundrect", r, pen_, brush_}); }
  void PolyBezier(const std::vector<PlotPoint>& points) override { Beziers.push_back(points); }
  void FillRect(const PlotRect& r) override { Fills.push_back({r, brush_.Color}); }
  void SelectFont(const PlotFontSpec& font) override { font_ = font; }
  void TextOut(Integer x, Integer y, std::string_view text, Boolean opaque) override {
    Texts.push_back({x, y, std::string(text), opaque, font_});
    pos_ = {x + TextWidth(text), y};
  }
  void ClipRect(const PlotRect& r) override { Clip = r; }
  void ClipEllipse(const PlotRect& r) override { Clip = r; }
  void NoClip() override { Clip = {}; }

  // The lengths of the drawn pieces along a horizontal line, and the gaps
  // between them, in drawing order.
  std::vector<Integer> HorizontalRuns() const {
    std::vector<Integer> runs;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      if (i > 0) runs.push_back(Lines[i].From.X - Lines[i - 1].To.X);
      runs.push_back(Lines[i].To.X - Lines[i].From.X);
    }
    return runs;
  }

  struct Fill {
    PlotRect Rect;
    TColor Color;
  };
  // Every filled or outlined shape with the pen and brush it was drawn with.
  struct Shape {
    std::string Kind;
    PlotRect Rect;
    PlotPen Pen;
    PlotBrush Brush;
  };
  std::vector<Shape> Shapes;
  std::vector<std::vector<PlotPoint>> Beziers;
  std::vector<Stroke> Lines;
  std::vector<PlotRect> Rectangles, Ellipses;
  std::vector<std::vector<PlotPoint>> Polygons;
  std::vector<Fill> Fills;
  std::vector<WrittenText> Texts;
  PlotRect Clip;

 private:
  PlotFontSpec font_;
};

}  // namespace plottest
