// Unit problems and automatically set units of the whole model, asked after
// a solve (the Solve Table command's closing messages).
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

// With the automatic unit check on, no error pending and a solution: checks
// the equations of the functions in use, then of the blocks in use (the main
// block and the called ones), storing each result in UnitsOK; true at the
// first equation with a problem. CurrentBlock is kept.
Boolean HasUnitErrors();

// One unit problem: the line (from 1) of the equation in the Equations text,
// 0 for none, and what the check says of it.
struct TUnitFinding {
  Integer Line = 0;
  std::string Message;
};
// Under the same conditions, every problem, in the order HasUnitErrors
// checks (the functions' equations, then the blocks'); the error state and
// CurrentBlock are kept.
std::vector<TUnitFinding> ModelUnitFindings();

// Under the same conditions, outside complex mode: "Check the units for: "
// and at most five names of function parameters and block variables whose
// units were set automatically, cut to maxLen; false with text empty when
// there is none.
Boolean HasAutoSetUnits(std::string& text, Integer maxLen);
