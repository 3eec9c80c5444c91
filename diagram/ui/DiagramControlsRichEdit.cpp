/*
 * Loads stored RTF into a document, swaps its "#" marks for current values and shows raised or
 * lowered text as a baseline shift instead of Qt's own sub- and superscript. On the way into run
 * mode CopyfromLines composes the document into CopyLines; ProcessLines then reloads that copy and
 * fills in values whenever a refresh is due, and CopytoLines loads it back. In between the
 * document holds values, so the written text has to be taken from CopyLines. The accent positions
 * found while replacing fit only the text they were made for.
 */
#include "diagram/ui/DiagramControlsRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextCursor>
#include <algorithm>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/Messages.h"
#include "diagram/DiagramRun.h"
#include "diagram/records/PlotObjects.h"
#include "documents/RtfText.h"
#include "uikit/ReportRichText.h"
#include "uikit/QtConversions.h"

namespace {

constexpr std::size_t MaxSymbolMarks = 100;

// Code page 1252 has one byte per character, so the positions in r.Symbol index r.Text and the
// converted string alike.
QString Shown(const TLiveReplacement& r) {
  QString text = QStringFromCp1252(r.Text);
  // Greek letters as their own characters: no symbol font here.
  for (Integer at : r.Symbol)
    if (at >= 0 && at < text.size()) {
      const char32_t u = SymbolCharToUnicode(r.Text[static_cast<std::size_t>(at)]);
      // A code above 0xFFFF would need two QChars. Writing single ones keeps the length, on which
      // the span and accent positions in ProcessLiveValues rely.
      if (u < 0x10000) text[at] = QChar(static_cast<char16_t>(u));
    }
  return text;
}

// Twips per point.
constexpr Integer Twips = 20;

Double PointSizeOf(const QTextCharFormat& f, const QTextDocument& document) {
  Double size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : document.defaultFont().pointSizeF();
  // A font sized in pixels reports a point size of -1 and is taken as 10 points here.
  if (!(size > 0)) size = 10;
  // RTF's largest size.
  return std::min<Double>(size, 1638);
}

// The shift of a raised (+) or lowered (-) run in twips.
Integer OffsetTwipsOf(const QTextCharFormat& f) {
  // The property counts half-points, so a factor of 10 gives twips: 8 half-points are 4 points or
  // 80 twips. A raised or lowered run with no value, or 0, gets 6 half-points, that is 60 twips.
  const Integer half = f.hasProperty(report::OffsetProperty)
                           ? std::clamp<Integer>(f.intProperty(report::OffsetProperty), -3276, 3276)
                           : 0;
  if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) return (half != 0 ? std::abs(half) : 6) * 10;
  if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) return -(half != 0 ? std::abs(half) : 6) * 10;
  return f.baselineOffset() != 0 ? half * 10 : 0;
}

// The format of a run of heightTwips shifted by offsetTwips: the baseline
// moves, the size stays (stored as RTF half-points).
QTextCharFormat ShiftedFormat(Integer heightTwips, Integer offsetTwips) {
  QTextCharFormat f;
  const Integer height = std::max<Integer>(heightTwips, 1);
  f.setFontPointSize(static_cast<Double>(height) / Twips);
  f.setVerticalAlignment(QTextCharFormat::AlignNormal);
  // The shift is given in percent of the height: 80 twips on a run of 160 twips (8 points) gives
  // 50. The property keeps the same shift as 8 half-points.
  f.setBaselineOffset(100.0 * offsetTwips / height);
  f.setProperty(report::OffsetProperty, static_cast<int>(std::lround(offsetTwips / 10.0)));
  return f;
}

// Raised and lowered runs read from RTF as the diagram shows them.
void ShiftOffsetsToBaseline(QTextDocument& document) {
  struct Run {
    int Start, Length;
    QTextCharFormat Format;
  };
  // Found first: a format change may join fragments under the walk.
  std::vector<Run> runs;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat format = f.charFormat();
      // Runs already set by ShiftedFormat are AlignNormal and are passed over, so going over a
      // document twice, as each paste does, shifts nothing again.
      if (format.verticalAlignment() == QTextCharFormat::AlignNormal || !format.hasProperty(report::OffsetProperty))
        continue;
      const Integer height = static_cast<Integer>(std::lround(PointSizeOf(format, document) * Twips));
      runs.push_back({f.position(), f.length(), ShiftedFormat(height, OffsetTwipsOf(format))});
    }
  QTextCursor c(&document);
  for (const Run& r : runs) {
    c.setPosition(r.Start);
    c.setPosition(r.Start + r.Length, QTextCursor::KeepAnchor);
    c.mergeCharFormat(r.Format);
  }
}

}  // namespace

void LoadDiagramRichText(QTextDocument& document, const std::string& rtf) {
  report::LoadRichDocument(document, ParseRichText(rtf), false);
  ShiftOffsetsToBaseline(document);
  // What was loaded is no edit to undo.
  document.clearUndoRedoStacks();
  document.setModified(false);
}

std::unique_ptr<QMimeData> RichTextMimeData(const QTextDocument& document, const QTextCursor& range) {
  auto mime = std::make_unique<QMimeData>();
  const QTextDocumentFragment fragment = range.selection();
  mime->setText(fragment.toPlainText());
  mime->setHtml(fragment.toHtml());
  // The RTF is composed from a whole document, so the fragment gets one of its own, with the same
  // default font for text that names no size or family.
  QTextDocument scratch;
  scratch.setDefaultFont(document.defaultFont());
  QTextCursor(&scratch).insertFragment(fragment);
  const std::string rtf = ComposeRichText(report::RichDocumentOf(scratch, false));
  mime->setData("text/rtf", QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
  return mime;
}

Integer ProcessLiveValues(QTextDocument& document, std::vector<TLiveSymbolMark>* marks) {
  if (marks) marks->clear();
  const std::vector<TLiveReplacement> reps = ScanLiveMarks(report::MarkScanText(document));
  if (reps.empty()) return 0;
  Integer offset = 0, replaced = 0;
  QTextCursor c(&document);
  c.beginEditBlock();
  for (const TLiveReplacement& r : reps) {
    // r.Start counts in the text as it was scanned, and offset carries the growth of the earlier
    // replacements. If a mark of 4 characters at 10 becomes 6 characters, offset is 2 and a mark
    // scanned at 20 is edited at 22. This needs the marks in ascending order.
    const Integer start = r.Start + offset;
    // The mark's own look: the format of its first character.
    QTextCursor probe(&document);
    // charFormat reports the character before the cursor, hence start + 1; characterCount() - 1 is
    // the last position a cursor can take.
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
    // Later marks lie further on, so replacing them does not move the positions stored here.
    // Beyond 100 accents the text is still replaced but no more are recorded.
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

void TmyRichEdit::LoadWritten(const std::string& rtf) { LoadDiagramRichText(*document(), rtf); }

std::string TmyRichEdit::WrittenText() const {
  if (showing_) return CopyLines;
  return ComposeRichText(report::RichDocumentOf(*document(), false));
}

void TmyRichEdit::CopyfromLines() {
  // A repeated call must not compose again: the document would already hold values, and the marks
  // kept in CopyLines would be lost.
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
  // A fill is due when the document counts as modified or the solution state differs from the last
  // fill. CopyfromLines sets the modified flag to get past this line.
  if (!document()->isModified() && CopyCalcsDone == valid) return;
  // Each fill starts from the written text, since the last one overwrote the marks in the
  // document.
  LoadWritten(CopyLines);
  ProcessLiveValues(*document(), &RTFSymbols);
  CopyCalcsDone = valid;
  document()->setModified(false);
  if (parentWidget()) parentWidget()->update();
}

// ---- formatting ----

QTextCharFormat TmyRichEdit::SelectionFormat() const {
  const QTextCursor c = textCursor();
  if (!c.hasSelection()) return currentCharFormat();
  QTextCursor first(document());
  // charFormat looks at the character before the position, so without the + 1 this would read the
  // one ahead of the selection.
  first.setPosition(c.selectionStart() + 1);
  return first.charFormat();
}

Double TmyRichEdit::SelSize() const { return PointSizeOf(SelectionFormat(), *document()); }

QString TmyRichEdit::SelFontName() const {
  const QStringList families = SelectionFormat().fontFamilies().toStringList();
  return families.isEmpty() ? document()->defaultFont().family() : families.front();
}

Boolean TmyRichEdit::SelStyle(Integer tag) const {
  const QTextCharFormat f = SelectionFormat();
  switch (tag) {
    case 1: return f.fontWeight() >= QFont::DemiBold;
    case 2: return f.fontItalic();
    case 3: return f.fontUnderline();
    default: return false;
  }
}

void TmyRichEdit::SetSelSize(Double points) {
  if (points < 1) return;
  QTextCharFormat f;
  f.setFontPointSize(points);
  mergeCurrentCharFormat(f);
}

void TmyRichEdit::SetSelColor(TColor color) {
  QTextCharFormat f;
  f.setForeground(QColorFromBGR(color));
  mergeCurrentCharFormat(f);
}

void TmyRichEdit::ToggleSelStyle(Integer tag) {
  // The first selected character decides for the whole selection: if it is bold and the rest is
  // not, tag 1 clears bold throughout.
  const Boolean on = !SelStyle(tag);
  QTextCharFormat f;
  if (tag == 1) f.setFontWeight(on ? QFont::Bold : QFont::Normal);
  else if (tag == 2) f.setFontItalic(on);
  else if (tag == 3) f.setFontUnderline(on);
  else return;
  mergeCurrentCharFormat(f);
}

void TmyRichEdit::SetSelFontName(const QString& name) {
  QTextCharFormat f;
  f.setFontFamilies({name.isEmpty() ? document()->defaultFont().family() : name});
  mergeCurrentCharFormat(f);
}

void TmyRichEdit::SubSuperscript(Boolean super) {
  const QTextCharFormat now = SelectionFormat();
  const Integer size = static_cast<Integer>(std::lround(SelSize() * Twips));
  // Integer division toward zero, from the size before the change.
  if (OffsetTwipsOf(now) != 0) mergeCurrentCharFormat(ShiftedFormat(size * 3 / 2, 0));
  else mergeCurrentCharFormat(ShiftedFormat(size * 2 / 3, super ? size / 3 : -(size / 3)));
}

void TmyRichEdit::InsertVariableMark(Integer type, const std::string& name) {
  // Type 1 and name "Q" insert "#1Q ". The number is filled in before the name is appended, so a
  // percent sign in a name is not taken for a placeholder.
  textCursor().insertText(QString("#%1").arg(type) + QStringFromCp1252(name) + ' ');
}

void TmyRichEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && OnPopup) {
    OnPopup(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && OnLeftPress) OnLeftPress();
  TOLEEdit::mousePressEvent(event);
}

void TmyRichEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr) return;
  // What the control would take: RTF, else HTML, else the text.
  for (const char* type : {"text/rtf", "application/rtf", "text/html", "text/plain"})
    if (source->hasFormat(type)) {
      // Only the first format present in this order is measured; exactly 1,000,000 bytes still
      // pass.
      if (source->data(type).size() > MaxPastedRichText) {
        ShowAlert("The clipboard holds more text than a formatted text takes (1,000,000 characters); nothing was "
                  "pasted.",
                  WarningAlert, false);
        return;
      }
      break;
    }
  // One step to undo.
  QTextCursor block(document());
  // The block is opened on a separate cursor but counts for the whole document, so the base
  // class's insertion and the shifting after it undo together.
  block.beginEditBlock();
  TOLEEdit::insertFromMimeData(source);
  ShiftOffsetsToBaseline(*document());
  block.endEditBlock();
}

QMimeData* TmyRichEdit::createMimeDataFromSelection() const {
  return RichTextMimeData(*document(), textCursor()).release();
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
    // The baseline is the line's y plus its ascent, and the mark sits 3 units above the cap
    // height. With the block at 40, line y 0, ascent 12 and cap height 9, top is 40 + 0 + 12 - 9 -
    // 3 = 40.
    const qreal top = origin.y() + line.y() + line.ascent() - QFontMetricsF(block.charFormat().font()).capHeight() - 3;
    if (m.Type == 1) {
      // The inner save keeps the missing pen to the dot; the lines drawn for later marks need the
      // black one.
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
