// Work past a limit costs no more than the limit: lookup files too large to
// hold are refused as soon as that shows, in every format and by both
// readers (the model's lookup files and the Lookup window), and a contour plot
// whose interval is far finer than its data ends at its point budget. Each
// case runs at three sizes, each doubling the work (the file's rows, the
// grid's nodes, the levels asked for), in a fresh child process: processor
// and wall time, and the peak resident memory the work added. Prints the
// growth from one size to the next; asserts nothing.
// The least processor time of some rounds counts (a busy machine adds).
// Usage: zov_bench_limits [rounds [folder for the files (default: the temporary folder)]]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Separators.h"
#include "documents/LookupFileReader.h"
#include "documents/TableFiles.h"
#include "plots/XYZCurves.h"
#include "tables/LookupFiles.h"

namespace {

struct Cost {
  double processorMs = 0, wallMs = 0, peakMb = 0;
  int error = 0;
};

double ProcessorMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1E3 + static_cast<double>(ts.tv_nsec) / 1E6;
}

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string word;
  long kb = 0;
  while (in >> word)
    if (word == key && (in >> kb)) return kb;
  return 0;
}

// The work in a child of its own, so that no size inherits the heap another
// left behind. work answers the error it ended with.
Cost Measure(const std::function<int()>& work) {
  int pipe_[2];
  if (pipe(pipe_) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_[0]);
    // Starts the peak afresh at what the child holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS:");
    Cost c;
    const double processor = ProcessorMs();
    const auto start = BenchClock::now();
    c.error = work();
    c.wallMs = MsSince(start);
    c.processorMs = ProcessorMs() - processor;
    c.peakMb = static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0;
    if (write(pipe_[1], &c, sizeof c) != static_cast<ssize_t>(sizeof c)) _exit(1);
    _exit(0);
  }
  close(pipe_[1]);
  Cost c;
  if (read(pipe_[0], &c, sizeof c) != static_cast<ssize_t>(sizeof c)) c.error = -1;
  close(pipe_[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return c;
}

int Rounds = 3;

// The least processor time of the rounds, with its wall time; the largest peak.
Cost Best(const std::function<Cost()>& once) {
  Cost best = once();
  for (int r = 1; r < Rounds; ++r) {
    const Cost c = once();
    if (c.processorMs < best.processorMs) {
      best.processorMs = c.processorMs;
      best.wallMs = c.wallMs;
    }
    best.peakMb = std::max(best.peakMb, c.peakMb);
  }
  return best;
}

void Series(const char* name, const std::vector<long>& sizes, const char* unit,
            const std::function<std::function<int()>(long)>& prepare) {
  std::printf("%s\n", name);
  Cost last;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const std::function<int()> work = prepare(sizes[k]);
    const Cost c = Best([&] { return Measure(work); });
    std::printf("  %10ld %-6s processor %9.1f ms  wall %9.1f ms  peak %+8.1f MB  error %d", sizes[k], unit,
                c.processorMs, c.wallMs, c.peakMb, c.error);
    if (k > 0 && last.processorMs > 0)
      std::printf("   growth: time x%.2f  memory x%.2f", c.processorMs / last.processorMs,
                  last.peakMb > 1 ? c.peakMb / last.peakMb : 1.0);
    std::printf("\n");
    last = c;
  }
}

// A file of the head and then rows lines "1 2 3" (or "1,2,3").
std::string RowsFile(const std::filesystem::path& folder, const std::string& name, const std::string& head,
                     long rows, char separator) {
  const std::string path = (folder / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << head;
  std::string line = "1 2 3\n";
  line[1] = line[3] = separator;
  std::string block;
  for (int k = 0; k < 65536; ++k) block += line;
  for (long r = 0; r < rows; r += 65536) out.write(block.data(), static_cast<std::streamsize>(line.size() * std::min<long>(65536, rows - r)));
  return path;
}

// A binary lookup file whose table claims rows of 3 columns, the rest of the
// file 200 MB of nothing (a hole: no disk).
std::string BinaryFile(const std::filesystem::path& folder, long rows) {
  BinaryWriter w;
  w.WriteShortString("W9.341", 15);
  w.WriteSmallInt(3);
  w.WriteSmallInt(-32765);
  w.WriteInteger(static_cast<Integer>(rows));
  const std::string path = (folder / "claims.lkt").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = w.AsString();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::resize_file(path, 200u << 20);
  return path;
}

int ReadLookup(const std::string& path) {
  ClearErrorState();
  LookupFileRec* r = new LookupFileRec;
  LookupFileList = r;
  ReadLookupFile(r, nullptr, path, 1);
  const int error = ErrorNo;
  DisposeLookupFiles(false);
  return error;
}

int OpenInWindow(const std::string& path) {
  ClearErrorState();
  OpenLookupFile(path, "", false);
  return ErrorNo;
}

XYZGrid Bowl(Integer n) {
  XYZGrid g = EvenXYZGrid(n, n, -2, 2, -2, 2);
  for (Integer i = 0; i <= n; ++i)
    for (Integer j = 0; j <= n; ++j)
      g.Z[g.Node(i, j)] = g.X[static_cast<std::size_t>(i)] * g.X[static_cast<std::size_t>(i)] +
                          g.Y[static_cast<std::size_t>(j)] * g.Y[static_cast<std::size_t>(j)];
  return g;
}

int Contour(Integer n, Extended interval) {
  const XYZGrid g = Bowl(n);
  PlotInfoRec prototype;
  ContourLevelsLeftOut leftOut;
  const auto curves = TraceContourLevels(g, {0.5L, 8, interval}, prototype, &leftOut);
  return static_cast<int>(curves.size());
}

}  // namespace

int main(int argc, char** argv) {
  // The file formats install themselves with their object.
  if (!UsableCellValue(1)) return 2;
  SetDecimalSeparator('.');
  Rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::filesystem::path folder =
      argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path() / ("zov-limits-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::vector<long> rows = {8000000, 16000000, 32000000};

  // A file of the size's rows, as each case writes it.
  struct Refused {
    const char* name;
    std::function<std::string(long)> file;
    int (*read)(const std::string&);
  };
  const auto lines = [&](long n) { return RowsFile(folder, "lines.txt", "-1 3\n", n, ' '); };
  const auto binary = [&](long n) { return BinaryFile(folder, n); };
  const Refused cases[] = {
      {".txt, rows counted from the lines", lines, ReadLookup},
      {".dat, rows named by the count line",
       [&](long n) { return RowsFile(folder, "named.dat", std::to_string(n) + " 3\n", n, ' '); }, ReadLookup},
      {".csv", [&](long n) { return RowsFile(folder, "rows.csv", "", n, ','); }, ReadLookup},
      {".lkt, rows its table claims", binary, ReadLookup},
      {"Lookup window: .txt, rows counted from the lines", lines, OpenInWindow},
      {"Lookup window: .dat, rows and columns from the lines",
       [&](long n) { return RowsFile(folder, "rows.dat", "", n, ' '); }, OpenInWindow},
      {"Lookup window: .lkt, rows its table claims", binary, OpenInWindow},
  };
  std::printf("Lookup files past the 20,000,000-cell limit (3 columns), refused (error 153)\n");
  for (const Refused& c : cases)
    Series(c.name, rows, "rows", [&](long n) {
      const std::string path = c.file(n);
      return [path, read = c.read] { return read(path); };
    });
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  Series("Lookup files within the limit (.txt, 3 columns), read", {1000000, 2000000, 4000000}, "rows", [&](long n) {
    const std::string path = RowsFile(folder, "fits.txt", "-1 3\n", n, ' ');
    return [path] { return ReadLookup(path); };
  });
  std::filesystem::remove_all(folder);

  std::printf("\nContour levels 0.5 to 8 of x^2 + y^2 (error: curves kept)\n");
  Series("interval 1E-6, grid nodes doubling", {70, 99, 140}, "side", [](long n) {
    return [n] { return Contour(static_cast<Integer>(n), 1E-6L); };
  });
  Series("grid 100 x 100, levels asked for doubling", {4000, 8000, 16000}, "levels", [](long n) {
    return [n] { return Contour(100, 7.5L / static_cast<Extended>(n)); };
  });
  return 0;
}
