// The table window on a Parametric table of 1,000 runs x 50 columns: time to
// build the grid's model and window, to paint one screen, and to scroll to
// the last run and paint again. Runs offscreen; prints milliseconds.
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <chrono>
#include <cstdio>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"

namespace {

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  constexpr Integer Runs = 1000, Columns = 50;
  CreateMainBlock();
  TTableStore* store = OpenTableStore(TableKindParametric);
  MultipleTableRec* table = store->AddTable("Table 1", Runs, 0);
  for (Integer c = 1; c <= Columns; ++c) {
    auto* v = new VariableRec;
    v->Name = "X" + std::to_string(c);
    v->Units = "kg/m3";
    v->DisplayF = DecForm{1, 3};
    const Integer n = MainBlock->NVars + 1;
    if (MainBlock->Variable.size() <= static_cast<std::size_t>(n)) MainBlock->Variable.resize(n + 1);
    delete MainBlock->Variable[n];
    MainBlock->Variable[n] = v;
    MainBlock->NVars = static_cast<SmallInt>(n);
    store->AppendColumn(table, v->Name.view(), n);
  }
  store->SelectTable(1);
  for (TDataLink* l = store->FirstDataLink; l; l = l->Next)
    for (Integer r = 1; r <= Runs; ++r) l->Data[r - 1] = r * 0.5L + l->Column;

  auto t0 = std::chrono::steady_clock::now();
  TTableForm* form = TableFormOf(nullptr, TableKindParametric);
  form->resize(1000, 700);
  form->show();
  app.processEvents();
  const double build = Ms(t0);

  auto t1 = std::chrono::steady_clock::now();
  QImage screen = form->grab().toImage();
  const double paint = Ms(t1);

  auto t2 = std::chrono::steady_clock::now();
  form->Grid()->scrollToBottom();
  form->Grid()->horizontalScrollBar()->setValue(form->Grid()->horizontalScrollBar()->maximum());
  app.processEvents();
  QImage last = form->grab().toImage();
  const double scroll = Ms(t2);

  std::printf("table window %d runs x %d columns: build %.1f ms, paint one screen %.1f ms, scroll to end and paint %.1f ms\n",
              Runs, Columns, build, paint, scroll);
  delete form;
  CloseAllTableStores();
  return screen.isNull() || last.isNull() ? 1 : 0;
}
