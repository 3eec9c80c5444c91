// The main window: a multiple-document window whose child windows are the
// Equations, Solution, tables, plots and the others.
#pragma once

#include <QMainWindow>
#include <string>

class QMdiArea;

class TZOV_D : public QMainWindow {
  Q_OBJECT
 public:
  explicit TZOV_D(QWidget* parent = nullptr);
  QMdiArea* MdiArea() const { return mdiArea_; }

 private:
  QMdiArea* mdiArea_;
};

// The start-up of the program's state, in the order the main window's
// creation needs it: the main block, the engine's start-up initialisation
// (under the locale's decimal mark), then the preferences (preferencesFile,
// else "ZOV.PRF" of the working folder; the built-in preferences when there
// is none or it cannot be read) and the screen fonts. The folders are set
// before (InitFolders, SetStartupFolders). False when the program must end.
bool InitializeProgramState(const std::string& preferencesFile = {});
