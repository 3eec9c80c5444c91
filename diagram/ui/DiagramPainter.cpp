/*
 * Paints one window of a diagram and works out the rectangle its contents cover. PaintDiagram
 * draws from back to front: background picture, objects, then texts and sliders, and after them,
 * where the context asks for it, pictures of the controls, hot area frames and the grid. Places
 * are stored in diagram units and turned into pixels through the context, with sizes multiplied by
 * its Scale. DiagramExtent walks the same lists but stays in diagram units. The helpers in
 * diagpaint read bound variables, round coordinates and turn images for the other painting code
 * too.
 */
#include "diagram/ui/DiagramPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramControlModel.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/DiagramGeometry.h"
#include "diagram/DiagramValues.h"
#include "diagram/ui/DiagramPaintControls.h"
#include "diagram/ui/DiagramPaintShared.h"
#include "platform/CodePage1252.h"
#include "plots/drawing/PlotObjects.h"
#include "uikit/QtConversions.h"

namespace diagpaint {

Boolean BoundValue(const DiagramPaintContext& ctx, Integer varNo, Extended& value) {
  if (!ctx.RunMode || varNo < 1) return false;
  // The :: is needed: inside this namespace the plain name finds only the three-argument function,
  // and the call would not compile.
  return ::BoundValue(varNo, value);
}

Boolean BoundRounded(const DiagramPaintContext& ctx, Integer varNo, Integer& value) {
  Extended v = 0;
  // Without a value the rounding is not reached, so value keeps what the caller put there.
  return BoundValue(ctx, varNo, v) && ::RoundToInteger(v, value);
}

Boolean VariableValueOf(const DiagramPaintContext&, Integer varNo, Extended& value) {
  return varNo > 0 && ::BoundValue(varNo, value);
}

// Only the three colour bytes are kept; anything in the high byte is dropped.
QColor ColorOf(TColor c) { return QColorFromBGR(c & 0xFFFFFF); }

// Halves go to the even number, so a scale of 2.5 gives 2; a scale of 0.3 rounds to 0 and is
// raised to 1.
Integer UnitWidth(const DiagramPaintContext& ctx) {
  return std::max<Integer>(1, static_cast<Integer>(std::nearbyint(ctx.Scale)));
}

QPoint DevicePoint(const DiagramPaintContext& ctx, Extended x, Extended y) {
  const QPointF d = ctx.ToDevice(QPointF(static_cast<qreal>(x), static_cast<qreal>(y)));
  // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. The clamp keeps far-off
  // coordinates within int, where the conversion would otherwise be undefined.
  const auto held = [](qreal v) { return static_cast<int>(std::clamp<qreal>(std::floor(v + 0.5), -1e8, 1e8)); };
  return QPoint(held(d.x()), held(d.y()));
}

}  // namespace diagpaint

using namespace diagpaint;

namespace {

// Window 0 is the main window and window n belongs to hot area n - 1 in the list, so 3 reads index
// 2. A number out of range or an empty slot gives null, which callers have to test.
const DiagramWindowSettings* SettingsOf(const TDiagramLists& lists, Integer windowNo) {
  if (windowNo == 0) return &lists.Main.Window;
  if (windowNo < 1 || windowNo > static_cast<Integer>(lists.HotAreaList.size())) return nullptr;
  const auto& area = lists.HotAreaList[static_cast<std::size_t>(windowNo - 1)];
  return area ? &area->Window : nullptr;
}

void DrawBackground(QPainter& p, const TDiagramLists& lists, const DiagramPaintContext& ctx) {
  const QRect r = BackgroundPictureRect(lists, ctx.WindowNo);
  // A rectangle that is not empty also proves that the window and its picture exist, so both can
  // be used below without another test.
  if (r.isEmpty()) return;
  const DiagramPicture& pic = *SettingsOf(lists, ctx.WindowNo)->Picture;
  const QRect d(DevicePoint(ctx, r.left(), r.top()), DevicePoint(ctx, r.left() + r.width(), r.top() + r.height()));
  const QByteArray bytes(reinterpret_cast<const char*>(pic.Bits.data()), static_cast<qsizetype>(pic.Bits.size()));
  // Only the first 256 bytes are searched for the tag. An SVG is rendered straight onto the
  // painter and stays sharp at any scale; one that does not parse is still tried as an ordinary
  // image.
  if (bytes.left(256).contains("<svg")) {
    QSvgRenderer svg(bytes);
    if (svg.isValid()) {
      svg.render(&p, QRectF(d));
      return;
    }
  }
  QImage image;
  if (image.loadFromData(bytes)) {
    p.drawImage(d, image);
    return;
  }
  // A stored metafile this system cannot play: its place stays marked.
  p.save();
  p.setPen(QPen(ColorOf(GreyColor), 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(d.adjusted(0, 0, -1, -1));
  p.restore();
}

QFont ControlFont(const DiagramPaintContext& ctx, Integer size, Byte style) {
  QFont f(QString::fromUtf8(Cp1252ToUtf8(SubstituteFontFamily("Arial"))));
  // A size of 0 or less counts as 12. Size 9 at scale 1.5 gives 13.5, which goes to the even 14,
  // and the result is at least 1 because Qt refuses a pixel size of 0.
  f.setPixelSize(std::max(1, static_cast<int>(std::nearbyint((size > 0 ? size : 12) * ctx.Scale))));
  f.setBold(style & FontStyleBold);
  f.setItalic(style & FontStyleItalic);
  f.setUnderline(style & FontStyleUnderline);
  f.setStrikeOut(style & FontStyleStrikeOut);
  return f;
}

QString Latin(const std::string& s) { return QString::fromUtf8(Cp1252ToUtf8(s)); }

void DrawButtonPicture(QPainter& p, const TPlotButton& b, const DiagramPaintContext& ctx) {
  const TPoint at = ButtonPlace(b, ctx.RunMode);
  const QPoint tl = DevicePoint(ctx, at.X, at.Y), br = DevicePoint(ctx, at.X + b.Width, at.Y + b.Height);
  // QRect counts both corners as inside, so the lower right one is moved in by a pixel: corners at
  // 10 and 30 then give a width of 20.
  const QRect r(tl, br - QPoint(1, 1));
  const qreal s = ctx.Scale;
  p.save();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(ColorOf(12632256));
  p.drawRoundedRect(r, 2.5 * s, 2.5 * s);
  p.setFont(ControlFont(ctx, 12, 0));
  p.setPen(Qt::black);
  p.drawText(r, Qt::AlignCenter, Latin(b.Caption));
  p.restore();
}

// The box and radio marks: 13 screen pixels.
void DrawMarkBox(QPainter& p, QRectF r, Boolean round, Boolean on, qreal s) {
  p.setPen(QPen(Qt::black, std::max<qreal>(1, std::round(s))));
  p.setBrush(Qt::white);
  if (round) {
    p.drawEllipse(r);
    if (on) {
      p.setBrush(Qt::black);
      // The dot is inset by the width divided by 3.5 on each side: a circle 14 wide gets a dot 6
      // wide.
      p.drawEllipse(r.adjusted(r.width() / 3.5, r.height() / 3.5, -r.width() / 3.5, -r.height() / 3.5));
    }
  } else {
    p.drawRect(r);
    if (on)
      p.drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.5),
                                QPointF(r.left() + r.width() * 0.42, r.top() + r.height() * 0.75),
                                QPointF(r.left() + r.width() * 0.8, r.top() + r.height() * 0.25)}));
  }
}

void DrawCheckBoxPicture(QPainter& p, const TmyCheckBox& b, const DiagramPaintContext& ctx) {
  const TPoint at = CheckBoxPlace(b, ctx.RunMode);
  const qreal s = ctx.Scale;
  const QPoint tl = DevicePoint(ctx, at.X, at.Y);
  // Centres the box in the control's height: a height of 17 at scale 1 moves it down by 2. In a
  // lower control it starts at the top and does not rise above it.
  const qreal box = 13 * s, top = tl.y() + std::max<qreal>(0, (b.Height * s - box) / 2);
  p.save();
  DrawMarkBox(p, QRectF(tl.x(), top, box, box), false, b.Checked, s);
  p.setFont(ControlFont(ctx, b.FontSize, b.FontStyle));
  p.setPen(ColorOf(b.FontColor));
  // The caption's base line lies half of ascent minus descent below the middle of the box, which
  // centres the text on it: 11 and 3 put it 4 pixels lower.
  const QFontMetricsF m(p.font());
  // The caption starts 2 s right of the box's image, whole dots each.
  p.drawText(QPointF(tl.x() + std::round(13 * s + 1) + std::round(2 * s), top + box / 2 + m.ascent() / 2 - m.descent() / 2), Latin(b.Caption));
  p.restore();
}

void DrawRadioGroupPicture(QPainter& p, const TmyRadioGroup& g, const DiagramPaintContext& ctx) {
  const TPoint at = RadioGroupPlace(g, ctx.RunMode);
  const qreal s = ctx.Scale;
  const QPoint tl = DevicePoint(ctx, at.X, at.Y), br = DevicePoint(ctx, at.X + g.Width, at.Y + g.Height);
  const QRectF r(tl, br);
  p.save();
  TColor back = 0;
  // The colour in back is used only when this returns true; otherwise the group has no fill and
  // its caption gets a white strip.
  const Boolean colored = RadioGroupBackColor(g, ctx.RunMode, back);
  if (colored) p.fillRect(r, ColorOf(back));
  p.setPen(QPen(ColorOf(GreyColor), 1));
  p.setBrush(Qt::NoBrush);
  // The frame's top is lowered by 6 units so that the caption can sit across the line.
  p.drawRect(r.adjusted(0, 6 * s, -1, -1));
  p.setFont(ControlFont(ctx, g.FontSize, g.FontStyle));
  const QFontMetricsF m(p.font());
  if (!g.Caption.empty()) {
    // Wipes the frame line behind the caption, so it has to come after the frame and before the
    // text. The strip starts 2 units before the text and ends 2 units after it.
    p.fillRect(QRectF(r.left() + 8 * s, r.top(), m.horizontalAdvance(Latin(g.Caption)) + 4 * s, m.height()),
               colored ? ColorOf(back) : QColor(Qt::white));
    p.setPen(ColorOf(g.FontColor));
    p.drawText(QPointF(r.left() + 10 * s, r.top() + m.ascent()), Latin(g.Caption));
  }
  const int n = static_cast<int>(g.Items.size());
  // A column count of 0 or less becomes 1, since it is a divisor below.
  const int columns = std::max<Integer>(1, g.Columns);
  // Rounds up: 5 entries in 2 columns need 3 rows.
  const int rows = std::max(1, (n + columns - 1) / columns);
  for (int i = 0; i < n; ++i) {
    // Entries fill a column from top to bottom before the next one starts: with 3 rows, entry 3 is
    // the first of column 1.
    const int column = i / rows, row = i % rows;
    const qreal x = r.left() + column * r.width() / columns + 10 * s;
    // The height is split into one part more than there are rows, and each mark is centred on a
    // dividing line. A height of 80 with 3 rows gives steps of 20, so the first mark runs from 14
    // to 26.
    const qreal y = r.top() + (row + 1) * r.height() / (rows + 1) - 6 * s;
    DrawMarkBox(p, QRectF(x, y, 12 * s, 12 * s), true, i == g.ItemIndex, s);
    // DrawMarkBox has left a black pen, so the text colour is set again for each entry.
    p.setPen(ColorOf(g.FontColor));
    p.drawText(QPointF(x + 20 * s, y + 6 * s + m.ascent() / 2 - m.descent() / 2),
               Latin(g.Items[static_cast<std::size_t>(i)]));
  }
  p.restore();
}

void FrameSelected(QPainter& p, const DiagramTextRec& t, const DiagramPaintContext& ctx) {
  // The bounds are in diagram units and only their corners are scaled; the margins added
  // afterwards are whole screen pixels at any zoom.
  const QRect b = TextItemBounds(t, ctx);
  QRect r(DevicePoint(ctx, b.left(), b.top()), DevicePoint(ctx, b.left() + b.width(), b.top() + b.height()));
  // Keeps the frame visible around an item with hardly any size: a width of 1 grows to 7 here,
  // before the common margin.
  if (r.width() < 4) r.adjust(-3, 0, 3, 0);
  if (r.height() < 5) r.adjust(0, 0, 0, 3);
  if (t.DropDown) r.adjust(-2, -8, 2, 8);
  r.adjust(-2, -2, 2, 2);
  p.save();
  p.setPen(QPen(ColorOf(t.inGroup ? GroupMarkColor : 0x0000FF), 2, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  p.restore();
}

// Any one of the four output flags turns off the selection frames, hot area frames and grid.
Boolean OnScreen(const DiagramPaintContext& ctx) { return !ctx.Printing && !ctx.Preview && !ctx.ToClip && !ctx.DoJPG; }

}  // namespace

// Gives the place in diagram units, or an empty rectangle when there is nothing usable to draw.
// DrawBackground and DiagramExtent both depend on it, so picture and extent agree.
QRect BackgroundPictureRect(const TDiagramLists& lists, Integer windowNo) {
  const DiagramWindowSettings* w = SettingsOf(lists, windowNo);
  if (!w || !w->Picture || w->Picture->Bits.empty()) return {};
  const DiagramPicture& pic = *w->Picture;
  Integer width = 0, height = 0;
  // A stored extent wins over the picture's own size. An extent of 2540 is 25.4 mm, one inch, and
  // gives 96 units.
  if (pic.xExt > 0 && pic.yExt > 0) {
    // Hundredths of a millimetre.
    width = static_cast<Integer>(std::nearbyint(pic.xExt / 25.4 * 96 / 100));
    height = static_cast<Integer>(std::nearbyint(pic.yExt / 25.4 * 96 / 100));
  } else {
    // Without an extent the bytes are decoded just to learn the size, first as an image and then
    // as SVG, on every call.
    QImage image;
    const QByteArray bytes(reinterpret_cast<const char*>(pic.Bits.data()), static_cast<qsizetype>(pic.Bits.size()));
    if (image.loadFromData(bytes)) {
      width = image.width();
      height = image.height();
    } else {
      QSvgRenderer svg(bytes);
      if (svg.isValid()) width = svg.defaultSize().width(), height = svg.defaultSize().height();
    }
  }
  // Bytes that cannot be read leave both sizes at 0 and end here, as does a side longer than
  // 32767.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return {};
  return QRect(w->DiagramOffset.X, w->DiagramOffset.Y, width, height);
}

void PaintDiagram(QPainter& painter, const TDiagramLists& lists, const DiagramPaintContext& ctx) {
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  DrawBackground(painter, lists, ctx);
  DrawObjects(painter, lists, ctx);
  for (const auto& t : lists.TextList) {
    if (!t || t->WindowNo != ctx.WindowNo) continue;
    // A slider item is drawn completely by DrawSliderItem, so it skips the plain text and the
    // selection frame below.
    if (t->HasSlider && (t->TextType == inputvar || t->TextType == outputvar)) {
      DrawSliderItem(painter, *t, ctx);
      continue;
    }
    DrawTextItem(painter, *t, ctx);
    if (t->Selected && !t->HasSlider && OnScreen(ctx) && ctx.SelectionMarks && !ctx.RunMode)
      FrameSelected(painter, *t, ctx);
  }
  // Button, check box and radio group pictures lie above all texts. Buttons must also have their
  // own Visible flag set, besides the test for the current mode.
  if (ctx.ControlsAsPictures) {
    for (const auto& b : lists.ButtonList)
      if (b && b->WindowNo == ctx.WindowNo && b->Visible && ButtonShown(*b, ctx.RunMode))
        DrawButtonPicture(painter, *b, ctx);
    for (const auto& b : lists.CheckButtonList)
      if (b && b->WindowNo == ctx.WindowNo && CheckBoxShown(*b, ctx.RunMode)) DrawCheckBoxPicture(painter, *b, ctx);
    for (const auto& g : lists.RadioGroupList)
      if (g && g->WindowNo == ctx.WindowNo && RadioGroupShown(*g, ctx.RunMode))
        DrawRadioGroupPicture(painter, *g, ctx);
  }
  if (ctx.ShowHotAreas && OnScreen(ctx)) {
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    for (const auto& h : lists.HotAreaList) {
      // inWindowNo is the window the area lies in; the window that belongs to the area itself is
      // numbered by its place in the list.
      if (!h || h->inWindowNo != ctx.WindowNo) continue;
      const SmallRect& r = h->theRect;
      painter.drawRect(QRect(DevicePoint(ctx, r.Left, r.Top), DevicePoint(ctx, r.Right, r.Bottom)));
    }
  }
  const DiagramWindowSettings* w = SettingsOf(lists, ctx.WindowNo);
  // The spacing test also protects the loops below, which divide by the spacing and would never
  // advance with a spacing of 0.
  if (w && w->DrawGrid && ctx.ShowGrid && !ctx.RunMode && OnScreen(ctx) && w->GridSpacingX > 1 &&
      w->GridSpacingY > 1) {
    painter.setPen(QPen(ColorOf(RGBOfColorIndex(w->DiagramGridColorNo)), 1));
    const QRect area = painter.viewport();
    // Undoes the mapping to the device, so the grid covers just the part of the diagram that is in
    // view.
    const QPointF from = (QPointF(area.topLeft()) - ctx.DeviceOrigin) / ctx.Scale + ctx.DiagramOrigin;
    const QPointF to = (QPointF(area.bottomRight()) - ctx.DeviceOrigin) / ctx.Scale + ctx.DiagramOrigin;
    // Starts at the first multiple of the spacing inside the view: a left edge at 23 with spacing
    // 10 starts at 30, and one at -23 starts at -20. The lines therefore stay fixed to the diagram
    // while it scrolls.
    for (Integer x = static_cast<Integer>(std::ceil(from.x() / w->GridSpacingX)) * w->GridSpacingX; x <= to.x();
         x += w->GridSpacingX) {
      const int dx = DevicePoint(ctx, x, 0).x();
      painter.drawLine(dx, area.top(), dx, area.bottom());
    }
    for (Integer y = static_cast<Integer>(std::ceil(from.y() / w->GridSpacingY)) * w->GridSpacingY; y <= to.y();
         y += w->GridSpacingY) {
      const int dy = DevicePoint(ctx, 0, y).y();
      painter.drawLine(area.left(), dy, area.right(), dy);
    }
  }
  painter.restore();
}

QRect DiagramExtent(const TDiagramLists& lists, const DiagramPaintContext& ctx) {
  // Starting values chosen so that a window without contents ends with right below left, which the
  // test at the end turns into an empty rectangle.
  Integer left = 10000, top = 10000, right = 0, bottom = 0;
  const auto take = [&](Integer x, Integer y) {
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
  };
  const QRect pic = BackgroundPictureRect(lists, ctx.WindowNo);
  if (!pic.isEmpty()) take(pic.left(), pic.top()), take(pic.left() + pic.width(), pic.top() + pic.height());
  for (const auto& t : lists.TextList) {
    // Hidden items do not count, so the extent can differ between run mode and editing.
    if (!t || t->WindowNo != ctx.WindowNo || !TextItemShown(*t, ctx.RunMode)) continue;
    const QRect b = TextItemBounds(*t, ctx);
    take(b.left(), b.top()), take(b.left() + b.width(), b.top() + b.height());
    // A slider counts in addition to the item's text bounds, since its rectangle is separate from
    // them.
    if (t->HasSlider) {
      const QRect sr = SliderRect(*t, ctx.RunMode);
      take(sr.left(), sr.top()), take(sr.left() + sr.width(), sr.top() + sr.height());
    }
  }
  for (const auto& o : lists.ObjectList) {
    if (!o || o->WindowNo != ctx.WindowNo || o->ObjectType == PGroup || o->ObjectType == TextSeparator) continue;
    // A polyline with no used points gives 0 here and falls back to its rectangle like other
    // objects.
    const Integer points = o->ObjectType == PPolyLine ? PolyLinePointsUsed(*o) : 0;
    if (points > 0) {
      // A polyline's rectangle may lag behind its points.
      for (Integer i = 0; i < points; ++i) take(o->Pts[std::size_t(i)].X, o->Pts[std::size_t(i)].Y);
      continue;
    }
    // The corners may be stored in either order, so each side is sorted: Left 80 and Right 20 give
    // 20 and 80.
    take(std::min(o->theRect.Left, o->theRect.Right), std::min(o->theRect.Top, o->theRect.Bottom));
    take(std::max(o->theRect.Left, o->theRect.Right), std::max(o->theRect.Top, o->theRect.Bottom));
  }
  for (const auto& b : lists.ButtonList)
    if (b && b->WindowNo == ctx.WindowNo && b->Visible && ButtonShown(*b, ctx.RunMode)) {
      const TPoint at = ButtonPlace(*b, ctx.RunMode);
      take(at.X, at.Y), take(at.X + b->Width, at.Y + b->Height);
    }
  for (const auto& b : lists.CheckButtonList)
    if (b && b->WindowNo == ctx.WindowNo && CheckBoxShown(*b, ctx.RunMode)) {
      const TPoint at = CheckBoxPlace(*b, ctx.RunMode);
      take(at.X, at.Y), take(at.X + b->Width, at.Y + b->Height);
    }
  for (const auto& g : lists.RadioGroupList)
    if (g && g->WindowNo == ctx.WindowNo && RadioGroupShown(*g, ctx.RunMode)) {
      const TPoint at = RadioGroupPlace(*g, ctx.RunMode);
      take(at.X, at.Y), take(at.X + g->Width, at.Y + g->Height);
    }
  if (right < left || bottom < top) return {};
  // Built from two corners, so right() and bottom() return the largest coordinates taken, while
  // width() is one more than their difference: 10 to 50 gives 41.
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage diagpaint::RotatedImage(const QImage& image, Integer angle) {
  // Qt turns clockwise for positive angles, hence the minus sign. The box serves only the size
  // record below; the result takes its size from RotateBitmap.
  const QRectF box = QTransform().rotate(-angle).mapRect(QRectF(0, 0, image.width(), image.height()));
  // Keeps the largest area so far and never lowers it: 100 by 50 turned by 90 degrees counts 5000,
  // and a smaller image afterwards changes nothing.
  LargestTurnedImage = std::max(LargestTurnedImage, qint64(box.width()) * qint64(box.height()));
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  TRgb24Image source(rgb.width(), rgb.height());
  // Copied row by row because QImage pads each row to a multiple of 4 bytes: 5 pixels take 15
  // bytes in a row of 16.
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(source.Pixel(0, y), rgb.constScanLine(y), static_cast<std::size_t>(rgb.width()) * 3);
  const TRgb24Image turned = RotateBitmap(source, angle);
  // At least one pixel each way, because a QImage without width or height is null and has no rows
  // to write.
  QImage out(std::max<Integer>(1, turned.Width), std::max<Integer>(1, turned.Height), QImage::Format_RGB888);
  // The rows copied below replace the white completely unless the turned image is empty, so the
  // white corners have to come from RotateBitmap.
  out.fill(Qt::white);
  for (int y = 0; y < turned.Height; ++y)
    std::memcpy(out.scanLine(y), turned.Pixel(0, y), static_cast<std::size_t>(turned.Width) * 3);
  return out;
}
