/*
 * Asks the factories of groups B, C, D and E in that order and returns the first object made, so
 * an earlier group wins a number that a later one also knows.
 */
#include "properties/fluids/FluidGroups.h"

#include "properties/fluids/FluidGroupB.h"
#include "properties/fluids/FluidGroupC.h"
#include "properties/fluids/FluidGroupD.h"
#include "properties/fluids/FluidGroupE.h"

PropertyObject* CreateHelmholtzFluidOtherGroups(Integer substanceNo) {
  if (PropertyObject* o = CreateHelmholtzFluidGroupB(substanceNo)) return o;
  if (PropertyObject* o = CreateHelmholtzFluidGroupC(substanceNo)) return o;
  if (PropertyObject* o = CreateHelmholtzFluidGroupD(substanceNo)) return o;
  if (PropertyObject* o = CreateHelmholtzFluidGroupE(substanceNo)) return o;
  return nullptr;
}
