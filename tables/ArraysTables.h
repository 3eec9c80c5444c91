// The Arrays tables: after every solution each program unit that asked for
// one gets a read-only table of its array variables, one column per array
// (per column of a two-dimensional array), one row per first index. The
// tables are rebuilt from scratch; widths, formats and colours of columns
// with the same title survive a rebuild.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

struct BlockRec;
struct TDataLink;
struct VariableRec;

// Rebuilds every Arrays table from the current values. Units whose arrays are
// gone lose their table; the last table gone frees the kind's store.
void UpdateArraysTables();
// Copies the current values of a program block's arrays (instance of a
// module) into its existing Arrays table; nothing without one.
void FillArraysTable(BlockRec* block, Boolean module, Integer instance);
// Position of the Arrays table named s (ignoring case), 0 when none. With a
// module block a table also matches without its "\instance" ending.
Integer ArrayTablePosition(std::string_view s, const BlockRec* block);
// Deletes the Arrays table at pos; the last one frees the store.
void DeleteArraysTable(Integer pos);
// Column of the current Arrays table that shows the variable named name
// (its first index ignored), with its cell count; 1 with cells 0 when none.
Integer ArraysColumnOfVariable(std::string_view name, Integer& cells);
// The column title of an array element: X[3] gives X[i], T[3,2] gives T[i,2].
std::string ArrayColumnTitle(std::string_view name);
// The units the variable of a column of the Arrays table named tableName took
// automatically; empty when its units were given (or it has none).
std::string ArraysColumnAutoUnits(std::string_view tableName, const TDataLink& link);
// Rows or columns (columns: true) of the Arrays table named s ("0": the first
// table); 0 without one. Serves NARRAYROWS and NARRAYCOLUMNS.
Integer ArraysTableSize(std::string_view s, bool columns);
