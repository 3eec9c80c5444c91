// Gases of user .IDG files: cp as a power series or in the hyperbolic form,
// with reference state, transport correlations and critical data. A file is
// read once per run; its record is cached in the substance table's entry.
#pragma once

#include <string>

#include "properties/classic/IdealG.h"
#include "properties/framework/FiniteResults.h"

class JANAFFile : public FiniteResults<IdealG> {
 public:
  explicit JANAFFile(Integer theSubstanceNo);

  Extended IntCpdt(Extended T) override;
  Extended IntCpDTdt(Extended T) override;

  // Reads an .IDG file into r; false with error 355 or 336 set.
  static bool ReadIdealGasFile(const std::string& fileName, AirPropDataRec& r);

 protected:
  Integer DataSubstanceNo() const override { return RefNo; }

 private:
  AirPropDataRec own_{};
  AirPropDataRec* ownPtr_ = &own_;
  bool loaded_ = false;
  Integer loadError_ = 0;
  std::string loadArgs_[2];
  bool Unloaded();
  const AirPropDataRec* CachedRecord() const;
};

// Releases the cached .IDG record of a substance number (the substance
// table's cache hook).
void ClearIdealGasFileCache(Integer substanceNo);
