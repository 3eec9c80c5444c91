// The Formatted Equations window: one paint of a model of 1,000 equations
// (fractions, powers, brackets) scrolled to the end, where the equations
// above the view keep their stored boxes, and one full layout of all of
// them. Runs offscreen; prints the minimum and median of the rounds in
// milliseconds.
// Usage: zov_bench_formatted [rounds]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchCompile.h"
#include "BenchTiming.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "reports/ui/TFormattedForm.h"

namespace {

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-40s min %8.2f ms   median %8.2f ms\n", what, ms.front(), ms[ms.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  std::string text = "x0 = 1.5\r";
  for (int i = 1; i < 1000; ++i) {
    const std::string p = "x" + std::to_string(i - 1);
    text += "x" + std::to_string(i) + " = (" + p + " + 1)/3 - " + p + "^2/(2 + " + p + ")\r";
  }
  TMemoryEditorText editor(text);
  StartHeadlessEngine(editor);
  CreateMainBlock();
  ResetCompilerState();
  double compileMs = 0;
  if (!TimedCompile(true, compileMs)) {
    std::fprintf(stderr, "the model did not compile (error %d)\n", int(ErrorNo));
    return 1;
  }
  TFormattedForm form(nullptr);
  form.resize(900, 700);
  QImage image(900, 700, QImage::Format_ARGB32);
  std::vector<double> full, end;
  Integer height = 0;
  for (int r = 0; r < rounds; ++r) {
    form.MaxVPos = 0;
    QPainter painter(&image);
    const auto start = BenchClock::now();
    form.PaintContent(painter, QRect(0, 0, 900, 700));
    full.push_back(MsSince(start));
    height = form.MaxVPos;
  }
  const QRect last(0, std::max<Integer>(0, height - 700), 900, 700);
  for (int r = 0; r < rounds; ++r) {
    QImage view(900, 700, QImage::Format_ARGB32);
    QPainter painter(&view);
    painter.translate(0, -last.top());
    const auto start = BenchClock::now();
    form.PaintContent(painter, last);
    end.push_back(MsSince(start));
  }
  std::printf("1,000 equations, %d rounds, layout height %d\n", rounds, int(height));
  Report("full layout and paint", full);
  Report("paint scrolled to the end", end);
  return form.FormatRecs().empty() ? 1 : 0;
}
