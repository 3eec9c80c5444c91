/*
 * Tests file lookup, program launching, the log, the units list and the folder rules against real
 * files in a temporary folder. The functions under test work through globals such as
 * ProgramFolder, LibraryFolders and the current folder, so the fixture points these into the
 * temporary folder and puts them back afterwards. Messages to the user go to a recording host,
 * where the tests can read them. The tests at the end, on linked lists and the user name, need
 * none of this and stand outside the fixture.
 */
#include "core/SystemFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "tests/support/WrittenTexts.h"

namespace fs = std::filesystem;

namespace {

class SystemFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = CurrentFolderNative();
    savedProgramFolder_ = ProgramFolder;
    savedLibraries_ = LibraryFolders;
    LibraryFolders.clear();
    // Sends program files into the temporary folder, so that no test reads or changes a real
    // installation.
    ProgramFolder = Path("program");
    fs::create_directories(ProgramFolder);
    QuietMode = false;
    ClearErrorState();
  }
  void TearDown() override {
    // This runs before the members are destroyed, so the process has left the temporary folder by
    // the time temp_ goes away.
    SetCurrentFolderNative(savedFolder_);
    ProgramFolder = savedProgramFolder_;
    LibraryFolders = savedLibraries_;
    MacroLogOpen = false;
    MacroLogFile.clear();
    UnitStringList.clear();
    UnitStringListFile.clear();
    UnitStringListModified = UnitStringListSaveAllowed = false;
    ClearErrorState();
  }
  std::string Path(const std::string& relative) const { return temp_.Path(relative); }
  void Touch(const std::string& relative, const std::string& text = "x") { temp_.Write(relative, text); }
  std::string Script(const std::string& relative, const std::string& body) {
    return temp_.WriteScript(relative, body);
  }

  // The order of the members matters: config_ and root_ are built from temp_, and installUi_
  // refers to ui_, so the members they use must be declared first. Destruction runs the other way
  // round.
  TempFolder temp_{"zov-sys-"};
  ScopedEnvVar path_{"PATH"}, tz_{"TZ"};
  ScopedConfigHome config_{temp_};
  const std::string root_ = temp_.Root();
  std::string savedFolder_, savedProgramFolder_;
  std::vector<std::string> savedLibraries_;
  RecordingUi ui_;
  ScopedUiHost installUi_{ui_};
};

TEST_F(SystemFilesTest, ClipboardAndNamesThatNeverExist) {
  // The clipboard counts as an existing file although nothing of that name is on disk, with or
  // without quotes and in either letter case.
  EXPECT_TRUE(FileExistsOnPath("'clipboard'"));
  EXPECT_TRUE(FileExistsWithSearch("Clipboard"));
  EXPECT_FALSE(FileExistsOnPath(""));
  EXPECT_FALSE(FileExistsOnPath("''"));
  // The file really exists in a library folder, so the false result below comes from the rule on
  // names and not from a failed search.
  Touch("lib/*star");
  AddLibraryFolder(Path("lib"));
  EXPECT_FALSE(FileExistsOnPath("*star"));  // a file part beginning with "*"
  EXPECT_FALSE(FileExistsOnPath(Path("lib") + "\\"));  // a name ending in a separator
}

TEST_F(SystemFilesTest, LibraryFoldersAreSearchedInOrder) {
  Touch("work/other.txt");
  Touch("lib1/a.txt");
  Touch("lib2/Steam.LKT");
  // Five calls leave two folders: surrounding spaces are trimmed, the missing and the empty name
  // are dropped, and a folder already listed is not added again. Names are stored as spelled on
  // disk, so LIB1 becomes lib1.
  AddLibraryFolder("  " + Path("LIB1"));
  AddLibraryFolder(Path("missing"));
  AddLibraryFolder("");
  AddLibraryFolder(Path("lib2"));
  AddLibraryFolder(Path("Lib1"));  // the same folder in other letters
  ASSERT_EQ(LibraryFolders, (std::vector<std::string>{Path("lib1"), Path("lib2")}));

  ASSERT_TRUE(SetCurrentFolder(Path("work")));
  std::string found;
  // The quotes are removed and letter case is ignored, and the path given back carries the real
  // spelling. The file is in the second folder, so the search must go on after the first one
  // fails.
  EXPECT_TRUE(FileExistsOnPath("'steam.lkt'", &found));
  EXPECT_EQ(found, Path("lib2/Steam.LKT"));
  EXPECT_FALSE(FileExistsOnPath("nowhere.txt"));
  EXPECT_EQ(CurrentFolderNative(), Path("work"));
}

// A name from the root is looked up once; a name with a folder that is not
// from the root is still looked for below each library folder.
TEST_F(SystemFilesTest, SearchOfRootedAndRelativeNamesWithFolders) {
  Touch("work/x.txt");
  Touch("lib1/sub/y.txt");
  AddLibraryFolder(Path("lib1"));
  ASSERT_TRUE(SetCurrentFolder(Path("work")));
  struct Case {
    std::string name, found;
  };
  // Names may use backslashes, a "C:" in front and other letter case. The fourth case is a name
  // from the root whose sub\y.txt exists only below lib1: it must not be found, while the same
  // name without the root in the next case is.
  const Case cases[] = {
      {root_ + "\\WORK\\X.TXT", Path("work/x.txt")},
      {"C:" + root_ + "\\work\\x.txt", Path("work/x.txt")},
      {root_ + "\\WORK\\MISSING.TXT", ""},
      {root_ + "\\sub\\y.txt", ""},
      {"sub\\y.txt", Path("lib1/sub/y.txt")},
      {"SUB\\Y.TXT", Path("lib1/sub/y.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shows that a failed lookup leaves the caller's string alone instead of clearing it.
    std::string found = "untouched";
    EXPECT_EQ(FileExistsWithSearch(c.name, &found), !c.found.empty());
    EXPECT_EQ(found, c.found.empty() ? "untouched" : c.found);
    EXPECT_EQ(CurrentFolderNative(), Path("work"));
  }
}

// A relative name with a folder means one file at every use: no lookup
// moves the current folder, found or not, here or in a library folder.
TEST_F(SystemFilesTest, NoLookupMovesTheCurrentFolder) {
  // The two files make a moved folder visible: if a lookup went into D, the next "D/x.txt" would
  // mean D/D/x.txt. That is why the first name comes again at the end of the list.
  Touch("D/x.txt", "which = 1");
  Touch("D/D/x.txt", "which = 2");
  Touch("lib/L/y.txt");
  AddLibraryFolder(Path("lib"));
  ASSERT_TRUE(SetCurrentFolder(root_));
  for (const char* name : {"D/x.txt", "./D/x.txt", "D\\x.txt", "D/x.txt"}) {
    SCOPED_TRACE(name);
    std::string found;
    EXPECT_TRUE(FileExistsOnPath(name, &found));
    EXPECT_EQ(found, Path("D/x.txt"));
    // A file reached from the current folder keeps the name as typed. One found through a library
    // folder, as below, gets its full path, because the typed name alone would not lead there.
    EXPECT_EQ(NameOfFoundFile(name, found), name);
    EXPECT_EQ(CurrentFolderNative(), root_);
  }
  std::string found;
  EXPECT_TRUE(FileExistsOnPath("L/y.txt", &found));
  EXPECT_EQ(found, Path("lib/L/y.txt"));
  EXPECT_EQ(NameOfFoundFile("L/y.txt", found), Path("lib/L/y.txt"));
  EXPECT_FALSE(FileExistsOnPath("D/missing.txt"));
  EXPECT_EQ(CurrentFolderNative(), root_);
}

TEST_F(SystemFilesTest, FileDateTimeIsDaysSince1899) {
  // The result is in local time, so the zone has to be fixed before the expected number means
  // anything.
  tz_.Set("UTC");
  Touch("dated.txt");
  struct timeval times[2] = {{1700000000, 0}, {1700000000, 0}};  // 2023-11-14 22:13:20 UTC
  ASSERT_EQ(utimes(Path("dated.txt").c_str(), times), 0);
  // 1700000000 seconds are 19675.9259 days of 86400 seconds, and 1970-01-01 is day 25569 in this
  // count, which gives 45244.9259. The name in capitals also checks that letter case is ignored.
  EXPECT_NEAR(FileDateTime(Path("DATED.TXT")), 45244.925925925926, 1e-9);
  EXPECT_EQ(FileDateTime(Path("missing.txt")), 0);
  // The sign in a TZ value counts hours west of Greenwich, so minus two is east and adds 2/24 of a
  // day.
  tz_.Set("UTC-2");  // two hours east: local time is later
  EXPECT_NEAR(FileDateTime(Path("dated.txt")), 45244.925925925926 + 2.0 / 24, 1e-9);
}

TEST_F(SystemFilesTest, ExecuteAndWaitWaitsForAProgram) {
  std::string done = Path("done.txt");
  // The file is written after the pause, so its text can be there on return only if the call
  // waited for the script to end.
  std::string script = Script("Tools/slow.sh", "sleep 0.2; echo ok > '" + done + "'");
  // The command has spaces around it, backslashes and capitals, and must still reach
  // Tools/slow.sh.
  EXPECT_TRUE(ExecuteAndWait("  " + root_ + "\\TOOLS\\SLOW.SH  "));
  EXPECT_EQ(ReadFileText(done), "ok\n");  // waited for the end
  EXPECT_GT(ui_.processed, 3);            // the user interface kept running
  EXPECT_TRUE(ui_.texts.empty());
  EXPECT_EQ(ErrorNo, 0);

  // A user abort is noted but does not end the wait.
  fs::remove(done);
  ResetAbortState();  // the next poll runs at once, whatever the last one
  AbortFlag = true;
  // The call still returns true and the script finishes; the abort shows only as error 58.
  EXPECT_TRUE(ExecuteAndWait(script));
  EXPECT_EQ(ReadFileText(done), "ok\n");
  EXPECT_EQ(ErrorNo, 58);
  ResetAbortState();
}

TEST_F(SystemFilesTest, ExecuteAndWaitOpensDocumentsWithTheDesktop) {
  std::string log = Path("opened.txt");
  // Stands in for the desktop opener and writes its first argument to a file. PATH then holds this
  // folder alone, so no real opener can be started. The script needs nothing else from PATH where
  // printf is built into the shell.
  Script("bin/xdg-open", "printf '%s' \"$1\" > '" + log + "'");
  path_.Set(Path("bin"));
  Touch("Report.PDF");
  EXPECT_TRUE(ExecuteAndWait("'" + root_ + "/REPORT.pdf'"));
  std::string text;
  // The call may return before the opener has written its argument, so the file is polled every 10
  // ms, up to 6000 times, until it has text.
  for (int i = 0; i < 6000 && text.empty(); ++i) {  // a minute at least, for a busy machine
    usleep(10000);
    text = ReadFileText(log);
  }
  EXPECT_EQ(text, Path("Report.PDF"));  // the real file, not the name as typed
  // Without this the second loop would stop at once on the text of the first run.
  fs::remove(log);
  EXPECT_TRUE(ExecuteAndWait("https://example.org/page"));
  text.clear();
  for (int i = 0; i < 6000 && text.empty(); ++i) {  // a minute at least, for a busy machine
    usleep(10000);
    text = ReadFileText(log);
  }
  EXPECT_EQ(text, "https://example.org/page");
  EXPECT_TRUE(ui_.texts.empty());
}

TEST_F(SystemFilesTest, ExecuteAndWaitReportsWhatCouldNotStart) {
  const std::string missing = "zov-no-such-program-xyz --flag";
  EXPECT_FALSE(ExecuteAndWait(missing));
  ASSERT_EQ(ui_.dialogs.size(), 1u);
  // The message quotes the whole command line, arguments included. ErrorNo stays 0, so the dialog
  // and the false result are the only signs of the failure.
  EXPECT_EQ(ui_.dialogs[0].text, "File " + missing + " was not found.");
  EXPECT_EQ(ui_.dialogs[0].type, AlertDialogType::Error);
  EXPECT_EQ(ErrorNo, 0);

  Touch("tool.exe", "not a program");  // ".EXE" skips the desktop; not executable here
  EXPECT_FALSE(ExecuteAndWait(Path("tool.exe")));
  ASSERT_EQ(ui_.dialogs.size(), 2u);
  // 13 is the Linux error number for permission denied: the file is there but has no execute
  // permission, so the message differs from the one for a missing file.
  EXPECT_EQ(ui_.dialogs[1].text, "Error 13 encountered while trying to call " + Path("tool.exe") +
                                     ".  Please check to ensure that the program exists.");
}

TEST_F(SystemFilesTest, LogLineAppendsWhileTheLogIsOpen) {
  MacroLogFile = Path("macro.log");
  MacroLogOpen = false;
  LogLine("not written");
  // With the log closed, the call must not even create the file.
  EXPECT_FALSE(fs::exists(MacroLogFile));
  MacroLogOpen = true;
  LogLine("Error: first");
  LogLine("second");
  EXPECT_EQ(ReadFileText(MacroLogFile), "Error: first\nsecond\n");
}

TEST_F(SystemFilesTest, DefaultUnitsListIsSavedOnlyWhenChangedAndAllowed) {
  // Saving needs both flags. The first two attempts each have one of them off and must leave no
  // file; the third has both on, writes one unit per line and clears the modified flag.
  UnitStringListFile = Path("units.unt");
  UnitStringList = {"kJ/kg", "m^3/kg"};
  UnitStringListSaveAllowed = true;
  UnitStringListModified = false;
  SaveDefaultUnitsList();
  EXPECT_FALSE(fs::exists(UnitStringListFile));
  UnitStringListModified = true;
  UnitStringListSaveAllowed = false;
  SaveDefaultUnitsList();
  EXPECT_FALSE(fs::exists(UnitStringListFile));
  UnitStringListSaveAllowed = true;
  SaveDefaultUnitsList();
  EXPECT_EQ(ReadFileText(UnitStringListFile), "kJ/kg\nm^3/kg\n");
  EXPECT_FALSE(UnitStringListModified);

  UnitStringList.clear();
  Touch("crlf.unt", "K\r\nPa\r\n");
  ASSERT_TRUE(LoadUnitStringList(Path("CRLF.UNT")));
  // Carriage returns are removed with the line ends; left in, they would become part of the unit
  // names.
  EXPECT_EQ(UnitStringList, (std::vector<std::string>{"K", "Pa"}));
  EXPECT_FALSE(LoadUnitStringList(Path("missing.unt")));
  // A load that fails keeps the list that was there.
  EXPECT_EQ(UnitStringList, (std::vector<std::string>{"K", "Pa"}));

  // A unit the code page lacks is written in UTF-8 and read back; code page
  // 1252 units alone stay code page 1252.
  for (const auto& t : WrittenTexts) {
    SCOPED_TRACE(t.Utf8);
    UnitStringListFile = Path("units.unt");
    UnitStringList = {"K", "kg/" + NameFromUtf8(t.Utf8)};
    // Each successful save clears this flag, so it has to be set again in every round or nothing
    // would be written.
    UnitStringListModified = true;
    SaveDefaultUnitsList();
    // Checks the bytes on disk first and the reading afterwards, so that two matching mistakes in
    // writing and reading cannot cancel out.
    EXPECT_EQ(ReadFileText(UnitStringListFile), "K\nkg/" + std::string(t.Bytes) + "\n");
    UnitStringList.clear();
    ASSERT_TRUE(LoadUnitStringList(UnitStringListFile));
    EXPECT_EQ(UnitStringList, (std::vector<std::string>{"K", "kg/" + NameFromUtf8(t.Utf8)}));
  }

  // A failed write is ignored and keeps the list marked as changed.
  UnitStringListFile = Path("no-folder/units.unt");
  UnitStringListModified = true;
  SaveDefaultUnitsList();
  // Because the flag stays set, a later save to a folder that exists would still write the list.
  EXPECT_TRUE(UnitStringListModified);
}

TEST_F(SystemFilesTest, ProgramFolderFilesLiveInTheConfigurationFolder) {
  // The two files play the part of an installation. The units file there holds C and the user's
  // own copy will hold F, which shows below which one was read.
  Touch("program/SI_DefaultUnits.unt", "C\n");
  Touch("program/USERLIB/ZOV_System/data.txt", "shipped");
  // Read from the installation while there is no copy of our own.
  EXPECT_EQ(ProgramFileForRead("si_defaultunits.UNT"), Path("program/SI_DefaultUnits.unt"));
  ASSERT_TRUE(LoadUnitStringList(ProgramFolder + "\\SI_DefaultUnits.unt"));
  EXPECT_EQ(UnitStringList, (std::vector<std::string>{"C"}));

  UnitStringList = {"F"};
  // UnitStringListFile is not set in this test; the save goes to the configuration folder's copy
  // of the file just loaded.
  UnitStringListModified = UnitStringListSaveAllowed = true;
  SaveDefaultUnitsList();
  EXPECT_EQ(ReadFileText(Path("config/zov/SI_DefaultUnits.unt")), "F\n");
  EXPECT_EQ(ReadFileText(Path("program/SI_DefaultUnits.unt")), "C\n");  // installation untouched
  ASSERT_TRUE(LoadUnitStringList(ProgramFolder + "/SI_DEFAULTUNITS.UNT"));
  EXPECT_EQ(UnitStringList, (std::vector<std::string>{"F"}));  // our copy first

  // Sub-folders are made, reusing ones that differ only in case.
  std::string w = ProgramFileForWrite("USERLIB\\ZOV_SYSTEM\\data.txt");
  EXPECT_EQ(w, Path("config/zov/USERLIB/ZOV_SYSTEM/data.txt"));
  // Asking for a name to write has already created the folders, or this rename would fail. The
  // next call uses yet another spelling and must reuse the renamed folder, since this file system
  // may hold several folders that differ only in case.
  fs::rename(Path("config/zov/USERLIB/ZOV_SYSTEM"), Path("config/zov/USERLIB/zov_system"));
  EXPECT_EQ(ProgramFileForWrite(ProgramFolder + "\\userlib\\ZOV_System\\data.txt"),
            Path("config/zov/USERLIB/zov_system/data.txt"));
  EXPECT_EQ(ProgramFileForRead("USERLIB\\ZOV_SYSTEM\\DATA.TXT"),
            Path("program/USERLIB/ZOV_System/data.txt"));  // no copy written yet
  // Names outside the program folder are not redirected.
  Touch("docs/model.prf");
  EXPECT_EQ(ProgramFileForRead(Path("DOCS/MODEL.PRF")), Path("docs/model.prf"));
  // The file does not exist yet, and a name to write outside the program folder comes back as
  // given.
  EXPECT_EQ(ProgramFileForWrite(Path("docs/new.prf")), Path("docs/new.prf"));
  EXPECT_EQ(ProgramFileForRead("missing.txt"), "");
  // A relative name that climbs out with ".." gets an empty result, so callers must check for one
  // before they open the file.
  EXPECT_EQ(ProgramFileForWrite("..\\escape.txt"), "");
  EXPECT_EQ(UserLibFolder(), ProgramFolder + "\\USERLIB");
}

TEST_F(SystemFilesTest, InitFoldersNamesTheProgramAndStartFolders) {
  // Replaces the ProgramFolder chosen in SetUp with that of the running test program, which Linux
  // gives through /proc/self/exe. Both sides are made canonical because either may contain links.
  InitFolders();
  EXPECT_EQ(fs::canonical(ProgramFolder), fs::canonical("/proc/self/exe").parent_path());
  // Callers add the separator themselves, as in ProgramFolder + "\\USERLIB", so a trailing one
  // here would be doubled.
  EXPECT_NE(ProgramFolder.back(), '/');
  EXPECT_EQ(WorkingFolder, savedFolder_);
  EXPECT_EQ(UserConfigFolder(), Path("config") + "/zov");
}

TEST_F(SystemFilesTest, IntegralSettingsGoToThePreferences) {
  IntegralStepInfoRec saved = IntegralStepInfo;
  // The six values all differ, so two fields copied into each other's place would be noticed.
  IntegralStepInfo.IntegralCutEveryNSteps = 7;
  IntegralStepInfo.IntegralMinStep = 0.125L;
  IntegralStepInfo.IntegralMaxStep = 2.5L;
  IntegralStepInfo.IntegralHalve = 0.01L;
  IntegralStepInfo.IntegralDouble = 1E-7L;
  IntegralStepInfo.IntegralFixedStep = 0.3L;
  CopyIntegralSettingsToPreferences();
  EXPECT_EQ(PrefFormatInfo.IntegralCutEveryNSteps, 7);
  EXPECT_EQ(PrefFormatInfo.IntegralMinStep, 0.125L);
  EXPECT_EQ(PrefFormatInfo.IntegralMaxStep, 2.5L);
  EXPECT_EQ(PrefFormatInfo.IntegralHalve, 0.01L);
  EXPECT_EQ(PrefFormatInfo.IntegralDouble, 1E-7L);
  EXPECT_EQ(PrefFormatInfo.IntegralFixedStep, 0.3L);
  IntegralStepInfo = saved;
}

// Counts its living objects through constructor and destructor, so a test can tell that nodes were
// really destroyed and not just unlinked.
struct CountedNode {
  static int alive;
  double value = 0;
  CountedNode* next = nullptr;
  CountedNode() { ++alive; }
  ~CountedNode() { --alive; }
};
int CountedNode::alive = 0;

TEST(SystemFilesLists, FreeLinkedListFreesEveryNode) {
  CountedNode* head = nullptr;
  for (int i = 0; i < 3; ++i) {
    CountedNode* n = new CountedNode;
    n->next = head;
    head = n;
  }
  ASSERT_EQ(CountedNode::alive, 3);
  // The head is passed by reference and comes back null, which leaves the caller no pointer to
  // freed nodes.
  FreeLinkedList(head);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(CountedNode::alive, 0);
  FreeLinkedList(head);  // an empty list
  EXPECT_EQ(head, nullptr);
}

TEST(SystemFilesUser, NetworkUserNameIsTheLoginName) {
  std::string name = GetNetworkUserName();
  EXPECT_LE(name.size(), 260u);
  const char* user = getenv("USER");
  // The name is required only where USER is set and not empty, because a build machine may run
  // without it; the length limit holds in both cases.
  if (user && *user) {
    EXPECT_FALSE(name.empty());
  }
}

}  // namespace
