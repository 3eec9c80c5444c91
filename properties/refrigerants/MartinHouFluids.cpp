/*
 * Builds refrigerant objects from constant tables or from a user's fluid file, and computes their
 * thermodynamic and transport properties. A property call copies the object's coefficients into
 * the shared equation-of-state globals, solves the state from the inputs described by NIndVar and
 * VarType, and reads its answer from a slot of MHResults. Properties that are derivatives solve
 * neighbouring states as well, so they save those shared members and put them back. Transport
 * properties combine fitted curves with corrections for density, or use blend polynomials. The
 * file reader registers a coefficient record after the whole text has passed its checks.
 */
#include "properties/refrigerants/MartinHouFluids.h"

#include <cmath>
#include <fstream>
#include <memory>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "properties/refrigerants/MartinHouEOS.h"
#include "properties/refrigerants/MartinHouSolver.h"

namespace {

constexpr Extended NotAvailable = -999;
// Unlike -999 this leaves a plain 0, which enthalpyoffusion also treats as no value because it
// asks for more than 0.
constexpr Extended NotWritten = 0;  // a constant the class leaves as a new object has it

// SubstanceNo is the number a caller asks for, FluidNo the key of the coefficient record. A
// negative entry marks a constant the fluid does not have, and the property functions test for
// that. DeltaHFusion is per mole; the surface tension limits are in K.
struct ClassRow {
  Integer SubstanceNo, FluidNo;
  Extended MW;
  bool isBlend;
  Extended TPlotMin, TPlotMax, PPlotMin, PPlotMax, DeltaHFusion;
  Extended TSurTenMin, TSurTenMax, SurTenC, SurTenX, DipoleV, ek, sigmaLJ;
};

// Both numbers are unique in the table, and the lookups return the first match, so a new row needs
// a fresh pair. Limits written as a quotient by 1.8 turn degrees R into K: 647.9 / 1.8 is about
// 359.9 K.
const ClassRow kClasses[] = {
    {15, 1, 137.38L, false, -999, -999, -999, -999, 7900, -999, -999, -999, -999, 0.45L, 363.6L, 5.447L},
    {16, 2, 120.91L, false, -999, -999, -999, -999, -999, 173.1L, 383.15L, 0.0564527L, 1.27005L, 0.5L, 297.2L, 5.186L},
    {18, 3, 104.47L, false, -999, -999, -999, -999, NotWritten, -999, -999, -999, -999, 0.51L, 204, 4.971L},
    {20, 4, 88.01L, false, -999, -999, -999, -999, 710, 145.2L, 223.15L, 0.046313L, 1.361L, 0, 164.4L, 4.543L},
    {21, 5, 86.476L, false, -999, -999, -999, -999, 4120, 123.15L, 363.15L, 0.061918L, 1.2348L, 1.4L, 284.7L, 4.666L},
    {22, 6, 170.94L, false, -999, -999, -999, -999, 1510, -999, -999, -999, -999, 0.66L, 323.3L, 5.77L},
    {23, 7, 99.31L, false, -999, -999, -999, -999, -999, -999, -999, -999, -999, -99, -999, -999},
    {24, 8, 111.64L, false, -999, -999, -999, -999, -999, -999, -999, -999, -999, -99, -999, -999},
    {19, 9, 102.03L, false, -999, -999, -999, -999, -999, 170, 374.1L, 0.06015L, 1.2596L, 2.06L, 299.36L, 4.689L},
    {3, 10, 17.031L, false, 360, 1260, -999, -999, 5660, -999, -999, -999, -999, 1.5L, 558.3L, 2.9L},
    {32, 15, 44.097L, false, -999, -999, -999, -999, 3530, 86, 369.8L, 0.05326L, 1.2453L, 0, 358.9L, 0.47L},
    {38, 20, 116.95L, false, -999, -999, -999, NotWritten, -999, -999, -999, -999, -999, 2.01L, 370.4L, 5.493L},
    {44, 21, 86.202L, true, -999, 684.67L, 2, -999, -999, 220, 647.9L / 1.8L, 0.063375424L, 1.2533592L, -99, -999, -999},
    {45, 22, 72.584L, true, 359.67L, 684.67L, 2, 600, -999, 200, 345, 0.066245056L, 1.2483712L, -99, -999, -999},
    {46, 23, 97.6L, true, -999, -999, -999, -999, -999, 200, 345, 0.048704521L, 1.252844L, -99, -999, -999},
    {63, 24, 98.86L, false, 369.67L, 684.67L, 2, 700, -999, 220, 619 / 1.8L, 0.048523774L, 1.251764L, -99, -999, -999},
    {76, 25, 95.39L, false, 339.67L, 609.67L, 2, 800, -999, 150, 516.86L / 1.8L, 0.04927L, 1.235L, -99, -999, -999},
    {95, 26, 125.96L, true, 359.67L, 684.67L, 2, 600, -999, 200, 345, 0.066245056L, 1.2483712L, -99, -999, -999},
    {108, 27, 114.0416L, false, 419.67L, 609.67L, 2, 800, -999, 243, 377.8L, 0.05983L, 1.37L, -99, -999, -999},
    {111, 28, 414, false, 459.67L, 972, 0.001L, 900, -999, 298, 302, 0.0162L, 1, -99, -999, -999},
};

// AG and BG are the viscosity polynomials in temperature and density, AGC and BGC those of
// conductivity, and GrhoC the density that makes the conductivity argument dimensionless. The
// first BG and BGC entries multiply the first power, not a constant.
struct BlendRow {
  Integer FluidNo;
  Extended GrhoC, AG[3], BG[6], AGC[2], BGC[4];
};

// A row here is what makes R11::Create build an R404A, whatever isBlend says: fluid 24 has a row
// although kClasses marks it as no blend. Fluids 22 and 26 carry the same coefficients, so a
// change to one does not reach the other.
const BlendRow kBlendFits[] = {
    {23, 488.5L, {0.9766L, 0.03676L, 2.938e-06L}, {0.00226L, 0.0001786L, -4.202e-07L, 8.489e-10L, -8.67e-13L, 3.566e-16L},
     {-8.624L, 0.0736L}, {15.74L, 6.13L, -3.139L, 1.143L}},
    {21, 512.7L, {-1.507L, 0.04894L, -9.305e-06L},
     {-0.003038L, 0.0002927L, -9.559e-07L, 1.739e-09L, -1.455e-12L, 4.756e-16L}, {-9.628L, 0.07638L},
     {13.92L, 13.04L, -6.62L, 1.992L}},
    {22, 551.9L, {-2.695L, 0.0585L, -2.129e-05L}, {0.009047L, 5.784e-05L, 1.309e-07L, -2.422e-10L, 9.424e-14L, 3.933e-17L},
     {-8.872L, 0.0741L}, {19.74L, -2.755L, 7.3L, -0.3437L}},
    {24, 492.5L, {-2.53L, 0.05626L, -2.323e-05L},
     {0.0005308L, 0.0002234L, -6.742e-07L, 1.411e-09L, -1.388e-12L, 5.274e-16L}, {-8.656L, 0.07383L},
     {13.79L, 7.435L, -4.356L, 1.535L}},
    {26, 551.9L, {-2.695L, 0.0585L, -2.129e-05L}, {0.009047L, 5.784e-05L, 1.309e-07L, -2.422e-10L, 9.424e-14L, 3.933e-17L},
     {-8.872L, 0.0741L}, {19.74L, -2.755L, 7.3L, -0.3437L}},
};

// Dense-gas corrections of the vapour viscosity and conductivity. The
// published continuous forms are used; the alternative constants are kept
// beside them so the choice stays visible.
struct DenseGasForms {
  bool PolarBase10;      // 10^(4 - 10^(...)) rather than e^(4 - e^(...))
  Extended PolarSlope;   // 0.1005 per reduced density
  bool PolarDSubtracted; // D enters with a minus sign
  Extended CondOffset;   // e^(1.155 rho_r) + offset in the densest range
};
constexpr DenseGasForms kDenseGas = {true, 0.1005L, true, 2.016L};

const ClassRow* RowOfSubstance(Integer n) {
  for (const ClassRow& r : kClasses)
    if (r.SubstanceNo == n) return &r;
  return nullptr;
}
const ClassRow* RowOfFluid(Integer f) {
  for (const ClassRow& r : kClasses)
    if (r.FluidNo == f) return &r;
  return nullptr;
}


void Warn(const std::string& text) { AddWarning(text); }

std::string Fixed(Extended value, Integer digits) {
  DecForm form;
  form.Style = 3;
  form.Digits = digits;
  return FormatNumber(form, value);
}

bool Molar() { return ActiveUnitInfo.Specific == SpecificType::Molar; }

// Saves the inputs and codes of an object for an operation's own resolutions.
struct SavedInputs {
  Integer n;
  VarTypeArray codes;
};

}  // namespace

// ---- construction ---------------------------------------------------------------------------

R11::R11() { SetConstants(1); }

// The record pointer is set before the row is tested, so a number without a row still gets its
// coefficients while the other constants keep their values. The pointer may be null, which the
// property functions report as error 215.
void R11::SetConstants(Integer fluidNo) {
  const ClassRow* row = RowOfFluid(fluidNo);
  RefNo = fluidNo;
  PropDataPtr = GetFreonPropData(fluidNo);
  if (row == nullptr) return;
  MW = row->MW;
  isBlend = row->isBlend;
  TPlotMin = row->TPlotMin;
  TPlotMax = row->TPlotMax;
  PPlotMin = row->PPlotMin;
  PPlotMax = row->PPlotMax;
  DELTAH_Fusion = row->DeltaHFusion;
  TSurTenMin = row->TSurTenMin;
  TSurTenMax = row->TSurTenMax;
  SurTenC = row->SurTenC;
  SurTenX = row->SurTenX;
  DipoleV = row->DipoleV;
  ek = row->ek;
  sigmaLJ = row->sigmaLJ;
}

// Returns a new object that the caller owns, or null for a substance outside kClasses, which
// CreateMartinHouObject takes as the sign to try a user file.
R11* R11::Create(Integer substanceNo) {
  const ClassRow* row = RowOfSubstance(substanceNo);
  if (row == nullptr) return nullptr;
  for (const BlendRow& b : kBlendFits)
    if (b.FluidNo == row->FluidNo) return new R404A(row->FluidNo);
  // The Bare overload is chosen because the default constructor would first load the constants of
  // fluid 1.
  R11* obj = new R11(Bare{});
  obj->SetConstants(row->FluidNo);
  return obj;
}

R404A::R404A(Integer fluidNo) : R11(Bare{}) {
  SetConstants(fluidNo);
  for (const BlendRow& b : kBlendFits) {
    // The coefficients are filled from the matching row. Create passes a number it has just found
    // in the same table, so the match exists on that path.
    if (b.FluidNo != fluidNo) continue;
    GrhoC = b.GrhoC;
    for (int i = 0; i < 3; ++i) AG[i] = b.AG[i];
    for (int i = 0; i < 6; ++i) BG[i] = b.BG[i];
    for (int i = 0; i < 2; ++i) AGC[i] = b.AGC[i];
    for (int i = 0; i < 4; ++i) BGC[i] = b.BGC[i];
  }
}

// A user fluid uses its substance number as its fluid number, so the record is stored and found
// under that key. The constants a file cannot supply are set to -999, which makes surface tension,
// fusion enthalpy and the Lennard-Jones values unavailable.
UserFluid::UserFluid(Integer theSubstanceNo) : FiniteResults<R11>(Bare{}) {
  RefNo = theSubstanceNo;
  TPlotMin = PPlotMin = TPlotMax = -999;
  std::string path;
  if (theSubstanceNo > 0 && theSubstanceNo < static_cast<Integer>(SubstanceTable.size()))
    path = SubstanceTable[theSubstanceNo].FileName.substr(0, 255);
  ReadUserFluidFile(path, RefNo, MW, isBlend);
  // The pointer is taken when no error stands. Without a record the solving properties stop at
  // their null test with error 215.
  if (ErrorNo <= 0) PropDataPtr = FreonPropData(RefNo);
  TSurTenMin = TSurTenMax = SurTenC = SurTenX = DipoleV = ek = sigmaLJ = -999;
  DELTAH_Fusion = -999;
}

// Tries the built-in table first, then a user fluid whose file ends in .QXV in either letter case.
// Null means that no class here handles the substance; otherwise the caller owns the object.
PropertyObject* CreateMartinHouObject(Integer substanceNo) {
  if (R11* obj = R11::Create(substanceNo)) return obj;
  if (substanceNo > NBuiltInSubstances && substanceNo < MaxSubstances &&
      substanceNo < static_cast<Integer>(SubstanceTable.size()) &&
      std::abs(SubstanceTable[substanceNo].Kind) == SubstanceRealFluid) {
    const std::string& file = SubstanceTable[substanceNo].FileName;
    // The length test comes before substr, which would throw for a name shorter than four
    // characters.
    if (file.size() >= 4) {
      std::string ext = file.substr(file.size() - 4);
      for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (ext == ".QXV") return new UserFluid(substanceNo);
    }
  }
  return nullptr;
}

// ---- common steps ---------------------------------------------------------------------------

void R11::MakeCurrent() {
  // The equation-of-state functions read globals that another fluid's object may have filled
  // since, so this has to run before a solve or a direct MH call. With a null record the number
  // changes but the coefficients stay those of the previous fluid; hence the null tests in the
  // callers.
  MHFluidNo = RefNo;
  if (PropDataPtr != nullptr)
    for (int i = 0; i < 66; ++i) MHCoeffs[i] = PropDataPtr->QQ[i];
}

// The input codes come from the members, not from the arguments: NIndVar and VarType must already
// describe v[1] and v[2]. The answers are read afterwards from MHResults, where slots 1 to 7 are
// T, P, h, u, s, v and quality.
void R11::Resolve(Integer outCode, const PropInfoItems& v, bool checking) {
  SolveMartinHouState(SubstanceNo, checking, isBlend, MW, PPlotMax, NIndVar, outCode, VarType[1], VarType[2], v[1],
                      v[2]);
}

// Returns true after it has raised the error, so a caller has nothing left to do but return.
bool R11::NoEquationOfState(const char* what) {
  if (PropDataPtr != nullptr && !HasNoEquationOfState()) return false;
  Unavailable(what, 215);
  return true;
}

// Overwrites the object's input codes with 1 for temperature and 2 for pressure. The caller must
// have saved the old ones and must restore them, as SpecHeat and VolExpCoef do.
PropInfoItems R11::UseTP(Extended T, Extended P) {
  NIndVar = 2;
  VarType[1] = 1;
  VarType[2] = 2;
  PropInfoItems v;
  v[1] = T;
  v[2] = P;
  return v;
}

// The property name goes in as the first argument of error 214. CVF, SoundSpeed and Prandtl depend
// on that when they replace ErrorArgs[1] with their own name. A help value of 0 leaves the help
// context alone.
Extended R11::TwoPhaseError(const char* name, Extended x, Integer help) {
  SetError(214, {name, Fixed(x, 4)});
  if (help > 0) ErrorHelpContext = help;
  return NotAvailable;
}

Extended R11::StateProperty(Integer code, const PropInfoItems& v, const char* name) {
  if (PropDataPtr == nullptr) return Unavailable(name, 215);
  if (HasNoEquationOfState()) {
    // Only the saturation curve exists: T from (P, x), P from (T, x).
    const bool pair = NIndVar == 2 && ((VarType[1] == 7 && VarType[2] == 3 - code) ||
                                       (VarType[2] == 7 && VarType[1] == 3 - code));
    // 3 - code swaps 1 and 2, so a temperature needs a pressure beside the quality and a pressure
    // needs a temperature, in either order. Any other property of such a fluid ends here.
    if (!(code <= 2 && pair)) return Unavailable(name, 215);
  }
  MakeCurrent();
  Resolve(code, v);
  return MHResults[code];
}

Extended R11::isIdealGas() { return 0; }
Extended R11::MolarMass() { return MW; }

Extended R11::Tcrit() {
  if (PropDataPtr == nullptr) return Unavailable("Critical temperature", 215);
  // The record is in English units. The conversion works on a local copy, so the stored constant
  // stays as it is; the other critical constants follow the same pattern.
  Extended t = PropDataPtr->QQ[42];
  FromEnglishUnits(pkTemperature, t, MW);
  return t;
}
Extended R11::Pcrit() {
  if (PropDataPtr == nullptr) return Unavailable("Critical pressure", 215);
  Extended p = PropDataPtr->QQ[41];
  FromEnglishUnits(pkPressure, p, MW);
  return p;
}
Extended R11::vcrit() {
  if (PropDataPtr == nullptr) return Unavailable("Critical volume", 215);
  Extended v = PropDataPtr->QQ[43];
  FromEnglishUnits(pkVolume, v, MW);
  return v;
}
Extended R11::Ttriple() {
  if (PropDataPtr == nullptr) return Unavailable("Triple point temperature", 215);
  // A fluid without a triple point has none to report.
  if (PropDataPtr->QQ[44] == -999) return Unavailable("Triple point temperature", 215);
  Extended t = PropDataPtr->QQ[44];
  FromEnglishUnits(pkTemperature, t, MW);
  return t;
}

Extended R11::aCentricFactor() {
  if (PropDataPtr == nullptr) return Unavailable("aCentricFactor", 215);
  MakeCurrent();
  // Defined by the reduced saturation pressure at 0.7 Tc. A ratio of 0.05 has the logarithm -1.301
  // and gives 0.301. The units cancel, so nothing is converted.
  return -1 - Log10Ext(MHSatPressure(0.7L * MHCoeffs[42]) / MHCoeffs[41]);
}

Extended R11::enthalpyoffusion() {
  if (DELTAH_Fusion > 0) {
    // Conversion is switched on before ToUserUnits and is not switched back here. The stored value
    // is molar, so a mass-based unit setting needs the division by MW.
    PropertyUnitConversionOn = true;
    Extended h = DELTAH_Fusion;
    ToUserUnits(pkEnthalpy, h);
    return Molar() ? h : h / MW;
  }
  return Unavailable("Enthalpy_Fusion", 215);
}

Extended R11::Temperature(const PropInfoItems& v) { return StateProperty(1, v, "Temperature"); }
Extended R11::Pressure(const PropInfoItems& v) { return StateProperty(2, v, "Pressure"); }
Extended R11::Enthalpy(const PropInfoItems& v) { return StateProperty(3, v, "Enthalpy"); }
Extended R11::IntEnergy(const PropInfoItems& v) { return StateProperty(4, v, "IntEnergy"); }
Extended R11::Entropy(const PropInfoItems& v) { return StateProperty(5, v, "Entropy"); }
Extended R11::Volume(const PropInfoItems& v) { return StateProperty(6, v, "Volume"); }
Extended R11::Quality(const PropInfoItems& v) { return StateProperty(7, v, "Quality"); }

Extended R11::Phase(const PropInfoItems& v) {
  // The result is an interned string carried as a number, so failures return the text "undefined"
  // rather than -999.
  const Extended undefined = InternString("undefined");
  if (Checking) return undefined;
  if (NoEquationOfState("Phase")) return undefined;
  MakeCurrent();
  Resolve(UorH(), v);
  return MHResults[12];
}

// ---- saturation -----------------------------------------------------------------------------

// T_sat (code 1 from a pressure) and P_sat (code 2 from a temperature): the
// state at quality 0.5; a blend has no single saturation curve.
Extended R11::SaturationProperty(Integer code, const PropInfoItems& Value) {
  const bool tsat = code == 1;
  const char* name = tsat ? "T_sat" : "P_sat";
  MakeCurrent();
  // 3 - code names the one input allowed: pressure (2) for T_sat and temperature (1) for P_sat.
  if (!(NIndVar == 1 && VarType[1] == 3 - code)) {
    SetError(213, {name, tsat ? "pressure" : "temperature"});
    return NotAvailable;
  }
  PropInfoItems v = Value;
  // Adds a quality of 0.5 as second input. Inside the two-phase region temperature and pressure
  // fix each other for a single substance, so the quality chosen does not alter the result.
  NIndVar = 2;
  VarType[2] = 7;
  v[2] = 0.5L;
  Extended result = NotAvailable;
  if (isBlend)
    SetError(tsat ? 117 : 116);
  else
    result = StateProperty(code, v, name);
  // The count returns to 1 on the blend path as well, so the added quality no longer counts as an
  // input.
  NIndVar = 1;
  return result;
}

Extended R11::T_sat(const PropInfoItems& Value) { return SaturationProperty(1, Value); }
Extended R11::P_sat(const PropInfoItems& Value) { return SaturationProperty(2, Value); }

Extended R11::NormalBoilingPt() {
  NIndVar = 1;
  VarType[1] = 2;
  PropInfoItems v;
  // One atmosphere in psia, converted first because T_sat expects its input in the user's units.
  v[1] = 14.697L;
  FromEnglishUnits(pkPressure, v[1], MW);
  Extended T = T_sat(v);
  if (ErrorNo > 0) T = NotAvailable;
  // The property takes no arguments, so the count set for the inner call goes back to 0.
  NIndVar = 0;
  return T;
}

Extended R11::Enthalpy_vaporization(const PropInfoItems& Value) {
  if (!(NIndVar == 1 && (VarType[1] == 1 || VarType[1] == 2))) {
    const std::string name =
        SubstanceNo >= 0 && SubstanceNo < static_cast<Integer>(SubstanceTable.size())
            ? std::string(SubstanceTable[SubstanceNo].Name.view())
            : std::string();
    SetError(836, {"Enthalpy_vaporization", name});
    return NotAvailable;
  }
  if (NoEquationOfState("Enthalpy_vaporization")) return NotAvailable;
  MakeCurrent();
  const Boolean checking = Checking;
  // Checking is lifted for the two solves, because the difference needs real values, and is
  // restored before the return.
  Checking = false;
  PropInfoItems v = Value;
  NIndVar = 2;
  VarType[2] = 7;
  // Quality 0 gives the saturated liquid, quality 1 the saturated vapour. The second solve is
  // skipped after an error, and the return then ignores both values.
  v[2] = 0;
  Resolve(3, v);
  const Extended hf = MHResults[3];
  v[2] = 1;
  if (ErrorNo <= 0) Resolve(3, v);
  const Extended hg = MHResults[3];
  NIndVar = 1;
  Checking = checking;
  return ErrorNo > 0 ? NotAvailable : hg - hf;
}

// ---- derivatives by differences -------------------------------------------------------------

Extended R11::SpecHeat(const PropInfoItems& Value) {
  // cp is a finite difference of enthalpy over 0.001 degree at constant pressure. On success
  // MHResults holds the base state again, which SpecHeat_v and SoundSpeed read after calling this.
  if (NoEquationOfState("SpecHeat")) return NotAvailable;
  Extended cp = NotAvailable;
  const Boolean showWarnings = ActiveFormatInfo.ShowWarnings;
  MakeCurrent();
  Resolve(UorH(), Value, false);
  if (ErrorNo > 0) return NotAvailable;
  const Extended x = MHResults[7];
  // The single-phase codes -100 and 100 lie outside the band and pass, as do states within 0.001
  // of either saturation line. Inside it cp has no finite value, since heat changes the quality
  // and not the temperature.
  if (x > 0.001L && x < 0.999L) return TwoPhaseError("SpecHeat", x, 139);
  Extended saved[13];
  // The Enthalpy and Quality calls below overwrite MHResults, so its 13 slots are kept aside.
  for (int i = 0; i < 13; ++i) saved[i] = MHResults[i];
  const Extended T = MHResults[1];
  Extended P = MHResults[2];
  // On the saturation line T and P alone do not tell the phase. Raising P by 0.01% puts a
  // saturated liquid on the liquid side, and the line for quality near 1 lowers it by as much for
  // vapour.
  if (x >= 0 && x <= 0.01L) {
    P *= 1.0001L;
    ActiveFormatInfo.ShowWarnings = false;
  }
  if (x >= 0.999L && x <= 1) P *= 0.9999L;
  if (!Checking && ErrorNo <= 0) {
    const VarTypeArray codes = VarType;
    const Integer n = NIndVar;
    PropInfoItems v = UseTP(T, P);
    const Extended h1 = Enthalpy(v), x1 = Quality(v);
    v[1] = T - 0.001L;
    const Extended h2 = Enthalpy(v), x2 = Quality(v);
    // Unequal qualities mean that the lower temperature crossed into the other phase, and the jump
    // in enthalpy would swamp the slope. The difference is then taken upward, away from the line.
    if (x1 == x2) {
      cp = (h1 - h2) / 0.001L;
    } else {
      v[1] = T + 0.001L;
      cp = (Enthalpy(v) - h1) / 0.001L;
    }
    // The codes go back before the return because UseTP has replaced them, and the caller may
    // solve again from its own inputs.
    VarType = codes;
    NIndVar = n;
    for (int i = 0; i < 13; ++i) MHResults[i] = saved[i];
  }
  ActiveFormatInfo.ShowWarnings = showWarnings;
  return ErrorNo > 0 ? NotAvailable : cp;
}

// Ignores its argument and differentiates the state that SpecHeat left in MHResults. CVF and
// SoundSpeed therefore call SpecHeat first; called alone, this would work on whatever was solved
// last.
Extended R11::SpecHeat_v(const PropInfoItems&) {
  MakeCurrent();
  Extended saved[13];
  for (int i = 0; i < 13; ++i) saved[i] = MHResults[i];
  const Extended T0 = MHResults[1];
  if (Checking || ErrorNo > 0) return NotAvailable;
  const VarTypeArray codes = VarType;
  const Integer n = NIndVar;
  const Extended u0 = MHResults[4];
  Extended x0 = MHResults[7];
  // Gives saturated and compressed liquid the same code, so the comparison with x1 below does not
  // take the step between them for a change of phase.
  if (x0 < 1e-6L) x0 = -100;
  const Extended vs = MHResults[6];
  PropInfoItems v;
  NIndVar = 2;
  VarType[1] = 1;
  v[1] = T0 - 0.01L;
  // A quality between 1e-6 and 0.001 is followed along the saturated-liquid line. Other states are
  // solved from temperature and the original volume, which is what constant volume asks for.
  if (std::fabs(x0) < 0.001L) {
    VarType[2] = 7;
    v[2] = 0;
  } else {
    VarType[2] = 6;
    v[2] = vs;
  }
  const Extended u1 = IntEnergy(v);
  Extended x1 = MHResults[7];
  if (x1 < 1e-6L) x1 = -100;
  Extended cv;
  // The same choice as in SpecHeat: backward when both points are in one phase, else forward, here
  // over 0.01 degree and with internal energy.
  if (x0 == x1) {
    cv = (u0 - u1) / 0.01L;
  } else {
    v[1] = T0 + 0.01L;
    cv = (IntEnergy(v) - u0) / 0.01L;
  }
  VarType = codes;
  NIndVar = n;
  for (int i = 0; i < 13; ++i) MHResults[i] = saved[i];
  return ErrorNo > 0 ? NotAvailable : cv;
}

Extended R11::CVF(const PropInfoItems& Value) {
  if (NoEquationOfState("Cv")) return NotAvailable;
  MakeCurrent();
  // Called for its checks and for the state it leaves in MHResults; the cp it returns is not used.
  SpecHeat(Value);
  // The two-phase error was raised under the name SpecHeat, so the message is changed to the
  // property that was asked for.
  if (ErrorNo == 214) ErrorArgs[1] = "Cv";
  if (ErrorNo > 0) return NotAvailable;
  return SpecHeat_v(Value);
}

Extended R11::SoundSpeed(const PropInfoItems& Value) {
  if (NoEquationOfState("SoundSpeed")) return NotAvailable;
  MakeCurrent();
  const Extended cp = SpecHeat(Value);
  if (ErrorNo == 214) ErrorArgs[1] = "SoundSpeed";
  if (ErrorNo > 0 || Checking) return NotAvailable;
  const Extended cv = SpecHeat_v(Value);
  if (ErrorNo > 0) return NotAvailable;
  Extended T = MHResults[1], P = MHResults[2], v = MHResults[6];
  ToEnglishUnits(pkTemperature, T, MW);
  ToEnglishUnits(pkPressure, P, MW);
  ToEnglishUnits(pkVolume, v, MW);
  // MHdPdv reads the globals, so this object's coefficients are loaded again just before it is
  // called.
  MakeCurrent();
  // c^2 = -v^2 (cp/cv) dP/dv at constant T. The factor 144 turns square feet into square inches
  // and 32.17 turns pounds force into mass units, so the result is in ft2/s2. With v = 1, dP/dv =
  // -50 and cp/cv = 1.2 it is about 277900, or 527 ft/s.
  const Extended c2 = MHdPdv(v, T) * (-v * v * cp / cv) * 144 * 32.17L;
  // The liquid code -100 fails this test, because that liquid is modelled as incompressible and
  // its dP/dv is not one of the liquid.
  if (c2 > 0 && !(MHState.x < 0)) {
    Extended c = std::sqrt(c2);
    FromEnglishUnits(pkVelocity, c, MW);
    return c;
  }
  SetError(148);
  return NotAvailable;
}

Extended R11::VolExpCoef(const PropInfoItems& Value) {
  if (NoEquationOfState("VolExpCoef")) return NotAvailable;
  MakeCurrent();
  Resolve(UorH(), Value, false);
  if (ErrorNo > 0) return NotAvailable;
  Extended saved[13];
  for (int i = 0; i < 13; ++i) saved[i] = MHResults[i];
  const Extended x = MHResults[7];
  if (x > 0.001L && x < 0.999L) return TwoPhaseError("VolExpCoef", x, 347);
  const Extended T = MHResults[1];
  Extended P = MHResults[2];
  // Moves a saturated state 1% in pressure into its own phase, a wider step than the 0.01% in
  // SpecHeat.
  if (x >= 0 && x <= 0.001L) P *= 1.01L;
  if (x >= 0.99L && x <= 1) P *= 0.99L;
  Extended beta = NotAvailable;
  if (!Checking && ErrorNo <= 0) {
    const VarTypeArray codes = VarType;
    const Integer n = NIndVar;
    PropInfoItems v = UseTP(T, P);
    const Extended rho1 = 1 / Volume(v), x1 = MHResults[7];
    v[1] = T - 0.001L;
    const Extended rho2 = 1 / Volume(v), x2 = MHResults[7];
    if (x1 == x2) {
      // beta = -(1/rho) d(rho)/dT. A fall in density from 1.0001 to 1.0000 over 0.001 degree gives
      // about 0.1 per degree. The forward case below swaps the terms to keep the sign.
      beta = -(1 / rho1) * (rho1 - rho2) / 0.001L;
    } else {
      v[1] = T + 0.001L;
      const Extended rho3 = 1 / Volume(v);
      beta = (1 / rho1) * (rho1 - rho3) / 0.001L;
    }
    VarType = codes;
    NIndVar = n;
  }
  // Restored outside the branch, so the saved state also comes back when Checking has skipped the
  // differences.
  for (int i = 0; i < 13; ++i) MHResults[i] = saved[i];
  return ErrorNo > 0 ? NotAvailable : beta;
}

Extended R11::Compressibility(const PropInfoItems& Value) {
  if (NoEquationOfState("CompressibilityFactor")) return NotAvailable;
  MakeCurrent();
  Resolve(UorH(), Value, false);
  if (ErrorNo > 0) return NotAvailable;
  const Extended x = MHResults[7];
  if (x > 0.001L && x < 0.999L) return TwoPhaseError("CompressibilityFactor", x, 619);
  Extended T = MHResults[1], P = MHResults[2], v = MHResults[6];
  ToEnglishUnits(pkTemperature, T, MW);
  ToEnglishUnits(pkPressure, P, MW);
  ToEnglishUnits(pkVolume, v, MW);
  // 10.72881 / MW is the gas constant per pound in psia ft3/(lbm R), so the three values must be
  // in English units before this line. The result has no unit.
  return P * v / ((10.72881L / MW) * T);
}

Extended R11::Fugacity(const PropInfoItems& Value) {
  if (NoEquationOfState("Fugacity")) return NotAvailable;
  MakeCurrent();
  const Integer out = UorH();
  Resolve(out, Value, false);
  // A positive dummy, since the call is then a check of the arguments and not a request for a
  // value.
  if (Checking) return 1;
  const Extended T = MHResults[1], h = MHResults[3], s = MHResults[5];
  // The reference state is the same temperature at 1 psia, where the fugacity is taken as equal to
  // the pressure. P0 is converted, so the result comes out in the user's units.
  Extended P0 = 1;
  FromEnglishUnits(pkPressure, P0, MW);
  const VarTypeArray codes = VarType;
  PropInfoItems v;
  v[1] = T;
  v[2] = P0;
  VarType[1] = 1;
  VarType[2] = 2;
  if (ErrorNo <= 0) Resolve(out, v, false);
  // The codes return before the error test, so they are right on both paths. MHResults is not
  // restored and holds the reference state afterwards.
  VarType = codes;
  if (ErrorNo > 0) return NotAvailable;
  const Extended h0 = MHResults[3], s0 = MHResults[5];
  Extended R = 1.9858L / MW;
  FromEnglishUnits(pkEntropy, R, MW);
  Extended Tabs = T;
  // Going through English units gives an absolute temperature even when the user works in Celsius
  // or Fahrenheit; for SI it is then divided by 1.8 to reach K, so that it agrees with the
  // converted R.
  ToEnglishUnits(pkTemperature, Tabs, MW);
  if (ActiveUnitInfo.Units == UnitType::SI) Tabs /= 1.8L;
  // From RT ln(f/P0) = g - g0 with g = h - T s. When the state is the reference state itself, the
  // exponent is 0 and the result is P0.
  return P0 * std::exp(((h - h0) / Tabs - (s - s0)) / R);
}

// ---- transport ------------------------------------------------------------------------------

void R11::RangeMessage(Extended lo, Extended hi, Extended T, bool error) {
  const std::string range = Fixed(lo, 3) + " < T [K] < " + Fixed(hi, 3);
  const std::string temp = Fixed(T, 3) + " K";
  // The help context is set for both outcomes. The same text 137 goes out either as an error,
  // which stops the callers, or as a warning, after which they go on.
  ErrorHelpContext = HelpContext;
  if (error)
    SetError(137, {range, temp, ""});
  else
    Warn(MessageTextWith(137, {range, temp, ""}));
}

Extended R11::VaporFit(bool viscosity, Extended T) {
  const double* c = viscosity ? PropDataPtr->VisCoef : PropDataPtr->ConCoef;
  // A negative lower limit marks a fluid without a vapour fit. The return of 1 on failure keeps
  // the caller's arithmetic defined, so the caller has to look at ErrorNo and not at the value.
  if (c[1] < 0) {
    ErrorHelpContext = HelpContext;
    SetError(215, {viscosity ? "Viscosity" : "Conductivity"});
    return 1;
  }
  // Outside its range the vapour fit still gives a value, with a warning; LiquidFit treats the
  // same case as an error.
  if (T < c[1] || T > c[2]) RangeMessage(c[1], c[2], T, false);
  if (ErrorNo > 0) return 1;
  const Extended a0 = c[3], a1 = c[4], a2 = c[5], a3 = c[6];
  const Extended scale = viscosity ? 1e-12L : 1;
  Extended value = 1;
  // The whole part of c[0] picks the vapour form, and its first decimal the liquid viscosity form
  // in LiquidFit. A code of 2.1 thus means vapour form 2 and liquid form 1.
  switch (std::lround(c[0])) {
    case 1: value = std::sqrt(T) * scale / (a0 + a1 / T + a2 / (T * T)); break;
    case 2: value = scale * (a0 + a1 * T + a2 * T * T + a3 * T * T * T); break;
    case 3: {
      const Extended t = T - 273.15L;
      value = scale * (a0 + a1 * t + a2 * t * t + a3 * t * t * t);
      break;
    }
    default: return 1;
  }
  // A fit evaluated where it turns over gives no property.
  if (!(value > 0)) {
    // The negated comparison also sends a NaN here, which a test for value <= 0 would let through.
    RangeMessage(c[1], c[2], T, true);
    return 1;
  }
  return value;
}

Extended R11::LiquidFit(bool viscosity, Extended T) {
  const double* c = viscosity ? PropDataPtr->VisCoef : PropDataPtr->ConCoef;
  // Coefficients 7 and 8 are the liquid limits in K, with a negative lower one again meaning no
  // fit. No extrapolation is made.
  if (T < c[7] || T > c[8] || c[7] < 0) {
    if (c[7] < 0) {
      ErrorHelpContext = HelpContext;
      SetError(215, {viscosity ? "Viscosity" : "Conductivity"});
    } else {
      RangeMessage(c[7], c[8], T, true);
    }
    return 1;
  }
  // The fit of fluid 25 runs in Celsius. The shift comes after the range test and is undone below,
  // so the test and the message both work in K.
  if (RefNo == 25) T -= 273.15L;
  const Extended b0 = c[9], b1 = c[10], b2 = c[11], b3 = c[12];
  Extended value;
  if (viscosity) {
    const Extended code = c[0];
    // Rounding ten times the fraction absorbs the binary error of a stored decimal such as 0.1.
    const long form = std::lround(10 * (code - std::trunc(code)));
    if (form == 1)
      value = 0.001L * std::pow(10.0L, b0 + b1 / T + b2 * T + b3 * T * T);
    else if (form == 2)
      value = std::exp(b0 + b1 * std::log(T) + b2 / T);
    else if (RefNo == 18)
      value = std::exp(b0 + b1 * T + b2 * T * T + b3 * T * T * T) / 1e6L;
    else
      value = 1e-6L * (b0 + b1 * T + b2 * T * T + b3 * T * T * T);
  } else {
    value = b0 + b1 * T + b2 * T * T + b3 * T * T * T;
  }
  if (RefNo == 25) T += 273.15L;
  if (!(value > 0)) {
    RangeMessage(c[7], c[8], T, true);
    return 1;
  }
  return value;
}

Extended R11::TransportOfState(bool viscosity, const PropInfoItems& Value) {
  const char* name = viscosity ? "Viscosity" : "Conductivity";
  if (NoEquationOfState(name)) return NotAvailable;
  MakeCurrent();
  if (Checking) return NotAvailable;
  Resolve(UorH(), Value);
  if (ErrorNo > 0) return NotAvailable;
  const Extended x = MHResults[7];
  if (x > 0.001L && x < 0.999L) return TwoPhaseError(name, x, viscosity ? 144 : 0);
  Extended T = MHResults[1], P = MHResults[2], v = MHResults[6];
  // The nudge moves a saturated state off the line to its own side before the pressure is compared
  // with Psat below. Compressed liquid (-100) and vapour (100) satisfy the same tests and are
  // shifted too.
  if (x <= 0.001L) P += 0.001L;
  if (x >= 0.999L) P -= 0.001L;
  ToEnglishUnits(pkTemperature, T, MW);
  ToEnglishUnits(pkPressure, P, MW);
  ToEnglishUnits(pkVolume, v, MW);
  {
    const VarTypeArray codes = VarType;
    PropInfoItems tp;
    tp[1] = T;
    tp[2] = P;
    VarType[1] = 1;
    VarType[2] = 2;
    Resolve(viscosity ? 9 : 10, tp);
    VarType = codes;
  }
  if (ErrorNo > 0) return NotAvailable;
  const double* Q = PropDataPtr->QQ;
  const Extended Tc = Q[42], Pc = Q[41], vc = Q[43];
  // -1 stands for no saturation pressure at or above Tc; the tests for Psat >= 0 then send the
  // state to the gas formulas.
  const Extended Psat = T < Tc ? MHSatPressure(T) : -1;
  // A blend has separate bubble and dew pressures, and a pressure between them means two phases,
  // for which no transport value is given.
  if (isBlend && P < Psat && MHDewPressure(T) < P) {
    ErrorHelpContext = HelpContext;
    SetError(207);
    return NotAvailable;
  }
  const Extended TK = T / 1.8L;
  if (viscosity) {
    Extended mu;
    // mu is carried 1e7 times larger than the result because the corrections below are on that
    // scale. At P equal to Psat the liquid fit is used here, while the conductivity takes the gas
    // branch.
    if (Psat >= 0 && P >= Psat) {
      mu = 1e7L * LiquidFit(true, TK);
    } else {
      const Extended mu0 = 1e7L * VaporFit(true, TK);
      const Extended rr = vc / v;
      // The correlation wants K and atmospheres, hence the divisions by 1.8 and 14.697. xi turns
      // the reduced correction terms into a viscosity.
      const Extended xi = RealPower(Tc / 1.8L, 1.0L / 6) / (SafeSqrt(MW) * RealPower(Pc / 14.697L, 2.0L / 3));
      // An unknown dipole is stored as a negative number, so such fluids follow the nonpolar
      // formula as well. At zero density g is 1.023 and g^4 - 1 about 0.095, so a small correction
      // remains.
      if (DipoleV < 0.1L) {
        const Extended g = 1.023L + 0.23364L * rr + 0.58533L * rr * rr - 0.40758L * rr * rr * rr + 0.093324L * rr * rr * rr * rr;
        mu = mu0 + (g * g * g * g - 1) / xi;
      } else if (rr <= 0.1L) {
        mu = mu0 + 1.656L * RealPower(rr, 1.111L) / xi;
      } else if (rr <= 0.9L) {
        // The polar pieces nearly meet at their limits: at a reduced density of 0.1 this and the
        // power law above both give about 0.128, and at 0.9 this and the double power of ten below
        // both give about 2.65. A changed constant would open a jump there.
        mu = mu0 + 0.0607L * RealPower(9.045L * rr + 0.63L, 1.739L) / xi;
      } else {
        Extended r = rr;
        // Beyond 2.6 the correction is held at its value for 2.6 and the user is warned, so the
        // call still returns a number.
        if (rr > 2.6L) {
          r = 2.6L;
          ErrorHelpContext = HelpContext > 0 ? HelpContext : ErrorHelpContext;
          Warn(MessageTextWith(140, {"reduced density < 2.6", "", ""}));
        }
        // 2.2 cubed is 10.648, so the squared bracket starts at almost 0 and D sets in without a
        // step.
        Extended D = r > 2.2L ? 0.000475L * (r * r * r - 10.65L) * (r * r * r - 10.65L) : 0;
        if (kDenseGas.PolarDSubtracted) D = -D;
        const Extended inner = 0.6439L - kDenseGas.PolarSlope * r + D;
        const Extended term = kDenseGas.PolarBase10 ? std::pow(10.0L, 4 - std::pow(10.0L, inner)) : std::exp(4 - std::exp(inner));
        mu = mu0 + term / xi;
      }
    }
    // The fits signal failure through ErrorNo while returning 1, so the number is discarded here.
    if (ErrorNo > 0) return NotAvailable;
    Extended result = mu / 1e7L;
    FromEnglishUnits(pkViscosity, result, MW);
    return result;
  }
  Extended k;
  if (Psat >= 0 && P > Psat) {
    k = LiquidFit(false, TK);
  } else {
    const Extended k0 = VaporFit(false, TK);
    const Extended rr = vc / v;
    const Extended Zc = Pc * vc / (Q[14] * Tc);
    const Extended G = IntegerPower(5, Zc) * RealPower(Tc / 1.8L, 1.0L / 6) * SafeSqrt(MW) / RealPower(Pc / 14.697L, 2.0L / 3);
    // The three pieces join closely: at 0.5 both neighbours give about 1.80e-5 / G, and at 2.0
    // about 1.51e-4 / G.
    if (rr <= 0.5L) {
      k = k0 + 5.8576e-5L * (std::exp(0.535L * rr) - 1) / G;
    } else if (rr <= 2.0L) {
      k = k0 + 5.48104e-5L * (std::exp(0.67L * rr) - 1.069L) / G;
    } else if (rr <= 2.8L) {
      k = k0 + 1.2451584e-5L * (std::exp(1.155L * rr) + kDenseGas.CondOffset) / G;
    } else {
      // There is no formula above 2.8, so unlike the viscosity this ends in an error and not in a
      // capped value.
      ErrorHelpContext = HelpContext;
      SetError(141);
      return NotAvailable;
    }
  }
  if (ErrorNo > 0) return NotAvailable;
  FromEnglishUnits(pkConductivity, k, MW);
  return k;
}

Extended R11::Viscosity(const PropInfoItems& v) { return TransportOfState(true, v); }
Extended R11::Conductivity(const PropInfoItems& v) { return TransportOfState(false, v); }

Extended R404A::Viscosity(const PropInfoItems& v) { return BlendTransport(true, v); }
Extended R404A::Conductivity(const PropInfoItems& v) { return BlendTransport(false, v); }

// One polynomial in temperature and density serves liquid and vapour alike, so the steps of
// R11::TransportOfState that pick a phase, nudge the pressure or apply dense-gas terms are not
// needed.
Extended R404A::BlendTransport(bool viscosity, const PropInfoItems& Value) {
  const char* name = viscosity ? "Viscosity" : "Conductivity";
  if (PropDataPtr == nullptr) return Unavailable(name, 215);
  MakeCurrent();
  if (Checking) return NotAvailable;
  Resolve(UorH(), Value);
  if (ErrorNo > 0) return NotAvailable;
  const Extended x = MHResults[7];
  if (x > 0.001L && x < 0.999L) return TwoPhaseError(name, x, 144);
  Extended T = MHResults[1];
  FromUserUnits(pkTemperature, T);
  Extended rho = 1 / MHResults[6];
  FromUserUnits(pkDensity, rho);
  // The fit takes mass density, so a density per mole is multiplied by the molar mass.
  if (Molar()) rho *= MW;
  if (viscosity) {
    Extended mu = AG[0] + AG[1] * T + AG[2] * T * T;
    // IntegerPower takes the exponent first. i starts at 1 because the constant part is already in
    // AG[0], hence the index i - 1.
    for (int i = 1; i <= 6; ++i) mu += BG[i - 1] * IntegerPower(i, rho);
    mu /= 1e6L;
    ToUserUnits(pkViscosity, mu);
    return mu;
  }
  const Extended rr = rho / GrhoC;
  Extended k = AGC[0] + AGC[1] * T;
  // Here the variable is the reduced density rr, not rho as in the viscosity sum; the two sets of
  // coefficients are not interchangeable.
  for (int i = 1; i <= 4; ++i) k += BGC[i - 1] * IntegerPower(i, rr);
  k /= 1000;
  ToUserUnits(pkConductivity, k);
  return k;
}

Extended R11::Prandtl(const PropInfoItems& Value) {
  ErrorArgs[1] = "Prandtl";
  if (Checking) return NotAvailable;
  // The three properties below are solved from the same two inputs, so the codes must survive each
  // call, which the saving and restoring in those functions provides for.
  if (NIndVar != 2) {
    SetError(201);
    return NotAvailable;
  }
  const Extended mu = Viscosity(Value);
  if (ErrorNo > 0) {
    if (ErrorNo == 214) ErrorArgs[1] = "Prandtl number";
    return NotAvailable;
  }
  Extended cp = SpecHeat(Value);
  if (ErrorNo > 0) return NotAvailable;
  Extended k = Conductivity(Value);
  if (ErrorNo > 0) return NotAvailable;
  // With energies in kJ, cp is per kJ while k is in W, so k is brought to kW. For mu = 2e-4, cp =
  // 1.4 and k = 0.08 the quotient is 2e-4 * 1.4 / 8e-5 = 3.5.
  if (ActiveUnitInfo.Units == UnitType::SI && ActiveUnitInfo.EUnits == EnergyType::kJoule) k /= 1000;
  if (Molar()) cp /= MW;
  return mu * cp / k;
}

Extended R11::SurfaceTension(const PropInfoItems& Value) {
  if (PropDataPtr == nullptr) return Unavailable("Surface tension", 215);
  MakeCurrent();
  // The lower limit doubles as the sign that no surface tension constants exist.
  if (TSurTenMin < 0) {
    ErrorHelpContext = HelpContext;
    return Unavailable("Surface tension", 215);
  }
  if (!(NIndVar == 1 && VarType[1] == 1)) {
    ErrorHelpContext = HelpContext;
    SetError(136, {"SurfaceTension"});
    return NotAvailable;
  }
  Extended T = Value[1];
  FromUserUnits(pkTemperature, T);
  // Outside the fitted range the value is still computed, with a warning.
  if (T < TSurTenMin || T > TSurTenMax) {
    ErrorHelpContext = HelpContext;
    Warn(MessageTextWith(137, {Fixed(TSurTenMin, 3) + " K < T < " + Fixed(TSurTenMax, 3) + " K", Fixed(T, 3) + " K", ""}));
  }
  // T is in K here and Tc() in degrees R, hence the 1.8. The power law falls to 0 at the critical
  // temperature, where liquid and vapour become alike.
  Extended sigma = SurTenC * RealPower(1 - T / (Tc() / 1.8L), SurTenX);
  ToUserUnits(pkSurfaceTension, sigma);
  return sigma;
}

Extended R11::LJ_ek() {
  MakeCurrent();
  if (ek >= 0) return ActiveUnitInfo.Units == UnitType::Eng ? ek * 1.8L : ek;
  return UnavailableQuiet("Lennard Jones potentials");
}

Extended R11::LJ_sigma() {
  MakeCurrent();
  // Stored in angstrom: 1e-10 gives metres, and the division by 0.3048 gives feet for English
  // units.
  if (sigmaLJ >= 0) return ActiveUnitInfo.Units == UnitType::Eng ? sigmaLJ * 1e-10L / 0.3048L : sigmaLJ * 1e-10L;
  return UnavailableQuiet("Lennard Jones potentials");
}

Extended R11::diPoleF() {
  // A dipole of 0 is a real value, so the test accepts it and rejects the negative markers.
  if (DipoleV >= 0) return DipoleV;
  SetError(215, {"Dipole"});
  return NotAvailable;
}

// ---- user fluid files -----------------------------------------------------------------------

namespace {

constexpr std::size_t MaxUserFluidFileBytes = 1 << 20;

// Reads the values of a .QXV text; counted lines as the file layout numbers them.
class QxvReader {
 public:
  explicit QxvReader(std::string text) : text_(std::move(text)) {}

  // The first line that does not begin with "//" (at most 255 characters kept).
  bool NameLine(std::string& name) {
    while (pos_ < text_.size()) {
      std::string line = ReadLine();
      // Leading comment lines are passed over, but an empty line counts as the name. False means
      // that the text ended before any name.
      if (line.compare(0, 2, "//") == 0) continue;
      name = line.substr(0, 255);
      line_ = 1;
      return true;
    }
    return false;
  }

  // The next value; the rest of its line is skipped unless a second value follows on it.
  bool Value(double& v) {
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) < 33) ++pos_;
    // Running out of text returns true with the value 0, so a caller must also ask HitEnd to tell
    // this from a zero in the file. The skip before this crosses line ends, so blank lines between
    // values do no harm.
    if (pos_ >= text_.size()) {
      v = 0;
      atEnd_ = true;
      return true;
    }
    std::size_t end = pos_;
    while (end < text_.size() && static_cast<unsigned char>(text_[end]) >= 33) ++end;
    const std::string token = text_.substr(pos_, end - pos_);
    pos_ = end;
    // A token runs to the next blank or control character, so a comma stays in it and fails the
    // number test. The position has moved past the token even when it is refused.
    return token.size() <= 64 && DecimalNumber(token, v);
  }

  // The text's lines end in LF alone: the reader joins the split lines so.
  void SkipRestOfLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    if (pos_ < text_.size()) ++pos_;
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  bool HitEnd() const { return atEnd_; }

 private:
  std::string ReadLine() {
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\n') ++end;
    std::string line = text_.substr(pos_, end - pos_);
    pos_ = end;
    SkipRestOfLine();
    return line;
  }

  // Checks the spelling before strtod, which would also take hexadecimal, "inf" and "nan". "5.",
  // ".5" and "-1e3" pass; ".", "1e" and "1.5x" do not.
  static bool DecimalNumber(const std::string& t, double& v) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
    if (i < t.size() && t[i] == '.') {
      ++i;
      while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
      ++i;
      if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
      bool exp = false;
      while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, exp = true;
      if (!exp) return false;
    }
    if (i != t.size()) return false;
    v = std::strtod(t.c_str(), nullptr);
    return std::isfinite(v);  // 1e999 is no coefficient
  }

  std::string text_;
  std::size_t pos_ = 0;
  int line_ = 0;
  bool atEnd_ = false;
};

}  // namespace

void ReadUserFluidFile(const std::string& path, Integer n, Extended& MW, bool& isBlend) {
  // A record already registered under this number is reused without reading the file again. Its
  // QQ[0] holds the molar mass, because the first read replaces the type code there.
  if (FreonPropDataRecPtr rec = FreonPropData(n)) {
    MW = rec->QQ[0];
    isBlend = rec->QQ[45] > 0;
    return;
  }
  std::vector<std::string> lines;
  if (!ReadPropertyFileLines(path, MaxUserFluidFileBytes, lines)) return;
  // Every line end the splitter knows becomes LF, which is all the value
  // reader looks for.
  std::string text;
  for (const std::string& l : lines) text += l + '\n';

  // Owned locally until the last line, so each failing return frees it and leaves nothing
  // half-filled in the table.
  auto rec = std::make_unique<FreonPropDataRec>();
  QxvReader r(text);
  std::string name;
  Integer line = 1;
  auto fail = [&](Integer at) {
    SetError(336, {name.substr(0, 120), std::to_string(at)});
    return;
  };
  if (!r.NameLine(name)) return fail(1);
  double v = 0;
  line = 2;
  if (!r.Value(v) || !(v > 0)) return fail(2);
  r.SkipRestOfLine();
  MW = v;
  // One value line from line 3 on: a bad value, or the file ending after it
  // (unless it is the very last line), stops the read.
  bool ok = true;
  // The counter goes up before the read, so on failure it names the line that failed. Once ok is
  // false later calls return at once and the number stays.
  auto valueLine = [&](double& target, bool last = false) {
    if (!ok) return;
    ++line;
    if (!r.Value(target) || r.HitEnd()) {
      ok = false;
      return;
    }
    r.SkipRestOfLine();
    if (r.AtEnd() && !last) ok = false;
  };
  // QQ[i] stands on line i + 3 for i up to 44 in both layouts; the check of the critical constants
  // builds its line number from that.
  valueLine(rec->QQ[0]);
  if (!ok) return fail(line);
  // 400 in this place is a type code that marks a blend and switches to the second layout. It is
  // no property, and the molar mass later takes its place.
  isBlend = std::fabs(rec->QQ[0] - 400) < 0.001;
  double* Q = rec->QQ;
  if (!isBlend) {
    for (int i = 1; i <= 45 && ok; ++i) valueLine(Q[i]);
  } else {
    for (int i = 1; i <= 7 && ok; ++i) valueLine(Q[i]);
    Q[46] = Q[47] = 0;
    for (int i = 8; i <= 13 && ok; ++i) {
      ++line;
      // Each of these lines holds two values: the bubble curve's coefficient, and the dew curve's
      // 40 places higher, where MHDewPressure reads Q(48) to Q(52).
      if (!r.Value(Q[i]) || r.HitEnd() || !r.Value(Q[i + 40]) || r.HitEnd()) {
        ok = false;
        break;
      }
      r.SkipRestOfLine();
      if (r.AtEnd()) ok = false;
    }
    for (int i = 14; i <= 44 && ok; ++i) valueLine(Q[i]);
    if (ok) {
      // The flag is not read from a blend file but set here; MHIsBlendRecord and MHLatentHeat test
      // it.
      Q[45] = 1;
      Q[46] = 0;
      double count = 0;
      // The equations read the first seven values of the set.
      if (!r.Value(count) || r.HitEnd() || count != std::trunc(count) || count < 7 || count > 10000) {
        ok = false;
        ++line;
      } else {
        r.SkipRestOfLine();
        for (long k = 0; k < static_cast<long>(count) && ok; ++k) {
          double value = 0;
          valueLine(value);
          // QQ ends at index 65, so the first 11 values are kept and the rest are read and
          // dropped. With a count of 20, k = 0 to 10 go to Q[55] to Q[65].
          if (55 + k <= 65) Q[55 + k] = value;
        }
      }
    }
  }
  if (!ok) return fail(line);
  // Critical pressure, temperature and volume divide the equation of state.
  for (int i = 41; i <= 43; ++i)
    if (!(Q[i] > 0)) return fail(i + 3);
  // From here on QQ[0] is the molar mass, which the early return at the top relies on for the next
  // object of this fluid.
  Q[0] = MW;
  for (int i = 0; i <= 12 && ok; ++i) valueLine(rec->VisCoef[i]);
  // The last conductivity coefficient is the one value after which the text may end; an end after
  // any earlier one is an error.
  for (int i = 0; i <= 12 && ok; ++i) valueLine(rec->ConCoef[i], i == 12);
  if (!ok) return fail(line);
  // Hands the record to the table once everything has been read. The UserFluid constructor then
  // fetches it by the same number.
  SetFreonPropData(n, rec.release());
}
