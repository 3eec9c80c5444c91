// Xenon and krypton, each by its twelve-term short equation.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

class XENON : public HelmholtzTableFluid {
 public:
  XENON();
};

class KRYPTON : public HelmholtzTableFluid {
 public:
  KRYPTON();
};
