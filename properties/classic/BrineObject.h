// Aqueous secondary coolants (glycols, alcohols, ammonia and salt
// solutions): every property is an 18-term polynomial in concentration and
// temperature about the correlation's mean point, or an exact integral of the
// specific-heat polynomial. Pressure enters only the enthalpy.
#pragma once

#include "core/PropertyObject.h"

// Coefficient k multiplies (x - xm)^i (T - Tm)^j, (i, j) from BrineExponents.
using C17 = Extended[18];

struct BrineExponentPair {
  int i, j;
};
extern const BrineExponentPair BrineExponents[18];

class BrineObject : public PropertyObject {
 public:
  BrineObject();

  VariableString Name;  // short name shown in messages
  Extended Tm = 0;      // mean temperature, C
  Extended xm = 0;      // mean concentration, mass percent
  Extended T_low = 0, T_high = 0;  // C; T_low is also the reference of u, h and s
  Extended x_low = 0, x_high = 0;  // mass percent
  Extended MWB = 0;     // molar mass of the solute, kg/kmol
  C17 C_FreezingPt = {};    // C
  C17 C_density = {};       // kg/m3
  C17 C_spHeat = {};        // J/(kg K)
  C17 C_Conductivity = {};  // W/(m K)
  C17 C_viscosity = {};     // ln(mPa s)

  Extended isIdealGas() override;
  Extended FreezingPt(const PropInfoItems& Value) override;
  Extended Volume(const PropInfoItems& Value) override;
  Extended SpecHeat(const PropInfoItems& Value) override;
  Extended CVF(const PropInfoItems& Value) override;
  Extended IntEnergy(const PropInfoItems& Value) override;
  Extended Enthalpy(const PropInfoItems& Value) override;
  Extended Entropy(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Prandtl(const PropInfoItems& Value) override;
  Extended MolarMass_soln(const PropInfoItems& Value) override;

  // T in C, x in mass percent.
  Extended Regress(const C17& C, Extended T, Extended x) const;
  // The integrals of cp dT and cp/theta dtheta from T_low to T (C), J/kg and J/(kg K).
  Extended BrineEnergyIntegral(const C17& C, Extended x, Extended T) const;
  Extended BrineEntropyIntegral(const C17& C, Extended x, Extended T) const;
  // The molar mass of the solution at the concentration among the inputs.
  Extended GetMolarMass(const PropInfoItems& Value);

 protected:
  // Copies a table of 18 rows (freezing T, density, cp, k, ln mu).
  void SetCoefficients(const Extended (&table)[18][5]);

 private:
  // The checked temperature (C) and concentration of an operation, looked for
  // among the first `among` inputs; false when nothing is to be computed, with
  // result the value to return. word names the property in the messages.
  bool Inputs(const PropInfoItems& Value, int among, const char* word, Extended initial, Extended& result,
              Extended& T, Extended& x, Extended& TUser, Integer* pPos = nullptr);
  bool ConcentrationInRange(Extended x, const char* what);
  // A value of the model's units in the user's units, per kmol on the molar basis.
  Extended PerBasis(Integer kind, Extended value, const PropInfoItems& Value);
};

// A temperature of the user's scale in C, and back (with its unit letter).
Extended ToCelsius(Extended T);
Extended FromCelsius(Extended T, char& letter);
