/*
 * Shows the progress of a running solve and holds its finished window until the user presses
 * Continue. Create hands out a window, Show places it and starts a one-second timer, and Present
 * copies ready-made texts into the widgets, in an ordinary or a min/max layout. Abort sets a
 * global flag; WaitForContinue runs a small event loop that watches that flag and HitContinue
 * while a filter on the application keeps input from other windows. Release may keep the hidden
 * window for the next Create, so what Present changes in the ordinary layout has to be put back by
 * MakeLikeNew.
 */
#include "solver/ui/TProgressDlg.h"

#include <QApplication>
#include <QWindow>
#include <algorithm>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Messages.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "uikit/AbortInputFilter.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"

namespace {

TAbortAreaHost* QtHost() { return dynamic_cast<TAbortAreaHost*>(&Ui()); }

QLabel* MakeLabel(QWidget* parent, const char* text, const char* color = nullptr,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setAlignment(align);
  if (color) label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(color)));
  return label;
}

// Whether input for watched is input for window: the window system hands it
// to the window's QWindow before its widgets.
bool InputFor(QObject* watched, const QWidget* window) {
  // A widget is matched through its top-level window. Otherwise the object may be the QWindow
  // itself; windowHandle() is null until the native window exists, and then nothing matches.
  if (auto* w = qobject_cast<QWidget*>(watched)) return w->window() == window;
  return watched->isWindowType() && watched == static_cast<QObject*>(window->windowHandle());
}

// While the finished window waits, input may reach it alone: the rest of the
// program must not start another command under the solve that is ending.
// Keys meant for another window (typed while the window comes up, before it
// has the focus) go to it: Enter typed then still means Continue.
class OnlyThisWindowFilter : public QObject {
 public:
  explicit OnlyThisWindowFilter(QWidget* window) : window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        if (Mine(watched)) return false;
        if (!watched->isWidgetType() && !watched->isWindowType()) return true;
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* target = window_->focusWidget() != nullptr ? window_->focusWidget() : window_;
        // The copy passes through this same filter again, because it sits on the application. Its
        // target lies in window_, so Mine is true the second time and the key is delivered instead
        // of being redirected once more.
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(target, &copy);
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
        // True swallows the event. Shortcuts are in the list so that a menu key of another window
        // cannot start a command.
        return !Mine(watched);
      default:
        return false;
    }
  }

 private:
  bool Mine(QObject* watched) const { return InputFor(watched, window_); }
  QWidget* window_;
};

// Continue takes the window away between the two presses of a double
// click: the second falls on the window that was beneath (a large Equations
// window would come forward over the solution). Presses there are dropped
// for the double-click time; a progress window, come back for the next
// solve, takes its own.
class AfterContinueFilter : public QObject {
 public:
  // The area is copied now, while the window still has its place. The application is the parent
  // because the dialog may be hidden, reused or deleted before the double-click time is over.
  explicit AfterContinueFilter(QWidget* window) : QObject(qApp), area_(window->frameGeometry()) {
    clock_.start();
    qApp->installEventFilter(this);
    // The filter ends itself, and deletion also takes it off the application. The timer needs a
    // running event loop, so eventFilter checks the clock too and lets presses through once the
    // time is up, even if the deletion comes late.
    QTimer::singleShot(QApplication::doubleClickInterval(), this, &QObject::deleteLater);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return clock_.elapsed() <= QApplication::doubleClickInterval() && !OnProgressWindow(watched) &&
               area_.contains(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      default:
        return false;
    }
  }

 private:
  // Any progress window, this one or the next solve's, takes its own.
  static bool OnProgressWindow(QObject* watched) {
    if (auto* w = qobject_cast<QWidget*>(watched)) return dynamic_cast<TProgressDlg*>(w->window()) != nullptr;
    if (!watched->isWindowType()) return false;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (static_cast<QObject*>(top->windowHandle()) == watched) return dynamic_cast<TProgressDlg*>(top) != nullptr;
    return false;
  }
  QRect area_;
  QElapsedTimer clock_;
};

}  // namespace

// Makes the widgets of both layouts at once, with the grid and the min/max parts hidden; Present
// and PresentMinMax show what a solve needs. The children belong to the dialog and are deleted
// with it. A change to the starting state here needs the same change in MakeLikeNew.
TProgressDlg::TProgressDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Calculation Progress"));
  setWindowFlags(DialogTitleBarFlags | Qt::MSWindowsFixedSizeDialogHint);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  Summary = MakeLabel(this, "", "blue", Qt::AlignCenter);
  Subprogram = MakeLabel(this, "", "red", Qt::AlignCenter);
  IterLabel = MakeLabel(this, "Iteration");
  LabelRight = MakeLabel(this, "", nullptr, Qt::AlignRight | Qt::AlignVCenter);
  TimeV = MakeLabel(this, "Elapsed time = ");
  seconds = MakeLabel(this, "", nullptr, Qt::AlignRight | Qt::AlignVCenter);
  Residual = MakeLabel(this, "Maximum residual = ");
  residualV = MakeLabel(this, "", nullptr, Qt::AlignRight | Qt::AlignVCenter);
  VarChange = MakeLabel(this, "Maximum variable change = ");
  VarChangeV = MakeLabel(this, "", nullptr, Qt::AlignRight | Qt::AlignVCenter);
  BlockL = MakeLabel(this, "Block ");
  BlockV = MakeLabel(this, "", nullptr, Qt::AlignRight | Qt::AlignVCenter);
  GridLabel1 = MakeLabel(this, "Integration Variable");
  GridLabel2 = MakeLabel(this, "Value");
  Gridlabel3 = MakeLabel(this, "Best value");
  MinMaxVar = MakeLabel(this, "", nullptr, Qt::AlignRight | Qt::AlignVCenter);
  MinMaxVal = MakeLabel(this, "", "green");
  FuncCalls = MakeLabel(this, "Function calls = ");
  FuncCallsV = MakeLabel(this, "", nullptr, Qt::AlignRight | Qt::AlignVCenter);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setTextVisible(false);
  for (QWidget* w : std::initializer_list<QWidget*>{Gridlabel3, MinMaxVar, MinMaxVal, FuncCalls, FuncCallsV, ProgressBar1})
    w->hide();
  Summary->hide();

  Abort = new QPushButton(QStringLiteral("Abort"), this);
  Continue = new QPushButton(QStringLiteral("Continue"), this);
  Continue->setDefault(true);
  Continue->hide();

  Grid = new QTableWidget(0, 2, this);
  Grid->horizontalHeader()->hide();
  Grid->verticalHeader()->hide();
  // The row height must agree with the 20 in Present, which computes the grid's height from it: 3
  // rows give 3 * 20 + 4 = 64.
  Grid->verticalHeader()->setDefaultSectionSize(20);
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionMode(QAbstractItemView::NoSelection);
  Grid->setFocusPolicy(Qt::NoFocus);
  Grid->setStyleSheet(QStringLiteral("QTableWidget { background: palette(button); }"));
  Grid->hide();
  GridLabel1->hide();
  GridLabel2->hide();

  auto* figures = new QGridLayout;
  int row = 0;
  auto addRow = [&](QLabel* caption, QLabel* value) {
    figures->addWidget(caption, row, 0);
    figures->addWidget(value, row, 1);
    ++row;
  };
  addRow(TimeV, seconds);
  addRow(IterLabel, LabelRight);
  addRow(BlockL, BlockV);
  addRow(Residual, residualV);
  addRow(VarChange, VarChangeV);
  addRow(FuncCalls, FuncCallsV);

  auto* minMaxRow = new QHBoxLayout;
  minMaxRow->addStretch();
  minMaxRow->addWidget(MinMaxVar);
  minMaxRow->addWidget(MinMaxVal);
  minMaxRow->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Abort);
  buttons->addWidget(Continue);
  buttons->addStretch();

  auto* gridLabels = new QHBoxLayout;
  gridLabels->addWidget(GridLabel1);
  gridLabels->addWidget(GridLabel2);
  gridLabels->addWidget(Gridlabel3);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Summary);
  layout->addWidget(Subprogram);
  layout->addLayout(minMaxRow);
  layout->addLayout(figures);
  layout->addWidget(ProgressBar1);
  layout->addLayout(buttons);
  layout->addLayout(gridLabels);
  layout->addWidget(Grid);
  // The dialog follows its layout's size hint, so it grows and shrinks as Present shows and hides
  // widgets.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumWidth(342);

  ProgressTimer = new QTimer(this);
  ProgressTimer->setInterval(1000);
  connect(ProgressTimer, &QTimer::timeout, this, [this] { ProgressTimerTimer(); });
  connect(Abort, &QPushButton::clicked, this, [this] { AbortClick(); });
  connect(Continue, &QPushButton::clicked, this, [this] { ContinueClick(); });

  // A press on Abort must get through while the calculation filters input.
  if (TAbortAreaHost* host = QtHost()) host->SetAbortArea(Abort);
}

// A kept window gave up its abort area in Release. By the time it is deleted another progress
// window may have set its own button there, which clearing would take away.
TProgressDlg::~TProgressDlg() {
  if (kept_) return;
  if (TAbortAreaHost* host = QtHost()) host->SetAbortArea(nullptr);
}

namespace {

// Making the window (its labels, grid and style sheets) costs more than
// every drawing of a short solve together.
QPointer<TProgressDlg> KeptWindow;

}  // namespace

// Ownership passes to the caller. The slot is cleared before the window is handed out, so that a
// later Release finds room to keep it again.
std::unique_ptr<TProgressView> TProgressDlg::Create() {
  if (TProgressDlg* kept = KeptWindow.data()) {
    KeptWindow.clear();
    kept->kept_ = false;
    kept->MakeLikeNew();
    if (TAbortAreaHost* host = QtHost()) host->SetAbortArea(kept->Abort);
    return std::unique_ptr<TProgressView>(kept);
  }
  return std::make_unique<TProgressDlg>();
}

void TProgressDlg::Release() {
  Hide();
  // One window is kept at most. One that had the min/max layout, a second one, or one released
  // while the application closes is deleted, and its destructor clears the abort area since kept_
  // is still false.
  if (minMaxLaidOut_ || !KeptWindow.isNull() || QCoreApplication::closingDown()) {
    delete this;
    return;
  }
  if (TAbortAreaHost* host = QtHost()) host->SetAbortArea(nullptr);
  kept_ = true;
  KeptWindow = this;
}

void TProgressDlg::DiscardKept() {
  delete KeptWindow.data();
  KeptWindow.clear();
}

// The state the constructor leaves: nothing of the last solve on view.
void TProgressDlg::MakeLikeNew() {
  setWindowTitle(QStringLiteral("Calculation Progress"));
  // The min/max texts need no clearing, since a window that showed them is not kept.
  for (QLabel* l : {Summary, Subprogram, LabelRight, seconds, residualV, VarChangeV, BlockV}) l->clear();
  for (QWidget* w : std::initializer_list<QWidget*>{Summary, Continue, Grid, GridLabel1, GridLabel2, FuncCalls, FuncCallsV})
    w->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{Abort, Subprogram, IterLabel, LabelRight, BlockL, BlockV}) w->show();
  if (Grid->rowCount() > 0) {
    Grid->setRowCount(0);
    Grid->setMinimumHeight(0);
    Grid->setMaximumHeight(QWIDGETSIZE_MAX);
  }
  // The keyboard goes where it goes in a new window.
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  Abort->setDefault(false);
  Continue->setDefault(true);
  HitContinue = false;
}

void TProgressDlg::Show() {
  if (!isVisible()) {
    // Centred on the main window.
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMainWindow*>(w) && w->isVisible()) main = w;
    // The size must be final before the move, as the centre is taken from rect(). With the main
    // window's centre at (800, 500) and a window of 342 by 200, whose own centre is (170, 99), the
    // corner goes to (630, 401).
    adjustSize();
    if (main) move(main->geometry().center() - rect().center());
    show();
  }
  raise();
  activateWindow();
  // Calling start() on a running timer would begin its second anew, so calls of Show in quick
  // succession could hold back the tick.
  if (!ProgressTimer->isActive()) ProgressTimer->start();
}

void TProgressDlg::Hide() {
  ProgressTimer->stop();
  hide();
}

Boolean TProgressDlg::IsVisible() { return isVisible(); }

// Draws one complete state: first the texts, then the layout the solve uses, then the widgets that
// depend on whether it has finished. Strings arrive in code page 1252 and are converted here.
void TProgressDlg::Present(const TProgressTexts& texts) {
  setWindowTitle(QStringFromCp1252(texts.Caption));
  Subprogram->setText(QStringFromCp1252(texts.Subprogram));
  LabelRight->setText(QStringFromCp1252(texts.LabelRight));
  BlockV->setText(QStringFromCp1252(texts.BlockV));
  residualV->setText(QStringFromCp1252(texts.ResidualV));
  VarChangeV->setText(QStringFromCp1252(texts.VarChangeV));
  seconds->setText(QStringFromCp1252(texts.Seconds));

  if (texts.MinMax) {
    PresentMinMax(texts);
  } else {
  const bool rows = !texts.GridRows.empty();
  Grid->setVisible(rows);
  GridLabel1->setVisible(rows);
  GridLabel2->setVisible(rows);
  if (rows) {
    Grid->setRowCount(static_cast<int>(texts.GridRows.size()));
    Grid->setFixedHeight(Grid->rowCount() * 20 + 4);
    for (int r = 0; r < Grid->rowCount(); ++r) {
      const auto& [name, value] = texts.GridRows[static_cast<std::size_t>(r)];
      Grid->setItem(r, 0, new QTableWidgetItem(QStringFromCp1252(name)));
      Grid->setItem(r, 1, new QTableWidgetItem(QStringFromCp1252(value)));
    }
  }
  }

  if (texts.Completed) {
    ProgressTimer->stop();
    Abort->hide();
    Continue->show();
    for (QLabel* l : {LabelRight, Subprogram, IterLabel, BlockL, BlockV, FuncCalls, FuncCallsV}) l->hide();
    Summary->setText(QStringFromCp1252(texts.Summary));
    Summary->setVisible(!texts.Summary.empty());
  } else {
    // A running state may follow a finished one in the same window, so this branch shows again
    // what the other one hid.
    Continue->hide();
    Abort->show();
    for (QLabel* l : {LabelRight, Subprogram, IterLabel, BlockL, BlockV}) l->setVisible(!texts.MinMax);
    Subprogram->show();
    FuncCalls->setVisible(texts.MinMax);
    FuncCallsV->setVisible(texts.MinMax);
    Summary->hide();
  }
  // Each label repaints itself when its text changes; the rest stays as drawn.
}

// The min/max layout: the objective's best value above, the function calls
// in place of the iteration figures, and the independent variables with
// their values and best values in a three-column grid.
void TProgressDlg::PresentMinMax(const TProgressTexts& texts) {
  // Stays set for the life of the window: the column count, row height and scroll bar policies set
  // below are not put back, and Release deletes the window because of it.
  minMaxLaidOut_ = true;
  for (QLabel* l : {IterLabel, LabelRight, Residual, residualV, VarChange, VarChangeV, BlockL, BlockV}) l->hide();
  MinMaxVar->setText(QStringFromCp1252(texts.MinMaxVar));
  MinMaxVal->setText(QStringFromCp1252(texts.MinMaxVal));
  MinMaxVar->show();
  MinMaxVal->show();
  FuncCallsV->setText(QStringFromCp1252(texts.FuncCallsV));
  ProgressBar1->setVisible(texts.ShowBar);
  if (texts.ShowBar) {
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
    // The value is clamped because QProgressBar ignores one outside its range: with a maximum of
    // 50, position 53 draws as 50.
    ProgressBar1->setRange(0, std::max<int>(1, texts.BarMaximum));
    ProgressBar1->setValue(std::clamp<int>(texts.BarPosition, 0, std::max<int>(1, texts.BarMaximum)));
  }
  GridLabel1->setText(QStringLiteral("Independent Variable"));
  for (QLabel* l : {GridLabel1, GridLabel2, Gridlabel3}) l->show();
  Grid->setColumnCount(3);
  // The generation row comes last. Three variables and that row give 4 rows, row index 3 for it
  // below, and a height of 4 * 21 + 4 = 88.
  const int rows = static_cast<int>(texts.MinMaxRows.size()) + (texts.GenerationRow ? 1 : 0);
  Grid->setRowCount(rows);
  Grid->verticalHeader()->setDefaultSectionSize(21);
  Grid->setFixedHeight(rows * 21 + 4);
  Grid->setMinimumWidth(336);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  Grid->setColumnWidth(0, 148);
  for (int c : {1, 2}) Grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
  Grid->setVisible(rows > 0);
  for (int r = 0; r < static_cast<int>(texts.MinMaxRows.size()); ++r) {
    const auto& row = texts.MinMaxRows[static_cast<std::size_t>(r)];
    Grid->setItem(r, 0, new QTableWidgetItem(QStringFromCp1252(row.Name)));
    Grid->setItem(r, 1, new QTableWidgetItem(QStringFromCp1252(row.Value)));
    Grid->setItem(r, 2, new QTableWidgetItem(QStringFromCp1252(row.Best)));
  }
  if (texts.GenerationRow) {
    const int r = rows - 1;
    const QString cells[3] = {QStringLiteral("Generation Number"), QStringFromCp1252(texts.GenerationPosition),
                              QStringFromCp1252(texts.GenerationCount)};
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setForeground(Qt::red);
      Grid->setItem(r, c, item);
    }
  }
}

// Blocks until Continue, an abort, the hiding of the window or the timeout ends the wait. Nothing
// is returned; HitContinue and AbortFlag tell the cases apart. A window that is not on view is not
// waited for.
void TProgressDlg::WaitForContinue(Cardinal timeoutMs) {
  WaitWakeUps = 0;
  if (!isVisible()) return;
  HitContinue = false;
  Continue->setFocus();
  OnlyThisWindowFilter filter(this);
  qApp->installEventFilter(&filter);
  const Cardinal start = GetTickCount();
  // The wait sleeps until an event comes; the tick wakes it to look at the
  // abort flag and the clock.
  QTimer tick;
  // AbortFlag and the clock can change without an event. The tick bounds the sleep to about 50 ms,
  // so the timeout may be overrun by about that much.
  tick.start(50);
  while (!HitContinue && !AbortFlag && isVisible() && TicksSince(start) < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::WaitForMoreEvents);
    ++WaitWakeUps;
  }
  qApp->removeEventFilter(&filter);
  // The new filter deletes itself after the double-click time, so no pointer is kept. A wait that
  // ended by abort or timeout makes none.
  if (HitContinue) new AfterContinueFilter(this);
}

void TProgressDlg::keyPressEvent(QKeyEvent* event) {
  // Enter is consumed even while Continue is hidden; otherwise it would go on to QDialog, which
  // clicks the default button by itself.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (Continue->isVisible()) ContinueClick();
    event->accept();
    return;
  }
  // Esc reaches the calculation through the input filter, not by closing.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TProgressDlg::closeEvent(QCloseEvent* event) { event->ignore(); }

// Stopping is left to the code that looks at AbortFlag. A wait for Continue ends too, at its next
// wake-up.
void TProgressDlg::AbortClick() {
  AbortFlag = true;
  Hide();
}

void TProgressDlg::ContinueClick() { HitContinue = true; }

// The tick redraws only when the current progress state draws on this window; with no state, or
// one that has another view, it does nothing.
void TProgressDlg::ProgressTimerTimer() {
  if (ProgressDlg && &ProgressDlg->View() == static_cast<TProgressView*>(this)) ProgressDlg->Draw();
}
