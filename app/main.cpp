#include <QApplication>

#include "app/QtUiHost.h"
#include "app/ScreenFonts.h"
#include "app/TZOV_D.h"
#include "core/Folders.h"
#include "core/Startup.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QtUiHost uiHost;
  SetUiHost(&uiHost);
  InitFolders();
  SetStartupFolders();
  if (!InitializeProgramState()) return 1;
  int result;
  {
    TZOV_D mainWindow;
    mainWindow.show();
    result = app.exec();
  }
  ReleaseScreenFonts();
  return result;
}
