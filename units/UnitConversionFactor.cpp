/*
 * Reads unit texts into a factor to SI and nine dimension exponents, and derives conversion
 * factors from them. ParseUnitString answers from a memo or calls ParseUnitStringAfresh, which
 * cuts the text into groups. ParseUnitGroup resolves parentheses and their exponents,
 * ParseUnitTerm reads a run of names, and ApplyUnit looks a name up and adds it in. Errors travel
 * through the global ErrorNo, so a returned factor means something only while that is 0.
 * GetConversionFactor parses both texts, compares their dimensions and divides the factors.
 */
#include "units/UnitConversionFactor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "units/UnitsList.h"

namespace {

constexpr Integer InconsistentUnitsHelpContext = 181;
constexpr char MiddleDot = '\xB7';
constexpr std::size_t UnitTextLength = 30;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A minus sign counts as a separator too; ParseUnitTerm tells the two apart by the character that
// follows.
bool IsSeparator(char c) { return c == '-' || c == '*' || c == MiddleDot || c == UnitMinusChar; }

std::size_t Count(const std::string& s, char c) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), c)); }

std::string Without(std::string s, char c) {
  s.erase(std::remove(s.begin(), s.end(), c), s.end());
  return s;
}

// Dimensions sit at 1 to 9, so index 0 is left alone here and in the other loops.
void AddDims(UnitDims& a, const UnitDims& b, Extended sign = 1) {
  for (int i = 1; i <= 9; ++i) a[i] += sign * b[i];
}

void ScaleDims(UnitDims& a, Extended by) {
  for (int i = 1; i <= 9; ++i) a[i] *= by;
}

// An exponent read as a plain number, with either decimal mark.
bool ExponentValue(std::string text, Extended& value) {
  if (text.empty()) return false;
  for (char& c : text)
    if (c == ',') c = '.';
  // The character test comes first, so forms such as 1e3 are refused here. Signs are let through,
  // and their position is left to the number parser.
  for (char c : text)
    if (!IsDigit(c) && c != '.' && c != '-' && c != '+') return false;
  return TryParsePointNumber(text, value);
}

// More than one "/" outside parentheses.
Integer CountOpenDivisions(const std::string& s) {
  // "a/b/c" gives 2, while "a/(b/c)" gives 1 because the second slash lies deeper.
  Integer depth = 0, n = 0;
  for (char c : s) {
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == '/' && depth <= 0) ++n;
  }
  return n;
}

// A second "/" at the same count of "(" since the depth was last zero.
void CheckDivisionCount(const std::string& s) {
  // In "m/s/K" both slashes come after zero parentheses, so the second one raises the error. In
  // "a/(b/c)" the counts are 0 and 1, so each slash is the first at its own count. Closing the
  // outermost parenthesis starts the count anew.
  Integer depth = 0, opens = 0, lastOpens = -1, slashes = 0;
  for (char c : s) {
    if (c == '(') {
      ++depth;
      ++opens;
    } else if (c == ')') {
      if (--depth == 0) {
        opens = 0;
        lastOpens = -1;
        slashes = 0;
      }
    } else if (c == '/') {
      if (opens == lastOpens) {
        ++slashes;
      } else {
        lastOpens = opens;
        slashes = 1;
      }
      if (slashes >= 2) {
        SetError(TwoDivisionsError);
        return;
      }
    }
  }
}

void ApplyUnit(const std::string& name, Extended exponent, Boolean divide, Extended& factor, UnitDims& acc) {
  UnitDims d;
  Extended f = FindUnit(std::string_view(name).substr(0, 40), d);
  // The exponent acts on the factor and the dimensions alike: a unit of factor 1000 and L 1,
  // squared, has factor 1000000 and L 2.
  if (exponent != 1) {
    f = RealPower(f, exponent);
    ScaleDims(d, exponent);
  }
  if (divide) {
    factor /= f;
    AddDims(acc, d, -1);
  } else {
    factor *= f;
    AddDims(acc, d);
  }
}

// A run of unit names with separators, numbers and at most one "/".
Extended ParseUnitTerm(std::string text, UnitDims& acc) {
  Extended factor = 1;
  Boolean numerator = true;
  // ParseUnitGroup puts a slash in front of a term that stands in the denominator, so the whole
  // run starts out dividing.
  if (!text.empty() && text[0] == '/') {
    numerator = false;
    text.erase(0, 1);
  }
  if (text.empty()) return factor;
  if (CountOpenDivisions(text) > 1) {
    SetError(TwoDivisionsError);
    return 1;
  }
  // The added "-" makes the last name end at a separator like the others, and it ensures that a
  // character follows any digits.
  text = Without(text, ' ') + "-";
  Boolean negative = false;
  std::size_t i = 0;  // position (1-based) of the character examined
  // The text is eaten from the front: what lies before position i is the name being collected, and
  // i returns to 0 once that name is applied.
  while (i < text.size()) {
    ++i;
    const char c = text[i - 1];
    if (IsSeparator(c)) {
      negative = false;
      const std::string name = AsciiUpperText(text.substr(0, i - 1));
      const char next = i < text.size() ? text[i] : '\0';
      // A separator right before a digit is the sign of an exponent. "s-2" becomes "s2" with
      // negative set, and the digit branch then divides by s squared.
      if (IsDigit(next) || next == DecimalSeparator) {
        negative = true;
        text.erase(i - 1, 1);
        --i;
        continue;
      }
      // The name is empty when the separator follows an exponent or a slash, as in the "-K" left
      // over from "m^2-K".
      if (!name.empty()) ApplyUnit(name, 1, !numerator, factor, acc);
      text.erase(0, i);
      i = 0;
    } else if (c == '/') {
      negative = false;
      const std::string name = TrimText(AsciiUpperText(text.substr(0, i - 1)));
      if (!name.empty()) ApplyUnit(name, 1, !numerator, factor, acc);
      text.erase(0, i);
      i = 0;
      // The change holds for the rest of the run: in "kJ/kg-K" both kg and K divide.
      numerator = !numerator;
    } else if (c == '^') {
      negative = false;
      // Once the caret is gone, "m^2" and "m2" are the same, and "m^-2" takes the path of "m-2".
      text.erase(i - 1, 1);
      --i;
    } else if (IsDigit(c) || c == '.') {
      std::size_t e = i - 1;
      while (e < text.size() && (IsDigit(text[e]) || text[e] == '.')) ++e;
      const char after = e < text.size() ? text[e] : '-';
      if (!(after == '*' || after == '-' || after == '/' || after == '^' || after == ' ' || after == MiddleDot)) {
        i = e;  // the digits belong to a name (H2O)
        continue;
      }
      // A number in front of the names is accepted as the 1 of "1/s"; another, as in "5m-2", has
      // no meaning here.
      if (i == 1) {
        if (text[e - 1] == '1') {
          text.erase(e - 1, 1);  // 1/s reads as /s
          i = 0;
          continue;
        }
        // The added "-" at the end is kept out of the message.
        SetError(UnknownSpecificationError, {std::string_view(text).substr(0, text.size() - 1)});
        return 1;
      }
      const std::string number = text.substr(i - 1, e - (i - 1));
      Extended exponent = 1;
      if (!ExponentValue(number, exponent)) {
        SetError(IllegalCharacterError, {number.substr(0, 1), text});
        return factor;
      }
      ApplyUnit(AsciiUpperText(text.substr(0, i - 1)), exponent, !numerator || negative, factor, acc);
      text.erase(0, e);
      i = 0;
    }
  }
  return factor;
}

// "^(a/b)" or "^(a)" becomes the value with 5 decimals (a leading minus as
// the parser's own minus sign): m^(1/3) is m^0.33333.
void ReplaceParenthesizedExponent(std::string& g, std::size_t caret) {
  // The search starts behind "^(", and the first closing parenthesis ends the exponent, so a
  // nested one is not understood.
  const std::size_t close = g.find(')', caret + 2);
  if (close == std::string::npos) {
    SetError(UnmatchedParenthesesError);
    return;
  }
  const std::string inner = TrimLeftText(std::string_view(g).substr(caret + 2, close - caret - 2));
  auto part = [](const std::string& s, Extended& v) {
    if (ExponentValue(TrimText(s), v)) return true;
    SetError(SyntaxError);
    v = NotSetValue;
    return false;
  };
  Extended value = 0;
  const std::size_t slash = inner.find('/');
  if (slash != std::string::npos) {
    Extended a = 0, b = 0;
    if (!part(inner.substr(0, slash), a) || !part(inner.substr(slash + 1), b)) return;
    // A zero divisor gives an exponent of 0 instead of infinity.
    value = b != 0 ? a / b : 0;
  } else if (!part(inner, value)) {
    return;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.5Lf", value);
  std::string shown = buffer;
  if (!shown.empty() && shown[0] == '-') shown[0] = UnitMinusChar;
  // Replaces the parentheses with their contents and keeps the caret. In "m^(1/3)" the caret is at
  // 1 and the close at 6, so the five characters "(1/3)" go.
  g.replace(caret + 1, close - caret, shown);
}

// The exponent after ")^" of a group; false with an error set.
bool GroupExponent(std::string rest, Extended& exponent) {
  std::size_t n = 0;
  while (n < rest.size() &&
         (std::string_view("1234567890.()-").find(rest[n]) != std::string_view::npos || rest[n] == UnitMinusChar))
    ++n;
  // A single character left behind the number is taken in with it, so "2x" fails as not a number.
  if (n + 1 == rest.size()) n = rest.size();
  std::string e = rest.substr(0, n);
  if (Count(e, '(') != Count(e, ')')) {
    // One closing parenthesis too many at the very end is forgiven and removed.
    if (!e.empty() && e.back() == ')' && Count(e, ')') == Count(e, '(') + 1 && n == rest.size()) {
      e.pop_back();
    } else {
      SetError(UnmatchedParenthesesError);
      return false;
    }
  }
  if (e.size() > 40) e.resize(40);
  if (e.size() >= 2 && e.front() == '(' && e.back() == ')') e = e.substr(1, e.size() - 2);
  // ExponentValue knows only the plain minus sign.
  if (!e.empty() && e[0] == UnitMinusChar) e[0] = '-';
  if (!ExponentValue(e, exponent)) {
    SetError(NotANumberError, {rest.substr(0, 120)});
    return false;
  }
  return true;
}

// One group of a unit string; acc receives its dimensions only.
Extended ParseUnitGroup(std::string g, UnitDims& acc) {
  Extended factor = 1;
  if (Count(g, '(') != Count(g, ')')) {
    SetError(ImproperParenthesesError);
    return factor;
  }
  // A lone outer pair means nothing: "(kJ/kg)" is read as "kJ/kg". With an exponent behind it the
  // pair must stay, and it does, since the text then does not end in ")".
  if (g.size() >= 2 && g.front() == '(' && g.back() == ')' && Count(g, '(') == 1) g = g.substr(1, g.size() - 2);
  // Starts from zero because an exponent on the group scales acc as a whole; what the caller has
  // gathered from other groups must not be in it.
  acc = UnitDims();
  // Each round removes one "^(", and a failed one sets ErrorNo, so the loop ends either way. It
  // must run first, or the scan below would take these parentheses for a group.
  for (std::size_t caret; ErrorNo == 0 && (caret = g.find("^(")) != std::string::npos;)
    ReplaceParenthesizedExponent(g, caret);
  std::size_t i = 0, open = 0;
  Integer j = 0;
  Boolean denominator = false;
  while (i < g.size() && ErrorNo == 0) {
    ++i;
    const char c = g[i - 1];
    if (c == '(') {
      if (i > 1 && j == 0) {
        std::string prefix = TrimText(g.substr(0, i - 1));
        const Boolean endsWithSlash = !prefix.empty() && prefix.back() == '/';
        // For "/(kg-K)" the prefix is just the slash. It moves inside the parentheses, and the
        // content "/kg-K" then divides by both units.
        if (!prefix.empty() && prefix[0] == '/') denominator = true;
        if (!prefix.empty() && (prefix[0] == '-' || prefix[0] == '*')) prefix.erase(0, 1);
        factor *= ParseUnitTerm(prefix, acc);
        g.erase(0, i - 1);
        if (endsWithSlash) g.insert(1, "/");
        open = 1;
      } else {
        open = i;
      }
      ++j;
    } else if (c == ')') {
      if (j == 0) return factor;
      // Groups do not nest; a second "(" before the first is closed ends up here.
      if (j >= 2) {
        SetError(NestedParenthesesError);
        return factor;
      }
      std::string content = g.substr(open, i - 1 - open);
      if (denominator) content = "/" + content;
      // The slash may have been added twice, by the move above and by the denominator flag.
      if (content.rfind("//", 0) == 0) content.erase(0, 1);
      factor *= ParseUnitTerm(TrimText(content), acc);
      std::string rest = TrimLeftText(std::string_view(g).substr(i));
      if (!rest.empty() && rest[0] == '^') {
        Extended exponent = 1;
        if (!GroupExponent(rest.substr(1), exponent)) return factor;
        // "(m/s)^2" first gives L 1 and T -1, then L 2 and T -2, with the factor squared to match.
        factor = RealPower(factor, exponent);
        ScaleDims(acc, exponent);
        rest.clear();
      }
      g = rest;
      j = 0;
      i = 0;
      denominator = false;
    }
  }
  // Text without parentheses, such as "W/m^2-K", goes through the loop unchanged and is read here.
  if (ErrorNo == 0 && !g.empty()) factor *= ParseUnitTerm(g, acc);
  return factor;
}

std::string ShownUnitText(std::string s) {
  for (char& c : s)
    if (c == UnitMinusChar) c = '-';
  return s;
}

}  // namespace

// A star survives only between two groups, as in ")*(", where it marks a place to split. "kg*m"
// becomes "kg-m". The first and last characters are not looked at.
void StarToDash(std::string& s) {
  for (std::size_t i = 1; i + 1 < s.size(); ++i)
    if (s[i] == '*' && !(s[i - 1] == ')' && s[i + 1] == '(')) s[i] = '-';
}

std::string StripUnitBrackets(std::string_view s) {
  if (s.size() >= 2 && s.front() == '[' && s.back() == ']') return std::string(s.substr(1, s.size() - 2));
  return std::string(s);
}

namespace {

Extended ParseUnitStringAfresh(std::string_view text, UnitDims& dims);

// A model repeats a few unit texts many times over: each is parsed once for
// as long as the units list and the way it is read stay the same.
struct ParsedUnits {
  Extended Factor = 1;
  UnitDims Dims;
};
// is_transparent, together with std::equal_to<>, lets find take a string_view without building a
// std::string for each lookup.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct ParsedUnitsMemo {
  std::unordered_map<std::string, ParsedUnits, TextHash, std::equal_to<>> Parsed;
  Cardinal Revision = 0;
  std::size_t ListSize = 0;
  Boolean FromTail = false;
  char Separator = '.';
  // Drops what a changed list or reading makes wrong.
  void Validate() {
    // The direction of the search decides which of two equal names is found, and the decimal
    // separator how numbers are read, so either change empties the memo. At 4096 texts it is
    // emptied as well, which bounds its size.
    if (Revision == UnitsListRevision && ListSize == UnitsList.size() && FromTail == SearchFromTail &&
        Separator == DecimalSeparator && Parsed.size() < 4096)
      return;
    Parsed.clear();
    Revision = UnitsListRevision;
    ListSize = UnitsList.size();
    FromTail = SearchFromTail;
    Separator = DecimalSeparator;
  }
};

}  // namespace

// Returns the factor to SI and overwrites dims. After an error both may hold a partial result, so
// callers test ErrorNo before using them.
Extended ParseUnitString(std::string_view text, UnitDims& dims) {
  // Most operands of a check have no units.
  if (text.empty()) {
    dims = UnitDims();
    return 1;
  }
  // A pending error changes the parse; a failed parse is not kept.
  if (ErrorNo != 0) return ParseUnitStringAfresh(text, dims);
  static ParsedUnitsMemo memo;
  // Must come before the lookup, since the list or the search direction may have changed since the
  // last call.
  memo.Validate();
  if (const auto found = memo.Parsed.find(text); found != memo.Parsed.end()) {
    dims = found->second.Dims;
    return found->second.Factor;
  }
  const Extended factor = ParseUnitStringAfresh(text, dims);
  if (ErrorNo == 0) memo.Parsed.emplace(std::string(text), ParsedUnits{factor, dims});
  return factor;
}

namespace {

Extended ParseUnitStringAfresh(std::string_view text, UnitDims& dims) {
  std::string t = StripNameComments(text);
  // Characters beyond the 30th do not take part in the parse.
  if (t.size() > UnitTextLength) t.resize(UnitTextLength);
  StarToDash(t);
  dims = UnitDims();
  Extended running = 1;
  for (char& c : t)
    if (c == MiddleDot) c = '-';
  // A dash before a parenthesis joins two groups, so it becomes the star at which the loop below
  // splits. The parser's own minus sign is turned into "-" only afterwards, so it is not mistaken
  // for such a dash.
  t = ReplaceAllNoCase("-(", "*(", t);
  for (char& c : t)
    if (c == UnitMinusChar) c = '-';
  const std::size_t k = t.find('(');
  // Gives the text before the first parenthesis a pair of its own: "J/(kg-K)" becomes
  // "(J)/(kg-K)". After a caret the parenthesis holds an exponent and is left for ParseUnitGroup.
  if (k != std::string::npos && k >= 1 && t[k - 1] != '^') t = "(" + t.substr(0, k - 1) + ")" + t.substr(k - 1);

  // Slashes and exponents are already worked into what a group returns, so groups are joined by
  // multiplying factors and adding dimensions.
  auto combine = [&](const std::string& group) {
    UnitDims g;
    running *= ParseUnitGroup(group, g);
    AddDims(dims, g);
  };
  std::size_t p = 0;
  Integer depth = 0;
  while (p < t.size() && ErrorNo == 0) {
    ++p;
    const char c = t[p - 1];
    if (c == '*' && depth == 0) {
      const std::string group = Without(t.substr(0, p - 1), '(');
      CheckDivisionCount(t);
      if (ErrorNo != 0) break;
      combine(group);
      t = Without(t.substr(p), ')');
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        // An exponent belongs to the group before it, so in "(m/s)^2*(kg)" the cut comes at the
        // star and the group is "(m/s)^2".
        if (p < t.size() && t[p] == '^') {
          const std::size_t next = t.find_first_of("*(/", p);
          p = next == std::string::npos ? t.size() : next;
        }
        const std::string group = t.substr(0, p);
        t = t.substr(p);
        CheckDivisionCount(t);
        if (ErrorNo != 0) break;
        combine(group);
      }
    }
  }
  // The last group has no star behind it, and a text without parentheses was not cut at all; both
  // are read here.
  if (ErrorNo == 0 && !t.empty()) {
    CheckDivisionCount(t);
    if (ErrorNo == 0) combine(t);
  }
  if (ErrorNo == 0 && depth > 0) SetError(ImproperParenthesesError);
  return running;
}

}  // namespace

Boolean SameDimensions(const UnitDims& a, const UnitDims& b) {
  // Dimension 5, shown as A by FormatDimensions, is left out, so units that differ in it alone
  // still convert. The others are compared exactly, with no tolerance.
  for (int i = 1; i <= 9; ++i)
    if (i != 5 && a[i] != b[i]) return false;
  return true;
}

// L 2 with T -2 gives "(L^2/T^2)", T -1 alone gives "(/T)" and no dimensions give "()". Exponents
// are rounded for display, so 1.5 shows as 2, and 0.5 shows as the bare letter.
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
    // The dash that ended the last positive letter gives way to the slash.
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
    // Larger factors get fewer decimals, which keeps about the same number of digits; 2.3025 is
    // close to ln 10. For 25.4 the logarithm is about 1.4, 9 - 1.4 = 7.6, and 7 decimals are used.
    const Extended d = std::trunc(9 - std::log(a) / 2.3025L);
    decimals = (d < 0 || d > 9) ? 9 : static_cast<Integer>(d);
  }
  DecForm form;
  form.Style = 1;
  form.Digits = static_cast<SmallInt>(decimals);
  std::string s = FormatValue(form, x);
  // Zeros are cut only behind a decimal mark; otherwise 100 would become 1.
  if (s.find(DecimalSeparator) != std::string::npos || s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && (s.back() == '.' || s.back() == DecimalSeparator)) s.pop_back();
  }
  // Very large and very small factors are formatted again with an exponent. A text such as
  // 1.50000E+7 then loses its trailing zeros and the plus sign and becomes 1.5E7.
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

// Finds the number that turns a value in fromUnits into one in toUnits. If an error is pending or
// a parse fails, factor and factorText keep what the caller had in them.
void GetConversionFactor(std::string_view fromUnits, std::string_view toUnits, Extended& factor,
                         String255& factorText) {
  if (ErrorNo != 0) return;
  String255 fromShort = StripUnitBrackets(fromUnits);
  String255 toShort = StripUnitBrackets(toUnits);
  RemoveQuotesShort(fromShort);
  if (ErrorNo != 0) return;
  RemoveQuotesShort(toShort);
  if (ErrorNo != 0) return;
  std::string from = fromShort.str(), to = toShort.str();
  StarToDash(from);
  StarToDash(to);

  UnitDims fromDims, toDims;
  Extended fromFactor = ParseUnitString(from, fromDims);
  if (ErrorNo != 0) return;
  Extended toFactor = ParseUnitString(to, toDims);
  if (ErrorNo != 0) return;
  // A name found in two groups: the other end of the list may hold the one
  // that fits, first for the from unit, then for both.
  if (!SameDimensions(fromDims, toDims)) {
    // The new direction also makes the memo drop its entries at the next parse, so the texts are
    // truly looked up again instead of giving the same answer.
    SearchFromTail = !SearchFromTail;
    fromFactor = ParseUnitString(from, fromDims);
    if (ErrorNo != 0) return;
    if (!SameDimensions(fromDims, toDims)) {
      toFactor = ParseUnitString(to, toDims);
      if (ErrorNo != 0) return;
    }
  }
  if (!SameDimensions(fromDims, toDims)) {
    // The outputs get a neutral 1 along with the error, so a caller that goes on leaves its value
    // unscaled.
    factor = 1;
    factorText = "1";
    SetError(InconsistentUnitsError,
             {ShownUnitText(from), FormatDimensions(fromDims), ShownUnitText(to), FormatDimensions(toDims)});
    ErrorHelpContext = InconsistentUnitsHelpContext;
    return;
  }
  // Both factors lead to SI, so their quotient leads from one unit to the other: km to m is 1000 /
  // 1 = 1000.
  factor = fromFactor / toFactor;
  factorText = RemoveThousandsSeparators(FormatFactor(factor));
}

// Starts out null, so it has to be set before a call goes through it.
std::string (*ConversionFactorSource)(const std::string& fromUnits, const std::string& toUnits,
                                      Extended& factor) = nullptr;
