// The animation bar of the main Diagram window: Play, Pause, Stop and Step
// (one of them down), Loop, the pass counter, the speed bar, the run field
// and Save Movie. In run mode it starts the calculation the bar is set for
// (the model, one parametric table or every one of them) and the
// calculation calls back after each step (AnimateInvalidate): the diagram
// is repainted, Step and Pause wait in a nested event loop, and a recording
// writes the numbered frame files directly, never through the clipboard.
#pragma once

#include <QFrame>
#include <functional>
#include <string>

#include "core/Types.h"
#include "diagram/DiagramAnimation.h"

class QLineEdit;
class QMouseEvent;
class QScrollBar;
class QToolButton;
class TDiagramForm;

class TDiagramAnimationBar : public QFrame {
  Q_OBJECT
 public:
  explicit TDiagramAnimationBar(TDiagramForm* form);
  ~TDiagramAnimationBar() override;

  QToolButton* AnimationStartB = nullptr;   // "Play"
  QToolButton* PauseAnimationB = nullptr;   // "Pause"
  QToolButton* StopAnimationB = nullptr;    // "Stop"
  QToolButton* AnimationStepB = nullptr;    // "Step"
  QToolButton* AnimationLoopB = nullptr;
  QLineEdit* LoopEdit = nullptr;
  QScrollBar* AnimationIntervalBar = nullptr;
  QLineEdit* RunEdit = nullptr;
  QToolButton* SaveMovieB = nullptr;

  void AnimationStartBClick();
  void PauseAnimationBClick();
  void StopAnimationBClick();
  void AnimationStepBClick();
  void AnimationLoopBClick();
  void AnimationIntervalBarChange();
  void SaveMovieBClick();

  // Starts the calculation the bar is set for.
  void StartAnimation();
  // One step of a running animation (after the step was calculated).
  void AnimateInvalidate();
  // The bar shows the settings of the document (speed, loop, place).
  void ApplySettings();
  // Shown in both modes while the document has the bar.
  void SyncVisibility();
  // Development mode: the bar is dragged by its free area (kept inside the
  // window) and a right click anywhere on it opens its properties.
  void AnimationBarMouseDown(Qt::MouseButton button, QPoint at);
  void AnimationBarMouseMove(QPoint at);
  void AnimationStartBMouseUp();
  // The Animation Bar Characteristics dialog; Delete removes the bar.
  void AnimationBarProperties();
  // Pulls the bar back inside the window's client area.
  void KeepInside();

  // The calculations started, by action: the model's Solve, and one
  // parametric table (1-based). Tests replace them.
  std::function<void()> SolveModel;
  std::function<void(Integer table)> AnimateTable;
  std::function<Integer()> TableCount;
  // Where a frame goes (tests see each file written).
  std::function<void(const std::string& file)> FrameWritten;
  // Writes one frame of the main window to file; false when it was not written.
  Boolean SaveFrame(const std::string& file, MovieFrameKind kind);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PressOnly(QToolButton* b);
  void WaitWhilePaused();
  Boolean DevelopmentMode() const;
  TDiagramForm* form_;
  Boolean waiting_ = false;
  Boolean moving_ = false;  // MoveAnimationBar
  QPoint grab_;             // the press within the bar
};

// The bar of the main Diagram window; made on first use when create allows
// (nullptr without the main window).
TDiagramAnimationBar* DiagramAnimationBar(Boolean create = true);
// Called by the main window when its mode changes: the bar follows.
void SyncDiagramAnimationBar(TDiagramForm& form);
// The main window's bar shown or hidden as the document has it, at its place.
void PlaceDiagramAnimationBar(TDiagramForm& form);
// Installs the integral step hook and the settings the solver reads; the
// table hooks are the front-end host's (app/ShellFrontEndHost).
void InstallDiagramAnimation();
