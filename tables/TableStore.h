// The engine's table store: for each table kind (Parametric, Lookup, Arrays,
// Integral) the list of its tables in tab order, the current table, and the
// cell operations through which the compiler, the evaluator and later the
// table windows read and write cells. A kind's store exists exactly while
// that kind's table window would exist; the window (UI) sits on top of it.
// Rows and columns are 1-based; a column allocated for N rows has N + 1
// cells (the rows, the sum row of a Parametric table, one spare).
#pragma once

#include <string_view>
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
  Extended LastIntegralValue = 0;  // Integral table: the value at the last integration point
};

// Display information of one table row.
struct TRowInfoItem {
  Byte Border = 0;              // 0 or 1
  Byte Extra = 0;
  SmallInt ColorNo = -1;        // -1 none, up to 32
};

// One table (one tab of its kind's window).
struct MultipleTableRec {
  Integer ID = 0;               // 1-based position in its kind's list
  Integer NR = 0, NC = 0;       // rows (runs) and columns
  Integer NExtra = 0;           // 1 when the sum row was shown
  TDataLink* FirstLink = nullptr;  // owned
  String255 Name;               // also the tab's text
  String255 Description;
  Boolean Modified = false;     // a Lookup cell was changed through SetmyCell
  Integer FirstR = 1, LastR = 0;   // run range (Parametric)
  Double DateTime = 0;          // date of the file a Lookup table was read from
  String255 CopyLookupName;     // that file, empty otherwise
  Boolean ShowMTRUncertainty = false;
  // What the table's window shows of it, kept with the document.
  Integer LeftCol = 0, TopRow = 0;  // first visible grid column and row
  Boolean PrintDescription = false;
  Integer TabColor = 0;
  SmallInt FirstRunVarNo = 0, LastRunVarNo = 0;
  std::vector<TRowInfoItem> RowInfo;  // row r at RowInfo[r - 1]; may be shorter than the rows
  Integer IntegralInfoNo = 0;   // Integral table: the integration group it shows
};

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
  // Stores Value into a cell. Entry 0 computed, 1 entered, < 0 flag only;
  // UpdateSum > 0 keeps the Parametric sum row. A missing column changes nothing.
  void SetmyCell(Integer ID, Integer UpdateSum, Extended Value, Integer Row, Integer Col,
                 Integer Entry);
  // Empties the computed cells of run RunNo of the current Parametric table.
  void ClearTableRun(Integer RunNo);
  // Recomputes the sum cell of one Parametric column.
  void FillSumAvg(Integer Column);
};

// The store of each kind (1..4), nil while that kind's window does not exist.
extern TTableStore* TableStores[NTableKinds + 1];
// Rows and columns of the current table of each kind (-10 and 0 when none).
extern Integer TableRows[NTableKinds + 1];
extern Integer TableCols[NTableKinds + 1];
// Column-to-variable map of the current Parametric table: entry c (1-based,
// at [c - 1]) the main-program variable of column c.
extern std::vector<SmallInt> TableVarNo;
extern Integer NTableVarNo;
// The array index shown in row 1 of the Arrays table.
extern Integer ArraysFirstIndex;

// The store of kind, created empty when it does not exist.
TTableStore* OpenTableStore(Integer kind);
// Frees the store of kind (its window closed).
void CloseTableStore(Integer kind);
// Frees every store (a new document, tests).
void CloseAllTableStores();

// "Parametric Table", "Lookup Table", "Arrays Table", "Integral Table", else "?".
String255 TableKindName(Integer kind);
// Window numbers 4, 6, 8, 10 of the kinds, and back; 0 for anything else.
Integer TableKindToWindowType(Integer kind);
Integer WindowTypeToTableKind(Integer windowNo);
// The title up to its first carriage return; empty for nil.
String255 ColumnTitleName(const TDataLink* link);
// A column of N + 1 cells not set, entered flags 0 for the Parametric window
// (4) and 1 otherwise; Link nil with error 75 when memory runs out.
void NewDataLink(TDataLink*& Link, Integer N, Integer WindowNumber);
// Frees a chain of columns from link on; link becomes nil.
void DisposeDataLinks(TDataLink*& link);
// Removes every character 0.
void StripNulChars(String255& S);
