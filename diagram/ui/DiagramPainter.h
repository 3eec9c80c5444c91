// The one drawing routine of a diagram window: the background picture, the
// graphic objects and the text items in list order, onto any QPainter (the
// window's viewport, a printer page, a picture file, the clipboard, a movie
// frame). The lists are never changed while drawing: positions are mapped
// through the context, so nothing has to be put back afterwards.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <string>
#include <vector>

#include "core/DisplayNames.h"
#include "core/Types.h"

class QPainter;
struct TDiagramLists;
struct DiagramTextRec;
struct PlotObjectRec;

// How and where one drawing pass goes.
struct DiagramPaintContext {
  // Device pixels per screen pixel (DrawScale): 1 on screen, dpi/96 * fit on
  // paper, 3 (1 while animating) in a picture file.
  Double Scale = 1;
  // The diagram point drawn at DeviceOrigin (the scroll position on screen,
  // the extent's top-left corner in pictures).
  QPointF DiagramOrigin{0, 0};
  QPointF DeviceOrigin{0, 0};

  Boolean Printing = false;   // a printer page (outputs edited since the solve get "*")
  Boolean Preview = false;    // a print preview page
  Boolean ToClip = false;     // a picture for the clipboard
  Boolean DoJPG = false;      // a bitmap or JPEG file
  Boolean RunMode = false;    // run mode: hidden items stay hidden, bound variables move items
  Boolean SelectionMarks = true;  // marks of selected items (development mode on screen only)
  Boolean InColor = true;     // false: the black-and-white rules
  // See-through fills: true on raster targets (xor-like raster op), false
  // on vector targets (multiply).
  Boolean RasterTarget = true;
  // Outputs shown were computed before the last edit: grey on screen, "*" on
  // paper (as while the engine's solution is not valid).
  Boolean OutputsStale = false;
  // Controls (buttons, check boxes, radio groups, sliders) drawn as pictures;
  // on screen they are widgets of their own.
  Boolean ControlsAsPictures = false;
  Integer WindowNo = 0;       // 0 the main window, n child window n

  // Ctrl and Shift are held: hot areas are framed.
  Boolean ShowHotAreas = false;
  // Development mode on screen: the grid of the window's settings.
  Boolean ShowGrid = true;

  // Device position of a diagram point.
  QPointF ToDevice(QPointF p) const { return (p - DiagramOrigin) * Scale + DeviceOrigin; }
};

// Draws the diagram window ctx.WindowNo of lists: background picture, graphic
// objects, text items (and with ControlsAsPictures the controls), in list order.
void PaintDiagram(QPainter& painter, const TDiagramLists& lists, const DiagramPaintContext& ctx);

// The pieces, for the window's own use (hit boxes, a single item's refresh).
void DrawObjects(QPainter& painter, const TDiagramLists& lists, const DiagramPaintContext& ctx);
void DrawObject(QPainter& painter, const PlotObjectRec& object, const DiagramPaintContext& ctx);
void DrawTextItem(QPainter& painter, const DiagramTextRec& item, const DiagramPaintContext& ctx);
// The text an item shows (name, value or "????", units) before markup is
// drawn; grey characters are "*" when printing. Empty when nothing shows.
std::string TextItemDisplayText(const DiagramTextRec& item, const DiagramPaintContext& ctx);
// Bounds of a text item in diagram (screen) coordinates.
QRect TextItemBounds(const DiagramTextRec& item, const DiagramPaintContext& ctx);
// The field of a drop-down input beside its name, in diagram coordinates.
QRectF DropDownFieldRect(const DiagramTextRec& item, const DiagramPaintContext& ctx);
// The value field an edit-box input shows beside its name (inside the frame
// drawn about it), in diagram coordinates.
QRectF InputValueFieldRect(const DiagramTextRec& item, const DiagramPaintContext& ctx);
// The points of a selected object's marks in screen coordinates: eight round
// an unrotated box, its four turned corners when rotated, a line's two ends,
// a polyline's points.
std::vector<TPoint> ObjectMarkPoints(const PlotObjectRec& object);
// The background picture's rectangle of window windowNo (empty: none).
QRect BackgroundPictureRect(const TDiagramLists& lists, Integer windowNo);

// The extent of window ctx.WindowNo: background picture, visible text items,
// graphic objects (not groups, not separators), check boxes, radio groups.
QRect DiagramExtent(const TDiagramLists& lists, const DiagramPaintContext& ctx);

// Prints window ctx.WindowNo on the print engine's open job (between
// BeginPrintJob and EndPrintJob): scaled to the printer, shrunk to fit, centred,
// below what the page holds so far. justPrintingDiagram: the diagram is all the
// job prints (a tall diagram is then not followed by a new page). page: the
// page's painter, nullptr for the print engine's Qt target. IsPrinting and
// DrawScale are set while the page is drawn and put back on every path;
// items and scrolls are never moved.
struct DiagramPrintResult {
  Boolean Done = false;
  Double Scale = 0;    // s used on the page
  Double Fit = 1;      // shrink factor, 1 when it fitted
  Integer Left = 0;    // the diagram's left edge and top on the page
  Integer Top = 0;
  std::string Message; // why nothing was printed
};
DiagramPrintResult PrintDiagram(const TDiagramLists& lists, const DiagramPaintContext& ctx,
                                Boolean justPrintingDiagram, QPainter* page = nullptr);

// Saves window ctx.WindowNo as a picture file: 3 times the screen size (1 time
// while animating); a ".bmp" name (any case) gives a bitmap, any other a JPEG
// of quality 1..100, grey unless inColor. fileName is used as given (full
// path; the current folder is never changed). On failure nothing is written,
// the reason has been shown (ShowAlert) and Message repeats it.
struct DiagramPictureResult {
  Boolean Done = false;
  std::string Message;
  Integer Width = 0, Height = 0;  // the picture's size in pixels
};
DiagramPictureResult MakeJPG(const std::string& fileName, Integer quality, const TDiagramLists& lists,
                             const DiagramPaintContext& ctx, Boolean inColor, Boolean animating);
