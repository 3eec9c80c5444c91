/*
 * Fits one table column by least squares to powers and cross products of other columns and
 * prepares the results for display. RegressionRows and TableCellReader give the row range, the row
 * offset and the cell access. MakeEqn builds the term table that TermValue, YPredicted and DoFit
 * read, so it has to run before a fit and again when the choices change. Failures to read a cell
 * travel through the global ErrorNo, not through the returned numbers. The remaining functions
 * check typed entries, format statistics and scale the plot axes; the plot itself comes from an
 * installed function.
 */
#include "analysis/LinearRegression.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/LinearSystems.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "tables/TableStore.h"

namespace {

// What Value and TermValue give for a cell they could not read.
constexpr Extended UnreadValue = -998;
constexpr Extended FailedTermValue = -999;

bool Finite(Extended v) { return std::isfinite(static_cast<long double>(v)); }

}  // namespace

RegressionCellReader TableCellReader(Integer kind) {
  // The store and its current table are looked up at each call, so one reader follows a table that
  // is switched later. A row out of range leaves found true, which makes Value report missing data
  // instead of a missing column.
  return [kind](Integer column, Integer row, Boolean& found) -> Extended {
    found = false;
    const TTableStore* store = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
    if (!store || !store->Table(store->MultipleTableID)) return NotSetValue;
    const TDataLink* link = store->theDataLink(column);
    if (!link) return NotSetValue;
    found = true;
    if (row < 1 || static_cast<std::size_t>(row) > link->Data.size()) return NotSetValue;
    return link->Data[static_cast<std::size_t>(row - 1)];
  };
}

RegressionRowRange RegressionRows(Integer kind) {
  RegressionRowRange r;
  const TTableStore* store = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  const MultipleTableRec* table = store ? store->Table(store->MultipleTableID) : nullptr;
  const Integer rows = table ? std::max<Integer>(TableRows[kind], 0) : 0;
  r.Highest = r.Last = rows;
  if (kind == TableKindArrays) {
    // With an index base of 0 and five rows the range is 0..4 and the offset 1, so index 0 reads
    // stored row 1.
    r.Offset = 1 - ArrayIndexBase;
    r.First = r.Lowest = ArrayIndexBase;
    r.Last = r.Highest = rows + ArrayIndexBase - 1;
  } else if (kind == TableKindParametric && table && table->FirstR >= 1 && table->LastR >= table->FirstR &&
             table->LastR <= rows) {
    // The solved runs narrow just the suggested range; Lowest and Highest still admit the whole
    // table.
    r.First = table->FirstR;
    r.Last = table->LastR;
  }
  return r;
}

TLinearRegression::TLinearRegression() {
  for (auto& powers : IVPower) std::fill(std::begin(powers), std::end(powers), 0);
  std::fill(std::begin(Exclude), std::end(Exclude), false);
  std::fill(std::begin(A), std::end(A), 0);
  std::fill(std::begin(StdError), std::end(StdError), NotSetValue);
}

Integer TLinearRegression::NIndVar() const {
  return std::min<Integer>(static_cast<Integer>(IndepVar.size()), RegressionMaxVars);
}

std::string RegressionCoefText(Extended value) { return FormatNumberPlain(DecForm{0, 8}, value); }

// Terms are numbered in a fixed order: the constant, the powers of each variable in turn, then the
// cross products. For X and Z at order 2 with cross terms that is 1 X, 2 X^2, 3 Z, 4 Z^2, 5 X*Z.
// Exclude, A and StdError are indexed by these numbers, so a change of the order here would
// misread them.
void TLinearRegression::MakeEqn(Boolean useCoef) {
  const Integer nVars = NIndVar();
  const Integer n = std::clamp<Integer>(PolyOrder, 0, RegressionMaxOrder);
  auto name = [this](Integer listIndex) {
    return listIndex >= 0 && static_cast<std::size_t>(listIndex) < ColumnNames.size()
               ? ColumnNames[static_cast<std::size_t>(listIndex)]
               : std::string();
  };
  auto coef = [&](Integer k) {
    std::string text = useCoef ? RegressionCoefText(A[k]) : "a" + std::to_string(k);
    if (k > 0 && (text.empty() || text[0] != '-')) text.insert(text.begin(), '+');
    return text;
  };
  auto power = [](Integer i) { return i > 1 ? "^" + std::to_string(i) : std::string(); };
  auto newTerm = [&]() {
    // The index stops at its maximum instead of running off the arrays; further terms reuse the
    // last slot. Nine variables at order 6 with cross terms would ask for 954.
    NCoef = std::min<Integer>(NCoef + 1, RegressionMaxTerm);
    std::fill(std::begin(IVPower[NCoef]), std::end(IVPower[NCoef]), 0);
    // An excluded term still takes its number, so the terms after it keep their own coefficients.
    // Its powers stay zero.
    return !(useCoef && Exclude[NCoef]);
  };

  Buffer = name(DepVar) + "=" + coef(0);
  NCoef = 0;
  std::fill(std::begin(IVPower[0]), std::end(IVPower[0]), 0);
  for (Integer v = 1; v <= nVars; ++v)
    for (Integer i = 1; i <= n; ++i)
      if (newTerm()) {
        IVPower[NCoef][v] = i;
        Buffer += coef(NCoef) + "*" + name(IndepVar[v - 1]) + power(i);
      }
  // Each factor runs up to n - 1 by itself, so order 3 includes X^2*Z^2 and order 1 has no cross
  // terms. Starting w at v + 1 takes each pair once.
  if (doCrossTerms)
    for (Integer v = 1; v <= nVars; ++v)
      for (Integer i = 1; i <= n - 1; ++i)
        for (Integer w = v + 1; w <= nVars; ++w)
          for (Integer j = 1; j <= n - 1; ++j)
            if (newTerm()) {
              IVPower[NCoef][v] = i;
              IVPower[NCoef][w] = j;
              Buffer += coef(NCoef) + "*" + name(IndepVar[v - 1]) + power(i) + "*" + name(IndepVar[w - 1]) + power(j);
            }
  if (!useCoef) std::fill(std::begin(Exclude), std::begin(Exclude) + NCoef + 1, false);
}

Extended TLinearRegression::Value(Integer indicator, Integer k) {
  Integer listIndex = DepVar;
  if (indicator > 0) {
    if (indicator > NIndVar()) return UnreadValue;
    listIndex = IndepVar[static_cast<std::size_t>(indicator - 1)];
  }
  const Integer column = listIndex + 1;
  Boolean found = false;
  // Without a reader found stays false, and the call ends in the missing-column error below.
  const Extended v = Cell ? Cell(column, k + Offset, found) : NotSetValue;
  if (!found) {
    SetError(ColumnNotFoundError, {std::to_string(column), TableName});
    return UnreadValue;
  }
  if (v == NotSetValue) {
    SetError(MissingDataMessage, {std::to_string(k) + ", column " + std::to_string(column), ""});
    return UnreadValue;
  }
  return v;
}

Extended TLinearRegression::TermValue(Integer term, Integer k) {
  Extended product = 1;
  for (Integer v = 1; v <= NIndVar(); ++v) {
    // Cells are read just for variables that occur in the term, so term 0 reads none and gives 1.
    // Because an error set earlier also ends the loop, callers need a clear error state first.
    if (IVPower[term][v] > 0) product *= IntegerPower(IVPower[term][v], Value(v, k));
    if (ErrorNo > 0) return FailedTermValue;
  }
  return product;
}

Extended TLinearRegression::YPredicted(Integer k) {
  // Excluded terms are summed too; they add nothing because DoFit sets their coefficients to 0.
  Extended y = A[0];
  for (Integer t = 1; t <= NCoef; ++t) y += A[t] * TermValue(t, k);
  return y;
}

Integer TLinearRegression::ActiveTerms() const {
  Integer m = 0;
  for (Integer t = 0; t <= NCoef; ++t)
    if (!Exclude[t]) ++m;
  return m;
}

// Builds the normal equations from the active terms, solves them and then measures the fit. The
// new coefficients have to be in A before the statistics, since YPredicted reads A; the held copy
// goes back if the statistics fail.
Boolean TLinearRegression::DoFit() {
  ClearErrorState();
  std::vector<Integer> active;
  for (Integer t = 0; t <= NCoef; ++t)
    if (!Exclude[t]) active.push_back(t);
  const Integer m = static_cast<Integer>(active.size());
  const Integer n = Points();
  // As many rows as active terms is the least accepted: the five-term example of MakeEqn plus its
  // constant needs six rows.
  if (m > n || n < 1) {
    SetError(TooFewDataPointsError, {std::to_string(m), std::to_string(std::max<Integer>(n, 0))});
    return false;
  }
  const auto size = static_cast<std::size_t>(m);
  // Row by row: each row's active term values, then their products.
  std::vector<std::vector<Extended>> mx(size, std::vector<Extended>(size, 0));
  std::vector<Extended> b(size, 0), terms(size);
  for (Integer k = FirstPt; k <= LastPt; ++k) {
    for (std::size_t r = 0; r < size; ++r) terms[r] = TermValue(active[r], k);
    const Extended y = Value(0, k);
    // Tested before the row enters the sums, so the markers for unread cells do not get into the
    // matrix, and A is still untouched.
    if (ErrorNo != 0) return false;
    for (std::size_t r = 0; r < size; ++r) {
      for (std::size_t s = r; s < size; ++s) mx[r][s] += terms[r] * terms[s];
      b[r] += y * terms[r];
    }
  }
  // The matrix is symmetric; the sums above fill the diagonal and upper half, and this mirrors
  // them below.
  for (std::size_t r = 0; r < size; ++r)
    for (std::size_t s = 0; s < r; ++s) mx[r][s] = mx[s][r];
  // The solve works in place: b comes back as the coefficients, and the diagonal of mx is read
  // further down as the variance factors of the standard errors.
  if (!GaussJordanSolve(mx, b, true)) {
    SetError(SingularityError);
    return false;
  }

  Extended fitted[RegressionTerms];
  std::copy(std::begin(A), std::end(A), std::begin(fitted));
  // Terms of this model start at 0 so that excluded ones stay there; slots above NCoef keep their
  // old contents.
  for (Integer t = 0; t <= NCoef; ++t) fitted[t] = 0;
  for (std::size_t r = 0; r < size; ++r) fitted[active[r]] = b[r];
  // Statistics of the new coefficients; the old ones stay until they pass.
  const std::vector<Extended> held(std::begin(A), std::end(A));
  std::copy(std::begin(fitted), std::end(fitted), std::begin(A));
  Extended sumDiff = 0, sumSq = 0, sumY = 0;
  for (Integer k = FirstPt; k <= LastPt; ++k) {
    // Predicted minus measured, so a positive bias means the equation lies too high on average.
    const Extended d = YPredicted(k) - Value(0, k);
    sumDiff += d;
    sumSq += d * d;
    sumY += Value(0, k);
  }
  const Extended meanY = sumY / n;
  Extended explained = 0, total = 0;
  for (Integer k = FirstPt; k <= LastPt; ++k) {
    const Extended y = Value(0, k), p = YPredicted(k);
    explained += (p - meanY) * (p - meanY);
    total += (y - meanY) * (y - meanY);
  }
  const Extended rms = std::sqrt(sumSq / n);
  Boolean sound = ErrorNo == 0 && Finite(rms) && Finite(sumDiff) && Finite(explained) && Finite(total);
  for (std::size_t r = 0; r < size; ++r) sound = sound && Finite(b[r]);
  if (!sound) {
    // Numbers too large to square are no fit either.
    std::copy(held.begin(), held.end(), std::begin(A));
    if (ErrorNo == 0) SetError(SingularityError);
    return false;
  }
  Bias = sumDiff / n;
  RMS = rms;
  // The spread of the predictions about the mean Y over that of the data. It can pass 100 when the
  // constant is excluded: y = a*x through (1,3) and (2,4) has a = 2.2, explained 2.5, total 0.5
  // and gives 500.
  R2 = total > 0 ? 100 * explained / total : NotSetValue;
  for (Integer t = 0; t <= NCoef; ++t) StdError[t] = NotSetValue;
  for (std::size_t r = 0; r < size; ++r) {
    const Extended variance = mx[r][r];
    // A negative or infinite diagonal leaves the error not set, instead of a square root that is
    // no number.
    StdError[active[r]] = variance >= 0 && Finite(variance) ? std::sqrt(variance) * RMS : NotSetValue;
  }
  return true;
}

// ---- typed entries ----

namespace {

Boolean ReadWhole(std::string_view text, Integer& value) { return TryShortStrToInt(TrimText(text), value); }

}  // namespace

Boolean ReadRegressionOrder(std::string_view text, Integer& order, std::string& message) {
  Integer v = 0;
  if (!ReadWhole(text, v)) {
    message = MessageTextWith(IllegalInputMessage, {"Polynomial order"});
    return false;
  }
  if (v < 0 || v > RegressionMaxOrder) {
    message = MessageTextWith(ValueBetweenMessage, {"Polynomial order", "0", std::to_string(RegressionMaxOrder)});
    return false;
  }
  order = v;
  return true;
}

Boolean ReadRegressionRows(std::string_view firstText, std::string_view lastText, Integer lowest, Integer highest,
                           Integer& first, Integer& last, Integer& field, std::string& message) {
  Integer f = 0, l = 0;
  field = 0;
  if (!ReadWhole(firstText, f)) {
    message = MessageTextWith(IllegalInputMessage, {"First Row"});
    return false;
  }
  // Set before the test, so that a failure already names the Last Row box.
  field = 1;
  if (!ReadWhole(lastText, l)) {
    message = MessageTextWith(IllegalInputMessage, {"Last Row"});
    return false;
  }
  // At least three rows: first <= last - 2 (worked out wide: no overflow).
  const long long wideLowest = lowest, wideFirst = f, wideLast = l;
  // The last row is judged before the first. With limits 1..10, entries 5 and 12 ask for a last
  // row between 7 and 10, while 5 and 6 pass here and then ask for a first row between 1 and 4.
  if (wideLast > highest || wideLast - 2 < wideLowest) {
    message = MessageTextWith(ValueBetweenMessage, {"Last Row", std::to_string(std::max(wideFirst, wideLowest) + 2),
                                                    std::to_string(highest)});
    return false;
  }
  field = 0;
  if (wideFirst < wideLowest || wideFirst > wideLast - 2) {
    message = MessageTextWith(ValueBetweenMessage,
                              {"First Row", std::to_string(lowest), std::to_string(wideLast - 2)});
    return false;
  }
  first = f;
  last = l;
  return true;
}

// ---- the statistics window ----

namespace {

std::string Exponent(Extended v, SmallInt decimals) {
  if (v == NotSetValue || !Finite(v)) return "*****";
  return FormatNumberPlain(DecForm{0, decimals}, v);
}

}  // namespace

std::string RegressionPointsText(const TLinearRegression& m) {
  return "No. points = " + std::to_string(std::max<Integer>(m.Points(), 0));
}
std::string RegressionRmsText(const TLinearRegression& m) { return "rms = " + Exponent(m.RMS, 4); }
std::string RegressionBiasText(const TLinearRegression& m) { return "bias = " + Exponent(m.Bias, 4); }
std::string RegressionR2Text(const TLinearRegression& m) {
  if (m.R2 == NotSetValue || !Finite(m.R2)) return "R^2 = *****";
  return "R^2 = " + FormatNumberPlain(DecForm{1, 2}, m.R2) + "%";
}

std::string RegressionCellText(Extended value) {
  // Here values above the not-set marker count as not set too, whereas the statistics texts test
  // for equality.
  if (value >= NotSetValue || !Finite(value)) return "  *****";
  return "  " + FormatNumberPlain(DecForm{0, 6}, value);
}

std::string RegressionCopyText(const std::vector<std::vector<std::string>>& cells) {
  std::string text;
  for (std::size_t r = 0; r < cells.size(); ++r) {
    // Separators go between rows and cells, not after them, so a single cell is copied as its bare
    // text.
    if (r > 0) text += "\r\n";
    for (std::size_t c = 0; c < cells[r].size(); ++c) {
      if (c > 0) text += '\t';
      text += cells[r][c];
    }
  }
  return text;
}

// ---- the plot ----

RegressionScale RegressionAxisScale(Extended dataMin, Extended dataMax) {
  // Widens the data to multiples of a step d, picks a number of intervals, then trims empty ones
  // at the ends. Data from 12 to 87 has d = 10, bounds 10 and 90, and eight intervals of 10.
  RegressionScale s;
  s.Min = dataMin;
  s.Max = dataMax;
  s.Intervals = 5;
  // Such data keeps its own limits in five intervals; a range of zero has no logarithm to take a
  // step from.
  if (dataMin == NotSetValue || !Finite(dataMin) || !Finite(dataMax) || std::fabs(dataMax - dataMin) < 1e-6L) {
    s.Interval = (s.Max - s.Min) / s.Intervals;
    return s;
  }
  const Extended range = dataMax - dataMin;
  // The exponent is cut towards zero, so below 1 the power of ten exceeds the range: 0.03 gives
  // 0.1, which is then halved to 0.05.
  Extended d = std::pow(10.0L, std::trunc(std::log10(range)));
  if (d / 5 > range)
    d /= 5;
  else if (d / 2 > range)
    d /= 2;
  // Bounded: far from zero a step of d can be lost in rounding.
  Extended lo = std::trunc(dataMin / d) * d;
  // Cutting towards zero puts a negative minimum above the data: -12 with d = 10 gives -10, and
  // one step down makes it -20.
  for (int guard = 0; lo > dataMin && guard < 4; ++guard) lo -= d;
  Extended hi = std::trunc((dataMax + 0.99L * d) / d) * d;
  for (int guard = 0; hi < dataMax && guard < 4; ++guard) hi += d;
  if (lo > dataMin || hi < dataMax || !(hi > lo)) {
    s.Interval = (s.Max - s.Min) / s.Intervals;
    return s;
  }

  // Scaling by ten lets a span of few steps be subdivided. The largest divisor from 9 down to 3
  // wins: one step becomes 10 and takes 5.
  Extended q = (hi - lo) / d;
  for (int guard = 0; q < 10 && guard < 40; ++guard) q *= 10;
  Integer count = 5;
  for (Integer k = 9; k >= 3; --k)
    if (std::fabs(std::round(q / k) * k - q) < 1e-6L) {
      count = k;
      break;
    }

  // Interval by interval, the ends come in to the data.
  for (int pass = 0; pass < 200; ++pass) {
    Boolean changed = false;
    // Five intervals become ten so that the ends can move in half steps. Data from 0 to 110 starts
    // as 0..200 in five, becomes ten steps of 20, and loses four at the top to end as 0..120 in
    // six.
    if (count == 5) count = 10;
    const Extended margin = 1e-12L * (hi - lo);
    Extended step = (hi - lo) / count;
    if (dataMax <= hi - step + margin) {
      hi -= step;
      --count;
      changed = true;
    }
    if (dataMin >= lo + step - margin) {
      lo += step;
      --count;
      changed = true;
    }
    if (count < 5) count *= 2;
    if (!changed) break;
  }
  s.Min = lo;
  s.Max = hi;
  s.Intervals = count;
  s.Interval = (hi - lo) / count;

  s.Decimals = 3;
  if (std::fabs(std::trunc(std::log10(range))) < 5) {
    const Extended e = std::round(std::log10(s.Interval));
    // An interval of 0.05 has e = -1 and gets two decimals, one of 20 has e = 1 and gets none. The
    // next line grants one decimal when the lower end is not whole.
    s.Decimals = e <= 0 ? static_cast<Integer>(1 - e) : 0;
    if (s.Decimals == 0 && std::fabs(lo - std::round(lo)) > 0.01L) s.Decimals = 1;
  }
  return s;
}

std::string RegressionUnitsLabel(Integer kind, std::string_view variableUnits, std::string_view title) {
  if (kind == TableKindParametric || kind == TableKindIntegral) return "[" + std::string(variableUnits) + "]";
  const std::size_t cr = title.find('\r');
  if (cr == std::string_view::npos) return {};
  std::string units = TrimText(title.substr(cr + 1));
  // Dropping the title's own brackets first makes "kPa" and "[kPa]" both come out as "[kPa]".
  if (units.size() >= 2 && units.front() == '[' && units.back() == ']') units = units.substr(1, units.size() - 2);
  return "[" + units + "]";
}

namespace {
RegressionPlotMaker InstalledRegressionPlotMaker = nullptr;
}  // namespace

RegressionPlotMaker SetRegressionPlotMaker(RegressionPlotMaker make) {
  return std::exchange(InstalledRegressionPlotMaker, make);
}

Boolean AddRegressionPlot(MultiplePlotRec& plot, TLinearRegression& m, const RegressionPlotNames& names) {
  if (!InstalledRegressionPlotMaker) {
    ErrorText = "The regression plot cannot be made: this part of ZOV is not available.";
    SetError(ExplainedError);
    return false;
  }
  return InstalledRegressionPlotMaker(plot, m, names);
}
