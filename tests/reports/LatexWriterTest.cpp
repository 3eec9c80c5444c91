// The LaTeX text of typed equations: token rewrites, equation lines,
// operators and functions, the single-name converters and the colour tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/AnalysisResults.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "reports/latex/LatexEquations.h"
#include "reports/latex/LatexPreamble.h"
#include "reports/latex/LatexText.h"
#include "support/MainVariables.h"
#include "units/UnitsList.h"

using namespace latex;

namespace {

// The whole LaTeX of the text as the clipboard copy writes it before expansion.
std::string Tex(std::string_view text, LatexEquationOptions options = {}) {
  std::string out;
  WriteEquations(out, text, true, options);
  return out;
}

// The converted text of one unnumbered equation line, without the blanks the
// writer leaves at its ends.
std::string Line(std::string_view text) {
  // Without an equation number the writer uses displaymath, whose fixed opening and closing text
  // can be cut away below.
  LatexEquationOptions options;
  options.HasEquationNumber = false;
  const std::string tex = Tex(text, options);
  const std::string head = "\\begin{displaymath} ";
  const size_t b = tex.find(head);
  const size_t e = tex.find("\n\\end{displaymath}");
  // The marker carries the whole LaTeX text, so a failed comparison shows what was written
  // instead.
  if (b == std::string::npos || e == std::string::npos) return "<no environment in: " + tex + ">";
  // Takes the first environment only, so the callers pass a single equation.
  std::string s = tex.substr(b + head.size(), e - b - head.size());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// Counts occurrences as plain text, moving on by one character. A search for "{" therefore also
// finds the brace in "\{", which the callers subtract where it matters.
size_t Count(const std::string& s, std::string_view what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

// The rows pin rules that are easy to break. DeltaT gives a small delta and DELTAP a capital one.
// A plain a/b stays on the line, while a bracketed operand makes a fraction and loses its
// brackets. Leading zeros of an exponent are dropped, so E-03 gives -3 and E0 leaves the exponent
// empty. An index in square brackets joins an existing subscript, so c_a[3] becomes c_{a,3}.
TEST(LatexWriter, NamesNumbersAndUnitsOfEquationLines) {
  struct Case {
    const char* Written;
    const char* Latex;
  } cases[] = {
      {"DeltaT", "{\\delta T}"},
      {"DELTAP", "{\\Delta P}"},
      {"m_dot_in", "\\dot {m}_{in}"},
      {"x^2", "x^{2}"},
      {"T^(n+1)", "T^{n+1}"},
      {"h|o", "h^{o}"},
      {"T_in", "T_{in}"},
      {"x_1_2", "x_{1,2}"},
      {"c_a[3]", "c_{a,3}"},
      {"T_infinity", "T_{\\infty}"},
      {"x[3]", "x_{3}"},
      {"1.5E-03", "1.5\\times 10^{-3}"},
      {"2.5e+10", "2.5\\times 10^{10}"},
      {"1E0", "1\\times 10^{}"},
      {"Energy", "\\V{Energy}"},
      {"a/b", "a/b"},
      {"x/y/z", "x/y/z"},
      {"(a+b)/c", "\\frac {a+b}{ c }"},
      {"(a+b)/c/d", "\\frac {\\frac {a+b}{ c }}{ d }"},
      {"a/(b+c)", "\\frac {a}{ b+c }"},
      {"Delta_T", "{\\delta }_{T}"},
      {"A_bar = x_hat", "\\bar {A} = \\hat {x}"},
      {"Factorial(n)", "n!"},
      {"Factorial(n+1)", "\\left( n+1 \\right) !"},
  };
  for (const Case& c : cases) EXPECT_EQ(Line(c.Written), c.Latex) << c.Written;
}

TEST(LatexWriter, UnitAnnotationsFollowTheValue) {
  EXPECT_NE(Line("x = 5 [m/s^2]").find("5   \\   \\left[ \\rm m/s^{2} \\right]"), std::string::npos)
      << Line("x = 5 [m/s^2]");
  // In units a hyphen stands for a product and becomes a centred dot, and a digit after a unit is
  // its power, so m2 reads as m squared.
  EXPECT_NE(Line("F = 2 [N-m]").find("N^{} \\! \\cdot \\!m"), std::string::npos) << Line("F = 2 [N-m]");
  EXPECT_NE(Line("A = 3 [m2]").find("m^{2}"), std::string::npos) << Line("A = 3 [m2]");
  // After a name the bracket is an index, not a unit.
  EXPECT_EQ(Line("y = 2*z [m]").find("\\rm"), std::string::npos) << Line("y = 2*z [m]");
}

// What stands before the bracket decides. 1.5E-3 and 2E5 are complete numbers, so units follow. In
// xE5 the digits belong to a name, and 2Ex is no number either. A bracket with nothing before it
// counts as units.
TEST(LatexWriter, BracketsAfterNumbersAreUnits) {
  struct Case {
    const char* Text;
    bool Unit;
  } cases[] = {{"x = 5 [m/s]", true}, {"x = 1.5E-3 [m]", true}, {"x = 2E5[m]", true}, {"[m]", true},
               {"x[3]", false},       {"y = 2*z [m]", false},   {"y = xE5 [m]", false}, {"y = 2Ex [m]", false}};
  for (const Case& c : cases) {
    const std::string text = c.Text;
    EXPECT_EQ(IsUnitAnnotation(text, text.rfind('[')), c.Unit) << c.Text;
  }
}

// A neighbouring letter prevents the replacement, but an underscore does not: omega_dot is
// converted up to the underscore and alphabet stays as it is. The flag says whether the text is
// already in math mode; without it the command gets its own dollar signs.
TEST(LatexWriter, GreekNamesOnlyAsWholeWords) {
  struct Case {
    const char* Written;
    bool Math;
    const char* Latex;
  } cases[] = {
      {"xALPHA", true, "xALPHA"},
      {"alphabet", true, "alphabet"},
      {"alpha", false, "$\\alpha$"},
      {"Delta_T", true, "{\\delta }_T"},
      {"omega_dot", true, "\\omega_dot"},
      {"ETA + beta", true, "\\eta + \\beta"},
      {"jtheta", true, "\\varphi"},
  };
  for (const Case& c : cases) {
    std::string s = c.Written;
    GreekToLaTeX(s, c.Math);
    EXPECT_EQ(s, c.Latex) << c.Written;
  }
}

// A single name needs no brackets before the exclamation mark, but n+1 does, since n+1! would mean
// something else. A blank before the bracket is accepted, and a longer name that merely ends in
// Factorial is left alone.
TEST(LatexWriter, FactorialKeepsBracketsOnlyForCompoundArguments) {
  struct Case {
    const char* Written;
    const char* Latex;
  } cases[] = {{"y = Factorial(n)", "y = n!"}, {"y = FACTORIAL (n+1)", "y = (n+1)!"}, {"y = myFactorial(n)", "y = myFactorial(n)"}};
  for (const Case& c : cases) {
    std::string s = c.Written;
    FactorialToLaTeX(s);
    EXPECT_EQ(s, c.Latex) << c.Written;
  }
}

// The closing brace has to come after the last of the 40 letters and before the blank. If the name
// were cut to some length, the brace could be lost and the group would stay open.
TEST(LatexWriter, DeltaGroupKeepsItsBraceHoweverLong) {
  const std::string word(40, 'Q');
  std::string s = "DELTA" + word + " = 1";
  GreekToLaTeX(s, true);
  EXPECT_EQ(s, "{\\Delta " + word + "} = 1");
  EXPECT_EQ(Count(Line("DELTA" + word + " = 1"), "{"), Count(Line("DELTA" + word + " = 1"), "}"));
}

TEST(LatexWriter, StringConstantsAreEscapedAndRestored) {
  EXPECT_EQ(Line("s$ = 'a_b'"), "s\\$ = \\SC{a\\_b}");
  EXPECT_EQ(Line("s$ = 'a^b'"), "s\\$ = \\SC{a\\textasciicircum{}b}");
  // A string without its closing apostrophe stays as written.
  std::vector<std::string> strings;
  std::string s = "x = 'abc";
  // This step takes string constants out of the line so that the later rewrites cannot touch them.
  // Without a closing apostrophe there is no constant, so both the line and the list must stay
  // unchanged.
  ExtractStringConstants(s, strings);
  EXPECT_EQ(s, "x = 'abc");
  EXPECT_TRUE(strings.empty());
  // Braces and backslashes inside a string cannot unbalance the line.
  EXPECT_EQ(Line("s$ = 'a{b}\"c'"), "s\\$ = \\SC{a\\{b\\}\"c}") << "braces and quotes in a string are text";
  const std::string odd = Line("s$ = 'a{b\\c}%'");
  // Escaped braces are printed characters and do not group. Subtracting them leaves the braces
  // LaTeX has to find in pairs.
  EXPECT_EQ(Count(odd, "{") - Count(odd, "\\{"), Count(odd, "}") - Count(odd, "\\}")) << odd;
}

TEST(LatexWriter, OperatorsAndFunctions) {
  EXPECT_EQ(Line("y = sin(x)"), "y = \\sin{ \\left( x \\right) }");
  // sinh begins with sin, so the second check makes sure that the shorter name was not replaced
  // inside the longer one.
  const std::string sinh = Line("y = sinh(x)");
  EXPECT_NE(sinh.find("\\sinh{"), std::string::npos) << sinh;
  EXPECT_EQ(sinh.find("\\sin{"), std::string::npos) << sinh;
  EXPECT_NE(Line("y = cos(x)").find("\\mbox{Cos}"), std::string::npos);
  EXPECT_NE(Line("y = Bessel_J0(x)").find("J_{0}"), std::string::npos) << Line("y = Bessel_J0(x)");
  EXPECT_NE(Line("y = sqrt(x+1)").find("\\sqrt{  x+1  }"), std::string::npos) << Line("y = sqrt(x+1)");

  // The arguments are the integrand, the variable and the two limits, which move to the foot and
  // the head of the integral sign. A fifth argument, the step size, is not shown.
  const std::string limits = Line("y = INTEGRAL(x^2, x, 0, 1)");
  EXPECT_NE(limits.find("\\int_{0}^{1}"), std::string::npos) << limits;
  EXPECT_NE(limits.find("\\mbox{\\ d}x"), std::string::npos) << limits;
  const std::string step = Line("y = INTEGRAL(x^2, x, 0, 1, 0.1)");
  EXPECT_NE(step.find("\\int_{0}^{1}"), std::string::npos) << step;
  EXPECT_EQ(step.find("0.1"), std::string::npos) << "the step size is dropped: " << step;
  // Without limits the integral sign stands bare, and the sum a+x is bracketed so that the
  // differential applies to all of it.
  const std::string open = Line("y = INTEGRAL(a+x, x)");
  EXPECT_NE(open.find("\\int \\left[ a+x \\right]\\mbox{\\ d}x"), std::string::npos) << open;

  // The property name becomes a command of the preamble, the fluid is wrapped in \F, and the
  // labels T= and P= are set upright to tell them from variables.
  const std::string h = Line("h = Enthalpy(Water, T=T1, P=P1)");
  EXPECT_NE(h.find("\\enthalpy"), std::string::npos) << h;
  EXPECT_NE(h.find("\\F{Water}"), std::string::npos) << h;
  EXPECT_NE(h.find("\\mbox{\\ T}="), std::string::npos) << h;
  EXPECT_NE(h.find("\\mbox{\\ P}="), std::string::npos) << h;
}

TEST(LatexWriter, ConvertWritesTheUnitListsFactorAndUnitQuotient) {
  // The conversion factors come from the units list; it has to be loaded before a Convert call can
  // show a number.
  LoadUnitsFile(ZOV_DATA_DIR);
  // One foot is 0.3048 m, so the factor is written with the target unit above the source unit,
  // metres per foot.
  const std::string ft = Line("L = 3*Convert(ft, m)");
  EXPECT_NE(ft.find("\\rm { \\left|0.3048\\ \\frac {\\rm{m}}{\\rm{ft}}\\right|}"), std::string::npos) << ft;
  const std::string mg = Line("m = Convert(mg, kg)");
  EXPECT_NE(mg.find("1\\times 10^{-6}"), std::string::npos) << "a factor's minus is no unit product: " << mg;
  // Units that do not convert give "?" and leave no error behind.
  EXPECT_NE(Line("x = Convert(zorkmid, m)").find("\\left|?"), std::string::npos);
  EXPECT_NE(Line("x = Convert(kg, m)").find("\\left|?"), std::string::npos);
  EXPECT_EQ(ErrorNo, 0);
  // A pending error is left alone, and nothing is converted over it.
  ErrorNo = 7;
  EXPECT_NE(Line("L = 3*Convert(ft, m)").find("\\left|?"), std::string::npos);
  EXPECT_EQ(ErrorNo, 7);
  // The error number is global; left at 7 it would also suppress the conversions of later tests in
  // this process.
  ClearErrorState();
}

TEST(LatexWriter, EnvironmentsNumbersAndContinuations) {
  const std::string numbered = Tex("a = 1\r\nb = 2 &\r\n+ 3\r\n");
  EXPECT_NE(numbered.find("\\begin{equation}\\label{ZOV Eqn:1}\na = 1 \n\\end{equation}"), std::string::npos)
      << numbered;
  EXPECT_NE(numbered.find("\\begin{displaymath} b = 2  \n\\end{displaymath}"), std::string::npos) << numbered;
  EXPECT_NE(numbered.find("\\begin{equation}\\I \\label{ZOV Eqn:3}"), std::string::npos)
      << "the continuation is indented one step: " << numbered;

  // A directive is copied verbatim, so its dollar sign and backslash appear without escapes.
  const std::string directive = Tex("$UnitSystem SI \\x\r\nx = 1\r\n");
  EXPECT_NE(directive.find("\\begin{verbatim}\n$UnitSystem SI \\x\n\\end{verbatim}  "), std::string::npos)
      << directive;

  // The comment ends at the brace matching its first one. Stopping at the inner closing brace
  // would leave " comment}" in the equation.
  const std::string brace = Tex("x = 1 {a {nested} comment} + 2\r\n");
  EXPECT_EQ(brace.find("comment"), std::string::npos) << brace;
  EXPECT_EQ(brace.find("nested"), std::string::npos) << brace;

  // Four brackets are opened and one is closed, so exactly three invisible \right. are added.
  // LaTeX needs every \left paired inside the formula. The opposite case, two closing brackets too
  // many, gets two \left. in front.
  const std::string unbalanced = Line("y = ((((x)");
  EXPECT_NE(unbalanced.find(" \\right. \\right. \\right."), std::string::npos) << unbalanced;
  EXPECT_EQ(unbalanced.find(" \\right. \\right. \\right. \\right."), std::string::npos) << unbalanced;
  EXPECT_EQ(Line("y = x))").rfind("\\left. \\left. ", 0), 0u);
  // A unit annotation left open runs to the line's end: none of the quote that
  // ends it shows, and its \right stays paired after the integral drops the
  // step argument that holds its \left.
  for (const char* open : {"y = 0.1[1 + 2", "y = INTEGRAL(x^2, x, 0, 1, 0.1[1) + 2"}) {
    const std::string line = Line(open);
    EXPECT_EQ(line.find('"'), std::string::npos) << line;
    EXPECT_EQ(Count(line, "\\left"), Count(line, "\\right")) << line;
  }

  // With this choice off, equations parted by a semicolon on one line share a single environment.
  LatexEquationOptions together;
  together.OneEquationPerLine = false;
  const std::string two = Tex("a = 1; b = 2\r\n", together);
  EXPECT_EQ(Count(two, "\\begin{"), 1u) << two;
  EXPECT_NE(two.find("a = 1; \\I  b = 2"), std::string::npos) << two;
}

// By default a comment behind an equation goes into a box inside the environment; with
// CommentsSeparate it follows after the end of the environment. A comment on a line of its own is
// text: an exclamation mark at its start makes it a bold heading, and names and arrows in it get
// their own dollar signs.
TEST(LatexWriter, CommentsAttachOrStandAlone) {
  const std::string attached = Tex("x = 1 \"the length\"\r\n");
  EXPECT_NE(attached.find("\\mbox{\\I the length}\n\\end{equation}"), std::string::npos) << attached;
  LatexEquationOptions separate;
  separate.CommentsSeparate = true;
  const std::string own = Tex("x = 1 \"the length\"\r\n", separate);
  EXPECT_NE(own.find("\\end{equation}\n\\rm the length"), std::string::npos) << own;
  const std::string alone = Tex("\"!Heading with alpha and x_1 -> y\"\r\n");
  EXPECT_NE(alone.find("\n\\vspace{0.10in}\n\\noindent\n\\bf Heading with $\\alpha$ and x$_{1}$ $\\rightarrow$ y"),
            std::string::npos)
      << alone;
  LatexEquationOptions colour;
  colour.Color = true;
  // Colour 3 is green in the table of 16 names, which the last tests of this file check.
  colour.CommentColour = 3;
  EXPECT_NE(Tex("\"note\"\r\n", colour).find("{\\color{green} \\rm note}"), std::string::npos);
}

TEST(LatexWriter, StatementsAreIndentedByTheirLevels) {
  const std::string tex = Tex(
      "FUNCTION f(x)\r\n"
      "IF x>0 THEN\r\n"
      "f = 1\r\n"
      "ELSE\r\n"
      "f = 2\r\n"
      "ENDIF\r\n"
      "END\r\n"
      "y = f(3)\r\n");
  EXPECT_NE(tex.find("\\label{ZOV Eqn:3}\nf = 1"), std::string::npos) << tex;
  EXPECT_NE(tex.find("\\begin{equation}\\I \\I \\label{ZOV Eqn:3}"), std::string::npos) << tex;
  EXPECT_NE(tex.find("\\begin{equation}\\I \\label{ZOV Eqn:4}"), std::string::npos) << "ELSE one step left: " << tex;
  EXPECT_NE(tex.find("\\begin{equation}\\I \\I \\label{ZOV Eqn:5}"), std::string::npos) << tex;
  EXPECT_NE(tex.find("\\begin{equation}\\label{ZOV Eqn:7}"), std::string::npos) << "END not indented: " << tex;
  EXPECT_NE(tex.find("\\vspace{0.1 in}\n\\begin{equation}\\label{ZOV Eqn:8}"), std::string::npos) << tex;
  // The keyword is written as If, whatever its case in the model.
  EXPECT_NE(tex.find("\\K{If}"), std::string::npos) << tex;
}

TEST(LatexWriter, NestingDeeperThanTwelveLevelsStaysConsistent) {
  std::string text = "PROCEDURE p(x:y)\r\n";
  const int depth = 40;
  // Each new IF stands in the ELSE branch of the one before, so all 40 levels are open when y = 2
  // is reached and 40 ENDIF lines must follow.
  for (int i = 0; i < depth; ++i) text += "IF x>" + std::to_string(i) + " THEN\r\ny = 1\r\nELSE\r\n";
  text += "y = 2\r\n";
  for (int i = 0; i < depth; ++i) text += "ENDIF\r\n";
  text += "w = 3\r\nEND\r\nz = 1\r\n";
  const std::string tex = Tex(text);
  // Every ENDIF closes one ELSE level: the line after the procedure stands
  // at the margin again.
  const size_t last = tex.rfind("\\begin{equation}");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(tex.compare(last, 27, "\\begin{equation}\\label{ZOV "), 0) << tex.substr(last, 60);
  // The other branches all assign 1, so y = 2 occurs just once, in the deepest ELSE. Searching
  // backwards from it finds the environment that holds its indent steps.
  const size_t innermost = tex.find("y = 2");
  ASSERT_NE(innermost, std::string::npos);
  const size_t env = tex.rfind("\\begin{equation}", innermost);
  // 40 steps for the nested statements and one for the procedure around them, 41 in all.
  EXPECT_EQ(Count(tex.substr(env, innermost - env), "\\I "), static_cast<size_t>(depth + 1));
  // Every ENDIF, also those below the twelfth level, closed its ELSE: the
  // statement after them has the procedure's one step only.
  const size_t after = tex.find("w = 3");
  ASSERT_NE(after, std::string::npos);
  const size_t afterEnv = tex.rfind("\\begin{equation}", after);
  EXPECT_EQ(Count(tex.substr(afterEnv, after - afterEnv), "\\I "), 1u) << tex.substr(afterEnv, after - afterEnv);
}

TEST(LatexWriter, EveryPropertyFunctionBecomesADefinedCommand) {
  const auto& names = LatexPropertyFunctionNames();
  // Fixes the length of the list, so a function added or removed has to be changed here as well.
  ASSERT_EQ(names.size(), 51u);
  std::string defined;
  for (const std::string& line : LatexMacroDefinitions()) defined += line + "\n";
  for (const std::string& name : names) {
    if (name.back() == '$') continue;  // string functions keep their name
    const std::string line = Line("y = " + name + "(Water, T=T1, P=P1)");
    const std::string command = "\\" + PropertyCommandName(name);
    // The blank after the command makes the match a whole name. The check below then demands a
    // definition in the preamble, without which LaTeX would stop at an undefined command.
    EXPECT_NE(line.find(command + " "), std::string::npos) << name << ": " << line;
    EXPECT_NE(defined.find("\\newcommand{" + command + "}"), std::string::npos) << name;
  }
}

// These converters work on a bare name outside any equation and edit it in place. The results for
// variable names end in a blank, which keeps a following letter from joining a command.
TEST(LatexWriter, SingleNameConverters) {
  struct Case {
    const char* Name;
    const char* Latex;
  } names[] = {
      {"DELTAT_in", "\\Delta T_{in} "},
      {"omega_dot", "\\dot{\\omega} "},
      {"x_1", "x_{1} "},
      {"rate%", "rate\\% "},
  };
  for (const Case& c : names) {
    std::string s = c.Name;
    VariableNameToLaTeX(s);
    EXPECT_EQ(s, c.Latex) << c.Name;
  }
  std::string table = "Table 1 (run)";
  ShortNameToLaTeX(table);
  EXPECT_EQ(table, "Table\\;1\\; \\left( run \\right) ");
  std::string longName(300, 'a');
  // The second argument limits the length of the result: 300 letters come back as 40.
  ShortNameToLaTeX(longName, 40);
  EXPECT_EQ(longName.size(), 40u);
  // A caption is ordinary text, so only the subscript goes into math mode and the ampersand is
  // escaped.
  std::string caption = "T_in & P";
  TextSubscriptsInName(caption);
  EXPECT_EQ(caption, "T{$_{in}$} \\& P");
}

TEST(LatexWriter, UncertaintyText) {
  LatexUncertaintyFacts facts;
  facts.Value = 300;
  // A relative uncertainty is multiplied by the value: 0.01 times 300 prints as 3.
  facts.Uncertainty = 0.01;
  facts.Relative = true;
  facts.Format = DecForm{3, 4};
  EXPECT_EQ(UncertaintyToLaTeX(facts), "\\pm 3");
  facts.HasColumnSum = true;
  facts.ColumnSum = 2;
  EXPECT_EQ(UncertaintyToLaTeX(facts), "\\pm 3\\I ( \\pm 2\\K\x1Cintegral\x1D)");
  // No uncertainty study has run.
  EXPECT_EQ(UncertaintyToLaTeX(1), "");
}

// The lookup works on global data, so the test builds a main block with two numeric variables and
// a string one, fills in the study results by hand and clears both at the end.
TEST(LatexWriter, UncertaintyOfAVariableOfTheLastStudy) {
  CreateMainBlock();
  const Integer t = AddMainVariable("T", "K", DecForm{3, 4});
  const Integer q = AddMainVariable("Q");
  const Integer s = AddMainVariable("S$");
  for (const Integer n : {t, q, s}) {
    MainBlock->Variable[n]->Value = 300;
    MainBlock->Variable[n]->SetExtra(&VariableExtrasRec::Uncertainty, 0.01);
    MainBlock->Variable[n]->SetExtra(&VariableExtrasRec::RelativeUC, true);
  }
  MainBlock->Variable[s]->isStringVar = true;
  EXPECT_EQ(UncertaintyToLaTeX(t), "") << "no study has run";
  UncertaintyResults.NCalculated = 2;
  // The lists are used from index 1. T is the first calculated variable, so its integral share is
  // the first entry, 2, and the text matches the one built from plain facts above.
  UncertaintyResults.CalculatedVarNos[1] = t;
  UncertaintyResults.CalculatedVarNos[2] = q;
  UncertaintyResults.HasIntegralUncertainty = true;
  UncertaintyResults.IntegralUncertainty[1] = 2;
  EXPECT_EQ(UncertaintyToLaTeX(t), "\\pm 3\\I ( \\pm 2\\K\x1Cintegral\x1D)");
  EXPECT_EQ(UncertaintyToLaTeX(s), "");
  // One past the last variable: a number that belongs to no variable gives an empty text.
  EXPECT_EQ(UncertaintyToLaTeX(s + 1), "");
  // Q is in the list of calculated variables, but without a set uncertainty there is nothing to
  // print.
  MainBlock->Variable[q]->SetExtra(&VariableExtrasRec::Uncertainty, NotSetValue);
  EXPECT_EQ(UncertaintyToLaTeX(q), "");
  // The study results and the model records are global; whatever stays here would be seen by the
  // next test.
  ResetAnalysisResults();
  DisposeAllModelRecords();
}

// The three tables number their colours from 1 and differ in their fallback: 0 and 17 give black
// in the first, 10 and 8 give white in the other two. Two numbers of the first table, 3 and 7,
// share the name green.
TEST(LatexWriter, ColourTables) {
  EXPECT_STREQ(LaTeXColourName16(3), "green");
  EXPECT_STREQ(LaTeXColourName16(7), "green");
  EXPECT_STREQ(LaTeXColourName16(0), "black");
  EXPECT_STREQ(LaTeXColourName16(17), "black");
  EXPECT_STREQ(LaTeXColourName9(2), "silver");
  EXPECT_STREQ(LaTeXColourName9(10), "white");
  EXPECT_STREQ(LaTeXColourName7(7), "buff");
  EXPECT_STREQ(LaTeXColourName7(8), "white");
}

// An ampersand at the end of a line marks a continuation, so it must come through without a
// backslash. After both calls every other special character carries exactly one backslash; the
// second call must not escape again what the first has handled.
TEST(LatexWriter, ProtectionKeepsATrailingAmpersand) {
  std::string s = "a$b%c#d{e}&";
  ProtectLaTeXSpecials(s, true);
  EXPECT_EQ(s.back(), '&');
  ProtectLaTeXSpecials(s, false);
  EXPECT_EQ(s, "a\\$b\\%c\\#d\\{e\\}&");
}
