// The error bars of one axis of a curve: per-point half-widths of the upper
// (or symmetric) side in Uncertainty and of the lower side in MUncertainty,
// made from a constant, a fraction of each value or a table column, and the
// choice remembered in the curve's error-bar fields so that it can be shown
// again. Axis is 1 (X) or 2 (Y); the four-entry fields hold the upper side
// at axis - 1 and the lower side at axis + 1.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

// Kinds of one side of the bars (ErrorBarButtonNo); 0 and any other value
// are shown as absolute.
inline constexpr SmallInt ErrorBarAbsolute = 1, ErrorBarRelative = 2, ErrorBarColumn = 3;

enum class ErrorBarSide { Upper, Lower };

// The curve's field index of a side of an axis.
Integer ErrorBarEntry(Integer axis, ErrorBarSide side);
// The half-width array of that side.
std::vector<Extended>& ErrorBarArray(PlotInfoRec& curve, Integer axis, ErrorBarSide side);

// The kind the dialog shows for a side: 1..3 as stored, anything else absolute.
SmallInt ShownErrorBarKind(const PlotInfoRec& curve, Integer axis, ErrorBarSide side);

// Every point gets x.
void SetAbsoluteErrorBars(PlotInfoRec& curve, Integer axis, ErrorBarSide side, Extended x);
// Point i gets |x * value i| of the axis's values (0 where the curve has no value).
void SetRelativeErrorBars(PlotInfoRec& curve, Integer axis, ErrorBarSide side, Extended x);

// The rows of a table from row firstRun on (a curve's first point reads its
// run; below 1 counts as 1), never negative.
Integer ErrorBarRowsAvailable(Integer tableRows, Integer firstRun);
// The table column a side reads: the kind, the tab (0 without a tab choice)
// and the 1-based column.
struct ErrorBarColumnChoice {
  SmallInt TableKind = 0, TableID = 0, Column = 0;
};
// Remembers the column choice and gives the side a zero array.
void StartColumnErrorBars(PlotInfoRec& curve, Integer axis, ErrorBarSide side, const ErrorBarColumnChoice& choice);
// Point i takes cell(firstRun - 1 + i) for as many points as the table has
// rows from firstRun on; a cell without a value, and every point beyond the
// rows, gives 0. The side's kind becomes the column kind.
void FillColumnErrorBars(PlotInfoRec& curve, Integer axis, ErrorBarSide side, Integer tableRows,
                         const std::function<std::optional<Extended>(Integer row)>& cell);
