/*
 * Computes the properties of an ideal gas from two functions of temperature, the enthalpy integral
 * IntCpdt and the entropy integral IntCpDTdt, which here hold air's correlations. A state
 * operation converts its inputs to internal units, sorts them by code into a StateInputs, reduces
 * them to a temperature through P * v = R * T or a search, and converts the result back. The
 * searches run the other way: they call Enthalpy or Entropy with unit conversion off until the
 * wanted value is met. SetupRefs must run after the constants are set, since it puts them on the
 * user's basis and finds the offsets h0 and s0. Failures are passed through the shared ErrorNo,
 * and operations then return a fixed default.
 */
#include "properties/classic/IdealG.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"

namespace {

constexpr Extended UniversalR = 8.31434L;  // kJ/kmol-K, the constant of cv and the sound speed
constexpr Integer SyntaxHelp = 129;

// Input actions of the two-input classification, by VarType code.
enum : int { InIgnore = 0, InUse = 1, InAsT = 2, In101 = 3, In102 = 4, In103 = 5 };

// Air's heat capacity, cp0/R.
constexpr Extended a0 = 3.490888032L, a1 = 2.395525583e-6L, a2 = 7.172111248e-9L, a3 = -3.115413101e-13L,
                   a4 = 0.223806688L;
// The b values weight the three exponential terms; the c values are temperatures in K that are
// divided by T.
constexpr Extended b1 = 0.791309509L, b2 = 0.212236768L, b3 = 0.197938904L;
constexpr Extended c1 = 3364.011L, c2 = 2242.45L, c3 = 11580.4L;

// AirL and AirLs are the term-by-term integrals of this sum, so a changed coefficient or term has
// to be carried through the three functions. T must be above zero.
Extended AirCp0R(Extended T) {
  const Extended u1 = c1 / T, u2 = c2 / T, u3 = c3 / T;
  const Extended e1 = std::exp(u1), e2 = std::exp(u2), e3 = std::exp(-u3);
  const Extended d3 = (2.0L / 3.0L) * e3 + 1;
  return a0 + a1 * T + a2 * T * T + a3 * T * T * T + a4 * std::pow(T, -1.5L) +
         b1 * u1 * u1 * e1 / ((e1 - 1) * (e1 - 1)) + b2 * u2 * u2 * e2 / ((e2 - 1) * (e2 - 1)) +
         (2.0L / 3.0L) * b3 * u3 * u3 * e3 / (d3 * d3);
}

// The integral of cp0/R dT.
Extended AirL(Extended T) {
  // No integration constant is included, so only differences such as AirL(T) - AirL(2000) have a
  // meaning.
  return a0 * T + a1 * T * T / 2 + a2 * T * T * T / 3 + a3 * T * T * T * T / 4 - 2 * a4 / std::sqrt(T) +
         b1 * c1 / (std::exp(c1 / T) - 1) + b2 * c2 / (std::exp(c2 / T) - 1) -
         b3 * c3 / ((2.0L / 3.0L) * std::exp(-c3 / T) + 1);
}

// The integral of cp0/(R T) dT.
Extended AirLs(Extended T) {
  Extended s = a0 * std::log(T) + a1 * T + a2 * T * T / 2 + a3 * T * T * T / 3 - (2.0L / 3.0L) * a4 * std::pow(T, -1.5L);
  // The first two exponential terms have the same form and share the loop; the third has a plus
  // sign in its denominator and is integrated separately below.
  for (const auto& [b, c] : {std::pair{b1, c1}, std::pair{b2, c2}}) {
    const Extended u = c / T, e = std::exp(u);
    s += b * (u * e / (e - 1) - std::log(e - 1));
  }
  // Here (2/3) * e3 + 1 is multiplied by 3 to give 2 * e3 + 3. The constant this adds to the
  // logarithm cancels in differences.
  const Extended u3 = c3 / T, e3 = std::exp(-u3);
  return s + b3 * (std::log(2 * e3 + 3) + 2 * u3 * e3 / (2 * e3 + 3));
}

// The entropy of the high-temperature correlation of air, per kg.
Extended AirHighS(Extended T) {
  // Belongs to AirHighH: differentiating that one gives cp and differentiating this one gives cp /
  // T, for the same cp. They must be changed together.
  return -1.8101e7L / (3 * T * T * T) + 853030.0L / (2 * T * T) - 118180.0L / (1.5L * std::pow(T, 1.5L)) +
         6447.8L / T - 300.72L / std::sqrt(T) - 0.13861L * std::log(T) + 6.9614e-5L * T;
}

// Silences the warnings of a search's trial points for its lifetime.
class WarningsOff {
 public:
  // The earlier flag is kept and put back, so an object made inside another's scope does not
  // switch the warnings on too soon.
  WarningsOff() : saved_(PropertyWarningsOff) { PropertyWarningsOff = true; }
  ~WarningsOff() { PropertyWarningsOff = saved_; }

 private:
  Boolean saved_;
};

// x / d for a volume or pressure d. Zero is the division by zero a model's
// guard reports after the sweep (318): reported here, where a plot's points
// would otherwise take the infinite value.
Extended Divided(Extended x, Extended d) {
  // Only an exact zero is caught. The 1 returned with the error is a filler: callers test ErrorNo
  // before they give a result out.
  if (d != 0) return x / d;
  SetError(318);
  return 1;
}

bool InJoule() { return ActiveUnitInfo.Units == UnitType::SI && ActiveUnitInfo.EUnits == EnergyType::Joule; }
bool English() { return ActiveUnitInfo.Units == UnitType::Eng; }

}  // namespace

// In kJ/kg and without a constant of its own; h0 brings the result to the reference enthalpy.
Extended AirHighH(Extended T) {
  return -1.8101e7L / (2 * T * T) + 853030.0L / T - 236360.0L / std::sqrt(T) - 6447.8L * std::log(T) +
         300.72L * std::sqrt(T) - 0.13861L * T + 3.4807e-5L * T * T;
}

// The has flags tell which values were given or derived; T may have come from an enthalpy or
// energy. count holds the accepted inputs, while other marks an ignored code and keeps
// ClassifyPair from reporting a missing input.
struct IdealG::StateInputs {
  bool hasT = false, hasP = false, hasS = false, hasV = false, other = false;
  Extended T = 0, P = 0, s = 0, v = 0;
  int count = 0;
};

// ---- construction ----------------------------------------------------------------------------

IdealG::IdealG(Bare) {}

IdealG::IdealG() {
  RefNo = FirstIdealGasNo;
  GetIdealGasData(RefNo, PropDataHndl);
  // The reference state in K and kPa, with values per kmol at first. On a mass basis SetupRefs
  // turns 8702.525767 into 8702.525767 / 28.9669 = 300.43 kJ/kg.
  TRef = 300;
  PRef = 101.325L;
  hRef = 8702.525767L;
  sRef = 165.157677L;
  CpAvg = 29;
  R = UniversalR;
  MW = 28.9669L;
  TLow = 273.15L;
  THigh = 3000;
  SetupRefs();
  DipoleV = 0;
  // A negative value marks a constant as absent: enthalpyoffusion then reports an error instead of
  // returning a number.
  DELTAH_Fusion = -999;
  ek = 103.3L;
  sigma = 3.6L;
}

bool IdealG::MolarBasis() const { return ActiveUnitInfo.Specific == SpecificType::Molar; }

// Starts from the universal constant and not from the member R, which SetupRefs has already
// scaled. For air per kg it is 8.31434 / 28.9669 = 0.28703.
Extended IdealG::BasisGasConstant() const { return MolarBasis() ? UniversalR : UniversalR / MW; }

// Divides the members in place, so it must run once for a set of constants; a second run on a mass
// basis would divide by MW again. It also overwrites NIndVar and VarType, which end up describing
// temperature and pressure.
void IdealG::SetupRefs() {
  if (!MolarBasis()) {
    R /= MW;
    CpAvg /= MW;
    hRef /= MW;
    sRef /= MW;
  }
  // TRef and PRef are in internal units and must not be converted as if the user had typed them;
  // Checking is cleared because the operations would otherwise return defaults.
  PropertyUnitConversionOn = false;
  const Boolean checking = Checking;
  Checking = false;
  // An error pending from elsewhere would make both calls return their
  // defaults and leave offsets of zero.
  const Integer pending = ErrorNo > 0 ? ErrorNo : 0;
  if (pending > 0) ErrorNo = 0;
  PropInfoItems v;
  NIndVar = 1;
  VarType[1] = 1;
  // With h0 at zero Enthalpy returns the bare integral, so the difference from hRef is the offset
  // that makes Enthalpy(TRef) equal hRef.
  h0 = 0;
  v[1] = TRef;
  h0 = hRef - Enthalpy(v);
  NIndVar = 2;
  VarType[1] = 1;
  VarType[2] = 2;
  // The same for entropy. At PRef the pressure term R * ln(P / PRef) is zero, so s0 corrects the
  // temperature part alone.
  s0 = 0;
  v[2] = PRef;
  s0 = sRef - Entropy(v);
  Checking = checking;
  // The earlier error comes back unless the two calls raised one of their own, which then stands.
  if (pending > 0 && ErrorNo <= 0) ErrorNo = pending;
}

void IdealG::Warn(const std::string& text) {
  AddWarning(text);
}

// ---- the integrals of air ---------------------------------------------------------------------

Extended IdealG::IntCpdt(Extended T) {
  // The correlations are per kg, so they need the mass-based gas constant; on a molar basis the
  // finished value is multiplied by MW.
  const Extended Rs = MolarBasis() ? R / MW : R;
  Extended value;
  // The correlations divide by T, so below 10 K, negative values included, a small finite number
  // replaces them. This keeps a stray trial point of a search from producing an infinity.
  if (T < 10) {
    value = std::fabs(T) * 0.001L;
  } else {
    if (ErrorNo > 0) return -99;
    // The low-temperature integral is anchored to the high one at 2000 K: there the bracket is
    // zero and both forms give AirHighH(2000), so enthalpy has no jump.
    value = T <= 2000 ? AirHighH(2000) + Rs * (AirL(T) - AirL(2000)) : AirHighH(T);
  }
  if (MolarBasis()) value *= MW;
  // Outside 100 to 3500 K the value is still returned, with a warning.
  if ((T < 100 || T > 3500) && !Checking) Warn("Air" + GetMessageText(146) + "100<T<3500 K");
  return value + h0;
}

Extended IdealG::IntCpDTdt(Extended T) {
  const Extended Rs = MolarBasis() ? R / MW : R;
  Extended value;
  if (T < 10)
    value = std::fabs(T) * 0.001L;
  else
    value = T <= 300 ? AirHighS(300) + Rs * (AirLs(T) - AirLs(300)) : AirHighS(T);
  // Up to 300 K the integral of cp0/R is added to AirHighS(300), so the two forms meet there
  // without a step.
  if (MolarBasis()) value *= MW;
  if ((T < 100 || T > 3500) && ErrorNo == 0 && !Checking) Warn("Air" + GetMessageText(146) + "100<T<3500");
  return value + s0;
}

Extended IdealG::isIdealG() { return 1; }

// ---- helpers of the state operations --------------------------------------------------------

Extended IdealG::CallInSI(Extended (PropertyObject::*op)(const PropInfoItems&), Integer n, Integer code1,
                          Extended v1, Integer code2, Extended v2) {
  // The object holds unit conversion off for the whole call, so values go in and come back in
  // internal units.
  PropertyUnitConversionOff off;
  return CallWithInputs(op, n, code1, v1, code2, v2);
}

// Classification comes before the Checking test, so unsuitable inputs are reported during a check
// while the caller still gets false and returns its default.
bool IdealG::TwoInputState(const PropInfoItems& in, const int actions[8], StateInputs& st) {
  if (NIndVar != 2) {
    SetError(201);
    ErrorHelpContext = SyntaxHelp;
    return false;
  }
  return ClassifyPair(in, actions, st) && !Checking;
}

// Pressure with volume is solved directly; the two pairs with entropy go through Temperature,
// which searches. Without a complete pair the answer is TRef.
Extended IdealG::TemperatureOfPair(const StateInputs& st) {
  if (st.hasP && st.hasV) return st.P * st.v / R;
  if (st.hasS && st.hasV) return CallInSI(&PropertyObject::Temperature, 2, 6, st.v, 5, st.s);
  if (st.hasP && st.hasS) return CallInSI(&PropertyObject::Temperature, 2, 2, st.P, 5, st.s);
  return TRef;
}

Extended IdealG::TemperatureOf(Integer code, Extended value) {
  return CallInSI(&PropertyObject::Temperature, 1, code, value, 0, 0);
}

// Looks up each input's VarType code in the operation's own table. The codes are 1 temperature, 2
// pressure, 3 enthalpy, 4 internal energy, 5 entropy, 6 volume and 7 quality; a code outside 1 to
// 7 is ignored.
bool IdealG::ClassifyPair(const PropInfoItems& in, const int actions[8], StateInputs& st) {
  for (int i = 1; i <= 2; ++i) {
    // Once the first input has failed the second is left alone, so its error cannot replace the
    // first.
    if (i == 2 && ErrorNo > 0) break;
    const Integer code = VarType[i];
    const int action = code >= 1 && code <= 7 ? actions[code] : InIgnore;
    switch (action) {
      case InUse:
        switch (code) {
          case 1: st.hasT = true; st.T = in[i]; break;
          case 2: st.hasP = true; st.P = in[i]; break;
          case 5: st.hasS = true; st.s = in[i]; break;
          case 6: st.hasV = true; st.v = in[i]; break;
          default: break;
        }
        ++st.count;
        break;
      case InAsT:
        // Enthalpy and energy of an ideal gas depend on temperature alone, so either can be
        // exchanged for T before the pair is used.
        st.T = TemperatureOf(code, in[i]);
        st.hasT = true;
        ++st.count;
        break;
      case In101: SetError(101); break;
      case In102: SetError(102); break;
      case In103: SetError(103); break;
      default: st.other = true; break;
    }
  }
  // Two accepted inputs are required, but an ignored code is not counted as a missing one.
  if (ErrorNo <= 0 && st.count != 2 && !st.other) SetError(107);
  return ErrorNo <= 0;
}

namespace {
// Works on a copy, so the caller's array stays in the user's units and can be passed on to another
// operation.
PropInfoItems ConvertedInputs(const PropInfoItems& v, Integer n, const VarTypeArray& types) {
  PropInfoItems in = v;
  for (int i = 1; i <= n && i <= 3; ++i) FromUserUnits(types[i], in[i]);
  return in;
}
}  // namespace

// ---- temperature searches ---------------------------------------------------------------------

Extended IdealG::TemperatureFromEnthalpy(Extended h) {
  PropertyUnitConversionOff off;
  auto residual = [&](Extended T) { return h - CallInSI(&PropertyObject::Enthalpy, 1, 1, T, 0, 0); };
  // The first guess assumes a constant cp: h = hRef gives TRef, and h = hRef + 100 * CpAvg gives
  // TRef + 100. The second point, 1 % higher, supplies the first slope.
  const Extended T0 = (h - hRef) / CpAvg + TRef;
  SecantStateRec state = StartSecantState(T0, residual(T0));
  Extended x = 1.01L * T0;
  Extended f = residual(x);
  Boolean bisecting = false;
  for (Integer it = 1; it <= 26 && ErrorNo <= 0; ++it) {
    SecantBisectStep(it, x, f, bisecting, state);
    f = residual(x);
    // Stops when a step moves the temperature by less than 1e-7; the loop is limited to 26 steps.
    if (std::fabs(x - state.XPrev) < 1e-7L) break;
  }
  return x;
}

Extended IdealG::TemperatureFromEnergy(Extended u) {
  PropertyUnitConversionOff off;
  // Since u = h - R * T, the residual is zero when R * T + u equals the enthalpy at T.
  auto residual = [&](Extended T) { return R * T + u - CallInSI(&PropertyObject::Enthalpy, 1, 1, T, 0, 0); };
  Extended x;
  {
    WarningsOff quiet;
    // The constant-cp guess in energy form: hRef - R * TRef is the reference energy and CpAvg - R
    // the mean cv.
    const Extended T0 = (u - (hRef - R * TRef)) / (CpAvg - R) + TRef;
    SecantStateRec state = StartSecantState(T0, residual(T0));
    x = 1.01L * T0;
    Extended f = residual(x);
    Boolean bisecting = false;
    for (Integer it = 1; it <= 26 && ErrorNo <= 0 && std::fabs(f) >= 1e-10L; ++it) {
      SecantBisectStep(it, x, f, bisecting, state);
      f = residual(x);
    }
  }
  // The range warning, once, for the final state.
  CallInSI(&PropertyObject::Enthalpy, 1, 1, x, 0, 0);
  return x;
}

// The code 2 means that other is a pressure; otherwise it is taken as a volume. Temperature calls
// it with 2 or 6.
Extended IdealG::TemperatureFromEntropyAnd(Integer otherCode, Extended s, Extended other) {
  PropertyUnitConversionOff off;
  Extended x = TRef;
  if (otherCode == 2 && other < 0) {
    SetError(6);
    return x;
  }
  auto residual = [&](Extended T) { return s - CallInSI(&PropertyObject::Entropy, 2, 1, T, otherCode, other); };
  {
    WarningsOff quiet;
    Extended T0;
    if (otherCode == 2) {
      const Extended lnP = SafeLn(other / PRef);
      if (ErrorNo > 0) return x;
      // Solves s - sRef = CpAvg * ln(T / TRef) - R * ln(P / PRef) for T. With s = sRef and P =
      // PRef the guess is TRef itself.
      T0 = TRef * std::exp((R * lnP + s - sRef) / CpAvg);
    } else {
      // The volume form uses the mean cv, and R * TRef / PRef is the volume at the reference
      // state.
      T0 = TRef * std::exp((s - sRef - R * SafeLn(other / (R * TRef / PRef))) / (CpAvg - R));
      if (ErrorNo > 0) return x;
    }
    SecantStateRec state = StartSecantState(T0, residual(T0));
    x = 1.01L * T0;
    Extended f = residual(x);
    Boolean bisecting = false;
    for (Integer it = 1; it <= 26 && ErrorNo <= 0 && std::fabs(f) >= 1e-10L; ++it) {
      SecantBisectStep(it, x, f, bisecting, state);
      // Trial temperatures that run away are moved before the next evaluation: 5 becomes 100 and
      // 6000 becomes 10000. Below 10 K IntCpDTdt no longer follows the correlation and would
      // mislead the search.
      if (otherCode == 2) {
        if (x < 10)
          x = 100;
        else if (x > 5000)
          x = 10000;
      }
      f = residual(x);
    }
  }
  // Repeated for its side effect: the quiet scope has ended, so a range warning can now appear for
  // the final state.
  residual(x);
  return x;
}

// ---- state operations ---------------------------------------------------------------------------

Extended IdealG::Temperature(const PropInfoItems& Value) {
  const PropInfoItems in = ConvertedInputs(Value, NIndVar, VarType);
  Extended result = TRef;
  // A single input fixes the temperature only if it is enthalpy or energy. The wrong kinds are
  // reported during a check too, while the searches wait for a real calculation.
  if (NIndVar == 1) {
    switch (VarType[1]) {
      case 1: SetError(101); break;
      case 2: SetError(104, {"pressure"}); break;
      case 5: SetError(104, {"entropy"}); break;
      case 6: SetError(104, {"volume"}); break;
      case 7: SetError(103); break;
      case 3:
        if (!Checking) result = TemperatureFromEnthalpy(in[1]);
        break;
      case 4:
        if (!Checking) result = TemperatureFromEnergy(in[1]);
        break;
      default: break;
    }
  } else if (NIndVar == 2) {
    // Pressure, entropy and volume are used as given. Temperature itself is rejected with 101, and
    // enthalpy or energy with 102 because it would fix T without a second input.
    static const int actions[8] = {InIgnore, In101, InUse, In102, In102, InUse, InUse, In103};
    StateInputs st;
    if (!ClassifyPair(in, actions, st)) {
      if (ErrorNo == 101 || ErrorNo == 102) ErrorHelpContext = SyntaxHelp;
    } else if (!Checking) {
      if (st.hasP && st.hasV)
        result = st.P * st.v / R;
      else if (st.hasP && st.hasS)
        result = TemperatureFromEntropyAnd(2, st.s, st.P);
      else if (st.hasS && st.hasV)
        result = TemperatureFromEntropyAnd(6, st.s, st.v);
    }
  }
  if (!Checking && ErrorNo <= 0) {
    // An infinite or undefined result of the formulas or searches becomes an error here, before
    // unit conversion.
    if (!IsValidExtended(result)) {
      SetError(48, {"The Temperature"});
      return TRef;
    }
    ToUserUnits(pkTemperature, result);
  }
  return result;
}

Extended IdealG::Pressure(const PropInfoItems& Value) {
  const PropInfoItems in = ConvertedInputs(Value, NIndVar, VarType);
  Extended result = 100;
  static const int actions[8] = {InIgnore, InUse, In101, InAsT, InAsT, InUse, InUse, In103};
  StateInputs st;
  if (!TwoInputState(in, actions, st)) return result;
  if (st.hasT && st.hasS) {
    // IntCpDTdt(T) is the entropy at PRef, so solving s = IntCpDTdt(T) - R * ln(P / PRef) for P
    // gives this exponential.
    result = PRef * std::exp((IntCpDTdt(st.T) - st.s) / R);
  } else if (st.hasT && st.hasV) {
    // For air at 300 K and 0.85 m3/kg this is 0.28703 * 300 / 0.85 = 101.3 kPa.
    result = Divided(R * st.T, st.v);
  } else if (st.hasS && st.hasV) {
    const Extended T = CallInSI(&PropertyObject::Temperature, 2, 5, st.s, 6, st.v);
    result = Divided(T * R, st.v);
  }
  if (ErrorNo > 0) return 100;
  ToUserUnits(pkPressure, result);
  return result;
}

// The searches for temperature depend on the single-input temperature case, which evaluates the
// integral directly. Should that case call Temperature, the two operations would call each other
// without end.
Extended IdealG::Enthalpy(const PropInfoItems& Value) {
  const PropInfoItems in = ConvertedInputs(Value, NIndVar, VarType);
  Extended result = hRef;
  if (NIndVar == 1) {
    switch (VarType[1]) {
      case 1:
        if (Checking) break;
        // The input is in kelvin by now, so a negative value lies below absolute zero.
        if (in[1] < 0) {
          SetError(143);
          return hRef;
        }
        result = IntCpdt(in[1]);
        break;
      case 4:
        if (!Checking) result = IntCpdt(TemperatureOf(4, in[1]));
        break;
      case 2: SetError(109); break;
      case 3: SetError(101); break;
      case 5: SetError(111); break;
      case 6: SetError(112); break;
      case 7: SetError(103); break;
      default: break;
    }
  } else if (NIndVar == 2) {
    static const int actions[8] = {InIgnore, In102, InUse, In101, In102, InUse, InUse, In103};
    StateInputs st;
    if (!ClassifyPair(in, actions, st)) return hRef;
    if (!Checking) {
      const Extended T = TemperatureOfPair(st);
      // The complete pairs P-v, P-s and s-v each contain a pressure or an entropy, so this test
      // lets them through; a volume beside an ignored code leaves hRef.
      if (ErrorNo <= 0 && (st.hasP || st.hasS)) result = IntCpdt(T);
    }
  }
  if (!Checking && ErrorNo <= 0) ToUserUnits(pkEnthalpy, result);
  return ErrorNo > 0 ? hRef : result;
}

Extended IdealG::IntEnergy(const PropInfoItems& Value) {
  const PropInfoItems in = ConvertedInputs(Value, NIndVar, VarType);
  Extended result = 100;
  if (NIndVar == 1) {
    switch (VarType[1]) {
      case 1:
        if (Checking) break;
        if (in[1] < 0) {
          SetError(143);
          return 100;
        }
        // Energy is h - R * T: for air at 300 K, 300.43 - 86.11 = 214.32 kJ/kg.
        result = IntCpdt(in[1]) - R * in[1];
        break;
      case 3:
        if (!Checking) {
          const Extended T = TemperatureOf(3, in[1]);
          if (ErrorNo <= 0) result = IntCpdt(T) - R * T;
        }
        break;
      case 2: SetError(113, {"pressure"}); break;
      case 4: SetError(101); break;
      case 5: SetError(113, {"entropy"}); break;
      case 6: SetError(113, {"volume"}); break;
      case 7: SetError(103); break;
      default: break;
    }
  } else if (NIndVar == 2) {
    static const int actions[8] = {InIgnore, In102, InUse, In102, In101, InUse, InUse, In103};
    StateInputs st;
    if (!ClassifyPair(in, actions, st)) return 100;
    if (!Checking) {
      const Extended T = TemperatureOfPair(st);
      if (ErrorNo <= 0) result = IntCpdt(T) - R * T;
    }
  } else {
    SetError(102);
  }
  if (!Checking && ErrorNo <= 0) ToUserUnits(pkIntEnergy, result);
  return ErrorNo > 0 ? 100 : result;
}

Extended IdealG::Entropy(const PropInfoItems& Value) {
  if (NIndVar != 2) {
    // More than two inputs give 102 and fewer give 107.
    SetError(NIndVar > 1 ? 102 : 107);
    return sRef;
  }
  const PropInfoItems in = ConvertedInputs(Value, NIndVar, VarType);
  static const int actions[8] = {InIgnore, InUse, InUse, InAsT, InAsT, In101, InUse, In103};
  StateInputs st;
  if (!ClassifyPair(in, actions, st) || Checking) return sRef;
  // The branches below complete the state to a temperature and a pressure, the form the entropy
  // equation needs.
  Extended T = st.T, P = st.P;
  if (st.hasT && st.hasV) {
    P = Divided(R * T, st.v);
  } else if (st.hasP && st.hasV) {
    T = P * st.v / R;
  } else if (!(st.hasT && st.hasP)) {
    return sRef;
  }
  // The integral gives the entropy at PRef and the logarithm corrects it for pressure. Doubling
  // the pressure of air lowers it by 0.28703 * ln 2 = 0.199 kJ/(kg K).
  Extended result = IntCpDTdt(T) - R * SafeLn(P / PRef);
  if (ErrorNo > 0) return sRef;
  ToUserUnits(pkEntropy, result);
  return result;
}

Extended IdealG::Volume(const PropInfoItems& Value) {
  const PropInfoItems in = ConvertedInputs(Value, NIndVar, VarType);
  Extended result = 1;
  static const int actions[8] = {InIgnore, InUse, InUse, InAsT, InAsT, InUse, In101, In103};
  StateInputs st;
  if (!TwoInputState(in, actions, st)) return result;
  if (st.hasT && st.hasS) {
    // Entropy and temperature first give the pressure, as in Pressure, and the gas law then gives
    // the volume.
    const Extended P = PRef * std::exp((IntCpDTdt(st.T) - st.s) / R);
    result = Divided(R * st.T, P);
  } else if (st.hasT && st.hasP) {
    result = Divided(R * st.T, st.P);
  } else if (st.hasP && st.hasS) {
    // The temperature belonging to P and s has no closed form and comes from the search in
    // Temperature.
    const Extended T = CallInSI(&PropertyObject::Temperature, 2, 2, st.P, 5, st.s);
    result = Divided(R * T, st.P);
  }
  if (ErrorNo > 0) return 1;
  ToUserUnits(pkVolume, result);
  return result;
}

Extended IdealG::Quality(const PropInfoItems&) {
  SetError(103);
  return 1;
}

// ---- heat capacities and what follows from them ------------------------------------------------

Extended IdealG::SpecHeatToUser(Extended cp) const {
  ToUserUnits(pkSpecHeat, cp);
  // The step from kJ to J is made here after the unit conversion: 1.005 becomes 1005.
  if (InJoule()) cp *= 1000;
  return cp;
}

Extended IdealG::SpecHeat(const PropInfoItems& Value) {
  if (NIndVar != 1 || VarType[1] != 1) {
    SetError(136, {"ideal gas SpecHeat"});
    ErrorHelpContext = 139;
    return 1;
  }
  if (Checking || ErrorNo > 0) return 1;
  Extended T = Value[1];
  FromUserUnits(pkTemperature, T);
  if (T < 0) {
    SetError(143);
    return 1;
  }
  // Central difference of the enthalpy integral, at 300 K (h(302) - h(298)) / 4. The offset h0
  // cancels, and a class with its own integral needs no separate formula for cp.
  const Extended cp = (IntCpdt(T + 2) - IntCpdt(T - 2)) / 4;
  return ErrorNo > 0 ? 1 : SpecHeatToUser(cp);
}

Extended Air::SpecHeat(const PropInfoItems& Value) {
  if (NIndVar != 1 || VarType[1] != 1) {
    SetError(136, {"ideal gas SpecHeat"});
    ErrorHelpContext = 139;
    return 1;
  }
  if (Checking || ErrorNo > 0) return 1;
  Extended T = Value[1];
  FromUserUnits(pkTemperature, T);
  if (T < 0) {
    SetError(143);
    return 1;
  }
  // Below 2002 K the correlation gives cp directly, and R sets the basis. From there on cp is the
  // slope of IntCpdt over 0.2 K, with both points above its change of formula at 2000 K.
  const Extended cp = T >= 2002 ? (IntCpdt(T + 0.1L) - IntCpdt(T - 0.1L)) / 0.2L : R * AirCp0R(T);
  return ErrorNo > 0 ? 1 : SpecHeatToUser(cp);
}

namespace {
// R' of cv, the exponent and the sound speed, in the user's units of a specific heat.
Extended UserGasConstant(Extended perBasis) {
  // Converted as an entropy, which has the same dimensions as a specific heat, so that it can be
  // subtracted from a cp in the user's units.
  Extended r = perBasis;
  ToUserUnits(pkEntropy, r);
  return r;
}
}  // namespace

Extended IdealG::CVF(const PropInfoItems& Value) {
  if (NIndVar != 1 || VarType[1] != 1) {
    SetError(136, {"Cv (ideal gas)"});
    ErrorHelpContext = 365;
    return -999;
  }
  const Extended cp = SpecHeat(Value);
  if (Checking || ErrorNo > 0) return -999;
  // SpecHeat has already answered in the user's units and basis, so the gas constant must be
  // brought to the same ones before the subtraction.
  Extended r = BasisGasConstant();
  if (English())
    r /= 4.18689L;
  else if (InJoule())
    r *= 1000;
  return cp - r;
}

Extended IdealG::IsentropicExponent(const PropInfoItems& Value) {
  if (NIndVar != 1 || VarType[1] != 1) {
    SetError(136, {"ideal gas IsentropicIndex"});
    ErrorHelpContext = 0;
    return -999;
  }
  const Extended cp = SpecHeat(Value);
  if (Checking || ErrorNo > 0) return -999;
  // Units cancel in the ratio; for air 1.005 / (1.005 - 0.287) is about 1.40.
  return cp / (cp - UserGasConstant(BasisGasConstant()));
}

Extended IdealG::SoundSpeed(const PropInfoItems& Value) {
  if (NIndVar != 1 || VarType[1] != 1) {
    SetError(136, {"ideal gas SoundSpeed"});
    ErrorHelpContext = 367;
    return -999;
  }
  const Extended cp = SpecHeat(Value);
  if (Checking || ErrorNo > 0) return -999;
  Extended T = Value[1];
  FromUserUnits(pkTemperature, T);
  const Extended r = UserGasConstant(BasisGasConstant());
  // The gas constant is per kg on either basis, and 1000 turns kJ into J. For air at 300 K with cp
  // / cv = 1.4 this is the root of 287.03 * 300 * 1.4, about 347 m/s.
  Extended w = SafeSqrt(1000 * UniversalR / MW * T * cp / (cp - r));
  if (ErrorNo > 0) return -999;
  ToUserUnits(pkVelocity, w);
  return w;
}

// ---- transport ----------------------------------------------------------------------------------

Extended IdealG::TransportWarnCheck(Extended T, Extended lo, Extended hi, const char* what) {
  // The limits are part of the range. Outside them the user is warned, but T is returned unchanged
  // and the correlation is extrapolated.
  if (T >= lo && T <= hi) return T;
  DecForm form;
  form.Style = 3;
  form.Digits = 3;
  const std::string gas = PropDataHndl ? (*PropDataHndl)->GasName.str() : std::string();
  ErrorHelpContext = HelpContext;
  Warn(MessageTextWith(137, {FormatNumber(form, lo) + " < T [K] < " + FormatNumber(form, hi), FormatNumber(form, T) + " K",
                         std::string(what) + gas}));
  return T;
}

namespace {
// Whether the coefficients a form reads hold anything: a record without data
// must not answer with a value computed from zeros.
bool HasCoefficients(const Extended* c, int n) {
  // Coefficient arrays are read from index 1, matching the formulas.
  for (int i = 1; i <= n; ++i)
    if (c[i] != 0) return true;
  return false;
}
}  // namespace

// Reports wrong inputs even during a check, but absent data only in a real calculation. T is set
// only when the result is true, which also means that hasData held.
bool IdealG::TransportInput(const PropInfoItems& Value, const char* function, Integer help, const char* data,
                            bool hasData, Extended& T) {
  if (NIndVar != 1 || VarType[1] != 1) {
    SetError(136, {function});
    ErrorHelpContext = help;
    return false;
  }
  if (!hasData) {
    if (!Checking) SetError(215, {data});
    return false;
  }
  if (Checking || ErrorNo > 0) return false;
  T = Value[1];
  FromUserUnits(pkTemperature, T);
  return true;
}

Extended IdealG::Viscosity(const PropInfoItems& Value) {
  const Integer form = PropDataHndl ? ViscosityForm(**PropDataHndl) : -1;
  // Form 4 carries its coefficients in the code, so it counts as having data even when the
  // record's array is zero.
  const bool hasData = PropDataHndl && (form == 4 || HasCoefficients((*PropDataHndl)->V1, 6));
  Extended T;
  if (!TransportInput(Value, "ideal gas viscosity", 144, "Viscosity", hasData, T)) return 1;
  // The record may be read without another test: hasData requires the handle, and TransportInput
  // has refused the call without it.
  const AirPropDataRec& r = **PropDataHndl;
  const Extended* V = r.V1;
  Extended mu = 0;
  switch (form) {
    case 0: mu = V[1] + T * (V[2] + T * (V[3] + T * (V[4] + T * (V[5] + T * V[6])))); break;
    case 1: mu = V[1] * RealPower(T, V[2]) / (1 + V[3] / T + V[4] / (T * T)); break;
    case 2: mu = 1e-6L * std::sqrt(T) / (V[1] + V[2] / T + V[3] / (T * T) + V[4] / (T * T * T) + V[5] / (T * T * T * T)); break;
    case 3: {
      // This form is fitted in the reduced temperature, so the record must hold a critical
      // temperature other than zero.
      const Extended Tr = T / r.Tc;
      mu = V[1] * std::pow(Tr, -1.5L) + V[2] / Tr + V[3] / std::sqrt(Tr) + V[4] + V[5] * std::sqrt(Tr) + V[6] * Tr;
      break;
    }
    case 4: {
      static const Extended a[5] = {0.235156L, -0.491266L, 0.05211155L, 0.05347906L, -0.01537102L};
      // The polynomial runs in the logarithm of a scaled temperature. At T = 251.196 l is 0 and
      // the sum is the first coefficient.
      const Extended l = std::log(T / 251.196L);
      Extended sum = 0, p = 1;
      for (Extended ai : a) {
        sum += ai * p;
        p *= l;
      }
      mu = 1.00697L * std::sqrt(T) / std::exp(sum);
      break;
    }
    case 5: {
      // A polynomial in the square root of T; a negative temperature is caught by the error test
      // before the root is used.
      const Extended x = SafeSqrt(T);
      if (ErrorNo > 0) return -99;
      mu = V[1] + x * (V[2] + x * (V[3] + x * (V[4] + x * (V[5] + x * V[6]))));
      break;
    }
    default:
      SetError(215, {"Viscosity"});
      return 1;
  }
  // The range check follows the formula and does not alter mu; viscosity and conductivity have
  // separate limits in the record.
  TransportWarnCheck(T, r.VTL, r.VTH, " for Viscosity of ");
  ToUserUnits(pkViscosity, mu);
  return mu;
}

Extended IdealG::Conductivity(const PropInfoItems& Value) {
  const bool hasData = PropDataHndl && HasCoefficients((*PropDataHndl)->C1, 7);
  Extended T;
  if (!TransportInput(Value, "ideal gas Conductivity", 130, "Thermal conductivity", hasData, T)) return 1;
  const AirPropDataRec& r = **PropDataHndl;
  const Extended* C = r.C1;
  Extended k = 0;
  switch (ConductivityForm(r)) {
    case 0: k = C[1] + T * (C[2] + T * (C[3] + T * (C[4] + T * (C[5] + T * (C[6] + T * C[7]))))); break;
    case 1: k = C[1] * RealPower(T, C[2]) / (1 + C[3] / T + C[4] / (T * T)); break;
    case 3: {
      // The seven terms step through the powers of Tr from -1 to 2 by halves, with q as the square
      // root.
      const Extended Tr = T / r.Tc, q = std::sqrt(Tr);
      k = C[1] / Tr + C[2] / q + C[3] + C[4] * q + C[5] * Tr + C[6] * Tr * q + C[7] * Tr * Tr;
      break;
    }
    default:
      SetError(215, {"Thermal conductivity"});
      return 1;
  }
  TransportWarnCheck(T, r.CTL, r.CTH, " for Conductivity of ");
  ToUserUnits(pkConductivity, k);
  return k;
}

Extended IdealG::Prandtl(const PropInfoItems& Value) {
  if (NIndVar != 1 || VarType[1] != 1) {
    SetError(136, {"ideal gas Prandtl"});
    ErrorHelpContext = 326;
    return -999;
  }
  if (!PropDataHndl) {
    if (!Checking) SetError(215, {"Prandtl number"});
    return -999;
  }
  if (Checking || ErrorNo > 0) return -999;
  const Extended mu = Viscosity(Value);
  if (ErrorNo > 0) return -999;
  Extended k = Conductivity(Value);
  if (ErrorNo > 0) return -999;
  Extended cp = SpecHeat(Value);
  if (ErrorNo > 0) return -999;
  // Brings k from W to kW to match a cp in kJ. For air 1.005 * 1.85e-5 / 2.6e-5 is about 0.715.
  if (ActiveUnitInfo.Units == UnitType::SI && ActiveUnitInfo.EUnits == EnergyType::kJoule) k /= 1000;
  // Viscosity is mass-based, so a molar cp is divided by MW first.
  if (MolarBasis()) cp /= MW;
  return cp * mu / k;
}

// ---- constants ------------------------------------------------------------------------------------

Extended IdealG::MolarMass() { return MW; }

// Reads one constant of the gas record through a member pointer; a value below minimum counts as
// not given.
Extended IdealG::RecordConstant(Extended AirPropDataRec::*field, Extended minimum, const char* what,
                                PropertyKind kind) {
  // Triple points are given where critical data are.
  const Extended present = PropDataHndl ? (field == &AirPropDataRec::Tf ? (*PropDataHndl)->Tc : (*PropDataHndl)->*field) : 0;
  if (!PropDataHndl || present < minimum) {
    SetError(334, {what});
    return -999;
  }
  // Unit conversion is switched on, and stays on, so the constant comes out in the user's units
  // even if an earlier step had switched it off.
  PropertyUnitConversionOn = true;
  Extended v = (*PropDataHndl)->*field;
  ToUserUnits(kind, v);
  return v;
}

Extended IdealG::Tcrit() { return RecordConstant(&AirPropDataRec::Tc, 0.001L, "Critical", pkTemperature); }
Extended IdealG::Pcrit() { return RecordConstant(&AirPropDataRec::Pc, 0.001L, "Critical", pkPressure); }
Extended IdealG::Ttriple() { return RecordConstant(&AirPropDataRec::Tf, 0.001L, "Triple point", pkTemperature); }

Extended IdealG::vcrit() {
  // The record holds the volume per kg.
  const Extended v = RecordConstant(&AirPropDataRec::vc, 1e-9L, "Critical", pkVolume);
  // After an error v is the marker -999 and is passed on without being scaled.
  return ErrorNo <= 0 && MolarBasis() ? v * MW : v;
}

Extended IdealG::aCentricFactor() {
  // Some light gases have a slightly negative acentric factor, so the test for absent data lies
  // well below zero.
  if (!PropDataHndl || (*PropDataHndl)->omega < -0.5L) {
    SetError(334, {"Acentric factor"});
    return -999;
  }
  return (*PropDataHndl)->omega;
}

Extended IdealG::enthalpyoffusion() {
  if (DELTAH_Fusion > 0) {
    PropertyUnitConversionOn = true;
    Extended v = DELTAH_Fusion;
    ToUserUnits(pkEnthalpy, v);
    // The stored heat of fusion is per kmol, so it is the mass basis that needs the division.
    if (!MolarBasis()) v /= MW;
    return v;
  }
  ErrorArgs[1] = "Enthalpy_Fusion";
  if (!Checking && ErrorNo <= 0) SetError(215);
  return -999;
}

Extended IdealG::diPoleF() {
  // Zero is a valid moment for a molecule without a dipole; a negative value means not given.
  if (DipoleV >= 0) return DipoleV;
  SetError(215, {"Dipole"});
  return 0;
}

Extended IdealG::LJ_ek() {
  if (ek < 0) {
    ErrorArgs[1] = "Lennard Jones potentials";
    if (!Checking && ErrorNo <= 0) SetError(215);
    return -999;
  }
  // A temperature in K, so the English value is in R: 103.3 * 1.8 = 185.94.
  return English() ? ek * 1.8L : ek;
}

Extended IdealG::LJ_sigma() {
  if (sigma < 0) {
    ErrorArgs[1] = "Lennard Jones potentials";
    if (!Checking && ErrorNo <= 0) SetError(215);
    return -999;
  }
  // sigma is in angstroms: 3.6 becomes 3.6e-10 m, or 1.181e-9 ft.
  const Extended m = sigma * 1e-10L;
  return English() ? m / 0.3048L : m;
}

Extended IdealG::Fugacity(const PropInfoItems& Value) {
  // The fugacity of an ideal gas is its pressure, so a given pressure is returned as typed, in the
  // user's units; otherwise Pressure finds it from the pair.
  if (VarType[1] == 2) return Value[1];
  if (NIndVar < 2) {
    SetError(107);
    return -999;
  }
  if (VarType[2] == 2) return Value[2];
  const Extended p = Pressure(Value);
  return ErrorNo > 0 ? -999 : p;
}

Extended IdealG::VolExpCoef(const PropInfoItems& Value) {
  if (Checking || ErrorNo > 0) return -999;
  Extended T;
  if (NIndVar == 1 && VarType[1] == 1) {
    T = Value[1];
  } else {
    T = Temperature(Value);
    if (ErrorNo > 0) return -999;
  }
  // The coefficient is 1 / T with T absolute. Both branches above leave T on the user's scale, so
  // an offset is added unless that scale is absolute: 26.85 C gives 1 / 300.
  if (ActiveUnitInfo.TUnits == TUnitType::KR) return 1 / T;
  return English() ? 1 / (T + 459.67L) : 1 / (T + 273.15L);
}

Extended IdealG::SurfaceTension(const PropInfoItems&) {
  ErrorHelpContext = HelpContext;
  SetError(216, {"Surface tension"});
  return -999;
}

// The text is returned as a number that refers to an entry in the string pool, because property
// operations return an Extended.
Extended IdealG::Phase(const PropInfoItems&) { return InternString("ideal gas"); }

Extended IdealG::Compressibility(const PropInfoItems&) { return 1; }
