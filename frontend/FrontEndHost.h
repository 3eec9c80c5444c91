// What the model front end needs from the windows (table windows, the
// Min/Max dialog, the Debug and Residuals windows, the compile progress
// window, the Macro window). The program installs a host that forwards to
// them; the default one is headless: no window exists, nothing is shown, a
// dialog is answered with Cancel, and an operation that would have to
// produce a result it cannot produce (a table directive) ends in a numbered
// error instead of pretending to succeed.
#pragma once

#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"

struct BlockRec;

// What the compile window took off the input queue since the last poll.
enum class CompileWindowInput {
  None,          // nothing addressed to the window
  ClickOnAbort,  // a left-button press inside its Abort button
  ShiftKey,      // the Shift key alone (does not abort)
  OtherKey       // any other key
};

// One column of an Integral table to be made.
struct IntegralTableColumn {
  std::string Title;   // the variable's name, then CR and its units when it has any
  Integer VarNo = 0;
  DecForm DisplayF;
  Integer Width = 0;   // column width in pixels, 0 = the default
};

// An Integral table for one integration group of a block.
struct IntegralTableRequest {
  std::string BlockName;
  Integer GroupNo = 0;
  Integer Rows = 21;
  std::vector<IntegralTableColumn> Columns;  // the integration variable first
};

class TFrontEndHost {
 public:
  virtual ~TFrontEndHost() = default;

  // ---- the compile progress window ----
  // False without a compile window (headless). Started with "/SOLVE" or
  // "/HIDE" (HideWindows, solver/SolverState.h) it is not used either.
  virtual bool CompileWindowUsable() { return false; }
  virtual void ShowCompileWindow() {}
  virtual void HideCompileWindow() {}
  virtual void SetCompileWindowLine(Integer line) {}
  // Lets pending messages run and reports the input addressed to the window.
  virtual CompileWindowInput TakeCompileWindowInput() { return CompileWindowInput::None; }
  // A calculation progress window exists (the compile window is not shown then).
  virtual bool ProgressWindowExists() { return false; }

  // ---- windows around a compile ----
  virtual void CloseFormattedEquations() {}
  virtual void ShowEquationsWindow() {}
  // The Equations window is the active window.
  virtual bool EquationsWindowActive() { return false; }
  virtual void SetSolutionCaption(const std::string& caption) {}
  // The Solution window's caption as its state now gives it (out of date included).
  virtual void RefreshSolutionCaption() {}
  // Selected tab of the Lookup table window, -1 without the window.
  virtual Integer LookupSelectedTab();
  virtual void SelectLookupTab(Integer tab);

  // ---- included files ----
  // The file-open dialog (the file must exist) on name with the filter and
  // the preselected filter entry (1-based); "" when the user cancels.
  virtual std::string BrowseForFile(const std::string& name, const std::string& filter,
                                    Integer filterIndex) {
    return std::string();
  }
  // A preferences file was read: remake the screen fonts and let the
  // Equations window and the table windows apply them.
  virtual void PreferencesFileIncluded() {}
  // A macro file named by the model text: the Macro window shows it (the
  // window logic of the macro subsystem). Nothing without windows.
  virtual void IncludeMacroFile(const std::string& path) {}

  // ---- table windows ----
  // Variables of the Parametric table's columns; empty without the window.
  virtual std::vector<Integer> ParametricColumnVarNos();
  // The Arrays table's row and column counts in the table setup values.
  virtual void SetArraysTableSize(Integer rows, Integer columns);
  // The Integral table's store exists (tables/TableStore.h).
  virtual bool IntegralTableWindowExists();
  // The Integral table of a block was made (or remade) in the store: the
  // window shows it, kept hidden. Headless: nothing to show.
  virtual void MakeIntegralTable(const IntegralTableRequest& request) {}
  // The Integral table's store was freed: its window goes. Headless: nothing.
  virtual void IntegralTableFreed() {}
  // A solve wrote the rows of the Integral tables the compile remade: their
  // window shows them. Headless: nothing.
  virtual void IntegralTableFilled() {}
  // Rebuilds the Arrays tables after a solution (show: bring the window up;
  // headless the tables are rebuilt, nothing is shown).
  virtual void UpdateArraysTables(bool show);
  virtual void HideArraysTable() {}
  // A distributable program hides the Lookup, Parametric, Arrays and Integral
  // table windows its settings do not allow for the document.
  virtual void HideDisallowedTableWindows() {}
  // The table-data directives collected by the pass, carried out after
  // solving (the tables subsystem's runners).
  virtual void DoExportDirectives(const std::vector<std::string>& items);
  virtual void DoCopyToLookupDirectives(const std::vector<std::string>& items);
  virtual void DoSaveLookupDirectives(const std::vector<std::string>& items);
  // After solving with $TRACE: the TRACE Lookup table from the histories,
  // which are freed afterwards.
  virtual void MakeTraceTable();

  // ---- windows after solving ----
  virtual void ShowResidualsWindow() {}
  virtual bool ResidualsWindowVisible() { return false; }
  // Creates the Debug window when missing (mode 0 debug, 3 traceback) on
  // the block, enters it in the window table, shows it and brings it to front.
  virtual void ShowDebugWindow(BlockRec* block, Integer mode) {}
  virtual bool DebugWindowVisible() { return false; }
  virtual bool DebugWindowInTable() { return false; }
  // Brings the Debug window (already in the window table) to the front.
  virtual void BringDebugWindowToFront() {}
  virtual void ShowAndFocusEquations() {}
  // The warnings window shown modally (pending warnings after a solve).
  virtual void ShowWarningsModal() {}
  // The Diagram window holds input or output items or bound graphics.
  virtual bool DiagramHasInputOrOutput() { return false; }
  virtual bool DiagramWindowActive() { return false; }
  // The Diagram animation: whether its loop button is still down, the
  // counter shown in its loop field ("#" n), and the end of the run.
  virtual bool AnimationLoopDown() { return false; }
  virtual void ShowAnimationCounter(Integer n) {}
  virtual void StopAnimation() {}
  // Releases the animation-loop button (the loop stops after this solve).
  virtual void ReleaseAnimationLoop() {}
  // A Parametric table played as the animation, one frame per run: the
  // stop and step buttons are down; a movie is being recorded; the interval
  // bar and the loop button take the table's speed and loop; the table
  // window repaints the run's row and scrolls it into view; the Solution
  // window and the plots' table-linked curves show the run; the plots reload
  // their table-linked curves (a new pass); the run field shows "Run " and
  // the run and the diagram draws the frame; the Arrays table is refilled.
  virtual bool AnimationStopDown() { return false; }
  virtual bool AnimationStepDown() { return false; }
  virtual bool MovieRecording() { return false; }
  virtual void SetAnimationControls(Integer speed, bool loop) {}
  virtual void ShowAnimatedRun(Integer run) {}
  virtual void RefreshAnimatedViews(Integer run) {}
  virtual void ReloadTableLinkedCurves() {}
  virtual void DrawAnimationFrame(Integer run) {}
  virtual void RefillArraysTable() {}
  // Lets pending messages run (menus and tool buttons brought up to date)
  // during the wait between frames. Headless: a millisecond passes.
  virtual void ProcessAnimationMessages();

  // ---- min/max ----
  // The min/max dialog for a single min/max; the modal result. Headless:
  // Cancel (no dialog). (The check and the run: frontend/MinMaxServices.h.)
  virtual int ShowMinMaxDialog();
};

// The installed host (the headless one until another is installed).
TFrontEndHost& FrontEndHost();
// The Parametric columns a solve's summary counts as given: the table's
// only while it is compiled for its runs; a plain solve takes nothing from it.
Integer SummaryTableColumns(TFrontEndHost& host);
// Installs a host; nullptr restores the headless one. The caller keeps ownership.
void SetFrontEndHost(TFrontEndHost* host);
