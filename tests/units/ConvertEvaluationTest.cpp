/*
 * Solves one-line models that call convert and compares x with a factor worked out independently.
 * Solved starts a fresh model for each line, so neither variables nor errors carry over from the
 * line before. When the units come from string variables they are known only at solve time, so an
 * inconsistent pair compiles cleanly and fails in SolveModel with error 326.
 */
#include <gtest/gtest.h>

#include "core/Messages.h"
#include "core/StringPool.h"
#include "documents/DefaultsFile.h"
#include "solver/Evaluator.h"
#include "tests/solver/SolverTestSupport.h"
#include "units/UnitCheck.h"
#include "units/UnitConversionFactor.h"
#include "units/UnitsFixture.h"

namespace {

class ConvertEvaluationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    solvertest::StartModel();
    CreateStringPool();
    LoadShippedUnits();
    InstallUnitServices();
  }
  void TearDown() override {
    // These hooks are globals that outlive the fixture, so they go back to null before the units
    // list is freed.
    ConversionFactorSource = nullptr;
    InstallUnitChecker(nullptr);
    SettingsServices.LoadUnitsFile = nullptr;
    FreeUnitsList();
    solvertest::EndModel();
  }
  Extended Solved(const std::string& line) {
    solvertest::StartModel();
    solvertest::CompileModel({line});
    EXPECT_EQ(ErrorNo, 0) << line << ": " << GetMessageText(ErrorNo);
    solvertest::SolveModel();
    EXPECT_EQ(ErrorNo, 0) << line << ": " << GetMessageText(ErrorNo);
    VariableRec* x = solvertest::Var("x");
    return x ? x->Value : 0;
  }
};

TEST_F(ConvertEvaluationTest, CompiledConvertGivesTheFactor) {
  struct Case {
    const char* line;
    Extended value;
  };
  // The ton row: 12000 Btu/hr at 1055.05585262 J each, over 3600 s, is 3.5169 kW, and the line
  // doubles it to 7.0337.
  const Case cases[] = {
      {"x = convert(ft, m)", 0.3048L},
      {"x = convert(psi, kPa)", 6.89475729316836L},
      {"x = convert(kJ/kg-K, Btu/lb_m-R)", 1 / 4.1868L},
      {"x = convert(W/m^2-K, Btu/hr-ft^2-F)", 3600 * 0.3048L * 0.3048L / (1.8L * 1055.05585262L)},
      {"x = convert(ft^3/min, m^3/s)", 4.719474432E-4L},
      {"x = 2 * convert(ton, kW)", 2 * 12 * 1055.05585262L / 3600},
      // Exact definitions, to the last digits: a US fluid ounce, a degree.
      {"x = convert(oz, mL)", 29.5735295625L},
      {"x = convert(deg, rad) * 180", 3.14159265358979323846L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The tolerance is relative, so 4.7E-4 is held to as many digits as 29.57; it needs expected
    // values above zero.
    EXPECT_NEAR(static_cast<double>(Solved(c.line)), static_cast<double>(c.value), 1E-14 * static_cast<double>(c.value));
  }
}

TEST_F(ConvertEvaluationTest, UnitsKnownOnlyWhenSolvingAreConvertedThen) {
  solvertest::CompileModel({"A$ = 'm'", "B$ = 'ft'", "x = convert(A$, B$)"});
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  solvertest::SolveModel();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(static_cast<double>(solvertest::Var("x")->Value), 1 / 0.3048, 1E-8);

  solvertest::StartModel();
  solvertest::CompileModel({"A$ = 'm'", "B$ = 'kg'", "x = convert(A$, B$)"});
  ASSERT_EQ(ErrorNo, 0);
  solvertest::SolveModel();
  ASSERT_EQ(ErrorNo, 326);
  EXPECT_EQ(GetMessageText(326),
            "Unexpected error while evaluating Inconsistent units. m has dimensions of (L) and kg has dimensions of "
            "(M)..");
}

}  // namespace
