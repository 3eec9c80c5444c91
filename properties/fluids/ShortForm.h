// The 12-term short forms of the residual part: fixed density and
// temperature exponents shared by every fluid that uses one; a fluid brings
// only its twelve coefficients.
#pragma once

#include "properties/helmholtz/HelmholtzTerms.h"

enum class ShortFormKind {
  NonPolar,  // six polynomial terms, then two each with exp(-delta), exp(-delta^2), exp(-delta^3)
  Polar,     // five polynomial terms, then seven exponential terms
};

// The residual model of a short form with the coefficients N1..N12.
HelmholtzResidualModel ShortFormResidual(ShortFormKind kind, const Extended (&N)[12]);
