// Directives inside whole-model compiles: a constant and a unit system chosen
// by the model text decide which branch of conditional text is compiled.
#include "CompileDriverFixture.h"
#include "support/ScopedSettings.h"
#include "units/UserConstants.h"

namespace {

const char* const GravityModel =
    "$CONSTANT g#=9.81 [m/s^2] 32.174 [ft/s^2]\r"
    "$IF UNITSYSTEM(SI)\r"
    "m=2\r"
    "$ELSE\r"
    "m=4.409\r"
    "$ENDIF\r"
    "F = m*g#";

class DirectiveCompileTest : public CompileDriverFixture {
 protected:
  void SetUp() override {
    CompileDriverFixture::SetUp();
    // The program's own constants store, not the fixture's table.
    SetCompileEnvironment(nullptr);
    ConstantsList.clear();
    ActiveUnitInfo = UnitInfoRec();
  }
  void TearDown() override {
    ConstantsList.clear();
    CompileDriverFixture::TearDown();
  }
  ScopedActiveSettings settings_;
};

TEST_F(DirectiveCompileTest, ConstantsAndUnitSystemSteerTheCompiledBranch) {
  CompileText(GravityModel);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Var("m")->Value, 2);
  EXPECT_NEAR(static_cast<double>(Var("F")->Value), 19.62, 1e-12);

  CompileText(std::string("$UNITSYSTEM ENG\r") + GravityModel);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::Eng);
  EXPECT_NEAR(static_cast<double>(Var("m")->Value), 4.409, 1e-12);
  EXPECT_NEAR(static_cast<double>(Var("F")->Value), 141.855166, 1e-9);
}

// A constant's expression may be written with blanks around its operators:
// each unit system reads the whole of it, not its first word as the value
// and the rest as units and the English value. A lone "-" that ends the
// directive stays the units of a dimensionless constant.
TEST_F(DirectiveCompileTest, AConstantsExpressionWithBlanksIsOneValueInBothUnitSystems) {
  const struct {
    const char* directive;
    double si, english;
  } cases[] = {
      {"$CONSTANT b# = 2*3 + 1", 7, 7},
      {"$CONSTANT b# = 2 * 3 +1", 7, 7},
      {"$CONSTANT b# = 2* 3+ 1 [m] 23 - 1 [ft]", 7, 22},
      {"$CONSTANT b# = a# - 2 * a# [m] -5 [ft]", -3, -5},
      {"$CONSTANT b# = 3 -", 3, 3},
  };
  for (const auto& c : cases) {
    for (const Boolean english : {false, true}) {
      SCOPED_TRACE(std::string(c.directive) + (english ? " (English)" : " (SI)"));
      ConstantsList.clear();
      ActiveUnitInfo = UnitInfoRec();
      CompileText(std::string(english ? "$UNITSYSTEM ENG\r" : "") + "$CONSTANT a# = 3\r" + c.directive +
                  "\rx = b#");
      ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
      EXPECT_EQ(Var("x")->Value, english ? c.english : c.si);
    }
  }
  // An operator still needs its right operand.
  CompileText("$CONSTANT b# = 2 *\rx = b#");
  EXPECT_EQ(ErrorNo, 3);
}

TEST_F(DirectiveCompileTest, AnIfLeftOpenIsReportedAtTheEndOfThePass) {
  CompileText("$IFNOT UNITSYSTEM(SI)\rx=1");
  EXPECT_EQ(ErrorNo, 683);
  EXPECT_EQ(GetMessageText(683), "Missing $ENDIF for the $IFNOT UNITSYSTEM(SI) directive.");
}

}  // namespace
