/*
 * Defines R124 from two Helmholtz models, a constants table and fits for its saturation line. The
 * class sits in an unnamed namespace, so other units can create one only through NewR124. The
 * constructor passes both models to the HelmholtzFluid base, writes the constants and the
 * transport coefficients, and calls FinishFluid last. The two density fits are starting values,
 * handed to Improve_rho with a phase flag: 0 for liquid, 1 for vapour.
 */
#include "properties/fluids/R124.h"

#include <cmath>

#include "properties/fluids/HelmholtzFluid.h"

namespace {

class R124 : public HelmholtzFluid<GenEOST4> {
 public:
  R124();
  // Error 4 and -999 at T <= 0; PCC at and above TCC.
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
};

// Arguments run n, t, d, c. With c = 0 the fields g and l keep their defaults and the term is the
// pure power n tau^t delta^d; with c > 0 it gains the factor exp(-delta^c). Term(0.1289674, 1.5,
// 2, 1) is thus 0.1289674 tau^1.5 delta^2 exp(-delta).
HelmholtzTerm Term(Extended n, Extended t, Extended d, Extended c) {
  HelmholtzTerm term;
  term.n = n;
  term.t = t;
  term.d = d;
  if (c > 0) {
    term.g = 1;
    term.l = c;
  }
  return term;
}

const HelmholtzResidualModel R124Residual{{
    Term(-0.01262962L, 2, 1, 0),       Term(2.168373L, 0.5L, 1, 0),      Term(-3.330033L, 1, 1, 0),
    Term(0.1610361L, 0.5L, 2, 0),      Term(-0.00009666145L, 2.5L, 2, 0), Term(0.0119131L, -1, 3, 0),
    Term(-0.002880217L, 1, 5, 0),      Term(0.001681346L, 0, 6, 0),      Term(0.00001594968L, -0.5L, 8, 0),
    Term(0.1289674L, 1.5L, 2, 1),      Term(0.00001182213L, 1, 12, 1),   Term(-0.4713997L, 2.5L, 1, 2),
    Term(-0.2412873L, -0.25L, 1, 2),   Term(0.6868066L, 1, 1, 2),        Term(-0.08621095L, 5, 1, 2),
    Term(4.728645E-6L, 2, 15, 2),      Term(0.01487933L, 15, 3, 3),      Term(-0.03001338L, 20, 3, 3),
    Term(0.001849606L, 15, 4, 4),      Term(0.0004126073L, 45, 9, 4),
}, {}};
const HelmholtzIdealModel R124Ideal{{{IdealKind::Lead, -11.669406L, 9.8760443L},
                                     {IdealKind::LogTau, 2.175638L, 0},
                                     {IdealKind::PowerTau, -7.389735L, -1},
                                     {IdealKind::PowerTau, 0.8736831L, -2},
                                     {IdealKind::PowerTau, -0.1115133L, -3}}};

const FluidConstants R124Constants{86,  136.475L, 8.314471L, 395.425L, 3624.295L, 1.0L / 560, 74, 100,
                                   450, 40000,    125,       450,      100,        395.425L,   {0.05219L, 0, 0},
                                   {1.203L, 1, 1}, 1.469L, 5.501L, 275.8L, -999};

}  // namespace

// Nothing here keeps the pointer, so the caller owns the object.
PropertyObject* NewR124() { return new R124(); }

R124::R124() : HelmholtzFluid(R124Residual, R124Ideal) {
  WriteFluidConstants(*this, R124Constants);
  const Extended vis[13] = {21, 160, 440, -466189.6L, 42555.33L, -6.918163L, 0, 100, 440, 0, 0, 0, 0};
  const Extended con[13] = {2, 120, 450, -0.0006581747L, 0.00001771932L, 8.107612E-8L, 0, 100, 440, 0, 0, 0, 0};
  // The local tables count from 0 and the object's fields from 1, so entry i lands in slot i + 1.
  for (int i = 0; i < 13; ++i) {
    VisCoef[i + 1] = vis[i];
    ConCoef[i + 1] = con[i];
  }
  vo[1] = 68.27L;
  vo[2] = -15.83L;
  vo[3] = 0;
  co[1] = 1.7L;
  co[2] = 0.7L;
  FinishFluid(*this, R124Constants);
}

// Powers of sqrt(theta): none of them leaves the real domain above TCC.
Extended R124::PSat(Extended T, Extended) {
  static const Extended c[9] = {0.00140634525829L, -7.55254401645L, 2.65472638735L, -3.09029549774L, 2.75832032779L,
                                -3.75832852856L,   -4.38424018497L, -320.196465624L, 334.477789413L};
  static const Extended e[9] = {0.5L, 1, 1.5L, 2, 2.5L, 3, 7.5L, 12, 12.5L};
  return ReducedSaturationPressure(*this, c, e, 9, T);
}

Extended R124::rho_f(Extended T) {
  // At T = TCC theta is 0, the sum vanishes and the estimate is 1/VCC = 560, the critical density.
  static const Extended c[5] = {1.74882870619L, 0.949067328957L, -1.11621079817L, 1.48079339285L, -0.291892223155L};
  static const Extended e[5] = {1.0L / 3, 2.0L / 3, 5.0L / 3, 2, 10.0L / 3};
  return Improve_rho(T, (1 + AncillarySum(c, e, 5, 1 - T / TCC)) / VCC, 0);
}

Extended R124::rho_g(Extended T) {
  // Taking exp of the sum keeps the estimate positive although the large coefficients have
  // opposite signs; at TCC it also ends at 560.
  static const Extended c[10] = {-0.763575811884L, -12.0571916705L, 454.149416628L, -3122.82329407L,
                                 10527.8490896L,   -20815.0923632L, 24519.8344454L, -16000.9273345L,
                                 4448.10597005L,   -132.784817228L};
  static const Extended e[10] = {1.0L / 3, 2.0L / 3, 4.0L / 3, 5.0L / 3, 2, 7.0L / 3, 8.0L / 3, 3, 10.0L / 3, 22.0L / 3};
  return Improve_rho(T, std::exp(AncillarySum(c, e, 10, 1 - T / TCC)) / VCC, 1);
}
