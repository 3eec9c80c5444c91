// The work of the Helmholtz equations of state.
#pragma once

// Evaluations of a residual part by the HelmholtzEvaluators (a density
// search step or a general point), all fluids together: tests bound a
// property call's work by it.
inline long long HelmholtzResidualEvaluations = 0;
