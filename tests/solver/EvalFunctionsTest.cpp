// The built-in function codes 225..240 and 247..250 run through the evaluator
// on hand-built code.
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/NumberFormat.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/VariableLookup.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "solver/EvalFunctions.h"
#include "solver/SafeEvaluate.h"
#include "solver/SpecialFunctions.h"
#include "support/KeptWarnings.h"
#include "support/TempFolder.h"
#include "tests/solver/EvalTestSupport.h"

namespace {

// The L suffix matters: a plain double literal would drop digits that the extended-precision
// comparisons below rely on.
constexpr Extended Pi = 3.141592653589793238462643383279502884L;

// Strings travel through the evaluator as numbers, namely their index in the string pool. Text
// rounds such a result back to an index and reads the string; S does the reverse for operands.
std::string Text(Extended poolIndex) { return PooledString(static_cast<Integer>(std::llround(poolIndex))); }
Extended S(const std::string& text) { return InternString(text); }

// Runs short hand-built code sequences through EvaluateEquation and checks both the value returned
// and the global error state. Operands are pushed as constants and the function code follows them,
// so the order of the pushes is the contract under test. NewCode must begin each evaluation, since
// it clears the error left by the one before. The unit settings, run number, random value list and
// error fields are globals shared with the evaluator, so a test sets what it needs first.
class EvalFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = CurrentFolderNative(); }
  // These globals outlive the fixture. A run number, uncertainty flag or remembered random value
  // left behind would change the results of whichever test runs next in the same process.
  void TearDown() override {
    SetCurrentFolderNative(folder_);
    TableRunNo = 0;
    UncertaintyRunning = false;
    UncertaintyOfUsed = false;
    ClearRandomValueList();
  }

  // The values pushed as constants, then the code: the value of the expression.
  Extended Eval(Integer code, std::initializer_list<Extended> values, Integer funcNo = 0) {
    // The order in the list is the push order, so the last value lies on top of the stack when the
    // code runs. An empty list leaves the function without its argument.
    CodeBuilder& b = NewCode();
    for (Extended v : values) b.Const(v);
    b.Op(code);
    return EvaluateEquation(b.Get(), funcNo);
  }
  // A family member: its sub-code, then the operands.
  Extended Family(Integer code, Integer sub, std::initializer_list<Extended> values, Integer funcNo = 0) {
    CodeBuilder& b = NewCode();
    // The sub-code is pushed first and so lies beneath all its operands. Families with a variable
    // number of operands also need a count on top, which this helper does not push; those tests
    // build their code by hand.
    b.Const(sub);
    for (Extended v : values) b.Const(v);
    b.Op(code);
    return EvaluateEquation(b.Get(), funcNo);
  }
  // Clearing the error state here makes ErrorNo after an evaluation belong to that evaluation
  // alone. The returned reference stays valid when further builders are made, because a growing
  // vector moves the owning pointers and not the builders.
  CodeBuilder& NewCode() {
    ClearErrorState();
    codes_.emplace_back(std::make_unique<CodeBuilder>());
    return *codes_.back();
  }
  void Degrees(Extended rdconv) {
    // The factor is passed separately from the mode so that a test can set a rounded degree factor
    // as well as the exact one.
    ActiveUnitInfo.Trig = TrigType::Degrees;
    ActiveUnitInfo.RDConv = rdconv;
  }

  EvalTestModel model_;
  // Keeps every builder alive until the test ends, so that records reached through an earlier
  // builder can still be inspected after later ones are made.
  std::vector<std::unique_ptr<CodeBuilder>> codes_;
  std::string folder_;
};

// ---- elementary functions ---------------------------------------------------------------

TEST_F(EvalFunctionsTest, ElementaryFunctionsInRadians) {
  // The log10 row divides by the rounded constant 2.3025851, not by the full ln 10. For 1000 that
  // gives about 9.1e-9 less than 3, so an exact 3 would fail the tolerance of 1e-9.
  struct Case {
    Integer code;
    Extended arg, expected;
  } cases[] = {
      {CodeExp, 1, std::exp(1.0L)},          {CodeLog10, 1000, std::log(1000.0L) / 2.3025851L},
      {CodeLn, std::exp(2.0L), 2},           {CodeSin, Pi / 6, 0.5L},
      {CodeCos, Pi / 3, 0.5L},               {CodeTan, Pi / 4, 1},
      {CodeSqrt, 6.25L, 2.5L},               {CodeAbs, -3, 3},
      {CodeArcSin, 0.5L, Pi / 6},            {CodeArcCos, 0.5L, Pi / 3},
      {CodeArcTan, 1, Pi / 4},               {CodeSinh, 0.5L, std::sinh(0.5L)},
      {CodeCosh, 0.5L, std::cosh(0.5L)},     {CodeTanh, -0.5L, std::tanh(-0.5L)},
      {CodeArcSin, 1, Pi / 2},              {CodeArcCos, -1, Pi},
  };
  for (const Case& c : cases) {
    Extended v = Eval(c.code, {c.arg});
    EXPECT_EQ(ErrorNo, 0) << c.code;
    EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.expected), 1e-9) << c.code;
  }
}

TEST_F(EvalFunctionsTest, DegreeAnglesUseTheConversionFactor) {
  // This factor is slightly larger than pi/180. 90 degrees becomes about 4.3e-8 past pi/2, so the
  // tangent is finite and near -2.3E7. Arcsin of 1 divides pi/2 by the same factor and gives about
  // 89.9999975 instead of 90.
  Degrees(0.017453293L);
  Extended t = Eval(CodeTan, {90});
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(std::isfinite(t));
  EXPECT_LT(t, -1E6L);
  EXPECT_NEAR(static_cast<double>(Eval(CodeArcSin, {1})), 89.9999975, 1e-7);
  EXPECT_NEAR(static_cast<double>(Eval(CodeSin, {30})), 0.5, 1e-7);
  // With the unit system's own degree factor (exact pi/180) whole degrees give
  // exact values: the angle of tan(90) is exactly the pole, and the inverse
  // functions give whole degrees back.
  SetRDConvFromTrig(ActiveUnitInfo);
  // Exact comparison is intended: 1E+3999 is the marker value for the pole and not a computed
  // tangent.
  EXPECT_EQ(Eval(CodeTan, {90}), 1E+3999L);
  EXPECT_EQ(Eval(CodeSin, {30}), 0.5L);
  EXPECT_EQ(Eval(CodeArcSin, {1}), 90);
  EXPECT_EQ(Eval(CodeArcCos, {-1}), 180);
  EXPECT_NEAR(static_cast<double>(Eval(CodeArcSin, {0.5L})), 30.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(Eval(CodeCos, {60})), 0.5, 1e-18);
  // Only the exact pole constant gives the marker.
  EXPECT_EQ(TanWithPole(AnglePi / 2), 1E+3999L);
  // 1.5707963 is about 2.7e-8 short of pi/2, so it is treated as an ordinary angle with a large
  // but finite tangent.
  EXPECT_TRUE(std::isfinite(TanWithPole(1.5707963L)));
}

TEST_F(EvalFunctionsTest, ElementaryFunctionErrors) {
  // Logarithms of values at most 0: error 6, help 388, -999 at once.
  for (Integer code : {CodeLn, CodeLog10}) {
    EXPECT_EQ(Eval(code, {0}), -999) << code;
    EXPECT_EQ(ErrorNo, 6);
    EXPECT_EQ(ErrorHelpContext, 388);
  }
  // A negative root behaves like the logarithms: the value is -999 and the help context is the
  // same, but the error number is its own.
  EXPECT_EQ(Eval(CodeSqrt, {-1}), -999);
  EXPECT_EQ(ErrorNo, 8);
  EXPECT_EQ(ErrorHelpContext, 388);
  // Arcsin/arccos beyond 1 end the loop: the evaluation gives 1.
  EXPECT_EQ(Eval(CodeArcSin, {1.0000001L}), 1);
  EXPECT_EQ(ErrorNo, 11);
  EXPECT_EQ(Eval(CodeArcCos, {-1.5L}), 1);
  EXPECT_EQ(ErrorNo, 11);
  // The extended type overflows in exp at an argument of about 11356, so 20000 is well beyond it.
  // Sinh of -20000 overflows the same way on the negative side, and both report one error number.
  Eval(CodeExp, {20000});
  EXPECT_EQ(ErrorNo, 323);
  Eval(CodeSinh, {-20000});
  EXPECT_EQ(ErrorNo, 323);
  // A function code without its argument.
  Eval(CodeSin, {});
  EXPECT_EQ(ErrorNo, 9);
}

// ---- complex mode -------------------------------------------------------------------------

class EvalComplexFunctionsTest : public EvalFunctionsTest {
 protected:
  void SetUp() override {
    EvalFunctionsTest::SetUp();
    // The base SetUp comes first; the switch then applies to every evaluation that a test of this
    // class makes in the block.
    model_.Block().doComplex = true;
  }

  // f(re + im i): the real and imaginary parts of the result.
  void EvalComplex(Integer code, Extended re, Extended im, Extended& outRe, Extended& outIm) {
    // One evaluation returns only one part, chosen by EType, so the same code is built and run
    // twice. The argument is assembled as re + im * i on the stack. NewCode clears the error in
    // between, so ErrorNo afterwards is that of the run for the imaginary part.
    CodeBuilder& b = NewCode();
    b.Const(re).Const(im).I().Op(OpMultiply).Op(OpAdd).Op(code);
    EquationRec& e = b.Rec();
    e.EType = realPart;
    outRe = EvaluateEquation(b.Get(), 0);
    CodeBuilder& bi = NewCode();
    bi.Const(re).Const(im).I().Op(OpMultiply).Op(OpAdd).Op(code);
    bi.Rec().EType = imagPart;
    outIm = EvaluateEquation(bi.Get(), 0);
  }
};

// Several of these arguments are errors in real mode, such as ln(-1) and sqrt(-4), but have
// principal values here: i*pi and 2i. Arcsin of 2 lies on a branch cut, and the row fixes the side
// taken: a negative imaginary part, -ln(2 + sqrt(3)). Log10 divides by the full ln 10, since the
// rounded constant of real mode would miss 2 by about 6e-9.
TEST_F(EvalComplexFunctionsTest, ElementaryFunctionsOfComplexArguments) {
  struct Case {
    Integer code;
    Extended re, im, wantRe, wantIm;
  } cases[] = {
      {CodeLn, -1, 0, 0, 3.14159265358979L},
      {CodeSqrt, -4, 0, 0, 2},
      {CodeLog10, -100, 0, 2, 3.14159265358979L / 2.302585092994046L},
      {CodeAbs, 3, 4, 5, 0},
      {CodeExp, 0, Pi, -1, 0},
      {CodeSin, 0, 1, 0, std::sinh(1.0L)},
      {CodeCos, 0, 1, std::cosh(1.0L), 0},
      {CodeTan, 0, 1, 0, std::tanh(1.0L)},
      {CodeArcSin, 2, 0, Pi / 2, -std::log(2 + std::sqrt(3.0L))},
      {CodeSinh, 1, 0, std::sinh(1.0L), 0},
      {CodeCosh, 0, Pi / 3, 0.5L, 0},
      {CodeTanh, 1, 0, std::tanh(1.0L), 0},
  };
  for (const Case& c : cases) {
    Extended re, im;
    EvalComplex(c.code, c.re, c.im, re, im);
    EXPECT_EQ(ErrorNo, 0) << c.code;
    EXPECT_NEAR(static_cast<double>(re), static_cast<double>(c.wantRe), 1e-9) << c.code;
    EXPECT_NEAR(static_cast<double>(im), static_cast<double>(c.wantIm), 1e-9) << c.code;
  }
}

TEST_F(EvalComplexFunctionsTest, DegreesScaleOnlyTheRealPartWithTheFixedFactor) {
  Degrees(0.017453293L);
  Extended re, im;
  // With the RDConv of 0.017453293 the sine of 30 would be about 1.2e-8 above 0.5. The tolerance
  // of 1e-11 therefore shows that complex mode uses a more exact factor of its own.
  EvalComplex(CodeSin, 30, 0, re, im);
  EXPECT_NEAR(static_cast<double>(re), 0.5, 1e-11);
  // Arcsin stays in radians.
  EvalComplex(CodeArcSin, 1, 0, re, im);
  EXPECT_NEAR(static_cast<double>(re), 1.5707963267949, 1e-11);
}

// The operands are all the real number 2, so it is the mode and not an imaginary part that causes
// the refusal. EXTRACTFILENAME$ even gets a number where it wants a string, and still reports 261.
// The first error argument carries the function name, with a verb where the message needs one.
TEST_F(EvalComplexFunctionsTest, FamiliesRefuseComplexArguments) {
  struct Case {
    Integer code, sub, operands;
    const char* name;
  } cases[] = {
      {CodeOneArgFamily, 1, 1, "ROUND"},       {CodeOneArgFamily, 22, 1, "EXTRACTFILENAME$"},
      {CodeMultiArgFamily, 4, 2, "MOD"},       {CodeMultiArgFamily, 7, 2, "chi_squared"},
      {CodeStringFamily, 3, 3, "RANDOM"},      {CodeStringFamily, 4, 3, "RGB"},
      {CodeMinMaxFamily, 1, 3, "PRINT, MIN, MAX, and AVERAGE are"},
  };
  for (const Case& c : cases) {
    CodeBuilder& b = NewCode();
    b.Const(c.sub);
    for (Integer i = 0; i < c.operands; ++i) b.Const(2);
    // This family takes a variable number of operands and reads their count from the top of the
    // stack.
    if (c.code == CodeMinMaxFamily) b.Const(c.operands);
    b.Op(c.code);
    EvaluateEquation(b.Get(), 0);
    EXPECT_EQ(ErrorNo, 261) << c.name;
    EXPECT_EQ(ErrorArgs[1].str(), c.name);
  }
  for (Integer code : {CodeArcCos, CodeArcTan}) {
    Eval(code, {0.5L});
    EXPECT_EQ(ErrorNo, 261);
    EXPECT_EQ(ErrorArgs[1].str(), code == CodeArcCos ? "ARCCOS is" : "ARCTAN is");
  }
}

TEST_F(EvalComplexFunctionsTest, StringAndUnitResultsGetAZeroImaginaryPart) {
  ActiveUnitInfo.Units = UnitType::SI;
  CodeBuilder& b = NewCode();
  // The unit test for SI gives 1, and 2i is added to it, so the imaginary part must be exactly 2.
  // Anything left over in the imaginary part of the unit result would show up in the sum.
  b.Const(1).Op(CodeUnitSystem).Const(2).I().Op(OpMultiply).Op(OpAdd);
  b.Rec().EType = imagPart;
  EXPECT_EQ(EvaluateEquation(b.Get(), 0), 2);
  EXPECT_EQ(ErrorNo, 0);
  // CONVERTTEMP works on real temperatures only.
  Family(CodeStringFamily, 2, {S("C"), S("F"), 100});
  EXPECT_EQ(ErrorNo, 0);
  CodeBuilder& c = NewCode();
  // The temperature is 100 + i, built on the stack above the sub-code and the two unit texts. The
  // call before it passes with a plain 100, so for this member an imaginary part does decide.
  c.Const(2).Const(S("C")).Const(S("F")).Const(100).I().Op(OpAdd).Op(CodeStringFamily);
  EvaluateEquation(c.Get(), 0);
  EXPECT_EQ(ErrorNo, 261);
  EXPECT_EQ(ErrorArgs[1].str(), "ConvertTemp");
}

// ---- code 233 --------------------------------------------------------------------------------

TEST_F(EvalFunctionsTest, FunctionsOfAValueList) {
  struct Case {
    Integer sub;
    std::vector<Extended> args;
    Extended expected;
  } cases[] = {
      {1, {3, 1, 2}, 1}, {2, {7}, 7}, {2, {-4, -9}, -4}, {3, {1, 2, 6}, 3},
      {4, {1, 2, 6}, 9}, {5, {2, 3, 4}, 24},
  };
  for (const Case& c : cases) {
    CodeBuilder& b = NewCode();
    b.Const(c.sub);
    for (Extended v : c.args) b.Const(v);
    // The count goes on top of the values. It covers the values only, not the sub-code beneath
    // them.
    b.Const(static_cast<Extended>(c.args.size())).Op(CodeMinMaxFamily);
    EXPECT_EQ(EvaluateEquation(b.Get(), 0), c.expected) << c.sub;
    EXPECT_EQ(ErrorNo, 0);
  }
}

// X[1..3] inside a function: the template names X[<index>].
class EvalArrayRangeTest : public EvalFunctionsTest {
 protected:
  void SetUp() override {
    EvalFunctionsTest::SetUp();
    // Local 0 is the function's own name, so X[1] to X[3] are locals 1 to 3. The name index has to
    // be rebuilt after the function is set up, because the range code finds its elements by name.
    model_.Function(1, "F", {"F", "X[1]", "X[2]", "X[3]"});
    RebuildFunctionVariableIndex(1);
    // The byte 2 marks the place where the index is to be written, so index 3 turns the template
    // into X[3]. A template without this byte cannot name different elements and is an error.
    templ_ = S(std::string("X[") + '\x02' + "]");
  }
  Extended Range(Integer sub, Extended templ, Extended low = 1, Extended high = 3) {
    CodeBuilder& b = NewCode();
    // The count of 3 stands for the template, the low bound and the high bound, whatever the
    // length of the range. The code runs as part of function 1, where the locals live.
    b.Const(sub).Const(templ).Const(low).Const(high).Const(3).Op(CodeMinMaxFamily);
    return EvaluateEquation(b.Get(), 1);
  }
  Extended templ_ = 0;
};

// The sub-codes are those of the plain list plus 40. With 4, -2 and 10 they give the minimum -2,
// maximum 10, average 12 / 3 = 4, sum 12 and product -80.
TEST_F(EvalArrayRangeTest, RangesOfLocalArrays) {
  EvalTestModel::Local(1, 1).Value = 4;
  EvalTestModel::Local(1, 2).Value = -2;
  EvalTestModel::Local(1, 3).Value = 10;
  struct Case {
    Integer sub;
    Extended expected;
  } cases[] = {{41, -2}, {42, 10}, {43, 4}, {44, 12}, {45, -80}};
  for (const Case& c : cases) {
    EXPECT_NEAR(static_cast<double>(Range(c.sub, templ_)), static_cast<double>(c.expected), 1e-15) << c.sub;
    EXPECT_EQ(ErrorNo, 0);
  }
}

TEST_F(EvalArrayRangeTest, UnassignedOrMissingElementsAndBadTemplates) {
  EvalTestModel::Local(1, 1).Value = 4;
  EvalTestModel::Local(1, 3).Value = 10;
  Range(41, templ_);
  EXPECT_EQ(ErrorNo, 37);
  EXPECT_EQ(ErrorArgs[1].str(), "X[2]");

  // X[2] is still unassigned here, yet the error names X[4], which does not exist at all, and the
  // value is -999.
  EXPECT_EQ(Range(44, templ_, 1, 4), -999);
  EXPECT_EQ(ErrorNo, 37);
  EXPECT_EQ(ErrorArgs[1].str(), "X[4]");

  Range(44, S("X[1]"));
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(ErrorText.str(), "Array Index Error");
}

// ---- PRINT -----------------------------------------------------------------------------------

TEST_F(EvalFunctionsTest, PrintWritesRecreatesAndAppends) {
  TempFolder dir;
  const std::string file = dir.Path("out.txt");
  WriteFileText(file, "old contents\n");
  FunctionRec& fn = model_.Function(2, "Report", {"Report", "dummy", "A", "N$"});
  fn.CallCounter = 7;

  // Builds dummy = PRINT(...): the local for the left side, sub-code 9, the append flag, the file
  // name, the printed values, and a count of 4 that includes the flag and the file name. Number
  // and string are both pushed by Const, the string as its pool index; only the equation text
  // shows that the last one is N$.
  auto print = [&](Extended append, Extended value, Extended name) {
    CodeBuilder& b = NewCode();
    b.Rec().PEqn = "dummy=print(0,'out.txt',A,N$)";
    b.Local(1).Const(9).Const(append).Const(S(file)).Const(value).Const(name).Const(4);
    b.Op(CodeMinMaxFamily).Op(OpEquals);
    return EvaluateEquation(b.Get(), 2);
  };
  print(0, 1.5L, S("first"));
  EXPECT_EQ(ErrorNo, 0);
  // Running the PRINT also clears the Show field of the local on its left side.
  EXPECT_EQ(EvalTestModel::Local(2, 1).Show, 0);
  print(0, 2, S("second"));
  EXPECT_EQ(ErrorNo, 0);
  // The first call drops the old contents. The second also has the append flag at 0 but adds a
  // line, because the function has already listed the file in this run. Each line starts with the
  // function name and its call counter, and the columns are separated by tabs.
  EXPECT_EQ(ReadFileText(file), "\"Report(7)\"\t1.5\tfirst\n\"Report(7)\"\t2\tsecond\n");
  // The file once, with the flag of its first PRINT.
  ASSERT_EQ(fn.PrintFiles.size(), 1u);
  EXPECT_FALSE(fn.PrintFiles.begin()->second.Append);

  // A new function run that prints with /A keeps what is there.
  fn.PrintFiles.clear();
  print(1, 3, S("third"));
  EXPECT_NE(ReadFileText(file).find("third"), std::string::npos);
  EXPECT_NE(ReadFileText(file).find("first"), std::string::npos);
}

// A printed text the code page lacks makes the file UTF-8, throughout once it
// was code page 1252; code page 1252 text alone keeps it code page 1252.
TEST_F(EvalFunctionsTest, PrintedTextReadsBackAsWritten) {
  TempFolder dir;
  const std::string file = dir.Path("out.txt");
  model_.Function(2, "Report", {"Report", "dummy", "N$"});
  auto print = [&](const std::string& name) {
    CodeBuilder& b = NewCode();
    b.Rec().PEqn = "dummy=print(0,'out.txt',N$)";
    b.Local(1).Const(9).Const(1).Const(S(file)).Const(S(name)).Const(3);
    b.Op(CodeMinMaxFamily).Op(OpEquals);
    EvaluateEquation(b.Get(), 2);
    EXPECT_EQ(ErrorNo, 0);
  };
  print("\xE9");
  EXPECT_EQ(ReadFileText(file), "\"Report(0)\"\t\xE9\n");
  // This character has no place in code page 1252, so the line already in the file must be
  // converted too: its byte E9 becomes C3 A9. The third PRINT holds only code page text, but it
  // must follow the file's new encoding, or the file would mix the two.
  print(NameFromUtf8("\xE4\xB8\xAD"));
  print("\xE9");
  EXPECT_EQ(ReadFileText(file), "\"Report(0)\"\t\xC3\xA9\n\"Report(0)\"\t\xE4\xB8\xAD\n\"Report(0)\"\t\xC3\xA9\n");
}

// A PRINT costs what it prints, with or without /A: twice the calls of a
// line the code page holds above ASCII cost at most about twice the file
// work, and the function lists the file once.
TEST_F(EvalFunctionsTest, PrintCostsWhatItPrints) {
  TempFolder dir;
  const std::string file = dir.Path("p.txt");
  FunctionRec& fn = model_.Function(2, "Report", {"Report", "dummy", "N$"});
  for (const Extended append : {0, 1}) {
    SCOPED_TRACE(append);
    WriteFileText(file, "earlier\n");
    // A run of the function: the file's work, bytes read or written.
    auto work = [&](int calls) {
      // Clearing the list starts a new run. With the flag at 0 the second run recreates the file,
      // so 2000 lines remain; with the flag at 1 the result is the earlier text and 1000 + 2000
      // lines.
      fn.PrintFiles.clear();
      const std::uint64_t before = TextAppendBytesForTest();
      for (int i = 0; i < calls; ++i) {
        CodeBuilder& b = NewCode();
        b.Rec().PEqn = "dummy=print(0,'p.txt',N$)";
        b.Local(1).Const(9).Const(append).Const(S(file)).Const(S("caf\xE9")).Const(3);
        b.Op(CodeMinMaxFamily).Op(OpEquals);
        EvaluateEquation(b.Get(), 2);
      }
      EXPECT_EQ(ErrorNo, 0);
      EXPECT_EQ(fn.PrintFiles.size(), 1u);
      return TextAppendBytesForTest() - before;
    };
    const std::uint64_t once = work(1000), twice = work(2000);
    // A line is 17 bytes: 11 for the quoted name, a tab, 4 for the word and a line feed. 1000
    // calls must therefore move at least the 15984 bytes asked for here.
    EXPECT_GE(once, 999u * 16) << "each line is appended";
    // Work in proportion to the output doubles with the calls. Reading the whole file again at
    // each call would make it about four times as much. The 64 bytes leave room for a small fixed
    // cost.
    EXPECT_LE(twice, 2 * once + 64);
    const std::string line = "\"Report(0)\"\tcaf\xE9\n";
    std::string expected = append != 0 ? "earlier\n" : "";
    for (int i = 0; i < (append != 0 ? 3000 : 2000); ++i) expected += line;
    EXPECT_EQ(ReadFileText(file), expected);
  }
}

TEST_F(EvalFunctionsTest, PrintToAnUnwritableFileOnlyWarns) {
  TempFolder dir;
  model_.Function(2, "Report", {"Report", "dummy"});
  // Must exist before the evaluation, since the warnings are read back from the compile
  // environment afterwards.
  ScopedKeptWarnings kept;
  CodeBuilder& b = NewCode();
  b.Rec().PEqn = "dummy=print(0,'x',1)";
  const std::string bad = dir.Path("missing/folder/out.txt");
  b.Local(1).Const(9).Const(0).Const(S(bad)).Const(1).Const(3).Op(CodeMinMaxFamily).Op(OpEquals);
  EvaluateEquation(b.Get(), 2);
  // A failed PRINT must not stop the solution, so the failure appears only as a warning that names
  // the file. The missing folders in the path are what makes the write fail.
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_FALSE(CompileEnv().Warnings.empty());
  EXPECT_EQ(CompileEnv().Warnings.back(), "Error in file " + bad + ".");
}

TEST_F(EvalFunctionsTest, PrintNeverWritesThroughAnotherUsersLink) {
  TempFolder dir;
  model_.Function(2, "Report", {"Report", "dummy"});
  const std::string victim = dir.Write("victim.txt", "secret\n");
  const std::string appended = dir.Path("log.txt");
  const std::string fresh = dir.Path("new.txt");
  ASSERT_EQ(symlink(victim.c_str(), appended.c_str()), 0);
  ASSERT_EQ(symlink(dir.Path("made-elsewhere.txt").c_str(), fresh.c_str()), 0);
  // The links stand as another user's.
  SetFileUserIdForTest(static_cast<std::int64_t>(geteuid()) + 1);
  ScopedKeptWarnings kept;
  auto print = [&](Extended append, const std::string& file) {
    CodeBuilder& b = NewCode();
    b.Rec().PEqn = "dummy=print(0,'x',1)";
    b.Local(1).Const(9).Const(append).Const(S(file)).Const(1).Const(3).Op(CodeMinMaxFamily).Op(OpEquals);
    EvaluateEquation(b.Get(), 2);
  };
  print(1, appended);
  SetFileUserIdForTest(-1);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(ReadFileText(victim), "secret\n");
  ASSERT_FALSE(CompileEnv().Warnings.empty());
  EXPECT_EQ(CompileEnv().Warnings.back(), appended + " is a symbolic link that belongs to another user.  It was not written.");

  // A new file is written in place of a dangling link, never where it points.
  print(0, fresh);
  // The flag is 0 here, so the file is to be recreated. The link's target must not come into
  // being, and the text must be found under the link's own name.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("made-elsewhere.txt")));
  EXPECT_EQ(ReadFileText(fresh), "\"Report(0)\"\t1\n");
}

// ---- ARRAYELMT ----------------------------------------------------------------------------

TEST_F(EvalFunctionsTest, ArrayElementInABlock) {
  // The lookup goes by name, so the variable has to be entered in the block's name index as well
  // as created.
  InsertVariableName(model_.Block(), model_.Var("T[2,3]", 42));
  CodeBuilder& b = NewCode();
  // The count of 3 covers the array name and two indices, not the leading 1. The indices are
  // rounded: 2 and 2.6 give the name T[2,3].
  b.Const(1).Str(S("T")).Const(2).Const(2.6L).Const(3).Op(CodeArrayElement);
  EXPECT_EQ(EvaluateEquation(b.Get(), 0), 42);
  EXPECT_EQ(ErrorNo, 0);

  CodeBuilder& c = NewCode();
  c.Const(1).Str(S("T")).Const(5).Const(2).Op(CodeArrayElement);
  EvaluateEquation(c.Get(), 0);
  EXPECT_EQ(ErrorNo, 321);
  EXPECT_EQ(ErrorArgs[1].str(), "T[5]");

  CodeBuilder& d = NewCode();
  // A count of 1 leaves only the array name and no index, which is an error of its own and not a
  // failed lookup.
  d.Const(1).Str(S("T")).Const(1).Op(CodeArrayElement);
  EXPECT_EQ(EvaluateEquation(d.Get(), 0), -999);
  EXPECT_EQ(ErrorNo, 3);
}

TEST_F(EvalFunctionsTest, ArrayElementInAFunctionCreatesTheLocal) {
  FunctionRec& fn = model_.Function(3, "G", {"G", "Y[1]"});
  RebuildFunctionVariableIndex(3);
  EvalTestModel::Local(3, 1).Value = 8;
  // G = Y[k] with Y[1] set.
  CodeBuilder& b = NewCode();
  b.Local(0).Const(1).Str(S("Y")).Const(1).Const(2).Op(CodeArrayElement).Op(OpEquals);
  // The value of an equation is its left side less its right side. G counts as 0 here, so the
  // result is 0 - 8 = -8.
  EXPECT_EQ(EvaluateEquation(b.Get(), 3), -8);
  EXPECT_EQ(ErrorNo, 0);
  // The record keeps a pointer to the local that the index led to, not just its value.
  EXPECT_EQ(b.Rec().FirstDParHndl, &EvalTestModel::Local(3, 1));

  // Y[2] does not exist: it is made, unassigned, and reading it is error 37.
  CodeBuilder& c = NewCode();
  c.Local(0).Const(1).Str(S("Y")).Const(2).Const(2).Op(CodeArrayElement).Op(OpEquals);
  EvaluateEquation(c.Get(), 3);
  EXPECT_EQ(ErrorNo, 37);
  EXPECT_EQ(ErrorArgs[1].str(), "Y[2]");
  // The list starts with G itself, then Y[1], so the new local is the third record. It was added
  // at the end, which keeps the numbers of the existing locals valid.
  ParRecHndl made = fn.FirstParHndl->next->next;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->UCName.str(), "Y[2]");
  EXPECT_EQ(made->ParVarNo, 2);
  EXPECT_EQ(made->Value, ParNotSetValue);
  EXPECT_EQ(fn.NParVars, 3);
  Integer inUse;
  Extended value;
  // The new local is found by name without a rebuild, so creating it must also have updated the
  // name index.
  EXPECT_EQ(FindFunctionVariable("Y[2]", 3, inUse, value), 2);
}

// ---- code 247 -------------------------------------------------------------------------------

TEST_F(EvalFunctionsTest, OneArgumentNumbers) {
  // The halves fix the rounding rule: sub-code 1 acts as floor(x + 0.5), so 2.5 gives 3 but -2.5
  // gives -2. Sub-codes 10 and 17 count 0 as positive. The factorial, 21, rounds its argument, so
  // 4.6 gives 5! = 120, and a negative argument gives 1. In the rows for 0, 7 and 99 the value is
  // the sub-code itself, with no error.
  struct Case {
    Integer sub;
    Extended arg, expected;
  } cases[] = {
      {1, 2.5L, 3},    {1, -2.5L, -2},   {1, -2.6L, -3},  {2, -2.7L, -2},   {2, 2.7L, 2},
      {16, -2.5L, -3}, {16, 2.5L, 2},    {26, -2.5L, -2}, {26, 2.1L, 3},    {10, 0, 1},
      {10, -1E-9L, 0}, {17, 0, 1},       {17, -0.5L, -1}, {21, 0, 1},       {21, 1, 1},
      {21, -3, 1},     {21, 5, 120},     {21, 4.6L, 120}, {3, 1, 0},        {4, 0, 0},
      {5, 0, 0},       {15, 0.5L, 1.7724538509055L},      {15, -0.5L, -3.5449077018110L},
      {8, 0, 0},       {9, 0, 1},        {0, 5, 0},       {7, 5, 7},        {99, 5, 99},
  };
  for (const Case& c : cases) {
    Extended v = Family(CodeOneArgFamily, c.sub, {c.arg});
    EXPECT_EQ(ErrorNo, 0) << c.sub << " " << static_cast<double>(c.arg);
    EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.expected), 1e-12)
        << c.sub << " " << static_cast<double>(c.arg);
  }
  EXPECT_NEAR(static_cast<double>(Family(CodeOneArgFamily, 3, {2})), std::log(2 + std::sqrt(3.0)), 1e-15);
  // ARCSINH keeps its accuracy for large negative arguments.
  EXPECT_NEAR(static_cast<double>(Family(CodeOneArgFamily, 4, {-1E10L})), -std::log(2E10), 1e-12);
}

// Two results occur besides the error number: domain errors such as arccosh below 1 give -999,
// while values that overflow give 1. 3E9 is a small number for the floating type but exceeds the
// integer limit of 2147483647. An empty arg1 means that the error argument is not checked.
TEST_F(EvalFunctionsTest, OneArgumentErrors) {
  struct Case {
    Integer sub;
    Extended arg;
    Integer error;
    Extended result;
    const char* arg1;
  } cases[] = {
      {3, 0.5L, 329, -999, "Arccosh"}, {3, -2, 329, -999, "Arccosh"}, {5, 1, 329, -999, "Arctanh"},
      {25, -1, 693, 0, ""},            {25, 256, 693, 0, ""},         {2, 1E30L, 317, 1, ""},
      {16, 3E9L, 317, 1, ""},          {26, -3E9L, 317, 1, ""},       {21, 2000, 319, 1, ""},
      {6, 0, 563, -999, ""},
  };
  for (const Case& c : cases) {
    Extended v = Family(CodeOneArgFamily, c.sub, {c.arg});
    EXPECT_EQ(ErrorNo, c.error) << c.sub;
    EXPECT_EQ(v, c.result) << c.sub;
    if (*c.arg1) { EXPECT_EQ(ErrorArgs[1].str(), c.arg1); }
  }
}

TEST_F(EvalFunctionsTest, FloatingPointFaultsOfSpecialFunctionsBecomeErrors) {
  CodeBuilder& b = NewCode();
  b.Const(15).Const(0).Op(CodeOneArgFamily);
  // Gamma has a pole at 0. Unlike the other tests, this one goes through SafeEvaluate, and the
  // result looked for is an error number in place of a fault.
  SafeEvaluate(b.Get());
  EXPECT_EQ(ErrorNo, 318);
}

TEST_F(EvalFunctionsTest, OneArgumentStrings) {
  struct Case {
    Integer sub;
    Extended arg;
    std::string expected;
  } cases[] = {
      {25, 65, "A"},
      {25, 255, "\xFF"},
      {11, S("MiXeD Case"), "mixed case"},
      {12, S("abc\xe9"), "ABC\xC9"},
      {12, 999999, "??"},
      {24, S("\t  padded \r"), "padded"},
      {22, S("C:\\models\\pump.ees"), "pump.ees"},
      {22, S("dir/sub/file.txt"), "file.txt"},
  };
  for (const Case& c : cases) {
    Extended v = Family(CodeOneArgFamily, c.sub, {c.arg});
    EXPECT_EQ(ErrorNo, 0) << c.sub;
    EXPECT_EQ(Text(v), c.expected) << c.sub;
  }
  EXPECT_EQ(Family(CodeOneArgFamily, 13, {S("four")}), 4);
  EXPECT_EQ(Family(CodeOneArgFamily, 13, {999999}), 0);
}

TEST_F(EvalFunctionsTest, StringValReadsNumbers) {
  EXPECT_EQ(Family(CodeOneArgFamily, 6, {S("  12.5 ")}), 12.5L);
  EXPECT_EQ(ErrorNo, 0);
  // A string variable's index arrives with the offset 36001.
  EXPECT_EQ(Family(CodeOneArgFamily, 6, {36001 + S("-3")}), -3);
  EXPECT_EQ(Family(CodeOneArgFamily, 6, {S("abc")}), -999);
  EXPECT_EQ(ErrorNo, 562);
  EXPECT_EQ(ErrorArgs[1].str(), "abc");
}

TEST_F(EvalFunctionsTest, UnitSystemTexts) {
  ActiveUnitInfo.Units = UnitType::SI;
  ActiveUnitInfo.Specific = SpecificType::Molar;
  ActiveUnitInfo.PUnits = PUnitType::kP;
  EXPECT_EQ(Text(Family(CodeOneArgFamily, 30, {S("mass")})), "kmol");
  EXPECT_EQ(Text(Family(CodeOneArgFamily, 30, {S("pressure")})), PropertyUnitsText(pkPressure));
  EXPECT_EQ(Text(Family(CodeOneArgFamily, 30, {S("x")})), "??");
  ActiveUnitInfo.Units = UnitType::Eng;
  ActiveUnitInfo.Specific = SpecificType::Mass;
  EXPECT_EQ(Text(Family(CodeOneArgFamily, 30, {S("Mass")})), "lb_m");
}

TEST_F(EvalFunctionsTest, UnitsOfVariables) {
  Integer t = model_.Var("T", 300);
  model_.Block().Variable[static_cast<std::size_t>(t)]->Units = "K";
  EXPECT_EQ(Text(Family(CodeOneArgFamily, 23, {static_cast<Extended>(t)})), "K");
  EXPECT_EQ(Text(Family(CodeOneArgFamily, 23, {99})), "");
  model_.Function(4, "H", {"H", "P"});
  EvalTestModel::Local(4, 1).Units = "kPa";
  // The function number decides what the operand means. In the main equations it is a number in
  // the block's variable list; here 1 is the local P. A number with no variable, like 99 above,
  // gives an empty text.
  EXPECT_EQ(Text(Family(CodeOneArgFamily, 23, {1}, 4)), "kPa");
}

TEST_F(EvalFunctionsTest, FileFunctions) {
  TempFolder dir;
  const std::string three = dir.Write("three.txt", "a\r\nb\nc");
  const std::string empty = dir.Write("empty.txt", "");
  const std::string missing = dir.Path("none.txt");
  // A last line without a line feed still counts, so this text has three lines. In the next case
  // the empty second line counts, but the final line feed does not begin a third.
  EXPECT_EQ(Family(CodeOneArgFamily, 29, {S(three)}), 3);
  EXPECT_EQ(Family(CodeOneArgFamily, 29, {S(dir.Write("two.txt", "x\n\n"))}), 2);
  EXPECT_EQ(Family(CodeOneArgFamily, 29, {S(empty)}), 0);
  EXPECT_EQ(Family(CodeOneArgFamily, 29, {S(missing)}), 0);
  EXPECT_EQ(Family(CodeOneArgFamily, 33, {S(three)}), 1);
  EXPECT_EQ(Family(CodeOneArgFamily, 33, {S(missing)}), 0);
  EXPECT_EQ(Family(CodeOneArgFamily, 32, {S(missing)}), -1);
  EXPECT_EQ(Text(Family(CodeOneArgFamily, 31, {S(missing)})), "File not found");
  EXPECT_EQ(ErrorNo, 0);

  // 2021-06-15 13:45:30 local time.
  struct tm when = {};
  when.tm_year = 121;
  when.tm_mon = 5;
  when.tm_mday = 15;
  when.tm_hour = 13;
  when.tm_min = 45;
  when.tm_sec = 30;
  // Leaves it to mktime to decide whether daylight saving time applies, so the test holds in any
  // time zone.
  when.tm_isdst = -1;
  struct utimbuf times;
  times.actime = times.modtime = mktime(&when);
  ASSERT_EQ(utime(three.c_str(), &times), 0);
  // The packed DOS date and time: years since 1980 (2021 gives 41), month, day, hour, minute, and
  // seconds halved (30 gives 15). The fields use 31 bits at most here, so the value stays
  // positive.
  const Integer packed = (41 << 25) | (6 << 21) | (15 << 16) | (13 << 11) | (45 << 5) | 15;
  EXPECT_EQ(Family(CodeOneArgFamily, 32, {S(three)}), packed);
  EXPECT_NE(Text(Family(CodeOneArgFamily, 31, {S(three)})), "File not found");
}

TEST_F(EvalFunctionsTest, TableAndDiagramMembers) {
  // Without their windows the table names are empty and the array sizes 0.
  EXPECT_EQ(Text(Family(CodeOneArgFamily, 34, {1})), "");
  EXPECT_EQ(Text(Family(CodeOneArgFamily, 35, {1})), "");
  EXPECT_EQ(Family(CodeOneArgFamily, 27, {S("0")}), 0);
  EXPECT_EQ(ErrorNo, 0);
  // A name that is no string is error 581; a table that exists nowhere is
  // 0 with error 354; the Diagram window is not available: a numbered error.
  EXPECT_EQ(Family(CodeOneArgFamily, 14, {0}), -999);
  EXPECT_EQ(ErrorNo, 581);
  for (Integer sub : {14, 20}) {
    Family(CodeOneArgFamily, sub, {S("TABLE1")});
    EXPECT_EQ(ErrorNo, 354) << sub;
  }
  for (Integer sub : {18, 19}) {
    EXPECT_EQ(Family(CodeOneArgFamily, sub, {S("TABLE1")}), -999);
    EXPECT_EQ(ErrorNo, 100) << sub;
    EXPECT_NE(ErrorText.str().find("DIAGRAM"), std::string::npos);
  }
}

// ---- code 248 --------------------------------------------------------------------------------

TEST_F(EvalFunctionsTest, UnitSystemTests) {
  ActiveUnitInfo.Units = UnitType::Eng;
  ActiveUnitInfo.Specific = SpecificType::Molar;
  ActiveUnitInfo.Trig = TrigType::Degrees;
  ActiveUnitInfo.PUnits = PUnitType::kP;
  ActiveUnitInfo.TUnits = TUnitType::KR;
  ActiveUnitInfo.EUnits = EnergyType::Joule;
  // Indexed by the sub-code, so entry 0 is only padding. The six settings above answer six of the
  // questions with 1: sub-codes 2, 4, 5, 9, 14 and 18.
  const Extended expected[19] = {0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1};
  for (Integer sub = 1; sub <= 18; ++sub) {
    CodeBuilder& b = NewCode();
    b.Const(sub).Op(CodeUnitSystem);
    EXPECT_EQ(EvaluateEquation(b.Get(), 0), expected[sub]) << sub;
  }
  ActiveUnitInfo.Units = UnitType::SI;
  ActiveUnitInfo.TUnits = TUnitType::CF;
  CodeBuilder& b = NewCode();
  b.Const(11).Op(CodeUnitSystem);
  // The same sub-code gave 0 under the settings of the loop, so it does follow the changed unit or
  // temperature setting.
  EXPECT_EQ(EvaluateEquation(b.Get(), 0), 1);
  // Another sub-code takes the value below it.
  CodeBuilder& c = NewCode();
  // Sub-code 30 is no known test, so it is replaced by a copy of the 5 below it. The 5 itself
  // stays on the stack, and the addition gives 5 + 5 = 10.
  c.Const(5).Const(30).Op(CodeUnitSystem).Op(OpAdd);
  EXPECT_EQ(EvaluateEquation(c.Get(), 0), 10);
}

// ---- code 249 --------------------------------------------------------------------------------

TEST_F(EvalFunctionsTest, RemainderAndNumbers) {
  // The remainder takes the sign of the dividend: -7 and 3 give -1, 7 and -3 give 1. The row 0.9
  // and 0.3 must give 0; a quotient that fell just below 3 and was cut to 2 would leave about 0.3
  // instead. As in the family above, the rows for 0, 9 and 15 yield the sub-code itself.
  struct Case {
    Integer sub;
    Extended a, b, expected;
  } cases[] = {
      {4, 7, 3, 1},     {4, -7, 3, -1},  {4, 7, -3, 1},   {4, 0.9L, 0.5L, 0.4L},
      {4, 6, 3, 0},     {4, -6, -3, 0},  {4, 0.9L, 0.3L, 0},  {7, 0, 1, 0},    {7, 3.84L, 1, 0.94996L},
      {0, 1, 2, 0},     {9, 1, 2, 9},    {15, 1, 2, 15},
  };
  for (const Case& c : cases) {
    Extended v = Family(CodeMultiArgFamily, c.sub, {c.a, c.b});
    EXPECT_EQ(ErrorNo, 0) << c.sub;
    EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.expected), c.sub == 7 ? 5e-6 : 1e-15)
        << c.sub << " " << static_cast<double>(c.a);
  }
  EXPECT_EQ(Family(CodeMultiArgFamily, 4, {1, 0}), 1);
  EXPECT_EQ(ErrorNo, 4);
  // The quotient of 1E600 still fits the floating type but no integer, so this is the integer
  // overflow error and not a floating-point one.
  Family(CodeMultiArgFamily, 4, {1E300L, 1E-300L});
  EXPECT_EQ(ErrorNo, 317);
}

TEST_F(EvalFunctionsTest, BesselFunctionsOfRealOrder) {
  const Extended x = 1.7L;
  EXPECT_NEAR(static_cast<double>(Family(CodeMultiArgFamily, 11, {0, x})), static_cast<double>(BesselJ0(x)), 1e-15);
  Extended j1 = Family(CodeMultiArgFamily, 11, {1, x});
  // The order is the first operand and the argument the second. Negative and fractional orders are
  // checked against known identities: J(-1) = -J(1), and order one half is sqrt(2 / (pi x)) sin x.
  EXPECT_NEAR(static_cast<double>(Family(CodeMultiArgFamily, 11, {-1, x})), static_cast<double>(-j1), 1e-9);
  EXPECT_NEAR(static_cast<double>(Family(CodeMultiArgFamily, 11, {0.5L, x})),
              std::sqrt(2 / (Pi * x)) * std::sin(x), 1e-12);
  EXPECT_EQ(ErrorNo, 0);
  Family(CodeMultiArgFamily, 11, {1, 0});
  EXPECT_EQ(ErrorNo, 741);
}

TEST_F(EvalFunctionsTest, TwoArgumentStrings) {
  EXPECT_EQ(Text(Family(CodeMultiArgFamily, 1, {S("ab"), S("cd")})), "abcd");
  // Joined texts are cut to 255 characters, here from 300, without an error.
  EXPECT_EQ(Text(Family(CodeMultiArgFamily, 1, {S(std::string(200, 'a')), S(std::string(100, 'b'))})).size(), 255u);
  // Positions count from 1, and the searched text is the second operand. 0 means not found and is
  // no error, whereas an operand that is no string is one.
  EXPECT_EQ(Family(CodeMultiArgFamily, 2, {S("B"), S("ALPHA$B")}), 7);
  EXPECT_EQ(Family(CodeMultiArgFamily, 2, {S("Z"), S("ABC")}), 0);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Family(CodeMultiArgFamily, 2, {S("Z"), 0}), -999);
  EXPECT_EQ(ErrorNo, 302);

  const std::string fixed = Text(Family(CodeMultiArgFamily, 8, {3.14159L, S("F2")}));
  EXPECT_EQ(fixed, FormatNumber(DecForm{1, 2}, 3.14159L));
  EXPECT_EQ(fixed, "3.14");
  EXPECT_EQ(Text(Family(CodeMultiArgFamily, 8, {3.14159L, S("e3")})), FormatNumber(DecForm{0, 3}, 3.14159L));
  // A format with no digits, or with 22, is not rejected: the style 3 with 4 digits is used
  // instead. The last format chosen stays in StringFunctionFormat, as the checks after the loop
  // show.
  for (const char* fmt : {"F", "F22"})
    EXPECT_EQ(Text(Family(CodeMultiArgFamily, 8, {3.14159L, S(fmt)})), FormatNumber(DecForm{3, 4}, 3.14159L));
  EXPECT_EQ(StringFunctionFormat.Style, 3);
  EXPECT_EQ(StringFunctionFormat.Digits, 4);
}

TEST_F(EvalFunctionsTest, UncertaintyOfAVariable) {
  Integer x = model_.Var("X", 50);
  VariableRec& v = *model_.Block().Variable[static_cast<std::size_t>(x)];
  v.SetExtra(&VariableExtrasRec::Uncertainty, 0.02L);
  // Outside an uncertainty run the answer is 0 and the flag stays clear. During a run the stored
  // value is returned and the flag records that it was asked for.
  EXPECT_EQ(Family(CodeMultiArgFamily, 5, {0, static_cast<Extended>(x)}), 0);
  EXPECT_FALSE(UncertaintyOfUsed);
  UncertaintyRunning = true;
  EXPECT_EQ(Family(CodeMultiArgFamily, 5, {0, static_cast<Extended>(x)}), 0.02L);
  EXPECT_TRUE(UncertaintyOfUsed);
  v.SetExtra(&VariableExtrasRec::RelativeUC, true);
  // A relative uncertainty is scaled by the variable's value: 0.02 * 50 = 1. One that was never
  // set counts as 0.
  EXPECT_NEAR(static_cast<double>(Family(CodeMultiArgFamily, 5, {0, static_cast<Extended>(x)})), 1.0, 1e-15);
  v.SetExtra(&VariableExtrasRec::Uncertainty, NotSetValue);
  EXPECT_EQ(Family(CodeMultiArgFamily, 5, {0, static_cast<Extended>(x)}), 0);
}

TEST_F(EvalFunctionsTest, TableMembersOfTwoArguments) {
  EXPECT_EQ(Family(CodeMultiArgFamily, 3, {1, 1}), -999);
  EXPECT_EQ(ErrorNo, 608);
  EXPECT_EQ(Family(CodeMultiArgFamily, 6, {0, 1}), -999);
  EXPECT_EQ(ErrorNo, 581);
  Family(CodeMultiArgFamily, 6, {S("TABLE1"), 1});
  EXPECT_EQ(ErrorNo, 354);
}

// ---- code 250 --------------------------------------------------------------------------------

TEST_F(EvalFunctionsTest, CopyTemperatureAndColour) {
  // The start counts from 1. A start past the end gives an empty text, and a start of 0 acts like
  // 1 without shortening the count.
  EXPECT_EQ(Text(Family(CodeStringFamily, 1, {S("ABCDEF"), 2, 3})), "BCD");
  EXPECT_EQ(Text(Family(CodeStringFamily, 1, {S("ABC"), 5, 2})), "");
  EXPECT_EQ(Text(Family(CodeStringFamily, 1, {S("ABC"), 0, 2})), "AB");
  struct Case {
    const char *from, *to;
    Extended t, expected;
  } temps[] = {{"C", "F", 100, 212}, {"K", "R", 100, 180}, {"f", "c", 32, 0},
               {"R", "K", 180, 100}, {"K", "C", 0, -273.15L}};
  for (const Case& c : temps)
    EXPECT_NEAR(static_cast<double>(Family(CodeStringFamily, 2, {S(c.from), S(c.to), c.t})),
                static_cast<double>(c.expected), 1e-12)
        << c.from << c.to;
  // Unit texts of CONVERTTEMP arrive with the offset 216006.
  EXPECT_NEAR(static_cast<double>(Family(CodeStringFamily, 2, {216006 + S("C"), 216006 + S("K"), 0})), 273.15,
              1e-12);
  EXPECT_EQ(ErrorNo, 0);
  // A unit must be exactly one known letter, so CF fails although both of its letters are valid.
  // Small letters are accepted, as the f to c row shows.
  for (const char* bad : {"X", "CF", ""}) {
    EXPECT_EQ(Family(CodeStringFamily, 2, {S(bad), S("F"), 1}), 1) << bad;
    EXPECT_EQ(ErrorNo, 496);
    EXPECT_EQ(ErrorHelpContext, 323);
  }
  struct Rgb {
    Extended r, g, b, expected;
  } colours[] = {{255, 0, 0, 255}, {0, 0, 255, 16711680}, {300, -5, 1.6L, 131327}};
  for (const Rgb& c : colours) EXPECT_EQ(Family(CodeStringFamily, 4, {c.r, c.g, c.b}), c.expected);
}

TEST_F(EvalFunctionsTest, RandomGenerator) {
  RandomSeed = 0;
  // Each draw sets the seed to seed * 134775813 + 1, modulo 2^32, and returns it divided by 2^32.
  // From 0 that gives the seed 1, then 134775814. The largest seed checks that the product wraps;
  // the expected value is formed in 64 bits and then cut.
  EXPECT_EQ(RandomUniform(), 1.0L / 4294967296.0L);
  EXPECT_EQ(RandomSeed, 1u);
  RandomUniform();
  EXPECT_EQ(RandomSeed, 134775814u);
  RandomSeed = 0xFFFFFFFFu;
  RandomUniform();
  EXPECT_EQ(RandomSeed, static_cast<Cardinal>(0xFFFFFFFFull * 134775813ull + 1));
  // Normal numbers keep to their mean.
  RandomSeed = 12345;
  Extended sum = 0;
  for (int i = 0; i < 2000; ++i) sum += RandomNormal(10, 2);
  // The mean of 2000 draws with deviation 2 has a standard error of about 0.045, so 0.2 is a wide
  // margin. The fixed seed makes the outcome the same at each run.
  EXPECT_NEAR(static_cast<double>(sum / 2000), 10.0, 0.2);
}

TEST_F(EvalFunctionsTest, RandomValuesAreRememberedPerEquationAndRun) {
  auto draw = [&](Integer sub, Extended seed, Integer funcNo, const char* text) {
    CodeBuilder& b = NewCode();
    b.Rec().PEqn = text;
    b.Const(sub).Const(0).Const(1).Const(seed).Op(CodeStringFamily);
    Extended v = EvaluateEquation(b.Get(), funcNo);
    // An equation of the main block that draws a random number must not be marked as having one
    // unknown.
    EXPECT_FALSE(funcNo == 0 && b.Rec().OneUnknown);
    return v;
  };
  RandomSeed = 99;
  TableRunNo = 1;
  Extended first = draw(3, 0, 0, "x=random(0,1,0)");
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 1);
  // The remembered value is found by the equation text without regard to case, together with the
  // run number. Solving evaluates an equation repeatedly, so a fresh number each time would keep
  // it from settling.
  EXPECT_EQ(draw(3, 0, 0, "X=RANDOM(0,1,0)"), first);
  EXPECT_NE(draw(3, 0, 0, "y=random(0,1,0)"), first);
  TableRunNo = 2;
  EXPECT_NE(draw(3, 0, 0, "x=random(0,1,0)"), first);
  // One entry each for x in run 1, y in run 1 and x in run 2; the repeated draw added none.
  EXPECT_EQ(RandomValueList.size(), 3u);

  // In a function a seed draws afresh: the same seed gives the same number.
  model_.Function(5, "R", {"R"});
  Extended a = draw(3, 5, 5, "R=random(0,1,5)");
  Extended b = draw(3, 5, 5, "R=random(0,1,5)");
  EXPECT_EQ(a, b);
  Extended g1 = draw(5, 7, 5, "R=randg(0,1,7)");
  EXPECT_EQ(draw(5, 7, 5, "R=randg(0,1,7)"), g1);
  // The seed 99999 leaves the generator alone.
  RandomSeed = 5;
  // The generator was put at 5 by hand, and the result equals the earlier draw with seed 5. So an
  // ordinary seed is simply stored in the generator, while 99999 is not.
  EXPECT_EQ(draw(3, 99999, 5, "R=random(0,1,99999)"), a);
  // Still three entries: the draws made inside the function were not remembered.
  EXPECT_EQ(RandomValueList.size(), 3u);
}

}  // namespace
