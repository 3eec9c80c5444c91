/*
 * Models nitrogen, argon, oxygen and air, with the last three derived from Nitrogen so that they
 * reuse its viscosity and conductivity equations. Each constructor writes the fluid constants,
 * fills the transport tables and calls FinishFluid last. Conductivity builds on the viscosity
 * parts and adds a critical enhancement, for which it evaluates extra states through the object
 * itself; AuxiliaryStates saves and restores the input settings around them. Air is a mixture, so
 * it replaces the single vapour pressure curve with bubble and dew curves.
 */
#include <cmath>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "properties/fluids/FluidClasses.h"

namespace {

#include "properties/fluids/NitrogenFamilyData.inc"

// The log term's 2.5 is the cv0/R of a rigid diatomic molecule. The Planck-Einstein term adds the
// vibration: 26.65788 * 126.192 K is a characteristic temperature of 3364 K.
const HelmholtzIdealModel& NitrogenIdeal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, -12.76952708L, -0.00784163L},
      {IdealKind::LogTau, 2.5L, 0},
      {IdealKind::PowerTau, -0.0001934819L, -1},
      {IdealKind::PowerTau, -0.00001247742L, -2},
      {IdealKind::PowerTau, 6.678326E-8L, -3},
      {IdealKind::PlanckEinstein, 1.012941L, 26.65788L},
  }};
  return model;
}

// A monatomic gas has a constant heat capacity, cv0/R = 1.5, so no vibrational terms are needed.
const HelmholtzIdealModel& ArgonIdeal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, 8.316662434L, -4.946511643L},
      {IdealKind::LogTau, 1.5L, 0},
  }};
  return model;
}

const HelmholtzIdealModel& OxygenIdeal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, 9.95768889L, -6.75959023L},
      {IdealKind::LogTau, 2.50042L, 0},
      {IdealKind::PlanckEinstein, 1.01258L, 14.506634062401L},
      {IdealKind::PowerTau, -0.00074077505597521L, 1.5L},
      {IdealKind::PowerTau, -0.000066493012875835L, -2},
  }};
  return model;
}

// Air's ideal part without its last term, a10 ln(2/3 + exp(a13 tau)).
const Extended AirA10 = -0.197938904L, AirA13 = 87.31279L;
// Incomplete on its own: Air_ha adds the remaining term in Phi_id and in both tau derivatives.
// These must change together, or pressure-free properties such as enthalpy and heat capacity would
// disagree with each other.
const HelmholtzIdealModel& AirIdeal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, -13.841928076L, 17.275266575L},
      {IdealKind::PowerTau, 6.057194E-8L, -3},
      {IdealKind::PowerTau, -0.0000210274769L, -2},
      {IdealKind::PowerTau, -0.000158860716L, -1},
      {IdealKind::PowerTau, -0.00019536342L, 1.5L},
      {IdealKind::LogTau, 2.490888032L, 0},
      {IdealKind::PlanckEinstein, 0.791309509L, 25.36365L},
      {IdealKind::PlanckEinstein, 0.212236768L, 16.90741L},
  }};
  return model;
}

const FluidConstants NitrogenConstants{28,    28.0134L, 8.31451L, 126.192L, 3395.8L, 1 / 313.29906426L,
                                       63.151L, 63.148L, 2000,   2200000,  65,       233.15L,
                                       64,    125,      {0.029107L, 0, 0}, {1.2572L, 1, 1}, 0, 3.656L, 98.94L, 710};
const FluidConstants ArgonConstants{59,   39.948L, 8.31451L, 150.687L, 4863, 1 / 535.6L, 83.806L, 83.806L,
                                    700,  1000000, 85,       300,      90,   145,        {0.03797L, 0, 0},
                                    {1.2804L, 1, 1}, 0, 3.35L, 143.2L, 1120};
const FluidConstants OxygenConstants{31,     31.9988L, 8.31434L, 154.581L, 5043, 1 / 436.1436L, 54.361L,
                                     54.36L, 2000,     82000,    60,       300,  54.4L,         154.5L,
                                     {0.0382261L, 0.0056313L, -0.0077405L}, {1.25L, 2.25L, 3.25L}, 0, 3.428L,
                                     118.5L, 440};
// The -999 entries mark values that air does not have here, the same number its methods return
// together with an error.
const FluidConstants AirConstants{74,   28.9586L, 8.31451L, 132.6312L, 3785.02L, 1 / 302.55076522L, -999, 60,
                                  2000, 2000000,  70,       240,       70,       130,  {0.0293215L, 0, 0},
                                  {1.23034L, 1, 1}, 0, 3.6L, 103.3L, -999};

const Extended NitrogenSatP[2][4] = {{-6.12445284L, 1.2632722L, -0.765910082L, -1.77570564L}, {1, 1.5L, 2.5L, 5}};

// Lemmon-Jacobsen type tables: Nmu, ptmu, pdmu, plmu, Nk, ptk, pdk, plk.
// Air's fifth viscosity coefficient carries the published negative sign; the
// positive one makes the dense liquid's viscosity up to 58 % high.
constexpr Extended OneOverPi2 = 0.6366197723675394444L;

}  // namespace

// ---- auxiliary states -----------------------------------------------------------------------

AuxiliaryStates::AuxiliaryStates(PropertyObject& o)
    : o_(o), nIndVar_(o.NIndVar), varType1_(o.VarType[1]), varType2_(o.VarType[2]),
      warningsOff_(PropertyWarningsOff) {
  // The initialiser list has already saved the old flag, so a nested guard puts back what the
  // outer one had set.
  PropertyWarningsOff = true;
}

AuxiliaryStates::~AuxiliaryStates() {
  // Runs on each way out of the guarded block, early returns included, so the caller's input types
  // come back even when an extra state fails.
  o_.NIndVar = nIndVar_;
  o_.VarType[1] = varType1_;
  o_.VarType[2] = varType2_;
  PropertyWarningsOff = warningsOff_;
}

// ---- Nitrogen -------------------------------------------------------------------------------

void Nitrogen::FillTransportTables(const TransportTables& t) {
  for (int i = 1; i <= 6; ++i) {
    // The member tables count from 1 and the initialiser arrays from 0, hence the shift.
    Nmu[i] = t.Nmu[i - 1];
    ptmu[i] = t.ptmu[i - 1];
    pdmu[i] = t.pdmu[i - 1];
    plmu[i] = t.plmu[i - 1];
    // A zero density power means a term without exponential; the zero factor turns exp(-Gammamu *
    // delta^plmu) into 1. Nitrogen's first term is thus 10.72 * tau^0.1 * delta^2, while its
    // second carries exp(-delta). Unused slots have a zero coefficient and add nothing.
    Gammamu[i] = plmu[i] == 0 ? 0 : 1;
  }
  for (int i = 1; i <= 10; ++i) {
    Nk[i] = t.Nk[i - 1];
    ptk[i] = t.ptk[i - 1];
    pdk[i] = t.pdk[i - 1];
    plk[i] = t.plk[i - 1];
    gammak[i] = plk[i] == 0 ? 0 : 1;
  }
}

Nitrogen::Nitrogen() : HelmholtzFluid(NitrogenResidual(), NitrogenIdeal()) {
  WriteFluidConstants(*this, NitrogenConstants);
  FillTransportTables({{10.72L, 0.03989L, 0.001208L, -7.402L, 4.62L, 0},
                       {0.1L, 0.25L, 3.2L, 0.9L, 0.3L, 0},
                       {2, 10, 12, 2, 1, 0},
                       {0, 1, 1, 2, 3, 0},
                       {1.511L, 2.117L, -3.332L, 8.862L, 31.11L, -73.13L, 20.03L, -0.7096L, 0.2672L, 0},
                       {0, -1, -0.7L, 0, 0.03L, 0.2L, 0.8L, 0.6L, 1.9L, 0},
                       {0, 0, 0, 1, 2, 3, 4, 8, 10, 0},
                       {0, 0, 0, 0, 0, 1, 2, 2, 2, 0}});
  FinishFluid(*this, NitrogenConstants);
}

Extended Nitrogen::PSat(Extended T, Extended) {
  return ReducedSaturationPressure(*this, NitrogenSatP[0], NitrogenSatP[1], 4, T);
}

Extended Nitrogen::rho_f(Extended T) {
  static const Extended c[4] = {1.48654237L, -0.280476066L, 0.0894143085L, -0.119879866L};
  static const Extended e[4] = {0.3294L, 2.0L / 3, 8.0L / 3, 35.0L / 6};
  return Improve_rho(T, std::exp(AncillarySum(c, e, 4, 1 - T / TCC)) / VCC, 0);
}

Extended Nitrogen::rho_g(Extended T) {
  static const Extended c[5] = {-1.70127164L, -3.70402649L, 1.29859383L, -0.561424977L, -2.68505381L};
  static const Extended e[5] = {0.34L, 5.0L / 6, 7.0L / 6, 13.0L / 6, 14.0L / 3};
  return Improve_rho(T, std::exp(TCC / T * AncillarySum(c, e, 5, 1 - T / TCC)) / VCC, 1);
}

// Splits viscosity, in micropascal seconds, into the dilute-gas part eta0 and the dense part etar.
// eta0 follows kinetic theory, with a collision integral fitted as the exponential of a polynomial
// in ln(T/ek). For nitrogen at 300 K the integral is 1.0242 and eta0 about 17.88. The molecular
// diameter is divided by ten to go from angstrom to nanometre.
void Nitrogen::ViscosityParts(Extended T, Extended rhoMolar, Extended& eta0, Extended& etar) const {
  static const Extended b[5] = {0.431L, -0.4623L, 0.08406L, 0.005341L, -0.00331L};
  const Extended lnT = std::log(T / ek);
  Extended s = 0, p = 1;
  for (int i = 0; i < 5; ++i, p *= lnT) s += b[i] * p;
  const Extended sigma = sigmaLJ / 10;
  eta0 = 0.0266958L * std::sqrt(MW * T) / (std::exp(s) * sigma * sigma);
  const Extended tau = TCC / T, delta = rhoMolar * VCC * MW;
  etar = 0;
  for (int i = 1; i <= 6; ++i)
    etar += Nmu[i] * RealPower(tau, ptmu[i]) * IntegerPower(pdmu[i], delta) *
            std::exp(-Gammamu[i] * IntegerPower(plmu[i], delta));
}

Extended Nitrogen::Viscosity(const PropInfoItems& Value) {
  // The tables work with molar density, so the mass density is divided by MW; the factor 1e-6
  // turns micropascal seconds into pascal seconds.
  return OwnTransport(Value, true, [this](Extended T, Extended rho) {
    Extended eta0, etar;
    ViscosityParts(T, rho / MW, eta0, etar);
    return (eta0 + etar) * 1e-6L;
  });
}

// Gets the reduced susceptibility from a finite difference: two states at the same T, the second
// with its volume cut by 0.01 %, give the density change per pressure change. It overwrites
// NIndVar and VarType, so the caller must hold an AuxiliaryStates guard. On false, chi has not
// been written.
bool Nitrogen::Susceptibility(Extended T, Extended rhoMolar, Extended& chi) {
  Extended rho[2], P[2];
  for (int k = 0; k < 2; ++k) {
    PropInfoItems in;
    NIndVar = 2;
    VarType[1] = 1;
    VarType[2] = 6;
    // GetTrhoP reads its inputs in the user's units and basis, so the volume is first made molar
    // if need be and then converted.
    Extended Tu = T, vu = (k == 0 ? 1 : 0.9999L) / (rhoMolar * MW);
    if (Molar()) vu *= MW;
    ToUserUnits(1, Tu);
    ToUserUnits(6, vu);
    in[1] = Tu;
    in[2] = vu;
    Extended Tk;
    GetTrhoP("Conductivity", in, Tk, rho[k], P[k]);
    if (ErrorNo > 0) return false;
    if (!Molar()) rho[k] /= MW;
  }
  const Extended rhoc = 1 / (VCC * MW);
  // Both densities are molar by now, as rhoc is. PCC and rhoc squared make the result
  // dimensionless.
  chi = PCC * rhoMolar * ((rho[1] - rho[0]) / (P[1] - P[0])) / (rhoc * rhoc);
  return true;
}

Extended Nitrogen::Conductivity(const PropInfoItems& Value) {
  return OwnTransport(Value, false, [&](Extended T, Extended rho) { return ConductivitySI(Value, T, rho / MW); });
}

Extended Nitrogen::ConductivitySI(const PropInfoItems& Value, Extended T, Extended rhoMolar) {
  Extended eta0, etar;
  ViscosityParts(T, rhoMolar, eta0, etar);
  const Extended tau = TCC / T, delta = rhoMolar * VCC * MW;
  // The dilute part in mW/(m K). For nitrogen at 300 K it is 1.511 * 17.877 + 5.033 - 6.109, about
  // 25.94. The first term scales with eta0, so ptk[1] is not used.
  Extended lambda = Nk[1] * eta0 + Nk[2] * RealPower(tau, ptk[2]) + Nk[3] * RealPower(tau, ptk[3]);
  for (int i = 4; i <= 10; ++i)
    lambda += Nk[i] * RealPower(tau, ptk[i]) * IntegerPower(pdk[i], delta) *
              std::exp(-gammak[i] * IntegerPower(plk[i], delta));
  // Critical enhancement.
  constexpr Extended xi0 = 0.17L, Gamma = 0.055L, qD = 0.4L, Tref = 252.384L;
  const Extended rhoc = 1 / (VCC * MW);
  Extended chiT = 0, chiRef = 0;
  {
    // The inner braces matter: the guard must be gone before SpecHeat and CVF below read Value,
    // which is laid out for the caller's own input types.
    AuxiliaryStates guard(*this);
    if (!Susceptibility(T, rhoMolar, chiT) || !Susceptibility(Tref, rhoMolar, chiRef)) return 0;
  }
  // At T equal to Tref the two susceptibilities cancel exactly and base is zero. Where it is zero
  // or negative, xi becomes 0 and the enhancement is skipped, which also avoids a fractional power
  // of a negative number and the divisions by xi and y.
  const Extended base = (chiT - chiRef * Tref / T) / Gamma;
  const Extended xi = base > 0 ? xi0 * RealPower(base, 0.507450664518727346L) : 0;
  if (xi > 0) {
    Extended cp = SpecHeat(Value);
    // The second heat capacity is not requested once the first has failed. Both arrive in user
    // units and are brought to a molar basis to match rhoMolar.
    Extended cv = ErrorNo > 0 ? 0 : CVF(Value);
    if (ErrorNo > 0) return 0;
    FromUserUnits(5, cp);
    FromUserUnits(5, cv);
    if (!Molar()) {
      cp *= MW;
      cv *= MW;
    }
    const Extended y = xi / qD;
    const Extended Omega = OneOverPi2 * ((cp - cv) / cp * std::atan(y) + cv / cp * y);
    // For small y both Omega and Omega0 approach OneOverPi2 * y, and their difference shrinks with
    // y squared. Divided by xi it still goes to zero, so the enhancement fades in without a jump
    // where base turns positive.
    const Extended Omega0 =
        OneOverPi2 * (1 - std::exp(-1 / (1 / y + y * y * (rhoc / rhoMolar) * (rhoc / rhoMolar) / 3)));
    // In mW/(m K) like the other terms (1E18 would give W/(m K)).
    lambda += rhoMolar * 1.39446458E-23L * T * cp / (18.84955592154L * (eta0 + etar) * xi) * (Omega - Omega0) * 1e21L;
  }
  // From mW/(m K) to W/(m K).
  return lambda / 1000;
}

// ---- Argon, Oxygen ----------------------------------------------------------------------------

Argon::Argon() : Nitrogen(ArgonResidual(), ArgonIdeal()) {
  WriteFluidConstants(*this, ArgonConstants);
  FillTransportTables({{12.19L, 13.99L, 0.005027L, -18.93L, -6.698L, -3.827L},
                       {0.42L, 0, 0.95L, 0.5L, 0.9L, 0.8L},
                       {1, 2, 10, 5, 1, 2},
                       {0, 0, 0, 2, 4, 4},
                       {0.8158L, -0.432L, 0, 13.73L, 10.07L, 0.7375L, -33.96L, 20.47L, -2.274L, -3.973L},
                       {0, -0.77L, -1, 0, 0, 0, 0.8L, 1.2L, 0.8L, 0.5L},
                       {0, 0, 0, 1, 2, 4, 5, 6, 9, 1},
                       {0, 0, 0, 0, 0, 0, 2, 2, 2, 4}});
  FinishFluid(*this, ArgonConstants);
}

Extended Argon::PSat(Extended T, Extended) {
  static const Extended c[4] = {-5.94097847L, 1.35538882L, -0.464976071L, -1.53990433L};
  static const Extended e[4] = {1, 1.5L, 2, 4.5L};
  return ReducedSaturationPressure(*this, c, e, 4, T);
}

Extended Argon::rho_f(Extended T) {
  static const Extended c[4] = {1.50042624L, -0.313812895L, 0.0864616215L, -0.0414775245L};
  static const Extended e[4] = {0.334L, 0.6666666667L, 7.0L / 3, 4};
  return std::exp(AncillarySum(c, e, 4, 1 - T / TCC)) / VCC;
}

Extended Argon::rho_g(Extended T) {
  static const Extended c[4] = {-1.70695656L, -4.02739448L, 1.55177558L, -2.30683228L};
  static const Extended e[4] = {0.345L, 5.0L / 6, 1, 13.0L / 3};
  return Improve_rho(T, std::exp(TCC / T * AncillarySum(c, e, 4, 1 - T / TCC)) / VCC, 1);
}

Oxygen::Oxygen() : Nitrogen(OxygenResidual(), OxygenIdeal()) {
  WriteFluidConstants(*this, OxygenConstants);
  FillTransportTables({{17.67L, 0.4042L, 0.0001077L, 0.351L, -13.67L, 0},
                       {0.05L, 0, 2.1L, 0, 0.5L, 0},
                       {1, 5, 12, 8, 1, 0},
                       {0, 0, 0, 1, 2, 0},
                       {1.036L, 6.283L, -4.262L, 15.31L, 8.898L, -0.7336L, 6.728L, -4.374L, -0.4747L, 0},
                       {0, -0.9L, -0.6L, 0, 0, 0.3L, 4.3L, 0.5L, 1.8L, 0},
                       {0, 0, 0, 1, 3, 4, 5, 7, 10, 0},
                       {0, 0, 0, 0, 0, 0, 2, 2, 2, 0}});
  FinishFluid(*this, OxygenConstants);
}

Extended Oxygen::PSat(Extended T, Extended) {
  static const Extended c[5] = {-6.043938L, 1.175627L, -0.994086L, -3.456781L, 3.361499L};
  static const Extended e[5] = {1, 1.5L, 3, 7, 9};
  return ReducedSaturationPressure(*this, c, e, 5, T);
}

Extended Oxygen::rho_f(Extended T) {
  static const Extended c[3] = {1.507678L, 0.85810805L, 0.19035504L};
  static const Extended e[3] = {0.3333333333L, 0.6666666667L, 3};
  // Here the sum is added to 1 and not put in an exponential. At 90 K theta is 0.4178, the sum
  // 1.6205 and the density 2.6205 * 436.1436, about 1143 kg/m3.
  return (1 + AncillarySum(c, e, 3, 1 - T / TCC)) / VCC;
}

Extended Oxygen::rho_g(Extended T) {
  static const Extended c[6] = {-1.498431L, -2.116826L, -0.905713L, -5.65999L, -18.90964L, -53.780774L};
  static const Extended e[6] = {1.0L / 3, 2.0L / 3, 1, 5.0L / 3, 4, 9};
  return std::exp(AncillarySum(c, e, 6, 1 - T / TCC)) / VCC;
}

// ---- Air_ha -----------------------------------------------------------------------------------

namespace {
// The reducing point of the air equations, not the critical point reported by Tcrit, Pcrit and
// vcrit. It matches AirConstants: 10.4477 * 28.9586 gives the 302.55 kg/m3 behind VCC.
constexpr Extended AirTj = 132.6312L, AirPj = 3785.02L, AirRhoj = 10.4477L;
}

Air_ha::Air_ha() : Nitrogen(AirResidual(), AirIdeal()) {
  WriteFluidConstants(*this, AirConstants);
  isBlend = true;
  FillTransportTables({{10.72L, 1.122L, 0.002019L, -8.876L, -0.02916L, 0},
                       {0.2L, 0.05L, 2.4L, 0.6L, 3.6L, 0},
                       {1, 4, 9, 1, 8, 0},
                       {0, 0, 0, 1, 1, 0},
                       {1.308L, 1.405L, -1.036L, 8.743L, 14.76L, -16.62L, 3.793L, -6.142L, -0.3778L, 0},
                       {0, -1.1L, -0.3L, 0.1L, 0, 0.5L, 2.7L, 0.3L, 1.3L, 0},
                       {0, 0, 0, 1, 2, 3, 7, 7, 11, 0},
                       {0, 0, 0, 0, 0, 2, 2, 2, 2, 0}});
  FinishFluid(*this, AirConstants);
}

// The added term does not depend on delta, so the density derivatives need no counterpart.
Extended Air_ha::Phi_id(Extended tau, Extended delta) {
  return Nitrogen::Phi_id(tau, delta) + AirA10 * std::log(2.0L / 3 + std::exp(AirA13 * tau));
}

Extended Air_ha::dPhi_id_tau(Extended tau, Extended delta) {
  // exp(a13 tau)/(2/3 + exp(a13 tau)) written without overflow.
  const Extended share = 1 / (1 + (2.0L / 3) * std::exp(-AirA13 * tau));
  return Nitrogen::dPhi_id_tau(tau, delta) + AirA10 * AirA13 * share;
}

Extended Air_ha::dPhi_id_tau_tau(Extended tau, Extended delta) {
  const Extended share = 1 / (1 + (2.0L / 3) * std::exp(-AirA13 * tau));
  // The derivative of share with respect to tau is AirA13 * share * (1 - share). At 300 K the
  // exponent is 38.6 and share practically 1, so this adds almost nothing; at 2000 K the exponent
  // is 5.79 and share 0.998.
  return Nitrogen::dPhi_id_tau_tau(tau, delta) + AirA10 * AirA13 * AirA13 * share * (1 - share);
}

Extended Air_ha::Tcrit() {
  Extended T = 132.5306L;
  ToUserUnits(1, T);
  return T;
}

Extended Air_ha::Pcrit() {
  Extended P = 3786;
  ToUserUnits(2, P);
  return P;
}

Extended Air_ha::vcrit() {
  // 11.8398 is a molar density, so dividing by MW gives volume per mass, about 0.002917 m3/kg; a
  // molar basis multiplies MW back in.
  Extended v = (1 / 11.8398L) / MW;
  if (Molar()) v *= MW;
  ToUserUnits(6, v);
  return v;
}

Extended Air_ha::Ttriple() {
  SetError(334, {"Triple point"});
  return -999;
}

Extended Air_ha::T_sat(const PropInfoItems&) {
  // A mixture has separate bubble and dew curves, so a pressure alone does not fix one saturation
  // temperature. The same holds for P_sat below.
  SetError(118, {"T_sat"});
  return -999;
}

Extended Air_ha::P_sat(const PropInfoItems&) {
  SetError(118, {"P_sat"});
  return -999;
}

Extended Air_ha::PBub(Extended T) {
  static const Extended B[6] = {0.2260724L, -7.080499L, 5.700283L, -12.44017L, 17.81926L, -10.81364L};
  static const Extended e[6] = {0.5L, 1, 1.5L, 2, 2.5L, 3};
  // Checked before the validity test, so a temperature above AirTj yields the cap and no error. At
  // AirTj theta is 0 and the formula gives the same 3785.02, so the curve joins the cap without a
  // step.
  if (T > AirTj) return PCC;
  if (SaturationTemperatureInvalid(T)) return -999;
  return AirPj * std::exp(AirTj / T * AncillarySum(B, e, 6, 1 - T / AirTj));
}

Extended Air_ha::PDew(Extended T) {
  static const Extended D[4] = {-0.1567266L, -5.539635L, 0.7567212L, -3.514322L};
  static const Extended e[4] = {0.5L, 1, 2.5L, 4};
  if (T >= AirTj) return 3785.02L;
  if (SaturationTemperatureInvalid(T)) return -999;
  return AirPj * std::exp(AirTj / T * AncillarySum(D, e, 4, 1 - T / AirTj));
}

Extended Air_ha::PSat(Extended T, Extended Q) {
  if (SaturationTemperatureInvalid(T)) return -999;
  // Interpolates linearly in quality, 0 being the bubble and 1 the dew pressure. At 100 K these
  // are about 663 and 567 kPa, so Q = 0.5 gives 615.
  return (1 - Q) * PBub(T) + Q * PDew(T);
}

Extended Air_ha::rho_f(Extended T) {
  static const Extended c[4] = {44.3413L, -240.073L, 285.139L, -88.3366L};
  static const Extended e[4] = {0.65L, 0.85L, 0.95L, 1.1L};
  const Extended theta = 1 - T / AirTj;
  if (theta < 0) return MW * AirRhoj;
  // Large terms nearly cancel: at 100 K they range from -72.9 to 75.2 but add up to only about
  // 1.29. The coefficients must therefore keep all their digits.
  return MW * AirRhoj * (1 + AncillarySum(c, e, 4, theta) - 0.892181L * std::log(T / AirTj));
}

Extended Air_ha::rho_g(Extended T) {
  static const Extended c[4] = {-2.0466L, -4.752L, -13.259L, -47.652L};
  static const Extended e[4] = {0.41L, 1, 2.8L, 6.5L};
  const Extended theta = 1 - T / AirTj;
  // Past AirTj the fractional powers of a negative theta would not be real, so the density stays
  // at its value for theta = 0, as in rho_f.
  if (theta < 0) return MW * AirRhoj;
  return MW * AirRhoj * std::exp(AncillarySum(c, e, 4, theta));
}
