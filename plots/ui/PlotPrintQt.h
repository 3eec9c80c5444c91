// Printing the current plot: below the print line of a running job, scaled
// to the page width (never beyond 0.8683 of its size on the screen), its
// description above it when the plot asks for one. The screen plot is left
// as it was.
#pragma once

#include <string>

#include "core/Types.h"

class TQtPrintTarget;

// Prints the current plot into the job the caller began on target.
void PrintCurrentPlot(TQtPrintTarget& target);
