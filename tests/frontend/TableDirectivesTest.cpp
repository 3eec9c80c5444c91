// The table-data directives run from model text: $OPENLOOKUP and $IMPORT
// while compiling, $SAVELOOKUP/$SAVETABLE, $COPYTOLOOKUP and $EXPORT after
// the solution.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TableModelFixture.h"
#include "core/MessageTable.h"
#include "core/RunOutcome.h"
#include "core/ScopedValue.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "diagram/records/DiagramItems.h"
#include "documents/ModelDocument.h"
#include "documents/TableFiles.h"
#include "frontend/Directives.h"
#include "frontend/TableDirectives.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "tests/support/ReplacingWriteFault.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WrittenTexts.h"

namespace {

class TableDirectivesTest : public TableModelFixture {
 protected:
  void SetUp() override {
    TableModelFixture::SetUp();
    heldFolder_ = CurrentFolderNative();
    ASSERT_TRUE(SetCurrentFolderNative(folder.Root()));
  }
  void TearDown() override {
    SetCurrentFolderNative(heldFolder_);
    TableModelFixture::TearDown();
  }

  // Files are written under their names as typed.
  std::string Written(const std::string& name) { return ReadFileText(folder.Path(name)); }

  std::string heldFolder_;
};

// A file name in quotes reaches the disk as written: a double quote or a
// brace in it opens no comment.
TEST_F(TableDirectivesTest, AnExportedFileTakesItsNameAsWritten) {
  Solve("x = 2\r$EXPORT 'say \"hi\"-x.csv' x\r$EXPORT 'b{1}.csv' x {a comment} \"and another\"");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Written("say \"hi\"-x.csv"), "2.00000000E+00\r\n");
  EXPECT_EQ(Written("b{1}.csv"), "2.00000000E+00\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("say -x.csv")));
}

TEST_F(TableDirectivesTest, ExportWritesOneLineAfterTheSolution) {
  Solve("A = 1.5\rB = -2\r$EXPORT 'a.csv' A B");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Written("a.csv"), "1.50000000E+00,-2.00000000E+00\r\n");

  // A .TXT file starts with its format lines and opens as a lookup table.
  Solve("A = 1.5\rB = -2\r$EXPORT 'b.txt' A:F2 B");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  const std::string txt = Written("b.txt");
  EXPECT_EQ(txt.substr(0, 7), "-1 -2\r\n");
  ASSERT_EQ(OpenLookupFile(folder.Path("b.txt"), "", false), 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(TableRows[TableKindLookup], 1);
  EXPECT_EQ(ColumnTitleName(TableStores[TableKindLookup]->theDataLink(2)), "B");
  String255 cell;
  Boolean entered = false;
  EXPECT_EQ(TableStores[TableKindLookup]->GetMyCell(0, 1, 1, cell, 255, entered, 2), 1.5);

  // Two exports to the clipboard, appending: two lines.
  Solve("A = 1.5\rB = -2\r$EXPORT /A 'Clipboard' A\r$EXPORT /A 'CLIPBOARD' B");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_FALSE(ui.clipboard.empty());
  EXPECT_EQ(ui.clipboard.back(), "1.50000000E+00\r\n-2.00000000E+00");

  struct Case {
    const char* directive;
    Integer error;
  } cases[] = {{"$EXPORT 'a.xls' A", 565}, {"$EXPORT notvar A", 566}, {"$EXPORT 'a.csv' A C", 564}};
  for (const Case& c : cases) {
    ClearErrorState();
    Solve(std::string("A = 1.5\r") + c.directive);
    EXPECT_EQ(ErrorNo, c.error) << c.directive;
  }
}

// An export that cannot be written says why, as SAVE says it.
TEST_F(TableDirectivesTest, AnExportNotWrittenSaysWhy) {
  folder.MakeFolder("taken.csv");
  struct Case {
    const char* directive;
    std::string said;
  } cases[] = {
      {"$EXPORT 'nosuch/a.csv' A", "nosuch/a.csv was not saved: its folder does not exist."},
      {"$EXPORT /A 'nosuch/a.csv' A", "nosuch/a.csv was not saved: its folder does not exist."},
      {"$EXPORT 'taken.csv' A", "taken.csv was not saved: permission to write it is denied."},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    Solve(std::string("A = 1.5\r") + c.directive);
    EXPECT_EQ(ErrorNo, NotSavedError) << c.directive;
    EXPECT_EQ(GetMessageText(ErrorNo), c.said) << c.directive;
  }
}

TEST_F(TableDirectivesTest, CopyToLookupFillsAColumn) {
  Solve("X[1] = 1\rX[2] = 2\rX[3] = 3\r$COPYTOLOOKUP /T Results Col 1 X[1..3]");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  TTableStore* s = TableStores[TableKindLookup];
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->TableName, "RESULTS");
  EXPECT_EQ(TableRows[TableKindLookup], 50);
  TDataLink* col = s->theDataLink(1);
  EXPECT_EQ(col->Title, "COL");
  EXPECT_EQ(col->Data[0], 1);
  EXPECT_EQ(col->Data[2], 3);
  EXPECT_EQ(col->Data[3], NotSetValue);

  // Without /T the table must exist; a column is added with /C; rows past the
  // end are dropped without /R and added with it.
  Solve("Y = 7\r$COPYTOLOOKUP Results New 50 Y Y");
  EXPECT_EQ(ErrorNo, 94);
  ClearErrorState();
  Solve("Y = 7\r$COPYTOLOOKUP /C Results New 50 Y Y");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(TableCols[TableKindLookup], 2);
  EXPECT_EQ(TableRows[TableKindLookup], 50);
  EXPECT_EQ(s->theDataLink(2)->Data[49], 7);
  Solve("Y = 7\r$COPYTOLOOKUP /R Results New 50 Y Y");
  EXPECT_EQ(TableRows[TableKindLookup], 70);
  // A row far beyond any table is refused, not grown to.
  Solve("Y = 7\rR = 2000000000\r$COPYTOLOOKUP /R Results New R Y");
  EXPECT_EQ(ErrorNo, 75);
  EXPECT_EQ(TableRows[TableKindLookup], 70);
  ClearErrorState();
  Solve("Y = 7\r$COPYTOLOOKUP Nothing Col 1 Y");
  EXPECT_EQ(ErrorNo, 354);
  ClearErrorState();

  // Not in a module (a block that is no subprogram).
  ClearErrorState();
  auto* module = new BlockRec;
  module->Tag = static_cast<SmallInt>(BlockList.size());
  BlockList.push_back(module);
  DoCopyToLookupDirectives(0, {std::to_string(module->Tag) + "\x01/T RESULTS COL 1 B"});
  EXPECT_EQ(ErrorNo, 757);
}

TEST_F(TableDirectivesTest, TraceTableAfterEverySolveReplacesTheLastOne) {
  const std::string model = "$TRACE x y\rx^3 + x = 10\ry = 2*x\rz = 1";
  Solve(model);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  TTableStore* s = TableStores[TableKindLookup];
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Tables.size(), 1u);
  EXPECT_EQ(s->TableName.str(), "TRACE");
  const Integer rows = TableRows[TableKindLookup];
  ASSERT_GT(rows, 2);
  ASSERT_EQ(TableCols[TableKindLookup], 3);
  EXPECT_EQ(s->theDataLink(1)->Title.str(), "Iteration");
  EXPECT_EQ(s->theDataLink(2)->Title.str().substr(0, 6), "x\rBlk ");
  for (Integer r = 1; r <= rows; ++r) EXPECT_EQ(s->theDataLink(1)->Data[r - 1], r);
  // The guess first, the solution last.
  EXPECT_EQ(s->theDataLink(2)->Data[0], 1);
  EXPECT_NEAR(s->theDataLink(2)->Data[rows - 1], 2, 1e-6);
  EXPECT_EQ(TracedCount, 0);

  Solve(model);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_EQ(TableStores[TableKindLookup]->Tables.size(), 1u);
  EXPECT_EQ(TableRows[TableKindLookup], rows);
}

TEST_F(TableDirectivesTest, SaveDirectivesWriteTables) {
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Lk", 2, 1);
  ASSERT_NE(t, nullptr);
  t->FirstLink->Data[0] = 5;
  Solve("x = 1\r$SAVELOOKUP Lk out\r$SAVETABLE LOOKUP:Lk 'out.csv' /N");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Written("out.lkt").substr(0, 7), "\x06W9.341");
  EXPECT_EQ(Written("out.csv"), "'Column1'\r\n5\r\n\r\n");

  Solve("x = 1\r$SAVELOOKUP Lk 'last.txt'");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Written("last.txt").substr(0, 5), "2 1\r\n");

  // A table read from a file goes back to that file under its bare name.
  const std::string from = folder.Write("sub/Back.csv", "1,2\r\n");
  ASSERT_EQ(OpenLookupFile(from, "", false), 0);
  TableStores[TableKindLookup]->FirstDataLink->Data[0] = 7;
  Solve("x = 1\r$SAVELOOKUP Back 'back.csv'");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(ReadFileText(from), "7,2\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("back.csv")));
}

// An export that cannot write fails the solve: one box with the file and
// the system's reason, the directive's line kept for the failure of a run
// nobody watches.
TEST_F(TableDirectivesTest, AnExportThatCannotWriteFailsTheSolveWithItsReasonAndLine) {
  const std::string missing = folder.Path("nosuch/t.csv");
  const std::string said = missing + " was not saved: its folder does not exist.";
  ui.texts.clear();
  Solve("x = 1\r\r$EXPORT '" + missing + "' x");
  ASSERT_EQ(ErrorNo, NotSavedError) << GetMessageText(ErrorNo);
  EXPECT_EQ(GetMessageText(ErrorNo), said);
  EXPECT_EQ(ui.texts, std::vector<std::string>{said});
  EXPECT_EQ(DirectiveErrorLine, 3);
  EXPECT_EQ(RunOutcome().ErrorLine(ErrorNo), 3);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("nosuch")));
}

// A save entry that saves nothing is said, and the next entry is processed:
// an entry that cannot be read, or names a table that is not there, as a
// line of the warnings window; a file that cannot be written, or named by a
// string variable that is not there, in a box. The solve stands. A run nobody
// attends goes on as well, and ends failed at the entry's line naming the
// file not written. An unquoted name from the root is the file's, no option
// of the directive.
TEST_F(TableDirectivesTest, ASaveThatSavesNothingIsSaidAndTheSolveStands) {
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Lk", 2, 1);
  ASSERT_NE(t, nullptr);
  t->FirstLink->Data[0] = 5;
  const std::string missing = folder.Path("nosuch/t.csv");
  const std::string notSaved = missing + " was not saved: its folder does not exist.";
  const std::string named = " t.csv was not written.";
  const struct {
    std::string directive;
    std::string said;
    bool warned;         // else shown in a box
    std::string failed;  // beyond what was said
  } cases[] = {
      {"$SAVETABLE LOOKUP:Lk '" + missing + "'", notSaved, false, ""},
      {"$SAVETABLE LOOKUP:Lk " + missing, notSaved, false, ""},
      {"$SAVELOOKUP Lk '" + missing + "' /N", notSaved, false, ""},
      // A table's name where its kind belongs, and options before it: the
      // entry cannot be read, nor its file part told.
      {"$SAVETABLE 'Table 1' 't.csv'",
       "Error encountered while trying to compile $SAVETABLE 'TABLE 1' 'T.CSV'.  Check to ensure that the format is "
       "correct",
       true, ""},
      {"$SAVETABLE /N LOOKUP:Lk 't.csv'",
       "Error encountered while trying to compile $SAVETABLE /N LOOKUP:LK 'T.CSV'.  Check to ensure that the format "
       "is correct",
       true, ""},
      {"$SAVETABLE INTEG 't.csv'", "An Integral table must exist to use this command.", true, named},
      {"$SAVETABLE LOOKUP:Gone 't.csv'",
       "The $SaveTable directive could not be completed because the Lookup table Gone does not exist.", true, named},
      // The table as typed, and the directive that names it.
      {"$SAVELOOKUP 'NoSuch' 't.csv'",
       "The $SAVELOOKUP directive could not be completed because the Lookup table NoSuch does not exist.", true,
       named},
      {"$SAVELOOKUP Nope 't.csv'",
       "The $SAVELOOKUP directive could not be completed because the Lookup table Nope does not exist.", true, named},
      {"$SAVETABLE LOOKUP:Lk Name$", "NAME$ has not been defined.", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directive);
    const std::string model = "x = 1\r\r" + c.directive + "\r$SAVELOOKUP Lk 'after.txt'";
    ui.texts.clear();
    CompileEnv().Warnings.clear();
    std::filesystem::remove(folder.Path("after.txt"));
    Solve(model);
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_TRUE(ModelSolved);
    EXPECT_EQ(Value("x"), 1);
    if (c.warned) {
      EXPECT_TRUE(Warned(c.said));
      EXPECT_TRUE(ui.texts.empty()) << ui.texts.front();
    } else {
      EXPECT_EQ(ui.texts, std::vector<std::string>{c.said});
      EXPECT_FALSE(Warned(c.said));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path("t.csv")));
    EXPECT_EQ(Written("after.txt").substr(0, 5), "2 1\r\n");

    // Nobody attends: the solve goes on, and its run ends failed once.
    std::filesystem::remove(folder.Path("after.txt"));
    const ScopedValue<std::string> document(DocumentFileName, "/m/model.txt");
    TRunScope run(RunRoad::CommandLine, DocumentFileName);
    testing::internal::CaptureStderr();
    RunOutcome().BeginStep();
    Solve(model);
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(Written("after.txt").substr(0, 5), "2 1\r\n");
    RunOutcome().EndStep();
    const std::string failure = RunOutcome().FailureText();
    EXPECT_EQ(run.End(), 1);
    EXPECT_EQ(failure, c.said + c.failed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZOV: /m/model.txt, line 3: " + TRunOutcome::Spelled(failure) + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path("nosuch")));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("osuch")));
  // With no Lookup table at all the table named is said all the same.
  CloseAllTableStores();
  CompileEnv().Warnings.clear();
  Solve("x = 1\r$SAVELOOKUP 'Nope' k.txt");
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_TRUE(Warned("The $SAVELOOKUP directive could not be completed because the Lookup table Nope does not exist."));
}

// A $COPYTOLOOKUP that fails names its own line, not the last equation's.
TEST_F(TableDirectivesTest, ACopyToLookupThatFailsNamesItsLine) {
  Solve("x = 1\r\r$COPYTOLOOKUP 'Lk' 'c' 1 x");
  EXPECT_EQ(ErrorNo, 66) << GetMessageText(ErrorNo);
  EXPECT_EQ(RunOutcome().ErrorLine(ErrorNo), 3);
  ASSERT_NE(MultipleTableSetup(TableKindLookup, "Lk", 2, 1), nullptr);
  ClearErrorState();
  Solve("x = 1\r$COPYTOLOOKUP /C 'Lk' 'c' 1 x\r\r$COPYTOLOOKUP 'Nope' 'c' 1 x\ry = 2");
  EXPECT_EQ(GetMessageText(ErrorNo), "A Lookup table or file with name NOPE was not found.");
  EXPECT_EQ(RunOutcome().ErrorLine(ErrorNo), 4);
}

// An export or a table saved into a file of several names is written in
// place: a write that cannot end names the whole copy of the file, and a close
// that fails once the bytes are whole saves it with a warning; the copy stays.
TEST_F(TableDirectivesTest, WritesInPlaceNameTheWholeCopyAndWarnOfAFailedClose) {
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Lk", 2, 1);
  ASSERT_NE(t, nullptr);
  t->FirstLink->Data[0] = 5;
  const auto heard = [&](const std::string& part) {
    if (GetMessageText(ErrorNo).find(part) != std::string::npos) return true;
    for (const std::string& text : ui.texts)
      if (text.find(part) != std::string::npos) return true;
    return false;
  };
  for (const std::string& directive :
       std::vector<std::string>{"$EXPORT 'e.csv' A", "$SAVETABLE LOOKUP:Lk 't.csv'", "$SAVELOOKUP Lk 'l.txt'"}) {
    SCOPED_TRACE(directive);
    const std::string file = directive.substr(directive.find('\'') + 1, 5);
    folder.Write(file, "old");
    ASSERT_EQ(link(folder.Path(file).c_str(), folder.Path("other " + file).c_str()), 0);
    ui.texts.clear();
    {
      ScopedReplacingWriteFault fault(ReplacingWriteStep::InPlaceWrite, EIO);
      Solve("A = 1.5\r" + directive);
    }
    const std::vector<std::string> copies = CutWriteCopiesOf(folder.Path(file));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(heard(" was not saved: input/output error; it is left unfinished, its whole new version kept "
                      "beside it as " +
                      std::filesystem::path(copies[0]).filename().string() + "."));

    ClearErrorState();
    ui.texts.clear();
    {
      ScopedReplacingWriteFault fault(ReplacingWriteStep::CloseInPlace, EIO);
      Solve("A = 1.5\r" + directive);
    }
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_TRUE(heard(" was saved, but closing it reported an error: input/output error."));
    EXPECT_NE(Written(file)[0], InPlaceWriteMark);
    EXPECT_EQ(Written("other " + file), Written(file));
    // The copy of the write cut before stays until the person removes it.
    EXPECT_TRUE(std::filesystem::exists(copies[0]));
    std::filesystem::remove(copies[0]);
  }
}

// Only the file part keeps its case: designations, options, variable names and
// formats are still read without regard to case.
TEST_F(TableDirectivesTest, SaveAndExportWriteFilesUnderTheNamesAsTyped) {
  folder.MakeFolder("Mixed Dir");
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Lk", 2, 1);
  ASSERT_NE(t, nullptr);
  t->FirstLink->Data[0] = 5;
  Solve("x = 1\rf$ = 'Mixed Dir/FromVar.Csv'\r$SAVELOOKUP lk 'Mixed Dir/Saved'\r"
        "$SAVETABLE lookup:lk 'Mixed Dir/Table One.csv' /n\r$savetable Lookup:LK f$\r"
        "$SAVELOOKUP Lk Mixed Dir/Bare.Txt");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Written("Mixed Dir/Saved.lkt").substr(0, 7), "\x06W9.341");
  EXPECT_EQ(Written("Mixed Dir/Table One.csv"), "'Column1'\r\n5\r\n\r\n");
  EXPECT_EQ(Written("Mixed Dir/FromVar.Csv"), "5\r\n\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("Mixed Dir/TABLE ONE.CSV")));
  // An unquoted file part is everything after the designation.
  EXPECT_EQ(Written("Mixed Dir/Bare.Txt").substr(0, 5), "2 1\r\n");

  Solve("Alpha = 1.5\rb = -2\rout$ = 'Mixed Dir/ByVar.Dat'\r$EXPORT 'Mixed Dir/Values.Csv' alpha:f2 B\r"
        "$export /a OUT$ ALPHA b:e3");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Written("Mixed Dir/Values.Csv"), "1.50,-2.00000000E+00\r\n");
  EXPECT_EQ(Written("Mixed Dir/ByVar.Dat"), "1.50000000E+00 -2.000E+00\r\n");
  // A .TXT header still names the variables upper-cased.
  Solve("Alpha = 1.5\r$EXPORT 'Mixed Dir/Head.txt' alpha");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NE(Written("Mixed Dir/Head.txt").find(" ALPHA\r\n"), std::string::npos);
}

// Folders in a quoted file name are no options: "/Cases" is not /C, "/Arrays" not /A.
TEST_F(TableDirectivesTest, QuotedFileNamesHoldNoOptions) {
  folder.MakeFolder("Cases");
  folder.MakeFolder("Arrays");
  const std::string cases = NameFromNative(folder.Path("Cases"));
  const std::string arrays = NameFromNative(folder.Path("Arrays"));
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Lk", 1, 1);
  ASSERT_NE(t, nullptr);
  t->FirstLink->Data[0] = 5;
  Solve("x = 2\r$EXPORT /A '" + cases + "/Lines.csv' x\r$SAVELOOKUP Lk '" + arrays + "/Saved.csv' /A");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  Solve("x = 3\r$EXPORT /A '" + cases + "/Lines.csv' x\r$SAVELOOKUP Lk '" + arrays + "/Saved.csv' /A");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Written("Cases/Lines.csv"), "2.00000000E+00\r\n3.00000000E+00\r\n");
  EXPECT_EQ(Written("Arrays/Saved.csv"), "5\r\n5\r\n");
}

TEST_F(TableDirectivesTest, ImportReadsValuesWhileCompiling) {
  WriteFileText(folder.Path("in.txt"), "skip\r\nskip\r\n1 2 3\r\n4 5 6 7\r\n");
  CompileText("$IMPORT 'in.txt' /SKIPLINE=2 a b c\rd = a + b + c");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Value("a"), 1);
  EXPECT_EQ(Value("c"), 3);

  CompileText("$IMPORT 'in.txt' /SKIPLINE=3 Y[1..2,1..2]\rz = Y[2,1]");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Value("Y[1,2]"), 5);
  EXPECT_EQ(Value("Y[2,1]"), 6);
  EXPECT_EQ(Value("Y[2,2]"), 7);

  // A bad number and running out of data fail their items only.
  WriteFileText(folder.Path("bad.txt"), "abc 2\r\n");
  CompileText("$IMPORT 'bad.txt' p q r\rs = 1");
  EXPECT_EQ(ErrorNo, 654);
  EXPECT_EQ(Value("q"), 2);
  ClearErrorState();
  CompileText("$IMPORT 'bad.txt' p q\rs = 1");
  EXPECT_EQ(ErrorNo, 370);
  EXPECT_EQ(Value("q"), 2);
  ClearErrorState();
  CompileText("$IMPORT 'in.txt' /SKIPLINE 2 a\rs = 1");
  EXPECT_EQ(ErrorNo, 607);
  ClearErrorState();
  CompileText("$IMPORT CLIPBOARD a\rs = 1");
  EXPECT_EQ(ErrorNo, 653);
  ClearErrorState();
  ui.clipboard.push_back("8\t9");
  CompileText("$IMPORT CLIPBOARD a b\rs = 1");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Value("b"), 9);
}

TEST_F(TableDirectivesTest, OpenLookupReadsAFileOnceAndAgainWhenItChanges) {
  const std::string file = folder.Path("X.CSV");
  WriteFileText(file, "1,10\r\n2,20\r\n");
  CompileText("$OPENLOOKUP 'x.csv' T$\rv = LOOKUP(T$, 2, 2)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Text("T$"), "X");
  TTableStore* s = TableStores[TableKindLookup];
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Tables.size(), 1u);
  Solve("$OPENLOOKUP 'x.csv' T$\rv = LOOKUP(T$, 2, 2)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(s->Tables.size(), 1u);
  EXPECT_NEAR(Value("v"), 20, 1e-9);

  WriteFileText(file, "1,10\r\n2,30\r\n");
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
  Solve("$OPENLOOKUP 'x.csv' T$\rv = LOOKUP(T$, 2, 2)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(TableStores[TableKindLookup]->Tables.size(), 1u);
  EXPECT_NEAR(Value("v"), 30, 1e-9);

  // Changed into a file that no longer reads: the message, and the table
  // read before stays as it was.
  WriteFileText(file, "1,10\r\n2,INF\r\n");
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
  Solve("$OPENLOOKUP 'x.csv' T$\rv = LOOKUP(T$, 2, 2)");
  EXPECT_EQ(ErrorNo, LookupFileIOError);
  ClearErrorState();
  ASSERT_NE(TableStores[TableKindLookup], nullptr);
  ASSERT_EQ(TableStores[TableKindLookup]->Tables.size(), 1u);
  EXPECT_EQ(TableStores[TableKindLookup]->Table(1)->Name, "X");
  EXPECT_EQ(TableStores[TableKindLookup]->Table(1)->FirstLink->Next->Data[1], 30);
  WriteFileText(file, "1,10\r\n2,30\r\n");
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(15));

  // Options: the format text and a new name.
  WriteFileText(folder.Path("H.TXT"), "title line\r\n1 2\r\n3 4\r\n");
  CompileText("$OPENLOOKUP 'h.txt' /FORMAT='SKIP=1' /RENAME='Data'\rw = LOOKUP('DATA', 2, 1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  Integer position = 0;
  EXPECT_TRUE(TableStores[TableKindLookup]->ExistingName("DATA", position));

  // "?" asks for the file (not while only checking) and writes the choice
  // into the line.
  ui.fileAnswers = {file};
  CompileText("x = 1\r$OPENLOOKUP ? T$\rw = 1");
  EXPECT_TRUE(ui.fileDialogs.empty());
  Solve("x = 1\r$OPENLOOKUP ? T$\rw = LOOKUP(T$, 1, 2)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(editor.GetLine(1), "$OPENLOOKUP '" + file + " ' T$");
  EXPECT_EQ(ui.fileDialogs.back(), "Open Lookup File");
  // Cancelled: the compile stops.
  Solve("$OPENLOOKUP ?\rw = 1");
  EXPECT_EQ(ErrorNo, 58);
  ClearErrorState();

  // A missing file: the user may browse for it; in quiet mode it is error 374.
  CompileText("$OPENLOOKUP 'gone.csv'\rw = 1");
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_NE(ui.texts.back().find("File GONE.CSV was not found.  Do you want to browse"), std::string::npos);
  ClearErrorState();
  QuietMode = true;
  CompileText("$OPENLOOKUP 'gone.csv'\rw = 1");
  QuietMode = false;
  EXPECT_EQ(ErrorNo, 374);
  ClearErrorState();

  CompileText("$OPENLOOKUP 'h.txt' /RENAME 'Data'\rw = 1");
  EXPECT_EQ(ErrorNo, 607);
  ClearErrorState();
  ClearErrorState();
  CurrentFunctionNo = 1;
  Boolean handled = false;
  OpenLookupDirective("OPENLOOKUP 'h.txt'", handled);
  CurrentFunctionNo = 0;
  EXPECT_EQ(ErrorNo, 650);
}

// A "?" queued from the Diagram window: the choice goes back into the
// diagram line that holds the directive, so the next solve asks no more; while
// the window updates its inputs nothing is asked.
TEST_F(TableDirectivesTest, OpenLookupAskedFromTheDiagramWritesTheChoiceBack) {
  const std::string file = folder.Path("X.CSV");
  WriteFileText(file, "1,10\r\n2,20\r\n");
  DiagramVisible = DiagramInputsRequested = true;
  auto box = std::make_unique<TmyCheckBox>();
  box->Checked = true;
  box->DoWhenChecked = {"$OPENLOOKUP ? T$"};
  TmyCheckBox& added = *box;
  DiagramLists.CheckButtonList.push_back(std::move(box));
  ui.fileAnswers = {file};
  Solve("w = LOOKUP(T$, 2, 2)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(ui.fileDialogs, (std::vector<std::string>{"Open Lookup File"}));
  EXPECT_EQ(added.DoWhenChecked[0], "$OPENLOOKUP  " + file + " T$");
  EXPECT_NEAR(Value("w"), 20, 1e-9);
  Solve("w = LOOKUP(T$, 2, 2)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_NEAR(Value("w"), 20, 1e-9);

  // A text item holding the directive comes first; an extension written after
  // the "?" goes.
  struct Case {
    const char* item;
    const char* directive;
    std::string rewritten;
  } cases[] = {
      {"Steam//$openlookup ?.csv T$", "OPENLOOKUP ?.csv T$", "Steam//$openlookup  " + file + " T$"},
      {"$OPENLOOKUP ?", "OPENLOOKUP ?", "$OPENLOOKUP  " + file + " "},
  };
  FromPendingQueue = true;
  for (const Case& c : cases) {
    auto item = std::make_unique<DiagramTextRec>();
    item->theText = c.item;
    DiagramTextRec& text = *item;
    DiagramLists.TextList.push_back(std::move(item));
    added.DoWhenChecked = {std::string("$") + c.directive};
    ui.fileAnswers = {file};
    Boolean handled = false;
    OpenLookupDirective(c.directive, handled);
    EXPECT_EQ(ErrorNo, 0) << c.item;
    EXPECT_EQ(text.theText.str(), c.rewritten) << c.item;
    EXPECT_EQ(added.DoWhenChecked[0], std::string("$") + c.directive) << c.item;
    DiagramLists.TextList.clear();
  }

  const std::size_t asked = ui.fileDialogs.size();
  UpdatingInputs = true;
  Boolean handled = false;
  OpenLookupDirective("OPENLOOKUP ? T$", handled);
  UpdatingInputs = false;
  FromPendingQueue = false;
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(ui.fileDialogs.size(), asked);
}

// The file chosen for a diagram line is written so that the directive reads
// it back, blanks and all: the next solve opens the same table unasked.
TEST_F(TableDirectivesTest, OpenLookupChoiceWrittenIntoTheDiagramReadsBack) {
  const struct {
    const char* folder;
    const char* name;
    Boolean quoted;
  } cases[] = {{"plain", "X.CSV", false}, {"with blanks", "Steam table.csv", true}};
  DiagramVisible = DiagramInputsRequested = true;
  for (const auto& c : cases) {
    std::filesystem::create_directories(folder.Path(c.folder));
    const std::string file = folder.Path(std::string(c.folder) + "/" + c.name);
    WriteFileText(file, "1,10\r\n2,20\r\n");
    DiagramLists.CheckButtonList.clear();
    auto box = std::make_unique<TmyCheckBox>();
    box->Checked = true;
    box->DoWhenChecked = {"$OPENLOOKUP ? T$"};
    TmyCheckBox& added = *box;
    DiagramLists.CheckButtonList.push_back(std::move(box));
    ui.fileDialogs.clear();
    ui.fileAnswers = {file};
    Solve("w = LOOKUP(T$, 2, 2)");
    ASSERT_EQ(ErrorNo, 0) << c.name << ": " << GetMessageText(ErrorNo);
    const std::string named = c.quoted ? "'" + file + "'" : file;
    EXPECT_EQ(added.DoWhenChecked[0], "$OPENLOOKUP  " + named + " T$") << c.name;
    ASSERT_NE(TableStores[TableKindLookup], nullptr);
    const std::size_t tables = TableStores[TableKindLookup]->Tables.size();
    const std::string table = Text("T$");
    Solve("w = LOOKUP(T$, 2, 2)");
    ASSERT_EQ(ErrorNo, 0) << c.name << ": " << GetMessageText(ErrorNo);
    EXPECT_EQ(ui.fileDialogs.size(), 1u) << c.name;
    EXPECT_EQ(TableStores[TableKindLookup]->Tables.size(), tables) << c.name;
    EXPECT_EQ(Text("T$"), table) << c.name;
    EXPECT_NEAR(Value("w"), 20, 1e-9) << c.name;
  }
  DiagramLists.CheckButtonList.clear();
}

// The text files the directives write read back as written: a character the
// code page lacks makes a file UTF-8, code page 1252 characters alone keep it
// code page 1252, and an append keeps a file in one encoding.
TEST_F(TableDirectivesTest, TextFilesReadBackAsWritten) {
  for (const auto& t : WrittenTexts) {
    SCOPED_TRACE(t.Utf8);
    const std::string s = NameFromUtf8(t.Utf8);
    CloseAllTableStores();
    MultipleTableRec* lk = MultipleTableSetup(TableKindLookup, "Lk", 1, 1);
    ASSERT_NE(lk, nullptr);
    lk->FirstLink->Title = "A" + s;
    lk->FirstLink->isStrVar = true;
    lk->FirstLink->LForm = DecForm{4, 0};
    lk->FirstLink->Data[0] = InternString(s);
    Solve("s$ = '" + s + "'\r$EXPORT 'e.csv' s$\r$EXPORT 'e.txt' s$\r$SAVELOOKUP Lk 'l.txt'\r"
          "$SAVETABLE lookup:lk 'l.csv'");
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(Written("e.csv"), "'" + std::string(t.Bytes) + "'\r\n");
    for (const char* file : {"e.txt", "l.txt", "l.csv"}) {
      SCOPED_TRACE(file);
      const std::string bytes = Written(file);
      EXPECT_NE(bytes.find(t.Bytes), std::string::npos) << bytes;
      EXPECT_EQ(bytes.find('\x81'), std::string::npos) << bytes;
      // Only a file with format lines reads its string column back.
      if (std::string_view(file) != "e.txt") continue;
      ASSERT_EQ(OpenLookupFile(folder.Path(file), "", false), 0) << GetMessageText(ErrorNo);
      String255 cell;
      Boolean entered = false;
      TTableStore* read = TableStores[TableKindLookup];
      EXPECT_EQ(PooledString(static_cast<Integer>(read->GetMyCell(0, 1, 1, cell, 255, entered, 2))), s);
    }
  }

  // Onto a code page 1252 file a character it lacks makes the whole file
  // UTF-8; onto a UTF-8 file code page 1252 text goes in UTF-8; onto a code
  // page 1252 file it stays code page 1252.
  const std::string l = NameFromUtf8("\xC5\x82");
  folder.Write("a.csv", "'\xE9'\r\n");
  folder.Write("b.csv", "'\xE9'\r\n");
  Solve("s$ = '" + l + "'\r$EXPORT /A 'a.csv' s$");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Written("a.csv"), "'\xC3\xA9'\r\n'\xC5\x82'\r\n");
  Solve("s$ = '\xE9'\r$EXPORT /A 'a.csv' s$\r$EXPORT /A 'b.csv' s$");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Written("a.csv"), "'\xC3\xA9'\r\n'\xC5\x82'\r\n'\xC3\xA9'\r\n");
  EXPECT_EQ(Written("b.csv"), "'\xE9'\r\n'\xE9'\r\n");
}

}  // namespace
