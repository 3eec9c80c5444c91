// The geometry behind the mouse editing of a plot: what a rubber band
// selects, how dragged texts and objects move or change shape, how texts and
// objects follow a plot rectangle that changed size, where a dragged edge or
// a zoom band puts the axis limits, and the keyboard's moves of the
// selection. The window feeds pointer positions; everything here works on the
// working copy (PlotWork) and its lists.
#pragma once

#include <memory>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotCanvas.h"
#include "plots/records/PlotRecords.h"

struct PlotObjectRec;

// H0, HMax, V0, VMax from the plot rectangle (a polar plot's area a square).
void SetPlotMirror(PlotWorkingCopy& work);

// A band of less than this many square pixels selects and zooms nothing.
inline constexpr Integer RubberBandMinArea = 400;

// The band spanned by two points, its corners in order.
PlotRect BandRect(TPoint a, TPoint b);
// While Shift is held the band keeps the plot rectangle's height-to-width
// ratio: the height follows the width's sign and size.
TPoint ShapedBandPoint(const PlotWorkingCopy& work, TPoint start, TPoint p);
Boolean BandLargeEnough(const PlotRect& band);
// Selects every text and object of the working copy lying wholly inside the
// band (edges included); the first of them (texts first) becomes the first
// selected item and sets PlotHit.SelectionKind. False for a band too small.
Boolean SelectInBand(PlotWorkingCopy& work, const PlotRect& band);

// Where texts, objects and polyline points stood when a drag began, so that
// Esc puts them back.
class PlotItemsBackup {
 public:
  explicit PlotItemsBackup(const PlotWorkingCopy& work);
  void Restore(PlotWorkingCopy& work) const;

 private:
  struct TextPlace {
    PlotTextRec* Text;
    SmallRect Rect;
    SmallInt OffsetX, OffsetY;
  };
  struct ObjectPlace {
    PlotObjectRec* Object;
    SmallRect Rect, CopyRect;
    SmallInt SelectedPt;
    std::vector<TPoint> Pts;
  };
  std::vector<TextPlace> texts_;
  std::vector<ObjectPlace> objects_;
};

// The moving end of a line with Shift held, the other end fixed: horizontal,
// vertical, or a slope of 1/2, 1 or 2 in the pointer's quadrant.
TPoint ConstrainLineEnd(TPoint fixed, TPoint p);
// One step of a drag of the selection by (dx, dy) with the pointer at p:
// the grabbed grip of a lone object reshapes it (PlotHit.ObjectID), else
// every selected object moves; every selected text moves. Nothing goes left
// of or above 0 where the drag keeps it so.
void DragSelection(PlotWorkingCopy& work, Integer dx, Integer dy, TPoint p, Boolean shift);

// After PlotClipRect got a new right and bottom (left and top kept; oldRect
// the rectangle before): texts keep their relative place and, unless
// keepFonts, their sizes and the axis font sizes scale with the square root
// of the area ratio against work.oldRight/oldBottom; they are measured
// again when next drawn.
void MapPlotTextToRect(PlotWorkingCopy& work, const SmallRect& oldRect, Boolean keepFonts);
// The same for unlocked objects and polyline points; a line's arrow head
// scales too, kept within 1..10.
void MapPlotObjectsToRect(PlotWorkingCopy& work, const SmallRect& oldRect);
// The release of a corner-grip resize to (right, bottom): the rectangle, its
// mirror H0..VMax, texts, objects and the curves' symbol sizes (kept within
// 4..18).
void ResizePlotRect(PlotWorkingCopy& work, const SmallRect& oldRect, Integer right, Integer bottom, Boolean keepFonts);

// The left end of the plot rectangle widened by every text: a resize that
// takes texts left of the window (negative) moves the plot right by as much.
Integer PlotMinLeft(const PlotWorkingCopy& work);

// The dragged outline of a moved plot, offset by (dx, dy), kept at least 50
// pixels from the left and 15 below the tab strip.
PlotRect MovedPlotOutline(const PlotRect& outline, Integer dx, Integer dy, Integer tabHeight);
// The offsets a plot move ends with; none (false) for no horizontal move
// and at most one pixel vertically.
Boolean PlotMoveOffsets(const PlotRect& outline, const SmallRect& plot, Integer& dx, Integer& dy);

// Value at pixel p of an axis with origin o and extent e, limits m..M.
Extended AxisValueAtPixel(Extended p, Extended o, Extended e, Extended m, Extended M, Boolean log);
// Pixel of value v on such an axis, within -32600..32600 (32600 when the
// arithmetic fails).
Integer AxisPixelOfValue(Extended v, Extended o, Extended e, Extended m, Extended M, Boolean log);

// Edge drags: 1 left, 2 right, 3 bottom, 4 top.
enum PlotEdge : Integer { NoEdge = 0, LeftEdge = 1, RightEdge = 2, BottomEdge = 3, TopEdge = 4 };
// The edge within 2 pixels of p, tested left, right, bottom, top.
Integer EdgeAt(const SmallRect& plot, TPoint p);
// The release of an edge drag at position at (x for left and right, y for
// bottom and top): every curve's limit of that edge becomes the value there,
// and texts and objects follow the first curve's new scale. Not for polar
// plots (false).
Boolean ApplyEdgeDrag(PlotWorkingCopy& work, Integer edge, Integer at);

// The limits a zoom band gives every curve of work (the plot's own mirror
// H0..VMax), with the tick intervals halved until four fit; then texts and
// objects placed at the pixels of their old values (texts outside the plot
// rectangle go). Used on the zoomed duplicate, before it is drawn.
void ZoomToBand(PlotWorkingCopy& work, const PlotRect& band);

// An arrow key's step: 5 pixels while a key repeats within 3 s of the last
// move without Ctrl, else 1.
Integer ArrowKeyStep(Cardinal now, Cardinal lastKeyDown, Boolean ctrl);
// Moves every selected text and object by (dx, dy); texts not tied to a
// curve point lose their point offsets. False when nothing is selected.
Boolean NudgeSelection(PlotWorkingCopy& work, Integer dx, Integer dy);
