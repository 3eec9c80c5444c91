/*
 * Works out what the new-plot dialog proposes: columns, rows, axis limits, tick counts, colour,
 * and whether smoothing and error bars apply. Most functions find the current table through the
 * kind in PlotSetupState::TN, read its cells through the column chain and write their proposals
 * back into that state. ReadExistingScales may change TN, so on an overlay it has to run before
 * SetRows and MinMax for these to describe the last curve's table. MinMax reads the columns afresh
 * on each call, while ErrorBarsAvailable relies on the Columns list held in the state.
 */
#include "plots/PlotSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/VariableLookup.h"
#include "plots/AxisScaling.h"
#include "plots/PlotSetupTables.h"
#include "plots/PlotWindowState.h"

namespace plotsetup {

// An Integral table belongs to the block of the same name, compared without regard to case;
// nullptr when no block matches.
const BlockRec* IntegralBlock(const TTableStore& store) {
  const std::string wanted = UpperCaseName(store.TableName.view()).str();
  for (const BlockRec* b : BlockList)
    if (b && UpperCaseName(b->Name.view()).str() == wanted) return b;
  return nullptr;
}

// While PlotWork.Lists points at this plot, PlotWork keeps a second set of its window settings.
// Whoever changes a setting writes to every entry returned here, or the two sets drift apart. The
// pointers are borrowed from plot and PlotWork.
std::vector<PlotWInfoRec*> PlotSettings(MultiplePlotRec& plot) {
  std::vector<PlotWInfoRec*> settings{&plot.PlotWInfo};
  if (PlotWork.Lists == &plot) settings.push_back(&PlotWork.PlotWInfo);
  return settings;
}

}  // namespace plotsetup

using namespace plotsetup;

std::vector<PlotSetupColumn> PlotSetupColumns(Integer tn) {
  std::vector<PlotSetupColumn> columns;
  const TTableStore* store = StoreOf(tn);
  if (!store || !store->Table(store->MultipleTableID)) return columns;
  const BlockRec* block = tn == TableKindIntegral ? IntegralBlock(*store) : MainBlock;
  Integer position = 0;
  for (const TDataLink* l = store->FirstDataLink; l; l = l->Next) {
    ++position;
    PlotSetupColumn c;
    c.Link = l;
    c.Form = l->LForm;
    c.IsText = l->isStrVar;
    if (tn == TableKindParametric || tn == TableKindIntegral) {
      c.VarNo = l->VarNo;
      if (const VariableRec* v = BlockVariableAt(block, l->VarNo)) {
        c.Name = v->Name.str();
        c.Units = v->Units.str();
        if (tn == TableKindParametric) {
          // A Parametric column is shown in its variable's format, not the link's, and counts as
          // text if either the link or the variable says so.
          c.Form = v->DisplayF;
          c.IsText = c.IsText || v->isStringVar;
        }
      }
    } else {
      c.VarNo = position;
      const std::string title = l->Title.str();
      // A title "Flow\rkg/s" gives the name "Flow" and the units "kg/s"; without a CR the whole
      // title is the name and the units stay empty.
      const std::size_t cr = title.find('\r');
      c.Name = title.substr(0, cr);
      if (cr != std::string::npos) c.Units = title.substr(cr + 1);
    }
    columns.push_back(std::move(c));
  }
  return columns;
}

void SetRows(PlotSetupState& s) {
  const TTableStore* store = StoreOf(s.TN);
  const Integer rows = RowsOf(s.TN);
  s.FirstPt = 1;
  s.LastPt = std::max<Integer>(rows, 1);
  if (!store) {
    s.SpinMin = s.SpinMax = 1;
    return;
  }
  if (s.TN == TableKindArrays) {
    const Integer base = ArrayIndexBase;
    s.FirstPt = s.SpinMin = base;
    // Converts a row count to array indices: 10 rows with base 0 give 0 to 9, with base 1 they
    // give 1 to 10.
    s.LastPt = s.SpinMax = std::max<Integer>(rows, 1) + base - 1;
    return;
  }
  if (s.TN == TableKindParametric) {
    const MultipleTableRec* table = store->Table(store->MultipleTableID);
    // The remembered run range may no longer fit the table; it is taken only if it is ordered and
    // lies within the present rows, otherwise 1 to rows stands.
    if (table && table->FirstR >= 1 && table->LastR >= table->FirstR && table->LastR <= rows) {
      s.FirstPt = table->FirstR;
      s.LastPt = table->LastR;
    }
  }
  auto rowEmpty = [store](Integer row) {
    for (const TDataLink* l = store->FirstDataLink; l; l = l->Next)
      if (CellOf(*l, row) != NotSetValue) return false;
    return true;
  };
  // Trailing empty rows are not proposed; two rows always stay.
  while (s.LastPt > 2 && s.LastPt > s.FirstPt && rowEmpty(s.LastPt)) --s.LastPt;
  // A Parametric table lets the user spin over all its rows even when fewer are proposed; Lookup
  // and Integral tables are limited to the trimmed range.
  if (s.TN == TableKindParametric) {
    s.SpinMin = 1;
    s.SpinMax = std::max<Integer>(rows, 1);
  } else {
    s.SpinMin = s.FirstPt;
    s.SpinMax = s.LastPt;
  }
}

Boolean OktoSmooth(const PlotSetupState& s, Integer colNo) {
  // Without a usable table, column or second row there is nothing to contradict smoothing, so
  // these cases answer true.
  if (s.TN < 1 || s.TN > 9) return true;
  if (s.isBarPlot) return false;
  const TTableStore* store = StoreOf(s.TN);
  const TDataLink* column = nullptr;
  for (const TDataLink* l = store ? store->FirstDataLink : nullptr; l; l = l->Next)
    if (l->Column == colNo) column = l;
  if (!column) return true;
  const Integer n = RowsOf(s.TN);
  if (n < 2) return true;
  // The first two rows fix the direction and each later pair must keep it: 1, 3, 2 rises first and
  // fails at row 3. Equal neighbours fail too, including equal first rows. The test runs over the
  // whole table, not just the rows chosen for the curve.
  const Boolean falling = CellOf(*column, 1) > CellOf(*column, 2);
  for (Integer i = 2; i <= n; ++i) {
    const Extended a = CellOf(*column, i - 1), b = CellOf(*column, i);
    if (a == b || (falling ? b > a : b < a)) return false;
  }
  return true;
}

Boolean ErrorBarsAvailable(const PlotSetupState& s, Integer xItem, Integer firstYItem) {
  if (s.TN != TableKindParametric) return false;
  const TTableStore* store = StoreOf(s.TN);
  if (!store || !store->ShowUncertainty) return false;
  auto hasUncertainty = [&s](Integer item) {
    if (item < 0 || static_cast<std::size_t>(item) >= s.Columns.size()) return false;
    const TDataLink* l = s.Columns[static_cast<std::size_t>(item)].Link;
    return l && l->UncertaintyPos >= 0;
  };
  return hasUncertainty(xItem) || hasUncertainty(firstYItem);
}

SmallInt FirstAutoColor(const PlotSetupState& s) {
  // An overlay: the colour after the last curve's, as the dialog proposes
  // it, so that the shown "Auto" and the drawn curve agree.
  const PlotInfoRec* last = nullptr;
  if (s.MPRPtr && !s.isNewPlot)
    for (const PlotInfoRec* c = s.MPRPtr->PlotWInfo.FirstPlotInfo; c; c = c->next) last = c;
  // Colours run from 0 to 15: after 14 comes 15, and after 15, or a value outside the range, 0
  // again.
  if (last) return static_cast<SmallInt>(last->ColorNo >= 0 && last->ColorNo < 15 ? last->ColorNo + 1 : 0);
  // Without a last curve the number of the first new curve decides: curve 1 gets colour 0, curve
  // 16 gets 15 and curve 17 starts again at 0.
  return static_cast<SmallInt>((std::max<Integer>(s.StartPlotNo, 1) - 1) % 16);
}

// The two scales are filled differently: each curve on the lower X or left Y scale overwrites the
// entry, so the last one counts, while the second scale keeps the values of the first curve that
// uses it.
PlotInfoRec* ReadExistingScales(PlotSetupState& s) {
  s.HasX2Scale = s.HasY2Scale = false;
  s.YScaleInd = 1;
  s.StartPlotNo = 1;
  if (!s.MPRPtr) return nullptr;
  auto storedForm = [](const PlotInfoRec& c, int a) {
    DecForm f;
    // Styles other than 0 and 1, such as the 4 of a text axis, are read back as 3.
    f.Style = c.Style[a] == 1 ? 1 : c.Style[a] == 0 ? 0 : 3;
    f.Digits = c.PlotDigits[a];
    return f;
  };
  PlotInfoRec* last = nullptr;
  Integer count = 0;
  for (PlotInfoRec* c = s.MPRPtr->PlotWInfo.FirstPlotInfo; c; c = c->next) {
    ++count;
    last = c;
    const int xe = c->XScale == 2 ? 1 : 0;
    if (xe == 0 || !s.HasX2Scale) {
      s.XScaleMin[xe] = c->MinV[0];
      s.XScaleMax[xe] = c->MaxV[0];
      s.XScaleInt[xe] = c->Interval[0];
      s.XScaleTicks[xe] = c->MajorTicks[0];
      s.XLogLinear[xe] = c->LogLinear[0];
      s.XScaleForm[xe] = storedForm(*c, 0);
      if (xe == 1) s.HasX2Scale = true;
    }
    const int ye = c->YScale == 2 ? 1 : 0;
    if (ye == 0 || !s.HasY2Scale) {
      s.YScaleMin[ye] = c->MinV[1];
      s.YScaleMax[ye] = c->MaxV[1];
      s.YScaleInt[ye] = c->Interval[1];
      s.YScaleTicks[ye] = c->MajorTicks[1];
      s.YLogLinear[ye] = c->LogLinear[1];
      s.YScaleForm[ye] = storedForm(*c, 1);
      if (ye == 1) s.HasY2Scale = true;
    }
  }
  s.StartPlotNo = count + 1;
  if (s.HasY2Scale) s.YScaleInd = 2;
  if (last) s.TN = last->TableNo >= 1 ? last->TableNo : 1;
  return last;
}

namespace {

// A bar is centred on its point: the X scale widens until the first and
// last bars stand inside it.
void WidenForBars(std::vector<Extended>& values, Boolean logarithmic, DecForm form, AxisScale& scale) {
  // Starting the minimum at NotSetValue works because that marker is larger than the values
  // plotted; unset and non-finite cells are left out of the count.
  Extended lo = NotSetValue, hi = -NotSetValue;
  Integer n = 0;
  for (Extended v : values) {
    if (v == NotSetValue || !std::isfinite(v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    ++n;
  }
  if (n == 0) return;
  // Bar width depends on the scale's range, so a wider scale also makes wider bars. Each round
  // adds the outer bar edges to the values and scales again until both bars fit; eight rounds
  // bound the loop if it does not settle.
  for (int widened = 0; widened < 8; ++widened) {
    const Extended half = BarHalfWidth(scale.Max - scale.Min, n, BarSymbolSize);
    if (!(half > 0) || !std::isfinite(half) || (lo - half >= scale.Min && hi + half <= scale.Max)) return;
    values.push_back(lo - half);
    values.push_back(hi + half);
    scale = ScaleMinMax(values, logarithmic, form);
  }
}

}  // namespace

AxisScaleProposal MinMax(PlotSetupState& s, int axis, const std::vector<Integer>& items, Boolean logarithmic) {
  AxisScaleProposal p;
  const int a = axis == 0 ? 0 : 1;
  // An invalid table kind returns the limits proposed last time.
  p.Min = s.tMinV[a];
  p.Max = s.tMaxV[a];
  if (s.TN < 1 || s.TN > NTableKinds) return p;
  const std::vector<PlotSetupColumn> columns = PlotSetupColumns(s.TN);
  const Integer rows = RowsOf(s.TN);
  std::vector<Extended> values;
  DecForm form;
  Boolean first = true;
  for (Integer item : items) {
    if (item < 0 || static_cast<std::size_t>(item) >= columns.size()) continue;
    const PlotSetupColumn& c = columns[static_cast<std::size_t>(item)];
    // The first valid item sets the number format for the whole axis, although the values of all
    // chosen Y columns share one scale.
    if (first) form = c.Form;
    first = false;
    if (!c.Link) continue;
    for (Integer r = 1; r <= rows; ++r) values.push_back(CellOf(*c.Link, r));
    if (a == 0) break;  // one X column
  }
  AxisScale scale = ScaleMinMax(values, logarithmic, form);
  if (s.isBarPlot && a == 0 && !logarithmic && !scale.NoData) WidenForBars(values, logarithmic, form, scale);
  p.Min = scale.Min;
  p.Max = scale.Max;
  p.MajorTicks = scale.MajorTicks;
  p.Digits = scale.Digits;
  p.Form = scale.Form;
  p.NoData = scale.NoData;
  s.tMinV[a] = p.Min;
  s.tMaxV[a] = p.Max;
  if (p.NoData) {
    // The return skips the interval and MajorTicksMacro, which keep their earlier values.
    s.tMinV[a] = NotSetValue;
    return p;
  }
  // The radius starts at 0, and this must come before the interval is computed: limits 2 to 10
  // with 5 ticks then give steps of 2 instead of 1.6.
  if (s.isPolarPlot && a == 1) p.Min = s.tMinV[1] = 0;
  s.MajorTicksMacro = p.MajorTicks;
  p.Interval = s.tIntervalV[a] = p.MajorTicks > 0 ? (p.Max - p.Min) / p.MajorTicks : 0;
  return p;
}

// Interval 2 with 5 major ticks: 2/9, 2/8, 2/7 and 2/6 need more than one digit, 2/5 = 0.4 does
// not, so the result is 4 minor ticks.
Integer MinorTicksFor(Extended interval, Integer majorTicks) {
  if (majorTicks > 5) return 1;
  for (Integer m = 9; m >= 3; --m) {
    const Extended step = interval / m;
    if (!std::isfinite(step)) break;
    char text[64];
    // Nine significant digits round away binary noise, so that 0.4 prints as 4.00000000 and
    // shrinks to "4" once its zeros and point are stripped.
    std::snprintf(text, sizeof text, "%.8Le", step);
    std::string mantissa(text);
    mantissa = mantissa.substr(0, mantissa.find_first_of("eE"));
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    if (mantissa.size() == 1) return m - 1;
  }
  return 1;
}
