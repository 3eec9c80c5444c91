#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

namespace {

struct HighByte {
  unsigned char byte;
  char32_t unicode;
};

// The whole 0x80-0x9F block, where the code page differs from Latin-1.
const HighByte kHighBlock[] = {
    {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E},
    {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030},
    {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D},
    {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
    {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
    {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
    {0x9E, 0x017E}, {0x9F, 0x0178},
};

TEST(CodePage1252, HighBlockMapsBothWays) {
  for (const HighByte& h : kHighBlock) {
    SCOPED_TRACE(static_cast<int>(h.byte));
    EXPECT_EQ(Cp1252ToUnicode(h.byte), h.unicode);
    EXPECT_EQ(static_cast<unsigned char>(UnicodeToCp1252(h.unicode)), h.byte);
    const std::string one = Cp1252BytesToText(std::string(1, static_cast<char>(h.byte)));
    std::u16string wide = Cp1252ToUtf16(one);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0], static_cast<char16_t>(h.unicode));
    EXPECT_EQ(Utf16ToCp1252(wide), one);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), one);
  }
}

TEST(CodePage1252, KnownUtf8Spellings) {
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");      // euro sign
  EXPECT_EQ(Cp1252ToUtf8("\x9F"), "\xC5\xB8");          // Y with diaeresis
  EXPECT_EQ(Cp1252ToUtf8("caf\xE9"), "caf\xC3\xA9");    // Latin-1 part unchanged
  EXPECT_EQ(Cp1252ToUtf8("\xB0" "C"), "\xC2\xB0" "C");  // degree sign
  EXPECT_EQ(Utf8ToCp1252("\xE2\x80\x9C" "x" "\xE2\x80\x9D"), "\x93x\x94");
}

TEST(CodePage1252, EveryByteRoundTrips) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string text = Cp1252BytesToText(all);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(text)), text);
  EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(text)), text);
  std::string bytes;
  char32_t unheld = 0;
  ASSERT_TRUE(TextToCp1252Bytes(text, bytes, unheld));
  EXPECT_EQ(bytes, all);
}

TEST(CodePage1252, UnmappableAndMalformedBecomeQuestionMarks) {
  // C1 controls whose byte means another character in the code page.
  EXPECT_EQ(UnicodeToCp1252(0x0080), '?');
  EXPECT_EQ(UnicodeToCp1252(0x009F), '?');
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD" "a"), "?a");        // CJK
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80!"), "?!");        // beyond the basic plane
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");                    // cut sequence
  EXPECT_EQ(Utf8ToCp1252("\xC3" "b"), "?b");                 // broken sequence keeps next char
  EXPECT_EQ(Utf8ToCp1252("\x80z"), "?z");                    // stray continuation
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "?");                  // overlong "/"
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "?");              // encoded surrogate
  EXPECT_EQ(Utf16ToCp1252(u"\xD83D\xDE00x"), "?x");          // surrogate pair
  EXPECT_EQ(Utf16ToCp1252(std::u16string(1, char16_t(0xDC00)) + u"y"), "?y");  // lone surrogate
}

TEST(CodePage1252, CaseMapping) {
  EXPECT_EQ(Cp1252UpperCase("steam.lkt"), "STEAM.LKT");
  EXPECT_EQ(Cp1252UpperCase("\xE9\x9A\x9C\x9E\xFF\xF7\xDF"), "\xC9\x8A\x8C\x8E\x9F\xF7\xDF");
  EXPECT_EQ(Cp1252LowerCase('\x9F'), '\xFF');
  EXPECT_EQ(Cp1252LowerCase('\xD7'), '\xD7');  // multiplication sign
}

}  // namespace

namespace {

// A text file from an editor: UTF-8 when it is valid UTF-8, else cp1252.
TEST(CodePage1252, TextFilesAreReadAsUtf8WhenTheyAreUtf8) {
  const struct {
    const char* what;
    std::string bytes, text;
  } read[] = {
      {"ASCII", "SAVE 'x.zov'\r\n", "SAVE 'x.zov'\r\n"},
      {"UTF-8 umlauts", "SAVE '\xC3\x96lk\xC3\xBChler.zov'", "SAVE '\xD6lk\xFChler.zov'"},
      {"UTF-8 of the 0x80 block", "\xE2\x82\xAC \xE2\x80\x93 \xC5\xB8", "\x80 \x96 \x9F"},
      {"byte-order mark dropped", "\xEF\xBB\xBFT$ = '\xC3\xA9'", "T$ = '\xE9'"},
      {"cp1252 kept", "SAVE '\xD6lk\xFChler.zov'", "SAVE '\xD6lk\xFChler.zov'"},
      {"cp1252 that only starts like UTF-8", "\xC3\xA9t\xE9", "\xC3\xA9t\xE9"},
      {"overlong form is no UTF-8", "\xC0\xAF\xC3\xA9", "\xC0\xAF\xC3\xA9"},
      {"encoded surrogate is no UTF-8", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"cut at the end", "\xC3\xA9\xC3", "\xC3\xA9\xC3"},
  };
  for (const auto& c : read) {
    std::string text = "old";
    UnheldCharacter unheld;
    EXPECT_TRUE(TextFileToCp1252(c.bytes, text, unheld)) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
  // A character the code page cannot hold is named with its line (CR, LF
  // and CR LF each end one).
  const struct {
    std::string bytes;
    char32_t codePoint;
    std::size_t line;
  } refused[] = {
      {"x = 1\r\nSAVE 'W\xC5\x82odek.zov'", 0x0142, 2},
      {"a\rb\nc\r\n\xC3\xA4 \xE4\xB8\xAD", 0x4E2D, 4},
      {"\xF0\x9F\x98\x80", 0x1F600, 1},
      {"\xC2\x80", 0x0080, 1},  // a C1 control whose byte is the euro sign
  };
  for (const auto& c : refused) {
    std::string text = "old";
    UnheldCharacter unheld;
    EXPECT_FALSE(TextFileToCp1252(c.bytes, text, unheld)) << c.bytes;
    EXPECT_EQ(unheld.CodePoint, c.codePoint) << c.bytes;
    EXPECT_EQ(unheld.Line, c.line) << c.bytes;
    EXPECT_EQ(text, "");
  }
  EXPECT_EQ(UnheldCharacterMessage("run.zmf", {0x0142, 2}),
            "run.zmf holds the character U+0142 in line 2, which ZOV cannot hold: its text takes the characters of "
            "code page 1252 only.");
  EXPECT_NE(UnheldCharacterMessage("m.txt", {0x1F600, 1}).find(" U+1F600 in line 1,"), std::string::npos);
}

// A long text is scanned several bytes at a time: a character outside ASCII
// is seen at every place within such a stretch, also at its ends and at the
// text's last bytes.
TEST(CodePage1252, ACharacterIsSeenWhereverItStandsInALongText) {
  const std::string plain(37, 'x');
  const std::string one81 = Cp1252BytesToText("\x81");
  ASSERT_GT(one81.size(), 1u);
  for (std::size_t at = 0; at <= plain.size(); ++at) {
    const std::string before = plain.substr(0, at), after = plain.substr(at);
    std::string text;
    UnheldCharacter unheld;
    ASSERT_TRUE(TextFileToCp1252(before + "\xC3\xA9" + after, text, unheld)) << at;
    EXPECT_EQ(text, before + "\xE9" + after) << at;
    // Not UTF-8: every byte is the code page's.
    ASSERT_TRUE(TextFileToCp1252(before + "\xC3\xA9\xE9" + after, text, unheld)) << at;
    EXPECT_EQ(text, before + "\xC3\xA9\xE9" + after) << at;
    // The byte 0x81 alone and in a run, each as its escape.
    for (const std::string odd : {std::string("\x81"), std::string("\x81\x81y\x81")}) {
      const std::string bytes = before + odd + after;
      ASSERT_TRUE(TextFileToCp1252(bytes, text, unheld)) << at;
      EXPECT_EQ(text, Cp1252BytesToText(bytes)) << at;
      EXPECT_EQ(text.substr(0, at), before) << at;
      EXPECT_EQ(text.substr(at, one81.size()), one81) << at;
      std::string back;
      char32_t unheldCode = 0;
      ASSERT_TRUE(TextToCp1252Bytes(text, back, unheldCode)) << at;
      EXPECT_EQ(back, bytes) << at;
    }
  }
}

// A file name's characters outside the code page come back as they were,
// for the disk (UTF-8, a stray byte as itself) and for the screen.
TEST(CodePage1252, NamesKeepEveryCharacter) {
  const struct {
    std::string native;
    std::u16string shown;
  } names[] = {
      {"m\xC5\x82odel.txt", u"m\u0142odel.txt"},
      {"\xC5\x82\xC3\xB3" "d\xC5\xBA", u"\u0142\u00F3d\u017A"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\xFF" "b\xC3", u"a\uFFFDb\uFFFD"},
      {"\xC2\x81" "000142", u"\u0081" "000142"},
      {"m?odel", u"m?odel"},
      {"caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.native);
    const std::string name = NameFromUtf8(n.native);
    EXPECT_EQ(Cp1252ToUtf8(name), n.native);
    EXPECT_EQ(Cp1252ToUtf16(name), n.shown);
    // A name held in UTF-16 (a field, a record) is the same name.
    if (n.shown.find(u'\uFFFD') == std::u16string::npos) EXPECT_EQ(NameFromUtf16(n.shown), name);
  }
  EXPECT_EQ(Cp1252ToUtf8(NameFromUtf16(u"a\xD800" "b")), "a\xEF\xBF\xBD" "b");
  // Held characters stay one byte each; only the others are escaped.
  EXPECT_EQ(NameFromUtf8("caf\xC3\xA9"), "caf\xE9");
  EXPECT_NE(NameFromUtf8("m\xC5\x82odel"), NameFromUtf8("m?odel"));
  EXPECT_TRUE(HoldsNameEscape(NameFromUtf8("m\xC5\x82odel")));
  EXPECT_FALSE(HoldsNameEscape(NameFromUtf8("caf\xC3\xA9")));
  // Text that only looks like an escape is text.
  for (const std::string& text : {std::string("\x81" "0000E9"), std::string("\x81" "00003F"), std::string("\x81" "0001")}) {
    EXPECT_FALSE(HoldsNameEscape(text));
    EXPECT_EQ(Cp1252ToUtf16(text).size(), text.size());
  }
}

// One rule reads every text back as it was written: bytes that are UTF-8
// holding a character of several bytes are UTF-8 (a separator comment first
// or not), any others code page 1252. ZOV writes code page 1252 where that
// reads back the same, else UTF-8 without a mark; what it opened it writes
// back byte for byte (a mark dropped).
TEST(CodePage1252, TextFilesReadBackAsWritten) {
  const struct {
    std::string text, bytes;
  } written[] = {
      {"x = 1\r\n", "x = 1\r\n"},
      {"T$ = '\xE9'", "T$ = '\xE9'"},
      {"T$ = '\xC3\xA9'\r\n", "T$ = '\xC3\x83\xC2\xA9'\r\n"},  // "Ã©", whose bytes are UTF-8 for "é"
      {"{$DS.}T$ = '\xD7\xB2'", "{$DS.}T$ = '\xC3\x97\xC2\xB2'"},  // "×²", UTF-8 for a character the code page lacks
      {"\xEF\xBB\xBF}", "\xC3\xAF\xC2\xBB\xC2\xBF}"},                // "ï»¿", a byte-order mark's bytes
      {"T$ = '\xE9' {\xC3\xA9}", "T$ = '\xE9' {\xC3\xA9}"},         // not UTF-8 as a whole
      {NameFromUtf8("{$DS.}SAVE 'm\xC5\x82odel.zov'"), "{$DS.}SAVE 'm\xC5\x82odel.zov'"},
      {Cp1252BytesToText("x = 2 {\x81" "000142}"), "x = 2 {\x81" "000142}"},
      {Cp1252BytesToText("x {\x81} \xC3\xA9"), "x {\x81} \xC3\xA9"},  // 0x81 is no UTF-8
      // A name's lone byte reads back only after a mark.
      {NameFromUtf8("SAVE 'a\xFF.zov' {\xC3\xA9}"), "\xEF\xBB\xBFSAVE 'a\xFF.zov' {\xC3\xA9}"},
  };
  for (const auto& c : written) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextFileBytes(c.text), c.bytes);
    std::string read;
    UnheldCharacter unheld;
    ASSERT_TRUE(TextFileToCp1252(c.bytes, read, unheld, true));
    EXPECT_EQ(read, c.text);
  }
  const struct {
    std::string bytes;
    bool utf8;
  } opened[] = {
      {"{$DS.}\r\ns$ = '\xC3\xA9'\r\nn = STRINGLEN(s$)\r\n", true},
      {"{$DS.}\r\ns$ = '\xE9'\r\nn = STRINGLEN(s$)\r\n", false},
      {"{$DS.}x = 2 {\xC3\xA9Z}\r\n", true},
      {"{$DS.}x = 2 {\xC5\x82}\r\n", true},
      {"{$DS.\x81x = 2\r\ny = 3\r\n", false},
      {"SAVE 'y2\x81" "000142.zov'", false},
      {"\x81" "000142\x81", false},
      {"x = 1 {\xC2\x81" "000142}", true},
      {"T$ = '\xE9\xE9'", false},
  };
  for (const auto& c : opened) {
    SCOPED_TRACE(c.bytes);
    std::string text;
    UnheldCharacter unheld;
    bool utf8 = !c.utf8;
    ASSERT_TRUE(TextFileToCp1252(c.bytes, text, unheld, true, &utf8));
    EXPECT_EQ(utf8, c.utf8);
    EXPECT_EQ(text, c.utf8 ? NameFromUtf8(c.bytes) : Cp1252BytesToText(c.bytes));
    EXPECT_EQ(TextFileBytes(text, utf8), c.bytes);
  }
  // A mark says UTF-8 and is not written again.
  std::string text;
  UnheldCharacter unheld;
  bool utf8 = false;
  ASSERT_TRUE(TextFileToCp1252("\xEF\xBB\xBFT$ = '\xC3\x83\xC2\xA9'", text, unheld, false, &utf8));
  EXPECT_TRUE(utf8);
  EXPECT_EQ(text, "T$ = '\xC3\xA9'");
  EXPECT_EQ(TextFileBytes(text, utf8), "T$ = '\xC3\x83\xC2\xA9'");
  // Only a text that may keep them keeps characters the code page lacks.
  EXPECT_FALSE(TextFileToCp1252("SAVE 'm\xC5\x82odel.zov'", text, unheld));
  ASSERT_TRUE(TextFileToCp1252("SAVE 'm\xC5\x82odel.zov'", text, unheld, true));
  EXPECT_EQ(Cp1252ToUtf8(text), "SAVE 'm\xC5\x82odel.zov'");
}

}  // namespace

namespace {

// Text added to a file keeps it in one encoding and reads back after what
// the file held.
TEST(CodePage1252, AppendedTextKeepsAFileInOneEncoding) {
  const std::string l = NameFromUtf8("\xC5\x82");
  const struct {
    std::string existing, text;
    bool appended;
    std::string bytes;  // appended, or the whole file anew
  } cases[] = {
      {"", "\xE9", true, "\xE9"},
      {"a\r\n", "\xE9", true, "\xE9"},
      {"\xE9\r\n", "\xE9", true, "\xE9"},
      {"\xC3\xA9\r\n", "\xE9", true, "\xC3\xA9"},            // onto UTF-8: UTF-8
      {"a\r\n", l, true, "\xC5\x82"},                        // ASCII takes UTF-8 as it is
      {"\xC3\xA9\r\n", l, true, "\xC5\x82"},
      {"\xE9\r\n", l, false, "\xC3\xA9\r\n\xC5\x82"},        // code page 1252 becomes UTF-8 throughout
      {"x\xC3", "\xA9", false, "x\xC3\x83\xC2\xA9"},         // bytes that would join into UTF-8
      {"\xEF\xBB\xBF" "a", l, true, "\xC5\x82"},             // after a mark: no second mark
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.existing + "|" + c.text);
    std::string bytes;
    EXPECT_EQ(TextFileAppendBytes(c.existing, c.text, bytes), c.appended);
    EXPECT_EQ(bytes, c.bytes);
    std::string before, after;
    UnheldCharacter unheld;
    ASSERT_TRUE(TextFileToCp1252(c.existing, before, unheld, true));
    ASSERT_TRUE(TextFileToCp1252(c.appended ? c.existing + bytes : bytes, after, unheld, true));
    EXPECT_EQ(after, before + c.text);
  }
}

// The byte 0x81 of a code page 1252 text is U+0081 and nothing else: six hex
// digits after it never make the name of another file.
TEST(CodePage1252, AByte81IsItsOwnCharacter) {
  // Every road in gives U+0081 the one spelling.
  const std::string one = Cp1252BytesToText("\x81" "000142");
  EXPECT_EQ(Utf8ToCp1252("\xC2\x81" "000142"), one);
  EXPECT_EQ(Utf16ToCp1252(u"\u0081" "000142"), one);
  EXPECT_EQ(NameFromUtf8("\xC2\x81" "000142"), one);
  EXPECT_EQ(Cp1252ToUtf8(one).find("\xC5\x82"), std::string::npos);  // no "ł"
  std::string text;
  UnheldCharacter unheld;
  ASSERT_TRUE(TextFileToCp1252("x = 2 {\xC2\x81" "000142 \xC3\xA9}", text, unheld));
  EXPECT_EQ(text, Cp1252BytesToText("x = 2 {\x81" "000142 \xE9}"));
  // A character only a name's escape holds is no code page byte.
  std::string bytes;
  char32_t unheldCode = 0;
  EXPECT_FALSE(TextToCp1252Bytes(NameFromUtf8("Tabela \xC5\x82"), bytes, unheldCode));
  EXPECT_EQ(unheldCode, 0x142u);
}

// What a person reads: UTF-8, every name's character as it is.
TEST(CodePage1252, PersonTextDecodesNames) {
  EXPECT_EQ(PersonText(NameFromUtf8("\xC5\x82\xC3\xB3" "d\xC5\xBA.zov")), "\xC5\x82\xC3\xB3" "d\xC5\xBA.zov");
  EXPECT_EQ(PersonText("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(PersonText(NameFromUtf8("bad\xFF.zov")), "bad\xEF\xBF\xBD.zov");
  EXPECT_EQ(PersonText(Cp1252BytesToText("\x81" "000142")), "\xC2\x81" "000142");
}

}  // namespace
