#include <gtest/gtest.h>

#include "MacroFixture.h"
#include "core/Separators.h"
#include "platform/CodePage1252.h"
#include "macro/MacroPrepass.h"
#include "tests/support/FileSizeLimit.h"


namespace {

using Lines = std::vector<std::string>;

TEST(MacroPrepass, RepeatUntilBecomesLabelsAndJumps) {
  Lines lines = {"X = 0", "REPEAT", "X = X + 1", "UNTIL X>5", "Y = X"};
  ExpandRepeatUntil(lines);
  EXPECT_EQ(lines, (Lines{"X = 0", "85001:", "X = X + 1", "IF X>5 THEN GOTO 85002//NOLOG", "GOTO 85001", "85002:",
                          "Y = X"}));

  // Nested loops each get their own pair; letter case after UNTIL is kept.
  lines = {"repeat", " Repeat ", "a = 1", "until a > b", "UNTIL c = 'x'"};
  ExpandRepeatUntil(lines);
  EXPECT_EQ(lines, (Lines{"85001:", "85003:", "a = 1", "IF a > b THEN GOTO 85004//NOLOG", "GOTO 85003", "85004:",
                          "IF c = 'x' THEN GOTO 85002//NOLOG", "GOTO 85001", "85002:"}));

  // Only a line that is exactly REPEAT counts; an UNTIL without one stays.
  lines = {"REPEATS", "UNTIL X > 1"};
  ExpandRepeatUntil(lines);
  EXPECT_EQ(lines, (Lines{"REPEATS", "UNTIL X > 1"}));
}

TEST(MacroPrepass, ArgumentsAreReplacedOnceFromTheLeft) {
  struct Case {
    const char* line;
    Lines arguments;
    const char* expected;
  } cases[] = {
      {"X = %%1 + %%2", {"3", "4"}, "X = 3 + 4"},
      {"X = %%1 + %%3 + %%2", {"3", "4"}, "X = 3 + %%3 + %%2"},  // no third: the rest stays
      {"F(%%1,%%2)", {"a", "b"}, "F(a,%%2)"},  // "2)" is no number
      {"A[%%1..%%2]", {"1", "9"}, "A[1..%%2]"},
      {"%%1..%%2", {"1", "9"}, "1..9"},
      {"%%1 %%1", {"%%1"}, "%%1 %%1"},  // an argument's own reference is not expanded again
      {"%%2 %%1", {"%%2", "x"}, "x %%2"},
      {"%%0 x", {"a"}, "%%0 x"},
      {"%% x", {"a"}, "%% x"},
  };
  for (const Case& c : cases) EXPECT_EQ(SubstituteMacroArguments(c.line, c.arguments), c.expected) << c.line;
}

TEST_F(MacroTest, LabelErrorsStopTheRunBeforeAnyStatement) {
  struct Case {
    Lines lines;
    Integer error;
    const char* message;
  } cases[] = {
      {{"X = 1", "10A: Y = 2"}, GotoLabelError, nullptr},
      {{"X = 1", "15:", "LABEL 15"}, DuplicateLabelError, "There is more than one equation with label 15"},
      {{"X = 1", "LABEL 7", "7: Y = 1"}, DuplicateLabelError, "There is more than one equation with label 7"},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    Run(c.lines);
    EXPECT_EQ(ErrorNo, c.error) << c.lines[1];
    if (c.message) EXPECT_EQ(ErrorText.str(), c.message);
    EXPECT_EQ(MainVariable("X"), nullptr) << "a statement ran";
    ASSERT_FALSE(LogBody().empty());
    EXPECT_EQ(LogBody().back(), "*** Error *** " + ErrorText.str());
  }

  Lines many;
  for (int k = 1; k <= 101; ++k) many.push_back(std::to_string(k) + ":");
  Run(many);
  EXPECT_EQ(ErrorNo, ExplainedError);
  EXPECT_EQ(ErrorText.str(), "The maximum number of labels in a macro command set is 100");
  many.pop_back();
  Run(many);
  EXPECT_EQ(ErrorNo, 0);

  // So do endless REPEATs, at once: the text is not scanned once per loop,
  // only once per label the limit allows.
  constexpr long long repeats = 200000;
  RepeatUntilLinesScanned = 0;
  Run(Lines(repeats, "REPEAT"));
  EXPECT_EQ(ErrorText.str(), "The maximum number of labels in a macro command set is 100");
  EXPECT_LE(RepeatUntilLinesScanned, (2 * MaxMacroLabels + 2) * repeats);
}

TEST_F(MacroTest, LabelsAndJumps) {
  // "A10:" is no label; "10: X = 1" runs its statement; GO TO and LABEL n jump.
  Run({"N = 0", "GOTO 10", "N = 100", "10: N = N + 1", "IF N < 3 THEN GO TO 10", "LABEL 20", "A10: = 1"});
  EXPECT_EQ(Value("N"), 3);
  EXPECT_EQ(ErrorNo, UnrecognizedMacroCommandError) << Message();

  Run({"GOTO10"});
  EXPECT_EQ(Message(), "Unrecognized command: GOTO10.");
  Run({"GOTO 11"});
  EXPECT_EQ(Message(), "An equation with label 11 was not found.");
}

TEST_F(MacroTest, RepeatLoopRuns) {
  Run({"X = 0", "REPEAT", "X = X + 1", "UNTIL X>5", "Y = X"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("Y"), 6);
  // The UNTIL test writes no log line.
  const Lines log = LogBody();
  EXPECT_EQ(std::count(log.begin(), log.end(), "X = X + 1"), 6);
  for (const std::string& line : log) EXPECT_EQ(line.find("IF"), std::string::npos) << line;
}

TEST_F(MacroTest, DispatchOrder) {
  struct Case {
    const char* statement;
    const char* message;
  } cases[] = {
      {"MYCMD 5", "Unrecognized command: MYCMD 5."},
      {"SOLVETABLE 'Table 1' 1..3", "ALTERVAL macro command cannot be processed;  Parametric table does not exist"},
      // RUN's, not an assignment (RUN stays unset below); a program that
      // cannot start is no error of the macro's.
      {"RUN = 5", ""},
      {"NEWPLOT 'x'", "Can not plot because Parametric table does not exist."},
      {"RenamePlot 'x' 'y'", "Plot 'x' was not found."},
      // No such table: the cell row passes it on, an array element takes it.
      {"Parametric[1,2] = 3", ""},
      {"Excel.Sort", "Unrecognized EXCEL command"},
      {"UNITS", "Unrecognized command: UNITS."},
      {"SOLVEX", "Unrecognized command: SOLVEX."},
      {"UNTIL X > 1", "Unrecognized command: UNTIL X > 1."},
  };
  for (const Case& c : cases) {
    RunMacroLine(c.statement, false);
    EXPECT_EQ(Message(), c.message) << c.statement;
  }
  EXPECT_NE(Value("RUN"), 5);
  RunMacroLine("SOLVE", false);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(host.calls, Lines{"solve"});

  // Every row in its place, numbered in order.
  const auto table = MacroDispatchTable();
  ASSERT_EQ(table.size(), 69u);
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].Row, static_cast<Integer>(i) + 1);
  EXPECT_STREQ(table[5].Keyword, "SOLVETABLE");
  EXPECT_STREQ(table[6].Keyword, "SOLVE");
  EXPECT_STREQ(table[68].Keyword, "STOP");
}

TEST_F(MacroTest, StatementSeparators) {
  RunMacroLine("X = 1; Y = 2", false);
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("X"), 1);
  EXPECT_EQ(Value("Y"), 2);

  // An error stops the rest of the line.
  RunMacroLine("A = 1; MYCMD; B = 2", false);
  EXPECT_EQ(Message(), "Unrecognized command: MYCMD.");
  EXPECT_EQ(MainVariable("B"), nullptr);

  // With the comma notation the separator is a colon and a blank: a path stays whole.
  SetDecimalSeparator(',');
  RunMacroLine("LOG C:\\DATA\\A.CSV: Z = 1,5", false);
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("Z"), 1.5L);
  SetDecimalSeparator('.');
}

TEST_F(MacroTest, ArgumentsOfTheRun) {
  Run({"X = %%1 + %%2", "LOG %%1 and %%3"}, {"3", "4"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("X"), 7);
  EXPECT_EQ(LogBody(), (Lines{"X = 3 + 4", "3 and %%3"}));
}

TEST_F(MacroTest, OnErrorJumpsOnceAndEndsWithItsRun) {
  testing::internal::CaptureStderr();
  Run({"ONERROR GOTO 20", "MYCMD", "X = 1", "20: Y = 2"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(MainVariable("X"), nullptr);
  EXPECT_EQ(Value("Y"), 2);
  // The error ONERROR took is the macro's own: a line of information in the
  // log, once, and nothing on standard error.
  EXPECT_EQ(LogBody(), (Lines{"ONERROR GOTO 20", "Information: Unrecognized command: MYCMD.", "Y = 2"}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  Run({"ONERROR GOTO 20", "MYCMD"});
  EXPECT_EQ(Message(), "An equation with label 20 was not found.");

  // The next run has no jump of its own: its error is its own.
  Run({"MYCMD", "20: Y = 3"});
  EXPECT_EQ(Message(), "Unrecognized command: MYCMD.");
  EXPECT_EQ(Value("Y"), 2);

  // ONERROR GOTO 0 switches it off; a text that is no number leaves it.
  Run({"ONERROR GOTO 20", "ONERROR GOTO x", "ONERROR GOTO 0", "MYCMD", "20:"});
  EXPECT_EQ(ErrorNo, UnrecognizedMacroCommandError);
}

// A target that fails again before any statement after the jump was done
// would go round for ever: that error ends the run. A retry whose
// statements are done goes round until it succeeds.
TEST_F(MacroTest, OnErrorTargetThatFailsAgainEndsTheRun) {
  struct Case {
    Lines lines;
    const char* message;  // nullptr: the run ends well
    Extended n;
  } cases[] = {
      {{"N = 0", "ONERROR GOTO 10", "MYCMD", "10:", "OTHER"}, "Unrecognized command: OTHER.", 0},
      {{"N = 0", "ONERROR GOTO 10", "10: OTHER", "N = 1"}, "Unrecognized command: OTHER.", 0},
      {{"N = 0", "ONERROR GOTO 10", "MYCMD", "10: GOTO 20", "20: IF N = 0 THEN OTHER"}, "Unrecognized command: OTHER.",
       0},
      {{"N = 0", "ONERROR GOTO 10", "10: N = N + 1", "IF N < 5 THEN MYCMD"}, nullptr, 5},
      {{"N = 0", "ONERROR GOTO 10", "10: N = N + 1; IF N < 5 THEN MYCMD"}, nullptr, 5},
  };
  for (const Case& c : cases) {
    Run(c.lines);
    if (c.message)
      EXPECT_EQ(Message(), c.message) << c.lines[2];
    else
      EXPECT_EQ(ErrorNo, 0) << c.lines[2] << ": " << Message();
    EXPECT_EQ(Value("N"), c.n) << c.lines[2];
  }
}

// An ONERROR statement is a statement done: set again right after its jump,
// it takes the next failure to its new target.
TEST_F(MacroTest, OnErrorSetAgainRightAfterItsJumpTakesTheNextFailure) {
  Run({"ONERROR GOTO 10", "OPEN 'missing1.zov'", "10: ONERROR GOTO 20", "OPEN 'missing2.zov'", "X = 1",
       "20: Y = 2"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(MainVariable("X"), nullptr);
  EXPECT_EQ(Value("Y"), 2);
}

TEST_F(MacroTest, QueuedBranchStaysWithItsRun) {
  // The branch of the IF would run after the line; the error ends the run first.
  Run({"IF 1 = 1 THEN X = 5; MYCMD"});
  EXPECT_EQ(ErrorNo, UnrecognizedMacroCommandError);
  Run({"Y = 1"});
  EXPECT_EQ(MainVariable("X"), nullptr);

  // Outside a run the branch runs in the same request.
  RunMacroLine("IF 2 > 1 THEN X = 7 ELSE X = 8", false);
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("X"), 7);
  RunMacroLine("IF 2 < 1 THEN X = 7 ELSE X = 8", false);
  EXPECT_EQ(Value("X"), 8);
}

TEST_F(MacroTest, LogLines) {
  // Comments, blank lines and ";" lines run nothing.
  Run({"// nothing", "", "; X = 1", "   "});
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(LogBody().empty());
  const Lines all = SplitTextLines(ReadFileText(folder.Path("ZOVMacro.log")));
  EXPECT_EQ(all[0].rfind("Starting execution of " + JoinFileName(folder.Root(), "run.zmf") + " at: ", 0), 0u);

  // The first LOGFILENAME names the log and is not run; a second one is.
  Run({"X = 1", "LOGFILENAME 'My Run.log'", "LOGFILENAME other.log"});
  EXPECT_EQ(Message(), "Unrecognized command: LOGFILENAME other.log.");
  EXPECT_EQ(LogBody("My Run.log"), (Lines{"X = 1", "*** Error *** Unrecognized command: LOGFILENAME other.log."}));

  // LOG OFF / ON, LOG text, an unattended alert goes to the log.
  MacroStart = true;
  host.solveAlert = "The model is singular.";
  Run({"LOG Hello", "LOG OFF", "X = 2", "LOG ON", "X = 3", "SOLVE"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(LogBody(), (Lines{"Hello", "LOG ON", "X = 3", "Solving ", "Error: The model is singular."}));
  EXPECT_FALSE(QuietMode);
  Run({"LOG one", "PAUSE"});
  EXPECT_TRUE(ui.dialogs.empty());
  // The error that ends the run is in the log once.
  EXPECT_EQ(LogBody(), (Lines{"one", "*** Error *** " + GetMessageText(PauseValueError)}));

  // A LOGFILENAME without a name: no log at all.
  std::filesystem::remove(folder.Path("ZOVMacro.log"));
  Run({"LOGFILENAME", "X = 4"});
  EXPECT_EQ(Value("X"), 4);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("ZOVMacro.log")));
}

// A run's error names a deep file whole, on the run and in its log.
TEST_F(MacroTest, ErrorsNameDeepFilesWhole) {
  ASSERT_GE(folder.Root().size(), LongFixturePath);
  const std::string nowhere = folder.Path("no such folder");
  Run({"SETDIRECTORY('" + nowhere + "')"});
  const std::string said = "Attempt to set the directory to " + nowhere + " failed";
  EXPECT_EQ(Message(), said);
  EXPECT_EQ(LogBody().back(), "*** Error *** " + said);

  const std::string missing = folder.Path("missing.zmf");
  RunMacro(missing);
  EXPECT_EQ(Message(), "File " + missing + " was not found.");
}

// A log the disk cannot take is given up once, with the reason, and keeps no
// half line; the run goes on without it.
TEST_F(MacroTest, ALogOnAFullDiskIsGivenUpOnceWithItsReason) {
  // Longer than what standard error takes meanwhile, under the same limit.
  const std::string line(400, 'a');
  const std::string first =
      "Starting execution of " + JoinFileName(folder.Root(), "run.zmf") + " at: 2026-01-01 00:00:00\n";
  testing::internal::CaptureStderr();
  {
    // The second line finds room for half of itself.
    ScopedFileSizeLimit full(first.size() + line.size() + 1 + line.size() / 2);
    const std::string log = "LOG '" + line + "'";
    Run({log, log, log, "X = 5"});
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("X"), 5);
  const std::string log = ReadFileText(folder.Path("ZOVMacro.log"));
  ASSERT_EQ(log.substr(0, 22), "Starting execution of ");
  EXPECT_EQ(log.substr(log.find('\n') + 1), line + "\n");
  EXPECT_EQ(said, "ZOV: The log file " + MacroLogFile + " cannot be written: the disk is full.\nZOV: " + line + "\n");
}

// A name outside the code page reaches the log and standard error as the
// person wrote it; a table name no document can store is refused at once;
// the bytes of a name's escape in a code page 1252 macro name no other file.
TEST_F(MacroTest, NamesOutsideTheCodePageReachPeopleAsWritten) {
  const std::string lodz = "\xC5\x82\xC3\xB3" "d\xC5\xBA";  // "łódź" in UTF-8
  WriteFileText(folder.Path("u.zmf"), "LOG '" + lodz + ".zov'\r\nNEWTABLE 'Tabela \xC5\x82' ROW 2 X\r\n");
  RunMacro(folder.Path("u.zmf"));
  const std::string refusal = "The table name \"Tabela \xC5\x82\" holds the character U+0142, which a ZOV document "
                              "cannot hold: its text takes the characters of code page 1252 only.";
  EXPECT_EQ(PersonText(Message()), refusal);
  const std::string log = ReadFileText(folder.Path("ZOVMacro.log"));
  EXPECT_EQ(log.find('\x81'), std::string::npos) << log;
  EXPECT_NE(log.find("\n" + lodz + ".zov\n"), std::string::npos) << log;
  EXPECT_NE(log.find("*** Error *** " + refusal), std::string::npos) << log;

  // A code page 1252 macro: its 0x81 and six digits are those characters.
  WriteFileText(folder.Path("y2\xC5\x82.log"), "mine");
  WriteFileText(folder.Path("c.zmf"), "LOGFILENAME 'y2\x81" "000142.log'\r\nLOG one\r\n");
  RunMacro(folder.Path("c.zmf"));
  EXPECT_EQ(ReadFileText(folder.Path("y2\xC5\x82.log")), "mine");
  EXPECT_EQ(LogBody("y2\xC2\x81" "000142.log"), (Lines{"one"}));

  // A log in a folder named outside the code page that cannot be written.
  std::filesystem::create_directory(folder.Path("\xC5\x82og"));
  const std::string source = folder.Path("\xC5\x82og/run.zmf");
  WriteFileText(source, "LOG '" + std::string(400, 'a') + "'\r\n");
  testing::internal::CaptureStderr();
  {
    ScopedFileSizeLimit full(("Starting execution of " + source + " at: 2026-01-01 00:00:00\n").size() + 10);
    RunMacro(NameFromNative(source));
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("ZOV: The log file " + folder.Path("\xC5\x82og/ZOVMacro.log") + " cannot be written"),
            std::string::npos) << said;
  EXPECT_EQ(said.find('\x81'), std::string::npos) << said;
}

TEST_F(MacroTest, MacroFilesAndTheMacroWindow) {
  WriteFileText(folder.Path("m.zmf"), "X = %%1\r\n// done\r\nLOG ok\n");
  RunMacro(folder.Path("m.zmf"), {"12"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("X"), 12);
  EXPECT_EQ(LogBody(), (Lines{"X = 12", "ok"}));
  EXPECT_EQ(MacroRun.FileName, folder.Path("m.zmf"));

  RunMacro("x.zmf");
  EXPECT_EQ(ErrorNo, ItemNotFoundError);
  EXPECT_EQ(ErrorText.str(), "File x.zmf was not found.");

  // A file too large for a macro is refused as such.
  WriteFileText(folder.Path("big.zmf"), std::string(9u << 20, 'x'));
  RunMacro(folder.Path("big.zmf"));
  EXPECT_EQ(Message(), "The macro file " + folder.Path("big.zmf") + " cannot be read.");

  // From the window an error selects its line and is shown to the person
  // there, not logged.
  ui.showsWindows = true;
  host.windowLines = {"X = 1", "REPEAT", "X = X + 1", "UNTIL X > 2", "QUIT", "MYCMD"};
  RunMacro("MacroWindow");
  EXPECT_EQ(Message(), "Unrecognized command: MYCMD.");
  EXPECT_EQ(host.selectedLine, 7);  // two lines more for the loop
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, "Unrecognized command: MYCMD.");
  EXPECT_TRUE(host.calls.empty()) << "QUIT there only logs";
  EXPECT_EQ(LogBody(),
            (Lines{"X = 1", "X = X + 1", "X = X + 1", "Quitting", "Error: Unrecognized command: MYCMD."}));
  EXPECT_FALSE(MacroRunning);
}

TEST_F(MacroTest, StopEndsAnEndlessLoop) {
  host.stopAt = 50;
  Run({"N = 0", "10: N = N + 1", "GOTO 10"});
  EXPECT_EQ(Message(), "Calculations cancelled by user.");
  EXPECT_GT(Value("N"), 10);
  EXPECT_LT(Value("N"), 50);
  EXPECT_EQ(LogBody().back(), "*** Error *** Calculations cancelled by user.");
  AbortFlag = false;

  // A run asked for while one goes on (a button, a request) does not start.
  host.stopAt = 0;
  int tries = 0;
  host.onPump = [&] {
    ++tries;
    EXPECT_TRUE(MacroRunActive());
    RunMacroText({"N = 100"}, "other.zmf");
  };
  Run({"N = 1", "N = N + 1"});
  host.onPump = nullptr;
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("N"), 2);
  EXPECT_FALSE(MacroRunActive());

  // The next run is not stopped by the last one's button.
  host.stopAt = 0;
  Run({"N = 1"});
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Value("N"), 1);
}

}  // namespace
