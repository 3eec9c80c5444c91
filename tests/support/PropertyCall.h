// Calls a property operation of a substance object the way the evaluator
// does: the inputs' codes and values in order, the unit conversion on.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "core/ErrorState.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "properties/framework/PropertyFactory.h"

using PropertyOp = Extended (PropertyObject::*)(const PropInfoItems&);
using PropertyInputs = std::initializer_list<std::pair<Integer, Extended>>;

// The input codes of a property call (T=..., P=..., C=... for a concentration).
enum : Integer { cT = 1, cP = 2, cH = 3, cU = 4, cS = 5, cV = 6, cX = 7, cB = 11, cD = 12, cW = 13, cR = 14, cC = 102 };

// A property value as a double, for EXPECT_NEAR.
inline double D(Extended x) { return static_cast<double>(x); }

// inputs: (code, value) pairs in call order; a fourth and later are left out.
template <class Inputs>
Extended CallPropertyList(PropertyObject* o, PropertyOp op, const Inputs& inputs) {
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

inline Extended CallProperty(PropertyObject* o, PropertyOp op, PropertyInputs inputs) {
  return CallPropertyList(o, op, inputs);
}

// Substance objects made by the factory in SI units with K, kPa and kJ; the
// objects are freed and the units restored afterwards.
class SubstanceObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildPropertyTables();
    CreateStringPool();
    ClearErrorState();
    keptUnits_ = ActiveUnitInfo;
    Units(SpecificType::Mass);
    WarningsList().SetupForWarnings();
  }
  void TearDown() override {
    for (PropertyObject* o : objects_) o->Done();
    ActiveUnitInfo = keptUnits_;
    PropertyUnitConversionOn = true;
    ClearErrorState();
  }
  static void Units(SpecificType basis) {
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.TUnits = TUnitType::KR;
    ActiveUnitInfo.Specific = basis;
  }
  PropertyObject* Make(Integer substanceNo) {
    PropertyObject* o = nullptr;
    CreatePropertyObject(substanceNo, o);
    EXPECT_NE(o, nullptr);
    objects_.push_back(o);
    return o;
  }
  UnitInfoRec keptUnits_;
  std::vector<PropertyObject*> objects_;
};
