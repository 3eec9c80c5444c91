// Table-linked curves: after a solution, a table run or a change of tab the
// curves of the plot shown are reloaded from their table columns, error bars
// follow the columns' uncertainties, axes with automatic scaling are
// rescaled over the data of every linked curve, point labels and integral
// texts follow their points.
#pragma once

#include <string>

#include "core/Types.h"
#include "plots/PlotWindowState.h"

struct CheckHotWireResult {
  Boolean Changed = false;       // the caller repaints, drops the undo copy and stores the plot
  Boolean TextsChanged = false;  // an integral text has a new value: repaint
};

// The check on the working copy of the plot shown; nothing while a document
// is read, nothing of the data while printing.
CheckHotWireResult CheckHotWire(PlotWorkingCopy& plot, Boolean printing);

// The integral of y over x of the curve's points, as an integral text shows
// it; "0" below two points.
std::string CurveIntegralText(const PlotInfoRec& curve);
