// The ideal-gas class: every property of a gas whose enthalpy and entropy
// follow from two integrals of its heat capacity and whose state obeys
// P v = R T. Air is the class's own gas; the species, NASA and .IDG gases
// replace only the two integrals (and, for some, the specific heat).
#pragma once

#include "core/PropertyObject.h"
#include "properties/classic/IdealGasData.h"

// The high-temperature enthalpy correlation of dry air, kJ/kg on its own
// base, T in K.
Extended AirHighH(Extended T);

class IdealG : public PropertyObject {
 public:
  // An object of air (gas 201) with its reference state set up.
  IdealG();

  Integer RefNo = 0;
  Extended TRef = 0, PRef = 0;   // K, kPa
  Extended hRef = 0, sRef = 0;   // per kmol; per kg after the set-up on the mass basis
  Extended CpAvg = 0;            // start slope of the temperature searches
  Extended R = 0;                // gas constant, per kmol or per kg like hRef
  Extended MW = 0;
  Integer ViscType = 0, CondType = 0;
  Extended DipoleV = 0, ek = 0, sigma = 0;
  Extended h0 = 0, s0 = 0;       // offsets that make h(TRef) = hRef, s(TRef, PRef) = sRef
  Extended TLow = 0, THigh = 0;  // span of the property plots, K
  AirPropDataRecHndl PropDataHndl = nullptr;  // shared, never freed by the object

  Extended MolarMass() override;
  Extended Tcrit() override;
  Extended Pcrit() override;
  Extended vcrit() override;
  Extended diPoleF() override;
  Extended Temperature(const PropInfoItems& Value) override;
  Extended Pressure(const PropInfoItems& Value) override;
  Extended Enthalpy(const PropInfoItems& Value) override;
  Extended IntEnergy(const PropInfoItems& Value) override;
  Extended Entropy(const PropInfoItems& Value) override;
  Extended Volume(const PropInfoItems& Value) override;
  Extended Quality(const PropInfoItems& Value) override;
  Extended SpecHeat(const PropInfoItems& Value) override;
  Extended CVF(const PropInfoItems& Value) override;
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
  Extended Prandtl(const PropInfoItems& Value) override;
  Extended SoundSpeed(const PropInfoItems& Value) override;
  Extended SurfaceTension(const PropInfoItems& Value) override;
  Extended VolExpCoef(const PropInfoItems& Value) override;
  Extended aCentricFactor() override;
  Extended Fugacity(const PropInfoItems& Value) override;
  Extended Ttriple() override;
  Extended enthalpyoffusion() override;
  Extended LJ_ek() override;
  Extended LJ_sigma() override;
  Extended Phase(const PropInfoItems& Value) override;
  Extended Compressibility(const PropInfoItems& Value) override;
  Extended IsentropicExponent(const PropInfoItems& Value) override;
  void Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& theXData,
             PlotValues& theYData) override;

  // h(T) and the integral of cp/T, T in K, in SI on the active basis,
  // including h0 and s0.
  virtual Extended IntCpdt(Extended T);
  virtual Extended IntCpDTdt(Extended T);
  virtual Extended isIdealG();

 protected:
  struct Bare {};
  // Only the PropertyObject fields: a derived class sets its own constants and
  // then calls SetupRefs.
  explicit IdealG(Bare);

  // The basis conversion of R, CpAvg, hRef, sRef and the offsets h0, s0. Leaves
  // the unit-conversion switch cleared, NIndVar 2 and VarType (1, 2).
  void SetupRefs();

  bool MolarBasis() const;
  // The gas constant per kmol (8.31434) on the active basis.
  Extended BasisGasConstant() const;
  // Adds a range warning text (cut to 255 characters).
  static void Warn(const std::string& text);
  // cp in user units from a temperature in K (kind 8, times 1000 for J).
  Extended SpecHeatToUser(Extended cp) const;

 private:
  struct StateInputs;
  bool ClassifyPair(const PropInfoItems& in, const int actions[8], StateInputs& st);
  // Two inputs (else error 201), classified; true when a value is to be computed.
  bool TwoInputState(const PropInfoItems& in, const int actions[8], StateInputs& st);
  // T of a pair of P, s and v; TRef for any other pair.
  Extended TemperatureOfPair(const StateInputs& st);
  Extended TemperatureFromEnthalpy(Extended h);
  Extended TemperatureFromEnergy(Extended u);
  Extended TemperatureFromEntropyAnd(Integer otherCode, Extended s, Extended other);
  Extended TemperatureOf(Integer code, Extended value);
  // CallWithInputs with the unit conversion off: SI in and out.
  Extended CallInSI(Extended (PropertyObject::*op)(const PropInfoItems&), Integer n, Integer c1, Extended v1,
                    Integer c2, Extended v2);
  // A constant of the record in user units; error 334 with what when absent.
  Extended RecordConstant(Extended AirPropDataRec::*field, Extended minimum, const char* what, Integer kind);
  // The one temperature input of a transport property, in K; false when
  // nothing is to be computed (errors 136 and 215, validation, a pending error).
  bool TransportInput(const PropInfoItems& Value, const char* function, Integer help, const char* data, bool hasData,
                      Extended& T);
  Extended TransportWarnCheck(Extended T, Extended lo, Extended hi, const char* what);
};

class Air : public IdealG {
 public:
  Air() = default;
  Extended SpecHeat(const PropInfoItems& Value) override;
};
