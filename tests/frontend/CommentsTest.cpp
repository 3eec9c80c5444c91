/*
 * Feeds statement text through the front end and checks what becomes of the comments in it: their
 * records, their colouring in the editor, the units read from them and the equations left around
 * them. Records hang on a linked list from FirstComment to LastComment, and their positions count
 * from 1 in EquationsText. Start is the first character after the opening delimiter, Stop the
 * closing delimiter itself. The list, CommentState and CommentDepth are globals that outlive a
 * single feed, so tests that loop over cases or compile twice reset what they depend on in
 * between.
 */
#include <string>
#include <vector>

#include "FrontEndFixture.h"

namespace {

using CommentsTest = FrontEndTest;

std::vector<CommentInfoRecHndl> Comments() {
  std::vector<CommentInfoRecHndl> list;
  for (CommentInfoRecHndl c = FirstComment; c; c = c->next) list.push_back(c);
  return list;
}

// The inner brace at 9 only lowers the depth, so the record runs from 2, behind the first brace,
// to the outer closing brace at 13. Depth and state must both be back at 0, or text fed later
// would count as comment.
TEST_F(CommentsTest, NestedBracesFormOneComment) {
  Feed("{ a { b } c }");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_TRUE(MainEquations().empty());
  std::vector<CommentInfoRecHndl> list = Comments();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Start, 2);
  EXPECT_EQ(list[0]->Stop, 13);
  EXPECT_FALSE(list[0]->ShowinFormat);
  EXPECT_EQ(list[0]->CommentTypeNo, 0);
  EXPECT_EQ(list[0]->Code, 0);
  EXPECT_EQ(LastComment, list[0]);
  ASSERT_EQ(editor_.Colourings.size(), 1u);
  EXPECT_EQ(editor_.Colourings[0].Start, 2);
  EXPECT_EQ(editor_.Colourings[0].Stop, 13);
  EXPECT_EQ(editor_.Colourings[0].Kind, 0);
  EXPECT_EQ(CommentDepth, 0);
  EXPECT_EQ(CommentState, 0);
}

TEST_F(CommentsTest, EachKindHidesTheOtherKindsDelimiters) {
  struct Case {
    const char* line;
    Integer start, stop;
    bool quote;
  } cases[] = {
      {"x=1 {say \"hi}", 6, 13, false},   // a double quote inside braces
      {"x=1 \"a { b\"", 6, 11, true},     // braces inside a quote comment
      {"x=1 \"a } b\"", 6, 11, true},
  };
  for (const Case& c : cases) {
    // Without emptying the list, records of earlier cases would still be counted and the size
    // check would fail from the second case on.
    ResetPassState();
    DisposeCommentList();
    CreateMainBlock();
    Feed(std::string(c.line) + "\r");
    ASSERT_EQ(ErrorNo, 0) << c.line;
    std::vector<CommentInfoRecHndl> list = Comments();
    ASSERT_EQ(list.size(), 1u) << c.line;
    EXPECT_EQ(list[0]->Start, c.start) << c.line;
    EXPECT_EQ(list[0]->Stop, c.stop) << c.line;
    EXPECT_EQ(list[0]->ShowinFormat, c.quote) << c.line;
    EXPECT_EQ(MainEquations().size(), 1u) << c.line;
  }
}

TEST_F(CommentsTest, QuoteCommentOverSeveralLinesRemovesTheLinesBetween) {
  Feed("x=1 \"start\rmiddle = line; q\rend\" y=2");
  ASSERT_EQ(ErrorNo, 0);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 2u);
  EXPECT_EQ(eqns[0]->LineNo, 1);
  EXPECT_EQ(eqns[1]->LineNo, 3);
  std::vector<CommentInfoRecHndl> list = Comments();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Start, 6);
  EXPECT_EQ(list[0]->Stop, 32);  // the closing quote on the third line
  EXPECT_EQ(EquationsText[list[0]->Stop - 1], '"');
  EXPECT_TRUE(list[0]->ShowinFormat);
  // For a quote comment Code holds the checksum from Start to Stop, closing quote included; the
  // brace comment in the first test has 0 there.
  EXPECT_EQ(static_cast<Cardinal>(list[0]->Code), TextChecksum(6, 32));
}

// An exclamation mark right behind the brace gives type 1, which is also the colouring kind. The
// empty pairs {} and "" leave neither a record nor a colouring, so one of each remains for three
// comments.
TEST_F(CommentsTest, MarkedAndEmptyComments) {
  Feed("{!note}\rx=1 {}\ry=2 \"\"");
  ASSERT_EQ(ErrorNo, 0);
  std::vector<CommentInfoRecHndl> list = Comments();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->CommentTypeNo, 1);
  ASSERT_EQ(editor_.Colourings.size(), 1u);
  EXPECT_EQ(editor_.Colourings[0].Kind, 1);
  EXPECT_EQ(MainEquations().size(), 2u);
}

TEST_F(CommentsTest, UnitsFromTheStartOfAComment) {
  Feed("a=1\rx=1 {[m/s] speed}");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(PendingCommentUnits.str(), "m/s");
  EXPECT_EQ(PendingCommentUnitsLine, 2);

  struct Case {
    const char* line;
    const char* units;
  } cases[] = {
      {"x=1 {  [kJ/kg] }", "kJ/kg"},
      {"x=1 {speed [m]}", ""},                // not at the start
      {"x=1 {[m}", ""},                       // no closing bracket
      {"x=1 \"[Pa] pressure\"", "Pa"},
      {"x=1 {[abcdefghijklmnopqrstuvwxyz0123456789]}", "abcdefghijklmnopqrstuvwxyz0123"},
  };
  for (const Case& c : cases) {
    ResetPassState();
    CreateMainBlock();
    // Cleared by hand so that a case expecting no units cannot see those of the case before:
    // "kJ/kg" would otherwise still stand when {speed [m]} is checked. The last case shows the cut
    // at 30 characters, 26 letters and 4 digits.
    PendingCommentUnits = "";
    PendingCommentUnitsLine = 0;
    Feed(c.line);
    ASSERT_EQ(ErrorNo, 0) << c.line;
    EXPECT_EQ(PendingCommentUnits.str(), c.units) << c.line;
  }
}

// The included text is not part of EquationsText, which holds just the $INCLUDE line, so a record
// would have no valid positions there.
TEST_F(CommentsTest, IncludedLinesGiveUnitsButNoRecords) {
  EquationsText = "$INCLUDE a.txt\r";
  ReadingIncludedFile = true;
  StatementStart = 1;
  StatementStop = 15;
  CurrentLineNo = 4;
  DispatchStatement("x=1 {[kJ] energy}");
  ReadingIncludedFile = false;
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(FirstComment, nullptr);
  EXPECT_TRUE(editor_.Colourings.empty());
  EXPECT_EQ(PendingCommentUnits.str(), "kJ");
  EXPECT_EQ(PendingCommentUnitsLine, 4);  // included lines are not counted
}

TEST_F(CommentsTest, QueuedStatementsRecordNoComments) {
  FromPendingQueue = true;
  TextPass("t=300 {from the diagram}");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(FirstComment, nullptr);
  EXPECT_EQ(MainEquations().size(), 1u);
}

TEST_F(CommentsTest, ContinuationLinesShiftTheRecord) {
  // "a=1+ &\r2 {c}" joined: the comment stands two characters later in the
  // editor text than in the joined statement.
  EquationsText = "a=1+ &\r2 {c}\r";
  editor_.SetText("a=1+ &\r2 {c}");
  StatementStart = 1;
  StatementStop = 11;
  ContinuationCount = 1;
  // In the joined statement the c is character 9 and the brace 10; the removed "&" and line end
  // add 2, giving 11 and 12.
  TextPass("a=1+ 2 {c}");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(FirstComment, nullptr);
  EXPECT_EQ(FirstComment->Start, 11);
  EXPECT_EQ(FirstComment->Stop, 12);
  EXPECT_EQ(EquationsText[FirstComment->Start - 1], 'c');
}

TEST_F(CommentsTest, DraggedQuoteCommentsKeepTheirOffsets) {
  const std::string text = "x=1 \"hello\"\ry=2 \"hello\"\rz=3 \"world\"";
  Feed(text);
  ASSERT_EQ(ErrorNo, 0);
  std::vector<CommentInfoRecHndl> list = Comments();
  ASSERT_EQ(list.size(), 3u);
  list[0]->OffsetX = 5;
  list[0]->OffsetY = 7;
  list[2]->OffsetX = -3;

  // The next compile: dragged ones saved, the rest freed.
  SaveCommentOffsets();
  ASSERT_NE(SavedComments, nullptr);
  ASSERT_NE(SavedComments->next, nullptr);
  EXPECT_EQ(SavedComments->next->next, nullptr);
  EXPECT_EQ(FirstComment, list[1]);
  DisposeCommentList();
  EXPECT_EQ(FirstComment, nullptr);
  EXPECT_EQ(LastComment, nullptr);

  ResetPassState();
  CreateMainBlock();
  // The third text keeps its length and changes one letter's case, so a match on length alone
  // would wrongly bring back its offset of -3.
  Feed("x=1 \"hello\"\ry=2 \"hello\"\rz=3 \"wOrld\"");
  ASSERT_EQ(ErrorNo, 0);
  list = Comments();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->OffsetX, 5);   // unchanged text and length
  EXPECT_EQ(list[0]->OffsetY, 7);
  EXPECT_EQ(list[1]->OffsetX, 0);   // a saved offset is used once
  EXPECT_EQ(list[1]->OffsetY, 0);
  EXPECT_EQ(list[2]->OffsetX, 0);   // edited
}

// Kind is 1 for an opening delimiter, 2 for a closing one and 0 for none, when the position is 0
// too. State is 0 outside comments, 1 within braces and 2 within quotes. The search itself sets
// the state on an opening, but leaves it unchanged on a closing, as in the fourth case, where it
// stays 1.
TEST_F(CommentsTest, DelimiterSearch) {
  struct Case {
    Byte state;
    Integer depth;
    const char* text;
    Integer pos, kind;
    Byte stateAfter;
  } cases[] = {
      {0, 0, "a { b", 3, 1, 1},
      {0, 0, "a \" b", 3, 1, 2},
      {0, 0, "a } b", 3, 2, 0},
      {1, 1, "a \" b } c", 7, 2, 1},
      {2, 1, "a { } \" b", 7, 2, 2},
      {2, 1, "a { b", 0, 0, 2},
      {0, 0, "plain", 0, 0, 0},
      // A quoted text outside a comment is the statement's own (a file name).
      {0, 0, "$EXPORT 'say \"hi\"-x.csv' x", 0, 0, 0},
      {0, 0, "s$ = 'a{b}' \"c\"", 13, 1, 2},
      {0, 0, "x = 3 ' {lone}", 9, 1, 1},
      {1, 1, "it's } x", 6, 2, 1},
  };
  for (const Case& c : cases) {
    CommentState = c.state;
    CommentDepth = c.depth;
    // Starts at a value the search does not return, so the cases expecting 0 prove that kind is
    // written even when nothing is found.
    Integer kind = -1;
    EXPECT_EQ(FindCommentDelimiter(c.text, kind), c.pos) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(CommentState, c.stateAfter) << c.text;
  }
}

TEST_F(CommentsTest, ChecksumOfTheText) {
  EquationsText = "AB\xE9";
  // The byte 0xE9 has to be added as 233; taken as a signed char it would lower the sum.
  EXPECT_EQ(TextChecksum(1, 3), 65u + 66u + 0xE9u);
  EXPECT_EQ(TextChecksum(2, 2), 66u);
  EXPECT_EQ(TextChecksum(3, 9), 0xE9u);  // clipped to the text
}

}  // namespace
