// Residual term tables of the Helmholtz fluids (exponential terms as
// exp(-delta^c), Gaussian terms with their epsilon, carbon dioxide's
// non-analytic terms).
#pragma once

#include "properties/helmholtz/HelmholtzTerms.h"

const HelmholtzResidualModel& MethaneResidual();
const HelmholtzResidualModel& EthaneResidual();
const HelmholtzResidualModel& CarbonDioxideResidual();
const HelmholtzResidualModel& R134aResidual();
const HelmholtzResidualModel& R22Residual();
const HelmholtzResidualModel& R32Residual();
const HelmholtzResidualModel& R152aResidual();
const HelmholtzResidualModel& HeliumResidual();
const HelmholtzResidualModel& NeonResidual();
