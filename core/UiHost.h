// The engine's only way to the user interface. The Qt program installs its own
// implementation at start-up; the default one is headless: it answers every
// alert with the cancelling or negative button (OK for one-button kinds),
// prints messages to standard error and never blocks.
#pragma once

#include <string>

// Modal results of alerts.
enum : int { mrNone = 0, mrOK = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrAll = 12 };

// Dialog types and button sets of the alert kinds.
enum class AlertDialogType { Error, Information, Warning, Confirmation };
enum AlertButton : unsigned {
  abOK = 1u << 0, abCancel = 1u << 1, abYes = 1u << 2, abNo = 1u << 3, abAll = 1u << 4, abHelp = 1u << 5
};

// The answer that stands for "no decision" with a button set: Cancel, else
// No, else OK. Headless hosts and quiet mode give it.
int DefaultAlertAnswer(unsigned buttons);

// What the abort poll took off the input queue.
enum class PolledInput {
  None,         // no key or mouse-button input was pending
  Escape,       // the Esc key
  ClickOnAbort, // a left-button press on the progress window's Abort/Continue button
  Other         // any other key or button input (dropped)
};

// Screen cursors a calculation shows.
enum class ScreenCursor {
  Default,           // the normal cursor
  Hourglass,         // the platform's busy cursor
  ProgramHourglass   // the program's own hourglass (the second busy phase)
};

// Who answers a question the engine puts, besides a person.
enum class Asking {
  // The program's own question: a playing macro or a served request answers
  // it as the macro language says, so it waits for nobody while one runs.
  Program,
  // An alert, or what a macro statement asks on purpose (MESSAGEDIALOG, a
  // "?" file name): a person watching a macro play from the Macro window
  // answers it.
  Person
};

// A question (or alert) and what it takes when nobody can answer it.
struct Question {
  std::string text;
  std::string caption;  // a question box's own caption; empty: the message dialog's
  AlertDialogType type = AlertDialogType::Confirmation;
  unsigned buttons = abOK;
  int helpContext = 0;
  // The answer of a run nobody attends; mrNone: the answer that decides
  // nothing (DefaultAlertAnswer of the buttons).
  int unattendedAnswer = mrNone;
  // That answer keeps the user's work: a person gets it as the default button.
  bool keepsWork = false;

  int UnattendedAnswer() const { return unattendedAnswer != mrNone ? unattendedAnswer : DefaultAlertAnswer(buttons); }
};

class UiHost {
 public:
  virtual ~UiHost() = default;

  // Somebody can see what this host shows: a display shows the program's
  // windows. The headless host shows nothing.
  virtual bool ShowsWindows() { return true; }
  // The one rule for "can a person answer?" and "does a person hear?": the
  // host shows windows and no run that nobody attends goes on (quiet mode, a
  // run of the command line or the socket, a macro started from either or
  // from a Diagram button); for the program's own questions no macro plays
  // either. Where it says no, a
  // question takes its unattended answer and no box waits.
  bool PersonCanAnswer(Asking asking = Asking::Program);
  // Puts q to the person; called only where PersonCanAnswer says one can
  // answer. By default the message dialog, or the question box when q has a
  // caption.
  virtual int AskPerson(const Question& q);

  // The platform's standard message dialog; returns the modal result. A
  // helpContext above 0 goes with an abHelp button.
  virtual int ShowMessageDialog(const std::string& text, AlertDialogType type, unsigned buttons,
                                int helpContext);
  // A question box under its own caption; by default the message dialog of
  // the confirmation kind.
  virtual int ShowQuestionDialog(const std::string& text, const std::string& caption, unsigned buttons);
  // The alert form used while warnings are pending (OK, Traceback, Help when
  // helpButton). Returns mrYes for Traceback, mrOK for OK, mrCancel when closed.
  virtual int ShowWarningsAlert(const std::string& text, int helpContext, bool helpButton,
                                bool hasWarnings, bool doShowWarnings);
  // Opens the Debug window in traceback mode on the main block.
  virtual void ShowTraceback() {}
  // Lets the platform process pending messages (paint, timers).
  virtual void ProcessPendingMessages() {}
  // Lets pending messages run and takes the key and mouse-button input that
  // came in since the last call; reports the abort input first when there was one.
  virtual PolledInput TakeUserInput() { return PolledInput::None; }
  virtual void SetScreenCursor(ScreenCursor cursor) {}
  // While the Diagram window animates, the abort poll leaves the cursor alone.
  virtual bool DiagramAnimationRunning() { return false; }
  virtual void Beep() {}
  // Plays a sound file; false when it cannot.
  virtual bool PlaySoundFile(const std::string& path) { return false; }
  virtual void CopyTextToClipboard(const std::string& cp1252Text) {}
  // Key state of the modifier keys.
  virtual bool CtrlKeyDown() { return false; }
  virtual bool ShiftKeyDown() { return false; }
  virtual bool AltKeyDown() { return false; }
  // The warnings window: whether it has lines, and its "Always display
  // warnings" option.
  virtual bool WarningsWindowHasLines() { return false; }
  virtual bool AlwaysDisplayWarnings() { return false; }

  // ---- what the model's directives ask of the windows ----
  // Hides the window of that number (1..14) when it exists; the Diagram
  // window (7) also hides the child windows of its hot areas.
  virtual void HideWindow(int windowNo) {}
  // The Diagram window is shown.
  virtual bool DiagramWindowShown() { return false; }
  // The Equations window applies the fonts and tab positions of the active
  // format settings.
  virtual void SetEquationFontInfo() {}

  // ---- what the table files and directives ask ----
  // The clipboard's text (code page 1252); empty when it holds none.
  // Headless: none.
  virtual std::string ClipboardText() { return std::string(); }
  // The platform's file dialog (save or open, the file must exist for open)
  // with a title, a proposed name, a filter ("text|pattern|..."), the
  // preselected filter entry (1-based) and the default extension; the chosen
  // file, or "" for Cancel. Headless: Cancel.
  virtual std::string FileDialog(bool save, const std::string& title, const std::string& name,
                                 const std::string& filter, int filterIndex, const std::string& defaultExt) {
    return std::string();
  }
  // The platform's folder dialog under a prompt; the chosen folder, or "" for
  // Cancel. Headless: Cancel.
  virtual std::string SelectFolder(const std::string& prompt) { return std::string(); }
  // The reading options of a text table whose first row held text: the user
  // corrects the lines to skip, the separator, the names and units lines and
  // whether text makes string columns. False for Cancel. Headless: Cancel.
  virtual bool CorrectTableReading(const std::string& fileName, int& skipRows, char& separator,
                                   bool& readHeaders, bool& readUnits, bool& makeStrings) {
    return false;
  }
};

// The installed host (the headless one until the program installs another).
UiHost& Ui();
// Installs a host; nullptr restores the headless one. The caller keeps ownership.
void SetUiHost(UiHost* host);
