/*
 * Carries out plot drawing calls on a QPainter that the canvas borrows by reference. Pen, brush
 * and position are kept as the canvas's own state and reach the painter when something is drawn,
 * so a setter alone changes nothing on the target. Shape methods apply the pen, which also sets
 * the composition mode, then the brush where they fill, draw, and put source-over back so that
 * later fills, pictures and text are not blended. SelectFont must come before measuring or drawing
 * text, since it fixes both the font and how the bytes are read.
 */
#include "uikit/QtPlotCanvas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainterPath>
#include <QPalette>
#include <QImage>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "plots/records/PlotRecords.h"
#include "platform/CodePage1252.h"
#include "uikit/QtConversions.h"

namespace {

QString FromUtf16(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

Qt::PenStyle QtStyle(PlotPenStyle s) {
  switch (s) {
    case PlotPenStyle::Dot:
      return Qt::DotLine;
    case PlotPenStyle::Dash:
      return Qt::DashLine;
    case PlotPenStyle::DashDot:
      return Qt::DashDotLine;
    case PlotPenStyle::Clear:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

Qt::BrushStyle QtBrushStyle(PlotBrushStyle s) {
  switch (s) {
    case PlotBrushStyle::Clear:
      return Qt::NoBrush;
    case PlotBrushStyle::BDiagonal:
      return Qt::BDiagPattern;
    case PlotBrushStyle::FDiagonal:
      return Qt::FDiagPattern;
    case PlotBrushStyle::Cross:
      return Qt::CrossPattern;
    case PlotBrushStyle::DiagCross:
      return Qt::DiagCrossPattern;
    case PlotBrushStyle::Horizontal:
      return Qt::HorPattern;
    case PlotBrushStyle::Vertical:
      return Qt::VerPattern;
    default:
      return Qt::SolidPattern;
  }
}

// Right and bottom are exclusive: Left 10 and Right 30 give width 20, so a fill covers pixels 10
// to 29.
QRect QtRect(const PlotRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

}  // namespace

TQtPlotCanvas::TQtPlotCanvas(QPainter& painter, Boolean raster) : painter_(painter), raster_(raster) {}

QColor TQtPlotCanvas::ColorOf(TColor color) {
  // Tested on the whole value before the mask below, which would turn this marker into an ordinary
  // colour.
  if (color == PlotTabButtonFace) return QApplication::palette().color(QPalette::Button);
  return QColorFromBGR(color & 0xFFFFFF);
}

void TQtPlotCanvas::ApplyPen() {
  if (pen_.Style == PlotPenStyle::Clear) {
    painter_.setPen(Qt::NoPen);
  } else {
    QPen pen(ColorOf(pen_.Color));
    pen.setWidth(std::max<Integer>(0, pen_.Width));  // 0: cosmetic, the thinnest
    pen.setStyle(QtStyle(pen_.Style));
    // Qt's default square cap would lengthen each line by half the pen width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
  }
  // The mode belongs to the painter, not the pen, so it governs a shape's fill as well as its
  // outline.
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  if (raster_ && pen_.Mode == PlotPenMode::Mask) mode = QPainter::RasterOp_SourceAndDestination;
  // Drawing the same shape twice restores the pixels: source 1010 over 1100 gives 1001, and over
  // that gives 1100 again.
  if (raster_ && pen_.Mode == PlotPenMode::NotXor) mode = QPainter::RasterOp_NotSourceXorDestination;
  painter_.setCompositionMode(mode);
}

void TQtPlotCanvas::ApplyBrush() {
  // A not-xor shape mixes with what lies under it; a target without pixels
  // cannot mix, so it gets the outline only and what lies under stays seen.
  if (!raster_ && pen_.Mode == PlotPenMode::NotXor) {
    painter_.setBrush(Qt::NoBrush);
    return;
  }
  painter_.setBrush(QBrush(ColorOf(brush_.Color), QtBrushStyle(brush_.Style)));
}

void TQtPlotCanvas::LineTo(Integer x, Integer y) {
  ApplyPen();
  painter_.drawLine(pos_.X, pos_.Y, x, y);
  pos_ = {x, y};
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TQtPlotCanvas::Rectangle(const PlotRect& r) {
  ApplyPen();
  ApplyBrush();
  painter_.drawRect(QtRect(r));
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TQtPlotCanvas::Ellipse(const PlotRect& r) {
  ApplyPen();
  ApplyBrush();
  painter_.drawEllipse(QtRect(r));
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TQtPlotCanvas::Polygon(const std::vector<PlotPoint>& points) {
  QPolygon polygon;
  for (const PlotPoint& p : points) polygon << QPoint(p.X, p.Y);
  ApplyPen();
  ApplyBrush();
  painter_.drawPolygon(polygon);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TQtPlotCanvas::RoundRect(const PlotRect& r, Integer w, Integer h) {
  ApplyPen();
  ApplyBrush();
  // w and h are the full width and height of the corner ellipse, while Qt takes radii.
  painter_.drawRoundedRect(QtRect(r), w / 2.0, h / 2.0);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TQtPlotCanvas::PolyBezier(const std::vector<PlotPoint>& points) {
  // One segment needs a start, two control points and an end.
  if (points.size() < 4) return;
  QPainterPath path(QPointF(points[0].X, points[0].Y));
  // The end of one segment starts the next: 7 points give segments at i = 0 and i = 3. Points left
  // over that do not fill a segment are not drawn.
  for (std::size_t i = 0; i + 3 < points.size(); i += 3)
    path.cubicTo(points[i + 1].X, points[i + 1].Y, points[i + 2].X, points[i + 2].Y, points[i + 3].X, points[i + 3].Y);
  ApplyPen();
  // drawPath would otherwise fill the open curve with whatever brush was last set.
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPath(path);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The end of the last segment drawn: with 9 points, 8 - 8 % 3 = 6, and the loop stopped at point
  // 6 too.
  pos_ = points[points.size() - 1 - (points.size() - 1) % 3];
}

Boolean TQtPlotCanvas::DrawPicture(const PlotRect& r, const std::vector<Byte>& bytes) {
  if (bytes.empty() || r.Right <= r.Left || r.Bottom <= r.Top) return false;
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  // Trimmed so that white space before the first tag does not hide an SVG; the short head avoids
  // copying a large picture for the test.
  const QByteArray head = data.left(256).trimmed();
  if (head.startsWith("<?xml") || head.startsWith("<svg")) {
    QSvgRenderer svg(data);
    if (!svg.isValid()) return false;
    svg.render(&painter_, QRectF(QtRect(r)));
    return true;
  }
  QImage image;
  if (!image.loadFromData(data)) return false;
  painter_.drawImage(QtRect(r), image);
  return true;
}

void TQtPlotCanvas::FillRect(const PlotRect& r) {
  // The pen plays no part here, so a not-xor pen does not suppress the fill as it does in
  // ApplyBrush.
  if (brush_.Style == PlotBrushStyle::Clear) return;
  painter_.fillRect(QtRect(r), QBrush(ColorOf(brush_.Color), QtBrushStyle(brush_.Style)));
}

void TQtPlotCanvas::SelectFont(const PlotFontSpec& spec) {
  // Kept whole because TextOut needs the angle and text colour, which the QFont does not carry.
  spec_ = spec;
  symbol_ = FontFaceIsSymbol(spec.FaceName);
  QFont f(QString::fromUtf8(Cp1252ToUtf8(SubstituteFontFamily(spec.FaceName.empty() ? "Arial" : spec.FaceName))));
  // The sign is dropped, so 12 and -12 give the same size; zero becomes 1 because Qt refuses a
  // pixel size of 0.
  f.setPixelSize(std::max<Integer>(1, std::abs(spec.Height)));
  f.setBold(spec.Bold);
  f.setItalic(spec.Italic);
  f.setUnderline(spec.Underline);
  if (spec.CharacterExtra != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spec.CharacterExtra);
  font_ = f;
}

QString TQtPlotCanvas::Text(std::string_view text) const {
  return FromUtf16(symbol_ ? SymbolTextToUtf16(text) : Cp1252ToUtf16(text));
}

Integer TQtPlotCanvas::TextWidth(std::string_view text) {
  return QFontMetrics(font_, painter_.device()).horizontalAdvance(Text(text));
}

Integer TQtPlotCanvas::TextHeight(std::string_view) { return QFontMetrics(font_, painter_.device()).height(); }

void TQtPlotCanvas::TextOut(Integer x, Integer y, std::string_view text, Boolean opaque) {
  if (text.empty()) return;
  const QString s = Text(text);
  const QFontMetrics m(font_, painter_.device());
  // Keeps the shift, rotation, font and pen set below from reaching later drawing.
  painter_.save();
  // The top-left of the cell is the reference point the text turns about.
  painter_.translate(x, y);
  // Escapement is in tenths of a degree, counter-clockwise, while Qt turns clockwise: 900 becomes
  // rotate(-90) and the text reads upwards.
  if (spec_.Escapement != 0) painter_.rotate(-spec_.Escapement / 10.0);
  if (opaque) painter_.fillRect(QRect(0, 0, m.horizontalAdvance(s), m.height()), Qt::white);
  painter_.setFont(font_);
  painter_.setPen(ColorOf(spec_.TextColor));
  // Qt places text by its baseline, so it goes down by the ascent to put the cell's top at the
  // origin.
  painter_.drawText(QPoint(0, m.ascent()), s);
  painter_.restore();
  pos_ = {x + m.horizontalAdvance(s), y};
}

// A new clip replaces the former one; the two are not intersected.
void TQtPlotCanvas::ClipRect(const PlotRect& r) { painter_.setClipRect(QtRect(r)); }

void TQtPlotCanvas::ClipEllipse(const PlotRect& r) {
  QPainterPath path;
  path.addEllipse(QRectF(QtRect(r)));
  painter_.setClipPath(path);
}

void TQtPlotCanvas::NoClip() { painter_.setClipping(false); }
