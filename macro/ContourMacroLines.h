// The NEWCONTOURPLOT line of the X-Y-Z plot set-up read back: what a macro
// replays into the set-up's state and controls.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"
#include "plots/XYZPlotSetup.h"

struct ContourMacroRequest {
  std::string Table;    // the table's name, without quotes
  std::string X, Y, Z;  // column names; an empty Z means 2-D table data
  XYZPlotKind Kind = XYZPlotKind::Lines;
  Boolean Legend = false;
  Integer Resolution = 15;  // 0..XYZResolutionMax
  std::string Limit[3][3];  // [x, y, z][minimum, maximum, interval] as typed
  Boolean HasLimit[3][3] = {};
};

// Reads a line; false with problem naming what is wrong (an unknown
// keyword, a type, a legend or a resolution outside 0..101, a missing
// table).
Boolean ReadContourMacroLine(std::string_view line, ContourMacroRequest& request, std::string& problem);

// Puts the request into a dialog state opened on the named table (found
// among the kinds' tables, ignoring case) and into its controls; columns are
// found by name. False with problem for a table or column that is not there.
Boolean ApplyContourMacroRequest(const ContourMacroRequest& request, ContourSetupState& s, ContourSetupControls& c,
                                 std::string& problem);
