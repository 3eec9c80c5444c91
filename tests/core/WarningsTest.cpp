/*
 * Tests which warnings enter the warning list, in what wording and order, and which are dropped. A
 * warning takes its context from globals: the current equation, the function being compiled, the
 * table run and the macro state. Lines and WarningEqnList run in parallel, so a line without an
 * equation still needs an entry, and several tests check that the two stay aligned. The last tests
 * follow a warning through the compile environment and the sink, which decide whether it reaches
 * the list at all.
 */
#include "core/Warnings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/ServiceState.h"

namespace {

class WarningsTest : public ::testing::Test {
 protected:
  // Each of these globals can change the wording of a warning or cause it to be dropped, so a
  // value left by another test would alter the lines expected here.
  void SetUp() override {
    WarningsList().SetupForWarnings();
    CurrentEquation = nullptr;
    CurrentEqnHndl = nullptr;
    CurrentFunctionNo = 0;
    EvalFunctionNo = 0;
    TableRunNo = 0;
    SolvedTableName.clear();
    MacroStart = false;
    MacroRunning = false;
    PropertyWarningsOff = false;
  }
  // The equations belong to the test body and are already freed at this point, so the list and the
  // current-equation pointers must not keep referring to them.
  void TearDown() override {
    WarningsList().SetupForWarnings();
    CurrentEqnHndl = nullptr;
    CurrentEquation = nullptr;
    CurrentFunctionNo = 0;
    TableRunNo = 0;
    SolvedTableName.clear();
  }
  std::unique_ptr<EquationRec> Eqn(const std::string& text, Integer selBeg = 1) {
    auto e = std::make_unique<EquationRec>();
    e->PEqn = text;
    e->DoWarning = true;
    e->SelBeg = selBeg;
    // The end lies just behind the text: X=1 starting at 1 ends at 4.
    e->SelEnd = selBeg + static_cast<Integer>(text.size());
    return e;
  }
  // Warns as the compiler would while compiling eqn (nil = no equation).
  void Warn(EquationRec* eqn, const std::string& text) {
    // The pointer stays set after the call, so a test that calls AddWarning directly afterwards
    // would still warn for this equation.
    CurrentEqnHndl = eqn;
    WarningsList().AddWarning(text);
  }
  const std::vector<std::string>& Lines() { return WarningsList().Lines; }
};

TEST_F(WarningsTest, CapAddsNoteLineThenDropsEverything) {
  auto e = Eqn("X=1");
  for (int i = 1; i <= MaxWarningLines; ++i) Warn(nullptr, "warning " + std::to_string(i));
  ASSERT_EQ(Lines().size(), 750u);
  EXPECT_EQ(Lines().back(), "warning 750");
  EXPECT_EQ(WarningLineCount, 750);

  // The first warning above the limit is replaced by the note, which gets an empty entry of its
  // own. Lines, entries and the count thus stop at 751, whatever follows.
  Warn(nullptr, "warning 751");
  ASSERT_EQ(Lines().size(), 751u);
  EXPECT_EQ(Lines().back(), "Additional warnings are not displayed...");
  EXPECT_EQ(WarningsList().WarningEqnList.size(), 751u);
  EXPECT_EQ(WarningsList().WarningEqnList.back(), nullptr);

  Warn(nullptr, "warning 752");
  Warn(e.get(), "of an equation");
  EXPECT_EQ(Lines().size(), 751u);
  EXPECT_EQ(WarningLineCount, 751);
  EXPECT_TRUE(WarningsPending);
}

TEST_F(WarningsTest, DuplicatesAreNotListedTwice) {
  auto a = Eqn("X=1", 1), b = Eqn("Y=2", 10);
  Warn(nullptr, "Value out of range");
  Warn(nullptr, "VALUE OUT OF RANGE");  // no equation: case is ignored
  Warn(a.get(), "Value out of range");  // same text from an equation
  // The same text from a second equation is dropped, and the line stays with the equation that
  // gave it first, here b.
  Warn(b.get(), "Guess moved");
  Warn(a.get(), "Guess moved");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Value out of range", "Guess moved"}));
  // Lines and entries stay aligned; the line without an equation has an empty entry.
  ASSERT_EQ(WarningsList().WarningEqnList.size(), 2u);
  EXPECT_EQ(WarningsList().WarningEqnList[0], nullptr);
  EXPECT_EQ(WarningsList().WarningEqnList[1]->theEqnHndl, b.get());
}

TEST_F(WarningsTest, LinesWithoutEquationDoNotReplaceEachOther) {
  Warn(nullptr, "first");
  Warn(nullptr, "second");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(WarningsTest, SameEquationReplacesItsLineOutsideFunctions) {
  auto a = Eqn("X=1", 1), b = Eqn("Y=2", 10);
  Warn(a.get(), "a first");
  Warn(b.get(), "b");
  a->CountUse = 7;
  a->IterationNo = 5;
  // Outside functions an equation has one line: the new warning removes the old one and goes to
  // the end, behind b. Its entry takes the iteration number, and the equation's CountUse of 7 is
  // kept as CountUseWarning.
  Warn(a.get(), "a second");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"b", "a second"}));
  const TWarningInfo& info = *WarningsList().WarningEqnList[1];
  EXPECT_EQ(info.theEqnHndl, a.get());
  EXPECT_EQ(info.SelBeg, 1);
  EXPECT_EQ(info.SelEnd, 4);
  EXPECT_EQ(info.theIterationNo, 5);
  EXPECT_EQ(a->Extras().CountUseWarning, 7);
}

TEST_F(WarningsTest, InsideFunctionOtherTextsStaySameTextMovesToEnd) {
  auto a = Eqn("f=x", 1), b = Eqn("g=y", 10);
  CurrentFunctionNo = 3;
  Warn(a.get(), "one");
  Warn(a.get(), "two");
  Warn(b.get(), "other");
  // Inside a function only the line with the same text is replaced, so two stays and one moves
  // from the front to the end.
  Warn(a.get(), "one");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"two", "other", "one"}));
  EXPECT_EQ(WarningsList().WarningEqnList[2]->theFuncOpen, 3);
}

TEST_F(WarningsTest, RunPrefixAndReplacementAcrossRuns) {
  struct Case {
    const char* tableName;
    std::vector<std::string> expected;
  } cases[] = {
      // Without a table name the run-3 line is recognised as another run's and stays.
      {"", {"Run 3: hot", "Run 4: hot"}},
      // With a name the line is not recognised as a run's: replaced.
      {"Table 1", {"Table 1, Run 4: hot"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tableName);
    WarningsList().SetupForWarnings();
    auto a = Eqn("T=300");
    SolvedTableName = c.tableName;
    TableRunNo = 3;
    Warn(a.get(), "hot");
    TableRunNo = 4;
    // Same equation and same text, but another run. The outcome depends on whether the existing
    // line begins in the form used without a table name.
    Warn(a.get(), "hot");
    EXPECT_EQ(Lines(), c.expected);
  }
}

TEST_F(WarningsTest, LongLinesStayWhole) {
  // 3 + 297 = 300 characters, longer than the 255 that a length held in one byte could count.
  const std::string path = "C:\\" + std::string(297, 'p');
  const std::string named = "The file " + path + " could not be opened.";
  struct Case {
    const char* what;
    Integer runNo;
    std::string text, expected;
  } cases[] = {
      {"prefixed past 255", 12, std::string(255, 'w'), "Run 12: " + std::string(255, 'w')},
      {"naming a 300-character path", 0, named, named},
      {"prefixed, naming a 300-character path", 3, named, "Run 3: " + named},
  };
  ASSERT_EQ(path.size(), 300u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WarningsList().SetupForWarnings();
    TableRunNo = c.runNo;
    AddWarning(c.text);
    EXPECT_EQ(Lines(), std::vector<std::string>{c.expected});
  }
}

TEST_F(WarningsTest, DroppedWarnings) {
  auto quiet = Eqn("X=1");
  quiet->DoWarning = false;
  Warn(quiet.get(), "not shown");
  PropertyWarningsOff = true;
  Warn(nullptr, "auxiliary");
  PropertyWarningsOff = false;
  MacroRunning = true;  // goes to the macro log (closed here): dropped
  Warn(nullptr, "macro");
  MacroRunning = false;
  // A dropped warning must leave no trace: no line, no pending flag and no change in the count.
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(WarningsPending);
  EXPECT_EQ(WarningLineCount, 0);
}

TEST_F(WarningsTest, GeneratedEquationsGetEmptyEntries) {
  auto generated = Eqn("~X=1", 1), odd = Eqn("X~=1", 5);
  Warn(generated.get(), "g");
  Warn(odd.get(), "o");
  ASSERT_EQ(WarningsList().WarningEqnList.size(), 2u);
  ASSERT_NE(WarningsList().WarningEqnList[0], nullptr);
  // A text beginning with ~ gets an entry whose equation is null, while a ~ further on gives no
  // entry object at all. Code reading the list has to check both levels.
  EXPECT_EQ(WarningsList().WarningEqnList[0]->theEqnHndl, nullptr);
  EXPECT_EQ(WarningsList().WarningEqnList[1], nullptr);
}

TEST_F(WarningsTest, ClearWarningsAfterChangesNothing) {
  auto a = Eqn("X=1");
  Warn(nullptr, "one");
  Integer saved = WarningLineCount;
  Warn(a.get(), "trial");
  // The line added after the saved count stays, so the list and the count are the same as before
  // the call.
  WarningsList().ClearWarningsAfter(saved);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "trial"}));
  EXPECT_EQ(WarningLineCount, 2);
}

TEST_F(WarningsTest, OldWarningLinesOnlyForEquationsStillInTheModel) {
  BlockRec block;
  auto a = Eqn("X=1", 1), b = Eqn("Y=2", 10), gone = Eqn("Z=3", 20);
  // Only a and b are linked into a block; the third equation stands for one that has left the
  // model.
  block.FirstEqnHndl = a.get();
  a->NextEqn = b.get();
  BlockList.push_back(&block);
  a->IterationNo = 2;
  b->IterationNo = 4;
  gone->IterationNo = 1;
  Warn(a.get(), "early");
  Warn(b.get(), "final");
  Warn(gone.get(), "freed");
  // a warned at iteration 2 and has now reached 4, so its line is old. b warned at 4 and is still
  // there. The third would count as old too, but is not in a block. What remains is index 0,
  // counted from zero.
  a->CountUse = 4;
  b->CountUse = 4;
  gone->CountUse = 9;
  std::vector<Integer> old = WarningsList().OldWarningLines();
  // The block and the equations are locals of this test, so the global list and the links are
  // cleared before any of them is destroyed.
  BlockList.pop_back();
  block.FirstEqnHndl = nullptr;
  a->NextEqn = nullptr;
  EXPECT_EQ(old, (std::vector<Integer>{0}));
}

TEST_F(WarningsTest, CompileEnvironmentRoutesToTheListThroughTheSink) {
  // The sink is a global function pointer and is reset before the check, so that it does not
  // affect later tests.
  WarningSink = &AddWarningToList;
  CompileEnv().AddWarning("routed");
  WarningSink = nullptr;
  EXPECT_EQ(Lines(), (std::vector<std::string>{"routed"}));
}

// An environment of the program, which leaves warnings to the list.
class ProgramEnvironment : public TCompileEnvironment {
 public:
  // The answer decides the route: with false AddWarning passes the text on to the list, with true
  // it stays in the environment's own Warnings.
  Boolean KeepsWarnings() override { return false; }
};

TEST_F(WarningsTest, AddWarningReachesTheListUnlessATestEnvironmentKeepsIt) {
  TCompileEnvironment keeping;
  ProgramEnvironment program;
  struct Case {
    const char* what;
    TCompileEnvironment* installed;
    Boolean sink;
    Boolean listed;
  } cases[] = {
      {"headless default", nullptr, false, true},
      {"program's environment", &program, false, true},
      {"test's environment", &keeping, false, false},
      {"test's environment with a sink to the list", &keeping, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WarningsList().SetupForWarnings();
    // Both environments are shared by the cases, so texts kept in one case would otherwise show up
    // in the next.
    keeping.Warnings.clear();
    program.Warnings.clear();
    SetCompileEnvironment(c.installed);
    // A sink takes precedence over an environment that keeps its warnings: the text goes to the
    // list and keeping.Warnings stays empty.
    if (c.sink) WarningSink = &AddWarningToList;
    AddWarning(std::string(300, 'w'));
    WarningSink = nullptr;
    // The environments are local objects, so the global pointer is cleared in each round and does
    // not outlive them.
    SetCompileEnvironment(nullptr);
    const std::vector<std::string> whole{std::string(300, 'w')};
    EXPECT_EQ(Lines(), c.listed ? whole : std::vector<std::string>{});
    EXPECT_EQ(keeping.Warnings, c.listed ? std::vector<std::string>{} : whole);
    EXPECT_TRUE(program.Warnings.empty());
  }
  // Nothing installed any more: the list again.
  WarningsList().SetupForWarnings();
  AddWarning("after");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"after"}));
}

}  // namespace
