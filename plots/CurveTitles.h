// The markup of axis titles and legends made from variable names and
// units: Greek names in the symbol font, "^" and "_" of units as
// superscripts and subscripts that end at the next separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

// A variable name as plot-text markup (unchanged with subscripts off).
std::string FixedVarName(std::string_view name);
// Units with "^" as "\u", "_" as "\d", each run ended by a "\" before the
// next blank, "*", "/", "-", "[" or "]".
std::string UnitsMarkup(std::string_view units);
// The top of the title under the X axis at axisBottom: below the scale
// labels the axis draws there in its font, with a small gap.
Integer XAxisTitleTop(const PlotWInfoRec& w, Integer axisBottom);
// A title name whose first "_" is followed by the infinity sign gets the
// symbol font for it.
std::string TitleNameMarkup(std::string name);

// The legend entry of a curve: its Y name, opaque, below the plot's top
// left corner, 18 pixels a curve, with the curve's line and symbol before it.
PlotTextRec* AddLegendText(MultiplePlotRec& plot, const PlotInfoRec& curve);
// A label of each point's array index, 6 pixels right of and 10 above the
// point: pointIds when given, else firstIndex + point - 1.
void AddArrayIndexLabels(MultiplePlotRec& plot, const PlotInfoRec& curve, const std::vector<Integer>* pointIds,
                         Integer firstIndex);
