// Seeded fuzzing of the program's readers: a deterministic mutator over a
// corpus of valid inputs, pure garbage besides, and the targets that feed
// the bytes to one reader each and say how it ended. Input number i of a
// seed is the same bytes on every run, so a finding is reproduced from
// (target, seed, i) alone, or from the saved bytes.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

namespace fuzz {

// How a reader ended on one input. Crashes and hangs are seen from outside
// (a signal, the timer): a target itself returns one of these.
enum class Outcome { Accepted, Refused, NonFinite };

struct Result {
  Outcome What = Outcome::Accepted;
  std::string Note;  // the refusal message or the value that was not finite
};

inline Result Accepted() { return {}; }
inline Result Refused(std::string note) { return {Outcome::Refused, std::move(note)}; }
inline Result NonFinite(std::string note) { return {Outcome::NonFinite, std::move(note)}; }

// The numbers written in text, read where each one starts (at most most).
std::vector<long double> NumbersIn(const std::string& text, std::size_t most = 4000);

// A small, fast generator; the whole state is one word.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1 (0 when n is 0).
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
  bool OneIn(unsigned n) { return Below(n) == 0; }
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[Below(v.size())]; }

 private:
  std::uint64_t state_;
};

struct Target {
  std::string Name;
  // What the target checks beyond crash and hang (the non-finite rule).
  std::string Checks;
  // Valid inputs the mutator starts from.
  std::function<std::vector<std::string>()> Seeds;
  // Runs the reader on the bytes.
  std::function<Result(const std::string&)> Run;
  // Words the mutator may insert (keywords of a text format); may be empty.
  std::vector<std::string> Words;
  // Inputs are cut to this many bytes.
  std::size_t MaxBytes = 16384;
  // Makes input i itself instead of the mutator (the model generator).
  std::function<std::string(Random&)> Generate;
};

// Runs the target on the bytes, the last alert forgotten first.
Result RunTarget(const Target& target, const std::string& bytes);

// Every target, in a fixed order.
const std::vector<Target>& Targets();
const Target* FindTarget(std::string_view name);

// Input number index of seed for the target: a mutated corpus entry, a
// splice of two, or garbage; the corpus is built once per process.
std::string MakeInput(const Target& target, std::uint64_t seed, std::uint64_t index);

// One mutation step on bytes (the corpus for splices).
void Mutate(std::string& bytes, const std::vector<std::string>& corpus, const std::vector<std::string>& words,
            Random& random);

// The per-process scratch file with the extension given (one per extension),
// rewritten in place; its folder is removed at exit.
std::string ScratchFile(std::string_view name);
void WriteScratch(const std::string& path, std::string_view bytes);
// The per-process scratch folder: below ZOV_FUZZ_SCRATCH when that names a
// folder, else in memory (/dev/shm) or the temporary folder. The folders of
// the user's processes that ended without removing theirs (an input that
// aborted) are removed when it is made.
const std::string& ScratchFolder();
// Stands for the scratch folder in a seed: seeds are written to files and
// read by processes of other scratch folders.
constexpr std::string_view ScratchPlaceholder = "{scratch}";

// The engine state every target starts from: quiet, no windows, "." as the
// decimal separator, the program and working folders below the scratch
// folder (ScratchProgramFolder, ScratchWorkingFolder).
void PrepareProcess();
std::string ScratchProgramFolder();
// The text of the last alert shown (targets empty it before a read).
std::string& LastAlert();
std::string ScratchWorkingFolder();

// The whole file; empty when it cannot be read.
std::string FileBytes(const std::string& path);
// The source tree's folder (examples, data).
std::string SourcePath(std::string_view relative);

// The random model-language generator: mostly valid models.
std::string GenerateModel(Random& random);

inline bool Finite(Extended v) { return std::isfinite(static_cast<long double>(v)); }

}  // namespace fuzz
