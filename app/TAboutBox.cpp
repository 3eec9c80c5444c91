/*
 * Shows the start and about box and carries the program through the start. The constructor fills
 * the labels and places the box. ReadExternals then loads the libraries under the "Loading" label,
 * WaitEvent runs a local event loop until a key, a button, closing the box or the timer ends it,
 * and FormDestroy sets up the textbook menu from what was found. endWait_ links the key and close
 * handlers to the running wait; while it is unset they have no wait to end.
 */
#include "app/TAboutBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/TZOV_D.h"
#include "app/TextbookDialogs.h"
#include "core/Folders.h"
#include "core/SystemFiles.h"
#include "core/UiHost.h"
#include "documents/DefaultsFile.h"
#include "documents/DistributableProgram.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "shell/AboutBoxText.h"
#include "shell/OnlineSettings.h"
#include "shell/ShellState.h"
#include "uikit/HelpViewer.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"

namespace {

// Used both for the dialog's HelpContext property and for F1 in keyPressEvent.
constexpr Integer AboutHelpContext = 83;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// The preferences file named at start exists (searched as at start).
bool StartupPreferencesExist() {
  if (PreferencesFileName.empty()) return false;
  // The program's own file is tried first, and the general search is the fallback.
  if (!ProgramFileForRead(PreferencesFileName).empty()) return true;
  return FileExistsWithSearch(PreferencesFileName, nullptr);
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setProperty("HelpContext", AboutHelpContext);

  auto* title = MakeLabel(this, "ProgramName", "ZOV");
  QFont big = title->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  title->setFont(big);

  VersionStr = MakeLabel(this, "VersionStr", QStringFromCp1252(AboutVersionText()));
  ID1 = MakeLabel(this, "ID1");
  ID2 = MakeLabel(this, "ID2");
  ID3 = MakeLabel(this, "ID3");
  // The identification texts belong to a distributable program's settings
  // record; an ordinary program has none.
  if (RunningDistributable) {
    const DistributableSettings settings = CurrentDistributableSettings();
    // Entries 1 to 3 are used. The labels are made in an ordinary program as well, because the
    // layout below takes all three, and the loop after this hides the empty ones.
    ID1->setText(QString::fromStdU16String(settings.SplashLine[1]));
    ID2->setText(QString::fromStdU16String(settings.SplashLine[2]));
    ID3->setText(QString::fromStdU16String(settings.SplashLine[3]));
  }
  for (QLabel* id : {ID1, ID2, ID3}) id->setVisible(RunningDistributable && !id->text().isEmpty());

  // The user name is kept for the user stamp of saved files.
  std::string name = GetNetworkUserName();
  // A long name is cut to UserNameMax characters, and the same cut name goes into the global and
  // the label.
  if (name.size() > UserNameMax) name.resize(UserNameMax);
  UserName = name;
  MemoryStr = MakeLabel(this, "MemoryStr", QStringFromCp1252(AboutUserText(name)));
  OS = MakeLabel(this, "OS", QStringFromCp1252(AboutSystemText(Cp1252FromQString(QSysInfo::prettyProductName()))));

  LV = MakeLabel(this, "LV");
  QPalette blue = LV->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  LV->setPalette(blue);
  // The web site of the settings file, as a link; none is shown without one.
  const QString site = QString::fromStdString(ReadOnlineSettings().WebSite);
  auto* siteLink = MakeLabel(this, "SiteLink");
  if (!site.isEmpty()) {
    siteLink->setTextFormat(Qt::RichText);
    // The address is escaped because the label reads it as HTML, where a bare "&" would be taken
    // as markup. The click handler opens the unescaped address, which it holds as a copy.
    siteLink->setText(QString("<a href=\"%1\">%1</a>").arg(site.toHtmlEscaped()));
    siteLink->setCursor(Qt::UpArrowCursor);
    connect(siteLink, &QLabel::linkActivated, this, [site] { OpenExternal(QUrl::fromUserInput(site)); });
  }
  siteLink->setVisible(!site.isEmpty());
  Loading = MakeLabel(this, "Loading", "Loading files ... ");
  QPalette red = Loading->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  Loading->setPalette(red);

  SETUPPRFButton = new QPushButton("  &Preferences", this);
  SETUPPRFButton->setObjectName("SETUPPRFButton");
  OKButton = new QPushButton("&Continue", this);
  OKButton->setObjectName("OKButton");
  OKButton->setToolTip("Start ZOV with default settings");
  // Stays hidden until WaitEvent, so the box cannot be continued while files are loading.
  OKButton->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SETUPPRFButton);
  buttons->addWidget(OKButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 16);
  for (QWidget* w : std::initializer_list<QWidget*>{title, VersionStr, ID1, ID2, ID3, MemoryStr, OS, LV, siteLink, Loading})
    layout->addWidget(w);
  layout->addLayout(buttons);

  if (!RunningDistributable) TestProgramFolderWritable();
  // With only Continue left, the centred row of buttons centres it.
  if (AboutPreferencesButtonHidden(StartupPreferencesExist())) SETUPPRFButton->hide();

  LV->setText(QStringFromCp1252(ReadNewerVersionNotice()));

  timer_ = new QTimer(this);
  timer_->setSingleShot(true);

  // The size has to be settled before centring, which works from the box's own rectangle. The
  // filter on the parent's window then keeps the box centred as that window moves.
  adjustSize();
  anchor_ = parent != nullptr ? parent->window() : nullptr;
  if (anchor_ != nullptr) anchor_->installEventFilter(this);
  CenterOnAnchor();
}

// Uses the main window's frame when it is visible, else the free area of its screen, else the
// primary screen; with none of these the box is not moved. With an area centred at (500, 400) and
// a box of 300 by 200, whose own centre is (149, 99), the box goes to (351, 301).
void TAboutBox::CenterOnAnchor() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (anchor_ != nullptr && anchor_->screen() != nullptr) screen = anchor_->screen();
  const QRect area = anchor_ != nullptr && anchor_->isVisible() ? anchor_->frameGeometry()
                     : screen != nullptr                       ? screen->availableGeometry()
                                                               : QRect();
  if (area.isValid()) move(area.center() - rect().center());
}

void TAboutBox::showEvent(QShowEvent* event) {
  // The main window may have moved or appeared since the constructor ran.
  CenterOnAnchor();
  QDialog::showEvent(event);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == anchor_ && isVisible() &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
    CenterOnAnchor();
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::ReadExternals() {
  // The load below runs in this thread, so events are processed once beforehand to get the Loading
  // label painted. User input is left in the queue meanwhile.
  OKButton->hide();
  Loading->show();
  if (isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  ::ReadExternals(std::string(), ProgramFolderWritable);
}

void TAboutBox::WaitEvent() {
  // With nobody there to answer, the method returns at once instead of waiting for the timer.
  if (!Ui().PersonCanAnswer()) return;
  Loading->hide();
  OKButton->show();
  setCursor(Qt::ArrowCursor);
  OKButton->setFocus();

  QEventLoop loop;
  bool done = false;
  // Several sources can end the same wait, for instance the timer while the preferences are open;
  // the flag makes later calls do nothing. The lambda refers to locals of this method, so endWait_
  // and the connections must be cleared before it returns.
  auto finish = [&] {
    if (done) return;
    done = true;
    loop.quit();
  };
  auto okConn = connect(OKButton, &QPushButton::clicked, &loop, finish);
  auto prefConn = connect(SETUPPRFButton, &QPushButton::clicked, &loop, [this, finish] {
    OpenPreferences();
    finish();
  });
  auto timerConn = connect(timer_, &QTimer::timeout, &loop, finish);
  endWait_ = finish;
  timer_->start(WaitMilliseconds);
  loop.exec();
  timer_->stop();
  endWait_ = nullptr;
  disconnect(okConn);
  disconnect(prefConn);
  disconnect(timerConn);
}

void TAboutBox::FormDestroy() {
  TZOV_D* main = MainForm();
  if (main != nullptr && !RunningDistributable) {
    if (TextBookFiles.size() > 1) {
      // Several books without a library list: the user picks the one to load.
      TSelTXB choose(TextBookFiles, main);
      // Accepting the dialog without a chosen book counts as cancelling, and then the textbook
      // menu is removed.
      const bool ok = ModalDialogs().Execute(choose) == QDialog::Accepted && !choose.Chosen().empty();
      if (ok) {
        TextBookFileName = choose.Chosen();
        AddLibraryFolder(ExtractFileDir(TextBookFileName));
        main->AddTextBookMenu();
      } else {
        main->RemoveTextBookMenu();
      }
    } else if (!TextBookFileName.empty()) {
      main->AddTextBookMenu();
    }
  }
  // Cleared in each case, so a later call does not offer the same list again.
  TextBookFiles.clear();
}

void TAboutBox::OpenPreferences() {
  // The box stays on top of other windows and would cover the preferences dialog.
  hide();
  if (OnPreferences)
    OnPreferences();
  else
    StartBoxPreferences();
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  // The key is accepted here and not handed to QDialog, whose own Escape and Enter handling would
  // close the box or press a button.
  event->accept();
  if (!endWait_) return;
  if (event->modifiers() & Qt::ControlModifier) return;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_C:
      endWait_();
      break;
    case Qt::Key_P: {
      // A copy is kept, so the call after the dialog does not depend on the member still being
      // set.
      auto end = endWait_;
      OpenPreferences();
      end();
      break;
    }
    case Qt::Key_F1:
      ShowHelpContext(AboutHelpContext);
      break;
    default:
      break;
  }
}

void TAboutBox::closeEvent(QCloseEvent* event) {
  // The wait is ended first, so WaitEvent does not go on running for a closed box.
  if (endWait_) endWait_();
  QDialog::closeEvent(event);
}
