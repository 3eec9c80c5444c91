// Transport models of the Helmholtz fluids that bring no correlation of their
// own: coefficient fits with generalized dense-gas corrections (GenEOST1),
// extended corresponding states (GenEOST2), none (GenEOST3) and a free-volume
// liquid model (GenEOST4).
#pragma once

#include "properties/helmholtz/GenEOS.h"

class GenEOST1 : public GenEOS {
 public:
  GenEOST1() = default;
  // Indexed 1..13 ([0] unused): selector, dilute-gas range and C4..C7,
  // liquid range and L10..L13.
  Extended ConCoef[14] = {};
  Extended VisCoef[14] = {};

  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;

  // The pieces of the model, in SI (Pa-s, W/m-K), for a state at T (K) with
  // reduced density rhor.
  Extended DiluteViscosity(Extended T);
  Extended LiquidViscosity(Extended T);
  Extended DiluteConductivity(Extended T, Integer missingError);
  Extended LiquidConductivity(Extended T);
  // Dense-gas terms: viscosity in micropoise (Stiel-Thodos type; the free-volume
  // fluids take the non-polar form and only warn above rho_r 2.6), conductivity
  // in W/m-K (error 141 above rho_r 2.8, the result then -1).
  Extended DenseViscosityTerm(Extended rhor, bool polarForm, bool warnOnly);
  Extended DenseConductivityTerm(Extended rhor);

 protected:
  explicit GenEOST1(bool withDefaults) : GenEOS(withDefaults) {}
  void RangeWarning(Extended lo, Extended hi, Extended T);
  // The common frame with the reduced density; false when the operation
  // returns its preset.
  bool FittedFrame(const PropInfoItems& Value, bool viscosity, Extended& T, Extended& v, Extended& x, Extended& rhor);
  // Dilute gas plus dense-gas term, W/m-K; false (error 141) above rho_r 2.8.
  bool VapourConductivity(Extended T, Extended rhor, Integer missingError, Extended& k);
  // A dilute-gas fit of coefficients c: false (error missingError) without
  // data; a range warning outside its temperatures.
  bool DiluteFitUsable(const Extended* c, Extended T, Integer missingError, const char* what);
  // A liquid fit: false outside its temperatures, with a warning or, without
  // a range, error 215.
  bool LiquidFitInRange(const Extended* c, Extended T, const char* what);
};

class GenEOST4 : public GenEOST1 {
 public:
  GenEOST4() = default;
  Extended vo[4] = {};  // [1..3]
  Extended co[3] = {};  // [1..2]; co[1] = -999: no liquid conductivity
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;

 protected:
  explicit GenEOST4(bool withDefaults) : GenEOST1(withDefaults) {}
};

class GenEOST2 : public GenEOS {
 public:
  GenEOST2() = default;
  Extended Tt = 0, Pt = 0, rhotl = 0, rhotv = 0;
  Extended sigma = 0, eps_k = 0, C0 = 0, Eg = 0;
  Extended Fv[5] = {};  // [1..4]
  Extended Ev[8] = {};  // [1..7]
  Extended Et[9] = {};  // [1..8]
  Extended Gt[3] = {};  // [1..2]
  Extended Gi[10] = {};  // [1..9]
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
  // Dilute-gas viscosity, micropascal-seconds.
  Extended DiluteViscosity(Extended T) const;

 protected:
  explicit GenEOST2(bool withDefaults) : GenEOS(withDefaults) {}
};

class GenEOST3 : public GenEOS {
 public:
  GenEOST3() = default;
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;

 protected:
  explicit GenEOST3(bool withDefaults) : GenEOS(withDefaults) {}
};
