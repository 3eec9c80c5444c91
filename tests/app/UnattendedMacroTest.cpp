// Macros played with nobody at the program: "zov model run.zmf" without a
// display. Every run ends by itself within its bound, and its outcome is the
// macro's own: exit code 0 only when each statement did what it says.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/AutomationClient.h"
#include "support/ProgramEnvironment.h"
#include "support/TempFolder.h"
#include "support/TimeBounds.h"
#include "tests/support/CpuTime.h"

namespace unattended_macro_test {

struct Outcome {
  bool Finished = false;
  int ExitCode = -1;
  std::string Errors;  // standard error
  std::string Log;     // ZOVMacro.log
  qint64 Ms = 0;
};

class UnattendedMacro : public ::testing::Test {
 protected:
  // Opens model.zov (the text given, lines joined by CR LF; ZOV says it is
  // read as plain text), model.txt (the same text), or the document named,
  // and plays run.zmf (the statements given, "{folder}" standing for
  // the test's folder) in a folder of the test's own. The run may take
  // cpuMs of processor time; one that sits idle waits for an answer.
  Outcome Play(const std::vector<std::string>& model, const std::vector<std::string>& macro,
               int cpuMs = 60000, const std::string& document = "model.zov") {
    std::string text, lines;
    for (const std::string& line : model) text += line + "\r\n";
    for (std::string line : macro) {
      for (std::size_t at = line.find("{folder}"); at != std::string::npos; at = line.find("{folder}"))
        line.replace(at, 8, temp.Root());
      lines += line + "\n";
    }
    temp.Write("model.zov", text);
    temp.Write("model.txt", text);
    temp.Write("run.zmf", lines);
    return Run({QString::fromStdString(temp.Path(document)), QString::fromStdString(temp.Path("run.zmf"))}, cpuMs);
  }
  // table.zov: the model text and a Parametric table 'Table 1' of P (rows
  // runs from first by inc) and x, made by a macro run of the program.
  void MakeTableDocument(const std::string& model, int rows, int first, int inc) {
    temp.Write("table.txt", model);
    temp.Write("table.zmf", "NEWTABLE 'Table 1' ROW " + std::to_string(rows) + " P x\nALTERVAL 'Table 1' P FIRST " +
                                std::to_string(first) + " INC " + std::to_string(inc) + "\nSAVE '" +
                                temp.Path("table.zov") + "'\n");
    const Outcome o =
        Run({QString::fromStdString(temp.Path("table.txt")), QString::fromStdString(temp.Path("table.zmf"))}, 30000);
    ASSERT_TRUE(o.Finished);
    ASSERT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  }
  // The program's environment in the test's folder.
  QProcessEnvironment Environment() {
    const std::string run = temp.MakeFolder("xdg-run");
    chmod(run.c_str(), 0700);
    return OwnProgramEnvironment(temp, run);
  }
  // Starts the program with the arguments and waits for its end.
  Outcome Run(const QStringList& arguments, int cpuMs, QProcessEnvironment env = {},
              const QString& program = ZOV_EXECUTABLE) {
    QProcess zov;
    zov.setProcessEnvironment(env.isEmpty() ? Environment() : env);
    zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
    zov.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    zov.start(program, arguments);
    Outcome o;
    o.Finished = WaitForProgramEnd(zov, cpuMs / 1000.0 * TimeBoundFactor);
    o.Ms = clock.elapsed();
    if (!o.Finished) {
      zov.kill();
      zov.waitForFinished(5000);
    }
    o.ExitCode = zov.exitStatus() == QProcess::NormalExit ? zov.exitCode() : -1;
    o.Errors = zov.readAllStandardError().toStdString();
    // A run that went round in circles writes a long log: its end tells.
    o.Log = ReadFileText(temp.Path("ZOVMacro.log"));
    if (o.Log.size() > 4000) o.Log = "..." + o.Log.substr(o.Log.size() - 4000);
    return o;
  }
  // The value of name in a saved Solution window ("name=value"); NaN when missing.
  double Saved(const std::string& file, const std::string& name) {
    const std::string text = ReadFileText(temp.Path(file));
    const std::size_t at = text.find(name + "=");
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return std::nan("");
    return std::strtod(text.c_str() + at + name.size() + 1, nullptr);
  }

  TempFolder temp;
};

// Each run ends with exit code 0 and the value its last statement saved.
TEST_F(UnattendedMacro, RunsDoWhatTheirStatementsSay) {
  struct Case {
    const char* what;
    std::vector<std::string> model, macro;
    const char* name;
    double value;
  } cases[] = {
      // A unit finding of the solved model is a line of the Solution
      // window, no failed solve.
      {"unit finding",
       {"P = 1000", "s_g = Entropy(Steam_IAPWS, P=P, x=1)", "r = s_g/6.585 - 1"},
       {"SOLVE", "SAVESOL '{folder}/solution.txt'"},
       "s_g",
       6.585},
      // The study runs on the variable the macro set.
      {"uncertainty",
       {"x^3 + x = P", "y = P*exp(-x/10)"},
       {"P = 2", "SOLVE", "UNCERTAINTY y, P=A0.1", "SAVESOL '{folder}/solution.txt'"},
       "y",
       2 * std::exp(-0.1)},
      // A failed OPEN caught by ONERROR leaves the model as it was, the
      // macro's A included, and the current folder where it was (not in
      // the last library folder its search tried).
      {"open caught",
       {"x = A*3"},
       {"A = 2", "ONERROR GOTO 10", "OPEN missing.txt", "10:", "SOLVE", "SAVESOL solution.txt"},
       "x",
       6},
      // A variable the macro set before OPEN is the new model's until the
      // macro changes it.
      {"variable carried across OPEN",
       {"y = 1"},
       {"A = 2", "OPEN other.txt", "SOLVE", "SAVESOL '{folder}/solution.txt'"},
       "x",
       6},
      // So is it when the document opened names it too (a saved document
      // keeps its variables).
      {"variable carried across OPEN of a document",
       {"y = 1"},
       {"A = 4", "OPEN other.zov", "SOLVE", "SAVESOL '{folder}/solution.txt'"},
       "x",
       12},
      // QUIT ends the program also when ONERROR would take the run back.
      {"quit after an error caught",
       {"x = P*3"},
       {"P = 2", "ONERROR GOTO 10", "OPEN nothere.txt", "10:", "SOLVE", "SAVESOL '{folder}/solution.txt'", "QUIT"},
       "x",
       6},
      // So does a failed SAVE.
      {"save caught",
       {"x = 3"},
       {"ONERROR GOTO 10", "SAVE '{folder}/nosuch/model.zov'", "x = 5", "10:", "SOLVE",
        "SAVESOL '{folder}/solution.txt'"},
       "x",
       3},
  };
  temp.Write("other.txt", "x = A*3\r\n");
  const Outcome saved = Play({}, {"A = 2", "SOLVE", "SAVE '{folder}/other.zov'"}, 30000, "other.txt");
  ASSERT_EQ(saved.ExitCode, 0) << saved.Errors << saved.Log;
  for (const Case& c : cases) {
    const Outcome o = Play(c.model, c.macro, 30000);
    ASSERT_TRUE(o.Finished) << c.what;
    EXPECT_EQ(o.ExitCode, 0) << c.what << ": " << o.Errors << o.Log;
    EXPECT_NEAR(Saved("solution.txt", c.name), c.value, 5e-3) << c.what << ": " << o.Log;
    std::filesystem::remove(temp.Path("solution.txt"));
  }
}

// LOADLIBRARY adds the library's routines to what the model can call and
// leaves the model's equations and its document as they were: a SAVE after
// it writes the model, and SOLVE calls the library's function.
TEST_F(UnattendedMacro, LoadLibraryKeepsTheModelAndItsDocument) {
  temp.Write("mylib.lib", "FUNCTION sq(x)\r\nsq := x*x\r\nEND\r\n");
  const std::string model = "x + y = 3\r\ny - x = -1\r\n";
  temp.Write("mine.txt", model);
  Outcome o = Play({}, {"ONERROR GOTO 10", "LOADLIBRARY 'mylib.lib'", "10:", "SAVE"}, 30000, "mine.txt");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(o.Log.find("Error"), std::string::npos) << o.Log;
  const std::string saved = temp.Read("mine.txt");
  EXPECT_NE(saved.find("x + y = 3"), std::string::npos) << saved;
  EXPECT_NE(saved.find("y - x = -1"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("FUNCTION"), std::string::npos) << saved;

  temp.Write("mine.txt", model + "z = sq(3)\r\n");
  o = Play({}, {"LOADLIBRARY 'mylib.lib'", "SOLVE", "SAVESOL '{folder}/solution.txt'", "SAVE"}, 30000, "mine.txt");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_NEAR(Saved("solution.txt", "x"), 2, 1e-9) << o.Log;
  EXPECT_NEAR(Saved("solution.txt", "y"), 1, 1e-9) << o.Log;
  EXPECT_NEAR(Saved("solution.txt", "z"), 9, 1e-9) << o.Log;
  EXPECT_NE(temp.Read("mine.txt").find("z = sq(3)"), std::string::npos) << temp.Read("mine.txt");
  EXPECT_EQ(temp.Read("mine.txt").find("FUNCTION"), std::string::npos) << temp.Read("mine.txt");
}

// A second library that defines a function of the first replaces it; where
// nobody can answer, that is a warning line as the others, no question.
TEST_F(UnattendedMacro, ALibraryReplacingAFunctionIsAWarningNoQuestion) {
  temp.Write("first.lib", "FUNCTION sq(x)\r\nsq := x*x\r\nEND\r\n");
  temp.Write("second.lib", "FUNCTION sq(x)\r\nsq := x*x*x\r\nEND\r\n");
  const Outcome o = Play({"z = sq(2)"},
                         {"LOADLIBRARY 'first.lib'", "LOADLIBRARY 'second.lib'", "SOLVE",
                          "SAVESOL '{folder}/solution.txt'"},
                         30000, "model.txt");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(o.Errors.find("Do you wish"), std::string::npos) << o.Errors;
  EXPECT_EQ(o.Log.find("Do you wish"), std::string::npos) << o.Log;
  // One line.
  EXPECT_EQ(Occurrences(o.Errors, "\n"), 1u) << o.Errors;
  EXPECT_TRUE(o.Errors.starts_with("ZOV: Warning: Function sq was previously defined in file ")) << o.Errors;
  EXPECT_NE(o.Errors.find("first.lib and it will be overwritten with the routine found in "), std::string::npos)
      << o.Errors;
  EXPECT_TRUE(o.Errors.ends_with("second.lib.\n")) << o.Errors;
  EXPECT_NE(o.Log.find("Warning: Function sq was previously defined"), std::string::npos) << o.Log;
  EXPECT_NEAR(Saved("solution.txt", "z"), 8, 1e-9) << o.Log;
}

// A stop that came before the run could take it (here SIGTERM sent while
// the program was still starting, held until it takes signals) ends the run
// as a stop does: its line on standard error and in the log, and 143; no
// statement runs.
TEST_F(UnattendedMacro, AStopBeforeTheRunTookSignalsEndsItWithItsLineAndLog) {
  temp.Write("model.txt", "x = 1\r\n");
  temp.Write("run.zmf", "SOLVE\nSAVESOL '" + temp.Path("s.txt") + "'\n");
  struct Case {
    QStringList arguments;
    const char* said;
    bool logs;
  } cases[] = {{{"model.txt", "run.zmf"}, "run.zmf: The macro was stopped by SIGTERM.", true},
               {{"/SOLVE", "model.txt"}, "model.txt: The solve was stopped by SIGTERM.", false}};
  for (const Case& c : cases) {
    std::filesystem::remove(temp.Path("ZOVMacro.log"));
    QProcess zov;
    zov.setProcessEnvironment(Environment());
    zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
    zov.setStandardInputFile(QProcess::nullDevice());
    // The signal is there before the program's first instruction.
    zov.setChildProcessModifier([] {
      sigset_t stop;
      sigemptyset(&stop);
      sigaddset(&stop, SIGTERM);
      sigprocmask(SIG_BLOCK, &stop, nullptr);
      raise(SIGTERM);
    });
    zov.start(ZOV_EXECUTABLE, c.arguments);
    const bool finished = WaitForProgramEnd(zov, 60 * TimeBoundFactor);
    if (!finished) zov.kill();
    zov.waitForFinished(5000);
    ASSERT_TRUE(finished) << c.said;
    EXPECT_EQ(zov.exitStatus(), QProcess::NormalExit) << c.said;
    EXPECT_EQ(zov.exitCode(), 143) << c.said;
    const std::string errors = zov.readAllStandardError().toStdString();
    EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(temp.Path("s.txt"))) << c.said;
    if (!c.logs) continue;
    const std::string log = ReadFileText(temp.Path("ZOVMacro.log"));
    EXPECT_NE(log.find("\n*** Error *** The macro was stopped by SIGTERM.\nStopping at: "), std::string::npos) << log;
    EXPECT_EQ(log.find("Solving"), std::string::npos) << log;
  }
}

// A solve that misses the residual tolerance is the SOLVE statement's
// error: the run stops with exit code 1 and writes no solution as if solved.
TEST_F(UnattendedMacro, AConstrainedSolveEndsTheRun) {
  const Outcome o = Play({"exp(x) = -1"}, {"SOLVE", "SAVESOL s.txt"}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Log;
  EXPECT_NE(o.Log.find("*** Error *** One or more equations are constrained"), std::string::npos) << o.Log;
  EXPECT_NE(o.Errors.find("One or more equations are constrained"), std::string::npos) << o.Errors;
  EXPECT_FALSE(std::filesystem::exists(temp.Path("s.txt")));
}

// The lines the windows record for a copy replay on a document without that
// plot or table: each copies nothing, says so in the log, and the run goes on
// to its end. The clipboard keeps what it held: a PASTE after such a copy
// takes what an earlier COPY put there.
TEST_F(UnattendedMacro, RecordedCopiesOfMissingObjectsCopyNothingAndGoOn) {
  Outcome o = Play({"x = 1"},
                   {"SOLVE", "COPY SolutionWindow", "Copy PlotWindow 1", "Copy ParametricTable 'Table 1' R1 C1 R3 C2",
                    "SAVESOL '{folder}/sol.txt'"},
                   30000, "model.txt");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(o.Errors, "");
  EXPECT_NEAR(Saved("sol.txt", "x"), 1, 1e-9) << o.Log;
  EXPECT_NE(o.Log.find("Copy PlotWindow 1\nNothing was copied: there is no plot 1.\n"), std::string::npos) << o.Log;

  o = Play({"x = 1"},
           {"NEWTABLE 'Table 1' ROW 3 x", "ALTERVAL 'Table 1' x FIRST 7 INC 1",
            "COPY ParametricTable 'Table 1' R1 C1 R1 C1", "Copy PlotWindow 1", "PASTE PARAMETRIC 'Table 1' R3 C1",
            "SAVETABLE 'Table 1' '{folder}/t.csv'"},
           30000, "model.txt");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(o.Errors, "");
  const std::string table = ReadFileText(temp.Path("t.csv"));
  EXPECT_NE(table.find("7\r\n8\r\n7"), std::string::npos) << table;
}

// A document opened by a macro that cannot be read says why once, in the
// words the other roads use, after the macro's name; a folder of the name is
// said to be one.
TEST_F(UnattendedMacro, AnOpenThatCannotReadItsDocumentSaysWhyOnce) {
  const std::string pump = ReadFileText(std::string(ZOV_SOURCE_DIR) + "/examples/Pump.ZOV");
  temp.Write("cut.zov", pump.substr(0, pump.size() / 2));
  temp.MakeFolder("adir.zov");
  const std::pair<const char*, const char*> cases[] = {
      {"cut.zov", "cut.zov is cut short or damaged: the model holds what was read before the damage."},
      {"adir.zov", "adir.zov is a folder, not a file."},
  };
  for (const auto& [document, said] : cases) {
    const Outcome o = Play({"x = 1"}, {"OPEN '" + std::string(document) + "'", "SOLVE"}, 30000, "model.txt");
    ASSERT_TRUE(o.Finished) << document;
    EXPECT_EQ(o.ExitCode, 1) << document << ": " << o.Errors << o.Log;
    EXPECT_EQ(o.Errors, "ZOV: " + temp.Path("run.zmf") + ": " + said + "\n") << document;
    EXPECT_EQ(Occurrences(o.Log, said), 1u) << document << ": " << o.Log;
  }
}

// A macro file a model includes loads into the Macro window; what the
// command line's macro then does is not recorded into it, so nobody is asked
// to save it as the program ends. A text file named .zov is said to be read
// as text on standard error and in the log.
TEST_F(UnattendedMacro, AnUnattendedRunAsksNothingOfAnIncludedMacroAndLogsItsWarnings) {
  temp.Write("sub.zmf", "LOG 'in sub'\n");
  const Outcome o = Play({"$INCLUDE sub.zmf", "x = 1"}, {"SOLVE", "SAVESOL '{folder}/i.txt'"}, 30000, "model.zov");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  const std::string warning = temp.Path("model.zov") + " is not a binary ZOV document; it was read as plain text.";
  EXPECT_EQ(o.Errors, "ZOV: Warning: " + warning + "\n");
  EXPECT_EQ(Occurrences(o.Log, "Warning: " + warning + "\n"), 1u) << o.Log;
  EXPECT_EQ(temp.Read("sub.zmf"), "LOG 'in sub'\n");
}

// A model the program cannot open ends the start before any macro line runs:
// exit code 1 and the reason on standard error; nothing is saved of the
// empty model in its place.
TEST_F(UnattendedMacro, AModelThatCannotBeOpenedEndsTheRunFirst) {
  temp.MakeFolder("folder.zov");
  ASSERT_EQ(mkfifo(temp.Path("pipe.zov").c_str(), 0600), 0);
  temp.Write("empty.zov", "");
  temp.Write("one.zov", "x");
  temp.Write("header.zov", std::string("\x06X9.341", 7));
  const std::string pump = ReadFileText(std::string(ZOV_SOURCE_DIR) + "/examples/Pump.ZOV");
  temp.Write("cut.zov", pump.substr(0, pump.size() / 2));
  const std::vector<std::string> tooLong = {"x = 1", "\"" + std::string(1400000, 'c') + "\""};
  struct Case {
    const char* what;
    std::vector<std::string> model;
    const char* document;
    const char* said;
    int lines;  // on standard error: one naming the file and why (the text model is also warned of)
  } cases[] = {
      {"too long for the editor", tooLong, "model.zov",
       "model.zov: This operation exceeds the 1310720 maximum character limit of the editor.", 2},
      {"missing", {"x = 1"}, "missing.zov", "missing.zov was not found.", 1},
      {"a folder", {"x = 1"}, "folder.zov", "folder.zov is a folder, not a file.", 1},
      {"a pipe", {"x = 1"}, "pipe.zov", "pipe.zov is not a regular file", 1},
      {"empty", {"x = 1"}, "empty.zov", "empty.zov is not a ZOV document: it is empty.", 1},
      {"one byte", {"x = 1"}, "one.zov", "one.zov is not a ZOV document", 1},
      {"a header alone", {"x = 1"}, "header.zov", "header.zov is not a ZOV document", 1},
      {"cut", {"x = 1"}, "cut.zov", "cut.zov is cut short or damaged", 1},
  };
  for (const Case& c : cases) {
    const Outcome o = Play(c.model, {"SAVE '{folder}/out.zov'", "SAVESOL '{folder}/out.txt'"}, 30000, c.document);
    ASSERT_TRUE(o.Finished) << c.what;
    EXPECT_EQ(o.ExitCode, 1) << c.what << ": " << o.Errors << o.Log;
    EXPECT_NE(o.Errors.find(c.said), std::string::npos) << c.what << ": " << o.Errors;
    int lines = 0;
    for (std::size_t at = o.Errors.find("ZOV: "); at != std::string::npos; at = o.Errors.find("ZOV: ", at + 1)) ++lines;
    EXPECT_EQ(lines, c.lines) << c.what << ": " << o.Errors;
    EXPECT_FALSE(std::filesystem::exists(temp.Path("out.zov"))) << c.what;
    EXPECT_FALSE(std::filesystem::exists(temp.Path("out.txt"))) << c.what;
    EXPECT_EQ(o.Log, "") << c.what;
  }
}

// SAVE in a run keeps the Integral table: nobody is asked whether to keep it,
// so the document opened again has the table to save.
TEST_F(UnattendedMacro, ASaveKeepsTheIntegralTable) {
  Outcome o = Play({"$IntegralTable t:0.1 y", "y = INTEGRAL(2*t, t, 0, 1)"}, {"SOLVE", "SAVE '{folder}/a.zov'"}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(o.Log.find("Integral tables"), std::string::npos) << o.Log;
  o = Play({}, {"SAVEINT '{folder}/int.txt'"}, 30000, "a.zov");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  const std::string table = ReadFileText(temp.Path("int.txt"));
  EXPECT_NE(table.find("0.25"), std::string::npos) << table;
}

// A plain Solve beside a Parametric table writes the Integral table all the
// same: only the runs of a table solve before its last leave it alone.
TEST_F(UnattendedMacro, APlainSolveBesideAParametricTableWritesTheIntegralTable) {
  const Outcome o = Play({"x = 2", "y = 2*x + 1", "z = INTEGRAL(y, t, 0, 1)", "$IntegralTable t:0.5 z"},
                         {"NEWTABLE 'Other' 3 w", "SOLVE", "SAVEINT '{folder}/i1.csv'"}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  std::string table = ReadFileText(temp.Path("i1.csv"));
  std::string rows;
  for (char c : table)
    if (c != '\r' && c != ' ') rows += c;
  EXPECT_NE(rows.find("0,0\n0.5,2.5\n1,5"), std::string::npos) << table;
}

// Offscreen nobody sees a box: a start whose document cannot be opened says
// why on standard error and ends with exit code 1, without a macro too.
TEST_F(UnattendedMacro, AStartNobodySeesEndsOnADocumentItCannotOpen) {
  temp.Write("big.zov", "x = 1\r\n\"" + std::string(1400000, 'c') + "\"\r\n");
  std::string many;
  for (int i = 0; i < 16000; ++i) many += "x" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
  temp.Write("many.txt", many);
  const struct {
    const char* document;
    const char* said;
  } cases[] = {{"big.zov", "This operation exceeds the 1310720 maximum character limit of the editor."},
               {"missing.zov", "missing.zov was not found."},
               {"many.txt", "This problem has exceeded this limit."}};
  for (const auto& c : cases) {
    const Outcome o = Run({QString::fromStdString(temp.Path(c.document))}, 30000);
    ASSERT_TRUE(o.Finished) << c.document << ": still waiting after " << o.Ms << " ms";
    EXPECT_EQ(o.ExitCode, 1) << c.document << ": " << o.Errors;
    EXPECT_NE(o.Errors.find(c.said), std::string::npos) << c.document << ": " << o.Errors;
  }
}

// While another copy runs, a start that nobody can answer asks nothing: it
// runs as a copy of its own, on its own socket, and says so on standard
// error.
TEST_F(UnattendedMacro, AStartBesideAnotherCopyAsksNothing) {
  const QProcessEnvironment env = Environment();
  temp.MakeFolder("xdg-run/zov");
  chmod(temp.Path("xdg-run/zov").c_str(), 0700);
  const auto startCopy = [&](QProcess& zov, const std::string& socket) {
    zov.setProcessEnvironment(env);
    zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
    zov.start(ZOV_EXECUTABLE, {"/NOSPLASH"});
    if (!zov.waitForStarted(10000)) return false;
    for (int i = 0; i < 600 && !std::filesystem::exists(socket) && zov.state() == QProcess::Running; ++i)
      QThread::msleep(100);
    return std::filesystem::exists(socket);
  };
  QProcess first, second;
  ASSERT_TRUE(startCopy(first, temp.Path("xdg-run/zov/ZOV.dde")));
  const Outcome o = Play({"x = 2"}, {"SOLVE", "SAVESOL '{folder}/solution.txt'"}, 30000);
  ASSERT_TRUE(o.Finished) << "still waiting after " << o.Ms << " ms";
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(Saved("solution.txt", "x"), 2);
  EXPECT_NE(o.Errors.find("Another copy of ZOV is running: this one runs as ZOV(2)"), std::string::npos) << o.Errors;
  // Without a macro, offscreen: its own socket answers.
  EXPECT_TRUE(startCopy(second, temp.Path("xdg-run/zov/ZOV(2).dde"))) << second.readAllStandardError().toStdString();
  for (QProcess* zov : {&second, &first}) {
    std::string reply;
    const std::string socket = temp.Path(zov == &first ? "xdg-run/zov/ZOV.dde" : "xdg-run/zov/ZOV(2).dde");
    SendAutomationRequest(QString::fromStdString(socket), "QUIT", 30000, reply);
    if (!zov->waitForFinished(30000)) zov->kill();
  }
}

// Standard error holds the program's own messages: none of the toolkit's
// notes about its plugin or runtime folder.
TEST_F(UnattendedMacro, StandardErrorHoldsOnlyTheProgramsMessages) {
  QProcessEnvironment env = Environment();
  env.remove("XDG_RUNTIME_DIR");
  // The folder the program then takes for its socket and lock is the test's
  // own: a copy running elsewhere on the machine holds no copy number here.
  env.insert("TMPDIR", QString::fromStdString(temp.MakeFolder("tmp")));
  temp.Write("model.txt", "x = 2\r\n");
  temp.Write("run.zmf", "SOLVE\nSAVESOL '" + temp.Path("solution.txt") + "'\nOPEN missing.zov\n");
  const Outcome o = Run({QString::fromStdString(temp.Path("model.txt")), QString::fromStdString(temp.Path("run.zmf"))},
                        30000, env);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1);
  EXPECT_EQ(Saved("solution.txt", "x"), 2);
  // Every line is the program's.
  std::size_t lines = 0;
  for (std::size_t at = 0; at < o.Errors.size(); at = o.Errors.find('\n', at) + 1, ++lines) {
    EXPECT_EQ(o.Errors.compare(at, 5, "ZOV: "), 0) << o.Errors;
    if (o.Errors.find('\n', at) == std::string::npos) break;
  }
  EXPECT_EQ(lines, 1u) << o.Errors;
}

// A log that cannot be made is said once on standard error, with its reason,
// and the run goes on to its end.
TEST_F(UnattendedMacro, ALogThatCannotBeMadeIsSaidOnceAndTheRunGoesOn) {
  temp.MakeFolder("a-folder");
  struct Case {
    const char* log;
    const char* reason;
  } cases[] = {{"{folder}/nosuch/run.log", "its folder does not exist"},
               {"{folder}/a-folder", "permission to write it is denied"}};
  for (const Case& c : cases) {
    const Outcome o = Play({"x = 2"}, {std::string("LOGFILENAME '") + c.log + "'", "SOLVE",
                                       "SAVESOL '{folder}/solution.txt'"},
                           30000, "model.txt");
    ASSERT_TRUE(o.Finished) << c.log;
    EXPECT_EQ(o.ExitCode, 0) << o.Errors;
    EXPECT_EQ(Saved("solution.txt", "x"), 2) << c.log;
    std::string name = c.log;
    name.replace(0, 8, temp.Root());
    EXPECT_EQ(o.Errors, "ZOV: The macro log " + name + " could not be written: " + c.reason +
                            ". The macro runs without it.\n");
    std::filesystem::remove(temp.Path("solution.txt"));
  }
}

// A doubled quote inside a quoted file name is one quote of the name; a lone
// one fails the statement: never a file of another name.
TEST_F(UnattendedMacro, ADoubledQuoteInAFileNameIsOneQuote) {
  Outcome o = Play({"x = 2"}, {"SOLVE", "SAVE '{folder}/it''s3.ZOV'", "SAVESOL '{folder}/it''s.txt'"}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_TRUE(std::filesystem::exists(temp.Path("it's3.ZOV"))) << o.Log;
  EXPECT_EQ(Saved("it's.txt", "x"), 2) << o.Log;
  EXPECT_FALSE(std::filesystem::exists(temp.Path("it")));

  o = Play({"x = 2"}, {"SAVE '{folder}/its''.ZOV'", "SAVE '{folder}/it's.ZOV'"}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors << o.Log;
  EXPECT_NE(o.Errors.find("Unmatched quote marks."), std::string::npos) << o.Errors;
  EXPECT_TRUE(std::filesystem::exists(temp.Path("its'.ZOV"))) << o.Log;
  EXPECT_FALSE(std::filesystem::exists(temp.Path("it's.ZOV")));
  EXPECT_FALSE(std::filesystem::exists(temp.Path("it")));
}

// A document whose own name holds a quote saves under it by a plain SAVE,
// and a quoted name with a doubled quote exports and opens.
TEST_F(UnattendedMacro, ANameWithAQuoteSavesOpensAndExports) {
  temp.Write("it's-l.csv", "1,2\r\n3,4\r\n");
  Outcome o = Play({"x = 2", "w = 2*P", "$EXPORT 'it''s-d.csv' x", "$OPENLOOKUP 'it''s-l.csv'",
                    "$SAVETABLE PARAMETRIC 'it''s-t.csv'"},
                   {"NEWTABLE 'Table 1' ROW 2 P w", "ALTERVAL 'Table 1' P FIRST 1 LAST 2",
                    "SOLVETABLE 'Table 1' ROWS 1..2",
                    "P = 1", "SOLVE", "SAVE '{folder}/it''s.zov'", "SAVE", "EXPORT '{folder}/it''s-e.csv' x",
                    "SAVELOOKUP 'it''s-l' '{folder}/l.csv'", "OPEN '{folder}/it''s.zov'", "P = 1", "SOLVE",
                    "SAVESOL '{folder}/sol.txt'"},
                   30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(temp.Read("it's-t.csv").substr(0, 3), "1,2") << o.Log;
  EXPECT_EQ(temp.Read("l.csv").substr(0, 3), "1,2") << o.Log;
  EXPECT_NE(temp.Read("it's.zov").find("it''s-d.csv"), std::string::npos);
  EXPECT_EQ(temp.Read("it's-e.csv").substr(0, 1), "2") << o.Log;
  EXPECT_EQ(Saved("sol.txt", "x"), 2) << o.Log;
  EXPECT_TRUE(std::filesystem::exists(temp.Path("it's-d.csv"))) << o.Log;
  for (const char* other : {"it", "it's", "its.zov", "it''s.zov"})
    EXPECT_FALSE(std::filesystem::exists(temp.Path(other))) << other;
}

// A name is written and read whole however many bytes its characters take
// inside the program (7 for one outside code page 1252; every name here is
// longer than 255 bytes inside); a name the system refuses fails with its
// reason and writes nothing.
TEST_F(UnattendedMacro, LongNamesAreNeverCut) {
  // Документы/Проекты/Теплообменник/
  const std::string cyrillic = "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B/"
                               "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B/"
                               "\xD0\xA2\xD0\xB5\xD0\xBF\xD0\xBB\xD0\xBE\xD0\xBE\xD0\xB1\xD0\xBC\xD0\xB5\xD0\xBD"
                               "\xD0\xBD\xD0\xB8\xD0\xBA/";
  const std::string result = "\xD1\x80\xD0\xB5\xD0\xB7\xD1\x83\xD0\xBB\xD1\x8C\xD1\x82\xD0\xB0\xD1\x82\xD1\x8B";
  // 300 bytes of code page 1252 for the model's directives.
  std::string latin;
  for (char part = 'A'; part <= 'E'; ++part)
    latin += std::string("W\xC3\xA4rme\xC3\xBC") + "bertrager_Auslegung_und_Nachrechnung_der_Rohrb\xC3\xBCndel_" +
             part + "/";
  temp.MakeFolder(cyrillic);
  temp.MakeFolder(latin);
  temp.Write(cyrillic + result + ".lib", "FUNCTION sq(x)\r\nsq := x*x\r\nEND\r\n");
  const std::string d = "{folder}/" + cyrillic;
  Outcome o = Play({"w = 2*P", "$SAVETABLE PARAMETRIC '" + temp.Path(latin) + "table.csv'",
                    "$EXPORT '" + temp.Path(latin) + "export.csv' w"},
                   {"NEWTABLE 'Table 1' ROW 3 P w", "ALTERVAL 'Table 1' P FIRST 1 LAST 3",
                    "SOLVETABLE 'Table 1' ROWS 1..3", "SAVETABLE 'Table 1' '" + d + result + ".csv'", "P = 2",
                    "LOADLIBRARY '" + d + result + ".lib'", "SOLVE",
                    "SAVESOL '" + d + result + ".txt'", "EXPORT '" + d + result + "-e.csv' w",
                    "NEWPLOT TABLE='Table 1' X=P Y=w", "SAVEPLOT 1 '" + d + result + ".svg'",
                    "SAVE '" + d + result + ".zov'", "OPEN '" + d + result + ".zov'",
                    "OPENLOOKUP '" + d + result + ".csv'", "SAVELOOKUP '" + result + "' '" + d + result + "-l.csv'"},
                   120000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(temp.Read(cyrillic + result + ".csv").substr(0, 3), "1,2") << o.Log;
  EXPECT_EQ(Saved(cyrillic + result + ".txt", "w"), 4) << o.Log;
  EXPECT_EQ(temp.Read(cyrillic + result + "-e.csv").substr(0, 1), "4") << o.Log;
  EXPECT_EQ(temp.Read(cyrillic + result + "-l.csv").substr(0, 3), "1,2") << o.Log;
  for (const char* ext : {".svg", ".zov"})
    EXPECT_TRUE(std::filesystem::exists(temp.Path(cyrillic + result + ext))) << ext;
  EXPECT_FALSE(temp.Read(latin + "table.csv").empty()) << o.Log;
  EXPECT_FALSE(temp.Read(latin + "export.csv").empty()) << o.Log;
  // Nothing under a cut name beside them.
  for (const auto& [folder, count] : {std::pair{cyrillic, 7}, std::pair{latin, 2}})
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(temp.Path(folder)),
                            std::filesystem::recursive_directory_iterator()),
              count);

  // One name of 260 bytes on disk: no system holds it.
  std::string refused;
  for (int i = 0; i < 130; ++i) refused += "\xD0\xB6";
  for (const std::string& statement :
       {"SAVETABLE 'Table 1' '{folder}/" + refused + ".csv'", "SAVESOL '{folder}/" + refused + ".txt'",
        "EXPORT '{folder}/" + refused + ".csv' P", "SAVE '{folder}/" + refused + ".zov'"}) {
    o = Play({"w = 2*P"}, {"NEWTABLE 'Table 1' ROW 3 P w", "ALTERVAL 'Table 1' P FIRST 1 LAST 3",
                           "SOLVETABLE 'Table 1' ROWS 1..3", statement},
             60000);
    ASSERT_TRUE(o.Finished);
    EXPECT_EQ(o.ExitCode, 1) << statement;
    EXPECT_NE(o.Errors.find("was not saved: file name too long."), std::string::npos) << o.Errors;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Root()))
      EXPECT_EQ(entry.path().filename().string().find("\xD0\xB6"), std::string::npos) << entry.path();
  }
}

// A name of the command line is its bytes, UTF-8 or not: the document opened
// and saved is the one named, never one of a look-alike name.
TEST_F(UnattendedMacro, ACommandLineNameThatIsNoUtf8KeepsItsBytes) {
  temp.Write("bad\xFF.txt", "x = 2\r\n");
  temp.Write("run.zmf", "SOLVE\nSAVESOL '" + temp.Path("sol.txt") + "'\nSAVE\n");
  // Through a shell: the test's own arguments would be Unicode text.
  const Outcome o = Run({"-c", "exec \"$0\" \"$(printf 'bad\\377.txt')\" run.zmf", ZOV_EXECUTABLE}, 30000, {},
                        "/bin/sh");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(Saved("sol.txt", "x"), 2) << o.Log;
  // Saved: a saved model text begins with its separators.
  EXPECT_EQ(temp.Read("bad\xFF.txt").substr(0, 4), "{$DS") << o.Log;
  for (const auto& entry : std::filesystem::directory_iterator(temp.Root()))
    EXPECT_EQ(entry.path().filename().string().find("\xEF\xBF\xBD"), std::string::npos) << entry.path();
}

// A dialog a macro reaches answers for itself when nobody is there: the run
// ends within its bound, as the dialog's default makes it end, and the log
// says what was taken. (The document's own $OPENLOOKUP is read when the
// document opens, before the macro's log.)
TEST_F(UnattendedMacro, NoDialogWaitsForAPerson) {
  temp.Write("names.csv", "p,T\r\n1,2\r\n3,4\r\n");
  temp.Write("later.csv", "1\r\n2\r\nfive\r\n");
  const std::string saved = "SAVESOL '{folder}/solution.txt'";
  struct Case {
    const char* what;
    std::vector<std::string> model, macro;
    int exitCode;
    const char* logged;
  } cases[] = {
      {"reading options of OPENLOOKUP",
       {"v = LOOKUP('names', 2, 'T')"},
       {"OPENLOOKUP 'names.csv'", "SOLVE", saved},
       0,
       "The first line of names.csv holds text: it was read as the column names."},
      {"reading options of $OPENLOOKUP", {"$OPENLOOKUP names.csv", "v = LOOKUP('names', 2, 'T')"}, {"SOLVE", saved}, 0,
       "Solving "},
      {"file dialog of $OPENLOOKUP ?", {"$OPENLOOKUP ?", "v = 4"}, {"SOLVE"}, 1, "File ? was not found."},
      // A directive that writes and cannot: the solve fails, nothing is saved.
      {"save dialog of $SAVELOOKUP ?",
       {"$SAVELOOKUP 'T' ?", "v = 4"},
       {"NEWLOOKUP 'T' ROWS 2 COLS 2", "SOLVE"},
       1,
       "$SAVELOOKUP asks for a file name with \"?\", and nobody can answer the file dialog in an unattended run"},
      {"MESSAGEDIALOG", {"v = 4"}, {"X = MESSAGEDIALOG([Yes, No], Continue?)", "SOLVE", saved}, 0, "Continue?"},
      {"file dialog of OPENLOOKUP ?", {"v = 4"}, {"OPENLOOKUP ?.CSV F$"}, 1,
       "A Lookup table or file with name ?.CSV was not found."},
      {"Save As of SAVE", {"v = 4"}, {"NEW", "SAVE"}, 1,
       "The model has no file name and SAVE names none: nothing was saved."},
      {"save dialog of SAVELOOKUP ?", {"v = 4"}, {"NEWLOOKUP 'T' ROWS 2 COLS 2", "SAVELOOKUP 'T' ?"}, 1,
       "SAVELOOKUP asks for a file name with \"?\", and nobody can answer the file dialog in an unattended run"},
      // Questions take their default answer, browsing for a file is not offered.
      {"string column question", {"v = 4"}, {"OPENLOOKUP 'later.csv'"}, 1,
       "Do you wish to have this column contain string data?"},
      {"locating an $INCLUDE file", {"$INCLUDE missing.lib", "v = 4"}, {"SOLVE"}, 1, "File missing.lib was not found."},
      {"residuals offer", {"x^2 = -1"}, {"SOLVE"}, 1, "Convergence not obtained"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(temp.Path("solution.txt"));
    const Outcome o = Play(c.model, c.macro, 30000);
    if (!o.Finished) {
      ADD_FAILURE() << c.what << ": still waiting after " << o.Ms << " ms";
      continue;
    }
    EXPECT_EQ(o.ExitCode, c.exitCode) << c.what << ": " << o.Errors << o.Log;
    EXPECT_NE(o.Log.find(c.logged), std::string::npos) << c.what << ": " << o.Log;
    if (c.macro.back() == saved) EXPECT_EQ(Saved("solution.txt", "v"), 4) << c.what << ": " << o.Log;
  }
}

// A statement that cannot do what it says ends the run with an error that
// names what was not done, on standard error and with exit code 1; the file
// that was to be replaced stays as it was. The error's sound starts no audio.
TEST_F(UnattendedMacro, StatementsThatFailEndTheRunWithTheirReason) {
  temp.Write("locked.zov", "old document");
  chmod(temp.Path("locked.zov").c_str(), 0444);
  // A backup of the document that cannot be replaced (older than the
  // document each run writes).
  temp.Write("~model.zov", "old backup");
  chmod(temp.Path("~model.zov").c_str(), 0444);
  temp.Write("locked.txt", "old solution");
  chmod(temp.Path("locked.txt").c_str(), 0444);
  const struct {
    const char* what;
    std::vector<std::string> macro;
    std::string error;
  } cases[] = {
      {"missing folder", {"SAVE '{folder}/nosuch/model.zov'"},
       temp.Path("nosuch/model.zov") + " was not saved: its folder does not exist."},
      {"read-only document", {"SAVE '{folder}/locked.zov'"},
       temp.Path("locked.zov") + " was not saved: permission to write it is denied."},
      {"read-only solution file", {"SOLVE", "SAVESOL '{folder}/locked.txt'"},
       temp.Path("locked.txt") + " was not saved: permission to write it is denied."},
      {"backup copy", {"SAVE"},
       "Unable to create backup file " + temp.Path("~model.zov") + ".  " + temp.Path("model.zov") + " was not saved."},
      {"property plot it cannot read", {"PROPPLOT WATER TS 2 100 2000"},
       "The PROPPLOT statement ends before the values its counts announce: nothing was plotted."},
  };
  for (const auto& c : cases) {
    const Outcome o = Play({"v = 4"}, c.macro, 30000);
    ASSERT_TRUE(o.Finished) << c.what;
    EXPECT_EQ(o.ExitCode, 1) << c.what << ": " << o.Errors << o.Log;
    EXPECT_NE(o.Errors.find(c.error), std::string::npos) << c.what << ": " << o.Errors;
    EXPECT_EQ(o.Errors.find("audio"), std::string::npos) << c.what << ": " << o.Errors;
  }
  EXPECT_EQ(ReadFileText(temp.Path("locked.zov")), "old document");
  EXPECT_EQ(ReadFileText(temp.Path("~model.zov")), "old backup");
  EXPECT_EQ(ReadFileText(temp.Path("locked.txt")), "old solution");
  EXPECT_FALSE(std::filesystem::exists(temp.Path("nosuch")));
}

// The automation server's PLAY and macro lines are unattended as well: the
// reading options of a file with a names line do not keep the reply waiting.
// With the settings of a fresh start a solved model's arrays are in the
// Arrays table, not in the Solution, and SAVEARR writes them; a model without
// arrays has no table, and SAVEARR says that.
TEST_F(UnattendedMacro, ArraysAreSavedFromTheArraysTable) {
  Outcome o = Play({"DUPLICATE i=1,6", "a[i] = i^2", "END", "y = 3"},
                   {"SOLVE", "SAVESOL '{folder}/solution.txt'", "SAVEARR 'Main' '{folder}/arr.csv'"}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(ReadFileText(temp.Path("arr.csv")), "1\r\n4\r\n9\r\n16\r\n25\r\n36\r\n");
  EXPECT_EQ(Saved("solution.txt", "y"), 3);
  EXPECT_TRUE(std::isnan(Saved("solution.txt", "a[6]")));

  o = Play({"y = 3"}, {"SOLVE", "SAVEARR 'Main' '{folder}/none.csv'"}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1);
  EXPECT_NE(o.Log.find("There is no Arrays Table to save to " + temp.Path("none.csv")), std::string::npos) << o.Log;
  EXPECT_EQ(o.Log.find("write-protected"), std::string::npos) << o.Log;
}

// On Linux names that differ in case are different files: every writer
// writes exactly the name given and leaves the person's file of another case
// alone. Reading still takes a case variant when the exact name is missing.
TEST_F(UnattendedMacro, EveryWriterWritesExactlyTheNameGiven) {
  const struct {
    const char* mine;     // the person's file, already there
    const char* written;  // the name the macro writes
  } files[] = {
      {"m.zov", "M.zov"},     {"lo.txt", "LO.TXT"}, {"Lo.csv", "lo.csv"},   {"p.svg", "p.SVG"},
      {"out.pdf", "OUT.pdf"}, {"lk.csv", "LK.csv"}, {"arr.csv", "Arr.csv"}, {"int.txt", "INT.txt"},
      {"e.csv", "E.csv"},
  };
  for (const auto& f : files) temp.Write(f.mine, "mine");
  temp.Write("other.txt", "x = 7\r\n");
  Outcome o = Play({"w = 2*P"},
                   {"NEWTABLE 'Table 1' ROW 3 P w", "ALTERVAL 'Table 1' P FIRST 1 LAST 3",
                    "SOLVETABLE 'Table 1' ROWS 1..3", "SAVETABLE 'Table 1' '{folder}/lo.csv'",
                    "NEWPLOT TABLE='Table 1' X=P Y=w", "SAVEPLOT 1 '{folder}/p.SVG'",
                    "PRINTSETUP PRINTER='PDF' FILE='{folder}/OUT.pdf'", "PRINT PAR1", "SAVE '{folder}/M.zov'"},
                   120000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  o = Play({"x = 2", "$IntegralTable t:0.5 z", "z = INTEGRAL(2*t, t, 0, 1)", "DUPLICATE i=1,2", "a[i] = i", "END",
            "$EXPORT 'E.csv' x"},
           {"SOLVE", "SAVESOL '{folder}/LO.TXT'", "SAVEARR 'Main' '{folder}/Arr.csv'", "SAVEINT '{folder}/INT.txt'",
            "NEWLOOKUP 'T' ROWS 2 COLS 2", "SAVELOOKUP 'T' '{folder}/LK.csv'",
            // A file to read found under another case.
            "OPEN '{folder}/OTHER.TXT'", "SOLVE", "SAVESOL '{folder}/read.txt'"},
           60000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  for (const auto& f : files) {
    EXPECT_TRUE(temp.Read(f.mine) == "mine") << f.mine << " was replaced";
    const std::string written = temp.Read(f.written);
    EXPECT_FALSE(written.empty() || written == "mine") << f.written << ": " << o.Log;
  }
  EXPECT_EQ(Saved("read.txt", "x"), 7) << o.Log;
}

// A macro or model text in UTF-8, as every editor here writes it, is read as
// UTF-8: its file names reach the disk as written, also with characters
// outside code page 1252. One that is no UTF-8 is code page 1252. A UTF-8
// character a model cannot hold ends the run naming it, before any
// statement runs.
TEST_F(UnattendedMacro, UnicodeMacrosAndModelsWriteTheNamesTheyHold) {
  const std::string kuehler = "K\xC3\xBChler";  // UTF-8
  temp.Write("model.txt", "x = 2\r\nT$ = '" + kuehler + "'\r\n");
  temp.Write("run.zmf", "SOLVE\nSAVE '" + temp.Root() + "/\xC3\x96lk\xC3\xBChler.zov'\nSAVESOL '" + temp.Root() +
                            "/L\xC3\xB6sung.txt'\n");
  Outcome o = Run({QString::fromStdString(temp.Path("model.txt")), QString::fromStdString(temp.Path("run.zmf"))},
                  30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_TRUE(std::filesystem::exists(temp.Path("\xC3\x96lk\xC3\xBChler.zov"))) << o.Log;
  EXPECT_EQ(Saved("L\xC3\xB6sung.txt", "x"), 2) << o.Log;
  // The Solution window's file is in code page 1252.
  EXPECT_NE(temp.Read("L\xC3\xB6sung.txt").find("K\xFChler"), std::string::npos) << temp.Read("L\xC3\xB6sung.txt");
  for (const auto& entry : std::filesystem::directory_iterator(temp.Root()))
    EXPECT_EQ(entry.path().filename().string().find("\xC3\x83"), std::string::npos) << entry.path();

  // The same in code page 1252.
  temp.Write("run.zmf", "SOLVE\nSAVESOL '" + temp.Root() + "/L\xF6sung2.txt'\n");
  o = Run({QString::fromStdString(temp.Path("model.txt")), QString::fromStdString(temp.Path("run.zmf"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(Saved("L\xC3\xB6sung2.txt", "x"), 2) << o.Log;

  // A character outside the code page: a name in the macro keeps it (and
  // no file of a name with "?" is written), a model keeps it, and the
  // Solution's file holds it in UTF-8.
  temp.Write("run.zmf", "SOLVE\nSAVESOL '" + temp.Root() + "/W\xC5\x82odek.txt'\nSAVE '" + temp.Root() +
                            "/\xE4\xB8\xAD.zov'\n");
  o = Run({QString::fromStdString(temp.Path("model.txt")), QString::fromStdString(temp.Path("run.zmf"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(Saved("W\xC5\x82odek.txt", "x"), 2) << o.Log;
  EXPECT_TRUE(std::filesystem::exists(temp.Path("\xE4\xB8\xAD.zov"))) << o.Log;
  for (const auto& entry : std::filesystem::directory_iterator(temp.Root()))
    EXPECT_EQ(entry.path().filename().string().find('?'), std::string::npos) << entry.path();
  temp.Write("model.txt", "x = 2\r\nT$ = '\xE4\xB8\xAD'\r\n");
  temp.Write("run.zmf", "SOLVE\nSAVESOL '" + temp.Root() + "/cjk.txt'\n");
  o = Run({QString::fromStdString(temp.Path("model.txt")), QString::fromStdString(temp.Path("run.zmf"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_NE(temp.Read("cjk.txt").find("T$='\xE4\xB8\xAD'"), std::string::npos) << temp.Read("cjk.txt");
}

TEST_F(UnattendedMacro, SocketRequestsDoNotWaitForADialog) {
  temp.Write("names.csv", "p,T\r\n1,2\r\n3,4\r\n");
  temp.Write("play.zmf", "OPENLOOKUP '" + temp.Path("names.csv") + "'\n");
  const std::string run = temp.MakeFolder("xdg-run");
  chmod(run.c_str(), 0700);
  temp.MakeFolder("xdg-run/zov");
  chmod(temp.Path("xdg-run/zov").c_str(), 0700);
  const QProcessEnvironment env = OwnProgramEnvironment(temp, run);
  QProcess zov;
  zov.setProcessEnvironment(env);
  zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
  zov.start(ZOV_EXECUTABLE, {"/NOSPLASH"});
  ASSERT_TRUE(zov.waitForStarted(-1));
  const std::string socket = temp.Path("xdg-run/zov/ZOV.dde");
  WaitWhileWorking([&] { return std::filesystem::exists(socket); }, [] { QThread::msleep(50); },
                   pid_t(zov.processId()), 60.0 * TimeBoundFactor);
  // A SAVE that fails answers an error that names the file, not CalcsDone.
  temp.Write("save.zmf", "SAVE '" + temp.Path("nosuch/model.zov") + "'\n");
  const std::pair<std::string, int> requests[] = {
      {"PLAY " + temp.Path("save.zmf"), AutomationError},
      {"PLAY " + temp.Path("play.zmf"), AutomationCalcsDone},
      {"[OPENLOOKUP '" + temp.Path("names.csv") + "']", AutomationCalcsDone},
      {"QUIT", AutomationCalcsDone}};
  for (const auto& [request, code] : requests) {
    // Answered however long a busy machine takes; a program that sits
    // waiting for a dialog instead is stopped.
    std::string reply;
    int answer = AutomationNoAnswer;
    EXPECT_TRUE(CallWhileProgramWorks(
        zov, [&] { answer = SendAutomationRequest(QString::fromStdString(socket), request, LongTimeoutMs, reply); },
        30.0 * TimeBoundFactor))
        << request << ": the program sat waiting";
    EXPECT_EQ(answer, code) << request << ": " << reply;
    if (code == AutomationError) EXPECT_NE(reply.find("nosuch/model.zov was not saved"), std::string::npos) << reply;
  }
  EXPECT_NE(ReadFileText(temp.Path("ZOVMacro.log")).find("it was read as the column names"), std::string::npos);
  if (!WaitForProgramEnd(zov, 30)) zov.kill();
}

// A display number no X server answers on.
std::string DeadDisplay() {
  for (int n = 99;; ++n)
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
        !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
      return ":" + std::to_string(n);
}

// The lines of standard error.
std::vector<std::string> ErrorLines(const std::string& errors) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < errors.size();) {
    const std::size_t end = errors.find('\n', at);
    lines.push_back(errors.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// Without a display (none named, or one where no server answers) a run
// nobody attends needs none: a macro file plays and writes its log and its
// output, /SOLVE and /SOLVETABLE solve. A start that is to show a window
// says in one line why it cannot and ends with exit code 1.
TEST_F(UnattendedMacro, RunsWithoutADisplayAndAPlainStartSaysItNeedsOne) {
  temp.Write("model.txt", "y = x + 1\r\nx = 2\r\n");
  temp.Write("run.zmf", "SOLVE\nSAVESOL '" + temp.Path("solution.txt") + "'\n");
  temp.Write("table.txt", "y = x + 1\r\n");
  temp.Write("table.zmf", "NEWTABLE 'Table 1' ROW 3 x y\nALTERVAL 'Table 1' x FIRST 1 INC 1\nSAVE '" +
                              temp.Path("table.zov") + "'\n");
  for (const std::string& display : {std::string(), DeadDisplay()}) {
    QProcessEnvironment env = Environment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) env.remove(name);
    if (!display.empty()) env.insert("DISPLAY", QString::fromStdString(display));
    const std::string what = display.empty() ? "no display" : "display " + display;
    std::filesystem::remove(temp.Path("solution.txt"));
    std::filesystem::remove(temp.Path("ZOVMacro.log"));

    Outcome o = Run({QString::fromStdString(temp.Path("model.txt")), QString::fromStdString(temp.Path("run.zmf"))},
                    30000, env);
    ASSERT_TRUE(o.Finished) << what;
    EXPECT_EQ(o.ExitCode, 0) << what << ": " << o.Errors;
    EXPECT_EQ(Saved("solution.txt", "y"), 3) << what << ": " << o.Errors;
    EXPECT_NE(o.Log.find("Solving "), std::string::npos) << what << ": " << o.Log;

    o = Run({"/SOLVE", QString::fromStdString(temp.Path("model.txt"))}, 30000, env);
    ASSERT_TRUE(o.Finished) << what;
    EXPECT_EQ(o.ExitCode, 0) << what << ": " << o.Errors;
    EXPECT_EQ(o.Errors, "") << what;

    o = Run({QString::fromStdString(temp.Path("table.txt")), QString::fromStdString(temp.Path("table.zmf"))}, 30000,
            env);
    ASSERT_TRUE(o.Finished) << what;
    ASSERT_EQ(o.ExitCode, 0) << what << ": " << o.Errors << o.Log;
    o = Run({"/SOLVETABLE", QString::fromStdString(temp.Path("table.zov"))}, 30000, env);
    ASSERT_TRUE(o.Finished) << what;
    EXPECT_EQ(o.ExitCode, 0) << what << ": " << o.Errors;
    EXPECT_EQ(o.Errors, "") << what;

    for (const char* start : {"/NOSPLASH", ""}) {
      QStringList arguments = {QString::fromStdString(temp.Path("model.txt"))};
      if (*start) arguments.prepend(start);
      o = Run(arguments, 30000, env);
      ASSERT_TRUE(o.Finished) << what << " " << start;
      EXPECT_EQ(o.ExitCode, 1) << what << " " << start << ": " << o.Errors;
      const std::vector<std::string> lines = ErrorLines(o.Errors);
      ASSERT_EQ(lines.size(), 1u) << what << " " << start << ": " << o.Errors;
      EXPECT_TRUE(lines[0].starts_with("ZOV: No window can be opened")) << lines[0];
    }
  }
}

// What the command line gives runs, or the start is refused with exit code
// 2 naming the word, before anything runs, display or none: a macro file of
// any length plays, and no macro file, document or misspelt switch is
// dropped unsaid.
TEST_F(UnattendedMacro, TheCommandLineRunsWhatItGivesOrRefusesNamingTheWord) {
  const std::string model = temp.Write("g.txt", "y = x + 1\r\nx = 2\r\n");
  const std::string macro = temp.Write("r.zmf", "SOLVE\nSAVESOL '" + temp.Path("solution.txt") + "'\n");
  // A path of 300 characters, its folders within the system's 255 a name.
  TempFolder deep("zov-test-", LongFixturePath);
  const std::size_t room = deep.Root().size() < 230 ? 300 - deep.Root().size() : 70;
  const std::string longMacro = deep.Write(std::string(room, 'm') + "/run.zmf",
                                           "SOLVE\nSAVESOL '" + temp.Path("solution.txt") + "'\nQUIT\n");
  ASSERT_GE(longMacro.size(), 300u);
  QProcessEnvironment env = Environment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) env.remove(name);
  const QString g = QString::fromStdString(model), r = QString::fromStdString(macro);

  Outcome o = Run({g, QString::fromStdString(longMacro)}, 30000, env);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors;
  EXPECT_EQ(o.Errors, "");
  EXPECT_EQ(Saved("solution.txt", "y"), 3) << o.Errors;

  const struct {
    QStringList arguments;
    std::string said;
  } cases[] = {
      {{"/SOLVE", g, r}, "The macro file " + macro + " cannot be given with /SOLVE"},
      {{r, "/SOLVETABLE", g}, "The macro file " + macro + " cannot be given with /SOLVETABLE"},
      {{"/SOLVE", g, g}, model + " and " + model + " were given"},
      {{"/SOLV", g}, "/SOLV is no switch of ZOV"},
  };
  for (const auto& c : cases) {
    const std::string what = c.arguments.join(' ').toStdString();
    std::filesystem::remove(temp.Path("solution.txt"));
    o = Run(c.arguments, 30000, env);
    ASSERT_TRUE(o.Finished) << what;
    EXPECT_EQ(o.ExitCode, 2) << what << ": " << o.Errors;
    EXPECT_EQ(o.Errors.rfind("ZOV: ", 0), 0u) << what << ": " << o.Errors;
    EXPECT_NE(o.Errors.find(c.said), std::string::npos) << what << ": " << o.Errors;
    EXPECT_FALSE(std::filesystem::exists(temp.Path("solution.txt"))) << what;
  }
}

// /SOLVE and /SOLVETABLE end with exit code 1 and the reason on standard
// error when the model does not compile or its solve fails, as a macro's
// SOLVE does; they ask nothing. A solve that succeeds ends with 0.
// Every road gives the same reason, and a compile error names the document
// and its line. /SOLVETABLE of a model without a Parametric table fails.
TEST_F(UnattendedMacro, ASolveStartThatFailsGivesTheReasonAMacroGives) {
  const std::string underspecified = "There is one equation and 2 variables.  The problem is underspecified";
  const std::string noTable = "A Parametric table must exist to use this command.";
  struct Case {
    const char* option;
    const char* model;
    std::string said;  // by /SOLVE or /SOLVETABLE, after "ZOV: " and the document
    std::string macroSaid;  // by SOLVE in a macro, after "ZOV: " and the macro; empty: not played
  } cases[] = {
      {"/SOLVE", "x + y = 2", ": " + underspecified, ": " + underspecified},
      {"/SOLVE", "x = 2\r\ny = 3 +", ", line 2: There is a syntax error in this equation.",
       ": {model}, line 2: There is a syntax error in this equation."},
      {"/SOLVETABLE", "x = y = 2", ": " + noTable, ""},
      {"/SOLVETABLE", "x = 2", ": " + noTable, ""},
  };
  for (const Case& c : cases) {
    const std::string model = temp.Write("model.txt", std::string(c.model) + "\r\n");
    const Outcome o = Run({c.option, QString::fromStdString(model)}, 30000);
    ASSERT_TRUE(o.Finished) << c.model << ": still waiting after " << o.Ms << " ms";
    EXPECT_EQ(o.ExitCode, 1) << c.model << ": " << o.Errors;
    EXPECT_EQ(o.Errors.find("ZOV: " + model + c.said), 0u) << c.option << " " << c.model << ": " << o.Errors;
    EXPECT_EQ(o.Errors.find("could not be solved"), std::string::npos) << c.model << ": " << o.Errors;
    if (c.macroSaid.empty()) continue;
    const Outcome m = Play({c.model}, {"SOLVE"}, 30000, "model.txt");
    ASSERT_TRUE(m.Finished) << c.model;
    EXPECT_EQ(m.ExitCode, 1) << c.model << ": " << m.Errors;
    std::string macroSaid = c.macroSaid;
    if (const std::size_t at = macroSaid.find("{model}"); at != std::string::npos) macroSaid.replace(at, 7, temp.Path("model.txt"));
    EXPECT_EQ(m.Errors.find("ZOV: " + temp.Path("run.zmf") + macroSaid), 0u) << c.model << ": " << m.Errors;
  }
}

TEST_F(UnattendedMacro, ASolveStartThatFailsEndsWithItsReason) {
  struct Case {
    const char* what;
    const char* model;
    int exitCode;
    const char* said;
  } cases[] = {
      {"solved", "x = 2", 0, ""},
      {"does not compile", "x = y = 2", 1, "ZOV: "},
      {"no real root", "x^2 + 1 = 0", 1, "ZOV: "},
      {"constrained", "exp(x) = -1", 1, "One or more equations are constrained"},
  };
  for (const Case& c : cases) {
    temp.Write("model.txt", std::string(c.model) + "\r\n");
    const Outcome o = Run({"/SOLVE", QString::fromStdString(temp.Path("model.txt"))}, 30000);
    ASSERT_TRUE(o.Finished) << c.what << ": still waiting after " << o.Ms << " ms";
    EXPECT_EQ(o.ExitCode, c.exitCode) << c.what << ": " << o.Errors;
    if (c.exitCode == 0) {
      EXPECT_EQ(o.Errors, "") << c.what;
      continue;
    }
    EXPECT_NE(o.Errors.find(c.said), std::string::npos) << c.what << ": " << o.Errors;
    EXPECT_EQ(o.Errors.find("Would you like"), std::string::npos) << c.what << ": " << o.Errors;
  }

  // A table one of whose runs fails.
  ASSERT_NO_FATAL_FAILURE(MakeTableDocument("x^2 = P\r\n", 3, -1, 2));
  Outcome o = Run({"/SOLVETABLE", QString::fromStdString(temp.Path("table.zov"))}, 30000);
  ASSERT_TRUE(o.Finished) << "still waiting after " << o.Ms << " ms";
  EXPECT_EQ(o.ExitCode, 1) << o.Errors;
  EXPECT_NE(o.Errors.find("ZOV: "), std::string::npos) << o.Errors;
  EXPECT_EQ(o.Errors.find("Would you like"), std::string::npos) << o.Errors;
}

// The directives that write results write those of a solve that succeeded.
// A failed /SOLVE, or a failed SOLVE of a macro, of the document whose table
// wrote its files leaves them as they were. A table solve with a failed run
// writes the other runs' results, run by run and at the end, on /SOLVETABLE
// and in a macro, the failed run's cells empty, and ends failed naming the
// run.
TEST_F(UnattendedMacro, AFailedSolveLeavesTheFilesOfEarlierResultsAndATableWritesItsSolvedRuns) {
  const std::string model =
      "x^2 = P\r\n$SAVETABLE PARAMETRIC 'tab_ok.csv'\r\n$EXPORT 'exp_ok.csv' P x\r\n"
      "$COPYTOLOOKUP /T 'Results' 'x' 1 x\r\n$SAVELOOKUP Results 'l.csv'\r\n";
  ASSERT_NO_FATAL_FAILURE(MakeTableDocument(model, 4, 1, 1));
  Outcome o = Run({"/SOLVETABLE", QString::fromStdString(temp.Path("table.zov"))}, 30000);
  ASSERT_TRUE(o.Finished);
  ASSERT_EQ(o.ExitCode, 0) << o.Errors;
  const std::string table = ReadFileText(temp.Path("tab_ok.csv"));
  const std::string exported = ReadFileText(temp.Path("exp_ok.csv"));
  const std::string lookup = ReadFileText(temp.Path("l.csv"));
  ASSERT_NE(table.find("1.414"), std::string::npos) << table;
  ASSERT_NE(exported.find("1.41421356E+00"), std::string::npos) << exported;
  ASSERT_NE(lookup.find("2"), std::string::npos) << lookup;
  const auto unchanged = [&](const std::string& what) {
    EXPECT_EQ(ReadFileText(temp.Path("tab_ok.csv")), table) << what;
    EXPECT_EQ(ReadFileText(temp.Path("exp_ok.csv")), exported) << what;
    EXPECT_EQ(ReadFileText(temp.Path("l.csv")), lookup) << what;
  };

  o = Run({"/SOLVE", QString::fromStdString(temp.Path("table.zov"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors;
  unchanged("/SOLVE");

  o = Play({}, {"SOLVE"}, 30000, "table.zov");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors;
  unchanged("SOLVE");

  // Run 1 has no real root, runs 2 to 4 solve.
  o = Play({}, {"ALTERVAL 'Table 1' P FIRST -1 INC 2", "SOLVETABLE 'Table 1' ROWS 1..4"}, 30000, "table.zov");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, "One or more errors occurred in runs 1 of Table 1."), 1u) << o.Errors;
  EXPECT_NE(o.Log.find("One or more errors occurred in runs 1 "), std::string::npos) << o.Log << o.Errors;
  EXPECT_EQ(o.Errors.find("not written"), std::string::npos) << o.Errors;
  EXPECT_EQ(ReadFileText(temp.Path("tab_ok.csv")), "-1,,\r\n1,1\r\n3,1.732\r\n5,2.236\r\n");
  const std::string runs = ReadFileText(temp.Path("exp_ok.csv"));
  ASSERT_EQ(Occurrences(runs, "\r\n"), 3u) << runs;
  std::size_t at = 0;
  for (const double p : {1.0, 3.0, 5.0}) {
    EXPECT_EQ(std::strtod(runs.c_str() + at, nullptr), p) << runs;
    EXPECT_NEAR(std::strtod(runs.c_str() + runs.find(',', at) + 1, nullptr), std::sqrt(p), 1e-5) << runs;
    at = runs.find("\r\n", at) + 2;
  }
  EXPECT_EQ(ReadFileText(temp.Path("l.csv")).substr(0, 7), "2.236\r\n");

  // No run has a real root: no run writes, and the table is saved with every
  // computed cell empty.
  ASSERT_NO_FATAL_FAILURE(MakeTableDocument(model, 4, -1, -1));
  const std::string before = ReadFileText(temp.Path("exp_ok.csv"));
  o = Run({"/SOLVETABLE", QString::fromStdString(temp.Path("table.zov"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors;
  EXPECT_EQ(ReadFileText(temp.Path("exp_ok.csv")), before);
  EXPECT_EQ(ReadFileText(temp.Path("tab_ok.csv")), "-1,,\r\n-2,\r\n-3,\r\n-4,\r\n");
}

// A RUN that cannot start its program is no error of the macro's: the
// macro goes on to its end, and the run ends with exit code 1 and the
// reason, once on standard error and once in the log. A program in a deep
// folder runs: no command is cut.
TEST_F(UnattendedMacro, ARunThatCannotStartItsProgramFailsTheRunAndNoCommandIsCut) {
  Outcome o = Play({"x = 1"}, {"RUN '/nonexistent/x.sh'", "SOLVE", "SAVESOL '{folder}/after.txt'"}, 30000, "model.txt");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors << o.Log;
  EXPECT_EQ(o.Errors, "ZOV: " + temp.Path("run.zmf") + ": File /nonexistent/x.sh was not found.\n");
  EXPECT_EQ(Occurrences(o.Log, "File /nonexistent/x.sh was not found."), 1u) << o.Log;
  // A line of the run that goes on: "*** Error ***" marks a run's end.
  EXPECT_NE(o.Log.find("\nError: File /nonexistent/x.sh was not found.\n"), std::string::npos) << o.Log;
  EXPECT_EQ(o.Log.find("*** Error ***"), std::string::npos) << o.Log;
  EXPECT_NEAR(Saved("after.txt", "x"), 1, 1e-9) << o.Log;

  // Folders of 200 and 100 characters: the program's path passes 300.
  TempFolder deep("zov-test-", LongFixturePath);
  const std::string program = deep.Write(std::string(100, 'd') + "/prog.sh",
                                         "#!/bin/sh\necho ran > '" + temp.Path("ran.txt") + "'\n");
  ASSERT_GE(program.size(), 300u);
  chmod(program.c_str(), 0755);
  o = Play({"x = 1"}, {"RUN '" + program + "'"}, 30000, "model.txt");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(o.Errors, "");
  EXPECT_EQ(ReadFileText(temp.Path("ran.txt")), "ran\n") << o.Log;
}

// Every directive that writes fails the run when it cannot write, with the
// system's reason and the directive's line, on every road and once: the
// $SAVETABLE of an Integral, Arrays or Parametric table, into a missing
// folder or over a read-only file, one that asks with "?" where nobody can
// answer, and a name from the root written without quotes.
TEST_F(UnattendedMacro, ASaveDirectiveThatCannotWriteFailsTheRunWithItsReason) {
  temp.Write("locked.csv", "old");
  chmod(temp.Path("locked.csv").c_str(), 0444);
  const std::string missing = temp.Path("nosuch/t.csv"), locked = temp.Path("locked.csv");
  const std::string noFolder = " was not saved: its folder does not exist.";
  const std::string denied = " was not saved: permission to write it is denied.";
  struct Case {
    const char* what;
    std::vector<std::string> model;  // the directive on line 3
    std::string said;                // after the document and its line
  } cases[] = {
      {"Arrays", {"x[1..3] = [1, 2, 3]", "y = x[1] + x[3]", "$SAVETABLE ARRAYS '" + missing + "'"}, missing + noFolder},
      {"Integral",
       {"$IntegralTable t:0.5 z", "z = INTEGRAL(2*t, t, 0, 1)", "$SAVETABLE INTEGRAL '" + locked + "'"},
       locked + denied},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const std::string& line : c.model) text += line + "\r\n";
    const std::string model = temp.Write("save.txt", text);
    const std::string place = model + ", line 3: ";
    Outcome o = Run({"/SOLVE", QString::fromStdString(model)}, 30000);
    ASSERT_TRUE(o.Finished) << c.what;
    EXPECT_EQ(o.ExitCode, 1) << c.what << ": " << o.Errors;
    EXPECT_EQ(o.Errors, "ZOV: " + place + c.said + "\n") << c.what;
    o = Play(c.model, {"SOLVE"}, 30000, "model.txt");
    ASSERT_TRUE(o.Finished) << c.what;
    EXPECT_EQ(o.ExitCode, 1) << c.what << ": " << o.Errors;
    EXPECT_EQ(o.Errors, "ZOV: " + temp.Path("run.zmf") + ": " + temp.Path("model.txt") + ", line 3: " + c.said + "\n")
        << c.what;
    EXPECT_EQ(Occurrences(o.Log, c.said), 1u) << c.what << ": " << o.Log;
  }
  EXPECT_EQ(ReadFileText(locked), "old");

  // The Parametric table, written once its runs are solved.
  const struct {
    const char* directive;
    std::string said;
  } tables[] = {
      {"$SAVETABLE PARAMETRIC '{missing}'", missing + noFolder},
      {"$SAVETABLE PARAMETRIC {missing}", missing + noFolder},  // no quotes: no option /N either
      {"$SAVETABLE PARAMETRIC ?",
       "$SAVETABLE asks for a file name with \"?\", and nobody can answer the file dialog in an unattended run: "
       "nothing was saved."},
  };
  for (const auto& t : tables) {
    std::string directive = t.directive;
    if (const std::size_t at = directive.find("{missing}"); at != std::string::npos) directive.replace(at, 9, missing);
    ASSERT_NO_FATAL_FAILURE(MakeTableDocument("x^2 = P\r\n" + directive + "\r\n", 3, 1, 1));
    const std::string table = temp.Path("table.zov");
    Outcome o = Run({"/SOLVETABLE", QString::fromStdString(table)}, 30000);
    ASSERT_TRUE(o.Finished) << directive;
    EXPECT_EQ(o.ExitCode, 1) << directive << ": " << o.Errors;
    EXPECT_EQ(o.Errors, "ZOV: " + table + ", line 2: " + t.said + "\n") << directive;
    o = Play({}, {"SOLVETABLE 'Table 1' ROWS 1..3"}, 30000, "table.zov");
    ASSERT_TRUE(o.Finished) << directive;
    EXPECT_EQ(o.ExitCode, 1) << directive << ": " << o.Errors << o.Log;
    EXPECT_NE(o.Errors.find("table.zov, line 2: " + t.said), std::string::npos) << directive << ": " << o.Errors;
  }
  EXPECT_FALSE(std::filesystem::exists(temp.Path("nosuch")));
  EXPECT_FALSE(std::filesystem::exists(temp.Path("onexistent_dir")));
}

// A function's PRINT that cannot write its file: the solve goes on to its
// end, the earlier file stays as it was, and the run ends with exit code 1
// and the file and the reason, once.
TEST_F(UnattendedMacro, APrintThatCannotWriteFailsTheRunAndKeepsTheEarlierFile) {
  const std::string earlier = "\"f(1)\"\t7\n";
  const std::string printed = temp.Write("p.txt", earlier), exported = temp.Path("y.csv");
  const std::vector<std::string> model = {"FUNCTION f(a)",     "  PRINT 'p.txt' a", "  f := 2*a", "END",
                                          "DUPLICATE i=1,300", "  y[i] = f(i)",     "END",
                                          "$EXPORT '" + exported + "' y[300]"};
  const std::string said = "p.txt was not saved: permission to write it is denied.\n";
  chmod(printed.c_str(), 0444);
  Outcome o = Play(model, {"SOLVE"}, 30000, "model.txt");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors << o.Log;
  EXPECT_EQ(Occurrences(o.Errors, "\n"), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, said), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Log, said), 1u) << o.Log;
  EXPECT_NE(ReadFileText(exported).find("6.00000000E+02"), std::string::npos);
  EXPECT_EQ(ReadFileText(printed), earlier);

  std::filesystem::remove(exported);
  o = Run({"/SOLVE", QString::fromStdString(temp.Path("model.txt"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors;
  EXPECT_EQ(o.Errors, "ZOV: " + temp.Path("model.txt") + ": " + said);
  EXPECT_NE(ReadFileText(exported).find("6.00000000E+02"), std::string::npos);
  EXPECT_EQ(ReadFileText(printed), earlier);

  // Written, the run's lines replace the earlier ones.
  chmod(printed.c_str(), 0644);
  o = Run({"/SOLVE", QString::fromStdString(temp.Path("model.txt"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors;
  const std::string lines = ReadFileText(printed);
  EXPECT_EQ(lines.rfind("\"f(1)\"\t1\n", 0), 0u) << lines;
  EXPECT_EQ(Occurrences(lines, "\n"), 300u);
}

// A macro's SOLVETABLE whose runs fail ("Stop if error occurs" off) solves
// every run and ends the run as /SOLVETABLE of the same document ends:
// exit code 1, the failures once on standard error.
TEST_F(UnattendedMacro, AMacroTableWithFailedRunsEndsAsSolveTableDoes) {
  // P = 1, 0, -1, -2: runs 3 and 4 have no real root.
  ASSERT_NO_FATAL_FAILURE(MakeTableDocument("x^2 = P\r\n", 4, 1, -1));
  const std::string failure = "Run 3: Convergence not obtained in attempting the solution of this equation.";
  const std::string runs = "One or more errors occurred in runs 3 4 of Table 1.";
  Outcome o = Run({"/SOLVETABLE", QString::fromStdString(temp.Path("table.zov"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors;
  EXPECT_EQ(ErrorLines(o.Errors).size(), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, runs), 1u) << o.Errors;

  o = Play({}, {"SOLVETABLE 'Table 1' ROWS 1..4 StopOnError=No", "SAVETABLE 'Table 1' '{folder}/runs.csv'"}, 30000,
           "table.zov");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors << o.Log;
  EXPECT_EQ(o.Errors.rfind("ZOV: " + temp.Path("run.zmf") + ": " + failure, 0), 0u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, runs), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Log, runs), 1u) << o.Log;
  // The runs go on to the last, and the statements after them run.
  EXPECT_TRUE(std::filesystem::exists(temp.Path("runs.csv"))) << o.Log;
}

// A table's failed runs are no error of the SOLVETABLE statement, under
// ONERROR too: the report is a line of the run that goes on ("Error: ...",
// not the "*** Error ***" of a run's end), the statements after it run, and
// the run ends failed, as without ONERROR.
TEST_F(UnattendedMacro, UnderOnErrorATablesFailedRunsLeaveTheStatementsAfterItToRun) {
  ASSERT_NO_FATAL_FAILURE(MakeTableDocument("x^2 = P\r\n", 4, -1, -1));
  const std::string runs = "One or more errors occurred in runs 1 2 3 4 of Table 1.";
  const Outcome o = Play({},
                         {"ONERROR GOTO 10", "SOLVETABLE 'Table 1'", "SAVETABLE 'Table 1' '{folder}/never.csv'",
                          "LOG 'after the table'", "10:", "SAVESOL '{folder}/after.txt'"},
                         30000, "table.zov");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors << o.Log;
  EXPECT_EQ(Occurrences(o.Errors, runs), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Log, runs), 1u) << o.Log;
  EXPECT_NE(o.Log.find("\nError: "), std::string::npos) << o.Log;
  EXPECT_EQ(o.Log.find("*** Error ***"), std::string::npos) << o.Log;
  EXPECT_EQ(o.Log.find("Information: "), std::string::npos) << o.Log;
  EXPECT_NE(o.Log.find("after the table"), std::string::npos) << o.Log;
  EXPECT_TRUE(std::filesystem::exists(temp.Path("never.csv")));
  EXPECT_TRUE(std::filesystem::exists(temp.Path("after.txt")));
}

// An error ONERROR takes is the macro's own: a line of information in the
// log, nothing on standard error, exit code 0. A table whose model does not
// compile is an error of the SOLVETABLE line it takes so, said once. A
// target that fails again at once ends the run with its error instead of
// going round.
TEST_F(UnattendedMacro, AnErrorOnErrorTakesIsTheMacrosOwn) {
  ASSERT_NO_FATAL_FAILURE(MakeTableDocument("x^2 = P\r\ny = 3 +* 2\r\n", 2, 1, 1));
  Outcome o = Play({}, {"ONERROR GOTO 10", "SOLVETABLE 'Table 1'", "10:", "LOG 'went on'"}, 30000, "table.zov");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(o.Errors, "");
  EXPECT_EQ(o.Log.find("Error"), std::string::npos) << o.Log;
  EXPECT_EQ(Occurrences(o.Log, "There is a syntax error in this equation."), 1u) << o.Log;
  EXPECT_NE(o.Log.find("went on"), std::string::npos) << o.Log;

  o = Play({"exp(x) = -1"}, {"ONERROR GOTO 10", "SOLVE", "10:", "SAVELOOK 'Results' 'lk-after.csv'"}, 30000,
           "model.txt");
  ASSERT_TRUE(o.Finished) << "still going after " << o.Ms << " ms";
  EXPECT_EQ(o.ExitCode, 1) << o.Errors << o.Log;
  EXPECT_EQ(ErrorLines(o.Errors).size(), 1u) << o.Errors;
  EXPECT_NE(o.Errors.find("There is no Lookup Table to save to lk-after.csv."), std::string::npos) << o.Errors;
  EXPECT_LT(o.Log.size(), 2000u) << o.Log;
}

// Warnings and unit-check findings of a run nobody attends reach standard
// error once and the macro log once, however many times the calculations
// meet them; a table's run each once, with its run.
TEST_F(UnattendedMacro, WarningsAndUnitFindingsAreSaidOnceOnEveryRoad) {
  const std::vector<std::string> warned = {"$UNITSYSTEM SI K KPA", "FUNCTION sq(x)", "  CALL WARNING('sq of XXXA3', x)",
                                           "  sq := x*x", "END", "y = sq(3)", "h = Enthalpy(Helium, T=1, P=100)"};
  const std::string helium = "Temperature is out of range for Helium.";
  Outcome o = Play(warned, {"SOLVE", "SAVESOL '{folder}/solution.txt'"}, 30000, "model.txt");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(Occurrences(o.Errors, "ZOV: Warning: sq of 3\n"), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, "ZOV: Warning: " + helium), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Log, "Warning: sq of 3\n"), 1u) << o.Log;
  EXPECT_EQ(Occurrences(o.Log, helium), 1u) << o.Log;
  std::string text;
  for (const std::string& line : warned) text += line + "\r\n";
  o = Run({"/SOLVE", QString::fromStdString(temp.Write("warned.txt", text))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, "ZOV: Warning: sq of 3\n"), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, helium), 1u) << o.Errors;

  // A table of 3 runs: each run's own warning once, named by its run; one
  // every run meets alike once, with the first run that met it.
  ASSERT_NO_FATAL_FAILURE(MakeTableDocument("FUNCTION sq(x)\r\n  CALL WARNING('sq of XXXA3', x)\r\n"
                                            "  CALL WARNING('always')\r\n  sq := x*x\r\nEND\r\nx = sq(P)\r\n",
                                            3, 1, 1));
  const std::string always = "ZOV: Warning: Table 1, Run 1: always\n";
  o = Play({}, {"SOLVETABLE 'Table 1' ROWS 1..3"}, 30000, "table.zov");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  for (const char* run : {"Run 1: sq of 1", "Run 2: sq of 2", "Run 3: sq of 3"}) {
    EXPECT_EQ(Occurrences(o.Errors, run), 1u) << run << ": " << o.Errors;
    EXPECT_EQ(Occurrences(o.Log, run), 1u) << run << ": " << o.Log;
  }
  EXPECT_EQ(Occurrences(o.Errors, "always"), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, always), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Log, "always"), 1u) << o.Log;
  o = Run({"/SOLVETABLE", QString::fromStdString(temp.Path("table.zov"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, "always"), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, always), 1u) << o.Errors;

  // $CHECKUNITS ON: the finding, at its line.
  const std::vector<std::string> units = {"$CHECKUNITS ON", "L = 1 [m]", "t = 2 [s]", "v = L + t"};
  const std::string finding = "line 4: The dimensions of L [m] and t [s] are inconsistent.";
  o = Play(units, {"SOLVE"}, 30000, "model.txt");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors << o.Log;
  EXPECT_EQ(o.Errors, "ZOV: Unit check: " + temp.Path("model.txt") + ", " + finding + "\n");
  EXPECT_EQ(Occurrences(o.Log, finding), 1u) << o.Log;
  o = Run({"/SOLVE", QString::fromStdString(temp.Path("model.txt"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 0) << o.Errors;
  EXPECT_EQ(o.Errors, "ZOV: Unit check: " + temp.Path("model.txt") + ", " + finding + "\n");
}

// Every message once, whole and true: an error of the solve once on /SOLVE,
// a $EXPORT of a table run at its own line, the run and the variable of a
// table stopped at its first error, a $SAVETABLE naming a table the model
// lacks in words that read, at its line, as a directive that cannot be read.
TEST_F(UnattendedMacro, EveryMessageIsSaidOnceWholeAndTrue) {
  const std::string helium =
      "Temperature is out of range for Helium.  The allowable range is 2.177 < T [K] < 1500. The temperature "
      "provided to this function is 1 K.";
  const std::string model = temp.Write("he.txt", "$UNITSYSTEM SI K KPA\r\nmu = Viscosity(Helium, T=1, P=100)\r\n");
  Outcome o = Run({"/SOLVE", QString::fromStdString(model)}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors;
  EXPECT_EQ(o.Errors, "ZOV: " + model + ", line 2: " + helium + "\n");

  const std::string exported = temp.Path("nosuch/e.csv");
  ASSERT_NO_FATAL_FAILURE(MakeTableDocument("x^2 = P\r\n$EXPORT '" + exported + "' P x\r\n", 2, 1, 1));
  o = Run({"/SOLVETABLE", QString::fromStdString(temp.Path("table.zov"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors;
  EXPECT_EQ(o.Errors,
            "ZOV: " + temp.Path("table.zov") + ", line 2: " + exported + " was not saved: its folder does not exist.\n");

  // Stopped at run 2 (no real root), with a $SAVETABLE after the runs.
  ASSERT_NO_FATAL_FAILURE(
      MakeTableDocument("x^2 = P\r\n$SAVETABLE PARAMETRIC '" + temp.Path("stop.csv") + "'\r\n", 3, 1, -2));
  o = Play({}, {"SOLVETABLE 'Table 1' ROWS 1..3 StopOnError=Yes"}, 30000, "table.zov");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors << o.Log;
  EXPECT_NE(o.Errors.find("Run 2: Convergence not obtained"), std::string::npos) << o.Errors;
  EXPECT_NE(o.Errors.find("limits for variable x."), std::string::npos) << o.Errors;
  EXPECT_EQ(o.Errors.find("variable ."), std::string::npos) << o.Errors;

  o = Run({"/SOLVE", QString::fromStdString(temp.Write("none.txt", "x = 1\r\n$SAVETABLE ARRAYS 'a.csv'\r\n"
                                                                    "$SAVETABLE PARAMETRIC 'p.csv'\r\n"))},
          30000);
  ASSERT_TRUE(o.Finished);
  // Every directive that writes nothing is said at its line, naming its
  // file; the run goes on and fails.
  EXPECT_EQ(o.ExitCode, 1);
  EXPECT_EQ(o.Errors, "ZOV: " + temp.Path("none.txt") +
                          ", line 2: An Arrays table must exist to use this command. a.csv was not written.\n"
                          "ZOV: " + temp.Path("none.txt") +
                          ", line 3: A Parametric table must exist to use this command. p.csv was not written.\n");

  // A directive that cannot be read is said at its line, and the run fails.
  const std::string steps = temp.Write("steps.txt", "x = 1\r\n$INTEGRALAUTOSTEP VARY=1 MAX=1E10\r\n");
  o = Run({"/SOLVE", QString::fromStdString(steps)}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1);
  EXPECT_EQ(o.Errors.find("ZOV: " + steps + ", line 2: Syntax error in the $INTEGRALAUTOSTEP directive."), 0u)
      << o.Errors;
}

// An $INTEGRALAUTOSTEP or $StopCriteria that cannot be read is said with its
// document and line, once, and the compile goes on with what it could read:
// the solve is done and its results written; the run ends failed.
TEST_F(UnattendedMacro, AnUnreadableStepDirectiveIsSaidAndTheSolveGoesOn) {
  const struct {
    std::string directive, equation;
    double value;
  } cases[] = {
      {"$INTEGRALAUTOSTEP MIN=0", "z = INTEGRAL(2*t, t, 0, 2)", 4},
      {"$INTEGRALAUTOSTEP MIN", "z = INTEGRAL(2*t, t, 0, 2)", 4},
      // RES and VAR are read past ITER: z^3 = 0 solved far closer than by
      // the residual the preferences give.
      {"$STOPCRIT ITER 500, RES=1E-30, VAR=1E-30", "z^3 = 0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directive);
    std::filesystem::remove(temp.Path("z.csv"));
    const std::string model = temp.Write("steps.txt", c.directive + "\r\n" + c.equation + "\r\n$EXPORT 'z.csv' z\r\n");
    const Outcome o = Run({"/SOLVE", QString::fromStdString(model)}, 30000);
    ASSERT_TRUE(o.Finished);
    EXPECT_EQ(o.ExitCode, 1);
    const std::string directive = c.directive.find("STOPCRIT") != std::string::npos ? "$StopCriteria" : "$INTEGRALAUTOSTEP";
    EXPECT_EQ(o.Errors.find("ZOV: " + model + ", line 1: Syntax error in the " + directive + " directive."), 0u)
        << o.Errors;
    EXPECT_EQ(Occurrences(o.Errors, "ZOV: "), 1u) << o.Errors;
    const std::string written = ReadFileText(temp.Path("z.csv"));
    ASSERT_FALSE(written.empty());
    const double value = std::stod(written);
    if (c.value != 0)
      EXPECT_NEAR(value, c.value, 1e-6) << written;
    else
      EXPECT_LT(std::fabs(value), 1e-9) << written;
  }
}

// P = 1, -1, 4: the table's results files are written run by run and at the
// end, the failed run's cells empty; an appending export adds the solved
// runs' lines. The run ends failed naming the failed run.
TEST_F(UnattendedMacro, ATableWithAFailedRunWritesItsResultsFiles) {
  ASSERT_NO_FATAL_FAILURE(
      MakeTableDocument("x^2 = P\r\n$SAVETABLE PARAMETRIC 't.csv'\r\n$EXPORT /A 'log.csv' P:F1 x:F3\r\n", 3, 1, 1));
  temp.Write("t.csv", "older\r\n");
  temp.Write("log.csv", "older\r\n");
  const Outcome made = Play({}, {"PARAMETRIC['Table 1',2,P]=-1", "PARAMETRIC['Table 1',3,P]=4",
                                 "SAVE '" + temp.Path("table.zov") + "'"},
                            30000, "table.zov");
  ASSERT_EQ(made.ExitCode, 0) << made.Errors << made.Log;
  const Outcome o = Run({"/SOLVETABLE", QString::fromStdString(temp.Path("table.zov"))}, 30000);
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, "One or more errors occurred in runs 2 of Table 1."), 1u) << o.Errors;
  EXPECT_EQ(ReadFileText(temp.Path("t.csv")), "1,1\r\n-1,\r\n4,2\r\n");
  EXPECT_EQ(ReadFileText(temp.Path("log.csv")), "older\r\n1.0,1.000\r\n4.0,2.000\r\n");
}

// A save directive that saves nothing is said, the next entry is written and
// the solve stands: the macro goes on past its SOLVE, and its run ends failed
// naming the file not written, once.
TEST_F(UnattendedMacro, ASaveThatSavesNothingLetsTheSolveAndTheMacroGoOn) {
  const Outcome o = Play({"x = 2", "$COPYTOLOOKUP /T 'Steel' 'x' 1 x", "$SAVELOOKUP 'NoSuch' 'l.csv'",
                          "$SAVELOOKUP 'Steel' 'ok.csv'"},
                         {"SOLVE", "SAVESOL '{folder}/sol.txt'"}, 30000, "model.txt");
  ASSERT_TRUE(o.Finished);
  EXPECT_EQ(o.ExitCode, 1) << o.Errors << o.Log;
  const std::string said =
      "line 3: The $SAVELOOKUP directive could not be completed because the Lookup table NoSuch does not exist. "
      "l.csv was not written.";
  EXPECT_EQ(Occurrences(o.Errors, said), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Errors, "ZOV: "), 1u) << o.Errors;
  EXPECT_EQ(Occurrences(o.Log, "NoSuch does not exist"), 1u) << o.Log;
  EXPECT_EQ(ReadFileText(temp.Path("ok.csv")).substr(0, 3), "2\r\n");
  EXPECT_FALSE(std::filesystem::exists(temp.Path("l.csv")));
  EXPECT_EQ(Saved("sol.txt", "x"), 2);
}

// A macro's number does not stand for a table column of the same name: each
// run solves with its own cell, whether the number was set after the OPEN or
// before it, and the run ends failed for the run that has no root.
TEST_F(UnattendedMacro, AMacrosNumberLeavesEachRunItsOwnCell) {
  ASSERT_NO_FATAL_FAILURE(MakeTableDocument("x^2 = P\r\n$SAVETABLE PARAMETRIC 't.csv'\r\n", 4, 1, 1));
  const Outcome made =
      Play({}, {"PARAMETRIC['Table 1',2,P]=-1", "PARAMETRIC['Table 1',3,P]=9", "PARAMETRIC['Table 1',4,P]=16",
                "SAVE '" + temp.Path("tf.zov") + "'"},
           30000, "table.zov");
  ASSERT_EQ(made.ExitCode, 0) << made.Errors << made.Log;
  const std::string open = "OPEN '" + temp.Path("tf.zov") + "'";
  for (const auto& macro : {std::vector<std::string>{open, "P = 4", "SOLVETABLE 'Table 1' ROWS 1..4"},
                            std::vector<std::string>{"P = 4", open, "SOLVETABLE 'Table 1' ROWS 1..4"}}) {
    SCOPED_TRACE(macro[0]);
    std::filesystem::remove(temp.Path("t.csv"));
    const Outcome o = Play({}, macro, 30000, "tf.zov");
    ASSERT_TRUE(o.Finished);
    EXPECT_EQ(o.ExitCode, 1) << o.Errors << o.Log;
    EXPECT_EQ(Occurrences(o.Errors, "One or more errors occurred in runs 2 of Table 1."), 1u) << o.Errors;
    EXPECT_EQ(ReadFileText(temp.Path("t.csv")), "1,1\r\n-1,\r\n9,3\r\n16,4\r\n");
  }
}

}  // namespace unattended_macro_test
