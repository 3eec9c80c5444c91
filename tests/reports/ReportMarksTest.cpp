/*
 * Checks the marks that tie report text to live variables: a run such as "##03_1_T1=300 [K]##99"
 * carries a style, a variable number and the text last shown. The tests follow a variable from its
 * display segments, through finding and stripping runs, to deciding whether a run must be redrawn.
 * For redrawing, CreateVarInfoList builds the list, VarMarkChanged compares it with the current
 * values and NoteShownValues records what was drawn. The variables live in the global main block,
 * which the fixture creates anew for each of its tests. The last tests cover value comparison,
 * dialog conversions and link commands and need no variables.
 */
#include "reports/ReportMarks.h"

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "diagram/records/DiagramItems.h"
#include "support/MainVariables.h"

namespace {

class ReportMarksTest : public ::testing::Test {
 protected:
  // The order of creation matters: T_1 becomes variable 1 and Q variable 2, and the tests write
  // these numbers straight into their mark texts. The second DecForm number shows as decimals, so
  // T_1 prints as 300 and Q as -5.0.
  void SetUp() override {
    CreateMainBlock();
    t1 = AddMainVariable("T_1", "K", DecForm{1, 0});
    MainBlock->Variable[t1]->Value = 300;
    MainBlock->Variable[t1]->InUse = 1;
    q = AddMainVariable("Q", "", DecForm{1, 1});
    MainBlock->Variable[q]->Value = -5;
    MainBlock->Variable[q]->InUse = 1;
  }
  Integer t1 = 0, q = 0;
};

TEST_F(ReportMarksTest, DisplayTextOfEachStyle) {
  struct Case {
    // 1 is the value, 2 adds the units, 3 adds the name as well, 4 is the units alone with their
    // leading blank, 5 the name as typed, 6 name and value.
    Integer style;
    std::string text;
  } cases[] = {{1, "300"}, {2, "300 [K]"}, {3, "T1=300 [K]"}, {4, " [K]"}, {5, "T_1"}, {6, "T1=300"}};
  for (const Case& c : cases) EXPECT_EQ(SegmentText(VariableDisplay(c.style, t1)), c.text) << c.style;

  // T with a subscript 1; the rest plain again after the "=".
  const std::vector<DisplaySegment> s = VariableDisplay(3, t1);
  ASSERT_EQ(s.size(), 3u);
  // The number in a segment is its level: 0 on the line, -1 subscript, 1 superscript. SegmentText
  // drops the levels, which is why T_1 reads as T1 in the table above.
  EXPECT_EQ(s[0], (DisplaySegment{"T", 0, false}));
  EXPECT_EQ(s[1], (DisplaySegment{"1", -1, false}));
  EXPECT_EQ(s[2], (DisplaySegment{"=300 [K]", 0, false}));
  // A number without a variable gives no segments at all, unlike an existing variable not in use,
  // which shows "n/a".
  EXPECT_TRUE(VariableDisplay(3, 99).empty());

  MainBlock->Variable[t1]->InUse = 0;
  EXPECT_EQ(SegmentText(VariableDisplay(1, t1)), "n/a");
}

// Before anything is calculated (a document just opened) a variable shows
// the value it was saved with, and its units; never the not-computed mark.
TEST_F(ReportMarksTest, AVariableNotCalculatedYetShowsItsStoredValue) {
  const Integer n = AddMainVariable("W_dot", "W", DecForm{1, 0});
  VariableRec& w = *MainBlock->Variable[n];
  w.InUse = 1;
  const std::string name = std::string("W") + AccentDot;
  struct Case {
    // A real value wins over the held one, as 7007 over 13103. The held value steps in only for
    // the two special values, and when it is unset too, "n/a" appears with the units kept.
    Extended value, held;
    std::string shown;
  } cases[] = {{NotComputedValue, 13103, name + "=13103 [W]"},
               {NotSetValue, 13103, name + "=13103 [W]"},
               {7007, 13103, name + "=7007 [W]"},
               {NotComputedValue, NotSetValue, name + "=n/a [W]"}};
  for (const Case& c : cases) {
    w.Value = c.value;
    w.HoldValue = c.held;
    EXPECT_EQ(SegmentText(VariableDisplay(3, n)), c.shown) << static_cast<double>(c.value);
  }
  std::vector<ReportVarInfo> list;
  RegisterVarInfo(list, n);
  // The end is set by hand so that position 2 lies inside the run; the hint is found by position,
  // not by variable number.
  list[0].EndPos = 5;
  w.Value = NotComputedValue;
  w.HoldValue = 13103;
  // The hint falls back on the held value just as the display does, but spells the name as typed,
  // without the accent.
  EXPECT_EQ(VariableHintText(list, 2), " W_dot = 13103 [W]");
}

// A name's accent stays with the letter it stands over, as the Solution
// window shows it: W_dot is a W with a dot, not a plain W.
TEST_F(ReportMarksTest, NamesKeepTheirAccents) {
  const struct Case {
    const char* name;
    std::vector<DisplaySegment> shown;
  } cases[] = {
      {"W_dot", {{std::string("W") + AccentDot + "=2", 0, false}}},
      {"m_dot_w", {{std::string("m") + AccentDot, 0, false}, {"w", -1, false}, {"=2", 0, false}}},
      {"x_ddot", {{std::string("x") + AccentTwoDots + "=2", 0, false}}},
      {"x_bar", {{std::string("x") + AccentBar + "=2", 0, false}}},
      {"x_tilde", {{std::string("x") + AccentTilde + "=2", 0, false}}},
      {"u_hat", {{std::string("u") + AccentHat + "=2", 0, false}}},
  };
  for (const Case& c : cases) {
    const Integer v = AddMainVariable(c.name, "", DecForm{1, 0});
    MainBlock->Variable[v]->Value = 2;
    MainBlock->Variable[v]->InUse = 1;
    EXPECT_EQ(VariableDisplay(6, v), c.shown) << c.name;
  }
}

TEST_F(ReportMarksTest, SubAndSuperscriptRuns) {
  EXPECT_EQ(SegmentText(MarkSubSup("m^2 x")), "m2 x");
  // The blank ends the superscript, so the x after it is back on the line.
  EXPECT_EQ(MarkSubSup("m^2 x")[1], (DisplaySegment{"2", 1, false}));
  // "_DOT" is a decoration, not a subscript; trailing blanks go.
  EXPECT_EQ(MarkSubSup("m_dot  "), (std::vector<DisplaySegment>{{"m", 0, false}}));
  // A second "_" inside a subscript separates its parts.
  EXPECT_EQ(SegmentText(MarkSubSup("h_a_b")), std::string("ha") + ListSeparator + "b");
  // The marker applies to the one character after it: D is drawn as a symbol and T is plain again.
  const std::vector<DisplaySegment> greek = MarkSubSup(std::string{'x', SymbolMarker, 'D', 'T'});
  ASSERT_EQ(greek.size(), 3u);
  EXPECT_TRUE(greek[1].Symbol);
  EXPECT_EQ(greek[1].Text, "D");
  EXPECT_FALSE(greek[2].Symbol);
}

TEST_F(ReportMarksTest, RunsAndPlotMarksInText) {
  const std::string text = "a " + VariableMarkPrefix(3, t1) + "T1=300 [K]##99 b ##01_2_-5##99 ##97_Plot 1_##98\xEF";
  // The style is padded to two digits, the variable number is not.
  EXPECT_EQ(VariableMarkPrefix(3, t1), "##03_" + std::to_string(t1) + "_");
  const std::vector<VariableRun> runs = FindVariableRuns(text);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Start, 2);
  // Start is the first # of the opening mark and End lies just past the closing ##99, so the
  // substring holds the whole run, marks included.
  EXPECT_EQ(text.substr(runs[0].Start, runs[0].End - runs[0].Start), "##03_1_T1=300 [K]##99");
  EXPECT_EQ(runs[1].Style, 1);
  EXPECT_EQ(runs[1].VarNo, 2);
  const std::vector<LivePlotMark> plots = FindLivePlotMarks(text);
  ASSERT_EQ(plots.size(), 1u);
  EXPECT_EQ(plots[0].Caption, "Plot 1");

  // A malformed run ends the pass; the runs before it count.
  EXPECT_EQ(FindVariableRuns("##01_1_x##99 ##01_z_y##99 ##01_2_w##99").size(), 1u);
  // Eleven live plots: the first ten are refreshed.
  std::string eleven;
  // The caption is what stands between "##97_" and "_##98"; the marks are taken in text order, so
  // P11 is the one left out.
  for (int i = 1; i <= 11; ++i) eleven += "##97_P" + std::to_string(i) + "_##98\n";
  const std::vector<LivePlotMark> ten = FindLivePlotMarks(eleven);
  ASSERT_EQ(ten.size(), 10u);
  EXPECT_EQ(ten.back().Caption, "P10");
}

TEST_F(ReportMarksTest, StripKeepsTextThatIsNoMark) {
  // Stripping keeps the text inside a run and does not look the variable up: 12.5 stays although
  // variable 1 is 300, and variable 12 does not exist. A mark cut short or with a letter in its
  // number is left as it stands, so ordinary text with # survives.
  const std::pair<std::string, std::string> cases[] = {
      {"Q = ##01_1_12.5##99 W", "Q = 12.5 W"},
      {"a ## b", "a ## b"},
      {"##", "##"},
      {"x##9", "x##9"},
      {"##0", "##0"},
      {"##03_12", "##03_12"},
      {"##03_1x_y", "##03_1x_y"},
      {"# ##03_12_T=1##99#", "# T=1#"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(StripReportMarks(in), out) << in;
}

TEST_F(ReportMarksTest, RefreshRedrawsOnlyWhatChanged) {
  std::vector<ReportVarInfo> list = CreateVarInfoList("##03_1_T1=300 [K]##99 ##01_2_-5##99 ##01_77_x##99");
  ASSERT_EQ(list.size(), 2u);  // 77 is no variable
  // This value means never shown, which makes the first comparison report a change whatever the
  // variable holds.
  EXPECT_EQ(list[0].Value, -9999);
  // Never shown: both drawn.
  EXPECT_TRUE(VarMarkChanged(list, 3, t1, 0, 20));
  EXPECT_TRUE(VarMarkChanged(list, 1, q, 22, 34));
  // Until this call the list still holds the old values; comparing alone does not make a run count
  // as drawn.
  NoteShownValues(list);
  EXPECT_FALSE(VarMarkChanged(list, 3, t1, 0, 20));
  EXPECT_FALSE(VarMarkChanged(list, 1, q, 22, 34));  // an unchanged negative value
  MainBlock->Variable[t1]->Value = 310;
  EXPECT_TRUE(VarMarkChanged(list, 3, t1, 0, 20));
  EXPECT_FALSE(VarMarkChanged(list, 1, q, 22, 34));
  EXPECT_TRUE(VarMarkChanged(list, 2, q, 22, 34));  // another style
  EXPECT_FALSE(VarMarkChanged(list, 1, 77, 0, 0));

  // Position 25 lies in the second run and 5 in the first, while 21 is the blank between them and
  // has no hint. The hint gives name, value and units whatever the run's style, so Q is named
  // although its run shows the bare value.
  EXPECT_EQ(VariableHintText(list, 25), " Q = -5.0");
  EXPECT_EQ(VariableHintText(list, 5), " T_1 = 310 [K]");
  EXPECT_EQ(VariableHintText(list, 21), "");
}

// A table run left its last run's results beside the Diagram's input Q: the
// results are marked out of date in every style that shows a value, the
// input is not, and a run whose value did not change is drawn anew when it
// turns out of date and when it is current again.
TEST_F(ReportMarksTest, ValuesATableRunLeftBesideTheDiagramInputsAreOutOfDate) {
  // This text item is what makes Q a Diagram input. The global list takes ownership of it, and
  // there is no TearDown, so the end of the test has to clear the list.
  auto input = std::make_unique<DiagramTextRec>();
  input->TextType = inputvar;
  input->VarNo = SmallInt(q);
  DiagramLists.TextList.push_back(std::move(input));
  struct Case {
    Integer style, varNo;
    bool outOfDate;
    // Counted in the text as displayed: in "T1=300 [K]" the value starts at 3 and is 3 long, in
    // "Q=-5.0" it starts at 2 and is 4 long. Styles 4 and 5 show no value and give an empty span.
    Integer begin, length;  // the value in the display text
  } cases[] = {{1, t1, true, 0, 3}, {2, t1, true, 0, 3}, {3, t1, true, 3, 3}, {6, t1, true, 3, 3},
               {4, t1, false, 0, 0}, {5, t1, false, 0, 0}, {3, q, false, 2, 4}};
  std::vector<ReportVarInfo> list = CreateVarInfoList("##03_1_T1=300 [K]##99 ##03_2_Q=-5.0##99");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(VarMarkChanged(list, 3, t1, 0, 20));
  EXPECT_TRUE(VarMarkChanged(list, 3, q, 22, 34));
  NoteShownValues(list);
  // Each pass turns the flag over from the state last noted, so both directions must cause a
  // redraw although the value stays 300.
  for (const bool outOfDate : {true, false}) {
    SCOPED_TRACE(outOfDate);
    SolutionOutOfDate = outOfDate;
    for (const Case& c : cases) {
      EXPECT_EQ(LiveValueOutOfDate(c.style, c.varNo), c.outOfDate && outOfDate) << c.style << " " << c.varNo;
      // The span depends on style and text alone; it is the same whether or not the solution is
      // out of date.
      const TextSpan span = LiveValueSpan(c.style, c.varNo);
      EXPECT_EQ(span.Begin, c.begin) << c.style;
      EXPECT_EQ(span.Length, c.length) << c.style;
    }
    EXPECT_EQ(SegmentText(VariableDisplay(3, t1)).substr(3, 3), "300");
    // Only the result changes its look, once.
    EXPECT_TRUE(VarMarkChanged(list, 3, t1, 0, 20));
    // Q is an input, so the flag does not affect its look and its run must not be redrawn.
    EXPECT_FALSE(VarMarkChanged(list, 3, q, 22, 34));
    NoteShownValues(list);
    EXPECT_FALSE(VarMarkChanged(list, 3, t1, 0, 20));
  }
  MainBlock->Variable[t1]->InUse = 0;
  EXPECT_EQ(LiveValueSpan(1, t1).Length, 0);  // "n/a"
  SolutionOutOfDate = false;
  DiagramLists.TextList.clear();
}

TEST(ReportValues, DifferByRelativeOrAbsoluteAmount) {
  // A value never shown does not count as different here, so the first drawing cannot rest on this
  // comparison.
  EXPECT_FALSE(ReportValuesDiffer(-9999, 1));
  EXPECT_FALSE(ReportValuesDiffer(-250, -250));
  EXPECT_TRUE(ReportValuesDiffer(-250, -250.001));
  // Large values are judged relatively: 1e-3 in 1e6 is one part in 1e9 and is ignored, while the
  // same step at 250 above is a change.
  EXPECT_FALSE(ReportValuesDiffer(1e6, 1e6 + 1e-3));
  // Near zero the absolute amount decides: 2e-8 counts and 5e-9 does not, although the latter is
  // still 5 parts in a million of 0.001.
  EXPECT_TRUE(ReportValuesDiffer(0.001, 0.001 + 2e-8));
  EXPECT_FALSE(ReportValuesDiffer(0.001, 0.001 + 5e-9));
}

TEST(ReportDialogs, InsertionStylesAndTabPositions) {
  // The arguments are value, name and units, and the results are the style numbers that
  // VariableDisplay takes; 0 means the combination has no style.
  EXPECT_EQ(InsertionStyleOf(true, false, false), 1);
  EXPECT_EQ(InsertionStyleOf(true, false, true), 2);
  EXPECT_EQ(InsertionStyleOf(true, true, true), 3);
  EXPECT_EQ(InsertionStyleOf(false, false, true), 4);
  EXPECT_EQ(InsertionStyleOf(false, true, false), 5);
  EXPECT_EQ(InsertionStyleOf(true, true, false), 6);
  EXPECT_EQ(InsertionStyleOf(false, true, true), 0);  // Name and Units: no style
  EXPECT_EQ(InsertionStyleOf(false, false, false), 0);

  Double v = 0;
  ASSERT_TRUE(ParseTabPosition(" 1.5 ", v));
  // Positions are kept in points, 72 to the inch: 1.5 x 72 = 108. With true the figure is in
  // centimetres, and 3.81 / 2.54 = 1.5 leads to the same 108.
  EXPECT_EQ(TabPositionPoints(v, false), 108);
  EXPECT_EQ(TabPositionText(108, true), "3.81");
  EXPECT_EQ(TabPositionText(108, false), "1.50");
  EXPECT_EQ(TabPositionPoints(3.81, true), 108);
  // The whole text must be one finite number: a unit after it, an overflow such as 1e999 and "nan"
  // are refused like an empty field.
  for (const char* bad : {"", "  ", "1.5in", "abc", "1e999", "nan"}) EXPECT_FALSE(ParseTabPosition(bad, v)) << bad;
}

TEST(ReportLinks, CommandWordsFallThroughToTheNextWhenTheirWindowIsMissing) {
  // These stand in for the check whether a window exists for a command word: one finds no window,
  // the other finds one for any word.
  auto none = [](std::string_view) { return false; };
  auto all = [](std::string_view) { return true; };
  // The shorter word is returned even though the check refuses everything, so the last fallback
  // does not depend on it.
  EXPECT_EQ(ReportLinkCommand("\\\\ZOV_SOLVETABLE", none), "SOLVE");
  // Case in the link does not matter; the command comes back in capitals.
  EXPECT_EQ(ReportLinkCommand("\\\\zov_SolveTable", all), "SOLVETABLE");
  EXPECT_EQ(ReportLinkCommand("\\\\ZOV_MINMAXTABLE", none), "MINMAX");
  EXPECT_EQ(ReportLinkCommand("\\\\ZOV_EQUATIONS", none), "EQUATION");
  // A plot link has no other command to fall back on and gives "NONE", which differs from the
  // empty result of an ordinary web link, which is no command link at all.
  EXPECT_EQ(ReportLinkCommand("\\\\ZOV_PLOT", none), "NONE");
  EXPECT_EQ(ReportLinkCommand("https://example.org", all), "");
}

}  // namespace
