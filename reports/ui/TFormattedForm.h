// The Formatted Equations window (window 5): the compiled model typeset as
// mathematics with its comments, laid out and drawn again on every paint.
// The user selects and drags equations, header lines and comments, jumps to
// the Equations window, prints the window and copies the selection as
// pictures. Made once, hidden instead of closed.
#pragma once

#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
#include "uikit/TGForm.h"

class QAction;
class QMenu;
class QPainter;
class QScrollArea;
class TFormattedCanvas;
class TFormattedLayout;
struct FormattedLayoutOptions;

// The display flags of the window (the popup's three display items).
extern Boolean ShowComments, ShowUnitsOfConstants, ShowUnitsOfVariables;

// One shown equation, header line or footer line of the last layout pass.
struct FormatRec {
  TRect theBox;                      // in window units, before the user offset
  EquationRecHndl theEqn = nullptr;  // nullptr for a header or footer line
  Integer FuncNo = 0;                // header (+) or footer (-) of a function; the equation's function
  Integer BlockNo = 0;               // header (+) or footer (-) of a block; the equation's block Tag
  BookMarkRec* BookMark = nullptr;
};

class TFormattedForm : public TGForm {
  Q_OBJECT
 public:
  explicit TFormattedForm(QWidget* mainWindow);
  ~TFormattedForm() override;

  QMenu* PopupMenu;
  QAction *JumpToEquation1, *DisplayComments1, *DisplayUnitsforConstants1, *DisplayUnitsforVariables1;
  QAction *CopyPic1, *CopyasLaTeX1, *CopyasMathType1;

  // The records of the last layout pass, in display order.
  const std::vector<FormatRec>& FormatRecs() const { return formatRecs_; }
  // The comment boxes of the last pass (window units, before their offsets).
  Integer LineStep() const { return lineStep_; }
  Integer LeftMargin() const { return 10; }
  // The height of the last full layout (0: the next paint lays out all).
  Integer MaxVPos = 0;
  Boolean JumptoEqn = false;
  // The vertical position the window comes back to when activated again; -1
  // after closing.
  Integer LastScrollPosition = -1;

  void FormActivate();
  // Lays out and draws the content into painter at the scroll position;
  // visible: the part of the window in window units (everything when empty).
  void PaintContent(QPainter& painter, const QRect& visible);
  // The scroll position and the visible height (window units).
  QPoint ScrollPosition() const;
  void ScrollTo(Integer x, Integer y);

  // Selection.
  void SelectAll();
  void UnselectAll();
  Boolean IsSelected(Boolean onlyEqns) const;
  // Mouse, in window units (scroll included): tests and the canvas use them.
  void MouseDownAt(const QPoint& p, Boolean right, const QPoint& global = {});
  void MouseMoveTo(const QPoint& p);
  void MouseUpAt(const QPoint& p);

  // Copies the selection as pictures: one equation as SVG and PNG, several
  // items as rich text with PNG pictures and as HTML. The clipboard changes
  // once at the end and not at all after an error; false then.
  Boolean CopytoClip();
  // "Copy as ZOV picture": with Ctrl and Shift held, the clipboard's
  // equation-editor text form is replaced by the list of its bytes instead.
  void CopyPicClick(Qt::KeyboardModifiers modifiers);
  // "Copy as MathType": that editor does not exist on Linux; says so.
  void CopyasMathType1Click();
  // Copies the source text of the selection as LaTeX (plain text, macros
  // expanded) and clears the selection; with nothing selected the clipboard
  // stays and the result is false.
  Boolean CopyasLaTeX1Click();
  // The source text of a selected record (empty when not selected); clears
  // its selection flag.
  std::string GetSelectedText(const FormatRec& rec);

  // Prints the whole content into the running print job.
  void Print();

  // Single-equation mode: shows one equation of the Debug window beside it.
  void ShowSingleEquation(EquationRecHndl eqn, Integer funcNo, BlockRec* block, const QRect& beside);
  // Leaves the single-equation mode: the block, the flags and the window's
  // place come back.
  void UndoUnitCheckEqns();
  Boolean SingleEquationMode() const { return single_.On; }
  // The display flags as the document keeps them, in this window's record: 0
  // for the defaults (comments shown, no units), 1 hides the comments, 2
  // shows the units of constants, 4 those of variables. The single-equation
  // mode's own flags are never kept: the ones it gives back are.
  SmallInt DisplayFlagsWord() const;
  void SetDisplayFlagsWord(SmallInt word);

  // The compiled model goes: no record may point into it any longer.
  void ForgetModel();

  // Scrolls to the equation at the Equations window's caret.
  void doJumptoFMTEquation();
  // The layout pass stopped on an error: the window closes.
  std::function<void()> OnLayoutError;

  // The canvas widget (tests draw it).
  QWidget* Canvas() const;
  // Lines the last print drew of equations broken to fit the page.
  Integer LastPrintWrappedLines = 0;
  // The statements left out by $IF directives that the last pass listed.
  const std::vector<std::string>& UncompiledShown() const { return uncompiledShown_; }
  // The error of the last layout pass (message number), 0 for none.
  Integer LastLayoutError() const { return lastError_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class TFormattedCanvas;
  friend class TFormattedLayout;
  void BuildPopup(const QPoint& p);
  void Layout(QPainter* painter, const FormattedLayoutOptions& options);

  QScrollArea* scroll_;
  TFormattedCanvas* canvas_;
  std::vector<FormatRec> formatRecs_;
  std::vector<BookMarkRec> bookmarks_;
  std::vector<std::string> uncompiledShown_;
  Integer lineStep_ = 13;
  Integer maxXPos_ = 0;
  Integer lastError_ = 0;
  Integer lastFormatY_ = 0;
  // Dragging.
  Integer hitFormat_ = -1;
  CommentInfoRecHndl hitComment_ = nullptr;
  QPoint hitPt_, lastPt_;
  Boolean moving_ = false;
  Boolean restoreScroll_ = false;
  EquationRecHndl popupEqn_ = nullptr;
  struct SingleMode {
    Boolean On = false;
    EquationRecHndl Eqn = nullptr;
    Integer FuncNo = 0;
    BlockRec* Block = nullptr;
    BlockRec* HeldBlock = nullptr;
    Boolean Comments = true, UnitsOfConstants = true, UnitsOfVariables = false;
    QRect HeldRect;
  } single_;
};

// The one window; nullptr before it is made.
TFormattedForm* FormattedForm();
// The Debug window's "Show Formatted Eqn": the equation alone beside it.
void ShowFormattedEquationFromDebug(EquationRecHndl eqn, Integer funcNo, BlockRec* block, const QRect& debugFrame);
