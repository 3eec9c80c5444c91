// The Martin-Hou equation of state of the refrigerants and blends and its
// saturation curves, in the model's English units (R, psia, ft3/lbm, Btu/lbm,
// Btu/lbm-R). The routines read the current fluid from MHCoeffs/MHFluidNo;
// a failure sets the error number and gives -999.
#pragma once

#include "core/Types.h"

// Working copy of the current fluid's QQ array and its fluid number.
extern double MHCoeffs[66];
extern Integer MHFluidNo;

// The state the pair routines build: x 0..1 two-phase, 100 vapour or
// supercritical, -100 compressed liquid (incompressible).
struct MHStateRec {
  Extended T = 0, P = 0, h = 0, u = 0, s = 0, v = 0, x = 0;
};
extern MHStateRec MHState;

// psia ft3 -> Btu in the integrals, and where u and h meet through P v.
constexpr Extended MHJ = 0.185053L;
constexpr Extended MHJu = 0.18509L;

Extended MHPressure(Extended v, Extended T);
Extended MHdPdv(Extended v, Extended T);
Extended MHdPdT(Extended v, Extended T);
// Saturation (bubble) pressure; form A below fluid 9, C for fluid 28, else B.
Extended MHSatPressure(Extended T);
Extended MHDewPressure(Extended T);
// T with MHSatPressure(T) = P; clears the error number on entry. A pressure
// the walk below Tc never brackets ends with error 210 and Tc - 0.01.
Extended MHSatTemperature(Extended P);
Extended MHSatLiquidDensity(Extended T);
// The vapour root of P(v, T) = P, or the saturated-liquid volume above the
// saturation pressure below Tc. When both Newton starts fail, the estimate
// (Pc/P) vc T/Tc; MHVolumeWasEstimate then reports it.
Extended MHVolume(Extended T, Extended P);
extern bool MHVolumeWasEstimate;
// Newton steps of the vapour-root searches so far: the work of a state that
// fails to resolve, which tests bound.
extern long long MHVolumeNewtonSteps;
Extended MHEnthalpy(Extended T, Extended v, Extended P);
Extended MHEntropy(Extended v, Extended T);
Extended MHLatentHeat(Extended P, Extended vf, Extended vg, Extended T);
Extended MHStateIntEnergy();

inline bool MHIsBlendRecord() { return MHCoeffs[45] > 0.001; }
