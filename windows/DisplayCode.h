// The display code of a variable (its Show field) and the texts the format
// dialogs give display styles. The magnitude of the code packs four decimal
// digits: complex style, foreground colour, background colour, hilite style.
// A negative Show marks a variable selected in the Solution window, so readers
// decode the absolute value.
#pragma once

#include <string_view>

#include "core/DisplayNames.h"
#include "core/Types.h"

// Hilite styles (ones digit).
constexpr Integer HiliteHidden = 0;
constexpr Integer HiliteNormal = 1;
constexpr Integer HiliteUnderline = 2;
constexpr Integer HiliteBold = 3;
constexpr Integer HiliteBox = 4;

// Complex styles (thousands digit).
constexpr Integer ComplexRectangular = 0;
constexpr Integer ComplexPolarDeg = 1;
constexpr Integer ComplexPolarRad = 2;

// CS * 1000 + FC * 100 + BC * 10 + Hilite, without range checks.
Integer EncodeShowValue(Integer FC, Integer BC, Integer Hilite, Integer CS);
// The digits of a non-negative code (callers pass the absolute value).
void DecodeShowValue(Integer Show, Integer& FC, Integer& BC, Integer& Hilite, Integer& CS);

// The digits of a stored Show field, whatever its sign; selected tells whether
// the field carries the Solution window's selection mark.
void DecodeStoredShow(SmallInt show, Integer& FC, Integer& BC, Integer& Hilite, Integer& CS,
                      Boolean& selected);
// False for a code whose hilite digit hides the variable.
Boolean ShowIsListed(SmallInt show);

// Foreground colours 0..9; any other index black.
TColor GetFGColor(Integer index);
// Background colours 0..9; any other index white.
TColor GetBGColor(Integer index);

// "Hidden", "Normal", "Underline", "Bold", "Box"; "" out of range.
std::string_view HiliteStyleText(Integer hilite);
// Box texts "Rectangular", "Polar (deg)", "Polar (rad)"; "" out of range.
std::string_view ComplexStyleText(Integer cs);
// Menu texts of the polar styles ("Polar (degrees)", "Polar (radians)"); the
// box text for rectangular.
std::string_view ComplexStyleMenuText(Integer cs);

// DecForm style texts of the format dialogs; "String Var" for style 4 when
// forSolutionFormat is set. "" for an unknown style.
std::string_view DecFormStyleText(Integer style, Boolean forSolutionFormat = false);
// Whether a format dialog lets the user choose digits for the style.
Boolean DecFormStyleUsesDigits(Integer style);
// Digits of the time style brought into 1 ("Hr:Min") .. 2 ("Hr:Min:Sec").
SmallInt NormalizeTimeDigits(SmallInt digits);
// "Hr:Min" or "Hr:Min:Sec" for time digits (normalised first).
std::string_view TimeDigitsText(SmallInt digits);
