// Wall time of a macro from model to PDF: "zov cubic.zov run.zmf" offscreen,
// the macro opening the cubic x^3 + x = P, filling and solving a 10-run
// Parametric table, plotting it, printing table and plot to a PDF, saving
// the model and quitting; the program's start and end included. Prints the
// minimum and median in milliseconds; asserts nothing.
// Usage: zov_bench_macro_run [runs]
#include <stdlib.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  char pattern[] = "/tmp/zov-macro-run-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string folder = pattern;
  std::ofstream(folder + "/cubic.zov") << "x^3 + x = P\r\ny = P*exp(-x/10)\r\n";
  std::ofstream(folder + "/run.zmf") << "OPEN '" << folder << "/cubic.zov'\n"
                                     << "NEWTABLE 'Table 1' ROW 10 P x y\n"
                                     << "ALTERVAL 'Table 1' P FIRST 1 LAST 10\n"
                                     << "SOLVETABLE 'Table 1' ROWS 1..10\n"
                                     << "NEWPLOT TABLE='Table 1' X=P Y=x\n"
                                     << "PRINTSETUP PRINTER='PDF' FILE='cubic.pdf'\n"
                                     << "PRINT PAR1 PLOT1\n"
                                     << "SAVE 'done.zov'\nQUIT\n";
  std::filesystem::create_directories(folder + "/home");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString(folder + "/home"));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder + "/home"));
  std::vector<double> ms;
  for (int r = 0; r < runs; ++r) {
    std::filesystem::remove(folder + "/cubic.pdf");
    QProcess zov;
    zov.setProcessEnvironment(env);
    zov.setWorkingDirectory(QString::fromStdString(folder));
    const auto start = std::chrono::steady_clock::now();
    zov.start(ZOV_EXECUTABLE,
              {QString::fromStdString(folder + "/cubic.zov"), QString::fromStdString(folder + "/run.zmf")});
    if (!zov.waitForFinished(300000) || zov.exitCode() != 0 || !std::filesystem::exists(folder + "/cubic.pdf")) {
      std::printf("run %d failed (exit %d)\n", r + 1, zov.exitCode());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("run.zmf end to end: min %.0f ms, median %.0f ms over %d runs\n", ms.front(), ms[ms.size() / 2], runs);
  std::filesystem::remove_all(folder);
  return 0;
}
