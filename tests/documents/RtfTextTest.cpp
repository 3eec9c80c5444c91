#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/EquationsTextSection.h"
#include "documents/RtfText.h"

namespace {

TEST(RtfTextTest, HighlightedTextRoundTrips) {
  const std::string text = "x = {a} \\ 2\ry\t= \xE9t\xE9\r\rlast";
  const std::vector<TextHighlight> runs = {{0, 1, 0xFFFF00}, {12, 4, 0x00FF00}, {21, 4, 0xFFFF00}};
  const std::string rtf = ComposeRtfText(text, runs);
  EXPECT_EQ(rtf.compare(0, 6, "{\\rtf1"), 0);
  EXPECT_NE(rtf.find("\\highlight1 x\\highlight0 "), std::string::npos);
  EXPECT_NE(rtf.find("\\{a\\} \\\\ 2"), std::string::npos);
  EXPECT_NE(rtf.find("\\'e9t\\'e9"), std::string::npos);
  const RtfTextContent back = ParseRtfText(rtf);
  EXPECT_EQ(back.Text, text);
  EXPECT_EQ(back.Highlights, runs);
  // Without runs the same text comes back plain.
  const RtfTextContent plain = ParseRtfText(ComposeRtfText(text, {}));
  EXPECT_EQ(plain.Text, text);
  EXPECT_TRUE(plain.Highlights.empty());
  // CR LF and LF line ends are line ends too.
  EXPECT_EQ(ParseRtfText(ComposeRtfText("a\r\nb\nc", {})).Text, "a\rb\rc");
}

// RTF from other programs: Unicode escapes with their fallbacks, hex bytes,
// unknown destinations, font and colour tables, \plain, nested groups.
TEST(RtfTextTest, ForeignRtfReads) {
  struct Case {
    const char* rtf;
    std::string text;
    std::vector<TextHighlight> runs;
  } cases[] = {
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator Writer 1.0;}{\\*\\unknowndest hidden {nested}}"
       "\\f0 caf\\'e9 \\u8364?\\uc2\\u937 xx!\\par}",
       "caf\xE9 \x80?!", {}},
      {"{\\rtf1{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"
       "{\\highlight2 red}\\highlight1 blue\\plain  plain\\line x}",
       "redblue plain\rx", {{0, 3, 0xFF0000}, {3, 4, 0x0000FF}}},
      {"{\\rtf1 a\\tab b\\~c\\-d\\\\e\\{f\\}}", "a\tb c-d\\e{f}", {}},
      {"{\\rtf1 unbalanced {{{ groups \\highlight7 x", "unbalanced  groups x", {{19, 1, 0xFFFF00}}},
      {"{\\rtf1 \\u-4064?}", "?", {}},
  };
  for (const Case& c : cases) {
    const RtfTextContent r = ParseRtfText(c.rtf);
    EXPECT_EQ(r.Text, c.text) << c.rtf;
    EXPECT_EQ(r.Highlights, c.runs) << c.rtf;
  }
  // The plain text the document reader falls back to has CR LF line ends.
  EXPECT_EQ(PlainTextOfRtf("{\\rtf1 one\\par two\\par}"), "one\r\ntwo");
}

}  // namespace
