// The Calculator window: a stay-on-top window where each line typed and ended
// with Enter is evaluated (windows/CalculatorEngine).
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "core/Types.h"
#include "windows/CalculatorEngine.h"

class QTextEdit;

class TCalculator : public QWidget {
  Q_OBJECT
 public:
  explicit TCalculator(QWidget* parent = nullptr);
  ~TCalculator() override;

  QTextEdit* Editor;
  Integer LineNo = 0;
  Integer HoldNVars = 0;
  TCalculatorEngine Engine;
  // Runs Calculate > Solve (set by the main window).
  std::function<void()> OnSolve;

  void FormActivate();
  void FormDeactivate();
  // Enter on the caret's line.
  void EditorEnter();
  // Hides the window and removes the calculator's variables.
  void FormClose();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// Calculator windows opened in this run; the help text shows only in the first.
extern Integer CalculatorCreations;
