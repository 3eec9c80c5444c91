/*
 * Reads the global table stores to offer kinds, tabs and columns for a curve's X and Y data, then
 * turns the picked items into the curve's fields. The list functions work on the current table of
 * a kind, so HotWireSelectTable has to run before columns of another tab are listed. HotWirePropOk
 * looks its table up again by number and finds the columns in that table's own chain. Rows arrive
 * as the user counts them and become 1-based storage rows just before cells are tested.
 */
#include "plots/HotWireProp.h"

#include <algorithm>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"

namespace {

// A row outside Data reads as NotSetValue, so a column shorter than its table counts as having
// empty cells there.
Extended Cell(const TDataLink& link, Integer row) {
  return row >= 1 && static_cast<std::size_t>(row) <= link.Data.size() ? link.Data[static_cast<std::size_t>(row - 1)]
                                                                        : NotSetValue;
}

// The program block whose name the Integral table bears.
const BlockRec* BlockNamed(std::string_view name) {
  // Letter case is ignored for ASCII letters, null blocks are skipped, and the first block that
  // matches wins.
  const std::string wanted = AsciiUpperText(name);
  for (const BlockRec* b : BlockList)
    if (b && AsciiUpperText(b->Name.view()) == wanted) return b;
  return nullptr;
}

// The identifying key depends on the kind: Lookup goes by place, Arrays by title and the others by
// variable number. With duplicate keys the first link in the chain is taken.
const TDataLink* ColumnWith(const MultipleTableRec& table, Integer kind, const HotWireColumn& item) {
  for (const TDataLink* l = table.FirstLink; l; l = l->Next) {
    const Boolean match = kind == TableKindLookup   ? l->Column == item.Position
                          : kind == TableKindArrays ? ColumnTitleName(l).view() == item.Name
                                                    : l->VarNo == item.VarNo;
    if (match) return l;
  }
  return nullptr;
}

void ShowMissingColumn(const std::string& text) {
  ErrorHelpContext = 0;
  ShowAlert(text.substr(0, 47), 0, true);
}

// Saturates instead of wrapping: 40000 becomes 32767.
SmallInt Small(Integer v) { return static_cast<SmallInt>(std::clamp<Integer>(v, -32768, 32767)); }

}  // namespace

std::vector<Integer> HotWireKinds() {
  std::vector<Integer> kinds;
  for (Integer kind = 1; kind <= NTableKinds; ++kind)
    if (TableStores[kind]) kinds.push_back(kind);
  return kinds;
}

std::vector<std::string> HotWireTabs(Integer kind) {
  std::vector<std::string> tabs;
  if (kind < 1 || kind > NTableKinds || !TableStores[kind]) return tabs;
  // A null table still adds an empty caption, which keeps each caption's index equal to its
  // table's index in Tables.
  for (const MultipleTableRec* t : TableStores[kind]->Tables) tabs.push_back(t ? t->Name.str() : std::string());
  return tabs;
}

Integer HotWireRowCount(Integer kind) {
  if (kind < 1 || kind > NTableKinds || !TableStores[kind]) return 0;
  return std::max<Integer>(TableRows[kind], 0);
}

Integer HotWireOffsetRow(Integer kind) {
  if (kind != TableKindArrays || !TableStores[kind]) return 1;
  const TTableStore& store = *TableStores[kind];
  const MultipleTableRec* t = store.Table(store.MultipleTableID);
  return t ? t->MinArrayNumber : 1;
}

// For Parametric and Integral tables the variable's own name is preferred; without a block or a
// variable the column title stands in.
std::vector<HotWireColumn> HotWireColumns(Integer kind) {
  std::vector<HotWireColumn> items;
  if (kind < 1 || kind > NTableKinds || !TableStores[kind]) return items;
  const TTableStore& store = *TableStores[kind];
  const BlockRec* block = kind == TableKindParametric  ? MainBlock
                          : kind == TableKindIntegral ? BlockNamed(store.TableName.view())
                                                      : nullptr;
  Integer position = 0;
  for (const TDataLink* l = store.FirstDataLink; l; l = l->Next) {
    HotWireColumn item;
    item.VarNo = l->VarNo;
    item.Position = ++position;
    VariableHndl v = block ? BlockVariableAt(block, l->VarNo) : nullptr;
    item.Name = v ? v->Name.str() : ColumnTitleName(l).str();
    items.push_back(std::move(item));
  }
  return items;
}

Integer HotWireColumnItem(const HotWirePropFields& f, const std::vector<HotWireColumn>& items, int axis) {
  if (items.empty()) return -1;
  const Integer last = static_cast<Integer>(items.size()) - 1;
  for (Integer k = 0; k <= last; ++k) {
    const HotWireColumn& item = items[static_cast<std::size_t>(k)];
    switch (f.TN) {
      case TableKindLookup:
        if (item.Position == f.AxisVar[axis]) return k;
        break;
      case TableKindArrays:
        if (item.Name == f.AxisName[axis].view()) return k;
        break;
      default:
        if (item.VarNo == f.AxisVar[axis]) return k;
        break;
    }
  }
  // Nothing matched: Arrays and Integral lists open on their last item, the others on their first.
  return f.TN == TableKindArrays || f.TN == TableKindIntegral ? last : 0;
}

Boolean HotWireSelectTable(Integer kind, Integer index) {
  TTableStore* store = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (!store || !store->Table(index + 1)) return false;
  // Selecting is skipped when the tab is already current.
  if (store->MultipleTableID != index + 1) store->SelectTable(index + 1);
  return true;
}

HotWireOkResult HotWirePropOk(HotWirePropFields& f, const HotWireOkInput& in, const HotWireQuestion& ask) {
  HotWireOkResult result;
  TTableStore* store = in.Kind >= 1 && in.Kind <= NTableKinds ? TableStores[in.Kind] : nullptr;
  if (!store) {
    ShowMissingColumn("Missing data");
    return result;
  }
  store->MultipleTableRefresh();
  const Integer tableId = in.TableIndex >= 0 ? in.TableIndex + 1 : store->MultipleTableID;
  MultipleTableRec* table = store->Table(tableId);
  if (!table) {
    ShowMissingColumn("Missing data");
    return result;
  }
  const Integer offset = in.Kind == TableKindArrays ? f.OffsetRow : 1;
  Integer last = in.LastRow;
  // With one curve the rows must fit the table. A table of 10 rows with offset 5 shows rows 5 to
  // 14 (10 + 5 - 1), so a first row of 4 or 15 is refused.
  if (f.NSelected < 2) {
    // Rows as shown; nothing changes until they name rows of the table.
    const Integer lastShown = table->NR + offset - 1;
    if (in.FirstRow < offset || in.FirstRow > lastShown) {
      result.Focus = HotWireFocus::FirstRow;
      return result;
    }
    if (last < in.FirstRow) {
      result.Focus = HotWireFocus::LastRow;
      return result;
    }
    // A last row past the end is cut back to the table instead of being refused.
    last = std::min(last, lastShown);
  }

  f.TN = in.Kind;
  f.OffsetRow = offset;
  f.FromRowI = in.FirstRow;
  f.ToRowI = last;
  f.DoAllRows = in.AllRows;
  if (in.TableIndex >= 0) f.TableID = in.TableIndex + 1;
  // For several curves just the column names are kept: no column is looked up and no cell tested,
  // and AxisVar and MTRDataPtr stay as they were.
  if (f.NSelected >= 2) {
    f.AxisName[0] = in.X.Name;
    f.AxisName[1] = in.Y.Name;
    result.Close = true;
    return result;
  }

  f.MTRDataPtr = table;
  // Shown rows become storage rows: with offset 5, shown row 7 is row 7 - 5 + 1 = 3.
  const Integer firstRow = f.FromRowI - offset + 1, lastRow = f.ToRowI - offset + 1;
  // Empty cells: one question, unless the user already agreed.
  auto rowsAccepted = [&](const TDataLink& column, const std::string& name) {
    // The agreement is held in the fields, so a Yes given for X also ends the scan here and covers
    // Y.
    for (Integer r = firstRow; r <= lastRow && !f.doContinue; ++r) {
      if (Cell(column, r) != NotSetValue) continue;
      const std::string argument = std::to_string(r + offset - 1) + " for " + name + GetMessageText(ContinuePlottingMessage);
      const std::string text = MessageTextWith(MissingDataMessage, {argument, ""});
      if (!(ask ? ask(text) : ShowAlert(text, 6, true) == mrYes)) return false;
      f.doContinue = true;
    }
    return true;
  };
  const HotWireColumn* items[2] = {&in.X, &in.Y};
  // X is finished before Y is looked at, so a return caused by Y leaves the X fields already set.
  for (int i = 0; i < 2; ++i) {
    const HotWireColumn& item = *items[i];
    f.AxisVar[i] = Small(in.Kind == TableKindLookup || in.Kind == TableKindArrays ? item.Position : item.VarNo);
    if (in.Kind == TableKindArrays) f.AxisName[i] = item.Name;
    const TDataLink* column = ColumnWith(*table, in.Kind, item);
    if (!column) {
      ShowMissingColumn(i == 0 ? std::string("Missing data") : "Missing data for " + item.Name);
      return result;
    }
    // Integral columns must exist, but their cells are not tested for gaps.
    if (in.Kind == TableKindIntegral) {
      f.AxisName[i] = item.Name;
      continue;
    }
    // Lookup tables hold entered data: no question for them.
    if (in.Kind == TableKindLookup && i == 0) f.doContinue = true;
    if (!rowsAccepted(*column, item.Name)) return result;
    f.AxisName[i] = item.Name;
  }
  result.Close = true;
  return result;
}
