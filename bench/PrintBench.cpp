// A print job through the print engine to a PDF file: a page of equations,
// the Solution window of a solved 120-variable model, two Parametric tables
// of 1,000 runs x 6 columns and two plots of 1,000 points (about 40 pages),
// and one preview page drawn at screen resolution. Runs offscreen; prints
// min/median milliseconds.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchCompile.h"
#include "BenchTables.h"
#include "BenchTiming.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "plots/PlotWindowState.h"
#include "plots/records/PlotRecords.h"
#include "plots/ui/PlotPrintQt.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "tables/TablePrinting.h"
#include "tables/TableStore.h"
#include "windows/EquationPrinting.h"
#include "windows/ui/TSolutionForm.h"

namespace {

// SelectTable must come before BenchFillColumns, which is given only the store and no table. The
// first letter of the name is passed on for the columns, so "Table 1" gives "T".
void Table(TTableStore* store, const std::string& name, Integer runs, Integer columns) {
  MultipleTableRec* table = store->AddTable(name, runs, 0);
  BenchAddColumns(store, table, name.substr(0, 1), columns, "kJ/kg", DecForm{1, 4});
  store->SelectTable(table->ID);
  BenchFillColumns(store, runs, 0.37L);
}

// A plot of one 1,000-point curve (a sine of the given period).
void Plot(double period) {
  MultiplePlotRec& plot = *CreateMPRPtr();
  auto* c = new PlotInfoRec;
  // The number is the list size read after CreateMPRPtr, and the print job later loads the plots
  // by the numbers 1 and 2.
  c->PlotNo = static_cast<SmallInt>(PlotList.size());
  c->XScale = c->YScale = 1;
  c->NPts = 1000;
  for (int i = 0; i < 1000; ++i) {
    // x runs from 0 to 9.99 and y stays within 0 to 100, which the axis limits below match. With
    // period 4, i = 100 gives x = 1, a quarter period, so y = 100.
    const Extended x = i * 1e-2L;
    c->XYData[0].push_back(x);
    c->XYData[1].push_back(std::sin(x * 6.283185307179586 / period) * 50 + 50);
  }
  c->MinV[0] = 0;
  c->MaxV[0] = 10;
  c->MinV[1] = 0;
  c->MaxV[1] = 100;
  c->LineNo = 1;
  c->ColorNo = 2;
  c->Style[0] = c->Style[1] = 3;
  plot.AppendCurve(c);
}

// Takes the times by value, so sorting leaves the caller's vector alone. It needs at least one
// time; for an even count the median is the upper middle one, index 2 of 4.
void Report(const char* what, std::vector<double> t, const std::string& extra) {
  std::sort(t.begin(), t.end());
  std::printf("%-34s min %9.2f ms  median %9.2f ms  %s\n", what, t.front(), t[t.size() / 2], extra.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Must run before QApplication is constructed, since that is when Qt picks its platform plugin.
  // A platform already set in the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // At least one round, so Report never gets an empty vector: "0" or a word that is not a number
  // gives 1.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  TMemoryEditorText editor;
  StartHeadlessEngine(editor);
  CreateMainBlock();
  std::string model;
  // Each equation stands alone and ends in a carriage return; for i = 4 it is s4 = 4 * 1.25 +
  // sqrt(4), which is 7.
  for (int i = 1; i <= 120; ++i)
    model += "s" + std::to_string(i) + " = " + std::to_string(i) + " * 1.25 + sqrt(" + std::to_string(i) + ")\r";
  editor.SetText(model);
  double compileMs = 0;
  if (!TimedCompile(false, compileMs)) {
    std::fprintf(stderr, "the model did not solve\n");
    return 1;
  }
  TSolutionForm solution(nullptr);
  solution.resize(800, 600);
  solution.show();
  QApplication::processEvents();
  // The grabbed image is dropped; it forces the form to be laid out and painted before any timing
  // starts.
  solution.grab();
  Plot(4);
  Plot(2.5);
  TTableStore* store = OpenTableStore(TableKindParametric);
  Table(store, "Table 1", 1000, 6);
  Table(store, "Table 2", 1000, 6);
  std::string equations;
  // This text is only printed, never put in the editor or compiled, so its variables need no
  // values.
  for (int i = 1; i <= 40; ++i) equations += "h" + std::to_string(i) + " = enthalpy(Water, T=T" + std::to_string(i) + ", P=P)\r";
  std::vector<Integer> tabs(15, 0);
  // Both the PDF job and the preview run this body. It captures by reference, so the text, the
  // tabs and the solution form must outlive the jobs. Only the plots are handed the target.
  auto body = [&](TQtPrintTarget& target) {
    PrintEquationLines(equations, false, tabs, 96);
    NewPrintPage();
    solution.Print(0);
    for (Integer j = 1; j <= 2; ++j) {
      AdvancePrintLines(1);
      PrintTable(TableKindParametric, j, nullptr);
    }
    for (Integer n = 1; n <= 2; ++n)
      if (LoadPlotWorkingCopy(n)) PrintCurrentPlot(target);
  };

  const std::string pdf =
      (QDir::tempPath() + "/zov-bench-print-" + QString::number(QCoreApplication::applicationPid()) + ".pdf").toStdString();
  std::vector<double> t;
  Integer pages = 0;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    if (!PrintJobToPdf(pdf, "bench.zov", body)) {
      std::fprintf(stderr, "the job failed\n");
      return 1;
    }
    t.push_back(MsSince(start));
    pages = PageNumber;
  }
  // Every round writes the same path, so the size is that of the last job, and it must be read
  // before the file is removed.
  const qint64 bytes = QFile(QString::fromStdString(pdf)).size();
  QFile::remove(QString::fromStdString(pdf));
  Report("job to PDF", t, std::to_string(pages) + " pages, " + std::to_string(bytes) + " bytes");

  // One preview page: the job runs to page 1, which is drawn, then cancels.
  SelectProgramPrinter(PdfPrinterName);
  t.clear();
  for (int r = 0; r < rounds; ++r) {
    TPreviewPrintTarget target(ProgramPrinter());
    const auto start = std::chrono::steady_clock::now();
    double shown = 0;
    target.OnShow = [&](TPreviewPrintTarget&) {
      // The time is taken when the page is shown, so winding down the cancelled job is not
      // counted.
      shown = MsSince(start);
      PreviewCommand = 2;
    };
    PreviewMode = true;
    RunPrintJob(target, "bench.zov", body);
    t.push_back(shown);
  }
  Report("preview: page 1 shown", t, "");
  return 0;
}
