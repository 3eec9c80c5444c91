/*
 * Gives the built-in ideal gases their constants and closed-form integrals of cp dT and cp/T dT. A
 * constant row feeds the IdealGasSpecies constructor, the class for the cp form then stores its
 * coefficients, and the constructor of the concrete gas ends with Finish. At run time IntCpdt and
 * IntCpDTdt check the range, call the virtual MolarH or MolarS, convert to the active mass or
 * molar basis and add the offset h0 or s0. The rows and coefficient arrays are shared constants,
 * which objects reference or copy but do not change.
 */
#include "properties/classic/IdealGasSpecies.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"

// Rows are filled by position, so a new field must be added at the same place in every row.
// Objects keep a reference to their row, which must therefore outlive them; the constants below
// do.
struct IdealGasSpeciesRow {
  const char* Name;
  Integer RefNo;
  Extended MW, R, PRef, hRef, sRef, CpAvg, TLow, THigh, DipoleV, ek, sigma, DeltaHFusion;
  // Range warnings: group 1 warns on both sides only without a pending error
  // and outside a validation call; group 2 always warns below the range.
  int Group;
  // Warning limits for the enthalpy integral, held apart from TLow and THigh. The text is printed
  // as it stands, so a changed limit needs its text changed too.
  Extended HLow, HHigh;
  const char* HText;
  Extended SLow, SHigh;
  const char* SText;
};

namespace {

// 25 °C, in K. It becomes TRef of every gas here and is the zero point of the constant-cp and
// hyperbolic integrals.
constexpr Extended TRefSpecies = 298.15L;

// CpAvg of CH3OH and C2H5OH is 1.4 times the molar mass.
const IdealGasSpeciesRow kCH4 = {"CH4", 202, 16.043L, 8.31434L, 100, -74595.4L, 186.36L, 36.15L, 200, 3500, 0, 148.6L, 3.758L, 940,
                                 1, 200, 3500, "200 K< T < 3500 K.", 200, 3500, "200<T<3500"};
const IdealGasSpeciesRow kC2H2 = {"C2H2", 216, 26.038L, 8.31434L, 100, 228186, 200.904L, 50, 200, 3500, 0, 231.8L, 4.033L, 3760,
                                  1, 200, 3500, "200 K < T < 3500 K.", 200, 3500, "200 K < T < 3500 K."};
const IdealGasSpeciesRow kC2H4 = {"C2H4", 215, 28.054L, 8.31434L, 100, 52496.8L, 219.309L, 43.43L, 200, 3500, 0, 224.7L, 4.163L, 3350,
                                  1, 200, 3500, "200 K < T < 3500 K.", 200, 3500, "200<T<3500"};
const IdealGasSpeciesRow kC2H6 = {"C2H6", 203, 30.07L, 8.31434L, 100, -83846.37L, 229.207L, 53.1L, 200, 2000, 0, 215.7L, 4.443L, 2860,
                                  1, 199.9L, 2000.1L, "200 K < T < 2000 K.", 199.9L, 2000.1L, "200<T<2000"};
// sRef belongs to this row's own PRef, here 101.3 kPa instead of 100, so the two must be changed
// together. CpAvg is molar: 1.4 * 32.042 = 44.86 kJ/kmol-K.
const IdealGasSpeciesRow kCH3OH = {"CH3OH", 223, 32.042L, 8.31434L, 101.3L, -200927.7L, 239.795L, 1.4L * 32.042L, 200, 3500, 1.7L, 481.8L, 3.626L, 5020,
                                   1, 200, 3500, "200 K < T < 3500 K.", 200, 3500, "200 K < T < 3500 K."};
const IdealGasSpeciesRow kC2H5OH = {"C2H5OH", 219, 46.069L, 8.31434L, 101.3L, -234935.6L, 280.576L, 1.4L * 46.069L, 200, 3500, 1.7L, 362.6L, 4.53L, 3205,
                                    1, 200, 3500, "200 K < T < 3500 K.", 200, 3500, "200 K < T < 3500 K."};
const IdealGasSpeciesRow kC3H8 = {"C3H8", 204, 44.097L, 8.31434L, 100, -104673.5L, 270.298L, 74, 200, 3500, 0, 237.1L, 5.118L, 3530,
                                  1, 200, 3500, "200<T<3500", 200, 3500, "200<T<3500"};
const IdealGasSpeciesRow kC4H10 = {"C4H10", 205, 58.124L, 8.31434L, 100, -125782.2L, 309.862L, 99.5L, 200, 3500, 0, 531.4L, 4.687L, 4660,
                                   1, 200, 3500, "200<T<3500", 200, 3500, "200<T<3500 K"};
const IdealGasSpeciesRow kC5H12 = {"C5H12", 220, 72.15L, 8.31434L, 100, -146751, 349.539L, 120, 200, 1500, 0, 341.1L, 5.784L, 8393,
                                   1, 200, 1500, "200<T<1500", 200, 1500, "200<T<1500 K"};
const IdealGasSpeciesRow kCO = {"CO", 209, 28.01L, 8.31434L, 100, -110528.4L, 197.648L, 29, 200, 3500, 0.1L, 91.7L, 3.69L, 830,
                                2, 200, 3500, "200<T<3500 K", 200, 3500, "200<T<3500 K"};
// hRef is the enthalpy of formation in kJ/kmol, which is why the elements H2, N2 and O2 have 0.
// Per kg this one is -393486 / 44.01 = -8940.8 kJ/kg.
const IdealGasSpeciesRow kCO2 = {"CO2", 208, 44.01L, 8.31434L, 100, -393486, 213.774L, 37, 200, 3500, 0, 195.2L, 3.941L, 9020,
                                 2, 200, 3500, "200<T<3500 K", 200, 3500, "200<T<3500 K"};
const IdealGasSpeciesRow kH2 = {"H2", 210, 2.016L, 8.31434L, 100, 0, 130.673L, 28.9L, 200, 3500, 0, 59.7L, 2.827L, 120,
                                2, 200, 3500, "200<T<3500 K", 200, 3500, "200<T<3500 K"};
const IdealGasSpeciesRow kH2O = {"H2O", 211, 18.016L, 8.31434L, 100, -241811.2L, 188.818L, 33.7L, 200, 3500, 1.8L, 809.1L, 2.641L, 6010,
                                 2, 200, 3500, "200<T<3500 K", 200, 3500, "200<T<3500 K"};
const IdealGasSpeciesRow kN2 = {"N2", 206, 28.013L, 8.31434L, 100, 0, 191.598L, 29, 200, 3500, 0, 98.94L, 3.656L, 710,
                                2, 200, 3500, "200<T<3500 K", 200, 3500, "200<T<3500 K"};
const IdealGasSpeciesRow kO2 = {"O2", 207, 31.999L, 8.31434L, 100, 0, 205.137L, 29.5L, 200, 3500, 0, 118.5L, 3.428L, 440,
                                2, 200, 3500, "200<T<3500 K", 200, 3500, "200<T<3500 K"};
// The -99 and -999 are marks, not physical values; JANAFFile stores the same two for its gases.
const IdealGasSpeciesRow kNO2 = {"NO2", 212, 46.006L, 8.31434L, 100, 34191, 240.156L, 35, 200, 3500, -99, 323, 3.636L, -999,
                                 2, 200, 3500, "200<T<3500 K", 200, 3500, "200<T<3500 K"};
// The two integrals have different upper limits: at 2000 K the entropy call can warn while the
// enthalpy call stays silent.
const IdealGasSpeciesRow kSO2 = {"SO2", 213, 64.063L, 8.31434L, 100, -296791.8L, 248.207L, 35, 200, 3500, 1.6L, 335.4L, 4.112L, 7402,
                                 2, 200, 3500, "200<T<3500 K", 200, 1500, "200<T<1500 K"};
const IdealGasSpeciesRow kNO = {"NO", 214, 30.006L, 8.31434L, 100, 91265.7L, 210.735L, 27, 200, 3500, 0.2L, 116.7L, 3.492L, 2300,
                                2, 20, 3500, "20<T<3500 K", 20, 3500, "20<T<3500 K"};
const IdealGasSpeciesRow kC8H18 = {"C8H18", 217, 114.23L, 8.31451L, 100, -208737, 467.321L, 225, 200, 1000, 0, 452.1L, 6.362L, 20700,
                                   2, 200, 1000, "200<T<1000 K", 200, 1000, "200<T<1000 K"};
const IdealGasSpeciesRow kC6H14 = {"C6H14", 218, 86.172L, 8.31451L, 100, -166910, 388.826L, 145, 200, 1000, 0, 399.3L, 5.949L, 13100,
                                   2, 200, 1000, "200<T<1000 K", 200, 1000, "200<T<1000 K"};
const IdealGasSpeciesRow kHe = {"He", 221, 4.003L, 8.31431L, 101.3L, 0, 126.146L, 20.776L, 50, 6000, 0, 10.22L, 2.551L, -999,
                                2, 50, 6000, "50<T<6000 K", 50, 6000, "50<T<6000 K"};
const IdealGasSpeciesRow kAr = {"Ar", 222, 39.948L, 8.31451L, 101.3L, 0, 154.837L, 20.786L, 100, 1500, 0, 143.2L, 3.35L, -999,
                                2, 100, 6000, "100<T<6000 K", 100, 6000, "100<T<6000 K"};

// a, b, c, d, e, f of cp = a/T^2 + b/T + c + d T + e T^2 + f T^3, kJ/kmol-K.
const Extended kCoefCH4[6] = {0, 3443.18007L, -3.06011685L, 0.101356154L, -3.25166882E-5L, 3.85938722E-9L};
const Extended kCoefC2H6[6] = {0, 3280.25468L, -14.072523L, 0.216082725L, -9.98587352E-5L, 1.72670322E-8L};
const Extended kCoefC2H2[6] = {114011.254L, -5013.75946L, 52.1281008L, 0.027373742L, -7.28950779E-6L, 7.13283658E-10L};
const Extended kCoefC2H4[6] = {2347318.9L, -20428.1561L, 68.1477183L, 0.0616705827L, -2.03980365E-5L, 2.31210245E-9L};
const Extended kCoefC2H5OH[6] = {3645070.08L, -33103.244L, 112.285628L, 0.0842468481L, -2.79545346E-5L, 3.17330119E-9L};
const Extended kCoefCH3OH[6] = {2005068.54L, -14891.9542L, 52.0056536L, 0.0707377573L, -2.33903428E-5L, 2.66531797E-9L};
const Extended kCoefC3H8[6] = {4194786.24L, -37993.0433L, 119.521354L, 0.125505829L, -4.20918179E-5L, 4.81903805E-9L};
const Extended kCoefC4H10[6] = {5635141.32L, -51149.6974L, 165.091415L, 0.152654557L, -5.15640776E-5L, 5.92344254E-9L};
const Extended kCoefN2H[6] = {-212232.72L, 2707.86101L, 17.540419L, 0.0179864505L, -6.16997196E-6L, 7.42639992E-10L};
const Extended kCoefN2S[6] = {-174604.9L, 2360.175L, 18.60065L, 0.01669693L, -5.54206E-6L, 6.412575E-10L};
const Extended kCoefO2[6] = {453301.789L, -3404.58713L, 34.3468982L, 0.004442831L, -1.3043024E-6L, 1.85043744E-10L};
const Extended kCoefCO2[6] = {742554.584L, -8281.21469L, 53.0466414L, 0.0127981675L, -4.72049348E-6L, 5.82641255E-10L};
const Extended kCoefCO[6] = {-64976.6401L, 1449.0993L, 20.6966946L, 0.0156936121L, -5.37612421E-6L, 6.36536241E-10L};
const Extended kCoefH2[6] = {-501221.556L, 3563.26193L, 20.3890675L, 0.00766051931L, -7.6994221E-7L, -1.45825845E-11L};
const Extended kCoefH2O[6] = {-368257.514L, 4264.23006L, 15.8584938L, 0.0274607784L, -6.34391712E-6L, 5.31296493E-10L};
const Extended kCoefNO2[6] = {1196763.42L, -10781.962L, 57.7415375L, 0.00745949233L, -3.40454419E-6L, 5.46297599E-10L};
const Extended kCoefSO2[6] = {1129875.87L, -11178.4053L, 64.4312944L, 4.84612731E-4L, -8.68444273E-7L, 1.6957761E-10L};
const Extended kCoefNO[6] = {161409.658L, -103.61899L, 24.7494628L, 0.0131501409L, -4.70847892E-6L, 5.76815623E-10L};

// B..H of the hyperbolic form.
const Extended kCpcC8H18[7] = {4, 15.6865L, 158.922L, 33.8029L, 815.064L, 48.1731L, 1693.07L};
// Order matters: index 0 is the constant term, then come pairs of amplitude and characteristic
// temperature in K. As T falls towards 0 the three pairs vanish and cp/R tends to the leading 4.
const Extended kCpcC6H14[7] = {4, 11.6977L, 182.326L, 26.8142L, 859.207L, 38.6164L, 1826.59L};

bool MolarUnits() { return ActiveUnitInfo.Specific == SpecificType::Molar; }

}  // namespace

// ---- the common part ----------------------------------------------------------------------------

IdealGasSpecies::IdealGasSpecies(const IdealGasSpeciesRow& row) : IdealG(Bare{}), row_(row) {
  RefNo = row.RefNo;
  // The record is shared by all objects of the gas; only a handle to it is kept, so a change made
  // through it would reach the others.
  GetIdealGasData(RefNo, PropDataHndl);
  TRef = TRefSpecies;
  PRef = row.PRef;
  hRef = row.hRef;
  sRef = row.sRef;
  MW = row.MW;
  R = row.R;
  CpAvg = row.CpAvg;
}

// Must run from the constructor of the concrete class: during a base constructor virtual calls do
// not reach the derived MolarH and MolarS, and the coefficients are not yet stored. The reference
// values and MW are already set here, whereas the range and molecular constants follow SetupRefs,
// which therefore cannot rely on them.
void IdealGasSpecies::Finish() {
  SetupRefs();
  TLow = row_.TLow;
  THigh = row_.THigh;
  DipoleV = row_.DipoleV;
  DELTAH_Fusion = row_.DeltaHFusion;
  ek = row_.ek;
  sigma = row_.sigma;
}

// Only warns; the caller still evaluates the integral at T. The limits themselves pass, as the
// comparisons are strict. With an error pending, CO2 at 150 K still warns (group 2, below 200) but
// CO2 at 4000 K and CH4 at 150 K do not.
void IdealGasSpecies::RangeWarning(Extended T, bool enthalpy) const {
  const Extended lo = enthalpy ? row_.HLow : row_.SLow;
  const Extended hi = enthalpy ? row_.HHigh : row_.SHigh;
  const bool quietState = ErrorNo <= 0 && !Checking;
  const bool warn = row_.Group == 1 ? (T < lo || T > hi) && quietState : T < lo || (T > hi && quietState);
  if (warn) Warn(std::string(row_.Name) + GetMessageText(146) + (enthalpy ? row_.HText : row_.SText));
}

// MW turns kJ/kmol into kJ/kg. The offset is added after that division, so h0 must be in the same
// basis as the active units.
Extended IdealGasSpecies::IntCpdt(Extended T) {
  RangeWarning(T, true);
  const Extended h = MolarH(T);
  return (MolarUnits() ? h : h / MW) + h0;
}

Extended IdealGasSpecies::IntCpDTdt(Extended T) {
  RangeWarning(T, false);
  const Extended s = MolarS(T);
  return (MolarUnits() ? s : s / MW) + s0;
}

// ---- cp forms --------------------------------------------------------------------------------------

PolynomialIdealGas::PolynomialIdealGas(const IdealGasSpeciesRow& row, const Extended* hCoef, const Extended* sCoef)
    : IdealGasSpecies(row), h_(hCoef), s_(sCoef) {}

// Term-by-term integral of cp: a/T^2 gives -a/T, b/T gives b ln T, and the powers are nested to
// save multiplications. No reference value is subtracted, so only differences between two
// temperatures, or the sum with h0, have a meaning. As a check on the coefficients, CH4 at 300 K
// has cp = 11.48 - 3.06 + 30.41 - 2.93 + 0.10 = 36.0 kJ/kmol-K.
Extended PolynomialIdealGas::MolarH(Extended T) {
  const Extended* c = h_;
  return -c[0] / T + c[1] * std::log(T) + T * (c[2] + T * (c[3] / 2 + T * (c[4] / 3 + T * c[5] / 4)));
}

// Integral of cp/T, so each power drops by one against MolarH: a gives -a/(2 T^2), b gives -b/T
// and c now carries the logarithm. Pressure does not enter here.
Extended PolynomialIdealGas::MolarS(Extended T) {
  const Extended* c = s_;
  return -c[0] / (2 * T * T) - c[1] / T + c[2] * SafeLn(T) + T * (c[3] + T * (c[4] / 2 + T * c[5] / 3));
}

// The class name is pasted into the row name, so CH4 takes kCH4; class and row must be named
// alike. Finish runs in the body, after the base has stored both coefficient pointers.
#define ZOV_POLYNOMIAL_GAS_CTOR(Name, H, S) \
  Name::Name() : PolynomialIdealGas(k##Name, H, S) { Finish(); }
ZOV_POLYNOMIAL_GAS_CTOR(CH4, kCoefCH4, kCoefCH4)
ZOV_POLYNOMIAL_GAS_CTOR(C2H2, kCoefC2H2, kCoefC2H2)
ZOV_POLYNOMIAL_GAS_CTOR(C2H4, kCoefC2H4, kCoefC2H4)
ZOV_POLYNOMIAL_GAS_CTOR(C2H6, kCoefC2H6, kCoefC2H6)
ZOV_POLYNOMIAL_GAS_CTOR(CH3OH, kCoefCH3OH, kCoefCH3OH)
ZOV_POLYNOMIAL_GAS_CTOR(C2H5OH, kCoefC2H5OH, kCoefC2H5OH)
ZOV_POLYNOMIAL_GAS_CTOR(C3H8, kCoefC3H8, kCoefC3H8)
ZOV_POLYNOMIAL_GAS_CTOR(C4H10, kCoefC4H10, kCoefC4H10)
ZOV_POLYNOMIAL_GAS_CTOR(CO, kCoefCO, kCoefCO)
ZOV_POLYNOMIAL_GAS_CTOR(CO2, kCoefCO2, kCoefCO2)
ZOV_POLYNOMIAL_GAS_CTOR(H2, kCoefH2, kCoefH2)
ZOV_POLYNOMIAL_GAS_CTOR(H2O, kCoefH2O, kCoefH2O)
ZOV_POLYNOMIAL_GAS_CTOR(N2, kCoefN2H, kCoefN2S)
ZOV_POLYNOMIAL_GAS_CTOR(O2, kCoefO2, kCoefO2)
ZOV_POLYNOMIAL_GAS_CTOR(NO2, kCoefNO2, kCoefNO2)
ZOV_POLYNOMIAL_GAS_CTOR(SO2, kCoefSO2, kCoefSO2)
ZOV_POLYNOMIAL_GAS_CTOR(NO, kCoefNO, kCoefNO)
#undef ZOV_POLYNOMIAL_GAS_CTOR

C5H12::C5H12() : IdealGasSpecies(kC5H12) { Finish(); }

Extended C5H12::MolarH(Extended T) {
  return T * (26.671L + T * (0.32324L / 2 + T * (4.282E-5L / 3 + T * (-1.6639E-7L / 4 + T * 5.6036E-11L / 5))));
}

Extended C5H12::MolarS(Extended T) {
  return 26.671L * std::log(T) + T * (0.32324L + T * (4.282E-5L / 2 + T * (-1.6639E-7L / 3 + T * 5.6036E-11L / 4)));
}

ConstantCpGas::ConstantCpGas(const IdealGasSpeciesRow& row, Extended cp) : IdealGasSpecies(row), cp_(cp) {}
// Zero at TRef. For He at 398.15 K it gives 20.78603 * 100 = 2078.6 kJ/kmol, or 519.3 kJ/kg after
// IntCpdt divides by MW.
Extended ConstantCpGas::MolarH(Extended T) { return cp_ * (T - TRef); }
Extended ConstantCpGas::MolarS(Extended T) { return cp_ * (std::log(T) - std::log(TRef)); }

// The cp of a monatomic gas is 5/2 R: 2.5 * 8.31431 = 20.786 kJ/kmol-K.
He::He() : ConstantCpGas(kHe, 20.78603L) { Finish(); }
Ar::Ar() : ConstantCpGas(kAr, 20.786L) { Finish(); }

namespace {
// Antiderivative of cp/R over T. The derivative of D / tanh(D/T) is [(D/T)/sinh(D/T)]^2, and that
// of -F tanh(F/T) is [(F/T)/cosh(F/T)]^2, which explains the minus sign of the middle term. T must
// be above 0.
Extended HyperbolicA(const Extended* c, Extended T) {
  return c[0] * T + c[1] * c[2] / std::tanh(c[2] / T) - c[3] * c[4] * std::tanh(c[4] / T) + c[5] * c[6] / std::tanh(c[6] / T);
}
// Antiderivative of cp/(R T). With x = D/T, x/tanh(x) - ln(sinh(x)) has the derivative
// [x/sinh(x)]^2 / T; the cosh term follows the same pattern with its sign reversed.
Extended HyperbolicZ(const Extended* c, Extended T) {
  auto sinhTerm = [T](Extended d) { return (d / T) / std::tanh(d / T) - std::log(std::sinh(d / T)); };
  const Extended f = c[4] / T;
  return c[0] * std::log(T) + c[1] * sinhTerm(c[2]) - c[3] * (f * std::tanh(f) - std::log(std::cosh(f))) + c[5] * sinhTerm(c[6]);
}
// cp/R itself. For C6H14 at 298.15 K the terms are 4 + 10.34 + 2.78 + 0.03 = 17.15, and times R
// that is about 142.6 kJ/kmol-K.
Extended HyperbolicCpR(const Extended* c, Extended T) {
  const Extended x = c[2] / T, y = c[4] / T, z = c[6] / T;
  const Extended sx = x / std::sinh(x), cy = y / std::cosh(y), sz = z / std::sinh(z);
  return c[0] + c[1] * sx * sx + c[3] * cy * cy + c[5] * sz * sz;
}
}  // namespace

// Leaves Finish to the public constructors, so that C6H14 can reuse the formulas with its own row
// and coefficients and the set-up still runs once, with Cpc filled.
C8H18::C8H18(const IdealGasSpeciesRow& row, const Extended* cpc) : IdealGasSpecies(row) {
  for (int i = 0; i < 7; ++i) Cpc[i] = cpc[i];
}
C8H18::C8H18() : C8H18(kC8H18, kCpcC8H18) { Finish(); }
C6H14::C6H14() : C8H18(kC6H14, kCpcC6H14) { Finish(); }

// Subtracting the value at TRef makes the integral zero there. HyperbolicA is in K, so R brings it
// to kJ/kmol.
Extended C8H18::MolarH(Extended T) { return row_.R * (HyperbolicA(Cpc, T) - HyperbolicA(Cpc, TRef)); }
Extended C8H18::MolarS(Extended T) { return row_.R * (HyperbolicZ(Cpc, T) - HyperbolicZ(Cpc, TRef)); }

// Evaluates the cp formula directly instead of going through the integrals. It accepts exactly one
// input, of type 1, which is converted to K first; anything else sets error 136 and returns -999.
Extended C8H18::SpecHeat(const PropInfoItems& Value) {
  Extended T = Value[1];
  FromUserUnits(VarType[1], T);
  if (NIndVar != 1 || VarType[1] != 1) {
    SetError(136, {"ideal gas SpecHeat"});
    ErrorHelpContext = 139;
    return -999;
  }
  // During a validation call or with an error pending, the sign and range checks are skipped and
  // the formula is still evaluated.
  if (!Checking && ErrorNo <= 0) {
    if (T < 0) {
      SetError(143);
      return 1;
    }
    // The limits are written out here while the text comes from the row; they fit both C8H18 and
    // C6H14, and a further subclass with another range would need its own.
    if (T < 200 || T > 1000) Warn(std::string(row_.Name) + GetMessageText(146) + row_.HText);
  }
  return SpecHeatToUser(R * HyperbolicCpR(Cpc, T));
}

// Substance numbers are not the gas numbers in RefNo: CH4 is 4 here and 202 in its row. Each call
// creates a new object, which the caller owns.
IdealG* CreateIdealGasSpecies(Integer substanceNo) {
  switch (substanceNo) {
    case 4: return new CH4();
    case 5: return new C2H6();
    case 6: return new C3H8();
    case 7: return new C4H10();
    case 8: return new CO();
    case 9: return new CO2();
    case 10: return new H2();
    case 11: return new H2O();
    case 12: return new N2();
    case 13: return new NO2();
    case 14: return new O2();
    case 25: return new SO2();
    case 27: return new NO();
    case 66: return new C2H4();
    case 69: return new C2H2();
    case 70: return new C8H18();
    case 71: return new C6H14();
    case 72: return new C2H5OH();
    case 92: return new C5H12();
    case 94: return new He();
    case 96: return new Ar();
    case 103: return new CH3OH();
    default: return nullptr;
  }
}
