/*
 * Checks the report writer from single entries up to whole files on disk. The first tests build
 * solution and table records in memory, pass them to the section writers and compare pieces of the
 * returned LaTeX. The LatexReportFile tests run the complete report in a temporary folder, where
 * callbacks stand in for the code that draws pictures, and then read the .tex file back. They also
 * cover what a report must leave unchanged: the current folder, and the disk when the output
 * cannot be written.
 */
#include "reports/latex/LatexReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "support/TempFolder.h"
#include "tests/support/WrittenTexts.h"

namespace {

using namespace latex;

// DecForm{1, 1} prints one decimal, so a value of 1 shows as 1.0 in the expected texts. Show is 1
// for an ordinary visible entry and 0 for a hidden one; other numbers select highlights.
LatexReportEntry Entry(std::string name, Extended value, std::string units = "", Integer show = 1) {
  LatexReportEntry e;
  e.Name = std::move(name);
  e.Value = value;
  e.DisplayF = DecForm{1, 1};
  e.Units = std::move(units);
  e.Show = show;
  return e;
}

// Returns the text after the first `from` up to the next `to`, or to the end if `to` does not
// follow. A missing `from` gives a marker text, so the comparison fails with a readable reason.
std::string Between(const std::string& text, std::string_view from, std::string_view to) {
  const auto a = text.find(from);
  if (a == std::string::npos) return "<no " + std::string(from) + ">";
  const auto b = text.find(to, a + from.size());
  return text.substr(a + from.size(), b == std::string::npos ? std::string::npos : b - a - from.size());
}

std::string Solution(const LatexSolution& solution, LatexSettings s = {}) {
  std::string out;
  WriteSolutionSection(out, solution, s);
  return out;
}

// With the default two columns, five entries make two full rows and a half one. The first entry of
// a row is followed by an ampersand, the second by a row end, and the very last by neither,
// because \end{longtable} closes its row.
TEST(LatexReportSolution, EntriesFillRowsOfNColumnsAndTheLastEndsTheTable) {
  LatexVariablesTable t;
  for (const char* n : {"a", "b", "c", "d", "e"}) t.Items.push_back(Entry(n, 1));
  LatexSolution solution;
  solution.Tables = {t};
  const std::string out = Solution(solution);
  // Only the Main tab: no subheading.
  EXPECT_EQ(out.find("subsubsection"), std::string::npos);
  const std::string body = Between(out, "\\begin{longtable}{ll}\n", "\\end{longtable}");
  EXPECT_EQ(body,
            "${a =1.0 \\rm}$ & \n${b =1.0 \\rm}$ \\\\\n${c =1.0 \\rm}$ & \n${d =1.0 \\rm}$ \\\\\n${e =1.0 \\rm}$\n");

  // A hidden last variable: the last written entry keeps its " & ".
  solution.Tables[0].Items.push_back(Entry("f", 1, "", 0));
  solution.Tables[0].Items.push_back(Entry("@hidden", 1));
  EXPECT_NE(Solution(solution).find("${e =1.0 \\rm}$ & \n\\end{longtable}"), std::string::npos);

  // Array elements go to the Arrays table when it is used.
  solution.Tables[0].Items = {Entry("x[1]", 1), Entry("y", 2)};
  solution.UseArrayWindow = true;
  EXPECT_EQ(Between(Solution(solution), "{ll}\n", "\\end"), "${y =2.0 \\rm}$\n");
}

TEST(LatexReportSolution, EntryValuesUnitsAndHighlights) {
  // An entry whose Value is -9999 prints its HoldValue instead, here 300.0.
  LatexReportEntry unknown = Entry("T", -9999);
  unknown.HoldValue = 300;
  LatexReportEntry s = Entry("s$", 0);
  s.IsString = true;
  s.StringValue = "a_b";
  LatexReportEntry big = Entry("N", 2.5E10L);
  big.DisplayF = DecForm{0, 1};
  LatexSolution solution;
  solution.Tables.push_back({});
  solution.Tables[0].Items = {unknown, s, big, Entry("f", 2, "s^-1"), Entry("g", 9.81L, "m/s^2"), Entry("k", 1, "W/m^2-K")};
  LatexSettings settings;
  // One entry to a row, so the checks below do not depend on how the entries share rows.
  settings.SolutionCols = 1;
  const std::string out = Solution(solution, settings);
  EXPECT_NE(out.find("${T =300.0 \\rm}$"), std::string::npos) << out;
  EXPECT_NE(out.find("${s\\$ =\\SC{a\\_b} \\rm}$"), std::string::npos) << out;
  EXPECT_NE(out.find("2.5\\times 10^{10}"), std::string::npos) << out;
  // A minus inside units is written as a boxed hyphen, both in an exponent and between two units,
  // because math mode would set it as a spaced minus sign.
  EXPECT_NE(out.find("\\rm\\left[s^{ \\mbox{-} 1}\\right]}$"), std::string::npos) << out;
  EXPECT_NE(out.find("\\rm\\left[m/s^{2}\\right]}$"), std::string::npos) << out;
  EXPECT_NE(out.find("\\left[W/m^{2} \\mbox{-} K\\right]"), std::string::npos) << out;

  // Show 322: green text on silver, underlined; without colour only the underline.
  const LatexReportEntry shown = Entry("x", 1, "m", 322);
  // With colour the value and the units each get their own colour group and a blank comes before
  // the units; without colour both groups and that blank disappear, as the next check shows.
  EXPECT_EQ(VariableEntryText(shown, true),
            "\\colorbox{silver}{$\\underline{x ={\\color{green}1.0} \\rm\\ {\\color{blue} \\left[m\\right]}}$}");
  EXPECT_EQ(VariableEntryText(shown, false), "$\\underline{x =1.0 \\rm\\left[m\\right]}$");
  // Show 4 draws a frame around the whole formula, while -3 sets it in bold inside the dollar
  // signs.
  EXPECT_EQ(VariableEntryText(Entry("x", 1, "", 4), false), "\\fbox{$x =1.0 \\rm$}");
  EXPECT_EQ(VariableEntryText(Entry("x", 1, "", -3), false), "$\\bf{x =1.0 \\rm}$");
  EXPECT_EQ(EntryUnitsText("kJ/kg*K", false), "\\left[kJ/kg \\! \\cdot \\!K\\right]");
  EXPECT_EQ(EntryUnitsText("Ohm", false), "\\left[\\Omega\\right]");
}

// Four tables of different kinds go through one call. With several tabs and local variables shown,
// even the main table gets a heading, which the single table of the first test does not.
TEST(LatexReportSolution, TabsHeadingsKeyVariablesAndUncertainty) {
  LatexSolution solution;
  solution.TabCount = 4;
  solution.ShowLocal = true;
  LatexVariablesTable main;
  main.Items = {Entry("a", 1)};
  LatexVariablesTable key;
  key.Kind = LatexVariablesKind::KeyVariables;
  LatexReportEntry k = Entry("Q", 5);
  // The bar parts the description into lines. The second line goes into a table row of its own
  // with an empty first cell, so it stands below the first.
  k.KeyDescription = "heat to T_in end|second line";
  key.Items = {k, Entry("@x", 1)};
  LatexVariablesTable module;
  module.Kind = LatexVariablesKind::Module;
  module.BlockName = "Pump";
  module.Instance = 2;
  module.CallStatement = "CALL Pump(1: W)";
  module.Items = {Entry("W", 3)};
  LatexVariablesTable unc;
  unc.Kind = LatexVariablesKind::Uncertainty;
  LatexUncertaintyResult y{Entry("Y", 10)};
  y.Y.UncertaintyValue = 0;
  LatexUncertaintyTerm term{Entry("X", 300)};
  term.X.UncertaintyValue = 0.01L;
  // A relative uncertainty is a fraction of the value: 0.01 of 300 is 3. Times the partial
  // derivative 2 this adds 6 to the uncertainty of Y.
  term.X.RelativeUncertainty = true;
  term.Partial = 2;
  y.Terms = {term};
  // Copied after the terms are set, so both results hold the same measured variable and differ in
  // the uncertainty of Y alone: 0, which cannot serve as a divisor, and 6.
  LatexUncertaintyResult y2 = y;
  y2.Y.UncertaintyValue = 6;
  unc.Uncertainty = {y, y2};
  solution.Tables = {main, key, module, unc};
  const std::string out = Solution(solution);
  EXPECT_NE(out.find("\\subsubsection*{Variables in Main program}\n\\vspace{-0.18 in}\n"), std::string::npos);
  EXPECT_NE(out.find("\\subsubsection*{Key Variables}\n\\vspace{-0.18 in}\n"), std::string::npos);
  EXPECT_NE(out.find("${Q =5.0 \\rm}$ & \nheat to T$_in$ end\\\\ & second line \\\\\n\\end{longtable}"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("@x"), std::string::npos);
  EXPECT_NE(out.find("\\subsubsection*{Variables in Module Pump:2  (CALL Pump(1: W))}\n\\vspace{-0.2in}"),
            std::string::npos);
  // A calculated variable without uncertainty: its measured variables' share is 0.
  EXPECT_NE(out.find("\\hspace{0.5in}\n0.00 \\%"), std::string::npos) << out;
  // 100 (2 * 0.01 * 300)^2 / 6^2 = 100 %.
  EXPECT_NE(out.find("\\hspace{0.5in}\n100.00 \\%"), std::string::npos) << out;
  EXPECT_NE(out.find("${{\\partial} Y  / {\\partial }X  = 2.0 \\rm}$ & "), std::string::npos) << out;
}

// Builds a table whose cell in row i and column j holds i*j, so a misplaced cell shows by its
// number. The carriage return in the title parts the name from the units.
LatexTable Table(Integer kind, Integer columns, Integer rows) {
  LatexTable t;
  t.Kind = kind;
  t.Name = "Table 1";
  t.Rows = rows;
  for (Integer j = 1; j <= columns; ++j) {
    LatexTableColumn c;
    c.Title = "x_" + std::to_string(j) + "\r[m/s]";
    c.VarUnits = "m/s";
    // One cell more than there are rows: the extra one holds the column's sum and is printed when
    // SumRow is set.
    for (Integer i = 1; i <= rows + 1; ++i) c.Cells.push_back(std::to_string(i * j));
    // The first column alone is marked as entered; the other columns count as calculated.
    c.Entered.assign(std::size_t(rows), j == 1);
    t.Columns.push_back(c);
  }
  return t;
}

TEST(LatexReportTables, ColumnRangesRowsCellsAndColours) {
  LatexReportContent content;
  LatexSettings s;
  std::string out;
  // Twelve columns are split by the default of eight to a table. The first part has the row number
  // and columns 1 to 8, nine in all; the second has the row number and columns 9 to 12, five in
  // all. That is why x_9 follows "Row &" again.
  WriteTable(out, Table(2, 12, 2), content, s);
  EXPECT_NE(out.find("\\subsection*{Lookup Table:"), std::string::npos);
  EXPECT_NE(out.find("\\begin{longtable}{|ccccccccc}"), std::string::npos);
  EXPECT_NE(out.find("\\cline{1-9}"), std::string::npos);
  EXPECT_NE(out.find("\\begin{longtable}{|ccccc}"), std::string::npos);
  EXPECT_NE(out.find("\\cline{1-5}"), std::string::npos);
  EXPECT_NE(out.find("Row & $x_{9} $ & "), std::string::npos) << out;
  EXPECT_NE(out.find(" & $\\rm {\\color{blue} \\left[m/s\\right] }$ & "), std::string::npos) << out;
  EXPECT_EQ(out.find("Sum"), std::string::npos);

  LatexTable p = Table(1, 1, 2);
  p.SumRow = true;
  // Two data cells and the sum cell. The blank second cell checks that a cell without a value
  // still gets its colours, and the percent sign in the third checks escaping.
  p.Columns[0].Cells = {"2.5E+10", " ", "50%"};
  content.PrintHiliteTable = {1, 2};
  content.HiliteTableColorNo = {2, 1};
  s.Color = true;
  // Row 1 has colour 0 and falls back to the column's background, aqua. Row 2 has a colour of its
  // own, which wins over the column's and gives yellow. The sum row takes the column's colour too.
  p.RowColours = {0, 3};
  p.Columns[0].BackColour = 1;
  // WriteTable appends, so the text of the previous table has to go before the next one is
  // checked.
  out.clear();
  WriteTable(out, p, content, s);
  EXPECT_NE(out.find("Run & $x_{1} $ \\\\\n"), std::string::npos) << out;
  EXPECT_NE(out.find("1 & \\colorbox{aqua}{{\\color{red} \\bf 2.5\\mbox{E10} \\rm}} \\\\\n"), std::string::npos) << out;
  // An empty cell keeps its colour group.
  EXPECT_NE(out.find("2 & \\colorbox{yellow}{{\\color{red} \\bf   \\rm}} \\\\\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Sum &\\colorbox{aqua}{50\\%}\n\\end{longtable}"), std::string::npos) << out;

  // Arrays rows are numbered from the table's first index.
  LatexTable a = Table(3, 1, 2);
  // Numbering starts at 0, so the two rows are labelled 0 and 1 while their cells still hold 1 and
  // 2.
  a.FirstRowNumber = 0;
  a.Columns[0].AutoUnits = "kPa";
  out.clear();
  WriteTable(out, a, content, LatexSettings{});
  EXPECT_NE(out.find("\n0 & 1 \\\\\n1 & 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("{\\color{purple} \\left[kPa\\right] }"), std::string::npos) << out;
}

// Longer signs must be recognised before their parts: <-> becomes one double arrow, not a
// less-than sign and a right arrow. A line break at the very start gets an empty box first,
// because LaTeX refuses \newline where there is no line to end.
TEST(LatexReportText, ReportTextAndPictureNames) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a -> b", "a $\\rightarrow$ b"},
      {"50%", "50$\\%$"},
      {"a <-> b < c", "a $\\leftrightarrow$ b $<$ c"},
      {"cost $5 & {x} #1", "cost $\\$$5 $\\&$ $\\{$x$\\}$ $\\#$1"},
      {"C:\\dir", "C:$\\backslash$dir"},
      {"one\r\ntwo", "one\\newline\ntwo"},
      {"\r\nfirst", "\\mbox{}\\newline\nfirst"},
      {"\xB1 1", "$\\pm$ 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportTextToLaTeX(c.in), c.out) << c.in;

  // The picture name drops the folder and the extension. Hyphens, blanks and number signs are
  // removed and a dot inside the name becomes an underscore, so "a.b #c" gives a_bc.
  EXPECT_EQ(PictureFileName("/w/my-model.tex", "_P1.jpg"), "mymodel_P1.jpg");
  EXPECT_EQ(PictureFileName("/w/a.b #c.tex", "_D.jpg"), "a_bc_D.jpg");
  // A width that is no number, or a negative one, falls back to 6in; a usable one keeps its unit.
  EXPECT_EQ(PictureWidth("abc", "in"), "6in");
  EXPECT_EQ(PictureWidth("12.7", "cm"), "12.7cm");
  EXPECT_EQ(PictureWidth("-1", "in"), "6in");
}

// Each test gets a fresh temporary folder. Options() turns a name in it into the path form the
// settings hold, so the report writes nowhere else.
class LatexReportFile : public ::testing::Test {
 protected:
  LatexReportOptions Options(const std::string& name) {
    LatexReportOptions o;
    o.Settings.TexFileName = NameFromNative(temp.Path(name));
    return o;
  }
  TempFolder temp;
};

TEST_F(LatexReportFile, SectionsInOrderPicturesAndTheCurrentFolderKept) {
  // The folder "new" does not exist yet; the report has to make this one missing level itself.
  LatexReportOptions o = Options("new/my-model.tex");
  o.Settings.DiagramWidth = "abc";
  LatexReportContent c;
  c.Equations = "x = 1\r\n";
  c.HasDiagram = true;
  c.HasSolution = true;
  c.Solution.Tables.push_back({});
  c.Solution.Tables[0].Items = {Entry("x", 1)};
  c.Tables = {Table(1, 2, 2)};
  c.Plots = {LatexPlot{2, "Plot 2", "about\r\nit"}};
  // The number carried between the ## marks must reach the report text as a plain 12.5.
  c.ReportText = "Q = ##01_1_12.5##99 W";
  std::vector<std::string> written;
  // The report passes the path and the caller makes the file. Its content does not matter here,
  // since the .tex file refers to the picture by name only.
  c.WriteDiagram = [&](const std::string& native, Integer quality, Boolean colour) {
    EXPECT_EQ(quality, 75);
    written.push_back(native);
    WriteFileText(native, "jpg");
    return true;
  };
  c.WritePlot = [&](Integer n, const std::string& native, Integer, Boolean) {
    written.push_back(native);
    WriteFileText(native, "jpg");
    // Whatever the picture code does to the current folder is undone.
    EXPECT_TRUE(SetCurrentFolderNative(temp.Root()));
    EXPECT_EQ(chdir(temp.Root().c_str()), 0);
    return true;
  };
  const std::string folder = CurrentFolderNative();
  const auto processFolder = std::filesystem::current_path();
  const LatexReportResult r = LatexReport(o, c);
  ASSERT_EQ(r.IoCode, 0);
  EXPECT_EQ(CurrentFolderNative(), folder);
  EXPECT_EQ(std::filesystem::current_path(), processFolder);
  // The diagram comes before the plots, and the plot's window number, 2, is used in its file name.
  // The pictures lose the hyphen of my-model while the .tex file keeps it.
  EXPECT_EQ(written, (std::vector<std::string>{temp.Path("new/mymodel_D.jpg"), temp.Path("new/mymodel_P2.jpg")}));
  EXPECT_EQ(r.Pictures, written);

  const std::string tex = temp.Read("new/my-model.tex");
  std::size_t at = 0;
  for (const char* part : {"\\begin{document}", "{\\includegraphics[width=6in,keepaspectratio]{mymodel_D.jpg}}",
                           "\\subsection*{Equations}", "\\subsection*{Solution}", "\\subsection*{Parametric Table:",
                           "\\subsection*{Plot Window 2:", "about \\newline it\n\\newline\n",
                           "{\\centerline{\\includegraphics[width=5.0in,keepaspectratio]{mymodel_P2.jpg}}}",
                           "\\subsection*{Report}\nQ = 12.5 W\n", "\\end{document}\n"}) {
    // Each search starts where the previous part was found, so a part that stands too early in the
    // file is missed and the test fails. This is what checks the order of the sections.
    const auto found = tex.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n" << tex;
    at = found;
  }
  EXPECT_EQ(tex.find("endlandscape"), std::string::npos);
}

// A report whose text holds a character the code page lacks is UTF-8 and its
// preamble says so; code page 1252 text alone stays code page 1252.
TEST_F(LatexReportFile, TheTexFileIsInTheEncodingItsPreambleNames) {
  for (const auto& t : WrittenTexts) {
    SCOPED_TRACE(t.Utf8);
    // If the expected bytes equal the UTF-8 spelling, the file is UTF-8 and the preamble must name
    // utf8; otherwise the text was converted to code page 1252 and ansinew must be named.
    const std::string input = std::string_view(t.Utf8) == t.Bytes ? "utf8" : "ansinew";
    LatexReportContent c;
    c.ReportText = "T = " + NameFromUtf8(t.Utf8);
    ASSERT_EQ(LatexReport(Options("r.tex"), c).IoCode, 0);
    const std::string tex = temp.Read("r.tex");
    EXPECT_NE(tex.find("\\usepackage[" + input + "]{inputenc}\n"), std::string::npos) << tex;
    EXPECT_NE(tex.find("T = " + std::string(t.Bytes) + "\n"), std::string::npos) << tex;
    EXPECT_EQ(tex.find('\x81'), std::string::npos);
  }
}

// A .tex file that cannot be written: the I/O code, and no file of the
// report left behind.
TEST_F(LatexReportFile, UnwritableOutputLeavesNothing) {
  // A folder stands where the .tex file would go.
  temp.MakeFolder("out/a.tex");
  LatexReportContent c;
  c.HasDiagram = true;
  // The picture is really written, so there is a file the failed report has to delete again.
  c.WriteDiagram = [](const std::string& native, Integer, Boolean) {
    WriteFileText(native, "jpg");
    return true;
  };
  LatexReportResult r = LatexReport(Options("out/a.tex"), c);
  EXPECT_NE(r.IoCode, 0);
  EXPECT_TRUE(r.Pictures.empty());
  EXPECT_FALSE(std::filesystem::exists(temp.Path("out/a_D.jpg")));
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path("out/a.tex")));

  // A folder two levels down is not made; a file is no folder.
  EXPECT_EQ(LatexReport(Options("x/y/a.tex"), c).IoCode, 3);
  EXPECT_FALSE(std::filesystem::exists(temp.Path("x")));
  temp.Write("plain", "x");
  EXPECT_EQ(LatexReport(Options("plain/a.tex"), c).IoCode, 3);

  if (geteuid() == 0) return;  // root writes into any folder
  temp.MakeFolder("locked");
  // Reading and entering stay allowed but writing does not, so creating a file in the folder
  // fails.
  std::filesystem::permissions(temp.Path("locked"),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  r = LatexReport(Options("locked/a.tex"), c);
  // EXPECT rather than ASSERT: the test has to go on after a failure so that the permissions are
  // given back below.
  EXPECT_NE(r.IoCode, 0);
  std::filesystem::permissions(temp.Path("locked"), std::filesystem::perms::owner_all);
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path("locked")));
}

}  // namespace
