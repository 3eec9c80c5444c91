// What the macro interpreter needs from the program around it: the main
// window's commands (open, solve, save, new, exit), the Macro window, the
// table and plot windows the file commands address, the modal message
// dialog, the message pump and the clock. The program installs a host that
// forwards to its windows; the default one is headless: no window exists,
// nothing is shown, a dialog gets its unattended answer and the clock is the
// program's tick count.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

// The table windows the save and paste commands address.
enum class MacroTableKind { Parametric = 1, Lookup = 2, Arrays = 3, Integral = 4 };

// The picture formats of SAVEPLOT (the plot window's own numbers).
enum class MacroPictureFormat { Bmp = 1, Jpeg = 2, Metafile = 3, Tiff = 4, Png = 5 };

class TMacroHost {
 public:
  virtual ~TMacroHost() = default;

  // ---- the main window's document commands ----
  // Reads a model document (File > Open without questions); false when it
  // could not be read (the error state says why).
  virtual bool OpenDocument(const std::string& path) { return false; }
  // The document's file name, empty for an untitled model.
  virtual std::string DocumentFileName() { return std::string(); }
  // Calculate > Solve.
  virtual void Solve() {}
  // Saves the model under name (the document's own name when empty); false
  // when nothing was saved (a cancelled Save As included).
  virtual bool SaveDocument(const std::string& name) { return false; }
  // File > New; false when the user kept the old model (a cancelled question).
  virtual bool NewDocument() { return false; }
  // File > Exit: closes the main window, which ends the program once the run
  // has returned.
  virtual void Exit() {}
  // Running as a distributable program, and opening its document number n.
  virtual bool IsDistributable() { return false; }
  virtual void OpenDistributableDocument(Integer n) {}

  // ---- the Macro window ----
  // The lines of its editor (what "MACROWINDOW" runs).
  virtual std::vector<std::string> MacroWindowLines() { return {}; }
  // Selects line index (0-based) of its text after an error.
  virtual void SelectMacroLine(Integer index) {}
  // Shows a run's message in the window itself (empty: clears it).
  virtual void ShowMacroStatus(const std::string& text) {}
  // The run ended: every visible window repaints.
  virtual void RepaintWindows() {}
  // PAUSE repaints the current window (and the plot area of a plot window).
  virtual void RepaintCurrentWindow() {}

  // ---- the message dialog of MESSAGEDIALOG ----
  // Shows message with the buttons of the captions (two or three; an empty
  // caption hides its button) and returns 1 (left), 2 (right) or 3 (middle).
  // Called only when somebody is there to answer: unattended runs answer
  // without the host.
  virtual int MessageDialog(const std::string& message, const std::vector<std::string>& captions);

  // ---- table and plot windows (file commands) ----
  // The window of that kind exists.
  virtual bool TableWindowExists(MacroTableKind kind) { return false; }
  // Makes the tab of that caption (any letter case) current; false when the
  // window or the tab is missing.
  virtual bool SelectTableTab(MacroTableKind kind, const std::string& caption) { return false; }
  // Pastes the clipboard into the current tab of the window at (row, column),
  // 1-based; false when there is no such window or no text to paste.
  virtual bool PasteIntoTable(MacroTableKind kind, Integer row, Integer column) { return false; }
  // Saves the Solution window as text (append: /A); false on failure.
  virtual bool SaveSolution(const std::string& path, bool append) { return false; }
  // The captions of the plot tabs in order, and the current plot (1-based, 0 for none).
  virtual std::vector<std::string> PlotTabCaptions();
  virtual Integer CurrentPlotNumber();
  // Makes plot tab number (1-based) current and saves it as a picture.
  virtual bool SavePlotPicture(Integer plotNumber, const std::string& path, MacroPictureFormat format,
                               Integer quality) {
    return false;
  }

  // ---- message pump and clock ----
  // Lets pending window messages run (between statements and during PAUSE).
  virtual void ProcessMessages();
  // The Esc key was pressed since the last call (takes it off the queue).
  virtual bool EscapePressed();
  // Milliseconds of a monotonic clock.
  virtual Cardinal TickCount();
  // Waits a short while (ms) inside PAUSE, so that its loop does not spin.
  virtual void Sleep(Cardinal ms);
  // Waits up to ms without waking on its own: whatever may end a PAUSE
  // nobody watches (a request, a signal) ends the wait sooner.
  virtual void WaitForEvents(Cardinal ms);

  // ---- folders ----
  // The current folder, and a change of it (false when refused).
  virtual std::string CurrentFolder();
  virtual bool SetCurrentFolder(const std::string& folder);
  // The program's own folder.
  virtual std::string ProgramFolder();
};

// The installed host (the headless one until another is installed).
TMacroHost& MacroHost();
// Installs a host; nullptr restores the headless one. The caller keeps ownership.
void SetMacroHost(TMacroHost* host);
