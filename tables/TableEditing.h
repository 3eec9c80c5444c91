// What a table window does to its kind's current table, without the window:
// the pending edit of a cell, the editing switch, the clipboard text both
// ways, clearing by the shape of the selection, the one-step undo copy and
// the row commands of the row-label menu.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/Settings.h"
#include "core/Types.h"

class TTableStore;
struct TDataLink;

// A grid rectangle: columns 1..NC, rows 1..NR (and NR + 1, the Parametric
// sum row). All -1 when nothing is selected.
struct TableSelection {
  Integer Left = -1, Top = -1, Right = -1, Bottom = -1;
  Boolean Empty() const { return Left < 1 || Top < 1 || Right < Left || Bottom < Top; }
};

// The exponential format with 11 digits that Cut and the E-format copy use.
inline constexpr DecForm TableEForm{0, 11};

// ---- the pending edit ----

// Text typed into a cell and not yet taken into the table.
struct TPendingEdit {
  Integer EditRow = -1, EditCol = 0;
  std::string EditS;
  Extended EditV = 0;
  Boolean EditErr = false;     // the last take-over failed: not a number
  Boolean EditStrVar = false;
  Boolean Pending() const { return EditRow > 0; }
};

// Whether in-place editing is on after a selection change: one selected row
// of a Parametric or Lookup table turns it on (not with Shift held or while
// pasting), more rows turn it off, anything else leaves it as it was.
Boolean EditingSwitch(Integer kind, const TableSelection& sel, Boolean shiftDown, Boolean pasting,
                      Boolean editing);
// The editor's text for a cell: the refused text of the pending cell, else
// the cell's own text.
std::string EditTextOfCell(TTableStore& store, const TPendingEdit& edit, Integer row, Integer col);
// Typing into a cell (ignored in the sum row and beyond).
void SetEditText(TTableStore& store, TPendingEdit& edit, Integer row, Integer col, std::string_view text);
// Takes the pending edit into the table: false (EditErr set, the error sound
// played, the edit kept) when a number column's text is not a number.
// Retyping the text the cell shows stores nothing, so a computed cell stays
// computed.
Boolean RegisterEdit(TTableStore& store, TPendingEdit& edit);

// ---- clipboard ----

// The selection as clipboard text: cells joined by tabs, rows by CR LF, no
// line end after the last; with headers a line of names and a line of units
// come first. Records the macro line of the copy.
std::string TableCopyText(TTableStore& store, TableSelection sel, Boolean withHeaders, Boolean eFormat);

struct TablePasteResult {
  Boolean Done = false;          // something was taken
  Boolean ColumnsAdded = false, RowsAdded = false;
  Integer Row = 1;               // the row the current cell goes back to
};
// Pastes clipboard text at (row, col). special 1: the first line holds
// column names; 2: names, then units (Lookup tables). Questions 748 (a word
// in a number column), 174 (more rows, or Lookup columns, than the table
// has). Rows needed are added at once, all or nothing.
TablePasteResult TablePaste(TTableStore& store, std::string_view text, Integer row, Integer col,
                            Integer special = 0);

// ---- undo ----

// The one-step undo copy of a Parametric or Lookup table: Undo exchanges
// the table with the copy, so a second Undo redoes.
class TTableUndo {
 public:
  TTableUndo() = default;
  ~TTableUndo();
  TTableUndo(const TTableUndo&) = delete;
  TTableUndo& operator=(const TTableUndo&) = delete;
  // Copies the current table (nothing for other kinds or without memory).
  void MakeUndo(TTableStore& store);
  // Exchanges the current table with the copy; false when there is none.
  Boolean Undo(TTableStore& store);
  void DisposeUndo();
  Boolean Available() const { return FirstDataLink != nullptr; }

 private:
  Integer NR = 0, NC = 0, TN = 0, TableID = 0;
  TDataLink* FirstDataLink = nullptr;
};
// The undo copy of each kind's window.
TTableUndo& TableUndoOf(Integer kind);

// ---- clearing and rows ----

enum class TableClearResult { NotAllowed, Cells, Rows, Columns, TableDeleted, Kept, Failed };
// The Delete key and Clear: part of rows and columns empties the cells,
// whole rows are deleted, whole columns are deleted, every cell asks 392 or
// 393 and deletes the table (the last one closes the store). Arrays and
// Integral tables only sound.
TableClearResult ClearTableSelection(Integer kind, const TableSelection& sel);
// Empties the selected cells (not entered; the Parametric sums follow).
void ClearSelectedCells(TTableStore& store, const TableSelection& sel);
// Clear Runs / Clear Rows: empties the rows' cells as computed values; the
// entered flags stay. No undo.
void ClearTableRows(TTableStore& store, Integer top, Integer bottom);
// Show Sum / Hide Sum: one setting for every Parametric table.
void ToggleTableSum(TTableStore& store);
