/*
 * Shows the residual report as coloured text and lets the user work on its equations with the
 * mouse. Each report line is one text block, and lineEqns_ and lineBlocks_ hold an entry for each
 * block, so a mouse position leads to a block number and from there to the equation. Activation
 * builds the report when hasReport_ is false; hiding or closing the window throws it away. Mouse
 * events of the display's viewport pass through eventFilter: moves fill the status line, and
 * presses set PopUpEqnHndl, which the menu commands act on.
 */
#include "windows/ui/TResidualForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "documents/ModelDocument.h"
#include "uikit/PrintEngine.h"
#include "uikit/QtConversions.h"
#include "uikit/ScreenFonts.h"
#include "uikit/WindowHost.h"
#include "units/UnitCheck.h"
#include "windows/EquationTextRewrite.h"
#include "windows/ResidualReport.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

constexpr Integer ResidualsHelpContext = 5;
constexpr Cardinal QuickSecondPress = 200;
constexpr Integer StatusLineHeight = 20;
constexpr Integer MaxStatusLines = 5;
constexpr int InformationKind = 1;
constexpr int InformationYesNoKind = 5;

QColor ColorOf(ResidualLineColor c) {
  switch (c) {
    case ResidualLineColor::Blue: return Qt::blue;
    case ResidualLineColor::Red: return Qt::red;
    default: return Qt::black;
  }
}

}  // namespace

// The report view: read-only, no wrap, and searchable by the find dialog.
class TResDisplay : public QTextEdit, public TSearchPane {
 public:
  explicit TResDisplay(QWidget* parent) : QTextEdit(parent) {}
  // Line breaks become CR, as in the text of the equation panes. They are swapped one for one, so
  // the change moves no offset.
  std::string PlainText() const override {
    std::string s = Cp1252FromQString(toPlainText());
    for (char& c : s)
      if (c == '\n') c = '\r';
    return s;
  }
  Integer SelStart() const override { return textCursor().selectionStart(); }
  Integer SelLength() const override { return textCursor().selectionEnd() - textCursor().selectionStart(); }
  // The anchor goes to start and the caret to the end: (10, 5) puts them at 10 and 15.
  void SetSelection(Integer start, Integer length) override {
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(c);
  }
  // The search interface requires this method, but the report is not for editing, so a replacement
  // does nothing.
  void ReplaceSelection(const std::string&) override {}
};

TResidualForm::TResidualForm(QWidget* mainWindow) : TGForm(mainWindow, ResidualsWindowNo) {
  setObjectName("ResidualForm");
  setWindowTitle("Residuals");
  setProperty("HelpContext", ResidualsHelpContext);
  resize(630, 400);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  display_ = new TResDisplay(this);
  display_->setObjectName("ResDisplay");
  display_->setReadOnly(true);
  display_->setLineWrapMode(QTextEdit::NoWrap);
  display_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  display_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // This must follow setReadOnly, which chooses interaction flags of its own and would drop
  // selection by keyboard.
  display_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Without tracking, Qt sends moves only while a button is held, and the status line would not
  // follow the pointer. The filter sits on the viewport because that is the widget the mouse
  // events go to.
  display_->viewport()->setMouseTracking(true);
  display_->viewport()->installEventFilter(this);
  // The right-button menu is opened by PressLine instead, once it knows the equation under the
  // pointer.
  display_->setContextMenuPolicy(Qt::NoContextMenu);
  display_->document()->setDocumentMargin(5);
  layout->addWidget(display_, 1);
  Statusbar = new QWidget(this);
  Statusbar->setObjectName("Statusbar");
  auto* statusLayout = new QVBoxLayout(Statusbar);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  StatusMemo = new QPlainTextEdit(Statusbar);
  StatusMemo->setObjectName("StatusMemo");
  StatusMemo->setReadOnly(true);
  StatusMemo->setFrameShape(QFrame::NoFrame);
  StatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StatusMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette tip = StatusMemo->palette();
  tip.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
  StatusMemo->setPalette(tip);
  StatusMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  statusLayout->addWidget(StatusMemo);
  Statusbar->setFixedHeight(StatusLineHeight);
  layout->addWidget(Statusbar);

  PopupMenu1 = new QMenu(this);
  Comment1 = PopupMenu1->addAction("Jump to  Equation Window", this, [this] { JumptoEqns(); });
  CheckUnits1 = PopupMenu1->addAction("Check Units", this, [this] { CheckUnits1Click(); });
  IgnoreUnitConversionErrors1 =
      PopupMenu1->addAction("Disable Unit Checking", this, [this] { IgnoreUnitConversionErrors1Click(); });
  PopupMenu1->addSeparator();
  Copy1 = PopupMenu1->addAction("Copy", this, [this] { CopytoClip(); });
  Cancel1 = PopupMenu1->addAction("Cancel");

  StatusPopUp = new QMenu(this);
  // The memo is only emptied here; the next mouse move over an equation fills it again under the
  // new setting.
  ShowUnits1 = StatusPopUp->addAction("Show Units", this, [this] {
    ShowStatusBarUnits = !ShowStatusBarUnits;
    StatusMemo->clear();
  });
  StatusPopUp->addSeparator();
  AutosizeM = StatusPopUp->addAction("AutoSize", this, [this] {
    autoSize_ = !autoSize_;
    AutosizeM->setChecked(autoSize_);
    ResizeStatus();
  });
  AutosizeM->setCheckable(true);
  AutosizeM->setChecked(true);
  connect(StatusMemo, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    ShowUnits1->setText(ShowStatusBarUnits ? "Hide Units" : "Show Units");
    StatusPopUp->popup(StatusMemo->mapToGlobal(p));
  });
}

TResidualForm::~TResidualForm() = default;

QTextEdit* TResidualForm::ResDisplay() const { return display_; }

// Any line number may be passed: -1, which LineAt gives below the text, yields null like every
// number out of range. Callers take null as "no equation here".
EquationRecHndl TResidualForm::LineEqn(Integer line) const {
  if (line < 0 || line >= LineCount()) return nullptr;
  return lineEqns_[static_cast<std::size_t>(line)];
}

// The equation handles go together with the text, so a press cannot reach an equation of a report
// no longer shown. Clearing hasReport_ makes the next FormActivate build a new one; ShowTopLine is
// kept.
void TResidualForm::ClearDisplay() {
  display_->clear();
  lineEqns_.clear();
  lineBlocks_.clear();
  hasReport_ = false;
  PopUpEqnHndl = nullptr;
  StatusMemo->clear();
}

void TResidualForm::SetupDisplay() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ClearDisplay();
  QFont font = display_->font();
  if (TEquationForm* eq = WindowHost() ? WindowHost()->EquationForm() : nullptr) font = eq->Editor->font();
  display_->setFont(font);
  const QFontMetricsF fm(font);
  // The mean width of the 52 letters stands for one character, so the tab stops grow with the
  // font.
  const qreal w = fm.horizontalAdvance("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") / 52.0;
  // Stops at w*480 and w*384 points of a 96 ppi screen, in pixels.
  QList<QTextOption::Tab> tabs;
  // With w = 6 the first stop is at 6 * 480 / 72 = 40 pixels, the next five follow 32 apart (72 to
  // 200), and the last is 40 further on, at 240.
  qreal x = w * 480 / 72;
  tabs.append(QTextOption::Tab(x, QTextOption::LeftTab));
  for (int k = 2; k <= 6; ++k) tabs.append(QTextOption::Tab(x += w * 384 / 72, QTextOption::LeftTab));
  tabs.append(QTextOption::Tab(x += w * 480 / 72, QTextOption::LeftTab));
  QTextOption option = display_->document()->defaultTextOption();
  option.setTabs(tabs);
  option.setWrapMode(QTextOption::NoWrap);
  display_->document()->setDefaultTextOption(option);

  ResidualReport report = BuildResidualReport();
  display_->setUpdatesEnabled(false);
  QTextCursor c(display_->document());
  QTextBlockFormat block;
  block.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
  bool first = true;
  for (const ResidualLine& line : report.Lines) {
    // An empty document already has one block, and the first line uses it. Inserting a block there
    // too would leave an empty block 0 and put every block number one ahead of its entry in
    // lineEqns_.
    if (!first) c.insertBlock(block);
    else c.setBlockFormat(block);
    first = false;
    QTextCharFormat f;
    f.setForeground(ColorOf(line.Color));
    f.setFontWeight(QFont::Normal);
    std::string run;
    // Writes the characters gathered so far in the format that held for them. Each mark below must
    // therefore flush before it changes f; the marks themselves are never inserted. Text "ab",
    // ResBoldOn, "cd" gives "ab" in normal weight and "cd" in bold.
    auto flush = [&] {
      if (!run.empty()) c.insertText(QStringFromCp1252(run), f);
      run.clear();
    };
    for (char ch : line.Text) {
      switch (ch) {
        case ResBoldOn: flush(); f.setFontWeight(QFont::Bold); break;
        case ResBoldOff: flush(); f.setFontWeight(QFont::Normal); break;
        case ResRedOn: flush(); f.setForeground(Qt::red); break;
        // Back to the colour of the whole line, which may be blue or red and not just black.
        case ResRedOff: flush(); f.setForeground(ColorOf(line.Color)); break;
        default: run += ch;
      }
    }
    flush();
    // Both lists get an entry for every line, with or without an equation, to stay in step with
    // the blocks.
    lineEqns_.push_back(line.Eqn);
    lineBlocks_.push_back(line.Block);
  }
  display_->setUpdatesEnabled(true);
  display_->moveCursor(QTextCursor::Start);
  hasReport_ = true;
  QApplication::restoreOverrideCursor();
}

void TResidualForm::FormActivate() {
  if (TEquationForm* eq = WindowHost() ? WindowHost()->EquationForm() : nullptr) {
    holdSelStart_ = eq->Editor->textCursor().selectionStart();
    holdSelLen_ = eq->Editor->textCursor().selectionEnd() - holdSelStart_;
  }
  // A window that still has its report keeps text and scroll position. A rebuilt one moves the
  // caret down from the start by ShowTopLine lines, and setTextCursor scrolls that line into view.
  if (!hasReport_) {
    SetupDisplay();
    display_->verticalScrollBar()->setValue(0);
    QTextCursor c = display_->textCursor();
    c.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, ShowTopLine);
    display_->setTextCursor(c);
  }
}

void TResidualForm::FormDeactivate() {
  const QTextCursor top = display_->cursorForPosition(QPoint(0, 0));
  ShowTopLine = top.blockNumber();
}

void TResidualForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  HookActivation([this] { FormActivate(); }, [this] {
    if (hasReport_) FormDeactivate();
  });
  // Called directly as well as from the hook. Should both happen, the second call finds hasReport_
  // set and does not build again.
  FormActivate();
}

// Hidden (a new calculation, a new document, closed): the next activation
// builds the report afresh.
void TResidualForm::hideEvent(QHideEvent* event) {
  TGForm::hideEvent(event);
  ClearDisplay();
}

void TResidualForm::closeEvent(QCloseEvent* event) {
  // Clearing first sets hasReport_ to false, so a deactivation during the close cannot write a
  // line number over the 0 below. Unlike a mere hide, a close makes the next report start at its
  // top.
  ClearDisplay();
  ShowTopLine = 0;
  TGForm::closeEvent(event);
}

Integer TResidualForm::LineAt(const QPoint& viewportPos) const {
  const QTextCursor c = display_->cursorForPosition(viewportPos);
  const QRect r = display_->cursorRect(c);
  // cursorForPosition gives the nearest character, so a point far below the text would count as
  // the last line. One caret height of slack is allowed, as lines are spaced at 150 percent. For a
  // caret from y 100 to 115, 16 high, y = 131 still belongs to the line and 132 gives -1.
  if (viewportPos.y() > r.bottom() + r.height()) return -1;
  return c.blockNumber();
}

bool TResidualForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == display_->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      ShowStatusForLine(LineAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    } else if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      PressLine(LineAt(m->position().toPoint()), m->button() == Qt::RightButton, m->globalPosition().toPoint(),
                GetTickCount());
      // The press ends here and does not reach the text display.
      if (m->button() == Qt::RightButton) return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
      // Qt reports the second press of a double-click as this event and not as another press, so
      // PressLine does not see it and the jump is made here. Returning true also keeps the display
      // from selecting the word.
      if (LineEqn(LineAt(static_cast<QMouseEvent*>(event)->position().toPoint()))) {
        PopUpEqnHndl = LineEqn(LineAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        JumptoEqns();
        return true;
      }
    }
  }
  return TGForm::eventFilter(watched, event);
}

void TResidualForm::ShowStatusForLine(Integer line) {
  EquationRecHndl eqn = LineEqn(line);
  if (!eqn) {
    StatusMemo->clear();
    return;
  }
  BlockRec* block = lineBlocks_[static_cast<std::size_t>(line)];
  // Kept for CheckUnits, which passes it on with the variables to edit. Pointing at a line also
  // makes its block the CurrentBlock; a line without a block leaves CurrentBlock as it was.
  statusBlock_ = block;
  if (block) CurrentBlock = block;
  std::string text = " ";
  // The inStatus marks set below outlast the call, so those of the previous line are cleared in
  // all blocks first. They make a variable that occurs twice in the equation, such as x in x*x +
  // y, appear once.
  for (BlockRec* b : BlockList)
    if (b) for (Integer v = 1; v <= b->NVars; ++v) if (VariableRec* var = BlockVariableAt(b, v)) var->SetExtra(&VariableExtrasRec::inStatus, false);
  for (Integer varNo : VariableOperands(*eqn, true)) {
    // One operand number outside 1..NVars, or a line with no block, empties the whole status line;
    // a partial list is not shown.
    if (!block || varNo < 1 || varNo > block->NVars) {
      StatusMemo->clear();
      return;
    }
    VariableRec* v = BlockVariableAt(block, varNo);
    if (!v || v->Extras().inStatus) continue;
    v->SetExtra(&VariableExtrasRec::inStatus, true);
    text += FixAtSigns(v->Name.str()) + "=" + FormatNumber(v->DisplayF, v->Value);
    if (ShowStatusBarUnits && !v->Units.str().empty()) text += " [" + v->Units.str() + "]";
    text += "   ";
  }
  StatusMemo->setPlainText(QStringFromCp1252(text));
  ResizeStatus();
}

void TResidualForm::ResizeStatus() {
  Integer lines = 1;
  if (autoSize_) {
    const QFontMetrics fm(StatusMemo->font());
    // Kept at 1 or more because it is the divisor below.
    const int width = std::max(1, StatusMemo->viewport()->width());
    const int textWidth = fm.horizontalAdvance(StatusMemo->toPlainText());
    // An estimate from the text's width on a single line: 1300 pixels in a viewport of 600 give 2
    // + 1 = 3 lines, so the bar becomes 60 pixels high. Beyond five lines it stops growing.
    lines = std::clamp<Integer>(textWidth / width + 1, 1, MaxStatusLines);
    StatusMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  } else {
    StatusMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  }
  Statusbar->setFixedHeight(StatusLineHeight * lines);
}

void TResidualForm::PressLine(Integer line, Boolean rightButton, const QPoint& globalPos, Cardinal tick) {
  PopUpEqnHndl = LineEqn(line);
  const Cardinal last = lastTimeDown_;
  // Stored before the test for an equation, so a press beside the equations also counts as the
  // first of a quick pair. Left presses at ticks 1000 and 1150 on an equation jump; at 1000 and
  // 1200 they do not, as the gap must be below 200.
  lastTimeDown_ = tick;
  if (!PopUpEqnHndl) return;
  // The entry names what a click will do, the opposite of the present state.
  IgnoreUnitConversionErrors1->setText(PopUpEqnHndl->DoCheckUnits ? "Disable Unit Checking" : "Enable Unit Checking");
  Comment1->setEnabled(true);
  IgnoreUnitConversionErrors1->setEnabled(true);
  // Without a unit checker there is nothing to check with.
  CheckUnits1->setEnabled(PopUpEqnHndl->UnitsOK != 0 && UnitCheckAvailable());
  Copy1->setEnabled(display_->textCursor().hasSelection());
  if (rightButton) PopupMenu1->popup(globalPos);
  else if (tick - last < QuickSecondPress) JumptoEqns();
}

void TResidualForm::JumptoEqns() {
  TWindowHost* host = WindowHost();
  if (!PopUpEqnHndl || !host) return;
  TEquationForm* eq = host->EquationForm();
  if (!eq) return;
  // The window comes to the front before the scroll, so the equation is placed in a pane that is
  // on screen.
  host->ShowChildOnTop(eq);
  eq->Editor->myScrollTo(PopUpEqnHndl->SelBeg - 1, PopUpEqnHndl->SelEnd - 1, 0);
}

// Changes the units mark in the text already shown, without building the report again. ResPVPos
// serves as the block number of the equation's line, and a negative one means there is none to
// change. No block is added or removed, so lineEqns_ stays in step. The display being read-only
// stops the user's edits, not those of a cursor.
void TResidualForm::RewriteUnitsMark(EquationRecHndl eqn) {
  if (!eqn || eqn->ResPVPos < 0) return;
  QTextBlock b = display_->document()->findBlockByNumber(eqn->ResPVPos);
  if (!b.isValid()) return;
  const QString text = b.text();
  // The units field is the fourth.
  int start = 0;
  // Each pass moves start just behind the next tab. A tab not found gives -1 + 1 = 0, and a line
  // with too few tabs fails the test on start or stop below.
  for (int k = 0; k < 3 && start >= 0; ++k) start = text.indexOf('\t', start) + 1;
  const int stop = text.indexOf('\t', start);
  if (start <= 0 || stop < 0) return;
  const QString mark = !eqn->DoCheckUnits ? " X " : eqn->UnitsOK != 0 ? " ? " : "OK ";
  QTextCursor c(b);
  // The field's first character stays. In "1", "2", "3", "* ? ", "5" joined by tabs, start is 6
  // and stop is 10, so positions 7 to 9 are replaced by the three characters of the mark.
  c.setPosition(b.position() + start + 1);
  c.setPosition(b.position() + stop, QTextCursor::KeepAnchor);
  c.insertText(mark);
  DocumentUnchanged = false;
}

void TResidualForm::CheckUnits() {
  if (!PopUpEqnHndl) return;
  // The check reports through the global error state, so an older error must be gone before
  // ErrorNo is read.
  ClearErrorState();
  ::CheckUnits(*PopUpEqnHndl, ResidualsHelpContext, 0, false);
  // UnitsOK holds the number of the units error, with 0 for none; a negative ErrorNo is stored as
  // 0.
  PopUpEqnHndl->UnitsOK = static_cast<SmallInt>(ErrorNo > 0 ? ErrorNo : 0);
  if (ErrorNo > 0) {
    // Copied before ClearErrorState, which would otherwise take the text away before the alert
    // shows it.
    const std::string text = ErrorText.empty() ? GetMessageText(ErrorNo) : ErrorText.str();
    ClearErrorState();
    if (ShowAlert(text + "  Show Variable Information?", InformationYesNoKind, true) == mrYes && OnEditVariables) {
      std::vector<Integer> vars;
      // Operands may repeat; each is kept once in order of first use, so 3, 5, 3 gives 3, 5.
      for (Integer v : VariableOperands(*PopUpEqnHndl, true))
        if (std::find(vars.begin(), vars.end(), v) == vars.end()) vars.push_back(v);
      OnEditVariables(statusBlock_ ? statusBlock_ : MainBlock, vars);
    }
  } else {
    ShowAlert(GetMessageText(NoUnitProblemsMessage), InformationKind, false);
  }
}

void TResidualForm::CheckUnits1Click() {
  if (!PopUpEqnHndl) return;
  // Switched on first, since with DoCheckUnits false the mark would be X whatever the check found.
  // The mark is rewritten last because it reads the UnitsOK that CheckUnits stores.
  PopUpEqnHndl->DoCheckUnits = true;
  CheckUnits();
  RewriteUnitsMark(PopUpEqnHndl);
}

void TResidualForm::IgnoreUnitConversionErrors1Click() {
  if (!PopUpEqnHndl) return;
  // Switching checking on again runs no check: the mark comes from the UnitsOK of the last one.
  PopUpEqnHndl->DoCheckUnits = !PopUpEqnHndl->DoCheckUnits;
  RewriteUnitsMark(PopUpEqnHndl);
}

void TResidualForm::CopytoClip() {
  const QTextCursor c = display_->textCursor();
  if (!c.hasSelection()) return;
  auto* mime = new QMimeData;
  mime->setHtml(c.selection().toHtml());
  // Qt separates blocks in selectedText with U+2029, which plain-text programs do not take as a
  // line end. The HTML form carries the bold and the colours.
  mime->setText(c.selectedText().replace(QChar::ParagraphSeparator, '\n'));
  // The clipboard takes ownership of mime, so it is not deleted here.
  QApplication::clipboard()->setMimeData(mime);
}

Boolean TResidualForm::Find(const std::string& FindText, SearchOptions Options, Boolean fromTop) {
  // A selection is taken as the previous match, and the search resumes one character after its
  // start, so the same match is not found again. After "aa" is found at 0 in "aaa", the next
  // search starts at 1. The selection is dropped before the search and is lost even if nothing is
  // found.
  if (fromTop) display_->SetSelection(0, 0);
  else if (display_->SelLength() > 0) display_->SetSelection(display_->SelStart() + 1, 0);
  if (!FindInPane(*display_, FindText, Options)) return false;
  display_->setFocus();
  display_->ensureCursorVisible();
  return true;
}

void TResidualForm::Print() { PrintResidualReport(); }

