// One model file of the speed yardstick (the fin and the chain that
// make_fin.py writes), compiled and solved in this process: the first run
// (cold: the process touches its memory for the first time) and then warm
// runs, phase by phase (see BenchSolve.h), with the user-mode instructions of
// each phase, the rows the Newton sweeps evaluated, and the memory the cold
// run touched (growth of resident anonymous memory, and the faults that
// brought it in), with the heap bytes each phase left in use. The heap is laid out as the program lays it out at its
// start (ZOV_BENCH_PLAIN_HEAP=1 leaves the allocator's defaults). Also the road of Solve in the front end
// (the editor's text compiled and solved by the compile driver), warm.
// Prints; asserts nothing. bench/yardstick.sh runs it in fresh processes,
// interleaved with the outside solver.
// Usage: zov_bench_yardstick MODEL [warm runs [front end: 1 or 0]]
#include <linux/perf_event.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchCompile.h"
#include "BenchSolve.h"
#include "platform/Process.h"

namespace {

// User-mode instructions of this thread; 0 where the kernel refuses.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  bool Works() const { return fd_ >= 0; }
  std::uint64_t Read() const {
    std::uint64_t value = 0;
    if (fd_ < 0 || read(fd_, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) return 0;
    return value;
  }

 private:
  int fd_ = -1;
};

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Resident anonymous memory in KiB ("RssAnon" of /proc/self/status).
long ResidentAnonKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char text[256];
  long kb = 0;
  while (std::fgets(text, sizeof text, f) != nullptr)
    if (std::sscanf(text, "RssAnon: %ld", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

// Bytes the allocator has handed out and not taken back.
long long HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long long>(m.uordblks + m.hblkhd);
}

// Processor time of this process in milliseconds.
double ProcessorMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1E3 + static_cast<double>(ts.tv_nsec) / 1E6;
}

double KbMb(long kb) { return static_cast<double>(kb) / 1024.0; }

double PagesMb(long pages) { return static_cast<double>(pages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0; }

struct Measured {
  bench::SolveRun run;
  std::uint64_t instructions[bench::Phases] = {};
  std::uint64_t evaluations = 0;
  double touchedMb = 0;
  long faults = 0;
  double phaseMb[bench::Phases] = {};
  double heapMb[bench::Phases] = {};  // heap in use at the phase's end less at its start
  double processorMs = 0;             // processor time of the whole run
};

Measured MeasureOnce(const std::vector<std::string>& lines, const InstructionCounter& counter, bool layOut) {
  Measured m;
  // As the program's compile does.
  if (layOut) PrepareHeapForWork();
  const long faults = MinorFaults();
  const long resident = ResidentAnonKb();
  const std::uint64_t evaluations = RowEvaluations;
  std::uint64_t last = counter.Read();
  long lastResident = resident;
  long long lastHeap = HeapInUse();
  const double processor = ProcessorMs();
  m.run = bench::SolveLines(lines, [&](bench::Phase phase) {
    const std::uint64_t now = counter.Read();
    m.instructions[phase] = now - last;
    last = now;
    const long nowResident = ResidentAnonKb();
    m.phaseMb[phase] = KbMb(nowResident - lastResident);
    lastResident = nowResident;
    const long long nowHeap = HeapInUse();
    m.heapMb[phase] = static_cast<double>(nowHeap - lastHeap) / 1048576.0;
    lastHeap = nowHeap;
  });
  m.processorMs = ProcessorMs() - processor;
  m.evaluations = RowEvaluations - evaluations;
  // Marked inside the pass: the pass's own figures include it.
  m.instructions[bench::Pass] += m.instructions[bench::Partition];
  m.phaseMb[bench::Pass] += m.phaseMb[bench::Partition];
  m.heapMb[bench::Pass] += m.heapMb[bench::Partition];
  for (int p : {bench::Compile, bench::Pass, bench::Again, bench::Newton})
    m.instructions[bench::Total] += m.instructions[p];
  m.touchedMb = KbMb(ResidentAnonKb() - resident);
  m.faults = MinorFaults() - faults;
  return m;
}

void Print(const char* label, const std::vector<Measured>& all, bool counted) {
  const Measured& one = all.front();
  std::printf("%s  unknowns %d  blocks %d  iterations %d  row evaluations %llu  first %.10Lg  bits %016llx", label,
              one.run.unknowns, one.run.blocks, one.run.iterations,
              static_cast<unsigned long long>(one.evaluations), one.run.firstValue,
              static_cast<unsigned long long>(one.run.bits));
  if (one.run.error > 0) std::printf("  error %d", one.run.error);
  std::printf("  touched %.1f MB (%ld faults, %.1f MB in 4 KiB pages)\n", one.touchedMb, one.faults,
              PagesMb(one.faults));
  for (int p = 0; p < bench::Phases; ++p) {
    std::vector<double> ms;
    for (const Measured& m : all) ms.push_back(m.run.ms[p]);
    std::sort(ms.begin(), ms.end());
    std::printf("    %-9s min %9.2f  median %9.2f ms", bench::PhaseNames[p], ms.front(), ms[ms.size() / 2]);
    if (p != bench::Total) std::printf("  touched %5.1f MB  heap %+6.2f MB", one.phaseMb[p], one.heapMb[p]);
    if (counted) std::printf("  %8.1f M instructions", static_cast<double>(one.instructions[p]) / 1E6);
    if (counted && p == bench::Newton && one.evaluations > 0)
      std::printf("  %.0f per row evaluation",
                  static_cast<double>(one.instructions[p]) / static_cast<double>(one.evaluations));
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zov_bench_yardstick MODEL [warm runs]\n");
    return 2;
  }
  const char* plain = std::getenv("ZOV_BENCH_PLAIN_HEAP");
  const bool layOut = plain == nullptr || std::string(plain) != "1";
  if (layOut) LayHeapOutForModels();
  const int warmRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const bool frontEnd = argc > 3 ? std::atoi(argv[3]) != 0 : true;
  std::string text;
  std::vector<std::string> lines;
  if (!bench::ReadModelLines(argv[1], text, lines)) return 2;

  const InstructionCounter counter;
  std::vector<Measured> cold{MeasureOnce(lines, counter, layOut)};
  std::vector<Measured> warm;
  for (int k = 0; k < warmRuns; ++k) warm.push_back(MeasureOnce(lines, counter, layOut));
  std::printf("model %s  lines %zu\n", argv[1], lines.size());
  Print("cold", cold, counter.Works());
  Print("warm", warm, counter.Works());
  if (!counter.Works()) std::printf("(no instruction counter here: bench/yardstick.sh counts them with callgrind)\n");

  // The front end's road: the whole text through the compile driver, as Solve.
  TMemoryEditorText editor(text);
  StartHeadlessEngine(editor);
  std::vector<double> road;
  for (int k = 0; frontEnd && k < warmRuns; ++k) {
    CreateMainBlock();
    ResetCompilerState();
    double ms = 0;
    if (!TimedCompile(false, ms)) std::printf("front end: error %d\n", ErrorNo);
    road.push_back(ms);
  }
  std::sort(road.begin(), road.end());
  if (frontEnd) std::printf("front end (Solve, warm)  min %9.2f  median %9.2f ms\n", road.front(), road[road.size() / 2]);
  // Solve pressed again on the unchanged model (no new records in between),
  // each time after a Solve that compiled it, by the clock and by processor
  // time.
  std::vector<double> compiledCpu, again, againCpu;
  for (int k = 0; frontEnd && k < warmRuns; ++k) {
    CreateMainBlock();
    ResetCompilerState();
    double ms = 0, cpu = ProcessorMs();
    if (!TimedCompile(false, ms)) std::printf("front end: error %d\n", ErrorNo);
    compiledCpu.push_back(ProcessorMs() - cpu);
    cpu = ProcessorMs();
    if (!TimedCompile(false, ms)) std::printf("front end: error %d\n", ErrorNo);
    againCpu.push_back(ProcessorMs() - cpu);
    again.push_back(ms);
  }
  for (auto* v : {&compiledCpu, &again, &againCpu}) std::sort(v->begin(), v->end());
  if (frontEnd)
    std::printf("front end (Solve again, unchanged)  min %9.2f  median %9.2f ms;  processor time: compiled %.2f / %.2f,"
                " again %.2f / %.2f ms (min / median)  bits %016llx\n",
                again.front(), again[again.size() / 2], compiledCpu.front(), compiledCpu[compiledCpu.size() / 2],
                againCpu.front(), againCpu[againCpu.size() / 2],
                static_cast<unsigned long long>(solvertest::SolutionBits()));
  // The third and fourth solves of the process by processor time: the
  // second still settles (caches, the allocator's pools), the outside
  // solver's as ours.
  auto processorOf = [&](std::size_t solve) {
    return solve >= 2 && solve - 2 < warm.size() ? warm[solve - 2].processorMs : 0.0;
  };
  std::printf("summary cold_total_ms %.3f warm_total_ms %.3f cold_newton_ms %.3f touched_mb %.1f"
              " third_cpu_ms %.3f fourth_cpu_ms %.3f\n",
              cold.front().run.ms[bench::Total],
              [&] {
                std::vector<double> v;
                for (const Measured& m : warm) v.push_back(m.run.ms[bench::Total]);
                return *std::min_element(v.begin(), v.end());
              }(),
              cold.front().run.ms[bench::Newton], cold.front().touchedMb, processorOf(3), processorOf(4));
  return 0;
}
