// A Parametric table made for a test: its columns are the named variables
// and its first column holds the runs' values.
#pragma once

#include <functional>
#include <initializer_list>

#include "core/VariableLookup.h"
#include "tables/TableStore.h"

// "Table 1" of runs rows over the named variables, its first column entered
// with value(1) .. value(runs); nullptr when it could not be made.
inline TTableStore* ParametricTableOf(std::initializer_list<const char*> names, Integer runs,
                                      const std::function<Extended(Integer)>& value) {
  if (MultipleTableSetup(TableKindParametric, "Table 1", runs, Integer(names.size())) == nullptr) return nullptr;
  TTableStore* store = TableStores[TableKindParametric];
  TDataLink* link = store->FirstDataLink;
  for (const char* name : names) {
    link->VarNo = FindVariable(name);
    link = link->Next;
  }
  for (Integer r = 1; r <= runs; ++r) store->SetmyCell(store->MultipleTableID, 0, value(r), r, 1, 1);
  return store;
}

// The same with first, first + 1, ... in the first column.
inline TTableStore* ParametricTableOf(std::initializer_list<const char*> names, Integer runs, Extended first) {
  return ParametricTableOf(names, runs, [first](Integer r) { return first + r - 1; });
}
