// Whether a person can answer is one rule, the user-interface host's: where
// the host shows nothing, each question of the engine takes the answer it
// carries for a run nobody attends and none is put to the host; with a
// person at the screen the same questions are put.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/CompiledCodeTrust.h"
#include "core/DestructiveQuestions.h"
#include "core/Folders.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ScopedValue.h"
#include "core/ServiceState.h"
#include "macro/MacroHost.h"
#include "macro/MacroInterpreter.h"
#include "platform/FileNames.h"
#include "tests/support/TempFolder.h"

namespace nobody_to_answer_test {

class CountingMacroHost : public TMacroHost {
 public:
  int MessageDialog(const std::string&, const std::vector<std::string>&) override {
    ++dialogs;
    return 1;
  }
  int dialogs = 0;
};

class NobodyToAnswer : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    SetMacroHost(&macroHost);
    SetCompiledCodeAsker([this](const std::string&, const std::string&) {
      ++compiledCodeQuestions;
      return CompiledCodeAnswer::Load;
    });
    SetAlertObserver([this](const std::string& text, AlertDialogType) { said.push_back(text); });
  }
  void TearDown() override {
    SetAlertObserver({});
    SetCompiledCodeAsker(nullptr);
    SetMacroHost(nullptr);
    ModelFixture::TearDown();
  }

  CountingMacroHost macroHost;
  int compiledCodeQuestions = 0;
  std::vector<std::string> said;
  TempFolder code{"zov-code-"};
};

TEST_F(NobodyToAnswer, EachQuestionTakesItsOwnAnswerWhereTheHostShowsNothing) {
  struct Case {
    const char* what;
    std::function<int()> ask;
    int unattended;  // its answer when nobody can give one
  } cases[] = {
      {"error alert", [] { return ShowAlert("Bad.", ErrorAlert, false); }, mrOK},
      {"yes/no alert", [] { return ShowAlert("Go on?", 6, false); }, mrNo},
      {"question", [] { return ShowQuestion("Save the changes?", "Save"); }, mrCancel},
      {"destroying the work", [] { return AskBeforeDestroying("Delete the table?", 6, false); }, mrNo},
      {"compiled code",
       [this] {
         std::string refusal;
         return MayLoadCompiledCode(code.Path("LIB.so"), refusal) ? mrYes : mrNo;
       },
       mrNo},
      {"MESSAGEDIALOG",
       [this] {
         RunMacroLine("X = MESSAGEDIALOG([Yes, No], Go on?)", false);
         return macroHost.dialogs > 0 ? mrYes : mrNo;
       },
       mrNo},
  };
  for (const Case& c : cases) {
    ui.showsWindows = false;
    ui.asked = 0;
    macroHost.dialogs = 0;
    compiledCodeQuestions = 0;
    EXPECT_EQ(c.ask(), c.unattended) << c.what;
    EXPECT_EQ(ui.asked + macroHost.dialogs + compiledCodeQuestions, 0) << c.what;
    ReloadCompiledCodeTrust();

    // A person at the screen is asked.
    ui.showsWindows = true;
    c.ask();
    EXPECT_EQ(ui.asked + macroHost.dialogs + compiledCodeQuestions, 1) << c.what;
    ReloadCompiledCodeTrust();
  }
}

// A step that would put a question or a file dialog ends as a run nobody
// attends ends it wherever the host shows nothing, not only in a run told to
// be quiet: the missing file named, the summary as the error, no sound.
TEST_F(NobodyToAnswer, StepsThatWouldAskEndUnattendedWhereTheHostShowsNothing) {
  TempFolder program{"zov-program-"};
  program.Write("Sounds/5.wav", "RIFF....WAVE");
  const std::string heldProgramFolder = ProgramFolder;
  ProgramFolder = NameFromNative(program.Root());
  struct Case {
    const char* what;
    std::function<void()> run;
    Integer error;
  } cases[] = {
      {"a missing $INCLUDE", [this] { Solve({"x = 1", "$INCLUDE 'missing.txt'", "y = 2"}); }, 374},
      {"an underspecified model", [this] { Solve({"x + y = z", "x - y = 2*z"}); }, ExplainedError},
      {"$OPENLOOKUP ?", [this] { Solve({"$OPENLOOKUP ?", "w = 1"}); }, 374},
      {"a missing $OPENLOOKUP file", [this] { Check({"$OPENLOOKUP 'gone.csv'", "w = 1"}); }, 374},
      {"a sound", [] { PlaySoundNo(5); }, 0},
  };
  QuietMode = false;
  ui.showsWindows = false;
  for (const Case& c : cases) {
    ClearErrorState();
    ResetBeepThrottle();
    ui.asked = 0;
    ui.fileDialogs.clear();
    ui.played.clear();
    c.run();
    EXPECT_EQ(ErrorNo, c.error) << c.what << ": " << GetMessageText(ErrorNo);
    EXPECT_EQ(ui.asked, 0) << c.what;
    EXPECT_TRUE(ui.fileDialogs.empty()) << c.what;
    EXPECT_TRUE(ui.played.empty()) << c.what;
  }
  // With a person at the screen the sound plays.
  ui.showsWindows = true;
  ui.played.clear();
  ResetBeepThrottle();
  PlaySoundNo(5);
  EXPECT_EQ(ui.played.size(), 1u);
  ProgramFolder = heldProgramFolder;
  ClearErrorState();
}

// The constrained solve offers more information only to a person who can
// take it up.
TEST_F(NobodyToAnswer, AConstrainedSolveOffersMoreOnlyToAPerson) {
  for (const bool person : {false, true}) {
    ui.showsWindows = person;
    ui.asked = 0;
    said.clear();
    Solve({"exp(x) = -1"});
    ASSERT_FALSE(said.empty()) << person;
    EXPECT_NE(said.back().find("constrained"), std::string::npos) << said.back();
    EXPECT_EQ(said.back().find("Would you like more information?") != std::string::npos, person) << said.back();
    EXPECT_EQ(ui.asked, person ? 1 : 0);
  }
}

// A solve that fails to converge or meets an inconsistency offers a window
// to a person at the screen and then counts as cancelled. A run nobody
// attends, and a macro in its window, end with the failure itself instead,
// without the offer: never as "cancelled by user".
TEST_F(NobodyToAnswer, AFailedSolveIsTheFailureWhereNobodyTakesTheOffer) {
  const std::string causes =
      "Possible causes are improper problem formulation or inappropriate guess values and/or limits.";
  struct Model {
    std::vector<std::string> lines;
    std::string message;
  } models[] = {
      {{"x + y = 3", "x + y = 4"}, "An inconsistency has been encountered in Block 1. " + causes},
      {{"x + y = 3", "x^2 + y^2 = -1"},
       "The problem failed to converge after 250 iterations while solving equations in Block 1. " + causes},
  };
  struct Road {
    const char* what;
    Boolean* flag;
    bool showsWindows;
  } roads[] = {
      {"a host that shows nothing", nullptr, false},
      {"a macro from the command line", &MacroStart, true},
      {"a socket request", &DDERunning, true},
      {"the Macro window", &MacroRunning, true},
  };
  for (const Model& m : models) {
    for (const Road& r : roads) {
      ui.showsWindows = r.showsWindows;
      said.clear();
      ScopedValue<Boolean> running(r.flag ? *r.flag : QuietMode, r.flag ? true : QuietMode);
      Solve(m.lines);
      EXPECT_NE(ErrorNo, CancelledError) << r.what;
      EXPECT_EQ(GetMessageText(ErrorNo), m.message) << r.what;
      for (const std::string& s : said) EXPECT_EQ(s.find("Window?"), std::string::npos) << r.what << ": " << s;
      ClearErrorState();
    }
  }
}

}  // namespace nobody_to_answer_test
