// A Parametric table for the benches that solve tables: one column per
// named variable of the compiled model, the first entered in every run.
#pragma once

#include <initializer_list>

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
