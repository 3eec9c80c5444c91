// The LaTeX preamble, the macro expansion of clipboard text, and LaTeX runs
// that prove the generated text compiles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "reports/latex/LatexEquations.h"
#include "reports/latex/LatexPreamble.h"
#include "reports/latex/LatexText.h"
#include "units/UnitsList.h"

using namespace latex;

namespace {

// The writer appends to its output, so the string starts empty and a caller can compare the whole
// preamble with EXPECT_EQ.
std::string Preamble(const LatexPageSettings& settings) {
  std::string out;
  WriteLatexPreamble(out, settings);
  return out;
}

bool Has(const std::string& text, std::string_view what) { return text.find(what) != std::string::npos; }

// Takes its argument by value because ExpandLaTeXMacros rewrites the string in place; the caller's
// text is left alone.
std::string Expanded(std::string line) {
  ExpandLaTeXMacros(line);
  return line;
}

// The shell's lookup returns 0 when the program is found. Any other result, including a shell that
// cannot run, makes the compile tests skip instead of fail.
bool HavePdflatex() { return std::system("command -v pdflatex >/dev/null 2>&1") == 0; }

// Runs pdflatex on the document in a fresh folder; true when it made a PDF.
bool Compiles(const std::string& name, const std::string& document, std::string& log) {
  // The process id keeps test runs going on at the same time apart, and the name keeps the two
  // compile tests of one process apart.
  const auto dir = std::filesystem::temp_directory_path() / ("zov-latex-" + name + "-" + std::to_string(::getpid()));
  // A failed run leaves its folder behind, and the landscape loop uses one name twice. An old
  // doc.pdf would satisfy the exists check below, so the folder is emptied first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    // The inner block closes the stream, so the text is on disk before pdflatex opens it. Binary
    // mode keeps the line ends and the high bytes as generated.
    std::ofstream f(dir / "doc.tex", std::ios::binary);
    f << document;
  }
  // The cd makes the log and the PDF land in the test's folder. With halt-on-error the first LaTeX
  // error ends the run with a nonzero code, and the empty standard input keeps pdflatex from
  // waiting for an answer.
  const std::string command = "cd '" + dir.string() +
                              "' && pdflatex -interaction=nonstopmode -halt-on-error doc.tex </dev/null >/dev/null 2>&1";
  const int rc = std::system(command.c_str());
  // The log is read before the folder may be deleted. If pdflatex wrote none, the log comes back
  // empty.
  std::ifstream l(dir / "doc.log", std::ios::binary);
  log.assign(std::istreambuf_iterator<char>(l), {});
  const bool ok = rc == 0 && std::filesystem::exists(dir / "doc.pdf");
  // After a failure the folder stays, with doc.tex and doc.log to look at.
  if (ok) std::filesystem::remove_all(dir);
  return ok;
}

// A model exercising the rewrites, with every property function.
std::string SampleModel() {
  std::string text =
      "\"!Sample model with alpha, x_1 -> y and 50%\"\r\n"
      "DeltaT = 10 [K]\r\n"
      "m_dot_in = 2.5E-3 [kg/s] \"the flow & more\"\r\n"
      "y = (a+b)/c + sinh(x) + sqrt(x+1) + Factorial(n) + x^2 + h|o\r\n"
      "c_a[3] = T_infinity + INTEGRAL(x^2, x, 0, 1) + Convert(ft, m)\r\n"
      "s$ = 'a_b {c} %# ^ ~ \\'\r\n"
      "F = 3 [N-m]; g = 1E0\r\n"
      "z = ((x\r\n"
      "FUNCTION f(x)\r\nIF x>0 THEN\r\nf = 1\r\nELSE\r\nf = 2\r\nENDIF\r\nEND\r\n"
      "$UnitSystem SI\r\n";
  // The text grows with each pass, so its size gives every equation a different variable name
  // without a counter.
  for (const std::string& name : LatexPropertyFunctionNames())
    text += "p_" + std::to_string(text.size()) + " = " + name + "(Water, T=T1, P=P1)\r\n";
  return text;
}

}  // namespace

// The first part pins the default lines one by one, the second demands that the same page given in
// centimetres yields an identical preamble, and the third changes several choices at once.
TEST(LatexPreamble, DefaultsAndCentimetresGiveTheSameGeometry) {
  const LatexPageSettings defaults;
  const std::string tex = Preamble(defaults);
  EXPECT_FALSE(Has(tex, "\\pagestyle{empty}"));
  for (const char* line : {"\\documentclass[10pt,fleqn]{article}\n\\mathindent 0.0in\n",
                           "\\setlength{\\headsep}{-0.6in}\n", "\\setlength{\\textheight}{9in}\n",
                           "\\setlength{\\footskip}{1.0 in}\n", "\\setlength{\\oddsidemargin}{-0.2in}\n",
                           "\\setlength{\\evensidemargin}{-0.2in}\n", "\\setlength{\\textwidth}{6.8in}\n",
                           "\\usepackage[ansinew]{inputenc}\n", "\\definecolor{lime}{rgb}{0.5,1.0,0.0}\n",
                           "\\newcommand{\\sigmalj}{\\mathrm{\\sigma_{LJ}}}\n", "\\begin{document}\n"})
    EXPECT_TRUE(Has(tex, line)) << line;
  EXPECT_FALSE(Has(tex, "\\begin{center}")) << "an empty title writes no center block";

  // 2.54 cm is 1 in, 22.86 cm is 9 in and 16.51 cm is 6.5 in. The width line still says 6.8in, so
  // the writer widens the converted value, and it must do so after the conversion for both texts
  // to agree.
  LatexPageSettings cm = defaults;
  cm.Inches = false;
  cm.TopMargin = cm.LeftMargin = "2.54";
  cm.TextHeight = "22.86";
  cm.TextWidth = "16.51";
  EXPECT_EQ(Preamble(cm), tex);

  LatexPageSettings other = defaults;
  other.Justification = "Center";
  other.Landscape = true;
  other.NumberPages = false;
  other.TextWidth = "abc";
  const std::string o = Preamble(other);
  EXPECT_TRUE(Has(o, "\\documentclass[10pt]{article}\n\\usepackage{lscape}\n\\landscape\n\\pagestyle{empty}\n"));
  EXPECT_FALSE(Has(o, "\\textwidth")) << "a margin that does not parse leaves its line out";
  EXPECT_FALSE(Has(o, "\\footskip"));
}

TEST(LatexPreamble, TitleIsEscapedOnceAndCutBeforeEscaping) {
  LatexPageSettings s;
  s.Title = "  Cost $ & 50% #1 a_b \\x";
  // The two leading blanks are gone, and every special character sits in its own pair of dollar
  // signs, since the title is set as text inside an mbox.
  EXPECT_TRUE(Has(Preamble(s), "\\begin{center}\n\\bf \\mbox{Cost $\\$$ $\\&$ 50$\\%$ $\\#$1 a$\\_$b $\\backslash$x}\n"
                               "\\vspace{0.2 in}\n\\end{center}\n"))
      << Preamble(s);
  s.Title = "x \xB1 y";  // maths-only bytes of the input encoding
  EXPECT_TRUE(Has(Preamble(s), "\\bf \\mbox{x $\xB1$ y}\n")) << Preamble(s);
  // 300 percent signs are cut to 255 characters, and each then becomes the four characters of its
  // escaped form, 1020 in all. Cutting after the escaping would keep fewer signs and could split
  // one in the middle.
  s.Title = std::string(300, '%');
  const std::string tex = Preamble(s);
  const size_t b = tex.find("\\bf \\mbox{");
  ASSERT_NE(b, std::string::npos);
  const std::string line = tex.substr(b, tex.find('\n', b) - b);
  EXPECT_EQ(line, "\\bf \\mbox{" + [] {
    std::string e;
    for (int i = 0; i < 255; ++i) e += "$\\%$";
    return e;
  }() + "}");
}

// Several rows guard against careless replacement: \enthalpy is the beginning of \enthalpyfusion,
// the argument of \abs holds another macro, and the string in \SC has a brace pair of its own, so
// the end of an argument must be found by matching braces.
TEST(LatexPreamble, ClipboardExpansion) {
  struct Case {
    const char* Line;
    const char* Expanded;
  } cases[] = {
      {"\\V{abc} ", "\\mbox{\\it abc} "},
      {"\\F{Water}", "\\mbox{Water}"},
      {"\\K{if} x", "\\mbox{if\\ } x"},
      {"a\\KS{then}", "a\\mbox{\\ then\\ }"},
      {"\\SC{a\\_b}", "\\mbox{'a\\_b'}\\ "},
      {"\\SC{a\\textasciicircum{}b}", "\\mbox{'a\\textasciicircum{}b'}\\ "},
      {"\\abs{x+\\V{y}}", "\\left|x+\\mbox{\\it y}\\right|"},
      {"\\I x", "\\mbox{\\hspace{0.20in}} x"},
      {"{\\color{red} \\rm note}", "{ \\rm note}"},
      {"N^{} \\! \\cdot \\!m", "N  \\cdot m"},
      {"\\enthalpy \\left(", "\\mbox{h} \\left("},
      {"\\enthalpyfusion \\left(", "\\Delta h_{fusion} \\left("},
      {"\\compressibilityfactor \\left(", "\\mbox{Z} \\left("},
      {"\\eklj \\left(", "\\mbox{ek}_{LJ} \\left("},
      {"\\sigmalj \\left(", "\\sigma_{LJ} \\left("},
      {"\\tcrit \\left(", "\\mbox{T}_{crit} \\left("},
      {"\\isentropicexponent \\left(", "\\mbox{IsentropicExponent} \\left("},
  };
  for (const Case& c : cases) EXPECT_EQ(Expanded(c.Line), c.Expanded) << c.Line;
  EXPECT_EQ(ExpandLaTeXForClipboard("a\nb\n"), "a\r\nb\r\n");
}

TEST(LatexPreamble, ClipboardTextLeavesNoMacroOfThePreamble) {
  const std::string text = LatexClipboardText(SampleModel(), {});
  for (const std::string& definition : LatexMacroDefinitions()) {
    // Cuts the command out of its definition: in \newcommand{\sigmalj}{...} the first brace
    // followed by a backslash leads to \sigmalj, which ends at the next closing brace.
    const size_t b = definition.find("{\\") + 1;
    const std::string command = definition.substr(b, definition.find('}', b) - b);
    // The following blank or brace makes the search match a whole command, so a longer command
    // with the same beginning is not reported.
    for (const char after : {' ', '{'})
      EXPECT_FALSE(Has(text, command + after)) << command << " left in the clipboard text";
  }
  EXPECT_FALSE(Has(text, "\\color{"));
}

TEST(LatexPreamble, ReportWithEveryPropertyNameCompiles) {
  if (!HavePdflatex()) GTEST_SKIP() << "pdflatex is not installed (texlive-latex-base, texlive-fonts-recommended)";
  // CONVERT's factors come from the units list.
  LoadUnitsFile(ZOV_DATA_DIR);
  for (const bool landscape : {false, true}) {
    LatexPageSettings settings;
    settings.Title = "Title $ & % # _ { } ^ ~ \xB1 \xB5 \xD7";
    settings.Landscape = landscape;
    // The preamble already ends with \begin{document}, so the equations can be appended to it
    // directly.
    std::string doc = Preamble(settings);
    LatexEquationOptions options;
    options.Color = true;
    WriteEquations(doc, SampleModel(), false, options);
    // The preamble opened the landscape environment with a bare \landscape; it has to be closed
    // before the document ends.
    if (landscape) doc += "\\endlandscape\n";
    doc += "\\end{document}\n";
    std::string log;
    EXPECT_TRUE(Compiles("report", doc, log)) << "landscape " << landscape << "\n"
                                               << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  }
}

TEST(LatexPreamble, ExpandedClipboardTextCompilesWithoutThePreamble) {
  if (!HavePdflatex()) GTEST_SKIP() << "pdflatex is not installed (texlive-latex-base, texlive-fonts-recommended)";
  // A bare article class without any package or definition: a macro the expansion missed is an
  // undefined command here and stops the run.
  const std::string doc = "\\documentclass{article}\n\\begin{document}\n" + LatexClipboardText(SampleModel(), {}) +
                          "\\end{document}\n";
  std::string log;
  // Shows the last 3000 characters of the log, where the error stands. The size is compared first
  // because the subtraction is unsigned and would wrap for a shorter log.
  EXPECT_TRUE(Compiles("clip", doc, log)) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}
