// Linear regression of a Lookup column on nine others, order 2 with cross
// terms (55 coefficients), over 2,000 rows: the normal equations from the
// cells, their solution and the statistics. Prints the minimum and median
// time of a fit.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchTiming.h"
#include "analysis/LinearRegression.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "tables/TableStore.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  constexpr Integer Rows = 2000, Vars = 9;
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "T", Rows, Vars + 1);
  if (!t) return 1;
  // Columns 1..9 a smooth spread of values, column 10 a quadratic of them with a little noise.
  std::vector<TDataLink*> links;
  for (TDataLink* l = t->FirstLink; l; l = l->Next) links.push_back(l);
  for (Integer r = 0; r < Rows; ++r) {
    Extended y = 1;
    for (Integer v = 0; v < Vars; ++v) {
      const Extended x = std::sin(0.37L * (r + 1) * (v + 1)) + 0.01L * v;
      links[static_cast<std::size_t>(v)]->Data[static_cast<std::size_t>(r)] = x;
      y += (v + 1) * x + 0.1L * x * x;
    }
    links[Vars]->Data[static_cast<std::size_t>(r)] = y + 1e-3L * std::cos(1.3L * r);
  }
  TLinearRegression m;
  for (Integer c = 1; c <= Vars + 1; ++c) m.ColumnNames.push_back("C" + std::to_string(c));
  m.Cell = TableCellReader(TableKindLookup);
  m.DepVar = Vars;
  for (Integer v = 0; v < Vars; ++v) m.IndepVar.push_back(v);
  m.PolyOrder = 2;
  m.doCrossTerms = true;
  m.FirstPt = 1;
  m.LastPt = Rows;
  m.MakeEqn(false);
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = BenchClock::now();
    if (!m.DoFit()) {
      std::printf("fit failed: %s\n", GetMessageText(ErrorNo).c_str());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("regression %d rows x %d columns, %d coefficients: min %.2f ms, median %.2f ms (%d fits), R2 %.6f%%\n",
              Rows, Vars, m.NCoef + 1, ms.front(), ms[ms.size() / 2], runs, static_cast<double>(m.R2));
  return 0;
}
