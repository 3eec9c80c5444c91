// State resolution of the Martin-Hou fluids: any two of T, P, h, u, s, v, x
// (in the user's units) to the whole state, left in MHResults; the pair
// routines work in English units on MHState.
#pragma once

#include "core/Types.h"

// 1 T, 2 P, 3 h, 4 u, 5 s, 6 v, 7 x in user units, 8 the transport path's
// saturation pressure, 12 the pool index of the phase text. Indexed 1..12.
extern Extended MHResults[13];
// Fluid of the state in MHResults; -99 when it may not be reused.
extern Integer MHResultsFluidNo;

// The running call's inputs (English units, smaller code first) and context.
struct MHSolveFrameRec {
  Extended Value1 = 0, Value2 = 0;
  Integer SubstanceNo = 0;
  bool Checking = false;
  bool isBlend = false;
  Extended MW = 0;
};

// Leaves the state of the two inputs in MHResults, or the error number set.
// Output codes 9 and above ask for the transport path: Value1/Value2 are then
// T (R) and P (psia), and MHResults[6] gets v (ft3/lbm), [8] Psat (psia).
void SolveMartinHouState(Integer SubstanceNo, bool Checking, bool isBlend, Extended MW, Extended PPlotMax,
                         Integer NIndVar, Integer OutCode, Integer Code1, Integer Code2, Extended Value1,
                         Extended Value2);

// Entries 1..upTo of MHResults := value, so that no later input matches.
void ResetMartinHouResults(int upTo, Extended value);
// Installs the resets of MHResults: new document, unit-system change,
// discarded compiled model. Safe to call more than once.
void InstallMartinHouResets();
