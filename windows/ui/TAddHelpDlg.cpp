/*
 * Fills one dialog either with help text or with the list of warnings. For help, SetupWindow asks
 * SetupHelp for an outcome, which goes to a help viewer, a browser or another program, or is shown
 * as lines in the memo. For warnings, ShowWarnings loads one line for each warning, marks links
 * and greys the old ones, or reports them to the run's outcome when nobody can answer. The memo
 * passes mouse moves and link clicks back to the dialog, which uses the number of the line under
 * the mouse as an index into the warning entries.
 */
#include "windows/ui/TAddHelpDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

#include "core/ServiceState.h"
#include "core/RunOutcome.h"
#include "core/SystemFiles.h"
#include "core/UiHost.h"
#include "core/Warnings.h"
#include "platform/CodePage1252.h"
#include "uikit/HelpViewer.h"
#include "uikit/QtConversions.h"
#include "windows/HelpTopics.h"

namespace {

constexpr Integer WarningLineSpacing = 80;  // twips

QColor SilverColor() { return QColor(0xC0, 0xC0, 0xC0); }

// Marks web addresses, mail addresses and existing file names as links.
void MarkLinks(QTextDocument* doc) {
  // An address runs up to the next blank, quote or angle bracket, so a full stop directly after it
  // becomes part of the link.
  static const QRegularExpression linkPattern(
      QStringLiteral(R"((https?://|mailto:|www\.)[^\s"<>]+)"), QRegularExpression::CaseInsensitiveOption);
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    auto it = linkPattern.globalMatch(b.text());
    while (it.hasNext()) {
      QRegularExpressionMatch m = it.next();
      QTextCursor c(doc);
      // Match offsets count from the start of the block and cursor positions from the start of the
      // document, so the block's position is added.
      c.setPosition(b.position() + static_cast<int>(m.capturedStart()));
      c.setPosition(b.position() + static_cast<int>(m.capturedEnd()), QTextCursor::KeepAnchor);
      QTextCharFormat f;
      f.setAnchor(true);
      f.setAnchorHref(m.captured());
      f.setFontUnderline(true);
      f.setForeground(Qt::blue);
      c.mergeCharFormat(f);
    }
  }
}

// Merging changes the colour alone and keeps weight, underline and anchors. A line number outside
// the document is ignored.
void ColourLine(QTextDocument* doc, int line, const QColor& colour) {
  QTextBlock b = doc->findBlockByNumber(line);
  if (!b.isValid()) return;
  QTextCursor c(b);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  QTextCharFormat f;
  f.setForeground(colour);
  c.mergeCharFormat(f);
}

}  // namespace

// ---- TRichEditURL ----------------------------------------------------------------------------

TRichEditURL::TRichEditURL(QWidget* parent) : QTextBrowser(parent) {
  setReadOnly(true);
  // With links not opened by the browser itself, a click only raises anchorClicked, and the memo
  // keeps its text while the owner decides what to open.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  // Without tracking, moves would be reported only while a button is held down, and OnMouseMove
  // could not follow a hovering mouse.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    if (FOnURLClick) FOnURLClick(this, Cp1252FromQString(url.toString()));
  });
}

void TRichEditURL::SetBold(Integer lineNo) {
  QTextBlock b = document()->findBlockByNumber(lineNo);
  if (!b.isValid()) return;
  QTextCursor c(b);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  QTextCharFormat f;
  f.setFontWeight(QFont::Bold);
  f.setForeground(Qt::black);
  c.mergeCharFormat(f);
}

// Takes twips, 20 to a point: 80 gives a margin of 4 above and below. The margins reach only the
// blocks in the current selection, or the cursor's own block, so a caller must select the whole
// text to space all of it. The tab stop holds for the whole document.
void TRichEditURL::SetLineSpacing(Integer spacing) {
  QTextCursor c = textCursor();
  QTextBlockFormat f;
  qreal points = spacing / 20.0;
  f.setTopMargin(points);
  f.setBottomMargin(points);
  c.mergeBlockFormat(f);
  // Ten dialog units: about 15 pixels at the usual font.
  QTextOption option = document()->defaultTextOption();
  QList<QTextOption::Tab> tabs;
  tabs.append(QTextOption::Tab(15, QTextOption::LeftTab));
  option.setTabs(tabs);
  document()->setDefaultTextOption(option);
}

void TRichEditURL::mouseMoveEvent(QMouseEvent* event) {
  QTextBrowser::mouseMoveEvent(event);
  if (OnMouseMove) OnMouseMove(event->position().toPoint());
}

// ---- TAddHelpDlg -----------------------------------------------------------------------------

TAddHelpDlg::TAddHelpDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AddHelpDlg"));
  setWindowTitle(QStringLiteral("Help"));
  resize(644, 295);
  QFont font(QStringLiteral("MS Sans Serif"), 8);
  font.setBold(true);
  setFont(font);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  HelpMemo = new TRichEditURL(this);
  // The dialog's bold font is inherited by its children, so the memo has to switch it off for
  // itself.
  QFont memoFont = HelpMemo->font();
  memoFont.setBold(false);
  memoFont.setPointSize(10);
  HelpMemo->setFont(memoFont);
  HelpMemo->setLineWrapMode(QTextEdit::WidgetWidth);
  layout->addWidget(HelpMemo, 1);

  Panel1 = new QWidget(this);
  Panel1->setFixedHeight(41);
  auto* panel = new QHBoxLayout(Panel1);
  WarningCB = new QCheckBox(QStringLiteral("Always display warnings"), Panel1);
  WarningCB->setVisible(false);
  WarningCB2 = new QCheckBox(QStringLiteral("Scroll to line in Equations window"), Panel1);
  WarningCB2->setChecked(true);
  WarningCB2->setVisible(false);
  OKBtn = new QPushButton(QStringLiteral("OK"), Panel1);
  CopyB = new QPushButton(QStringLiteral("Copy"), Panel1);
  CopyB->setDefault(true);
  CopyB->setEnabled(false);
  panel->addWidget(WarningCB);
  panel->addWidget(WarningCB2);
  panel->addStretch(1);
  panel->addWidget(OKBtn);
  panel->addSpacing(10);
  panel->addWidget(CopyB);
  layout->addWidget(Panel1);

  connect(CopyB, &QPushButton::clicked, this, [this] { CopyBClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(WarningCB, &QCheckBox::clicked, this, [this] { CheckBoxClick(); });
  connect(WarningCB2, &QCheckBox::clicked, this, [this] { CheckBoxClick(); });
  HelpMemo->FOnURLClick = [this](TRichEditURL* sender, const std::string& link) {
    RichEditURLClick(sender, link);
  };
  HelpMemo->OnMouseMove = [this](const QPoint& pos) { MemoMouseMove(pos); };
}

void TAddHelpDlg::SetupWindow() {
  WarningCB->setVisible(false);
  WarningCB2->setVisible(false);
  // With this file name the memo already holds the text to show, so it is neither cleared nor
  // refilled, and no help file is looked up.
  const bool ownText = FileName == "SLREFERENCE";
  if (!ownText) HelpMemo->clear();
  HelpMemo->LastLineNo = -1;
  HelpMemo->setLineWrapMode(QTextEdit::WidgetWidth);
  HelpMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  HelpMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  HelpMemo->SetLineSpacing(0);
  if (ownText) {
    isWindowsHLP = false;
    setWindowTitle(QStringFromCp1252("Reference Information for " + FuncName));
    return;
  }
  HelpOutcome out = SetupHelp(HelpRequest{FileName, FuncName, LibFile, doViewLibFile, CSearchFor});
  isWindowsHLP = out.isWindowsHLP;
  // Stays true for an outcome that needs no other window. With a topic, the command passed is 15,
  // the value for which ShowHtmlHelp reads its last argument as a topic; without one, both are 0.
  bool handed = true;
  if (out.What == HelpOutcome::HtmlHelp)
    handed = ShowHtmlHelp(parentWidget(), out.File, out.Topic > 0 ? 15 : 0, out.Topic);
  else if (out.What == HelpOutcome::OpenDocument)
    handed = out.Browser ? OpenInBrowser(out.File) : OpenExternal(QUrl::fromLocalFile(QString::fromUtf8(out.File.c_str())));
  if (!handed) {
    // Nothing took it: the window says so.
    isWindowsHLP = false;
    out.Caption = "Help for " + FuncName;
    out.Lines = {"Help information is not available for " + FuncName + " in file " + FileName + "."};
  }
  // Here the help is shown elsewhere: the memo stays empty and the caption unchanged. A failed
  // hand-over has cleared the flag above, so its message still gets through.
  if (isWindowsHLP) return;
  setWindowTitle(QStringFromCp1252(out.Caption));
  QStringList lines;
  for (const std::string& line : out.Lines) lines.append(QStringFromCp1252(line));
  HelpMemo->setPlainText(lines.join(QChar('\n')));
  HelpMemo->moveCursor(QTextCursor::Start);
  if (out.ScrollLines > 0) {
    // Limited to the last block: with 50 lines, a ScrollLines of 80 goes to block 49. An invalid
    // block would give a null cursor.
    QTextCursor c(HelpMemo->document()->findBlockByNumber(std::min(out.ScrollLines, HelpMemo->document()->blockCount() - 1)));
    HelpMemo->setTextCursor(c);
    HelpMemo->ensureCursorVisible();
  }
  // Changing the flags hides a window that is already visible, so the dialog must be shown after
  // this call.
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void TAddHelpDlg::SetupForWarnings() {
  setWindowTitle(QStringLiteral("Warnings"));
  HelpMemo->clear();
  HelpMemo->LastLineNo = -1;
  HelpMemo->setLineWrapMode(QTextEdit::NoWrap);
  HelpMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  HelpMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  WarningCB2->setVisible(true);
  WarningCB->setChecked(DisplayWarnings);
  WarningCB2->setChecked(ScrollToWarningLine);
  HelpMemo->SetLineSpacing(WarningLineSpacing);
  HelpMemo->moveCursor(QTextCursor::Start);
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowContextHelpButtonHint);
}

void TAddHelpDlg::LoadWarnings() {
  SetupForWarnings();
  // Each warning is meant to be one block, because GrayOldWarnings and MemoMouseMove use block
  // numbers as positions in the warning list.
  QStringList lines;
  for (const std::string& line : WarningsList().Lines) lines.append(QStringFromCp1252(line));
  HelpMemo->setPlainText(lines.join(QChar('\n')));
  // Everything is selected so that the spacing below reaches every line; the moveCursor further
  // down drops the selection again.
  QTextCursor all(HelpMemo->document());
  all.select(QTextCursor::Document);
  HelpMemo->setTextCursor(all);
  HelpMemo->SetLineSpacing(WarningLineSpacing);
  MarkLinks(HelpMemo->document());
  HelpMemo->moveCursor(QTextCursor::Start);
  // Old warnings are greyed only when warnings are displayed and no library file is being viewed.
  // Otherwise the lines are wrapped to the window, which leaves block numbers as they are.
  if (!DisplayWarnings || doViewLibFile)
    HelpMemo->setLineWrapMode(QTextEdit::WidgetWidth);
  else
    GrayOldWarnings();
}

int TAddHelpDlg::ShowWarnings() {
  // Nobody would close the box: the warnings go where the run's outcome
  // says, and the run goes on.
  if (!Ui().PersonCanAnswer(Asking::Program)) {
    for (const std::string& line : WarningsList().Lines) RunOutcome().Tell(OutcomeKind::Warning, line, Asking::Program);
    // The caller gets the same answer as from a dialog that was dismissed.
    return QDialog::Rejected;
  }
  LoadWarnings();
  return exec();
}

// Blackens the whole text first, then turns the old lines silver and adds a blue note below them.
// Without old warnings no note is added.
void TAddHelpDlg::GrayOldWarnings() {
  QTextDocument* doc = HelpMemo->document();
  QTextCursor all(doc);
  all.select(QTextCursor::Document);
  QTextCharFormat black;
  black.setForeground(Qt::black);
  all.mergeCharFormat(black);

  const TWarningsList& list = WarningsList();
  std::vector<Integer> old = list.OldWarningLines();
  for (Integer line : old) ColourLine(doc, line, SilverColor());
  if (old.empty()) return;
  // The note goes after the last entry's line; lines after it (none while
  // lines and entries stay aligned) are not covered.
  int noteLine = static_cast<int>(list.WarningEqnList.size());
  // With 3 entries this is block 2, and the note becomes block 3. That is past the last entry, so
  // hovering over it scrolls nowhere. An empty list asks for block -1, which is invalid, and ends
  // here.
  QTextBlock before = doc->findBlockByNumber(noteLine - 1);
  if (!before.isValid()) return;
  QTextCursor c(before);
  c.movePosition(QTextCursor::EndOfBlock);
  QTextCharFormat plain;
  plain.setForeground(Qt::blue);
  c.insertBlock();
  c.insertText(QString::fromLatin1(GrayWarningsNote), plain);
}

// Copies the selected text only, then closes the dialog as accepted.
void TAddHelpDlg::CopyBClick() {
  QString text = HelpMemo->textCursor().selection().toPlainText();
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(text);
  accept();
}

void TAddHelpDlg::OKBtnClick() {
  ScrollToWarningLine = WarningCB2->isChecked();
  accept();
}

// Both check boxes call this, but only WarningCB is stored. WarningCB2 is read directly on each
// mouse move and stored by OKBtnClick.
void TAddHelpDlg::CheckBoxClick() { DisplayWarnings = WarningCB->isChecked(); }

// Runs on each mouse move over the memo. It first brings the Copy button in line with the
// selection, which is why that happens even when scrolling is switched off.
void TAddHelpDlg::MemoMouseMove(const QPoint& pos) {
  CopyB->setEnabled(HelpMemo->textCursor().hasSelection());
  if (!WarningCB2->isChecked()) return;
  // The nearest text position is taken, so a mouse below the last line counts as being on it.
  Integer line = HelpMemo->cursorForPosition(pos).blockNumber();
  const auto& entries = WarningsList().WarningEqnList;
  if (line < 0 || static_cast<size_t>(line) >= entries.size()) return;
  const TWarningInfo* info = entries[static_cast<size_t>(line)].get();
  if (!info || !info->theEqnHndl || line == HelpMemo->LastLineNo) return;
  // The stored positions count from 1 and the callback gets them from 0: 11 and 21 become 10 and
  // 20. The line is remembered only after a successful scroll, so a failed one is tried again at
  // the next move, while moves along the same line do not scroll repeatedly.
  if (ScrollToEquation && ScrollToEquation(info->SelBeg - 1, info->SelEnd - 1)) HelpMemo->LastLineNo = line;
}

void TAddHelpDlg::RichEditURLClick(TRichEditURL*, const std::string& link) {
  // Only web and mail addresses and existing files: a warning text must not
  // be able to start a program.
  QString text = QStringFromCp1252(link);
  QUrl url = QUrl::fromUserInput(text);
  QString scheme = url.scheme().toLower();
  if (scheme == "http" || scheme == "https" || scheme == "mailto") {
    QDesktopServices::openUrl(url);
  } else if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile())) {
    QDesktopServices::openUrl(url);
  }
}
