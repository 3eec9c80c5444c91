// zov_libfuzzer: one target of this folder under clang's coverage-guided
// libFuzzer with the address and undefined-behaviour sanitizers (built with
// ZOV_LIBFUZZER; in the other builds this file is empty). scripts/libfuzz.sh
// builds and runs it:
//   ZOV_FUZZ_TARGET=<target> zov_libfuzzer [libFuzzer options] [corpus folders]
//   ZOV_FUZZ_TARGET=<target> ZOV_FUZZ_WRITE_SEEDS=<folder> zov_libfuzzer
// The second form writes the target's seeds (or, for a generated target, a
// few generated inputs) as files of the folder and ends. A non-finite
// success aborts, so that libFuzzer keeps its input as a finding.
#ifdef ZOV_LIBFUZZER

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"

namespace {

const fuzz::Target* chosen = nullptr;

void WriteSeeds(const std::string& folder) {
  std::vector<std::string> seeds = chosen->Seeds ? chosen->Seeds() : std::vector<std::string>{};
  if (seeds.empty() && chosen->Generate) {
    fuzz::Random random(1);
    for (int k = 0; k < 64; ++k) seeds.push_back(chosen->Generate(random));
  }
  int written = 0;
  for (std::size_t k = 0; k < seeds.size(); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/seed-%05zu", k);
    std::ofstream out(folder + name, std::ios::binary);
    out << seeds[k].substr(0, chosen->MaxBytes);
    if (out) ++written;
  }
  std::printf("%d seeds of %s written to %s\n", written, chosen->Name.c_str(), folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* name = std::getenv("ZOV_FUZZ_TARGET");
  chosen = name != nullptr ? fuzz::FindTarget(name) : nullptr;
  if (chosen == nullptr) {
    std::fprintf(stderr, "ZOV_FUZZ_TARGET names no target; the targets are:\n");
    for (const fuzz::Target& t : fuzz::Targets()) std::fprintf(stderr, "  %s\n", t.Name.c_str());
    std::exit(2);
  }
  fuzz::PrepareProcess();
  if (const char* folder = std::getenv("ZOV_FUZZ_WRITE_SEEDS")) {
    WriteSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), std::min(size, chosen->MaxBytes));
  const fuzz::Result r = fuzz::RunTarget(*chosen, bytes);
  if (r.What == fuzz::Outcome::NonFinite) {
    std::fprintf(stderr, "non-finite success (%s): %s\n", chosen->Checks.c_str(), r.Note.c_str());
    std::abort();
  }
  return 0;
}

#endif
