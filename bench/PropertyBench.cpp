// Speed of property calls: Enthalpy(T), Temperature(h) and Entropy(T, P) of
// air, Enthalpy(T) of NH3 (a gas of NASA.DAT), the humidity ratio and the
// wet bulb of moist air, the volume of a brine and the specific heat of
// copper from its table file, called
// directly on the substance object and through the evaluator (the compiled
// equation h = Enthalpy(Air, T=T1) and the like). Prints calls per second.
// Usage: zov_bench_properties [calls]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "frontend/libraries/LibraryScan.h"
#include "properties/framework/PropertyFactory.h"
#include "solver/Evaluator.h"
#include "solver/PropertyCallCodes.h"

namespace {

using Clock = std::chrono::steady_clock;

// One property call in two forms: a member function with its inputs for the direct loop, and an
// equation for the evaluator. Both must describe the same state for the two speeds to be
// comparable.
struct Case {
  const char* title;
  Integer substance;  // 0: NH3 of NASA.DAT; 1000: Copper_OFHC of the incompressible folder
  Extended (PropertyObject::*op)(const PropInfoItems&);
  // Pairs of input code and value, in argument order. As the equations show, 1 is T, 2 is P, 3 is
  // h, 14 is R and 102 is C.
  std::vector<std::pair<Integer, Extended>> inputs;
  const char* equation;
};

// Reads the clock itself, so it must be called straight after the loop it measures. 200,000 calls
// in half a second give 400,000 per second.
double PerSecond(long calls, Clock::time_point start) {
  return calls / std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 200000;
  ProgramFolder = ZOV_DATA_DIR;
  // The equations below write their numbers with a point, as in 503.36.
  SetDecimalSeparator('.');
  SetFallbackDefaultVarInfo();
  BuildBuiltInFunctionTable();
  BuildPropertyTables();
  CreateStringPool();
  InstallPropertyLibrary();
  ActiveUnitInfo = UnitInfoRec{};
  ActiveUnitInfo.TUnits = TUnitType::KR;

  const Case cases[] = {
      {"Air Enthalpy(T)", 1, &PropertyObject::Enthalpy, {{1, 500}}, "h = Enthalpy(Air, T=T1)"},
      {"Air Temperature(h)", 1, &PropertyObject::Temperature, {{3, 503.36L}}, "T = Temperature(Air, h=h1)"},
      {"Air Entropy(T, P)", 1, &PropertyObject::Entropy, {{1, 500}, {2, 200}}, "s = Entropy(Air, T=T1, P=200)"},
      {"NH3 Enthalpy(T)", 0, &PropertyObject::Enthalpy, {{1, 500}}, "h = Enthalpy(NH3, T=T1)"},
      {"AirH2O HumRat(T,P,R)", 2, &PropertyObject::AbsHum, {{1, 293.15L}, {2, 101.325L}, {14, 0.5L}},
       "w = HumRat(AirH2O, T=293.15, P=101.325, R=0.5)"},
      {"AirH2O WetBulb(T,P,R)", 2, &PropertyObject::WetBulb, {{1, 293.15L}, {2, 101.325L}, {14, 0.5L}},
       "b = WetBulb(AirH2O, T=293.15, P=101.325, R=0.5)"},
      {"EG Density(T,C)", 112, &PropertyObject::Volume, {{1, 273.15L}, {102, 30}}, "v = Volume(EG, T=273.15, C=30)"},
      {"Copper_OFHC SpecHeat(T)", SolidLiquidSubstanceNo, &PropertyObject::SpecHeat, {{1, 500}},
       "c = SpecHeat(Copper_OFHC, T=T1)"},
  };
  // Must come before the loop, which looks up Copper_OFHC by name in IncompressibleFluidNames.
  LoadIncompressibleTables();

  TMemoryEditorText editor;
  SetEquationEditor(&editor);
  std::printf("%-24s %16s %18s\n", "call", "direct calls/s", "evaluator calls/s");
  for (const Case& c : cases) {
    // Directly on an object.
    Integer number = c.substance;
    // NH3 has no fixed number here: its record is looked up by name and added, and the number
    // returned is used. If the record is not found, the number stays 0.
    if (number == 0) {
      const Integer record = FindNASASubstance("NH3");
      number = record > 0 ? AddNASASubstance("NH3", record) : 0;
    }
    PropertyObject* obj = nullptr;
    CreatePropertyObject(number, obj);
    // ExternalStrNo counts from 1, so a name at index 4 of the list is stored as 5.
    if (obj != nullptr && number == SolidLiquidSubstanceNo)
      for (std::size_t i = 0; i < IncompressibleFluidNames.size(); ++i)
        if (IncompressibleFluidNames[i] == "Copper_OFHC") obj->ExternalStrNo = static_cast<Integer>(i) + 1;
    if (obj == nullptr || ErrorNo > 0) {
      std::printf("%s: no object (error %d)\n", c.title, static_cast<int>(ErrorNo));
      return 1;
    }
    // VarType tells the object what each slot of v holds, and both count from 1. For moist air,
    // slot 1 is code 1 with 293.15 and slot 3 is code 14 with 0.5.
    obj->NIndVar = static_cast<Integer>(c.inputs.size());
    PropInfoItems v;
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      obj->VarType[int(i) + 1] = c.inputs[i].first;
      v[int(i) + 1] = c.inputs[i].second;
    }
    // Being volatile, it keeps the compiler from dropping calls whose results are otherwise
    // unused.
    volatile Extended sink = 0;
    for (long k = 0; k < calls / 10; ++k) sink = sink + (obj->*c.op)(v);  // warm-up
    Clock::time_point start = Clock::now();
    for (long k = 0; k < calls; ++k) {
      // Set before each timed call, so every one starts with the flag on, whatever the call before
      // did to it.
      PropertyUnitConversionOn = true;
      sink = sink + (obj->*c.op)(v);
    }
    const double direct = PerSecond(calls, start);
    obj->Done();

    // Through the evaluator: the compiled equation with its inputs known.
    CreateMainBlock();
    ResetCompilerState();
    // T1 and h1 are defined for every case, though an equation uses at most one of them. The
    // values match the direct inputs, 500 and 503.36.
    editor.SetText(std::string("T1 = 500\rh1 = 503.36\r") + c.equation + "\r");
    CompileOnly = true;
    // Clears earlier errors so that the ErrorNo tested after CompileModel belongs to this compile.
    ClearErrorState();
    CompileModel(false, false);
    // The model has three equations, and only the case's own makes a property call. That is what
    // picks it out, so the order of the records does not matter.
    EquationRecHndl eqn = nullptr;
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn)
      if (e->FirstPropFunc) eqn = e;
    if (ErrorNo > 0 || eqn == nullptr) {
      std::printf("%s: compile failed: %s\n", c.title, GetMessageText(ErrorNo).c_str());
      return 1;
    }
    // Writes the input values straight into the variable records, so the evaluator finds them
    // without a solve. The first letter chooses the value: T1 gets 500 and h1 gets 503.36.
    for (const char* name : {"T1", "h1"}) {
      const Integer n = FindVariable(name);
      if (n > 0) MainBlock->Variable[n]->Value = name[0] == 'T' ? 500 : 503.36L;
    }
    // EvaluateEquation is passed no block, so the current one is set before the first call.
    CurrentBlock = MainBlock;
    for (long k = 0; k < calls / 10; ++k) sink = sink + EvaluateEquation(eqn, 0);
    start = Clock::now();
    for (long k = 0; k < calls; ++k) sink = sink + EvaluateEquation(eqn, 0);
    const double evaluated = PerSecond(calls, start);
    // Tested once after the loop, which keeps the check out of the measured time.
    if (ErrorNo > 0) {
      std::printf("%s: evaluation failed: %s\n", c.title, GetMessageText(ErrorNo).c_str());
      return 1;
    }
    if (ErrorNo > 0) {
      std::printf("%s: direct call failed: %s\n", c.title, GetMessageText(ErrorNo).c_str());
      return 1;
    }
    std::printf("%-24s %16.0f %18.0f\n", c.title, direct, evaluated);
  }
  // Detaches the editor while it still exists, as it is a local of main.
  SetEquationEditor(nullptr);
  DisposeAllModelRecords();
  return 0;
}
