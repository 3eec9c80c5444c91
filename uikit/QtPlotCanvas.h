// The plot canvas on a QPainter: the plot window, a QImage, an SVG
// generator or the printer. Fonts come from the plot font settings (face
// substituted by an installed family, symbol-font text drawn as Unicode),
// turned about the top-left of their cell as the engine expects.
#pragma once

#include <QFont>
#include <QPainter>

#include "plots/drawing/PlotCanvas.h"

class TQtPlotCanvas : public TPlotCanvas {
 public:
  // raster: the target keeps pixels (widget, image), so masked and xor pens
  // work; on SVG and printers they are drawn plainly.
  TQtPlotCanvas(QPainter& painter, Boolean raster);

  PlotPen Pen() const override { return pen_; }
  void SetPen(const PlotPen& pen) override { pen_ = pen; }
  PlotBrush Brush() const override { return brush_; }
  void SetBrush(const PlotBrush& brush) override { brush_ = brush; }
  PlotPoint PenPos() const override { return pos_; }
  void MoveTo(Integer x, Integer y) override { pos_ = {x, y}; }
  void LineTo(Integer x, Integer y) override;
  void Rectangle(const PlotRect& r) override;
  void Ellipse(const PlotRect& r) override;
  void Polygon(const std::vector<PlotPoint>& points) override;
  void FillRect(const PlotRect& r) override;
  void RoundRect(const PlotRect& r, Integer w, Integer h) override;
  void PolyBezier(const std::vector<PlotPoint>& points) override;
  // SVG or any image format Qt reads; not the metafiles of old documents.
  Boolean DrawPicture(const PlotRect& r, const std::vector<Byte>& bytes) override;
  void SelectFont(const PlotFontSpec& font) override;
  Integer TextWidth(std::string_view text) override;
  Integer TextHeight(std::string_view text) override;
  void TextOut(Integer x, Integer y, std::string_view text, Boolean opaque) override;
  void ClipRect(const PlotRect& r) override;
  void ClipEllipse(const PlotRect& r) override;
  void NoClip() override;

  // The colour a stored colour stands for (the button face included).
  static QColor ColorOf(TColor color);

 private:
  void ApplyPen();
  void ApplyBrush();
  QString Text(std::string_view text) const;

  QPainter& painter_;
  Boolean raster_;
  PlotPen pen_;
  PlotBrush brush_;
  PlotPoint pos_;
  PlotFontSpec spec_;
  QFont font_;
  Boolean symbol_ = false;
};
