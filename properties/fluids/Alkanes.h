// The normal alkanes from heptane to decane.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

// Declares one class per alkane; each adds just a constructor that feeds its own data to the
// shared base.
class n_heptane : public HelmholtzTableFluid {
 public:
  n_heptane();
};

class n_octane : public HelmholtzTableFluid {
 public:
  n_octane();
};

class n_nonane : public HelmholtzTableFluid {
 public:
  n_nonane();
};

class n_decane : public HelmholtzTableFluid {
 public:
  n_decane();
};
