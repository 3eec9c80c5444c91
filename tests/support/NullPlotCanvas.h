// A plot canvas that keeps only the pen, the brush and the pen position and
// measures text with fixed metrics (7 pixels a character, 13 a line); test
// canvases record or count on top of it.
#pragma once

#include <string_view>
#include <vector>

#include "plots/drawing/PlotCanvas.h"

class NullPlotCanvas : public TPlotCanvas {
 public:
  PlotPen Pen() const override { return pen_; }
  void SetPen(const PlotPen& pen) override { pen_ = pen; }
  PlotBrush Brush() const override { return brush_; }
  void SetBrush(const PlotBrush& brush) override { brush_ = brush; }
  PlotPoint PenPos() const override { return pos_; }
  void MoveTo(Integer x, Integer y) override { pos_ = {x, y}; }
  void LineTo(Integer x, Integer y) override { pos_ = {x, y}; }
  void Rectangle(const PlotRect&) override {}
  void Ellipse(const PlotRect&) override {}
  void Polygon(const std::vector<PlotPoint>&) override {}
  void FillRect(const PlotRect&) override {}
  void SelectFont(const PlotFontSpec&) override {}
  Integer TextWidth(std::string_view text) override { return 7 * static_cast<Integer>(text.size()); }
  Integer TextHeight(std::string_view) override { return 13; }
  void TextOut(Integer x, Integer y, std::string_view text, Boolean) override {
    pos_ = {x + TextWidth(text), y};
  }
  void ClipRect(const PlotRect&) override {}
  void ClipEllipse(const PlotRect&) override {}
  void NoClip() override {}

 protected:
  PlotPen pen_;
  PlotBrush brush_;
  PlotPoint pos_;
};
