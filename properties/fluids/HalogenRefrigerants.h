// The halogenated refrigerants R142b, R143a, R116, R218, R245fa and R41.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

// Saturation pressure of these refrigerants: above TCC the value just below
// it, and an overflowing fit gives error 317 and PCC.
class HalogenRefrigerant : public HelmholtzTableFluid {
 protected:
  using HelmholtzTableFluid::HelmholtzTableFluid;
  Extended PSatFit(Extended T) override;
  // The value just below TCC already at TCC itself.
  bool belowCriticalAtTCC_ = false;
};

class R142b : public HalogenRefrigerant {
 public:
  R142b();
};

class R143a : public HalogenRefrigerant {
 public:
  R143a();
};

class R116 : public HalogenRefrigerant {
 public:
  R116();

 protected:
  HelmholtzDerivs Ideal(Extended tau, Extended delta) override;
};

class R218 : public HalogenRefrigerant {
 public:
  R218();
};

class R245fa : public HalogenRefrigerant {
 public:
  R245fa();
};

class R41 : public HalogenRefrigerant {
 public:
  R41();
};
