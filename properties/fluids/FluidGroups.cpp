#include "properties/fluids/FluidGroups.h"

#include "properties/fluids/FluidGroupB.h"
#include "properties/fluids/FluidGroupC.h"

PropertyObject* CreateHelmholtzFluidOtherGroups(Integer substanceNo) {
  if (PropertyObject* o = CreateHelmholtzFluidGroupB(substanceNo)) return o;
  if (PropertyObject* o = CreateHelmholtzFluidGroupC(substanceNo)) return o;
  return nullptr;
}
