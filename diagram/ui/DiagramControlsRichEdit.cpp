#include "diagram/ui/DiagramControlsRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <algorithm>

#include "core/DisplayNames.h"
#include "diagram/DiagramRun.h"
#include "diagram/PlotObjects.h"
#include "documents/RtfText.h"
#include "reports/ui/ReportRichText.h"
#include "uikit/QtConversions.h"

namespace {

constexpr std::size_t MaxSymbolMarks = 100;

QString Shown(const TLiveReplacement& r) {
  QString text = QStringFromCp1252(r.Text);
  // Greek letters as their own characters: no symbol font here.
  for (Integer at : r.Symbol)
    if (at >= 0 && at < text.size()) {
      const char32_t u = SymbolCharToUnicode(r.Text[static_cast<std::size_t>(at)]);
      if (u < 0x10000) text[at] = QChar(static_cast<char16_t>(u));
    }
  return text;
}

}  // namespace

Integer ProcessLiveValues(QTextDocument& document, std::vector<TLiveSymbolMark>* marks) {
  if (marks) marks->clear();
  const std::vector<TLiveReplacement> reps = ScanLiveMarks(report::MarkScanText(document));
  if (reps.empty()) return 0;
  Integer offset = 0, replaced = 0;
  QTextCursor c(&document);
  c.beginEditBlock();
  for (const TLiveReplacement& r : reps) {
    const Integer start = r.Start + offset;
    // The mark's own look: the format of its first character.
    QTextCursor probe(&document);
    probe.setPosition(std::min<int>(start + 1, document.characterCount() - 1));
    const QTextCharFormat format = probe.charFormat();
    c.setPosition(start);
    c.setPosition(start + r.Length, QTextCursor::KeepAnchor);
    const QString text = Shown(r);
    c.insertText(text, format);
    for (const TLiveSpan& sp : r.Spans) {
      QTextCursor s(&document);
      s.setPosition(start + sp.Start);
      s.setPosition(start + sp.Start + sp.Length, QTextCursor::KeepAnchor);
      QTextCharFormat f;
      f.setVerticalAlignment(sp.Super ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
      s.mergeCharFormat(f);
    }
    if (marks)
      for (const TLiveAccent& a : r.Accents)
        if (marks->size() < MaxSymbolMarks) marks->push_back({start + a.Position, a.Kind});
    offset += static_cast<Integer>(text.size()) - r.Length;
    if (!r.Text.empty() || r.Length > 0) ++replaced;
  }
  c.endEditBlock();
  return replaced;
}

TmyRichEdit::TmyRichEdit(PlotObjectRec* owner, QWidget* parent) : TOLEEdit(parent), ownerObjectPtr(owner) {
  if (owner) LoadWritten(owner->RichText);
}

void TmyRichEdit::LoadWritten(const std::string& rtf) {
  report::LoadRichDocument(*document(), ParseRichText(rtf), false);
  document()->setModified(false);
}

std::string TmyRichEdit::WrittenText() const {
  if (showing_) return CopyLines;
  return ComposeRichText(report::RichDocumentOf(*document(), false));
}

void TmyRichEdit::CopyfromLines() {
  if (!showing_) CopyLines = ComposeRichText(report::RichDocumentOf(*document(), false));
  showing_ = true;
  // Fill in whatever the flags say.
  document()->setModified(true);
  ProcessLines();
}

void TmyRichEdit::CopytoLines() {
  if (!showing_) return;
  showing_ = false;
  LoadWritten(CopyLines);
  RTFSymbols.clear();
  if (parentWidget()) parentWidget()->update();
}

void TmyRichEdit::ProcessLines() {
  if (!showing_ || CopyLines.empty()) return;
  const Boolean valid = DiagramSolutionValid();
  if (!document()->isModified() && CopyCalcsDone == valid) return;
  LoadWritten(CopyLines);
  ProcessLiveValues(*document(), &RTFSymbols);
  CopyCalcsDone = valid;
  document()->setModified(false);
  if (parentWidget()) parentWidget()->update();
}

void DrawLiveSymbolMarks(QPainter& p, const QTextDocument& document, const std::vector<TLiveSymbolMark>& marks) {
  if (marks.empty()) return;
  p.save();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::black);
  for (const TLiveSymbolMark& m : marks) {
    const QTextBlock block = document.findBlock(m.Location);
    if (!block.isValid() || block.layout() == nullptr) continue;
    const int at = m.Location - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(at);
    if (!line.isValid()) continue;
    const QPointF origin = document.documentLayout()->blockBoundingRect(block).topLeft();
    const qreal x0 = origin.x() + line.cursorToX(at), x1 = origin.x() + line.cursorToX(at + 1);
    const qreal top = origin.y() + line.y() + line.ascent() - QFontMetricsF(block.charFormat().font()).capHeight() - 3;
    if (m.Type == 1) {
      p.save();
      p.setPen(Qt::NoPen);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.drawEllipse(QPointF((x0 + x1) / 2, top), 1.5, 1.5);
      p.restore();
    }
    else if (m.Type == 2) p.drawPolyline(QPolygonF({QPointF(x0, top + 2), QPointF((x0 + x1) / 2, top), QPointF(x1, top + 2)}));
    else p.drawLine(QPointF(x0, top + 1), QPointF(x1, top + 1));
  }
  p.restore();
}
