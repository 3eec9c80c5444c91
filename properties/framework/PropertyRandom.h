// The one random generator of the property models' searches (restarts from a
// random point): seeded, so that a run repeats, and reseedable by tests.
#pragma once

#include <cstdint>

#include "core/Types.h"

// A uniform number in [0, 1).
Extended PropertyRandomUnit();
void SeedPropertyRandom(std::uint32_t seed);
