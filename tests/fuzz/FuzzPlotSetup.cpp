// The new-plot dialog's readers of typed rows, limits and intervals: the
// input is the dialog's entries, one a line (first row, last row, X minimum,
// maximum, interval, Y minimum, maximum, interval, X digits, Y digits, then
// letters for the switches). OK either makes one sound curve or stops at a
// message with the plot as it was.
#include <cmath>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "fuzz/FuzzCore.h"
#include "plots/PlotSetup.h"
#include "plots/PlotWindowState.h"
#include "tables/TableStore.h"

namespace fuzz {

namespace {

// The result has eleven entries whatever the input: missing lines stay empty, lines after the
// eleventh are ignored, and characters beyond 300 in a line are dropped.
std::vector<std::string> Fields(const std::string& bytes) {
  std::vector<std::string> fields(11);
  std::size_t k = 0;
  for (char c : bytes) {
    if (c == '\n') {
      // The index is raised and tested before it is used again, so fields[k] stays inside the
      // vector.
      if (++k == fields.size()) break;
    } else if (fields[k].size() < 300) {
      fields[k] += c;
    }
  }
  return fields;
}

std::string Describe(const PlotInfoRec& c) {
  return "X " + StandardFormText(c.MinV[0]) + ".." + StandardFormText(c.MaxV[0]) + " Y " +
         StandardFormText(c.MinV[1]) + ".." + StandardFormText(c.MaxV[1]);
}

}  // namespace

// Beside plain entries the seeds hold names in place of numbers, row 0, a last row before the
// first, a row number beyond 16 bits, equal Y limits, and an interval of 1e-9 over 0..10, which
// would ask for 10,000,000,000 steps.
std::vector<std::string> PlotSetupEntrySeeds() {
  return {"1\n10\n0\n10\n2\n0\n100\n20\n3\n3\n",
          "2\n9\n1\n10\n\n1\n100\n\n0\n1\nLlHh",
          "1\n10\nxlo\nxhi\nxint\n0\n100\nyint\n3\n3\n",
          "1\n10\n0\n10\n2\nylo\n100\n20\n3\n3\nN",
          "0\n10\n0\n10\n2\n0\n100\n20\n3\n3\n",
          "5\n4\n0\n10\n2\n0\n100\n20\n3\n3\n",
          "1\n40000\n0\n10\n2\n0\n100\n20\n3\n3\n",
          "1\n10\n-1E+4000\n1E+4000\n1\n0\n1,5\n0,5\n12\n-4\nT",
          "1\n10\n0\n10\n1e-9\n0\n0\n20\n3\n3\n"};
}

Result PlotSetupEntriesTarget(const std::string& bytes) {
  const std::vector<std::string> f = Fields(bytes);
  const std::string& flags = f[10];
  auto has = [&flags](char c) { return flags.find(c) != std::string::npos; };

  // Plots, tables and models are global, so they are cleared first; otherwise the outcome would
  // depend on the inputs run before. The block and its variables are then made anew.
  DisposeAllPlotRecords();
  ClearPlotWorkingCopy();
  CloseAllTableStores();
  DisposeAllModelRecords();
  CreateMainBlock();
  ClearErrorState();
  AddVariable("x");
  AddVariable("y");
  TTableStore* store = OpenTableStore(TableKindParametric);
  MultipleTableRec* table = store->AddTable("Table 1", 10, 0);
  TDataLink* x = store->AppendColumn(table, "x", 1);
  TDataLink* y = store->AppendColumn(table, "y", 2);
  // Ten rows, x from 1 to 10 and y its square from 1 to 100. All are positive, so the data itself
  // suits logarithmic axes.
  for (std::size_t r = 0; r < 10; ++r) {
    x->Data[r] = static_cast<Extended>(r + 1);
    y->Data[r] = static_cast<Extended>((r + 1) * (r + 1));
  }

  PlotSetupState s;
  s.TN = TableKindParametric;
  s.MPRPtr = CreateMPRPtr();
  LoadPlotWorkingCopy(1);
  ReadExistingScales(s);
  PlotSetupControls c;
  c.TabName = "Plot 1";
  c.YItems = {1};
  Integer row = 0;
  // An entry that does not read as an integer becomes row 0, which lies before the first row, 1.
  c.FirstRow = TryShortStrToInt(f[0], row) ? row : 0;
  c.LastRow = TryShortStrToInt(f[1], row) ? row : 0;
  c.MinX = f[2];
  c.MaxX = f[3];
  c.IntervalX = f[4];
  c.MinY = f[5];
  c.MaxY = f[6];
  c.IntervalY = f[7];
  c.XDigits = f[8];
  c.YDigits = f[9];
  // The switches are letters anywhere in the last line, and case matters: L and H act on X, l and
  // h on Y. F wins when E is there too.
  c.XStyle = has('F') ? "F" : has('E') ? "E" : "A";
  c.LogX = has('L');
  c.LogY = has('l');
  c.IntervalXShown = !has('H');
  c.IntervalYShown = !has('h');
  c.AxisLabelsShown = c.AxisLabelsEnabled = has('T');
  PlotSetupHost host;
  // The letter N answers no when asked to allocate a variable; without it the answer is yes. The
  // question about missing data is always answered yes.
  host.AskAllocateVariable = [&has](const std::string&, const std::string&) { return !has('N'); };
  host.AskMissingData = [](const std::string&) { return true; };

  const PlotSetupOkResult r = PlotSetupOk(s, c, host);
  MultiplePlotRec& plot = *s.MPRPtr;
  const PlotInfoRec* curve = plot.PlotWInfo.FirstPlotInfo;
  Result result = Accepted();
  if (!r.Done) {
    // After a refusal the plot may hold neither a curve with points nor a text, and the result
    // must name the field to correct.
    if (curve && curve->NPts != 0) result = NonFinite("a refused entry left a curve");
    else if (!plot.PlotTextList.empty()) result = NonFinite("a refused entry left texts");
    else if (r.Focus == PlotSetupField::None) result = NonFinite("refused without a field to correct");
    else result = Refused("entry refused");
  } else if (!curve || curve->next || r.CurvesMade != 1) {
    result = NonFinite("not one curve");
  } else {
    for (int i = 0; i < 2 && result.What == Outcome::Accepted; ++i) {
      const Boolean log = curve->LogLinear[i] == 1;
      // Limits bound to variables are ordered by the model that sets them.
      const SmallInt* bound = &plot.PlotWInfo.MinMaxVarNo[i == 0 ? 3 : 6];
      const Boolean ordered = bound[0] != 0 || bound[1] != 0 || curve->MaxV[i] > curve->MinV[i];
      if (!std::isfinite(curve->MinV[i]) || !std::isfinite(curve->MaxV[i]) || !ordered ||
          (log && !(curve->MinV[i] > 0)))
        result = NonFinite("limits " + Describe(*curve));
      else if (curve->MajorTicks[i] < 1 || curve->MajorTicks[i] > 1000)
        result = NonFinite("ticks " + std::to_string(curve->MajorTicks[i]));
      else if (curve->PlotDigits[i] < 0 || curve->PlotDigits[i] > 9)
        result = NonFinite("digits " + std::to_string(curve->PlotDigits[i]));
    }
    // The table has ten rows, so the curve's first and last row and its number of points must lie
    // within 1 to 10.
    if (curve->FirstRun < 1 || curve->LastRun > 10 || curve->NPts < 1 || curve->NPts > 10)
      result = NonFinite("rows " + std::to_string(curve->FirstRun) + ".." + std::to_string(curve->LastRun));
  }
  // Disposal waits until here because the checks above read the curve; their messages are already
  // built as text.
  DisposeAllPlotRecords();
  ClearPlotWorkingCopy();
  CloseAllTableStores();
  ClearErrorState();
  return result;
}

}  // namespace fuzz
