/*
 * Draws print jobs into a PDF through QPrinter and QPainter. PrintJobToPdf installs a target as
 * the current print target, resets the shared print state, runs the caller's body between
 * BeginPrintJob and EndPrintJob, and then puts the earlier target back. The painter exists from a
 * successful BeginDocument until EndDocument, and the drawing methods do nothing without it. Text
 * is measured with the same fonts and the same printer that draw it, so measured widths hold on
 * the page.
 */
#include "reports/ui/PrintEngine.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>

#include "core/DisplayNames.h"
#include "uikit/QtConversions.h"

std::function<void()> PrintReportWindowHook;
std::function<bool()> ReportWindowHasTextHook;
std::function<void()> RefreshReportWindowHook;

TQtPrintTarget::TQtPrintTarget(const std::string& nativePath) : printer_(QPrinter::HighResolution) {
  printer_.setOutputFormat(QPrinter::PdfFormat);
  printer_.setOutputFileName(QString::fromUtf8(nativePath.c_str()));
  // With zero margins the paint rectangle is the whole sheet, so positions count from the paper's
  // edge.
  printer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

TQtPrintTarget::~TQtPrintTarget() {
  // A document left open is ended here, while the printer it draws on still exists.
  if (painter_ && painter_->isActive()) painter_->end();
}

bool TQtPrintTarget::BeginDocument(const std::string& title, Integer copies) {
  printer_.setDocName(QStringFromCp1252(title));
  printer_.setCopyCount(std::max<Integer>(copies, 1));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&printer_)) {
    // Dropping the painter makes the null tests in the drawing methods hold after a failed start.
    painter_.reset();
    return false;
  }
  return true;
}

void TQtPrintTarget::PageMetrics(Integer& dpi, Integer& width, Integer& height, Double& longSideMm) {
  dpi = printer_.resolution();
  const QRect page = printer_.pageLayout().paintRectPixels(printer_.resolution());
  width = page.width();
  height = page.height();
  const QSizeF mm = printer_.pageLayout().fullRect(QPageLayout::Millimeter).size();
  longSideMm = std::max(mm.width(), mm.height());
}

QFont TQtPrintTarget::FontOf(const PrintFontSpec& spec) const {
  QFont font(QString::fromStdString(SubstituteFontFamily(spec.Face)));
  // The height is in device pixels. Qt rejects a size of zero or less, so 1 is the floor.
  font.setPixelSize(std::max<Integer>(spec.Height, 1));
  font.setBold(spec.Bold);
  font.setItalic(spec.Italic);
  font.setUnderline(spec.Underline);
  return font;
}

void TQtPrintTarget::FontMetrics(const PrintFontSpec& spec, Integer& height, Integer& leading, Integer& charWidth) {
  const QFontMetrics fm(FontOf(spec), &printer_);
  height = fm.height();
  leading = fm.leading();
  charWidth = fm.averageCharWidth();
}

Integer TQtPrintTarget::TextWidth(const PrintFontSpec& spec, const std::string& text) {
  return QFontMetrics(FontOf(spec), &printer_).horizontalAdvance(QStringFromCp1252(text));
}

void TQtPrintTarget::DrawText(Integer x, Integer y, const std::string& text, const PrintFontSpec& spec, Cardinal rgb) {
  if (!painter_) return;
  const QFont font = FontOf(spec);
  painter_->setFont(font);
  painter_->setPen(QColor::fromRgb(static_cast<QRgb>(rgb)));
  // Callers give the top of the text but Qt wants the baseline: top 100 with ascent 40 draws at
  // 140.
  painter_->drawText(x, y + QFontMetrics(font, &printer_).ascent(), QStringFromCp1252(text));
}

void TQtPrintTarget::DrawLine(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) {
  if (!painter_) return;
  // Width 0 is Qt's cosmetic pen, one device pixel wide at any resolution.
  painter_->setPen(QPen(QColor::fromRgb(static_cast<QRgb>(rgb)), 0));
  painter_->drawLine(x0, y0, x1, y1);
}

void TQtPrintTarget::FillRect(Integer x0, Integer y0, Integer x1, Integer y1, Cardinal rgb) {
  // The right and bottom edges are exclusive: x0 = 0 and x1 = 10 fill columns 0 to 9.
  if (painter_) painter_->fillRect(QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)), QColor::fromRgb(static_cast<QRgb>(rgb)));
}

void TQtPrintTarget::NewSheet() {
  if (painter_) printer_.newPage();
}

void TQtPrintTarget::EraseSheet() {
  if (painter_) painter_->fillRect(QRect(QPoint(0, 0), QSize(PageWidth, PageHeight)), Qt::white);
}

void TQtPrintTarget::EndDocument() {
  if (painter_) painter_->end();
  painter_.reset();
}

bool TQtPrintTarget::AltKeyDown() { return (QApplication::keyboardModifiers() & Qt::AltModifier) != 0; }

Boolean PrintJobToPdf(const std::string& nativePath, const std::string& title,
                      const std::function<void(TQtPrintTarget&)>& body) {
  TQtPrintTarget target(nativePath);
  TPrintTarget* held = PrintTarget();
  SetPrintTarget(&target);
  PreviewMode = false;
  PreviewCommand = 0;
  IsPrinting = true;
  const Boolean begun = BeginPrintJob(title.empty() ? "(Untitled)" : title, PrintCopies);
  if (begun) {
    body(target);
    EndPrintJob();
  }
  IsPrinting = false;
  SetPrintTarget(held);
  return begun;
}
