/*
 * Draws the solution document in a scrolled view and turns clicks, drags and keys into selections,
 * format dialogs and reordered key variables. The form and the layout functions share the state
 * s_: a paint copies the view's size and scroll offsets into it, DisplaySolution draws from it,
 * and ApplyExtents then sets the scroll bars from its extents. Mouse presses become document
 * positions in s_.HitPt, which are compared with stored rectangles. CopytoClip and Print run the
 * same DisplaySolution with other offsets and margins, and screen paints stay out while their
 * flags are set.
 */
#include "windows/ui/TSolutionForm.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHideEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTitleBar>
#include <QSvgGenerator>
#include <QTabBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "analysis/AnalysisResults.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "platform/CodePage1252.h"
#include "uikit/PrintEngine.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/ScreenFonts.h"
#include "windows/SolutionActions.h"
#include "windows/SolutionLayout.h"
#include "windows/ui/QtSolutionCanvas.h"
#include "windows/ui/TFormatSolnDlg.h"

namespace {

// How many pixels the title bar of frame lacks to show its whole title (0
// when none): the bar cuts a longer one short.
int TitleShortfall(const QMdiSubWindow& frame) {
  QStyleOptionTitleBar option;
  option.initFrom(&frame);
  option.text = frame.windowTitle();
  option.titleBarFlags = frame.windowFlags();
  option.subControls = QStyle::SC_All;
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  option.fontMetrics = QFontMetrics(font);
  option.rect = QRect(0, 0, frame.width(), frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &frame));
  const QRect label = frame.style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, &frame);
  // Measured as a style may draw it, bold, inside the margins it keeps
  // within the label (14 pixels) and about the frame.
  font.setBold(true);
  const QFontMetrics bold(font);
  // With a bold title of 200 pixels and an average character of 7, the need is 200 + 14 + 14 =
  // 228; a label of 180 then falls 48 short.
  const int needed = bold.horizontalAdvance(option.text) + 14 + 2 * bold.averageCharWidth();
  return std::max(0, needed - label.width());
}

}  // namespace

namespace {

constexpr int PanelHeight = 27;
// The client sizes: as designed, and the least in which the tab strip and a
// few lines of values still show.
constexpr int DesignWidth = 427, DesignHeight = 273;
constexpr int MinimumWidth = 200, MinimumHeight = 100;
// SetCaptionText compares with this exact text to decide whether the caption is held against later
// refreshes.
constexpr const char* LastIterationCaption = "Last Iteration Values";


}  // namespace

// The scrolled area: its viewport shows the document, the scroll bars move it.
class TSolutionView : public QAbstractScrollArea {
 public:
  explicit TSolutionView(TSolutionForm* form) : QAbstractScrollArea(form), form_(form) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(pal);
    // Without tracking, move events arrive just while a button is down, which is all that dragging
    // needs.
    viewport()->setMouseTracking(false);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter painter(viewport());
    // Tells PaintView whether this paint covers the whole viewport, so that it can do without a
    // follow-up paint.
    form_->PaintView(painter, e->region().contains(viewport()->rect()));
  }
  void mousePressEvent(QMouseEvent* e) override { form_->ViewMousePress(e); }
  void mouseMoveEvent(QMouseEvent* e) override { form_->ViewMouseMove(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { form_->ViewMouseRelease(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { form_->ViewDoubleClick(e); }
  void keyPressEvent(QKeyEvent* e) override {
    if (!form_->ViewKeyPress(e)) QAbstractScrollArea::keyPressEvent(e);
  }
  void wheelEvent(QWheelEvent* e) override {
    QScrollBar* bar = verticalScrollBar();
    // One notch of a usual wheel reports 120, so it moves the document 120 pixels; a positive
    // delta scrolls up. The scroll bar clamps the value to its range.
    bar->setValue(bar->value() - e->angleDelta().y());
    e->accept();
  }
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    form_->PlaceInnerWidgets();
  }
  void scrollContentsBy(int, int) override {
    // The distances are not needed: the next paint reads both scroll bars afresh in
    // PrepareScreenPass.
    viewport()->update();
    form_->PlaceInnerWidgets();
  }

 private:
  TSolutionForm* form_;
};

TSolutionForm::TSolutionForm(QWidget* mainWindow) : TGForm(mainWindow, 2) {
  setObjectName("SolutionForm");
  setWindowTitle("Solution");
  setProperty("HelpContext", 3);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  view_ = new TSolutionView(this);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setAutoFillBackground(true);
  TabControl = new QTabBar(Panel1);
  TabControl->setObjectName("TabControl");
  TabControl->setFocusPolicy(Qt::NoFocus);
  TabControl->setDrawBase(true);
  TabControl->setExpanding(false);
  TabControl->setUsesScrollButtons(true);
  {
    QFont f = TabControl->font();
    f.setPointSize(8);
    TabControl->setFont(f);
  }
  connect(TabControl, &QTabBar::currentChanged, this, [this](int) {
    // Changes that the form itself makes to the tab bar are ignored here, so that just the user's
    // choice of a tab reaches s_.TabIndex.
    if (syncingTabs_) return;
    s_.TabIndex = TabControl->currentIndex();
    TabControlChange();
  });
  Panel1->hide();

  // A child of the viewport, not of the form, so s_.ChkUnitsPos is taken in viewport coordinates.
  ChkUnitsButton = new QPushButton("Check Units", view_->viewport());
  ChkUnitsButton->setObjectName("ChkUnitsButton");
  {
    QFont f = ChkUnitsButton->font();
    f.setPointSize(8);
    f.setBold(true);
    ChkUnitsButton->setFont(f);
  }
  ChkUnitsButton->resize(s_.ChkUnitsWidth, s_.ChkUnitsHeight);
  ChkUnitsButton->setFocusPolicy(Qt::NoFocus);
  ChkUnitsButton->hide();
  connect(ChkUnitsButton, &QPushButton::clicked, this, [this] { ChkUnitsButtonClick(); });

  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName("PopupMenu2");
  Underlinecomments1 = PopupMenu2->addAction("Underline comments");
  Underlinecomments1->setObjectName("Underlinecomments1");
  Underlinecomments1->setCheckable(true);
  connect(Underlinecomments1, &QAction::triggered, this, [this] { Underlinecomments1Click(); });

  setMinimumSize(MinimumWidth, MinimumHeight);
  OpensTopRight = true;
  resize(DesignWidth, DesignHeight);

  s_.LastPaintTime = GetTickCount();
  s_.ChkUnitsVisible = false;
  s_.MaxVPos = s_.MaxHPos = s_.LastSelVarNo = s_.Yorg = 0;
  s_.doSelectAll = s_.toClip = s_.DoUnderlineKeyVars = false;
  s_.PrintSelected[0] = true;
  s_.TabID[0] = 0;
  // Zero means that no size is remembered for a tab; TabControlChange leaves the window as it is
  // for such a tab. Tab 0 starts with the size set above, so these lines have to follow the
  // resize.
  s_.WWidth.fill(0);
  s_.WHeight.fill(0);
  s_.WWidth[0] = width();
  s_.WHeight[0] = height();
  ResetDisplay();
}

TSolutionForm::~TSolutionForm() = default;

QAbstractScrollArea* TSolutionForm::View() const { return view_; }
QWidget* TSolutionForm::Viewport() const { return view_->viewport(); }

// The widget whose outer size is remembered per tab: the sub-window while docked, the form itself
// when it floats or has no sub-window.
QWidget* TSolutionForm::Frame() {
  if (SubWindow() != nullptr && !Floating()) return SubWindow();
  return this;
}

void TSolutionForm::PlaceInnerWidgets() {
  // The view is placed first because the viewport width read next depends on it. The panel gets
  // that width rather than the form's, which keeps it off the vertical scroll bar, and is raised
  // as it lies over the view.
  view_->setGeometry(rect());
  const Integer w = view_->viewport()->width();
  Panel1->setGeometry(0, 0, w, PanelHeight);
  TabControl->setGeometry(0, 0, w, PanelHeight - 1);
  Panel1->raise();
  ChkUnitsButton->move(s_.ChkUnitsPos.X, s_.ChkUnitsPos.Y);
}

void TSolutionForm::ResetDisplay() {
  s_.MaxVPos = s_.MaxHPos = s_.Yorg = 0;
  view_->verticalScrollBar()->setSingleStep(std::max<Integer>(1, s_.LineHeight));
  view_->horizontalScrollBar()->setSingleStep(std::max<Integer>(1, s_.CharWidth));
  view_->horizontalScrollBar()->setValue(0);
  view_->verticalScrollBar()->setValue(0);
  view_->viewport()->update();
}

void TSolutionForm::ShowNewValues() {
  BuildSolutionTabs(s_);
  s_.LastNCols = 0;
  // A held caption survives new values; it is given up by SetCaptionText with another text or by
  // ForgetDocument.
  if (!holdCaption_) {
    s_.Caption = SolutionCaptionText();
    ShowCaption();
  }
  SyncTabBar();
  view_->viewport()->update();
}

void TSolutionForm::ForgetDocument() {
  // The shared state is cleared first, since the tab bar, caption and scroll bars below are all
  // set from it.
  ForgetSolutionDocument(s_);
  holdCaption_ = false;
  dragDeselected_ = false;
  ChkUnitsButton->hide();
  SyncTabBar();
  ShowCaption();
  ResetDisplay();
  FormHide();
}

// ---- activation, tabs, size ---------------------------------------------------------------------

void TSolutionForm::SyncTabBar() {
  // Removing and adding tabs makes the bar emit currentChanged. Without the guard the handler
  // would overwrite s_.TabIndex with the bar's passing choices before it is used below to restore
  // the selection.
  syncingTabs_ = true;
  while (TabControl->count() > 0) TabControl->removeTab(TabControl->count() - 1);
  for (const SolutionTab& tab : s_.Tabs) TabControl->addTab(QStringFromCp1252(tab.Text));
  if (s_.TabIndex >= 0 && s_.TabIndex < TabControl->count()) TabControl->setCurrentIndex(s_.TabIndex);
  syncingTabs_ = false;
  Panel1->setVisible(s_.TabsVisible);
  PlaceInnerWidgets();
}

void TSolutionForm::FormActivate() {
  // Kept to tell afterwards whether rebuilding the tabs moved the selection.
  const Integer before = s_.TabIndex;
  BuildSolutionTabs(s_);
  // During a print the tabs are still rebuilt, but the window, the active-window global and the
  // scroll position are left alone.
  if (s_.Printing) return;
  s_.LastNCols = 0;
  ActiveChildWindow = this;
  // ViewMousePress ignores presses that come less than 100 ticks after this moment, so the click
  // that activates the window does not also select an entry.
  ActivateTime = GetTickCount();
  s_.toClip = false;
  if (!holdCaption_) {
    s_.Caption = SolutionCaptionText();
    ShowCaption();
  }
  SyncTabBar();
  // Uncertainty mode selects its first tab as a change of tab would.
  if (DoingUncertainty && s_.TabIndex != before) TabControlChange();
  ResetDisplay();
}

// TabControlChange may have switched DoingUncertainty off for a later tab; the held value is put
// back when the window loses its turn.
void TSolutionForm::FormDeactivate() { DoingUncertainty = s_.HoldDoingUncertainty; }

void TSolutionForm::SetCaptionText(const std::string& text) {
  holdCaption_ = text == LastIterationCaption;
  s_.Caption = text;
  ShowCaption();
}

void TSolutionForm::ShowCaption() {
  setWindowTitle(QStringFromCp1252(s_.Caption));
  // The window widens until its title shows whole, moving left where the
  // main window's area ends, never wider than that area.
  QMdiSubWindow* frame = SubWindow();
  if (frame == nullptr || Floating() || frame->isMaximized() || frame->isMinimized()) return;
  const int shortfall = TitleShortfall(*frame);
  if (shortfall <= 0) return;
  QRect wider(frame->pos(), QSize(frame->width() + shortfall, frame->height()));
  if (const QWidget* area = frame->parentWidget()) {
    // The outer maximum keeps a frame that is already wider than the area from being shrunk.
    wider.setWidth(std::max(frame->width(), std::min(wider.width(), area->width())));
    // For example, a frame of 300 at x = 500 that lacks 60 becomes 360 wide and would end at 859
    // in an area of 800, so it moves to x = 440. A left edge below 0 is not allowed.
    if (wider.right() >= area->width()) wider.moveLeft(std::max(0, area->width() - wider.width()));
  }
  frame->setGeometry(wider);
}

// Callers set s_.TabIndex before this runs. The resize below leads to FormResize, which stores the
// size under the current index, so an old index would give one tab's size to another.
void TSolutionForm::TabControlChange() {
  ChkUnitsButton->hide();
  s_.ChkUnitsVisible = false;
  const Integer i = s_.TabIndex;
  if (i >= 0 && i < RememberedTabSizes && s_.WWidth[i] > 10) {
    Frame()->resize(s_.WWidth[i], s_.WHeight[i]);
  }
  // Uncertainty mode holds on the first two tabs, and also while the index is -1; on later tabs it
  // is off until the held value is restored.
  DoingUncertainty = s_.HoldDoingUncertainty && i < 2;
  view_->viewport()->update();
}

void TSolutionForm::FormResize() {
  const Integer i = s_.TabIndex;
  // Only a size the window has on view is the tab's own: a hidden sub-window
  // has not been laid out yet.
  if (i >= 0 && i < RememberedTabSizes && Frame()->isVisible()) {
    s_.WWidth[i] = Frame()->width();
    s_.WHeight[i] = Frame()->height();
  }
  PlaceInnerWidgets();
  view_->viewport()->update();
}

void TSolutionForm::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  FormResize();
}

void TSolutionForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  // The property marks the sub-window as connected, so repeated shows do not add a second set of
  // connections and run FormActivate twice. A different sub-window lacks the mark and gets
  // connections of its own.
  if (QMdiSubWindow* sub = SubWindow(); sub && !sub->property("SolutionActivateHooked").toBool()) {
    sub->setProperty("SolutionActivateHooked", true);
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
      FormActivate();
      // Tells showEvent that activation has already been done for this show. An activation while
      // the form is hidden does not count.
      activatedSinceHidden_ = isVisible();
    });
    if (QMdiArea* area = sub->mdiArea())
      connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        // Qt also sends a null window when no sub-window is active, which deactivates this form as
        // well while it has a sub-window.
        if (w != SubWindow()) FormDeactivate();
      });
  }
  // The sub-window activates itself as it sees the window shown, just
  // before this: a second activation would only repeat the first.
  if (!activatedSinceHidden_) FormActivate();
  activatedSinceHidden_ = false;
}

void TSolutionForm::hideEvent(QHideEvent* event) {
  TGForm::hideEvent(event);
  activatedSinceHidden_ = false;
}

void TSolutionForm::closeEvent(QCloseEvent* event) {
  DoingUncertainty = s_.HoldDoingUncertainty;
  CurrentBlock = MainBlock;
  Unselect();
  // Read before the base handler runs, so nothing done there to the global can change the decision
  // below.
  const bool wasActive = ActiveChildWindow == this;
  TGForm::closeEvent(event);
  if (wasActive) {
    // Cleared before the next window is activated; clearing it afterwards would wipe out what that
    // window's activation had stored.
    ActiveChildWindow = nullptr;
    if (QMdiSubWindow* sub = SubWindow())
      if (QMdiArea* area = sub->mdiArea()) area->activateNextSubWindow();
  }
}

Boolean TSolutionForm::VarinSolution() const { return ::VarinSolution(); }

std::vector<std::string> TSolutionForm::TabCaptions() const {
  std::vector<std::string> out;
  for (const SolutionTab& t : s_.Tabs) out.push_back(t.Text);
  return out;
}

void TSolutionForm::SelectTab(Integer index) {
  if (index < 0 || index >= Integer(s_.Tabs.size())) return;
  s_.TabIndex = index;
  // The guard keeps the bar's signal from calling TabControlChange, which is called once below,
  // even when the tab was already current.
  syncingTabs_ = true;
  if (index < TabControl->count()) TabControl->setCurrentIndex(index);
  syncingTabs_ = false;
  TabControlChange();
}

// ---- painting -------------------------------------------------------------------------------------

void TSolutionForm::PrepareScreenPass() {
  const std::array<QFont, 6> fonts = SolutionFonts();
  QFontMetrics m(fonts[0]);
  // Kept at 1 or more because the character width serves as a divisor when the line width is
  // worked out.
  s_.ScreenCharWidth = std::max(1, m.averageCharWidth());
  s_.ScreenCharHeight = std::max(1, m.height());
  s_.ClientWidth = view_->viewport()->width();
  s_.ClientHeight = view_->viewport()->height();
  s_.HScroll = view_->horizontalScrollBar()->value();
  s_.VScroll = view_->verticalScrollBar()->value();
  // Asked of the host, which keeps the answer a moment: a paint per scroll
  // step would otherwise ask the display each time.
  s_.ShiftHeld = Ui().ShiftKeyDown();
  s_.Printing = false;
  s_.PrintPreview = false;
}

void TSolutionForm::PaintView(QPainter& painter, bool wholeView) {
  // Copying and printing use the same s_; a paint in the middle of them would replace their
  // offsets, margins and flags.
  if (s_.Printing || s_.toClip) return;
  painter.fillRect(view_->viewport()->rect(), Qt::white);
  PrepareScreenPass();
  s_.LineNo = -1;
  const Boolean panelShown = ActiveFormatInfo.ShowLocal || DoingUncertainty;
  // The panel is shown or hidden before the top margin is taken from it: 27 + 10 = 37 pixels with
  // the tabs on view, 10 without.
  Panel1->setVisible(panelShown && s_.TabsVisible);
  s_.SolnTopMargin = Panel1->isVisible() ? PanelHeight + 10 : 10;
  s_.InvalidateRequested = false;

  painter.save();
  // Shifting the painter lets DisplaySolution draw in document coordinates, the same ones that
  // HitPt and the stored rectangles use. The canvas's right edge therefore includes the horizontal
  // offset.
  painter.translate(-s_.HScroll, -s_.VScroll);
  TQtSolutionCanvas canvas(painter, SolutionFonts(), s_.HScroll + s_.ClientWidth);
  // The last argument is the width in characters: a viewport of 640 pixels with characters of 8
  // gives 80.
  DisplaySolution(s_, canvas, s_.ClientWidth / std::max<Integer>(1, s_.ScreenCharWidth));
  painter.restore();
  s_.LastPaintTime = GetTickCount();

  // Drawn after the painter is restored, as ViewMouseMove keeps this rectangle in viewport
  // coordinates.
  if (s_.DraggingKeyVar && !RectIsEmpty(s_.LastFocusRect)) {
    QStyleOptionFocusRect opt;
    opt.initFrom(view_->viewport());
    const TRect& r = s_.LastFocusRect;
    opt.rect = QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // With a pen one pixel wide, drawRect covers one pixel more than the given width and height,
    // hence the reduction by 1.
    painter.drawRect(opt.rect.adjusted(0, 0, -1, -1));
  }
  // Follows the drawing because the extents and the button's place are read from the state as
  // DisplaySolution leaves it.
  ApplyExtents();
  // New columns need the whole view drawn again, unless it just was.
  if (s_.InvalidateRequested && !repaintQueued_ && !wholeView) {
    repaintQueued_ = true;
    view_->viewport()->update();
  } else {
    repaintQueued_ = false;
  }
}

void TSolutionForm::ApplyExtents() {
  QScrollBar* h = view_->horizontalScrollBar();
  QScrollBar* v = view_->verticalScrollBar();
  const Integer w = view_->viewport()->width(), ht = view_->viewport()->height();
  // A document 900 wide in a viewport of 600 gives a range of 0 to 300; one that fits gives 0 to
  // 0. A shrinking range can pull the current value back, which scrolls the view and asks for
  // another paint.
  h->setRange(0, std::max<Integer>(0, s_.HExtent - w));
  h->setPageStep(std::max<Integer>(1, w));
  h->setSingleStep(std::max<Integer>(1, s_.ScreenCharWidth));
  v->setRange(0, std::max<Integer>(0, s_.VExtent - ht));
  v->setPageStep(std::max<Integer>(1, ht));
  v->setSingleStep(std::max<Integer>(1, s_.LineHeight));
  s_.MaxHPos = h->maximum();
  s_.MaxVPos = v->maximum();
  ChkUnitsButton->resize(s_.ChkUnitsWidth, s_.ChkUnitsHeight);
  ChkUnitsButton->move(s_.ChkUnitsPos.X, s_.ChkUnitsPos.Y);
  ChkUnitsButton->setVisible(s_.ChkUnitsVisible);
}

// ---- selection and formats --------------------------------------------------------------------------

void TSolutionForm::Unselect() {
  UnselectSolution(s_);
  view_->viewport()->update();
}

void TSolutionForm::SelectAll() {
  Unselect();
  s_.doSelectAll = true;
  // repaint() draws at once, while the flag is set; update() would put the paint off until after
  // the flag is cleared again.
  view_->viewport()->repaint();
  s_.doSelectAll = false;
}

void TSolutionForm::doUndo() {
  UndoSolutionFormat(s_);
  view_->viewport()->update();
}

void TSolutionForm::Underlinecomments1Click() {
  s_.DoUnderlineKeyVars = !s_.DoUnderlineKeyVars;
  Underlinecomments1->setChecked(s_.DoUnderlineKeyVars);
  view_->viewport()->update();
}

void TSolutionForm::ChkUnitsButtonClick() {
  // The callback may be unset; the units check is then just cleared.
  if (OnCheckUnits) OnCheckUnits();
  ClearUnitsCheck();
  view_->viewport()->update();
}

void TSolutionForm::OpenFormatDialog(Integer varNo, Integer funcNo, ParRecHndl par, const std::string& caption) {
  TFormatSolnDlg dlg(this);
  // The dialog works on the form's own state through this pointer. Its fields must be filled
  // before its FormActivate, which is called by hand ahead of the modal run.
  dlg.State = &s_;
  dlg.VarNo = varNo;
  dlg.FuncNo = funcNo;
  dlg.SParHndl = par;
  dlg.theCaption = caption;
  dlg.HideHilite = false;
  dlg.FormActivate();
  // After acceptance FormActivate rebuilds the tabs, scrolls back to the top and restarts the
  // short time in which presses are ignored.
  if (ModalDialogs().Execute(dlg) == QDialog::Accepted) {
    // The tabs and key order follow the change.
    FormActivate();
  }
  view_->viewport()->update();
}

// Looks in CurrentBlock for the entry at HitPt, so the caller sets that global first. True means
// that a format dialog was run; opening the popup still returns false, and the caller carries on
// with its other choices.
Boolean TSolutionForm::BlockDblClick(const QPoint& globalPos) {
  if (CurrentBlock == nullptr) return false;
  const Integer v = SolutionEntryAt(s_, *CurrentBlock);
  if (v > 0 && v <= CurrentBlock->NVars) {
    // The entry is selected by now: show it so before the dialog covers the window.
    view_->viewport()->repaint();
    OpenFormatDialog(v, 0, nullptr, "");
    return true;
  }
  if (s_.ShownTabText() == KeyVariablesTabText) PopupMenu2->popup(globalPos);
  return false;
}

// Tries the places a press can mean in turn: a key variable, a parameter of a function table, or a
// block named by the tab. If none is hit it tries the main block, and finally the last selected
// variable. CurrentBlock is switched along the way and put back to MainBlock.
void TSolutionForm::FormDblClick(const QPoint& globalPos) {
  Boolean hit = false;
  if (s_.ShownTabText() == UncertaintyTabText) {
    CurrentBlock = MainBlock;
    if (s_.TabIndex < 0 && !s_.Tabs.empty()) {
      s_.TabIndex = 0;
      TabControlChange();
    }
  }
  const std::string tab = s_.ShownTabText();
  if (tab == KeyVariablesTabText && MainBlock != nullptr) {
    // The list counts from 1 and is bounded by both its own count and the array's limit. Numbers
    // outside the main block's variables are skipped.
    for (Integer k = 1; k <= KeyVariableList.Count && k <= MaxKeyVariables; ++k) {
      const Integer n = KeyVariableList.VarNo[k];
      if (n < 1 || n > MainBlock->NVars) continue;
      VariableRec& v = *MainBlock->Variable[n];
      if (RectContains(v.Extras().SolnRect, s_.HitPt)) {
        CurrentBlock = MainBlock;
        OpenFormatDialog(n, 0, nullptr, "Format " + std::string(v.Name.str()));
        view_->viewport()->update();
        hit = true;
        break;
      }
    }
  } else if (ActiveFormatInfo.ShowLocal) {
    const Integer object = s_.TabsVisible ? s_.SelectedObject() : 0;
    // A negative object stands for a function table: -3 selects FunctionTable[3]. The index is
    // checked against NFunctions before it is used.
    if (object < 0 && -object <= NFunctions && FunctionTable[-object] != nullptr) {
      const Integer j = -object;
      ParRecHndl found = nullptr;
      for (ParRecHndl p = FunctionTable[j]->FirstParHndl; p != nullptr; p = p->next)
        if (RectContains(p->SolnRect, s_.HitPt)) {
          found = p;
          break;
        }
      // A press beside the parameters ends here, before the fallbacks and the final Unselect.
      if (found == nullptr) return;
      s_.LastParHndl = found;
      found->Selected = true;
      view_->viewport()->update();
      OpenFormatDialog(0, j, found, "");
      hit = true;
    } else if (object != KeyVariablesTabObject) {
      // Tab text and block names are compared in upper case, so a difference in case does not
      // prevent a match.
      const std::string upper = Cp1252UpperCase(tab);
      for (size_t b = 1; b < BlockList.size() && !hit; ++b) {
        if (BlockList[b] == nullptr || Cp1252UpperCase(BlockList[b]->Name.str()) != upper) continue;
        CurrentBlock = BlockList[b];
        hit = BlockDblClick(globalPos);
      }
    }
  }
  CurrentBlock = MainBlock;
  if (!hit) hit = BlockDblClick(globalPos);
  // Nothing lay under the pointer, so the last selected variable is taken. Its block comes from
  // the stored tag if that still names an entry of BlockList; otherwise the main block stays
  // current.
  if (!hit && s_.LastSelVarNo > 0) {
    if (s_.LastActiveBlockTag >= 0 && s_.LastActiveBlockTag < Integer(BlockList.size()) &&
        BlockList[s_.LastActiveBlockTag] != nullptr)
      CurrentBlock = BlockList[s_.LastActiveBlockTag];
    OpenFormatDialog(s_.LastSelVarNo, 0, nullptr, "");
    CurrentBlock = MainBlock;
  }
  Unselect();
  // Restarts the waiting time, so a press within 100 ticks of the dialog's closing is not taken as
  // a new selection.
  ActivateTime = GetTickCount();
}

// ---- mouse and keys ------------------------------------------------------------------------------------

void TSolutionForm::ViewMousePress(QMouseEvent* event) {
  if (ActiveChildWindow != this) return;
  if (TicksApart(ActivateTime, GetTickCount()) < 100) return;
  const QPoint pos = event->position().toPoint();
  // The scroll offsets turn the viewport position into a document position: a press at y = 50 with
  // the bar at 200 is at 250.
  s_.HitPt = TPoint{pos.x() + view_->horizontalScrollBar()->value(), pos.y() + view_->verticalScrollBar()->value()};
  if (event->button() == Qt::RightButton) {
    FormDblClick(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  s_.ButtonDown = true;
  // Stays in viewport coordinates, unlike HitPt, because ViewMouseMove measures the pointer's
  // travel from it.
  s_.HitY = pos.y();
  s_.LastFocusRect = TRect{};
  dragDeselected_ = false;
  s_.DraggingKeyVar = false;
  // An entry takes precedence over the warning and arrays boxes; a press on none of them clears
  // the selection.
  if (SolutionHitTest(s_)) {
    view_->viewport()->update();
    return;
  }
  if (RectContains(s_.WarningBox, s_.HitPt)) {
    if (OnShowWarnings) OnShowWarnings();
  } else if (RectContains(s_.ArraysBox, s_.HitPt)) {
    if (OnShowArrays) OnShowArrays();
  } else {
    Unselect();
  }
}

void TSolutionForm::ViewMouseMove(QMouseEvent* event) {
  const Boolean keyTab = s_.SelectedObject() == KeyVariablesTabObject && s_.TabsVisible;
  // A drag needs the button down, a valid main-block variable from the last hit and the key
  // variables tab; if one of these fails, a running drag is dropped.
  if (!s_.ButtonDown || s_.LastHitVarNo <= 0 || !keyTab || MainBlock == nullptr ||
      s_.LastHitVarNo > MainBlock->NVars) {
    s_.DraggingKeyVar = false;
    return;
  }
  const Integer travel = event->position().toPoint().y() - s_.HitY;
  const TRect r = MainBlock->Variable[s_.LastHitVarNo]->Extras().SolnRect;
  const Integer h = view_->horizontalScrollBar()->value(), v = view_->verticalScrollBar()->value();
  // The entry's document rectangle is brought into the viewport and moved with the pointer: top
  // 300, scroll 200 and travel 15 give 115.
  s_.LastFocusRect = TRect{r.Left - h, r.Top - v + travel, r.Right - h, r.Bottom - v + travel};
  s_.DraggingKeyVar = true;
  // Runs once per press, when the pointer has moved down more than 3 pixels. The other key
  // variables lose their selection, which a negative Show marks; changing the sign keeps the
  // magnitude, so -3 becomes 3.
  if (travel > 3 && !dragDeselected_) {
    dragDeselected_ = true;
    for (Integer k = 1; k <= KeyVariableList.Count && k <= MaxKeyVariables; ++k) {
      const Integer n = KeyVariableList.VarNo[k];
      if (n >= 1 && n <= MainBlock->NVars && n != s_.LastHitVarNo && MainBlock->Variable[n]->Extras().Show < 0)
        MainBlock->Variable[n]->SetExtra(&VariableExtrasRec::Show, static_cast<SmallInt>(-MainBlock->Variable[n]->Extras().Show));
    }
    view_->viewport()->repaint();
    return;
  }
  view_->viewport()->update();
}

void TSolutionForm::ViewMouseRelease(QMouseEvent* event) {
  s_.ButtonDown = false;
  if (!s_.DraggingKeyVar) return;
  s_.DraggingKeyVar = false;
  s_.LastFocusRect = TRect{};
  const Integer n = s_.LastHitVarNo;
  if (MainBlock == nullptr || n <= 0 || n > MainBlock->NVars) return;
  Integer k = 0;
  // Finds the variable's place in the list; 0 means that it is not there, and then nothing is
  // moved.
  for (Integer i = 1; i <= KeyVariableList.Count && i <= MaxKeyVariables; ++i)
    if (KeyVariableList.VarNo[i] == n) k = i;
  if (k > 0) {
    // The drop position is passed in document coordinates, so it stays right in a scrolled view.
    MoveKeyVariable(k, event->position().toPoint().y() + view_->verticalScrollBar()->value());
    VariableRec& v = *MainBlock->Variable[n];
    if (v.Extras().Show < 0) v.SetExtra(&VariableExtrasRec::Show, static_cast<SmallInt>(-v.Extras().Show));
    if (s_.LastSelVarNo == n) s_.LastSelVarNo = 0;
  }
  view_->viewport()->update();
}

void TSolutionForm::ViewDoubleClick(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  s_.HitPt = TPoint{pos.x() + view_->horizontalScrollBar()->value(), pos.y() + view_->verticalScrollBar()->value()};
  // Qt sends a press before the double click; with the button marked as up, later moves cannot
  // start a drag from it.
  s_.ButtonDown = false;
  FormDblClick(event->globalPosition().toPoint());
}

Boolean TSolutionForm::ViewKeyPress(QKeyEvent* event) {
  QScrollBar* v = view_->verticalScrollBar();
  QScrollBar* h = view_->horizontalScrollBar();
  const Integer client = view_->viewport()->height();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Enter counts as handled even when there is no variable to format, so it does not travel on
      // to the base class.
      const Integer varNo = SolutionEnterVariable(s_);
      if (varNo > 0) {
        OpenFormatDialog(varNo, 0, nullptr, "");
        Unselect();
      }
      return true;
    }
    // A page is one line less than the view, which keeps a line of context: 400 pixels with lines
    // of 20 move by 380. The scroll bar clamps the result.
    case Qt::Key_PageUp: v->setValue(v->value() + s_.LineHeight - client); return true;
    case Qt::Key_PageDown: v->setValue(v->value() + client - s_.LineHeight); return true;
    case Qt::Key_End: v->setValue(v->maximum()); return true;
    case Qt::Key_Home:
      v->setValue(0);
      h->setValue(0);
      return true;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); return true;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); return true;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); return true;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); return true;
    default: return false;
  }
}

void TSolutionForm::keyPressEvent(QKeyEvent* event) {
  if (!ViewKeyPress(event)) TGForm::keyPressEvent(event);
}

// ---- copy and print --------------------------------------------------------------------------------------

void TSolutionForm::CopytoClip() {
  CurrentBlockScope heldBlock;
  auto* mime = new QMimeData;
  // The text is taken before the drawing passes below change the shared state.
  mime->setText(QStringFromCp1252(SolutionCopyText(s_)));

  // Ctrl held: the text alone (asked of the program's keyboard service).
  if (!Ui().CtrlKeyDown()) {
    PrepareScreenPass();
    const Integer w = std::max<Integer>(1, s_.ClientWidth);
    const Integer lh = std::max<Integer>(1, s_.LineHeight);
    // LineNo still holds the count from the last drawing and must be read before drawInto resets
    // it. With LineNo 9 and lines of 20 the height is 10 * 20 + 4 = 204, cut to the viewport's
    // height.
    const Integer h = std::max<Integer>(1, std::min<Integer>((s_.LineNo + 1) * lh + 4, s_.ClientHeight));
    const std::array<QFont, 6> fonts = SolutionFonts(1.0, true);
    const Integer width = w / std::max<Integer>(1, s_.ScreenCharWidth);
    // Used for both the SVG and the bitmap, so each run resets the line number, margin and offsets
    // that the previous drawing left.
    auto drawInto = [&](QPaintDevice& device) {
      QPainter painter(&device);
      painter.fillRect(QRect(0, 0, w, h), Qt::white);
      s_.toClip = true;
      s_.LineNo = -1;
      s_.SolnTopMargin = 5;
      s_.HScroll = s_.VScroll = 0;
      TQtSolutionCanvas canvas(painter, fonts, w);
      DisplaySolution(s_, canvas, width);
      // Ending the painter completes the SVG output while the generator and its buffer still
      // exist.
      painter.end();
    };
    QByteArray svg;
    {
      QBuffer buffer(&svg);
      buffer.open(QIODevice::WriteOnly);
      QSvgGenerator generator;
      generator.setOutputDevice(&buffer);
      generator.setSize(QSize(w, h));
      generator.setViewBox(QRect(0, 0, w, h));
      generator.setTitle("Solution");
      generator.setDescription("Solution window");
      drawInto(generator);
    }
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    drawInto(image);
    mime->setData("image/svg+xml", svg);
    mime->setImageData(image);
  }
  // The clipboard takes ownership of the mime object, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(mime);

  s_.SolnTopMargin = 5;
  // Cleared before Unselect asks for a repaint, since PaintView does nothing while it is set. That
  // paint also sets the top margin and offsets for the screen again.
  s_.toClip = false;
  Unselect();
  RecordMacroLine("COPY SolutionWindow");
}

void TSolutionForm::Print(Integer TabNo) {
  auto* target = dynamic_cast<TQtPrintTarget*>(PrintTarget());
  if (!target || !target->Painter() || !PrintJobActive) return;
  // The screen fonts are sized in screen pixels; scaled by the printer's
  // resolution over the screen's they keep their size in points.
  if (!ScreenFonts().Created) CreateScreenFonts();
  const Integer screenPpi = ScreenFonts().PixelsPerInch > 0 ? ScreenFonts().PixelsPerInch : 96;
  // For example, 600 dots per inch on paper against 96 on screen gives 6.25.
  const Extended ratio = Extended(std::max<Integer>(PrintDPI, 1)) / screenPpi;
  const std::array<QFont, 6> fonts = SolutionFonts(static_cast<double>(ratio));
  // Measured for the printer, as the characters per line are worked out in its pixels.
  QFontMetrics m(fonts[0], &target->Printer());

  const Integer heldTab = s_.TabIndex, heldTop = s_.SolnTopMargin;
  // From here until it is cleared, PaintView returns at once and FormActivate stops after building
  // the tabs.
  s_.Printing = true;
  s_.PrintPreview = PreviewMode;
  s_.PrintPixelsPerInch = PrintDPI;
  s_.PrintPageWidth = PageWidth;
  s_.PrintCharWidth = std::max(1, m.averageCharWidth());
  // The engine's lines: y = line x its line height, so the page breaks fall
  // between the solution's lines.
  s_.PrintLineHeight = std::max<Integer>(::PrintLineHeight, 1);
  s_.PrintLeftMargin = ::PrintLeftMargin;
  s_.PrintRightMargin = ::PrintRightMargin;
  s_.PRatio = ratio;
  // Starts on the engine's current line, so the solution follows what the job has already printed.
  s_.LineNo = CurrentLine;
  s_.HScroll = s_.VScroll = 0;
  s_.SolnTopMargin = 0;
  // An index outside the tabs, such as -1, prints the tab that is current.
  if (TabNo >= 0 && TabNo < Integer(s_.Tabs.size())) s_.TabIndex = TabNo;
  // The width in characters between the margins: a page of 4800 with margins of 300 and characters
  // of 50 gives 84.
  const Integer width = (PageWidth - ::PrintLeftMargin - ::PrintRightMargin) / s_.PrintCharWidth;
  {
    TQtSolutionCanvas canvas(*target->Painter(), fonts, PageWidth);
    // Lets the layout move on through the print engine. The line number is read back afterwards
    // because a new page can change it, and the canvas is given the target's present painter.
    s_.PrintAdvance = [&](Integer n) {
      AdvancePrintLines(n);
      s_.LineNo = CurrentLine;
      if (QPainter* p = target->Painter()) canvas.SetPainter(*p);
    };
    DisplaySolution(s_, canvas, width);
    // Dropped before the canvas goes out of scope, since the function holds a reference to it.
    s_.PrintAdvance = nullptr;
  }
  s_.Printing = false;
  s_.PRatio = 1;
  // The tab and margin go back to the screen's values; the scroll offsets need no restoring, as
  // the next paint reads them from the bars.
  s_.TabIndex = heldTab;
  s_.SolnTopMargin = heldTop;
  if (view_) view_->viewport()->update();
}
