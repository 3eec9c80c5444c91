#include <cmath>
#include <functional>

#include "analysis/MinMaxFixture.h"
#include "core/MessageTable.h"

namespace {

using Point = FunctionModel::Point;

Extended Bowl(const Point& x) { return (x[0] - 1) * (x[0] - 1) + 2 * (x[1] + 0.5L) * (x[1] + 0.5L) + 3; }
Extended Bowl3(const Point& x) {
  return (x[0] - 0.5L) * (x[0] - 0.5L) + (x[1] + 1) * (x[1] + 1) + 3 * (x[2] - 1.5L) * (x[2] - 1.5L) - 2;
}
// Its minimum (3, -3) lies outside [-2, 2]^2: the best in the box is (2, -2).
Extended Outside(const Point& x) { return (x[0] - 3) * (x[0] - 3) + (x[1] + 3) * (x[1] + 3); }
Extended Rosenbrock(const Point& x) {
  Extended f = 0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i)
    f += 100 * (x[i + 1] - x[i] * x[i]) * (x[i + 1] - x[i] * x[i]) + (1 - x[i]) * (1 - x[i]);
  return f;
}
Extended Camel(const Point& p) {
  const Extended x = p[0], y = p[1];
  return (4 - 2.1L * x * x + x * x * x * x / 3) * x * x + x * y + (-4 + 4 * y * y) * y * y;
}
Extended Branin(const Point& p) {
  const Extended pi = 3.14159265358979323846L;
  const Extended x = p[0], y = p[1];
  const Extended b = 5.1L / (4 * pi * pi), c = 5 / pi, t = 1 / (8 * pi);
  return (y - b * x * x + c * x - 6) * (y - b * x * x + c * x - 6) + 10 * (1 - t) * std::cos(x) + 10;
}

double D(Extended x) { return static_cast<double>(x); }

// The check of a multi-variable run's end point in two variables: the best
// point, a probe on each side of it along each variable, the best point again.
constexpr std::size_t ConfirmSolves2 = 6;

}  // namespace

TEST_F(MinMaxTest, EveryMethodReachesTheOptimumInsideAndOnTheBounds) {
  struct Case { Integer method; Integer individuals, generations; Extended relTolerance; double tolerance; } cases[] = {
      {1, 0, 0, 1E-8L, 1E-4}, {2, 0, 0, 1E-8L, 1E-4}, {4, 0, 0, 1E-12L, 1E-4}, {5, 0, 0, 1E-8L, 5E-3},
      {3, 64, 64, 1E-8L, 3E-2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    RandomSeed = 12345;
    MinMaxSettings.RelTolerance = c.relTolerance;
    MinMaxSettings.MaxCalls = 4000;
    MinMaxSettings.Individuals = c.individuals;
    MinMaxSettings.Generations = c.generations;

    FunctionModel bowl(Bowl, {-2, -2}, {2, 2}, {0.3L, 0.7L});
    Run(bowl, c.method);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_NEAR(D(bowl.Objective), 3, c.tolerance * c.tolerance * 10);
    EXPECT_NEAR(D(bowl.Values[0]), 1, c.tolerance);
    EXPECT_NEAR(D(bowl.Values[1]), -0.5, c.tolerance);
    EXPECT_EQ(bowl.Objective, Bowl(bowl.Values)) << "the model is left solved at the best point";

    FunctionModel bowl3(Bowl3, {-2, -2, -2}, {2, 2, 2}, {0.1L, 0.2L, 0.3L});
    Run(bowl3, c.method);
    EXPECT_NEAR(D(bowl3.Values[0]), 0.5, c.tolerance);
    EXPECT_NEAR(D(bowl3.Values[1]), -1, c.tolerance);
    EXPECT_NEAR(D(bowl3.Values[2]), 1.5, c.tolerance);

    FunctionModel outside(Outside, {-2, -2}, {2, 2}, {0.5L, 0.5L});
    Run(outside, c.method);
    for (const Point& x : outside.Solved)
      EXPECT_TRUE(x[0] >= -2 && x[0] <= 2 && x[1] >= -2 && x[1] <= 2);
    EXPECT_NEAR(D(outside.Values[0]), 2, c.tolerance);
    EXPECT_NEAR(D(outside.Values[1]), -2, c.tolerance);
  }
}

TEST_F(MinMaxTest, LineMethodsStartAZeroValueInsideItsBoundsAndMaximiseByTheSign) {
  for (Integer method : {1, 2}) {
    FunctionModel bowl(Bowl, {-2, -1}, {2, 3}, {0, 0.7L});
    Run(bowl, method);
    ASSERT_FALSE(bowl.Solved.empty());
    EXPECT_EQ(bowl.Solved[0][0], 0.34L * -2 + 0.66L * 2);
    EXPECT_EQ(bowl.Solved[0][1], 0.7L);
    EXPECT_NEAR(D(bowl.Values[0]), 1, 1E-4);

    FunctionModel hill([](const Point& x) { return -Bowl(x); }, {-2, -2}, {2, 2}, {0.3L, 0.7L});
    Run(hill, method, true);
    EXPECT_NEAR(D(hill.Objective), -3, 1E-8);
    EXPECT_NEAR(D(hill.Values[0]), 1, 1E-4);
    EXPECT_NEAR(D(hill.Values[1]), -0.5, 1E-4);
  }
}

TEST_F(MinMaxTest, VariableMetricSolvesRosenbrockWhenTheLimitMayDouble) {
  MinMaxSettings.MaxCalls = 200;
  ui_.answer = mrYes;
  FunctionModel valley(Rosenbrock, {-2, -2}, {2, 2}, {-1.2L, 1});
  Run(valley, 2);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_LT(D(valley.Objective), 1E-6);
  EXPECT_NEAR(D(valley.Values[0]), 1, 1E-3);
  EXPECT_NEAR(D(valley.Values[1]), 1, 1E-3);

  MinMaxSettings.MaxCalls = 200;
  FunctionModel ten(Rosenbrock, Point(10, -2), Point(10, 2), Point(10, 0.5L));
  Run(ten, 2);
  EXPECT_LT(D(ten.Objective), 1E-5);
}

TEST_F(MinMaxTest, NelderMeadMakesAtLeastFiveNEvaluationsAndConvergesFromAnySeed) {
  FunctionModel flat([](const Point&) { return Extended(1); }, {0, 0, 0}, {1, 1, 1}, {0.5L, 0.5L, 0.5L});
  Run(flat, 4);
  // The start simplex (n + 1), then at least 5n, then the final solve.
  EXPECT_GE(flat.Solved.size(), 4u + 15u);
  EXPECT_GE(MinMaxSettings.CallCount, 15);

  MinMaxSettings.RelTolerance = 1E-12L;
  MinMaxSettings.MaxCalls = 5000;
  for (Cardinal seed = 1; seed <= 10; ++seed) {
    RandomSeed = seed * 7919u;
    FunctionModel valley(Rosenbrock, {-2, -2}, {2, 2}, {-1.2L, 1});
    Run(valley, 4);
    EXPECT_LT(D(valley.Objective), 1E-7) << "seed " << seed;
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_LE(MinMaxSettings.CallCount, 5000 + 25);
  }
}

TEST_F(MinMaxTest, DirectSearchAndVariableMetricStopAtTheCallLimit) {
  for (Integer method : {1, 2}) {
    SCOPED_TRACE(method);
    ClearErrorState();
    MinMaxSettings.MaxCalls = 30;
    MinMaxSettings.RelTolerance = 1E-12L;
    FunctionModel valley(Rosenbrock, {-2, -2}, {2, 2}, {-1.2L, 1});
    ui_.answers = {mrNo};
    ui_.texts.clear();
    Run(valley, method);
    // Declined: the error is gone, the best point is in place.
    EXPECT_EQ(ui_.texts.size(), 1u);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(MinMaxSettings.CallCount, 30);
    EXPECT_EQ(valley.Values[0], MinMaxBestPoint[1]);
    EXPECT_EQ(valley.Objective, MinMaxBest);
  }
}

// A direct search that ends without asking for more calls has found the
// optimum: on curved valleys its sweeps move little long before that.
TEST_F(MinMaxTest, DirectSearchEndsOnlyAtTheOptimum) {
  const auto himmelblau = [](const Point& x) {
    const Extended a = x[0] * x[0] + x[1] - 11, b = x[0] + x[1] * x[1] - 7;
    return a * a + b * b;
  };
  const auto beale = [](const Point& x) {
    const Extended a = 1.5L - x[0] + x[0] * x[1], b = 2.25L - x[0] + x[0] * x[1] * x[1],
                   c = 2.625L - x[0] + x[0] * x[1] * x[1] * x[1];
    return a * a + b * b + c * c;
  };
  struct Case { const char* name; std::function<Extended(const Point&)> f; Extended bound; Point start; } cases[] = {
      {"Rosenbrock", Rosenbrock, 2, {-1.2L, 1}}, {"Himmelblau", himmelblau, 5, {1, 1}}, {"Beale", beale, 4.5L, {1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearErrorState();
    MinMaxSettings.RelTolerance = 1E-4L;
    MinMaxSettings.MaxCalls = 50000;
    ui_.texts.clear();
    FunctionModel model(c.f, {-c.bound, -c.bound}, {c.bound, c.bound}, c.start);
    Run(model, 1);
    EXPECT_TRUE(ui_.texts.empty());
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_LT(D(model.Objective), 1E-4);
  }
}

TEST_F(MinMaxTest, GeneticRunsItsGenerationsKeepingTheBest) {
  RandomSeed = 99;
  MinMaxSettings.Individuals = 16;
  MinMaxSettings.Generations = -16;
  MinMaxSettings.Method = 3;
  MinMaxSettings.IndepCount = 2;
  FunctionModel camel(Camel, {-3, -2}, {3, 2}, {0, 0});
  Run(camel, 3);
  // 16 + 16 * 17 before the method's final evaluation and the driver's,
  // then the local finish.
  ASSERT_GE(camel.Results.size(), 288u);
  EXPECT_EQ(globalCalls_, 288 + 2);
  EXPECT_EQ(camel.Results.size(), static_cast<std::size_t>(MinMaxSettings.CallCount) + ConfirmSolves2);
  EXPECT_EQ(MinMaxSettings.GenerationsDone, 16);
  // The population's best (lowest camel value) never gets worse.
  auto blockBest = [&](std::size_t from, std::size_t count) {
    Extended best = 1E30L;
    for (std::size_t i = from; i < from + count; ++i) best = std::min(best, camel.Results[i]);
    return best;
  };
  Extended previous = blockBest(0, 16);
  for (std::size_t g = 0; g < 16; ++g) {
    const Extended now = blockBest(16 + g * 17 + 1, 16);
    EXPECT_LE(now, previous) << "generation " << g + 1;
    previous = now;
  }
  EXPECT_EQ(camel.Objective, Camel(camel.Values));
  EXPECT_EQ(MinMaxSign, -1);

  // 64 x 64 finds the global minimum from any seed.
  MinMaxSettings.Individuals = 64;
  MinMaxSettings.Generations = 64;
  for (Cardinal seed = 1; seed <= 10; ++seed) {
    RandomSeed = seed * 104729u;
    FunctionModel c64(Camel, {-3, -2}, {3, 2}, {0, 0});
    Run(c64, 3);
    EXPECT_EQ(globalCalls_, 64 + 64 * 65 + 2);
    EXPECT_EQ(ErrorNo, 0) << "seed " << seed;
    EXPECT_NEAR(D(c64.Objective), -1.031628, 1E-3) << "seed " << seed;
  }
}

TEST_F(MinMaxTest, GeneticOddOrCutShortPopulations) {
  RandomSeed = 5;
  MinMaxSettings.Individuals = 5;
  MinMaxSettings.Generations = 4;
  FunctionModel odd(Camel, {-3, -2}, {3, 2}, {0, 0});
  Run(odd, 3);
  EXPECT_EQ(globalCalls_, 5 + 4 * 6 + 2);
  for (const Point& x : odd.Solved) EXPECT_TRUE(std::isfinite(D(x[0])) && std::isfinite(D(x[1])));

  // An error in the initial population: the rest is never solved.
  MinMaxSettings.StopIfError = true;
  FunctionModel failing(Camel, {-3, -2}, {3, 2}, {0, 0});
  failing.Fails = [&failing](const Point&) { return failing.Solved.size() == 3; };
  Run(failing, 3);
  EXPECT_EQ(failing.Solved.size(), 3u);
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(MinMaxSettings.CallCount, 3);

  // Too many individuals: refused before any evaluation.
  MinMaxSettings.StopIfError = false;
  ClearErrorState();
  MinMaxSettings.Individuals = 300;
  FunctionModel big(Camel, {-3, -2}, {3, 2}, {0, 0});
  TMinMaxRun run(big);
  run.Prepare();
  GeneticControlVector control;
  control.fill(-1);
  control[1] = 300;
  MinMaxVector u{};
  Integer end = 0;
  Extended best = 0;
  run.GeneticMethod(2, control, u, end, best);
  EXPECT_EQ(end, -1);
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(ErrorText.str(), " Number of parameters, population, or genes too large");
  EXPECT_TRUE(big.Solved.empty());
}

TEST_F(MinMaxTest, DirectRefusesAnEmptyBoxAndReportsInfeasibleStarts) {
  FunctionModel flat(Bowl, {-2, 1}, {2, 1}, {0, 1});
  Run(flat, 5);
  EXPECT_EQ(ErrorNo, 911);
  EXPECT_EQ(GetMessageText(911), "An unexpected error in the DIRECT algorithm occurred.  IError=-3.");
  EXPECT_TRUE(flat.Solved.empty());

  // The centre cannot be solved: it counts 1E+6 and the search goes on.
  ClearErrorState();
  MinMaxSettings.MaxCalls = 200;
  MinMaxSettings.MaxCallsWord = 1;  // no iteration after the first division
  FunctionModel holed(Bowl, {-2, -2}, {2, 2}, {0.3L, 0.7L});
  holed.Fails = [](const Point& x) { return std::fabs(x[0]) < 0.01L && std::fabs(x[1]) < 0.01L; };
  Run(holed, 5);
  EXPECT_EQ(ErrorNo, 911);
  EXPECT_EQ(GetMessageText(911), "An unexpected error in the DIRECT algorithm occurred.  No feasible points were found.");
  EXPECT_EQ(holed.Solved.size(), 1u + 5u);

  ClearErrorState();
  MinMaxSettings.MaxCallsWord = 200;
  FunctionModel holed2(Bowl, {-2, -2}, {2, 2}, {0.3L, 0.7L});
  holed2.Fails = holed.Fails;
  Run(holed2, 5);
  EXPECT_NEAR(D(holed2.Values[0]), 1, 0.05);
  EXPECT_NEAR(D(holed2.Values[1]), -0.5, 0.05);
}

TEST_F(MinMaxTest, DirectStopsOnItsBudgetAndWithoutImprovement) {
  // Nothing beats the centre: a fifth of the budget without improvement ends it.
  MinMaxSettings.MaxCalls = 200;
  MinMaxSettings.MaxCallsWord = 200;
  MinMaxSettings.RelTolerance = 1E-12L;
  FunctionModel centre([](const Point& x) { return x[0] * x[0] + x[1] * x[1]; }, {-1, -1}, {1, 1}, {0.5L, 0.5L});
  Run(centre, 5);
  EXPECT_EQ(ErrorNo, 0);
  const Integer n = globalCalls_ - 1;  // the first solve is at the current values
  EXPECT_GT(n, 40);
  EXPECT_LE(n, 80);
  EXPECT_EQ(centre.Values[0], 0);

  // Branin has a point below the centre's each fifth of the way: the budget ends it.
  FunctionModel branin(Branin, {-5, 0}, {10, 15}, {0, 0});
  Run(branin, 5);
  EXPECT_EQ(ErrorNo, 912);
  EXPECT_LE(MinMaxSettings.CallCount, 200);

  MinMaxSettings.MaxCalls = 2000;
  MinMaxSettings.MaxCallsWord = 2000;
  MinMaxSettings.RelTolerance = 1E-4L;
  for (auto* f : {&Branin, &Camel}) {
    ClearErrorState();
    const bool isBranin = f == &Branin;
    FunctionModel m(*f, isBranin ? Point{-5, 0} : Point{-3, -2}, isBranin ? Point{10, 15} : Point{3, 2}, {0, 0});
    Run(m, 5);
    EXPECT_NEAR(D(m.Objective), isBranin ? 0.397887 : -1.031628, 1E-3);
  }
}

// Whatever the width of the bounds, a run ends at the optimum or with an
// error; the model cannot be solved far out, as real models often cannot.
TEST_F(MinMaxTest, EveryMethodFindsTheOptimumOrSaysItDidNotWhateverTheBounds) {
  struct Method { Integer code; Integer n; } methods[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};
  const Extended widths[] = {10, 1E6L, 1E10L, 1E20L, 1E100L};
  ui_.showsWindows = false;  // nobody to ask for more calls
  for (const Method& m : methods)
    for (Extended width : widths) {
      SCOPED_TRACE("method " + std::to_string(m.code) + ", variables " + std::to_string(m.n) + ", bounds +-" +
                   std::to_string(D(width)));
      ClearErrorState();
      RandomSeed = 4711;
      MinMaxSettings.RelTolerance = 1E-6L;
      MinMaxSettings.MaxCalls = 2000;
      MinMaxSettings.Individuals = 32;
      MinMaxSettings.Generations = 64;
      FunctionModel model(
          [](const Point& x) {
            Extended f = 1;
            for (Extended v : x) f += (v - 2) * (v - 2);
            return f;
          },
          Point(m.n, -width), Point(m.n, width), Point(m.n, 1));
      model.Fails = [](const Point& x) {
        for (Extended v : x)
          if (std::fabs(v) > 1E12L) return true;
        return false;
      };
      Run(model, m.code);
      if (ErrorNo > 0) continue;
      EXPECT_NEAR(D(model.Objective), 1, 1E-4);
      for (Extended v : model.Values) EXPECT_NEAR(D(v), 2, 1E-2);
      EXPECT_EQ(model.Objective, model.F(model.Values)) << "the model shows the best point";
    }
}

// The simplex ends within the tolerance of the optimum's value whatever the
// spread of its start over the bounds; stopped by the call limit where
// nobody can be asked for more, it fails, never ending at the point reached.
TEST_F(MinMaxTest, NelderMeadEndsWithinItsToleranceOrFails) {
  ui_.showsWindows = false;
  const auto bowl = [](const Point& x) { return (x[0] - 2) * (x[0] - 2) + (x[1] + 1) * (x[1] + 1) + 1; };
  const std::string callLimit =
      "An optimum with the specified tolerance was not found within the specified maximum number of iterations.";
  struct Case { Extended width; Integer maxCalls; } cases[] = {
      {10, 400}, {100, 400}, {1E4L, 400}, {1E6L, 400}, {1E10L, 400},
      // Too few calls to shrink the simplex from bounds this wide, or from any.
      {1E100L, 400}, {10, 30}};
  for (const Case& c : cases)
    for (Cardinal seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE("bounds +-" + std::to_string(D(c.width)) + ", seed " + std::to_string(seed));
      ClearErrorState();
      RandomSeed = seed * 104729u;
      MinMaxSettings.RelTolerance = 1E-4L;
      MinMaxSettings.MaxCalls = c.maxCalls;
      FunctionModel model(bowl, {-c.width, -c.width}, {c.width, c.width}, {1, 1});
      Run(model, 4);
      EXPECT_EQ(model.Objective, model.F(model.Values)) << "the model shows the best point";
      if (c.width > 1E10L || c.maxCalls < 100) {
        EXPECT_EQ(ErrorNo, ExplainedError);
        EXPECT_EQ(ErrorText.str(), callLimit);
        continue;
      }
      EXPECT_EQ(ErrorNo, 0) << ErrorText.str();
      EXPECT_LE(D(model.Objective - 1), 1E-4);
      EXPECT_NEAR(D(model.Values[0]), 2, 1E-2);
      EXPECT_NEAR(D(model.Values[1]), -1, 1E-2);
    }
}

// The genetic and DIRECT searches end on their budgets; a local finish from
// their best point takes it to the tolerance, inside the bounds. Here both
// once ended about ten times the tolerance above the optimum as solved.
TEST_F(MinMaxTest, GeneticAndDirectEndWithinTheTolerance) {
  ui_.showsWindows = false;
  struct Case { Integer method; Cardinal seed; Integer maxCalls; Extended a, b; } cases[] = {
      {3, 7919, 400, 2, -1}, {5, 1, 250, 3.85L, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ClearErrorState();
    RandomSeed = c.seed;
    MinMaxSettings.RelTolerance = 1E-4L;
    MinMaxSettings.MaxCalls = c.maxCalls;
    MinMaxSettings.MaxCallsWord = c.maxCalls;
    MinMaxSettings.Individuals = 32;
    MinMaxSettings.Generations = 128;
    const Extended a = c.a, b = c.b;
    FunctionModel m([a, b](const Point& x) { return (x[0] - a) * (x[0] - a) + (x[1] - b) * (x[1] - b) + 1; },
                    {-100, -100}, {100, 100}, {1, 1});
    Run(m, c.method);
    EXPECT_EQ(ErrorNo, 0) << ErrorText.str();
    EXPECT_LE(D(m.Objective - 1), 1E-4);
    EXPECT_EQ(m.Objective, m.F(m.Values)) << "the model shows the best point";
    for (const Point& x : m.Solved) EXPECT_TRUE(std::fabs(x[0]) <= 100 && std::fabs(x[1]) <= 100);
    if (c.method == 5) EXPECT_LE(MinMaxSettings.CallCount, c.maxCalls);
  }
}
