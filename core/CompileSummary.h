// Guesses and bounds of the variables, and the compile summary: the paragraph
// that tells the user how many equations and variables a block has, what fixes
// the other variables, and whether the block can be solved; it also yields the
// degrees-of-freedom count the solver's checks read.
#pragma once

#include <functional>
#include <string>

#include "core/Types.h"

struct BlockRec;

// ---- guesses and bounds ------------------------------------------------------------

// Guesses take the current values, for block number blockNo of BlockList
// (1-based: 1 is the main program) or for every block with -1. A guess
// never becomes the not-set value, -9999 or a NaN: the old guess stays.
void UpdateGuesses(Integer blockNo);
// UpdateGuesses for every block whose AutoUpdateGuesses is set.
void AutoUpdateGuesses();
// In every block of the Equations window that is not a library block: the
// guess of variable varNo, or of every variable when varNo lies outside
// 1..NVars of the block, goes back to the default of its first letter ("@"
// counts as "A"). Returns whether any guess changed.
Boolean ResetGuesses(Integer varNo);
// As ResetGuesses, for the bounds; LowerVarNo and UpperVarNo become 0.
Boolean ResetLimits(Integer varNo);

// ---- compile summary -----------------------------------------------------------------

// The equations of a block that count for the summary: every equation that
// does not come from the Diagram window, and the Diagram equations whose text
// has "@" as its second character.
Integer CountModelEquations(const BlockRec& block);

// The summary of a block (at most 255 characters) with parametricCount
// variables set in the Parametric table; sets CompileDegreesOfFreedom. Sets
// no error.
void CompileSummaryText(const BlockRec& block, Integer parametricCount, std::string& text);

// The time text of the summary: tenths of a second with the decimal mark
// before the last digit ("1.2", ".0" below 100 ms).
std::string CompileTimeText(Cardinal startTick, Cardinal endTick);

// Whether the summary is written in French: the language begins with "FR"
// and the file ZOV.FRA is in the program folder.
Boolean SummaryInFrench();

// ---- shared state of the summary ---------------------------------------------------------

// Written by CompileSummaryText: variables - equations - everything that fixes
// a variable, integration variables included. Read by the solver's checks.
extern Integer CompileDegreesOfFreedom;

// The user's abbreviated language name (three letters, e.g. "FRA", "ENU"),
// set at start from the locale; empty = not known (English).
extern std::string UserLanguageAbbrev;

// Set by the compile pass: tick counts at the start and end of the last
// compile, and the number of Diagram inputs it collected (queued statements
// plus string inputs).
extern Cardinal CompileStartTick;
extern Cardinal CompileEndTick;
extern Integer DiagramInputCount;

// Set by the compile driver while an under-specified block must not be
// reported as such.
extern Boolean UnderspecifiedNotReported;

// Installed by the Diagram window: the number of input items in its text list
// while the window is visible, 0 when it is hidden or absent. Unset = 0.
extern std::function<Integer()> DiagramVisibleInputItems;
