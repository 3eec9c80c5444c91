// Coefficient records of the Martin-Hou fluids: the built-in refrigerants
// and blends (fluid numbers 1..28) and the user fluids read from .QXV files
// (numbered by their substance number). A record is built on first demand
// and shared by every object of its fluid until the program ends.
#pragma once

#include <string>

#include "core/Types.h"

struct FreonPropDataRec {
  double QQ[66] = {};       // equation of state, saturation curves, constants (English units)
  double VisCoef[16] = {};  // viscosity fits, temperatures in K
  double ConCoef[16] = {};  // conductivity fits, temperatures in K
  // No equation of state was ever published for the fluid: only its
  // constants and vapour-pressure curve may be used.
  bool NoEquationOfState = false;
};
using FreonPropDataRecPtr = FreonPropDataRec*;

constexpr Integer MaxFreonPropData = 1000;

// The record of built-in fluid number 1..28 (nullptr for an unused number),
// built on the first call of the run.
FreonPropDataRecPtr GetFreonPropData(Integer fluidNo);
// The record held under n (1..1000), nullptr when none.
FreonPropDataRecPtr FreonPropData(Integer n);
// Stores rec (owned from now on) under n, freeing what was there; nullptr empties the entry.
void SetFreonPropData(Integer n, FreonPropDataRecPtr rec);
// The message name of a fluid number: the fixed names for 1..28, the
// substance table's name for 29..1000, else empty.
std::string MartinHouFluidName(Integer fluidNo);

// One record of the converted data table: fluid number and its arrays.
struct MartinHouTableRecord {
  Integer FluidNo;
  double QQ[66];
  double VisCoef[16];
  double ConCoef[16];
};
