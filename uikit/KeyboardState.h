// The Caps Lock key's state, read and switched through the window system
// (X11); elsewhere neither is possible and the callers say so.
#pragma once

// 1 when Caps Lock is on, 0 when off, -1 where the window system does not say.
int CapsLockState();

// Switches Caps Lock as a press and release of the key would; false where
// the window system does not let a program do so.
bool ToggleCapsLock();
