/*
 * Turns a substance number into a new object of the matching fluid class through one switch, with
 * nullptr for the numbers it does not list.
 */
#include "properties/fluids/FluidGroupB.h"

#include "properties/fluids/Alkanes.h"
#include "properties/fluids/Aromatics.h"
#include "properties/fluids/FluorineMethanol.h"
#include "properties/fluids/NobleGases.h"
#include "properties/fluids/Olefins.h"
#include "properties/fluids/Pentanes.h"
#include "properties/fluids/Refrigerants227.h"

// The signature is that of HelmholtzFluidFactory. The case numbers have to agree with the numbers
// in Catalogue, because CreateHelmholtzFluid passes a number on only after finding its row there.
// An allocation failure leaves as std::bad_alloc, which CreateHelmholtzFluid catches.
PropertyObject* CreateHelmholtzFluidGroupB(Integer substanceNo) {
  switch (substanceNo) {
    case 35:
      return new Pentane();
    case 91:
      return new Toluene();
    case 125:
      return new Benzene();
    case 93:
      return new R227ea();
    case 62:
      return new RC318();
    case 34:
      return new Ethylene();
    case 61:
      return new Propylene();
    case 140:
      return new Butene1();
    case 141:
      return new Isobutene();
    case 90:
      return new Fluorine();
    case 64:
      return new Methanol();
    case 139:
      return new carbonylSulfide();
    case 75:
      return new XENON();
    case 87:
      return new KRYPTON();
    case 84:
      return new n_heptane();
    case 81:
      return new n_octane();
    case 100:
      return new n_nonane();
    case 102:
      return new n_decane();
    case 60:
      return new IsoPentane();
    case 137:
      return new neopentane();
    case 138:
      return new isohexane();
    default:
      return nullptr;
  }
}
