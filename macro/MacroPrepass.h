// The passes over the lines of a run before its first statement (REPEAT
// loops, labels) and the fetch of each line (comments, queued IF branches,
// argument references).
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

// REPEAT / body / UNTIL c becomes k: / body / IF c THEN GOTO k+1//NOLOG /
// GOTO k / k+1: with k counting up from 85001.
void ExpandRepeatUntil(std::vector<std::string>& lines);
// Lines ExpandRepeatUntil has passed over looking for an UNTIL, all runs
// together: tests bound the pass by it.
inline long long RepeatUntilLinesScanned = 0;
// Registers the labels of MacroRun.Lines ("n:" at the start of a line, or
// "LABEL n") and takes them off their lines; errors 87, 92 and the 100-label
// limit stop it.
void CollectMacroLabels();
// The next line of the run: a queued IF branch first, as it stands; else the
// line at MacroRun.LineIndex without its comment and with its argument
// references replaced.
std::string FetchMacroLine();
// "%%n" replaced by argument n (from 1), left to right, each reference once:
// a number that ends at a blank, the list separator, ".." or the end. A
// reference that is no argument ends the replacing for the line.
std::string SubstituteMacroArguments(const std::string& line, const std::vector<std::string>& arguments);
