/*
 * Fills the Integral table while the stepping loop advances, and interpolates in it to give a
 * variable's earlier values. The loop asks IntegralRowPointBefore for row points it has jumped
 * over, solves there, and hands each solved point to WriteIntegralTableRow. Both go by
 * LastIntegralValue, kept in the column links, and by the group's output settings; the first
 * column holds the integration variable. A point equal to the group's Start begins the rows
 * afresh, so it has to be written first. Columns are enlarged when rows run out, and new rows can
 * drive the diagram animation.
 */
#include "solver/IntegralTable.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "solver/SafeEvaluate.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

// Stays null until a receiver is set; AnimateIntegrationStep tests it before the call.
void (*AnimationStepHook)(Integer row, Extended x, Integer delayMs) = nullptr;

namespace {

// Each enlargement copies the columns whole, so rows are added in large lots.
constexpr Integer RowsAddedAtOnce = 1000;

Extended ColumnVariableValue(const TDataLink& link) {
  VariableHndl v = BlockVariableAt(CurrentBlock, link.VarNo);
  return v ? v->Value : NotSetValue;
}

// Rows count from 1; a row outside the column is ignored without an error.
void SetCell(TDataLink& link, Integer row, Extended value) {
  if (row >= 1 && static_cast<std::size_t>(row) <= link.Data.size()) link.Data[static_cast<std::size_t>(row - 1)] = value;
}

// Row r of the current table exists, enlarging it as often as needed; false
// when it could not be enlarged.
Boolean EnsureRow(MultipleTableRec& table, Integer r) {
  // Keeps NR above r, so row 1000 of a 1000-row table already enlarges it to 2000.
  while (r >= table.NR) {
    const Integer before = table.NR;
    EnlargeIntegralTable();
    // An enlargement that failed leaves NR as it was; without this test the loop would not end.
    if (ErrorNo > 0 || table.NR == before) return false;
  }
  return true;
}

// +1 when values grow from start to stop, -1 when they fall, 0 when equal.
Integer Direction(Extended start, Extended stop) { return stop > start ? 1 : (stop < start ? -1 : 0); }

}  // namespace

// Finds the table by the program block's name and also selects it. EnlargeIntegralTable works on
// the selected table, so the writers depend on this side effect.
MultipleTableRec* CurrentBlockIntegralTable() {
  TTableStore* store = TableStores[TableKindIntegral];
  if (!store || !CurrentBlock) return nullptr;
  Integer id = 0;
  if (!store->ExistingName(CurrentBlock->Name.view(), id)) return nullptr;
  if (store->MultipleTableID != id) store->SelectTable(id);
  return store->Table(id);
}

// Discards the old cells and puts the variables' current values in row 1. The new columns are
// allocated before the table is touched, so running out of memory there leaves the old cells in
// place.
Boolean SizeIntegralTable(MultipleTableRec& table, Integer n) {
  const std::size_t cells = static_cast<std::size_t>(std::max<Integer>(n, 0)) + 1;
  std::vector<std::vector<Extended>> data;
  try {
    for (TDataLink* l = table.FirstLink; l; l = l->Next) data.emplace_back(cells, NotSetValue);
  } catch (const std::bad_alloc&) {
    SetError(OutOfMemoryError);
    return false;
  }
  // Both loops follow the links in the same order, so data[k] belongs to the k-th column.
  std::size_t k = 0;
  for (TDataLink* l = table.FirstLink; l; l = l->Next, ++k) {
    l->Data.swap(data[k]);
    l->TableConst.assign(cells, 1);
    SetCell(*l, 1, ColumnVariableValue(*l));
  }
  table.NR = n;
  table.RowInfo.resize(static_cast<std::size_t>(std::max<Integer>(n, 0)));
  TTableStore* store = TableStores[TableKindIntegral];
  if (store && store->Table(store->MultipleTableID) == &table) TableRows[TableKindIntegral] = n;
  return true;
}

// Finds the row at or before t and interpolates linearly to the next one. A t before the start is
// taken as the start; one beyond the current point gives a warning and is taken as the current
// point. failed is cleared once the column and its variable are found, and a failure returns -999.
Extended IntegralValueAt(Extended t, Integer varNo, Boolean& failed) {
  failed = true;
  TTableStore* store = TableStores[TableKindIntegral];
  Integer id = 0;
  if (!store || !MainBlock || !store->ExistingName("Main", id)) {
    SetError(IntegralValueTableError);
    return -999;
  }
  if (store->MultipleTableID != id) store->SelectTable(id);
  MultipleTableRec* table = store->Table(id);
  VariableHndl var = BlockVariableAt(MainBlock, varNo);
  TDataLink* column = nullptr;
  if (table)
    for (TDataLink* l = table->FirstLink; l && !column; l = l->Next)
      if (l->VarNo == varNo) column = l;
  if (!table || !table->FirstLink || !column || !var) {
    SetError(IntegralValueColumnError, {var ? var->Name.view() : std::string_view("?")});
    return -999;
  }
  failed = false;
  const TDataLink& times = *table->FirstLink;
  auto cell = [](const TDataLink& l, Integer row) {
    return row >= 1 && static_cast<std::size_t>(row) <= l.Data.size() ? l.Data[static_cast<std::size_t>(row - 1)]
                                                                        : NotSetValue;
  };
  // A table tied to no group has no range to search, so its first row answers, or 0 if that is not
  // set.
  const Integer groupNo = table->IntegralInfoNo;
  if (groupNo < 1 || groupNo > MaxIntegralGroups) {
    const Extended first = cell(*column, 1);
    return first == NotSetValue ? 0 : first;
  }
  const IntegralGroupRec& g = MainBlock->IntegralInfo[groupNo];
  VariableHndl tVar = BlockVariableAt(MainBlock, times.VarNo);
  const Extended t0 = g.Start;
  const Extended tc = tVar ? tVar->Value : g.CurrentValue;
  const Integer rows = std::min<Integer>(g.RowsWritten, static_cast<Integer>(std::min(times.Data.size(), column->Data.size())));
  if (rows < 1) {
    const Extended first = cell(*column, 1);
    return first == NotSetValue ? 0 : first;
  }
  // Multiplying differences by s lets one comparison serve for rising and falling integration.
  const Extended s = g.Stop - g.Start >= 0 ? 1 : -1;
  if (s * (t - t0) < 0) t = t0;
  if (s * (t - tc) > 0) {
    const std::string tText = tVar ? FormatNumber(tVar->DisplayF, t) : FormatNumber(DecForm{}, t);
    AddWarning(MessageTextWith(IntegralValueBeyondWarning,
                               {var->Name.view(), tVar ? tVar->Name.view() : std::string_view("?"), tText}));
    t = tc;
  }
  // Rows at a fixed interval give the row at once; rows of every step are
  // searched (their spacing follows the step).
  Integer n = 1;
  const Extended h = std::fabs(g.OutputInterval) * s;
  if (!g.OutputEveryStep && h != 0) {
    // Start 0, interval 0.5 and t 1.3 give k = 2, hence row 3, whose time is 1.0. The quotient is
    // compared with rows before the cast, since a huge one would not fit an Integer.
    const Extended k = std::trunc((t - t0) / h);
    n = k < 0 ? 1 : (k >= rows ? rows : static_cast<Integer>(k) + 1);
  } else {
    while (n < rows && s * (cell(times, n + 1) - t) <= 0) ++n;
  }
  const Extended tA = cell(times, n), yA = cell(*column, n);
  // Past the last row, the current values of the integration variable and of the column's variable
  // serve as the right-hand point.
  const Extended tB = n + 1 <= rows ? cell(times, n + 1) : tc;
  const Extended yB = n + 1 <= rows ? cell(*column, n + 1) : var->Value;
  // Equal times would divide by 0 below.
  if (tB == tA) return yA;
  // Rows at 1.0 and 1.5 holding 10 and 14 give 10 + 4 * 0.3 / 0.5 = 12.4 at t = 1.3.
  return yA + (yB - yA) * (t - tA) / (tB - tA);
}

// Works on the selected table. Old cells are copied, and new ones are unset and marked not
// entered. The columns are swapped in after the copies are complete, so a failed allocation of
// them leaves NR unchanged, which EnsureRow takes as failure.
void EnlargeIntegralTable() {
  TTableStore* store = TableStores[TableKindIntegral];
  MultipleTableRec* table = store ? store->Table(store->MultipleTableID) : nullptr;
  if (!table) return;
  const Integer rows = table->NR + RowsAddedAtOnce;
  const std::size_t cells = static_cast<std::size_t>(rows) + 1;
  struct Grown {
    std::vector<Extended> Data;
    std::vector<Byte> Entered;
  };
  std::vector<Grown> grown;
  try {
    for (TDataLink* l = table->FirstLink; l; l = l->Next) {
      Grown g{std::vector<Extended>(cells, NotSetValue), std::vector<Byte>(cells, 0)};
      std::copy_n(l->Data.begin(), std::min(l->Data.size(), cells), g.Data.begin());
      std::copy_n(l->TableConst.begin(), std::min(l->TableConst.size(), cells), g.Entered.begin());
      grown.push_back(std::move(g));
    }
  } catch (const std::bad_alloc&) {
    SetError(OutOfMemoryError);
    ShowAlert(GetMessageText(OutOfMemoryError), 0, true);
    return;
  }
  std::size_t k = 0;
  for (TDataLink* l = table->FirstLink; l; l = l->Next, ++k) {
    l->Data.swap(grown[k].Data);
    l->TableConst.swap(grown[k].Entered);
  }
  table->NR = rows;
  table->RowInfo.resize(static_cast<std::size_t>(rows));
  TableRows[TableKindIntegral] = rows;
}

namespace {

// The table the rows of group groupNo go to, nil when none is written now.
MultipleTableRec* GroupTable(Integer groupNo) {
  // No rows are written during a Jacobian evaluation or a table run, and the test comes first so
  // that no table gets selected then.
  if (!TableStores[TableKindIntegral] || InJacobian > 0 || IsTableRunInRange(TableRunNo)) return nullptr;
  MultipleTableRec* table = CurrentBlockIntegralTable();
  // A table belongs to one group; the other groups of the block write no rows to it.
  if (!table || table->IntegralInfoNo != groupNo || !table->FirstLink || !CurrentBlock) return nullptr;
  if (groupNo < 1 || groupNo > MaxIntegralGroups) return nullptr;
  return table;
}

// Rows reached at t: the count of whole output intervals from the start
// (a hundred-thousandth short still counts).
Integer IntervalsTo(const IntegralGroupRec& g, Extended t, Extended h) {
  // The small addition keeps rounding from losing a row: 0.29999999 at an interval of 0.1 gives
  // 2.9999999 and counts as 3.
  return static_cast<Integer>(std::trunc(std::fabs((t - g.Start) / h) + 1e-5L));
}

}  // namespace

// With start 0, interval 0.1, last point 0.2 and t = 0.45, successive calls give 0.3 and 0.4 as
// the rows get written, then false because 0.5 lies beyond t.
Boolean IntegralRowPointBefore(Integer groupNo, Extended t, Extended& rowT) {
  MultipleTableRec* table = GroupTable(groupNo);
  if (!table) return false;
  const IntegralGroupRec& g = CurrentBlock->IntegralInfo[groupNo];
  const Extended h = std::fabs(g.OutputInterval) * Direction(g.Start, g.Stop);
  if (g.OutputEveryStep || h == 0 || t == g.Start) return false;
  const Extended next = (IntervalsTo(g, table->FirstLink->LastIntegralValue, h) + 1) * h + g.Start;
  // Dividing by h measures the distance in intervals and makes the test the same in both
  // directions. A row point at t itself, or at Stop, is left to WriteIntegralTableRow.
  if ((t - next) / h <= 1e-5L || (g.Stop - next) / h <= 1e-5L) return false;
  rowT = next;
  return true;
}

void WriteIntegralTableRow(Integer groupNo, Extended t) {
  MultipleTableRec* table = GroupTable(groupNo);
  if (!table) return;
  IntegralGroupRec& g = CurrentBlock->IntegralInfo[groupNo];
  TDataLink* first = table->FirstLink;

  Extended previousT = first->LastIntegralValue;
  // Starts the rows anew: row 1 and the remembered values come from this point, so nothing is
  // interpolated from an earlier integration.
  if (t == g.Start) {
    previousT = g.Start;
    for (TDataLink* l = first; l; l = l->Next) {
      l->LastIntegralValue = ColumnVariableValue(*l);
      SetCell(*l, 1, l->LastIntegralValue);
    }
  }
  const Integer direction = Direction(g.Start, g.Stop);

  if (g.OutputEveryStep) {
    // A point that does not advance overwrites the last row. If the step to 2.0 is taken back and
    // redone at 1.5, the row of 2.0 becomes the row of 1.5, and 2.0 then gets a new one.
    const Boolean moved = direction >= 0 ? t > previousT : t < previousT;
    if (moved || g.RowsWritten == 0) g.RowsWritten += 1;
    if (!EnsureRow(*table, g.RowsWritten)) return;
    for (TDataLink* l = first; l; l = l->Next) {
      l->LastIntegralValue = ColumnVariableValue(*l);
      SetCell(*l, g.RowsWritten, l->LastIntegralValue);
    }
    AnimateIntegrationStep(g.RowsWritten, t);
    return;
  }

  // Rows at the output interval, interpolated from the last row written.
  // The interval runs the way the integration does, whatever its sign.
  Extended h = std::fabs(g.OutputInterval);
  if (h == 0) return;
  if (direction < 0) h = -h;
  const Integer k = IntervalsTo(g, t, h);
  const Integer k0 = IntervalsTo(g, previousT, h);
  // Row 1 is the start, so k whole intervals reach row k + 1.
  Integer m = k + 1;
  // At the end of the range a last row holds the end itself, also when the
  // range is no whole number of intervals. Only the last point is the end:
  // steps finer than a tenth of the interval come close to it before.
  const Boolean atEnd = std::fabs(g.Stop - t) <= 1e-9L * std::max<Extended>(1, std::fabs(g.Stop - g.Start));
  // From 0 to 1 at interval 0.3 with the last point at 0.9, k and k0 are both 3 and m becomes 5:
  // row 5 would stand at 1.2 and is cut to 1. Written again at the end, Stop equals previousT and
  // no further row follows.
  if (atEnd && g.Stop != previousT && k == k0) m += 1;
  // No new row is reached, but the point is remembered, so the next row is interpolated from here
  // over a shorter span.
  if (m == k0 + 1) {
    for (TDataLink* l = first; l; l = l->Next) l->LastIntegralValue = ColumnVariableValue(*l);
    return;
  }
  // From 0.25 to 0.45 at interval 0.1, k0 is 2 and m is 5, so rows 4 and 5 are filled, at 0.3 and
  // 0.4. For a point moved back below the last row, the loop does not run.
  for (Integer r = k0 + 2; r <= m; ++r) {
    g.RowsWritten = r;
    if (!EnsureRow(*table, r)) return;
    Extended tr = (r - 1) * h + g.Start;
    if ((direction >= 0 && tr > g.Stop) || (direction < 0 && tr < g.Stop)) tr = g.Stop;
    // Taken before the column loop, whose first pass overwrites this value with the new row's
    // time.
    const Extended q = first->LastIntegralValue;
    const Extended span = t - q;
    for (TDataLink* l = first; l; l = l->Next) {
      const Extended v = ColumnVariableValue(*l);
      Extended value = v;
      // A column at 10 for q = 0.2 and 16 for t = 0.5 gets 6 * 0.1 / 0.3 + 10 = 12 in the row at
      // 0.3. A row at t itself takes the solved value unchanged.
      if (r != 1 && tr != t && span * (direction >= 0 ? 1 : -1) > 0) value = (v - l->LastIntegralValue) * (tr - q) / span + l->LastIntegralValue;
      SetCell(*l, r, value);
      l->LastIntegralValue = value;
    }
    AnimateIntegrationStep(r, first->Data[static_cast<std::size_t>(r - 1)]);
  }
}

// Intervals below 8 slow the display with a delay, from 1126 ms at 1 down to 73 ms at 7. From 8 on
// the delay is 1 ms and rows are skipped instead: the stride is 1 at 8, 2 at 9 and 16 at 12. A
// value outside 1..12 counts as 8.
void AnimationPace(Integer interval, Integer& delayMs, Integer& stride) {
  if (interval < 1 || interval > 12) interval = 8;
  if (interval < 8) {
    delayMs = static_cast<Integer>(std::lround((5 - 2.49 * std::log10(100.0 * interval / 12)) * 500)) - 228;
    stride = 1;
  } else {
    delayMs = 1;
    stride = 1 << (interval - 8);
  }
}

void AnimateIntegrationStep(Integer row, Extended x) {
  if (!DiagramAnimation || TableRunNo != 0) return;
  // Writes the corrected value back to the setting itself, unlike AnimationPace, which corrects
  // its own copy.
  if (DiagramAnimationInterval < 1 || DiagramAnimationInterval > 12) DiagramAnimationInterval = 8;
  Integer delayMs = 0, stride = 1;
  AnimationPace(DiagramAnimationInterval, delayMs, stride);
  // At interval 10 the stride is 4, so rows 4, 8, 12 and so on are shown.
  if (stride >= 2 && row % stride != 0) return;
  if (AnimationStepHook) AnimationStepHook(row, x, delayMs);
}
