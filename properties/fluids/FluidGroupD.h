// The Helmholtz fluids of the halogenated refrigerants R142b to R125 and of
// propane and the butanes: a new object for one of their substance numbers,
// else nullptr.
#pragma once

#include "core/PropertyObject.h"
#include "core/Types.h"

PropertyObject* CreateHelmholtzFluidGroupD(Integer substanceNo);
