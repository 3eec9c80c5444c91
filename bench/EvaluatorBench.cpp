// Evaluation speed of the postfix evaluator and of the compact form Newton
// uses: one equation of 50 operators on block variables and constants,
// evaluated repeatedly as the solver does for residuals and Jacobian
// columns. Prints evaluations per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchCode.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/PostfixCode.h"
#include "solver/CompactCode.h"
#include "solver/Evaluator.h"
#include "solver/SafeEvaluate.h"

namespace {

// x0 = ((((v1 op c1) op v2) op c2) ...) with 48 binary operators on the right,
// one unary minus, and the "=".
void BuildEquation(EquationRec& e, BlockRec& block) {
  // Indexed by k % 4, so even k adds or subtracts a variable and odd k multiplies or divides by a
  // constant. The constants run from 1.01 to 1.47, so no division is by zero.
  const Integer ops[] = {OpAdd, OpMultiply, OpSubtract, OpDivide};
  Emit(e, CodeVariable);
  Emit(e, 1);
  Emit(e, CodeVariable);
  Emit(e, 2);
  for (int k = 0; k < 48; ++k) {
    if (k % 2 == 0) {
      Emit(e, CodeVariable);
      // Indices run from 3 to 22 and then wrap: k = 0 gives 3, k = 38 gives 22, k = 40 gives 3
      // again. They must stay within the variables main creates.
      Emit(e, 2 + (k / 2) % 20 + 1);
    } else {
      EmitConst(e, 1.0L + k / 100.0L);
    }
    Emit(e, ops[k % 4]);
  }
  // Two values are left by now, variable 1 and the accumulated right side. The minus applies to
  // the latter, and the "=" then joins both.
  Emit(e, OpNegate);
  Emit(e, OpEquals);
  (void)block;
}

}  // namespace

int main(int argc, char** argv) {
  long iterations = argc > 1 ? std::atol(argv[1]) : 2000000;
  auto block = std::make_unique<BlockRec>();
  MainBlock = CurrentBlock = block.get();
  for (Integer n = 1; n <= 24; ++n) {
    auto* v = new VariableRec;
    v->Name = "V" + std::to_string(n);
    v->Value = 1.0L + n / 7.0L;
    v->InUse = 1;
    block->Variable[n] = v;
    block->NVars = static_cast<SmallInt>(n);
  }
  auto eqn = std::make_unique<EquationRec>();
  BuildEquation(*eqn, *block);
  Integer operators = 0;
  for (std::size_t k = 0; k < eqn->PolArray.size(); ++k) {
    Integer el = eqn->PolArray[k];
    // The element after CodeVariable is an index, which could otherwise be counted as an operator.
    if (el == CodeVariable)
      ++k;  // its operand
    else if (el >= OpAdd && el <= OpPower)
      ++operators;
  }

  ClearErrorState();
  // Volatile, so the compiler cannot drop evaluations whose results are otherwise unused.
  volatile Extended sink = 0;
  // Untimed warm-up before the first measurement.
  for (int k = 0; k < 10000; ++k) sink = sink + EvaluateEquation(eqn.get(), 0);

  const CompactFormNo compact = MakeCompactForm(*eqn, block.get());
  enum Way { Plain, Guarded, Compact, GuardedCompact };
  auto run = [&](Way way) {
    auto start = std::chrono::steady_clock::now();
    for (long k = 0; k < iterations; ++k) {
      // Variable 1 occurs only as the left side, so each pass changes the residual; the value
      // cycles through 0 to 1023.
      block->Variable[1]->Value = static_cast<Extended>(k & 1023);
      switch (way) {
        case Plain: sink = sink + EvaluateEquation(eqn.get(), 0); break;
        case Guarded: sink = sink + SafeEvaluate(eqn.get()); break;
        case Compact: sink = sink + EvaluateEquationCompact(eqn.get(), compact); break;
        case GuardedCompact: sink = sink + SafeEvaluateCompact(eqn.get(), compact); break;
      }
    }
    std::chrono::duration<double> secs = std::chrono::steady_clock::now() - start;
    return iterations / secs.count();
  };
  double plain = run(Plain);
  double guarded = run(Guarded);
  // A compact form number of 0 means there is none to run, and the rate is printed as 0.
  double compactPlain = compact != 0 ? run(Compact) : 0;
  double compactGuarded = compact != 0 ? run(GuardedCompact) : 0;
  // Tested once after all runs, which keeps the check out of the timed loops.
  if (ErrorNo > 0) {
    std::printf("evaluation failed with error %d\n", static_cast<int>(ErrorNo));
    return 1;
  }
  std::printf("equation of %d operators (%d code elements)\n", static_cast<int>(operators),
              static_cast<int>(eqn->NPols));
  std::printf("EvaluateEquation: %.0f evaluations per second\n", plain);
  std::printf("SafeEvaluate:     %.0f evaluations per second\n", guarded);
  std::printf("compact form:     %.0f evaluations per second\n", compactPlain);
  std::printf("guarded compact:  %.0f evaluations per second\n", compactGuarded);
  // The globals only borrow the block, which its unique_ptr frees on return.
  MainBlock = CurrentBlock = nullptr;
  return 0;
}
