/*
 * Checks the rules behind the equation window: tab stops, the status bar, the complex mode, links,
 * password entry, names and the colouring of typed text. Most rules are functions that return a
 * value for the window to act on. CycleComplexMode instead changes the settings and the main
 * block, and the status texts read those same settings, so the two are tested together.
 * TPasswordEntry keeps its step between calls, so the order of the entries matters there.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Warnings.h"
#include "support/TempFolder.h"
#include "windows/EquationWindowRules.h"

namespace {

// Keeps the settings and globals the rules touch as they were.
class EquationWindowRules : public ::testing::Test {
 protected:
  void SetUp() override {
    held_ = ActiveFormatInfo;
    heldWarnings_ = DisplayWarnings;
    heldUnit_ = ImaginaryUnitChar;
  }
  void TearDown() override {
    ActiveFormatInfo = held_;
    DisplayWarnings = heldWarnings_;
    ImaginaryUnitChar = heldUnit_;
  }

 private:
  FormatInfoRec held_;
  Boolean heldWarnings_ = true;
  char heldUnit_ = 'j';
};

TEST_F(EquationWindowRules, TabPositionsAndStops) {
  // The widths are positions from the left edge in hundredths of the result, cut to whole numbers,
  // so 1099 gives 10. A zero ends the list, and the last gap is then repeated: 1000, 2500, 4500
  // give 10, 25, 45 and go on in steps of 20. With a single width the gap is the width itself.
  struct Case {
    std::array<Integer, 5> tabWidth;
    std::vector<Integer> positions;  // entries 1..15
  } cases[] = {
      {{2000, 4000, 0, 0, 0}, {20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300}},
      {{1000, 0, 0, 0, 0}, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150}},
      {{1000, 2500, 4500, 0, 0}, {10, 25, 45, 65, 85, 105, 125, 145, 165, 185, 205, 225, 245, 265, 285}},
      {{1000, 2000, 3000, 4500, 0}, {10, 20, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180, 195, 210}},
      {{1099, 2050, 3000, 4000, 5000}, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150}},
  };
  for (const Case& c : cases) {
    const auto a = EquationTabPositions(c.tabWidth);
    // No positions are returned for some widths, so this has to hold before the value is read.
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ((*a)[0], 0);
    for (Integer j = 1; j <= 15; ++j) EXPECT_EQ((*a)[j], c.positions[j - 1]) << "entry " << j;
  }

  const auto a = EquationTabPositions({2000, 4000, 0, 0, 0});
  // The stops are seven eighths of the position at 96, cut to whole numbers: 20 gives 17.5 and so
  // 17.
  const Integer stops[] = {17, 35, 52, 70, 87, 105, 122, 140, 157, 175, 192, 210, 227, 245, 262};
  for (Integer j = 1; j <= 15; ++j) EXPECT_EQ(EquationTabStopPixels((*a)[j], 96), stops[j - 1]);
  // Twice the resolution halves the stop, 8.75 cut to 8. A resolution of 0 is treated like 96
  // instead of being divided by.
  EXPECT_EQ(EquationTabStopPixels(20, 192), 8);
  EXPECT_EQ(EquationTabStopPixels(20, 0), 17);

  // Without a positive first width there is nothing to repeat, so no positions come back, even if
  // later widths are set.
  EXPECT_FALSE(EquationTabPositions({0, 4000, 0, 0, 0}).has_value());
  EXPECT_FALSE(EquationTabPositions({-5, 0, 0, 0, 0}).has_value());
}

TEST_F(EquationWindowRules, StatusTexts) {
  ActiveFormatInfo.WordWrap = true;
  ActiveFormatInfo.AutoCheckUnits = true;
  ActiveFormatInfo.DoAutoSetUnits = true;
  ActiveFormatInfo.doComplex = false;
  DisplayWarnings = true;
  StatusBarInput in;
  in.Line = 3;
  in.Char = 7;
  // One optional text per panel, by panel number. A panel without a text keeps what it shows.
  auto t = EquationStatusTexts(in);
  EXPECT_EQ(*t[0], " X");
  EXPECT_EQ(*t[1], " Line: 3    Char: 7");
  EXPECT_EQ(*t[2], " Wrap: On");
  EXPECT_EQ(*t[3], " Insert");
  EXPECT_FALSE(t[4].has_value());  // Caps Lock state unknown: the panel stays
  // The text depends on the unit system in force, so only its leading blank is checked.
  ASSERT_TRUE(t[5].has_value());
  EXPECT_EQ(t[5]->substr(0, 1), " ");
  EXPECT_EQ(*t[6], " Warnings: On");
  EXPECT_EQ(*t[7], " Unit Chk: Auto");
  EXPECT_EQ(*t[8], " Complex: Off");

  // The unit panel joins two settings. Without automatic checking it reads Off whatever the other
  // says, with checking alone On, and with both Auto, as above. The imaginary unit appears only
  // while complex mode is on.
  struct Case {
    Boolean wrap, overwrite, autoCheck, autoSet, warnings, complex;
    char unit;
    Integer caps;
    const char *wrapText, *insertText, *capsText, *warnText, *unitText, *complexText;
  } cases[] = {
      {false, true, false, true, false, true, 'j', 0, " Wrap: Off", " Overwrite", " Caps Lock: Off",
       " Warnings: Off", " Unit Chk: Off", " Complex: On (j)"},
      {true, false, true, false, true, true, 'i', 1, " Wrap: On", " Insert", " Caps Lock: On",
       " Warnings: On", " Unit Chk: On", " Complex: On (i)"},
      {true, false, false, false, true, false, 'i', 0, " Wrap: On", " Insert", " Caps Lock: Off",
       " Warnings: On", " Unit Chk: Off", " Complex: Off"},
  };
  for (const Case& c : cases) {
    ActiveFormatInfo.WordWrap = c.wrap;
    ActiveFormatInfo.AutoCheckUnits = c.autoCheck;
    ActiveFormatInfo.DoAutoSetUnits = c.autoSet;
    ActiveFormatInfo.doComplex = c.complex;
    ImaginaryUnitChar = c.unit;
    DisplayWarnings = c.warnings;
    StatusBarInput input;
    input.Overwrite = c.overwrite;
    input.CapsLock = c.caps;
    auto texts = EquationStatusTexts(input);
    EXPECT_EQ(*texts[2], c.wrapText);
    EXPECT_EQ(*texts[3], c.insertText);
    EXPECT_EQ(*texts[4], c.capsText);
    EXPECT_EQ(*texts[6], c.warnText);
    EXPECT_EQ(*texts[7], c.unitText);
    EXPECT_EQ(*texts[8], c.complexText);
  }

  // With the status switched off only the first panel is written.
  StatusBarInput off;
  off.StatusOn = false;
  auto offTexts = EquationStatusTexts(off);
  EXPECT_EQ(*offTexts[0], "  ");
  for (Integer k = 1; k < StatusPanelCount; ++k) EXPECT_FALSE(offTexts[k].has_value()) << k;
}

TEST_F(EquationWindowRules, PanelWidthsAndClickRegions) {
  EXPECT_EQ(ScaledStatusPanelWidths(96), StatusPanelWidths96);
  // 144 is one and a half times 96, so these are the basic widths enlarged by half, in whole
  // pixels.
  const std::array<Integer, StatusPanelCount> at144 = {24, 188, 98, 98, 128, 195, 120, 128, 50};
  EXPECT_EQ(ScaledStatusPanelWidths(144), at144);

  const auto w = ScaledStatusPanelWidths(96);
  // The pairs of neighbouring x values pin down the edges of the panels. Word wrap takes 145 to
  // 208, then 209 and 210 fall in the gap before the insert panel and do nothing. The line and
  // character panel, hit at 80, has no action, and the last panel still answers at 2000.
  struct Case {
    Integer x;
    StatusPanelAction action;
  } cases[] = {
      {1, StatusPanelAction::None},         {2, StatusPanelAction::ToggleStatus},
      {16, StatusPanelAction::ToggleStatus}, {17, StatusPanelAction::None},
      {80, StatusPanelAction::None},         {144, StatusPanelAction::None},
      {145, StatusPanelAction::ToggleWordWrap}, {208, StatusPanelAction::ToggleWordWrap},
      {209, StatusPanelAction::None},        {210, StatusPanelAction::None},
      {211, StatusPanelAction::ToggleInsert}, {274, StatusPanelAction::ToggleInsert},
      {300, StatusPanelAction::ToggleCapsLock}, {400, StatusPanelAction::UnitSystem},
      {500, StatusPanelAction::ToggleWarnings}, {600, StatusPanelAction::ToggleUnitCheck},
      {659, StatusPanelAction::None},        {660, StatusPanelAction::None},
      {661, StatusPanelAction::CycleComplex}, {2000, StatusPanelAction::CycleComplex},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusBarHit(c.x, w), c.action) << "x=" << c.x;
}

TEST_F(EquationWindowRules, ComplexModeCycles) {
  // CycleComplexMode also writes to MainBlock, so a block has to exist before the first step.
  CreateMainBlock();
  ActiveFormatInfo.doComplex = false;
  ActiveFormatInfo.Usingj = true;
  // One full round: off, on with i, on with j, off. The last step leaves Usingj set, as at the
  // start, so the next round would again begin with i.
  struct Step {
    Boolean complex, usingJ;
    const char* panel;
  } steps[] = {{true, false, " Complex: On (i)"}, {true, true, " Complex: On (j)"}, {false, true, " Complex: Off"}};
  for (const Step& s : steps) {
    // Set again before each step, because every change of mode must mark the compiled model as out
    // of date.
    CompiledModelCurrent = true;
    CycleComplexMode();
    EXPECT_FALSE(CompiledModelCurrent);
    EXPECT_EQ(ActiveFormatInfo.doComplex, s.complex);
    EXPECT_EQ(ActiveFormatInfo.Usingj, s.usingJ);
    EXPECT_EQ(MainBlock->doComplex, s.complex);
    // The panel takes its letter from ImaginaryUnitChar, so this also shows that the cycle keeps
    // that in step with Usingj.
    EXPECT_EQ(*EquationStatusTexts(StatusBarInput{})[8], s.panel);
  }
}

// Stands for the windows that are open. It is global because Exists is passed as a plain function
// and has no other way to reach the current case.
std::set<Integer> ExistingWindows;
bool Exists(Integer n) { return ExistingWindows.count(n) > 0; }

TEST_F(EquationWindowRules, CommandLinks) {
  // The table commands depend on window 4: with it SOLVETABLE solves the table, without it the
  // link falls back to a plain solve, and MINMAXTABLE does likewise. The plot number is read from
  // the digits after PLOT, and anything else there gives 0. A link can name a window and a command
  // together, as ZOV_DIAGRAM_SOLVE does.
  struct Case {
    const char* link;
    std::set<Integer> windows;
    LinkWindow window;
    Integer plotNo;
    LinkCommand command;
  } cases[] = {
      {"\\\\ZOV_SOLVETABLE", {4}, LinkWindow::None, 0, LinkCommand::SolveTable},
      {"\\\\ZOV_SOLVETABLE", {}, LinkWindow::None, 0, LinkCommand::Solve},
      {"\\\\ZOV_SOLVE", {4}, LinkWindow::None, 0, LinkCommand::Solve},
      {"\\\\zov_solve", {}, LinkWindow::None, 0, LinkCommand::Solve},
      {"\\\\ZOV_MINMAXTABLE", {4}, LinkWindow::None, 0, LinkCommand::MinMaxTable},
      {"\\\\ZOV_MINMAXTABLE", {}, LinkWindow::None, 0, LinkCommand::MinMax},
      {"\\\\ZOV_MINMAX", {}, LinkWindow::None, 0, LinkCommand::MinMax},
      {"\\\\ZOV_PLOT3", {9}, LinkWindow::Plot, 3, LinkCommand::None},
      {"\\\\ZOV_Plot12", {9}, LinkWindow::Plot, 12, LinkCommand::None},
      {"\\\\ZOV_PLOTX", {9}, LinkWindow::Plot, 0, LinkCommand::None},
      {"\\\\ZOV_PARAMETRIC_SOLVETABLE", {4}, LinkWindow::Parametric, 0, LinkCommand::SolveTable},
      {"\\\\ZOV_LOOKUP", {}, LinkWindow::Lookup, 0, LinkCommand::None},
      {"\\\\ZOV_ARRAYS", {}, LinkWindow::Arrays, 0, LinkCommand::None},
      {"\\\\ZOV_INTEGRAL", {}, LinkWindow::Integral, 0, LinkCommand::None},
      {"\\\\ZOV_FORMATTED", {}, LinkWindow::Formatted, 0, LinkCommand::None},
      {"\\\\ZOV_SOLUTION", {}, LinkWindow::Solution, 0, LinkCommand::None},
      {"\\\\ZOV_REPORT", {}, LinkWindow::Report, 0, LinkCommand::None},
      {"\\\\ZOV_CALCULATOR", {}, LinkWindow::Calculator, 0, LinkCommand::None},
      {"\\\\ZOV_DIAGRAM_SOLVE", {}, LinkWindow::Diagram, 0, LinkCommand::Solve},
      {"\\\\ZOV_NOTHING", {}, LinkWindow::None, 0, LinkCommand::None},
  };
  for (const Case& c : cases) {
    ExistingWindows = c.windows;
    const EquationLinkAction a = ParseEquationLink(c.link, Exists);
    // The prefix alone makes a link a command. ZOV_NOTHING therefore does nothing, instead of
    // being handed on as a target to open.
    EXPECT_TRUE(a.IsCommand) << c.link;
    EXPECT_EQ(a.Window, c.window) << c.link;
    EXPECT_EQ(a.PlotNo, c.plotNo) << c.link;
    EXPECT_EQ(a.Command, c.command) << c.link;
    EXPECT_TRUE(a.OpenTarget.empty()) << c.link;
  }
}

TEST_F(EquationWindowRules, OutsideLinksOpenOnlySafeTargets) {
  TempFolder folder;
  // A file link is accepted only if the file exists, so one has to be on disk.
  const std::string file = folder.Write("notes.txt", "x");
  // An empty target means the link is refused. The web and mail links come back as typed, in
  // whatever case. The accepted file link comes back with its prefix in capitals, and other
  // schemes, bare program names and an address without a scheme give nothing.
  struct Case {
    std::string link, target;
  } cases[] = {
      {"http://example.com/a", "http://example.com/a"},
      {"HTTPS://example.com", "HTTPS://example.com"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"ftp://example.com", ""},
      {"calc.exe", ""},
      {"www.example.com", ""},
      {"file:" + folder.Path("missing.txt"), ""},
      {"FILE:", ""},
      {"file:" + file, "FILE:" + file},
  };
  for (const Case& c : cases) {
    const EquationLinkAction a = ParseEquationLink(c.link, Exists);
    EXPECT_FALSE(a.IsCommand) << c.link;
    EXPECT_EQ(a.OpenTarget, c.target) << c.link;
  }
}

TEST_F(EquationWindowRules, PasswordEntrySteps) {
  // Without confirmation one valid entry closes the dialog. A blank or a closing brace in the
  // password is refused with message 731 and the dialog stays open.
  TPasswordEntry plain(false);
  EXPECT_EQ(plain.OK("a b"), TPasswordEntry::Outcome::StayRejected);
  EXPECT_EQ(plain.MessageNo, 731);
  EXPECT_EQ(plain.OK("ab}"), TPasswordEntry::Outcome::StayRejected);
  EXPECT_EQ(plain.MessageNo, 731);
  EXPECT_EQ(plain.OK("Secret"), TPasswordEntry::Outcome::Close);
  // An accepted entry clears the number left by the refusals before it.
  EXPECT_EQ(plain.MessageNo, 0);

  // With confirmation the first valid entry is only held and FirstTime turns false. The next one
  // is compared with it, and a refusal at that point sets FirstTime and the caption back, so both
  // entries must be typed again.
  TPasswordEntry confirm(true);
  EXPECT_EQ(confirm.Caption, "Enter Password (case-sensitive)");
  EXPECT_EQ(confirm.OK("Secret"), TPasswordEntry::Outcome::StayConfirm);
  EXPECT_EQ(confirm.Caption, "Re-enter Password for confirmation");
  EXPECT_FALSE(confirm.FirstTime);
  // The second entry differs in case only.
  EXPECT_EQ(confirm.OK("secret"), TPasswordEntry::Outcome::StayRejected);
  EXPECT_EQ(confirm.MessageNo, 734);
  EXPECT_TRUE(confirm.FirstTime);
  EXPECT_EQ(confirm.Caption, "Enter Password (case-sensitive)");
  // A blank in the confirmation starts over at the first entry.
  EXPECT_EQ(confirm.OK("Secret"), TPasswordEntry::Outcome::StayConfirm);
  EXPECT_EQ(confirm.OK("Sec ret"), TPasswordEntry::Outcome::StayRejected);
  EXPECT_EQ(confirm.MessageNo, 731);
  EXPECT_TRUE(confirm.FirstTime);
  EXPECT_EQ(confirm.OK("Secret"), TPasswordEntry::Outcome::StayConfirm);
  EXPECT_EQ(confirm.OK("Secret"), TPasswordEntry::Outcome::Close);
  EXPECT_EQ(confirm.FirstPassWord, "Secret");
}

TEST_F(EquationWindowRules, NameDelimitersStripped) {
  // Delimiters go from the two ends only, so the plus inside a+b stays, and a closing bracket is
  // not one of them. A text made of nothing else keeps its last character: "==" becomes "=".
  struct Case {
    const char *text, *expected;
  } cases[] = {{" (x) ", "x"},  {"(a+b)", "a+b"}, {"T_1", "T_1"}, {"+", "+"},
               {"==", "="},     {"", ""},         {" X[2]=", "X[2]"}};
  for (const Case& c : cases) EXPECT_EQ(StripNameDelimiters(c.text), c.expected) << c.text;
}

}  // namespace

TEST(TypedColourRanges, CommentsAndDirectivesOfTypedText) {
  // The end is exclusive: "{note}" starts at 6 and ends at 12. Kind 0 is a comment, 1 one that
  // opens with "{!" and 8 a line that starts with $.
  struct Case {
    const char* text;
    std::vector<std::vector<Integer>> want;  // from, to, kind
  };
  // Nested braces make one range, and a brace or quote inside a string opens nothing. A directive
  // may follow blanks but stops where a comment begins, 2 to 11 in the fifth case. A comment never
  // closed gives no range, nor does a $ in the middle of a line.
  const Case cases[] = {
      {"x = 1 {note}", {{6, 12, 0}}},
      {"{!a} y {b {c} d}", {{0, 4, 1}, {7, 16, 0}}},
      {"\"say\" z = 'a{b\"' + 1", {{0, 5, 0}}},
      {"$TabStops 1 in\ry=2", {{0, 14, 8}}},
      {"  $Ifdef x {why}\r$EndIf", {{2, 11, 8}, {11, 16, 0}, {17, 23, 8}}},
      {"a = 1 {still open", {}},
      {"x = $y", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<Integer>> got;
    for (const TypedColourRange& r : TypedColourRanges(c.text)) got.push_back({r.From, r.To, r.Kind});
    EXPECT_EQ(got, c.want) << c.text;
  }
}

// A reading that may stop below an offset gives every range that starts
// before it as the whole reading does: comments and strings across lines,
// open ones, directives and breaks of both kinds, on random texts.
TEST(TypedColourRanges, AReadingStoppedBelowAnOffsetMissesNothingAboveIt) {
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(1214);
  // Mostly characters that open, close or break a range, so that short texts meet many odd
  // combinations. It is a plain list with no closing null, so sizeof counts just the characters to
  // pick from.
  const char pieces[] = {'{', '}', '"', '\'', '$', '!', ' ', '\r', '\n', 'x', '=', '1'};
  for (int n = 0; n < 500; ++n) {
    std::string text(random() % 80, ' ');
    for (char& c : text) c = pieces[random() % sizeof pieces];
    const std::vector<TypedColourRange> all = TypedColourRanges(text);
    // Goes from 0, where nothing may be expected, up to and including the length, where the whole
    // reading is.
    for (Integer before = 0; before <= static_cast<Integer>(text.size()); ++before) {
      std::vector<std::vector<Integer>> want, got;
      for (const TypedColourRange& r : all)
        if (r.From < before) want.push_back({r.From, r.To, r.Kind});
      // The stopped reading may also return ranges from the offset on, so both sides are cut to
      // those that start before it.
      for (const TypedColourRange& r : TypedColourRanges(text, before))
        if (r.From < before) got.push_back({r.From, r.To, r.Kind});
      ASSERT_EQ(got, want) << testing::PrintToString(text) << " before " << before;
    }
  }
}
