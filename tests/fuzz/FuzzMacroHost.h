// The macro host of the fuzz targets: no window, no Escape, a clock that
// jumps a minute per pause, and a stop after a number of statements so a
// fuzzed loop ends.
#pragma once

#include "macro/MacroHost.h"
#include "macro/MacroInterpreter.h"

namespace fuzz {

class FuzzMacroHost : public TMacroHost {
 public:
  explicit FuzzMacroHost(int maxStatements) : maxStatements_(maxStatements) {}
  void ProcessMessages() override {
    if (++statements > maxStatements_) MacroRun.StopRequested = true;
  }
  bool EscapePressed() override { return false; }
  Cardinal TickCount() override { return clock; }
  void Sleep(Cardinal) override { clock += 60000; }
  int statements = 0;
  Cardinal clock = 0;

 private:
  int maxStatements_;
};

}  // namespace fuzz
