// An editor pane of the Equations window: a QTextEdit whose text reaches the
// engine as cp1252, one character per position and per line break. Qt's own
// undo is off; the undo keys, the clipboard keys and the snapshots before a
// change (one for each run of typing) go to the window's undo ring. Double-click and Ctrl+Left/Right
// follow the equation word-break rule; an unmatched parenthesis of the
// caret's line is shown bold; comments are coloured as the compile asks.
#pragma once

#include <QFont>
#include <QPalette>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <cstdint>
#include <vector>

#include "core/Types.h"
#include "windows/TextSearch.h"
#include "windows/UndoRing.h"

class QPainter;
class QTimer;
class TEquationForm;

// The equations font: the regular screen font of the preferences.
QFont EquationsFont();
// Text as the panes take it in: every character as it is (the engine holds
// one outside code page 1252 as a name's escape), half a surrogate pair as
// U+FFFD, and CR LF, CR, LF and the Unicode line and paragraph separators one
// paragraph break.
QString EquationInputText(const QString& text);
// EquationInputText of the text read as code page 1252, made in one pass
// over the bytes.
QString EquationInputFromCp1252(std::string_view text);

// Calls of QTextEdit's that reach the text: a text still being built aside
// is put in first (see TOwnerDrawMemo::FinishText).
#define ZOV_PANE_TEXT_CALL(name)                                                   \
  template <typename... A>                                                         \
  decltype(auto) name(A&&... a) {                                                  \
    FinishText();                                                                  \
    return QTextEdit::name(std::forward<A>(a)...);                                 \
  }                                                                                \
  template <typename... A>                                                         \
  decltype(auto) name(A&&... a) const {                                            \
    FinishText();                                                                  \
    return QTextEdit::name(std::forward<A>(a)...);                                 \
  }

class TOwnerDrawMemo : public QTextEdit, public TUndoPane, public TSearchPane {
  Q_OBJECT
 public:
  // tag 1: the main pane Editor; 2: the upper pane Editor2.
  TOwnerDrawMemo(TEquationForm* form, Integer tag, QWidget* parent = nullptr);
  ~TOwnerDrawMemo() override;

  // ---- the document ----
  // A long text given to SetPlainText is built into a document of its own on
  // another thread while the GUI thread goes on (a compile reads the text
  // from the pane's copy); it is put in, for both panes, at the first reach
  // of the document, the caret or an event that needs them. Every such
  // reach goes through these (they hide QTextEdit's own) or FinishText.
  QTextDocument* document() const;
  void setTextCursor(const QTextCursor& cursor);
  ZOV_PANE_TEXT_CALL(textCursor)
  ZOV_PANE_TEXT_CALL(currentCharFormat)
  ZOV_PANE_TEXT_CALL(setCurrentCharFormat)
  ZOV_PANE_TEXT_CALL(mergeCurrentCharFormat)
  ZOV_PANE_TEXT_CALL(ensureCursorVisible)
  ZOV_PANE_TEXT_CALL(cursorForPosition)
  ZOV_PANE_TEXT_CALL(cursorRect)
  ZOV_PANE_TEXT_CALL(anchorAt)
  ZOV_PANE_TEXT_CALL(moveCursor)
  ZOV_PANE_TEXT_CALL(find)
  ZOV_PANE_TEXT_CALL(toPlainText)
  ZOV_PANE_TEXT_CALL(toHtml)
  ZOV_PANE_TEXT_CALL(setExtraSelections)
  ZOV_PANE_TEXT_CALL(extraSelections)
  ZOV_PANE_TEXT_CALL(createStandardContextMenu)
  ZOV_PANE_TEXT_CALL(canPaste)
  ZOV_PANE_TEXT_CALL(copy)
  ZOV_PANE_TEXT_CALL(cut)
  ZOV_PANE_TEXT_CALL(paste)
  ZOV_PANE_TEXT_CALL(undo)
  ZOV_PANE_TEXT_CALL(redo)
  ZOV_PANE_TEXT_CALL(clear)
  ZOV_PANE_TEXT_CALL(selectAll)
  ZOV_PANE_TEXT_CALL(insertPlainText)
  ZOV_PANE_TEXT_CALL(insertHtml)
  ZOV_PANE_TEXT_CALL(append)
  ZOV_PANE_TEXT_CALL(setHtml)
  ZOV_PANE_TEXT_CALL(setText)
  ZOV_PANE_TEXT_CALL(scrollToAnchor)
  ZOV_PANE_TEXT_CALL(print)
  ZOV_PANE_TEXT_CALL(setFontPointSize)
  ZOV_PANE_TEXT_CALL(setFontFamily)
  ZOV_PANE_TEXT_CALL(setFontWeight)
  ZOV_PANE_TEXT_CALL(setFontUnderline)
  ZOV_PANE_TEXT_CALL(setFontItalic)
  ZOV_PANE_TEXT_CALL(setTextColor)
  ZOV_PANE_TEXT_CALL(setTextBackgroundColor)
  ZOV_PANE_TEXT_CALL(setCurrentFont)
  ZOV_PANE_TEXT_CALL(setAlignment)
  ZOV_PANE_TEXT_CALL(setTabStopDistance)
  ZOV_PANE_TEXT_CALL(setWordWrapMode)
  ZOV_PANE_TEXT_CALL(setLineWrapMode)
  ZOV_PANE_TEXT_CALL(setLineWrapColumnOrWidth)
  ZOV_PANE_TEXT_CALL(setDocumentTitle)
  ZOV_PANE_TEXT_CALL(setUndoRedoEnabled)
  ZOV_PANE_TEXT_CALL(zoomIn)
  ZOV_PANE_TEXT_CALL(zoomOut)
  // The document's record of unsaved typing, a text's being built aside too.
  bool IsModified() const;
  void SetModified(bool modified);
  // Puts in the text being built aside, if any (both panes show it).
  void FinishText() const;
  // A text is being built aside for the panes.
  bool TextAside() const;
  // A selection is shown. A text built aside is not put in for the question:
  // the document shown meanwhile is empty, and so is its selection.
  bool HasSelection() const { return QTextEdit::textCursor().hasSelection(); }
  // While a script's requests follow one another, a text built aside waits
  // this long for a paint before it is put in: the next request (a New,
  // another RUN) often replaces it unseen.
  static constexpr int PutInWaitMs = 40;
  // The pane's paints wait for a text built aside (see PutInWaitMs); the
  // first question starts the wait.
  bool PaintWaitsForText();
  // The upper pane, closed, has still to take the document a text put in
  // aside went to.
  bool WaitsForDocument() const { return emptyShown_ != nullptr; }
  // A text of at least this many characters is built aside (when the
  // machine has a second core); tests lower it.
  static void SetBuildAsideFrom(qsizetype characters);
  // DocumentChanged hears every change of the shown document, of a
  // document put in later too (the window connects it once).
  void ConnectDocumentChanges();

  Integer Tag = 1;
  // The most characters a pane holds.
  static constexpr Integer TextLimit = 1310720;
  // Raised with the link text (at most 255 characters) on a left press on a link.
  std::function<void(const std::string&)> OnURLClick;
  Cardinal LastsbMax = 0;
  Integer LastTextLen = 0;
  // Caps Lock as the status bar shows it (1 on, 0 off, -1 unknown): asked of
  // the window system when the pane takes the focus and when the key or the
  // panel switches it, not at every caret move.
  Integer CapsLock = -1;
  Cardinal LastHintTime = 0;

  // ---- text in engine form ----
  // The whole text, cp1252, line breaks as CR.
  std::string PlainText() const override;
  // The same text while the pane still knows it without asking the
  // document (until its next change), else null.
  const std::string* KnownPlainText() const {
    return plainTextValid_ && (TextAside() || watchedDoc_ == QTextEdit::document()) ? &plainText_ : nullptr;
  }
  // The same point in the engine's text, where a character the code page
  // lacks is the seven bytes of its escape, and in the pane, where it is one
  // or two places.
  Integer PanePosition(Integer textOffset) const { return MapPosition(textOffset, true); }
  Integer TextPosition(Integer panePosition) const { return MapPosition(panePosition, false); }
  // Replaces the whole text (cp1252, CR or CR LF line ends) in the typing font.
  // The new text is not laid out for the screen until a pane shows it (or a
  // caret or scroll position beyond the top is asked for): a hidden window, a
  // compile and an automation run shape no line.
  void SetPlainText(std::string_view text);
  // The document's text waits for its first layout (shared by both panes).
  bool LayoutDeferred() const;
  // Ends the wait: the text is laid out from the top as Qt shows it.
  void EnsureLayout();

  // ---- operations of the control ----
  // Colours start..stop (1-based: first character after the opening
  // delimiter .. the closing one) as comment kind 0, 1, 8 or 9.
  void SetComment(Integer Start, Integer Stop, Integer CommentTypeNo);
  // Black, normal style on Start..Stop (Stop < 0: all), keeping the selection.
  void SetNormalFont(Integer Start, Integer Stop);
  // Empties the pane; typing font from the preferences (blue when comments
  // are highlighted), caret at 0.
  void doClear();
  Integer LineFromChar(Integer Char) const;
  Integer LineIndex(Integer LineNo) const;
  void myScrollTo(Integer StartPos, Integer StopPos, Integer LineNo);
  // Caret to the start of line lineNo (from 1).
  void doBookmark(Integer lineNo);
  // Of the character under the mouse pointer: column and line from 1, offset.
  void GetPosition(Integer& Char, Integer& Line, Integer& R) const;
  void SetLineSpacing(Integer lineSpacing);
  // The selection carries a highlight (a background neither 0 nor white).
  Boolean CheckUnhilite() const;
  void SetStatusBar();
  // Repaints this pane's margin (continuation marks of wrapped lines).
  void ContinueMarks();
  Boolean CanMUndo() const;
  Boolean CanMRedo() const;
  // Bolds the unmatched parenthesis of line (from 0), normal style elsewhere
  // on the line; selection kept.
  void MarkUnmatchedParens(Integer line);

  // ---- handlers the window installs ----
  // A change of the document (shared by both panes): the text-change rules
  // when characters changed; format-only changes are ignored.
  void DocumentChanged(int position, int charsRemoved, int charsAdded);
  void SelectionChanged();
  // Draws this pane's margin on image (background, continuation marks);
  // whole: the paint covers all of the margin.
  void PaintMargin(QPainter& painter, QWidget* image, Boolean whole = true);
  // Where the margin's continuation marks go (their baselines on image).
  std::vector<QPointF> MarginMarks(const QWidget* image) const;
  // The block a hit test at document height y finds: the last one whose top
  // is above y, the first when none is. Found by the blocks' places in the
  // layout, without passing every block above it.
  QTextBlock BlockAtHeight(qreal y) const;
  // Room for added characters in place of the selection (the text limit).
  Boolean RoomFor(Integer added) const;
  // The offset of the character under a viewport point.
  Integer CharacterUnder(const QPoint& viewportPoint) const;
  // Marks the links of the lines that hold offsets from..to as anchors.
  void ScanLinks(Integer from, Integer to);

  // ---- TUndoPane ----
  Boolean SaveRichText(std::string& out) override;
  Boolean LoadRichText(const std::string& data) override;
  Integer FirstVisibleLine() const override;
  void ScrollLines(Integer lines) override;
  Integer SelStart() const override;
  Integer SelLength() const override;
  void SetSelection(Integer start, Integer length) override;
  // SetSelection(start, length) would change nothing: that selection with
  // the typing format it gives, its caret on the screen.
  Boolean HoldsSelection(Integer start, Integer length) const;
  // While suspended the pane keeps showing what it showed: a paint asked for
  // meanwhile is held and asked for again when updates resume, so a pass
  // that changed nothing visible paints nothing.
  void SuspendUpdates(Boolean on) override;
  // While on, the colourings of comments are one edit of the document: Qt
  // lays the text out once when it ends, not once for each comment (which
  // grows with the square of the comments in a long text).
  void BatchColourings(Boolean on);
  // Shows the selection in the colours of the text around it, or as before.
  // The palette changes only while a selection (or a pressed scroll bar)
  // would show it: another palette repaints the whole pane.
  void HideSelection(Boolean hidden);
  // ---- TSearchPane ----
  void ReplaceSelection(const std::string& text) override;

 protected:
  bool event(QEvent* e) override;  // routes Undo/Redo/Cut/Copy/Paste shortcuts
  bool viewportEvent(QEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  // Holds the layout's background steps while a calculation runs; lays a
  // waiting text out when its window is about to paint.
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  // A dragged selection carries the program's own rich-text mark.
  QMimeData* createMimeDataFromSelection() const override;
  void inputMethodEvent(QInputMethodEvent* e) override;

 private:
  struct TTextAside;
  // The pane that builds texts aside: the main one (the upper one shows its document).
  TOwnerDrawMemo* TextOwner() const;
  // Waits for the text built aside and puts it in, in place of the empty
  // document the panes showed meanwhile.
  void PutInTextAside();
  // Waits for the text built aside and throws it away, as a text replaced
  // whole before anyone saw it: the panes keep the empty document.
  void DropTextAside();
  // A wait of PaintWaitsForText is over or not begun.
  void EndPutInWait();
  // The selection SetSelection(start, length) makes: its ends in the text.
  std::pair<int, int> SelectionBounds(Integer start, Integer length) const;
  // The rules of a change of characters, the pane's length given.
  void TextChangeRules(int position, int charsAdded, Integer length);
  // The edit a key makes, if any: typing, a line break or an erasure.
  std::optional<TypedEdit> TypedEditOf(const QKeyEvent& e) const;
  // The key's work after the undo step is settled.
  void PressKey(QKeyEvent* e);
  void QueueLinkScan(Integer from, Integer to);
  // Scans what QueueLinkScan gathered, or asks again later while a
  // calculation runs.
  void RunQueuedLinkScan();
  // Colours the comments and directives of the lines holding from..to as
  // they are typed; the compile colours them again with all it knows.
  void ColourTypedText(Integer from, Integer to);
  // Connects the shown document's changes to what the pane keeps of it.
  void WatchDocument() const;
  // Swaps the palette when the hidden selection would be seen.
  void ApplyHiddenSelection();
  static constexpr int LinkScanRetryMs = 100;
  TEquationForm* form_;
  QString cachedText_;  // the document's raw text after the last change
  // Known of watchedDoc_ until it next changes (a change of format too):
  // its PlainText, and that all of it is in the normal style.
  mutable QPointer<QTextDocument> watchedDoc_;
  mutable std::string plainText_;
  mutable bool plainTextValid_ = false;
  mutable std::uint64_t plainTextGeneration_ = 0;  // counts what plainText_ has held
  // The escapes of plainText_ (of the generation below) where the pane has
  // their characters.
  struct EscapePlace {
    Integer Text, Pane, Units;
  };
  const std::vector<EscapePlace>& EscapePlaces() const;
  Integer MapPosition(Integer at, bool fromText) const;
  mutable std::vector<EscapePlace> escapePlaces_;
  mutable std::uint64_t escapeGeneration_ = ~std::uint64_t{0};
  mutable bool normalStyleOnly_ = false;
  Integer linkScanFrom_ = -1, linkScanTo_ = -1;
  Integer typedFrom_ = -1, typedTo_ = -1;  // edited since the last typed colouring
  bool settingText_ = false;  // a whole text is being put in (SetPlainText, LoadRichText)
  bool documentChangesConnected_ = false;
  std::unique_ptr<TTextAside> aside_;
  // On the upper pane: the main pane, while the text both show is not yet in
  // this pane's document (built aside, or waiting in emptyShown_).
  QPointer<TOwnerDrawMemo> asideOwner_;
  // The upper pane closed to its line of one pixel is not given a text put
  // in aside: Qt would lay it out for nothing. It shows this empty document
  // until it opens or is asked about its text, then takes the main pane's.
  QPointer<QTextDocument> emptyShown_;
  void TakeSharedDocument();
  // Closed, with the shared document still to take: there is no text to show.
  bool ShowsNoText() const;
  bool Closed() const;
  // The release that ends a double-click leaves its selection alone.
  bool wordSelected_ = false;
  bool suspended_ = false;
  bool batchColourings_ = false;
  std::optional<QTextCursor> colouringBatch_;  // open edit block, from the first colouring on
  QRegion heldPaint_;  // of the viewport, asked for while suspended
  QTimer* putInWait_ = nullptr;  // running from the first paint a text aside made wait
  bool putInWaited_ = false;     // that wait is over
  QPointer<QWidget> layoutWindow_;  // lays a waiting text out before its paints
  bool selectionHidden_ = false;
  TypingRun typingRun_;
  std::optional<QPalette> shownPalette_;  // the palette the hidden selection replaced
  std::optional<std::vector<QPointF>> shownMarks_;  // on the whole margin at its last paint
};

#undef ZOV_PANE_TEXT_CALL
