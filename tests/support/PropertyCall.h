// Calls one property operation of a substance object as the evaluator does:
// the input codes and values set, the unit conversion on.
#pragma once

#include <utility>

#include "core/PropertyObject.h"
#include "core/UnitConversion.h"

using PropertyOp = Extended (PropertyObject::*)(const PropInfoItems&);

// inputs: (code, value) pairs in call order.
template <class Inputs>
Extended CallProperty(PropertyObject* o, PropertyOp op, const Inputs& inputs) {
  o->NIndVar = 0;
  PropInfoItems v;
  for (const auto& [code, value] : inputs) {
    if (o->NIndVar >= 3) break;
    ++o->NIndVar;
    o->VarType[o->NIndVar] = code;
    v[o->NIndVar] = value;
  }
  PropertyUnitConversionOn = true;
  return (o->*op)(v);
}
