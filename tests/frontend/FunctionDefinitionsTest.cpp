// FUNCTION and PROCEDURE definitions compiled and solved as whole models:
// headers and their slots, END and label checks, the block IF, and the calls
// the evaluator runs (result cache, call limit, array arguments).
#include <cmath>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "compiler/FunctionStatements.h"
#include "core/MessageTable.h"
#include "core/PostfixCode.h"
#include "core/PropertyTables.h"
#include "core/Ticks.h"
#include "frontend/Definitions.h"
#include "solver/Evaluator.h"
#include "support/RecordingUi.h"

namespace {

// Solve runs a whole model and Check only compiles it; the tests then read the routine entries
// through Function(name). Labels exposes the label sequence of a compiled body, which shows how
// REPEAT, block IF and END were translated.
class FunctionModelTest : public ModelFixture {
 protected:
  // The statement text of the body, one entry per record in chain order.
  static std::vector<Integer> Labels(const FunctionRec& f) {
    // Collects the nonzero labels in chain order; a record with label 0 has none and is left out.
    std::vector<Integer> labels;
    for (EquationRecHndl e = f.FirstEqnHndl; e; e = e->NextEqn)
      if (e->Extras().EqnLabel) labels.push_back(e->Extras().EqnLabel);
    return labels;
  }
};

// ---- solved models --------------------------------------------------------------------------

TEST_F(FunctionModelTest, RoutinesSolveInTheMainProgram) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::pair<const char*, double>> values;
  };
  // Some results worth tracing: lim(3) stays at or below 5 and is doubled to 6, while lim(7) jumps
  // to label 10 and stays 7. sumdiff(5, 3, 2) takes output number 2, which is d = 5 - 3 = 2. total
  // gets two elements for four places; the padding fails the test against 1E3000 and is not added,
  // so the sum is 2 + 3 = 5.
  const Case cases[] = {
      {"factorial by REPEAT",
       {"FUNCTION fact(n)", "  f := 1", "  i := 0", "  REPEAT", "    i := i + 1", "    f := f * i",
        "  UNTIL (i >= n)", "  fact := f", "END", "y = fact(5)"},
       {{"y", 120}}},
      {"sign by block IF",
       {"FUNCTION sgn(x)", "  IF (x < 0) THEN", "    sgn := -1", "  ELSE", "    IF (x > 0) THEN",
        "      sgn := 1", "    ELSE", "      sgn := 0", "    ENDIF", "  ENDIF", "END", "a = sgn(-3.5)",
        "b = sgn(2)", "c = sgn(0)"},
       {{"a", -1}, {"b", 1}, {"c", 0}}},
      {"one-line IF with ELSE and GOTO",
       {"FUNCTION lim(x)", "  IF x > 10 THEN lim := 10 ELSE lim := x", "  IF lim > 5 THEN GOTO 10",
        "  lim := lim * 2", "10: END", "p = lim(3)", "q = lim(7)", "r = lim(40)"},
       {{"p", 6}, {"q", 7}, {"r", 10}}},
      {"lower-case end, indented, after a label with blanks",
       {"function g(x)", "  g := 2*x", "  IF (x > 100) THEN GOTO 7", "  g := g + 1", "\t 7 : end {done}",
        "p = g(4)"},
       {{"p", 9}}},
      {"procedure outputs",
       {"PROCEDURE sumdiff(a, b : s, d)", "  s := a + b", "  d := a - b", "END",
        "CALL sumdiff(5, 3 : s, d)"},
       {{"s", 8}, {"d", 2}}},
      {"procedure output in an equation",
       {"PROCEDURE sumdiff(a, b : s, d)", "  s := a + b", "  d := a - b", "END", "q = sumdiff(5, 3, 2)"},
       {{"q", 2}}},
      {"RETURN leaves the routine",
       {"FUNCTION cap(x)", "  cap := x", "  IF (x < 10) THEN RETURN", "  cap := 10", "END", "p = cap(4)",
        "r = cap(12)"},
       {{"p", 4}, {"r", 10}}},
      {"function as the unknown of an equation",
       {"FUNCTION f(x)", "  f := x^3 - 2*x - 5", "END", "f(z) = 0"},
       {{"z", 2.0945515}}},
      {"array argument padded",
       {"FUNCTION total(X[1..4])", "  t := 0", "  i := 0", "  REPEAT", "    i := i + 1",
        "    IF (X[i] < 1E3000) THEN t := t + X[i]", "  UNTIL (i >= 4)", "  total := t", "END",
        "A[1] = 2", "A[2] = 3", "s = total(A[1..2])"},
       {{"s", 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Solve(c.lines);
    ASSERT_EQ(ErrorNo, 0) << Message();
    // The root of z^3 - 2*z - 5 is listed to seven decimals, so the tolerance cannot be much
    // tighter.
    for (const auto& [name, value] : c.values) EXPECT_NEAR(Value(name), value, 1e-7) << name;
  }
}

TEST_F(FunctionModelTest, FactorialKeepsItsLocalsAndMarksItselfCalled) {
  Solve({"FUNCTION fact(n)", "  f := 1", "  i := 0", "  REPEAT", "    i := i + 1", "    f := f * i",
         "  UNTIL (i >= n)", "  fact := f", "END", "y = fact(5)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  FunctionRec* f = Function("FACT");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Called);
  // n, f, i and the function's own name fact make four.
  ASSERT_GE(f->ParVarArrayHndl.size(), 4u);
  Extended i = 0;
  for (ParRecHndl p = f->FirstParHndl; p; p = p->next)
    if (p->UCName.view() == "I") i = p->Value;
  // The loop ends at the first i with i >= n, and the local keeps that value after the call
  // returns.
  EXPECT_EQ(i, 5);
  // The source has no labels, so both are generated: 32001 for the start of the REPEAT loop and
  // 99999 for END.
  EXPECT_EQ(Labels(*f), (std::vector<Integer>{32001, 99999}));
}

TEST_F(FunctionModelTest, RuntimeErrorsNameTheRoutineAndPointAtTheStatement) {
  struct Case {
    std::vector<std::string> lines;
    Integer error;
    std::string arg1, arg2;
    std::string failing;  // text of the statement reported
  };
  // In order: the function value is never assigned; it is assigned only in a branch not taken for
  // x = 2; output v of p is never set; 1/(x-2) divides by zero at x = 2; and the routine raises
  // its own error. Empty strings mark what a case does not check.
  const Case cases[] = {
      {{"FUNCTION g(x)", "  y := x", "END", "z = g(2)"}, 39, "", "", ""},
      {{"FUNCTION g(x)", "  IF (x > 5) THEN g := 1", "END", "z = g(2)"}, 381, "g", "", ""},
      {{"PROCEDURE p(a : u, v)", "  u := a", "END", "CALL p(2 : s, t)"}, 327, "v", "p", ""},
      {{"FUNCTION g(x)", "  y := 1/(x-2)", "  g := y", "END", "z = g(2)"}, 4, "", "", "y:=1/(x-2)"},
      {{"FUNCTION g(x)", "  IF (x < 3) THEN CALL ERROR('x is XXXA1', x)", "  g := x", "END", "z = g(2)"},
       100, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[1]);
    Solve(c.lines);
    EXPECT_EQ(ErrorNo, c.error) << Message();
    if (!c.arg1.empty()) EXPECT_EQ(ErrorArgs[1].str(), c.arg1);
    if (!c.arg2.empty()) EXPECT_EQ(ErrorArgs[2].str(), c.arg2);
    if (!c.failing.empty()) {
      ASSERT_NE(MainBlock->LastEqnHndl, nullptr);
      // The main block's last equation handle leads to the failing statement inside the routine.
      // Its stored text has no blanks, hence y:=1/(x-2).
      EXPECT_EQ(MainBlock->LastEqnHndl->PEqn, c.failing);
    }
  }
}

// ---- the evaluator's call: cache and limit ---------------------------------------------------

class RoutineCallTest : public FunctionModelTest {
 protected:
  // Compiles; the main program's equations, in order.
  std::vector<EquationRecHndl> Compiled(const std::vector<std::string>& lines) {
    // Check does not solve, so call counts start untouched and the test decides when each equation
    // is evaluated. The handles belong to this compile; fetch them again after another one.
    Check(lines);
    EXPECT_EQ(ErrorNo, 0) << Message();
    std::vector<EquationRecHndl> list;
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) list.push_back(e);
    return list;
  }
  static Extended Local(FunctionRec& f, const char* name) {
    for (ParRecHndl p = f.FirstParHndl; p; p = p->next)
      if (p->UCName.view() == name) return p->Value;
    // NAN compares unequal to everything, so a misspelled name fails the test instead of passing
    // by chance.
    return NAN;
  }
};

TEST_F(RoutineCallTest, IdenticalInputsRunTheBodyOnceUnlessItWarned) {
  std::vector<EquationRecHndl> eqns = Compiled({"FUNCTION sq(x)", "  sq := x*x", "END", "y = sq(3)"});
  ASSERT_EQ(eqns.size(), 1u);
  FunctionRec& g = *Function("SQ");
  // With y = 9 the residual y - sq(3) is 0, the value each evaluation is expected to return.
  Var("y")->Value = 9;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(EvaluateEquation(eqns[0], 0), 0);
  // Three evaluations with the same input give one run of the body; the other two take the stored
  // result.
  EXPECT_EQ(g.CallCount, 1);

  eqns = Compiled({"FUNCTION sq(x)", "  CALL WARNING('big')", "  sq := x*x", "END", "y = sq(3)"});
  FunctionRec& w = *Function("SQ");
  Var("y")->Value = 9;
  env.Warnings.clear();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(EvaluateEquation(eqns[0], 0), 0);
  // A body that warned is run again each time, otherwise the second and third evaluation would
  // lose their warning.
  EXPECT_EQ(w.CallCount, 3);
  EXPECT_EQ(env.Warnings.size(), 3u);
}

TEST_F(RoutineCallTest, MaxCallsSkipsTheBodyAfterTheLimitAndWarnsOnce) {
  std::vector<EquationRecHndl> eqns =
      Compiled({"FUNCTION dbl(x)", "  dbl := 2*x", "END", "y = dbl(x0)"});
  FunctionRec& f = *Function("DBL");
  // The limit is set on the compiled entry, since the model text does not state one.
  f.MaxCalls = 3;
  env.Warnings.clear();
  VariableRec* x0 = Var("x0");
  VariableRec* y = Var("y");
  for (int k = 1; k <= 6; ++k) {
    x0->Value = k;
    y->Value = 0;
    Extended r = EvaluateEquation(eqns[0], 0);
    ASSERT_EQ(ErrorNo, 0) << Message();
    // With y = 0 the residual is -dbl(x0). Calls 1 to 3 give -2, -4 and -6; calls 4 to 6 skip the
    // body and keep the last result, 6, so the residual stays at -6 although x0 goes on growing.
    EXPECT_EQ(r, k <= 3 ? -2 * k : -6) << "call " << k;
  }
  // Three calls went over the limit, but only one warning is given.
  ASSERT_EQ(env.Warnings.size(), 1u);
  EXPECT_EQ(env.Warnings[0], "MaxCalls exceeded in dbl.");
}

TEST_F(RoutineCallTest, ArrayArgumentsArePaddedOrRefused) {
  std::vector<EquationRecHndl> eqns = Compiled(
      {"FUNCTION last(X[1..3])", "  last := X[3]", "END", "A[1..5] = [1, 2, 3, 4, 5]", "y = last(A[1..2])",
       "z = last(A[1..5])"});
  // The array assignment expands to five equations, so y = last(...) has index 5 and z = last(...)
  // index 6.
  ASSERT_EQ(eqns.size(), 7u);
  FunctionRec& f = *Function("LAST");
  EvaluateEquation(eqns[5], 0);
  EXPECT_EQ(ErrorNo, 0) << Message();
  // Two elements for three places: the third is filled with NotSetValue rather than left with an
  // old value.
  EXPECT_EQ(Local(f, "X[3]"), NotSetValue);
  EXPECT_EQ(Local(f, "X[2]"), 2);
  ClearErrorState();
  EvaluateEquation(eqns[6], 0);
  // Too many elements are refused, not cut off. The arguments give the size declared, 3, and the
  // size supplied, 5.
  EXPECT_EQ(ErrorNo, 186);
  EXPECT_EQ(ErrorArgs[1].str(), "Array X");
  EXPECT_EQ(ErrorArgs[2].str(), "FUNCTION last");
  EXPECT_EQ(ErrorArgs[3].str(), "3");
  EXPECT_EQ(ErrorArgs[4].str(), "5");
}

TEST_F(RoutineCallTest, StaleRoutineNumberIsFoundByNameAndTheTextStays) {
  std::vector<EquationRecHndl> eqns =
      Compiled({"FUNCTION one(x)", "  one := x + 1", "END", "FUNCTION two(x)", "  two := x + 2", "END",
                "y = two(1)"});
  ASSERT_EQ(eqns.size(), 1u);
  // The equation was compiled with TWO as routine 2. After the swap slot 2 holds ONE, so the
  // stored number is out of date.
  std::swap(FunctionTable[1], FunctionTable[2]);
  const std::string text = eqns[0]->PEqn;
  Var("y")->Value = 3;
  // y = 3 tells the routines apart: two(1) = 3 leaves a residual of 0, while one(1) = 2 would
  // leave 1.
  EXPECT_EQ(EvaluateEquation(eqns[0], 0), 0);
  EXPECT_EQ(ErrorNo, 0) << Message();
  // The reference is corrected to the slot where TWO now sits, so the search by name is not
  // repeated through a wrong number.
  EXPECT_EQ(eqns[0]->FirstFuncRefHndl->theFuncNo, 1);
  EXPECT_EQ(eqns[0]->PEqn, text);
  // The table is global, so its order is put back before the fixture cleans up.
  std::swap(FunctionTable[1], FunctionTable[2]);
}

// ---- definitions ---------------------------------------------------------------------------

TEST_F(FunctionModelTest, DefinitionErrorsAreReportedWithTheirArguments) {
  struct Case {
    std::vector<std::string> lines;
    Integer error;
    const char* arg1;
    const char* arg2;
  };
  // The cases cover name clashes, labels, block IF nesting, headers, statement order, recursion
  // and argument counts. Names compare without regard to case: f(a, A) repeats a parameter, and
  // h(G) clashes with the function g.
  const Case cases[] = {
      {{"FUNCTION sin(x)", "sin := x", "END", "y=1"}, 387, "sin", "ZOV function"},
      {{"FUNCTION f(x)", "f := x", "END", "FUNCTION f(x)", "f := x", "END", "y=1"}, 387, "f", "Function"},
      {{"FUNCTION f(x)", "GOTO 10", "f := x", "END", "y=1"}, 341, "10", ""},
      {{"FUNCTION f(x)", "10: f := x", "10: f := 2", "GOTO 10", "END", "y=1"}, 92, "10", ""},
      {{"FUNCTION f(x)", "IF (x > 1) THEN", "f := 1", "ELSE", "f := 2", "ELSE", "f := 3", "ENDIF", "END", "y=1"},
       218, "", ""},
      {{"FUNCTION f(x)", "IF (x > 1) THEN", "f := 1", "END", "y=1"}, 90, "", ""},
      {{"FUNCTION f(x)", "IF (x > 1) THEN", "f := 1", "ENDIF y := 2", "END", "y=1"}, 314, "", ""},
      {{"PROCEDURE p(a, b)", "END", "y=1"}, 83, "", ""},
      {{"FUNCTION f(a, A)", "f := a", "END", "y=1"}, 487, "A", "f"},
      {{"y=1", "FUNCTION f(x)", "f := x", "END"}, 36, "", ""},
      {{"FUNCTION f(x)", "FUNCTION g(x)", "END", "y=1"}, 31, "", ""},
      {{"y=1", "END"}, 35, "", ""},
      {{"FUNCTION f(x)", "f := f(x)", "END", "y=1"}, 38, "", ""},
      {{"y = 1", "CALL ERROR('no')"}, 171, "", ""},
      {{"FUNCTION f(x)", "UNTIL x > 1", "END", "y=1"}, 80, "", ""},
      {{"FUNCTION g(x)", "g := x", "END", "FUNCTION h(G)", "h := G", "END", "y=1"}, 41, "g", ""},
      {{"FUNCTION f(a, b)", "f := a", "END", "y = f(1)"}, 7, "", ""},
      {{"PROCEDURE p(a : u, v)", "u := a", "v := a", "END", "CALL p(1 : x)"}, 84, "", ""},
      {{"PROCEDURE p(a : u)", "u := a", "END", "CALL p(1)"}, 83, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0] + " / " + c.lines[1]);
    Check(c.lines);
    EXPECT_EQ(ErrorNo, c.error) << Message();
    // An empty string means that the argument is not checked, not that it must be empty.
    if (*c.arg1) EXPECT_EQ(ErrorArgs[1].str(), c.arg1);
    if (*c.arg2) EXPECT_EQ(ErrorArgs[2].str(), c.arg2);
  }
}

TEST_F(FunctionModelTest, NamesOfOtherKindsAreRefusedAsZovFunctions) {
  BuildPropertyTables();
  // A block marked external and named PUMP makes the name taken, so the PROCEDURE header below
  // must be refused like the property and the built-in function.
  BlockRec* module = FindOrAddBlock("Pump");
  module->UCName = "PUMP";
  module->isExternal = true;
  for (const char* header : {"FUNCTION Enthalpy(x)", "PROCEDURE Pump(x : y)", "FUNCTION Sin(x)"}) {
    SCOPED_TRACE(header);
    Check({header, "y := x", "END", "z = 1"});
    EXPECT_EQ(ErrorNo, 387) << Message();
    EXPECT_EQ(ErrorArgs[2].str(), "ZOV function");
  }
}

// NOuts counts elements and NOutArgs counts names: x[1..3] and y are 3 + 1 = 4 outputs in 2
// arguments.
TEST_F(FunctionModelTest, ProcedureHeaderCountsOutputsElementByElement) {
  Check({"PROCEDURE p(a : x[1..3], y)", "x[1] := a", "x[2] := a", "x[3] := a", "y := a", "END", "q = 1"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  FunctionRec* p = Function("P");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->NOuts, 4);
  EXPECT_EQ(p->NOutArgs, 2);
  EXPECT_EQ(p->NIns, 1);
  EXPECT_EQ(p->NArgs, 1);
}

// Output counts past the variable limit are refused, also where the product
// of the ranges leaves 32 bits (the sanitizer build stopped there).
TEST_F(FunctionModelTest, ProcedureOutputsPastTheVariableLimitAreRefused) {
  // The counts are 9,999,999,900, then 10^15, both beyond 32 bits, then 12001 in one array, and
  // last 6001 + 6001 = 12002. In the last header neither array is too large alone, so the sum over
  // all outputs has to be tested.
  const char* const headers[] = {
      "PROCEDURE P(a : x[1..99999999,1..100])",
      "PROCEDURE P(a : x[1..100000,1..100000,1..100000])",
      "PROCEDURE P(a : x[1..12001])",
      "PROCEDURE P(a : x[1..6001], y[1..6001])",
  };
  for (const char* header : headers) {
    SCOPED_TRACE(header);
    Check({header, "END", "q = 1"});
    EXPECT_EQ(ErrorNo, OutOfMemoryError) << Message();
  }
  // 100 * 100 = 10000 outputs stay under the limit, which shows that the size is refused and not
  // the two-dimensional range.
  Check({"PROCEDURE P(a : x[1..100,1..100])", "x[1,1] := a", "END", "q = 1"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  // The outputs of a CALL are counted too, even where the procedure itself declares just one.
  Check({"PROCEDURE P(a : y)", "y := a", "END", "CALL P(1 : z[1..99999999,1..100])"});
  EXPECT_EQ(ErrorNo, OutOfMemoryError) << Message();
}

TEST_F(FunctionModelTest, SameHeaderKeepsTheEntryAndAnotherRebuildsTheSlot) {
  const std::vector<std::string> model = {"FUNCTION f(x)", "f := x + 1", "END", "FUNCTION g(x)", "g := 2*x",
                                          "END", "y = f(1) + g(1)"};
  Check(model);
  ASSERT_EQ(ErrorNo, 0) << Message();
  FunctionRec* f = Function("F");
  FunctionRec* g = Function("G");
  EquationRecHndl body = f->FirstEqnHndl;
  Check(model);
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Function("F"), f);
  EXPECT_EQ(f->FirstEqnHndl, body);  // the body's record was reused
  std::vector<std::string> changed = model;
  // A second parameter makes a different header, so the body and the call in the last line have to
  // change with it.
  changed[0] = "FUNCTION f(x, z)";
  changed[1] = "f := x + z";
  changed[6] = "y = f(1, 2) + g(1)";
  Check(changed);
  ASSERT_EQ(ErrorNo, 0) << Message();
  // The new entry takes over slot 1 instead of being appended, so the number of g stays valid. It
  // is not compared with f, which belongs to the earlier compile.
  EXPECT_EQ(FunctionTable[1], Function("F"));
  EXPECT_EQ(Function("F")->NIns, 2);
  // An unchanged definition keeps its entry even when a neighbour is rebuilt.
  EXPECT_EQ(Function("G"), g);
  EXPECT_EQ(NFunctions, 2);
}

TEST_F(FunctionModelTest, TheSevenHundredFiftyFirstDefinitionIsRefused) {
  std::vector<std::string> lines;
  // Runs one past the limit of 750, each time with a new name, so that the count and not a clash
  // stops the compile.
  for (int k = 1; k <= MaxFunctions + 1; ++k) {
    lines.push_back("FUNCTION f" + std::to_string(k) + "(x)");
    lines.push_back("f" + std::to_string(k) + " := x");
    lines.push_back("END");
  }
  lines.push_back("y = 1");
  Check(lines);
  EXPECT_EQ(ErrorNo, 40);
  EXPECT_EQ(ErrorArgs[1].str(), "750");
  // The refused definition is not counted.
  EXPECT_EQ(NFunctions, MaxFunctions);
}

TEST_F(FunctionModelTest, DuplicateParameterEmptiesOnlyItsSlot) {
  Check({"FUNCTION a(x)", "a := x", "END", "FUNCTION b(x)", "b := x", "END", "FUNCTION c(x)", "c := x", "END",
         "y = a(1) + b(1) + c(1)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  FunctionRec* c = Function("C");
  Check({"FUNCTION a(x)", "a := x", "END", "FUNCTION b(x, X)", "b := x", "END", "FUNCTION c(x)", "c := x",
         "END", "y = a(1) + c(1)"});
  EXPECT_EQ(ErrorNo, 487);
  // x and X are the same parameter, so b is refused and its slot emptied. The slots after it do
  // not move up: the count stays 3 and c keeps number 3, on which compiled references depend.
  EXPECT_EQ(FunctionTable[2], nullptr);
  EXPECT_EQ(NFunctions, 3);
  EXPECT_EQ(FunctionTable[3], c);
}

TEST_F(FunctionModelTest, BlockIfBecomesConditionalJumpsWithGeneratedLabels) {
  Check({"FUNCTION f(c)", "IF (c > 0) THEN", "a := 1", "IF (c > 1) THEN", "a := 2", "ENDIF", "ELSE",
         "a := 3", "ENDIF", "f := a", "END", "y = 1"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  FunctionRec* f = Function("F");
  ASSERT_NE(f, nullptr);
  // Labels in body order: 30005 closes the inner IF, 30003 starts the ELSE part, 30004 closes the
  // outer IF, and 99999 is END.
  EXPECT_EQ(Labels(*f), (std::vector<Integer>{30005, 30003, 30004, 99999}));
  std::vector<Integer> gotos;
  // A jump is a record of exactly two codes, CodeGoto and the target label.
  for (EquationRecHndl e = f->FirstEqnHndl; e; e = e->NextEqn)
    if (e->NPols == 2 && e->PolArray[0] == CodeGoto) gotos.push_back(e->PolArray[1]);
  // A false outer condition jumps to the ELSE part at 30003, a false inner one past a := 2 to
  // 30005, and the end of the THEN part jumps over ELSE to 30004. With c = 2 neither condition
  // jumps, so a ends as 2.
  EXPECT_EQ(gotos, (std::vector<Integer>{30003, 30005, 30004}));
  // IFX=2 is an equation, not an IF.
  Check({"FUNCTION g(x)", "IFX := 2", "g := IFX", "END", "y = 1"});
  EXPECT_EQ(ErrorNo, 0) << Message();
}

}  // namespace

namespace {

TEST_F(FunctionModelTest, MutualRecursionThroughAKeptEntryStopsAtTheNestingLimit) {
  // This first compile gives a an entry. In the next model b calls a before a is defined there,
  // which is possible only because the entry is kept under the unchanged header.
  Check({"FUNCTION b(x)", "b := x", "END", "FUNCTION a(x)", "a := b(x)", "END", "y = a(1)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  Solve({"FUNCTION b(x)", "b := a(x)", "END", "FUNCTION a(x)", "a := b(x)", "END", "y = a(1)"});
  // Neither body calls itself, so the loop shows up only while evaluating. It ends with 38, the
  // number that direct recursion also gives.
  EXPECT_EQ(ErrorNo, 38) << Message();
  // The error must unwind every level, or later evaluations would start partly nested.
  EXPECT_EQ(EvaluationNestingDepth(), 0);
}

}  // namespace

namespace {

TEST_F(FunctionModelTest, RequiredOutputsLetACallSupplyFewerOutputs) {
  const std::vector<std::string> all = {"PROCEDURE p(a : u, v, w)", "u := a", "v := 2*a", "w := 3*a", "END",
                                        "CALL p(1 : x, y, z)"};
  Check(all);
  ASSERT_EQ(ErrorNo, 0) << Message();
  const std::vector<std::string> fewer = {"PROCEDURE p(a : u, v, w)", "u := a", "v := 2*a", "w := 3*a", "END",
                                          "CALL p(4 : x)"};
  Check(fewer);
  EXPECT_EQ(ErrorNo, 84);
  // Set on the compiled entry. It still holds in the next solve because the header is unchanged
  // and the entry is therefore kept.
  Function("P")->RequiredOuts = 1;
  Solve(fewer);
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("x"), 4);
}

TEST_F(FunctionModelTest, ChangedConstantsRebuildEveryEntry) {
  const std::vector<std::string> model = {"FUNCTION f(x)", "f := x + N#", "END", "y = f(1)"};
  Check(model);
  ASSERT_EQ(ErrorNo, 0) << Message();
  Function("F")->FirstEqnHndl->EditExtras().OffsetX = 77;  // marks the record of this compile
  Check(model);
  EXPECT_EQ(Function("F")->FirstEqnHndl->Extras().OffsetX, 77);  // kept and reused
  // The text is the same as before, so only this flag can tell the compile that N# may have
  // another value and that the stored bodies are out of date.
  ConstantsChanged = true;
  Check(model);
  ASSERT_EQ(ErrorNo, 0) << Message();
  // The mark 77 is gone, so the record was built anew.
  EXPECT_EQ(Function("F")->FirstEqnHndl->Extras().OffsetX, 0);
  // The compile clears the flag, otherwise each later one would rebuild all entries again.
  EXPECT_FALSE(ConstantsChanged);
}

}  // namespace

namespace {

TEST_F(FunctionModelTest, PrintStatementCompilesInARoutine) {
  Check({"FUNCTION f(x)", "  PRINT 'out.txt', x", "  f := x", "END", "y = f(1)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EquationRecHndl print = Function("F")->FirstEqnHndl;
  ASSERT_NE(print, nullptr);
  // PRINT is stored as an assignment to print@ from a call, with a leading 0 argument and without
  // blanks.
  EXPECT_EQ(print->PEqn, "print@=print(0,'out.txt',x)");
  ASSERT_GE(print->NPols, 1);
  EXPECT_EQ(print->PolArray[0], CodeLocal);
}

}  // namespace

namespace {

// A loop of GOTOs alone evaluates nothing, yet Esc must still stop it.
TEST_F(FunctionModelTest, EndlessLoopInARoutineEndsWithTheAbortKey) {
  // The three loops are a REPEAT that computes something, a GOTO to its own line, and two GOTOs
  // that lead to each other. The last two never evaluate an expression, so a check for Esc made
  // only there would not be reached.
  const std::vector<std::vector<std::string>> models = {
      {"FUNCTION spin(x)", "  i := 0", "  REPEAT", "    i := i + 1", "  UNTIL (i < 0)", "  spin := i", "END",
       "y = spin(1)"},
      {"FUNCTION spin(x)", "10:  GOTO 10", "  spin := x", "END", "y = spin(1)"},
      {"FUNCTION spin(x)", "  spin := x", "10:  GOTO 20", "20:  GOTO 10", "END", "y = spin(1)"},
  };
  for (const auto& model : models) {
    SCOPED_TRACE(model[1]);
    Check(model);
    ASSERT_EQ(ErrorNo, 0) << Message();
    Cardinal now = 0;
    // Each reading moves the clock on by 100, so a poll that depends on elapsed time falls due
    // without real waiting. The function refers to the local variable now and must be removed
    // before that goes out of scope.
    SetTickSource([&now] { return now += 100; });
    // Two polls find nothing and the third finds Esc, so the loop has to keep polling and not look
    // just once.
    ui.inputs = {PolledInput::None, PolledInput::None, PolledInput::Escape};
    EvaluateEquation(MainBlock->FirstEqnHndl, 0);
    SetTickSource(nullptr);
    EXPECT_EQ(ErrorNo, 58) << Message();
    EXPECT_EQ(EvaluationNestingDepth(), 0);
    // The flag is global and would otherwise still be set when the next model is compiled and run.
    AbortFlag = false;
  }
}

}  // namespace
