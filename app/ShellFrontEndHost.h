// The front end's host in the program: forwards what the compile pass asks
// of the Equations window to it; everything of windows not built yet keeps
// the headless answers.
#pragma once

#include "frontend/FrontEndHost.h"

class TZOV_D;

class TShellFrontEndHost : public TFrontEndHost {
 public:
  explicit TShellFrontEndHost(TZOV_D* mainWindow) : main_(mainWindow) {}
  void ShowEquationsWindow() override;
  bool EquationsWindowActive() override;
  void ShowAndFocusEquations() override;
  // Remakes the screen fonts and applies them to the Equations window.
  void PreferencesFileIncluded() override;

 private:
  TZOV_D* main_;
};
