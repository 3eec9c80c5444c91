// The Helmholtz fluids from acetone to ethanol: the polar short forms,
// hydrogen sulfide, the C6 and C12 hydrocarbons, the hydrogens, carbon
// monoxide, sulfur hexafluoride and ethanol.
#pragma once

#include "core/PropertyObject.h"
#include "core/Types.h"

// A new object for one of their substance numbers, else nullptr.
PropertyObject* CreateHelmholtzFluidGroupC(Integer substanceNo);
