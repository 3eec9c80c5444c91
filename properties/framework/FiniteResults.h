// Substances whose coefficients come from files the user can edit (NASA.DAT,
// .IDG, .QXV): whatever a damaged file still lets through, a property result
// that is not a finite number becomes an error naming the substance instead
// of a value the solver would carry on with.
#pragma once

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"

// The message of a property of the substance that is not a finite number.
inline std::string NonFiniteResultMessage(Integer substanceNo, const char* property) {
  std::string name = "?";
  if (substanceNo >= 0 && substanceNo < static_cast<Integer>(SubstanceTable.size()))
    name = SubstanceTable[static_cast<std::size_t>(substanceNo)].Name.str();
  return std::string(property) + " of " + name +
         " is not a finite number: the substance's property data give no valid value here.";
}

template <class Base>
class FiniteResults : public Base {
 public:
  using Base::Base;

#define ZOV_FINITE_STATE(op) \
  Extended op(const PropInfoItems& v) override { return Finite(Base::op(v), #op); }
#define ZOV_FINITE_CONST(op) \
  Extended op() override { return Finite(Base::op(), #op); }
  ZOV_FINITE_CONST(MolarMass)
  ZOV_FINITE_CONST(Tcrit)
  ZOV_FINITE_CONST(Pcrit)
  ZOV_FINITE_CONST(vcrit)
  ZOV_FINITE_CONST(aCentricFactor)
  ZOV_FINITE_CONST(Ttriple)
  ZOV_FINITE_CONST(NormalBoilingPt)
  ZOV_FINITE_STATE(Temperature)
  ZOV_FINITE_STATE(Pressure)
  ZOV_FINITE_STATE(Enthalpy)
  ZOV_FINITE_STATE(IntEnergy)
  ZOV_FINITE_STATE(Entropy)
  ZOV_FINITE_STATE(Volume)
  ZOV_FINITE_STATE(Quality)
  ZOV_FINITE_STATE(SpecHeat)
  ZOV_FINITE_STATE(CVF)
  ZOV_FINITE_STATE(Viscosity)
  ZOV_FINITE_STATE(Conductivity)
  ZOV_FINITE_STATE(Prandtl)
  ZOV_FINITE_STATE(SoundSpeed)
  ZOV_FINITE_STATE(SurfaceTension)
  ZOV_FINITE_STATE(VolExpCoef)
  ZOV_FINITE_STATE(Fugacity)
  ZOV_FINITE_STATE(T_sat)
  ZOV_FINITE_STATE(P_sat)
  ZOV_FINITE_STATE(Compressibility)
  ZOV_FINITE_STATE(Enthalpy_vaporization)
  ZOV_FINITE_STATE(IsentropicExponent)
#undef ZOV_FINITE_STATE
#undef ZOV_FINITE_CONST

 protected:
  // The substance-table number of the data; a class that knows it before
  // the factory sets SubstanceNo (its constructor already computes) says so.
  virtual Integer DataSubstanceNo() const { return this->SubstanceNo; }

 private:
  Extended Finite(Extended r, const char* property) {
    if (std::isfinite(r)) return r;
    if (ErrorNo <= 0 && !this->Checking) {
      ErrorText = NonFiniteResultMessage(DataSubstanceNo(), property);
      SetError(ExplainedError);
    }
    return PropertyFailValue;
  }
};
