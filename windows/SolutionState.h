// The state of the Solution window that its layout, its mouse handling and
// its copy share. The Qt form (windows/ui/TSolutionForm) owns one record and
// lends it to the engine routines of SolutionLayout.h and SolutionActions.h,
// which never touch Qt.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/Types.h"

// Objects of the tabs: 0 the main program ("Main", "Solution" in uncertainty
// mode), j > 0 block j of BlockList, -j the locals of function j.
constexpr Integer KeyVariablesTabObject = 991;
constexpr Integer UncertaintyTabObject = 999;
constexpr Integer MaxSolutionTabs = 750;
constexpr std::string_view KeyVariablesTabText = "Key Variables";
constexpr std::string_view UncertaintyTabText = "Uncertainty Results";
constexpr Integer MaxKeyVariables = 500;
// Tabs whose window size is remembered.
constexpr Integer RememberedTabSizes = 20;

struct SolutionTab {
  std::string Text;
  Integer Object = 0;
};

// One item touched by the last format change, for Edit > Undo. Block is nil
// for a function's local; Number is then its position (from 1) in the
// function's list of locals.
struct FormatUndoRec {
  BlockRec* Block = nullptr;
  Integer Number = 0;
  Integer FuncNo = 0;
  Integer Show = 0;       // the code before the change, positive
  DecForm DisplayF;
  UnitString Units;
  SmallInt KeyVarNo = 0;  // kept, not restored
  Boolean AutoSetUnits = false;
};

// The display order of the Key Variables tab: variable numbers of the main
// block, 1-based, at most MaxKeyVariables. KeyVarNo of each listed variable
// equals its position after every activation of the window.
struct KeyVariableListRec {
  Integer Count = 0;
  std::array<Integer, MaxKeyVariables + 1> VarNo{};
};
extern KeyVariableListRec KeyVariableList;
// The last key-variable number handed out by the format dialog.
extern Integer KeyVariableCounter;

struct TSolutionState {
  // ---- the form's fields ----
  Boolean HoldDoingUncertainty = false;
  Integer MaxHPos = 0, MaxVPos = 0, Yorg = 0;
  Integer SWidth = 0;      // width in pixels of the last written text
  Integer YW = 0;          // pixel y of the last written line; after a layout the document height
  Integer UCNo = -1;
  Integer LastNCols = 0;
  Boolean toClip = false;
  Boolean doSelectAll = false;
  TPoint HitPt;            // document coordinates of the last press
  Integer LastSelVarNo = 0, LastHitVarNo = 0;
  ParRecHndl LastParHndl = nullptr;
  Integer LastActiveBlockTag = 0;
  Integer JumptoCheckUnits = -1;
  std::string TabName = "Main";
  Boolean AllDone = false;
  Cardinal LastPaintTime = 0;
  Boolean HasSuperscripts = false;
  Boolean ButtonDown = false;
  Integer HitY = 0;
  TRect LastFocusRect;
  Boolean DraggingKeyVar = false;
  Boolean DoUnderlineKeyVars = false;
  Boolean HasAutoSetUnits = false;
  std::string HasAutoSetUnitString;
  Integer HasAutoSetUnitStringCount = 0;
  TRect WarningBox, ArraysBox;   // document coordinates; empty = none
  Extended PRatio = 1;
  Integer SolnTopMargin = 10;
  Boolean doColor = true;
  std::vector<FormatUndoRec> BackupList;
  std::array<Boolean, MaxSolutionTabs + 1> PrintSelected{};
  std::array<SmallInt, MaxSolutionTabs + 1> TabID{};
  std::array<Integer, RememberedTabSizes> WWidth{}, WHeight{};

  // ---- the tab control (kept here so the engine can build and read it) ----
  std::vector<SolutionTab> Tabs;
  Integer TabIndex = -1;          // -1: no tab selected
  Boolean TabsVisible = false;    // the panel with the tab control is shown

  // ---- the Check Units button ----
  Boolean ChkUnitsVisible = false;
  TPoint ChkUnitsPos;             // window coordinates of its top-left corner
  Integer ChkUnitsWidth = 87, ChkUnitsHeight = 25;

  // ---- layout quantities of the pass in progress (and after it) ----
  Integer LineNo = -1;            // current line L
  Integer LineHeight = 15;        // LH
  Integer EntryHeight = 15;
  Integer CharWidth = 7;          // cw
  Integer LeftMarginChars = 2;    // lm
  Integer LeftMarginPixels = 0;   // x0
  Integer HExtent = 0, VExtent = 0;  // scroll ranges the pass asks for
  // The pass found the column count changed: the window repaints.
  Boolean InvalidateRequested = false;

  // ---- what the window tells the pass ----
  Boolean Printing = false;
  Boolean PrintPreview = false;
  // In a print job: moves the print position n lines through the print
  // engine (which breaks pages) and sets LineNo.
  std::function<void(Integer)> PrintAdvance;
  Boolean ShiftHeld = false;
  Integer ClientWidth = 427, ClientHeight = 273;
  Integer HScroll = 0, VScroll = 0;  // scroll positions in pixels
  // Print metrics (printing only): character width, line height, margins,
  // page width in printer pixels and printer pixels per inch.
  Integer PrintCharWidth = 0, PrintLineHeight = 0, PrintLeftMargin = 0, PrintRightMargin = 0;
  Integer PrintPageWidth = 0, PrintPixelsPerInch = 96;
  // Screen metrics of the solution font.
  Integer ScreenCharWidth = 7, ScreenCharHeight = 13;

  // ---- caption ----
  std::string Caption = "Solution";

  // Object of the selected tab; 0 when no tab is selected.
  Integer SelectedObject() const {
    return TabIndex >= 0 && TabIndex < Integer(Tabs.size()) ? Tabs[TabIndex].Object : 0;
  }
  // Text of the selected tab; "Main" when no tab is selected.
  std::string SelectedTabText() const {
    return TabIndex >= 0 && TabIndex < Integer(Tabs.size()) ? Tabs[TabIndex].Text : std::string("Main");
  }
  // The tab the user sees: with the tab strip hidden the main listing is
  // shown, whatever tab the list kept selected.
  std::string ShownTabText() const { return TabsVisible ? SelectedTabText() : std::string("Main"); }
};

// An empty rectangle (Left = Right) never contains a point.
inline Boolean RectContains(const TRect& r, const TPoint& p) {
  return r.Left < r.Right && r.Top < r.Bottom && p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
inline Boolean RectIsEmpty(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }
