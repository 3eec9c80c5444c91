// Questions whose first answer deletes or replaces the user's work (a table,
// a plot, a file): a typed Return or a closed box keeps it.
#pragma once

#include <string>

// ShowAlert for such a question: the box's default button is the answer
// that decides nothing (DefaultAlertAnswer of the kind's buttons), which is
// also what a run nobody attends takes.
int AskBeforeDestroying(const std::string& text, int kind, bool withSound);
