// The application shell's run state: what the command line asked for, the
// task-bar title and the busy test of every command. The document's unsaved
// state and the recording of macro lines are core/ModelLifecycle.h's. Qt-free:
// the Qt main window reads and writes these.
//
// The shell's "calculating" flag is CalculationInProgress (core/ServiceState.h)
// and its "animating" flag DiagramAnimating (diagram/records/DiagramItems.h); there is
// no second copy of either.
#pragma once

#include <string>

#include "core/Types.h"

// ---- start-up values (the command line fills them) ---------------------------------

extern Boolean ShowStartBox;               // "/NOSPLASH" clears it
extern Byte StartSolveMode;                // 0 none, 1 solve and exit, 2 solve the table and exit
extern Boolean StartHidden;                // "/HIDE", "/SOLVE": minimised, no placement file
extern std::string CommandLineMacroFile;   // a ".ZMF" parameter, as given
extern std::string CommandLineDocument;    // the document parameter, as given
// DistributableFileIndex is in core/Settings.h, ApplicationTitle in
// core/ModelLifecycle.h: the documents set them.

// ---- dialog state ----------------------------------------------------------------

// A dialog that wants the keyboard to itself is active: the main window's
// key hook leaves keys alone.
extern Boolean DialogActive;
// The calculator window is active (same effect on the key hook).
extern Boolean CalculatorActive;

// The Equations window's highlight colour (a colour value, blue-green-red);
// yellow at start. HighlightColor of documents/DefaultsFile.h is the
// preference; this is the colour the Highlight commands use now.
extern Integer CurrentHiliteColor;
// The nine highlight colours the tool button knows, in image order 0..8.
inline constexpr Integer HiliteColorList[9] = {0xFFFFFF, 0x00FFFF, 0xCEFFFF, 0xFFFF00, 0x00FF00,
                                               0xC0C0C0, 0x808000, 0xFF00FF, 0xFFEECE};

// ---- busy test ----------------------------------------------------------------------

// True while a calculation or an animation runs.
Boolean ShellBusy();
// The busy test at the top of a command: when busy, error 58 is set and the
// result is true (the command must do nothing else).
Boolean RefuseWhenBusy();

// Held by every command that compiles or solves for as long as it runs: sets
// CalculationInProgress on entry; the idle handler clears the flag only while
// no guard is alive (a nested modal loop inside a command keeps it set).
class CommandGuard {
 public:
  CommandGuard();
  ~CommandGuard();
  CommandGuard(const CommandGuard&) = delete;
  CommandGuard& operator=(const CommandGuard&) = delete;
  // Guards alive now.
  static Integer Depth();
};

// ---- commands of subsystems that are not built yet -------------------------------------

// "<caption> is not available yet." for a menu or button caption (accelerator
// marks "&" removed, a trailing "..." dropped).
std::string NotAvailableYetText(const std::string& caption);
// Shows NotAvailableYetText as an information alert (OK); changes nothing else.
void ReportNotAvailableYet(const std::string& caption);

// Every value above back to its start-up value, with DocumentUnchanged,
// MacroRecording and MacroMemoAddHook.
void ResetShellState();
