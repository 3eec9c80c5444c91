// Speed of the curve fits: an own-equation Levenberg-Marquardt fit of 1,000
// points (y = a0*exp(a1*x) + a2 as the model callback); CURVEFIT1D 'Poly6' on
// 10,000 points as the evaluator calls it; a model whose one CURVEFIT1D
// 'Poly6' call fits 990 points inside the solve (a call takes at most 2,000
// arguments and a block at most 12,000 variables, so 10,000 points cannot be
// passed from a model).
// Prints the minimum and the median of the runs in milliseconds.
// Usage: zov_bench_curvefit [runs]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchCompile.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "frontend/libraries/LibraryScan.h"
#include "plots/records/CurveFit.h"
#include "plots/records/CurveFitEngine.h"

namespace {

double Ms(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s min %9.3f ms   median %9.3f ms   (%zu runs)\n", what, ms.front(), ms[ms.size() / 2], ms.size());
}

bool OwnEquationFit(double& ms, Integer& iterations) {
  FitState s;
  for (int i = 0; i < 1000; ++i) {
    const Extended x = i / 250.0L;
    s.X.push_back(x);
    // A deterministic wobble stands in for measurement noise.
    s.Y.push_back(2.5L * std::exp(-0.7L * x) + 0.3L + 0.01L * std::sin(37.0L * i));
  }
  const std::vector<UserFitCoefficient> coefficients{{0, 1, -1e6L, 1e6L}, {1, -1, -1e6L, 1e6L}, {2, 1, -1e6L, 1e6L}};
  const UserFitModel model = [](const std::vector<Extended>& a, Extended x, Extended& y) {
    y = a[0] * std::exp(a[1] * x) + a[2];
    return Boolean(true);
  };
  std::vector<FitNotice> notices;
  UserFitOptions options;
  options.AbortRequested = [] { return Boolean(false); };
  ClearErrorState();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = FitLevenbergMarquardt(s, coefficients, model, options, notices);
  ms = Ms(start);
  iterations = s.Iters;
  return ok && std::fabs(s.A[1] + 0.7L) < 1e-2L;
}

std::string Poly6Model(int n) {
  return "DUPLICATE i=1," + std::to_string(n) +
         "\r  x[i] = i/" + std::to_string(n) + "\r  y[i] = 1 + x[i] - 2*x[i]^2 + 0.5*x[i]^6 + 0.001*sin(37*i)\rEND\r"
         "CALL CURVEFIT1D('Poly6', x[1.." + std::to_string(n) + "], y[1.." + std::to_string(n) +
         "]: a[1..7], rms, bias, R2)\r";
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 9);
  TMemoryEditorText editor;
  StartHeadlessEngine(editor);
  RegisterCurveFitProcedure();

  std::vector<double> fitMs;
  Integer iterations = 0;
  for (int r = 0; r < runs; ++r) {
    double ms = 0;
    if (!OwnEquationFit(ms, iterations)) {
      std::printf("own-equation fit failed: %s\n", GetMessageText(ErrorNo).c_str());
      return 1;
    }
    fitMs.push_back(ms);
  }
  Report(("own equation, 1,000 points, " + std::to_string(iterations) + " iterations").c_str(), fitMs);

  std::vector<double> data(20000), outputs(17, -999.0), callMs;
  for (int i = 1; i <= 10000; ++i) {
    const double x = i / 10000.0;
    data[i - 1] = x;
    data[10000 + i - 1] = 1 + x - 2 * x * x + 0.5 * std::pow(x, 6) + 0.001 * std::sin(37.0 * i);
  }
  for (int r = 0; r < runs; ++r) {
    ClearErrorState();
    const auto start = std::chrono::steady_clock::now();
    if (!FitCurveData("Poly6", outputs, 17, data)) {
      std::printf("CURVEFIT1D call failed: %s\n", GetMessageText(ErrorNo).c_str());
      return 1;
    }
    callMs.push_back(Ms(start));
  }
  Report("CURVEFIT1D Poly6 10,000 points, one call", callMs);

  std::vector<double> checkMs, solveMs;
  for (int r = 0; r < runs; ++r) {
    CreateMainBlock();
    ResetCompilerState();
    editor.SetText(Poly6Model(990));
    double check = 0, solve = 0;
    if (!TimedCompile(true, check) || !TimedCompile(false, solve)) {
      std::printf("CURVEFIT1D model failed: %s\n", GetMessageText(ErrorNo).c_str());
      return 1;
    }
    checkMs.push_back(check);
    solveMs.push_back(solve);
  }
  Report("model, Poly6 of 990 points: check", checkMs);
  Report("model, Poly6 of 990 points: solve", solveMs);
  return 0;
}
