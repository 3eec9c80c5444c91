// Min/Max methods on standard test functions (Rosenbrock in 2 and 10
// variables, a quadratic bowl, Himmelblau, Beale): evaluations, final value
// and time per evaluation of each method, first with the dialog's defaults
// (tolerance 1E-4, 400 calls, no doubling) and then with a tight tolerance
// and the limit doubled on request. Each evaluation is a plain function call
// here, so the time is the method's own overhead; in a model every evaluation
// is a full solve. bench/minmax_scipy.py prints SciPy's figures for the same
// problems.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/MinMaxRun.h"
#include "bench/BenchTiming.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/Startup.h"
#include "core/UiHost.h"

namespace {

using Objective = std::function<Extended(const std::vector<Extended>&)>;

// One pair of bounds serves all the variables of a problem; the length of start sets how many
// variables there are.
struct Problem {
  const char* name;
  std::vector<Extended> start;
  Extended lower, upper;
  Objective f;
};

// Sums over neighbouring pairs and is 0 where every x is 1. At the start (-1.2, 1), a = 1 - 1.44 =
// -0.44, so f = 19.36 + 4.84 = 24.2.
Extended Rosenbrock(const std::vector<Extended>& x) {
  Extended f = 0;
  // Written as i + 1 < size because size() - 1 would wrap round for an empty vector.
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    const Extended a = x[i + 1] - x[i] * x[i];
    f += 100 * a * a + (1 - x[i]) * (1 - x[i]);
  }
  return f;
}

std::vector<Extended> RosenbrockStart(std::size_t n) {
  std::vector<Extended> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = i % 2 == 0 ? -1.2L : 1.0L;
  return x;
}

// Each function has a least value of 0 inside its bounds, for example at (3, 2) for Himmelblau and
// (3, 0.5) for Beale, so the printed final f shows directly how far a method fell short.
std::vector<Problem> Problems() {
  return {
      {"rosenbrock", RosenbrockStart(2), -2, 2, Rosenbrock},
      {"rosenbrock", RosenbrockStart(10), -2, 2, Rosenbrock},
      {"bowl", {3, -2, 4}, -5, 5,
       [](const std::vector<Extended>& x) {
         Extended f = 0;
         // The growing weight gives each variable a different curvature. The start (3, -2, 4)
         // gives 4 + 18 + 27 = 49.
         for (std::size_t i = 0; i < x.size(); ++i) f += (i + 1) * (x[i] - 1) * (x[i] - 1);
         return f;
       }},
      {"himmelblau", {1, 1}, -5, 5,
       [](const std::vector<Extended>& x) {
         const Extended a = x[0] * x[0] + x[1] - 11, b = x[0] + x[1] * x[1] - 7;
         return a * a + b * b;
       }},
      {"beale", {1, 1}, -4.5L, 4.5L,
       [](const std::vector<Extended>& x) {
         const Extended a = 1.5L - x[0] + x[0] * x[1], b = 2.25L - x[0] + x[0] * x[1] * x[1],
                        c = 2.625L - x[0] + x[0] * x[1] * x[1] * x[1];
         return a * a + b * b + c * c;
       }},
  };
}

// Lets the Min/Max run drive a plain function as if it were a model. Variables are numbered from 1
// and the vector from 0, hence the i - 1. The problem is held by reference and must outlive this
// object.
class FunctionModel : public TMinMaxModel {
 public:
  explicit FunctionModel(const Problem& p) : p_(p), x_(p.start) {}
  Integer IndepCount() const override { return static_cast<Integer>(x_.size()); }
  Extended IndepValue(Integer i) const override { return x_[i - 1]; }
  void SetIndepValue(Integer i, Extended value) override { x_[i - 1] = value; }
  Extended IndepLower(Integer) const override { return p_.lower; }
  Extended IndepUpper(Integer) const override { return p_.upper; }
  Extended IndepGuess(Integer i) const override { return x_[i - 1]; }
  // The bounds are constants and the guess is the current value, so there is nothing to refresh.
  void RefreshIndepGuess(Integer) override {}
  void RefreshIndepUpper(Integer) override {}
  void RefreshIndepLower(Integer) override {}
  std::string IndepName(Integer i) const override { return "x" + std::to_string(i); }
  std::string ObjectiveName() const override { return "f"; }
  // Returns the stored value without evaluating: after a variable is set it is out of date until
  // Solve runs.
  Extended ObjectiveValue() const override { return f_; }
  void SetObjectiveValue(Extended value) override { f_ = value; }
  bool HasUnknowns() const override { return true; }
  void Solve() override { f_ = p_.f(x_); }
  bool ResidualExceeded() const override { return false; }
  void ResetIterationCounter() override {}
  const std::vector<Extended>& Point() const { return x_; }

 private:
  const Problem& p_;
  std::vector<Extended> x_;
  Extended f_ = 0;
};

// Answers the question whether to double the call limit.
class LimitHost : public UiHost {
 public:
  bool doubling = false;
  // Answers every dialog, whatever its text. The cap lets the doubling end: from 2,000 calls, nine
  // doublings reach 1,024,000 and the next question gets a no.
  int ShowMessageDialog(const std::string&, AlertDialogType, unsigned, int) override {
    return doubling && MinMaxSettings.MaxCalls < 1000000 ? mrYes : mrNo;
  }
};

// The empty first entry lets the method numbers 1 to 5 index the names directly.
const char* const MethodNames[] = {"", "direct search", "variable metric", "genetic 64x64", "Nelder-Mead", "DIRECT"};

void RunTable(LimitHost& host, bool tight) {
  host.doubling = tight;
  std::printf("\n%s\n", tight ? "tolerance 1E-8, limit doubled on request"
                              : "dialog defaults: tolerance 1E-4, 400 calls, no doubling");
  std::printf("%-11s %3s %-16s %8s %14s %10s\n", "function", "n", "method", "calls", "final f", "us/call");
  // The temporary vector lives until the loop ends, which keeps the reference inside each
  // FunctionModel valid.
  for (const Problem& p : Problems()) {
    for (Integer method = 1; method <= 5; ++method) {
      // The same seed before every run, so that a method's random numbers do not depend on which
      // runs came before it.
      RandomSeed = 12345;
      ClearErrorState();
      // The settings are global, and a run can leave a doubled call limit in them; starting from
      // the defaults keeps the runs independent.
      MinMaxSettings = MinMaxSettingsRec{};
      MinMaxSettings.Method = static_cast<SmallInt>(method);
      MinMaxSettings.IndepCount = static_cast<SmallInt>(p.start.size());
      if (tight) {
        MinMaxSettings.RelTolerance = 1E-8L;
        // DIRECT, method 5, starts with ten times the calls of the others.
        MinMaxSettings.MaxCalls = method == 5 ? 20000 : 2000;
        MinMaxSettings.MaxCallsWord = 20000;
      }
      // Matches the "64x64" in the genetic method's printed name; change them together.
      MinMaxSettings.Individuals = 64;
      MinMaxSettings.Generations = 64;
      FunctionModel model(p);
      const auto start = BenchClock::now();
      TMinMaxRun run(model);
      run.Prepare();
      run.RunAttempts();
      const Integer calls = MinMaxSettings.CallCount;
      // Read straight after the run, since the rate depends on the time elapsed since start. 400
      // calls in 0.2 ms are 2,000,000 per second, or 0.5 us each. A run without calls prints 0
      // instead of dividing by a zero rate.
      const double us = calls > 0 ? 1E6 / PerSecond(calls, start) : 0;
      // Evaluates f afresh at the point the run left in the model, so the figure belongs to that
      // point; this evaluation is neither timed nor counted.
      const double f = static_cast<double>(p.f(model.Point()));
      std::printf("%-11s %3zu %-16s %8d %14.6e %10.3f%s\n", p.name, p.start.size(), MethodNames[method], calls, f,
                  us, ErrorNo != 0 ? (" (error " + std::to_string(ErrorNo) + ")").c_str() : "");
    }
  }
}

}  // namespace

int main() {
  LimitHost host;
  // The host is a local, so it is unregistered again before main returns.
  SetUiHost(&host);
  RunTable(host, false);
  RunTable(host, true);
  SetUiHost(nullptr);
  return 0;
}
