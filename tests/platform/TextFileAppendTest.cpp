// Text appended to a text file keeps it in one encoding at the cost of what
// it appends: the file's text rule is read from it once, carried from one
// append to the next, and read again only where the file changed since.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "support/TempFolder.h"

namespace {

// Two texts appended one after the other to files of every kind: each
// reads back after what the file held, and the rule carried along is the
// rule of what the file then holds.
TEST(TextFileAppend, TheRuleCarriedAlongIsTheRuleOfTheWholeFile) {
  const std::string l = NameFromUtf8("\xC5\x82"), lone = NameFromUtf8("\xFF");
  const std::vector<std::string> files = {
      "",          "a\r\n",  "\xE9\r\n", "\xC3\xA9\r\n", "\xEF\xBB\xBF" "a", "\xEF\xBB", "x\xC3", "x\xE2\x82",
      "\xEF\xBB\xBF\xFF", "\xE9\xC3"};
  const std::vector<std::string> texts = {"b\r\n", "\xE9\r\n", l + "\r\n", "\xC3\xA9", "\xA9", "\xAC", lone + "\r\n",
                                          NameFromUtf8("\xEF\xBB\xBF") + "a"};
  for (const std::string& file : files)
    for (const std::string& first : texts)
      for (const std::string& second : texts) {
        SCOPED_TRACE(testing::PrintToString(file) + " + " + testing::PrintToString(first) + " + " +
                     testing::PrintToString(second));
        std::string bytes = file, held;
        UnheldCharacter unheld;
        ASSERT_TRUE(TextFileToCp1252(bytes, held, unheld, true));
        TTextFileRule rule(bytes);
        for (const std::string& text : {first, second}) {
          std::string added, back;
          if (TextFileAppendBytes(bytes, text, added)) {
            bytes += added;
            rule.Appended(added);
          } else {
            bytes = added;
            rule = TTextFileRule(bytes);
          }
          held += text;
          ASSERT_TRUE(TextFileToCp1252(bytes, back, unheld, true));
          EXPECT_EQ(back, held);
          EXPECT_TRUE(rule == TTextFileRule(bytes));
        }
      }
}

// Appends of a line the code page holds above ASCII read the file once:
// twice the appends, at most about twice the bytes read or written. A file
// another writer changed since is read again, and the next append follows
// what it holds now.
TEST(TextFileAppend, AnAppendReadsTheFileOnceAndAgainWhereItChanged) {
  TempFolder temp;
  const std::string file = temp.Write("p.txt", std::string(4000, 'a') + "\n");
  const std::string line = "\"f(1)\"\t\xE9\n";
  auto work = [&](int appends) {
    const std::uint64_t before = TextAppendBytesForTest();
    for (int i = 0; i < appends; ++i) EXPECT_EQ(AppendNativeTextFile(file, line), 0);
    return TextAppendBytesForTest() - before;
  };
  const std::uint64_t once = work(500), twice = work(1000);
  EXPECT_LE(twice, 2 * once + 64);
  std::string expected = std::string(4000, 'a') + "\n";
  for (int i = 0; i < 1500; ++i) expected += line;
  EXPECT_EQ(temp.Read("p.txt"), expected);

  // Written in place by another program, in UTF-8.
  WriteFileText(file, "\xC3\xA9\n");
  EXPECT_EQ(AppendNativeTextFile(file, line), 0);
  EXPECT_EQ(temp.Read("p.txt"), "\xC3\xA9\n\"f(1)\"\t\xC3\xA9\n");
  // Replaced by another file, in code page 1252 again.
  ASSERT_EQ(WriteNativeFileReplacing(file, std::string_view("\xE9\xE9\n")), 0);
  EXPECT_EQ(AppendNativeTextFile(file, line), 0);
  EXPECT_EQ(temp.Read("p.txt"), "\xE9\xE9\n" + line);
}

}  // namespace
