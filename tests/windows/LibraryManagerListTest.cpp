// The list of libraries that load at start: reading, ticking and writing it.
#include "windows/LibraryManagerList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WrittenTexts.h"

namespace {

class LibraryManagerListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedProgram_ = ProgramFolder;
    savedWorking_ = WorkingFolder;
    ProgramFolder = NameFromNative(program.Root());
    WorkingFolder = ProgramFolder;
    ClearErrorState();
  }
  void TearDown() override {
    ProgramFolder = savedProgram_;
    WorkingFolder = savedWorking_;
    ClearErrorState();
  }
  std::string ListFile() { return config.Path("config/zov/USERLIB/LibraryManager.txt"); }

  TempFolder program{"zov-program-"}, config{"zov-config-"};
  ScopedConfigHome configHome{config};
  RecordingUi ui;
  ScopedUiHost scoped{ui};
  std::string savedProgram_, savedWorking_;
};

TEST_F(LibraryManagerListTest, LinesBecomeTicksAndTicksBecomeLines) {
  config.Write("config/zov/USERLIB/LibraryManager.txt",
               "/LIBS/B.LIB N\r\n  /LIBS/A.DLP y\r\nab\r\n/LIBS/ZOV_System/C.DLF N\r\n");
  auto items = LoadLibraryList();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Path, "/LIBS/A.DLP");  // the sorted raw line had leading blanks
  EXPECT_TRUE(items[0].Ticked);
  EXPECT_EQ(items[1].Path, "/LIBS/B.LIB");
  EXPECT_FALSE(items[1].Ticked);
  EXPECT_TRUE(items[2].Ticked);  // the system folder's libraries always load
  EXPECT_TRUE(items[2].Fixed);

  ClearLibraries(items);
  EXPECT_FALSE(items[0].Ticked);
  EXPECT_TRUE(items[2].Ticked);
  TickAllLibraries(items);
  ASSERT_TRUE(SaveLibraryList(items));
  EXPECT_EQ(ReadFileText(ListFile()), "/LIBS/A.DLP Y\r\n/LIBS/B.LIB Y\r\n/LIBS/ZOV_System/C.DLF Y\r\n");
  EXPECT_TRUE(ui.texts.empty());

  // A file that cannot be replaced keeps its old text; message 616 says so.
  items[1].Ticked = false;
  std::filesystem::remove(ListFile());
  std::filesystem::create_directory(ListFile());
  EXPECT_FALSE(SaveLibraryList(items));
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0].rfind("An unexpected error was encountered while trying to save file ", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_directory(ListFile()));
}

// A library's name the code page lacks is listed in UTF-8 and read back as
// the name it is; names of code page 1252 alone stay code page 1252.
TEST_F(LibraryManagerListTest, NamesReadBackAsWritten) {
  for (const auto& t : WrittenTexts) {
    SCOPED_TRACE(t.Utf8);
    std::vector<LibraryListItem> items(1);
    items[0].Path = NameFromUtf8(std::string("/libs/") + t.Utf8 + ".LIB");
    items[0].Ticked = true;
    ASSERT_TRUE(SaveLibraryList(items));
    EXPECT_EQ(ReadFileText(ListFile()), "/libs/" + std::string(t.Bytes) + ".LIB Y\r\n");
    const auto read = LoadLibraryList();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Path, items[0].Path);
  }
}

TEST_F(LibraryManagerListTest, HelpFileBesideTheLibraryInItsOrder) {
  const std::string folder = program.MakeFolder("libs");
  program.Write("libs/TOOLS.LIB", "");
  EXPECT_EQ(LibraryHelpFile(NameFromNative(folder + "/TOOLS.LIB")), "");
  program.Write("libs/Tools.htm", "");
  program.Write("libs/TOOLS.pdf", "");
  EXPECT_EQ(std::filesystem::path(LibraryHelpFile(NameFromNative(folder + "/TOOLS.LIB"))).filename(), "TOOLS.pdf");
  // A missing list file gives an empty list.
  EXPECT_TRUE(LoadLibraryList().empty());
}

TEST_F(LibraryManagerListTest, ListsOfEveryLineEnd) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    const std::string e = end;
    config.Write("config/zov/USERLIB/LibraryManager.txt", "/LIBS/B.LIB N" + e + "/LIBS/A.DLP Y" + e);
    const auto items = LoadLibraryList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Path, "/LIBS/A.DLP");
    EXPECT_TRUE(items[0].Ticked);
    EXPECT_EQ(items[1].Path, "/LIBS/B.LIB");
    EXPECT_FALSE(items[1].Ticked);
  }
}

}  // namespace
