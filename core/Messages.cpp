/*
 * Builds message texts from ids and the shared error state, raises alerts and questions, plays
 * sounds and polls for a user abort. GetMessageText fills placeholders from ErrorArgs, so the
 * arguments must be in place before it is called; MessageTextWith puts them there just for one
 * call. Alerts of both flavours go through PutAlert, which hands a Question to the run's outcome,
 * while ShowQuestion asks the Ui itself. Stop requests gather in AbortFlag during PollUserAbort,
 * AbortIfRequested turns the flag into error 58, and PendingErrorText words that error for the
 * run.
 */
#include "core/Messages.h"

#include <cstdio>

#include "core/BeepThrottle.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/PersonAsked.h"
#include "core/RunOutcome.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/Ticks.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "platform/StopSignals.h"

Boolean AbortFlag = false;
Cardinal LastAbortPollTick = 0;
Cardinal LastCursorChangeTick = 0;
Boolean BusyCursorHourglass = true;

namespace {

Cardinal LastBeepTick = 0;
// Lets the first beep through whatever LastBeepTick holds, since a tick of 0 says nothing about an
// earlier beep.
bool BeepedBefore = false;


struct KindRow {
  AlertDialogType type;
  unsigned buttons;
};

// The alert kind is the index, so the order of the rows is fixed: ErrorAlert, InformationAlert and
// WarningAlert are 0, 1 and 4. Kinds 2 and 4 are both warnings, but only 2 offers Cancel.
const KindRow KindTable[10] = {
    {AlertDialogType::Error, abOK},
    {AlertDialogType::Information, abOK},
    {AlertDialogType::Warning, abOK | abCancel},
    {AlertDialogType::Error, abYes | abNo},
    {AlertDialogType::Warning, abOK},
    {AlertDialogType::Information, abYes | abNo},
    {AlertDialogType::Warning, abYes | abNo},
    {AlertDialogType::Information, abYes | abNo | abAll},
    {AlertDialogType::Information, abYes | abNo | abCancel},
    {AlertDialogType::Confirmation, abYes | abNo},
};

// A negative kind counts as its absolute value, an unknown kind as 0.
const KindRow& KindOf(int kind) {
  // The range test comes before the negation, so the index stays within 0..9; kind -3 gives row 3
  // and kind 12 gives row 0.
  if (kind < -9 || kind > 9) return KindTable[0];
  return KindTable[kind < 0 ? -kind : kind];
}

}  // namespace

std::string MessageTextWith(Integer id, std::initializer_list<std::string_view> args) {
  // All slots are saved, not just those about to be filled, because GetMessageText may itself
  // overwrite an argument with "****".
  MessageString saved[MaxErrorArgs + 1];
  for (int i = 0; i <= MaxErrorArgs; ++i) saved[i] = ErrorArgs[i];
  int n = 1;
  // Slot 0 is left alone and arguments beyond MaxErrorArgs are dropped. Slots without a new
  // argument keep the pending error's value, which a placeholder in the text would then show.
  for (std::string_view a : args)
    if (n <= MaxErrorArgs) ErrorArgs[n++] = a;
  std::string text = GetMessageText(id);
  for (int i = 0; i <= MaxErrorArgs; ++i) ErrorArgs[i] = saved[i];
  return text;
}

std::string RunStopReason;

std::string PendingErrorText() {
  if (ErrorNo == ExplainedError) return ErrorText.str();
  if (ErrorNo == CancelledError && !RunStopReason.empty()) return RunStopReason;
  // The built-in sentence serves only while the table has no text for this number; a stored text
  // takes precedence.
  if (ErrorNo == UnbalancedIfParenthesesError && MessageTableText(ErrorNo) == nullptr)
    return "Unbalanced parentheses in the IF condition.";
  return GetMessageText(ErrorNo);
}

std::string (*MessageFollowUpLine)(Integer id) = nullptr;

std::string GetMessageText(Integer id) {
  std::string text;
  // With an empty ErrorText these two ids fall through to the table like any other.
  if ((id == 100 || id == 900) && !ErrorText.empty()) {
    text = ErrorText.str();
  } else if (const char* stored = MessageTableText(id)) {
    text = stored;
  }
  // The search goes on after the inserted argument: an argument ending in "%"
  // that meets a following "%" must not form a new placeholder (that repeats
  // for ever with "%%1%1" and the argument "%").
  std::size_t from = 0;
  for (;;) {
    std::size_t pos = text.find("%%", from);
    if (pos == std::string::npos) break;
    std::string arg;
    // A placeholder is three characters long. If the third is no digit in 1..MaxErrorArgs, all
    // three are removed and nothing is inserted; a "%%" at the very end is simply cut off.
    if (pos + 2 < text.size()) {
      char digit = text[pos + 2];
      int n = digit - '0';
      if (n >= 1 && n <= MaxErrorArgs) {
        if (ErrorArgs[n].view().find("%%") != std::string_view::npos) ErrorArgs[n] = "****";
        arg = ErrorArgs[n].str();
      }
    }
    std::string after = pos + 3 < text.size() ? text.substr(pos + 3) : std::string();
    text = text.substr(0, pos) + arg + after;
    // With "%%1%1" and the argument "%", the text becomes "%%1" and the search resumes at 1, where
    // only "%1" is left, so the loop ends.
    from = pos + arg.size();
  }
  // Added after the replacement loop, so a "%%" in the follow-up line stays as it is. An id
  // without text gets no line.
  if (MessageFollowUpLine && !text.empty()) {
    const std::string line = MessageFollowUpLine(id);
    if (!line.empty()) text += "\n" + line;
  }
  return text;
}

std::string AlertTitlePrefix(AlertDialogType type) {
  switch (type) {
    case AlertDialogType::Warning: return "Warning: ";
    case AlertDialogType::Information: return "Information: ";
    default: return "Error: ";
  }
}

namespace {
std::function<void(const std::string&, AlertDialogType)> alertObserver;
std::function<void()> abortPollHook;
}  // namespace

void SetAlertObserver(std::function<void(const std::string& text, AlertDialogType type)> observer) {
  alertObserver = std::move(observer);
}

void SetAbortPollHook(std::function<void()> hook) { abortPollHook = std::move(hook); }

namespace {

// What an alert of that type is among a run's messages.
OutcomeKind AlertOutcomeKind(AlertDialogType type) {
  switch (type) {
    case AlertDialogType::Warning: return OutcomeKind::Warning;
    case AlertDialogType::Information:
    case AlertDialogType::Confirmation: return OutcomeKind::Information;
    default: return OutcomeKind::Error;
  }
}

// The sign of kind matters only here: a negative one skips the pending messages, and KindOf then
// drops the sign. The sound is started first, and the observer sees the text before the run's
// outcome decides on the answer.
int PutAlert(const std::string& text, int kind, bool withSound, bool keepsWork) {
  bool processMessages = kind >= 0;
  const KindRow& row = KindOf(kind);
  unsigned buttons = row.buttons;

  if (withSound) {
    // Information and Confirmation share slot 2; the slot holds a sound number for PlaySoundNo,
    // where 0 means silence.
    int slot = row.type == AlertDialogType::Error     ? 0
               : row.type == AlertDialogType::Warning ? 1
                                                      : 2;
    PlaySoundNo(ActiveFormatInfo.Sounds[slot]);
  }
  if (processMessages) Ui().ProcessPendingMessages();

  bool helpButton = ErrorHelpContext > 0;
  if (helpButton) buttons |= abHelp;

  if (alertObserver) alertObserver(text, row.type);

  Question q;
  q.text = text;
  q.type = row.type;
  q.buttons = buttons;
  q.helpContext = ErrorHelpContext;
  q.keepsWork = keepsWork;
  // The help button is no answer: without a person the answer is the kind's own.
  q.unattendedAnswer = DefaultAlertAnswer(row.buttons);
  // Who hears it, and the answer, are the run's outcome's to say.
  return RunOutcome().Alert(AlertOutcomeKind(row.type), q);
}

}  // namespace

int ShowAlert(const std::string& text, int kind, bool withSound) { return PutAlert(text, kind, withSound, false); }

int ShowAlertKeepingWork(const std::string& text, int kind, bool withSound) {
  return PutAlert(text, kind, withSound, true);
}

std::string QuestionStatement(const std::string& text) {
  // The last period followed by two spaces marks where the question starts, and the + 1 keeps that
  // period: "No data.  Continue?" is found at 7 and gives "No data.". A text without the mark is
  // returned whole.
  const std::size_t question = text.rfind(".  ");
  return question == std::string::npos ? text : text.substr(0, question + 1);
}

int ShowQuestion(const std::string& text, const std::string& caption) {
  Question q;
  q.text = text;
  q.caption = caption;
  q.buttons = abYes | abNo | abCancel;
  Ui().ProcessPendingMessages();
  // Nobody can answer: the question takes its unattended answer.
  if (!Ui().PersonCanAnswer(Asking::Person)) return q.UnattendedAnswer();
  // Lives until the function returns, so it spans the whole time the question is open.
  const TPersonAsked asked;
  return Ui().AskPerson(q);
}

std::string ForeignLinkMessage(const std::string& fileName) {
  return (fileName.empty() ? std::string("The file") : fileName) +
         " is a symbolic link that belongs to another user.  It was not written.";
}

void ShowIOError(Integer code, const std::string& fileName) {
  // The code goes into slot 1 for the texts fetched below and is not restored afterwards, so the
  // caller's first error argument is lost.
  ErrorArgs[1] = std::to_string(code);
  std::string text;
  switch (code) {
    case 0:
    case 101: text = fileName + ":  Disk full"; break;
    case 5: text = GetMessageText(388); break;
    case IoForeignLink: text = ForeignLinkMessage(fileName); break;
    case 32: text = GetMessageText(692); break;
    case 103:
    case 105:
      // Replaces the code set above, so that message 105 is given words instead of a number.
      ErrorArgs[1] = "this file";
      text = GetMessageText(105);
      break;
    case 991:
      text = "An error occurred while writing the plot information to the file.  Please try again.  If the "
             "problem persists, delete the plot and save the file with a different name.";
      break;
    default: {
      // What the system says of a failure none of the above is.
      std::string said = SystemErrorTextOf(code);
      if (said.empty()) {
        text = GetMessageText(389);
        break;
      }
      // The system's text may begin in lower case; only a plain a..z is raised, any other first
      // character stays.
      if (said[0] >= 'a' && said[0] <= 'z') said[0] = static_cast<char>(said[0] - 'a' + 'A');
      text = fileName.empty() ? said : fileName + ":  " + said;
      break;
    }
  }
  ShowAlert(text, 0, true);
}

std::string IoFailureReason(Integer code) {
  switch (code) {
    case IoFileNotFound:
    case IoPathNotFound: return GetMessageText(NoFolderReason);
    case IoAccessDenied: return GetMessageText(NoPermissionReason);
    case 0:
    case IoWriteError: return GetMessageText(DiskFullReason);
    case IoForeignLink: return GetMessageText(ForeignLinkReason);
    default: {
      const std::string said = SystemErrorTextOf(code);
      // The number goes in through MessageTextWith, so the pending error's arguments survive,
      // unlike in ShowIOError.
      return said.empty() ? MessageTextWith(IoNumberReason, {std::to_string(code)}) : said;
    }
  }
}

void SetNotSavedError(const std::string& fileName, const std::string& reason) {
  SetError(NotSavedError, {fileName, reason});
}

void ShowNotSavedError(const std::string& fileName, const std::string& reason) {
  // The error has to be set before the text is fetched, because GetMessageText takes the file name
  // and reason from the error state.
  SetNotSavedError(fileName, reason);
  ShowAlert(GetMessageText(NotSavedError), ErrorAlert, true);
}

void ShowNotSavedError(const std::string& fileName, Integer code) {
  ShowNotSavedError(fileName, IoFailureReason(code));
}

void PlaySoundNo(int n) {
  if (n <= 0 || n > 15) return;
  if (n == 1) {
    BeepThrottled();
    return;
  }
  // Nobody listens to an unattended run, and its end must not wait on the
  // audio system: the sound files stay unplayed.
  if (!Ui().PersonCanAnswer(Asking::Person)) {
    BeepThrottled();
    return;
  }
  std::string path;
  // The file is played only if it was found; a missing file and a failed playback both end in the
  // beep.
  if (!FindFile(SoundsFolder() + "\\" + std::to_string(n) + ".wav", path, {}, FileKind::File) ||
      !Ui().PlaySoundFile(path))
    BeepThrottled();
}

std::string SoundsFolder() { return ProgramFolder + "\\Sounds"; }

void BeepThrottled() {
  Cardinal now = GetTickCount();
  // A suppressed beep does not move LastBeepTick, so a stream of requests still sounds about once
  // a second: after a beep at 5000, requests at 5600 and 6000 are dropped and one at 6001 sounds.
  if (BeepedBefore && TicksApart(LastBeepTick, now) <= 1000) return;
  Ui().Beep();
  LastBeepTick = now;
  BeepedBefore = true;
}

void ResetBeepThrottle() { BeepedBefore = false; }

Boolean IsValidExtended(Extended) { return true; }

void ResetAbortState() {
  AbortFlag = false;
  LastAbortPollTick = 0;
  BusyCursorHourglass = true;
  // Counting from now gives the hourglass its full phase before the first cursor change.
  LastCursorChangeTick = GetTickCount();
}

TAbortPollClock AbortPollClock;

void PollUserAbort() {
  // Runs first so that an abort the hook requests takes effect in this same poll.
  if (abortPollHook) abortPollHook();
  PolledInput input = Ui().TakeUserInput();
  if (input == PolledInput::Escape || input == PolledInput::ClickOnAbort) AbortFlag = true;
  // SIGTERM or SIGINT to an unattended run: its calculation ends as on Esc.
  if (CaughtStopSignal() != 0) AbortFlag = true;

  // The cursor is left alone while the diagram animates. Otherwise it alternates: the hourglass
  // stays for more than 5000 ms, the program's own for more than 1000 ms, each change being made
  // by the first poll after that time.
  if (!Ui().DiagramAnimationRunning()) {
    Cardinal now = GetTickCount();
    Cardinal since = TicksApart(LastCursorChangeTick, now);
    if (!BusyCursorHourglass && since > 1000) {
      Ui().SetScreenCursor(ScreenCursor::Hourglass);
      BusyCursorHourglass = true;
      LastCursorChangeTick = now;
    } else if (BusyCursorHourglass && since > 5000) {
      Ui().SetScreenCursor(ScreenCursor::ProgramHourglass);
      BusyCursorHourglass = false;
      LastCursorChangeTick = now;
    }
  }

  // Comes after every source of a stop request, so a flag set above becomes the error without
  // waiting for another poll.
  AbortIfRequested();
  // The tick is read again at the end, so time spent in the hook or on input does not count
  // towards the next interval.
  LastAbortPollTick = GetTickCount();
  AbortPollClock.Seen = LastAbortPollTick;
}

void AbortIfRequested() {
  if (!AbortFlag) return;
  // Replaces whatever error was pending. As the flag stays set, each later call sets it again
  // until ResetAbortState or other code clears the flag.
  ErrorNo = 58;
  // There may be no current block when the poll runs, hence the test.
  if (CurrentBlock) CurrentBlock->LastEqnHndl = nullptr;
}

