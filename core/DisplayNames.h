// Display names of variables, the numbered fonts, sizes and colours, and the
// computations behind the small drawing helpers (arrow heads, accents, line
// samples, polygon hits). Everything here is pure computation; the user
// interface does the drawing with the shapes and settings these routines give.
//
// Display form of a name: a base and a suffix in the markup the name renderers
// draw: "_" subscript, "|" superscript, "_@" text that follows the base
// directly, accent marks "\." dot, "\:" double dot, "\_" bar, "\~" tilde,
// "\^" hat, "*" star, "|+" plus, "|-" minus. A Greek base comes back as one
// Latin letter of the symbol font ("a" alpha, "D" capital delta) with the
// Greek flag set; code 165 is the symbol font's infinity sign. Linux has no
// symbol font: renderers turn such letters into Unicode with
// SymbolCharToUnicode.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// ---- display names ---------------------------------------------------------------------------

// The symbol-font character of the infinity sign.
constexpr char SymbolInfinityChar = '\xA5';

// The display form of a name, cut to maxLength, when the active ShowSubscripts
// option is on; otherwise the name is left as it is. isGreek tells whether the
// base must be drawn in the symbol font.
void FormatNameForDisplay(std::string& name, int maxLength, Boolean& isGreek);
void FormatNameForDisplay(String255& name, int maxLength, Boolean& isGreek);
// The same for UTF-16 text, handled as at most 255 cp1252 characters.
void FormatNameForDisplayW(std::u16string& name, Boolean& isGreek);

// "_PRIME", "_DPRIME", "_TPRIME" (first occurrence each, any case) become one,
// two or three "'" when they end the name or a delimiter other than "[" follows.
void ReplacePrimeSuffixes(std::string& name, int maxLength);
void ReplacePrimeSuffixes(String255& name, int maxLength);
// The display form of a name as the writers draw it: prime suffixes first,
// then FormatNameForDisplay (255 characters at most).
std::string DisplayForm(std::string text, Boolean& greek);

// Greek letter name of a letter number (A = 1 ... Z = 26); "" for the numbers
// without one.
std::string_view GreekLetterName(int letterNo);
// Whether the Greek letter of that number has a capital form of its own.
Boolean GreekLetterHasCapital(int letterNo);

// Unicode code point of a character of the symbol font (Greek letters, the
// infinity sign, the mathematical signs); characters the font leaves to the
// text font keep their cp1252 meaning.
char32_t SymbolCharToUnicode(char c);
// A whole symbol-font text as UTF-16.
std::u16string SymbolTextToUtf16(std::string_view text);

// The mark that raises what follows it in a name the entry writers draw.
constexpr char SuperscriptMark = '\x0E';
// Units text with exponent marks: "m2" -> "m^2", "s-1" -> "s^-1", "**" -> "^".
std::string UnitsWithExponentMarks(std::string_view unitsText);
// The name as the entry writer draws it: array index as subscript, prime
// suffixes, display form and this writer's marker replacements.
std::string EntryNameMarkup(std::string_view name, Boolean& isGreek);

// ---- character metrics -----------------------------------------------------------------------

// Average character width and line height of the Equations font, in screen
// pixels scaled to 96 pixels per inch. Headless values until the user
// interface measures the font.
extern Integer ScreenCharWidth;
extern Integer ScreenLineHeight;

// Stores the metrics the user interface measured: the font's average width and
// its height with external and internal leading, at the screen's resolution.
void SetCharMetrics(Integer averageWidth, Integer lineHeight, Integer pixelsPerInch);

// Width in pixels of a name as the result windows draw it: its shown characters
// times ScreenCharWidth. With ShowSubscripts on, a "_" outside single quotes is
// not counted (nor a ".", "@", "\" or "_" right after it).
Integer NameDisplayWidth(std::string_view name);

// ---- colours --------------------------------------------------------------------------------

// A colour as the documents store it: 0x00BBGGRR.
using TColor = Integer;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor MakeTColor(int red, int green, int blue) {
  return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int TColorRed(TColor c) { return c & 0xFF; }
constexpr int TColorGreen(TColor c) { return (c >> 8) & 0xFF; }
constexpr int TColorBlue(TColor c) { return (c >> 16) & 0xFF; }
// 0xRRGGBB, the order the user interface's colour types take.
constexpr Cardinal TColorToRgb(TColor c) {
  return static_cast<Cardinal>((TColorRed(c) << 16) | (TColorGreen(c) << 8) | TColorBlue(c));
}

// Colour number 1..16 of the program's colour menu; 0 and any other number black.
TColor ColorOfIndex(int colorNo);
// The same colour, for the routines that take a platform colour value.
TColor RGBOfColorIndex(int colorNo);
// The gray of the same brightness: round(0.3 red + 0.6 green + 0.1 blue).
TColor GrayLevelOfColor(TColor color);

// Custom colours of the shared colour dialog, lines "ColorA=RRGGBB" ... whose
// hexadecimal value is a TColor (so "ColorB=FF0000" is blue). Documents
// replace the list; SetCustomColors restores the program's sixteen.
extern std::vector<std::string> CustomColors;
void SetCustomColors();
// The colour of one line; false for a line that is not "Color<letter>=<hex>".
Boolean ParseCustomColorLine(std::string_view line, TColor& color);

// ---- fonts ---------------------------------------------------------------------------------

// Face name of a font number: 0, 1 "Arial", 2 "Times New Roman", 3 "Courier
// New", 4 and 8 "Symbol", 5 "Century SchoolBk", 6 "Bookman Old Style", 7 "MS
// Sans Serif"; another number leaves name unchanged.
void FontNameOfIndex(int fontNo, std::string& name);

// The installed family that stands for a face name of the documents and
// settings; unknown faces come back unchanged. "Symbol" gives the family the
// Unicode Greek letters are drawn with (see FontFaceIsSymbol).
std::string SubstituteFontFamily(std::string_view faceName);
// True for the symbol face: its text goes through SymbolTextToUtf16.
Boolean FontFaceIsSymbol(std::string_view faceName);

// Points of a font size number: 1 8, 3 10, 4 11, 5 12, 6 14, any other 9.
Integer FontPointsOfSizeIndex(int sizeNo);
// Pixels per inch of the device being drawn on (the screen, or the printer
// while printing); the print engine sets it.
extern Integer DeviceResolution;
// -round(resolution * points / 72): a character height in pixels.
Integer FontHeightOfSizeIndex(int sizeNo);
Integer FontHeightOfSizeIndex(int sizeNo, Integer resolution);

// Style bits: 1 bold, 2 italic, 4 underline. The style 8 stands for the
// symbol font and decodes as plain.
constexpr SmallInt SymbolFontStyle = 8;
constexpr int SymbolFontNo = 8;
void EncodeFontStyle(SmallInt& style, Boolean bold, Boolean italic, Boolean underline);
void DecodeFontStyle(SmallInt style, Boolean& bold, Boolean& italic, Boolean& underline);

// Everything the user interface needs to create a plot or diagram font.
struct PlotFontSpec {
  std::string FaceName;             // as the documents name it ("" when the number has none)
  Integer Height = 0;               // negative: character height in pixels
  Integer Escapement = 0;           // tenths of a degree, counter-clockwise
  Integer Weight = 400;             // 700 bold
  Boolean Bold = false;
  Boolean Italic = false;
  Boolean Underline = false;
  Integer CharacterExtra = 0;       // extra spacing between characters, pixels
  Boolean TransparentBackground = false;
  Boolean SolidWhiteBrush = false;  // canvas target
  TColor TextColor = clBlack;
};
// orientation: 0 horizontal, 1 vertical, 2 at angle degrees. printing: a print
// job draws; toCanvas: print preview or picture output; printColor: the
// print-in-colour option.
PlotFontSpec ComputePlotFontSpec(int fontNo, Integer size, Extended scale, Integer angle,
                                 int orientation, int colorNo, SmallInt style, Boolean printing,
                                 Boolean printColor, Boolean toCanvas);

// ---- rectangles -----------------------------------------------------------------------------

struct SmallRect {  // 8 bytes in files
  SmallInt Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const SmallRect&, const SmallRect&) = default;
};
struct SmallPoint {  // 4 bytes in files
  SmallInt X = 0, Y = 0;
  friend bool operator==(const SmallPoint&, const SmallPoint&) = default;
};

// Coordinates beyond the 16-bit range are held at its ends.
void SmallRectToRect(const SmallRect& small, TRect& rect);
void RectToSmallRect(const TRect& rect, SmallRect& small);
void OffsetSmallRect(SmallRect& rect, Integer dx, Integer dy);
void SetSmallRect(SmallRect& rect, Integer left, Integer top, Integer right, Integer bottom);

// ---- polygons of graphic objects ---------------------------------------------------------------

// The bytes of a PlotObjectRec in files.
constexpr Integer PlotObjectRecFileSize() { return 115; }

// theRect from the nPts points of a polyline object; unchanged below two points.
void UpdatePolyBounds(SmallRect& theRect, Integer nPts, const TPoint* pts);
// True when pt lies inside the polygon of nPts points (closed from the last
// point to the first) and inside theRect (right and bottom exclusive).
Boolean PointInPolygon(TPoint pt, const SmallRect& theRect, Integer nPts, const TPoint* pts);
// +1 when c lies on one side of the line a-b, -1 on the other or on it.
Integer PointSide(TPoint a, TPoint b, TPoint c);
// True when each segment's ends lie on different sides of the other.
Boolean SegmentsCross(TPoint a, TPoint b, TPoint c, TPoint d);
// True when the segment from pt to rayEnd crosses an odd number of the edges.
Boolean RayCrossingsOdd(TPoint pt, TPoint rayEnd, Integer nPts, const TPoint* pts);

// ---- arrow heads -------------------------------------------------------------------------------

enum class ArrowHeadType : Byte { none = 0, Filled = 1, Open = 2, Simple = 3, Stick = 4 };

// Corners and notch of a head at tip, pointing back toward tail.
void ArrowHeadPoints(TPoint tail, TPoint tip, Integer width, Extended scale, TPoint& leftCorner,
                     TPoint& notch, TPoint& rightCorner);

// What to draw for one arrow head: a polygon filled with the line colour
// (Filled, Stick) or with white (Open), or a dot of the line colour (Simple).
struct ArrowHeadShape {
  ArrowHeadType Style = ArrowHeadType::none;
  std::vector<TPoint> Polygon;  // tip first; empty for none and Simple
  Boolean FillWhite = false;
  TPoint DotCentre;             // Simple
  Integer DotRadius = 0;        // Simple; 0 otherwise
};
// style is the byte of the documents; unknown values draw nothing.
ArrowHeadShape ComputeArrowHead(TPoint tail, TPoint tip, Integer penWidth, Extended scale,
                                int style);

// ---- accents ------------------------------------------------------------------------------------

struct AccentLine {
  Integer PenWidth = 1;
  std::vector<TPoint> Points;  // a polyline
};
// Bar over a character of the given width drawn at x; the bar sits at y, one
// scale unit lower when text does not begin with a capital A..Z.
AccentLine OverbarGeometry(std::string_view text, Integer x, Extended scale, Integer width,
                           Integer y);
// Hat over a character; textHeight is the height of the text on the target.
AccentLine HatAccentGeometry(std::string_view text, Integer x, Extended scale, Integer width,
                             Integer y, Integer textHeight);

// ---- line-style samples of owner-drawn lists --------------------------------------------------

struct LineSample {
  Boolean FillWhite = false;
  Boolean FrameBlack = false;
  Boolean ShowNone = false;   // write "None" at NoneAt
  TPoint NoneAt;
  Integer PenWidth = 1;
  Integer Y = 0;
  std::vector<std::pair<Integer, Integer>> Segments;  // x from, x to, along Y
};
// Line type 0..8 in rect; frameCode 17 frames the sample.
LineSample LineStyleSampleOf(int lineType, const TRect& rect, Boolean showNone, int frameCode);
