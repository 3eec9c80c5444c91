// The Helmholtz fluids of the siloxanes, the newer refrigerants R1234yf,
// R1234ze, R143m and R161, the xylenes with ethylbenzene, dimethyl ether and
// dimethyl carbonate: a new object for one of their substance numbers, else
// nullptr.
#pragma once

#include "core/PropertyObject.h"
#include "core/Types.h"

PropertyObject* CreateHelmholtzFluidGroupE(Integer substanceNo);
