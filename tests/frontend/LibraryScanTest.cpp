// The start-up scan of the user-library folders: the list file that switches
// files off, the textbook files, the incompressible tables, linked folders and
// equation libraries.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/ExternalRoutines.h"
#include "core/Folders.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "frontend/libraries/LibraryFiles.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "properties/framework/PropertyFactory.h"
#include "solver/ExternalCalls.h"
#include "tests/support/TempFolder.h"
#include "windows/FunctionCatalogue.h"
#include "windows/LibraryManagerList.h"

namespace {

namespace fs = std::filesystem;

// These tests build a USERLIB tree in a temporary program folder, run ReadExternals or
// ApplyLibraryList over it, and check the global lists that result: external routines, library
// folders, textbooks, incompressible tables and loaded equation libraries. The fixture points
// ProgramFolder, WorkingFolder and XDG_CONFIG_HOME at temporary folders before a test starts, so
// the scan and its list file work on the test's own files. Because those lists are shared by the
// whole process, TearDown empties or restores them. Tests that depend on the list file pass true
// as the second argument of ReadExternals.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (ExternalFunctionRec* r = ExternalFunctionList; r != nullptr; r = r->Next) names.emplace_back(r->Name.view());
  for (ExternalProcedureRec* r = ExternalProcedureList; r != nullptr; r = r->Next) names.emplace_back(r->Name.view());
  return names;
}

// The match is exact, case included, so the name must be spelled as the routine lists hold it.
bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class LibraryScanTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    heldProgram_ = ProgramFolder;
    heldWorking_ = WorkingFolder;
    // SetUp does not change the current folder; it is held so that TearDown can undo whatever a
    // scan or solve did to it.
    heldCurrent_ = CurrentFolderNative();
    heldLibraryFolders_ = LibraryFolders;
    // Libraries that earlier tests of this process loaded stay listed.
    LibraryFilesLoaded.clear();
    // Root() is in the system's form of a name while ProgramFolder holds the program's own form,
    // hence the conversion. userlib stays in the system's form, so tests convert it before
    // comparing it with the program's lists.
    ProgramFolder = NameFromNative(program.Root());
    WorkingFolder = ProgramFolder;
    userlib = program.MakeFolder("USERLIB");
  }
  void TearDown() override {
    // The routines are discarded while their library files are still in place: the temporary
    // folders are members, destroyed only after TearDown has returned.
    DiscardExternalRoutines();
    ProgramFolder = heldProgram_;
    WorkingFolder = heldWorking_;
    SetCurrentFolderNative(heldCurrent_);
    LibraryFolders = heldLibraryFolders_;
    IncompressibleFluidNames.clear();
    // This list rests at one entry, not at none: the textbook test expects "All Data" to stand
    // ahead of the categories a scan finds.
    IncompressibleCategories = {"All Data"};
    TextBookFiles.clear();
    TextBookFileName.clear();
    LibraryFilesLoaded.clear();
    ModelFixture::TearDown();
  }
  // The target is a full path whose missing folders are made first. copy_file throws if the target
  // already exists, so a test can copy to a given path only once.
  void Copy(const std::string& lib, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(fs::path(ZOV_TEST_USERLIBS) / lib, to);
  }
  std::string ListFile() { return config.Path("zov/USERLIB/LibraryManager.txt"); }

  // The order of these members matters: configVar takes its value from config.Root(), so config
  // must be declared, and so constructed, before it.
  TempFolder program{"zov-program-"}, config{"zov-config-"};
  ScopedEnvVar configVar{"XDG_CONFIG_HOME", config.Root()};
  std::string userlib;
  std::string heldProgram_, heldWorking_, heldCurrent_;
  std::vector<std::string> heldLibraryFolders_;
};

TEST_F(LibraryScanTest, ListFileSwitchesFilesOffAndListsWhatIsThere) {
  Copy("MYFUNC.DLF", userlib + "/MYFUNC.DLF");
  Copy("MYPROC.DLP", userlib + "/Sub/MYPROC.DLP");
  Copy("MYFDL.FDL", userlib + "/Off/MYFDL.FDL");
  const std::string fdl = NameFromNative(userlib + "/Off/MYFDL.FDL");
  // An entry is the file's name, a blank, Y or N, and a line end. The first entry switches off a
  // file that exists and must survive the scan; the second names a file that does not exist and
  // must be dropped. MYFUNC and MYPROC have no entry, so they show that an unlisted file is
  // loaded.
  WriteFileText(ListFile(), fdl + " N\r\n/GONE/OLD.DLF Y\r\n");
  // A link back up the tree is followed once.
  fs::create_directory_symlink(userlib, userlib + "/Sub/loop");

  ReadExternals("", true);
  const std::vector<std::string> names = Names();
  EXPECT_TRUE(Has(names, "MYFUNC"));
  EXPECT_TRUE(Has(names, "MYPROC"));
  EXPECT_FALSE(Has(names, "MYFDL"));
  // No file copied into the tree is named for these two routines; they are expected beside the
  // ones that come from files.
  EXPECT_TRUE(Has(names, "CURVEFIT1D"));
  EXPECT_TRUE(Has(names, "ZOVREFP6"));
  // Has would also pass with two entries; the count shows that the looping link did not list the
  // routine twice.
  EXPECT_EQ(std::count(names.begin(), names.end(), "MYFUNC"), 1);

  const std::string list = ReadFileText(ListFile());
  EXPECT_NE(list.find(fdl + " N\r\n"), std::string::npos) << list;
  EXPECT_EQ(list.find("/GONE/OLD.DLF"), std::string::npos) << list;
  // A newly found file is entered in upper case, while the entry for MYFDL above keeps the
  // spelling it already had.
  std::string upper = NameFromNative(userlib + "/MYFUNC.DLF");
  // The cast to unsigned char is needed because toupper is undefined for the negative values a
  // plain char can hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_NE(list.find(upper + " Y\r\n"), std::string::npos) << list;

  // Ctrl held: nothing loads and the list stays as it is.
  DiscardExternalRoutines();
  ui.ctrl = true;
  ReadExternals("", true);
  ui.ctrl = false;
  EXPECT_FALSE(Has(Names(), "MYFUNC"));
  EXPECT_EQ(ReadFileText(ListFile()), list);
}

// Libraries in folders whose names the code page lacks are listed in UTF-8,
// and the list read back switches them as written.
TEST_F(LibraryScanTest, ListedNamesReadBackAsWritten) {
  Copy("MYFUNC.DLF", userlib + "/\xC5\x82/MYFUNC.DLF");
  Copy("MYPROC.DLP", userlib + "/\xC3\xA9/MYPROC.DLP");
  WriteFileText(ListFile(), "/GONE/OLD.DLF Y\r\n");
  ReadExternals("", true);
  EXPECT_TRUE(Has(Names(), "MYFUNC"));
  EXPECT_TRUE(Has(Names(), "MYPROC"));
  std::string list = ReadFileText(ListFile());
  // Only ASCII letters may be upper-cased in the list. The folder's letter is the bytes C5 82 and
  // its capital is C5 81, so a byte 81 would mean the name was changed and no longer fits the
  // folder on disk.
  EXPECT_EQ(list.find('\x81'), std::string::npos) << list;
  const std::size_t on = list.find("/\xC5\x82/MYFUNC.DLF Y\r\n");
  ASSERT_NE(on, std::string::npos) << list;
  EXPECT_NE(list.find("/\xC3\xA9/MYPROC.DLP Y\r\n"), std::string::npos) << list;
  // The search starts at MYFUNC's own entry, so its flag is the one changed and MYPROC's stays Y.
  // Two characters are replaced and the line end is kept.
  list.replace(list.find(" Y\r\n", on), 2, " N");
  WriteFileText(ListFile(), list);
  DiscardExternalRoutines();
  ReadExternals("", true);
  EXPECT_FALSE(Has(Names(), "MYFUNC"));
  EXPECT_TRUE(Has(Names(), "MYPROC"));
}

// Folders of the tree whose names are not ASCII join the library folders
// under the system's names of them.
TEST_F(LibraryScanTest, FoldersOfAnyNameJoinTheLibraryFolders) {
  for (const char* name : {"\xC3\xA9", "\xE4\xB8\xAD"}) {
    SCOPED_TRACE(name);
    // Emptied on each round, so that a match can come only from this round's scan.
    LibraryFolders.clear();
    const std::string folder = program.MakeFolder(std::string("USERLIB/") + name);
    ReadExternals("", false);
    const std::string expected = NameFromNative(folder);
    EXPECT_NE(std::find(LibraryFolders.begin(), LibraryFolders.end(), expected), LibraryFolders.end());
  }
}

TEST_F(LibraryScanTest, TextbooksTablesAndAListThatCannotBeWritten) {
  WriteFileText(userlib + "/Books/A.TXB", "a");
  WriteFileText(userlib + "/Books/B.TXB", "b");
  WriteFileText(userlib + "/ZOV_System/INCOMPRESSIBLE/GLYCOL SOLUTIONS/EG.LKT", "t");
  WriteFileText(userlib + "/ZOV_System/INCOMPRESSIBLE/Oil.lkt", "t");
  ReadExternals("", false);
  // Both books lie in one folder, yet a single entry is expected, and it must be A.TXB.
  ASSERT_EQ(TextBookFiles.size(), 1u);
  EXPECT_EQ(ExtractFileName(TextBookFiles[0]), "A.TXB");
  // The folder itself gives a category and its subfolder another, with GLYCOL SOLUTIONS recast as
  // "Glycol Solutions". Fluids are named by file name without extension, in either case of .lkt,
  // and the folder's own file comes before the subfolder's.
  EXPECT_EQ(IncompressibleCategories, (std::vector<std::string>{"All Data", "Incompressible", "Glycol Solutions"}));
  EXPECT_EQ(IncompressibleFluidNames, (std::vector<std::string>{"Oil", "EG"}));

  // A folder in the list file's place: message 616 names it.
  fs::create_directories(ListFile());
  ui.texts.clear();
  ReadExternals("", true);
  ASSERT_EQ(ui.texts.size(), 1u);
  // With position 0, rfind can match only at the start, so the message's opening is tested and the
  // rest of it is left open.
  EXPECT_EQ(ui.texts[0].rfind("An unexpected error was encountered while trying to save file ", 0), 0u);
}

TEST_F(LibraryScanTest, EquationLibraryLoadsAtStartAndByInclude) {
  const std::string lib = userlib + "/Tools.LIB";
  WriteFileText(lib, "FUNCTION twice(x)\r  twice := 2*x\rEND\rPROCEDURE split(a : b, c)\r  b := a + 1\r  c := a - 1\rEND\r");
  ReadExternals("", false);
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(LibraryFilesLoaded.size(), 1u);
  // The library spells the name in lower case; the lookup finds it by its upper-case form.
  FunctionRec* twice = Function("TWICE");
  ASSERT_NE(twice, nullptr);
  EXPECT_TRUE(twice->isExternal);
  EXPECT_TRUE(SameTextNoCase(twice->LibraryFile, NameFromNative(lib)));
  EXPECT_EQ(twice->HelpFile, "$");

  // twice(4) gives 2*4 = 8, and split(5) gives 5+1 = 6 and 5-1 = 4, so both outputs of the
  // procedure are checked.
  Solve({"y = twice(4)", "CALL split(5 : p, q)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("y"), 8);
  EXPECT_EQ(Value("p"), 6);
  EXPECT_EQ(Value("q"), 4);

  // The start-up scan asks before loading it again; $INCLUDE does not.
  ui.texts.clear();
  ReadExternals("", false);
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0], "Library file Tools.LIB has been previously loaded.  Reload?");
  ui.texts.clear();
  Solve({"$INCLUDE " + lib, "y = twice(5)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("y"), 10);
  EXPECT_TRUE(ui.texts.empty());
}

// ---- the outline of library routines the function catalogue shows ----

TEST_F(LibraryScanTest, PublicRoutinesUnderTheirLibraryWithACallExample) {
  WriteFileText(userlib + "/Tools.LIB",
                "FUNCTION twice(x)\r  twice := 2*x\rEND\r"
                "FUNCTION hidden(x)\r$PRIVATE\r  hidden := x\rEND\r"
                "PROCEDURE split(a : b, c)\r  b := a + 1\r  c := a - 1\rEND\r");
  ReadExternals("", false);
  ASSERT_EQ(ErrorNo, 0) << Message();

  // The library holds three routines, but hidden is marked $PRIVATE and must not appear among the
  // children.
  auto outline = funcinfo::LibraryRoutineOutline();
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_TRUE(SameTextNoCase(outline[0].Text, "Tools.LIB"));
  std::vector<std::string> names;
  for (const auto& r : outline[0].Children) names.push_back(r.Text);
  EXPECT_EQ(names, (std::vector<std::string>{"split", "twice"}));  // the function table's order

  std::string file;
  // Children[1] is twice and Children[0] is split, by the order just checked. An item's Number is
  // what identifies the routine to LibraryRoutineExample.
  EXPECT_EQ(funcinfo::LibraryRoutineExample(outline[0].Children[1].Number, file, ','), "twice(x)");
  EXPECT_TRUE(SameTextNoCase(file, NameFromNative(userlib + "/Tools.LIB")));
  EXPECT_EQ(funcinfo::LibraryRoutineExample(outline[0].Children[0].Number, file, ','), "CALL split(a : b, c)");
  // Number 0 stands for no routine. The file name left by the call before must be cleared too, not
  // merely left alone.
  EXPECT_EQ(funcinfo::LibraryRoutineExample(0, file, ','), "");
  EXPECT_TRUE(file.empty());

  // A library Auto Load unloaded is no longer listed.
  LibraryFilesLoaded[0] += "~";
  // The functions themselves were not removed; the mark on the library's name alone must keep it
  // out of the outline.
  outline = funcinfo::LibraryRoutineOutline();
  for (const auto& item : outline) EXPECT_FALSE(SameTextNoCase(item.Text, "Tools.LIB"));
}

TEST_F(LibraryScanTest, ExternalRoutinesReportTheirOwnCall) {
  Copy("MYFUNC.DLF", userlib + "/MYFUNC.DLF");
  // Copied under a lower-case name so that the outline's upper-case "MYPROC.DLP" further down
  // proves the conversion.
  Copy("MYPROC.DLP", userlib + "/Sub/myproc.dlp");
  Copy("MYFDL.FDL", userlib + "/MYFDL.FDL");
  WriteFileText(userlib + "/MYFUNC.CHM", "help");
  ReadExternals("", false);
  ASSERT_EQ(ErrorNo, 0) << Message();
  // Only MYFUNC counts here: the routines of the other two files are procedures, used with CALL.
  ASSERT_EQ(funcinfo::ExternalFunctionCountLoaded(), 1);
  // A file with a help file beside it offers that help; one without offers none.
  int withHelp = 0;
  for (const auto& top : funcinfo::ExternalRoutineOutline()) {
    if (top.Text == "MYFUNC.DLF") {
      ++withHelp;
      // A file's heading has Number -1 when it offers help and 0 when it does not; numbers above 0
      // belong to routines, which the next loop relies on.
      EXPECT_EQ(top.Number, -1);
      EXPECT_TRUE(SameTextNoCase(ExtractFileName(top.HelpFile), "MYFUNC.CHM")) << top.HelpFile;
    }
    if (top.Text == "MYFDL.FDL") EXPECT_EQ(top.Number, 0);
  }
  EXPECT_EQ(withHelp, 1);

  // Routines of a file stand under it (upper-cased, whatever the file's case).
  std::map<std::string, std::string> examples;  // "FILE/ROUTINE" -> example
  for (const auto& top : funcinfo::ExternalRoutineOutline()) {
    std::vector<funcinfo::OutlineItem> routines = top.Children;
    // A routine can also stand at the top level with no file above it, as its positive Number
    // shows; it is added here so that one loop handles both kinds.
    if (top.Number > 0) routines.push_back(top);
    for (const auto& r : routines) {
      // Starts as true, so the check below passes only if the call itself clears it.
      Boolean failed = true;
      const std::string example = ExternalRoutineExample(r.Number, failed);
      // Each example is stored under "FILE/ROUTINE" and again under the bare name; a top-level
      // routine has nothing before the slash. A routine missing from the outline reads back as an
      // empty string and fails its comparison.
      examples[(top.Number > 0 ? "" : top.Text) + "/" + r.Text] = example;
      examples[r.Text] = example;
      EXPECT_FALSE(failed) << r.Text;
    }
  }
  EXPECT_EQ(examples["MYFUNC.DLF/MYFUNC"], "MYFUNC('text', a, b)");
  EXPECT_EQ(examples["MYPROC.DLP/MYPROC"], "CALL MYPROC(a, b : sum, calls)");
  EXPECT_EQ(examples["MYFDL.FDL/MYFDL"], "CALL MYFDL(x : y, calls)");
  EXPECT_EQ(examples["CURVEFIT1D"],
            "Call CURVEFIT1D('Linear', X[1..N], Y[1..N]: a[1..2], RMS, Bias, R|2, a_stderr[1..2])");
  Boolean failed = true;
  // Number 0 gives a single blank and no failure, unlike LibraryRoutineExample, which gives an
  // empty string.
  EXPECT_EQ(ExternalRoutineExample(0, failed), " ");
  EXPECT_FALSE(failed);
}

// ---- Auto Load: the edited list applies at once ----

TEST_F(LibraryScanTest, AutoLoadUnloadsNAndLoadsYAndKeepsTheEquations) {
  WriteFileText(userlib + "/A.LIB", "FUNCTION twice(x)\r  twice := 2*x\rEND\r");
  WriteFileText(userlib + "/B.LIB", "FUNCTION thrice(x)\r  thrice := 3*x\rEND\r");
  Copy("MYFUNC.DLF", userlib + "/MYFUNC.DLF");
  Copy("MYPROC.DLP", userlib + "/MYPROC.DLP");
  // Builds an entry the way a scan writes a new one: the program's form of the name in ASCII upper
  // case, then the flag.
  const auto line = [&](const std::string& file, char flag) {
    return AsciiUpperText(NameFromNative(userlib + "/" + file)) + " " + flag + "\r\n";
  };
  WriteFileText(ListFile(), line("A.LIB", 'Y') + line("B.LIB", 'N') + line("MYFUNC.DLF", 'Y') + line("MYPROC.DLP", 'N'));
  ReadExternals("", true);
  ASSERT_EQ(ErrorNo, 0) << Message();
  ASSERT_NE(Function("TWICE"), nullptr);
  EXPECT_EQ(Function("THRICE"), nullptr);
  EXPECT_TRUE(Has(Names(), "MYFUNC"));
  EXPECT_FALSE(Has(Names(), "MYPROC"));

  editor.SetText("z = 7");
  // Each of the four flags is the reverse of the first list's, so one call must unload and load
  // both an equation library and an external one.
  WriteFileText(ListFile(), line("A.LIB", 'N') + line("B.LIB", 'Y') + line("MYFUNC.DLF", 'N') + line("MYPROC.DLP", 'Y'));
  ASSERT_TRUE(ApplyLibraryList());
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_FALSE(LibraryLoading);
  // Loading B.LIB must not leave its text in the editor in place of the user's equations.
  EXPECT_EQ(editor.Text(), "z = 7");
  EXPECT_EQ(Function("TWICE"), nullptr);
  ASSERT_NE(Function("THRICE"), nullptr);
  EXPECT_TRUE(Function("THRICE")->isExternal);
  EXPECT_FALSE(Has(Names(), "MYFUNC"));
  EXPECT_TRUE(Has(Names(), "MYPROC"));
  std::vector<std::string> listed;
  for (const auto& item : funcinfo::LibraryRoutineOutline()) listed.push_back(AsciiUpperText(item.Text));
  EXPECT_EQ(listed, (std::vector<std::string>{"B.LIB"}));

  Solve({"y = thrice(2)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Value("y"), 6);
  Solve({"y = twice(2)"});
  EXPECT_NE(ErrorNo, 0);
  // The failure was expected; its error is cleared so that it does not carry over into the next
  // ApplyLibraryList.
  ClearErrorState();

  // Loading again what was unloaded lists it once more.
  WriteFileText(ListFile(), line("A.LIB", 'Y') + line("B.LIB", 'Y'));
  // This list names neither external library, and MYPROC is still expected at the end of the test:
  // leaving a file out does not switch it off.
  ASSERT_TRUE(ApplyLibraryList());
  listed.clear();
  for (const auto& item : funcinfo::LibraryRoutineOutline()) listed.push_back(AsciiUpperText(item.Text));
  // A.LIB appears once and first, although B.LIB was already loaded when it came back.
  EXPECT_EQ(listed, (std::vector<std::string>{"A.LIB", "B.LIB"}));

  // No list file: nothing is loaded or unloaded.
  fs::remove(ListFile());
  EXPECT_FALSE(ApplyLibraryList());
  EXPECT_NE(Function("THRICE"), nullptr);
  EXPECT_TRUE(Has(Names(), "MYPROC"));
}

}  // namespace
