// The macro interpreter's host in the program: the main window's commands,
// the Macro window, the table and plot windows and the message dialog.
#pragma once

#include "macro/MacroHost.h"

class TQtMacroHost : public TMacroHost {
 public:
  bool OpenDocument(const std::string& path) override;
  std::string DocumentFileName() override;
  void Solve() override;
  bool SaveDocument(const std::string& name) override;
  bool NewDocument() override;
  // Ends the program: after the reply when a client's request runs the
  // macro, else at once (the run returns to a closed main window).
  void Exit() override;
  bool IsDistributable() override;
  void OpenDistributableDocument(Integer n) override;

  std::vector<std::string> MacroWindowLines() override;
  void SelectMacroLine(Integer index) override;
  void ShowMacroStatus(const std::string& text) override;
  void RepaintWindows() override;
  void RepaintCurrentWindow() override;

  // A person can answer: a screen, and neither quiet nor unattended.
  int MessageDialog(const std::string& message, const std::vector<std::string>& captions) override;

  bool TableWindowExists(MacroTableKind kind) override;
  bool SelectTableTab(MacroTableKind kind, const std::string& caption) override;
  bool PasteIntoTable(MacroTableKind kind, Integer row, Integer column) override;
  bool SaveSolution(const std::string& path, bool append) override;
  std::vector<std::string> PlotTabCaptions() override;
  Integer CurrentPlotNumber() override;
  bool SavePlotPicture(Integer plotNumber, const std::string& path, MacroPictureFormat format,
                       Integer quality) override;

  void ProcessMessages() override;
  void Sleep(Cardinal ms) override;
  // Blocks in the event loop: a timer ends it at ms, and a request on the
  // socket, a stop signal's notifier or a key ends it sooner.
  void WaitForEvents(Cardinal ms) override;

  // A macro asked the program to end (QUIT).
  bool ExitRequested = false;
};

// The host the program installed; nullptr before and after.
TQtMacroHost* ProgramMacroHost();
void SetProgramMacroHost(TQtMacroHost* host);
