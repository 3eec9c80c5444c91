#include "windows/ui/TOwnerDrawMemo.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QLabel>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/AutomationPause.h"
#include "core/DisplayNames.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "frontend/CompileDriver.h"
#include "platform/CodePage1252.h"
#include "platform/Process.h"
#include "uikit/KeyboardState.h"
#include "uikit/QtConversions.h"
#include "uikit/ScreenFonts.h"
#include "windows/EquationWindowRules.h"
#include "windows/EquationWordBreak.h"
#include "windows/ui/TEquationForm.h"

namespace {

const QColor TypingBlue(0, 0, 255);
const QColor ReadOnlyTint(255, 244, 217);
const QColor MarkGray(128, 128, 128);

bool IsUndoRedoOrClipboardKey(const QKeyEvent* e) {
  return e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
         e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Copy) ||
         e->matches(QKeySequence::Paste);
}

QTextCharFormat NormalStyle() {
  QTextCharFormat f;
  f.setFontWeight(QFont::Normal);
  f.setFontItalic(false);
  f.setFontUnderline(false);
  return f;
}

// Where a link may begin, compared without regard to case.
const char* const LinkStarts[] = {"http://", "https://", "ftp://", "mailto:", "file:", "www.", "\\\\"};

bool EndsLink(QChar c) {
  return c.isSpace() || c == QChar::ParagraphSeparator || c == '"' || c == '<' || c == '>' ||
         c == '{' || c == '}';
}

// The links of one line, or of lines joined by their paragraph separators
// (no link runs on over one): [start, end) pairs.
std::vector<std::pair<int, int>> FindLinks(QStringView line) {
  std::vector<std::pair<int, int>> links;
  // Every start holds a colon, a backslash or begins with a w: a text
  // without any (most models) is passed over by Qt's fast searches.
  if (!line.contains(u':') && !line.contains(u'\\') && !line.contains(u'w') && !line.contains(u'W')) return links;
  int k = 0;
  const int n = line.size();
  while (k < n) {
    int length = 0;
    // Every start begins with one of these letters: most characters need no
    // comparison.
    const char16_t first = line[k].unicode() | 0x20;
    const bool mayStart = first == u'h' || first == u'f' || first == u'm' || first == u'w' || line[k] == u'\\';
    if (mayStart && (k == 0 || !line[k - 1].isLetterOrNumber())) {
      // A view, not a copy: this runs for every character of a loaded text.
      const QStringView rest = line.sliced(k);
      for (const char* start : LinkStarts) {
        QLatin1StringView s(start);
        if (rest.startsWith(s, Qt::CaseInsensitive)) {
          length = s.size();
          break;
        }
      }
    }
    if (length == 0) {
      ++k;
      continue;
    }
    int end = k + length;
    while (end < n && !EndsLink(line[end])) ++end;
    while (end > k + length && QStringView(u".,;:!?)").contains(line[end - 1])) --end;
    if (end > k + length) links.emplace_back(k, end);
    k = end;
  }
  return links;
}

}  // namespace

QFont EquationsFont() {
  if (!ScreenFonts().Created) CreateScreenFonts();
  const ScreenFontSet& set = ScreenFonts();
  if (set.Fonts.empty()) return QApplication::font();
  return set.Fonts[sfRegular];
}

QString EquationInputText(const QString& text) {
  const int n = text.size();
  QString out(n, Qt::Uninitialized);  // never longer than the input
  const QChar* in = text.constData();
  QChar* d = out.data();
  for (int k = 0; k < n; ++k) {
    const QChar c = in[k];
    const char16_t u = c.unicode();
    if (u >= 0x20 && u < 0x7F) {  // the usual character, written as it is
      *d++ = c;
    } else if (c.isHighSurrogate() && k + 1 < n && in[k + 1].isLowSurrogate()) {
      *d++ = c;
      *d++ = in[++k];
    } else if (c.isSurrogate()) {
      *d++ = QChar(0xFFFD);  // half a character: none a person could have meant
    } else if (u == '\r') {
      if (k + 1 < n && in[k + 1] == QLatin1Char('\n')) ++k;
      *d++ = QLatin1Char('\n');
    } else if (u == '\n' || u == 0x2028 || u == 0x2029) {
      *d++ = QLatin1Char('\n');
    } else {
      *d++ = c;
    }
  }
  out.truncate(static_cast<int>(d - out.constData()));
  return out;
}

namespace {

// The bytes a pane takes as they are: printable ASCII.
bool PlainByte(unsigned char b) { return b >= 0x20 && b < 0x7F; }

// How many bytes from text on are PlainByte, looked at eight at a time: a
// loaded model is mostly such bytes.
std::size_t PlainRun(const char* text, std::size_t n) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    std::uint64_t w;
    std::memcpy(&w, text + k, 8);
    // Nonzero when a byte is below 0x20 or above 0x7E (the lowest such byte
    // is always flagged; the bytes are then looked at one by one).
    if ((((w - 0x20 * ones) & ~w) | (w + ones) | w) & highs) break;
  }
  while (k < n && PlainByte(static_cast<unsigned char>(text[k]))) ++k;
  return k;
}

// What each byte of a code page 1252 text becomes in a pane; null when a
// byte would not become one character, or a plain one not itself.
const std::array<char16_t, 256>* PaneCharacters() {
  static const std::optional<std::array<char16_t, 256>> table = []() -> std::optional<std::array<char16_t, 256>> {
    std::array<char16_t, 256> chars{};
    for (int b = 0; b < 256; ++b) {
      if (b == static_cast<unsigned char>(NameEscape)) continue;  // leads seven bytes: the whole text's way
      const QString one = EquationInputText(QStringFromCp1252(std::string(1, static_cast<char>(b))));
      if (one.size() != 1) return std::nullopt;
      chars[b] = one[0].unicode();
      if (PlainByte(static_cast<unsigned char>(b)) && chars[b] != b) return std::nullopt;
    }
    return chars;
  }();
  return table ? &*table : nullptr;
}

}  // namespace

namespace {

const std::array<char, 256>* PlainTextBytes();

// EquationInputFromCp1252; *asRead (when asked) tells whether the pane gives
// the text back byte for byte: no LF, no CR LF, no byte read back otherwise.
QString PaneTextOf(std::string_view text, bool* asRead) {
  const std::array<char16_t, 256>* chars = PaneCharacters();
  if (asRead) *asRead = false;
  if (chars == nullptr || text.find(NameEscape) != std::string_view::npos)
    return EquationInputText(QStringFromCp1252(std::string(text)));
  const std::array<char, 256>* bytes = asRead ? PlainTextBytes() : nullptr;
  bool same = bytes != nullptr;
  const std::size_t n = text.size();
  QString out;
  out.reserve(static_cast<qsizetype>(n));  // never longer than the input
  for (std::size_t k = 0; k < n; ++k) {
    // A run of plain bytes is widened by Qt's own vector code.
    const std::size_t run = PlainRun(text.data() + k, n - k);
    out.append(QLatin1StringView(text.data() + k, static_cast<qsizetype>(run)));
    k += run;
    if (k == n) break;
    const unsigned char b = static_cast<unsigned char>(text[k]);
    // CR LF is one break.
    if (b == '\r' && k + 1 < n && text[k + 1] == '\n') {
      ++k;
      same = false;
    } else if (same && (*bytes)[b] != static_cast<char>(b)) {
      same = false;
    }
    out.append(QChar((*chars)[b]));
  }
  if (asRead) *asRead = same;
  return out;
}

}  // namespace

QString EquationInputFromCp1252(std::string_view text) { return PaneTextOf(text, nullptr); }

TOwnerDrawMemo::TOwnerDrawMemo(TEquationForm* form, Integer tag, QWidget* parent)
    : QTextEdit(parent), Tag(tag), form_(form) {
  setObjectName(tag == 2 ? "Editor2" : "Editor");
  setUndoRedoEnabled(false);
  setAcceptRichText(true);
  setFrameShape(QFrame::NoFrame);
  setTabChangesFocus(false);
  setLineWrapMode(QTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  cachedText_ = document()->toRawText();
  document()->documentLayout()->installEventFilter(this);
  connect(this, &QTextEdit::selectionChanged, this, [this] { ApplyHiddenSelection(); });
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
    connect(bar, &QScrollBar::sliderPressed, this, [this] { ApplyHiddenSelection(); });
}

// ---- a text built aside ---------------------------------------------------------------

namespace {

// Below this a text goes straight into the shown document: a thread would
// save less than it costs.
qsizetype buildAsideFrom = 262144;

// Events a pane may take while its text is still being built aside: they
// neither read nor change the text, the caret or the layout (a new document
// is laid out and shown anew when it is put in). Focus only starts or stops
// the caret's blinking, which the pane keeps across documents: a window
// brought up while its text is built does not wait for it.
bool LeavesTextAlone(QEvent::Type type) {
  switch (type) {
    case QEvent::Timer:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::DynamicPropertyChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
    case QEvent::ActivationChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ParentChange:
    case QEvent::ParentAboutToChange:
    case QEvent::ZOrderChange:
    case QEvent::UpdateLater:
    case QEvent::UpdateRequest:
    case QEvent::MetaCall:
    case QEvent::DeferredDelete:
    case QEvent::ToolTipChange:
    case QEvent::ReadOnlyChange:
    case QEvent::MouseTrackingChange:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::WinIdChange:
    case QEvent::StatusTip:
    case QEvent::WindowTitleChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
      return true;
    default:
      return false;
  }
}

}  // namespace

struct TOwnerDrawMemo::TTextAside {
  QString Text;
  QString Raw;  // the built document's raw text
  QTextCharFormat Typing;
  // Built by Worker; nothing else touches it until Worker is joined.
  QTextDocument* Doc = nullptr;
  std::thread Worker;
  // The upper pane, which shows the main pane's document.
  QPointer<TOwnerDrawMemo> Upper;
  bool Failed = false;
  // A text put in marks its document modified, as typing would.
  bool Modified = true;
};

void TOwnerDrawMemo::SetBuildAsideFrom(qsizetype characters) { buildAsideFrom = characters; }

TOwnerDrawMemo::~TOwnerDrawMemo() {
  if (!aside_) return;
  aside_->Worker.join();
  delete aside_->Doc;
}

TOwnerDrawMemo* TOwnerDrawMemo::TextOwner() const {
  if (asideOwner_) return asideOwner_;
  return const_cast<TOwnerDrawMemo*>(this);
}

bool TOwnerDrawMemo::TextAside() const {
  const TOwnerDrawMemo* owner = TextOwner();
  return owner->aside_ != nullptr;
}

bool TOwnerDrawMemo::PaintWaitsForText() {
  TOwnerDrawMemo* owner = TextOwner();
  if (!owner->aside_ || owner->putInWaited_ || !ScriptRequestsFollowing()) return false;
  if (!owner->putInWait_) {
    owner->putInWait_ = new QTimer(owner);
    owner->putInWait_->setSingleShot(true);
    connect(owner->putInWait_, &QTimer::timeout, owner, [owner] {
      owner->putInWaited_ = true;
      // The panes' next paints put the text in.
      owner->viewport()->update();
      if (owner->form_ && owner->form_->Editor2 && owner->form_->Editor2 != owner)
        owner->form_->Editor2->viewport()->update();
    });
  }
  if (!owner->putInWait_->isActive()) owner->putInWait_->start(PutInWaitMs);
  return true;
}

void TOwnerDrawMemo::FinishText() const {
  TOwnerDrawMemo* owner = TextOwner();
  if (owner->aside_) owner->PutInTextAside();
  if (emptyShown_) const_cast<TOwnerDrawMemo*>(this)->TakeSharedDocument();
}

bool TOwnerDrawMemo::Closed() const { return viewport()->height() <= 1; }

bool TOwnerDrawMemo::ShowsNoText() const { return emptyShown_ && Closed(); }

void TOwnerDrawMemo::TakeSharedDocument() {
  const QPointer<TOwnerDrawMemo> from = std::exchange(asideOwner_, nullptr);
  if (!from) return;
  QTextDocument* doc = from->QTextEdit::document();
  const QSizeF page = doc->pageSize();
  {
    const QScopedValueRollback<bool> setting(settingText_, true);
    QTextEdit::setDocument(doc);
  }
  delete emptyShown_.data();
  // Taken together, the main pane took it last: the shared page is its own.
  if (doc->pageSize() == page) return;
  if (page.isNull())
    doc->setPageSize(page);
  else
    from->setLineWrapColumnOrWidth(from->lineWrapColumnOrWidth());
}

QTextDocument* TOwnerDrawMemo::document() const {
  FinishText();
  return QTextEdit::document();
}

void TOwnerDrawMemo::setTextCursor(const QTextCursor& cursor) {
  FinishText();
  QTextEdit::setTextCursor(cursor);
}

bool TOwnerDrawMemo::IsModified() const {
  const TOwnerDrawMemo* owner = TextOwner();
  return owner->aside_ ? owner->aside_->Modified : owner->QTextEdit::document()->isModified();
}

void TOwnerDrawMemo::SetModified(bool modified) {
  TOwnerDrawMemo* owner = TextOwner();
  if (owner->aside_)
    owner->aside_->Modified = modified;
  else
    owner->QTextEdit::document()->setModified(modified);
}

void TOwnerDrawMemo::ConnectDocumentChanges() {
  documentChangesConnected_ = true;
  connect(QTextEdit::document(), &QTextDocument::contentsChange, this,
          [this](int position, int removed, int added) { DocumentChanged(position, removed, added); });
}

void TOwnerDrawMemo::EndPutInWait() {
  putInWaited_ = false;
  if (putInWait_) putInWait_->stop();
}

void TOwnerDrawMemo::PutInTextAside() {
  const std::unique_ptr<TTextAside> aside = std::move(aside_);
  EndPutInWait();
  aside->Worker.join();
  TOwnerDrawMemo* upper = aside->Upper.data();
  QTextDocument* fresh = aside->Doc;
  aside->Doc = nullptr;
  if (aside->Failed) {
    // Built here instead (an exception from here reaches the caller, as
    // from a text put in directly).
    fresh->clear();
    QTextCursor(fresh).insertText(aside->Text, aside->Typing);
    aside->Raw = fresh->toRawText();
  }
  const QScopedValueRollback<bool> setting(settingText_, true);
  const QPointer<QTextDocument> old = QTextEdit::document();
  fresh->setModified(aside->Modified);
  fresh->setParent(this);
  // The upper pane closed to its one pixel keeps showing the emptied old
  // document until it opens.
  const bool upperWaits = upper && old && old != fresh && upper->Closed() && upper->QTextEdit::document() == old;
  if (upperWaits) {
    old->disconnect(this);
    old->setParent(upper);
    upper->emptyShown_ = old;
  } else if (upper && !upper->emptyShown_) {
    upper->QTextEdit::setDocument(fresh);
    upper->asideOwner_ = nullptr;
  }
  QTextEdit::setDocument(fresh);
  if (!upperWaits && old && old != fresh) delete old.data();
  // Qt has laid out the lines in view as it took the document, which is
  // what a text put in directly waits for a pane's paint to do.
  fresh->documentLayout()->installEventFilter(this);
  if (documentChangesConnected_) ConnectDocumentChanges();
  // What the pane knew of the text since SetPlainText holds for the new
  // document: nothing changed it meanwhile.
  const bool known = plainTextValid_, normal = normalStyleOnly_;
  WatchDocument();
  plainTextValid_ = known;
  normalStyleOnly_ = normal;
  cachedText_ = std::move(aside->Raw);
  QTextEdit::setTextCursor(QTextCursor(fresh));
  QTextEdit::setCurrentCharFormat(aside->Typing);
}

void TOwnerDrawMemo::DropTextAside() {
  const std::unique_ptr<TTextAside> aside = std::move(aside_);
  EndPutInWait();
  aside->Worker.join();
  delete aside->Doc;
  // The upper pane shares the document the main one keeps, unless it waits
  // closed with an empty one of its own.
  if (TOwnerDrawMemo* upper = aside->Upper.data(); upper && !upper->emptyShown_) upper->asideOwner_ = nullptr;
  // The clear that follows is heard as the text's going; the text after it
  // is typed in the format the dropped one would have left.
  QTextEdit::setCurrentCharFormat(aside->Typing);
}

// ---- text in engine form ----------------------------------------------------------

namespace {

// Every property of want has the same value in have.
bool FormatHolds(const QTextCharFormat& have, const QTextCharFormat& want) {
  const QMap<int, QVariant> wanted = want.properties();
  for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
    if (have.property(it.key()) != it.value()) return false;
  return true;
}

// The style a compile starts from: black, normal.
QTextCharFormat NormalTextFormat() {
  QTextCharFormat f = NormalStyle();
  f.setForeground(QColor(Qt::black));
  return f;
}

// What a pane makes of each character of an engine text and gives back as
// PlainText, one byte for one byte (line ends apart); null when a character
// would not come back as one byte.
const std::array<char, 256>* PlainTextBytes() {
  static const std::optional<std::array<char, 256>> table = []() -> std::optional<std::array<char, 256>> {
    std::array<char, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
      if (b == '\r' || b == '\n') {
        bytes[b] = '\r';
        continue;
      }
      if (b == static_cast<unsigned char>(NameEscape)) continue;  // never met: PaneTextOf takes such a text whole
      const std::string back =
          TextFromQString(EquationInputText(QStringFromCp1252(std::string(1, static_cast<char>(b)))));
      if (back.size() != 1) return std::nullopt;
      bytes[b] = back[0];
      if (PlainByte(static_cast<unsigned char>(b)) && bytes[b] != static_cast<char>(b)) return std::nullopt;
    }
    return bytes;
  }();
  return table ? &*table : nullptr;
}

}  // namespace

std::string TOwnerDrawMemo::PlainText() const {
  if (const std::string* known = KnownPlainText()) return *known;
  // The raw text: a no-break space stays what it is.
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
  text.replace(QChar::LineSeparator, QLatin1Char('\r'));
  std::string out = TextFromQString(text);
  WatchDocument();
  plainText_ = out;
  ++plainTextGeneration_;
  plainTextValid_ = true;
  return out;
}

const std::vector<TOwnerDrawMemo::EscapePlace>& TOwnerDrawMemo::EscapePlaces() const {
  // The engine's offsets come from a text it read, which the pane still
  // knows unless an edit came since; then none is mapped (no text is made
  // again for a position).
  static const std::vector<EscapePlace> none;
  if (!KnownPlainText()) return none;
  if (escapeGeneration_ == plainTextGeneration_) return escapePlaces_;
  escapeGeneration_ = plainTextGeneration_;
  escapePlaces_.clear();
  const std::string_view text = plainText_;
  Integer pane = 0;
  std::size_t last = 0;
  for (std::size_t i = text.find(NameEscape); i != std::string_view::npos; i = text.find(NameEscape, i + 1)) {
    char32_t cp = 0;
    const std::size_t n = NameEscapeAt(text, i, cp);
    if (n == 0) continue;
    pane += static_cast<Integer>(i - last);
    const Integer units = cp >= 0x10000 && cp <= 0x10FFFF ? 2 : 1;
    escapePlaces_.push_back({static_cast<Integer>(i), pane, units});
    pane += units;
    last = i + n;
    i = last - 1;
  }
  return escapePlaces_;
}

Integer TOwnerDrawMemo::MapPosition(Integer at, bool fromText) const {
  const std::vector<EscapePlace>& places = EscapePlaces();
  const auto start = [fromText](const EscapePlace& p) { return fromText ? p.Text : p.Pane; };
  auto after = std::upper_bound(places.begin(), places.end(), at,
                                [&](Integer v, const EscapePlace& p) { return v < start(p); });
  if (after == places.begin()) return at;
  const EscapePlace& p = *(after - 1);
  const Integer inside = at - start(p);
  const Integer escape = static_cast<Integer>(NameEscapeLength);
  const Integer fromLength = fromText ? escape : p.Units, toLength = fromText ? p.Units : escape;
  const Integer toStart = fromText ? p.Pane : p.Text;
  return inside < fromLength ? toStart : toStart + toLength + inside - fromLength;
}

void TOwnerDrawMemo::WatchDocument() const {
  QTextDocument* doc = QTextEdit::document();
  if (watchedDoc_ == doc) return;
  // Any change of the document, of characters or of formats, ends what the
  // pane knows of it.
  connect(doc, &QTextDocument::contentsChange, this, [this, doc] {
    if (watchedDoc_ != doc) return;
    plainTextValid_ = false;
    normalStyleOnly_ = false;
    std::string().swap(plainText_);
  });
  watchedDoc_ = doc;
  plainTextValid_ = false;
  normalStyleOnly_ = false;
}

void TOwnerDrawMemo::SetPlainText(std::string_view text) {
  // A text still being built aside is not put in only to be cleared: this
  // one replaces it as a whole. One the main pane builds is put in first.
  if (aside_) DropTextAside();
  FinishText();
  // A view of the pane's own copy would not outlive the clear below.
  if (!text.empty() && !plainText_.empty() &&
      !std::less<const char*>()(text.data(), plainText_.data()) &&
      std::less<const char*>()(text.data(), plainText_.data() + plainText_.size())) {
    const std::string own(text);
    SetPlainText(own);
    return;
  }
  QTextCharFormat typing = currentCharFormat();
  const QScopedValueRollback<bool> setting(settingText_, true);
  QTextDocument* doc = document();
  // Inserted in the typing format: no second pass over a large text to
  // format it.
  doc->clear();
  // A page of no size: Qt's layout then shapes no line, neither now nor
  // for the colours of a compile, until EnsureLayout gives the page back.
  doc->setPageSize(QSizeF(0, 0));
  bool asRead = false;
  QString paneText = PaneTextOf(text, &asRead);
  // A long text is built aside while the GUI thread goes on; the change
  // rules run now, as for a text put in here. Only the main pane of a
  // window builds aside (the upper one shows its document).
  const bool aside = paneText.size() >= buildAsideFrom && form_ != nullptr && Tag == 1 && form_->Editor == this &&
                     !LibraryLoading && QThread::idealThreadCount() > 1;
  if (aside) {
    auto built = std::make_unique<TTextAside>();
    built->Doc = doc->clone();
    built->Doc->setUndoRedoEnabled(false);
    built->Typing = typing;
    built->Text = std::move(paneText);
    // The worker's own format: Qt caches a format's hash in its shared data.
    QTextCharFormat own;
    const QMap<int, QVariant> properties = typing.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) own.setProperty(it.key(), it.value());
    TTextAside* a = built.get();
    // While a script's requests follow one another the text is likely
    // replaced before it is shown: the request's calculation goes first.
    const bool yield = ScriptRequestsFollowing();
    try {
      a->Worker = std::thread([a, own, yield] {
        if (yield) YieldCallingThread();
        try {
          QTextCursor(a->Doc).insertText(a->Text, own);
          a->Raw = a->Doc->toRawText();
        } catch (...) {
          a->Failed = true;
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: the text goes in here.
      paneText = std::move(built->Text);
      delete built->Doc;
      built.reset();
    }
    if (built) {
      aside_ = std::move(built);
      EndPutInWait();
      if (form_->Editor2 != nullptr && form_->Editor2 != this) {
        aside_->Upper = form_->Editor2;
        form_->Editor2->asideOwner_ = this;
      }
      if (!aside_->Text.isEmpty()) TextChangeRules(0, int(aside_->Text.size()), aside_->Text.size());
    }
  }
  if (!aside_) {
    QTextCursor insert(doc);
    insert.insertText(paneText, typing);
  }
  WatchDocument();
  // The compile that follows reads the text back: taken from the input, not
  // from the document's thousands of blocks.
  if (asRead) {
    plainText_.assign(text);
    ++plainTextGeneration_;
    plainTextValid_ = true;
  } else if (const std::array<char, 256>* bytes = PlainTextBytes();
             bytes && text.find(NameEscape) == std::string_view::npos) {
    std::string back(text.size(), '\0');
    char* out = back.data();
    const std::size_t n = text.size();
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t run = PlainRun(text.data() + k, n - k);
      std::memcpy(out, text.data() + k, run);
      out += run;
      k += run;
      if (k == n) break;
      if (text[k] == '\r' && k + 1 < n && text[k + 1] == '\n') ++k;
      *out++ = (*bytes)[static_cast<unsigned char>(text[k])];
    }
    back.resize(static_cast<std::size_t>(out - back.data()));
    plainText_ = std::move(back);
    ++plainTextGeneration_;
    plainTextValid_ = true;
  }
  normalStyleOnly_ = FormatHolds(typing, NormalTextFormat());
  if (QWidget* shownIn = window(); shownIn != layoutWindow_) {
    if (layoutWindow_) layoutWindow_->removeEventFilter(this);
    layoutWindow_ = shownIn;
    shownIn->installEventFilter(this);
  }
  // A text built aside gets its caret as it is put in.
  if (aside_) return;
  QTextCursor start(doc);
  setTextCursor(start);
  setCurrentCharFormat(typing);
}

bool TOwnerDrawMemo::LayoutDeferred() const { return TextAside() || QTextEdit::document()->pageSize().isNull(); }

void TOwnerDrawMemo::EnsureLayout() {
  FinishText();
  if (!LayoutDeferred()) return;
  // Qt's own relayout sizes the page for the wrap mode; the text is then
  // laid out from the top, the rest in the background.
  setLineWrapColumnOrWidth(lineWrapColumnOrWidth());
}

// ---- operations of the control ------------------------------------------------------

namespace {

QTextCursor RangeCursor(QTextDocument* doc, int from, int to) {
  const int last = doc->characterCount() - 1;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, from, last);
  QTextCursor c(doc);
  c.setPosition(from);
  c.setPosition(to, QTextCursor::KeepAnchor);
  return c;
}

}  // namespace

void TOwnerDrawMemo::SetComment(Integer Start, Integer Stop, Integer CommentTypeNo) {
  if (LibraryLoading || Start < 0 || Stop < 0) return;
  const Integer from = Start < 2 ? 0 : Start - 2;
  const Integer length = Stop - Start + 2;
  if (length <= 0) return;
  QTextCursor c = RangeCursor(document(), from, from + length);
  QTextCharFormat f;
  f.setForeground(QColor(Qt::black));
  switch (CommentTypeNo) {
    case 0:
    case 1: {
      const FormatInfoRec& info = ActiveFormatInfo;
      f.setForeground(QColorFromBGR(RGBOfColorIndex(info.CommentColorNo[CommentTypeNo])));
      switch (info.CommentStyleNo[CommentTypeNo]) {
        case 0: f.merge(NormalStyle()); break;
        case 1: f.merge(NormalStyle()); f.setFontItalic(true); break;
        case 2: f.merge(NormalStyle()); f.setFontWeight(QFont::Bold); break;
        case 3: f.merge(NormalStyle()); f.setFontUnderline(true); break;
        default: break;
      }
      break;
    }
    case 8: f.setForeground(QColor(0, 128, 128)); break;
    case 9: f.setForeground(QColor(192, 192, 192)); break;
    default: break;
  }
  // Opened only here: a pass that colours nothing leaves a text built aside
  // alone.
  if (batchColourings_ && !colouringBatch_) {
    colouringBatch_.emplace(c.document());
    colouringBatch_->beginEditBlock();
  }
  c.mergeCharFormat(f);
}

void TOwnerDrawMemo::BatchColourings(Boolean on) {
  batchColourings_ = on;
  if (on || !colouringBatch_) return;
  colouringBatch_->endEditBlock();
  colouringBatch_.reset();
}

void TOwnerDrawMemo::SetNormalFont(Integer Start, Integer Stop) {
  if (LibraryLoading) return;
  // A text read in the style, or made so by the last call, that has not
  // changed since has nothing to change: no walk of its blocks.
  if (normalStyleOnly_ && (TextAside() || watchedDoc_ == QTextEdit::document())) return;
  QTextDocument* doc = document();
  const int last = doc->characterCount() - 1;
  const QTextCursor range = Stop < 0 ? RangeCursor(doc, 0, last) : RangeCursor(doc, Start, Stop + 1);
  const int from = range.selectionStart(), to = range.selectionEnd();
  const QTextCharFormat f = NormalTextFormat();
  // Only the pieces not yet in that style change: a text compiled again
  // unchanged is neither reformatted nor laid out again.
  std::vector<std::pair<int, int>> pieces;
  auto add = [&pieces](int a, int b) {
    if (!pieces.empty() && pieces.back().second >= a)
      pieces.back().second = std::max(pieces.back().second, b);
    else
      pieces.emplace_back(a, b);
  };
  // The document keeps each distinct format once: a format index judged once
  // is judged for every fragment that uses it (a long text has a handful).
  std::vector<std::pair<int, bool>> judged;
  auto holds = [&](int index, const auto& formatOf) {
    for (const auto& [known, verdict] : judged)
      if (known == index) return verdict;
    const bool verdict = FormatHolds(formatOf(), f);
    if (judged.size() < 64) judged.emplace_back(index, verdict);
    return verdict;
  };
  for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid() || holds(frag.charFormatIndex(), [&] { return frag.charFormat(); })) continue;
      const int a = std::max(frag.position(), from), e = std::min(frag.position() + frag.length(), to);
      if (a < e) add(a, e);
    }
    // The paragraph mark carries a format of its own (that of the next block).
    const int mark = b.position() + b.length() - 1;
    if (mark >= from && mark < to) {
      const QTextBlock next = b.next();
      if (next.isValid() && !holds(next.charFormatIndex(), [&] { return next.charFormat(); })) add(mark, mark + 1);
    }
  }
  // One edit for all pieces: the layout follows once, not once per piece
  // from there to the end (quadratic in the comments of a long text).
  std::optional<QTextCursor> edit;
  if (pieces.size() > 1) {
    edit.emplace(doc);
    edit->beginEditBlock();
  }
  for (const auto& [a, e] : pieces) {
    QTextCursor c = RangeCursor(doc, a, e);
    c.mergeCharFormat(f);
    // The links keep their mark.
    QueueLinkScan(a, e);
  }
  if (edit) edit->endEditBlock();
  if (from == 0 && to == last) {
    WatchDocument();
    normalStyleOnly_ = true;
  }
}

void TOwnerDrawMemo::doClear() {
  clear();
  const QFont font = EquationsFont();
  document()->setDefaultFont(font);
  setFont(font);
  QTextCharFormat typing;
  typing.setFont(font);
  typing.setForeground(ActiveFormatInfo.HiliteComments > 0 ? TypingBlue : QColor(Qt::black));
  setTextCursor(QTextCursor(document()));
  setCurrentCharFormat(typing);
  // Only the text and the margins' marks changed: the rest of the window
  // (status bar, splitter, frame) keeps its pixels.
  if (form_)
    for (QWidget* margin : {form_->Image1, form_->Image2})
      if (margin) margin->update();
}

Integer TOwnerDrawMemo::LineFromChar(Integer Char) const {
  const int last = document()->characterCount() - 1;
  return document()->findBlock(std::clamp<int>(Char, 0, last)).blockNumber();
}

Integer TOwnerDrawMemo::LineIndex(Integer LineNo) const {
  QTextBlock b = document()->findBlockByNumber(LineNo);
  return b.isValid() ? b.position() : -1;
}

void TOwnerDrawMemo::myScrollTo(Integer StartPos, Integer StopPos, Integer LineNo) {
  if (LineNo < 0) return;
  SetSelection(StartPos, StopPos - StartPos);
  ScrollLines(LineFromChar(StartPos) - FirstVisibleLine());
}

void TOwnerDrawMemo::doBookmark(Integer lineNo) {
  if (lineNo <= 0 || lineNo > document()->blockCount()) return;
  const Integer at = LineIndex(lineNo - 1);
  myScrollTo(at, at, lineNo);
}

void TOwnerDrawMemo::GetPosition(Integer& Char, Integer& Line, Integer& R) const {
  R = CharacterUnder(viewport()->mapFromGlobal(QCursor::pos()));
  const Integer line = LineFromChar(R);
  Line = line + 1;
  Char = R - LineIndex(line) + 1;
}

void TOwnerDrawMemo::SetLineSpacing(Integer lineSpacing) {
  // Twips to device pixels.
  const qreal pixels = static_cast<qreal>(lineSpacing) * logicalDpiY() / 1440.0;
  QTextBlockFormat b;
  b.setTopMargin(pixels);
  b.setBottomMargin(pixels);
  QTextCursor c = textCursor();
  c.mergeBlockFormat(b);
}

Boolean TOwnerDrawMemo::CheckUnhilite() const {
  QTextCursor c = textCursor();
  QTextCharFormat f;
  if (c.hasSelection()) {
    QTextCursor first(document());
    first.setPosition(c.selectionStart() + 1);
    f = first.charFormat();
  } else {
    f = c.charFormat();
  }
  if (!f.hasProperty(QTextFormat::BackgroundBrush) || f.background().style() == Qt::NoBrush) return false;
  const QRgb rgb = f.background().color().rgb() & 0xFFFFFF;
  return rgb != 0 && rgb != 0xFFFFFF;
}

void TOwnerDrawMemo::SetStatusBar() {
  if (!form_) return;
  StatusBarInput input;
  input.StatusOn = form_->StatusOn;
  // The caret's place, as typing and the arrow keys move it.
  const Integer caret = textCursor().position();
  const Integer line = LineFromChar(caret);
  input.Line = line + 1;
  input.Char = caret - LineIndex(line) + 1;
  input.Overwrite = overwriteMode();
  input.CapsLock = CapsLock;
  const auto texts = EquationStatusTexts(input);
  for (Integer k = 0; k < StatusPanelCount; ++k)
    if (texts[k] && form_->StatusBar[k]) form_->StatusBar[k]->setText(QStringFromCp1252(*texts[k]));
}

void TOwnerDrawMemo::ContinueMarks() {
  if (!form_ || form_->UpdateSuppressed) return;
  QWidget* image = Tag == 2 ? form_->Image2 : form_->Image1;
  if (image) image->update();
}

Boolean TOwnerDrawMemo::CanMUndo() const { return ::CanMUndo(); }
Boolean TOwnerDrawMemo::CanMRedo() const { return ::CanMRedo(); }

void TOwnerDrawMemo::MarkUnmatchedParens(Integer line) {
  QTextBlock b = document()->findBlockByNumber(line);
  if (!b.isValid()) return;
  QTextCursor whole(b);
  whole.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  if (whole.hasSelection()) whole.mergeCharFormat(NormalStyle());
  const Integer k = FindUnmatchedParen(Cp1252FromQString(b.text()));
  if (k >= 0) {
    QTextCursor paren = RangeCursor(document(), b.position() + k, b.position() + k + 1);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    paren.mergeCharFormat(bold);
  }
  if (!textCursor().hasSelection()) mergeCurrentCharFormat(NormalStyle());
}

// ---- handlers ------------------------------------------------------------------------

void TOwnerDrawMemo::DocumentChanged(int position, int charsRemoved, int charsAdded) {
  if (charsRemoved == charsAdded) {
    // Colours, styles and link marks change no character.
    QTextCursor c = RangeCursor(document(), position, position + charsAdded);
    if (c.selectedText() == cachedText_.mid(position, c.selectionEnd() - c.selectionStart()) &&
        document()->characterCount() - 1 == cachedText_.size())
      return;
  }
  cachedText_ = document()->toRawText();
  TextChangeRules(position, charsAdded, document()->characterCount() - 1);
}

void TOwnerDrawMemo::TextChangeRules(int position, int charsAdded, Integer length) {
  QueueLinkScan(position, position + charsAdded);

  if ((form_ && form_->UpdateSuppressed) || LibraryLoading) return;
  CompiledModelCurrent = false;
  // An edit, not a whole new text (that keeps the colours it came with).
  if (!settingText_) {
    typedFrom_ = typedFrom_ < 0 ? position : std::min<Integer>(typedFrom_, position);
    typedTo_ = std::max<Integer>(typedTo_, position + charsAdded);
  }
  if (length != LastTextLen && form_) form_->HideSolution();
  if (form_) form_->didHide = false;
  LastsbMax = static_cast<Cardinal>(std::max(0, horizontalScrollBar()->maximum()));
  DocumentUnchanged = false;
  LastTextLen = length;
  if (Tag == 1) ContinueMarks();
}

void TOwnerDrawMemo::SelectionChanged() {
  // A line break is one character here: a selection of exactly the break
  // pair cannot occur, so only the hint goes.
  QToolTip::hideText();
}

Boolean TOwnerDrawMemo::RoomFor(Integer added) const {
  const QTextCursor c = textCursor();
  const Integer length = document()->characterCount() - 1;
  return length - (c.selectionEnd() - c.selectionStart()) + added <= TextLimit;
}

Integer TOwnerDrawMemo::CharacterUnder(const QPoint& viewportPoint) const {
  const_cast<TOwnerDrawMemo*>(this)->EnsureLayout();
  QTextCursor c = cursorForPosition(viewportPoint);
  Integer p = c.position();
  // The boundary nearest to the point: the character is the one left of it
  // when the point lies left of that boundary.
  const QRect r = cursorRect(c);
  if (viewportPoint.x() < r.left() && p > c.block().position()) --p;
  return p;
}

void TOwnerDrawMemo::QueueLinkScan(Integer from, Integer to) {
  const bool queued = linkScanFrom_ >= 0;
  linkScanFrom_ = queued ? std::min(linkScanFrom_, from) : from;
  linkScanTo_ = queued ? std::max(linkScanTo_, to) : to;
  if (queued) return;
  QTimer::singleShot(0, this, [this] { RunQueuedLinkScan(); });
}

void TOwnerDrawMemo::RunQueuedLinkScan() {
  // Not while a calculation runs (its message pump would pay for the scan),
  // nor while a script's requests follow one another.
  if (CalculationInProgress || ScriptRequestsFollowing()) {
    QTimer::singleShot(LinkScanRetryMs, this, [this] { RunQueuedLinkScan(); });
    return;
  }
  const Integer from = linkScanFrom_, to = linkScanTo_;
  linkScanFrom_ = linkScanTo_ = -1;
  if (typedFrom_ >= 0) ColourTypedText(typedFrom_, typedTo_);
  typedFrom_ = typedTo_ = -1;
  if (from >= 0) ScanLinks(from, to);
}

void TOwnerDrawMemo::ColourTypedText(Integer from, Integer to) {
  if (LibraryLoading || Compiling.ShowIt || (form_ && form_->UpdateSuppressed)) return;
  QTextDocument* doc = document();
  const int last = doc->characterCount() - 1;
  const QTextBlock first = doc->findBlock(std::clamp<int>(from, 0, last));
  const QTextBlock stop = doc->findBlock(std::clamp<int>(to, 0, last)).next();
  const Integer spanFrom = first.position();
  const Integer spanTo = stop.isValid() ? stop.position() : last;
  // Ranges that start below the changed lines are not used. They are found
  // in the engine's text, where a character outside code page 1252 is its
  // escape: their ends are moved to where the pane has them.
  std::vector<TypedColourRange> ranges = TypedColourRanges(PlainText(), TextPosition(spanTo));
  for (TypedColourRange& r : ranges) {
    r.From = PanePosition(r.From);
    r.To = PanePosition(r.To);
  }
  // The rest of the changed lines is black, whatever colour it was typed in
  // (the typing colour, or a comment's the caret stood after); other styles
  // stay.
  const QColor black(Qt::black);
  auto isColoured = [&](const QTextCharFormat& f) {
    return f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() != black;
  };
  QTextCharFormat blackFormat;
  blackFormat.setForeground(black);
  std::vector<std::pair<int, int>> resets;
  for (QTextBlock b = first; b.isValid() && b != stop; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || !isColoured(fragment.charFormat())) continue;
      int p = fragment.position();
      const int end = p + fragment.length();
      for (const TypedColourRange& r : ranges) {
        if (r.To <= p) continue;
        if (r.From >= end) break;
        if (r.From > p) resets.emplace_back(p, static_cast<int>(r.From));
        p = std::max(p, static_cast<int>(r.To));
        if (p >= end) break;
      }
      if (p < end) resets.emplace_back(p, end);
    }
  }
  for (const auto& [a, e] : resets) RangeCursor(doc, a, e).mergeCharFormat(blackFormat);
  for (const TypedColourRange& r : ranges) {
    if (r.To <= spanFrom) continue;
    if (r.From >= spanTo) break;
    SetComment(r.From + 2, r.To, r.Kind);
  }
}

namespace {

// Marks the text of [from, to) of the document as a link unless it is one.
void MarkLink(QTextDocument* doc, int from, int to, const QString& href) {
  for (int k = from; k < to; ++k) {
    QTextCursor at(doc);
    at.setPosition(k + 1);
    const QTextCharFormat f = at.charFormat();
    if (!(f.isAnchor() && f.anchorHref() == href && f.fontUnderline())) {
      QTextCharFormat mark;
      mark.setAnchor(true);
      mark.setAnchorHref(href);
      mark.setFontUnderline(true);
      mark.setUnderlineColor(TypingBlue);
      RangeCursor(doc, from, to).mergeCharFormat(mark);
      return;
    }
  }
}

bool HasAnchorFormat(const QTextDocument* doc) {
  for (const QTextFormat& f : doc->allFormats())
    if (f.isCharFormat() && f.toCharFormat().isAnchor()) return true;
  return false;
}

}  // namespace

void TOwnerDrawMemo::ScanLinks(Integer from, Integer to) {
  QTextDocument* doc = document();
  const int last = doc->characterCount() - 1;
  QTextBlock b = doc->findBlock(std::clamp<int>(from, 0, last));
  const QTextBlock stop = doc->findBlock(std::clamp<int>(to, 0, last)).next();
  // Without a link mark anywhere (a text just loaded) no mark can be stale:
  // the lines are searched as one text.
  if (b.isValid() && cachedText_.size() == last && !HasAnchorFormat(doc)) {
    const int start = b.position();
    const int end = stop.isValid() ? stop.position() : last;
    if (end <= start) return;
    const QStringView text = QStringView(cachedText_).sliced(start, end - start);
    for (const auto& [a, e] : FindLinks(text))
      MarkLink(doc, start + a, start + e, text.sliced(a, e - a).toString());
    return;
  }
  for (; b.isValid() && b != stop; b = b.next()) {
    const auto links = FindLinks(b.text());
    auto inLink = [&](int offset) {
      for (const auto& l : links)
        if (offset >= l.first && offset < l.second) return true;
      return false;
    };
    // Marks of text that no longer is a link go (collected first: a format
    // change invalidates the fragment iterator).
    std::vector<std::pair<int, int>> stale;
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid() || !frag.charFormat().isAnchor()) continue;
      for (int k = 0; k < frag.length(); ++k) {
        const int at = frag.position() + k;
        if (inLink(at - b.position())) continue;
        if (!stale.empty() && stale.back().second == at)
          stale.back().second = at + 1;
        else
          stale.emplace_back(at, at + 1);
      }
    }
    for (const auto& range : stale) {
      QTextCursor c = RangeCursor(doc, range.first, range.second);
      QTextCharFormat f;
      f.setAnchor(false);
      f.setAnchorHref(QString());
      f.setFontUnderline(false);
      c.mergeCharFormat(f);
    }
    for (const auto& l : links)
      MarkLink(doc, b.position() + l.first, b.position() + l.second, b.text().mid(l.first, l.second - l.first));
  }
}

QTextBlock TOwnerDrawMemo::BlockAtHeight(qreal y) const {
  const QTextDocument* doc = document();
  const QAbstractTextDocumentLayout* layout = doc->documentLayout();
  const int count = doc->blockCount();
  const auto above = [&](int n) { return layout->blockBoundingRect(doc->findBlockByNumber(n)).top() < y; };
  // Steps that double from the top first: the layout below the view is not
  // asked for when the view is near the top.
  int low = 0, step = 1;
  while (low + step < count && above(low + step)) {
    low += step;
    step *= 2;
  }
  int high = std::min(count, low + step);
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    if (above(mid))
      low = mid;
    else
      high = mid;
  }
  return doc->findBlockByNumber(low);
}

std::vector<QPointF> TOwnerDrawMemo::MarginMarks(const QWidget* image) const {
  std::vector<QPointF> marks;
  // Marks come with the pane's own first paint, which lays the text out.
  if ((form_ && form_->UpdateSuppressed) || LayoutDeferred()) return marks;
  const FormatInfoRec& info = ActiveFormatInfo;
  if (!info.WordWrap || !info.ShowLineBreaks || LibraryLoading) return marks;
  const int top = image->mapFromGlobal(viewport()->mapToGlobal(QPoint(0, 0))).y();
  const int scroll = verticalScrollBar()->value();
  const int height = viewport()->height();
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  bool firstVisibleSeen = false;
  for (QTextBlock b = BlockAtHeight(scroll); b.isValid(); b = b.next()) {
    const QRectF box = layout->blockBoundingRect(b);
    if (box.top() - scroll > height) break;
    QTextLayout* lines = b.layout();
    if (!lines) continue;
    // Characters of the line not yet covered by its display lines.
    int remaining = b.length() - 1;
    for (int k = 0; k < lines->lineCount(); ++k) {
      const QTextLine line = lines->lineAt(k);
      const qreal y = box.top() + line.y() - scroll;
      const bool visible = y + line.height() > 0 && y < height;
      if (k > 0 && remaining > 1 && visible && firstVisibleSeen) marks.emplace_back(2, top + y + line.ascent());
      if (visible) firstVisibleSeen = true;
      remaining -= line.textLength();
    }
  }
  return marks;
}

void TOwnerDrawMemo::PaintMargin(QPainter& painter, QWidget* image, Boolean whole) {
  const bool readOnly = form_ && form_->isReadOnly;
  painter.fillRect(image->rect(), readOnly ? ReadOnlyTint : QColor(Qt::white));
  std::vector<QPointF> marks = MarginMarks(image);
  if (!marks.empty()) {
    painter.setFont(font());
    painter.setPen(MarkGray);
    const QString mark(QChar(static_cast<char16_t>(SymbolCharToUnicode(static_cast<char>(188)))));
    for (const QPointF& at : marks) painter.drawText(at, mark);
  }
  // Part of the margin may still show older marks.
  if (whole)
    shownMarks_ = std::move(marks);
  else
    shownMarks_.reset();
}

// ---- TUndoPane / TSearchPane --------------------------------------------------------------

Boolean TOwnerDrawMemo::SaveRichText(std::string& out) {
  out = document()->toHtml().toStdString();
  return true;
}

Boolean TOwnerDrawMemo::LoadRichText(const std::string& data) {
  if (data.empty()) return false;
  const QScopedValueRollback<bool> setting(settingText_, true);
  document()->setHtml(QString::fromUtf8(data.data(), static_cast<int>(data.size())));
  return true;
}

Integer TOwnerDrawMemo::FirstVisibleLine() const {
  // A text not yet shown is shown from its top.
  if (LayoutDeferred()) return 0;
  // One pixel down: a line that ends at the top edge is not visible. Found
  // by the blocks' places: Qt's hit test answers the last block while a
  // long text is still being laid out.
  return BlockAtHeight(verticalScrollBar()->value() + 1).blockNumber();
}

void TOwnerDrawMemo::ScrollLines(Integer lines) {
  // A text being built aside is shown from its top when it is put in.
  if ((TextAside() || emptyShown_) && lines <= 0) return;
  const Integer count = document()->blockCount();
  const Integer target = std::clamp<Integer>(FirstVisibleLine() + lines, 0, count - 1);
  if (target == 0) {
    verticalScrollBar()->setValue(0);
    return;
  }
  EnsureLayout();
  const QTextBlock b = document()->findBlockByNumber(target);
  const QRectF box = document()->documentLayout()->blockBoundingRect(b);
  verticalScrollBar()->setValue(static_cast<int>(box.top()));
}

// A text being built aside has its caret at the start.
Integer TOwnerDrawMemo::SelStart() const { return TextAside() ? 0 : textCursor().selectionStart(); }

Integer TOwnerDrawMemo::SelLength() const {
  if (TextAside()) return 0;
  const QTextCursor c = textCursor();
  return c.selectionEnd() - c.selectionStart();
}

void TOwnerDrawMemo::SetSelection(Integer start, Integer length) {
  // Where the caret of a text being built aside already is.
  if (TextAside() && start <= 0 && length <= 0) return;
  const auto [from, to] = SelectionBounds(start, length);
  // Qt scrolls a caret below the top into view: that needs the layout.
  if (to > 0) EnsureLayout();
  QTextCursor c(document());
  c.setPosition(from);
  c.setPosition(to, QTextCursor::KeepAnchor);
  setTextCursor(c);
}

std::pair<int, int> TOwnerDrawMemo::SelectionBounds(Integer start, Integer length) const {
  const int last = document()->characterCount() - 1;
  const int from = std::clamp<int>(start, 0, last);
  return {from, std::clamp<int>(start + std::max<Integer>(length, 0), from, last)};
}

Boolean TOwnerDrawMemo::HoldsSelection(Integer start, Integer length) const {
  if (LayoutDeferred()) return false;
  const auto [from, to] = SelectionBounds(start, length);
  const QTextCursor now = textCursor();
  if (now.anchor() != from || now.position() != to) return false;
  QTextCursor again(document());
  again.setPosition(from);
  again.setPosition(to, QTextCursor::KeepAnchor);
  if (again.charFormat() != now.charFormat()) return false;
  // Qt brings a caret (with 5 pixels either side) into view.
  return viewport()->rect().contains(cursorRect(now).adjusted(-5, 0, 5, 0));
}

void TOwnerDrawMemo::SuspendUpdates(Boolean on) {
  if (on == suspended_) return;
  suspended_ = on;
  // Held paints leave the viewport's pixels as they were: no background is
  // laid under them.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, on);
  if (on) return;
  const QRegion held = std::exchange(heldPaint_, QRegion());
  if (!held.isEmpty()) viewport()->update(held);
}

void TOwnerDrawMemo::HideSelection(Boolean hidden) {
  selectionHidden_ = hidden;
  if (hidden) {
    ApplyHiddenSelection();
    return;
  }
  if (!shownPalette_) return;
  QPalette before = *std::exchange(shownPalette_, std::nullopt);
  // The background may have changed meanwhile (protection).
  const QPalette now = palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
    before.setColor(g, QPalette::Base, now.color(g, QPalette::Base));
  setPalette(before);
}

void TOwnerDrawMemo::ApplyHiddenSelection() {
  if (!selectionHidden_ || shownPalette_) return;
  // A text being built aside has none selected.
  const bool selected = !TextAside() && !emptyShown_ && textCursor().hasSelection();
  if (!selected && !verticalScrollBar()->isSliderDown() && !horizontalScrollBar()->isSliderDown()) return;
  QPalette pal = palette();
  shownPalette_ = pal;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(g, QPalette::Highlight, pal.color(g, QPalette::Base));
    pal.setColor(g, QPalette::HighlightedText, pal.color(g, QPalette::Text));
  }
  setPalette(pal);
}

void TOwnerDrawMemo::ReplaceSelection(const std::string& text) {
  QTextCursor c = textCursor();
  c.insertText(EquationInputText(QStringFromCp1252(text)));
  setTextCursor(c);
}

// ---- events ------------------------------------------------------------------------------

bool TOwnerDrawMemo::event(QEvent* e) {
  // The pane's own paint is its frame's; the text is the viewport's.
  if (e->type() != QEvent::Paint && !LeavesTextAlone(e->type())) FinishText();
  // The key may have been switched while another window had the focus.
  if (e->type() == QEvent::FocusIn) CapsLock = CapsLockState();
  if (e->type() == QEvent::ShortcutOverride && form_ &&
      IsUndoRedoOrClipboardKey(static_cast<QKeyEvent*>(e))) {
    // These keys run the window's commands, not the control's own.
    e->accept();
    return true;
  }
  return QTextEdit::event(e);
}

bool TOwnerDrawMemo::viewportEvent(QEvent* e) {
  // A paint held while the redraw is suspended is asked for again after it.
  // Nor does a closed pane waiting for its document take it to paint its pixel.
  const bool waits = e->type() == QEvent::Paint && (ShowsNoText() || PaintWaitsForText());
  if (!(e->type() == QEvent::Paint && suspended_) && !waits && !LeavesTextAlone(e->type())) FinishText();
  return QTextEdit::viewportEvent(e);
}

QVariant TOwnerDrawMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  FinishText();
  return QTextEdit::inputMethodQuery(query);
}

bool TOwnerDrawMemo::eventFilter(QObject* watched, QEvent* e) {
  // A text waiting for its layout is laid out as its window starts a paint,
  // so that what the layout changes (the view, the scroll bars) is painted
  // in that one pass.
  if (e->type() == QEvent::UpdateRequest && watched == window() && LayoutDeferred() && !suspended_ && !ShowsNoText() &&
      !LibraryLoading && isVisible() && !PaintWaitsForText())
    EnsureLayout();
  // Qt lays a long text out in steps on a timer once it is shown. A
  // calculation's message pump would pay for every step; they wait for its
  // end, and for a pause in a script's requests (the next may replace the
  // text), while the lines on the screen are laid out as they are painted.
  if (e->type() == QEvent::Timer && (CalculationInProgress || ScriptRequestsFollowing()) &&
      watched == QTextEdit::document()->documentLayout()) {
    // Only the stepping timer: the layout's other one fires at once and
    // stops itself, and held back it would fire again without end.
    const int id = static_cast<QTimerEvent*>(e)->timerId();
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(watched->thread()))
      for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(watched))
        if (timer.timerId == id && timer.interval > 0) return true;
  }
  return QTextEdit::eventFilter(watched, e);
}

std::optional<TypedEdit> TOwnerDrawMemo::TypedEditOf(const QKeyEvent& e) const {
  if (isReadOnly()) return std::nullopt;
  const int key = e.key();
  if (key == Qt::Key_Backspace) return TypedEdit::EraseBack;
  if (key == Qt::Key_Delete || key == Qt::Key_Clear) return TypedEdit::EraseForward;
  if (e.modifiers() & Qt::ControlModifier) return std::nullopt;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return TypedEdit::LineBreak;
  const QString text = e.text();
  const bool insertsText = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c.isPrint() || c.isSurrogate() || c == QLatin1Char('\t');
  });
  if (insertsText) return TypedEdit::Insert;
  return std::nullopt;
}

void TOwnerDrawMemo::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers();
  if (form_ && IsUndoRedoOrClipboardKey(e)) {
    if (e->matches(QKeySequence::Undo)) form_->Undo();
    else if (e->matches(QKeySequence::Redo)) form_->Redo();
    else if (e->matches(QKeySequence::Cut)) form_->Cut1Click();
    else if (e->matches(QKeySequence::Copy)) form_->Copy1Click();
    else form_->Paste1Click();
    e->accept();
    return;
  }
  if (key == Qt::Key_CapsLock) {
    QTextEdit::keyPressEvent(e);
    return;
  }
  if (key == Qt::Key_Insert) {
    if (mods == Qt::NoModifier) setOverwriteMode(!overwriteMode());
    e->accept();
    return;
  }
  const std::optional<TypedEdit> edit = TypedEditOf(*e);
  if (edit && typingRun_.StartsStep(*edit, SelStart(), SelLength())) SaveUndoSnapshot(*this);
  PressKey(e);
  if (edit) typingRun_.Made(*edit, SelStart());
}

void TOwnerDrawMemo::PressKey(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers();
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && (mods & Qt::ControlModifier)) {
    const std::string text = PlainText();
    QTextCursor c = textCursor();
    const Integer target = EquationWordBreakProc(
        text, c.position(), key == Qt::Key_Left ? wbMoveWordLeft : wbMoveWordRight, true);
    c.setPosition(target, (mods & Qt::ShiftModifier) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(c);
    e->accept();
    return;
  }
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  const QString text = e->text();
  const bool insertsText =
      !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isPrint() || c.isSurrogate() || c == QLatin1Char('\t');
      });
  if (!isReadOnly() && (enter || insertsText) && !(mods & Qt::ControlModifier)) {
    const QString typed = enter ? QString(QLatin1Char('\n')) : EquationInputText(e->text());
    if (!RoomFor(typed.size())) {
      QApplication::beep();
      e->accept();
      return;
    }
    // Shift+Enter is a paragraph break like Enter; characters outside the
    // code page become "?".
    if ((enter && (mods & Qt::ShiftModifier)) || (!enter && typed != e->text())) {
      QTextCursor c = textCursor();
      c.insertText(typed);
      setTextCursor(c);
      ensureCursorVisible();
      e->accept();
      return;
    }
  }
  QTextEdit::keyPressEvent(e);
}

void TOwnerDrawMemo::keyReleaseEvent(QKeyEvent* e) {
  QTextEdit::keyReleaseEvent(e);
  if (e->isAutoRepeat()) return;
  const int key = e->key();
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  if (key == Qt::Key_CapsLock) CapsLock = CapsLockState();
  if (key == Qt::Key_CapsLock || key == Qt::Key_Insert) SetStatusBar();
  if (key == Qt::Key_ParenLeft || key == Qt::Key_ParenRight || (shift && (key == Qt::Key_9 || key == Qt::Key_0)) ||
      key == Qt::Key_Backspace || key == Qt::Key_Delete)
    MarkUnmatchedParens(LineFromChar(SelStart()));
}

void TOwnerDrawMemo::inputMethodEvent(QInputMethodEvent* e) {
  const QString commit = EquationInputText(e->commitString());
  if (commit != e->commitString()) {
    QInputMethodEvent replaced(e->preeditString(), e->attributes());
    replaced.setCommitString(commit, e->replacementStart(), e->replacementLength());
    QTextEdit::inputMethodEvent(&replaced);
    return;
  }
  QTextEdit::inputMethodEvent(e);
}

void TOwnerDrawMemo::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    QTextEdit::mouseDoubleClickEvent(e);
    return;
  }
  const Integer pos = CharacterUnder(e->position().toPoint());
  const QTextBlock b = document()->findBlock(pos);
  const WordRange r = EquationWordAt(Cp1252FromQString(b.text()), pos - b.position());
  SetSelection(b.position() + r.Start, r.End - r.Start);
  wordSelected_ = true;
  e->accept();
}

void TOwnerDrawMemo::mouseReleaseEvent(QMouseEvent* e) {
  if (wordSelected_ && e->button() == Qt::LeftButton) {
    wordSelected_ = false;
    e->accept();
    return;
  }
  QTextEdit::mouseReleaseEvent(e);
}

void TOwnerDrawMemo::mousePressEvent(QMouseEvent* e) {
  wordSelected_ = false;
  const QPoint at = e->position().toPoint();
  if (e->button() == Qt::LeftButton && OnURLClick && !anchorAt(at).isEmpty()) {
    // The whole link is selected and its text passed on.
    const Integer pos = CharacterUnder(at);
    QTextCursor probe(document());
    probe.setPosition(std::min<int>(pos + 1, document()->characterCount() - 1));
    const QString href = probe.charFormat().anchorHref();
    const QTextBlock b = document()->findBlock(pos);
    Integer from = pos, to = pos;
    auto hrefAt = [&](Integer k) {
      QTextCursor c(document());
      c.setPosition(k + 1);
      return c.charFormat().isAnchor() ? c.charFormat().anchorHref() : QString();
    };
    while (from > b.position() && hrefAt(from - 1) == href) --from;
    while (to < b.position() + b.length() - 1 && hrefAt(to) == href) ++to;
    SetSelection(from, to - from);
    std::string text = Cp1252FromQString(textCursor().selectedText());
    if (text.size() > 255) text.resize(255);
    e->accept();
    OnURLClick(text);
    return;
  }
  QTextEdit::mousePressEvent(e);
}

void TOwnerDrawMemo::mouseMoveEvent(QMouseEvent* e) {
  if (Compiling.ShowIt)
    viewport()->setCursor(Qt::WaitCursor);
  else if (!anchorAt(e->position().toPoint()).isEmpty())
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->setCursor(Qt::IBeamCursor);
  QTextEdit::mouseMoveEvent(e);
}

void TOwnerDrawMemo::wheelEvent(QWheelEvent* e) {
  const bool leftAlone = e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier;
  const bool shiftAlone = e->buttons() == Qt::NoButton && e->modifiers() == Qt::ShiftModifier;
  if (!leftAlone && !shiftAlone) {
    QTextEdit::wheelEvent(e);
    return;
  }
  // Scrolls as a plain wheel turn, then extends the selection to the point.
  QWheelEvent plain(e->position(), e->globalPosition(), e->pixelDelta(), e->angleDelta(), Qt::NoButton,
                    Qt::NoModifier, e->phase(), e->inverted(), e->source());
  QTextEdit::wheelEvent(&plain);
  const QPoint at = e->position().toPoint() - QPoint(0, e->angleDelta().y());
  const Integer offset = cursorForPosition(at).position();
  const Integer start = SelStart();
  if (offset >= start) SetSelection(start, offset - start);
  e->accept();
}

void TOwnerDrawMemo::contextMenuEvent(QContextMenuEvent* e) {
  if (!form_) {
    QTextEdit::contextMenuEvent(e);
    return;
  }
  form_->PreparePopupMenu(this);
  form_->PopupMenu1Popup(e->globalPos());
  e->accept();
}

void TOwnerDrawMemo::paintEvent(QPaintEvent* e) {
  if (suspended_) {
    heldPaint_ += e->region();
    return;
  }
  if (LibraryLoading) return;
  if (LayoutDeferred() && !ShowsNoText() && !PaintWaitsForText()) {
    // The first layout asks for the whole view again; a paint of all of it
    // draws that layout already.
    const bool whole = (QRegion(viewport()->rect()) - e->region()).isEmpty();
    QWidget* view = viewport();
    const bool was = view->testAttribute(Qt::WA_UpdatesDisabled);
    if (whole) view->setAttribute(Qt::WA_UpdatesDisabled, true);
    EnsureLayout();
    if (whole) view->setAttribute(Qt::WA_UpdatesDisabled, was);
  }
  QTextEdit::paintEvent(e);
  // The margin follows the wrapped lines this paint shows.
  if (ActiveFormatInfo.WordWrap && form_) {
    const QWidget* image = Tag == 2 ? form_->Image2 : form_->Image1;
    if (image && (!shownMarks_ || MarginMarks(image) != *shownMarks_)) ContinueMarks();
  }
}

void TOwnerDrawMemo::resizeEvent(QResizeEvent* e) {
  // QTextEdit would lay a waiting text out at once; the first paint does it
  // at the size the pane has then.
  if (LayoutDeferred()) {
    QAbstractScrollArea::resizeEvent(e);
    return;
  }
  QTextEdit::resizeEvent(e);
}

bool TOwnerDrawMemo::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText() || source->hasHtml();
}

QMimeData* TOwnerDrawMemo::createMimeDataFromSelection() const {
  QMimeData* data = QTextEdit::createMimeDataFromSelection();
  if (data && data->hasHtml()) data->setData("application/x-qrichtext", data->html().toUtf8());
  return data;
}

void TOwnerDrawMemo::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly()) return;
  QTextCursor c = textCursor();
  // Rich text keeps its formats only when it comes from this program's own
  // panes; foreign HTML and pictures arrive as plain text.
  if (source->hasFormat("application/x-qrichtext") && source->hasHtml()) {
    QTextDocumentFragment fragment = QTextDocumentFragment::fromHtml(source->html(), document());
    const QString plain = fragment.toRawText();
    if (EquationInputText(plain) == QString(plain).replace(QChar::ParagraphSeparator, QLatin1Char('\n')) &&
        RoomFor(plain.size())) {
      c.insertFragment(fragment);
      setTextCursor(c);
      ensureCursorVisible();
      return;
    }
  }
  QString text = EquationInputText(source->text());
  const QTextCursor sel = textCursor();
  const Integer room = TextLimit - (document()->characterCount() - 1) + (sel.selectionEnd() - sel.selectionStart());
  if (text.size() > room) {
    text.truncate(std::max<Integer>(room, 0));
    if (text.size() > 0 && text.back().isHighSurrogate()) text.chop(1);
    QApplication::beep();
  }
  c.insertText(text);
  setTextCursor(c);
  ensureCursorVisible();
}
