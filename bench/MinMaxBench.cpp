// Min/Max methods on the Rosenbrock function in 2 and 10 variables over
// [-2, 2]: evaluations, final value and time per evaluation of each method.
// Each evaluation is a plain function call here, so the time is the
// method's own overhead; in a model every evaluation is a full solve.
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/MinMaxRun.h"
#include "bench/BenchTiming.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/Startup.h"
#include "core/UiHost.h"

namespace {

class RosenbrockModel : public TMinMaxModel {
 public:
  explicit RosenbrockModel(Integer n) : x_(n, 0) {
    for (Integer i = 0; i < n; ++i) x_[i] = i % 2 == 0 ? -1.2L : 1.0L;
  }
  Integer IndepCount() const override { return static_cast<Integer>(x_.size()); }
  Extended IndepValue(Integer i) const override { return x_[i - 1]; }
  void SetIndepValue(Integer i, Extended value) override { x_[i - 1] = value; }
  Extended IndepLower(Integer) const override { return -2; }
  Extended IndepUpper(Integer) const override { return 2; }
  Extended IndepGuess(Integer i) const override { return x_[i - 1]; }
  void RefreshIndepGuess(Integer) override {}
  void RefreshIndepUpper(Integer) override {}
  void RefreshIndepLower(Integer) override {}
  std::string IndepName(Integer i) const override { return "x" + std::to_string(i); }
  std::string ObjectiveName() const override { return "f"; }
  Extended ObjectiveValue() const override { return f_; }
  void SetObjectiveValue(Extended value) override { f_ = value; }
  bool HasUnknowns() const override { return true; }
  void Solve() override {
    f_ = 0;
    for (std::size_t i = 0; i + 1 < x_.size(); ++i) {
      const Extended a = x_[i + 1] - x_[i] * x_[i];
      f_ += 100 * a * a + (1 - x_[i]) * (1 - x_[i]);
    }
  }
  bool ResidualExceeded() const override { return false; }
  void ResetIterationCounter() override {}

 private:
  std::vector<Extended> x_;
  Extended f_ = 0;
};

// Every limit question is answered Yes, up to a total of a million calls.
class YesHost : public UiHost {
 public:
  int ShowMessageDialog(const std::string&, AlertDialogType, unsigned, int) override {
    return MinMaxSettings.MaxCalls < 1000000 ? mrYes : mrNo;
  }
};

}  // namespace

int main() {
  YesHost host;
  SetUiHost(&host);
  const char* names[] = {"", "direct search", "variable metric", "genetic 64x64", "Nelder-Mead", "DIRECT"};
  std::printf("%-16s %3s %10s %14s %12s\n", "method", "n", "calls", "final f", "us/call");
  for (Integer n : {2, 10}) {
    for (Integer method = 1; method <= 5; ++method) {
      RandomSeed = 12345;
      ClearErrorState();
      MinMaxSettings = MinMaxSettingsRec{};
      MinMaxSettings.Method = static_cast<SmallInt>(method);
      MinMaxSettings.IndepCount = static_cast<SmallInt>(n);
      MinMaxSettings.RelTolerance = 1E-8L;
      MinMaxSettings.MaxCalls = method == 5 ? 20000 : 2000;
      MinMaxSettings.MaxCallsWord = 20000;
      MinMaxSettings.Individuals = 64;
      MinMaxSettings.Generations = 64;
      RosenbrockModel model(n);
      const auto start = BenchClock::now();
      TMinMaxRun run(model);
      run.Prepare();
      run.RunAttempts();
      const Integer calls = MinMaxSettings.CallCount;
      const double us = calls > 0 ? 1E6 / PerSecond(calls, start) : 0;
      const double f = static_cast<double>(model.ObjectiveValue());
      std::printf("%-16s %3d %10d %14.6e %12.3f%s\n", names[method], n, calls, f, us,
                  ErrorNo != 0 ? (" (error " + std::to_string(ErrorNo) + ")").c_str() : "");
    }
  }
  SetUiHost(nullptr);
  return 0;
}
