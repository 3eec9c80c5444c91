/*
 * Connects plots to lower layers through two callbacks that InstallPlotServices hands over. After
 * columns of a Lookup or Arrays table change places, the first walks the curve chains of the plots
 * and of PlotWork and rewrites the column positions in AxisVar. The second turns a fitted
 * regression into two curves, measured against predicted values and the diagonal, which share one
 * scale, and then adds both axis titles. It builds the curves completely before the plot receives
 * them, so a calculation error leaves the plot as it was.
 */
#include "plots/PlotServices.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "analysis/LinearRegression.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "plots/CurveTitles.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/records/PlotRecords.h"
#include "tables/ColumnFormat.h"
#include "tables/TableStore.h"

namespace {

// RemapCurveColumns (tables/ColumnFormat.h). Lookup and Arrays curves name
// their columns by position (Arrays curves also by title, which a move keeps):
// each position follows its column; a curve on a removed column keeps its
// points and is no longer refreshed.
void FollowTableColumns(const TTableStore& store, const std::vector<Integer>& newPositions) {
  // Curves of the other table kinds identify columns by variable number, which a move does not
  // change.
  if (store.TN != TableKindLookup && store.TN != TableKindArrays) return;
  const MultipleTableRec* table = store.Table(store.MultipleTableID);
  if (!table) return;
  auto newPosition = [&](SmallInt old) -> SmallInt {
    // newPositions[old - 1] is the new place of column old: with {2, 3, 1} column 1 becomes 2 and
    // column 3 becomes 1. A position outside the list stays as it is.
    if (old < 1 || static_cast<std::size_t>(old) > newPositions.size()) return old;
    return static_cast<SmallInt>(newPositions[static_cast<std::size_t>(old - 1)]);
  };
  auto CurveTableOf = [](const PlotInfoRec& c, const TTableStore& s) {
    Integer position = 0;
    return CurveTable(c, s, position);
  };
  // PlotWork can hold the same chain as a plot in PlotList. Remapping a curve twice would move it
  // twice: with {2, 3, 1}, 1 would become 2 and then 3.
  std::vector<const PlotInfoRec*> done;
  auto remapChain = [&](PlotInfoRec* first) {
    for (PlotInfoRec* c = first; c; c = c->next) {
      if (std::find(done.begin(), done.end(), c) != done.end() || CurveTableOf(*c, store) != table) continue;
      done.push_back(c);
      for (SmallInt& v : c->AxisVar) v = newPosition(v);
    }
  };
  for (const auto& plot : PlotList)
    if (plot) remapChain(plot->PlotWInfo.FirstPlotInfo);
  remapChain(PlotWork.PlotWInfo.FirstPlotInfo);
}

// Gives X and Y identical limits and ticks, so that equal measured and predicted values lie on the
// diagonal.
void SetAxes(PlotInfoRec& c, const RegressionScale& s) {
  for (int a = 0; a < 2; ++a) {
    c.LogLinear[a] = 0;
    c.GridLines[a] = true;
    c.MinorTicks[a] = 1;
    c.Style[a] = 3;
    c.PlotDigits[a] = static_cast<SmallInt>(s.Decimals);
    c.ZeroLine[a] = 0;
    c.DoUncertainty[a] = false;
    c.MinV[a] = s.Min;
    c.MaxV[a] = s.Max;
    c.MajorTicks[a] = static_cast<SmallInt>(s.Intervals);
    c.Interval[a] = s.Interval;
  }
}

// AddRegressionPlot's curves and titles (analysis/LinearRegression.h).
Boolean MakeRegressionPlot(MultiplePlotRec& plot, TLinearRegression& m, const RegressionPlotNames& names) {
  // ErrorNo is tested after each point below; an error left from earlier work would end the plot
  // at its first point.
  ClearErrorState();
  const Integer n = m.Points();
  if (n < 1) return false;
  // A curve counts its points in 16 bits.
  if (n > 32766) {
    SetError(PlotLinePointsMessage);
    return false;
  }
  auto data = std::make_unique<PlotInfoRec>();
  PlotInfoRec& c = *data;
  c.NPts = static_cast<SmallInt>(n);
  // Only the stored run numbers are clamped to 16 bits; the loop below reads its points from the
  // unclamped m.FirstPt.
  c.FirstRun = static_cast<SmallInt>(std::clamp<Integer>(m.FirstPt, -32768, 32767));
  c.LastRun = static_cast<SmallInt>(std::clamp<Integer>(m.LastPt, -32768, 32767));
  c.TableNo = -477;
  c.PlotNo = 1;
  c.SymbolNo = 8;
  c.SymbolSize = 7;
  c.SymbolShowEvery = 1;
  c.LineNo = 0;
  c.ColorNo = 0;
  c.DoSpline = 0;
  c.HotWire = false;
  c.XScale = c.YScale = 1;
  c.ConstValue = -998;
  c.AxisName[0] = names.Name.substr(0, 30);
  // The cut at 30 characters can take the suffix: it has 12, so it survives whole only after names
  // of up to 18.
  c.AxisName[1] = (names.Name + " (predicted)").substr(0, 30);
  c.ContourColorVarNo = -1;
  c.IdenticalUpperandLowerUncertainty = true;
  c.PlotAllRowsinTable = false;
  c.XYData[0].resize(static_cast<std::size_t>(n));
  c.XYData[1].resize(static_cast<std::size_t>(n));
  // One range covers both columns; starting from the infinities lets the first point set both
  // ends.
  Extended lo = std::numeric_limits<Extended>::infinity(), hi = -lo;
  for (Integer i = 0; i < n; ++i) {
    const Integer k = m.FirstPt + i;
    const Extended x = m.Value(0, k), y = m.YPredicted(k);
    if (ErrorNo != 0) return false;
    c.XYData[0][static_cast<std::size_t>(i)] = x;
    c.XYData[1][static_cast<std::size_t>(i)] = y;
    lo = std::min({lo, x, y});
    hi = std::max({hi, x, y});
  }
  const RegressionScale s = RegressionAxisScale(lo, hi);
  SetAxes(c, s);

  // Copying after SetAxes gives the line the same axes; only what differs is set below.
  auto line = std::make_unique<PlotInfoRec>(c);
  line->next = nullptr;
  // ReadExistingScales takes a table number below 1 as kind 1, so an overlay on this plot opens
  // with Parametric.
  line->TableNo = -478;
  line->SymbolNo = 0;
  line->LineNo = 1;
  line->ColorNo = 2;
  line->NPts = 2;
  line->FirstRun = 1;
  line->LastRun = 2;
  line->AxisName[0] = "Line of perfect correlation";
  line->AxisName[1] = "";
  line->XYData[0] = {s.Min, s.Max};
  line->XYData[1] = {s.Min, s.Max};
  plot.AppendCurve(data.release());
  plot.AppendCurve(line.release());

  // The titles, a quarter larger than their axes' numbers: X centred under
  // the plot, Y upright beside the Y axis, left of its widest label.
  const SmallRect r = plot.PlotWInfo.PlotClipRect;
  const std::string units = names.UnitsLabel.empty() ? std::string() : " " + UnitsMarkup(names.UnitsLabel);
  const std::string xText = TitleNameMarkup(FixedVarName(names.Name)) + units;
  PlotTextRec* x = AddAxisTitleText(plot, xText, Horizontal, 1);
  x->IsAxisTitle = 1;
  x->theRect.Top = ClampToSmallInt(XAxisTitleTop(plot.PlotWInfo, r.Bottom));
  // With Left 100, Right 500 and a text 80 wide, the title starts at 300 - 40 = 260.
  x->theRect.Left = ClampToSmallInt((r.Left + r.Right + 1) / 2 - NameDisplayWidth(xText) / 2);
  x->theRect.Right = x->theRect.Bottom = 999;
  x->myCopyRect = x->theRect;
  const std::string yText = xText + " (predicted)";
  PlotTextRec* y = AddAxisTitleText(plot, yText, Vertical, 2);
  y->IsAxisTitle = 2;
  auto labelWidth = [&s](Extended v) {
    return static_cast<Integer>(FormatNumber(DecForm{1, static_cast<SmallInt>(s.Decimals)}, v).size()) *
           ScreenCharWidth;
  };
  const Integer widest = std::max(labelWidth(s.Min), labelWidth(s.Max));
  // Wide labels could push the title off the left edge, so it starts at 5 at least.
  y->theRect.Left = ClampToSmallInt(std::max<Integer>(r.Left - widest - 25 - ScreenLineHeight, 5));
  y->theRect.Top = ClampToSmallInt((r.Top + r.Bottom) / 2 - NameDisplayWidth(yText) / 2);
  y->theRect.Right = y->theRect.Bottom = 999;
  y->myCopyRect = y->theRect;
  return true;
}

}  // namespace

void InstallPlotServices() {
  SetCurveColumnsRemap(FollowTableColumns);
  SetRegressionPlotMaker(MakeRegressionPlot);
}
