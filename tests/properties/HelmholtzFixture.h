// The engine state the Helmholtz-fluid tests start from and leave behind:
// property tables, SI units with K, kPa and kJ, no remembered state, no
// warnings; water objects made through the factory.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "properties/framework/PropertyFactory.h"
#include "properties/helmholtz/GenEOS.h"
#include "support/KeptWarnings.h"
#include "support/PropertyCall.h"

using Op = PropertyOp;
using Inputs = std::vector<std::pair<Integer, Extended>>;

class HelmholtzFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildPropertyTables();
    CreateStringPool();
    ClearErrorState();
    kept_ = ActiveUnitInfo;
    SI();
    ForgetEOSLastState();
    CompileEnv().Warnings.clear();
  }
  void TearDown() override {
    JacobianEvalDepth = 0;
    AbortFlag = false;
    for (PropertyObject* o : objects_) o->Done();
    ActiveUnitInfo = kept_;
    PropertyUnitConversionOn = true;
    ClearErrorState();
    ForgetEOSLastState();
    CompileEnv().Warnings.clear();
  }
  // SI with K, kPa and kJ.
  static void SI(SpecificType basis = SpecificType::Mass) {
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.TUnits = TUnitType::KR;
    ActiveUnitInfo.Specific = basis;
  }
  static void English(SpecificType basis = SpecificType::Mass) {
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.Units = UnitType::Eng;
    ActiveUnitInfo.TUnits = TUnitType::CF;
    ActiveUnitInfo.Specific = basis;
  }
  // Made through the property factory, as a model asks for it.
  PropertyObject* Made(Integer n) {
    PropertyObject* o = nullptr;
    CreatePropertyObject(n, o);
    EXPECT_NE(o, nullptr) << n;
    if (o) objects_.push_back(o);
    return o;
  }
  PropertyObject* Water() { return Made(56); }
  GenEOS* Fluid(Integer n) { return dynamic_cast<GenEOS*>(Made(n)); }
  static Extended Call(PropertyObject* o, Op op, const Inputs& inputs) { return CallPropertyList(o, op, inputs); }
  UnitInfoRec kept_;
  ScopedKeptWarnings keptWarnings_;
  std::vector<PropertyObject*> objects_;
};
