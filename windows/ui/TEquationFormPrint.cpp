// Printing the equations: exact rich text or line by line, and Print Selection.
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <memory>

#include "core/Settings.h"
#include "documents/ModelDocument.h"
#include "uikit/PrintEngine.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/ScreenFonts.h"
#include "windows/EquationPrinting.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

constexpr Byte ExactPrinting = 4;

std::string EditorTextWithCR(const QString& text) {
  std::string s = TextFromQString(text);
  for (char& c : s)
    if (c == '\n') c = '\r';
  return s;
}

// The editor's fonts are sized in screen pixels; on the printer they must keep
// their size in points, or a 1200 dpi page shows them a tenth as large.
QTextCharFormat InPoints(QTextCharFormat f, Integer screenPpi) {
  const int px = f.intProperty(QTextFormat::FontPixelSize);
  if (px > 0) {
    f.clearProperty(QTextFormat::FontPixelSize);
    f.setFontPointSize(px * 72.0 / screenPpi);
  }
  return f;
}

void PixelFontsToPoints(QTextDocument& doc, Integer screenPpi) {
  if (screenPpi <= 0) screenPpi = 96;
  QFont base = doc.defaultFont();
  if (base.pixelSize() > 0) base.setPointSizeF(base.pixelSize() * 72.0 / screenPpi);
  doc.setDefaultFont(base);
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.charFormat().hasProperty(QTextFormat::FontPixelSize))
      QTextCursor(b).setBlockCharFormat(InPoints(b.charFormat(), screenPpi));
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.charFormat().hasProperty(QTextFormat::FontPixelSize)) continue;
      QTextCursor c(&doc);
      c.setPosition(frag.position());
      c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
      c.setCharFormat(InPoints(frag.charFormat(), screenPpi));
    }
  }
}

}  // namespace

std::unique_ptr<QTextDocument> LayOutForPrinter(const QTextDocument& source, QPagedPaintDevice& printer,
                                                Integer screenPpi, const QSizeF& pageSize) {
  std::unique_ptr<QTextDocument> doc(source.clone());
  // Empty lines at the end are not printed.
  while (doc->blockCount() > 1 && doc->lastBlock().text().trimmed().isEmpty()) {
    QTextCursor c(doc.get());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::PreviousBlock);
    c.movePosition(QTextCursor::EndOfBlock);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  }
  PixelFontsToPoints(*doc, screenPpi);
  doc->documentLayout()->setPaintDevice(&printer);
  doc->setPageSize(pageSize);
  return doc;
}

namespace {

// The rich text page by page inside the margins the formatting rectangle
// keeps (twips: 720 left, 1260 top, 360 right and bottom).
void PrintExactly(QTextDocument& source, TQtPrintTarget& target, Integer screenPpi) {
  if (!target.Painter()) return;
  auto twips = [](Integer t) { return static_cast<qreal>(t) * PrintDPI / 1440.0; };
  const QRectF rect(twips(720), twips(1260), PageWidth - twips(720) - twips(360), PageHeight - twips(1260) - twips(360));
  std::unique_ptr<QTextDocument> doc = LayOutForPrinter(source, target.Printer(), screenPpi, rect.size());
  const int pages = std::max(1, doc->pageCount());
  for (int page = 0; page < pages; ++page) {
    if (page > 0) NewPrintPage();
    // A page outside the range has its own (scratch) painter.
    QPainter* painter = target.Painter();
    if (!painter) return;
    painter->save();
    painter->translate(rect.left(), rect.top() - page * rect.height());
    doc->drawContents(painter, QRectF(0, page * rect.height(), rect.width(), rect.height()));
    painter->restore();
  }
  // The print position goes below the last text line drawn, so what prints
  // next never overlaps it.
  const qreal used = doc->size().height() - (pages - 1) * rect.height();
  CurrentLine = std::max<Integer>(
      5, static_cast<Integer>(std::ceil((rect.top() + used) / std::max<Integer>(PrintLineHeight, 1))));
}

}  // namespace

void TEquationForm::Print(Boolean lineNumbers) {
  if (!Editor) return;
  auto* target = dynamic_cast<TQtPrintTarget*>(PrintTarget());
  if (ActiveFormatInfo.PrintExactly == ExactPrinting && !lineNumbers && target) {
    // The rich text lays out whole pages from their top.
    if (CurrentLine > PageBodyLine) NewPrintPage();
    PrintExactly(*Editor->document(), *target, ScreenFonts().Created ? ScreenFonts().PixelsPerInch : 96);
    return;
  }
  std::vector<Integer> tabs;
  for (Integer j = 1; j <= 15; ++j) tabs.push_back(TabWidthA[static_cast<std::size_t>(j)]);
  const Integer ppi = Editor->logicalDpiX() > 0 ? Editor->logicalDpiX() : 96;
  PrintEquationLines(EditorTextWithCR(Editor->toPlainText()), lineNumbers, tabs, ppi);
}

void TEquationForm::Printselection1Click() {
  if (!Editor) return;
  QString selected = Editor->textCursor().selectedText();
  if (selected.isEmpty()) return;
  selected.replace(QChar::ParagraphSeparator, '\r');
  const std::string text = TextFromQString(selected);
  PrintWindowJob(this, [&](TQtPrintTarget&) { PrintSelectionText(text); }, "Print Selection");
}
