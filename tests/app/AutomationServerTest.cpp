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

TEST_F(AutomationProgram, RunReadsALookupFileInterpolatesAndExports) {
  temp.Write("data.csv", "1,10\r\n2,20\r\n3,30\r\n4,40\r\n5,50\r\n");
  WriteThreeDecimalDocument(temp.Path("m.zov"),
                            "$OPENLOOKUP 'data.csv' T$\r\n"
                            "y = INTERPOLATE(T$, 'Column2', 'Column1', Column1=2.5)\r\n"
                            "z = 2*y\r\n"
                            "$EXPORT 'out.csv' y z\r\n");
  if (HasFailure()) return;
  Start();
  if (HasFatalFailure()) return;
  QProcess client;
  client.setProcessEnvironment(zov.processEnvironment());
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + temp.Path("m.zov"))});
  ASSERT_TRUE(client.waitForFinished(130000));
  EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), "CalcsDone");
  const std::string solution = temp.Read("m.txt");
  EXPECT_NEAR(SolutionValue(solution, "y"), 25, 1e-9) << solution;
  EXPECT_NEAR(SolutionValue(solution, "z"), 50, 1e-9) << solution;
  EXPECT_EQ(temp.Read("OUT.CSV"), "2.50000000E+01,5.00000000E+01\r\n");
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
