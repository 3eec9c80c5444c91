// The directive processor: statements that begin with "$".
#pragma once

#include <string>

#include "core/Types.h"

// Carries out the directive of one statement; handled is set when the
// statement was a directive it consumed. Errors through ErrorNo.
void ProcessDirective(std::string& line, Boolean& handled);
