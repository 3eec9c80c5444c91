/*
 * Describes ammonia by a Helmholtz equation with fitted saturation curves and its own transport
 * formulas. The constructor gives the base class both models, then writes the constants and
 * finishes the set-up, in that order. The density functions form a first estimate from a fit and
 * pass it to Improve_rho; the vapour one starts from PSat. Viscosity and Conductivity hand their
 * SI formulas to OwnTransport, which calls them with temperature and density.
 */
#include <cmath>

#include "core/ErrorState.h"
#include "core/Numeric.h"
#include "core/UnitConversion.h"
#include "properties/fluids/FluidClasses.h"

namespace {

// Terms 1-5 plain, then groups with exp(-delta), exp(-delta^2), exp(-delta^3).
const HelmholtzResidualModel& AmmoniaResidual() {
  // Rows read coefficient, power of delta, power of tau, unlike the benzene rows in Aromatics.cpp,
  // where tau comes first. The -0.5 in the first row has to belong to tau, since a negative power
  // of delta would diverge at zero density.
  static const HelmholtzResidualModel model{{
      {0.04554431L, 2, -0.5L},
      {0.7238548L, 1, 0.5L},
      {0.0122947L, 4, 1},
      {-1.858814L, 1, 1.5L},
      {2.141882E-11L, 15, 3},
      {-0.0143002L, 3, 0, 1, 1},
      {0.3441324L, 3, 3, 1, 1},
      {-0.2873571L, 1, 4, 1, 1},
      {0.00002352589L, 8, 4, 1, 1},
      {-0.03497111L, 2, 5, 1, 1},
      {0.02397852L, 1, 3, 1, 2},
      {0.001831117L, 8, 5, 1, 2},
      {-0.04085375L, 1, 6, 1, 2},
      {0.2379275L, 2, 8, 1, 2},
      {-0.03548972L, 3, 8, 1, 2},
      {-0.1823729L, 2, 10, 1, 2},
      {0.02281556L, 4, 10, 1, 2},
      {-0.006663444L, 3, 5, 1, 3},
      {-0.008847486L, 1, 7.5L, 1, 3},
      {0.002272635L, 2, 15, 1, 3},
      {-0.0005588655L, 4, 30, 1, 3},
  }, {}};
  return model;
}

const HelmholtzIdealModel& AmmoniaIdeal() {
  // With -1 on LogTau the constant part of cp0 / R is 1 - 1 = 0, so the PowerTau terms carry all
  // of it: at tau = 1 they give 2.550 + 4.861 - 2.746, about 4.66.
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, -15.81502L, 4.255726L},
      {IdealKind::LogTau, -1, 0},
      {IdealKind::PowerTau, 11.47433985L, 1.0L / 3},
      {IdealKind::PowerTau, -1.296211L, -1.5L},
      {IdealKind::PowerTau, 0.5706757L, -1.75L},
  }};
  return model;
}

// Filled by position: 11333 is the critical pressure in kPa and 1 / 225 the critical volume in
// m3/kg.
const FluidConstants AmmoniaConstants{50, 17.03L, 8.3144L, 405.4L, 11333, 1.0L / 225, 195.5L, 195.495L, 700, 100000,
                                      220, 550, 195.4L, 405.6L, {0.100098L, 0, 0}, {1.222L, 1, 1}, 1.5L, 2.9L,
                                      558.3L, 5660};

}  // namespace

ammonia::ammonia() : HelmholtzFluid(AmmoniaResidual(), AmmoniaIdeal()) {
  WriteFluidConstants(*this, AmmoniaConstants);
  FinishFluid(*this, AmmoniaConstants);
}

Extended ammonia::PSat(Extended T, Extended) {
  if (SaturationTemperatureInvalid(T)) return -999;
  const Extended theta = (405.4L - T) / 405.4L;
  // At 405.4 K theta is 0 and the exponent about -0.001, so the curve ends near 11320 kPa, close
  // to PCC.
  return PCC * std::exp(14.23649L - 3592.871L / T - 0.02202347L * T + 0.00002162013L * T * T +
                        0.2515515L * RealPower(theta, 1.5L));
}

Extended ammonia::rho_f(Extended T) {
  const Extended theta = (405.4L - T) / 405.4L;
  // At 405.4 K the first constant alone is left, 224.8 kg/m3, next to the critical density of 225.
  // The last argument tells the phase: 0 for liquid, 1 for vapour as in rho_g.
  return Improve_rho(T,
                     224.7745L + 470.4293L * RealPower(theta, 1.0L / 3) + 110.8694L * RealPower(theta, 2.0L / 3) +
                         115.0308L * std::max<Extended>(theta, 0),
                     0);
}

Extended ammonia::rho_g(Extended T) {
  const Extended theta = (405.4L - T) / 405.4L;
  const Extended Z = 0.3785464L - 0.8049173L * RealPower(theta, 1.0L / 3) + 4.48494L * RealPower(theta, 2.0L / 3) -
                     3.132017L * std::max<Extended>(theta, 0);
  // Real-gas law with the fitted compressibility Z; kPa over kJ/kg gives kg/m3.
  return Improve_rho(T, PSat(T, 0) / ((R / MW) * T * Z), 1);
}

Extended ammonia::ViscositySI(Extended T, Extended rhoMolar) const {
  static const Extended a[5] = {4.9931822L, -0.61122364L, 0, 0.18535124L, -0.11160946L};
  static const Extended b[13] = {-1.7999496L, 46.692621L,  -534.60794L, 3360.4074L, -13019.164L,
                                 33414.23L,   -58711.743L, 71426.686L,  -59834.012L, 33652.741L,
                                 -12027.35L,  2434.8205L,  -208.07957L};
  const Extended Ts = T / 386, sigma = 0.2957L;
  const Extended lnT = std::log(Ts);
  Extended S = 0, p = 1;
  for (int i = 0; i < 5; ++i, p *= lnT) S += a[i] * p;
  // At 300 K S is about 5.144 and eta0 about 0.1019. The factor 100 in the return line makes that
  // 10.19 micropascal seconds, and 1e-6 then gives Pa s.
  const Extended eta0 = 0.021357L * std::sqrt(MW * T) / (sigma * sigma * std::exp(S));
  Extended Bs = 0;
  for (int k = 0; k <= 12; ++k) Bs += b[k] * RealPower(Ts, -k / 2.0L);
  const Extended B = 0.6022137L * sigma * sigma * sigma * Bs;
  const Extended r2 = rhoMolar * rhoMolar, r3 = r2 * rhoMolar, r4 = r3 * rhoMolar;
  // IntegerPower takes the exponent first, whereas RealPower takes the base first.
  const Extended D = r2 * (0.219664285L / (Ts * Ts) - 0.083651107L / IntegerPower(4, Ts)) +
                     r3 * (0.0017366936L - 0.0064250359L / Ts) +
                     r4 * (0.000167668649L / (Ts * Ts) - 0.000149710093L / (Ts * Ts * Ts) +
                           0.000077012274L / IntegerPower(4, Ts));
  return (100 * eta0 * (1 + B * rhoMolar) + D) * 1e-6L;
}

Extended ammonia::ConductivitySI(Extended T, Extended rho) {
  // Temperature and density parts simply add; 300 K at zero density gives about 0.025 W/m-K.
  return 0.03589L - 0.000175L * T + 4.551E-7L * T * T + 1.685E-10L * T * T * T - 4.828E-13L * T * T * T * T +
         0.00016207L * rho + 0.0000012038L * rho * rho - 2.3139E-9L * rho * rho * rho +
         3.2749E-12L * rho * rho * rho * rho;
}

Extended ammonia::Viscosity(const PropInfoItems& Value) {
  // ViscositySI works in kmol/m3, hence the division of the mass density by MW.
  return OwnTransport(Value, true, [this](Extended T, Extended rho) { return ViscositySI(T, rho / MW); });
}

Extended ammonia::Conductivity(const PropInfoItems& Value) { return OwnTransport(Value, false, ConductivitySI); }
