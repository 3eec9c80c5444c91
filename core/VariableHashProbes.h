// The work of the name-hash lookups of core/VariableLookup.cpp.
#pragma once

// Slots the linear probes have looked at, all blocks together: tests bound a
// lookup's work by it.
inline long long VariableHashSlotsProbed = 0;
