// The parameter list of a function or procedure header line as the Formatted
// Equations window shows it: the names as written (an array range once, by
// its written text), the colon before the outputs, and the COMMON names.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"

struct FunctionHeaderList {
  std::vector<std::string> Inputs, Outputs;  // display texts of the shown parameters
  std::vector<std::string> Common;           // names of the COMMON entries
};

FunctionHeaderList FunctionHeaderParameters(const FunctionRec& f);

// " (a, b : c)" from the list; empty when there are no parameters.
std::string FunctionHeaderListText(const FunctionHeaderList& list);
// "$Common x, y"; empty when there are no COMMON entries.
std::string FunctionCommonLineText(const FunctionHeaderList& list);
