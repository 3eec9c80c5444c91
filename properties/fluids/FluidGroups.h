// The Helmholtz fluid classes outside the first group, asked group by group.
#pragma once

#include "core/PropertyObject.h"
#include "core/Types.h"

// A new object of the group class that models substanceNo, else nullptr.
PropertyObject* CreateHelmholtzFluidOtherGroups(Integer substanceNo);
