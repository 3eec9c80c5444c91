/*
 * Turns a fill rule into numbers and writes or empties the cells of table columns. A fill takes
 * its step from FillStep, which may refuse the rule, and then its values from FillValues; storing
 * them is a separate step, so a refused rule changes no cell of its table. The writers reach the
 * current table of a kind through TableStores and keep Data and TableConst together: a filled cell
 * gets flag 1, an emptied one NotSetValue and flag 0. Parametric tables also have the touched runs
 * cleared and their extra rows refilled.
 */
#include "tables/ColumnFill.h"

#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "tables/ParametricTables.h"
#include "tables/TableStore.h"

namespace {

Boolean Geometric(IncType inc) { return inc == Multiplier || inc == LastValuelog; }

}  // namespace

Integer RoundHalfEven(Integer n, Integer d) {
  if (d == 0) return 0;
  // In the default rounding mode nearbyint sends a half to the even neighbour: 5 / 2 gives 2 and 7
  // / 2 gives 4.
  return static_cast<Integer>(std::nearbyint(static_cast<double>(n) / static_cast<double>(d)));
}

FillReject FillStep(const TFillRule& rule, Extended& step) {
  const Extended F = rule.First, L = rule.Second;
  const Integer f = rule.FirstRow, l = rule.LastRow, N = rule.Every;
  step = L;  // also what a pattern too short to divide keeps
  switch (rule.Inc) {
    case Increment:
    case Multiplier: return FillReject::None;
    // The logarithm needs a positive L / F, so zeros and unlike signs are refused. Two negative
    // values pass, because their ratio is positive.
    case LastValuelog: {
      if (F == 0) return FillReject::FirstValue;
      if (L == 0) return FillReject::IncOrLast;
      if ((F < 0) != (L < 0)) return FillReject::FirstValue;
      const Extended ratio = std::log(L / F);
      if (rule.Pattern == FillPattern::None) {
        if (f >= l) return FillReject::LastRow;
        // The factor is the same between neighbours: from 1 to 1000 over rows 1 to 4 it is exp(ln
        // 1000 / 3) = 10.
        step = std::exp(ratio / (l - f));
      } else if (rule.Pattern == FillPattern::Repeat) {
        // N rows of a pattern have N - 1 steps between them; N > 1 also keeps the divisor from
        // being zero.
        if (l >= N && N > 1) step = std::exp(ratio / (N - 1));
      } else if (f < l) {
        const Integer k = RoundHalfEven(l - f, N);
        if (k != 0) step = std::exp(ratio / k);
      }
      return FillReject::None;
    }
    case LastValue:
    default:
      if (rule.Pattern == FillPattern::None) {
        // From 10 to 20 over rows 1 to 5 there are four gaps, so the step is 2.5.
        step = f < l ? (L - F) / (l - f) : L - F;
      } else if (rule.Pattern == FillPattern::Repeat) {
        if (l >= N && N > 1) step = (L - F) / (N - 1);
      } else {
        const Integer k = f < l ? RoundHalfEven(l - f, N) : 0;
        // Rows 1 to 5 in blocks of 10 give k = RoundHalfEven(4, 10) = 0; step 0 then avoids a
        // division by zero.
        step = k != 0 ? (L - F) / k : 0;
      }
      return FillReject::None;
  }
}

std::vector<Extended> FillValues(const TFillRule& rule, Extended step) {
  std::vector<Extended> out;
  // Without this return a reversed range would turn into a huge unsigned size in reserve.
  if (rule.LastRow < rule.FirstRow) return out;
  out.reserve(static_cast<std::size_t>(rule.LastRow - rule.FirstRow + 1));
  const Boolean times = Geometric(rule.Inc);
  Extended v = rule.First;
  Integer c = 0;
  for (Integer r = rule.FirstRow; r <= rule.LastRow; ++r) {
    out.push_back(v);
    ++c;
    // Each value is held for Every rows before it moves on: First 1, step 2 and Every 2 give 1, 1,
    // 3, 3.
    if (rule.Pattern == FillPattern::Apply) {
      if (c >= rule.Every) {
        c = 0;
        v = times ? v * step : v + step;
      }
      continue;
    }
    // The series starts again from First after Every rows: First 1, step 2 and Every 3 give 1, 3,
    // 5, 1, 3, 5.
    if (rule.Pattern == FillPattern::Repeat && c >= rule.Every) {
      c = 0;
      v = rule.First;
      continue;
    }
    v = times ? v * step : v + step;
  }
  return out;
}

std::string AddRowsQuestion(Integer kind, Integer addRows, std::string_view tableName) {
  return "Confirmation: Add " + std::to_string(addRows) + " rows to " +
         (kind == TableKindParametric ? "Parametric Table" : "Lookup Table") + ":" + std::string(tableName) + "?";
}

Boolean WriteColumnValues(Integer kind, Integer col, Integer first, const std::vector<Extended>& values) {
  // The range check comes before the index, so an unknown kind is answered with false instead of a
  // read outside TableStores.
  TTableStore* s = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (!s || !s->theDataLink(col) || first < 1) return false;
  const Integer last = first + static_cast<Integer>(values.size()) - 1;
  // With 10 rows, first 8 and five values, last is 12 and two rows are added at the end. If they
  // can't be added, no cell has been written yet.
  if (last > TableRows[kind] && !s->InsertDeleteRows(TableRows[kind], last - TableRows[kind])) return false;
  // Looked up only after the growth, so no link is held across InsertDeleteRows.
  TDataLink* l = s->theDataLink(col);
  for (Integer r = first; r <= last; ++r) {
    l->Data[r - 1] = values[r - first];
    // Flagged as entered before ClearTableRun, which empties the computed cells of the run.
    l->TableConst[r - 1] = 1;
    if (kind == TableKindParametric) s->ClearTableRun(r);
  }
  if (kind == TableKindParametric && s->NExtraRows > 0) s->FillSumAvg(col);
  s->MultipleTableRefresh();
  MarkTablesChanged();
  return true;
}

void ClearColumnRows(Integer kind, Integer col, Integer first, Integer last) {
  TTableStore* s = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  TDataLink* l = s ? s->theDataLink(col) : nullptr;
  if (!l) return;
  // Rows outside the table are cut off rather than refused; unlike WriteColumnValues, clearing
  // never adds rows.
  first = std::max<Integer>(first, 1);
  last = std::min<Integer>(last, TableRows[kind]);
  for (Integer r = first; r <= last; ++r) {
    l->Data[r - 1] = NotSetValue;
    l->TableConst[r - 1] = 0;
    if (kind == TableKindParametric) s->ClearTableRun(r);
  }
  if (kind == TableKindParametric && s->NExtraRows > 0) s->FillSumAvg(col);
  s->MultipleTableRefresh();
  MarkTablesChanged();
}

std::string AlterValuesMacroLine(std::string_view tableName, std::string_view varName, Integer first, Integer last,
                                 std::string_view what) {
  return "AlterValues  " + MacroQuotedText(tableName) + "  " + std::string(varName) + "  Rows=" +
         std::to_string(first) + ".." + std::to_string(last) + "  " + std::string(what);
}

FillReject AlterParametricTables(const std::vector<Integer>& ids, const TTablesAlter& alter,
                                 std::vector<TAlteredColumn>* altered) {
  TTableStore* s = TableStores[TableKindParametric];
  if (!s) return FillReject::None;
  // SelectTable changes which table the store and the TableRows and TableCols globals describe, so
  // the current one is noted here and selected again at the end.
  const Integer hold = s->MultipleTableID;
  FillReject reject = FillReject::None;
  for (Integer id : ids) {
    if (!s->Table(id)) continue;
    s->SelectTable(id);
    const Integer first = alter.FirstRun;
    const Integer last = std::min<Integer>(alter.LastRun, TableRows[TableKindParametric]);
    if (last < first || (!alter.Clear && alter.Inc == LastValuelog && first >= last)) {
      reject = FillReject::LastRow;
      break;
    }
    TFillRule rule;
    rule.Inc = alter.Inc;
    rule.First = alter.First;
    rule.Second = alter.Second;
    rule.FirstRow = first;
    rule.LastRow = last;
    Extended step = 0;
    if (!alter.Clear) {
      // Range and step are checked before the column is looked up. A refusal leaves the loop by
      // break, not return, so the held table is still selected again.
      reject = FillStep(rule, step);
      if (reject != FillReject::None) break;
      if (alter.Inc == LastValue && first >= last) step = 0;
    }
    TDataLink* link = nullptr;
    for (TDataLink* l = s->FirstDataLink; l && !link; l = l->Next)
      if (ParametricColumnName(l->VarNo) == alter.Title) link = l;
    if (!link || (!alter.Clear && link->isStrVar)) continue;
    if (alter.Clear) {
      for (Integer r = first; r <= last; ++r) {
        // Read before the flag is reset: only the loss of an entered value makes the run's
        // computed results outdated.
        const Boolean entered = link->TableConst[r - 1] != 0;
        link->Data[r - 1] = NotSetValue;
        link->TableConst[r - 1] = 0;
        if (entered) s->ClearTableRun(r);
      }
    } else {
      const std::vector<Extended> values = FillValues(rule, step);
      for (Integer r = first; r <= last; ++r) {
        link->Data[r - 1] = values[static_cast<std::size_t>(r - first)];
        link->TableConst[r - 1] = 1;
        s->ClearTableRun(r);
      }
    }
    // Clearing a run can empty cells in other columns too, so the extra rows are refilled for
    // every column.
    if (s->NExtraRows > 0)
      for (Integer c = 1; c <= TableCols[TableKindParametric]; ++c) s->FillSumAvg(c);
    s->MultipleTableRefresh();
    MarkTablesChanged();
    if (altered) altered->push_back({s->TableName.str(), link->VarNo, first, last});
  }
  if (s->Table(hold)) s->SelectTable(hold);
  return reject;
}

void TParametricColumnCopies::Make() {
  tables_.clear();
  TTableStore* s = TableStores[TableKindParametric];
  if (!s) return;
  s->MultipleTableRefresh();
  for (MultipleTableRec* t : s->Tables) {
    std::vector<Column>& columns = tables_.emplace_back();
    for (TDataLink* l = t->FirstLink; l; l = l->Next) columns.push_back({l->Data, l->TableConst});
  }
}

// Tables and columns are matched by position, not by name, so their order must be the same as at
// Make. The smaller of the two sizes limits each copy, which keeps it inside both vectors.
void TParametricColumnCopies::Restore() {
  TTableStore* s = TableStores[TableKindParametric];
  if (!s) return;
  s->MultipleTableRefresh();
  for (std::size_t i = 0; i < tables_.size() && i < s->Tables.size(); ++i) {
    std::size_t k = 0;
    for (TDataLink* l = s->Tables[i]->FirstLink; l && k < tables_[i].size(); l = l->Next, ++k) {
      const Column& c = tables_[i][k];
      std::copy_n(c.Data.begin(), std::min(c.Data.size(), l->Data.size()), l->Data.begin());
      std::copy_n(c.TableConst.begin(), std::min(c.TableConst.size(), l->TableConst.size()), l->TableConst.begin());
    }
  }
}
