// The Residuals window (window 3): the report of every equation's residuals
// in a read-only rich-text view, the status line with the variables of the
// equation under the pointer, the row popup, find, copy and printing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
#include "uikit/TGForm.h"
#include "windows/TextSearch.h"

class QAction;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QTextEdit;
class QWidget;
class TResDisplay;

class TResidualForm : public TGForm {
  Q_OBJECT
 public:
  explicit TResidualForm(QWidget* mainWindow);
  ~TResidualForm() override;

  QTextEdit* ResDisplay() const;
  QWidget* Statusbar;
  QPlainTextEdit* StatusMemo;
  QMenu* PopupMenu1;
  QAction *Comment1, *CheckUnits1, *IgnoreUnitConversionErrors1, *Copy1, *Cancel1;
  QMenu* StatusPopUp;
  QAction *ShowUnits1, *AutosizeM;

  Boolean ShowStatusBarUnits = true;
  EquationRecHndl PopUpEqnHndl = nullptr;
  Integer ShowTopLine = 0;

  // Rebuilds the report (when empty on activation, or on demand).
  void SetupDisplay();
  // Empties the report and both line lists: the next activation rebuilds it.
  void ClearDisplay();
  void FormActivate();
  void FormDeactivate();
  // The equation of a display line (0-based); nil for other lines.
  EquationRecHndl LineEqn(Integer line) const;
  Integer LineCount() const { return static_cast<Integer>(lineEqns_.size()); }

  // The status line for the equation of a display line (pointer moves).
  void ShowStatusForLine(Integer line);
  // A press on a display line (popup when right, a quick second press jumps).
  void PressLine(Integer line, Boolean rightButton, const QPoint& globalPos, Cardinal tick);
  void JumptoEqns();
  void CheckUnits1Click();
  void IgnoreUnitConversionErrors1Click();
  void CheckUnits();
  void CopytoClip();
  // From the top, or on from the start of the selection (past a selected
  // match); not found: the sound of the settings.
  Boolean Find(const std::string& FindText, SearchOptions Options, Boolean fromTop = false);
  // Prints the report into the print engine's current job.
  void Print();

  // The Variable Information dialog in units mode for the variables of one
  // equation; set by the main window (the dialog belongs to another window).
  std::function<void(BlockRec*, const std::vector<Integer>&)> OnEditVariables;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Integer LineAt(const QPoint& viewportPos) const;
  void RewriteUnitsMark(EquationRecHndl eqn);
  void ResizeStatus();

  TResDisplay* display_;
  std::vector<EquationRecHndl> lineEqns_;
  std::vector<BlockRec*> lineBlocks_;
  BlockRec* statusBlock_ = nullptr;
  Cardinal lastTimeDown_ = 0;
  Boolean autoSize_ = true;
  Boolean hasReport_ = false;
  Integer holdSelStart_ = 0, holdSelLen_ = 0;
};
