/*
 * Draws the small pictures shown on diagram buttons and loads picture files for them. Built-in
 * icons are painting functions held in a table; a number picks one and Render paints it into a
 * pixmap of the requested size. Picture files go through ReadPicture, which checks the type, finds
 * the file and limits its size before LoadButtonPicture stretches the result or
 * MeasureButtonPicture reports its dimensions. ButtonGlyph chooses between the two routes from a
 * button's record, and AssignGlyph does the same but also changes the record when a file fails to
 * load. Failures travel as null images, pixmaps or icons.
 */
#include "diagram/ui/ButtonIcons.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "platform/FileNames.h"
#include "uikit/QtConversions.h"

namespace {

// Every icon is drawn on a 16 by 16 grid and scaled.
using Draw = void (*)(QPainter&);

const QColor Ink(40, 40, 40);
const QColor Blue(30, 90, 200);
const QColor Green(30, 150, 60);
const QColor Red(200, 40, 40);
const QColor Yellow(240, 200, 40);
const QColor Paper(250, 250, 245);

// The polygon points right around the origin, so moving the origin to the centre (8, 8) first
// makes it turn in place. With y running downwards a positive angle turns clockwise: 90 points
// down, -90 up. The save and restore pair keeps the turned axes, pen and brush from leaking into
// whatever the calling icon draws next.
void Arrow(QPainter& p, double angle, QColor c) {
  p.save();
  p.translate(8, 8);
  p.rotate(angle);
  p.setBrush(c);
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({{-6, -2}, {1, -2}, {1, -6}, {7, 0}, {1, 6}, {1, 2}, {-6, 2}}));
  p.restore();
}
void Page(QPainter& p) {
  p.setPen(Ink);
  p.setBrush(Paper);
  p.drawPolygon(QPolygonF({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}));
}
// Both ends are included and the step is 2, so 6 to 12 gives four lines at y = 6, 8, 10 and 12.
void Lines(QPainter& p, int from, int to) {
  p.setPen(QColor(120, 120, 120));
  for (int y = from; y <= to; y += 2) p.drawLine(5, y, 11, y);
}

// The position in this table is the icon's number, and ButtonGlyph and CalcButtonIcon refer to
// entries by number, so inserting or reordering entries changes the pictures of existing buttons.
// A new icon belongs at the end, with StandardButtonIconCount raised to match: a count larger than
// the list leaves null functions that the range check would let through.
const Draw Icons[StandardButtonIconCount] = {
    [](QPainter& p) { Arrow(p, 0, Blue); },
    [](QPainter& p) { Arrow(p, 180, Blue); },
    [](QPainter& p) { Arrow(p, -90, Blue); },
    [](QPainter& p) { Arrow(p, 90, Blue); },
    [](QPainter& p) {  // folder
      p.setPen(Ink);
      p.setBrush(Yellow);
      p.drawPolygon(QPolygonF({{1, 4}, {6, 4}, {7, 6}, {15, 6}, {15, 14}, {1, 14}}));
    },
    [](QPainter& p) {  // document
      Page(p);
      Lines(p, 6, 12);
    },
    [](QPainter& p) {  // disk
      p.setPen(Ink);
      p.setBrush(Blue);
      p.drawRect(2, 2, 12, 12);
      p.setBrush(Paper);
      p.drawRect(4, 2, 8, 5);
      p.fillRect(6, 10, 4, 4, Ink);
    },
    [](QPainter& p) {  // printer
      p.setPen(Ink);
      p.setBrush(Paper);
      p.drawRect(4, 1, 8, 6);
      p.setBrush(QColor(170, 170, 170));
      p.drawRect(1, 7, 14, 6);
      p.setBrush(Paper);
      p.drawRect(4, 11, 8, 4);
    },
    [](QPainter& p) {  // help
      p.setPen(Qt::NoPen);
      p.setBrush(Blue);
      p.drawEllipse(1, 1, 14, 14);
      p.setPen(QPen(Qt::white, 2));
      // drawArc takes sixteenths of a degree, and a negative span runs clockwise. The hook starts
      // at the left, passes over the top and ends at the bottom centre (8, 9), where the stem
      // below begins.
      p.drawArc(5, 3, 6, 6, 180 * 16, -270 * 16);
      p.drawLine(8, 9, 8, 10);
      p.drawPoint(8, 13);
    },
    [](QPainter& p) {  // information
      p.setPen(Qt::NoPen);
      p.setBrush(Blue);
      p.drawEllipse(1, 1, 14, 14);
      p.setPen(QPen(Qt::white, 2));
      p.drawPoint(8, 4);
      p.drawLine(8, 7, 8, 12);
    },
    [](QPainter& p) {  // calculator
      p.setPen(Ink);
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(3, 1, 10, 14);
      p.fillRect(5, 3, 6, 3, QColor(160, 200, 160));
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.fillRect(5 + 2 * c, 8 + 2 * r, 1, 1, Ink);
    },
    [](QPainter& p) {  // plot
      p.setPen(Ink);
      p.drawLine(2, 1, 2, 14);
      p.drawLine(2, 14, 15, 14);
      p.setPen(QPen(Red, 1.5));
      p.drawPolyline(QPolygonF({{3, 12}, {6, 8}, {9, 9}, {14, 3}}));
    },
    [](QPainter& p) {  // table
      p.setPen(Ink);
      p.setBrush(Paper);
      p.drawRect(1, 2, 14, 12);
      p.fillRect(2, 3, 13, 3, QColor(180, 200, 230));
      p.drawLine(6, 2, 6, 14);
      p.drawLine(11, 2, 11, 14);
      p.drawLine(1, 10, 15, 10);
    },
    [](QPainter& p) {  // home
      p.setPen(Ink);
      p.setBrush(Red);
      p.drawPolygon(QPolygonF({{1, 8}, {8, 1}, {15, 8}}));
      p.setBrush(Paper);
      p.drawRect(3, 8, 10, 7);
      p.fillRect(7, 11, 3, 4, Ink);
    },
    [](QPainter& p) {  // play
      p.setPen(Qt::NoPen);
      p.setBrush(Green);
      p.drawPolygon(QPolygonF({{4, 2}, {14, 8}, {4, 14}}));
    },
    [](QPainter& p) { p.fillRect(3, 3, 10, 10, Red); },  // stop
    [](QPainter& p) {                                     // pause
      p.fillRect(3, 2, 4, 12, Blue);
      p.fillRect(9, 2, 4, 12, Blue);
    },
    [](QPainter& p) {  // check mark
      p.setPen(QPen(Green, 2.5));
      p.drawPolyline(QPolygonF({{2, 8}, {6, 12}, {14, 3}}));
    },
    [](QPainter& p) {  // cross
      p.setPen(QPen(Red, 2.5));
      p.drawLine(3, 3, 13, 13);
      p.drawLine(13, 3, 3, 13);
    },
    [](QPainter& p) {  // magnifier
      p.setPen(QPen(Ink, 2));
      p.drawEllipse(2, 2, 8, 8);
      p.drawLine(9, 9, 14, 14);
    },
    [](QPainter& p) {  // gear
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(110, 110, 120));
      p.translate(8, 8);
      // Eight turns of 45 degrees make a full circle, so the axes are back where they began. The
      // disc drawn afterwards has radius 5 and covers the inner ends of the teeth, which start 4
      // from the centre.
      for (int k = 0; k < 8; ++k) {
        p.drawRect(-1, -8, 3, 4);
        p.rotate(45);
      }
      p.drawEllipse(QPointF(0, 0), 5, 5);
      p.setBrush(Paper);
      p.drawEllipse(QPointF(0, 0), 2, 2);
    },
    [](QPainter& p) {  // clock
      p.setPen(Ink);
      p.setBrush(Paper);
      p.drawEllipse(1, 1, 14, 14);
      p.drawLine(8, 8, 8, 3);
      p.drawLine(8, 8, 12, 10);
    },
    [](QPainter& p) {  // star
      QPolygonF star;
      for (int k = 0; k < 10; ++k) {
        // Even corners lie on radius 7 and odd ones on radius 3, 36 degrees apart. Subtracting a
        // quarter turn puts corner 0 at the top, at (8, 1.5).
        const double r = k % 2 ? 3 : 7, a = M_PI / 5 * k - M_PI / 2;
        star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
      }
      p.setPen(Ink);
      p.setBrush(Yellow);
      p.drawPolygon(star);
    },
    [](QPainter& p) {  // lightning
      p.setPen(Ink);
      p.setBrush(Yellow);
      p.drawPolygon(QPolygonF({{9, 1}, {3, 9}, {7, 9}, {5, 15}, {13, 6}, {9, 6}, {11, 1}}));
    },
    [](QPainter& p) {  // thermometer
      p.setPen(Ink);
      p.setBrush(Paper);
      p.drawRoundedRect(6, 1, 4, 11, 2, 2);
      p.setBrush(Red);
      p.drawEllipse(4, 10, 8, 5);
      // Painted last so that the red column covers the outline where tube and bulb meet.
      p.fillRect(7, 5, 2, 6, Red);
    },
    [](QPainter& p) {  // drop
      QPainterPath d;
      d.moveTo(8, 1);
      d.cubicTo(8, 1, 2, 8, 3, 11);
      // Unlike drawArc, arcTo takes whole degrees: from 200 it sweeps 140 counterclockwise through
      // the bottom to 340. A straight line joins the current point to the start of the arc.
      d.arcTo(3, 6, 10, 9, 200, 140);
      d.cubicTo(14, 8, 8, 1, 8, 1);
      p.setPen(Ink);
      p.setBrush(Blue);
      p.drawPath(d);
    },
    [](QPainter& p) {  // plus
      p.fillRect(7, 2, 3, 12, Green);
      p.fillRect(2, 7, 12, 3, Green);
    },
    [](QPainter& p) { p.fillRect(2, 7, 12, 3, Red); },  // minus
    [](QPainter& p) {                                    // window
      p.setPen(Ink);
      p.setBrush(Paper);
      p.drawRect(1, 2, 14, 12);
      p.fillRect(2, 3, 13, 3, Blue);
    },
    [](QPainter& p) {  // exit
      p.setPen(Ink);
      p.setBrush(QColor(160, 110, 60));
      p.drawRect(2, 1, 8, 14);
      Arrow(p, 0, Green);
    },
    [](QPainter& p) {  // book
      p.setPen(Ink);
      p.setBrush(Red);
      p.drawRect(3, 1, 10, 14);
      p.fillRect(4, 13, 9, 2, Paper);
      p.drawLine(5, 1, 5, 13);
    },
    [](QPainter& p) {  // key
      p.setPen(QPen(QColor(180, 140, 20), 2));
      p.drawEllipse(1, 5, 6, 6);
      p.drawLine(7, 8, 15, 8);
      p.drawLine(12, 8, 12, 11);
      p.drawLine(14, 8, 14, 11);
    },
    [](QPainter& p) {  // envelope
      p.setPen(Ink);
      p.setBrush(Paper);
      p.drawRect(1, 3, 14, 10);
      p.drawPolyline(QPolygonF({{1, 3}, {8, 9}, {15, 3}}));
    },
    [](QPainter& p) {  // globe
      p.setPen(Ink);
      p.setBrush(QColor(120, 180, 230));
      p.drawEllipse(1, 1, 14, 14);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(5, 1, 6, 14);
      p.drawLine(1, 8, 15, 8);
    },
    [](QPainter& p) {  // pencil
      p.setPen(Ink);
      p.setBrush(Yellow);
      p.drawPolygon(QPolygonF({{11, 1}, {15, 5}, {5, 15}, {1, 15}, {1, 11}}));
    },
    [](QPainter& p) {  // lock
      p.setPen(QPen(Ink, 2));
      p.drawArc(4, 1, 8, 10, 0, 180 * 16);
      p.setPen(Ink);
      p.setBrush(Yellow);
      p.drawRect(2, 7, 12, 8);
    },
};

// Each call has its own painter, so an icon may leave its pen, brush or axes changed. The pixmap
// must be filled first because a new one has undefined contents. At size 32 the scale is 2, and a
// grid point (8, 8) lands on (16, 16).
QPixmap Render(Draw draw, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 16.0, size / 16.0);
  draw(p);
  return pm;
}

// The picture file as found (as named, in a library folder, or by its name
// alone); empty when it is nowhere.
std::string FindPicture(const std::string& fileName) {
  std::string native;
  if (FileExistsWithSearch(fileName, &native)) return native;
  if (FileExistsWithSearch(ExtractFileName(fileName), &native)) return native;
  return {};
}

// The ending of the name alone decides the type, in any case, and other endings return before the
// disk is searched.
QImage ReadPicture(const std::string& fileName) {
  const std::string upper = AsciiUpperText(fileName);
  const char* format = upper.ends_with(".BMP") ? "BMP" : upper.ends_with(".JPG") ? "JPG" : nullptr;
  if (format == nullptr) return {};
  const std::string native = FindPicture(fileName);
  if (native.empty()) return {};
  QImageReader reader(QString::fromStdString(native), format);
  // A picture file is untrusted: a huge one is not decoded.
  const QSize size = reader.size();
  // The reported size is tested before read() allocates the pixels. A side of exactly 8000 passes,
  // 8001 does not, and a file whose size cannot be determined is refused too.
  if (!size.isValid() || size.width() > 8000 || size.height() > 8000) return {};
  return reader.read();
}

}  // namespace

QPixmap StandardButtonIcon(Integer n, int size) {
  if (n < 0 || n >= StandardButtonIconCount || size <= 0) return {};
  return Render(Icons[n], size);
}

QPixmap CalcButtonIcon(Integer tag, int size) {
  // Solve, Solve Table, Min/Max, Min/Max Table, Uncertainty, Uncertainty Table.
  static const Integer pictures[] = {10, 12, 11, 12, 24, 12};
  // A tag outside 0..5 falls back to icon 10, the calculator, which also protects the array index.
  return StandardButtonIcon(tag >= 0 && tag < 6 ? pictures[tag] : 10, size);
}

QPixmap LoadButtonPicture(const std::string& fileName, int width, int height) {
  const QImage image = ReadPicture(fileName);
  if (image.isNull()) return {};
  // A width or height of zero or less means the picture's own size. Otherwise proportions are not
  // kept: a 32 by 16 picture on a 64 by 64 button is doubled across and quadrupled down.
  if (width <= 0 || height <= 0 || (image.width() == width && image.height() == height))
    return QPixmap::fromImage(image);
  return QPixmap::fromImage(image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Decodes the whole picture instead of only its header, so a size other than 0 by 0 means the file
// really could be read.
QSize MeasureButtonPicture(const std::string& fileName) {
  const QImage image = ReadPicture(fileName);
  return image.isNull() ? QSize(0, 0) : image.size();
}

QIcon ButtonGlyph(const TPlotButton& b) {
  if (b.GlyphInd == 2) {
    const QPixmap pm = LoadButtonPicture(b.GlyphFileName.str(), b.Width, b.Height);
    return pm.isNull() ? QIcon() : QIcon(pm);
  }
  // Past this point only GlyphInd 1 remains; every other value, such as 0 for a plain button, has
  // no icon.
  if (b.GlyphInd != 1) return {};
  switch (b.ButtonType) {
    // Number 0 and below give no icon here, although table entry 0 exists. Numbers above 35 end in
    // an empty pixmap from StandardButtonIcon.
    case LinkBButton: return b.LinkBitmapNo >= 1 ? QIcon(StandardButtonIcon(b.LinkBitmapNo)) : QIcon();
    case CalcBButton: return QIcon(CalcButtonIcon(b.Tag));
    case PrintBButton: return QIcon(StandardButtonIcon(7));
    case HelpBButton: return QIcon(StandardButtonIcon(8));
    case SaveBButton: return QIcon(StandardButtonIcon(6));
    case LoadBButton: return QIcon(StandardButtonIcon(4));
    case PlotBButton: return QIcon(StandardButtonIcon(11));
    default: return {};
  }
}

// Can modify the button, so use ButtonGlyph where the record must stay as it is.
QIcon AssignGlyph(TPlotButton& b) {
  QIcon icon = ButtonGlyph(b);
  if (b.GlyphInd == 2 && icon.isNull()) {
    // Clearing both fields keeps them consistent, and later calls return a null icon without
    // searching for the file again. Only picture files are reset; a link button with GlyphInd 1
    // and no icon keeps its record.
    b.GlyphFileName = "";
    b.GlyphInd = 0;
  }
  return icon;
}
