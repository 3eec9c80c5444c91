// The catalogue of the Helmholtz fluid classes: which class models which
// substance number, the shared number of a fluid listed under two names, and
// the creation of an object for a number.
#pragma once

#include <string_view>

#include "core/PropertyObject.h"
#include "core/Types.h"

using HelmholtzFluidFactory = PropertyObject* (*)(Integer substanceNo);

// A new object of the Helmholtz class that models substanceNo; nullptr when
// no class models it or its class is not part of the program yet.
PropertyObject* CreateHelmholtzFluid(Integer substanceNo);

// A further maker of catalogue classes, asked for numbers whose class this
// unit does not build itself (nullptr: none).
void RegisterHelmholtzFluidFactory(HelmholtzFluidFactory factory);

// The catalogue's class name for substanceNo, empty when none.
std::string_view HelmholtzClassName(Integer substanceNo);

// The number under which a fluid keeps its state cache and reference offsets:
// the other name's number for the four fluids listed twice, else substanceNo.
Integer HelmholtzFluidID(Integer substanceNo);

// Sets the reference-state choice of a fluid under all of its names, so that a
// choice made for one name is the one its class reads.
void SetFluidReferenceState(Integer substanceNo, Integer state);
