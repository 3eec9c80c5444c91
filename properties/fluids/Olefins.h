// Ethylene, propylene and the butenes.
#pragma once

#include "properties/fluids/HelmholtzTableFluid.h"

class Ethylene : public HelmholtzTableFluid {
 public:
  Ethylene();

 protected:
  // Fits in powers of tau - 1; at and above TCC the critical density.
  Extended LiquidEstimate(Extended T) override;
  Extended VapourEstimate(Extended T) override;
};

class Propylene : public HelmholtzTableFluid {
 public:
  Propylene();

 protected:
  Extended LiquidEstimate(Extended T) override;
};

// The coefficients a butene object holds.
struct ButeneData {
  Extended a1, a2, c0;
  Extended u[4], v[4];
  Extended a[12];
  Extended NP[6], Nf[5], Ng[6];
};

// 1-butene; isobutene is the same class with the other coefficients in its
// fields.
class Butene1 : public HelmholtzTableFluid {
 public:
  Butene1();
  Extended a1 = 0, a2 = 0, c0 = 0;
  Extended u[5] = {}, v[5] = {};  // [1..4]
  Extended a[13] = {};            // [1..12]
  Extended NP[7] = {}, Nf[6] = {}, Ng[7] = {};

 protected:
  Butene1(const TableFluidConstants& c, const ButeneData& d);

 private:
  // The term tables formed from the fields, read by the evaluators.
  HelmholtzResidualModel residual_;
  HelmholtzIdealModel ideal_;
  AncillaryFit psatFit_, liquidFit_, vapourFit_;
};

class Isobutene : public Butene1 {
 public:
  Isobutene();
};
