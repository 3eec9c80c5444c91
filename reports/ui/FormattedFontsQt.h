// Fonts of the formatted equations: one font per size (in pixels of a 96-dpi
// screen, 6..28) and style code, made at the resolution of the target. The
// text face is Arial (fontconfig gives Liberation Sans); symbol-font text is
// drawn in the same face through its Unicode form, since Linux has no symbol
// font.
#pragma once

#include <QFont>
#include <QString>
#include <map>
#include <string_view>
#include <utility>

// Style codes of the formatted output.
inline constexpr int FmtStyleNormal = 0, FmtStyleBold = 1, FmtStyleItalic = 2, FmtStyleSymbol = 5,
                     FmtStyleSymbolBold = 55;
inline constexpr int FmtMinFontSize = 6, FmtMaxFontSize = 28;

class TFormattedFonts {
 public:
  // scale: device pixels per pixel of a 96-dpi screen (1 on the screen,
  // printer dpi / 96 while printing).
  explicit TFormattedFonts(double scale = 1.0) : scale_(scale) {}
  static int ClampSize(int size);
  static bool IsSymbolStyle(int style) { return style == FmtStyleSymbol || style == FmtStyleSymbolBold; }
  // The cached font of a size and style (made on first use).
  const QFont& Font(int size, int style);
  // A new scale empties the cache: no screen font reaches the printer.
  void SetScale(double scale);
  double Scale() const { return scale_; }
  void Clear() { fonts_.clear(); }

 private:
  double scale_;
  std::map<std::pair<int, int>, QFont> fonts_;
};

// An 8-bit text of the formatted output as Unicode: symbol-font text through
// the shared symbol mapping, other text as cp1252 (the byte 0x96 en dash).
QString FormattedTextToQString(std::string_view text, bool symbol);

#include "reports/formatted/FormattedBuilder.h"

// The builder's measure on a Qt target: the fonts of the cache (at its scale).
class TFormattedMeasureQt : public TTextMeasure {
 public:
  explicit TFormattedMeasureQt(TFormattedFonts& fonts) : fonts_(fonts) {}
  TTextMetrics Measure(Integer fontNo, Integer size, Integer style, std::string_view text) override;

 private:
  TFormattedFonts& fonts_;
};
