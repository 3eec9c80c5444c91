// Complex-number notation of complex-mode blocks: the polar form a<b and the
// part suffixes _R and _I. The two entry points, RewritePolarNotation and
// RewritePartSuffix, are declared in compiler/EquationText.h (the text check
// calls them); these are the scans they are built on.
#pragma once

#include <string_view>

#include "compiler/EquationText.h"
#include "core/Types.h"

// Position (1-based) of the nearest OperatorString character before markPos,
// scanning back from markPos - 1; parentheses are not counted. 0 when none.
Integer FindPolarStart(std::string_view line, Integer markPos);
// Position of the first OperatorString character at parenthesis depth 0 after
// markPos (a ")" closing a group inside the angle is not a candidate, the ")"
// closing the group around the polar form is); length + 1 when none.
Integer FindPolarEnd(std::string_view line, Integer markPos);
