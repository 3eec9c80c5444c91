/*
 * Runs the diagram's animation from a small button bar that floats over the main diagram's view.
 * Play, Step and Save Movie lead to StartAnimation, which solves the model or a set of parametric
 * tables and returns when that calculation has ended. Meanwhile IntegralStep, installed as
 * AnimationStepHook, redraws the diagrams and processes events, so the buttons work during the
 * solve. Pause holds the calculation in a nested event loop, and Stop ends it through the error
 * state and AbortFlag. DiagramAnimationState holds the running state, while DiagramLists.Main
 * holds the settings kept with the document. In development mode the bar can be dragged and edited
 * but does not animate.
 */
#include "diagram/ui/DiagramAnimationBar.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "analysis/TableSolve.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "diagram/DiagramButtons.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/DiagramQueries.h"
#include "diagram/DiagramStatusText.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "core/UiHost.h"
#include "solver/IntegralTable.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "diagram/ui/DiagramItemDialogs.h"
#include "diagram/ui/DiagramMovies.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/TDiagramForm.h"

namespace {

// Becomes null by itself when the bar is destroyed with its parent viewport, so a later
// DiagramAnimationBar call can build a new one.
QPointer<TDiagramAnimationBar> theBar;
// A warning with Yes and No.
constexpr int kYesNoWarning = 6;

QToolButton* MakeButton(QWidget* parent, const char* name, const char* text, bool checkable) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(QString::fromUtf8(text));
  b->setToolTip(QString::fromUtf8(text));
  b->setCheckable(checkable);
  b->setAutoRaise(false);
  return b;
}

QLineEdit* MakeField(QWidget* parent, const char* name, const char* text, int width) {
  auto* e = new QLineEdit(QString::fromUtf8(text), parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  e->setFixedWidth(width);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// A missing store counts as no tables, which makes StartAnimation solve the model instead.
Integer ParametricTableCount() {
  TTableStore* store = TableStores[TableKindParametric];
  return store ? static_cast<Integer>(store->Tables.size()) : 0;
}

// The integral's step: the run field shows the integration variable, the
// diagram draws, then the pace's wait (none while Step is down).
void IntegralStep(Integer row, Extended x, Integer delayMs) {
  TDiagramAnimationBar* bar = DiagramAnimationBar(false);
  if (!bar) return;
  bar->RunEdit->setText(QString::number(static_cast<double>(x), 'g', 6));
  // Draws first, and does not return until a Pause or Step has been released, so the pace below is
  // timed from the end of any pause.
  bar->AnimateInvalidate();
  QElapsedTimer t;
  t.start();
  // Events are processed in slices of up to 5 ms, so clicks on the bar take effect during the
  // wait. An error, which includes a cancel by Stop, ends the wait early.
  while (t.elapsed() < delayMs && ErrorNo <= 0 && !bar->AnimationStepB->isChecked())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  (void)row;
}

}  // namespace

TDiagramAnimationBar::TDiagramAnimationBar(TDiagramForm* form) : QFrame(form->View()->viewport()), form_(form) {
  setObjectName("AnimationBar");
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(3, 2, 3, 2);
  row->setSpacing(2);
  AnimationStartB = MakeButton(this, "AnimationStartB", "Play", true);
  PauseAnimationB = MakeButton(this, "PauseAnimationB", "Pause", true);
  StopAnimationB = MakeButton(this, "StopAnimationB", "Stop", true);
  AnimationStepB = MakeButton(this, "AnimationStepB", "Step", true);
  auto* group = new QButtonGroup(this);
  // Exclusive, so pressing one of the four releases the others. WaitWhilePaused relies on this: it
  // sees Play, Step or Stop as Pause no longer being checked.
  group->setExclusive(true);
  for (QToolButton* b : {AnimationStartB, PauseAnimationB, StopAnimationB, AnimationStepB}) {
    group->addButton(b);
    row->addWidget(b);
  }
  StopAnimationB->setChecked(true);
  AnimationLoopB = MakeButton(this, "AnimationLoopB", "Loop", true);
  row->addWidget(AnimationLoopB);
  LoopEdit = MakeField(this, "LoopEdit", "#", 44);
  row->addWidget(LoopEdit);
  AnimationIntervalBar = new QScrollBar(Qt::Horizontal, this);
  AnimationIntervalBar->setObjectName("AnimationIntervalBar");
  // Raises the value from 0 to 1, which emits valueChanged. The handler is connected further down,
  // so building the bar does not overwrite the document's interval.
  AnimationIntervalBar->setRange(1, 12);
  AnimationIntervalBar->setPageStep(1);
  AnimationIntervalBar->setFixedWidth(90);
  AnimationIntervalBar->setToolTip("Speed");
  row->addWidget(AnimationIntervalBar);
  RunEdit = MakeField(this, "RunEdit", "Run=99999", 80);
  row->addWidget(RunEdit);
  SaveMovieB = MakeButton(this, "SaveMovieB", "Save Movie", true);
  row->addWidget(SaveMovieB);

  // The buttons use clicked, which setChecked does not emit. Code can therefore change the pressed
  // button without running its handler, and calls the handler itself where the effect is wanted.
  connect(AnimationStartB, &QToolButton::clicked, this, [this] { AnimationStartBClick(); });
  connect(PauseAnimationB, &QToolButton::clicked, this, [this] { PauseAnimationBClick(); });
  connect(StopAnimationB, &QToolButton::clicked, this, [this] { StopAnimationBClick(); });
  connect(AnimationStepB, &QToolButton::clicked, this, [this] { AnimationStepBClick(); });
  connect(AnimationLoopB, &QToolButton::clicked, this, [this] { AnimationLoopBClick(); });
  connect(AnimationIntervalBar, &QScrollBar::valueChanged, this, [this] { AnimationIntervalBarChange(); });
  connect(SaveMovieB, &QToolButton::clicked, this, [this] { SaveMovieBClick(); });

  SolveModel = [] {
    if (ButtonServices().CalcButtonSolve) ButtonServices().CalcButtonSolve(0, 0, true);
  };
  AnimateTable = [](Integer table) { AnimateParametricTable(table); };
  TableCount = ParametricTableCount;
  InstallDiagramAnimation();
  adjustSize();
  // Done after all the controls exist, since findChildren sees just those already created.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  hide();
}

// Clears the hook only while it is still this file's own, so a hook installed by other code
// survives.
TDiagramAnimationBar::~TDiagramAnimationBar() {
  if (AnimationStepHook == IntegralStep) AnimationStepHook = nullptr;
}

Boolean TDiagramAnimationBar::DevelopmentMode() const { return !form_->RunMode(); }

// Releases the other three through the exclusive group when b is one of them. No click handler
// runs.
void TDiagramAnimationBar::PressOnly(QToolButton* b) { b->setChecked(true); }

// Copies the document's settings into the animation state, replacing values out of range: an
// interval of 0 or 15 becomes 8, a negative table number becomes 0, and an action other than 1
// becomes 0.
void TDiagramAnimationBar::ApplySettings() {
  const DiagramMainSettings& m = DiagramLists.Main;
  TDiagramAnimation& a = DiagramAnimationState;
  a.Interval = m.AnimationInterval >= 1 && m.AnimationInterval <= 12 ? m.AnimationInterval : 8;
  a.Loop = m.AnimationLoop;
  a.Action = m.AnimationAction == 1 ? 1 : 0;
  a.TableID = std::max<Integer>(0, m.AnimationTableNo);
  // Without the block, a stored interval of 0 shown as 8 would reach AnimationIntervalBarChange,
  // which would write 8 to the document and mark it changed.
  const QSignalBlocker block(AnimationIntervalBar);
  AnimationIntervalBar->setValue(a.Interval);
  AnimationLoopB->setChecked(a.Loop);
  move(std::max(0, m.AnimationBarLeft), std::max(0, m.AnimationBarTop));
}

void TDiagramAnimationBar::SyncVisibility() {
  setVisible(DiagramLists.Main.AnimationBarVisible);
  if (isVisible()) {
    KeepInside();
    raise();
  }
}

// With a viewport 800 wide and a bar 500 wide, x = 400 becomes 300. A bar wider than the viewport
// ends at 0, so its left end stays in view. The stored position is not touched here.
void TDiagramAnimationBar::KeepInside() {
  const QSize area = form_->View()->viewport()->size();
  const int left = std::min(x(), area.width() - width()), top = std::min(y(), area.height() - height());
  move(std::max(0, left), std::max(0, top));
}

// Dragging and the properties dialog belong to development mode. A left press also clears the
// diagram's selection and remembers the grabbed point in the bar's own coordinates.
void TDiagramAnimationBar::AnimationBarMouseDown(Qt::MouseButton button, QPoint at) {
  moving_ = false;
  if (!DevelopmentMode()) return;
  if (button == Qt::RightButton) {
    AnimationBarProperties();
    return;
  }
  if (button != Qt::LeftButton) return;
  UnselectAll(DiagramLists, form_->State());
  moving_ = true;
  grab_ = at;
  setCursor(Qt::ClosedHandCursor);
  form_->Canvas()->update();
}

void TDiagramAnimationBar::AnimationBarMouseMove(QPoint at) {
  if (!moving_) return;
  // Keeps the grabbed point under the pointer: a bar at (100, 50) grabbed at (5, 5) with the
  // pointer now at (15, 8) goes to (110, 53).
  const QPoint to = pos() + at - grab_;
  move(std::max(0, to.x()), std::max(0, to.y()));
  KeepInside();
  const QPoint pointer = mapTo(form_->Canvas(), at);
  const TPoint s = form_->ScrollPos();
  form_->SetStatusPanel(0, CursorStatusText(pointer.x() + s.X, pointer.y() + s.Y));
  form_->SetStatusPanel(2, MovingAnimationBarText);
}

// Ends a drag and stores the new place. It is also called for releases that follow no drag, hence
// the check of moving_. An unchanged position does not mark the document as changed.
void TDiagramAnimationBar::AnimationStartBMouseUp() {
  if (!moving_) return;
  moving_ = false;
  unsetCursor();
  DiagramMainSettings& m = DiagramLists.Main;
  if (m.AnimationBarLeft != x() || m.AnimationBarTop != y()) {
    m.AnimationBarLeft = x();
    m.AnimationBarTop = y();
    DocumentUnchanged = false;
  }
  form_->Canvas()->update();
}

void TDiagramAnimationBar::AnimationBarProperties() {
  Boolean deleted = false;
  if (!EditAnimationBar(*form_, deleted)) return;
  if (deleted) {
    AnimationLoopB->setChecked(false);
    // setChecked does not emit clicked, so the handler is called to carry the loop setting into
    // the state and the document.
    AnimationLoopBClick();
    hide();
  } else {
    ApplySettings();
    SyncVisibility();
  }
  form_->Canvas()->update();
}

void TDiagramAnimationBar::mousePressEvent(QMouseEvent* e) {
  AnimationBarMouseDown(e->button(), e->position().toPoint());
  // Accepted so that the press does not go on to the diagram underneath.
  e->accept();
}

void TDiagramAnimationBar::mouseMoveEvent(QMouseEvent* e) {
  AnimationBarMouseMove(e->position().toPoint());
  e->accept();
}

void TDiagramAnimationBar::mouseReleaseEvent(QMouseEvent* e) {
  AnimationStartBMouseUp();
  e->accept();
}

bool TDiagramAnimationBar::eventFilter(QObject* watched, QEvent* event) {
  // A right click on one of its controls is a right click on the bar.
  if (event->type() == QEvent::MouseButtonPress && DevelopmentMode() &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    AnimationBarProperties();
    // The press is consumed, so the control itself does not react to it.
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) AnimationStartBMouseUp();
  return QFrame::eventFilter(watched, event);
}

// Synchronous: the bar's handlers can run again from inside the solve before this returns. Callers
// that must not start a second run check Running first.
void TDiagramAnimationBar::StartAnimation() {
  TDiagramAnimation& a = DiagramAnimationState;
  a.LoopCount = 1;
  a.Paused = false;
  {
    const QSignalBlocker block(AnimationIntervalBar);
    AnimationIntervalBar->setValue(a.Interval);
  }
  // Clears what an earlier Stop left behind; otherwise the table loop below would end before its
  // first table.
  ClearErrorState();
  AbortFlag = false;
  DiagramAnimationInterval = a.Interval;
  AnimationLoop = a.Loop;
  a.Running = true;
  // With no parametric tables the model is solved even when the action asks for tables.
  if (a.Action == 0 || (TableCount ? TableCount() : 0) == 0) {
    DiagramAnimation = true;
    if (SolveModel) SolveModel();
    DiagramAnimation = false;
  } else {
    // "All Parametric Tables" solves every tab in turn, as a calculate
    // button set to all tables does.
    for (Integer tab : CalcButtonTabs(a.TableID, TableCount())) {
      // Checked before each table, so a Stop or an error in one also skips the rest.
      if (ErrorNo > 0 || AbortFlag) break;
      if (AnimateTable) AnimateTable(tab);
    }
  }
  a.Running = false;
  // While a pause is still waiting, the pressed button decides when it ends, so it is left alone.
  if (!waiting_) PressOnly(StopAnimationB);
}

void TDiagramAnimationBar::AnimationStartBClick() {
  if (DevelopmentMode()) {
    StopAnimationBClick();
    return;
  }
  DiagramAnimationState.Movie.Stop();
  if (DiagramAnimationState.Paused) {
    // The waiting step goes on.
    DiagramAnimationState.Paused = false;
    return;
  }
  if (DiagramAnimationState.Running) return;
  StartAnimation();
}

// Releases a waiting step or starts a run. Step stays pressed until the next AnimateInvalidate,
// which draws once, presses Pause and waits again, so each click advances one step.
void TDiagramAnimationBar::AnimationStepBClick() {
  if (DevelopmentMode()) {
    StopAnimationBClick();
    return;
  }
  DiagramAnimationState.Movie.Stop();
  DiagramAnimationState.Paused = false;
  if (!DiagramAnimationState.Running) StartAnimation();
}

// With nothing running there is nothing to hold, so the bar goes back to Stop.
void TDiagramAnimationBar::PauseAnimationBClick() {
  if (DevelopmentMode() || !DiagramAnimationState.Running) {
    StopAnimationBClick();
    return;
  }
  DiagramAnimationState.Paused = PauseAnimationB->isChecked();
  WaitWhilePaused();
}

// Also the common way back to rest for clicks made in development mode. Clearing Paused lets a
// waiting calculation go on, so that it can meet the error and end.
void TDiagramAnimationBar::StopAnimationBClick() {
  if (DiagramAnimationState.Running) {
    SetError(CancelledError);
    AbortFlag = true;
  }
  DiagramAnimationState.Paused = false;
  DiagramAnimationState.Movie.Stop();
  SaveMovieB->setChecked(false);
  PressOnly(StopAnimationB);
}

void TDiagramAnimationBar::AnimationLoopBClick() {
  DiagramAnimationState.Loop = AnimationLoopB->isChecked();
  AnimationLoop = DiagramAnimationState.Loop;
  // Compared before the assignment below, so that setting the same value again leaves the document
  // unchanged.
  if (DiagramLists.Main.AnimationLoop != DiagramAnimationState.Loop) DocumentUnchanged = false;
  DiagramLists.Main.AnimationLoop = DiagramAnimationState.Loop;
}

// Writes the solver's interval as well as the state and the document, so the speed can be changed
// during a run.
void TDiagramAnimationBar::AnimationIntervalBarChange() {
  DiagramAnimationState.Interval = AnimationIntervalBar->value();
  DiagramAnimationInterval = DiagramAnimationState.Interval;
  if (DiagramLists.Main.AnimationInterval != DiagramAnimationState.Interval) DocumentUnchanged = false;
  DiagramLists.Main.AnimationInterval = DiagramAnimationState.Interval;
}

void TDiagramAnimationBar::WaitWhilePaused() {
  // Play, Step or Stop release Pause; the calculation waits here meanwhile.
  if (waiting_) return;
  // Nobody would release the pause.
  if (!Ui().PersonCanAnswer(Asking::Person)) {
    DiagramAnimationState.Paused = false;
    return;
  }
  waiting_ = true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!PauseAnimationB->isChecked() || !DiagramAnimationState.Paused || ErrorNo > 0) loop.quit();
  });
  // Polls every 10 ms because the flags and ErrorNo are plain variables that send no signal.
  poll.start(10);
  loop.exec();
  waiting_ = false;
  DiagramAnimationState.Paused = false;
}

void TDiagramAnimationBar::AnimateInvalidate() {
  // repaint draws at once. With update the drawing would wait for the event loop while the solver
  // moved on.
  for (TDiagramForm* f : DiagramForms())
    if (f && f->isVisible()) f->View()->viewport()->repaint();
  if (AnimationStepB->isChecked()) {
    PressOnly(PauseAnimationB);
    DiagramAnimationState.Paused = true;
    WaitWhilePaused();
  } else if (!PauseAnimationB->isChecked() && !StopAnimationB->isChecked()) {
    PressOnly(AnimationStartB);
  }
  TMovieRecorder& movie = DiagramAnimationState.Movie;
  // An empty name means that no frame is to be saved at this step. Since this follows the pause, a
  // step's frame is written after the pause is released.
  const std::string file = movie.Step();
  if (!file.empty()) SaveFrame(file, movie.Kind);
}

// Paints the diagram as in run mode, without grid or selection marks. Svg is built in memory and
// then written; the other kinds go through MakeJPG. FrameWritten is called only after a successful
// write.
Boolean TDiagramAnimationBar::SaveFrame(const std::string& file, MovieFrameKind kind) {
  DiagramPaintContext ctx = form_->PaintContext();
  ctx.SelectionMarks = false;
  ctx.ShowGrid = false;
  ctx.ControlsAsPictures = true;
  ctx.RunMode = true;
  Boolean done = false;
  if (kind == MovieFrameKind::Svg) {
    const QSize client = form_->ClientSize();
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&bytes);
    svg.setSize(client);
    svg.setViewBox(QRect(QPoint(0, 0), client));
    {
      // The painter must be gone before the bytes are read, since QSvgGenerator completes its
      // output when painting ends.
      QPainter p(&svg);
      ctx.RasterTarget = false;
      PaintDiagram(p, DiagramLists, ctx);
    }
    const QByteArray a = bytes.data();
    done = WriteNativeFileReplacing(NativeSpelling(file), std::string_view(a.constData(), static_cast<std::size_t>(a.size()))) == 0;
  } else {
    done = MakeJPG(file, 80, DiagramLists, ctx, true, true).Done;
  }
  if (done && FrameWritten) FrameWritten(file);
  return done;
}

// Asks for folder, frame interval and format, then starts a run that records. Cancelling the
// dialog also stops a recording in progress.
void TDiagramAnimationBar::SaveMovieBClick() {
  if (DevelopmentMode()) {
    SaveMovieB->setChecked(false);
    return;
  }
  TMovieRecorder& movie = DiagramAnimationState.Movie;
  MovieFrameChoice choice;
  choice.Folder = movie.Folder.size() < 2 ? std::string("Enter Directory Name") : movie.Folder;
  choice.EveryN = std::max<Integer>(1, movie.SaveEvery);
  choice.FileType = static_cast<Integer>(movie.Kind);
  if (!ChooseMovieFrames(this, choice)) {
    movie.Stop();
    SaveMovieB->setChecked(false);
    return;
  }
  // Outer spaces go first, then trailing separators: " movies// " becomes "movies". A lone "/" is
  // kept because the last loop needs more than one character.
  std::string folder = choice.Folder;
  while (!folder.empty() && folder.back() == ' ') folder.pop_back();
  while (!folder.empty() && folder.front() == ' ') folder.erase(folder.begin());
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  SaveMovieB->setChecked(false);
  if (folder.empty()) {
    ShowAlert("Enter the directory name", WarningAlert, true);
    return;
  }
  const QString native = QString::fromStdString(NativeSpelling(folder));
  if (!QDir(native).exists()) {
    if (ShowAlert("Directory " + folder + " does not exist.  Create it?", kYesNoWarning, true) != mrYes) return;
    if (!QDir().mkpath(native)) return;
  }
  // 0 gives Svg and 2 gives Bmp; any other value gives Jpg.
  const MovieFrameKind kind = choice.FileType == 0   ? MovieFrameKind::Svg
                              : choice.FileType == 2 ? MovieFrameKind::Bmp
                                                     : MovieFrameKind::Jpg;
  // Started before the animation so that the recorder is ready at the first step.
  movie.Start(folder, choice.EveryN, kind);
  AnimationLoopB->setChecked(false);
  AnimationLoopBClick();
  PressOnly(AnimationStartB);
  StartAnimation();
}

// Returns the one bar, building it when create is set. The result is null if there is no bar and
// none was asked for, or if there is no main diagram window.
TDiagramAnimationBar* DiagramAnimationBar(Boolean create) {
  if (theBar) return theBar;
  if (!create) return nullptr;
  TDiagramForm* main = MainDiagramForm();
  if (!main) return nullptr;
  theBar = new TDiagramAnimationBar(main);
  theBar->ApplySettings();
  return theBar;
}

// Called with the form whose mode may have changed. The cancel is the same as Stop's, and the
// calculation ends when it next checks for it.
void SyncDiagramAnimationBar(TDiagramForm& form) {
  MoviesModeChanged(form);
  // An animation running when development mode comes back stops.
  if (!form.RunMode() && DiagramAnimationState.Running) {
    SetError(CancelledError);
    AbortFlag = true;
  }
  PlaceDiagramAnimationBar(form);
}

void PlaceDiagramAnimationBar(TDiagramForm& form) {
  // The bar belongs to the main window, number 0; child diagrams leave it alone.
  if (form.DiagramWindowNo != 0) return;
  // Built only once the document wants it shown. A bar that already exists is returned either way,
  // so SyncVisibility can hide it when the setting is off.
  TDiagramAnimationBar* bar = DiagramAnimationBar(DiagramLists.Main.AnimationBarVisible);
  if (!bar) return;
  bar->ApplySettings();
  bar->SyncVisibility();
}

void InstallDiagramAnimation() { AnimationStepHook = IntegralStep; }
