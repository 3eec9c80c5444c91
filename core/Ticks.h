// Millisecond tick source of the abort poll, the beep throttle and timings;
// tests replace it with a clock of their own.
#pragma once

#include <functional>

#include "core/Types.h"

Cardinal GetTickCount();
// Installs a tick source; an empty function restores the steady clock.
void SetTickSource(std::function<Cardinal()> source);
