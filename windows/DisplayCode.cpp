/*
 * Packs a variable's display settings into one decimal number, unpacks them again, and maps the
 * resulting digits to colours and dialog texts. DecodeStoredShow is the entry for stored fields:
 * it splits off the sign as the selection mark before DecodeShowValue takes the digits apart. The
 * lookups accept any index and fall back to a default colour or an empty text.
 */
#include "windows/DisplayCode.h"

#include <cstdlib>

// Each part except CS must stay within 0..9 or it carries into its neighbour: FC 2, BC 12, Hilite
// 1 gives 321, which decodes as FC 3, BC 2.
Integer EncodeShowValue(Integer FC, Integer BC, Integer Hilite, Integer CS) {
  return CS * 1000 + FC * 100 + BC * 10 + Hilite;
}

// Peels digits from the top by integer division: 1234 gives CS 1, then 234 / 100 = 2 for FC, 34 /
// 10 = 3 for BC, and 4 for Hilite.
void DecodeShowValue(Integer Show, Integer& FC, Integer& BC, Integer& Hilite, Integer& CS) {
  CS = Show / 1000;
  FC = (Show - CS * 1000) / 100;
  BC = (Show - CS * 1000 - FC * 100) / 10;
  Hilite = Show - CS * 1000 - FC * 100 - BC * 10;
}

void DecodeStoredShow(SmallInt show, Integer& FC, Integer& BC, Integer& Hilite, Integer& CS,
                      Boolean& selected) {
  // The sign is read before abs discards it; -1234 yields selected plus the digits of 1234.
  selected = show < 0;
  DecodeShowValue(std::abs(static_cast<Integer>(show)), FC, BC, Hilite, CS);
}

Boolean ShowIsListed(SmallInt show) {
  Integer fc, bc, hilite, cs;
  Boolean selected;
  DecodeStoredShow(show, fc, bc, hilite, cs, selected);
  // Only the ones digit counts, so 1230 is unlisted despite its colours, selected or not.
  return hilite != HiliteHidden;
}

TColor GetFGColor(Integer index) {
  static constexpr TColor table[10] = {
      MakeTColor(0, 0, 0),       MakeTColor(0, 0, 255),     MakeTColor(255, 0, 0),
      MakeTColor(0, 128, 0),     MakeTColor(128, 0, 128),   MakeTColor(0, 0, 128),
      MakeTColor(128, 128, 128), MakeTColor(192, 192, 192), MakeTColor(255, 0, 255),
      MakeTColor(128, 0, 0)};
  return index >= 0 && index < 10 ? table[index] : clBlack;
}

TColor GetBGColor(Integer index) {
  static constexpr TColor table[10] = {
      MakeTColor(255, 255, 255), MakeTColor(255, 255, 0),   MakeTColor(192, 192, 192),
      MakeTColor(0, 128, 128),   MakeTColor(0, 255, 255),   MakeTColor(255, 0, 255),
      MakeTColor(255, 0, 0),     MakeTColor(0, 128, 0),     MakeTColor(255, 255, 206),
      MakeTColor(0, 0, 128)};
  return index >= 0 && index < 10 ? table[index] : clWhite;
}

std::string_view HiliteStyleText(Integer hilite) {
  static constexpr std::string_view texts[5] = {"Hidden", "Normal", "Underline", "Bold", "Box"};
  return hilite >= 0 && hilite < 5 ? texts[hilite] : std::string_view();
}

std::string_view ComplexStyleText(Integer cs) {
  static constexpr std::string_view texts[3] = {"Rectangular", "Polar (deg)", "Polar (rad)"};
  return cs >= 0 && cs < 3 ? texts[cs] : std::string_view();
}

std::string_view ComplexStyleMenuText(Integer cs) {
  switch (cs) {
    case ComplexPolarDeg: return "Polar (degrees)";
    case ComplexPolarRad: return "Polar (radians)";
    // Rectangular and out-of-range values share the box text lookup, which returns an empty view
    // for the latter.
    default: return ComplexStyleText(cs);
  }
}

std::string_view DecFormStyleText(Integer style, Boolean forSolutionFormat) {
  switch (style) {
    case 0: return "Exponential";
    case 1: return "Fixed decimal";
    case 2: return "Hidden";
    case 3: return "Auto format";
    case 4: return forSolutionFormat ? "String Var" : "String";
    case 5: return "Engineering";
    case 6: return "Time";
    default: return {};
  }
}

Boolean DecFormStyleUsesDigits(Integer style) {
  // Time counts here because its digits choose between showing and omitting seconds.
  return style == 0 || style == 1 || style == 5 || style == 6;
}

// Clamps instead of rejecting: 0 becomes 1 and 5 becomes 2.
SmallInt NormalizeTimeDigits(SmallInt digits) {
  if (digits < 1) return 1;
  if (digits > 2) return 2;
  return digits;
}

std::string_view TimeDigitsText(SmallInt digits) {
  return NormalizeTimeDigits(digits) == 1 ? "Hr:Min" : "Hr:Min:Sec";
}
