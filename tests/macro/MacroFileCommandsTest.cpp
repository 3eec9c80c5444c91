// The macro file, folder and save commands against a recording host.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "MacroFixture.h"
#include "core/ModelLifecycle.h"
#include "core/ScopedValue.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "macro/MacroFileCommands.h"
#include "tables/TableStore.h"

namespace {

using Lines = std::vector<std::string>;

// The recording host with the document, table and plot windows the file
// commands address.
class FileCommandHost : public RecordingMacroHost {
 public:
  bool OpenDocument(const std::string& path) override {
    RecordingMacroHost::OpenDocument(path);
    if (onOpen) onOpen();
    return true;
  }
  void Solve() override {
    RecordingMacroHost::Solve();
    if (onSolve) onSolve();
  }
  bool SaveDocument(const std::string& name) override {
    calls.push_back("save " + name);
    return true;
  }
  bool NewDocument() override {
    calls.push_back("new");
    return true;
  }
  bool TableWindowExists(MacroTableKind kind) override { return tableWindows; }
  bool SelectTableTab(MacroTableKind kind, const std::string& caption) override {
    calls.push_back("tab " + caption);
    return true;
  }
  bool PasteIntoTable(MacroTableKind kind, Integer row, Integer column) override {
    if (clipboardEmpty) return false;
    calls.push_back("paste " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(row) + " " +
                    std::to_string(column));
    return true;
  }
  bool SaveSolution(const std::string& path, bool append) override {
    calls.push_back("savesol " + path + (append ? " /A" : ""));
    return true;
  }
  std::vector<std::string> PlotTabCaptions() override { return {"Plot 1", "Plot 2"}; }
  Integer CurrentPlotNumber() override { return 2; }
  bool SavePlotPicture(Integer plotNumber, const std::string& path, MacroPictureFormat format,
                       Integer quality) override {
    calls.push_back("plot " + std::to_string(plotNumber) + " " + path + " " +
                    std::to_string(static_cast<int>(format)) + " " + std::to_string(quality));
    return true;
  }
  std::string ProgramFolder() override { return programFolder; }

  std::function<void()> onOpen, onSolve;
  std::string programFolder;
  bool tableWindows = true;
  bool clipboardEmpty = false;
};

class MacroFileCommandsTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    SetMacroHost(&files);
  }
  void TearDown() override {
    MacroSaveFileDialog = nullptr;
    MacroTest::TearDown();
  }
  // A document read: a fresh main block, then its model.
  void ReadModel(const std::string& text) {
    CreateMainBlock();
    SolveText(text);
  }
  FileCommandHost files;
};

TEST_F(MacroFileCommandsTest, OpenKeepsTheMacroVariables) {
  folder.Write("next.zov", "y = 1\r\n");
  // The new model has no X: the macro's X comes back into it.
  files.onOpen = [this] { ReadModel("y = 1"); };
  Run({"X = 3", "OPEN 'next.zov'"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(files.calls, (Lines{"open next.zov"}));
  EXPECT_EQ(Value("X"), 3);
  EXPECT_EQ(LogBody(), (Lines{"X = 3", "Opening next.zov"}));

  // A document that names X too (a saved document keeps its variables)
  // takes the macro's, as a model text does at its compile.
  files.onOpen = [this] { ReadModel("X = 9"); };
  Run({"X = 3", "OPEN next.zov"});
  EXPECT_EQ(Value("X"), 3);
  ASSERT_NE(MainVariable("X"), nullptr);
  EXPECT_LT(MainVariable("X")->InUse, 0) << "a macro variable";
  ASSERT_EQ(MacroRun.Variables.size(), 1u);
  EXPECT_EQ(MacroRun.Variables[0].Name, "X");

  Run({"OPEN nothere.zov", "X = 4"});
  EXPECT_EQ(ErrorNo, FileNotFoundMessage);
  EXPECT_EQ(Message(), "File nothere.zov was not found.");
}

// A variable the macro carried into the new model is its again at the
// model's compile, and given to it as before the OPEN.
TEST_F(MacroFileCommandsTest, MacroVariablesCarriedAcrossOpenReachTheCompile) {
  folder.Write("c.txt", "x = A*3\r\n");
  files.onOpen = [this] {
    CreateMainBlock();
    editor.SetText("x = A*3");
  };
  files.onSolve = [] {
    CompileOnly = false;
    CompileModel(false, false);
  };
  MacroStart = true;
  Run({"A = 2", "OPEN c.txt", "SOLVE", "B = A + x"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("x"), 6);
  EXPECT_EQ(Value("B"), 8);
}

// A failed OPEN opened nothing: the run an ONERROR carries on keeps the
// macro's variables, given to the compile as before, and the current folder
// the search did not find the file from.
TEST_F(MacroFileCommandsTest, AFailedOpenKeepsTheMacroVariables) {
  ScopedValue<std::vector<std::string>> libraries(LibraryFolders, {});
  AddLibraryFolder(folder.MakeFolder("lib"));
  Run({"X = 3", "Y = 4", "ONERROR GOTO 10", "OPEN nothere.zov", "10:", "SOLVE"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(CurrentFolderNative(), folder.Root());
  EXPECT_EQ(files.calls, (Lines{"solve"}));
  Lines names;
  for (const MacroSetVariable& v : MacroRun.Variables) names.push_back(v.Name);
  EXPECT_EQ(names, (Lines{"X", "Y"}));
  EXPECT_EQ(Value("X"), 3);
}

TEST_F(MacroFileCommandsTest, DeleteLogsEachFileAndTheRunGoesOn) {
  folder.Write("a.txt", "x");
  folder.Write("b c.txt", "x");
  folder.MakeFolder("sub.txt");
  folder.Write("Keep.txt", "x");  // another file than keep.txt
  Run({"DELETE a.txt", "DELETE 'b c.txt'", "DELETE missing.txt", "DELETE sub.txt", "DELETE keep.txt", "X = 1"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_FALSE(std::filesystem::exists(folder.Path("a.txt")));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("b c.txt")));
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("sub.txt")));
  EXPECT_TRUE(std::filesystem::exists(folder.Path("Keep.txt")));
  EXPECT_EQ(LogBody(), (Lines{"Deleted filea.txt", "Deleted fileb c.txt",
                              "Unable to delete file missing.txt because it was not found",
                              "Unable to delete file sub.txt because it was not found",
                              "Unable to delete file keep.txt because it was not found", "X = 1"}));
  Run({"DELETE 'a.txt"});
  EXPECT_EQ(ErrorNo, UnmatchedQuotesError);
}

TEST_F(MacroFileCommandsTest, GetNextFileListsTheMatchesThenDone) {
  folder.Write("data/a.csv", "1");
  folder.Write("data/b.CSV", "2");
  folder.Write("data/c.txt", "3");
  folder.MakeFolder("data/d.csv");
  const std::string statement = "F$ = GETNEXTFILE(data/*.csv)";
  Run({statement, "A$ = F$", statement, "B$ = F$", statement});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(PooledString(static_cast<Integer>(Value("A$"))), "a.csv");
  EXPECT_EQ(PooledString(static_cast<Integer>(Value("B$"))), "b.CSV");
  EXPECT_EQ(PooledString(static_cast<Integer>(Value("F$"))), "done");

  // A new run searches anew.
  Run({statement});
  EXPECT_EQ(PooledString(static_cast<Integer>(Value("F$"))), "a.csv");

  for (const char* bad : {"F = GETNEXTFILE(*.csv)", "GETNEXTFILE(*.csv)"}) {
    Run({bad});
    EXPECT_EQ(ErrorNo, ExplainedError) << bad;
    EXPECT_EQ(Message(), "Syntax error in the GetNextFile macro command") << bad;
  }
}

TEST_F(MacroFileCommandsTest, DirectoryCommands) {
  folder.MakeFolder("prog");
  folder.MakeFolder("Work Dir");
  files.programFolder = folder.Path("prog");
  Run({"SETDIRECTORY()"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(GetCurrentFolder(), NameFromNative(folder.Path("prog")));

  Run({"SETDIRECTORY('" + folder.Path("Work Dir") + "')", "D$ = GETDIRECTORY"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(PooledString(static_cast<Integer>(Value("D$"))), NameFromNative(folder.Path("Work Dir")));

  struct Case {
    const char* statement;
    const char* message;
  };
  const Case cases[] = {
      {"SETDIRECTORY(nowhere", "Syntax error in the SetDirectory macro command"},
      {"SETDIRECTORY(no such folder)", "Attempt to set the directory to no such folder failed"},
      {"D = GETDIRECTORY", "Syntax error in the GetDirectory macro command"},
  };
  for (const Case& c : cases) {
    Run({c.statement});
    EXPECT_EQ(ErrorNo, ExplainedError) << c.statement;
    EXPECT_EQ(Message(), c.message);
  }
}

TEST_F(MacroFileCommandsTest, SaveArgumentsAndTheExtensionRules) {
  Run({"NEWTABLE 'Table 1' ROW 2 X"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  struct Case {
    const char* statement;
    bool taken;
    const char* file;
    bool a, t, n, e;
    Integer error = 0;  // of a statement not carried out
  };
  const Case cases[] = {
      {"SAVETABLE 'Table 1' out.csv /A /N /E", true, "out.csv", true, false, false, false},
      {"SAVETABLE 'Table 1' OUT.LKT /A /T /N /E", true, "OUT.LKT", false, false, false, false},
      {"SAVETABLE 'Table 1' out.txt /T /E /N", true, "out.txt", false, false, true, true},
      // Folders start with "/": only a word of its own is an option.
      {"SAVETABLE 'Table 1' /tmp/abc/Out.txt", true, "/tmp/abc/Out.txt", false, false, false, false},
      {"SAVETABLE 'Table 1' 'my out.txt' /t", true, "my out.txt", false, true, false, false},
      // Not carried out, and the statement fails with the reason.
      {"SAVETABLE 'Table 1' ab", false, "", false, false, false, false, NoSaveFileError},
      // Nobody answers the dialog of a "?" name in an unattended run.
      {"SAVETABLE 'Table 1' ?.CSV", false, "", false, false, false, false, UnattendedFileDialogError},
  };
  for (const Case& c : cases) {
    MacroStatement s{c.statement, AsciiUpperText(c.statement)};
    MacroSaveArguments a;
    files.calls.clear();
    ClearErrorState();
    EXPECT_EQ(SaveCommandArguments("SAVETABLE", 1, s, a), c.taken) << c.statement;
    EXPECT_EQ(ErrorNo, c.error) << c.statement;
    EXPECT_TRUE(s.Handled) << c.statement;
    EXPECT_EQ(files.calls, (Lines{"tab Table 1"})) << c.statement;
    if (!c.taken) continue;
    ApplySaveExtensionRules(a);
    EXPECT_EQ(a.FileName, c.file);
    EXPECT_EQ(a.Append, c.a) << c.statement;
    EXPECT_EQ(a.Transpose, c.t) << c.statement;
    EXPECT_EQ(a.Names, c.n) << c.statement;
    EXPECT_EQ(a.LookupFormat, c.e) << c.statement;
  }
  MacroStatement other{"SAVE out.txt", "SAVE OUT.TXT"};
  MacroSaveArguments a;
  EXPECT_FALSE(SaveCommandArguments("SAVETABLE", 1, other, a));
  EXPECT_FALSE(other.Handled);

  // With somebody to ask, "?.CSV" opens the dialog with the CSV filter.
  ui.showsWindows = true;
  std::string asked;
  MacroSaveFileDialog = [&](const std::string& title, const std::string& ext, const std::string&, Integer index) {
    asked = title + "|" + ext + "|" + std::to_string(index);
    return folder.Path("chosen.csv");
  };
  MacroStatement dialog{"SAVETABLE 'Table 1' ?.CSV /N", "SAVETABLE 'TABLE 1' ?.CSV /N"};
  ASSERT_TRUE(SaveCommandArguments("SAVETABLE", 1, dialog, a));
  EXPECT_EQ(asked, "Save Parametric Table|CSV|3");
  EXPECT_EQ(a.FileName, folder.Path("chosen.csv"));
  EXPECT_TRUE(a.Names);
  // A person who cancels the dialog saves nothing, and that is no error.
  MacroSaveFileDialog = [](const std::string&, const std::string&, const std::string&, Integer) {
    return std::string();
  };
  MacroStatement cancelled{"SAVETABLE 'Table 1' ?", "SAVETABLE 'TABLE 1' ?"};
  ClearErrorState();
  EXPECT_FALSE(SaveCommandArguments("SAVETABLE", 1, cancelled, a));
  EXPECT_EQ(ErrorNo, 0);
  CloseAllTableStores();
}

// A save command writes the table it names, whichever is current; a name no
// table of the kind has ends the statement with an error naming it, before
// any file dialog, and writes nothing: never another table's data.
TEST_F(MacroFileCommandsTest, SaveCommandsWriteTheTableTheyName) {
  SolveText("X = 3\rY = 2");
  Run({"NEWTABLE 'First' ROW 2 X", "ALTERVAL 'First' X FIRST 1 INC 1", "NEWTABLE 'Second' ROW 2 X Y",
       "ALTERVAL 'Second' X FIRST 7 INC 1", "NEWLOOKUP 'L1' ROWS 1 COLS 1", "LOOKUP['L1',1,1]=5",
       "NEWLOOKUP 'L2' ROWS 1 COLS 1", "LOOKUP['L2',1,1]=6"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  Run({"SAVETABLE 'first' first.csv", "SAVELOOK 'L1' l1.csv"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(folder.Read("first.csv"), "1\r\n2\r\n");
  EXPECT_EQ(folder.Read("l1.csv"), "5\r\n");
  // The named table is current afterwards, as its tab.
  EXPECT_EQ(TableStores[TableKindParametric]->TableName.str(), "First");

  ui.showsWindows = true;
  int asked = 0;
  MacroSaveFileDialog = [&](const std::string&, const std::string&, const std::string&, Integer) {
    ++asked;
    return folder.Path("chosen.csv");
  };
  const struct {
    const char* statement;
    const char* message;
  } cases[] = {
      {"SAVETABLE 'NoSuch' n.csv", "Parametric table 'NoSuch' does not exist."},
      {"SAVETABLE 'NoSuch' ?", "Parametric table 'NoSuch' does not exist."},
      {"SAVELOOK 'Second' n.csv", "Lookup table 'Second' does not exist."},
      {"SAVELOOKUP L3 n.csv", "Lookup table 'L3' does not exist."},
  };
  for (const auto& c : cases) {
    Run({c.statement, "X = 1"});
    EXPECT_EQ(Message(), c.message) << c.statement;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("n.csv"))) << c.statement;
    Run({"ONERROR GOTO 10", c.statement, "X = 1", "10:", "X = 2"});
    EXPECT_EQ(Value("X"), 2) << c.statement;
  }
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("chosen.csv")));
  CloseAllTableStores();
}

// A save statement that cannot be carried out unattended ends the run with
// an error that names the command; ONERROR catches it.
TEST_F(MacroFileCommandsTest, UnattendedSavesThatCannotBeDoneFail) {
  MacroStart = true;
  const struct {
    const char* statement;
    const char* message;
  } cases[] = {
      {"SAVELOOKUP 'T' ?",
       "SAVELOOKUP asks for a file name with \"?\", and nobody can answer the file dialog in an unattended run: "
       "nothing was saved."},
      {"SAVESOL ?.TXT",
       "SAVESOL asks for a file name with \"?\", and nobody can answer the file dialog in an unattended run: "
       "nothing was saved."},
      {"SAVESOL", "SAVESOL names no file (a file name has more than 3 characters): nothing was saved."},
      {"SAVE", "The model has no file name and SAVE names none: nothing was saved."},
      {"SAVE ''", "SAVE names no file (a file name has more than 3 characters): nothing was saved."},
      {"SAVEPLOT 'Plot 1' p.emf",
       "p.emf was not saved: Windows metafiles (.EMF, .WMF) are not written on Linux; save the plot as .SVG, .PNG, "
       ".JPG, .BMP or .TIF."},
      {"SAVEPLOT 1 P.WMF",
       "P.WMF was not saved: Windows metafiles (.EMF, .WMF) are not written on Linux; save the plot as .SVG, .PNG, "
       ".JPG, .BMP or .TIF."},
      // No picture of another kind, nor under another name (p.svg).
      {"SAVEPLOT 1 p.pdf", "p.pdf was not saved: .PDF pictures are not written; save the plot as .SVG, .PNG, .JPG, "
                           ".BMP or .TIF."},
      {"SAVEPLOT 1 'my plot.Xyz'", "my plot.Xyz was not saved: .XYZ pictures are not written; save the plot as .SVG, "
                                   ".PNG, .JPG, .BMP or .TIF."},
      {"SAVEPLOT 1 out.d/p", "out.d/p was not saved: the name has no picture extension; save the plot as .SVG, .PNG, "
                             ".JPG, .BMP or .TIF."},
  };
  for (const auto& c : cases) {
    files.calls.clear();
    Run({c.statement, "X = 1"});
    EXPECT_GT(ErrorNo, 0) << c.statement;
    EXPECT_EQ(Message(), c.message) << c.statement;
    // Nothing saved (a table tab named may be made current).
    std::erase_if(files.calls, [](const std::string& call) { return call.starts_with("tab "); });
    EXPECT_EQ(files.calls, Lines{}) << c.statement;
    Run({"ONERROR GOTO 10", c.statement, "X = 1", "10:", "X = 2"});
    EXPECT_EQ(ErrorNo, 0) << c.statement;
    EXPECT_EQ(Value("X"), 2) << c.statement;
  }
}

// A table save that fails is one message, naming what was not saved: one
// alert when the Macro window plays it, one log entry in an unattended run.
// The file that could not be replaced keeps its bytes.
TEST_F(MacroFileCommandsTest, AFailedTableSaveIsReportedOnce) {
  SolveText("X = 3\rY = 2");
  const std::string locked = folder.Write("locked.csv", "old");
  // The mode binds the superuser too: the replacing write refuses it.
  chmod(locked.c_str(), 0444);
  const std::string denied = " was not saved: permission to write it is denied.";
  const struct {
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {{"NEWTABLE 'Table 1' ROW 2 X Y", "SAVETABLE 'Table 1' locked.csv"}, "locked.csv" + denied},
      {{"NEWLOOKUP 'T' ROWS 2 COLS 2", "SAVELOOK 'T' 'locked.csv' /N"}, "locked.csv" + denied},
      {{"NEWLOOKUP 'T' ROWS 2 COLS 2", "SAVELOOK 'T' nosuch/out.csv"},
       "nosuch/out.csv was not saved: its folder does not exist."},
      {{"SAVETABLE 'Table 1' out.csv"}, "There is no Parametric Table to save to out.csv."},
      {{"SAVELOOK 'T' out.csv"}, "There is no Lookup Table to save to out.csv."},
      {{"SAVEARR 'Main' out.csv"}, "There is no Arrays Table to save to out.csv."},
      {{"SAVEINT out.csv"}, "There is no Integral Table to save to out.csv."},
  };
  for (const auto& c : cases) {
    const std::string& statement = c.lines.back();
    for (const bool window : {true, false}) {
      CloseAllTableStores();
      ui.texts.clear();
      MacroStart = !window;
      ui.showsWindows = window;  // a person sits at the Macro window
      if (window) {
        files.windowLines = c.lines;
        RunMacro("MacroWindow");
      } else {
        Run(c.lines);
      }
      MacroStart = false;
      EXPECT_EQ(Message(), c.message) << statement;
      if (window) {
        EXPECT_EQ(ui.texts, Lines{c.message}) << statement;
        continue;
      }
      EXPECT_EQ(ui.texts, Lines{}) << statement;
      const Lines log = LogBody();
      EXPECT_EQ(std::count_if(log.begin(), log.end(),
                              [&](const std::string& line) { return line.find(c.message) != std::string::npos; }),
                1)
          << statement;
    }
  }
  EXPECT_EQ(folder.Read("locked.csv"), "old");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("out.csv")));
}

TEST_F(MacroFileCommandsTest, SaveSolutionAndPlots) {
  Run({"SAVESOL 'out file.txt' /A", "SAVEPLOT 'Plot 1' p.jpg", "SAVEPLOT x P.BMP", "SAVEPLOT 1 p.svg",
       "SAVEPLOT 'Plot 2' p.tif", "SAVEPLOT 1 p.png", "SAVEPLOT 1 P.JPEG", "SAVEPLOT 1 p.Tiff", "SAVEPLOT 1 P.SVG"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(files.calls, (Lines{"savesol out file.txt /A", "plot 1 p.jpg 2 99", "plot 2 P.BMP 1 0",
                                "plot 1 p.svg 3 0", "plot 2 p.tif 4 0", "plot 1 p.png 5 0", "plot 1 P.JPEG 2 99",
                                "plot 1 p.Tiff 4 0", "plot 1 P.SVG 3 0"}));
  EXPECT_EQ(LogBody().front(), "Saving Solution Window to file out file.txt");
  for (const char* missing : {"SAVEPLOT 'Nope' p.jpg", "SAVEPLOT 7 p.jpg"}) {
    Run({missing});
    EXPECT_EQ(ErrorNo, ItemNotFoundError) << missing;
  }
  EXPECT_EQ(Message(), "Plot 7 was not found.");
}

// A table name with a quote, doubled as the table window records it, picks
// that table's tab; a lone quote is no name.
TEST_F(MacroFileCommandsTest, QuotedTableNamesPickTheirTab) {
  const std::string joe = MacroQuotedText("Joe's"), its = MacroQuotedText("it's 'x'");
  Run({"NEWLOOKUP " + joe + " ROWS 2 COLS 1", "NEWTABLE " + joe + " ROW 2 X", "NEWTABLE " + its + " ROW 2 X",
       "NEWTABLE 'R2' ROW 2 X"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  files.calls.clear();
  Run({"Paste Lookup " + joe + " R2 C1", "Paste Parametric " + its + " R1 C1"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  MacroStatement s{"SAVETABLE " + joe + " out.csv", ""};
  MacroSaveArguments a;
  EXPECT_TRUE(SaveCommandArguments("SAVETABLE", 1, s, a));
  EXPECT_EQ(a.FileName, "out.csv");
  // The tables are found by name in their store; R2 and C1 are a row and a
  // column of the Lookup table (which has no table R2).
  EXPECT_EQ(files.calls, (Lines{"tab Joe's", "paste 2 2 1", "tab it's 'x'", "paste 1 1 1", "tab Joe's"}));
  Run({"Paste Lookup 'Joe's' R2 C1"});
  EXPECT_EQ(ErrorNo, UnmatchedQuotesError);
  // A name no table of the kind has pastes nowhere.
  files.calls.clear();
  Run({"Paste Parametric 'Nobody' R1 C1"});
  EXPECT_EQ(Message(), "Parametric table 'Nobody' does not exist.");
  EXPECT_EQ(files.calls, Lines{});
  CloseAllTableStores();
}

// A PASTE that could paste nothing fails and says why; it never ends as if
// it had pasted.
TEST_F(MacroFileCommandsTest, APasteThatGoesNowhereFails) {
  const std::pair<const char*, const char*> cases[] = {
      {"PASTE", "PASTE names no table to paste into: PASTE PARAMETRIC or PASTE LOOKUP, the table's name and the "
                "first cell, as in PASTE PARAMETRIC 'Table 1' R1 C1."},
      {"PASTE R1 C1", "PASTE names no table to paste into: PASTE PARAMETRIC or PASTE LOOKUP, the table's name and "
                      "the first cell, as in PASTE PARAMETRIC 'Table 1' R1 C1."},
      {"PASTE LOOKUP 'Steel' R1 C1", "A Lookup table must exist to use this command."},
      {"PASTE PARAMETRIC R2 C1", "A Parametric table must exist to use this command."},
  };
  files.tableWindows = false;
  for (const auto& [statement, message] : cases) {
    files.calls.clear();
    Run({statement});
    EXPECT_EQ(Message(), message) << statement;
    EXPECT_EQ(files.calls, Lines{}) << statement;
  }
  // The clipboard holds nothing to paste.
  files.tableWindows = true;
  Run({"NEWTABLE 'Table 1' ROW 3 X Y"});
  files.clipboardEmpty = true;
  files.calls.clear();
  Run({"PASTE PARAMETRIC R2 C1"});
  EXPECT_EQ(Message(), "The clipboard holds no text to paste.");
  EXPECT_EQ(files.calls, Lines{});
  files.clipboardEmpty = false;
  Run({"PASTE PARAMETRIC R2 C1"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(files.calls, Lines{"paste 1 2 1"});
  // A cell outside the table is named; nothing is pasted (the grid would
  // take its nearest cell instead).
  for (const char* cell : {"R4 C1", "R0 C1", "R3 C3", "R1 C0"}) {
    files.calls.clear();
    Run({"PASTE PARAMETRIC 'Table 1' " + std::string(cell)});
    const std::string row = std::string(cell).substr(1, 1), column = std::string(cell).substr(4, 1);
    EXPECT_EQ(Message(), "PASTE names row " + row + ", column " + column +
                             ", outside Parametric table 'Table 1' (3 rows, 2 columns): nothing was pasted.")
        << cell;
    EXPECT_EQ(files.calls, Lines{"tab Table 1"}) << cell;
  }
  CloseAllTableStores();
}

// A file name as the recorder writes it reads back as that name in every
// file command; a quoted name with a lone quote inside fails and touches
// nothing: never a file of another name.
TEST_F(MacroFileCommandsTest, QuotedFileNamesReadBackAsRecorded) {
  const std::pair<const char*, const char*> written[] = {
      {"sub/plain-1.zov", "sub/plain-1.zov"},
      {"it's.ZOV", "'it''s.ZOV'"},
      {"my dir/a b.txt", "'my dir/a b.txt'"},
      {"sub//x.zov", "sub/x.zov"},  // "//" would start a comment
      {"data$", "'data$'"},         // not a string variable
      {"/data/formats/t.csv", "'/data/formats/t.csv'"},
      {"it'", "'it'''"},
  };
  for (const auto& [name, line] : written) EXPECT_EQ(MacroQuotedName(name), line) << name;

  for (const std::string name : {"it's.ZOV", "my dir/it's 3.zov", "data$", "'q'.zov"}) {
    folder.Write(name, "x = 1\r\n");
    const std::string q = MacroQuotedName(name);
    // A plot picture's name has a picture's extension.
    const std::string picture = name + ".svg";
    files.calls.clear();
    Run({"SAVE " + q, "SAVESOL " + q + " /A", "SAVEPLOT 1 " + MacroQuotedName(picture), "OPEN " + q});
    EXPECT_EQ(ErrorNo, 0) << q << ": " << Message();
    EXPECT_EQ(files.calls,
              (Lines{"save " + name, "savesol " + name + " /A", "plot 1 " + picture + " 3 0", "open " + name}))
        << q;
  }

  folder.Write("it", "x = 1\r\n");
  for (const char* lone : {"SAVE 'it's.ZOV'", "SAVESOL 'it's.ZOV'", "SAVEPLOT 1 'it's.ZOV'", "OPEN 'it's.ZOV'",
                           "OPEN 'it'''s.ZOV'", "SAVE 'it''s.ZOV"}) {
    files.calls.clear();
    Run({lone});
    EXPECT_EQ(ErrorNo, UnmatchedQuotesError) << lone;
    EXPECT_TRUE(files.calls.empty()) << lone << ": " << files.calls.front();
  }

  Run({"LOGFILENAME 'it''s.log'", "X = 1"});
  EXPECT_EQ(LogBody("it's.log"), (Lines{"X = 1"}));
}

TEST_F(MacroFileCommandsTest, ImportListsEachImportedNameOnce) {
  folder.Write("data.txt", "1 2 3\r\n");
  Run({"X = 5", "$IMPORT data.txt X, Y, Y"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("X"), 1);
  EXPECT_EQ(Value("Y"), 3);
  EXPECT_EQ(MainVariable("Y")->InUse, -4);
  Lines names;
  for (const MacroSetVariable& set : MacroRun.Variables) names.push_back(set.Name);
  EXPECT_EQ(names, (Lines{"X", "Y"}));
  EXPECT_EQ(LogBody(), (Lines{"X = 5", "$IMPORT data.txt X, Y, Y"}));
}

TEST_F(MacroFileCommandsTest, SaveAndNewGoToTheMainWindow) {
  MacroStart = true;
  Run({"SAVE 'done.zov'", "SAVE lower Case.zov", "NEW"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  // Names as written.
  EXPECT_EQ(files.calls, (Lines{"save done.zov", "save lower", "new"}));
  EXPECT_EQ(LogBody().front(), "Saving 'done.zov'");

  files.calls.clear();
  files.documentName = folder.Path("model.zov");
  Run({"SAVE", "NEW X"});
  EXPECT_EQ(files.calls, (Lines{"save " + folder.Path("model.zov")}));
  EXPECT_EQ(ErrorNo, UnrecognizedMacroCommandError);
}

// A SAVE without a name saves the document under its own name, and its log
// line names that file; an untitled model's says so.
TEST_F(MacroFileCommandsTest, ASaveWithoutANameLogsTheFileItSaves) {
  MacroStart = true;
  files.documentName = folder.Path("model.zov");
  Run({"SAVE"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(LogBody(), (Lines{"Saving " + folder.Path("model.zov")}));
  files.documentName.clear();
  Run({"SAVE"});
  EXPECT_EQ(Message(), "The model has no file name and SAVE names none: nothing was saved.");
  EXPECT_EQ(LogBody().front(), "Saving the untitled model");
}

}  // namespace
