// The fluorinated propane R227ea and the cyclic butane RC318.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

class R227ea : public HelmholtzTableFluid {
 public:
  R227ea();

 protected:
  // Never above PCC.
  Extended PSatFit(Extended T) override;
  // In kg/m3, not reduced.
  Extended VapourEstimate(Extended T) override;
};

class RC318 : public HelmholtzTableFluid {
 public:
  RC318();
};
