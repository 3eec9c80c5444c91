#include "core/LinearSystems.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool GaussJordanSolve(std::vector<std::vector<Extended>>& a, std::vector<Extended>& b, bool wantInverse) {
  const std::size_t n = b.size();
  if (a.size() != n) return false;
  for (const auto& row : a)
    if (row.size() != n) return false;
  std::vector<int> ipiv(n, 0);
  std::vector<std::size_t> indxr(n), indxc(n);
  for (std::size_t i = 0; i < n; ++i) {
    Extended big = 0;
    std::size_t irow = 0, icol = 0;
    for (std::size_t j = 0; j < n; ++j) {
      if (ipiv[j] == 1) continue;
      for (std::size_t k = 0; k < n; ++k)
        if (ipiv[k] == 0 && std::fabs(a[j][k]) >= big) {
          big = std::fabs(a[j][k]);
          irow = j;
          icol = k;
        }
    }
    if (++ipiv[icol] > 1) return false;
    if (irow != icol) {
      std::swap(a[irow], a[icol]);
      std::swap(b[irow], b[icol]);
    }
    indxr[i] = irow;
    indxc[i] = icol;
    if (a[icol][icol] == 0) return false;
    const Extended pivinv = 1 / a[icol][icol];
    a[icol][icol] = 1;
    for (Extended& v : a[icol]) v *= pivinv;
    b[icol] *= pivinv;
    for (std::size_t ll = 0; ll < n; ++ll) {
      if (ll == icol) continue;
      const Extended dum = a[ll][icol];
      a[ll][icol] = 0;
      for (std::size_t l = 0; l < n; ++l) a[ll][l] -= a[icol][l] * dum;
      b[ll] -= b[icol] * dum;
    }
  }
  if (wantInverse)
    for (std::size_t l = n; l-- > 0;)
      if (indxr[l] != indxc[l])
        for (auto& row : a) std::swap(row[indxr[l]], row[indxc[l]]);
  return true;
}

LuOutcome LuDecompose(std::vector<std::vector<double>>& a, std::vector<std::size_t>& perm,
                      const std::function<bool(std::size_t step)>& onStep) {
  const std::size_t n = a.size();
  perm.assign(n, 0);
  std::vector<double> scale(n);
  std::size_t step = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double big = 0;
    for (std::size_t j = 0; j < n; ++j) big = std::max(big, std::fabs(a[i][j]));
    if (big == 0) return LuOutcome::Singular;
    scale[i] = 1 / big;
    if (onStep && !onStep(++step)) return LuOutcome::Aborted;
  }
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      double sum = a[i][j];
      for (std::size_t k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0;
    std::size_t imax = j;
    for (std::size_t i = j; i < n; ++i) {
      double sum = a[i][j];
      for (std::size_t k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      const double t = scale[i] * std::fabs(sum);
      if (t >= big) {
        big = t;
        imax = i;
      }
    }
    if (j != imax) {
      std::swap(a[imax], a[j]);
      scale[imax] = scale[j];
    }
    perm[j] = imax;
    if (a[j][j] == 0) a[j][j] = 1e-20;
    if (j + 1 < n) {
      const double inv = 1 / a[j][j];
      for (std::size_t i = j + 1; i < n; ++i) a[i][j] *= inv;
    }
    if (onStep && !onStep(++step)) return LuOutcome::Aborted;
  }
  return LuOutcome::Factored;
}

void LuBackSubstitute(const std::vector<std::vector<double>>& a, const std::vector<std::size_t>& perm,
                      std::vector<double>& b) {
  const std::size_t n = a.size();
  std::ptrdiff_t first = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t ip = perm[i];
    double sum = b[ip];
    b[ip] = b[i];
    if (first >= 0) {
      for (std::size_t j = static_cast<std::size_t>(first); j < i; ++j) sum -= a[i][j] * b[j];
    } else if (sum != 0) {
      first = static_cast<std::ptrdiff_t>(i);
    }
    b[i] = sum;
  }
  for (std::size_t ii = n; ii-- > 0;) {
    double sum = b[ii];
    for (std::size_t j = ii + 1; j < n; ++j) sum -= a[ii][j] * b[j];
    b[ii] = sum / a[ii][ii];
  }
}
