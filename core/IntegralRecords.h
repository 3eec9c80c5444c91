// The integral records of INTEGRAL calls as the compiler makes them: one
// record per call, chained from the equation's FirstIntegral; the records of
// a block are grouped by integration variable into its IntegralInfo (at most
// MaxIntegralGroups groups). Their stepping is the solver's
// (solver/IntegralRecords.h).
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// A new record: step counters and stage zero, cut counter 100, no links.
IntegralRecPtr CreateIntegralRecord();
// Regroups the integral records (table integrals passed over) of every
// equation of CurrentBlock by integration variable: each group's Count and
// VarNo, each record's IndexInGroup and Group. nGroups ends as the number of
// groups (CurrentBlock->NEqnIntegralVars is what callers pass). A sixteenth variable
// is error 315, %%1 "15".
// Result: the number of records.
Integer GroupIntegrals(Integer& nGroups);
