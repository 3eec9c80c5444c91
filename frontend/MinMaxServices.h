// The min/max steps of the solve road. The analysis sits above the front end
// and installs them at start-up (RegisterAnalysisWithFrontEnd,
// analysis/MinMaxRoad.h); the Min/Max dialog before a run is a window of the
// front-end host. The number of independent variables is read from
// MinMaxSettings (core/AnalysisSettings.h).
#pragma once

#include "core/Types.h"

struct TMinMaxServices {
  // False (with its message shown) when min/max cannot run on the model.
  Boolean (*CheckDegreesOfFreedom)() = nullptr;
  // One min/max run with the stored setup; its error is left pending.
  void (*RunMinMax)() = nullptr;
};

void SetMinMaxServices(const TMinMaxServices& services);

// The installed steps. Without them min/max cannot run: error 100 saying so,
// false and no run.
Boolean CheckMinMaxDegreesOfFreedom();
void RunInstalledMinMax();

// The solve road's last Min/Max was refused before anything was optimised:
// too few or too many degrees of freedom, its dialog cancelled, or a stored
// setup that does not fit. Nothing of the solution on view is the refused
// command's; the command gives back what it held. Cleared by each compile.
extern Boolean MinMaxRefused;
