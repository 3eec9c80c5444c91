// Number and unit texts of the formatted equations, and font sizes: the
// builder's entry points to the device-free rules of FormattedTextRules.
#include "reports/formatted/FormattedBuilder.h"
#include "reports/formatted/FormattedTextRules.h"

Integer ClampFontSize(Integer size) { return formatted::TextSizeStyle(size, fstPlain).Size; }

Integer BaseFontSizeForSetting(Integer setting, Boolean printing, Integer current) {
  if (printing) return formatted::FontPixelsOfPoints(formatted::PrintFontPoints(setting));
  if (setting < 0 || setting > 6) return current;
  return formatted::FontPixelsOfPoints(formatted::ScreenFontPoints(setting, 0));
}

std::string FormatConstantForDisplay(Extended x) { return formatted::FormatConstantForDisplay(x); }

std::string StripUnitTextBrackets(std::string_view units) { return formatted::StripUnitBrackets(units); }

std::string FormatUnitsForDisplay(std::string_view units, Boolean showSubscripts) {
  return formatted::FormatUnitsForDisplay(units, showSubscripts);
}
