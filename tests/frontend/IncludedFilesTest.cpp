// $INCLUDE through whole compiles: text files (their decimal mark, their
// errors pointing at the $INCLUDE line), the kinds handed to other owners,
// and what a missing or unreadable file does to the pass.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/CompiledCodeTrust.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "documents/ModelDocument.h"
#include "frontend/IncludedFiles.h"
#include "platform/FileNames.h"
#include "tests/support/TempFolder.h"

namespace {

// Runs compiles over scripted editor text and checks what an $INCLUDE leaves in the compiler's
// globals: the error number, the reports, the variables and the include list. Tests write their
// files into a temporary folder, put the path into the model text, compile, and then read those
// globals. The host defined first stands in for the front end: it records requests and answers the
// file dialog with a preset path. The fixture installs that host and saves global settings before
// a test, then puts them back afterwards, because the compiles change state that outlives a single
// test.
class IncludeHost : public ScriptedHost {
 public:
  std::string BrowseForFile(const std::string& name, const std::string& filter,
                            Integer filterIndex) override {
    browsed.push_back(name);
    filters.push_back(filterIndex);
    lastFilter = filter;
    return chosen;
  }
  void IncludeMacroFile(const std::string& path) override { macros.push_back(path); }
  void ShowEquationsWindow() override { ++equationsShown; }

  // The answer BrowseForFile returns. Left empty, it stands for a cancelled dialog, so a test that
  // wants a file found has to set it before compiling.
  std::string chosen;
  std::vector<std::string> browsed, macros;
  std::vector<Integer> filters;
  std::string lastFilter;
  int equationsShown = 0;
};

class IncludedFilesTest : public CompileDriverFixture {
 protected:
  // The base is set up first, so the host installed here is the one in force when the test body
  // starts. The globals saved afterwards are those an $INCLUDE can change: the folder lists, the
  // unit list and the sounds.
  void SetUp() override {
    CompileDriverFixture::SetUp();
    SetFrontEndHost(&includeHost);
    heldFolder_ = CurrentFolderNative();
    heldLibraryFolders_ = LibraryFolders;
    heldUnits_ = UnitStringList;
    heldUnitsFile_ = UnitStringListFile;
    heldSounds_ = ActiveFormatInfo.Sounds;
  }
  // Runs before the fixture's members are destroyed, so the current folder is moved back while the
  // TempFolder still exists. The decimal separators return to a point because a file declaring a
  // comma would otherwise affect how later tests read numbers. The base is torn down last,
  // mirroring SetUp.
  void TearDown() override {
    SetCurrentFolderNative(heldFolder_);
    LibraryFolders = heldLibraryFolders_;
    UnitStringList = heldUnits_;
    UnitStringListFile = heldUnitsFile_;
    UnitStringListModified = false;
    ActiveFormatInfo.Sounds = heldSounds_;
    IncludeList.clear();
    SourceDecimalSeparator = '.';
    DocumentDecimalSeparator = '.';
    MacroRunning = false;
    CompileDriverFixture::TearDown();
  }

  // A Solve command over the text (compile, then solve).
  void SolveText(const std::string& text) {
    editor.SetText(text);
    CompileOnly = false;
    CompileModel(false, false);
  }

  // The pointer goes into the ReportedErrors vector: it is null when nothing was reported and
  // turns invalid once the vector grows or is cleared. Callers check it for null before reading,
  // and fetch it again after another compile.
  const TCompileEnvironment::ReportedError* LastReport() const {
    return env.ReportedErrors.empty() ? nullptr : &env.ReportedErrors.back();
  }

  // A file the model cannot open: a socket in the folder (open fails even
  // for root).
  std::string MakeUnopenableFile(const std::string& relative) {
    // Returns an empty string when the socket could not be made or bound, which the caller must
    // check before using the path.
    std::string path = dir.Path(relative);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so the copied path stays null-terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Closing the descriptor does not remove the bound name: the socket's entry stays in the
    // folder for the compile to find.
    if (fd >= 0) close(fd);
    return bound ? path : std::string();
  }

  // A queued Diagram statement through the compile.
  void QueueFromDiagram(const std::string& statement) {
    // The statement hangs on a checked box, whose ownership passes to DiagramLists. It stays
    // queued there until the list is cleared, so a test that queues a second statement has to
    // clear the first.
    auto box = std::make_unique<TmyCheckBox>();
    box->Checked = true;
    box->DoWhenChecked = {statement};
    DiagramLists.CheckButtonList.push_back(std::move(box));
    DiagramVisible = true;
    DiagramInputsRequested = true;
  }

  TempFolder dir{"zov-include-"};
  IncludeHost includeHost;
  RecordingUi ui;
  // Declared after ui, which it refers to, so it is destroyed before it.
  ScopedUiHost scopedUi{ui};

 private:
  std::string heldFolder_;
  std::vector<std::string> heldLibraryFolders_;
  std::vector<std::string> heldUnits_;
  std::string heldUnitsFile_;
  std::array<SmallInt, 5> heldSounds_{};
};

TEST_F(IncludedFilesTest, TheFileNameDropsQuotesAndComments) {
  // Single quotes enclose the name and let it contain a blank, while braces and double quotes hold
  // comments that are dropped. A statement with no name gives an empty string and raises no error.
  const std::pair<const char*, const char*> cases[] = {
      {"$INCLUDE model.txt", "model.txt"},
      {"   $include 'my file.txt'", "my file.txt"},
      {"$INCLUDE a.txt {the data}", "a.txt"},
      {"$INCLUDE a.txt   \"the data\"", "a.txt"},
      {"$INCLUDE 'b.lib' \"libs\" {x}", "b.lib"},
      {"$INCLUDE", ""},
  };
  for (const auto& [statement, name] : cases) {
    EXPECT_EQ(IncludeFileName(statement), name) << statement;
    EXPECT_EQ(ErrorNo, 0);
  }
}

TEST_F(IncludedFilesTest, AModelDocumentCannotBeIncluded) {
  std::string path = dir.Write("Model.zov", "x=1");
  CompileText("a=1\r\r  $INCLUDE " + path + "\rb=2");
  EXPECT_EQ(ErrorNo, 238);
  const auto* report = LastReport();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->Id, 238);
  // Positions count from 1. The text before the statement is a=1 and two returns, five characters,
  // so it starts at 6, leading blanks included. Stop lies one past the return that ends the line,
  // where b=2 begins.
  EXPECT_EQ(report->Start, 6);
  EXPECT_EQ(report->Stop, 6 + static_cast<Integer>(("  $INCLUDE " + path).size()) + 1);
  EXPECT_EQ(report->LineNo, 3);
  EXPECT_EQ(Var("B"), nullptr);
  ASSERT_EQ(IncludeList.size(), 1u);
  EXPECT_EQ(IncludeList[0].Text, "$Include " + path);
  EXPECT_EQ(IncludeList[0].LineNo, 2);
}

TEST_F(IncludedFilesTest, ATextFileJoinsTheModelInItsDeclaredNotation) {
  // Mixes the separators a file may use: CRLF, bare line feeds, a colon, and lines that are empty
  // or blank. With the comma as decimal mark, y is 2.25 and w becomes 2.25 + 3 = 5.25.
  std::string comma = dir.Write("comma.txt", "{$DS,}x=1,5\r\ny=2,25: z=3\n\n  \nw=y+z");
  std::string plain = dir.Write("plain.txt", "q=2.5;r=q*2");
  CompileText("$INCLUDE " + comma + "\r$INCLUDE " + plain + "\rv=x+w");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(Var("x"), nullptr);
  EXPECT_EQ(Var("x")->Value, 1.5L);
  EXPECT_EQ(Var("y")->Value, 2.25L);
  EXPECT_EQ(Var("z")->Value, 3.0L);
  // A file without a declaration is read as written, whatever the file before declared.
  EXPECT_EQ(Var("q")->Value, 2.5L);
  ASSERT_NE(Var("r"), nullptr);
  ASSERT_NE(Var("v"), nullptr);
  EXPECT_EQ(IncludeList.size(), 2u);
  EXPECT_FALSE(ReadingIncludedFile);
}

TEST_F(IncludedFilesTest, FileNamesAreFoundWithoutRegardToCase) {
  dir.Write("Sub/Data.TXT", "k=4");
  // The name in the model is relative, so it can only be found from this folder. It differs from
  // the file on disk in case and also uses a backslash between folder and file.
  ASSERT_TRUE(SetCurrentFolderNative(dir.Root()));
  CompileText("$INCLUDE sub\\data.txt");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(Var("k"), nullptr);
  EXPECT_EQ(Var("k")->Value, 4.0L);
}

TEST_F(IncludedFilesTest, AnErrorInAnIncludedLineIsReportedAtTheIncludeStatement) {
  std::string path = dir.Write("bad.txt", "b=2\rc=(3\rd=4");
  const std::string include = "$INCLUDE " + path;
  CompileText("a=1\r\r" + include + " \re=5");
  EXPECT_EQ(ErrorNo, 1);  // unmatched parentheses
  const auto* report = LastReport();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->Id, 1);
  EXPECT_EQ(report->Start, 6);
  // One more than the statement's length plus return would give, because the blank typed after the
  // file name counts as part of the line.
  EXPECT_EQ(report->Stop, 6 + static_cast<Integer>(include.size()) + 2);
  EXPECT_EQ(report->LineNo, 3);
  EXPECT_NE(Var("b"), nullptr);
  EXPECT_EQ(Var("d"), nullptr);
  EXPECT_EQ(Var("e"), nullptr);
}

TEST_F(IncludedFilesTest, AMissingFileDeclinedStopsThePassWithoutSolving) {
  // A value waiting from the Diagram shows how far the compile got: if Z existed afterwards, the
  // inputs would have been processed in spite of the stop.
  QueueFromDiagram("Z=5");
  SolveText("x=1\r$INCLUDE missing.txt\ry=2");
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_FALSE(ModelSolved);
  EXPECT_FALSE(CompiledModelCurrent);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text,
            "File missing.txt was not found.  Do you want to browse to locate this file?");
  EXPECT_EQ(ui.dialogs[0].buttons, static_cast<unsigned>(abYes | abNo));
  ASSERT_NE(LastReport(), nullptr);
  EXPECT_EQ(LastReport()->Id, 58);
  EXPECT_EQ(LastReport()->LineNo, 2);
  EXPECT_EQ(Var("y"), nullptr);
  EXPECT_EQ(Var("Z"), nullptr);  // the queued input was not flushed
  // The dialog's answer was left at its default, which acts as a refusal here, so the host is not
  // asked for a file.
  EXPECT_TRUE(includeHost.browsed.empty());
}

TEST_F(IncludedFilesTest, ACancelledFileDialogStopsAsNoDoes) {
  ui.answer = mrYes;
  includeHost.chosen = "";
  SolveText("$INCLUDE gone.var\ry=2");
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_FALSE(ModelSolved);
  ASSERT_EQ(includeHost.filters.size(), 1u);
  // The filter is chosen from the missing file's extension and counts from 1: .VAR is the sixth
  // entry in the list below.
  EXPECT_EQ(includeHost.filters[0], 6);
  EXPECT_EQ(includeHost.lastFilter,
            "Text files (.TXT)|*.TXT|ZOV Library files (.LIB)|*.LIB|FORTRAN DLLs (.FDL)|*.FDL|"
            "C/Pascal functions (.DLF)|*.DLF|C/Pascal procs (.DLP)|*.DLP|Variable Info files "
            "(*.VAR)|*.VAR|ZOV Preference Files (*.PRF)|*.PRF|Units List Files (*.UNT)|*.UNT|ZOV DLL "
            "Library files (*.DLL)|*.DLL|ZOV Macro files (*.ZMF)|*.ZMF|");
}

TEST_F(IncludedFilesTest, QuietModeNamesTheMissingFile) {
  // With nobody to ask, the question is left out and the error changes from 58 to 374, whose
  // message carries the file name without its quotes.
  QuietMode = true;
  SolveText("x=1\r$INCLUDE 'missing.txt'\ry=2");
  EXPECT_EQ(ErrorNo, 374);
  EXPECT_EQ(GetMessageText(374), "File missing.txt was not found.");
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_FALSE(ModelSolved);
  ASSERT_NE(LastReport(), nullptr);
  EXPECT_EQ(LastReport()->Id, 374);
  EXPECT_EQ(Var("y"), nullptr);
}

TEST_F(IncludedFilesTest, ABrowsedFileReplacesTheNameInTheText) {
  std::string chosen = dir.Write("found/the_real_data_file.txt", "g=9.81");
  ui.answer = mrYes;
  includeHost.chosen = chosen;
  // The second line is broken on purpose: its unmatched parenthesis produces a report whose
  // position shows whether the compiler followed the text after the longer name was put in.
  CompileText("$INCLUDE old.txt\rh=(2");
  EXPECT_EQ(includeHost.filters, (std::vector<Integer>{1}));
  EXPECT_EQ(editor.GetLine(0), "$INCLUDE " + chosen);
  ASSERT_NE(Var("g"), nullptr);
  EXPECT_EQ(Var("g")->Value, 9.81L);
  // The next statement is read at its new place.
  EXPECT_EQ(ErrorNo, 1);
  ASSERT_NE(LastReport(), nullptr);
  // Counting from 1, the first line fills positions 1 to its size, the return takes the next one,
  // and the second statement starts at size + 2.
  const Integer next = static_cast<Integer>(("$INCLUDE " + chosen).size()) + 2;
  EXPECT_EQ(LastReport()->Start, next);
  EXPECT_EQ(LastReport()->LineNo, 2);
  ASSERT_FALSE(LineStarts.empty());
  EXPECT_EQ(LineStarts[0], next);
  // The folder of the file picked is added to the search list, which TearDown restores.
  EXPECT_NE(std::find(LibraryFolders.begin(), LibraryFolders.end(),
                      NameFromNative(dir.Path("found"))),
            LibraryFolders.end());
}

TEST_F(IncludedFilesTest, AnIncludeInABranchThatIsNotCompiledReadsNothing) {
  editor.SetText("$IFNOT UNITSYSTEM(SI)\r$INCLUDE missing.txt");
  CompileOnly = true;
  // A single pass is run directly instead of a whole compile. The skipped statement must land in
  // SkippedStatements and leave IncludeList untouched.
  CompilePass(false, false);
  for (const std::string& text : ui.texts) EXPECT_EQ(text.find("browse"), std::string::npos) << text;
  EXPECT_TRUE(IncludeList.empty());
  EXPECT_EQ(SkippedStatements, (std::vector<std::string>{"$INCLUDE missing.txt"}));
  ASSERT_FALSE(editor.Colourings.empty());
  EXPECT_EQ(editor.Colourings.back().Kind, 9);
  EXPECT_EQ(ErrorNo, 683);  // the $IF was never closed
}

TEST_F(IncludedFilesTest, AnUnreadableFileShowsTheIoErrorAndStops) {
  std::string path = MakeUnopenableFile("socket.txt");
  ASSERT_FALSE(path.empty());
  SolveText("$INCLUDE " + path + "\ry=2");
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_FALSE(ModelSolved);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text.rfind("Unexpected I/O error", 0), 0u);
  EXPECT_EQ(Var("y"), nullptr);

  // Emptied so that the check after the quiet run sees that run alone: the same file now gives 374
  // and no dialog.
  ui.dialogs.clear();
  QuietMode = true;
  SolveText("$INCLUDE " + path + "\ry=2");
  EXPECT_EQ(ErrorNo, 374);
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(IncludedFilesTest, LibraryErrorsWaitForTheSecondPassAndThenStand) {
  std::string path = dir.Write("tools.lib", "FUNCTION f(x)\rf:=x+*2\rEND");
  const std::string include = "$INCLUDE " + path;
  CompileText("a=1\r" + include + "\rb=2");
  EXPECT_GT(ErrorNo, 0);
  // Both passes meet the faulty x+*2, yet a single report may remain. It starts at 5, just after
  // the four characters of a=1 and its return.
  ASSERT_EQ(env.ReportedErrors.size(), 1u);  // pass 1 put it off
  EXPECT_EQ(env.ReportedErrors[0].Start, 5);
  EXPECT_EQ(env.ReportedErrors[0].LineNo, 2);
  // The editor must hold the model again, not the library's text.
  EXPECT_EQ(editor.Text(), "a=1\r" + include + "\rb=2");
  EXPECT_FALSE(LibraryLoading);
  EXPECT_FALSE(ReadingIncludedFile);
  EXPECT_EQ(CompilePassNo, 2);
  EXPECT_GE(includeHost.equationsShown, 2);
  // What the pass compiled before the library is still there.
  ASSERT_EQ(MainEquations().size(), 1u);
  EXPECT_EQ(MainEquations()[0]->LineNo, 1);
}

// A library's statements outside its functions are compiled into the main
// program and freed when the load ends; the compiler's current record and
// the main block's last record must not be left on them.
TEST_F(IncludedFilesTest, ALibraryWithStatementsOfTheMainProgram) {
  struct Case {
    const char* library;
    bool error;
  };
  // Covers a library that fails, one with a single statement, and one with two, where more than
  // one record has to be freed.
  const Case cases[] = {{"x = 1 +* 2\r", true}, {"x = 1\r", false}, {"x = 1\rz = x + 1\r", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    const std::string path = dir.Write("main.lib", c.library);
    SolveText("$INCLUDE " + path + "\ry = 2");
    if (c.error) {
      EXPECT_GT(ErrorNo, 0);
      const auto* report = LastReport();
      ASSERT_NE(report, nullptr);
      EXPECT_EQ(report->Id, ErrorNo);
      // The library is included on the model's first line, so its error is reported there.
      EXPECT_EQ(report->LineNo, 1);
    } else {
      ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
      ASSERT_NE(Var("y"), nullptr);
      EXPECT_EQ(Var("y")->Value, 2.0L);
      const std::vector<EquationRecHndl> main = MainEquations();
      // Just y = 2 from the model's second line may remain; x and z belonged to the library and
      // are gone. LastEqnHndl has to name that survivor, since a link to a freed record would
      // break whatever is added next.
      ASSERT_EQ(main.size(), 1u);
      EXPECT_EQ(main[0]->LineNo, 2);
      EXPECT_EQ(MainBlock->LastEqnHndl, main[0]);
    }
    EXPECT_FALSE(LibraryLoading);
    EXPECT_FALSE(ReadingIncludedFile);
    // The compiler's current record, if any, is one of the model's.
    if (CurrentEqnHndl) {
      const std::vector<EquationRecHndl> main = MainEquations();
      EXPECT_NE(std::find(main.begin(), main.end(), CurrentEqnHndl), main.end());
    }
    // Clears the error and the reports so that the next case is judged on its own results.
    ClearErrorState();
    env.ReportedErrors.clear();
  }
}

// An included library is read apart from the model: the document keeps its
// name and its unsaved state, and the library's function solves in it.
TEST_F(IncludedFilesTest, AnIncludedLibraryLeavesTheDocumentAlone) {
  const std::string path = dir.Write("sq.lib", "FUNCTION sq(x)\rsq := x*x\rEND");
  DocumentFileName = dir.Path("mine.txt");
  // Marks the document as having unsaved changes, the state that loading a file as a document
  // could wipe out.
  DocumentUnchanged = false;
  SolveText("$INCLUDE " + path + "\rz = sq(3)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_NE(Var("z"), nullptr);
  EXPECT_EQ(Var("z")->Value, 9.0L);
  EXPECT_EQ(DocumentFileName, dir.Path("mine.txt"));
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_EQ(editor.Text(), "$INCLUDE " + path + "\rz = sq(3)");
  // The fixture does not save this name in its own SetUp, so the test clears it itself.
  DocumentFileName.clear();
}

TEST_F(IncludedFilesTest, SettingsFilesGoToTheirOwners) {
  // A variable-information file gives its guesses to the variables met so far.
  std::string var = dir.Write("limits.VAR", "X\t-3\t-infinity\t10\tA3\t1\t\t0\r\n");
  // The order matters: x = y comes first so that X already exists when the file's line for it is
  // read.
  CompileText("x = y\r$INCLUDE " + var);
  EXPECT_EQ(ErrorNo, 0);
  CurrentBlock = MainBlock;
  VariableHndl x = BlockVariableAt(MainBlock, FindVariable("X"));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Guess, -3);
  EXPECT_EQ(x->Upper, 10);

  env.ReportedErrors.clear();
  // Plain text under a library's extension, so the load is attempted and fails.
  std::string dll = dir.Write("calc.dlf", "binary");
  CompileOnly = true;
  // The folder is trusted: the load is tried.
  ScopedEnvVar configVar{"XDG_CONFIG_HOME", dir.Path("config")};
  // Has to follow the change of XDG_CONFIG_HOME and precede AddTrustedFolder, so that the folder
  // is added to the list read under the temporary configuration folder.
  ReloadCompiledCodeTrust();
  AddTrustedFolder(dir.Root());
  CompileText("$INCLUDE " + dll);
  RemoveTrustedFolder(dir.Root());
  ReloadCompiledCodeTrust();
  // A library that cannot load says so and the compile goes on.
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back().rfind("Unexpected error ", 0), 0u);
  EXPECT_TRUE(CompileOnly);
  EXPECT_FALSE(LibraryLoading);

  std::string macro = dir.Write("run.ZMF", "Solve");
  CompileText("$INCLUDE " + macro + "\rm=1");
  EXPECT_EQ(ErrorNo, 0);
  // The compile just passes the macro's path to the host and carries on, which is why m still gets
  // compiled.
  EXPECT_EQ(includeHost.macros, (std::vector<std::string>{NameFromNative(macro)}));
  EXPECT_NE(Var("m"), nullptr);
}

TEST_F(IncludedFilesTest, AUnitListIsLoadedAndAMissingOneOnlySoundsTheError) {
  std::string units = dir.Write("mine.UNT", "kPa\nm^3/kg\n");
  CompileText("$INCLUDE " + units + "\ru=1");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(UnitStringList, (std::vector<std::string>{"kPa", "m^3/kg"}));
  EXPECT_FALSE(UnitStringListModified);

  // Selects the sound for this error by number: 3 leads to Sounds/3.wav under the program folder,
  // which is pointed at the temporary folder below.
  ActiveFormatInfo.Sounds[4] = 3;
  dir.Write("Sounds/3.wav", "RIFF");
  const std::string heldProgramFolder = ProgramFolder;
  ProgramFolder = NameFromNative(dir.Root());
  CompileText("$INCLUDE nowhere.unt\ru=1");
  // Put back before the checks, because a failing ASSERT leaves the test at once and would skip a
  // later restore.
  ProgramFolder = heldProgramFolder;
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(ui.dialogs.empty());
  ASSERT_EQ(ui.played.size(), 1u);
  EXPECT_NE(ui.played[0].find("3.wav"), std::string::npos);
  EXPECT_NE(Var("u"), nullptr);
}

// The Diagram input's own $INCLUDE (text files only, no browsing).
TEST_F(IncludedFilesTest, ADiagramInputIncludesOnlyTextFiles) {
  // The file exists, so the error comes from its extension and not from a failed search.
  std::string data = dir.Write("values.DAT", "t=1");
  QueueFromDiagram("$INCLUDE " + data);
  CompileText("s=1");
  EXPECT_EQ(ErrorNo, 258);
  ASSERT_NE(LastReport(), nullptr);
  EXPECT_EQ(LastReport()->Prefix, "Diagram input error: ");

  // Without this the .DAT statement would still be queued and could raise its error again in the
  // second compile.
  DiagramLists.Clear();
  env.ReportedErrors.clear();
  QueueFromDiagram("$INCLUDE " + dir.Path("absent.txt"));
  CompileText("s=1");
  // A .txt name passes the check on kind and fails on the search instead. The number is the one
  // quiet mode uses, but with a different message text.
  EXPECT_EQ(ErrorNo, 374);
  EXPECT_EQ(GetMessageText(374),
            "File " + dir.Path("absent.txt") + " referenced in a $Include statement was not found.");
  ASSERT_NE(LastReport(), nullptr);
  EXPECT_EQ(LastReport()->Prefix, "Diagram input error: ");
}

}  // namespace
