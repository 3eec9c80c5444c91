// Cost of the automation road: RUN of a 3-equation model (one linear block)
// sent with "zov --send" to a running program started offscreen, against the
// same model compiled and solved in this process by the engine alone. Also
// times a request that does no work, the fixed cost of starting the client
// and crossing the socket. The ratio and the difference show any fixed wait
// on the road. Prints medians in milliseconds; asserts nothing.
// Usage: zov_bench_automation [runs]
#include <stdlib.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "frontend/CompileDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const ModelText = "x + y + z = 6\r\n2*x - y + z = 3\r\nx + 2*y - z = 2\r\n";

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The model compiled and solved by the engine, as the Solve command does,
// without windows; false after an error.
bool SolveInProcess(TMemoryEditorText& editor, double& ms, Extended& first) {
  CreateMainBlock();
  ResetCompilerState();
  editor.SetText(ModelText);
  ClearErrorState();
  CompileOnly = false;
  const Clock::time_point start = Clock::now();
  CompileModel(false, true);
  ms = MsSince(start);
  first = MainBlock->NVars >= 1 ? MainBlock->Variable[1]->Value : 0;
  return ErrorNo <= 0 && ModelSolved;
}

// One "zov --send" call; its exit code, or -1 when it did not end in time.
int SendOnce(const QProcessEnvironment& env, const std::string& line, double& ms) {
  QProcess client;
  client.setProcessEnvironment(env);
  const Clock::time_point start = Clock::now();
  client.start(ZOV_EXECUTABLE, {"--send", QString::fromStdString(line), "--timeout", "120"});
  if (!client.waitForFinished(130000)) {
    client.kill();
    client.waitForFinished(5000);
    return -1;
  }
  ms = MsSince(start);
  return client.exitCode();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);

  SetDecimalSeparator('.');
  SetFallbackDefaultVarInfo();
  BuildBuiltInFunctionTable();
  TMemoryEditorText editor;
  SetEquationEditor(&editor);
  std::vector<double> inProcess;
  Extended first = 0;
  for (int i = 0; i < std::max(runs, 20); ++i) {
    double ms = 0;
    if (!SolveInProcess(editor, ms, first)) {
      std::printf("the in-process solve failed: error %d\n", static_cast<int>(ErrorNo));
      return 1;
    }
    inProcess.push_back(ms);
  }
  SetEquationEditor(nullptr);
  DisposeAllModelRecords();

  std::string pattern = (std::filesystem::temp_directory_path() / "zov-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path root = pattern;
  for (const char* folder : {"run", "run/zov", "home", "config"}) std::filesystem::create_directories(root / folder);
  chmod((root / "run").c_str(), 0700);
  chmod((root / "run/zov").c_str(), 0700);
  const std::string model = (root / "three.txt").string();
  std::ofstream(model, std::ios::binary) << ModelText;

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString((root / "home").string()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((root / "config").string()));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString((root / "run").string()));
  QProcess program;
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(QString::fromStdString(root.string()));
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(ZOV_EXECUTABLE, {"/NOSPLASH"});
  const QString socketPath = QString::fromStdString((root / "run/zov/ZOV.dde").string());
  bool listening = false;
  QElapsedTimer clock;
  clock.start();
  while (!listening && clock.elapsed() < 60000 && program.state() != QProcess::NotRunning) {
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    listening = probe.waitForConnected(200);
    if (!listening) QThread::msleep(100);
  }

  std::vector<double> trivial, run;
  int failures = 0;
  if (listening) {
    for (int i = 0; i < runs; ++i) {
      double ms = 0;
      // An unknown word: answered "Error" at once, with no work done.
      if (SendOnce(env, "PING", ms) == 1) trivial.push_back(ms);
      else ++failures;
      if (SendOnce(env, "RUN " + model, ms) == 0) run.push_back(ms);
      else ++failures;
    }
    double ms = 0;
    SendOnce(env, "QUIT", ms);
  }
  if (!program.waitForFinished(10000)) {
    program.kill();
    program.waitForFinished(5000);
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  if (!listening || run.empty()) {
    std::printf("the program did not answer (%d failed requests)\n", failures);
    return 1;
  }

  const double solve = Median(inProcess), send = Median(run), roundTrip = Median(trivial);
  std::printf("3-equation model, medians of %d runs\n", runs);
  std::printf("  in process (engine compile and solve)   %10.2f ms  (first unknown %.6Lg)\n", solve, first);
  std::printf("  zov --send RUN                          %10.2f ms\n", send);
  std::printf("  zov --send of a request without work    %10.2f ms\n", roundTrip);
  std::printf("  RUN beyond the client's round trip      %10.2f ms\n", send - roundTrip);
  std::printf("  ratio RUN / in process                  %10.1f\n", solve > 0 ? send / solve : 0);
  if (failures > 0) std::printf("  %d requests failed\n", failures);
  return 0;
}
