// Graphic objects of a diagram window: lines with heads, boxes, ellipses,
// pictures, formatted texts, polylines and polygons, each with its bound
// variables applied in run mode, and the marks of selected objects.
#include <QByteArray>
#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/DisplayNames.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/DiagramGeometry.h"
#include "diagram/DiagramValues.h"
#include "diagram/records/PlotObjects.h"
#include "diagram/ui/DiagramControlsRichEdit.h"
#include "diagram/ui/DiagramPaintShared.h"
#include "diagram/ui/DiagramPainter.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotObjects.h"
#include "uikit/QtPlotCanvas.h"

using namespace diagpaint;

namespace {

// The pen of a line type; draw false when the type draws no outline.
struct LinePen {
  QPen Pen;
  PlotPenStyle Style = PlotPenStyle::Solid;
  Boolean Draw = true;
};

LinePen PenOfLineType(Integer lineNo, PlotObjecttype kind, const DiagramPaintContext& ctx, QColor color) {
  const Integer s0 = UnitWidth(ctx);
  LinePen lp;
  Integer width = s0;
  switch (lineNo) {
    case 0: case 1: break;
    case 2: width = 2 * s0; break;
    case 3: lp.Style = PlotPenStyle::Dot; break;
    case 4:
      if (kind == PBox || kind == PCircle) lp.Draw = false;
      else lp.Style = PlotPenStyle::Dash;
      break;
    case 5: lp.Style = PlotPenStyle::Dot; width = 2 * s0; break;
    case 6: lp.Style = PlotPenStyle::Dash; width = 2 * s0; break;
    case 7: lp.Style = PlotPenStyle::DashDot; break;
    case 8: lp.Style = PlotPenStyle::DashDot; width = 2 * s0; break;
    case 9: lp.Draw = false; break;
    default: break;
  }
  if (!lp.Draw) {
    lp.Pen = QPen(Qt::NoPen);
    return lp;
  }
  lp.Pen = QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  if (lp.Style != PlotPenStyle::Solid) {
    // Dots 5 on 3 off, dashes 12 on 4 off, in screen pixels times s; a
    // dash-dot line shows as dashes.
    const qreal s = ctx.Scale, w = std::max<Integer>(1, width);
    if (lp.Style == PlotPenStyle::Dot) lp.Pen.setDashPattern({5 * s / w, 3 * s / w});
    else lp.Pen.setDashPattern({12 * s / w, 4 * s / w});
  }
  return lp;
}

Qt::BrushStyle BrushOfFillStyle(Integer fill) {
  switch (fill) {
    case 0: return Qt::NoBrush;
    case 1: return Qt::SolidPattern;
    case 2: return Qt::BDiagPattern;
    case 3: return Qt::FDiagPattern;
    case 4: return Qt::CrossPattern;
    case 5: return Qt::DiagCrossPattern;
    case 6: return Qt::VerPattern;
    case 7: return Qt::HorPattern;
    default: return Qt::SolidPattern;
  }
}

// See-through: the not-xor raster op keeps what lies under a white fill;
// vector targets cannot mix pixels, so they multiply.
void SetSeeThrough(QPainter& p, const DiagramPaintContext& ctx, Boolean on) {
  if (!on) p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  else if (ctx.RasterTarget) p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  else p.setCompositionMode(QPainter::CompositionMode_Multiply);
}

// Bitmaps a shape or picture is turned or mirrored in stay below this many
// pixels; a larger one (a damaged record) is drawn unturned.
constexpr qint64 MaxWorkPixels = 16'000'000;
Boolean WorkBitmapFits(const QRect& r) {
  return r.width() > 0 && r.height() > 0 && qint64(r.width()) * r.height() <= MaxWorkPixels;
}

// A turned bitmap covers the bounding box of the turned rectangle: a long
// thin object at 45 degrees needs far more pixels than it has, so the turned
// size is capped too.
constexpr qint64 MaxTurnedPixels = 1'000'000;

QTransform TurnAbout(const QRect& r, Integer angle) {
  const QPointF c(r.left() + r.width() / 2.0, r.top() + r.height() / 2.0);
  QTransform t;
  t.translate(c.x(), c.y());
  t.rotate(-angle);
  t.translate(-c.x(), -c.y());
  return t;
}

Boolean TurnedBitmapFits(const QRect& r, Integer angle) {
  if (!WorkBitmapFits(r)) return false;
  const QRectF turned = QTransform().rotate(-angle).mapRect(QRectF(0, 0, r.width(), r.height()));
  return (turned.width() + 2) * (turned.height() + 2) <= MaxTurnedPixels;
}

// False when no part of the turned rectangle reaches the target.
Boolean TurnedRectShown(const QPainter& p, const QRect& r, Integer angle) {
  const QPaintDevice* d = p.device();
  if (!d || d->width() <= 0 || d->height() <= 0) return true;
  QRectF area = p.deviceTransform().inverted().mapRect(QRectF(0, 0, d->width(), d->height()));
  if (p.hasClipping()) area &= p.clipBoundingRect();
  const QRectF turned = QTransform().rotate(-angle).mapRect(QRectF(r).translated(-QRectF(r).center()));
  return area.intersects(turned.translated(QRectF(r).center()).adjusted(-2, -2, 2, 2));
}

// Turned by the painter about the rectangle's centre; draw receives the
// rectangle in the turned coordinates.
template <class Draw>
void DrawTurnedByPainter(QPainter& p, const QRect& r, Integer angle, Draw draw) {
  p.save();
  p.setTransform(TurnAbout(r, angle), true);
  draw(r);
  p.restore();
}

QRect NormalRect(QPoint a, QPoint b) {
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

void DrawShape(QPainter& p, PlotObjecttype kind, const QRect& r, Integer curvature) {
  const QRectF f(r.left(), r.top(), r.width() - 1, r.height() - 1);
  if (kind == PCircle) p.drawEllipse(f);
  else if (curvature > 0) p.drawRoundedRect(f, curvature / 2.0, curvature / 2.0);
  else p.drawRect(f);
}

// White turned transparent: rotated bitmaps are drawn over their background.
QImage WhiteTransparent(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb white = qRgb(255, 255, 255);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] | 0xFF000000u) == white) row[x] = 0;
  }
  return out;
}

// The image drawn so that the rotated bounding box keeps the centre of the
// unrotated one.
void DrawRotated(QPainter& p, const QImage& rotated, const QRect& r, Boolean transparent) {
  const int dx = (rotated.width() - r.width()) / 2, dy = (rotated.height() - r.height()) / 2;
  p.drawImage(QPoint(r.left() - dx, r.top() - dy), transparent ? WhiteTransparent(rotated) : rotated);
}

// ---- pictures ----

enum class PictureKind { Raster, Svg, Metafile, Unknown };

PictureKind KindOf(const std::vector<Byte>& b) {
  if (b.size() >= 44 && b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 0 && b[40] == ' ' && b[41] == 'E' &&
      b[42] == 'M' && b[43] == 'F')
    return PictureKind::Metafile;
  if (b.size() >= 4 && b[0] == 0xD7 && b[1] == 0xCD && b[2] == 0xC6 && b[3] == 0x9A) return PictureKind::Metafile;
  if (b.size() >= 4 && (b[0] == 1 || b[0] == 2) && b[1] == 0 && b[2] == 9 && b[3] == 0) return PictureKind::Metafile;
  const std::string_view head(reinterpret_cast<const char*>(b.data()), std::min<std::size_t>(b.size(), 256));
  if (head.find("<svg") != std::string_view::npos || head.find("<?xml") != std::string_view::npos)
    return PictureKind::Svg;
  return b.empty() ? PictureKind::Unknown : PictureKind::Raster;
}

// Decoded pictures by their bytes: a repaint does not decode them again.
QImage DecodedRaster(const std::vector<Byte>& bytes) {
  static QCache<QByteArray, QImage> cache(64 * 1024);  // in kilobytes
  const QByteArray key = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<qsizetype>(bytes.size()));
  const QByteArray owned(key.constData(), key.size());
  if (QImage* hit = cache.object(owned)) return *hit;
  QImage image = QImage::fromData(owned);
  if (image.isNull()) return image;
  const int cost = std::max<int>(1, static_cast<int>(image.sizeInBytes() / 1024));
  cache.insert(owned, new QImage(image), cost);
  return image;
}

// A frame with a cross marks a picture this system cannot show (the stored
// metafiles of old documents); the bytes stay in the object.
void Placeholder(QPainter& p, const QRect& r) {
  p.save();
  p.setPen(QPen(ColorOf(GreyColor), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.bottomLeft(), r.topRight());
  p.restore();
}

// The picture drawn into r on p; false when its bytes are not readable.
Boolean DrawPictureBytes(QPainter& p, const std::vector<Byte>& bytes, const QRect& r) {
  switch (KindOf(bytes)) {
    case PictureKind::Raster: {
      const QImage image = DecodedRaster(bytes);
      if (image.isNull()) return false;
      p.drawImage(r, image);
      return true;
    }
    case PictureKind::Svg: {
      QSvgRenderer svg(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
      if (!svg.isValid()) return false;
      svg.render(&p, r);
      return true;
    }
    default: return false;
  }
}

// The picture at W x H on a white 24-bit image.
QImage PictureImage(const std::vector<Byte>& bytes, int w, int h) {
  QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter ip(&image);
  const QRect r(0, 0, image.width(), image.height());
  if (!DrawPictureBytes(ip, bytes, r)) Placeholder(ip, r);
  return image;
}

// The colour of the bottom-left pixel becomes transparent, as a transparent
// picture's background.
QImage BackgroundTransparent(const QImage& image) {
  if (image.isNull()) return image;
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] | 0xFF000000u) == key) row[x] = 0;
  }
  return out;
}

void DrawPictureObject(QPainter& p, const DiagramPaintContext& ctx, const PlotObjectRec& o, const QRect& r,
                       Integer angle) {
  const Boolean flip = o.FlipHoriz || (o.FlipVert && o.DiagPlotWindowNo == 0);
  if (!flip && angle % 360 != 0 && !TurnedBitmapFits(r, angle)) {
    if (!TurnedRectShown(p, r, angle)) return;
    DrawTurnedByPainter(p, r, angle, [&](const QRect& at) {
      if (!DrawPictureBytes(p, o.Picture, at)) Placeholder(p, at);
    });
    return;
  }
  if (!WorkBitmapFits(r)) {
    if (!DrawPictureBytes(p, o.Picture, r)) Placeholder(p, r);
    return;
  }
  if (flip) {
    const QImage image = PictureImage(o.Picture, r.width(), r.height());
    p.drawImage(r.topLeft(), image.mirrored(o.FlipHoriz, o.FlipVert));
    return;
  }
  if (angle == 0) {
    if (o.isTransparent) {
      p.drawImage(r.topLeft(), BackgroundTransparent(PictureImage(o.Picture, r.width(), r.height())));
    } else if (!DrawPictureBytes(p, o.Picture, r)) {
      Placeholder(p, r);
    }
    return;
  }
  if (!TurnedRectShown(p, r, angle)) return;
  const QImage rotated = RotatedImage(PictureImage(o.Picture, r.width(), r.height()), angle);
  DrawRotated(p, rotated, r, o.isTransparent);
}

void DrawRichText(QPainter& p, const DiagramPaintContext& ctx, const PlotObjectRec& o, const QRect& r) {
  QTextDocument doc;
  doc.setDocumentMargin(0);
  LoadDiagramRichText(doc, o.RichText);
  // Run mode shows live values in place of their marks.
  std::vector<TLiveSymbolMark> marks;
  if (ctx.RunMode) ProcessLiveValues(doc, &marks);
  const qreal s = ctx.Scale, inset = std::round(5 * s);
  doc.setTextWidth(std::max<qreal>(1, (r.width() - 2 * inset) / s));
  p.save();
  p.translate(r.left() + inset, r.top() + inset);
  p.scale(s, s);
  const QRectF clip(0, 0, (r.width() - 2 * inset) / s, (r.height() - 2 * inset) / s);
  doc.drawContents(&p, clip);
  DrawLiveSymbolMarks(p, doc, marks);
  p.restore();
}

// A selection mark: the 6-pixel square around (x, y).
void Mark(QPainter& p, QPoint at, QColor color, Boolean filled) {
  p.setPen(QPen(color, 1));
  p.setBrush(filled ? QBrush(color) : QBrush(Qt::NoBrush));
  p.drawRect(QRect(at.x() - 3, at.y() - 3, 6, 6));
}

void DrawMarks(QPainter& p, const DiagramPaintContext& ctx, const PlotObjectRec& o, TColor lineColor) {
  const SmallRect& r = o.theRect;
  const Boolean grouped = o.InGroup != nullptr;
  const QColor own = ColorOf(grouped ? GroupMarkColor : lineColor);
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (o.ObjectType == PRTF) {
    const QRect frame = NormalRect(DevicePoint(ctx, r.Left, r.Top), DevicePoint(ctx, r.Right, r.Bottom));
    p.setPen(QPen(ColorOf(0x0000FF), 2, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame.adjusted(-2, -2, 2, 2));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(frame.adjusted(4, 4, -4, -4));
  }
  switch (o.ObjectType) {
    case PLine:
      Mark(p, DevicePoint(ctx, r.Left, r.Top), own, true);
      Mark(p, DevicePoint(ctx, r.Right, r.Bottom), own, true);
      break;
    case PPolyLine: {
      const Integer n = PolyLinePointsUsed(o);
      for (Integer i = 0; i < n; ++i) {
        const TPoint& pt = o.Pts[static_cast<std::size_t>(i)];
        Mark(p, DevicePoint(ctx, pt.X, pt.Y), own, grouped || (!ctx.RunMode && o.SelectedPt == i + 1));
      }
      break;
    }
    default: {
      const QColor c = grouped ? ColorOf(GroupMarkColor) : QColor(Qt::black);
      for (const TPoint& pt : ObjectMarkPoints(o))
        Mark(p, DevicePoint(ctx, pt.X, pt.Y), c, true);
      break;
    }
  }
  p.restore();
}

}  // namespace

// The grab points of a selected object in screen coordinates: eight round an
// unrotated box (corners and edge centres, clockwise from the top left), its
// four turned corners when it is rotated.
std::vector<TPoint> ObjectMarkPoints(const PlotObjectRec& o) {
  const SmallRect& r = o.theRect;
  const Boolean turns = o.ObjectType == PBox || o.ObjectType == PCircle || o.ObjectType == PMeta;
  if (turns && o.Angle != 0) {
    const double pi = 3.14159265359, t = -o.Angle * pi / 180;
    const Integer cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    const TPoint corners[4] = {{r.Left, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}, {r.Right, r.Top}};
    std::vector<TPoint> out;
    for (const TPoint& c : corners) {
      const double x = std::cos(t) * (c.X - cx) + cx - std::sin(t) * (c.Y - cy);
      const double y = std::sin(t) * (c.X - cx) + cy + std::cos(t) * (c.Y - cy);
      out.push_back({static_cast<Integer>(std::nearbyint(x)), static_cast<Integer>(std::nearbyint(y))});
    }
    return out;
  }
  const Integer mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
  return {{r.Left, r.Top},     {mx, r.Top},      {r.Right, r.Top},   {r.Right, my},
          {r.Right, r.Bottom}, {mx, r.Bottom},   {r.Left, r.Bottom}, {r.Left, my}};
}

void DrawObjects(QPainter& painter, const TDiagramLists& lists, const DiagramPaintContext& ctx) {
  painter.save();
  for (const auto& o : lists.ObjectList) {
    if (!o || o->WindowNo != ctx.WindowNo || o->ObjectType == PGroup) continue;
    if (!ObjectShown(*o, ctx.RunMode)) continue;
    DrawObject(painter, *o, ctx);
  }
  painter.restore();
}

void DrawObject(QPainter& p, const PlotObjectRec& o, const DiagramPaintContext& ctx) {
  if (o.ObjectType == PCheckBox || o.ObjectType == PRadioGroup) return;
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setBackgroundMode(Qt::TransparentMode);

  // The engine's rules give the look in screen pixels; the context maps it
  // onto the target, so positions apply on paper and in pictures alike.
  TObjectLook look = ObjectLook(o, ctx.RunMode, false, true, 1);
  if (!look.Drawn) {
    p.restore();
    return;
  }
  if (!ctx.InColor) {
    look.LineColor = clBlack;
    const Integer printedStyle = o.ObjectType == PPolyLine ? look.FillStyle : o.FillStyleNo;
    if (printedStyle == 1) look.FillColor = clWhite;
  }
  const TColor lineColor = look.LineColor;
  const Integer lineNo = look.LineType;
  const LinePen lp = PenOfLineType(lineNo, o.ObjectType, ctx, ColorOf(lineColor));
  QBrush brush = look.FillStyle == 0 && o.ObjectType != PPolyLine
                     ? QBrush(Qt::NoBrush)
                     : QBrush(ColorOf(look.FillColor), BrushOfFillStyle(look.FillStyle));
  // Hatches keep their screen spacing on paper and in pictures.
  if (ctx.Scale != 1) brush.setTransform(QTransform::fromScale(ctx.Scale, ctx.Scale));
  const QPoint p1 = DevicePoint(ctx, look.R.Left, look.R.Top), p2 = DevicePoint(ctx, look.R.Right, look.R.Bottom);
  const QRect r = NormalRect(p1, p2);
  const Integer angle = look.Angle;

  switch (o.ObjectType) {
    case PLine: {
      if (!lp.Draw || lineNo == 0 || lineNo < 0 || lineNo > 9) break;
      if (lp.Style == PlotPenStyle::Solid) {
        p.setPen(lp.Pen);
        p.drawLine(p1, p2);
      } else {
        TQtPlotCanvas canvas(p, ctx.RasterTarget);
        canvas.SetPen({lineColor, lp.Pen.width(), lp.Style, PlotPenMode::Copy});
        DashState dash;
        DrawDottedLine(canvas, {p1.x(), p1.y()}, {p2.x(), p2.y()}, dash, ctx.Scale);
      }
      break;
    }
    case PBox:
    case PCircle: {
      const Boolean seeThrough = look.Transparent;
      const Integer curvature = (o.Curvature == 0 && ctx.ToClip && o.ObjectType == PBox) ? 1 : o.Curvature;
      if (angle % 360 == 0) {
        SetSeeThrough(p, ctx, seeThrough);
        p.setPen(lp.Pen);
        p.setBrush(brush);
        DrawShape(p, o.ObjectType, r, curvature);
        SetSeeThrough(p, ctx, false);
      } else if (!TurnedRectShown(p, r, angle)) {
        break;
      } else if (!TurnedBitmapFits(r, angle)) {
        DrawTurnedByPainter(p, r, angle, [&](const QRect& at) {
          p.setPen(lp.Pen);
          p.setBrush(brush);
          DrawShape(p, o.ObjectType, at, curvature);
        });
      } else {
        QImage image(r.width(), r.height(), QImage::Format_RGB888);
        image.fill(Qt::white);
        {
          QPainter ip(&image);
          ip.setBackgroundMode(Qt::TransparentMode);
          ip.setPen(lp.Pen);
          ip.setBrush(brush);
          DrawShape(ip, o.ObjectType, QRect(0, 0, r.width(), r.height()), curvature);
        }
        DrawRotated(p, RotatedImage(image, angle), r, true);
      }
      break;
    }
    case PMeta:
      if (r.width() > 0 && r.height() > 0) DrawPictureObject(p, ctx, o, r, angle);
      break;
    case PRTF:
      DrawRichText(p, ctx, o, r);
      break;
    case PPolyLine: {
      const Integer n = PolyLinePointsUsed(o);
      if (n < 1) break;
      // Bound to position variables: the points' bounding box moves there;
      // the stored points stay as they are.
      Extended dx = 0, dy = 0;
      Integer minX = 99999, minY = 99999;
      for (Integer i = 0; i < n; ++i) {
        minX = std::min<Integer>(minX, o.Pts[static_cast<std::size_t>(i)].X);
        minY = std::min<Integer>(minY, o.Pts[static_cast<std::size_t>(i)].Y);
      }
      Integer bx = 0, by = 0;
      if (BoundRounded(ctx, o.VarNo[0], bx) && BoundRounded(ctx, o.VarNo[1], by)) {
        if (VariableUsedByModel(o.VarNo[0])) dx = bx - minX;
        if (VariableUsedByModel(o.VarNo[1])) dy = by - minY;
      }
      std::vector<PlotPoint> pts;
      QPolygon polygon;
      for (Integer i = 0; i < n; ++i) {
        const TPoint& pt = o.Pts[static_cast<std::size_t>(i)];
        const QPoint d = DevicePoint(ctx, pt.X + dx, pt.Y + dy);
        pts.push_back({d.x(), d.y()});
        polygon << d;
      }
      if (o.SingleArrow) {
        p.setPen(lp.Pen);
        p.setBrush(Qt::NoBrush);
        if (o.Smooth) {
          const std::size_t used = static_cast<std::size_t>(3 * ((n - 1) / 3) + 1);
          if (used >= 4) {
            TQtPlotCanvas canvas(p, ctx.RasterTarget);
            canvas.SetPen({lineColor, lp.Pen.width(), PlotPenStyle::Solid, PlotPenMode::Copy});
            canvas.PolyBezier(std::vector<PlotPoint>(pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(used)));
          }
          if (!ctx.RunMode && !ctx.Printing && !ctx.Preview && !ctx.ToClip && !ctx.DoJPG) {
            QPen dotted(ColorOf(lineColor), UnitWidth(ctx), Qt::DotLine);
            p.setPen(dotted);
            p.drawPolyline(polygon);
          }
        } else if (lp.Draw) {
          p.drawPolyline(polygon);
        }
      } else {
        SetSeeThrough(p, ctx, look.Transparent);
        p.setPen(lp.Pen);
        p.setBrush(look.FillStyle == 0 ? QBrush(Qt::NoBrush) : brush);
        p.drawPolygon(polygon);
        SetSeeThrough(p, ctx, false);
      }
      break;
    }
    default: break;
  }

  // Heads go on a line of any type, type 0 included.
  if (o.ObjectType == PLine && o.ArrowHead != ArrowHeadType::none) {
    const QColor c = ColorOf(lineColor);
    auto head = [&](QPoint tail, QPoint tip) {
      const ArrowHeadShape s = ComputeArrowHead({tail.x(), tail.y()}, {tip.x(), tip.y()}, o.Curvature, ctx.Scale,
                                                static_cast<int>(o.ArrowHead));
      p.setPen(QPen(c, 1));
      if (!s.Polygon.empty()) {
        QPolygon poly;
        for (const TPoint& t : s.Polygon) poly << QPoint(t.X, t.Y);
        p.setBrush(s.FillWhite ? QBrush(Qt::white) : QBrush(c));
        p.drawPolygon(poly);
      } else if (s.DotRadius > 0) {
        p.setBrush(QBrush(c));
        p.drawEllipse(QPoint(s.DotCentre.X, s.DotCentre.Y), s.DotRadius, s.DotRadius);
      }
    };
    head(p1, p2);
    if (!o.SingleArrow) head(p2, p1);
  }

  if (o.Selected && ctx.SelectionMarks && !ctx.RunMode && !ctx.Printing && !ctx.Preview && !ctx.ToClip && !ctx.DoJPG)
    DrawMarks(p, ctx, o, lineColor);
  p.restore();
}
