/*
 * Solves one model of property calls, some fed by the results of others, and checks the recovered
 * states. The unit settings are global, so each test runs on a default-constructed set and the
 * previous one is put back afterwards.
 */
#include <string>

#include "CompileDriverFixture.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "solver/PropertyCallCodes.h"

namespace {

// Inversions of water, steam and a blend in a whole model, in C, kPa, kJ and
// mass units: each call is resolved afresh as the solver asks for it.
class SteamInversionModelTest : public CompileDriverFixture {
 protected:
  void SetUp() override {
    CompileDriverFixture::SetUp();
    keptUnits_ = ActiveUnitInfo;
    ActiveUnitInfo = UnitInfoRec{};
    BuildPropertyTables();
    InstallPropertyLibrary();
    WarningsList().SetupForWarnings();
  }
  void TearDown() override {
    ActiveUnitInfo = keptUnits_;
    PropertyUnitConversionOn = true;
    CompileDriverFixture::TearDown();
  }
  static Extended ValueOf(const std::string& name) {
    VariableHndl v = Var(name);
    // A non-fatal check, since gtest's ASSERT macros need a void function; a missing variable
    // yields -1 instead of a null dereference.
    EXPECT_NE(v, nullptr) << name;
    return v ? v->Value : -1;
  }
  UnitInfoRec keptUnits_;
  RecordingUi ui;
  // Declared after ui, which it refers to, so it is destroyed first.
  ScopedUiHost scopedUi{ui};
};

TEST_F(SteamInversionModelTest, LiquidWaterDenseSteamAndTheBlendsGlide) {
  // T3 is set below its first use, so h3 and s3 must wait for it. P6 takes 0.99 of the critical
  // temperature in kelvin, hence 273.15 added and then subtracted.
  editor.SetText(
      "T1 = Temperature(Steam_IAPWS, h=112.65368, s=0.3930624)\r"
      "T2 = Temperature(Steam_IAPWS, P=3000, s=0.0284)\r"
      "h3 = Enthalpy(Steam_IAPWS, T=T3, P=200)\r"
      "s3 = Entropy(Steam_IAPWS, T=T3, P=200)\r"
      "T3 = 41.5\r"
      "T4 = Temperature(Steam_IAPWS, h=h3, s=s3)\r"
      "P5 = Pressure(Steam, T=426.85, v=0.00158)\r"
      "c5 = Cv(Steam, T=426.85, v=0.00158)\r"
      "P6 = Pressure(R410A, T=0.99*(T_crit(R410A)+273.15)-273.15, x=0.5)\r"
      "h6 = Enthalpy(R410A, P=P6, x=0.3)\r"
      "x6 = Quality(R410A, P=P6*(1+1e-9), h=h6)");
  CompileOnly = false;
  CompileModel(false, false);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // 26.85 C is 300 K.
  EXPECT_NEAR(ValueOf("T1"), 26.85, 1e-3);
  EXPECT_NEAR(ValueOf("T2"), 1.85, 1e-3);
  EXPECT_NEAR(ValueOf("T4"), 41.5, 1e-5);
  EXPECT_NEAR(ValueOf("P5"), 90270, 1);
  EXPECT_GT(ValueOf("c5"), 2);
  EXPECT_NEAR(ValueOf("x6"), 0.3, 1e-6);
}

}  // namespace
