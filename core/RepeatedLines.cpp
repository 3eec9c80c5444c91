/*
 * Take compares each line with the one expected next in the repeating block, and a mismatch makes
 * Flush close the repetition before the line is looked at afresh. While lines are being folded
 * written_ stays unchanged, so its last period_ lines remain the block.
 */
#include "core/RepeatedLines.h"

#include <algorithm>

std::string RepeatedLinesNote(std::size_t lines, std::uint64_t times) {
  const std::string what = lines == 1 ? "the line above was" : "the " + std::to_string(lines) + " lines above were";
  return "(" + what + " repeated " + std::to_string(times) + (times == 1 ? " more time)" : " more times)");
}

void TRepeatedLines::Written(std::string_view line) {
  written_.emplace_back(line);
  while (written_.size() > MaxPeriod * WrittenPasses) written_.pop_front();
}

std::vector<std::string> TRepeatedLines::Flush() {
  std::vector<std::string> out;
  if (period_ == 0) return out;
  const std::size_t first = written_.size() - period_;
  // Copied before Written below, which may drop lines from the front and shift positions.
  std::vector<std::string> rest(written_.begin() + std::ptrdiff_t(first),
                                written_.begin() + std::ptrdiff_t(first + at_));
  if (passes_ > 0) out.push_back(RepeatedLinesNote(period_, passes_));
  out.insert(out.end(), rest.begin(), rest.end());
  period_ = 0;
  at_ = 0;
  passes_ = 0;
  for (const std::string& line : out) Written(line);
  return out;
}

std::vector<std::string> TRepeatedLines::Take(std::string_view line) {
  if (period_ > 0) {
    if (written_[written_.size() - period_ + at_] == line) {
      if (++at_ == period_) {
        at_ = 0;
        ++passes_;
      }
      return {};
    }
  }
  std::vector<std::string> out = Flush();
  const std::size_t size = written_.size();
  // The shortest period wins: ten equal lines fold as period 1, not 2.
  for (std::size_t p = 1; p <= MaxPeriod && p * WrittenPasses <= size; ++p) {
    if (written_[size - p] != line) continue;
    // The last passes written are all the same block.
    const auto passes = written_.end() - std::ptrdiff_t(p * WrittenPasses);
    if (!std::equal(passes + std::ptrdiff_t(p), written_.end(), passes)) continue;
    period_ = p;
    // This line already opens an unwritten pass; with period 1 it is a whole one.
    at_ = 1;
    if (at_ == period_) {
      at_ = 0;
      passes_ = 1;
    }
    return out;
  }
  Written(line);
  out.emplace_back(line);
  return out;
}
