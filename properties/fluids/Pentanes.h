// Pentane, its isomers and isohexane.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

// The 22-term form with integer exponents: terms 17 to 22 carry exp(-g delta^2).
HelmholtzResidualModel IntegerExponentForm(const Extended (&N)[22], Extended g);
// The saturation fits of neopentane, isohexane and carbonyl sulfide:
// PSat from p1..p4, the unrefined densities from q1..q5 and r1..r6.
AncillaryFit ShortPSat(const Extended (&p)[4]);
AncillaryFit ShortLiquid(const Extended (&q)[5]);
AncillaryFit ShortVapour(const Extended (&r)[6]);

class Pentane : public HelmholtzTableFluid {
 public:
  Pentane();

 protected:
  // cp0 as a polynomial in tau, referred to 273.15 K and 101.325 kPa.
  HelmholtzDerivs Ideal(Extended tau, Extended delta) override;
};

class IsoPentane : public TwoBranchConductivityFluid {
 public:
  IsoPentane();
};

class neopentane : public HelmholtzTableFluid {
 public:
  neopentane();
};

class isohexane : public HelmholtzTableFluid {
 public:
  isohexane();
};
