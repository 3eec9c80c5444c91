// Folds the lines of a loop in a log: once a block of up to MaxPeriod lines
// has come WrittenPasses times in a row, its further passes are written no
// more and only counted, so that a macro going round for hours leaves a log
// of a few lines while a short loop reads as it ran. The lines written, read
// with their counts, give back every line that came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class TRepeatedLines {
 public:
  static constexpr std::size_t MaxPeriod = 8;
  static constexpr std::size_t WrittenPasses = 10;

  // The lines to write for this one: none while it repeats the block above,
  // else the count of a repetition it ends, what was left of that block's
  // pass, and the line itself.
  std::vector<std::string> Take(std::string_view line);
  // The count of a repetition still open and the rest of its pass: written
  // before the log ends or a line must stand on its own.
  std::vector<std::string> Flush();
  // A line written as it is (after Flush), never folded away.
  void Written(std::string_view line);

 private:
  std::deque<std::string> written_;  // the last lines written, enough for the longest block's passes
  std::size_t period_ = 0;           // the block's length, 0 while nothing repeats
  std::size_t at_ = 0;               // lines of the current pass seen
  std::uint64_t passes_ = 0;         // whole passes left out
};

// "(the line above was repeated n more times)" and the like.
std::string RepeatedLinesNote(std::size_t lines, std::uint64_t times);
