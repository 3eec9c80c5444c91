/*
 * Checks how the text of a macro argument turns into a name, a string, a number or a plot tab
 * index, and how commands set macro variables. The fixture tests first set variables, then resolve
 * arguments against them. They share the global error state, so an expected failure has to be
 * cleared before a later check for no error.
 */
#include <gtest/gtest.h>

#include "MacroFixture.h"
#include "core/Separators.h"
#include "macro/MacroArguments.h"

namespace {

class PlotTabsHost : public RecordingMacroHost {
 public:
  std::vector<std::string> PlotTabCaptions() override { return {"Plot 1", "Run 2", "T"}; }
  Integer CurrentPlotNumber() override { return 2; }
};

// The length counts the keyword's characters. A comment start, "//" or "{", ends the keyword, but
// a single "/" does not.
TEST(MacroArguments, KeywordEnd) {
  struct Case {
    const char* text;
    std::size_t length;
    bool expected;
  } cases[] = {
      {"BEEP", 4, true},   {"BEEP 3", 4, true}, {"BEEP//x", 4, true}, {"BEEP{x}", 4, true},
      {"BEEPS", 4, false}, {"BEEP/x", 4, false}, {"BEEP/", 4, false}, {"", 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(AtMacroKeywordEnd(c.text, c.length), c.expected) << c.text;
}

TEST_F(MacroTest, NameTextAndValueArguments) {
  RunMacroLine("T$ = 'Run 2'; N = 2.6", false);
  ASSERT_EQ(ErrorNo, 0) << Message();

  EXPECT_EQ(ResolveNameArgument("'Table 1'"), "Table 1");
  EXPECT_EQ(ResolveNameArgument("T$"), "Run 2");
  // An unclosed quote comes back unchanged here, while ResolveStringArgument reports it as an
  // error.
  EXPECT_EQ(ResolveNameArgument("'abc"), "'abc");
  EXPECT_EQ(ResolveNameArgument("U$"), "U$");  // no such variable
  EXPECT_EQ(ResolveNameArgument(""), "");
  EXPECT_EQ(ResolveNameArgument("'abcdef'", 3), "abc");

  EXPECT_EQ(ResolveStringArgument("'Hello there'"), "Hello there");
  EXPECT_EQ(ResolveStringArgument("T$"), "Run 2");
  EXPECT_EQ(ErrorNo, 0);
  ResolveStringArgument("'one");
  EXPECT_EQ(ErrorNo, UnmatchedQuotesError);
  ClearErrorState();

  EXPECT_EQ(ReadMacroValue("3.5"), 3.5L);
  EXPECT_EQ(ReadMacroValue(" 3.5 "), 3.5L);
  // N holds 2.6 and reads as 3: a variable's value is rounded, a literal such as 3.5 is not.
  EXPECT_EQ(ReadMacroValue("N"), 3);
  EXPECT_EQ(ReadMacroValue("3x"), NoMacroValue);
  EXPECT_EQ(ReadMacroValue("UNKNOWN"), NoMacroValue);
  EXPECT_EQ(ReadMacroValue(""), NoMacroValue);
  EXPECT_EQ(ReadMacroValue(".5"), 0.5L);
  SetDecimalSeparator(',');
  EXPECT_EQ(ReadMacroValue("2,5"), 2.5L);
  // The separator is global, so later tests need the point back.
  SetDecimalSeparator('.');
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(MacroTest, PlotArguments) {
  PlotTabsHost plots;
  SetMacroHost(&plots);
  RunMacroLine("P$ = 'T'; Q$ = 'none'", false);
  // Captions match by exact case and count from 1, so P$ = 'T' gives 3. "0" gives the current
  // plot, and 12 passes through although there are only three tabs.
  struct Case {
    const char* text;
    Integer expected;
  } cases[] = {
      {"'Run 2'", 2}, {"'run 2'", 0}, {"3", 3}, {"12", 12}, {"0", 2}, {"Plot", -1}, {"P$", 3}, {"Q$", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PlotTabIndexOfArgument(c.text), c.expected) << c.text;
  // plots is local, so the fixture's host must be back before it is destroyed.
  SetMacroHost(&host);
}

TEST_F(MacroTest, MacroVariablesSetByCommands) {
  EXPECT_TRUE(SetMacroStringVariable("F$", "done"));
  std::string text;
  EXPECT_TRUE(MacroStringVariable("F$", text));
  EXPECT_EQ(text, "done");
  EXPECT_EQ(MainVariable("F$")->InUse, -4);
  ASSERT_EQ(MacroRun.Variables.size(), 1u);
  // Setting a listed name again adds no second entry.
  EXPECT_TRUE(SetMacroVariable("F$", 1));
  EXPECT_EQ(MacroRun.Variables.size(), 1u);
  for (const char* bad : {"", "1X", "A B", "X=1", "'X'"}) EXPECT_FALSE(SetMacroVariable(bad, 1)) << bad;
  EXPECT_FALSE(MacroStringVariable("G$", text));
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
