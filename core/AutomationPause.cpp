/*
 * Combines a running flag with the last request's tick to tell whether scripted requests are still
 * arriving.
 */
#include "core/AutomationPause.h"

#include "core/Ticks.h"

Cardinal LastAutomationRequestTick = 0;
Boolean AutomationRequestRunning = false;

Boolean ScriptRequestsFollowing() {
  return AutomationRequestRunning ||
         (LastAutomationRequestTick != 0 && TicksApart(LastAutomationRequestTick, GetTickCount()) < AutomationPauseMs);
}
