/*
 * Serves water and ice properties by turning the inputs named in VarType into one solved state,
 * held in the shared SteamStateCache in the user's units, and reading or combining its slots.
 * Derivative properties such as SpecHeat and SoundSpeed solve neighbouring states through
 * CallWithInputs, which overwrites that cache, so what is still needed must be copied out or the
 * cache saved first. Some methods lean on the cache left by another: SpecHeat_v solves nothing for
 * its own inputs and needs a solved state beforehand. Failures show in ErrorNo, with fillers such
 * as -999, -99 or 999 as results. While Checking is set, the numerical derivatives are skipped.
 */
#include "properties/classic/SteamNBS.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "properties/classic/SteamCore.h"
#include "properties/classic/SteamState.h"

namespace {

constexpr Extended MW = SteamMolarMass;
constexpr Integer SyntaxHelp = 129;
// These codes serve both as input kinds in VarType and as slot numbers in SteamStateCache, so
// renumbering one breaks both uses.
enum : Integer { cT = 1, cP = 2, cH = 3, cU = 4, cS = 5, cV = 6, cX = 7 };

using CacheCopy = std::array<Extended, SteamStateCacheSize + 1>;
// Copies the whole cache by value, because a solve at a perturbed state replaces all that a caller
// may still want to read.
CacheCopy SaveCache() {
  CacheCopy c;
  std::copy(std::begin(SteamStateCache), std::end(SteamStateCache), c.begin());
  return c;
}
void RestoreCache(const CacheCopy& c) { std::copy(c.begin(), c.end(), std::begin(SteamStateCache)); }

// Slots are in the user's units; formulas that need K, kPa or m3/kg must convert what they read
// here.
Extended& Cached(Integer code) { return SteamStateCache[code]; }

bool Molar() { return ActiveUnitInfo.Specific == SpecificType::Molar; }
bool English() { return ActiveUnitInfo.Units == UnitType::Eng; }

// Takes the value in the model's base units, such as K or kPa. It switches
// PropertyUnitConversionOn to true and leaves it so.
Extended ConstantInUserUnits(PropertyKind kind, Extended value) {
  PropertyUnitConversionOn = true;
  ToUserUnits(kind, value);
  return value;
}

// Strict bounds keep near-saturated states usable: 0.0005 counts as liquid and 0.9995 as vapour,
// while 0.5 is two-phase. Codes outside 0 to 1 for single phases also give false.
bool TwoPhaseQuality(Extended x) { return x > 0.001L && x < 0.999L; }

void RejectTwoPhase(const char* what, Extended x, Integer help) {
  SetError(214, {what, FormatNumberAuto(x, 4)});
  ErrorHelpContext = help;
}

// The object's Checking flag, cleared for its lifetime.
class CheckingOff {
 public:
  // The old value is saved in the initializer list, before the body clears the flag; the
  // destructor puts it back on early returns too.
  explicit CheckingOff(Boolean& flag) : flag_(flag), saved_(flag) { flag = false; }
  ~CheckingOff() { flag_ = saved_; }

 private:
  Boolean& flag_;
  Boolean saved_;
};

// The residual viscosity and conductivity coefficients of the 1985
// formulations, rows by power of 1/Tr - 1, columns by power of rhor - 1.
constexpr Extended ViscosityB[6][7] = {
    {0.5132047L, 0.2151778L, -0.2818107L, 0.1778064L, -0.0417661L, 0, 0},
    {0.3205656L, 0.7317883L, -1.070786L, 0.460504L, 0, -0.01578386L, 0},
    {0, 1.241044L, -1.263184L, 0.2340379L, 0, 0, 0},
    {0, 1.476783L, 0, -0.4924179L, 0.1600435L, 0, -0.003629481L},
    {-0.7782567L, 0, 0, 0, 0, 0, 0},
    {0.1885447L, 0, 0, 0, 0, 0, 0}};
constexpr Extended ConductivityB[5][6] = {
    {1.3293046L, -0.40452437L, 0.2440949L, 0.018660751L, -0.12961068L, 0.044809953L},
    {1.7018363L, -2.2156845L, 1.6511057L, -0.76736002L, 0.37283344L, -0.1120316L},
    {5.2246158L, -10.124111L, 4.9874687L, -0.27297694L, -0.43083393L, 0.13333849L},
    {8.7127675L, -9.5000611L, 4.3786606L, -0.91783782L, 0, 0},
    {-1.8525999L, 0.9340469L, 0, 0, 0, 0}};

constexpr Extended TransportTr = 647.27L;
// Reducing densities in lbm/ft3. Viscosity: as the formulation has it. The
// conductivity formulation reduces by 317.763 kg/m3 as well; a reducing
// density of 321.96 would make the liquid's conductivity 2 % low.
constexpr Extended ViscosityRhoStar = 19.83687916697880L;
// One kg/m3 is about 0.062428 lbm/ft3, so 317.763 kg/m3 becomes about 19.837 lbm/ft3.
constexpr Extended KgPerM3InLbmPerFt3 = 0.3048L * 0.3048L * 0.3048L / 0.45359237L;
constexpr Extended ConductivityRhoStar = 317.763L * KgPerM3InLbmPerFt3;

// Double sum of B[i][j] (1/Tr - 1)^i (rhor - 1)^j; IntegerPower takes the exponent first. Zero
// entries are skipped to save work.
Extended ViscosityReducedSum(Extended Tr, Extended rhor) {
  Extended sum = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 7; ++j)
      if (ViscosityB[i][j] != 0) sum += ViscosityB[i][j] * IntegerPower(i, 1 / Tr - 1) * IntegerPower(j, rhor - 1);
  return sum;
}

Extended ConductivityReducedSum(Extended Tr, Extended rhor) {
  Extended sum = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 6; ++j)
      if (ConductivityB[i][j] != 0)
        sum += ConductivityB[i][j] * IntegerPower(i, 1 / Tr - 1) * IntegerPower(j, rhor - 1);
  return sum;
}

// Cached T in degrees F and v in ft3/lbm; Tr and rhor of the given reducing density.
void ReducedState(Extended rhoStar, Extended& TF, Extended& Tr, Extended& rhor) {
  // Works on copies, so the cache keeps the user's units. The temperature goes by way of
  // Fahrenheit back to K: 212 F gives 373.15 K and Tr = 0.5765.
  TF = Cached(cT);
  ToEnglishUnits(-1, TF, MW);
  Extended v = Cached(cV);
  ToEnglishUnits(cV, v, MW);
  Tr = ((TF - 32) / 1.8L + 273.15L) / TransportTr;
  rhor = (1 / v) / rhoStar;
}

}  // namespace

// The constants block is shared by all steam objects, so it is made only if absent; it must exist
// before a state is solved.
SteamNBS::SteamNBS() {
  SetPropInfo();
  isIce = false;
  EnsureSteamConstants();
}

// The solved state lands in SteamStateCache. outCode names the property wanted; the caller reads
// its slot, and others, afterwards.
void SteamNBS::Resolve(const PropInfoItems& Value, Integer outCode) {
  SolveSteamState(Checking, isIce, NIndVar, outCode, VarType[1], VarType[2], Value[1], Value[2], SubstanceName());
}

std::string SteamNBS::SubstanceName() const {
  const bool known = SubstanceNo > 0 && SubstanceNo < static_cast<Integer>(SubstanceTable.size());
  return known ? SubstanceTable[SubstanceNo].Name.str() : std::string(isIce ? "Ice" : "Steam");
}

// Asks for u unless u is itself an input, in which case h is asked for. Used by methods that need
// the state as a whole rather than one property.
Integer SteamNBS::StateOutCode() const { return VarType[1] == cU || VarType[2] == cU ? cH : cU; }


// ---- constants -----------------------------------------------------------------------------

Extended SteamNBS::isIdealGas() { return 0; }
Extended SteamNBS::MolarMass() { return MW; }
Extended SteamNBS::diPoleF() { return 1.8L; }
Extended SteamNBS::aCentricFactor() { return 0.34429L; }

// Separate from the 647.27 K that reduces temperature in the transport and surface tension
// formulas; that value belongs to their coefficients.
Extended SteamNBS::Tcrit() { return ConstantInUserUnits(pkTemperature, 647.134L); }
Extended SteamNBS::Pcrit() { return ConstantInUserUnits(pkPressure, 22064); }
Extended SteamNBS::Ttriple() { return ConstantInUserUnits(pkTemperature, 273.16L); }

Extended SteamNBS::vcrit() {
  // The constant is per kg, so the molar volume is the converted value times the molar mass.
  const Extended v = ConstantInUserUnits(pkVolume, 0.0031059L);
  return Molar() ? v * MW : v;
}

Extended SteamNBS::enthalpyoffusion() {
  // The reverse of vcrit: the constant is molar, so a mass basis divides by the molar mass, giving
  // roughly 333.6 kJ/kg.
  const Extended h = ConstantInUserUnits(pkEnthalpy, 6010);  // per kmol
  return Molar() ? h : h / MW;
}

// The English value is the same length in feet: 2.641e-10 / 0.3048 = 8.6647e-10.
Extended SteamNBS::LJ_sigma() { return English() ? 8.664698162729658e-10L : 2.641e-10L; }
// The English value is the same temperature in degrees Rankine: 809.1 * 1.8 = 1456.38.
Extended SteamNBS::LJ_ek() { return English() ? 1456.38L : 809.1L; }

// ---- state properties ------------------------------------------------------------------------

Extended SteamNBS::StateProperty(const PropInfoItems& Value, Integer code) {
  // ErrorNo is not tested here, so after a failed solve the returned slot has no meaning; callers
  // must look at ErrorNo.
  Resolve(Value, code);
  return Cached(code);
}

Extended SteamNBS::Finite(Extended value, const char* property) const {
  return FiniteSteamResult(value, SubstanceName(), property);
}

Extended SteamNBS::Temperature(const PropInfoItems& Value) { return StateProperty(Value, cT); }
Extended SteamNBS::Pressure(const PropInfoItems& Value) { return StateProperty(Value, cP); }
Extended SteamNBS::IntEnergy(const PropInfoItems& Value) { return StateProperty(Value, cU); }
Extended SteamNBS::Entropy(const PropInfoItems& Value) { return StateProperty(Value, cS); }
Extended SteamNBS::Volume(const PropInfoItems& Value) { return StateProperty(Value, cV); }
Extended SteamNBS::Quality(const PropInfoItems& Value) { return StateProperty(Value, cX); }
Extended SteamNBS::Enthalpy(const PropInfoItems& Value) {
  const Extended h = StateProperty(Value, cH);
  return ErrorNo > 0 ? SteamFailValue : h;
}

// ---- specific heats and sound speed ------------------------------------------------------------

Extended SteamNBS::SpecHeat(const PropInfoItems& Value) {
  // Wipes the property slots so that nothing read after the solve can be left over from an earlier
  // state.
  for (int i = 1; i <= 10; ++i) SteamStateCache[i] = -999;
  Extended cp = -99;
  // With h as an input the state is solved by asking for u instead, so that h is not both input
  // and output.
  if (VarType[1] == cH || VarType[2] == cH)
    IntEnergy(Value);
  else
    Enthalpy(Value);
  if (ErrorNo > 0) return -99;
  const Extended x = Cached(cX);
  if (TwoPhaseQuality(x)) {
    RejectTwoPhase("SpecHeat", x, 139);
    return -99;
  }
  // CVF and SoundSpeed go on reading the cache after this method, so the state at the caller's
  // inputs has to survive the calls below.
  const CacheCopy saved = SaveCache();
  Extended T = Cached(cT), P = Cached(cP);
  // Moves a saturated state clear of the dome, where T and P alone would not fix the phase. At 100
  // kPa liquid is taken at 100.01 kPa and vapour at 99.9 kPa and 0.01 degrees hotter.
  if (x == 1) T += 0.01L;
  if (x <= 0.01L) P *= 1.0001L;
  if (x >= 0.999L) P *= 0.999L;
  if (!Checking && ErrorNo <= 0) {
    Extended TK = T;
    FromUserUnits(pkTemperature, TK);
    // Keeps both points of the backward difference on one side of the ice point. From exactly
    // 273.15 K, liquid uses 273.1515 and 273.1505 K, ice 273.149 and 273.148 K.
    if (std::fabs(TK - 273.15L) < 0.001L) T += isIce ? -0.001L : 0.0015L;
    // Saturated and subcooled liquid both become -100, so that comparing two qualities compares
    // phases.
    auto quality = [] { return Cached(cX) < 0.001L ? -100 : Cached(cX); };
    const Extended h1 = CallWithInputs(&PropertyObject::Enthalpy, 2, cT, T, cP, P);
    const Extended x1 = quality();
    const Extended h2 = CallWithInputs(&PropertyObject::Enthalpy, 2, cT, T - 0.001L, cP, P);
    Extended x2 = quality();
    // A jump above 100 over 0.001 degrees is a phase change even if the qualities agree; 999
    // forces the forward difference.
    if (std::fabs(h2 - h1) > 100 && x1 == x2) x2 = 999;
    if (x1 == x2) {
      cp = (h1 - h2) / 0.001L;
    } else {
      // The lower point lies in another phase, so the slope is taken upward from h1 instead.
      const Extended h3 = CallWithInputs(&PropertyObject::Enthalpy, 2, cT, T + 0.001L, cP, P);
      cp = (h3 - h1) / 0.001L;
    }
  }
  RestoreCache(saved);
  return Finite(cp, "SpecHeat");
}

// Reads the state from the cache, not from Value, so SpecHeat or another solve must come first. cv
// is the change of u over a 0.1 degree step at constant volume.
Extended SteamNBS::SpecHeat_v(const PropInfoItems& Value) {
  const CacheCopy saved = SaveCache();
  Extended cv = -999;
  Extended T0 = Cached(cT);
  if (!Checking && ErrorNo <= 0) {
    Extended u0 = Cached(cU), x0 = Cached(cX);
    if (x0 == 1) {
      // Saturated vapour is moved one degree into the superheated region. The volume is read only
      // afterwards, so that u0 and vState belong to the same state.
      T0 += 1;
      u0 = CallWithInputs(&PropertyObject::IntEnergy, 2, cT, T0, cP, Cached(cP));
      x0 = Cached(cX);
    }
    if (x0 < 1e-6L) x0 = -100;
    const Extended vState = Cached(cV);
    const bool onX = std::fabs(x0) < 0.001L;
    const Integer code2 = onX ? cX : cV;
    const Extended value2 = onX ? 0 : vState;
    const Extended u1 = CallWithInputs(&PropertyObject::IntEnergy, 2, cT, T0 - 0.1L, code2, value2);
    const Extended x1 = Cached(cX) < 0.001L ? -100 : Cached(cX);
    // The point below is in another phase, so the difference is taken upward from u0.
    if (x1 != x0) {
      const Extended u2 = CallWithInputs(&PropertyObject::IntEnergy, 2, cT, T0 + 0.1L, code2, value2);
      cv = (u2 - u0) / 0.1L;
    } else {
      cv = (u0 - u1) / 0.1L;
    }
  }
  RestoreCache(saved);
  return cv;
}

Extended SteamNBS::CVF(const PropInfoItems& Value) {
  // Called for its effects: it solves the state, rejects two-phase inputs and leaves the cache as
  // SpecHeat_v needs it. Its cp is dropped.
  SpecHeat(Value);
  // Makes an error raised by SpecHeat name this property.
  ErrorArgs[1] = "Cv";
  if (ErrorNo > 0) return -999;
  return Finite(SpecHeat_v(Value), "Cv");
}

// Uses c^2 = -v^2 (dP/dv)_T cp/cv, with the isothermal slope found from volumes at neighbouring
// pressures. The caller's VarType is put back before each return.
Extended SteamNBS::SoundSpeed(const PropInfoItems& Value) {
  const VarTypeArray savedTypes = VarType;
  const Extended cp = SpecHeat(Value);
  Extended T = Cached(cT);
  const Extended v = Cached(cV), P = Cached(cP), x = Cached(cX);
  ErrorArgs[1] = "SoundSpeed";
  if (ErrorNo > 0) {
    VarType = savedTypes;
    return -99;
  }
  const Extended cv = SpecHeat_v(Value);
  Extended dPdv = 0;
  if (!Checking && ErrorNo <= 0) {
    const CacheCopy saved = SaveCache();
    // The default step is 0.1 pressure units; 0.001 bar, 100 Pa and 0.0001 MPa are each 0.1 kPa.
    Extended dP = 0.1L;
    switch (ActiveUnitInfo.PUnits) {
      case PUnitType::baratm: dP = 0.001L; break;
      case PUnitType::Pa: dP = 100; break;
      case PUnitType::MPa: dP = 0.0001L; break;
      default: break;
    }
    // Keeps the step small against a low pressure: at 0.5 kPa, 0.1 would be 20 %, so 0.005 is
    // used.
    if (dP / P > 0.1L) dP = 0.01L * P;
    if (x == 1) T += 1;
    auto quality = [] { return Cached(cX) < 1e-6L ? -100 : Cached(cX); };
    const Extended vA = CallWithInputs(&PropertyObject::Volume, 2, cT, T, cP, P + dP / 2);
    const Extended x1 = quality();
    const Extended vB = CallWithInputs(&PropertyObject::Volume, 2, cT, T, cP, P - dP / 2);
    const Extended x2 = quality();
    if (x1 == x2) {
      // Volumes too close to divide by fall back on -P/v, the isothermal slope of an ideal gas.
      dPdv = std::fabs(vB - vA) < 1e-12L ? -P / v : -dP / (vB - vA);
    } else {
      // When the two points straddle a phase change, the slope is taken between P + dP/2 and P +
      // dP, hence the half step in the numerator.
      const Extended vC = CallWithInputs(&PropertyObject::Volume, 2, cT, T, cP, P + dP);
      dPdv = std::fabs(vC - vA) < 1e-12L ? -P / v : (dP / 2) / (vC - vA);
    }
    RestoreCache(saved);
  }
  VarType = savedTypes;
  if (ErrorNo > 0) return -99;
  const Extended square = -v * v * dPdv * cp / cv;
  Extended c;
  if (English()) {
    // 144 turns psi into lbf/ft2 and 32.17 turns lbf into lbm-ft/s2, giving ft2/s2.
    c = SafeSqrt(square * 144 * 32.17L);
    if (ActiveUnitInfo.PUnits == PUnitType::baratm) c *= std::sqrt(14.697L);
    // Brings ft/s to the base unit, so that the shared ToUserUnits below fits both unit systems.
    FromUserUnits(pkVelocity, c);
  } else {
    // One kPa-m3/kg is 1000 m2/s2. The cases below add the root of the pressure unit's ratio to
    // kPa, such as sqrt(100) = 10 for bar.
    c = SafeSqrt(square * 1000);
    switch (ActiveUnitInfo.PUnits) {
      case PUnitType::baratm: c *= 10; break;
      case PUnitType::Pa: c /= std::sqrt(1000.0L); break;
      case PUnitType::MPa: c *= std::sqrt(1000.0L); break;
      default: break;
    }
  }
  // With a molar v the square is too large by the molar mass; the ratio cp/cv does not depend on
  // the basis.
  if (Molar()) c /= std::sqrt(MW);
  ToUserUnits(pkVelocity, c);
  return Finite(c, "SoundSpeed");
}

// ---- saturation functions ---------------------------------------------------------------------

Extended SteamNBS::SaturationFunction(const PropInfoItems& Value, Integer inCode, Integer outCode, const char* name,
                                      const char* inputName) {
  if (NIndVar != 1 || VarType[1] != inCode) {
    SetError(213, {name, inputName});
    return -999;
  }
  // Poses the one-input question as a two-input state with a quality. NIndVar returns to 1 after
  // the solve, while VarType[2] stays cX.
  NIndVar = 2;
  VarType[2] = cX;
  PropInfoItems in = Value;
  // Any quality inside the dome would do, as saturation T and P do not depend on it.
  in[2] = 0.5L;
  SolveSteamState(Checking, isIce, 2, outCode, inCode, cX, in[1], in[2], SubstanceName());
  NIndVar = 1;
  return ErrorNo > 0 ? -999 : Cached(outCode);
}

Extended SteamNBS::T_sat(const PropInfoItems& Value) { return SaturationFunction(Value, cP, cT, "T_sat", "pressure"); }
Extended SteamNBS::P_sat(const PropInfoItems& Value) {
  return SaturationFunction(Value, cT, cP, "P_sat", "temperature");
}

// Sets up the object as if the user had asked T_sat at 101.3 kPa, since SaturationFunction checks
// NIndVar and VarType. NIndVar is left at 0.
Extended SteamNBS::NormalBoilingPt() {
  PropertyUnitConversionOn = true;
  NIndVar = 1;
  VarType[1] = cP;
  PropInfoItems in;
  in[1] = 101.3L;
  ToUserUnits(pkPressure, in[1]);
  const Extended T = T_sat(in);
  NIndVar = 0;
  return ErrorNo > 0 ? -999 : T;
}

// ---- transport and further properties ----------------------------------------------------------

bool SteamNBS::SinglePhaseState(const PropInfoItems& Value, const char* what, Integer help) {
  // True only if a solved single-phase state is in the cache. While Checking is set it returns
  // false without an error, so callers that want the state even then clear the flag first.
  Resolve(Value, StateOutCode());
  if (ErrorNo > 0 || Checking) return false;
  const Extended x = Cached(cX);
  if (TwoPhaseQuality(x)) {
    RejectTwoPhase(what, x, help);
    return false;
  }
  return true;
}

Extended SteamNBS::Viscosity(const PropInfoItems& Value) {
  if (!SinglePhaseState(Value, "Viscosity", 144)) return -999;
  Extended TF, Tr, rhor;
  ReducedState(ViscosityRhoStar, TF, Tr, rhor);
  const Extended mu0 = std::sqrt(Tr) / (1 + 0.978197L / Tr + 0.579829L / (Tr * Tr) - 0.202354L / (Tr * Tr * Tr));
  // The density part is exp(rhor * sum), which tends to 1 as the density goes to zero and leaves
  // mu0, a function of temperature alone.
  const Extended mu1 = SafeExp(rhor * ViscosityReducedSum(Tr, rhor));
  Extended mu = mu1 * mu0 * 0.13322721249L;
  FromEnglishUnits(-pkViscosity, mu, MW);
  // Negative enthalpy raises error 142, yet the computed value is still returned.
  if (Cached(cH) < 0) SetError(142, {"Viscosity"});
  return Finite(mu, "Viscosity");
}

Extended SteamNBS::Conductivity(const PropInfoItems& Value) {
  if (!SinglePhaseState(Value, "Conductivity", 0)) return -999;
  Extended TF, Tr, rhor;
  ReducedState(ConductivityRhoStar, TF, Tr, rhor);
  Extended k;
  // The sign of the enthalpy selects the formula: below zero, k is linear in Celsius temperature
  // and ignores density. At -10 C it is 1.7 % above its value at 0 C.
  if (Cached(cH) >= 0) {
    const Extended k0 = std::sqrt(Tr) / (1 + 6.978267L / Tr + 2.599096L / (Tr * Tr) - 0.998254L / (Tr * Tr * Tr));
    k = SafeExp(rhor * ConductivityReducedSum(Tr, rhor)) * k0 * 0.285717155L;
  } else {
    const Extended t = (TF - 32) / 1.8L;
    k = (1 - 0.0017L * t) * 2.09L * 0.57779L;
  }
  FromEnglishUnits(-pkConductivity, k, MW);
  return Finite(k, "Conductivity");
}

Extended SteamNBS::Prandtl(const PropInfoItems& Value) {
  ErrorArgs[1] = "Prandtl";
  if (NIndVar != 2) {
    SetError(201);
    return -999;
  }
  // Viscosity comes first because it also rejects wet states; each of the three calls solves the
  // state again.
  const Extended mu = Viscosity(Value);
  if (ErrorNo > 0) {
    ErrorArgs[1] = "Prandtl number";
    return -999;
  }
  Extended cp = SpecHeat(Value);
  if (ErrorNo > 0) return -999;
  Extended k = Conductivity(Value);
  if (ErrorNo > 0) return -999;
  // cp is in kJ while k is in W, so k goes to kW: 0.001 * 4.18 / 0.0006 gives about 7.
  if (ActiveUnitInfo.Units == UnitType::SI && ActiveUnitInfo.EUnits == EnergyType::kJoule) k /= 1000;
  // Viscosity is per unit mass, so a molar cp must be brought to a mass basis for the ratio to be
  // dimensionless.
  if (Molar()) cp /= MW;
  return Finite(mu * cp / k, "Prandtl");
}

Extended SteamNBS::SurfaceTension(const PropInfoItems& Value) {
  if (NIndVar != 1 || VarType[1] != cT) {
    SetError(136, {"SurfaceTension"});
    return -999;
  }
  Extended T = Value[1];
  FromUserUnits(pkTemperature, T);
  // Out of range only adds a warning; the formula is still evaluated.
  if ((T < 273.15L || T > 647.1L) && !Checking) {
    const std::string text =
        MessageTextWith(137, {"273.15 K < T < 647.09 K", FormatNumberAuto(T, 3) + " K", ""});
    AddWarning(text);
  }
  const Extended tau = (0.999686L - T / 647.27L) / 0.999686L;
  // tau reaches zero near 647.067 K; from there sigma is 0, which also keeps a negative base out
  // of RealPower. At 373.15 K, tau is 0.4233 and sigma 0.0589 before conversion.
  Extended sigma = tau <= 0 ? 0 : 0.2358L * RealPower(tau, 1.256L) * (1 - 0.625L * tau);
  ToUserUnits(pkSurfaceTension, sigma);
  return sigma;
}

Extended SteamNBS::VolExpCoef(const PropInfoItems& Value) {
  Extended beta = -999;
  // Saved before the solve, so the caller gets back the cache as it was before this call, whatever
  // the outcome.
  const CacheCopy saved = SaveCache();
  bool ok;
  {
    // The state is solved even during checking; the block ends here so that the test before the
    // derivative sees the original flag.
    CheckingOff off(Checking);
    ok = SinglePhaseState(Value, "VolExpCoef", 0);
  }
  if (ok) {
    const Extended x = Cached(cX);
    const Extended T = Cached(cT);
    Extended P = Cached(cP);
    // One percent in pressure takes a saturated state into a single phase: 100 kPa becomes 101 for
    // liquid and, below, 99 for vapour.
    if (x >= 0 && x <= 0.001L) P *= 1.01L;
    if (x >= 0.99L && x <= 1) P *= 0.99L;
    if (!Checking && ErrorNo <= 0) {
      const Extended rho1 = 1 / CallWithInputs(&PropertyObject::Volume, 2, cT, T, cP, P);
      const Extended x1 = Cached(cX);
      const Extended rho2 = 1 / CallWithInputs(&PropertyObject::Volume, 2, cT, T - 0.001L, cP, P);
      const Extended x2 = Cached(cX);
      if (x1 == x2) {
        beta = -(1 / rho1) * (rho1 - rho2) / 0.001L;
      } else {
        const Extended rho3 = 1 / CallWithInputs(&PropertyObject::Volume, 2, cT, T + 0.001L, cP, P);
        // Forward difference when the lower point is in another phase. The order rho1 - rho3
        // already carries the minus sign of -(1/rho) drho/dT.
        beta = (1 / rho1) * (rho1 - rho3) / 0.001L;
      }
    }
  }
  RestoreCache(saved);
  return ErrorNo > 0 ? -999 : Finite(beta, "VolExpCoef");
}

Extended SteamNBS::Compressibility(const PropInfoItems& Value) {
  {
    CheckingOff off(Checking);
    if (!SinglePhaseState(Value, "CompressibilityFactor", 0)) return -999;
  }
  // Z = P v / (R T) in K, kPa and m3/kmol. At 100 kPa, 373.15 K and 1.696 m3/kg it is about 0.985.
  Extended T = Cached(cT), P = Cached(cP), v = Cached(cV);
  FromUserUnits(pkTemperature, T);
  FromUserUnits(pkPressure, P);
  FromUserUnits(pkVolume, v);
  if (!Molar()) v *= MW;
  return Finite(P * v / (8.3141L * T), "Compressibility");
}

Extended SteamNBS::IsentropicExponent(const PropInfoItems& Value) {
  {
    CheckingOff off(Checking);
    // Solves without the single-phase test, so wet states are accepted as well.
    Resolve(Value, StateOutCode());
  }
  if (ErrorNo > 0) return -999;
  // Taken out now, since the two volume calls below overwrite the cache.
  const Extended vState = Cached(cV), P0 = Cached(cP), s0 = Cached(cS);
  const Extended P1 = 1.001L * P0, P2 = 0.999L * P0;
  Extended vA, vB;
  {
    CheckingOff off(Checking);
    CallWithInputs(&PropertyObject::Volume, 2, cP, P1, cS, s0);
    if (ErrorNo != 0) return -999;
    vA = Cached(cV);
    CallWithInputs(&PropertyObject::Volume, 2, cP, P2, cS, s0);
    if (ErrorNo != 0) return -999;
    vB = Cached(cV);
  }
  // Evaluates -(v/P)(dP/dv) at constant entropy over 0.1 % either side of P0. Volume falls as
  // pressure rises, so vA - vB is negative and the result positive.
  return Finite((-vState / P0) * (P1 - P2) / (vA - vB), "IsentropicExponent");
}

Extended SteamNBS::Fugacity(const PropInfoItems& Value) {
  {
    CheckingOff off(Checking);
    Resolve(Value, StateOutCode());
  }
  if (ErrorNo > 0) return -999;
  if (Checking) return 1;
  Extended T = Cached(cT);
  const Extended h = Cached(cH), s = Cached(cS);
  // At 0.001 kPa the vapour is practically ideal, so its fugacity equals its pressure; this state
  // at the same T is the reference.
  Extended Pstar = 0.001L;
  ToUserUnits(pkPressure, Pstar);
  CallWithInputs(&PropertyObject::Enthalpy, 2, cT, T, cP, Pstar);
  if (ErrorNo > 0) return -999;
  const Extended hStar = Cached(cH), sStar = Cached(cS);
  Extended R = 8.3144L;
  ToUserUnits(pkEntropy, R);
  if (!Molar()) R /= MW;
  FromUserUnits(pkTemperature, T);
  // Rankine is needed here so that h/T comes out in the same unit as the entropy.
  if (English()) T *= 1.8L;
  // From the Gibbs energy difference at constant T: R T ln(f/P*) = (h - h*) - T (s - s*).
  return Finite(Pstar * SafeExp((1 / R) * ((h - hStar) / T - (s - sStar))), "Fugacity");
}

Extended SteamNBS::Enthalpy_vaporization(const PropInfoItems& Value) {
  if (NIndVar != 1 || (VarType[1] != cT && VarType[1] != cP)) {
    const bool known = SubstanceNo >= 0 && SubstanceNo < static_cast<Integer>(SubstanceTable.size());
    SetError(836, {"Enthalpy_vaporization", known ? SubstanceTable[SubstanceNo].Name.str() : std::string("Steam")});
    return -999;
  }
  // Held to the end of the method, so both saturated states are solved even during checking.
  CheckingOff off(Checking);
  NIndVar = 2;
  VarType[2] = cX;
  PropInfoItems in = Value;
  in[2] = 0;
  Resolve(in, cH);
  const Extended hf = Cached(cH);
  // The second solve may change ErrorNo, so the outcome of the liquid solve is kept and put back
  // below if the vapour solve succeeds.
  const Integer afterLiquid = ErrorNo;
  in[2] = 1;
  Resolve(in, cH);
  const Extended hg = Cached(cH);
  NIndVar = 1;
  if (afterLiquid > 0 && ErrorNo <= 0) ErrorNo = afterLiquid;
  return ErrorNo > 0 ? -999 : hg - hf;
}

Extended SteamNBS::Phase(const PropInfoItems& Value) {
  // The result is the number of an interned string. Slot 12 of the cache holds the phase in that
  // form, and 0 is returned when the solve fails.
  Extended result = InternString("undefined");
  if (!Checking) {
    Resolve(Value, StateOutCode());
    result = ErrorNo > 0 ? 0 : SteamStateCache[12];
  }
  return result;
}
