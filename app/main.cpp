#include <QApplication>

#include "app/QtUiHost.h"
#include "app/TZOV_D.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QtUiHost uiHost;
  SetUiHost(&uiHost);
  TZOV_D mainWindow;
  mainWindow.show();
  return app.exec();
}
