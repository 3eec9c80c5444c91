// Speed of the table functions of equations on a Lookup table of 100000 rows:
// INTERPOLATE (bisection over the searched column), LOOKUPROW and LOOKUP.
// Prints evaluations per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchCode.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/PostfixCode.h"
#include "core/StringPool.h"
#include "solver/Evaluator.h"
#include "tables/TableStore.h"

namespace {

// x = code(arguments...), the sub-code first.
std::unique_ptr<EquationRec> Call(Integer code, std::initializer_list<Extended> arguments) {
  // Builds the equation in postfix order: the left side as variable 1, the arguments as constants
  // in the order given, the function code, then the equals sign. LOOKUP thus becomes variable 1,
  // 1, -1, 5000.5, first, 1, CodeLookup, OpEquals.
  auto e = std::make_unique<EquationRec>();
  Emit(*e, CodeVariable);
  Emit(*e, 1);
  for (Extended a : arguments) EmitConst(*e, a);
  Emit(*e, code);
  Emit(*e, OpEquals);
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  const long iterations = argc > 1 ? std::atol(argv[1]) : 200000;
  constexpr Integer Rows = 100000;
  auto block = std::make_unique<BlockRec>();
  // Both globals only borrow the block; the unique_ptr owns it.
  MainBlock = CurrentBlock = block.get();
  auto* x = new VariableRec;
  x->Name = "X";
  x->InUse = 1;
  // Slot 0 stays unused, so that X sits at index 1, the operand Call emits.
  block->Variable.resize(2);
  block->Variable[1] = x;
  block->NVars = 1;

  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "T", Rows, 2);
  for (Integer r = 1; r <= Rows; ++r) {
    // Row 3 holds 1.5 and 2.25. The first column rises strictly, as a bisection over it requires.
    t->FirstLink->Data[r - 1] = r * 0.5L;
    t->FirstLink->Next->Data[r - 1] = r * 0.5L * r * 0.5L;
  }
  const Extended first = InternString("#1"), second = InternString("#2");
  // The sought values fall between rows: 12345.25 lies halfway between row 24690 (12345) and row
  // 24691 (12345.5), and 23456.7 between rows 46913 and 46914, so no search can end on an exact
  // match.
  struct Case {
    const char* name;
    std::unique_ptr<EquationRec> eqn;
  } cases[] = {
      {"INTERPOLATE", Call(CodeInterpolate, {3, -1, second, first, 1, 12345.25L})},
      {"LOOKUPROW  ", Call(CodeLookupRow, {1, -1, first, 1, 23456.7L})},
      {"LOOKUP     ", Call(CodeLookup, {1, -1, 5000.5L, first, 1})},
  };
  // Volatile, so the compiler has to keep the evaluations whose sum goes here.
  volatile Extended sink = 0;
  for (Case& c : cases) {
    ClearErrorState();
    auto start = std::chrono::steady_clock::now();
    for (long k = 0; k < iterations; ++k) sink = sink + EvaluateEquation(c.eqn.get(), 0);
    std::chrono::duration<double> secs = std::chrono::steady_clock::now() - start;
    if (ErrorNo > 0) {
      std::printf("%s failed with error %d\n", c.name, static_cast<int>(ErrorNo));
      return 1;
    }
    std::printf("%s on %d rows: %.0f evaluations per second\n", c.name, static_cast<int>(Rows),
                iterations / secs.count());
  }
  CloseAllTableStores();
  // Cleared before the block is destroyed on return, so neither global is left dangling.
  MainBlock = CurrentBlock = nullptr;
  return 0;
}
