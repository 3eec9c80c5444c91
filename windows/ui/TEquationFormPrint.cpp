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
#include "reports/ui/PrintEngine.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/EquationPrinting.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

constexpr Byte ExactPrinting = 4;

std::string EditorTextWithCR(const QString& text) {
  std::string s = Cp1252FromQString(text);
  for (char& c : s)
    if (c == '\n') c = '\r';
  return s;
}

// The rich text page by page inside the margins the formatting rectangle
// keeps (twips: 720 left, 1260 top, 360 right and bottom).
void PrintExactly(QTextDocument& source, TQtPrintTarget& target) {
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
  QPainter* painter = target.Painter();
  if (!painter) return;
  auto twips = [](Integer t) { return static_cast<qreal>(t) * PrintDPI / 1440.0; };
  const QRectF rect(twips(720), twips(1260), PageWidth - twips(720) - twips(360), PageHeight - twips(1260) - twips(360));
  doc->documentLayout()->setPaintDevice(&target.Printer());
  doc->setPageSize(rect.size());
  const int pages = std::max(1, doc->pageCount());
  for (int page = 0; page < pages; ++page) {
    if (page > 0) NewPrintPage();
    painter->save();
    painter->translate(rect.left(), rect.top() - page * rect.height());
    doc->drawContents(painter, QRectF(0, page * rect.height(), rect.width(), rect.height()));
    painter->restore();
  }
  const qreal used = doc->size().height() - (pages - 1) * rect.height();
  CurrentLine = std::max<Integer>(5, static_cast<Integer>(std::lround(used / rect.height() * LinesPerPage)));
}

}  // namespace

void TEquationForm::Print(Boolean lineNumbers) {
  if (!Editor) return;
  auto* target = dynamic_cast<TQtPrintTarget*>(PrintTarget());
  if (ActiveFormatInfo.PrintExactly == ExactPrinting && !lineNumbers && target) {
    PrintExactly(*Editor->document(), *target);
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
  const QString path = ModalDialogs().SaveFileName(this, "Print Selection", QString(), "selection.pdf",
                                                   "PDF files (*.pdf)", "pdf");
  if (path.isEmpty()) return;
  TQtPrintTarget target(path.toUtf8().toStdString());
  TPrintTarget* held = PrintTarget();
  SetPrintTarget(&target);
  PrintSelectionJob(Cp1252FromQString(selected), DocumentFileName);
  SetPrintTarget(held);
}
