/*
 * Sets the error bars of a curve for one axis and one side at a time, as a constant, as a fraction
 * of the point's value or from a table column. Each setter fills one bar per point and records the
 * kind beside it. The column case takes two calls: StartColumnErrorBars stores the choice with
 * zero bars, then FillColumnErrorBars reads the cells and sets the kind.
 */
#include "plots/ErrorBars.h"

#include <algorithm>
#include <cmath>

// Maps axis and side to one index for the per-side settings: X upper 0, Y upper 1, X lower 2, Y
// lower 3. An axis outside 1 to 2 is clamped.
Integer ErrorBarEntry(Integer axis, ErrorBarSide side) {
  const Integer a = std::clamp<Integer>(axis, 1, 2);
  return side == ErrorBarSide::Upper ? a - 1 : a + 1;
}

// The reference points into the curve, so assigning to it changes the curve's own bars.
std::vector<Extended>& ErrorBarArray(PlotInfoRec& curve, Integer axis, ErrorBarSide side) {
  const std::size_t a = std::clamp<Integer>(axis, 1, 2) - 1;
  return side == ErrorBarSide::Upper ? curve.Uncertainty[a] : curve.MUncertainty[a];
}

SmallInt ShownErrorBarKind(const PlotInfoRec& curve, Integer axis, ErrorBarSide side) {
  const SmallInt kind = curve.ErrorBarButtonNo[ErrorBarEntry(axis, side)];
  // A stored kind outside the known range is reported as absolute; the record itself is left
  // unchanged.
  return kind >= ErrorBarAbsolute && kind <= ErrorBarColumn ? kind : ErrorBarAbsolute;
}

namespace {

// A negative NPts counts as no points, which keeps the cast from producing a huge size.
std::size_t PointCount(const PlotInfoRec& curve) { return static_cast<std::size_t>(std::max<SmallInt>(curve.NPts, 0)); }

}  // namespace

void SetAbsoluteErrorBars(PlotInfoRec& curve, Integer axis, ErrorBarSide side, Extended x) {
  const Integer e = ErrorBarEntry(axis, side);
  curve.UncertValueConst[e] = x;
  ErrorBarArray(curve, axis, side).assign(PointCount(curve), x);
  curve.ErrorBarButtonNo[e] = ErrorBarAbsolute;
}

void SetRelativeErrorBars(PlotInfoRec& curve, Integer axis, ErrorBarSide side, Extended x) {
  const Integer e = ErrorBarEntry(axis, side);
  curve.UncertValueConst[e] = x;
  const std::vector<Extended>& values = curve.XYData[std::clamp<Integer>(axis, 1, 2) - 1];
  std::vector<Extended> bars(PointCount(curve), 0);
  // The absolute value keeps bars positive for negative data: x 0.05 at -20 gives 1. Points
  // without a stored value keep 0.
  for (std::size_t i = 0; i < bars.size() && i < values.size(); ++i) bars[i] = std::fabs(x * values[i]);
  ErrorBarArray(curve, axis, side) = std::move(bars);
  curve.ErrorBarButtonNo[e] = ErrorBarRelative;
}

Integer ErrorBarRowsAvailable(Integer tableRows, Integer firstRun) {
  // Both ends count: 10 rows from run 4 leave 7. A start past the end gives 0, and a start below 1
  // is taken as 1.
  return std::max<Integer>(0, tableRows - std::max<Integer>(firstRun, 1) + 1);
}

void StartColumnErrorBars(PlotInfoRec& curve, Integer axis, ErrorBarSide side, const ErrorBarColumnChoice& choice) {
  const Integer e = ErrorBarEntry(axis, side);
  curve.ErrorBarTableNo[e] = choice.TableKind;
  curve.ErrorBarTableIDNo[e] = choice.TableID;
  curve.ErrorBarColumnNo[e] = choice.Column;
  // The upper side's column serves the lower side too until that one is set.
  if (side == ErrorBarSide::Upper) curve.ErrorBarColumnNo[e + 2] = choice.Column;
  ErrorBarArray(curve, axis, side).assign(PointCount(curve), 0);
}

void FillColumnErrorBars(PlotInfoRec& curve, Integer axis, ErrorBarSide side, Integer tableRows,
                         const std::function<std::optional<Extended>(Integer row)>& cell) {
  std::vector<Extended>& bars = ErrorBarArray(curve, axis, side);
  bars.assign(PointCount(curve), 0);
  const Integer first = std::max<Integer>(curve.FirstRun, 1);
  // Limits the reads to existing rows and existing points. Rows count from 1, so with FirstRun 4
  // the first bar reads row 4; an empty cell leaves its bar at 0.
  const Integer n = std::min<Integer>(static_cast<Integer>(bars.size()), ErrorBarRowsAvailable(tableRows, first));
  for (Integer i = 1; i <= n; ++i)
    if (const std::optional<Extended> v = cell(first - 1 + i)) bars[static_cast<std::size_t>(i - 1)] = *v;
  curve.ErrorBarButtonNo[ErrorBarEntry(axis, side)] = ErrorBarColumn;
}
