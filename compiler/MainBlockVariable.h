// The one find-or-add of a variable in the main block, for what names a
// variable outside the model text: dialogs, plot scales, macros.
#pragma once

#include <string_view>

#include "core/Types.h"

// The number of the main block's variable name, added when absent; 0 when
// there is no main block or the variable cannot be made. The error number is
// as it was before the call: a failure sets none, and the caller decides what
// a failure means.
Integer FindOrAddMainVariable(std::string_view name);
