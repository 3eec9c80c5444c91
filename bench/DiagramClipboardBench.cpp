// Copy and paste of 500 selected diagram items (200 text items and 300
// graphic objects): the private blocks alone (copy, write, read, paste) and
// the whole clipboard data with its SVG and PNG pictures. Runs offscreen;
// prints the minimum and median of the rounds in milliseconds.
// Usage: zov_bench_diagram_clipboard [rounds]
#include <QApplication>
#include <QMimeData>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchDiagram.h"
#include "BenchTiming.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "diagram/DiagramClipboard.h"
#include "diagram/DiagramRun.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/DiagramClipboardQt.h"
#include "diagram/ui/DiagramPainter.h"

namespace {

// Every object and text has to be marked, because the round's size check expects the paste to
// double the whole diagram.
void SelectAllOf(TDiagramLists& lists) {
  for (auto& o : lists.ObjectList) o->Selected = true;
  for (auto& t : lists.TextList) t->Selected = true;
}

// Taking the array by reference lets a temporary from QMimeData::data be passed directly, with
// begin and end on the same array.
std::vector<Byte> Bytes(const QByteArray& a) { return std::vector<Byte>(a.begin(), a.end()); }

}  // namespace

int main(int argc, char** argv) {
  // Qt reads the platform when QApplication is constructed, so this comes first; a value already
  // in the environment wins.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // At least 3 rounds run; text that is not a number gives 0 from atoi and so also 3.
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
  CreateMainBlock();
  SolutionValid = ModelSolved = true;

  std::vector<double> blocks, whole;
  std::size_t objectBytes = 0, textBytes = 0;
  for (int r = 0; r < rounds; ++r) {
    // Built anew in each round, since the paste leaves twice the items behind and later rounds
    // would otherwise time a growing diagram.
    TDiagramLists lists;
    Build(lists);
    SelectAllOf(lists);
    const std::size_t items = lists.ObjectList.size() + lists.TextList.size();
    auto start = BenchClock::now();
    DiagramClipData copied = CopySelectedItems(lists, 0);
    const std::vector<Byte> o = WriteClipObjects(copied.Objects), t = WriteClipTexts(copied.Texts);
    DiagramClipData read;
    // The paste gets only what was read back from the bytes, so the whole write and read path is
    // exercised.
    if (!ReadClipObjects(o, read.Objects) || !ReadClipTexts(t, read.Texts)) return 1;
    PasteClipData(lists, 0, std::move(read));
    blocks.push_back(MsSince(start));
    objectBytes = o.size(), textBytes = t.size();
    // Checked after the time is taken: 500 items must have become 1,000.
    if (lists.ObjectList.size() + lists.TextList.size() != 2 * items) return 1;

    TDiagramLists fresh;
    Build(fresh);
    SelectAllOf(fresh);
    // The clock restarts here to leave building and selecting out of the time.
    start = BenchClock::now();
    const std::unique_ptr<QMimeData> mime = MakeDiagramMimeData(fresh, DiagramPaintContext{});
    DiagramClipData pasted;
    // The conversions to byte vectors count in the measured time.
    if (!ReadClipObjects(Bytes(mime->data(DiagramObjectsMimeType)), pasted.Objects) ||
        !ReadClipTexts(Bytes(mime->data(DiagramTextsMimeType)), pasted.Texts))
      return 1;
    PasteClipData(fresh, 1, std::move(pasted));
    whole.push_back(MsSince(start));
  }
  // The sizes are those of the last round.
  std::printf("blocks: objects %zu bytes, texts %zu bytes\n", objectBytes, textBytes);
  Report("copy + paste of 500 items, private blocks", blocks);
  Report("copy + paste of 500 items, with SVG and PNG pictures", whole);
  // Both diagrams of each round are already destroyed when the model records go.
  DisposeAllModelRecords();
  return 0;
}
