// The edits of the unit-string list dialog, on a sorted list of unit
// strings. Each returns whether the list changed; the dialog marks the list
// modified as its buttons say.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

// Adds the trimmed text when it is not empty and not yet in the list (same
// text); keeps the list sorted.
Boolean AddUnitString(std::vector<std::string>& list, const std::string& text);
// Adds the trimmed units of every variable of every block in use.
void MergeModelUnits(std::vector<std::string>& list);
// Sorted as the dialog's list shows it.
void SortUnitStrings(std::vector<std::string>& list);
