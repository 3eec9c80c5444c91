// The pure geometry of the diagram: the 16-bit clamp of stored coordinates,
// rotation of pictures and corners, smoothing, the drawing tools'
// constraints, the fit of a diagram on a printed page and the mapping into
// a picture, and a guard that puts every mapped position back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

// ---- 16-bit coordinates ----

SmallInt ClampSmall(int64_t v);
// Rounded (halves to even) and clamped; NaN gives 0.
SmallInt RoundClampSmall(Extended v);

// ---- rotation ----

// A 24-bit bitmap as plain rows: Width * 3 bytes per row, top row first,
// three bytes per pixel copied as they stand.
struct TRgb24Image {
  Integer Width = 0, Height = 0;
  std::vector<Byte> Bits;  // Width * Height * 3
  TRgb24Image() = default;
  TRgb24Image(Integer w, Integer h);  // white
  Byte* Pixel(Integer x, Integer y) { return Bits.data() + (std::size_t(y) * Width + x) * 3; }
  const Byte* Pixel(Integer x, Integer y) const {
    return Bits.data() + (std::size_t(y) * Width + x) * 3;
  }
};
// The bitmap turned counter-clockwise (on screen) by angle degrees, nearest
// neighbour, into the bounding box of the turned rectangle, white where no
// source pixel falls.
TRgb24Image RotateBitmap(const TRgb24Image& source, Extended angle);
// Where a rotated bitmap of a W x H rectangle at (left, top) is drawn:
// (left - (rw - W) div 2, top - (rh - H) div 2).
TPoint RotatedBitmapPlace(Integer left, Integer top, Integer w, Integer h, Integer rw, Integer rh);
// The four corners of rect turned about its centre by angle degrees, the
// fifth equal to the first.
void RotatedCorners(const SmallRect& rect, Integer angle, TPoint out[5]);

// ---- smoothing ----

// A smoothed open polyline of nPts points draws a Bezier curve through the
// first ((nPts - 1) div 3) * 3 + 1 of them; fewer than 4 draw none.
Integer SmoothCurvePointCount(Integer nPts);

// ---- drawing tools ----

// Shift on a line: horizontal when 2|dy| < |dx|, vertical when 2|dx| < |dy|,
// else the 45-degree diagonal.
TPoint SnapLineEnd(TPoint start, TPoint end);
// Shift on a box or ellipse: a square.
TPoint SquareCorner(TPoint start, TPoint end);
// A polygon of more than two points closes on a click within 3 pixels of its
// first point (both directions).
Boolean ClosesPolygon(TPoint first, TPoint p, Integer nPts);

enum class TPolyClick : Byte {
  Added,          // the point was added
  AddedAndEnded,  // added, and the figure ends (double click, or closed)
  Ended,          // the figure ends without a new point
  LimitReached    // 500 points: message 810, the figure ends
};
// A left-button release at p while drawing a polyline or polygon; msSince:
// milliseconds since the previous release. A closing point is set exactly
// onto the first.
TPolyClick AddPolyPoint(PlotObjectRec& object, TPoint p, Cardinal msSincePrevious);

// ---- printing ----

// The print engine's job values the fit needs.
struct TPrintPage {
  Integer Dpi = 96;
  Integer PageWidth = 0, PageHeight = 0;
  Integer MarginLeft = 0, MarginRight = 0;
  Integer LineHeight = 1;
  Integer CurrentLine = 0;   // after the one-line advance before the diagram
  Integer LinesPerPage = 0;
};
struct TPrintFit {
  Extended S = 1;            // the scale, fit included (DrawScale)
  Extended Fit = 1;          // 1, or 1 / max(H, V) when the diagram is too large
  Extended H = 0, V = 0;     // width and height over the page's room
  Integer L = 0, T = 0;      // the diagram's left edge (centred) and top on the page
  TPoint Origin;             // the background picture's viewport origin
  Integer PictureWidth = 0, PictureHeight = 0;  // its shrunk viewport extent
  TRect Scaled;              // the extent in page units
};
// minMax: the measured extent in screen pixels; offset: the background
// picture's origin; dWidth, dHeight its size.
TPrintFit ComputePrintFit(const TPrintPage& page, const TRect& minMax, SmallPoint offset,
                          Integer dWidth, Integer dHeight);
// A screen point on the page.
TPoint PrintTransformPoint(const TPrintFit& fit, SmallPoint offset, Integer x, Integer y);
struct TPrintAdvance {
  Integer Lines = 0;       // lines to advance, 0 when a new page follows
  Boolean NewPage = false;
};
// After the diagram: (height in dots div line height) + 3 lines, or a new
// page when that does not fit, unless the diagram is printed alone.
TPrintAdvance PrintAdvanceAfter(const TPrintPage& page, const TPrintFit& fit,
                                const TRect& minMax, Boolean justPrintingDiagram);

// ---- pictures ----

// 3, or 1 while animating.
Extended JPGScale(Boolean animating);
// The bitmap of the extent at scale s: round(1.1 s) times its size.
TPoint JPGBitmapSize(const TRect& minMax, Extended s);
TPoint JPGTransformPoint(const TRect& minMax, Extended s, Integer x, Integer y);
// The name's upper-cased extension is ".BMP".
Boolean IsBitmapFileName(const std::string& fileName);

// ---- mapped positions ----

// Keeps every position of a window's objects (rectangle, points) and text
// items and puts them all back when it ends, whatever path leaves the
// printing or picture code.
class TDiagramPositionGuard {
 public:
  TDiagramPositionGuard(TDiagramLists& lists, Integer windowNo);
  ~TDiagramPositionGuard();
  TDiagramPositionGuard(const TDiagramPositionGuard&) = delete;
  TDiagramPositionGuard& operator=(const TDiagramPositionGuard&) = delete;

  using PointMap = std::function<TPoint(Integer x, Integer y)>;
  // Objects: both corners and every point through map (clamped). runMode
  // with positionsFromVariables: the left, top, right and bottom variables
  // replace the stored ones first (printing; a picture applies them when
  // drawn).
  void MapObjects(const PointMap& map, Boolean runMode, Boolean positionsFromVariables);
  // Text items: the top-left corner through map; Right and Bottom 9999 so the
  // painter measures again.
  void MapTexts(const PointMap& map);
  // Puts everything back now (also done by the destructor).
  void Restore();

 private:
  TDiagramLists& lists_;
  Integer windowNo_;
  std::vector<std::pair<PlotObjectRec*, SmallRect>> objects_;
  std::vector<std::pair<PlotObjectRec*, std::vector<TPoint>>> points_;
  std::vector<std::pair<DiagramTextRec*, SmallRect>> texts_;
  Boolean restored_ = false;
};
