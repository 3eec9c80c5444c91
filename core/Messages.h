// Message texts, alerts, sounds and the user-abort poll of long calculations.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/Ticks.h"
#include "core/Types.h"
#include "core/UiHost.h"

// The text of message id with "%%1".."%%9" replaced by the error arguments.
// An argument that itself holds "%%" is replaced by "****" (in ErrorArgs too).
// Ids 100 and 900 take ErrorText as their text while it is not empty. An id
// without text gives the empty text. The error state is not cleared.
std::string GetMessageText(Integer id);
// A line GetMessageText puts under the text of message id, empty for none:
// the front end gives the form of the directive a syntax message names.
// Unset: no line.
extern std::string (*MessageFollowUpLine)(Integer id);
// The text of the pending error (ErrorNo) as a run reports it: ErrorText for
// error 100, RunStopReason for a calculation cancelled while it is set, the
// message's own text otherwise.
std::string PendingErrorText();
// Why the run under way was stopped from outside (a client's ABORT, a
// signal), in TRunOutcome::StopText's words; empty while nothing stopped it.
// A cancelled calculation of that run fails with it.
extern std::string RunStopReason;
// The text of message id with the given arguments in slots 1, 2, ...; the
// error arguments are left as they were found (for a warning that sets no error).
std::string MessageTextWith(Integer id, std::initializer_list<std::string_view> args);

// Shows one alert of the given kind (0..9; a negative kind does not let
// pending messages run first) and returns the modal result. Who hears it is
// the run's outcome's to say (core/RunOutcome.h): where nobody can answer no
// dialog is shown, the answer is DefaultAlertAnswer of the kind's buttons,
// and the text goes where the run's outcome says it (standard error, the
// macro log).
int ShowAlert(const std::string& text, int kind, bool withSound);
// ShowAlert for a question whose first answer deletes or replaces the user's
// work: the answer that decides nothing, which keeps it, is also the box's
// default button.
int ShowAlertKeepingWork(const std::string& text, int kind, bool withSound);
// The one-button kinds by name.
constexpr int ErrorAlert = 0, InformationAlert = 1, WarningAlert = 4;

// Sees the text of every alert, also one nobody is shown (tests). Empty: none.
void SetAlertObserver(std::function<void(const std::string& text, AlertDialogType type)> observer);

// A message that ends in a question, without it: the text up to the end of
// its last statement (what a run nobody attends is told in its place).
std::string QuestionStatement(const std::string& text);

// A question with Yes, No and Cancel under caption. Where nobody can answer
// no box is shown and the answer is Cancel.
int ShowQuestion(const std::string& text, const std::string& caption);

// "Warning: ", "Information: " or "Error: ".
std::string AlertTitlePrefix(AlertDialogType type);

// Shows the error alert for an I/O result code; a full disk names the file
// when it is given.
void ShowIOError(Integer code, const std::string& fileName = {});
// Why a file could not be written, from its I/O result code: a clause that
// completes "<file> was not saved: ".
std::string IoFailureReason(Integer code);
// Sets error NotSavedError: "<file> was not saved: <reason>.".
void SetNotSavedError(const std::string& fileName, const std::string& reason);
// Sets it and shows it as an error alert; the reason comes from the I/O code
// or is given.
void ShowNotSavedError(const std::string& fileName, Integer code);
void ShowNotSavedError(const std::string& fileName, const std::string& reason);
// The text for a write refused at another user's symbolic link (IoForeignLink).
std::string ForeignLinkMessage(const std::string& fileName);

// Sound number n of the Sounds settings: 0 silence, 1 the beep, 2..15 the
// file Sounds\<n>.wav of the program folder (the beep when it cannot play).
void PlaySoundNo(int n);
// The folder of the sound files (engine name): "Sounds" in the program folder.
std::string SoundsFolder();
// The message beep, at most once a second.
void BeepThrottled();

Boolean IsValidExtended(Extended value);

// Abort state of long calculations.
extern Boolean AbortFlag;
extern Cardinal LastAbortPollTick;    // tick count of the last poll
extern Cardinal LastCursorChangeTick; // tick count of the last busy-cursor change
extern Boolean BusyCursorHourglass;   // busy-cursor phase: true = the hourglass shows

// The start-up state of the abort poll: no abort, no poll yet, hourglass
// phase, cursor change now.
void ResetAbortState();

// The abort poll: at most every 250 ms, takes pending input (Esc or a press on
// the progress window's Abort button sets AbortFlag), advances the busy cursor
// and turns a set AbortFlag into error 58. Inline up to the clock: every
// equation evaluation asks.
using TAbortPollClock = TIntervalClock;
extern TAbortPollClock AbortPollClock;
// The poll proper, once the clock says it is due.
void PollUserAbort();
inline void CheckUserAbort() {
  Cardinal tick = 0;
  if (AbortPollClock.Due(LastAbortPollTick, 250, tick)) PollUserAbort();
}
// Runs in the abort poll before the input is taken: the automation server
// reads its connections there, so that a client can abort as Esc does. Empty:
// none.
void SetAbortPollHook(std::function<void()> hook);
// A set AbortFlag becomes error 58 and ends the walk over the current block's
// equations. The flag stays set until the next calculation clears it.
void AbortIfRequested();
