// Which equation and routine the program is working on right now: the
// evaluator's and the compiler's place, read by whoever must attribute
// something to it (the warnings list, the property library, the progress
// window), and the screen resolution PIXELSPERINCH# gives.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// The function number of the evaluation running now (0 in a block). Kept apart
// from the compiler's CurrentFunctionNo (core/Globals.h), which names the function being
// compiled: an evaluation during a compile must not disturb it.
extern Integer EvalFunctionNo;
// The equation under evaluation (nil outside an evaluation).
extern EquationRecHndl CurrentEquation;
// PIXELSPERINCH#: the screen's resolution.
extern Integer PixelsPerInch;
