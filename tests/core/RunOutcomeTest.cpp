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
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(RunOutcome().Tell(OutcomeKind::Warning, "x is large", Asking::Program));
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
  EXPECT_TRUE(RunOutcome().Fail("There is a syntax error in this equation.", 12));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZOV: /m/run.zmf: /m/model.txt, line 2: There is a syntax error in this equation.\n");
  EXPECT_EQ(Log(), "*** Error *** There is a syntax error in this equation.\n");
  EXPECT_EQ(RunOutcome().Reply(), "Error There is a syntax error in this equation.");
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
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ZOV: /m/model.zov: The solve was stopped by an ABORT request.\nZOV: /SOLV is no switch of ZOV.\nZOV: x\n");
  EXPECT_EQ(TRunOutcome::StopText("The macro", 15), "The macro was stopped by SIGTERM.");
  EXPECT_EQ(RunOutcome().Road(), RunRoad::Window) << "a scope's end ends its run";
}

// A person at the program hears in a box; a macro the person watches logs
// it too. Where nobody can answer, standard error.
TEST_F(RunOutcomeTest, APersonHearsInABoxAndNobodyOnStandardError) {
  ui.showsWindows = true;
  EXPECT_TRUE(RunOutcome().Tell(OutcomeKind::Error, "Seen"));
  OpenLog();
  MacroRunning = true;
  EXPECT_TRUE(RunOutcome().Tell(OutcomeKind::Error, "Seen and logged"));
  MacroRunning = false;
  EXPECT_EQ(Log(), "Error: Seen and logged\n");
  MacroLogOpen = false;
  testing::internal::CaptureStderr();
  ui.showsWindows = false;
  EXPECT_FALSE(RunOutcome().Tell(OutcomeKind::Warning, "Unseen"));
  // A run nobody attends: nobody hears in a box, whatever the display.
  ui.showsWindows = true;
  TRunScope run(RunRoad::Request, {});
  EXPECT_FALSE(RunOutcome().PersonHears(Asking::Person));
  EXPECT_FALSE(RunOutcome().Tell(OutcomeKind::Information, "Unseen too"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZOV: Warning: Unseen\nZOV: Unseen too\n");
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

}  // namespace
