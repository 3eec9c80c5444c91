// The Lookup table TRACE: the iteration history of the variables $TRACE
// names, made after a solve and replacing the previous one.
#pragma once

#include "core/Types.h"

// Builds TRACE from TracedVarNos and TraceHistory: column 1 "Iteration"
// 1..M, then one column per traced variable titled with its name and the
// block that solved it ("Blk n"), holding its guess and its values. A
// previous TRACE table is deleted first. False (error set) when it could not
// be made, or when nothing is traced.
Boolean MakeTraceTable();
// Frees the traced variables' histories (after the table was made).
void DisposeTraceRecords();
