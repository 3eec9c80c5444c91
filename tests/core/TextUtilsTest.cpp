/*
 * Checks the text helpers that work on plain, short and wide strings: replacing, trimming, quote
 * handling, splitting off tokens, and comparing names and bookmarks. The fixture gives each test a
 * point as decimal mark and a cleared error state, because token splitting depends on the mark and
 * quote removal reports through the global error number. Most tests run a table of cases in a
 * loop, and many of the helpers change their argument in place, so the loops work on fresh copies.
 * Positions count from 1 in the quote helpers but from 0 in FindNoCase.
 */
#include "core/TextUtils.h"

#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Separators.h"

namespace {

class TextUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before it is overwritten and put back in TearDown, so the test that switches to the
    // comma leaves nothing behind for later tests.
    savedMark_ = DecimalSeparator;
    SetDecimalSeparator('.');
    ClearErrorState();
  }
  void TearDown() override {
    SetDecimalSeparator(savedMark_);
    ClearErrorState();
  }
  char savedMark_ = '.';
};

// After a replacement the text before it counts again. With "ab" to "b", "aab" becomes "ab" and
// then "b"; a single pass to the right would stop at "ab". An empty pattern changes nothing.
TEST_F(TextUtilsTest, ReplaceAllRestartsSoThatRunsCollapse) {
  std::string s = "a    b     c";
  ReplaceAllAnsi("  ", " ", s);
  EXPECT_EQ(s, "a b c");
  s = "aab";
  ReplaceAllAnsi("ab", "b", s);  // the replacement forms the pattern again with the text before
  EXPECT_EQ(s, "b");
  s = "unchanged";
  ReplaceAllAnsi("", "x", s);
  EXPECT_EQ(s, "unchanged");
}

// Searching again from the start would never end here, since each replacement brings the pattern
// back. Every original match is replaced once instead: "axbx" gives "axxbxx".
TEST_F(TextUtilsTest, ReplaceAllEndsWhenTheReplacementHoldsThePattern) {
  std::string s = "axbx";
  ReplaceAllAnsi("x", "xx", s);
  EXPECT_EQ(s, "axxbxx");
  s = "'it's'";
  ReplaceAllAnsi("'", "''", s);
  EXPECT_EQ(s, "''it''s''");
  String255 shortText("abc");
  ReplaceAllShort("b", "bbbbb", shortText, 5);
  EXPECT_EQ(shortText, "abbbb");
  // 200 letters would grow to 400, so the result is filled exactly to the limit of 255.
  std::string longText(200, 'x');
  ReplaceAllShort("x", "yx", longText, 255);
  EXPECT_EQ(longText.size(), 255u);
  EXPECT_EQ(longText.substr(0, 4), "yxyx");
}

TEST_F(TextUtilsTest, ReplaceAllShortCutsToTheMaximumLength) {
  String255 text("one one");
  // "three one" just fits in 9 characters; the second replacement makes 11, and the cut leaves
  // "three thr".
  ReplaceAllShort("one", "three", text, 9);
  EXPECT_EQ(text, "three thr");
  text = "one two one";
  ReplaceAllShort("one", "three", text, 12);
  EXPECT_EQ(text, "three two on");  // the first replacement's cut removed the second "one"
  // The limit holds even when the pattern is not found.
  std::string s = "abcdef";
  ReplaceAllShort("z", "y", s, 3);
  EXPECT_EQ(s, "abc");
}

TEST_F(TextUtilsTest, ReplaceAllNoCaseMatchesAsciiLettersOnly) {
  EXPECT_EQ(ReplaceAllNoCase("sin", "SIN", "Sin(x)+sIn(y)"), "SIN(x)+SIN(y)");
  EXPECT_EQ(ReplaceAllNoCase("a", "aa", "AbA"), "aabaa");
  // The two bytes are the capital and small form of one accented letter, and only the small one is
  // replaced. The expected literal is split because a hex escape would otherwise take in the "e"
  // after it.
  EXPECT_EQ(ReplaceAllNoCase("\xE9", "e", "\xC9\xE9"), "\xC9" "e");
  EXPECT_EQ(ReplaceAllNoCase("", "x", "abc"), "abc");
}

// Two meanings of "starts with a word": a prefix in any ASCII case (the
// compiler's CALL), and a word in any case that a blank or tab ends (an
// automation request).
TEST_F(TextUtilsTest, StartsWithAWordInItsTwoMeanings) {
  struct Case {
    const char* text;
    const char* word;
    bool asciiNoCase, wordAndBlank;
  };
  // "CALLER" has the prefix but no blank after the word, and "request" ends where the blank should
  // be, so both fail the second meaning. The accented case shows the reverse: only the second
  // meaning folds letters beyond ASCII.
  const Case cases[] = {
      {"call f(x)", "CALL ", true, false}, {"Call\tf", "CALL", true, true},  {"CALLER", "CALL", true, false},
      {"CAL", "CALL", false, false},       {"request x", "REQUEST", true, true}, {"request", "REQUEST", true, false},
      {"\xe9t\xe9 x", "\xc9T\xc9", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartsWithAsciiNoCase(c.text, c.word), c.asciiNoCase) << c.text << " / " << c.word;
    EXPECT_EQ(StartsWithWordAndBlank(c.text, c.word), c.wordAndBlank) << c.text << " / " << c.word;
  }
}

TEST_F(TextUtilsTest, FindNoCaseFoldsTheCodePagesLetters) {
  const std::string text = "x = 1 {$pw$ \xE9t\xE9} {$PW$}";
  // The last two numbers are where the search starts and the offset expected, both from 0.
  // Starting at 7 steps over the match at 6 and finds the one at 17. An empty pattern, a start
  // past the end and a pattern longer than the text all give npos.
  struct Case {
    std::string_view pattern;
    std::size_t from, at;
  } cases[] = {{"{$PW$", 0, 6}, {"{$PW$", 7, 17}, {"\xC9T\xC9", 0, 12}, {"{$PW$", 18, std::string::npos},
               {"", 0, std::string::npos}, {"X", 99, std::string::npos}, {text + "!", 0, std::string::npos}};
  for (const Case& c : cases) EXPECT_EQ(FindNoCase(text, c.pattern, c.from), c.at) << c.pattern << " " << c.from;
}

TEST_F(TextUtilsTest, TrimmingAndBlanks) {
  // Control characters such as \x01 are trimmed like blanks, while the blank inside the text
  // stays.
  String255 t("\t  ab c \x01\x20");
  TrimShort(t, 255);
  EXPECT_EQ(t, "ab c");
  // Trimming comes before the cut: cutting to 3 first would leave only "a".
  std::string s = "  abcdef  ";
  TrimShort(s, 3);
  EXPECT_EQ(s, "abc");
  String255 r(" a b  c ");
  RemoveSpaces(r);
  EXPECT_EQ(r, "abc");
  std::u16string w = u" \u00e9 x\t";
  RemoveSpacesW(w);
  EXPECT_EQ(w, u"\u00e9x\t");  // only blanks, not tabs
  std::string a = "x = 1";
  RemoveSpacesAnsi(a);
  EXPECT_EQ(a, "x=1");
  EXPECT_EQ(TrimText(" \n x \r\n"), "x");
}

// The opening bracket decides: a lone "[" becomes empty, but "abc]" stays as it is. Quotes must
// stand at both ends to be removed, except that a lone quote also becomes empty.
TEST_F(TextUtilsTest, StripBracketsAndOuterQuotes) {
  EXPECT_EQ(StripBrackets("[abc]"), "abc");
  EXPECT_EQ(StripBrackets("["), "");
  EXPECT_EQ(StripBrackets("abc]"), "abc]");
  EXPECT_EQ(StripBrackets(""), "");
  EXPECT_EQ(StripOuterQuotes("'abc'"), "abc");
  EXPECT_EQ(StripOuterQuotes("'"), "");
  EXPECT_EQ(StripOuterQuotes("''"), "");
  EXPECT_EQ(StripOuterQuotes("'abc"), "'abc");
  EXPECT_EQ(StripOuterQuotes(""), "");
}

TEST_F(TextUtilsTest, RemoveQuotesFlagsUnmatchedCounts) {
  struct Case {
    const char* in;
    const char* out;
    bool error;
  };
  // Every quote is removed whatever the count, and error 343 is set unless there were none or
  // exactly two. So "'a''b'" with its four quotes is an error too, although the count is even.
  const Case cases[] = {
      {"abc", "abc", false},   {"'abc'", "abc", false}, {"'abc", "abc", true},
      {"'a'b'", "ab", true},   {"'a''b'", "ab", true},  {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    ClearErrorState();
    // Set after the clearing, so that an empty argument later proves that the error report itself
    // emptied it.
    ErrorArgs[1] = "stale";
    String255 s(c.in);
    RemoveQuotesShort(s);
    EXPECT_EQ(s, c.out);
    EXPECT_EQ(ErrorNo, c.error ? 343 : 0);
    if (c.error) {
      EXPECT_EQ(ErrorArgs[1], "");
    }
    // Clears the error of the short string variant, which would otherwise make the second check
    // pass by itself.
    ClearErrorState();
    std::string a = c.in;
    RemoveQuotesAnsi(a);
    EXPECT_EQ(a, c.out);
    EXPECT_EQ(ErrorNo, c.error ? 343 : 0);
  }
}

TEST_F(TextUtilsTest, MaskCharInQuotes) {
  const std::string line = "x = 'a;b' ; y = 'c;d'";
  struct Case {
    int position;
    bool masked;
  };
  const Case cases[] = {
      {7, true},    // ";" inside the first pair
      {5, true},    // the opening quote itself
      {9, true},    // the closing quote
      {11, false},  // the ";" between the pairs
      {19, true},   // ";" inside the second pair
      {1, false},   // before any quote
      {0, false},   {99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    std::string s = line;
    EXPECT_EQ(MaskCharInQuotes(s, c.position), c.masked);
    if (c.masked) {
      EXPECT_EQ(s[c.position - 1], MaskedChar);
      // The masked character is overwritten in place, so the positions of the rest of the line
      // stay valid.
      EXPECT_EQ(s.substr(0, c.position - 1), line.substr(0, c.position - 1));
    } else {
      EXPECT_EQ(s, line);
    }
  }
  std::string open = "a 'b;c";
  EXPECT_FALSE(MaskCharInQuotes(open, 5));  // never closed
  // The complete pair before it does not help: the quote that opens at 5 has no partner, so
  // position 7 is not inside quotes.
  std::string lateOpen = "'a' 'b;c";
  EXPECT_FALSE(MaskCharInQuotes(lateOpen, 7));
}

TEST_F(TextUtilsTest, NextQuotePair) {
  // Values that no result uses, so that an output left unwritten would show.
  int open = -5, close = -5;
  NextQuotePair("ab 'cd' 'e", 0, open, close);
  EXPECT_EQ(open, 4);
  EXPECT_EQ(close, 7);
  // Passing the last closing position steps on to the next pair. An opening quote without a
  // partner gives close 0; no further quote at all gives open 0 and close -1.
  NextQuotePair("ab 'cd' 'e", 7, open, close);
  EXPECT_EQ(open, 9);
  EXPECT_EQ(close, 0);
  NextQuotePair("ab 'cd' 'e", 9, open, close);
  EXPECT_EQ(open, 0);
  EXPECT_EQ(close, -1);
}

// A quoted name runs to its closing quote, a doubled quote being one of its
// own; what UnquoteMacroName reads back from that length is the name.
TEST_F(TextUtilsTest, QuotedNameLength) {
  const struct {
    const char* text;
    std::size_t length;
    const char* name;
  } cases[] = {
      {"'a.csv' x y", 7, "a.csv"},      {"'it''s.csv' x", 11, "it's.csv"}, {"'''' x", 4, "'"},
      {"'a''' x", 5, "a'"},             {"''", 2, ""},                      {"'it''s", std::string::npos, ""},
      {"a.csv", std::string::npos, ""}, {"", std::string::npos, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(QuotedNameLength(c.text), c.length);
    std::string name;
    // With npos as the length, substr would hand over the whole text instead of a quoted name.
    if (c.length != std::string::npos)
      EXPECT_TRUE(UnquoteMacroName(std::string_view(c.text).substr(0, c.length), name) && name == c.name);
  }
}

TEST_F(TextUtilsTest, SplitNextToken) {
  struct Step {
    const char* token;
    const char* rest;
  };
  struct Case {
    const char* text;
    std::vector<Step> steps;
  };
  // Delimiters inside brackets or quotes belong to the token. Those before a token are skipped,
  // but only one after it is taken away: "T[1]:=5" leaves "=5", and the next call skips the "="
  // and returns "5". Text without a token gives an empty token and an empty rest.
  const Case cases[] = {
      {"MIN X=2", {{"MIN", "X=2"}, {"X", "2"}, {"2", ""}}},
      {"A[1, 2] 'b c' d", {{"A[1, 2]", "'b c' d"}, {"'b c'", "d"}}},
      {"= x", {{"x", ""}}},
      {"  ", {{"", ""}}},
      {"", {{"", ""}}},
      {":;=", {{"", ""}}},
      {"a,b\tc\nd", {{"a", "b\tc\nd"}, {"b", "c\nd"}, {"c", "d"}}},
      {"T[1]:=5", {{"T[1]", "=5"}, {"5", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text, token = "stale";
    for (const Step& step : c.steps) {
      SplitNextToken(text, token);
      EXPECT_EQ(token, step.token);
      EXPECT_EQ(text, step.rest);
    }
  }
  // Under the comma decimal mark the list separator is ";" and "," is no delimiter.
  SetDecimalSeparator(',');
  std::string text = "1,5 2", token;
  SplitNextToken(text, token);
  EXPECT_EQ(token, "1,5");
}

TEST_F(TextUtilsTest, CompareVariableNames) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // Case is ignored and a single numeric subscript counts as a number, so X[2] comes before X[10].
  // A result of 0 does not mean the same name: X[1,2] and X[1,3] compare equal, and so do X and
  // X[1].
  const Case cases[] = {
      {"X[2]", "X[10]", -1}, {"X[10]", "X[2]", 1}, {"x[2]", "X[10]", -1},
      {"X[1,2]", "X[1,3]", 0}, {"X[1,2]", "X[7]", 0}, {"X", "X[1]", 0},
      {"a", "B", -1},        {"B", "a", 1},        {"X[2]", "X[2]", 0},
      {"X[i,3]", "X[I,12]", -1}, {"X[n]", "X[2]", 0}, {"AB", "A[1]", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    int r = CompareVariableNameTexts(c.a, c.b);
    // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before the check.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
  std::vector<std::string> list = {"X[2]", "X[10]", "X[2]"};
  EXPECT_LT(CompareVariableNames(list, 0, 1), 0);
  EXPECT_EQ(CompareVariableNames(list, 1, 1), 0);
  // An index outside the list, below or above, compares as equal instead of being read.
  EXPECT_EQ(CompareVariableNames(list, -1, 1), 0);
  EXPECT_EQ(CompareVariableNames(list, 0, 2), 0);
  EXPECT_EQ(CompareVariableNames(list, 0, 7), 0);
}

TEST_F(TextUtilsTest, SortVariableNamesPutsElementsInNumericOrder) {
  std::vector<std::string> list = {"X[10]", "b", "X[2]", "A", "X[1]", "T[3]", "T[12]"};
  SortVariableNames(list);
  EXPECT_EQ(list, (std::vector<std::string>{"A", "b", "T[3]", "T[12]", "X[1]", "X[2]", "X[10]"}));
  // Names with two subscripts compare equal to all elements: no order, yet no harm.
  std::vector<std::string> mixed;
  // Equality does not carry over here: Y[2] and Y[10] both equal Y[1,5] but not each other. No
  // single order is right, so only the count of 2 x 40 names is checked.
  for (int i = 40; i > 0; --i) {
    mixed.push_back("Y[" + std::to_string(i) + "]");
    mixed.push_back("Y[1," + std::to_string(i) + "]");
  }
  SortVariableNames(mixed);
  EXPECT_EQ(mixed.size(), 80u);
}

// Captions and line numbers are set in opposite orders, so a comparison that used the wrong field
// would return the wrong sign.
TEST_F(TextUtilsTest, CompareBookmarks) {
  BookMarkRec a, b;
  a.Caption = "ALPHA";
  a.LineNo = 20;
  b.Caption = "BETA";
  b.LineNo = 3;
  EXPECT_EQ(CompareBookmarkCaptions(a, b), -1);
  EXPECT_EQ(CompareBookmarkCaptions(b, a), 1);
  EXPECT_EQ(CompareBookmarkCaptions(a, a), 0);
  EXPECT_EQ(CompareBookmarkLines(a, b), 1);
  EXPECT_EQ(CompareBookmarkLines(b, a), -1);
  EXPECT_EQ(CompareBookmarkLines(b, b), 0);
}

}  // namespace
