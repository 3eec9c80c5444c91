#include <QApplication>

#include "app/TZOV_D.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  TZOV_D mainWindow;
  mainWindow.show();
  return app.exec();
}
