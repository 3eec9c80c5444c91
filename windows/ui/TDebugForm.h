// The Debug window (window 11): the report of windows/DebugReport painted as
// a text grid, with clicks that jump to equations and variables, and the
// popups of the constrained and unit-check modes. At most one exists; it is
// released by the next calculation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "uikit/TGForm.h"
#include "windows/DebugReport.h"

class QAction;
class QMenu;
class QScrollArea;
class TDebugCanvas;

class TDebugForm : public TGForm {
  Q_OBJECT
 public:
  explicit TDebugForm(QWidget* mainWindow);
  ~TDebugForm() override;

  TDebugState& State() { return s_; }
  QMenu* UnitCheckPopUp;
  QMenu* ConstrainedPopup;
  QAction *SetVariableUnits1, *Dontcheckthisequation1;

  // Sets the mode and block and repaints (a new report).
  void SetMode(ModeType mode, BlockRec* block);
  // Recomputes the report and the canvas size.
  void Refresh();
  // A click on the canvas at document coordinates; tick is the time of the press.
  void MouseDownAt(const QPoint& docPos, const QPoint& globalPos, Cardinal tick);
  // Tick count of the last activation (clicks within 100 ms do nothing).
  Cardinal ActivatedAt = 0;
  // The equation and function of the last clicked row.
  EquationRecHndl EqnHndl = nullptr;
  Integer FuncNo = 0;

  // Set by the main window.
  std::function<void()> OnShowFlow;
  std::function<void(BlockRec*, const std::vector<Integer>&)> OnEditVariables;
  std::function<void(VariableRec*, BlockRec*, Boolean lower)> OnVariableInfo;

  // Shows the Equations window with line (from 1); with a variable, the
  // variable's first whole-word use from that line on is selected.
  void JumpToLine(Integer line, const std::string& variable);
  void JumptoEquationsWindow();
  void SetVariableUnits();
  void DontCheckThisEquation();

  // Character width and line height of the report font.
  Integer CharWidth() const;
  Integer LineHeight() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class TDebugCanvas;
  TDebugState s_;
  QScrollArea* scroll_;
  TDebugCanvas* canvas_;
  std::vector<QRect> flowRects_;
};

// Kept while the program runs: the Debug window's last width, height, left and top.
struct DebugWindowPlacement {
  Integer Width = 670, Height = 450, Left = 30, Top = 60;
};
extern DebugWindowPlacement DebugPlacement;
