#include <QApplication>

#include "app/ProgramStart.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  return RunProgram(app);
}
