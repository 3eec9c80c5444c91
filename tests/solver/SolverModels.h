// Generated models for solver tests and benchmarks (no test framework: the
// benchmarks include it too).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Globals.h"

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

// x_i = x_(i+1) + 1 for i < n, then 2*x_n = 4: the chain written against
// its dependency order (its anchor last); x_i = n - i + 2.
inline std::vector<std::string> ReversedChainModel(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i < n; ++i) lines.push_back(X(i) + " = " + X(i + 1) + " + 1");
  lines.push_back("2*" + X(n) + " = 4");
  return lines;
}

// A pin fin with convection and radiation, base at 400, tip insulated:
// T_i for i = 1..n, one tridiagonal nonlinear block.
// With arrays: T[i] in place of Ti.
inline std::vector<std::string> FinModel(int n, bool arrays = false) {
  auto t = [arrays](int i) { return arrays ? "T[" + std::to_string(i) + "]" : "T" + std::to_string(i); };
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) {
    std::string left = i == 1 ? std::string("400") : t(i - 1);
    std::string right = i == n ? t(n - 1) : t(i + 1);
    lines.push_back(left + " - 2*" + t(i) + " + " + right + " = 0.0004*(" + t(i) + " - 300) + 1E-12*(" + t(i) +
                    "^4 - 300^4)");
  }
  return lines;
}

// FNV-1a over the 10 value bytes of x (the padding after them means nothing).
inline void MixValueBytes(std::uint64_t& h, const Extended& x) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &x, sizeof bytes);
  for (int k = 0; k < 10; ++k) {
    h ^= bytes[k];
    h *= 1099511628211ULL;
  }
}

// A fingerprint of a solve's results to the bit: the value of every main-block
// variable, the residuals and left side of every equation.
inline std::uint64_t SolutionBits() {
  std::uint64_t h = 1469598103934665603ULL;
  for (Integer v = 1; v <= MainBlock->NVars; ++v)
    if (const VariableRec* var = MainBlock->Variable[static_cast<std::size_t>(v)]) MixValueBytes(h, var->Value);
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) {
    MixValueBytes(h, e->Res);
    MixValueBytes(h, e->RelRes);
    MixValueBytes(h, e->LHS);
  }
  return h;
}

}  // namespace solvertest
