// Editing a diagram window with the mouse, without the window: what lies
// under a point (objects with their grab points, hot areas), moving and
// sizing the selection, the rubber band's selection, new hot areas, the
// background picture's drag, zoom, adding and deleting polyline points,
// flips and the file kinds of a saved picture.
//
// Every point-in-rectangle test counts the left and top edges as inside and
// the right and bottom ones as outside, so a grab square of +-3 around
// (x, y) covers x-3..x+2 and y-3..y+2. Coordinates are the diagram's
// (client plus scroll); stored ones are held inside 16 bits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramState.h"

// Which part of an object a press took.
enum class TDiagramGrab : Byte {
  None, Line, Corner1, Corner2, Box, Box1, Box2, Box3, Box4, Box5, Box6, Box7, Box8, Circle, Meta,
  RTF, PolyLinePt
};

struct TObjectHit {
  Integer Index = -1;              // in ObjectList, -1 none (a group: the group's)
  PlotObjectRec* Object = nullptr;  // the object, or the group holding it
  PlotObjectRec* Member = nullptr;  // the object itself
  TDiagramGrab Grab = TDiagramGrab::None;
  // A click beside a near-vertical line: the warning sound, no hit there.
  Boolean Warn = false;
};

// The topmost line, box, ellipse, picture, formatted text or polyline of the
// view's window under pt, with its grab point. doClear: a hit on a handle
// clears the selection, a hit on the body of an unselected object clears it
// unless shift. In development mode a grouped object gives its outermost
// group. Sets a polyline's SelectedPt (0 body, n point n, -1 other).
// quiet: only asks (the pointer passing over): no sound, and polylines keep
// their selection and selected point.
TObjectHit DiagramOnObject(TDiagramLists& lists, TDiagramView& view, TPoint pt, Boolean doClear,
                           Boolean shift, Boolean runMode, Boolean quiet = false);

// 1-based entry of the first hot area of the window under pt, -1 none (the
// window asks nothing while printing). Only
// enabled ones unless ctrlShift.
Integer InHotArea(const TDiagramLists& lists, Integer windowNo, TPoint pt, Boolean ctrlShift);

// The group and every member of every section selected.
void SelectGroup(PlotObjectRec* group);

// ---- dragging --------------------------------------------------------------

// Nothing moves until this many milliseconds after the press.
inline constexpr Cardinal DragStartDelayMs = 250;
inline Boolean DragMayMove(Cardinal pressTick, Cardinal now) { return now - pressTick > DragStartDelayMs; }

// One object moved or sized by its grab point to pointer p, (dx, dy) the
// travel since the last step. keepAspect: Shift, or a plot picture keeping
// its aspect. Edges never pass each other.
void SizeObject(PlotObjectRec& object, TDiagramGrab grab, TPoint p, Integer dx, Integer dy,
                Boolean keepAspect);

// One drag step of the selection of the view's window by (dx, dy) to pointer
// p: objects (one object alone is sized or moved by grab), text items
// (kept at non-negative left/top unless grouped), buttons, check boxes and
// radio groups. Grows view.MinMax. True when anything moved.
Boolean DragSelection(TDiagramLists& lists, TDiagramView& view, TDiagramGrab grab, TPoint p, Integer dx,
                      Integer dy, Boolean shift);

// The rubber band: every item of the window whose normalised rectangle lies
// wholly inside band (edges may touch) is selected, a grouped one with its
// group; the first sets view.FirstSelected/FirstSelectedType. Returns the
// number of items selected. textBounds: a text item's drawn rectangle (else
// its stored one).
Integer SelectInBand(TDiagramLists& lists, TDiagramView& view, const TRect& band,
                     const std::function<TRect(const DiagramTextRec&)>& textBounds = {});

// ---- hot areas ----------------------------------------------------------------

// A drawn area under 50 square pixels is no hot area.
Boolean HotAreaBigEnough(const TRect& drawn);
// 1-based entries of the window's hot areas that rect overlaps.
std::vector<Integer> OverlappedHotAreas(const TDiagramLists& lists, Integer windowNo, const TRect& rect);
// A new hot area named name (leading blanks removed; empty: nil) drawn in
// window windowNo. A name of an existing area (any case) shares its child
// window; else it opens a new window numbered by the new list length.
HotAreaRec* AddHotArea(TDiagramLists& lists, Integer windowNo, const std::string& name, const TRect& drawn);

// ---- background picture ----------------------------------------------------------

// Releasing the dragged picture after (dx, dy): the picture's origin and the
// extent move; unless ctrl the window's texts, objects, hot areas and buttons
// move too.
void MoveBackground(TDiagramLists& lists, TDiagramView& view, Integer dx, Integer dy, Boolean ctrl);

// ---- zoom ---------------------------------------------------------------------

// The fit factor for the extent into a client area; 0 when the extent is
// empty in either direction (nothing happens).
Extended FitZoomFactor(const TRect& minMax, Integer clientWidth, Integer clientHeight);
// Scales the window's items by factor (a non-positive, NaN or enormous one
// changes nothing: false); positions are clamped to 16 bits, sizes at least
// 6 points. ctrl: only the background picture and the extent.
Boolean ZoomWindowItems(TDiagramLists& lists, TDiagramView& view, Extended factor, Boolean ctrl);

// ---- polyline points, flips -----------------------------------------------------

enum class TPointEdit : Byte { Done, Full, NotApplicable };
// Adds a point at the selected point (first: after it; else before it),
// at the midpoint moved 10 right and down. Full at 500 points (message 810).
TPointEdit AddPointAtSelected(PlotObjectRec& object);
// Removes the selected point (more than 2 points only).
TPointEdit DeleteSelectedPoint(PlotObjectRec& object);
// Toggles FlipHoriz / FlipVert of the window's selected pictures; true when
// one changed.
Boolean FlipSelected(TDiagramLists& lists, Integer windowNo, Boolean horizontal);

// ---- saving the window as a picture -----------------------------------------------

enum class TPictureFileKind : Byte { None, Jpeg, Bitmap, Svg };
// By the extension, any case: .jpg, .bmp, .svg; anything else writes nothing.
TPictureFileKind PictureFileKindOf(const std::string& fileName);
