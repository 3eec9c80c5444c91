// The macro lines the new-plot dialog records for each curve it makes.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

// "NewPlot Name='<plot>' Table=<table>  X=..  Y=..  Rows=f..l  Line=n  Symbol=n
// Color=n" for a new plot's first curve; "OverlayPlot ..." with the colour
// by name and "  RIGHT" for a curve on the right scale otherwise. table is
// named as the macro language names it ('Table 1', ARR2, INT1).
std::string PlotMacroLine(Boolean newPlot, std::string_view plotName, std::string_view table,
                          const PlotInfoRec& curve);
