// What the program knows of one substance, read from the constants of its own
// property object: the text the Fluid Info button shows.
#pragma once

#include <string>

#include "core/Types.h"

// Lines "Label: value units" in the document's unit system: the name and the
// kind of model, molar mass, critical point, triple point, normal boiling
// point, acentric factor, the range of the equation of state and the
// reference state where the fluid has them. A constant the model does not
// hold is left out. Empty for a number that is no substance. The error state
// is left as it was found.
std::string FluidInfoText(Integer substanceNo);
