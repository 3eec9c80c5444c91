// A Parametric table for the benches that solve tables: one column per
// named variable of the compiled model, the first entered in every run.
#pragma once

#include <initializer_list>
#include <string>

#include "core/Globals.h"

#include "core/ServiceState.h"
#include "core/Types.h"
#include "core/VariableLookup.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

// runs rows; column 1 holds first + r * step in row r; RunRangeFirst and
// RunRangeLast cover every run. Nil when the table cannot be made.
inline TTableStore* BenchParametricTable(int runs, std::initializer_list<const char*> names, Extended first,
                                         Extended step) {
  if (!MultipleTableSetup(TableKindParametric, "Table 1", runs, static_cast<Integer>(names.size()))) return nullptr;
  TTableStore* s = TableStores[TableKindParametric];
  CurrentBlock = MainBlock;
  TDataLink* link = s->FirstDataLink;
  for (const char* n : names) {
    link->VarNo = FindVariable(n);
    link->Title = n;
    link = link->Next;
  }
  for (int r = 1; r <= runs; ++r) s->SetmyCell(s->MultipleTableID, 0, first + r * step, r, 1, 1);
  RunRangeFirst = 1;
  RunRangeLast = runs;
  return s;
}

// columns new variables of the main block, named prefix + "X" + c, appended
// to table as its columns.
inline void BenchAddColumns(TTableStore* store, MultipleTableRec* table, const std::string& prefix, Integer columns,
                            const char* units, DecForm format) {
  for (Integer c = 1; c <= columns; ++c) {
    auto* v = new VariableRec;
    v->Name = prefix + "X" + std::to_string(c);
    v->Units = units;
    v->DisplayF = format;
    const Integer n = MainBlock->NVars + 1;
    if (MainBlock->Variable.size() <= static_cast<std::size_t>(n)) MainBlock->Variable.resize(n + 1);
    delete MainBlock->Variable[n];
    MainBlock->Variable[n] = v;
    MainBlock->NVars = static_cast<SmallInt>(n);
    store->AppendColumn(table, v->Name.view(), n);
  }
}

// Every column of the selected table: row r holds r * step plus the column.
inline void BenchFillColumns(TTableStore* store, Integer runs, Extended step) {
  for (TDataLink* l = store->FirstDataLink; l; l = l->Next)
    for (Integer r = 1; r <= runs; ++r) l->Data[r - 1] = r * step + l->Column;
}
