// Function, property, table, integral and sum shapes of the formatted
// equations, over compiled models and small hand-made codes, measured with
// fixed metrics: names, styles, brackets, limits and relative positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Folders.h"
#include "core/PostfixCode.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "frontend/CompileDriverFixture.h"
#include "frontend/libraries/LibraryScan.h"
#include "properties/framework/PropertyFactory.h"
#include "solver/PropertyCallCodes.h"
#include "tables/TableStore.h"
#include "units/UnitsList.h"
#include "reports/formatted/FormattedBuilder.h"
#include "reports/formatted/FormattedShapeHelpers.h"
#include "tests/reports/FormattedFixture.h"

namespace {

// Fixture for tests that format equations with property, units and routine tables loaded. A test
// compiles source lines or fills a Code by hand, formats one equation into an item chain and
// checks its rendered text and the boxes, sizes and styles of its items. The builder's error goes
// to lastError, so a null chain can be reported with its cause.
class FormattedShapesTest : public FormattedFixture {
 protected:
  // ProgramFolder is a global, so its value is held before it is replaced and goes back in
  // TearDown. Without that, later tests in the same process would run with the data folder of
  // these tests. The replacement comes before the tables and the library are loaded.
  void SetUp() override {
    FormattedFixture::SetUp();
    heldFolder = ProgramFolder;
    ProgramFolder = ZOV_DATA_DIR;
    BuildPropertyTables();
    InstallPropertyLibrary();
    LoadUnitsFile(ZOV_DATA_DIR);
  }
  // Undoes SetUp in reverse: the folder goes back first, then the base fixture closes down.
  void TearDown() override {
    ProgramFolder = heldFolder;
    FormattedFixture::TearDown();
  }

  // The search compares stored equation text, which has no blanks around the equals sign, so
  // callers pass "y1=" and not "y1 =". Including the sign also keeps a short name from matching a
  // longer one. A leading "~" in the stored text is accepted. With no match the test is marked
  // failed but goes on, so callers must still check for null.
  static EquationRecHndl FirstEquation(EquationRecHndl first, const std::string& start) {
    for (EquationRecHndl e = first; e; e = e->NextEqn)
      if (e->PEqn.rfind(start, 0) == 0 || e->PEqn.rfind("~" + start, 0) == 0) return e;
    ADD_FAILURE() << "no equation " << start;
    return nullptr;
  }

  // Each call makes a new builder, while measure, settings and state belong to the fixture and are
  // shared by its calls. For a statement of a function or procedure, openFunction is that
  // routine's index in FunctionTable; 0 is used for the main equations. lastError is overwritten
  // on every call and describes only the latest one.
  ItemChain Format(EquationRec& e, Integer openFunction = 0) {
    TFormatBuilder b(measure, settings, state);
    ItemChain chain = b.Format(e, 100, openFunction, MainBlock);
    lastError = b.Error();
    return chain;
  }
  // Null can mean a missing equation or a failed format. In the first case lastError still holds
  // the value of an earlier call, and the failure added by FirstEquation names the cause.
  ItemChain FormatMain(const std::string& start) {
    EquationRecHndl e = FirstEquation(MainBlock->FirstEqnHndl, start);
    return e ? Format(*e) : nullptr;
  }

  // The value of ProgramFolder from before SetUp, needed by TearDown.
  std::string heldFolder;
};

// Passes over items whose Size is zero or negative and returns the first positive one, or 0 for a
// null chain or one without sized items.
Integer FontSizeOf(const SItemRec* chain) {
  for (const SItemRec* p = chain; p; p = p->next)
    if (p->Size > 0) return p->Size;
  return 0;
}

// A hand-made equation: its code, constants and strings.
struct Code {
  EquationRec eqn;
  // The counts are read from the members and not from the parameters, which are already moved from
  // and can no longer be relied on. Each count is taken from its own array so that the two agree,
  // and every constant gets a units entry of 0 to keep ConUnitsArray as long as ConArray.
  Code(std::vector<Integer> pols, std::vector<Extended> cons, std::vector<std::string> strs = {}) {
    eqn.PolArray = std::move(pols);
    eqn.NPols = static_cast<Integer>(eqn.PolArray.size());
    eqn.ConArray = std::move(cons);
    eqn.NCons = static_cast<Integer>(eqn.ConArray.size());
    eqn.ConUnitsArray.assign(eqn.ConArray.size(), 0);
    for (const std::string& s : strs) eqn.StrArray.push_back(InternString(s));
    eqn.NStrs = static_cast<Integer>(eqn.StrArray.size());
  }
};

// A missing text gives -99, which matches none of the styles compared here, so the test fails on
// the comparison and does not follow a null pointer.
Integer StyleOf(const SItemRec* chain, std::string_view text) {
  const SItemRec* p = FindText(chain, text);
  return p ? p->Style : -99;
}

TEST_F(FormattedShapesTest, FunctionCallsShowTheirOwnNamesAndArguments) {
  Compile({"x = 2", "y1 = sin(x)^2", "y2 = LOG10(x)", "y3 = GAMMA_(x)", "y4 = MIN(x, 2, 3)", "y5 = RANDOM(1, 5)",
           "y6 = sqrt(x) + abs(x)", "y7 = IF(x, 1, 2, 3, 4)", "y8 = MOD(7, 3)", "y9 = Bessel_J0(x)",
           "X[1..3] = [1, 2, 3]", "m = MAX(X[1..3])", "u$ = UnitsOf$(x)", "c$ = COPY$('abc', 1, 2)",
           "p = PRODUCT(X[1..3])", "s = SUM(X[1..2], x)"});
  struct Case {
    const char* equation;
    const char* shown;
  } cases[] = {
      {"y1=", "y1 = sin ^{ 2 } ( x )"},  // the power stands after the name
      {"y2=", "y2 = log ( x )"},
      {"y3=", "y3 = G ( x )"},
      {"y4=", "y4 = Min ( x , 2 , 3 )"},
      {"y5=", "y5 = RANDOM ( 1 , 5 )"},
      {"y6=", "y6 = sqrt x + | x |"},
      {"y7=", "y7 = If ( x , 1 , 2 , 3 , 4 )"},
      {"y8=", "y8 = MOD ( 7 , 3 )"},
      {"y9=", "y9 = J_0 ( x )"},
      {"m=", "m = Max ( X_1..3\v )"},  // an array range in its range form, one item
      {"p=", "p = Product ( X_1..3\v )"},
      {"s=", "s = Sum ( X_1..2\v , x )"},
      {"u$=", "u$ = UnitsOf$ ( x )"},
      {"c$=", "c$ = COPY$ ( 'abc' , 1 , 2 )"},
  };
  // The rendered text separates the items with blanks, so each row checks how the chain is cut up
  // as well as what it says. The assertion stops the test at a null chain before its items are
  // read.
  for (const Case& c : cases) {
    ItemChain chain = FormatMain(c.equation);
    ASSERT_TRUE(chain) << c.equation << " error " << lastError;
    EXPECT_EQ(Render(chain.get()), c.shown) << c.equation;
  }
  ItemChain gamma = FormatMain("y3=");
  // The text alone is only a Latin G. The symbol style is what turns it into a gamma, so the style
  // has to be checked separately.
  EXPECT_EQ(StyleOf(gamma.get(), "G"), fstSymbolBold) << "the symbol font's capital gamma";
  ItemChain min = FormatMain("y4=");
  EXPECT_EQ(StyleOf(min.get(), "Min"), fstBold);
  ItemChain random = FormatMain("y5=");
  // The third argument the user did not write is a lone blank after the 5.
  const SItemRec* five = FindText(random.get(), "5");
  // Both following items must exist before they are read: the first is the separating blank, the
  // second the empty argument. Render does not show them, so the table above cannot catch a change
  // here.
  ASSERT_TRUE(five && five->next && five->next->next);
  EXPECT_EQ(five->next->S, " ");
  EXPECT_EQ(five->next->next->S, "");
  ItemChain roots = FormatMain("y6=");
  // FindText returns the first match, and y6 holds two x items. The first is the one under the
  // root, the second stands between the bars of abs.
  const SItemRec* radical = FindKind(roots.get(), fsRadical);
  ASSERT_NE(radical, nullptr);
  EXPECT_GE(radical->Box.Right, FindText(roots.get(), "x")->Box.Right) << "the radical covers its argument";
}

TEST_F(FormattedShapesTest, CallsWithCodedArgumentsShowThemAsWritten) {
  Compile({"PROCEDURE q(k : r)", "  r := k", "  IF (k < 0) THEN CALL ERROR('k is negative', k)", "  CALL WARNING('careful')",
           "END", "CALL q(1 : y)", "t = ConvertTemp(C, K, 25)", "us = UnitSystem('SI')", "x = 2",
           "ux = UncertaintyOf(x)"});
  struct Case {
    const char* equation;
    const char* shown;
  } cases[] = {
      {"t=", "t = ConvertTemp ( C , K , 25 )"},
      {"us=", "us = UnitSystem('SI')"},
      {"ux=", "ux = UncertaintyOf ( x )"},
  };
  for (const Case& c : cases) {
    ItemChain chain = FormatMain(c.equation);
    ASSERT_TRUE(chain) << c.equation << " error " << lastError;
    EXPECT_EQ(Render(chain.get()), c.shown) << c.equation;
  }
  // The routine is looked up in upper case although the source writes q.
  FunctionRec* q = Function("Q");
  ASSERT_NE(q, nullptr);
  // Finds the index that Format needs as openFunction. The table is searched from 1, which leaves
  // 0 free to mean the main equations.
  Integer slot = 0;
  for (Integer k = 1; k <= NFunctions; ++k)
    if (FunctionTable[k] == q) slot = k;
  // A CALL inside a routine is stored as an assignment to the called name, so the statements are
  // found by "ERROR:=" and not by the word CALL. The formatted form must bring the word back.
  for (const auto& [start, shown] : std::vector<std::pair<std::string, std::string>>{
           {"ERROR:=", "Call ERROR ( 'k is negative' , k )"}, {"WARNING:=", "Call WARNING ( 'careful' )"}}) {
    EquationRecHndl e = FirstEquation(q->FirstEqnHndl, start);
    ASSERT_NE(e, nullptr);
    ItemChain chain = Format(*e, slot);
    ASSERT_TRUE(chain) << start << " error " << lastError;
    EXPECT_EQ(Render(chain.get()), shown);
  }
}

// The check works on plain text, so no fixture is needed. Only a division after the comma that
// ends the integrand counts: a/2 as a limit gives true, while x/2 as the integrand and a/b after
// the closing bracket give false. The comma in f(a, b) is nested one level deeper and must not be
// taken for the end of the integrand. The function name is accepted in either case.
TEST(FormattedIntegralText, DivisionsShowInlineAfterTheIntegralsLimitsBegin) {
  struct Case {
    const char* text;
    bool inlineDivision;
  } cases[] = {
      {"y = INTEGRAL(x/2, x, 0, 1)", false},
      {"y = integral(f, x, 0, a/2)", true},
      {"y = INTEGRAL(f, x, 0, 1) + a/b", false},
      {"y = a/b", false},
      {"y = INTEGRAL(f(a, b)/2, x, 0, 1)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TFormatBuilder::IntegralNeedsInlineDivision(c.text), c.inlineDivision) << c.text;
}

// A value in ft is multiplied by metres per foot to give m, so the second argument becomes the
// numerator and the first the denominator, the reverse of the written order.
TEST_F(FormattedShapesTest, ConversionShowsTheUnitFractionBetweenBars) {
  Compile({"y = CONVERT(ft, m)"});
  ItemChain chain = FormatMain("y=");
  ASSERT_TRUE(chain) << lastError;
  const SItemRec* m = FindText(chain.get(), "m");
  const SItemRec* ft = FindText(chain.get(), "ft");
  ASSERT_TRUE(m && ft);
  // Vertical positions grow downwards, so a smaller value is higher on the page. The boxes may
  // overlap by less than 2 units.
  EXPECT_LT(m->Box.Bottom, ft->Box.Top + 2) << "m over ft";
  int bars = 0;
  // The comparison adds 1 for each bar item, which gives one bar on either side of the fraction.
  for (const SItemRec* p = chain.get(); p; p = p->next) bars += p->SpecialChar == fsBarBracket;
  EXPECT_EQ(bars, 2);
  const SItemRec* first = FindKind(chain.get(), fsBarBracket);
  EXPECT_LT(first->Box.Left, m->Box.Left);
}

TEST_F(FormattedShapesTest, PrintHidesItsFlagAndBrackets) {
  Compile({"PROCEDURE p(k : r)", "  r := k", "  PRINT 'out.txt' k, r", "END", "CALL p(1 : y)"});
  FunctionRec* f = Function("P");
  ASSERT_NE(f, nullptr);
  Integer slot = 0;
  for (Integer k = 1; k <= NFunctions; ++k)
    if (FunctionTable[k] == f) slot = k;
  // The stored text of a PRINT statement begins with "print@", so it is searched for in that form.
  EquationRecHndl e = FirstEquation(f->FirstEqnHndl, "print@");
  ASSERT_NE(e, nullptr);
  // The routine's index is passed because k and r are variables of the procedure and not of the
  // main equations.
  ItemChain chain = Format(*e, slot);
  ASSERT_TRUE(chain) << lastError;
  EXPECT_EQ(Render(chain.get()), "Print 'out.txt' , k , r");
}

// The full name in the source, such as Enthalpy or Density, is shown as a short symbol, while
// MolarMass keeps its name. The letters r and w count as rho and omega only with the symbol style,
// so text and style are checked together.
TEST_F(FormattedShapesTest, PropertyCallsShowTheNamesTheUserWrote) {
  Compile({"h = Enthalpy(Water, T=100, P=1)", "r = Density(Water, T=100, P=1)",
           "w = HumRat(AirH2O, T=25, P=101.3, R=0.5)", "mm = MolarMass(Water)", "v = Volume(Water, T=100, x=1)"});
  struct Case {
    const char* equation;
    const char* shown;
    const char* name;
    Integer style;
  } cases[] = {
      {"h=", "h = h ( Water , T = 100 , P = 1 )", "h", fstBold},
      {"r=", "r = r ( Water , T = 100 , P = 1 )", "r", fstSymbol},  // rho
      {"w=", "w = w ( AirH2O , T = 25 , P = 101.3 , R = 0.5 )", "w", fstSymbol},  // omega
      {"mm=", "mm = MolarMass ( Water )", "MolarMass", fstBold},
      {"v=", "v = v ( Water , T = 100 , x = 1 )", "v", fstBold},
  };
  for (const Case& c : cases) {
    ItemChain chain = FormatMain(c.equation);
    ASSERT_TRUE(chain) << c.equation << " error " << lastError;
    EXPECT_EQ(Render(chain.get()), c.shown) << c.equation;
    // The name is the item after the equals sign.
    const SItemRec* eq = FindText(chain.get(), "  =  ");
    // The name cannot be searched for by its text: in "h = h ( Water" the first h is the variable
    // on the left. The search therefore starts at the equals sign and passes over items without a
    // positive size. The sign's own text has two blanks on each side, though Render shows one.
    const SItemRec* name = eq ? eq->next : nullptr;
    while (name && name->Size <= 0) name = name->next;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->S, c.name) << c.equation;
    EXPECT_EQ(name->Style, c.style) << c.equation;
  }
  ItemChain h = FormatMain("h=");
  // The comma, the letter and the equals sign of an argument form a single item, although Render
  // spaces them out.
  const SItemRec* t = FindText(h.get(), ", T =");
  const SItemRec* v100 = FindText(h.get(), "100");
  ASSERT_TRUE(t && v100);
  EXPECT_GE(v100->Box.Left, t->Box.Right) << "the value follows its letter";
}

TEST_F(FormattedShapesTest, SolidsAndLiquidsOfTheTablesShowTheirNames) {
  // Loading the tables changes these global lists, so copies are kept to put back later.
  const std::vector<std::string> keptNames = IncompressibleFluidNames, keptCategories = IncompressibleCategories;
  LoadIncompressibleTables();
  Compile({"k = Conductivity(Copper_OFHC, T=77)", "M = MolarMass(Aluminum)"});
  ItemChain k = FormatMain("k=");
  ItemChain m = FormatMain("M=");
  // The lists go back only after both equations are formatted, because the names are looked up
  // during formatting. They go back before the assertions, because a failed ASSERT leaves the test
  // at once and would skip the restore.
  IncompressibleFluidNames = keptNames;
  IncompressibleCategories = keptCategories;
  ASSERT_TRUE(k && m) << lastError;
  // The compiled code holds no name for them, only the table's place.
  EXPECT_EQ(Render(k.get()), "k = k ( Copper_OFHC , T = 77 )");
  EXPECT_EQ(Render(m.get()), "M = MolarMass ( Aluminum )");
}

TEST_F(FormattedShapesTest, IntegralShowsItsSignLimitsAndDifferential) {
  // The two integrals of w have the same variable and limits but different integrands, so a mix-up
  // between them would show in the rendered text.
  Compile({"z = INTEGRAL(t^2, t, 0, 1)", "w = INTEGRAL(t, t, 0, 2) + INTEGRAL(3*t, t, 0, 2)"});
  // Each integral of an equation finds its own marker.
  ItemChain two = FormatMain("w=");
  ASSERT_TRUE(two) << lastError;
  // The chain holds the upper limit before the lower one, so the limits 0 to 2 render as "2 0".
  EXPECT_EQ(Render(two.get()), "w = integral 2 0 ( t ) d t + integral 2 0 ( 3 * t ) d t");

  ItemChain chain = FormatMain("z=");
  ASSERT_TRUE(chain) << lastError;
  EXPECT_EQ(Render(chain.get()), "z = integral 1 0 ( t ^{ 2 } ) d t");
  const SItemRec* sign = FindKind(chain.get(), fsIntegralSign);
  const SItemRec* upper = FindText(chain.get(), "1");
  const SItemRec* lower = FindText(chain.get(), "0");
  const SItemRec* d = FindText(chain.get(), "d");
  ASSERT_TRUE(sign && upper && lower && d);
  EXPECT_LT(upper->Box.Bottom, lower->Box.Top) << "the upper limit stands above the lower";
  // The first sized item of the chain serves as the ordinary text size to compare with.
  EXPECT_LT(upper->Size, FontSizeOf(chain.get())) << "limits are smaller";
  EXPECT_GE(d->Box.Left, sign->Box.Right);
  const SItemRec* open = FindText(chain.get(), "(");
  ASSERT_NE(open, nullptr);
  // The bracket must start right of the wider limit, with an overlap of 1 allowed.
  EXPECT_GE(open->Box.Left, std::max(upper->Box.Right, lower->Box.Right) - 1) << "limits left of the integrand";
}

TEST_F(FormattedShapesTest, SumShowsItsRangeAndTermAndSkipsTheExpandedCode) {
  // Both equations end in a constant of their own, 2.5 and 7. If the constants of the expanded
  // terms were not counted while their code is skipped, a wrong number would appear there.
  Compile({"N = 3", "X[1..3] = [1, 2, 3]", "s = SUM(X[i], i=1, N) + 2.5", "p = PRODUCT(X[k]^2, k=1, 2)*7"});
  ItemChain sum = FormatMain("s=");
  ASSERT_TRUE(sum) << lastError;
  // The constant after the sum is still its own: the skipped code kept the count.
  const std::string shown = Render(sum.get());
  // The first 14 characters cover the sign, the range start and the range end. The term is checked
  // on its own below because its text contains a mark character.
  EXPECT_EQ(shown.substr(0, 14), "s = sum i=1 N ");
  EXPECT_EQ(shown.substr(shown.size() - 5), "+ 2.5");
  const SItemRec* sign = FindKind(sum.get(), fsSumSign);
  const SItemRec* from = FindText(sum.get(), "i=1");
  const SItemRec* to = FindText(sum.get(), "N");
  // The index is part of the array name's item as a subscript, closed by the EndRaised mark, so
  // the mark belongs to the text searched for.
  const SItemRec* term = FindText(sum.get(), "X_i" + std::string(1, FmtChar(FmtMark::EndRaised)));
  ASSERT_TRUE(sign && from && to && term);
  EXPECT_GT(from->Box.Bottom, sign->Box.Bottom) << "the range start below the sign";
  // The end of the range may reach less than 5 units into the sign's box.
  EXPECT_LT(to->Box.Bottom, sign->Box.Top + 5) << "the range end above it";
  EXPECT_GT(term->Box.Left, sign->Box.Right);

  ItemChain product = FormatMain("p=");
  ASSERT_TRUE(product) << lastError;
  EXPECT_NE(FindKind(product.get(), fsProductSign), nullptr);
  const std::string p = Render(product.get());
  // The power belongs to the term and must stay in front of the final factor.
  EXPECT_NE(p.find("^{ 2 }"), std::string::npos) << p;
  EXPECT_EQ(p.substr(p.size() - 3), "* 7") << p;
}

TEST_F(FormattedShapesTest, ConstantUnitsShowOhmAsBlueOmega) {
  Compile({"R = 1.5E-7 [ohm]"});
  // The builder gets the fixture's settings on each Format call, so the switch has to be set
  // before formatting.
  settings.ShowUnitsOfConstants = true;
  ItemChain chain = FormatMain("R=");
  ASSERT_TRUE(chain) << lastError;
  const SItemRec* number = FindKind(chain.get(), fsExponentNumber);
  ASSERT_NE(number, nullptr);
  // Mantissa and exponent stay in one item, and the minus of the exponent is a mark character, not
  // a hyphen.
  EXPECT_EQ(number->S, std::string("1.5E") + FmtChar(FmtMark::Minus) + "7");
  const SItemRec* units = FindKind(chain.get(), fsConstantUnits);
  ASSERT_NE(units, nullptr);
  // Colour and font changes are marks inside the one units text. The W between the symbol marks is
  // drawn as an omega, and the brackets stay in the ordinary font.
  const std::string omega{FmtChar(FmtMark::BlueOn), ' ', '[', FmtChar(FmtMark::SymbolOn), 'W',
                          FmtChar(FmtMark::SymbolOff), ']', FmtChar(FmtMark::BlueOff)};
  EXPECT_EQ(units->S, omega);
}

TEST_F(FormattedShapesTest, FunctionCallsAndArrayElementsInsideRoutines) {
  Compile({"FUNCTION f(a, b)", "  f := a*b", "END", "PROCEDURE q(k : r)", "  X[1,2] := 3", "  r := X[k,2]", "END",
           "v = f(2, 3)", "CALL q(1 : y)"});
  ItemChain call = FormatMain("v=");
  ASSERT_TRUE(call) << lastError;
  EXPECT_EQ(Render(call.get()), "v = f ( 2 , 3 )");
  EXPECT_EQ(StyleOf(call.get(), "f"), fstBold);

  FunctionRec* q = Function("Q");
  ASSERT_NE(q, nullptr);
  Integer slot = 0;
  for (Integer k = 1; k <= NFunctions; ++k)
    if (FunctionTable[k] == q) slot = k;
  // Statements of a routine keep ":=" in their stored text, unlike the main equations, so the
  // prefix has to include it.
  EquationRecHndl e = FirstEquation(q->FirstEqnHndl, "r:=");
  ASSERT_NE(e, nullptr);
  ItemChain element = Format(*e, slot);
  ASSERT_TRUE(element) << lastError;
  // The index k is a variable here, so name and indexes are separate items without brackets,
  // unlike X_i in the sum test, where the index is part of the name.
  EXPECT_EQ(Render(element.get()), "r := X k , 2");
  const SItemRec* name = FindText(element.get(), "X");
  const SItemRec* k = FindText(element.get(), "k");
  ASSERT_TRUE(name && k);
  EXPECT_LT(k->Size, name->Size) << "the indexes are a smaller subscript";
  // A larger Top is lower on the page, so with the check on Left the index stands below and to the
  // right of the start of its name.
  EXPECT_GT(k->Box.Top, name->Box.Top);
  EXPECT_GT(k->Box.Left, name->Box.Left);
}

TEST_F(FormattedShapesTest, LookupNamesItsTableAndColumn) {
  // LOOKUP(-1001, 2, '#3') of a model whose lookup window has no such tab.
  Code code({CodeConstant, CodeConstant, OpNegate, CodeConstant, CodeString, CodeConstant, CodeLookup},
            {1, 1001, 2, 0}, {"#3"});
  ItemChain chain = Format(code.eqn);
  ASSERT_TRUE(chain) << lastError;
  EXPECT_EQ(Render(chain.get()), "Lookup ( 'PARAMETRIC' , 2 , '#3' )");

  // A Parametric table whose third column is titled: the title shows.
  TTableStore* parametric = OpenTableStore(TableKindParametric);
  MultipleTableRec* table = parametric->AddTable("Table 1", 2, 0);
  // "#3" means the third column, so two others have to come first. From the title "T[1]\r[K]" only
  // the part before the line break is shown, with its index as a subscript: T_1.
  for (const char* title : {"A", "B", "T[1]\r[K]"}) parametric->AppendColumn(table, title, 0);
  // The same code is formatted again, so the new text can come only from the table, which is
  // consulted at the time of formatting.
  chain = Format(code.eqn);
  // The stores are closed before the assertions so that a failed one does not leave them open for
  // the next test.
  CloseAllTableStores();
  ASSERT_TRUE(chain) << lastError;
  EXPECT_EQ(Render(chain.get()), "Lookup ( 'PARAMETRIC' , 2 , 'T_1" + std::string(1, FmtChar(FmtMark::EndRaised)) + "' )");
}

TEST_F(FormattedShapesTest, InterpolateShowsColumnsInTheOrderWritten) {
  TTableStore* lookup = OpenTableStore(TableKindLookup);
  MultipleTableRec* table = lookup->AddTable("Lookup 1", 2, 0);
  // The order of adding sets the numbers: x becomes "#1" and y "#2".
  for (const char* title : {"x", "y"}) lookup->AppendColumn(table, title, 0);
  // INTERPOLATE('Lookup 1', 'x', 'y', x=2.5) and the same with the given column written second.
  for (const auto& [selector, shown] : std::vector<std::pair<Extended, std::string>>{
           {-1, "Interpolate ( 'Lookup 1' , 'x' , 'y' , x = 2.5 )"},
           {1, "Interpolate ( 'Lookup 1' , 'y' , 'x' , x = 2.5 )"}}) {
    Code code({CodeConstant, CodeConstant, OpNegate, CodeString, CodeString, CodeConstant, CodeConstant, CodeInterpolate},
              {3, 1, selector, 2.5}, {"#2", "#1"});
    ItemChain chain = Format(code.eqn);
    ASSERT_TRUE(chain) << lastError;
    EXPECT_EQ(Render(chain.get()), shown);
  }
  CloseAllTableStores();
}

// Each row must give no chain and a definite error. Unknown members give 9, and a list or array
// element that needs more operands than the stack holds gives 3. An integral without its operands
// gives 331, the same as one with an unknown marker, and not the 3 of the other short stacks.
TEST_F(FormattedShapesTest, DamagedCallsEndInAClearError) {
  struct Case {
    const char* what;
    std::vector<Integer> pols;
    std::vector<Extended> cons;
    Integer error;
  } cases[] = {
      {"unknown one-argument member", {CodeConstant, CodeConstant, CodeOneArgFamily}, {99, 2}, 9},
      {"unknown two-argument member", {CodeConstant, CodeConstant, CodeConstant, CodeMultiArgFamily}, {9, 1, 2}, 9},
      {"unknown list member", {CodeConstant, CodeConstant, CodeConstant, CodeMinMaxFamily}, {7, 1, 1}, 9},
      {"list longer than the stack", {CodeConstant, CodeConstant, CodeMinMaxFamily}, {1, 40}, 3},
      {"property without its object", {CodeConstant, CodeConstant, CodeConstant, 211}, {100, 1, 0}, 328},
      {"integral marker unknown", {CodeConstant, CodeConstant, CodeConstant, CodeConstant, CodeIntegral},
       {1, 2, 3, 88885}, 331},
      {"array element without indexes", {CodeConstant, CodeConstant, CodeArrayElement}, {1, 1}, 3},
      {"integral with its operands missing", {CodeConstant, CodeIntegral}, {88881}, 331},
  };
  for (const Case& c : cases) {
    // The codes are built by hand because they need member numbers and operand counts that do not
    // fit together.
    Code code(c.pols, c.cons);
    ItemChain chain = Format(code.eqn);
    EXPECT_FALSE(chain) << c.what;
    EXPECT_EQ(lastError, c.error) << c.what;
    // Formatting reports through its own error value. ErrorNo must stay 0, or showing an equation
    // would look like a failure of the program itself.
    EXPECT_EQ(ErrorNo, 0) << c.what << ": the program's error is left alone";
  }
}

}  // namespace
