// Acetone, nitrous oxide, sulfur dioxide and hydrogen sulfide.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

class Acetone : public HelmholtzTableFluid {
 public:
  Acetone();
};

class NitrousOxide : public HelmholtzTableFluid {
 public:
  NitrousOxide();
};

class SulfurDioxide : public HelmholtzTableFluid {
 public:
  SulfurDioxide();
};

class H2S : public HelmholtzTableFluid {
 public:
  H2S();

 protected:
  // exp of the sum, not 1 plus it.
  Extended LiquidEstimate(Extended T) override;
};
