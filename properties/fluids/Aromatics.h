// Benzene and toluene.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

// Declares two fluids that replace those saturation curves which the base's tabulated fits do not
// express for them.
class Benzene : public TwoBranchConductivityFluid {
 public:
  Benzene();

 protected:
  Extended PSatFit(Extended T) override;
  Extended VapourEstimate(Extended T) override;
};

class Toluene : public TwoBranchConductivityFluid {
 public:
  Toluene();

 protected:
  Extended PSatFit(Extended T) override;
};
