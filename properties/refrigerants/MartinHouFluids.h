// The Martin-Hou refrigerant and blend classes: R11 carries the constants of
// one fluid and implements the property operations of all of them; R404A
// adds the density fits of the blend transport properties; UserFluid reads
// its record from a .QXV file.
#pragma once

#include <string>

#include "core/PropertyObject.h"
#include "properties/framework/FiniteResults.h"
#include "properties/refrigerants/MartinHouData.h"

// The lowest temperature of a Martin-Hou fluid's plots, R: its own limit
// unless that is the unset -999, else 420 R or 0.65 Tc when that is lower.
Extended MartinHouPlotTLow(Extended TPlotMin, Extended Tc);

// Attempts of one saturation point of the plots before its position is given up.
inline constexpr Integer MartinHouSaturationTries = 1000;
// The work of the plots' saturation rules since the last reset: the points
// asked for, the state solves they took, and the most one point took. Tests
// bound a broken fluid's plots by these.
struct MartinHouSaturationWork {
  long long Points = 0, Solves = 0;
  Integer MostForOnePoint = 0;
};
extern MartinHouSaturationWork MartinHouSaturationSolves;

class R11 : public PropertyObject {
 public:
  R11();  // the R11 fluid itself
  // The class of substance number n (the 20 built-in ones), or nullptr.
  static R11* Create(Integer substanceNo);

  bool isBlend = false;
  Integer RefNo = 0;
  Extended MW = 0;
  Extended TPlotMin = 0, TPlotMax = 0, PPlotMin = 0, PPlotMax = 0;
  FreonPropDataRecPtr PropDataPtr = nullptr;

  Extended isIdealGas() override;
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
  Extended T_sat(const PropInfoItems& Value) override;
  Extended P_sat(const PropInfoItems& Value) override;
  Extended enthalpyoffusion() override;
  Extended LJ_ek() override;
  Extended LJ_sigma() override;
  Extended Phase(const PropInfoItems& Value) override;
  Extended Compressibility(const PropInfoItems& Value) override;
  Extended NormalBoilingPt() override;
  Extended Enthalpy_vaporization(const PropInfoItems& Value) override;
  void Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& theXData,
             PlotValues& theYData) override;
  // cv by a difference of internal energies, after SpecHeat on the same inputs.
  virtual Extended SpecHeat_v(const PropInfoItems& Value);

 protected:
  struct Bare {};
  explicit R11(Bare) {}
  // Writes the constants of fluid fluidNo's class row.
  void SetConstants(Integer fluidNo);
  void MakeCurrent();
  // Resolves the state of the inputs for output code outCode.
  void Resolve(Integer outCode, const PropInfoItems& v, bool checking);
  void Resolve(Integer outCode, const PropInfoItems& v) { Resolve(outCode, v, Checking); }
  Integer UorH() const { return VarType[1] == 4 || VarType[2] == 4 ? 3 : 4; }
  Extended StateProperty(Integer code, const PropInfoItems& v, const char* name);
  Extended SaturationProperty(Integer code, const PropInfoItems& Value);
  // Makes (T, P) the object's two inputs; the caller restores its own.
  PropInfoItems UseTP(Extended T, Extended P);
  // True (with error 215 naming what, silent while Checking) for a fluid without an equation of state.
  bool NoEquationOfState(const char* what);
  bool HasNoEquationOfState() const { return PropDataPtr != nullptr && PropDataPtr->NoEquationOfState; }
  Extended TwoPhaseError(const char* name, Extended x, Integer help);
  Extended Tc() const { return PropDataPtr->QQ[42]; }

  Extended TSurTenMin = 0, TSurTenMax = 0, SurTenC = 0, SurTenX = 0;
  Extended DipoleV = 0, ek = 0, sigmaLJ = 0;

 private:
  Extended TransportOfState(bool viscosity, const PropInfoItems& v);
  Extended VaporFit(bool viscosity, Extended T);
  Extended LiquidFit(bool viscosity, Extended T);
  void RangeMessage(Extended lo, Extended hi, Extended T, bool error);
};

// The blends whose transport properties are fits in density.
class R404A : public R11 {
 public:
  explicit R404A(Integer fluidNo);
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;

  Extended GrhoC = 0;
  Extended AG[3] = {}, BG[6] = {}, AGC[2] = {}, BGC[4] = {};

 private:
  Extended BlendTransport(bool viscosity, const PropInfoItems& v);
};

// A fluid of a user's .QXV file (substance numbers 142..999).
class UserFluid : public FiniteResults<R11> {
 public:
  explicit UserFluid(Integer theSubstanceNo);

 protected:
  Integer DataSubstanceNo() const override { return RefNo; }
};

// Reads the .QXV file into the record under n, or reuses the record held
// there. Errors 355 (cannot open) and 336 (bad or missing value); on an
// error no record remains.
void ReadUserFluidFile(const std::string& path, Integer n, Extended& MW, bool& isBlend);

// The object of a Martin-Hou substance number (built-in or .QXV), or nullptr.
PropertyObject* CreateMartinHouObject(Integer substanceNo);
