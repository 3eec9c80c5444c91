// The automation server and client: requests served by the running program.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AutomationClient.h"
#include "app/AutomationServer.h"
#include "app/ModalDialogs.h"
#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "documents/ModelDocument.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/ScopedSettings.h"
#include "support/TempFolder.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// A socket file nobody listens on, as a copy that crashed leaves behind.
void MakeStaleSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(fd);
}

bool WaitForServer(const QString& path, QProcess& process, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeoutMs && process.state() != QProcess::NotRunning) {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(200)) return true;
    QThread::msleep(100);
  }
  return false;
}

// The number after "name=" on a line of a solution file; NaN when missing.
double SolutionValue(const std::string& text, const std::string& name) {
  const std::size_t at = text.find(name + "=");
  if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return std::nan("");
  return std::strtod(text.c_str() + at + name.size() + 1, nullptr);
}

class AutomationProgram : public ::testing::Test {
 protected:
  void TearDown() override {
    if (zov.state() != QProcess::NotRunning) {
      zov.kill();
      zov.waitForFinished(5000);
    }
  }

  // Starts the program with a home and runtime folder of its own.
  void Start() {
    const std::string run = temp.MakeFolder("run");
    chmod(run.c_str(), 0700);
    temp.MakeFolder("run/zov");
    chmod(temp.Path("run/zov").c_str(), 0700);
    socketPath = QString::fromStdString(temp.Path("run/zov/ZOV.dde"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", QString::fromStdString(temp.MakeFolder("home")));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(temp.MakeFolder("config")));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(run));
    zov.setProcessEnvironment(env);
    zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
    zov.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    zov.start(ZOV_EXECUTABLE, {"/NOSPLASH"});
    ASSERT_TRUE(zov.waitForStarted(10000));
    ASSERT_TRUE(WaitForServer(socketPath, zov, 60000)) << "the program never listened";
  }

  int Send(const std::string& line, std::string& reply) {
    return SendAutomationRequest(socketPath, line, 120000, reply);
  }

  TempFolder temp;
  QProcess zov;
  QString socketPath;
};

TEST_F(AutomationProgram, RunSolvesAndSavesServesOnAfterErrorsAndQuits) {
  WriteFileText(temp.Path("models/pump.zov"), ReadFileText(std::string(ZOV_SOURCE_DIR) + "/examples/Pump.ZOV"));
  temp.Write("models/bad.txt", "x = 3 +\r\n");
  temp.MakeFolder("run/zov");
  MakeStaleSocket(temp.Path("run/zov/ZOV.dde"));
  Start();
  if (HasFatalFailure()) return;

  std::string reply;
  EXPECT_EQ(Send("RUN " + temp.Path("models/pump.zov"), reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(reply, "CalcsDone");
  // The solution file: beside the document, its name's case kept.
  const std::string solution = temp.Read("models/pump.txt");
  // Shown in the variable's display format: 7007.14 rounds to 7007.
  EXPECT_NEAR(SolutionValue(solution, "W_dot"), 1000 * 9.81 * 25 * 0.02 / 0.7, 0.5) << solution;
  EXPECT_NEAR(SolutionValue(solution, "H"), 25, 1e-9) << solution;

  // A model that does not compile, a missing file, a cut-off bracketed line
  // and an unknown word: each answered "Error", and the server lives on.
  EXPECT_EQ(Send("RUN " + temp.Path("models/bad.txt"), reply), AutomationError);
  EXPECT_EQ(reply, "Error");
  EXPECT_EQ(Send("run " + temp.Path("models/none.zov"), reply), AutomationError);
  EXPECT_EQ(reply.rfind("Error ", 0), 0u) << reply;
  EXPECT_NE(reply.find("none.zov"), std::string::npos) << reply;
  EXPECT_EQ(Send("[Solve", reply), AutomationError);
  EXPECT_EQ(Send("HELLO", reply), AutomationError);
  EXPECT_EQ(Send("SOLVE", reply), AutomationError) << "the bad model is open";

  // The request form: RUN takes the second string.
  EXPECT_EQ(Send("REQUEST RUN\t" + temp.Path("models/pump.zov"), reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("solve", reply), AutomationCalcsDone) << reply;

  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone);
  ASSERT_TRUE(zov.waitForFinished(30000));
  EXPECT_EQ(zov.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(zov.exitCode(), 0);
  std::string after;
  EXPECT_EQ(Send("SOLVE", after), AutomationNoAnswer);
}

TEST_F(AutomationProgram, ClientCommandLineReportsByExitCode) {
  Start();
  if (HasFatalFailure()) return;
  const std::string model = temp.Write("m.txt", "y = 2*3\r\n");
  QProcess client;
  QProcessEnvironment env = zov.processEnvironment();
  client.setProcessEnvironment(env);
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + model), "--timeout", "120"});
  ASSERT_TRUE(client.waitForFinished(130000));
  EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), "CalcsDone");
  EXPECT_NEAR(SolutionValue(temp.Read("m.txt.txt"), "y"), 6, 1e-9);

  client.start(ZOV_EXECUTABLE, {"--send", "[Solve]"});
  ASSERT_TRUE(client.waitForFinished(130000));
  EXPECT_EQ(client.exitCode(), 1);
  EXPECT_TRUE(client.readAllStandardOutput().startsWith("Error"));

  // Copy 2 does not run.
  client.start(ZOV_EXECUTABLE, {"--send", "SOLVE", "--copy", "2"});
  ASSERT_TRUE(client.waitForFinished(30000));
  EXPECT_EQ(client.exitCode(), 2);
}

// Writes the model as a document whose variables F and m show three decimals.
void WriteThreeDecimalDocument(const std::string& path, const std::string& text) {
  RecordingUi ui;
  ScopedUiHost uiScope{ui};
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  {
    ScopedActiveSettings settings;
    std::unique_ptr<TZOV_D> main = StartProgram(QStringList{"zov"}, ProgramStartOptions{false, false});
    EXPECT_NE(main, nullptr);
    if (main != nullptr) {
      for (char letter : {'F', 'M'}) ActiveDefaultVarInfo[DefaultVarInfoIndex(letter)].DisplayF = DecForm{1, 3};
      main->EquationForm()->Editor->SetPlainText(text);
      EXPECT_TRUE(SaveModelDocument(path, false)) << path;
    }
  }
  SetModalDialogs(nullptr);
  ClearErrorState();
  ResetShellState();
}

TEST_F(AutomationProgram, RunCompilesTheDirectivesOfTheModel) {
  const std::string model =
      "$CONSTANT g#=9.81 [m/s^2] 32.174 [ft/s^2]\r\n$IF UNITSYSTEM(SI)\r\nm=2\r\n$ELSE\r\n"
      "m=4.409\r\n$ENDIF\r\nF = m*g#\r\n";
  temp.MakeFolder("models");
  WriteThreeDecimalDocument(temp.Path("models/si.zov"), model);
  WriteThreeDecimalDocument(temp.Path("models/eng.zov"), "$UNITSYSTEM ENG\r\n" + model);
  if (HasFailure()) return;
  Start();
  if (HasFatalFailure()) return;

  // Runs the document through the client; its solution file's text.
  auto run = [this](const std::string& name) {
    QProcess client;
    client.setProcessEnvironment(zov.processEnvironment());
    client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + temp.Path("models/" + name + ".zov"))});
    EXPECT_TRUE(client.waitForFinished(130000));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    return temp.Read("models/" + name + ".txt");
  };
  const std::string si = run("si");
  EXPECT_NEAR(SolutionValue(si, "m"), 2, 1e-9) << si;
  EXPECT_NEAR(SolutionValue(si, "F"), 19.62, 1e-9) << si;
  const std::string eng = run("eng");
  EXPECT_NEAR(SolutionValue(eng, "m"), 4.409, 1e-9) << eng;
  EXPECT_NEAR(SolutionValue(eng, "F"), 141.855, 1e-9) << eng;
}

TEST_F(AutomationProgram, RunSolvesAModelWithFunctionsAndProcedures) {
  const std::string model = temp.Write(
      "routines.txt",
      "FUNCTION fact(n)\r\n  f := 1\r\n  i := 0\r\n  REPEAT\r\n    i := i + 1\r\n    f := f * i\r\n"
      "  UNTIL (i >= n)\r\n  fact := f\r\nEND\r\n"
      "FUNCTION sgn(x)\r\n  IF (x < 0) THEN\r\n    sgn := -1\r\n  ELSE\r\n    sgn := 1\r\n  ENDIF\r\nEND\r\n"
      "PROCEDURE sumdiff(a, b : s, d)\r\n  s := a + b\r\n  d := a - b\r\nEND\r\n"
      "FUNCTION f(x)\r\n  f := x^3 - 2*x - 5\r\nEND\r\n"
      "y = fact(5)\r\nw = sgn(-3.5)\r\nCALL sumdiff(5, 3 : s, d)\r\nf(z) = 0\r\n"
      "zd = (z - 2.0945)*10000\r\n");
  Start();
  if (HasFatalFailure()) return;
  std::string reply;
  ASSERT_EQ(Send("RUN " + model, reply), AutomationCalcsDone) << reply;
  const std::string solution = temp.Read("routines.txt.txt");
  EXPECT_EQ(SolutionValue(solution, "y"), 120) << solution;
  EXPECT_EQ(SolutionValue(solution, "w"), -1) << solution;
  EXPECT_EQ(SolutionValue(solution, "s"), 8) << solution;
  EXPECT_EQ(SolutionValue(solution, "d"), 2) << solution;
  // Four digits are shown: z = 2.09455148 appears through its offset.
  EXPECT_NEAR(SolutionValue(solution, "z"), 2.095, 1e-9) << solution;
  EXPECT_NEAR(SolutionValue(solution, "zd"), 0.5148, 1e-9) << solution;

  // An error in a statement of a routine fails the run.
  const std::string bad = temp.Write("bad.txt", "FUNCTION g(x)\r\n  g := 1/(x - 2)\r\nEND\r\nz = g(2)\r\n");
  EXPECT_EQ(Send("RUN " + bad, reply), AutomationError) << reply;
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone);
  ASSERT_TRUE(zov.waitForFinished(30000));
}

// In-process: the busy refusal and the flags of a request.
TEST(AutomationServer, BusyRequestIsRefusedAndFlagsLastOneRequest) {
  RecordingUi ui;
  ScopedUiHost uiScope{ui};
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  std::unique_ptr<TZOV_D> main = StartProgram(QStringList{"zov"}, ProgramStartOptions{false, false});
  ASSERT_NE(main, nullptr);
  // The window owns its server.
  TAutomationServer& server = *new TAutomationServer(*main);

  CalculationInProgress = true;
  EXPECT_EQ(server.Execute("SOLVE"), "Error");
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_EQ(server.Execute("QUIT"), "Error");
  CalculationInProgress = false;

  EXPECT_EQ(server.Execute("[Solve] ").rfind("Error ", 0), 0u);
  ASSERT_NE(main->EquationForm(), nullptr);
  main->EquationForm()->Editor->SetPlainText("a = 2\r\nb = a + 1\r\n");
  EXPECT_EQ(server.Execute("SOLVE"), "CalcsDone");
  EXPECT_FALSE(DDERunning);
  EXPECT_FALSE(MacroStart);
  EXPECT_FALSE(QuietMode);
  EXPECT_TRUE(ui.dialogs.empty()) << (ui.texts.empty() ? "" : ui.texts.front());

  // RUN replaces an edited document without a question, but its edits
  // survive in the automatic-save copy beside it.
  TempFolder temp;
  const std::string first = temp.Write("first.txt", "a = 1\r\n");
  const std::string second = temp.Write("second.txt", "c = 5\r\n");
  ASSERT_EQ(server.Execute("RUN " + first), "CalcsDone");
  const std::string autoSaved = temp.Write("~first.txt", "a = 1\r\n");
  main->AutoSaveFileName = autoSaved;
  main->EquationForm()->Editor->SetPlainText("a = 1\r\nedited = 2\r\n");
  main->EquationForm()->Editor->document()->setModified(true);
  EXPECT_EQ(server.Execute("RUN " + second), "CalcsDone");
  EXPECT_EQ(main->FileName, second);
  EXPECT_NE(ReadFileText(autoSaved).find("edited = 2"), std::string::npos);
  EXPECT_EQ(SolutionValue(temp.Read("second.txt.txt"), "c"), 5);

  main.reset();
  SetModalDialogs(nullptr);
  ClearErrorState();
  ResetShellState();
}

}  // namespace

namespace {

// Property calls in a model run through the client, in the program's default
// units (C, kPa, kJ, mass). Each d... is the deviation from the expected value
// scaled to the digits given, so the solution file's short format shows it.
TEST_F(AutomationProgram, RunComputesIdealGasProperties) {
  Start();
  if (HasFatalFailure()) return;
  const std::string model = temp.Write("gases.txt",
                                       "T1 = 26.85\r\n"
                                       "h1 = Enthalpy(Air, T=T1)\r\n"
                                       "s1 = Entropy(Air, T=T1, P=101.325)\r\n"
                                       "T2 = Temperature(Air, h=1046.31016)\r\n"
                                       "h3 = Enthalpy(NH3, T=726.85)\r\n"
                                       "c4 = Cp(N2, T=726.85)\r\n"
                                       "d1 = (h1 - 300.43)*1E5\r\n"
                                       "d2 = (s1 - 5.7016)*1E4\r\n"
                                       "d3 = (T2 - 726.85)*1E4\r\n"
                                       "d4 = (h3 + 785.0651)*1E4\r\n"
                                       "d5 = (c4 - 1.163573)*1E6\r\n");
  QProcess client;
  client.setProcessEnvironment(zov.processEnvironment());
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + model), "--timeout", "120"});
  ASSERT_TRUE(client.waitForFinished(130000));
  EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), "CalcsDone");
  const std::string solution = temp.Read("gases.txt.txt");
  EXPECT_NEAR(SolutionValue(solution, "h1"), 300.43, 0.05) << solution;
  EXPECT_NEAR(SolutionValue(solution, "h3"), -785.07, 0.05) << solution;
  for (const char* d : {"d1", "d2", "d3", "d4", "d5"}) EXPECT_LE(std::fabs(SolutionValue(solution, d)), 0.5) << d << "\n" << solution;
  std::string reply;
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone);
}

}  // namespace

namespace {

// Water of the Helmholtz framework in a model run through the client:
// pressure from (T, v), h and s from (T, P), and T back from (P, h).
TEST_F(AutomationProgram, RunComputesWaterFromAnyTwoProperties) {
  Start();
  if (HasFatalFailure()) return;
  const std::string model = temp.Write("water.txt",
                                       "T1 = 226.85\r\n"
                                       "Pw = Pressure(Steam_IAPWS, T=T1, v=1/838.025)\r\n"
                                       "hw = Enthalpy(Steam_IAPWS, T=T1, P=Pw)\r\n"
                                       "sw = Entropy(Steam_IAPWS, T=T1, P=Pw)\r\n"
                                       "Tw = Temperature(Steam_IAPWS, P=Pw, h=hw)\r\n"
                                       "dev1 = (Pw - 10000.42)*1E2\r\n"
                                       "dev2 = (Tw - 226.85)*1E6\r\n");
  QProcess client;
  client.setProcessEnvironment(zov.processEnvironment());
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + model), "--timeout", "120"});
  ASSERT_TRUE(client.waitForFinished(130000));
  EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), "CalcsDone");
  const std::string solution = temp.Read("water.txt.txt");
  EXPECT_NEAR(SolutionValue(solution, "Pw"), 10000, 0.5) << solution;
  EXPECT_NEAR(SolutionValue(solution, "Tw"), 226.9, 1e-9) << solution;
  EXPECT_NEAR(SolutionValue(solution, "hw"), 977.2, 1e-9) << solution;
  // P = 10000.42 kPa to 1e-4 kPa, T back to 226.85 within 1e-6 K.
  EXPECT_LE(std::fabs(SolutionValue(solution, "dev1")), 1) << solution;
  EXPECT_LE(std::fabs(SolutionValue(solution, "dev2")), 1) << solution;
  std::string reply;
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone);
}

}  // namespace
