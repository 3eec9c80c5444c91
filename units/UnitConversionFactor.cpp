#include "units/UnitConversionFactor.h"

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/TextUtils.h"

std::vector<UnitDefRec> UnitsList;
Boolean SearchFromTail = false;

namespace {

constexpr Integer UnknownUnitError = 346;
constexpr Integer UnknownStarUnitError = 347;
constexpr Integer InconsistentUnitsError = 352;
constexpr Integer UnknownUnitHelpContext = 182;
constexpr Integer InconsistentUnitsHelpContext = 181;

// The parser's own minus sign inside unit texts.
constexpr char UnitMinusChar = '\xC0';

// Without an enclosing "[" ... "]".
std::string StripUnitBrackets(std::string_view s) {
  if (s.size() >= 2 && s.front() == '[' && s.back() == ']') return std::string(s.substr(1, s.size() - 2));
  return std::string(s);
}

Boolean FindInList(const std::string& key, Boolean fromTail, Extended& factor, UnitDims& dims) {
  const std::size_t n = UnitsList.size();
  for (std::size_t k = 0; k < n; ++k) {
    const UnitDefRec& u = UnitsList[fromTail ? n - 1 - k : k];
    if (AsciiUpperText(u.Name.view()) == key) {
      factor = u.Factor;
      dims = u.Dims;
      return true;
    }
  }
  return false;
}

// The whole unit text looked up in the units list: factor to SI and dimensions.
// A text the list does not hold is 346 (347 when it holds "*").
void LookUpUnit(std::string_view text, Extended& factor, UnitDims& dims) {
  factor = 1;
  dims = UnitDims();
  std::string name;
  for (char c : text)
    if (c != '(' && c != ')') name += c;
  name = AsciiUpperText(TrimText(name));
  if (name.empty() || name == "DIM" || name.find_first_not_of("-") == std::string::npos) return;
  if (FindInList(name, SearchFromTail, factor, dims)) return;
  // A plural: KGS is kg.
  if (name.size() > 1 && name.back() == 'S' && FindInList(name.substr(0, name.size() - 1), false, factor, dims))
    return;
  SetError(name.find('*') != std::string::npos ? UnknownStarUnitError : UnknownUnitError,
           {std::string(text)});
  ErrorHelpContext = UnknownUnitHelpContext;
}

// Angles (index 5) count as dimensionless.
Boolean SameDimensions(const UnitDims& a, const UnitDims& b) {
  for (int i = 1; i <= 9; ++i)
    if (i != 5 && a[i] != b[i]) return false;
  return true;
}

std::string FormatDimensions(const UnitDims& dims) {
  static const char Letters[] = "LMTDACN$I";
  std::string s;
  for (int i = 1; i <= 9; ++i) {
    if (dims[i] > 0) {
      s += Letters[i - 1];
      if (dims[i] > 1) s += "^" + std::to_string(std::llround(static_cast<double>(dims[i])));
      s += "-";
    }
  }
  Boolean negative = false;
  for (int i = 1; i <= 9; ++i)
    if (dims[i] < 0) negative = true;
  if (negative) {
    if (!s.empty() && s.back() == '-') s.pop_back();
    s += "/";
    for (int i = 1; i <= 9; ++i) {
      if (dims[i] < 0) {
        s += Letters[i - 1];
        if (dims[i] < -1) s += "^" + std::to_string(std::llround(static_cast<double>(-dims[i])));
        s += "-";
      }
    }
  }
  if (!s.empty() && s.back() == '-') s.pop_back();
  return "(" + s + ")";
}

std::string FormatFactor(Extended x) {
  const Extended a = std::fabs(x);
  Integer decimals = 1;
  if (a > 0.0001L) {
    const Extended d = std::trunc(9 - std::log(a) / 2.3025L);
    decimals = (d < 0 || d > 9) ? 9 : static_cast<Integer>(d);
  }
  DecForm form;
  form.Style = 1;
  form.Digits = static_cast<SmallInt>(decimals);
  std::string s = FormatValue(form, x);
  if (s.find(DecimalSeparator) != std::string::npos || s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && (s.back() == '.' || s.back() == DecimalSeparator)) s.pop_back();
  }
  if (a > 1000000 || a < 0.001L) {
    form.Style = 0;
    form.Digits = 5;
    s = FormatValue(form, x);
    std::size_t e = s.find_first_of("Ee");
    if (e != std::string::npos) {
      while (e > 0 && s[e - 1] == '0') {
        s.erase(e - 1, 1);
        --e;
      }
      if (s.compare(e + 1, std::string::npos, "+0") == 0) {
        s.erase(e);
      } else {
        if (e > 0 && (s[e - 1] == '.' || s[e - 1] == DecimalSeparator)) {
          s.erase(e - 1, 1);
          --e;
        }
        if (e + 1 < s.size() && s[e + 1] == '+') s.erase(e + 1, 1);
      }
    }
  }
  return s;
}

std::string ShownUnitText(std::string s) {
  for (char& c : s)
    if (c == UnitMinusChar) c = '-';
  return s;
}

}  // namespace

void GetConversionFactor(std::string_view fromUnits, std::string_view toUnits, Extended& factor,
                         String255& factorText) {
  if (ErrorNo != 0) return;
  String255 from = StripUnitBrackets(fromUnits);
  String255 to = StripUnitBrackets(toUnits);
  RemoveQuotesShort(from);
  if (ErrorNo != 0) return;
  RemoveQuotesShort(to);
  if (ErrorNo != 0) return;

  Extended fromFactor = 1, toFactor = 1;
  UnitDims fromDims, toDims;
  LookUpUnit(from.view(), fromFactor, fromDims);
  if (ErrorNo != 0) return;
  LookUpUnit(to.view(), toFactor, toDims);
  if (ErrorNo != 0) return;

  // A name found in two groups: the other end of the list may hold the one
  // that fits, first for the from unit, then for both.
  if (!SameDimensions(fromDims, toDims)) {
    SearchFromTail = !SearchFromTail;
    LookUpUnit(from.view(), fromFactor, fromDims);
    if (ErrorNo != 0) return;
    if (!SameDimensions(fromDims, toDims)) {
      LookUpUnit(to.view(), toFactor, toDims);
      if (ErrorNo != 0) return;
    }
  }
  if (!SameDimensions(fromDims, toDims)) {
    factor = 1;
    factorText = "1";
    SetError(InconsistentUnitsError, {ShownUnitText(from.str()), FormatDimensions(fromDims),
                                      ShownUnitText(to.str()), FormatDimensions(toDims)});
    ErrorHelpContext = InconsistentUnitsHelpContext;
    return;
  }
  factor = fromFactor / toFactor;
  factorText = RemoveThousandsSeparators(FormatFactor(factor));
}
