/*
 * Tests how the equations text travels between the editor and its stored section: an int32 length
 * and then the bytes, with settings appended as {$NC$...}, {$WD$...} and {$PW$...} comments. The
 * writing tests set the editor and the globals and look at the bytes; the reading tests build
 * bytes by hand or from an earlier write, read them, and check the editor, the globals and the
 * error state. State is global, so tests that write and then read reset it in between, otherwise
 * the old values would pass for restored ones.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "compiler/CompilerState.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "documents/EquationsTextSection.h"
#include "documents/ModelDocument.h"
#include "platform/CodePage1252.h"

namespace {

// The text bytes of a written section (after its int32 length).
std::string SectionText(Boolean binary) {
  // The length is read back and compared with the byte count: "X = 1" must give a length of 5 and
  // 9 bytes in all. The callers then compare the text alone.
  BinaryWriter w;
  WriteEquationsTextSection(w, binary);
  std::string bytes = w.AsString();
  BinaryReader r(bytes);
  Integer length = r.ReadInteger();
  EXPECT_EQ(static_cast<std::size_t>(length) + 4, bytes.size());
  return bytes.substr(4);
}

// Puts the true length before the text and nothing else, so a test can feed the reader texts with
// NULs, odd line ends or hand-written comments.
std::string SectionOf(std::string_view text) {
  BinaryWriter w;
  w.WriteInteger(static_cast<Integer>(text.size()));
  w.WriteBytes(text.data(), text.size());
  return w.AsString();
}

Boolean ReadSection(const std::string& bytes, EquationsTextReadOptions options = {}) {
  BinaryReader r(bytes);
  return ReadEquationsTextSection(r, options);
}

// Reading and applying are separate steps: the tests call this after a read and before they look
// at the password, the working folder or the unit check list.
void ApplyAllComments() {
  ApplyPasswordComment();
  ApplyWorkingFolderComment();
  ApplyNoUnitCheckComment();
}

class EquationsTextSectionTest : public DocumentTest {};

TEST_F(EquationsTextSectionTest, PlainTextWithCrLfAndNoCommentsWhenNoneApplies) {
  // The editor ends lines with a lone CR, the section with CR LF. The byte E9 has to come through
  // unchanged.
  SetEditorText("X = 1\rY = X + 2\r\xE9t\xE9 = 3");
  EXPECT_EQ(SectionText(true), "X = 1\r\nY = X + 2\r\n\xE9t\xE9 = 3");
  EXPECT_EQ(SectionText(false), "X = 1\r\nY = X + 2\r\n\xE9t\xE9 = 3");
  // The working folder is compared with the program folder without regard to case.
  WorkingFolder = Cp1252UpperCase(ProgramFolder);
  EXPECT_EQ(SectionText(true), "X = 1\r\nY = X + 2\r\n\xE9t\xE9 = 3");
}

TEST_F(EquationsTextSectionTest, CommentsInTheirOrderOnlyInBinaryDocumentsAndNeverInTheEditor) {
  SetEditorText("X = 1");
  UnitCheckExcludedTexts = {"A = B", "C = D"};
  WorkingFolder = "/home/user/models";
  DocumentHost().ProtectEquations("secret");
  // Each excluded text ends with the byte 01. The literal is split after \x01 because C is a hex
  // digit and would otherwise be taken into the escape.
  EXPECT_EQ(SectionText(true), "X = 1{$NC$A = B\x01" "C = D\x01}{$WD$ /home/user/models}{$PW$ secret}");
  EXPECT_EQ(SectionText(false), "X = 1");
  EXPECT_EQ(EditorText(), "X = 1");

  UnitCheckExcludedTexts.clear();
  DocumentHost().UnprotectEquations();
  EXPECT_EQ(SectionText(true), "X = 1{$WD$ /home/user/models}");
}

TEST_F(EquationsTextSectionTest, ReadingTakesTheCommentsOutAndAppliesThem) {
  std::string models = folder.MakeFolder("models");
  // ZOV.PRF is the preferences file that makes this folder acceptable when the comment is applied;
  // the folder named bare below lacks it.
  folder.Write("models/ZOV.PRF", "prefs");
  SetEditorText("X = 1\rY = 2");
  UnitCheckExcludedTexts = {"A = B", "C = D"};
  WorkingFolder = models;
  DocumentHost().ProtectEquations("pw1");
  std::string bytes = SectionOf(SectionText(true));

  // Everything the comments carry is put back to a neutral value, so what is found after the read
  // can only come from the bytes.
  UnitCheckExcludedTexts.clear();
  WorkingFolder = ProgramFolder;
  DocumentHost().UnprotectEquations();
  // Set to false so that the check below proves the read sets it.
  DocumentUnchanged = false;
  ASSERT_TRUE(ReadSection(bytes));
  ApplyAllComments();
  EXPECT_EQ(EditorText(), "X = 1\rY = 2");
  EXPECT_TRUE(DocumentHost().EquationsReadOnly());
  EXPECT_EQ(DocumentHost().EquationsPassword(), "pw1");
  EXPECT_EQ(WorkingFolder, models);
  EXPECT_EQ(UnitCheckExcludedTexts, (std::vector<std::string>{"A = B", "C = D"}));
  EXPECT_TRUE(DocumentUnchanged);

  // A folder without the preferences file, or a working folder already moved
  // away from the program folder, is not taken.
  std::string bare = folder.MakeFolder("bare");
  WorkingFolder = bare;
  bytes = SectionOf(SectionText(true));
  WorkingFolder = ProgramFolder;
  ASSERT_TRUE(ReadSection(bytes));
  ApplyAllComments();
  EXPECT_EQ(WorkingFolder, ProgramFolder);
  WorkingFolder = "/elsewhere";
  SetEditorText("");
  ASSERT_TRUE(ReadSection(SectionOf("X{$WD$ " + models + "}")));
  ApplyAllComments();
  EXPECT_EQ(WorkingFolder, "/elsewhere");
  EXPECT_EQ(EditorText(), "X");
}

TEST_F(EquationsTextSectionTest, ReadOnlyModelSavedTwiceKeepsOnePasswordComment) {
  SetEditorText("X = 1");
  DocumentHost().ProtectEquations("pw");
  std::string first = SectionText(true);
  DocumentHost().UnprotectEquations();
  // The stored text already holds a password comment. If reading left it in the editor text, the
  // next save would add a second one behind it.
  ASSERT_TRUE(ReadSection(SectionOf(first)));
  ApplyAllComments();
  EXPECT_EQ(EditorText(), "X = 1");
  std::string second = SectionText(true);
  EXPECT_EQ(second, first);
  // Searching from both ends must stop at the same place, which rules out two comments; that there
  // is one follows from the equality with the first save.
  EXPECT_EQ(second.find("{$PW$ "), second.rfind("{$PW$ "));
  EXPECT_EQ(EditorText(), "X = 1");
}

TEST_F(EquationsTextSectionTest, CommentTextsAsTheReaderCutsThem) {
  // Leading blanks of the entries go; the password is trimmed and cut to 30.
  ASSERT_TRUE(ReadSection(SectionOf("Y=1{$nc$   A = B\x01  C\x01}{$pw$  " + std::string(40, 'p') + " }")));
  ApplyAllComments();
  // The tags were given in lower case, so this also shows that $nc$ and $pw$ are recognised
  // whatever their case.
  EXPECT_EQ(UnitCheckExcludedTexts, (std::vector<std::string>{"A = B", "C"}));
  EXPECT_EQ(DocumentHost().EquationsPassword(), std::string(30, 'p'));
  EXPECT_EQ(EditorText(), "Y=1");
  // No comment: nothing changes but the saved state.
  DocumentHost().UnprotectEquations();
  DocumentUnchanged = false;
  ASSERT_TRUE(ReadSection(SectionOf("Y=2")));
  ApplyAllComments();
  EXPECT_FALSE(DocumentHost().EquationsReadOnly());
  // The two entries are left over from the read above: a text without an $NC$ comment does not
  // empty the list.
  EXPECT_EQ(UnitCheckExcludedTexts.size(), 2u);
  EXPECT_TRUE(DocumentUnchanged);
}

TEST_F(EquationsTextSectionTest, TrailingBlankLinesAreDroppedAboveFiftyBytesOnly) {
  // 60 letters, four CR LF pairs and a NUL make 69 bytes, above the limit, and one line end
  // survives. The short text has 3 + 6 + 1 = 10 bytes and keeps its three. The NUL reaches the
  // editor in neither case.
  std::string longText(60, 'A');
  std::string stored = longText + "\r\n\r\n\r\n\r\n" + std::string(1, '\0');
  ASSERT_TRUE(ReadSection(SectionOf(stored)));
  EXPECT_EQ(EditorText(), longText + "\r");
  std::string shortText = "X=1" + std::string("\r\n\r\n\r\n") + std::string(1, '\0');
  ASSERT_TRUE(ReadSection(SectionOf(shortText)));
  EXPECT_EQ(EditorText(), "X=1\r\r\r");
}

TEST_F(EquationsTextSectionTest, DecimalSeparatorConversionBothWays) {
  // From point to comma three characters move together: the decimal point becomes a comma, the
  // list comma a semicolon, and the statement semicolon a colon. Braces, quoted strings and
  // $INCLUDE lines stay as they are, while $INTEGRALTABLE lines are converted. On the way back a
  // colon stays when it follows a label such as 10:, belongs to := or ends the text.
  struct Case {
    char user, document;
    std::string in, out;
  } cases[] = {
      {',', '.', "X=2.5; Y=f(3.1,2)", "X=2,5: Y=f(3,1;2)"},
      {',', '.', "{2.5} X=1.5 \"a.5;b\" S$='x.5,y'", "{2.5} X=1,5 \"a.5;b\" S$='x.5,y'"},
      {',', '.', "$INCLUDE a.lib\r\nX=0.5", "$INCLUDE a.lib\r\nX=0,5"},
      {',', '.', "$INTEGRALTABLE t, 0.5\r\n", "$INTEGRALTABLE t; 0,5\r\n"},
      {',', '.', "{a {b 1.5} c 2.5}", "{a {b 1.5} c 2.5}"},
      {'.', ',', "10: X=1,5", "10: X=1.5"},
      {'.', ',', "A:=B", "A:=B"},
      {'.', ',', "X=2,5: Y=f(3,1;2)", "X=2.5; Y=f(3.1,2)"},
      {'.', ',', "X=1,5:", "X=1.5:"},
      {'.', ',', "$INCLUDE b,lib\r\nZ=1:W=2", "$INCLUDE b,lib\r\nZ=1;W=2"},
      {'.', '.', "X=2.5; Y=f(3.1,2)", "X=2.5; Y=f(3.1,2)"},
  };
  for (const Case& c : cases) {
    // The conversion takes only the text and changes it in place; both separators reach it through
    // global state, so they are set anew for each case.
    SetDecimalSeparator(c.user);
    DocumentDecimalSeparator = c.document;
    std::string text = c.in;
    ConvertDocumentSeparators(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(EquationsTextSectionTest, ACommaUserReadingAPointDocumentGetsTheConvertedText) {
  SetDecimalSeparator(',');
  DocumentDecimalSeparator = '.';
  ASSERT_TRUE(ReadSection(SectionOf("X=2.5; Y=f(3.1,2)\r\n{2.5}\r\n$INCLUDE a.lib")));
  EXPECT_EQ(EditorText(), "X=2,5: Y=f(3,1;2)\r{2.5}\r$INCLUDE a.lib");
}

TEST_F(EquationsTextSectionTest, PlainDocumentWithSeparatorPrefix) {
  SetDecimalSeparator(',');
  // A plain document has no length in front, so the reader gets the bare text. The {$DS,} prefix
  // names the document's separator and is removed; as it equals the user's, 2,5 stays as it is.
  std::string file = "{$DS,}X=2,5\r\nY=1";
  BinaryReader r(file);
  EquationsTextReadOptions options;
  options.PlainDocument = true;
  ASSERT_TRUE(ReadEquationsTextSection(r, options));
  EXPECT_EQ(DocumentDecimalSeparator, ',');
  EXPECT_EQ(EditorText(), "X=2,5\rY=1");
}

TEST_F(EquationsTextSectionTest, OldPlainTextGetsLineFeedsAfterLoneCarriageReturns) {
  EquationsTextReadOptions options;
  options.HeaderValid = false;
  ASSERT_TRUE(ReadSection(SectionOf("A=1\rB=2\r\nC=3"), options));
  EXPECT_EQ(EditorText(), "A=1\rB=2\rC=3");
}

// Keeps the text last given to the editor as it was given.
class TGivenEditorText : public TMemoryEditorText {
 public:
  // The text is recorded before the base class handles it, so a check on Given sees exactly what
  // the reader passed on.
  void SetText(std::string_view text) override {
    Given = std::string(text);
    TMemoryEditorText::SetText(text);
  }
  std::string Given;
};

// The editor's text of a plain or an old plain section, made a character at
// a time: the text up to its first NUL, each CR LF, lone CR and lone LF one CR.
std::string OneCrPerLineEnd(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    // Stepping over the CR leaves i on the LF, which the next line turns into the single CR. The
    // reverse pair, LF CR, is not joined and gives two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += text[i] == '\n' ? '\r' : text[i];
  }
  return out;
}

// Line ends of every kind, in runs, at both ends and around a NUL, in long
// and short texts: the editor is given one CR for each.
TEST_F(EquationsTextSectionTest, EveryLineEndReachesTheEditorAsOneCr) {
  TGivenEditorText given;
  SetEquationEditor(&given);
  // The explicit length 5 keeps the NUL and what follows it; without it the string would end after
  // the CR.
  std::vector<std::string> texts = {"", "\r", "\n", "\r\n", "\n\r", "\r\r\n\n", "a\rb\nc\r\nd", "x\r",
                                    "\n\n\r\r", std::string("a\r\0\nb", 5), "T1 = 2*T2 + 3\r\nT2 = 1\r\n"};
  // The seed is fixed, so each run tests the same 300 texts. Their lengths run from 0 to 79, on
  // both sides of the 50 byte limit, and about a quarter of the characters come from pick.
  std::mt19937 random(1215);
  const char pick[] = {'\r', '\n', '\0', 'a', ' ', '\xE9'};
  for (int n = 0; n < 300; ++n) {
    std::string text(random() % 80, ' ');
    for (char& c : text) c = random() % 4 == 0 ? pick[random() % 6] : static_cast<char>('A' + random() % 26);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    for (const bool header : {true, false}) {
      // A marker no text equals, so a read that never reached the editor fails even when the
      // expected text is empty.
      given.Given = "unset";
      EquationsTextReadOptions options;
      options.HeaderValid = header;
      ASSERT_TRUE(ReadSection(SectionOf(text), options));
      // A text with a header loses blank lines at its end beyond 50 bytes.
      if (header && text.size() > 50) continue;
      EXPECT_EQ(given.Given, OneCrPerLineEnd(text)) << testing::PrintToString(text) << " header " << header;
    }
  }
  // given is local to this test; a registration left behind would point to a dead object.
  SetEquationEditor(&editor);
}

TEST_F(EquationsTextSectionTest, TooLongOrDamagedTextEndsTheRead) {
  FakeDocumentHost host;
  // The text below has 13 characters against this limit of 10. The limit is reported as an error
  // argument, and the editor keeps its old text.
  host.limit = 10;
  SetDocumentHost(&host);
  SetEditorText("keep");
  EXPECT_FALSE(ReadSection(SectionOf("X = 1 + 2 + 3")));
  EXPECT_EQ(ErrorNo, 399);
  EXPECT_EQ(ErrorArgs[1].str(), "10");
  EXPECT_EQ(EditorText(), "keep");
  SetDocumentHost(nullptr);

  ClearErrorState();
  // The length still says 13 but only 10 bytes follow. The error state was cleared first, so 368
  // must come from this read.
  std::string cut = SectionOf("X = 1 + 2 + 3");
  cut.resize(cut.size() - 3);
  EXPECT_FALSE(ReadSection(cut));
  EXPECT_EQ(ErrorNo, 368);
  EXPECT_EQ(EditorText(), "keep");

  ClearErrorState();
  BinaryWriter w;
  w.WriteInteger(-5);
  EXPECT_FALSE(ReadSection(w.AsString()));
  EXPECT_EQ(ErrorNo, 368);
}

TEST_F(EquationsTextSectionTest, HighlightedTextIsStoredAsRtfWithTheCommentsInside) {
  FakeDocumentHost host;
  host.rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 X = 1\\par {\\highlight2 Y} = 2\\par\r\n}\r\n";
  SetDocumentHost(&host);
  SetEditorText("X = 1\rY = 2");
  host.ProtectEquations("pw");
  std::string stored = SectionText(true);
  EXPECT_EQ(stored.compare(0, 5, "{\\rtf"), 0);
  // Inside RTF the comment's braces are escaped; bare ones would open a group instead of being
  // text.
  EXPECT_NE(stored.find("\\{$PW$ pw\\}"), std::string::npos);
  EXPECT_EQ(SectionText(false), "X = 1\r\nY = 2");  // a library stores plain text

  // Without a host that takes RTF the plain text of it is loaded.
  host.UnprotectEquations();
  ASSERT_TRUE(ReadSection(SectionOf(stored)));
  ApplyAllComments();
  EXPECT_EQ(EditorText(), "X = 1\rY = 2");
  EXPECT_TRUE(host.EquationsReadOnly());
  // With no RTF from the host the writer falls back to plain text, and the password set by the
  // read above is written again.
  host.rtf.clear();
  EXPECT_EQ(SectionText(true), "X = 1\r\nY = 2{$PW$ pw}");
}

TEST_F(EquationsTextSectionTest, PlainTextOfRtf) {
  EXPECT_EQ(PlainTextOfRtf("{\\rtf1{\\fonttbl{\\f0 A;}}{\\*\\generator x;}a\\'e9b\\par c\\{\\}\\line d\\u8364?e}"),
            "a\xE9" "b\r\nc{}\r\nd\x80" "e");
  // A \par at the very end adds no line end.
  EXPECT_EQ(PlainTextOfRtf("{\\rtf1 X\\par }"), "X");
}

TEST_F(EquationsTextSectionTest, MergeInsertsOnlyTheTextAndItsProtection) {
  SetEditorText("A = 1\r");
  SetDecimalSeparator(',');
  DocumentDecimalSeparator = '.';
  UnitCheckExcludedTexts = {"Q"};
  EquationsTextReadOptions options;
  options.Merge = true;
  ASSERT_TRUE(ReadSection(SectionOf("B = 2.5\r\n{$NC$X\x01}{$PW$ m}"), options));
  // With Merge the new text lands behind the old one. 2.5 keeps its point although the separators
  // differ, and the $NC$ comment stays in the text without touching the list; only the password
  // comment is taken out, and it takes effect without a separate apply call.
  EXPECT_EQ(EditorText(), "A = 1\rB = 2.5\r{$NC$X\x01}");
  EXPECT_TRUE(DocumentHost().EquationsReadOnly());
  EXPECT_EQ(UnitCheckExcludedTexts, std::vector<std::string>{"Q"});
}

}  // namespace
