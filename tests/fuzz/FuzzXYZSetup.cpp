// The X-Y-Z plot set-up's readers of typed rows, columns, limits, levels and
// the resolution: the input is the dialog's entries, one a line (first row,
// last row, x minimum, maximum, y minimum, maximum, z minimum, maximum,
// interval, first and last column and row of a 2-D block, resolution, then
// letters for the switches). OK either makes a plot whose curves hold
// finite values or stops at a message with no plot left behind.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "fuzz/FuzzCore.h"
#include "macro/ContourMacroLines.h"
#include "plots/PlotWindowState.h"
#include "plots/XYZPlotSetup.h"
#include "tables/TableStore.h"

namespace fuzz {

namespace {

std::vector<std::string> Fields(const std::string& bytes) {
  std::vector<std::string> fields(15);
  std::size_t k = 0;
  for (char c : bytes) {
    if (c == '\n') {
      if (++k == fields.size()) break;
    } else if (fields[k].size() < 300) {
      fields[k] += c;
    }
  }
  return fields;
}

Integer IntOr(const std::string& text, Integer fallback) {
  Integer v = 0;
  return TryShortStrToInt(text, v) ? v : fallback;
}

}  // namespace

std::vector<std::string> XYZSetupEntrySeeds() {
  return {"1\n36\n-2\n2\n-2\n2\n0\n8\n1\n1\n6\n1\n6\n15\n",
          "1\n36\n-2\n2\n-2\n2\n0\n8\n0.5\n1\n6\n1\n6\n0\nB",
          "1\n36\n-2\n2\n-2\n2\n0\n8\n0.5\n1\n6\n1\n6\n101\nGQ",
          "1\n36\n-2\n2\n-2\n2\n0\n8\n1\n1\n6\n1\n6\n15\nS",
          "1\n36\n0.1\n2\n0.1\n2\n0\n8\n1\n1\n6\n1\n6\n15\nPLl",
          "1\n6\n1\n6\n1\n6\n0\n8\n1\n1\n6\n1\n6\n15\nT",
          "1\n6\n1\n6\n1\n6\n0\n8\n1\n2\n4\n1\n5\n15\nTS",
          "1\n36\n-2\n2\n-2\n2\n0\n10\n0.1\n1\n6\n1\n6\n15\n",
          "0\n36\nxlo\n2\n-2\n2\n0\n8\n1\n1\n6\n1\n6\n15\n",
          "1\n36\n-1E+4000\n1E+4000\n-2\n2\n0\n8\n1e-9\n1\n6\n1\n6\n-7\nB"};
}

Result XYZSetupEntriesTarget(const std::string& bytes) {
  const std::vector<std::string> f = Fields(bytes);
  const std::string& flags = f[14];
  auto has = [&flags](char c) { return flags.find(c) != std::string::npos; };

  DisposeAllPlotRecords();
  ClearPlotWorkingCopy();
  CloseAllTableStores();
  DisposeAllModelRecords();
  CreateMainBlock();
  ClearErrorState();
  ResetXYZSetupMemory();
  CurrentPlotNo = 0;
  // Six columns of six rows: x, y, z of a 6 x 6 lattice in the first three
  // (36 rows would not fit), and a block z = x^2 + y^2 over every column.
  TTableStore* store = OpenTableStore(TableKindLookup);
  MultipleTableRec* table = store->AddTable("T", 36, 0);
  std::vector<TDataLink*> links;
  for (int k = 0; k < 6; ++k) links.push_back(store->AppendColumn(table, "c" + std::to_string(k + 1), 0));
  for (int r = 0; r < 36; ++r) {
    const Extended u = -2 + 0.8L * (r / 6), v = -2 + 0.8L * (r % 6);
    links[0]->Data[static_cast<std::size_t>(r)] = u;
    links[1]->Data[static_cast<std::size_t>(r)] = v;
    links[2]->Data[static_cast<std::size_t>(r)] = u * u + v * v;
    for (int k = 3; k < 6; ++k) links[static_cast<std::size_t>(k)]->Data[static_cast<std::size_t>(r)] = u * k - v;
  }

  ContourSetupState s;
  XYZSetupMemory.TableKind = TableKindLookup;
  s.Activate();
  ContourSetupControls c;
  c.FirstRow = IntOr(f[0], 0);
  c.LastRow = IntOr(f[1], 0);
  c.MinX = f[2];
  c.MaxX = f[3];
  c.MinY = f[4];
  c.MaxY = f[5];
  c.MinZ = f[6];
  c.MaxZ = f[7];
  c.IntervalZ = f[8];
  c.FirstCol2D = f[9];
  c.LastCol2D = f[10];
  c.FirstRow2D = f[11];
  c.LastRow2D = f[12];
  c.Resolution = IntOr(f[13], 15);
  c.Kind = has('P')   ? XYZPlotKind::Points
           : has('S') ? XYZPlotKind::Surface
           : has('G') ? XYZPlotKind::Gradient
           : has('B') ? XYZPlotKind::Bands
                      : XYZPlotKind::Lines;
  c.TwoD = has('T');
  c.LogX = has('L');
  c.LogY = has('l');
  c.Legend = has('g');
  c.Method = has('Q') ? 1 : 0;
  c.Smoothing = has('s') ? 5 : 0;
  ContourSetupHost host;
  host.AskMissingData = [](const std::string&) { return true; };

  const ContourSetupOkResult r = ContourSetupOk(s, c, host);
  Result result = Accepted();
  if (!r.Done || !r.PlotMade) {
    if (!PlotList.empty())
      result = NonFinite("a refusal left a plot");
    else if (r.Done)
      result = Refused("no level crosses the data");
    else
      result = Refused("entry refused");
  } else if (PlotList.size() != 1 || !PlotList[0]->PlotWInfo.FirstPlotInfo) {
    result = NonFinite("not one plot with curves");
  } else {
    for (const PlotInfoRec* p = PlotList[0]->PlotWInfo.FirstPlotInfo; p && result.What == Outcome::Accepted;
         p = p->next) {
      if (p->NPts < 1 || p->XYData[0].size() != static_cast<std::size_t>(p->NPts) ||
          p->XYData[1].size() != static_cast<std::size_t>(p->NPts))
        result = NonFinite("curve arrays do not match NPts");
      for (int a = 0; a < 2 && result.What == Outcome::Accepted; ++a) {
        if (!std::isfinite(p->MinV[a]) || !std::isfinite(p->MaxV[a]) || !(p->MaxV[a] > p->MinV[a]))
          result = NonFinite("limits");
        for (Extended v : p->XYData[a])
          if (!std::isfinite(v)) {
            result = NonFinite("a value that is no number");
            break;
          }
      }
    }
  }
  DisposeAllPlotRecords();
  ClearPlotWorkingCopy();
  CloseAllTableStores();
  ResetXYZSetupMemory();
  CurrentPlotNo = 0;
  ClearErrorState();
  return result;
}

std::vector<std::string> ContourMacroSeeds() {
  return {"NEWCONTOURPLOT  TABLE='T'  X=c1  Y=c2  Z=c3  TYPE=Isometric  LEGEND=NO  RESOLUTION=15",
          "NEWCONTOURPLOT  TABLE='T'  X=c1  Y=c2  Z=  TYPE=Surface  LEGEND=YES  RESOLUTION=101  YMAX=2.5",
          "NEWCONTOURPLOT  TABLE='T'  X=c1  Y=c2  Z=c3  TYPE=  LEGEND=NO  RESOLUTION=0  XMIN=-2  ZINT=0.5",
          "newcontourplot  table='a b'  x=c1  y=c2  z=c3  type=points  legend=yes  resolution=7"};
}

// A line read back names a table and keeps its resolution on the track
// bar; anything else is refused with its fault named.
Result ContourMacroTarget(const std::string& bytes) {
  ContourMacroRequest r;
  std::string problem;
  if (!ReadContourMacroLine(bytes, r, problem))
    return problem.empty() ? NonFinite("refused unnamed") : Refused(problem);
  if (r.Table.empty() || r.Resolution < 0 || r.Resolution > XYZResolutionMax) return NonFinite("out of range");
  return Accepted();
}

}  // namespace fuzz
