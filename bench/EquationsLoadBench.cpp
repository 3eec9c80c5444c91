// Loading the 11,990-equation fin into an Equations text pane: into a hidden
// pane with the compile's colouring (what a RUN does), into a shown pane up
// to its first painted screen, and the whole-text layout a load used to do
// at once. The platform is offscreen unless QT_QPA_PLATFORM is set (xcb with
// DISPLAY under a window manager, for example). Prints min and median in ms.
// Usage: zov_bench_equations_load [runs [equations]]
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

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

void Report(const char* name, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("  %-44s min %9.2f  median %9.2f ms\n", name, v.front(), v[v.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
  const int n = std::max(2, argc > 2 ? std::atoi(argv[2]) : 11990);
  const std::string text = FinText(n);

  TOwnerDrawMemo memo(nullptr, 0);
  memo.resize(900, 700);
  std::vector<double> hidden, shown, whole;
  for (int r = 0; r < runs; ++r) {
    memo.hide();
    app.processEvents();
    memo.SetPlainText("");
    BenchClock::time_point t0 = BenchClock::now();
    memo.SetPlainText(text);
    memo.SetNormalFont(0, -1);
    app.processEvents();
    hidden.push_back(MsSince(t0));

    // Shown: until the first screen is painted.
    memo.SetPlainText("");
    memo.show();
    app.processEvents();
    t0 = BenchClock::now();
    memo.SetPlainText(text);
    memo.SetNormalFont(0, -1);
    app.processEvents();
    const QImage screen = memo.viewport()->grab().toImage();
    shown.push_back(MsSince(t0));
    if (screen.isNull()) return 1;

    // The whole text laid out, as every load did before the layout waited
    // for a pane to show it.
    memo.SetPlainText("");
    app.processEvents();
    t0 = BenchClock::now();
    memo.SetPlainText(text);
    memo.SetNormalFont(0, -1);
    memo.EnsureLayout();
    memo.document()->documentLayout()->documentSize();
    app.processEvents();
    whole.push_back(MsSince(t0));
  }
  std::printf("Equations text of %d lines, %d runs, platform %s\n", n, runs, qgetenv("QT_QPA_PLATFORM").constData());
  Report("hidden pane, load and colouring", hidden);
  Report("shown pane, load to the first painted screen", shown);
  Report("shown pane, load with the whole text laid out", whole);
  return 0;
}
