// The formatted-equation builder over really compiled models, measured with
// fixed metrics: kinds, texts, brackets and relative positions of the items,
// the statement lines of routines, and damaged code ending in a clear error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "frontend/CompileDriverFixture.h"
#include "reports/formatted/FormattedBuilder.h"
#include "reports/formatted/FormattedHeaders.h"
#include "tests/reports/FormattedFixture.h"
#include "units/UserConstants.h"

namespace {

// Small models are compiled through the fixture, their equations are typeset into item chains, and
// the chains are checked either as one line of words from Render or by the boxes, sizes and kinds
// of single items. The fixture's measure, settings and window state feed each builder made over a
// model. That state carries open IFs, loops and gathered call outputs from one equation to the
// next, so statements of a routine and outputs of a call have to be formatted in program order.
// The damage tests skip the compiler for the equation itself and write postfix code into a record
// by hand. The chain tests at the end need no model and build their items directly.
Integer Center(const SItemBox& b) { return (b.Left + b.Right) / 2; }

// The lookups here read MainBlock and FunctionTable as the latest Compile left them, so a test has
// to compile before it calls them.
class FormattedModelTest : public FormattedFixture {
 protected:
  // Follows the NextEqn links into a vector so that tests can count and index equations. A null
  // first gives an empty vector, and the entries are only handles to the block's own records.
  static std::vector<EquationRecHndl> Equations(EquationRecHndl first) {
    std::vector<EquationRecHndl> all;
    for (EquationRecHndl e = first; e; e = e->NextEqn) all.push_back(e);
    return all;
  }

  // The main equation whose text begins with start.
  static EquationRecHndl MainEquation(const std::string& start) {
    // A backward search starting at position 0 can match only there, which makes this a prefix
    // test. Callers include the equals sign, as in "x=", so that a name such as x1 is not taken
    // for x.
    for (EquationRecHndl e : Equations(MainBlock->FirstEqnHndl))
      if (e->PEqn.rfind(start, 0) == 0) return e;
    ADD_FAILURE() << "no equation " << start;
    return nullptr;
  }

  // A null result means either that no equation matched or that the builder refused it. Only the
  // second case updates lastError, which is read while the builder still exists.
  ItemChain FormatMain(const std::string& start) {
    EquationRecHndl e = MainEquation(start);
    if (!e) return nullptr;
    TFormatBuilder b(measure, settings, state);
    ItemChain chain = b.Format(*e, 100, 0, MainBlock);
    lastError = b.Error();
    return chain;
  }

  // Holds copies of what the tests compare, because each chain is freed at the end of the loop
  // pass that made it.
  struct Line {
    std::string text;
    Integer indent = 0;
    bool ifOrElse = false;
  };
  // Every statement of a routine, in order, as the window shows them.
  std::vector<Line> FormatRoutine(const std::string& ucName) {
    std::vector<Line> lines;
    // Slots count from 1, so 0 stands for "not found". The names compared are the upper-case ones,
    // hence callers pass "F" for a function written as f.
    Integer slot = 0;
    for (Integer k = 1; k <= NFunctions; ++k)
      if (FunctionTable[k] && FunctionTable[k]->UCName.view() == ucName) slot = k;
    EXPECT_GT(slot, 0) << ucName;
    if (slot == 0) return lines;
    state.StartRoutine();
    // One builder and one state serve the whole routine: an Else or EndIf gets its indent from the
    // depth that earlier statements left in the state.
    TFormatBuilder b(measure, settings, state);
    for (EquationRecHndl e : Equations(FunctionTable[slot]->FirstEqnHndl)) {
      ItemChain chain = b.Format(*e, 0, slot, MainBlock);
      // A null chain is no failure by itself, since some statements show nothing. Only the error
      // number tells the two apart, and silent statements add no line.
      EXPECT_EQ(b.Error(), 0) << e->PEqn;
      if (chain) lines.push_back({Render(chain.get()), chain->IFIndent, chain->IsIForELSE});
    }
    return lines;
  }

};

// ---- operands and operators ---------------------------------------------------------------

TEST_F(FormattedModelTest, EquationsShowTheirOperandsSignsAndBrackets) {
  Compile({"x1 = 3.14159265359", "x2 = 3.1416", "X[3] = 1", "y1 = 2/3", "y2 = 2/x2", "y3 = a/b/c",
           "y4 = -(a + b)", "y5 = a - (b + c)", "y6 = -a*b", "y7 = (a + b)*c", "y8 = a^(b + c)", "y9 = a^2",
           "a = 1", "b = 2", "c = 3"});
  // The equation field is a prefix of the compiled text, which has no blanks around "="; the shown
  // field is Render's output, with one blank between items.
  struct Case {
    const char* equation;
    const char* shown;
  };
  // The pairs mark where a rule switches. Twelve digits of pi become the sign while 3.1416 stays a
  // number; 2/3 stays inline while 2/x2 gets a bar. In a/b/c the second divisor joins the first
  // below a single bar, giving a over b*c. A sum used as an exponent keeps its brackets, and a
  // lone constant has none.
  const Case cases[] = {
      {"x1=", "x1 = pi"},
      {"x2=", "x2 = 3.1416"},
      {"X[3]=", "X_3 = 1"},
      {"y1=", "y1 = 2 / 3"},
      {"y2=", "y2 = 2 /bar/ x2"},
      {"y3=", "y3 = a /bar/ b * c"},
      {"y4=", "y4 = - ( a + b )"},
      {"y5=", "y5 = a - ( b + c )"},
      {"y6=", "y6 = - a * b"},
      {"y7=", "y7 = ( a + b ) * c"},
      {"y8=", "y8 = a ^{ ( b + c ) }"},
      {"y9=", "y9 = a ^{ 2 }"},
  };
  for (const Case& c : cases) {
    ItemChain chain = FormatMain(c.equation);
    ASSERT_TRUE(chain) << c.equation << " error " << lastError;
    EXPECT_EQ(Render(chain.get()), c.shown) << c.equation;
  }
}

TEST_F(FormattedModelTest, PiIsOneSignAndSmallDigitDivisionsStayInline) {
  Compile({"x = 3.14159265359", "y = 2/3", "z = 2/x"});
  ItemChain pi = FormatMain("x=");
  ASSERT_TRUE(pi);
  const SItemRec* sign = FindKind(pi.get(), fsPi);
  ASSERT_NE(sign, nullptr);
  // Render prints "pi" from the item's kind alone, so the byte actually stored in the text is
  // checked here.
  EXPECT_EQ(sign->S, std::string(1, FmtChar(FmtMark::Pi)));

  ItemChain inlineDivision = FormatMain("y=");
  ASSERT_TRUE(inlineDivision);
  EXPECT_EQ(FindKind(inlineDivision.get(), fsFractionBar), nullptr);
  // FindText compares the stored text exactly, blanks included, whereas Render trims it; the same
  // slash reads "/" in a rendered line.
  const SItemRec* slash = FindText(inlineDivision.get(), " / ");
  ASSERT_NE(slash, nullptr);
  EXPECT_EQ(slash->Operator, foInlineSlash);
}

TEST_F(FormattedModelTest, AFractionStacksNumeratorBarAndDenominatorCentred) {
  Compile({"y = a/b/c", "a = 1", "b = 2", "c = 3"});
  ItemChain chain = FormatMain("y=");
  ASSERT_TRUE(chain);
  const SItemRec* a = FindText(chain.get(), "a");
  const SItemRec* b = FindText(chain.get(), "b");
  const SItemRec* c = FindText(chain.get(), "c");
  const SItemRec* bar = FindKind(chain.get(), fsFractionBar);
  // Finding the midline of a chain can turn its widest fraction bar into fsWidestBar, so either
  // kind may be present once the equation is laid out.
  if (!bar) bar = FindKind(chain.get(), fsWidestBar);
  // All four are dereferenced below, and a fatal assertion leaves the test before a null one could
  // be.
  ASSERT_TRUE(a && b && c && bar);
  // Vertical coordinates grow downward, so a smaller Bottom means higher on the page.
  EXPECT_LT(a->Box.Bottom, b->Box.Bottom);
  EXPECT_LE(a->Box.Bottom, b->Box.Top + 2);  // numerator wholly above the denominator
  EXPECT_EQ(b->Box.Top, c->Box.Top);         // b.c on one line
  EXPECT_GT(bar->Width, GetWidth(c) - b->Box.Left);
  // Halving in whole units can drop half a unit on either side, hence the tolerance of 1.
  EXPECT_NEAR(Center(a->Box), Center(bar->Box), 1);
  // The left side stands on the bar's line.
  const SItemRec* y = FindText(chain.get(), "y");
  // The two checks after this require y's box to reach across the bar's height: its top not far
  // below the bar, its bottom below the bar's top.
  ASSERT_NE(y, nullptr);
  EXPECT_LT(y->Box.Top, bar->Box.Bottom + 16);
  EXPECT_GT(y->Box.Bottom, bar->Box.Top);
}

TEST_F(FormattedModelTest, AnExponentIsRaisedSmallerAndLeftOutOfTheLineHeight) {
  Compile({"y = a^2", "a = 1"});
  ItemChain chain = FormatMain("y=");
  ASSERT_TRUE(chain);
  const SItemRec* a = FindText(chain.get(), "a");
  const SItemRec* two = FindText(chain.get(), "2");
  ASSERT_TRUE(a && two);
  EXPECT_LT(two->Box.Top, a->Box.Top);
  EXPECT_LT(two->Size, a->Size);
  // The exponent may overlap its base by one unit but may not start further left.
  EXPECT_GE(two->Box.Left, a->Box.Right - 1);
  // The raised run adds nothing to the height of the equation.
  EXPECT_EQ(GetHeight(chain.get()), a->Box.Bottom - a->Box.Top);
}

TEST_F(FormattedModelTest, ArrayElementsAreSubscriptsOnlyWhileSubscriptsShow) {
  Compile({"X[3] = 1", "alpha_2 = 2"});
  for (bool show : {true, false}) {
    // The global and the builder's settings are switched together so that they never disagree. The
    // fixture restores only the global afterwards, because settings is a new member for each test.
    ActiveFormatInfo.ShowSubscripts = show;
    settings.ShowSubscripts = show;
    ItemChain chain = FormatMain("X[3]=");
    ASSERT_TRUE(chain);
    EXPECT_EQ(Render(chain.get()), show ? "X_3 = 1" : "X[3] = 1");
  }
  // The loop ends with subscripts off, and the Greek name below is expected in its subscript form.
  ActiveFormatInfo.ShowSubscripts = true;
  settings.ShowSubscripts = true;
  ItemChain greek = FormatMain("alpha_2=");
  ASSERT_TRUE(greek);
  // The Greek name becomes the single letter "a" in the symbol style, with its subscript kept in
  // the same item after the underscore.
  const SItemRec* name = FindText(greek.get(), "a_2");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Style, fstSymbol);
}

TEST_F(FormattedModelTest, ComplexModeShowsNamesWithoutTheirPartSuffix) {
  Compile({"$COMPLEX ON i", "z = 2 + 3*i"});
  // Without complex mode there would be no part suffixes to hide, and the checks below would pass
  // without testing anything.
  ASSERT_TRUE(MainBlock->doComplex);
  // The suffix checks only say what is absent. This flag proves that at least one equation really
  // was shown as plain z.
  bool sawZ = false;
  for (EquationRecHndl e : Equations(MainBlock->FirstEqnHndl)) {
    TFormatBuilder b(measure, settings, state);
    ItemChain chain = b.Format(*e, 0, 0, MainBlock);
    ASSERT_TRUE(chain) << e->PEqn << " error " << b.Error();
    const std::string shown = Render(chain.get());
    EXPECT_EQ(shown.find("z_r"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("z_i"), std::string::npos) << shown;
    if (shown.rfind("z =", 0) == 0) sawZ = true;
  }
  EXPECT_TRUE(sawZ);
}

TEST_F(FormattedModelTest, UnitsOfConstantsShowInBlueSquareBracketsWithTheOmegaSign) {
  Compile({"R = 5 [ohm]", "L = 2 [m]"});
  settings.ShowUnitsOfConstants = true;
  ItemChain chain = FormatMain("R=");
  ASSERT_TRUE(chain);
  const SItemRec* units = FindKind(chain.get(), fsConstantUnits);
  ASSERT_NE(units, nullptr);
  // In the Symbol font the letter W is drawn as a capital omega, so the unit is that letter
  // between the marks that switch the font on and off, all inside the blue marks.
  const std::string omega{FmtChar(FmtMark::BlueOn), ' ', '[', FmtChar(FmtMark::SymbolOn), 'W',
                          FmtChar(FmtMark::SymbolOff), ']', FmtChar(FmtMark::BlueOff)};
  EXPECT_EQ(units->S, omega);
  const SItemRec* five = FindText(chain.get(), "5");
  ASSERT_NE(five, nullptr);
  EXPECT_GT(units->Box.Left, five->Box.Left);

  // The same compiled model is formatted again, which shows that the choice is made at formatting
  // and needs no new compilation.
  settings.ShowUnitsOfConstants = false;
  ItemChain plain = FormatMain("R=");
  ASSERT_TRUE(plain);
  EXPECT_EQ(FindKind(plain.get(), fsConstantUnits), nullptr);
}

TEST_F(FormattedModelTest, UserConstantsAndUnitsOfVariablesComeFromTheProgram) {
  Compile({"y = N# + v", "v = 2", "s$ = 'kg'", "w = 1"});
  // Units and the string's value are set directly on the compiled variables, so the test depends
  // on neither unit entry nor solving. The units of w name the string variable s$, whose text "kg"
  // is what should appear.
  MainVariable("v")->Units = "m2/s";
  MainVariable("w")->Units = "s$";
  MainVariable("s$")->Value = InternString("kg");
  settings.ShowUnitsOfConstants = true;
  settings.ShowUnitsOfVariables = true;

  // Without the constant in the program's list its entry shows a neutral
  // name instead of failing.
  ConstantsList.clear();
  TFormatBuilder bare(measure, settings, state);
  ItemChain unknown = bare.Format(*MainEquation("y="), 0, 0, MainBlock);
  ASSERT_TRUE(unknown);
  EXPECT_NE(FindText(unknown.get(), "????"), nullptr);

  AddConstant("N#", "", "3", "kg", "3", "kg");
  TFormatBuilder b(measure, settings, state);
  ItemChain y = b.Format(*MainEquation("y="), 0, 0, MainBlock);
  // Cleared before the assertion, because a fatal failure returns at once and would leave N# in
  // the global list for later tests.
  ConstantsList.clear();
  ASSERT_TRUE(y) << b.Error();
  // Here the bracket follows the blue mark directly, unlike the units of a number written in an
  // equation, which have a blank between the two.
  const std::string blue{FmtChar(FmtMark::BlueOn)}, black{FmtChar(FmtMark::BlueOff)};
  const SItemRec* three = FindText(y.get(), "3");
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(FindText(y.get(), "????"), nullptr);
  EXPECT_NE(FindText(y.get(), blue + "[kg]" + black), nullptr);
  EXPECT_NE(FindText(y.get(), blue + "[" + FormatUnitsForDisplay("m2/s", true) + "]" + black), nullptr);
  // Units held in a string variable show its text.
  ItemChain w = b.Format(*MainEquation("w="), 0, 0, MainBlock);
  ASSERT_TRUE(w);
  EXPECT_NE(FindText(w.get(), blue + "[kg]" + black), nullptr);
}

TEST_F(FormattedModelTest, ALoopEquationEndsWithItsRange) {
  Compile({"DUPLICATE i=1,3", "  Y[i] = i", "END"});
  std::vector<EquationRecHndl> all = Equations(MainBlock->FirstEqnHndl);
  // The loop is compiled into one equation for each value of i, here 1, 2 and 3, and the first of
  // them carries the line for all.
  ASSERT_EQ(all.size(), 3u);
  TFormatBuilder b(measure, settings, state);
  ItemChain first = b.Format(*all[0], 0, 0, MainBlock);
  ASSERT_TRUE(first);
  // Render puts one blank between items and trims their ends, so the double blank before "to"
  // comes from inside one item's text.
  EXPECT_EQ(Render(first.get()), "Y_i = i for i = 1  to 3");
  const SItemRec* word = FindText(first.get(), "for ");
  ASSERT_NE(word, nullptr);
  EXPECT_TRUE(word->IsinDuplicate);
  // FindText returns the first match, which is the equation's own equals sign; only items of the
  // range are marked as belonging to the loop.
  EXPECT_FALSE(FindText(first.get(), " = ")->IsinDuplicate);
  // The other instances are covered by the range.
  EXPECT_FALSE(b.Format(*all[1], 0, 0, MainBlock));
  // Error 0 separates a copy that is deliberately left out from one that failed.
  EXPECT_EQ(b.Error(), 0);
}

// A loop's statement shows once, as written with its index names, followed
// by the ranges of the indexes it uses; its copies show nothing.
TEST_F(FormattedModelTest, LoopStatementsShowAsWrittenOnceWithTheirRanges) {
  struct Case {
    const char* what;
    std::vector<std::string> model;
    const char* block;  // the module whose equations are shown; "" for the main program
    std::vector<std::string> shown;
  };
  // Bounds appear as written and not as evaluated: with N = 2 the range still reads "1 to N". The
  // nested case covers five index pairs, j = 1 to 3 for i = 1 and j = 2 to 3 for i = 2, yet gives
  // one line with both ranges. In the spelling case y*i shows as Y because the variable first
  // appeared as Y.
  const Case cases[] = {
      {"one statement", {"DUPLICATE i=1,3", "  X[i] = i^2", "END"}, "", {"X_i = i ^{ 2 } for i = 1  to 3"}},
      {"several statements",
       {"N = 2", "DUPLICATE k=1,N", "  A[k] = k*N", "  B[k] = A[k] + 1", "END"},
       "",
       {"N = 2", "A_k = k * N for k = 1  to N", "B_k = A_k + 1 for k = 1  to N"}},
      {"nested loops",
       {"DUPLICATE i=1,2", "  DUPLICATE j=i,3", "    C[i,j] = i*j", "  END", "END"},
       "",
       {"C_i,j = i * j for i = 1  to 2 , j = i  to 3"}},
      {"a variable of the block keeps its spelling",
       {"Y = 2", "DUPLICATE i=1,2", "  Z[i] = y*i", "END"},
       "",
       {"Y = 2", "Z_i = Y * i for i = 1  to 2"}},
      {"in a module",
       {"MODULE M(a : s)", "  DUPLICATE i=1,3", "    w[i] = i*a", "  END", "  s = w[1] + w[2] + w[3]", "END",
        "CALL M(2 : t)"},
       "M",
       {"w_i = i * a for i = 1  to 3", "s = w_1 + w_2 + w_3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Compile(c.model);
    BlockRec* block = MainBlock;
    if (*c.block) {
      // Reset to null so that a missing module stops the test instead of quietly checking the main
      // program's equations.
      block = nullptr;
      for (BlockRec* b : BlockList)
        if (b && b->UCName.view() == c.block) block = b;
      ASSERT_NE(block, nullptr);
    }
    TFormatBuilder b(measure, settings, state);
    std::vector<std::string> shown;
    for (EquationRecHndl e : Equations(block->FirstEqnHndl)) {
      // The routine number stays 0 even for a module, whose equations are found through the block
      // passed last.
      ItemChain chain = b.Format(*e, 0, 0, block);
      EXPECT_EQ(b.Error(), 0) << e->PEqn;
      if (chain) shown.push_back(Render(chain.get()));
    }
    // Comparing whole vectors checks the order too, and fails if a loop copy adds a line of its
    // own.
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(FormattedModelTest, HeaderLinesListTheParametersAsWrittenAndTheirCommonNames) {
  // The array parameter X[1..3] takes three of the four arguments of last, leaving the fourth for
  // b.
  Compile({"FUNCTION last(X[1..3], b)", "  last := X[3] + b", "END",
           "PROCEDURE p(a : c, d[1..2])", "  c := a", "  d[1] := a", "  d[2] := a", "END",
           "FUNCTION g(x)", "  $COMMON k, T_in", "  g := x*k*T_in", "END",
           "k = 2", "T_in = 3", "y = last(1, 2, 3, 4) + g(1)", "CALL p(1 : u, v[1..2])"});
  // Built from the current list separator, so the expectations hold whichever character is set.
  const std::string sep = std::string(1, ListSeparator) + " ";
  // A range name is expected to end with the byte 0x0B, which the comparison below needs exactly.
  const std::string range3 = "X_1..3\x0B", range2 = "d_1..2\x0B";
  struct Case {
    std::string function, list, common;
  } cases[] = {
      {"LAST", " (" + range3 + sep + "b)", ""},
      {"P", " (a : c" + sep + range2 + ")", ""},
      {"G", " (x)", "$COMMON K" + sep + "T_IN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    const FunctionRec* f = nullptr;
    for (Integer k = 1; k <= NFunctions; ++k)
      if (FunctionTable[k] && FunctionTable[k]->UCName.view() == c.function) f = FunctionTable[k];
    ASSERT_NE(f, nullptr);
    // One collected list supplies both lines: the bracketed parameters and the $COMMON line, which
    // is empty for a routine without that directive.
    const FunctionHeaderList list = FunctionHeaderParameters(*f);
    EXPECT_EQ(FunctionHeaderListText(list), c.list);
    // The directive's names arrive upper-cased.
    std::string common = FunctionCommonLineText(list);
    // The cast matters because toupper is undefined for negative values, which a plain char can
    // hold.
    for (char& ch : common) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(common, c.common);
  }
}

// ---- statements -------------------------------------------------------------------------

TEST_F(FormattedModelTest, IfElseAndRepeatUntilShowAsIndentedLines) {
  Compile({"FUNCTION f(a, b)", "  IF a > b THEN x := 1 ELSE x := 2", "  REPEAT", "    x := x + 1",
           "  UNTIL (x >= 5)", "  f := x", "END", "y = f(1, 2)"});
  const Integer step = settings.IndentIf;
  const std::vector<Line> lines = FormatRoutine("F");
  // The one-line IF is spread over five lines. Else stands half a step in, rounded up: with a step
  // of 5 that is 5 - 2 = 3.
  const std::vector<std::pair<std::string, Integer>> expected = {
      {"If ( a > b ) Then", 0}, {"x := 1", step},      {"Else", step - step / 2}, {"x := 2", step},
      {"EndIf", 0},             {"Repeat", 0},         {"x := x + 1", step},      {"Until ( x >= 5 )", 0},
      {"f := x", 0}};
  // Fatal, because the loop below indexes the expected lines by the position of the actual ones.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i].first) << i;
    EXPECT_EQ(lines[i].indent, expected[i].second) << lines[i].text;
  }
  EXPECT_TRUE(lines[0].ifOrElse);
  EXPECT_TRUE(lines[2].ifOrElse);
  EXPECT_TRUE(lines[4].ifOrElse);
  // Each If has to be closed again in the state, or the lines that follow would start indented.
  EXPECT_EQ(state.IfDepth, 0);
}

TEST_F(FormattedModelTest, NestedIfsIndentByLevel) {
  Compile({"FUNCTION s(x)", "  IF (x < 0) THEN", "    s := -1", "  ELSE", "    IF (x > 0) THEN", "      s := 1",
           "    ELSE", "      s := 0", "    ENDIF", "  ENDIF", "END", "y = s(1)"});
  const Integer step = settings.IndentIf;
  const std::vector<Line> lines = FormatRoutine("S");
  std::vector<std::pair<std::string, Integer>> got;
  for (const Line& l : lines) got.emplace_back(l.text, l.indent);
  // An inner If stands where the outer branch's statements do, and its own branches go one step
  // further. With a step of 5 the outer Else is at 2 + 1 = 3 and the inner one at 10 - 2 = 8. The
  // minus of -1 is an item of its own, hence the blank in "- 1".
  const std::vector<std::pair<std::string, Integer>> expected = {
      {"If ( x < 0 ) Then", 0},        {"s := - 1", step},         {"Else", step / 2 + step % 2},
      {"If ( x > 0 ) Then", step},     {"s := 1", 2 * step},       {"Else", 2 * step - step / 2},
      {"s := 0", 2 * step},            {"EndIf", step},            {"EndIf", 0}};
  EXPECT_EQ(got, expected);
}

TEST_F(FormattedModelTest, UserLabelsAndGotoShowTheirNumbers) {
  Compile({"FUNCTION g(x)", "  g := x", "  IF g > 5 THEN GOTO 10", "  g := g * 2", "10: END", "y = g(3)"});
  const std::vector<Line> lines = FormatRoutine("G");
  std::vector<std::string> texts;
  for (const Line& l : lines) texts.push_back(l.text);
  // Only the presence of the two lines is checked, so the test does not fix how the surrounding IF
  // is broken into lines.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "GoTo 10"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "10:"), texts.end());
}

TEST_F(FormattedModelTest, DuplicateLoopsInRoutinesShowTheirRangeAndEnd) {
  Compile({"PROCEDURE d(n : t)", "  t := 0", "  DUPLICATE i=1,n", "    t := t + i", "  END", "END",
           "CALL d(3 : tt)"});
  const Integer step = settings.IndentIf;
  const std::vector<Line> lines = FormatRoutine("D");
  // Gives the position of the first line with exactly this text, or the end of the vector when
  // there is none; each result is therefore checked before it is dereferenced.
  auto at = [&](const std::string& text) {
    return std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; });
  };
  const auto header = at("Duplicate i=1,n");
  const auto body = at("t := t + i");
  const auto end = at("End");
  ASSERT_NE(header, lines.end());
  ASSERT_NE(body, lines.end());
  ASSERT_NE(end, lines.end());
  // Vector iterators compare by position, so this states that header, body and end follow in that
  // order.
  EXPECT_TRUE(header < body && body < end);
  EXPECT_TRUE(header->ifOrElse);
  EXPECT_EQ(header->indent, 0);
  EXPECT_EQ(body->indent, step);
  EXPECT_EQ(end->indent, 0);
  // The loop depth has to return to zero like the IF depth, since both live in the state that
  // later statements share.
  EXPECT_EQ(state.DuplicateDepth, 0);
  EXPECT_TRUE(state.InvalidateRequested);
}

TEST_F(FormattedModelTest, SubprogramCallsShowTheCallWordAndTheColonBeforeOutputs) {
  Compile({"SUBPROGRAM sp(a, b : c, d)", "c = a*b", "d = a + b", "END", "CALL sp(1, 2 : cc, dd)"});
  std::vector<EquationRecHndl> calls;
  // A call gives one equation for each output, and a nonzero CallBlockNo picks these out from the
  // rest of the main block.
  for (EquationRecHndl e : Equations(MainBlock->FirstEqnHndl))
    if (e->CallBlockNo != 0) calls.push_back(e);
  ASSERT_EQ(calls.size(), 2u);
  TFormatBuilder b(measure, settings, state);
  EXPECT_FALSE(b.Format(*calls[0], 0, 0, MainBlock));  // the first output waits for the last
  EXPECT_EQ(b.Error(), 0);
  ItemChain call = b.Format(*calls[1], 0, 0, MainBlock);
  ASSERT_TRUE(call) << b.Error();
  EXPECT_EQ(Render(call.get()), "Call sp ( 1 , 2 : cc , dd )");
  // The stored text ends in two blanks, which Render trims away.
  const SItemRec* word = FindText(call.get(), "Call  ");
  const SItemRec* name = FindText(call.get(), "sp");
  ASSERT_TRUE(word && name);
  EXPECT_EQ(name->Style, fstBold);
  EXPECT_GE(name->Box.Left, word->Box.Right);
  EXPECT_NE(FindText(call.get(), " :"), nullptr);
  // The outputs gathered on the way to the last one must be used up, or they would turn up in the
  // next call shown.
  EXPECT_TRUE(state.BlockOuts.empty());
}

TEST_F(FormattedModelTest, ProcedureCallsShowOnceAtTheirLastOutput) {
  Compile({"PROCEDURE sd(a, b : s, d)", "  s := a + b", "  d := a - b", "END", "CALL sd(5, 3 : s, d)"});
  const std::vector<EquationRecHndl> all = Equations(MainBlock->FirstEqnHndl);
  ASSERT_EQ(all.size(), 2u);
  TFormatBuilder b(measure, settings, state);
  EXPECT_FALSE(b.Format(*all[0], 0, 0, MainBlock));
  EXPECT_EQ(b.Error(), 0);
  ItemChain call = b.Format(*all[1], 0, 0, MainBlock);
  ASSERT_TRUE(call) << b.Error();
  EXPECT_EQ(Render(call.get()), "Call sd ( 5 , 3 : s , d )");
  const SItemRec* colon = FindText(call.get(), " :");
  const SItemRec* three = FindText(call.get(), "3");
  // The whole text has to match, so this finds the output s and not the procedure name sd.
  const SItemRec* s = FindText(call.get(), "s");
  ASSERT_TRUE(colon && three && s);
  EXPECT_TRUE(three->Box.Right <= colon->Box.Left && colon->Box.Right <= s->Box.Left);

  // One checked equation shown alone (from the Debug window) is the whole call.
  settings.SingleEquation = true;
  TFormatBuilder single(measure, settings, state);
  // This first output gave no chain above; with SingleEquation on it no longer waits for the last
  // one.
  ItemChain alone = single.Format(*all[0], 0, 0, MainBlock);
  ASSERT_TRUE(alone) << single.Error();
  // Only the part up to the colon is compared, leaving open how the outputs are listed in this
  // mode.
  EXPECT_EQ(Render(alone.get()).rfind("Call sd ( 5 , 3 :", 0), 0u);
}

// ---- damaged code --------------------------------------------------------------------------

class FormattedDamageTest : public FormattedModelTest {
 protected:
  // An equation of the main block with the given code and constants.
  static void Fill(EquationRec& e, std::vector<Integer> code, std::vector<Extended> constants = {}) {
    e.PEqn = "x=damaged";
    e.PolArray = std::move(code);
    // The counts follow the vectors' sizes, so the damage lies in the codes themselves and not in
    // a count that disagrees with its array.
    e.NPols = static_cast<Integer>(e.PolArray.size());
    e.ConArray = std::move(constants);
    e.NCons = static_cast<Integer>(e.ConArray.size());
    // One entry for each constant, kept the same length as the constants beside it.
    e.ConUnitsArray.assign(e.ConArray.size(), 0);
  }
  // Formats a hand-made record against the compiled main block, so variable numbers refer to that
  // block. It returns the error number; the chain moves to the caller if asked for and is freed
  // here otherwise. After an error the kept chain is null.
  Integer Run(EquationRec& e, ItemChain* kept = nullptr) {
    TFormatBuilder b(measure, settings, state);
    ItemChain chain = b.Format(e, 0, 0, MainBlock);
    if (b.Error() != 0) EXPECT_FALSE(chain) << "an error gives no chain";
    const Integer error = b.Error();
    if (kept) *kept = std::move(chain);
    return error;
  }
};

TEST_F(FormattedDamageTest, BrokenCodeEndsInAClearErrorAndFreesItsChains) {
  Compile({"x = 1"});
  const Integer x = CodeVariable;
  struct Case {
    const char* what;
    std::vector<Integer> code;
    Integer error;
  };
  // Each code list is postfix, and a variable takes two entries, its code and its number. In {x,
  // 1, CodeConstant, OpEquals, OpEquals} the first equals turns two operands into one and the
  // second finds too few, giving 3. Values left over at the end give 9, as do numbers that point
  // past what the equation or block holds.
  const Case cases[] = {
      {"an operator with one operand", {x, 1, OpEquals}, 3},
      {"an operator with none", {OpAdd}, 3},
      {"a second operator short of operands", {x, 1, CodeConstant, OpEquals, OpEquals}, 3},
      {"a power with one operand", {CodeConstant, OpPower}, 3},
      {"a division with one operand", {CodeConstant, OpDivide}, 3},
      {"a negation of nothing", {OpNegate}, 3},
      {"two values left", {x, 1, CodeConstant}, 9},
      {"a condition with two operands", {CodeConstant, CodeConstant, CodeRelation}, 89},
      {"a variable number past the block", {CodeVariable, 30000, CodeConstant, OpEquals}, 9},
      {"a variable code without its operand", {CodeConstant, CodeVariable}, 9},
      {"more constants than recorded",
       {x, 1, CodeConstant, CodeConstant, OpAdd, CodeConstant, OpAdd, CodeConstant, OpAdd, OpEquals}, 9},
      {"a string past the strings", {x, 1, CodeString, OpEquals}, 9},
  };
  for (const Case& c : cases) {
    EquationRec e;
    // Three constants are supplied in every case, so only the list that reads four of them runs
    // out.
    Fill(e, c.code, {2.0L, 3.0L, 4.0L});
    EXPECT_EQ(Run(e), c.error) << c.what;
  }
}

TEST_F(FormattedDamageTest, UnknownCodesShowNothingAndAreSkipped) {
  Compile({"x = 1"});
  EquationRec e;
  // The unknown codes stand between an operand and the next, where a wrongly pushed or consumed
  // value would change the outcome. Without them the code is x, one constant and equals.
  Fill(e, {CodeVariable, 1, 150, -77, CodeConstant, 9999, OpEquals}, {2.0L});
  ItemChain chain;
  EXPECT_EQ(Run(e, &chain), 0);
  ASSERT_TRUE(chain);
  EXPECT_EQ(Render(chain.get()), "x = 2");
}

TEST_F(FormattedDamageTest, TheOperandStackHoldsItsCapacityAndRefusesOneMore) {
  Compile({"x = 1"});
  const Integer capacity = TFormatStack::Capacity;
  // The exact limit, one past it, and far past it, where a write beyond the end would do the most
  // damage.
  for (Integer pushes : {capacity, capacity + 1, capacity + 500}) {
    std::vector<Integer> code(static_cast<std::size_t>(pushes), CodeConstant);
    // One addition fewer than there are constants leaves exactly one value, as three constants
    // need two additions. The depth of the stack is thus the only thing that can fail.
    for (Integer i = 1; i < pushes; ++i) code.push_back(OpAdd);
    EquationRec e;
    // As many constants as the code reads, so that a refusal cannot come from running out of them.
    Fill(e, code, std::vector<Extended>(static_cast<std::size_t>(pushes), 1.0L));
    ItemChain chain;
    const Integer error = Run(e, &chain);
    if (pushes <= capacity) {
      EXPECT_EQ(error, 0) << pushes;
      EXPECT_TRUE(chain);
    } else {
      EXPECT_EQ(error, 3) << pushes;
    }
  }
}

TEST_F(FormattedDamageTest, DeepNestingLongNamesAndExtremeValuesStayBounded) {
  Compile({"abcdefghijklmnopqrstuvw_xyz[9] = 1"});
  // 1000 negations of one constant, then a tower of 200 powers.
  std::vector<Integer> code = {CodeVariable, 1, CodeConstant};
  code.insert(code.end(), 1000, OpNegate);
  // Each pass pushes one exponent and applies it at once, so the nesting grows while the operand
  // stack stays shallow.
  for (int i = 0; i < 200; ++i) {
    code.push_back(CodeConstant);
    code.push_back(OpPower);
  }
  code.push_back(OpEquals);
  // One constant for the negated value and one for each of the 200 powers.
  std::vector<Extended> constants(201, 1e300L);
  // Infinity, a value far too small for a double and a NaN all have to turn into text within the
  // item limit.
  constants[0] = std::numeric_limits<Extended>::infinity();
  constants[1] = -1e-4000L;
  constants[2] = std::numeric_limits<Extended>::quiet_NaN();
  EquationRec e;
  Fill(e, code, constants);
  ItemChain chain;
  EXPECT_EQ(Run(e, &chain), 0);
  ASSERT_TRUE(chain);
  for (const SItemRec* p = chain.get(); p; p = p->next) {
    EXPECT_LE(p->S.size(), MaxItemText);
    // Exponents shrink with each level, so the size needs a floor; otherwise a tall tower would
    // reach zero, which counts as hidden.
    EXPECT_GE(p->Size, GroupHeaderSize);
  }
  // Past the item budget the equation is refused, not laid out without end.
  std::vector<Integer> endless = {CodeVariable, 1, CodeConstant};
  // Each negation adds at least its own sign, so this many of them exceed the budget together with
  // the other items.
  endless.insert(endless.end(), MaxItemsPerEquation, OpNegate);
  endless.push_back(OpEquals);
  EquationRec huge;
  Fill(huge, endless, {1.0L});
  EXPECT_EQ(Run(huge), SyntaxError);
}

// ---- chain operations ----------------------------------------------------------------------

SItemRec* Item(Integer left, Integer top, Integer right, Integer bottom, Integer size = 13) {
  // The item is a bare heap object linked to nothing. Whoever receives it has to put it in an
  // ItemChain, push it on a stack or dispose of it. Width and Height are derived from the box so
  // that the three agree.
  auto* p = new SItemRec;
  p->Size = size;
  p->Box = {left, top, right, bottom};
  p->Width = right - left;
  p->Height = bottom - top;
  return p;
}

TEST(FormattedChains, MidlinesFollowTheWidestBarAndIgnoreRaisedRuns) {
  // Two bars: the wider one sets the line 9 units below its top.
  SItemRec* a = Item(0, 0, 10, 16);
  a->next = Item(0, 20, 30, 21);
  a->next->SpecialChar = fsFractionBar;
  a->next->next = Item(0, 40, 50, 41);
  a->next->next->SpecialChar = fsFractionBar;
  // Takes over the whole linked chain from its head; a stays usable as a plain pointer while bars
  // lives.
  ItemChain bars(a);
  // The bars are 30 and 50 wide, so the second decides: its top 40 plus 9 gives 49. The call also
  // changes that bar's kind, which the next two checks confirm.
  EXPECT_EQ(ChainMidline(a, 1), 49);
  EXPECT_EQ(a->next->SpecialChar, fsFractionBar);
  EXPECT_EQ(a->next->next->SpecialChar, fsWidestBar);

  // A raised run neither moves the line nor adds height.
  SItemRec* b = Item(0, 100, 10, 116);
  b->next = Item(10, 60, 16, 70);
  b->next->Operator = foRaisedFirst;
  b->next->next = Item(16, 60, 20, 70);
  b->next->next->Operator = foRaisedLast;
  ItemChain raised(b);
  // The line is the middle of the first item, (100 + 116) / 2 = 108. If the raised items starting
  // at 60 counted, it would be 88 and the height 56 instead of 16.
  EXPECT_EQ(ChainMidline(b, 1), 108);
  EXPECT_EQ(GetHeight(b), 16);

  // Items of size 0 give no width; the height is the first item's.
  SItemRec* c = Item(0, 0, 40, 12, 0);
  c->next = Item(0, 0, 90, 30, 0);
  ItemChain hidden(c);
  // The boxes reach to 40 and 90, so a width of 0 shows that the size and not the box decides. The
  // height of 12 ignores the taller second item.
  EXPECT_EQ(GetWidth(c), 0);
  EXPECT_EQ(GetHeight(c), 12);
}

TEST(FormattedChains, AligningToOrFromAnEmptyChainChangesNothing) {
  SItemRec* b = Item(0, 30, 10, 46);
  ItemChain keep(b);
  AlignChainMidlines(nullptr, b, 1);
  EXPECT_EQ(b->Box, (SItemBox{0, 30, 10, 46}));
  SItemRec* a = Item(0, 0, 10, 16);
  ItemChain keepA(a);
  AlignChainMidlines(a, nullptr, 1);
  EXPECT_EQ(a->Box, (SItemBox{0, 0, 10, 16}));
  // The second chain moves and the first is the reference. Their midlines are (0 + 16) / 2 = 8 and
  // (30 + 46) / 2 = 38, so b goes up by 30 and its top lands on 0.
  AlignChainMidlines(a, b, 1);
  EXPECT_EQ(b->Box.Top, 0);
}

TEST(FormattedChains, TheStackFreesWhatItHoldsAndWhatItRefuses) {
  // Run under the address sanitizer: nothing may leak or be written past.
  TFormatStack stack;
  for (Integer i = 0; i < TFormatStack::Capacity; ++i) ASSERT_TRUE(stack.Push(Item(0, 0, 1, 1)));
  // The test keeps no pointer to the refused item, so Push has to free it even when it returns
  // false.
  EXPECT_FALSE(stack.Push(Item(0, 0, 1, 1)));
  EXPECT_EQ(stack.Depth(), TFormatStack::Capacity);
  // Removing hands ownership back to the caller, which is why the item is disposed of by hand
  // below. What is still held is freed when the stack goes out of scope.
  SItemRec* removed = stack.Remove(1);
  EXPECT_NE(removed, nullptr);
  DisposeFormatEqn(removed);
  EXPECT_EQ(stack.Depth(), TFormatStack::Capacity - 1);
  // After the removal this position lies one past the current depth, and peeking there gives null
  // instead of a stale pointer.
  EXPECT_EQ(stack.Peek(TFormatStack::Capacity), nullptr);
}

}  // namespace
