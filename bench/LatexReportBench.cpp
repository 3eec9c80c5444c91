// The .tex text of the LaTeX report of a 1,000-equation model: its
// equations, a Solution table of its 1,000 variables, a Parametric table of
// 1,000 runs x 6 columns and two plots (their pictures stand-ins: the plot
// and picture code is timed elsewhere; pdflatex is not run). Prints
// min/median milliseconds of 10 runs.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "reports/latex/LatexReport.h"

using namespace latex;

int main() {
  LatexReportContent c;
  for (int i = 1; i <= 1000; ++i)
    c.Equations += "T_" + std::to_string(i) + " = T_" + std::to_string(i - 1) + " + DELTAT*(1 + x^2)/(2*m_dot) "
                   "{step " + std::to_string(i) + "}\r\n";
  c.HasSolution = true;
  c.Solution.Tables.push_back({});
  for (int i = 1; i <= 1000; ++i) {
    LatexReportEntry e;
    e.Name = "T_" + std::to_string(i);
    e.Value = 300 + i * 0.125L;
    e.DisplayF = DecForm{3, 4};
    e.Units = i % 2 ? "kJ/kg-K" : "m/s^2";
    c.Solution.Tables[0].Items.push_back(e);
  }
  LatexTable t;
  t.Kind = 1;
  t.Name = "Table 1";
  t.Rows = 1000;
  for (int j = 1; j <= 6; ++j) {
    LatexTableColumn col;
    col.Title = "x_" + std::to_string(j) + "\r[kJ/kg]";
    col.VarUnits = "kJ/kg";
    for (int r = 1; r <= 1000; ++r) {
      col.Cells.push_back(std::to_string(r * j) + ".5E-03");
      col.Entered.push_back(j == 1);
    }
    t.Columns.push_back(col);
  }
  c.Tables.push_back(t);
  c.Plots = {LatexPlot{1, "Plot 1", ""}, LatexPlot{2, "Temperatures", "along the pipe"}};
  c.WritePlot = [](Integer, const std::string&, Integer, Boolean) { return true; };
  c.ReportText = "The model has 1,000 equations -> and a table of 1,000 runs; 50% of them {entered}.\r\n";
  LatexReportOptions o;
  o.Settings.TexFileName = "/tmp/bench.tex";
  const std::string folder = std::filesystem::temp_directory_path().string();

  std::vector<double> ms;
  std::size_t bytes = 0;
  for (int run = 0; run < 10; ++run) {
    LatexReportResult r;
    const auto start = BenchClock::now();
    const std::string text = LatexReportText(o, c, folder, r);
    ms.push_back(MsSince(start));
    bytes = text.size();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("latex report text (1,000 equations, 1,000 variables, 1,000-run table, 2 plots; %zu bytes): "
              "min %.1f ms, median %.1f ms\n",
              bytes, ms.front(), ms[ms.size() / 2]);
  return 0;
}
