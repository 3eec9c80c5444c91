// Queries and small routines over the shared diagram lists: counts of the
// selection, the selection bookkeeping, hot-area rectangles, the drawn
// extent, the walk of a group's member list, removal of items and Clear.
// Routines that take a window number count only the items of that window.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramState.h"

// ---- counts and selection ----

Integer NButtonsSelected(const TDiagramLists& lists, Integer windowNo);
Integer NCheckBoxesSelected(const TDiagramLists& lists, Integer windowNo);
Integer NRadioGroupsSelected(const TDiagramLists& lists, Integer windowNo);
// Selected objects of the window; keeps view.SelectedObjectPtr on a selected
// object (the one, or the last found) or nil.
Integer NObjectItemsSelected(const TDiagramLists& lists, TDiagramView& view);
// Selected text items of the window; with exactly one, view.SelectedText.
Integer NTextSelected(const TDiagramLists& lists, TDiagramView& view);
// Makes the reference text item valid: the last selected in list order
// when there was none or it is no longer selected.
void SetFirstSelectedText(const TDiagramLists& lists, TDiagramView& view);
// Unselects every object of every window and the other items of the view's
// window; resets the reference item and the edit box pointer.
void UnselectAll(TDiagramLists& lists, TDiagramView& view);
// Selects every item of the window.
void SelectAll(TDiagramLists& lists, Integer windowNo);
// Any selected item of the window belongs to a group.
Boolean IsInGroup(const TDiagramLists& lists, Integer windowNo);
// Any text item of any window has a drop-down; the number of their strings.
Boolean HasDropDownStrings(const TDiagramLists& lists);
Integer CountDropDownStrings(const TDiagramLists& lists);

// ---- rectangles ----

// The rectangle of a hot area: left, top, width, height from its four
// variables (rounded; used whether or not they have a value), else from
// theRect. A nil area gives current unchanged. Clamped to 16 bits.
TRect HotAreaRect(const HotAreaRec* area, const TRect& current);
// Grows minMax to hold the point; 9999 counts as 0; Left and Top never go
// below 0; nothing while printing.
void SetMinMax(TRect& minMax, Integer x, Integer y, Boolean printing);
void SetMinMaxRect(TRect& minMax, Integer left, Integer top, Integer bottom, Integer right,
                   Boolean printing);
// Normalised (Left <= Right, Top <= Bottom), then grown by w and h.
void MyInflateRect(TRect& rect, Integer w, Integer h);

// ---- groups ----

// A group's members, section by section, walked by counting the separators
// (88). Entries that were not resolved, and sections past the fifth, are
// skipped.
struct TGroupMembers {
  std::vector<PlotObjectRec*> Objects;
  std::vector<DiagramTextRec*> Texts;
  std::vector<TPlotButton*> Buttons;
  std::vector<TmyCheckBox*> CheckBoxes;
  std::vector<TmyRadioGroup*> RadioGroups;
};
TGroupMembers GroupMembersOf(const PlotObjectRec& group);
// The member list as the five sections each closed by the separator.
std::vector<GroupMemberEntry> MakeGroupList(const TGroupMembers& members);
// The list read as text: "object", "text", "button", "check box", "radio
// group" and "88", comma-separated (diagnostics and tests).
std::string DescribeGroupList(const PlotObjectRec& group);
// The group holding an item, and the outermost one.
PlotObjectRec* OutermostGroup(PlotObjectRec* group);

// ---- removing ----

// Removes the item from its list and from every group's member list, clears
// the group pointers of a removed group's members and the view pointers.
void RemoveObject(TDiagramLists& lists, PlotObjectRec* object, TDiagramView* view);
void RemoveText(TDiagramLists& lists, DiagramTextRec* item, TDiagramView* view);
void RemoveButton(TDiagramLists& lists, TPlotButton* button);
void RemoveCheckBox(TDiagramLists& lists, TmyCheckBox* box);
void RemoveRadioGroup(TDiagramLists& lists, TmyRadioGroup* group);
// Removes every selected item of the view's window (Delete).
void DeleteSelection(TDiagramLists& lists, TDiagramView& view);
// Clear after its question (message 400) was answered Yes: a child window
// loses its items and background picture; the main window loses every text
// item, object, hot area and background picture of all windows, and keeps
// its own buttons, check boxes and radio groups. Marks the document changed.
void ClearDiagramWindow(TDiagramLists& lists, TDiagramView& view);
