/*
 * Rebuilds the Arrays tables from the array elements of program blocks, module instances and
 * functions, and answers questions about their columns. For a unit, UpdateArraysTables selects its
 * old table, collects the columns with BlockColumns or FunctionColumns, lets BuildUnitTable
 * replace the table and then fills in the values. The elements carry the link themselves: ArrayNo
 * leads to the row and ColNo is the column, and later fills and unit lookups rely on the numbers
 * the last rebuild left there. Collecting must come before building, because it reads formats and
 * order from the old table that building deletes.
 */
#include "tables/ArraysTables.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/ScopedValue.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"

namespace {

constexpr Integer NewColumnOrder = 9999;
constexpr Integer DefaultArrayColumnWidth = 90;

// One column of a unit's Arrays table while the table is built.
struct ArrayColumnEntry {
  std::string Title, Units;
  Integer VarNo = 0;
  // The place of the column: its number in the old table, NewColumnOrder when that table lacks it,
  // or a running count when there is no table store yet.
  Integer Order = 0;
  Integer Color = 0;
  Integer Width = DefaultArrayColumnWidth;
  DecForm Format;
  Boolean IsString = false;
  // The pointers reach into the live variables or parameters, so those must stay where they are
  // until BuildUnitTable has written the final numbers.
  std::vector<SmallInt*> ColNos;  // ColNo of every variable the column shows
};

// Text between "[" and the first "]" or list separator, whichever comes first.
std::size_t IndexEnd(std::string_view name, std::size_t open) {
  // npos is the largest value, so min picks whichever mark was found. In "A[2,5]", with a comma as
  // separator, the end is at 3, so the first index alone counts; with neither mark the rest of the
  // name is the index.
  std::size_t close = name.find(']', open);
  std::size_t separator = name.find(ListSeparator, open);
  std::size_t end = std::min(close, separator);
  return end == std::string_view::npos ? name.size() : end;
}

// The number an index reads as; the usual one, a few digits, without the
// copies of the general reading (which gives the same for them).
Integer IndexNumber(std::string_view index) {
  // Nine digits reach 999999999 at most and cannot overflow the sum; longer, signed, empty or
  // spaced text goes the general way.
  if (!index.empty() && index.size() <= 9 &&
      std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    Integer v = 0;
    for (const char c : index) v = v * 10 + (c - '0');
    return v;
  }
  return ShortStrToInt(TrimText(index));
}

Boolean IsStringTitle(std::string_view title) {
  return title.find("$[") != std::string_view::npos || (!title.empty() && title.back() == '$');
}

// The format, colour, width and place of the same-titled column of the
// current Arrays table, kept across rebuilds.
void LookUpOldColumn(ArrayColumnEntry& entry) {
  if (IsStringTitle(entry.Title)) entry.Format.Style = 4;
  TTableStore* store = TableStores[TableKindArrays];
  if (!store) return;
  entry.Order = 0;
  entry.Color = 0;
  entry.Width = DefaultArrayColumnWidth;
  const std::string wanted = AsciiUpperText(entry.Title);
  Integer k = 0;
  // These are the columns of the store's current table, which is why UpdateArraysTables selects
  // the unit's table first. Titles there may carry units, so "T[i]\r[C]" is cut after the first
  // closing bracket to "T[i]" before comparing.
  for (TDataLink* link = store->FirstDataLink; link; link = link->Next) {
    ++k;
    std::string title = AsciiUpperText(link->Title.view());
    std::size_t close = title.find(']');
    if (close != std::string::npos) title.resize(close + 1);
    if (title != wanted) continue;
    entry.Format = link->LForm;
    // The old format is kept, but its style must fit what the column holds now: 4 marks strings,
    // so a numeric column that inherits it falls back to 3.
    if (IsStringTitle(entry.Title))
      entry.Format.Style = 4;
    else if (entry.Format.Style == 4 && entry.Title.find('$') == std::string::npos)
      entry.Format.Style = 3;
    entry.Color = link->BackColorIndex;
    entry.Width = link->ColWidth;
    entry.Order = k;
    return;
  }
  entry.Order = NewColumnOrder;
}

struct UnitColumns {
  std::vector<ArrayColumnEntry> Entries;
  // Each entry by its title in capitals, so that an element finds its column
  // without going over them all.
  std::unordered_map<std::string, std::size_t> ByTitle;
  // The last element's name before and after its first index, and the entry
  // it went to: the elements of one array come one after another, and the
  // same text around the index makes the same title.
  std::string LastHead, LastTail;
  std::size_t Last = std::string::npos;
  // Inverted start values, so that the first element sets both.
  Integer Largest = -32766, Smallest = 32766;
};

// Adds one array element (its own name without a module prefix) to the list.
void AddElement(UnitColumns& unit, std::string_view name, SmallInt& arrayNo, SmallInt& colNo,
                Boolean recompute, std::string_view units, Integer varNo, const DecForm& format,
                Boolean isString) {
  // For "A[2,5]" open is 1 and end is 3: the array number is 2, the head "A[", the tail ",5]" and
  // the title "A[i,5]".
  const std::size_t open = name.find('[');
  const std::size_t end = IndexEnd(name, open);
  // An element's index is read once and then kept in its record; for module instances it is read
  // anew at each rebuild.
  if (arrayNo == NoArrayNo || recompute)
    arrayNo = static_cast<SmallInt>(IndexNumber(name.substr(open + 1, end - open - 1)));
  unit.Largest = std::max<Integer>(unit.Largest, arrayNo);
  unit.Smallest = std::min<Integer>(unit.Smallest, arrayNo);
  const std::string_view head = name.substr(0, open + 1), tail = name.substr(end);
  // Last starts at npos, which the size test rejects, so the first element takes the long way. The
  // comparison is exact; names that differ in case still meet in ByTitle.
  if (open != std::string_view::npos && unit.Last < unit.Entries.size() && head == unit.LastHead &&
      tail == unit.LastTail) {
    ArrayColumnEntry& e = unit.Entries[unit.Last];
    e.ColNos.push_back(&colNo);
    colNo = static_cast<SmallInt>(e.Order);
    return;
  }
  const std::string title = ArrayColumnTitle(name);
  // For a new title the map gets the index the entry will have once it is appended, so nothing may
  // return or add to Entries between here and the push at the end.
  const auto [found, added] = unit.ByTitle.try_emplace(AsciiUpperText(title), unit.Entries.size());
  if (open != std::string_view::npos) {
    unit.LastHead = head;
    unit.LastTail = tail;
    unit.Last = found->second;
  }
  if (!added) {
    ArrayColumnEntry& e = unit.Entries[found->second];
    e.ColNos.push_back(&colNo);
    colNo = static_cast<SmallInt>(e.Order);
    return;
  }
  ArrayColumnEntry e;
  e.Title = title;
  e.Units = std::string(units);
  e.VarNo = varNo;
  e.Order = static_cast<Integer>(unit.Entries.size()) + 1;
  e.Format = format;
  e.IsString = isString;
  LookUpOldColumn(e);
  e.ColNos.push_back(&colNo);
  // A provisional number, possibly 9999; BuildUnitTable replaces it through ColNos.
  colNo = static_cast<SmallInt>(e.Order);
  unit.Entries.push_back(std::move(e));
}

// The array elements of a program block (of one instance of a module, whose
// variables live in the main program as "@position\instance.name").
UnitColumns BlockColumns(const BlockRec& block, Boolean module, Integer instance) {
  UnitColumns unit;
  BlockRec* source = module ? MainBlock : const_cast<BlockRec*>(&block);
  if (!source) return unit;
  // For a block with Tag 3 the second instance has the prefix "@3\2.". The closing dot keeps
  // instance 1 from taking the names of instance 10.
  const std::string prefix = "@" + std::to_string(block.Tag) + "\\" + std::to_string(instance) + ".";
  const Integer count = std::min<Integer>(source->NAlphaVar, static_cast<Integer>(source->AlphaVar.size()) - 1);
  for (Integer k = 1; k <= count; ++k) {
    const Integer varNo = source->AlphaVar[k];
    VariableHndl v = BlockVariableAt(source, varNo);
    if (!v) continue;
    std::string_view name = v->Name.view();
    const Boolean at = !name.empty() && name[0] == '@';
    // Module variables share the main program's list, so a pass for a block's own variables leaves
    // out names with "@" and a module pass takes those alone.
    if (at != module) continue;
    // Zero takes a scalar or hidden element out of the table: FillBlockElements passes over it.
    if (name.find('[') == std::string_view::npos || v->Extras().Show <= 0) {
      v->ColNo = 0;
      continue;
    }
    if (module) {
      if (!name.starts_with(prefix)) continue;
      name.remove_prefix(prefix.size());
    }
    AddElement(unit, name, v->ArrayNo, v->ColNo, module, v->Units.view(), varNo, v->DisplayF,
               v->DisplayF.Style == 4);
  }
  return unit;
}

UnitColumns FunctionColumns(FunctionRec& f) {
  UnitColumns unit;
  for (ParRecHndl p = f.FirstParHndl; p; p = p->next) {
    if (p->Value == ParNotSetValue || p->Value == NotSetValue || p->Show == 0) continue;
    std::string_view name = p->Name.view();
    if (name.find('[') == std::string_view::npos) {
      p->ColNo = 0;
      p->ArrayNo = NoArrayNo;
      continue;
    }
    AddElement(unit, name, p->ArrayNo, p->ColNo, false, p->Units.view(), p->ParVarNo, p->DisplayF,
               p->IsStringVar);
  }
  return unit;
}

// Replaces the unit's table by a new one built from its column list; nil when
// the unit has no arrays (its old table is gone) or no table could be made.
MultipleTableRec* BuildUnitTable(const std::string& name, UnitColumns& unit, const BlockRec* block) {
  TTableStore* store = TableStores[TableKindArrays];
  if (unit.Entries.empty()) {
    if (store) DeleteArraysTable(ArrayTablePosition(name, block));
    return nullptr;
  }
  // Rows run over the whole index range, gaps included: indexes 0 to 5 give 6 rows.
  const Integer rows = unit.Largest - unit.Smallest + 1;
  const Integer cols = static_cast<Integer>(unit.Entries.size());
  // Deleting shifts the positions, so the name is looked up again until no table has it. The old
  // columns were already read into the entries.
  if (store)
    for (Integer pos = ArrayTablePosition(name, nullptr); pos > 0; pos = ArrayTablePosition(name, nullptr))
      store->DeleteSingleTable(pos);
  MultipleTableRec* table = MultipleTableSetup(TableKindArrays, name, rows, cols);
  if (!table) return nullptr;
  // There may have been no store before MultipleTableSetup, so the pointer is read again.
  store = TableStores[TableKindArrays];
  std::stable_sort(unit.Entries.begin(), unit.Entries.end(),
                   [](const ArrayColumnEntry& a, const ArrayColumnEntry& b) {
                     // New columns share one order and go by title, after the old ones in their
                     // former sequence. Old T[i] at 1 and P[i] at 2 with new B[i] and A[i] become
                     // T, P, A, B.
                     if (a.Order > 9900 && b.Order > 9900) return a.Title < b.Title;
                     return a.Order < b.Order;
                   });
  Integer i = 0;
  TDataLink* link = table->FirstLink;
  for (ArrayColumnEntry& e : unit.Entries) {
    if (!link) break;
    ++i;
    link->Title = e.Units.empty() ? e.Title : e.Title + "\r[" + e.Units + "]";
    link->shortTitle = e.Title;
    link->VarNo = i;
    link->isStrVar = e.IsString;
    link->BackColorIndex = e.Color;
    link->LForm = e.Format;
    link->Column = i;
    link->ColWidth = e.Width < 20 || e.Width > 240 ? DefaultArrayColumnWidth : e.Width;
    // From here the elements' ColNo agrees with the table; FillElement and ArraysColumnAutoUnits
    // depend on it.
    for (SmallInt* colNo : e.ColNos) *colNo = static_cast<SmallInt>(i);
    link = link->Next;
  }
  table->MinArrayNumber = unit.Smallest;
  ArrayIndexBase = unit.Smallest;
  table->TopRow = table->LeftCol = 1;
  store->TableName = name;
  store->MultipleTableRefresh();
  return table;
}

// Copies the current values of the unit's elements into its table.
template <typename Element>
void FillElement(MultipleTableRec& table, const Element& e, Extended value) {
  TTableStore* store = TableStores[TableKindArrays];
  // With a smallest index of 0, element 4 goes to row 5. An element that falls outside the table
  // is passed over. The store must exist, which holds while table is one of its own.
  const Integer row = e.ArrayNo - table.MinArrayNumber + 1;
  if (e.ColNo < 1 || e.ColNo > table.NC || row < 1 || row > table.NR) return;
  store->SetmyCell(table.ID, 3, value, row, e.ColNo, 0);
}

// The current values of a program unit's elements (one instance of a module,
// whose variables live in the main program) into its table.
void FillBlockElements(MultipleTableRec& table, BlockRec* block, Boolean module, Integer instance) {
  BlockRec* source = module ? MainBlock : block;
  if (!source) return;
  const std::string prefix = "@" + std::to_string(block->Tag) + "\\" + std::to_string(instance) + ".";
  for (Integer k = 1; k <= source->NVars; ++k) {
    VariableHndl v = BlockVariableAt(source, k);
    if (!v || v->ColNo < 1) continue;
    std::string_view vn = v->Name.view();
    const Boolean at = !vn.empty() && vn[0] == '@';
    if (at != module || (module && !vn.starts_with(prefix))) continue;
    FillElement(table, *v, v->Value);
  }
}

}  // namespace

// Refreshes values alone, relying on the column and array numbers of the last rebuild; a unit
// without a table is left as it is.
void FillArraysTable(BlockRec* block, Boolean module, Integer instance) {
  TTableStore* store = TableStores[TableKindArrays];
  if (!store || !block) return;
  std::string name = AsciiUpperText(block->Name.view());
  if (module) name += "\\" + std::to_string(instance);
  for (auto& table : store->Tables)
    if (table && AsciiUpperText(table->Name.view()) == name) {
      FillBlockElements(*table, block, module, instance);
      return;
    }
}

// Elements that differ in their first index alone get one title and so one column: "T[1]" and
// "T[2]" both give "T[i]". A name without an index comes back unchanged.
std::string ArrayColumnTitle(std::string_view name) {
  std::size_t open = name.find('[');
  if (open == std::string_view::npos) return std::string(name);
  std::size_t end = IndexEnd(name, open);
  return std::string(name.substr(0, open + 1)) + "i" + std::string(name.substr(end));
}

// Positions count from 1, and 0 means none. For a module block a bare name also matches the first
// of its instance tables: "MOD" finds "MOD\1".
Integer ArrayTablePosition(std::string_view s, const BlockRec* block) {
  TTableStore* store = TableStores[TableKindArrays];
  if (!store || s.empty()) return 0;
  const std::string wanted = AsciiUpperText(s);
  for (std::size_t k = 0; k < store->Tables.size(); ++k) {
    std::string tab = AsciiUpperText(store->Tables[k]->Name.view());
    if (tab == wanted) return static_cast<Integer>(k) + 1;
    if (block && block->AppendtoMain) {
      std::size_t slash = tab.rfind('\\');
      if (slash != std::string::npos && tab.substr(0, slash) == wanted) return static_cast<Integer>(k) + 1;
    }
  }
  return 0;
}

void DeleteArraysTable(Integer pos) {
  TTableStore* store = TableStores[TableKindArrays];
  if (!store || pos < 1 || pos > static_cast<Integer>(store->Tables.size())) return;
  store->DeleteSingleTable(pos);
  // The store is closed together with its last table, so callers must read TableStores again
  // afterwards. Otherwise the first table becomes the current one.
  if (store->Tables.empty())
    CloseTableStore(TableKindArrays);
  else
    store->SelectTable(1);
}

// Finds the column of the current table that shows an element, counting from 1. A failed search
// also returns 1, with cells left at 0 to tell the two apart.
Integer ArraysColumnOfVariable(std::string_view name, Integer& cells) {
  cells = 0;
  std::string key(name.substr(0, 30));
  std::size_t open = key.find('[');
  TTableStore* store = TableStores[TableKindArrays];
  if (open == std::string::npos || !store) return 1;
  // Both sides lose the index: "@3\2.T[7]" becomes "T[]", and the title "T[i]" loses its single
  // placeholder letter below.
  key.erase(open + 1, IndexEnd(key, open) - open - 1);
  key = AsciiUpperText(key);
  if (!key.empty() && key[0] == '@') {
    std::size_t dot = key.find('.');
    if (dot != std::string::npos) key.erase(0, dot + 1);
  }
  Integer k = 0;
  for (TDataLink* link = store->FirstDataLink; link; link = link->Next) {
    ++k;
    std::string title(ColumnTitleName(link).view());
    std::size_t bracket = title.find('[');
    if (bracket != std::string::npos && bracket + 1 < title.size()) title.erase(bracket + 1, 1);
    if (AsciiUpperText(title) == key) {
      cells = static_cast<Integer>(link->Data.size());
      return k;
    }
  }
  return 1;
}

// Gives the units of the array behind a column if AutoSetUnits marks them, else an empty text. The
// main program, the other blocks and then the functions are searched by name.
std::string ArraysColumnAutoUnits(std::string_view tableName, const TDataLink& link) {
  if (link.Column < 1 || tableName.empty()) return {};
  const std::string wanted = AsciiUpperText(tableName);
  auto shown = [](const auto* v) { return v && v->AutoSetUnits ? v->Units.str() : std::string(); };
  // The column's array is the first of the unit's variables (in alphabetical
  // order) that the rebuild gave the column's number; a module instance's
  // variables live in the main program under the instance's prefix.
  auto firstOfColumn = [&](const BlockRec& source, std::string_view prefix) -> const VariableRec* {
    const Integer count = std::min<Integer>(source.NAlphaVar, static_cast<Integer>(source.AlphaVar.size()) - 1);
    for (Integer k = 1; k <= count; ++k) {
      const VariableRec* v = BlockVariableAt(source, source.AlphaVar[static_cast<std::size_t>(k)]);
      if (!v || v->ColNo != link.Column || v->Name.view().find('[') == std::string_view::npos) continue;
      const std::string_view name = v->Name.view();
      // An empty prefix stands for a unit's own variables, so names with "@" are left out;
      // otherwise the name must belong to the instance.
      if (prefix.empty() ? name.starts_with("@") : !name.starts_with(prefix)) continue;
      return v;
    }
    return nullptr;
  };
  if (MainBlock && AsciiUpperText(MainBlock->Name.view()) == wanted) return shown(firstOfColumn(*MainBlock, {}));
  for (const BlockRec* block : BlockList) {
    if (!block || block->isExternal) continue;
    const std::string name = AsciiUpperText(block->Name.view());
    if (!block->AppendtoMain) {
      if (wanted == name) return shown(firstOfColumn(*block, {}));
      continue;
    }
    if (!MainBlock || !wanted.starts_with(name + "\\")) continue;
    // For the table "MOD\2" and Tag 3 the prefix becomes "@3\2.", the form BlockColumns uses.
    const std::string prefix = "@" + std::to_string(block->Tag) + "\\" + wanted.substr(name.size() + 1) + ".";
    return shown(firstOfColumn(*MainBlock, prefix));
  }
  for (Integer k = 1; k <= MaxFunctions; ++k) {
    const FunctionRec* f = FunctionTable[k];
    if (!f || f->isExternal || AsciiUpperText(f->Name.view()) != wanted) continue;
    for (ParRecHndl p = f->FirstParHndl; p; p = p->next)
      if (p->ColNo == link.Column && p->Name.view().find('[') != std::string_view::npos) return shown(p);
    return {};
  }
  return {};
}

// The number of columns or rows of the named table, with "0" standing for the first one; the
// result is 0 when no table is found.
Integer ArraysTableSize(std::string_view s, bool columns) {
  TTableStore* store = TableStores[TableKindArrays];
  if (!store || store->Tables.empty()) return 0;
  store->MultipleTableRefresh();
  Integer pos = s == "0" ? 1 : ArrayTablePosition(s, nullptr);
  MultipleTableRec* table = store->Table(pos);
  if (!table) return 0;
  return columns ? table->NC : table->NR;
}

void UpdateArraysTables() {
  // The tables show the solution: making and filling them is no edit of the
  // document.
  const ScopedValue<Boolean> unchanged(DocumentUnchanged, DocumentUnchanged);
  TTableStore* store = TableStores[TableKindArrays];
  // The name is remembered, not the position, because the rebuild deletes and remakes tables.
  const std::string remembered = store && store->MultipleTableID > 0 ? std::string(store->TableName.view()) : "";
  {
    CurrentBlockScope scope;
    for (BlockRec* block : BlockList) {
      if (!block || !block->inUse || block->isExternal || !block->UseArrayTable) continue;
      if (block->Name.view() == "Main" && !ActiveFormatInfo.UseArrayWindow) continue;
      const Boolean module = block->AppendtoMain;
      const Integer instances = module ? static_cast<Integer>(block->CallStatementList.size()) : 1;
      CurrentBlock = module ? MainBlock : block;
      for (Integer j = 1; j <= instances; ++j) {
        std::string name(block->Name.view());
        if (module) name += "\\" + std::to_string(j);
        // The store is fetched anew in each round, since an earlier unit may have created or
        // closed it. Selecting the unit's old table lets LookUpOldColumn carry its formats, widths
        // and order over.
        if ((store = TableStores[TableKindArrays]) != nullptr) {
          Integer n = 0;
          if (store->ExistingName(name, n)) store->SelectTable(n);
        }
        UnitColumns unit = BlockColumns(*block, module, j);
        MultipleTableRec* table = BuildUnitTable(name, unit, block);
        if (!table) continue;
        if (module) table->Description = block->CallStatementList[j - 1];
        FillBlockElements(*table, block, module, j);
      }
    }

    for (Integer k = 1; k <= MaxFunctions; ++k) {
      FunctionRec* f = FunctionTable[k];
      if (!f || f->isExternal || !f->LibraryFile.empty() || f->isPrivate || !f->UseArrayTable) continue;
      const std::string name(f->Name.view());
      if ((store = TableStores[TableKindArrays]) != nullptr) {
        Integer n = 0;
        if (store->ExistingName(name, n)) store->SelectTable(n);
      }
      UnitColumns unit = FunctionColumns(*f);
      MultipleTableRec* table = BuildUnitTable(name, unit, nullptr);
      if (!table) continue;
      for (ParRecHndl p = f->FirstParHndl; p; p = p->next)
        if (p->ColNo > 0) FillElement(*table, *p, p->Value);
    }
  }
  store = TableStores[TableKindArrays];
  if (store && !remembered.empty()) {
    // If the remembered table is gone, the selection stays as the rebuild left it.
    Integer pos = ArrayTablePosition(remembered, nullptr);
    if (pos > 0) store->SelectTable(pos);
  }
}
