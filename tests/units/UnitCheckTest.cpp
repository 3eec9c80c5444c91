/*
 * Compiles single equations, gives their variables units and reads the verdict that
 * CheckEquationUnits leaves in the global error state: a number, a message and, with automatic
 * units on, the units written to variables. UnitCheckTest holds the shared setup and the Check
 * helpers. The fixtures derived from it add what one compiled line cannot give: a solved model to
 * check as a whole, or a hand-built function, subprogram or lookup table that the equation's code
 * calls. Settings, tables and lists are globals, so each fixture takes back what it put in before
 * the base TearDown ends the model.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "compiler/CompilerState.h"
#include "core/EditorText.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/PropertyTables.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "documents/DefaultsFile.h"
#include "solver/Evaluator.h"
#include "support/CompilerFixture.h"
#include "tables/LookupFiles.h"
#include "units/ModelUnitChecks.h"
#include "units/UnitCheck.h"
#include "units/UnitCheckState.h"
#include "units/UnitConversionFactor.h"
#include "units/UnitsFixture.h"

namespace {

class UnitCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel();
    BuildPropertyTables();
    CompilePassNo = 2;
    CreateStringPool();
    LoadShippedUnits();
    // The format and unit settings are globals that the tests change freely. They are saved before
    // the first change here and put back in TearDown, so a test need not restore them itself.
    saved_ = ActiveFormatInfo;
    savedUnits_ = ActiveUnitInfo;
    ActiveFormatInfo.DoAutoSetUnits = false;
    ActiveUnitInfo = UnitInfoRec();
  }
  void TearDown() override {
    ActiveFormatInfo = saved_;
    ActiveUnitInfo = savedUnits_;
    FreeUnitsList();
    EndCompilerModel();
  }
  // Compiles the line, gives the variables their units and checks it.
  Integer Check(const std::string& line, const std::map<std::string, std::string>& units) {
    EquationRecHndl e = CompileOneLine(line);
    EXPECT_EQ(ErrorNo, 0) << line << ": " << GetMessageText(ErrorNo);
    // A line that gives no equation returns -1, which is not 0, so a test that expects a clean
    // check fails as well.
    if (!e) return -1;
    return CheckAgain(e, units);
  }
  // Gives the variables of the main block their units and checks e again.
  Integer CheckAgain(EquationRecHndl e, const std::map<std::string, std::string>& units) {
    // Variables left out of the map keep the units they already have, and they live as long as the
    // model. That is why the lines within a test mostly use names of their own, such as x1 and x2:
    // a reused name would bring along the units of an earlier line.
    for (const auto& [name, u] : units) {
      VariableRec* v = MainVariable(name);
      EXPECT_NE(v, nullptr) << name;
      if (v) v->Units = u;
    }
    // Whatever number an earlier check left behind would otherwise be read as the verdict of this
    // one. The last argument of the check is false here; AFactorMismatchCanInsertAConvert passes
    // true and sees the editor text change.
    ClearErrorState();
    CheckEquationUnits(*e, 0, 0, false);
    return ErrorNo;
  }
  // Code of a hand-built equation and the constants its -1 elements push.
  static void SetCode(EquationRecHndl e, std::vector<Integer> code, std::vector<Extended> constants) {
    // Each count is taken before its vector is moved from, because a moved-from vector need not
    // keep its size. ConUnitsArray gets one entry for each constant, so it stays parallel to
    // ConArray.
    e->NPols = static_cast<Integer>(code.size());
    e->PolArray = std::move(code);
    e->NCons = static_cast<Integer>(constants.size());
    e->ConUnitsArray.assign(constants.size(), 0);
    e->ConArray = std::move(constants);
  }
  // Builds the message from the error state as it stands, so it has to be called before the next
  // check replaces that state.
  std::string Text() { return GetMessageText(ErrorNo); }
  FormatInfoRec saved_;
  UnitInfoRec savedUnits_;
};

TEST_F(UnitCheckTest, ConstantsVariablesAndFactors) {
  // A constant without units is accepted alone on one side against x in m. Inside a sum it is
  // compared like any other operand, as y4 - 300 shows further down, though 0 passes there, as in
  // b2 + 0.
  EXPECT_EQ(Check("x = 3", {{"x", "m"}}), 0);
  ASSERT_EQ(Check("x1 = 3 [ft]", {{"x1", "m"}}), 100);
  // One metre is 1 / 0.3048 = 3.2808 ft, printed with four figures.
  EXPECT_EQ(Text(), "The units of x1 [m] and 3 [ft] differ by a factor of 3.281.");
  EXPECT_EQ(Check("a = b + c", {{"a", "m"}, {"b", "m"}, {"c", "m"}}), 0);
  EXPECT_EQ(Check("a2 = b2 + 0", {{"a2", "m"}, {"b2", "m"}}), 0);
  EXPECT_EQ(Check("p = q * r", {{"p", "N-m"}, {"q", "N"}, {"r", "m"}}), 0);
  EXPECT_EQ(Check("w = u / s", {{"w", "m/s"}, {"u", "m"}, {"s", "s"}}), 0);
  EXPECT_EQ(Check("ar = le^2", {{"ar", "m^2"}, {"le", "m"}}), 0);
  EXPECT_EQ(Check("x3 = x4^(2^2)", {{"x3", "m^4"}, {"x4", "m"}}), 0);  // the exponent reads 4, not 0.25
}

// The check's stack is used again from one equation to the next: what a
// deep or failing check leaves must not change the next one's verdict.
TEST_F(UnitCheckTest, EachCheckStartsFromAnEmptyStack) {
  // The lines share these variables and units, and automatic units are off, so a check has no
  // units to change for the next one. A verdict that depends on the order can then come only from
  // state kept inside the check.
  const std::map<std::string, std::string> units = {{"a", "m"}, {"b", "m"}, {"c", "s"}, {"d", "m/s"}, {"f", "ft"}};
  const char* const lines[] = {"a = b + c", "d = (a + b*(1 + (2*(3 + (4*(5 + b/a))))))/c", "a = f",
                               "d = a/c + 3 [ft/s]", "a = b", "c = 2", "d = sqrt(a^2 + b^2)/c", "a = b*c"};
  std::vector<EquationRecHndl> eqns;
  for (const char* line : lines) {
    eqns.push_back(CompileOneLine(line));
    ASSERT_NE(eqns.back(), nullptr) << line;
  }
  // Checks the lines forwards or backwards but stores each verdict under the line's own index, so
  // the two results compare line by line. With eight lines, the first reversed step has i = 0 and
  // k = 7.
  auto verdicts = [&](bool reversed) {
    std::vector<std::pair<Integer, std::string>> out(eqns.size());
    for (std::size_t i = 0; i < eqns.size(); ++i) {
      const std::size_t k = reversed ? eqns.size() - 1 - i : i;
      const Integer n = CheckAgain(eqns[k], units);
      out[k] = {n, n > 0 ? Text() : std::string()};
    }
    return out;
  };
  const auto forward = verdicts(false);
  EXPECT_EQ(forward, verdicts(true));
  EXPECT_GT(forward[0].first, 0) << "a = b + c mixes m and s";
  EXPECT_EQ(forward[4].first, 0);
}

// Over a pass of many equations, equations of one shape share their check:
// every verdict, message and automatic unit is the one a check of each
// equation on its own gives, whichever equation of a shape comes first.
TEST_F(UnitCheckTest, EquationsOfOneShapeGetTheirOwnVerdicts) {
  struct Line {
    const char* text;
    std::map<std::string, std::string> units;
  };
  // Names with the same letter form a group of like equations that differ in the units given, in
  // the exponent (4, 0 or 0.5) or in the units of a constant (300 against 300 [K]). A verdict
  // shared without regard to one of these would differ from the one found alone.
  const std::vector<Line> lines = {
      {"a1 = b1 + c1", {}},
      {"a2 = b2 + c2", {{"a2", "m"}, {"b2", "m"}, {"c2", "s"}}},
      {"a3 = b3 + c3", {{"a3", "m"}, {"b3", "m"}, {"c3", "ft"}}},
      {"a4 = b4 + c4", {}},
      {"p1 = q1^4 + 2*q1", {}},
      {"p2 = q2^4 + 2*q2", {{"p2", "m"}}},
      {"p3 = q3^0 + 2*q3", {}},
      {"p4 = q4^0.5 + 2*q4", {{"q4", "m^2"}}},
      {"p5 = q5^4 + 2*q5", {}},
      {"r1 = s1*t1/u1 - 300", {}},
      {"r2 = s2*t2/u2 - 300", {{"s2", "m"}}},
      {"r3 = s3*t3/u3 - 300 [K]", {}},
      {"r4 = s4*t4/u4 - 300", {}},
      {"e1 = f1^2", {}},
      {"e2 = f2^2", {{"f2", "m"}}},
      {"e3 = f3^2", {}},
      {"k1 = -k2 + 1E-12*(k3^4 - 300^4)", {}},
      {"k4 = -k5 + 1E-12*(k6^4 - 300^4)", {{"k5", "K"}}},
  };
  // Number, text and arguments are kept apart, so a difference in one argument shows even where
  // the number and text agree.
  struct Verdict {
    Integer No;
    std::string Text, Args;
    bool operator==(const Verdict&) const = default;
  };
  // The units and automatic marks of every variable after the checks.
  auto variables = [] {
    // Slots are counted from 1, and a slot without a variable is passed over. The automatic mark
    // is kept beside the units because the same text may have been given by the user or by the
    // check.
    std::vector<std::pair<std::string, bool>> out;
    for (Integer k = 1; k <= MainBlock->NVars; ++k)
      if (const VariableRec* v = BlockVariableAt(MainBlock, k)) out.emplace_back(v->Units.str(), v->AutoSetUnits);
    return out;
  };
  for (const bool autoSet : {false, true}) {
    for (const bool reversed : {false, true}) {
      // Each order is checked once equation by equation, then in one pass.
      std::vector<Verdict> alone, pass;
      std::vector<std::pair<std::string, bool>> aloneUnits, passUnits;
      for (const bool shared : {false, true}) {
        // Each run needs a new model: units set automatically by the run before would otherwise be
        // there already, and the second run would start from different input than the first.
        EndCompilerModel();
        StartCompilerModel();
        CompilePassNo = 2;
        CreateStringPool();
        ActiveFormatInfo.DoAutoSetUnits = autoSet;
        std::vector<EquationRecHndl> eqns;
        for (const Line& line : lines) {
          eqns.push_back(CompileOneLine(line.text, static_cast<Integer>(eqns.size()) + 1));
          ASSERT_NE(eqns.back(), nullptr) << line.text;
          for (const auto& [name, u] : line.units) MainVariable(name)->Units = u;
        }
        std::vector<Verdict>& verdicts = shared ? pass : alone;
        verdicts.assign(lines.size(), Verdict{});
        {
          // Sharing lasts as long as a UnitsToGiveMemo exists. The optional lets one loop serve
          // both runs, empty for the checks made alone and filled for the pass, and the inner
          // block ends the memo before the variables are read.
          std::optional<UnitsToGiveMemo> memo;
          if (shared) memo.emplace();
          for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t k = reversed ? lines.size() - 1 - i : i;
            ClearErrorState();
            CheckEquationUnits(*eqns[k], 0, 0, false);
            std::string args;
            // The arguments count from 1. The bar after each one keeps their borders, so "ab"
            // followed by nothing does not look the same as "a" followed by "b".
            for (int a = 1; a <= MaxErrorArgs; ++a) args += ErrorArgs[a].str() + "|";
            verdicts[k] = {ErrorNo, ErrorText.str(), args};
          }
        }
        (shared ? passUnits : aloneUnits) = variables();
      }
      for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(pass[k].No, alone[k].No) << lines[k].text << " auto " << autoSet << " reversed " << reversed;
        EXPECT_EQ(pass[k].Text, alone[k].Text) << lines[k].text;
        EXPECT_EQ(pass[k].Args, alone[k].Args) << lines[k].text;
      }
      EXPECT_EQ(passUnits, aloneUnits) << "auto " << autoSet << " reversed " << reversed;
      // The table holds problems to find.
      EXPECT_GT(alone[1].No, 0) << lines[1].text;
      // Entry 10 is r2, where s2 in m stands in a product from which a plain 300 is subtracted.
      EXPECT_GT(alone[10].No, 0) << lines[10].text;
    }
  }
}

TEST_F(UnitCheckTest, DimensionsAutomaticUnitsAndAny) {
  // A variable without units is treated as dimensionless and shown as [dim]. With automatic units
  // off it is reported and left as it was.
  ASSERT_EQ(Check("x = y", {{"x", "m"}}), 100);
  EXPECT_EQ(Text(), "The dimensions of x [m] and y [dim] are inconsistent.");
  EXPECT_EQ(MainVariable("y")->Units.str(), "");

  ActiveFormatInfo.DoAutoSetUnits = true;
  // With automatic units on, the same kind of equation passes, because y5 takes the units of x5
  // and is marked, so that a later step can tell them from units the user typed.
  EXPECT_EQ(Check("x5 = y5", {{"x5", "kJ/kg"}}), 0);
  EXPECT_EQ(MainVariable("y5")->Units.str(), "kJ/kg");
  EXPECT_TRUE(MainVariable("y5")->AutoSetUnits);
  ActiveFormatInfo.DoAutoSetUnits = false;

  EXPECT_EQ(Check("x6 = y6", {{"x6", "m"}, {"y6", "any"}}), 0);
  EXPECT_EQ(Check("many = y7", {{"many", "m"}, {"y7", "s"}}), 0);
}

TEST_F(UnitCheckTest, TemperatureScalesAndExponents) {
  // A ratio of temperatures depends on where the scale starts: 30 C over 10 C is 3, but the same
  // temperatures in K give 303.15 / 283.15 = 1.07. Error 640 reports this and names the scale in
  // its first argument.
  ASSERT_EQ(Check("r = T1/T3", {{"T1", "C"}, {"T3", "C"}}), 640);
  EXPECT_EQ(ErrorArgs[1].str(), "C");
  // The starting point of the scale cancels in the difference T4 - T5, and the check raises
  // nothing for this quotient.
  EXPECT_EQ(Check("r2 = (T4-T5)/T6", {{"T4", "C"}, {"T5", "C"}, {"T6", "C"}}), 0);
  // K and C have degrees of one size, so a factor could not describe this problem; the message
  // speaks of mixed scales instead.
  ASSERT_EQ(Check("d = Ta - Tb", {{"d", "K"}, {"Ta", "K"}, {"Tb", "C"}}), 100);
  EXPECT_NE(Text().find("both K and C temperature scales"), std::string::npos);
  // The exponent is faulted although x and y agree, since a power with units in its exponent has
  // no meaning.
  ASSERT_EQ(Check("x = y^z", {{"x", "m"}, {"y", "m"}, {"z", "m"}}), 100);
  EXPECT_EQ(Text(), "The exponent has units of m but it should be [dimensionless].");
  EXPECT_EQ(Check("x8 = y8^z8", {{"x8", "m"}, {"y8", "m"}, {"z8", "dim"}}), 0);
}

TEST_F(UnitCheckTest, FunctionArguments) {
  ASSERT_EQ(Check("s1 = sin(a1)", {{"a1", "rad"}}), 100);
  // Error 100 stands for both wrong arguments of sin, and the help context tells them apart: 182
  // for rad, which is an angle in another unit, and 259 for m, which is no angle at all.
  EXPECT_EQ(ErrorHelpContext, 182);
  // The settings left by SetUp have sin expect degrees, so rad is refused. The two blanks after
  // the first word belong to the text being compared.
  EXPECT_EQ(Text(), "The  argument of sin should be [deg] but its units are [rad].");
  EXPECT_EQ(Check("s2 = sin(a2)", {{"a2", "deg"}}), 0);
  ASSERT_EQ(Check("s3 = sin(a3)", {{"a3", "m"}}), 100);
  EXPECT_EQ(ErrorHelpContext, 259);
  ASSERT_EQ(Check("e1 = exp(b1)", {{"b1", "m"}}), 100);
  EXPECT_EQ(Text(), "The  argument of Exp should be [dim] but its units are [m].");
  // A percentage has no dimensions but has a size, 0.01, so the message is about a factor and not
  // about dimensions as it is for m.
  ASSERT_EQ(Check("e2 = exp(b2)", {{"b2", "%"}}), 100);
  EXPECT_NE(Text().find("differ by a factor"), std::string::npos);
  EXPECT_EQ(Check("m1 = min(c1, c2)", {{"m1", "m"}, {"c1", "m"}, {"c2", "m"}}), 0);
  // Arguments that disagree among themselves have a number of their own, 468, although m2 agrees
  // with the first of them.
  ASSERT_EQ(Check("m2 = max(c3, c4)", {{"m2", "m"}, {"c3", "m"}, {"c4", "s"}}), 468);
}

TEST_F(UnitCheckTest, ConvertOfTemperatureScalesIsReportedWithTheWarningText) {
  // A factor cannot carry the 32 degree offset between the scales: 100 C times 1.8 is 180, while
  // the temperature is 212 F. R and K both start at absolute zero, so a factor is enough there:
  // 491.67 R is 273.15 K.
  ASSERT_EQ(Check("x = convert(C, F)*T", {{"x", "F"}, {"T", "C"}}), 326);
  EXPECT_EQ(ErrorText.str(), GetMessageText(499));
  EXPECT_EQ(Check("y = convert(R, K)*U", {{"y", "K"}, {"U", "R"}}), 0);
  EXPECT_EQ(Check("z = convert(ft, m)*L", {{"z", "m"}, {"L", "ft"}}), 0);
}

// A problem found late in an equation is reported with the texts of the
// operands before it, whatever was checked before, and the error state of a
// problem-free check is the one it started from.
TEST_F(UnitCheckTest, MessagesNameTheOperandsBeforeTheProblem) {
  // The operands quoted are rebuilt from the equation's code, not copied from the line, so the
  // texts differ from what was typed: 1E-7 reads 1.000E-07 and y3^4 reads (y3)^4. In the x2 case
  // the mismatch appears only at the subtraction, when the whole left operand has already been
  // worked through and still has to be named.
  struct Case {
    const char* line;
    std::map<std::string, std::string> units;
    Integer error;
    const char* text;
  } cases[] = {
      {"x1 = 2.5*y1 + 3 [ft]", {{"x1", "m"}, {"y1", "m"}}, 100,
       "The units of 2.5 * y1 [m] and 3 [ft] differ by a factor of 3.281."},
      {"x2 = (y2 + 1E-7)^2*z2 - w2/(4 + y2)", {{"x2", "m"}, {"w2", "s"}}, 100,
       "The dimensions of ((y2+1.000E-07)^2) * z2 [dim] and w2/(4+y2) [s] are inconsistent."},
      {"x3 = (4.5362992E-8*(y3^4 - 8.1E9))*1.437601E+10", {{"x3", "kg"}}, 100,
       "The dimensions of x3 [kg] and (4.536E-08 * (y3)^4-8.100E+09) * (1.438E+10) [dim] are inconsistent."},
      {"x4 = y4 - 300 + 12.25*z4", {{"x4", "C"}, {"y4", "C"}, {"z4", "K"}}, 100,
       "The dimensions of y4 [C] and 300 [dim] are inconsistent."},
      {"x5 = (y5 - 2*z5 + w5)*1.437601E+10", {}, 0, ""},
  };
  for (const Case& c : cases) {
    ErrorText = "before";
    EquationRecHndl e = CompileOneLine(c.line);
    ASSERT_NE(e, nullptr) << c.line;
    for (const auto& [name, u] : c.units) MainVariable(name)->Units = u;
    // Only the number is reset, and the marker text is written again because compiling may have
    // changed it. A check that finds nothing must leave this text alone, which the comparison
    // below relies on.
    ErrorNo = 0;
    ErrorText = "before";
    CheckEquationUnits(*e, 0, 0, false);
    EXPECT_EQ(ErrorNo, c.error) << c.line;
    if (c.error == 0) EXPECT_EQ(ErrorText.str(), "before") << c.line;
    else EXPECT_EQ(Text(), c.text) << c.line;
  }
}

// Units given automatically while many equations are checked at once are
// those of the unit system then in force.
TEST_F(UnitCheckTest, AutomaticUnitsOfABatchFollowTheUnitSystem) {
  ActiveFormatInfo.DoAutoSetUnits = true;
  ActiveUnitInfo.Units = UnitType::SI;
  {
    const UnitsToGiveMemo memo;
    EXPECT_EQ(Check("p1 = q1", {{"q1", "lbf/in^2"}}), 0);
    // Two variables lack units here, p2 and s2, and both take those of q2; the plain factor 2 does
    // not change them.
    EXPECT_EQ(Check("p2 = 2*q2 + s2", {{"q2", "lbf/in^2"}}), 0);
    // kg-m^2/s^3 is the watt written out in base units, so it agrees with p3 in W, and r3 is given
    // the short name.
    EXPECT_EQ(Check("p3 = q3*2 + r3", {{"q3", "kg-m^2/s^3"}, {"p3", "W"}}), 0);
  }
  EXPECT_EQ(MainVariable("p1")->Units.str(), "lbf/in^2");
  EXPECT_EQ(MainVariable("s2")->Units.str(), "lbf/in^2");
  EXPECT_EQ(MainVariable("p2")->Units.str(), "lbf/in^2");
  EXPECT_EQ(MainVariable("r3")->Units.str(), "W");
  ActiveUnitInfo.Units = UnitType::Eng;
  {
    // The memo is made after the switch to English units. p4 = q4 is the same kind of equation as
    // p1 = q1, so a name remembered from the SI block would show up as lbf/in^2 where psia is
    // expected.
    const UnitsToGiveMemo memo;
    EXPECT_EQ(Check("p4 = q4", {{"q4", "lbf/in^2"}}), 0);
  }
  EXPECT_EQ(MainVariable("p4")->Units.str(), "psia");
}

TEST_F(UnitCheckTest, SimplifiedUnitsAndParentheses) {
  UnitDims dims;
  // The dimensions start out nonzero, so the comparison below shows that parsing resets them and
  // does not add to what was there.
  dims[1] = 2;
  ErrorNo = 0;
  EXPECT_EQ(ParseUnitString("", dims), 1);
  EXPECT_TRUE(dims == UnitDims());
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(SimplifyUnitString("(kJ/kg)*(kg)"), "kJ");
  // Units that cancel completely are written as a dash.
  EXPECT_EQ(SimplifyUnitString("kg/kg"), "-");
  EXPECT_EQ(SimplifyUnitString("m^2/m"), "m");
  // The first and last parentheses here belong to different pairs, so neither can go. In the next
  // line only the doubled pair around a is redundant, and one pair stays.
  EXPECT_EQ(DropRedundantParentheses("(a/b)/(c)"), "(a/b)/(c)");
  EXPECT_EQ(DropRedundantParentheses("((a))-b"), "(a)-b");
}

// Units given automatically are the name an engineer writes where the list
// has one of the same size: a 1000-step of the coherent unit in SI, any name
// in English units; other texts stay as simplified.
TEST_F(UnitCheckTest, AutomaticUnitsTakeTheNamedUnitOfTheUnitSystem) {
  // In SI, kN/m^2 is 1000 Pa and becomes kPa, while lbf/in^2 is about 6894.76 Pa, no step of 1000,
  // and stays as written. English units allow any name of equal size, so the same text becomes
  // psia. kJ/hr is 1/3.6 W and keeps its form too.
  struct Case { UnitType system; const char* units; const char* named; } cases[] = {
      {UnitType::SI, "kg-m^2/s^3", "W"},   {UnitType::SI, "kJ/s", "kW"},      {UnitType::SI, "kN/m^2", "kPa"},
      {UnitType::SI, "N-m", "J"},          {UnitType::SI, "kg-m/s^2", "N"},   {UnitType::SI, "MJ/s", "MW"},
      {UnitType::SI, "kJ", "kJ"},          {UnitType::SI, "kg/s", "kg/s"},    {UnitType::SI, "1/s", "1/s"},
      {UnitType::SI, "kJ/hr", "kJ/hr"},    {UnitType::SI, "lbf/in^2", "lbf/in^2"},
      {UnitType::Eng, "lbf/in^2", "psia"}, {UnitType::Eng, "Btu/hr", "Btu/hr"}, {UnitType::Eng, "N-m", "J"},
  };
  for (const Case& c : cases) {
    ActiveUnitInfo.Units = c.system;
    EXPECT_EQ(NamedUnitFor(c.units), c.named) << c.units;
  }
  EXPECT_EQ(ErrorNo, 0);

  ActiveUnitInfo.Units = UnitType::SI;
  ActiveFormatInfo.DoAutoSetUnits = true;
  // The units multiply out to kg/s * kJ/kg = kJ/s, which is 1000 W and therefore gets the name kW.
  // The next equation gives N-m/s, exactly 1 W.
  EXPECT_EQ(Check("W_dot = m_dot*(h1 - h2)", {{"m_dot", "kg/s"}, {"h1", "kJ/kg"}, {"h2", "kJ/kg"}}), 0);
  EXPECT_EQ(MainVariable("W_dot")->Units.str(), "kW");
  EXPECT_EQ(Check("P_dot = F*v", {{"F", "N"}, {"v", "m/s"}}), 0);
  EXPECT_EQ(MainVariable("P_dot")->Units.str(), "W");
}

TEST_F(UnitCheckTest, AFactorMismatchCanInsertAConvert) {
  TMemoryEditorText editor("x = y\r");
  // The global editor pointer now refers to a local object, so it has to be cleared again before
  // the test returns.
  SetEquationEditor(&editor);
  EquationRecHndl e = CompileOneLine("x = y", 1);
  MainVariable("x")->Units = "m";
  MainVariable("y")->Units = "ft";
  ClearErrorState();
  CheckEquationUnits(*e, 0, 0, true);
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(editor.GetLine(0), "x = (y)*convert(ft,m)");
  SetEquationEditor(nullptr);
}

}  // namespace

namespace {

TEST_F(UnitCheckTest, PropertyResultsFollowTheUnitSystem) {
  struct Case {
    UnitType units;
    SpecificType specific;
    const char* text;
  };
  const Case cases[] = {{UnitType::SI, SpecificType::Mass, "kJ/kg"},
                        {UnitType::SI, SpecificType::Molar, "kJ/kmol"},
                        {UnitType::Eng, SpecificType::Mass, "Btu/lb_m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The names h and h2 come back in each case, so the model is rebuilt to drop the units and
    // equations of the case before.
    EndCompilerModel();
    StartCompilerModel();
    BuildPropertyTables();
    CompilePassNo = 2;
    ActiveUnitInfo.Units = c.units;
    ActiveUnitInfo.Specific = c.specific;
    ActiveUnitInfo.TUnits = TUnitType::KR;
    // TUnitType::KR means the absolute scale of the system in use: K in SI, R in English units.
    const char* t = c.units == UnitType::SI ? "K" : "R";
    EXPECT_EQ(Check("h = Enthalpy(Air, T=T1)", {{"h", c.text}, {"T1", t}}), 0) << Text();
    // J is wrong in all three cases, so the message has to quote the units that the property
    // function itself returns.
    ASSERT_EQ(Check("h2 = Enthalpy(Air, T=T2)", {{"h2", "J"}, {"T2", t}}), 100);
    EXPECT_NE(Text().find(std::string("[") + c.text + "]"), std::string::npos) << Text();
  }
}

// The K of an entropy or a heat capacity given to a property function is no
// temperature scale of the equation; outside a property call it still is.
TEST_F(UnitCheckTest, APropertyInputsKelvinIsNoScaleOfTheEquation) {
  struct Case {
    TUnitType scale;
    const char* line;
    std::map<std::string, std::string> units;
    Integer error;
  };
  // The CF rows are the telling ones, since C is then the scale in use and the K inside kJ/kg-K
  // could be taken for a second one. In the KR row the two are the same scale and there is nothing
  // to mix.
  const Case cases[] = {
      {TUnitType::CF, "T[2]=Temperature(Water,P=P[2],s=s[2])", {{"T[2]", "C"}, {"P[2]", "kPa"}, {"s[2]", "kJ/kg-K"}}, 0},
      {TUnitType::KR, "T[3]=Temperature(Water,P=P[3],s=s[3])", {{"T[3]", "K"}, {"P[3]", "kPa"}, {"s[3]", "kJ/kg-K"}}, 0},
      {TUnitType::CF, "h4=Enthalpy(Water,P=P4,s=s4)", {{"h4", "kJ/kg"}, {"P4", "kPa"}, {"s4", "kJ/kg-K"}}, 0},
      // The result is in C while T5 is in K: a real mix.
      {TUnitType::CF, "T5=Temperature(Water,P=P5,s=s5)", {{"T5", "K"}, {"P5", "kPa"}, {"s5", "kJ/kg-K"}}, 100},
      // A gas constant times a temperature in C stays a mix.
      {TUnitType::CF, "w6=R6*T6", {{"w6", "kJ/kg"}, {"R6", "kJ/kg-K"}, {"T6", "C"}}, 100},
  };
  for (const Case& c : cases) {
    ActiveUnitInfo.TUnits = c.scale;
    EXPECT_EQ(Check(c.line, c.units), c.error) << c.line << ": " << Text();
    if (c.error == 100) EXPECT_NE(Text().find("both C and K temperature scales"), std::string::npos) << c.line;
  }
}

// An INTEGRAL term is one operand of its equation: its units are the
// integrand's times the variable's.
TEST_F(UnitCheckTest, IntegralTermsTakeTheUnitsOfIntegrandTimesVariable) {
  // In the first two rows m/s times s gives the m of the left side; in the third, m times s gives
  // m-s and fails. The limits 0 and 5 have no units and are accepted against t in s, with or
  // without a step as fifth argument.
  const struct {
    const char* line;
    std::map<std::string, std::string> units;
    Integer error;
  } cases[] = {
      {"y = 1 [m] + INTEGRAL(dydt, t, 0, 5)", {{"y", "m"}, {"dydt", "m/s"}, {"t", "s"}}, 0},
      {"y2 = INTEGRAL(dydt2, t2, 0, 5, 0.1)", {{"y2", "m"}, {"dydt2", "m/s"}, {"t2", "s"}}, 0},
      {"y3 = INTEGRAL(dydt3, t3, 0, 5)", {{"y3", "m"}, {"dydt3", "m"}, {"t3", "s"}}, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(Check(c.line, c.units), c.error) << c.line << ": " << Text();
}

TEST_F(UnitCheckTest, APropertyInputInTheWrongScaleIsReported) {
  // With the CF scale and SI units, temperatures are expected in C. K has the same dimension and
  // degree size, so the refusal rests on the scale alone.
  ActiveUnitInfo.TUnits = TUnitType::CF;
  ASSERT_EQ(Check("h = Enthalpy(Air, T=T1)", {{"h", "kJ/kg"}, {"T1", "K"}}), 100);
  EXPECT_EQ(Text(), "Enthalpy expects a temperature input with units of [C] but the units are [K].");
  EXPECT_EQ(Check("h3 = Enthalpy(Air, T=T3)", {{"h3", "kJ/kg"}, {"T3", "C"}}), 0) << Text();
}

}  // namespace

namespace {

// Adds what a check of the whole model needs: the installed unit services, the automatic check
// switched on and a model marked as solved.
class ModelUnitChecksTest : public UnitCheckTest {
 protected:
  void SetUp() override {
    // The base setup comes first because it saves ActiveFormatInfo. AutoCheckUnits is changed only
    // after that, so the base TearDown restores it. ModelSolved and the hooks are not part of what
    // it saves, and are reset by the TearDown below.
    UnitCheckTest::SetUp();
    InstallUnitServices();
    ActiveFormatInfo.AutoCheckUnits = true;
    ModelSolved = true;
  }
  void TearDown() override {
    ModelSolved = false;
    ConversionFactorSource = nullptr;
    InstallUnitChecker(nullptr);
    SettingsServices.LoadUnitsFile = nullptr;
    UnitCheckTest::TearDown();
  }
};

TEST_F(ModelUnitChecksTest, AProblemAnywhereInTheModelIsFound) {
  CompileOneLine("a = b + c", 1);
  EquationRecHndl bad = CompileOneLine("x = y", 2);
  for (auto [n, u] : {std::pair{"a", "m"}, {"b", "m"}, {"c", "m"}, {"x", "m"}, {"y", "ft"}})
    MainVariable(n)->Units = u;
  EXPECT_TRUE(HasUnitErrors());
  // UnitsOK holds a positive number for an equation with a problem and 0 when its units agree, so
  // it must not be read as a yes or no.
  EXPECT_GT(bad->UnitsOK, 0);
  // The problem is kept with the equation; the global error state comes out clean, so looking for
  // unit errors does not leave the model with an error.
  EXPECT_EQ(ErrorNo, 0);

  MainVariable("y")->Units = "m";
  EXPECT_FALSE(HasUnitErrors());
  EXPECT_EQ(bad->UnitsOK, 0);

  // Nothing is checked without a solution, or with the check off.
  MainVariable("y")->Units = "ft";
  ModelSolved = false;
  EXPECT_FALSE(HasUnitErrors());
  ModelSolved = true;
  ActiveFormatInfo.AutoCheckUnits = false;
  EXPECT_FALSE(HasUnitErrors());
}

// What a solve tells of the units is found once for a compiled model; what
// the check reads and can change without a compile has it checked again.
TEST_F(ModelUnitChecksTest, TheModelIsCheckedOncePerCompileUntilWhatItReadsChanges) {
  CompileOneLine("a = b + c", 1);
  CompileOneLine("x = y", 2);
  for (auto [n, u] : {std::pair{"a", "m"}, {"b", "m"}, {"c", "m"}, {"x", "m"}, {"y", "ft"}})
    MainVariable(n)->Units = u;
  // The walk count only tells something as a difference, so its value at the start is subtracted.
  const Cardinal start = UnitCheckWalkCount();
  const std::vector<TUnitFinding> first = ModelUnitFindings();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].Line, 2);
  const Cardinal once = UnitCheckWalkCount() - start;
  // The model has two equations, and each is walked once.
  EXPECT_EQ(once, 2u);
  for (int solve = 2; solve <= 4; ++solve) {
    const std::vector<TUnitFinding> again = ModelUnitFindings();
    ASSERT_EQ(again.size(), 1u) << "solve " << solve;
    EXPECT_EQ(again[0].Message, first[0].Message);
    EXPECT_EQ(again[0].Line, 2);
  }
  // This question is answered from the findings already held: the walk count below is still the
  // same as after the first call.
  EXPECT_TRUE(HasUnitErrors());
  EXPECT_EQ(UnitCheckWalkCount() - start, once);

  // Units changed in Variable Info, the unit system, the units list, a
  // compile: each is checked again.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"Variable Info", [] { MainVariable("y")->Units = "m"; }},
      {"unit system", [] { ActiveUnitInfo.Units = UnitType::Eng; }},
      {"units list", [] { LoadShippedUnits(); }},
      {"compile",
       [] {
         ClearCompiledModel(2);
         CompileOneLine("a = b + c", 1);
         CompileOneLine("x = y", 2);
       }},
  };
  for (const auto& [what, change] : changes) {
    // The count is read before the change, so it must have grown after the next call. The second
    // call, with nothing changed in between, must add no walk, which shows that the new findings
    // are kept in turn. The changes build on each other within one model.
    const Cardinal before = UnitCheckWalkCount();
    change();
    ModelUnitFindings();
    EXPECT_GT(UnitCheckWalkCount(), before) << what;
    const Cardinal after = UnitCheckWalkCount();
    ModelUnitFindings();
    EXPECT_EQ(UnitCheckWalkCount(), after) << what;
  }
}

TEST_F(ModelUnitChecksTest, AModelWithoutUnitsIsNotWalked) {
  CompileOneLine("a = 2*b^4 - c/3", 1);
  CompileOneLine("b = -c + 1", 2);
  CompileOneLine("c = 7", 3);
  // Plain constants and exponents do not count as units, so the three equations are passed over
  // with no walk at all.
  const Cardinal start = UnitCheckWalkCount();
  EXPECT_TRUE(ModelUnitFindings().empty());
  EXPECT_EQ(UnitCheckWalkCount(), start);
  // One unit anywhere and the model is checked.
  MainVariable("c")->Units = "s";
  // b in m and c in s disagree in the second equation, which gives the check something to find.
  MainVariable("b")->Units = "m";
  EXPECT_FALSE(ModelUnitFindings().empty());
  EXPECT_GT(UnitCheckWalkCount(), start);
}

TEST_F(ModelUnitChecksTest, AutomaticallySetUnitsAreNamed) {
  CompileOneLine("x = y", 1);
  MainVariable("x")->Units = "m";
  // The old text shows that the result is cleared even when the answer is false.
  std::string text = "old";
  EXPECT_FALSE(HasAutoSetUnits(text, 120));
  EXPECT_EQ(text, "");
  ActiveFormatInfo.DoAutoSetUnits = true;
  // This call does the work: it checks the model, and y takes m from x on the way. Only then is
  // there a marked variable for HasAutoSetUnits to name.
  EXPECT_FALSE(HasUnitErrors());
  EXPECT_EQ(MainVariable("y")->Units.str(), "m");
  ASSERT_TRUE(HasAutoSetUnits(text, 120));
  EXPECT_EQ(text, "Check the units for: y ");
  // The second argument limits the length of the text, which is simply cut off: the first 12
  // characters are kept, even in the middle of a word.
  ASSERT_TRUE(HasAutoSetUnits(text, 12));
  EXPECT_EQ(text, "Check the un");
}

}  // namespace

namespace {

// y = Heat(x) built by hand: the function's result variable, then its
// parameter T with declared units.
class UserFunctionRuleTest : public UnitCheckTest {
 protected:
  // Serves both as the index into FunctionTable and as the constant pushed by the hand-built code,
  // so the two always agree.
  static constexpr Integer Slot = 3;
  void SetUp() override {
    UnitCheckTest::SetUp();
    fn_ = new FunctionRec;
    fn_->Name = "Heat";
    fn_->UCName = "HEAT";
    fn_->NIns = 1;
    fn_->DoCheckUnits = true;
    result_ = new ParRec;
    result_->Name = "Heat";
    result_->Units = "kJ";
    param_ = new ParRec;
    param_->Name = "T";
    result_->next = param_;
    fn_->FirstParHndl = result_;
    FunctionTable[Slot] = fn_;
    // This line is compiled only to get an equation and the variables x and y; its code is
    // replaced below.
    e_ = CompileOneLine("y = x + 0");
    ASSERT_NE(e_, nullptr);
    // The code of y = Heat(x), with the call record the compiler keeps.
    const Integer y = FindVariable("y"), x = FindVariable("x");
    SetCode(e_, {CodeVariable, y, CodeVariable, x, CodeConstant, CodeUserFunction, 7}, {Extended(Slot)});
    ref_ = new FunctionRefRec;
    ref_->FuncName = "Heat";
    ref_->NActualArgs = 1;
    ref_->ArgCount[1] = 1;
    e_->FirstFuncRefHndl = ref_;
  }
  void TearDown() override {
    // The call record is deleted here while the equation still belongs to the model, so the
    // equation must let go of it before the base TearDown ends that model. The table entry is
    // cleared before the function is deleted for the same reason.
    e_->FirstFuncRefHndl = nullptr;
    delete ref_;
    FunctionTable[Slot] = nullptr;
    delete fn_;
    UnitCheckTest::TearDown();
  }
  // The default for y matches the units of the function's result, so a failure comes from the
  // parameter unless a test gives y other units.
  Integer CheckWith(const char* declared, const char* given, const char* yUnits = "kJ") {
    param_->Units = declared;
    return CheckAgain(e_, {{"x", given}, {"y", yUnits}});
  }
  FunctionRec* fn_ = nullptr;
  ParRec* result_ = nullptr;
  ParRec* param_ = nullptr;
  FunctionRefRec* ref_ = nullptr;
  EquationRecHndl e_ = nullptr;
};

TEST_F(UserFunctionRuleTest, ParametersAreCheckedAgainstTheirDeclaredUnits) {
  EXPECT_EQ(CheckWith("C", "C"), 0) << Text();
  EXPECT_EQ(CheckWith("ANY", "m"), 0) << Text();
  // A temperature in the wrong scale has its own number, 465, while wrong dimensions and wrong
  // factors both give 100.
  ASSERT_EQ(CheckWith("C", "K"), 465);
  EXPECT_EQ(Text(), "Heat expects a temperature input with units of [C] but the units are [K].");
  ASSERT_EQ(CheckWith("C", "m"), 100);
  EXPECT_EQ(Text(), "The units of parameter T in Function Heat are C but the units provided in the calling program are m.");
  // The factor leads from the units given to those declared: 1 ft is 0.3048 m.
  ASSERT_EQ(CheckWith("m", "ft"), 100);
  EXPECT_NE(Text().find("differ by a factor of 0.3048"), std::string::npos) << Text();
  // The result takes the units of the function's result variable.
  ASSERT_EQ(CheckWith("C", "C", "J"), 100);
  EXPECT_NE(Text().find("Heat [kJ]"), std::string::npos) << Text();
}

}  // namespace

namespace {

// y = Sub(x) with SubProgram Sub(a: b) built by hand.
class SubprogramRuleTest : public UnitCheckTest {
 protected:
  void SetUp() override {
    UnitCheckTest::SetUp();
    sub_ = new BlockRec;
    sub_->Name = "Sub";
    sub_->isSubProgram = true;
    // NVars is raised before it is used as an index, so a lands in slot 1 and b in slot 2.
    // VarNoIns and VarNoOuts below refer to these slots: the input is variable 1, the output
    // variable 2.
    for (const char* n : {"a", "b"}) {
      VariableRec* v = new VariableRec;
      v->Name = n;
      sub_->Variable[++sub_->NVars] = v;
    }
    sub_->NIns = 1;
    sub_->NOuts = 1;
    sub_->VarNoIns[1] = 1;
    sub_->VarNoOuts[1] = 2;
    BlockList.push_back(sub_);
    e_ = CompileOneLine("y = x + 0");
    ASSERT_NE(e_, nullptr);
    SetCode(e_, {CodeVariable, FindVariable("y"), CodeVariable, FindVariable("x"), CodeConstant, 253, 7}, {1});
    // The block was just appended, so its index is the size less one. TearDown removes the last
    // entry, which relies on no other block being added in between.
    e_->CallBlockNo = static_cast<Integer>(BlockList.size()) - 1;
  }
  void TearDown() override {
    BlockList.pop_back();
    delete sub_;
    UnitCheckTest::TearDown();
  }
  // Sets the declared units of both parameters on each call, so nothing remains from the call
  // before. The defaults make the output agree, with kg on both sides.
  Integer CheckWith(const char* a, const char* x, const char* b = "kg", const char* y = "kg") {
    sub_->Variable[1]->Units = a;
    sub_->Variable[2]->Units = b;
    return CheckAgain(e_, {{"x", x}, {"y", y}});
  }
  BlockRec* sub_ = nullptr;
  EquationRecHndl e_ = nullptr;
};

TEST_F(SubprogramRuleTest, InputsAndOutputsAreCheckedInTheCalledBlock) {
  EXPECT_EQ(CheckWith("m", "m"), 0) << Text();
  EXPECT_EQ(CheckWith("ANY", "s"), 0) << Text();
  // The dimensions agree and only the size differs, so the message gives a factor. For m against s
  // below there is none, and the message names both units instead.
  ASSERT_EQ(CheckWith("m", "ft"), 100);
  EXPECT_EQ(Text(), "The units of parameter a in SubProgram Sub [m] and the units provided to this SubProgram [ft] "
                    "differ by a factor of 0.3048.");
  ASSERT_EQ(CheckWith("m", "s"), 100);
  EXPECT_EQ(Text(), "The units of parameter a in SubProgram Sub are m but the units provided in the calling program are s.");
  ASSERT_EQ(CheckWith("", "s"), 100);
  EXPECT_EQ(Text(), "Units are not specified for parameter a in SubProgram Sub but the units provided in the calling program are s");
  // The input agrees here, so the check gets as far as the output, where b in kg meets y in J.
  ASSERT_EQ(CheckWith("m", "m", "kg", "J"), 100);
  EXPECT_NE(Text().find("parameter b in SubProgram Sub"), std::string::npos) << Text();
  // The parameters are looked up in the called block, and the main block must be current again
  // afterwards, even though the last check failed.
  EXPECT_EQ(CurrentBlock, MainBlock);
}

}  // namespace

namespace {

// y = LOOKUP(table 1, row 2, column c) on a lookup file read by hand.
class LookupRuleTest : public UnitCheckTest {
 protected:
  void SetUp() override {
    UnitCheckTest::SetUp();
    file_.RefNo = 1;
    file_.NRows = 3;
    file_.NColumns = 2;
    first_.ColumnNo = 1;
    first_.theColumnUnits = "m";
    first_.next = &second_;
    second_.ColumnNo = 2;
    // Column units may be stored with or without brackets; this column is expected to compare
    // equal to plain kPa.
    second_.theColumnUnits = "[kPa]";
    file_.FirstColumnData = &first_;
    // The file record is a member of the fixture, put at the head of the global list. The old head
    // is kept so that TearDown can take the record out again before it is destroyed.
    held_ = LookupFileList;
    file_.next = held_;
    LookupFileList = &file_;
    e_ = CompileOneLine("y = x + 0");
    ASSERT_NE(e_, nullptr);
  }
  void TearDown() override {
    LookupFileList = held_;
    // The records are members and not separate allocations, so the links between them are cut
    // before they go out of existence.
    file_.FirstColumnData = nullptr;
    file_.next = nullptr;
    first_.next = nullptr;
    UnitCheckTest::TearDown();
  }
  Integer CheckLookup(Extended table, Extended column, const char* yUnits) {
    // The five constants are pushed in the order of the second list: the table comes second, the
    // row, here always 2, third and the column fourth. Row 2 lies within the three rows of the
    // file.
    SetCode(e_,
            {CodeVariable, FindVariable("y"), CodeConstant, CodeConstant, CodeConstant, CodeConstant, CodeConstant,
             CodeLookup, 7},
            {1, table, 2, column, 0});
    return CheckAgain(e_, {{"y", yUnits}});
  }
  LookupFileRec file_;
  ColumnDataRec first_, second_;
  LookupFileRec* held_ = nullptr;
  EquationRecHndl e_ = nullptr;
};

TEST_F(LookupRuleTest, TheResultHasTheUnitsOfItsColumn) {
  EXPECT_EQ(CheckLookup(1, 2, "kPa"), 0) << Text();
  EXPECT_EQ(CheckLookup(1, 1, "m"), 0) << Text();
  // Column 2 is in kPa, so y in m fails, although it would have agreed with column 1. This shows
  // that the column number picks the units.
  ASSERT_EQ(CheckLookup(1, 2, "m"), 100);
  EXPECT_EQ(Text(), "The dimensions of y [m] and Lookup() [kPa] are inconsistent.");
  // A table that is not open ends the check with its message.
  EXPECT_EQ(CheckLookup(9, 2, "m"), 66);
}

}  // namespace
