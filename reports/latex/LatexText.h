// LaTeX text of single tokens of the equation text: special characters,
// Greek letter names, primes, accents, superscripts, subscripts, array
// indices, multi-letter names, exponent notation, string constants and unit
// annotations; the colour tables; and the converters of one variable name,
// one table name and one uncertainty that the report's tables use.
//
// Everything works on code page 1252 bytes, one byte a character, and
// rewrites the given line in place. The rewrites never parse: text that does
// not match a rule stays as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"

namespace latex {

// Stand-ins for text that later rewrites of the same line must not see. None
// of them survives into the written line.
constexpr char MarkStringDollar = '\x01';   // the "$" of a "$}" pair
constexpr char MarkTemp = '\x0B';           // inside one rewrite only
constexpr char MarkSkip = '\x0C';           // makes a search pass one occurrence
constexpr char MarkDollar = '\x0E';         // protected $ % # & { }
constexpr char MarkPercent = '\x0F';
constexpr char MarkHash = '\x10';
constexpr char MarkAmpersand = '\x11';
constexpr char MarkOpenBrace = '\x12';
constexpr char MarkCloseBrace = '\x13';
constexpr char MarkBar = '\x16';            // bars around a conversion factor
constexpr char MarkInfinity = '\x17';       // "infinity" after an underscore
constexpr char MarkListSep = '\x18';        // second subscript or index in a subscript
constexpr char MarkString = '\x19';         // place of a string constant
constexpr char MarkQuote = '\x1A';          // apostrophe or backquote
constexpr char MarkBackslash = '\x1B';      // a backslash of the source text
constexpr char MarkKeepOpen = '\x1C';       // braces that survive the fraction and index rewrites
constexpr char MarkKeepClose = '\x1D';
constexpr char MarkBracket = '\x1E';        // a literal "["
constexpr char MarkBracketClose = '\x15';   // a literal "]" (closing a unit annotation)
constexpr char MarkSlash = '\x1F';          // a "/" that stays inline

// The keyboard setting's "other" mark: "." under the decimal comma, else ",".
char AltSeparator();
// blank = + - * / ^ { } ( ) L : ; [ ] 0xC0 CR and double quote.
bool InNameBreakSet(char c);
// blank = + - * / ^ L : ; ? 0xC0 CR and double quote.
bool InOperandBreakSet(char c);
// The equation language's delimiters (the list separator among them).
bool InLanguageDelimiters(char c);
// The digits and the decimal mark.
bool InDigitSet(char c);

// "$ % # & { }" to their marks (protect) or the marks to "\$" ... "\}".
// A trailing "&" (a continued line) survives protection.
void ProtectLaTeXSpecials(std::string& line, bool protect);
// Greek letter names to commands; in text form wrapped in "$" ... "$".
void GreekToLaTeX(std::string& line, bool math);
// _PRIME, _DPRIME, _TPRIME to primes.
void PrimesToLaTeX(std::string& line);
// One accent suffix ("_dot") to its command ("\dot ").
void AccentToLaTeX(std::string& line, std::string_view suffix, std::string_view accent, bool math);
// "^" (or "|" with bar) and its operand to a braced superscript.
void SuperscriptToLaTeX(std::string& line, bool math, bool bar);
// Underscores to braced subscripts.
void SubscriptsToLaTeX(std::string& line, bool math);
// Array index brackets to subscripts.
void ArrayIndexToLaTeX(std::string& line);
// Names of two or more letters outside groups to "\V{name} ".
void WrapMultiLetterNames(std::string& line);
// 1.5E-3 to "1.5\times 10^{-3}", or "1.5\mbox{E-3}" with box.
void ExponentToLaTeX(std::string& line, bool box);
// The letter a-ring (0xE5).
void AringToLaTeX(std::string& line, bool math);
// Apostrophe-quoted strings out of the line (replaced by MarkString) and back
// as "\SC{...}" with their specials escaped.
void ExtractStringConstants(std::string& line, std::vector<std::string>& strings);
void RestoreStringConstants(std::string& line, std::vector<std::string>& strings);
// Whether the "[" at pos (0-based) of text starts a unit annotation rather
// than an array index.
bool IsUnitAnnotation(std::string_view text, size_t pos);
// The bracketed unit text ("[m/s^2]") as LaTeX; to be appended after a blank.
std::string UnitAnnotationToLaTeX(std::string_view bracketed);
void TrimTrailingBlanks(std::string& s);

// Colour names of colour numbers: comments and values (16), highlighted
// values (9), table cells (7).
const char* LaTeXColourName16(Integer colour);
const char* LaTeXColourName9(Integer colour);
const char* LaTeXColourName7(Integer colour);

// One variable name as LaTeX for math (a DELTA group loses its braces).
void VariableNameToLaTeX(std::string& name);
// A table or plot name for math, cut to capacity (at most 255) after each step.
void ShortNameToLaTeX(std::string& name, size_t capacity = 255);
// A name for a text caption: "&" escaped, subscripts set as "{$_{..}$}".
void TextSubscriptsInName(std::string& name, size_t capacity = 255);

// What the uncertainty text of one main-block variable is made of.
struct LatexUncertaintyFacts {
  Extended Value = 0;
  Extended Uncertainty = 0;
  Boolean Relative = false;
  DecForm Format;
  Boolean HasColumnSum = false;  // the Parametric table's summed uncertainty
  Extended ColumnSum = 0;
};
// Fills the facts of variable n of the main block from the last uncertainty
// study; false when there are no uncertainty results, n is outside the block,
// a string variable or has no uncertainty.
bool LatexUncertaintyOf(Integer varNo, LatexUncertaintyFacts& facts);

// "\pm u" of the facts, with the column sum as "\I ( \pm s\K<1C>integral<1D>)".
std::string UncertaintyToLaTeX(const LatexUncertaintyFacts& facts);
// Through LatexUncertaintyOf; empty when it says no.
std::string UncertaintyToLaTeX(Integer varNo);

}  // namespace latex
