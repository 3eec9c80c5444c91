/*
 * Turns the recorded iteration histories into a Lookup table, one row per iteration. Any old table
 * of that name goes first, then the longest history sets the row count and shorter columns end in
 * not-set cells. Histories are only read while building, so they last until DisposeTraceRecords
 * clears them.
 */
#include "tables/TraceTable.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Globals.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"

namespace {

constexpr const char* TraceTableName = "TRACE";

// The next free position of a history (its values are 1..next - 1).
Integer NextPosition(const Extendedarray& history) {
  if (history.empty()) return 1;
  return static_cast<Integer>(std::trunc(history[0]));
}

// Slot 0 packs two numbers: 6.0003 means next free position 6 (values 1 to 5) and block 3.
// Rounding matters because the fraction times 10000 may land just below 3.
Integer SolvedBlock(const Extendedarray& history) {
  if (history.empty()) return 0;
  const Extended fraction = history[0] - std::trunc(history[0]);
  return static_cast<Integer>(std::lround(static_cast<double>(fraction * 10000)));
}

}  // namespace

Boolean MakeTraceTable() {
  const Integer traced =
      std::min<Integer>({TracedCount, static_cast<Integer>(TracedVarNos.size()) - 1,
                         static_cast<Integer>(TraceHistory.size()) - 1});
  if (traced <= 0 || !MainBlock) return false;

  if (TTableStore* s = TableStores[TableKindLookup]) {
    Integer n = 0;
    if (s->ExistingName(TraceTableName, n)) {
      s->DeleteSingleTable(n);
      MarkTablesChanged();
      if (s->Tables.empty()) CloseTableStore(TableKindLookup);
      else s->SelectTable(1);
    }
  }
  // Saves the current table's state into its record before the new table becomes current.
  if (TTableStore* s = TableStores[TableKindLookup]) s->MultipleTableRefresh();

  Integer M = 0;
  for (Integer k = 1; k <= traced; ++k) M = std::max<Integer>(M, NextPosition(TraceHistory[k]) - 1);
  M = std::max<Integer>(M, 1);
  if (!MultipleTableSetup(TableKindLookup, TraceTableName, M, traced + 1)) return false;
  TTableStore* s = TableStores[TableKindLookup];

  TDataLink* column = s->FirstDataLink;
  column->Title = "Iteration";
  for (Integer r = 1; r <= M; ++r) {
    column->Data[r - 1] = r;
    column->TableConst[r - 1] = 1;
  }
  for (Integer k = 1; k <= traced && column; ++k) {
    column = column->Next;
    if (!column) break;
    const Extendedarray& history = TraceHistory[k];
    const VariableRec* v = BlockVariableAt(MainBlock, TracedVarNos[k]);
    column->Title = (v ? v->Name.str() : std::string()) + "\rBlk " + std::to_string(SolvedBlock(history));
    // The clamp keeps history[r] inside the vector: with size 4 and next position 6, c is 4 and
    // rows 1 to 3 are filled.
    const Integer c = std::min<Integer>(NextPosition(history), static_cast<Integer>(history.size()));
    for (Integer r = 1; r <= M; ++r) {
      const bool held = r <= c - 1;
      column->Data[r - 1] = held ? history[r] : NotSetValue;
      column->TableConst[r - 1] = held ? 1 : 0;
    }
  }
  s->MultipleTableRefresh();
  MarkTablesChanged();
  return true;
}

void DisposeTraceRecords() {
  TraceHistory.clear();
  // Entry 0 stays as a placeholder, since variables are numbered from 1.
  TracedVarNos.assign(1, 0);
  TracedCount = 0;
}
