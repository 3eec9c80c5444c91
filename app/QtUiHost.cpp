#include "app/QtUiHost.h"
#include "tables/ui/TFileErrDlg.h"
#include "macro/RecordingGaps.h"

#include <time.h>

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSoundEffect>
#include <QUrl>
#include <QWidget>

#include "app/TAlert2.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/RunOutcome.h"
#include "core/ServiceState.h"
#include "core/Warnings.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "uikit/FocusReturn.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"
#include "windows/ui/TEquationForm.h"

// ---- host ------------------------------------------------------------------

QtUiHost::QtUiHost(QWidget* mainWindow) : mainWindow_(mainWindow) {}

QtUiHost::~QtUiHost() {
  while (calculationDepth_ > 0) EndCalculation();
  if (cursorOverridden_) QGuiApplication::restoreOverrideCursor();
  if (&Ui() == this) SetUiHost(nullptr);
}

QWidget* QtUiHost::DialogParent() const {
  // A box asked from inside a modal dialog belongs to that dialog: owned by
  // the main window, a window manager may stack it beneath the dialog, where
  // nobody can reach it and the program seems to hang.
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible()) return modal;
  if (mainWindow_) return mainWindow_.data();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return QApplication::activeWindow();
}

namespace {

// Keeps the calculation's input filter out of the way of a modal dialog.
class FilterSuspension {
 public:
  explicit FilterSuspension(AbortInputFilter& f) : f_(f) { f_.Suspend(true); }
  ~FilterSuspension() { f_.Suspend(false); }

 private:
  AbortInputFilter& f_;
};

QString DialogCaption(AlertDialogType type) {
  switch (type) {
    case AlertDialogType::Warning: return "Warning";
    case AlertDialogType::Information: return "Information";
    case AlertDialogType::Confirmation: return "Confirmation";
    default: return "Error";
  }
}

QMessageBox::Icon DialogIcon(AlertDialogType type) {
  switch (type) {
    case AlertDialogType::Warning: return QMessageBox::Warning;
    case AlertDialogType::Information: return QMessageBox::Information;
    case AlertDialogType::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::Critical;
  }
}

}  // namespace

int QtUiHost::AskPerson(const Question& q) {
  if (!q.caption.empty()) return ShowQuestionDialog(q.text, q.caption, q.buttons);
  return RunMessageBox(QStringFromCp1252(q.text), DialogCaption(q.type), DialogIcon(q.type), q.buttons,
                       q.helpContext, q.keepsWork);
}

int QtUiHost::ShowMessageDialog(const std::string& text, AlertDialogType type, unsigned buttons,
                                int helpContext) {
  return RunMessageBox(QStringFromCp1252(text), DialogCaption(type), DialogIcon(type), buttons, helpContext);
}

int QtUiHost::ShowQuestionDialog(const std::string& text, const std::string& caption, unsigned buttons) {
  return RunMessageBox(QStringFromCp1252(text), QStringFromCp1252(caption), QMessageBox::Question, buttons, 0);
}

int QtUiHost::RunMessageBox(const QString& text, const QString& caption, int icon, unsigned buttons,
                            int helpContext, bool keepsWork) {
  // A caller that did not ask the rule must not leave a box nobody closes:
  // the run's outcome takes its text.
  if (!PersonCanAnswer(Asking::Person)) {
    RunOutcome().Tell(icon == QMessageBox::Warning ? OutcomeKind::Warning : OutcomeKind::Information,
                      Cp1252FromQString(text));
    return DefaultAlertAnswer(buttons);
  }
  FilterSuspension suspension(filter_);
  const FocusReturn focus;
  QMessageBox box(QMessageBox::Icon(icon), caption, text, QMessageBox::NoButton, DialogParent());
  box.setObjectName("MessageDialog");

  struct Entry { unsigned bit; QMessageBox::StandardButton std; int result; };
  static const Entry entries[] = {
      {abYes, QMessageBox::Yes, mrYes},       {abNo, QMessageBox::No, mrNo},
      {abOK, QMessageBox::Ok, mrOK},          {abCancel, QMessageBox::Cancel, mrCancel},
      {abAll, QMessageBox::YesToAll, mrAll},
  };
  QList<QPair<QAbstractButton*, int>> answers;
  for (const Entry& e : entries) {
    if (!(buttons & e.bit)) continue;
    QPushButton* b = box.addButton(e.std);
    if (e.bit == abAll) b->setText("&All");
    answers.append({b, e.result});
  }
  if (answers.isEmpty()) answers.append({box.addButton(QMessageBox::Ok), mrOK});
  QPushButton* defaultAnswer = qobject_cast<QPushButton*>(answers.first().first);
  if (keepsWork)
    for (const auto& a : answers)
      if (a.second == DefaultAlertAnswer(buttons)) defaultAnswer = qobject_cast<QPushButton*>(a.first);
  if (keepsWork) box.setDefaultButton(defaultAnswer);
  QPushButton* help = nullptr;
  if ((buttons & abHelp) || helpContext > 0) help = box.addButton(QMessageBox::Help);

  // Help leaves the question open: the box is back before the topic opens,
  // so the help is a window of the box (anything else would be blocked by
  // it), and the box comes back with its default answer focused.
  for (bool helpWanted = false;;) {
    if (helpWanted) {
      box.setDefaultButton(defaultAnswer);
      box.setWindowModality(Qt::ApplicationModal);
      box.show();
      OpenHelp(helpContext);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    helpWanted = help && clicked == help;
    if (helpWanted) continue;
    for (const auto& a : answers)
      if (a.first == clicked) return a.second;
    return DefaultAlertAnswer(buttons);
  }
}

void QtUiHost::OpenHelp(int helpContext) {
  // The topic has served this box: whatever help shows gets no Help button.
  ErrorHelpContext = 0;
  if (HelpHook)
    HelpHook(helpContext);
  else
    ShowHelpContext(helpContext);
}

int QtUiHost::ShowWarningsAlert(const std::string& text, int helpContext, bool helpButton,
                                bool hasWarnings, bool doShowWarnings) {
  if (!PersonCanAnswer(Asking::Person)) return UiHost::ShowWarningsAlert(text, helpContext, helpButton, hasWarnings, doShowWarnings);
  FilterSuspension suspension(filter_);
  const FocusReturn focus;
  TAlert2 form(DialogParent());
  form.HasWarnings = hasWarnings;
  form.doShowWarnings = doShowWarnings;
  if (helpButton) form.SetHelpTopic(helpContext);
  form.OnHelp = [this](int topic) { OpenHelp(topic); };
  form.AlertMemo->setPlainText(QStringFromCp1252(text));
  int result = form.exec();
  return result == mrYes || result == mrOK ? result : mrCancel;
}

void QtUiHost::ShowTraceback() {
  if (TracebackHook) TracebackHook();
}

void QtUiHost::ProcessEvents(bool filterInput) {
  bool installHere = filterInput && calculationDepth_ == 0;
  if (installHere) qApp->installEventFilter(&filter_);
  // Socket notifiers stay out: an automation command must not start inside
  // another operation.
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  if (installHere) qApp->removeEventFilter(&filter_);
}

void QtUiHost::ProcessPendingMessages() { ProcessEvents(CalculationInProgress); }

PolledInput QtUiHost::TakeUserInput() {
  ProcessEvents(true);
  return filter_.Take();
}

void QtUiHost::BeginCalculation() {
  if (calculationDepth_++ == 0) {
    filter_.Take();
    qApp->installEventFilter(&filter_);
  }
}

void QtUiHost::EndCalculation() {
  if (calculationDepth_ == 0) return;
  if (--calculationDepth_ == 0) qApp->removeEventFilter(&filter_);
}

void QtUiHost::SetScreenCursor(ScreenCursor cursor) {
  if (cursor == ScreenCursor::Default) {
    if (cursorOverridden_) QGuiApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
    return;
  }
  QCursor shape(cursor == ScreenCursor::Hourglass ? Qt::WaitCursor : Qt::BusyCursor);
  if (cursorOverridden_) {
    QGuiApplication::changeOverrideCursor(shape);
  } else {
    QGuiApplication::setOverrideCursor(shape);
    cursorOverridden_ = true;
  }
}

void QtUiHost::Beep() { QApplication::beep(); }

// A file that is no readable wave file fails at once (the caller beeps); a
// missing audio device makes the sound silent, never an error.
bool QtUiHost::PlaySoundFile(const std::string& path) {
  constexpr std::size_t MaxSoundBytes = 16u << 20;
  std::vector<std::uint8_t> data;
  std::int32_t code = 0;
  const std::string& native = path;  // a native path, as FindFile gives it
  if (!ReadRegularFile(native, data, code, MaxSoundBytes) || data.size() < 12 ||
      std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0)
    return false;
  if (!sound_) sound_ = std::make_unique<QSoundEffect>();
  sound_->stop();
  sound_->setSource(QUrl::fromLocalFile(QString::fromStdString(native)));
  sound_->play();
  return true;
}

void QtUiHost::CopyTextToClipboard(const std::string& cp1252Text) {
  QGuiApplication::clipboard()->setText(QStringFromCp1252(cp1252Text));
}

std::string QtUiHost::ClipboardText() {
  return Cp1252FromQString(QGuiApplication::clipboard()->text());
}

std::string QtUiHost::FileDialog(bool save, const std::string& title, const std::string& name,
                                 const std::string& filter, int filterIndex, const std::string& defaultExt) {
  QWidget* parent = QApplication::activeWindow();
  const QString folder = QStringFromCp1252(ExtractFileDir(name));
  QString chosen = save ? ModalDialogs().SaveFileName(parent, QStringFromCp1252(title), folder,
                                                      QStringFromCp1252(ExtractFileName(name)),
                                                      QStringFromCp1252(filter), QStringFromCp1252(defaultExt),
                                                      filterIndex)
                        : ModalDialogs().OpenFileName(parent, QStringFromCp1252(title), folder,
                                                      QStringFromCp1252(filter), QStringFromCp1252(defaultExt));
  return NameFromQString(chosen);
}

std::string QtUiHost::SelectFolder(const std::string& prompt) {
  FilterSuspension suspension(filter_);
  return NameFromQString(ModalDialogs().SelectFolder(DialogParent(), QStringFromCp1252(prompt), QString()));
}

bool QtUiHost::CorrectTableReading(const std::string& fileName, int& skipRows, char& separator, bool& readHeaders,
                                   bool& readUnits, bool& makeStrings) {
  const bool chosen = AskTableReadingOptions(QApplication::activeWindow(), fileName, skipRows, separator, readHeaders,
                                             readUnits, makeStrings);
  if (chosen) NoteTableReadingChosen();
  return chosen;
}

namespace {

// Asking the display for the keys is a round trip to the X server: a compile
// asks once per equation, so an answer younger than a key press takes is
// used again. Its age is read from the coarse clock, a fifth of the cost of
// the fine one, which twelve thousand equations notice.
Qt::KeyboardModifiers ModifierKeys() {
  constexpr long long youngMs = 20;
  // The clock counts from the machine's start: the first call always asks.
  static long long askedAt = -youngMs;
  static Qt::KeyboardModifiers held;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  if (ms - askedAt >= youngMs) {
    held = QGuiApplication::queryKeyboardModifiers();
    askedAt = ms;
  }
  return held;
}

}  // namespace

bool QtUiHost::CtrlKeyDown() { return ModifierKeys() & Qt::ControlModifier; }

bool QtUiHost::ShiftKeyDown() { return ModifierKeys() & Qt::ShiftModifier; }

bool QtUiHost::AltKeyDown() { return ModifierKeys() & Qt::AltModifier; }

bool QtUiHost::WarningsWindowHasLines() { return WarningsPending; }

bool QtUiHost::AlwaysDisplayWarnings() { return DisplayWarnings; }

void QtUiHost::HideWindow(int windowNo) {
  if (windowNo < 1 || windowNo > MaxWindowNo || WindowTable[windowNo] == nullptr) return;
  WindowTable[windowNo]->Hide();
}

bool QtUiHost::DiagramWindowShown() {
  constexpr int DiagramWindowNo = 7;
  return WindowTable[DiagramWindowNo] != nullptr && WindowTable[DiagramWindowNo]->IsVisible;
}

void QtUiHost::SetEquationFontInfo() {
  if (auto* equations = qobject_cast<TEquationForm*>(WindowTable[1])) equations->SetFontInfo();
}
