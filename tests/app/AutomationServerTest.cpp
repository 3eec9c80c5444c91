// The automation server and client: requests served by the running program.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/AutomationClient.h"
#include "app/AutomationServer.h"
#include "shell/AutomationCommands.h"
#include "app/QtMacroHost.h"
#include "core/AddressSanitizer.h"
#include "core/ModelLifecycle.h"
#include "macro/MacroInterpreter.h"
#include "macro/RecordingGaps.h"
#include "macro/ui/TMacroWindow.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "platform/InstanceLock.h"
#include "platform/Process.h"
#include "reports/records/PrintEngine.h"
#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/RunOutcome.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "documents/DistributableProgram.h"
#include "documents/KeptCopies.h"
#include "documents/ModelDocument.h"
#include "diagram/DiagramEditing.h"
#include "diagram/records/DiagramItems.h"
#include "plots/records/PlotRecords.h"
#include "reports/ui/TReportForm.h"
#include "uikit/TReportEdit.h"
#include "tables/ParametricTables.h"
#include "platform/CodePage1252.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/ScopedSettings.h"
#include "support/ProgramEnvironment.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/UndoRing.h"
#include "tests/support/CpuTime.h"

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

// Waits for the program to listen, as long as it works on its start.
bool WaitForServer(const QString& path, QProcess& process, double cpuSeconds) {
  bool listening = false;
  WaitWhileWorking(
      [&] {
        QLocalSocket probe;
        probe.connectToServer(path);
        return listening = probe.waitForConnected(200);
      },
      [] { QThread::msleep(100); }, pid_t(process.processId()), cpuSeconds);
  return listening;
}

// The number after "name=" on a line of a solution file; NaN when missing.
double SolutionValue(const std::string& text, const std::string& name) {
  const std::size_t at = text.find(name + "=");
  if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return std::nan("");
  return std::strtod(text.c_str() + at + name.size() + 1, nullptr);
}

// A client of the socket that sends without ever reading: a plain socket,
// so that nothing drains the replies behind the test's back.
int ConnectRaw(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::copy(path.begin(), path.end(), address.sun_path);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Bytes that are no document: a fixed pseudo-random sequence.
std::string NoiseBytes(std::size_t n) {
  std::string bytes(n, '\0');
  std::uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A person types text into a widget, key by key.
void TypeKeys(QWidget* widget, const std::string& text) {
  for (char c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(widget, &press);
  }
}

// The program's macro host for a test's scope: a macro's NEW and OPEN act on
// the main window.
class ProgramMacroHostScope {
 public:
  ProgramMacroHostScope() {
    SetMacroHost(&host_);
    SetProgramMacroHost(&host_);
  }
  ~ProgramMacroHostScope() {
    SetProgramMacroHost(nullptr);
    SetMacroHost(nullptr);
  }

 private:
  TQtMacroHost host_;
};

// The first line a socket receives within the time, or later while the
// program (server) still works; empty without one.
QByteArray ReadLine(QLocalSocket& socket, int timeoutMs, pid_t server) {
  QByteArray received;
  WaitWhileWorking([&] { return received.contains('\n'); },
                   [&] {
                     socket.waitForReadyRead(100);
                     received += socket.readAll();
                     if (socket.state() != QLocalSocket::ConnectedState) received += socket.readAll();
                   },
                   server, 60, 20, timeoutMs / 1000.0);
  return received.left(received.indexOf('\n'));
}

class AutomationProgram : public ::testing::Test {
 protected:
  void TearDown() override {
    if (zov.state() != QProcess::NotRunning) {
      zov.kill();
      zov.waitForFinished(5000);
    }
  }

  // Starts the program (or a distributable program built from it) with a
  // home and runtime folder of its own.
  void Start(const QString& program = ZOV_EXECUTABLE) {
    const std::string run = temp.MakeFolder("run");
    chmod(run.c_str(), 0700);
    temp.MakeFolder("run/zov");
    chmod(temp.Path("run/zov").c_str(), 0700);
    socketPath = QString::fromStdString(temp.Path("run/zov/ZOV.dde"));
    const QProcessEnvironment env = OwnProgramEnvironment(temp, run);
    zov.setProcessEnvironment(env);
    zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
    zov.setProcessChannelMode(captureErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    zov.start(program, {"/NOSPLASH"});
    ASSERT_TRUE(zov.waitForStarted(-1));
    ASSERT_TRUE(WaitForServer(socketPath, zov, 60)) << "the program never listened";
  }

  // A connection of the test's own to the program, kept open.
  bool Connect(QLocalSocket& socket) {
    socket.connectToServer(socketPath);
    return socket.waitForConnected(5000);
  }

  pid_t Pid() const { return pid_t(zov.processId()); }
  // Sends a request with a time-out of its own; without one, the request
  // waits for as long as the program works on it (a program that sits idle
  // instead is stopped: no answer).
  int Send(const std::string& line, std::string& reply, int timeoutMs = 0) {
    if (timeoutMs > 0) return SendAutomationRequest(socketPath, line, timeoutMs, reply);
    int code = AutomationNoAnswer;
    CallWhileProgramWorks(zov, [&] { code = SendAutomationRequest(socketPath, line, LongTimeoutMs, reply); }, 120);
    return code;
  }
  // "zov --send ABORT" from env, as the README says, until the program's run
  // listens and takes it, as long as the program works.
  bool SendAbortUntilTaken(const QProcessEnvironment& env) {
    return WaitWhileWorking(
        [&] {
          QProcess client;
          client.setProcessEnvironment(env);
          client.start(ZOV_EXECUTABLE, {"--send", "ABORT", "--timeout", "60"});
          return client.waitForFinished(-1) && client.exitCode() == 0;
        },
        [] { QThread::msleep(100); }, Pid(), 120);
  }
  // Sends ABORT until a request is running for it to stop (the answer
  // CalcsDone), as long as the program works.
  bool AbortOnceRunning(std::string& reply) {
    return WaitWhileWorking([&] { return Send("ABORT", reply, LongTimeoutMs) == AutomationCalcsDone; },
                            [] { QThread::msleep(100); }, Pid(), 60);
  }

  // Starts the program, its standard error kept, and has it make the table
  // document make.zmf saves from the model table.txt.
  void StartWithTableDocument() {
    captureErrors = true;
    Start();
    if (HasFatalFailure()) return;
    std::string reply;
    EXPECT_EQ(Send("[OPEN '" + temp.Path("table.txt") + "']", reply), AutomationCalcsDone) << reply;
    EXPECT_EQ(Send("PLAY " + temp.Path("make.zmf"), reply), AutomationCalcsDone) << reply;
  }

  TempFolder temp;
  QProcess zov;
  QString socketPath;
  // Start keeps the program's standard error for the test to read.
  bool captureErrors = false;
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
  EXPECT_EQ(reply, "Error There is a syntax error in this equation.");
  EXPECT_FALSE(Exists(temp.Path("models/bad.txt.txt")));
  EXPECT_EQ(Send("run " + temp.Path("models/none.zov"), reply), AutomationError);
  EXPECT_EQ(reply.rfind("Error ", 0), 0u) << reply;
  EXPECT_NE(reply.find("none.zov"), std::string::npos) << reply;
  // A folder of the name is said to be one, by RUN and by a macro's OPEN.
  temp.MakeFolder("models/adir.zov");
  EXPECT_EQ(Send("RUN " + temp.Path("models/adir.zov"), reply), AutomationError);
  EXPECT_EQ(reply, "Error " + temp.Path("models/adir.zov") + " is a folder, not a file.");
  EXPECT_EQ(Send("[OPEN '" + temp.Path("models/adir.zov") + "']", reply), AutomationError);
  EXPECT_EQ(reply, "Error " + temp.Path("models/adir.zov") + " is a folder, not a file.");
  EXPECT_EQ(Send("[Solve", reply), AutomationError);
  EXPECT_EQ(Send("HELLO", reply), AutomationError);
  EXPECT_EQ(Send("SOLVE", reply), AutomationError) << "the bad model is open";

  // The request form: RUN takes the second string.
  EXPECT_EQ(Send("REQUEST RUN\t" + temp.Path("models/pump.zov"), reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("solve", reply), AutomationCalcsDone) << reply;

  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone);
  ASSERT_TRUE(WaitForProgramEnd(zov, 30));
  EXPECT_EQ(zov.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(zov.exitCode(), 0);
  std::string after;
  EXPECT_EQ(Send("SOLVE", after), AutomationNoAnswer);
}

// A distributable program built from the program opens its own document
// at start and solves it for a client.
TEST_F(AutomationProgram, DistributableProgramSolvesItsDocument) {
  RecordingUi ui;
  ScopedUiHost host(ui);
  WriteFileText(temp.Path("pump.zov"), ReadFileText(std::string(ZOV_SOURCE_DIR) + "/examples/Pump.ZOV"));
  DistributableBuild build;
  build.ProgramFile = ZOV_PROGRAM_EXECUTABLE;
  build.OutputName = temp.Path("dist/model.exe");
  temp.MakeFolder("dist");
  build.Settings.Entries[1].FileName = Cp1252ToUtf16(temp.Path("pump.zov"));
  ASSERT_EQ(BuildDistributableProgram(build), DistributableFailure::None) << ErrorNo;
  Start(QString::fromStdString(build.OutputName));
  if (HasFatalFailure()) return;
  std::string reply;
  EXPECT_EQ(Send("SOLVE", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(reply, "CalcsDone");
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone);
  EXPECT_TRUE(WaitForProgramEnd(zov, 30));
}

TEST_F(AutomationProgram, ClientCommandLineReportsByExitCode) {
  Start();
  if (HasFatalFailure()) return;
  const std::string model = temp.Write("m.txt", "y = 2*3\r\n");
  QProcess client;
  QProcessEnvironment env = zov.processEnvironment();
  client.setProcessEnvironment(env);
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + model), "--timeout", "900"});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), "CalcsDone");
  EXPECT_NEAR(SolutionValue(temp.Read("m.txt.txt"), "y"), 6, 1e-9);

  client.start(ZOV_EXECUTABLE, {"--send", "[MYCMD]"});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  EXPECT_EQ(client.exitCode(), 1);
  EXPECT_TRUE(client.readAllStandardOutput().startsWith("Error"));

  // Copy 2 does not run.
  client.start(ZOV_EXECUTABLE, {"--send", "SOLVE", "--copy", "2"});
  ASSERT_TRUE(client.waitForFinished(-1));
  EXPECT_EQ(client.exitCode(), 2);
}

// The shipped solid and liquid tables beside the program answer a model's
// property calls.
TEST_F(AutomationProgram, MacroLinesAndPlayedMacrosRunUnattendedAsWritten) {
  const std::string model = temp.Write("models/model.zov", "z = 2*Y\r\n");
  Start();
  if (HasFatalFailure()) return;
  std::string reply;
  EXPECT_EQ(Send("[OPEN " + model + "]", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("[Y = 5]", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("[SOLVE]", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("[SAVESOL out.txt]", reply), AutomationCalcsDone) << reply;
  // The name as written, from the folder the program started in: an OPEN
  // moves no folder, so a relative name means one file at every use.
  EXPECT_NEAR(SolutionValue(temp.Read("out.txt"), "z"), 10, 1e-9);
  EXPECT_FALSE(Exists(temp.Path("OUT.TXT")));
  EXPECT_FALSE(Exists(temp.Path("models/out.txt")));
  // The IF's branch runs within its own request.
  EXPECT_EQ(Send("[IF Y > 1 THEN X = 7 ELSE X = 8]", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("[IF X = 7 THEN Y = 1 ELSE MYCMD]", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("[MYCMD]", reply), AutomationError);
  EXPECT_EQ(reply, "Error Unrecognized command: MYCMD.");

  temp.Write("macros/run.zmf", "OPEN " + model + "\r\nY = 6\r\nSOLVE\r\nSAVESOL '" + temp.Path("macros/sol.txt") +
                                   "'\r\nSAVE '" + temp.Path("macros/done.zov") + "'\r\n");
  EXPECT_EQ(Send("PLAY " + temp.Path("macros/run.zmf"), reply), AutomationCalcsDone) << reply;
  EXPECT_NEAR(SolutionValue(temp.Read("macros/sol.txt"), "z"), 12, 1e-9);
  EXPECT_TRUE(Exists(temp.Path("macros/done.zov")));
  const std::string log = temp.Read("macros/ZOVMacro.log");
  EXPECT_EQ(log.rfind("Starting execution of ", 0), 0u) << log;
  EXPECT_NE(log.find("Opening " + model), std::string::npos) << log;
  EXPECT_NE(log.find("Stopping at: "), std::string::npos) << log;

  EXPECT_EQ(Send("PLAY x.zmf", reply), AutomationError);
  EXPECT_EQ(reply, "Error File x.zmf was not found.");
  // A macro's QUIT ends the program once the client has its reply.
  temp.Write("macros/quit.zmf", "QUIT\r\n");
  EXPECT_EQ(Send("PLAY " + temp.Path("macros/quit.zmf"), reply), AutomationCalcsDone) << reply;
  ASSERT_TRUE(WaitForProgramEnd(zov, 30));
  EXPECT_EQ(zov.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(zov.exitCode(), 0);
}

// A request ends as the same run ends from the command line: a PLAY whose
// table runs fail, a RUN whose $SAVETABLE cannot write and a RUN of a
// program that cannot start answer the error; warnings and unit findings
// leave CalcsDone and reach the program's standard error once.
TEST_F(AutomationProgram, RequestsEndAsTheCommandLineRoadsEnd) {
  temp.Write("table.txt", "x^2 = P\r\n");
  temp.Write("make.zmf", "NEWTABLE 'Table 1' ROW 4 P x\nALTERVAL 'Table 1' P FIRST 1 INC -1\nSAVE '" +
                             temp.Path("table.zov") + "'\n");
  temp.Write("solve.zmf", "OPEN '" + temp.Path("table.zov") + "'\nSOLVETABLE 'Table 1' ROWS 1..4\n");
  const std::string missing = temp.Path("nosuch/a.csv");
  const std::string save = temp.Write("save.txt", "x[1..2] = [1, 2]\r\n$SAVETABLE ARRAYS '" + missing + "'\r\n");
  const std::string warned = temp.Write(
      "warned.txt", "FUNCTION sq(x)\r\n  CALL WARNING('sq of XXXA3', x)\r\n  sq := x*x\r\nEND\r\ny = sq(3)\r\n");
  const std::string units = temp.Write("units.txt", "$CHECKUNITS ON\r\nL = 1 [m]\r\nt = 2 [s]\r\nv = L + t\r\n");
  StartWithTableDocument();
  if (HasFatalFailure()) return;
  std::string reply;
  EXPECT_EQ(Send("PLAY " + temp.Path("solve.zmf"), reply), AutomationError) << reply;
  EXPECT_EQ(reply.rfind("Error Run 3: Convergence not obtained", 0), 0u) << reply;
  EXPECT_NE(reply.find("One or more errors occurred in runs 3 4 of Table 1."), std::string::npos) << reply;
  EXPECT_EQ(Send("RUN " + save, reply), AutomationError) << reply;
  EXPECT_EQ(reply, "Error " + missing + " was not saved: its folder does not exist.");
  EXPECT_EQ(Send("[RUN '/nonexistent/x.sh']", reply), AutomationError) << reply;
  EXPECT_EQ(reply, "Error File /nonexistent/x.sh was not found.");
  EXPECT_EQ(Send("RUN " + warned, reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("RUN " + units, reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone) << reply;
  ASSERT_TRUE(WaitForProgramEnd(zov, 30));
  const std::string errors = zov.readAllStandardError().toStdString();
  EXPECT_EQ(Occurrences(errors, "One or more errors occurred in runs 3 4 of Table 1."), 1u) << errors;
  EXPECT_EQ(Occurrences(errors, save + ", line 2: " + missing + " was not saved"), 1u) << errors;
  EXPECT_EQ(Occurrences(errors, "ZOV: Warning: sq of 3\n"), 1u) << errors;
  EXPECT_EQ(Occurrences(errors, "ZOV: Unit check: " + units + ", line 4: The dimensions of L [m] and t [s] are inconsistent.\n"),
            1u)
      << errors;
  const std::string log = temp.Read("ZOVMacro.log");
  EXPECT_EQ(Occurrences(log, "One or more errors occurred in runs 3 4 of Table 1."), 1u) << log;
}

// A client's number does not stand for a table column of the same name:
// each run of a SOLVETABLE request solves with its own cell, and the request
// answers the run that failed.
TEST_F(AutomationProgram, AClientsNumberLeavesEachTableRunItsOwnCell) {
  temp.Write("table.txt", "x^2 = P\r\n$SAVETABLE PARAMETRIC 't.csv'\r\n");
  temp.Write("make.zmf", "NEWTABLE 'Table 1' ROW 4 P x\nPARAMETRIC['Table 1',1,P]=1\nPARAMETRIC['Table 1',2,P]=-1\n"
                         "PARAMETRIC['Table 1',3,P]=9\nPARAMETRIC['Table 1',4,P]=16\nSAVE '" +
                             temp.Path("tf.zov") + "'\n");
  StartWithTableDocument();
  if (HasFatalFailure()) return;
  std::string reply;
  EXPECT_EQ(Send("[OPEN '" + temp.Path("tf.zov") + "']", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("[P = 4]", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("[SOLVETABLE 'Table 1' ROWS 1..4]", reply), AutomationError) << reply;
  EXPECT_NE(reply.find("One or more errors occurred in runs 2 of Table 1."), std::string::npos) << reply;
  EXPECT_EQ(temp.Read("t.csv"), "1,1\r\n-1,\r\n9,3\r\n16,4\r\n");
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone) << reply;
  ASSERT_TRUE(WaitForProgramEnd(zov, 30));
}

// Every outcome ends alike on every road: the exit code, standard error and
// the macro log, byte for byte. A failure is one line after the run's subject
// and the place its error points at; a warning or a finding one line of its
// kind; a socket request answers what the command line's exit code says.
// /SOLVETABLE of a one-run table of the model ends as /SOLVE does, where its
// texts do not name the table's runs. A client's ABORT stops each road with
// exit code 1 and one text.
TEST_F(AutomationProgram, EveryOutcomeEndsAlikeOnEveryRoad) {
  const std::string missing = temp.Path("nosuch/e.csv");
  struct Case {
    const char* what;
    std::string model;
    std::string failure;  // empty: the run does not fail
    int line;             // the line the failure points at, 0 for none
    std::string said;     // what a run that does not fail says ("Warning: ...")
    // What /SOLVETABLE says instead, where the text names the table's runs.
    std::string tableSaid = {};
  } cases[] = {
      {"success", "x = 2\r\n", "", 0, ""},
      {"compile error", "x = 3 +* 2\r\n", "There is a syntax error in this equation.", 1, ""},
      {"solve failure", "x^2 = -1\r\n",
       "Convergence not obtained in attempting the solution of this equation.  Try changing the guess value and/or "
       "limits for variable x.",
       1, ""},
      {"residual check", "exp(x) = -1\r\n",
       "One or more equations are constrained and could not be solved to the specified tolerance.  Changing the guess "
       "values for the constrained variables may help.",
       0, "",
       "ZOV: {table}: One or more equations in run(s) 1  of Table 1 were constrained and thereby not solved to within "
       "the specified tolerance.\n"},
      {"warning", "FUNCTION sq(x)\r\n  CALL WARNING('always')\r\n  sq := x*x\r\nEND\r\ny = sq(3)\r\n", "", 0,
       "Warning: always", "ZOV: Warning: Table 1, Run 1: always\n"},
      {"unit finding", "$CHECKUNITS ON\r\nL = 1 [m]\r\nt = 2 [s]\r\nv = L + t\r\n", "", 0,
       "Unit check: {model}, line 4: The dimensions of L [m] and t [s] are inconsistent."},
      {"write failure", "x = 1\r\n$EXPORT '" + missing + "' x\r\n", missing + " was not saved: its folder does not exist.",
       2, ""},
  };
  temp.MakeFolder("cl");
  chmod(temp.Path("cl").c_str(), 0700);
  const QProcessEnvironment env = OwnProgramEnvironment(temp, temp.Path("cl"));
  const std::string macro = temp.Write("s.zmf", "SOLVE\n");
  const auto runToEnd = [&](const QStringList& args, std::string& errors) {
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(temp.Root()));
    program.start(ZOV_EXECUTABLE, args);
    return ProgramOutcome(program, 120, errors);
  };
  const auto fill = [](std::string text, const std::string& model, const std::string& key = "{model}") {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, key.size(), model);
    return text;
  };
  // A document of the model with a Parametric table of one run.
  const std::string makeTable = temp.Path("make.zmf");
  const auto tableOf = [&](const std::string& model, const std::string& table) {
    temp.Write("make.zmf", "NEWTABLE 'Table 1' ROW 1 Q\nSAVE '" + table + "'\n");
    std::string errors;
    const int code = runToEnd({QString::fromStdString(model), QString::fromStdString(makeTable)}, errors);
    std::filesystem::remove(temp.Path("ZOVMacro.log"));
    return code == 0 && errors.empty();
  };
  // The log without its first and last lines, which hold times.
  const auto logBody = [&] {
    const std::string log = temp.Read("ZOVMacro.log");
    const std::size_t first = log.find('\n'), last = log.rfind("Stopping at: ");
    return first == std::string::npos || last == std::string::npos ? "<" + log + ">" : log.substr(first + 1, last - first - 1);
  };
  std::string serverErrors;
  for (const Case& c : cases) {
    const std::string model = temp.Write(std::string("m-") + std::to_string(&c - cases) + ".txt", c.model);
    const std::string place = c.line > 0 ? model + ", line " + std::to_string(c.line) : model;
    const std::string said = c.said.empty() ? "" : "ZOV: " + fill(c.said, model) + "\n";
    const int code = c.failure.empty() ? 0 : 1;
    std::string errors;
    // The command line's macro.
    EXPECT_EQ(runToEnd({QString::fromStdString(model), QString::fromStdString(macro)}, errors), code) << c.what;
    EXPECT_EQ(errors, c.failure.empty() ? said
                                         : "ZOV: " + macro + ": " + (c.line > 0 ? place + ": " : "") + c.failure + "\n")
        << c.what;
    EXPECT_EQ(logBody(), "Solving " + model + "\n" +
                             (c.failure.empty() ? (c.said.empty() ? "" : fill(c.said, model) + "\n")
                                                : "*** Error *** " + c.failure + "\n"))
        << c.what;
    std::filesystem::remove(temp.Path("ZOVMacro.log"));
    // /SOLVE.
    EXPECT_EQ(runToEnd({"/SOLVE", QString::fromStdString(model)}, errors), code) << c.what;
    const std::string solveErrors = c.failure.empty() ? said : "ZOV: " + place + ": " + c.failure + "\n";
    EXPECT_EQ(errors, solveErrors) << c.what;
    EXPECT_FALSE(Exists(temp.Path("ZOVMacro.log"))) << c.what;
    serverErrors += solveErrors;
    // /SOLVETABLE.
    const std::string table = temp.Path(std::string("t-") + std::to_string(&c - cases) + ".zov");
    ASSERT_TRUE(tableOf(model, table)) << c.what;
    EXPECT_EQ(runToEnd({"/SOLVETABLE", QString::fromStdString(table)}, errors), code) << c.what;
    const std::string tablePlace = c.line > 0 ? table + ", line " + std::to_string(c.line) : table;
    const std::string tableSaid = c.said.empty() ? "" : "ZOV: " + fill(c.said, table) + "\n";
    EXPECT_EQ(errors, !c.tableSaid.empty() ? fill(c.tableSaid, table, "{table}")
                      : c.failure.empty() ? tableSaid
                                          : "ZOV: " + tablePlace + ": " + c.failure + "\n")
        << c.what;
    EXPECT_FALSE(Exists(temp.Path("ZOVMacro.log"))) << c.what;
  }
  // A client's ABORT: each road's run stops with exit code 1, and its stop
  // is said in the same words.
  const std::string abort = " was stopped by an ABORT request.";
  const std::string slow = temp.Write("slow.txt", "P = 1\r\ny = 1 + INTEGRAL(dydt, t, 0, 1, 1E-12)\r\ndydt = -y*P\r\n");
  const std::string slowTable = temp.Path("t-slow.zov");
  ASSERT_TRUE(tableOf(slow, slowTable));
  struct Stopped {
    QStringList arguments;
    std::string said;
    std::string log;  // the macro log's body; empty: no log
  } stops[] = {
      {{QString::fromStdString(slow), QString::fromStdString(macro)}, "ZOV: " + macro + ": The macro" + abort + "\n",
       "Solving " + slow + "\n*** Error *** The macro" + abort + "\n"},
      {{"/SOLVE", QString::fromStdString(slow)}, "ZOV: " + slow + ": The solve" + abort + "\n", ""},
      {{"/SOLVETABLE", QString::fromStdString(slowTable)}, "ZOV: " + slowTable + ": The table's solve" + abort + "\n",
       ""},
  };
  for (const Stopped& s : stops) {
    const std::string what = s.arguments.join(' ').toStdString();
    zov.setProcessEnvironment(env);
    zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
    zov.start(ZOV_EXECUTABLE, s.arguments);
    ASSERT_TRUE(zov.waitForStarted(-1)) << what;
    EXPECT_TRUE(SendAbortUntilTaken(env)) << what;
    std::string errors;
    EXPECT_EQ(ProgramOutcome(zov, 60, errors), 1) << what;
    EXPECT_EQ(errors, s.said) << what;
    if (s.log.empty()) {
      EXPECT_FALSE(Exists(temp.Path("ZOVMacro.log"))) << what;
    } else {
      EXPECT_EQ(logBody(), s.log) << what;
      std::filesystem::remove(temp.Path("ZOVMacro.log"));
    }
  }
  // A client's RUN: the reply says what the exit code said; the copy's
  // standard error what /SOLVE's did.
  captureErrors = true;
  Start();
  if (HasFatalFailure()) return;
  for (const Case& c : cases) {
    const std::string model = temp.Path(std::string("m-") + std::to_string(&c - cases) + ".txt");
    std::string reply;
    EXPECT_EQ(Send("RUN " + model, reply), c.failure.empty() ? AutomationCalcsDone : AutomationError) << c.what;
    EXPECT_EQ(reply, c.failure.empty() ? "CalcsDone" : "Error " + c.failure) << c.what;
  }
  std::string reply;
  QLocalSocket runner;
  ASSERT_TRUE(Connect(runner));
  runner.write(QByteArray::fromStdString("RUN " + slow + "\n"));
  ASSERT_TRUE(runner.waitForBytesWritten(5000));
  EXPECT_TRUE(AbortOnceRunning(reply)) << reply;
  EXPECT_EQ(ReadLine(runner, 20000, Pid()).toStdString(), "Error The solve" + abort);
  serverErrors += "ZOV: " + slow + ": The solve" + abort + "\n";
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone) << reply;
  ASSERT_TRUE(WaitForProgramEnd(zov, 30));
  EXPECT_EQ(zov.readAllStandardError().toStdString(), serverErrors);
  EXPECT_FALSE(Exists(temp.Path("ZOVMacro.log")));

  // A command line refused before anything runs: exit code 2, nothing else.
  std::string errors;
  EXPECT_EQ(runToEnd({"/SOLV", temp.Path("m-0.txt").c_str()}, errors), 2);
  EXPECT_EQ(errors.rfind("ZOV: /SOLV", 0), 0u) << errors;
  EXPECT_FALSE(Exists(temp.Path("ZOVMacro.log")));
}

// A LOADLIBRARY request adds the library's routines to the open model and
// leaves its equations and its document alone.
TEST_F(AutomationProgram, LoadLibraryRequestKeepsTheOpenModel) {
  temp.Write("models/mylib.lib", "FUNCTION sq(x)\r\nsq := x*x\r\nEND\r\n");
  const std::string model = temp.Write("models/mine.txt", "x + y = 3\r\ny - x = -1\r\nz = sq(3)\r\n");
  Start();
  if (HasFatalFailure()) return;
  std::string reply;
  EXPECT_EQ(Send("[OPEN " + model + "]", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("[LOADLIBRARY 'mylib.lib']", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("[SOLVE]", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(Send("[SAVESOL out.txt]", reply), AutomationCalcsDone) << reply;
  const std::string solution = temp.Read("out.txt");
  EXPECT_NEAR(SolutionValue(solution, "x"), 2, 1e-9) << solution;
  EXPECT_NEAR(SolutionValue(solution, "y"), 1, 1e-9) << solution;
  EXPECT_NEAR(SolutionValue(solution, "z"), 9, 1e-9) << solution;
  EXPECT_EQ(Send("[SAVE]", reply), AutomationCalcsDone) << reply;
  const std::string saved = temp.Read("models/mine.txt");
  for (const char* equation : {"x + y = 3", "y - x = -1", "z = sq(3)"})
    EXPECT_NE(saved.find(equation), std::string::npos) << equation << " missing from: " << saved;
  EXPECT_EQ(saved.find("FUNCTION"), std::string::npos) << saved;
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone);
  EXPECT_TRUE(WaitForProgramEnd(zov, 30));
}

// "zov model.zov run.zmf": the macro runs unattended and its end ends the
// program, with the exit code and standard error telling how it went.
TEST_F(AutomationProgram, CommandLineMacroEndsTheProgramWithItsOutcome) {
  const std::string model = temp.Write("models/model.zov", "z = 2*Y\r\n");
  temp.Write("macros/run.zmf", "Y = 5\r\nSOLVE\r\nSAVESOL '" + temp.Path("macros/sol.txt") + "'\r\nSAVE '" +
                                   temp.Path("macros/done.zov") + "'\r\nQUIT\r\n");
  temp.Write("macros/bad.zmf", "Y = 5\r\nMYCMD\r\nSAVESOL '" + temp.Path("macros/never.txt") + "'\r\n");
  temp.MakeFolder("run");
  chmod(temp.Path("run").c_str(), 0700);
  const QProcessEnvironment env = OwnProgramEnvironment(temp, temp.Path("run"));
  auto runToEnd = [&](const QStringList& args, std::string& errors) {
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(temp.Root()));
    program.start(ZOV_EXECUTABLE, args);
    return ProgramOutcome(program, 120, errors);
  };
  std::string errors;
  EXPECT_EQ(runToEnd({QString::fromStdString(model), "macros/run.zmf"}, errors), 0) << errors;
  EXPECT_NEAR(SolutionValue(temp.Read("macros/sol.txt"), "z"), 10, 1e-9);
  EXPECT_TRUE(Exists(temp.Path("macros/done.zov")));
  EXPECT_NE(temp.Read("macros/ZOVMacro.log").find("Quitting"), std::string::npos);

  // No QUIT: the run's end ends the program all the same.
  EXPECT_EQ(runToEnd({QString::fromStdString(model), "macros/bad.zmf"}, errors), 1);
  EXPECT_NE(errors.find("Unrecognized command: MYCMD."), std::string::npos) << errors;
  EXPECT_FALSE(Exists(temp.Path("macros/never.txt")));
  EXPECT_NE(temp.Read("macros/ZOVMacro.log").find("*** Error *** Unrecognized command: MYCMD."), std::string::npos);

  EXPECT_EQ(runToEnd({"macros/none.zmf"}, errors), 1);
  EXPECT_NE(errors.find("none.zmf was not found."), std::string::npos) << errors;
}

// A macro of the command line that never ends by itself is stopped by the
// README's means, a client's ABORT, and by SIGTERM, SIGINT and SIGHUP (a
// closed terminal): each time with
// the reason on standard error and in its log, the log's stop line, and an
// exit code that tells. The loop's log stays a few lines long.
TEST_F(AutomationProgram, CommandLineMacroInALoopStopsOnAbortAndOnSignals) {
  const std::string model = temp.Write("model.txt", "z = 2\r\n");
  // Thirty passes of a loop that ends, then one that does not.
  temp.Write("loop.zmf",
             "X = 0\r\nREPEAT\r\nX = X + 1\r\nUNTIL X >= 30\r\nLOG 'looping'\r\n10:\r\nY = X\r\nGOTO 10\r\n");
  const std::string folded = "X = X + 1\n(the line above was repeated 20 more times)\nlooping\nY = X\n";
  temp.Write("pause.zmf", "LOG 'waiting'\r\nPAUSE 3600\r\n");
  const std::string run = temp.MakeFolder("run");
  chmod(run.c_str(), 0700);
  const QProcessEnvironment env = OwnProgramEnvironment(temp, run);
  auto start = [&](const char* macro) {
    temp.Write("ZOVMacro.log", "");
    zov.setProcessEnvironment(env);
    zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
    zov.start(ZOV_EXECUTABLE, {QString::fromStdString(model), macro});
    return zov.waitForStarted(-1);
  };
  // The log shows the run got to its loop (or wait).
  auto reached = [&](const std::string& line) {
    return WaitWhileWorking([&] { return temp.Read("ZOVMacro.log").find(line + "\n") != std::string::npos; },
                            [] { QThread::msleep(50); }, Pid(), 120);
  };
  auto finish = [&](std::string& errors) { return ProgramOutcome(zov, 60, errors); };
  // The run's closing lines come once, the last ones of the log.
  auto endsWithStopLine = [](const std::string& log) {
    const std::size_t at = log.rfind("\nStopping at: ");
    const std::size_t error = log.find("\n*** Error *** ");
    return at != std::string::npos && log.find('\n', at + 1) == log.size() - 1 &&
           log.find("\nStopping at: ") == at && error != std::string::npos &&
           log.find("\n*** Error *** ", error + 1) == std::string::npos && log.find('\n', error + 1) == at;
  };

  // "zov --send ABORT", as the README says, until the run listens and takes it.
  ASSERT_TRUE(start("loop.zmf"));
  ASSERT_TRUE(reached("looping"));
  EXPECT_TRUE(SendAbortUntilTaken(env));
  std::string errors;
  EXPECT_EQ(finish(errors), 1) << errors;
  EXPECT_NE(errors.find("loop.zmf: The macro was stopped by an ABORT request."), std::string::npos) << errors;
  std::string log = temp.Read("ZOVMacro.log");
  EXPECT_NE(log.find(folded), std::string::npos) << log;
  EXPECT_NE(log.find("*** Error *** The macro was stopped by an ABORT request.\n"), std::string::npos) << log;
  EXPECT_TRUE(endsWithStopLine(log)) << log;
  EXPECT_LT(log.size(), 1000u) << log;

  struct Case {
    const char* macro;
    const char* reached;
    int signo;
    int exitCode;
  } cases[] = {{"loop.zmf", "looping", SIGTERM, 143},
               {"loop.zmf", "looping", SIGINT, 130},
               {"loop.zmf", "looping", SIGHUP, 129},
               // A wait that lets events through wakes for the signal.
               {"pause.zmf", "waiting", SIGTERM, 143}};
  for (const Case& c : cases) {
    const std::string name = sigabbrev_np(c.signo) != nullptr ? std::string("SIG") + sigabbrev_np(c.signo) : "";
    ASSERT_TRUE(start(c.macro));
    ASSERT_TRUE(reached(c.reached)) << c.macro;
    ::kill(Pid(), c.signo);
    EXPECT_EQ(finish(errors), c.exitCode) << c.macro << " " << name << errors;
    EXPECT_NE(errors.find(std::string(c.macro) + ": The macro was stopped by " + name + "."), std::string::npos)
        << errors;
    log = temp.Read("ZOVMacro.log");
    EXPECT_NE(log.find("*** Error *** The macro was stopped by " + name + ".\n"), std::string::npos) << log;
    EXPECT_TRUE(endsWithStopLine(log)) << log;
    EXPECT_LT(log.size(), 1000u) << log;
  }
}

// An ABORT that stops a macro in a table's run ends the run with the stop's
// reason alone: the run it cut short is no failed run of the table.
TEST_F(AutomationProgram, AnAbortInAMacrosTableRunIsNoFailedRun) {
  temp.Write("table.txt", "y = 1 + INTEGRAL(dydt, t, 0, 1, 1E-12)\r\ndydt = -y*P\r\n");
  temp.Write("make.zmf", "NEWTABLE 'Table 1' ROW 3 P y\nALTERVAL 'Table 1' P FIRST 1 INC 1\nSAVE '" +
                             temp.Path("table.zov") + "'\n");
  const std::string macro = temp.Write("run.zmf", "SOLVETABLE 'Table 1' ROWS 1..3\n");
  const std::string run = temp.MakeFolder("run");
  chmod(run.c_str(), 0700);
  const QProcessEnvironment env = OwnProgramEnvironment(temp, run);
  auto start = [&](const std::string& document, const std::string& file) {
    zov.setProcessEnvironment(env);
    zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
    zov.start(ZOV_EXECUTABLE, {QString::fromStdString(temp.Path(document)), QString::fromStdString(temp.Path(file))});
    return zov.waitForStarted(-1);
  };
  std::string errors;
  ASSERT_TRUE(start("table.txt", "make.zmf"));
  ASSERT_EQ(ProgramOutcome(zov, 60, errors), 0) << errors;
  ASSERT_TRUE(start("table.zov", "run.zmf"));
  // Once the table's runs are under way, until the run takes the ABORT.
  EXPECT_TRUE(WaitWhileWorking([&] { return temp.Read("ZOVMacro.log").find("Solving Table") != std::string::npos; },
                               [] { QThread::msleep(50); }, Pid(), 120));
  EXPECT_TRUE(SendAbortUntilTaken(env));
  EXPECT_EQ(ProgramOutcome(zov, 60, errors), 1) << errors;
  EXPECT_EQ(errors, "ZOV: " + macro + ": The macro was stopped by an ABORT request.\n");
  const std::string log = temp.Read("ZOVMacro.log");
  EXPECT_EQ(log.find("cancelled"), std::string::npos) << log;
  EXPECT_EQ(log.find("One or more errors"), std::string::npos) << log;
  EXPECT_NE(log.find("*** Error *** The macro was stopped by an ABORT request.\n"), std::string::npos) << log;
}

// While a macro, /SOLVE or /SOLVETABLE of the command line runs, a request
// is answered busy (nothing was cancelled) and the run goes on; "zov --send
// ABORT" stops it. So also where the runtime folder's path is too long for
// a socket: the socket then lies in a short folder of the user's own, where
// the client finds it.
TEST_F(AutomationProgram, UnattendedRunsAnswerBusyAndTakeAbortWhateverTheRuntimeFolder) {
  if (!PrivateFolder("/tmp/zov-" + std::to_string(getuid())))
    GTEST_SKIP() << "/tmp/zov-<uid> is no private folder of this user";
  const std::string slow = "y = 1 + INTEGRAL(dydt, t, 0, 1, 1E-12)\r\ndydt = -y*P\r\n";
  const QString model = QString::fromStdString(temp.Write("slow.txt", "P = 1\r\n" + slow));
  const QString loop = QString::fromStdString(temp.Write("loop.zmf", "10:\r\nY = 1\r\nGOTO 10\r\n"));
  temp.Write("table.txt", slow);
  temp.Write("table.zmf", "NEWTABLE 'Table 1' ROW 3 P y\nALTERVAL 'Table 1' P FIRST 1 INC 1\nSAVE '" +
                              temp.Path("table.zov") + "'\n");
  const QString table = QString::fromStdString(temp.Path("table.zov"));
  // Its socket's path would pass the system's 107 bytes.
  TempFolder deep("zov-test-", LongFixturePath);
  const std::string shortRun = temp.MakeFolder("run"), longRun = deep.MakeFolder("run");
  // Runtime folders whose socket path is 106 and 107 bytes, the longest the
  // system takes: where a listen there fails, the run listens elsewhere.
  std::vector<std::string> edgeRuns;
  for (const std::size_t length : {std::size_t{94}, std::size_t{95}})
    if (temp.Root().size() + 2 < length) edgeRuns.push_back(temp.MakeFolder(std::string(length - temp.Root().size() - 1, 'e')));
  for (const std::string& folder : edgeRuns) chmod(folder.c_str(), 0700);
  for (const std::string& folder : {shortRun, longRun}) chmod(folder.c_str(), 0700);
  auto start = [&](const std::string& runtime, const QStringList& arguments) {
    zov.setProcessEnvironment(OwnProgramEnvironment(temp, runtime));
    zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
    zov.start(ZOV_EXECUTABLE, arguments);
    return zov.waitForStarted(-1);
  };
  // "zov --send": its exit code, its reply in reply.
  auto send = [&](const char* request, std::string& reply) {
    QProcess client;
    client.setProcessEnvironment(zov.processEnvironment());
    client.start(ZOV_EXECUTABLE, {"--send", request, "--timeout", "60"});
    if (!client.waitForFinished(-1)) return -1;
    reply = client.readAllStandardOutput().trimmed().toStdString();
    return client.exitCode();
  };
  std::string errors;
  ASSERT_TRUE(start(shortRun, {QString::fromStdString(temp.Path("table.txt")),
                               QString::fromStdString(temp.Path("table.zmf"))}));
  ASSERT_EQ(ProgramOutcome(zov, 60, errors), 0) << errors;

  struct Case {
    const std::string& runtime;
    QStringList arguments;
    std::string said;
  };
  std::vector<Case> cases = {
      {longRun, {model, loop}, "ZOV: " + loop.toStdString() + ": The macro was stopped by an ABORT request.\n"},
      {longRun, {"/SOLVE", model}, "ZOV: " + model.toStdString() + ": The solve was stopped by an ABORT request.\n"},
      {shortRun, {model, loop}, "ZOV: " + loop.toStdString() + ": The macro was stopped by an ABORT request.\n"},
      {shortRun,
       {"/SOLVETABLE", table},
       "ZOV: " + table.toStdString() + ": The table's solve was stopped by an ABORT request.\n"},
  };
  for (const std::string& edge : edgeRuns)
    cases.push_back({edge, {"/SOLVE", model}, "ZOV: " + model.toStdString() + ": The solve was stopped by an ABORT request.\n"});
  for (const auto& c : cases) {
    const std::string what = c.arguments.join(' ').toStdString() + " in " + c.runtime;
    ASSERT_TRUE(start(c.runtime, c.arguments)) << what;
    // Until the run listens and answers.
    std::string reply;
    int code = AutomationNoAnswer;
    WaitWhileWorking([&] { return (code = send("SOLVE", reply)) != AutomationNoAnswer; },
                     [] { QThread::msleep(100); }, Pid(), 60);
    EXPECT_EQ(code, AutomationError) << what;
    EXPECT_EQ(reply, AutomationBusyReply) << what;
    EXPECT_EQ(send("[Y = 2]", reply), AutomationError) << what;
    EXPECT_EQ(reply, AutomationBusyReply) << what;
    EXPECT_EQ(send("ABORT", reply), AutomationCalcsDone) << what << ": " << reply;
    EXPECT_EQ(ProgramOutcome(zov, 60, errors), 1) << what << ": " << errors;
    EXPECT_EQ(errors, c.said) << what;
  }
}

// A copy started with /MULT while another runs takes the next free number,
// says which, and leaves the running copy's socket as it is: each copy
// takes the ABORT sent to it.
TEST_F(AutomationProgram, AMultCopyTakesTheNextNumberAndLeavesTheFirstCopysSocket) {
  const QString model = QString::fromStdString(temp.Write("model.txt", "z = 2\r\n"));
  const QString loop1 = QString::fromStdString(temp.Write("one.zmf", "10:\r\nY = 1\r\nGOTO 10\r\n"));
  const QString loop2 = QString::fromStdString(temp.Write("two.zmf", "10:\r\nY = 2\r\nGOTO 10\r\n"));
  const std::string run = temp.MakeFolder("run");
  chmod(run.c_str(), 0700);
  const QProcessEnvironment env = OwnProgramEnvironment(temp, run);
  auto send = [&](const char* request, const char* copy, std::string& reply) {
    QProcess client;
    client.setProcessEnvironment(env);
    client.start(ZOV_EXECUTABLE, {"--send", request, "--copy", copy, "--timeout", "60"});
    if (!client.waitForFinished(-1)) return -1;
    reply = client.readAllStandardOutput().trimmed().toStdString();
    return client.exitCode();
  };
  auto listening = [&](QProcess& copy, const char* number) {
    std::string reply;
    return WaitWhileWorking([&] { return send("SOLVE", number, reply) == AutomationError; },
                            [] { QThread::msleep(100); }, pid_t(copy.processId()), 60);
  };
  auto start = [&](QProcess& copy, const QStringList& arguments) {
    copy.setProcessEnvironment(env);
    copy.setWorkingDirectory(QString::fromStdString(temp.Root()));
    copy.start(ZOV_EXECUTABLE, arguments);
    return copy.waitForStarted(-1);
  };
  const std::string socket1 = run + "/zov/ZOV.dde";
  zov.setProcessChannelMode(QProcess::SeparateChannels);
  ASSERT_TRUE(start(zov, {model, loop1}));
  ASSERT_TRUE(listening(zov, "1"));
  struct stat before {};
  ASSERT_EQ(stat(socket1.c_str(), &before), 0);

  QProcess second;
  second.setProcessChannelMode(QProcess::SeparateChannels);
  ASSERT_TRUE(start(second, {model, loop2, "/MULT"}));
  const bool secondListens = listening(second, "2");
  struct stat after {};
  EXPECT_EQ(stat(socket1.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the first copy's socket was replaced";
  std::string reply, errors;
  EXPECT_EQ(send("ABORT", "1", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(ProgramOutcome(zov, 60, errors), 1) << errors;
  EXPECT_NE(errors.find("one.zmf: The macro was stopped by an ABORT request."), std::string::npos) << errors;
  EXPECT_TRUE(secondListens);
  EXPECT_EQ(send("ABORT", "2", reply), AutomationCalcsDone) << reply;
  EXPECT_EQ(ProgramOutcome(second, 60, errors), 1) << errors;
  EXPECT_NE(errors.find("this one runs as ZOV(2)"), std::string::npos) << errors;
  EXPECT_NE(errors.find("two.zmf: The macro was stopped by an ABORT request."), std::string::npos) << errors;
}

// Whether the process is gone: ended, or ended and not yet reaped.
bool ProcessGone(pid_t pid) {
  const std::string stat = ReadFileText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && stat.compare(close + 1, 3, " Z ") == 0);
}

// /SOLVE and /SOLVETABLE of a model that solves for ever stop as a macro of
// the command line does: a client's ABORT ("zov --send ABORT") ends them with
// exit code 1, SIGTERM, SIGINT and SIGHUP with 128 and the signal's number,
// and standard error holds the reason alone.
TEST_F(AutomationProgram, CommandLineSolveStopsOnAbortAndOnSignals) {
  const std::string slow = "y = 1 + INTEGRAL(dydt, t, 0, 1, 1E-12)\r\ndydt = -y*P\r\n";
  temp.Write("slow.txt", "P = 1\r\n" + slow);
  temp.Write("table.txt", slow);
  temp.Write("table.zmf", "NEWTABLE 'Table 1' ROW 3 P y\nALTERVAL 'Table 1' P FIRST 1 INC 1\nSAVE '" +
                              temp.Path("table.zov") + "'\n");
  const std::string run = temp.MakeFolder("run");
  chmod(run.c_str(), 0700);
  const QProcessEnvironment env = OwnProgramEnvironment(temp, run);
  const std::string socket = temp.Path("run/zov/ZOV.dde");
  auto start = [&](const QStringList& arguments) {
    std::filesystem::remove(socket);
    zov.setProcessEnvironment(env);
    zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
    zov.start(ZOV_EXECUTABLE, arguments);
    return zov.waitForStarted(-1);
  };
  auto finish = [&](std::string& errors) { return ProgramOutcome(zov, 60, errors); };
  std::string errors;
  ASSERT_TRUE(start({QString::fromStdString(temp.Path("table.txt")), QString::fromStdString(temp.Path("table.zmf"))}));
  ASSERT_EQ(finish(errors), 0) << errors;

  struct Case {
    const char* option;
    const char* document;
    int signo;  // 0: a client's ABORT
    int exitCode;
    const char* said;
  } cases[] = {
      {"/SOLVE", "slow.txt", 0, 1, "The solve was stopped by an ABORT request."},
      {"/SOLVETABLE", "table.zov", 0, 1, "The table's solve was stopped by an ABORT request."},
      {"/SOLVE", "slow.txt", SIGTERM, 143, "The solve was stopped by SIGTERM."},
      {"/SOLVE", "slow.txt", SIGINT, 130, "The solve was stopped by SIGINT."},
      {"/SOLVETABLE", "table.zov", SIGHUP, 129, "The table's solve was stopped by SIGHUP."},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.option) + " " + std::to_string(c.signo);
    ASSERT_TRUE(start({c.option, QString::fromStdString(temp.Path(c.document))})) << what;
    if (c.signo == 0) {
      // Until the run listens and takes it.
      EXPECT_TRUE(SendAbortUntilTaken(env)) << what;
    } else {
      // The socket is there once the run takes the signals.
      ASSERT_TRUE(WaitWhileWorking([&] { return Exists(socket); }, [] { QThread::msleep(50); }, Pid(), 120)) << what;
      ::kill(Pid(), c.signo);
    }
    EXPECT_EQ(finish(errors), c.exitCode) << what << ": " << errors;
    // The reason alone, after the document it stopped, as a macro's after its file.
    EXPECT_EQ(errors, "ZOV: " + temp.Path(c.document) + ": " + c.said + "\n") << what;
  }
}

// A macro of the command line waiting on RUN for a program that takes its
// time (a script that waits for a program of its own) is stopped at once by
// a client's ABORT and by the signals: the script and what it started are
// ended with it, and the run says so.
TEST_F(AutomationProgram, CommandLineMacroEndsTheProgramItWaitsFor) {
  const std::string model = temp.Write("model.txt", "z = 2\r\n");
  const std::string script = temp.WriteScript("wait.sh", "sleep 600 &\necho $! > '" + temp.Path("sleep.tmp") +
                                                             "'\nmv '" + temp.Path("sleep.tmp") + "' '" +
                                                             temp.Path("sleep.pid") + "'\nwait");
  temp.Write("run.zmf", "RUN '" + script + "'\r\nLOG 'after'\r\n");
  const std::string run = temp.MakeFolder("run");
  chmod(run.c_str(), 0700);
  const QProcessEnvironment env = OwnProgramEnvironment(temp, run);
  struct Case {
    int signo;  // 0: a client's ABORT
    int exitCode;
    const char* reason;
  } cases[] = {{0, 1, "an ABORT request"}, {SIGTERM, 143, "SIGTERM"}, {SIGHUP, 129, "SIGHUP"}};
  for (const Case& c : cases) {
    std::filesystem::remove(temp.Path("sleep.pid"));
    temp.Write("ZOVMacro.log", "");
    zov.setProcessEnvironment(env);
    zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
    zov.start(ZOV_EXECUTABLE, {QString::fromStdString(model), "run.zmf"});
    ASSERT_TRUE(zov.waitForStarted(-1));
    ASSERT_TRUE(
        WaitWhileWorking([&] { return Exists(temp.Path("sleep.pid")); }, [] { QThread::msleep(50); }, Pid(), 120))
        << c.reason;
    const pid_t sleeper = pid_t(std::atoi(temp.Read("sleep.pid").c_str()));
    ASSERT_GT(sleeper, 0);
    if (c.signo == 0) {
      QProcess client;
      client.setProcessEnvironment(env);
      client.start(ZOV_EXECUTABLE, {"--send", "ABORT", "--timeout", "60"});
      EXPECT_TRUE(client.waitForFinished(-1));
      EXPECT_EQ(client.exitCode(), 0) << c.reason;
    } else {
      ::kill(Pid(), c.signo);
    }
    // Idle while it waits for the script: a run still waiting is found out.
    const bool ended = WaitForProgramEnd(zov, 60);
    EXPECT_TRUE(ended) << c.reason << ": still waiting for the script";
    if (!ended) {
      zov.kill();
      zov.waitForFinished(5000);
    }
    EXPECT_EQ(zov.exitCode(), c.exitCode) << c.reason;
    const std::string errors = zov.readAllStandardError().toStdString();
    EXPECT_NE(errors.find(std::string("run.zmf: The macro was stopped by ") + c.reason +
                          ". RUN ended the program it waited for."),
              std::string::npos)
        << errors;
    const std::string log = temp.Read("ZOVMacro.log");
    EXPECT_NE(log.find("RUN ended " + script + " and the programs it started.\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("after"), std::string::npos) << log;
    // The script's own program went with it (its end may take a moment to be seen).
    EXPECT_TRUE(WaitWhileWorking([&] { return ProcessGone(sleeper); }, [] { QThread::msleep(50); }, 0, 30, 20, 0))
        << c.reason;
    if (!ProcessGone(sleeper)) ::kill(sleeper, SIGKILL);
  }
}

TEST_F(AutomationProgram, ClientRunSolvesAModelOfSolidsAndLiquids) {
  Start();
  if (HasFatalFailure()) return;
  const std::string model = temp.Write("solids.txt",
                                       "$UNITSYSTEM SI MASS DEG KPA K KJ\r\n"
                                       "k = Conductivity(Copper_OFHC, T=77)\r\n"
                                       "T1 = 350\r\n"
                                       "c = SpecHeat(Therminol_66, T=T1)\r\n"
                                       "rho = Density(Seawater_35, T=300)\r\n"
                                       "h = Enthalpy(EG_Water_50, T=300, P=200)\r\n"
                                       // The solution shows 4 digits: these show the rest.
                                       "dk = 1e4*(k - 547.1997)\r\n"
                                       "dc = 1e6*(c - 1.757358)\r\n"
                                       "drho = 1e3*(rho - 1022.979)\r\n"
                                       "dh = 1e6*(h - 6.3727006)\r\n");
  QProcess client;
  client.setProcessEnvironment(zov.processEnvironment());
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + model), "--timeout", "900"});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), "CalcsDone");
  const std::string solution = temp.Read("solids.txt.txt");
  for (const char* d : {"dk", "dc", "drho", "dh"}) EXPECT_NEAR(SolutionValue(solution, d), 0, 1) << d << "\n" << solution;
}

// CURVEFIT1D answers inside the solve of a client's model.
TEST_F(AutomationProgram, ClientRunFitsACurveInsideTheSolve) {
  Start();
  if (HasFatalFailure()) return;
  const std::string model = temp.Write(
      "fit.txt",
      "x[1] = 0\r\ny[1] = 1.2\r\n"
      "x[2] = 1\r\ny[2] = 2.9\r\n"
      "x[3] = 2\r\ny[3] = 7.1\r\n"
      "x[4] = 3\r\ny[4] = 13.2\r\n"
      "x[5] = 4\r\ny[5] = 20.8\r\n"
      "x[6] = 5\r\ny[6] = 31.1\r\n"
      "x[7] = 6\r\ny[7] = 43.0\r\n"
      "x[8] = 7\r\ny[8] = 57.2\r\n"
      "x[9] = 8\r\ny[9] = 73.1\r\n"
      "x[10] = 9\r\ny[10] = 90.8\r\n"
      "CALL CURVEFIT1D('Poly2', x[1..10], y[1..10]: a[1..3], rms, bias, R2)\r\n"
      // The solution shows 4 digits: these show the rest (exact least squares).
      "d1 = 1e8*(a[1] - 1.071818182)\r\n"
      "d2 = 1e8*(a[2] - 1.004924242)\r\n"
      "d3 = 1e8*(a[3] - 0.9981060606)\r\n"
      "drms = 1e8*(rms - 0.1449085396)\r\n");
  QProcess client;
  client.setProcessEnvironment(zov.processEnvironment());
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + model), "--timeout", "900"});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), "CalcsDone");
  const std::string solution = temp.Read("fit.txt.txt");
  for (const char* d : {"d1", "d2", "d3", "drms"}) EXPECT_NEAR(SolutionValue(solution, d), 0, 1) << d << "\n" << solution;
}

TEST_F(AutomationProgram, RunSolvesAModelThatIncludesACompiledFunction) {
  temp.MakeFolder("lib");
  std::filesystem::copy_file(std::string(ZOV_TEST_USERLIBS) + "/MYFUNC.DLF", temp.Path("lib/MYFUNC.DLF"));
  const std::string model = temp.Write("m.zov", "$INCLUDE " + temp.Path("lib/MYFUNC.DLF") + "\r\ny = MYFUNC('ab', 3, 4)\r\n");
  // The user trusts that folder; a received one beside it is not.
  temp.Write("config/zov/TrustedFolders.txt", temp.Path("lib") + "\n");
  temp.MakeFolder("received");
  std::filesystem::copy_file(std::string(ZOV_TEST_USERLIBS) + "/MARKER.DLF", temp.Path("received/MARKER.DLF"));
  const std::string received =
      temp.Write("r.zov", "$INCLUDE " + temp.Path("received/MARKER.DLF") + "\r\ny = MARKER(1)\r\n");
  ScopedEnvVar mark("ZOV_TEST_LOAD_MARK", temp.Path("loaded.mark"));
  Start();
  if (HasFatalFailure()) return;
  QProcess client;
  client.setProcessEnvironment(zov.processEnvironment());
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + model), "--timeout", "900"});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), "CalcsDone");
  EXPECT_NEAR(SolutionValue(temp.Read("m.txt"), "y"), 16, 1e-9);

  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + received), "--timeout", "900"});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  const std::string reply = client.readAllStandardOutput().trimmed().toStdString();
  EXPECT_EQ(reply.rfind("Error", 0), 0u) << reply;
  EXPECT_FALSE(std::filesystem::exists(temp.Path("loaded.mark")));
}

TEST_F(AutomationProgram, ClientThatNeverReadsIsDroppedAndOthersAreServed) {
  Start();
  if (HasFatalFailure()) return;
  const int hostile = ConnectRaw(socketPath.toStdString());
  ASSERT_GE(hostile, 0);
  // Unknown words of 200 letters: each reply repeats one, so some thousands
  // of unread replies pass the bound.
  const std::string line = std::string(200, 'W') + "\n";
  std::string pending;
  for (int i = 0; i < 10000; ++i) pending += line;
  std::size_t sent = 0;
  auto push = [&](int waitMs) {
    // Sends what the socket takes; true once the server has closed it.
    pollfd p{hostile, POLLOUT, 0};
    if (poll(&p, 1, waitMs) < 0) return false;
    if (p.revents & (POLLHUP | POLLERR)) return true;
    if (sent < pending.size() && (p.revents & POLLOUT)) {
      const ssize_t n = send(hostile, pending.data() + sent, pending.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n > 0) sent += std::size_t(n);
      if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return true;
    }
    return false;
  };
  bool dropped = false;
  QElapsedTimer clock;
  clock.start();
  while (!dropped && sent < pending.size() / 4 && clock.elapsed() < 3000) dropped = push(20);

  // Another client is answered, though the first reads nothing.
  std::string reply;
  EXPECT_EQ(Send("HELLO", reply), AutomationError);
  EXPECT_EQ(reply, "Error Unknown command HELLO.");

  WaitWhileWorking([&] { return dropped; }, [&] { dropped = push(50); }, Pid(), 60);
  EXPECT_TRUE(dropped) << "the connection that never reads was kept; " << sent << " bytes sent";
  close(hostile);
  EXPECT_EQ(Send("HELLO", reply), AutomationError);
}

// A copy serving a request ends on SIGTERM, SIGINT or SIGHUP as a run of the
// command line does: the client hears which signal, standard error and the
// macro's log say it, and the exit code is 128 and the signal's number.
TEST_F(AutomationProgram, ASignalStopsTheRequestItsCopyServes) {
  temp.Write("loop.zmf", "LOG 'looping'\r\n10:\r\nY = 1\r\nGOTO 10\r\n");
  const struct {
    int signo;
    int exitCode;
  } cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
  captureErrors = true;
  for (const auto& c : cases) {
    const std::string name = std::string("SIG") + sigabbrev_np(c.signo);
    SCOPED_TRACE(name);
    temp.Write("ZOVMacro.log", "");
    Start();
    if (HasFatalFailure()) return;
    QLocalSocket client;
    ASSERT_TRUE(Connect(client));
    client.write(QByteArray::fromStdString("PLAY " + temp.Path("loop.zmf") + "\n"));
    ASSERT_TRUE(client.waitForBytesWritten(5000));
    ASSERT_TRUE(WaitWhileWorking([&] { return temp.Read("ZOVMacro.log").find("looping\n") != std::string::npos; },
                                 [] { QThread::msleep(50); }, Pid(), 120));
    ::kill(Pid(), c.signo);
    EXPECT_EQ(ReadLine(client, 20000, Pid()).toStdString(), "Error The macro was stopped by " + name + ".");
    std::string errors;
    EXPECT_EQ(ProgramOutcome(zov, 60, errors), c.exitCode) << errors;
    EXPECT_EQ(Occurrences(errors, "The macro was stopped by " + name + "."), 1u) << errors;
    const std::string log = temp.Read("ZOVMacro.log");
    EXPECT_NE(log.find("*** Error *** The macro was stopped by " + name + ".\n"), std::string::npos) << log;
  }
}


// A runaway calculation holds the server until a client's ABORT, on another
// connection, stops it as Esc does: the request that ran ends with the abort
// message.
TEST_F(AutomationProgram, AbortFromAnotherConnectionStopsARunawayCalculation) {
  const std::string model = temp.Write("slow.txt", "y = 1 + INTEGRAL(dydt, t, 0, 1, 1E-12)\r\ndydt = -y\r\n");
  Start();
  if (HasFatalFailure()) return;
  std::string reply;
  EXPECT_EQ(Send("ABORT", reply), AutomationError);
  EXPECT_EQ(reply, "Error No calculation is running.");

  QLocalSocket runner;
  ASSERT_TRUE(Connect(runner));
  runner.write(QByteArray::fromStdString("RUN " + model + "\n"));
  ASSERT_TRUE(runner.waitForBytesWritten(5000));
  // ABORT once the calculation runs, however long a busy machine takes to start it.
  EXPECT_TRUE(AbortOnceRunning(reply)) << reply;
  EXPECT_EQ(ReadLine(runner, 20000, Pid()).toStdString(), "Error The solve was stopped by an ABORT request.");
  EXPECT_EQ(Send("HELLO", reply), AutomationError);
  EXPECT_EQ(reply, "Error Unknown command HELLO.");

  // An abort is for the request it stops, also one that ends on it without
  // a calculation: none after it is cancelled, once the abort poll is due.
  runner.write("[PAUSE 20]\n");
  ASSERT_TRUE(runner.waitForBytesWritten(5000));
  EXPECT_TRUE(AbortOnceRunning(reply)) << reply;
  EXPECT_EQ(ReadLine(runner, 10000, Pid()).toStdString(), "Error The macro was stopped by an ABORT request.");
  QThread::msleep(300);
  EXPECT_EQ(Send("[P = 1]", reply), AutomationCalcsDone) << reply;
  runner.write("[P = 2]\n");
  ASSERT_TRUE(runner.waitForBytesWritten(5000));
  EXPECT_EQ(ReadLine(runner, 10000, Pid()).toStdString(), "CalcsDone");
}

// At the cap the connection idle longest makes room for a new one; only
// when none is idle is the new one told so and closed. A failed accept (no
// descriptor left) does not end the server: it serves again once it can.
// The server reads what has arrived before it judges a connection idle, so
// no step here depends on how soon it gets to the sockets.
TEST_F(AutomationProgram, ConnectionsBeyondTheCapAreRefusedAndTheServerLivesOn) {
  const std::string model = temp.Write("slow.txt", "y = 1 + INTEGRAL(dydt, t, 0, 1, 1E-12)\r\ndydt = -y\r\n");
  Start();
  if (HasFatalFailure()) return;
  // Each held connection is answered once, so the server counts it.
  std::vector<std::unique_ptr<QLocalSocket>> held;
  auto hold = [&] {
    held.push_back(std::make_unique<QLocalSocket>());
    QLocalSocket& socket = *held.back();
    if (!Connect(socket)) return false;
    socket.write("W\n");
    return ReadLine(socket, 10000, Pid()) == "Error Unknown command W.";
  };
  std::string reply;
  auto freeAll = [&] {
    // The places of clients that have gone are free for the next one.
    held.clear();
    EXPECT_EQ(Send("HELLO", reply), AutomationError);
    EXPECT_EQ(reply, "Error Unknown command HELLO.");
  };
  // Each new client takes the place of the one idle longest: the oldest held
  // (a client that has gone frees its place first).
  for (std::size_t i = 0; i < MaxAutomationConnections; ++i) ASSERT_TRUE(hold()) << i;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) ASSERT_TRUE(hold());  // the cap again
    EXPECT_EQ(Send("HELLO", reply), AutomationError);
    EXPECT_EQ(reply, "Error Unknown command HELLO.");
  }
  std::size_t closed = 0;
  while (closed < held.size() && (held[closed]->state() == QLocalSocket::UnconnectedState ||
                                  held[closed]->waitForDisconnected(1000)))
    ++closed;
  EXPECT_EQ(closed, 3u);
  for (std::size_t i = closed; i < held.size(); ++i) {
    held[i]->write("W\n");
    EXPECT_EQ(ReadLine(*held[i], 10000, Pid()).toStdString(), "Error Unknown command W.") << i << " of the newer ones closed";
  }
  freeAll();

  // Connections that each wait for a reply are not idle, however long they
  // wait: at the cap a new one is told so and closed. The first runs a
  // calculation without end; the others' requests wait behind it.
  for (std::size_t i = 0; i < MaxAutomationConnections; ++i) {
    held.push_back(std::make_unique<QLocalSocket>());
    ASSERT_TRUE(Connect(*held.back())) << i;
    held.back()->write(i == 0 ? QByteArray::fromStdString("RUN " + model + "\n") : QByteArray("W\n"));
    ASSERT_TRUE(held.back()->waitForBytesWritten(LongTimeoutMs)) << i;
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Send("HELLO", reply), AutomationError);
    EXPECT_EQ(reply, "Error Too many connections.");
  }
  held[1]->write("ABORT\n");
  ASSERT_TRUE(held[1]->waitForBytesWritten(LongTimeoutMs));
  EXPECT_EQ(ReadLine(*held[0], 20000, Pid()).toStdString(), "Error The solve was stopped by an ABORT request.");
  EXPECT_EQ(ReadLine(*held[63], 20000, Pid()).toStdString(), "Error Unknown command W.");
  freeAll();

  // Descriptors run out: accepting fails.
  const pid_t pid = pid_t(zov.processId());
  std::size_t open = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
    ++open;
  rlimit saved{};
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, nullptr, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = open + 2;
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &tight, nullptr), 0);
  std::vector<int> raw;
  for (int i = 0; i < 8; ++i) {
    const int fd = ConnectRaw(socketPath.toStdString());
    if (fd >= 0) raw.push_back(fd);
    QThread::msleep(100);
  }
  QThread::msleep(500);
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &saved, nullptr), 0);
  for (int fd : raw) close(fd);
  int code = AutomationNoAnswer;
  WaitWhileWorking([&] { return (code = Send("HELLO", reply, 3000)) != AutomationNoAnswer; },
                   [] { QThread::msleep(200); }, Pid(), 60, 20, 15);
  EXPECT_EQ(code, AutomationError) << "the server no longer listens";
  EXPECT_EQ(reply, "Error Unknown command HELLO.");
}

// A line that never ends neither grows the server nor holds the others: they
// are served meanwhile, and the line is cut off after its time.
TEST_F(AutomationProgram, ALineWithoutEndIsCutOffAndOthersAreServed) {
  Start();
  if (HasFatalFailure()) return;
  const std::string status = "/proc/" + std::to_string(zov.processId()) + "/status";
  auto residentKb = [&status] {
    const std::string text = ReadFileText(status);
    const std::size_t at = text.find("VmRSS:");
    return at == std::string::npos ? 0L : std::strtol(text.c_str() + at + 6, nullptr, 10);
  };
  const long before = residentKb();
  const int flood = ConnectRaw(socketPath.toStdString());
  ASSERT_GE(flood, 0);
  const std::string chunk(64 * 1024, 'A');
  std::size_t sent = 0;
  std::string reply;
  // 12 MB of one line, another client served at every 3 MB of it, for as
  // long as the server takes them.
  std::size_t nextCheck = std::size_t(1) << 20;
  int served = 0;
  bool cut = false;
  WaitWhileWorking([&] { return cut || sent > (std::size_t(12) << 20); },
                   [&] {
                     pollfd p{flood, POLLOUT, 0};
                     if (poll(&p, 1, 20) > 0) {
                       if (p.revents & (POLLHUP | POLLERR)) cut = true;
                       const ssize_t n = send(flood, chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                       if (n > 0) sent += std::size_t(n);
                       if (n < 0 && errno != EAGAIN) cut = true;
                     }
                     if (sent >= nextCheck) {
                       EXPECT_EQ(Send("HELLO", reply), AutomationError);
                       ++served;
                       nextCheck = sent + (std::size_t(3) << 20);
                     }
                   },
                   Pid(), 120);
  EXPECT_GE(served, 2);
  EXPECT_GT(sent, std::size_t(8) << 20) << "the server did not take the line";
  // The address checker's quarantine keeps freed blocks up to 256 MB.
  const long boundKb = (AddressSanitizerBuild ? 320 : 64) * 1024L;
  EXPECT_LT(residentKb() - before, boundKb) << sent << " bytes sent";

  // Cut off: the error, then the end of the connection.
  std::string received;
  char buffer[4096];
  bool closed = false;
  WaitWhileWorking([&] { return closed; },
                   [&] {
                     pollfd p{flood, POLLIN, 0};
                     if (poll(&p, 1, 200) <= 0) return;
                     const ssize_t n = recv(flood, buffer, sizeof buffer, MSG_DONTWAIT);
                     if (n > 0) received.append(buffer, std::size_t(n));
                     if (n == 0 || (n < 0 && errno != EAGAIN)) closed = true;
                   },
                   Pid(), 60, 20, (AutomationLineTimeoutMs + 10000) / 1000.0);
  close(flood);
  EXPECT_TRUE(closed);
  EXPECT_EQ(received, "Error The request line did not end in time.\n");
  EXPECT_EQ(Send("HELLO", reply), AutomationError);
}

// Idle connections are closed after their time, so that they cannot hold
// every place for ever. A connection waiting for the reply to a long request
// is not idle, and the time of one that talks runs from its last reply.
TEST_F(AutomationProgram, IdleConnectionsAreClosedAndWaitingOnesServed) {
  Start();
  if (HasFatalFailure()) return;
  QLocalSocket waiter;
  ASSERT_TRUE(Connect(waiter));
  const int pauseS = AutomationIdleTimeoutMs / 1000 + 4;
  waiter.write(QByteArray::fromStdString("[PAUSE " + std::to_string(pauseS) + "]\n"));
  ASSERT_TRUE(waiter.waitForBytesWritten(5000));
  std::vector<int> idle;
  while (idle.size() + 1 < MaxAutomationConnections) {
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt)
      if ((fd = ConnectRaw(socketPath.toStdString())) < 0) QThread::msleep(20);
    ASSERT_GE(fd, 0) << idle.size();
    idle.push_back(fd);
  }
  // At the cap a new client takes the place of the connection idle
  // longest; its request waits for the one that runs.
  QLocalSocket late;
  ASSERT_TRUE(Connect(late));
  late.write("HELLO\n");
  ASSERT_TRUE(late.waitForBytesWritten(5000));

  EXPECT_EQ(ReadLine(waiter, (pauseS + 20) * 1000, Pid()).toStdString(), "CalcsDone");
  EXPECT_EQ(ReadLine(late, 10000, Pid()).toStdString(), "Error Unknown command HELLO.");
  std::string reply;
  std::size_t closed = 0;
  for (int fd : idle) {
    bool gone = false;
    WaitWhileWorking([&] { return gone; },
                     [&] {
                       char byte = 0;
                       pollfd p{fd, POLLIN, 0};
                       if (poll(&p, 1, 50) > 0) gone = recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
                     },
                     Pid(), 30, 20, 5);
    closed += gone ? 1 : 0;
    close(fd);
  }
  EXPECT_EQ(closed, idle.size());
  waiter.write("[P = 1]\n");
  ASSERT_TRUE(waiter.waitForBytesWritten(5000));
  EXPECT_EQ(ReadLine(waiter, 10000, Pid()).toStdString(), "CalcsDone");
  EXPECT_EQ(Send("HELLO", reply), AutomationError);
  EXPECT_EQ(reply, "Error Unknown command HELLO.");
}

// A server whose reply never ends: the client gives up at the bound instead
// of reading on until its time is out.
TEST(AutomationClient, EndlessReplyIsNoReply) {
  TempFolder temp;
  const std::string path = temp.Path("endless.dde");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  std::copy(path.begin(), path.end(), address.sun_path);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  std::atomic<bool> stop{false};
  std::thread server([&] {
    const int client = accept(listener, nullptr, nullptr);
    if (client < 0) return;
    const std::string chunk(4096, 'x');
    while (!stop) {
      pollfd p{client, POLLOUT, 0};
      if (poll(&p, 1, 50) > 0 && send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
          errno != EAGAIN)
        break;
    }
    close(client);
  });
  QElapsedTimer clock;
  clock.start();
  std::string reply;
  EXPECT_EQ(SendAutomationRequest(QString::fromStdString(path), "SOLVE", LongTimeoutMs, reply), AutomationNoAnswer);
  EXPECT_LT(clock.elapsed(), LongTimeoutMs) << "read on until the time-out";
  EXPECT_TRUE(reply.empty());
  stop = true;
  server.join();
  close(listener);
}

// Lines sent in one go are answered in order; a line over the limit gets
// its error and the connection goes on.
TEST_F(AutomationProgram, RequestsOfOneConnectionAreAnsweredInOrder) {
  Start();
  if (HasFatalFailure()) return;
  QLocalSocket client;
  ASSERT_TRUE(Connect(client));
  QByteArray requests;
  for (int i = 0; i < 40; ++i) requests += "W" + QByteArray::number(i) + "\n";
  requests += QByteArray(MaxAutomationLine + 10, 'L') + "\r\nLAST\n";
  client.write(requests);
  QList<QByteArray> replies;
  QByteArray received;
  WaitWhileWorking([&] { return replies.size() >= 42; },
                   [&] {
                     client.waitForReadyRead(100);
                     received += client.readAll();
                     for (qsizetype end; (end = received.indexOf('\n')) >= 0; received.remove(0, end + 1))
                       replies.push_back(received.left(end));
                   },
                   Pid(), 60, 20, 20);
  ASSERT_EQ(replies.size(), 42);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(replies[i], "Error Unknown command W" + QByteArray::number(i) + ".");
  EXPECT_EQ(replies[40], "Error The request line is too long.");
  EXPECT_EQ(replies[41], "Error Unknown command LAST.");
}

TEST_F(AutomationProgram, RunRefusesWhatIsNoDocumentBeforeTouchingTheOpenOne) {
  temp.Write("m/open.txt", "q = 7\r\n");
  temp.Write("m/garbage.zov", NoiseBytes(5000));
  temp.Write("m/empty.zov", "");
  const std::string pump = ReadFileText(std::string(ZOV_SOURCE_DIR) + "/examples/Pump.ZOV");
  temp.Write("m/cut.zov", pump.substr(0, pump.size() / 2));
  // A plain-text model under the document's extension is read as text.
  temp.Write("m/X.zov", "y = 2*3\r\n");
  ASSERT_EQ(mkfifo(temp.Path("m/pipe.zov").c_str(), 0600), 0);
  {
    std::ofstream big(temp.Path("m/big.zov"), std::ios::binary);
    big << "X9.341";
  }
  std::filesystem::resize_file(temp.Path("m/big.zov"), (256ull << 20) + 1);
  Start();
  if (HasFatalFailure()) return;

  std::string reply;
  ASSERT_EQ(Send("RUN " + temp.Path("m/open.txt"), reply), AutomationCalcsDone) << reply;
  struct Refused {
    const char* name;
    const char* says;
  };
  for (const Refused& r : {Refused{"garbage.zov", "is not a ZOV document"},
                           Refused{"empty.zov", "is not a ZOV document: it is empty"},
                           Refused{"pipe.zov", "not a regular file"}, Refused{"big.zov", "larger than 256 MB"}}) {
    EXPECT_EQ(Send("RUN " + temp.Path(std::string("m/") + r.name), reply), AutomationError) << r.name;
    EXPECT_NE(reply.find(r.says), std::string::npos) << reply;
    EXPECT_NE(reply.find(temp.Path(std::string("m/") + r.name)), std::string::npos) << reply;
    const std::string stem = std::string(r.name).substr(0, std::strlen(r.name) - 4);
    EXPECT_FALSE(Exists(temp.Path("m/" + stem + ".txt"))) << r.name;
    // The open model is still there.
    EXPECT_EQ(Send("SOLVE", reply), AutomationCalcsDone) << r.name << ": " << reply;
  }
  // A document damaged after its front: an error, and no solution written.
  EXPECT_EQ(Send("RUN " + temp.Path("m/cut.zov"), reply), AutomationError);
  EXPECT_EQ(reply.rfind("Error ", 0), 0u) << reply;
  EXPECT_FALSE(Exists(temp.Path("m/cut.txt")));

  EXPECT_EQ(Send("RUN " + temp.Path("m/X.zov"), reply), AutomationCalcsDone) << reply;
  EXPECT_NEAR(SolutionValue(temp.Read("m/X.txt"), "y"), 6, 1e-9);
}

TEST_F(AutomationProgram, RunTakesAnyNameAndWritesBesideItOnly) {
  const std::string model = "a = 4\r\n";
  temp.Write("m/notes.zov.txt", model);
  temp.Write("m/notes.txt", "keep");
  temp.Write("m/data.zovx", model);
  temp.Write("m/data.txt", "keep");
  temp.Write("m/caf\xC3\xA9.zov", model);
  temp.Write("m/\xCE\xA9mega.zov", model);
  temp.Write("m/it's.zov", model);
  temp.Write("m/say \"hi\".zov", model);
  temp.Write("m/My Model.zov", model);
  Start();
  if (HasFatalFailure()) return;

  struct Case {
    std::string request;
    std::string solution;
  };
  const Case cases[] = {
      {"RUN " + temp.Path("m/notes.zov.txt"), "m/notes.zov.txt.txt"},
      {"RUN " + temp.Path("m/data.zovx"), "m/data.zovx.txt"},
      {"RUN " + temp.Path("m/caf\xC3\xA9.zov"), "m/caf\xC3\xA9.txt"},
      {"RUN " + temp.Path("m/\xCE\xA9mega.zov"), "m/\xCE\xA9mega.txt"},
      {"RUN " + temp.Path("m/it's.zov"), "m/it's.txt"},
      {"RUN '" + temp.Path("m/say \"hi\".zov") + "'", "m/say \"hi\".txt"},
      {"RUN \"" + temp.Path("m/My Model.zov") + "\"", "m/My Model.txt"},
      {"RUN '" + temp.Path("m/My Model.zov") + "'", "m/My Model.txt"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(temp.Path(c.solution));
    std::string reply;
    EXPECT_EQ(Send(c.request, reply), AutomationCalcsDone) << c.request << ": " << reply;
    EXPECT_NEAR(SolutionValue(temp.Read(c.solution), "a"), 4, 1e-9) << c.request;
  }
  EXPECT_EQ(temp.Read("m/notes.txt"), "keep");
  EXPECT_EQ(temp.Read("m/data.txt"), "keep");

  // A character code page 1252 lacks is no other file's "?".
  EXPECT_FALSE(Exists(temp.Path("m/?mega.txt")));
  std::string reply;
  EXPECT_EQ(Send("[SAVE '" + temp.Path("m/\xC5\x82\xC3\xB3" "d\xC5\xBA.zov") + "']", reply), AutomationCalcsDone) << reply;
  EXPECT_TRUE(Exists(temp.Path("m/\xC5\x82\xC3\xB3" "d\xC5\xBA.zov")));
  EXPECT_FALSE(Exists(temp.Path("m/?\xC3\xB3" "d?.zov")));
}

TEST_F(AutomationProgram, UnconvergedResidualsAnswerErrorAndStillWriteTheSolution) {
  temp.Write("m/exp.txt", "exp(x) = -1\r\n");
  Start();
  if (HasFatalFailure()) return;
  // (x = x + 1 is no such case: its solution 5E20 meets it exactly, x + 1
  // being x at that magnitude.)
  for (const char* name : {"exp.txt"}) {
    std::string reply;
    EXPECT_EQ(Send("RUN " + temp.Path(std::string("m/") + name), reply), AutomationError) << name;
    EXPECT_EQ(reply.rfind("Error One or more equations are constrained and could not be solved", 0), 0u)
        << name << ": " << reply;
    EXPECT_FALSE(std::isnan(SolutionValue(temp.Read(std::string("m/") + name + ".txt"), "x"))) << name;
    EXPECT_EQ(Send("SOLVE", reply), AutomationError) << name;
    EXPECT_EQ(reply.rfind("Error One or more equations", 0), 0u) << reply;
  }
}

// Without a runtime folder the socket lives in a folder of the user's under
// the temporary folder; one that others may enter is not used.
TEST_F(AutomationProgram, SharedFallbackFolderIsRefused) {
  const std::string shared = temp.MakeFolder("zov-" + std::to_string(getuid()));
  chmod(shared.c_str(), 0777);
  QLocalServer forger;
  ASSERT_TRUE(forger.listen(QString::fromStdString(shared + "/ZOV.dde")));
  QObject::connect(&forger, &QLocalServer::newConnection, [&forger] {
    while (QLocalSocket* s = forger.nextPendingConnection()) {
      QObject::connect(s, &QLocalSocket::readyRead, s, [s] { s->write("CalcsDone\n"); s->flush(); });
    }
  });
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("XDG_RUNTIME_DIR");
  env.insert("TMPDIR", QString::fromStdString(temp.Root()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString(temp.MakeFolder("home")));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(temp.MakeFolder("config")));

  // The forger answers from this thread's events meanwhile.
  auto runToEnd = [](QProcess& process, int timeoutMs) {
    process.waitForStarted(-1);
    const pid_t pid = pid_t(process.processId());
    WaitWhileWorking([&] { return process.state() == QProcess::NotRunning; },
                     [&] {
                       QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                       process.waitForFinished(10);
                     },
                     pid, 30, 20, timeoutMs / 1000.0);
    // Ended, perhaps not reaped yet.
    if (process.state() != QProcess::NotRunning && OtherProcessCpuSeconds(pid) < 0) process.waitForFinished(-1);
    return process.state() == QProcess::NotRunning;
  };
  QProcess client;
  client.setProcessEnvironment(env);
  client.start(ZOV_EXECUTABLE, {"--send", "SOLVE", "--timeout", "5"});
  ASSERT_TRUE(runToEnd(client, 30000));
  EXPECT_EQ(client.exitCode(), AutomationNoAnswer) << client.readAllStandardOutput().toStdString();
  EXPECT_NE(client.readAllStandardError().indexOf(QByteArray::fromStdString(shared)), -1);

  // The program runs, without automation, and says why.
  forger.close();
  zov.setProcessEnvironment(env);
  zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
  zov.start(ZOV_EXECUTABLE, {"/NOSPLASH"});
  ASSERT_TRUE(zov.waitForStarted(-1));
  QByteArray errors;
  WaitWhileWorking([&] { return errors.contains("automation is off"); },
                   [&] {
                     zov.waitForReadyRead(200);
                     errors += zov.readAllStandardError();
                   },
                   Pid(), 60);
  EXPECT_TRUE(errors.contains(QByteArray::fromStdString(shared))) << errors.toStdString();
  EXPECT_EQ(zov.state(), QProcess::Running);
  EXPECT_FALSE(Exists(shared + "/ZOV.dde"));
}

// Writes the model as a document whose variables of the given first letters
// show format.
void WriteDocumentWithFormat(const std::string& path, const std::string& text, const std::string& letters,
                             DecForm format) {
  RecordingUi ui;
  ScopedUiHost uiScope{ui};
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  const std::string heldDocument = DocumentFileName;
  {
    ScopedActiveSettings settings;
    std::unique_ptr<TZOV_D> main = StartProgram(QStringList{"zov"}, ProgramStartOptions{false, false});
    EXPECT_NE(main, nullptr);
    if (main != nullptr) {
      for (char letter : letters) ActiveDefaultVarInfo[DefaultVarInfoIndex(letter)].DisplayF = format;
      main->EquationForm()->Editor->SetPlainText(text);
      EXPECT_TRUE(SaveModelDocument(path, false)) << path;
    }
  }
  SetModalDialogs(nullptr);
  DocumentFileName = heldDocument;  // the save named the document
  ClearErrorState();
  ResetShellState();
}

// Variables F and m show three decimals.
void WriteThreeDecimalDocument(const std::string& path, const std::string& text) {
  WriteDocumentWithFormat(path, text, "FM", DecForm{1, 3});
}

// Variables of every letter show eight decimals.
void WriteEightDecimalDocument(const std::string& path, const std::string& text) {
  WriteDocumentWithFormat(path, text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", DecForm{1, 8});
}

TEST_F(AutomationProgram, RunSolvesModulesSubprogramsLoopsAndCommon) {
  const std::string model =
      "FUNCTION w(m)\r\n  $COMMON g\r\n  w := m*g\r\nEND\r\n"
      "FUNCTION h(u)\r\n  CALL root(u : v)\r\n  h := v\r\nEND\r\n"
      "MODULE sq(y : z)\r\n  z = y^2\r\nEND\r\n"
      "SUBPROGRAM root(c : x)\r\n  x^2 = c\r\nEND\r\n"
      "CALL sq(a : b)\r\na + b = 6\r\nCALL root(2 : r)\r\nhh = h(9)\r\n"
      "N = 5\r\nDUPLICATE i=1,N\r\n  xx[i] = i^2\r\nEND\r\ns = SUM(xx[i], i=1,N)\r\n"
      "g = 9.81\r\nWt = w(2)\r\n";
  temp.MakeFolder("models");
  WriteEightDecimalDocument(temp.Path("models/blocks.zov"), model);
  if (HasFailure()) return;
  Start();
  if (HasFatalFailure()) return;
  QProcess client;
  client.setProcessEnvironment(zov.processEnvironment());
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + temp.Path("models/blocks.zov"))});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  const std::string solution = temp.Read("models/blocks.txt");
  EXPECT_NEAR(SolutionValue(solution, "a"), 2, 1e-8) << solution;
  EXPECT_NEAR(SolutionValue(solution, "b"), 4, 1e-8) << solution;
  EXPECT_NEAR(SolutionValue(solution, "r"), 1.41421356, 1e-8) << solution;
  EXPECT_NEAR(SolutionValue(solution, "hh"), 3, 1e-8) << solution;
  EXPECT_NEAR(SolutionValue(solution, "s"), 55, 1e-8) << solution;
  EXPECT_NEAR(SolutionValue(solution, "Wt"), 19.62, 1e-8) << solution;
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
    EXPECT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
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
  ASSERT_TRUE(WaitForProgramEnd(zov, 30));
}

TEST_F(AutomationProgram, RunConvertsUnitsWithTheShippedUnitsFile) {
  temp.MakeFolder("models");
  WriteThreeDecimalDocument(temp.Path("models/convert.zov"),
                            "Len = 12\r\nMeters = Len*convert(ft, m)\r\nMp = convert(psi, kPa)\r\n");
  if (HasFailure()) return;
  Start();
  if (HasFatalFailure()) return;
  QProcess client;
  client.setProcessEnvironment(zov.processEnvironment());
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + temp.Path("models/convert.zov"))});
  EXPECT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  const std::string solution = temp.Read("models/convert.txt");
  EXPECT_NEAR(SolutionValue(solution, "Meters"), 3.658, 1e-9) << solution;
  EXPECT_NEAR(SolutionValue(solution, "Mp"), 6.895, 1e-9) << solution;
}

// In-process: the main window, headless, with its server (which it owns).
class AutomationServer : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModalDialogs(&dialogs);
    main = StartProgram(QStringList{"zov"}, ProgramStartOptions{false, false});
    ASSERT_NE(main, nullptr);
    server = new TAutomationServer(*main);
  }
  void TearDown() override {
    main.reset();
    SetModalDialogs(nullptr);
    ClearErrorState();
    ResetShellState();
  }
  RecordingUi ui;
  ScopedUiHost uiScope{ui};
  TScriptedDialogs dialogs;
  std::unique_ptr<TZOV_D> main;
  TAutomationServer* server = nullptr;
};

// A request refused busy or unknown is a run of its own that the outcome
// refuses: the reply as before, nothing on standard error, and a run that
// goes on meanwhile (a macro of the command line) keeps its road, flags and
// failure.
TEST_F(AutomationServer, ARefusedRequestLeavesTheRunThatGoesOnAsItWas) {
  TRunScope macro(RunRoad::CommandLineMacro, "/m/run.zmf");
  testing::internal::CaptureStderr();
  RunOutcome().Fail("The macro failed.");
  MacroRunning = true;
  EXPECT_EQ(server->Execute("SOLVE"), AutomationBusyReply);
  MacroRunning = false;
  EXPECT_EQ(server->Execute("HELLO"), "Error Unknown command HELLO.");
  EXPECT_EQ(server->Execute(""), "Error Empty request.");
  EXPECT_EQ(RunOutcome().Road(), RunRoad::CommandLineMacro);
  EXPECT_EQ(RunOutcome().FailureText(), "The macro failed.");
  EXPECT_TRUE(QuietMode);
  EXPECT_FALSE(DDERunning);
  EXPECT_EQ(macro.End(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZOV: /m/run.zmf: The macro failed.\n");
}

// The busy refusal and the flags of a request.
TEST_F(AutomationServer, BusyRequestIsRefusedAndFlagsLastOneRequest) {
  TAutomationServer& server = *this->server;

  CalculationInProgress = true;
  EXPECT_EQ(server.Execute("SOLVE"), "Error Calculations cancelled by user.");
  EXPECT_EQ(ErrorNo, 58);
  // Nothing was cancelled: the calculation goes on.
  EXPECT_EQ(server.Execute("QUIT"), AutomationBusyReply);
  CalculationInProgress = false;

  EXPECT_EQ(server.Execute("[MYCMD] "), "Error Unrecognized command: MYCMD.");
  // A character code page 1252 lacks is run and answered as sent, not as "?".
  EXPECT_EQ(server.Execute("[MY\u4e2dCMD] "), "Error Unrecognized command: MY\u4e2dCMD.");
  // While the Macro window plays, every request is answered busy.
  MacroRunning = true;
  for (const char* request : {"[X = 1]", "SOLVE", "PLAY run.zmf", "QUIT"})
    EXPECT_EQ(server.Execute(request), AutomationBusyReply) << request;
  MacroRunning = false;
  ASSERT_NE(main->EquationForm(), nullptr);
  main->EquationForm()->Editor->SetPlainText("a = 2\r\nb = a + 1\r\n");
  EXPECT_EQ(server.Execute("SOLVE"), "CalcsDone");
  EXPECT_FALSE(DDERunning);
  EXPECT_FALSE(MacroStart);
  EXPECT_FALSE(QuietMode);
  EXPECT_TRUE(ui.dialogs.empty()) << (ui.texts.empty() ? "" : ui.texts.front());

  // RUN replaces an edited document without a question, but what the
  // person typed is kept in a copy beside it, which the reply names; the
  // automatic-save copy goes, as on every open.
  TempFolder temp;
  const std::string first = temp.Write("first.txt", "a = 1\r\n");
  const std::string second = temp.Write("second.txt", "c = 5\r\n");
  ASSERT_EQ(server.Execute("RUN " + first), "CalcsDone");
  const std::string autoSaved = temp.Write("~first.txt", "a = 1\r\n");
  main->AutoSaveFileName = autoSaved;
  TypeKeys(main->EquationForm()->Editor, "edited");
  const std::string kept = KeptCopyName(first, 1);
  EXPECT_EQ(server.Execute("RUN " + second), "CalcsDone The unsaved changes to " + first + " are kept in " + kept +
                                                 ": a client's request replaced the document.");
  EXPECT_EQ(main->FileName, second);
  EXPECT_NE(ReadFileText(kept).find("edited"), std::string::npos);
  EXPECT_FALSE(Exists(autoSaved));
  EXPECT_EQ(SolutionValue(temp.Read("second.txt.txt"), "c"), 5);

  // A text longer than the editor holds is an error with the capacity
  // message, and no solution is written.
  std::string huge = "x = 1\r\n";
  while (huge.size() <= static_cast<std::size_t>(TOwnerDrawMemo::TextLimit)) huge += "{" + std::string(998, 'a') + "}\r\n";
  const std::string big = temp.Write("big.txt", huge);
  const std::string reply = server.Execute("RUN " + big);
  EXPECT_EQ(reply.rfind("Error ", 0), 0u) << reply;
  EXPECT_NE(reply.find("maximum character limit of the editor"), std::string::npos) << reply;
  EXPECT_FALSE(std::filesystem::exists(temp.Path("big.txt.txt")));
}

// A person records into rec.zmf while a client plays pp.zmf, runs a
// document and sends a macro line: none of it joins the recording, and
// closing the Macro window offers to save the recording to rec.zmf, never
// over the file that was played.
TEST_F(AutomationServer, RequestsStayOutOfARecordingAndAPlayedFileIsNeverItsTarget) {
  TQtMacroHost host;
  SetMacroHost(&host);
  SetProgramMacroHost(&host);
  TempFolder temp;
  const std::string played = temp.Write("pp.zmf", "X = 3\r\nSolve\r\n");
  const std::string model = temp.Write("m.txt", "a = 1\r\n");
  const std::string recording = NameFromNative(temp.Path("rec.zmf"));
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("rec.zmf")));
  main->MakeMacro1Click();
  ASSERT_NE(MacroWindow, nullptr);
  main->EquationForm()->Editor->SetPlainText("y = 2\r\n");
  main->Solve1Click();
  // The equations typed are no line of it: its first line says so.
  const std::string note = RecordingGapNote(TypedEquationsGap);
  const std::vector<std::string> recorded{note, "Solve"};
  ASSERT_EQ(MacroWindow->Lines(), recorded);

  EXPECT_EQ(server->Execute("PLAY " + played), "CalcsDone");
  // The equations typed are kept, beside the recording: the folder chosen last.
  EXPECT_EQ(server->Execute("RUN " + model),
            "CalcsDone The unsaved changes to the untitled document are kept in " +
                NameFromNative(temp.Path("Untitled.unsaved-1.zov")) + ": a client's request replaced the document.");
  EXPECT_EQ(server->Execute("[Solve]"), "CalcsDone");
  EXPECT_EQ(server->Execute("SOLVE"), "CalcsDone");
  EXPECT_EQ(MacroWindow->Lines(), recorded);
  EXPECT_EQ(MacroRun.WindowFileName, recording);

  ui.dialogs.clear();
  ui.answers.push_back(mrYes);
  main->MakeMacro1Click();
  EXPECT_EQ(MacroWindow, nullptr);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, "Save macro in file " + recording + "?");
  EXPECT_EQ(temp.Read("rec.zmf"), note + "\r\nSolve\r\n");
  EXPECT_EQ(temp.Read("pp.zmf"), "X = 3\r\nSolve\r\n");
  MacroRun.WindowFileName.clear();
  SetProgramMacroHost(nullptr);
  SetMacroHost(nullptr);
}

namespace {

// The reply line the server gives next, as a client gets it.
std::string NextReply(QLocalSocket& client) {
  QByteArray reply;
  WaitWhileWorking([&] { return reply.contains('\n'); },
                   [&] {
                     QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                     reply += client.readAll();
                   },
                   0, 30, 20, 10);
  return reply.trimmed().toStdString();
}

// The reply to a line sent over the socket.
std::string ReplyTo(QLocalSocket& client, const char* line) {
  client.write(line);
  client.flush();
  return NextReply(client);
}

}  // namespace

// A request that comes while a print job runs (a preview waiting for the
// user) waits until the job ends: the job must not see the model change.
TEST_F(AutomationServer, RequestDuringAPrintJobWaitsForItsEnd) {
  TempFolder temp;
  const QString path = QString::fromStdString(temp.Path("zov.sock"));
  ASSERT_TRUE(server->Listen(path));
  main->EquationForm()->Editor->SetPlainText("a = 2\r\n");
  QLocalSocket client;
  client.connectToServer(path);
  ASSERT_TRUE(client.waitForConnected(5000));
  IsPrinting = true;
  client.write("SOLVE\n");
  client.flush();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(client.bytesAvailable(), 0);
  EXPECT_FALSE(ModelSolved);
  IsPrinting = false;
  EXPECT_EQ(NextReply(client), "CalcsDone");
}

namespace {
std::vector<void (*)()> idlePosts;
void RecordIdlePost(void (*task)()) { idlePosts.push_back(task); }
}  // namespace

// A request that comes while a trim of the heap waits for quiet starts the
// wait anew (before and after its work); with none waiting it posts nothing.
TEST_F(AutomationServer, ARequestStartsTheWaitOfAWaitingTrimAnew) {
  TempFolder temp;
  const QString path = QString::fromStdString(temp.Path("zov.sock"));
  ASSERT_TRUE(server->Listen(path));
  main->EquationForm()->Editor->SetPlainText("a = 2\r\n");
  QLocalSocket client;
  client.connectToServer(path);
  ASSERT_TRUE(client.waitForConnected(5000));
  auto ask = [&](const char* line) { return ReplyTo(client, line); };
  idlePosts.clear();
  SetIdleTaskPoster(&RecordIdlePost);
  EXPECT_EQ(ask("SOLVE\n"), "CalcsDone");
  EXPECT_TRUE(idlePosts.empty());
  ReturnFreedMemory();
  ASSERT_EQ(idlePosts.size(), 1u);
  const int trims = HeapTrimCount();
  EXPECT_EQ(ask("SOLVE\n"), "CalcsDone");
  EXPECT_EQ(idlePosts.size(), 3u);
  EXPECT_EQ(HeapTrimCount(), trims);
  idlePosts.back()();
  EXPECT_EQ(HeapTrimCount(), trims + 1);
  EXPECT_EQ(ask("SOLVE\n"), "CalcsDone");
  EXPECT_EQ(idlePosts.size(), 3u);
  SetIdleTaskPoster(nullptr);
}

// A request starts from the event loop, which has just drawn the windows: a
// calculation that ends within the pump's interval leaves the drawing of what
// it changed until after its reply, instead of stopping half-way to draw the
// window the request has just filled. The clock stands still, so each
// request is as short as can be; the Newton iterations of the block would
// otherwise pump at their first Jacobian entry.
TEST_F(AutomationServer, AShortRequestDrawsNothingHalfWay) {
  TempFolder temp;
  const QString path = QString::fromStdString(temp.Path("zov.sock"));
  ASSERT_TRUE(server->Listen(path));
  Cardinal now = 5000000;
  SetTickSource([&now] { return now; });
  const struct SteadyClockBack {
    ~SteadyClockBack() { SetTickSource({}); }
  } clockBack;
  main->EquationForm()->Editor->SetPlainText("x^2 + y = 3\r\nx*y + y^3 = 4\r\n");
  QLocalSocket client;
  client.connectToServer(path);
  ASSERT_TRUE(client.waitForConnected(5000));
  for (int request = 0; request < 2; ++request) {
    // Hours since anything was drawn while nothing ran.
    now += 3600000;
    QCoreApplication::processEvents();
    const int pumped = ui.processed;
    EXPECT_EQ(ReplyTo(client, "SOLVE\n"), "CalcsDone") << request;
    EXPECT_EQ(ui.processed, pumped) << request;
  }
}

// At the cap a newcomer takes the place of a connection that is truly idle:
// not one whose line has arrived but was not yet read, nor a live one while a
// client that has gone still holds a place. The server accepts before its
// event loop delivers what the others sent, as a busy machine has it.
TEST_F(AutomationServer, AtTheCapWhatHasArrivedIsReadBeforeAConnectionCountsAsIdle) {
  struct Case {
    const char* what;
    std::size_t client;   // the client that acts before the newcomer comes
    const char* sends;    // nullptr: it closes its connection
    std::size_t dropped;  // the client whose connection makes room; none: the cap
  };
  const std::size_t none = MaxAutomationConnections;
  const Case cases[] = {
      {"a whole line arrived", 0, "W\n", 1},
      {"a line begun", 0, "W", 1},
      {"a client gone", 5, nullptr, none},
  };
  auto pump = [](const std::function<bool()>& done) {
    return WaitWhileWorking(done, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); }, 0, 60, 20,
                            10);
  };
  auto answer = [&](QLocalSocket& client) {
    QByteArray reply;
    pump([&] {
      reply += client.readAll();
      return reply.contains('\n') || client.state() != QLocalSocket::ConnectedState;
    });
    return reply.left(reply.indexOf('\n')).toStdString();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    const QString path = QString::fromStdString(temp.Path("zov.sock"));
    auto* capped = new TAutomationServer(*main);
    ASSERT_TRUE(capped->Listen(path));
    auto* listener = capped->findChild<QLocalServer*>("AutomationServer");
    ASSERT_NE(listener, nullptr);
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (std::size_t i = 0; i < MaxAutomationConnections; ++i) {
      clients.push_back(std::make_unique<QLocalSocket>());
      clients.back()->connectToServer(path);
      ASSERT_TRUE(clients.back()->waitForConnected(LongTimeoutMs));
      clients.back()->write("W\n");
      clients.back()->flush();
      ASSERT_EQ(answer(*clients.back()), "Error Unknown command W.") << i;
    }
    QLocalSocket& actor = *clients[c.client];
    if (c.sends != nullptr) {
      actor.write(c.sends);
      ASSERT_TRUE(actor.flush());
    } else {
      actor.abort();
    }
    QLocalSocket newcomer;
    newcomer.connectToServer(path);
    ASSERT_TRUE(newcomer.waitForConnected(LongTimeoutMs));
    bool timedOut = false;
    listener->waitForNewConnection(0, &timedOut);
    ASSERT_FALSE(timedOut);
    newcomer.write("W\n");
    newcomer.flush();
    EXPECT_EQ(answer(newcomer), "Error Unknown command W.");
    if (c.sends != nullptr) {
      if (std::string(c.sends).back() != '\n') actor.write("\n");
      actor.flush();
      EXPECT_EQ(answer(actor), "Error Unknown command W.") << "the connection with input was dropped";
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
      if (i == c.client) continue;
      if (i == c.dropped) {
        EXPECT_EQ(answer(*clients[i]), "") << i;
        EXPECT_EQ(clients[i]->state(), QLocalSocket::UnconnectedState) << i;
        continue;
      }
      clients[i]->write("W\n");
      clients[i]->flush();
      EXPECT_EQ(answer(*clients[i]), "Error Unknown command W.") << i;
    }
    clients.clear();
    delete capped;
  }
}

// A failure is answered with the message the window shows. A RUN that
// calculated nothing writes no solution and leaves none of an earlier run
// under its name; a run that failed to converge writes its last values.
TEST_F(AutomationServer, FailuresAreAnsweredWithTheirMessageAndLeaveNoFalseSolution) {
  TAutomationServer& server = *this->server;
  TempFolder temp;
  const std::string model = temp.Write("m.txt", "x = 2\r\n");
  ASSERT_EQ(server.Execute("RUN " + model), "CalcsDone");
  ASSERT_TRUE(Exists(temp.Path("m.txt.txt")));
  struct Case {
    const char* text;
    const char* reply;
  };
  for (const Case& c : {Case{"x = 3 +\r\n", "Error There is a syntax error in this equation."},
                        Case{"a + b = 3\r\n", "Error There is one equation and 2 variables.  The problem is "
                                              "underspecified and cannot be solved."}}) {
    temp.Write("m.txt.txt", "x=2\r\n");
    temp.Write("m.txt", c.text);
    EXPECT_EQ(server.Execute("RUN " + model), c.reply);
    EXPECT_FALSE(Exists(temp.Path("m.txt.txt"))) << c.text;
  }
  // A name RUN could not have written to is no solution of its own: kept.
  temp.Write("elsewhere.txt", "keep");
  std::filesystem::create_symlink(temp.Path("elsewhere.txt"), temp.Path("m.txt.txt"));
  EXPECT_EQ(server.Execute("RUN " + model).rfind("Error There is one equation", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_symlink(temp.Path("m.txt.txt")));
  EXPECT_EQ(temp.Read("elsewhere.txt"), "keep");

  // The window's message, not the cancellation that follows it.
  const std::string diverging = temp.Write("nc.txt", "x^2 = -1 + 0*x\r\n");
  const std::string reply = server.Execute("RUN " + diverging);
  EXPECT_EQ(reply.rfind("Error Convergence not obtained in attempting the solution of this equation.", 0), 0u)
      << reply;
  EXPECT_FALSE(std::isnan(SolutionValue(temp.Read("nc.txt.txt"), "x")));
  // Equations solved together that fail: the failure, without the window's offer.
  const std::string together = temp.Write("nb.txt", "x + y = 3\r\nx^2 + y^2 = -1\r\n");
  EXPECT_EQ(server.Execute("RUN " + together),
            "Error The problem failed to converge after 250 iterations while solving equations in Block 1. "
            "Possible causes are improper problem formulation or inappropriate guess values and/or limits.");
  EXPECT_FALSE(std::isnan(SolutionValue(temp.Read("nb.txt.txt"), "x")));

  // Nothing runs: ABORT says so.
  EXPECT_EQ(server.Execute("ABORT"), "Error No calculation is running.");
}

// A solve edits nothing: RUN after RUN leaves no copy of the first document
// and its backup copy, of the same "~" name, stays as it was.
TEST_F(AutomationServer, RunAfterRunOfUneditedDocumentWritesNoCopy) {
  TAutomationServer& server = *this->server;
  TempFolder temp;
  const std::string first = temp.Write("first.txt", "a = 1\r\nb = a^2 + sin(a)\r\n");
  const std::string second = temp.Write("second.txt", "c = 5\r\n");
  const std::string backup = temp.Write("~first.txt", "the backup");
  ASSERT_EQ(server.Execute("RUN " + first), "CalcsDone");
  EXPECT_FALSE(main->EquationForm()->Editor->document()->isModified());
  ASSERT_EQ(server.Execute("RUN " + second), "CalcsDone");
  EXPECT_EQ(ReadFileText(backup), "the backup");
  EXPECT_FALSE(Exists(temp.Path("~second.txt")));
}

// A solution that cannot be written fails the request, naming the file, and
// the solution written before stays whole.
TEST_F(AutomationServer, RunWhoseSolutionCannotBeWrittenFailsAndKeepsTheOldOne) {
  TAutomationServer& server = *this->server;
  TempFolder temp;
  const std::string model = temp.Write("m.txt", "x = 2\r\ny = x^2 + 1\r\n");
  temp.Write("m.txt.txt", "the old solution");
  const struct FaultBack {
    ~FaultBack() { SetReplacingWriteFaultForTest(ReplacingWriteStep::None, 0); }
  } faultBack;
  SetReplacingWriteFaultForTest(ReplacingWriteStep::Sync, EIO);
  const std::string reply = server.Execute("RUN " + model);
  EXPECT_EQ(reply.rfind("Error ", 0), 0u) << reply;
  EXPECT_NE(reply.find(temp.Path("m.txt.txt")), std::string::npos) << reply;
  EXPECT_EQ(temp.Read("m.txt.txt"), "the old solution");
  SetReplacingWriteFaultForTest(ReplacingWriteStep::None, 0);
  EXPECT_EQ(server.Execute("RUN " + model), "CalcsDone");
  EXPECT_EQ(SolutionValue(temp.Read("m.txt.txt"), "y"), 5);
}

// A compressed document runs like any other; nothing is left beside it.
TEST_F(AutomationServer, RunOpensACompressedDocument) {
  TAutomationServer& server = *this->server;
  TempFolder temp;
  main->EquationForm()->Editor->SetPlainText("p = 3\r\nq = p * 2\r\n");
  ASSERT_TRUE(SaveModelDocument(temp.Path("m.zvz"), false));
  main->New1Click();
  ASSERT_EQ(server.Execute("RUN " + temp.Path("m.zvz")), "CalcsDone");
  EXPECT_EQ(SolutionValue(temp.Read("m.zvz.txt"), "q"), 6);
  EXPECT_FALSE(Exists(temp.Path("m.ZOV")));
}

// Assignments of earlier requests belong to the model they were made on: a
// RUN starts its document without them, a RUN refused keeps them, and an
// assignment to the model read holds for the requests after it.
TEST_F(AutomationServer, RunStartsItsModelWithoutEarlierAssignments) {
  TAutomationServer& server = *this->server;
  TempFolder temp;
  const std::string fixed = temp.Write("s1.txt", "y = x^2 + 1\r\nx = 5\r\n");
  const std::string open = temp.Write("s2.txt", "y = x^2 + 1\r\n");
  const std::string noise = temp.Write("noise.zov", NoiseBytes(4096));
  auto y = [] {
    const Integer n = FindMainVariable("y");
    return n > 0 ? double(BlockVariableAt(MainBlock, n)->Value) : std::nan("");
  };
  EXPECT_EQ(server.Execute("[B = 7]"), "CalcsDone");
  EXPECT_EQ(server.Execute("RUN " + fixed), "CalcsDone");
  EXPECT_EQ(SolutionValue(temp.Read("s1.txt.txt"), "y"), 26);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(server.Execute("SOLVE"), "CalcsDone") << k;
  EXPECT_EQ(y(), 26);

  EXPECT_EQ(server.Execute("RUN " + open), "Error There is one equation and 2 variables.  The problem is "
                                           "underspecified and cannot be solved.");
  EXPECT_EQ(server.Execute("[x = 3]"), "CalcsDone");
  EXPECT_EQ(server.Execute("SOLVE"), "CalcsDone");
  EXPECT_EQ(y(), 10);
  EXPECT_EQ(server.Execute("RUN " + noise).rfind("Error ", 0), 0u);
  EXPECT_EQ(server.Execute("SOLVE"), "CalcsDone");
  EXPECT_EQ(y(), 10);
  EXPECT_EQ(server.Execute("RUN " + fixed), "CalcsDone");
  EXPECT_EQ(server.Execute("SOLVE"), "CalcsDone");
  EXPECT_EQ(y(), 26);
}

// A macro's STOP ends its own request only: the next one, when the abort
// poll is due again, runs.
TEST_F(AutomationServer, AStopCancelsNoLaterRequest) {
  TAutomationServer& server = *this->server;
  EXPECT_EQ(server.Execute("[STOP]"), "Error Calculations cancelled by user.");
  QThread::msleep(300);
  EXPECT_EQ(server.Execute("[P = 1]"), "CalcsDone");

}

// A RUN of a long model answers as the window's Solve does, without laying
// its text out for a window that nobody looks at: the compile's colours are
// there when the window is shown, the document is unmodified and has no undo.
TEST_F(AutomationServer, RunOfALongModelLaysOutNoLine) {
  TAutomationServer& server = *this->server;
  TempFolder temp;
  std::string model;
  const int n = 2000;
  for (int i = 1; i <= n; ++i)
    model += "T" + std::to_string(i) + " = " + (i == 1 ? std::string("1") : "T" + std::to_string(i - 1) + " + 1") +
             " {step " + std::to_string(i) + "}\r\n";
  const std::string name = temp.Write("long.txt", model);
  ASSERT_EQ(server.Execute("RUN " + name), "CalcsDone");
  EXPECT_EQ(SolutionValue(temp.Read("long.txt.txt"), "T2000"), 2000);

  TEquationForm* equations = main->EquationForm();
  ASSERT_NE(equations, nullptr);
  QTextDocument* doc = equations->Editor->document();
  EXPECT_EQ(doc->blockCount(), n + 1);
  int laid = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    if (b.layout() != nullptr && b.layout()->lineCount() > 0) ++laid;
  EXPECT_EQ(laid, 0);
  EXPECT_FALSE(doc->isModified());
  EXPECT_FALSE(CanMUndo());
  // The last comment as the compile coloured it, the equation before it black.
  const QTextBlock last = doc->findBlockByNumber(n - 1);
  QTextCursor at(last);
  at.setPosition(last.position() + 2);
  EXPECT_EQ(at.charFormat().foreground().color(), QColor(Qt::black));
  at.setPosition(last.position() + last.text().indexOf('{') + 2);
  const FormatInfoRec& info = ActiveFormatInfo;
  EXPECT_EQ(at.charFormat().foreground().color(), QColorFromBGR(RGBOfColorIndex(info.CommentColorNo[0])));

  main->show();
  equations->Show();
  for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
  EXPECT_GT(doc->begin().layout()->lineCount(), 0);
}

// A client that runs model after model, each followed by New, holds no more
// after the tenth pair than after the second: the compile, the solve and New
// give back every record, entry and table they made. Two fins of 3,000
// equations take turns, so that every equation is compiled afresh; 32 kB a
// pair is 11 bytes an equation, and leaves room for the window system's
// caches, which fill up as the windows repaint.
TEST_F(AutomationServer, RunAndNewPairsDoNotGrowTheHeap) {
  TAutomationServer& server = *this->server;
  TempFolder temp;
  const int n = 3000;
  auto t = [](int i) { return "T[" + std::to_string(i) + "]"; };
  auto fin = [&](const std::string& h) {
    std::string model;
    for (int i = 1; i < n; ++i)
      model += "(" + (i == 1 ? std::string("400") : t(i - 1)) + " - 2*" + t(i) + " + " + t(i + 1) + ")*1.437601E+10 = 4*(" +
               h + "*(" + t(i) + " - 300) + 4.5362992E-8*(" + t(i) + "^4 - 8.1E9))\r\n";
    return model + t(n) + " = " + t(n - 1) + "\r\n";
  };
  const std::string names[2] = {temp.Write("fin25.txt", fin("25")), temp.Write("fin30.txt", fin("30"))};
  auto pair = [&](int k) {
    ASSERT_EQ(server.Execute("RUN " + names[k % 2]), "CalcsDone");
    ASSERT_EQ(server.Execute("[NEW]"), "CalcsDone");
    // Windows a request closed are deleted by the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  };
  for (int k = 0; k < 2; ++k) pair(k);
  if (HasFatalFailure()) return;
  const long equations = LiveEquationRecords, blocks = LiveBlockRecords;
  const std::size_t held = mallinfo2().uordblks;
  for (int k = 0; k < 8; ++k) pair(k);
  if (HasFatalFailure()) return;
  EXPECT_EQ(LiveEquationRecords, equations);
  EXPECT_EQ(LiveBlockRecords, blocks);
  const std::size_t now = mallinfo2().uordblks;
  EXPECT_LT(now, held + 8 * (32u << 10)) << "held " << held << " bytes after two pairs, " << now << " after ten";
}

// A file dialog and a question box that let something happen while they are
// open, as a person takes their time to answer.
class AnsweringDialogs : public TScriptedDialogs {
 public:
  std::function<void()> WhileOpen;

 protected:
  QString RunSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                          const QString& filter, const QString& defaultExt, int filterIndex,
                          bool confirmOverwrite) override {
    if (WhileOpen) WhileOpen();
    return TScriptedDialogs::RunSaveFileName(parent, title, folder, fileName, filter, defaultExt, filterIndex,
                                             confirmOverwrite);
  }
};

class AnsweringUi : public RecordingUi {
 public:
  std::function<void()> WhileOpen;
  int AskPerson(const Question& q) override {
    if (WhileOpen) WhileOpen();
    return RecordingUi::AskPerson(q);
  }
};

// The leaving question, answered Yes once whileOpen ran: whether the
// program may go on.
bool AnswerYesToLeaving(TZOV_D& main, AnsweringUi& asking, const std::function<void()>& whileOpen) {
  asking.WhileOpen = whileOpen;
  asking.answers = {mrYes};
  const ScopedUiHost asked(asking);
  return main.CanClear();
}

// Save As, its dialog answered with file once whileOpen ran (the test's
// dialogs, restore, again after it): whether the document was written.
bool SaveAsAnswering(TZOV_D& main, TModalDialogs& restore, const std::string& file,
                     const std::function<void()>& whileOpen) {
  AnsweringDialogs saveAs;
  saveAs.WhileOpen = whileOpen;
  saveAs.FileNames.push_back(QString::fromStdString(file));
  SetModalDialogs(&saveAs);
  const bool written = main.SaveDocumentAs();
  SetModalDialogs(&restore);
  return written;
}

// A person answering the program (Save As's file dialog, the leaving
// question, any modal dialog, a menu) holds what the answer acts on: a
// client's RUN meanwhile is answered busy, as during a calculation, and the
// answer saves the person's own document.
TEST_F(AutomationServer, ARequestWhileAPersonAnswersIsBusyAndTheAnswerSavesTheirDocument) {
  TempFolder temp;
  const QString path = QString::fromStdString(temp.Path("zov.sock"));
  ASSERT_TRUE(server->Listen(path));
  QLocalSocket client;
  client.connectToServer(path);
  ASSERT_TRUE(client.waitForConnected(5000));
  const std::string run = "RUN " + temp.Write("m1.txt", "m = 1\r\n") + "\n";
  std::vector<std::string> replies;
  const auto request = [&] { replies.push_back(ReplyTo(client, run.c_str())); };
  const auto openAndType = [&](const char* file, const char* text) {
    main->OpenFileName(NameFromNative(temp.Write(file, "a = 1\r\n")));
    main->EquationForm()->Editor->SetPlainText(text);
  };

  openAndType("mine.txt", "a = 1\r\nmine = 2\r\n");
  EXPECT_TRUE(SaveAsAnswering(*main, dialogs, temp.Path("mine.txt"), request));
  EXPECT_NE(temp.Read("mine.txt").find("mine = 2"), std::string::npos) << temp.Read("mine.txt");

  openAndType("own2.txt", "a = 1\r\nown2 = 3\r\n");
  AnsweringUi leaving;
  EXPECT_TRUE(AnswerYesToLeaving(*main, leaving, request));
  ASSERT_EQ(leaving.dialogs.size(), 1u);
  EXPECT_EQ(leaving.dialogs[0].text, "File " + main->FileName + " has changed.  Save?");
  EXPECT_NE(temp.Read("own2.txt").find("own2 = 3"), std::string::npos) << temp.Read("own2.txt");

  QDialog modal(main.get());
  QTimer::singleShot(0, &modal, [&] {
    request();
    modal.reject();
  });
  modal.exec();
  QMenu menu(main.get());
  menu.addAction("Item");
  menu.popup(QPoint(10, 10));
  request();
  menu.close();

  EXPECT_EQ(replies, std::vector<std::string>(4, AutomationBusyReply));
  EXPECT_EQ(temp.Read("m1.txt"), "m = 1\r\n");
  EXPECT_FALSE(Exists(temp.Path("m1.txt.txt")));
  EXPECT_EQ(main->FileName, NameFromNative(temp.Path("own2.txt")));
  // Nobody is asked any more: the request runs.
  EXPECT_EQ(ReplyTo(client, run.c_str()), "CalcsDone");
  EXPECT_TRUE(Exists(temp.Path("m1.txt.txt")));
}

// A question's answer acts only on the document it was asked about: when
// another document took its place meanwhile, Yes saves nothing and says why.
TEST_F(AutomationServer, AnAnswerSavesNoDocumentButTheOneItWasAskedAbout) {
  TempFolder temp;
  const std::string other = NameFromNative(temp.Write("other.txt", "m = 1\r\n"));
  const std::string own = NameFromNative(temp.Write("own.txt", "a = 1\r\n"));
  const std::string refusal =
      own + " was not saved: another document took its place while the question about it was open.";
  const auto replaced = [&] { ASSERT_TRUE(main->ReadaFile(other)); };

  main->OpenFileName(own);
  main->EquationForm()->Editor->SetPlainText("a = 1\r\ntyped = 2\r\n");
  AnsweringUi leaving;
  EXPECT_FALSE(AnswerYesToLeaving(*main, leaving, replaced));
  ASSERT_EQ(leaving.texts.size(), 2u);
  EXPECT_EQ(leaving.texts[1], refusal);

  main->OpenFileName(own);
  main->EquationForm()->Editor->SetPlainText("a = 1\r\ntyped = 2\r\n");
  ui.texts.clear();
  EXPECT_FALSE(SaveAsAnswering(*main, dialogs, temp.Path("own.txt"), replaced));
  EXPECT_EQ(ui.texts, std::vector<std::string>{refusal});

  EXPECT_EQ(temp.Read("own.txt"), "a = 1\r\n");
  EXPECT_EQ(temp.Read("other.txt"), "m = 1\r\n");
  EXPECT_EQ(main->FileName, other);
}

// RUN and [NEW] over unsaved work of every kind keep the whole document in a
// copy beside it, which the reply and the status bar name; the document's
// next open names the copies and no save removes them. A document nobody
// changed gets none, and neither does what a request changed itself until
// the person acts again.
TEST_F(AutomationServer, ARunOrNewKeepsThePersonsUnsavedWorkInANamedCopy) {
  TAutomationServer& server = *this->server;
  const ProgramMacroHostScope macroHost;
  TempFolder temp;
  const std::string own = NameFromNative(temp.Write("own.txt", "x = 1\r\n"));
  const std::string clients = NameFromNative(temp.Write("m1.txt", "m = 1\r\n"));
  struct Kind {
    const char* what;
    std::function<void()> change;
    const char* kept;
  };
  const Kind kinds[] = {
      {"equations", [&] { main->EquationForm()->Editor->SetPlainText("x = 1\r\nkept_equation = 2\r\n"); },
       "kept_equation"},
      {"Diagram", [] { AddHotArea(DiagramLists, 0, "KeptHotArea", TRect{10, 10, 80, 60}); }, "KeptHotArea"},
      {"table", [] { NewParametricTable(2, "KeptTable"); }, "KeptTable"},
      {"plot",
       [&] {
         MultiplePlotRec* plot = CreateMPRPtr();
         plot->UserCaption = "KeptPlot";
         auto* curve = new PlotInfoRec;
         curve->NPts = 1;
         curve->XYData[0] = {1};
         curve->XYData[1] = {2};
         plot->AppendCurve(curve);
         main->MarkChanged();
       },
       "KeptPlot"},
      {"Report", [] { ReportForm()->Editor->insertPlainText("KeptReport"); }, "KeptReport"},
  };
  const auto keptIn = [&](const std::string& document, const std::string& copy) {
    return "The unsaved changes to " + document + " are kept in " + copy + ": a client's request replaced the document.";
  };
  int copies = 0;
  for (const std::string& request : {"RUN " + clients, std::string("[NEW]")}) {
    for (const Kind& kind : kinds) {
      main->OpenFileName(own);
      ASSERT_TRUE(DocumentUnchanged);
      kind.change();
      ASSERT_FALSE(DocumentUnchanged) << kind.what;
      const std::string copy = KeptCopyName(own, ++copies);
      EXPECT_EQ(server.Execute(request), "CalcsDone " + keptIn(own, copy)) << request << ", " << kind.what;
      EXPECT_NE(ReadFileText(NativeSpelling(copy)).find(kind.kept), std::string::npos) << request << ", " << kind.what;
      const auto* line = main->statusBar()->findChild<QLabel*>("KeptWorkLine");
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->text().toStdString(), keptIn(own, copy));
      EXPECT_TRUE(line->isVisibleTo(main.get()));
    }
  }
  EXPECT_EQ(temp.Read("own.txt"), "x = 1\r\n");

  // The open names them; saves, also over the name, leave them as they are.
  const std::vector<std::string> kept = KeptCopiesOf(own);
  ASSERT_EQ(kept.size(), std::size_t(copies));
  std::vector<std::string> bytes;
  std::string listed;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    bytes.push_back(ReadFileText(NativeSpelling(kept[i])));
    listed += (i == 0 ? "" : i + 1 == kept.size() ? " and " : ", ") + kept[i];
  }
  ui.texts.clear();
  main->OpenFileName(own);
  EXPECT_EQ(ui.texts, std::vector<std::string>{own + " had unsaved changes that a client's request replaced; they "
                                                     "are kept in " + listed +
                                               ". Open them to take them back; no save removes them."});
  main->EquationForm()->Editor->SetPlainText("x = 2\r\n");
  EXPECT_TRUE(main->SaveDocument());
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("own.txt")));
  EXPECT_TRUE(main->SaveDocumentAs());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(ReadFileText(NativeSpelling(kept[i])), bytes[i]) << kept[i];

  // Nobody changed it: no copy.
  EXPECT_EQ(server.Execute("RUN " + clients), "CalcsDone");
  EXPECT_EQ(server.Execute("[NEW]"), "CalcsDone");
  main->OpenFileName(own);
  EXPECT_EQ(server.Execute("RUN " + clients), "CalcsDone");
  // A request's own change is the client's; the person's keys make it theirs.
  EXPECT_EQ(server.Execute("[NewTable 'Runs' Runs=2 m]"), "CalcsDone");
  ASSERT_FALSE(DocumentUnchanged);
  EXPECT_EQ(server.Execute("RUN " + clients), "CalcsDone");
  EXPECT_EQ(KeptCopiesOf(own).size(), std::size_t(copies));
  EXPECT_TRUE(KeptCopiesOf(clients).empty());
  TypeKeys(main->EquationForm()->Editor, "z");
  EXPECT_EQ(server.Execute("[NEW]"), "CalcsDone " + keptIn(clients, KeptCopyName(clients, 1)));
}

// Work that cannot be kept is not replaced: the request fails saying so, and
// the person's document stays open as it was; a QUIT leaves the program
// running.
TEST_F(AutomationServer, WorkThatCannotBeKeptIsNotReplaced) {
  const ProgramMacroHostScope macroHost;
  TempFolder temp;
  const QString path = QString::fromStdString(temp.Path("zov.sock"));
  ASSERT_TRUE(server->Listen(path));
  QLocalSocket client;
  client.connectToServer(path);
  ASSERT_TRUE(client.waitForConnected(5000));
  const std::string own = NameFromNative(temp.Write("own.txt", "x = 1\r\n"));
  const std::string clients = NameFromNative(temp.Write("m1.txt", "m = 1\r\n"));
  for (int n = 1; n <= MaxKeptCopies; ++n) WriteFileText(NativeSpelling(KeptCopyName(own, n)), "earlier");
  main->OpenFileName(own);
  main->EquationForm()->Editor->SetPlainText("x = 1\r\ntyped = 2\r\n");
  const std::string refusal = "Error The unsaved changes to " + own + " could not be kept in a copy: " + own +
                              " has 99 kept copies of unsaved work already; remove those no longer needed. The "
                              "document was not replaced.";
  for (const std::string& request :
       {"RUN " + clients, std::string("[NEW]"), "[OPEN " + clients + "]", std::string("QUIT")}) {
    EXPECT_EQ(ReplyTo(client, (request + "\n").c_str()), refusal) << request;
    EXPECT_EQ(main->FileName, own) << request;
    EXPECT_EQ(main->EquationForm()->Editor->PlainText(), "x = 1\rtyped = 2\r") << request;
  }
  EXPECT_EQ(ReplyTo(client, "SOLVE\n"), "CalcsDone");
  EXPECT_FALSE(Exists(temp.Path("m1.txt.txt")));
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
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + model), "--timeout", "900"});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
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

// Steam and water through the client, in C, kPa, kJ and mass.
TEST_F(AutomationProgram, RunComputesSteamProperties) {
  Start();
  if (HasFatalFailure()) return;
  const std::string model = temp.Write("steam.txt",
                                       "h1 = Enthalpy(Water, T=100, x=0)\r\n"
                                       "h2 = Enthalpy(Steam, T=226.85, P=1000)\r\n"
                                       "T3 = Temperature(Steam, P=1000, h=2000)\r\n"
                                       "x3 = Quality(Steam, P=1000, h=2000)\r\n"
                                       "d1 = (h1 - 419.0636)*1E4\r\n"
                                       "d2 = (h2 - 2889.987)*1E3\r\n"
                                       "d3 = (T3 - 179.9163)*1E4\r\n"
                                       "d4 = (x3 - 0.614007)*1E6\r\n");
  QProcess client;
  client.setProcessEnvironment(zov.processEnvironment());
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + model), "--timeout", "900"});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), "CalcsDone");
  const std::string solution = temp.Read("steam.txt.txt");
  EXPECT_NEAR(SolutionValue(solution, "h2"), 2889.99, 0.05) << solution;
  for (const char* d : {"d1", "d2", "d3", "d4"})
    EXPECT_LE(std::fabs(SolutionValue(solution, d)), 0.5) << d << "\n" << solution;
  std::string reply;
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone);
}

// Moist air and brines through the client, in C, kPa, kJ and mass.
TEST_F(AutomationProgram, RunComputesMoistAirAndBrineProperties) {
  Start();
  if (HasFatalFailure()) return;
  const std::string model = temp.Write("psych.txt",
                                       "w = HumRat(AirH2O, T=20, P=101.325, R=0.5)\r\n"
                                       "h = Enthalpy(AirH2O, T=20, P=101.325, R=0.5)\r\n"
                                       "Twb = WetBulb(AirH2O, T=20, P=101.325, R=0.5)\r\n"
                                       "rho = Density(EG, T=0, C=30)\r\n"
                                       "Tf = FreezingPt(NaCl, C=20)\r\n"
                                       "d1 = (w - 0.0072621)*1E7\r\n"
                                       "d2 = (h - 38.5616)*1E4\r\n"
                                       "d3 = (Twb - 13.785)*1E3\r\n"
                                       "d4 = (rho - 1044.972)*1E3\r\n"
                                       "d5 = (Tf + 16.456)*1E3\r\n");
  QProcess client;
  client.setProcessEnvironment(zov.processEnvironment());
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + model), "--timeout", "900"});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), "CalcsDone");
  const std::string solution = temp.Read("psych.txt.txt");
  EXPECT_NEAR(SolutionValue(solution, "w"), 0.0072621, 1e-6) << solution;
  for (const char* d : {"d1", "d2", "d3", "d4", "d5"})
    EXPECT_LE(std::fabs(SolutionValue(solution, d)), 0.5) << d << "\n" << solution;
  std::string reply;
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone);
}

}  // namespace

namespace {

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
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  EXPECT_EQ(client.readAllStandardOutput().trimmed().toStdString(), "CalcsDone");
  const std::string solution = temp.Read("m.txt");
  EXPECT_NEAR(SolutionValue(solution, "y"), 25, 1e-9) << solution;
  EXPECT_NEAR(SolutionValue(solution, "z"), 50, 1e-9) << solution;
  EXPECT_EQ(temp.Read("out.csv"), "2.50000000E+01,5.00000000E+01\r\n");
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
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + model), "--timeout", "900"});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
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

namespace {

TEST_F(AutomationProgram, RunSolvesARefrigerationCycleOfAMartinHouFluid) {
  temp.Write("models/r22.txt",
             "h1 = Enthalpy(R22_mh, T=-10, x=1)\r\n"
             "s1 = Entropy(R22_mh, T=-10, x=1)\r\n"
             "P_c = Pressure(R22_mh, T=40, x=0)\r\n"
             "h2 = Enthalpy(R22_mh, P=P_c, s=s1)\r\n"
             "T2 = Temperature(R22_mh, P=P_c, s=s1)\r\n"
             "h3 = Enthalpy(R22_mh, T=40, x=0)\r\n"
             "COP = (h1-h3)/(h2-h1)\r\n"
             "P5 = Pressure(R22_mh, T=80, h=300)\r\n"
             "mu2 = Viscosity(R22_mh, P=P_c, s=s1)\r\n"
             "k3 = Conductivity(R22_mh, T=40, x=0)\r\n");
  Start();
  if (HasFatalFailure()) return;
  std::string reply;
  ASSERT_EQ(Send("RUN " + temp.Path("models/r22.txt"), reply), AutomationCalcsDone) << reply;
  const std::string solution = temp.Read("models/r22.txt.txt");
  // Shown with four significant digits.
  const std::pair<const char*, double> expected[] = {
      {"h1", 246.5095}, {"s1", 0.9438697}, {"P_c", 1532.896}, {"h2", 283.4309},      {"T2", 64.22241},
      {"h3", 94.89144}, {"COP", 4.106503}, {"P5", 1278.640},  {"mu2", 1.624256E-5}, {"k3", 0.07775324}};
  for (const auto& [name, value] : expected)
    EXPECT_NEAR(SolutionValue(solution, name), value, 5e-4 * value) << name << "\n" << solution;
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone);
}

}  // namespace

namespace {

TEST_F(AutomationProgram, RunStepsAnIntegralToItsUpperLimit) {
  temp.MakeFolder("models");
  WriteDocumentWithFormat(temp.Path("models/decay.zov"), "y = 1 + INTEGRAL(dydt, t, 0, 1, 0.01)\r\ndydt = -y\r\n",
                          "Y", DecForm{1, 7});
  if (HasFailure()) return;
  Start();
  if (HasFatalFailure()) return;
  QProcess client;
  client.setProcessEnvironment(zov.processEnvironment());
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString("RUN " + temp.Path("models/decay.zov"))});
  ASSERT_TRUE(client.waitForFinished(-1));  // at its --timeout at the latest
  EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  // The implicit trapezoid rule over 100 steps: ((1 - 0.005)/(1 + 0.005))^100.
  const std::string solution = temp.Read("models/decay.txt");
  EXPECT_NE(solution.find("y=0.3678764"), std::string::npos) << solution;
}

}  // namespace

namespace {

TEST_F(AutomationProgram, RunTakesIncludedGuessesAndUserConstants) {
  // The constants file of the program folder is read from the configuration
  // folder that stands for it.
  temp.Write("config/zov/Constants.txt",
             "//Name [tab] Description\r\nk_test#\tTest pressure\t2.5\tkPa\t0.3626\tpsia\r\n");
  temp.Write("models/g.var", "X\t-3\t-infinity\tinfinity\tA3\t1\t\t0\r\n");
  const std::string plain = temp.Write("models/plain.txt", "x^2 = 4\r\n");
  // x takes part in a system of two equations, so the guess read after its
  // equation is in force when the system is solved (a lone one-unknown
  // equation is settled while it is compiled, before the file is read).
  const std::string guessed = temp.Write(
      "models/guessed.txt", "x^2 = y\r\ny = 4 + 0*x\r\n$INCLUDE " + temp.Path("models/g.var") + "\r\n");
  const std::string constant = temp.Write("models/constant.txt", "y = 2*k_test#\r\n");
  Start();
  if (HasFatalFailure()) return;
  std::string reply;
  EXPECT_EQ(Send("RUN " + plain, reply), AutomationCalcsDone) << reply;
  EXPECT_NEAR(SolutionValue(temp.Read("models/plain.txt.txt"), "x"), 2, 1e-6);
  EXPECT_EQ(Send("RUN " + guessed, reply), AutomationCalcsDone) << reply;
  EXPECT_NEAR(SolutionValue(temp.Read("models/guessed.txt.txt"), "x"), -2, 1e-6);
  EXPECT_EQ(Send("RUN " + constant, reply), AutomationCalcsDone) << reply;
  EXPECT_NEAR(SolutionValue(temp.Read("models/constant.txt.txt"), "y"), 5, 1e-9);
  EXPECT_EQ(Send("QUIT", reply), AutomationCalcsDone);
}

}  // namespace

namespace {

// Gas states of Helmholtz fluids (T in K, rho in kg/m3) with p (kPa), cp
// (kJ/kg-K) and w (m/s) of independent evaluations of their equations.
struct FluidGasState {
  const char* Name;
  double T, rho, p, cp, w;
};
const FluidGasState FluidGasStates[] = {
    {"Ammonia", 527, 45, 10078.539, 3.2446565, 527.65790},
    {"Nitrogen", 164, 62.66, 2684.5645, 1.3089676, 250.25964},
    {"R744", 395.4, 93.52, 6162.1141, 1.1506116, 289.73165},
    {"Methane", 247.7, 32.532, 3661.1813, 2.6033800, 389.22067},
    {"Helium", 6.75, 13.928, 167.72517, 6.3491090, 144.57116},
    {"R134a", 455, 101.6, 3229.4372, 1.2290654, 178.18937},
    {"n-Octane", 600, 46.934, 1613.5976, 3.0984344, 167.77756},
    {"Methanol", 620, 56.299, 7588.2072, 3.0193181, 371.47832},
};

}  // namespace

namespace {

// Each fluid's gas state evaluated by RUN in Celsius: each result is written
// as its deviation in parts per million, so the solution's display format
// cannot hide a miss.
class HelmholtzRun : public AutomationProgram {
 protected:
  void ExpectStates(std::span<const FluidGasState> states) {
    std::string model = "$UNITSYSTEM SI MASS DEG KPA C KJ\r\n";
    int k = 0;
    for (const FluidGasState& s : states) {
      char line[600];
      std::snprintf(line, sizeof line,
                    "T_%d = %.2f - 273.15\r\nv_%d = 1/%.5f\r\n"
                    "dp_%d = 1e6*(Pressure(%s, T=T_%d, v=v_%d)/%.8g - 1)\r\n"
                    "dcp_%d = 1e6*(Cp(%s, T=T_%d, v=v_%d)/%.8g - 1)\r\n"
                    "dw_%d = 1e6*(SoundSpeed(%s, T=T_%d, v=v_%d)/%.8g - 1)\r\n",
                    k, s.T, k, s.rho, k, s.Name, k, k, s.p, k, s.Name, k, k, s.cp, k, s.Name, k, k, s.w);
      model += line;
      ++k;
    }
    const std::string path = temp.Write("fluids.txt", model);
    Start();
    if (HasFatalFailure()) return;
    std::string reply;
    ASSERT_EQ(Send("RUN " + path, reply), AutomationCalcsDone) << reply;
    const std::string solution = temp.Read("fluids.txt.txt");
    for (k = 0; k < static_cast<int>(states.size()); ++k) {
      SCOPED_TRACE(states[k].Name);
      for (const char* what : {"dp_", "dcp_", "dw_"}) {
        const double ppm = SolutionValue(solution, what + std::to_string(k));
        EXPECT_LT(std::fabs(ppm), 1.0) << what << "\n" << solution;
      }
    }
  }
};

const FluidGasState LightAndPolarGasStates[] = {
    {"Hydrogen", 43.09, 6.2526, 970.23596, 13.141025, 524.27412},
    {"SulfurHexafluoride", 414.3, 148.43, 3110.0782, 0.87426829, 145.63839},
    {"Ethanol", 650.1, 55.2, 5932.7961, 2.9180429, 335.91497},
};

const FluidGasState RefrigerantAndEtherGasStates[] = {
    {"R290", 480.8, 43.7, 3493.0823, 2.6805127, 284.54276},
    {"R125", 440.9, 113.6, 3079.2332, 1.0720047, 165.87120},
    {"R1234yf", 410, 95.11, 2330.5879, 1.2334608, 152.54512},
    {"o-Xylene", 700, 57, 2522.2409, 2.6174983, 194.96592},
    {"Dimethylether", 520.5, 54.729, 4488.4980, 2.2833367, 290.14332},
};

}  // namespace

TEST_F(HelmholtzRun, RunEvaluatesHelmholtzFluidsInCelsius) { ExpectStates(FluidGasStates); }

TEST_F(HelmholtzRun, RunEvaluatesHydrogenSF6AndEthanol) { ExpectStates(LightAndPolarGasStates); }

TEST_F(HelmholtzRun, RunEvaluatesRefrigerantsXyleneAndEther) { ExpectStates(RefrigerantAndEtherGasStates); }
