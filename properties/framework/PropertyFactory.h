// The factory of substance objects and the run-time resolution of substance
// names held in string variables. Numbers whose class is not yet part of the
// program get a base PropertyObject, whose operations answer "not available"
// (silently while Checking is set).
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

class PropertyObject;

// The substance number of every incompressible solid or liquid read from a
// table file; its object tells which by ExternalStrNo.
constexpr Integer SolidLiquidSubstanceNo = 1000;

// Creates the object of substance SubstanceNo and stores it in Obj:
// SubstanceNo set, HelpContext the entry's help for numbers below 80 (else 0),
// NextObject nil, the table entry marked in use (numbers up to 999). A number
// outside 0..1000 creates nothing and leaves Obj as passed.
void CreatePropertyObject(Integer SubstanceNo, PropertyObject*& Obj);
// At run time: the substance named by pool string StrIndex (trimmed, upper
// case) replaces Obj, the current object of its reference in Equation's
// FirstPropFunc chain; the old object is freed and Obj refers to the new one.
// An unknown name may be a gas of NASA.DAT (appended, 375 beyond 1000
// substances) or an incompressible fluid (substance 1000); else error 29 (help
// 360). Obj missing from the chain: error 353, Obj unchanged.
void ResolveSubstanceName(Integer StrIndex, EquationRecHndl Equation, PropertyObject*& Obj);

// Names of the incompressible fluids (table-file names without ".LKT") found
// by the library scan at start-up, in scan order; substance 1000 refers to
// one by its 1-based position (ExternalStrNo).
extern std::vector<std::string> IncompressibleFluidNames;
