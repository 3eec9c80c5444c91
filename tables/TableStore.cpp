/*
 * Keeps the tables of each kind, their columns as linked chains of cells, and the reading and
 * writing of single cells. The current table of a kind is held twice: in its record, and live in
 * the store's fields with TableRows and TableCols. The live copy is the one being edited, and
 * MultipleTableRefresh writes it back before another table takes its place. Cell access therefore
 * first decides whether an ID means the current table or a stored record. Writes to a Parametric
 * table can also empty the computed cells of a run and adjust the sum row, and Lookup writes can
 * report the solution as out of date.
 */
#include "tables/TableStore.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/LinkedList.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/TextUtils.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "units/UnitCheck.h"

Cardinal NextTableSerial() {
  static Cardinal next = 0;
  return ++next;
}

TTableStore* TableStores[NTableKinds + 1] = {};
// Size of the current table of each kind, indexed by kind, with index 0 unused. A row count of -10
// means the kind has no table, so code that allocates cells has to guard against negative counts.
Integer TableRows[NTableKinds + 1] = {0, -10, -10, -10, -10};
Integer TableCols[NTableKinds + 1] = {};
std::vector<SmallInt> TableVarNo;
Integer NTableVarNo = 0;
Integer ArrayIndexBase = 1;

namespace {

// A Parametric cell above this counts as empty when it is stored.
constexpr Extended EmptyCellThreshold = 4.995E+3998L;
// Storing a value above this into a Parametric cell empties the computed cells of its run.
constexpr Extended ClearRunThreshold = 9.98001E+3998L;

// Checks against the storage, which is longer than the table: a column made by AddTable for 5 rows
// has 7 cells, the sixth for the sum and the seventh spare. Callers that must stay within the
// table also test Row against the row count plus 1.
Boolean ValidCell(const TDataLink* link, Integer row) {
  return row >= 1 && static_cast<std::size_t>(row) <= link->Data.size();
}

// Searches by the stored column number, not by position in the chain. If two columns carry the
// same number, the later one is found.
TDataLink* ColumnOf(TDataLink* first, Integer col) {
  TDataLink* found = nullptr;
  for (TDataLink* l = first; l; l = l->Next)
    if (l->Column == col) found = l;
  return found;
}

// Empties the computed cells of run RunNo in the columns 1..nCols of a table of
// nRows rows; the sum cells too while the sum row is shown.
void ClearRun(TDataLink* first, Integer nCols, Integer nRows, Integer RunNo, Boolean sumShown) {
  for (Integer c = 1; c <= nCols; ++c) {
    TDataLink* link = ColumnOf(first, c);
    if (!link) break;
    if (!ValidCell(link, RunNo)) continue;
    if (link->TableConst[RunNo - 1] == 0) {
      link->Data[RunNo - 1] = NotSetValue;
      // The sum included the value just emptied, so it is emptied as well.
      if (sumShown && ValidCell(link, nRows + 1)) link->Data[nRows] = NotSetValue;
    }
  }
}

// A cell's value read as Mode asks (0 number, 1 string, else either): a
// string index outside the pool reads as 1; a mismatch is error 247 (false,
// v = -999).
Boolean CheckedCellValue(const TDataLink* link, Integer Row, Byte Mode, Extended& v) {
  v = link->Data[Row - 1];
  // Only the value handed out is replaced; the cell keeps what it holds.
  if (Mode == 1 && (v < 1 || v > StringPoolCount())) v = 1;
  if ((Mode == 1 && !link->isStrVar) || (Mode == 0 && link->isStrVar)) {
    SetError(247);
    v = -999;
    return false;
  }
  return true;
}

// Lists the variable number of each column of the current Parametric table in chain order. It has
// to run again whenever that chain is replaced or extended; for other kinds it does nothing.
void RebuildTableVarNo(const TTableStore& store) {
  if (store.TN != TableKindParametric) return;
  TableVarNo.clear();
  for (TDataLink* l = store.FirstDataLink; l; l = l->Next)
    TableVarNo.push_back(static_cast<SmallInt>(l->VarNo));
  NTableVarNo = static_cast<Integer>(TableVarNo.size());
}

}  // namespace

// ---- free routines ---------------------------------------------------------------------

Boolean IsEmptyCellValue(Extended v) { return std::isnan(v) || v / NotSetValue > 0.99999L; }

String255 TableKindName(Integer kind) {
  switch (kind) {
    case TableKindParametric: return "Parametric Table";
    case TableKindLookup: return "Lookup Table";
    case TableKindArrays: return "Arrays Table";
    case TableKindIntegral: return "Integral Table";
    default: return "?";
  }
}

Integer TableKindToWindowType(Integer kind) {
  switch (kind) {
    case TableKindParametric: return ParametricWindowNo;
    case TableKindLookup: return LookupWindowNo;
    case TableKindArrays: return ArraysWindowNo;
    case TableKindIntegral: return IntegralWindowNo;
    default: return 0;
  }
}

Integer WindowTypeToTableKind(Integer windowNo) {
  switch (windowNo) {
    case ParametricWindowNo: return TableKindParametric;
    case LookupWindowNo: return TableKindLookup;
    case ArraysWindowNo: return TableKindArrays;
    case IntegralWindowNo: return TableKindIntegral;
    default: return 0;
  }
}

String255 ColumnTitleName(const TDataLink* link) {
  if (!link) return String255();
  std::string_view t = link->Title.view();
  std::size_t cr = t.find('\r');
  return String255(cr == std::string_view::npos ? t : t.substr(0, cr));
}

// Makes one unlinked column of N + 1 cells, all empty; a negative N counts as 0. Cells start as
// computed for window number 4 and as entered otherwise. When memory runs out Link stays null,
// error 75 is set and the alert is shown, so callers test Link. The caller owns the column until
// it is put into a table's chain.
void NewDataLink(TDataLink*& Link, Integer N, Integer WindowNumber) {
  ErrorNo = 0;
  Link = nullptr;
  if (N < 0) N = 0;
  TDataLink* link = nullptr;
  try {
    link = new TDataLink;
    link->Data.assign(static_cast<std::size_t>(N) + 1, NotSetValue);
    link->TableConst.assign(static_cast<std::size_t>(N) + 1, WindowNumber == 4 ? 0 : 1);
  } catch (const std::bad_alloc&) {
    delete link;
    SetError(75);
    ShowAlert(GetMessageText(75), 0, false);
    return;
  }
  link->BackColorIndex = 0;
  link->UncertaintyPos = NewUncertaintyPos;
  link->Next = nullptr;
  Link = link;
}

void DisposeDataLinks(TDataLink*& link) { FreeLinkedList(link); }

void StripNulChars(String255& S) {
  std::string s;
  for (char c : S.view())
    if (c != '\0') s += c;
  S = s;
}

// Creates the store on the first request and returns the same one afterwards; null for a kind out
// of range. The global array owns it until CloseTableStore.
TTableStore* OpenTableStore(Integer kind) {
  if (kind < 1 || kind > NTableKinds) return nullptr;
  if (!TableStores[kind]) TableStores[kind] = new TTableStore(kind);
  return TableStores[kind];
}

// Resets the global sizes along with the store, so that nothing still sees the rows of a deleted
// table. Closing a kind that is not open is harmless.
void CloseTableStore(Integer kind) {
  if (kind < 1 || kind > NTableKinds) return;
  delete TableStores[kind];
  TableStores[kind] = nullptr;
  TableRows[kind] = -10;
  TableCols[kind] = 0;
  if (kind == TableKindParametric) {
    TableVarNo.clear();
    NTableVarNo = 0;
  }
}

void CloseAllTableStores() {
  for (Integer k = 1; k <= NTableKinds; ++k) CloseTableStore(k);
}

// ---- the store ------------------------------------------------------------------------------

TTableStore::TTableStore(Integer kind) : TN(kind) {}

TTableStore::~TTableStore() {
  for (MultipleTableRec* t : Tables) {
    // A current chain may hold columns appended after the record was stored.
    if (t->ID == MultipleTableID && FirstDataLink) t->FirstLink = FirstDataLink;
    DisposeDataLinks(t->FirstLink);
    delete t;
  }
  Tables.clear();
  FirstDataLink = nullptr;
}

// An ID is the table's position counted from 1, so this is a plain index. AdoptTable and
// DeleteSingleTable keep the two equal. Anything outside the range, 0 included, gives null.
MultipleTableRec* TTableStore::Table(Integer id) const {
  if (id < 1 || id > static_cast<Integer>(Tables.size())) return nullptr;
  return Tables[id - 1];
}

// Frees the column chain with the record, so a table given up halfway through AddTable leaves
// nothing behind.
void TableRecDeleter::operator()(MultipleTableRec* table) const {
  if (!table) return;
  DisposeDataLinks(table->FirstLink);
  delete table;
}

void MarkTablesChanged() { DocumentUnchanged = false; }

// Starts a new round of tracking: until a table is read again, changing it does not report the
// solution as out of date.
void ForgetLookupTableReads() {
  LookupChangedSinceSolve = false;
  if (TTableStore* s = TableStores[TableKindLookup])
    for (MultipleTableRec* t : s->Tables)
      if (t) t->ReadByModel = false;
}

void NoteLookupTableRead(MultipleTableRec* table) {
  if (table) table->ReadByModel = true;
}

void NoteLookupTableChanged(const MultipleTableRec* table) {
  // The unit check reads the tables' column units.
  ForgetUnitCheckResults();
  // Reports only when the solved model really used this table, not during a calculation, and once
  // per round. The flag is set before the notification, so a further change made while it runs
  // does not notify again.
  if (!table || !table->ReadByModel || !ModelSolved || CalculationInProgress || LookupChangedSinceSolve) return;
  LookupChangedSinceSolve = true;
  NotifySolutionOutOfDate();
}

// Builds a record with empty columns and hands it to AdoptTable, which makes it the current table.
// Negative sizes count as 0. Returns null when memory runs out, with the store's list unchanged.
MultipleTableRec* TTableStore::AddTable(std::string_view name, Integer rows, Integer cols) {
  if (rows < 0) rows = 0;
  if (cols < 0) cols = 0;
  TableRecPtr table;
  try {
    table.reset(new MultipleTableRec);
  } catch (const std::bad_alloc&) {
    SetError(75);
    return nullptr;
  }
  table->NR = rows;
  table->Name = name;
  table->LastR = rows;
  table->LeftCol = 1;
  table->TopRow = 1;
  table->TabColor = static_cast<Integer>(0xFF00000Fu);  // the button face: no colour of its own
  TDataLink* last = nullptr;
  for (Integer c = 1; c <= cols; ++c) {
    TDataLink* link = nullptr;
    // One more row than the table has, for the sum; NewDataLink itself adds the spare cell.
    NewDataLink(link, rows + 1, TableKindToWindowType(TN));
    if (!link) return nullptr;  // the record frees the columns made so far
    link->Column = c;
    if (TN != TableKindParametric) {
      link->Title = "Column" + std::to_string(c);
      link->VarNo = c;
    }
    if (last)
      last->Next = link;
    else
      table->FirstLink = link;
    last = link;
  }
  table->NC = cols;
  return AdoptTable(std::move(table));
}

// Takes ownership of a finished table, appends it and makes it current. If the list cannot grow,
// the result is null and the table is freed with its pointer.
MultipleTableRec* TTableStore::AdoptTable(TableRecPtr owned) {
  if (!owned) return nullptr;
  // The live fields are about to be overwritten, so the table current until now is saved first.
  MultipleTableRefresh();
  try {
    // Room is made while the smart pointer still owns the table. After release, push_back needs no
    // allocation and so cannot throw and lose it.
    Tables.reserve(Tables.size() + 1);
  } catch (const std::bad_alloc&) {
    SetError(75);
    return nullptr;
  }
  MultipleTableRec* table = owned.release();
  Tables.push_back(table);
  table->ID = static_cast<Integer>(Tables.size());
  if (table->FirstR < 1) table->FirstR = 1;
  MultipleTableID = table->ID;
  TableName = table->Name;
  FirstDataLink = table->FirstLink;
  NExtraRows = (TN == TableKindParametric && ActiveFormatInfo.ShowSum) ? 1 : 0;
  table->NExtra = NExtraRows;
  TableRows[TN] = table->NR;
  TableCols[TN] = table->NC;
  RebuildTableVarNo(*this);
  ManageRowInfo();
  return table;
}

// Adds an empty column at the end of any table of this store. For the current table the live chain
// and row count are used, since the record may be behind them. Returns null without a table or
// without memory.
TDataLink* TTableStore::AppendColumn(MultipleTableRec* table, std::string_view title, Integer varNo) {
  if (!table) return nullptr;
  Boolean current = table->ID == MultipleTableID;
  TDataLink* first = current ? FirstDataLink : table->FirstLink;
  Integer rows = current ? TableRows[TN] : table->NR;
  if (rows < 0) rows = 0;
  TDataLink* link = nullptr;
  NewDataLink(link, rows + 1, TableKindToWindowType(TN));
  if (!link) return nullptr;
  Integer n = 0;
  TDataLink* last = nullptr;
  for (TDataLink* l = first; l; l = l->Next) {
    last = l;
    ++n;
  }
  link->Column = n + 1;
  link->Title = title;
  // A Lookup column without a variable number gets its column number, as in AddTable: the third
  // column gets 3.
  link->VarNo = (varNo == 0 && TN == TableKindLookup) ? link->Column : varNo;
  if (TN == TableKindParametric) {
    if (VariableRec* v = BlockVariableAt(MainBlock, varNo)) {
      link->LForm = v->DisplayF;
      link->isStrVar = v->isStringVar;
    }
  }
  if (last)
    last->Next = link;
  else
    first = link;
  // The head is written back even if the chain already had one, as it changes when the first
  // column is added. For the current table the live head and column count follow, so both copies
  // agree.
  table->FirstLink = first;
  table->NC = n + 1;
  if (current) {
    FirstDataLink = first;
    TableCols[TN] = n + 1;
    RebuildTableVarNo(*this);
  }
  return link;
}

// Copies the live state into the current table's record. Call it before anything reads that record
// directly or makes another table current. Without a current table it does nothing.
void TTableStore::MultipleTableRefresh() {
  MultipleTableRec* table = Table(MultipleTableID);
  if (!table) return;
  table->NR = TableRows[TN];
  table->NC = TableCols[TN];
  table->NExtra = NExtraRows;
  table->FirstLink = FirstDataLink;
  table->Name = TableName;
  if (TN == TableKindParametric) table->ShowMTRUncertainty = ShowUncertainty;
}

// Saves the table being left, then loads the chosen one into the live fields. The save has to come
// before MultipleTableID changes, or the old table's data would go into the new table's record. An
// unknown id leaves everything as it is.
void TTableStore::SelectTable(Integer id) {
  MultipleTableRec* table = Table(id);
  if (!table) return;
  MultipleTableRefresh();
  MultipleTableID = id;
  TableName = table->Name;
  FirstDataLink = table->FirstLink;
  NExtraRows = table->NExtra;
  TableRows[TN] = table->NR;
  TableCols[TN] = table->NC;
  if (TN == TableKindParametric) ShowUncertainty = table->ShowMTRUncertainty;
  if (TN == TableKindArrays) ArrayIndexBase = table->MinArrayNumber;
  RebuildTableVarNo(*this);
}

void TTableStore::DeleteSingleTable(Integer id) {
  if (Tables.empty() || !Table(id)) return;
  // The current table is never deleted while others remain: another becomes current first.
  // Deleting table 1 selects table 2, deleting any other selects table 1.
  if (id == MultipleTableID && Tables.size() > 1) SelectTable(id < 2 ? 2 : 1);
  MultipleTableRefresh();
  MultipleTableRec* table = Tables[id - 1];
  // The live head must not be left pointing at the chain freed next.
  if (table->FirstLink == FirstDataLink) FirstDataLink = nullptr;
  DisposeDataLinks(table->FirstLink);
  delete table;
  Tables.erase(Tables.begin() + (id - 1));
  // Later tables move down one place, so with table 3 current, deleting table 2 makes the current
  // ID 2. The IDs in the records are renumbered to match.
  if (MultipleTableID >= id) --MultipleTableID;
  for (std::size_t i = 0; i < Tables.size(); ++i) Tables[i]->ID = static_cast<Integer>(i) + 1;
  if (Tables.empty()) {
    MultipleTableID = 0;
    FirstDataLink = nullptr;
    TableName.clear();
    NExtraRows = 0;
    TableRows[TN] = -10;
    TableCols[TN] = 0;
    if (TN == TableKindParametric) {
      TableVarNo.clear();
      NTableVarNo = 0;
    }
  }
}

// The current table's name is compared in its live form, since a rename may not have reached the
// record yet. On a match n is the position from 1; otherwise n is left alone.
Boolean TTableStore::ExistingName(std::string_view s, Integer& n) const {
  for (std::size_t i = 0; i < Tables.size(); ++i) {
    std::string_view tab =
        Tables[i]->ID == MultipleTableID ? TableName.view() : Tables[i]->Name.view();
    if (SameTextNoCase(tab, s)) {
      n = static_cast<Integer>(i) + 1;
      return true;
    }
  }
  return false;
}

TDataLink* TTableStore::theDataLink(Integer colNo) const { return ColumnOf(FirstDataLink, colNo); }

// For Lookup tables the type follows the display format, style 4 being strings, and the column's
// flag is brought up to date on the way. Asking therefore changes the column.
Boolean TTableStore::StrVarType(Integer col) {
  TDataLink* link = theDataLink(col);
  if (!link) return false;
  if (TN == TableKindLookup) link->isStrVar = link->LForm.Style == 4;
  return link->isStrVar;
}

// Id 0, the current id and an unknown id all give the live sizes of the current table.
void TTableStore::MultipleTableRowsCols(Integer id, Integer& nRows, Integer& nCols) const {
  MultipleTableRec* table = Table(id);
  if (id == 0 || id == MultipleTableID || !table) {
    nRows = TableRows[TN];
    nCols = TableCols[TN];
  } else {
    nRows = table->NR;
    nCols = table->NC;
  }
}

// Reads a cell, or with one of the special Row codes the table name, a column's name or its units,
// or finds a column by name. A negative Col asks for the uncertainty of that column. An ID of 0,
// the current one or an unknown one reads the current table. The special codes return a small
// marker or a column number, and Entered is set only for real cells.
Extended TTableStore::GetMyCell(Integer ID, Integer Row, Integer Col, String255& Text,
                                Integer MaxLen, Boolean& Entered, Byte Mode) {
  Boolean wantUncertainty = Col < 0;
  if (wantUncertainty) Col = -Col;
  Extended result = NotSetValue;
  if (MaxLen < 0) MaxLen = 0;
  auto setText = [&](std::string_view t) {
    Text = t.substr(0, std::min<std::size_t>(t.size(), static_cast<std::size_t>(MaxLen)));
  };

  MultipleTableRec* other = (ID > 0 && ID != MultipleTableID) ? Table(ID) : nullptr;
  TDataLink* first = other ? other->FirstLink : FirstDataLink;
  if (!first) return result;

  if (Row == CellRowFindColumn) {
    // Text is input here: the name looked for, cut to MaxLen before comparing and returned in
    // upper case. The result is the column number, or -1 if no title matches.
    setText(Cp1252UpperCase(Text.view()));
    for (TDataLink* l = first; l; l = l->Next)
      if (SameTextNoCase(ColumnTitleName(l).view(), Text.view())) return l->Column;
    return -1;
  }

  TDataLink* link = ColumnOf(first, Col);
  if (!link) return result;

  switch (Row) {
    case CellRowColumnName:
      setText(ColumnTitleName(link).view());
      return -1;
    case CellRowTableName:
      setText(other ? other->Name.view() : TableName.view());
      return -2;
    case CellRowUnits: {
      if (TN == TableKindParametric) {
        VariableRec* v = BlockVariableAt(MainBlock, link->VarNo);
        setText(v ? v->Units.view() : std::string_view("?"));
      } else if (TN == TableKindLookup) {
        // Units in a Lookup title start at the first "[", which is kept: "Temp[C]" gives "[C]".
        std::string_view t = link->Title.view();
        std::size_t b = t.find('[');
        setText(b == std::string_view::npos ? std::string_view() : t.substr(b));
      } else {
        setText(std::string_view());
      }
      return Col;
    }
    default: break;
  }

  return GetLinkCell(ID, link, Row, Text, MaxLen, Entered, Mode, wantUncertainty);
}

// Gives a cell's value, its formatted text and whether it was entered, for a column already found.
// For a row outside the table the result is NotSetValue with Text and Entered untouched. The link
// has to belong to the table that ID names, as the row limit is taken from there.
Extended TTableStore::GetLinkCell(Integer ID, TDataLink* link, Integer Row, String255& Text, Integer MaxLen,
                                  Boolean& Entered, Byte Mode, Boolean wantUncertainty) {
  Extended result = NotSetValue;
  if (MaxLen < 0) MaxLen = 0;
  auto setText = [&](std::string_view t) {
    Text = t.substr(0, std::min<std::size_t>(t.size(), static_cast<std::size_t>(MaxLen)));
  };
  MultipleTableRec* other = (ID > 0 && ID != MultipleTableID) ? Table(ID) : nullptr;
  const Integer nRows = other ? other->NR : TableRows[TN];
  // Only rows 1..NR + 1 are cells; the spare cell beyond is never read.
  if (!ValidCell(link, Row) || Row > nRows + 1) return result;

  DecForm f = link->LForm;
  if (TN == TableKindParametric) {
    if (VariableRec* v = BlockVariableAt(MainBlock, link->VarNo)) f = v->DisplayF;
    Entered = link->TableConst[Row - 1] != 0;
  } else {
    Entered = TN == TableKindLookup;
  }
  Extended v = 0;
  // A type mismatch returns -999 and leaves Text as the caller passed it.
  if (!CheckedCellValue(link, Row, Mode, v)) return v;
  std::string text;
  if (!IsEmptyCellValue(v)) {
    Integer holdError = ErrorNo;
    text = FormatNumber(f, v);
    // A formatting error gives an empty text and is not passed on; the number itself is still
    // returned.
    if (ErrorNo != holdError) {
      ErrorNo = holdError;
      text.clear();
    }
  }
  if (TN == TableKindParametric && !text.empty()) {
    Extended U = NotSetValue;
    if (link->UncertaintyPos >= 0 && !link->UncertData.empty()) {
      if (Row == nRows + 1)
        U = link->SumUncertainty;
      else if (static_cast<std::size_t>(Row) <= link->UncertData.size())
        U = link->UncertData[Row - 1];
    }
    // The uncertainty follows the value after a plus-minus sign, such as 25±0.5, in the variable's
    // own display format.
    if (U != NotSetValue) {
      DecForm uf = link->LForm;
      if (VariableRec* var = BlockVariableAt(MainBlock, link->VarNo)) uf = var->DisplayF;
      text += "\xB1" + FormatNumber(uf, U);
      if (text.size() > 255) text.resize(255);
    }
    if (wantUncertainty) v = U;
  }
  setText(text);
  return v;
}

// The value alone, without any formatting. The check's result can be ignored, because on a
// mismatch it has already set the value to -999.
Extended TTableStore::GetMyCellValue(Integer ID, Integer Row, Integer Col, Byte Mode) const {
  MultipleTableRec* other = (ID > 0 && ID != MultipleTableID) ? Table(ID) : nullptr;
  TDataLink* first = other ? other->FirstLink : FirstDataLink;
  const Integer nRows = other ? other->NR : TableRows[TN];
  TDataLink* link = first ? ColumnOf(first, Col) : nullptr;
  if (!link || !ValidCell(link, Row) || Row > nRows + 1) return NotSetValue;
  Extended v = 0;
  CheckedCellValue(link, Row, Mode, v);
  return v;
}

// Writes a cell and what depends on it: the entered mark, the other computed cells of the run, the
// sum, the change flags and the macro record. An ID that names no table writes to the current one.
// Cells beyond the sum row are ignored.
void TTableStore::SetmyCell(Integer ID, Integer UpdateSum, Extended Value, Integer Row, Integer Col,
                            Integer Entry) {
  MultipleTableRec* byPosition = Table(ID);
  Boolean current = !byPosition || ID == MultipleTableID;
  TDataLink* first = current ? FirstDataLink : byPosition->FirstLink;
  Integer nRows = current ? TableRows[TN] : byPosition->NR;
  Integer nCols = current ? TableCols[TN] : byPosition->NC;
  TDataLink* link = ColumnOf(first, Col);
  if (!link || !ValidCell(link, Row) || Row > nRows + 1) return;

  Extended old = link->Data[Row - 1];
  link->Data[Row - 1] = Value;
  // Storing the value already there changes nothing else either: no mark, no sum, no macro line.
  if (Value == old) return;

  if (TN != TableKindParametric) {
    link->TableConst[Row - 1] = 1;
  } else {
    Boolean e = Value <= EmptyCellThreshold;
    // Entry 1 or more is a user's entry and also clears the run's computed cells; -1 or less only
    // sets the mark; 0 leaves the mark as it was.
    if (std::abs(Entry) >= 1) link->TableConst[Row - 1] = e ? 1 : 0;
    // The run is cleared in the table written, which need not be the current one.
    Boolean sumShown = current ? NExtraRows > 0 : byPosition->NExtra > 0;
    if ((e && Entry >= 1) || Value > ClearRunThreshold) ClearRun(first, nCols, nRows, Row, sumShown);
  }

  if (UpdateSum > 0 && TN == TableKindParametric && ActiveFormatInfo.ShowSum && Row <= nRows &&
      ValidCell(link, nRows + 1)) {
    Extended s = link->Data[nRows];
    // The sum is adjusted by the difference: with a sum of 10, changing 3 to 5 gives (10 - 3) + 5
    // = 12. If any of the three values is empty the difference has no meaning, so the sum becomes
    // empty.
    if (old == NotSetValue || Value == NotSetValue || s == NotSetValue)
      link->Data[nRows] = NotSetValue;
    else
      link->Data[nRows] = (s - old) + Value;
  }

  MarkTablesChanged();
  if (TN == TableKindLookup && byPosition) byPosition->Modified = true;
  if (TN == TableKindLookup) NoteLookupTableChanged(current ? Table(MultipleTableID) : byPosition);

  if (MacroRecording && (TN == TableKindLookup || (TN == TableKindParametric && Entry >= 1))) {
    MultipleTableRec* named = current ? Table(MultipleTableID) : byPosition;
    std::string tab = current ? TableName.str() : (named ? named->Name.str() : std::string());
    DecForm f = link->LForm;
    if (TN == TableKindParametric)
      if (VariableRec* v = BlockVariableAt(MainBlock, link->VarNo)) f = v->DisplayF;
    std::string line = std::string(TN == TableKindParametric ? "Parametric[" : "Lookup[") + MacroQuotedText(tab) + ListSeparator +
                       std::to_string(Row) + ListSeparator + std::to_string(Col) + "]=" + FormatNumber(f, Value);
    if (line.size() > 255) line.resize(255);
    RecordMacroLine(line);
  }
}

// Empties the computed cells of one run of the Parametric table. It walks this store's live chain
// with the Parametric sizes, so it is meant for the Parametric store.
void TTableStore::ClearTableRun(Integer RunNo) {
  ClearRun(FirstDataLink, TableCols[TableKindParametric], TableRows[TableKindParametric], RunNo,
           NExtraRows > 0);
  MarkTablesChanged();
}

// Recomputes a column's sum cell from all its runs. It works on the Parametric store whichever
// store it is called on, and only while the sum row is shown.
void TTableStore::FillSumAvg(Integer Column) {
  TTableStore* p = TableStores[TableKindParametric];
  if (!p || !ActiveFormatInfo.ShowSum) return;
  TDataLink* link = p->theDataLink(Column);
  Integer NR = TableRows[TableKindParametric];
  if (!link || NR < 0 || !ValidCell(link, NR + 1)) return;
  Extended sum = 0, q = 0;
  if (link->isStrVar) {
    // A string column has no sum; its cell gets a blank from the string pool, as its cells hold
    // pool indexes.
    link->Data[NR] = InternString(" ");
  } else {
    Integer n = 0;
    for (Integer r = 1; r <= NR; ++r) {
      Extended a = link->Data[r - 1];
      if (a == NotSetValue) continue;
      sum += a;
      ++n;
      if (p->ShowUncertainty) {
        Extended U = 0;
        if (link->UncertaintyPos >= 0 && static_cast<std::size_t>(r) <= link->UncertData.size()) {
          U = link->UncertData[r - 1];
          if (U == NotSetValue) U = 0;
        }
        // Uncertainties add as squares, with a missing one counting as 0: 3 and 4 give a sum
        // uncertainty of 5.
        q += U * U;
      }
    }
    // A column with only empty cells has an empty sum, not 0.
    if (n == 0) sum = NotSetValue;
    link->Data[NR] = sum;
  }
  link->TableConst[NR] = 0;
  link->SumUncertainty = std::sqrt(q);
}

// Pairs each column that has an entered value in the current run with its position in the chain,
// counted from 1. The list is empty when no run is active or no Parametric table exists. The
// column pointers stay owned by the table and hold only as long as its chain does.
std::vector<std::pair<Integer, TDataLink*>> ColumnsEnteredInRun() {
  std::vector<std::pair<Integer, TDataLink*>> columns;
  TTableStore* store = TableStores[TableKindParametric];
  MultipleTableRec* table = store ? store->Table(store->MultipleTableID) : nullptr;
  if (TableRunNo < 1 || !table) return columns;
  const std::size_t r = static_cast<std::size_t>(TableRunNo - 1);
  Integer column = 0;
  for (TDataLink* l = table->FirstLink; l; l = l->Next) {
    ++column;
    if (r < l->TableConst.size() && l->TableConst[r] && r < l->Data.size()) columns.emplace_back(column, l);
  }
  return columns;
}
