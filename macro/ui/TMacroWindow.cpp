/*
 * Keeps the macro text in a plain text editor and runs, records, loads and saves it. The
 * constructor publishes the window in MacroWindow and installs MacroMemoAddHook, through which
 * recorded lines reach MacroMemoAdd; FormDestroy takes both back. Play switches recording off and
 * sets MacroRunning for the run, then StartRecording begins again from the state the run left.
 * MacroRun holds the file name, variables and stop request shared with the run. Events are handled
 * while a macro pauses, so the window can be closed in the middle of a play.
 */
#include "macro/ui/TMacroWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QToolButton>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "core/SystemFiles.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroWindowText.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

TMacroWindow* MacroWindow = nullptr;

namespace {

constexpr Integer MacroWindowTag = 99;
constexpr Integer MacroHelpContext = 337;
// A macro file is text a person wrote: anything larger is no macro.
constexpr std::size_t MaxMacroFileBytes = 16 * 1024 * 1024;
const QColor CommentColor(0, 0, 0xFF);
const QColor LockedColor(0x80, 0x80, 0x80);

// The point size of the preference's font size number.
int MacroFontPoints(SmallInt sizeNo) {
  // Number 0 and numbers outside 0 to 6 give 10 points; number 4, for example, gives 14.
  static const int points[] = {10, 8, 10, 12, 14, 16, 18};
  return sizeNo >= 0 && sizeNo <= 6 ? points[sizeNo] : 10;
}

// Paints one character in the middle of a transparent 18 pixel square, so the buttons need no
// image files.
QIcon GlyphIcon(const QString& glyph, const QColor& colour) {
  QPixmap pixmap(18, 18);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = painter.font();
  font.setPixelSize(14);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, glyph);
  return QIcon(pixmap);
}

}  // namespace

// Comments in blue, the whole text gray while locked: the editor's colours
// follow its text as it is typed, recorded or loaded.
class TMacroHighlighter : public QSyntaxHighlighter {
 public:
  explicit TMacroHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}
  // Changing this recolours nothing by itself; rehighlight() must follow, as in SetLocked.
  Boolean Locked = false;

 protected:
  void highlightBlock(const QString& text) override {
    if (Locked) {
      setFormat(0, int(text.size()), LockedColor);
      return;
    }
    // The line's quotes and slashes at their places, as the run reads them.
    std::string marks(static_cast<std::size_t>(text.size()), ' ');
    // Each UTF-16 unit becomes exactly one byte, so an index found in marks is also an index in
    // text. In "GO // run" the slashes stand at 3 and 4; a comment start of 3 colours the 6
    // characters from there.
    for (qsizetype i = 0; i < text.size(); ++i)
      if (text[i] == u'\'' || text[i] == u'/') marks[static_cast<std::size_t>(i)] = static_cast<char>(text[i].unicode());
    const std::size_t at = MacroCommentStart(marks);
    if (at != std::string::npos) setFormat(int(at), int(text.size()) - int(at), CommentColor);
  }
};

TMacroWindow::TMacroWindow(QWidget* mainWindow) : TGForm(mainWindow, MacroWindowTag) {
  setObjectName("MacroWindow");
  setProperty("HelpContext", MacroHelpContext);
  HasTitleButton = !RunningDistributable;

  MacroMemo = new QPlainTextEdit(this);
  MacroMemo->setObjectName("MacroMemo");
  MacroMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  MacroMemo->setTabChangesFocus(false);
  MacroMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MacroMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MacroMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  QFont font = MacroMemo->font();
  font.setPointSize(MacroFontPoints(ActiveFormatInfo.SFontSizeNo));
  MacroMemo->setFont(font);
  highlighter_ = new TMacroHighlighter(MacroMemo->document());
  connect(MacroMemo, &QWidget::customContextMenuRequested, this, &TMacroWindow::PopupMenu);

  StatusLine = new QLabel(this);
  StatusLine->setObjectName("StatusLine");
  StatusLine->setTextFormat(Qt::PlainText);
  StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  StatusLine->setStyleSheet("QLabel { color: #A00000; padding-left: 3px; }");
  StatusLine->hide();

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedSize(68, 49);
  auto button = [this](const char* name, const char* hint, const QIcon& icon, int column, int row) {
    auto* b = new QToolButton(Panel1);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setAutoRaise(true);
    // Buttons lie in a grid of 22 by 24 pixels with a margin of 1: column 2, row 1 starts at (45,
    // 25) and ends at (67, 48), just inside the 68 by 49 panel.
    b->setGeometry(1 + column * 22, 1 + row * 24, 22, 23);
    return b;
  };
  PlayB = button("PlayB", "Play Macro", GlyphIcon(QString::fromUtf8("\u25B6"), QColor(0, 128, 0)), 0, 0);
  PauseB = button("PauseB", "Pause", GlyphIcon(QString::fromUtf8("\u2016"), QColor(0, 0, 128)), 1, 0);
  StopB = button("StopB", "Stop", GlyphIcon(QString::fromUtf8("\u25A0"), QColor(160, 0, 0)), 2, 0);
  SaveB = button("SaveB", "Save Macro File", GlyphIcon("S", QColor(0, 0, 128)), 0, 1);
  LockB = button("LockB", "Lock/Unlock Macro Window", GlyphIcon(QString::fromUtf8("\u25CB"), Qt::black), 1, 1);
  HelpB = button("HelpB", "Show Macro Commands", GlyphIcon("?", QColor(0, 0, 128)), 2, 1);
  // One group that allows all up: each of the three stays down on its own.
  for (QToolButton* b : {PlayB, PauseB, StopB}) b->setCheckable(true);
  connect(PlayB, &QToolButton::clicked, this, [this] { PlayBClick(); });
  // A checkable button has already changed its state when clicked arrives, so the handlers read
  // isChecked() as the new state.
  connect(PauseB, &QToolButton::clicked, this, [this] { PauseBClick(); });
  connect(StopB, &QToolButton::clicked, this, [this] { StopBClick(); });
  connect(SaveB, &QToolButton::clicked, this, [this] { SaveBClick(); });
  connect(LockB, &QToolButton::clicked, this, [this] { LockBClick(); });
  connect(HelpB, &QToolButton::clicked, this, [this] { HelpButtonClick(); });

  MacroPopup = new QMenu(this);
  MacroPopup->setObjectName("MacroPopup");
  MacroPopup->setProperty("HelpContext", 396);
  doMacroComment = MacroPopup->addAction("Comment or Uncomment", this, [this] { doMacroCommentClick(); });
  MacroPopup->addSeparator();
  CutMacro = MacroPopup->addAction("Cut", MacroMemo, &QPlainTextEdit::cut);
  CopyMacro = MacroPopup->addAction("Copy", MacroMemo, &QPlainTextEdit::copy);
  PasteMacro = MacroPopup->addAction("Paste", MacroMemo, &QPlainTextEdit::paste);
  UndoMacro = MacroPopup->addAction("Undo", MacroMemo, &QPlainTextEdit::undo);
  MacroPopup->addSeparator();
  SelectAllMacro = MacroPopup->addAction("Select All", MacroMemo, &QPlainTextEdit::selectAll);

  // Resizing leads to PlaceChildren, which uses the editor, the status line and the panel, so all
  // three are made before this.
  resize(600, 150);
  MacroWindow = this;
  // The hook captures nothing and looks up MacroWindow at each call, so it holds no pointer of its
  // own to a window that has gone.
  MacroMemoAddHook = [](const std::string& line) {
    if (MacroWindow != nullptr) MacroWindow->MacroMemoAdd(line);
  };
}

TMacroWindow::~TMacroWindow() {
  // Covers a window deleted without a close event; after a close, destroyed_ makes this call do
  // nothing.
  FormDestroy();
}

namespace {

std::string SaveMacroQuestion() { return "Save macro in file " + MacroRun.WindowFileName + "?"; }

}  // namespace

Boolean TMacroWindow::CanLeave() {
  // With no person to answer, leaving is allowed and the text stays marked as modified.
  if (destroyed_ || !Modified() || !Ui().PersonCanAnswer()) return true;
  const int answer = ShowQuestion(SaveMacroQuestion(), "Confirmation");
  if (answer != mrYes && answer != mrNo) return false;
  if (answer == mrYes) {
    const Integer code = WriteMacroText(MacroRun.WindowFileName);
    if (code != 0) {
      ShowNotSavedError(MacroRun.WindowFileName, code);
      return false;
    }
  }
  // Answered: the window closing later asks no more.
  MacroMemo->document()->setModified(false);
  return true;
}

void TMacroWindow::FormDestroy() {
  if (destroyed_) return;
  // Set before the question below: a second close arriving while that dialog is open returns at
  // once and does not ask again.
  destroyed_ = true;
  if (Modified() && ShowAlert(SaveMacroQuestion(), 9, false) == mrYes) SaveIt(MacroRun.WindowFileName);
  // Only the window that is still the current one clears the shared pointer and hook; another
  // window's would otherwise be lost.
  if (MacroWindow == this) {
    MacroWindow = nullptr;
    MacroMemoAddHook = nullptr;
  }
  MacroRun.Variables.clear();
  MacroRecording = false;
}

void TMacroWindow::closeEvent(QCloseEvent* event) {
  // The Macro window is freed on close, unlike the other child windows.
  FormDestroy();
  event->accept();
  // Deletion waits for the event loop because this object is still handling its close event.
  // Inside an MDI frame the frame is deleted and takes this window with it.
  if (SubWindow() != nullptr) SubWindow()->deleteLater();
  else deleteLater();
}

void TMacroWindow::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  PlaceChildren();
}

void TMacroWindow::PlaceChildren() {
  Panel1->move(width() - Panel1->width() - 1, 1);
  // isHidden() reports the label's own state; isVisible() would also be false while the window
  // around it is not shown yet, and the line would get no height.
  const int status = StatusLine->isHidden() ? 0 : StatusLine->sizeHint().height();
  // A window 600 wide leaves 600 - 68 - 2 = 530 for the text. The lower bound of 0 keeps a very
  // small window from giving a negative size.
  const int textWidth = qMax(0, width() - Panel1->width() - 2);
  MacroMemo->setGeometry(0, 0, textWidth, qMax(0, height() - status));
  StatusLine->setGeometry(0, height() - status, textWidth, status);
}

void TMacroWindow::ShowStatus(const std::string& text) {
  StatusLine->setText(QStringFromCp1252(text));
  StatusLine->setToolTip(StatusLine->text());
  // Visibility changes before PlaceChildren, which reads it to decide how much height the editor
  // gives up.
  StatusLine->setVisible(!text.empty());
  PlaceChildren();
}

std::vector<std::string> TMacroWindow::Lines() const {
  std::vector<std::string> lines;
  for (QTextBlock block = MacroMemo->document()->begin(); block.isValid(); block = block.next())
    lines.push_back(NameFromQString(block.text()));  // a file name may hold any character
  // An empty editor holds one empty block, which is no line.
  if (lines.size() == 1 && lines.front().empty()) lines.clear();
  return lines;
}

void TMacroWindow::SetLines(const std::vector<std::string>& lines) {
  QString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += QStringFromCp1252(lines[i]);
  }
  // Breaks stand between lines and not after the last, so Lines() gives back the same count.
  // Setting the text this way also empties the undo history.
  MacroMemo->setPlainText(text);
}

Boolean TMacroWindow::Locked() const { return MacroMemo->isReadOnly(); }

void TMacroWindow::SetLocked(Boolean locked) {
  MacroMemo->setReadOnly(locked);
  // The read-only flag is what Locked() reads, while the highlighter keeps its own copy. Both
  // change here together, so lock the editor only through this method.
  highlighter_->Locked = locked;
  highlighter_->rehighlight();
  LockB->setIcon(GlyphIcon(QString::fromUtf8(locked ? "\u25CF" : "\u25CB"), Qt::black));
  QTextCursor cursor = MacroMemo->textCursor();
  // The caret goes to the top, which also drops any selection.
  cursor.setPosition(0);
  MacroMemo->setTextCursor(cursor);
}

Boolean TMacroWindow::Modified() const { return MacroMemo->document()->isModified(); }

void TMacroWindow::SetComments() {
  if (!Locked()) highlighter_->rehighlight();
}

void TMacroWindow::MacroMemoAdd(const std::string& line) {
  if (!MacroMemo->isEnabled() || Locked() || MacroRunning) return;
  // A cursor of its own adds the line, so recording does not depend on where the person's caret
  // stands.
  QTextCursor cursor(MacroMemo->document());
  cursor.movePosition(QTextCursor::End);
  const bool empty = MacroMemo->document()->isEmpty();
  // A model opened by the macro is compiled only by a later command; one that
  // names its variables first needs it compiled to find them.
  const std::string text = RecordedLineNeedsCheck(Lines(), line) ? "CHECK\n" + line : line;
  cursor.insertText((empty ? QString() : QString("\n")) + QStringFromCp1252(text));
  // Record gets the line without an added CHECK, and the state as it is after the action. The note
  // is rewritten only when this line changed the set of gaps, which spares the first line an edit
  // on each recorded action.
  const unsigned before = gaps_.Gaps();
  const unsigned gaps = gaps_.Record(line, CurrentRecordedWorkState());
  if (gaps != before) PlaceGapNote(gaps);
}

void TMacroWindow::StartRecording() {
  // The snapshot is taken before the flag goes on, so work already present belongs to the starting
  // state and not to the first recorded line.
  gaps_.Start(CurrentRecordedWorkState(), MacroMemo->document()->isEmpty() ? 0 : Lines().size());
  MacroRecording = true;
}

void TMacroWindow::PlaceGapNote(unsigned gaps) {
  // The first line, as the note's rule leaves it: the note put before it, or
  // in its place when it is the note.
  QTextCursor cursor(MacroMemo->document()->begin());
  // Only the first line is handed over, so the result is one line when a note was replaced and two
  // when the note was put in front.
  std::vector<std::string> front{NameFromQString(cursor.block().text())};
  PlaceRecordingGapNote(front, gaps);
  std::string text;
  for (const std::string& line : front) text += (text.empty() ? "" : "\n") + line;
  // The selection stops before the line break, so the lines below keep their place whether one or
  // two lines are inserted.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(QStringFromCp1252(text));
}

void TMacroWindow::LoadMacroFile(const std::string& fileName) {
  std::string native;
  if (!FileExistsOnPath(fileName, &native)) return;
  std::vector<std::string> lines;
  std::int32_t code = 0;
  UnheldCharacter unheld;
  if (!ReadPersonTextLines(native, MaxMacroFileBytes, lines, code, unheld, true)) {
    // A failure with code 0 is a character the text cannot hold, and it gets its alert here. With
    // any other code the method just returns, and the editor keeps its text.
    if (code == 0)
      ShowAlert("The macro file " + UnheldCharacterMessage(fileName, unheld), 0, true);
    return;
  }
  // Takes the window's own settings out of lines, so it must run before they are shown.
  const MacroWindowState state = TakeMacroWindowLines(lines);
  SetLines(lines);
  // Loading is no edit: without this, closing an untouched macro could ask to save it.
  MacroMemo->document()->setModified(false);
  SetComments();
  if (state.Locked) SetLocked(true);
  if (state.HasSize) {
    QWidget* frame = SubWindow() != nullptr ? static_cast<QWidget*>(SubWindow()) : this;
    Integer top = state.Top;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen != nullptr ? screen->geometry().height() : 1000;
    // A window saved on a taller screen is brought back into view: with a screen height of 1080
    // and a saved height of 150, a top of 1400 becomes 1080 - 150 - 50 = 880.
    if (top > screenHeight) top = screenHeight - state.Height - 50;
    frame->move(state.Left, top);
    // The saved size is that of the window inside its frame, so the frame's borders are added. A
    // frame of 610 by 185 around 600 by 150 adds 10 by 35; without a frame the difference is 0.
    const QSize extra = frame->size() - size();
    frame->resize(QSize(qMax(0, int(state.Width)), qMax(0, int(state.Height))) + extra);
  }
}

Boolean TMacroWindow::SaveIt(const std::string& fileName) const { return WriteMacroText(fileName) == 0; }

Integer TMacroWindow::WriteMacroText(const std::string& fileName) const {
  std::string native;
  // An empty name fails before any path is looked up, and the failure code is worked out from the
  // name alone.
  if (fileName.empty() || !FindNewFile(fileName, native)) return NewFileFailureCode(fileName);
  return WriteNativeFileReplacing(native, TextFileBytes(MacroTextBytes(Lines())));
}

void TMacroWindow::SelectLine(Integer lineNo) {
  // A negative number selects the first line; a number past the end finds no block and leaves the
  // selection alone.
  const QTextBlock block = MacroMemo->document()->findBlockByNumber(lineNo < 0 ? 0 : lineNo);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  MacroMemo->setTextCursor(cursor);
}

Boolean TMacroWindow::Find(const std::string& findText, SearchOptions options) {
  // The offset found in this text is used as a position in the document, which relies on one byte
  // for each character and one for each line break. A match of 5 characters at 12 selects 12 to
  // 17.
  const std::string text = Cp1252FromQString(MacroMemo->toPlainText());
  const QTextCursor cursor = MacroMemo->textCursor();
  const Integer at = FindInText(text, findText, Integer(cursor.selectionStart()), options);
  if (at < 0 || findText.empty()) {
    PlayNotFoundSound();
    return false;
  }
  Show();
  MacroMemo->setFocus();
  QTextCursor found(MacroMemo->document());
  found.setPosition(at);
  found.setPosition(at + Integer(findText.size()), QTextCursor::KeepAnchor);
  MacroMemo->setTextCursor(found);
  return true;
}

void TMacroWindow::PlayBClick() {
  // One run at a time: a second Play while one goes on (from its PAUSE) waits.
  if (MacroRunActive()) {
    // The click has just released the button; it is pressed again because the earlier run still
    // goes on.
    PlayB->setChecked(true);
    return;
  }
  MacroRun.StopRequested = false;
  StopB->setChecked(false);
  // The macro's own actions must not be recorded into the text that is being played.
  MacroRecording = false;
  ShowStatus("");
  SetComments();
  // Set here too, so that the variables' reset below and the run agree.
  MacroRunning = true;
  MacroRun.Variables.clear();
  // No variable counts as set by an earlier macro.
  if (MainBlock != nullptr)
    for (std::size_t i = 1; i <= std::size_t(MainBlock->NVars) && i < MainBlock->Variable.size(); ++i)
      if (VariableRec* variable = MainBlock->Variable[i]) variable->InUse = 0;
  // The macro's folder becomes the current one before the run, so file names given without a
  // folder are looked up from there.
  if (!ExtractFileDir(MacroRun.WindowFileName).empty()) SetCurrentFolder(ExtractFileDir(MacroRun.WindowFileName));
  RunMacro("MACROWINDOW");
  // Only the pointer is compared, and no member is read before this check, since the window may
  // already be gone.
  if (MacroWindow != this) return;  // closed while it played
  // Cleared before recording starts again, because MacroMemoAdd refuses lines while this is set.
  MacroRunning = false;
  StartRecording();
  PlayB->setChecked(false);
  Ui().SetScreenCursor(ScreenCursor::Default);
}

// Pressing the button enters a nested event loop inside this call. Releasing it calls the method
// again, which returns at once, and the loop of the first call then sees the button up and ends.
void TMacroWindow::PauseBClick() {
  if (!PauseB->isChecked()) return;
  // The interrupted statement waits here until Pause is released or Stop,
  // Esc or an error ends the wait.
  while (PauseB->isChecked() && !MacroRun.StopRequested && ErrorNo <= 0 && MacroWindow == this)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
}

void TMacroWindow::StopBClick() {
  SetError(CancelledError);
  AbortFlag = true;
  // The button stays down while a stop is wanted; clicking it up again withdraws the request.
  if (StopB->isChecked()) RequestMacroStop();
  else MacroRun.StopRequested = false;
  // Releasing Pause ends a waiting PauseBClick, so a paused run can go on and notice the stop.
  PauseB->setChecked(false);
}

void TMacroWindow::LockBClick() { SetLocked(!Locked()); }

void TMacroWindow::SaveBClick() {
  const std::string folder = ExtractFileDir(MacroRun.WindowFileName);
  if (!folder.empty()) SetCurrentFolder(folder);
  const QString chosen = ModalDialogs().SaveFileName(this, "Save Macro File", QStringFromCp1252(folder),
                                                     QStringFromCp1252(ExtractFileName(MacroRun.WindowFileName)),
                                                     "ZOV macro file|*.ZMF", "ZMF");
  if (chosen.isEmpty()) return;
  // The chosen name becomes the window's file: the save question on closing and the folder set by
  // Play use it from now on.
  MacroRun.WindowFileName = NameFromNative(chosen.toStdString());
  MacroWindowState state;
  state.Locked = Locked();
  const QWidget* frame = SubWindow() != nullptr ? static_cast<QWidget*>(SubWindow()) : this;
  // Position comes from the frame but size from the window itself, the same split that
  // LoadMacroFile undoes.
  state.Left = frame->x();
  state.Top = frame->y();
  state.Width = width();
  state.Height = height();
  std::string native;
  const Integer code = FindNewFile(MacroRun.WindowFileName, native)
                           ? WriteNativeFileReplacing(native, TextFileBytes(MacroFileBytes(Lines(), state)))
                           : NewFileFailureCode(MacroRun.WindowFileName);
  // After a failed write the text stays modified, so closing still asks to save it.
  if (code == 0)
    MacroMemo->document()->setModified(false);
  else
    ShowNotSavedError(MacroRun.WindowFileName, code);
}

void TMacroWindow::HelpButtonClick() { ShowHelpContext(MacroHelpContext); }

void TMacroWindow::doMacroCommentClick() {
  QTextCursor cursor = MacroMemo->textCursor();
  const QTextDocument* document = MacroMemo->document();
  const int first = document->findBlock(cursor.selectionStart()).blockNumber();
  // The line of the last selected character, not the line the selection ends on.
  const int endPos = cursor.selectionEnd() > cursor.selectionStart() ? cursor.selectionEnd() - 1 : cursor.selectionEnd();
  const int last = document->findBlock(endPos).blockNumber();
  std::vector<std::string> lines = Lines();
  // An empty editor still has one block but gives no lines, so there is nothing to index.
  if (lines.empty()) return;
  ToggleMacroComments(lines, std::size_t(first), std::size_t(last));
  // One edit the user can undo.
  QTextCursor edit(MacroMemo->document());
  // The edit block belongs to the document, so the changes made through the other cursors below
  // join it and one Undo takes them all back.
  edit.beginEditBlock();
  for (int i = first; i <= last && i < int(lines.size()); ++i) {
    QTextBlock block = document->findBlockByNumber(i);
    QTextCursor line(block);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    line.insertText(QStringFromCp1252(lines[i]));
  }
  edit.endEditBlock();
}

void TMacroWindow::PopupMenu(const QPoint& at) {
  const bool selected = MacroMemo->textCursor().hasSelection();
  const QClipboard* clipboard = QGuiApplication::clipboard();
  // The entries are set afresh at each opening. Copy alone stays available on a selection while
  // the window is locked, as it changes nothing.
  PasteMacro->setEnabled(clipboard != nullptr && !clipboard->text().isEmpty() && !Locked());
  UndoMacro->setEnabled(MacroMemo->document()->isUndoAvailable() && !Locked());
  CutMacro->setEnabled(selected && !Locked());
  CopyMacro->setEnabled(selected);
  doMacroComment->setEnabled(selected && !Locked());
  // The requested point is relative to the scroll area's viewport, not to the editor's outer edge,
  // so it is mapped from there.
  MacroPopup->popup(MacroMemo->viewport()->mapToGlobal(at));
}
