// The six screen fonts of the result windows, made from the solution font
// number and size of the active format settings.
#pragma once

#include <QFont>
#include <QString>
#include <string>
#include <vector>

constexpr int NScreenFonts = 6;
enum ScreenFontIndex : int {
  sfRegular = 0,
  sfBold = 1,
  sfItalic = 2,
  sfSmall = 3,         // two pixels smaller: subscripts and exponents
  sfSymbol = 4,        // the symbol face, one pixel larger
  sfSmallSymbol = 5,   // the symbol face, two pixels smaller
};

struct ScreenFontSet {
  bool Created = false;
  std::vector<QFont> Fonts;  // NScreenFonts entries while Created, else none
  std::vector<std::string> FontFaces;  // the settings' face of each font
  std::string FaceName;    // the face as the settings name it ("MS Sans Serif")
  int Points = 0;          // size in points
  int PixelHeight = 0;     // character height of the regular font in pixels
  int PixelsPerInch = 96;  // screen resolution the heights were made for
};

// The fonts as last created; Created is false before the first call and
// after ReleaseScreenFonts.
const ScreenFontSet& ScreenFonts();

// Face of a screen font number: 0 "MS Sans Serif", 1 "Arial", 2 "Times New
// Roman", 3 "Courier New", 4 "MS LineDraw", 5 "Century SchoolBook", 6
// "Bookman Old Style", 7 "System"; another number gives font 0.
std::string ScreenFontFaceName(int sFontNo);
// Points of a screen size number: 0 10, 1 8, 2 10, 3 12, 4 14, 5 18, 6 24;
// another number gives 10.
int ScreenFontPoints(int sFontSizeNo);

// (Re)creates the six fonts from ActiveFormatInfo.SFontNo and SFontSizeNo at
// the screen's resolution and stores the character metrics of the regular
// font. pixelsPerInch 0 takes the primary screen's (96 without a screen).
void CreateScreenFonts(int pixelsPerInch = 0);
// Frees the fonts (Created becomes false); the program calls it before the
// application object goes.
void ReleaseScreenFonts();
