// SIGTERM, SIGINT and SIGHUP during an unattended run: the first one asks the run to
// stop and is noted here for the run's polls to find; a second one ends the
// program at once, as the signal does by default.
#pragma once

// Catches the signals until ReleaseStopSignals, also those the process was
// started with blocked, which stay unblocked from then on (one sent before
// the process could take it is taken now); a signal noted earlier is
// forgotten. Called while they are caught, it keeps what came meanwhile: a
// stop sent while a run started is that run's. The descriptor becomes
// readable when a signal arrives (so that an event loop waiting for input
// wakes), -1 when it could not be made.
int CatchStopSignals();
// Puts back what the signals did before; the noted signal stays readable.
void ReleaseStopSignals();
// The signal that asked the run to stop, 0 while none came. Safe to call at
// any time and from a tight loop.
int CaughtStopSignal();
// Empties the descriptor CatchStopSignals gave.
void DrainStopSignalWake();
// "SIGTERM", "SIGINT", "SIGHUP" or "signal n".
const char* StopSignalName(int signo);
