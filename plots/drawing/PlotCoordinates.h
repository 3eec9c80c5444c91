// The low-level services every plot renderer draws through: values to
// pixels, pens from line and colour numbers, dashed lines whose pattern runs
// on across the segments of a polyline, justified text and the extent box.
#pragma once

#include <array>
#include <string_view>

#include "core/NumberFormat.h"
#include "core/Types.h"
#include "plots/drawing/PlotPass.h"

// The one road from a real to a pixel: rounded half to even, NaN 32600,
// anything beyond +-32600 clamped to it.
inline constexpr Integer PixelLimit = 32600;
Integer ClampedPixel(Extended value);
// Rounded half to even; 0 when the value is no number or beyond 32 bits.
Integer RoundOrZero(Extended value);
// A position for a 16-bit rectangle field, limited to its range.
SmallInt ClampToSmallInt(Integer value);


Extended PlotPower(Extended base, Extended exponent);  // 0 unless base > 0
Extended PlotLog10(Extended x);                        // x <= 0 counts as 1e-9
Extended SegmentAngle(PlotPoint p1, PlotPoint p2);
Extended SegmentLength(PlotPoint p1, PlotPoint p2);

// Value n (1-based) of the curve's X (axis 1) or Y (axis 2) data; 0 when
// there is no curve, no such array or no such value.
Extended PlotValue(int axis, Integer n, const PlotInfoRec* curve);

// Pixel column (axis 1) or row (axis 2) of value on the pass's current
// curve's axis, second and reversed axes included.
Integer ValueToPixel(const PlotPass& pass, int axis, Extended value);

// Widens the extent box to take in (x, y); not while printing or drawing a
// bitmap.
void FillPlotMinMax(PlotPass& pass, Integer x, Integer y);

void PenNormal(TPlotCanvas& canvas);
// The pen of line kind lineNo (0..16) in colour colorNo.
void SetPlotPen(const PlotDrawContext& context, TPlotCanvas& canvas, int lineNo, int colorNo);

// The dash phase a polyline carries from one segment to the next; a new
// polyline starts from the default.
struct DashState {
  Extended Finish = 0;
  Boolean IsSolid = false;
  Boolean LastDash = false;
};
// The segment in the canvas pen's dash style, drawn as solid pieces whose
// lengths scale with scale; the pen's style is kept.
void DrawDottedLine(TPlotCanvas& canvas, PlotPoint p1, PlotPoint p2, DashState& dash, Extended scale);

// Text extent in pixels; 0 for an empty text.
Integer TextWidthP(TPlotCanvas& canvas, std::string_view text);
Integer TextHeightP(TPlotCanvas& canvas, std::string_view text);
// Writes text at the reference point (x, y) with the pass's justification.
void OutTextxyP(PlotPass& pass, Integer x, Integer y, std::string_view text, Boolean opaque);
void SetTextJustify(PlotPass& pass, int horizontal, int vertical);

// Red, green, blue, alpha of a colour number for the 3-D view.
std::array<float, 4> ColorVectorOfIndex(int colorNo);
