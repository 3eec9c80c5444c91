// The evaluator's side of the property functions: codes 209..223 take the
// substance identifier and the inputs off the value stack, hand them to the
// call site's substance object and push the result.
#pragma once

#include "core/Types.h"

// Installs the handlers of codes 209..223 in the evaluator.
void InstallPropertyCallHandlers();

// Whether the pooled name (trimmed, any case) is a line of "fluids.txt" in
// the incompressible-fluid folder of the user library; on a match the error
// number is cleared.
Boolean IsIncompressibleFluidName(Integer strIndex);

// Start-up of the property library: empties the ideal-gas record table,
// connects the substance table's cache hook and installs the handlers.
void InstallPropertyLibrary();
