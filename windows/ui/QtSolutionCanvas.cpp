/*
 * Draws layout text, boxes, lines and ellipses with a QPainter, turning the layout's rectangles,
 * BGR colours and cp1252 or symbol text into Qt's forms. SelectFont and SetFontStyle rebuild one
 * active font, which both measuring and drawing use, so measured widths agree with the drawn text.
 * Text colour and background are kept until changed, while shapes take their colour with each
 * call.
 */
#include "windows/ui/QtSolutionCanvas.h"

#include "windows/SolutionState.h"

#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/Settings.h"
#include "platform/CodePage1252.h"
#include "uikit/QtConversions.h"
#include "uikit/ScreenFonts.h"

namespace {

// Right and Bottom lie just outside a TRect, but QRect's corner points are inside it: Left 10 and
// Right 20 cover pixels 10 to 19, a width of 10.
QRect QtRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

bool IsSymbolFont(SolutionFont f) { return f == SolutionFont::Symbol || f == SolutionFont::SmallSymbol; }

QString FromUtf16(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// The screen fonts are created on first use. If the set holds fewer than six, the remaining
// entries stay default QFonts.
std::array<QFont, 6> SolutionFonts(double scale, bool substituteSansSerif) {
  if (!ScreenFonts().Created) CreateScreenFonts();
  const ScreenFontSet& set = ScreenFonts();
  std::array<QFont, 6> fonts;
  for (int i = 0; i < 6 && i < static_cast<int>(set.Fonts.size()); ++i) {
    QFont f = set.Fonts[i];
    if (substituteSansSerif && set.FaceName == "MS Sans Serif" && i != sfSymbol && i != sfSmallSymbol) {
      const std::string family = SubstituteFontFamily("Arial");
      f.setFamily(QString::fromUtf8(Cp1252ToUtf8(family)));
    }
    // A font sized in points reports a pixel size of -1 and is left alone. Otherwise 13 pixels at
    // scale 2 become 26, and a tiny scale still leaves 1, as Qt rejects a size of 0.
    if (scale != 1.0 && f.pixelSize() > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * scale))));
    fonts[i] = f;
  }
  return fonts;
}

TQtSolutionCanvas::TQtSolutionCanvas(QPainter& painter, const std::array<QFont, 6>& fonts, Integer clipRight)
    : painter_(&painter), fonts_(fonts), clipRight_(clipRight) {
  UpdateActive();
}

// Starts again from the unstyled font each time, so an earlier bold or italic cannot linger. The
// style lasts until the next SelectFont.
void TQtSolutionCanvas::UpdateActive() {
  active_ = fonts_[static_cast<int>(font_)];
  if (styled_) {
    active_.setWeight(bold_ ? QFont::Bold : QFont::Normal);
    active_.setItalic(italic_);
  }
}

void TQtSolutionCanvas::SelectFont(SolutionFont font) {
  font_ = font;
  styled_ = false;
  UpdateActive();
}

void TQtSolutionCanvas::SetFontStyle(Boolean bold, Boolean italic) {
  bold_ = bold;
  italic_ = italic;
  styled_ = true;
  UpdateActive();
}

Integer TQtSolutionCanvas::FontPoints() const {
  const Integer points = ScreenFonts().Points;
  return points > 0 ? points : 10;
}

QString TQtSolutionCanvas::QtText(std::string_view text) const {
  if (IsSymbolFont(font_)) return FromUtf16(SymbolTextToUtf16(text));
  return FromUtf16(Cp1252ToUtf16(text));
}

// Measured for the painter's own device, since a printer's resolution gives other metrics than the
// screen's.
Integer TQtSolutionCanvas::TextWidth(std::string_view text) {
  QFontMetrics m(active_, painter_->device());
  return m.horizontalAdvance(QtText(text));
}

Integer TQtSolutionCanvas::TextHeight(std::string_view) {
  QFontMetrics m(active_, painter_->device());
  return m.height();
}

// The y given is the top of the text; drawText wants the baseline, hence the added ascent. The
// background must be filled first or it would cover the letters.
void TQtSolutionCanvas::TextOut(Integer x, Integer y, std::string_view text) {
  if (text.empty()) return;
  const QString s = QtText(text);
  QFontMetrics m(active_, painter_->device());
  if (opaque_) painter_->fillRect(QRect(x, y, m.horizontalAdvance(s), m.height()), QColorFromBGR(backColor_));
  painter_->setFont(active_);
  painter_->setPen(QColorFromBGR(textColor_));
  painter_->drawText(QPoint(x, y + m.ascent()), s);
}

void TQtSolutionCanvas::FillRect(const TRect& rect, TColor color) {
  if (RectIsEmpty(rect)) return;
  painter_->fillRect(QtRect(rect), QColorFromBGR(color));
}

// A one-pixel outline reaches one pixel beyond the size given to drawRect, so with Left 10 and
// Right 20 a width of 9 puts the edges on pixels 10 and 19.
void TQtSolutionCanvas::FrameRect(const TRect& rect, TColor color) {
  if (RectIsEmpty(rect)) return;
  painter_->save();
  painter_->setPen(QPen(QColorFromBGR(color), 1));
  painter_->setBrush(Qt::NoBrush);
  painter_->drawRect(QRect(rect.Left, rect.Top, rect.Right - rect.Left - 1, rect.Bottom - rect.Top - 1));
  painter_->restore();
}

void TQtSolutionCanvas::Line(Integer x1, Integer y1, Integer x2, Integer y2, TColor color) {
  painter_->save();
  painter_->setPen(QPen(QColorFromBGR(color), 1));
  painter_->drawLine(x1, y1, x2, y2);
  painter_->restore();
}

void TQtSolutionCanvas::FillEllipse(const TRect& rect, TColor color) {
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing, true);
  painter_->setPen(Qt::NoPen);
  painter_->setBrush(QColorFromBGR(color));
  painter_->drawEllipse(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top));
  painter_->restore();
}

// A colour channel of 200 becomes 55, and a second call brings back 200. The restore matters:
// later drawing would otherwise be mixed in the same way.
void TQtSolutionCanvas::InvertRect(const TRect& rect) {
  if (RectIsEmpty(rect)) return;
  painter_->save();
  // Difference with white inverts what is there; drawing it again undoes it.
  painter_->setCompositionMode(QPainter::CompositionMode_Difference);
  painter_->fillRect(QtRect(rect), Qt::white);
  painter_->restore();
}
