// The colour names of macro lines: " Color=Blue" and the like, recorded by
// the plot commands and read back by the macro language.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

// 1 "Blue" ... 16 "White"; any other number "Black".
std::string ColorNumberToName(Integer colorNo);
// A number when the text starts with a digit (0 when it cannot be read),
// else the colour of that name in any letter case; 0 for an unknown name.
Integer ColorNameToNumber(std::string_view text);
