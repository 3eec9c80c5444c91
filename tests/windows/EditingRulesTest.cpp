/*
 * Checks the editor's rules for selections, comments, copied ranges, units and bookmarks as plain
 * functions, without a window. Each takes the text or positions and returns a state, a plan or a
 * string for the caller to carry out. Offsets into text count from 0, while the lines and columns
 * in macro text count from 1. BookmarksByCaption is the exception in that it also reorders the
 * list it is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Separators.h"
#include "windows/EditingRules.h"

namespace {

TEST(EditingRulesTest, PopupMenuStateFollowsTheSelection) {
  // The selection goes in as start and length, and keptLength is the length left once trailing
  // line breaks are dropped. With nothing selected the first caption has two blanks between its
  // braces and the second is empty.
  struct Case {
    const char* text;
    Integer start, length;
    bool highlighted, readOnly;
    bool unitsList, selectionItems;
    const char* comment1;
    const char* comment2;
    const char* hilite;
    Integer keptLength;
  };
  const Case cases[] = {
      {"x = 1", 2, 0, false, false, true, false, "Comment {  }", "", "Highlight", 0},
      {"x = 1", 0, 5, false, false, false, true, "Comment { }", "Comment \" \"", "Highlight", 5},
      {"{x = 1}", 0, 7, true, false, false, true, "Undo Comment { }", "Comment \" \"", "Remove Highlight", 7},
      {"\"x = 1\"", 0, 7, false, false, false, true, "Comment { }", "Undo Comment \" \"", "Highlight", 7},
      // A trailing line break is dropped first, so "}" is the last character.
      {"{x = 1}\ry", 0, 8, false, false, false, true, "Undo Comment { }", "Comment \" \"", "Highlight", 7},
      // Only line breaks selected: nothing left, but Units List stays off.
      {"a\r\rb", 1, 2, true, false, false, false, "Comment {  }", "", "Highlight", 0},
      {"x", 0, 1, false, true, false, true, "Comment { }", "Comment \" \"", "Highlight", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PopupMenuState s = PreparePopupMenuState(c.text, c.start, c.length, c.highlighted, c.readOnly);
    EXPECT_EQ(s.UnitsListEnabled, c.unitsList);
    EXPECT_EQ(s.SelectionItemsEnabled, c.selectionItems);
    EXPECT_EQ(s.Comment1Caption, c.comment1);
    EXPECT_EQ(s.Comment2Caption, c.comment2);
    EXPECT_EQ(s.HiliteCaption, c.hilite);
    EXPECT_EQ(s.Protected, c.readOnly);
    EXPECT_EQ(s.SelStart, c.start);
    EXPECT_EQ(s.SelLength, c.keptLength);
  }
}

TEST(EditingRulesTest, CommentTogglePlans) {
  // closeAt is where the closing character goes or stands. Adding puts it at the end of the
  // selection, 5 for "x = 1"; removing finds it on the last selected character, so start 2 and
  // length 3 give 4.
  struct Case {
    const char* text;
    Integer start, length;
    char open, close;
    CommentEdit edit;
    Integer closeAt;
  };
  const Case cases[] = {
      {"x = 1", 0, 5, '{', '}', CommentEdit::Add, 5},
      {"{x = 1}", 0, 7, '{', '}', CommentEdit::Remove, 6},
      {"a {x} b", 2, 3, '{', '}', CommentEdit::Remove, 4},
      {"\"x\"", 0, 3, '"', '"', CommentEdit::Remove, 2},
      {"\"x\"", 0, 3, '{', '}', CommentEdit::Add, 3},
      {"\"", 0, 1, '"', '"', CommentEdit::Add, 1},  // one quote is not a pair
      {"x = 1\r", 0, 6, '{', '}', CommentEdit::Add, 6},  // as the selection stands
      {"x = 1", 2, 0, '{', '}', CommentEdit::None, 0},
      {"x = 1", 9, 2, '{', '}', CommentEdit::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CommentPlan p = PlanCommentToggle(c.text, c.start, c.length, c.open, c.close);
    EXPECT_EQ(p.Edit, c.edit);
    // An empty selection or one that starts past the text gives no plan, and its positions mean
    // nothing.
    if (p.Edit != CommentEdit::None) {
      EXPECT_EQ(p.Start, c.start);
      EXPECT_EQ(p.End, c.start + c.length);
      EXPECT_EQ(p.CloseAt, c.closeAt);
    }
  }
}

TEST(EditingRulesTest, CopyMacroLineUsesTheCompiledLineStarts) {
  // Five lines of 20 characters each (19 and a line break).
  const std::vector<Integer> starts = {20, 40, 60, 80, 101};
  EXPECT_EQ(CopyMacroLine(40, 92, starts), "COPY Equations L3 C1:L5 C12");
  EXPECT_EQ(CopyMacroLine(3, 7, starts), "COPY Equations L1 C4:L1 C7");
  // A statement over lines 2 and 3: both take the statement's line.
  const std::vector<Integer> joined = {20, 60, 60, 80, 101};
  EXPECT_EQ(CopyMacroLine(45, 50, joined), "COPY Equations L2 C26:L2 C30");
  // Never compiled: everything is on line 1.
  EXPECT_EQ(CopyMacroLine(45, 50, {}), "COPY Equations L1 C46:L1 C50");
}

TEST(EditingRulesTest, UnitsAreBareOnlyAfterAnOpenParenOrListSeparator) {
  // Taken from the setting, so the cases hold whichever separator is active.
  const std::string sep(1, ListSeparator);
  struct Case {
    std::string before;
    const char* expected;
  };
  // Blanks before the cursor are skipped, but only the last six characters are looked at. A
  // parenthesis followed by five blanks is still found, and one followed by six is not.
  const Case cases[] = {
      {"y = CONVERT(", "kJ/kg"},
      {"y = CONVERT(  ", "kJ/kg"},
      {"y = CONVERT(x" + sep + "  ", "kJ/kg"},
      {"y = CONVERT(x" + sep, "kJ/kg"},
      {"h = 3 ", "[kJ/kg]"},
      {"", "[kJ/kg]"},
      {"(      ", "[kJ/kg]"},  // the parenthesis is seven characters back
      {"(     ", "kJ/kg"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnitsInsertionText(c.before, "kJ/kg"), c.expected) << c.before;
}

TEST(EditingRulesTest, BookmarksListByCaptionThenByLineAgain) {
  std::vector<BookMarkRec> list(3);
  list[0].Caption = "b";
  list[0].LineNo = 9;
  list[1].Caption = "a";
  list[1].LineNo = 20;
  list[2].Caption = "B";
  list[2].LineNo = 3;
  // The call returns a copy in caption order and leaves the list itself sorted by line, which the
  // last three checks rely on: 9, 20, 3 becomes 3, 9, 20.
  std::vector<BookMarkRec> menu = BookmarksByCaption(list);
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(std::string(menu[0].Caption.view()), "B");  // byte order
  EXPECT_EQ(std::string(menu[1].Caption.view()), "a");
  EXPECT_EQ(std::string(menu[2].Caption.view()), "b");
  EXPECT_EQ(list[0].LineNo, 3);
  EXPECT_EQ(list[1].LineNo, 9);
  EXPECT_EQ(list[2].LineNo, 20);
}

}  // namespace
