// The Qt calculation progress window: draws the texts the engine's progress
// state gives it, hands its Abort button to the calculation's input filter and
// waits for Continue at the end of a solve.
#pragma once

#include <QDialog>
#include <memory>

#include "solver/Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

class TProgressDlg : public QDialog, public TProgressView {
 public:
  explicit TProgressDlg(QWidget* parent = nullptr);
  ~TProgressDlg() override;

  void Show() override;
  void Hide() override;
  Boolean IsVisible() override;
  void Present(const TProgressTexts& texts) override;
  void WaitForContinue(Cardinal timeoutMs) override;

  // The factory the program installs with SetProgressViewFactory. A window
  // released after an ordinary solve is kept hidden and given out again,
  // made as a new one is.
  static std::unique_ptr<TProgressView> Create();
  void Release() override;
  // Deletes the kept window (before the application ends).
  static void DiscardKept();

  QLabel *Summary, *Subprogram, *LabelRight, *TimeV, *seconds, *Residual, *residualV, *VarChange,
      *VarChangeV, *BlockL, *BlockV, *IterLabel, *GridLabel1, *GridLabel2, *Gridlabel3, *MinMaxVar, *MinMaxVal,
      *FuncCalls, *FuncCallsV;
  QProgressBar* ProgressBar1;
  QPushButton *Abort, *Continue;
  QTableWidget* Grid;
  QTimer* ProgressTimer;
  Boolean HitContinue = false;
  // Times the last WaitForContinue woke to look at its state: tests bound
  // them to show that it sleeps between events.
  int WaitWakeUps = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void PresentMinMax(const TProgressTexts& texts);
  void MakeLikeNew();
  Boolean minMaxLaidOut_ = false;  // the min/max layout is not undone: not kept
  Boolean kept_ = false;
  void AbortClick();
  void ContinueClick();
  void ProgressTimerTimer();
};
