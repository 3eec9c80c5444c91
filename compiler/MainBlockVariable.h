// The one find-or-add of a variable in a block, for what names a variable
// outside the model text: dialogs, plot scales, macros, diagram inputs.
#pragma once

#include <string_view>

#include "core/Types.h"

struct BlockRec;

// The number of block's variable name, added when absent; 0 when there is no
// block or the variable cannot be made. The error number is as it was before
// the call: a failure sets none, and the caller decides what a failure means
// (failure, when given, receives the error the add met; 0 when it met none).
Integer FindOrAddBlockVariable(BlockRec* block, std::string_view name, Integer* failure = nullptr);

// FindOrAddBlockVariable of the main block.
Integer FindOrAddMainVariable(std::string_view name);
