// zov_fuzz, the driver of scripts/fuzz.sh (built from this folder with
// ZOV_FUZZ_DRIVER; in the test executable this file is empty):
//   zov_fuzz list
//   zov_fuzz <target> <seed> <first> <count> <results folder> [seconds per input]
//   zov_fuzz repro <target> <file>
//   zov_fuzz show <target> <seed> <index> [file to save the input to]
// A run ends with "DONE <execs> <accepted> <refused> <nonfinite>", or at a
// crash or hang with the STOP line of FuzzGuard.h; the script starts it again
// after that input.
#ifdef ZOV_FUZZ_DRIVER

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "fuzz/FuzzCore.h"
#include "fuzz/FuzzGuard.h"

namespace {

const char* OutcomeName(fuzz::Outcome o) {
  switch (o) {
    case fuzz::Outcome::Accepted: return "accepted";
    case fuzz::Outcome::Refused: return "refused";
    default: return "non-finite";
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: zov_fuzz list\n"
               "       zov_fuzz <target> <seed> <first> <count> <results folder> [seconds per input]\n"
               "       zov_fuzz repro <target> <file>\n"
               "       zov_fuzz show <target> <seed> <index> [file]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fuzz;
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    for (const Target& t : Targets()) std::printf("%s\t%s\n", t.Name.c_str(), t.Checks.c_str());
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "repro") == 0) {
    const Target* target = FindTarget(argv[2]);
    if (!target) return Usage();
    PrepareProcess();
    const std::string bytes = FileBytes(argv[3]);
    InstallGuard(target->Name, 0, "");
    Arm(0, bytes, 5.0);
    const Result r = RunTarget(*target, bytes);
    Disarm();
    std::printf("%s %s\n", OutcomeName(r.What), r.Note.c_str());
    return r.What == Outcome::NonFinite ? 1 : 0;
  }
  if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "show") == 0) {
    const Target* target = FindTarget(argv[2]);
    if (!target) return Usage();
    PrepareProcess();
    const std::string bytes = MakeInput(*target, std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10));
    if (argc == 6) std::ofstream(argv[5], std::ios::binary) << bytes;
    InstallGuard(target->Name, 0, "");
    const Result r = RunTarget(*target, bytes);
    std::printf("%zu bytes: %s %s\n", bytes.size(), OutcomeName(r.What), r.Note.c_str());
    return r.What == Outcome::NonFinite ? 1 : 0;
  }
  if (argc < 6) return Usage();
  const Target* target = FindTarget(argv[1]);
  if (!target) return Usage();
  const std::uint64_t seed = std::strtoull(argv[2], nullptr, 10);
  const std::uint64_t first = std::strtoull(argv[3], nullptr, 10);
  const std::uint64_t count = std::strtoull(argv[4], nullptr, 10);
  const std::string results = argv[5];
  const double seconds = argc > 6 ? std::atof(argv[6]) : 5.0;

  PrepareProcess();
  InstallGuard(target->Name, seed, results);
  GuardCounts& c = Counts();
  for (std::uint64_t i = first; i < first + count; ++i) {
    const std::string bytes = MakeInput(*target, seed, i);
    Arm(i, bytes, seconds);
    const Result r = RunTarget(*target, bytes);
    Disarm();
    ++c.Execs;
    if (r.What == Outcome::Accepted) ++c.Accepted;
    if (r.What == Outcome::Refused) ++c.Refused;
    if (r.What == Outcome::NonFinite) {
      // A reader that lets every NaN through would fill the disk: the first
      // findings of each driver are kept, the rest only counted.
      if (++c.NonFinite <= 20) SaveFinding("nonfinite", i, bytes);
      if (c.NonFinite <= 500)
        std::ofstream(results + "/" + target->Name + "-nonfinite.txt", std::ios::app)
            << seed << " " << i << " " << r.Note << "\n";
    }
  }
  std::printf("DONE %llu %llu %llu %llu\n", static_cast<unsigned long long>(c.Execs),
              static_cast<unsigned long long>(c.Accepted), static_cast<unsigned long long>(c.Refused),
              static_cast<unsigned long long>(c.NonFinite));
  std::fflush(stdout);
  // The engine's exit-time clean-up is not what is being tested.
  std::error_code ec;
  std::filesystem::remove_all(ScratchFolder(), ec);
  std::_Exit(0);
}

#endif
