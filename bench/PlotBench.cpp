// Redraw of a plot into a QImage: a 10,000-point curve with symbols, and the
// same curve as a spline (thinned to 201 points, 200 evaluations). Runs
// offscreen; prints the minimum and median of the rounds in milliseconds.
// Usage: zov_bench_plot [rounds]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "plots/PlotRecords.h"
#include "plots/drawing/PlotDisplay.h"
#include "plots/ui/QtPlotCanvas.h"

namespace {

double Redraw(MultiplePlotRec& plot, QImage& image) {
  const auto start = std::chrono::steady_clock::now();
  QPainter painter(&image);
  TQtPlotCanvas canvas(painter, true);
  PlotDrawContext context;
  PlotPass pass(canvas, context);
  pass.H0 = plot.H0;
  pass.HMax = plot.HMax;
  pass.V0 = plot.V0;
  pass.VMax = plot.VMax;
  DisplayPlot(pass, plot.PlotWInfo, &plot, {0, 0, image.width(), image.height()});
  painter.end();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* name, MultiplePlotRec& plot, int rounds) {
  QImage image(800, 600, QImage::Format_RGB32);
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) times.push_back(Redraw(plot, image));
  std::sort(times.begin(), times.end());
  std::printf("%-28s min %8.2f ms  median %8.2f ms\n", name, times.front(), times[times.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  MultiplePlotRec& plot = *CreateMPRPtr();
  auto* c = new PlotInfoRec;
  c->PlotNo = 1;
  c->XScale = c->YScale = 1;
  c->NPts = 10000;
  for (int i = 0; i < 10000; ++i) {
    const Extended x = i * 1e-3L;
    c->XYData[0].push_back(x);
    c->XYData[1].push_back(std::sin(x) * 50 + 50);
  }
  c->MinV[0] = 0;
  c->MaxV[0] = 10;
  c->MinV[1] = 0;
  c->MaxV[1] = 100;
  c->LineNo = 1;
  c->SymbolNo = 8;
  c->SymbolSize = 6;
  c->SymbolShowEvery = 1;
  c->ColorNo = 2;
  c->Style[0] = c->Style[1] = 3;
  plot.AppendCurve(c);
  Report("10,000 points with symbols", plot, rounds);
  c->SymbolNo = 0;
  c->DoSpline = 1;
  Report("10,000 points as a spline", plot, rounds);
  DisposeAllPlotRecords();
  return 0;
}
