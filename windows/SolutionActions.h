// What the user does to the Solution window, without Qt: selection and hit
// tests, the undo of the last format change, reordering key variables, the
// text of Edit > Copy, SaveSolution, and the apply step of the Solution
// format dialog.
#pragma once

#include <string>

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/Types.h"
#include "windows/SolutionState.h"

// ---- selection ----------------------------------------------------------------------------------

// Every selection mark cleared (negative Show made positive, locals'
// Selected); LastSelVarNo and LastActiveBlockTag 0.
void UnselectSolution(TSolutionState& s);
// The hit test of a press at s.HitPt: blocks after the main block first
// (ShowLocal on, uncertainty off), then the main block. Flips the selection
// of the entry hit and updates LastHitVarNo/LastSelVarNo/LastActiveBlockTag
// or LastParHndl. True when an entry was hit. CurrentBlock is the main block
// afterwards.
Boolean SolutionHitTest(TSolutionState& s);
// The entry under s.HitPt for a double click on the current block: the
// variable number, 0 for none (the Uncertainty Results retry included).
Integer SolutionEntryAt(TSolutionState& s, const BlockRec& block);
// The variable Enter opens the dialog for: LastSelVarNo when selected, else
// the first selected variable of the current block; 0 for none.
Integer SolutionEnterVariable(const TSolutionState& s);

// What the window keeps of a document: selection, pointers into the model's
// records, the format undo list, tabs, warning and array boxes, the Check
// Units button, the caption and the scroll positions, back to their start
// values. Fonts, metrics and the window's size stay.
void ForgetSolutionDocument(TSolutionState& s);

// ---- undo and key order --------------------------------------------------------------------------

// Exchanges Show, DisplayF, Units and AutoSetUnits of each backup record with
// its item (a second undo restores the change).
void UndoSolutionFormat(TSolutionState& s);
// Moves key variable k (position in KeyVariableList) to the place a release
// at document y gives; renumbers KeyVarNo. False when nothing moved.
Boolean MoveKeyVariable(Integer k, Integer y);

// ---- unit-check marks -----------------------------------------------------------------------------

// With AutoCheckUnits on, every equation of every non-external function and
// of every block gets UnitsOK -9 (not checked).
void ClearUnitsCheck();

// ---- copy and save ----------------------------------------------------------------------------------

// The clipboard text of the selected tab: "name=value [units]" lines with
// header lines, CR LF line ends. CurrentBlock is kept.
std::string SolutionCopyText(TSolutionState& s);
// Writes the main block's variables to fileName, its quotes removed
// ("name=value [units]" lines and an empty line), appending when doAppend and the file exists. False with
// ErrorNo set when the name or the write fails.
Boolean SaveSolution(const std::string& fileName, Boolean doAppend);
// As SaveSolution for a name taken as it is: quotes in it belong to the name.
Boolean WriteSolutionFile(const std::string& fileName, Boolean doAppend);

// ---- the Solution format dialog's apply step -------------------------------------------------------

struct FormatSolnInput {
  Integer VarNo = 0;             // variable of CurrentBlock; 0 for parameters
  Integer FuncNo = 0;            // function whose parameters are formatted
  ParRecHndl SParHndl = nullptr; // the double-clicked parameter
  DecForm Form;
  Integer FC = 0, BC = 0, Hilite = 1, CS = 0;
  std::string UnitsEdit;         // the units edit as typed
  Boolean KeyVariable = false;   // the "Key Variable" box
  Boolean KeyBoxShown = false;   // the box was shown (origin Main or Key Variables)
  std::string Comment;           // the memo, line breaks as CR LF
  VariableRec SelVarCopy;        // the variable as it was when the dialog opened (fields used: Show, DisplayF, Units, KeyVarNo)
};
// Applies the dialog: the backup list refilled, the dialog's variable (and
// its complex partner) and every selected variable or parameter updated, the
// unit checks marked out of date, DocumentUnchanged cleared.
void ApplySolutionFormat(TSolutionState& s, const FormatSolnInput& in);
// Units as the dialog stores them: trimmed, inner blanks as the middle dot
// (character 183), at most 30 characters.
std::string StoredUnitsText(const std::string& edit);
