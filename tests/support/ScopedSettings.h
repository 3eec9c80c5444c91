// Keeps the active settings records (formats, units, stop criteria,
// integration steps, default variable information) and puts them back when
// it goes out of scope, so that a test may change them freely.
#pragma once

#include "core/Settings.h"

class ScopedActiveSettings {
 public:
  ScopedActiveSettings()
      : format_(ActiveFormatInfo),
        units_(ActiveUnitInfo),
        stop_(ActiveStopCriteria),
        steps_(IntegralStepInfo),
        defaults_(ActiveDefaultVarInfo) {}
  ~ScopedActiveSettings() {
    ActiveFormatInfo = format_;
    ActiveUnitInfo = units_;
    ActiveStopCriteria = stop_;
    IntegralStepInfo = steps_;
    ActiveDefaultVarInfo = defaults_;
  }
  ScopedActiveSettings(const ScopedActiveSettings&) = delete;
  ScopedActiveSettings& operator=(const ScopedActiveSettings&) = delete;

 private:
  FormatInfoRec format_;
  UnitInfoRec units_;
  StopCriteriaRec stop_;
  IntegralStepInfoRec steps_;
  DefaultVarArray defaults_;
};
