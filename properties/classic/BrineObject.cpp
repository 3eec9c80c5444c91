/*
 * Turns a temperature and a mass concentration into the properties of an aqueous solution. An
 * operation first calls Inputs, which finds both values by their codes, converts the temperature
 * to C and checks the limits, then evaluates its polynomial with Regress or a closed integral of
 * the specific heat. PerBasis brings mass-based results to the user's units and, on a molar basis,
 * multiplies them by the solution's molar mass. Enthalpy and Prandtl are built from other
 * operations, so they undo the unit and basis changes those have made. The coefficients, mean
 * point and limits must be in place before a property is asked for.
 */
#include "properties/classic/BrineObject.h"

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"

// The order is shared with the coefficient tables: term k of a table belongs to pair k here. The
// temperature exponent j stops at 3, which is why BrineEntropyIntegral needs just four integrals;
// a higher j would read past its array.
const BrineExponentPair BrineExponents[18] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0},
                                              {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 1}, {3, 2}, {4, 0}, {4, 1}, {5, 0}};

namespace {

constexpr Integer cT = 1, cP = 2, cC = 102;
constexpr Extended WaterMolarMass = 18.015268L;
constexpr Extended KelvinOffset = 273.15L;

bool English() { return ActiveUnitInfo.Units == UnitType::Eng; }
bool Absolute() { return ActiveUnitInfo.TUnits == TUnitType::KR; }
bool Molar() { return ActiveUnitInfo.Specific == SpecificType::Molar; }

std::string Formatted(Extended v) {
  DecForm form;
  form.Style = 3;
  form.Digits = 3;
  return FormatNumber(form, v);
}

void Warn(const std::string& text) { AddWarning(text); }

// Gives exactly 1 for n = 0 even when base is 0, so at the mean point the constant term survives
// and the others vanish.
Extended Power(Extended base, int n) {
  Extended r = 1;
  for (int k = 0; k < n; ++k) r *= base;
  return r;
}

// Position (1-based) of code among the first `among` inputs, 0 when absent.
int Position(const VarTypeArray& types, Integer nIndVar, int among, Integer code) {
  const int n = nIndVar < among ? nIndVar : among;
  for (int i = 1; i <= n; ++i)
    if (types[i] == code) return i;
  return 0;
}

}  // namespace

// 68 F gives (68 - 32) * 5 / 9 = 20 C, and 527.67 R gives 293.15 - 273.15 = 20 C.
Extended ToCelsius(Extended T) {
  if (English()) return Absolute() ? T / 1.8L - KelvinOffset : (T - 32) * 5 / 9;
  return Absolute() ? T - KelvinOffset : T;
}

// The inverse of ToCelsius; 491.67 is 273.15 * 1.8, so 20 C becomes 36 + 491.67 = 527.67 R.
Extended FromCelsius(Extended T, char& letter) {
  if (English()) {
    letter = Absolute() ? 'R' : 'F';
    return Absolute() ? 1.8L * T + 491.67L : 1.8L * T + 32;
  }
  letter = Absolute() ? 'K' : 'C';
  return Absolute() ? T + KelvinOffset : T;
}

BrineObject::BrineObject() {
  Tm = 0;
  xm = 0;
}

void BrineObject::SetCoefficients(const Extended (&table)[18][5]) {
  for (int k = 0; k < 18; ++k) {
    C_FreezingPt[k] = table[k][0];
    C_density[k] = table[k][1];
    C_spHeat[k] = table[k][2];
    C_Conductivity[k] = table[k][3];
    C_viscosity[k] = table[k][4];
  }
}

// Works on distances from the mean point: at T = Tm and x = xm the sum is C[0].
Extended BrineObject::Regress(const C17& C, Extended T, Extended x) const {
  const Extended t = T - Tm, c = x - xm;
  Extended sum = 0;
  for (int k = 0; k < 18; ++k) sum += C[k] * Power(c, BrineExponents[k].i) * Power(t, BrineExponents[k].j);
  return sum;
}

// Integrates term by term over temperature at fixed concentration: a term with j = 1 adds (t^2 -
// t0^2) / 2 times its factor. The result is 0 at T_low and negative below it.
Extended BrineObject::BrineEnergyIntegral(const C17& C, Extended x, Extended T) const {
  const Extended t = T - Tm, t0 = T_low - Tm, c = x - xm;
  Extended sum = 0;
  for (int k = 0; k < 18; ++k) {
    const int j = BrineExponents[k].j;
    sum += C[k] * Power(c, BrineExponents[k].i) * (Power(t, j + 1) - Power(t0, j + 1)) / (j + 1);
  }
  return sum;
}

// Writes t as theta - a with theta in kelvin, then divides by theta before integrating. For j = 2
// the integrand is theta - 2a + a^2 / theta, which gives d2 - 2 * a * d1 + a * a * L. T must lie
// above -273.15 C for the logarithm.
Extended BrineObject::BrineEntropyIntegral(const C17& C, Extended x, Extended T) const {
  const Extended th = T + KelvinOffset, th0 = T_low + KelvinOffset, a = Tm + KelvinOffset;
  const Extended L = std::log(th / th0);
  const Extended d1 = th - th0, d2 = (th * th - th0 * th0) / 2, d3 = (th * th * th - th0 * th0 * th0) / 3;
  // The integral of (theta - a)^j / theta.
  const Extended term[4] = {L, d1 - a * L, d2 - 2 * a * d1 + a * a * L,
                            d3 - 3 * a * d2 + 3 * a * a * d1 - a * a * a * L};
  const Extended c = x - xm;
  Extended sum = 0;
  for (int k = 0; k < 18; ++k) sum += C[k] * Power(c, BrineExponents[k].i) * term[BrineExponents[k].j];
  return sum;
}

// Both limits belong to the range. Leaving it is an error that stops the calculation, whereas
// Inputs answers a temperature out of range with a warning.
bool BrineObject::ConcentrationInRange(Extended x, const char* what) {
  if (x >= x_low && x <= x_high) return true;
  SetError(149, {Formatted(x_low) + "% to " + Formatted(x_high) + " %", Formatted(x) + " %",
                 std::string(" for the ") + what + " of " + Name.str()});
  if (HelpContext > 0) ErrorHelpContext = HelpContext;
  return false;
}

// T, x and TUser are set only past the Checking test, so a caller must return result at once when
// this is false. That result is initial, except after a concentration error, where it becomes
// PropertyFailValue.
bool BrineObject::Inputs(const PropInfoItems& Value, int among, const char* word, Extended initial, Extended& result,
                         Extended& T, Extended& x, Extended& TUser, Integer* pPos) {
  result = initial;
  const int tPos = Position(VarType, NIndVar, among, cT);
  const int cPos = Position(VarType, NIndVar, among, cC);
  if (tPos == 0 || cPos == 0) {
    SetError(756);
    return false;
  }
  // Pressure is looked for among three inputs whatever the value of among.
  if (pPos) {
    *pPos = Position(VarType, NIndVar, 3, cP);
    if (*pPos == 0) {
      SetError(758);
      return false;
    }
  }
  // Missing inputs have been reported by now, so a model's check finds them without a value being
  // read.
  if (Checking) return false;
  TUser = Value[tPos];
  T = ToCelsius(TUser);
  if (T < T_low || T > T_high) {
    char letter = 'C';
    const Extended lo = FromCelsius(T_low, letter), hi = FromCelsius(T_high, letter);
    const std::string unit = std::string(" ") + letter;
    Warn(MessageTextWith(137, {Formatted(lo) + unit + " to " + Formatted(hi) + unit, Formatted(TUser) + unit,
                                   std::string(" for the ") + word + " of " + Name.str()}));
  }
  // After a temperature warning the work goes on and the polynomial is extrapolated.
  x = Value[cPos];
  if (ConcentrationInRange(x, word)) return true;
  result = PropertyFailValue;
  return false;
}

Extended BrineObject::isIdealGas() { return -2; }

Extended BrineObject::FreezingPt(const PropInfoItems& Value) {
  const int cPos = Position(VarType, NIndVar, 2, cC);
  if (cPos == 0) {
    SetError(756);
    return -99;
  }
  if (Position(VarType, NIndVar, 2, cT) != 0) Warn(GetMessageText(816));
  if (Checking) return -99;
  const Extended x = Value[cPos];
  if (!ConcentrationInRange(x, "FreezingPt")) return PropertyFailValue;
  char letter = 'C';
  // The regression needs some temperature although the freezing point depends on concentration, so
  // the middle of the range stands in for it.
  return FromCelsius(Regress(C_FreezingPt, (T_low + T_high) / 2, x), letter);
}

Extended BrineObject::Volume(const PropInfoItems& Value) {
  Extended T, x, TUser, r;
  if (!Inputs(Value, 2, "Density", -99, r, T, x, TUser)) return r;
  return PerBasis(pkVolume, 1 / Regress(C_density, T, x), Value);
}

Extended BrineObject::SpecHeat(const PropInfoItems& Value) {
  Extended T, x, TUser, r;
  if (!Inputs(Value, 2, "SpecHeat", -99, r, T, x, TUser)) return r;
  // The polynomial is in J/(kg K): 3800 becomes 3.8 in kJ, and 3800 again when the user's energy
  // unit is the joule.
  Extended cp = Regress(C_spHeat, T, x) / 1000;
  if (ActiveUnitInfo.EUnits == EnergyType::Joule) cp *= 1000;
  return PerBasis(pkSpecHeat, cp, Value);
}

// The liquid is taken as incompressible, so cv equals cp; messages therefore speak of SpecHeat.
Extended BrineObject::CVF(const PropInfoItems& Value) { return SpecHeat(Value); }

Extended BrineObject::IntEnergy(const PropInfoItems& Value) {
  Extended T, x, TUser, r;
  if (!Inputs(Value, 3, "IntEnergy", PropertyFailValue, r, T, x, TUser)) return r;
  return PerBasis(pkIntEnergy, BrineEnergyIntegral(C_spHeat, x, T) / 1000, Value);
}

Extended BrineObject::Entropy(const PropInfoItems& Value) {
  Extended T, x, TUser, r;
  if (!Inputs(Value, 2, "Entropy", PropertyFailValue, r, T, x, TUser)) return r;
  return PerBasis(pkEntropy, BrineEntropyIntegral(C_spHeat, x, T) / 1000, Value);
}

Extended BrineObject::Enthalpy(const PropInfoItems& Value) {
  Extended T, x, TUser, r;
  Integer pPos = 0;
  if (!Inputs(Value, 3, "Enthalpy", PropertyFailValue, r, T, x, TUser, &pPos)) return r;
  // Enthalpy is u + P * v with the three terms in the model's own mass-based units. Volume is
  // given TUser rather than T because it converts from the user's scale itself.
  const Extended u = BrineEnergyIntegral(C_spHeat, x, T) / 1000;
  Extended P = Value[pPos];
  FromUserUnits(pkPressure, P);
  // Volume reads T and C among its first two inputs: it is handed exactly those.
  Extended v = CallWithInputs(&PropertyObject::Volume, 2, cT, TUser, cC, x);
  if (ErrorNo > 0) return PropertyFailValue;
  // Volume has converted v and then multiplied it by the molar mass, so the steps are undone in
  // reverse order before v meets P.
  if (Molar()) v /= GetMolarMass(Value);
  FromUserUnits(pkVolume, v);
  return PerBasis(pkEnthalpy, u + P * v, Value);
}

Extended BrineObject::Conductivity(const PropInfoItems& Value) {
  Extended T, x, TUser, r;
  if (!Inputs(Value, 2, "Conductivity", -99, r, T, x, TUser)) return r;
  Extended k = Regress(C_Conductivity, T, x);
  ToUserUnits(pkConductivity, k);
  return k;
}

Extended BrineObject::Viscosity(const PropInfoItems& Value) {
  Extended T, x, TUser, r;
  if (!Inputs(Value, 2, "Viscosity", -99, r, T, x, TUser)) return r;
  // The regression yields the logarithm of mPa s; a value of 0 means exp(0) = 1 mPa s, or 0.001 Pa
  // s.
  Extended mu = 0.001L * std::exp(Regress(C_viscosity, T, x));
  ToUserUnits(pkViscosity, mu);
  return mu;
}

Extended BrineObject::Prandtl(const PropInfoItems& Value) {
  if (Checking || ErrorNo > 0) return PropertyFailValue;
  const Extended mu = Viscosity(Value);
  if (ErrorNo > 0) return PropertyFailValue;
  Extended k = Conductivity(Value);
  if (ErrorNo > 0) return PropertyFailValue;
  Extended cp = SpecHeat(Value);
  if (ErrorNo > 0) return PropertyFailValue;
  // With cp in kJ the conductivity must be in kW: 4.18 * 0.001 / 0.0006 is about 7.
  if (ActiveUnitInfo.Units == UnitType::SI && ActiveUnitInfo.EUnits == EnergyType::kJoule) k /= 1000;
  if (Molar()) {
    Warn(GetMessageText(814));
    // Viscosity is per kg, so a molar cp has to go back to the mass basis.
    cp /= GetMolarMass(Value);
  }
  return cp * mu / k;
}

Extended BrineObject::MolarMass_soln(const PropInfoItems& Value) {
  if (NIndVar < 1 || VarType[1] != cC) {
    SetError(756);
    return PropertyFailValue;
  }
  if (Checking) return PropertyFailValue;
  const Extended x = Value[1];
  if (x < 0 || x > 100) {
    SetError(759);
    return PropertyFailValue;
  }
  // Counts the kmol in 100 kg of solution. For MWB = 62 and x = 50 that is 0.806 + 2.775 = 3.582
  // kmol, so about 27.9 kg/kmol; x = 0 gives water's own value.
  return 100 / (x / MWB + (100 - x) / WaterMolarMass);
}

Extended BrineObject::PerBasis(Integer kind, Extended value, const PropInfoItems& Value) {
  ToUserUnits(kind, value);
  return Molar() ? value * GetMolarMass(Value) : value;
}

Extended BrineObject::GetMolarMass(const PropInfoItems& Value) {
  Extended x = Value[1];
  if (VarType[2] == cC)
    x = Value[2];
  else if (VarType[3] == cC)
    x = Value[3];
  // MolarMass_soln accepts the concentration as first input, so it is called with that alone,
  // wherever it stood.
  return CallWithInputs(&PropertyObject::MolarMass_soln, 1, cC, x, 0, 0);
}
