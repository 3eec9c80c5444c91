#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/EvalContext.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "frontend/libraries/LibraryScan.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/fluids/FluidGroupB.h"
#include "properties/fluids/FluidGroupE.h"
#include "properties/framework/PropertyFactory.h"
#include "solver/Evaluator.h"
#include "solver/PropertyCallCodes.h"
#include "support/TempFolder.h"

namespace {

// Whole models with property calls, compiled and solved as the Solve command
// does, in C, kPa, kJ and mass units, with the shipped NASA.DAT.
class PropertyModelTest : public CompileDriverFixture {
 protected:
  void SetUp() override {
    CompileDriverFixture::SetUp();
    keptUnits_ = ActiveUnitInfo;
    keptFolder_ = ProgramFolder;
    ActiveUnitInfo = UnitInfoRec{};
    ProgramFolder = ZOV_DATA_DIR;
    BuildPropertyTables();
    InstallPropertyLibrary();
    WarningsList().SetupForWarnings();
    // The fixture's environment hands its warnings on to the list, as the
    // program's does.
    WarningSink = &AddWarningToList;
  }
  void TearDown() override {
    WarningSink = nullptr;
    ActiveUnitInfo = keptUnits_;
    ProgramFolder = keptFolder_;
    PropertyUnitConversionOn = true;
    CompileDriverFixture::TearDown();
  }
  void SolveText(const std::string& text) {
    editor.SetText(text);
    CompileOnly = false;
    CompileModel(false, false);
  }
  static Extended ValueOf(const std::string& name) {
    VariableHndl v = Var(name);
    EXPECT_NE(v, nullptr) << name;
    return v ? v->Value : -1;
  }
  // The first equation of the main block that holds a property call.
  static EquationRecHndl PropertyEquation() {
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn)
      if (e->FirstPropFunc) return e;
    return nullptr;
  }
  UnitInfoRec keptUnits_;
  std::string keptFolder_;
  RecordingUi ui;
  ScopedUiHost scopedUi{ui};
};

TEST_F(PropertyModelTest, AirAndGasesOfTheShippedFile) {
  SolveText(
      "T1 = 26.85\r"
      "h1 = Enthalpy(Air, T=T1)\r"
      "s1 = Entropy(Air, T=T1, P=101.325)\r"
      "T2 = Temperature(Air, h=1046.31016)\r"
      "h3 = Enthalpy(NH3, T=726.85)\r"
      "c4 = Cp(N2, T=726.85)\r"
      "v5 = Volume(Air, T=T1, P=100)\r"
      "d5 = Density(Air, T=T1, P=100)\r"
      "F$ = FluidType$(Air)\r"
      "P$ = Phase$(Air, T=T1, P=100)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(ValueOf("h1"), 300.43L, 5e-6);
  EXPECT_NEAR(ValueOf("s1"), 5.7016L, 5e-5);
  EXPECT_NEAR(ValueOf("T2"), 726.85L, 5e-5);
  EXPECT_NEAR(ValueOf("h3"), -785.0651L, 5e-5);
  EXPECT_NEAR(ValueOf("c4"), 1.163573L, 5e-7);
  EXPECT_NEAR(ValueOf("d5") * ValueOf("v5"), 1, 1e-15);
  EXPECT_EQ(PooledString(static_cast<Integer>(ValueOf("F$"))), "Ideal");
  EXPECT_EQ(PooledString(static_cast<Integer>(ValueOf("P$"))), "ideal gas");
  EXPECT_TRUE(WarningsList().Lines.empty());
}

// An R22_mh refrigeration cycle: evaporator -10 C, condenser 40 C,
// isentropic compression.
const char* const kR22Cycle =
    "h1 = Enthalpy(R22_mh, T=-10, x=1)\r"
    "s1 = Entropy(R22_mh, T=-10, x=1)\r"
    "P_c = Pressure(R22_mh, T=40, x=0)\r"
    "h2 = Enthalpy(R22_mh, P=P_c, s=s1)\r"
    "T2 = Temperature(R22_mh, P=P_c, s=s1)\r"
    "h3 = Enthalpy(R22_mh, T=40, x=0)\r"
    "COP = (h1-h3)/(h2-h1)\r"
    "P5 = Pressure(R22_mh, T=80, h=300)\r"
    "mu2 = Viscosity(R22_mh, P=P_c, s=s1)\r"
    "k3 = Conductivity(R22_mh, T=40, x=0)";

TEST_F(PropertyModelTest, R22RefrigerationCycle) {
  SolveText(kR22Cycle);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(ValueOf("h1"), 246.5095, 5e-5);
  EXPECT_NEAR(ValueOf("s1"), 0.9438697, 5e-8);
  EXPECT_NEAR(ValueOf("P_c"), 1532.896, 5e-4);
  EXPECT_NEAR(ValueOf("h2"), 283.4309, 5e-5);
  EXPECT_NEAR(ValueOf("T2"), 64.22241, 5e-6);
  EXPECT_NEAR(ValueOf("h3"), 94.89144, 5e-6);
  EXPECT_NEAR(ValueOf("COP"), 4.106503, 5e-7);
  EXPECT_NEAR(ValueOf("P5"), 1278.640, 5e-4);
  EXPECT_NEAR(ValueOf("mu2"), 1.624256e-5, 5e-12);
  EXPECT_NEAR(ValueOf("k3"), 0.07775324, 5e-9);
}

// The simple record's saturated-liquid viscosity against the program's own
// R22 every 5 K over the record's liquid range (170 to 360 K), and where its
// error peaks near the top.
TEST_F(PropertyModelTest, R22SimpleRecordLiquidViscosityFollowsR22) {
  RegisterHelmholtzFluidFactory(CreateHelmholtzFluid);
  std::string text;
  std::vector<double> temperatures;
  for (int kelvin = 170; kelvin <= 360; kelvin += 5) temperatures.push_back(kelvin - 273.15);
  temperatures.push_back(343 - 273.15);
  for (size_t i = 0; i < std::size(temperatures); ++i) {
    const std::string T = std::to_string(temperatures[i]), n = std::to_string(i);
    text += "mu_" + n + " = Viscosity(R22, T=" + T + ", x=0)\r";
    text += "mh_" + n + " = Viscosity(R22_mh, T=" + T + ", x=0)\r";
  }
  SolveText(text);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  for (size_t i = 0; i < std::size(temperatures); ++i) {
    const std::string n = std::to_string(i);
    EXPECT_NEAR(ValueOf("mh_" + n) / ValueOf("mu_" + n), 1, 0.03) << temperatures[i];
  }
}

PropertyObject* HelmholtzGroupsBAndE(Integer n) {
  PropertyObject* o = CreateHelmholtzFluidGroupB(n);
  return o != nullptr ? o : CreateHelmholtzFluidGroupE(n);
}

// An R1234yf cycle: evaporator 0 C, condenser 40 C, isentropic compressor
// (its outlet enthalpy found by Newton from the entropy), throttle; every
// state read back from its pressure and enthalpy.
TEST_F(PropertyModelTest, R1234yfRefrigerationCycle) {
  RegisterHelmholtzFluidFactory(HelmholtzGroupsBAndE);
  SolveText(
      "P_e = Pressure(R1234yf, T=0, x=1)\r"
      "h1 = Enthalpy(R1234yf, T=0, x=1)\r"
      "s1 = Entropy(R1234yf, T=0, x=1)\r"
      "P_c = Pressure(R1234yf, T=40, x=0)\r"
      "s1 = Entropy(R1234yf, P=P_c, h=h2)\r"
      "T2 = Temperature(R1234yf, P=P_c, s=s1)\r"
      "h3 = Enthalpy(R1234yf, T=40, x=0)\r"
      "h4 = h3\r"
      "COP = (h1-h4)/(h2-h1)\r"
      "T1r = Temperature(R1234yf, P=P_e, h=h1)\r"
      "T2r = Temperature(R1234yf, P=P_c, h=h2)\r"
      "T3r = Temperature(R1234yf, P=P_c, h=h3)\r"
      "T4r = Temperature(R1234yf, P=P_e, h=h4)\r"
      "x2 = Quality(R1234yf, P=P_c, h=h2)\r"
      "s_g = Entropy(R1234yf, T=40, x=1)");
  RegisterHelmholtzFluidFactory(CreateHelmholtzFluidGroupB);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // The saturated vapour's entropy rises from 0 C to 40 C: the isentropic
  // outlet is just inside the two-phase region at 40 C.
  EXPECT_GT(ValueOf("s_g"), ValueOf("s1"));
  EXPECT_NEAR(ValueOf("T2"), 40, 1e-6);
  EXPECT_GT(ValueOf("x2"), 0.95);
  EXPECT_LT(ValueOf("x2"), 1);
  EXPECT_GT(ValueOf("COP"), 3);
  EXPECT_LT(ValueOf("COP"), 8);
  EXPECT_NEAR(ValueOf("T2r"), ValueOf("T2"), 1e-6);
  EXPECT_NEAR(ValueOf("T4r"), 0, 1e-6);
  EXPECT_NEAR(ValueOf("T1r"), 0, 1e-6);
  EXPECT_NEAR(ValueOf("T3r"), 40, 1e-6);
}

TEST_F(PropertyModelTest, MartinHouFluidWithoutEquationOfState) {
  SolveText("P = P_sat(HFE7500, T=100)\rT = T_sat(HFE7500, P=P)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(ValueOf("T"), 100, 1e-3);
  // Compiling checks the call silently; evaluating it reports the gap.
  ClearErrorState();
  SolveText("h = Enthalpy(HFE7500, T=30, x=0.5)");
  EXPECT_EQ(ErrorNo, 215);
  EXPECT_EQ(std::string(ErrorArgs[1]), "Enthalpy");
}

TEST_F(PropertyModelTest, CallsAnIdealGasCannotAnswer) {
  struct Case {
    const char* model;
    Integer error;
  } compiled[] = {
      {"h = Enthalpy(Air, T=300, P=100)", 102},  {"h = Enthalpy(Air, P=100)", 109},
      {"T = Temperature(Air, P=100)", 104},      {"x = Quality(Air, T=300, P=100)", 103},
      {"t = T_crit(Air)", 334},                  {"h = Enthalpy(Foo, T=1)", 29},
  };
  for (const Case& c : compiled) {
    SCOPED_TRACE(c.model);
    ClearErrorState();
    CompileText(c.model);
    EXPECT_EQ(ErrorNo, c.error) << GetMessageText(ErrorNo);
  }
  ClearErrorState();
  SolveText("h = Enthalpy(Air, T=-300)");
  EXPECT_EQ(ErrorNo, 143);
}

TEST_F(PropertyModelTest, AWarningOfTheSpeciesRangeAndTwoCallsOfOneCode) {
  SolveText("h = Enthalpy(C2H6, T=-73.35) - Enthalpy(C2H6, T=-73.15)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_EQ(WarningsList().Lines.size(), 1u);
  EXPECT_NE(WarningsList().Lines[0].find("C2H6"), std::string::npos);
  EXPECT_NEAR(ValueOf("h"), -0.2 * 1.38607, 1e-3);  // cp at 199.9 K
  // Both objects were used and are ready again for the next evaluation.
  EquationRecHndl e = PropertyEquation();
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->FirstPropFunc->NextObject, nullptr);
  EXPECT_LT(e->FirstPropFunc->CodeCharNo, 0);
  EXPECT_LT(e->FirstPropFunc->NextObject->CodeCharNo, 0);

  // A call whose object is missing from the chain.
  PropertyObject* second = e->FirstPropFunc->NextObject;
  e->FirstPropFunc->NextObject = nullptr;
  CurrentBlock = MainBlock;
  ClearErrorState();
  EXPECT_EQ(EvaluateEquation(e, 0), -999);
  EXPECT_EQ(ErrorNo, 328);
  e->FirstPropFunc->NextObject = second;
  ClearErrorState();
}

TEST_F(PropertyModelTest, AStringValuedNameIsResolvedAgainOnlyWhenItChanges) {
  // The name is not known when the call is compiled: it is resolved at run time.
  SolveText("h = Enthalpy(G$, T=300)\rG$ = 'N2'");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  const Extended hN2 = ValueOf("h");
  EquationRecHndl e = PropertyEquation();
  ASSERT_NE(e, nullptr);
  PropertyObject* first = e->FirstPropFunc;
  EXPECT_EQ(first->SubstanceNo, 12);

  VariableHndl h = Var("h");
  VariableHndl g = Var("G$");
  ASSERT_TRUE(h && g);
  CurrentBlock = MainBlock;
  h->Value = 0;
  EvaluateEquation(e, 0);
  EXPECT_EQ(e->FirstPropFunc, first);

  // A new string value: the call site gets the object of that name.
  g->Value = InternString("O2");
  const Extended r = EvaluateEquation(e, 0);
  ASSERT_EQ(ErrorNo, 0);
  PropertyObject* second = e->FirstPropFunc;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->SubstanceNo, 14);
  EXPECT_NE(-r, hN2);
  EvaluateEquation(e, 0);
  EXPECT_EQ(e->FirstPropFunc, second);
}

TEST_F(PropertyModelTest, AFluidOfTheIncompressibleListHasItsOwnType) {
  TempFolder folder;
  folder.Write("USERLIB/ZOV_System/Incompressible/fluids.txt", "Water_ice\nGlycerin \n");
  ProgramFolder = folder.Root();
  SolveText("F$ = FluidType$(G$)\rk = isIdealGas(G$)\rG$ = '  glycerin'");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(PooledString(static_cast<Integer>(ValueOf("F$"))), "SL fluid");
  EXPECT_EQ(ValueOf("k"), -1);
  SolveText("F$ = FluidType$(G$)\rG$ = 'Sand'");
  EXPECT_EQ(ErrorNo, 29);
}

}  // namespace

namespace {

// The shipped solid and liquid tables: names known when compiled, a constant,
// a name held in a string variable that changes to another table's.
TEST_F(PropertyModelTest, SolidsAndLiquidsOfTheShippedTables) {
  const std::vector<std::string> keptNames = IncompressibleFluidNames, keptCategories = IncompressibleCategories;
  LoadIncompressibleTables();
  ActiveUnitInfo.TUnits = TUnitType::KR;
  SolveText(
      "k = Conductivity(Copper_OFHC, T=77)\r"
      "c = SpecHeat(Therminol_66, T=T1)\r"
      "T1 = 350\r"
      "rho = Density(Seawater_35, T=300)\r"
      "h = Enthalpy(EG_Water_50, T=300, P=200)\r"
      "M = MolarMass(Copper_OFHC)\r"
      "c2 = SpecHeat(S$, T=295)\r"
      "S$ = 'Copper_OFHC'\r"
      // Functions whose inputs may be left out, written without them.
      "T_f = FreezingPt(Aluminum)\r"
      "P$ = Phase$(Aluminum)\r"
      "Q$ = Phase$('Therminol_66')");
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(ValueOf("T_f"), 933.61L, 1e-9);
  EXPECT_EQ(PooledString(static_cast<Integer>(ValueOf("P$"))), "incompressible solid");
  EXPECT_EQ(PooledString(static_cast<Integer>(ValueOf("Q$"))), "incompressible liquid");
  EXPECT_NEAR(ValueOf("k"), 547.1997L, 1e-4);
  EXPECT_NEAR(ValueOf("c"), 1.757358L, 1e-7);
  EXPECT_NEAR(ValueOf("rho"), 1022.979L, 1e-4);
  EXPECT_NEAR(ValueOf("h"), 6.3727006L, 1e-7);
  EXPECT_NEAR(ValueOf("M"), 63.546L, 1e-12);
  EXPECT_NEAR(ValueOf("c2"), 0.38912695L, 1e-8);
  EXPECT_TRUE(WarningsList().Lines.empty());

  {
    SolveText("c2 = SpecHeat(S$, T=295)\rS$ = 'Copper_OFHC'");
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EquationRecHndl e = PropertyEquation();
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(ValueOf("c2"), 0.38912695L, 1e-8);
    PropertyObject* copper = e->FirstPropFunc;
    CurrentBlock = MainBlock;
    EvaluateEquation(e, 0);
    EXPECT_EQ(e->FirstPropFunc, copper);
    // Another table's name: the call site gets that substance's object.
    Var("S$")->Value = InternString(" aluminum");
    Var("c2")->Value = 0;
    const Extended r = EvaluateEquation(e, 0);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_NEAR(-r, 0.8797303L + (0.8969045L - 0.8797303L) * 20 / 23.15L, 1e-7);
  }
  // A call the table cannot answer is refused when compiled.
  SolveText("rho = Density(Aluminum, T=300)");
  EXPECT_EQ(GetMessageText(ErrorNo), "Data for Density do not exist for Aluminum.");
  IncompressibleFluidNames = keptNames;
  IncompressibleCategories = keptCategories;
}

TEST_F(PropertyModelTest, SteamAndWaterInAModel) {
  SolveText(
      "h1 = Enthalpy(Water, T=100, x=0)\r"
      "h2 = Enthalpy(Steam, T=226.85, P=1000)\r"
      "T3 = Temperature(Steam, P=1000, h=2000)\r"
      "x3 = Quality(Steam, P=1000, h=2000)\r"
      "Enthalpy(Steam_NBS, T=T4, P=1000) = h2\r"
      "P$ = Phase$(R718, T=T4, P=1000)\r"
      "v5 = Volume(Ice, T=-13.15, P=101.325)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(ValueOf("h1"), 419.0636, 5e-5);
  EXPECT_NEAR(ValueOf("h2"), 2889.987, 5e-4);
  EXPECT_NEAR(ValueOf("T3"), 179.9163, 5e-5);
  EXPECT_NEAR(ValueOf("x3"), 0.614007, 5e-7);
  EXPECT_NEAR(ValueOf("T4"), 226.85, 1e-5);
  EXPECT_EQ(PooledString(static_cast<Integer>(ValueOf("P$"))), "superheated");
  EXPECT_NEAR(ValueOf("v5"), 0.00108861107, 1e-11);
}

TEST_F(PropertyModelTest, SteamCallsRefusedWhenCompiled) {
  struct Case {
    const char* model;
    Integer error;
  } compiled[] = {
      {"h = Enthalpy(Steam, T=100)", 201},
      {"h = Enthalpy(Steam, T=100, T=200)", 202},
      {"h = Enthalpy(Steam, T=100, h=200)", 203},
      {"t = T_sat(Water, T=100)", 213},
      {"h = Enthalpy(Steam, T=100, W=0.01)", 28},
  };
  for (const Case& c : compiled) {
    SCOPED_TRACE(c.model);
    ClearErrorState();
    CompileText(c.model);
    EXPECT_EQ(ErrorNo, c.error) << GetMessageText(ErrorNo);
  }
}

TEST_F(PropertyModelTest, MoistAirAndBrinesInAModel) {
  SolveText(
      "Enthalpy(AirH2O, T=T1, P=101.325, R=0.5) = 38.5616\r"
      "w1 = HumRat(AirH2O, T=T1, P=101.325, R=0.5)\r"
      "R2 = RelHum(AirH2O, T=30, P=101.325, w=0.0106034)\r"
      "Density(EG, T=T3, C=30) = 1044.9718\r"
      "h4 = Enthalpy(EG, T=0, C=30, P=101.325)\r"
      "Tf = FreezingPt(CaCl2, C=25)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(ValueOf("T1"), 20, 1e-4);
  EXPECT_NEAR(ValueOf("w1"), 0.0072621, 5e-8);
  EXPECT_NEAR(ValueOf("R2"), 0.4, 5e-6);
  EXPECT_NEAR(ValueOf("T3"), 0, 5e-4);
  EXPECT_GT(ValueOf("h4"), 0);
  EXPECT_NEAR(ValueOf("Tf"), -29.0463, 5e-5);
}

TEST_F(PropertyModelTest, MoistAirAndBrineCallsRefusedWhenCompiled) {
  struct Case {
    const char* model;
    Integer error;
  } compiled[] = {
      {"h = Enthalpy(AirH2O, T=20, P=101.325)", 127},
      {"s = Entropy(AirH2O, T=20, P=101.325)", 133},
      {"M = MolarMass(AirH2O)", 337},
      {"h = Enthalpy(EG, T=20, C=30)", 758},
      {"v = Volume(NaCl, T=20)", 756},
  };
  for (const Case& c : compiled) {
    SCOPED_TRACE(c.model);
    ClearErrorState();
    CompileText(c.model);
    EXPECT_EQ(ErrorNo, c.error) << GetMessageText(ErrorNo);
  }
}

// One process, one model after another: the first is solved and freed with
// everything it compiled before the next is compiled. Nothing of the first
// may still be current; a fluid made at compile time and a user function
// both look at the current equation.
TEST_F(PropertyModelTest, AModelAfterAnotherWasSolvedAndFreed) {
  struct Case {
    const char* text;
    const char* name;
    Extended value;
    Extended tolerance;
  };
  const Case cases[] = {
      {"P1 = MolarMass(R134a)", "P1", 102.032, 1e-3},
      {"FUNCTION foo(a)\rfoo := 2*a + Pressure(R134a, T=0, x=1)*0\rEND\rx = foo(3)", "x", 6, 1e-12},
      {"FUNCTION foo(a)\rfoo := 2*a\rEND\rx = foo(3)", "x", 6, 1e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SolveText("x = 2*y + 1\ry = 3");
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_NE(CurrentEquation, nullptr);  // the last one evaluated
    EndCompilerModel();
    EXPECT_EQ(CurrentEquation, nullptr);
    EXPECT_EQ(CurrentEqnHndl, nullptr);
    StartCompilerModel();
    ResetPassState();
    SolveText(c.text);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_NEAR(ValueOf(c.name), c.value, c.tolerance);
    EndCompilerModel();
    StartCompilerModel();
    ResetPassState();
  }
}

}  // namespace
