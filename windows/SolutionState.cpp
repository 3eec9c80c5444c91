/*
 * Holds the key-variable order and counter, and registers a hook at start-up that sets both counts
 * to zero on a document reset.
 */
#include "windows/SolutionState.h"

#include "core/ModelLifecycle.h"

KeyVariableListRec KeyVariableList;
Integer KeyVariableCounter = 0;

namespace {
void ForgetKeyVariables() {
  KeyVariableList.Count = 0;
  KeyVariableCounter = 0;
}
[[maybe_unused]] const bool KeyVariablesResetRegistered =
    (RegisterDocumentResetHook(DocumentResetStep::KeyVariables, ForgetKeyVariables), true);
}  // namespace
