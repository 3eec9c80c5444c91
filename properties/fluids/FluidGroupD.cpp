/*
 * Creates a fluid object for a substance number through one switch, in which two fluids answer to
 * two numbers each.
 */
#include "properties/fluids/FluidGroupD.h"

#include "properties/fluids/HalogenRefrigerants.h"
#include "properties/fluids/PropaneFamily.h"
#include "properties/fluids/R124.h"
#include "properties/fluids/RefrigerantsR23.h"

PropertyObject* CreateHelmholtzFluidGroupD(Integer substanceNo) {
  switch (substanceNo) {
    case 101:
      return new R142b();
    case 82:
      return new R143a();
    case 85:
      return new R116();
    case 97:
      return new R218();
    case 98:
      return new R245fa();
    case 99:
      return new R41();
    // Both catalogue numbers must be listed, here and for n_butane below, since
    // CreateHelmholtzFluid passes on the number as asked: 39 is not turned into 52 first.
    case 39:
    case 52:
      return new Propane();
    case 40:
    case 54:
      return new n_butane();
    case 53:
      return new Isobutane();
    case 49:
      return new R23();
    case 17:
      return new R123();
    case 86:
      return NewR124();
    case 73:
      return new R125();
    default:
      return nullptr;
  }
}
