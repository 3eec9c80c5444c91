// The integral path of the solve driver: every integration variable of
// CurrentBlock is stepped from its start to its end, the blocks that depend
// on it are solved at each point, the integrals commit the point and the
// Integral table gets its rows.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// Solves CurrentBlock (partitioned, with integrals) by stepping its groups in
// order; the blocks after the last group are solved once at the end.
void SolveBlocksWithIntegrals();
// Steps group d (1-based) from its start to its end; an inner group whose
// blocks lie inside d's is stepped across its whole range at every point.
void IntegrateGroup(Integer d);
// Groups that start in the same block run outermost first: by decreasing
// block span.
void OrderGroups();
