/*
 * Loads a fluid's constants into a GenEOS object and evaluates saturation fits that are sums of
 * powers of theta. WriteFluidConstants must run before FinishFluid, which shifts the reference
 * state of the fluid those constants describe.
 */
#include "properties/fluids/HelmholtzFluid.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/Numeric.h"
#include "core/ExpKernel.h"

void WriteFluidConstants(GenEOS& f, const FluidConstants& c) {
  f.ID = c.ID;
  f.isBlend = false;
  f.R = c.R;
  f.TCC = c.TCC;
  f.Tf = c.Tf;
  f.DipoleV = c.DipoleV;
  f.DELTAH_Fusion = c.DELTAH_Fusion;
  f.TPlotLow = c.TPlotLow;
  f.TPlotHigh = c.TPlotHigh;
  f.TCorrMin = c.TCorrMin;
  f.TCorrMax = c.TCorrMax;
  f.PCorrMax = c.PCorrMax;
  f.PCC = c.PCC;
  f.VCC = c.VCC;
  f.MW = c.MW;
  f.TSurTenMin = c.TSurTenMin;
  f.TSurTenMax = c.TSurTenMax;
  for (int i = 0; i < 3; ++i) {
    f.SurTenC[i] = c.SurTenC[i];
    f.SurTenX[i] = c.SurTenX[i];
  }
}

void FinishFluid(GenEOS& f, const FluidConstants& c) {
  f.ShiftReference();
  f.ek = c.ek;
  f.sigmaLJ = c.sigmaLJ;
}

Extended AncillarySum(const Extended* c, const Extended* e, int n, Extended theta) {
  const RealPowersOf power(theta);
  Extended s = 0;
  for (int i = 0; i < n; ++i) s += c[i] * power(e[i]);
  return s;
}

bool SaturationTemperatureInvalid(Extended T) {
  // Written as T > 0 so that a NaN is rejected as well.
  if (T > 0) return false;
  SetError(4);
  return true;
}

Extended ReducedSaturationPressure(const GenEOS& f, const Extended* c, const Extended* e, int n, Extended T) {
  if (SaturationTemperatureInvalid(T)) return -999;
  // At TCC theta is zero, so a fit with positive exponents returns exactly PCC.
  return f.PCC * KernelExp(f.TCC / T * AncillarySum(c, e, n, 1 - T / f.TCC));
}
