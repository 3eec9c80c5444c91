// The run-time side of the diagram: typed inputs reach their variables
// (UnloadHide), the edit box opens on an input (LoadShow), variable values
// come back into the inputs after a document or an inputs file was read
// (UpdateInputs), the queries around Solve, the Tab order and the switch
// between development and run mode. No widgets: the window passes the edit
// box's text in and acts on what comes back.
#pragma once

#include <functional>
#include <string>

#include "core/Globals.h"
#include "core/Types.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramState.h"

// ---- shared state ----

// The diagram shows a solution of its current inputs. Kept apart from
// ModelSolved, which also keeps the Solution window and Update Guesses
// available while the user types a new input.
extern Boolean SolutionValid;
// SolutionValid and ModelSolved, and no table run left the outputs out of
// date: outputs are current (not grey).
Boolean DiagramSolutionValid();
// After a successful solve.
void NoteDiagramSolved();
// A change of the diagram: the document is changed and the solution stale.
void MarkDiagramChanged();

// The window is shown (set by the window) and the inputs take part in the
// next compile (set by Solve, Check, Min/Max and the diagram update).
void SetDiagramVisible(Boolean visible);
inline Boolean DiagramIsVisible() { return DiagramVisible; }
void SetDiagramInputsRequested(Boolean requested);
inline Boolean DiagramInputsAreRequested() { return DiagramInputsRequested; }

// ---- committing before a calculation ----

// The Diagram window registers its commit of the edit box (UnloadHide with
// the box's text); Solve, Check, Min/Max and the table commands call
// CommitDiagramInput first and do not run when it refuses. True when no
// window is registered.
void SetDiagramInputCommitter(std::function<Boolean()> commit);
Boolean CommitDiagramInput();

// ---- modes ----

// Switches window windowNo (its tool bar) to run or development mode; the
// engine half of HideorShowToolBar: the undo copy goes, the selection is
// cleared and the document is marked changed. A distributable program stays
// in run mode.
void SetDiagramRunMode(TDiagramLists& lists, TDiagramView& view, Boolean runMode);

// ---- the edit box ----

struct TUnloadResult {
  Boolean Result = true;       // false: refused, Solve must not go on
  Boolean Committed = false;   // a value reached the item (and its variable)
  Integer MessageNo = 0;       // 437 or 438 for a refusal
  std::string Message;         // its text
  Boolean MessageShown = false;  // false for a refusal within 1000 ms of the last
  Boolean Refocus = false;     // keep the edit box open on the item, text selected
  Boolean ErrorSound = false;  // HasError was set: the error sound plays
  Boolean HideEdit = false;    // the edit box closes (ETextPtr cleared)
};
// Commits view.ETextPtr with the edit box's text: the item and its
// variable's value and guess take it. editVisible: the edit box is shown.
// A refusal shows its alert through ShowAlert (at most once a second, by
// GetTickCount) and leaves the variable unchanged.
TUnloadResult UnloadHide(TDiagramView& view, const std::string& editText, Boolean editVisible);

struct TLoadShowResult {
  DiagramTextRec* Item = nullptr;  // nil: nothing to edit
  std::string Text;                // for the edit box or the drop-down
  SmallPoint Place;                // the item's left and top in force
  Boolean Enabled = false;         // run mode: enabled, shown, focused
};
// Opens the edit box on view.SelectedText.
TLoadShowResult LoadShow(TDiagramView& view, Boolean runMode);

// Shows the variables' values in every input and output (the window commits
// its edit box first). onDropDownChange runs the change handler of each
// drop-down whose selection had to move; every one of them runs with
// UpdatingInputs set.
void UpdateInputs(TDiagramLists& lists,
                  const std::function<void(DiagramTextRec&)>& onDropDownChange = {});
// As a document read leaves them: the inputs show what the document keeps
// of them; the variables' values, solved ones too, and the outputs stay as
// they were saved.
void ShowDocumentInputs(TDiagramLists& lists);

// ---- queries ----

// The window is visible and some text item of any window is an input.
Boolean HasInput(const TDiagramLists& lists);
// ... an input or output, or an object has a position variable the model uses.
Boolean HasInputorOutput(const TDiagramLists& lists);

// ---- Tab ----

// An input is visible for Tab: shown in run mode.
Boolean InputVisibleForTab(const DiagramTextRec& item);
// The inputs of the shown Diagram that are not hidden; 0 while it is not shown.
Integer VisibleInputItemCount(const TDiagramLists& lists);
// The next visible input of the window after current (nil: from the first);
// nil when none follows.
DiagramTextRec* NextTabInput(const TDiagramLists& lists, Integer windowNo,
                             const DiagramTextRec* current);
// Any input of the window after current, visibility not tested; nil none.
DiagramTextRec* NextAnyInput(const TDiagramLists& lists, Integer windowNo,
                             const DiagramTextRec* current);
