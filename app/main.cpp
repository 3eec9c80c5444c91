#include <QApplication>

#include "app/ProgramStart.h"
#include "app/QtMessageFilter.h"
#include "shell/CommandLineUsage.h"

int main(int argc, char* argv[]) {
  // Usage questions and client calls ("--send") are answered before any
  // window or display is needed.
  const int answered = AnswerWithoutProgram(argc, argv);
  if (answered >= 0) return answered;
  CatchStopsOfUnattendedStart(argc, argv);
  InstallQtMessageFilter();
  PrepareDisplay(argc, argv);
  QApplication app(argc, argv);
  // The toolkit has taken its own options out of argv; the rest stay bytes.
  return RunProgram(app, EngineParameters(argc, argv));
}
