// Cost of the automation road: RUN of a 3-equation model (one linear block)
// and of the fin of n equations (11,990 by default) sent with "zov --send" to
// a running program, against the same models compiled and solved in this
// process by the engine alone. Also times a request that does no work, the
// fixed cost of starting the client and crossing the socket, and a macro
// statement sent in brackets ("[X = 1]"). Besides wall
// times it gives the processor time of the program and of this process,
// which a busy machine disturbs less, and the program's resident memory
// idle and after the runs. The program runs offscreen unless QT_QPA_PLATFORM
// is set (for example xcb with DISPLAY); ZOV_BENCH_PROGRAM names another
// build of the program to serve the requests and be the client (zov-program:
// the program itself as the client, without the launcher "zov"). Then a script's loop: pairs of
// RUN and [NEW] of the fin (or of the model file given, such as the
// yardstick's fin), each pair by the clock and by the program's processor
// time with the resident memory after it, against the same compile, solve
// and dispose in this process; then the same pairs over one connection kept
// open, without a client process per request. Prints medians, and the pairs'
// ratios each to the solve in process just before it, and the machine's load
// before and after; asserts nothing.
// A virtual machine's processors can differ by half in speed for this work,
// and the program moves between them while this process stays put: to
// compare both sides on the same ones, run it under "taskset -c" with two.
// ZOV_BENCH_HIDE set starts the program with "/HIDE" (minimised), as a
// script that does not watch it would.
// Usage: zov_bench_automation [runs [fin equations [pairs [model file]]]]
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "platform/Process.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "frontend/CompileDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const ThreeText = "x + y + z = 6\r\n2*x - y + z = 3\r\nx + 2*y - z = 2\r\n";

// A fin of n nodes with a radiating surface: one block of n unknowns.
std::string FinText(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    const std::string left = i == 1 ? "400" : "T" + std::to_string(i - 1);
    const std::string right = i == n ? "T" + std::to_string(n - 1) : "T" + std::to_string(i + 1);
    const std::string t = "T" + std::to_string(i);
    text += left + " - 2*" + t + " + " + right + " = 0.0004*(" + t + " - 300) + 1E-12*(" + t + "^4 - 300^4)\r\n";
  }
  return text;
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double OwnCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Processor time (user and system) of another process, in ms.
double ProcessCpuMs(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int k = 3; k <= 15 && fields >> field; ++k)
    if (k == 14 || k == 15) ticks += std::atof(field.c_str());
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Processor time of another process's main thread, in ms to the nanosecond
// (the scheduler's own account): the work the requests wait for, without
// the threads beside it, and finer than the clock ticks of the above.
double MainThreadCpuMs(qint64 pid, double* waitedMs = nullptr) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
  double ns = 0, waited = 0;
  stat >> ns >> waited;
  if (waitedMs) *waitedMs = waited / 1e6;
  return ns / 1e6;
}

long ResidentKb(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The machine's load averages over 1, 5 and 15 minutes, as /proc has them.
std::string LoadAverages() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double Least(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// The value below which the share part (0 to 1) of the values lies.
double Quantile(std::vector<double> v, double part) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<std::size_t>(part * double(v.size())))];
}

double Median(std::vector<double> v) { return Quantile(std::move(v), 0.5); }

// Each pair's time, less the time given, against the solve in process just
// before it: the machine's drift during a loop falls on both.
std::vector<double> PairRatios(const std::vector<double>& sent, const std::vector<double>& in, double less = 0) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(sent.size(), in.size()); ++i)
    if (in[i] > 0) ratios.push_back((sent[i] - less) / in[i]);
  return ratios;
}

// The model compiled and solved by the engine, as the Solve command does,
// without windows; with disposing, its records are then disposed of, as a
// New does, within the time. False after an error.
bool SolveInProcess(TMemoryEditorText& editor, const std::string& text, double& ms, double& cpu,
                    bool disposing = false) {
  CreateMainBlock();
  ResetCompilerState();
  editor.SetText(text);
  ClearErrorState();
  CompileOnly = false;
  const Clock::time_point start = Clock::now();
  const double cpuStart = OwnCpuMs();
  CompileModel(false, true);
  const bool solved = ErrorNo <= 0 && ModelSolved;
  if (disposing) DisposeAllModelRecords();
  ms = MsSince(start);
  cpu = OwnCpuMs() - cpuStart;
  return solved;
}

QString ProgramPath() {
  const char* other = std::getenv("ZOV_BENCH_PROGRAM");
  return other != nullptr && *other != 0 ? QString::fromLocal8Bit(other) : QString(ZOV_EXECUTABLE);
}

// One "zov --send" call; its exit code, or -1 when it did not end in time.
int SendOnce(const QProcessEnvironment& env, const std::string& line, double& ms) {
  QProcess client;
  client.setProcessEnvironment(env);
  const Clock::time_point start = Clock::now();
  client.start(ProgramPath(), {"--send", QString::fromStdString(line), "--timeout", "600"});
  if (!client.waitForFinished(610000)) {
    client.kill();
    client.waitForFinished(5000);
    return -1;
  }
  ms = MsSince(start);
  return client.exitCode();
}

struct Timings {
  std::vector<double> Wall, Cpu, MainCpu, MainWaited;
};

}  // namespace

int main(int argc, char** argv) {
  // The in-process side lays its heap out as the program does at its start.
  LayHeapOutForModels();
  const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
  const int finSize = std::max(2, argc > 2 ? std::atoi(argv[2]) : 11990);
  const int pairs = std::max(0, argc > 3 ? std::atoi(argv[3]) : 100);
  const std::string finText = FinText(finSize);
  std::string pairText = finText;
  if (argc > 4) {
    std::ifstream in(argv[4], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    pairText = text.str();
    if (pairText.empty() || pairText.size() > (64u << 20)) {
      std::printf("cannot read the model %s\n", argv[4]);
      return 2;
    }
  }

  const std::string loadBefore = LoadAverages();
  SetDecimalSeparator('.');
  SetFallbackDefaultVarInfo();
  BuildBuiltInFunctionTable();
  TMemoryEditorText editor;
  SetEquationEditor(&editor);
  Timings threeIn, finIn;
  for (int i = 0; i < std::max(runs, 20); ++i) {
    double ms = 0, cpu = 0;
    if (!SolveInProcess(editor, ThreeText, ms, cpu)) {
      std::printf("the in-process solve failed: error %d\n", static_cast<int>(ErrorNo));
      return 1;
    }
    threeIn.Wall.push_back(ms);
    threeIn.Cpu.push_back(cpu);
  }
  // The fin is solved in process between the program's runs of it, so that
  // a change in the machine's load falls on both alike.
  auto finInProcess = [&]() {
    double ms = 0, cpu = 0;
    const bool solved = SolveInProcess(editor, finText, ms, cpu);
    DisposeAllModelRecords();
    if (!solved) {
      std::printf("the in-process solve of the fin failed: error %d\n", static_cast<int>(ErrorNo));
      return false;
    }
    finIn.Wall.push_back(ms);
    finIn.Cpu.push_back(cpu);
    return true;
  };
  DisposeAllModelRecords();

  std::string pattern = (std::filesystem::temp_directory_path() / "zov-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path root = pattern;
  for (const char* folder : {"run", "run/zov", "home", "config"}) std::filesystem::create_directories(root / folder);
  chmod((root / "run").c_str(), 0700);
  chmod((root / "run/zov").c_str(), 0700);
  const std::string three = (root / "three.txt").string();
  const std::string fin = (root / "fin.txt").string();
  const std::string pairModel = (root / "pair.txt").string();
  std::ofstream(three, std::ios::binary) << ThreeText;
  std::ofstream(fin, std::ios::binary) << finText;
  std::ofstream(pairModel, std::ios::binary) << pairText;

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
  const QString platform = env.value("QT_QPA_PLATFORM");
  env.insert("HOME", QString::fromStdString((root / "home").string()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((root / "config").string()));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString((root / "run").string()));
  QProcess program;
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(QString::fromStdString(root.string()));
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList arguments{"/NOSPLASH"};
  if (std::getenv("ZOV_BENCH_HIDE") != nullptr) arguments << "/HIDE";
  program.start(ProgramPath(), arguments);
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

  // The client's own client-side send counts; a request without work after
  // each RUN waits for what the program still does after its reply.
  std::vector<double> trivial, idleTrips;
  std::vector<double> macroLine;
  Timings threeRun, finRun;
  // The pairs: by RUN and [NEW], and in process.
  Timings pairSent, pairIn;
  // The pairs over one connection kept open.
  Timings keptSent, keptIn;
  std::vector<long> pairKb;
  long idleKb = 0, afterKb = 0, afterNextKb = 0;
  int failures = 0;
  if (listening) {
    const qint64 pid = program.processId();
    double ms = 0;
    SendOnce(env, "PING", ms);
    QThread::msleep(500);
    idleKb = ResidentKb(pid);
    // The client's own cost: a request without work to a program with none.
    for (int i = 0; i < 10; ++i) {
      double pingMs = 0;
      if (SendOnce(env, "PING", pingMs) == 1) idleTrips.push_back(pingMs);
      QThread::msleep(50);
    }
    auto timedRun = [&](const std::string& model, Timings& into) {
      const double cpuStart = ProcessCpuMs(pid);
      double runMs = 0, pingMs = 0;
      if (SendOnce(env, "RUN " + model, runMs) == 0) into.Wall.push_back(runMs);
      else ++failures;
      // An unknown word: answered "Error" once the program is free again.
      if (SendOnce(env, "PING", pingMs) == 1) trivial.push_back(pingMs);
      else ++failures;
      into.Cpu.push_back(ProcessCpuMs(pid) - cpuStart);
    };
    timedRun(three, threeRun);  // the first request pays for the start
    threeRun = {};
    for (int i = 0; i < runs; ++i) {
      if (!finInProcess()) break;
      timedRun(three, threeRun);
      timedRun(fin, finRun);
    }
    afterKb = ResidentKb(pid);
    auto pairInProcess = [&](Timings& into) {
      double ms = 0, cpu = 0;
      SolveInProcess(editor, pairText, ms, cpu, true);
      into.Wall.push_back(ms);
      into.Cpu.push_back(cpu);
    };
    for (int i = 0; i < pairs; ++i) {
      pairInProcess(pairIn);
      double waitStart = 0, waitEnd = 0;
      const double cpuStart = ProcessCpuMs(pid), mainStart = MainThreadCpuMs(pid, &waitStart);
      double runMs = 0, newMs = 0;
      if (SendOnce(env, "RUN " + pairModel, runMs) != 0) ++failures;
      if (SendOnce(env, "[NEW]", newMs) != 0) ++failures;
      pairSent.Wall.push_back(runMs + newMs);
      pairSent.Cpu.push_back(ProcessCpuMs(pid) - cpuStart);
      pairSent.MainCpu.push_back(MainThreadCpuMs(pid, &waitEnd) - mainStart);
      pairSent.MainWaited.push_back(waitEnd - waitStart);
      pairKb.push_back(ResidentKb(pid));
    }
    // The same pairs over one connection kept open, as a program that talks
    // to the socket itself sends them: no process starts between requests.
    QLocalSocket kept;
    kept.connectToServer(socketPath);
    if (kept.waitForConnected(5000)) {
      auto ask = [&](const std::string& line, double& ms) {
        const Clock::time_point start = Clock::now();
        kept.write((line + "\n").c_str());
        kept.flush();
        while (!kept.canReadLine())
          if (!kept.waitForReadyRead(600000)) return false;
        const QByteArray reply = kept.readLine();
        ms = MsSince(start);
        return reply.startsWith("CalcsDone");
      };
      for (int i = 0; i < pairs; ++i) {
        pairInProcess(keptIn);
        double runMs = 0, newMs = 0;
        if (!ask("RUN " + pairModel, runMs) || !ask("[NEW]", newMs)) {
          ++failures;
          keptIn.Wall.pop_back();
          keptIn.Cpu.pop_back();
          break;
        }
        keptSent.Wall.push_back(runMs + newMs);
      }
      kept.disconnectFromServer();
    }
    // A macro statement in brackets: the interpreter's share of a request.
    for (int i = 0; i < std::max(runs, 20); ++i) {
      double lineMs = 0;
      if (SendOnce(env, "[X = 1]", lineMs) == 0) macroLine.push_back(lineMs);
      else ++failures;
    }
    // The next document replaces the fin: what the program keeps of it.
    double nextMs = 0;
    SendOnce(env, "RUN " + three, nextMs);
    SendOnce(env, "PING", nextMs);
    afterNextKb = ResidentKb(pid);
    SendOnce(env, "QUIT", ms);
  }
  if (!program.waitForFinished(10000)) {
    program.kill();
    program.waitForFinished(5000);
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  SetEquationEditor(nullptr);
  DisposeAllModelRecords();
  if (!listening || finRun.Wall.empty() || threeRun.Wall.empty() || finIn.Wall.empty()) {
    std::printf("the program did not answer (%d failed requests)\n", failures);
    return 1;
  }

  // After a RUN the request without work also waits for what the program
  // did after its reply (the windows it drew): the client's cost is the idle one.
  const double roundTrip = Median(idleTrips);
  std::printf("load averages before %s, after %s (%ld processors)\n", loadBefore.c_str(), LoadAverages().c_str(),
              sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("medians of %d runs (the fin in process and by RUN in turn), program on platform %s;\n"
              "cpu is the program's processor time\n",
              runs,
              platform.toLocal8Bit().constData());
  std::printf("  zov --send of a request without work    %10.2f ms  (after a RUN %.2f ms)\n", roundTrip,
              Median(trivial));
  if (!macroLine.empty())
    std::printf("  zov --send \"[X = 1]\"                   %10.2f ms  least %10.2f ms  (%zu sends)\n",
                Median(macroLine), Least(macroLine), macroLine.size());
  auto report = [&](const char* name, const Timings& in, const Timings& run) {
    const double solve = Median(in.Wall), send = Median(run.Wall);
    const double solveCpu = Median(in.Cpu), sendCpu = Median(run.Cpu);
    std::printf("%s\n", name);
    std::printf("  in process (engine compile and solve)   %10.2f ms  cpu %10.2f ms\n", solve, solveCpu);
    std::printf("  zov --send RUN                          %10.2f ms  cpu %10.2f ms\n", send, sendCpu);
    std::printf("  RUN beyond the client's round trip      %10.2f ms\n", send - roundTrip);
    std::printf("  ratio RUN / in process                  %10.2f      cpu %10.2f\n", solve > 0 ? send / solve : 0,
                solveCpu > 0 ? sendCpu / solveCpu : 0);
    const double leastSolve = Least(in.Wall), leastSend = Least(run.Wall);
    std::printf("  least in process, RUN, ratio            %10.2f ms %10.2f ms %6.2f\n", leastSolve, leastSend,
                leastSolve > 0 ? leastSend / leastSolve : 0);
  };
  report("3-equation model", threeIn, threeRun);
  report(("fin of " + std::to_string(finSize) + " equations").c_str(), finIn, finRun);
  std::printf("program resident memory: idle %ld kB, after the runs %ld kB, after the next small document %ld kB\n",
              idleKb, afterKb, afterNextKb);
  if (!pairSent.Wall.empty()) {
    std::printf("%zu pairs of RUN and [NEW] (%s), each pair: clock ms, the program's cpu ms, resident kB after it\n",
                pairSent.Wall.size(), argc > 4 ? argv[4] : "the fin");
    for (std::size_t i = 0; i < pairSent.Wall.size(); ++i)
      std::printf("  pair %3zu  %8.1f ms  cpu %8.1f ms  %8ld kB   in process %8.1f ms\n", i + 1, pairSent.Wall[i],
                  pairSent.Cpu[i], pairKb[i], pairIn.Wall[i]);
    const double in = Median(pairIn.Wall), inCpu = Median(pairIn.Cpu);
    const double sent = Median(pairSent.Wall), sentCpu = Median(pairSent.Cpu);
    std::printf("  medians: in process %.1f ms cpu %.1f ms; by RUN and [NEW] %.1f ms cpu %.1f ms; the clients' two "
                "round trips %.1f ms\n",
                in, inCpu, sent, sentCpu, 2 * roundTrip);
    std::printf("  ratio by RUN / in process: clock %.2f (without the round trips %.2f)  cpu %.2f;  least: %.2f\n",
                in > 0 ? sent / in : 0, in > 0 ? (sent - 2 * roundTrip) / in : 0, inCpu > 0 ? sentCpu / inCpu : 0,
                Least(pairIn.Wall) > 0 ? Least(pairSent.Wall) / Least(pairIn.Wall) : 0);
    const std::vector<double> paired = PairRatios(pairSent.Wall, pairIn.Wall);
    std::printf("  pair by pair: ratio median %.2f, quartiles %.2f and %.2f (without the round trips median %.2f)\n",
                Median(paired), Quantile(paired, 0.25), Quantile(paired, 0.75),
                Median(PairRatios(pairSent.Wall, pairIn.Wall, 2 * roundTrip)));
    const double mainCpu = Median(pairSent.MainCpu);
    std::printf("  the program's main thread: cpu median %.1f ms, least %.1f ms; against the cpu in process %.2f "
                "(least %.2f); ready but waiting for a processor: median %.1f ms\n",
                mainCpu, Least(pairSent.MainCpu), inCpu > 0 ? mainCpu / inCpu : 0,
                Least(pairIn.Cpu) > 0 ? Least(pairSent.MainCpu) / Least(pairIn.Cpu) : 0, Median(pairSent.MainWaited));
    std::printf("  resident: first pair %ld kB, last %ld kB, largest %ld kB\n", pairKb.front(), pairKb.back(),
                *std::max_element(pairKb.begin(), pairKb.end()));
  }
  if (!keptSent.Wall.empty()) {
    const std::vector<double>& sent = keptSent.Wall;
    const std::vector<double>& in = keptIn.Wall;
    std::printf("%zu pairs of RUN and [NEW] over one connection kept open:\n", sent.size());
    for (const double part : {0.5, 0.1})
      std::printf("  %s: in process %.1f ms, over the connection %.1f ms: ratio %.2f\n",
                  part == 0.5 ? "medians" : "10th percentiles", Quantile(in, part), Quantile(sent, part),
                  Quantile(sent, part) / Quantile(in, part));
    const std::vector<double> paired = PairRatios(sent, in);
    std::printf("  pair by pair: ratio median %.2f, quartiles %.2f and %.2f\n", Median(paired),
                Quantile(paired, 0.25), Quantile(paired, 0.75));
  }
  if (failures > 0) std::printf("  %d requests failed\n", failures);
  return 0;
}
