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

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "diagram/DiagramItems.h"
#include "diagram/DiagramRun.h"
#include "diagram/PlotObjects.h"
#include "diagram/ui/DiagramPainter.h"

namespace {

Integer AddVariable(const std::string& name, const char* units, Extended value) {
  auto* v = new VariableRec;
  v->Name = name;
  v->UCName = name;
  v->Units = units;
  v->DisplayF = DecForm{1, 2};
  v->Value = value;
  v->InUse = 1;
  const Integer n = MainBlock->NVars + 1;
  if (MainBlock->Variable.size() <= static_cast<std::size_t>(n)) MainBlock->Variable.resize(n + 1);
  MainBlock->Variable[static_cast<std::size_t>(n)] = v;
  MainBlock->NVars = static_cast<SmallInt>(n);
  return n;
}

void Build(TDiagramLists& lists) {
  const char* units[] = {"m2/s", "kJ/kg-K", "C", "kPa", "m3/kg"};
  for (int i = 0; i < 200; ++i) {
    auto t = std::make_unique<DiagramTextRec>();
    t->TextType = i % 2 ? outputvar : inputvar;
    t->VarNo = static_cast<SmallInt>(AddVariable("T_" + std::to_string(i), units[i % 5], 20.5L + i));
    t->theText = "25.3";
    t->WithUnits = true;
    t->ShowVar = i % 4 == 0;
    t->SizeNo = 12;
    t->theRect = SmallRect{SmallInt(20 + (i % 8) * 190), SmallInt(20 + (i / 8) * 38), 9999, 9999};
    lists.TextList.push_back(std::move(t));
  }
  for (int i = 0; i < 300; ++i) {
    auto o = std::make_unique<PlotObjectRec>();
    const int x = 10 + (i % 20) * 78, y = 10 + (i / 20) * 64;
    o->ObjectType = i % 5 == 0 ? PLine : i % 5 == 1 ? PCircle : i % 5 == 4 ? PPolyLine : PBox;
    o->theRect = SmallRect{SmallInt(x), SmallInt(y), SmallInt(x + 60), SmallInt(y + 40)};
    o->LineNo = static_cast<SmallInt>(1 + i % 8);
    o->LineColor = 0x0000FF * (i % 3) + 0x8000 * (i % 2);
    o->FillColor = 0x00FFFF;
    o->FillStyleNo = static_cast<SmallInt>(i % 8);
    o->ArrowHead = ArrowHeadType::Filled;
    o->Curvature = 4;
    if (i % 30 == 7) o->Angle = 30;
    if (o->ObjectType == PPolyLine) {
      o->Pts.assign(PolyLinePointCount, TPoint{});
      for (int k = 0; k < 7; ++k) o->Pts[static_cast<std::size_t>(k)] = TPoint{x + k * 10, y + (k % 2) * 40};
      o->NPts = 7;
      o->SingleArrow = i % 2;
      o->Smooth = i % 4 == 0;
    }
    lists.ObjectList.push_back(std::move(o));
  }
}

void Report(const char* name, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-40s min %8.2f ms   median %8.2f ms   (%zu rounds)\n", name, ms.front(), ms[ms.size() / 2],
              ms.size());
}

}  // namespace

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
