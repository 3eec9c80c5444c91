// A macro's relative names in the running program: each means one file at
// every use, whatever the macro opened before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/QtMacroHost.h"
#include "core/Messages.h"
#include "macro/MacroInterpreter.h"
#include "platform/FileNames.h"
#include "support/RunningProgramFixture.h"

namespace {

class MacroRelativeNamesAppTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    SetMacroHost(&macros);
    heldFolder_ = CurrentFolderNative();
  }
  void TearDown() override {
    SetCurrentFolderNative(heldFolder_);
    SetMacroHost(nullptr);
    RunningProgramTest::TearDown();
  }

  TQtMacroHost macros;

 private:
  std::string heldFolder_;
};

// A document one folder down, and a decoy one folder further: OPEN, SAVESOL,
// a second OPEN and SAVE of the same relative names reach the files named
// from the folder the macro began in.
TEST_F(MacroRelativeNamesAppTest, AFolderInARelativeNameIsTakenOnce) {
  temp.Write("D/x.txt", "which = 1\r\n");
  const std::string decoy = "which = 2\r\n";
  temp.Write("D/D/x.txt", decoy);
  ASSERT_TRUE(SetCurrentFolderNative(temp.Root()));
  RunMacroText({"OPEN 'D/x.txt'", "SOLVE", "SAVESOL 'out.txt'", "OPEN './D/x.txt'", "SAVE 'D/x.txt'"},
               temp.Path("r.zmf"));
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(CurrentFolderNative(), temp.Root());
  EXPECT_TRUE(std::filesystem::exists(temp.Path("out.txt")));
  EXPECT_FALSE(std::filesystem::exists(temp.Path("D/out.txt")));
  EXPECT_EQ(temp.Read("D/D/x.txt"), decoy);
  EXPECT_NE(temp.Read("D/x.txt").find("which = 1"), std::string::npos);
}

}  // namespace
