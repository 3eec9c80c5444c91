// What the plot renderers draw on: the plot window, a picture (bitmap, SVG)
// or the printer. Coordinates are device pixels with Y downward; text is code
// page 1252, and text in the symbol face is turned into Unicode by the
// implementation. The renderers ask for nothing else, so a recording canvas
// with fixed metrics can test them.
#pragma once

#include <string_view>
#include <vector>

#include "core/DisplayNames.h"
#include "core/Types.h"

struct PlotPoint {
  Integer X = 0, Y = 0;
  friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

struct PlotRect {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const PlotRect&, const PlotRect&) = default;
};

enum class PlotPenStyle { Solid, Dot, Dash, DashDot, Clear };
// Copy draws the pen's colour; Mask only darkens what lies under the line
// (grid lines); NotXor draws outlines that a second drawing removes.
enum class PlotPenMode { Copy, Mask, NotXor };
// Hatches: BDiagonal rises left to right (/), FDiagonal falls (\), Cross is
// horizontal and vertical, DiagCross both diagonals.
enum class PlotBrushStyle { Solid, Clear, BDiagonal, FDiagonal, Cross, DiagCross, Horizontal, Vertical };

struct PlotPen {
  TColor Color = clBlack;
  Integer Width = 1;  // 0: the thinnest line of the device
  PlotPenStyle Style = PlotPenStyle::Solid;
  PlotPenMode Mode = PlotPenMode::Copy;
  friend bool operator==(const PlotPen&, const PlotPen&) = default;
};

struct PlotBrush {
  TColor Color = clWhite;
  PlotBrushStyle Style = PlotBrushStyle::Solid;
  friend bool operator==(const PlotBrush&, const PlotBrush&) = default;
};

class TPlotCanvas {
 public:
  virtual ~TPlotCanvas() = default;

  virtual PlotPen Pen() const = 0;
  virtual void SetPen(const PlotPen& pen) = 0;
  virtual PlotBrush Brush() const = 0;
  virtual void SetBrush(const PlotBrush& brush) = 0;

  virtual PlotPoint PenPos() const = 0;
  virtual void MoveTo(Integer x, Integer y) = 0;
  // A line from the pen position to (x, y), which becomes the pen position;
  // the end point itself is not drawn.
  virtual void LineTo(Integer x, Integer y) = 0;

  // Filled with the brush and outlined with the pen.
  virtual void Rectangle(const PlotRect& r) = 0;
  virtual void Ellipse(const PlotRect& r) = 0;
  virtual void Polygon(const std::vector<PlotPoint>& points) = 0;
  // The brush colour over r, no outline.
  virtual void FillRect(const PlotRect& r) = 0;
  // A rectangle whose corners are quarter ellipses of w by h; targets that
  // cannot round them draw square corners.
  virtual void RoundRect(const PlotRect& r, Integer w, Integer h) {
    (void)w;
    (void)h;
    Rectangle(r);
  }
  // Cubic Bezier pieces through 3n + 1 points (each piece: an end, two
  // control points, the next end) with the pen; the default draws them as
  // short straight pieces.
  virtual void PolyBezier(const std::vector<PlotPoint>& points) {
    if (points.size() < 4) return;
    MoveTo(points[0].X, points[0].Y);
    for (std::size_t i = 0; i + 3 < points.size(); i += 3) {
      for (int k = 1; k <= 16; ++k) {
        const double t = k / 16.0, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        const auto at = [&](Integer PlotPoint::*m) {
          return static_cast<Integer>(a * points[i].*m + b * points[i + 1].*m + c * points[i + 2].*m +
                                      d * points[i + 3].*m + 0.5);
        };
        LineTo(at(&PlotPoint::X), at(&PlotPoint::Y));
      }
    }
  }
  // A picture's stored bytes drawn into r; false when this target cannot
  // read them (the caller draws a placeholder instead).
  virtual Boolean DrawPicture(const PlotRect& r, const std::vector<Byte>& bytes) {
    (void)r;
    (void)bytes;
    return false;
  }

  // The font of the following texts and measurements.
  virtual void SelectFont(const PlotFontSpec& font) = 0;
  virtual Integer TextWidth(std::string_view text) = 0;
  virtual Integer TextHeight(std::string_view text) = 0;
  // Text with the top-left of its cell at (x, y) (turned about that point by
  // the font's escapement); an opaque text first fills its cell white.
  virtual void TextOut(Integer x, Integer y, std::string_view text, Boolean opaque) = 0;

  // Later drawing keeps inside r (or the ellipse in r); none lifts it.
  virtual void ClipRect(const PlotRect& r) = 0;
  virtual void ClipEllipse(const PlotRect& r) = 0;
  virtual void NoClip() = 0;
};
