#include "app/AutomationClient.h"

QString AutomationSocketPath(Integer copyNo) { return QString::fromStdString(AutomationSocketFile(copyNo)); }

int SendAutomationRequest(const QString& socketPath, const std::string& line, int timeoutMs,
                          std::string& reply) {
  return SendAutomationLine(socketPath.toStdString(), line, timeoutMs, reply);
}
