// Number and unit texts of the formatted equations, and font sizes.
#include <algorithm>
#include <cstdio>

#include "reports/formatted/FormattedBuilder.h"

Integer ClampFontSize(Integer size) { return std::clamp<Integer>(size, 6, 28); }

Integer BaseFontSizeForSetting(Integer setting, Boolean printing, Integer current) {
  static constexpr Integer kPrintPoints[] = {9, 8, 9, 10, 11, 12, 14};
  static constexpr Integer kScreenPoints[] = {10, 9, 10, 12, 14, 16, 18};
  Integer points = 0;
  if (printing) points = setting >= 0 && setting <= 6 ? kPrintPoints[setting] : 9;
  else if (setting >= 0 && setting <= 6) points = kScreenPoints[setting];
  else return current;
  return std::min<Integer>(points * 96 / 72, 28);
}

std::string FormatConstantForDisplay(Extended x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.8Lg", x);
  return buf;
}

std::string StripUnitBrackets(std::string_view units) {
  if (units.size() >= 2 && units.front() == '[' && units.back() == ']') units = units.substr(1, units.size() - 2);
  return std::string(units);
}

std::string FormatUnitsForDisplay(std::string_view units, Boolean showSubscripts) {
  (void)showSubscripts;
  return StripUnitBrackets(units);
}
