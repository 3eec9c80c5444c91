// The throttle of the message beep (BeepThrottled in core/Messages.h).
#pragma once

// Forgets the last beep: the next one sounds at once.
void ResetBeepThrottle();
