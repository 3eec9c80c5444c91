/*
 * Supplies the formatted equations with fonts and text sizes. Measure takes its font from the
 * TFormattedFonts cache and its text from FormattedTextToQString, so a painter using the same two
 * at the same scale gets matching widths.
 */
#include "reports/ui/FormattedFontsQt.h"

#include <algorithm>
#include <cmath>
#include <QFontMetricsF>

#include "core/DisplayNames.h"
#include "uikit/QtConversions.h"

int TFormattedFonts::ClampSize(int size) { return std::clamp(size, FmtMinFontSize, FmtMaxFontSize); }

// Size and style are normalised before the lookup, so a size of 40 shares the entry of 28. The
// returned reference survives later additions to the map, but not SetScale with a new scale or
// Clear.
const QFont& TFormattedFonts::Font(int size, int style) {
  size = ClampSize(size);
  // Unknown codes draw in the text face, as plain text.
  if (style != FmtStyleBold && style != FmtStyleItalic && !IsSymbolStyle(style)) style = FmtStyleNormal;
  auto key = std::make_pair(size, style);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  QFont f(QStringLiteral("Arial"));
  f.setStyleHint(QFont::SansSerif);
  // Pixel sizes are device pixels: the same font measures alike on every
  // target of one scale, and the layout never depends on a screen's dpi.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(size * scale_))));
  f.setBold(style == FmtStyleBold || style == FmtStyleSymbolBold);
  f.setItalic(style == FmtStyleItalic);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  return fonts_.emplace(key, f).first->second;
}

void TFormattedFonts::SetScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  fonts_.clear();
}

QString FormattedTextToQString(std::string_view text, bool symbol) {
  if (symbol) {
    const std::u16string u = SymbolTextToUtf16(text);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
  }
  return QStringFromCp1252(std::string(text));
}

// The font number is ignored; size and style alone choose the font.
TTextMetrics TFormattedMeasureQt::Measure(Integer, Integer size, Integer style, std::string_view text) {
  const QFont& f = fonts_.Font(size, style);
  const QFontMetricsF m(f);
  const QString s = FormattedTextToQString(text, TFormattedFonts::IsSymbolStyle(style));
  TTextMetrics out;
  out.Width = static_cast<Integer>(std::lround(m.horizontalAdvance(s)));
  out.Height = static_cast<Integer>(std::lround(m.height()));
  out.Ascent = static_cast<Integer>(std::lround(m.ascent()));
  return out;
}
