// For the tests that count the warnings a routine raises, one by one: while it
// lives, a plain compile environment is installed, so that CompileEnv().Warnings
// keeps every line in place of the warnings list (which drops repeats).
#pragma once

#include "compiler/CompileEnvironment.h"

class ScopedKeptWarnings {
 public:
  ScopedKeptWarnings() { SetCompileEnvironment(&env_); }
  ~ScopedKeptWarnings() {
    if (&CompileEnv() == &env_) SetCompileEnvironment(nullptr);
  }
  ScopedKeptWarnings(const ScopedKeptWarnings&) = delete;
  ScopedKeptWarnings& operator=(const ScopedKeptWarnings&) = delete;

 private:
  TCompileEnvironment env_;
};
