/*
 * Checks how the equation text is turned into a plain text document and back: the separator tag at
 * the start, the line ends and the closing NUL. The tests put text into an in-memory editor
 * registered with SetEquationEditor, and the writing and reading functions reach it through that
 * registration. The decimal separator is global as well, so the fixture saves and restores it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "documents/ModelDocument.h"
#include "documents/TextDocuments.h"
#include "tests/support/TempFolder.h"

namespace {

class TextDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    QuietMode = true;
    ClearErrorState();
    savedSeparator_ = DecimalSeparator;
    SetEquationEditor(&editor_);
  }
  void TearDown() override {
    // The registered pointer refers to a member of the fixture, so it must be withdrawn before the
    // fixture is destroyed.
    SetEquationEditor(nullptr);
    SetDecimalSeparator(savedSeparator_);
    ClearErrorState();
  }
  TMemoryEditorText editor_;
  char savedSeparator_ = '.';
};

TEST_F(TextDocuments, PlainTextDocumentNamesTheSeparatorAndEndsWithNulAndLineEnd) {
  editor_.SetText("X = 2.5\rY = X + 1");
  // The length is explicit because the text contains a NUL: 6 for the tag, 7 + 2 + 9 for the lines
  // and 3 for the ending make 27.
  EXPECT_EQ(PlainTextDocumentImage(), std::string("{$DS.}X = 2.5\r\nY = X + 1\0\r\n", 27));

  ASSERT_TRUE(SetDecimalSeparator(','));
  editor_.SetText("");
  EXPECT_EQ(PlainTextDocumentImage(), std::string("{$DS,}\0\r\n", 9));
}

TEST_F(TextDocuments, WritingReplacesTheFileAndAFailureKeepsTheOldOne) {
  TempFolder folder;
  editor_.SetText("A = 1");
  const std::string name = folder.Write("model.txt", "old text");
  ASSERT_TRUE(WritePlainTextDocument(name));
  EXPECT_EQ(folder.Read("model.txt"), std::string("{$DS.}A = 1\0\r\n", 14));

  // A read-only document stays as it was.
  chmod(name.c_str(), 0444);
  editor_.SetText("B = 2");
  EXPECT_FALSE(WritePlainTextDocument(name));
  EXPECT_EQ(folder.Read("model.txt"), std::string("{$DS.}A = 1\0\r\n", 14));

  // A missing folder.
  EXPECT_FALSE(WritePlainTextDocument(folder.Path("no/such/folder/m.txt")));
}

TEST_F(TextDocuments, APlainTextDocumentReadsBackWithItsSeparator) {
  TempFolder folder;
  editor_.SetText("X = 2.5\rY = 3");
  const std::string name = folder.Path("m.txt");
  ASSERT_TRUE(WritePlainTextDocument(name));
  // Emptied so that the lines checked below can come only from the file.
  editor_.SetText("");
  const std::string bytes = folder.Read("m.txt");
  ASSERT_TRUE(ReadDocumentBytes(std::vector<Byte>(bytes.begin(), bytes.end()), DocumentKind::PlainText, false));
  EXPECT_EQ(DocumentDecimalSeparator, '.');
  EXPECT_EQ(editor_.GetLine(0), "X = 2.5");
  // Only the first five characters are compared, leaving open what the closing NUL and line end
  // add to the last line.
  EXPECT_EQ(editor_.GetLine(1).substr(0, 5), "Y = 3");
}

// Every line end of a read text is one line break of the editor's text.
TEST_F(TextDocuments, EveryKindOfLineEndIsOneBreak) {
  // Only "\r\n" in that order counts as one break; "\n\r" is two. So "\n\r\r\n\n\r" splits into
  // \n, \r, \r\n, \n and \r, which gives five breaks.
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"A = 1\r\nB = 2\r\n", "A = 1\rB = 2\r"},
      {"A = 1\nB = 2", "A = 1\rB = 2"},
      {"A = 1\rB = 2\r", "A = 1\rB = 2\r"},
      {"\n\r\r\n\n\rA\r\n\r", "\r\r\r\r\rA\r\r"},
      {"A = 1\n\rB", "A = 1\r\rB"},
      {"{x}\r\n\r\nA = 1", "{x}\r\rA = 1"},
  };
  for (const auto& c : cases) {
    editor_.SetText("old");
    ASSERT_TRUE(ReadDocumentBytes(std::vector<Byte>(c.bytes.begin(), c.bytes.end()), DocumentKind::PlainText, false));
    EXPECT_EQ(editor_.Text(), c.text) << c.bytes;
  }
}

}  // namespace
