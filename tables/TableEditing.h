// What a table window does to its kind's current table, without the window:
// the pending edit of a cell, the editing switch, the clipboard text both
// ways, clearing by the shape of the selection, the one-step undo copy and
// the row commands of the row-label menu.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
// Show Sum / Hide Sum: one setting for every Parametric table; the document
// is changed.
void ToggleTableSum(TTableStore& store);
// The current table of kind goes (the last one closes the store).
void DeleteCurrentTable(Integer kind);

// ---- inserting and deleting runs and rows ----

enum : Integer { RowPlaceTop = 0, RowPlaceBottom = 1, RowPlaceAfter = 2 };
// Rows inserted (Count > 0) or deleted (Count < 0) after row After.
struct TRowChange {
  Integer After = 0, Count = 0;
};
// Where nRows rows go in a table of rows rows: at the top, at (or from) the
// bottom, or after afterRow (limited to 0..rows). A deletion never reaches
// past the last row.
TRowChange PlanRowChange(Boolean insert, Integer where, Integer afterRow, Integer nRows, Integer rows);
struct TRowChangeDone {
  std::string TableName;
  TRowChange Change;
  Boolean TableDeleted = false;
};
// The Insert/Delete Runs or Rows command over the tables ids (1-based) of
// kind, in tab order. Deleting every row of a table asks 416; OK deletes
// that table; either answer ends the loop. afterRow keeps the position as
// limited by the last table. Returns what was done, in order.
std::vector<TRowChangeDone> InsertDeleteTableRows(Integer kind, const std::vector<Integer>& ids, Boolean insert,
                                                  Integer where, Integer& afterRow, Integer nRows);
// "InsertLookupRows 'name' after count".
std::string InsertLookupRowsMacroLine(std::string_view name, const TRowChange& c);
std::string InsertParametricRowsMacroLine(std::string_view name, const TRowChange& c);
// The row-label menu's Insert and Delete: the dialog's position, row and
// count from the selected rows top..bottom of a table of rows rows. Delete
// starts after the row above the selection, so the selected rows are the
// ones offered.
struct TRowDialogPreset {
  Integer Where = RowPlaceAfter, Row = 1, NRows = 1;
};
TRowDialogPreset PresetRowDialog(Boolean insert, Integer top, Integer bottom, Integer rows);

// ---- inserting and deleting Lookup columns ----

// Columns at the left, at (or from) the right, or after afterCol of a table
// of cols columns; the same place values as rows. A deletion stops at the
// last column; an insertion after a column beyond the last one adds enough
// columns to reach it.
TRowChange PlanColumnChange(Boolean insert, Integer where, Integer afterCol, Integer nCols, Integer cols);
enum class ColumnChangeResult { Done, Nothing, Failed, TableKept, TableDeleted };
// The Insert or Delete Lookup Table Columns command on the current Lookup
// table. Deleting every column asks 416 and deletes the table on OK. A
// refused change shows its message and leaves the table as it was.
// macroLine receives the line of a single inserted column.
ColumnChangeResult InsertDeleteLookupColumns(Boolean insert, Integer where, Integer afterCol, Integer nCols,
                                             std::string& macroLine);

// ---- sorting ----

// Sorts the values 1..n of v ascending (the heap sort; not stable) and
// permutes the index p alongside. Strings compares string-pool texts.
void HeapSortWithIndex(std::vector<Extended>& v, std::vector<Integer>& p, Boolean strings = false);
// Sorts rows top..bottom (cut to the table's rows) of the current table of
// kind by column col: that column alone or every column with it, entered
// flags along. Descending is the exact reverse of ascending. False when
// fewer than two rows are in range.
Boolean SortTableRows(Integer kind, Integer col, Integer top, Integer bottom, Boolean descending,
                      Boolean allColumns);

// ---- deleting tables ----

// "Delete 1 Parametric  table", "Delete 2 Lookup  tables".
std::string DeleteTablesCaption(Integer kind, Integer count);
// Deletes the tables ids (1-based) of kind, last position first, and
// discards the compiled model. The first remaining table becomes current;
// with none left the store closes. Returns the macro lines (DELETELOOKUP for
// Lookup tables) in the order the tables went.
std::vector<std::string> DeleteTables(Integer kind, std::vector<Integer> ids);
