// Postfix code written by hand for the benches.
#pragma once

#include "core/Globals.h"
#include "core/PostfixCode.h"

inline void Emit(EquationRec& e, Integer element) {
  e.PolArray.push_back(element);
  e.NPols = static_cast<Integer>(e.PolArray.size());
}

inline void EmitConst(EquationRec& e, Extended v) {
  e.ConArray.push_back(v);
  e.ConUnitsArray.push_back(0);
  e.NCons = static_cast<Integer>(e.ConArray.size());
  Emit(e, CodeConstant);
}
