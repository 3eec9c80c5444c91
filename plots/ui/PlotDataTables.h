// "Get Data": the points of plot curves as new two-column Lookup tables, one
// per curve, each named by the user.
#pragma once

#include <string_view>
#include <vector>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

class QWidget;
struct MultipleTableRec;

// Asks a name for each curve, from the last to the first, and makes its
// table of X and Y values. An empty or cancelled name skips the curve; a
// name a Lookup table has already is refused with the input-error sound. A
// null curve ends the export. True when any curve was given a name.
Boolean DumpPlotCurvesToTables(QWidget* parent, const std::vector<const PlotInfoRec*>& curves);

// A new current Lookup table of columns x rows named name, its window shown
// in front; nil (input-error sound) when a Lookup table has that name or
// the table cannot be made.
MultipleTableRec* CreatePlotDataTable(Integer columns, Integer rows, std::string_view name);
