// The evaluator's access to tables: INTERPOLATE/DIFFERENTIATE (241),
// INTERPOLATE2D (242), the table statistics and PROBABILITY (243), the LOOKUP
// families (244-246) and the table members of the one- and two-argument
// families. A table argument names a Lookup table, the Parametric table or a
// lookup file (tables/LookupFiles.h); cells are read one at a time.
#pragma once

#include <string>

#include "core/Types.h"
#include "solver/EvalFrame.h"

struct LookupFileRec;

void EvalInterpolate(EvalFrame& f);      // 241
void EvalInterpolate2D(EvalFrame& f);    // 242
void EvalTableStatistic(EvalFrame& f);   // 243
void EvalLookup(EvalFrame& f);           // 244
void EvalLookupCol(EvalFrame& f);        // 245
void EvalLookupRow(EvalFrame& f);        // 246

// Members of codes 247 and 249: rows or columns of the table named by pool
// entry index (0 with error 581 or 354); the name of column col of that table
// as a pool index (0 when there is none).
Extended LookupTableRowsOrColumns(Integer index, Boolean columns);
// With renaming (a routine's statement LOOKUPCOLNAME$(...) = text) a column
// of a Lookup table becomes the pending target of RenamePendingLookupColumn
// and the result is 0.
Extended LookupColumnNameIndex(Integer index, Integer col, Boolean renaming = false);
// The pending column takes the text of pool index round(-v) ("???" when
// that is no index), its first "\" a line break; false when none is pending.
Boolean RenamePendingLookupColumn(Extended v);
// The caption of tab n of the Lookup (kind 2) or Parametric (kind 1) tables,
// "" when there is none.
std::string TableTabName(Integer kind, Integer n);

// The normal probability of a value between a and b for mean c and
// deviation d.
Extended NormalProbability(Extended a, Extended b, Extended c, Extended d);

// Sorts values[1..n] ascending and applies the same moves to index[1..n];
// values keep their full precision.
void HeapSortWithIndex(Integer n, Extended* values, SmallInt* index);
