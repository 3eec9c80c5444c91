/*
 * Brings a plot up to date with the tables behind it: curve points, error bars, automatic axis
 * limits, point labels and integral texts. CheckHotWire drives the work in a fixed order, since
 * limits need the refreshed points and labels need the final limits. For each curve it finds the
 * table and the two columns, copies the cells and collects the value range of each axis in a Slot;
 * the ranges then set the scale of the axis's owner, which PropagateAxisScale hands to other
 * curves. The result tells the caller whether the plot or just its texts changed.
 */
#include "plots/PlotHotWire.h"

#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/TextUtils.h"
#include "documents/ModelDocument.h"
#include "plots/AxisScaling.h"
#include "plots/PlotAnimation.h"
#include "plots/drawing/PlotCoordinates.h"
#include "tables/ColumnFormat.h"
#include "tables/TableStore.h"

namespace {

// The range gathered for one axis. Min and Max start inverted, so the first value replaces both,
// and Seen tells a gathered range from this start. Owner is the curve whose scale settings are
// rescaled.
struct Slot {
  Extended Min = 1E+3999L, Max = -1E+3999L;
  Boolean Seen = false;
  PlotInfoRec* Owner = nullptr;
};

// Slot 0 is x, 1 the first y axis and 2 the second; AutoAxisScaling uses the slot plus 1. A y
// coordinate with YScale 2 thus falls under AutoAxisScaling[3].
int AxisSlot(int coordinate, SmallInt yScale) { return coordinate == 0 ? 0 : yScale >= 2 ? 2 : 1; }

Boolean Missing(Extended v) { return v == NotSetValue; }

// The curve's table, found again by name (upper case) when the one it held
// left its list; only a table found in the list is ever read.
MultipleTableRec* ResolveTable(PlotInfoRec& c) {
  TTableStore* store = c.TableNo >= 1 && c.TableNo <= NTableKinds ? TableStores[c.TableNo] : nullptr;
  if (!store) return nullptr;
  // A curve that never held a table keeps what it has (an Arrays curve
  // takes the first table).
  if (!c.MTRDataPtr && (c.TableNo != TableKindArrays || store->Tables.empty())) return nullptr;
  Integer position = 0;
  MultipleTableRec* found = CurveTable(c, *store, position);
  // Written back even when nothing was found, so no pointer to a departed table remains. The
  // linked name and serial change only with a table that was found.
  c.MTRDataPtr = found;
  c.PlotTableID = position;
  if (found) {
    c.LinkedTableName = found->Name.str();
    c.LinkedTableSerial = found->Serial;
  }
  return found;
}

// Columns are matched by title for arrays, by column number for lookup tables and by variable
// number otherwise. The first match in the chain wins, and null means that the column is gone.
const TDataLink* FindColumn(const MultipleTableRec& table, Integer kind, const PlotInfoRec& c, int i) {
  for (const TDataLink* l = table.FirstLink; l; l = l->Next) {
    const Boolean match = kind == TableKindArrays   ? ColumnTitleName(l).view() == c.AxisName[i].view()
                          : kind == TableKindLookup ? l->Column == c.AxisVar[i]
                                                    : l->VarNo == c.AxisVar[i];
    if (match) return l;
  }
  return nullptr;
}

// Rows count from 1. Style 4 plots the row number itself, so row 7 gives 7 and such a coordinate
// is never missing; otherwise a row outside the data reads as NotSetValue.
Extended CellOf(const TDataLink& link, const PlotInfoRec& c, int i, Integer row) {
  if (c.Style[i] == 4) return row;
  return row >= 1 && static_cast<std::size_t>(row) <= link.Data.size() ? link.Data[static_cast<std::size_t>(row - 1)]
                                                                        : NotSetValue;
}

// The half-width of point k of coordinate i from the column's uncertainty.
void UpdateErrorBarPoint(PlotInfoRec& c, int i, Integer k, const TDataLink& link, Integer row, Boolean shown) {
  std::vector<Extended>& bars = c.Uncertainty[i];
  if (k < 1 || static_cast<std::size_t>(k) > bars.size()) {
    // An array shorter than the points: the bars of this coordinate go.
    c.DoUncertainty[i] = false;
    return;
  }
  // Stays 0 when the uncertainty is hidden, missing or not finite, so an earlier half-width does
  // not linger at this point.
  Extended u = 0;
  if (c.ErrorBarButtonNo[i] == 0 && shown && link.UncertaintyPos >= 0 && row >= 1 &&
      static_cast<std::size_t>(row) <= link.UncertData.size()) {
    const Extended v = link.UncertData[static_cast<std::size_t>(row - 1)];
    if (!Missing(v) && std::isfinite(v)) u = v;
  }
  bars[static_cast<std::size_t>(k - 1)] = u;
}

// Copies the scale of one curve to those sharing its axis. For x the first curve is the source and
// curves with an XScale other than 1 are left out; for y the curves with the source's YScale
// follow.
void PropagateAxisScale(PlotWInfoRec& wi, int slot) {
  PlotInfoRec* first = wi.FirstPlotInfo;
  if (!first) return;
  if (slot == 0) {
    for (PlotInfoRec* c = first->next; c; c = c->next) {
      if (c->XScale != 1) continue;
      c->MinV[0] = first->MinV[0];
      c->MaxV[0] = first->MaxV[0];
      c->LogLinear[0] = first->LogLinear[0];
      c->ZeroLine[0] = first->ZeroLine[0];
    }
    return;
  }
  PlotInfoRec* source = first;
  // The second y axis takes its scale from the first curve after the head of the list that has
  // YScale 2; without one nothing is copied.
  if (slot == 2) {
    source = nullptr;
    for (PlotInfoRec* c = first->next; c && !source; c = c->next)
      if (c->YScale == 2) source = c;
  }
  if (!source) return;
  for (PlotInfoRec* c = first; c; c = c->next) {
    if (c == source || c->YScale != source->YScale) continue;
    c->MinV[1] = source->MinV[1];
    c->MaxV[1] = source->MaxV[1];
    c->LogLinear[1] = source->LogLinear[1];
    c->ZeroLine[1] = source->ZeroLine[1];
    c->MajorTicks[1] = source->MajorTicks[1];
  }
}

Integer PointLabelCoord(const PlotWorkingCopy& w, const PlotInfoRec& c, int axis, Extended v) {
  return CurveValuePixel(w, c, axis, v);
}

// Moves a label to its curve point and returns true only if the position differed. The label names
// its curve by a negative LegendPlotNo, so -3 means PlotNo 3, and its point by a number counted
// from 1. A curve or point that no longer exists leaves the label where it is.
Boolean PlacePointLabel(const PlotWorkingCopy& w, PlotTextRec& t) {
  if (t.PointNo < 1 || t.LegendPlotNo >= 0) return false;
  const PlotInfoRec* curve = nullptr;
  for (const PlotInfoRec* c = w.PlotWInfo.FirstPlotInfo; c && !curve; c = c->next)
    if (c->PlotNo == -t.LegendPlotNo) curve = c;
  if (!curve || static_cast<std::size_t>(t.PointNo) > std::min(curve->XYData[0].size(), curve->XYData[1].size()))
    return false;
  const std::size_t k = static_cast<std::size_t>(t.PointNo - 1);
  // With zero offsets a point at pixel (200, 150) puts the label's corner at (206, 140).
  const Integer x = PointLabelCoord(w, *curve, 1, curve->XYData[0][k]) + 6 + t.PointOffsetX;
  const Integer y = PointLabelCoord(w, *curve, 2, curve->XYData[1][k]) - 10 + t.PointOffsetY;
  if (x == t.theRect.Left && y == t.theRect.Top) return false;
  t.theRect.Left = ClampToSmallInt(x);
  t.theRect.Top = ClampToSmallInt(y);
  t.theRect.Right = t.theRect.Bottom = 999;
  return true;
}

}  // namespace

// Integrates y over x in the order of the points, so a falling x counts negatively. Runs of equal
// intervals use Simpson's rules and single ones the trapezoid. Fewer than two points give "0", and
// a sum that is not finite gives "?".
std::string CurveIntegralText(const PlotInfoRec& c) {
  const std::size_t n = std::min({c.XYData[0].size(), c.XYData[1].size(), static_cast<std::size_t>(std::max<SmallInt>(c.NPts, 0))});
  if (n < 2) return "0";
  const std::vector<Extended>& x = c.XYData[0];
  const std::vector<Extended>& y = c.XYData[1];
  Extended sum = 0;
  // Pending equal intervals: from point `start`, `pending` of width h.
  std::size_t start = 0, pending = 0;
  Extended h = 0;
  // Adds the 1 to 3 pending intervals by the trapezoid, Simpson's or the 3/8 rule. It does not
  // reset the run; the caller does. For x = 0, 1, 2 and y = 0, 1, 4 two intervals are pending and
  // give 2 / 6 * 8 = 2.667.
  auto flush = [&] {
    if (pending == 1) sum += h / 2 * (y[start] + y[start + 1]);
    if (pending == 2) sum += 2 * h / 6 * (y[start] + 4 * y[start + 1] + y[start + 2]);
    if (pending == 3) sum += 3 * h / 8 * (y[start] + 3 * y[start + 1] + 3 * y[start + 2] + y[start + 3]);
  };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Extended step = x[i + 1] - x[i];
    // Widths are compared with a relative tolerance, because computed x values seldom have exactly
    // equal steps.
    const Boolean equal = pending > 0 && std::fabs(step - h) <= 1E-6L * std::fabs(h);
    if (!equal) {
      flush();
      start = i;
      pending = 0;
      h = step;
    }
    if (pending == 3) {
      // A fourth equal interval: the first two go by Simpson's rule.
      sum += 2 * h / 6 * (y[start] + 4 * y[start + 1] + y[start + 2]);
      // The point shared with the intervals just summed starts the new run. The third interval is
      // still pending and the fourth is added below, so five equal steps end as one Simpson pair
      // and one group of three.
      start += 2;
      pending = 1;
    }
    ++pending;
  }
  flush();
  if (!std::isfinite(sum)) return "?";
  return FormatNumberAuto(sum, 4);
}

CheckHotWireResult CheckHotWire(PlotWorkingCopy& w, Boolean printing) {
  CheckHotWireResult result;
  PlotWInfoRec& wi = w.PlotWInfo;
  // Nothing is touched while a document is being read.
  if (!wi.FirstPlotInfo || ReadingDocument) return result;
  // Printing leaves needed false, so a printed plot keeps the points and limits it has.
  Boolean needed = !printing && (wi.AutoAxisScaling[1] || wi.AutoAxisScaling[2] || wi.AutoAxisScaling[3]);
  for (const PlotInfoRec* c = wi.FirstPlotInfo; c && !needed && !printing; c = c->next) needed = c->HotWire;
  if (needed) {
    // Each store's current table into its record once, not once a curve.
    for (Integer kind = 1; kind <= NTableKinds; ++kind)
      if (TableStores[kind]) TableStores[kind]->MultipleTableRefresh();
    Slot slots[3];
    for (PlotInfoRec* c = wi.FirstPlotInfo; c; c = c->next) {
      if (c->XYData[0].empty()) continue;
      // Owners are the first curves with points on each axis, chosen before the table is looked
      // up, so a curve without a table can still own an axis.
      if (!slots[0].Owner) slots[0].Owner = c;
      if (!slots[1].Owner && c->YScale == 1) slots[1].Owner = c;
      if (!slots[2].Owner && c->YScale == 2) slots[2].Owner = c;
      if (c->TableNo < 1 || c->TableNo > NTableKinds) continue;
      TTableStore* store = TableStores[c->TableNo];
      if (!store) continue;
      MultipleTableRec* table = ResolveTable(*c);
      if (!table) continue;
      const TDataLink* columns[2] = {FindColumn(*table, c->TableNo, *c, 0), FindColumn(*table, c->TableNo, *c, 1)};
      if (!columns[0] || !columns[1]) continue;
      const Integer nr = table->NR;
      // A row is used only if both coordinates have a value, which keeps the x and y arrays the
      // same length.
      auto both = [&](Integer r) {
        return !Missing(CellOf(*columns[0], *c, 0, r)) && !Missing(CellOf(*columns[1], *c, 1, r));
      };
      if (c->HotWire && c->PlotAllRowsinTable && nr >= 1) {
        Integer usable = 0;
        for (Integer r = 1; r <= nr; ++r) usable += both(r);
        // A different number of usable rows means points came or went, so the arrays are rebuilt.
        // With one usable row or none the old points stay.
        if (c->LastRun != usable) {
          if (usable > 1) {
            // A 16-bit count: the first 32766 rows.
            const Integer kept = std::min<Integer>(usable, 32766);
            for (int i = 0; i < 2; ++i) c->XYData[i].clear();
            for (Integer r = 1; r <= nr && static_cast<Integer>(c->XYData[0].size()) < kept; ++r) {
              if (!both(r)) continue;
              for (int i = 0; i < 2; ++i) c->XYData[i].push_back(CellOf(*columns[i], *c, i, r));
            }
            c->NPts = static_cast<SmallInt>(kept);
            c->LastRun = static_cast<SmallInt>(kept);
            // Added points get a half-width of 0; an empty array means the coordinate has no bars
            // and stays empty.
            for (int i = 0; i < 2; ++i)
              if (!c->Uncertainty[i].empty()) c->Uncertainty[i].resize(static_cast<std::size_t>(kept), 0);
            result.Changed = true;
          }
          // The curve adds nothing to the axis ranges in this pass; they are gathered only when
          // LastRun equals the usable count.
          continue;
        }
      }
      // The table is now shorter than the plotted rows, so the curve keeps its points and stays
      // out of the ranges.
      if (c->LastRun > nr) continue;
      // Counts usable rows, not table rows: if row 2 of rows 1 to 4 is missing, rows 1, 3 and 4
      // belong to points 1, 2 and 3.
      Integer k = 0;
      for (Integer r = std::max<Integer>(1, c->FirstRun); r <= c->LastRun; ++r) {
        if (!both(r)) continue;
        if (++k > c->NPts || static_cast<std::size_t>(k) > c->XYData[0].size() ||
            static_cast<std::size_t>(k) > c->XYData[1].size())
          break;
        for (int i = 0; i < 2; ++i) {
          // A reference, so the range below sees the new cell of a hot-wired curve and the old
          // point of any other.
          Extended& stored = c->XYData[i][static_cast<std::size_t>(k - 1)];
          if (c->HotWire) {
            const Extended v = CellOf(*columns[i], *c, i, r);
            if (v != stored) result.Changed = true;
            stored = v;
          }
          Slot& s = slots[AxisSlot(i, c->YScale)];
          s.Min = std::min(s.Min, stored);
          s.Max = std::max(s.Max, stored);
          s.Seen = true;
          if (c->HotWire && c->DoUncertainty[i] && !c->Uncertainty[i].empty())
            UpdateErrorBarPoint(*c, i, k, *columns[i], r, store->ShowUncertainty);
        }
      }
    }
    for (int s = 0; s < 3; ++s) {
      if (!wi.AutoAxisScaling[s + 1] || !slots[s].Seen || !slots[s].Owner) continue;
      PlotInfoRec& owner = *slots[s].Owner;
      // Both y slots use index 1 of the curve's arrays; YScale tells them apart.
      const int a = s == 0 ? 0 : 1;
      Extended min = slots[s].Min, max = slots[s].Max;
      Integer ticks = owner.MajorTicks[a];
      if (!RescaleAxis(owner.LogLinear[a] == 1, min, max, ticks)) continue;
      // Bars are centred on their points: the first and last stay whole.
      const Boolean bars = s == 0 && IsBarSymbol(owner.SymbolNo) && owner.LogLinear[a] != 1;
      // The bar width depends on the axis range, so each widening can change it and the fit is
      // tested again, at most 8 times. With data from 1 to 10 and a half-width of 0.4 the axis
      // must reach from 0.6 or less to 10.4 or more.
      for (int widened = 0; bars && widened < 8; ++widened) {
        const Extended half = BarHalfWidth(max - min, owner.NPts, owner.SymbolSize);
        if (!(half > 0) || !std::isfinite(half) || (slots[s].Min - half >= min && slots[s].Max + half <= max)) break;
        Extended wideMin = slots[s].Min - half, wideMax = slots[s].Max + half;
        Integer wideTicks = owner.MajorTicks[a];
        if (!RescaleAxis(false, wideMin, wideMax, wideTicks)) break;
        min = wideMin;
        max = wideMax;
        ticks = wideTicks;
      }
      owner.MinV[a] = min;
      owner.MaxV[a] = max;
      owner.MajorTicks[a] = static_cast<SmallInt>(ticks);
      if (owner.LogLinear[a] == 1) {
        owner.Style[a] = 0;
        owner.PlotDigits[a] = 0;
      } else {
        owner.Style[a] = 3;
        // A range of 0 to 100 with 5 ticks gives an interval of 20; zero ticks give 0 instead of a
        // division by zero.
        owner.Interval[a] = ticks != 0 ? (max - min) / ticks : 0;
      }
      PropagateAxisScale(wi, s);
      result.Changed = true;
    }
  }
  if (printing || !w.Lists) return result;
  for (const auto& t : w.Lists->PlotTextList) {
    if (!t) continue;
    // Labels come after the axes, because their pixels follow from the limits just set.
    if (PlacePointLabel(w, *t)) result.Changed = true;
    // A negative VarNo marks a text showing an integral and holds minus the PlotNo of its curve.
    if (t->VarNo >= 0) continue;
    for (const PlotInfoRec* c = wi.FirstPlotInfo; c; c = c->next) {
      if (c->PlotNo != -t->VarNo) continue;
      const std::string text = t->theText.str();
      const std::size_t units = text.find(" [");
      const std::size_t equals = text.find('=');
      // Only the number between "=" and " [" is replaced: "Area= 12.5 [kJ]" becomes "Area= 13.1
      // [kJ]" when the integral now reads 13.1. Without "=" the new text starts with the number,
      // and the whole is cut to 255 characters.
      const std::string head = equals == std::string::npos ? std::string() : text.substr(0, equals + 1) + " ";
      const std::string updated =
          (head + CurveIntegralText(*c) + (units == std::string::npos ? std::string() : text.substr(units))).substr(0, 255);
      if (updated != text) {
        t->theText = updated;
        result.TextsChanged = true;
      }
    }
  }
  return result;
}
