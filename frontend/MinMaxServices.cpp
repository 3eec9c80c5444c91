/*
 * Keeps the min/max steps last handed to SetMinMaxServices and forwards calls to them. Each
 * pointer is tested on its own, so one missing step raises the explained error without blocking
 * the other.
 */
#include "frontend/MinMaxServices.h"

#include "core/ErrorState.h"
#include "core/MessageTable.h"

namespace {

TMinMaxServices Installed;

void ReportUnavailable() {
  ErrorText = "Min/Max cannot run: this part of ZOV is not available.";
  SetError(ExplainedError);
}

}  // namespace

Boolean MinMaxRefused = false;

void SetMinMaxServices(const TMinMaxServices& services) { Installed = services; }

Boolean CheckMinMaxDegreesOfFreedom() {
  if (!Installed.CheckDegreesOfFreedom) {
    ReportUnavailable();
    return false;
  }
  return Installed.CheckDegreesOfFreedom();
}

void RunInstalledMinMax() {
  if (!Installed.RunMinMax) {
    ReportUnavailable();
    return;
  }
  Installed.RunMinMax();
}
