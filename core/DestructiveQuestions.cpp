#include "core/DestructiveQuestions.h"

#include "core/Messages.h"

namespace {
Boolean keepsWork = false;
}  // namespace

int AskBeforeDestroying(const std::string& text, int kind, bool withSound) {
  struct Scope {
    Boolean held = keepsWork;
    Scope() { keepsWork = true; }
    ~Scope() { keepsWork = held; }
  } scope;
  return ShowAlert(text, kind, withSound);
}

Boolean AlertKeepsWorkByDefault() { return keepsWork; }
