// The diagram painter: one repaint of a window of 500 items (200 text items
// with units, half of them outputs, and 300 graphic objects: lines with
// heads, boxes, ellipses, polygons, some turned) into a 1600 x 1000 image,
// and the same diagram saved as a JPEG at three times its size. Runs
// offscreen; prints the minimum and median of the rounds in milliseconds.
// Usage: zov_bench_diagram [rounds]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDiagram.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "diagram/DiagramRun.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/PlotObjects.h"
#include "diagram/ui/DiagramPainter.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
  CreateMainBlock();
  SolutionValid = ModelSolved = true;
  TDiagramLists lists;
  Build(lists);

  std::vector<double> repaint;
  QImage image(1600, 1000, QImage::Format_RGB32);
  for (const Boolean run : {false, true}) {
    repaint.clear();
    for (int r = 0; r < rounds; ++r) {
      image.fill(Qt::white);
      const auto start = std::chrono::steady_clock::now();
      QPainter painter(&image);
      DiagramPaintContext ctx;
      ctx.RunMode = run;
      PaintDiagram(painter, lists, ctx);
      painter.end();
      repaint.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    Report(run ? "repaint, 500 items, run mode" : "repaint, 500 items, development mode", repaint);
  }

  const std::string file = (std::filesystem::temp_directory_path() / "zov-bench-diagram.jpg").string();
  std::vector<double> jpg;
  Integer w = 0, h = 0;
  for (int r = 0; r < std::max(3, rounds / 4); ++r) {
    const auto start = std::chrono::steady_clock::now();
    const DiagramPictureResult result = MakeJPG(file, 90, lists, DiagramPaintContext{}, true, false);
    jpg.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!result.Done) {
      std::fprintf(stderr, "MakeJPG failed: %s\n", result.Message.c_str());
      return 1;
    }
    w = result.Width, h = result.Height;
  }
  std::printf("MakeJPG picture %d x %d\n", w, h);
  Report("MakeJPG at 3x (JPEG quality 90)", jpg);
  std::filesystem::remove(file);
  lists.Clear();
  DisposeAllModelRecords();
  return 0;
}
