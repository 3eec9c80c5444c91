/*
 * Checks complex arithmetic at two levels: the free functions that write a real and an imaginary
 * result through references, and the equation evaluator running in complex mode. The evaluator
 * tests build postfix code with CodeBuilder, choose the real or imaginary part through EType, and
 * run it with EvaluateEquation. In between, AlignComplexStacks is tested on a hand-built frame
 * holding the separate real and imaginary stacks. Failures are reported through the shared
 * ErrorNo, so the direct tests call ClearErrorState before relying on it and after provoking an
 * error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "solver/ComplexArithmetic.h"
#include "solver/EvalTestSupport.h"

namespace {

constexpr double Tol = 1E-15;

TEST(ComplexArithmeticTest, ProductAndQuotient) {
  ClearErrorState();
  Extended re, im;
  // (1 + 2i)(3 - i) = 3 - i + 6i + 2 = 5 + 5i; the division below takes this product back to 1 +
  // 2i.
  ComplexMultiply(re, im, 1, 2, 3, -1);
  EXPECT_EQ(re, 5);
  EXPECT_EQ(im, 5);
  ComplexDivide(re, im, 5, 5, 3, -1);
  EXPECT_EQ(re, 1);
  EXPECT_EQ(im, 2);
  EXPECT_EQ(ErrorNo, 0);

  // The outputs may alias the inputs.
  Extended a = 1, b = 2;
  // Storing the real part before the imaginary part has read the old a would give 5*(-1) + 2*3 = 1
  // instead of 5.
  ComplexMultiply(a, b, a, b, 3, -1);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 5);

  // A zero divisor yields -100 in both parts and sets ErrorNo to 4.
  ComplexDivide(re, im, 1, 1, 0, 0);
  EXPECT_EQ(re, -100);
  EXPECT_EQ(im, -100);
  EXPECT_EQ(ErrorNo, 4);
  ClearErrorState();
}

TEST(ComplexArithmeticTest, ElementaryFunctionsAgreeWithTheirDefinitions) {
  struct Case {
    const char* what;
    void (*fn)(Extended&, Extended&, Extended, Extended);
    std::complex<long double> (*ref)(const std::complex<long double>&);
  };
  // The lambdas pick one overload of each std function, and having no captures they convert to the
  // plain pointer in ref.
  const Case cases[] = {
      {"exp", ComplexExp, [](const std::complex<long double>& z) { return std::exp(z); }},
      {"ln", ComplexLn, [](const std::complex<long double>& z) { return std::log(z); }},
      {"sqrt", ComplexSqrt, [](const std::complex<long double>& z) { return std::sqrt(z); }},
      {"sin", ComplexSin, [](const std::complex<long double>& z) { return std::sin(z); }},
      {"cos", ComplexCos, [](const std::complex<long double>& z) { return std::cos(z); }},
  };
  // One point per quadrant, so sign errors in either part show up; none lies on the negative real
  // axis, where ln and sqrt have their branch cut.
  const std::complex<long double> points[] = {{0.5L, 0.25L}, {-1.5L, 2}, {3, -0.75L}, {-2, -1}};
  for (const Case& c : cases) {
    for (const auto& z : points) {
      SCOPED_TRACE(testing::Message() << c.what << "(" << (double)z.real() << ", " << (double)z.imag() << ")");
      ClearErrorState();
      Extended re, im;
      c.fn(re, im, z.real(), z.imag());
      std::complex<long double> want = c.ref(z);
      EXPECT_NEAR((double)re, (double)want.real(), 1E-13);
      EXPECT_NEAR((double)im, (double)want.imag(), 1E-13);
      EXPECT_EQ(ErrorNo, 0);
    }
  }
}

TEST(ComplexArithmeticTest, BranchPointsAndSpecialValues) {
  ClearErrorState();
  Extended re, im;
  ComplexLn(re, im, -1, 0);
  EXPECT_EQ(re, 0);
  EXPECT_NEAR((double)im, 3.141592653589793, Tol);
  // std::log would return -pi for a negative zero imaginary part, so this case can't be compared
  // with the library.
  ComplexLn(re, im, -1, -0.0L);  // the negative real axis gives +pi from either side
  EXPECT_GT(im, 3.14);
  ComplexSqrt(re, im, -4, 0);
  EXPECT_NEAR((double)re, 0, Tol);
  EXPECT_NEAR((double)im, 2, Tol);
  ComplexExp(re, im, 0, 3.14159265358979323846L);
  EXPECT_NEAR((double)re, -1, Tol);
  EXPECT_NEAR((double)im, 0, Tol);
  EXPECT_EQ(ErrorNo, 0);

  // ln(0) has no finite value: both parts come back as 0 and only ErrorNo 6 tells this from a real
  // result.
  ComplexLn(re, im, 0, 0);
  EXPECT_EQ(re, 0);
  EXPECT_EQ(im, 0);
  EXPECT_EQ(ErrorNo, 6);
  ClearErrorState();
}

TEST(ComplexArithmeticTest, AlignmentFillsTheShorterStackWithZeros) {
  Extended s[EvalStackTop + 1] = {0, 1, 2, 3};
  // Entries start at index 1 and the pointers index the top one. The 99s are stale values above
  // isp = 1 that alignment must overwrite with zeros.
  Extended i[EvalImagStackTop + 1] = {0, 7, 99, 99};
  EvalFrame f;
  f.S = s;
  f.I = i;
  f.sp = 3;
  f.isp = 1;
  AlignComplexStacks(f);
  EXPECT_EQ(f.isp, 3);
  EXPECT_EQ(i[1], 7);
  EXPECT_EQ(i[2], 0);
  EXPECT_EQ(i[3], 0);

  // Now the imaginary stack is the longer one, so the real stack has to grow from 3 to 5.
  f.isp = 5;
  AlignComplexStacks(f);
  EXPECT_EQ(f.sp, 5);
  EXPECT_EQ(s[4], 0);
  EXPECT_EQ(s[5], 0);
}

// ---- complex mode of the evaluator ----------------------------------------------------------

class ComplexModeTest : public ::testing::Test {
 protected:
  ComplexModeTest() { model.Block().doComplex = true; }
  // Real and imaginary part of the code's value: the real part of an ordinary
  // equation, the imaginary part of one of imaginary parts.
  std::complex<long double> Evaluate(CodeBuilder& code) {
    code.Rec().EType = realPart;
    long double re = EvaluateEquation(code.Get(), 0);
    code.Rec().EType = imagPart;
    long double im = EvaluateEquation(code.Get(), 0);
    return {re, im};
  }
  EvalTestModel model;
};

TEST_F(ComplexModeTest, ArithmeticOnTheTwoStacks) {
  // (1 + 2i)(3 - i) and (5 + 5i)/(3 - i)
  CodeBuilder product;
  // Postfix order: 2 and i are multiplied, then added to 1; the next line builds 3 - i and
  // multiplies the two.
  product.Const(1).Const(2).I().Op(OpMultiply).Op(OpAdd);
  product.Const(3).I().Op(OpSubtract).Op(OpMultiply);
  std::complex<long double> p = Evaluate(product);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(p.real(), 5);
  EXPECT_EQ(p.imag(), 5);

  CodeBuilder quotient;
  quotient.Const(5).Const(5).I().Op(OpMultiply).Op(OpAdd);
  quotient.Const(3).I().Op(OpSubtract).Op(OpDivide);
  std::complex<long double> q = Evaluate(quotient);
  EXPECT_EQ(q.real(), 1);
  EXPECT_EQ(q.imag(), 2);

  CodeBuilder negate;  // -(1 + 2i)
  negate.Const(1).Const(2).I().Op(OpMultiply).Op(OpAdd).Op(OpNegate);
  std::complex<long double> n = Evaluate(negate);
  EXPECT_EQ(n.real(), -1);
  EXPECT_EQ(n.imag(), -2);

  CodeBuilder zero;  // 1 / (0 + 0i)
  zero.Const(1).Const(0).Op(OpDivide);
  zero.Rec().EType = realPart;
  // Unlike the -100 from ComplexDivide, the evaluator is expected to return 1.0 here, with the
  // same ErrorNo 4.
  EXPECT_EQ(EvaluateEquation(zero.Get(), 0), 1.0);
  EXPECT_EQ(ErrorNo, 4);
}

TEST_F(ComplexModeTest, PowersOfComplexValues) {
  Integer wr = model.Var("W_R", 2), wi = model.Var("W_I", 1);
  CodeBuilder zeroBase;  // 0 ^ w
  // Var and Imag together form the single exponent 2 + i without an OpAdd. The base is 0, whose
  // logarithm would raise an error, yet ErrorNo must stay 0.
  zeroBase.Const(0).Var(wr).Imag(wi).Op(OpPower);
  std::complex<long double> z = Evaluate(zeroBase);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(z.real(), 0);
  EXPECT_EQ(z.imag(), 0);

  CodeBuilder square;  // i ^ 2 = -1
  square.I().Const(2).Op(OpPower);
  std::complex<long double> s = Evaluate(square);
  EXPECT_NEAR((double)s.real(), -1, Tol);
  EXPECT_NEAR((double)s.imag(), 0, Tol);
}

TEST_F(ComplexModeTest, EquationsOfRealAndImaginaryParts) {
  // z = 3 + 4i with z_r = 1, z_i = 1: residuals -2 and -3.
  Integer zr = model.Var("Z_R", 1), zi = model.Var("Z_I", 1);
  CodeBuilder code;
  code.Var(zr).Imag(zi).Const(3).Const(4).I().Op(OpMultiply).Op(OpAdd).Op(OpEquals);
  code.Rec().EType = realPart;
  // Real parts: 1 - 3 = -2. The imaginary run below gives 1 - 4 = -3, and RelRes is that residual
  // over LHS, -3/4.
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), -2);
  EXPECT_EQ(code.Rec().LHS, 3);
  code.Rec().EType = imagPart;
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), -3);
  EXPECT_EQ(code.Rec().LHS, 4);
  EXPECT_EQ(code.Rec().RelRes, -0.75);
  EXPECT_EQ(ErrorNo, 0);

  // An imaginary left side standing first is carried on the real stack too.
  CodeBuilder imagLeft;  // z_i = 4
  imagLeft.Imag(zi).Const(4).Op(OpEquals);
  imagLeft.Rec().EType = imagPart;
  imagLeft.Rec().ImagonLeft = true;
  // The imaginary variable's 1 is compared with the real constant 4, giving 1 - 4 = -3.
  EXPECT_EQ(EvaluateEquation(imagLeft.Get(), 0), -3);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(ComplexModeTest, ImaginaryStackHoldsOneHundredTwentyValues) {
  CodeBuilder full;
  for (int k = 0; k < EvalImagStackTop; ++k) full.I();
  // Summing n values takes n - 1 additions, hence the start at 1; the total is n times i, so the
  // imaginary part equals the stack's capacity.
  for (int k = 1; k < EvalImagStackTop; ++k) full.Op(OpAdd);
  full.Rec().EType = imagPart;
  EXPECT_EQ(EvaluateEquation(full.Get(), 0), EvalImagStackTop);
  EXPECT_EQ(ErrorNo, 0);

  CodeBuilder over;
  // The <= pushes one value more than fits; evaluation then returns -999 and sets ErrorNo to 267.
  for (int k = 0; k <= EvalImagStackTop; ++k) over.I();
  EXPECT_EQ(EvaluateEquation(over.Get(), 0), -999);
  EXPECT_EQ(ErrorNo, 267);
}

}  // namespace
