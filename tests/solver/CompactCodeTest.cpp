#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/EvalContext.h"
#include "core/Messages.h"
#include "core/PostfixCode.h"
#include "core/ScopedValue.h"
#include "core/Startup.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "platform/Process.h"
#include "solver/Bounds.h"
#include "solver/CompactCode.h"
#include "solver/EvalTestSupport.h"
#include "solver/Evaluator.h"
#include "solver/Newton.h"
#include "solver/SafeEvaluate.h"
#include "solver/SolverState.h"
#include "tests/solver/SolverTestSupport.h"

namespace {

constexpr int WatchedFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// The same extended value to the last bit (NaN included).
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// What one evaluation leaves behind.
struct Outcome {
  Extended result = 0, lhs = 0, relRes = 0;
  Integer error = 0, helpContext = 0, countUse = 0, iterationNo = 0;
  EquationRecHndl lastEqn = nullptr;
  int flags = 0;
};

using Evaluation = std::function<Extended()>;

Outcome Evaluated(EquationRec& e, const Evaluation& evaluate) {
  ClearErrorState();
  std::feclearexcept(FE_ALL_EXCEPT);
  CurrentBlock->LastEqnHndl = nullptr;
  e.LHS = 0;
  e.RelRes = 0;
  Outcome o;
  o.result = evaluate();
  o.lhs = e.LHS;
  o.relRes = e.RelRes;
  o.error = ErrorNo;
  o.helpContext = ErrorHelpContext;
  o.countUse = e.CountUse;
  o.iterationNo = e.IterationNo;
  o.lastEqn = CurrentBlock->LastEqnHndl;
  o.flags = std::fetestexcept(WatchedFlags);
  std::feclearexcept(FE_ALL_EXCEPT);
  return o;
}

// Evaluates e with the postfix evaluator, then with the compact form, and
// expects the same of both.
void ExpectSame(EquationRec& e, const Evaluation& postfixEvaluation, const Evaluation& compactEvaluation) {
  const Outcome postfix = Evaluated(e, postfixEvaluation);
  const Outcome compact = Evaluated(e, compactEvaluation);
  EXPECT_TRUE(SameBits(postfix.result, compact.result)) << postfix.result << " vs " << compact.result;
  EXPECT_TRUE(SameBits(postfix.lhs, compact.lhs)) << postfix.lhs << " vs " << compact.lhs;
  EXPECT_TRUE(SameBits(postfix.relRes, compact.relRes)) << postfix.relRes << " vs " << compact.relRes;
  EXPECT_EQ(postfix.error, compact.error);
  EXPECT_EQ(postfix.helpContext, compact.helpContext);
  EXPECT_EQ(postfix.countUse + 1, compact.countUse);  // one evaluation each
  EXPECT_EQ(postfix.iterationNo + 1, compact.iterationNo);
  EXPECT_EQ(postfix.lastEqn, compact.lastEqn);
  EXPECT_EQ(postfix.flags, compact.flags);
}

class CompactCodeTest : public ::testing::Test {
 protected:
  EvalTestModel model;

  // The row a * b = 1 in code, its compact form (0 when none was made) and
  // one postfix evaluation of it done.
  EquationRec& ProductRowEvaluated(CodeBuilder& code, Integer a, Integer b, CompactFormNo& form) {
    code.Var(a).Var(b).Op(OpMultiply).Const(1).Op(OpEquals);
    EquationRec& e = code.Rec();
    form = MakeCompactForm(e, &model.Block());
    if (form != 0) SafeEvaluate(&e);
    return e;
  }
};

// Every operator the compact form covers, over values that take each of its
// paths (0, negative, huge, tiny, not a number, a zero divisor, powers with
// an error): the compact form and the postfix evaluator give the same bits,
// errors, records and flags, guarded and unguarded, with convergence
// enhancement on and off.
TEST_F(CompactCodeTest, GivesTheValuesOfThePostfixCode) {
  const Integer a = model.Var("A", 0), b = model.Var("B", 0), c = model.Var("C", 0);
  struct Expression {
    const char* text;
    std::function<void(CodeBuilder&)> build;
  };
  const Expression expressions[] = {
      {"A - 2*B + C = 0.0004*(B - 300) + 1E-12*(B^4 - 300^4)",
       [&](CodeBuilder& k) {
         k.Var(a).Const(2).Var(b).Op(OpMultiply).Op(OpSubtract).Var(c).Op(OpAdd);
         k.Const(0.0004L).Var(b).Const(300).Op(OpSubtract).Op(OpMultiply);
         k.Const(1E-12L).Var(b).Const(4).Op(OpPower).Const(300).Const(4).Op(OpPower).Op(OpSubtract);
         k.Op(OpMultiply).Op(OpAdd).Op(OpEquals);
       }},
      {"A + B = 0", [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpAdd).Const(0).Op(OpEquals); }},
      {"A - B - C = 0", [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpSubtract).Var(c).Op(OpSubtract).Const(0).Op(OpEquals); }},
      {"A*B = C", [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpMultiply).Var(c).Op(OpEquals); }},
      {"C = A/B", [&](CodeBuilder& k) { k.Var(c).Var(a).Var(b).Op(OpDivide).Op(OpEquals); }},
      {"A/B + 1 = C", [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpDivide).Const(1).Op(OpAdd).Var(c).Op(OpEquals); }},
      {"-A = B", [&](CodeBuilder& k) { k.Var(a).Op(OpNegate).Var(b).Op(OpEquals); }},
      {"A^B = C", [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpPower).Var(c).Op(OpEquals); }},
      {"A^2 = C", [&](CodeBuilder& k) { k.Var(a).Const(2).Op(OpPower).Var(c).Op(OpEquals); }},
      {"A^3 = C", [&](CodeBuilder& k) { k.Var(a).Const(3).Op(OpPower).Var(c).Op(OpEquals); }},
      {"A^4 = C", [&](CodeBuilder& k) { k.Var(a).Const(4).Op(OpPower).Var(c).Op(OpEquals); }},
      {"A^(-2) = C", [&](CodeBuilder& k) { k.Var(a).Const(-2).Op(OpPower).Var(c).Op(OpEquals); }},
      {"A^7 = C", [&](CodeBuilder& k) { k.Var(a).Const(7).Op(OpPower).Var(c).Op(OpEquals); }},
      {"A^0.5 = C", [&](CodeBuilder& k) { k.Var(a).Const(0.5L).Op(OpPower).Var(c).Op(OpEquals); }},
      {"A = 4", [&](CodeBuilder& k) { k.Var(a).Const(4).Op(OpEquals); }},
      {"0 = A - B", [&](CodeBuilder& k) { k.Const(0).Var(a).Var(b).Op(OpSubtract).Op(OpEquals); }},
      // Powers of two constants, whole exponents in and out of the range
      // made once, at every place of the code.
      {"2^3 - A = B", [&](CodeBuilder& k) { k.Const(2).Const(3).Op(OpPower).Var(a).Op(OpSubtract).Var(b).Op(OpEquals); }},
      {"A = 2^(-3)*B", [&](CodeBuilder& k) { k.Var(a).Const(2).Const(-3).Op(OpPower).Var(b).Op(OpMultiply).Op(OpEquals); }},
      {"-(3^2) = A/7^5", [&](CodeBuilder& k) {
         k.Const(3).Const(2).Op(OpPower).Op(OpNegate).Var(a).Const(7).Const(5).Op(OpPower).Op(OpDivide).Op(OpEquals);
       }},
      {"A = 1E80^2 + (-2)^3 + 0.5^70 + 1E-80^3 + 0^2 + 2^(3^1)*B", [&](CodeBuilder& k) {
         k.Var(a).Const(1E80L).Const(2).Op(OpPower).Const(-2).Const(3).Op(OpPower).Op(OpAdd);
         k.Const(0.5L).Const(70).Op(OpPower).Op(OpAdd).Const(1E-80L).Const(3).Op(OpPower).Op(OpAdd);
         k.Const(0).Const(2).Op(OpPower).Op(OpAdd);
         k.Const(2).Const(3).Const(1).Op(OpPower).Op(OpPower).Var(b).Op(OpMultiply).Op(OpAdd).Op(OpEquals);
       }},
      {"A^(2^3) = 1.1^64*B^1E70", [&](CodeBuilder& k) {
         k.Var(a).Const(2).Const(3).Op(OpPower).Op(OpPower);
         k.Const(1.1L).Const(64).Op(OpPower).Var(b).Const(1E70L).Op(OpPower).Op(OpMultiply).Op(OpEquals);
       }},
  };
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  const Extended values[][3] = {
      {3, 1.5L, 2},         {0, 0, 0},          {-2, 3, -1},     {-8, 1 / 3.0L, 0.5L}, {5, 0, 1},
      {1E4000L, 1E4000L, -1E4000L}, {1E-80L, 2, 0}, {1E80L, -0.5L, 7}, {nan, 1, 2}, {2, nan, 0},
      {-2, -3, 0},          {0, -1, 0},         {400, 397.5L, 395},
  };
  for (const Expression& x : expressions) {
    CodeBuilder code;
    x.build(code);
    EquationRec& e = code.Rec();
    const CompactFormNo compact = MakeCompactForm(e, &model.Block());
    ASSERT_NE(compact, 0u) << x.text;
    for (const auto& v : values) {
      for (bool enhance : {true, false}) {
        SCOPED_TRACE(std::string(x.text) + " at " + std::to_string(static_cast<double>(v[0])) + ", " +
                     std::to_string(static_cast<double>(v[1])) + ", " + std::to_string(static_cast<double>(v[2])) +
                     (enhance ? "" : " without enhancement"));
        ActiveFormatInfo.DontEnhanceConvergence = !enhance;
        model.SetVar(a, v[0]);
        model.SetVar(b, v[1]);
        model.SetVar(c, v[2]);
        ExpectSame(e, [&] { return SafeEvaluate(&e); }, [&] { return SafeEvaluateCompact(&e, compact); });
        ExpectSame(e, [&] { return EvaluateEquation(&e, 0); }, [&] { return EvaluateEquationCompact(&e, compact); });
      }
    }
  }
}

// Flags raised before a guarded evaluation are no fault of it: they are kept
// and become no error, as with SafeEvaluate.
TEST_F(CompactCodeTest, FlagsRaisedBeforeTheEvaluationAreKept) {
  const Integer a = model.Var("A", 3);
  CodeBuilder code;
  code.Var(a).Const(2).Op(OpEquals);
  const CompactFormNo compact = MakeCompactForm(code.Rec(), &model.Block());
  ASSERT_NE(compact, 0u);
  ClearErrorState();
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_OVERFLOW);
  EXPECT_EQ(SafeEvaluateCompact(code.Get(), compact), 1);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
  std::feclearexcept(FE_ALL_EXCEPT);
}

// A soft (negative) error left by this or another equation is kept or
// cleared and remembered as the postfix evaluator does it.
TEST_F(CompactCodeTest, SoftErrorsAreKeptAndClearedAsByThePostfixCode) {
  const Integer a = model.Var("A", 3);
  CodeBuilder code, other;
  code.Var(a).Const(2).Op(OpEquals);
  other.Var(a).Const(1).Op(OpEquals);
  const CompactFormNo compact = MakeCompactForm(code.Rec(), &model.Block());
  ASSERT_NE(compact, 0u);
  const EquationRecHndl owners[] = {code.Get(), other.Get(), nullptr};
  for (EquationRecHndl owner : owners) {
    SCOPED_TRACE(owner == code.Get() ? "its own" : owner ? "another's" : "nobody's");
    struct After {
      Extended result;
      Integer error;
      EquationRecHndl remembered;
      Integer countUse;
    };
    auto evaluate = [&](const Evaluation& how) {
      ClearErrorState();
      ErrorNo = -3;
      NegativeErrorEquation = owner;
      const Extended r = how();
      return After{r, ErrorNo, NegativeErrorEquation, code.Rec().CountUse};
    };
    const After postfix = evaluate([&] { return SafeEvaluate(code.Get()); });
    const After fast = evaluate([&] { return SafeEvaluateCompact(code.Get(), compact); });
    EXPECT_TRUE(SameBits(postfix.result, fast.result));
    EXPECT_EQ(postfix.error, fast.error);
    EXPECT_EQ(postfix.remembered, fast.remembered);
    EXPECT_EQ(postfix.countUse + 1, fast.countUse);
  }
  NegativeErrorEquation = nullptr;
  ClearErrorState();
}

// Code beyond real arithmetic, or code the evaluator would reject, has no
// compact form; its evaluation goes through the postfix evaluator.
TEST_F(CompactCodeTest, OtherCodeHasNoCompactForm) {
  const Integer a = model.Var("A", 2);
  struct Case {
    const char* what;
    std::function<void(CodeBuilder&)> build;
  };
  const Case cases[] = {
      {"a function", [&](CodeBuilder& k) { k.Var(a).Op(CodeSqrt).Const(1).Op(OpEquals); }},
      {"an imaginary part", [&](CodeBuilder& k) { k.Var(a).Imag(a).Op(OpAdd).Const(1).Op(OpEquals); }},
      {"a local", [&](CodeBuilder& k) { k.Local(0).Const(1).Op(OpEquals); }},
      {"no equal sign", [&](CodeBuilder& k) { k.Var(a).Const(1).Op(OpAdd); }},
      {"two equal signs", [&](CodeBuilder& k) { k.Var(a).Const(1).Op(OpEquals).Const(1).Op(OpEquals); }},
      {"a missing operand", [&](CodeBuilder& k) { k.Var(a).Op(OpAdd).Const(1).Op(OpEquals); }},
      {"a constant beyond the constants", [&](CodeBuilder& k) { k.Var(a).El(CodeConstant).Op(OpEquals); }},
      {"an unknown variable", [&](CodeBuilder& k) { k.Var(a).Var(99).Op(OpEquals); }},
      {"a cut variable code", [&](CodeBuilder& k) { k.Var(a).Const(1).Op(OpEquals).El(CodeVariable); }},
      {"a value left over", [&](CodeBuilder& k) { k.Var(a).Var(a).Var(a).Op(OpEquals); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CodeBuilder code;
    c.build(code);
    const CompactFormNo compact = MakeCompactForm(code.Rec(), &model.Block());
    EXPECT_EQ(compact, 0u);
    ExpectSame(code.Rec(), [&] { return SafeEvaluate(code.Get()); }, [&] { return SafeEvaluateCompact(code.Get(), compact); });
  }
}

// A form numbers its values in 16 bits: a sum of as many constants as fit
// has a form, one of more has none; both give the postfix code's value.
TEST_F(CompactCodeTest, ALongSumHasAFormOnlyWhileItsValuesCanBeNumbered) {
  const Integer a = model.Var("A", 3);
  for (const int terms : {32000, 33000}) {
    SCOPED_TRACE(terms);
    CodeBuilder code;
    code.Var(a);
    for (int k = 1; k <= terms; ++k) code.Const(1.0L / k).Op(OpAdd);
    code.Const(2).Op(OpEquals);
    const CompactFormNo compact = MakeCompactForm(code.Rec(), &model.Block());
    EXPECT_EQ(compact != 0, terms == 32000);
    ExpectSame(code.Rec(), [&] { return SafeEvaluate(code.Get()); }, [&] { return SafeEvaluateCompact(code.Get(), compact); });
  }
}

// A form is made once and kept: asked for again, the equation has the same
// form and nothing is made. A change of the code by the compiler's writers
// (an element or a constant emitted again, code rewritten in place and
// marked) is noticed, and the next use makes the form of the new code; the
// old number no longer evaluates it. A replaced variable record is no
// change: forms read the variables by number, as the postfix code does.
TEST_F(CompactCodeTest, AFormIsKeptUntilItsCodeChanges) {
  const Integer a = model.Var("A", 5), b = model.Var("B", 2);
  std::vector<VariableRec*> replaced;
  struct Change {
    const char* what;
    std::function<void(EquationRec&)> apply;
    bool codeChanged;
  };
  // The code: A B - 1 = (elements: variable a, variable b, -, constant, =).
  const Change changes[] = {
      {"an operator emitted again",
       [&](EquationRec& e) {
         e.NPols = 4;  // the constant stays
         EmitCode(OpAdd);
         EmitCode(CodeConstant);
         EmitCode(OpEquals);
       },
       true},
      {"a constant emitted again",
       [&](EquationRec& e) {
         e.NPols = 5;
         e.NCons = 0;
         EmitConstant("", 7);
         EmitCode(OpEquals);
       },
       true},
      {"a variable rewritten in place",
       [&](EquationRec& e) {
         e.PolArray[3] = a;
         CodeChanged(e);
       },
       true},
      {"a variable record replaced",
       [&](EquationRec&) {
         VariableRec*& slot = model.Block().Variable[static_cast<std::size_t>(b)];
         replaced.push_back(slot);
         slot = new VariableRec(*slot);
         model.SetVar(b, 3);
       },
       false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    CodeBuilder code;
    code.Var(a).Var(b).Op(OpSubtract).Const(1).Op(OpEquals);
    EquationRec& e = code.Rec();
    const Cardinal made = CompactFormsMade;
    const CompactFormNo form = MakeCompactForm(e, &model.Block());
    ASSERT_NE(form, 0u);
    EXPECT_EQ(MakeCompactForm(e, &model.Block()), form);
    EXPECT_EQ(CompactFormOf(e), form);
    EXPECT_EQ(CompactFormsMade, made + 1);
    CurrentEqnHndl = &e;
    change.apply(e);
    CurrentEqnHndl = nullptr;
    EXPECT_EQ(CompactFormOf(e), change.codeChanged ? 0u : form);
    // The old number is no form of the new code.
    ExpectSame(e, [&] { return SafeEvaluate(&e); }, [&] { return SafeEvaluateCompact(&e, form); });
    const CompactFormNo now = MakeCompactForm(e, &model.Block());
    ASSERT_NE(now, 0u);
    EXPECT_EQ(CompactFormsMade, made + (change.codeChanged ? 2 : 1));
    ExpectSame(e, [&] { return SafeEvaluate(&e); }, [&] { return SafeEvaluateCompact(&e, now); });
  }
  // Nor is another equation's form.
  CodeBuilder code, other;
  code.Var(a).Var(b).Op(OpMultiply).Const(1).Op(OpEquals);
  other.Var(a).Const(4).Op(OpEquals);
  const CompactFormNo form = MakeCompactForm(code.Rec(), &model.Block());
  ASSERT_NE(form, 0u);
  ExpectSame(other.Rec(), [&] { return SafeEvaluate(other.Get()); }, [&] { return SafeEvaluateCompact(other.Get(), form); });
  for (VariableRec* v : replaced) delete v;
}

// The pools hold a form for every living equation that has one, also while
// the forms are made anew, and empty when the last such equation is freed.
TEST_F(CompactCodeTest, FormsGoWithTheirEquations) {
  const Integer a = model.Var("A", 5);
  const std::size_t before = LiveCompactForms();
  {
    CodeBuilder x, y, none;
    x.Var(a).Const(2).Op(OpMultiply).Const(1).Op(OpEquals);
    y.Var(a).Const(3).Op(OpEquals);
    none.Var(a).Op(CodeSqrt).Const(1).Op(OpEquals);
    for (CodeBuilder* k : {&x, &y, &none}) MakeCompactForm(k->Rec(), &model.Block());
    EXPECT_EQ(LiveCompactForms(), before + 2);
    for (int k = 0; k < 3; ++k) {
      CodeChanged(x.Rec());
      ASSERT_NE(MakeCompactForm(x.Rec(), &model.Block()), 0u);
    }
    EXPECT_EQ(LiveCompactForms(), before + 2);
  }
  EXPECT_EQ(LiveCompactForms(), before);
}

// Emptied pools keep their room for the next model's forms (a New does not
// give it up only for the next run to fault it in again); the program's idle
// trim takes it, but never while a form lives.
TEST_F(CompactCodeTest, EmptiedPoolsKeepTheirRoomUntilTheIdleTrim) {
  SetIdleTaskPoster(nullptr);
  const Integer a = model.Var("A", 5);
  auto makeForms = [&](int count) {
    std::vector<std::unique_ptr<CodeBuilder>> codes;
    for (int k = 0; k < count; ++k) {
      codes.push_back(std::make_unique<CodeBuilder>());
      codes.back()->Var(a).Const(k + 2).Op(OpMultiply).Const(k).Op(OpAdd).Const(1).Op(OpEquals);
      EXPECT_NE(MakeCompactForm(codes.back()->Rec(), &model.Block()), 0u);
    }
    return codes;
  };
  ASSERT_EQ(LiveCompactForms(), 0u);
  {
    auto held = makeForms(1);
    makeForms(2000);
    const std::size_t room = CompactPoolBytes();
    ReturnFreedMemory();
    EXPECT_EQ(CompactPoolBytes(), room) << "given up while a form lives";
    EXPECT_NE(EvaluateEquation(held.front()->Get(), 0), 0.0L);
  }
  ASSERT_EQ(LiveCompactForms(), 0u);
  const std::size_t room = CompactPoolBytes();
  EXPECT_GT(room, 2000 * sizeof(Extended));
  ReturnFreedMemory();
  EXPECT_LT(CompactPoolBytes(), 256u);
  auto again = makeForms(3);
  EXPECT_EQ(LiveCompactForms(), 3u);
}

// Expressions of three variables whose compact runs take the steps' several
// paths: sums, products, quotients, powers, negations, constants-only parts
// and a variable named twice.
struct Expression {
  const char* text;
  std::function<void(CodeBuilder&)> build;
};
std::vector<Expression> ExpressionsOf(Integer a, Integer b, Integer c) {
  return {
      {"(A - 2*B + C)*1.4E10 = 4*(25*(B - 300) + 4.5E-8*(B^4 - 300^4))",
       [=](CodeBuilder& k) {
         k.Var(a).Const(2).Var(b).Op(OpMultiply).Op(OpSubtract).Var(c).Op(OpAdd).Const(1.4E10L).Op(OpMultiply);
         k.Const(4).Const(25).Var(b).Const(300).Op(OpSubtract).Op(OpMultiply);
         k.Const(4.5E-8L).Var(b).Const(4).Op(OpPower).Const(300).Const(4).Op(OpPower).Op(OpSubtract);
         k.Op(OpMultiply).Op(OpAdd).Op(OpMultiply).Op(OpEquals);
       }},
      {"A*B*C = 7", [=](CodeBuilder& k) { k.Var(a).Var(b).Op(OpMultiply).Var(c).Op(OpMultiply).Const(7).Op(OpEquals); }},
      {"A/B - C/A = 1",
       [=](CodeBuilder& k) { k.Var(a).Var(b).Op(OpDivide).Var(c).Var(a).Op(OpDivide).Op(OpSubtract).Const(1).Op(OpEquals); }},
      {"-(A + B)^3 = C",
       [=](CodeBuilder& k) { k.Var(a).Var(b).Op(OpAdd).Const(3).Op(OpPower).Op(OpNegate).Var(c).Op(OpEquals); }},
      {"A^B = C^7", [=](CodeBuilder& k) { k.Var(a).Var(b).Op(OpPower).Var(c).Const(7).Op(OpPower).Op(OpEquals); }},
      {"A*A + B = -C", [=](CodeBuilder& k) { k.Var(a).Var(a).Op(OpMultiply).Var(b).Op(OpAdd).Var(c).Op(OpNegate).Op(OpEquals); }},
      {"2^3*A + (4 - 1)*B = C", [=](CodeBuilder& k) {
         k.Const(2).Const(3).Op(OpPower).Var(a).Op(OpMultiply).Const(4).Const(1).Op(OpSubtract).Var(b).Op(OpMultiply);
         k.Op(OpAdd).Var(c).Op(OpEquals);
       }},
      {"A = B/C", [=](CodeBuilder& k) { k.Var(a).Var(b).Var(c).Op(OpDivide).Op(OpEquals); }},
      {"A*B - C + B = 0", [=](CodeBuilder& k) {
         k.Var(a).Var(b).Op(OpMultiply).Var(c).Op(OpSubtract).Var(b).Op(OpAdd).Const(0).Op(OpEquals);
       }},
      {"0 = A - B*C", [=](CodeBuilder& k) { k.Const(0).Var(a).Var(b).Var(c).Op(OpMultiply).Op(OpSubtract).Op(OpEquals); }},
  };
}

// A difference quotient's evaluation after a change of one variable: with
// the slots of a full guarded run at the point before, only the steps the
// variable reaches run, and the value, records, errors and flags are those
// of the postfix code at the changed point, for every variable of sums,
// products, quotients, powers, negations, constants-only parts and
// variables named twice, at values that take the steps' other paths (a zero
// first addend, a divisor that becomes 0, overflow).
TEST_F(CompactCodeTest, AChangeOfOneVariableRunsOnlyTheStepsItReaches) {
  const Integer a = model.Var("A", 0), b = model.Var("B", 0), c = model.Var("C", 0);
  const std::vector<Expression> expressions = ExpressionsOf(a, b, c);
  const Extended values[][3] = {
      {3, 1.5L, 2}, {0, 0, 0}, {-2, 3, -1}, {400, 397.5L, 395}, {1, 2, -1E-5L}, {1E2000L, 1E2000L, 1}, {-1E-5L, 0, 4},
  };
  const Integer variables[] = {a, b, c};
  for (const Expression& x : expressions) {
    CodeBuilder code;
    x.build(code);
    EquationRec& e = code.Rec();
    const CompactFormNo compact = MakeCompactForm(e, &model.Block());
    ASSERT_NE(compact, 0u) << x.text;
    SafeEvaluate(&e);  // readies the postfix evaluator's stack, which a compact run needs
    for (const auto& v : values) {
      for (std::size_t changed = 0; changed < 3; ++changed) {
        SCOPED_TRACE(std::string(x.text) + " at " + std::to_string(static_cast<double>(v[0])) + ", " +
                     std::to_string(static_cast<double>(v[1])) + ", " + std::to_string(static_cast<double>(v[2])) +
                     ", variable " + std::to_string(changed));
        for (std::size_t k = 0; k < 3; ++k) model.SetVar(variables[k], v[k]);
        ClearErrorState();
        std::feclearexcept(FE_ALL_EXCEPT);
        SafeEvaluateCompact(&e, compact);
        const bool baseRaised = ErrorNo != 0;
        model.SetVar(variables[changed], v[changed] + 1E-5L);
        const Cardinal runs = CompactOneVariableRuns;
        ExpectSame(e, [&] { return SafeEvaluate(&e); },
                   [&] { return SafeEvaluateCompactChanged(&e, compact, variables[changed]); });
        // The base runs whole wherever its slots cannot serve: when it
        // raised a flag.
        EXPECT_EQ(CompactOneVariableRuns, runs + (baseRaised ? 0 : 1));
      }
    }
  }
}

// Where the slots do not hold a clean full run at a point that differs in
// the changed variable alone, the whole form runs and gives the postfix
// code's value: more than one variable changed, a flag raised by the run
// before (its steps that the variable does not reach would raise it
// again), a run before without the guard, no compact form at all (a
// function's call), a variable the code does not name.
TEST_F(CompactCodeTest, AChangeTheSlotsCannotServeRunsTheWholeForm) {
  const Integer a = model.Var("A", 2), b = model.Var("B", 3), c = model.Var("C", 5);
  struct Case {
    const char* what;
    std::function<void(CodeBuilder&)> build;
    Extended before[3];
    std::function<void(EquationRec&, CompactFormNo)> run;  // the run before
    Integer changed;
    Extended after[3];
  };
  auto guarded = [](EquationRec& e, CompactFormNo form) { SafeEvaluateCompact(&e, form); };
  auto product = [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpMultiply).Var(c).Op(OpAdd).Const(1).Op(OpEquals); };
  const Case cases[] = {
      {"two variables changed", product, {2, 3, 5}, guarded, c, {2, 4, 6}},
      {"the run before raised a flag", product, {1E4000L, 1E4000L, 5}, guarded, c, {1E4000L, 1E4000L, 6}},
      {"the run before was unguarded", product, {2, 3, 5},
       [](EquationRec& e, CompactFormNo form) { EvaluateEquationCompact(&e, form); }, c, {7, 3, 6}},
      {"a function", [&](CodeBuilder& k) { k.Var(a).Op(CodeSqrt).Var(b).Op(OpAdd).Var(c).Op(OpEquals); }, {4, 3, 5},
       [](EquationRec& e, CompactFormNo) { SafeEvaluate(&e); }, c, {4, 3, 6}},
      {"a variable the code does not name", [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpMultiply).Const(1).Op(OpEquals); },
       {2, 3, 5}, guarded, c, {2, 4, 6}},
  };
  const Integer variables[] = {a, b, c};
  for (const Case& x : cases) {
    SCOPED_TRACE(x.what);
    CodeBuilder code;
    x.build(code);
    EquationRec& e = code.Rec();
    const CompactFormNo form = MakeCompactForm(e, &model.Block());
    SafeEvaluate(&e);  // readies the postfix evaluator's stack, which a compact run needs
    for (std::size_t k = 0; k < 3; ++k) model.SetVar(variables[k], x.before[k]);
    ClearErrorState();
    std::feclearexcept(FE_ALL_EXCEPT);
    x.run(e, form);
    std::feclearexcept(FE_ALL_EXCEPT);
    for (std::size_t k = 0; k < 3; ++k) model.SetVar(variables[k], x.after[k]);
    const Cardinal runs = CompactOneVariableRuns;
    ExpectSame(e, [&] { return SafeEvaluate(&e); }, [&] { return SafeEvaluateCompactChanged(&e, form, x.changed); });
    EXPECT_EQ(CompactOneVariableRuns, runs);
  }
  ClearErrorState();
}

// Codes of the length of the one before that differ from it in an operator
// (among the first elements or the last), in a constant or in which of
// their variables repeat are not made from its form: each gives its own
// postfix code's value.
TEST_F(CompactCodeTest, CodesOfOneLengthThatDifferGetFormsOfTheirOwn) {
  const Integer a = model.Var("A", 3), b = model.Var("B", 5), c = model.Var("C", 7), d = model.Var("D", 11);
  const std::vector<std::function<void(CodeBuilder&)>> codes = {
      [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpMultiply).Var(c).Op(OpAdd).Var(d).Op(OpSubtract).Const(1).Op(OpEquals); },
      [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpAdd).Var(c).Op(OpAdd).Var(d).Op(OpSubtract).Const(1).Op(OpEquals); },
      [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpAdd).Var(c).Op(OpAdd).Var(d).Op(OpMultiply).Const(1).Op(OpEquals); },
      [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpAdd).Var(c).Op(OpAdd).Var(d).Op(OpMultiply).Const(2).Op(OpEquals); },
      [&](CodeBuilder& k) { k.Var(b).Var(a).Op(OpAdd).Var(c).Op(OpAdd).Var(d).Op(OpMultiply).Const(2).Op(OpEquals); },
      [&](CodeBuilder& k) { k.Var(a).Var(a).Op(OpAdd).Var(c).Op(OpAdd).Var(d).Op(OpMultiply).Const(2).Op(OpEquals); },
      [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpAdd).Var(a).Op(OpAdd).Var(d).Op(OpMultiply).Const(2).Op(OpEquals); },
      [&](CodeBuilder& k) { k.Var(a).Var(b).Op(OpAdd).Var(c).Op(OpAdd).Var(d).Op(OpMultiply).Const(2).Op(OpEquals); },
      [&](CodeBuilder& k) {
        k.Var(a).Var(b).Op(OpMultiply).Var(c).Op(OpAdd).Var(d).Op(OpSubtract).Const(1).Const(2).Op(OpAdd).Op(OpEquals);
      },
      [&](CodeBuilder& k) {
        k.Var(a).Var(b).Op(OpMultiply).Var(c).Op(OpAdd).Var(d).Op(OpSubtract).Const(1).Const(2).Op(OpMultiply).Op(OpEquals);
      },
  };
  std::vector<std::unique_ptr<CodeBuilder>> rows;
  for (std::size_t r = 0; r < codes.size(); ++r) {
    SCOPED_TRACE(r);
    auto k = std::make_unique<CodeBuilder>();
    codes[r](*k);
    EquationRec& e = k->Rec();
    ASSERT_NE(MakeCompactForm(e, &model.Block()), 0u);
    SafeEvaluate(&e);  // readies the postfix evaluator's stack, which a compact run needs
    ExpectSame(e, [&] { return SafeEvaluate(&e); }, [&] { return SafeEvaluateCompact(&e, CompactFormOf(e)); });
    rows.push_back(std::move(k));
  }
}

// Rows of the same code for other variables (a discretised field), whose
// forms are made from the one before: each reads its own variables and
// constants (one row's differ) and gives its own postfix code's value,
// before and after a change of one variable.
TEST_F(CompactCodeTest, RowsOfOneShapeEachReadTheirOwnVariables) {
  constexpr int N = 6;
  std::vector<Integer> t;
  for (int i = 0; i < N; ++i) t.push_back(model.Var("T" + std::to_string(i), 300 + 10 * i));
  std::vector<std::unique_ptr<CodeBuilder>> rows;
  for (int i = 1; i + 1 < N; ++i) {
    auto k = std::make_unique<CodeBuilder>();
    k->Var(t[i - 1]).Const(2).Var(t[i]).Op(OpMultiply).Op(OpSubtract).Var(t[i + 1]).Op(OpAdd);
    k->Const(i == 3 ? 2E-8L : 1E-8L).Var(t[i]).Const(4).Op(OpPower).Op(OpMultiply).Op(OpEquals);
    ASSERT_NE(MakeCompactForm(k->Rec(), &model.Block()), 0u);
    rows.push_back(std::move(k));
  }
  for (auto& row : rows) {
    EquationRec& e = row->Rec();
    ExpectSame(e, [&] { return SafeEvaluate(&e); }, [&] { return SafeEvaluateCompact(&e, CompactFormOf(e)); });
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EquationRec& e = rows[r]->Rec();
    const Integer v = t[r + 1];  // the row's middle variable
    SCOPED_TRACE(r);
    const Extended old = model.Block().Variable[static_cast<std::size_t>(v)]->Value;
    model.SetVar(v, old * 1.00001L);
    const Cardinal runs = CompactOneVariableRuns;
    ExpectSame(e, [&] { return SafeEvaluate(&e); }, [&] { return SafeEvaluateCompactChanged(&e, CompactFormOf(e), v); });
    EXPECT_EQ(CompactOneVariableRuns, runs + 1);
    model.SetVar(v, old);
  }
}

// What one column of a Jacobian row leaves behind.
struct ColumnOutcome {
  Extended result = 0, lhs = 0, relRes = 0;
  Integer error = 0, helpContext = 0, countUse = 0, iterationNo = 0, evaluatedBlock = 0;
  EquationRecHndl lastEqn = nullptr, current = nullptr, negative = nullptr;
  int flags = 0;
};

// The columns of e's Jacobian row at values, as the sweep takes them: a full
// run first (the residual sweep's), then each variable moved by the
// quotient's step, evaluated and put back, until an error. asRow: the
// columns of an open row where it serves, else each one alone. raiseBetween:
// a flag left raised before the second column (the quotient before it
// overflowed).
struct RowRun {
  std::vector<ColumnOutcome> columns;
  Cardinal partialRuns = 0;
  bool opened = false;
};
RowRun RunRowColumns(EvalTestModel& model, EquationRec& e, CompactFormNo form, const std::vector<Integer>& named,
                     const Extended* values, const std::vector<Integer>& columns, bool asRow, bool raiseBetween) {
  for (std::size_t k = 0; k < named.size(); ++k) model.SetVar(named[k], values[k]);
  ClearErrorState();
  std::feclearexcept(FE_ALL_EXCEPT);
  SafeEvaluateCompact(&e, form);
  ClearErrorState();
  std::feclearexcept(FE_ALL_EXCEPT);
  CurrentBlock->LastEqnHndl = nullptr;
  RowRun run;
  const Integer countBefore = e.CountUse;
  const Cardinal partialBefore = CompactOneVariableRuns;
  TCompactRow row;
  if (asRow) run.opened = row.Open(&e, form);
  for (std::size_t k = 0; k < columns.size() && ErrorNo <= 0; ++k) {
    const Integer v = columns[k];
    VariableRec& var = *model.Block().Variable[static_cast<std::size_t>(v)];
    const Extended x0 = var.Value;
    var.Value = std::fabs(x0) > 1E-100L ? x0 * 1.00001L : x0 + 1E-5L;
    if (raiseBetween && k == 1) std::feraiseexcept(FE_OVERFLOW);
    ColumnOutcome o;
    o.result = row.IsOpen() ? row.Evaluate(v) : SafeEvaluateCompactChanged(&e, form, v);
    o.lhs = e.LHS;
    o.relRes = e.RelRes;
    o.error = ErrorNo;
    o.helpContext = ErrorHelpContext;
    o.countUse = e.CountUse - countBefore;
    o.iterationNo = e.IterationNo - countBefore;
    o.evaluatedBlock = EvaluatedBlockNo;
    o.lastEqn = CurrentBlock->LastEqnHndl;
    o.current = CurrentEquation;
    o.negative = NegativeErrorEquation;
    o.flags = std::fetestexcept(WatchedFlags);
    run.columns.push_back(o);
    var.Value = x0;
  }
  row.Close();
  run.partialRuns = CompactOneVariableRuns - partialBefore;
  ClearErrorState();
  std::feclearexcept(FE_ALL_EXCEPT);
  return run;
}

// A Jacobian row's columns give the same bits, records, errors and flags as
// each column evaluated alone, over expressions and points where the row
// serves every column and where it stops serving: a base that raised a flag,
// a column that raises one or meets a zero divisor, a flag raised between
// columns, a variable the code does not name (its column and those after
// it run alone).
TEST_F(CompactCodeTest, TheColumnsOfARowGiveTheBitsOfColumnsEvaluatedAlone) {
  const Integer a = model.Var("A", 0), b = model.Var("B", 0), c = model.Var("C", 0), d = model.Var("D", 7);
  const std::vector<Expression> expressions = ExpressionsOf(a, b, c);
  struct Point {
    Extended values[3];
    bool served;  // the row opens at it for every expression
  };
  const Point points[] = {
      {{3, 1.5L, 2}, true},         {{400, 397.5L, 395}, true},  {{-2, 3, -1}, true},
      {{0, 0, 0}, false},           {{1, 2, -1E-5L}, false},     {{1E2000L, 1E2000L, 1}, false},
      {{-1E-5L, 0, 4}, false},      {{1E4000L, 1E4000L, 5}, false}, {{1, 1E-4000L, 1E-4000L}, false},
  };
  const std::vector<Integer> named = {a, b, c};
  const std::vector<std::vector<Integer>> columnLists = {{a, b, c}, {c, a, b}, {b, d, a, c}};
  for (const Expression& x : expressions) {
    CodeBuilder code;
    x.build(code);
    EquationRec& e = code.Rec();
    const CompactFormNo form = MakeCompactForm(e, &model.Block());
    ASSERT_NE(form, 0u) << x.text;
    SafeEvaluate(&e);  // readies the postfix evaluator's stack, which a compact run needs
    for (const Point& point : points)
      for (const auto& columns : columnLists)
        for (bool raiseBetween : {false, true}) {
          SCOPED_TRACE(std::string(x.text) + " at " + std::to_string(static_cast<double>(point.values[0])) + ", " +
                       std::to_string(static_cast<double>(point.values[1])) + ", " +
                       std::to_string(static_cast<double>(point.values[2])) + ", columns from " +
                       std::to_string(columns[0]) + (raiseBetween ? ", a flag between" : ""));
          const RowRun alone = RunRowColumns(model, e, form, named, point.values, columns, false, raiseBetween);
          const RowRun asRow = RunRowColumns(model, e, form, named, point.values, columns, true, raiseBetween);
          if (point.served) EXPECT_TRUE(asRow.opened);
          EXPECT_EQ(asRow.partialRuns, alone.partialRuns);
          ASSERT_EQ(asRow.columns.size(), alone.columns.size());
          for (std::size_t k = 0; k < alone.columns.size(); ++k) {
            SCOPED_TRACE("column " + std::to_string(k));
            const ColumnOutcome &r = asRow.columns[k], &o = alone.columns[k];
            EXPECT_TRUE(SameBits(r.result, o.result)) << r.result << " vs " << o.result;
            EXPECT_TRUE(SameBits(r.lhs, o.lhs)) << r.lhs << " vs " << o.lhs;
            EXPECT_TRUE(SameBits(r.relRes, o.relRes)) << r.relRes << " vs " << o.relRes;
            EXPECT_EQ(r.error, o.error);
            EXPECT_EQ(r.helpContext, o.helpContext);
            EXPECT_EQ(r.countUse, o.countUse);
            EXPECT_EQ(r.iterationNo, o.iterationNo);
            EXPECT_EQ(r.evaluatedBlock, o.evaluatedBlock);
            EXPECT_EQ(r.lastEqn, o.lastEqn);
            EXPECT_EQ(r.current, o.current);
            EXPECT_EQ(r.negative, o.negative);
            EXPECT_EQ(r.flags, o.flags);
          }
        }
  }
}

// The abort poll runs inside an evaluation, and a flag its code raises (here
// by a division in SSE, which the x87 status does not show) is that
// evaluation's fault, from the compact form as from the postfix code: in a
// residual's run and in a row's first column, whose prologue polls.
TEST_F(CompactCodeTest, AFlagRaisedByTheAbortPollIsTheEvaluationsFault) {
  const Integer a = model.Var("A", 3), b = model.Var("B", 2);
  CodeBuilder code;
  CompactFormNo form = 0;
  EquationRec& e = ProductRowEvaluated(code, a, b, form);
  ASSERT_NE(form, 0u);
  Cardinal now = 1000;
  bool raise = false;
  SetTickSource([&now] { return now += 1000; });  // every evaluation polls
  AbortPollClock.Stride.Restart();
  SetAbortPollHook([&raise] {
    volatile double zero = 0, quotient = 0;
    if (raise) quotient = 1 / zero;
    (void)quotient;
  });
  VariableRec& var = *model.Block().Variable[static_cast<std::size_t>(a)];
  auto rowColumn = [&] {
    raise = false;
    SafeEvaluateCompact(&e, form);  // the row's point, a clean full run
    ClearErrorState();
    std::feclearexcept(FE_ALL_EXCEPT);
    TCompactRow row;
    if (!row.Open(&e, form)) return Extended{-1};
    raise = true;
    var.Value = 3.00003L;
    const Extended r = row.Evaluate(a);
    row.Close();
    return r;
  };
  auto aloneColumn = [&] {
    raise = true;
    var.Value = 3.00003L;
    return SafeEvaluateCompactChanged(&e, form, a);
  };
  auto withRaise = [&raise](const Evaluation& evaluate) {
    return [&raise, evaluate] {
      raise = true;
      return evaluate();
    };
  };
  const Outcome postfix = Evaluated(e, withRaise([&] { return SafeEvaluate(&e); }));
  EXPECT_EQ(postfix.error, 318);
  const Outcome run = Evaluated(e, withRaise([&] { return SafeEvaluateCompact(&e, form); }));
  EXPECT_EQ(run.error, 318);
  EXPECT_TRUE(SameBits(run.result, postfix.result));
  const Outcome alone = Evaluated(e, aloneColumn);
  const Outcome column = Evaluated(e, rowColumn);
  EXPECT_EQ(alone.error, 318);
  EXPECT_EQ(column.error, alone.error);
  EXPECT_TRUE(SameBits(column.result, alone.result));
  EXPECT_EQ(column.flags, alone.flags);
  SetAbortPollHook(nullptr);
  SetTickSource({});
  var.Value = 3;
  ClearErrorState();
  std::feclearexcept(FE_ALL_EXCEPT);
}

// Between a row's columns a full clamp to bounds may run code of any kind: a
// flag it leaves raised in SSE (here an overflow) is seen by the next column
// as when that column is evaluated alone, and kept apart from the column's
// own overflow (the flag is raised again after it).
TEST_F(CompactCodeTest, AFlagRaisedInSseByAFullClampBetweenColumnsIsKeptApart) {
  const Integer a = model.Var("A", 0), b = model.Var("B", 1), c = model.Var("C", 1);
  CodeBuilder code;
  code.Var(a).Var(b).Op(OpMultiply).Var(c).Op(OpAdd).Const(1).Op(OpEquals);
  EquationRec& e = code.Rec();
  const CompactFormNo form = MakeCompactForm(e, &model.Block());
  ASSERT_NE(form, 0u);
  SafeEvaluate(&e);
  VariableRec& varB = *model.Block().Variable[static_cast<std::size_t>(b)];
  VariableRec& varC = *model.Block().Variable[static_cast<std::size_t>(c)];
  // A * B overflows once B grows by the column's step.
  model.SetVar(a, std::numeric_limits<Extended>::max() / 1.000005L);
  struct Column {
    Extended result;
    Integer error;
    int flags;
  };
  auto columns = [&](bool asRow) {
    ClearErrorState();
    std::feclearexcept(FE_ALL_EXCEPT);
    SafeEvaluateCompact(&e, form);
    ClearErrorState();
    std::feclearexcept(FE_ALL_EXCEPT);
    TCompactRow row;
    if (asRow) EXPECT_TRUE(row.Open(&e, form));
    auto evaluate = [&](Integer v) { return row.IsOpen() ? row.Evaluate(v) : SafeEvaluateCompactChanged(&e, form, v); };
    varC.Value = 1.00001L;
    evaluate(c);
    varC.Value = 1;
    EXPECT_EQ(ErrorNo, 0);
    Boolean clamped = false;
    Extended inside = 1;
    ClampToBoundsFully(c, inside, clamped);
    volatile double big = 1E308, grown = 0;
    grown = big * 10;
    (void)grown;
    varB.Value = 1.00001L;
    Column o{evaluate(b), ErrorNo, std::fetestexcept(WatchedFlags)};
    varB.Value = 1;
    row.Close();
    ClearErrorState();
    std::feclearexcept(FE_ALL_EXCEPT);
    return o;
  };
  const Column alone = columns(false), inRow = columns(true);
  EXPECT_EQ(alone.error, 319);
  EXPECT_EQ(alone.flags, FE_OVERFLOW);
  EXPECT_EQ(inRow.error, alone.error);
  EXPECT_EQ(inRow.flags, alone.flags);
  EXPECT_TRUE(SameBits(inRow.result, alone.result));
  model.SetVar(a, 0);
}

// A row does not open on what its columns could not take from the slots: a
// soft error pending, slots that hold another point, no clean full run.
TEST_F(CompactCodeTest, ARowOpensOnlyOnSlotsThatHoldItsPoint) {
  const Integer a = model.Var("A", 2), b = model.Var("B", 3);
  CodeBuilder code;
  CompactFormNo form = 0;
  EquationRec& e = ProductRowEvaluated(code, a, b, form);
  ASSERT_NE(form, 0u);
  TCompactRow row;
  EXPECT_FALSE(row.Open(&e, form));  // no compact run yet
  ClearErrorState();
  SafeEvaluateCompact(&e, form);
  EXPECT_TRUE(row.Open(&e, form));
  model.SetVar(b, 4);
  EXPECT_FALSE(row.Open(&e, form));
  model.SetVar(b, 3);
  ErrorNo = -1;
  EXPECT_FALSE(row.Open(&e, form));
  ClearErrorState();
  EvaluateEquationCompact(&e, form);  // unguarded: its flags are not known
  EXPECT_FALSE(row.Open(&e, form));
  ClearErrorState();
}

// Rows of one code over a field's variables, as the residual and Jacobian
// sweeps take them: every row's full run first, then the columns of each row
// in turn, so a row's columns follow other rows' runs. Among the rows, one
// whose constants differ from its neighbours' and one whose constants change
// after its form was made. Each residual and column gives the bits of its
// postfix code at that point, for every expression of the shared table.
TEST_F(CompactCodeTest, RowsOfOneCodeGiveThePostfixBitsInTheSweeps) {
  constexpr int Rows = 5;
  std::vector<Integer> t;
  for (int i = 0; i < Rows + 2; ++i) t.push_back(model.Var("T" + std::to_string(i), 0));
  const Extended points[][3] = {{3, 1.5L, 2}, {400, 397.5L, 395}, {-2, 3, -1}, {1, 2, -1E-5L}, {0, 0, 0}};
  constexpr int DifferentRow = 2, ChangedRow = 3;
  const std::size_t expressions = ExpressionsOf(t[0], t[1], t[2]).size();
  for (std::size_t x = 0; x < expressions; ++x) {
    std::vector<std::unique_ptr<CodeBuilder>> rows;
    for (int i = 0; i < Rows; ++i) {
      rows.push_back(std::make_unique<CodeBuilder>());
      ExpressionsOf(t[i], t[i + 1], t[i + 2])[x].build(*rows.back());
      EquationRec& e = rows.back()->Rec();
      if (i == DifferentRow)
        for (Extended& c : e.ConArray.Edit()) c = c * 3 + 1;
      ASSERT_NE(MakeCompactForm(e, &model.Block()), 0u);
    }
    EquationRec& changed = rows[ChangedRow]->Rec();
    for (Extended& c : changed.ConArray.Edit()) c = c - 0.5L;
    CodeChanged(changed);
    ASSERT_NE(MakeCompactForm(changed, &model.Block()), 0u);
    for (auto& row : rows) SafeEvaluate(row->Get());  // readies the postfix evaluator's stack
    for (std::size_t pt = 0; pt < std::size(points); ++pt) {
      SCOPED_TRACE(std::string(ExpressionsOf(t[0], t[1], t[2])[x].text) + ", point " + std::to_string(pt));
      // Row i reads T[i], T[i+1], T[i+2]: the point's values, shifted by row.
      auto setPoint = [&] {
        for (int j = 0; j < Rows + 2; ++j) model.SetVar(t[j], points[pt][j % 3] * (1 + 0.125L * (j / 3)));
      };
      auto trial = [](Extended x0) { return std::fabs(x0) > 1E-100L ? x0 * 1.00001L : x0 + 1E-5L; };
      struct Seen {
        Extended result, lhs, relRes;
        Integer error;
        int flags;
      };
      auto seen = [](EquationRec& e, Extended r) {
        return Seen{r, e.LHS, e.RelRes, ErrorNo, std::fetestexcept(WatchedFlags)};
      };
      // What an evaluation leaves is all its own.
      auto clean = [&] {
        ClearErrorState();
        std::feclearexcept(FE_ALL_EXCEPT);
        for (auto& row : rows) row->Rec().LHS = row->Rec().RelRes = 0;
      };
      // What the postfix code gives: each row, then each of its columns.
      std::vector<Seen> expected;
      setPoint();
      for (int i = 0; i < Rows; ++i) {
        clean();
        expected.push_back(seen(rows[i]->Rec(), SafeEvaluate(rows[i]->Get())));
      }
      for (int i = 0; i < Rows; ++i)
        for (int c = 0; c < 3; ++c) {
          VariableRec& var = *model.Block().Variable[static_cast<std::size_t>(t[i + c])];
          const Extended x0 = var.Value;
          var.Value = trial(x0);
          clean();
          expected.push_back(seen(rows[i]->Rec(), SafeEvaluate(rows[i]->Get())));
          var.Value = x0;
        }
      // The sweeps from the compact forms.
      std::vector<Seen> got;
      for (int i = 0; i < Rows; ++i) {
        clean();
        got.push_back(seen(rows[i]->Rec(), SafeEvaluateCompact(rows[i]->Get(), CompactFormOf(rows[i]->Rec()))));
      }
      for (int i = 0; i < Rows; ++i) {
        EquationRec& e = rows[i]->Rec();
        clean();
        TCompactRow row;
        // A full run that raised nothing leaves slots that serve the columns.
        const bool opened = row.Open(&e, CompactFormOf(e));
        EXPECT_EQ(opened, got[i].error == 0 && got[i].flags == 0) << "row " << i;
        const Cardinal partialBefore = CompactOneVariableRuns;
        for (int c = 0; c < 3; ++c) {
          const Integer v = t[i + c];
          VariableRec& var = *model.Block().Variable[static_cast<std::size_t>(v)];
          const Extended x0 = var.Value;
          var.Value = trial(x0);
          // A column that left an error or a flag ends the row, as it ends the sweep's.
          if (ErrorNo != 0 || std::fetestexcept(WatchedFlags)) row.Close();
          if (!row.IsOpen()) clean();
          e.LHS = e.RelRes = 0;
          got.push_back(seen(e, row.IsOpen() ? row.Evaluate(v) : SafeEvaluateCompactChanged(&e, CompactFormOf(e), v)));
          var.Value = x0;
        }
        row.Close();
        if (opened) EXPECT_GT(CompactOneVariableRuns, partialBefore) << "row " << i;
      }
      clean();
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(k < Rows ? "residual of row " + std::to_string(k)
                              : "row " + std::to_string((k - Rows) / 3) + ", column " + std::to_string((k - Rows) % 3));
        EXPECT_TRUE(SameBits(got[k].result, expected[k].result)) << got[k].result << " vs " << expected[k].result;
        EXPECT_TRUE(SameBits(got[k].lhs, expected[k].lhs)) << got[k].lhs << " vs " << expected[k].lhs;
        EXPECT_TRUE(SameBits(got[k].relRes, expected[k].relRes)) << got[k].relRes << " vs " << expected[k].relRes;
        EXPECT_EQ(got[k].error, expected[k].error);
        EXPECT_EQ(got[k].flags, expected[k].flags);
      }
    }
  }
}

// What a whole solve leaves, to the bit.
struct SolveResult {
  Integer error = 0, iterations = 0, blocks = 0;
  std::vector<Extended> values;  // every variable, then Res, RelRes and LHS of every equation
  std::vector<Integer> counts;   // CountUse of every equation
  std::uint64_t evaluations = 0; // rows evaluated by the solve
  Cardinal oneVariableRuns = 0;  // of them, runs of the steps of one variable
};

// How the rows' equations are evaluated: from their compact forms, from their
// postfix code (a no-operation element before the "=" keeps an equation
// from having a compact form), or every other one each way.
enum class RowCode { Compact, Postfix, Mixed };

// A solve of the model's lines; prepare runs between the compile and the solve.
SolveResult SolveWith(const std::vector<std::string>& lines, RowCode kind,
                      const std::function<void()>& prepare = {}) {
  SolveResult r;
  solvertest::StartModel();
  solvertest::CompileModel(lines);
  EXPECT_EQ(ErrorNo, 0);
  if (prepare) prepare();
  Integer k = 0;
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn, ++k) {
    const bool postfix = kind == RowCode::Postfix || (kind == RowCode::Mixed && k % 2 == 1);
    if (!postfix || e->PolArray.empty() || e->PolArray.back() != OpEquals) continue;
    e->PolArray.insert(e->PolArray.end() - 1, 0);
    e->NPols = static_cast<Integer>(e->PolArray.size());
  }
  // A compact run needs the postfix evaluator's stack, which its first
  // evaluation makes: made here, so that every solve finds it whatever ran before.
  if (MainBlock->FirstEqnHndl) SafeEvaluate(MainBlock->FirstEqnHndl);
  ClearErrorState();
  RandomSeed = 0;  // a singular block's restarts take the same points every time
  // A clock that stands still: the pump and the abort poll, which a row's
  // columns make way for, never come due, however slow the machine.
  constexpr Cardinal Now = 5000;
  SetTickSource([] { return Now; });
  LastMessagePumpTick = LastAbortPollTick = Now;
  const std::uint64_t evaluations = RowEvaluations;
  const Cardinal oneVariableRuns = CompactOneVariableRuns;
  solvertest::SolveModel();
  SetTickSource({});
  r.evaluations = RowEvaluations - evaluations;
  r.oneVariableRuns = CompactOneVariableRuns - oneVariableRuns;
  r.error = ErrorNo;
  r.iterations = MainBlock->Iteration;
  r.blocks = MainBlock->Blocks;
  for (Integer v = 1; v <= MainBlock->NVars; ++v)
    if (const VariableRec* var = MainBlock->Variable[static_cast<std::size_t>(v)]) r.values.push_back(var->Value);
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) {
    r.values.insert(r.values.end(), {e->Res, e->RelRes, e->LHS});
    r.counts.push_back(e->CountUse);
  }
  ClearErrorState();
  solvertest::EndModel();
  return r;
}

void ExpectSameSolve(const SolveResult& got, const SolveResult& expected) {
  EXPECT_EQ(got.error, expected.error);
  EXPECT_EQ(got.iterations, expected.iterations);
  EXPECT_EQ(got.blocks, expected.blocks);
  EXPECT_EQ(got.counts, expected.counts);
  EXPECT_EQ(got.evaluations, expected.evaluations);
  ASSERT_EQ(got.values.size(), expected.values.size());
  for (std::size_t k = 0; k < expected.values.size(); ++k)
    EXPECT_TRUE(SameBits(got.values[k], expected.values[k])) << k << ": " << got.values[k] << " vs " << expected.values[k];
}

// Solves the model with the Jacobian taking a compact row's columns in one
// pass, then one by one, then from the postfix code, and expects the same
// bits, iterations, evaluation counts and errors of all three; the first.
SolveResult SolveThreeWays(const std::vector<std::string>& lines, const std::function<void()>& prepare) {
  const SolveResult onePass = SolveWith(lines, RowCode::Compact, prepare);
  const SolveResult postfix = SolveWith(lines, RowCode::Postfix, prepare);
  const SolveResult byColumn = [&] {
    ScopedValue<Boolean> columnByColumn(JacobianColumnsInOnePass, false);
    return SolveWith(lines, RowCode::Compact, prepare);
  }();
  {
    SCOPED_TRACE("columns one by one");
    ExpectSameSolve(onePass, byColumn);
    EXPECT_EQ(onePass.oneVariableRuns, byColumn.oneVariableRuns);
  }
  {
    SCOPED_TRACE("postfix code");
    ExpectSameSolve(onePass, postfix);
  }
  return onePass;
}

// Whole Newton solves of the fin, with every row's equation evaluated from its
// compact form, from its postfix code or half and half: the same iterations,
// values, residuals and evaluation counts to the last bit.
TEST(CompactNewtonTest, NewtonGivesTheSameBitsFromCompactFormsAsFromThePostfixCode) {
  const std::vector<std::string> fin = solvertest::FinModel(40);
  const SolveResult compact = SolveWith(fin, RowCode::Compact);
  EXPECT_EQ(compact.error, 0);
  EXPECT_EQ(compact.blocks, 1);
  EXPECT_GT(compact.iterations, 1);
  for (RowCode kind : {RowCode::Postfix, RowCode::Mixed}) {
    SCOPED_TRACE(kind == RowCode::Postfix ? "postfix" : "mixed");
    ExpectSameSolve(SolveWith(fin, kind), compact);
  }
}

// The Jacobian takes the columns of a compact row in one pass, and hands a
// column it does not take (a step at a bound, a residual that does not see
// the step, a case its steps leave open, a flag) back to the evaluation
// column by column. Over models that meet each of these, the
// solve gives the bits, iterations, evaluation counts and errors of the
// columns evaluated one by one, and of the postfix code.
TEST(CompactNewtonTest, JacobianColumnsTakenInOnePassGiveTheBitsOfColumnsOneByOne) {
  auto circleBounds = [] {
    for (int g = 1; g <= 8; ++g) {
      VariableRec* a = solvertest::Var("A" + std::to_string(g));
      VariableRec* b = solvertest::Var("B" + std::to_string(g));
      a->Guess = 0.1L * g;
      b->Guess = 0.2L;
      a->Lower = b->Lower = 0.05L;
      a->Upper = b->Upper = 6;
    }
  };
  std::vector<std::string> circles;
  for (int g = 1; g <= 8; ++g) {
    const std::string a = "a" + std::to_string(g), b = "b" + std::to_string(g);
    circles.push_back(a + "^2 + " + b + "^2 = 25 + " + std::to_string(g) + "/10");
    circles.push_back(a + "*" + b + " = 12");
  }
  std::vector<std::string> powers;
  for (int g = 1; g <= 6; ++g) {
    const std::string x = "x" + std::to_string(g), y = "y" + std::to_string(g);
    powers.push_back(x + "^1.5 + " + y + "/" + x + " = 3 + " + std::to_string(g) + "/10");
    powers.push_back(x + "*" + y + " - " + y + "^2.5/7 = 1");
  }
  struct Model {
    const char* name;
    std::vector<std::string> lines;
    std::function<void()> prepare;
  };
  const Model models[] = {
      {"fin", solvertest::FinModel(60), {}},
      {"ring", solvertest::RingModel(30), {}},
      {"banded", solvertest::BandedModel(50), {}},
      {"circles at their bounds", circles, circleBounds},
      {"powers and quotients", powers,
       [] {
         for (int g = 1; g <= 6; ++g) {
           solvertest::Var("X" + std::to_string(g))->Guess = 2;
           solvertest::Var("Y" + std::to_string(g))->Guess = 0.5L;
         }
       }},
      // d/dx is 0 at the guesses: the step is enlarged, then the block is singular.
      {"a flat column", {"x*(y - 2) + y = 3", "x + y^3 = 9"},
       [] { solvertest::Var("Y")->Guess = 2; }},
      // Every guess 0: the steps are absolute.
      {"guesses of zero", {"x + 2*y - z = 3", "x - y^2 + z = 0", "x*z + y = 1"},
       [] {
         for (const char* name : {"X", "Y", "Z"}) solvertest::Var(name)->Guess = 0;
       }},
      // A column whose product overflows where its row's residual did not.
      {"an overflowing column", {"x*y = 1E4000", "x - y = 0"},
       [] {
         solvertest::Var("X")->Guess = 1.090745E2466L;
         solvertest::Var("Y")->Guess = 1.090745E2466L;
       }},
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.name);
    const Cardinal before = OnePassColumns;
    SolveThreeWays(m.lines, m.prepare);
    EXPECT_GT(OnePassColumns, before);
  }
}

// The one-pass road of the Jacobian and the compact residual runs against
// the straightforward evaluation (each column alone, and the postfix code)
// over what turns them aside: bounds that follow another variable, a traced
// variable (every trial value is then clamped in full), a zero divisor in a
// column and in a residual, powers of negative bases and of broken
// exponents. The same bits, iterations, evaluation counts and errors.
TEST(CompactNewtonTest, TurnedAsideRowsGiveTheBitsOfTheStraightforwardEvaluation) {
  auto numberOf = [](const char* name) -> Integer {
    const VariableRec* var = solvertest::Var(name);
    for (Integer v = 1; v <= MainBlock->NVars; ++v)
      if (MainBlock->Variable[static_cast<std::size_t>(v)] == var) return v;
    return 0;
  };
  struct Model {
    const char* name;
    std::vector<std::string> lines;
    std::function<void()> prepare;
  };
  const Model models[] = {
      {"a bound that follows another variable",
       {"x + y^2 = 7", "x*y = 3 + lo", "lo = 0.5"},
       [&] {
         VariableRec* x = solvertest::Var("X");
         x->LowerVarNo = numberOf("LO");
         x->Guess = 1;
         solvertest::Var("Y")->Guess = 2;
       }},
      {"a traced variable",
       {"a^2 + b = 11", "a + b^2 = 7", "c*a - b = 1"},
       [&] {
         TracedVarNos = {0, numberOf("A")};
         TracedCount = 1;
         TraceHistory.assign(2, Extendedarray(static_cast<std::size_t>(TraceHistoryLimit) + 1, 0));
         TraceHistory[1][0] = 2;
         solvertest::Var("A")->Guess = 2;
         solvertest::Var("B")->Guess = 2;
       }},
      // The quotient's step takes p onto 1.00001, where its divisor is 0.
      {"a zero divisor in a column", {"q/(p - 1.00001) + p = 3", "p + q = 2"},
       [] {
         solvertest::Var("P")->Guess = 1;
         solvertest::Var("Q")->Guess = 1;
       }},
      {"a zero divisor in a residual", {"u/(v - 2) = 1", "u + v = 5"},
       [] {
         solvertest::Var("U")->Guess = 1;
         solvertest::Var("V")->Guess = 2;
       }},
      {"powers of negative bases and broken exponents",
       {"(s - 3)^3 + t^2.5 = 4", "s^(-2) + (t - 5)^2 = 1.5", "(s*t)^0.5 - s = 0.25"},
       [] {
         solvertest::Var("S")->Guess = 1.5L;
         solvertest::Var("T")->Guess = 1.2L;
       }},
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.name);
    // A trace left on would clamp the next model's steps in full.
    struct TraceOff {
      ~TraceOff() {
        TracedCount = 0;
        TracedVarNos.assign(1, 0);
        TraceHistory.clear();
      }
    } traceOff;
    EXPECT_GT(SolveThreeWays(m.lines, m.prepare).evaluations, 0u);
  }
}

// Every column of each Jacobian of the fin is taken in one pass.
TEST(CompactNewtonTest, EveryColumnOfTheFinIsTakenInOnePass) {
  constexpr int N = 40;
  const Cardinal before = OnePassColumns;
  const SolveResult r = SolveWith(solvertest::FinModel(N), RowCode::Compact);
  ASSERT_EQ(r.error, 0);
  ASSERT_GT(r.iterations, 1);
  // Rows 2..N-1 name three unknowns, the first and the last two.
  const Cardinal columns = 3 * N - 2;
  EXPECT_EQ(OnePassColumns - before, static_cast<Cardinal>(r.iterations) * columns);
}

// The forms are made by the first solve after a compile, one per row, and
// kept: solving again makes none, a recompile makes them anew, and they go
// with the compiled model.
TEST(CompactNewtonTest, FormsAreMadeOncePerCompile) {
  constexpr int N = 40;
  const std::size_t before = LiveCompactForms();
  for (int compile = 1; compile <= 2; ++compile) {
    SCOPED_TRACE(compile);
    solvertest::StartModel();
    solvertest::CompileModel(solvertest::FinModel(N));
    ASSERT_EQ(ErrorNo, 0);
    for (int solve = 1; solve <= 2; ++solve) {
      SCOPED_TRACE(solve);
      for (int i = 1; i <= N; ++i)
        if (VariableRec* v = solvertest::Var("T" + std::to_string(i))) v->Value = 350;
      const Cardinal made = CompactFormsMade;
      solvertest::SolveModel();
      EXPECT_EQ(ErrorNo, 0);
      EXPECT_EQ(MainBlock->Blocks, 1);
      EXPECT_GT(MainBlock->Iteration, 1);
      EXPECT_EQ(CompactFormsMade - made, solve == 1 ? Cardinal{N} : 0u);
      EXPECT_EQ(LiveCompactForms(), before + N);
    }
    solvertest::EndModel();
    EXPECT_EQ(LiveCompactForms(), before);
  }
}

// An abort asked for while the Jacobian's rows run (their abort poll comes
// once per row) stops the solve with the evaluation that polled.
TEST(CompactNewtonTest, AnAbortStopsTheJacobianAtTheRowThatPolls) {
  constexpr int N = 300;
  solvertest::StartModel();
  solvertest::CompileModel(solvertest::FinModel(N));
  ASSERT_EQ(ErrorNo, 0);
  Cardinal now = 1000;
  SetTickSource([&now] { return now += 10; });
  const std::uint64_t start = RowEvaluations;
  std::uint64_t abortedAt = 0;
  SetAbortPollHook([&] {
    if (!AbortFlag && InJacobian > 0 && RowEvaluations - start > 2 * N) {
      AbortFlag = true;
      abortedAt = RowEvaluations;
    }
  });
  solvertest::SolveModel();
  SetAbortPollHook(nullptr);
  SetTickSource({});
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_NE(abortedAt, 0u);
  EXPECT_EQ(RowEvaluations, abortedAt);  // the column that polled was the last
  ClearErrorState();
  solvertest::EndModel();
}

}  // namespace
