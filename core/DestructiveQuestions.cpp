/*
 * Hands the question to ShowAlertKeepingWork unchanged and returns its answer.
 */
#include "core/DestructiveQuestions.h"

#include "core/Messages.h"

int AskBeforeDestroying(const std::string& text, int kind, bool withSound) {
  return ShowAlertKeepingWork(text, kind, withSound);
}
