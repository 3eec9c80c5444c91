// Compiled libraries a model includes load only from the library folders, from
// folders the user trusts, or after the user said yes for the folder; the code
// of any other never runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/CompiledCodeTrust.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
#include "core/Folders.h"
#include "core/MessageTable.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "platform/FileNames.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class CompiledCodeTrustTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    heldProgram_ = ProgramFolder;
    heldCurrent_ = CurrentFolderNative();
    heldLibraryFolders_ = LibraryFolders;
    ProgramFolder = NameFromNative(program.Root());
    ReloadCompiledCodeTrust();
  }
  void TearDown() override {
    SetCompiledCodeAsker(nullptr);
    QuietMode = false;
    DiscardExternalRoutines();
    ProgramFolder = heldProgram_;
    SetCurrentFolderNative(heldCurrent_);
    LibraryFolders = heldLibraryFolders_;
    IncludeList.clear();
    for (const std::string& f : TrustedFolders()) RemoveTrustedFolder(f);
    ReloadCompiledCodeTrust();
    ModelFixture::TearDown();
  }
  // A copy of the test library in the folder (made when missing).
  std::string Library(const std::string& folder, const std::string& name = "MARKER.DLF") {
    fs::create_directories(folder);
    const std::string to = folder + "/" + name;
    fs::copy_file(fs::path(ZOV_TEST_USERLIBS) / name, to, fs::copy_options::overwrite_existing);
    return to;
  }
  void SolveIncluding(const std::vector<std::string>& libraries) {
    std::vector<std::string> lines;
    for (const std::string& l : libraries) lines.push_back("$INCLUDE " + l);
    lines.push_back("x = 2");
    ui.texts.clear();
    Solve(lines);
  }
  bool Ran() const { return fs::exists(mark); }
  bool Loaded(const std::string& name) const {
    for (ExternalFunctionRec* r = ExternalFunctionList; r != nullptr; r = r->Next)
      if (r->Name.view() == name) return true;
    for (ExternalProcedureRec* r = ExternalProcedureList; r != nullptr; r = r->Next)
      if (r->Name.view() == name) return true;
    return false;
  }
  // An asker that records each question and gives the answer set.
  void Ask(CompiledCodeAnswer answer) {
    SetCompiledCodeAsker([this, answer](const std::string& question, const std::string& folder) {
      questions.push_back(question);
      return answer;
    });
  }

  TempFolder program{"zov-program-"}, config{"zov-config-"}, received{"zov-received-"};
  ScopedEnvVar configVar{"XDG_CONFIG_HOME", config.Root()};
  const std::string mark = received.Path("loaded.mark");
  ScopedEnvVar markVar{"ZOV_TEST_LOAD_MARK", mark};
  std::vector<std::string> questions;
  std::string heldProgram_, heldCurrent_;
  std::vector<std::string> heldLibraryFolders_;
};

TEST_F(CompiledCodeTrustTest, AnUntrustedFolderIsRefusedWhenNobodyCanBeAsked) {
  const std::string folder = received.Path("docs");
  const std::string lib = Library(folder);
  const std::string refusal = "The folder " + folder +
                              " contains compiled code and is not trusted: MARKER.DLF was not loaded.  Trust the "
                              "folder in the preferences to load it.";
  ASSERT_LE(refusal.size(), 255u);
  // No asker registered; then one registered, but a served or quiet run asks
  // nobody; last one that has nobody to ask (a solve from the command line).
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) Ask(CompiledCodeAnswer::Load);
    if (round == 3) Ask(CompiledCodeAnswer::CannotAsk);
    QuietMode = round == 1;
    DDERunning = round == 2;
    SolveIncluding({lib});
    DDERunning = false;
    EXPECT_FALSE(Ran());
    EXPECT_FALSE(Loaded("MARKER"));
    EXPECT_EQ(ErrorNo, ExplainedError);
    EXPECT_EQ(ErrorText.str(), refusal.substr(0, 255));
    ClearErrorState();
  }
  EXPECT_EQ(questions.size(), 1u);
  // An equation library of the same folder is text, and is read as before.
  WriteFileText(folder + "/F.LIB", "FUNCTION Twice(a)\r  Twice := 2*a\rEND\r");
  QuietMode = false;
  Solve({"$INCLUDE " + folder + "/F.LIB", "y = Twice(4)"});
  EXPECT_EQ(Value("y"), 8);
}

TEST_F(CompiledCodeTrustTest, EachFolderIsAskedAboutOnce) {
  const std::string first = received.Path("a");
  const std::string second = received.Path("b");
  const std::string marker = Library(first);
  const std::string proc = Library(first, "MYPROC.DLP");
  const std::string other = Library(second, "MYFUNC.DLF");

  Ask(CompiledCodeAnswer::Refuse);
  SolveIncluding({marker, proc});
  SolveIncluding({marker});
  EXPECT_EQ(questions, std::vector<std::string>{"The folder " + first + " contains compiled code. Load it?"});
  // The user's own no needs no message.
  EXPECT_TRUE(ui.texts.empty());
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_FALSE(Ran());
  EXPECT_FALSE(Loaded("MARKER"));

  Ask(CompiledCodeAnswer::Load);
  SolveIncluding({other});
  SolveIncluding({other});
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions.back(), "The folder " + second + " contains compiled code. Load it?");
  EXPECT_TRUE(Loaded("MYFUNC"));
  // A yes for this run only: a new start asks again.
  ReloadCompiledCodeTrust();
  SetCompiledCodeAsker(nullptr);
  DiscardExternalRoutines();
  SolveIncluding({other});
  EXPECT_FALSE(Loaded("MYFUNC"));
}

TEST_F(CompiledCodeTrustTest, TrustedFoldersAndLibraryFoldersLoadWithoutAQuestion) {
  const std::string folder = received.Path("mine");
  const std::string lib = Library(folder);
  Ask(CompiledCodeAnswer::TrustFolder);
  SolveIncluding({lib});
  EXPECT_TRUE(Ran());
  EXPECT_TRUE(Loaded("MARKER"));
  EXPECT_EQ(questions.size(), 1u);

  // The trust is a preference: it outlives the run, and then serves a quiet run too.
  ReloadCompiledCodeTrust();
  EXPECT_EQ(TrustedFolders(), std::vector<std::string>{folder});
  SetCompiledCodeAsker(nullptr);
  QuietMode = true;
  DiscardExternalRoutines();
  fs::remove(mark);
  SolveIncluding({lib});
  EXPECT_TRUE(Loaded("MARKER"));
  EXPECT_EQ(ErrorNo, 0);

  // The program's USERLIB and the configuration folder's, with their subfolders.
  for (const std::string& libFolder : {program.Path("USERLIB/Sub"), config.Path("zov/USERLIB")}) {
    SCOPED_TRACE(libFolder);
    DiscardExternalRoutines();
    SolveIncluding({Library(libFolder, "MYFUNC.DLF")});
    EXPECT_TRUE(Loaded("MYFUNC"));
    EXPECT_EQ(ErrorNo, 0);
  }
  EXPECT_EQ(questions.size(), 1u);

  // Taken out of the preferences, the folder is refused again.
  ASSERT_TRUE(RemoveTrustedFolder(folder));
  ReloadCompiledCodeTrust();
  DiscardExternalRoutines();
  SolveIncluding({lib});
  EXPECT_FALSE(Loaded("MARKER"));
}

}  // namespace
