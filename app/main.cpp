#include <QApplication>

#include "app/ProgramStart.h"
#include "app/QtMessageFilter.h"
#include "shell/CommandLineUsage.h"

int main(int argc, char* argv[]) {
  // Usage questions and client calls ("--send") are answered before any
  // window or display is needed.
  const int answered = AnswerWithoutProgram(argc, argv);
  if (answered >= 0) return answered;
  InstallQtMessageFilter();
  PrepareDisplay(argc, argv);
  QApplication app(argc, argv);
  return RunProgram(app);
}
