/*
 * Runs the diagram windows: the main one and the child windows that belong to hot areas, each
 * working on the records of the shared DiagramLists that carry its window number. Canvas events
 * arrive in eventFilter, which gives them to a running drawing tool first, and otherwise to the
 * editing code or, in run mode, to CanvasMouse. A drawing goes from StartTool through ToolEvent to
 * EndTool, which keeps or drops the figure. WindowTable holds the main form and ChildForms the
 * others; the free functions at the end find, create, restore and discard them as documents
 * change.
 */
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/TDiagramForm.h"
#include "diagram/ui/DiagramNavButtons.h"
#include "diagram/ui/DiagramControlsRichEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "core/Globals.h"
#include "core/ErrorState.h"
#include "core/TextUtils.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ScopedValue.h"
#include "core/Settings.h"
#include "diagram/DiagramArrange.h"
#include "diagram/DiagramQueries.h"
#include "diagram/DiagramRun.h"
#include "diagram/records/DiagramState.h"
#include "diagram/DiagramStatusText.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/DiagramValues.h"
#include "diagram/ui/DiagramAnimationBar.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "diagram/ui/DiagramPaintControls.h"
#include "diagram/ui/DiagramPainter.h"
#include "uikit/ObjectDialogs.h"
#include "diagram/ui/TDiagramFormTools.h"
#include "reports/records/PrintEngine.h"
#include "uikit/TPrintDlg.h"
#include "shell/ShellState.h"
#include "solver/EvalFunctions.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"

namespace {
constexpr Integer DiagramWindowHelpContext = 9;

// The button places in ToolButtons are relative to this frame: with 23-pixel buttons the right
// column ends at 30 + 23 = 53 and the last row at 256 + 23 = 279.
constexpr int ToolBarWidth = 57, ToolBarHeight = 285;
// A new window's size and the place of its tool bar.
constexpr int NewWindowWidth = 640, NewWindowHeight = 440;
constexpr int NewToolBarLeft = 425, NewToolBarTop = 15;

// One tool bar button. The name becomes the object name, by which BuildToolBar chooses the click
// handler and ToolButton finds the button again, so changing it here means changing it there.
struct ToolButtonSpec {
  const char* name;
  const char* hint;
  int left, top;
  const char* face;
};

// Two columns at x 5 and 30.
const ToolButtonSpec ToolButtons[] = {
    {"TextButton", "Add/edit text", 5, 19, "T"},
    {"MakeCalcButton", "Add Calculate Button", 30, 19, "="},
    {"lineButton", "Add/edit line", 5, 43, "/"},
    {"PlotButton", "Add plot access button", 30, 43, "\u2197"},
    {"BoxButton", "Add/edit rectangle ", 5, 66, "\u25AD"},
    {"MakePrintButton", "Add Print Button", 30, 66, "P"},
    {"CircleButton", "Add/edit ellipse", 5, 90, "\u25EF"},
    {"AddHelpBtn", "Add Help button", 30, 90, "?"},
    {"PolylineButton", "Add/edit polyline.  Terminate with a double-click. ", 5, 114, "\u2227"},
    {"polygonButton", "Add/edit polygon.  Terminate by clicking on the first point.  ", 30, 114, "\u25B3"},
    {"PaletteButton", "Access Palette", 5, 138, "\u2630"},
    {"GroupBtn", "Group", 5, 162, "G"},
    {"UnGroupBtn", "Ungroup", 30, 162, "U"},
    {"AlignButton", "Align", 5, 186, "\u2261"},
    {"DrawGridB", "Grid", 30, 186, "#"},
    {"ZOVLink", "Add file link button", 5, 210, "L"},
    {"MovieButton", "Play audio-visual file", 30, 210, "\u25B6"},
    {"MakeLoadButton", "Add Load Inputs Button", 5, 232, "\u2193"},
    {"MakeSaveButton", "Add Save Inputs Button", 30, 232, "\u2191"},
    {"AddCheckBox", "Add/edit Checkbox", 5, 256, "\u2611"},
    {"AddRadioGroup", "Add/edit Radio Group", 30, 256, "\u25C9"},
};

// Child forms by window number. A QPointer turns null when Qt deletes its form, while the entry
// stays in the map, so users of the map test the pointer and not just the key.
std::map<Integer, QPointer<TDiagramForm>>& ChildForms() {
  static std::map<Integer, QPointer<TDiagramForm>> forms;
  return forms;
}

// The model's DIAGRAMWIDTH# and DIAGRAMHEIGHT#.
Boolean DiagramClientSize(const std::string& name, Integer& width, Integer& height) {
  // Passing false keeps a mere question about size from opening a window.
  TDiagramForm* form = DiagramFormNamed(name, false);
  if (form == nullptr) {
    for (const auto& h : DiagramLists.HotAreaList) {
      // A child window not opened yet has the size it was stored with.
      if (h && h->WindowNo > 0 && h->Width > 0 && DiagramChildNamed(name) &&
          AsciiUpperText(TrimText(h->Name.str())) == AsciiUpperText(TrimText(name))) {
        width = h->Width;
        height = h->Height;
        return true;
      }
    }
    // Names that match no open form and no stored child size get the main window's size.
    form = MainDiagramForm();
  }
  if (form == nullptr) return false;
  width = form->ClientSize().width();
  height = form->ClientSize().height();
  return true;
}

TPoint At(const QPointF& p) {
  // Floor and not a cast: while the mouse is grabbed, positions can be negative, and -0.5 must
  // become -1 where a cast would give 0.
  return {static_cast<Integer>(std::floor(p.x())), static_cast<Integer>(std::floor(p.y()))};
}

const HotAreaRec* FirstHotAreaOf(Integer windowNo) {
  for (const auto& h : DiagramLists.HotAreaList)
    if (h && h->WindowNo == windowNo) return h.get();
  return nullptr;
}

}  // namespace

// ---- the view ----------------------------------------------------------------

TDiagramScrollArea::TDiagramScrollArea(TDiagramForm* form) : QAbstractScrollArea(form), form_(form) {
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(true);
  QPalette pal = viewport()->palette();
  pal.setColor(QPalette::Window, Qt::white);
  viewport()->setPalette(pal);
  // The canvas must be able to take the focus, since the key events that eventFilter handles are
  // sent to it.
  viewport()->setFocusPolicy(Qt::StrongFocus);
}

void TDiagramScrollArea::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  form_->PaintDiagram(p, event->rect());
}

void TDiagramScrollArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  form_->MinMax();
}

// Repaints the whole canvas for a new scroll position; PaintDiagram then puts the controls in
// their places too.
void TDiagramScrollArea::scrollContentsBy(int, int) { viewport()->update(); }

// ---- the form ----------------------------------------------------------------

TDiagramForm::TDiagramForm(QWidget* mainWindow, Integer windowNo)
    : TGForm(mainWindow, ::DiagramWindowNo), DiagramWindowNo(windowNo) {
  // Two different values share a name: the member DiagramWindowNo is this form's number among the
  // diagram windows (0 for the main one), while the global ::DiagramWindowNo is the diagram's slot
  // in WindowTable.
  setObjectName(windowNo == 0 ? QString("DiagramForm") : QString("DiagramForm%1").arg(windowNo));
  HasTitleButton = !RunningDistributable;
  setProperty("HelpContext", DiagramWindowHelpContext);
  state_ = std::make_unique<TDiagramView>();
  gesture_ = std::make_unique<DiagramToolGesture>();
  view_ = new TDiagramScrollArea(this);
  state_->WindowNo = windowNo;
  // A child window opens on its hot area's stored settings.
  barFromSettings_ = windowNo != 0;
  view_->setObjectName("DiagramView");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_);
  // The input box is a child of the canvas, so it lies over the drawing; the filter lets
  // eventFilter see its Tab, Enter and loss of focus.
  edit_ = new QLineEdit(view_->viewport());
  edit_->setObjectName("theEdit");
  edit_->hide();
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    // The program's own writes into the box are no edit.
    if (changingEdit_) return;
    // Read before the change is marked, so that the state before this keystroke decides: the
    // windows are redrawn only if there was a valid solution to go stale.
    const Boolean wasValid = DiagramSolutionValid();
    MarkDiagramChanged();
    if (wasValid) InvalidateAllWindows();
  });
  controls_ = new TDiagramControls(this);
  // Stays null in the main window, which is why MinMax tests it.
  if (windowNo > 0) navButtons_ = new TDiagramNavButtons(*this);
  BuildToolBar();
  BuildStatusBar();
  layout->addWidget(statusBar_);
  // The bar, the box and the controls exist by now, as the filter needs them. The resize calls
  // below rely on this too, since a resize of the view ends in MinMax.
  view_->viewport()->installEventFilter(this);
  // The status bar follows the pointer.
  view_->viewport()->setMouseTracking(true);
  if (windowNo == 0) {
    setWindowTitle("Diagram Window");
    resize(NewWindowWidth, NewWindowHeight);
  } else if (const HotAreaRec* h = FirstHotAreaOf(windowNo)) {
    setWindowTitle(QStringFromCp1252(h->Name.str()));
    if (h->Width > 0 && h->Height > 0) {
      resize(h->Width, h->Height);
    } else {
      // A window just made opens as the main one does: its whole tool bar
      // shows, clear of where new items go.
      resize(NewWindowWidth, NewWindowHeight);
      if (DiagramWindowSettings* w = WindowSettings()) {
        // barFromSettings_ is true for a child window, so showEvent moves the bar to the place
        // written here.
        w->ToolBarLeft = NewToolBarLeft;
        w->ToolBarTop = NewToolBarTop;
      }
    }
  }
  if (windowNo == 0) {
    // The hooks and the committer serve the whole program, so only the main form installs them,
    // and its destructor takes them out.
    DiagramClientSizeHook = &DiagramClientSize;
    DiagramPrintSectionHook = &DiagramPrintSection;
    SetDiagramInputCommitter([] {
      // Each form may have an input box open; the first one whose UnloadHide fails stops the round
      // and the committer reports false.
      for (TDiagramForm* f : DiagramForms())
        if (!f->UnloadHide()) return false;
      return true;
    });
  }
  // A distributable program runs its diagrams; elsewhere a window opens for
  // development.
  runMode_ = RunningDistributable;
  toolBar_->setVisible(!runMode_);
  statusBar_->setVisible(!runMode_);
}

TDiagramForm::~TDiagramForm() {
  // Drops the unfinished figure from the shared lists and gives the mouse back.
  if (tool_ != DiagramTool::None) EndTool(false);
  // The slot is cleared only when it still points here, so that another form registered meanwhile
  // keeps its place.
  if (WindowTable[::DiagramWindowNo] == this) WindowTable[::DiagramWindowNo] = nullptr;
  if (DiagramWindowNo == 0 && DiagramClientSizeHook == &DiagramClientSize) DiagramClientSizeHook = nullptr;
  if (DiagramWindowNo == 0) SetDiagramInputCommitter({});
  if (DiagramWindowNo == 0) {
    // A std::function cannot be compared with a function, so the stored pointer is fetched through
    // target, which gives null for another type. The hook is removed only if it is still this one.
    auto* hook = DiagramPrintSectionHook.target<bool (*)(PrintSection&)>();
    if (hook && *hook == &DiagramPrintSection) DiagramPrintSectionHook = nullptr;
  }
}

QWidget* TDiagramForm::Canvas() const { return view_->viewport(); }

QToolButton* TDiagramForm::ToolButton(const char* name) const { return toolBar_->findChild<QToolButton*>(name); }

QSize TDiagramForm::ClientSize() const {
  if (view_->isVisible()) return view_->viewport()->size();
  // A window not on the screen has not laid out its parts (before its first
  // show the viewport has a bare widget's size): its own size, less the
  // status bar it shows in development mode, is the client area it shows.
  QSize client = size();
  if (!statusBar_->isHidden()) client.rheight() -= statusBar_->sizeHint().height();
  return client;
}

TPoint TDiagramForm::ScrollPos() const {
  return {view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value()};
}

void TDiagramForm::BuildToolBar() {
  toolBar_ = new QFrame(view_->viewport());
  toolBar_->setObjectName("ToolBar");
  toolBar_->setFrameShape(QFrame::Panel);
  toolBar_->setFrameShadow(QFrame::Raised);
  toolBar_->setAutoFillBackground(true);
  toolBar_->setFixedSize(ToolBarWidth, ToolBarHeight);
  toolBar_->move(NewToolBarLeft, NewToolBarTop);
  toolBar_->installEventFilter(this);
  auto* close = new QToolButton(toolBar_);
  close->setObjectName("CloseToolBar");
  close->setText(QString::fromUtf8("\u00D7"));
  close->setAutoRaise(true);
  close->setGeometry(ToolBarWidth - 15, 1, 14, 14);
  // Closing the bar is the same as switching to run mode.
  connect(close, &QToolButton::clicked, this, [this] { SetRunMode(true); });
  for (const ToolButtonSpec& b : ToolButtons) {
    auto* button = new QToolButton(toolBar_);
    button->setObjectName(b.name);
    button->setToolTip(QString::fromUtf8(b.hint));
    button->setText(QString::fromUtf8(b.face));
    button->setGeometry(b.left, b.top, 23, 23);
    const std::string name = b.name;
    if (name == "lineButton" || name == "BoxButton" || name == "CircleButton" || name == "PolylineButton" ||
        name == "polygonButton") {
      // Down while its drawing runs.
      button->setCheckable(true);
      // The three line tools also answer to the right button, which a QToolButton does not turn
      // into a click; eventFilter catches it.
      if (name != "BoxButton" && name != "CircleButton") button->installEventFilter(this);
      // The name is captured by value because the loop variable is gone when the click comes.
      connect(button, &QToolButton::clicked, this, [this, name] {
        if (name == "lineButton") lineButtonClick();
        else if (name == "BoxButton") BoxButtonClick();
        else if (name == "CircleButton") CircleButtonClick();
        else PolylineButtonClick(name == "PolylineButton");
      });
      continue;
    }
    // Each Connect function returns true once it has taken the button, so the order matters only
    // if two know the same name. A button nobody takes gets the message below.
    if (ConnectArrangeButton(button, name)) continue;
    if (ConnectEditingTool(button, name)) continue;
    if (ConnectDiagramControlTool(*this, button, name)) continue;
    // "Add/edit polyline.  Terminate ..." is reported by its first sentence.
    std::string hint = b.hint;
    // A hint without a full stop is kept whole, since find then gives npos and substr runs to the
    // end.
    hint = hint.substr(0, hint.find('.'));
    while (!hint.empty() && hint.back() == ' ') hint.pop_back();
    connect(button, &QToolButton::clicked, this, [hint] { ReportNotAvailableYet(hint); });
  }
}

void TDiagramForm::BuildStatusBar() {
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar");
  statusBar_->setSizeGripEnabled(false);
  // A width of 0 marks the panel that stretches over the rest of the bar.
  const int widths[3] = {130, 70, 0};
  for (int i = 0; i < 3; ++i) {
    statusPanels_[i] = new QLabel(statusBar_);
    statusPanels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
    statusPanels_[i]->setFrameShape(QFrame::Panel);
    statusPanels_[i]->setFrameShadow(QFrame::Sunken);
    if (widths[i] > 0) statusPanels_[i]->setMinimumWidth(widths[i]);
    statusBar_->addWidget(statusPanels_[i], widths[i] > 0 ? 0 : 1);
  }
  SetStatusPanel(1, WindowStatusText(DiagramWindowNo));
}

QString TDiagramForm::StatusPanel(int panel) const {
  return panel >= 0 && panel < 3 ? statusPanels_[panel]->text() : QString();
}

void TDiagramForm::SetStatusPanel(int panel, const std::string& text) {
  if (panel < 0 || panel > 2) return;
  const QString t = QStringFromCp1252(text);
  // Unchanged text is not set again, as this runs with the pointer's movements.
  if (statusPanels_[panel]->text() != t) statusPanels_[panel]->setText(t);
}

void TDiagramForm::ShowControlStatus(QPoint clientPos, const std::string& what) {
  if (runMode_) return;
  SetStatusPanel(0, CursorStatusText(clientPos.x(), clientPos.y()));
  // An empty description leaves the last one standing in the third panel.
  if (!what.empty()) SetStatusPanel(2, what);
}

void TDiagramForm::ShowStatusBar(Boolean show) {
  // Nothing to do when the bar is already as asked. isHidden is the bar's own flag and holds even
  // while the window is off the screen, where isVisible would be false in either case.
  if (statusBar_->isHidden() == !show) return;
  const int h = statusBar_->sizeHint().height();
  statusBar_->setVisible(show);
  QWidget* frame = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
  // A window on the screen grows or shrinks by the bar's height so that the canvas keeps its size.
  // One that is maximized or not shown keeps its frame, and the canvas takes the difference.
  if (!frame->isVisible() || frame->isMaximized()) return;
  frame->resize(frame->width(), std::max(h + 1, frame->height() + (show ? h : -h)));
}

// A development-mode window too small for its tool bar cuts off the last
// buttons (a document may store a small size for a window never shown): it
// grows until the bar fits, and never shrinks.
void TDiagramForm::MakeRoomForToolBar() {
  if (toolBar_->isHidden()) return;
  QWidget* frame = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
  if (frame->isMaximized() || frame->isMinimized()) return;
  const QSize client = ClientSize();
  // The canvas must hold the bar and a margin of 15: 72 x 300. A canvas 50 wide makes the window
  // 22 wider; one of 640 gives a negative difference, which counts as 0.
  const int wider = std::max(0, ToolBarWidth + NewToolBarTop - client.width());
  const int taller = std::max(0, ToolBarHeight + NewToolBarTop - client.height());
  if (wider == 0 && taller == 0) return;
  // The missing pixels are added to the frame's own size, so its borders and title need no
  // calculation.
  frame->resize(frame->width() + wider, frame->height() + taller);
}

void TDiagramForm::KeepToolBarInside() {
  if (toolBar_->isHidden()) return;
  const QSize area = view_->viewport()->size();
  int left = std::min(toolBar_->x(), area.width() - toolBar_->width());
  int top = std::min(toolBar_->y(), area.height() - toolBar_->height());
  // The limit at 0 comes last, so in a canvas smaller than the bar the top left corner stays in
  // view: 40 wide gives 40 - 57 = -17, then 0.
  toolBar_->move(std::max(0, left), std::max(0, top));
  toolBar_->raise();
}

// Collects the rectangles that a new item should not cover in this window; self is the item being
// placed and must not stand in its own way.
std::vector<QRect> TDiagramForm::ItemAreas(const void* self) const {
  std::vector<QRect> areas;
  const Integer w = DiagramWindowNo;
  const DiagramPaintContext ctx = PaintContext();
  for (const auto& t : DiagramLists.TextList)
    if (t && t.get() != self && t->WindowNo == w && TextItemShown(*t, runMode_)) areas.push_back(TextItemArea(*t, ctx));
  const auto controls = [&](const auto& list) {
    for (const auto& c : list)
      if (c && static_cast<const void*>(c.get()) != self && c->WindowNo == w)
        areas.emplace_back(c->HoldLeft, c->HoldTop, c->Width, c->Height);
  };
  controls(DiagramLists.ButtonList);
  controls(DiagramLists.CheckButtonList);
  controls(DiagramLists.RadioGroupList);
  // Items without a size are dropped, since the gap that FreePlaceFor adds on each side would turn
  // them into obstacles.
  std::erase_if(areas, [](const QRect& r) { return r.isEmpty(); });
  return areas;
}

QPoint TDiagramForm::FreePlaceFor(const QRect& area, const void* self) const {
  const TPoint s = ScrollPos();
  // The search works in diagram coordinates, so the visible part starts at the scroll position.
  const QRect view(QPoint(s.X, s.Y), ClientSize());
  // An item still unmeasured counts as a point.
  QRect r(area.topLeft(), area.size().expandedTo(QSize(1, 1)));
  // QRect::right is the last pixel inside, hence the + 1: in a view from 0 to 639 an item 100 wide
  // may start at 540 at most. The outer max puts an item wider than the view at its left edge.
  r.moveLeft(std::max(view.left(), std::min(r.left(), view.right() + 1 - r.width())));
  r.moveTop(std::max(view.top(), std::min(r.top(), view.bottom() + 1 - r.height())));
  // Items keep a few pixels apart, and clear of the tool bar.
  constexpr int gap = 5;
  std::vector<QRect> taken = ItemAreas(self);
  for (QRect& t : taken) t.adjust(-gap, -gap, gap, gap);
  // The bar is placed in canvas coordinates, so it is shifted by the scroll position to compare
  // with the items.
  if (!toolBar_->isHidden()) taken.push_back(toolBar_->geometry().translated(s.X, s.Y).adjusted(-gap, -gap, gap, gap));
  const auto isFree = [&](const QRect& c) {
    // The scroll bars start at 0, so a place with a negative coordinate could not be reached.
    if (c.left() < 0 || c.top() < 0) return false;
    return std::none_of(taken.begin(), taken.end(), [&c](const QRect& t) { return t.intersects(c); });
  };
  if (isFree(r)) return r.topLeft();
  // The nearest free place has each coordinate either unmoved or against an
  // edge of what blocks it: those are the only places to try.
  std::vector<int> xs{r.left(), 0, view.left(), view.right() + 1 - r.width()};
  std::vector<int> ys{r.top(), 0, view.top(), view.bottom() + 1 - r.height()};
  for (const QRect& t : taken) {
    // The item ends just before the obstacle or begins just after it: for one from 100 to 149 and
    // an item 30 wide these are 70 and 150.
    xs.insert(xs.end(), {t.left() - r.width(), t.right() + 1});
    ys.insert(ys.end(), {t.top() - r.height(), t.bottom() + 1});
  }
  // Repeated coordinates go, because the number of tries is the product of both lists.
  for (std::vector<int>* v : {&xs, &ys}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  struct Try {
    Boolean OutOfView;
    qint64 Distance;
    QPoint At;
  };
  std::vector<Try> tries;
  tries.reserve(xs.size() * ys.size());
  for (int x : xs)
    for (int y : ys) {
      const QRect c(QPoint(x, y), r.size());
      const qint64 dx = x - r.left(), dy = y - r.top();
      tries.push_back({!view.contains(c), dx * dx + dy * dy, c.topLeft()});
    }
  // Places wholly in view come first, then the nearest by squared distance; equal ones are ordered
  // from top to bottom and left to right, so the same diagram gives the same answer.
  std::sort(tries.begin(), tries.end(), [](const Try& a, const Try& b) {
    if (a.OutOfView != b.OutOfView) return b.OutOfView;
    if (a.Distance != b.Distance) return a.Distance < b.Distance;
    return std::pair(a.At.y(), a.At.x()) < std::pair(b.At.y(), b.At.x());
  });
  // The list is sorted, so the first free place is the best one. If none is free the item stays
  // where the view's limits put it, overlapping others.
  for (const Try& t : tries)
    if (isFree(QRect(t.At, r.size()))) return t.At;
  return r.topLeft();
}

Boolean TDiagramForm::ToolBarEvent(QEvent* event) {
  // Its free area drags the bar.
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      movingBar_ = true;
      // The grabbed point within the bar. The move adds the pointer's offset from it: a bar at 425
      // grabbed at 10 goes to 440 when the pointer is at 25.
      barGrab_ = e->position().toPoint();
      return true;
    }
    case QEvent::MouseMove: {
      if (!movingBar_) return false;
      auto* e = static_cast<QMouseEvent*>(event);
      QPoint to = toolBar_->pos() + e->position().toPoint() - barGrab_;
      // Only the left and top edges hold the bar during the drag; the release brings it back from
      // the other two.
      toolBar_->move(std::max(0, to.x()), std::max(0, to.y()));
      const QPoint at = toolBar_->mapTo(view_->viewport(), e->position().toPoint());
      SetStatusPanel(0, CursorStatusText(at.x() + ScrollPos().X, at.y() + ScrollPos().Y));
      SetStatusPanel(2, MovingToolbarText);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!movingBar_) return false;
      movingBar_ = false;
      KeepToolBarInside();
      SaveToolBarPlace();
      return true;
    }
    default:
      return false;
  }
}

// Stores a place that the user chose, so unlike NoteToolBarPlace it marks the document as changed.
// Setting barFromSettings_ makes the next showEvent restore this place.
void TDiagramForm::SaveToolBarPlace() {
  DiagramWindowSettings* w = WindowSettings();
  if (w == nullptr) return;
  w->ToolBarLeft = toolBar_->x();
  w->ToolBarTop = toolBar_->y();
  barFromSettings_ = true;
  DocumentUnchanged = false;
}

// Gives the stored settings themselves and not a copy, so writes through the pointer change the
// document's records. The result is null when a child's hot area is no longer in the list, and
// callers must test it.
DiagramWindowSettings* TDiagramForm::WindowSettings() const {
  if (DiagramWindowNo == 0) return &DiagramLists.Main.Window;
  for (const auto& h : DiagramLists.HotAreaList)
    if (h && h->WindowNo == DiagramWindowNo) return &h->Window;
  return nullptr;
}

// ---- modes --------------------------------------------------------------------

void TDiagramForm::HideorShowToolBar() { SetRunMode(!runMode_); }

void TDiagramForm::SetRunMode(Boolean run) {
  ErrorNo = 0;
  // An unfinished figure is dropped before the mode changes, as drawing belongs to development
  // mode.
  if (tool_ != DiagramTool::None) EndTool(false);
  // A distributable program cannot leave run mode, whoever asks.
  if (!run && RunningDistributable) run = true;
  if (run) {
    CloseRichEdit();
    toolBar_->hide();
  } else {
    // UnloadHide comes before HideEdit so that an open input box is dealt with before it is put
    // away.
    UnloadHide();
    HideEdit();
    toolBar_->show();
  }
  ShowStatusBar(!run);
  if (!run) {
    // A window not yet on the screen is enlarged by showEvent instead.
    if (IsVisible) MakeRoomForToolBar();
    KeepToolBarInside();
  }
  if (!run) lineRightButtonDown_ = false;
  runMode_ = run;
  SetDiagramRunMode(DiagramLists, *state_, run);
  UpdateToolbarButtons();
  SyncDiagramAnimationBar(*this);
  view_->viewport()->update();
}

// ---- painting -----------------------------------------------------------------

void TDiagramForm::PaintDiagram(QPainter& p, const QRect& exposed) {
  const DiagramPaintContext ctx = PaintContext();
  // The controls follow their records (values, mode, places).
  controls_->Sync();
  ::PaintDiagram(p, DiagramLists, ctx);
  PlaceRichEdit();
  // The outlines appear while Ctrl and Shift are held; the key handlers set and clear the flag.
  if (showHotAreas_ && !runMode_) {
    p.save();
    p.setPen(QPen(Qt::red, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    for (const auto& h : DiagramLists.HotAreaList) {
      if (!h || h->inWindowNo != DiagramWindowNo) continue;
      const TRect r = HotAreaRect(h.get(), TRect{h->theRect.Left, h->theRect.Top, h->theRect.Right, h->theRect.Bottom});
      // Hot areas are stored in diagram coordinates, so the scroll position is taken off to draw
      // them on the canvas.
      p.drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)).translated(-ScrollPos().X, -ScrollPos().Y));
    }
    p.restore();
  }
  // Painted after the diagram, so that the figure being drawn lies on top.
  if (tool_ != DiagramTool::None) PaintBand(p);
  PaintEditing(p);
}

void TDiagramForm::MinMax() {
  DiagramPaintContext ctx = PaintContext();
  // The extent is measured from an origin of zero; otherwise the scroll ranges would depend on how
  // far the window is scrolled now.
  ctx.DiagramOrigin = {0, 0};
  const QRect extent = DiagramExtent(DiagramLists, ctx);
  const QSize client = view_->viewport()->size();
  const int right = extent.isValid() ? extent.right() + 10 : 0, bottom = extent.isValid() ? extent.bottom() + 10 : 0;
  // The range is what does not fit: an extent ending at 990 plus a margin of 10, in a canvas 640
  // wide, scrolls by 360. If all fits, or the diagram is empty, the range is 0.
  view_->horizontalScrollBar()->setRange(0, std::max(0, right - client.width()));
  view_->verticalScrollBar()->setRange(0, std::max(0, bottom - client.height()));
  view_->horizontalScrollBar()->setPageStep(std::max(1, client.width()));
  view_->verticalScrollBar()->setPageStep(std::max(1, client.height()));
  // A smaller canvas may have left the bar outside, so it is pulled in at each resize.
  KeepToolBarInside();
  if (navButtons_) navButtons_->Sync();
  if (TDiagramAnimationBar* bar = DiagramWindowNo == 0 ? DiagramAnimationBar(false) : nullptr; bar && bar->isVisible())
    bar->KeepInside();
}

void TDiagramForm::PaintBand(QPainter& p) {
  // The gesture's points are canvas coordinates, so no scroll position is applied here; it is
  // added when the figure is finished.
  const DiagramToolGesture& g = *gesture_;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(Qt::black, 1, Qt::DotLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (tool_) {
    case DiagramTool::Line:
      if (g.Started()) p.drawLine(g.First().X, g.First().Y, g.Current().X, g.Current().Y);
      break;
    case DiagramTool::Box:
    case DiagramTool::Ellipse:
      if (g.Started()) {
        // Normalized because the drag may go up or to the left of the first corner.
        const QRect r = QRect(QPoint(g.First().X, g.First().Y), QPoint(g.Current().X, g.Current().Y))
                            .normalized();
        if (tool_ == DiagramTool::Ellipse) p.drawEllipse(r);
        else if (newObject_ && newObject_->Curvature > 0)
          p.drawRoundedRect(r, newObject_->Curvature, newObject_->Curvature);
        else p.drawRect(r);
      }
      break;
    case DiagramTool::PolyLine:
    case DiagramTool::Polygon:
      if (g.Started()) {
        const auto& v = g.Points();
        for (std::size_t i = 1; i < v.size(); ++i) p.drawLine(v[i - 1].X, v[i - 1].Y, v[i].X, v[i].Y);
        // The sides already fixed are drawn above; this one still follows the pointer.
        p.drawLine(g.Anchor().X, g.Anchor().Y, g.BandEnd().X, g.BandEnd().Y);
        if (tool_ == DiagramTool::Polygon) {
          // The point to come back to.
          p.setPen(Qt::black);
          p.setBrush(Qt::black);
          p.drawEllipse(QPoint(g.First().X, g.First().Y), 3, 3);
        }
      }
      break;
    default:
      break;
  }
  p.restore();
}

// ---- the drawing tools ----------------------------------------------------------

void TDiagramForm::lineButtonClick() {
  // With a suitable object selected the button edits it instead of drawing. The click has already
  // pressed the checkable button, so it must be released again.
  if (EditSelectedObject(PLine)) return ReleaseToolButtons();
  StartTool(DiagramTool::Line);
}

void TDiagramForm::BoxButtonClick() {
  if (EditSelectedObject(PBox)) return ReleaseToolButtons();
  StartTool(DiagramTool::Box);
}

void TDiagramForm::CircleButtonClick() {
  if (EditSelectedObject(PCircle)) return ReleaseToolButtons();
  StartTool(DiagramTool::Ellipse);
}

void TDiagramForm::PolylineButtonClick(Boolean isPolyLine) {
  // Polylines and polygons share one object kind, so either button edits either figure.
  if (EditSelectedObject(PPolyLine)) return ReleaseToolButtons();
  StartTool(isPolyLine ? DiagramTool::PolyLine : DiagramTool::Polygon);
}

void TDiagramForm::ReleaseToolButtons() {
  for (const char* name : {"lineButton", "BoxButton", "CircleButton", "PolylineButton", "polygonButton"})
    if (QToolButton* b = ToolButton(name)) b->setChecked(false);
}

void TDiagramForm::StartTool(DiagramTool tool) {
  // Only one figure is drawn at a time; a second tool cancels the first.
  if (tool_ != DiagramTool::None) EndTool(false);
  // Nothing is drawn while the diagram is printed.
  if (IsPrinting || runMode_) {
    ReleaseToolButtons();
    return;
  }
  UnselectAll(DiagramLists, *state_);
  // Taken before the new object is made, so that the backup is the diagram without it.
  MakeBackupHere();
  tool_ = tool;
  const SmallInt w = static_cast<SmallInt>(DiagramWindowNo);
  // A line, rectangle or ellipse gets its object at once, and a cancelled drawing has to remove
  // it. A polyline or polygon lives in the gesture until EndTool adds it to the list, so
  // newObject_ stays null.
  switch (tool) {
    case DiagramTool::Line:
      newObject_ = NewLineObject(DiagramLists, w);
      gesture_->StartDrag(PLine);
      break;
    case DiagramTool::Box:
      newObject_ = NewShapeObject(DiagramLists, w, PBox);
      gesture_->StartDrag(PBox);
      break;
    case DiagramTool::Ellipse:
      newObject_ = NewShapeObject(DiagramLists, w, PCircle);
      gesture_->StartDrag(PCircle);
      break;
    default:
      newObject_ = nullptr;
      gesture_->StartPoly(tool == DiagramTool::PolyLine, w);
      break;
  }
  // Nothing of the new object shows before its first corner.
  if (newObject_) newObject_->theRect = {-32768, -32768, -32768, -32768};
  const char* name = tool == DiagramTool::Line      ? "lineButton"
                     : tool == DiagramTool::Box     ? "BoxButton"
                     : tool == DiagramTool::Ellipse ? "CircleButton"
                     : tool == DiagramTool::PolyLine ? "PolylineButton"
                                                     : "polygonButton";
  if (QToolButton* b = ToolButton(name)) b->setChecked(true);
  QWidget* canvas = view_->viewport();
  canvas->setMouseTracking(true);
  // The focus brings Escape and Enter to ToolEvent.
  canvas->setFocus(Qt::OtherFocusReason);
  // Every click goes to the drawing until it ends, wherever it falls.
  canvas->grabMouse(Qt::CrossCursor);
}

void TDiagramForm::EndTool(Boolean keep) {
  const DiagramTool tool = tool_;
  // Cleared first, so that events caused by the clean-up below are no longer taken for drawing;
  // the local copy says what is being ended.
  tool_ = DiagramTool::None;
  QWidget* canvas = view_->viewport();
  // Released only if the canvas still has the grab, as another widget may have taken it.
  if (QWidget::mouseGrabber() == canvas) canvas->releaseMouse();
  ReleaseToolButtons();
  Boolean changed = false;
  if (tool == DiagramTool::PolyLine || tool == DiagramTool::Polygon) {
    // The scroll position goes in because the points were gathered in canvas coordinates. This
    // must run before Cancel, which ends the gesture; a null result means nothing is added.
    std::unique_ptr<PlotObjectRec> made = keep ? gesture_->FinishPoly(ScrollPos()) : nullptr;
    gesture_->Cancel();
    if (made) {
      made->WindowNo = static_cast<SmallInt>(DiagramWindowNo);
      DiagramLists.ObjectList.push_back(std::move(made));
      changed = true;
    }
  } else {
    gesture_->Cancel();
    if (newObject_ && !keep) RemoveObject(DiagramLists, newObject_, state_.get());
    changed = newObject_ && keep;
  }
  newObject_ = nullptr;
  if (changed) {
    DocumentUnchanged = false;
    // The new figure may reach beyond the old scroll ranges.
    MinMax();
  }
  canvas->update();
  // A tool pressed with the right button draws the next figure; a cancelled
  // figure ends the repeat.
  const Boolean repeats = tool == DiagramTool::Line || tool == DiagramTool::PolyLine || tool == DiagramTool::Polygon;
  if (keep && changed && repeats && lineRightButtonDown_) {
    StartTool(tool);
    // StartTool refuses while printing or in run mode; then the repeat ends here. When it succeeds
    // the flag stays set for the next figure.
    if (tool_ == tool) return;
  }
  lineRightButtonDown_ = false;
}

void TDiagramForm::lineButtonMouseDown(DiagramTool tool) {
  // The left button's path meets this test in StartTool; here it also keeps the selected object's
  // dialog from opening.
  if (runMode_ || IsPrinting) return;
  if (tool == DiagramTool::Line) lineButtonClick();
  else PolylineButtonClick(tool == DiagramTool::PolyLine);
  // A tool that opened the selected object's dialog draws nothing.
  lineRightButtonDown_ = tool_ == tool;
}

// Handles canvas events while a tool runs. True swallows the event; false lets it go on, as with
// painting and the wheel. Points are set by the release and not by later presses, so once a
// drawing has started a press does nothing.
Boolean TDiagramForm::ToolEvent(QEvent* event) {
  QWidget* canvas = view_->viewport();
  const Boolean lineLike = tool_ == DiagramTool::Line || tool_ == DiagramTool::PolyLine ||
                           tool_ == DiagramTool::Polygon;
  const Boolean isPoly = tool_ == DiagramTool::PolyLine || tool_ == DiagramTool::Polygon;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape) {
        // A rectangle or ellipse waits for its corner whatever is pressed.
        if (lineLike && (isPoly || !gesture_->Started())) EndTool(false);
        return true;
      }
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && isPoly && gesture_->Started()) {
        EndTool(true);
        return true;
      }
      // Other keys are swallowed too, so that arrows and Delete do not act on the diagram in the
      // middle of a drawing.
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPoint at = e->position().toPoint();
      const Boolean waiting = !gesture_->Started();
      if (!waiting) return true;
      if (lineLike) {
        // The grab sends clicks from everywhere to the canvas. Before the first point of a line,
        // polyline or polygon, a click on the tool bar or outside the canvas therefore cancels the
        // tool, as the right button does.
        const Boolean outside = !canvas->rect().contains(at) ||
                                (toolBar_->isVisible() && toolBar_->geometry().contains(at));
        if (e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && outside)) {
          EndTool(false);
          return true;
        }
      }
      if (e->button() != Qt::LeftButton) return true;
      gesture_->Press(At(e->position()));
      canvas->update();
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      const Boolean shift = e->modifiers() & Qt::ShiftModifier;
      gesture_->Move(At(e->position()), shift);
      canvas->update();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return true;
      const Boolean shift = e->modifiers() & Qt::ShiftModifier;
      if (isPoly) {
        if (!gesture_->Started()) return true;
        const DiagramToolGesture::Step step =
            gesture_->ReleasePoly(At(e->position()), shift, static_cast<Cardinal>(e->timestamp()));
        // At the point limit the user is told and the figure is kept with the points it has.
        if (step == DiagramToolGesture::Step::Full) {
          ShowAlert(GetMessageText(PolyLinePointLimitWarning), 1, false);
          EndTool(true);
        } else if (step == DiagramToolGesture::Step::Finished) {
          EndTool(true);
        }
        canvas->update();
        return true;
      }
      if (!gesture_->Started()) return true;
      SmallRect shape;
      const Boolean drawn = gesture_->ReleaseDrag(At(e->position()), shift, shape);
      // The drag was in canvas coordinates: with the window scrolled by 200, a corner at 100 is
      // stored as 300.
      if (drawn && newObject_) newObject_->theRect = OffsetRect16(shape, ScrollPos().X, ScrollPos().Y);
      // A drag that gave no shape removes the object that StartTool had put into the list.
      if (!drawn) {
        EndTool(false);
        return true;
      }
      EndTool(true);
      return true;
    }
    default:
      return false;
  }
}

void TDiagramForm::Rotate1Click() {
  if (runMode_) return;
  // The backup comes before the rotation, which changes the records in place.
  MakeBackupHere();
  if (RotateSelectedObjects()) {
    DocumentUnchanged = false;
    view_->viewport()->update();
  }
}

// ---- events ---------------------------------------------------------------------

bool TDiagramForm::eventFilter(QObject* watched, QEvent* event) {
  // The tests below go from the tool bar and its buttons to the input boxes and then the canvas;
  // the first that matches the watched object decides.
  if (watched == toolBar_) return ToolBarEvent(event);
  if (watched->parent() == toolBar_ && (event->type() == QEvent::MouseButtonPress ||
                                        event->type() == QEvent::MouseButtonRelease ||
                                        event->type() == QEvent::MouseButtonDblClick)) {
    // The right button on a line tool: figures drawn one after another.
    auto* e = static_cast<QMouseEvent*>(event);
    // False leaves the left button to the QToolButton, which makes its click from it.
    if (e->button() != Qt::RightButton) return false;
    if (event->type() == QEvent::MouseButtonPress) {
      const QString name = watched->objectName();
      // The filter sits on three buttons only, so a name that is neither of the first two is
      // polygonButton.
      lineButtonMouseDown(name == "lineButton"       ? DiagramTool::Line
                          : name == "PolylineButton" ? DiagramTool::PolyLine
                                                     : DiagramTool::Polygon);
    }
    return true;
  }
  if (richEdit_ && watched == richEdit_.data()) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      CloseRichEdit();
      return true;
    }
    return false;
  }
  if (watched == edit_) {
    if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (k->key() == Qt::Key_Tab) {
        // Caught here, before Qt would use Tab to move the focus to another widget.
        RespondtoTabKey();
        return true;
      }
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        UnloadHide();
        return true;
      }
    }
    // Hiding a box that has the focus sends a FocusOut as well; the two tests keep that from
    // committing a second time.
    if (event->type() == QEvent::FocusOut && !edit_->isHidden() && !committing_) UnloadHide();
    return false;
  }
  if (watched == view_->viewport()) {
    // While a figure is drawn nothing below sees the canvas's events.
    if (tool_ != DiagramTool::None) return ToolEvent(event);
    if (event->type() == QEvent::Wheel) {
      QScrollBar* bar = view_->verticalScrollBar();
      // A usual wheel notch is 120, so it scrolls 120 pixels; the scroll bar limits the value to
      // its range.
      bar->setValue(bar->value() - static_cast<QWheelEvent*>(event)->angleDelta().y());
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      // The focus is on the canvas while the handler belongs to the form, so it is called
      // directly. A key it ignores is not filtered out and goes the normal way.
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return event->isAccepted();
    }
    if (event->type() == QEvent::KeyRelease) {
      keyReleaseEvent(static_cast<QKeyEvent*>(event));
      return event->isAccepted();
    }
    if (event->type() == QEvent::MouseMove) {
      // Remembered in canvas coordinates for the position display and for finding the hot area
      // that the arrow keys move.
      pointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
      if (showCursorXY_) ShowCursorXY();
    }
    if (event->type() == QEvent::MouseButtonPress) {
      if (runMode_) return CanvasMouse(event);
      return FormMouseDown(static_cast<QMouseEvent*>(event));
    }
    if (event->type() == QEvent::MouseButtonDblClick && !runMode_) {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return true;
      const TPoint s = ScrollPos();
      // Item positions are diagram coordinates, hence the scroll position added to the pointer's.
      FormDblClick({At(e->position()).X + s.X, At(e->position()).Y + s.Y}, e->modifiers());
      return true;
    }
    if (event->type() == QEvent::MouseMove && !runMode_ && FormMouseMove(static_cast<QMouseEvent*>(event))) return true;
    if (event->type() == QEvent::MouseMove && runMode_) {
      const TPoint s = ScrollPos();
      DescribePointer({At(static_cast<QMouseEvent*>(event)->position()).X + s.X,
                       At(static_cast<QMouseEvent*>(event)->position()).Y + s.Y});
    }
    if (event->type() == QEvent::MouseButtonRelease && !runMode_) {
      // This release belongs to a double click that was already handled, so it must not count as
      // the end of a drag or a selection.
      if (state_->IsDblClick) {
        state_->IsDblClick = false;
        return true;
      }
      return FormMouseUp(static_cast<QMouseEvent*>(event));
    }
    if (event->type() == QEvent::ContextMenu) {
      // A right press has opened its pop-up already; the keyboard's menu key
      // comes here.
      if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse)
        ShowPopUp(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
  }
  return TGForm::eventFilter(watched, event);
}

void TDiagramForm::keyPressEvent(QKeyEvent* event) {
  if (IsPrinting) return;
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers();
  // The modifiers may not yet include the key being pressed, so that key is counted as well; Ctrl
  // and Shift can thus go down in either order.
  const Boolean ctrlShift = (mods.testFlag(Qt::ControlModifier) || key == Qt::Key_Control) &&
                            (mods.testFlag(Qt::ShiftModifier) || key == Qt::Key_Shift);
  if (ctrlShift && !showHotAreas_) {
    showHotAreas_ = true;
    view_->viewport()->update();
  }
  // The pointer's position is shown until Alt is released.
  if (key == Qt::Key_Alt) {
    ShowCursorXY();
    event->accept();
    return;
  }
  if (key == Qt::Key_Tab && runMode_) {
    RespondtoTabKey();
    event->accept();
    return;
  }
  Integer dx = 0, dy = 0;
  if (key == Qt::Key_Left) dx = -1;
  else if (key == Qt::Key_Right) dx = 1;
  else if (key == Qt::Key_Up) dy = -1;
  else if (key == Qt::Key_Down) dy = 1;
  if (dx != 0 || dy != 0) {
    // With Ctrl and Shift the arrows move the hot area under the pointer, by one pixel for each
    // key event; without them they move the selection.
    if (ctrlShift && !runMode_) {
      if (MoveHotAreaUnderPointer(dx, dy)) event->accept();
      else event->ignore();
      return;
    }
    if (MoveSelection(dx, dy, event->isAutoRepeat())) event->accept();
    else event->ignore();
    return;
  }
  if (key == Qt::Key_Delete && !runMode_ && AnySelected()) {
    DeleteSelection();
    event->accept();
    return;
  }
  // Left unaccepted, so that the key can go on to the parent widgets.
  event->ignore();
}

void TDiagramForm::keyReleaseEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Alt) showCursorXY_ = false;
  // Letting go of either key ends the display, as both are needed for it.
  if ((key == Qt::Key_Control || key == Qt::Key_Shift) && showHotAreas_) {
    showHotAreas_ = false;
    view_->viewport()->update();
  }
  // A key release forgets the hot area being moved, so the next arrow looks under the pointer
  // again.
  lastHA_ = -1;
  lastKeyDown_ = 0;
  TGForm::keyReleaseEvent(event);
}

void TDiagramForm::ShowCursorXY() {
  showCursorXY_ = true;
  QPoint at = pointer_;
  // A negative value means no usable pointer position is known, so the real cursor is asked.
  if (at.x() < 0) at = view_->viewport()->mapFromGlobal(QCursor::pos());
  const TPoint s = ScrollPos();
  SetStatusPanel(0, CursorStatusText(at.x() + s.X, at.y() + s.Y));
}

Boolean TDiagramForm::MoveHotAreaUnderPointer(Integer dx, Integer dy) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  auto& areas = DiagramLists.HotAreaList;
  // A held key keeps moving the same area even once the pointer is off it.
  const Boolean keep = lastHA_ >= 0 && lastHA_ < static_cast<Integer>(areas.size()) &&
                       areas[static_cast<std::size_t>(lastHA_)] && now - lastKeyDown_ < 100;
  // The remembered index must still name a record, as the list may have changed, and the last step
  // must be recent: after 40 ms the same area moves on, after 150 ms the pointer chooses anew.
  if (!keep) {
    lastHA_ = -1;
    QPoint p = pointer_;
    if (p.x() < 0) p = view_->viewport()->mapFromGlobal(QCursor::pos());
    const TPoint s = ScrollPos();
    const Integer x = p.x() + s.X, y = p.y() + s.Y;
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const HotAreaRec* h = areas[i].get();
      if (!h || h->inWindowNo != DiagramWindowNo) continue;
      const TRect r = HotAreaRect(h, TRect{h->theRect.Left, h->theRect.Top, h->theRect.Right, h->theRect.Bottom});
      // The corners may be stored in either order, so each side is compared with the smaller and
      // the larger value. Points on the edges count as inside, and of overlapping areas the first
      // in the list is taken.
      if (x >= std::min(r.Left, r.Right) && x <= std::max(r.Left, r.Right) && y >= std::min(r.Top, r.Bottom) &&
          y <= std::max(r.Top, r.Bottom)) {
        lastHA_ = static_cast<Integer>(i);
        break;
      }
    }
  }
  if (lastHA_ < 0) return false;
  MoveHotAreaBy(*areas[static_cast<std::size_t>(lastHA_)], dx, dy);
  lastKeyDown_ = now;
  view_->viewport()->update();
  return true;
}

Boolean TDiagramForm::MoveSelection(Integer dx, Integer dy, Boolean repeated) {
  if (!AnySelected()) return false;
  // A key held down moves in one step that Undo takes back.
  if (!repeated) MakeBackupHere();
  // A formatted-text object being typed in keeps its keys.
  const Boolean skipObjects = false;
  MoveSelectionBy(DiagramLists, DiagramWindowNo, dx, dy, skipObjects);
  DocumentUnchanged = false;
  // Moved items can change how far the window has to scroll.
  MinMax();
  view_->viewport()->update();
  return true;
}

Boolean TDiagramForm::CanvasMouse(QEvent* event) {
  auto* e = static_cast<QMouseEvent*>(event);
  if (e->button() != Qt::LeftButton) return false;
  const TPoint s = ScrollPos();
  const TPoint at{At(e->position()).X + s.X, At(e->position()).Y + s.Y};
  if (runMode_) {
    // A click first commits the open input box. If that fails the click is used up, so the user
    // stays with the value.
    if (!UnloadHide()) return true;
    // What lies at the point is tried in a fixed order: an input item, then a hot area, then a
    // transparent button. The first hit takes the click.
    if (DiagramTextRec* input = TextItemAt(at); input && input->TextType == inputvar) {
      LoadShow(input);
      return true;
    }
    if (Integer w = HotAreaWindowAt(at); w > 0) {
      if (TDiagramForm* child = DiagramChildForm(w)) {
        child->Show();
        child->raise();
      }
      return true;
    }
    if (controls_->PressTransparentButtonsAt(at)) return true;
    return false;
  }
  return FormMouseDown(e);
}

void TDiagramForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  if (DiagramWindowNo == 0) DiagramVisible = true;
  // Done at the first moment the real sizes are known; SetRunMode skips it for a window off the
  // screen.
  MakeRoomForToolBar();
  // A stored place may lie outside the present window; MinMax below brings the bar back in.
  if (DiagramWindowSettings* w = WindowSettings(); w && barFromSettings_) toolBar_->move(w->ToolBarLeft, w->ToolBarTop);
  else NoteToolBarPlace();
  PlaceDiagramAnimationBar(*this);
  MinMax();
  // Each activation shows the plots' pictures as the plots are now.
  if (QMdiSubWindow* sub = SubWindow(); sub && !plotPicturesHooked_) {
    // A window can be shown many times; the flag keeps the connection single.
    plotPicturesHooked_ = true;
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [] { RefreshPlotPictures(); });
  }
}

void TDiagramForm::PlaceNewToolBar() {
  // With this off, the next showEvent notes where the bar is instead of moving it to stored
  // settings.
  barFromSettings_ = false;
  // The mode the last document ended in is no setting of the new one; the
  // document stays unchanged.
  runMode_ = RunningDistributable;
  lineRightButtonDown_ = false;
  toolBar_->setVisible(!runMode_);
  ShowStatusBar(!runMode_);
  toolBar_->move(NewToolBarLeft, NewToolBarTop);
  KeepToolBarInside();
  NoteToolBarPlace();
}

void TDiagramForm::NoteToolBarPlace() {
  // A save stores the place the bar is shown at, so a reopened window shows
  // it there; the document stays unchanged.
  if (DiagramWindowSettings* w = WindowSettings()) {
    w->ToolBarLeft = toolBar_->x();
    w->ToolBarTop = toolBar_->y();
  }
}

void TDiagramForm::hideEvent(QHideEvent* event) {
  // A hidden window must not keep the mouse grab of an unfinished drawing.
  if (tool_ != DiagramTool::None) EndTool(false);
  TGForm::hideEvent(event);
  if (DiagramWindowNo == 0) DiagramVisible = false;
}

// ---- child windows -----------------------------------------------------------

std::vector<std::string> TDiagramForm::TabCaptions() const {
  std::vector<std::string> out;
  // An empty slot still gives a caption, so that the tab positions match HotAreaList.
  for (const auto& h : DiagramLists.HotAreaList) out.push_back(h ? h->Name.str() : std::string());
  return out;
}

void TDiagramForm::SelectTab(Integer index) {
  // Tabs count from 0 and hot area entries from 1. An empty slot or an index out of range gives 0
  // and nothing happens.
  const Integer w = HotAreaWindowNo(index + 1);
  if (w <= 0) return;
  if (TDiagramForm* child = DiagramChildForm(w)) {
    child->Show();
    child->raise();
  }
}

DiagramTextRec* TDiagramForm::EditedItem() const { return state_->ETextPtr; }

void TDiagramForm::NoteSolved() {
  NoteDiagramSolved();
  InvalidateAllWindows();
}

Boolean TDiagramForm::HasInputOrOutput() { return HasInputorOutput(DiagramLists); }

void TDiagramForm::ForgetItems() {
  // Comes first, while newObject_ is still set, because EndTool needs it to take the unfinished
  // object out of the list.
  if (tool_ != DiagramTool::None) EndTool(false);
  moveText_ = moveObject_ = moveit_ = banding_ = makeHotArea_ = false;
  // From here on the form drops its pointers to diagram records, as the records may be replaced
  // after this call. Anything new that remembers a record must be cleared here too.
  newObject_ = nullptr;
  ForgetViewItems(*state_);
  HideEdit();
  CloseRichEdit();
  controls_->Clear();
}

void TDiagramForm::ApplySettings() {
  if (DiagramWindowSettings* w = WindowSettings()) {
    barFromSettings_ = true;
    toolBar_->move(w->ToolBarLeft, w->ToolBarTop);
    // The stored visibility of the bar doubles as the mode: a hidden bar means run mode.
    const Boolean run = RunningDistributable || !w->ToolBarVisible;
    runMode_ = run;
    toolBar_->setVisible(!run);
    ShowStatusBar(!run);
    // Follows the change of the status bar, which alters the height the tool bar has to fit in.
    KeepToolBarInside();
  }
  PlaceDiagramAnimationBar(*this);
  UpdateToolbarButtons();
  MinMax();
  view_->viewport()->update();
}

void TDiagramForm::FitToDiagram() {
  DiagramPaintContext ctx = PaintContext();
  ctx.DiagramOrigin = {0, 0};
  const QRect extent = DiagramExtent(DiagramLists, ctx);
  if (!extent.isValid()) return;
  const QSize client = ClientSize();
  // The same margin of 10 as in MinMax, so that after the resize nothing is left to scroll.
  const QSize want(extent.right() + 10, extent.bottom() + 10);
  QWidget* frame = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
  // The frame changes by the difference in client size, borders left alone: 500 wanted and 640
  // present make it 140 narrower.
  frame->resize(frame->size() + want - client);
  MinMax();
}

void ResetDiagramWindows() {
  // Child windows depend on the hot areas of the old document, so they go before the main form is
  // reset and hidden.
  ForgetDiagramChildForms();
  DisposeBackup(DiagramBackup);
  if (TDiagramForm* main = MainDiagramForm()) {
    main->ForgetItems();
    main->PlaceNewToolBar();
    main->Hide();
  }
}

void DiagramDocumentRead() {
  ForgetDiagramChildForms();
  TDiagramForm* main = MainDiagramForm();
  // The old pointers are cleared before the new document's inputs are shown, and the settings come
  // last because they lay out and repaint the window.
  if (main != nullptr) main->ForgetItems();
  ShowDocumentInputs(DiagramLists);
  if (main != nullptr) main->ApplySettings();
}

void TDiagramForm::InvalidateAllWindows() {
  for (TDiagramForm* f : DiagramForms()) f->view_->viewport()->update();
}

// The cast gives null for an empty slot, so callers have to test the result.
TDiagramForm* MainDiagramForm() { return qobject_cast<TDiagramForm*>(WindowTable[::DiagramWindowNo]); }

std::string ShowDiagramMacroLine(const TDiagramForm* form) {
  // The main window, or none, needs no name; a child window is told apart by its quoted title.
  if (form == nullptr || form == MainDiagramForm()) return "ShowWindow Diagram";
  return "ShowWindow Diagram " + MacroQuotedText(Cp1252FromQString(form->windowTitle()));
}

Integer HotAreaWindowNo(Integer entry) {
  // Entries count from 1. An entry out of range and an empty slot both give 0, which callers take
  // as no child window.
  if (entry < 1 || entry > static_cast<Integer>(DiagramLists.HotAreaList.size())) return 0;
  const auto& h = DiagramLists.HotAreaList[static_cast<std::size_t>(entry - 1)];
  return h ? h->WindowNo : 0;
}

TDiagramForm* DiagramChildForm(Integer windowNo, Boolean create) {
  if (windowNo <= 0) return MainDiagramForm();
  auto& forms = ChildForms();
  // An entry whose form was deleted counts as missing, so the window is made again below and the
  // entry replaced.
  if (auto it = forms.find(windowNo); it != forms.end() && it->second) return it->second;
  // Without create this is a pure look-up. A window number that no hot area carries never gets a
  // form.
  if (!create || FirstHotAreaOf(windowNo) == nullptr) return nullptr;
  TDiagramForm* main = MainDiagramForm();
  if (main == nullptr) return nullptr;
  auto* child = new TDiagramForm(main->parentWidget() ? main->window() : nullptr, windowNo);
  // The child joins the main form's MDI area, if it has one, before it is moved, since the frame
  // to move is then the sub-window.
  if (main->SubWindow() != nullptr && main->SubWindow()->mdiArea() != nullptr) child->AttachTo(main->SubWindow()->mdiArea());
  // Back where it was saved; a record without a place cascades as a new one.
  if (const HotAreaRec* h = FirstHotAreaOf(windowNo);
      h->Width > 0 && h->Height > 0 && (h->Left != 0 || h->Top != 0)) {
    QWidget* frame = child->SubWindow() ? static_cast<QWidget*>(child->SubWindow()) : child;
    frame->move(h->Left, h->Top);
  }
  {
    // Taking the main window's mode is no edit of the person's: the
    // document's changed mark stays as it was.
    const ScopedValue<Boolean> mark(DocumentUnchanged, DocumentUnchanged);
    child->SetRunMode(main->RunMode());
  }
  forms[windowNo] = child;
  return child;
}

std::vector<TDiagramForm*> DiagramForms() {
  std::vector<TDiagramForm*> out;
  // The main form comes first, then the living children by rising window number, as the map is
  // ordered.
  if (TDiagramForm* main = MainDiagramForm()) out.push_back(main);
  for (auto& [w, f] : ChildForms())
    if (f) out.push_back(f);
  return out;
}

TDiagramForm* DiagramFormNamed(const std::string& name, Boolean create) {
  // Names are compared without case and outer blanks, so " Inputs" finds "INPUTS"; of equal names
  // the first in the list is used.
  for (const auto& h : DiagramLists.HotAreaList)
    if (h && AsciiUpperText(TrimText(h->Name.str())) == AsciiUpperText(TrimText(name)))
      return DiagramChildForm(h->WindowNo, create);
  return nullptr;
}

Boolean DiagramChildNamed(const std::string& name) {
  for (const auto& h : DiagramLists.HotAreaList)
    if (h && h->WindowNo > 0 && AsciiUpperText(TrimText(h->Name.str())) == AsciiUpperText(TrimText(name))) return true;
  return false;
}

void ForgetDiagramChildForms() {
  auto& forms = ChildForms();
  for (auto& [w, f] : forms) {
    if (!f) continue;
    // deleteLater lets the form live until control returns to the event loop, so its record
    // pointers are dropped and it is hidden at once.
    f->ForgetItems();
    f->hide();
    // The sub-window owns the form inside it, so deleting the frame deletes both.
    if (QMdiSubWindow* sub = f->SubWindow()) sub->deleteLater();
    else f->deleteLater();
  }
  // Emptied now, so that a request for the same number makes a new form and does not find one
  // waiting for deletion.
  forms.clear();
}

void StoreDiagramChildSizes() {
  for (auto& [windowNo, form] : ChildForms()) {
    // Window number n is expected at index n - 1; the next test checks that the record there
    // really carries that number, and other forms are skipped.
    if (!form || windowNo < 1 || windowNo > static_cast<Integer>(DiagramLists.HotAreaList.size())) continue;
    HotAreaRec* h = DiagramLists.HotAreaList[static_cast<std::size_t>(windowNo - 1)].get();
    if (h == nullptr || h->WindowNo != windowNo) continue;
    // As the window is made from it: the frame's place, the window's size.
    const QWidget* frame = form->SubWindow() ? static_cast<const QWidget*>(form->SubWindow()) : form;
    h->Left = frame->x();
    h->Top = frame->y();
    h->Width = form->width();
    h->Height = form->height();
  }
}

void LocateDiagramVariable(Integer varNo) {
  TDiagramForm* main = MainDiagramForm();
  if (main == nullptr) return;
  // Stays null when no input item shows the variable; the main window then comes forward with
  // nothing selected.
  DiagramTextRec* item = nullptr;
  for (const auto& t : DiagramLists.TextList)
    if (t && varNo > 0 && t->VarNo == varNo && t->TextType == inputvar) {
      item = t.get();
      break;
    }
  TDiagramForm* form = item != nullptr && item->WindowNo > 0 ? DiagramChildForm(item->WindowNo) : main;
  // The item's window may have no hot area any more, in which case the main window is shown.
  if (form == nullptr) form = main;
  if (TWindowHost* host = WindowHost()) host->ShowChildOnTop(form);
  else form->Show();
  if (item == nullptr) return;
  // In run mode the item's input box is opened for typing; in development mode the item becomes
  // the only selected one.
  if (form->RunMode()) {
    form->LoadShow(item);
  } else {
    UnselectAll(DiagramLists, form->State());
    item->Selected = true;
    form->Canvas()->update();
  }
}
