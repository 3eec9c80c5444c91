// The units of the variables one equation of a function or procedure uses,
// as the Debug window lets the user enter them.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"

// One variable: a local of the function (Par) or variable BlockVarNo of the
// current block.
struct FuncProcUnitsItem {
  std::string Name;  // upper case: the sort key, shown for array elements
  ParRec* Par = nullptr;
  Integer BlockVarNo = 0;
};

// The name and units a row shows; an array element of a function shows its
// list name.
std::string FuncProcUnitsName(const FuncProcUnitsItem& item);
std::string FuncProcUnitsUnits(const FuncProcUnitsItem& item);

// Stores the units typed for each item (cells in item order). A local whose
// units change gets SetUnits and loses AutoSetUnits; for an array element
// every element of that array in function funcNo gets the same units. Any
// change marks the document changed.
void StoreFuncProcUnits(Integer funcNo, const std::vector<FuncProcUnitsItem>& items,
                        const std::vector<std::string>& cells);
