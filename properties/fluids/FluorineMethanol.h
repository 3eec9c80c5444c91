// Fluorine, methanol and carbonyl sulfide.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

class Fluorine : public HelmholtzTableFluid {
 public:
  Fluorine();
  // Vapour only.
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;

 protected:
  Extended PSatFit(Extended T) override;
  // Both in kg/m3, not reduced.
  Extended LiquidEstimate(Extended T) override;
  Extended VapourEstimate(Extended T) override;
};

class Methanol : public HelmholtzTableFluid {
 public:
  Methanol();
  // Liquid only.
  Extended Viscosity(const PropInfoItems& Value) override;

 protected:
  Extended PSatFit(Extended T) override;
};

class carbonylSulfide : public HelmholtzTableFluid {
 public:
  carbonylSulfide();
};
