// Variable-information files (.VAR): guesses, bounds, formats and units of
// the variables of a model as tab-separated text.
#pragma once

#include <string>

#include "core/Types.h"

// Reads the file and applies it to the variables of the blocks. applyToBlocks
// and fromLinkButton as the callers pass them ($INCLUDE: true, false).
// Errors through ErrorNo.
void ReadVarInfoFile(const std::string& fileName, Boolean applyToBlocks, Boolean fromLinkButton);
