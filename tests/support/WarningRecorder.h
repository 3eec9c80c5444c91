// A compile environment that keeps the warnings the solver adds and the
// equation each was attributed to.
#pragma once

#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "solver/SolverState.h"

class WarningRecorder : public TCompileEnvironment {
 public:
  void AddWarning(const std::string& text) override {
    Added.push_back(text);
    AttributedTo.push_back(WarningEquation);
  }
  std::vector<std::string> Added;
  std::vector<EquationRecHndl> AttributedTo;
};
