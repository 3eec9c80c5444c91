// What the child windows and dialogs ask of the main window. The main window
// installs itself as the host while it lives; without one (a form made on its
// own, as tests do) WindowHost() is nullptr and the forms leave those steps out.
#pragma once

#include <string>

#include "core/Types.h"

class QAction;
class QMdiArea;
class QRect;
class QWidget;
class TGForm;
class TEquationForm;
class TReplaceDialog;
struct BlockRec;
struct EquationRec;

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
};

// The installed host; nullptr when there is no main window.
TWindowHost* WindowHost();
// Installs host (nullptr: none). The caller keeps ownership.
void SetWindowHost(TWindowHost* host);
