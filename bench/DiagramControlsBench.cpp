// The diagram's controls: a repaint of a window of 500 items with 60
// controls (check boxes, radio groups, buttons, sliders, drop-down lists),
// once with the controls drawn as pictures (pages, picture files) and once
// on screen with the controls as widgets drawn over the diagram; and the
// live values of a formatted text holding 100 marks. Runs offscreen; prints
// the minimum and median of the rounds in milliseconds.
// Usage: zov_bench_diagram_controls [rounds]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "BenchDiagram.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/DiagramRun.h"
#include "diagram/records/PlotObjects.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/DiagramControlsRichEdit.h"
#include "diagram/ui/DiagramPainter.h"

namespace {

// 60 controls: 15 each of check boxes, radio groups and buttons, 10 sliders
// and 5 drop-down lists on the first text items.
void AddControls(TDiagramLists& lists) {
  for (int i = 0; i < 15; ++i) {
    auto c = std::make_unique<TmyCheckBox>();
    c->Caption = "Option " + std::to_string(i);
    c->HoldLeft = 20 + i * 100, c->HoldTop = 820, c->Width = 95, c->Height = 20;
    c->Checked = i % 2;
    lists.CheckButtonList.push_back(std::move(c));
    auto g = std::make_unique<TmyRadioGroup>();
    g->Caption = "Group " + std::to_string(i);
    g->Items = {"One", "Two", "Three", "Four"};
    g->Columns = 1 + i % 2;
    g->ItemIndex = i % 4;
    g->HoldLeft = 20 + i * 100, g->HoldTop = 850, g->Width = 95, g->Height = 100;
    lists.RadioGroupList.push_back(std::move(g));
    auto b = std::make_unique<TPlotButton>();
    b->Caption = "Calculate";
    b->ButtonType = CalcBButton;
    b->HoldLeft = b->Left = 20 + i * 100, b->HoldTop = b->Top = 960, b->Width = 90, b->Height = 25;
    lists.ButtonList.push_back(std::move(b));
  }
  for (int i = 0; i < 10; ++i) {
    DiagramTextRec& t = *lists.TextList[static_cast<std::size_t>(i * 2)];
    t.HasSlider = true;
    t.SliderShowValue = true;
    t.SliderWidth = 120;
  }
  for (int i = 0; i < 5; ++i) {
    DiagramTextRec& t = *lists.TextList[static_cast<std::size_t>(40 + i * 2)];
    t.DropDown = std::make_unique<TDropDown>();
    t.DropDown->Items = {"Air//P=?", "Water//T=?", "x_1_2", "a^2_i"};
    t.DropDown->ItemIndex = i % 4;
    t.Justification = i % 2;
  }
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
  AddControls(lists);

  QImage image(1600, 1000, QImage::Format_RGB32);
  std::vector<double> ms;
  for (const Boolean run : {false, true}) {
    ms.clear();
    for (int r = 0; r < rounds; ++r) {
      image.fill(Qt::white);
      const auto start = BenchClock::now();
      QPainter painter(&image);
      DiagramPaintContext ctx;
      ctx.RunMode = run;
      ctx.ControlsAsPictures = true;
      PaintDiagram(painter, lists, ctx);
      painter.end();
      ms.push_back(MsSince(start));
    }
    Report(run ? "500 items + 60 control pictures, run" : "500 items + 60 control pictures, dev", ms);
  }

  // On screen: the diagram, then the 60 widgets over it.
  QWidget canvas;
  canvas.resize(1600, 1000);
  std::vector<QWidget*> widgets;
  for (auto& c : lists.CheckButtonList) widgets.push_back(new TDiagramCheckBox(c.get(), &canvas));
  for (auto& g : lists.RadioGroupList) widgets.push_back(new TDiagramRadioGroup(g.get(), &canvas));
  for (auto& b : lists.ButtonList) widgets.push_back(new TDiagramButton(b.get(), &canvas));
  for (auto& t : lists.TextList) {
    if (t->HasSlider) widgets.push_back(new TDiagramSlider(t.get(), &canvas));
    if (t->DropDown) widgets.push_back(new TDiagramDropDown(t.get(), &canvas));
  }
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    widgets[i]->setGeometry(static_cast<int>(20 + (i % 15) * 100), static_cast<int>(700 + (i / 15) * 60), 95, 50);
    widgets[i]->show();
  }
  ms.clear();
  for (int r = 0; r < rounds; ++r) {
    image.fill(Qt::white);
    const auto start = BenchClock::now();
    QPainter painter(&image);
    DiagramPaintContext ctx;
    PaintDiagram(painter, lists, ctx);
    for (QWidget* w : widgets) w->render(&painter, w->pos(), QRegion(), QWidget::DrawChildren);
    painter.end();
    ms.push_back(MsSince(start));
  }
  std::printf("%zu control widgets\n", widgets.size());
  Report("500 items + 60 control widgets, screen", ms);

  // Live values: a formatted text with 100 marks.
  std::string written;
  for (int i = 0; i < 100; ++i) written += "T" + std::to_string(i) + " = #" + std::to_string(1 + i % 6) + "T_" + std::to_string(i) + " and\n";
  CurrentBlock = MainBlock;
  for (Integer n = 1; n <= MainBlock->NVars; ++n) InsertVariableName(*MainBlock, n);
  ms.clear();
  Integer replaced = 0;
  for (int r = 0; r < rounds; ++r) {
    QTextDocument doc;
    doc.setPlainText(QString::fromStdString(written));
    const auto start = BenchClock::now();
    replaced = ProcessLiveValues(doc);
    ms.push_back(MsSince(start));
  }
  std::printf("%d marks replaced\n", replaced);
  Report("ProcessLines, 100 marks", ms);
  lists.Clear();
  DisposeAllModelRecords();
  return 0;
}
