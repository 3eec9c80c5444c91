// The report writer's text with odd names, strings, units, titles and report
// text still compiles under pdflatex.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <filesystem>

#include "platform/FileNames.h"
#include "reports/latex/LatexReport.h"
#include "reports/ui/LatexRun.h"
#include "support/TempFolder.h"

namespace {

using namespace latex;

// Every entry gets the same display format, 3 and 4, so the cases differ only in name, value,
// units and Show; string and key entries are patched by the caller afterwards.
LatexReportEntry Entry(std::string name, Extended value, std::string units, Integer show = 1) {
  LatexReportEntry e;
  e.Name = std::move(name);
  e.Value = value;
  e.DisplayF = DecForm{3, 4};
  e.Units = std::move(units);
  e.Show = show;
  return e;
}

// The error lines of a LaTeX log with a little context.
std::string LogErrors(const std::string& log) {
  std::string out;
  // Searching for newline plus "!" finds the lines TeX starts with an exclamation mark. The scan
  // resumes two characters on, so errors less than 400 characters apart appear in overlapping
  // excerpts; substr clamps the last one at the end of the log.
  for (std::size_t at = log.find("\n!"); at != std::string::npos; at = log.find("\n!", at + 2))
    out += log.substr(at, 400);
  return out;
}

TEST(LatexReportCompile, OddContentCompiles) {
  const std::string pdflatex = QStandardPaths::findExecutable("pdflatex").toStdString();
  if (pdflatex.empty()) GTEST_SKIP() << "pdflatex is not installed (TeX Live)";
  TempFolder temp;
  // Holds the characters LaTeX treats specially, followed by three lone bytes above 0x7F, which
  // are not valid UTF-8.
  const std::string odd = "50% & {x} #1 $5 _a \\b ~c ^d <e> \"f\" 'g' \xB1 \xE5 \xE9";
  LatexReportContent c;
  c.Equations = "x = 1\r\ns$ = 'a_b & c'\r\n";
  c.HasSolution = true;
  LatexVariablesTable t;
  LatexReportEntry s = Entry("s$", 0, "");
  s.IsString = true;
  s.StringValue = odd;
  t.Items = {Entry("T_in", 300, "K"), s, Entry("DELTAP_dot[3]", -1.5E-12L, "kJ/kg-K", 322),
             Entry("x|o", 1E300L, "m^(1/2)*ohm", 213), Entry("alpha_2_3", 0, "W/m^2-K", 104),
             Entry("Q\\1", 2, "[kW]", 3)};
  c.Solution.Tables = {t};
  LatexVariablesTable key;
  key.Kind = LatexVariablesKind::KeyVariables;
  LatexReportEntry k = Entry("T_in", 300, "K");
  k.KeyDescription = "inlet_temp|" + odd + " _open";
  key.Items = {k};
  c.Solution.Tables.push_back(key);
  c.Solution.TabCount = 2;
  LatexTable table;
  table.Kind = 2;
  table.Name = odd;
  table.Description = odd;
  table.Rows = 2;
  LatexTableColumn col;
  col.Title = odd + "\r[" + odd + "]";
  // Two cells, to match Rows = 2.
  col.Cells = {odd, "2.5E+10"};
  col.BackColour = 3;
  table.Columns = {col, col};
  c.Tables = {table};
  c.ReportText = odd + "\r\n\r\n##01_1_" + odd + "##99 -> <- <->\t\r\n";
  LatexReportOptions o;
  o.Settings.TexFileName = NameFromNative(temp.Path("odd.tex"));
  o.Settings.Title = "Odd \"model\" 50% & {x} #1 $5 _a";
  // The same content runs in both colour modes under one file name, so the second pass overwrites
  // the first .tex.
  for (Boolean color : {false, true}) {
    o.Settings.Color = color;
    const LatexReportResult r = LatexReport(o, c);
    ASSERT_EQ(r.IoCode, 0);
    const LatexRunResult run = RunLatexProgram(pdflatex, r.TexNative, 60000);
    // The log is read only on failure, because gtest evaluates streamed operands just then, and a
    // failed run is the one that keeps its log.
    EXPECT_TRUE(run.Ok) << "colour " << color << ": " << run.Message << "\n"
                        << LogErrors(temp.Read("odd.log"));
  }
}

}  // namespace
