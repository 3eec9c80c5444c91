// The serial number of the compiled model.
#pragma once

#include "core/Types.h"

// Moves on at every compile pass and every ClearCompiledModel: what is worked
// out from a compiled model (its unit findings) holds while it stays the same.
extern Cardinal CompiledModelSerial;
