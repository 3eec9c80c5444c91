#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compiler/EquationRecords.h"
#include "compiler/TextCensus.h"

namespace {

// A seeded stream of line characters: mostly the ones the census looks for,
// now and then any byte at all.
class LineMaker {
 public:
  explicit LineMaker(std::uint64_t seed) : state_(seed) {}

  unsigned Below(unsigned n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((state_ >> 33) % n);
  }
  std::string Line(unsigned longest) {
    static const char alphabet[] = "[[]] \xB7\xB7'\x01\rCcTx1+=(),;$^/-*";
    std::string line;
    const unsigned n = Below(longest + 1);
    for (unsigned k = 0; k < n; ++k)
      line += Below(8) == 0 ? static_cast<char>(Below(256)) : alphabet[Below(sizeof alphabet - 1)];
    return line;
  }

 private:
  std::uint64_t state_;
};

void ExpectSameCensus(const LineCensus& fast, const LineCensus& plain, const std::string& line) {
  EXPECT_EQ(fast.controls, plain.controls) << line;
  EXPECT_EQ(fast.quote, plain.quote) << line;
  EXPECT_EQ(fast.blank, plain.blank) << line;
  EXPECT_EQ(fast.letterC, plain.letterC) << line;
  EXPECT_EQ(fast.bracket, plain.bracket) << line;
  EXPECT_EQ(fast.subscriptBlank, plain.subscriptBlank) << line;
}

// Lines of every length around the sixteen-character pieces, groups open
// across pieces and closed in them, nested, unclosed, and "]" alone.
TEST(TextCensus, TakenAtOnceAsACharacterAtATime) {
  LineMaker maker(20261215);
  for (int round = 0; round < 20000; ++round) {
    const std::string line = maker.Line(round % 4 == 0 ? 70 : 40);
    ExpectSameCensus(TakeLineCensus(line), TakeLineCensusPlainly(line), line);
    // The same characters at another alignment.
    const std::string shifted = "x" + line;
    ExpectSameCensus(TakeLineCensus(std::string_view(shifted).substr(1)), TakeLineCensusPlainly(line), line);
  }
  const struct {
    const char* line;
    bool subscriptBlank;
  } cases[] = {
      {"T[1]-2*T[2] = 300 ", false},
      {"] [1] ", false},
      {"x[1234567890123456 ]", true},
      {"x[12345678901234] 7", false},
      {"A[B[1]\xB7] = 2", true},
      {"A[1 = 2", true},  // unclosed: the marking looks and changes nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TakeLineCensus(c.line).subscriptBlank, c.subscriptBlank) << c.line;
    EXPECT_EQ(TakeLineCensusPlainly(c.line).subscriptBlank, c.subscriptBlank) << c.line;
  }
}

// The clean-up leaves the subscripts alone when the census finds no blank
// in them and no quote: the marking would have changed nothing.
TEST(TextCensus, NoSubscriptBlankMeansNothingToMark) {
  LineMaker maker(777);
  int unchanged = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string line = maker.Line(40);
    const LineCensus census = TakeLineCensus(line);
    std::string marked = line;
    MarkSubscriptBlanks(marked);
    if (!census.quote && !census.subscriptBlank) {
      EXPECT_EQ(marked, line);
      ++unchanged;
    }
  }
  EXPECT_GT(unchanged, 1000);  // the case is met often, not by chance alone
}

TEST(TextCensus, PairStopsAreFoundAsTheirDefinitionSays) {
  LineMaker maker(4242);
  for (char separator : {',', ';'}) {
    for (int round = 0; round < 20000; ++round) {
      char block[16];
      for (char& c : block) c = static_cast<char>(maker.Below(256));
      EXPECT_EQ(PairStopCandidates(block, separator), PairStopCandidatesPlainly(block, separator));
    }
    // Every byte at every place.
    for (int byte = 0; byte < 256; ++byte) {
      for (int at = 0; at < 16; ++at) {
        char block[16] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
        block[at] = static_cast<char>(byte);
        ASSERT_EQ(PairStopCandidates(block, separator), PairStopCandidatesPlainly(block, separator))
            << byte << " at " << at;
      }
    }
  }
}

// Blanks taken out sixteen characters at a time as one at a time: the text
// kept, the blanks counted at the start and the stop at a blank between two
// names, in lines of every length (past the room on the stack too), blanks
// in runs, at either end and around the complex mode's "<".
TEST(TextCensus, BlanksRemovedAsOneAtATime) {
  LineMaker maker(31337);
  static const char alphabet[] = "     ab_1+-*/=()<,;^.xY9";
  int stopped = 0;
  for (int round = 0; round < 30000; ++round) {
    std::string line;
    const unsigned n = round % 50 == 0 ? 480 + maker.Below(80) : maker.Below(70);
    for (unsigned k = 0; k < n; ++k) line += alphabet[maker.Below(sizeof alphabet - 1)];
    // Mostly lines a model holds: names apart only by delimiters.
    if (maker.Below(3) != 0)
      for (std::size_t k = 1; k + 1 < line.size(); ++k)
        if (line[k] == ' ' && line[k - 1] != ' ' && line[k + 1] != ' ') line[k] = '+';
    for (bool complexMode : {false, true}) {
      std::string fast = line, plain = line;
      const BlankRemoval a = RemoveBlanks(fast, complexMode);
      const BlankRemoval b = RemoveBlanksPlainly(plain, complexMode);
      ASSERT_EQ(fast, plain) << "[" << line << "] " << complexMode;
      EXPECT_EQ(a.leading, b.leading) << line;
      EXPECT_EQ(a.betweenNames, b.betweenNames) << line;
      stopped += b.betweenNames;
    }
  }
  EXPECT_GT(stopped, 1000);
  EXPECT_LT(stopped, 50000);
}

// The visit reaches every candidate of a text of any length once, in order,
// and reads nothing past it.
TEST(TextCensus, EveryPairStopOfATextIsVisitedInOrder) {
  LineMaker maker(99);
  for (int round = 0; round < 5000; ++round) {
    const std::string line = maker.Line(60);
    std::string visited;
    std::size_t last = 0;
    bool ordered = true;
    ForEachPairStopCandidate(line, ',', [&](std::size_t i) {
      if (!visited.empty() && i <= last) ordered = false;
      last = i;
      visited += line[i];
    });
    std::string expected;
    for (char c : line) {
      char block[16] = {c};
      if (PairStopCandidatesPlainly(block, ',') & 1u) expected += c;
    }
    EXPECT_TRUE(ordered) << line;
    EXPECT_EQ(visited, expected) << line;
  }
}

}  // namespace
