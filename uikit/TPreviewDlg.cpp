/*
 * Shows one page image at a time and holds up the print job in a nested event loop until a choice
 * is made. WaitEvent copies the page, draws it and runs loop_ while PreviewCommand is 0; buttons,
 * keys and closing end in Choose, which stores 1 for Next, 2 for Cancel or 99 for Back and quits
 * the loop. StartRun and SetLastPage set the buttons for a running job and for its last page. A
 * second, smaller dialog keeps an abort flag that the job polls.
 */
#include "uikit/TPreviewDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "reports/records/PrintEngine.h"
#include "core/UiHost.h"
#include "uikit/PrintEngine.h"

namespace {
// The Print dialog's topic.
constexpr Integer PrintHelpContext = 18;
}  // namespace

std::function<void(TPreviewDlg&)> TPreviewDlg::ScriptedWait;

TPreviewDlg::TPreviewDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("PreviewDlg");
  setProperty("HelpContext", PrintHelpContext);
  setWindowTitle("Print Preview");
  NextBtn = new QPushButton("Next", this);
  NextBtn->setObjectName("NextBtn");
  BackBtn = new QPushButton("Back", this);
  BackBtn->setObjectName("BackBtn");
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  ZoomBtn = new QPushButton(" Zoom In", this);
  ZoomBtn->setObjectName("ZoomBtn");
  for (QPushButton* b : {NextBtn, BackBtn, CancelBtn, ZoomBtn}) {
    // Keys are handled in eventFilter, so the buttons take neither the focus nor the default role.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName("ScrollBox");
  ScrollBox->setAlignment(Qt::AlignCenter);
  ScrollBox->setBackgroundRole(QPalette::Dark);
  PageImage = new QLabel;
  PageImage->setObjectName("PageImage");
  PageImage->setAlignment(Qt::AlignCenter);
  ScrollBox->setWidget(PageImage);
  ScrollBox->setWidgetResizable(false);
  connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
  connect(BackBtn, &QPushButton::clicked, this, [this] { BackBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(ZoomBtn, &QPushButton::clicked, this, [this] { ZoomBtnClick(); });
  if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  else resize(1200, 900);
  // Filtering at the application catches a key whichever widget has the focus; the destructor
  // takes the filter off again.
  qApp->installEventFilter(this);
}

TPreviewDlg::~TPreviewDlg() {
  qApp->removeEventFilter(this);
  if (loop_.isRunning()) loop_.quit();
}

// Lays the dialog out for the page's orientation: buttons in a column beside a portrait page, in a
// row above any other (a square page counts as landscape). The old layout goes first, because a
// widget that still has a layout does not accept another. Buttons and scroll area belong to the
// dialog, so they survive this.
void TPreviewDlg::SetSize() {
  delete layout();
  const bool portrait = page_.width() < page_.height();
  // A landscape page is as wide as the screen allows: no zoom.
  ZoomBtn->setVisible(portrait);
  if (portrait) {
    auto* buttons = new QVBoxLayout;
    buttons->addSpacing(NextBtn->sizeHint().height() + 20);
    for (QPushButton* b : {NextBtn, BackBtn, CancelBtn, ZoomBtn}) {
      buttons->addWidget(b);
      buttons->addSpacing(20);
    }
    buttons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addWidget(ScrollBox, 1);
    row->addLayout(buttons);
  } else {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NextBtn);
    buttons->addWidget(BackBtn);
    buttons->addStretch();
    buttons->addWidget(ZoomBtn);
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    auto* column = new QVBoxLayout(this);
    column->addLayout(buttons);
    column->addWidget(ScrollBox, 1);
  }
}

void TPreviewDlg::Draw() {
  if (page_.isNull()) return;
  const QSize box = ScrollBox->viewport()->size() - QSize(4, 4);
  QImage shown;
  if (Zoom) {
    const int w = std::max(1, box.width() - ScrollBox->verticalScrollBar()->sizeHint().width());
    // Zoomed, the page is twice the free width w, but not beyond its own pixels unless it is
    // narrower than w. With w = 800, a page 2550 wide is shown at 1600, one of 1200 at 1200, and
    // one of 600 is enlarged to 800.
    shown = page_.scaledToWidth(w * 2 > page_.width() ? page_.width() : w * 2, Qt::SmoothTransformation);
    if (shown.width() < w) shown = page_.scaledToWidth(w, Qt::SmoothTransformation);
  } else {
    shown = page_.scaled(box.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  PageImage->setPixmap(QPixmap::fromImage(shown));
  // The scroll area does not resize its widget, so the label must get the picture's size here for
  // the scroll bars to fit.
  PageImage->resize(shown.size());
}

void TPreviewDlg::StartRun() {
  NextBtn->setEnabled(true);
  CancelBtn->setText("Cancel");
}

void TPreviewDlg::SetLastPage() {
  NextBtn->setEnabled(false);
  CancelBtn->setText("Done");
}

void TPreviewDlg::WaitEvent(TPreviewPrintTarget& target) {
  BackBtn->setEnabled(target.ShownPage > 1);
  // After Cancel (2) or Back (99) the job may still finish pages; they pass without being shown.
  if (PreviewCommand > 1) return;
  // Nobody would turn the pages: the preview ends as its Cancel.
  if (!ScriptedWait && !Ui().PersonCanAnswer(Asking::Person)) {
    CancelBtnClick();
    return;
  }
  // True when the last page had the same orientation, so SetSize runs for the first page and when
  // portrait and landscape change over.
  const bool sized = !page_.isNull() && (page_.width() < page_.height()) == (target.Page().width() < target.Page().height());
  // The dialog keeps a copy of its own, from which ZoomBtnClick can redraw during the wait.
  page_ = target.Page().copy();
  if (!sized) SetSize();
  show();
  raise();
  activateWindow();
  Draw();
  // Cleared before ScriptedWait runs, so that a choice made there is still set at the loop's test
  // and the loop is not entered.
  PreviewCommand = 0;
  waiting_ = true;
  if (ScriptedWait) ScriptedWait(*this);
  while (PreviewCommand == 0 && isVisible()) loop_.exec();
  waiting_ = false;
  // Closed some other way: as Cancel.
  if (PreviewCommand == 0) CancelBtnClick();
}

// The command is stored before the loop quits, since WaitEvent tests it as soon as exec returns.
void TPreviewDlg::Choose(Integer command) {
  PreviewCommand = command;
  if (loop_.isRunning()) loop_.quit();
}

void TPreviewDlg::NextBtnClick() {
  if (!NextBtn->isEnabled()) return;
  // The next page is to appear from its top left corner, even if this one was scrolled.
  ScrollBox->horizontalScrollBar()->setValue(0);
  ScrollBox->verticalScrollBar()->setValue(0);
  Choose(1);
}

void TPreviewDlg::BackBtnClick() {
  if (!BackBtn->isEnabled()) return;
  Choose(99);
}

// OnCancel comes first, so the job's owner knows of the cancel before WaitEvent returns to the
// job. "Done" on the last page takes this path too.
void TPreviewDlg::CancelBtnClick() {
  if (OnCancel) OnCancel();
  Choose(2);
}

void TPreviewDlg::ZoomBtnClick() {
  Zoom = !Zoom;
  ZoomBtn->setText(Zoom ? " Zoom Out" : " Zoom In");
  ScrollBox->horizontalScrollBar()->setValue(0);
  ScrollBox->verticalScrollBar()->setValue(0);
  Draw();
}

// Keys count during a wait alone. The paging and arrow keys are swallowed even when not zoomed. A
// page step keeps 24 pixels in view: a viewport 700 high moves by 676.
bool TPreviewDlg::eventFilter(QObject* watched, QEvent* event) {
  if (waiting_ && event->type() == QEvent::KeyPress && isVisible()) {
    auto* key = static_cast<QKeyEvent*>(event);
    QScrollBar* v = ScrollBox->verticalScrollBar();
    QScrollBar* h = ScrollBox->horizontalScrollBar();
    switch (key->key()) {
      case Qt::Key_Escape: CancelBtnClick(); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (NextBtn->isEnabled()) NextBtnClick();
        else CancelBtnClick();
        return true;
      case Qt::Key_PageUp: if (Zoom) v->setValue(v->value() - (ScrollBox->viewport()->height() - 24)); return true;
      case Qt::Key_PageDown: if (Zoom) v->setValue(v->value() + (ScrollBox->viewport()->height() - 24)); return true;
      case Qt::Key_Home: if (Zoom) v->setValue(0), h->setValue(0); return true;
      case Qt::Key_End: if (Zoom) v->setValue(v->maximum()), h->setValue(h->maximum()); return true;
      case Qt::Key_Up: if (Zoom) v->setValue(v->value() - 8); return true;
      case Qt::Key_Down: if (Zoom) v->setValue(v->value() + 8); return true;
      case Qt::Key_Left: if (Zoom) h->setValue(h->value() - 8); return true;
      case Qt::Key_Right: if (Zoom) h->setValue(h->value() + 8); return true;
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// During a wait this is a choice, not a close: the dialog stays up and whoever runs the job hides
// it.
void TPreviewDlg::reject() {
  if (waiting_) CancelBtnClick();
  else QDialog::reject();
}

void TPreviewDlg::closeEvent(QCloseEvent* event) {
  if (waiting_) CancelBtnClick();
  // QDialog's handler calls reject, which during a wait runs CancelBtnClick a second time, so
  // OnCancel must bear being called twice.
  QDialog::closeEvent(event);
}

// ---- progress --------------------------------------------------------------------------------

TPrintProgressDlg::TPrintProgressDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("PrintProgressDlg");
  setWindowTitle("Printing in progress...");
  auto* label = new QLabel("Printing in progress...", this);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameStyle(QFrame::Panel | QFrame::Raised);
  OKBtn = new QPushButton("Abort", this);
  OKBtn->setObjectName("OKBtn");
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    QApplication::beep();
    abort_ = true;
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(OKBtn, 0, Qt::AlignCenter);
}

// The job keeps the thread busy, so a click or key can arrive only when events are processed here;
// a hidden window skips that. The flag stays set until Reset, so later polls report the abort as
// well.
Boolean TPrintProgressDlg::Aborted() {
  if (isVisible()) QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  return abort_;
}

// The key is not passed to QDialog, so Escape asks for an abort like any other key and does not
// close the window.
void TPrintProgressDlg::keyPressEvent(QKeyEvent*) { abort_ = true; }
