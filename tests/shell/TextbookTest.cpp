// Textbook menu files and the settings of the online version check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Startup.h"
#include "shell/OnlineSettings.h"
#include "shell/Textbook.h"
#include "tests/support/TempFolder.h"

namespace {

// The layout is a title, the format number and four header lines, then the items. One ">" starts a
// chapter and two start a problem group; the lines below hold title, document, help and figure,
// each closed by a bar. Counted in file order the items are Chapter 1, Problem 1-1, Problem 1-2
// and Chapter 2, with tags 1 to 4.
const std::vector<std::string> Book = {
    "Thermal Systems",
    "1",
    "Problems of Thermal Systems",
    "Second edition",
    "http://example.org/book",
    "not used",
    ">Chapter 1",
    ">>Problem 1-1",
    "Pump head|..\\EXAMPLES\\P1.ZOV|p1.txt|fig1.bmp|",
    "; a comment",
    "",
    "Pump power|p2.zov|",
    ">>Problem 1-2",
    "Heading only|-|",
    "Title with help but no bar|p3.zov|help.txt",
    "@@@@@",
    "Chapter 2 heading",
    "Second line",
    "Third line",
    "skipped",
    ">Chapter 2",
    "Fan|fan.zov|",
    "broken line without bars",
    "After the break|x.zov|",
};

TEST(TextbookMenu, ItemsSubItemsAndTagsInFileOrder) {
  // The blanks around the format number and before the second ">>" must not matter, and the last
  // line is no item because it lacks the ">".
  const std::vector<std::string> lines = {"Book", " 1 ", "a", "b", "c", "d",
                                          ">Chapter 1", ">>Problem 1-1", "  >>Problem 1-2", ">Chapter 2", "ignored"};
  const TextbookMenu menu = ParseTextbookMenu(lines);
  EXPECT_EQ(menu.Title, "Book");
  EXPECT_EQ(menu.Format, 1);
  ASSERT_EQ(menu.Items.size(), 4u);
  const char* captions[] = {"Chapter 1", "Problem 1-1", "Problem 1-2", "Chapter 2"};
  const Integer levels[] = {1, 2, 2, 1};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(menu.Items[i].Caption, captions[i]);
    EXPECT_EQ(menu.Items[i].Tag, Integer(i + 1));
    EXPECT_EQ(menu.Items[i].Level, levels[i]);
  }
  // Only format 1 is understood: no items are read from another.
  for (const char* format : {"2", "x", ""}) {
    // The ">" line is there in each case, so an empty item list can only come from the format.
    const TextbookMenu other = ParseTextbookMenu({"Book", format, "a", "b", "c", "d", ">Chapter 1"});
    EXPECT_NE(other.Format, 1) << format;
    EXPECT_TRUE(other.Items.empty()) << format;
  }
  EXPECT_EQ(ParseTextbookMenu({std::string(300, 'T'), "1"}).Title.size(), 255u);
}

TEST(TextbookMenu, ChapterProblemsHeadersAndBadLines) {
  // Item 2 (the first sub-item) lists the lines up to the next ">" line.
  TextbookChapter c = ParseTextbookChapter(Book, 2);
  // Header[0] is the third line of the file, after the title and the format.
  EXPECT_EQ(c.Header[0], "Problems of Thermal Systems");
  EXPECT_EQ(c.Header[2], "http://example.org/book");
  EXPECT_FALSE(c.BadLine);
  // The comment and the empty line between the two problems are passed over; they neither end the
  // list nor count as bad lines.
  ASSERT_EQ(c.Problems.size(), 2u);
  EXPECT_EQ(c.Problems[0].Title, "Pump head");
  EXPECT_EQ(c.Problems[0].FileName, "..\\EXAMPLES\\P1.ZOV");
  EXPECT_EQ(c.Problems[0].HlpName, "p1.txt");
  EXPECT_EQ(c.Problems[0].FigName, "fig1.bmp");
  // The line ends after the document's bar, so the help name stays empty.
  EXPECT_EQ(c.Problems[1].HlpName, "");

  // A help name without its closing bar is not taken; a "-" document is a heading.
  c = ParseTextbookChapter(Book, 3);
  ASSERT_EQ(c.Problems.size(), 2u);
  EXPECT_EQ(c.Problems[0].FileName, "-");
  EXPECT_EQ(c.Problems[1].FileName, "p3.zov");
  EXPECT_EQ(c.Problems[1].HlpName, "");
  // The "@@@@@" line after item 3 is a bad problem line there...
  EXPECT_TRUE(c.BadLine);

  // ...and a header block for the items after it; a bad line stops the list.
  c = ParseTextbookChapter(Book, 4);
  // The block after "@@@@@" replaces the header at the top of the file for item 4.
  EXPECT_EQ(c.Header[0], "Chapter 2 heading");
  EXPECT_EQ(c.Header[2], "Third line");
  EXPECT_TRUE(c.BadLine);
  // The line without bars ends the reading, so "After the break" is lost although it is well
  // formed.
  ASSERT_EQ(c.Problems.size(), 1u);
  EXPECT_EQ(c.Problems[0].FileName, "fan.zov");

  // The book has four items, so tag 9 finds none and gives an empty list.
  EXPECT_TRUE(ParseTextbookChapter(Book, 9).Problems.empty());
}

TEST(TextbookMenu, DocumentAndHelpPaths) {
  const std::string book = "/data/books/THERMAL.TXB";
  // A leading "..\" is replaced by the last argument, the working folder, and does not mean the
  // parent of the book's folder.
  EXPECT_EQ(TextbookDocumentPath("..\\EXAMPLES\\P1.ZOV", book, "/home/u/zov"), "/home/u/zov\\EXAMPLES\\P1.ZOV");
  // Other relative names are joined to the folder of the book file, and their own backslashes
  // stay.
  EXPECT_EQ(TextbookDocumentPath("ch1\\p2.zov", book, "/w"), "/data/books/ch1\\p2.zov");
  // A full path stays as it is, whether it begins with a slash or with a drive letter.
  EXPECT_EQ(TextbookDocumentPath("/abs/p.zov", book, "/w"), "/abs/p.zov");
  EXPECT_EQ(TextbookDocumentPath("C:\\abs\\p.zov", book, "/w"), "C:\\abs\\p.zov");
  EXPECT_EQ(TextbookHelpPath("", book), "");
  EXPECT_EQ(TextbookHelpPath("p1.txt", book), "/data/books/p1.txt");
  EXPECT_EQ(TextbookIndexHelpPath("p1.txt", book, "/w"), "/data/books/p1.txt");
  EXPECT_EQ(TextbookIndexHelpPath("..\\HELP\\p1.txt", book, "/w"), "/w\\HELP\\p1.txt");
}

TEST(TextbookMenu, FilesReadTheSameWithAnyLineEnds) {
  TempFolder folder;
  // The empty fourth line must survive reading. If "\r\n" were taken as two line ends, extra empty
  // lines would appear and the comparison would fail.
  const std::vector<std::string> lines = {"Book", "1", "a", "", "c", "d", ">Chapter 1", "Pump|p1.zov|"};
  for (const char* end : {"\r\n", "\n", "\r"}) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    const std::string file = folder.Write("BOOK.TXB", text);
    std::vector<std::string> read;
    Integer code = -1;
    ASSERT_TRUE(ReadTextbookLines(file, read, code)) << code;
    // "\r\n" and "\r" begin with the same character, so the message also prints the length to tell
    // them apart.
    EXPECT_EQ(read, lines) << "line end " << static_cast<int>(end[0]) << " " << std::string(end).size();
    EXPECT_EQ(ParseTextbookMenu(read).Items.size(), 1u);
  }
}

TEST(OnlineSettings, AddressesTimeoutAndVersionText) {
  // ParseOnlineSettings writes the timeout straight into this global and not into its result, so
  // the old value is held and put back.
  const Integer held = NetworkTimeout;
  const OnlineSettings s = ParseOnlineSettings({"; comment", "VersionFile = http://127.0.0.1:8080/v.txt",
                                                "website=", "DownloadPage=https://example.org/get",
                                                "NetworkTimeout=250", "nonsense"});
  EXPECT_EQ(s.VersionFile, "http://127.0.0.1:8080/v.txt");
  EXPECT_EQ(s.WebSite, "");
  EXPECT_EQ(s.DownloadPage, "https://example.org/get");
  EXPECT_EQ(NetworkTimeout, 250);
  NetworkTimeout = held;
  // A value of 5000 characters is refused as a whole, not cut to a length that fits.
  EXPECT_EQ(ParseOnlineSettings({"WebSite=" + std::string(5000, 'x')}).WebSite, "");

  EXPECT_EQ(VersionFileText("V9.341"), "9.341");
  EXPECT_EQ(VersionFileText("v9.342"), "9.342");
  // Only a V or v in the very first place is removed; a leading blank is kept.
  EXPECT_EQ(VersionFileText(" 9.341"), " 9.341");
  EXPECT_EQ(VersionFileText(""), "");
}

}  // namespace
