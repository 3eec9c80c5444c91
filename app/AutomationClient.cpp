/*
 * Converts socket paths between QString and UTF-8 std::string, leaving the work to the platform
 * calls.
 */
#include "app/AutomationClient.h"

QString AutomationSocketPath(Integer copyNo, std::string* refusal) {
  return QString::fromStdString(AutomationSocketFile(copyNo, refusal));
}

int SendAutomationRequest(const QString& socketPath, const std::string& line, int timeoutMs,
                          std::string& reply) {
  // The link's result code is returned unchanged.
  return SendAutomationLine(socketPath.toStdString(), line, timeoutMs, reply);
}
