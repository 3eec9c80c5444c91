// The 22 built-in ideal gases with a fixed heat capacity: each supplies its
// constants and the two integrals of its molar cp; everything else is IdealG's.
#pragma once

#include <string>

#include "properties/classic/IdealG.h"

struct IdealGasSpeciesRow;

class IdealGasSpecies : public IdealG {
 public:
  Extended IntCpdt(Extended T) override;
  Extended IntCpDTdt(Extended T) override;

 protected:
  explicit IdealGasSpecies(const IdealGasSpeciesRow& row);
  // The reference set-up and the constants set after it; called by the
  // constructor of the class that is created.
  void Finish();
  // The integrals per kmol without offsets, T in K.
  virtual Extended MolarH(Extended T) = 0;
  virtual Extended MolarS(Extended T) = 0;

  const IdealGasSpeciesRow& row_;

 private:
  void RangeWarning(Extended T, bool enthalpy) const;
};

// cp = a/T^2 + b/T + c + d T + e T^2 + f T^3 (N2: separate rows for h and s).
class PolynomialIdealGas : public IdealGasSpecies {
 protected:
  PolynomialIdealGas(const IdealGasSpeciesRow& row, const Extended* hCoef, const Extended* sCoef);
  Extended MolarH(Extended T) override;
  Extended MolarS(Extended T) override;

 private:
  const Extended* h_;
  const Extended* s_;
};

#define ZOV_POLYNOMIAL_GAS(Name) \
  class Name : public PolynomialIdealGas { \
   public: \
    Name(); \
  };
ZOV_POLYNOMIAL_GAS(CH4)
ZOV_POLYNOMIAL_GAS(C2H2)
ZOV_POLYNOMIAL_GAS(C2H4)
ZOV_POLYNOMIAL_GAS(C2H6)
ZOV_POLYNOMIAL_GAS(CH3OH)
ZOV_POLYNOMIAL_GAS(C2H5OH)
ZOV_POLYNOMIAL_GAS(C3H8)
ZOV_POLYNOMIAL_GAS(C4H10)
ZOV_POLYNOMIAL_GAS(CO)
ZOV_POLYNOMIAL_GAS(CO2)
ZOV_POLYNOMIAL_GAS(H2)
ZOV_POLYNOMIAL_GAS(H2O)
ZOV_POLYNOMIAL_GAS(N2)
ZOV_POLYNOMIAL_GAS(O2)
ZOV_POLYNOMIAL_GAS(NO2)
ZOV_POLYNOMIAL_GAS(SO2)
ZOV_POLYNOMIAL_GAS(NO)
#undef ZOV_POLYNOMIAL_GAS

class C5H12 : public IdealGasSpecies {
 public:
  C5H12();

 protected:
  Extended MolarH(Extended T) override;
  Extended MolarS(Extended T) override;
};

// Constant cp.
class ConstantCpGas : public IdealGasSpecies {
 protected:
  ConstantCpGas(const IdealGasSpeciesRow& row, Extended cp);
  Extended MolarH(Extended T) override;
  Extended MolarS(Extended T) override;

 private:
  Extended cp_;
};

class He : public ConstantCpGas {
 public:
  He();
};

class Ar : public ConstantCpGas {
 public:
  Ar();
};

// cp/R = B + C [(D/T)/sinh(D/T)]^2 + E [(F/T)/cosh(F/T)]^2 + G [(H/T)/sinh(H/T)]^2.
class C8H18 : public IdealGasSpecies {
 public:
  C8H18();
  Extended SpecHeat(const PropInfoItems& Value) override;

  Extended Cpc[7] = {};

 protected:
  C8H18(const IdealGasSpeciesRow& row, const Extended* cpc);
  Extended MolarH(Extended T) override;
  Extended MolarS(Extended T) override;
};

class C6H14 : public C8H18 {
 public:
  C6H14();
};

// The species object of a built-in substance number; nil when the number is
// not one of the 22.
IdealG* CreateIdealGasSpecies(Integer substanceNo);
