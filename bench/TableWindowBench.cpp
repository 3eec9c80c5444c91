// The table window on a Parametric table of 1,000 runs x 50 columns: time to
// build the grid's model and window, to paint one screen, and to scroll to
// the last run and paint again. Runs offscreen; prints milliseconds.
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <chrono>
#include <cstdio>

#include "BenchTables.h"
#include "BenchTiming.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  constexpr Integer Runs = 1000, Columns = 50;
  CreateMainBlock();
  TTableStore* store = OpenTableStore(TableKindParametric);
  MultipleTableRec* table = store->AddTable("Table 1", Runs, 0);
  BenchAddColumns(store, table, "", Columns, "kg/m3", DecForm{1, 3});
  store->SelectTable(1);
  BenchFillColumns(store, Runs, 0.5L);

  auto t0 = std::chrono::steady_clock::now();
  TTableForm* form = TableFormOf(nullptr, TableKindParametric);
  form->resize(1000, 700);
  form->show();
  app.processEvents();
  const double build = MsSince(t0);

  auto t1 = std::chrono::steady_clock::now();
  QImage screen = form->grab().toImage();
  const double paint = MsSince(t1);

  auto t2 = std::chrono::steady_clock::now();
  form->Grid()->scrollToBottom();
  form->Grid()->horizontalScrollBar()->setValue(form->Grid()->horizontalScrollBar()->maximum());
  app.processEvents();
  QImage last = form->grab().toImage();
  const double scroll = MsSince(t2);

  std::printf("table window %d runs x %d columns: build %.1f ms, paint one screen %.1f ms, scroll to end and paint %.1f ms\n",
              Runs, Columns, build, paint, scroll);
  delete form;
  CloseAllTableStores();
  return screen.isNull() || last.isNull() ? 1 : 0;
}
