/*
 * Shows a diagnostic report as painted text and turns clicks on it into jumps, menus and
 * callbacks. Refresh has PaintDebugReport fill the state s_ for the current mode and block; the
 * canvas then draws s_.Items, and MouseDownAt looks up the clicked row in s_.Targets. Drawing and
 * hit testing share CharWidth and LineHeight, so both must keep using the same grid of cells.
 * Links that lead to the flow window are found by the rectangles recorded during the last paint.
 * The pop-up menus act on EqnHndl and FuncNo, which the click sets before a menu opens.
 */
#include "windows/ui/TDebugForm.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/EditorText.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "shell/ShellState.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"
#include "windows/EquationTextRewrite.h"
#include "windows/TextSearch.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

// Outlives the window: closeEvent writes it and the next constructor takes its size from it.
DebugWindowPlacement DebugPlacement;

namespace {

constexpr Cardinal ActivationGrace = 100;
constexpr Integer ConstrainedMaxColumn = 75;
constexpr Integer OtherMaxColumn = 255;
constexpr Integer UnitCheckHelpContext = 259;

// Both settings are indexes and are clamped to their tables, so a font number of 9 gives entry 7,
// "System". Font 3 with size 4 is Courier New at 14 points. The size table is not in ascending
// order: index 0 is 10 points and index 1 is 8.
QFont ReportFont() {
  static const char* const names[] = {"Arial", "Arial", "Times New Roman", "Courier New", "MS Sans Serif",
                                      "Century SchoolBook", "Bookman Old Style", "System"};
  static const int sizes[] = {10, 8, 10, 12, 14, 16, 18};
  const int f = std::clamp<int>(ActiveFormatInfo.SFontNo, 0, 7);
  const int z = std::clamp<int>(ActiveFormatInfo.SFontSizeNo, 0, 6);
  QFont font(names[f]);
  font.setPointSize(sizes[z]);
  return font;
}

// The colour index carries the text style as well: together with PenOf, 2 is red underlined, 21
// black underlined, 6 black bold and 31 blue italic.
QFont StyledFont(Integer color) {
  QFont font = ReportFont();
  font.setUnderline(color == 2 || color == 21);
  font.setBold(color == 6);
  font.setItalic(color == 31);
  return font;
}

QColor PenOf(Integer color) {
  switch (color) {
    case 2: return Qt::red;
    case 3: case 31: return Qt::blue;
    case 4: return QColor(0, 128, 0);
    case 11: return Qt::gray;
    default: return Qt::black;
  }
}

}  // namespace

// The drawing surface inside the scroll area. It keeps no report data of its own: it reads the
// form's state, and passes presses on in its own coordinates, which already include the scroll
// offset.
class TDebugCanvas : public QWidget {
 public:
  explicit TDebugCanvas(TDebugForm* form) : QWidget(form), form_(form) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Rebuilt with each paint, so the link rectangles match what is on the screen.
    form_->flowRects_.clear();
    const Integer cw = form_->CharWidth(), lh = form_->LineHeight();
    Integer x = 0, widest = 50;
    for (const DebugTextItem& item : form_->s_.Items) {
      const QFont font = StyledFont(item.ColorInd);
      painter.setFont(font);
      painter.setPen(PenOf(item.ColorInd));
      // A negative Col continues where the previous item ended. With cw = 7, Col 10 starts at 70;
      // if that text is 40 wide, a following item with Col -1 starts at 110.
      if (item.Col >= 0) x = item.Col * cw;
      const Integer top = item.Row * lh;
      if (item.RuleAbove) painter.drawLine(5, top - 3, 500, top - 3);
      const QString text = QStringFromCp1252(item.Text);
      const Integer w = QFontMetrics(font).horizontalAdvance(text);
      painter.drawText(QRect(x, top, w + 2, lh), Qt::AlignLeft | Qt::AlignVCenter, text);
      if (item.FlowLink) form_->flowRects_.push_back(QRect(x, top, w, lh));
      x += w;
      widest = std::max(widest, x + 5);
    }
    // The needed width is known only after the texts have been measured, so the size is set here
    // and makes the scroll area show its bars. With lh = 16 and R = 20 the height is 16 * 23 =
    // 368. The comparison avoids a new layout when nothing has changed.
    const QSize wanted(widest + 10, lh * (form_->s_.R + 3));
    if (minimumSize() != wanted) setMinimumSize(wanted);
  }
  void mousePressEvent(QMouseEvent* event) override {
    form_->MouseDownAt(event->position().toPoint(), event->globalPosition().toPoint(), GetTickCount());
  }

 private:
  TDebugForm* form_;
};

TDebugForm::TDebugForm(QWidget* mainWindow) : TGForm(mainWindow, DebugWindowNo) {
  setObjectName("DebugForm");
  setProperty("HelpContext", DebugWindowNo);
  resize(DebugPlacement.Width, DebugPlacement.Height);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  canvas_ = new TDebugCanvas(this);
  scroll_->setWidget(canvas_);
  scroll_->setWidgetResizable(true);
  scroll_->setBackgroundRole(QPalette::Base);
  layout->addWidget(scroll_);

  UnitCheckPopUp = new QMenu(this);
  UnitCheckPopUp->addAction("Show Formatted Eqn", this, [this] {
    if (!EqnHndl) return;
    if (TWindowHost* host = WindowHost())
      host->ShowFormattedEquation(EqnHndl, FuncNo, s_.Block, SubWindow() ? SubWindow()->geometry() : frameGeometry());
    else
      ReportNotAvailableYet("Formatted Equations");
  });
  UnitCheckPopUp->addAction("Jump to Equations Window", this, [this] { JumptoEquationsWindow(); });
  SetVariableUnits1 = UnitCheckPopUp->addAction("Set Variable Units", this, [this] { SetVariableUnits(); });
  Dontcheckthisequation1 = UnitCheckPopUp->addAction("Disable Unit Checking", this, [this] { DontCheckThisEquation(); });
  UnitCheckPopUp->addSeparator();
  UnitCheckPopUp->addAction("Help", this, [] { ShowHelpContext(UnitCheckHelpContext); });

  ConstrainedPopup = new QMenu(this);
  ConstrainedPopup->addAction("Jump to Equations Window", this, [this] { JumptoEquationsWindow(); });
  ConstrainedPopup->addAction("Set Variable Units", this, [this] { SetVariableUnits(); });
  ConstrainedPopup->addAction("Jump to Residuals Window", this, [this] {
    if (OnShowFlow) OnShowFlow();
  });
  ConstrainedPopup->addSeparator();
  // Has no handler; choosing it just closes the menu.
  ConstrainedPopup->addAction("Cancel");
}

TDebugForm::~TDebugForm() = default;

// At least 1, as is LineHeight, because MouseDownAt divides by both.
Integer TDebugForm::CharWidth() const { return std::max(1, QFontMetrics(ReportFont()).averageCharWidth()); }
Integer TDebugForm::LineHeight() const { return std::max(1, QFontMetrics(ReportFont()).height()); }

// The list of over-defined equations belongs to one mode and block. It is dropped when either
// changes, so the comparison has to come before the new values are stored; a repeated call with
// the same pair keeps it.
void TDebugForm::SetMode(ModeType mode, BlockRec* block) {
  if (mode != s_.Mode || block != s_.Block) s_.OverDefinedEqnList.clear();
  s_.Mode = mode;
  s_.Block = block;
  Refresh();
}

// Recomputes the report and schedules a repaint. It must run after any change that the report
// depends on, since painting alone redraws the old items.
void TDebugForm::Refresh() {
  PaintDebugReport(s_);
  setWindowTitle(QString::fromLatin1(DebugCaption(s_.Mode).c_str()));
  canvas_->update();
}

void TDebugForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  ActivatedAt = GetTickCount();
  // The time is stamped again at each later activation, as MouseDownAt measures its grace period
  // from it.
  HookActivation([this] {
    ActivatedAt = GetTickCount();
    ActiveChildWindow = this;
  });
}

// The size is the form's own, but the position is that of the surrounding MDI frame. Without a
// frame the former position is kept.
void TDebugForm::closeEvent(QCloseEvent* event) {
  DebugPlacement.Width = width();
  DebugPlacement.Height = height();
  if (QWidget* frame = SubWindow()) {
    DebugPlacement.Left = frame->x();
    DebugPlacement.Top = frame->y();
  }
  TGForm::closeEvent(event);
}

// The click that brings the window to the front should not also act on the text, so presses within
// 100 ticks of activation are ignored: activated at 5000, a press at 5060 does nothing and one at
// 5100 counts. The position then becomes a row and column; with a line height of 16, y = 50 is row
// 3.
void TDebugForm::MouseDownAt(const QPoint& docPos, const QPoint& globalPos, Cardinal tick) {
  if (ActiveChildWindow != this || TicksApart(ActivatedAt, tick) < ActivationGrace) return;
  const Integer row = docPos.y() / LineHeight();
  const Integer col = docPos.x() / CharWidth();
  if (row < 0 || col > (s_.Mode == ConstrainedMode ? ConstrainedMaxColumn : OtherMaxColumn)) return;
  // Rows past the end get an empty target, so the cases below need no range check of their own.
  const DebugRowTarget target =
      static_cast<std::size_t>(row) < s_.Targets.size() ? s_.Targets[static_cast<std::size_t>(row)] : DebugRowTarget{};
  switch (s_.Mode) {
    case TraceBackMode: {
      // The header row takes the first entry, rows past the list the last.
      Integer r = std::clamp<Integer>(row, 2, std::max<Integer>(2, static_cast<Integer>(s_.Targets.size()) - 1));
      // A row with neither an equation nor a line number belongs to the entry above it, so the
      // search walks up, at most to row 2. With 6 targets, a click on row 0 starts at 2 and one on
      // row 40 at 5.
      while (r > 2 && static_cast<std::size_t>(r) < s_.Targets.size() && !s_.Targets[static_cast<std::size_t>(r)].Eqn &&
             s_.Targets[static_cast<std::size_t>(r)].JumpLine == 0)
        --r;
      if (static_cast<std::size_t>(r) < s_.Targets.size() && s_.Targets[static_cast<std::size_t>(r)].Eqn)
        JumpToLine(s_.Targets[static_cast<std::size_t>(r)].JumpLine, {});
      return;
    }
    // A variable wins over its equation and is looked up by name in the line. An equation counts
    // only if the whole line stands for it; other clicks go on to the link test.
    case DebugMode:
      if (target.Var && target.JumpLine != 0) {
        JumpToLine(target.JumpLine, target.Var->Name.str());
        return;
      }
      if (target.Eqn && target.WholeLine) {
        JumpToLine(target.JumpLine, {});
        return;
      }
      break;
    case ConstrainedMode:
      if (target.Var) {
        if (OnVariableInfo) OnVariableInfo(target.Var, target.Block, target.LowerBound);
        return;
      }
      // Equations outside the main block react only while local information is shown.
      if (target.Eqn && (ActiveFormatInfo.ShowLocal || target.Block == MainBlock)) {
        EqnHndl = target.Eqn;
        FuncNo = 0;
        ConstrainedPopup->popup(globalPos);
        return;
      }
      break;
    case ChkUnitsMode:
      if (target.Eqn && (target.FuncNo == 0 || ActiveFormatInfo.ShowLocal)) {
        EqnHndl = target.Eqn;
        FuncNo = target.FuncNo;
        UnitCheckPopUp->popup(globalPos);
        return;
      }
      return;
  }
  // Reached from the modes that break out of the switch; the trace-back and unit-check cases have
  // returned by now.
  for (const QRect& r : flowRects_)
    if (r.contains(docPos)) {
      if (OnShowFlow) OnShowFlow();
      return;
    }
}

void TDebugForm::JumpToLine(Integer line, const std::string& variable) {
  TWindowHost* host = WindowHost();
  TEquationForm* eq = host ? host->EquationForm() : nullptr;
  if (!eq) return;
  host->ShowChildOnTop(eq);
  TOwnerDrawMemo* editor = eq->Editor;
  const Integer lines = editor->document()->blockCount();
  line = std::clamp<Integer>(line, 1, std::max<Integer>(lines, 1));
  const Integer start = editor->LineIndex(line - 1);
  if (!variable.empty()) {
    const Integer at = FindInText(editor->PlainText(), variable, start, stWholeWord);
    if (at >= 0) {
      editor->myScrollTo(at, at + static_cast<Integer>(variable.size()), 0);
      host->ShowChildOnTop(this);
      return;
    }
  }
  // A line ends where the next one starts; the last line has no successor and ends with the text.
  const Integer stop = line < lines ? editor->LineIndex(line) : static_cast<Integer>(editor->PlainText().size());
  editor->myScrollTo(start, stop, 0);
}

void TDebugForm::JumptoEquationsWindow() {
  TWindowHost* host = WindowHost();
  TEquationForm* eq = host ? host->EquationForm() : nullptr;
  if (!eq || !EqnHndl) return;
  host->ShowChildOnTop(eq);
  // The record counts characters from 1 and the editor from 0: SelBeg 41 and SelEnd 60 select from
  // 40 to 59.
  eq->Editor->myScrollTo(EqnHndl->SelBeg - 1, EqnHndl->SelEnd - 1, 0);
}

// Gathers the variables of the equation without duplicates, in order of first appearance: operands
// 5, 8, 5 and integration variables 8, 9 give 5, 8, 9.
void TDebugForm::SetVariableUnits() {
  if (!EqnHndl) return;
  BlockRec* block = s_.Block ? s_.Block : MainBlock;
  std::vector<Integer> vars;
  for (Integer v : VariableOperands(*EqnHndl, true))
    if (std::find(vars.begin(), vars.end(), v) == vars.end()) vars.push_back(v);
  for (Integer v : IntegrationVariables(*EqnHndl))
    if (std::find(vars.begin(), vars.end(), v) == vars.end()) vars.push_back(v);
  // For an equation with FuncNo 0, a single variable whose name starts with "@" stops the whole
  // edit with a message.
  if (FuncNo == 0)
    for (Integer v : vars)
      if (VariableRec* var = BlockVariableAt(block, v); var && !var->Name.str().empty() && var->Name.str()[0] == '@') {
        ShowAlert(GetMessageText(ModuleVariableMessage), 1, false);
        return;
      }
  // A null block tells the callback that the indexes belong to a function's equation and not to a
  // block. The report is refreshed afterwards because new units can change it.
  if (OnEditVariables) OnEditVariables(FuncNo == 0 ? block : nullptr, vars);
  Refresh();
}

// Clears the flag on the equation record itself, then rebuilds the report from it.
void TDebugForm::DontCheckThisEquation() {
  if (!EqnHndl) return;
  EqnHndl->DoCheckUnits = false;
  Refresh();
}
