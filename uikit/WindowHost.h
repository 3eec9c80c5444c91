// What the child windows and dialogs ask of the main window. The main window
// installs itself as the host while it lives; without one (a form made on its
// own, as tests do) WindowHost() is nullptr and the forms leave those steps out.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

class QAction;
class QImage;
class QMdiArea;
class QRect;
class QWidget;
class TGForm;
class TEquationForm;
class TReplaceDialog;
struct BlockRec;
struct EquationRec;
struct MultiplePlotRec;
struct TSolutionState;

class TWindowHost {
 public:
  virtual ~TWindowHost() = default;

  // The main window itself: the owner of help pages.
  virtual QWidget* HostWidget() = 0;
  // The client area that holds the child windows.
  virtual QMdiArea* MdiArea() const = 0;
  virtual TEquationForm* EquationForm() const = 0;
  // Shows a child window and puts it on top of the others.
  virtual void ShowChildOnTop(TGForm* form) = 0;
  // Options > Variable Info; fromEquations selects the name selected there.
  virtual void OpenVariableInformation(Boolean fromEquations) = 0;
  // Insert/Delete Vars of the Parametric table: added variables go after
  // column after (0 = before the first).
  virtual void InsertDeleteVarsAfter(Integer after) = 0;
  // The Replace dialog of the Equations window; nullptr before it is made.
  virtual TReplaceDialog* ReplaceDialog() const = 0;
  // The menu command of an object name; nullptr when unknown.
  virtual QAction* Action(const std::string& objectName) const = 0;
  // Runs the command of an object name as a click would.
  virtual void RunMenuCommand(const std::string& objectName) = 0;
  // The textbook's menu, after a textbook is ticked or unticked.
  virtual void AddTextBookMenu() = 0;
  virtual void RemoveTextBookMenu() = 0;
  // Help > Help for External Libraries, after the loaded libraries changed.
  virtual void BuildLibraryHelpMenu() = 0;
  // The Debug window's "Show Formatted Eqn": eqn of block alone in the
  // Formatted Equations window, beside the Debug window's frame.
  virtual void ShowFormattedEquation(EquationRec* eqn, Integer funcNo, BlockRec* block, const QRect& debugFrame) = 0;
  // The Plot window shows plot plotNo (1-based); a number outside the plots
  // leaves the current one.
  virtual void SelectPlot(Integer plotNo) = 0;
  // Find Variables over the diagram windows for name, without asking for it.
  virtual void FindInDiagram(const std::string& name) = 0;
  // Brings forward the diagram window holding the input of main-block
  // variable varNo, that input selected; 0: the main Diagram window.
  virtual void LocateDiagramInput(Integer varNo) = 0;
  // The open document's file (engine name); empty while it is untitled.
  virtual std::string OpenDocumentFile() const { return {}; }

  // ---- what one window asks of another's ----
  // The Variable Information dialog over the Min/Max dialog (parent): the
  // bounds of the main block's display list, which the caller has set.
  virtual void EditBoundsForMinMax(QWidget* parent) = 0;
  // The table kind of the table window in front; 0 when another is in front.
  virtual Integer FrontTableKind() const = 0;
  // Whether the table window of kind exists.
  virtual Boolean HasTableWindow(Integer kind) const = 0;
  // The table window's caption and its tabs' captions; empty without it.
  virtual std::string TableWindowCaption(Integer kind) const = 0;
  virtual std::vector<std::string> TableTabCaptions(Integer kind) const = 0;
  // The table window of kind shows tab (0-based). make: a missing window is
  // made first (hidden); otherwise false without the window.
  virtual Boolean SelectTableTab(Integer kind, Integer tab, Boolean make) = 0;
  // The table window of kind follows its store (made, refreshed, or closed
  // when the store holds no table); show: it comes to the front.
  virtual void SyncTableWindows(Integer kind, Boolean show) = 0;
  // The Parametric table in front, column col (1-based) selected whole.
  virtual void LocateParametricColumn(Integer col) = 0;
  // A new plot in the Plot window, the shown plot stored first. The plot
  // replacePlotNo is replaced while it is still the last one; square: both
  // axes take one range. Returns the plot and its number in plotNo; nullptr
  // without a Plot window.
  virtual MultiplePlotRec* AddPlot(Integer replacePlotNo, Boolean square, Integer& plotNo) = 0;
  // The Plot window in front showing plotNo drawn afresh.
  virtual void ShowPlotInFront(Integer plotNo) = 0;
  // Whether the Plot window exists.
  virtual Boolean HasPlotWindow() const = 0;
  // The plots' tab captions; none without a Plot window.
  virtual std::vector<std::string> PlotCaptions() const = 0;
  // Plot tab (0-based) drawn at twice the screen's size; null without it.
  // The shown plot stays the same.
  virtual QImage PlotPicture(Integer tab) = 0;
  // Writes plot plotNo's picture to native at quality (JPEG), in colour or
  // not. False when it was not written.
  virtual Boolean WritePlotPicture(Integer plotNo, const std::string& native, Integer quality, Boolean colour) = 0;
  // Writes the main Diagram window's picture as a JPEG; false when not written.
  virtual Boolean WriteDiagramPicture(const std::string& native, Integer quality, Boolean colour) = 0;
  // The main Diagram window's "print" flag; nullptr without the window.
  virtual Boolean* DiagramPrintFlag() = 0;
  // What the Solution window shows; nullptr without the window.
  virtual TSolutionState* SolutionState() = 0;
  // The model text counts as edited (a Report edit is a document edit).
  virtual void MarkModelEdited() = 0;
  // The Equations window in front, characters selBeg..selEnd (0-based) shown.
  virtual void JumpToEquationText(Integer selBeg, Integer selEnd) = 0;
  // The caret's place in the Equations window's text; -1 without the window.
  virtual Integer EquationCaret() const = 0;
};

// The installed host; nullptr when there is no main window.
TWindowHost* WindowHost();
// Installs host (nullptr: none). The caller keeps ownership.
void SetWindowHost(TWindowHost* host);
