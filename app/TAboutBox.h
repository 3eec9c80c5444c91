// The start box and the about box: version, user, system, newer-version
// notice; Continue and Preferences; closes by itself after 7 seconds.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

#include "core/Types.h"

class QLabel;
class QPushButton;
class QTimer;

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  // Fills the labels (FormCreate). Object name "AboutBox"; frameless,
  // stay-on-top, white, centred on the main window; help context 83.
  explicit TAboutBox(QWidget* parent = nullptr);

  QLabel* VersionStr;
  QLabel* MemoryStr;   // "User: " + name
  QLabel* OS;
  QLabel* LV;          // newer-version notice (blue)
  QLabel* Loading;     // "Loading files ... " (red)
  QLabel* ID1;         // distributable identification texts
  QLabel* ID2;
  QLabel* ID3;
  QPushButton* SETUPPRFButton;  // "  &Preferences"
  QPushButton* OKButton;        // "&Continue"

  // The wait in milliseconds (7000; tests shorten it).
  Integer WaitMilliseconds = 7000;

  // Loads the user libraries through the front end, showing "Loading files
  // ... " while it runs.
  void ReadExternals();
  // Hides Loading, shows Continue and waits: Enter, Esc or "C" (Ctrl not
  // held) or Continue end the wait; "P" or Preferences open the preferences
  // and then end it; the timer ends it.
  void WaitEvent();
  // The textbook menu the library scan found; with several books (and no
  // library list) the user picks one in "Select .TXB file".
  void FormDestroy();

  // Called instead of the preferences dialog (tests record it).
  std::function<void()> OnPreferences;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Follows the main window while it is being placed (a first start leaves
  // that to the window manager, after the box is up).
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing the box ends the wait.
  void closeEvent(QCloseEvent* event) override;

 private:
  void OpenPreferences();
  // Centred on the main window when there is one on view, else on the screen.
  void CenterOnAnchor();
  QPointer<QWidget> anchor_;
  QTimer* timer_ = nullptr;
  // Ends the running wait; unset outside WaitEvent.
  std::function<void()> endWait_;
};
