/*
 * Creates a fluid object for a substance number through one switch, and answers nullptr for a
 * number it does not list.
 */
#include "properties/fluids/FluidGroupC.h"

#include "properties/fluids/HexaneDodecane.h"
#include "properties/fluids/Hydrogens.h"
#include "properties/fluids/MonoxideSF6Ethanol.h"
#include "properties/fluids/PolarSulfurFluids.h"

// The caller gets a fresh object on each successful call. A new case also needs a row in
// Catalogue, or CreateHelmholtzFluid stops before asking a factory.
PropertyObject* CreateHelmholtzFluidGroupC(Integer substanceNo) {
  switch (substanceNo) {
    case 107:
      return new Acetone();
    case 128:
      return new NitrousOxide();
    case 110:
      return new SulfurDioxide();
    case 88:
      return new H2S();
    case 89:
      return new n_dodecane();
    case 68:
      return new Hexane();
    case 78:
      return new Cyclohexane();
    case 65:
      return new Hydrogen();
    case 104:
      return new ParaHydrogen();
    case 79:
      return new Deuterium();
    case 67:
      return new CarbonMonoxide();
    case 83:
      return new SF6();
    case 80:
      return new Ethanol();
    default:
      return nullptr;
  }
}
