// PRINTSETUP, PRINT, LOADLIBRARY and MERGE with recording print and library hooks.
#include <gtest/gtest.h>

#include <memory>

#include "MacroCommandsFixture.h"
#include "core/ServiceState.h"
#include "documents/ModelDocument.h"
#include "platform/FileNames.h"
#include "plots/records/PlotRecords.h"

namespace {

using Lines = std::vector<std::string>;

// Runs macro print, library and merge statements through the inherited fixture and compares what
// reaches the hooks with expected jobs, setups, paths and messages. A statement goes in alone
// through Line, or as a whole macro through Run or RunMacro, which matters where state lasts only
// for one run. The print tests read the jobs and setups the fixture collects, and Words flattens a
// job's items into one string for comparison. The library tests replace hooks with recording
// lambdas, or let the macro load the library itself and then solve the model.
class MacroPrintCommandsTest : public MacroCommandsTest {
 protected:
  // The base setup must run first, since SolveText relies on it. ModelSolved is cleared after the
  // solve, so tests start with a model that has been through the solver but counts as unsolved.
  void SetUp() override {
    MacroCommandsTest::SetUp();
    SolveText("x = 2");
    ClearErrorState();
    ModelSolved = false;
  }
  // The items of the last job as PRINT's words.
  static std::string Words(const std::vector<MacroPrintItem>& items) {
    // The kind's numeric value indexes the name array, so the array must keep the order of
    // MacroPrintKind. A table adds its kind and number, a plot its number: the second table of
    // kind 4 reads "T4.2", the twelfth plot "PLOT12".
    std::string out;
    for (const MacroPrintItem& i : items) {
      static const char* const kinds[] = {"DIAG", "EQU", "FOR", "SOL", "RES", "T", "PLOT"};
      out += (out.empty() ? "" : " ") + std::string(kinds[static_cast<int>(i.Kind)]);
      if (i.Kind == MacroPrintKind::Table) out += std::to_string(i.TableKind) + "." + std::to_string(i.Number);
      if (i.Kind == MacroPrintKind::Plot) out += std::to_string(i.Number);
    }
    return out;
  }
  // Names the tables T1 to Tn; PRINT selects them by kind and position, not by these names.
  void MakeTables(Integer kind, Integer n) {
    for (Integer i = 1; i <= n; ++i) MultipleTableSetup(kind, "T" + std::to_string(i), 2, 1);
  }
  // Default records are enough, because the tests check only which plot numbers PRINT accepts.
  // Numbering in PRINT starts at 1, so twelve records allow PLOT1 to PLOT12.
  void MakePlots(Integer n) {
    for (Integer i = 0; i < n; ++i) PlotList.push_back(std::make_unique<MultiplePlotRec>());
  }
};

TEST_F(MacroPrintCommandsTest, PrintItemsMakeOneJob) {
  MakeTables(TableKindParametric, 1);
  MakeTables(TableKindLookup, 2);
  MakeTables(TableKindIntegral, 2);
  MakePlots(12);
  // Items and message are separate because a failing statement can still print what came before
  // the failure: "EQU SOL" on an unsolved model yields a job with EQU and an error. A missing
  // table ends the list silently, so "PAR1 PAR2 EQU" with one parametric table prints only T1.1,
  // whereas the out-of-range PLOT0 and PLOT13 are skipped and EQU still prints. A repeated Int
  // moves on to the next integral table.
  struct Case {
    const char* statement;
    bool solved;
    const char* items;    // empty: no job
    const char* message;  // empty: no error
  } cases[] = {
      {"PRINT EQU SOL", false, "EQU",
       "Error encountered while attempting to print the Solution.  Perhaps the Solution does not exist."},
      {"PRINT EQU SOL RES", true, "EQU SOL RES", ""},
      {"PRINT PAR2", false, "", ""},
      {"PRINT PAR1 PAR2 EQU", false, "T1.1", ""},
      {"PRINT LOOK2 Diag", false, "T2.2 DIAG", ""},
      // The Print dialog's own words: all digits after PLOT, and Int.
      {"PRINT  Equ PLOT12 Int Int", false, "EQU PLOT12 T4.1 T4.2", ""},
      {"PRINT PLOT0 PLOT13 EQU", false, "EQU", ""},
      {"PRINT ARR1", false, "",
       "Error encountered while attempting to print the Arrays Table Window.  Perhaps the Arrays Table Window does "
       "not exist."},
      {"PRINT PARx EQU", false, "", "Unrecognized command: PRINT PARx EQU."},
      {"PRINT EQU PLOTx", false, "EQU", "Unrecognized command: PRINT EQU PLOTx."},
      {"PRINT NOTHING", false, "", ""},
  };
  for (const Case& c : cases) {
    jobs.clear();
    ModelSolved = c.solved;
    Line(c.statement);
    // Message is read only when ErrorNo is positive, so a case expecting no error compares as an
    // empty string. Nothing in this loop resets the error, so a clean case after a failing one
    // also shows that the earlier error does not linger.
    EXPECT_EQ(ErrorNo > 0 ? Message() : std::string(), c.message) << c.statement;
    if (*c.items == 0) {
      EXPECT_TRUE(jobs.empty()) << c.statement;
    } else {
      // An assertion that stops the test, because the next line indexes the first job.
      ASSERT_EQ(jobs.size(), 1u) << c.statement;
      EXPECT_EQ(Words(jobs[0].Items), c.items) << c.statement;
    }
  }
}

TEST_F(MacroPrintCommandsTest, PrintSetupChoosesPrinterOrientationCopiesAndFile) {
  // Pins the fallbacks: a zero copy count becomes 1, SIDEWAYS gives landscape, and " on server" is
  // dropped from the printer name. With an unclosed quote the printer is empty and the COPIES=2
  // behind it is not taken, leaving 1.
  struct Case {
    const char* statement;
    const char* printer;
    bool landscape;
    Integer copies;
  } cases[] = {
      {"PRINTSETUP  PRINTER='PDF'  ORIENTATION=PORTRAIT  COPIES=3", "PDF", false, 3},
      {"PRINTSETUP PRINTER='No Such Printer' ORIENTATION=SIDEWAYS", "No Such Printer", true, 1},
      {"PRINTSETUP PRINTER='Office on server' COPIES=0", "Office", false, 1},
      {"PRINTSETUP PRINTER='unclosed COPIES=2", "", false, 1},
  };
  for (const Case& c : cases) {
    setups.clear();
    Line(c.statement);
    EXPECT_EQ(ErrorNo, 0) << c.statement << ": " << Message();
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].Printer, c.printer) << c.statement;
    EXPECT_EQ(setups[0].Landscape, c.landscape) << c.statement;
    EXPECT_EQ(setups[0].Copies, c.copies) << c.statement;
  }
  // A copy count that is not a number is an error, and the setup hook is not called at all.
  setups.clear();
  Line("PRINTSETUP COPIES=x");
  EXPECT_EQ(Message(), "Unrecognized command: PRINTSETUP COPIES=x.");
  EXPECT_TRUE(setups.empty());

  // The PDF file: named (case kept), or the document's name beside it.
  host.documentName = folder.Path("Cubic.zov");
  // The jobs are not cleared from here on, so the expected size grows by one with each run: 1, 2,
  // 3.
  folder.Write("run.zmf", "PRINT EQU\r\n");
  RunMacro(folder.Path("run.zmf"));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Pdf, folder.Path("Cubic.pdf"));
  EXPECT_EQ(jobs[0].Title, "Cubic.zov from run.zmf");
  Run({"PRINTSETUP PRINTER='PDF' FILE='Out.pdf'", "PRINT EQU"});
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].Pdf, folder.Path("Out.pdf"));
  // The file belongs to the run that named it: a later Print asks again,
  // and the next run prints under the document's name.
  EXPECT_EQ(PrintFileName(), "");
  RunMacro(folder.Path("run.zmf"));
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(jobs[2].Pdf, folder.Path("Cubic.pdf"));
  // Given through Line, not Run, so no macro run ends and the name stays readable. The failing
  // statement after it must leave that earlier name in place.
  Line("PRINTSETUP FILE='Out.pdf'");
  EXPECT_EQ(PrintFileName(), folder.Path("Out.pdf"));
  Line("PRINTSETUP FILE='no/such/folder/x.pdf'");
  EXPECT_EQ(Message(), "PRINTSETUP FILE='no/such/folder/x.pdf': there is no such folder to write the PDF file in.");
  EXPECT_EQ(PrintFileName(), folder.Path("Out.pdf"));
}

TEST_F(MacroPrintCommandsTest, AFailedJobIsAnError) {
  // The hook's failure text must come through unchanged as the message, under the ExplainedError
  // code.
  printFailure = "The PDF file /x.pdf could not be written.";
  Run({"PRINT EQU"});
  EXPECT_EQ(Message(), "The PDF file /x.pdf could not be written.");
  EXPECT_EQ(ErrorNo, ExplainedError);
}

TEST_F(MacroPrintCommandsTest, LoadLibraryAndMerge) {
  // The lambdas capture these vectors by reference, so the hooks must not be called once this test
  // body has returned.
  std::vector<std::string> loaded, merged;
  MacroCommandHooks().LoadLibrary = [&](const std::string& path) { loaded.push_back(path); };
  MacroCommandHooks().Merge = [&](const std::string& path, Integer caret) {
    merged.push_back(path + " /" + std::to_string(caret));
    return true;
  };
  folder.Write("mylib.lib", "FUNCTION f(x)\r\nf := x\r\nEND\r\n");
  folder.Write("part.zov", "y = 3\r\n");
  struct Case {
    const char* statement;
    const char* message;
  } cases[] = {
      {"LOADLIBRARY 'MISSING.LIB'", "Could not load library file MISSING.LIB."},
      {"LOADLIBRARY 'mylib.lib'", ""},
      {"LoadLib mylib.lib", ""},
      {"Merge part.zov  /12", ""},
      {"MERGE nothere.zov  /1", "File nothere.zov was not found."},
  };
  for (const Case& c : cases) {
    Line(c.statement);
    EXPECT_EQ(ErrorNo > 0 ? Message() : std::string(), c.message) << c.statement;
  }
  // Two entries from three load statements: the missing library never reaches the hook, and the
  // quoted and unquoted forms pass the same path as written. The number after the slash arrives as
  // the caret, here 12.
  EXPECT_EQ(loaded, (Lines{"mylib.lib", "mylib.lib"}));
  EXPECT_EQ(merged, (Lines{"part.zov /12"}));
  // Followed by an equals sign, the command word is an ordinary variable and is assigned.
  Run({"MERGE = 5"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("MERGE"), 5);
}

// LOADLIBRARY of the macro itself (no window to hand it to) compiles the
// library's routines apart from the model: the model's text, its document
// and its unsaved state are as they were, and SOLVE calls the routine. A
// second library's routine of the same name replaces the first's, and the
// warning names both files.
TEST_F(MacroPrintCommandsTest, LoadLibraryKeepsTheModelAndGivesItTheLibrarysRoutines) {
  folder.Write("mylib.lib", "FUNCTION sq(x)\r\nsq := x*x\r\nEND\r\n");
  folder.Write("other.lib", "FUNCTION sq(x)\r\nsq := x*x + 1\r\nEND\r\n");
  const std::string model = "x + y = 3\ry - x = -1\rz = sq(3)";
  editor.SetText(model);
  // Set to false beforehand so that a load which marked the document as unchanged would be
  // noticed.
  DocumentUnchanged = false;
  DocumentFileName = folder.Path("mine.txt");
  CompileOnly = true;  // as a compile before the run leaves it
  ui.texts.clear();
  Run({"LOADLIBRARY 'mylib.lib'"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  // The streamed front() is evaluated only if the expectation fails, which means the list has an
  // element, so it is never called on an empty list.
  EXPECT_TRUE(ui.texts.empty()) << ui.texts.front();  // no summary of the library's text
  EXPECT_FALSE(LibraryLoading);
  EXPECT_FALSE(CompiledModelCurrent) << "the model is compiled anew, with the library's routines";
  EXPECT_EQ(editor.Text(), model);
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_EQ(DocumentFileName, folder.Path("mine.txt"));
  SolveText(editor.Text());
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("x"), 2);  // x + y = 3, y - x = -1
  EXPECT_EQ(Value("y"), 1);
  // sq(3) from the first library is 3*3 = 9; after the second load the same model text gives 3*3 +
  // 1 = 10, which proves the routine was replaced.
  EXPECT_EQ(Value("z"), 9);

  ui.showsWindows = true;
  ui.texts.clear();
  Run({"LOADLIBRARY 'other.lib'"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(editor.Text(), model);
  SolveText(editor.Text());
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("z"), 10);
  // The warning carries full paths although the statements gave bare file names, and they go
  // through NameFromNative to match the form used in the message.
  const std::string warning = "Function sq was previously defined in file " + NameFromNative(folder.Path("mylib.lib")) +
                              " and it will be overwritten with the routine found in " +
                              NameFromNative(folder.Path("other.lib")) + ".";
  // Searches all the alerts and compares only the beginning, so other alerts or further text after
  // the warning do not fail the test.
  EXPECT_TRUE(std::any_of(ui.texts.begin(), ui.texts.end(),
                          [&](const std::string& t) { return t.starts_with(warning); }))
      << warning << "\n" << (ui.texts.empty() ? std::string("(no alerts)") : ui.texts.front());
  ui.showsWindows = false;
}

}  // namespace
