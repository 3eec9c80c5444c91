/*
 * Turns numbers, unit strings and variable names into display text and layout data without drawing
 * anything. Raised, lowered, symbol and blue stretches are written as mark characters inside the
 * strings, and LayoutDisplayName turns such marks, together with the '_' and '|' of names, into
 * runs with a size and a vertical offset. ConstantUnitsMarkup builds on FormatUnitsForDisplay,
 * which first strips brackets. The functions keep no state between calls, so they need no set
 * order; font heights and resolution come in as parameters.
 */
#include "reports/formatted/FormattedTextRules.h"

#include <algorithm>
#include <cmath>

#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "platform/CodePage1252.h"

namespace formatted {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Accepts ASCII letters only, so accented letters do not count even after Cp1252UpperCase.
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

void ReplaceFirst(std::string& text, std::string_view from, std::string_view to) {
  const std::size_t p = text.find(from);
  if (p != std::string::npos) text.replace(p, from.size(), to);
}

// Rounds half away from zero, as the accent sizes want.
Integer RoundInt(Extended x) { return static_cast<Integer>(std::lround(static_cast<double>(x))); }

}  // namespace

Integer ScreenFontPoints(Integer setting, Integer currentPoints) {
  static constexpr Integer points[] = {10, 9, 10, 12, 14, 16, 18};
  if (setting < 0 || setting > 6) return currentPoints;
  return points[setting];
}

Integer PrintFontPoints(Integer setting) {
  static constexpr Integer points[] = {9, 8, 9, 10, 11, 12, 14};
  if (setting < 0 || setting > 6) return 9;
  return points[setting];
}

// Multiplying first matters in integer arithmetic: 10 points give 960 / 72 = 13 pixels, whereas 96
// / 72 taken first would leave 10.
Integer FontPixelsOfPoints(Integer points) { return std::min<Integer>(points * 96 / 72, MaxFontSize); }

// Styles without a case set KeepStyle. CacheStyle keeps 55 as it is and clamps the rest to 0..5,
// so style 7 yields KeepStyle with CacheStyle 5.
FontChoice TextSizeStyle(Integer size, Integer style) {
  FontChoice f;
  f.Size = std::clamp<Integer>(size, MinFontSize, MaxFontSize);
  switch (style) {
    case 0: break;
    case 1: f.Bold = true; break;
    case 2: f.Italic = true; break;
    case 5: f.Symbol = true; break;
    case 55: f.Symbol = true; f.Bold = true; break;
    default: f.KeepStyle = true; break;
  }
  f.CacheStyle = style == 55 ? 55 : std::clamp<Integer>(style, 0, 5);
  return f;
}

// Tries 2 to 8 digits and stops at the first text that reads back as exactly x. If none does, as
// for 1/3, 4 digits are used. Magnitudes above 1000000 replace that result with the exponent form.
std::string FormatConstantForDisplay(Extended x) {
  std::string text;
  bool exact = false;
  for (Integer digits = 2; digits <= 8 && !exact; ++digits) {
    text = FormatNumberAuto(x, digits);
    bool ok = false;
    const Extended back = TextToValue(text, ok);
    exact = ok && back == x;
  }
  if (!exact) text = FormatNumberAuto(x, 4);
  if (std::fabs(static_cast<double>(x)) > 1000000.0) {
    // Five significant digits: four after the point.
    text = FormatNumber(DecForm{0, 4}, x);
    // Strips trailing zeros of the mantissa: "1.5000E" becomes "1.5E", and "2.0000E" becomes
    // "2.E", whose point is removed further down.
    for (std::size_t p = text.find("0E"); p != std::string::npos; p = text.find("0E")) text.erase(p, 1);
  }
  ReplaceFirst(text, "E-0", "E-");
  // A zero exponent at the end disappears whole, while "E+06" loses one zero and becomes "E+6".
  // The plus sign is dropped last because this search relies on it.
  const std::size_t plusZero = text.find("E+0");
  if (plusZero != std::string::npos) {
    if (plusZero + 3 == text.size())
      text.erase(plusZero);
    else
      text.erase(plusZero + 2, 1);
  }
  ReplaceFirst(text, ".E", "E");
  ReplaceFirst(text, "E+", "E");
  return text;
}

// Splits "1.5E+6" into "1.5" and "6". The parts are not checked for digits. "1E+" fails only at
// the end, after both outputs have been written.
bool SplitExponentNumber(std::string_view text, std::string& mantissa, std::string& exponent) {
  const std::size_t e = text.find_first_of("Ee");
  if (e == std::string_view::npos || e == 0 || e + 1 >= text.size()) return false;
  mantissa = std::string(text.substr(0, e));
  exponent = std::string(text.substr(e + 1));
  for (std::string* part : {&mantissa, &exponent})
    for (char& c : *part)
      if (c == MarkMinusSign) c = '-';
  if (!exponent.empty() && exponent[0] == '+') exponent.erase(0, 1);
  return !exponent.empty();
}

std::string StripUnitBrackets(std::string_view units) {
  if (units.size() >= 2 && units.front() == '[' && units.back() == ']')
    return std::string(units.substr(1, units.size() - 2));
  return std::string(units);
}

std::string FormatUnitsForDisplay(std::string_view units, Boolean showSubscripts) {
  std::string u = StripUnitBrackets(units);
  if (u.empty() || !showSubscripts) return u;

  // A letter followed by a power: "m2" and "s-1" get the exponent mark.
  for (std::size_t i = 0; i + 1 < u.size(); ++i) {
    const char c1 = Cp1252UpperCase(u[i]);
    const char c2 = u[i + 1];
    const bool hasC3 = i + 2 < u.size();
    const char c3 = hasC3 ? Cp1252UpperCase(u[i + 2]) : '\0';
    // A letter right after the digit or minus rules out a power, so "H2O" and "N-m" stay as they
    // are. A minus also needs a digit or decimal separator behind it.
    if (!IsUpperLetter(c1) || (!IsDigit(c2) && c2 != '-') || (hasC3 && IsUpperLetter(c3))) continue;
    if (IsDigit(c2) || (hasC3 && (IsDigit(c3) || c3 == DecimalSeparator))) {
      u.insert(i + 1, 1, '^');
      ++i;
    }
  }
  const std::size_t first = u.find_first_not_of(' ');
  u = first == std::string::npos ? std::string() : u.substr(first, u.find_last_not_of(' ') - first + 1);

  // Each pass turns one '^' into a start mark, so the loop ends. "m^(2)" loses its parentheses,
  // but "s^(-1)" keeps them because of the sign. The scan then puts the end mark before the first
  // separator outside parentheses: in "m^2/s" it goes before the '/'.
  for (std::size_t mark = u.find('^'); mark != std::string::npos; mark = u.find('^')) {
    u[mark] = MarkSuperStart;
    if (mark + 1 < u.size() && u[mark + 1] == '(' && u.back() == ')' &&
        u.find_first_of("/+-", mark + 1) == std::string::npos) {
      u.pop_back();
      u.erase(mark + 1, 1);
    }
    // The exponent's own sign (its first character) stays raised.
    int depth = 0;
    for (std::size_t k = mark + 1; k < u.size(); ++k) {
      const char c = u[k];
      if (c == MarkCompiledMinus) u[k] = '-';
      if (c == '(') ++depth;
      if (c == ')') {
        --depth;
        continue;
      }
      if (depth != 0 || k == mark + 1) continue;
      if (c == '\t' || c == ' ' || c == '*' || c == '-' || c == '/' || c == ']' || c == '\xB7') {
        u.insert(k, 1, MarkSuperEnd);
        break;
      }
    }
  }
  // An exponent that runs to the end of the text, as in "m^2", met no separator and is closed
  // here.
  if (u.find(MarkSuperStart) != std::string::npos && u.find(MarkSuperEnd) == std::string::npos)
    u.push_back(MarkSuperEnd);
  return u;
}

std::string ConstantUnitsMarkup(std::string_view units, Boolean showSubscripts) {
  if (units.empty()) return {};
  std::string u = std::string(units) + " ";
  // Upper-casing makes the search ignore case. The 'W' between the symbol marks shows as a capital
  // omega in the Symbol font.
  const std::size_t ohm = Cp1252UpperCase(u).find("OHM");
  if (ohm != std::string::npos) u.replace(ohm, 3, std::string{MarkSymbolOn, 'W', MarkSymbolOff});
  u = FormatUnitsForDisplay(u, showSubscripts);
  if (!u.empty() && u.back() == ' ') u.pop_back();
  return std::string{MarkBlueOn} + " [" + u + "]" + std::string{MarkBlueOff};
}

// The "_@" ending goes first, so "x|plus_@" also ends up as "x|+".
std::string NameTextToDraw(std::string_view displayName) {
  std::string s(displayName);
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "_@") == 0) s.resize(s.size() - 2);
  const std::string upper = Cp1252UpperCase(s);
  if (upper.size() >= 5 && upper.compare(upper.size() - 5, 5, "|PLUS") == 0) s.replace(s.size() - 5, 5, "|+");
  return s;
}

AccentDots DotAccentGeometry(Boolean doubleDot, Integer startX, Integer endX, Integer y, Integer fontSize,
                             Integer dotsPerInch) {
  AccentDots d;
  const Integer u = std::max<Integer>(1, dotsPerInch / 96);
  // At 96 dpi and size 14 the radius is 1.4 rounded to 1; at 192 dpi it is 2.8 rounded to 3.
  // Double dots have their centres 4 radii apart, which leaves a gap of one dot's width.
  d.Radius = std::max<Integer>(1, RoundInt(static_cast<Extended>(u) * fontSize / 10));
  const Integer middle = startX + (endX - startX) / 2;
  d.CentreY = y;
  if (doubleDot)
    d.CentreX = {middle - 2 * d.Radius, middle + 2 * d.Radius};
  else
    d.CentreX = {middle};
  return d;
}

// Walks the text once, gathering characters in current and closing that run whenever size, offset,
// font or colour changes. Negative Dy is up, positive is down. Without subscripts the text becomes
// a single run, marks included.
NameLayout LayoutDisplayName(std::string_view displayName, Integer size, Boolean symbolBase, Boolean isGreek1,
                             Boolean isGreek2, Boolean showSubscripts, Integer fontHeight, Integer unitY,
                             char listSeparator) {
  NameLayout out;
  const std::string text = NameTextToDraw(displayName);
  const Integer small = size - 3;
  if (!showSubscripts) {
    out.Runs.push_back({text, size, symbolBase, false, 0, false, false});
    return out;
  }
  enum class State { Base, Sub, Super, Raised, BracketSub };
  State state = State::Base;
  Integer dy = 0;
  Boolean symbol = symbolBase;
  Boolean blue = false;
  Integer runSize = size;
  int subParts = 0;
  NameRun current{{}, size, symbol, false, 0, false, false};
  auto flush = [&] {
    if (!current.Text.empty()) out.Runs.push_back(current);
    current = NameRun{{}, runSize, symbol, blue, dy, state == State::Raised,
                      state == State::Sub || state == State::BracketSub};
  };
  // Returns to full size on the base line. The symbol font is switched off, even if the name began
  // with it, while blue stays as it was.
  auto leave = [&] {
    flush();
    state = State::Base;
    dy = 0;
    runSize = size;
    symbol = false;
    current.Size = runSize;
    current.Dy = 0;
    current.Symbol = symbol;
    current.Raised = current.Subscript = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && std::string_view("._^~:").find(text[i + 1]) != std::string_view::npos) {
      flush();
      // The flush above makes Runs.size() the number of runs finished before the accent, which
      // fixes its place among them.
      out.Accents.push_back({text[i + 1], static_cast<Integer>(out.Runs.size())});
      ++i;
      continue;
    }
    switch (c) {
      case MarkSuperStart:
        flush();
        state = State::Super;
        runSize = small;
        dy = -(size / 2 - 4) * unitY;
        current.Size = runSize;
        current.Dy = dy;
        continue;
      case MarkSuperEnd:
      case MarkSubEnd:
      case MarkSubscriptClose:
        leave();
        continue;
      case MarkSubStart:
        flush();
        state = State::BracketSub;
        runSize = small;
        dy = (size / 2 - 2) * unitY;
        current.Size = runSize;
        current.Dy = dy;
        current.Subscript = true;
        continue;
      case MarkSymbolOn:
      case MarkSymbolOff:
        flush();
        symbol = c == MarkSymbolOn;
        current.Symbol = symbol;
        continue;
      case MarkBlueOn:
      case MarkBlueOff:
        flush();
        blue = c == MarkBlueOn;
        current.Blue = blue;
        continue;
      case '_':
        // A further '_' inside a subscript becomes the list separator: "X_1_2" shows 1,2 below the
        // line. isGreek2 applies to the second part only, and a '_' at the very end is dropped.
        if (state == State::Sub) {
          if (i + 1 < text.size()) {
            current.Text.push_back(listSeparator);
            flush();
            ++subParts;
            symbol = isGreek2 && subParts == 1;
            current.Symbol = symbol;
          }
          continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '@') {
          // Text written straight after the base at full size.
          flush();
          symbol = isGreek1;
          current.Symbol = symbol;
          ++i;
          continue;
        }
        flush();
        state = State::Sub;
        subParts = 0;
        runSize = small;
        symbol = isGreek1;
        dy = fontHeight / 3;
        current = NameRun{{}, runSize, symbol, blue, dy, false, true};
        continue;
      case '|':
        flush();
        state = State::Raised;
        runSize = small;
        symbol = false;
        // With a font height of 18 and unitY 1 this is 2 - 6 = -4, so the text is raised.
        dy = 2 * unitY - fontHeight / 3;
        current = NameRun{{}, runSize, false, blue, dy, true, false};
        continue;
      case ']':
        if (state != State::Base) leave();
        current.Text.push_back(c);
        continue;
      case '\'':
        if (state == State::Sub) leave();
        current.Text.push_back(c);
        continue;
      case '*':
      case '+':
      case '-':
      case '/':
      case MarkMinusSign:
        // An operator ends a '_' subscript, so in "X_1+Y" the plus and Y return to the base line.
        // In a superscript it stays raised, which keeps the sign of an exponent in place.
        if (state == State::Sub) leave();
        current.Text.push_back(c);
        continue;
      default:
        current.Text.push_back(c);
    }
  }
  flush();
  return out;
}

}  // namespace formatted
