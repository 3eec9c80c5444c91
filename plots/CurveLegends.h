// One line of text per curve for the lists that name the curves of a plot:
// its number, how it was made (fit, contour, regression, property-plot
// line) and what it shows.
#pragma once

#include <string>

#include "core/Settings.h"
#include "core/Types.h"
#include "plots/records/PlotRecords.h"

// The unit label of a property-plot quantity, starting with a blank (empty
// for codes without units). Sets form to the fixed style and, for the known
// codes, the digits that values of that quantity are shown with; a negative
// 6 is specific volume without plot-text markup.
std::string UnitLabelText(Integer code, const UnitInfoRec& units, DecForm& form);

// The list line of a curve (empty for none), at most 255 characters.
// A contour variable's name comes from the main block.
std::string CurveLegendText(const PlotInfoRec* curve, const UnitInfoRec& units);
std::string CurveLegendText(const PlotInfoRec* curve);  // active unit system
