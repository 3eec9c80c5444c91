/*
 * Checks the texts of the about box and the states they depend on. One fixture sets nothing but
 * the program version, because the text functions work from their arguments and that global. The
 * other points the program folder and the configuration folder into a temporary folder, so that
 * reading the version file and probing for write access touch real files. The folder, version and
 * flags are globals shared with the code under test, so they are set before each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/Folders.h"
#include "core/Startup.h"
#include "documents/DefaultsFile.h"
#include "shell/AboutBoxText.h"
#include "support/TempFolder.h"

namespace {

// The version start-up sets.
class AboutBoxText : public testing::Test {
 protected:
  void SetUp() override { ProgramVersion = "9.341"; }
};

TEST_F(AboutBoxText, VersionUserAndSystemLines) {
  EXPECT_EQ(AboutVersionText(), "9.341-3D");
  EXPECT_EQ(AboutUserText("ann"), "User: ann");
  EXPECT_EQ(AboutUserText(""), "");
  EXPECT_EQ(AboutSystemText("Debian GNU/Linux 12 (bookworm)"), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(AboutSystemText("  "), "");
}

TEST_F(AboutBoxText, NewerVersionNoticeOnlyForARecentOtherVersion) {
  // The age is given in days: 1.0 still brings a notice, while 7.0 exactly already brings none.
  const std::string notice = NewerVersionNotice("V9.400\r\nrest", 1.0);
  EXPECT_NE(notice.find("9.400"), std::string::npos);
  EXPECT_EQ(notice.find("V9.400"), std::string::npos);
  EXPECT_EQ(NewerVersionNotice("v9.400", 8.0), "");  // 8 days old
  EXPECT_EQ(NewerVersionNotice("9.400", 7.0), "");
  EXPECT_EQ(NewerVersionNotice("9.341", 0.5), "");   // the program's own version
  EXPECT_EQ(NewerVersionNotice("V", 0.5), "");
  // The two checks together fix the cut at ten characters: "10.1234567" is in the notice, the
  // eleventh character "8" is not.
  EXPECT_NE(NewerVersionNotice("10.123456789012", 0).find("10.1234567"), std::string::npos);
  EXPECT_EQ(NewerVersionNotice("10.123456789012", 0).find("10.12345678"), std::string::npos);
}

class AboutBoxFiles : public testing::Test {
 protected:
  void SetUp() override {
    heldFolder_ = ProgramFolder;
    ProgramFolder = temp_.MakeFolder("program");
    ProgramFolderWritable = true;
    RunningDistributable = false;
    ProgramVersion = "9.341";
  }
  void TearDown() override {
    ProgramFolder = heldFolder_;
    ProgramFolderWritable = true;
  }
  // Declared before config_, which is built from it and must be destroyed first.
  TempFolder temp_;
  ScopedConfigHome config_{temp_};
  std::string heldFolder_;
};

TEST_F(AboutBoxFiles, VersionFileByItsAge) {
  EXPECT_EQ(ReadNewerVersionNotice(), "");
  const std::string path = temp_.Write("config/zov/zov_version.txt", "V9.500\r\n");
  EXPECT_NE(ReadNewerVersionNotice().find("9.500"), std::string::npos);
  namespace fs = std::filesystem;
  // Backdates the same file by 192 hours, so only its age can have silenced the notice.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 8));
  EXPECT_EQ(ReadNewerVersionNotice(), "");
}

TEST_F(AboutBoxFiles, WriteTestAndPreferencesButton) {
  TestProgramFolderWritable();
  EXPECT_TRUE(ProgramFolderWritable);
  EXPECT_FALSE(std::filesystem::exists(temp_.Path("config/zov/ZOV.tmp")));
  EXPECT_TRUE(AboutPreferencesButtonHidden(true));
  EXPECT_FALSE(AboutPreferencesButtonHidden(false));

  // A configuration folder that cannot be written.
  temp_.MakeFolder("config/zov");
  chmod(temp_.Path("config/zov").c_str(), 0500);
  // Root may write in spite of mode 0500, so the failing case is tested only where the mode really
  // denies access.
  if (access(temp_.Path("config/zov").c_str(), W_OK) != 0) {  // not when running as root
    TestProgramFolderWritable();
    EXPECT_FALSE(ProgramFolderWritable);
    EXPECT_FALSE(AboutPreferencesButtonHidden(true));
  }
  chmod(temp_.Path("config/zov").c_str(), 0700);
  RunningDistributable = true;
  EXPECT_TRUE(AboutPreferencesButtonHidden(false));
  RunningDistributable = false;
}

}  // namespace
