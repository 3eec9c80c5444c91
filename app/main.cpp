#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AutomationClient.h"
#include "app/ProgramStart.h"
#include "shell/CommandLine.h"

int main(int argc, char* argv[]) {
  // Usage questions are answered before any window or display is needed.
  const std::vector<std::string> params(argv + (argc > 0 ? 1 : 0), argv + argc);
  const UsageRequestType usage = CommandLineUsageRequest(params);
  if (usage != UsageRequestType::None) {
    std::FILE* out = usage == UsageRequestType::Help ? stdout : stderr;
    std::fputs(CommandLineUsageText().c_str(), out);
    return usage == UsageRequestType::Help ? 0 : 2;
  }
  // "--send": a client of a running copy, no window of its own.
  if (IsAutomationClientCall(argc, argv)) return RunAutomationClient(argc, argv);
  QApplication app(argc, argv);
  return RunProgram(app);
}
