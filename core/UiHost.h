// The engine's only way to the user interface. The Qt program installs its own
// implementation at start-up; the default one is headless: it answers every
// alert with the cancelling or negative button (OK for one-button kinds),
// prints messages to standard error and never blocks.
#pragma once

#include <cstdint>
#include <string>

// Modal results of alerts.
enum : int { mrNone = 0, mrOK = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrAll = 12 };

// Dialog types and button sets of the alert kinds.
enum class AlertDialogType { Error, Information, Warning, Confirmation };
enum AlertButton : unsigned {
  abOK = 1u << 0, abCancel = 1u << 1, abYes = 1u << 2, abNo = 1u << 3, abAll = 1u << 4, abHelp = 1u << 5
};

// One user-input event taken off the queue by the abort poll.
enum class PolledInput { None, Escape, ClickOnAbort, Other };

class UiHost {
 public:
  virtual ~UiHost() = default;

  // The platform's standard message dialog; returns the modal result.
  virtual int ShowMessageDialog(const std::string& text, AlertDialogType type, unsigned buttons,
                                int helpContext);
  // The alert form shown while warnings are pending (OK, Help, Traceback).
  // Returns mrYes for Traceback, else mrOK.
  virtual int ShowWarningsAlert(const std::string& text, int helpContext, bool hasWarnings,
                                bool doShowWarnings);
  // Opens the Debug window in traceback mode on the main block.
  virtual void ShowTraceback() {}
  // Lets the platform process pending messages (paint, timers).
  virtual void ProcessPendingMessages() {}
  // Removes at most one pending key or mouse-button input and classifies it.
  virtual PolledInput TakeUserInput() { return PolledInput::None; }
  // True while the start-up cursor shows (the abort poll then stays away).
  virtual bool StartupCursorShowing() { return false; }
  // Busy cursor phases of a long calculation: 0 program cursor, 1 hourglass,
  // 2 the program's own hourglass cursor.
  virtual void SetBusyCursor(int phase) {}
  virtual bool DiagramAnimationRunning() { return false; }
  virtual void Beep() {}
  // Plays a sound file; false when it cannot.
  virtual bool PlaySoundFile(const std::string& path) { return false; }
  virtual void CopyTextToClipboard(const std::string& cp1252Text) {}
  // Key state of the modifier keys.
  virtual bool CtrlKeyDown() { return false; }
  // Warnings window: whether it has lines.
  virtual bool WarningsWindowHasLines() { return false; }
};

// The installed host (the headless one until the program installs another).
UiHost& Ui();
// Installs a host; nullptr restores the headless one. The caller keeps ownership.
void SetUiHost(UiHost* host);
