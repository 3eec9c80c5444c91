/*
 * Turns variable names into marked-up display text, and numbered fonts, sizes, colours, arrow
 * heads, accents and line samples into plain values a renderer can draw from. A name passes
 * through ReplacePrimeSuffixes and then FormatNameForDisplay, which joins a base and a suffix in
 * markup; EntryNameMarkup rewrites that markup for its own writer. A base flagged as Greek holds
 * symbol-font codes, which SymbolCharToUnicode maps to code points. The results depend on shared
 * settings: ActiveFormatInfo.ShowSubscripts for names, ScreenCharWidth for name widths and
 * DeviceResolution for font heights. SetCharMetrics therefore has to run before widths that should
 * reflect the measured font.
 */
#include "core/DisplayNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "core/Separators.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "platform/CodePage1252.h"

Integer ScreenCharWidth = 7;
Integer ScreenLineHeight = 16;
Integer DeviceResolution = 96;
std::vector<std::string> CustomColors;

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
Integer RoundToInt(long double v) { return static_cast<Integer>(std::llroundl(v)); }
// Drops the fraction toward zero, so 19.6 gives 19.
Integer TruncToInt(long double v) { return static_cast<Integer>(std::truncl(v)); }

// Takes 64 bits so that callers can add an offset first without the sum overflowing; 32760 + 20 is
// then held at 32767.
SmallInt Clamp16(int64_t v) {
  return static_cast<SmallInt>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// The searched part is exactly as long as the pattern, so a match can lie only at position 0.
bool StartsWithNoCase(std::string_view text, std::string_view pattern) {
  return text.size() >= pattern.size() && FindNoCase(text.substr(0, pattern.size()), pattern) == 0;
}

// A suffix keyword counts only as a whole word of the name.
bool KeywordEndsAt(std::string_view suffix, std::size_t pos) {
  // pos is the index just past the keyword. The end of the suffix closes the word too, so "_DOT"
  // is accepted both alone and in "_DOT_W".
  if (pos >= suffix.size()) return true;
  const char c = suffix[pos];
  return c == '_' || c == '|' || DelimiterChars.find(c) != std::string::npos;
}

// Name is upper case because it is compared with an upper-cased base; an empty Name marks a number
// without a Greek letter.
struct GreekRow {
  const char* Name;
  bool Capital;
};
// Indexed by letter number, A = 1.
constexpr std::array<GreekRow, 28> GreekTable{{
    {"", false},       {"ALPHA", false},   {"BETA", false},  {"CHI", false},
    {"DELTA", true},   {"EPSILON", false}, {"PHI", true},    {"GAMMA", true},
    {"ETA", false},    {"IOTA", false},    {"JTHETA", true}, {"KAPPA", false},
    {"LAMBDA", true},  {"MU", false},      {"NU", false},    {"", false},
    {"", false},       {"THETA", true},    {"RHO", false},   {"SIGMA", true},
    {"TAU", false},    {"UPSILON", false}, {"", false},      {"OMEGA", true},
    {"XI", true},      {"PSI", true},      {"ZETA", false},  {"", false},
}};

// Letter number of an upper-cased base: its first letter's, except for the
// names whose symbol-font letter differs from their initial.
int GreekNumberOf(std::string_view upper) {
  // These names must be tested before the initial is used: ETA would otherwise get 5, the row of
  // EPSILON, and THETA 20, the row of TAU, and the name comparison in FormatNameForDisplay would
  // reject them.
  if (upper == "ETA") return 8;
  if (upper == "OMEGA") return 23;
  if (upper == "PHI") return 6;
  if (upper == "PSI") return 25;
  if (upper == "THETA") return 17;
  if (upper.empty() || upper[0] < 'A' || upper[0] > 'Z') return 0;
  // The number is just a proposal from the initial: any word starting with D gives 4, and the
  // caller must still compare the whole word with the table.
  return upper[0] - 'A' + 1;
}

// Keyword includes its leading separator, so the Mark takes the place of both and the rest of the
// suffix stays: "_DOT_W" becomes "\._W".
struct SuffixMark {
  std::string_view Keyword;
  std::string_view Mark;
};
// Tried in this order; the first that matches is replaced.
constexpr std::array<SuffixMark, 7> SuffixMarks{{
    {"_DOT", "\\."},
    {"|STAR", "*"},
    {"_DDOT", "\\:"},
    {"|PLUS", "|+"},
    {"_BAR", "\\_"},
    {"_TILDE", "\\~"},
    {"_HAT", "\\^"},
}};

// Lengths count bytes of the finished text, markup included. A negative limit is treated as 0 and
// empties the text.
void CutTo(std::string& text, int maxLength) {
  const std::size_t limit = maxLength < 0 ? 0 : static_cast<std::size_t>(maxLength);
  if (text.size() > limit) text.resize(limit);
}

// Symbol-font characters that differ from their cp1252 meaning.
struct SymbolRow {
  unsigned char Code;
  // Stays below 0x10000 in each row, which lets SymbolTextToUtf16 store a character in a single
  // UTF-16 unit.
  char32_t Unicode;
};
constexpr SymbolRow SymbolRows[] = {
    {0x22, 0x2200}, {0x24, 0x2203}, {0x27, 0x220B}, {0x2A, 0x2217}, {0x2D, 0x2212},
    {0x40, 0x2245}, {0x41, 0x0391}, {0x42, 0x0392}, {0x43, 0x03A7}, {0x44, 0x0394},
    {0x45, 0x0395}, {0x46, 0x03A6}, {0x47, 0x0393}, {0x48, 0x0397}, {0x49, 0x0399},
    {0x4A, 0x03D1}, {0x4B, 0x039A}, {0x4C, 0x039B}, {0x4D, 0x039C}, {0x4E, 0x039D},
    {0x4F, 0x039F}, {0x50, 0x03A0}, {0x51, 0x0398}, {0x52, 0x03A1}, {0x53, 0x03A3},
    {0x54, 0x03A4}, {0x55, 0x03A5}, {0x56, 0x03C2}, {0x57, 0x03A9}, {0x58, 0x039E},
    {0x59, 0x03A8}, {0x5A, 0x0396}, {0x5C, 0x2234}, {0x5E, 0x22A5}, {0x60, 0x203E},
    {0x61, 0x03B1}, {0x62, 0x03B2}, {0x63, 0x03C7}, {0x64, 0x03B4}, {0x65, 0x03B5},
    {0x66, 0x03C6}, {0x67, 0x03B3}, {0x68, 0x03B7}, {0x69, 0x03B9}, {0x6A, 0x03D5},
    {0x6B, 0x03BA}, {0x6C, 0x03BB}, {0x6D, 0x03BC}, {0x6E, 0x03BD}, {0x6F, 0x03BF},
    {0x70, 0x03C0}, {0x71, 0x03B8}, {0x72, 0x03C1}, {0x73, 0x03C3}, {0x74, 0x03C4},
    {0x75, 0x03C5}, {0x76, 0x03D6}, {0x77, 0x03C9}, {0x78, 0x03BE}, {0x79, 0x03C8},
    {0x7A, 0x03B6}, {0x7E, 0x223C}, {0xA0, 0x20AC}, {0xA1, 0x03D2}, {0xA2, 0x2032},
    {0xA3, 0x2264}, {0xA4, 0x2044}, {0xA5, 0x221E}, {0xA6, 0x0192}, {0xA7, 0x2663},
    {0xA8, 0x2666}, {0xA9, 0x2665}, {0xAA, 0x2660}, {0xAB, 0x2194}, {0xAC, 0x2190},
    {0xAD, 0x2191}, {0xAE, 0x2192}, {0xAF, 0x2193}, {0xB0, 0x00B0}, {0xB1, 0x00B1},
    {0xB2, 0x2033}, {0xB3, 0x2265}, {0xB4, 0x00D7}, {0xB5, 0x221D}, {0xB6, 0x2202},
    {0xB7, 0x2022}, {0xB8, 0x00F7}, {0xB9, 0x2260}, {0xBA, 0x2261}, {0xBB, 0x2248},
    {0xBC, 0x2026}, {0xBD, 0x23D0}, {0xBE, 0x23AF}, {0xBF, 0x21B5}, {0xC0, 0x2135},
    {0xC1, 0x2111}, {0xC2, 0x211C}, {0xC3, 0x2118}, {0xC4, 0x2297}, {0xC5, 0x2295},
    {0xC6, 0x2205}, {0xC7, 0x2229}, {0xC8, 0x222A}, {0xC9, 0x2283}, {0xCA, 0x2287},
    {0xCB, 0x2284}, {0xCC, 0x2282}, {0xCD, 0x2286}, {0xCE, 0x2208}, {0xCF, 0x2209},
    {0xD0, 0x2220}, {0xD1, 0x2207}, {0xD2, 0x00AE}, {0xD3, 0x00A9}, {0xD4, 0x2122},
    {0xD5, 0x220F}, {0xD6, 0x221A}, {0xD7, 0x22C5}, {0xD8, 0x00AC}, {0xD9, 0x2227},
    {0xDA, 0x2228}, {0xDB, 0x21D4}, {0xDC, 0x21D0}, {0xDD, 0x21D1}, {0xDE, 0x21D2},
    {0xDF, 0x21D3}, {0xE0, 0x25CA}, {0xE1, 0x2329}, {0xE2, 0x00AE}, {0xE3, 0x00A9},
    {0xE4, 0x2122}, {0xE5, 0x2211}, {0xE6, 0x239B}, {0xE7, 0x239C}, {0xE8, 0x239D},
    {0xE9, 0x23A1}, {0xEA, 0x23A2}, {0xEB, 0x23A3}, {0xEC, 0x23A7}, {0xED, 0x23A8},
    {0xEE, 0x23A9}, {0xEF, 0x23AA}, {0xF1, 0x232A}, {0xF2, 0x222B}, {0xF3, 0x2320},
    {0xF4, 0x23AE}, {0xF5, 0x2321}, {0xF6, 0x239E}, {0xF7, 0x239F}, {0xF8, 0x23A0},
    {0xF9, 0x23A4}, {0xFA, 0x23A5}, {0xFB, 0x23A6}, {0xFC, 0x23AB}, {0xFD, 0x23AC},
    {0xFE, 0x23AD},
};

std::array<char32_t, 256> BuildSymbolMap() {
  std::array<char32_t, 256> map{};
  for (int i = 0; i < 256; ++i) map[i] = Cp1252ToUnicode(static_cast<unsigned char>(i));
  // Must follow the cp1252 fill: these rows overwrite the codes whose symbol differs, and the
  // other codes keep their text meaning.
  for (const SymbolRow& row : SymbolRows) map[row.Code] = row.Unicode;
  return map;
}

// Tests ASCII letters only, so an accented capital or an empty text counts as not capital and gets
// its accent one unit lower.
bool BeginsWithCapital(std::string_view text) {
  return !text.empty() && text[0] >= 'A' && text[0] <= 'Z';
}

}  // namespace

// ---- display names ---------------------------------------------------------------------------

std::string_view GreekLetterName(int letterNo) {
  // Numbers 1 to 27 are valid indexes, but some of those rows are empty, so an accepted number can
  // still return an empty name.
  if (letterNo < 1 || letterNo > 27) return {};
  return GreekTable[letterNo].Name;
}

Boolean GreekLetterHasCapital(int letterNo) {
  return letterNo >= 1 && letterNo <= 27 && GreekTable[letterNo].Capital;
}

// Splits the name into base and suffix, turns an accent keyword of the suffix into its mark,
// replaces a Greek base by one symbol-font letter and joins the two. "alpha_dot" splits into
// "alpha" and "_dot"; the suffix becomes "\." and the base 96 + 1 = 97, "a", so the result is
// "a\." with isGreek set.
void FormatNameForDisplay(std::string& name, int maxLength, Boolean& isGreek) {
  isGreek = false;
  // Leaves before CutTo, so with the option off a name longer than maxLength comes back at full
  // length.
  if (!ActiveFormatInfo.ShowSubscripts) return;

  std::string base;
  std::string suffix;
  // Takes names where text follows DELTA directly. "DELTA_T" is left to the general branch, where
  // the T becomes a subscript.
  const bool deltaPrefix = name.size() >= 5 && StartsWithNoCase(name, "DELTA") &&
                           !(name.size() > 5 && name[5] == '_');
  if (deltaPrefix) {
    // DELTAT: a capital delta with the T written right after it.
    base = name.substr(0, 5);
    // "DELTAT" gives the base "DELTA" and the suffix "_@T", and ends as "D_@T". The accent
    // keywords are not looked up on this path.
    suffix = "_@" + name.substr(5);
  } else {
    // Whichever separator comes first starts the suffix; without one, substr takes the whole name
    // as base and the suffix stays empty.
    const std::size_t split = name.find_first_of("_|");
    base = name.substr(0, split);
    if (split != std::string::npos) suffix = name.substr(split);
    if (!suffix.empty()) {
      const std::size_t inf = FindNoCase(suffix, "_INFINITY");
      // 9 is the length of "_INFINITY". Unlike the accents, it is replaced wherever it first
      // occurs in the suffix, so "_dot_infinity" keeps its accent keyword in front for the loop
      // below.
      if (inf != std::string::npos) suffix.replace(inf, 9, std::string{'_', SymbolInfinityChar});
      for (const SuffixMark& m : SuffixMarks) {
        if (StartsWithNoCase(suffix, m.Keyword) && KeywordEndsAt(suffix, m.Keyword.size())) {
          suffix.replace(0, m.Keyword.size(), m.Mark);
          // One accent per name: after "_dot_bar" has become "\._bar" the second keyword stays as
          // text.
          break;
        }
      }
      if (StartsWithNoCase(suffix, "|MINUS") && KeywordEndsAt(suffix, 6)) suffix.replace(0, 6, "|-");
    }
  }

  const std::string trimmed = TrimText(base);
  // A base that already starts with the infinity character needs the symbol font but no change of
  // letter.
  if (!trimmed.empty() && trimmed[0] == SymbolInfinityChar) {
    isGreek = true;
  } else {
    const std::string upper = Cp1252UpperCase(trimmed);
    const int no = GreekNumberOf(upper);
    // The full name has to match, not just the initial. "PI" proposes 16, whose row is empty, so
    // it stays ordinary text.
    if (no > 0 && !GreekLetterName(no).empty() && upper == GreekLetterName(no)) {
      isGreek = true;
      // A capital needs both a letter with its own capital form and a base typed wholly in upper
      // case. "DELTA" gives 64 + 4 = 68, "D"; "Delta" gives 96 + 4 = 100, "d"; "ALPHA" still gives
      // "a".
      const bool capital = GreekLetterHasCapital(no) && trimmed == upper;
      base = std::string(1, static_cast<char>((capital ? 64 : 96) + no));
    }
  }
  name = base + suffix;
  CutTo(name, maxLength);
}

void FormatNameForDisplay(String255& name, int maxLength, Boolean& isGreek) {
  std::string text = name.str();
  FormatNameForDisplay(text, maxLength, isGreek);
  name = text;
}

void FormatNameForDisplayW(std::u16string& name, Boolean& isGreek) {
  isGreek = false;
  // Text the option leaves alone keeps the characters cp1252 lacks.
  if (!ActiveFormatInfo.ShowSubscripts) return;
  std::string text = Utf16ToCp1252(name);
  // The cut comes before the formatting, so a suffix keyword beyond the 255th character has no
  // effect.
  CutTo(text, 255);
  FormatNameForDisplay(text, 255, isGreek);
  name = Cp1252ToUtf16(text);
}

void ReplacePrimeSuffixes(std::string& name, int maxLength) {
  static constexpr std::string_view Primes[] = {"_PRIME", "_DPRIME", "_TPRIME"};
  // k + 1 is the number of quotes, so "x_tprime" at k = 2 becomes "x'''". The order of the three
  // does not matter, because the leading "_" keeps "_PRIME" from matching inside "_DPRIME".
  for (int k = 0; k < 3; ++k) {
    const std::size_t p = FindNoCase(name, Primes[k]);
    if (p == std::string::npos) continue;
    const std::size_t end = p + Primes[k].size();
    const bool atEnd = end == name.size();
    // A "[" right after the keyword blocks the replacement, so "x_prime[1]" keeps its text.
    if (atEnd || (name[end] != '[' && DelimiterChars.find(name[end]) != std::string::npos))
      name.replace(p, Primes[k].size(), std::string(k + 1, '\''));
  }
  CutTo(name, maxLength);
}

void ReplacePrimeSuffixes(String255& name, int maxLength) {
  std::string text = name.str();
  ReplacePrimeSuffixes(text, maxLength);
  name = text;
}

char32_t SymbolCharToUnicode(char c) {
  // Built once, on the first call, and shared by later calls.
  static const std::array<char32_t, 256> map = BuildSymbolMap();
  // char may be signed; without the cast a code such as 0xA5 would become a negative index.
  return map[static_cast<unsigned char>(c)];
}

std::u16string SymbolTextToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out.push_back(static_cast<char16_t>(SymbolCharToUnicode(c)));
  return out;
}

// Puts a "^" where an exponent starts right after a letter. "W/m2-K" becomes "W/m^2-K": the 2
// follows a letter and is followed by "-", while the "-" itself follows a digit and gets no mark.
std::string UnitsWithExponentMarks(std::string_view unitsText) {
  std::string t(unitsText);
  t = ReplaceAllNoCase("**", "^", t);
  // Done before the scan, so this character follows the same exponent rule as a typed minus.
  for (char& c : t)
    if (c == '\xC0') c = '-';
  auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    // Looking at the preceding character marks an exponent once: in "m12" only the 1 follows a
    // letter, and in "m^2" the 2 follows the "^" and is left alone.
    if (i >= 1 && isLetter(t[i - 1]) && (isDigit(c) || c == '-')) {
      char after = i + 1 < t.size() ? t[i + 1] : '\0';
      // A minus is an exponent sign only before a digit: "s-1" becomes "s^-1", but the separator
      // in "kg-K" stays as it is.
      Boolean ok = c == '-' ? isDigit(after)
                            : (after == '\0' || isDigit(after) || after == '-' || after == ' ' || after == ']');
      if (ok) out += '^';
    }
    out += c;
  }
  return out;
}

std::string DisplayForm(std::string text, Boolean& greek) {
  greek = false;
  // Prime suffixes are replaced even when ShowSubscripts is off, since only the next step tests
  // that option.
  ReplacePrimeSuffixes(text, 255);
  FormatNameForDisplay(text, 255, greek);
  return text;
}

// Converts the display form into this writer's own markers, where an accent starts with "_"
// instead of a backslash. "m_dot_w" becomes "m\._w" in DisplayForm, then "m\.w" once the extra
// separator is dropped, and finally "m_.w".
std::string EntryNameMarkup(std::string_view name, Boolean& isGreek) {
  std::string t(name);
  // An array index turns into a subscript before formatting, so "P[2]" is handled as "P_2". This
  // applies only when the bracket closes the name.
  if (!t.empty() && t.back() == ']') {
    t.pop_back();
    size_t b = t.find('[');
    if (b != std::string::npos) t[b] = '_';
  }
  t = DisplayForm(std::move(t), isGreek);
  // An accent already opens the subscripts: a "_" right after it is no
  // second subscript, so no separator is shown for it (m_dot_w: m dot, w).
  for (const char* accent : {"\\_", "\\^", "\\.", "\\:", "\\~"})
    t = ReplaceAllNoCase(std::string(accent) + "_", accent, t);
  // Has to come after the loop above, which recognises accents by their backslash; these
  // replacements remove it.
  t = ReplaceAllNoCase("\\_", "__", t);
  t = ReplaceAllNoCase("\\^", "_^", t);
  t = ReplaceAllNoCase("\\.", "_.", t);
  t = ReplaceAllNoCase("\\:", "_:", t);
  t = ReplaceAllNoCase("\\~", "_~", t);
  // "x|plus" arrives here as "x|+" and leaves as "x", "_", the superscript mark and "+".
  t = ReplaceAllNoCase("|", std::string("_") + SuperscriptMark, t);
  return t;
}

// ---- character metrics -----------------------------------------------------------------------

void SetCharMetrics(Integer averageWidth, Integer lineHeight, Integer pixelsPerInch) {
  // A resolution of zero or less counts as 96, which stores the metrics unscaled.
  if (pixelsPerInch <= 0) pixelsPerInch = 96;
  // The product is formed in 64 bits and the quotient is cut, not rounded: a width of 7 at 120
  // pixels per inch is 8.75 and is stored as 8.
  ScreenCharWidth = static_cast<Integer>(int64_t(averageWidth) * pixelsPerInch / 96);
  ScreenLineHeight = static_cast<Integer>(int64_t(lineHeight) * pixelsPerInch / 96);
}

// Counts the characters that take up room and multiplies by the average width. With a width of 7,
// "T_in" takes 3 * 7 = 21 pixels when subscripts are shown and 4 * 7 = 28 when they are not.
Integer NameDisplayWidth(std::string_view name) {
  Integer count = 0;
  if (!ActiveFormatInfo.ShowSubscripts) {
    count = static_cast<Integer>(name.size());
  } else {
    bool inQuotes = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      // The quote itself is still counted below; it just switches whether "_" is markup.
      if (c == '\'') inQuotes = !inQuotes;
      // A "_" at the very start has no base before it and counts as an ordinary character.
      if (i > 0 && c == '_' && !inQuotes) {
        if (i + 1 < name.size()) {
          const char next = name[i + 1];
          // Skips the marker character together with its "_", so "D_@T" counts as two characters.
          if (next == '.' || next == '@' || next == '\\' || next == '_') ++i;
        }
        continue;
      }
      ++count;
    }
  }
  return count * ScreenCharWidth;
}

// ---- colours --------------------------------------------------------------------------------

TColor ColorOfIndex(int colorNo) {
  // The bytes read blue, green, red, so 0xFF0000 at index 1 is blue. Entry 0 is a filler that lets
  // a colour number index the table directly.
  static constexpr TColor Colors[17] = {
      0x000000,                                                     // black
      0xFF0000, 0x0000FF, 0x008000, 0x800080, 0x000080, 0x00FFFF,  // blue red green purple maroon yellow
      0x00FF00, 0x008080, 0xFFFF00, 0x808080, 0xFF00FF, 0x800000,  // lime olive aqua gray fuchsia navy
      0x808000, 0xC0C0C0, 0x4080FF, 0xFFFFFF,                      // teal silver orange white
  };
  if (colorNo < 1 || colorNo > 16) return clBlack;
  return Colors[colorNo];
}

TColor RGBOfColorIndex(int colorNo) { return ColorOfIndex(colorNo); }

TColor GrayLevelOfColor(TColor color) {
  // The weights add up to 1, so white stays 255. Green 0x008000 has a green part of 128, and 0.6 *
  // 128 = 76.8 gives the gray level 77.
  const int g = std::clamp(
      static_cast<int>(std::lround(0.3 * TColorRed(color) + 0.6 * TColorGreen(color) +
                                   0.1 * TColorBlue(color))),
      0, 255);
  return MakeTColor(g, g, g);
}

void SetCustomColors() {
  CustomColors = {"ColorA=000000", "ColorB=FF0000", "ColorC=0000FF", "ColorD=408000",
                  "ColorE=800080", "ColorF=004080", "ColorG=00FFFF", "ColorH=00FF00",
                  "ColorI=008080", "ColorJ=FFFF80", "ColorK=808080", "ColorL=FF80FF",
                  "ColorM=C0C0C0", "ColorN=800000", "ColorO=808040", "ColorP=4080FF"};
}

Boolean ParseCustomColorLine(std::string_view line, TColor& color) {
  // 8 characters are the seven of "ColorA=" and at least one digit, which also makes the indexes 5
  // and 6 below valid.
  if (line.size() < 8 || !StartsWithNoCase(line, "COLOR")) return false;
  const char letter = AsciiUpperChar(line[5]);
  if (letter < 'A' || letter > 'Z' || line[6] != '=') return false;
  const std::string_view hex = line.substr(7);
  // Six digits at most keep the value within the three colour bytes.
  if (hex.empty() || hex.size() > 6) return false;
  TColor value = 0;
  for (char c : hex) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (AsciiUpperChar(c) >= 'A' && AsciiUpperChar(c) <= 'F') digit = AsciiUpperChar(c) - 'A' + 10;
    else return false;
    // Short values fill from the low end: "FF" gives 15 * 16 + 15 = 255, which is red.
    value = value * 16 + digit;
  }
  // Assigned after the last digit has been accepted, so a rejected line leaves the caller's colour
  // as it was.
  color = value;
  return true;
}

// ---- fonts ---------------------------------------------------------------------------------

void FontNameOfIndex(int fontNo, std::string& name) {
  switch (fontNo) {
    case 0:
    case 1: name = "Arial"; break;
    case 2: name = "Times New Roman"; break;
    case 3: name = "Courier New"; break;
    case 4:
    case 8: name = "Symbol"; break;
    case 5: name = "Century SchoolBk"; break;
    case 6: name = "Bookman Old Style"; break;
    case 7: name = "MS Sans Serif"; break;
    default: break;
  }
}

std::string SubstituteFontFamily(std::string_view faceName) {
  struct Row {
    std::string_view Face;  // upper case
    std::string_view Family;
  };
  // The faces of the settings, documents and screen fonts; the Liberation
  // families are metric-compatible where one exists.
  static constexpr Row Rows[] = {
      {"", "Liberation Sans"},
      {"ARIAL", "Liberation Sans"},
      {"MS SANS SERIF", "Liberation Sans"},
      {"SYSTEM", "Liberation Sans"},
      {"TIMES NEW ROMAN", "Liberation Serif"},
      {"COURIER NEW", "Liberation Mono"},
      {"MS LINEDRAW", "Liberation Mono"},
      {"SYMBOL", "Liberation Serif"},
      {"CENTURY SCHOOLBK", "Liberation Serif"},
      {"CENTURY SCHOOLBOOK", "Liberation Serif"},
      {"BOOKMAN OLD STYLE", "Liberation Serif"},
  };
  // Case and outer blanks are ignored for the lookup, but an unknown face is returned exactly as
  // it was passed in.
  const std::string upper = Cp1252UpperCase(TrimText(faceName));
  for (const Row& row : Rows)
    if (upper == row.Face) return std::string(row.Family);
  return std::string(faceName);
}

Boolean FontFaceIsSymbol(std::string_view faceName) {
  return Cp1252UpperCase(TrimText(faceName)) == "SYMBOL";
}

Integer FontPointsOfSizeIndex(int sizeNo) {
  switch (sizeNo) {
    case 1: return 8;
    case 3: return 10;
    case 4: return 11;
    case 5: return 12;
    case 6: return 14;
    default: return 9;
  }
}

Integer FontHeightOfSizeIndex(int sizeNo, Integer resolution) {
  // The floating-point division matters for the rounding: size number 4 is 11 points, and 96 * 11
  // / 72 = 14.67 gives -15, where an integer division would give 14.
  return -RoundToInt(static_cast<long double>(resolution) * FontPointsOfSizeIndex(sizeNo) / 72);
}

// Reads DeviceResolution at the time of the call, so a height computed for the screen must be
// computed again for a printer.
Integer FontHeightOfSizeIndex(int sizeNo) { return FontHeightOfSizeIndex(sizeNo, DeviceResolution); }

void EncodeFontStyle(SmallInt& style, Boolean bold, Boolean italic, Boolean underline) {
  // The result lies between 0 and 7 and so cannot collide with SymbolFontStyle.
  style = static_cast<SmallInt>((bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0));
}

void DecodeFontStyle(SmallInt style, Boolean& bold, Boolean& italic, Boolean& underline) {
  // The symbol-font style and stray values give a plain font.
  if (style < 0 || style == SymbolFontStyle) style = 0;
  bold = (style & 1) != 0;
  italic = (style & 2) != 0;
  underline = (style & 4) != 0;
}

PlotFontSpec ComputePlotFontSpec(int fontNo, Integer size, Extended scale, Integer angle,
                                 int orientation, int colorNo, SmallInt style, Boolean printing,
                                 Boolean printColor, Boolean toCanvas) {
  PlotFontSpec spec;
  // Text for print, canvas or an enlarged view is made 2 percent smaller and then cut: size 20 at
  // scale 1 gives 19.6 and a height of -19, where the plain screen path gives -20.
  const long double reduced = 0.98L * scale * size;
  if (toCanvas) {
    spec.Height = -TruncToInt(reduced);
  } else if (printing || scale > 1) {
    spec.Height = -TruncToInt(reduced);
    spec.TransparentBackground = true;
  } else {
    spec.Height = -RoundToInt(scale * size);
  }
  switch (orientation) {
    case 1: spec.Escapement = 900; break;
    // The angle is in whole degrees and the escapement in tenths: 45 becomes 450. The vertical
    // case ignores the angle.
    case 2: spec.Escapement = angle * 10; break;
    default: spec.Escapement = 0; break;
  }
  // Must come before the spacing test and FontNameOfIndex, which both use the number set here.
  if (style == SymbolFontStyle) fontNo = SymbolFontNo;
  DecodeFontStyle(style, spec.Bold, spec.Italic, spec.Underline);
  spec.Weight = spec.Bold ? 700 : 400;
  // Reached by font number 8 with an italic style; SymbolFontStyle decodes as plain, and number 4
  // gets no spacing although its face is the same. A scale of 6 gives 2 pixels.
  if (spec.Italic && fontNo == SymbolFontNo)
    spec.CharacterExtra = scale < 3 ? 1 : RoundToInt(scale / 3);
  FontNameOfIndex(fontNo, spec.FaceName);
  if (toCanvas) {
    // Has to follow DecodeFontStyle, which would otherwise set the underline again.
    spec.Underline = false;
    spec.SolidWhiteBrush = true;
    spec.TextColor = printColor ? ColorOfIndex(colorNo) : clBlack;
  } else {
    // Off the canvas, only a print job without the colour option is forced to black; the screen
    // keeps the colour.
    spec.TextColor = (printing && !printColor) ? clBlack : ColorOfIndex(colorNo);
  }
  return spec;
}

// ---- rectangles -----------------------------------------------------------------------------

void SmallRectToRect(const SmallRect& small, TRect& rect) {
  rect.Left = small.Left;
  rect.Top = small.Top;
  rect.Right = small.Right;
  rect.Bottom = small.Bottom;
}

void RectToSmallRect(const TRect& rect, SmallRect& small) {
  SetSmallRect(small, rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void OffsetSmallRect(SmallRect& rect, Integer dx, Integer dy) {
  // Each edge is clamped separately, so a rectangle pushed past the range shrinks: edges 32700 and
  // 32760 moved by 20 become 32720 and 32767.
  rect.Left = Clamp16(int64_t(rect.Left) + dx);
  rect.Top = Clamp16(int64_t(rect.Top) + dy);
  rect.Right = Clamp16(int64_t(rect.Right) + dx);
  rect.Bottom = Clamp16(int64_t(rect.Bottom) + dy);
}

void SetSmallRect(SmallRect& rect, Integer left, Integer top, Integer right, Integer bottom) {
  rect.Left = Clamp16(left);
  rect.Top = Clamp16(top);
  rect.Right = Clamp16(right);
  rect.Bottom = Clamp16(bottom);
}

// ---- polygons ----------------------------------------------------------------------------------

void UpdatePolyBounds(SmallRect& theRect, Integer nPts, const TPoint* pts) {
  if (pts == nullptr || nPts <= 1) return;
  // The limits start reversed so that the first point replaces all four; this relies on
  // coordinates within -32766..32766.
  Integer left = 32766, top = 32766, right = -32766, bottom = -32766;
  for (Integer i = 0; i < nPts; ++i) {
    left = std::min(left, pts[i].X);
    top = std::min(top, pts[i].Y);
    right = std::max(right, pts[i].X);
    bottom = std::max(bottom, pts[i].Y);
  }
  SetSmallRect(theRect, left, top, right, bottom);
}

Integer PointSide(TPoint a, TPoint b, TPoint c) {
  // Compares the two halves of a cross product, in 64 bits because a product of two coordinate
  // differences can exceed 32. With a = (0,0), b = (10,0) and c = (0,5) it compares 0 with 50 and
  // returns 1.
  const int64_t lhs = (int64_t(c.X) - a.X) * (int64_t(b.Y) - a.Y);
  const int64_t rhs = (int64_t(b.X) - a.X) * (int64_t(c.Y) - a.Y);
  // Counting a point on the line as -1 keeps the ray test consistent: where the outline passes
  // through the ray at a vertex, one of the two edges counts, and where it merely touches, none or
  // both do.
  return lhs < rhs ? 1 : -1;
}

Boolean SegmentsCross(TPoint a, TPoint b, TPoint c, TPoint d) {
  return PointSide(a, b, c) != PointSide(a, b, d) && PointSide(c, d, a) != PointSide(c, d, b);
}

Boolean RayCrossingsOdd(TPoint pt, TPoint rayEnd, Integer nPts, const TPoint* pts) {
  if (pts == nullptr || nPts <= 0) return false;
  // The closing edge runs from the last point back to the first; when they are
  // the same point it is empty and crosses nothing.
  bool odd = false;
  for (Integer i = 0; i < nPts; ++i) {
    const TPoint a = pts[i];
    // The modulo supplies the closing edge: after the last point the index returns to 0.
    const TPoint b = pts[(i + 1) % nPts];
    if (SegmentsCross(pt, rayEnd, a, b)) odd = !odd;
  }
  return odd;
}

Boolean PointInPolygon(TPoint pt, const SmallRect& theRect, Integer nPts, const TPoint* pts) {
  if (pt.X < theRect.Left || pt.X >= theRect.Right || pt.Y < theRect.Top ||
      pt.Y >= theRect.Bottom)
    return false;
  // The ray must end outside the polygon, so theRect has to enclose the current points, as
  // UpdatePolyBounds leaves it. With Right at 100 the ray ends at x = 150.
  const TPoint rayEnd{theRect.Right + 50, pt.Y};
  return RayCrossingsOdd(pt, rayEnd, nPts, pts);
}

// ---- arrow heads -------------------------------------------------------------------------------

void ArrowHeadPoints(TPoint tail, TPoint tip, Integer width, Extended scale, TPoint& leftCorner,
                     TPoint& notch, TPoint& rightCorner) {
  // A pen width of zero or less is drawn as 1, so the head does not vanish for that reason.
  const Integer w = std::max<Integer>(width, 1);
  // L is the length of the head and H half its breadth. Width 2 at scale 1 gives L = 6 and H = 2;
  // from (0,0) to (10,0) the corners are (4,-2) and (4,2) and the notch is (7,0).
  const Integer L = RoundToInt(3 * w * scale);
  const Integer H = RoundToInt(w * scale);
  const int64_t dx = int64_t(tip.X) - tail.X;
  const int64_t dy = int64_t(tip.Y) - tail.Y;
  // Left is to the left of the direction of travel on a y-down screen.
  if (dy == 0) {
    // Also handles a tail equal to the tip, which gets a head pointing right; the general branch
    // would divide by a length of zero.
    const Integer s = dx < 0 ? -1 : 1;
    leftCorner = {tip.X - s * L, tip.Y - s * H};
    rightCorner = {tip.X - s * L, tip.Y + s * H};
    notch = {tip.X - s * (L / 2), tip.Y};
  } else if (dx == 0) {
    const Integer s = dy < 0 ? -1 : 1;
    leftCorner = {tip.X + s * H, tip.Y - s * L};
    rightCorner = {tip.X - s * H, tip.Y - s * L};
    notch = {tip.X, tip.Y - s * (L / 2)};
  } else {
    // Steps back from the tip along the unit direction, then sideways by H. From (0,0) to (30,40)
    // with L = 30 and H = 10 the direction is (0.6, 0.8), the base centre (12,16) and the corners
    // (20,10) and (4,22).
    const long double len = std::sqrt(static_cast<long double>(dx * dx + dy * dy));
    const long double ux = dx / len;
    const long double uy = dy / len;
    const long double back = L + 1E-6L;
    const long double bx = tip.X - back * ux;
    const long double by = tip.Y - back * uy;
    leftCorner = {RoundToInt(bx + H * uy), RoundToInt(by - H * ux)};
    rightCorner = {RoundToInt(bx - H * uy), RoundToInt(by + H * ux)};
    // The notch sits 0.7 L behind the tip here, against half of L in the two axis-parallel
    // branches.
    notch = {RoundToInt(tip.X - 0.7L * L * ux), RoundToInt(tip.Y - 0.7L * L * uy)};
  }
}

ArrowHeadShape ComputeArrowHead(TPoint tail, TPoint tip, Integer penWidth, Extended scale,
                                int style) {
  ArrowHeadShape shape;
  // Tested before the cast, so Style can hold only declared enumerators.
  if (style < 1 || style > 4) return shape;
  shape.Style = static_cast<ArrowHeadType>(style);
  TPoint left, notch, right;
  ArrowHeadPoints(tail, tip, penWidth, scale, left, notch, right);
  switch (shape.Style) {
    case ArrowHeadType::Filled: shape.Polygon = {tip, left, right}; break;
    case ArrowHeadType::Open:
      shape.Polygon = {tip, left, right};
      shape.FillWhite = true;
      break;
    case ArrowHeadType::Simple:
      shape.DotCentre = tip;
      shape.DotRadius = RoundToInt(std::max<Integer>(penWidth, 1) * scale);
      break;
    // The notch must stand between the two corners in this order, or the outline would cross
    // itself.
    case ArrowHeadType::Stick: shape.Polygon = {tip, left, notch, right}; break;
    case ArrowHeadType::none: break;
  }
  return shape;
}

// ---- accents ------------------------------------------------------------------------------------

AccentLine OverbarGeometry(std::string_view text, Integer x, Extended scale, Integer width,
                           Integer y) {
  AccentLine bar;
  bar.PenWidth = std::max<Integer>(1, RoundToInt(scale / 2));
  const Integer minLength = RoundToInt(5 * scale);
  Integer start = 0;
  // A narrow character gets a bar of the minimum length that also starts left of it. At scale 2
  // and width 4 the minimum is 10 and start is 3, so the bar runs from x - 3 to x + 10.
  if (width < minLength) {
    start = std::max<Integer>(1, (minLength - width) / 2);
    width = minLength;
  }
  const Integer yy = BeginsWithCapital(text) ? y : y + RoundToInt(scale);
  bar.Points = {{x - start, yy}, {x + width, yy}};
  return bar;
}

AccentLine HatAccentGeometry(std::string_view text, Integer x, Extended scale, Integer width,
                             Integer y, Integer textHeight) {
  AccentLine hat;
  // Below half a pixel the unit would vanish and divide by zero.
  const Integer u = std::max<Integer>(1, RoundToInt(scale));
  const Integer d = width / u;
  // Centres a hat six units wide. At scale 2 and width 20, u is 2 and d is 10, so the hat starts
  // at x + 4 and peaks at x + 10. Below six units of width the start moves left of x.
  const Integer start = x + ((d - 6) * u) / 2;
  const Integer base = BeginsWithCapital(text) ? y : y + u;
  hat.PenWidth = std::max<Integer>(1, RoundToInt(scale / 2));
  hat.Points = {{start, base}, {start + 3 * u, base - textHeight / 5}, {start + 6 * u + 1, base + 1}};
  return hat;
}

// ---- line-style samples --------------------------------------------------------------------------

LineSample LineStyleSampleOf(int lineType, const TRect& rect, Boolean showNone, int frameCode) {
  LineSample s;
  // Type 0, the entry without a line, gets neither fill nor frame.
  if (lineType > 0) {
    s.FillWhite = true;
    s.FrameBlack = frameCode == 17;
  }
  s.Y = (rect.Top + rect.Bottom) / 2;
  const Integer from = rect.Left + 5;
  const Integer to = rect.Right - 5;
  // Repeats the marks every period pixels and clips them at the right margin; marks must be in
  // ascending order, because the first one past the margin ends the round. With from 5 and to 35,
  // the dash-dot pattern gives 5-17, 21-25 and 29-35.
  auto pattern = [&](Integer period, std::initializer_list<std::pair<Integer, Integer>> marks) {
    for (Integer x = from; x < to; x += period)
      for (const auto& m : marks) {
        const Integer a = x + m.first;
        if (a >= to) break;
        s.Segments.push_back({a, std::min(x + m.second, to)});
      }
  };
  switch (lineType) {
    case 0:
      s.ShowNone = showNone;
      s.NoneAt = {rect.Left + 10, rect.Top};
      break;
    case 1:
    case 3:
      s.PenWidth = lineType == 1 ? 1 : 2;
      // A rectangle no more than 10 pixels wide has nothing left between the margins and gets no
      // segment.
      if (from < to) s.Segments.push_back({from, to});
      break;
    case 2:
    case 5:
      s.PenWidth = lineType == 2 ? 1 : 2;
      // Dashes of 5 pixels with gaps of 3.
      pattern(8, {{0, 5}});
      break;
    case 4:
    case 6:
      s.PenWidth = lineType == 4 ? 1 : 2;
      pattern(16, {{0, 12}});
      break;
    case 7:
    case 8:
      s.PenWidth = lineType == 7 ? 1 : 2;
      pattern(24, {{0, 12}, {16, 20}});
      break;
    default: break;
  }
  return s;
}
