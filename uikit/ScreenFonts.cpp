/*
 * Keeps one program-wide set of six fonts and rebuilds it from the active format settings.
 * CreateScreenFonts empties the set, turns the setting numbers into a face and a point size,
 * converts points to pixels and fills the fonts, then passes the regular font's measurements to
 * SetCharMetrics. Readers share the one set by const reference, so what they see changes with the
 * next create or release.
 */
#include "uikit/ScreenFonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/EvalContext.h"
#include "core/Settings.h"
#include "uikit/QtConversions.h"

namespace {

ScreenFontSet& FontSet() {
  static ScreenFontSet set;
  return set;
}

int ScreenPixelsPerInch() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    if (dpi > 0) return dpi;
  }
  return 96;
}

// A font of the given face with a character height in pixels (the negative
// heights of the settings, as a positive pixel size).
QFont MakeFont(const std::string& face, int pixelHeight, bool bold, bool italic) {
  QFont font(QStringFromCp1252(SubstituteFontFamily(face)));
  // Qt takes only pixel sizes above zero, and the small fonts ask for two pixels less than the
  // regular height, so the size is held at 1 or more.
  font.setPixelSize(pixelHeight > 1 ? pixelHeight : 1);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setItalic(italic);
  font.setFixedPitch(false);
  font.setStyleStrategy(QFont::PreferQuality);
  return font;
}

}  // namespace

const ScreenFontSet& ScreenFonts() { return FontSet(); }

std::string ScreenFontFaceName(int sFontNo) {
  static const char* const kFaces[] = {"MS Sans Serif",     "Arial",       "Times New Roman",
                                       "Courier New",       "MS LineDraw", "Century SchoolBook",
                                       "Bookman Old Style", "System"};
  if (sFontNo < 0 || sFontNo > 7) sFontNo = 0;
  return kFaces[sFontNo];
}

int ScreenFontPoints(int sFontSizeNo) {
  static const int kPoints[] = {10, 8, 10, 12, 14, 18, 24};
  if (sFontSizeNo < 0 || sFontSizeNo > 6) return 10;
  return kPoints[sFontSizeNo];
}

void CreateScreenFonts(int pixelsPerInch) {
  ReleaseScreenFonts();
  ScreenFontSet& set = FontSet();
  // The argument sets the heights of this set only. The global below follows the primary screen,
  // so the two differ when a caller passes its own resolution.
  set.PixelsPerInch = pixelsPerInch > 0 ? pixelsPerInch : ScreenPixelsPerInch();
  // The engine's screen resolution (tab stops, the PIXELSPERINCH function).
  PixelsPerInch = ScreenPixelsPerInch();
  set.FaceName = ScreenFontFaceName(ActiveFormatInfo.SFontNo);
  set.Points = ScreenFontPoints(ActiveFormatInfo.SFontSizeNo);
  // A point is 1/72 inch and the division drops the fraction: 10 points at 96 per inch give 960 /
  // 72 = 13 pixels, hence 11 for the small fonts and 14 for sfSymbol.
  const int height = set.Points * set.PixelsPerInch / 72;
  set.PixelHeight = height;

  const std::string italicFace = set.FaceName == "MS Sans Serif" ? "Arial" : set.FaceName;
  set.Fonts = {
      MakeFont(set.FaceName, height, false, false),   // sfRegular
      MakeFont(set.FaceName, height, true, false),    // sfBold
      MakeFont(italicFace, height, false, true),      // sfItalic
      MakeFont(set.FaceName, height - 2, false, false),  // sfSmall
      MakeFont("Symbol", height + 1, false, false),   // sfSymbol
      MakeFont("Symbol", height - 2, false, false),   // sfSmallSymbol
  };
  // Same order as Fonts and ScreenFontIndex; all three must change together.
  set.FontFaces = {set.FaceName, set.FaceName, italicFace, set.FaceName, "Symbol", "Symbol"};
  set.Created = true;

  QFontMetrics metrics(set.Fonts[sfRegular]);
  SetCharMetrics(metrics.averageCharWidth(), metrics.height() + metrics.leading(),
                 set.PixelsPerInch);
}

void ReleaseScreenFonts() {
  ScreenFontSet& set = FontSet();
  // Destroys the QFont objects, so a reference to a single font must not be kept across a release
  // or a new create. Face name, sizes and resolution keep their last values.
  set.Fonts.clear();
  set.FontFaces.clear();
  set.Created = false;
}
