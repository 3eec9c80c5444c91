// Dragging a selection of 500 diagram items (200 text items, 300 graphic
// objects, all selected): one drag step of the engine alone, and one step
// with the window's repaint of 1600 x 1000 pixels as the screen shows it
// while dragging; and the hit test of a press over the 500 items. Runs
// offscreen; prints the minimum and median of the rounds in milliseconds.
// Usage: zov_bench_diagram_editing [rounds]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchDiagram.h"
#include "BenchTiming.h"
#include "core/ModelLifecycle.h"
#include "diagram/DiagramEditing.h"
#include "diagram/DiagramQueries.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramState.h"
#include "diagram/ui/DiagramPainter.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;
  CreateMainBlock();
  TDiagramLists& lists = DiagramLists;
  Build(lists);
  SelectAll(lists, 0);
  TDiagramView view;
  view.FirstSelectedType = PObject;

  std::vector<double> ms;
  int sign = 1;
  for (int r = 0; r < rounds; ++r) {
    const auto start = BenchClock::now();
    DragSelection(lists, view, TDiagramGrab::Box, {100, 100}, 3 * sign, 2 * sign, false);
    ms.push_back(MsSince(start));
    sign = -sign;
  }
  Report("drag step, 500 selected items", ms);

  QImage image(1600, 1000, QImage::Format_RGB32);
  DiagramPaintContext ctx;
  ctx.WindowNo = 0;
  ms.clear();
  for (int r = 0; r < rounds; ++r) {
    const auto start = BenchClock::now();
    DragSelection(lists, view, TDiagramGrab::Box, {100, 100}, 3 * sign, 2 * sign, false);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintDiagram(p, lists, ctx);
    p.end();
    ms.push_back(MsSince(start));
    sign = -sign;
  }
  Report("drag step + repaint, 500 selected", ms);

  UnselectAll(lists, view);
  ms.clear();
  for (int r = 0; r < rounds; ++r) {
    const auto start = BenchClock::now();
    // Empty space below everything: every object is tested.
    DiagramOnObject(lists, view, {5, 990}, true, false, false);
    ms.push_back(MsSince(start));
  }
  Report("press hit test over 500 items", ms);
  lists.Clear();
  DisposeAllModelRecords();
  return 0;
}
