// Gases of NASA.DAT (the nine-coefficient polynomials of up to three
// temperature ranges per gas) and the record layout of that file.
#pragma once

#include <string>
#include <string_view>

#include "core/PropertyTables.h"
#include "properties/classic/IdealG.h"
#include "properties/framework/FiniteResults.h"

struct NASARec {
  std::string Name;      // at most 20 characters
  Integer NRanges = 0;   // 1..3
  double MW = 0;         // kg/kmol
  double H0 = 0;         // enthalpy of formation at 298.15 K, J/mol; carried only
  double TMin[3] = {}, TMax[3] = {};
  double N[3][8] = {};   // exponents of the seven cp terms of each range
  double A[3][7] = {};   // a1..a7
  double B[3][2] = {};   // b1 (enthalpy), b2 (entropy)
};

// The 497 bytes of a record (little-endian).
std::string EncodeNASARecord(const NASARec& r);
// NRanges is clamped to 1..3 and the name to 20 characters.
NASARec DecodeNASARecord(std::string_view bytes);
// What makes the record's numbers unusable as a gas (no molar mass, an
// unordered or empty temperature range, a value that is not finite, an
// exponent beyond any cp form), or nullptr for a sound record.
const char* NASARecordFault(const NASARec& r);

// The program's NASA.DAT: found without regard to case in the system folder
// of the user library; empty when missing.
std::string NASADatPath();

class NASAGAS : public FiniteResults<IdealG> {
 public:
  explicit NASAGAS(Integer NASAIDNumber);

  NASARec theNASARec;

  // cp (kJ/kmol-K), H (kJ/kmol) and S (kJ/kmol-K) at T (K).
  void Compute(Extended& cp, Extended& H, Extended& S, Extended T);
  Extended IntCpdt(Extended T) override;
  Extended IntCpDTdt(Extended T) override;
  Extended Phase(const PropInfoItems& Value) override;

 private:
  // Set when the record could not be read: every computation repeats it
  // instead of working from zeros.
  Integer loadError_ = 0;
  std::string loadErrorArg1_, loadErrorArg2_;
  bool Unloaded();
};
