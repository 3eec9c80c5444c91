/*
 * Makes Parametric tables, swaps their column sets and supplies names and texts for the dialogs
 * around them. A column is a TDataLink tied to a main-program variable by VarNo, and the columns
 * form a chain through Next. TableVarNo, NTableVarNo, TableCols and the store's FirstDataLink
 * describe the current table together, so a table is selected before its columns are changed and
 * these are updated as one set. TTableCopies takes its copies with Make before an edit and swaps
 * them back with Restore; whatever chains it holds at the end are freed by Dispose.
 */
#include "tables/ParametricTables.h"

#include <algorithm>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"

Boolean ParametricTableName(std::string& name) {
  const TTableStore* store = TableStores[TableKindParametric];
  if (!store) return false;
  name = store->TableName.str();
  return true;
}

std::string ProposedParametricName() {
  TTableStore* store = TableStores[TableKindParametric];
  return "Table " + std::to_string((store ? static_cast<Integer>(store->Tables.size()) : 0) + 1);
}

std::string UniqueParametricName(std::string_view name) {
  TTableStore* store = TableStores[TableKindParametric];
  Integer n = 0;
  // One "(copy)" is appended and the longer name is not looked up again.
  if (store && store->ExistingName(name, n)) return std::string(name) + "(copy)";
  return std::string(name);
}

MultipleTableRec* NewParametricTable(Integer runs, std::string_view name) {
  // The list is copied before the table is made, so the loop below does not depend on the global
  // while columns are being added. The clamp keeps a count below 0 or above the list's size from
  // reading outside it.
  const std::vector<SmallInt> varNos(TableVarNo.begin(),
                                     TableVarNo.begin() + std::clamp<Integer>(NTableVarNo, 0, TableVarNo.size()));
  MultipleTableRec* table = MultipleTableSetup(TableKindParametric, name, runs, 0);
  if (!table) return nullptr;
  TTableStore* store = TableStores[TableKindParametric];
  for (SmallInt varNo : varNos) {
    VariableRec* v = BlockVariableAt(MainBlock, varNo);
    if (!store->AppendColumn(table, v ? v->Name.view() : std::string_view(), varNo)) {
      // The table goes first and the store only if that was its last table, so a failure among
      // other tables leaves those open.
      store->DeleteSingleTable(table->ID);
      if (store->Tables.empty()) CloseTableStore(TableKindParametric);
      SetError(405);
      return nullptr;
    }
  }
  store->SelectTable(table->ID);
  table->FirstR = 1;
  table->LastR = runs;
  MarkTablesChanged();
  return table;
}

std::string NewTableMacroLine(std::string_view name, Integer runs, const std::vector<Integer>& varNos) {
  std::string line = "NewTable " + MacroQuotedText(name) + "  Runs=" + std::to_string(runs) + " ";
  for (Integer varNo : varNos)
    if (VariableRec* v = BlockVariableAt(MainBlock, varNo)) line += std::string(v->Name.view()) + " ";
  if (line.size() > 255) line.resize(255);
  return line;
}

// Columns are matched by VarNo. With old columns for 5, 7, 9 and varNos 9, 4, 5, the columns of 9
// and 5 are reused, 4 gets a new one between them and 7 is freed.
Boolean ApplyTableVariables(Integer id, const std::vector<Integer>& varNos) {
  TTableStore* store = TableStores[TableKindParametric];
  if (!store || !store->Table(id)) return false;
  store->SelectTable(id);
  const Integer rows = std::max<Integer>(TableRows[TableKindParametric], 0);
  // The new chain is built completely before the old one is touched.
  std::vector<TDataLink*> old;
  for (TDataLink* l = store->FirstDataLink; l; l = l->Next) old.push_back(l);
  std::vector<TDataLink*> made(varNos.size(), nullptr);
  // A reused column can be handed out once. A variable listed twice takes its old column the first
  // time and a new empty one the second, so no link enters the new chain twice.
  std::vector<Boolean> taken(old.size(), false);
  for (std::size_t i = 0; i < varNos.size(); ++i) {
    for (std::size_t k = 0; k < old.size(); ++k)
      if (!taken[k] && old[k]->VarNo == varNos[i]) {
        taken[k] = true;
        made[i] = old[k];
        break;
      }
    if (made[i]) continue;
    TDataLink* link = nullptr;
    NewDataLink(link, rows + 1, TableKindToWindowType(TableKindParametric));
    if (!link) {
      // Reused columns still belong to the old chain, which has not been relinked yet; freeing
      // just the links absent from old leaves the table intact.
      for (std::size_t j = 0; j < i; ++j)
        if (std::find(old.begin(), old.end(), made[j]) == old.end()) DisposeDataLinks(made[j]);
      return false;
    }
    VariableRec* v = BlockVariableAt(MainBlock, varNos[i]);
    link->VarNo = varNos[i];
    if (v) {
      link->Title = v->Name.view();
      link->LForm = v->DisplayF;
      link->isStrVar = v->isStringVar;
    }
    made[i] = link;
  }
  // DisposeDataLinks frees a whole chain. Without cutting the links first, dropping one column
  // would take the kept columns after it along.
  for (TDataLink* l : old) l->Next = nullptr;
  for (std::size_t k = 0; k < old.size(); ++k)
    if (!taken[k]) DisposeDataLinks(old[k]);
  TableVarNo.clear();
  for (std::size_t i = 0; i < made.size(); ++i) {
    made[i]->Column = static_cast<Integer>(i) + 1;
    made[i]->Mark = 0;
    made[i]->Next = i + 1 < made.size() ? made[i + 1] : nullptr;
    TableVarNo.push_back(static_cast<SmallInt>(made[i]->VarNo));
  }
  NTableVarNo = static_cast<Integer>(made.size());
  store->FirstDataLink = made.empty() ? nullptr : made.front();
  TableCols[TableKindParametric] = static_cast<Integer>(made.size());
  store->MultipleTableRefresh();
  MarkTablesChanged();
  return true;
}

TTableCopies::~TTableCopies() { Dispose(); }

void TTableCopies::Dispose() {
  for (Copy& c : copies_) DisposeDataLinks(c.First);
  copies_.clear();
}

Boolean TTableCopies::Make() {
  Dispose();
  TTableStore* store = TableStores[kind_];
  // Without a store there is nothing to copy, which counts as success; Restore then finds no
  // copies to put back.
  if (!store) return true;
  store->MultipleTableRefresh();
  // Every table, however many there are.
  for (MultipleTableRec* t : store->Tables) {
    Copy c{std::string(t->Name.view()), t->NR, t->NC, nullptr};
    // A table without columns gives a null chain legitimately, so a null copy means failure only
    // where the source had columns.
    if (t->FirstLink && !(c.First = CopyDataLinks(t->FirstLink))) {
      Dispose();
      return false;
    }
    copies_.push_back(std::move(c));
  }
  return true;
}

// Contents are swapped, not copied: afterwards the copies own the replaced columns, and a second
// Restore would bring those back.
void TTableCopies::Restore() {
  TTableStore* store = TableStores[kind_];
  if (!store) return;
  const Integer current = store->MultipleTableID;
  for (std::size_t k = 0; k < copies_.size(); ++k) {
    Copy& c = copies_[k];
    // Its own place, unless a compile has built the tables anew.
    Integer id = static_cast<Integer>(k) + 1;
    // Position k + 1 is tried before the search by name, so a table still in its place is matched
    // directly. A table whose name is found nowhere is passed over and its copy stays here.
    const MultipleTableRec* there = store->Table(id);
    if ((!there || there->Name.view() != c.Name) && !store->ExistingName(c.Name, id)) continue;
    store->SelectTable(id);
    std::swap(store->FirstDataLink, c.First);
    std::swap(TableRows[kind_], c.NR);
    std::swap(TableCols[kind_], c.NC);
    // The formats are written back to the variables too, since DisplayF may have been changed
    // along with the columns.
    if (kind_ == TableKindParametric)
      for (TDataLink* l = store->FirstDataLink; l; l = l->Next)
        if (VariableRec* v = BlockVariableAt(MainBlock, l->VarNo)) v->DisplayF = l->LForm;
    store->ManageRowInfo();
    store->MultipleTableRefresh();
  }
  store->SelectTable(current);
  if (kind_ == TableKindParametric) MarkTablesChanged();
}

std::string TableChoiceFace(const std::vector<std::string>& names, const std::vector<bool>& selected) {
  const Integer n = static_cast<Integer>(names.size());
  Integer k = 0, one = -1;
  // Entries missing from a shorter selected list count as not selected. With 3 names and {true,
  // true} the face reads "2 (of 3) tables selected".
  for (Integer i = 0; i < n && i < static_cast<Integer>(selected.size()); ++i)
    if (selected[i]) {
      ++k;
      one = i;
    }
  if (k == 0) return "none of the tables is selected";
  // Tested before k == n, so a single existing table shows its name and not "All (1) tables
  // selected".
  if (k == 1) return names[one];
  if (k == n) return "All (" + std::to_string(n) + ") tables selected";
  return std::to_string(k) + " (of " + std::to_string(n) + ") tables selected";
}

namespace {

// The base of a name ending in "_r" or "_i" (part 'R' or 'I'), else empty.
std::string PartBase(std::string_view name, char part) {
  // The size test keeps the base from being empty: "X_r" gives "X" for part 'R', while "_r" gives
  // nothing. The part must be passed in upper case.
  if (name.size() <= 2 || name[name.size() - 2] != '_' || AsciiUpperChar(name.back()) != part) return {};
  return std::string(name.substr(0, name.size() - 2));
}

}  // namespace

std::string ParametricColumnName(Integer varNo) {
  const VariableRec* v = BlockVariableAt(MainBlock, varNo);
  if (!v) return {};
  std::string name(v->Name.view());
  if (!MainBlock->doComplex || v->EType != realPart) return name;
  const std::string base = PartBase(name, 'R');
  // The suffix alone proves nothing, as a user may name a variable X_r. The partner must also be
  // an imaginary part and carry the matching name, compared without regard to case.
  const VariableRec* partner = BlockVariableAt(MainBlock, v->Extras().PVarNo);
  // The pair the compiler makes of a complex variable: X_r with its X_i.
  if (base.empty() || !partner || partner->EType != imagPart ||
      AsciiUpperText(partner->Name.view()) != AsciiUpperText(base + "_i"))
    return name;
  return base;
}

std::string TableVarListName(Integer varNo) {
  const VariableRec* v = BlockVariableAt(MainBlock, varNo);
  if (!v) return {};
  std::string name(v->Name.view());
  if (!MainBlock->doComplex || RealVariableList.empty()) return name;
  auto declaredReal = [](const std::string& base) {
    if (base.empty()) return false;
    const std::string key = AsciiUpperText(base);
    return std::any_of(RealVariableList.begin(), RealVariableList.end(),
                       [&](const std::string& r) { return AsciiUpperText(r) == key; });
  };
  // With X in RealVariableList, X_i gives an empty name, X_r gives "X", and Y_r stays "Y_r"
  // because Y is not declared.
  if (declaredReal(PartBase(name, 'I'))) return {};
  const std::string base = PartBase(name, 'R');
  return declaredReal(base) ? base : name;
}
