/*
 * Checks that folding the repeated lines of a log loses nothing. Fold runs a list of lines through
 * TRepeatedLines, and Unfold expands the written counts again without using that class, so the
 * tests can compare the result with the input. The first test sets exact outputs for chosen loops,
 * the second tries random and very long ones, and the last goes through the macro log's global
 * state, which it sets up and puts back itself.
 */
#include "core/RepeatedLines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "support/TempFolder.h"

namespace {

// Take hands back the lines ready to be written so far. Flush must come last, since a loop still
// open at the end has its count only there.
std::vector<std::string> Fold(const std::vector<std::string>& lines) {
  TRepeatedLines repeats;
  std::vector<std::string> written;
  for (const std::string& line : lines)
    for (std::string& out : repeats.Take(line)) written.push_back(std::move(out));
  for (std::string& out : repeats.Flush()) written.push_back(std::move(out));
  return written;
}

// The lines a folded log stands for: a note repeats the lines above it (each
// as it stands for lines itself) the number of times it gives.
std::vector<std::string> Unfold(const std::vector<std::string>& written) {
  // One entry for each written line, holding the original lines it stands for. A note gets one
  // entry too, however much it expands to, so the line counts in later notes still match.
  std::vector<std::vector<std::string>> meaning;
  for (const std::string& line : written) {
    std::size_t lines = 0, times = 0;
    if (line.starts_with("(the line above was repeated ")) {
      lines = 1;
      // The text before the number is 29 characters long, and strtoull stops at the space after
      // the digits.
      times = std::strtoull(line.c_str() + 29, nullptr, 10);
    } else if (line.starts_with("(the ") && line.find(" lines above were repeated ") != std::string::npos) {
      lines = std::strtoull(line.c_str() + 5, nullptr, 10);
      times = std::strtoull(line.c_str() + line.find("repeated ") + 9, nullptr, 10);
    }
    if (lines == 0) {
      meaning.push_back({line});
      continue;
    }
    // The returned text differs from the input, so the caller's comparison fails and shows the bad
    // note.
    if (lines > meaning.size()) return {"a note counts lines that are not there: " + line};
    std::vector<std::string> block;
    // For X, S passed 13 times, the 20 written lines are followed by a note of 2 lines and 3
    // times: the last two entries give X, S, and three copies bring the total to 26 lines.
    for (std::size_t i = meaning.size() - lines; i < meaning.size(); ++i)
      block.insert(block.end(), meaning[i].begin(), meaning[i].end());
    std::vector<std::string> repeated;
    for (std::size_t n = 0; n < times; ++n) repeated.insert(repeated.end(), block.begin(), block.end());
    meaning.push_back(repeated);
  }
  std::vector<std::string> all;
  for (const auto& part : meaning) all.insert(all.end(), part.begin(), part.end());
  return all;
}

using Lines = std::vector<std::string>;

// The lines, n times, and then the ones after.
Lines Passes(const Lines& block, int n, const Lines& after = {}) {
  Lines lines;
  for (int i = 0; i < n; ++i) lines.insert(lines.end(), block.begin(), block.end());
  lines.insert(lines.end(), after.begin(), after.end());
  return lines;
}

// Only whole passes are counted: 12 passes of X, S and a lone X give 10 written passes, a count of
// 2, and the X as a plain line.
TEST(RepeatedLines, ALongLoopIsWrittenTenTimesAndCounted) {
  struct Case {
    const char* what;
    Lines in, out;
  } cases[] = {
      {"one line", Passes({"X = X+1"}, 14, {"end"}),
       Passes({"X = X+1"}, 10, {"(the line above was repeated 4 more times)", "end"})},
      {"once more", Passes({"A"}, 11, {"B"}), Passes({"A"}, 10, {"(the line above was repeated 1 more time)", "B"})},
      {"a short loop reads as it ran", Passes({"A"}, 10, {"B"}), Passes({"A"}, 10, {"B"})},
      {"two lines", Passes({"X", "S"}, 13, {"end"}),
       Passes({"X", "S"}, 10, {"(the 2 lines above were repeated 3 more times)", "end"})},
      {"a pass cut short", Passes({"X", "S"}, 12, {"X", "end"}),
       Passes({"X", "S"}, 10, {"(the 2 lines above were repeated 2 more times)", "X", "end"})},
      {"open at the end", Passes({"A"}, 12), Passes({"A"}, 10, {"(the line above was repeated 2 more times)"})},
      {"lines that recur without a loop", Passes({"A", "B", "A", "C"}, 3), Passes({"A", "B", "A", "C"}, 3)},
      {"a block longer than folded", Passes({"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 12),
       Passes({"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 12)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fold(c.in), c.out) << c.what;
    EXPECT_EQ(Unfold(Fold(c.in)), c.in) << c.what;
  }
}

// Whatever comes, the log read with its counts gives back every line in
// order, and an endless loop leaves a log that stays short.
TEST(RepeatedLines, FoldedLogsGiveBackEveryLine) {
  // A fixed seed gives the same rounds on each run, so a failing round number can be reproduced.
  std::mt19937 random(20260108);
  for (int round = 0; round < 400; ++round) {
    Lines in;
    // With at most four letters, neighbouring blocks often match by chance, which tests where a
    // loop begins and ends. A length of 0 tests the empty log.
    const int letters = 1 + int(random() % 4);
    const int length = int(random() % 200);
    while (int(in.size()) < length) {
      // Runs of a short block, as loops make, between stray lines.
      Lines block(1 + random() % 5);
      for (std::string& line : block) line = std::string(1, char('A' + random() % letters));
      const int passes = 1 + int(random() % 25);
      for (int n = 0; n < passes; ++n) in.insert(in.end(), block.begin(), block.end());
    }
    ASSERT_EQ(Unfold(Fold(in)), in) << "round " << round;
  }
  for (const Lines& block : {Lines{"X = X+1"}, Lines{"X = X+1", "Solving m.zov"}, Lines{"a", "b", "a", "c"}}) {
    Lines in;
    for (int n = 0; n < 5000; ++n) in.insert(in.end(), block.begin(), block.end());
    // The bound depends on the block and not on the 5000 passes: with ten written passes, a
    // two-line block may take 11 * 2 + 1 = 23 lines.
    EXPECT_LE(Fold(in).size(), (TRepeatedLines::WrittenPasses + 1) * block.size() + 1) << block[0];
  }
}

// The macro log folds its loops, and a log at its limit takes no more lines
// but the run's closing ones.
TEST(RepeatedLines, TheMacroLogFoldsLoopsAndHoldsItsLimit) {
  TempFolder temp;
  MacroLogFile = temp.Path("run.log");
  MacroLogOpen = true;
  temp.Write("run.log", "Starting\n");
  // 9 is the size in bytes of the "Starting" line with its newline, already in the file.
  StartMacroLogLines(9);
  for (int n = 0; n < 1000; ++n) LogLine("X = X + 1");
  LogClosingLine("Stopping at: now");
  std::string tenTimes;
  for (int n = 0; n < 10; ++n) tenTimes += "X = X + 1\n";
  EXPECT_EQ(temp.Read("run.log"),
            "Starting\n" + tenTimes + "(the line above was repeated 990 more times)\nStopping at: now\n");

  temp.Write("run.log", "Starting\n");
  StartMacroLogLines(9);
  SetMacroLogLimit(200);
  // No two of these lines are equal, so nothing folds and the log really grows to its limit.
  for (int n = 0; n < 1000; ++n) LogLine("X = " + std::to_string(n));
  LogClosingLine("*** Error *** stopped");
  LogClosingLine("Stopping at: now");
  // The limit outlives this test, so it is put back before the checks.
  SetMacroLogLimit(DefaultMacroLogLimit);
  const std::string log = temp.Read("run.log");
  // Room for the 200 bytes, the 67 of the limit's note and the 39 of the two closing lines, 306 in
  // all, but not for many lines past the limit.
  EXPECT_LT(log.size(), 400u) << log;
  EXPECT_NE(log.find("X = 10\n"), std::string::npos) << log;
  EXPECT_NE(log.find("(the log reached its limit of 200 bytes: later lines are left out)\n*** Error *** stopped\n"
                     "Stopping at: now\n"),
            std::string::npos)
      << log;
  MacroLogOpen = false;
  MacroLogFile.clear();
}

}  // namespace
