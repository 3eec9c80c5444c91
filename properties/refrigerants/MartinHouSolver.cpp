/*
 * Completes the thermodynamic state of a Martin-Hou refrigerant from two given properties among T,
 * P, h, u, s, v and x. SolveMartinHouState checks and orders the pair, converts it to English
 * units and lets Dispatch pick the solver, which reads Frame->Value1 and Value2 and fills MHState;
 * the result goes back to user units in MHResults, which also serves as a cache for the next call.
 * Pairs without a direct formula run a secant or Newton search over residual functions. ErrorNo is
 * shared by the whole chain: searches clear it to get past a bad trial, so a solver must test
 * Failed() after each search before using the result.
 */
#include "properties/refrigerants/MartinHouSolver.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "properties/refrigerants/MartinHouData.h"
#include "properties/refrigerants/MartinHouEOS.h"

// Slots 1 to 7 follow the property codes T, P, h, u, s, v and x; slot 12 holds the interned phase
// name. After a solve the values are in user units, because the next call compares its raw inputs
// with them.
Extended MHResults[13] = {};
// The fluid the results belong to. SolveMartinHouState sets it to -99 after TransportState, so
// that those partial results are not taken for a solved state.
Integer MHResultsFluidNo = 0;

namespace {

// Residuals return this when an evaluation fails. It is an ordinary finite number, so a caller has
// to look at ErrorNo to tell it from a real residual.
constexpr Extended NotAvailable = -999;
// The literal needs a long double with an extended exponent range; a 64-bit double ends near
// 1.8e308.
constexpr Extended NotSet = 9.99E+3998L;
// Stored in MHState.x in place of a quality. Both lie outside 0..1, so x alone tells a single
// phase from a mixture.
constexpr Extended Vapour = 100, Liquid = -100;

using Residual = Extended (*)(Extended z, Extended target, Extended param);

// Points at the record on the stack of the running SolveMartinHouState call. The helpers
// dereference it without a test, so they may run only while a solve is active.
MHSolveFrameRec* Frame = nullptr;

inline Extended Q(int i) { return MHCoeffs[i]; }
inline Extended Tc() { return Q(42); }
inline Extended Pc() { return Q(41); }
inline bool Failed() { return ErrorNo > 0; }
inline bool Blend() { return Frame->isBlend; }

void Warn(const std::string& text) {
  if (!ActiveFormatInfo.ShowWarnings) return;
  AddWarning(text);
}


// The help topic is set only for a substance number that indexes the table; 0 and numbers past its
// end leave ErrorHelpContext as it was.
void SetAboveCritical() {
  SetError(209);
  const Integer n = Frame->SubstanceNo;
  if (n > 0 && n < static_cast<Integer>(SubstanceTable.size())) ErrorHelpContext = SubstanceTable[n].HelpID;
}

// ---- shared machinery -------------------------------------------------------------------

void MHSecantSolve(Extended& z, Residual residual, Extended tol, Extended target, Extended param) {
  // Newton iteration with a slope from a small forward step and with step halving. The start value
  // must give a valid residual, since there is no earlier point to return to if it fails.
  Extended r = residual(z, target, param);
  if (Failed()) return;
  int i = 0;
  Extended step = 0;
  do {
    ++i;
    CheckUserAbort();
    if (Failed()) return;
    const Extended z0 = z, r0 = r;
    // The increment is relative with a floor. With tol 1e-5, z = 600 moves by 0.006, while z =
    // 0.01 moves by 1e-5 and not by 1e-7, which keeps the difference measurable.
    z = z0 + MaxExtended(tol * z0, tol);
    const Extended r1 = residual(z, target, param);
    if (Failed()) return;
    const Extended slope = (r1 - r0) / (z - z0);
    // The negated test also catches a NaN slope. A flat residual would otherwise send z far away.
    if (!(std::fabs(slope) >= 1e-10L)) {
      SetError(210);
      return;
    }
    // Doubled because the loop below halves before its first use: the first trial takes the full
    // Newton step, the second half of it, and the eleventh and last 1/1024.
    step = 2 * r0 / slope;
    int j = 0;
    do {
      ++j;
      step /= 2;
      z = z0 - step;
      // A trial may land where the property routines fail. Clearing the error lets the loop
      // condition answer that with a shorter step; an error left by the last trial ends the outer
      // loop.
      ErrorNo = 0;
      r = residual(z, target, param);
    } while ((!(std::fabs(r) < std::fabs(r0)) || Failed()) && j <= 10);
    // The trials reset ErrorNo, so a user abort is raised again here from its own flag.
    if (AbortFlag) {
      SetError(58);
      return;
    }
  } while (!(tol > std::fabs(step / z) || std::fabs(step) < 1e-6L || i > 50 || Failed()));
  // Convergence is judged by the size of the step, not by the residual. Reaching round 51 counts
  // as failure.
  if (i > 50) SetError(210);
}

// Absorbs rounding at both ends of the quality range: -0.00005 becomes 0 and 1.00005 becomes 1,
// while 1.001 stays and is rejected by QualityOK.
Extended ClampQuality(Extended x) {
  if (x > -1e-4L && x < 0) return 0;
  if (x > 1 && x < 1.0001L) return 1;
  return x;
}

// Error 211 for a quality outside 0..1 after the clamp.
bool QualityOK(Extended& x) {
  // The clamped value goes back through the reference, so the caller goes on with a quality inside
  // 0..1.
  x = ClampQuality(x);
  if (x < 0 || x > 1) {
    SetError(211);
    return false;
  }
  return true;
}

Extended DewPressure(Extended T) { return Blend() ? MHDewPressure(T) : MHSatPressure(T); }
// Linear between the bubble pressure at x = 0 and the dew pressure at x = 1. With 100 and 90, x =
// 0.25 gives 97.5.
Extended BlendPressure(Extended T, Extended x) {
  const Extended Pb = MHSatPressure(T), Pd = MHDewPressure(T);
  return Pb + x * (Pd - Pb);
}

// The third parameter is there to match the Residual signature; the saturation curves need T
// alone.
Extended PsatResidual(Extended T, Extended target, Extended) { return MHSatPressure(T) - target; }
Extended PdewResidual(Extended T, Extended target, Extended) { return MHDewPressure(T) - target; }

// Inverts the saturation curves at P by search. The dew search starts from the bubble temperature
// just found, which lies close to it; for a pure fluid both are equal. After a failure the outputs
// hold unfinished trial values, so callers test Failed() first.
void MHSatTemperatures(Extended P, Extended& Tb, Extended& Td) {
  Tb = 0.8L * Tc();
  MHSecantSolve(Tb, PsatResidual, 1e-5L, P, 0);
  Td = Tb;
  if (Blend() && !Failed()) MHSecantSolve(Td, PdewResidual, 1e-5L, P, 0);
}

// The pressure of a two-phase state at T and x for the residuals.
Extended ResidualPressure(Extended T, Extended x) {
  return MHIsBlendRecord() ? BlendPressure(T, x) : MHSatPressure(T);
}

// The mixture volume is the saturated vapour's less (1 - x) of the volume change, which gives vf
// at x = 0 and vg at x = 1.
Extended TwoPhaseVolumeResidual(Extended T, Extended target, Extended x) {
  const Extended P = ResidualPressure(T, x);
  const Extended vg = MHVolume(T, P), vf = 1 / MHSatLiquidDensity(T);
  return vg - (1 - x) * (vg - vf) - target;
}

// h (mode 0), s (1) or u (2) of the two-phase state at T and x.
Extended TwoPhaseProperty(Extended T, Extended x, int mode) {
  // Everything is counted down from the saturated vapour: (1 - x) of the latent heat comes off h,
  // and the same amount divided by T comes off s, since evaporation runs at constant temperature.
  const Extended P = ResidualPressure(T, x);
  if (Failed()) return NotAvailable;
  const Extended vg = MHVolume(T, P), vf = 1 / MHSatLiquidDensity(T);
  const Extended hfg = MHLatentHeat(P, vf, vg, T);
  Extended value;
  if (mode == 1)
    value = MHEntropy(vg, T) - (1 - x) * hfg / T;
  else
    value = MHEnthalpy(T, vg, P) - (1 - x) * hfg;
  // u = h - P v, with v the mixture volume. MHJu brings the product P v to the unit of h.
  if (mode == 2) value -= P * ((1 - x) * vf + x * vg) * MHJu;
  return Failed() ? NotAvailable : value;
}
Extended TwoPhaseEnthalpyResidual(Extended T, Extended target, Extended x) {
  const Extended v = TwoPhaseProperty(T, x, 0);
  return Failed() ? NotAvailable : v - target;
}
Extended TwoPhaseEntropyResidual(Extended T, Extended target, Extended x) {
  const Extended v = TwoPhaseProperty(T, x, 1);
  return Failed() ? NotAvailable : v - target;
}
Extended TwoPhaseIntEnergyResidual(Extended T, Extended target, Extended x) {
  const Extended v = TwoPhaseProperty(T, x, 2);
  return Failed() ? NotAvailable : v - target;
}

// A vapour volume at or below the co-volume is no state of the fluid.
bool VolumeTrialFails(Extended v) {
  if (v > Q(15) + 1e-5L) return false;
  SetError(210);
  return true;
}

// With T fixed, the unknown is v, so the pressure follows directly from the equation of state and
// no volume search is nested in this one.
Extended EnthalpyResidualV(Extended v, Extended target, Extended T) {
  if (T <= 0 || VolumeTrialFails(v)) {
    SetError(210);
    return NotAvailable;
  }
  return MHEnthalpy(T, v, MHPressure(v, T)) - target;
}
Extended EntropyResidualV(Extended v, Extended target, Extended T) {
  if (VolumeTrialFails(v)) return NotAvailable;
  return MHEntropy(v, T) - target;
}
// The reverse of EntropyResidualV: T is the unknown and v the fixed parameter.
Extended EntropyResidualT(Extended T, Extended target, Extended v) { return MHEntropy(v, T) - target; }

// The vapour volume at a trial T of a search at fixed P: a trial below Tc
// inside or above the saturation curve, or one the volume search could only
// estimate, fails.
bool VapourVolumeAt(Extended T, Extended P, Extended& v) {
  if (T <= 0) {
    SetError(210);
    return false;
  }
  // Above Tc there is no saturation curve to stay clear of, so the pressure is not limited there.
  if (T < Tc()) {
    const Extended Pd = DewPressure(T);
    if (Failed()) return false;
    if (P > Pd) {
      SetError(210);
      return false;
    }
  }
  v = MHVolume(T, P);
  // Reporting an estimated volume as an error makes the halving loop of MHSecantSolve pull T back
  // towards the last valid point.
  if (Failed() || MHVolumeWasEstimate) {
    SetError(210);
    return false;
  }
  return true;
}

Extended VapourEnthalpyResidualTP(Extended T, Extended target, Extended P) {
  Extended v = 0;
  if (!VapourVolumeAt(T, P, v)) return NotAvailable;
  return MHEnthalpy(T, v, P) - target;
}
Extended VapourEntropyResidualTP(Extended T, Extended target, Extended P) {
  Extended v = 0;
  if (!VapourVolumeAt(T, P, v)) return NotAvailable;
  return MHEntropy(v, T) - target;
}

// MHStateIntEnergy takes no arguments and works from MHState, so each trial is written there
// before the call. The residual is target minus value, the opposite of the others; the slope
// changes sign with it, so the search is not affected.
Extended IntEnergyResidualP(Extended P, Extended target, Extended T) {
  // Below Tc a pressure at or above the dew curve is no vapour, and the trial fails.
  if (T < Tc() && P >= DewPressure(T)) SetError(210);
  if (Failed()) return NotAvailable;
  MHState.v = MHVolume(T, P);
  if (Failed() || MHVolumeWasEstimate) {
    SetError(210);
    return NotAvailable;
  }
  MHState.P = P;
  MHState.h = MHEnthalpy(T, MHState.v, P);
  return target - MHStateIntEnergy();
}

// Covers three regions at fixed P: the saturated liquid's enthalpy above the bubble pressure, a
// mixture between dew and bubble pressure, and vapour below. In the mixture the quality is linear
// in pressure: Pb = 100, Pd = 90 and P = 95 give x = 0.5. Each trial overwrites MHState, so the
// last one is what the caller finds there.
Extended IntEnergyResidualTP(Extended T, Extended target, Extended P) {
  const Extended Pb = MHSatPressure(T);
  const Extended Pd = MHIsBlendRecord() ? MHDewPressure(T) : Pb;
  if (Failed()) return NotAvailable;
  MHState.T = T;
  MHState.P = P;
  if (P > Pb) {
    const Extended vg = MHVolume(T, Pb), vf = 1 / MHSatLiquidDensity(T);
    MHState.h = MHEnthalpy(T, vg, Pb) - MHLatentHeat(Pb, vf, vg, T);
  } else if (Pd <= P) {
    // On the curve of a pure fluid (Pd = Pb) the state is the saturated liquid.
    const Extended x = Pd == Pb ? 0 : (P - Pb) / (Pd - Pb);
    MHState.x = x;
    const Extended vg = MHVolume(T, P), vf = 1 / MHSatLiquidDensity(T);
    MHState.h = MHEnthalpy(T, vg, P) - (1 - x) * MHLatentHeat(P, vf, vg, T);
  } else {
    MHState.v = MHVolume(T, P);
    MHState.h = MHEnthalpy(T, MHState.v, P);
    MHState.x = Vapour;
  }
  if (Failed()) return NotAvailable;
  return target - MHStateIntEnergy();
}

// Two-phase completion at (T, P, x).
void CompleteTwoPhase(Extended T, Extended P, Extended x) {
  // P, v and h have to be in MHState before MHStateIntEnergy is called at the end, because it
  // works from them.
  MHState.T = T;
  MHState.P = P;
  MHState.x = x;
  const Extended vf = 1 / MHSatLiquidDensity(T), vg = MHVolume(T, P);
  const Extended hfg = MHLatentHeat(P, vf, vg, T);
  MHState.v = vg - (1 - x) * (vg - vf);
  MHState.h = MHEnthalpy(T, vg, P) - (1 - x) * hfg;
  MHState.s = MHEntropy(vg, T) - (1 - x) * hfg / T;
  MHState.u = MHStateIntEnergy();
}

// The caller has set MHState.T and MHState.v. The order matters: h needs P, and u needs P, v and
// h.
void FinishTV() {
  MHState.x = Vapour;
  MHState.P = MHPressure(MHState.v, MHState.T);
  MHState.h = MHEnthalpy(MHState.T, MHState.v, MHState.P);
  MHState.s = MHEntropy(MHState.v, MHState.T);
  MHState.u = MHStateIntEnergy();
}

// Start volume of the vapour searches at T: the saturated vapour below Tc,
// above it the root at the pressure just below the critical point.
Extended VapourStartVolume(Extended T) {
  Extended v;
  if (T < Tc()) {
    v = MHVolume(T, DewPressure(T));
  } else {
    // The dome has no vapour volume above Tc, so the saturation pressure one degree below Tc
    // supplies a pressure near critical for the root.
    v = MHVolume(T, MHSatPressure(Tc() - 1));
    if (MHVolumeWasEstimate) v = Q(14) * T / Pc();
  }
  // This is only a starting value, so a failure is cleared and replaced by the ideal-gas volume at
  // Pc. The negated test also catches NaN, and a start at or below the co-volume would be refused
  // by VolumeTrialFails.
  if (Failed() || !(v > Q(15) + 1e-5L)) {
    ErrorNo = 0;
    v = Q(14) * T / Pc();
  }
  return v;
}

// ---- pairs with T -----------------------------------------------------------------------

void SolveTX();

// Raises error 204 for a point on the saturation curve, where T and P do not fix the quality. The
// conversion works on copies, so MHState stays in English units.
void SatArgs() {
  Extended P = MHState.P, T = MHState.T;
  FromEnglishUnits(pkPressure, P, Frame->MW);
  FromEnglishUnits(pkTemperature, T, Frame->MW);
  SetError(204, {FormatNumber(MessageNumberFormat, P) + " " + PropertyUnitsText(pkPressure),
                 FormatNumber(MessageNumberFormat, T) + " " + PropertyUnitsText(pkTemperature)});
}

// Treats the liquid as incompressible: v, u and s are those of the saturated liquid at T, and h is
// rebuilt as u + P v at the given pressure. SolveTX takes T from Frame->Value1, which must still
// hold it here, and the quality 0 from Value2.
void CompressedLiquidTP(Extended T, Extended P) {
  Frame->Value2 = 0;
  SolveTX();
  if (Failed()) return;
  MHState.P = P;
  MHState.h = MHState.u + P * MHState.v * MHJu;
  MHState.x = Liquid;
}

void VapourTP(Extended T, Extended P) {
  MHState.T = T;
  MHState.P = P;
  MHState.v = MHVolume(T, P);
  MHState.h = MHEnthalpy(T, MHState.v, P);
  MHState.s = MHEntropy(MHState.v, T);
  MHState.x = Vapour;
  MHState.u = MHStateIntEnergy();
}

void SolveTP() {
  const Extended T = Frame->Value1, P = Frame->Value2;
  MHState.T = T;
  MHState.P = P;
  // Above Tc this placeholder stays in place, so the later comparison of P with Ps must keep its
  // test on T.
  Extended Ps = NotAvailable;
  if (T <= Tc()) {
    Ps = MHSatPressure(T);
    // On the curve within 1e-7 relative, for example within 0.00001 of a saturation pressure of
    // 100.
    if (!Failed() && std::fabs(P - Ps) / Ps < 1e-7L) SatArgs();
  }
  if (Failed()) return;
  if (P > Ps && T <= Tc())
    CompressedLiquidTP(T, P);
  else
    VapourTP(T, P);
}

void SolveTPBlend() {
  // Unlike a pure fluid, a blend changes temperature while it evaporates, so T and P between the
  // bubble and dew points do fix a quality and no error 204 is needed.
  const Extended T = Frame->Value1, P = Frame->Value2;
  Extended Tb = 0, Td = 0;
  MHSatTemperatures(P, Tb, Td);
  if (Failed()) return;
  if (T < Tb && T <= Tc()) {
    CompressedLiquidTP(T, P);
  } else if (T >= Tb && T <= Td && T <= Tc()) {
    // Linear across the glide: Tb = 500, Td = 510 and T = 504 give x = 0.4. Equal temperatures
    // would divide by zero, hence the separate case.
    Frame->Value2 = Td == Tb ? 0 : 1 - (T - Td) / (Tb - Td);
    // SolveTX works the pressure out again from T and x, and that value is what ends up in
    // MHState.P.
    SolveTX();
  } else {
    VapourTP(T, P);
  }
}

void SolveTX() {
  // Also the second half of the T-P solvers, which put their own quality into Frame->Value2 first.
  const Extended T = Frame->Value1;
  Extended x = Frame->Value2;
  if (!QualityOK(x)) return;
  if (T > Tc()) {
    SetAboveCritical();
    return;
  }
  const Extended P = Blend() ? BlendPressure(T, x) : MHSatPressure(T);
  if (Failed()) return;
  // A broken coefficient gives NaN here, and every property after it NaN.
  if (std::isnan(P)) {
    SetError(210);
    return;
  }
  CompleteTwoPhase(T, P, x);
}

void SolveTV() {
  const Extended T = Frame->Value1, v = Frame->Value2;
  MHState.T = T;
  MHState.v = v;
  if (T > Tc()) {
    FinishTV();
    return;
  }
  const Extended Pb = MHSatPressure(T);
  const Extended Pd = Blend() ? MHDewPressure(T) : Pb;
  if (Failed()) return;
  const Extended vg = MHVolume(T, Pd);
  // More than the saturated vapour's volume at T means superheat, and P then follows directly from
  // v and T.
  if (v > vg) {
    FinishTV();
    return;
  }
  const Extended vf = 1 / MHSatLiquidDensity(T);
  // With vf = 0.01 and vg = 0.51, v = 0.26 gives x = 0.5.
  Extended x = (v - vf) / (vg - vf);
  MHState.x = x;
  // Less than the saturated liquid's volume: the state is marked as liquid, and x = 0 makes P, h
  // and s below those of the saturated liquid at T, while the given v is kept.
  if (x < 0) {
    MHState.x = Liquid;
    x = 0;
    if (!Failed() && !Frame->Checking) {
      Warn("The specific volume provided to this routine is less than the specific volume for saturated liquid at "
           "the same temperature.  " +
           MessageTextWith(147, {MartinHouFluidName(MHFluidNo)}));
      ErrorNo = 0;
    }
  }
  const Extended P = Blend() ? Pb + x * (Pd - Pb) : Pd;
  MHState.P = P;
  const Extended hfg = MHLatentHeat(P, vf, vg, T);
  MHState.h = MHEnthalpy(T, vg, P) - (1 - x) * hfg;
  MHState.s = MHEntropy(vg, T) - (1 - x) * hfg / T;
  MHState.u = MHStateIntEnergy();
}

// The two-phase state at T of quality x found on the dew side (a compressed
// liquid when x < 0): P, x and v; vg follows a blend's pressure. Returns the
// share of hfg to take off the saturated vapour.
Extended MixAtT(Extended T, Extended x, Extended Pb, Extended Pd, Extended& vg, Extended vf) {
  Extended P = Pd;
  if (Blend()) {
    P = Pb + x * (Pd - Pb);
    // The caller's vg belongs to the dew pressure. A blend of lower quality sits at another
    // pressure, so vg is replaced through the reference, and later property calls have to use the
    // new one.
    vg = MHVolume(T, P);
  }
  MHState.P = P;
  MHState.x = x < 0 ? Liquid : x;
  MHState.v = x < 0 ? vf : vg - (1 - x) * (vg - vf);
  // A share of 1 removes the whole latent heat and leaves the saturated liquid; x = 0.3 gives 0.7.
  return x < 0 ? 1 : 1 - x;
}

void SuperheatTH(Extended T, Extended h) {
  MHState.x = Vapour;
  MHState.T = T;
  MHState.h = h;
  // The search runs over v because MHPressure, MHEntropy and MHEnthalpy can all be evaluated once
  // v and T are known.
  Extended v = VapourStartVolume(T);
  MHSecantSolve(v, EnthalpyResidualV, 1e-5L, h, T);
  if (Failed()) return;
  MHState.v = v;
  MHState.P = MHPressure(v, T);
  MHState.s = MHEntropy(v, T);
  MHState.u = MHStateIntEnergy();
}

void SolveTH() {
  const Extended T = Frame->Value1, h = Frame->Value2;
  MHState.T = T;
  MHState.h = h;
  if (T > Tc()) {
    SuperheatTH(T, h);
    return;
  }
  const Extended Pb = MHSatPressure(T);
  const Extended Pd = Blend() ? MHDewPressure(T) : Pb;
  if (Failed()) return;
  Extended vg = MHVolume(T, Pd);
  const Extended hg = MHEnthalpy(T, vg, Pd);
  // Above the saturated vapour's enthalpy the state is superheated; at or below it, the lever rule
  // applies.
  if (h > hg) {
    SuperheatTH(T, h);
    return;
  }
  const Extended vf = 1 / MHSatLiquidDensity(T);
  const Extended hfg = MHLatentHeat(Pd, vf, vg, T);
  // With hg = 100, hfg = 80 and h = 60 the quality is 1 - 40/80 = 0.5. A negative quality makes
  // MixAtT return a liquid.
  const Extended share = MixAtT(T, 1 - (hg - h) / hfg, Pb, Pd, vg, vf);
  MHState.s = MHEntropy(vg, T) - share * hfg / T;
  MHState.u = MHStateIntEnergy();
}

void SolveTS() {
  const Extended T = Frame->Value1, s = Frame->Value2;
  MHState.T = T;
  MHState.s = s;
  // Shared by the two ways to a vapour: T above Tc, and s above the saturated vapour's.
  auto vapour = [&] {
    MHState.x = Vapour;
    Extended v = VapourStartVolume(T);
    MHSecantSolve(v, EntropyResidualV, 1e-5L, s, T);
    if (Failed()) return;
    MHState.v = v;
    MHState.P = MHPressure(v, T);
    MHState.h = MHEnthalpy(T, v, MHState.P);
    MHState.u = MHStateIntEnergy();
  };
  // No two phases above the critical temperature.
  if (T > Tc()) {
    vapour();
    return;
  }
  const Extended Pb = MHSatPressure(T);
  const Extended Pd = Blend() ? MHDewPressure(T) : Pb;
  if (Failed()) return;
  Extended vg = MHVolume(T, Pd);
  const Extended sg = MHEntropy(vg, T);
  if (s > sg) {
    vapour();
    return;
  }
  const Extended vf = 1 / MHSatLiquidDensity(T);
  const Extended hfg = MHLatentHeat(Pd, vf, vg, T);
  const Extended share = MixAtT(T, 1 - (sg - s) / (hfg / T), Pb, Pd, vg, vf);
  // MixAtT has replaced vg and MHState.P, so the enthalpy has to be taken after it.
  MHState.h = MHEnthalpy(T, vg, MHState.P) - share * hfg;
  MHState.u = MHStateIntEnergy();
}

void SuperheatTU(Extended T, Extended u, Extended Pd) {
  MHState.x = Vapour;
  MHState.T = T;
  // Starting one percent under the dew pressure keeps the first trial on the vapour side, where
  // IntEnergyResidualP accepts it.
  Extended P = T >= Tc() ? Pc() : 0.99L * Pd;
  MHSecantSolve(P, IntEnergyResidualP, 1e-5L, u, T);
  if (Failed()) return;
  MHState.P = P;
  // The search leaves trial values in MHState, so the state is built again from the converged P; h
  // comes from the given u and not the other way round.
  MHState.v = MHVolume(T, P);
  MHState.u = u;
  MHState.h = P * MHState.v * MHJu + u;
  MHState.s = MHEntropy(MHState.v, T);
  MHState.x = Vapour;
}

void SolveTU() {
  const Extended T = Frame->Value1, u = Frame->Value2;
  MHState.T = T;
  MHState.u = u;
  if (T > Tc()) {
    SuperheatTU(T, u, Pc());
    return;
  }
  const Extended Pb = MHSatPressure(T);
  const Extended Pd = Blend() ? MHDewPressure(T) : Pb;
  if (Failed()) return;
  const Extended P1 = Pd;
  Extended vg = MHVolume(T, P1);
  const Extended hg = MHEnthalpy(T, vg, P1);
  // The internal energy of the saturated vapour, which decides between superheat and mixture.
  const Extended ug = hg - P1 * vg * MHJu;
  if (u > ug) {
    SuperheatTU(T, u, Pd);
    return;
  }
  const Extended vf = 1 / MHSatLiquidDensity(T);
  const Extended hfg = MHLatentHeat(P1, vf, vg, T);
  // Latent heat less the expansion work P (vg - vf) is the change of internal energy on
  // evaporation.
  const Extended ufg = hfg - (vg - vf) * P1 * MHJu;
  const Extended share = MixAtT(T, 1 - (ug - u) / ufg, Pb, Pd, vg, vf);
  MHState.s = MHEntropy(vg, T) - share * hfg / T;
  // Uses the P and v that MixAtT has just stored, so that h agrees with the given u.
  MHState.h = MHState.P * MHState.v * MHJu + u;
}

// ---- pairs without T or P ---------------------------------------------------------------

// The start of a saturation search: walking down from 0.95 Tc, the T of the
// smallest residual magnitude.
Extended StartSearch(Residual residual, Extended target, Extended param, Extended step, int trials) {
  // A failed trial counts as 1e300, so a valid one beats it, and its error is cleared. The walk
  // stops at the first trial that is no better. A step of 0.1 with 9 trials reaches down to 0.05
  // Tc, a step of 0.05 with 16 trials to 0.15 Tc.
  Extended best = 0.95L * Tc();
  Extended bestR = std::fabs(residual(best, target, param));
  if (Failed()) bestR = 1e300L;
  ErrorNo = 0;
  for (int i = 1; i <= trials; ++i) {
    const Extended T = 0.95L * Tc() - i * step * Tc();
    if (T <= 0) break;
    Extended r = std::fabs(residual(T, target, param));
    if (Failed()) r = 1e300L;
    ErrorNo = 0;
    if (!(r < bestR)) break;
    best = T;
    bestR = r;
  }
  return best;
}

// With keepV the specific volume given by the user stays untouched. u is left to the caller, who
// computes it once v, P and h are final.
void FinishQualityState(Extended T, Extended P, Extended x, bool keepV) {
  MHState.T = T;
  MHState.P = P;
  MHState.x = x;
  const Extended vg = MHVolume(T, P), vf = 1 / MHSatLiquidDensity(T);
  if (!keepV) MHState.v = vg - (1 - x) * (vg - vf);
  const Extended hfg = MHLatentHeat(P, vf, vg, T);
  MHState.h = MHEnthalpy(T, vg, P) - (1 - x) * hfg;
  MHState.s = MHEntropy(vg, T) - (1 - x) * hfg / T;
}

void SolveHX() {
  const Extended h = Frame->Value1;
  Extended x = Frame->Value2;
  MHState.h = h;
  if (!QualityOK(x)) return;
  MHState.x = x;
  // The enthalpy of the saturated vapour can have a maximum below Tc, so two temperatures may
  // share one h. The starting point decides which of them the secant reaches.
  Extended T = StartSearch(TwoPhaseEnthalpyResidual, h, x, 0.1L, 9);
  MHSecantSolve(T, TwoPhaseEnthalpyResidual, 1e-5L, h, x);
  if (Failed()) return;
  const Extended P = MHSatPressure(T);
  if (Failed()) return;
  MHState.T = T;
  MHState.P = P;
  const Extended vg = MHVolume(T, P), vf = 1 / MHSatLiquidDensity(T);
  MHState.v = vg - (1 - x) * (vg - vf);
  const Extended hfg = MHLatentHeat(P, vf, vg, T);
  MHState.s = MHEntropy(vg, T) - (1 - x) * hfg / T;
  // The given h is kept and not the slightly different one of the converged search.
  MHState.h = h;
  MHState.u = MHStateIntEnergy();
}

void SolveUX() {
  // SolvePU also calls this with x = 0 to find the saturated liquid that has a given u.
  const Extended u = Frame->Value1;
  Extended x = Frame->Value2;
  MHState.u = u;
  if (!QualityOK(x)) return;
  MHState.x = x;
  Extended T = 0.8L * Tc();
  MHSecantSolve(T, TwoPhaseIntEnergyResidual, 1e-5L, u, x);
  if (Failed()) return;
  const Extended P = MHSatPressure(T);
  if (Failed()) return;
  MHState.T = T;
  MHState.P = P;
  const Extended vg = MHVolume(T, P), vf = 1 / MHSatLiquidDensity(T);
  MHState.v = vg - (1 - x) * (vg - vf);
  const Extended hfg = MHLatentHeat(P, vf, vg, T);
  MHState.s = MHEntropy(vg, T) - (1 - x) * hfg / T;
  MHState.u = u;
  // h is rebuilt from the given u, so the two agree exactly with the stored P and v.
  MHState.h = P * MHState.v * MHJu + u;
}

// Finds the saturation temperature at which a mixture of quality x has entropy s. SolvePS and
// SolveHSUS call it with x = 0 for the saturated liquid of a given entropy, after placing s and 0
// in Frame.
void SolveSX() {
  const Extended s = Frame->Value1;
  Extended x = Frame->Value2;
  MHState.s = s;
  if (!QualityOK(x)) return;
  MHState.x = x;
  Extended T = StartSearch(TwoPhaseEntropyResidual, s, x, 0.05L, 16);
  MHSecantSolve(T, TwoPhaseEntropyResidual, 1e-5L, s, x);
  if (Failed()) return;
  // The search does not hold T below Tc, so a result above it is refused here.
  if (T > Tc()) {
    SetAboveCritical();
    return;
  }
  const Extended P = Blend() ? BlendPressure(T, x) : MHSatPressure(T);
  if (Failed()) return;
  FinishQualityState(T, P, x, false);
  MHState.s = s;
  MHState.u = MHStateIntEnergy();
}

void SolveVX() {
  const Extended v = Frame->Value1;
  Extended x = Frame->Value2;
  MHState.v = v;
  if (!QualityOK(x)) return;
  MHState.x = x;
  Extended T = StartSearch(TwoPhaseVolumeResidual, v, x, 0.05L, 16);
  MHSecantSolve(T, TwoPhaseVolumeResidual, 1e-5L, v, x);
  if (Failed()) return;
  const Extended P = Blend() ? BlendPressure(T, x) : MHSatPressure(T);
  if (Failed()) return;
  MHState.v = v;
  // Passing true keeps v as given; h and s are computed from the converged T.
  FinishQualityState(T, P, x, true);
  MHState.u = MHStateIntEnergy();
}

// Saturation quantities at T for the two-phase residuals of the mixed pairs.
struct SatAt {
  Extended P, vg, vf, hfg, sg, hg;
};
// Fills one record with the saturated vapour and liquid values at T. A false return means the
// record may be only partly filled.
bool SatQuantities(Extended T, SatAt& q) {
  q.P = MHSatPressure(T);
  if (Failed()) return false;
  q.vg = MHVolume(T, q.P);
  q.vf = 1 / MHSatLiquidDensity(T);
  q.hfg = MHLatentHeat(q.P, q.vf, q.vg, T);
  q.sg = MHEntropy(q.vg, T);
  q.hg = MHEnthalpy(T, q.vg, q.P);
  return !Failed();
}

// Each mixed-pair residual leaves its saturation values here, so a solver can read P, hg and hfg
// at the final T without computing them again. The contents belong to the most recent residual
// call.
SatAt LastSat;

Extended SVResidual(Extended T, Extended s, Extended v) {
  SatAt& q = LastSat;
  if (!SatQuantities(T, q)) {
    ErrorNo = 0;
    q.P = 1;
  }
  // Each given property yields its own quality at the trial T, and the right T is where the two
  // agree. Qualities of 0.6 from s and 0.4 from v give a residual of 0.2 and a stored mean of 0.5.
  const Extended xs = (s - (q.sg - q.hfg / T)) / (q.hfg / T);
  const Extended xv = (v - q.vf) / (q.vg - q.vf);
  MHState.x = (xs + xv) / 2;
  return xs - xv;
}

// The plain secant of the mixed pairs on the two-phase residual; false when it did not converge.
bool TwoPhaseSecant(Residual residual, Extended target, Extended param, Extended& T, Extended relax,
                    bool retryLow) {
  // The residual is a difference of two qualities, so the limit 1e-5 below is an absolute error in
  // quality.
  Extended T1 = T;
  Extended r1 = residual(T1, target, param);
  Extended T2 = 1.05L * T1;
  Extended r2 = residual(T2, target, param);
  // The residual has stored its quality in MHState.x. A negative one at the higher point moves the
  // second point to 4 percent below the first.
  if (retryLow && MHState.x < 0) {
    T2 = 0.96L * T1;
    r2 = residual(T2, target, param);
  }
  int counter = 0;
  do {
    // Equal residuals would divide by zero. The search stops, and the return value is decided by
    // the last residual.
    if (r2 == r1) break;
    // relax shortens the step: 0.8 takes four fifths of the plain secant step.
    const Extended Tn = T2 - relax * r2 * (T2 - T1) / (r2 - r1);
    T1 = T2;
    r1 = r2;
    T2 = Tn;
    r2 = residual(T2, target, param);
    ++counter;
  } while (counter <= 50 && !(std::fabs(r2) < 1e-5L) && !Failed());
  // T is handed back even without convergence, and SolveHSUS uses it as the start of its next
  // search.
  T = T2;
  return counter <= 50 && std::fabs(r2) < 1e-5L && !Failed();
}

void SolveSV() {
  const Extended s = Frame->Value1, v = Frame->Value2;
  MHState.s = s;
  MHState.v = v;
  Extended T = StartSearch(SVResidual, s, v, 0.05L, 16);
  const bool ok = TwoPhaseSecant(SVResidual, s, v, T, 1, false);
  // A mixture is tried first. A quality outside 0..1, a T above Tc or no convergence sends the
  // pair to the single-phase search.
  if (!ok || MHState.x > 1 || MHState.x < 0 || T > Tc()) {
    ErrorNo = 0;
    T = 0.8L * Tc();
    MHSecantSolve(T, EntropyResidualT, 1e-5L, s, v);
    if (Failed()) return;
    MHState.T = T;
    MHState.P = MHPressure(v, T);
    MHState.h = MHEnthalpy(T, v, MHState.P);
    MHState.x = Vapour;
  } else {
    // LastSat still holds the values at the final T, since the secant's last act was to evaluate
    // the residual there.
    const SatAt& q = LastSat;
    MHState.T = T;
    MHState.P = q.P;
    MHState.h = q.hg - (1 - MHState.x) * q.hfg;
  }
  MHState.s = s;
  MHState.v = v;
  MHState.u = MHStateIntEnergy();
}

// h-s / u-s and h-v / u-v.
bool ForU = false;

// h and u of a state whose given first input hu is u (forU) or h.
void FinishHU(bool forU, Extended hu) {
  // MHState.P and MHState.v have to be final, because whichever of h and u was not given is
  // derived from them.
  if (forU) {
    MHState.u = hu;
    MHState.h = MHState.P * MHState.v * MHJu + hu;
  } else {
    MHState.h = hu;
    MHState.u = MHStateIntEnergy();
  }
}

Extended HSResidual(Extended T, Extended hu, Extended s) {
  SatAt& q = LastSat;
  if (!SatQuantities(T, q)) return 1;
  const Extended xs = (s - (q.sg - q.hfg / T)) / (q.hfg / T);
  Extended h = hu;
  // For a given u the enthalpy depends on P v, so the volume is first estimated from the entropy's
  // quality and capped at vg above x = 1.
  if (ForU) {
    MHState.v = xs > 1 ? q.vg : q.vf * (1 - xs) + xs * q.vg;
    h = q.P * MHState.v * MHJu + hu;
  }
  const Extended xh = (h - (q.hg - q.hfg)) / q.hfg;
  MHState.x = (xs + xh) / 2;
  MHState.v = q.vf * (1 - MHState.x) + MHState.x * q.vg;
  return xh - xs;
}

Extended StartHS(Extended hu, Extended s) {
  // Unlike StartSearch this scans the range down to about 0.1 Tc without stopping at the first
  // rise, and it passes over trials with a negative quality.
  Extended best = 0.95L * Tc(), bestR = 1e300L;
  for (Extended T = 0.95L * Tc(); T >= 0.1L * Tc(); T -= 0.05L * Tc()) {
    Extended r = std::fabs(HSResidual(T, hu, s));
    if (Failed()) r = 1e300L;
    ErrorNo = 0;
    if (r < bestR && MHState.x >= 0) {
      best = T;
      bestR = r;
    }
  }
  return best;
}

// Two-dimensional Newton over (T, P); residuals(T, P, r1, r2).
template <typename F>
void Newton2D(Extended& T, Extended& P, F residuals, Extended relStep, Extended minStep, Extended dTMax,
              Extended dPMax, Extended Pmin) {
  // Solves two equations for T and P. Two extra evaluations, one with T shifted and one with P
  // shifted, give the four slopes of the linear system.
  Extended r1 = 0, r2 = 0;
  residuals(T, P, r1, r2);
  int it = 0;
  for (;;) {
    CheckUserAbort();
    if (Failed() || AbortFlag) return;
    ++it;
    const Extended T0 = T, P0 = P, r10 = r1, r20 = r2;
    const Extended norm0 = r10 * r10 + r20 * r20;
    // With relStep 0.005 and minStep 0.05, T = 600 is shifted by 3, while P = 5 is shifted by the
    // floor of 0.05.
    const Extended T1 = T0 + MaxExtended(relStep * T0, minStep), P1 = P0 + MaxExtended(relStep * P0, minStep);
    Extended a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    residuals(T1, P0, a1, a2);
    residuals(T0, P1, b1, b2);
    if (Failed()) return;
    const Extended d1T = (a1 - r10) / (T1 - T0), d2T = (a2 - r20) / (T1 - T0);
    const Extended d1P = (b1 - r10) / (P1 - P0), d2P = (b2 - r20) / (P1 - P0);
    const Extended det = d1T * d2P - d2T * d1P;
    // Cramer's rule, doubled because the trial loop halves before its first use.
    Extended dT = 2 * (r20 * d1P - r10 * d2P) / det;
    Extended dP = 2 * (r10 * d2T - r20 * d1T) / det;
    // A zero determinant shows up here as an infinite or NaN step.
    if (!std::isfinite(dT) || !std::isfinite(dP)) {
      SetError(210);
      return;
    }
    // The limit applies to the doubled step, so a dTMax of 100 lets T move by at most 50 in one
    // round. A limit of 0 switches the check off.
    if (dTMax > 0 && std::fabs(dT) > dTMax) dT = dT > 0 ? dTMax : -dTMax;
    if (dPMax > 0 && std::fabs(dP) > dPMax) dP = dP > 0 ? dPMax : -dPMax;
    // The full step is tried, then half of it. The second is kept even if the sum of squares has
    // not dropped, and the next round starts from there.
    for (int trial = 1; trial <= 2; ++trial) {
      dT /= 2;
      dP /= 2;
      P = P0 + dP;
      if (Pmin > 0 && P < Pmin) P = Pmin;
      T = T0 + dT;
      residuals(T, P, r1, r2);
      if (Failed() || AbortFlag) break;
      if (r1 * r1 + r2 * r2 < norm0) break;
    }
    if (Failed()) return;
    if ((std::fabs(P - P0) < 1e-5L && std::fabs(T - T0) < 1e-5L) || AbortFlag) return;
    if (it >= 50) {
      SetError(210);
      return;
    }
  }
}

void SolveHSUS(bool forU) {
  ForU = forU;
  const Extended hu = Frame->Value1, s = Frame->Value2;
  // First guess: a saturated liquid of entropy s. SolveSX takes its inputs from Frame, so they are
  // swapped in here and restored on both ways out.
  Frame->Value1 = s;
  Frame->Value2 = 0;
  SolveSX();
  if (!forU && !Failed()) {
    // Liquid entropy and u are taken as independent of pressure, so h - u = P v gives the pressure
    // needed. With h - u = 2 and v * MHJu = 0.004 that is 500; a value above the saturation
    // pressure means a compressed liquid.
    const Extended Pneed = (hu - MHState.u) / (MHState.v * MHJu);
    if (Pneed > MHState.P) {
      // A compressed liquid: the given h at the raised pressure.
      MHState.P = Pneed;
      MHState.h = hu;
      MHState.x = Liquid;
      Frame->Value1 = hu;
      Frame->Value2 = s;
      return;
    }
  }
  // A failure of the liquid guess says nothing about the other phases, so its error is dropped.
  ErrorNo = 0;
  Frame->Value1 = hu;
  Frame->Value2 = s;
  MHState.s = s;
  Extended T = StartHS(hu, s);
  const bool ok = TwoPhaseSecant(HSResidual, hu, s, T, 0.8L, true);
  const SatAt q = LastSat;
  if (ok && MHState.x >= 0 && MHState.x <= 1) {
    MHState.T = T;
    MHState.P = q.P;
    MHState.s = s;
    FinishHU(forU, hu);
    return;
  }
  if (ok && MHState.x < 1) {
    MHState.T = T;
    MHState.P = q.P;
    return;
  }
  ErrorNo = 0;
  // The single-phase search starts from the last T and saturation pressure of the two-phase
  // attempt.
  Extended P = q.P;
  auto residuals = [&](Extended t, Extended p, Extended& r1, Extended& r2) {
    const Extended v = MHVolume(t, p);
    MHState.v = v;
    r1 = MHEntropy(v, t) - s;
    // For a given u the target enthalpy moves with the trial pressure and volume; for a given h it
    // is constant.
    const Extended h = forU ? p * v * MHJu + hu : hu;
    r2 = MHEnthalpy(t, v, p) - h;
  };
  Newton2D(T, P, residuals, 0.005L, 0.05L, 100, 20, 0.01L);
  if (Failed()) return;
  MHState.T = T;
  MHState.P = P;
  MHState.v = MHVolume(T, P);
  MHState.s = s;
  MHState.x = Vapour;
  FinishHU(forU, hu);
}

Extended HVResidual(Extended T, Extended hu, Extended v) {
  SatAt& q = LastSat;
  if (!SatQuantities(T, q)) return NotAvailable;
  const Extended h = ForU ? q.P * v * MHJu + hu : hu;
  const Extended xv = (v - q.vf) / (q.vg - q.vf);
  const Extended xh = (h - (q.hg - q.hfg)) / q.hfg;
  MHState.x = (xv + xh) / 2;
  const Extended r = xh - xv;
  // Turned into an error because NaN fails each comparison in the secant, which would otherwise
  // run on to its round limit.
  if (!std::isfinite(r)) {
    SetError(210);
    return NotAvailable;
  }
  return r;
}

void SolveHVUV(bool forU) {
  ForU = forU;
  const Extended hu = Frame->Value1, v = Frame->Value2;
  MHState.v = v;
  Extended T = StartSearch(HVResidual, hu, v, 0.05L, 16);
  const bool ok = TwoPhaseSecant(HVResidual, hu, v, T, 1, false);
  // The two-phase result is given up for a quality above 1, a T above Tc or no convergence;
  // Newton2D then starts from a fixed point in the internal units.
  if (!ok || T > Tc() || MHState.x > 1) {
    ErrorNo = 0;
    T = 460;
    Extended P = 10;
    auto residuals = [&](Extended t, Extended p, Extended& r1, Extended& r2) {
      r1 = MHVolume(t, p) - v;
      const Extended h = forU ? p * v * MHJu + hu : hu;
      r2 = MHEnthalpy(t, v, p) - h;
      // Newton2D recognises a bad trial by ErrorNo, so a non-finite residual has to raise one.
      if (!std::isfinite(r1) || !std::isfinite(r2)) {
        SetError(210);
        r1 = r2 = NotAvailable;
      }
    };
    Newton2D(T, P, residuals, 1e-5L, 1e-5L, 0, 0, 0);
    if (Failed()) return;
    MHState.T = T;
    MHState.P = P;
    MHState.v = v;
    MHState.s = MHEntropy(v, T);
    MHState.x = Vapour;
  } else {
    const SatAt& q = LastSat;
    MHState.T = T;
    MHState.P = q.P;
    MHState.v = v;
    // Weighted mean of the liquid entropy sg - hfg / T and the vapour entropy sg.
    MHState.s = (1 - MHState.x) * (q.sg - q.hfg / T) + MHState.x * q.sg;
    if (!forU) MHState.h = q.hg - (1 - MHState.x) * q.hfg;
  }
  FinishHU(forU, hu);
}

// ---- pairs with P -----------------------------------------------------------------------

// The single-phase state at P whose h (entropy false) or s (true) is target.
void SuperheatAtP(Extended T, Extended P, Extended target, bool entropy) {
  // The starting T must itself be a vapour state at P, since MHSecantSolve gives up when its first
  // residual fails. The given property is stored as it was given and the other one is computed.
  MHState.x = Vapour;
  MHSecantSolve(T, entropy ? VapourEntropyResidualTP : VapourEnthalpyResidualTP, 1e-5L, target, P);
  if (Failed()) return;
  MHState.T = T;
  MHState.P = P;
  MHState.v = MHVolume(T, P);
  MHState.h = entropy ? MHEnthalpy(T, MHState.v, P) : target;
  MHState.s = entropy ? target : MHEntropy(MHState.v, T);
  MHState.u = MHStateIntEnergy();
}
void SuperheatPH(Extended T, Extended P, Extended h) { SuperheatAtP(T, P, h, false); }
void SuperheatPS(Extended T, Extended P, Extended s) { SuperheatAtP(T, P, s, true); }

// Start of the vapour searches at P: the dew temperature, or well above the
// critical one where the vapour side starts near it.
Extended VapourStartT(Extended P, Extended Td) {
  // With Tc = 660 the limit is 627: a dew point of 640 starts the search at 990, one of 600 starts
  // at 600.
  return P >= Pc() || Td > 0.95L * Tc() ? 1.5L * Tc() : Td;
}

// The compressed liquid of enthalpy h0 at P0: the inverse of the (T, P)
// state, whose enthalpy is the saturated liquid's raised by (P0 - Psat) vf.
// The raise changes slowly with T, so taking it from the last T converges
// in a few rounds.
void CompressedLiquidPH(Extended P0, Extended h0) {
  // SolveHX reads Frame, so the inputs there are overwritten in each round; the originals survive
  // in the parameters P0 and h0.
  Extended target = h0, lastT = 0;
  for (int round = 0; round < 60; ++round) {
    Frame->Value1 = target;
    Frame->Value2 = 0;
    SolveHX();
    if (Failed()) return;
    const Extended T = MHState.T;
    // The first round has no earlier temperature to compare with.
    if (round > 0 && std::fabs(T - lastT) <= 1e-13L * T) break;
    lastT = T;
    // If the pressure raises the enthalpy by 0.5 and h0 is 50, the next round looks for a
    // saturated liquid of 49.5.
    target = h0 - (P0 - MHState.P) * (1 / MHSatLiquidDensity(T)) * MHJu;
    if (Failed()) return;
  }
  // SolveHX has left the entropy of the saturated liquid in MHState.s, and that stays the entropy
  // of the compressed one.
  MHState.v = 1 / MHSatLiquidDensity(MHState.T);
  MHState.x = Liquid;
  MHState.h = h0;
  MHState.P = P0;
}

// Enthalpy of the saturated liquid at Tc: below it a supercritical pressure holds a liquid.
Extended CriticalLiquidEnthalpy() {
  const Extended T = Tc(), P = MHSatPressure(T);
  const Extended vg = MHVolume(T, P), vf = 1 / MHSatLiquidDensity(T);
  return MHEnthalpy(T, vg, P) - MHLatentHeat(P, vf, vg, T);
}

bool SupercriticalPH(Extended P, Extended h) {
  // A true return means P was above Pc and the pair has been dealt with, whether solved or failed;
  // the caller still has to look at ErrorNo.
  if (P <= Pc()) return false;
  if (h < CriticalLiquidEnthalpy() && !Failed())
    CompressedLiquidPH(P, h);
  else if (!Failed())
    SuperheatPH(1.5L * Tc(), P, h);
  return true;
}

// The common start of both P-h routines: false when it finished the state
// (an error, a supercritical pressure or a vapour); else the bubble and dew
// temperatures and the saturated vapour at the dew temperature.
bool StartPH(Extended P, Extended h, Extended& Tb, Extended& Td, Extended& vg, Extended& hg,
             bool dewWithinTolerance = false) {
  if (P < 0) {
    SetError(357);
    return false;
  }
  MHState.P = P;
  MHState.h = h;
  if (SupercriticalPH(P, h)) return false;
  MHSatTemperatures(P, Tb, Td);
  if (Failed()) return false;
  vg = MHVolume(Td, P);
  hg = MHEnthalpy(Td, vg, P);
  // An enthalpy a rounding above the dew point's is the dew point: near the
  // critical point the vapour search cannot resolve it.
  const bool atDew = dewWithinTolerance && h - hg <= 1e-7L * MaxExtended(std::fabs(hg), 1);
  // For hg = 200 the tolerance is 0.00002, so an h that close above hg goes on as the dew point.
  if (h > hg && !atDew) {
    SuperheatPH(VapourStartT(P, Td), P, h);
    return false;
  }
  return true;
}

// The two-phase state of a blend at P and quality x, its temperature
// following the glide from Tb to Td. P-x gives this state; P-h and the other
// inversions must find the same one.
struct BlendMix {
  Extended T = 0, v = 0, h = 0, s = 0;
};
BlendMix BlendMixAt(Extended P, Extended Tb, Extended Td, Extended x) {
  BlendMix m;
  // With Tb = 500 and Td = 510, x = 0.3 gives 503. For a pure fluid both ends are equal and T
  // stays constant, so SolvePX can use this for either kind.
  m.T = Tb + x * (Td - Tb);
  const Extended vf = 1 / MHSatLiquidDensity(Tb), vg = MHVolume(m.T, P);
  m.v = vg - (1 - x) * (vg - vf);
  const Extended hfg = MHLatentHeat(P, vf, vg, m.T);
  m.h = MHEnthalpy(m.T, vg, P) - (1 - x) * hfg;
  m.s = MHEntropy(vg, m.T) - (1 - x) * hfg / m.T;
  return m;
}

// The quality at which the blend's two-phase enthalpy at P is h, by a
// bracketed secant on [0, 1] (the enthalpy rises with x); hLow and hHigh are
// the enthalpies at 0 and 1.
Extended BlendQualityOfEnthalpy(Extended P, Extended Tb, Extended Td, Extended h, Extended hLow, Extended hHigh) {
  Extended xa = 0, fa = hLow - h, xb = 1, fb = hHigh - h;
  // The bracket needs a negative residual at 0 and a positive one at 1. The negated tests return
  // an end of the range when that does not hold, NaN included.
  if (!(fa < 0)) return 0;
  if (!(fb > 0)) return 1;
  Extended x = xa;
  const Extended tol = 1e-12L * MaxExtended(std::fabs(h), 1);
  // Remembers which end moved last: -1 the lower, 1 the upper.
  int side = 0;
  for (int i = 0; i < 100; ++i) {
    // Residuals of -30 at 0 and 10 at 1 put the first trial at 0.75.
    x = xa - fa * (xb - xa) / (fb - fa);
    // Rounding can put the trial on an end of the bracket, which would no longer shrink it; the
    // midpoint does.
    if (!(x > xa && x < xb)) x = (xa + xb) / 2;
    const Extended f = BlendMixAt(P, Tb, Td, x).h - h;
    if (Failed() || !std::isfinite(f)) return x;
    if (std::fabs(f) <= tol || xb - xa < 1e-15L) break;
    // Illinois: a side kept twice has its residual halved.
    if (f < 0) {
      xa = x;
      fa = f;
      // Without this one end could stay fixed for many rounds and convergence would be slow.
      if (side == -1) fb /= 2;
      side = -1;
    } else {
      xb = x;
      fb = f;
      if (side == 1) fa /= 2;
      side = 1;
    }
  }
  return x;
}

void SolvePH() {
  const Extended P = Frame->Value1, h = Frame->Value2;
  Extended Tb = 0, Td = 0, vg = 0, hg = 0;
  if (!StartPH(P, h, Tb, Td, vg, hg)) return;
  // The search for Tb may end slightly above Tc, where there is no saturated liquid, so a
  // temperature below it is used.
  Extended T = Tb > Tc() ? 0.99L * Tc() : Tb;
  const Extended Ps = MHSatPressure(T);
  if (Failed()) return;
  const Extended vf = 1 / MHSatLiquidDensity(T);
  const Extended hfg = MHLatentHeat(Ps, vf, vg, T);
  const Extended x = 1 - (hg - h) / hfg;
  MHState.T = T;
  MHState.x = x;
  MHState.v = vf + (vg - vf) * x;
  MHState.s = MHEntropy(vg, T) - (1 - x) * hfg / T;
  // A negative quality is a compressed liquid, and CompressedLiquidPH then replaces the values set
  // above.
  if (x >= 0) {
    MHState.u = MHStateIntEnergy();
    return;
  }
  CompressedLiquidPH(P, h);
}

void SolvePHBlend() {
  const Extended P = Frame->Value1, h = Frame->Value2;
  Extended Tb = 0, Td = 0, vg = 0, hg = 0;
  if (!StartPH(P, h, Tb, Td, vg, hg, true)) return;
  // The mixture at x = 0 gives the lower end of the enthalpy range, with hg as the upper; below it
  // the state is a compressed liquid.
  const BlendMix liquid = BlendMixAt(P, Tb, Td, 0);
  if (Failed()) return;
  if (h >= liquid.h) {
    const Extended x = BlendQualityOfEnthalpy(P, Tb, Td, h, liquid.h, hg);
    if (Failed()) return;
    const BlendMix m = BlendMixAt(P, Tb, Td, x);
    if (Failed()) return;
    MHState.T = m.T;
    MHState.P = P;
    MHState.x = x;
    MHState.v = m.v;
    MHState.s = m.s;
    MHState.h = h;
    MHState.u = MHStateIntEnergy();
    return;
  }
  // A compressed liquid: the saturated liquid whose enthalpy, raised by the
  // pressure difference, gives h.
  CompressedLiquidPH(P, h);
  if (Failed()) return;
  MHState.u = MHStateIntEnergy();
}

void SolvePS() {
  const Extended P = Frame->Value1, s = Frame->Value2;
  if (P < 0) {
    SetError(357);
    return;
  }
  MHState.P = P;
  MHState.s = s;
  if (P > Pc()) {
    // As for P-h: below the saturated liquid at Tc the state is a liquid.
    const Extended T = Tc(), Ps = MHSatPressure(T);
    const Extended vg = MHVolume(T, Ps), vf = 1 / MHSatLiquidDensity(T);
    const Extended sf = MHEntropy(vg, T) - MHLatentHeat(Ps, vf, vg, T) / T;
    if (Failed()) return;
    if (s >= sf) {
      SuperheatPS(1.5L * Tc(), P, s);
      return;
    }
    // The liquid branch: the saturated liquid of the same entropy supplies v and u, and h is
    // raised to the given pressure as u + P v.
    Frame->Value1 = s;
    Frame->Value2 = 0;
    SolveSX();
    if (Failed()) return;
    MHState.x = Liquid;
    MHState.P = P;
    MHState.h = P * MHState.v * MHJu + MHState.u;
    return;
  }
  Extended Tb = 0, Td = 0;
  MHSatTemperatures(P, Tb, Td);
  if (Failed()) return;
  const Extended vg = MHVolume(Td, P);
  const Extended sg = MHEntropy(vg, Td);
  if (s > sg || P > Pc()) {
    ErrorNo = 0;
    SuperheatPS(VapourStartT(P, Td), P, s);
    return;
  }
  const Extended vf = 1 / MHSatLiquidDensity(Tb);
  const Extended hfg = MHLatentHeat(P, vf, vg, Tb);
  // hfg / Tb is the entropy of evaporation, so this is the lever rule in s.
  const Extended x = 1 - (sg - s) / (hfg / Tb);
  const Extended T = Tb + x * (Td - Tb);
  MHState.T = T;
  MHState.x = x;
  MHState.v = vf + (vg - vf) * x;
  MHState.h = MHEnthalpy(T, vg, P) - (1 - x) * hfg;
  // A liquid volume above the vapour's leaves no meaningful quality, so that case is handled as a
  // liquid too.
  if (x < 0 || vf > vg) {
    Frame->Value1 = s;
    Frame->Value2 = 0;
    SolveSX();
    if (Failed()) return;
    MHState.x = Liquid;
    MHState.v = vf;
    MHState.P = P;
    MHState.h = P * vf * MHJu + MHState.u;
    return;
  }
  MHState.u = MHStateIntEnergy();
}

void SolvePU() {
  const Extended P0 = Frame->Value1, u = Frame->Value2;
  // Finds the saturated liquid with this u. Since u is taken as independent of pressure in a
  // liquid, a P0 above its saturation pressure means a compressed liquid with the same v.
  Frame->Value1 = u;
  Frame->Value2 = 0;
  SolveUX();
  const Extended Pf = MHState.P;
  if (!Failed() && P0 > Pf) {
    MHState.x = Liquid;
    MHState.P = P0;
    MHState.u = u;
    MHState.h = P0 * MHState.v * MHJu + u;
    return;
  }
  Extended T;
  ErrorNo = 0;
  if (P0 >= Pc()) {
    T = Tc();
  } else {
    Extended Tb = 0, Td = 0;
    MHSatTemperatures(P0, Tb, Td);
    T = Td;
  }
  // One degree above the dew or critical temperature puts the start on the vapour side.
  T += 1;
  ErrorNo = 0;
  MHState.P = P0;
  MHSecantSolve(T, IntEnergyResidualTP, 1e-5L, u, P0);
  if (Failed()) return;
  MHState.T = T;
  MHState.P = P0;
  MHState.u = u;
  MHState.h = P0 * MHState.v * MHJu + u;
  MHState.s = MHEntropy(MHState.v, T);
  MHState.v = MHVolume(T, P0);
}

void NewtonPV(Extended P, Extended v) {
  MHState.x = Vapour;
  int counter = 0;
  // There is no earlier step yet: dT = 0 makes backing up harmless in the first round.
  Extended previous = 9999, dT = 0;
  Extended T = Tc() + 10;
  const Extended tol = Blend() ? 1e-4L : 1e-5L;
  do {
    Extended res = MHPressure(v, T) - P;
    // If the last step made the residual worse, part of it is taken back; one correction leaves
    // about 41 percent of the step.
    for (int back = 0; back < 10 && std::fabs(res) > std::fabs(previous); ++back) {
      T -= dT / 1.7L;
      res = MHPressure(v, T) - P;
    }
    ++counter;
    CheckUserAbort();
    dT = -res / MHdPdT(v, T);
    T += dT;
    MHState.T = T;
    previous = res;
  } while (!(std::fabs(dT) < tol) && counter <= 50 && !AbortFlag && !Failed());
  if (counter > 50) {
    SetError(210);
    return;
  }
  MHState.P = P;
  MHState.v = v;
  MHState.h = MHEnthalpy(T, v, P);
  MHState.s = MHEntropy(v, T);
  MHState.u = MHStateIntEnergy();
}

void SolvePV() {
  const Extended P = Frame->Value1, v = Frame->Value2;
  MHState.P = P;
  MHState.v = v;
  if (P > Pc()) {
    // No saturation above the critical pressure: one phase, whatever v.
    NewtonPV(P, v);
    return;
  } else {
    Extended Tb = 0, Td = 0;
    MHSatTemperatures(P, Tb, Td);
    if (Failed()) return;
    const Extended vg = MHVolume(Td, P);
    if (v > vg) {
      NewtonPV(P, v);
      return;
    }
    const Extended vf = 1 / MHSatLiquidDensity(Tb);
    // The volume lies on a straight line between the liquid at Tb and the vapour at Td.
    const Extended x = (v - vf) / (vg - vf);
    const Extended T = Tb + x * (Td - Tb);
    const Extended hfg = MHLatentHeat(P, vf, vg, T);
    MHState.T = T;
    MHState.x = x;
    MHState.h = MHEnthalpy(T, vg, P) - (1 - x) * hfg;
    MHState.s = MHEntropy(vg, T) - (1 - x) * hfg / T;
    if (x >= 0 && vf <= vg) {
      MHState.u = MHStateIntEnergy();
      return;
    }
  }
  // For a liquid, v is taken as a saturated liquid volume. If the saturation pressure that belongs
  // to it is below P, the state is compressed: v and u stay, and h is rebuilt at P.
  Frame->Value1 = v;
  Frame->Value2 = 0;
  SolveVX();
  if (Failed()) return;
  if (MHState.P < P) {
    MHState.x = Liquid;
    MHState.P = P;
    MHState.h = P * v * MHJu + MHState.u;
  }
}

void SolvePX() {
  const Extended P = Frame->Value1;
  Extended x = Frame->Value2;
  if (!QualityOK(x)) return;
  if (P > Pc()) {
    SetAboveCritical();
    return;
  }
  Extended Tb = 0, Td = 0;
  MHSatTemperatures(P, Tb, Td);
  if (Failed()) return;
  // Works directly, since P and x give T along the glide without a further search.
  const BlendMix m = BlendMixAt(P, Tb, Td, x);
  MHState.T = m.T;
  MHState.P = P;
  MHState.x = x;
  MHState.v = m.v;
  MHState.h = m.h;
  MHState.s = m.s;
  MHState.u = MHStateIntEnergy();
}

// ---- dispatch ---------------------------------------------------------------------------

bool Dispatch(Integer c1, Integer c2) {
  // The codes must arrive in rising order: P (2) with h (3) makes 23, whereas 32 would fall to the
  // default.
  switch (c1 * 10 + c2) {
    case 12: Blend() ? SolveTPBlend() : SolveTP(); break;
    case 13: SolveTH(); break;
    case 14: SolveTU(); break;
    case 15: SolveTS(); break;
    case 16: SolveTV(); break;
    case 17: SolveTX(); break;
    case 23: Blend() ? SolvePHBlend() : SolvePH(); break;
    case 24: SolvePU(); break;
    case 25: SolvePS(); break;
    case 26: SolvePV(); break;
    case 27: SolvePX(); break;
    case 34: SetError(212); break;
    case 35: SolveHSUS(false); break;
    case 36: SolveHVUV(false); break;
    case 37: SolveHX(); break;
    case 45: SolveHSUS(true); break;
    case 46: SolveHVUV(true); break;
    case 47: SolveUX(); break;
    case 56: SolveSV(); break;
    case 57: SolveSX(); break;
    case 67: SolveVX(); break;
    default: return false;
  }
  return true;
}

// A single-phase answer must be a state of the equation of state that gives
// back its inputs; the volume search's estimate near Tc is none.
bool SinglePhaseAccepted(Integer c1, Integer c2, Extended value1, Extended value2) {
  // Mixtures and liquids pass without this test, because their properties come from saturation
  // values and not from v and T in the equation of state.
  if (MHState.x != Vapour) return true;
  const Extended T = MHState.T, P = MHState.P, v = MHState.v;
  if (!(v > Q(15)) || !std::isfinite(T) || !(T > 0)) return false;
  // At a pressure of 100 the equation of state has to return it within 0.002. Written as a
  // negation so that NaN is refused as well.
  if (!(std::fabs(MHPressure(v, T) - P) <= 2e-5L * std::fabs(P))) return false;
  const Extended h = MHEnthalpy(T, v, P);
  const Extended s = MHEntropy(v, T);
  const Extended u = h - P * v * MHJu;
  if (Failed()) return false;
  for (int k = 0; k < 2; ++k) {
    const Integer code = k == 0 ? c1 : c2;
    const Extended given = k == 0 ? value1 : value2;
    Extended back;
    if (code == 3)
      back = h;
    else if (code == 4)
      back = u;
    else if (code == 5)
      back = s;
    else
      continue;
    // An h of 150 must come back within 0.0015; for values below 1 in size the tolerance stays at
    // 1e-5.
    if (!(std::fabs(back - given) <= 1e-5L * MaxExtended(std::fabs(given), 1))) return false;
  }
  return true;
}

std::string InputText(Integer code, Extended englishValue) {
  FromEnglishUnits(code, englishValue, Frame->MW);
  std::string text = FormatNumber(MessageNumberFormat, englishValue);
  // Code 7 is the quality, which has no unit.
  if (code != 7) text += " " + PropertyUnitsText(code);
  return text;
}

void TransportState(Extended T, Extended P) {
  // T and P are used as passed, without unit conversion. Above Tc a huge number stands in slot 8
  // for the saturation pressure, so that ordinary pressures stay below it.
  MHState.P = P;
  const Extended v = MHVolume(T, P);
  for (int i = 1; i <= 10; ++i) MHResults[i] = NotSet;
  MHResults[6] = v;
  MHResults[8] = T < Tc() ? MHSatPressure(T) : 9.99e99L;
}

bool SameInput(Extended a, Extended b) {
  // An absolute tolerance; NaN never counts as equal and so forces a new solve.
  if (!(std::fabs(a - b) < 1e-9L)) return false;
  const EquationRecHndl e = CurrentEquation;
  // A reused result skips the code that warns. While the equation's warning count differs from its
  // use count, the inputs are therefore reported as changed.
  if (e != nullptr && e->DoWarning && e->Extras().CountUseWarning > 0 && e->Extras().CountUseWarning != e->CountUse) return false;
  return true;
}

// Indexed by property code; the leading blank fills index 0, as the codes begin at 1.
const char kLetters[] = " TPhusvx";

}  // namespace

// The code checks come before the return for Checking, so a checking call validates the pair
// without solving anything. Results are written to MHResults at the very end, after the last test
// of ErrorNo.
void SolveMartinHouState(Integer SubstanceNo, bool Checking, bool isBlend, Extended MW, Extended PPlotMax,
                         Integer NIndVar, Integer OutCode, Integer Code1, Integer Code2, Extended Value1,
                         Extended Value2) {
  if (NIndVar != 2) {
    SetError(Code1 == 0 ? 28 : 201);
    ErrorHelpContext = 129;
    return;
  }
  if (Code1 == Code2) {
    SetError(202);
    return;
  }
  if (OutCode == Code1 || OutCode == Code2) {
    SetError(203);
    ErrorHelpContext = 129;
    return;
  }
  // Only T, P, h, u, s, v and x describe a state of these fluids.
  if (Code1 < 1 || Code1 > 7 || Code2 < 1 || Code2 > 7) {
    SetError(28);
    ErrorHelpContext = 129;
    return;
  }
  if (Checking) return;
  // Dispatch, and the reuse test for the pair T and P, expect the lower code first; the values
  // move along with their codes.
  if (Code2 < Code1) {
    std::swap(Code1, Code2);
    std::swap(Value1, Value2);
  }
  MHSolveFrameRec frame;
  frame.SubstanceNo = SubstanceNo;
  frame.Checking = Checking;
  frame.isBlend = isBlend;
  frame.MW = MW;
  MHSolveFrameRec* const outer = Frame;
  Frame = &frame;
  // Its destructor puts the previous frame back on each return below, so a nested solve leaves the
  // outer one intact.
  struct Restore {
    MHSolveFrameRec* outer;
    ~Restore() { Frame = outer; }
  } restore{outer};

  if (OutCode >= 9) {
    TransportState(Value1, Value2);
    MHResultsFluidNo = -99;
    return;
  }
  // Compared before conversion, since MHResults is in user units. A stored liquid has x = -100 and
  // is solved again, which also repeats its warning; the pair T and P is not reused either.
  if (MHResultsFluidNo == MHFluidNo && SameInput(Value1, MHResults[Code1]) && SameInput(Value2, MHResults[Code2]) &&
      !(Code1 == 1 && Code2 == 2) && !(MHResults[7] < 0))
    return;

  ToEnglishUnits(Code1, Value1, MW);
  ToEnglishUnits(Code2, Value2, MW);
  // Set before the first possible failure, so a failed call does not leave the phase of an earlier
  // state behind.
  MHResults[12] = InternString("undefined");
  // A temperature below absolute zero or a negative pressure ends the call.
  if (Failed()) return;
  frame.Value1 = Value1;
  frame.Value2 = Value2;
  // Starts from an empty record, so nothing of the previous state can show through in a field a
  // solver does not set.
  MHState = MHStateRec{};
  Dispatch(Code1, Code2);
  if (!Failed() && !SinglePhaseAccepted(Code1, Code2, Value1, Value2)) SetError(210);
  // The general no-convergence error is replaced by one that names both inputs in user units; for
  // P with h it stays 210.
  if (ErrorNo == 210 && !(Code1 == 2 && Code2 == 3)) {
    SetError(217, {std::string(1, kLetters[Code1]),
                   InputText(Code1, Value1), std::string(1, kLetters[Code2]), InputText(Code2, Value2)});
  }
  if (Failed()) return;

  // Later tests override earlier ones. A vapour has x = 100 and keeps the first or second name, a
  // quality in 0..1 gives saturated, and a liquid with -100 passes through saturated to liquid.
  std::string phase = "superheated";
  if (MHState.P > Pc() && MHState.T > Tc()) phase = "supercritical";
  if (MHState.x < 100) phase = "saturated";
  if (MHState.x < 0) phase = "liquid";

  Extended T = MHState.T;
  FromEnglishUnits(pkTemperature, T, MW);
  // Compared in English units, before the conversion below, as the [psia] in the message shows.
  if (PPlotMax > 0 && MHState.P > PPlotMax && ActiveFormatInfo.ShowWarnings) {
    DecForm form;
    form.Style = 3;
    form.Digits = 4;
    Warn(MessageTextWith(140, {"0 to " + FormatNumber(form, PPlotMax) + " [psia]", "", ""}));
  }
  Extended P = MHState.P, h = MHState.h, u = MHState.u, s = MHState.s, v = MHState.v;
  FromEnglishUnits(pkPressure, P, MW);
  FromEnglishUnits(pkEnthalpy, h, MW);
  FromEnglishUnits(pkIntEnergy, u, MW);
  FromEnglishUnits(pkEntropy, s, MW);
  FromEnglishUnits(pkVolume, v, MW);
  MHResults[1] = T;
  MHResults[2] = P;
  MHResults[3] = h;
  MHResults[4] = u;
  MHResults[5] = s;
  MHResults[6] = v;
  MHResults[7] = MHState.x;
  MHResults[12] = InternString(phase);
  // Set after success, so that a later call may reuse these values for the same fluid.
  MHResultsFluidNo = MHFluidNo;
  if (MHState.x == Liquid && !Checking) {
    Warn(MessageTextWith(147, {MartinHouFluidName(MHFluidNo)}));
    // The liquid result is valid with a warning, so no error may remain set for the caller.
    ErrorNo = 0;
  }
}

void ResetMartinHouResults(int upTo, Extended value) {
  // The limit of 12 protects the end of the array; slot 0 is not touched.
  for (int i = 1; i <= upTo && i <= 12; ++i) MHResults[i] = value;
}

namespace {
// Clearing slots 1 to 6 is enough to stop reuse: the two codes of a pair differ, so at least one
// of them lies in that range.
void ForgetInputs() { ResetMartinHouResults(6, -999); }
void ForgetCompiledModelState(Integer) { ResetMartinHouResults(10, NotSet); }
}  // namespace

void InstallMartinHouResets() {
  // Further calls do nothing, so the hooks are registered once.
  static bool installed = false;
  if (installed) return;
  installed = true;
  RegisterDocumentResetHook(DocumentResetStep::PropertyInputs, ForgetInputs);
  AddSteamCacheResetter(ForgetInputs);
  RegisterClearCompiledModelHook(ForgetCompiledModelState);
}
