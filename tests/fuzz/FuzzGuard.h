// What happens when an input kills the process or runs past its time: the
// input is saved under the results folder as
// <target>-<crash|hang>-<seed>-<index>.bin, a line
// "STOP <kind> <index> <execs> <accepted> <refused> <nonfinite>" goes to
// standard output, and the process ends with status 3.
#pragma once

#include <cstdint>
#include <string>

namespace fuzz {

struct GuardCounts {
  std::uint64_t Execs = 0, Accepted = 0, Refused = 0, NonFinite = 0;
};

// Installs the signal handlers (on their own stack: a stack overflow is a
// crash too). resultsFolder may be empty: nothing is saved.
void InstallGuard(const std::string& target, std::uint64_t seed, const std::string& resultsFolder);
// The input about to run, and the processor time it may take (a busy machine
// makes no hang); the bytes must live until Disarm.
void Arm(std::uint64_t index, const std::string& bytes, double seconds);
void Disarm();
GuardCounts& Counts();
// Saves bytes as <target>-<kind>-<seed>-<index>.bin in the results folder.
void SaveFinding(const char* kind, std::uint64_t index, const std::string& bytes);

}  // namespace fuzz
