// What lies under a point of the current plot (plot coordinates: client
// plus scroll positions): which text, which graphic object and which grip
// of it. Selection lives in the records' Selected flags; the result of the
// last object test and the kind of the first selected item live here. Also
// the outlines drawn while something is dragged, and the selection counts.
//
// Every point-in-rectangle test includes the left and top edges and
// excludes the right and bottom ones; a grip is the 6 x 6 square x-3..x+2,
// y-3..y+2 around its centre.
#pragma once

#include <functional>

#include "core/Globals.h"
#include "core/Types.h"
#include "plots/drawing/PlotCanvas.h"
#include "plots/records/PlotRecords.h"

struct PlotObjectRec;

// Which grip of an object a press took (shared with the diagram's numbers).
enum class TObjectID : Byte {
  Line, Corner1, Corner2, Box, Box1, Box2, Box3, Box4, Box5, Box6, Box7, Box8, Circle, Meta, RTF, PolyLinePt
};

struct PlotHitState {
  Integer SelectedObjectNo = -1;          // index in the object list, -1 none
  PlotObjectRec* SelectedObjectPtr = nullptr;
  TObjectID ObjectID = TObjectID::Line;
  // The first selected item: 1 text, 2 line, 3 rectangle, 4 ellipse,
  // 5 picture, 7 polyline or polygon, 0 other or none.
  Byte SelectionKind = 0;
};
extern PlotHitState PlotHit;

// The window's part of deselecting (its drag modes, the Align button, a
// repaint); none without a window.
extern std::function<void()> PlotSelectionClearedHook;

// The object of the current plot under pt, from the last (drawn on top) to
// the first; -1 for none. Sets PlotHit and the objects' selection: a plain
// click on an unselected body selects it alone, on a selected one keeps the
// group; Shift toggles; a grip leaves its object the only one selected.
Integer OnObject(TPoint pt, Boolean shift);
// The last text of the current plot whose rectangle holds pt, -1 for none;
// each text under the point is selected (Shift: toggled) in turn.
Integer InTextRect(TPoint pt, Boolean shift);

// What a double click at pt opens, without selecting anything: the first
// text in list order whose rectangle holds pt; the last object whose
// rectangle (a flat or thin one widened by 2 pixels) holds pt, a line only on
// its body and a polyline or polygon only inside its outline. -1 for none.
Integer DoubleClickText(TPoint pt);
Integer DoubleClickObject(TPoint pt);

Integer NTextItemsSelected();
Integer NObjectItemsSelected();
// FirstSelectedText stays while more than one text is selected and it is
// one of them; else the last selected text, or none.
void SetFirstSelectedText();
// Clears every text's and object's selection and the first selected item.
void UnselectAll();

// r with its corners in order, grown by grow on each side (32-bit, so a
// grown rectangle at the 16-bit limits does not wrap).
PlotRect OrderedRect(const SmallRect& r, Integer grow = 0);
// A polyline's rectangle from its points (none: 32766, 32766, -32766, -32766).
void UpdatePolyLineRect(PlotObjectRec& o);
// The pressed object's type as SelectionKind counts it.
Byte SelectionKindOf(const PlotObjectRec& o);

// Outlines in the canvas's current pen mode, shifted by minus the scroll
// position. An object's outline follows PlotHit.ObjectID (whole items when
// more than one item is selected); a text's frame is dotted red; the plot's
// is its rectangle or the polar plot's circle.
void FrameObject(TPlotCanvas& canvas, const PlotObjectRec& o, PlotPoint scroll);
void FrameText(TPlotCanvas& canvas, const SmallRect& textRect, PlotPoint scroll);
void FramePlot(TPlotCanvas& canvas, const SmallRect& plotRect, Boolean polar, PlotPoint scroll);
