// Removing the variables that nothing uses any more: those no equation of the
// last compile refers to and no table column, diagram item, plot curve or
// limit of another variable names. The kept variables are renumbered in their
// blocks, and every record that holds their numbers follows, whether or not
// its window exists. Qt-free.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

struct BlockRec;

struct PurgeCounts {
  Integer UnusedVariables = 0;    // of the main block and of the subprograms in use
  Integer UnusedSubprograms = 0;  // subprogram blocks (not from a library) no longer in use
};

// Which variables of a block are used (index 1..NVars; entry 0 unused): in use
// by the last compile, referred to by a DUPLICATE template, or named as the
// guess, lower or upper limit of another. For the main block also the columns
// of the Parametric and Integral tables, the diagram's items and the plots.
std::vector<bool> UsedVariables(const BlockRec& block);

// Counts what a purge would remove. Call after a compile of the model.
PurgeCounts CountUnusedVariables();

// The question's second argument: " and N unused Subprogram(s)", empty for none.
std::string UnusedSubprogramsText(Integer count);

// The purge should ask (message 642) rather than report that nothing is
// unused: at least one variable or one subprogram goes.
inline bool PurgeHasWork(const PurgeCounts& c) { return c.UnusedVariables >= 1 || c.UnusedSubprograms > 0; }

// Removes the unused variables and subprograms. Returns the main block's map
// from old to new variable numbers (index = old number, 0 = removed; entry 0
// is 0). Renumbered: the blocks' variables, name hashes and limit references,
// VariableComments, the Parametric and Integral table columns, the diagram's
// items and the plots' curves, texts, objects and axis bindings; the Arrays
// tables are freed (a solve makes them again). The compiled model's lists of
// the blocks are emptied: a compile must follow.
std::vector<SmallInt> PurgeUnusedVariables();
// The report's live variables follow the main-block map of a purge; the
// Report window sets it while it exists.
extern void (*ReportPurgeHook)(const std::vector<SmallInt>& map);

// Applies a main-block map to every record outside the blocks that holds
// main-block variable numbers (tables, diagram, plots, traced variables, the
// Min/Max and uncertainty choices, VariableComments).
void RenumberMainVariableReferences(const std::vector<SmallInt>& map);
