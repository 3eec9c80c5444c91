// One-level undo of the current plot and the duplicating of plots.
//
// Before an edit the editing code clears the undo state and takes copies of
// the parts it is about to change (texts, objects, or the settings with the
// curves). Undo swaps the copies with the current parts; as the copies are
// kept, a second Undo swaps them back. The undo state lives in the working
// copy and in its plot record at once, so the record always owns exactly the
// chains it will free.
#pragma once

#include <memory>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

// Deep copies: each has its own arrays, point block and picture bytes.
std::unique_ptr<PlotTextRec> CopyPlotText(const PlotTextRec& src);
std::unique_ptr<PlotObjectRec> CopyPlotObject(const PlotObjectRec& src);
// A new chain of copies of every curve from first on (owned by the caller).
PlotInfoRec* CopyPlotChain(const PlotInfoRec* first);

// Frees the copies held and empties UndoType; always leaves the plot with
// no undo state.
void ClearUndo();
// Adds copies of the parts named by theType (UPlotText, UPlotObjects,
// UPlotPlots) to the undo state.
void MakeUndo(Byte theType);
// Swaps the current parts with the copies; everything is unselected.
void doUndo();
// After a change of tab: the settings copy no longer applies, so the
// settings and curves copies go, while the text and object copies stay.
void DropSettingsUndo();

// Appends a deep copy of plot src (1-based) to PlotList, captioned with
// " (copy)" or " (zoom)" (80 characters at most); a copy is recorded as a
// macro line. The copy has no undo state and is not made current; nullptr
// when there is no plot src. The working copy of a current src is stored
// (MPRFreshen) first.
MultiplePlotRec* MakeDuplicate(Integer src, Boolean isZoom);

// The drawing order of the single selected object, or else of the single
// selected text: forward and backward by one place, to the front (drawn
// last) or to the back. False when no item is alone selected.
enum class PlotItemMove : Byte { Forward, ToFront, Backward, ToBack };
Boolean MoveSelectedPlotItem(PlotItemMove how);

// After plot n was deleted: the diagram's buttons that opened it go, its
// pictures in the diagram keep their last picture, and the buttons and
// pictures of later plots take the plots' new numbers.
void RemovePlotButtons(Integer n);
