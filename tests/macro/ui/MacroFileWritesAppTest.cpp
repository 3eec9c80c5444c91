// What the file-writing commands of a macro say of the files they leave, in
// the running program: an append whose close fails, and a save over a
// document whose last save was cut short.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "app/QtMacroHost.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "macro/MacroInterpreter.h"
#include "platform/FileIO.h"
#include "support/ReplacingWriteFault.h"
#include "support/RunningProgramFixture.h"

namespace {

class MacroFileWritesAppTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    SetMacroHost(&macros);
  }
  void TearDown() override {
    SetMacroHost(nullptr);
    RunningProgramTest::TearDown();
  }
  void Run(const std::vector<std::string>& lines) { RunMacroText(lines, temp.Path("run.zmf")); }
  // Every text the person was shown, in dialogs or as messages.
  bool Said(const std::string& text) const {
    for (const auto& d : ui.dialogs)
      if (d.text == text) return true;
    for (const std::string& t : ui.texts)
      if (t == text) return true;
    return false;
  }

  TQtMacroHost macros;
};

// Each appending writer, its close failing once the lines are in the file:
// the statement succeeds, the lines are there once, and the person hears what
// the close said.
TEST_F(MacroFileWritesAppTest, AnAppendWhoseCloseFailsSaysTheLinesAreSaved) {
  equations->Editor->SetPlainText("A = 1.5\r\n$EXPORT /A '" + temp.Path("directive.csv") + "' A");
  Run({"SOLVE", "NEWTABLE 'Table 1' ROW 2 A"});
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  struct Case {
    std::string file;
    std::vector<std::string> lines;
  } cases[] = {{"sol.txt", {"SAVESOL '" + temp.Path("sol.txt") + "' /A"}},
               {"table.csv", {"SAVETABLE 'Table 1' '" + temp.Path("table.csv") + "' /A"}},
               {"export.csv", {"EXPORT /A '" + temp.Path("export.csv") + "' A"}},
               {"directive.csv", {"SOLVE"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = "earlier lines\r\n";
    temp.Write(c.file, before);
    ui.dialogs.clear();
    ui.texts.clear();
    ClearErrorState();
    {
      ScopedReplacingWriteFault fault(ReplacingWriteStep::CloseAppend, EIO);
      Run(c.lines);
    }
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    const std::string after = temp.Read(c.file);
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size()), before);
    const std::string added = after.substr(before.size());
    EXPECT_EQ(after.find(added, before.size() + 1), std::string::npos) << "appended once";
    EXPECT_TRUE(Said(temp.Path(c.file) + " was saved, but closing it reported an error: input/output error."));
  }
}

// A save of the macro over a document whose save in place was cut (the
// person restores an older document over it): the whole copy stays, with
// the document's other name present and with it gone, and the save says
// where the copy is.
TEST_F(MacroFileWritesAppTest, ASaveOverADocumentCutShortKeepsItsWholeCopy) {
  for (const bool otherLeft : {true, false}) {
    SCOPED_TRACE(otherLeft ? "other name present" : "one name left");
    const std::string big = temp.Path("big.zov"), other = temp.Path("other.zov");
    std::filesystem::remove(big);
    std::filesystem::remove(other);
    equations->Editor->SetPlainText("A = 1");
    Run({"SAVE '" + big + "'"});
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    ASSERT_EQ(link(big.c_str(), other.c_str()), 0);
    equations->Editor->SetPlainText("A = 2");
    {
      ScopedReplacingWriteFault fault(ReplacingWriteStep::InPlaceWrite, EIO);
      Run({"SAVE '" + big + "'"});
    }
    const std::vector<std::string> copies = CutWriteCopiesOf(big);
    ASSERT_EQ(copies.size(), 1u);
    const std::string work = ReadFileText(copies[0]);
    if (!otherLeft) std::filesystem::remove(other);

    ClearErrorState();
    ui.dialogs.clear();
    ui.texts.clear();
    equations->Editor->SetPlainText("A = 0");
    Run({"SAVE '" + big + "'"});
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_NE(temp.Read("big.zov")[0], InPlaceWriteMark);
    ASSERT_TRUE(std::filesystem::exists(copies[0]));
    EXPECT_EQ(ReadFileText(copies[0]), work);
    EXPECT_TRUE(Said(big + " was saved; the whole version that an earlier save of it left when it was cut short is "
                           "kept in " +
                     copies[0] + ", and no save removes it."));
    std::filesystem::remove(copies[0]);
  }
}

}  // namespace
