// Generated models for solver tests and benchmarks (no test framework: the
// benchmarks include it too).
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace solvertest {

inline std::string X(int i) { return "x" + std::to_string(i); }

// 2*x1 = 4, then x_i = x_(i-1) + 1: every equation has one unknown once the
// one before it is solved; x_i = i + 1.
inline std::vector<std::string> ChainModel(int n) {
  std::vector<std::string> lines{"2*x1 = 4"};
  for (int i = 2; i <= n; ++i) lines.push_back(X(i) + " = " + X(i - 1) + " + 1");
  return lines;
}

// x_i + 0.1*x_(i+1)^2 = 1.4 around a ring (x_(n+1) is x_1): one block of n
// coupled nonlinear equations. Every x_i = RingSolution().
inline std::vector<std::string> RingModel(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back(X(i) + " + 0.1*" + X(i % n + 1) + "^2 = 1.4");
  return lines;
}
inline long double RingSolution() { return (-1 + std::sqrt(1 + 4 * 0.1L * 1.4L)) / (2 * 0.1L); }

// 4*x_i + 0.1*x_i^2 - 0.5*(x_(i-2) + x_(i-1) + x_(i+1) + x_(i+2)) = 1, the
// neighbours that exist: one banded nonlinear block of n equations.
inline std::vector<std::string> BandedModel(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) {
    std::string line = "4*" + X(i) + " + 0.1*" + X(i) + "^2 - 0.5*(0";
    for (int j = i - 2; j <= i + 2; ++j)
      if (j != i && j >= 1 && j <= n) line += " + " + X(j);
    lines.push_back(line + ") = 1");
  }
  return lines;
}

}  // namespace solvertest
