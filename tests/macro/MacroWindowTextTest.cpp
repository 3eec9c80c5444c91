// The Macro window's file lines and comment toggling, without a window.
#include <gtest/gtest.h>

#include "macro/MacroWindowText.h"
#include "macro/RecordingGaps.h"
#include "platform/FileIO.h"

namespace {

using Lines = std::vector<std::string>;

// Flipping goes by the first two characters only. "  //Z" does not begin with "//", so it gains a
// second pair and becomes "//  //Z". The next flip strips that pair and gives the indented line
// back unchanged, so two flips restore any line here.
TEST(MacroWindowText, CommentToggleFlipsEachLineAndLeavesBlankOnes) {
  Lines lines = {"X = 1", "//Y = 2", "  //Z", "   ", "", "W = 3"};
  ToggleMacroComments(lines, 0, 5);
  EXPECT_EQ(lines, (Lines{"//X = 1", "Y = 2", "//  //Z", "   ", "", "//W = 3"}));
  // Only the chosen range, clamped to the text.
  ToggleMacroComments(lines, 1, 99);
  EXPECT_EQ(lines, (Lines{"//X = 1", "//Y = 2", "  //Z", "   ", "", "W = 3"}));
  Lines none;
  ToggleMacroComments(none, 0, 3);
  EXPECT_TRUE(none.empty());
}

// The lock line is written before the size line, and both precede the macro text. HasSize is left
// unset here, yet the size line is still written.
TEST(MacroWindowText, LockedSaveRoundTripsThroughEveryLineEnd) {
  const Lines text = {"X = 1 // set", "SOLVE"};
  MacroWindowState state;
  state.Locked = true;
  state.Left = 12;
  state.Top = 340;
  state.Width = 600;
  state.Height = 86;
  const std::string bytes = MacroFileBytes(text, state);
  EXPECT_EQ(bytes, "//LOCKED\r\n//WINDOWSIZE 12 340 600 86\r\nX = 1 // set\r\nSOLVE\r\n");
  for (const char* end : {"\r\n", "\n", "\r"}) {
    std::string file = bytes;
    // Stepping past each replacement keeps the search from finding the same place again. With
    // "\r\n" as the new line end, the text found and the text put in are equal, and the loop would
    // never finish otherwise.
    for (std::size_t at = 0; (at = file.find("\r\n", at)) != std::string::npos;) {
      file.replace(at, 2, end);
      at += std::string(end).size();
    }
    // The line end after SOLVE must not produce an extra empty line, or the comparison with the
    // two-line text would fail.
    Lines lines = SplitTextLines(file);
    // The call works on the list in place: it removes the window lines from the front and returns
    // what they said, leaving the macro text alone.
    const MacroWindowState read = TakeMacroWindowLines(lines);
    EXPECT_EQ(lines, text) << end;
    EXPECT_TRUE(read.Locked);
    EXPECT_TRUE(read.HasSize);
    EXPECT_EQ(read.Left, 12);
    EXPECT_EQ(read.Top, 340);
    EXPECT_EQ(read.Width, 600);
    EXPECT_EQ(read.Height, 86);
  }
  // Unlocked: the size line alone.
  state.Locked = false;
  EXPECT_EQ(MacroFileBytes({}, state), "//WINDOWSIZE 12 340 600 86\r\n");
}

TEST(MacroWindowText, WindowLinesAreTakenOnlyAtTheFront) {
  struct Case {
    const char* label;
    Lines in;
    Lines out;
    bool locked, sized;
  };
  // The two window lines may come in either order, but the first other line ends the search, so a
  // later "//LOCKED" stays as text. A size line with too few numbers or a bad one is still
  // removed, while HasSize stays false. "//WINDOWSIZE 1 x 3 4" therefore vanishes without setting
  // a size.
  const Case cases[] = {
      {"plain macro", {"X = 1", "//LOCKED"}, {"X = 1", "//LOCKED"}, false, false},
      {"size before lock", {"//WINDOWSIZE 1 2 3 4", "//LOCKED", "A"}, {"A"}, true, true},
      {"short size line", {"//WINDOWSIZE 1 2", "A"}, {"A"}, false, false},
      {"bad number", {"//WINDOWSIZE 1 x 3 4", "A"}, {"A"}, false, false},
      {"lock not first", {"A", "//LOCKED"}, {"A", "//LOCKED"}, false, false},
      {"lower case is text", {"//locked", "A"}, {"//locked", "A"}, false, false},
      {"empty", {}, {}, false, false},
  };
  for (const Case& c : cases) {
    Lines lines = c.in;
    const MacroWindowState state = TakeMacroWindowLines(lines);
    EXPECT_EQ(lines, c.out) << c.label;
    EXPECT_EQ(state.Locked, c.locked) << c.label;
    EXPECT_EQ(state.HasSize, c.sized) << c.label;
  }
}

// The result is a zero-based index, or npos without a comment. In the NEWPLOT line the "//" at 15
// lies between the quotes at 13 and 18, so the one at 30 counts.
TEST(MacroWindowText, CommentStartsAtTheFirstDoubleSlash) {
  EXPECT_EQ(MacroCommentStart("X = 1 // a // b"), 6u);
  EXPECT_EQ(MacroCommentStart("//all"), 0u);
  EXPECT_EQ(MacroCommentStart("X = 1 / 2"), std::string_view::npos);
  // A quoted name or caption may hold "//"; a doubled quote stays inside, and
  // a quote without its pair is an ordinary character.
  EXPECT_EQ(MacroCommentStart("NEWPLOT NAME='a//b' TABLE='T' // c"), 30u);
  EXPECT_EQ(MacroCommentStart("DeletePlot 'it''s//x'"), std::string_view::npos);
  EXPECT_EQ(MacroCommentStart("NEWTABLE Joe's 2 X // c"), 19u);
  EXPECT_EQ(MacroCommentStart("// 'a' //"), 0u);
}

// A command that looks variables up before compiling waits for a CHECK only
// when the last document came from an OPEN, NEW or MERGE with nothing
// compiling since.
TEST(MacroWindowText, ARecordedLineNeedsCheckAfterAnUncompiledOpen) {
  struct Case {
    Lines before;
    const char* line;
    bool needs;
  };
  // Command words match whole and in either letter case: "minimize" counts, "MINIMIZER" does not.
  // A VARINFO or a comment among the earlier lines neither compiles nor clears the need, whereas
  // CHECK, Solve, SolveTable, UNCERTAINTY and MAXIMIZE do clear it. With no earlier OPEN, NEW or
  // MERGE the answer is false.
  const Case cases[] = {
      {{"Open a.txt"}, "MINIMIZE  /Method=Golden cost x", true},
      {{"Open a.txt", "VARINFO  x   LOWER=0"}, "MAXIMIZETABLE  /Table='T' cost x", true},
      {{"OPEN a.txt // model"}, "VARINFO  x   LOWER=0", true},
      {{"NEW"}, "NewTable 'Table 1'  Runs=3 x y ", true},
      {{"Merge b.txt  /4"}, "minimize cost x", true},
      {{"Open a.txt", "CHECK"}, "MINIMIZE cost x", false},
      {{"Open a.txt", "Solve", "  // done"}, "MINIMIZE cost x", false},
      {{"Open a.txt", "SolveTable 'T' Rows=1..3"}, "VARINFO  x   LOWER=0", false},
      {{"Open a.txt", "UNCERTAINTY A, L=A0.01"}, "MINIMIZE cost x", false},
      {{"Open a.txt", "MAXIMIZE  /Method=Golden cost x"}, "MINIMIZE cost x", false},
      {{"Open a.txt"}, "Solve", false},
      {{"Open a.txt"}, "UNCERTAINTY A", false},
      {{"Open a.txt"}, "MINIMIZER cost x", false},
      {{}, "MINIMIZE cost x", false},
      {{"VARINFO  x   LOWER=0"}, "MINIMIZE cost x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordedLineNeedsCheck(c.before, c.line), c.needs) << c.line;
}

// A recording names on its first line the work it holds no line for: what
// was typed or built in the windows between its lines, the model it began
// on, and how the person chose to read a text Lookup file.
TEST(MacroWindowText, ARecordingNamesTheWorkItCannotRebuild) {
  const RecordedWorkState empty{"", "|0,0,0"};
  const RecordedWorkState typed{"W = 4000*V + 12", "|0,0,0"};
  const RecordedWorkState slider{"W = 4000*V + 12", "1:1=0.0374@-14;|1,0,0"};
  // The state is the one found when the line is recorded, so it includes both the command's own
  // effect and whatever was done by hand since the previous line.
  struct Step {
    const char* line;
    RecordedWorkState after;
  };
  // A change counts as a gap only if the recorded command cannot account for it. In the first row
  // the equations appear with OpenLookup and the diagram state changes with SolveTable, which
  // gives two gaps. In the second row OPEN brings both along, which gives none. Library text
  // showing up at a later Solve is not taken for typing either.
  const struct Case {
    const char* label;
    RecordedWorkState start;
    std::vector<Step> steps;
    unsigned gaps;
  } cases[] = {
      {"new, typed, built", empty,
       {{"NEW", empty}, {"OpenLookup 'data.lkt'", typed}, {"NewTable 'T' Runs=3 V W", typed},
        {"SolveTable 'T' Rows=1..3", slider}, {"Solve", slider}},
       TypedEquationsGap | DiagramGap},
      {"opened, only commands", empty,
       {{"OPEN 'pump.zov'", slider}, {"SolveTable 'T' Rows=1..3", slider}, {"SAVE 'pump.zov'", slider}},
       0},
      {"begun on a model", slider, {{"Solve", slider}}, StartingModelGap},
      {"a library passing through the Equations window", empty,
       {{"OPEN 'pump.zov'", typed}, {"LoadLib 'twice.lib'", typed}, {"Solve", {"FUNCTIONTWICE(X)", "|0,0,0"}},
        {"Solve", {"FUNCTIONTWICE(X)", "|0,0,0"}}},
       0},
      {"a text Lookup file read as it came", empty, {{"NEW", empty}, {"OpenLookup 'steel.csv'", empty}}, 0},
      {"a text Lookup file read as chosen", empty,
       {{"NEW", empty}, {"chosen", empty}, {"OpenLookup 'steel.csv'", empty}, {"OpenLookup 'iron.csv'", empty}},
       LookupOptionsGap},
  };
  for (const Case& c : cases) {
    TRecordingGaps gaps;
    gaps.Start(c.start, 0);
    // The word "chosen" is not a recorded line. It marks the moment a person picks the reading
    // options, which is passed on through a free function rather than through the recorder object.
    for (const Step& step : c.steps)
      if (std::string_view(step.line) == "chosen") NoteTableReadingChosen();
      else gaps.Record(step.line, step.after);
    EXPECT_EQ(gaps.Gaps(), c.gaps) << c.label;
  }

  // The note stays one first line, replaced as gaps are found.
  Lines lines = {"NEW", "Solve"};
  // The first call inserts the note and the list grows from two lines to three. The second finds
  // that note and replaces it, so the count stays three and NEW stays at index 1.
  PlaceRecordingGapNote(lines, TypedEquationsGap);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(IsRecordingGapNote(lines[0]));
  EXPECT_NE(lines[0].find("the equations typed"), std::string::npos) << lines[0];
  // The note is a comment from its first character, so it adds no command to the macro.
  EXPECT_EQ(MacroCommentStart(lines[0]), 0u);
  PlaceRecordingGapNote(lines, TypedEquationsGap | DiagramGap | StartingModelGap | LookupOptionsGap);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("slider values"), std::string::npos) << lines[0];
  EXPECT_LE(lines[0].size(), 255u);
  EXPECT_EQ(lines[1], "NEW");
}

}  // namespace
