// The pair solvers of the Helmholtz fluids: from two inputs in SI (codes
// ordered, In1 < In2) to the complete state in the working record.
#pragma once

#include "core/Types.h"

class GenEOS;
struct EOSStateRec;

// When false, every state takes the full test against the refined saturated
// densities and ends, none the shortcut for states plainly off the dome; the
// answers are the same either way (tests compare the two).
extern bool HelmholtzPlainStateShortcuts;

// Fills rec (T, P, v, u, h, s, x) from rec.Value1 (code In1) and rec.Value2
// (code In2); failures in the global error state.
void SolveEOSPair(GenEOS& fluid, EOSStateRec& rec, Integer In1, Integer In2);
