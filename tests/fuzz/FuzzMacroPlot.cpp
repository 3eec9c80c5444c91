// The plot, window and program commands of macros: the bytes are macro
// lines run against a Lookup table 'T' of three columns. No program is
// started (the host only notes RUN). Afterwards the current plot is one of
// the plots, every curve holds the points it counts, every plot rectangle
// has a positive size and every caption fits its tab.
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "documents/DocumentReset.h"
#include "fuzz/FuzzCore.h"
#include "fuzz/FuzzMacroHost.h"
#include "macro/MacroHost.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroPlotHost.h"
#include "platform/FileNames.h"
#include "plots/PlotWindowState.h"
#include "plots/XYZPlotSetup.h"
#include "tables/TableStore.h"

namespace fuzz {

namespace {

// The host asks for a stop at its 401st ProcessMessages call, which ends a macro that loops.
constexpr int MaxPlotStatements = 400;

class NoProgramPlotHost : public TMacroPlotHost {
 public:
  // Yes for every kind of window, so a command that asks first is not turned away here.
  Boolean WindowAvailable(MacroWindow) override { return true; }
  Boolean RunProgram(const std::string& commandLine) override {
    ++runs;
    return true;
  }
  int runs = 0;
};

std::string PlotFault() {
  // Plots are numbered from 1 and 0 means none: with three plots, 0 to 3 pass and 4 is a fault.
  if (CurrentPlotNo < 0 || CurrentPlotNo > static_cast<Integer>(PlotList.size())) return "no such current plot";
  for (const auto& plot : PlotList) {
    if (!plot) return "an empty plot slot";
    if (plot->UserCaption.str().size() > 80) return "a caption longer than its tab";
    const SmallRect& r = plot->PlotWInfo.PlotClipRect;
    // Equal edges already fail, so a rectangle needs at least one unit each way.
    if (r.Right <= r.Left || r.Bottom <= r.Top) return "a plot rectangle of no size";
    // Both coordinate arrays must hold at least NPts values; 8 points with 7 values in either is a
    // fault, while spare values are fine. NPts is tested for being positive before the cast, since
    // a negative count would become a huge size.
    for (const PlotInfoRec* c = plot->PlotWInfo.FirstPlotInfo; c; c = c->next)
      for (int j = 0; j < 2; ++j)
        if (c->NPts > 0 && c->XYData[j].size() < static_cast<std::size_t>(c->NPts)) return "a curve short of points";
  }
  return {};
}

std::vector<std::string> SplitPlotMacroLines(const std::string& bytes) {
  // Starts with one line, so empty input gives a single empty line, and a newline at the end adds
  // an empty last one. Carriage returns are dropped wherever they stand.
  std::vector<std::string> lines(1);
  for (char c : bytes) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  return lines;
}

}  // namespace

std::vector<std::string> MacroPlotSeeds() {
  return {
      "NEWPLOT TABLE='T' X=c1 Y=c2 2..9 LINE 2 SYMBOL 3 SYMBOLSIZE 12 COLOR Red LEGEND\n"
      "OVERLAYPLOT NAME='Plot 1' X=c1 Y=c3 RIGHT\nRENAMEPLOT 1 'First'\nDUPLICATEPLOT 'First' 'Copy'\n",
      "NEWPLOT TABLE=LOOK1 X=c1 Y=c2\nMODIFYPLOT NAME='Plot 1' WIDTH=15 CM HEIGHT=4 IN GRIDCOLOR=Navy\n"
      "ADDPLOTTEXT 1 0.5 0.5 'Hello' 12 BOLD Red\nDELETEPLOT 'No such plot'\nDELETEPLOT 1\n",
      "NEWCONTOURPLOT NAME='Z' TABLE='T' X=c1 Y=c2 Z=c3 TYPE=ColorBands LEGEND=YES RESOLUTION=12 ZMIN=0 ZMAX=8\n"
      "NEWCONTOURPLOT  TABLE='T'  X=c1  Y=c2  Z=c3  TYPE=  LEGEND=NO  RESOLUTION=0\n",
      "NEWPLOT TABLE='T' X=c1 Y=c2\nMODIFYAXIS X NAME='Plot 1' AUTOSCALE MIN=0 MAX=10 INT=2 FORMAT=F2 STYLE=BOLD\n"
      "SHOW PLOT 1\nSHOWWINDOW PARAMETRIC 'T'\nHIDE PLOT\nSHOW PROGRESS\n",
      "NewPlot Name='Joe''s' Table='T'  X=c1  Y=c2\nDuplicatePlot 'Joe''s' 'it''s'\nShowWindow Plot 'it''s'\n"
      "ModifyPlot Name='Joe''s' Width=5 in Height=4 in\nDeletePlot 'it''s'\nDeletePlot 'Joe's'\n",
      "PROPPLOT AIRH2O PSY 0 0 P=101.3 MOLLIER\nPROPPLOT STEAM TS 11 1 2 3 4 5 6 7 8 9 10 11 0\nRUN 'tool' x\n"
      "RUN 'odd\n",
  };
}

Result MacroPlotTarget(const std::string& bytes) {
  // Plots, tables and the current folder are global, so they are reset before the run and again
  // after it; otherwise one input's result could depend on the input before it.
  ResetForNewDocument();
  ClearErrorState();
  DisposeAllPlotRecords();
  ClearPlotWorkingCopy();
  CurrentPlotNo = 0;
  ResetXYZSetupMemory();
  SetCurrentFolder(ScratchWorkingFolder());
  TTableStore* store = OpenTableStore(TableKindLookup);
  MultipleTableRec* t = store->AddTable("T", 36, 0);
  TDataLink* columns[3];
  const char* titles[3] = {"c1", "c2", "c3"};
  for (int k = 0; k < 3; ++k) columns[k] = store->AppendColumn(t, titles[k], 0);
  for (int r = 0; r < 36; ++r) {
    // The integer division lays the 36 rows out as a full 6 by 6 grid, with c1 and c2 each running
    // from 0 to 5. Row 13 gives u = 2, v = 1 and c3 = 2 * 2 + 1 = 5, so contour commands get a
    // value at every grid point.
    const Extended u = r / 6, v = r % 6;
    columns[0]->Data[static_cast<std::size_t>(r)] = u;
    columns[1]->Data[static_cast<std::size_t>(r)] = v;
    columns[2]->Data[static_cast<std::size_t>(r)] = u * u + v;
  }
  store->SelectTable(1);
  FuzzMacroHost host(MaxPlotStatements);
  NoProgramPlotHost plots;
  SetMacroHost(&host);
  SetMacroPlotHost(&plots);
  RunMacroText(SplitPlotMacroLines(bytes), ScratchWorkingFolder() + "/plots.zmf");
  // The error is copied here, before the cleanup below can change it.
  const Integer runError = ErrorNo;
  const std::string message = runError > 0 ? ErrorText.str() : std::string();
  // Has to run before the plots are disposed of, or there would be nothing left to check.
  const std::string fault = PlotFault();
  // A stop asked for by the statement limit must not carry over into the next input.
  MacroRun.StopRequested = false;
  AbortFlag = false;
  // Both hosts live on this function's stack, so the global pointers are cleared before it
  // returns.
  SetMacroPlotHost(nullptr);
  SetMacroHost(nullptr);
  DisposeAllPlotRecords();
  ClearPlotWorkingCopy();
  CurrentPlotNo = 0;
  ResetXYZSetupMemory();
  CloseAllTableStores();
  SetCurrentFolder(ScratchFolder());
  // A broken plot state outranks the macro's own error, which is an ordinary refusal for fuzzed
  // text.
  if (!fault.empty()) return NonFinite(fault);
  return runError > 0 ? Refused(message) : Accepted();
}

}  // namespace fuzz
