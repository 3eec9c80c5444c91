// The automation client: sends one request line to a running copy of the
// program and waits for its reply line.
#pragma once

#include <QString>
#include <string>

#include "core/Types.h"

// The socket of copy n (1 = the first copy): "ZOV.dde", "ZOV(n).dde" in the
// folder of the instance locks. Empty when that folder cannot be made or is
// not private to the user.
QString AutomationSocketPath(Integer copyNo);

// Exit codes of the client.
inline constexpr int AutomationCalcsDone = 0;  // reply "CalcsDone"
inline constexpr int AutomationError = 1;      // reply "Error..."
inline constexpr int AutomationNoAnswer = 2;   // no server, or no reply in time

// Longest reply line the client takes.
inline constexpr qsizetype MaxAutomationReplyBytes = 64 * 1024;

// Sends line (UTF-8, without line end) to the server at socketPath and waits
// up to timeoutMs for its reply line. reply gets the line (empty without one);
// a reply longer than MaxAutomationReplyBytes counts as none.
int SendAutomationRequest(const QString& socketPath, const std::string& line, int timeoutMs,
                          std::string& reply);

// True when argv holds "--send": the program runs as a client only.
bool IsAutomationClientCall(int argc, char* argv[]);
// The client's main: zov --send "<line>" [--copy n] [--timeout seconds].
// Prints the reply on standard output; returns the exit code above.
int RunAutomationClient(int argc, char* argv[]);
