// Moist air (AirH2O): dry air and water vapour as ideal gases, every property
// per unit of dry air, from three inputs one of which is the total pressure.
// The correlations of water and dry air, the state shared by all moist-air
// objects, and the class with its property operations.
#pragma once

#include <initializer_list>

#include "properties/classic/IdealG.h"

// What the last resolution found: T, P in user units, R, W; which inputs were
// known; the 1-based input position of T, P, R, W and B (kept from an earlier
// call where the code was not read).
struct PsychStateRec {
  Extended T = 0, P = 0, R = 0, W = 0;
  Boolean TKnown = false, PKnown = false, WKnown = false, RKnown = false, BKnown = false, DKnown = false,
          HKnown = false;
  Integer TPos = 0, PPos = 0, RPos = 0, WPos = 0, BPos = 0;
};
extern PsychStateRec PsychState;

// ---- correlations (T in K where named so, else in user units) ----

// Dry-air enthalpy, kJ/kg on an arbitrary base; error 210 and 999 below 0 K.
Extended hAirK(Extended T);
// Dry-air enthalpy in user units, zero at 0 C (0 F); always per unit mass.
Extended hAir(Extended T);
// Liquid water (ice at and below 273.15 K), user units, per kmol of water on the molar basis.
Extended hWater(Extended T);
// Saturation pressure of water vapour over water (over ice below 273.15 K), kPa, T in K.
Extended PsatWater(Extended T);
// T in K at which PsatWater equals p (kPa), by secant steps from T0 (K).
Extended TsatWater(Extended T0, Extended p);
// Saturated-vapour enthalpy in user units (per kmol of water on the molar
// basis); pws the saturation pressure in user units.
Extended SatVapor(Extended T, Extended& pws);
// Virial coefficients of water vapour (m3/mol, m6/mol2) and their T derivatives, T in K.
Extended Bww(Extended T);
Extended dBwwdT(Extended T);
Extended Cwww(Extended T);
Extended dCwwwdT(Extended T);
// Entropy of water vapour at T and its partial pressure pw, user units.
Extended sVapor(Extended T, Extended pw);
Extended WSat(Extended T, Extended P);
Extended WGivenWetBulb(Extended T, Extended Tw, Extended P);
// Dry-bulb T from W, R and P; 0 on failure.
Extended TGivenWR(Extended W, Extended R, Extended P);

class PSYCH : public IdealG {
 public:
  PSYCH();

  Extended isIdealGas() override;
  Extended MolarMass() override;
  Extended Temperature(const PropInfoItems& Value) override;
  Extended Pressure(const PropInfoItems& Value) override;
  Extended Enthalpy(const PropInfoItems& Value) override;
  Extended IntEnergy(const PropInfoItems& Value) override;
  Extended Entropy(const PropInfoItems& Value) override;
  Extended Volume(const PropInfoItems& Value) override;
  Extended SpecHeat(const PropInfoItems& Value) override;
  Extended CVF(const PropInfoItems& Value) override;
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
  Extended WetBulb(const PropInfoItems& Value) override;
  Extended DewPoint(const PropInfoItems& Value) override;
  Extended AbsHum(const PropInfoItems& Value) override;
  Extended RelHum(const PropInfoItems& Value) override;
  Extended Prandtl(const PropInfoItems& Value) override;
  Extended SoundSpeed(const PropInfoItems& Value) override;
  Extended VolExpCoef(const PropInfoItems& Value) override;
  void Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& theXData,
             PlotValues& theYData) override;

  // T (user units) at which the state with T in place of the V input at Vpos
  // has volume v; the not-set value with error 383 on failure. Without an R
  // input the state's R is stored in PsychState.
  Extended TGivenV(Integer Vpos, Boolean RKnown, const PropInfoItems& Value, Extended Tstart, Extended v);

 private:
  // The inputs an operation read; unknown values are -1.
  struct Inputs {
    Extended T = -1, P = -1, H = -1, V = -1, B = -1, D = -1, W = -1, R = -1;
    bool t = false, p = false, h = false, v = false, b = false, d = false, w = false, r = false;
    Integer tPos = 0, pPos = 0, vPos = 0, bPos = 0, rPos = 0, wPos = 0;
  };
  using Op = Extended (PropertyObject::*)(const PropInfoItems&);

  // Fills PsychState from the three inputs; sets the error on failure. With
  // checkOnly only the inputs are read and checked.
  void ResolvePsychState(const char* name, const PropInfoItems& Value, bool checkOnly = false);
  // Reads the inputs an operation accepts (codes in accepted, passing over
  // those in ignored); other codes and a count other than 3 set error.
  bool ReadInputs(const PropInfoItems& Value, std::initializer_list<Integer> accepted,
                  std::initializer_list<Integer> ignored, Integer error, Inputs& in);
  // op with three inputs in place of the object's own; codes restored afterwards.
  Extended Call3(Op op, Integer c1, Extended v1, Integer c2, Extended v2, Integer c3, Extended v3);
  Extended hGivenT(Extended T);
  Extended WGivenV(Extended v, Extended T, Extended P);
  Extended TGivenB(const Inputs& in, const PropInfoItems& Value, Extended Tstart);
  Extended WetBulbResidual(Extended& Tw, Extended h, Extended P, Extended R, Extended W);
  // The state's W after a resolution: AbsHum of the inputs when R is one of them.
  Extended ResolvedW(const PropInfoItems& Value);
  Extended Transport(const PropInfoItems& Value, const char* name, Op op, Extended a, Extended b, Extended fail);
  Extended Difference(const PropInfoItems& Value, Op op, Extended d);
};
