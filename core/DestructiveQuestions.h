// Questions whose first answer deletes or replaces the user's work (a table,
// a plot, a file): a typed Return or a closed box keeps it.
#pragma once

#include <string>

#include "core/Types.h"

// ShowAlert for such a question: the box's default button is the answer
// that decides nothing (DefaultAlertAnswer of the kind's buttons).
int AskBeforeDestroying(const std::string& text, int kind, bool withSound);
// Whether the alert being shown now is such a question; hosts make its
// keeping answer the default button.
Boolean AlertKeepsWorkByDefault();
