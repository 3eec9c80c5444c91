// What the new-plot dialog's engine files share about the tables they read.
#pragma once

#include <algorithm>
#include <vector>

#include "core/Globals.h"
#include "plots/records/PlotRecords.h"
#include "tables/TableStore.h"

namespace plotsetup {

inline TTableStore* StoreOf(Integer tn) { return tn >= 1 && tn <= NTableKinds ? TableStores[tn] : nullptr; }

// Rows of the current table of the kind, 0 without one.
inline Integer RowsOf(Integer tn) {
  return StoreOf(tn) && StoreOf(tn)->Table(StoreOf(tn)->MultipleTableID) ? std::max<Integer>(TableRows[tn], 0) : 0;
}

inline Extended CellOf(const TDataLink& link, Integer row) {
  return row >= 1 && static_cast<std::size_t>(row) <= link.Data.size() ? link.Data[static_cast<std::size_t>(row - 1)]
                                                                        : NotSetValue;
}

// The block an Integral table belongs to: the one of the table's name.
const BlockRec* IntegralBlock(const TTableStore& store);

// The settings of the plot: the record's and, while the plot is the one
// shown, the working copy's (the window stores that one back).
std::vector<PlotWInfoRec*> PlotSettings(MultiplePlotRec& plot);

}  // namespace plotsetup
