// The one owner of a run's outcome: who hears each message, once; the
// failure, its place and the run's subject; the exit code and the socket's
// reply; names spelled as the system gave them.
#include "core/RunOutcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"

namespace {

class RunOutcomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearErrorState();
    QuietMode = MacroRunning = MacroStart = DDERunning = false;
    MacroLogOpen = false;
    ui.showsWindows = false;
  }
  void TearDown() override {
    SetOutcomeListener(nullptr);
    RunOutcome().End();
    QuietMode = MacroRunning = MacroStart = DDERunning = false;
    MacroLogOpen = false;
    MacroLogFile.clear();
    ClearErrorState();
  }
  // Opens an empty macro log in the test's folder.
  void OpenLog() {
    MacroLogFile = temp.Write("run.log", "");
    StartMacroLogLines(0);
    MacroLogOpen = true;
  }
  std::string Log() { return ReadFileText(MacroLogFile); }

  TempFolder temp;
  RecordingUi ui;
  ScopedUiHost scoped{ui};
};

// Within a step a message is held and said at its end, each text once, on
// standard error and in the log; a warning of a run nobody attends is said
// once in the whole run.
TEST_F(RunOutcomeTest, AStepSaysWhatItHeardOnceAtItsEnd) {
  OpenLog();
  TRunScope run(RunRoad::CommandLineMacro, "/m/run.zmf");
  testing::internal::CaptureStderr();
  RunOutcome().BeginStep();
  for (int i = 0; i < 6; ++i) RunOutcome().Tell(OutcomeKind::Warning, "x is large", Asking::Program);
  RunOutcome().Tell(OutcomeKind::Error, "caught", Asking::Program);
  RunOutcome().Tell(OutcomeKind::Error, "caught", Asking::Program);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "held until the step ends";
  testing::internal::CaptureStderr();
  RunOutcome().EndStep();
  // The next calculation meets the same warning: said already.
  RunOutcome().BeginStep();
  RunOutcome().Tell(OutcomeKind::Warning, "x is large", Asking::Program);
  RunOutcome().Tell(OutcomeKind::UnitFinding, "m.txt, line 4: The dimensions of L [m] and t [s] are inconsistent.");
  RunOutcome().EndStep();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZOV: Warning: x is large\nZOV: caught\n"
            "ZOV: Unit check: m.txt, line 4: The dimensions of L [m] and t [s] are inconsistent.\n");
  EXPECT_EQ(Log(),
            "Warning: x is large\nError: caught\n"
            "Unit check: m.txt, line 4: The dimensions of L [m] and t [s] are inconsistent.\n");
  EXPECT_FALSE(RunOutcome().Failed());
  EXPECT_EQ(run.End(), 0);
}

// The error that ends a step's run is not said by the step: the failure says
// it once, after the run's subject and the place its error points at.
TEST_F(RunOutcomeTest, AFailureSaysItsErrorOnceAtItsPlace) {
  OpenLog();
  TRunScope run(RunRoad::CommandLineMacro, "/m/run.zmf");
  testing::internal::CaptureStderr();
  RunOutcome().BeginStep();
  RunOutcome().Tell(OutcomeKind::Warning, "There is a syntax error in this equation.", Asking::Program);
  RunOutcome().Tell(OutcomeKind::Error, "There is a syntax error in this equation.", Asking::Program);
  RunOutcome().NoteErrorPlace(-12, "/m/model.txt", 2);
  RunOutcome().EndStep("There is a syntax error in this equation.");
  RunOutcome().Fail("There is a syntax error in this equation.", 12);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZOV: /m/run.zmf: /m/model.txt, line 2: There is a syntax error in this equation.\n");
  EXPECT_EQ(Log(), "*** Error *** There is a syntax error in this equation.\n");
  EXPECT_EQ(RunOutcome().Reply(), "Error There is a syntax error in this equation.");
  EXPECT_EQ(run.End(), 1);
}

// A run that went on past what a person is shown as an error ends failed on
// a road nobody attends: said once at its own place when its step ends (the
// alert it repeats is not said again), also past a step whose error ONERROR
// would take; nothing when the step is dropped, and nothing more for a person.
TEST_F(RunOutcomeTest, WhatARunWentOnPastEndsItFailedOnce) {
  OpenLog();
  const std::string alert = "Syntax error in the $INTEGRALAUTOSTEP directive.";
  {
    TRunScope run(RunRoad::CommandLineMacro, "/m/run.zmf");
    testing::internal::CaptureStderr();
    RunOutcome().BeginStep();
    ShowAlert(alert, ErrorAlert, false);
    RunOutcome().FailGoingOn("/m/model.txt", 4, alert);
    RunOutcome().NoteErrorPlace(12, "/m/model.txt", 9);
    EXPECT_FALSE(RunOutcome().Failed()) << "said when its step ends";
    RunOutcome().EndStep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZOV: /m/run.zmf: /m/model.txt, line 4: " + alert + "\n");
    EXPECT_EQ(Log(), "Error: " + alert + "\n") << "a line of a run that went on";
    EXPECT_EQ(RunOutcome().ErrorLine(12), 9) << "the engine's error keeps its place";
    EXPECT_EQ(RunOutcome().Reply(), "Error " + alert);
    EXPECT_EQ(run.End(), 1);
  }
  {
    // The compile of a macro's document as its run starts: what its
    // statements meet is theirs to say.
    TRunScope run(RunRoad::CommandLine, "/m/model.txt");
    testing::internal::CaptureStderr();
    RunOutcome().BeginStep();
    RunOutcome().FailGoingOn("/m/model.txt", 4, alert);
    RunOutcome().DropStep();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(run.End(), 0);
  }
  ui.showsWindows = true;
  testing::internal::CaptureStderr();
  RunOutcome().FailGoingOn("/m/model.txt", 4, alert);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(ui.texts.empty());
  EXPECT_FALSE(RunOutcome().Failed());
}

// A failure the run goes on past (a table's failed runs, a RUN that could
// not start) ends it failed and is said once, its log line as the run's other
// lines; "*** Error ***" is the line of the failure that ends the run.
TEST_F(RunOutcomeTest, AFailureTheRunGoesOnPastIsALineOfTheRun) {
  OpenLog();
  TRunScope run(RunRoad::CommandLineMacro, "/m/run.zmf");
  testing::internal::CaptureStderr();
  RunOutcome().BeginStep();
  RunOutcome().FailAndGoOn("File /opt/x.sh was not found.");
  RunOutcome().FailAndGoOn("File /opt/x.sh was not found.");
  RunOutcome().EndStep();
  RunOutcome().Fail("Unrecognized command: MYCMD.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZOV: /m/run.zmf: File /opt/x.sh was not found.\nZOV: /m/run.zmf: Unrecognized command: MYCMD.\n");
  EXPECT_EQ(Log(), "Error: File /opt/x.sh was not found.\n*** Error *** Unrecognized command: MYCMD.\n");
  EXPECT_EQ(RunOutcome().FailureText(), "File /opt/x.sh was not found.");
  EXPECT_EQ(run.End(), 1);
}

// The failure of a document that could not be read names it; a subject the
// text names is not said twice; one message is one line.
TEST_F(RunOutcomeTest, AFailureNamesTheDocumentOnceInOneLine) {
  TRunScope run(RunRoad::CommandLine, "/m/model.zov");
  testing::internal::CaptureStderr();
  RunOutcome().Fail("This operation exceeds the limit.", 0, "/m/model.zov");
  RunOutcome().Fail("/m/model.zov is not a ZOV document.");
  RunOutcome().Fail("Run 3: no root.\n\nOne or more errors occurred in runs 3 of Table 1.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZOV: /m/model.zov: This operation exceeds the limit.\n"
            "ZOV: /m/model.zov is not a ZOV document.\n"
            "ZOV: /m/model.zov: Run 3: no root. One or more errors occurred in runs 3 of Table 1.\n");
  // The first failure is the reply.
  EXPECT_EQ(RunOutcome().Reply(), "Error /m/model.zov: This operation exceeds the limit.");
  EXPECT_EQ(run.End(), 1);
}

// The exit code: 0 done, 1 failed or stopped by a client's ABORT, 2 refused
// before anything ran; a request's reply "CalcsDone" or "Error" and why.
TEST_F(RunOutcomeTest, TheExitCodeAndTheReplyComeFromTheOutcome) {
  testing::internal::CaptureStderr();
  {
    TRunScope run(RunRoad::CommandLine, "/m/model.zov");
    EXPECT_EQ(run.End(), 0);
  }
  {
    TRunScope run(RunRoad::CommandLine, "/m/model.zov");
    RunOutcome().Fail(TRunOutcome::StopText("The solve", 0));
    EXPECT_EQ(run.End(), 1);
  }
  {
    TRunScope run(RunRoad::CommandLine, {});
    RunOutcome().Refuse("/SOLV is no switch of ZOV.");
    EXPECT_EQ(run.End(), 2);
  }
  {
    TRunScope run(RunRoad::Request, {});
    EXPECT_EQ(RunOutcome().Reply(), "CalcsDone");
    RunOutcome().Fail("x");
    EXPECT_EQ(RunOutcome().Reply(), "Error x");
  }
  {
    // A request refused before it ran: its client hears it in the reply.
    TRunScope run(RunRoad::Request, {});
    RunOutcome().Refuse("Unknown command HELLO.");
    EXPECT_EQ(RunOutcome().Reply(), "Error Unknown command HELLO.");
    EXPECT_EQ(run.End(), 2);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZOV: /m/model.zov: The solve was stopped by an ABORT request.\nZOV: /SOLV is no switch of ZOV.\nZOV: x\n");
  EXPECT_EQ(TRunOutcome::StopText("The macro", 15), "The macro was stopped by SIGTERM.");
  EXPECT_EQ(RunOutcome().Road(), RunRoad::Window) << "a scope's end ends its run";
}

// A person at the program hears in a box; a macro the person watches logs
// it too. Where nobody can answer, standard error.
TEST_F(RunOutcomeTest, APersonHearsInABoxAndNobodyOnStandardError) {
  ui.showsWindows = true;
  const TShowing box{.AlertKind = 0, .Sound = false};
  RunOutcome().Tell(OutcomeKind::Error, "Seen", Asking::Person, box);
  OpenLog();
  MacroRunning = true;
  RunOutcome().Tell(OutcomeKind::Error, "Seen and logged", Asking::Person, box);
  MacroRunning = false;
  EXPECT_EQ(Log(), "Error: Seen and logged\n") << "logged once, with its box";
  MacroLogOpen = false;
  testing::internal::CaptureStderr();
  ui.showsWindows = false;
  RunOutcome().Tell(OutcomeKind::Warning, "Unseen", Asking::Person, box);
  // A run nobody attends: nobody hears in a box, whatever the display.
  ui.showsWindows = true;
  TRunScope run(RunRoad::Request, {});
  EXPECT_FALSE(Ui().PersonCanAnswer(Asking::Person));
  RunOutcome().Tell(OutcomeKind::Information, "Unseen too", Asking::Person, box);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZOV: Warning: Unseen\nZOV: Unseen too\n");
  EXPECT_EQ(ui.texts, (std::vector<std::string>{"Seen", "Seen and logged"}));
}

// A listener a test installs: it hears what the runs tell, where the owner
// sends it, and shows or prints nothing.
class HeardListener : public TOutcomeListener {
 public:
  void Show(OutcomeKind, const std::string& text, const TShowing& showing) override {
    shown.push_back(text);
    if (showing.After) showing.After();
  }
  int Ask(const Question& q) override {
    asked.push_back(q.text);
    return mrOK;
  }
  void SayOnStandardError(const std::string& line) override { said.push_back(line); }
  bool Log(const std::string& line, bool) override {
    logged.push_back(line);
    return true;
  }
  std::vector<std::string> shown, asked, said, logged;
};

// Who hears is the installed listener: the person's box and warnings window
// in a person's window, standard error and the log on a road nobody attends;
// nothing else shows or prints an error, a warning or a failure.
TEST_F(RunOutcomeTest, TheInstalledListenerHearsWhatARunTells) {
  HeardListener heard;
  SetOutcomeListener(&heard);
  testing::internal::CaptureStderr();
  ui.showsWindows = true;
  bool inWindow = false;
  TShowing warningsWindow;
  warningsWindow.After = [&inWindow] { inWindow = true; };
  ShowAlert("The file was not found.", ErrorAlert, false);
  RunOutcome().TellWarning("x is large", {}, warningsWindow);
  RunOutcome().Fail("no root");
  EXPECT_EQ(heard.asked, (std::vector<std::string>{"The file was not found."}));
  EXPECT_EQ(heard.shown, (std::vector<std::string>{"x is large", "no root"}));
  EXPECT_TRUE(inWindow) << "the listener showed the warnings window's line";
  MacroLogOpen = true;
  {
    TRunScope run(RunRoad::CommandLineMacro, "/m/run.zmf");
    ShowAlert("The file was not found.", ErrorAlert, false);
    inWindow = false;
    RunOutcome().TellWarning("x is large", {}, warningsWindow);
    RunOutcome().Fail("no root");
    EXPECT_EQ(run.End(), 1);
  }
  SetOutcomeListener(nullptr);
  EXPECT_FALSE(inWindow) << "nobody attends: no warnings window";
  EXPECT_EQ(heard.said, (std::vector<std::string>{"The file was not found.", "Warning: x is large",
                                                  "/m/run.zmf: no root"}));
  EXPECT_EQ(heard.logged, (std::vector<std::string>{"Error: The file was not found.", "Warning: x is large",
                                                    "*** Error *** no root"}));
  EXPECT_EQ(heard.asked.size(), 1u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(ui.texts.empty()) << "no box but the listener's";
}

// One rule says whether a person answers or hears: not while a run nobody
// attends goes on, even where a road put the quiet flag back before its end.
TEST_F(RunOutcomeTest, NobodyAnswersWhileARunNobodyAttendsGoesOn) {
  ui.showsWindows = true;
  EXPECT_TRUE(Ui().PersonCanAnswer(Asking::Person));
  TRunScope run(RunRoad::CommandLine, "/m/model.zov");
  QuietMode = false;
  EXPECT_FALSE(Ui().PersonCanAnswer(Asking::Person));
  EXPECT_EQ(ShowQuestion("Save the changes?", "ZOV"), mrCancel);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowAlert("Disk is full", ErrorAlert, false), mrOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZOV: Disk is full\n");
  EXPECT_TRUE(ui.texts.empty()) << "no box waits";
}

// A run begun inside a run (a client's request served while a macro of the
// command line goes on) nests: the outer run keeps what it held, its
// failure, its steps, road and flags; the inner's exit code and reply are
// its own.
TEST_F(RunOutcomeTest, ARunInsideARunKeepsTheOuterRunWhole) {
  testing::internal::CaptureStderr();
  TRunScope outer(RunRoad::CommandLineMacro, "/m/run.zmf");
  RunOutcome().BeginStep();
  RunOutcome().Tell(OutcomeKind::Warning, "x is large", Asking::Program);
  RunOutcome().Fail("The macro failed.");
  {
    TRunScope inner(RunRoad::Request, "/m/model.zov");
    EXPECT_TRUE(DDERunning);
    EXPECT_FALSE(RunOutcome().Failed());
    EXPECT_EQ(RunOutcome().Reply(), "CalcsDone");
    EXPECT_EQ(inner.End(), 0);
  }
  {
    TRunScope inner(RunRoad::Request, "/m/model.zov");
    RunOutcome().BeginStep();
    RunOutcome().Tell(OutcomeKind::Error, "The request's error.", Asking::Program);
    RunOutcome().Fail("The request failed.");
    EXPECT_EQ(RunOutcome().Reply(), "Error The request failed.");
    EXPECT_EQ(inner.End(), 1);
  }
  EXPECT_EQ(RunOutcome().Road(), RunRoad::CommandLineMacro);
  EXPECT_TRUE(QuietMode);
  EXPECT_FALSE(DDERunning);
  EXPECT_EQ(RunOutcome().FailureText(), "The macro failed.");
  RunOutcome().EndStep();
  EXPECT_EQ(outer.End(), 1);
  EXPECT_EQ(RunOutcome().Road(), RunRoad::Window);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZOV: /m/run.zmf: The macro failed.\n"
            "ZOV: /m/model.zov: The request failed.\nZOV: The request's error.\n"
            "ZOV: Warning: x is large\n");
}

// A name outside code page 1252 reaches standard error and the reply as the
// system gave it.
TEST_F(RunOutcomeTest, NamesAreSpelledAsGiven) {
  const std::string name = NameFromUtf8("/m/W\xC5\x82odek.zov");
  ASSERT_TRUE(HoldsNameEscape(name));
  EXPECT_EQ(TRunOutcome::Spelled(name), "/m/W\xC5\x82odek.zov");
  TRunScope run(RunRoad::Request, name);
  testing::internal::CaptureStderr();
  RunOutcome().Fail(name + " was not saved: its folder does not exist.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZOV: /m/W\xC5\x82odek.zov was not saved: its folder does not exist.\n");
  EXPECT_EQ(RunOutcome().Reply(), "Error /m/W\xC5\x82odek.zov was not saved: its folder does not exist.");
}

// A step that hears many distinct messages, each twice, finds the repeats
// without reading every held one: twice the messages, at most about twice
// the comparisons.
TEST_F(RunOutcomeTest, AStepFindsARepeatWithoutReadingEveryHeldMessage) {
  const auto comparisons = [](int n) {
    TRunScope run(RunRoad::CommandLine, "/m/model.txt");
    RunOutcome().BeginStep();
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < n; ++i)
        RunOutcome().Tell(i % 2 ? OutcomeKind::Warning : OutcomeKind::UnitFinding, "x" + std::to_string(i) + " is large",
                          Asking::Program);
    const std::size_t count = RunOutcome().HeldComparisons();
    RunOutcome().DropStep();
    return count;
  };
  const std::size_t n = comparisons(2000), twice = comparisons(4000);
  EXPECT_GE(n, 2000u) << "each repeat is compared with what it repeats";
  EXPECT_LE(twice, 2 * n + 16);
}

// Standard error folds the lines of a loop as the log does: after ten
// passes only a count, said when the loop ends or the run does.
TEST_F(RunOutcomeTest, StandardErrorFoldsALoopAsTheLogDoes) {
  testing::internal::CaptureStderr();
  {
    TRunScope run(RunRoad::CommandLineMacro, "/m/run.zmf");
    for (int i = 0; i < 1000; ++i) TRunOutcome::SayOnStandardError("again");
    TRunOutcome::SayOnStandardError("other");
    for (int i = 0; i < 12; ++i) TRunOutcome::SayOnStandardError("last");
  }
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "ZOV: again\n";
  expected += "ZOV: (the line above was repeated 990 more times)\nZOV: other\n";
  for (int i = 0; i < 10; ++i) expected += "ZOV: last\n";
  expected += "ZOV: (the line above was repeated 2 more times)\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}


// A run inside another leaves the outer's folding as it was: standard error
// reads as if the inner's lines had been the outer's own.
TEST_F(RunOutcomeTest, ARunInsideARunKeepsTheOuterFolding) {
  for (const std::vector<std::string>& inner : {std::vector<std::string>{}, std::vector<std::string>{"served"}}) {
    const auto heard = [&](bool nested) {
      HeardListener heard;
      SetOutcomeListener(&heard);
      {
        TRunScope run(RunRoad::CommandLineMacro, "/m/run.zmf");
        for (int i = 0; i < 25; ++i) TRunOutcome::SayOnStandardError("again");
        if (nested) {
          TRunScope request(RunRoad::Request, "/m/model.zov");
          for (const std::string& line : inner) TRunOutcome::SayOnStandardError(line);
        } else {
          for (const std::string& line : inner) TRunOutcome::SayOnStandardError(line);
        }
        for (int i = 0; i < 25; ++i) TRunOutcome::SayOnStandardError("again");
      }
      SetOutcomeListener(nullptr);
      return heard.said;
    };
    const std::vector<std::string> plain = heard(false);
    EXPECT_EQ(heard(true), plain) << inner.size();
    EXPECT_LE(plain.size(), 25u) << "the outer's loop is folded";
  }
}

}  // namespace
