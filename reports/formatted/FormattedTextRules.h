// The text rules of the formatted equations that need no device: base font
// sizes, the font a size and style code select, the short number text of
// constants, units text with its raised exponents, and the geometry of the
// accent dots over names. The window measures and draws with what these give.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

namespace formatted {

// Marks inside item texts.
constexpr char MarkSuperStart = '\x05';
constexpr char MarkSuperEnd = '\x06';
constexpr char MarkSubStart = '\x0A';
constexpr char MarkSubEnd = '\x0B';
constexpr char MarkSymbolOn = '\x10';
constexpr char MarkSymbolOff = '\x11';
constexpr char MarkBlueOn = '\x18';
constexpr char MarkBlueOff = '\x19';
constexpr char MarkSubscriptClose = '\xA0';
constexpr char MarkMinusSign = '\x96';
constexpr char MarkCompiledMinus = '\xC0';

// Font sizes are pixels of a 96-dpi screen, kept within these.
constexpr Integer MinFontSize = 6;
constexpr Integer MaxFontSize = 28;

// Points of the screen font size setting 0..6 (10, 9, 10, 12, 14, 16, 18);
// another setting keeps currentPoints.
Integer ScreenFontPoints(Integer setting, Integer currentPoints);
// Points of the print font size setting 0..6 (9, 8, 9, 10, 11, 12, 14); 9 for
// any other setting.
Integer PrintFontPoints(Integer setting);
// The base size in 96-dpi pixels of a point size, at most MaxFontSize.
Integer FontPixelsOfPoints(Integer points);

// The font a (size, style code) pair selects: 0 plain, 1 bold, 2 italic, 5
// symbol, 55 symbol bold; any other code is the text font with the style
// left as it was.
struct FontChoice {
  Integer Size = 13;
  Boolean Symbol = false;
  Boolean Bold = false;
  Boolean Italic = false;
  Boolean KeepStyle = false;  // an unknown code: bold and italic stay as selected before
  // Cache key: style 55 has entries of its own beside styles 0..5.
  Integer CacheStyle = 0;
};
FontChoice TextSizeStyle(Integer size, Integer style);

// The number text of a constant: the fewest significant digits (2 to 8) that
// read back as exactly x, else 4; beyond a million in exponent form with the
// exponent cut short ("1.5E7", "1.5E-7").
std::string FormatConstantForDisplay(Extended x);

// A number item in exponent form ("1.5E-7", the minus possibly the minus-sign
// byte) as drawn: the mantissa, then "x10" and the raised exponent (its
// minus as "-"). False when the text has no exponent.
bool SplitExponentNumber(std::string_view text, std::string& mantissa, std::string& exponent);

// A units text without its enclosing square brackets.
std::string StripUnitBrackets(std::string_view units);
// The units as the formatted equations show them: "m2" -> m, raised 2; "m^2/s"
// raises only the 2; "m^(1/2)" raises the whole bracket. Without subscripts
// shown the text stays as it is (brackets stripped).
std::string FormatUnitsForDisplay(std::string_view units, Boolean showSubscripts);
// The units item of a constant: blue, in square brackets, "ohm" drawn as the
// omega sign; "" for an empty units text.
std::string ConstantUnitsMarkup(std::string_view units, Boolean showSubscripts);

// The text drawn for a display-form name: a trailing continuation mark ("_@")
// is dropped and a final "|PLUS" becomes the raised plus "|+".
std::string NameTextToDraw(std::string_view displayName);

// The dots of a "\." (one) or "\:" (two) accent over a name drawn from startX
// to endX with its top at y. Radius max(1, round(u * fontSize / 10)) with u
// the target's dots per inch / 96 (integer); two dots stand 2r either side
// of the middle.
struct AccentDots {
  Integer Radius = 0;
  std::vector<Integer> CentreX;
  Integer CentreY = 0;
};
AccentDots DotAccentGeometry(Boolean doubleDot, Integer startX, Integer endX, Integer y, Integer fontSize,
                             Integer dotsPerInch);

// One drawn piece of a display-form name: the text runs at their sizes and
// vertical offsets, and the accents over what came before them.
struct NameRun {
  std::string Text;
  Integer Size = 0;
  Boolean Symbol = false;
  Boolean Blue = false;
  Integer Dy = 0;            // down from the name's base position, in units
  Boolean Raised = false;    // a "|" mark run (plus, minus, star)
  Boolean Subscript = false;
};
struct NameAccent {
  char Kind = 0;        // '.', ':', '_', '^', '~'
  Integer RunIndex = 0; // the accent covers runs before this index
};
struct NameLayout {
  std::vector<NameRun> Runs;
  std::vector<NameAccent> Accents;
};
// Splits a display-form name into runs. size is the item's font size,
// fontHeight the base font's height, unitY the vertical unit; isGreek1 /
// isGreek2 say the first / second subscript part are Greek; listSeparator
// joins a second subscript part.
NameLayout LayoutDisplayName(std::string_view displayName, Integer size, Boolean symbolBase, Boolean isGreek1,
                             Boolean isGreek2, Boolean showSubscripts, Integer fontHeight, Integer unitY,
                             char listSeparator);

}  // namespace formatted
