/*
 * Computes the thermodynamic properties of a fluid from its reduced Helmholtz energy. A property
 * operation hands its inputs to doCalc, which checks and orders them, converts them to the
 * solver's units, lets SolveEOSPair find the state and stores the result in user units in the
 * shared EOSLastState. The operation then reads its answer from there, or takes T and density from
 * it for a formula in the energy's derivatives. doCalc answers from the stored state when inputs,
 * substance, reference choice and units agree, so code that changes the offsets must also spoil
 * that state. Failures are reported through ErrorNo while a number is still returned, so callers
 * test ErrorNo before they use a result.
 */
#include "properties/helmholtz/GenEOS.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PropertyTables.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "properties/framework/PropertyRandom.h"
#include "properties/helmholtz/HelmholtzSolver.h"

// Entries 1 to 7 hold T, P, h, u, s, v and x, numbered as the input codes are, in user units and
// after the reference shift. Entry 10 is the substance, 11 its reference choice and 12 the pool
// index of the phase text.
Extended EOSLastState[13] = {};

namespace {

// The unit system the stored state is in: a state of other units never matches.
UnitInfoRec EOSLastUnits;

// Lies far beyond the range of double, so Extended has to remain a wider type for this constant to
// be finite.
constexpr Extended InfinityMarker = 1E+3999L;

void ResetOnClear(Integer) { ForgetEOSLastState(); }

std::string Formatted(Extended value, Integer digits) {
  DecForm form;
  form.Style = 3;
  form.Digits = static_cast<SmallInt>(digits);
  return FormatNumber(form, value);
}

// Codes and inputs of a property object, put back on every way out.
class KeepInputs {
 public:
  explicit KeepInputs(PropertyObject& o) : o_(o), n_(o.NIndVar), types_(o.VarType), checking_(o.Checking) {}
  ~KeepInputs() {
    o_.NIndVar = n_;
    o_.VarType = types_;
    o_.Checking = checking_;
  }
  KeepInputs(const KeepInputs&) = delete;
  KeepInputs& operator=(const KeepInputs&) = delete;

 private:
  PropertyObject& o_;
  Integer n_;
  VarTypeArray types_;
  Boolean checking_;
};

// The pool index InternString gives a phase text, remembered while that
// entry holds the very text: InternString puts a text in the first free slot
// of its probe, and a slot is freed only with the whole pool, so it still
// finds that entry first (a new pool is asked again).
Integer PhaseIndex(const char* phase) {
  // Slots are matched by the address of the literal, not by its characters. The four slots suffice
  // for the four phase words doCalc uses; a fifth word would keep displacing the last one.
  static const char* texts[4] = {};
  static Integer indices[4] = {};
  int i = 0;
  while (i < 3 && texts[i] != phase && texts[i] != nullptr) ++i;
  if (texts[i] == phase && PooledString(indices[i]) == phase) return indices[i];
  texts[i] = phase;
  indices[i] = InternString(phase);
  return indices[i];
}

// An id outside the table yields a shared blank record, cleared again on every such call, so reads
// give default values and anything written to it is lost.
SubstanceRec& EntryOf(Integer id) {
  static SubstanceRec none;
  if (id >= 0 && id < static_cast<Integer>(SubstanceTable.size())) return SubstanceTable[id];
  none = SubstanceRec{};
  return none;
}

}  // namespace

// Clearing entry 10 is what ends the reuse of the state, because doCalc compares it with the
// object's ID. Entries 11 and 12 stay as they are.
void ForgetEOSLastState() {
  for (int i = 1; i <= 10; ++i) EOSLastState[i] = 0;
}

// Each hook is taken off before it is put on, so calling this again does not register it twice.
void InstallHelmholtzLibrary() {
  UnregisterClearCompiledModelHook(ResetOnClear);
  RegisterClearCompiledModelHook(ResetOnClear);
  RemoveSteamCacheResetter(ForgetEOSLastState);
  AddSteamCacheResetter(ForgetEOSLastState);
}

// ---- construction -----------------------------------------------------------------------------

GenEOS::GenEOS() { SetDefaults(); }

GenEOS::GenEOS(bool withDefaults) {
  if (withDefaults) SetDefaults();
}

// Negative values mark data the fluid does not have: the operations for surface tension, triple
// point, fusion, dipole and Lennard-Jones constants test for them and report error 215. The
// critical constants and MW have no such test and must be set before any state is resolved. The
// wide T range and infinite PCorrMax leave practically no upper limit to warn about.
void GenEOS::SetDefaults() {
  ID = 0;
  TSurTenMin = TSurTenMax = -999;
  SurTenC[0] = -999;
  SurTenC[1] = SurTenC[2] = 0;
  SurTenX[0] = -999;
  SurTenX[1] = SurTenX[2] = 1;
  isBlend = false;
  TCC = PCC = VCC = MW = 999;
  TCorrMin = 0;
  TCorrMax = 100000;
  PCorrMax = InfinityMarker;
  Tf = -999;
  DipoleV = -99;
  sigmaLJ = -999;
  ek = -999;
  HelpContext = 0;
  DELTAH_Fusion = -999;
}

bool GenEOS::Molar() const { return ActiveUnitInfo.Specific == SpecificType::Molar; }

// Picks an output for callers that only want the state resolved. doCalc refuses an output that is
// also an input (error 203), so u (4) is asked for unless u is given, and then h (3). For inputs T
// and u the answer is 3, for T and P it is 4.
Integer GenEOS::EnergyDepVar() const {
  for (int k = 1; k <= std::min<Integer>(NIndVar, 3); ++k)
    if (VarType[k] == 4) return 3;
  return 4;
}

void GenEOS::CalcFrom(const PropInfoItems& Value, Integer DepVar) {
  doCalc(NIndVar, DepVar, VarType[1], VarType[2], Value[1], Value[2]);
}

// The offsets live in the substance table, not in the object, so objects of one substance share
// them. They are in the user units and basis that were active when ShiftReference ran, and doCalc
// applies them unconverted; after a change of units they have to be computed again.
Extended& GenEOS::HOffset() { return EntryOf(ID).EnthalpyShift; }
Extended& GenEOS::SOffset() { return EntryOf(ID).EntropyShift; }
Integer GenEOS::RefStateOf() const { return EntryOf(ID).ReferenceState; }

void GenEOS::Warn(const std::string& text) { AddWarning(text); }

// Kinds 3 to 6 (h, u, s, v) arrive per unit mass and are multiplied by MW for a molar message.
// Quality, kind 7, has no unit and is printed bare.
std::string GenEOS::PropertyArg(Integer kind, Extended v) const {
  if (Molar() && kind >= 3 && kind <= 6) v *= MW;
  if (kind == 7) return FormatNumber(MessageNumberFormat, v);
  ToUserUnits(kind, v);
  return FormatNumber(MessageNumberFormat, v) + " " + PropertyUnitsText(kind);
}

// ---- reduced Helmholtz energy: the defaults -------------------------------------------------

Extended GenEOS::CentralDiff(Extended (GenEOS::*f)(Extended, Extended), Extended tau, Extended delta, bool inTau,
                             Extended c1, Extended c2) {
  // The step is relative to the variable: with c1 1.0001 and c2 0.9999 a tau of 2 is evaluated at
  // 2.0002 and 1.9998. A tau or delta of exactly 0 would make both points equal and divide 0 by 0.
  if (inTau) {
    const Extended y1 = tau * c1, y2 = tau * c2;
    return ((this->*f)(y1, delta) - (this->*f)(y2, delta)) / (y1 - y2);
  }
  const Extended y1 = delta * c1, y2 = delta * c2;
  return ((this->*f)(tau, y1) - (this->*f)(tau, y2)) / (y1 - y2);
}

// With these constant defaults the difference quotients below come out as 0, so a fluid has to
// bring its own energy functions before its properties mean anything.
Extended GenEOS::Phi_id(Extended, Extended) { return 999; }
Extended GenEOS::phi_res(Extended, Extended) { return 999; }
Extended GenEOS::dPhi_res_delta(Extended tau, Extended delta) {
  return CentralDiff(&GenEOS::phi_res, tau, delta, false, 1.0001L, 0.9999L);
}
Extended GenEOS::dPhi_res_delta_delta(Extended tau, Extended delta) {
  // Second derivatives difference the first derivative, so where that is itself a difference
  // quotient the errors of both steps add up. A fluid with analytic derivatives avoids this.
  return CentralDiff(&GenEOS::dPhi_res_delta, tau, delta, false, 1.0001L, 0.9999L);
}
Extended GenEOS::dPhi_res_delta_tau(Extended tau, Extended delta) {
  return CentralDiff(&GenEOS::dPhi_res_delta, tau, delta, true, 1.0001L, 0.9999L);
}
Extended GenEOS::dPhi_id_tau(Extended tau, Extended delta) {
  return CentralDiff(&GenEOS::Phi_id, tau, delta, true, 1.0001L, 0.9999L);
}
Extended GenEOS::dPhi_id_tau_tau(Extended tau, Extended delta) {
  return CentralDiff(&GenEOS::dPhi_id_tau, tau, delta, true, 1.0001L, 0.9999L);
}
Extended GenEOS::dPhi_res_tau(Extended tau, Extended delta) {
  return CentralDiff(&GenEOS::phi_res, tau, delta, true, 1.001L, 0.999L);
}
Extended GenEOS::dPhi_res_tau_tau(Extended tau, Extended delta) {
  return CentralDiff(&GenEOS::dPhi_res_tau, tau, delta, true, 1.0001L, 0.9999L);
}

Extended GenEOS::PSat(Extended, Extended) { return 999; }
Extended GenEOS::PBub(Extended T) { return PSat(T, 0); }
Extended GenEOS::PDew(Extended T) { return PSat(T, 1); }
Extended GenEOS::rho_f(Extended) { return 999; }
Extended GenEOS::rho_g(Extended) { return 999; }
bool GenEOS::SaturatedDensityEstimates(Extended, Extended&, Extended&) { return false; }

// Solves PSat(T, Q) = P for T by a damped secant. ErrorNo is cleared on entry, so an earlier error
// does not survive the call; after 100 steps error 210 is set and the last iterate is still
// returned.
Extended GenEOS::TSat(Extended P, Extended Q) {
  ErrorNo = 0;
  // Above the critical temperature PSat is not asked; the huge residual makes the loop below
  // shorten its step instead.
  auto f = [&](Extended T) { return T > TCC ? 9.99E9L : P - PSat(T, Q); };
  // The two starting points lie well below the critical point: for a TCC of 500 K they are 350 K
  // and 353.5 K.
  Extended T0 = 0.7L * TCC, f0 = f(T0);
  Extended T1 = 1.01L * T0, f1 = f(T1);
  Extended T2 = T1;
  Integer steps = 0;
  for (;;) {
    ++steps;
    Extended dT = (T1 - T0) * f1 / (f1 - f0);
    T2 = T1 - dT;
    Extended f2 = f(T2);
    // A step that makes the residual larger or passes TCC is halved up to 11 times, starting from
    // the same T1: a step of 16 K becomes 8, 4, 2 and so on.
    for (int k = 0; k < 11 && (std::fabs(f2) > std::fabs(f1) || T2 > TCC); ++k) {
      dT /= 2;
      T2 = T1 - dT;
      f2 = f(T2);
    }
    if (T2 > TCC) {
      // Still past the critical point after the halvings: approach it instead.
      T2 = (T1 + TCC) / 2;
      f2 = f(T2);
    }
    // Equal residuals would make the next secant step divide by zero, so they end the search here.
    const bool stalled = f2 == f1;
    T0 = T1;
    f0 = f1;
    T1 = T2;
    f1 = f2;
    // A step below 0.001 K is not yet an answer near the critical point,
    // where the saturated ends change fast with T: the secant goes on until
    // the pressure matches to 1e-10 or stops improving.
    if (std::fabs(f2) < 1e-6L || stalled || steps > 100) break;
    if (std::fabs(T0 - T1) < 0.001L && std::fabs(f2) <= 1e-10L * P) break;
  }
  if (steps > 100) SetError(210);
  return T2;
}

// Refines a saturated density estimate until the equation of state gives the pressure PSat(T, Q).
// Q of 1 or more means vapour, 0 or less liquid. If the search does not come within 0.1 % of that
// pressure, the estimate is returned unchanged, so the result is never a failed iterate.
Extended GenEOS::Improve_rho(Extended T, Extended rho, Extended Q) {
  const Extended rhoc = 1 / VCC;
  const Extended Ps = PSat(T, Q);
  const Extended tau = TCC / T, Rs = R / MW;
  auto f = [&](Extended r) {
    ++RefinementSteps;
    const Extended delta = r * VCC;
    // P = Z rho Rs T with Z = 1 + delta * phi_res_delta, less the saturation pressure. Every
    // evaluation adds to RefinementSteps.
    return (1 + delta * ResidualDelta(tau, delta)) * Rs * T * r - Ps;
  };
  Extended r0 = rho, f0 = f(r0);
  // The second point moves away from the critical density, to a thinner vapour or a denser liquid:
  // 10 becomes 9.99 for vapour and 10.01 for liquid.
  Extended r1 = Q >= 1 ? 0.999L * rho : 1.001L * rho;
  Extended r2 = rho;
  for (Integer i = 1;; ++i) {
    const Extended f1 = f(r1);
    if (f1 == f0) {
      // A repeated residual ends the search; a converged secant repeats it,
      // so the last iterate is judged like any other (the first step has
      // none yet).
      if (i > 1) {
        r2 = r1;
        f0 = f1;
      }
      break;
    }
    r2 = r1 - f1 * (r1 - r0) / (f1 - f0);
    // A negative density restarts the search at a random one just above 0. For liquid the limit
    // below then lifts it to the critical density.
    if (r2 < 0) r2 = PropertyRandomUnit() * 1e-6L;
    // Vapour stays at or below the critical density and liquid at or above it, which keeps the
    // secant from converging on the root of the other phase.
    if (Q >= 1) r2 = std::min(r2, rhoc);
    if (Q <= 0) r2 = std::max(r2, rhoc);
    r0 = r1;
    f0 = f1;
    r1 = r2;
    if (i >= 35) break;
    // The tolerance counts only from the ninth round on, so a search that neither stalls nor
    // repeats makes at least nine secant steps and at most 35.
    if (i >= 9 && std::fabs(f0 / Ps) < 0.001L) break;
  }
  // After a full step f0 belongs to the iterate before r2, so the density returned is one secant
  // step beyond the one that was tested.
  return std::fabs(f0 / Ps) < 0.001L && r2 > 0 ? r2 : rho;
}

namespace {

// The parts of the range messages: the fluid's temperatures and its name.
std::string TemperatureRange(const GenEOS& fluid) {
  return Formatted(fluid.TCorrMin, 4) + " < T [K] < " + Formatted(fluid.TCorrMax, 4);
}
std::string ForName(const GenEOS& fluid) { return (" for " + std::string(EntryOf(fluid.ID).Name.view())).substr(0, 35); }

}  // namespace

// Lets a finite value through unchanged, even when ErrorNo is already set; only infinity or NaN is
// turned into an error and -999.
Extended GenEOS::Delivered(Extended value, const char* what) {
  if (std::isfinite(value)) return value;
  // A transport property that has no value at a temperature outside the
  // fluid's range fails for the range, in the words of its warning.
  const std::string_view property(what);
  if (property == "Viscosity" || property == "Conductivity") {
    // The state is stored in user units, while TCorrMin and TCorrMax are in kelvin.
    Extended T = EOSLastState[1];
    FromUserUnits(1, T);
    if (T < TCorrMin || T > TCorrMax) {
      if (HelpContext > 0) ErrorHelpContext = HelpContext;
      SetError(137, {TemperatureRange(*this), Formatted(T, 4) + " K", ForName(*this)});
      return -999;
    }
  }
  SetError(ConvertFailedError, {std::string(what) + " of " + std::string(EntryOf(ID).Name.view())});
  return -999;
}

void GenEOS::CheckRange(Integer IType, Extended Value) {
  // No range messages arise while a Jacobian is evaluated.
  if (JacobianEvalDepth > 0) return;
  switch (IType) {
    case 1:
      if (Value < TCorrMin || Value > TCorrMax) {
        if (HelpContext > 0) ErrorHelpContext = HelpContext;
        Warn(MessageTextWith(137, {TemperatureRange(*this), Formatted(Value, 4) + " K", ForName(*this)}));
      }
      break;
    case 2:
      if (Value <= 0 || Value > PCorrMax) {
        if (HelpContext > 0) ErrorHelpContext = HelpContext;
        // A pressure of 0 or less stays an error. One above PCorrMax is only worth a warning:
        // SetError serves to build the text, then the error is withdrawn and the text issued as a
        // warning.
        SetError(140, {"0 < P [kPa] < " + Formatted(PCorrMax, 4), "", ForName(*this)});
        if (Value > PCorrMax) {
          ErrorNo = 0;
          Warn(GetMessageText(140));
        }
      }
      break;
    case 7:
      // Rounding just below 0, such as -5e-7, counts as saturated liquid and not as an error.
      if (Value > -1e-6L && Value < 0) Value = 0;
      if (Value < 0 || Value > 1) SetError(211);
      break;
    default:
      break;
  }
}

// ---- state resolution -----------------------------------------------------------------------

void GenEOS::doCalc(Integer NIndVars, Integer DepVar, Integer In1, Integer In2, Extended Value1, Extended Value2) {
  const Integer entryError = ErrorNo;
  ErrorNo = 0;
  if (NIndVars != 2) {
    SetError(In1 == 0 ? 28 : 201);
    ErrorHelpContext = 129;
    return;
  }
  if (In1 == In2) {
    SetError(202);
    return;
  }
  if (DepVar == In1 || DepVar == In2) {
    SetError(203);
    ErrorHelpContext = 129;
    return;
  }
  // The rest of the method relies on the lower code coming first: IsentropicExponent passes v and
  // s as 6 and 5, and they continue as 5 and 6 with their values exchanged too.
  if (In2 < In1) {
    std::swap(In1, In2);
    std::swap(Value1, Value2);
  }
  // A letter no solver takes must not leave the previous state as the answer.
  if (In1 < 1 || In2 > 7) {
    SetError(28);
    ErrorHelpContext = 129;
    return;
  }
  // While checking, only the choice of inputs is tested; their values are not used.
  if (Checking) return;

  const Integer refState = RefStateOf();
  const EquationRecHndl e = CurrentEquation;
  // An equation whose warning count differs from its current use count gets its state solved
  // again, because a reused state returns before CheckRange and would give no warning.
  const bool fresh = e != nullptr && e->DoWarning && e->Extras().CountUseWarning > 0 && e->Extras().CountUseWarning != e->CountUse;
  auto same = [fresh](Extended a, Extended b) { return !fresh && std::fabs(a - b) < 1e-9L; };
  // A pair of T and P is always solved anew: within the two-phase region they do not fix the
  // state. A state stored for T and x = 0.5 would match its own T and P, although these say
  // nothing about x.
  if (EOSLastState[10] == ID && same(Value1, EOSLastState[In1]) && same(Value2, EOSLastState[In2]) &&
      EOSLastState[11] == refState && !(In1 <= 2 && In2 <= 2) && EOSLastUnits == ActiveUnitInfo) {
    // A reused state leaves an error set before the call in place, whereas a newly solved one
    // starts from a cleared ErrorNo.
    ErrorNo = entryError;
    return;
  }

  // The offset is added before the units are converted, as it is itself in user units. This undoes
  // the subtraction made when a state is stored.
  auto toSI = [this](Integer code, Extended v) {
    if (code == 3 || code == 4) v += HOffset();
    if (code == 5) v += SOffset();
    FromUserUnits(code, v);
    return v;
  };
  EOSStateRec rec;
  rec.Self = this;
  rec.Value1 = toSI(In1, Value1);
  rec.Value2 = toSI(In2, Value2);
  // No search can start from a value that is not a number.
  if (!std::isfinite(rec.Value1) || !std::isfinite(rec.Value2)) {
    static const char* const letters[] = {"", "T", "P", "h", "u", "s", "v", "x"};
    SetError(217, {letters[In1], PropertyArg(In1, rec.Value1), letters[In2], PropertyArg(In2, rec.Value2)});
  } else {
    SolveEOSPair(*this, rec, In1, In2);
  }

  // The numbers are overwritten with 999, so that neither a reader nor the reuse test above takes
  // the earlier state for the answer.
  if (ErrorNo > 0) {
    for (int i = 1; i <= 11; ++i) EOSLastState[i] = 999;
    EOSLastState[12] = InternString("undefined");
    return;
  }
  if (!doingPropertyPlot) {
    CheckRange(1, rec.T);
    CheckRange(2, rec.P);
    // Later tests override earlier ones. The solver's x decides last: below 0 is liquid, 0 up to
    // 100 saturated, and 100 or more keeps the word found from P and T. A fluid above both
    // critical values is therefore still called liquid if its x is negative.
    const char* phase = "superheated";
    if (rec.P > PCC && rec.T > TCC) phase = "supercritical";
    if (rec.x < 100) phase = "saturated";
    if (rec.x < 0) phase = "liquid";
    EOSLastState[12] = PhaseIndex(phase);
  }
  Extended T = rec.T, P = rec.P, h = rec.h, u = rec.u, s = rec.s, v = rec.v;
  ToUserUnits(1, T);
  ToUserUnits(2, P);
  ToUserUnits(3, h);
  ToUserUnits(4, u);
  ToUserUnits(5, s);
  ToUserUnits(6, v);
  // In molar units the offsets are per mole while the solved values are per mass. With MW 18, h
  // 100 and an offset of 360, h becomes 100 - 20 = 80 and is stored as 1440, which equals 1800 -
  // 360.
  const Extended basis = Molar() ? MW : 1;
  h -= HOffset() / basis;
  u -= HOffset() / basis;
  s -= SOffset() / basis;
  EOSLastState[1] = T;
  EOSLastState[2] = P;
  EOSLastState[3] = h * basis;
  EOSLastState[4] = u * basis;
  EOSLastState[5] = s * basis;
  EOSLastState[6] = v * basis;
  EOSLastState[7] = rec.x;
  EOSLastState[10] = ID;
  EOSLastState[11] = refState;
  EOSLastUnits = ActiveUnitInfo;
}

// Sets the enthalpy and entropy offsets so that saturated liquid at the reference state gets the
// target values. It needs TCC, PCC and MW, and it resolves a state through this object, which
// leaves NIndVar at 2 and VarType describing the reference inputs.
void GenEOS::ShiftReference() {
  PropertyUnitConversionOn = true;
  // The offsets must be 0 while the reference state is computed, or the old shift would enter the
  // new one.
  HOffset() = 0;
  SOffset() = 0;
  // States stored under the old offsets are no longer right. Entry 11 is spoiled so that doCalc
  // does not reuse them, and again at the end for the reference state itself, which was stored
  // unshifted.
  EOSLastState[11] = 999;
  const SubstanceRec& entry = EntryOf(ID);
  const std::string name(entry.Name.view());
  // The state of each reference choice: by T (code 1) or P (code 2), valid
  // only above a critical limit; 0 "DFT" shifts nothing except for R134a.
  struct Choice {
    Integer code;
    Extended input;
    bool limitOnP;
    Extended limit;
    const char* word;
  };
  static const Choice choices[4] = {{1, 233.15L, false, 0, "DFT"},
                                    {2, 101.325L, true, 101.3L, "NBP"},
                                    {1, 233.15L, false, 233.15L, "ASH"},
                                    {1, 273.15L, false, 273.15L, "IIR"}};
  const Integer ref = entry.ReferenceState;
  const bool iir = ref == 3;
  Integer code = 0;
  Extended input = 0;
  if (ref >= 1 && ref <= 3) {
    const Choice& c = choices[ref];
    // The fluid must have a saturated state at the reference: choice 3 needs a TCC above 273.15 K,
    // choice 1 a PCC above 101.3 kPa. Otherwise error 674 is set and both offsets stay 0.
    if ((c.limitOnP ? PCC : TCC) <= c.limit) {
      SetError(674, {name, c.word});
    } else {
      code = c.code;
      input = c.input;
    }
  } else if (ref == 0 && name == "R134a") {
    code = choices[0].code;
    input = choices[0].input;
  }
  if (code != 0) {
    PropInfoItems v;
    NIndVar = 2;
    VarType[1] = code;
    VarType[2] = 7;
    // The table holds K and kPa, but doCalc expects its inputs in user units. The second input is
    // quality 0, saturated liquid.
    ToUserUnits(code, input);
    v[1] = input;
    v[2] = 0;
    const Extended h = Enthalpy(v);
    const Extended s = ErrorNo > 0 ? 0 : Entropy(v);
    if (ErrorNo > 0 && entry.ReferenceState == 1) {
      SetError(674, {name, "NBP"});
    } else if (ErrorNo <= 0) {
      Extended hTarget = 0, sTarget = 0;
      if (iir) {
        // The targets are 200 kJ/kg and 1 kJ/kg-K in any unit system.
        hTarget = 200;
        sTarget = 1;
        ToUserUnits(3, hTarget);
        ToUserUnits(5, sTarget);
        if (Molar()) {
          hTarget *= MW;
          sTarget *= MW;
        }
      }
      // With h = 50 and a target of 200 the offset is -150, and doCalc then reports 50 - (-150) =
      // 200 for this state.
      HOffset() = h - hTarget;
      SOffset() = s - sTarget;
    }
  }
  EOSLastState[11] = 999;
}

// T, rho and P are written only after a successful single-phase resolution; while Checking, after
// an error or for a mixture they keep what the caller passed.
void GenEOS::GetTrhoP(const std::string& SF, const PropInfoItems& Value, Extended& T, Extended& rho, Extended& P) {
  if (Checking) return;
  CalcFrom(Value, EnergyDepVar());
  if (ErrorNo > 0) return;
  const Extended x = EOSLastState[7];
  if (x > 0.001L && x < 0.999L) {
    SetError(214, {SF.substr(0, 120), Formatted(x, 4)});
    return;
  }
  T = EOSLastState[1];
  FromUserUnits(1, T);
  rho = 1 / EOSLastState[6];
  FromUserUnits(pkDensity, rho);
  P = EOSLastState[2];
  FromUserUnits(2, P);
}

// Turns the stored T and v back into the units the energy functions need, density always per mass.
// In molar units with MW 18 a stored volume of 36 gives 1/36 * 18 = 0.5, the density of a specific
// volume of 2.
void GenEOS::StoredTRho(Extended& T, Extended& rho) const {
  T = EOSLastState[1];
  FromUserUnits(1, T);
  rho = 1 / EOSLastState[6];
  FromUserUnits(pkDensity, rho);
  if (Molar()) rho *= MW;
}

// True, with error 214 set, for a mixture of liquid and vapour. Qualities up to 0.001 and from
// 0.999 count as saturated single phase, and so do the values outside 0 to 1 that mark liquid and
// superheated states.
bool GenEOS::TwoPhaseGuard(const char* what, Integer help) {
  const Extended x = EOSLastState[7];
  if (x <= 0.001L || x >= 0.999L) return false;
  ErrorHelpContext = help;
  SetError(214, {what, Formatted(x, 4)});
  return true;
}

// Prepares T, mass-based v and x for the viscosity and conductivity models. On false the three are
// not set, and ErrorNo tells an error from mere checking, where it is not raised here.
bool GenEOS::TransportFrame(const PropInfoItems& Value, bool viscosity, Extended& T, Extended& v, Extended& x) {
  if (Checking) return false;
  CalcFrom(Value, EnergyDepVar());
  if (ErrorNo > 0) return false;
  if (TwoPhaseGuard(viscosity ? "Viscosity" : "Conductivity", viscosity ? 144 : 130)) return false;
  T = EOSLastState[1];
  FromUserUnits(1, T);
  v = EOSLastState[6];
  FromUserUnits(6, v);
  if (Molar()) v /= MW;
  x = EOSLastState[7];
  return true;
}

// ---- constant operations ------------------------------------------------------------------------

Extended GenEOS::isIdealGas() { return 0; }
Extended GenEOS::MolarMass() { return MW; }

Extended GenEOS::Tcrit() {
  PropertyUnitConversionOn = true;
  Extended v = TCC;
  ToUserUnits(1, v);
  return v;
}

Extended GenEOS::Pcrit() {
  PropertyUnitConversionOn = true;
  Extended v = PCC;
  ToUserUnits(2, v);
  return v;
}

Extended GenEOS::vcrit() {
  PropertyUnitConversionOn = true;
  Extended v = VCC;
  ToUserUnits(6, v);
  return Molar() ? v * MW : v;
}

Extended GenEOS::Ttriple() {
  PropertyUnitConversionOn = true;
  // A fluid without a triple point has no temperature to convert.
  if (Tf <= 0) {
    SetError(215, {"Triple point temperature"});
    return -999;
  }
  Extended v = Tf;
  ToUserUnits(1, v);
  return v;
}

Extended GenEOS::enthalpyoffusion() {
  PropertyUnitConversionOn = true;
  if (DELTAH_Fusion > 0) {
    Extended v = DELTAH_Fusion;
    ToUserUnits(3, v);
    // DELTAH_Fusion is held per mole, so here it is the mass basis that needs MW.
    return Molar() ? v : v / MW;
  }
  ErrorArgs[1] = "Enthalpy_Fusion";
  if (!Checking && ErrorNo <= 0) SetError(215, {"Enthalpy_Fusion"});
  return -999;
}

Extended GenEOS::diPoleF() {
  if (DipoleV >= 0) return DipoleV;
  SetError(215, {"Dipole"});
  return 0;
}

Extended GenEOS::LJ_ek() {
  // Kelvin to Rankine: 100 becomes 180.
  if (ek >= 0) return ActiveUnitInfo.Units == UnitType::Eng ? ek * 1.8L : ek;
  ErrorArgs[1] = "Lennard Jones potentials";
  if (!Checking && ErrorNo <= 0) SetError(215, {"Lennard Jones potentials"});
  return -999;
}

Extended GenEOS::LJ_sigma() {
  if (sigmaLJ >= 0) {
    // sigmaLJ is in angstroms; the result is in metres, or in feet for English units.
    const Extended m = sigmaLJ * 1e-10L;
    return ActiveUnitInfo.Units == UnitType::Eng ? m / 0.3048L : m;
  }
  ErrorArgs[1] = "Lennard Jones potentials";
  if (!Checking && ErrorNo <= 0) SetError(215, {"Lennard Jones potentials"});
  return -999;
}

Extended GenEOS::aCentricFactor() {
  // The definition of the acentric factor at a reduced temperature of 0.7: a pressure ratio of 0.1
  // gives 0, and 0.01 gives 1.
  return Delivered(-1 - Log10Ext(PSat(0.7L * TCC, 0) / PCC), "AcentricFactor");
}

Extended GenEOS::NormalBoilingPt() {
  PropertyUnitConversionOn = true;
  Extended T = TSat(101.3L, 0);
  if (ErrorNo > 0) return -999;
  ToUserUnits(1, T);
  return Delivered(T, "NormalBoilingPt");
}

// ---- state operations ---------------------------------------------------------------------------

Extended GenEOS::StateOperation(const PropInfoItems& Value, Integer code) {
  static const char* const names[] = {"", "Temperature", "Pressure", "Enthalpy", "IntEnergy", "Entropy", "Volume",
                                      "Quality"};
  doingPropertyPlot = false;
  CalcFrom(Value, code);
  return Delivered(EOSLastState[code], names[code]);
}

Extended GenEOS::Temperature(const PropInfoItems& Value) {
  const Extended T = StateOperation(Value, 1);
  if (ErrorNo == 143 || ErrorNo == 144) SetError(205);
  return T;
}

Extended GenEOS::Pressure(const PropInfoItems& Value) { return StateOperation(Value, 2); }
Extended GenEOS::Enthalpy(const PropInfoItems& Value) { return StateOperation(Value, 3); }
Extended GenEOS::IntEnergy(const PropInfoItems& Value) { return StateOperation(Value, 4); }
Extended GenEOS::Entropy(const PropInfoItems& Value) { return StateOperation(Value, 5); }

Extended GenEOS::Volume(const PropInfoItems& Value) {
  const Extended v = StateOperation(Value, 6);
  // A volume of 0 is what a cleared state holds, so it is not passed on as an answer.
  return v == 0 ? -999 : v;
}

Extended GenEOS::Quality(const PropInfoItems& Value) {
  // Spoils the stored substance number so that the quality is solved again and not taken from an
  // earlier state.
  EOSLastState[10] = 0;
  return StateOperation(Value, 7);
}

namespace {

// The bracket terms of the heat capacities at (tau, delta).
struct CaloricTerms {
  Extended A, B, C;  // C = tau^2 (phi°_tautau + phi^r_tautau)
};

// In the ideal-gas limit A and B are 1 and C is -cv/R. With C = -2.5 this gives cv = 2.5 R, cp = R
// (2.5 + 1) = 3.5 R, and B - A²/C = 1.4, the ratio of the two that SoundSpeed needs.
CaloricTerms TermsAt(GenEOS& f, Extended tau, Extended delta) {
  const Extended pd = f.dPhi_res_delta(tau, delta);
  CaloricTerms c;
  c.A = 1 + delta * pd - delta * tau * f.dPhi_res_delta_tau(tau, delta);
  c.B = 1 + 2 * delta * pd + delta * delta * f.dPhi_res_delta_delta(tau, delta);
  c.C = tau * tau * (f.dPhi_id_tau_tau(tau, delta) + f.dPhi_res_tau_tau(tau, delta));
  return c;
}

}  // namespace

Extended GenEOS::SpecHeat(const PropInfoItems& Value) {
  if (Checking) return 1;
  CalcFrom(Value, EnergyDepVar());
  if (ErrorNo > 0) return -1;
  if (TwoPhaseGuard("SpecHeat", 139)) return -1;
  Extended saved[13];
  // The resolved state is put back once the derivatives are done, since callers such as SoundSpeed
  // read T and density from it after this method returns.
  std::copy(EOSLastState, EOSLastState + 13, saved);
  Extended T, rho;
  StoredTRho(T, rho);
  const CaloricTerms c = TermsAt(*this, TCC / T, rho * VCC);
  Extended cp = R * (-c.C + c.A * c.A / c.B);
  ToUserUnits(5, cp);
  // R is per mole, so the mass basis divides by MW.
  if (!Molar()) cp /= MW;
  std::copy(saved, saved + 13, EOSLastState);
  return Delivered(cp, "SpecHeat");
}

Extended GenEOS::SpecHeat_v(const PropInfoItems& Value) {
  if (Checking) return 1;
  CalcFrom(Value, EnergyDepVar());
  if (ErrorNo > 0) return -1;
  if (TwoPhaseGuard("SpecHeat", 139)) return -1;
  Extended saved[13];
  std::copy(EOSLastState, EOSLastState + 13, saved);
  Extended T, rho;
  StoredTRho(T, rho);
  const CaloricTerms c = TermsAt(*this, TCC / T, rho * VCC);
  Extended cv = R * -c.C;
  ToUserUnits(5, cv);
  if (!Molar()) cv /= MW;
  std::copy(saved, saved + 13, EOSLastState);
  return Delivered(cv, "Cv");
}

Extended GenEOS::CVF(const PropInfoItems& Value) {
  // Run for its checks and error codes only; its value is dropped. Any error found ends the method
  // before cv is computed.
  SpecHeat(Value);
  // A result that was not a number keeps the message naming the fluid.
  if (ErrorNo != ConvertFailedError) ErrorArgs[1] = "Cv";
  if (ErrorNo > 0) return -1;
  return SpecHeat_v(Value);
}

Extended GenEOS::SoundSpeed(const PropInfoItems& Value) {
  // While checking no state was resolved: nothing to take a root of.
  if (Checking) return 1;
  SpecHeat(Value);
  if (ErrorNo != ConvertFailedError) ErrorArgs[1] = "SoundSpeed";
  if (ErrorNo > 0) return -99;
  Extended T, rho;
  StoredTRho(T, rho);
  const CaloricTerms c = TermsAt(*this, TCC / T, rho * VCC);
  // R * T / MW is in kJ/kg; the factor 1000 makes it J/kg, that is m²/s². SafeSqrt can raise an
  // error of its own, hence the test after it.
  Extended w = SafeSqrt(1000 * R * T / MW * (c.B - c.A * c.A / c.C));
  if (ErrorNo > 0) return -99;
  ToUserUnits(pkVelocity, w);
  return Delivered(w, "SoundSpeed");
}

bool GenEOS::SinglePhaseState(const PropInfoItems& Value, const char* what, Integer help, Extended& T,
                              Extended& rho) {
  const Boolean checking = Checking;
  // The state is resolved even while checking, because callers go on to compute with T and rho.
  // The flag is put back before any return.
  Checking = false;
  CalcFrom(Value, EnergyDepVar());
  Checking = checking;
  if (ErrorNo > 0 || TwoPhaseGuard(what, help)) return false;
  StoredTRho(T, rho);
  return true;
}

Extended GenEOS::VolExpCoef(const PropInfoItems& Value) {
  Extended T, rho;
  if (!SinglePhaseState(Value, "VolExpCoef", 347, T, rho)) return -1;
  const CaloricTerms c = TermsAt(*this, TCC / T, rho * VCC);
  Extended beta = c.A / (T * c.B);
  ToUserUnits(pkExpansion, beta);
  return Delivered(beta, "VolExpCoef");
}

Extended GenEOS::Compressibility(const PropInfoItems& Value) {
  Extended T, rho;
  if (!SinglePhaseState(Value, "CompressibilityFactor", 619, T, rho)) return -1;
  Extended P = EOSLastState[2];
  FromUserUnits(2, P);
  return Delivered(P * MW / (R * rho * T), "Compressibility");
}

Extended GenEOS::IsentropicExponent(const PropInfoItems& Value) {
  KeepInputs keep(*this);
  Checking = false;
  CalcFrom(Value, EnergyDepVar());
  if (ErrorNo > 0) return -999;
  const Extended v0 = EOSLastState[6], P0 = EOSLastState[2], s0 = EOSLastState[5];
  NIndVar = 2;
  // Evaluates -(v/P)(dP/dv) at constant entropy from volumes 0.1 % to either side. With P0 = 100,
  // v0 = 1 and P proportional to v^-1.4, P1 - P2 is -0.28 and the result 0.28 / 100 / 0.002 = 1.4.
  // EOSLastState is left at the second of these points, not at the state asked for.
  doCalc(2, 2, 6, 5, 1.001L * v0, s0);
  if (ErrorNo > 0) return -999;
  const Extended P1 = EOSLastState[2];
  doCalc(2, 2, 6, 5, 0.999L * v0, s0);
  if (ErrorNo > 0) return -999;
  const Extended P2 = EOSLastState[2];
  return Delivered(-(v0 / P0) * (P1 - P2) / (1.001L * v0 - 0.999L * v0), "IsentropicExponent");
}

Extended GenEOS::Fugacity(const PropInfoItems& Value) {
  const Boolean checking = Checking;
  Checking = false;
  CalcFrom(Value, EnergyDepVar());
  Checking = checking;
  if (ErrorNo > 0) return -999;
  if (Checking) return 1;
  Extended T, rho;
  StoredTRho(T, rho);
  const Extended tau = TCC / T, delta = rho * VCC;
  const Extended dpd = delta * dPhi_res_delta(tau, delta);
  // The logarithm of the fugacity coefficient is phi_res + dpd - ln Z with Z = 1 + dpd. For an
  // ideal gas phi_res and dpd are 0, and the fugacity equals the pressure.
  return Delivered(EOSLastState[2] * std::exp(phi_res(tau, delta) + dpd - std::log(1 + dpd)), "Fugacity");
}

// T_sat (input P, output 1) and P_sat (input T, output 2): the state at x 0.5.
Extended GenEOS::SaturationOperation(const PropInfoItems& Value, Integer inputCode, Integer output, const char* name,
                                     const char* inputWord) {
  doingPropertyPlot = false;
  if (NIndVar != 1 || VarType[1] != inputCode) {
    SetError(213, {name, inputWord});
    return -999;
  }
  // The operation has one input, but doCalc needs two, so quality 0.5 is added. NIndVar returns to
  // 1 afterwards, or the next call would fail the test above.
  NIndVar = 2;
  VarType[2] = 7;
  doCalc(2, output, VarType[1], 7, Value[1], 0.5L);
  NIndVar = 1;
  // A failed resolution leaves the stored state of an earlier call.
  return ErrorNo > 0 ? -999 : Delivered(EOSLastState[output], name);
}

Extended GenEOS::T_sat(const PropInfoItems& Value) { return SaturationOperation(Value, 2, 1, "T_sat", "pressure"); }
Extended GenEOS::P_sat(const PropInfoItems& Value) { return SaturationOperation(Value, 1, 2, "P_sat", "temperature"); }

Extended GenEOS::Enthalpy_vaporization(const PropInfoItems& Value) {
  if (NIndVar != 1 || (VarType[1] != 1 && VarType[1] != 2)) {
    SetError(836, {"Enthalpy_vaporization", std::string(EntryOf(ID).Name.view())});
    return -999;
  }
  const Boolean checking = Checking;
  Checking = false;
  NIndVar = 2;
  VarType[2] = 7;
  doCalc(2, 3, VarType[1], 7, Value[1], 0);
  // Copied before the second doCalc, which overwrites the stored state with that of the vapour.
  const Extended hf = EOSLastState[3];
  Extended result = -999;
  if (ErrorNo <= 0) {
    doCalc(2, 3, VarType[1], 7, Value[1], 1);
    if (ErrorNo <= 0) result = Delivered(EOSLastState[3] - hf, "Enthalpy_vaporization");
  }
  NIndVar = 1;
  Checking = checking;
  return result;
}

// Returns the string pool index of the phase word as a number, not a phase code.
Extended GenEOS::Phase(const PropInfoItems& Value) {
  if (Checking) return InternString("undefined");
  KeepInputs keep(*this);
  Checking = false;
  CalcFrom(Value, EnergyDepVar());
  if (ErrorNo > 0) return InternString("Undefined");
  return EOSLastState[12];
}

Extended GenEOS::SurfaceTension(const PropInfoItems& Value) {
  if (TSurTenMin < 0) {
    SetError(215, {"Surface tension"});
    return -999;
  }
  if (NIndVar != 1 || VarType[1] != 1) {
    SetError(136, {"SurfaceTension"});
    return -999;
  }
  Extended T = Value[1];
  FromUserUnits(1, T);
  if (T < TSurTenMin || T > TSurTenMax) {
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    Warn(MessageTextWith(137, {Formatted(TSurTenMin, 3) + " K < T < " + Formatted(TSurTenMax, 3) + " K",
                           Formatted(T, 3) + " K", ""}));
  }
  Extended sigma = 0;
  // Sums C (1 - T/TCC)^X over three terms; unused terms have a coefficient of 0. T is in kelvin
  // here, like TCC.
  for (int i = 0; i < 3; ++i) sigma += SurTenC[i] * RealPower(1 - T / TCC, SurTenX[i]);
  ToUserUnits(pkSurfaceTension, sigma);
  return Delivered(sigma, "SurfaceTension");
}

Extended GenEOS::Prandtl(const PropInfoItems& Value) {
  if (Checking) return -999;
  if (NIndVar != 2) {
    SetError(201);
    return -999;
  }
  ErrorArgs[1] = "Prandtl number";
  const Extended mu = Viscosity(Value);
  if (ErrorNo > 0) return -999;
  Extended cp = SpecHeat(Value);
  if (ErrorNo > 0) return -999;
  Extended k = Conductivity(Value);
  if (ErrorNo > 0) return -999;
  // Conductivity is in W/m-K but cp in kJ, so k is brought to kW to make the ratio dimensionless.
  if (ActiveUnitInfo.Units == UnitType::SI && ActiveUnitInfo.EUnits == EnergyType::kJoule) k /= 1000;
  // Viscosity is based on mass, so a molar cp has to be divided by MW first.
  if (Molar()) cp /= MW;
  return Delivered(mu * cp / k, "Prandtl");
}
