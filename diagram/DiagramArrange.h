// Arranging the items of a diagram window in development mode: alignment
// and even distribution, drawing order, grouping and ungrouping, the tool
// bar's enabling, arrow-key moves, and the new objects the drawing tools
// start from. Moves are held inside the 16-bit coordinates of the records.
// The window takes the undo copy (MakeBackup) before each of these.
#pragma once

#include <memory>

#include "core/Globals.h"
#include "core/Types.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramState.h"

// Codes of the alignment dialog, per direction.
inline constexpr Integer AlignNone = 0, AlignLeftTop = 1, AlignRightBottom = 2,
                         AlignCentres = 3, AlignSpaceEqually = 4, AlignOnAxis = 5;

// Aligns the selected text items and unlocked objects of the view's window
// on its reference item (view.FirstSelected / FirstSelectedType), or
// distributes them (code 4). Lines keep their direction. False when the
// selection does not allow it (nothing changed).
Boolean AlignSelection(TDiagramLists& lists, TDiagramView& view, Integer horizontal,
                       Integer vertical);
// Even distribution of the selected text items and objects along one axis.
void DistributeSelection(TDiagramLists& lists, Integer windowNo, Boolean vertical);

// Drawing order of the one selected object (else the one selected text item).
enum class ZOrderMove : Byte { Forward, ToFront, Backward, ToBack };
// False when the selection is not exactly one object or one text item.
Boolean MoveInDrawingOrder(TDiagramLists& lists, Integer windowNo, ZOrderMove move);

// Groups every selected item of the window into a new selected group
// appended to ObjectList; nil when nothing is selected.
PlotObjectRec* GroupSelection(TDiagramLists& lists, TDiagramView& view);
// Resolves the first selected object of the window with a member list: a
// group gives its members back (their own hide and lock restored); a
// picture with components is replaced by copies of them. False when none.
Boolean UngroupSelection(TDiagramLists& lists, TDiagramView& view);
// Gives a group's members back (held hide and lock restored, group pointer
// cleared); the group record itself stays.
void ReleaseGroupMembers(PlotObjectRec& group);

struct TToolbarEnables {
  Boolean Align = false;
  Boolean Group = false;
  Boolean Ungroup = false;
};
TToolbarEnables ToolbarButtonStates(const TDiagramLists& lists, Integer windowNo);

// Arrow keys: every selected control, text item and (unless skipObjects)
// unlocked object of the window moves by dx, dy; polylines move all points.
void MoveSelectionBy(TDiagramLists& lists, Integer windowNo, Integer dx, Integer dy,
                     Boolean skipObjects);
// Ctrl+Shift+arrow on a hot area.
void MoveHotAreaBy(HotAreaRec& area, Integer dx, Integer dy);
// Moves one object (a polyline with all its points).
void MoveObjectBy(PlotObjectRec& object, Integer dx, Integer dy);

// ---- new objects of the drawing tools ----

// A new line, appended to ObjectList with the window's number: a copy of the
// last line of any window (position variables, colour variables, angle,
// members and group cleared), else the defaults.
PlotObjectRec* NewLineObject(TDiagramLists& lists, Integer windowNo);
// A new box or ellipse (PBox, PCircle), from the last one of that kind in
// the window, else the defaults.
PlotObjectRec* NewShapeObject(TDiagramLists& lists, Integer windowNo, PlotObjecttype kind);
// A new polyline (open) or polygon with no points.
PlotObjectRec* NewPolyObject(TDiagramLists& lists, Integer windowNo, Boolean open);
