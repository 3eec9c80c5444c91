// The automation client for the program's own code and tests, in the
// toolkit's strings: the exchange itself is platform/AutomationLink.h.
#pragma once

#include <QString>
#include <string>

#include "core/Types.h"
#include "platform/AutomationLink.h"

// The socket of copy n (1 = the first copy), as AutomationSocketFile gives it:
// empty when no private folder can be had, refusal (when given) saying why.
QString AutomationSocketPath(Integer copyNo, std::string* refusal = nullptr);

// Sends line (UTF-8, without line end) to the server at socketPath and waits
// up to timeoutMs for its reply line. reply gets the line (empty without one);
// a reply longer than MaxAutomationReplyBytes counts as none.
int SendAutomationRequest(const QString& socketPath, const std::string& line, int timeoutMs,
                          std::string& reply);
