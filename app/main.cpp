#include <QApplication>

#include "app/AutomationClient.h"
#include "app/ProgramStart.h"

int main(int argc, char* argv[]) {
  // "--send": a client of a running copy, no window of its own.
  if (IsAutomationClientCall(argc, argv)) return RunAutomationClient(argc, argv);
  QApplication app(argc, argv);
  return RunProgram(app);
}
