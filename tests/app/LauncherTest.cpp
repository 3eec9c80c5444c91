// "zov" is a small launcher: it answers usage requests and client calls
// itself and becomes the program (zov-program beside it) for the rest.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AutomationClient.h"
#include "shell/CommandLineUsage.h"
#include "support/ProgramEnvironment.h"
#include "support/TempFolder.h"
#include "support/TimeBounds.h"
#include "tests/support/CpuTime.h"

namespace {

struct LauncherRun {
  int Code = -1;
  std::string Out, Err;
  qint64 Ms = 0;
};

LauncherRun RunLauncher(const QString& launcher, const QStringList& args, const QProcessEnvironment& env,
                        const std::string& folder) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(folder));
  QElapsedTimer clock;
  clock.start();
  process.start(launcher, args);
  LauncherRun run;
  // The launcher ends by itself: a client call at its own time-out at the latest.
  if (!process.waitForFinished(-1)) {
    process.kill();
    process.waitForFinished(5000);
    return run;
  }
  run.Ms = clock.elapsed();
  run.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.Out = process.readAllStandardOutput().toStdString();
  run.Err = process.readAllStandardError().toStdString();
  return run;
}

// A home and a private runtime folder of the test's own, offscreen.
QProcessEnvironment OwnEnvironment(const TempFolder& temp) {
  const std::string run = temp.MakeFolder("run");
  chmod(run.c_str(), 0700);
  return OwnProgramEnvironment(temp, run);
}

// The launcher alone in a folder, without the program beside it: what it
// answers, it answers without the program.
TEST(Launcher, AnswersUsageAndClientCallsWithoutTheProgram) {
  TempFolder temp;
  const std::string lone = temp.MakeFolder("lone") + "/zov";
  std::filesystem::copy_file(ZOV_EXECUTABLE, lone);
  const QProcessEnvironment env = OwnEnvironment(temp);
  const std::string usage = CommandLineUsageText();
  const std::string clientUsage = "usage: zov --send \"<request line>\" [--copy n] [--timeout seconds]\n";
  const struct {
    QStringList args;
    int code;
    std::string out, err;
  } cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"a.zov", "-h"}, 0, usage, ""},
      {{"a.zov", "--bogus"}, 2, "", "zov: unknown option --bogus\n" + usage},
      {{"--send"}, 2, "", clientUsage},
      {{"--send", "SOLVE", "--copy", "11"}, 2, "", clientUsage},
      {{"--send", "SOLVE", "--timeout", "5s"}, 2, "", clientUsage},
      // Nobody listens: no answer, at once.
      {{"--send", "SOLVE"}, 2, "", "zov: no answer from copy 1\n"},
      {{"--send", "SOLVE", "--copy", "3", "--timeout", "1000"}, 2, "", "zov: no answer from copy 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const LauncherRun run = RunLauncher(QString::fromStdString(lone), c.args, env, temp.Root());
    EXPECT_EQ(run.Code, c.code);
    EXPECT_EQ(run.Out, c.out);
    EXPECT_EQ(run.Err, c.err);
    // None waits for its time-out (600 s by default).
    EXPECT_LT(run.Ms, LongTimeoutMs);
  }
  // Anything else is the program's, which is missing here.
  const LauncherRun run = RunLauncher(QString::fromStdString(lone), {"/NOSPLASH"}, env, temp.Root());
  EXPECT_EQ(run.Code, 127);
  EXPECT_EQ(run.Err, "zov: cannot start " + temp.Path("lone/zov-program") + ": No such file or directory\n");
}

// The number after "name=" on a line of a solution file; NaN when missing.
double SolvedValue(const std::string& text, const std::string& name) {
  const std::size_t at = text.find(name + "=");
  if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return std::nan("");
  return std::strtod(text.c_str() + at + name.size() + 1, nullptr);
}

// The arguments reach the program as given, names relative to the folder
// the launcher was started in; the program's exit code is the launcher's.
TEST(Launcher, TheProgramGetsTheArgumentsFolderAndExitCode) {
  TempFolder temp;
  const QProcessEnvironment env = OwnEnvironment(temp);
  temp.Write("work dir/my model.zov", "z = 2*Y\r\n");
  temp.Write("work dir/macros/run.zmf", "Y = 5\r\nSOLVE\r\nSAVESOL '" + temp.Path("sol.txt") + "'\r\nQUIT\r\n");
  temp.Write("work dir/macros/bad.zmf", "MYCMD\r\n");
  LauncherRun run = RunLauncher(ZOV_EXECUTABLE, {"my model.zov", "macros/run.zmf"}, env, temp.Path("work dir"));
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_NEAR(SolvedValue(temp.Read("sol.txt"), "z"), 10, 1e-9) << temp.Read("sol.txt");
  run = RunLauncher(ZOV_EXECUTABLE, {"my model.zov", "macros/bad.zmf"}, env, temp.Path("work dir"));
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("Unrecognized command: MYCMD."), std::string::npos) << run.Err;
}

// The launcher becomes the program in its own process: whoever started it
// watches the program's process, and the launcher's client call reaches it.
TEST(Launcher, TheProgramRunsInTheLaunchersProcess) {
  TempFolder temp;
  const QProcessEnvironment env = OwnEnvironment(temp);
  QProcess zov;
  zov.setProcessEnvironment(env);
  zov.setWorkingDirectory(QString::fromStdString(temp.Root()));
  zov.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  zov.start(ZOV_EXECUTABLE, {"/NOSPLASH"});
  ASSERT_TRUE(zov.waitForStarted(-1));
  const std::string socket = temp.Path("run/zov/ZOV.dde");
  WaitWhileWorking([&] { return std::filesystem::exists(socket); }, [] { QThread::msleep(50); },
                   pid_t(zov.processId()), 60.0 * TimeBoundFactor);
  ASSERT_TRUE(std::filesystem::exists(socket)) << "the program never listened";
  const std::string exe = "/proc/" + std::to_string(zov.processId()) + "/exe";
  EXPECT_EQ(std::filesystem::canonical(exe), std::filesystem::canonical(ZOV_PROGRAM_EXECUTABLE));

  LauncherRun run = RunLauncher(ZOV_EXECUTABLE, {"--send", "HELLO"}, env, temp.Root());
  EXPECT_EQ(run.Code, AutomationError);
  EXPECT_EQ(run.Out.rfind("Error ", 0), 0u) << run.Out;
  run = RunLauncher(ZOV_EXECUTABLE, {"--send", "QUIT", "--timeout", "900"}, env, temp.Root());
  EXPECT_EQ(run.Code, AutomationCalcsDone) << run.Err;
  EXPECT_EQ(run.Out, "CalcsDone\n");
  ASSERT_TRUE(WaitForProgramEnd(zov, 30));
  EXPECT_EQ(zov.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(zov.exitCode(), 0);
}

}  // namespace
