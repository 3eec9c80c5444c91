// Carbon monoxide, sulfur hexafluoride and ethanol.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

class CarbonMonoxide : public HelmholtzTableFluid {
 public:
  CarbonMonoxide();
};

class SF6 : public HelmholtzTableFluid {
 public:
  SF6();
};

class Ethanol : public HelmholtzTableFluid {
 public:
  Ethanol();
};
