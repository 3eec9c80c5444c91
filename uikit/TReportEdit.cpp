/*
 * Holds a rich text editor with its own paste and drop rules, and on top of it a report editor
 * whose text carries live values and plots. A live value is a run of hidden start mark, protected
 * value text and hidden end mark; a live plot is a hidden mark with its picture behind it. Updates
 * scan the document for these marks and replace the content in place, shifting later positions by
 * the change in length. VarInfoList belongs to the loaded text and is rebuilt after each load,
 * while refreshing_ counts the editor's own changes.
 */
#include "uikit/TReportEdit.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <algorithm>
#include <tuple>

#include "documents/RtfText.h"
#include "platform/CodePage1252.h"
#include "uikit/ReportRichText.h"

using namespace report;

namespace {

// The Greek letter the Symbol font draws for a Latin one.
QString SymbolText(const std::string& text) {
  // Both tables run in the order of the Latin alphabet and are indexed by the distance from A or
  // a: D is index 3 and gives U+0394. They need all 26 entries, as the lookup has no other bound.
  static const char16_t upper[] = u"\u0391\u0392\u03A7\u0394\u0395\u03A6\u0393\u0397\u0399\u03D1\u039A\u039B\u039C"
                                  u"\u039D\u039F\u03A0\u0398\u03A1\u03A3\u03A4\u03A5\u03C2\u03A9\u039E\u03A8\u0396";
  static const char16_t lower[] = u"\u03B1\u03B2\u03C7\u03B4\u03B5\u03C6\u03B3\u03B7\u03B9\u03D5\u03BA\u03BB\u03BC"
                                  u"\u03BD\u03BF\u03C0\u03B8\u03C1\u03C3\u03C4\u03C5\u03D6\u03C9\u03BE\u03C8\u03B6";
  QString out;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') out += QChar(upper[c - 'A']);
    else if (c >= 'a' && c <= 'z') out += QChar(lower[c - 'a']);
    else if (c == '\xA5') out += QChar(0x221E);
    else out += QChar(Cp1252ToUnicode(static_cast<unsigned char>(c)));
  }
  return out;
}

QString FromCp1252(const std::string& s) { return QString::fromStdU16String(Cp1252ToUtf16(s)); }

// The combining mark of a name's accent byte; 0 for any other byte.
char16_t AccentMark(char c) {
  switch (c) {
    case AccentDot: return 0x0307;
    case AccentTwoDots: return 0x0308;
    case AccentBar: return 0x0304;
    case AccentTilde: return 0x0303;
    case AccentHat: return 0x0302;
    default: return 0;
  }
}

// A segment's text as shown: Greek letters for the Symbol font, accents
// over the character before them.
QString SegmentShown(const DisplaySegment& segment) {
  // Plain bytes gather in run and are converted together. An accent byte first flushes them, so
  // that its combining mark lands after the character it belongs to: x, AccentDot, 1 becomes x,
  // U+0307, 1.
  QString out;
  std::string run;
  const auto flush = [&] {
    out += segment.Symbol ? SymbolText(run) : FromCp1252(run);
    run.clear();
  };
  for (char c : segment.Text) {
    if (const char16_t mark = AccentMark(c)) {
      flush();
      out += QChar(mark);
    } else {
      run += c;
    }
  }
  flush();
  return out;
}

// The format text is typed in around live content: no marks, no link.
QTextCharFormat PlainBase(const QTextCharFormat& at) {
  QTextCharFormat base = VisibleFormat(at);
  base.setVerticalAlignment(QTextCharFormat::AlignNormal);
  base.clearProperty(OffsetProperty);
  base.setAnchor(false);
  base.clearProperty(QTextFormat::AnchorHref);
  base.clearProperty(LivePlotProperty);
  // A picture's format would carry its image name and object type into the text, so only the font
  // is taken over.
  if (base.isImageFormat()) {
    QTextCharFormat plain;
    plain.setFont(base.font());
    return plain;
  }
  return base;
}

// Counts a change the editor makes itself while it lasts.
class RefreshScope {
 public:
  // A count and not a flag, because scopes nest: UpdateReportContent holds one while
  // RefreshLivePlots opens a second, and the end of the inner one must not end the outer.
  explicit RefreshScope(Integer& depth) : depth_(depth) { ++depth_; }
  ~RefreshScope() { --depth_; }
  RefreshScope(const RefreshScope&) = delete;
  RefreshScope& operator=(const RefreshScope&) = delete;

 private:
  Integer& depth_;
};

// Applies change to the char format of every fragment in [from, to).
template <typename Change>
void ForEachFragment(QTextDocument& document, int from, int to, Change change) {
  QTextCursor c(&document);
  for (QTextBlock b = document.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      // The fragment is clipped to the range, so a partly covered one is changed only inside it:
      // range 5 to 12 over a fragment from 3 to 8 changes 5 to 8.
      const int s = std::max(from, f.position()), e = std::min(to, f.position() + f.length());
      if (s >= e) continue;
      QTextCharFormat format = f.charFormat();
      change(format);
      c.setPosition(s);
      c.setPosition(e, QTextCursor::KeepAnchor);
      c.setCharFormat(format);
    }
  }
}

class LinkHighlighter : public QSyntaxHighlighter {
 public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

 protected:
  void highlightBlock(const QString& text) override {
    QTextCharFormat f;
    f.setForeground(QColor(0, 0, 192));
    f.setFontUnderline(true);
    for (const auto& [start, length] : DetectLinks(text)) setFormat(start, length, f);
  }
};

}  // namespace

// Besides web and file addresses it finds absolute or home paths with at least two slashes, so
// /usr/lib counts and /usr does not. The look-behind keeps the slashes in and/or/not from starting
// a path. Each pair is a start and a length within text.
std::vector<std::pair<int, int>> DetectLinks(const QString& text) {
  static const QRegularExpression pattern(
      R"((?:https?://|file://|www\.)[^\s<>"]+|\\\\ZOV_[A-Za-z]+|(?<![\w/.~])~?/[\w.~+-]+(?:/[\w.~+-]*)+)",
      QRegularExpression::CaseInsensitiveOption);
  std::vector<std::pair<int, int>> found;
  for (auto it = pattern.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // For /tmp/a.txt followed by a full stop the match has 11 characters, and 10 remain after
    // trimming.
    int length = static_cast<int>(m.capturedLength());
    // A sentence's full stop or a closing bracket is not part of the address.
    while (length > 1 && QString(".,;:)]'!?").contains(text.at(m.capturedStart() + length - 1))) --length;
    found.emplace_back(static_cast<int>(m.capturedStart()), length);
  }
  return found;
}

// ---- TOLEEdit ----

TOLEEdit::TOLEEdit(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(true);
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

void TOLEEdit::Clear() {
  // The document's clear drops its image resources with the text.
  document()->clear();
}

bool TOLEEdit::Objectselected() const {
  const QTextCursor c = textCursor();
  return c.hasSelection() && c.selectionEnd() - c.selectionStart() == 1 &&
         c.selectedText() == QString(QChar::ObjectReplacementCharacter);
}

// Ctrl with Shift asks for a link, Ctrl alone for a copy and anything else for a move. When the
// source does not offer that action, the proposed one stands.
Qt::DropAction TOLEEdit::DropEffect(Qt::KeyboardModifiers keys, Qt::DropActions possible, Qt::DropAction proposed) {
  Qt::DropAction chosen = Qt::MoveAction;
  if ((keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier)) chosen = Qt::LinkAction;
  else if (keys & Qt::ControlModifier) chosen = Qt::CopyAction;
  return (possible & chosen) ? chosen : proposed;
}

bool TOLEEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && !source->formats().isEmpty();
}

// The order decides which form wins when the data offers several: a picture first, then RTF, then
// whatever the base class can insert.
void TOLEEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr) return;
  QTextCursor cursor = textCursor();
  if (source->hasImage()) {
    const QImage image = qvariant_cast<QImage>(source->imageData());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.isNull() && image.save(&buffer, "PNG")) {
      RichPicture picture{"png", bytes.toStdString(), 0, 0, 0, 0, 8};
      InsertPicture(cursor, picture, PlainBase(cursor.charFormat()));
      setTextCursor(cursor);
    }
    return;
  }
  for (const QString& rtfFormat : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}) {
    if (!source->hasFormat(rtfFormat)) continue;
    QTextDocument scratch;
    LoadRichDocument(scratch, ParseRichText(source->data(rtfFormat).toStdString()), false);
    // Pictures are resources of their document: they move over with the text.
    for (QTextBlock b = scratch.begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) {
          const QString name = it.fragment().charFormat().toImageFormat().name();
          document()->addResource(QTextDocument::ImageResource, QUrl(name),
                                  scratch.resource(QTextDocument::ImageResource, QUrl(name)));
        }
    cursor.insertFragment(QTextDocumentFragment(&scratch));
    setTextCursor(cursor);
    return;
  }
  QTextEdit::insertFromMimeData(source);
}

// Taking the event without a menu suppresses the standard one; TReportEdit offers its own on the
// right button press.
void TOLEEdit::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void TOLEEdit::dragMoveEvent(QDragMoveEvent* event) {
  QTextEdit::dragMoveEvent(event);
  // Set after the base class has handled the event, as that accepts the proposed action and would
  // overwrite the choice.
  event->setDropAction(DropEffect(event->modifiers(), event->possibleActions(), event->dropAction()));
}

void TOLEEdit::dropEvent(QDropEvent* event) {
  // Set before the base class runs here, because it reads the action to decide whether text
  // dragged within the editor is removed from its old place.
  event->setDropAction(DropEffect(event->modifiers(), event->possibleActions(), event->dropAction()));
  QTextEdit::dropEvent(event);
}

// ---- TReportEdit ----

TReportEdit::TReportEdit(QWidget* parent) : TOLEEdit(parent) {
  setTabChangesFocus(false);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  links_ = new LinkHighlighter(document());
  // Text typed next to a mark or a live run is the user's own: visible, unprotected.
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
    const QTextCharFormat f = currentCharFormat();
    if (f.boolProperty(HiddenProperty) || f.boolProperty(ProtectedProperty)) setCurrentCharFormat(PlainBase(f));
  });
}

// Writes one run at the cursor and returns the position just behind its end mark, from which
// callers work out how far later text has moved. All parts build on the plain format found at the
// cursor, so a value takes the font of its surroundings.
int TReportEdit::InsertRun(QTextCursor& cursor, Integer style, Integer varNo) {
  const QTextCharFormat base = PlainBase(cursor.charFormat());
  QTextCharFormat hidden = base;
  hidden.setProperty(ProtectedProperty, true);
  SetHiddenLook(hidden, true, showHidden_);
  cursor.insertText(QString::fromLatin1(VariableMarkPrefix(style, varNo)), hidden);
  // A value out of date is gray, as in the Solution window, and printed as stars.
  const TextSpan stale = LiveValueOutOfDate(style, varNo) ? LiveValueSpan(style, varNo) : TextSpan{};
  Integer at = 0;  // the first character of the segment in the display text
  for (const DisplaySegment& s : VariableDisplay(style, varNo)) {
    QTextCharFormat f = base;
    f.setProperty(ProtectedProperty, true);
    if (s.Vertical != 0)
      f.setVerticalAlignment(s.Vertical < 0 ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignSuperScript);
    const Integer size = static_cast<Integer>(s.Text.size());
    // Cuts the segment where the out-of-date span begins and ends. With a span at 4 of length 3
    // and a four-character segment at 2, from is 2 and to is 4: two plain characters, two gray
    // ones and an empty last piece that is skipped. The span's third character falls to the next
    // segment.
    const Integer from = std::clamp(stale.Begin - at, 0, size), to = std::clamp(stale.Begin + stale.Length - at, 0, size);
    for (const auto& [first, last, gray] : {std::tuple{0, from, false}, {from, to, true}, {to, size, false}}) {
      if (last <= first) continue;
      DisplaySegment piece = s;
      piece.Text = s.Text.substr(first, last - first);
      QTextCharFormat g = f;
      if (gray) {
        g.setForeground(OutOfDateColor());
        g.setProperty(OutOfDateProperty, true);
      }
      cursor.insertText(SegmentShown(piece), g);
    }
    at += size;
  }
  cursor.insertText(QString::fromLatin1(VariableMarkEnd.data(), VariableMarkEnd.size()), hidden);
  return cursor.position();
}

void TReportEdit::InsertVariableMark(Integer style, Integer varNo, Boolean blanks) {
  QTextCursor cursor = textCursor();
  // One edit block makes the removal, the run and the blanks a single undo step.
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  InsertRun(cursor, style, varNo);
  if (blanks) cursor.insertText("  ", PlainBase(cursor.charFormat()));
  cursor.endEditBlock();
  setTextCursor(cursor);
  // Typing goes on unprotected after the run.
  setCurrentCharFormat(PlainBase(cursor.charFormat()));
  RegisterVarInfo(VarInfoList, varNo);
}

int TReportEdit::RewriteRun(int start, int end, Integer style, Integer varNo) {
  QTextCursor cursor(document());
  // charFormat describes the character before the cursor, so reading at start would give the
  // format of the text in front of the run.
  cursor.setPosition(start + 1);  // the format of the run's first character
  const QTextCharFormat at = cursor.charFormat();
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  // With the old run gone the cursor would take on its neighbour's format. InsertRun reads the
  // format from the cursor, so the saved one is put back first.
  cursor.setCharFormat(at);
  return InsertRun(cursor, style, varNo);
}

void TReportEdit::UpdateReportContent() {
  const RefreshScope refresh(refreshing_);
  RedrawnRuns = RedrawnPlots = 0;
  if (document()->isEmpty()) return;
  const bool readOnly = isReadOnly();
  setReadOnly(false);
  const QTextCursor held = textCursor();
  // Kept as plain numbers from before the edits, since the cursor itself moves as text around it
  // is removed and inserted.
  const int anchor = held.anchor(), position = held.position();
  QTextCursor edit(document());
  edit.beginEditBlock();
  // Plots go first, because new pictures can shift the text and the run positions must come from a
  // scan made afterwards.
  RefreshLivePlots();
  const std::string text = MarkScanText(*document());
  int delta = 0;
  for (const VariableRun& run : FindVariableRuns(text)) {
    // The scan was made before any rewrite. If a run at 10 to 20 grows to end at 23, delta becomes
    // 3 and the next run, found at 30, now starts at 33. This needs the runs in ascending order.
    const int start = run.Start + delta, end = run.End + delta;
    if (!VarMarkChanged(VarInfoList, run.Style, run.VarNo, start, end)) continue;
    const int newEnd = RewriteRun(start, end, run.Style, run.VarNo);
    for (ReportVarInfo& r : VarInfoList)
      if (r.VarNo == run.VarNo) r.EndPos = newEnd;
    delta += newEnd - end;
    ++RedrawnRuns;
  }
  edit.endEditBlock();
  QTextCursor back(document());
  // characterCount includes the closing paragraph separator, so the last place a caret can stand
  // is one less. Clamping matters when the text got shorter.
  const int last = document()->characterCount() - 1;
  back.setPosition(std::clamp(anchor, 0, last));
  back.setPosition(std::clamp(position, 0, last), QTextCursor::KeepAnchor);
  setTextCursor(back);
  setCurrentCharFormat(PlainBase(back.charFormat()));
  NoteShownValues(VarInfoList);
  setReadOnly(readOnly || ReadOnlyAfterUpdate);
}

// Finds the plot by its caption; of equal captions the first wins. The document is left untouched
// when a callback is unset, the caption is unknown, or the image is null or cannot be encoded.
bool TReportEdit::InsertPlotPicture(QTextCursor& cursor, const std::string& caption) {
  if (!PlotCaptions || !PlotPicture) return false;
  const std::vector<std::string> captions = PlotCaptions();
  const auto found = std::find(captions.begin(), captions.end(), caption);
  if (found == captions.end()) return false;
  const QImage image = PlotPicture(static_cast<Integer>(found - captions.begin()));
  if (image.isNull()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return false;
  // Drawn at twice the screen size: shown at half its pixels.
  RichPicture picture{"png", bytes.toStdString(), 0, 0, static_cast<Integer>(image.width() / 2 * TwipsPerPixel),
                      static_cast<Integer>(image.height() / 2 * TwipsPerPixel), 8};
  QTextCharFormat base = PlainBase(cursor.charFormat());
  base.setProperty(LivePlotProperty, true);
  return InsertPicture(cursor, picture, base);
}

void TReportEdit::RefreshLivePlots() {
  const RefreshScope refresh(refreshing_);
  const std::vector<LivePlotMark> marks = FindLivePlotMarks(MarkScanText(*document()));
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  // From the last: a new picture moves nothing before it.
  for (auto m = marks.rbegin(); m != marks.rend(); ++m) {
    // Pictures directly behind the mark are removed before the new one goes in. If no new picture
    // can be made, the mark stays alone and a later refresh can fill it.
    while (m->End < document()->characterCount() - 1 && document()->characterAt(m->End) == QChar::ObjectReplacementCharacter) {
      cursor.setPosition(m->End);
      cursor.setPosition(m->End + 1, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    }
    cursor.setPosition(m->End);
    if (InsertPlotPicture(cursor, m->Caption)) ++RedrawnPlots;
  }
  cursor.endEditBlock();
}

void TReportEdit::InsertLivePlot(Integer plotNo) {
  if (!PlotCaptions) return;
  const std::vector<std::string> captions = PlotCaptions();
  if (plotNo < 1 || plotNo > static_cast<Integer>(captions.size())) return;
  const std::string& caption = captions[static_cast<std::size_t>(plotNo - 1)];
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  QTextCharFormat hidden = PlainBase(cursor.charFormat());
  SetHiddenLook(hidden, true, showHidden_);
  // The mark stores the caption, by which RefreshLivePlots looks the plot up again, so a change in
  // the order of the plots does not matter.
  cursor.insertText("##97_" + FromCp1252(caption) + "_##98", hidden);
  cursor.setCharFormat(PlainBase(cursor.charFormat()));
  InsertPlotPicture(cursor, caption);
  cursor.endEditBlock();
  setTextCursor(cursor);
  setCurrentCharFormat(PlainBase(cursor.charFormat()));
}

void TReportEdit::CreateVarInfoList() {
  VarInfoList = ::CreateVarInfoList(MarkScanText(*document()));
  QTextCursor start(document());
  setTextCursor(start);
}

// newVarNo is indexed by the old number. With four entries, old number 3 becomes newVarNo[3],
// while 7 or a negative number lies outside and is kept.
void TReportEdit::UpdateafterPurge(const std::vector<SmallInt>& newVarNo) {
  const RefreshScope refresh(refreshing_);
  if (document()->isEmpty()) return;
  auto mapped = [&newVarNo](Integer old) {
    return old >= 0 && static_cast<std::size_t>(old) < newVarNo.size() ? Integer{newVarNo[static_cast<std::size_t>(old)]} : old;
  };
  for (ReportVarInfo& r : VarInfoList) r.VarNo = mapped(r.VarNo);
  const QTextCursor held = textCursor();
  QTextCursor edit(document());
  edit.beginEditBlock();
  int delta = 0;
  // Each run is rewritten, whether or not its value changed, because the variable number is part
  // of the hidden start mark.
  for (const VariableRun& run : FindVariableRuns(MarkScanText(*document()))) {
    const int end = run.End + delta;
    delta += RewriteRun(run.Start + delta, end, run.Style, mapped(run.VarNo)) - end;
  }
  edit.endEditBlock();
  QTextCursor back(document());
  // held is a live cursor that Qt moves along with the edits, so its position is read now and not
  // before them. A selection is not restored.
  back.setPosition(std::min(held.position(), document()->characterCount() - 1));
  setTextCursor(back);
}

void TReportEdit::ShowHideHiddenText() {
  const RefreshScope refresh(refreshing_);
  showHidden_ = !showHidden_;
  ApplyHiddenLook(*document(), showHidden_);
}

void TReportEdit::HideSelectionText() {
  const QTextCursor c = textCursor();
  if (!c.hasSelection()) return;
  const bool shown = showHidden_;
  ForEachFragment(*document(), c.selectionStart(), c.selectionEnd(),
                  [shown](QTextCharFormat& f) { SetHiddenLook(f, true, shown); });
}

void TReportEdit::ToggleSubscript() {
  QTextCursor c = textCursor();
  const bool on = c.charFormat().verticalAlignment() != QTextCharFormat::AlignSubScript;
  QTextCharFormat f;
  f.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
  // Merging touches the vertical alignment alone. c is a copy of the editor's cursor, so without a
  // selection the second merge is what makes the next typed text follow.
  c.mergeCharFormat(f);
  mergeCurrentCharFormat(f);
}

void TReportEdit::ToggleSuperscript() {
  QTextCursor c = textCursor();
  const bool on = c.charFormat().verticalAlignment() != QTextCharFormat::AlignSuperScript;
  QTextCharFormat f;
  f.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
  c.mergeCharFormat(f);
  mergeCurrentCharFormat(f);
}

std::string TReportEdit::VariableHintText(Integer position) { return ::VariableHintText(VarInfoList, position); }

std::string TReportEdit::ReportRtf() const { return ComposeRichText(RichDocumentOf(*document(), false)); }

void TReportEdit::LoadReportRtf(const std::string& rtf) {
  const RefreshScope refresh(refreshing_);
  LoadRichDocument(*document(), ParseRichText(rtf), showHidden_);
  // Must follow the load, since the entries of the old list belong to the text just replaced. It
  // also puts the caret at the start.
  CreateVarInfoList();
}

// A link stored in the text's format wins and gives its target, which may differ from the text
// shown. Otherwise an address recognised in the paragraph is returned, or an empty string.
QString TReportEdit::LinkAt(int position) const {
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid()) return {};
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (f.position() <= position && position < f.position() + f.length() && f.charFormat().isAnchor())
      return f.charFormat().anchorHref();
  }
  // DetectLinks counts from the start of the paragraph. In a block at 100, a link at 4 of length
  // 10 covers positions 104 to 113.
  const int at = position - block.position();
  for (const auto& [start, length] : DetectLinks(block.text()))
    if (start <= at && at < start + length) return block.text().mid(start, length);
  return {};
}

void TReportEdit::mousePressEvent(QMouseEvent* event) {
  // Handled before the base class, so a right click leaves caret and selection where they are.
  if (event->button() == Qt::RightButton) {
    if (OnPopup) OnPopup(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && OnURLClick) {
    const QTextCursor hit = cursorForPosition(event->position().toPoint());
    // The character under the pointer, not the caret gap after it.
    const QRect caret = cursorRect(hit);
    // cursorForPosition gives the nearest gap between characters. With gap 12 drawn at x 80, a
    // click at 77 is on character 11 and one at 83 on character 12. Left of position 0 the result
    // is -1, which means no link.
    const int position = event->position().x() < caret.x() ? hit.position() - 1 : hit.position();
    const QString link = position >= 0 ? LinkAt(position) : QString();
    if (!link.isEmpty()) {
      OnURLClick(link);
      event->accept();
      return;
    }
  }
  TOLEEdit::mousePressEvent(event);
}

void TReportEdit::insertFromMimeData(const QMimeData* source) {
  if (source != nullptr && source->hasUrls() && OnFileDrop) {
    // Only the first local file is handed over, and nothing is inserted. Without one the data
    // takes the normal way. Pasted files come through here too.
    for (const QUrl& url : source->urls())
      if (url.isLocalFile()) {
        OnFileDrop(url.toLocalFile());
        return;
      }
  }
  TOLEEdit::insertFromMimeData(source);
}

void TReportEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
    setOverwriteMode(!overwriteMode());
    event->accept();
    return;
  }
  // A caret just after a mark would type hidden text.
  const QTextCharFormat f = currentCharFormat();
  // Keys without text, such as the arrows, type nothing and skip this.
  if (!event->text().isEmpty() && (f.boolProperty(HiddenProperty) || f.boolProperty(ProtectedProperty)))
    setCurrentCharFormat(PlainBase(f));
  TOLEEdit::keyPressEvent(event);
}
