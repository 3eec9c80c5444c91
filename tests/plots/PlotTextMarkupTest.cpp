/*
 * Checks the functions that edit the inline markup of plot texts, where a backslash starts a code
 * such as \b for bold. The editing functions work on a MarkupEdit, a text with a selection. A test
 * builds one with Edit, applies a function and compares the new text, and often the selection left
 * behind, because the next call acts on that selection. Other tests cover helpers for symbol
 * cells, sizes, frames, units and settings copied between texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plots/PlotTextMarkup.h"

namespace {

MarkupEdit Edit(std::string text, Integer start = 0, Integer length = 0) {
  return MarkupEdit{std::move(text), start, length};
}

std::string Selected(const MarkupEdit& e) { return e.Text.substr(e.SelStart, e.SelLength); }

// With an empty selection the whole text is wrapped. The extra backslash after T_1 ends the
// subscript ahead of the closing \b. The second toggle removes the pair but leaves that backslash.
TEST(PlotTextMarkupTest, BoldOnSubscriptedTextClosesTheSubscriptThenTogglesBack) {
  MarkupEdit e = Edit("T_1");
  ToggleStylePair(e, 'b');
  EXPECT_EQ(e.Text, "\\bT_1\\\\b");
  ToggleStylePair(e, 'b');
  EXPECT_EQ(e.Text, "T_1\\");
}

TEST(PlotTextMarkupTest, StylePairsOnAPartOfTheText) {
  struct Case {
    const char* text;
    Integer start, length;
    char code;
    const char* expected;
  } cases[] = {
      {"abcdef", 2, 2, 'i', "ab\\icd\\ief"},
      {"abcdef", 0, 0, '-', "\\-abcdef\\-"},
      // One code in the span is not a pair: the span is wrapped again.
      {"ab\\bcd", 0, 4, 'b', "\\bab\\b\\bcd"},
      // A pair inside the span goes, whatever lies between.
      {"x\\iab\\iy", 0, 8, 'i', "xaby"},
  };
  // Start and length count characters of the markup itself: the 8 in the last case covers x, a, b,
  // y and two codes of two characters each.
  for (const Case& c : cases) {
    MarkupEdit e = Edit(c.text, c.start, c.length);
    ToggleStylePair(e, c.code);
    EXPECT_EQ(e.Text, c.expected) << c.text;
  }
  // The wrapped span stays selected, so the same button undoes it.
  MarkupEdit e = Edit("abcdef", 2, 2);
  ToggleStylePair(e, 'b');
  EXPECT_EQ(Selected(e), "\\bcd\\b");
  ToggleStylePair(e, 'b');
  EXPECT_EQ(e.Text, "abcdef");
}

TEST(PlotTextMarkupTest, ScriptsLineBreaksAndSymbols) {
  MarkupEdit e = Edit("x2", 1, 1);
  WrapScript(e, true);
  EXPECT_EQ(e.Text, "x\\u2\\n");
  e = Edit("x2", 1, 0);
  WrapScript(e, false);
  EXPECT_EQ(e.Text, "x2");  // nothing without a selection

  // The break goes in at the start of the selection and replaces nothing. The caret moves from 1
  // past the two characters of \m to 3.
  e = Edit("abcd", 1, 2);
  InsertLineBreak(e);
  EXPECT_EQ(e.Text, "a\\mbcd");
  EXPECT_EQ(e.SelStart, 3);

  e = Edit("T=", 2, 0);
  ASSERT_TRUE(ApplySymbolCell(e, SymbolGridCell(1, 8)));  // theta
  EXPECT_EQ(e.Text, "T=\\sq\\n");
  EXPECT_EQ(e.SelStart, 5);  // right after the character
  // The caret at 5 still lies before \n, so the second symbol joins the open \s run instead of
  // starting its own.
  ASSERT_TRUE(ApplySymbolCell(e, SymbolGridCell(3, 7)));
  EXPECT_EQ(e.Text, "T=\\sq\xB0\\n");
}

TEST(PlotTextMarkupTest, AccentsNeedASelection) {
  // A backslash with character 1 marks where the accent begins, and the accent code follows the
  // selected text.
  const struct {
    Integer cell;
    const char* name;
    const char* expected;
  } cases[] = {{22, "dot", "a\\\x01x\\.b"}, {23, "bar", "a\\\x01x\\_b"}, {24, "hat", "a\\\x01x\\^b"}};
  for (const auto& c : cases) {
    const SymbolCell cell = SymbolGridCell(3, c.cell);
    EXPECT_EQ(std::string(cell.AccentName), c.name);
    MarkupEdit e = Edit("axb", 1, 0);
    EXPECT_FALSE(ApplySymbolCell(e, cell));
    EXPECT_EQ(e.Text, "axb");
    e = Edit("axb", 1, 1);
    EXPECT_TRUE(ApplySymbolCell(e, cell));
    EXPECT_EQ(e.Text, c.expected);
    EXPECT_EQ(e.SelLength, 0);
  }
}

TEST(PlotTextMarkupTest, SymbolGridCellsAndPositions) {
  const struct {
    Integer set, cell;
    unsigned char code;
  } cases[] = {{1, 1, 'a'}, {1, 24, 'w'}, {2, 4, 'D'}, {2, 13, 'N'}, {3, 1, 0xB1}, {3, 5, 0xF2},
               {3, 18, 0xB3}, {3, 21, 0xD0}};
  // The cast keeps codes from 0x80 up positive where char is signed, so they can equal the
  // expected unsigned value.
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<unsigned char>(SymbolGridCell(c.set, c.cell).Code), c.code) << c.set << "/" << c.cell;
  // Set 4 and cell 25 lie just past the grid and give code 0.
  EXPECT_EQ(SymbolGridCell(4, 1).Code, 0);
  EXPECT_EQ(SymbolGridCell(1, 25).Code, 0);

  // Six columns by four rows of cells 18 wide and high, counted from 1: x 107, y 71 gives 3 * 6 +
  // 5 + 1 = 24. The edges x 108 and y 72 already lie outside and give 0.
  const struct {
    Integer x, y, cell;
  } at[] = {{0, 0, 1}, {17, 17, 1}, {18, 0, 2}, {107, 0, 6}, {0, 18, 7}, {107, 71, 24},
            {108, 0, 0}, {0, 72, 0}, {-1, 5, 0}, {5, -1, 0}};
  for (const auto& a : at) EXPECT_EQ(SymbolGridCellAt(a.x, a.y, 18), a.cell) << a.x << "," << a.y;
}

TEST(PlotTextMarkupTest, FontCodesAroundASelectionDoNotPileUp) {
  MarkupEdit e = Edit("abcdef", 2, 2);
  ASSERT_TRUE(PartlySelected(e));
  // The last argument is the font to return to after the selection. Unlike with style pairs, the
  // selection stays on cd without the codes, so a repeated call must replace codes that lie just
  // outside it.
  WrapFont(e, 3, 1);
  EXPECT_EQ(e.Text, "ab\\fn3cd\\fn1ef");
  EXPECT_EQ(Selected(e), "cd");
  WrapFont(e, 3, 1);
  EXPECT_EQ(e.Text, "ab\\fn3cd\\fn1ef");
  EXPECT_EQ(Selected(e), "cd");

  e = Edit("abcdef", 2, 2);
  WrapColor(e, 4, 12);
  EXPECT_EQ(e.Text, "ab\\fc04cd\\fc12ef");
  WrapColor(e, 9, 12);
  EXPECT_EQ(e.Text, "ab\\fc09cd\\fc12ef");
  EXPECT_FALSE(PartlySelected(Edit("abc", 0, 3)));
  EXPECT_FALSE(PartlySelected(Edit("abc", 1, 0)));
}

TEST(PlotTextMarkupTest, SizeCodesAreTwoDigitsAndOnlyForSizesUpTo99) {
  MarkupEdit e = Edit("Temp", 2, 2);
  ASSERT_TRUE(WrapSize(e, 8, 14, false));
  EXPECT_EQ(e.Text, "Te\\fs08mp\\fs14");
  // A new size on the same characters replaces the old codes.
  ASSERT_TRUE(WrapSize(e, 20, 14, false));
  EXPECT_EQ(e.Text, "Te\\fs20mp\\fs14");
  EXPECT_EQ(Selected(e), "mp");
  // An old wrap that is itself selected goes first.
  e = Edit("Te\\fs08mp\\fs14", 2, 12);
  ASSERT_TRUE(WrapSize(e, 10, 14, true));
  EXPECT_EQ(e.Text, "Te\\fs10mp\\fs14");

  // A two-digit code cannot hold 100 or more, and 0 and negative sizes are refused as well. The
  // text stays untouched.
  for (Integer bad : {0, -3, 100, 140}) {
    e = Edit("Temp", 2, 2);
    EXPECT_FALSE(WrapSize(e, bad, 14, false)) << bad;
    EXPECT_EQ(e.Text, "Temp");
  }
  EXPECT_EQ(TwoDigitCode(8), "08");
  EXPECT_EQ(TwoDigitCode(99), "99");
  Integer size = 0;
  EXPECT_TRUE(ParseTextSizeEntry(" 12 ", size));
  EXPECT_EQ(size, 12);
  for (const char* entry : {"", "1.5", "12a", "abc", "-"}) EXPECT_FALSE(ParseTextSizeEntry(entry, size)) << entry;
}

TEST(PlotTextMarkupTest, StyleOfAPlainTextMovesIntoItsMarkup) {
  // Bold is innermost, then italic, then the \- code, and the trailing blanks are dropped.
  EXPECT_EQ(MoveStyleIntoMarkup("Heat  ", true, true, true), "\\-\\i\\bHeat\\b\\i\\-");
  EXPECT_EQ(MoveStyleIntoMarkup("T_1", false, true, false), "\\iT_1\\\\i");
  // A style whose codes are already in the text is not added a second time.
  EXPECT_EQ(MoveStyleIntoMarkup("\\bHeat\\b", true, false, false), "\\bHeat\\b");
  EXPECT_EQ(MoveStyleIntoMarkup("Heat", false, false, false), "Heat");
}

TEST(PlotTextMarkupTest, InclinedTextsAndFrames) {
  EXPECT_EQ(StripLineBreaks("a\\mb\\mc"), "abc");
  EXPECT_FALSE(TextCanIncline("T_1"));
  EXPECT_FALSE(TextCanIncline("\\bx\\b"));
  EXPECT_TRUE(TextCanIncline("Heat"));

  // The sign carries the choice: a negative order means from that frame on. Zero has no sign, so
  // it cannot keep the false passed here.
  EXPECT_EQ(AnimateOrderOf(3, true), -3);
  EXPECT_EQ(AnimateOrderOf(3, false), 3);
  EXPECT_EQ(AnimateOrderOf(0, false), 0);
  EXPECT_TRUE(FromFrameOn(0));  // frame 0 reads ">=" again
  EXPECT_FALSE(FromFrameOn(3));
  EXPECT_EQ(FrameOfAnimateOrder(-3), 3);
}

TEST(PlotTextMarkupTest, ChangesOfOneSelectedTextGoToTheOthers) {
  PlotTextRec a, b, c;
  a.SizeNo = 10;
  b.SizeNo = 12;
  c.SizeNo = 14;
  b.ColorNo = 5;
  c.FontNo = 2;
  a.AnimateOrder = b.AnimateOrder = 7;
  // Taken before the edits, because sizes are passed on as a difference: a goes from 10 to 12, so
  // b goes from 12 to 14 and c from 14 to 16. The font is passed on as a value. Though a is in the
  // list itself, it does not grow twice.
  const PlotTextRec backup = a;
  a.SizeNo += 2;
  a.FontNo = 3;
  a.AnimateOrder = -2;
  CopyChangesToTexts(a, backup, {&a, &b, &c}, false);
  EXPECT_EQ(a.SizeNo, 12);
  EXPECT_EQ(b.SizeNo, 14);
  EXPECT_EQ(c.SizeNo, 16);
  EXPECT_EQ(b.ColorNo, 5);  // unchanged on the edited text: kept
  EXPECT_EQ(b.FontNo, 3);
  EXPECT_EQ(c.FontNo, 3);
  EXPECT_EQ(b.AnimateOrder, 7);  // the frame only for an animated plot
  EXPECT_EQ(b.theRect.Bottom, 999);
  // With a as its own backup there is no size change to pass on, yet the frame is copied because
  // the last argument is true.
  CopyChangesToTexts(a, a, {&a, &b}, true);
  EXPECT_EQ(b.AnimateOrder, -2);
  EXPECT_EQ(b.SizeNo, 14);
}

// Square brackets are removed, and the unit with a slash gets parentheses so that it stays one
// factor in a product.
TEST(PlotTextMarkupTest, UnitsOfAnIntegral) {
  EXPECT_EQ(UnitsForProduct("[kJ/kg]"), "(kJ/kg)");
  EXPECT_EQ(UnitsForProduct("[m]"), "m");
  EXPECT_EQ(UnitsForProduct("s"), "s");
}

}  // namespace
