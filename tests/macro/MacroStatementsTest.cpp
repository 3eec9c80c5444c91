#include <gtest/gtest.h>

#include <functional>

#include "MacroFixture.h"
#include "core/TextUtils.h"
#include "core/Globals.h"
#include "core/ScopedValue.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "macro/MacroStatements.h"

namespace {

using Lines = std::vector<std::string>;

TEST_F(MacroTest, Assignments) {
  Run({"X = 2", "ASSIGN Y = X * 3", "Z = 0", "S$ = 'abc'"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  VariableHndl x = MainVariable("X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Value, 2);
  EXPECT_EQ(x->HoldValue, 2);
  EXPECT_EQ(x->InUse, -4);
  EXPECT_EQ(Value("Y"), 6);
  EXPECT_EQ(Value("Z"), 0);  // not the zero marker of the evaluator
  EXPECT_EQ(PooledString(static_cast<Integer>(Value("S$"))), "abc");
  EXPECT_EQ(LogBody(), (Lines{"X = 2", "ASSIGN Y = X * 3", "Z = 0", "S$ = 'abc'"}));
  // The compile keeps what the macro set.
  Lines names;
  for (const MacroSetVariable& set : MacroRun.Variables) names.push_back(set.Name);
  EXPECT_EQ(names, (Lines{"X", "Y", "Z", "S$"}));

  Run({"Y = Z2 + 1"});
  EXPECT_EQ(ErrorNo, UndefinedLocalError);
  EXPECT_NE(Message().find("Z2 is not defined"), std::string::npos) << Message();
  EXPECT_EQ(Value("Y"), 6);
  // A new run starts its own list.
  EXPECT_TRUE(MacroRun.Variables.empty());
}

// A subscript of the element assigned that is a name stands for that
// variable's value; a name without one is an error naming it, and nothing is
// assigned. A model array named as a table kind takes its elements' lines.
TEST_F(MacroTest, ArrayElementTargetsTakeTheirSubscriptsValues) {
  SolveText("X[1] = 1\rX[2] = 2\rPARAMETRIC[1,2] = 0\ry = X[1] + X[2]");
  ASSERT_EQ(ErrorNo, 0) << Message();
  Run({"N = 2", "X[N] = 7", "PARAMETRIC[1,N] = 4"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("X[2]"), 7);
  EXPECT_EQ(Value("PARAMETRIC[1,2]"), 4);
  EXPECT_EQ(LogBody(), (Lines{"N = 2", "X[N] = 7", "PARAMETRIC[1,N] = 4"}));
  const struct {
    const char* line;
    const char* message;
  } refused[] = {
      {"X[NoSuch] = 5", "Index NoSuch of variable X[NoSuch] is not defined."},
      {"ASSIGN X[NoSuch] = 5", "Index NoSuch of variable X[NoSuch] is not defined."},
      {"PARAMETRIC[1,NoSuch] = 5", "Index NoSuch of variable PARAMETRIC[1,NoSuch] is not defined."},
  };
  for (const auto& r : refused) {
    Run({r.line, "W = 1"});
    EXPECT_EQ(Message(), r.message) << r.line;
    EXPECT_EQ(MainVariable("W"), nullptr) << r.line << ": the run went on";
    EXPECT_EQ(Value("X[2]"), 7) << r.line;
    EXPECT_EQ(Value("PARAMETRIC[1,2]"), 4) << r.line;
  }
}

// Past the variable limit, an assignment to a new name says the limit (as
// SOLVE does), not that the command is unknown; ONERROR catches it.
TEST_F(MacroTest, AnAssignmentPastTheVariableLimitSaysTheLimit) {
  Run({"A = 1"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  const ScopedValue<Integer> limit(MaxVars, MainBlock->NVars);
  Run({"A = 5", "B = 2", "A = 6"});
  EXPECT_EQ(ErrorNo, TooManyVariablesError);
  EXPECT_EQ(Message().rfind("ZOV provides memory space for up to " + std::to_string(MaxVars) + " variables.", 0), 0u)
      << Message();
  EXPECT_EQ(Value("A"), 5);
  Run({"ONERROR GOTO 10", "B = 2", "A = 6", "10:", "A = 7"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("A"), 7);
}

TEST_F(MacroTest, ProcedureCall) {
  SolveText("PROCEDURE P(A: B, C)\rB = A * 2\rC = A + 1\rEND\rz = 1");
  ASSERT_EQ(ErrorNo, 0) << Message();
  RunMacroLine("CALL P(3: Q, R)", false);
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("Q"), 6);
  EXPECT_EQ(Value("R"), 4);
}

TEST_F(MacroTest, IfConditions) {
  RunMacroLine("A = 0; B = 0; C = 3; X = 3; Y = 2; S$ = 'abc'", false);
  ASSERT_EQ(ErrorNo, 0) << Message();
  struct Case {
    const char* condition;
    bool expected;
  } cases[] = {
      {"A > 1 AND B > 2 OR C = 3", true},  // (A AND B) OR C
      {"(A > 1 AND B > 2) OR C = 3", true},
      {"A > 1 AND (B > 2 OR C = 3)", false},
      {"C = 3 OR A > 1 AND B > 2", false},  // left to right: (C OR A) AND B
      {"((C = 3))", true},
      {"X > Y + 1", false},  // the right side is one value: 3 > 3
      {"X >= Y + 1", true},
      {"X <> 3", false},
      {"X <= 2.5", false},
      {"S$ = 'abc'", true},
      {"S$ = 'abd'", false},
      {"S$ <> 'abd'", true},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    RunMacroLine(std::string("IF ") + c.condition + " THEN R = 1 ELSE R = 2", false);
    EXPECT_EQ(ErrorNo, 0) << c.condition << ": " << Message();
    EXPECT_EQ(Value("R"), c.expected ? 1 : 2) << c.condition;
  }

  RunMacroLine("R = 0", false);
  struct Fault {
    const char* line;
    const char* message;
  } faults[] = {
      {"IF (A > 1 THEN R = 5", "Unbalanced parentheses in the IF condition."},
      {"IF A > 1 AND (B > 2 THEN R = 5", "Unbalanced parentheses in the IF condition."},
      {"IF A > 1 R = 5", nullptr},
      {"IF A THEN R = 5", "There is a syntax error in this equation."},
  };
  for (const Fault& f : faults) {
    Run({f.line});
    EXPECT_NE(ErrorNo, 0) << f.line;
    if (f.message) EXPECT_EQ(LogBody().back(), std::string("*** Error *** ") + f.message) << f.line;
    EXPECT_EQ(Value("R"), 0) << f.line;
  }
  EXPECT_EQ(ErrorNo, SyntaxError);

  // A condition of very many terms is refused, not recursed into.
  std::string longCondition = "A = 0";
  for (int k = 0; k < 100000; ++k) longCondition += " AND A = 0";
  RunMacroLine("IF " + longCondition + " THEN R = 9", false);
  EXPECT_EQ(Message(), "The IF condition has more than 200 AND and OR operators.");
  std::string fine = "A = 0";
  for (int k = 0; k < 200; ++k) fine += k % 2 ? " OR A = 0)" : " AND (A = 0";
  RunMacroLine("IF " + fine + " THEN R = 9", false);
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("R"), 9);
}

TEST_F(MacroTest, IfQueuesOneBranch) {
  // Statements after the IF on its line run before its branch; the branch
  // keeps its letter case.
  Run({"X = 0", "IF X = 0 THEN LOG Then Branch ELSE LOG else; LOG same line", "IF X > 5 THEN LOG never",
       "LOG end"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(LogBody(), (Lines{"X = 0", "IF X = 0 THEN LOG Then Branch ELSE LOG else", "same line", "Then Branch",
                              "IF X > 5 THEN LOG never", "end"}));
}

TEST_F(MacroTest, PauseWaitsOnTheHostsClock) {
  const Cardinal start = host.clock;
  RunMacroLine("PAUSE 2.5", false);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_GE(host.slept, 2500u);
  EXPECT_LE(host.slept, 2510u);
  EXPECT_EQ(host.clock - start, host.slept);  // across the wrap of the count


  for (const char* bad : {"PAUSE", "PAUSE x", "PAUSE 2s"}) {
    RunMacroLine(bad, false);
    EXPECT_EQ(ErrorNo, ExplainedError) << bad;
    EXPECT_EQ(ErrorText.str(), GetMessageText(PauseValueError)) << bad;
  }

  // Esc ends the wait with "cancelled".
  host.slept = 0;
  host.escapeAfter = 300;
  RunMacroLine("PAUSE 60", false);
  EXPECT_EQ(ErrorNo, CancelledError);
  EXPECT_LT(host.slept, 400u);
  AbortFlag = false;
}

// Nobody can press Esc or Stop: the wait wakes for nothing of its own, where
// the one a person watches looks every few milliseconds.
TEST_F(MacroTest, APauseNobodyWatchesWaitsWithoutWaking) {
  host.naps = host.waits = 0;
  host.slept = 0;
  RunMacroLine("PAUSE 60", false);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(host.naps, 0);
  EXPECT_EQ(host.waits, 1);
  EXPECT_GE(host.slept, 60000u);

  ui.showsWindows = true;
  MacroRunning = true;
  host.naps = host.waits = 0;
  RunMacroLine("PAUSE 0.1", false);
  MacroRunning = false;
  EXPECT_EQ(host.waits, 0);
  EXPECT_GE(host.naps, 10);
}

// A word UNITS does not know changes nothing, as before, and the run says
// so: a warning in the log and on standard error, the words it knows still
// taken.
TEST_F(MacroTest, UnitsSaysWhichWordsItDidNotKnow) {
  ActiveUnitInfo.Units = UnitType::SI;
  ActiveUnitInfo.Trig = TrigType::Radians;
  testing::internal::CaptureStderr();
  Run({"UNITS ENG", "UNITS DEG eng si", "UNITS MASS"});
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::SI);
  EXPECT_EQ(ActiveUnitInfo.Trig, TrigType::Degrees);
  const std::string words = "; its words are C, F, K, R, KPA, PSIA, BAR, ATM, MASS, MOLAR, RAD, DEG, PA, MPA, J and KJ.";
  const std::string eng = "UNITS changed nothing for ENG, which is no word of its own" + words;
  const std::string two = "UNITS changed nothing for ENG and SI, which are no words of its own" + words;
  EXPECT_EQ(LogBody(), (Lines{"Setting the Unit Sytem to  ENG", "Warning: " + eng,
                              "Setting the Unit Sytem to  DEG eng si", "Warning: " + two,
                              "Setting the Unit Sytem to  MASS"}));
  EXPECT_EQ(errors, "ZOV: Warning: " + eng + "\nZOV: Warning: " + two + "\n");
}

TEST_F(MacroTest, QuitStopSolveUnitsAndBeep) {
  ActiveUnitInfo.Units = UnitType::Eng;
  // QUIT ends the run as asked: no error, and nothing after it runs, on
  // its line or the next.
  Run({"UNITS SI", "UNITS F PSIA MASS DEG KJ", "SOLVE", "BEEP 3", "QUIT; X = 2", "X = 1"});
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::SI);
  EXPECT_EQ(ActiveUnitInfo.TUnits, TUnitType::CF);
  EXPECT_EQ(host.calls, (Lines{"solve", "exit"}));
  EXPECT_EQ(MainVariable("X"), nullptr);
  EXPECT_EQ(LogBody(),
            (Lines{"Setting the Unit Sytem to  SI",
                   "Warning: UNITS changed nothing for SI, which is no word of its own; its words are C, F, K, R, KPA, "
                   "PSIA, BAR, ATM, MASS, MOLAR, RAD, DEG, PA, MPA, J and KJ.",
                   "Setting the Unit Sytem to  F PSIA MASS DEG KJ", "Solving ", "BEEP 3", "Quitting"}));
  // A QUIT an IF takes, and one of a line run alone (a client's request).
  host.calls.clear();
  Run({"IF 1 = 1 THEN QUIT ELSE X = 3", "X = 1"});
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(host.calls, (Lines{"exit"}));
  EXPECT_EQ(MainVariable("X"), nullptr);
  host.calls.clear();
  RunMacroLine("QUIT; X = 4", false);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(host.calls, (Lines{"exit"}));
  EXPECT_EQ(MainVariable("X"), nullptr);

  for (const Lines& lines : {Lines{"X = 1", "stop", "X = 2"}, Lines{"ONERROR GOTO 10", "X = 1", "STOP", "X = 2", "10:", "X = 3"}}) {
    Run(lines);
    EXPECT_EQ(ErrorNo, CancelledError);
    EXPECT_EQ(Value("X"), 1);
  }
  // The jump taken off again for the runs after it.
  Run({"ONERROR GOTO 0"});

  // QUIT ends the run under ONERROR too, which would take it back to its
  // work for ever (the Stop button bounds the old loop here).
  host.calls.clear();
  host.stopAt = host.pumped + 60;
  Run({"P = 2", "ONERROR GOTO 10", "OPEN nothere.txt", "10:", "SOLVE", "QUIT"});
  host.stopAt = 0;
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(host.calls, (Lines{"solve", "exit"}));
  EXPECT_EQ(LogBody().back(), "Quitting");
}

// A solve whose residual check fails is the SOLVE statement's error: the run
// stops there unless ONERROR takes it; a solve that meets the check goes on.
TEST_F(MacroTest, SolveMissingTheResidualToleranceFails) {
  struct SolvingHost : RecordingMacroHost {
    void Solve() override {
      RecordingMacroHost::Solve();
      run();
    }
    std::function<void()> run;
  } solving;
  SetMacroHost(&solving);
  MacroStart = true;  // the check's alert goes to the log
  std::string model = "exp(x) = -1";
  solving.run = [&] { SolveText(model); };

  Run({"SOLVE", "Z = 1"});
  EXPECT_EQ(ErrorNo, ConstrainedEquationError);
  EXPECT_EQ(MainVariable("Z"), nullptr);
  // Said as every road says it: without the message's trailing blanks.
  EXPECT_EQ(LogBody().back(), "*** Error *** " + TrimText(GetMessageText(ConstrainedEquationError)));

  Run({"ONERROR GOTO 10", "SOLVE", "Z = 1", "10: Y = 2"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(MainVariable("Z"), nullptr);
  EXPECT_EQ(Value("Y"), 2);

  model = "exp(x) = 2";
  Run({"SOLVE", "Z = 1"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("Z"), 1);
}

TEST_F(MacroTest, MessageDialogUnattendedAndAttended) {
  // Unattended: the text goes to the log, the answer is the right-hand button.
  Run({"X = MESSAGEDIALOG([Yes, No], Continue?)", "MESSAGEDIALOG Press OK to continue",
       "Y = MessageDialog([Done], 'Finished')", "MESSAGEDIALOG(All is well)", "MESSAGEDIALOG Result (final)",
       "MESSAGEDIALOG([OK], Done (all))"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("X"), 2);
  EXPECT_EQ(Value("Y"), 1);
  EXPECT_EQ(MainVariable("X")->InUse, -4);
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_EQ(LogBody(), (Lines{"X = MESSAGEDIALOG([Yes, No], Continue?)", "Continue?",
                              "MESSAGEDIALOG Press OK to continue", "Press OK to continue",
                              "Y = MessageDialog([Done], 'Finished')", "Finished", "MESSAGEDIALOG(All is well)",
                              "All is well", "MESSAGEDIALOG Result (final)", "Result (final)",
                              "MESSAGEDIALOG([OK], Done (all))", "Done (all)"}));

  ui.showsWindows = true;
  host.dialogAnswer = 1;
  RunMacroLine("S$ = 'Go on?'; X = MESSAGEDIALOG([Go, Stop, Later], S$)", false);
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("X"), 1);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].first, "Go on?");
  EXPECT_EQ(host.dialogs[0].second, (Lines{"Go", "Stop", "Later"}));

  for (const char* bad : {"MESSAGEDIALOG", "MESSAGEDIALOG([Yes, No)", "MESSAGEDIALOG([Yes, No])", "1 = MESSAGEDIALOG x"}) {
    RunMacroLine(bad, false);
    EXPECT_EQ(Message(), "Syntax error in the MessageDialog macro command.") << bad;
  }
  EXPECT_EQ(host.dialogs.size(), 1u);
}

TEST_F(MacroTest, CheckAndClearCompileTheModel) {
  SolveText("z = 2*Y\rY = 5");
  RunMacroLine("CHECK", false);
  EXPECT_EQ(ErrorNo, 0) << Message();
  RunMacroLine("CLEAR", false);
  EXPECT_EQ(ErrorNo, 0) << Message();
  RunMacroLine("CLEAR X", false);
  EXPECT_EQ(ErrorNo, UnrecognizedMacroCommandError);
}

}  // namespace
