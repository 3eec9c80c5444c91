/*
 * Fits a polynomial by least squares and reports how good the fit is. The matrix of powers of X is
 * reduced in place to an upper triangle R, with the same reflections applied to Y, and back
 * substitution then yields the coefficients. The caller's vector is untouched until these are
 * known to be finite. The statistics come from a second pass over the unreduced data, and the
 * standard errors reuse R, so the reduced matrix must survive until the end.
 */
#include "plots/CurveFit.h"

#include <cctype>
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"

namespace {

constexpr Integer MaxPolynomialOrder = 12;

// The order of "POLYk"; -1 for any other text.
Integer PolynomialOrder(std::string_view type) {
  // Six characters allow two digits at most, so the number cannot overflow: POLY12 is accepted,
  // POLY13 and POLY012 are not.
  if (type.size() < 5 || type.size() > 6) return -1;
  for (std::size_t i = 0; i < 4; ++i)
    if (std::toupper(static_cast<unsigned char>(type[i])) != "POLY"[i]) return -1;
  Integer order = 0;
  for (char c : type.substr(4)) {
    if (c < '0' || c > '9') return -1;
    order = order * 10 + (c - '0');
  }
  return order <= MaxPolynomialOrder ? order : -1;
}

}  // namespace

Boolean FitCurveData(std::string_view type, std::vector<double>& coefficients, Integer nOut,
                     const std::vector<double>& data) {
  const Integer order = PolynomialOrder(type);
  if (order < 0) return false;
  if (data.size() % 2 != 0) {
    SetError(725);
    return false;
  }
  const std::size_t n = data.size() / 2;
  const std::size_t p = static_cast<std::size_t>(order) + 1;
  if (n < p) {
    SetError(418, {std::to_string(p), std::to_string(n)});
    return false;
  }
  // Non-finite input fails without setting an error number, as does a system that cannot be
  // solved.
  for (double v : data)
    if (!std::isfinite(v)) return false;

  // Householder QR of the Vandermonde matrix: steadier than the normal
  // equations for the higher orders.
  std::vector<std::vector<Extended>> a(n, std::vector<Extended>(p));
  std::vector<Extended> y(n);
  for (std::size_t i = 0; i < n; ++i) {
    Extended power = 1;
    for (std::size_t j = 0; j < p; ++j) {
      a[i][j] = power;
      power *= data[i];
    }
    y[i] = data[n + i];
  }
  for (std::size_t k = 0; k < p; ++k) {
    Extended norm = 0;
    for (std::size_t i = k; i < n; ++i) norm += a[i][k] * a[i][k];
    norm = std::sqrt(norm);
    // A column with nothing left depends on the earlier ones, for example when every X is 0 and
    // the order is at least 1.
    if (norm == 0) return false;
    // The sign opposite to the diagonal element makes the subtraction below add magnitudes, which
    // avoids cancellation.
    const Extended alpha = a[k][k] > 0 ? -norm : norm;
    std::vector<Extended> v(n, 0);
    v[k] = a[k][k] - alpha;
    for (std::size_t i = k + 1; i < n; ++i) v[i] = a[i][k];
    Extended vv = 0;
    for (std::size_t i = k; i < n; ++i) vv += v[i] * v[i];
    if (vv == 0) continue;
    // Applies the reflection to the remaining columns. What rounding leaves below the diagonal is
    // not read again.
    for (std::size_t j = k; j < p; ++j) {
      Extended s = 0;
      for (std::size_t i = k; i < n; ++i) s += v[i] * a[i][j];
      s = 2 * s / vv;
      for (std::size_t i = k; i < n; ++i) a[i][j] -= s * v[i];
    }
    Extended s = 0;
    for (std::size_t i = k; i < n; ++i) s += v[i] * y[i];
    s = 2 * s / vv;
    for (std::size_t i = k; i < n; ++i) y[i] -= s * v[i];
  }
  std::vector<Extended> c(p);
  for (std::size_t k = p; k-- > 0;) {
    Extended s = y[k];
    for (std::size_t j = k + 1; j < p; ++j) s -= a[k][j] * c[j];
    if (a[k][k] == 0) return false;
    c[k] = s / a[k][k];
  }
  for (Extended v : c)
    if (!std::isfinite(v)) return false;

  const std::size_t wanted = nOut > 0 ? static_cast<std::size_t>(nOut) : 0;
  // The vector only grows, so entries past those written here keep their old contents.
  if (coefficients.size() < wanted) coefficients.resize(wanted, 0);
  for (std::size_t j = 0; j < p && j < wanted; ++j) coefficients[j] = static_cast<double>(c[j]);
  if (wanted > p) {
    Extended sse = 0, bias = 0, mean = 0, sst = 0;
    for (std::size_t i = 0; i < n; ++i) mean += data[n + i];
    mean /= n;
    for (std::size_t i = 0; i < n; ++i) {
      Extended fit = 0;
      for (std::size_t j = p; j-- > 0;) fit = fit * data[i] + c[j];
      // Fit minus data: a positive bias means that the curve lies above the points on average.
      const Extended r = fit - data[n + i];
      sse += r * r;
      bias += r;
      sst += (data[n + i] - mean) * (data[n + i] - mean);
    }
    // For order 1 these go to indexes 2, 3 and 4, after c0 and c1. Equal Y values leave no
    // variance to explain, and R squared is then set to 1.
    const Extended stats[3] = {std::sqrt(sse / n), bias / n, sst > 0 ? 1 - sse / sst : 1};
    for (std::size_t k = 0; k < 3 && p + k < wanted; ++k) coefficients[p + k] = static_cast<double>(stats[k]);
    // Standard errors: s^2 times the diagonal of (R'R)^-1 = R^-1 R^-T.
    if (wanted > p + 3) {
      // The variance divides by the degrees of freedom, unlike the rms, which divides by n. With
      // as many points as coefficients none are left, and the errors are 0.
      const Extended s2 = n > p ? sse / (n - p) : 0;
      std::vector<std::vector<Extended>> rinv(p, std::vector<Extended>(p, 0));
      for (std::size_t j = 0; j < p; ++j) {
        rinv[j][j] = 1 / a[j][j];
        // Each column of the inverse is solved upward from its diagonal, since an entry needs
        // those below it in the same column.
        for (std::size_t i = j; i-- > 0;) {
          Extended s = 0;
          for (std::size_t k = i + 1; k <= j; ++k) s += a[i][k] * rinv[k][j];
          rinv[i][j] = -s / a[i][i];
        }
      }
      for (std::size_t i = 0; i < p && p + 3 + i < wanted; ++i) {
        Extended d = 0;
        for (std::size_t j = i; j < p; ++j) d += rinv[i][j] * rinv[i][j];
        coefficients[p + 3 + i] = static_cast<double>(std::sqrt(s2 * d));
      }
    }
  }
  return true;
}
