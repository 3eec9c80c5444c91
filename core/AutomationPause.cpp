#include "core/AutomationPause.h"

#include "core/Ticks.h"

Cardinal LastAutomationRequestTick = 0;

Boolean ScriptRequestsFollowing() {
  return LastAutomationRequestTick != 0 && TicksApart(LastAutomationRequestTick, GetTickCount()) < AutomationPauseMs;
}
