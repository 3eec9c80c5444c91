/*
 * Checks file name lookup against a real temporary folder: names with backslashes, other letter
 * case, a drive letter or code page 1252 bytes must lead to the native path of the file on disk.
 * The fixture creates the files, and a lookup hands its path back through an output string, while
 * a failing Resolve call also leaves a code in the shared ErrorNo and ErrorArgs. That error state
 * and the engine's current folder outlive a test, so the fixture clears the one and restores the
 * other. The last two tests only take names apart or match patterns and touch no disk.
 */
#include "platform/FileNames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "core/ErrorState.h"
#include "core/SystemFiles.h"
#include "platform/CodePage1252.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class FileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = CurrentFolderNative();
    ClearErrorState();
  }
  void TearDown() override {
    SetCurrentFolderNative(savedFolder_);
    ClearErrorState();
  }
  void Touch(const std::string& relative, const std::string& text = "x") { temp_.Write(relative, text); }
  std::string Path(const std::string& relative) const { return temp_.Path(relative); }

  TempFolder temp_{"zov-names-"};
  // Members are built in the order they are declared, and this one reads temp_, so temp_ has to
  // stay above it.
  const std::string root_ = temp_.Root();
  std::string savedFolder_;
};

TEST_F(FileNamesTest, ResolvesUpperCasedBackslashNameWithoutRegardToCase) {
  Touch("data/steam.lkt");
  std::string native;
  ASSERT_TRUE(ResolveFileName("DATA\\STEAM.LKT", native, root_));
  EXPECT_EQ(native, Path("data/steam.lkt"));
  EXPECT_EQ(ErrorNo, 0);
  // Mixed separators, "." and ".." components and a relative start.
  ASSERT_TRUE(SetCurrentFolder(root_ + "\\DATA"));
  // With no base given the name starts at the current folder, root_/data: ".." climbs to root_,
  // "Data" finds data again, "." adds nothing and "Steam.LKT" finds steam.lkt.
  ASSERT_TRUE(FindFile("..\\Data/./Steam.LKT", native));
  // Both sides are made canonical, so the check holds whether or not the result still spells out
  // the ".." step.
  EXPECT_EQ(fs::canonical(native), fs::canonical(Path("data/steam.lkt")));
}

TEST_F(FileNamesTest, ExactSpellingWinsOverCaseVariants) {
  // The two names are separate files only on a file system that tells case apart; elsewhere the
  // second write would land in the first file.
  Touch("Steam.lkt", "upper");
  Touch("steam.lkt", "lower");
  std::string native;
  ASSERT_TRUE(FindFile("steam.lkt", native, root_));
  EXPECT_EQ(native, Path("steam.lkt"));
  ASSERT_TRUE(FindFile("Steam.lkt", native, root_));
  EXPECT_EQ(native, Path("Steam.lkt"));
  // Neither spelled so: the first in character-code order, every time.
  ASSERT_TRUE(FindFile("STEAM.LKT", native, root_));
  // "S" is 0x53 and "s" is 0x73, so Steam.lkt sorts first whatever order the folder yields its
  // entries in.
  EXPECT_EQ(native, Path("Steam.lkt"));
}

TEST_F(FileNamesTest, KindAndDeadEndsChooseTheRightVariant) {
  Touch("DATA", "a file, not the folder");
  Touch("data/x.txt");
  temp_.MakeFolder("Data");  // a folder without the file
  std::string native;
  // The exact match DATA is a file and cannot be entered, and Data holds no x.txt, so the search
  // has to go back and try data before it may give up.
  ASSERT_TRUE(FindFile("DATA\\X.TXT", native, root_, FileKind::File));
  EXPECT_EQ(native, Path("data/x.txt"));
  // The exact spelling names a folder, so asking for a file passes over it to the variant of the
  // right kind.
  ASSERT_TRUE(FindFile("data", native, root_, FileKind::File));
  EXPECT_EQ(native, Path("DATA"));
  EXPECT_TRUE(FolderExistsNoCase("DATA\\", root_));
  EXPECT_FALSE(FileExistsNoCase("data\\", root_));  // a name ending in a separator is a folder
}

TEST_F(FileNamesTest, MissingComponentGivesFileNotFound) {
  Touch("data/steam.lkt");
  std::string native = "unchanged";
  // In turn: a folder missing midway, a folder missing at the start, a missing file, and a name
  // that matches only a folder.
  for (const char* name : {"DATA\\MISSING\\STEAM.LKT", "NODATA\\STEAM.LKT", "DATA\\AIR.LKT", "DATA"}) {
    SCOPED_TRACE(name);
    // Cleared in every round, so that a code left by the previous name cannot satisfy the checks.
    ClearErrorState();
    EXPECT_FALSE(ResolveFileName(name, native, root_));
    EXPECT_EQ(ErrorNo, 374);
    // The message argument is the name as the caller gave it, not a native path.
    EXPECT_EQ(ErrorArgs[1], name);
    EXPECT_EQ(native, "unchanged");
  }
  ClearErrorState();
  EXPECT_FALSE(ResolveFileName("", native, root_));
  EXPECT_EQ(ErrorNo, 374);
  // The explicit length keeps the zero byte in the name. A plain C string would end at "a" and
  // test something else.
  EXPECT_FALSE(FindFile(std::string_view("a\0b", 3), native, root_));
}

TEST_F(FileNamesTest, DriveLetterIsDroppedAndTheRestTakenAsAbsolute) {
  Touch("data/steam.lkt");
  std::string windowsStyle = "C:" + root_ + "\\DATA\\STEAM.LKT";
  for (char& c : windowsStyle)
    if (c == '/') c = '\\';
  std::string native;
  // The base does not exist, so success shows that a name with a drive and a leading separator
  // ignores it.
  ASSERT_TRUE(ResolveFileName(windowsStyle, native, "/nonexistent-base"));
  EXPECT_EQ(native, Path("data/steam.lkt"));
  EXPECT_FALSE(ResolveFileName("C:\\NO-SUCH-FOLDER-ZOV\\STEAM.LKT", native));
  EXPECT_EQ(ErrorNo, 374);
  EXPECT_EQ(ErrorArgs[1], "C:\\NO-SUCH-FOLDER-ZOV\\STEAM.LKT");
}

TEST_F(FileNamesTest, AccentedNamesMatchTheirUtf8Spelling) {
  Touch("caf\xC3\xA9.txt");  // "café.txt" on disk
  std::string native;
  // 0xC9 is the capital of 0xE9 in code page 1252, so the match needs both case folding beyond
  // ASCII and the conversion to the UTF-8 bytes C3 A9.
  ASSERT_TRUE(FindFile("CAF\xC9.TXT", native, root_));
  EXPECT_EQ(native, Path("caf\xC3\xA9.txt"));
  std::vector<std::string> listed = ListFolder(root_, "*.TXT");
  ASSERT_EQ(listed.size(), 1u);
  // Listed names come back in the code page, one byte 0xE9 for the two on disk.
  EXPECT_EQ(listed[0], "caf\xE9.txt");
}

// Names the code page cannot spell are found, listed and written under
// their own bytes, never under a spelling with "?" that may be another file.
TEST_F(FileNamesTest, NamesOutsideTheCodePageKeepTheirBytes) {
  // The second name is split into two literals because a hex escape takes every hex digit that
  // follows, and the "d" would otherwise join \xB3.
  const std::string names[] = {
      "m\xC5\x82odel.txt",          // ł
      "\xC5\x82\xC3\xB3" "d\xC5\xBA.zov",  // łódź, beside a held ó
      "\xE4\xB8\xAD\xF0\x9F\x98\x80.txt",  // beyond the basic plane
      "bad\xFF\xC3.txt",            // bytes that are no UTF-8
      "c1\xC2\x81.txt",             // U+0081, whose byte leads an escape
  };
  // A decoy: if the character outside the code page became "?", the first name would lead to this
  // file.
  Touch("m?odel.txt", "other");
  Touch("sub\xC5\x82/x.txt");
  for (const std::string& disk : names) {
    SCOPED_TRACE(disk);
    Touch(disk, disk);
    const std::string name = NameFromNative(Path(disk));
    EXPECT_EQ(NativeSpelling(name), Path(disk));
    EXPECT_EQ(name.find('?'), std::string::npos);
    std::string native;
    ASSERT_TRUE(FindFile(name, native));
    EXPECT_EQ(native, Path(disk));
    // The engine's upper-casing of a name finds it as well.
    ASSERT_TRUE(FindFile(Cp1252UpperCase(name), native));
    EXPECT_EQ(native, Path(disk));
    bool exists = false;
    ASSERT_TRUE(FindFileToWrite(name, native, exists));
    EXPECT_EQ(native, Path(disk));
    EXPECT_TRUE(exists);
    const std::vector<std::string> listed = ListFolder(root_, "*");
    EXPECT_NE(std::find(listed.begin(), listed.end(), ExtractFileName(name)), listed.end());
  }
  std::string native;
  // The file part differs in case from the disk, so the folder's kept bytes and the case search
  // have to work within one name.
  ASSERT_TRUE(FindFile(NameFromNative(Path("sub\xC5\x82/X.TXT")), native));
  EXPECT_EQ(native, Path("sub\xC5\x82/x.txt"));
  EXPECT_EQ(temp_.Read("m?odel.txt"), "other");
}

TEST_F(FileNamesTest, NewFileNames) {
  Touch("data/Steam.lkt");
  std::string native;
  ASSERT_TRUE(ResolveNewFileName("DATA\\NEW.TXT", native, root_));
  EXPECT_EQ(native, Path("data/NEW.TXT"));
  // The folder on the way is found without regard to case; the file is the
  // name given, never another whose name differs only in case.
  ASSERT_TRUE(ResolveNewFileName("DATA\\STEAM.LKT", native, root_));
  EXPECT_EQ(native, Path("data/STEAM.LKT"));
  // Starts as true, so the check below proves that the call itself writes false.
  bool exists = true;
  ASSERT_TRUE(FindFileToWrite(root_ + "/DATA/steam.LKT", native, exists));
  EXPECT_EQ(native, Path("data/steam.LKT"));
  EXPECT_FALSE(exists);
  ASSERT_TRUE(FindFileToWrite(Path("Data/Steam.lkt"), native, exists));
  EXPECT_EQ(native, Path("data/Steam.lkt"));
  EXPECT_TRUE(exists);
  // Reading still takes the case variant when the exact name is missing.
  ASSERT_TRUE(ResolveFileName("DATA\\STEAM.LKT", native, root_));
  EXPECT_EQ(native, Path("data/Steam.lkt"));
  EXPECT_FALSE(ResolveNewFileName("NOFOLDER\\NEW.TXT", native, root_));
  EXPECT_EQ(ErrorNo, 374);
  // The remaining calls are the Find kind, which report failure by their result alone; ErrorNo
  // must still be 0 at the end.
  ClearErrorState();
  EXPECT_FALSE(FindNewFile("data", native, root_));  // a folder is no file to write
  ASSERT_TRUE(FindNewFile("DATA", native, root_));   // nor is it a file of another case
  EXPECT_EQ(native, Path("DATA"));
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(FileNamesTest, CurrentFolderAndProcessFolder) {
  temp_.MakeFolder("Sub");
  EXPECT_FALSE(SetCurrentFolder(root_ + "/missing"));
  // A failed change leaves the current folder as it was.
  EXPECT_EQ(CurrentFolderNative(), savedFolder_);
  ASSERT_TRUE(SetCurrentFolder(root_ + "\\SUB"));
  EXPECT_EQ(CurrentFolderNative(), Path("Sub"));
  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  {
    // For the life of this object the process works in the engine's current folder; leaving the
    // block puts the old one back.
    ScopedProcessFolder inside;
    ASSERT_TRUE(inside.Entered());
    char now[PATH_MAX];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_EQ(fs::canonical(now), fs::canonical(Path("Sub")));
  }
  char after[PATH_MAX];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(after, before);
}

TEST_F(FileNamesTest, ListFolderFiltersByPatternAndKind) {
  Touch("a.LKT");
  Touch("b.lkt");
  Touch("c.txt");
  Touch("noext");
  temp_.MakeFolder("d.lkt");
  EXPECT_EQ(ListFolder(root_, "*.lkt"), (std::vector<std::string>{"a.LKT", "b.lkt"}));
  EXPECT_EQ(ListFolder(root_, "*.lkt", FileKind::Folder), (std::vector<std::string>{"d.lkt"}));
  // "*.*" also takes "noext", which has no dot; the folder d.lkt is not counted, as files are the
  // default kind.
  EXPECT_EQ(ListFolder(root_, "*.*").size(), 4u);
  EXPECT_TRUE(ListFolder(root_ + "/missing", "*").empty());
}

TEST(FileNameParts, EngineStyleHelpers) {
  // In each row path and file joined give the name again, while dir is path without its last
  // separator, except at a root such as "C:\", which keeps it.
  struct Case {
    const char* name;
    const char* file;
    const char* path;
    const char* dir;
    const char* ext;
  };
  const Case cases[] = {
      {"C:\\DATA\\STEAM.LKT", "STEAM.LKT", "C:\\DATA\\", "C:\\DATA", ".LKT"},
      {"/home/u/x.tar.gz", "x.tar.gz", "/home/u/", "/home/u", ".gz"},
      {"data/sub\\file", "file", "data/sub\\", "data/sub", ""},
      {"C:\\STEAM.LKT", "STEAM.LKT", "C:\\", "C:\\", ".LKT"},
      {"\\ZOV.DFT", "ZOV.DFT", "\\", "\\", ".DFT"},
      {"dir.d\\name", "name", "dir.d\\", "dir.d", ""},
      {"plain", "plain", "", "", ""},
      {"folder\\", "", "folder\\", "folder", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractFileName(c.name), c.file);
    EXPECT_EQ(ExtractFilePath(c.name), c.path);
    EXPECT_EQ(ExtractFileDir(c.name), c.dir);
    EXPECT_EQ(ExtractFileExt(c.name), c.ext);
  }
  EXPECT_EQ(ChangeFileExt("DATA\\STEAM.LKT", ".TXT"), "DATA\\STEAM.TXT");
  EXPECT_EQ(ChangeFileExt("dir.d\\name", ".txt"), "dir.d\\name.txt");
  // Only the last extension is replaced, and an empty one removes it together with its dot.
  EXPECT_EQ(ChangeFileExt("a.b.c", ""), "a.b");
  EXPECT_TRUE(HasFileExt("model.lkt", ".LKT"));
  EXPECT_FALSE(HasFileExt("model.lkt2", ".LKT"));
  // The leading separator of the second part does not make it absolute; the parts are joined by a
  // single slash.
  EXPECT_EQ(JoinFileName("/opt/zov", "\\USERLIB"), "/opt/zov/USERLIB");
  EXPECT_EQ(NativeSpelling("C:\\DATA\\caf\xE9"), "/DATA/caf\xC3\xA9");
}

TEST(FileNameParts, PatternsMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // "?" stands for exactly one character, so "ac" fails against "a?c", while "*" may stand for
  // none, as the empty name shows.
  const Case cases[] = {
      {"steam.LKT", "*.lkt", true},  {"steam.lkt", "*.TXT", false}, {"noext", "*.*", true},
      {"a.b.c", "*.c", true},        {"abc", "a?c", true},          {"ac", "a?c", false},
      {"aXbXc", "a*b*c", true},      {"aXbX", "a*b*c", false},      {"", "*", true},
      {"x", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
    EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.match);
  }
}

}  // namespace
