// One drawing pass of a plot on any target: background, plot area or polar
// grid, every curve with its axes, then the texts. The same pass serves the
// window, pictures and the printer.
#pragma once

#include "plots/drawing/PlotPass.h"

// Draws plot (its settings wi, its rectangle in the pass) on the pass's
// canvas; client is the area to clear first. The pass's extent box holds
// what was drawn afterwards.
void DisplayPlot(PlotPass& pass, PlotWInfoRec& wi, MultiplePlotRec* plot, const PlotRect& client);

// The value a bound axis limit takes, or false when the variable gives none
// (not in use, unknown, not defined, or no such variable).
Boolean BoundAxisValue(SmallInt varNo, Extended& value);
