// The engine's table store: for each table kind (Parametric, Lookup, Arrays,
// Integral) the list of its tables in tab order, the current table, and the
// cell operations through which the compiler, the evaluator and later the
// table windows read and write cells. A kind's store exists exactly while
// that kind's table window would exist; the window (UI) sits on top of it.
// Rows and columns are 1-based; a column allocated for N rows has N + 1
// cells (the rows, the sum row of a Parametric table, one spare).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"

constexpr Integer TableKindParametric = 1;
constexpr Integer TableKindLookup = 2;
constexpr Integer TableKindArrays = 3;
constexpr Integer TableKindIntegral = 4;
constexpr Integer NTableKinds = 4;
// The table identifier equations use for the Parametric table.
constexpr Integer ParametricTableID = -1001;
// Cell rows with a special meaning in GetMyCell.
constexpr Integer CellRowColumnName = -1;   // Text := the column's name
constexpr Integer CellRowTableName = -2;    // Text := the table's name
constexpr Integer CellRowFindColumn = -3;   // result: the column named Text, -1 when none
constexpr Integer CellRowUnits = -4;        // Text := the column's units

// One column of a table, chained by Next in column order.
struct TDataLink {
  Integer Column = 0;           // 1-based, its position in the chain
  Integer VarNo = 0;            // Parametric: main-program variable; Lookup: column at creation
  Integer ColWidth = 0, HoldColWidth = 0;
  VariableString shortTitle;
  std::vector<Extended> Data;   // cell r at Data[r - 1]
  std::vector<Byte> TableConst; // entered flag of cell r at TableConst[r - 1]
  DecForm LForm;                // display format (not Parametric: that uses its variable's)
  TDataLink* Next = nullptr;
  Integer Mark = 0;
  Integer BackColorIndex = 0;
  Boolean isStrVar = false;     // cells hold string-pool indexes
  Integer MaxColWidth = 0;
  Extended SumUncertainty = 0;
  Integer UncertaintyPos = -32760;  // -32760: no part in an uncertainty study
  std::vector<Extended> UncertData; // one uncertainty per cell, or empty
  String255 Title;              // name, optionally CR and "[units]"
  String255 Equation;           // the column's equation, empty for a new column
  // The Alter Values settings last used on the column.
  Byte theIncType = 0;
  Boolean RepeatApplyChecked = false;
  Integer RepeatApplyItemIndex = 0, RepeatApplyRows = 10;
  Extended FirstValueField = 0, IncorLastValueField = 0;
  Extended LastIntegralValue = 0;  // Integral table: the value at the last integration point
};

// Display information of one table row.
struct TRowInfoItem {
  Byte Border = 0;              // 0 or 1
  Byte Extra = 0;
  SmallInt ColorNo = -1;        // -1 none, up to 32
};

// One table (one tab of its kind's window).
// A number no earlier table of the run had.
Cardinal NextTableSerial();

struct MultipleTableRec {
  Integer ID = 0;               // 1-based position in its kind's list
  Integer NR = 0, NC = 0;       // rows (runs) and columns
  Integer NExtra = 0;           // 1 when the sum row was shown
  TDataLink* FirstLink = nullptr;  // owned
  String255 Name;               // also the tab's text
  String255 Description;
  Boolean Modified = false;     // a Lookup cell was changed through SetmyCell
  Boolean ReadByModel = false;  // the model read this Lookup table since its compile (never stored)
  Integer FirstR = 1, LastR = 0;   // run range (Parametric)
  Double DateTime = 0;          // date of the file a Lookup table was read from
  String255 CopyLookupName;     // that file, empty otherwise
  Boolean ShowMTRUncertainty = false;
  // What the table's window shows of it, kept with the document.
  Integer LeftCol = 0, TopRow = 0;  // first visible grid column and row
  Boolean PrintDescription = false;
  Boolean ShowDescriptionHint = true;
  Integer TabColor = 0;
  SmallInt FirstRunVarNo = 0, LastRunVarNo = 0;
  std::vector<TRowInfoItem> RowInfo;  // row r at RowInfo[r - 1]; may be shorter than the rows
  Integer IntegralInfoNo = 0;   // Integral table: the integration group it shows
  Integer MinArrayNumber = 1;   // Arrays table: the first index its row 1 shows
  Boolean PrintSelected = false;  // chosen for the next Print
  // Told apart from every table made before it in the run, so that a link
  // to a freed table is never taken for a new one at the same address.
  Cardinal Serial = NextTableSerial();
};

// Frees a table record that belongs to no store, with its columns.
struct TableRecDeleter {
  void operator()(MultipleTableRec* table) const;
};
using TableRecPtr = std::unique_ptr<MultipleTableRec, TableRecDeleter>;

// The tables of one kind with the state of its window's current table.
class TTableStore {
 public:
  explicit TTableStore(Integer kind);
  ~TTableStore();  // frees every table and its columns
  TTableStore(const TTableStore&) = delete;
  TTableStore& operator=(const TTableStore&) = delete;

  Integer TN;                        // the kind
  std::vector<MultipleTableRec*> Tables;  // tab order; owned
  Integer MultipleTableID = 0;       // position of the current table, 0 = none
  String255 TableName;               // name of the current table
  TDataLink* FirstDataLink = nullptr;  // first column of the current table
  Integer NExtraRows = 0;            // 1 while the sum row is shown
  Boolean ShowUncertainty = false;

  // A new table of rows x cols at the end of the list, made current: new
  // columns titled "Column1".. (Parametric: empty titles, VarNo 0), cells not
  // set; TableRows/TableCols follow. Nil (with the error) when memory runs out.
  MultipleTableRec* AddTable(std::string_view name, Integer rows, Integer cols);
  // Registers a table built outside the store (columns complete) at the end
  // of the list and makes it current; the store owns it from now on.
  MultipleTableRec* AdoptTable(TableRecPtr table);
  // Appends a column for the table's rows to table; it becomes its last column.
  TDataLink* AppendColumn(MultipleTableRec* table, std::string_view title, Integer varNo);
  // Stores the current state into its record; then makes table id current.
  void SelectTable(Integer id);
  // Stores the store's current-table state into its record.
  void MultipleTableRefresh();
  // Removes table id (the others are renumbered); the last table gone leaves
  // the store empty (TableRows -10, TableCols 0).
  void DeleteSingleTable(Integer id);
  // The table at position id, nil outside 1..count.
  MultipleTableRec* Table(Integer id) const;
  // True with n the first table whose name equals s ignoring case.
  Boolean ExistingName(std::string_view s, Integer& n) const;
  // The current table's column numbered colNo (the last when several), nil when none.
  TDataLink* theDataLink(Integer colNo) const;
  // isStrVar of column col of the current table (Lookup: from its style first).
  Boolean StrVarType(Integer col);
  // Rows and columns of table id (the current table for 0 or its own id).
  void MultipleTableRowsCols(Integer id, Integer& nRows, Integer& nCols) const;

  // A cell's value and text (see the CellRow* rows; col < 0 asks for the
  // uncertainty). Mode 0 a number, 1 a string, 2 either; a mismatch is error
  // 247 with -999. A missing column gives the not-set value.
  Extended GetMyCell(Integer ID, Integer Row, Integer Col, String255& Text, Integer MaxLen,
                     Boolean& Entered, Byte Mode);
  // GetMyCell of a cell row (1..NR + 1) of the column link of table ID, for
  // a caller that walks the columns itself: finding a column by its number
  // walks the list, and a walk per cell grows with the square of the columns.
  Extended GetLinkCell(Integer ID, TDataLink* link, Integer Row, String255& Text, Integer MaxLen,
                       Boolean& Entered, Byte Mode, Boolean wantUncertainty = false);
  // The value GetMyCell gives for a cell row (1..NR + 1), without its text:
  // the one read the evaluator's table functions need.
  Extended GetMyCellValue(Integer ID, Integer Row, Integer Col, Byte Mode) const;
  // Stores Value into a cell. Entry 0 computed, 1 entered, < 0 flag only;
  // UpdateSum > 0 keeps the Parametric sum row. A missing column changes nothing.
  void SetmyCell(Integer ID, Integer UpdateSum, Extended Value, Integer Row, Integer Col,
                 Integer Entry);
  // Empties the computed cells of run RunNo of the current Parametric table.
  void ClearTableRun(Integer RunNo);
  // Recomputes the sum cell of one Parametric column.
  void FillSumAvg(Integer Column);

  // ---- rows, columns and tables ----
  // Inserts count rows after row after (count > 0) or deletes -count rows
  // from row after + 1 on (count < 0) in every column of the current table.
  // All new blocks are allocated before any column changes: false with
  // error 75 and the table untouched when memory runs out.
  Boolean InsertDeleteRows(Integer after, Integer count);
  // Removes column col of the current table and renumbers the others.
  Boolean DeleteColumn(Integer col);
  // Inserts count columns into the current Lookup table after column after
  // (count < 0 deletes -count columns after it). A single column takes name
  // as its title (its first "\\" a line break); otherwise the columns are
  // titled "New " + number and name returns the last title in quotes. format:
  // a style letter (A, E, F, S, T) and digits. Every check comes before any
  // change: false with the error set and the table as it was. With discard
  // the lookup equations are marked for recompiling.
  Boolean InsertLookupColumn(Integer after, Integer count, std::string& name, Boolean discard = false,
                             std::string_view format = "");
  // Moves table from to position to (both 1-based); IDs follow positions.
  void MoveTable(Integer from, Integer to);
  // A copy of the current table at the end of the list, made current.
  MultipleTableRec* DuplicateCurrentTable(std::string_view name);
  // Keeps the current table's row information at one item per row.
  void ManageRowInfo();
};

// The columns (1-based number and link) of the current Parametric table
// whose cell of the run being solved (TableRunNo) was entered: the values the
// table gives the model in this run. Empty outside a table run.
std::vector<std::pair<Integer, TDataLink*>> ColumnsEnteredInRun();

// A new table of the kind with rows x cols in its store (made when missing),
// current afterwards: all or nothing. Nil with error 405 (after the memory
// message) when it cannot be made; no half-built table stays.
MultipleTableRec* MultipleTableSetup(Integer kind, std::string_view name, Integer rows, Integer cols);
// Deletes every table of the kind and the kind's store.
void DisposeAll(Integer kind);
// Every table of the kind grows to newRows rows (new cells not set, entered
// except in Parametric tables); all blocks are allocated before any table
// changes: false with error 75 and nothing changed when memory runs out.
Boolean GrowTableRows(Integer kind, Integer oldRows, Integer newRows);
// The store's half of Lookup(table, row, column) = value in a routine: the
// table by name, or by position when the name is empty; the column by number
// (above 0) or by name ("#n" is column n); the cell receives its value (not
// set counting as -999) minus residual as a computed cell. A row beyond the
// table asks whether the Lookup tables may grow (asked while askFirst is set,
// a Yes clears it; without it the answer is Yes; a No sets declined, and
// while that is set the answer is No without asking); after growing,
// reevaluate tells the caller to evaluate the statement and assign again.
// False with error 153 (no such table), 356, 169, 168 (a row below 1) or 58 (No).
Boolean AssignLookupCell(std::string_view tableName, Integer tablePosition, Integer row,
                         std::string_view columnName, Integer columnNumber, Extended residual,
                         std::string_view equationText, Boolean& askFirst, Boolean& declined,
                         Boolean& reevaluate);
// Lookup equations whose text mentions a lookup call are marked for
// recompilation (their column numbers may have moved).
void DiscardLookupEquationTexts();

// The model counts as changed since it was last saved.
void MarkTablesChanged();

// A compile starts: no Lookup table has been read by the model yet.
void ForgetLookupTableReads();
// The model reads a Lookup table (nothing for a null one).
void NoteLookupTableRead(MultipleTableRec* table);
// A cell of a Lookup table changed outside a calculation: the solution on
// view, when it read that table, is out of date until the next compile.
void NoteLookupTableChanged(const MultipleTableRec* table);

// The store of each kind (1..4), nil while that kind's window does not exist.
extern TTableStore* TableStores[NTableKinds + 1];
// Rows and columns of the current table of each kind (-10 and 0 when none).
extern Integer TableRows[NTableKinds + 1];
extern Integer TableCols[NTableKinds + 1];
// Column-to-variable map of the current Parametric table: entry c (1-based,
// at [c - 1]) the main-program variable of column c.
extern std::vector<SmallInt> TableVarNo;
extern Integer NTableVarNo;
// The array index shown in row 1 of the current Arrays table.
extern Integer ArrayIndexBase;

// The store of kind, created empty when it does not exist.
TTableStore* OpenTableStore(Integer kind);
// Frees the store of kind (its window closed).
void CloseTableStore(Integer kind);
// Frees every store (a new document, tests).
void CloseAllTableStores();

// "Parametric Table", "Lookup Table", "Arrays Table", "Integral Table", else "?".
String255 TableKindName(Integer kind);
// Whether a cell of this value shows empty: NaN, or the not-set value and
// beyond.
Boolean IsEmptyCellValue(Extended v);
// Window numbers 4, 6, 8, 10 of the kinds, and back; 0 for anything else.
Integer TableKindToWindowType(Integer kind);
Integer WindowTypeToTableKind(Integer windowNo);
// The title up to its first carriage return; empty for nil.
String255 ColumnTitleName(const TDataLink* link);
// A column of N + 1 cells not set, entered flags 0 for the Parametric window
// (4) and 1 otherwise; Link nil with error 75 when memory runs out.
void NewDataLink(TDataLink*& Link, Integer N, Integer WindowNumber);
// A deep copy of a chain of columns; nil (error 75, nothing kept) when
// memory runs out.
TDataLink* CopyDataLinks(const TDataLink* first);
// Frees a chain of columns from link on; link becomes nil.
void DisposeDataLinks(TDataLink*& link);
// Removes every character 0.
void StripNulChars(String255& S);
