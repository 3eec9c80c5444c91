/*
 * Typesets formatted text and draws slider items. DrawFancyText has the text laid out into pieces
 * and accent marks, using widths measured with Qt fonts, and then paints them. For sliders,
 * SliderRect is the base in diagram coordinates: the value's rectangle is placed from it,
 * TextItemArea joins the two, and DrawSliderItem maps the same rectangles to the device, so the
 * area and the picture agree.
 */
#include "diagram/ui/DiagramPaintControls.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/Settings.h"
#include "diagram/DiagramFancyText.h"
#include "diagram/DiagramValues.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/DiagramPaintShared.h"
#include "diagram/ui/DiagramPainter.h"
#include "platform/CodePage1252.h"

using namespace diagpaint;

namespace {

QString ToQ(const std::string& s, Boolean symbol) {
  const std::u16string u = symbol ? SymbolTextToUtf16(s) : Cp1252ToUtf16(s);
  return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

QFont SizedFont(const QFont& base, Integer size, Boolean symbol) {
  QFont f = base;
  // Qt does not accept a pixel size of 0 or less.
  f.setPixelSize(std::max<Integer>(1, size));
  if (symbol) f.setFamily(QString::fromUtf8(Cp1252ToUtf8(SubstituteFontFamily("Symbol"))));
  return f;
}

}  // namespace

Integer DrawFancyText(QPainter* p, const std::string& text, const QRectF& r, const QFont& font, QColor color,
                      Double scale) {
  // A font set in points reports pixelSize() -1; its size is then converted at 4/3 pixels to the
  // point, so 9 points give 12 pixels.
  const Integer size = std::max(1, font.pixelSize() > 0 ? font.pixelSize()
                                                        : static_cast<int>(std::lround(font.pointSizeF() * 4 / 3)));
  // Measures with the same font and text conversion as the drawing below; if they differed, the
  // pieces would overlap or gape.
  const FancyMeasureFn measure = [&](const std::string& s, Integer sz, Boolean symbol) {
    return QFontMetricsF(SizedFont(font, sz, symbol)).horizontalAdvance(ToQ(s, symbol));
  };
  const TFancyLayout l = LayoutFancyText(text, r.left(), r.top(), size, QFontMetricsF(font).height(),
                                         ActiveFormatInfo.ShowSubscripts, scale, measure);
  if (p == nullptr) return l.Width;
  p->save();
  p->setPen(color);
  for (const TFancyPiece& piece : l.Pieces) {
    const QFont f = SizedFont(font, piece.Size, piece.Symbol);
    p->setFont(f);
    // drawText takes the baseline, while a piece's Y is its top, hence the added ascent.
    p->drawText(QPointF(piece.X, piece.Y + QFontMetricsF(f).ascent()), ToQ(piece.Text, piece.Symbol));
  }
  const qreal w = std::max<qreal>(1, std::round(scale));
  p->setPen(QPen(color, w));
  for (const TFancyMark& m : l.Marks) {
    switch (m.Kind) {
      case TFancyAccent::Overbar:
        p->drawLine(QPointF(m.X0, m.Y + w), QPointF(m.X1, m.Y + w));
        break;
      case TFancyAccent::Hat: {
        // With w = 2 the hat is 12 wide and 6 high, its tip at the mark's Y, as y grows downwards.
        const qreal mid = (m.X0 + m.X1) / 2, h = 3 * w;
        p->drawPolyline(QPolygonF({QPointF(mid - h, m.Y + h), QPointF(mid, m.Y), QPointF(mid + h, m.Y + h)}));
        break;
      }
      case TFancyAccent::Dot:
        p->setBrush(color);
        p->drawEllipse(QPointF(m.X0, m.Y + w), m.R, m.R);
        break;
    }
  }
  p->restore();
  return l.Width;
}

QRect SliderRect(const DiagramTextRec& item, Boolean runMode) {
  const SmallPoint at = TextItemPlace(item, runMode);
  return QRect(at.X, at.Y, std::clamp<Integer>(item.SliderWidth, 20, 2000), 22);
}

QRectF SliderValueRect(const DiagramTextRec& item, const DiagramPaintContext& ctx) {
  if (!item.SliderShowValue) return {};
  // The value centred above the track.
  const QRect slider = SliderRect(item, ctx.RunMode);
  // Measured at scale 1, because the slider's rectangle is in unscaled diagram coordinates.
  DiagramPaintContext unit = ctx;
  unit.Scale = 1;
  const QRect text = TextItemBounds(item, unit);
  const qreal size = item.SizeNo > 0 ? item.SizeNo : 12;
  // A slider at 100, 200 wide, with a text 40 wide puts the value at 180. With size 12 it starts
  // 15 above the track's rectangle.
  return QRectF(slider.left() + (slider.width() - text.width()) / 2.0, slider.top() - (size + 3), text.width(),
                text.height());
}

QRect TextItemArea(const DiagramTextRec& item, const DiagramPaintContext& ctx) {
  if (!item.HasSlider || (item.TextType != inputvar && item.TextType != outputvar)) return TextItemBounds(item, ctx);
  // A value that is not shown gives a null rectangle, which the union ignores.
  return SliderRect(item, ctx.RunMode) | SliderValueRect(item, ctx).toAlignedRect();
}

void DrawSliderItem(QPainter& painter, const DiagramTextRec& item, const DiagramPaintContext& ctx) {
  if (!TextItemShown(item, ctx.RunMode)) return;
  const QRect slider = SliderRect(item, ctx.RunMode);
  const qreal s = ctx.Scale;
  if (item.SliderShowValue) {
    DiagramPaintContext unit = ctx;
    unit.Scale = 1;
    const QRect text = TextItemBounds(item, unit);
    const QPointF from = ctx.ToDevice(QPointF(text.left(), text.top()));
    const QPointF to = ctx.ToDevice(SliderValueRect(item, ctx).topLeft());
    painter.save();
    // DrawTextItem paints at the item's own place, so the painter is shifted by the distance from
    // there to the place above the slider.
    painter.translate(to - from);
    DrawTextItem(painter, item, ctx);
    painter.restore();
  }
  if (!ctx.ControlsAsPictures) return;
  // The track and its thumb.
  const QPoint tl = DevicePoint(ctx, slider.left(), slider.top());
  // Left plus width, since QRect's right() would fall one short.
  const QPoint br = DevicePoint(ctx, slider.left() + slider.width(), slider.top() + slider.height());
  const QRectF r(tl, br);
  const qreal mid = r.center().y();
  painter.save();
  painter.setPen(QPen(ColorOf(GreyColor), std::max<qreal>(1, std::round(s))));
  painter.setBrush(ColorOf(0xE0E0E0));
  painter.drawRect(QRectF(r.left() + 5 * s, mid - 2 * s, r.width() - 10 * s, 4 * s));
  // Positions -100..100 become 0..1. Position 50 gives 0.75; on a slider 200 wide at scale 1 the
  // thumb's centre is 5 + 0.75 * 190 = 147.5 from the left. The margin of 5 at both ends keeps the
  // thumb, 10 wide, inside the rectangle.
  const qreal fraction = (std::clamp<Integer>(item.SliderPosition, -100, 100) + 100) / 200.0;
  const qreal x = r.left() + 5 * s + fraction * (r.width() - 10 * s);
  painter.setPen(QPen(Qt::black, std::max<qreal>(1, std::round(s))));
  painter.setBrush(ColorOf(12632256));
  painter.drawRect(QRectF(x - 5 * s, r.top() + 2 * s, 10 * s, r.height() - 4 * s));
  painter.restore();
}
