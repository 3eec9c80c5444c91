// The equation of state of water substance under the classic steam model: a
// Helmholtz function of density (g/cm3) and temperature (K) made of a base
// function, a 40-term residual and an ideal-gas part; the vapour-pressure and
// sublimation equations, the saturation state by equal Gibbs energies, ice,
// and the single-phase state at a temperature and pressure.
//
// Units inside: T in K, rho in g/cm3, P in MPa, kJ/kg, kJ/kg-K. The routines
// that say so take or give pressure in kPa. Failures go through ErrorNo.
#pragma once

#include "core/Types.h"

// The constants block of the model, created by the first steam object and
// released at exit.
struct SteamConstantsRec {
  Extended Ti[4], rhoi[4], betai[4], alphai[4];
  Extended b[10], B[10];
  Extended g[40];
  Integer k[40], l[40];
  Extended C[18];
  Extended a[8];
};
extern SteamConstantsRec* SteamConstants;

constexpr Extended SteamGasConstant = 0.461522L;  // kJ/kg-K
constexpr Extended SteamFailValue = 999;

// Fills the constants block (creating it when absent) and forgets the
// base-coefficient cache.
void InitSteamConstants();
// Creates and fills the block when it does not exist yet.
void EnsureSteamConstants();
// Forgets the three caches of the equation of state.
void InvalidateSteamEquationCaches();

// Results of the base function at (T, rho).
struct SteamBaseResult {
  Extended y = 0, Z = 0, dZdy = 0, U = 0, S = 0;  // U/(RT), S/R
};
void SteamBaseCoefficients(Extended T);
SteamBaseResult SteamBaseFunction(Extended T, Extended rho);
// Residual pressure (MPa) and its density derivative, U/(RT) and S/R of the
// residual function; cached on (rho, T).
struct SteamResidualResult {
  Extended P = 0, dPdrho = 0, U = 0, S = 0;
};
SteamResidualResult SteamResidualFunction(Extended rho, Extended T);
// Residual functions worked out (not taken from the cache), all calls
// together: tests bound a property call's work by it.
inline long long SteamResidualEvaluations = 0;
// U/(RT) and S/R of the ideal gas; cached on T.
void SteamIdealGasPart(Extended T, Extended& U, Extended& S);
// U/(RT), H/(RT), S/R of water at (T, rho).
void SteamStateFunctions(Extended T, Extended rho, Extended& U, Extended& H, Extended& S);
// The density at (T, P in MPa) by Newton steps from rhoGuess; dPdrho the last slope.
void SteamDensityFromTP(Extended T, Extended rhoGuess, Extended P, Extended& rho, Extended& dPdrho);

// Vapour pressure of water over ice, kPa, T in K.
Extended IceSublimationPressure(Extended T);
// Vapour pressure (sublimation pressure below 273.15 K) from the correlation, MPa.
Extended SteamSaturationPressure(Extended T);
// T dPsat/dT of the branch above 314 K, MPa.
Extended SteamTdPsatdT(Extended T);
// Liquid and vapour densities at (T, P in MPa) and the Gibbs difference
// G_liquid/(RT) - G_vapour/(RT).
void SteamSaturationResidual(Extended T, Extended P, Extended& rhoL, Extended& rhoV, Extended& dG);
// The saturation state at T by equal Gibbs energies; guesses of 0 mean none.
void SteamSaturationAtT(Extended T, Extended rhoLGuess, Extended rhoVGuess, Extended& P, Extended& rhoL,
                        Extended& rhoV);
// Saturation (or sublimation) temperature of P in kPa; 999 on failure.
Extended SteamSaturationTemperature(Extended PkPa);
Extended SteamLowPressureTsat(Extended P);

// Ice at (P in kPa, T): sublimation pressure (MPa), v, s, h, u.
void IceProperties(Extended PkPa, Extended T, Extended& Ps, Extended& v, Extended& s, Extended& h, Extended& u);
Extended IceEnthalpy(Extended Ps, Extended T);
Extended IceEntropy(Extended Ps, Extended T);

// Both saturated phases at T: P in kPa, vf, vg, sg, sf, hg, hf, ug, uf; all
// 999 on failure (137 below 100 K, 209 above 647.1421 K).
void SteamSaturationProperties(Extended T, Extended& P, Extended& vf, Extended& vg, Extended& sg, Extended& sf,
                               Extended& hg, Extended& hf, Extended& ug, Extended& uf);
// One phase at (T, P in kPa): u, h, s, phase code (100 vapour or
// supercritical, -100 liquid or ice), v.
void SteamPropertiesTP(Extended T, Extended PkPa, Extended& u, Extended& h, Extended& s, Extended& phase,
                       Extended& v);
