// Whole models with INTEGRAL: compiled and solved the way the Solve command
// does, the integration variable stepped by the solve driver, the Integral
// table written into its store.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/Settings.h"
#include "solver/SolverState.h"
#include "support/ScopedSettings.h"
#include "tables/TableStore.h"

namespace {

class IntegrationSolveTest : public CompileDriverFixture {
 protected:
  void SetUp() override {
    CompileDriverFixture::SetUp();
    IntegralStepInfo = IntegralStepInfoRec();
  }
  void TearDown() override {
    CloseAllTableStores();
    CompileDriverFixture::TearDown();
  }

  void Solve(const std::string& text) {
    editor.SetText(text);
    CompileOnly = false;
    CompileModel(false, true);
  }
  // A case of a table: the step settings and the tables of the last case go.
  void SolveAfresh(const std::string& text) {
    IntegralStepInfo = IntegralStepInfoRec();
    CloseAllTableStores();
    Solve(text);
  }
  static Extended Value(const std::string& name) {
    VariableHndl v = Var(name);
    return v ? v->Value : NotSetValue;
  }
  // Rows of the Integral table of the main program, one vector per row.
  static std::vector<std::vector<Extended>> TableRows() {
    std::vector<std::vector<Extended>> rows;
    const TTableStore* store = TableStores[TableKindIntegral];
    if (!store || store->Tables.empty()) return rows;
    const MultipleTableRec* table = store->Tables[0];
    for (Integer r = 1; r <= table->NR; ++r) {
      std::vector<Extended> row;
      for (const TDataLink* l = table->FirstLink; l; l = l->Next) row.push_back(l->Data[static_cast<std::size_t>(r - 1)]);
      rows.push_back(row);
    }
    return rows;
  }

  ScopedActiveSettings settings;
  RecordingUi ui;
  ScopedUiHost scopedUi{ui};
};

TEST_F(IntegrationSolveTest, GivenStepIsTheImplicitTrapezoidRule) {
  Solve("y = 1 + INTEGRAL(dydt, t, 0, 1, 0.01)\rdydt = -y");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  const Extended expected = std::pow((1 - 0.005L) / (1 + 0.005L), 100);
  EXPECT_NEAR(Value("y"), expected, 1e-9);
  EXPECT_NEAR(Value("t"), 1, 1e-12);
}

TEST_F(IntegrationSolveTest, AutomaticStepComesCloseToTheExactSolution) {
  Solve("y = 1 + INTEGRAL(dydt, t, 0, 1)\rdydt = -y\r$INTEGRALTABLE t y");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("y"), std::exp(-1.0L), 1e-4);
  const auto rows = TableRows();
  ASSERT_GE(rows.size(), 2u);
  // From the smallest step, grown fivefold where the halves agree: 82 points.
  EXPECT_EQ(rows.size(), 82u);
  EXPECT_EQ(rows.back()[0], 1);
  EXPECT_EQ(rows.front()[1], 1);

  // With a fixed number of steps the four-argument form takes that step.
  Solve("$INTEGRALAUTOSTEP FIXED=100\ry = 1 + INTEGRAL(dydt, t, 0, 1)\rdydt = -y");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("y"), std::pow((1 - 0.005L) / (1 + 0.005L), 100), 1e-9);
}

TEST_F(IntegrationSolveTest, FallingBodyTableHoldsTheOutputInterval) {
  Solve("g = 9.81\rv = INTEGRAL(g, t, 0, 2, 0.1)\rx = INTEGRAL(v, t, 0, 2, 0.1)\r$INTEGRALTABLE t:0.5 v, x");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("v"), 19.62, 1e-9);
  EXPECT_NEAR(Value("x"), 19.62, 1e-9);
  const std::vector<std::vector<Extended>> expected = {
      {0, 0, 0}, {0.5, 4.905, 1.22625}, {1, 9.81, 4.905}, {1.5, 14.715, 11.03625}, {2, 19.62, 19.62}};
  const auto rows = TableRows();
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(rows[r][c], expected[r][c], 1e-9) << r << "," << c;
}

TEST_F(IntegrationSolveTest, StepsEndExactlyAtTheUpperLimitInEitherDirection) {
  struct Case {
    const char* model;
    std::vector<Extended> ts;
    Extended y;
  };
  const Case cases[] = {
      // A fraction of 0.1: eleven points, the last one exactly 1.
      {"$INTEGRALAUTOSTEP FIXED=10\ry = INTEGRAL(2*t, t, 0, 1)\r$INTEGRALTABLE t y",
       {0, 0.1L, 0.2L, 0.3L, 0.4L, 0.5L, 0.6L, 0.7L, 0.8L, 0.9L, 1}, 1},
      // A step against the direction of the limits is turned round.
      {"y = INTEGRAL(2*t, t, 0, 1, -0.25)\r$INTEGRALTABLE t y", {0, 0.25L, 0.5L, 0.75L, 1}, 1},
      {"y = INTEGRAL(2*t, t, 1, 0, 0.25)\r$INTEGRALTABLE t y", {1, 0.75L, 0.5L, 0.25L, 0}, -1},
      // Rows every 0.3 over 0..1, and a last one at the end.
      {"y = INTEGRAL(2*t, t, 0, 1, 0.1)\r$INTEGRALTABLE t:0.3 y", {0, 0.3L, 0.6L, 0.9L, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    SolveAfresh(c.model);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_NEAR(Value("y"), c.y, 1e-12);
    const auto rows = TableRows();
    ASSERT_EQ(rows.size(), c.ts.size());
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_NEAR(rows[r][0], c.ts[r], 1e-15) << r;
    // The last point is the limit itself, not a sum of steps near it.
    EXPECT_EQ(rows.back()[0], c.ts.back());
    EXPECT_NEAR(rows.back()[1], c.y, 1e-12);
  }
}

// Rows at an output interval with an automatic step hold the values at their
// own t, not a chord between the steps around it (t^2 + 0.0001 before).
TEST_F(IntegrationSolveTest, AutomaticStepRowsHoldTheValuesAtTheirOwnPoint) {
  struct Case {
    const char* model;
    Extended start, interval;
    std::size_t rows;
  };
  const Case cases[] = {
      {"$IntegralTable t:0.1 y, z\ry = INTEGRAL(2*t, t, 0, 1)\rz = 3*y + 1", 0, 0.1L, 11},
      {"$IntegralTable t:0.25 y, z\ry = INTEGRAL(2*t, t, 1, 0)\rz = 3*y + 1", 1, -0.25L, 5},
      {"$IntegralTable t:0.3 y, z\ry = INTEGRAL(2*t, t, 0, 1)\rz = 3*y + 1", 0, 0.3L, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    SolveAfresh(c.model);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    const auto rows = TableRows();
    ASSERT_EQ(rows.size(), c.rows);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const Extended t = r + 1 == rows.size() ? 1 - c.start : c.start + static_cast<Extended>(r) * c.interval;
      const Extended y = t * t - c.start * c.start;
      EXPECT_NEAR(rows[r][0], t, 1e-12) << r;
      EXPECT_NEAR(rows[r][1], y, 1e-12) << r;
      EXPECT_NEAR(rows[r][2], 3 * y + 1, 1e-11) << r;
    }
    EXPECT_NEAR(Value("y"), (1 - c.start) * (1 - c.start) - c.start * c.start, 1e-12);
  }
}

TEST_F(IntegrationSolveTest, AutomaticStepsWithTwoIntegralsOverOneVariable) {
  // Trapezoids are exact for these integrands, whatever steps are taken.
  Solve("g = 9.81\rv = INTEGRAL(g, t, 0, 2)\rx = INTEGRAL(v, t, 0, 2)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("v"), 19.62, 1e-9);
  EXPECT_NEAR(Value("x"), 19.62, 1e-9);
}

TEST_F(IntegrationSolveTest, IntegrandGivenByItsOwnEquationFollowsTheVariable) {
  Solve("y = INTEGRAL(a, t, 0, 1, 0.1)\ra = 2*t");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("y"), 1, 1e-12);
  EXPECT_NEAR(Value("a"), 2, 1e-12);
}

TEST_F(IntegrationSolveTest, LimitsThatAreUnknownsOrDisagreeAreRefused) {
  // The upper limit is solved in the integral's own block.
  Solve("y = INTEGRAL(2*t, t, 0, b, 0.1)\rb = y");
  EXPECT_EQ(ErrorNo, 484) << GetMessageText(ErrorNo);
  // Two integrals over t with different limits.
  ClearErrorState();
  Solve("y = INTEGRAL(1, t, 0, 1, 0.1)\rz = INTEGRAL(1, t, 0, 2, 0.1)");
  EXPECT_EQ(ErrorNo, 332) << GetMessageText(ErrorNo);
}

// A subprogram or module holding an integral steps it at each call; a
// subprogram's $INTEGRALTABLE makes its own table at its first call.
TEST_F(IntegrationSolveTest, SubprogramsAndModulesStepTheirIntegrals) {
  const Extended half = std::pow((1 - 0.005L) / (1 + 0.005L), 50), whole = half * half;
  // Integral tables of other names, from earlier tests of this process, would stay.
  CloseAllTableStores();
  Solve("SUBPROGRAM decay(k : y)\r$INTEGRALTABLE t:0.5 y\ry = 1 + INTEGRAL(dydt, t, 0, 1, 0.01)\r"
        "dydt = -k*y\rEND\rCALL decay(1 : y1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("y1"), whole, 1e-9);
  const TTableStore* store = TableStores[TableKindIntegral];
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->Tables.size(), 1u);
  EXPECT_EQ(store->Tables[0]->Name.str(), "decay");
  const std::vector<std::vector<Extended>> expected = {{0, 1}, {0.5L, half}, {1, whole}};
  const auto rows = TableRows();
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 2; ++c) EXPECT_NEAR(rows[r][c], expected[r][c], 1e-9) << r << "," << c;

  CloseAllTableStores();
  Solve("MODULE decay(k : y)\ry = 1 + INTEGRAL(dydt, t, 0, 1, 0.01)\rdydt = -k*y\rEND\rCALL decay(2 : y2)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("y2"), std::pow((1 - 0.01L) / (1 + 0.01L), 100), 1e-9);
}

// INTEGRALVALUE reads the main program's Integral table between its rows,
// the integration's last point beyond them, and says what it cannot read.
TEST_F(IntegrationSolveTest, IntegralValueInterpolatesTheMainIntegralTable) {
  const std::string model =
      "$INTEGRALTABLE t:0.5 y\ry = 1 + INTEGRAL(dydt, t, 0, 5, 0.01)\rdydt = -y\r";
  const Extended r = (1 - 0.005L) / (1 + 0.005L);
  Solve(model + "a = IntegralValue(2.25, y)\rb = IntegralValue(0, y)\rc = IntegralValue(-1, y)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("a"), (std::pow(r, 200) + std::pow(r, 250)) / 2, 1e-9);
  EXPECT_NEAR(Value("b"), 1, 1e-12);
  EXPECT_NEAR(Value("c"), 1, 1e-12);  // before the start: the first row

  ClearWarnings();
  Solve(model + "d = IntegralValue(7, y)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("d"), std::pow(r, 500), 1e-9);
  bool warned = false;
  for (const std::string& w : CompileEnv().Warnings)
    warned = warned || w.rfind("The value of variable y is not determined for t = 7", 0) == 0;
  EXPECT_TRUE(warned);

  Solve(model + "e = IntegralValue(1, dydt)");
  EXPECT_EQ(ErrorNo, 609);
  EXPECT_EQ(GetMessageText(ErrorNo), "Variable dydt is not in the Integral Table.");

  CloseAllTableStores();
  Solve("y = 1 + INTEGRAL(dydt, t, 0, 1, 0.01)\rdydt = -y\rf = IntegralValue(0.5, y)");
  EXPECT_EQ(ErrorNo, 608);
}

}  // namespace
