/*
 * Tests how an error number and its arguments become message text, how alerts choose dialog type,
 * buttons, sound and answer, and how a running calculation is polled for an abort. The code under
 * test works on global state, so a shared fixture swaps in fresh globals before each fixture test
 * and puts the old ones back after it. Calls that would reach the screen or speaker land in a
 * recording host, whose lists and counters the tests read. Time comes from a counter that the
 * tests move by hand, which makes the throttle limits exact to the millisecond.
 */
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "platform/FileIO.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"

namespace {

class MessagesTest : public ::testing::Test {
 protected:
  // Saves the globals it replaces and points the code under test at fixture members, so a test can
  // change warnings, block, sounds and program folder freely. Anything newly replaced here needs
  // its counterpart in TearDown, or it leaks into the next test.
  void SetUp() override {
    ClearErrorState();
    SetTickSource([this] { return now; });
    savedWarnings = std::move(WarningList);
    WarningList = std::make_unique<std::deque<TracebackRec>>();
    savedBlock = CurrentBlock;
    CurrentBlock = &block;
    savedSounds = ActiveFormatInfo.Sounds;
    savedProgramFolder = ProgramFolder;
    QuietMode = MacroRunning = MacroLogOpen = false;
    // Each test starts well past the throttle windows of the ones before.
    now = 2000000 + 100000 * ++testRound;
    // Comes after the clock is set, because the busy cursor test counts its first 5 seconds from
    // the value now has here.
    ResetAbortState();
  }
  void TearDown() override {
    // The tick source captures the fixture, and in one test a local counter too. It is dropped
    // first, before anything else here could call a function whose captures are gone.
    SetTickSource({});
    WarningList = std::move(savedWarnings);
    CurrentBlock = savedBlock;
    ActiveFormatInfo.Sounds = savedSounds;
    ProgramFolder = savedProgramFolder;
    QuietMode = MacroRunning = MacroLogOpen = false;
    MacroLogFile.clear();
    AbortFlag = false;
    ClearErrorState();
  }

  // Adds default records, because the alerts tested here depend on how many warnings there are.
  void AddWarnings(int n) {
    for (int i = 0; i < n; ++i) WarningList->push_back(TracebackRec{});
  }
  // Creates the folder on first use, so tests without files touch no disk; later calls in the same
  // test return the same root.
  std::string TempDir() {
    if (!temp) temp.emplace("zov-alert-");
    return temp->Root();
  }

  // Static because googletest builds a new fixture object for each test. The count therefore runs
  // on, and the first test starts at 2100000, the second at 2200000.
  static inline int testRound = 0;
  RecordingUi host;
  // Must stay declared after host: members are built in order and destroyed in reverse, so the
  // host exists for as long as it is installed.
  ScopedUiHost installHost{host};
  // The clock in milliseconds that the tick source returns; it stands still unless a test adds to
  // it.
  Cardinal now = 0;
  BlockRec block;
  EquationRec lastEquation;
  std::unique_ptr<std::deque<TracebackRec>> savedWarnings;
  BlockRec* savedBlock = nullptr;
  std::array<SmallInt, 5> savedSounds{};
  std::string savedProgramFolder;
  std::optional<TempFolder> temp;
};

// ---- message texts ----

TEST_F(MessagesTest, PlaceholdersTakeTheirArgumentsAndRepeatsGetTheSameOne) {
  // The arguments are stored from index 1, so "Loop limit" fills %%1 and "N" fills %%2 at each
  // place where it occurs.
  SetError(234, {"Loop limit", "N"});
  EXPECT_EQ(GetMessageText(234),
            "Loop limit N cannot be determined at this time.  An error will occur during calculations "
            "unless N is set in the Parametric table.  Consider defining N with the $Constant directive.");
  EXPECT_EQ(ErrorNo, 234);  // the error state stays
  EXPECT_EQ(ErrorArgs[1], "Loop limit");

  // The text is built anew on each call from the current arguments, and for the id passed in,
  // although ErrorNo still holds 234.
  ErrorArgs[1] = "7";
  EXPECT_EQ(GetMessageText(389), "Unexpected I/O error: number 7");
  EXPECT_EQ(GetMessageText(58), "Calculations cancelled by user.");
}

TEST_F(MessagesTest, AnArgumentHoldingPlaceholderMarksShowsAndStaysStars) {
  // An argument containing the marker pair is replaced as a whole by four stars, which keeps its
  // %%2 from being expanded in turn. The replacement is written back to ErrorArgs, so asking for a
  // message can change the error state.
  ErrorArgs[1] = "50%% of %%2";
  EXPECT_EQ(GetMessageText(389), "Unexpected I/O error: number ****");
  EXPECT_EQ(ErrorArgs[1], "****");
}

TEST_F(MessagesTest, FreeTextErrorsUseErrorTextAndUnknownIdsAreEmpty) {
  ErrorText = "Wrong number of arguments for UNITSYSTEM";
  EXPECT_EQ(GetMessageText(100), "Wrong number of arguments for UNITSYSTEM");
  // 900 keeps a template in ErrorText: its placeholders are filled too.
  ErrorText = "%%1 %%2 is not known; set %%2 first.";
  // SetError leaves ErrorText alone, so a template assigned beforehand is still there when the
  // message is built.
  SetError(900, {"Loop limit", "N"});
  EXPECT_EQ(GetMessageText(900), "Loop limit N is not known; set N first.");
  ErrorText.clear();
  // With no free text, 100 falls back to its own number, while 900 gives an empty string just as
  // an unknown id does.
  EXPECT_EQ(GetMessageText(100), "100");
  EXPECT_EQ(GetMessageText(900), "");
  EXPECT_EQ(GetMessageText(0), "");
  EXPECT_EQ(GetMessageText(99999), "");
}

// A message naming a deep file, or quoting a long text, reaches the person
// whole: in the free text, in an argument, after a placeholder, and through
// an error state held and put back.
TEST_F(MessagesTest, LongTextsAndArgumentsStayWhole) {
  // This path has 556 characters and the tail more than 300, so a fixed short buffer anywhere
  // along the way would show up as a cut text.
  const std::string deep = "/" + std::string(300, 'd') + "/" + std::string(250, 'f') + ".zov";
  const std::string tail =
      " (copy it to a new .zov name to open it, and keep this file until the two are compared) " + std::string(300, 't');
  struct Case {
    const char* what;
    std::string text;  // ErrorText
    std::string arg;   // ErrorArgs[1]
    std::string said;
  } cases[] = {
      {"free text", "Kept in " + deep + tail, "", "Kept in " + deep + tail},
      {"argument", "Kept in %%1." + tail, deep, "Kept in " + deep + "." + tail},
      {"text after an argument", "%%1" + tail, "x", "x" + tail},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    ErrorText = c.text;
    SetError(100, {c.arg});
    EXPECT_EQ(GetMessageText(100), c.said) << c.what;
    // The hold copies the error state when it is constructed; the clear that follows proves that
    // the text comes back from the hold and not from leftovers.
    const TErrorStateHold held;
    ClearErrorState();
    held.Restore();
    EXPECT_EQ(GetMessageText(100), c.said) << c.what;
  }
  // Here the arguments are handed over directly, without being put into the error state first.
  EXPECT_EQ(MessageTextWith(389, {deep}), "Unexpected I/O error: number " + deep);
}

TEST_F(MessagesTest, ExpansionEndsWhenAnArgumentCompletesANewMark) {
  // Replacing %%1 by "%" puts that sign before the remaining "%1", which spells a new %%1.
  // Expansion stops at that point, so the new mark stays as text instead of being replaced
  // endlessly, and the incomplete %% at the end is dropped.
  ErrorText = "%%1%1 and %%";
  ErrorArgs[1] = "%";
  EXPECT_EQ(GetMessageText(100), "%%1 and ");
  // A mark whose third character names no argument vanishes with that character. The spaces on
  // both sides remain, hence the double spaces in the result.
  ErrorText = "Value %%x here, %%0 there";
  EXPECT_EQ(GetMessageText(100), "Value  here,  there");
}

// ---- alerts ----

TEST_F(MessagesTest, KindsGiveTheirDialogTypeAndButtons) {
  struct Row { int kind; AlertDialogType type; unsigned buttons; };
  const Row rows[] = {
      {0, AlertDialogType::Error, abOK},
      {1, AlertDialogType::Information, abOK},
      {2, AlertDialogType::Warning, abOK | abCancel},
      {3, AlertDialogType::Error, abYes | abNo},
      {4, AlertDialogType::Warning, abOK},
      {5, AlertDialogType::Information, abYes | abNo},
      {6, AlertDialogType::Warning, abYes | abNo},
      {7, AlertDialogType::Information, abYes | abNo | abAll},
      {8, AlertDialogType::Information, abYes | abNo | abCancel},
      {9, AlertDialogType::Confirmation, abYes | abNo},
      {-7, AlertDialogType::Information, abYes | abNo | abAll},
  };
  for (const Row& r : rows) {
    host.dialogs.clear();
    host.processed = 0;
    ShowAlert("text", r.kind, false);
    ASSERT_EQ(host.dialogs.size(), 1u) << r.kind;
    EXPECT_EQ(host.dialogs[0].type, r.type) << r.kind;
    EXPECT_EQ(host.dialogs[0].buttons, r.buttons) << r.kind;
    // Pending messages are processed once before an ordinary alert; a negative kind skips that and
    // otherwise behaves like its absolute value, as -7 does next to 7.
    EXPECT_EQ(host.processed, r.kind < 0 ? 0 : 1) << r.kind;
  }
  host.answer = mrYes;
  EXPECT_EQ(ShowAlert("Go on?", 3, false), mrYes);
  // A kind outside the table gets the error dialog with OK. The host's answer is passed through
  // unchanged, even though this dialog has no Yes button.
  EXPECT_EQ(ShowAlert("Unknown kind", 42, false), mrYes);
  EXPECT_EQ(host.dialogs.back().type, AlertDialogType::Error);
  EXPECT_EQ(host.dialogs.back().buttons, unsigned(abOK));
}

TEST_F(MessagesTest, NegativeKindSkipsPendingMessages) {
  ShowAlert("Careful", -4, false);
  EXPECT_EQ(host.processed, 0);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].type, AlertDialogType::Warning);
  EXPECT_EQ(host.dialogs[0].buttons, unsigned(abOK));
}

TEST_F(MessagesTest, HelpButtonComesWithAHelpContextWhichTheDialogClears) {
  // A nonzero context adds the Help button and is reset to 0 afterwards, so the next alert does
  // not inherit it.
  ErrorHelpContext = 128;
  ShowAlert("Quote", 3, false);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].buttons, unsigned(abYes | abNo | abHelp));
  EXPECT_EQ(host.dialogs[0].help, 128);
  EXPECT_EQ(ErrorHelpContext, 0);
}

TEST_F(MessagesTest, QuietModeShowsNothingAndAnswersTheCancellingButton) {
  QuietMode = true;
  ErrorHelpContext = 55;
  struct Row { int kind; int answer; };
  // The answer follows from the buttons the kind would have shown: Cancel if there is one,
  // otherwise No, otherwise OK. Kind 8 offers Yes, No and Cancel and gives Cancel; kind 7 has no
  // Cancel and gives No.
  for (Row r : {Row{0, mrOK}, Row{1, mrOK}, Row{2, mrCancel}, Row{3, mrNo}, Row{4, mrOK}, Row{5, mrNo},
                Row{6, mrNo}, Row{7, mrNo}, Row{8, mrCancel}, Row{9, mrNo}, Row{-2, mrCancel}}) {
    EXPECT_EQ(ShowAlert("quiet", r.kind, false), r.answer) << r.kind;
  }
  // Several warnings with an OK alert would normally open the warnings alert, so this shows that
  // quiet mode suppresses that one as well.
  AddWarnings(3);
  EXPECT_EQ(ShowAlert("quiet", 0, false), mrOK);
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_TRUE(host.warningAlerts.empty());
  EXPECT_EQ(ErrorHelpContext, 55);
}

TEST_F(MessagesTest, QuietOrMacroAlertsGoToAnOpenMacroLog) {
  MacroLogFile = TempDir() + "/macro.log";
  MacroLogOpen = true;
  QuietMode = true;
  ShowAlert("Disk is full", 4, false);
  QuietMode = false;
  MacroRunning = true;
  ShowAlert("Solved", 1, false);
  ShowAlert("Stop?", 9, false);
  MacroRunning = false;
  ShowAlert("Not logged", 0, false);
  // A question is no error: the log says what it is.
  EXPECT_EQ(ReadFileText(MacroLogFile), "Warning: Disk is full\nInformation: Solved\nInformation: Stop?\n");
  // Quiet mode logs without a dialog, whereas a running macro logs and still shows one. "Solved",
  // "Stop?" and "Not logged" make the three.
  EXPECT_EQ(host.dialogs.size(), 3u);
}

TEST_F(MessagesTest, WarningsAlertOnlyWithSeveralWarningsAndAnOkButton) {
  AddWarnings(1);
  ShowAlert("one warning", 0, false);
  EXPECT_EQ(host.dialogs.size(), 1u);
  EXPECT_TRUE(host.warningAlerts.empty());

  // This brings the count to two, enough for the warnings alert; the two questions still use the
  // plain dialog because their kinds lack an OK button.
  AddWarnings(1);
  ShowAlert("a question", 3, false);  // Yes/No: no OK button
  ShowAlert("a question", 7, false);
  EXPECT_EQ(host.dialogs.size(), 3u);
  EXPECT_TRUE(host.warningAlerts.empty());

  host.hasLines = true;
  EXPECT_EQ(ShowAlert("two warnings", 0, false), mrOK);
  ASSERT_EQ(host.warningAlerts.size(), 1u);
  EXPECT_EQ(host.warningAlerts[0].text, "two warnings");
  // Without a help context the warnings alert gets the default topic 494 and no help button.
  // Below, a context of 77 replaces the default and brings the button.
  EXPECT_EQ(host.warningAlerts[0].help, 494);
  EXPECT_FALSE(host.warningAlerts[0].helpButton);
  EXPECT_TRUE(host.warningAlerts[0].hasWarnings);
  EXPECT_FALSE(host.warningAlerts[0].doShowWarnings);
  EXPECT_EQ(ErrorHelpContext, 0);
  EXPECT_EQ(host.tracebacks, 0);

  ErrorHelpContext = 77;
  host.alwaysDisplay = true;
  host.warningsAnswer = mrYes;
  // Kind 2 has OK beside Cancel, so it qualifies too. The answer mrYes opens the traceback once,
  // while mrOK above left the count at 0.
  EXPECT_EQ(ShowAlert("traceback wanted", 2, false), mrYes);
  ASSERT_EQ(host.warningAlerts.size(), 2u);
  EXPECT_EQ(host.warningAlerts[1].help, 77);
  EXPECT_TRUE(host.warningAlerts[1].helpButton);
  EXPECT_TRUE(host.warningAlerts[1].doShowWarnings);
  EXPECT_EQ(host.tracebacks, 1);
  EXPECT_EQ(ErrorHelpContext, 0);
  EXPECT_EQ(host.dialogs.size(), 3u);
}

TEST_F(MessagesTest, TitlePrefixes) {
  EXPECT_EQ(AlertTitlePrefix(AlertDialogType::Warning), "Warning: ");
  EXPECT_EQ(AlertTitlePrefix(AlertDialogType::Information), "Information: ");
  EXPECT_EQ(AlertTitlePrefix(AlertDialogType::Error), "Error: ");
  EXPECT_EQ(AlertTitlePrefix(AlertDialogType::Confirmation), "Error: ");
}

TEST_F(MessagesTest, IOErrorTextsByCode) {
  struct Row { Integer code; const char* text; };
  const Row rows[] = {
      {0, ":  Disk full"},
      {101, ":  Disk full"},
      {2, "Unexpected I/O error: number 2"},
      {5, "File access denied.  Either the file is marked read-only or the drive is write-protected."},
      {32, "Sharing violation.  It appears that this file in exclusive use for another application."},
      {103, "Can not write to this file.  Check the file name and ensure the disk is not write-protected."},
      {105, "Can not write to this file.  Check the file name and ensure the disk is not write-protected."},
      {991, "An error occurred while writing the plot information to the file.  Please try again.  If the "
            "problem persists, delete the plot and save the file with a different name."},
      {17, "Unexpected I/O error: number 17"},
      // Any other failure of the system, in its words.
      {IoSystemErrorBase + EIO, "Input/output error"},
  };
  // ShowIOError has no sound switch, so the sounds are set to 0, a number that PlaySoundNo treats
  // as silent.
  ActiveFormatInfo.Sounds = {0, 0, 0, 0, 0};
  for (const Row& r : rows) {
    host.dialogs.clear();
    ShowIOError(r.code);
    ASSERT_EQ(host.dialogs.size(), 1u) << r.code;
    EXPECT_EQ(host.dialogs[0].text, r.text) << r.code;
    EXPECT_EQ(host.dialogs[0].type, AlertDialogType::Error) << r.code;
    EXPECT_EQ(host.dialogs[0].buttons, unsigned(abOK)) << r.code;
  }
  ShowIOError(32);
  // The code is stored as the first argument even when the message, like this one, does not quote
  // it.
  EXPECT_EQ(ErrorArgs[1], "32");
  host.dialogs.clear();
  // System errors are coded as IoSystemErrorBase plus errno. A file name, if given, goes in front
  // of the text with a colon and two spaces.
  ShowIOError(IoSystemErrorBase + EXDEV, "/data/x.zov");
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].text, "/data/x.zov:  Invalid cross-device link");
}

// A file not saved names itself and the reason its I/O code gives; a path
// longer than an argument keeps its end.
TEST_F(MessagesTest, NotSavedErrorsNameTheFileAndTheReason) {
  // The reasons stand in the middle of a sentence, so the system's own words start in lower case
  // here: "Input/output error" becomes "input/output error".
  struct Row { Integer code; const char* reason; };
  const Row rows[] = {
      {2, "its folder does not exist"},
      {3, "its folder does not exist"},
      {5, "permission to write it is denied"},
      {101, "the disk is full"},
      {40, "a symbolic link of another user stands there"},
      {17, "I/O error number 17"},
      // Only a full disk or quota is a full disk; the system says the rest.
      {IoSystemErrorBase + EIO, "input/output error"},
      {IoSystemErrorBase + ENAMETOOLONG, "file name too long"},
      {IoSystemErrorBase + ELOOP, "too many levels of symbolic links"},
      {IoSystemErrorBase + EXDEV, "invalid cross-device link"},
  };
  ActiveFormatInfo.Sounds = {0, 0, 0, 0, 0};
  for (const Row& r : rows) {
    host.dialogs.clear();
    ClearErrorState();
    ShowNotSavedError("/data/x.zov", r.code);
    const std::string text = "/data/x.zov was not saved: " + std::string(r.reason) + ".";
    EXPECT_EQ(ErrorNo, NotSavedError) << r.code;
    // The error state outlives the dialog, and the same sentence can be built from it again.
    EXPECT_EQ(GetMessageText(ErrorNo), text) << r.code;
    ASSERT_EQ(host.dialogs.size(), 1u) << r.code;
    EXPECT_EQ(host.dialogs[0].text, text) << r.code;
    EXPECT_EQ(host.dialogs[0].type, AlertDialogType::Error) << r.code;
  }
  const std::string deep = "/" + std::string(200, 'd') + "/model.zov";
  SetNotSavedError(deep, IoFailureReason(3));
  EXPECT_EQ(GetMessageText(ErrorNo), deep + " was not saved: its folder does not exist.");
}

// ---- sounds ----

TEST_F(MessagesTest, AlertSoundFollowsTheDialogType) {
  std::string folder = TempDir();
  // The files must exist, because a missing one leads to a beep without the host being asked to
  // play.
  for (int n : {9, 4, 11}) WriteFileText(folder + "/Sounds/" + std::to_string(n) + ".wav", "RIFF");
  ProgramFolder = folder;
  ActiveFormatInfo.Sounds = {9, 4, 11, 12, 3};
  struct Row { int kind; int sound; };
  // The first three entries of Sounds serve errors, warnings and information in that order, and a
  // confirmation (kind 9) shares the information sound. So kind 6, a warning, plays 4.wav.
  for (Row r : {Row{0, 9}, Row{3, 9}, Row{2, 4}, Row{6, 4}, Row{1, 11}, Row{8, 11}, Row{9, 11}}) {
    host.played.clear();
    ShowAlert("x", r.kind, true);
    ASSERT_EQ(host.played.size(), 1u) << r.kind;
    EXPECT_EQ(host.played[0], folder + "/Sounds/" + std::to_string(r.sound) + ".wav") << r.kind;
  }
  host.played.clear();
  ShowAlert("x", 0, false);
  EXPECT_TRUE(host.played.empty());
  EXPECT_EQ(host.beeps, 0);
}

// Nobody listens to an unattended run, and its end must not wait on the audio
// system: no sound file is started, the beep stands in.
TEST_F(MessagesTest, AnUnattendedRunStartsNoSoundFile) {
  std::string folder = TempDir();
  WriteFileText(folder + "/Sounds/9.wav", "RIFF");
  ProgramFolder = folder;
  ActiveFormatInfo.Sounds = {9, 9, 9, 9, 9};
  QuietMode = true;
  ShowAlert("x", 0, true);
  PlaySoundNo(9);
  QuietMode = false;
  EXPECT_TRUE(host.played.empty());
  // The clock stands still between the two calls, so the beep throttle lets no more than one
  // through.
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(MessagesTest, SoundNumbersOutsideTheRangeAreSilentAndFailuresBeep) {
  ProgramFolder = TempDir();
  for (int n : {0, -1, 16}) PlaySoundNo(n);
  EXPECT_EQ(host.beeps, 0);
  EXPECT_TRUE(host.played.empty());

  PlaySoundNo(1);
  EXPECT_EQ(host.beeps, 1);

  // Moves past the one-second beep throttle; otherwise the next beep would be swallowed and the
  // count would stay at 1.
  now += 2000;
  PlaySoundNo(7);  // no such file: the beep, without asking the host to play
  EXPECT_EQ(host.beeps, 2);
  EXPECT_TRUE(host.played.empty());

  WriteFileText(ProgramFolder + "/Sounds/7.wav", "RIFF");
  host.canPlay = false;
  now += 2000;
  PlaySoundNo(7);
  // The host records the attempt even though it refuses to play, and the refusal leads to the
  // beep.
  EXPECT_EQ(host.played.size(), 1u);
  EXPECT_EQ(host.beeps, 3);
}

TEST_F(MessagesTest, BeepSoundsAtMostOnceASecond) {
  now += 5000;
  BeepThrottled();
  EXPECT_EQ(host.beeps, 1);
  now += 500;
  BeepThrottled();
  now += 500;
  BeepThrottled();  // exactly 1000 ms: still too soon
  EXPECT_EQ(host.beeps, 1);
  // Now 1001 ms after the beep that sounded. The two swallowed calls did not restart the wait, or
  // this one would come too early as well.
  now += 1;
  BeepThrottled();
  EXPECT_EQ(host.beeps, 2);
}

// ---- abort poll ----

TEST_F(MessagesTest, PollsAreThrottledTo250Milliseconds) {
  CheckUserAbort();
  EXPECT_EQ(host.polls, 1);
  now += 100;
  host.inputs.push_back(PolledInput::Escape);
  CheckUserAbort();
  EXPECT_EQ(host.polls, 1);  // within 250 ms: nothing at all
  EXPECT_FALSE(AbortFlag);
  // 249 ms after the first poll, and 250 ms after the next step: the limit itself is enough here,
  // unlike the beep's. The Escape stays queued until a poll reads it.
  now += 149;
  CheckUserAbort();
  EXPECT_EQ(host.polls, 1);
  now += 1;
  CheckUserAbort();
  EXPECT_EQ(host.polls, 2);
  EXPECT_TRUE(AbortFlag);
}

TEST_F(MessagesTest, EscOrAPressOnAbortStopsOtherInputDoesNot) {
  block.LastEqnHndl = &lastEquation;
  for (PolledInput in : {PolledInput::None, PolledInput::Other}) {
    host.inputs.push_back(in);
    now += 300;
    CheckUserAbort();
    EXPECT_FALSE(AbortFlag);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(block.LastEqnHndl, &lastEquation);
  }
  for (PolledInput in : {PolledInput::Escape, PolledInput::ClickOnAbort}) {
    AbortFlag = false;
    ClearErrorState();
    block.LastEqnHndl = &lastEquation;
    host.inputs.push_back(in);
    now += 300;
    CheckUserAbort();
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(ErrorNo, 58);
    EXPECT_EQ(block.LastEqnHndl, nullptr);
  }
  // The flag stays set until the next calculation clears it.
  ClearErrorState();
  // No new input is queued, so the error comes back from the flag alone.
  now += 300;
  CheckUserAbort();
  EXPECT_EQ(ErrorNo, 58);
}

TEST_F(MessagesTest, AbortIfRequestedActsOnlyOnASetFlag) {
  block.LastEqnHndl = &lastEquation;
  AbortIfRequested();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(block.LastEqnHndl, &lastEquation);
  AbortFlag = true;
  AbortIfRequested();
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_EQ(block.LastEqnHndl, nullptr);
  EXPECT_TRUE(AbortFlag);
  CurrentBlock = nullptr;
  AbortIfRequested();  // no block: the error alone
  EXPECT_EQ(ErrorNo, 58);
}

// Quick calls in a row read the clock only now and then; the poll still
// comes within a few calls once 250 ms have passed, and a poll time set from
// outside is looked at by the very next call.
TEST_F(MessagesTest, QuickCallsReadTheClockRarelyYetPollOnTime) {
  int reads = 0;
  SetTickSource([this, &reads] {
    ++reads;
    return now;
  });
  CheckUserAbort();
  const int polls = host.polls;
  for (int i = 0; i < 10000; ++i) CheckUserAbort();
  // The clock stands still for all 10000 calls, so fewer than 200 reads means that more than 50
  // calls share one read on average.
  EXPECT_LT(reads, 200);
  EXPECT_EQ(host.polls, polls);
  now += 300;
  int calls = 0;
  // The cap of 1000 ends the loop if the poll does not come; the real limit is the 256 checked
  // below.
  while (host.polls == polls && calls < 1000) {
    CheckUserAbort();
    ++calls;
  }
  EXPECT_EQ(host.polls, polls + 1);
  EXPECT_LE(calls, 256);
  // The clock has not moved since the last poll, so only the changed poll time can trigger this
  // one, and it must do so without waiting for the next scheduled clock read.
  LastAbortPollTick = now - 1000;
  CheckUserAbort();
  EXPECT_EQ(host.polls, polls + 2);
}

TEST_F(MessagesTest, BusyCursorAlternatesBetweenTheTwoHourglasses) {
  // The start state is the hourglass phase: after 5 s the program's own one.
  now += 4000;
  CheckUserAbort();
  EXPECT_TRUE(host.cursors.empty());
  now += 1001;
  CheckUserAbort();
  ASSERT_EQ(host.cursors.size(), 1u);
  EXPECT_EQ(host.cursors[0], ScreenCursor::ProgramHourglass);
  now += 1000;
  CheckUserAbort();
  EXPECT_EQ(host.cursors.size(), 1u);  // exactly 1000 ms: not yet
  // The cursor has now stood for 1250 ms. A step of 250 also satisfies the poll throttle, counted
  // from the call just before.
  now += 250;
  CheckUserAbort();
  ASSERT_EQ(host.cursors.size(), 2u);
  EXPECT_EQ(host.cursors[1], ScreenCursor::Hourglass);

  // While the host reports an animation the cursor is left alone, even 10 seconds later.
  host.animating = true;
  now += 10000;
  CheckUserAbort();
  EXPECT_EQ(host.cursors.size(), 2u);
}

// Needs neither host nor clock, so it does without the fixture. Even an infinity counts as valid,
// and 9.99E+3998 lies far beyond the range of a double.
TEST(Messages, EveryExtendedIsValid) {
  EXPECT_TRUE(IsValidExtended(0.0L));
  EXPECT_TRUE(IsValidExtended(9.99E+3998L));
  EXPECT_TRUE(IsValidExtended(-1.0L / 0.0L));
}

}  // namespace
