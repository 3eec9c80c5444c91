/*
 * Checks how lookup table files become column records, over the count-line text form,
 * comma-separated files and the binary form, and how such records are reloaded and disposed of. A
 * test usually writes a file into a temporary folder, has Read append an empty record to the
 * global LookupFileList and fill it, then inspects the columns and ErrorNo. A failed first read
 * must hand back a null record and leave the list as long as before. The list, the error state,
 * the decimal separator and the tick source are global, so the fixture resets them around a test,
 * and a test that provokes an error clears it before the next read.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/Ticks.h"
#include "documents/LookupFileReader.h"
#include "platform/CodePage1252.h"
#include "tables/LookupFiles.h"
#include "tests/support/OversizedLookupFiles.h"
#include "tests/support/WrittenTexts.h"

namespace {

// The folder name carries the process id, so test processes running side by side do not overwrite
// or remove each other's files.
class LookupFileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearErrorState();
    SetDecimalSeparator('.');
    folder_ = std::filesystem::temp_directory_path() / ("zov-lookup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    // With false the library records go too, which a reset with true would keep, so the next test
    // starts from an empty list.
    DisposeLookupFiles(false);
    // The reload test installs a source that refers to a local variable of the test body. It must
    // be dropped here, as that variable is gone by now.
    SetTickSource({});
    SetDecimalSeparator('.');
    ClearErrorState();
    std::filesystem::remove_all(folder_);
  }

  std::string Write(const std::string& name, const std::string& content) {
    // Binary mode keeps the bytes as given. The line end tests depend on a lone line feed or
    // carriage return reaching the file unchanged.
    std::ofstream out(folder_ / name, std::ios::binary);
    out << content;
    return (folder_ / name).string();
  }

  // A record appended to the list, as the name resolution makes it.
  LookupFileRec* Append() {
    LookupFileRec* r = new LookupFileRec;
    // Walks the links rather than the records, so an empty list needs no case of its own: the link
    // filled in is then LookupFileList itself.
    LookupFileRec** tail = &LookupFileList;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = r;
    return r;
  }
  // Gives null for the first record, which has none before it, and also for a record that is not
  // in the list.
  static LookupFileRec* Previous(LookupFileRec* r) {
    LookupFileRec* p = LookupFileList;
    if (p == r) return nullptr;
    while (p != nullptr && p->next != r) p = p->next;
    return p;
  }
  // The record is in the list before the reading starts, as the reader gets its predecessor to
  // unlink it by. On failure the reader sets r to null, so the result tells success from failure.
  LookupFileRec* Read(const std::string& path) {
    LookupFileRec* r = Append();
    Integer position = 0;
    // Counted after the append, so the new record is included and positions start at 1. The first
    // file read therefore gets RefNo 1.
    for (LookupFileRec* p = LookupFileList; p != nullptr; p = p->next) ++position;
    ReadLookupFile(r, Previous(r), path, position);
    return r;
  }

  static std::vector<ColumnDataRec*> Columns(LookupFileRec* r) {
    std::vector<ColumnDataRec*> cols;
    for (ColumnDataRec* c = r->FirstColumnData; c != nullptr; c = c->next) cols.push_back(c);
    return cols;
  }
  // Returns a copy. For a string column the numbers are string pool indexes, not values.
  static std::vector<Extended> Values(ColumnDataRec* c) { return c->theData; }
  static Integer ListLength() {
    Integer n = 0;
    for (LookupFileRec* p = LookupFileList; p != nullptr; p = p->next) ++n;
    return n;
  }

  std::filesystem::path folder_;
};

TEST_F(LookupFileReaderTest, TextFormatWithCountLine) {
  LookupFileRec* r = Read(Write("plain.txt", "3 2\r\n1 10\r\n2 20\r\n3.5 30\r\n"));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(r->NRows, 3);
  EXPECT_EQ(r->NColumns, 2);
  EXPECT_EQ(r->RefNo, 1);
  EXPECT_NE(r->DateTime, 0);
  EXPECT_NE(std::string(r->theFileName.view()).find("plain.txt"), std::string::npos);
  auto cols = Columns(r);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[0]->ColumnNo, 1);
  // The file has no format lines, so name, style and digits are the defaults: the second column
  // becomes Column2 with style 3 and 3 digits.
  EXPECT_EQ(cols[1]->theColumnName, "Column2");
  EXPECT_EQ(cols[1]->theDisplay.Style, 3);
  EXPECT_EQ(cols[1]->theDisplay.Digits, 3);
  EXPECT_EQ(Values(cols[0]), (std::vector<Extended>{1, 2, 3.5L}));
  EXPECT_EQ(Values(cols[1]), (std::vector<Extended>{10, 20, 30}));
}

TEST_F(LookupFileReaderTest, FormatLinesNamesStringsTabsAndLineEnds) {
  // Rows counted from the lines less the three format lines. A tab ends a
  // value (two give an empty one), blanks and separators before a value are
  // passed over, and a row goes on over a line end.
  const std::string text =
      "-1 -3\n"
      "  F2 T [ K ]  \n"
      "S0 Name\n"
      "E4 Cp\n"
      "300 'Steel bar' 0.5\n"
      "400\t\t7\n"
      "500 , 'Al'\n"
      "  0.9\n";
  LookupFileRec* r = Read(Write("formats.txt", text));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(ErrorNo, 0);
  // Seven lines follow the count line, and less the three format lines that makes 4 rows. The
  // third row takes up two of those lines, so the data fills three rows and the fourth stays unset
  // in all columns.
  EXPECT_EQ(r->NRows, 4);
  auto cols = Columns(r);
  ASSERT_EQ(cols.size(), 3u);
  // The format line "  F2 T [ K ]  " loses its outer blanks and the blanks inside the brackets. F2
  // becomes style 1 with 2 digits, S0 below style 4, a string column, and E4 style 0 with 4
  // digits.
  EXPECT_EQ(cols[0]->theColumnName, "T");
  EXPECT_EQ(cols[0]->theColumnUnits, "K");
  EXPECT_EQ(cols[0]->theDisplay.Style, 1);
  EXPECT_EQ(cols[0]->theDisplay.Digits, 2);
  EXPECT_EQ(cols[1]->theColumnName, "Name");
  EXPECT_TRUE(cols[1]->isStrVar);
  EXPECT_EQ(cols[1]->theDisplay.Style, 4);
  EXPECT_EQ(cols[2]->theColumnName, "Cp");
  EXPECT_EQ(cols[2]->theDisplay.Style, 0);
  EXPECT_EQ(cols[2]->theDisplay.Digits, 4);
  EXPECT_EQ(Values(cols[0]), (std::vector<Extended>{300, 400, 500, NotSetValue}));
  // A string cell holds the pool index of its text, so interning the same text again gives the
  // number to compare with. In row 2 the first tab ends 400 and the second ends an empty Name,
  // which leaves that cell unset and puts 7 under Cp.
  EXPECT_EQ(Values(cols[1]), (std::vector<Extended>{static_cast<Extended>(InternString("Steel bar")), NotSetValue,
                                                     static_cast<Extended>(InternString("Al")), NotSetValue}));
  EXPECT_EQ(Values(cols[2]), (std::vector<Extended>{0.5L, 7, 0.9L, NotSetValue}));

  // An empty format line ends the reading: the cells stay unset.
  LookupFileRec* e = Read(Write("empty-format.txt", "2 -1\n\n1\n2\n"));
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(e->NColumns, 1);
  EXPECT_EQ(Values(e->FirstColumnData), (std::vector<Extended>{NotSetValue, NotSetValue}));
}

TEST_F(LookupFileReaderTest, BadRowsLeaveTheErrorOfTheLastFailingRow) {
  LookupFileRec r;
  const std::string bad = Write("bad.txt", "4 1\n1\nx\n3\n'open\n");
  // Called directly on a record outside the list, because Read would return null after an error
  // and the partly filled columns could not be looked at.
  ReadTextLookupFile(bad, &r);
  // Row 2 holds x, which alone gives 355 as the next file shows. The unclosed quote in row 4 comes
  // later, and its 162 replaces that.
  EXPECT_EQ(ErrorNo, 162);
  ASSERT_NE(r.FirstColumnData, nullptr);
  // The rows after a failing one are still read.
  EXPECT_EQ(r.FirstColumnData->theData[2], 3);
  // DisposeLookupFiles walks the list and does not reach this record, so its columns are freed by
  // hand.
  FreeLookupColumns(&r);

  ClearErrorState();
  LookupFileRec q;
  ReadTextLookupFile(Write("bad2.txt", "3 1\n1\nx\n3\n"), &q);
  EXPECT_EQ(ErrorNo, 355);
  // Rows are counted from 1 after the count line: x stands on the third line of the file but in
  // row 2.
  EXPECT_EQ(ErrorArgs[1], "in row 2");
  EXPECT_NE(std::string(ErrorArgs[2].view()).find("bad2.txt"), std::string::npos);
  FreeLookupColumns(&q);

  // None of these yields a usable count line: one has words, one is empty, and one asks for
  // 2000000000 times 2000000000 cells, a product far beyond 32 bits.
  struct Case {
    std::string name, content;
    Integer error;
  } cases[] = {
      {"count.txt", "rows columns\n1\n", 153},
      {"empty.txt", "", 153},
      {"huge.txt", "2000000000 2000000000\n1\n", 153},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearErrorState();
    // Taken before Read appends its record, so an equal length afterwards means the failed read
    // took that record out again.
    const Integer before = ListLength();
    LookupFileRec* h = Read(Write(c.name, c.content));
    EXPECT_EQ(ErrorNo, c.error);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(ListLength(), before);
  }
  ClearErrorState();
  LookupFileRec* missing = Read((folder_ / "nothere.txt").string());
  // A file that is not there has its own error, 354, apart from the 153 for content that cannot be
  // used.
  EXPECT_EQ(ErrorNo, 354);
  EXPECT_EQ(missing, nullptr);
}

TEST_F(LookupFileReaderTest, CountsTheFileCannotHoldAreRefusedBeforeAnythingIsMade) {
  // Each asks for columns the file has no room for: refused at once, the
  // record gone. A count line's integers are whole words, so a line of values
  // is no count line.
  struct Case {
    // few-formats.txt has one of the 30000 format lines it announces. no-columns.txt shows that a
    // column count of zero gets the same 153 even with rows present. In values.txt the 1.005 is no
    // whole number, so its first line does not count as a count line.
    std::string name, content;
  } cases[] = {
      {"format-lines.txt", "0 -3000000\r"},
      {"few-formats.txt", "0 -30000\nF1 A\n"},
      {"wide.txt", "0 100000\n"},
      {"no-columns.txt", "3 0\n1\n2\n3\n"},
      {"values.txt", "300\t1.005\n400\t1.013\n500\t1.029\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearErrorState();
    const Integer before = ListLength();
    EXPECT_EQ(Read(Write(c.name, c.content)), nullptr);
    EXPECT_EQ(ErrorNo, 153);
    EXPECT_EQ(ListLength(), before);
  }
}

TEST_F(LookupFileReaderTest, AnyLineEndsReadAlike) {
  struct Case {
    std::string name, lines;  // "|" stands for the line end
    std::vector<std::vector<Extended>> columns;
  } cases[] = {
      {"counted.txt", "3 2|300 1.005|400\t1.013|500 1.029|", {{300, 400, 500}, {1.005L, 1.013L, 1.029L}}},
      {"formats.txt", "-1 -2|F1 T [K]|F3 Cp|300\t1.005|400\t1.013|", {{300, 400}, {1.005L, 1.013L}}},
      {"values.csv", "300,1.005|400,1.013|500,1.029|", {{300, 400, 500}, {1.005L, 1.013L, 1.029L}}},
      {"quoted.csv", "'a',1|'b',2|", {{0, 0}, {1, 2}}},
  };
  for (const Case& c : cases) {
    for (const std::string end : {"\r\n", "\n", "\r"}) {
      // Names the line end by length and first character code: 2 and 13 for a carriage return with
      // line feed, 1 and 10 for a line feed, 1 and 13 for a carriage return.
      SCOPED_TRACE(c.name + " with line end of " + std::to_string(end.size()) + " " + std::to_string(end[0]));
      std::string text = c.lines;
      // The search goes on behind the inserted line end, one or two characters further depending
      // on its length.
      for (std::size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + end.size()))
        text.replace(at, 1, end);
      ClearErrorState();
      LookupFileRec* r = Read(Write(c.name, text));
      ASSERT_NE(r, nullptr) << GetMessageText(ErrorNo);
      ASSERT_EQ(ErrorNo, 0);
      auto cols = Columns(r);
      ASSERT_EQ(cols.size(), c.columns.size());
      // The quoted texts of quoted.csv are stored as pool indexes, so the two zeros listed for
      // that column serve just to fix the number of columns and rows.
      for (std::size_t i = 0; i < cols.size(); ++i)
        if (!cols[i]->isStrVar) EXPECT_EQ(Values(cols[i]), c.columns[i]);
      EXPECT_EQ(r->NRows, static_cast<Integer>(c.columns[0].size()));
      // Empties the list before the same file name is written again with the next line end.
      DisposeLookupFiles(false);
    }
  }
}

TEST_F(LookupFileReaderTest, NonFiniteAndAbsurdNumbersAreRefused) {
  // 1E99999 is beyond the range of an 80-bit extended number, about 1.2E4932, while 9.99E+3998
  // lies within it and is refused all the same. In a comma-separated file nan gets 370, the error
  // for a cell such as 2x, where a number too large gets 355.
  struct Case {
    std::string name, content;
    Integer error;
  } cases[] = {
      {"inf.txt", "2 1\n1\ninf\n", 355},
      {"minus-inf.txt", "2 1\n1\n-INF\n", 355},
      {"huge.txt", "2 1\n1\n1E99999\n", 355},
      {"marker.txt", "2 1\n1\n9.99E+3998\n", 355},
      {"huge.csv", "1,1e99999\n", 355},
      {"nan.csv", "1,nan\n", 370},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearErrorState();
    EXPECT_EQ(Read(Write(c.name, c.content)), nullptr);
    EXPECT_EQ(ErrorNo, c.error);
    EXPECT_EQ(ListLength(), 0);
  }
}

TEST_F(LookupFileReaderTest, CommaSeparatedFiles) {
  // These files have no count line, so rows and columns follow from the content. In the last case
  // blanks around the values are dropped, and the second row has one value for two columns, so its
  // missing cell becomes NotSetValue.
  struct Case {
    std::string content;
    std::vector<std::vector<Extended>> columns;
  } cases[] = {
      {"1,2,3\n4,5,6\n", {{1, 4}, {2, 5}, {3, 6}}},
      {"1\t2\r\n3\t4\r\n", {{1, 3}, {2, 4}}},
      {"1,2,\n3,4,\n", {{1, 3}, {2, 4}}},  // a trailing separator makes no column
      {" 1 , 2\n3\n", {{1, 3}, {2, NotSetValue}}},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    ClearErrorState();
    LookupFileRec* r = Read(Write("t" + std::to_string(k++) + ".csv", c.content));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(ErrorNo, 0);
    auto cols = Columns(r);
    ASSERT_EQ(cols.size(), c.columns.size());
    for (size_t i = 0; i < cols.size(); ++i) EXPECT_EQ(Values(cols[i]), c.columns[i]);
  }

  // Quoted texts make string columns.
  LookupFileRec* q = Read(Write("quoted.csv", "'Steel',7.8\n'Cu, pure',8.9\n"));
  ASSERT_NE(q, nullptr);
  ASSERT_EQ(ErrorNo, 0);
  auto cols = Columns(q);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_TRUE(cols[0]->isStrVar);
  // The comma inside the quotes does not split the cell. The stored number is cast back to an
  // index to fetch the text from the pool.
  EXPECT_EQ(PooledString(static_cast<Integer>(cols[0]->theData[1])), "Cu, pure");
  EXPECT_EQ(Values(cols[1]), (std::vector<Extended>{7.8L, 8.9L}));

  ClearErrorState();
  EXPECT_EQ(Read(Write("open.csv", "'a,1\n")), nullptr);
  EXPECT_EQ(ErrorNo, 343);
  // The open quote runs over the separator to the end of the line, so the message quotes the whole
  // line.
  EXPECT_EQ(ErrorArgs[1], " in 'a,1");

  ClearErrorState();
  EXPECT_EQ(Read(Write("letter.csv", "1,2x\n")), nullptr);
  EXPECT_EQ(ErrorNo, 370);
  EXPECT_EQ(ErrorArgs[1], "2");
  EXPECT_EQ(ErrorArgs[2], "2x");

  // With a decimal comma the list separator is ";" and 1,5 is one and a half.
  ClearErrorState();
  // Stays in force for the rest of the test, so reads that need the decimal point belong above.
  // TearDown sets the point again.
  SetDecimalSeparator(',');
  LookupFileRec* d = Read(Write("comma.csv", "1,5;2\n"));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Values(d->FirstColumnData), (std::vector<Extended>{1.5L}));
  EXPECT_EQ(Values(d->FirstColumnData->next), (std::vector<Extended>{2}));
}

// The binary form: header, table section (strings, 32-bit row count with row
// information), then the window rectangle and the description length.
std::string BinaryLookupFile(SmallInt rowsWritten, bool cut) {
  BinaryWriter w;
  w.WriteShortString("W9.341", 15);
  // A negative column count is followed by a version text for the table section. The file built
  // further down writes a count of 1 and goes straight on to the rows.
  w.WriteSmallInt(-2);
  w.WriteShortString("T9.341", 15);
  // Zero ends the file after an empty row count. Any other value writes the same two rows,
  // whatever the number.
  if (rowsWritten == 0) {
    w.WriteSmallInt(0);
    return w.AsString();
  }
  // The 32-bit row count comes after this 16-bit value and is written negative: -2 reads back as
  // two rows. Row information takes 4 bytes a row, hence the 8 zero bytes.
  w.WriteSmallInt(-32765);
  w.WriteInteger(-2);
  w.WriteZeros(8);  // row information
  // The carriage return parts the name X from the units [m], which keep their brackets here. The
  // line feed and the byte after it must show up in neither.
  w.WriteShortString(std::string("X\r[m]\n") + char(90), 30);
  w.WriteExtended(1.5L);
  w.WriteExtended(9.99E+98L);
  // One byte for each cell of the column, so two for two rows.
  w.WriteZeros(2);
  w.WriteByte(1);  // style, digits
  w.WriteSmallInt(4);
  w.WriteShortString("Name", 30);
  w.WriteExtended(0);
  w.WriteExtended(0);
  w.WriteZeros(2);
  // Style 4 makes this a string column: the zeros written as its numbers are not its content, and
  // the texts follow after the digits.
  w.WriteByte(4);
  w.WriteSmallInt(0);
  for (std::string s : {"Steel", ""}) {
    // The 32-bit length includes the length byte: Steel is written as 6, then 5, then its five
    // characters, and the empty text as 1, then 0.
    w.WriteInteger(static_cast<Integer>(s.size()) + 1);
    w.WriteByte(static_cast<Byte>(s.size()));
    w.WriteBytes(s.data(), s.size());
  }
  w.WriteZeros(8);
  w.WriteInteger(0);
  std::string bytes = w.AsString();
  // The rectangle and description length take 12 bytes, the two texts 10 and 5, and the second
  // column's digits and style 3. Cutting these 30 bytes ends the file just before the style of the
  // string column.
  if (cut) bytes.resize(bytes.size() - 30);
  return bytes;
}

// Text files read as ZOV writes them: UTF-8 where they hold a character of
// several bytes, else code page 1252.
TEST_F(LookupFileReaderTest, TextFilesReadAsWritten) {
  int k = 0;
  for (const auto& t : WrittenTexts) {
    SCOPED_TRACE(t.Utf8);
    const std::string bytes(t.Bytes);
    // The same text is tried as a quoted cell of a comma-separated file and, with a count line,
    // both in a column name and in a cell. The leading quote tells the two apart below, for the
    // extension and for the name check.
    for (const std::string& file : {"'" + bytes + "',7.8\n", "1 -2\nS0 N" + bytes + "\nF1 x\n'" + bytes + "' 7.8\n"}) {
      ClearErrorState();
      LookupFileRec* r = Read(Write("t" + std::to_string(k++) + (file[0] == '\'' ? ".csv" : ".txt"), file));
      ASSERT_NE(r, nullptr);
      ASSERT_EQ(ErrorNo, 0);
      auto cols = Columns(r);
      ASSERT_EQ(cols.size(), 2u);
      EXPECT_EQ(PooledString(static_cast<Integer>(cols[0]->theData[0])), NameFromUtf8(t.Utf8));
      if (file[0] != '\'') EXPECT_EQ(cols[0]->theColumnName, NameFromUtf8(std::string("N") + t.Utf8));
    }
  }
}

TEST_F(LookupFileReaderTest, BinaryLookupFiles) {
  LookupFileRec* r = Read(Write("table.lkt", BinaryLookupFile(2, false)));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(r->NRows, 2);
  EXPECT_EQ(r->NColumns, 2);
  EXPECT_NE(r->DateTime, 0);
  auto cols = Columns(r);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[0]->theColumnName, "X");
  EXPECT_EQ(cols[0]->theColumnUnits, "[m]");
  EXPECT_EQ(cols[0]->theDisplay.Style, 1);
  EXPECT_EQ(cols[0]->theDisplay.Digits, 4);
  EXPECT_FALSE(cols[0]->isStrVar);
  // Values are kept as stored.
  EXPECT_EQ(Values(cols[0]), (std::vector<Extended>{1.5L, 9.99E+98L}));
  EXPECT_EQ(cols[1]->theColumnName, "Name");
  EXPECT_TRUE(cols[1]->isStrVar);
  EXPECT_EQ(Values(cols[1]), (std::vector<Extended>{static_cast<Extended>(InternString("Steel")),
                                                     static_cast<Extended>(InternString(""))}));

  // A name without extension is the binary file.
  LookupFileRec* plain = Read((folder_ / "table").string());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->NRows, 2);

  // A table without rows has its own error, 801, while a file that ends too early, in a column or
  // within the header, gives 153.
  struct Case {
    std::string name, content;
    Integer error;
  } cases[] = {
      {"norows.lkt", BinaryLookupFile(0, false), 801},
      {"cut.lkt", BinaryLookupFile(2, true), 153},
      {"short.lkt", "W9", 153},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearErrorState();
    const Integer before = ListLength();
    EXPECT_EQ(Read(Write(c.name, c.content)), nullptr);
    EXPECT_EQ(ErrorNo, c.error);
    EXPECT_EQ(ListLength(), before);
  }
  // A cell holding NaN or infinity is damage.
  auto extended = [](Extended v) {
    BinaryWriter w;
    w.WriteExtended(v);
    return w.AsString();
  };
  for (Extended bad : {std::numeric_limits<Extended>::quiet_NaN(), -std::numeric_limits<Extended>::infinity()}) {
    std::string bytes = BinaryLookupFile(2, false);
    const std::size_t at = bytes.find(extended(1.5L));
    ASSERT_NE(at, std::string::npos);
    // Both numbers take the same number of bytes, so the rest of the layout stays in place and the
    // bad cell is the one thing wrong.
    bytes.replace(at, extended(bad).size(), extended(bad));
    ClearErrorState();
    const Integer before = ListLength();
    EXPECT_EQ(Read(Write("nan.lkt", bytes)), nullptr);
    EXPECT_EQ(ErrorNo, 153);
    EXPECT_EQ(ListLength(), before);
  }

  ClearErrorState();
  EXPECT_EQ(Read((folder_ / "missing.lkt").string()), nullptr);
  EXPECT_EQ(ErrorNo, 354);
  // The records read before stay in the list.
  EXPECT_EQ(ListLength(), 2);
  EXPECT_EQ(LookupFileList, r);
}

// A file of every format that holds more than a lookup table may is refused
// as soon as that shows, at its count line, its header or the lines that
// pass the limit, never read whole first.
// A binary file whose table header (its row information, then the first
// column's title) lies across the first 1 MiB, the piece the file is read in:
// it reads as a file of one piece does, the title whole and every cell in place.
TEST_F(LookupFileReaderTest, ABinaryHeaderAcrossTheFirstMebibyteReadsWhole) {
  constexpr Integer Rows = 262132;  // 24 bytes of counts, 4 of row information a row
  constexpr std::size_t MiB = 1 << 20;
  BinaryWriter w;
  w.WriteShortString("W9.341", 15);
  w.WriteSmallInt(1);
  w.WriteSmallInt(-32765);
  w.WriteInteger(-Rows);
  for (Integer row = 0; row < Rows; ++row) {
    w.WriteByte(static_cast<Byte>(row % 2));  // border
    w.WriteByte(0);
    w.WriteSmallInt(0);
  }
  const std::size_t titleAt = w.AsString().size();
  w.WriteShortString("Pressure\r[kPa]", 30);
  // Halves of whole numbers plus one are exact in binary, so the values read back can be compared
  // with plain equality.
  for (Integer row = 0; row < Rows; ++row) w.WriteExtended(0.5L * row + 1);
  w.WriteZeros(static_cast<std::size_t>(Rows));  // no cell is a constant
  w.WriteByte(1);
  w.WriteSmallInt(3);
  w.WriteZeros(8);
  w.WriteInteger(0);
  const std::string bytes = w.AsString();
  // The title starts at 24 + 4 * 262132 = 1048552, which is 24 bytes short of 1048576. With its
  // length byte it takes 31 bytes and ends at 1048583, so the boundary falls inside it. A change
  // to the header or to Rows has to keep both conditions true.
  ASSERT_LT(titleAt, MiB);
  ASSERT_GT(titleAt + 31, MiB);

  LookupFileRec* r = Read(Write("across.lkt", bytes));
  ASSERT_NE(r, nullptr) << ErrorNo;
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(r->NRows, Rows);
  EXPECT_EQ(r->NColumns, 1);
  const auto cols = Columns(r);
  ASSERT_EQ(cols.size(), 1u);
  EXPECT_EQ(cols[0]->theColumnName, "Pressure");
  EXPECT_EQ(cols[0]->theColumnUnits, "[kPa]");
  EXPECT_EQ(cols[0]->theDisplay.Digits, 3);
  const std::vector<Extended> values = Values(cols[0]);
  ASSERT_EQ(values.size(), static_cast<std::size_t>(Rows));
  for (const Integer row : {0, 1, 78642, 78643, 100000, Rows - 2, Rows - 1})
    EXPECT_EQ(values[static_cast<std::size_t>(row)], 0.5L * row + 1) << "row " << row;
  // Counts the mismatches over all rows, so a shifted column gives one failure here instead of one
  // for each of 262132 rows. The sampled rows above name where it went wrong.
  std::size_t wrong = 0;
  for (Integer row = 0; row < Rows; ++row) wrong += values[static_cast<std::size_t>(row)] != 0.5L * row + 1;
  EXPECT_EQ(wrong, 0u);
}

TEST_F(LookupFileReaderTest, AnOversizedFileIsRefusedWithoutReadingItWhole) {
  for (const OversizedLookupFile& f : OversizedLookupFiles(false)) {
    SCOPED_TRACE(f.name);
    const std::string path = WriteOversizedLookupFile(folder_, f);
    ClearErrorState();
    // Taken after the file is made, so that the difference covers the reading alone.
    const long long before = BytesReadSoFar();
    ASSERT_GE(before, 0);
    EXPECT_EQ(Read(path), nullptr);
    EXPECT_EQ(ErrorNo, 153);
    // Allows 2 MiB, two of the 1 MiB pieces a file is read in.
    EXPECT_LE(BytesReadSoFar() - before, 2 << 20);
  }
}

TEST_F(LookupFileReaderTest, AChangedFileIsReadAgainAfterAPause) {
  Cardinal now = 1000;
  // The source reads now by reference, so assigning to now moves the clock for the reader.
  SetTickSource([&now] { return now; });
  const std::string path = Write("changing.txt", "1 1\n5\n");
  LookupFileRec* r = Read(path);
  ASSERT_NE(r, nullptr);
  // Starts the pause at a known tick, from which the steps below are reckoned.
  r->LastReloadCheck = now;
  // A rewrite soon after the last one could leave the file time too close to tell apart, so the
  // time is pushed on as well. The growing steps of 10, 20 and 30 seconds make each version newer
  // than the one before.
  auto touch = [&](const std::string& content, int secondsLater) {
    Write("changing.txt", content);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(secondsLater));
  };

  touch("1 1\n6\n", 10);
  now = 1099;  // within the pause: not looked at
  ReloadLookupFileIfChanged(r);
  EXPECT_EQ(r->FirstColumnData->theData[0], 5);
  // A call within the pause must not move the check time, or frequent calls would put off the
  // reload for good.
  EXPECT_EQ(r->LastReloadCheck, 1000u);

  // The pause is 100 ticks and its end is included: 1099 - 1000 = 99 is too early, 1100 - 1000 =
  // 100 is enough.
  now = 1100;
  ReloadLookupFileIfChanged(r);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->FirstColumnData->theData[0], 6);
  EXPECT_EQ(r->LastReloadCheck, 1100u);
  EXPECT_EQ(r->RefNo, 1);

  // A reload that fails keeps the record in the list, empty, and tries again later.
  touch("1 1\nx\n", 20);
  now = 1300;
  ReloadLookupFileIfChanged(r);
  EXPECT_EQ(ErrorNo, 355);
  // On a first read the same 355 removes the record and gives null. A reload has to leave it in
  // place, since the next reload works on this very record.
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(LookupFileList, r);
  EXPECT_EQ(r->NRows, 0);
  EXPECT_EQ(r->FirstColumnData, nullptr);

  ClearErrorState();
  touch("1 1\n7\n", 30);
  now = 1500;
  ReloadLookupFileIfChanged(r);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(r->FirstColumnData->theData[0], 7);
}

TEST_F(LookupFileReaderTest, AResetKeepsOnlyLibraryFiles) {
  for (int k = 0; k < 3; ++k) Read(Write("f" + std::to_string(k) + ".txt", "1 1\n" + std::to_string(k) + "\n"));
  ASSERT_EQ(ListLength(), 3);
  // Records are appended at the end, so this is the third file read, with two ordinary ones before
  // it.
  LookupFileRec* library = LookupFileList->next->next;
  library->inLibraryFile = true;
  DisposeLookupFiles(true);
  ASSERT_EQ(LookupFileList, library);
  EXPECT_EQ(library->next, nullptr);
  // It was third and moves up to first once the other two are gone, so its number has to be
  // assigned anew.
  EXPECT_EQ(library->RefNo, 1);  // its place in the list is its identifier
  DisposeLookupFiles(false);
  EXPECT_EQ(LookupFileList, nullptr);
}

}  // namespace
