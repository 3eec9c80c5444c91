// Shaping tables: whole tables made, moved, copied and freed; rows and
// columns inserted and removed. Every change that allocates first obtains all
// it needs and only then touches the table, so a failure leaves it as it was.
#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <new>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/PostfixCode.h"
#include "tables/ColumnFormat.h"
#include "tables/TableStore.h"

namespace {

// The text of error 417 in InsertLookupColumn spells this limit out as "1000", so the two have to
// change together.
constexpr Integer MaxLookupColumns = 1000;
// Given to new Lookup columns, and to existing ones whose width lies outside 10 to 250.
constexpr Integer DefaultColumnWidth = 90;

Integer ChainCount(const TDataLink* first) {
  Integer n = 0;
  for (const TDataLink* l = first; l; l = l->Next) ++n;
  return n;
}

// Keeps Column equal to the place in the chain, counted from 1. Searches such as the one in
// DeleteColumn rely on it, so it has to follow each relinking.
void Renumber(TDataLink* first) {
  Integer c = 0;
  for (TDataLink* l = first; l; l = l->Next) l->Column = ++c;
}

// Whether the postfix code calls one of the LOOKUP families.
Boolean CallsLookup(const EquationRec& e) {
  for (Integer code : e.PolArray)
    if (code == CodeLookup || code == CodeLookupCol || code == CodeLookupRow) return true;
  return false;
}

// A deep copy of one column; nil (error 75) when memory runs out.
TDataLink* CopyColumn(const TDataLink* from) {
  try {
    auto* l = new TDataLink(*from);
    // The copied record still points at the source's next column; left so, freeing the copy would
    // run on into the source chain.
    l->Next = nullptr;
    return l;
  } catch (const std::bad_alloc&) {
    SetError(75);
    return nullptr;
  }
}

}  // namespace

// ---- tables -------------------------------------------------------------------------------------

TDataLink* CopyDataLinks(const TDataLink* first) {
  TDataLink* head = nullptr;
  TDataLink* last = nullptr;
  for (const TDataLink* l = first; l; l = l->Next) {
    TDataLink* c = CopyColumn(l);
    if (!c) {
      // The columns copied so far are freed, so the caller gets the full chain or nothing. A null
      // first also yields null, so callers test the source to tell an empty table from a failure.
      DisposeDataLinks(head);
      return nullptr;
    }
    (last ? last->Next : head) = c;
    last = c;
  }
  return head;
}

MultipleTableRec* MultipleTableSetup(Integer kind, std::string_view name, Integer rows, Integer cols) {
  // Has to be read before OpenTableStore, after which a new store can no longer be told from one
  // that was already there.
  const Boolean storeIsNew = kind >= 1 && kind <= NTableKinds && TableStores[kind] == nullptr;
  TTableStore* store = OpenTableStore(kind);
  MultipleTableRec* table = store ? store->AddTable(name, rows, cols) : nullptr;
  if (table) return table;
  // Nothing half-built stays: a store made for this table goes again.
  if (store && storeIsNew && store->Tables.empty()) CloseTableStore(kind);
  SetError(405);
  return nullptr;
}

void DisposeAll(Integer kind) { CloseTableStore(kind); }

void DiscardLookupEquationTexts() {
  // The current block is preferred; the main program is used while no block is current. Equations
  // without a lookup call keep their text.
  BlockRec* block = CurrentBlock ? CurrentBlock : MainBlock;
  if (!block) return;
  for (EquationRecHndl e = block->FirstEqnHndl; e; e = e->NextEqn)
    if (!e->PEqn.empty() && CallsLookup(*e)) e->PEqn.clear();
}

// Positions count from 1, and to is the place the table has afterwards. Moving 1 to 3 in A B C D
// gives B C A D: the erase leaves B C D and the insert goes in at index 2.
void TTableStore::MoveTable(Integer from, Integer to) {
  const Integer n = static_cast<Integer>(Tables.size());
  if (from < 1 || from > n || to < 1 || to > n || from == to) return;
  MultipleTableRefresh();
  // The current table is remembered by pointer because the ids are renumbered below; its new id is
  // read back from the record.
  MultipleTableRec* current = Table(MultipleTableID);
  MultipleTableRec* moved = Tables[from - 1];
  Tables.erase(Tables.begin() + (from - 1));
  Tables.insert(Tables.begin() + (to - 1), moved);
  for (Integer i = 0; i < n; ++i) Tables[i]->ID = i + 1;
  if (current) MultipleTableID = current->ID;
}

MultipleTableRec* TTableStore::DuplicateCurrentTable(std::string_view name) {
  MultipleTableRefresh();
  const MultipleTableRec* source = Table(MultipleTableID);
  if (!source) return nullptr;
  TableRecPtr copy;
  try {
    copy.reset(new MultipleTableRec(*source));
  } catch (const std::bad_alloc&) {
    SetError(75);
    return nullptr;
  }
  // The record copy shares the source's column pointer. It is cleared before anything can fail, so
  // that dropping the copy does not involve the source's columns.
  copy->FirstLink = nullptr;
  copy->Name = name;
  copy->Modified = false;
  if (source->FirstLink && !(copy->FirstLink = CopyDataLinks(source->FirstLink))) return nullptr;
  return AdoptTable(std::move(copy));
}

void TTableStore::ManageRowInfo() {
  MultipleTableRec* table = Table(MultipleTableID);
  if (!table) return;
  // The sum row has row information too, so the list is sized for the extra rows as well.
  const Integer rows = std::max<Integer>(TableRows[TN], 0) + NExtraRows;
  try {
    table->RowInfo.resize(static_cast<std::size_t>(rows), TRowInfoItem{});
  } catch (const std::bad_alloc&) {
    SetError(75);
  }
}

// ---- rows ---------------------------------------------------------------------------------------

Boolean TTableStore::InsertDeleteRows(Integer after, Integer count) {
  // A positive count inserts rows behind row after, a negative one removes the rows that follow
  // it. New cells are built for all columns first and then swapped in. A count of 0 or a table
  // without columns succeeds unchanged.
  const Integer rows = std::max<Integer>(TableRows[TN], 0);
  if (count == 0 || !FirstDataLink) return true;
  after = std::clamp<Integer>(after, 0, rows);
  // A deletion stops at the last row: with 10 rows, after 8 and count -5, the count becomes -2.
  if (count < 0) count = -std::min<Integer>(-count, rows - after);
  const Integer newRows = rows + count;
  // New cells of a Lookup table count as entered, those of the other kinds as computed.
  const Byte enteredNew = TN == TableKindLookup ? 1 : 0;
  // Every column's new cells: rows, sum row and spare.
  struct NewCells {
    std::vector<Extended> Data;
    std::vector<Byte> Entered;
    std::vector<Extended> Uncert;
  };
  std::vector<NewCells> made;
  try {
    made.resize(static_cast<std::size_t>(ChainCount(FirstDataLink)));
    std::size_t i = 0;
    for (TDataLink* l = FirstDataLink; l; l = l->Next, ++i) {
      NewCells& n = made[i];
      n.Data.assign(static_cast<std::size_t>(newRows) + 2, NotSetValue);
      n.Entered.assign(static_cast<std::size_t>(newRows) + 2, enteredNew);
      if (!l->UncertData.empty() && TN == TableKindLookup)
        n.Uncert.assign(static_cast<std::size_t>(newRows) + 2, NotSetValue);
      for (Integer r = 1; r <= newRows; ++r) {
        // Finds the row a new row is filled from, 0 for an inserted one. With after 2 and count 3,
        // rows 1 and 2 stay, 3 to 5 give 0 and row 6 takes old row 3. With after 2 and count -2,
        // row 3 takes old row 5.
        Integer oldRow = r <= after ? r : (count > 0 ? (r <= after + count ? 0 : r - count) : r - count);
        if (oldRow < 1 || static_cast<std::size_t>(oldRow) > l->Data.size()) continue;
        n.Data[r - 1] = l->Data[oldRow - 1];
        if (static_cast<std::size_t>(oldRow) <= l->TableConst.size()) n.Entered[r - 1] = l->TableConst[oldRow - 1];
        if (!n.Uncert.empty() && static_cast<std::size_t>(oldRow) <= l->UncertData.size())
          n.Uncert[r - 1] = l->UncertData[oldRow - 1];
      }
    }
  } catch (const std::bad_alloc&) {
    SetError(75);
    ShowAlert(GetMessageText(75), 0, false);
    return false;
  }
  std::size_t i = 0;
  // Swapping vectors allocates nothing, so once this loop starts the change cannot stop halfway.
  // The replaced cells are freed with made.
  for (TDataLink* l = FirstDataLink; l; l = l->Next, ++i) {
    l->Data.swap(made[i].Data);
    l->TableConst.swap(made[i].Entered);
    if (TN == TableKindLookup)
      l->UncertData.swap(made[i].Uncert);
    else
      l->UncertData.clear();  // uncertainties of other kinds belong to the old runs
  }
  TableRows[TN] = newRows;
  // The sum row was left unset in the new cells, so it is computed again over the changed runs.
  if (TN == TableKindParametric && NExtraRows > 0)
    for (TDataLink* l = FirstDataLink; l; l = l->Next) FillSumAvg(l->Column);
  MultipleTableRefresh();
  if (MultipleTableRec* t = Table(MultipleTableID)) {
    if (TN == TableKindParametric) t->LastR = newRows;
    // Row information moves with its rows.
    std::vector<TRowInfoItem>& info = t->RowInfo;
    if (count > 0 && static_cast<std::size_t>(after) <= info.size())
      info.insert(info.begin() + after, static_cast<std::size_t>(count), TRowInfoItem{});
    else if (count < 0 && static_cast<std::size_t>(after) < info.size())
      info.erase(info.begin() + after,
                 info.begin() + std::min<std::size_t>(info.size(), static_cast<std::size_t>(after - count)));
  }
  ManageRowInfo();
  MarkTablesChanged();
  if (TN == TableKindLookup) NoteLookupTableChanged(Table(MultipleTableID));
  return true;
}

// ---- columns ------------------------------------------------------------------------------------

Boolean TTableStore::DeleteColumn(Integer col) {
  TDataLink* prev = nullptr;
  TDataLink* link = FirstDataLink;
  while (link && link->Column != col) {
    prev = link;
    link = link->Next;
  }
  if (!link) return false;
  // Done while the chain still has its old length and numbers, from which the shift of the later
  // columns is worked out.
  RemapCurveColumns(*this, ShiftedColumnPositions(ChainCount(FirstDataLink), col - 1, -1));
  (prev ? prev->Next : FirstDataLink) = link->Next;
  link->Next = nullptr;
  // Table integrals of the compiled model must not keep the freed column,
  // and those of later columns follow their renumbered place.
  const auto eachTableIntegral = [this](auto&& visit) {
    if (TN != TableKindParametric || !MainBlock) return;
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn)
      for (IntegralRecPtr r = e->FirstIntegral; r; r = r->next)
        if (r->TableIntegral && r->TableLink) visit(*r);
  };
  eachTableIntegral([link](IntegralRec& r) {
    if (r.TableLink != link) return;
    r.TableLink = nullptr;
    r.TableColumn = 0;
  });
  DisposeDataLinks(link);
  Renumber(FirstDataLink);
  // Integrals detached above have a null TableLink and are not visited here, so the pointer can be
  // followed.
  eachTableIntegral([](IntegralRec& r) { r.TableColumn = r.TableLink->Column; });
  TableCols[TN] = ChainCount(FirstDataLink);
  if (TN == TableKindParametric) {
    // The variable list is rebuilt from the chain, so it stays in column order after the removal.
    TableVarNo.clear();
    for (TDataLink* l = FirstDataLink; l; l = l->Next) TableVarNo.push_back(static_cast<SmallInt>(l->VarNo));
    NTableVarNo = static_cast<Integer>(TableVarNo.size());
  }
  MultipleTableRefresh();
  DiscardLookupEquationTexts();
  MarkTablesChanged();
  if (TN == TableKindLookup) NoteLookupTableChanged(Table(MultipleTableID));
  // A table does not stay without columns. This comes last because the steps above still need the
  // table's record.
  if (!FirstDataLink) DeleteSingleTable(MultipleTableID);
  return true;
}

Boolean TTableStore::InsertLookupColumn(Integer after, Integer count, std::string& name, Boolean discard,
                                        std::string_view format) {
  const Integer cols = ChainCount(FirstDataLink);
  const Integer rows = std::max<Integer>(TableRows[TN], 0);
  // Every check before the first change.
  if (TN != TableKindLookup || !Table(MultipleTableID) || count == 0 || after < 0 || after > cols) {
    SetError(68);
    return false;
  }
  if (cols + count > MaxLookupColumns) {
    SetError(417, {"1000", "for a Lookup Table"});
    return false;
  }
  // The columns to be removed must all exist: with 5 columns, after 3 and count -3 would reach
  // column 6 and is refused.
  if (count < 0 && after - count > cols) {
    SetError(68);
    return false;
  }
  // Without a format the column gets Style 3 with 3 digits. The first character picks the style in
  // either case and one digit may follow, so "F2" gives Style 1 and 2 digits.
  DecForm form{3, 3};
  if (!format.empty()) {
    switch (static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])))) {
      case 'E': form.Style = 0; break;
      case 'F': form.Style = 1; break;
      case 'S': form.Style = 4; break;
      case 'T': form.Style = 6; break;
      default: form.Style = 3; break;
    }
    if (format.size() >= 2 && format[1] >= '0' && format[1] <= '9') form.Digits = static_cast<SmallInt>(format[1] - '0');
  }
  // The last column that stays in front of the change; null when after is 0, and then the head of
  // the chain is relinked instead.
  TDataLink* before = nullptr;
  for (TDataLink* l = FirstDataLink; l && l->Column <= after; l = l->Next) before = l;
  // Nothing below can fail once columns are removed; an insertion remaps
  // after its columns were made.
  if (count < 0) RemapCurveColumns(*this, ShiftedColumnPositions(cols, after, count));
  if (count < 0) {
    TDataLink* first = before ? before->Next : FirstDataLink;
    TDataLink* last = first;
    // Steps to the last column to be removed, so that the run can be cut out as a chain of its own
    // and freed in one call. The checks above guarantee that these columns exist.
    for (Integer k = 1; k < -count; ++k) last = last->Next;
    (before ? before->Next : FirstDataLink) = last->Next;
    last->Next = nullptr;
    DisposeDataLinks(first);
  } else {
    TDataLink* head = nullptr;
    TDataLink* tail = nullptr;
    for (Integer k = 1; k <= count; ++k) {
      TDataLink* l = nullptr;
      NewDataLink(l, rows + 1, TableKindToWindowType(TN));
      if (!l) {
        // The new columns hang on their own chain until all are made, so a failure frees them and
        // the table has not changed.
        DisposeDataLinks(head);
        return false;
      }
      l->ColWidth = DefaultColumnWidth;
      l->LForm = form;
      l->isStrVar = form.Style == 4;
      if (count == 1 && !name.empty()) {
        std::string t = name;
        // The first backslash becomes the carriage return that parts name from units in a title:
        // "Flow\kg/s" gives Flow with units kg/s.
        if (std::size_t b = t.find('\\'); b != std::string::npos) t[b] = '\r';
        l->Title = t;
      } else {
        // Generated titles continue the numbering, so two columns behind column 3 become "New 4"
        // and "New 5". The name handed back is the last one, in quotes.
        l->Title = "New " + std::to_string(after + k);
        name = "'" + l->Title.str() + "'";
      }
      (tail ? tail->Next : head) = l;
      tail = l;
    }
    tail->Next = before ? before->Next : FirstDataLink;
    (before ? before->Next : FirstDataLink) = head;
    RemapCurveColumns(*this, ShiftedColumnPositions(cols, after, count));
  }
  Renumber(FirstDataLink);
  // In a Lookup table the variable number is simply the column number, so it is renewed with it.
  for (TDataLink* l = FirstDataLink; l; l = l->Next) {
    l->VarNo = l->Column;
    if (l->ColWidth < 10 || l->ColWidth > 250) l->ColWidth = DefaultColumnWidth;
  }
  TableCols[TN] = ChainCount(FirstDataLink);
  MultipleTableRefresh();
  MarkTablesChanged();
  if (discard) DiscardLookupEquationTexts();
  return true;
}

// Lengthens every table of the kind that has fewer than newRows rows, not just the current one;
// longer tables are left alone. A missing store or newRows not above oldRows succeeds without
// change.
Boolean GrowTableRows(Integer kind, Integer oldRows, Integer newRows) {
  TTableStore* s = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (!s || newRows <= oldRows) return true;
  s->MultipleTableRefresh();
  const Byte entered = kind == TableKindParametric ? 0 : 1;
  struct Grown {
    TDataLink* Link;
    std::vector<Extended> Data;
    std::vector<Byte> Entered;
  };
  std::vector<Grown> made;
  try {
    for (MultipleTableRec* t : s->Tables) {
      if (t->NR >= newRows) continue;
      for (TDataLink* l = t->FirstLink; l; l = l->Next) {
        Grown g{l, std::vector<Extended>(static_cast<std::size_t>(newRows) + 2, NotSetValue),
                std::vector<Byte>(static_cast<std::size_t>(newRows) + 2, entered)};
        // Just the table's own rows are carried over. A sum row behind them stays out, so that its
        // value does not turn up as a run.
        const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(std::max(t->NR, 0)), l->Data.size());
        std::copy_n(l->Data.begin(), keep, g.Data.begin());
        std::copy_n(l->TableConst.begin(), std::min(keep, l->TableConst.size()), g.Entered.begin());
        made.push_back(std::move(g));
      }
    }
  } catch (const std::bad_alloc&) {
    SetError(75);
    ShowAlert(GetMessageText(75), 0, false);
    return false;
  }
  // All new cells exist by now, and swapping them in cannot fail. The row counts follow
  // afterwards, so they never promise cells that are not there.
  for (Grown& g : made) {
    g.Link->Data.swap(g.Data);
    g.Link->TableConst.swap(g.Entered);
  }
  for (MultipleTableRec* t : s->Tables)
    if (t->NR < newRows) {
      t->NR = newRows;
      // A Parametric table keeps its last run to be solved; the added runs are not included by
      // themselves.
      if (kind != TableKindParametric) t->LastR = newRows;
    }
  TableRows[kind] = std::max(TableRows[kind], newRows);
  MarkTablesChanged();
  return true;
}

// ---- cells assigned by routines ---------------------------------------------------------------

Boolean AssignLookupCell(std::string_view tableName, Integer tablePosition, Integer row, std::string_view columnName,
                         Integer columnNumber, Extended residual, std::string_view equationText, Boolean& askFirst,
                         Boolean& declined, Boolean& reevaluate) {
  reevaluate = false;
  TTableStore* s = TableStores[TableKindLookup];
  // A name overrides the position. An unknown name sets it to 0, which then fails the same test as
  // a wrong position.
  Integer position = tablePosition;
  if (s && !tableName.empty() && !s->ExistingName(tableName, position)) position = 0;
  if (!s || !s->Table(position)) {
    SetError(153);
    return false;
  }
  if (position != s->MultipleTableID) s->SelectTable(position);
  Integer col = columnNumber;
  if (col <= 0) {
    std::string name(columnName);
    if (!name.empty() && name[0] == '#') {
      // "#3" means column 3. Text without a number gives 0, which the range check below refuses.
      col = std::atoi(name.c_str() + 1);
    } else {
      String255 text(name);
      Boolean entered = false;
      // The row argument CellRowFindColumn makes GetMyCell look the column up by its title and
      // return its number.
      col = static_cast<Integer>(s->GetMyCell(position, CellRowFindColumn, 0, text, 255, entered, 2));
      if (col < 1) {
        SetError(356, {columnName});
        return false;
      }
    }
  }
  if (col < 1 || col > TableCols[TableKindLookup]) {
    SetError(169, {std::to_string(col), "Lookup"});
    return false;
  }
  std::string statement(equationText);
  // The leading '~' is dropped, so that the messages quote the statement without it.
  if (!statement.empty() && statement[0] == '~') statement.erase(0, 1);
  const Integer rows = TableRows[TableKindLookup];
  if (row < 1) {
    SetError(168, {std::to_string(row), "Lookup", statement});
    return false;
  }
  if (row > rows) {
    Boolean grow = true;
    if (askFirst) {
      ErrorArgs[1] = std::to_string(row);
      ErrorArgs[2] = "Lookup";
      ErrorArgs[3] = statement;
      // Asked once: a calculation that retries after a No is not asked again.
      grow = !declined && ShowAlert(GetMessageText(168) + GetMessageText(170), 6, true) == mrYes;
      declined = !grow;
    }
    if (!grow) {
      SetError(58);
      return false;
    }
    ClearErrorState();
    // Once one growth was agreed to or needed no question, later rows are added without asking.
    askFirst = false;
    if (!GrowTableRows(TableKindLookup, rows, row)) return false;
    // The row now exists but nothing was stored in it. The caller has to evaluate again, and that
    // pass reaches the assignment below.
    reevaluate = true;
    return true;
  }
  Extended old = s->GetMyCellValue(position, row, col, 2);
  // The new value is the old one minus the residual: a cell of 5 with residual -3 becomes 8. An
  // empty cell counts as -999 in this.
  if (old == NotSetValue) old = -999;
  s->SetmyCell(position, 0, old - residual, row, col, 0);
  return true;
}
