// The coefficient record of an ideal gas: transport correlations with their
// ranges, critical data and, for gases of data files, the cp coefficients and
// reference state. The records of the built-in gases are built once and shared
// by every object of the gas.
#pragma once

#include "core/Types.h"

struct AirPropDataRec {
  Extended MW;        // kg/kmol (data-file gases)
  Extended Tn;        // reference temperature of the cp power series; < 0 selects the hyperbolic form
  Extended TUpper;    // cp range, K (data-file gases)
  Extended TLower;
  Extended CpC[10];   // cp coefficients and their exponents (data-file gases)
  Extended CpP[10];
  Extended Tref;      // reference state (data-file gases)
  Extended PRef;
  Extended hRef;
  Extended sRef;
  Extended hfg;
  Extended xTra;
  Extended V1[8];     // [0] viscosity form code, [1..6] its coefficients
  Extended VTL, VTH;  // viscosity range, K
  Extended C1[8];     // [0] conductivity form code, [1..7] its coefficients
  Extended CTL, CTH;  // conductivity range, K
  Extended extra1, extra2;
  Extended Tc;        // K; below 0.001: none
  Extended Pc;        // kPa
  Extended vc;        // m3/kmol
  Extended omega;     // acentric factor; -1 none
  Extended Tf;        // triple point, K
  ShortString<30> GasName;
};
using AirPropDataRecPtr = AirPropDataRec*;
using AirPropDataRecHndl = AirPropDataRec**;

// Gas numbers of the built-in ideal gases; 201 is Air.
constexpr Integer FirstIdealGasNo = 201;
constexpr Integer LastIdealGasNo = 223;
constexpr Integer IdealGasRecordSlots = 225;

// The shared record of gas gasNo (1..225), built on first use. Numbers
// outside 201..223 get an empty record; numbers outside 1..225 give nil.
void GetIdealGasData(Integer gasNo, AirPropDataRecHndl& hndl);

// Releases every record and empties the table (start-up and exit).
void ClearIdealGasData();

// Form codes of the transport correlations.
Integer ViscosityForm(const AirPropDataRec& r);
Integer ConductivityForm(const AirPropDataRec& r);
