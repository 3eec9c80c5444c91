// The heap a model holds once it is compiled and solved, by component: the
// equation records with their code, constants and text, the variable records,
// and the rest (name index, Jacobian, block arrays ...), from the allocator's
// own count of bytes in use, after the last phase of the solve. A chunk is counted as the allocator holds it
// (usable size plus its header). Prints; asserts nothing.
// Usage: zov_bench_records MODEL
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchSolve.h"

namespace {

std::size_t Chunk(const void* p) { return p == nullptr ? 0 : malloc_usable_size(const_cast<void*>(p)) + sizeof(std::size_t); }

template <class V>
std::size_t VectorChunk(const V& v) {
  return v.capacity() == 0 ? 0 : Chunk(v.data());
}

// The record's side record, for records that have one.
template <class R>
const void* SideOf(const R& r) {
  if constexpr (requires { r.ExtrasIfAny(); })
    return r.ExtrasIfAny();
  else
    return nullptr;
}

struct Census {
  long equations = 0, variables = 0;
  std::size_t eqnRecords = 0, eqnSides = 0, code = 0, constants = 0, constantUnits = 0, strings = 0, texts = 0;
  std::size_t varRecords = 0, varSides = 0;
  std::size_t inUse = 0;
};

// A block of constants shared by several records counts once.
std::size_t ConstantsChunk(const ConstantArray& a, std::unordered_set<const void*>& seen) {
  if (a.Shared() && !seen.insert(a.Block()).second) return 0;
  return a.capacity() == 0 ? 0 : Chunk(a.Block());
}

// Blocks the allocator mapped by themselves (large arrays) count too.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

Census Take(std::size_t idle) {
  Census c;
  std::unordered_set<const void*> seenConstants;
  c.inUse = HeapInUse() - idle;
  for (BlockRec* block : BlockList) {
    if (block == nullptr) continue;
    for (EquationRecHndl e = block->FirstEqnHndl; e != nullptr; e = e->NextEqn) {
      ++c.equations;
      c.eqnRecords += Chunk(e);
      c.eqnSides += Chunk(SideOf(*e));
      c.code += VectorChunk(e->PolArray);
      c.constants += ConstantsChunk(e->ConArray, seenConstants);
      c.constantUnits += VectorChunk(e->ConUnitsArray);
      c.strings += VectorChunk(e->StrArray);
      if (e->PEqn.capacity() > 15) c.texts += Chunk(e->PEqn.data());
    }
    for (Integer i = 1; i <= block->NVars; ++i) {
      const VariableRec* v = block->Variable[static_cast<std::size_t>(i)];
      if (v == nullptr) continue;
      ++c.variables;
      c.varRecords += Chunk(v);
      c.varSides += Chunk(SideOf(*v));
    }
  }
  return c;
}

void Print(const Census& c) {
  auto mb = [](std::size_t b) { return static_cast<double>(b) / 1048576.0; };
  std::printf("heap in use beyond idle %.2f MB  (%ld equations, %ld variables)\n", mb(c.inUse), c.equations,
              c.variables);
  const std::size_t eqnTotal = c.eqnRecords + c.eqnSides + c.code + c.constants + c.constantUnits + c.strings + c.texts;
  std::printf("  equation records %.2f MB (%.0f B each)  side records %.2f MB\n", mb(c.eqnRecords),
              c.equations ? static_cast<double>(c.eqnRecords) / static_cast<double>(c.equations) : 0.0, mb(c.eqnSides));
  std::printf("  code %.2f  constants %.2f  constant units %.2f  strings %.2f  texts %.2f MB\n", mb(c.code),
              mb(c.constants), mb(c.constantUnits), mb(c.strings), mb(c.texts));
  std::printf("  per equation in all %.0f B\n",
              c.equations ? static_cast<double>(eqnTotal) / static_cast<double>(c.equations) : 0.0);
  std::printf("  variable records %.2f MB (%.0f B each)  side records %.2f MB\n", mb(c.varRecords),
              c.variables ? static_cast<double>(c.varRecords) / static_cast<double>(c.variables) : 0.0,
              mb(c.varSides));
  std::printf("  rest (name index, Jacobian, block arrays ...) %.2f MB\n",
              mb(c.inUse - eqnTotal - c.varRecords - c.varSides));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zov_bench_records MODEL\n");
    return 2;
  }
  std::string text;
  std::vector<std::string> lines;
  if (!bench::ReadModelLines(argv[1], text, lines)) return 2;

  const std::size_t idle = HeapInUse();
  Census census;
  // After the last phase that ran: the Newton solve, or the passes that solved it all.
  const bench::SolveRun run = bench::SolveLines(lines, [&](bench::Phase) { census = Take(idle); });
  std::printf("model %s  iterations %d  bits %016llx\n", argv[1], run.iterations,
              static_cast<unsigned long long>(run.bits));
  Print(census);
  return 0;
}
