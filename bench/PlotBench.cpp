// Redraw of a plot into a QImage: a 10,000-point curve with symbols, the
// same curve as a spline (thinned to 201 points, 200 evaluations), and a
// 100 x 100 colour-band grid with gradient arrows and its legend, and one
// frame of a 101 x 101 coloured 3-D surface at the coarsest (rotation
// drag) and finest sampling steps. Runs
// offscreen; prints the minimum and median of the rounds in milliseconds.
// Then table-linked curves: Solve Table of a small model over `runs` runs,
// two all-rows linked curves on the plot shown, and the check that reloads
// them after each run (the table filling row by row) and once the table is
// full, with and without automatic axis scaling.
// Usage: zov_bench_plot [rounds] [runs]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "uikit/PrintEngine.h"
#include "BenchCompile.h"
#include "BenchTables.h"
#include "BenchTiming.h"
#include "analysis/TableSolve.h"
#include "core/EditorText.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "plots/PlotDrags.h"
#include "plots/PlotAnimation.h"
#include "plots/records/PlotRecords.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotDisplay.h"
#include "plots/ui/PlotExportQt.h"
#include "uikit/QtPlotCanvas.h"
#include "plots/view3d/Scene3D.h"
#include "tables/TableStore.h"
#include "plots/PlotHotWire.h"

namespace {

// One display pass of plot into image, in milliseconds.
double Redraw(MultiplePlotRec& plot, QImage& image, Boolean animating = false) {
  const auto start = std::chrono::steady_clock::now();
  QPainter painter(&image);
  TQtPlotCanvas canvas(painter, true);
  PlotDrawContext context;
  PlotPass pass(canvas, context);
  pass.H0 = plot.H0;
  pass.HMax = plot.HMax;
  pass.V0 = plot.V0;
  pass.VMax = plot.VMax;
  pass.Animating = animating;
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

// An all-rows curve of the Parametric table, hot-wired: X column 1 against column yColumn.
PlotInfoRec* LinkedCurve(MultipleTableRec* table, SmallInt plotNo, SmallInt yVar) {
  auto* c = new PlotInfoRec;
  c->PlotNo = plotNo;
  c->XScale = c->YScale = 1;
  c->TableNo = TableKindParametric;
  c->MTRDataPtr = table;
  c->AxisVar[0] = static_cast<SmallInt>(FindVariable("x"));
  c->AxisVar[1] = yVar;
  c->HotWire = c->PlotAllRowsinTable = true;
  c->FirstRun = 1;
  c->LastRun = 2;
  c->NPts = 2;
  c->XYData[0] = c->XYData[1] = {0, 0};
  c->MaxV[0] = c->MaxV[1] = 1;
  c->MajorTicks[0] = c->MajorTicks[1] = 5;
  c->LineNo = 1;
  return c;
}

// Solve Table over `runs` runs, then the check after each run as the rows fill.
int TableLinkedCurves(int runs) {
  TMemoryEditorText editor;
  StartHeadlessEngine(editor);
  CreateMainBlock();
  editor.SetText("y = 2*x^2\rz = x^3 - y");
  double ignored = 0;
  if (!TimedCompile(true, ignored)) return 1;
  TTableStore* s = BenchParametricTable(runs, {"x", "y", "z"}, 0, 0.01L);
  if (!s) return 1;
  MultipleTableRec* t = s->Table(s->MultipleTableID);
  auto start = std::chrono::steady_clock::now();
  SolveParametricTable();
  const double solveMs = MsSince(start);
  if (ErrorNo > 0) {
    std::printf("table failed: %s\n", GetMessageText(ErrorNo).c_str());
    return 1;
  }
  s->MultipleTableRefresh();
  std::printf("Solve Table, %d runs: %.1f ms, %.4f ms per run\n", runs, solveMs, solveMs / runs);

  // The solved cells, so that the rows can fill again one run at a time.
  std::vector<std::vector<Extended>> solved;
  for (TDataLink* l = t->FirstLink; l; l = l->Next) solved.push_back(l->Data);
  MultiplePlotRec& plot = *CreateMPRPtr();
  plot.AppendCurve(LinkedCurve(t, 1, static_cast<SmallInt>(FindVariable("y"))));
  plot.AppendCurve(LinkedCurve(t, 2, static_cast<SmallInt>(FindVariable("z"))));
  const Integer plotNo = static_cast<Integer>(PlotList.size());
  for (Boolean autoScale : {false, true}) {
    LoadPlotWorkingCopy(plotNo);
    for (int a = 1; a <= 3; ++a) PlotWork.PlotWInfo.AutoAxisScaling[a] = autoScale;
    std::size_t k = 0;
    for (TDataLink* l = t->FirstLink; l; l = l->Next, ++k)
      if (k > 0) std::fill(l->Data.begin(), l->Data.end(), NotSetValue);
    double growing = 0, worst = 0;
    for (int r = 1; r <= runs; ++r) {
      k = 0;
      for (TDataLink* l = t->FirstLink; l; l = l->Next, ++k)
        l->Data[static_cast<std::size_t>(r - 1)] = solved[k][static_cast<std::size_t>(r - 1)];
      start = std::chrono::steady_clock::now();
      CheckHotWire(PlotWork, false);
      const double ms = MsSince(start);
      growing += ms;
      worst = std::max(worst, ms);
    }
    const int steadyRounds = 200;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < steadyRounds; ++i) CheckHotWire(PlotWork, false);
    const double steady = MsSince(start) / steadyRounds;
    const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
    std::printf("check, %s: %.4f ms per run while filling (worst %.3f ms), %.4f ms on the full table; "
                "%d points, Y %g..%g\n",
                autoScale ? "automatic scaling" : "fixed axes", growing / runs, worst, steady, first->NPts,
                static_cast<double>(first->MinV[1]), static_cast<double>(first->MaxV[1]));
  }
  DisposeAllPlotRecords();
  ClearPlotWorkingCopy();
  CloseAllTableStores();
  SetEquationEditor(nullptr);
  DisposeAllModelRecords();
  return 0;
}

// Bands of 10 over a surface from 5 to 95, an arrow in every fifth cell.
void BandPlot(int rounds) {
  MultiplePlotRec& plot = *CreateMPRPtr();
  auto* c = new PlotInfoRec;
  const int n = 100, count = (n + 1) * (n + 1) + 3;
  c->PlotNo = 1;
  c->PlotType = BandedPlot;
  c->XScale = c->YScale = 1;
  c->NPts = static_cast<SmallInt>(count);
  c->XYData[0] = {static_cast<Extended>(n), 0, 10};
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      c->XYData[0].push_back(50 + 45 * std::sin(0.1L * i / 2) * std::cos(0.1L * j / 3));
  c->XYData[1] = {static_cast<Extended>(n), 0, 10, 0, 100, 10, 0, 0, 0, 0, 0, 5, 0, 30, 3, 1};
  c->XYData[1].resize(static_cast<std::size_t>(count));
  c->MaxV[0] = c->MaxV[1] = 10;
  c->LineNo = 1;
  c->Style[0] = c->Style[1] = 3;
  plot.AppendCurve(c);
  plot.PlotWInfo.BandedLegend = true;
  Report("100 x 100 band grid", plot, rounds);
  DisposeAllPlotRecords();
}

// One frame of the 3-D view of a 101 x 101 node surface with its colours,
// grid lines, planes and axes, 800 x 600, at sampling steps 0.025 and 0.005.
void Surface3DFrames(int rounds) {
  const int n = 100, nodes = (n + 1) * (n + 1);
  std::vector<PlotInfoRec> curves(1);
  PlotInfoRec& c = curves[0];
  c.PlotType = Plot3D;
  c.PlotNo = 1;
  c.NPts = static_cast<SmallInt>(20 + nodes);
  c.XYData[0].assign(static_cast<std::size_t>(c.NPts), 0);
  c.XYData[1].assign(static_cast<std::size_t>(c.NPts), 0);
  c.XYData[0][0] = c.XYData[1][0] = n;
  c.XYData[0][2] = c.XYData[1][2] = c.XYData[1][3] = 1;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const std::size_t k = 20 + static_cast<std::size_t>(n + 1) * i + j;
      c.XYData[0][k] = 0.5L + 0.45L * std::sin(0.06L * i) * std::cos(0.05L * j);
      c.XYData[1][k] = static_cast<Extended>(i + j) / (2 * n);
    }
  view3d::Scene3D scene;
  scene.Load(&curves);
  scene.PresetIsometric();
  QImage image(800, 600, QImage::Format_RGB32);
  for (double step : {0.025, 0.005}) {
    scene.Step = step;
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
      const auto start = std::chrono::steady_clock::now();
      image.fill(Qt::white);
      QPainter painter(&image);
      TQtPlotCanvas canvas(painter, true);
      view3d::RenderScene(scene, canvas, image.width(), image.height());
      painter.end();
      times.push_back(MsSince(start));
    }
    std::sort(times.begin(), times.end());
    char name[64];
    std::snprintf(name, sizeof name, "3-D surface, step %.3f", step);
    std::printf("%-28s min %8.2f ms  median %8.2f ms\n", name, times.front(), times[times.size() / 2]);
  }
}

// The current plot exported at 600 dpi: its SVG, its bitmap, and the bitmap
// reduced and written as TIFF and JPEG.
void ExportTimes(int rounds) {
  PlotExportOptions options;
  options.PlotCopyRes = 3;
  std::vector<double> svg, bitmap, tiff, jpeg;
  std::size_t svgBytes = 0, tiffBytes = 0, jpegBytes = 0;
  RgbImage rgb;
  for (int r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    svgBytes = static_cast<std::size_t>(RenderPlotSvg(options).size());
    svg.push_back(MsSince(start));
    start = std::chrono::steady_clock::now();
    RenderPlotBitmap(options, rgb);
    bitmap.push_back(MsSince(start));
    start = std::chrono::steady_clock::now();
    tiffBytes = EncodeTiff(ReduceToVga16(rgb)).size();
    tiff.push_back(MsSince(start));
    start = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> out;
    EncodeJpeg(rgb, false, 90, out);
    jpegBytes = out.size();
    jpeg.push_back(MsSince(start));
  }
  auto line = [](const char* name, std::vector<double>& t, std::size_t bytes) {
    std::sort(t.begin(), t.end());
    std::printf("%-28s min %8.2f ms  median %8.2f ms  %zu bytes\n", name, t.front(), t[t.size() / 2], bytes);
  };
  std::printf("600-dpi export, bitmap %d x %d:\n", rgb.Width, rgb.Height);
  line("  SVG", svg, svgBytes);
  line("  bitmap drawn", bitmap, rgb.Pixels.size());
  line("  16 colours, TIFF", tiff, tiffBytes);
  line("  JPEG quality 90", jpeg, jpegBytes);
}

// The mouse on the 10,000-point plot: one drag step (the kept picture copied
// to the window and the dragged outline drawn over it, as a paint of the
// window does), and the redraw after a zoom into the middle quarter.
void DragAndZoomTimes(MultiplePlotRec& plot, int rounds) {
  PlotInfoRec& c = *plot.PlotWInfo.FirstPlotInfo;
  c.DoSpline = 0;
  c.SymbolNo = 8;
  QImage cache(800, 600, QImage::Format_RGB32), window(800, 600, QImage::Format_RGB32);
  Redraw(plot, cache);
  std::vector<double> drag, zoom;
  for (int r = 0; r < rounds; ++r) {
    for (int step = 0; step < 20; ++step) {
      const auto start = std::chrono::steady_clock::now();
      QPainter p(&window);
      p.drawImage(0, 0, cache);
      p.setPen(QPen(Qt::black, 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(100 + step, 80 + step, 400 + 2 * step, 300 + step));
      p.end();
      drag.push_back(MsSince(start));
    }
    c.MinV[0] = 0;
    c.MaxV[0] = 10;
    c.MinV[1] = 0;
    c.MaxV[1] = 100;
    LoadPlotWorkingCopy(1);
    SetPlotMirror(PlotWork);
    const SmallRect& clip = PlotWork.PlotWInfo.PlotClipRect;
    const Integer w = clip.Right - clip.Left, h = clip.Bottom - clip.Top;
    const auto start = std::chrono::steady_clock::now();
    ZoomToBand(PlotWork, {clip.Left + w / 4, clip.Top + h / 4, clip.Left + 3 * w / 4, clip.Top + 3 * h / 4});
    Redraw(plot, window);
    zoom.push_back(MsSince(start));
  }
  auto line = [](const char* name, std::vector<double>& t) {
    std::sort(t.begin(), t.end());
    std::printf("%-28s min %8.3f ms  median %8.3f ms\n", name, t.front(), t[t.size() / 2]);
  };
  line("drag step over the picture", drag);
  line("zoom and redraw", zoom);
}

// One animation frame of a plot of 250 curves with orders 1..250 (200
// frames): the frame's visibility flipped and the plot redrawn.
void AnimationFrame250(int rounds) {
  MultiplePlotRec& plot = *CreateMPRPtr();
  for (int k = 1; k <= 250; ++k) {
    auto* c = new PlotInfoRec;
    c->PlotNo = 1;
    c->XScale = c->YScale = 1;
    c->NPts = 20;
    for (int i = 0; i < 20; ++i) {
      c->XYData[0].push_back(i * 0.5L);
      c->XYData[1].push_back(k * 0.4L + std::sin(i * 0.3L) * 5);
    }
    c->MaxV[0] = 10;
    c->MaxV[1] = 100;
    c->LineNo = 1;
    c->SymbolNo = 2;
    c->SymbolSize = 4;
    c->AnimateOrder = static_cast<SmallInt>(k);
    plot.AppendCurve(c);
  }
  const std::vector<AnimationFrame> frames = BuildAnimationFrames(plot.PlotWInfo.FirstPlotInfo, &plot);
  QImage image(800, 600, QImage::Format_RGB32);
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    ShowAnimationFrame(frames[static_cast<std::size_t>(r) % frames.size()], plot.PlotWInfo.FirstPlotInfo, &plot);
    Redraw(plot, image, true);
    times.push_back(MsSince(start));
  }
  EndAnimationVisibility(plot.PlotWInfo.FirstPlotInfo, &plot);
  std::sort(times.begin(), times.end());
  std::printf("%-28s min %8.2f ms  median %8.2f ms  (%zu frames)\n", "animation frame, 250 orders", times.front(),
              times[times.size() / 2], frames.size());
  DisposeAllPlotRecords();
}

}  // namespace

namespace {
void PrintTimes(int rounds);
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
  LoadPlotWorkingCopy(1);
  ExportTimes(rounds);
  PrintTimes(rounds);
  c->SymbolNo = 0;
  c->DoSpline = 1;
  Report("10,000 points as a spline", plot, rounds);
  DragAndZoomTimes(plot, rounds);
  DisposeAllPlotRecords();
  BandPlot(rounds);
  Surface3DFrames(rounds);
  AnimationFrame250(rounds);
  return TableLinkedCurves(argc > 2 ? std::max(3, std::atoi(argv[2])) : 2000);
}

// The current plot printed to a PDF file, a whole job each round.
#include <QDir>
#include <QFile>

#include "plots/ui/PlotPrintQt.h"

namespace {

void PrintTimes(int rounds) {
  const std::string pdf = (QDir::tempPath() + "/zov-bench-plot-" + QString::number(QCoreApplication::applicationPid()) +
                           ".pdf").toStdString();
  std::vector<double> t;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    PrintJobToPdf(pdf, "bench", [](TQtPrintTarget& target) { PrintCurrentPlot(target); });
    t.push_back(MsSince(start));
  }
  const qint64 bytes = QFile(QString::fromStdString(pdf)).size();
  QFile::remove(QString::fromStdString(pdf));
  std::sort(t.begin(), t.end());
  std::printf("%-28s min %8.2f ms  median %8.2f ms  %lld bytes\n", "printed to PDF", t.front(), t[t.size() / 2],
              static_cast<long long>(bytes));
}

}  // namespace
