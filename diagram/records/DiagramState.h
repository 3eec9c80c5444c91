// The engine state of one diagram window (the main window or a child window
// opened from a hot area): its number, its selection bookkeeping, the input
// being edited and the extent of what it drew. The window owns one; the
// engine routines take it alongside the shared lists.
#pragma once

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/Types.h"
#include "diagram/records/PlotObjects.h"

struct DiagramTextRec;
struct PlotObjectRec;
struct TDiagramLists;
struct DiagramWindowSettings;

// MinMax before a paint measures anything.
inline constexpr TRect EmptyMinMax{10000, 10000, 0, 0};

struct TDiagramView {
  // 0 = the main window, n = the child window of hot area n.
  Integer WindowNo = 0;

  // ---- selection ----
  DiagramTextRec* SelectedText = nullptr;       // the one selected text item, if one
  DiagramTextRec* FirstSelectedText = nullptr;  // reference text item of an alignment
  Integer FirstSelected = -1;                   // its index in its list, -1 none
  PSelectType FirstSelectedType = pNone;
  PlotObjectRec* SelectedObjectPtr = nullptr;
  Boolean IsDblClick = false;
  Boolean Moveit = false;

  // ---- the edit box ----
  DiagramTextRec* ETextPtr = nullptr;      // input being edited, nil none
  DiagramTextRec* LastETextPtr = nullptr;  // input edited last
  Boolean HasError = false;                // the last commit was refused
  Cardinal LastErrorTime = 0;              // tick of the last refusal or acceptance
  Boolean ErrorTimeSet = false;            // LastErrorTime holds a tick

  // ---- painting ----
  TRect MinMax = EmptyMinMax;  // extent of everything drawn
  SmallPoint DiagramOffset;    // origin of the background picture
};

// The settings (tool bar, grid, picture) of window windowNo: the main
// window's for 0, hot area n's child window for n; nil for an unknown number.
DiagramWindowSettings* DiagramWindowSettingsOf(TDiagramLists& lists, Integer windowNo);

// A window is in run mode while its tool bar is hidden; a distributable
// program always runs its diagram in run mode.
Boolean DiagramRunMode(const TDiagramLists& lists, Integer windowNo);
// Clears the selection pointers and the edit box of the view; pointers into
// the lists must not outlive an item's removal.
void ForgetViewItems(TDiagramView& view);
// The same but for the last edited text, which outlives a plain unselect.
void ForgetSelectedItems(TDiagramView& view);
