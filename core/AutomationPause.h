// When a script's requests to the automation server follow one another.
#pragma once

#include "core/Types.h"

// The tick count at the end of the automation server's last request (0:
// none). While a script's requests follow one another, work for the screen
// that can wait (laying out a long text below the view, marking its links)
// waits for the script to pause: the next request may replace the text.
extern Cardinal LastAutomationRequestTick;
// Set while the automation server serves a request.
extern Boolean AutomationRequestRunning;
constexpr Cardinal AutomationPauseMs = 500;
// A request runs, or one ended less than AutomationPauseMs ago.
Boolean ScriptRequestsFollowing();
