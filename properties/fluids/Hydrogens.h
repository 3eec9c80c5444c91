// Normal hydrogen, parahydrogen and deuterium.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

// The saturated densities of the hydrogens are plain sums in theta^(1/3)
// times the critical density, unrefined.
class HydrogenIsotope : public HelmholtzTableFluid {
 protected:
  using HelmholtzTableFluid::HelmholtzTableFluid;
  Extended LiquidEstimate(Extended T) override;
  Extended VapourEstimate(Extended T) override;
};

class Hydrogen : public HydrogenIsotope {
 public:
  Hydrogen();
};

class ParaHydrogen : public HydrogenIsotope {
 public:
  ParaHydrogen();
  Extended Viscosity(const PropInfoItems& Value) override;
};

class Deuterium : public HelmholtzTableFluid {
 public:
  Deuterium();

 protected:
  // From a heat capacity in three temperature ranges.
  HelmholtzDerivs Ideal(Extended tau, Extended delta) override;
};
