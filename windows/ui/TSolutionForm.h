// The Solution window (window 2): the tab strip of program units, the
// scrolled listing the layout pass draws, the Check Units button, the
// selection, format dialog, drag and copy handling, and printing to PDF.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "uikit/TGForm.h"
#include "windows/SolutionState.h"

class QAbstractScrollArea;
class QAction;
class QMenu;
class QPainter;
class QPrinter;
class QPushButton;
class QTabBar;
class TSolutionView;

class TSolutionForm : public TGForm {
  Q_OBJECT
 public:
  // Caption "Solution", client 427 x 273, white; help context 3.
  explicit TSolutionForm(QWidget* mainWindow);
  ~TSolutionForm() override;

  TSolutionState& State() { return s_; }
  const TSolutionState& State() const { return s_; }

  QWidget* Panel1;
  QTabBar* TabControl;
  QPushButton* ChkUnitsButton;
  QMenu* PopupMenu2;
  QAction* Underlinecomments1;
  // The scrolled drawing area (its viewport is what is painted).
  QAbstractScrollArea* View() const;
  QWidget* Viewport() const;

  // Set by the main window: open the warnings window; run Check Units.
  std::function<void()> OnShowWarnings;
  std::function<void()> OnCheckUnits;
  // The array-variables line was clicked: the Arrays table comes up.
  std::function<void()> OnShowArrays;

  // ---- activation, tabs, size ----
  void FormActivate();
  void FormDeactivate();
  void TabControlChange();
  void FormResize();
  // The caption; "Last Iteration Values" (a failed solve) stays until another
  // caption is set, other texts are replaced by the next activation.
  void SetCaptionText(const std::string& text);
  // Shows the caption held, the window widened to show it whole.
  void ShowCaption();
  Boolean VarinSolution() const;
  std::vector<std::string> TabCaptions() const override;
  void SelectTab(Integer index) override;
  // Zeroes the scroll bookkeeping and scrolls to the origin.
  void ResetDisplay();
  // Shows the values of the calculation just made (a Diagram control's
  // recalculation) without bringing the window forward.
  void ShowNewValues();
  // A new document: nothing of the old one is kept (ForgetSolutionDocument),
  // the tab strip and the Check Units button go, the window hides.
  void ForgetDocument();

  // ---- selection and formats ----
  void Unselect();
  void SelectAll();
  void doUndo();
  // The double-click action at the last press point (HitPt); globalPos is
  // where the Key Variables tab's popup opens.
  void FormDblClick(const QPoint& globalPos);
  void ChkUnitsButtonClick();
  void Underlinecomments1Click();

  // ---- copy and print ----
  // Text (and, unless Ctrl is held, SVG and bitmap pictures) of the selected
  // tab to the clipboard.
  void CopytoClip();
  // Prints tab TabNo (from 0) at the print position of the running print job.
  void Print(Integer TabNo);

  // ---- the view's events (called by the scrolled area) ----
  // wholeView: the paint covers all of the view.
  void PaintView(QPainter& painter, bool wholeView = false);
  void ViewMousePress(QMouseEvent* event);
  void ViewMouseMove(QMouseEvent* event);
  void ViewMouseRelease(QMouseEvent* event);
  void ViewDoubleClick(QMouseEvent* event);
  Boolean ViewKeyPress(QKeyEvent* event);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TSolutionView;
  void OpenFormatDialog(Integer varNo, Integer funcNo, ParRecHndl par, const std::string& caption);
  Boolean BlockDblClick(const QPoint& globalPos);
  void SyncTabBar();
  void ApplyExtents();
  void PlaceInnerWidgets();
  QWidget* Frame();
  // Fills the window's part of the state from the view before a pass.
  void PrepareScreenPass();

  TSolutionState s_;
  TSolutionView* view_;
  Boolean holdCaption_ = false;
  Boolean repaintQueued_ = false;
  Boolean dragDeselected_ = false;
  Boolean syncingTabs_ = false;
  // The sub-window was activated while the window showed, since it was last
  // hidden.
  Boolean activatedSinceHidden_ = false;
};
