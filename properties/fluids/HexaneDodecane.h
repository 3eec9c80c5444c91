// n-Dodecane, n-hexane and cyclohexane.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

class n_dodecane : public HelmholtzTableFluid {
 public:
  n_dodecane();
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
  // The estimate itself when the refinement ends with an error pending.
  Extended rho_f(Extended T) override;

 protected:
  // In kg/m3, not reduced.
  Extended LiquidEstimate(Extended T) override;
};

class Hexane : public HelmholtzTableFluid {
 public:
  Hexane();
  // The estimate itself when the refinement moves it by 5 % or more.
  Extended rho_g(Extended T) override;
};

class Cyclohexane : public HelmholtzTableFluid {
 public:
  Cyclohexane();
};
