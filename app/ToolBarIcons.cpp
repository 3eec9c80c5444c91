/*
 * Paints the toolbar pictures at run time with QPainter instead of loading image files.
 * ToolBarIcon() compares the object name with a fixed list and either paints the picture in place
 * or hands over to a helper shared by similar buttons. A picture starts as a transparent pixmap,
 * gets its shapes from back to front, and is returned as a QIcon. The highlight and unit-system
 * pictures depend on state read at the moment of the call, so they must be requested again after
 * that state changes.
 */
#include "app/ToolBarIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cstring>

#include "core/Settings.h"
#include "shell/ShellState.h"
#include "uikit/QtConversions.h"

namespace {

// The shapes below use fixed coordinates on this 20 by 20 grid; a new value would resize the
// canvas and the text tiles but not the other drawings. Coordinates ending in .5 put a one-pixel
// line on a pixel's centre: a line at 1.5 covers 1 to 2 and stays sharp under antialiasing.
constexpr int Size = 20;

QPixmap Blank() {
  QPixmap pixmap(Size, Size);
  // A new pixmap has undefined contents until it is filled.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// Render hints belong to the painter, so each new QPainter needs this call before it draws.
void Begin(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
}

// A sheet of paper with a folded corner.
void Sheet(QPainter& p, QRectF r, const QColor& fill) {
  QPainterPath path;
  // The fold scales with the sheet: a width of 10 gives a corner of 3.
  qreal fold = r.width() * 0.3;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(fill);
  p.drawPath(path);
  p.setPen(QPen(QColor(150, 150, 150), 1));
  // The lines start below the fold and stop short of the bottom edge. For a 10x12 sheet with its
  // top at 1.5 they lie at 6.5, 9 and 11.5; the next, 14, is past the limit of 12.
  for (qreal y = r.top() + fold + 2; y < r.bottom() - 1.5; y += 2.5)
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

QIcon Print() {
  QPixmap pm = Blank();
  QPainter p(&pm);
  Begin(p);
  // Drawn first, so that the printer body covers the sheet's lower edge; the white output page
  // then goes over the body.
  Sheet(p, QRectF(5.5, 1.5, 9, 8), Qt::white);
  p.setPen(QPen(QColor(50, 50, 50), 1));
  p.setBrush(QColor(120, 130, 145));
  p.drawRoundedRect(QRectF(1.5, 8.5, 17, 7), 1.5, 1.5);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(5.5, 13.5, 9, 5));
  p.setBrush(QColor(90, 200, 90));
  p.drawEllipse(QPointF(15.5, 10.8), 1, 1);
  return QIcon(pm);
}

QIcon Cut() {
  QPixmap pm = Blank();
  QPainter p(&pm);
  Begin(p);
  p.setPen(QPen(QColor(70, 70, 80), 1.6));
  p.drawLine(QPointF(6, 2), QPointF(13, 13));
  p.drawLine(QPointF(14, 2), QPointF(7, 13));
  p.setPen(QPen(QColor(190, 40, 40), 1.8));
  p.setBrush(Qt::NoBrush);
  // The rings are placed to touch the blades: with centre 15.5 and radius 2.7 they reach up to
  // 12.8, and the blades end at 13.
  p.drawEllipse(QPointF(6, 15.5), 2.7, 2.7);
  p.drawEllipse(QPointF(14, 15.5), 2.7, 2.7);
  return QIcon(pm);
}

QIcon Copy() {
  QPixmap pm = Blank();
  QPainter p(&pm);
  Begin(p);
  Sheet(p, QRectF(2.5, 1.5, 10, 12), QColor(235, 240, 250));
  // The second sheet overlaps the lower right part of the first, so the order decides which one
  // lies in front.
  Sheet(p, QRectF(7.5, 6.5, 10, 12), Qt::white);
  return QIcon(pm);
}

QIcon Paste() {
  QPixmap pm = Blank();
  QPainter p(&pm);
  Begin(p);
  p.setPen(QPen(QColor(90, 60, 30), 1));
  p.setBrush(QColor(200, 150, 90));
  p.drawRoundedRect(QRectF(1.5, 3.5, 12, 15), 1.5, 1.5);
  p.setBrush(QColor(160, 160, 170));
  p.drawRoundedRect(QRectF(4.5, 1.5, 6, 4), 1, 1);
  // Comes last to lie over the board.
  Sheet(p, QRectF(8.5, 7.5, 10, 11), Qt::white);
  return QIcon(pm);
}

// A rounded tile with a short text, for the commands that have no picture.
QIcon TextTile(const QString& text, const QColor& fill, const QColor& ink = Qt::white) {
  QPixmap pm = Blank();
  QPainter p(&pm);
  Begin(p);
  p.setPen(QPen(fill.darker(140), 1));
  p.setBrush(fill);
  // The outline runs from 0.5 to 19.5, so its one-pixel pen stays inside the canvas.
  p.drawRoundedRect(QRectF(0.5, 0.5, Size - 1, Size - 1), 3, 3);
  QFont font("DejaVu Sans");
  font.setBold(true);
  // Longer texts get smaller letters to fit the tile: "E" 13, "SI" 10, "Sol" 8, anything longer 7.
  // Pixel sizes keep the fit independent of the screen's resolution setting.
  font.setPixelSize(text.size() <= 1 ? 13 : text.size() == 2 ? 10 : text.size() == 3 ? 8 : 7);
  p.setFont(font);
  p.setPen(ink);
  p.drawText(QRectF(0, 0, Size, Size), Qt::AlignCenter, text);
  return QIcon(pm);
}

// A small chart: axes and one or two curves; plus a "+" for a new one.
QIcon Chart(bool second, bool plus) {
  QPixmap pm = Blank();
  QPainter p(&pm);
  Begin(p);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 1.5, 17, 17));
  p.drawLine(QPointF(4, 3), QPointF(4, 16));
  p.drawLine(QPointF(4, 16), QPointF(17, 16));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(30, 90, 200), 1.5));
  QPainterPath curve;
  curve.moveTo(5, 14);
  // Since y grows downwards, this curve rises from 14 at the left to 5 at the right.
  curve.cubicTo(8, 4, 11, 12, 16, 5);
  p.drawPath(curve);
  if (second) {
    p.setPen(QPen(QColor(210, 60, 60), 1.5));
    QPainterPath other;
    other.moveTo(5, 10);
    other.cubicTo(9, 15, 12, 6, 16, 12);
    p.drawPath(other);
  }
  if (plus) {
    // Painted after the curves so that the plus stays on top, centred at (13, 5.5) with arms of 3.
    p.setPen(QPen(QColor(20, 140, 20), 2));
    p.drawLine(QPointF(13, 2.5), QPointF(13, 8.5));
    p.drawLine(QPointF(10, 5.5), QPointF(16, 5.5));
  }
  return QIcon(pm);
}

// A grid of cells; plus a "+" for a new table.
QIcon Grid(const QColor& header, bool plus) {
  QPixmap pm = Blank();
  QPainter p(&pm);
  Begin(p);
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 2.5, 17, 15));
  // The band lies inside the frame and ends at 6.5, where the first row line is then drawn over
  // its edge.
  p.fillRect(QRectF(2, 3, 16, 3.5), header);
  for (qreal y : {6.5, 10.5, 14.0}) p.drawLine(QPointF(1.5, y), QPointF(18.5, y));
  for (qreal x : {7.5, 13.0}) p.drawLine(QPointF(x, 2.5), QPointF(x, 17.5));
  if (plus) {
    p.setPen(QPen(QColor(20, 140, 20), 2));
    p.drawLine(QPointF(15, 9), QPointF(15, 17));
    p.drawLine(QPointF(11, 13), QPointF(19, 13));
  }
  return QIcon(pm);
}

}  // namespace

QIcon UnitSystemIcon(Boolean english) {
  return english ? TextTile("E", QColor(150, 80, 20)) : TextTile("SI", QColor(20, 110, 150));
}

QIcon HiliteIcon(Integer bgrColour, Boolean removes) {
  QPixmap pm = Blank();
  QPainter p(&pm);
  Begin(p);
  const QColor colour = QColorFromBGR(bgrColour);
  p.fillRect(QRectF(1, 12, 18, 6), colour);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1.5, 12.5, 17, 5));
  // The marker pen.
  QPainterPath pen;
  pen.moveTo(8, 11);
  pen.lineTo(15, 2);
  pen.lineTo(18, 4.5);
  pen.lineTo(11, 13);
  pen.closeSubpath();
  p.setPen(QPen(QColor(50, 50, 50), 1));
  // A white marker would look like an empty outline, so the pen turns light grey; the strip below
  // it keeps the real colour.
  p.setBrush(colour == Qt::white ? QColor(230, 230, 230) : colour);
  p.drawPath(pen);
  // The stroke comes last because it has to cross both the pen and the strip.
  if (removes) {
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(QPointF(2, 18), QPointF(18, 2));
  }
  return QIcon(pm);
}

// Names must match exactly, including case: "Cutbutton1" and "CopyButton1" differ in their "b".
// The pointer goes straight to strcmp, so it must not be null.
QIcon ToolBarIcon(const char* objectName) {
  auto is = [objectName](const char* name) { return std::strcmp(objectName, name) == 0; };
  // Shared tile colours, so that related commands look alike.
  const QColor calc(40, 120, 60), info(60, 90, 160), window(110, 110, 125), table(230, 200, 120);
  if (is("OpenButton")) {
    QPixmap pm = Blank();
    QPainter p(&pm);
    Begin(p);
    p.setPen(QPen(QColor(120, 90, 20), 1));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(1.5, 5.5, 16, 12));
    p.setBrush(QColor(250, 220, 120));
    // The slanted front is painted over the rectangle behind it to make the folder look open.
    QPainterPath lid;
    lid.moveTo(4, 9.5);
    lid.lineTo(19, 9.5);
    lid.lineTo(16.5, 17.5);
    lid.lineTo(1.5, 17.5);
    lid.closeSubpath();
    p.drawPath(lid);
    return QIcon(pm);
  }
  if (is("SaveButton1")) {
    QPixmap pm = Blank();
    QPainter p(&pm);
    Begin(p);
    p.setPen(QPen(QColor(30, 40, 80), 1));
    p.setBrush(QColor(60, 90, 170));
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 11, 7));
    p.setBrush(QColor(190, 190, 200));
    p.drawRect(QRectF(5.5, 12.5, 9, 6));
    return QIcon(pm);
  }
  if (is("Printbutton1")) return Print();
  if (is("Cutbutton1")) return Cut();
  if (is("CopyButton1")) return Copy();
  if (is("PasteButton1")) return Paste();
  // Always the plain marker; the crossed-out form comes only from calling HiliteIcon() directly.
  if (is("doHiliteBtn")) return HiliteIcon(CurrentHiliteColor, false);
  if (is("VariableInfo1")) return TextTile("V", info);
  if (is("FunctionInfo")) return TextTile("f", info);
  if (is("UnitSystemButton1")) return UnitSystemIcon(ActiveUnitInfo.Units == UnitType::Eng);
  if (is("CheckButton1")) return TextTile(QString::fromUtf8("\u2713"), calc);
  if (is("SolveButton1")) return TextTile("=", calc);
  if (is("SolveTableButton1")) return TextTile("=T", calc);
  if (is("MinMaxButton1")) return TextTile(QString::fromUtf8("\u2195"), calc);
  if (is("UpdateGuessesButton1")) return TextTile("G", calc);
  if (is("NewTableButton1")) return Grid(table, true);
  if (is("NewPlotButton1")) return Chart(false, true);
  if (is("OverlayPlotButton1")) return Chart(true, false);
  if (is("AddPlotTextButton1")) return TextTile("T", QColor(60, 120, 190));
  if (is("PropertyPlotButton1")) return TextTile("P", QColor(160, 60, 130));
  if (is("EqnWindowButton1")) return TextTile("Eq", window);
  if (is("FmtEqnsWindowButton1")) return TextTile(QString::fromUtf8("\u2211"), window);
  if (is("SolnWindowButton1")) return TextTile("Sol", window);
  if (is("ResButton")) return TextTile("R", window);
  if (is("ArraysButton")) return TextTile("[ ]", QColor(150, 120, 50));
  if (is("ParametricWindowButton1")) return Grid(table, false);
  if (is("IntegralButton")) return TextTile(QString::fromUtf8("\u222B"), QColor(150, 120, 50));
  if (is("PlotWindowButton")) return Chart(false, false);
  if (is("LookupButton")) return Grid(QColor(170, 210, 170), false);
  if (is("DiagramWindowButton1")) return TextTile("D", QColor(60, 140, 150));
  if (is("ReportButton")) return TextTile("Rp", QColor(120, 90, 60));
  if (is("MacrowW")) return TextTile("M", QColor(130, 70, 150));
  if (is("HelpButton1")) return TextTile("?", QColor(40, 100, 200));
  if (is("CalcButton")) return TextTile("+-", QColor(80, 80, 80));
  if (is("PlayMacroButton")) return TextTile(QString::fromUtf8("\u25B6"), QColor(130, 70, 150));
  // A transparent icon of the usual size, not a null one.
  return QIcon(Blank());
}
