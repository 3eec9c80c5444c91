/*
 * Keeps one window for the plots, with a tab for each, and works on one plot at a time through the
 * shared working copy PlotWork. A tab change first stores the outgoing plot with MPRFreshen, then
 * loads the incoming one in PlotTabControlChange, which also sizes the view and places the tool
 * bar. Painting runs from PlotWork through TPlotView::Draw into a cached picture, over which
 * selection frames, drag outlines and crosshairs are laid. Input reaches the form's event filter
 * before the view's own handlers, so a running tool can take it ahead of selection. Tab indexes
 * and shownIndex_ count from 0, plot numbers from 1, and changing_ silences the tab signals while
 * code edits the tabs.
 */
#include "plots/ui/TPlotForm.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <functional>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "diagram/records/PlotObjects.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotSaveNames.h"
#include "plots/PlotUndo.h"
#include "plots/drawing/PlotDisplay.h"
#include "plots/ui/PlotExportQt.h"
#include "uikit/QtPlotCanvas.h"
#include "plots/ui/TPlotFormMouse.h"
#include "plots/ui/TPlotSaveDialog.h"
#include "plots/ui/TView3D.h"
#include "platform/CodePage1252.h"
#include "shell/ShellState.h"
#include "uikit/TTabInfoDlg.h"
#include "uikit/ModalDialogs.h"
#include "uikit/WindowHost.h"
#include "plots/PlotHotWire.h"
#include "uikit/QtConversions.h"

namespace {

constexpr Integer PlotHelpContext = 7;
// Two columns of 23-pixel buttons at 5 and 30 end at 53, and the last row at 111 ends at 134, so
// 58 by 139 leaves a margin of 5 on the right and at the bottom. Change these together with the
// button table in the constructor.
constexpr int ToolBarWidth = 58, ToolBarHeight = 139;

// Set by the constructor and cleared by the destructor, so PlotForm() can give null and the
// functions outside the class test for it.
TPlotForm* ThePlotForm = nullptr;

// Tabs drawn in their plot's colour.
class TPlotTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  // A right press on a tab (its index).
  std::function<void(int)> RightPressed;

 protected:
  // A right press is used up here even beside the tabs, where tabAt gives -1 and no call is made.
  // It never reaches QTabBar, so it neither selects nor drags a tab.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::RightButton) {
      const int index = tabAt(event->position().toPoint());
      if (index >= 0 && RightPressed) RightPressed(index);
      return;
    }
    QTabBar::mousePressEvent(event);
  }
  // Paints the tabs entirely by itself, without the style. Tab i takes its colour from
  // PlotList[i], so tabs and list must stay in the same order; the bounds and null tests cover
  // moments when they differ, as in DisposePlot, where the record goes before its tab.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
      QRect r = tabRect(i);
      if (r.height() > 20) r.setBottom(r.bottom() - 1);
      const TColor color =
          i < static_cast<int>(PlotList.size()) && PlotList[static_cast<std::size_t>(i)]
              ? PlotList[static_cast<std::size_t>(i)]->PlotWInfo.TabColor
              : PlotTabButtonFace;
      p.fillRect(r, TQtPlotCanvas::ColorOf(color));
      p.setPen(i == currentIndex() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
      p.drawRect(r.adjusted(0, 0, -1, 0));
      p.setPen(palette().color(QPalette::ButtonText));
      const QString text = tabText(i);
      const int w = fontMetrics().horizontalAdvance(text);
      // drawText at a point takes the baseline, hence the ascent added to the top. The text is
      // centred: 50 pixels of text in an 80-pixel tab start 15 pixels in.
      p.drawText(QPoint(r.left() + (r.width() - w) / 2, r.top() + 3 + fontMetrics().ascent()), text);
    }
  }
};

}  // namespace

// The area the current plot is drawn on.
class TPlotView : public QWidget {
 public:
  // WA_OpaquePaintEvent tells Qt not to clear the widget first, so paintEvent has to cover the
  // whole exposed rectangle itself. Both of its branches do; a new early return that paints
  // nothing would leave old pixels standing.
  explicit TPlotView(TPlotForm* form) : QWidget(form), form_(form) {
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  // Draws the working copy; scale > 1 for pictures finer than the screen.
  // True when the pass moved the plot and a full redraw is wanted.
  static Boolean Draw(QPainter& painter, Boolean raster, const QRect& client, Extended scale, Boolean picture,
                      Boolean toolBar = false) {
    PlotDrawContext context;
    context.DeviceScale = scale;
    context.CopyingPicture = picture;
    return Draw(painter, raster, client, context, toolBar);
  }
  // The plot limits are copied from the stored clip rectangle into PlotWork as well as into the
  // pass, so even a draw for a picture writes to the working copy. V0 is the bottom edge and the
  // larger number, since y grows downwards. For a polar plot it is derived: H0 60, HMax 360 and
  // VMax 40 give V0 = 360 + 40 - 60 = 340, an area of 300 by 300.
  static Boolean Draw(QPainter& painter, Boolean raster, const QRect& client, const PlotDrawContext& context,
                      Boolean toolBar = false) {
    TQtPlotCanvas canvas(painter, raster);
    PlotPass pass(canvas, context);
    PlotWorkingCopy& w = PlotWork;
    w.H0 = w.PlotWInfo.PlotClipRect.Left;
    w.VMax = w.PlotWInfo.PlotClipRect.Top;
    w.HMax = w.PlotWInfo.PlotClipRect.Right;
    w.V0 = w.PlotWInfo.PlotClipRect.Bottom;
    const PlotInfoRec* first = w.PlotWInfo.FirstPlotInfo;
    // A polar plot's area is a square.
    if (first && first->PlotType == PolarPlot) w.V0 = static_cast<SmallInt>(w.HMax + w.VMax - w.H0);
    pass.H0 = w.H0;
    pass.HMax = w.HMax;
    pass.V0 = w.V0;
    pass.VMax = w.VMax;
    // A picture shows the plot where it is; only the window moves it.
    pass.MovesPlot = !context.CopyingPicture;
    pass.ToolBarShown = toolBar;
    pass.Animating = PlotFormAnimating();
    // QRect::right() and bottom() name the last pixel inside, so one is added to pass the edge
    // beyond it: a view 400 wide has right() 399 and passes 400.
    DisplayPlot(pass, w.PlotWInfo, w.Lists, {client.left(), client.top(), client.right() + 1, client.bottom() + 1});
    return pass.ForceRedraw;
  }

  // The plot changed: the cached picture is drawn again at the next paint.
  void Invalidate() {
    stale_ = true;
    update();
  }
  // Only the outlines over the plot changed: the cached picture is kept.
  void UpdateOverlay() {
    // stale_ is left alone, so an Invalidate still waiting for its paint wins over this call when
    // Qt merges the two updates into one.
    overlayOnly_ = true;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    // Without a plot the background is filled and the form hidden from a zero timer, after this
    // paint event has ended. The timer has the form as its context, so it does not fire once the
    // form is destroyed.
    if (!PlotWork.Lists || form_->TabCount() == 0 || !PlotWork.PlotWInfo.FirstPlotInfo) {
      p.fillRect(event->rect(), palette().color(QPalette::Button));
      // A window without a plot to show closes itself.
      if (form_->IsVisible) QTimer::singleShot(0, form_, [form = form_] { form->Hide(); });
      return;
    }
    // Outlines of a press come and go over the kept picture of the plot, so
    // they need no exclusive-or drawing and no redraw of the plot.
    // Any other repaint draws the plot afresh, as the window always did.
    const Boolean redraw = stale_ || !overlayOnly_ || cache_.size() != size();
    // The request holds for one paint. A later repaint that nobody asked for through
    // UpdateOverlay, such as an uncovered window, finds the flag false and redraws the plot.
    overlayOnly_ = false;
    if (redraw) {
      // Cleared before drawing, so an Invalidate that arrives during the pass is not lost. When
      // the pass reports that it moved the plot, the next full draw is queued for after this paint
      // event.
      stale_ = false;
      cache_ = QImage(size(), QImage::Format_RGB32);
      QPainter cp(&cache_);
      if (Draw(cp, true, rect(), 1, false, form_->ToolBarShown())) QTimer::singleShot(0, this, [this] { Invalidate(); });
    }
    // The cache has the size of the widget, so the same rectangle serves as source and target. The
    // outlines that follow go on the widget and not into the cache, which is how the next overlay
    // paint gets rid of them.
    p.drawImage(event->rect(), cache_, event->rect());
    form_->PaintSelection(p);
    form_->PaintAdding(p);
    if (form_->mouse_) form_->mouse_->Paint(p);
    form_->PaintCrossHairs(p, redraw);
    form_->PaintPolyLine(p);
  }
  // Runs when the form's event filter has let the press through, that is, when no tool or gesture
  // took it. The position is in view coordinates, the same ones the stored plot items use.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    form_->PressSelect(event->position().toPoint(), event->modifiers());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    form_->ReleaseSelect();
  }
  // Qt sends a double click in place of the second press, so PressSelect does not run for it and
  // the click point has to be noted here before FormDblClick.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    form_->lastClickPt_ = event->position().toPoint();
    form_->FormDblClick();
  }

 private:
  TPlotForm* form_;
  QImage cache_;
  Boolean stale_ = true;
  Boolean overlayOnly_ = false;
};

TPlotForm* PlotForm() { return ThePlotForm; }

namespace {

// The plot window shows the working copy afresh, every text measured.
void RepaintPlotNow() {
  // The image from Picture is thrown away; the call is made because it runs a drawing pass at
  // once, while SInvalidate merely asks for a paint later.
  if (TPlotForm* form = PlotForm()) {
    form->Picture();
    form->SInvalidate();
  }
}

// Save of a plot tab's information dialog: the plot as a picture, or each
// frame of its time sequence as one.
void SaveTabPlot(TTabInfoDlg& dlg) {
  // A cancelled dialog leaves everything as it was, including dlg.FileName. After that point the
  // selection is dropped and the plot is repainted at the end, whether the file was written or a
  // reason for failing was shown.
  TPlotSaveDialog save(&dlg, dlg.Animate != 0 ? "Save Each Frame in a Separate File for a Movie" : "Save Plot as");
  if (!save.Run(ProposedPlotSaveName(dlg.FileName))) return;
  ::UnselectAll();
  dlg.FileName = save.FileName;
  // Either kind of slash ends the folder: "C:\plots\fig.svg" gives "C:\plots". A bare file name
  // has no folder, so none is added.
  const std::size_t slash = dlg.FileName.find_last_of("/\\");
  if (slash != std::string::npos) AddLibraryFolder(dlg.FileName.substr(0, slash));
  // The preferences keep their own colour and resolution.
  PlotExportOptions options = CurrentPlotExportOptions();
  options.CopyPlotInColor = save.doColor;
  options.PlotCopyRes = static_cast<SmallInt>(save.Resolution);
  if (const std::string reason = UnwrittenPictureText(dlg.FileName); !reason.empty()) {
    ShowNotSavedError(dlg.FileName, reason);
  } else if (PlotWork.PlotWInfo.Animate != 0) {
    if (SavePlotMovie) SavePlotMovie(dlg.FileName, options);
    else ReportNotAvailableYet("Saving the frames of a time sequence");
  } else {
    const PlotSaveKind kind = PlotSaveKindOf(dlg.FileName);
    CopyPlotPicture(kind.doBMPorJPG, dlg.FileName, kind.Quality, options);
  }
  RepaintPlotNow();
}

}  // namespace

// TPlotView is known in this source file alone, so this is the way for other code to draw the
// working copy. The tool bar counts as absent, and whether the pass may move the plot follows from
// context.CopyingPicture.
Boolean DrawPlotWorkingCopy(QPainter& painter, Boolean raster, const QRect& client, const PlotDrawContext& context) {
  return TPlotView::Draw(painter, raster, client, context);
}

// Empties and hides the window but keeps the form object, so PlotForm() stays valid and the tabs
// can be rebuilt later.
void ClosePlotWindow() {
  if (ThePlotForm) ThePlotForm->DisposeAll();
}

// Gives the plot as SVG bytes, or an empty vector when there is no such plot, when it could not be
// loaded, or when an animation forbids changing plots. The plot shown before is put back: with
// plot 2 held and plot 3 asked for, tab index 2 is selected, drawn, and then index 1 selected
// again. held is 0 when nothing was loaded, and then nothing is restored.
std::vector<Byte> DiagramPlotPicture(Integer plotNo) {
  TPlotForm* form = ThePlotForm;
  if (form == nullptr || plotNo < 1 || plotNo > form->TabCount()) return {};
  const Integer held = PlotWork.Lists != nullptr ? CurrentPlotNo : 0;
  const Boolean other = plotNo != held;
  // Another plot is not loaded in the middle of the window's animation.
  if (other && PlotFormAnimating()) return {};
  // Loading the plot follows its table-linked curves.
  if (other) form->SelectTab(plotNo - 1);
  else form->CheckHotWire();
  std::vector<Byte> bytes;
  // Loading can fail and leave another plot in PlotWork, so the number is tested again before
  // drawing; otherwise the wrong plot's picture would be returned.
  if (CurrentPlotNo == plotNo && PlotWork.Lists != nullptr) {
    const QByteArray svg = CopyPlotPicture(3, "DIAGPLOT", 0, CurrentPlotExportOptions()).Svg;
    bytes.assign(svg.begin(), svg.end());
  }
  if (other && held >= 1) form->SelectTab(held - 1);
  return bytes;
}

// The diagram shows pictures of plots without including the plot window.
[[maybe_unused]] const bool PlotPicturesRegistered = (SetPlotPictureRenderer(DiagramPlotPicture), true);

// Builds the parts from the back to the front: scrolled view, tab strip, tool bar, mouse handling,
// then crosshairs and 3-D parts. The tab signals are connected late, because the tab added and
// removed for measuring would otherwise run TabChanged on a form that is not finished.
TPlotForm::TPlotForm(QWidget* mainWindow) : TGForm(mainWindow, PlotWindowNo) {
  ThePlotForm = this;
  // The hook holds this form's pointer, so the destructor has to clear it.
  PlotSelectionClearedHook = [this] { SInvalidate(); };
  setObjectName("PlotForm");
  setProperty("HelpContext", PlotHelpContext);
  HasTitleButton = true;
  // The tab strip lies over the top of the drawing area, as stored plot
  // coordinates count it in.
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("PlotScroll");
  // The view keeps the size PlotTabControlChange gives it, and the area scrolls when that is
  // larger than the window. With a resizable widget, the plot's size would follow the window, and
  // Capture would store it.
  scroll_->setWidgetResizable(false);
  scroll_->setFrameShape(QFrame::NoFrame);
  view_ = new TPlotView(this);
  view_->setObjectName("PlotView");
  scroll_->setWidget(view_);
  tabs_ = new TPlotTabBar(this);
  tabs_->setObjectName("PlotTabControl");
  tabs_->setMovable(true);
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  // A tab bar needs a tab for a meaningful height, so one is added, measured and taken away again.
  // The height is kept in PlotTabControlHeight, from which resizeEvent lays out the strip.
  tabs_->addTab("Plot 1");
  PlotTabControlHeight = tabs_->sizeHint().height();
  tabs_->removeTab(0);
  tabs_->raise();
  static_cast<TPlotTabBar*>(tabs_)->RightPressed = [this](int index) { ShowTabInfo(index); };

  // The bar is a child of the view, so its position is in plot coordinates and it scrolls with the
  // plot. PlaceToolBar also allows for its having the 3-D viewer as parent.
  toolBar_ = new QFrame(view_);
  toolBar_->setObjectName("ToolBar");
  toolBar_->setFrameShape(QFrame::Panel);
  toolBar_->setFrameShadow(QFrame::Raised);
  toolBar_->setAutoFillBackground(true);
  toolBar_->setFixedSize(ToolBarWidth, ToolBarHeight);
  auto* close = new QToolButton(toolBar_);
  close->setObjectName("CloseToolBar");
  close->setText(QString::fromUtf8("\u00D7"));
  close->setAutoRaise(true);
  close->setGeometry(42, 2, 14, 14);
  connect(close, &QToolButton::clicked, this, [this] {
    // The bar is hidden before MPRFreshen, because Capture reads the bar's own state; in the other
    // order the record would store it as still shown.
    toolBar_->hide();
    PlotWork.PlotWInfo.ShowToolBar = false;
    MPRFreshen(CurrentPlotNo);
    UnselectAll();
  });
  struct ToolButton {
    const char* name;
    const char* hint;
    int left, top;
    const char* face;
  };
  static const ToolButton buttons[] = {
      {"TextButton", "Add text", 5, 19, "T"},
      {"lineButton", "Add line", 30, 19, "/"},
      {"BoxButton", "Add rectangle ", 5, 42, "\u25AD"},
      {"CircleButton", "Add ellipse", 30, 42, "\u25EF"},
      {"PolylineButton", "Add polyline.  Terminate with a double-click", 5, 65, "\u2227"},
      {"polygonButton", "Add polygon.  Terminate by clicking on the first point", 30, 65, "\u25B3"},
      {"AlignButton", "Align", 5, 88, "\u2261"},
      {"CrossHairsButton", "Crosshairs", 30, 88, "+"},
      {"MovePlotButton", "Move Plot", 5, 111, "\u2725"},
      {"ZoomBtn", "Zoom Selection", 30, 111, "\u2315"},
  };
  for (const ToolButton& b : buttons) {
    auto* button = new QToolButton(toolBar_);
    button->setObjectName(b.name);
    button->setToolTip(QString::fromUtf8(b.hint));
    button->setText(QString::fromUtf8(b.face));
    button->setGeometry(b.left, b.top, 23, 23);
    const std::string name = b.name;
    // Buttons that ConnectToolButton accepts are done here. Those left over go to the cases below,
    // and the last of these just reports that the tool is not available.
    if (ConnectToolButton(button, name)) continue;
    if (name == "TextButton") {
      connect(button, &QToolButton::clicked, this, [this] { TextButtonClick(); });
      continue;
    }
    if (name == "lineButton" || name == "BoxButton" || name == "CircleButton") {
      // Down while its gesture runs.
      button->setCheckable(true);
      void (TPlotForm::*handler)() = name == "lineButton" ? &TPlotForm::lineButtonClick
                                     : name == "BoxButton" ? &TPlotForm::BoxButtonClick
                                                           : &TPlotForm::CircleButtonClick;
      connect(button, &QToolButton::clicked, this, handler);
      continue;
    }
    // The report uses the hint up to its first full stop, so "Add polyline.  Terminate with a
    // double-click" becomes "Add polyline". A hint without one is used whole, as substr then gets
    // npos, and the trim takes off the trailing space of "Add rectangle ".
    const std::string hint = TrimText(b.hint);
    connect(button, &QToolButton::clicked, this, [hint = hint.substr(0, hint.find('.'))] {
      ReportNotAvailableYet(hint);
    });
  }
  view_->installEventFilter(this);
  mouse_ = new TPlotMouse(this, view_);
  toolBar_->hide();

  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
  connect(tabs_, &QTabBar::tabMoved, this, [this](int from, int to) { TabMoved(from, to); });
  // The factors are physical over logical dots per inch: 120 over 96 gives 1.25. A screen that
  // reports zero for a value leaves the matching setting as it was, which also avoids a division
  // by zero.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const double px = screen->physicalDotsPerInchX(), py = screen->physicalDotsPerInchY();
    const double lx = screen->logicalDotsPerInchX(), ly = screen->logicalDotsPerInchY();
    if (px > 0 && lx > 0) FudgeH = px / lx;
    if (py > 0 && ly > 0) FudgeV = py / ly;
    if (px > 0) XDotsInInch = static_cast<Integer>(std::lround(px));
    if (py > 0) YDotsInInch = static_cast<Integer>(std::lround(py));
  }
  setWindowTitle(QStringFromCp1252(GetMessageText(559) + "0"));
  resize(ActiveFormatInfo.PlotWidth + ActiveFormatInfo.PlotLeft + 70,
         ActiveFormatInfo.PlotHeight + ActiveFormatInfo.PlotTop + 60);
  SetupCrossHairsUi();
  Setup3DUi();
}

TPlotForm::~TPlotForm() {
  delete mouse_;  // its filters go before the widgets they watch
  mouse_ = nullptr;
  Teardown3DUi();
  // A form made later may have taken over ThePlotForm; its registration and hook must then survive
  // the end of this one.
  if (ThePlotForm == this) {
    ThePlotForm = nullptr;
    PlotSelectionClearedHook = nullptr;
  }
}

Integer TPlotForm::TabCount() const { return tabs_->count(); }

std::vector<std::string> TPlotForm::TabCaptions() const {
  std::vector<std::string> captions;
  for (int i = 0; i < tabs_->count(); ++i) captions.push_back(Cp1252FromQString(tabs_->tabText(i)));
  return captions;
}

// A hidden window is first enlarged so that the whole drawing can be seen; one already visible
// keeps its size and is just brought to the front.
void TPlotForm::ShowInFront() {
  if (!IsVisible)
    if (QMdiSubWindow* sub = SubWindow())
      if (const QWidget* view = findChild<QWidget*>("PlotView")) {
        // The difference between subwindow and form is the frame. A view of 600 by 400 with a
        // frame of 8 by 30 wants 612 by 434, which is cut to the room right of and below the
        // subwindow's corner. The final expandedTo means the window grows or stays, but never
        // shrinks.
        QSize want = view->size() + (sub->size() - size()) + QSize(4, 4);
        if (const QWidget* area = sub->mdiArea() ? sub->mdiArea()->viewport() : nullptr)
          want = want.boundedTo(area->size() - QSize(sub->x(), sub->y()));
        sub->resize(want.expandedTo(sub->size()));
      }
  if (TWindowHost* host = WindowHost())
    host->ShowChildOnTop(this);
  else
    Show();
}

// setCurrentIndex sends no signal for the tab already current, so that case loads directly,
// without the storing TabChanged does. A caller with changes to keep must call MPRFreshen first,
// as ShowTabInfo does. An index out of range is ignored.
void TPlotForm::SelectTab(Integer index) {
  if (index < 0 || index >= tabs_->count()) return;
  if (tabs_->currentIndex() == index)
    PlotTabControlChange();
  else
    tabs_->setCurrentIndex(static_cast<int>(index));
}

PlotWindowCapture TPlotForm::Capture() const {
  PlotWindowCapture c;
  // isHidden is the bar's own state. isVisible would also be false while the whole window is
  // hidden, and a plot stored then would lose its tool bar.
  c.ToolBarVisible = !toolBar_->isHidden();
  c.ToolBarLeft = static_cast<SmallInt>(toolBar_->x());
  c.ToolBarTop = static_cast<SmallInt>(toolBar_->y());
  // A plot's size is its drawing's, which the window scrolls: the window's
  // own size, set by its record and the area it lies in, is not the plot's.
  c.WindowHeight = static_cast<SmallInt>(std::clamp(view_->height(), 0, 32767));
  c.WindowWidth = static_cast<SmallInt>(std::clamp(view_->width(), 0, 32767));
  CaptureAnimatePanel(c);
  return c;
}

// Stores the working copy under plot number n, counted from 1, so n = 2 reads the caption of tab
// 1. The window's state goes along through Capture, so bar and view must already be as they should
// be stored.
void TPlotForm::MPRFreshen(Integer n) {
  const std::string caption = n >= 1 && n <= tabs_->count() ? Cp1252FromQString(tabs_->tabText(n - 1)) : "";
  ::MPRFreshen(n, tabs_->count(), caption, Capture());
  Store3DView(n);
}

MultiplePlotRec* TPlotForm::CreateMPRPtr() {
  MultiplePlotRec* rec = ::CreateMPRPtr(MakePolarPlot);
  AddLastPlotTab();
  return rec;
}

// Adds at most one tab, for the last record, and nothing when there are as many tabs as records.
// Qt makes the first tab of an empty bar current and signals it; changing_ keeps that from loading
// the plot, which is left to SelectTab.
void TPlotForm::AddLastPlotTab() {
  if (PlotList.empty() || tabs_->count() >= static_cast<int>(PlotList.size())) return;
  changing_ = true;
  tabs_->addTab(QStringFromCp1252(PlotList.back()->UserCaption.str()));
  changing_ = false;
}

// Qt has already switched when the signal arrives, so the outgoing plot is known from shownIndex_
// alone. Storing must come first, as loading replaces the contents of PlotWork.
void TPlotForm::TabChanged(int index) {
  if (changing_) return;
  // The outgoing plot is stored before the incoming one is loaded.
  if (shownIndex_ >= 0 && shownIndex_ < tabs_->count()) MPRFreshen(shownIndex_ + 1);
  PlotTabControlChange();
}

// Loads the current tab's plot and brings the whole window into line with it. Adding and animation
// end first, since they work on the plot still loaded. Nothing is stored here: callers that need
// it do so before.
void TPlotForm::PlotTabControlChange() {
  EndAdding();
  EndAnimation();
  if (tabs_->count() == 0) return;
  if (tabs_->currentIndex() < 0) {
    changing_ = true;
    tabs_->setCurrentIndex(0);
    changing_ = false;
  }
  const int index = tabs_->currentIndex();
  // Compared before shownIndex_ is updated. Reloading the same plot keeps its settings undo, while
  // a change to another plot drops it. A failed load returns with shownIndex_ unchanged.
  const bool otherPlot = index != shownIndex_;
  if (!LoadPlotWorkingCopy(index + 1)) return;
  if (otherPlot) DropSettingsUndo();
  shownIndex_ = index;
  const PlotWInfoRec& w = PlotWork.PlotWInfo;
  SetCaption(PlotWork.UserCaption.str());
  // A distributable program shows no tab hints.
  for (int i = 0; i < tabs_->count() && i < static_cast<int>(PlotList.size()); ++i)
    tabs_->setTabToolTip(
        i, RunningDistributable ? QString() : QStringFromCp1252(PlotTabHint(*PlotList[static_cast<std::size_t>(i)])));
  // The drawing is at least as large as the stored size and leaves room beyond the plot area: with
  // HMax 450 and a stored width of 500 the view becomes 550 wide. It is sized before PlaceToolBar,
  // which uses the view's size as its limit.
  view_->resize(std::max<int>(w.PlotWindowWidth, PlotWork.HMax + 100),
                std::max<int>(w.PlotWindowHeight, PlotWork.V0 + 75));
  toolBar_->move(w.ToolBar_Left, w.ToolBar_Top);
  toolBar_->setVisible(w.ShowToolBar);
  PlaceToolBar();
  const PlotInfoRec* first = w.FirstPlotInfo;
  if (!first || first->PlotType != Plot3D) CheckHotWire();
  SyncAnimatePanel();
  Sync3DView();
  SInvalidate();
}

// Looks for changes in the data the curves are linked to. Changed curves are stored in the record
// at once and cancel the undo; when just texts differ, a repaint is enough.
void TPlotForm::CheckHotWire() {
  if (!PlotWork.Lists || tabs_->count() == 0) return;
  const CheckHotWireResult result = ::CheckHotWire(PlotWork, false);
  if (result.Changed) {
    PlotWork.UndoType = 0;  // what the undo copy held no longer applies
    MPRFreshen(CurrentPlotNo);
  }
  if (result.Changed || result.TextsChanged) SInvalidate();
}

// Keeps PlotList in the order of the tabs after a drag or a moveTab. The plot shown stays loaded
// and merely gets a new number, so nothing is stored or reloaded.
void TPlotForm::TabMoved(int from, int to) {
  MovePlotInList(from + 1, to + 1);
  DocumentUnchanged = false;
  if (shownIndex_ == from) {
    shownIndex_ = to;
  } else if (shownIndex_ >= 0) {
    // A tab that passes over the shown one shifts it by one place: with index 1 shown, a move from
    // 0 to 2 makes it 0, and a move from 3 to 1 makes it 2.
    if (from < shownIndex_ && to >= shownIndex_) --shownIndex_;
    else if (from > shownIndex_ && to <= shownIndex_) ++shownIndex_;
  }
  CurrentPlotNo = shownIndex_ + 1;
  PlotWork.PlotWindowNo = CurrentPlotNo;
  tabs_->update();
}

void TPlotForm::SetCaption(const std::string& caption) {
  setWindowTitle(QStringFromCp1252(caption.empty() ? GetMessageText(559) + std::to_string(CurrentPlotNo) : caption));
}

// Removes plot n, counted from 1, with its record and tab, then shows the first remaining plot or
// hides the empty window. Buttons in the diagram are not touched here; ShowTabInfo removes them
// separately.
void TPlotForm::DisposePlot(Integer n) {
  if (n < 1 || n > tabs_->count()) return;
  EndAdding();
  EndAnimation();
  const bool current = n - 1 == shownIndex_;
  // PlotWork.Lists points to the plot's record, so the working copy is cleared before the record
  // is deleted.
  if (current) ClearPlotWorkingCopy();
  DeletePlot(n);
  changing_ = true;
  tabs_->removeTab(static_cast<int>(n - 1));
  changing_ = false;
  // The old index no longer names the same plot. With -1, TabChanged stores nothing under it, and
  // the load that follows counts as a change to another plot.
  shownIndex_ = -1;
  if (tabs_->count() > 0) {
    changing_ = true;
    tabs_->setCurrentIndex(0);
    changing_ = false;
    PlotTabControlChange();
  } else {
    ClearPlotWorkingCopy();
    Sync3DView();
    Hide();
  }
}

// Clears the window but leaves PlotList as it is; RebuildTabs relies on this, making the new tabs
// from that list right afterwards.
void TPlotForm::DisposeAll() {
  EndAdding();
  EndAnimation();
  ClearPlotWorkingCopy();
  shownIndex_ = -1;
  changing_ = true;
  while (tabs_->count() > 0) tabs_->removeTab(tabs_->count() - 1);
  changing_ = false;
  toolBar_->hide();
  Sync3DView();
  Hide();
}

// Makes the tabs anew from PlotList and shows plot number current, or plot 1 when that number is
// out of range. A null record still gets a tab, without a caption, so that tab and list indexes
// agree.
void TPlotForm::RebuildTabs(Integer current) {
  DisposeAll();
  changing_ = true;
  for (const auto& rec : PlotList) tabs_->addTab(QStringFromCp1252(rec ? rec->UserCaption.str() : std::string()));
  changing_ = false;
  if (PlotList.empty()) return;
  const Integer n = current >= 1 && current <= static_cast<Integer>(PlotList.size()) ? current : 1;
  changing_ = true;
  tabs_->setCurrentIndex(static_cast<int>(n - 1));
  changing_ = false;
  PlotTabControlChange();
}

Boolean TPlotForm::Has3DPoints() const {
  for (const PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next)
    if (c->PlotType == Plot3D && c->YScale == 2) return true;
  return false;
}

// Brings the bar inside its parent, whichever that is at the moment. A hidden bar is left where it
// is, so the bar has to be shown before this is called.
void TPlotForm::PlaceToolBar() {
  if (toolBar_->isHidden()) return;
  const QSize area = toolBar_->parentWidget() ? toolBar_->parentWidget()->size() : view_->size();
  int left = std::max(0, toolBar_->x()), top = std::max(0, toolBar_->y());
  // Over the 3-D view the bar keeps clear of the colour legend, to its right.
  const QRect legend = toolBar_->parentWidget() == Viewer3D() ? Legend3DRect() : QRect();
  if (legend.isValid() && QRect(left, top, toolBar_->width(), toolBar_->height()).intersects(legend))
    left = legend.right() + 4;
  // A bar 58 wide at 380 in an area of 400 would end at 438, so it moves to 342. In an area
  // smaller than the bar the result is negative, and the final max puts it at 0. This edge test
  // comes after the legend's, so in a narrow view the bar can still cover the legend.
  if (left + toolBar_->width() >= area.width()) left = area.width() - toolBar_->width();
  if (top + toolBar_->height() >= area.height()) top = area.height() - toolBar_->height();
  toolBar_->move(std::max(0, left), std::max(0, top));
  toolBar_->raise();
}

Boolean TPlotForm::ToolBarShown() const { return !toolBar_->isHidden(); }

void TPlotForm::ToggleToolBar() {
  if (!toolBar_->isHidden()) {
    toolBar_->hide();
  } else {
    toolBar_->show();
    PlaceToolBar();
  }
  // Read back from the bar after the change, and before MPRFreshen, so the record stores the new
  // state.
  PlotWork.PlotWInfo.ShowToolBar = !toolBar_->isHidden();
  DocumentUnchanged = false;
  MPRFreshen(CurrentPlotNo);
  SInvalidate();  // objects show their control polygons only with the tool bar
}

void TPlotForm::SInvalidate() {
  view_->Invalidate();
  if (Showing3D()) Viewer3D()->update();
}

void TPlotForm::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  scroll_->setGeometry(rect());
  tabs_->setGeometry(0, 0, width(), static_cast<int>(PlotTabControlHeight));
  tabs_->raise();
  PlaceStatusBar();
  ToolResize();
  if (!parts3d_) return;
  Layout3D();
  Resized3D(event->oldSize(), event->size());
}

// Draws the plot again into an image of its own, at scale times the view's size, so nothing laid
// over the view, such as drag outlines, gets in. In the 3-D view the viewer renders itself;
// without a loaded plot the image is plain white.
QImage TPlotForm::Picture(Extended scale) {
  const double k = static_cast<double>(scale);
  if (Showing3D()) {
    const TView3D* viewer = Viewer3D();
    QImage image(QSize(static_cast<int>(viewer->width() * k), static_cast<int>(viewer->height() * k)),
                 QImage::Format_RGB32);
    QPainter p(&image);
    p.scale(k, k);
    viewer->Render(p, viewer->width(), viewer->height(), true);
    return image;
  }
  // The image grows while the painter's scaling keeps plot coordinates unchanged: a view of 600 by
  // 400 at scale 2 fills 1200 by 800 pixels and is still drawn as 600 by 400.
  const QSize size(static_cast<int>(view_->width() * scale), static_cast<int>(view_->height() * scale));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  if (!PlotWork.Lists) return image;
  QPainter p(&image);
  p.scale(k, k);
  TPlotView::Draw(p, true, QRect(QPoint(0, 0), view_->size()), 1, false);
  return image;
}

// ---- adding lines, rectangles and ellipses ----

QToolButton* TPlotForm::ObjectButton(PlotObjecttype type) const {
  // Any type other than PLine and PBox gives the ellipse button. The buttons are found by object
  // name, so these names must match the constructor's table; a name not found gives null, which
  // the callers test.
  const char* name = type == PLine ? "lineButton" : type == PBox ? "BoxButton" : "CircleButton";
  return toolBar_->findChild<QToolButton*>(name);
}

void TPlotForm::lineButtonClick() { ObjectButtonClick(PLine); }
void TPlotForm::BoxButtonClick() { ObjectButtonClick(PBox); }
void TPlotForm::CircleButtonClick() { ObjectButtonClick(PCircle); }

// One click has two meanings: with an object of this type selected it opens that object's dialog,
// otherwise it starts adding a new one. Qt has already toggled the checkable button by now, so the
// paths that start no gesture set it back up.
void TPlotForm::ObjectButtonClick(PlotObjecttype type) {
  if (!PlotWork.Lists) {
    if (QToolButton* b = ObjectButton(type)) b->setChecked(false);
    return;
  }
  // The object of the last hit test, if it is still in the plot shown.
  const auto& objects = PlotWork.Lists->PlotObjectList;
  const PlotObjectRec* hit = PlotHit.SelectedObjectPtr;
  // The pointer from the last hit test may outlive its object, so it is merely compared with those
  // in the list. Its type is read in the condition below after listed has proved true; keep that
  // order.
  const bool listed =
      hit && std::any_of(objects.begin(), objects.end(), [hit](const auto& o) { return o.get() == hit; });
  if (NObjectItemsSelected() > 0 && PlotWork.FirstSelectedType == PObject && listed && hit->ObjectType == type) {
    EndAdding();
    ObjectDialog(type);
    if (QToolButton* b = ObjectButton(type)) b->setChecked(false);
    UnselectAll();
    return;
  }
  UnselectAll();
  // Undo takes the new object away again.
  ClearUndo();
  // The undo copy is taken before the gesture starts, while the list does not yet hold the new
  // object.
  MakeUndo(UPlotObjects);
  if (type == PLine)
    AddLine();
  else
    AddBox(type);
}

void TPlotForm::AddLine() { StartAdding(PLine); }

void TPlotForm::AddBox(PlotObjecttype type) { StartAdding(type == PCircle ? PCircle : PBox); }

// EndAdding comes first, as it drops a gesture already running and releases its button. Checking
// the button afterwards matters when the same tool is clicked twice, where the order reversed
// would leave it up.
void TPlotForm::StartAdding(PlotObjecttype type) {
  EndAdding();
  if (!PlotWork.Lists) return;
  adding_.Start(type, PlotWork.Lists->PlotObjectList);
  if (QToolButton* b = ObjectButton(type)) b->setChecked(true);
  view_->setCursor(Qt::CrossCursor);
  // Esc reaches the view.
  view_->setFocus(Qt::OtherFocusReason);
}

// Can be called at any time, also when nothing is being added. The dragging state is read before
// Cancel clears it, so that an outline on the screen is painted away.
void TPlotForm::EndAdding() {
  CancelPolyLine();
  const bool wasDragging = adding_.Dragging();
  if (adding_.Active()) {
    if (QToolButton* b = ObjectButton(adding_.Type())) b->setChecked(false);
    view_->unsetCursor();
  }
  adding_.Cancel();
  if (wasDragging) RepaintOverlay();
}

// The first handler that returns true ends the event. Keys go to the 3-D view first; a right press
// goes to RightPress unless something is being added; then come crosshairs, adding, the other
// tools and the mouse handling. What none of them takes reaches the view's own handlers, where a
// left press selects. Changing the order changes which tool wins.
bool TPlotForm::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && Key3DEvent(event)) return true;
  if (watched == view_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && !adding_.Active() && !AddingPolyLine()) {
    RightPress(static_cast<QMouseEvent*>(event)->position().toPoint());
    return true;
  }
  if (CrossHairsEvent(watched, event)) return true;
  if (watched == view_ && adding_.Active() && AddingEvent(event)) return true;
  if (ToolEvent(watched, event)) return true;
  if (watched == view_ && mouse_ && mouse_->Event(event)) return true;
  return TGForm::eventFilter(watched, event);
}

// Runs the press, drag and release of a new object while adding_ is active. Mouse events are used
// up even when they do nothing, so a right press or a second press during a drag cannot select or
// open a menu.
Boolean TPlotForm::AddingEvent(QEvent* event) {
  const auto at = [](const QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    return TPoint{p.x(), p.y()};
  };
  const auto shift = [](const QInputEvent* e) { return (e->modifiers() & Qt::ShiftModifier) != 0; };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      // A double click arrives in place of a second press and so may start a drag as well.
      if (e->button() != Qt::LeftButton || adding_.Dragging()) return true;
      adding_.Press(at(e));
      RepaintOverlay();
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (adding_.Move(at(e), shift(e))) RepaintOverlay();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton || !adding_.Dragging()) return true;
      // The type is kept from before Release, for finding the button afterwards.
      const PlotObjecttype type = adding_.Type();
      // Release can give no object; the list and DocumentUnchanged then stay as they are, but
      // button, cursor and view are still reset. A finished object passes into the ownership of
      // the plot's list.
      std::unique_ptr<PlotObjectRec> obj = adding_.Release(at(e), shift(e));
      if (obj && PlotWork.Lists) {
        AppendPlotObject(*PlotWork.Lists, std::move(obj));
        DocumentUnchanged = false;
      }
      if (QToolButton* b = ObjectButton(type)) b->setChecked(false);
      view_->unsetCursor();
      SInvalidate();
      return true;
    }
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        EndAdding();
        return true;
      }
      return false;
    default:
      return false;
  }
}

void TPlotForm::PaintAdding(QPainter& p) {
  if (!adding_.Dragging()) return;
  const PlotObjectRec* look = adding_.Pending();
  const QPoint a(adding_.First().X, adding_.First().Y), b(adding_.Current().X, adding_.Current().Y);
  p.save();
  if (adding_.Type() == PLine) {
    p.setPen(QPen(TQtPlotCanvas::ColorOf(look ? look->LineColor : 0), 1));
    p.drawLine(a, b);
  } else {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // normalized() lets the drag go in any direction: from 200,150 to 120,90 still gives a
    // rectangle with its corner at the upper left.
    const QRect r = QRect(a, b).normalized();
    if (adding_.Type() == PCircle) {
      p.drawEllipse(r);
    } else {
      // drawRoundedRect takes corner radii, which are half of Curvature: 20 gives 10. Without a
      // pending object the corners are square.
      const qreal c = look ? look->Curvature / 2.0 : 0;
      p.drawRoundedRect(r, c, c);
    }
  }
  p.restore();
}

// ---- selection by the mouse ----------------------------------------------------------------------

Boolean TPlotForm::PressSelect(QPoint pt, Qt::KeyboardModifiers modifiers) {
  if (!PlotWork.Lists) return false;
  const Boolean shift = modifiers.testFlag(Qt::ShiftModifier);
  const TPoint at{pt.x(), pt.y()};
  lastClickPt_ = pt;
  PlotWork.oldRight = PlotWork.PlotWInfo.PlotClipRect.Right;
  PlotWork.oldBottom = PlotWork.PlotWInfo.PlotClipRect.Bottom;
  // The press is kept relative to the visible part of the view, so it does not depend on how far
  // the drawing is scrolled.
  const QPoint client = view_->mapTo(scroll_->viewport(), pt);
  downX_ = client.x();
  downY_ = client.y();
  pressShown_ = false;
  // Items can be selected while the tool bar is shown; without it, a press just clears the
  // selection. Texts are tried before objects, so a text lying on an object gets the press.
  const Boolean toolBar = ToolBarShown();
  if (toolBar)
    PlotWork.SelectedTextNo = InTextRect(at, shift);
  else
    ::UnselectAll();
  Boolean hit = false;
  if (PlotWork.SelectedTextNo >= 0) {
    hit = true;
    // FirstSelected is set when there is none yet, so a further Shift press adds to the selection
    // without changing which item came first.
    if (PlotWork.FirstSelected < 0) {
      PlotWork.FirstSelected = PlotWork.SelectedTextNo;
      PlotWork.FirstSelectedType = PText;
    }
    // A press can hit a text and yet leave no text selected; then no drag cursor or outline
    // appears.
    if (NTextItemsSelected() > 0) {
      PlotHit.SelectionKind = 1;
      SetFirstSelectedText();
      PlotWork.SelectedText = PlotWork.Lists->PlotTextList[static_cast<std::size_t>(PlotWork.SelectedTextNo)].get();
      pressShown_ = true;
      view_->setCursor(Qt::DragMoveCursor);
    }
  } else if (toolBar && OnObject(at, shift) >= 0) {
    hit = true;
    const PlotObjectRec& o = *PlotHit.SelectedObjectPtr;
    if (PlotWork.FirstSelected < 0) {
      PlotWork.FirstSelected = PlotHit.SelectedObjectNo;
      PlotWork.FirstSelectedType = PObject;
    }
    PlotHit.SelectionKind = SelectionKindOf(o);
    Qt::CursorShape cursor = Qt::DragMoveCursor;
    // The cursor tells what a drag would do. Opposite handles share one: 1 and 5, 2 and 6, 3 and
    // 7, 4 and 8. A polyline press with SelectedPt above 0 shows the sizing cursor, otherwise the
    // one for moving the whole.
    switch (PlotHit.ObjectID) {
      case TObjectID::Corner1:
      case TObjectID::Corner2: cursor = Qt::SizeAllCursor; break;
      case TObjectID::Box1:
      case TObjectID::Box5: cursor = Qt::SizeFDiagCursor; break;
      case TObjectID::Box2:
      case TObjectID::Box6: cursor = Qt::SizeVerCursor; break;
      case TObjectID::Box3:
      case TObjectID::Box7: cursor = Qt::SizeBDiagCursor; break;
      case TObjectID::Box4:
      case TObjectID::Box8: cursor = Qt::SizeHorCursor; break;
      case TObjectID::PolyLinePt: cursor = o.SelectedPt > 0 ? Qt::SizeAllCursor : Qt::DragMoveCursor; break;
      default: break;
    }
    view_->setCursor(cursor);
    pressShown_ = true;
  } else {
    ::UnselectAll();
    view_->setCursor(Qt::ArrowCursor);
  }
  // Handles and selection frames changed with the selection.
  SInvalidate();
  return hit;
}

// Takes away the outlines of the press, but the selection itself stays. The kept picture is enough
// for that, so the plot is not drawn again.
void TPlotForm::ReleaseSelect() {
  view_->setCursor(Qt::ArrowCursor);
  if (!pressShown_) return;
  pressShown_ = false;
  RepaintOverlay();
}

void TPlotForm::RepaintOverlay() {
  view_->UpdateOverlay();
  if (Showing3D()) Viewer3D()->update();
}

// Unqualified calls inside the class come here, not to the global function of the same name, which
// leaves pressShown_ alone.
void TPlotForm::UnselectAll() {
  ::UnselectAll();
  pressShown_ = false;
  SInvalidate();
}

// Frames of selected texts are painted on each pass, the dotted object outlines just while a press
// is held. Locked objects get no outline, nor do objects when the press hit a text.
void TPlotForm::PaintSelection(QPainter& painter) {
  if (!PlotWork.Lists) return;
  TQtPlotCanvas canvas(painter, true);
  for (const auto& t : PlotWork.Lists->PlotTextList)
    if (t && t->Selected) FrameText(canvas, t->theRect, {0, 0});
  if (!pressShown_) return;
  // The outlines a drag of the pressed objects moves.
  if (PlotWork.SelectedTextNo < 0)
    for (const auto& o : PlotWork.Lists->PlotObjectList)
      if (o && o->Selected && !o->Locked) {
        canvas.SetPen({clBlack, 1, PlotPenStyle::Dot, PlotPenMode::Copy});
        canvas.SetBrush({clWhite, PlotBrushStyle::Clear});
        FrameObject(canvas, *o, {0, 0});
      }
}

void TPlotForm::doUndo() {
  if (!PlotWork.Lists) return;
  // Tested before the undo runs, as that may change UndoType. Without anything to undo the
  // document does not count as changed.
  if (PlotWork.UndoType != 0) DocumentUnchanged = false;
  ::doUndo();
  MPRFreshen(CurrentPlotNo);
  SInvalidate();
}

Boolean TPlotForm::CanUndo() const { return PlotWork.Lists && PlotWork.UndoType != 0; }

void TPlotForm::ShowTabInfo(int index) {
  if (index < 0 || index >= tabs_->count()) return;
  // SelectTab loads the plot afresh, without storing, when its tab is already current, so the
  // working copy is stored here first.
  MPRFreshen(PlotWork.PlotWindowNo);
  SelectTab(index);
  MultiplePlotRec* rec = PlotWork.Lists;
  // After a failed load the window may still hold another plot; the dialog must not open on that
  // one.
  if (!rec || CurrentPlotNo != index + 1) return;
  PlotWInfoRec& w = PlotWork.PlotWInfo;
  TTabInfoDlg dlg(this, PlotTabActions{SaveTabPlot, RepaintPlotNow,
                                       [this](const SmallRect& r) {
                                         if (mouse_) mouse_->doaResize(r);
                                       },
                                       [this](SmallInt width, SmallInt height) { ResizeWindow(width, height); }});
  dlg.isPlotWindow = true;
  dlg.TN = 0;
  dlg.FileName = Cp1252FromQString(tabs_->tabText(index));
  dlg.Animate = w.Animate;
  dlg.AInterval = w.AnimateInterval;
  dlg.Fill("Information for Plot " + std::to_string(index + 1), rec->UserCaption.str(), w.Description.str(),
           index + 1, tabs_->count(), w.PrintDescription, static_cast<Integer>(w.TabColor));
  if (RunningDistributable || (w.FirstPlotInfo && w.FirstPlotInfo->PlotType == Plot3D)) dlg.HelpContext = 6;
  const int result = ModalDialogs().Execute(dlg);
  // The plot the dialog was about, wherever the window has it now.
  if (PlotWork.Lists != rec || shownIndex_ < 0) return;
  const int at = shownIndex_;
  if (result == QDialog::Accepted) {
    DocumentUnchanged = false;
    w.TabColor = static_cast<TColor>(dlg.TabColor());
    // Cut to 80 characters once, so that record, working copy, window title and tab all get the
    // same text.
    const std::string title = dlg.Title().substr(0, 80);
    rec->UserCaption = title;
    PlotWork.UserCaption = title;
    w.Description = dlg.Description();
    w.PrintDescription = dlg.PrintDescription();
    w.Animate = dlg.Animate;
    w.AnimateInterval = static_cast<SmallInt>(dlg.AInterval);
    SetCaption(title);
    changing_ = true;
    tabs_->setTabText(at, QStringFromCp1252(title));
    changing_ = false;
    MPRFreshen(at + 1);
    // The dialog counts positions from 1: position 3 is tab index 2. moveTab sends tabMoved, and
    // TabMoved then reorders the list, so it must not be called under changing_. A position out of
    // range is ignored.
    const int to = dlg.Position() - 1;
    if (to != at && to >= 0 && to < tabs_->count()) {
      tabs_->moveTab(at, to);  // the list and the diagram's buttons follow
      SelectTab(to);
    }
    tabs_->update();
  } else if (result == TTabInfoDlg::DuplicateResult) {
    DocumentUnchanged = false;
    MultiplePlotRec* copy = MakeDuplicate(at + 1, false);
    if (!copy) return;
    changing_ = true;
    tabs_->addTab(QStringFromCp1252(copy->UserCaption.str()));
    changing_ = false;
    SelectTab(tabs_->count() - 1);
  } else if (result == TTabInfoDlg::DeleteResult) {
    // n is the number of the deleted plot, but used as an index below: deleting plot 2 of 5
    // selects index 2 of the four left, formerly plot 4. Deleting the last plot is limited to the
    // new last index.
    const Integer n = at + 1;
    DisposePlot(n);
    RemovePlotButtons(n);
    DocumentUnchanged = false;
    // The plot that followed the deleted one by two places, else the last.
    if (tabs_->count() > 0) SelectTab(std::min<int>(static_cast<int>(n), tabs_->count() - 1));
  }
  SInvalidate();
}

// Width and height are those of the form without its frame, and at least 1 each. A maximized or
// minimized window is left as it is.
void TPlotForm::ResizeWindow(SmallInt width, SmallInt height) {
  const QSize want(std::max<int>(width, 1), std::max<int>(height, 1));
  QMdiSubWindow* sub = SubWindow();
  if (sub && !Floating()) {
    if (sub->isMaximized() || sub->isMinimized()) return;
    QSize outer = want + (sub->size() - size());
    // The window stays inside the workspace: moved back from its edge, and
    // no larger than the workspace.
    if (QMdiArea* area = sub->mdiArea()) {
      // A wanted 600 by 400 with a frame of 8 by 30 becomes 608 by 430. In a workspace of 1000 by
      // 700, a window standing at 500,100 moves to 392,100, so that its right edge just fits.
      const QSize room = area->viewport()->size();
      outer = outer.boundedTo(room);
      const QPoint at(std::clamp(sub->x(), 0, std::max(0, room.width() - outer.width())),
                      std::clamp(sub->y(), 0, std::max(0, room.height() - outer.height())));
      sub->move(at);
    }
    sub->resize(outer);
  } else {
    if (isMaximized() || isMinimized()) return;
    resize(want);
  }
}

// Built at the first call and then kept; the form owns it as parent. What depends on the selection
// is therefore set each time the menu is about to show.
QMenu* TPlotForm::PopupMenu() {
  if (popup_) return popup_;
  popup_ = new QMenu(this);
  popup_->setObjectName("PlotPopupMenu");
  // Filled while the items are made. The handler below captures a copy, because this local vector
  // is gone by the time the menu opens.
  std::vector<QAction*> moves;
  auto move = [this, &moves](const char* caption, PlotItemMove how) {
    QAction* a = popup_->addAction(caption);
    moves.push_back(a);
    connect(a, &QAction::triggered, this, [this, how] {
      if (MoveSelectedPlotItem(how)) {
        DocumentUnchanged = false;
        MPRFreshen(CurrentPlotNo);
      }
      SInvalidate();
    });
  };
  connect(popup_->addAction("Properties"), &QAction::triggered, this, [this] { Properties1Click(); });
  popup_->addSeparator();
  connect(popup_->addAction("Cut"), &QAction::triggered, this, [this] { CuttoClip(); });
  connect(popup_->addAction("Copy"), &QAction::triggered, this, [this] { CopyToClip(); });
  popup_->addSeparator();
  move("Move Forward", PlotItemMove::Forward);
  move("Move to Front", PlotItemMove::ToFront);
  move("Move Backward", PlotItemMove::Backward);
  move("Move to Back", PlotItemMove::ToBack);
  // The stacking items move one object among several.
  connect(popup_, &QMenu::aboutToShow, this, [moves] {
    const Boolean one = NObjectItemsSelected() == 1 && PlotWork.Lists && PlotWork.Lists->PlotObjectList.size() > 1;
    for (QAction* a : moves) a->setEnabled(one);
  });
  popup_->addSeparator();
  AddPointItems();
  return popup_;
}
