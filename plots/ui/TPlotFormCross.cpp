// The plot window's cross hairs with the coordinate read-out in its status
// bar (the "Crosshairs" button, or Ctrl and Shift held), the animation of a
// plot's frames with its floating panel, and the run markers during table
// runs. Cross hairs and markers are painted over the cached picture of the
// plot; frames are paced by a timer, so the window stays responsive and no
// event loop is nested.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "core/ModelLifecycle.h"
#include "plots/PlotAnimation.h"
#include "plots/PlotReadout.h"
#include "plots/PlotSaveNames.h"
#include "plots/drawing/PlotSymbols.h"
#include "plots/ui/PlotExportQt.h"
#include "uikit/QtPlotCanvas.h"
#include "plots/ui/TPlotSaveDialog.h"
#include "plots/ui/TPlotForm.h"
#include "reports/records/PrintEngine.h"
#include "uikit/QtConversions.h"

namespace {

// One PlotCrossState per form carries what these methods share, and SetupCrossHairsUi has to build
// it first. CrossHairsEvent turns mouse and key events into moves of LastPt, from which
// PaintCrossHairs later draws the lines. Animate builds the list of frames, NextAnimationFrame
// shows one frame per timer tick, and EndAnimation gives the curves their visibility back and
// resets the state. Code that takes scales or run markers calls SyncPlotRect beforehand, so that
// H0, HMax, V0 and VMax match the plot's clip rectangle.
constexpr int AnimatePanelWidth = 97, AnimatePanelHeight = 34;

// One flag for the whole program, set and cleared together with the form's own DoingAnimation, so
// PlotFormAnimating can answer without a form.
Boolean AnimationShowing = false;

// Compares addresses only and never reads through the pointer, so it can be asked about a plot
// that may already be deleted.
Boolean PlotInList(const MultiplePlotRec* plot) {
  for (const auto& p : PlotList)
    if (p.get() == plot) return true;
  return false;
}

// The plot rectangle of the working copy as the display pass takes it.
void SyncPlotRect(PlotWorkingCopy& w) {
  // V grows upwards while pixel rows grow downwards: Top therefore goes to VMax and Bottom to V0.
  const SmallRect& r = w.PlotWInfo.PlotClipRect;
  w.H0 = r.Left;
  w.VMax = r.Top;
  w.HMax = r.Right;
  w.V0 = r.Bottom;
  const PlotInfoRec* first = w.PlotWInfo.FirstPlotInfo;
  // A polar plot is made square by moving its lower edge. With H0 50, HMax 250 and VMax 30, V0
  // becomes 250 + 30 - 50 = 230, so the height equals the width of 200.
  if (first && first->PlotType == PolarPlot) w.V0 = static_cast<SmallInt>(w.HMax + w.VMax - w.H0);
}

// The panel's background drags it (its buttons act on their own).
class TAnimatePanel : public QFrame {
 public:
  using QFrame::QFrame;
  // Called once when the drag ends, with the final place, and not for each step on the way. A
  // click without a move calls it too, so the receiver compares before it marks a change.
  std::function<void(QPoint)> Moved;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    // The grabbed point is kept in the panel's own coordinates. Subtracting it from the mouse
    // position in the parent gives the new top left corner, so the panel does not jump under the
    // mouse.
    grab_ = e->position().toPoint();
    dragging_ = true;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!dragging_ || !parentWidget()) return;
    QPoint to = mapToParent(e->position().toPoint()) - grab_;
    const QSize area = parentWidget()->size();
    // The inner max keeps the upper bound from going below 0, which std::clamp does not allow,
    // when the area is smaller than the panel. In an area 300 wide the 97 wide panel can reach x
    // 203.
    to.setX(std::clamp(to.x(), 0, std::max(0, area.width() - width())));
    to.setY(std::clamp(to.y(), 0, std::max(0, area.height() - height())));
    move(to);
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (dragging_ && Moved) Moved(pos());
    dragging_ = false;
  }

 private:
  QPoint grab_;
  Boolean dragging_ = false;
};

}  // namespace

Boolean PlotFormAnimating() { return AnimationShowing; }

// The widgets and the timer belong to their Qt parents; the pointers here only refer to them. Plot
// is set by Animate and is null again once the animation has ended.
struct PlotCrossState {
  QWidget* View = nullptr;  // the drawing area
  QStatusBar* StatusBar = nullptr;
  QLabel* Panel = nullptr;
  QToolButton* Button = nullptr;
  CrossHairScales Scales;
  // An x of -9999 means that there is no position yet: nothing is painted and the arrow keys do
  // nothing until TrackCrossHairs stores a real point.
  QPoint LastPt{-9999, -9999};
  Boolean Keyboard = false;
  std::string SaveCaption;

  // Animation.
  TAnimatePanel* AnimatePanel = nullptr;
  QToolButton *Start = nullptr, *Pause = nullptr, *Stop = nullptr, *Loop = nullptr;
  QTimer* Timer = nullptr;
  QElapsedTimer Waited;
  Boolean DoingAnimation = false;
  Boolean HitEscape = false;
  std::vector<AnimationFrame> Frames;
  // Index of the frame to show next, one past the frame on screen while the timer waits.
  std::size_t Frame = 0;
  MultiplePlotRec* Plot = nullptr;

  // Run markers of the last UpdateAnimate; they go with the next redraw
  // of the plot that was not theirs.
  std::vector<RunMarker> Markers;
  Boolean MarkersFresh = false;
};

void TPlotForm::CrossStateDeleter::operator()(PlotCrossState* s) const { delete s; }

// Looks up the drawing area, the tool bar's button, the tabs and the scroll area, so they must
// exist before this runs.
void TPlotForm::SetupCrossHairsUi() {
  cross_.reset(new PlotCrossState);
  PlotCrossState& x = *cross_;
  x.View = findChild<QWidget*>("PlotView");
  x.StatusBar = new QStatusBar(this);
  x.StatusBar->setObjectName("StatusBar");
  x.StatusBar->setSizeGripEnabled(false);
  x.Panel = new QLabel(x.StatusBar);
  x.Panel->setObjectName("StatusPanel");
  x.StatusBar->addWidget(x.Panel, 1);
  x.StatusBar->hide();
  // A Save of a plot with a time sequence writes its frames (a frame that
  // cannot be written says so and ends the sequence).
  SavePlotMovie = [](const std::string& name, const PlotExportOptions& options) {
    // The form is looked up when a save happens instead of being captured, so the hook keeps no
    // pointer to a particular form.
    if (TPlotForm* form = PlotForm()) form->Animate(true, PlotFileExtension(name), name, &options);
  };

  x.Button = toolBar_->findChild<QToolButton*>("CrossHairsButton");
  if (x.Button) {
    // Drops every handler the button's click had before, so that one click runs just the handler
    // connected below.
    QObject::disconnect(x.Button, &QToolButton::clicked, nullptr, nullptr);
    x.Button->setCheckable(true);
    connect(x.Button, &QToolButton::clicked, this, [this] { CrossHairsButtonClick(); });
  }
  // Keys reach the form whichever of its parts has the focus.
  tabs_->installEventFilter(this);
  scroll_->installEventFilter(this);
  installEventFilter(this);

  // The animation panel.
  auto* panel = new TAnimatePanel(x.View);
  x.AnimatePanel = panel;
  panel->setObjectName("AnimatePanel");
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setAutoFillBackground(true);
  panel->setFixedSize(AnimatePanelWidth, AnimatePanelHeight);
  panel->Moved = [this](QPoint at) {
    if (PlotWork.PlotWInfo.AnimatePanelLeft != at.x() || PlotWork.PlotWInfo.AnimatePanelTop != at.y())
      DocumentUnchanged = false;
    PlotWork.PlotWInfo.AnimatePanelLeft = static_cast<SmallInt>(at.x());
    PlotWork.PlotWInfo.AnimatePanelTop = static_cast<SmallInt>(at.y());
  };
  struct Button {
    const char* name;
    const char* hint;
    const char* face;
    int left;
  };
  static const Button buttons[] = {{"StartAnimationB", "Start animation", "\u25B6", 3},
                                   {"PauseAnimationB", "Pause animation", "\u2016", 23},
                                   {"StopAnimationB", "Stop animation", "\u25A0", 43},
                                   {"LoopB", "Loop", "\u21BB", 63}};
  for (const Button& b : buttons) {
    auto* button = new QToolButton(panel);
    button->setObjectName(b.name);
    button->setToolTip(b.hint);
    button->setText(QString::fromUtf8(b.face));
    button->setCheckable(true);
    button->setGeometry(b.left, 9, 20, 20);
  }
  auto* close = new QToolButton(panel);
  close->setObjectName("AnimateX");
  close->setText(QString::fromUtf8("\u00D7"));
  close->setAutoRaise(true);
  close->setGeometry(84, 1, 12, 12);
  x.Start = panel->findChild<QToolButton*>("StartAnimationB");
  x.Pause = panel->findChild<QToolButton*>("PauseAnimationB");
  x.Stop = panel->findChild<QToolButton*>("StopAnimationB");
  x.Loop = panel->findChild<QToolButton*>("LoopB");
  // Stop is down whenever no animation runs; EndAnimation and SyncAnimatePanel keep to the same
  // rule.
  x.Stop->setChecked(true);
  connect(x.Start, &QToolButton::clicked, this, [this] {
    // The button is checkable, so a click on a Start that is already down would release it.
    // Setting it again keeps it down, and a running animation is not started a second time.
    cross_->Start->setChecked(true);
    cross_->Stop->setChecked(false);
    if (!cross_->DoingAnimation) Animate(false);
  });
  connect(x.Pause, &QToolButton::clicked, this, [this](bool down) {
    // Releasing Pause lets the frame's wait go on: Start is down again.
    if (!down && cross_->DoingAnimation) cross_->Start->setChecked(true);
    if (down) cross_->Start->setChecked(false);
  });
  connect(x.Stop, &QToolButton::clicked, this, [this] {
    cross_->Stop->setChecked(true);
    if (cross_->DoingAnimation) EndAnimation();
  });
  connect(x.Loop, &QToolButton::clicked, this, [this](bool down) {
    // Animate is 0 with the panel hidden, 1 for a single pass and 2 for a loop. NextAnimationFrame
    // reads it at the end of each pass, so a click here acts on the running animation.
    if (PlotWork.PlotWInfo.Animate != (down ? 2 : 1)) DocumentUnchanged = false;
    PlotWork.PlotWInfo.Animate = down ? 2 : 1;
    MPRFreshen(CurrentPlotNo);
  });
  connect(close, &QToolButton::clicked, this, [this] {
    EndAnimation();
    PlotWork.PlotWInfo.Animate = 0;
    cross_->AnimatePanel->hide();
    MPRFreshen(CurrentPlotNo);
    DocumentUnchanged = false;
  });
  panel->hide();
  x.Timer = new QTimer(this);
  // Each frame starts the wait for the next one itself. Slow drawing therefore cannot pile up
  // ticks.
  x.Timer->setSingleShot(true);
  connect(x.Timer, &QTimer::timeout, this, [this] { NextAnimationFrame(); });
}

// ---- cross hairs ----

Boolean TPlotForm::CrossHairsShown() const {
  return cross_ && ((cross_->Button && cross_->Button->isChecked()) || cross_->Keyboard);
}

// Divides the form's height between the plot and the bar. In a form 400 high with a bar of 22, the
// scroll area gets 378 and the bar begins at 378; a hidden bar counts as 0.
void TPlotForm::PlaceStatusBar() {
  if (!cross_) return;
  QStatusBar* bar = cross_->StatusBar;
  const int h = bar->isHidden() ? 0 : bar->sizeHint().height();
  scroll_->setGeometry(0, 0, width(), height() - h);
  if (h) bar->setGeometry(0, height() - h, width(), h);
}

void TPlotForm::ShowStatusBar(Boolean show) {
  QStatusBar* bar = cross_->StatusBar;
  // Hidden differing from show means the bar is already as wanted. Leaving here keeps a repeated
  // call from resizing the window again.
  if (bar->isHidden() != show) return;
  const int h = bar->sizeHint().height();
  if (!show) cross_->Panel->clear();
  bar->setVisible(show);
  // A window in its normal state keeps the plot area as it was.
  QWidget* frame = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
  if (!(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
    frame->resize(frame->width(), frame->height() + (show ? 2 : -2) * h);
  PlaceStatusBar();
}

// Qt has already toggled the button when this runs, so isChecked gives the new state.
// CrossHairsEvent releases the button in code and then calls this itself, because setChecked does
// not emit clicked.
void TPlotForm::CrossHairsButtonClick() {
  if (!cross_->Button) return;
  if (auto* move = toolBar_->findChild<QToolButton*>("MovePlotButton"); move && move->isCheckable())
    move->setChecked(false);
  if (!cross_->Button->isChecked()) {
    ShowStatusBar(false);
    cross_->View->setMouseTracking(false);
    cross_->LastPt = {-9999, -9999};
    SInvalidate();  // the lines vanish
    return;
  }
  cross_->LastPt = {-9999, -9999};
  SyncPlotRect(PlotWork);
  cross_->Scales = SetupCrossHairs(PlotWork);
  cross_->SaveCaption = Cp1252FromQString(windowTitle());
  ShowStatusBar(true);
  cross_->View->setMouseTracking(true);
}

// Takes a point in the drawing area's coordinates, limits it to the plot rectangle, and updates
// the read-out and the lines from that limited point. The mouse and the arrow keys both come
// through here.
void TPlotForm::TrackCrossHairs(QPoint at) {
  if (!PlotWork.Lists) return;
  SyncPlotRect(PlotWork);
  // The scales are cheap to take again: a change of tab or axis while the
  // cross hairs are up reads the plot now shown.
  cross_->Scales = SetupCrossHairs(PlotWork);
  const TPoint p = ClampToPlotRect(PlotWork, {at.x(), at.y()});
  cross_->LastPt = QPoint(p.X, p.Y);
  cross_->Panel->setText(QStringFromCp1252(CoordInfo(PlotWork, cross_->Scales, p)));
  RepaintOverlay();
}

void TPlotForm::StartKeyboardCrossHairs() {
  PlotCrossState& x = *cross_;
  x.Keyboard = true;
  x.SaveCaption = Cp1252FromQString(windowTitle());
  SyncPlotRect(PlotWork);
  x.Scales = SetupCrossHairs(PlotWork);
  ShowStatusBar(true);
  cross_->View->setMouseTracking(true);
  cross_->View->setCursor(Qt::BlankCursor);
  // Places the lines at the pointer at once, without waiting for a mouse move, which also gives
  // the arrow keys a point to start from.
  TrackCrossHairs(cross_->View->mapFromGlobal(QCursor::pos()));
}

void TPlotForm::EndKeyboardCrossHairs() {
  PlotCrossState& x = *cross_;
  x.Keyboard = false;
  x.LastPt = {-9999, -9999};
  cross_->View->unsetCursor();
  cross_->View->setMouseTracking(x.Button && x.Button->isChecked());
  setWindowTitle(QStringFromCp1252(x.SaveCaption));
  ShowStatusBar(false);
  RepaintOverlay();
}

// Returns true only for key events it has used up. Mouse and focus events are acted on but always
// reported as unhandled, so others still receive them.
Boolean TPlotForm::CrossHairsEvent(QObject* watched, QEvent* event) {
  if (!cross_) return false;
  PlotCrossState& x = *cross_;
  switch (event->type()) {
    case QEvent::MouseMove:
      if (watched == cross_->View && CrossHairsShown()) TrackCrossHairs(static_cast<QMouseEvent*>(event)->position().toPoint());
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (watched != cross_->View) return false;
      // Any press releases the cross hairs; a right press or any drag stops an animation.
      if (x.Button && x.Button->isChecked()) {
        x.Button->setChecked(false);
        CrossHairsButtonClick();
      }
      if (x.DoingAnimation && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) EndAnimation();
      return false;
    case QEvent::KeyPress: {
      auto* e = static_cast<QKeyEvent*>(event);
      const int key = e->key();
      const Boolean arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
      if (x.Keyboard) {
        if (key == Qt::Key_Escape) {
          EndKeyboardCrossHairs();
        } else if (arrow && x.LastPt.x() != -9999) {
          // One pixel per key press, including those repeated by a held key. The step starts from
          // the last limited point, not from where the mouse is.
          const QPoint step = key == Qt::Key_Left ? QPoint(-1, 0) : key == Qt::Key_Right ? QPoint(1, 0)
                              : key == Qt::Key_Up ? QPoint(0, -1) : QPoint(0, 1);
          TrackCrossHairs(x.LastPt + step);
        }
        return true;  // nothing else acts on keys while the cross hairs run
      }
      if (key == Qt::Key_Escape && x.DoingAnimation) {
        x.HitEscape = true;
        EndAnimation();
        return true;
      }
      // The mask drops other flags, such as the one for the numeric keypad, which would make the
      // exact comparison below fail.
      Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                                                     Qt::MetaModifier);
      // The press of a modifier key counts it as held, however the platform reports it.
      if (key == Qt::Key_Shift) mods |= Qt::ShiftModifier;
      if (key == Qt::Key_Control) mods |= Qt::ControlModifier;
      // Exactly Ctrl and Shift: with Alt or Meta held as well, nothing starts. Cross hairs already
      // up through the button are left alone.
      if (!arrow && mods == (Qt::ControlModifier | Qt::ShiftModifier) && !CrossHairsShown() && PlotWork.Lists &&
          PlotWork.PlotWInfo.FirstPlotInfo && PlotWork.PlotWInfo.FirstPlotInfo->PlotType != Plot3D) {
        StartKeyboardCrossHairs();
        return true;
      }
      return false;
    }
    case QEvent::KeyRelease:
      // A held key can send releases while it repeats. They are passed over, or the cross hairs
      // would end with the key still down.
      if (!x.Keyboard || static_cast<QKeyEvent*>(event)->isAutoRepeat()) return false;
      EndKeyboardCrossHairs();
      return true;
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
      // The release may go to another window.
      if (x.Keyboard && (watched == this || watched == cross_->View)) EndKeyboardCrossHairs();
      return false;
    default:
      return false;
  }
}

void TPlotForm::PaintCrossHairs(QPainter& painter, Boolean redrawn) {
  if (!cross_) return;
  PlotCrossState& x = *cross_;
  // UpdateAnimate raises MarkersFresh, so the redraw it asks for keeps the markers. The paint then
  // lowers the flag, and the next redraw without new markers clears them. A paint that only
  // refreshes the overlay draws them again.
  if (redrawn && !x.MarkersFresh) x.Markers.clear();
  x.MarkersFresh = false;
  if (!x.Markers.empty()) {
    TQtPlotCanvas canvas(painter, true);
    const PlotDrawContext context;
    for (const RunMarker& m : x.Markers)
      DrawPlotSymbol(context, canvas, m.At.X, m.At.Y, RunMarkerSymbol, 2, m.SymbolSize, 1, PlotRect{}, 0);
  }
  if (!CrossHairsShown() || x.LastPt.x() == -9999 || !PlotWork.Lists) return;
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  if (!first || first->PlotType == Plot3D) return;
  painter.save();
  painter.setPen(QPen(Qt::red, 1));
  const PlotWorkingCopy& w = PlotWork;
  painter.drawLine(w.H0, x.LastPt.y(), w.HMax, x.LastPt.y());
  painter.drawLine(x.LastPt.x(), w.V0, x.LastPt.x(), w.VMax);
  painter.restore();
}

// ---- animation ----

void TPlotForm::CaptureAnimatePanel(PlotWindowCapture& c) const {
  // The panel keeps its place while hidden: the plot's own is kept then.
  c.AnimatePanelLeft = PlotWork.PlotWInfo.AnimatePanelLeft;
  c.AnimatePanelTop = PlotWork.PlotWInfo.AnimatePanelTop;
  // isHidden tests the panel's own state, so a panel counts as shown even while its form is not on
  // screen.
  if (cross_ && !cross_->AnimatePanel->isHidden()) {
    c.AnimatePanelLeft = static_cast<SmallInt>(cross_->AnimatePanel->x());
    c.AnimatePanelTop = static_cast<SmallInt>(cross_->AnimatePanel->y());
  }
}

Boolean TPlotForm::Animating() const { return cross_ && cross_->DoingAnimation; }

// Brings the panel into line with the plot in the working copy: hidden for mode 0 or without a
// plot, otherwise moved to its stored place, with negative coordinates raised to 0.
void TPlotForm::SyncAnimatePanel() {
  if (!cross_) return;
  PlotCrossState& x = *cross_;
  const Byte mode = PlotWork.Lists ? PlotWork.PlotWInfo.Animate : 0;
  if (mode == 0) {
    x.AnimatePanel->hide();
    return;
  }
  x.AnimatePanel->move(std::max<int>(0, PlotWork.PlotWInfo.AnimatePanelLeft),
                       std::max<int>(0, PlotWork.PlotWInfo.AnimatePanelTop));
  // setChecked does not emit clicked, so the Loop handler does not run and the document is not
  // marked as changed.
  x.Loop->setChecked(mode == 2);
  x.Stop->setChecked(!x.DoingAnimation);
  x.AnimatePanel->show();
  x.AnimatePanel->raise();
}

Boolean TPlotForm::Animate(Boolean toFile, const std::string& ext, const std::string& fileName,
                           const PlotExportOptions* exportOptions) {
  PlotCrossState& x = *cross_;
  // Has to come before the frames are built: it restores the visibility an earlier animation
  // changed, and it clears Plot and Frames, which are filled just below.
  EndAnimation();
  if (!PlotWork.Lists || !PlotWork.PlotWInfo.FirstPlotInfo) return false;
  x.HitEscape = false;
  x.Plot = PlotWork.Lists;
  x.Frames = BuildAnimationFrames(PlotWork.PlotWInfo.FirstPlotInfo, x.Plot);
  if (toFile) {
    // Every frame is written, Esc or not, without pauses.
    x.DoingAnimation = true;
    AnimationShowing = true;
    Boolean ok = true;
    const MovieFrameFormat format = MovieFormatOf(ext);
    const PlotExportOptions options = exportOptions ? *exportOptions : CurrentPlotExportOptions();
    // File numbers start at 1. If the third of five frames fails, the loop stops there, frames
    // four and five are not written and the result is false.
    for (std::size_t k = 0; k < x.Frames.size() && ok; ++k) {
      ShowAnimationFrame(x.Frames[k], PlotWork.PlotWInfo.FirstPlotInfo, x.Plot);
      ok = CopyPlotPicture(format.Kind, MovieFrameName(fileName, ext, static_cast<Integer>(k + 1)), format.Quality,
                           options)
               .Done;
    }
    EndAnimation();
    return ok;
  }
  if (x.Frames.empty()) {
    EndAnimation();
    return true;
  }
  x.DoingAnimation = true;
  AnimationShowing = true;
  x.Start->setChecked(true);
  x.Stop->setChecked(false);
  x.Frame = 0;
  // Shows the first frame at once and starts the timer; the call then returns while the animation
  // goes on.
  NextAnimationFrame();
  return true;
}

// Shows one frame and starts the wait for the next. With three frames, Frame goes from 0 to 3, and
// the fourth call finds 3 >= 3 and either ends or begins again at 0. The last frame thus also
// stays for its full delay.
void TPlotForm::NextAnimationFrame() {
  PlotCrossState& x = *cross_;
  if (!x.DoingAnimation) return;
  // The plot went away or is no longer shown: nothing of it is touched.
  if (!PlotInList(x.Plot) || PlotWork.Lists != x.Plot) {
    x.Frames.clear();
    x.Plot = nullptr;
    x.DoingAnimation = false;
    AnimationShowing = false;
    return;
  }
  // Read anew for each frame, so a changed interval takes effect from the next wait.
  const Integer delay = AnimationDelayMs(PlotWork.PlotWInfo.AnimateInterval);
  // While Pause is down the frame stays: its wait starts again.
  if (x.Pause->isChecked() && x.Frame > 0) {
    x.Timer->start(delay);
    return;
  }
  if (x.Frame >= x.Frames.size()) {
    if (x.HitEscape || PlotWork.PlotWInfo.Animate != 2) {
      EndAnimation();
      return;
    }
    x.Frame = 0;  // another pass
  }
  ShowAnimationFrame(x.Frames[x.Frame], PlotWork.PlotWInfo.FirstPlotInfo, x.Plot);
  ++x.Frame;
  SInvalidate();
  x.Timer->start(delay);
}

// Also called when nothing runs, as at the start of Animate. It then only resets the state and the
// buttons, and was keeps it from asking for a redraw.
void TPlotForm::EndAnimation() {
  if (!cross_) return;
  PlotCrossState& x = *cross_;
  x.Timer->stop();
  const Boolean was = x.DoingAnimation;
  // The list is checked before the plot is touched, since the plot may have been deleted while its
  // animation ran.
  if (x.Plot && PlotInList(x.Plot)) EndAnimationVisibility(x.Plot->PlotWInfo.FirstPlotInfo, x.Plot);
  // The working copy shares the plot's curves; a chain of its own is put back too.
  if (x.Plot && PlotWork.Lists == x.Plot) EndAnimationVisibility(PlotWork.PlotWInfo.FirstPlotInfo, x.Plot);
  x.Frames.clear();
  x.Plot = nullptr;
  x.HitEscape = false;
  x.DoingAnimation = false;
  AnimationShowing = false;
  x.Start->setChecked(false);
  x.Pause->setChecked(false);
  x.Stop->setChecked(true);
  if (was) SInvalidate();
}

// Replaces the markers with those of the given run; markers of earlier runs are not collected.
// Nothing happens while printing or without a plot.
void TPlotForm::UpdateAnimate(Integer run) {
  if (IsPrinting || !cross_ || !PlotWork.Lists) return;
  CheckHotWire();
  SyncPlotRect(PlotWork);
  cross_->Markers = RunMarkers(PlotWork, run);
  cross_->MarkersFresh = true;
  SInvalidate();
  // repaint draws at once instead of waiting for the event loop, so the markers appear even if the
  // run does not return to it soon.
  if (isVisible()) cross_->View->repaint();
}
