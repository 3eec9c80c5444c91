/*
 * Computes moist-air properties from three inputs in the user's units, with dry air and water
 * vapour sharing the total pressure. ReadInputs sorts the inputs by their VarType codes; missing
 * quantities come from closed formulas or from searches that call other property methods with
 * changed codes. Volume, Entropy, SpecHeat, CVF and the transport properties go through
 * ResolvePsychState, which fills the shared PsychState; the humidity, enthalpy and temperature
 * methods use a local Inputs. Failure is signalled by ErrorNo, since the placeholder returned
 * differs between methods. PsatWater, TsatWater and hAirK take kelvin, unlike hAir, hWater,
 * SatVapor and WSat.
 */
#include "properties/classic/PSYCH.h"

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "properties/classic/SteamCore.h"
#include "properties/framework/PropertyFactory.h"

// One state for all objects. ResolvePsychState sets the Known flags anew but stores only the
// values it was given or found, so a value counts only while its flag is set. Volume resolves too,
// so each trial of TGivenV or WGivenV overwrites it.
PsychStateRec PsychState;

namespace {

constexpr Extended MWRatio = 0.62198L;                          // water over dry air, in W
constexpr Extended WaterMW = 18.015268L;
constexpr Extended AirOverWater = 1.6077687385446477L;          // molar masses, dry air over water
constexpr Extended IcePoint = 273.15L;
constexpr Extended WaterGasConstant = 0.46152L;                 // kJ/kg-K
// Returned with an error by TGivenV, WGivenV and TGivenB. A literal this large needs a long double
// with a wider exponent than double's.
constexpr Extended NotSet = 9.99E+3998L;
constexpr Integer SteamNo = 26, AirNo = 1, H2ONo = 11;
enum : Integer { cT = 1, cP = 2, cH = 3, cU = 4, cS = 5, cV = 6, cX = 7, cC = 8, cK = 9, cV2 = 10, cB = 11, cD = 12,
                 cW = 13, cR = 14 };

bool Molar() { return ActiveUnitInfo.Specific == SpecificType::Molar; }
bool English() { return ActiveUnitInfo.Units == UnitType::Eng; }
bool Absolute() { return ActiveUnitInfo.TUnits == TUnitType::KR; }

Extended ToK(Extended T) {
  FromUserUnits(pkTemperature, T);
  return T;
}
Extended FromK(Extended T) {
  ToUserUnits(pkTemperature, T);
  return T;
}
Extended TokPa(Extended P) {
  FromUserUnits(pkPressure, P);
  return P;
}
Extended FromkPa(Extended P) {
  ToUserUnits(pkPressure, P);
  return P;
}
// A temperature difference of d kelvin in the user's scale.
Extended UserDegrees(Extended d) { return English() ? 1.8L * d : d; }

void Warn(const std::string& text) { AddWarning(text); }

// Partial pressure of the vapour at humidity ratio W and total pressure P.
Extended VapourPressure(Extended W, Extended P) { return W * P / (W + MWRatio); }
// Inverse of VapourPressure; both pressures need the same unit. With pw = 2 and P = 100 it gives
// 0.62198 * 2 / 98 = 0.0127. The divisor reaches zero at pw = P, so AbsHum and Enthalpy compare
// the two before calling it with a relative humidity.
Extended HumidityRatio(Extended pw, Extended P) { return MWRatio * pw / (P - pw); }

// A substance object from the factory, used within one call and freed.
class TemporarySubstance {
 public:
  explicit TemporarySubstance(Integer n) {
    // Gas objects set up their reference state with the unit conversion off.
    const Boolean conversion = PropertyUnitConversionOn;
    CreatePropertyObject(n, obj_);
    PropertyUnitConversionOn = conversion;
    if (obj_) obj_->Checking = false;
  }
  ~TemporarySubstance() {
    if (obj_) obj_->Done();
  }
  TemporarySubstance(const TemporarySubstance&) = delete;
  TemporarySubstance& operator=(const TemporarySubstance&) = delete;

  Extended Call(Extended (PropertyObject::*op)(const PropInfoItems&), Integer n, Integer c1, Extended v1,
                Integer c2 = 0, Extended v2 = 0) {
    if (!obj_) {
      SetError(75);
      return PropertyFailValue;
    }
    obj_->NIndVar = n;
    obj_->VarType = VarTypeArray{};
    obj_->VarType[1] = c1;
    obj_->VarType[2] = c2;
    PropInfoItems in;
    in[1] = v1;
    in[2] = v2;
    return (obj_->*op)(in);
  }

 private:
  PropertyObject* obj_ = nullptr;
};

// The object's codes and count, restored when the scope ends.
class SavedCodes {
 public:
  // Methods change these members and then call one another; restoring in the destructor covers the
  // early returns as well.
  explicit SavedCodes(PropertyObject& o) : o_(o), n_(o.NIndVar), types_(o.VarType) {}
  ~SavedCodes() {
    o_.NIndVar = n_;
    o_.VarType = types_;
  }
  SavedCodes(const SavedCodes&) = delete;
  SavedCodes& operator=(const SavedCodes&) = delete;

 private:
  PropertyObject& o_;
  Integer n_;
  VarTypeArray types_;
};

// Secant steps with bisection on residual from x0 and x1: a failed
// evaluation is retried once at the midpoint of the previous point and the
// failed one. Ends below tol, when the count passes 25, or on an error; clamp
// adjusts each new point.
struct SearchResult {
  Extended x = 0;
  Integer count = 0;
  SecantStateRec state;
};
template <class Residual, class Clamp>
SearchResult SearchWithRetry(Residual residual, Extended x0, Extended x1, Extended tol, Clamp clamp) {
  SearchResult s;
  Extended prev = x0;
  s.state = StartSecantState(x0, residual(x0));
  s.x = x1;
  Boolean bisecting = false;
  while (true) {
    ++s.count;
    Extended r = residual(s.x);
    if (ErrorNo > 0) {
      // The failed point is replaced: after 298 worked and 290 failed, 294 is tried and becomes x.
      // A second failure ends the loop with its error set.
      ClearErrorState();
      s.x = (prev + s.x) / 2;
      r = residual(s.x);
    }
    if (std::fabs(r) < tol || s.count > 25 || ErrorNo > 0) break;
    prev = s.x;
    SecantBisectStep(s.count, s.x, r, bisecting, s.state);
    s.x = clamp(s.x);
  }
  return s;
}

}  // namespace

// ---- correlations --------------------------------------------------------------------------------

Extended hAirK(Extended T) {
  if (T < 0) {
    SetError(210);
    return 999;
  }
  return AirHighH(T);
}

Extended hAir(Extended T) {
  if (English()) {
    // Enthalpy is zero at 0 F in English units (459.67 / 1.8 = 255.372 K) and at 0 C otherwise.
    // The result is per mass of dry air, so Enthalpy multiplies it by MW on the molar basis.
    const Extended TK = Absolute() ? T / 1.8L : (T + 459.67L) / 1.8L;
    return (hAirK(TK) - hAirK(255.37222222222222222L)) * 0.42992L;
  }
  const Extended TK = Absolute() ? T : T + IcePoint;
  Extended h = hAirK(TK) - hAirK(IcePoint);
  if (ActiveUnitInfo.EUnits == EnergyType::Joule) h *= 1000;
  return h;
}

Extended PsatWater(Extended T) {
  // T in kelvin, result in kPa. The formula changes at the ice point, which puts a kink in the
  // curve that the searches have to allow for.
  if (T < IcePoint) return IceSublimationPressure(T);
  return SafeExp(-5800.2206L / T - 5.516256L - 0.048640239L * T + 4.1764768e-5L * T * T -
                 1.4452093e-8L * T * T * T + 6.5459673L * SafeLn(T));
}

// Secant search in kelvin and kPa for the temperature at which PsatWater equals p; T0 is the
// starting guess. On convergence Tn is already one step beyond the point whose residual passed the
// tolerance.
Extended TsatWater(Extended T0, Extended p) {
  Extended r0 = PsatWater(T0) - p;
  Extended T1 = T0 - 2, Tn = T0;
  Integer count = 0;
  bool converged = false;
  while (ErrorNo <= 0 && count <= 100 && !converged) {
    ++count;
    const Extended r1 = PsatWater(T1) - p;
    if (ErrorNo > 0) break;
    if (r1 == r0) {  // flat: no secant step can be taken
      Tn = T1;
      converged = std::fabs(r1) < 1e-6L;
      if (!converged) count = 101;
      break;
    }
    Tn = T1 - r1 * (T1 - T0) / (r1 - r0);
    if (std::fabs(r1) < 1e-6L) {
      converged = true;
    } else {
      T0 = T1;
      T1 = Tn;
      r0 = r1;
    }
  }
  if (!converged && ErrorNo <= 0 && count > 100) {
    // The kink of the curve at the ice point can stall the steps there.
    if (std::fabs(T0 - T1) < 0.01L && std::fabs(T0 - IcePoint) < 1) return (T0 + T1) / 2;
    SetError(210);
  }
  return Tn;
}

Extended hWater(Extended T) {
  const Extended TK = ToK(T);
  if (TK > 373 || TK < 233.15L) {
    const Integer pending = ErrorNo;
    TemporarySubstance steam(SteamNo);
    const Extended h = steam.Call(&PropertyObject::Enthalpy, 2, cT, T, cX, 0);
    if (ErrorNo <= 0) return h;
    // Only the steam object's own failure is dropped.
    if (pending <= 0) ClearErrorState();
  }
  const Extended t = TK - IcePoint;
  // Liquid above the ice point, ice at or below it: 25 C gives 104.67 kJ/kg and -10 C gives -20.69
  // - 333.38 = -354.07. The jump of 333.38 at 0 C is what can keep the wet-bulb search from
  // converging there.
  Extended h = TK > IcePoint ? 4.18689213L * t : 2.069L * t - 333.38L;
  if (Molar()) h *= WaterMW;
  ToUserUnits(pkEnthalpy, h);
  if (TK > 373.15L) Warn(GetMessageText(122));
  return h;
}

Extended SatVapor(Extended T, Extended& pws) {
  if (ErrorNo > 0) {
    pws = -999;
    // Callers divide by the returned enthalpy, so it is 1 and not 0; the pending error tells them
    // the values are void.
    return 1;
  }
  const Extended TK = ToK(T);
  Extended hg = 0;
  bool done = false;
  if (TK > 373) {
    TemporarySubstance steam(SteamNo);
    pws = steam.Call(&PropertyObject::Pressure, 2, cT, T, cX, 1);
    if (ErrorNo <= 0) {
      // Taken at a pressure near zero rather than at pws, so that hg depends on temperature alone,
      // as in the correlation below.
      hg = steam.Call(&PropertyObject::Enthalpy, 2, cT, T, cP, FromkPa(0.01L));
      done = ErrorNo <= 0;
    }
  }
  if (!done) {
    pws = FromkPa(PsatWater(TK));
    // At 298.15 K this is 2002.56 + 533.46 + 11.40 = 2547.4 kJ/kg. A failure of the steam object
    // also leads here, but its error stays set.
    hg = 2002.56039L + 1.78924952L * TK + 0.000128253153L * TK * TK;
    if (Molar()) hg *= WaterMW;
    ToUserUnits(pkEnthalpy, hg);
  }
  if (TK < 190) Warn(MessageTextWith(121, {FormatNumberAuto(TK, 4)}));
  return hg;
}

// Virial coefficients for T in kelvin and pressure in Pa. The derivative functions repeat these
// constants, here multiplied out as 1.47184e-9 * 1734.29 = 2.552597e-6, so a change to one must be
// made in the other.
Extended Bww(Extended T) { return 7e-9L - 1.47184e-9L * SafeExp(1734.29L / T); }
Extended dBwwdT(Extended T) { return 2.552597394e-6L * SafeExp(1734.29L / T) / (T * T); }
Extended Cwww(Extended T) { return 1.04e-15L - 3.35297e-18L * SafeExp(3645.09L / T); }
Extended dCwwwdT(Extended T) { return 3.35297e-18L * 3645.09L * SafeExp(3645.09L / T) / (T * T); }

Extended sVapor(Extended T, Extended pw) {
  TemporarySubstance steam(SteamNo);
  const Extended s = steam.Call(&PropertyObject::Entropy, 2, cT, T, cP, pw);
  if (ErrorNo <= 0) return s;
  // The correlation; the steam object's error stays set.
  const Extended TK = ToK(T), p = TokPa(pw) * 1000;
  // Temperature part of the entropy; the pressure terms below expect p in Pa, hence the factor
  // 1000 above, and need it positive for the logarithm.
  const Extended s0 = 1.92703L + 1.7920705L * SafeLn(TK) + 0.0010959485L * TK - 3.892708e-6L * TK * TK +
                      8.2520238e-9L * TK * TK * TK - 8.0622878e-12L * TK * TK * TK * TK +
                      3.0897984e-15L * TK * TK * TK * TK * TK;
  Extended sv = s0 - WaterGasConstant * SafeLn(p) - WaterGasConstant * (Bww(TK) + TK * dBwwdT(TK)) * p -
                0.23076L * (Cwww(TK) + TK * dCwwwdT(TK)) * p * p;
  if (Molar()) sv *= WaterMW;
  ToUserUnits(pkEntropy, sv);
  return sv;
}

Extended WSat(Extended T, Extended P) {
  Extended pws = 0;
  SatVapor(T, pws);
  return HumidityRatio(pws, P);
}

Extended WGivenWetBulb(Extended T, Extended Tw, Extended P) {
  Extended pStar = 0, pws = 0;
  const Extended hgStar = SatVapor(Tw, pStar);
  const Extended hg = SatVapor(T, pws);
  const Extended hfStar = hWater(Tw);
  const Extended WStar = HumidityRatio(pStar, P);
  const Extended m = Molar() ? WaterMW : 1;
  // Solves the adiabatic-saturation balance h(T, W) + (WStar - W) * hfStar = h(Tw, WStar) for W.
  // At Tw = T the air terms cancel and W equals WStar. m is needed because hAir is per kg while
  // the water enthalpies are per kmol on the molar basis.
  return (m * (hAir(Tw) - hAir(T)) + WStar * (hgStar - hfStar)) / (hg - hfStar);
}

Extended TGivenWR(Extended W, Extended R, Extended P) {
  // Dividing the vapour pressure by R gives the saturation pressure, and its temperature is the
  // answer. W = 0.01, R = 0.5 and P = 100 kPa give 1.582 / 0.5 = 3.165 kPa, close to 25 C.
  const Extended pws = TokPa(W * P / (R * (W + MWRatio)));
  const Extended T = TsatWater(300, pws);
  if (ErrorNo > 0) return 0;
  return FromK(T);
}

// ---- the class -----------------------------------------------------------------------------------

PSYCH::PSYCH() : IdealG(Bare{}) {
  SetPropInfo();
  DipoleV = -999;
  ek = -999;
  sigma = -999;
  DELTAH_Fusion = -999;
  HelpContext = 262;
  MW = 28.9669L;
  // Btu/lbmol-R or kJ/kmol-K, put on the mass basis with the molar mass of dry air; IntEnergy
  // depends on these units.
  R = English() ? 1.9858L : 8.31441L;
  if (!Molar()) R /= MW;
}

Extended PSYCH::Call3(Op op, Integer c1, Extended v1, Integer c2, Extended v2, Integer c3, Extended v3) {
  // op names a PropertyObject method, but the virtual call reaches the override of this class. The
  // codes are put back on return, so this can be used in the middle of another method.
  SavedCodes saved(*this);
  NIndVar = 3;
  VarType[1] = c1;
  VarType[2] = c2;
  VarType[3] = c3;
  PropInfoItems in;
  in[1] = v1;
  in[2] = v2;
  in[3] = v3;
  return (this->*op)(in);
}

// Accepted codes fill their value and flag, ignored ones are passed over, and any other raises the
// given error. The result is also false for an error that was pending before the call. If a code
// occurs twice, the later value stands.
bool PSYCH::ReadInputs(const PropInfoItems& Value, std::initializer_list<Integer> accepted,
                       std::initializer_list<Integer> ignored, Integer error, Inputs& in) {
  if (NIndVar != 3) SetError(error);
  const Integer n = NIndVar < 0 ? 0 : (NIndVar > 3 ? 3 : NIndVar);
  auto listed = [](std::initializer_list<Integer> set, Integer code) {
    for (Integer c : set)
      if (c == code) return true;
    return false;
  };
  for (Integer i = 1; i <= n; ++i) {
    const Integer code = VarType[i];
    const Extended x = Value[i];
    if (listed(ignored, code)) continue;
    if (!listed(accepted, code)) {
      SetError(error);
      continue;
    }
    switch (code) {
      case cT: in.T = x; in.t = true; in.tPos = i; break;
      case cP:
        in.P = x;
        in.p = true;
        in.pPos = i;
        PropertyUnitConversionOn = true;
        break;
      case cH: in.H = x; in.h = true; break;
      case cV: in.V = x; in.v = true; in.vPos = i; break;
      case cB: in.B = x; in.b = true; in.bPos = i; break;
      case cD: in.D = x; in.d = true; break;
      case cW:
        in.W = x;
        in.w = true;
        in.wPos = i;
        if (x < 0) SetError(135);
        break;
      case cR:
        in.R = x;
        in.r = true;
        in.rPos = i;
        // The margin above 1 lets a saturated value with rounding error pass.
        if (x < 0 || x > 1.0000001L) SetError(128);
        break;
      default: break;
    }
  }
  return ErrorNo <= 0;
}

void PSYCH::ResolvePsychState(const char* name, const PropInfoItems& Value, bool checkOnly) {
  PsychStateRec& st = PsychState;
  // A wrong count or code names what the function needs (message 100 would
  // have no text here).
  if (ErrorNo <= 0) ErrorArgs[1] = name;
  Inputs in;
  ReadInputs(Value, {cT, cP, cH, cB, cD, cW, cR}, {cU, cV}, 133, in);
  st.TKnown = in.t;
  st.PKnown = in.p;
  st.HKnown = in.h;
  st.BKnown = in.b;
  st.DKnown = in.d;
  st.WKnown = in.w;
  st.RKnown = in.r;
  if (in.t) {
    st.T = in.T;
    st.TPos = in.tPos;
  }
  if (in.p) {
    st.P = in.P;
    st.PPos = in.pPos;
  }
  if (in.w) {
    st.W = in.W;
    st.WPos = in.wPos;
  }
  if (in.r) {
    st.R = in.R;
    st.RPos = in.rPos;
  }
  if (in.b) st.BPos = in.bPos;
  const Extended wetBulb = in.B, dewPoint = in.D, h = in.H;
  // A bad input ends the resolution with its own message.
  if (checkOnly || ErrorNo > 0) return;
  // The order of the steps matters, as each may supply what a later one needs: dew point gives W,
  // W with R gives T, T with wet bulb gives W, and enthalpy with W or R gives T last.
  if (st.DKnown && st.PKnown) {
    st.W = WSat(dewPoint, st.P);
    st.WKnown = true;
  }
  if (st.RKnown && st.WKnown && st.PKnown) {
    st.T = TGivenWR(st.W, st.R, st.P);
    if (ErrorNo > 0) return;
    st.TKnown = true;
  }
  if (st.TKnown && st.PKnown && st.BKnown) {
    st.W = WGivenWetBulb(st.T, wetBulb, st.P);
    st.WKnown = true;
  }
  if (ErrorNo > 0) return;
  if (st.HKnown && st.PKnown && (st.WKnown || st.RKnown)) {
    // hGivenT reads P and R or W from the shared state, so these must be stored by now. The secant
    // starts from 298 K and 303 K, in the user's scale.
    Extended T0 = FromK(298);
    Extended r0 = h - hGivenT(T0);
    Extended T1 = T0 + UserDegrees(5);
    Extended r1 = h - hGivenT(T1);
    Integer count = 0;
    while (ErrorNo <= 0 && count <= 100 && std::fabs(r1) >= 1e-6L) {
      ++count;
      if (r0 == r1) {
        count = 101;
        break;
      }
      const Extended T = T1 - r1 * (T1 - T0) / (r1 - r0);
      T0 = T1;
      r0 = r1;
      T1 = T;
      r1 = h - hGivenT(T1);
    }
    if (ErrorNo <= 0 && count <= 100) {
      st.T = T1;
      st.TKnown = true;
    } else {
      SetError(383, {"Temperature"});
      return;
    }
  }
  if (!st.TKnown || !st.PKnown || (!st.RKnown && !st.WKnown)) SetError(133, {name});
}

Extended PSYCH::hGivenT(Extended T) {
  const PsychStateRec& st = PsychState;
  // R goes first when both are known. T is passed explicitly, so Enthalpy needs no search and the
  // recursion ends there.
  return st.RKnown ? Call3(&PropertyObject::Enthalpy, cT, T, cP, st.P, cR, st.R)
                   : Call3(&PropertyObject::Enthalpy, cT, T, cP, st.P, cW, st.W);
}

Extended PSYCH::TGivenV(Integer Vpos, Boolean RKnown, const PropInfoItems& Value, Extended Tstart, Extended v) {
  SavedCodes saved(*this);
  // T takes the place of v, so the other two inputs stay where they are and Volume can be tried at
  // each T.
  VarType[Vpos] = cT;
  PropInfoItems in = Value;
  auto residual = [&](Extended T) {
    in[Vpos] = T;
    return Volume(in) - v;
  };
  const SearchResult found =
      SearchWithRetry(residual, Tstart, Tstart - UserDegrees(1), 1e-4L, [](Extended x) { return x; });
  const Extended T1 = found.x;
  const Integer count = found.count;
  if (count >= 25 || ErrorNo > 0) {
    SetError(383, {"Temperature"});
    return NotSet;
  }
  // With R not given, the T found may still mean an impossible humidity, so RelHum is checked at
  // the solution.
  if (!RKnown) {
    in[Vpos] = T1;
    const Extended Rr = RelHum(in);
    PsychState.R = Rr;
    if (Rr > 1 || Rr < 0) SetError(383, {"Temperature"});
  }
  return T1;
}

Extended PSYCH::WGivenV(Extended v, Extended T, Extended P) {
  SavedCodes saved(*this);
  NIndVar = 3;
  VarType[1] = cP;
  VarType[2] = cT;
  VarType[3] = cR;
  PropInfoItems in;
  in[1] = P;
  in[2] = T;
  auto residual = [&](Extended R) {
    in[3] = R;
    return Volume(in) - v;
  };
  // A trial above 1 is pulled to 0.9999. One below 0 makes ReadInputs raise an error, and the
  // search then retries halfway to the previous point.
  const SearchResult found =
      SearchWithRetry(residual, 0.5L, 0.49L, 1e-4L, [](Extended x) { return x > 1 ? 0.9999L : x; });
  const Extended R1 = found.x;
  const Integer count = found.count;
  if (count >= 25 || ErrorNo > 0 || R1 < 0 || R1 > 1) {
    SetError(383, {"The humidity ratio"});
    return NotSet;
  }
  in[3] = R1;
  return AbsHum(in);
}

// ---- fixed results --------------------------------------------------------------------------------

Extended PSYCH::isIdealGas() { return 1; }

Extended PSYCH::MolarMass() {
  SetError(337);
  return 28.967L;
}

Extended PSYCH::Pressure(const PropInfoItems&) {
  SetError(134, {"Pressure"});
  return -1;
}

Extended PSYCH::SoundSpeed(const PropInfoItems&) {
  SetError(134, {"SoundSpeed"});
  return PropertyFailValue;
}

Extended PSYCH::Prandtl(const PropInfoItems&) {
  SetError(134, {"Prandtl"});
  return PropertyFailValue;
}

Extended PSYCH::VolExpCoef(const PropInfoItems&) {
  SetError(134, {"VolExpCoef"});
  return PropertyFailValue;
}

// ---- humidity -------------------------------------------------------------------------------------

Extended PSYCH::AbsHum(const PropInfoItems& Value) {
  if (NIndVar != 3) {
    SetError(123);
    return -1;
  }
  Inputs in;
  if (!ReadInputs(Value, {cT, cP, cH, cV, cB, cD, cR}, {cU}, 123, in) || Checking) return -1;
  // P, v and R leave both T and W unknown: T is found here, and the branch for P, T and v then
  // finds W.
  if (in.p && in.v && in.r && !in.t) {
    in.T = TGivenV(in.vPos, true, Value, FromK(298), in.V);
    if (ErrorNo > 0) return -99;
    in.t = true;
  }
  Extended W = -1;
  if (in.d && in.p) {
    W = WSat(in.D, in.P);
  } else if (in.p && in.t && in.v) {
    W = WGivenV(in.V, in.T, in.P);
  } else {
    if ((in.b && in.p && in.r) || (in.h && in.p && in.r)) {
      in.T = Temperature(Value);
      if (ErrorNo > 0) return -1;
      in.t = true;
    }
    Extended pws = 0;
    if (in.h && in.t && in.p) {
      const Extended hg = SatVapor(in.T, pws);
      W = (in.H - hAir(in.T)) / hg;
    } else if (in.t && in.p && in.r) {
      const Extended R = in.R > 0.999L ? 0.999L : in.R;
      SatVapor(in.T, pws);
      const Extended pw = R * pws;
      if (ErrorNo <= 0 && pw >= in.P) {
        SetError(132);
        return -1;
      }
      W = HumidityRatio(pw, in.P);
    } else if (in.t && in.p && in.b) {
      W = WGivenWetBulb(in.T, in.B, in.P);
    } else {
      SetError(123);
    }
  }
  return ErrorNo > 0 ? -1 : W;
}

Extended PSYCH::RelHum(const PropInfoItems& Value) {
  // Checked ahead of ReadInputs so that asking for R with R given has its own message, not the
  // general 124.
  for (Integer i = 1; i <= 3 && i <= NIndVar; ++i)
    if (VarType[i] == cR) {
      SetError(203);
      return -99;
    }
  Inputs in;
  if (!ReadInputs(Value, {cT, cP, cH, cV, cB, cD, cW}, {cU}, 124, in) || Checking) return -99;
  if (in.d && in.p) {
    in.W = WSat(in.D, in.P);
    in.w = true;
  }
  if (in.p && in.t && in.v) {
    in.W = AbsHum(Value);
    if (ErrorNo > 0) return -99;
    in.w = true;
  }
  if (in.p && in.v && (in.w || in.h) && !in.t) {
    // The search ends by calling RelHum with T in v's position, so that inner call does not come
    // back here.
    in.T = TGivenV(in.vPos, false, Value, FromK(298), in.V);
    if (ErrorNo > 0) return -99;
    in.t = true;
  }
  Extended pws = 0;
  if (in.h && in.t && in.p) {
    const Extended hg = SatVapor(in.T, pws);
    const Extended W = (in.H - hAir(in.T)) / hg;
    const Extended pw = VapourPressure(W, in.P);
    if (ErrorNo > 0) return -99;
    if (in.P <= pw) {
      SetError(132);
      return -99;
    }
    return pw / pws;
  }
  if ((in.h && in.p && in.w) || (in.b && in.p && in.w)) {
    in.T = Temperature(Value);
    if (ErrorNo > 0) return -99;
    in.t = true;
  }
  if (in.t && in.p && in.b) {
    in.W = WGivenWetBulb(in.T, in.B, in.P);
    in.w = true;
  }
  if (in.t && in.p && in.w) {
    SatVapor(in.T, pws);
    if (ErrorNo > 0) return PropertyFailValue;
    const Extended pw = VapourPressure(in.W, in.P);
    if (in.P <= pw) {
      SetError(132);
      return -99;
    }
    // A wet bulb too low for T makes WGivenWetBulb return a negative W, which shows up here.
    if (pw < 0) {
      SetError(135);
      return -99;
    }
    return pw / pws;
  }
  SetError(124);
  return -99;
}

Extended PSYCH::DewPoint(const PropInfoItems& Value) {
  Inputs in;
  if (!ReadInputs(Value, {cT, cP, cV, cB, cW, cR}, {cU}, 125, in) || Checking) return -99;
  if (in.p && in.v && (in.w || in.r)) {
    in.T = TGivenV(in.vPos, in.r, Value, FromK(298), in.V);
    if (ErrorNo > 0) return -99;
    in.t = true;
  }
  if (in.t && in.p && in.b) {
    in.W = WGivenWetBulb(in.T, in.B, in.P);
    in.w = true;
  }
  if (!in.t && in.r && in.w && in.p) {
    in.T = TGivenWR(in.W, in.R, in.P);
    if (ErrorNo > 0) return -99;
    in.t = true;
  }
  if (!(in.t && in.p && (in.w || in.r))) {
    SetError(125);
    return -99;
  }
  const Extended TK = ToK(in.T);
  const Extended pws = FromkPa(PsatWater(TK));
  // W decides when known; R is used only without it. At 25 C and R = 0.5 the vapour pressure is
  // 1.58 kPa and the dew point about 13.9 C.
  const Extended pw = in.w ? VapourPressure(in.W, in.P) : in.R * pws;
  if (ErrorNo > 0) return -99;
  if (pw >= in.P) {
    SetError(132);
    return -99;
  }
  Extended Tdp = TsatWater(TK - 5, TokPa(pw));
  if (ErrorNo > 0) return -99;
  // At saturation the search tolerance may leave the result a trace above T, which a dew point
  // cannot be.
  if (Tdp > TK) Tdp = TK;
  return FromK(Tdp);
}

// ---- enthalpy, temperature, energy ---------------------------------------------------------------------

Extended PSYCH::Enthalpy(const PropInfoItems& Value) {
  Inputs in;
  if (!ReadInputs(Value, {cT, cP, cV, cB, cD, cW, cR}, {}, 127, in) || Checking) return 1;
  if (in.d && in.p) {
    in.W = WSat(in.D, in.P);
    in.w = true;
  }
  if (in.p && in.v && (in.w || in.r)) {
    in.T = Temperature(Value);
    if (ErrorNo > 0) return 99;
    in.t = true;
  }
  if (in.t && in.p && in.b) {
    in.W = WGivenWetBulb(in.T, in.B, in.P);
    in.w = true;
  } else if (in.t && in.p && in.d) {
    in.W = WSat(in.D, in.P);
    in.w = true;
  }
  if (in.r && in.w && in.p && !in.t) {
    in.T = TGivenWR(in.W, in.R, in.P);
    if (ErrorNo > 0) return 1;
    in.t = true;
  }
  if (ErrorNo > 0) return 1;
  if (!(in.t && in.p && (in.w || in.r))) {
    SetError(127);
    return 1;
  }
  Extended pws = 0;
  const Extended hg = SatVapor(in.T, pws);
  if (in.r && !in.w) {
    const Extended pw = in.R * pws;
    if (in.P <= pw) {
      SetError(132);
      return 1;
    }
    in.W = HumidityRatio(pw, in.P);
  }
  // Per unit of dry air, not of mixture. At 25 C, W = 0.01 adds 0.01 * 2547.4 = 25.5 kJ/kg. On the
  // molar basis hg is per kmol of water, so W is changed to a molar ratio.
  const Extended h = Molar() ? MW * hAir(in.T) + AirOverWater * in.W * hg : hAir(in.T) + in.W * hg;
  return ErrorNo > 0 ? 1 : h;
}

Extended PSYCH::Temperature(const PropInfoItems& Value) {
  PropertyUnitConversionOn = true;
  Inputs in;
  if (!ReadInputs(Value, {cP, cH, cV, cB, cW, cR}, {}, 129, in) || Checking) return -99;
  if (in.r && in.w && in.p) {
    const Extended T = TGivenWR(in.W, in.R, in.P);
    return ErrorNo > 0 ? -99 : T;
  }
  // Air is never colder than its wet bulb, so the search starts 5 K above it.
  if (in.b && in.p && (in.w || in.r)) return TGivenB(in, Value, in.B + UserDegrees(5));
  if (in.v && in.p && (in.w || in.r)) return TGivenV(in.vPos, in.r, Value, FromK(298), in.V);
  if (!(in.h && in.p && (in.w || in.r))) {
    SetError(129);
    return -99;
  }
  auto hAtT = [&](Extended T) {
    return in.r ? Call3(&PropertyObject::Enthalpy, cT, T, cP, in.P, cR, in.R)
                : Call3(&PropertyObject::Enthalpy, cT, T, cP, in.P, cW, in.W);
  };
  Extended T = FromK(298);
  Extended r = hAtT(T) - in.H;
  // Raises T in steps of 5 K, ten at most, until the enthalpy reaches the target, which gives the
  // secant search a closer start.
  for (int tries = 0; r < 0 && tries < 10 && ErrorNo <= 0; ++tries) {
    T += UserDegrees(5);
    r = hAtT(T) - in.H;
  }
  SecantStateRec state = StartSecantState(T, r);
  Extended T1 = T - UserDegrees(1);
  Boolean bisecting = false;
  Integer count = 0;
  while (ErrorNo <= 0) {
    ++count;
    r = hAtT(T1) - in.H;
    if (std::fabs(r) < 1e-6L || count > 25 || ErrorNo > 0) break;
    SecantBisectStep(count, T1, r, bisecting, state);
  }
  if (count > 24 || ErrorNo > 0) {
    // The kink at the ice point may keep the last steps from the tolerance.
    if (ErrorNo <= 0 && std::fabs(ToK(T1) - IcePoint) < 0.01L) return T1;
    if (ErrorNo <= 0) SetError(383, {"Temperature"});
    return PropertyFailValue;
  }
  return T1;
}

Extended PSYCH::TGivenB(const Inputs& in, const PropInfoItems& Value, Extended Tstart) {
  if (Checking) return Tstart;
  SavedCodes saved(*this);
  // The wet bulb's slot takes the trial T, and WetBulb is solved in full for each trial: a search
  // within a search.
  VarType[in.bPos] = cT;
  PropInfoItems trial = Value;
  auto residual = [&](Extended T) {
    trial[in.bPos] = T;
    return WetBulb(trial) - in.B;
  };
  const Extended wetBulb = in.B;
  const SearchResult found = SearchWithRetry(residual, Tstart, Tstart - UserDegrees(1), 1e-4L,
                                             [wetBulb](Extended x) { return x < wetBulb ? wetBulb + 1e-6L : x; });
  const Extended T1 = found.x;
  const Integer count = found.count;
  const SecantStateRec& state = found.state;
  if (count > 24 || ErrorNo > 0) {
    const bool bracket = state.FPos > 0 && state.FNeg < 0;
    // A bracket narrower than one degree is enough: the zero is interpolated and the error
    // dropped. Ends 20 and 20.4 with residuals -0.1 and 0.3 give 20 + 0.4 * 0.1 / 0.4 = 20.1.
    if (bracket && std::fabs(state.XPos - state.XNeg) < 1) {
      ClearErrorState();
      return state.XNeg + (state.XPos - state.XNeg) * (0 - state.FNeg) / (state.FPos - state.FNeg);
    }
    SetError(383, {"Temperature"});
    return NotSet;
  }
  return T1;
}

Extended PSYCH::IntEnergy(const PropInfoItems& Value) {
  Inputs in;
  if (!ReadInputs(Value, {cT, cP, cH, cW, cR}, {cU, cV}, 131, in) || Checking) return -99;
  if (!(in.p && (in.r || in.w))) {
    SetError(131);
    return PropertyFailValue;
  }
  Extended h = in.H;
  if (in.t) {
    h = Enthalpy(Value);
  } else {
    in.T = Temperature(Value);
  }
  if (ErrorNo > 0) return -99;
  if (in.r) {
    in.W = AbsHum(Value);
    if (ErrorNo > 0) return -99;
  }
  const Extended pw = VapourPressure(in.W, in.P);
  if (in.P <= pw) {
    SetError(132);
    return PropertyFailValue;
  }
  Extended Tabs = ToK(in.T);
  if (English()) Tabs *= 1.8L;
  Extended Rg = R;
  if (!English() && ActiveUnitInfo.EUnits == EnergyType::Joule) Rg *= 1000;
  // This is u = h - P * v, where v is the volume of the dry air at its partial pressure P - pw.
  return h - Rg * Tabs * in.P / (in.P - pw);
}

// ---- wet bulb --------------------------------------------------------------------------------------

Extended PSYCH::WetBulbResidual(Extended& Tw, Extended h, Extended P, Extended Rr, Extended W) {
  Extended TwK = ToK(Tw);
  const Extended PkPa = TokPa(P);
  Extended p = PsatWater(TwK);
  if (Rr < 0) Rr = 1;
  if (PkPa <= Rr * p) {
    while (PkPa <= Rr * p && ErrorNo <= 0) {
      // Tw drops by 10 K at a time until the vapour pressure lies below P; with Rr = 1 at 100 kPa,
      // 105 C becomes 95 C. Tw is a reference, so the caller goes on from the lowered value.
      TwK -= 10;
      p = PsatWater(TwK);
    }
    Tw = FromK(TwK);
  }
  Extended pStar = 0;
  SatVapor(Tw, pStar);
  const Extended WStar = HumidityRatio(pStar, P);
  const Extended hStar = Call3(&PropertyObject::Enthalpy, cT, Tw, cP, P, cR, 1);
  if (ErrorNo > 0) return 0;
  const Extended m = Molar() ? AirOverWater : 1;
  return h - (hStar + m * hWater(Tw) * (W - WStar));
}

Extended PSYCH::WetBulb(const PropInfoItems& Value) {
  PropertyUnitConversionOn = true;
  Inputs in;
  if (!ReadInputs(Value, {cT, cP, cH, cD, cW, cR}, {}, 126, in) || Checking) return -99;
  SavedCodes saved(*this);
  PropInfoItems values = Value;
  if (in.d && in.p) {
    in.W = WSat(in.D, in.P);
    in.w = true;
  }
  if (in.t && in.p && in.h) {
    in.W = AbsHum(values);
    if (ErrorNo > 0) return -99;
    // Turns T, P and h into W, P and h, so that the search below runs from the given enthalpy;
    // SavedCodes puts the T code back on return.
    VarType[in.tPos] = cW;
    values[in.tPos] = in.W;
    in.w = true;
    in.t = false;
  }
  if (in.r && in.w && in.p && !in.t) {
    in.T = TGivenWR(in.W, in.R, in.P);
    if (ErrorNo > 0) return -99;
    in.t = true;
  }
  if (!((in.t || in.h) && in.p && (in.w || in.r))) {
    SetError(126);
    return -99;
  }
  Extended h, start;
  Extended Rr = in.r ? in.R : -1;
  if (in.t) {
    h = Enthalpy(values);
    const Extended pws = PsatWater(ToK(in.T));
    const Extended PkPa = TokPa(in.P);
    if (!in.r || in.w) {
      Rr = TokPa(VapourPressure(in.W, in.P)) / pws;
    } else if (PkPa < in.R * pws) {
      SetError(132);
      return -99;
    } else {
      in.W = AbsHum(values);
    }
    start = in.T - UserDegrees(1);
  } else {
    h = in.H;
    start = FromK(298);
    if (!in.w) in.W = AbsHum(values);
  }
  if (ErrorNo > 0) return -99;
  // Must run before StartSecantState: the call may lower start, and the search needs the lowered
  // value together with its residual.
  const Extended r0 = WetBulbResidual(start, h, in.P, Rr, in.W);
  SecantStateRec state = StartSecantState(start, r0);
  Extended x = start - UserDegrees(1), best = x, bestR = 1e99L;
  Boolean bisecting = false;
  Integer count = 0;
  bool converged = false;
  while (ErrorNo <= 0) {
    ++count;
    Extended r = WetBulbResidual(x, h, in.P, Rr, in.W);
    if (ErrorNo > 0) break;
    if (std::fabs(r) < std::fabs(bestR)) {
      best = x;
      bestR = r;
    }
    if (std::fabs(r) < 1e-6L) {
      converged = true;
      break;
    }
    if (count > 25) break;
    const Extended previous = x;
    SecantBisectStep(count, x, r, bisecting, state);
    // The first secant step comes from two points only one degree apart and can shoot far off, so
    // it is limited to 10 K: from 20 C, 45 C becomes 30 C.
    if (count == 1 && std::fabs(x - previous) > UserDegrees(10))
      x = previous + (x > previous ? UserDegrees(10) : -UserDegrees(10));
  }
  if (!converged) {
    // At the ice point hWater jumps, so the residual may change sign without passing through zero;
    // the best point found is accepted if it lies within 1 K of it.
    if (ErrorNo <= 0 && std::fabs(ToK(best) - IcePoint) < 1) return best;
    if (ErrorNo <= 0) SetError(145);
    return PropertyFailValue;
  }
  return in.t && x > in.T ? in.T : x;
}

// ---- through the resolved state -------------------------------------------------------------------

Extended PSYCH::ResolvedW(const PropInfoItems& Value) {
  // With R known the resolved state need not hold W, so it is worked out from the original inputs.
  if (PsychState.RKnown) return AbsHum(Value);
  return PsychState.W;
}

Extended PSYCH::Volume(const PropInfoItems& Value) {
  PropertyUnitConversionOn = true;
  ResolvePsychState("Volume or density", Value, Checking);
  if (Checking) return 1;
  if (ErrorNo > 0) return -99;
  PsychStateRec& st = PsychState;
  Extended pw;
  if (st.WKnown) {
    pw = VapourPressure(st.W, st.P);
  } else {
    Extended pws = 0;
    SatVapor(st.T, pws);
    pw = st.R * pws;
    st.W = HumidityRatio(pw, st.P);
  }
  if (ErrorNo > 0) return -99;
  if (pw >= st.P) {
    SetError(132);
    return -99;
  }
  // Volume per unit of dry air, which fills the space at its partial pressure. At 298.15 K, P =
  // 100 and pw = 1.58 kPa: 2478.9 / 98.42 = 25.19 m3/kmol, or 0.870 m3/kg.
  Extended v = 8.31441L * ToK(st.T) / (TokPa(st.P) - TokPa(pw));
  if (!Molar()) v /= MW;
  ToUserUnits(pkVolume, v);
  return v;
}

Extended PSYCH::Entropy(const PropInfoItems& Value) {
  PropertyUnitConversionOn = true;
  ResolvePsychState("Entropy", Value, Checking);
  if (Checking || ErrorNo > 0) return -99;
  const Extended T = PsychState.T, P = PsychState.P;
  const Extended W = ResolvedW(Value);
  if (ErrorNo > 0) return -99;
  const Extended pw = VapourPressure(W, P);
  if (pw >= P) {
    SetError(132);
    return PropertyFailValue;
  }
  // The logarithm in sVapor has no value at zero pressure, and W is then practically zero too.
  const Extended sv = pw <= 1e-20L ? 0 : sVapor(T, pw);
  if (ErrorNo > 0) return -99;
  TemporarySubstance air(AirNo);
  // Air enters at its partial pressure, not at P, which accounts for the mixing.
  const Extended sa = air.Call(&PropertyObject::Entropy, 2, cT, T, cP, P - pw);
  if (ErrorNo > 0) return -99;
  // On the molar basis s_v is per kmol of water: W becomes kmol of water per kmol of dry air.
  return sa + (Molar() ? AirOverWater : 1) * W * sv;
}

Extended PSYCH::Difference(const PropInfoItems& Value, Op op, Extended d) {
  ResolvePsychState("SpecHeat", Value, Checking);
  if (Checking || ErrorNo > 0) return PropertyFailValue;
  const PsychStateRec st = PsychState;
  const Extended W = ResolvedW(Value);
  if (ErrorNo > 0) return PropertyFailValue;
  const Extended step = UserDegrees(d);
  Extended up, down;
  Integer tPos = 0;
  for (Integer i = 1; i <= 3; ++i)
    if (VarType[i] == cT) tPos = i;
  if (tPos > 0) {
    // T moves at its own position; a humidity input other than W is replaced by W.
    SavedCodes saved(*this);
    PropInfoItems in = Value;
    for (Integer i = 1; i <= 3; ++i)
      if (VarType[i] == cR || VarType[i] == cB || VarType[i] == cD) {
        // With R held fixed, the water content would grow with T and its enthalpy would enter the
        // difference; W keeps it constant.
        VarType[i] = cW;
        in[i] = W;
      }
    in[tPos] = st.T + step;
    up = (this->*op)(in);
    in[tPos] = st.T - step;
    down = (this->*op)(in);
  } else {
    // No T among the inputs: at the resolved T, P and W.
    up = Call3(op, cT, st.T + step, cP, st.P, cW, W);
    down = Call3(op, cT, st.T - step, cP, st.P, cW, W);
  }
  if (ErrorNo > 0) return PropertyFailValue;
  return (up - down) / (2 * d);
}

Extended PSYCH::SpecHeat(const PropInfoItems& Value) { return Difference(Value, &PropertyObject::Enthalpy, 0.1L); }

Extended PSYCH::CVF(const PropInfoItems& Value) { return Difference(Value, &PropertyObject::IntEnergy, 1); }

Extended PSYCH::Transport(const PropInfoItems& Value, const char* name, Op op, Extended a, Extended b,
                          Extended fail) {
  PropertyUnitConversionOn = true;
  ResolvePsychState(name, Value, Checking);
  if (Checking || ErrorNo > 0) return fail;
  const Extended T = PsychState.T, P = PsychState.P;
  const Extended W = ResolvedW(Value);
  if (ErrorNo > 0) return fail;
  // Mass fraction of vapour in the mixture: W = 0.01 gives 0.0099.
  const Extended x = W > 1e-6L ? W / (1 + W) : 0;
  const Extended pw = VapourPressure(W, P);
  if (pw >= P) {
    SetError(132);
    return PropertyFailValue;
  }
  Extended yw = 0;
  if (pw > 1e-6L) {
    TemporarySubstance water(H2ONo);
    yw = water.Call(op, 1, cT, T);
    if (ErrorNo > 0) return fail;
  }
  TemporarySubstance air(AirNo);
  const Extended ya = air.Call(op, 1, cT, T);
  if (ErrorNo > 0) return fail;
  // Weighted mean of the two components, with a and b setting how strongly each one's share is
  // reduced by the other. x = 0 gives ya and x = 1 gives yw.
  return (1 - x) * ya / ((1 - x) + a * x) + x * yw / (x + b * (1 - x));
}

Extended PSYCH::Viscosity(const PropInfoItems& Value) {
  return Transport(Value, "Viscosity", &PropertyObject::Viscosity, 0.839L, 0.7438L, -99);
}

Extended PSYCH::Conductivity(const PropInfoItems& Value) {
  return Transport(Value, "Conductivity", &PropertyObject::Conductivity, 0.8153L, 0.7257L, -1);
}
