// The text rules of diagram text items: what an output shows, the units
// shown after a value, the markup codes of names (subscripts, superscripts,
// Greek letters, accents) turned into runs the painter draws one after
// another, and the widths' markup stripping. Code page 1252 throughout.
#pragma once

#include <string>
#include <vector>

#include "core/DisplayNames.h"
#include "core/Globals.h"
#include "core/Types.h"

// Toggles grey in a text; grey is RGB 128, 128, 128.
inline constexpr char GreyCode = '\x01';
inline constexpr TColor GreyColor = 8421504;
// The next character is drawn in the Symbol font.
inline constexpr char SymbolNextCode = '\xA5';
// Selection frames: red, and green for a member of a group.
inline constexpr TColor SelectedFrameColor = 0x0000FF;
inline constexpr TColor GroupSelectedFrameColor = 0x008000;
// A text item with exactly this text is not drawn.
inline constexpr const char* NewTextPlaceholder = "new text";
// Shown for an output without a value.
inline constexpr const char* UnknownOutputText = "????";

// Units as inputs and outputs show them: a units text other than "-" that
// names a string variable becomes its value; with showSubscripts, "OHM" (any
// case) becomes Omega and every exponent digit after a letter is raised
// (m2 -> m^2, m2.K2 -> both); "^" becomes "\u".
std::string FormatUnitsForDisplay(const std::string& units, Boolean showSubscripts);
// The raising alone (no variable lookup).
std::string MarkUnitExponents(const std::string& units);

// The first occurrence of each, case ignored, in this order: _DOT, _BAR,
// _HAT, _TILDE, |STAR, _DDOT, |PLUS, |MINUS; then the prime suffixes.
std::string ApplyWordSubstitutions(const std::string& text);
// With showSubscripts every "\^", "\_", "\." and "_" removed.
std::string StripMarkupForWidth(const std::string& text, Boolean showSubscripts);
// x[2] = 3 -> x_2 = 3: a "[" before the first "=" becomes "_" and the first
// "]" goes.
std::string ArrayElementAsSubscript(const std::string& text);
// The markup path is taken for grey text, or with showSubscripts for a plain
// (no drop-down, no string) item whose text holds "_", "|", "^" or "\",
// starts with DELTA, or whose name is a Greek letter.
Boolean UsesMarkupPath(const std::string& text, Boolean showSubscripts, Boolean hasDropDown,
                       Boolean stringVariable, Boolean greekName);

// ---- the runs of the markup path ----

enum class TScript : Byte { Base, Sub, Super };
enum class TAccent : Byte { None, Bar, Hat, Tilde, Dot, DoubleDot };

// One piece drawn at the running x position. An accent-only run (Accent set,
// Text empty) marks the character drawn last.
struct TMarkupRun {
  std::string Text;
  TScript Script = TScript::Base;
  Boolean Symbol = false;        // in the Symbol font (SymbolCharToUnicode)
  Boolean Grey = false;          // grey on screen, "*" characters when printed
  Boolean StartAtSuper = false;  // a subscript stacked under the superscript before it
  Boolean GapAfterSuper = false; // "=" after a superscript: x moves on by 2 * scale first
  Boolean IsEquals = false;      // the "=": VarNameWidth is measured up to it
  TAccent Accent = TAccent::None;
  Boolean DropFont = false;      // "_@": back to the base font, nothing drawn
};
// The text (after ApplyWordSubstitutions) as runs. printing: grey characters
// become "*".
std::vector<TMarkupRun> ParseDiagramMarkup(const std::string& text, Boolean printing);
// Font size of subscripts and superscripts: size - 2 below 16, else 3/4.
Integer ScriptFontSize(Integer sizeNo);

// ---- outputs ----

// What an output shows for variable varNo (value formatted with its display
// format; "????" when unknown or not used by a solved model), wrapped in grey
// codes while no solution is valid ("??" then shows empty). withUnits adds
// " [units]", showVar puts the name and " = " in front. Empty for a number
// out of range.
std::string OutputDisplayText(Integer varNo, Boolean solutionValid, Boolean withUnits,
                              Boolean showVar, Boolean showSubscripts);
// Grey characters printed as "*": the text between grey codes replaced.
std::string GreyAsStars(const std::string& text);
