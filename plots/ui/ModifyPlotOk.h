// The common end of OK in the dialogs that modify a plot.
#pragma once

#include <optional>
#include <string>

#include "core/Types.h"

class QLineEdit;
class TPlotForm;
struct MultiplePlotRec;

// A plot left without a curve goes, and plotNo and record follow the plot
// shown then; nullopt when no plot is left at all (the dialog just closes).
// Otherwise the title box, cut to 80 characters, names the plot, the window
// and its tab, and is returned.
std::optional<std::string> FinishModifiedPlot(TPlotForm* form, Integer& plotNo, MultiplePlotRec*& record,
                                              QLineEdit* titleEdit);
