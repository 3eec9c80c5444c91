// Processor time of "zov model.txt run.zmf" (SOLVE, SAVESOL, QUIT) offscreen
// for models of n, 2n and 4n lines "x_i = i + 0.5*sin(i)", with a comment of
// nine words on every line and without: the program's start and end
// included. Prints the minimum over the runs per size and the growth per
// doubling of the lines; asserts nothing.
// Usage: zov_bench_commented_solve [runs [n]]  (n at most 3000)
#include <stdlib.h>
#include <sys/resource.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

double ChildrenCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void WriteModel(const std::string& path, int lines, bool comments) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 1; i <= lines; ++i) {
    out << "x_" << i << " = " << i << " + 0.5*sin(" << i << ")";
    if (comments) out << "  {this is a padding comment of nine words here}";
    out << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // 4n equations stay within the 12,000 variables of a block.
  const int n = argc > 2 ? std::clamp(std::atoi(argv[2]), 100, 3000) : 2000;
  char pattern[] = "/tmp/zov-commented-solve-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string folder = pattern;
  std::ofstream(folder + "/run.zmf") << "SOLVE\nSAVESOL s.txt\nQUIT\n";
  std::filesystem::create_directories(folder + "/home");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString(folder + "/home"));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder + "/home"));

  std::printf("zov model.txt run.zmf, processor time (user + system), min of %d runs\n", runs);
  for (bool comments : {true, false}) {
    std::vector<double> best;
    for (int lines = n; lines <= 4 * n; lines *= 2) {
      const std::string model = folder + "/m" + std::to_string(lines) + (comments ? "c" : "p") + ".txt";
      WriteModel(model, lines, comments);
      double min = 1e300;
      for (int r = 0; r < runs; ++r) {
        std::filesystem::remove(folder + "/s.txt");
        QProcess zov;
        zov.setProcessEnvironment(env);
        zov.setWorkingDirectory(QString::fromStdString(folder));
        const double before = ChildrenCpuSeconds();
        zov.start(ZOV_EXECUTABLE, {QString::fromStdString(model), QString::fromStdString(folder + "/run.zmf")});
        if (!zov.waitForFinished(600000) || zov.exitCode() != 0 || !std::filesystem::exists(folder + "/s.txt")) {
          std::printf("%d lines: run %d failed (exit %d)\n", lines, r + 1, zov.exitCode());
          return 1;
        }
        min = std::min(min, ChildrenCpuSeconds() - before);
      }
      best.push_back(min);
      std::printf("  %-16s %6d lines  %7.2f s", comments ? "with comments" : "without", lines, min);
      if (best.size() > 1) std::printf("  growth %.2f", min / best[best.size() - 2]);
      std::printf("\n");
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
