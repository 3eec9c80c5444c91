/*
 * Runs find and replace on a pane kept in memory and checks offsets, selection, text and beeps.
 * The search rules are tried on plain strings first, then through the pane, where a hit shows as
 * the new selection and a miss as a beep. Positions count from 0, and -1 means no match. The
 * fixture replaces the global tick source and changes the format settings, and puts both back
 * after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Settings.h"
#include "core/Ticks.h"
#include "support/RecordingUi.h"
#include "windows/TextSearch.h"

namespace {

class FakeSearchPane : public TSearchPane {
 public:
  explicit FakeSearchPane(std::string text, Integer start = 0, Integer length = 0)
      : Text(std::move(text)), Start(start), Length(length) {}
  std::string Text;
  Integer Start, Length;
  int Replacements = 0;

  std::string PlainText() const override { return Text; }
  Integer SelStart() const override { return Start; }
  Integer SelLength() const override { return Length; }
  void SetSelection(Integer start, Integer length) override {
    Start = start;
    Length = length;
  }
  // Leaves an empty selection just past the inserted text. A replace-all that searches on from
  // there cannot meet its own insertion, which the cases with "aa" below depend on.
  void ReplaceSelection(const std::string& text) override {
    Text.replace(Start, Length, text);
    Start += static_cast<Integer>(text.size());
    Length = 0;
    ++Replacements;
  }
};

// Sounds are throttled to one a second: each not-found gets a fresh second.
class TextSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One clock for every test: the throttle remembers the last beep.
    static Cardinal tick = 100000;
    // Each reading is 5000 ticks after the last one, and the static tick goes on rising from test
    // to test. Starting over would hand the throttle a time before the beep it remembers.
    SetTickSource([] { return tick += 5000; });
    // The not-found sound as a plain beep, whatever sound files an earlier
    // test made findable.
    heldFormat_ = ActiveFormatInfo;
    ActiveFormatInfo.Sounds[3] = 1;
  }
  void TearDown() override {
    SetTickSource({});
    ActiveFormatInfo = heldFormat_;
  }
  FormatInfoRec heldFormat_;

  RecordingUi ui;
  // Built from ui and so declared after it: members are destroyed in reverse order, and ui
  // outlives the host.
  ScopedUiHost host{ui};
};

TEST_F(TextSearchTest, FindInTextHonoursWholeWordAndCase) {
  struct Case {
    const char* text;
    const char* what;
    Integer from;
    SearchOptions options;
    Integer expected;
  };
  // In "Temp = T + t" the letters stand at 0, 7 and 11, so each mix of options gives another
  // offset. In the line-break case the b at 4 is refused because c follows it, and the b at 7 is
  // taken.
  const Case cases[] = {
      {"Temp = T + t", "t", 0, 0, 0},                        // any case: the T of Temp
      {"Temp = T + t", "t", 0, stMatchCase, 11},
      {"Temp = T + t", "T", 0, stWholeWord, 7},              // Temp is not the word T
      {"Temp = T + t", "T", 0, stWholeWord | stMatchCase, 7},
      {"Temp = T + t", "t", 8, stWholeWord | stMatchCase, 11},
      {"X[i]+X[i2]", "X[i]", 1, stWholeWord, -1},            // X[i2] is another word
      {"X[i]+X[i2]", "X[i", 1, 0, 5},
      {"a,b\rbc\rb", "b", 3, stWholeWord, 7},               // a line break ends a word
      {"caf\xE9 CAF\xC9", "CAF\xC9", 0, 0, 0},               // cp1252 letters fold too
      {"caf\xE9 CAF\xC9", "CAF\xC9", 0, stMatchCase, 5},
      {"abc", "", 0, 0, -1},
      {"abc", "c", 3, 0, -1},
      {"abc", "abcd", 0, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindInText(c.text, c.what, c.from, c.options), c.expected) << c.text << " / " << c.what;
}

TEST_F(TextSearchTest, FindInPaneSelectsFromTheSelectionStartOrSounds) {
  FakeSearchPane pane("x = 1\ry = x + 2", 0, 0);
  ASSERT_TRUE(FindInPane(pane, "x", 0));
  EXPECT_EQ(pane.Start, 0);
  EXPECT_EQ(pane.Length, 1);
  pane.SetSelection(pane.Start + 1, 0);  // what the dialog does before Find Next
  ASSERT_TRUE(FindInPane(pane, "x", 0));
  EXPECT_EQ(pane.Start, 10);
  EXPECT_EQ(ui.beeps, 0);

  // Offset 11 is just past the last x. The x at 0 is not found, so the search does not wrap round
  // to the start.
  pane.SetSelection(11, 0);
  EXPECT_FALSE(FindInPane(pane, "x", 0));
  EXPECT_EQ(pane.Start, 11);  // selection untouched
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(TextSearchTest, ReplaceInPaneCases) {
  struct Case {
    const char* name;
    const char* text;
    Integer selStart, selLength;
    const char* find;
    const char* replace;
    SearchOptions options;
    bool all;
    const char* expected;
    Integer count;
    int beeps;
  };
  // A replace-all ends with a search that fails, so it beeps once even when it has replaced
  // something. In "aaa" with "aa" to "a", the first replacement gives "aa" with the caret at 1;
  // only one "a" is left ahead, so the count stays 1.
  const Case cases[] = {
      {"selection differing in case is replaced even with match case", "A = a", 0, 1, "a", "b",
       stMatchCase, false, "b = a", 1, 0},
      {"a selection that is not the text is kept", "ab = a", 0, 2, "a", "z", 0, false, "ab = a", 0, 0},
      {"single replace changes only the selection", "a + a + a", 0, 1, "a", "b", 0, false, "b + a + a", 1, 0},
      {"replace all from the middle leaves earlier ones", "a + a + a", 4, 0, "a", "b", 0, true, "a + b + b", 2, 1},
      {"replace all by a text holding it does not loop", "a a a", 0, 0, "a", "aa", 0, true, "aa aa aa", 3, 1},
      {"overlap with the inserted text is not found again", "aaa", 0, 0, "aa", "a", 0, true, "aa", 1, 1},
      {"whole word replace all", "x + xx + x", 0, 0, "x", "y", stWholeWord, true, "y + xx + y", 2, 1},
      {"nothing to find sounds", "abc", 0, 0, "q", "r", 0, false, "abc", 0, 1},
      {"an empty text to find changes nothing", "abc", 1, 0, "", "r", 0, true, "abc", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.beeps = 0;
    FakeSearchPane pane(c.text, c.selStart, c.selLength);
    EXPECT_EQ(ReplaceInPane(pane, c.find, c.replace, c.options, c.all), c.count);
    EXPECT_EQ(pane.Text, c.expected);
    EXPECT_EQ(ui.beeps, c.beeps);
  }
}

}  // namespace
