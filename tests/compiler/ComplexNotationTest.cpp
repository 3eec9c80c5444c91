#include <gtest/gtest.h>

#include <string>

#include "compiler/CompilerState.h"
#include "compiler/ComplexNotation.h"
#include "compiler/EquationRecords.h"
#include "compiler/EquationText.h"
#include "compiler/LineCompiler.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "support/CompilerFixture.h"
#include "support/TranslatorText.h"

namespace {

class ComplexNotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel(false);
  }
  void TearDown() override {
    SetDecimalSeparator('.');
    EndCompilerModel();
  }

  // The line as the text check leaves it for the translator.
  static std::string Checked(const std::string& line) {
    std::string text = line;
    PrepareEquationText(text);
    if (ErrorNo == 0) CheckAndRewriteEquation(text);
    return text;
  }
};

TEST_F(ComplexNotationTest, PolarFormBecomesAPolarToRectCall) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"(x)=(3<45)", "(x)=(PolarToRect(3,45))"},
      {"(x)=(2*r<theta+1)", "(x)=(2*PolarToRect(r,theta)+1)"},
      {"(x)=(2*3<45+1)", "(x)=(2*PolarToRect(3,45)+1)"},
      // a group inside the angle belongs to it
      {"(x)=(3<(45+1)*2)", "(x)=(PolarToRect(3,(45+1))*2)"},
      {"(x)=(3<sin(a+b))", "(x)=(PolarToRect(3,sin(a+b)))"},
      // the group around the polar form ends the angle: c/((P)-d)*e keeps its meaning
      {"(x)=(c/((a<b)-d)*e)", "(x)=(c/((PolarToRect(a,b))-d)*e)"},
      {"(x)=(1<2+3<4)", "(x)=(PolarToRect(1,2)+PolarToRect(3,4))"},
      {"(x)=(1<2<3)", "(x)=(PolarToRect(1,PolarToRect(2,3)))"},
      // a sign of the angle stays with it, as a unary minus
      {"(x)=(r<\xC0" "30)", "(x)=(PolarToRect(r,\xC0" "30))"},
      {"(x)=(r<-30*2)", "(x)=(PolarToRect(r,\xC0" "30)*2)"},
      {"(x)=(r<+30)", "(x)=(PolarToRect(r,30))"},
  };
  for (const Case& c : cases) {
    std::string line = std::string(c.in) + End;
    RewritePolarNotation(line);
    EXPECT_EQ(line, std::string(c.out) + End) << c.in;
    EXPECT_EQ(ErrorNo, 0) << c.in;
  }
  // Without the end mark the angle runs to the end of the text.
  std::string bare = "3<45";
  RewritePolarNotation(bare);
  EXPECT_EQ(bare, "PolarToRect(3,45)");
  // A missing magnitude or angle (a parenthesised magnitude is no operand of
  // the polar form) is a syntax error, not an empty argument.
  for (const char* in : {"(x)=((1+2)<45)", "(x)=(3<)", "(x)=(<3)", "(x)=(3<<4)", "(x)=(3<-)", "x<"}) {
    ClearErrorState();
    std::string line = std::string(in) + (in[0] == '(' ? End : "");
    RewritePolarNotation(line);
    EXPECT_EQ(ErrorNo, 3) << in;
  }
}

TEST_F(ComplexNotationTest, PolarScansStopAtOperators) {
  const std::string line = "(x)=(2*r<theta+1)" + End;
  const Integer mark = static_cast<Integer>(line.find('<')) + 1;
  EXPECT_EQ(FindPolarStart(line, mark), 7);  // the "*"
  EXPECT_EQ(FindPolarEnd(line, mark), 15);   // the "+"
  EXPECT_EQ(FindPolarStart("a<b", 2), 0);
  EXPECT_EQ(FindPolarEnd("a<b", 2), 4);
  const std::string grouped = "(x)=(a<(b+c)*d)";
  EXPECT_EQ(FindPolarEnd(grouped, 7), 13);  // past the group, at "*"
  EXPECT_EQ(FindPolarStart("(x)=((a)<b)", 9), 8);  // a ")" ends the backward scan
}

TEST_F(ComplexNotationTest, PolarFormUsesTheListSeparatorOfTheDecimalMark) {
  SetDecimalSeparator(',');
  std::string line = "(x)=(3<45,5)" + End;
  RewritePolarNotation(line);
  EXPECT_EQ(line, "(x)=(PolarToRect(3;45,5))" + End);
}

TEST_F(ComplexNotationTest, PartSuffixesBecomeRealAndImagCalls) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"(x)=(z_r+z_I)", "(x)=(Real(z)+Imag(z))"},
      {"(x)=(z_R*w_i^2)", "(x)=(Real(z)*Imag(w)^2)"},
      {"(x)=(ab_c_R)", "(x)=(Real(ab_c))"},
      {"(x)=(z_Rx)", "(x)=(z_Rx)"},           // no whole suffix
      {"(x)=(z[2]_R)", "(x)=(z[2]_R)"},       // array elements keep it
      {"(z_R)=(3)", "(z_R)=(3)"},             // the part variable itself
      {"(z_I)=(w_I)", "(z_I)=(Imag(w))"},
      {"(x)=(_R)", "(x)=(_R)"},               // "_" right after a delimiter
      {"(x)=(z_)", "(x)=(z_)"},
      {"(x)=(sin(z_r))", "(x)=(sin(Real(z)))"},
  };
  for (const Case& c : cases) {
    std::string line = std::string(c.in) + End;
    RewritePartSuffix(1, line);
    RewritePartSuffix(0, line);
    EXPECT_EQ(line, std::string(c.out) + End) << c.in;
  }
  // The kinds keep to their own letter.
  std::string line = "(x)=(z_r+z_I)";
  RewritePartSuffix(0, line);
  EXPECT_EQ(line, "(x)=(z_r+Imag(z))");
}

TEST_F(ComplexNotationTest, TextCheckRewritesOnlyInComplexMode) {
  struct Case {
    const char* in;
    const char* complexOut;
    const char* realOut;
  };
  const Case cases[] = {
      {"x = 3<45", "(x)=(PolarToRect(3,45))", "(x)=(3<45)"},
      {"x = 3 < 45", "(x)=(PolarToRect(3,45))", nullptr},  // "<" delimits only in complex mode
      {"x = 5<-90", "(x)=(PolarToRect(5,\xC0" "90))", "(x)=(5<-90)"},
      {"x = 2*r<theta+1", "(x)=(2*PolarToRect(r,theta)+1)", "(x)=(2*r<theta+1)"},
      {"x = z_r + z_I", "(x)=(Real(z)+Imag(z))", "(x)=(z_r+z_I)"},
      {"z_R = 3", "(z_R)=(3)", "(z_R)=(3)"},
      {"x = -5<30", "(x)=(\xC0PolarToRect(5,30))", "(x)=(\xC0" "5<30)"},
      {"x = c + f('a<b')", "(x)=(c+f('a<b'))", "(x)=(c+f('a<b'))"},
  };
  for (const Case& c : cases) {
    MainBlock->doComplex = true;
    ClearErrorState();
    EXPECT_EQ(Checked(c.in), std::string(c.complexOut) + End) << c.in;
    EXPECT_EQ(ErrorNo, 0) << c.in;
    MainBlock->doComplex = false;
    ClearErrorState();
    if (c.realOut != nullptr) EXPECT_EQ(Checked(c.in), std::string(c.realOut) + End) << c.in;
  }
}

TEST_F(ComplexNotationTest, DegreeSuffixOfThePolarAngleMarksTheConstant) {
  MainBlock->doComplex = true;
  const std::string text = Checked("x = 5<30deg");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(text, "(x)=(PolarToRect(5,30deg))" + End);
  auto* eqn = new EquationRec;
  MainBlock->FirstEqnHndl = MainBlock->LastEqnHndl = eqn;
  CurrentEqnHndl = eqn;
  Integer position = static_cast<Integer>(text.find("30deg")) + 1;
  Integer endCode = 0;
  ReadNumberOperand(text, position, endCode);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(eqn->PolArray, (BigInt{-1, -13}));
  ASSERT_EQ(eqn->ConArray.size(), 1u);
  EXPECT_EQ(eqn->ConArray[0], 30);
}

TEST_F(ComplexNotationTest, ComplexNotationCompilesToItsCalls) {
  BuildBuiltInFunctionTable();
  CompilePassNo = 2;
  struct Case {
    const char* line;
    BigInt code;  // 0 stands for the number of a variable
    Dataarray constants;
  };
  // PolarToRect is code 203; Real and Imag are code 202 with sub-codes 1 and 2.
  const Case cases[] = {
      {"x = 3<45", {-2, 0, -12, 0, -1, -1, 4, -1, 4, 203, 7}, {1, 3, 45}},
      {"x = 5<30deg", {-2, 0, -12, 0, -1, -1, 4, -1, -13, 4, 203, 7}, {1, 5, 30}},
      {"x = 2<-90", {-2, 0, -12, 0, -1, -1, 4, -1, 10, 4, 203, 7}, {1, 2, 90}},
      {"x = z_r + z_I", {-2, 0, -12, 0, -1, -2, 0, -12, 0, 4, 202, -1, -2, 0, -12, 0, 4, 202, 5, 7}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CreateMainBlock();
    MainBlock->doComplex = true;
    CurrentEqnHndl = nullptr;
    ClearErrorState();
    CompileOneLine(c.line);
    ASSERT_EQ(ErrorNo, 0);
    ASSERT_NE(CurrentEqnHndl, nullptr);
    BigInt code = CurrentEqnHndl->PolArray.ToVector();
    for (std::size_t k = 0; k + 1 < code.size(); ++k)
      if (code[k] == -2 || code[k] == -12) code[++k] = 0;
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(CurrentEqnHndl->ConArray, c.constants);
  }
  // The real part keeps its name on the left; outside complex mode "<" is no
  // operator at all.
  CreateMainBlock();
  MainBlock->doComplex = true;
  std::string left = "z_R = 3";
  CompileLine(left, 1, 0, 1);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_GT(FindVariable("z_R"), 0);
  CreateMainBlock();
  ClearErrorState();
  std::string real = "x = 3<45";
  CompileLine(real, 1, 0, 1);
  EXPECT_NE(ErrorNo, 0);
}

}  // namespace
