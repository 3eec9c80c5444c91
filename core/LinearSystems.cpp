/*
 * Solves dense linear systems in two ways. One reduces the matrix and right-hand side together and
 * can leave the inverse in the matrix's place. The other factorises the matrix once, after which
 * substitution can run for one right-hand side after another. It needs the factors and perm from
 * the same factorisation, as perm holds the row swaps. A singular or aborted stop can leave the
 * matrix partly overwritten.
 */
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
      // The pivot row is swapped into row icol below, so one flag marks both row and column as
      // used.
      if (ipiv[j] == 1) continue;
      for (std::size_t k = 0; k < n; ++k)
        if (ipiv[k] == 0 && std::fabs(a[j][k]) >= big) {
          big = std::fabs(a[j][k]);
          irow = j;
          icol = k;
        }
    }
    // If no entry compares, as with NaN, icol stays 0, and a column 0 already used gets a count of
    // 2. Zeros left over still pick a free column through >= and fail the pivot test below.
    if (++ipiv[icol] > 1) return false;
    if (irow != icol) {
      std::swap(a[irow], a[icol]);
      std::swap(b[irow], b[icol]);
    }
    indxr[i] = irow;
    indxc[i] = icol;
    if (a[icol][icol] == 0) return false;
    const Extended pivinv = 1 / a[icol][icol];
    // Storing 1 before scaling leaves 1/pivot here, so the inverse builds up in place: a = 4, b =
    // 8 gives 0.25 and 2.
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
  // The row swaps leave the inverse's columns permuted; they must be undone last swap first.
  if (wantInverse)
    for (std::size_t l = n; l-- > 0;)
      if (indxr[l] != indxc[l])
        for (auto& row : a) std::swap(row[indxr[l]], row[indxc[l]]);
  return true;
}

// Crout's method a block of columns at a time, each sum taken term by term
// in the order of the column-by-column method: a large matrix (the
// multiquadric gridding's) is far larger than the caches, and a column at a
// time reads every row once per column. Each row's part left of the block
// is taken against all the block's columns in one pass; the terms within
// the block follow column by column.
LuOutcome LuDecompose(std::vector<std::vector<double>>& a, std::vector<std::size_t>& perm,
                      const std::function<bool(std::size_t step)>& onStep) {
  constexpr std::size_t B = 32;
  const std::size_t n = a.size();
  perm.assign(n, 0);
  std::vector<double> scale(n), block(n * B);
  std::size_t step = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double big = 0;
    for (double v : a[i]) big = std::max(big, std::fabs(v));
    if (big == 0) return LuOutcome::Singular;
    scale[i] = 1 / big;
    if (onStep && !onStep(++step)) return LuOutcome::Aborted;
  }
  for (std::size_t j0 = 0; j0 < n; j0 += B) {
    const std::size_t width = std::min(B, n - j0);
    // block[i * B + b]: the sum of row i for column j0 + b so far.
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t b = 0; b < width; ++b) block[i * B + b] = a[i][j0 + b];
    for (std::size_t i = 0; i < n; ++i) {
      const double* row = a[i].data();
      // Rows above i already hold their final values in block, so the order of rows matters here.
      const std::size_t upto = std::min(i, j0);
      double sums[B];
      std::copy_n(&block[i * B], B, sums);
      for (std::size_t k = 0; k < upto; ++k) {
        const double r = row[k];
        const double* u = &block[k * B];
        for (std::size_t b = 0; b < B; ++b) sums[b] -= r * u[b];
      }
      std::copy_n(sums, B, &block[i * B]);
    }
    for (std::size_t b = 0; b < width; ++b) {
      const std::size_t j = j0 + b;
      for (std::size_t i = j0; i < n; ++i) {
        const double* row = a[i].data();
        double sum = block[i * B + b];
        const std::size_t upto = std::min(i, j);
        for (std::size_t k = j0; k < upto; ++k) sum -= row[k] * block[k * B + b];
        block[i * B + b] = sum;
      }
      double big = 0;
      std::size_t imax = j;
      for (std::size_t i = j; i < n; ++i) {
        const double t = scale[i] * std::fabs(block[i * B + b]);
        if (t >= big) {
          big = t;
          imax = i;
        }
      }
      for (std::size_t i = 0; i < n; ++i) a[i][j] = block[i * B + b];
      if (j != imax) {
        // Both copies must swap: a holds the multipliers and the columns still to come, block the
        // running sums of this block's later columns.
        std::swap(a[imax], a[j]);
        scale[imax] = scale[j];
        for (std::size_t c = b + 1; c < width; ++c) std::swap(block[imax * B + c], block[j * B + c]);
      }
      perm[j] = imax;
      if (a[j][j] == 0) a[j][j] = 1e-20;
      if (j + 1 < n) {
        const double inv = 1 / a[j][j];
        for (std::size_t i = j + 1; i < n; ++i) a[i][j] *= inv;
      }
      if (onStep && !onStep(++step)) return LuOutcome::Aborted;
    }
  }
  return LuOutcome::Factored;
}

void LuBackSubstitute(const std::vector<std::vector<double>>& a, const std::vector<std::size_t>& perm,
                      std::vector<double>& b) {
  const std::size_t n = a.size();
  // Index of the first nonzero value, so leading zeros cost no sums: for 0, 0, 5 it becomes 2.
  std::ptrdiff_t first = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t ip = perm[i];
    double sum = b[ip];
    // Replays the swaps in the order they were made, interleaved with forward substitution.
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
