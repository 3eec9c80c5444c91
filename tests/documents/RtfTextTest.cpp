/*
 * Checks two ways of turning text into RTF and back. ComposeRtfText and ParseRtfText handle a
 * single-byte text with CR line ends and coloured runs, while ComposeRichText and ParseRichText
 * handle paragraphs of formatted UTF-8 runs, links and pictures. Both are tried in a round trip
 * and on RTF as other programs write it. Malformed input must give a document of limited size that
 * can itself be written and read again unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/EquationsTextSection.h"
#include "documents/RtfText.h"

namespace {

TEST(RtfTextTest, HighlightedTextRoundTrips) {
  const std::string text = "x = {a} \\ 2\ry\t= \xE9t\xE9\r\rlast";
  // A run is start, length and colour, with positions counted in bytes of the text. The second
  // covers the four bytes from "y" to the space before the first accented letter, the third the
  // word "last".
  const std::vector<TextHighlight> runs = {{0, 1, 0xFFFF00}, {12, 4, 0x00FF00}, {21, 4, 0xFFFF00}};
  const std::string rtf = ComposeRtfText(text, runs);
  EXPECT_EQ(rtf.compare(0, 6, "{\\rtf1"), 0);
  EXPECT_NE(rtf.find("\\highlight1 x\\highlight0 "), std::string::npos);
  // Braces and backslashes have a meaning in RTF, so they must be escaped or the text would open
  // groups and control words.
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
  // In the second case the end of the group ends the red run, and \plain ends the blue one; the
  // first space after \plain only closes the control word. An index without a colour table gives
  // 0xFFFF00. The negative code stands for 65536 - 4064 = 61472, which has no single byte either.
  for (const Case& c : cases) {
    const RtfTextContent r = ParseRtfText(c.rtf);
    EXPECT_EQ(r.Text, c.text) << c.rtf;
    EXPECT_EQ(r.Highlights, c.runs) << c.rtf;
  }
  // The plain text the document reader falls back to has CR LF line ends.
  EXPECT_EQ(PlainTextOfRtf("{\\rtf1 one\\par two\\par}"), "one\r\ntwo");
}

}  // namespace

namespace {

// Makes a run without a picture.
RichRun Text(std::string text, RichCharFormat f = {}) { return {std::move(text), std::move(f), {}}; }

// A readable form of a document for comparisons.
std::string Dump(const RichDocument& d) {
  std::string s;
  for (const RichParagraph& p : d.Paragraphs) {
    s += "P" + std::to_string(p.Alignment) + "," + std::to_string(p.LeftIndent) + "," + std::to_string(p.FirstIndent) +
         "," + std::to_string(p.RightIndent) + (p.Bullet ? ",bullet" : "") + " tabs";
    for (Integer t : p.Tabs) s += " " + std::to_string(t);
    s += "\n";
    for (const RichRun& r : p.Runs) {
      const RichCharFormat& f = r.Format;
      s += "  [" + r.Text + "]";
      // A picture shows up only with its kind, data size and goal size, so equal dumps do not
      // prove equal picture bytes.
      if (!r.Picture.empty())
        s += " pict " + r.Picture[0].Kind + " " + std::to_string(r.Picture[0].Data.size()) + " " +
             std::to_string(r.Picture[0].GoalW) + "x" + std::to_string(r.Picture[0].GoalH);
      s += std::string(f.Bold ? " b" : "") + (f.Italic ? " i" : "") + (f.Underline ? " ul" : "") +
           (f.Strike ? " strike" : "") + (f.Hidden ? " v" : "") + (f.Protected ? " protect" : "") +
           " off" + std::to_string(f.Offset) + " fs" + std::to_string(f.HalfPoints) + " f'" + f.Font + "' c" +
           std::to_string(f.Color) + " bg" + std::to_string(f.Background) + " link'" + f.Link + "'\n";
    }
  }
  return s;
}

}  // namespace

TEST(RichText, EveryFormatSurvivesARoundTrip) {
  RichDocument doc;
  doc.Font = "Times New Roman";
  doc.HalfPoints = 24;
  RichCharFormat hidden;
  hidden.Hidden = hidden.Protected = true;
  RichCharFormat sub;
  sub.Offset = -4;
  sub.HalfPoints = 16;
  RichCharFormat styled;
  styled.Bold = styled.Italic = styled.Underline = styled.Strike = true;
  styled.Color = 0xFF0000;
  styled.Background = 0xFFFF00;
  styled.Font = "Symbol";
  RichCharFormat link;
  link.Link = "https://example.org/a?b=1";
  RichParagraph p1;
  p1.Alignment = 1;
  p1.LeftIndent = 720;
  p1.FirstIndent = -360;
  p1.RightIndent = 100;
  p1.Tabs = {480, 2000};
  // The braces and the "\v" are plain text here and must not come back as a group or as hidden
  // formatting.
  p1.Runs = {Text("##03_1_", hidden), Text("T"), Text("1", sub), Text("=300 [K]\t{a} \\v x"), Text("##99", hidden)};
  RichParagraph p2;
  p2.Bullet = true;
  p2.Runs = {Text("D", styled), Text("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 line\nbreak"), Text("site", link)};
  // The length is given because the data contains a zero byte, at which a plain C string would
  // end.
  RichRun png{std::string(), {}, {RichPicture{"png", std::string("\x89PNG\0\x01\xFF", 7), 10, 20, 300, 600, 8}}};
  RichRun emf{std::string(), {}, {RichPicture{"emf", std::string("\x01\0\0\0EMF data\xFE", 13), 5, 6, 70, 80, 8}}};
  RichRun wmf{std::string(), {}, {RichPicture{"wmf", std::string("\xD7\xCD\xC6\x9A", 4), 0, 0, 0, 0, 8}}};
  RichParagraph p3;
  p3.Runs = {png, Text(" and "), emf, wmf};
  RichParagraph empty;
  // The empty paragraph in the middle must neither vanish nor merge with a neighbour.
  doc.Paragraphs = {p1, p2, empty, p3};

  const RichDocument back = ParseRichText(ComposeRichText(doc));
  EXPECT_EQ(back.Font, "Times New Roman");
  EXPECT_EQ(Dump(back), Dump(doc));
  // Also compares what Dump leaves out, such as the bytes of the pictures.
  EXPECT_EQ(back.Paragraphs, doc.Paragraphs);
  // Written back byte for byte: a metafile is never re-encoded.
  EXPECT_EQ(ComposeRichText(back), ComposeRichText(doc));
}

TEST(RichText, ReadsWhatWordProcessorsWrite) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times;}}"
      "{\\colortbl;\\red0\\green0\\blue255;}"
      "{\\*\\generator Writer;}\\pard\\qr\\li1440\\tx720 \\f1\\fs28 Right {\\cf1 blue}\\par"
      "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'B7}}\\fi-360 Item\\par"
      "{\\field{\\*\\fldinst{HYPERLINK \"http://x.y/\" \\\\o \"tip\"}}{\\fldrslt{\\ul here}}} after\\par"
      "{\\*\\shppict{\\pict\\pngblip\\picwgoal100\\pichgoal50 89504e47}}{\\nonshppict{\\pict\\wmetafile8 0102}}\\par"
      "{\\*\\unknown skipped}x\\u8364?y\\'e9}";
  const RichDocument d = ParseRichText(rtf);
  // Four paragraphs end with \par, and the text after the last one makes the fifth.
  ASSERT_EQ(d.Paragraphs.size(), 5u);
  EXPECT_EQ(d.Font, "Arial");
  const RichParagraph& right = d.Paragraphs[0];
  EXPECT_EQ(right.Alignment, 2);
  EXPECT_EQ(right.LeftIndent, 1440);
  EXPECT_EQ(right.Tabs, std::vector<Integer>{720});
  ASSERT_EQ(right.Runs.size(), 2u);
  EXPECT_EQ(right.Runs[0].Format.Font, "Times");
  EXPECT_EQ(d.HalfPoints, 28);  // the first size set is the document's
  EXPECT_EQ(right.Runs[1].Text, "blue");
  EXPECT_EQ(right.Runs[1].Format.Color, 0x0000FF);
  EXPECT_TRUE(d.Paragraphs[1].Bullet);
  // The \pntext group is a ready-made bullet for readers that do not know \pn. It must not end up
  // in the text.
  EXPECT_EQ(d.Paragraphs[1].Runs.at(0).Text, "Item");
  const RichParagraph& link = d.Paragraphs[2];
  ASSERT_EQ(link.Runs.size(), 2u);
  EXPECT_EQ(link.Runs[0].Text, "here");
  // Only the quoted address after HYPERLINK is the link; the \o switch with its tip is left out.
  EXPECT_EQ(link.Runs[0].Format.Link, "http://x.y/");
  EXPECT_TRUE(link.Runs[0].Format.Underline);
  EXPECT_EQ(link.Runs[1].Format.Link, "");
  ASSERT_EQ(d.Paragraphs[3].Runs.size(), 1u);  // the picture once, not its fallback
  EXPECT_EQ(d.Paragraphs[3].Runs[0].Picture.at(0).Kind, "png");
  // Picture data is written as hex digits, so eight of them give four bytes.
  EXPECT_EQ(d.Paragraphs[3].Runs[0].Picture.at(0).Data, "\x89PNG");
  EXPECT_EQ(d.Paragraphs[4].Runs.at(0).Text, "x\xE2\x82\xACy\xC3\xA9");
}

TEST(RichText, HostileInputGivesABoundedDocument) {
  // Covers very deep nesting, closing braces without a group, a \bin length far beyond the data,
  // numbers too large for an integer, an unterminated link and a zero byte. The last case needs
  // its length of 13 because of that zero byte, and so ends after "te".
  const std::string cases[] = {
      std::string(100000, '{') + "x",
      std::string(50000, '}') + "y",
      "{\\rtf1{\\pict\\pngblip\\bin99999999 ab}}",
      "{\\rtf1\\u-99999999999 \\uc999 \\fs-5 \\li99999999999 \\'zz\\",
      "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"unterminated}}{\\fldrslt a}}}",
      std::string("{\\rtf1 \0\xff\x80 text", 13),
  };
  for (const std::string& rtf : cases) {
    const RichDocument d = ParseRichText(rtf);
    std::size_t text = 0;
    for (const RichParagraph& p : d.Paragraphs)
      for (const RichRun& r : p.Runs) text += r.Text.size() + (r.Picture.empty() ? 0 : r.Picture[0].Data.size());
    // The text may grow, since a single byte such as 0x80 takes three in UTF-8, but a length
    // claimed in the input must not make it larger than this.
    EXPECT_LE(text, 4 * rtf.size());
    // What was read writes and reads again unchanged.
    const RichDocument again = ParseRichText(ComposeRichText(d));
    EXPECT_EQ(Dump(again), Dump(d));
  }
}
