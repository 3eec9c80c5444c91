// The refrigerants R23, R123 and R125 with transport models of their own, and
// R124 with the hard-sphere liquid scheme.
#pragma once

#include "properties/fluids/HalogenRefrigerants.h"

class R23 : public HalogenRefrigerant {
 public:
  R23();
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;

 protected:
  HelmholtzDerivs Ideal(Extended tau, Extended delta) override;
};

class R123 : public HelmholtzTableFluid {
 public:
  R123();
  // Both warn outside 253-425 K and answer all the same.
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;

 protected:
  // From the saturation pressure and a compressibility estimate.
  Extended VapourEstimate(Extended T) override;

 private:
  void WarnOutsideRange(Extended T, const char* what);
};

class R125 : public HelmholtzTableFluid {
 public:
  R125();
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
};
