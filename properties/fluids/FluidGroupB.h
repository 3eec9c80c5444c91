// The Helmholtz fluids of the noble gases, aromatics, alkanes, olefins and a
// few others: a new object for one of their substance numbers, else nullptr.
#pragma once

#include "core/PropertyObject.h"
#include "core/Types.h"

PropertyObject* CreateHelmholtzFluidGroupB(Integer substanceNo);
