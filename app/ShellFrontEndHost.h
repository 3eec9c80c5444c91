// The front end's host in the program: forwards what the compile pass asks
// of the Equations window to it; everything of windows not built yet keeps
// the headless answers.
#pragma once

#include <memory>

#include "frontend/FrontEndHost.h"

class TAddHelpDlg;
class TZOV_D;

class TShellFrontEndHost : public TFrontEndHost {
 public:
  explicit TShellFrontEndHost(TZOV_D* mainWindow);
  ~TShellFrontEndHost() override;
  void ShowEquationsWindow() override;
  bool EquationsWindowActive() override;
  void ShowAndFocusEquations() override;
  // Remakes the screen fonts and applies them to the Equations window.
  void PreferencesFileIncluded() override;
  void ShowWarningsModal() override;
  bool DiagramHasInputOrOutput() override;
  bool DiagramWindowActive() override;
  void SetSolutionCaption(const std::string& caption) override;
  void RefreshSolutionCaption() override;
  void ShowResidualsWindow() override;
  bool ResidualsWindowVisible() override;
  // A compile or a settings change closes the Formatted Equations window.
  void CloseFormattedEquations() override;
  void ShowDebugWindow(BlockRec* block, Integer mode) override;
  bool DebugWindowVisible() override;
  bool DebugWindowInTable() override;
  void BringDebugWindowToFront() override;
  // The Arrays tables are rebuilt, and their window follows.
  void UpdateArraysTables(bool show) override;
  void HideArraysTable() override;
  // A frame of a table animation: the main program's Arrays table takes the
  // run's values.
  void RefillArraysTable() override;
  // The Integral table window follows its store, kept hidden.
  void MakeIntegralTable(const IntegralTableRequest& request) override;
  void IntegralTableFreed() override;
  void IntegralTableFilled() override;
  // A frame of a table played as an animation: the Parametric table window
  // shows the run; the windows stay responsive between frames.
  void ShowAnimatedRun(Integer run) override;
  // The Plot window, when shown, follows its tables after each run.
  void RefreshAnimatedViews(Integer run) override;
  void ReloadTableLinkedCurves() override;
  void StopAnimation() override;
  void ProcessAnimationMessages() override;
  // The Diagram window's animation bar: its buttons' states, the pass
  // counter, the run field and the frame drawn after each run.
  bool AnimationLoopDown() override;
  void ShowAnimationCounter(Integer n) override;
  void ReleaseAnimationLoop() override;
  bool AnimationStopDown() override;
  bool AnimationStepDown() override;
  bool MovieRecording() override;
  void SetAnimationControls(Integer speed, bool loop) override;
  void DrawAnimationFrame(Integer run) override;
  // The Lookup window shows the new TRACE table in front.
  void MakeTraceTable() override;
  // The Min/Max dialog for the model.
  int ShowMinMaxDialog() override;
  // $INCLUDE of a macro file: the Macro window shows it, recording on; a
  // window that holds another file goes first (not while a macro plays).
  void IncludeMacroFile(const std::string& path) override;

 private:
  TZOV_D* main_;
  std::unique_ptr<TAddHelpDlg> addHelpDlg_;
};
