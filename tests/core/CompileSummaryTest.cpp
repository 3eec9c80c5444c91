/*
 * Checks the sentences a compile reports, the degrees of freedom behind them, and the calls that
 * carry solved values into guesses or reset guesses and limits. The code under test works on
 * program globals, so a fixture puts them in a known state before a test and disposes of the model
 * after it. Small builders append variables and equations to blocks, and tests then set counters
 * such as NAlphaVar or NIns straight on the block. CompileDegreesOfFreedom is a by-product of
 * building the text, so it is read after the call to Summary.
 */
#include "core/CompileSummary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"

namespace fs = std::filesystem;

namespace {

// Pre-increments NVars before storing, so variable slots count from 1 and the last one is
// Variable[NVars]; tests rely on this when they address a variable by number. The block's array
// holds the pointer to the new record, and the returned reference lets a test adjust further
// fields.
VariableRec& AddVar(BlockRec& block, const char* name, Extended value = NotSetValue,
                    SmallInt inUse = 1) {
  auto* v = new VariableRec;
  v->Name = name;
  v->Value = value;
  v->InUse = inUse;
  block.Variable[++block.NVars] = v;
  return *v;
}

// Appends at the tail, so the list keeps the order of the calls. The first equation has no
// predecessor and becomes the head instead of being linked; NEqns grows with the list because the
// summary tests depend on that count.
void AddEqn(BlockRec& block, const std::string& text, bool diagram = false) {
  auto* e = new EquationRec;
  e->PEqn = text;
  e->isDiagramEqn = diagram;
  if (block.LastEqnHndl)
    block.LastEqnHndl->NextEqn = e;
  else
    block.FirstEqnHndl = e;
  block.LastEqnHndl = e;
  ++block.NEqns;
}

void AddEqns(BlockRec& block, int n) {
  for (int i = 0; i < n; ++i) AddEqn(block, "x" + std::to_string(i) + "=1");
}

class CompileSummaryTest : public ::testing::Test {
 protected:
  // Both ticks start at 1000, so a test that leaves them alone gets a compile time of .0 sec;
  // tests that need a duration move CompileEndTick only.
  void SetUp() override {
    savedDefaults_ = ActiveDefaultVarInfo;
    savedProgramFolder_ = ProgramFolder;
    ResetServiceState();
    ClearErrorState();
    SetDecimalSeparator('.');
    CreateMainBlock();
    UserLanguageAbbrev = "ENU";
    CompileStartTick = 1000;
    CompileEndTick = 1000;
    DiagramInputCount = 0;
    UnderspecifiedNotReported = false;
    DiagramVisibleInputItems = nullptr;
  }
  // Puts back the two globals saved in SetUp and clears the diagram callback, which would
  // otherwise stay installed for the next test. The folder is removed only if UseFrench made one,
  // since tempDir_ is empty in the other tests.
  void TearDown() override {
    DisposeAllModelRecords();
    ActiveDefaultVarInfo = savedDefaults_;
    ProgramFolder = savedProgramFolder_;
    UserLanguageAbbrev.clear();
    DiagramVisibleInputItems = nullptr;
    DiagramInputCount = 0;
    ResetServiceState();
    ClearErrorState();
    if (!tempDir_.empty()) fs::remove_all(tempDir_);
  }

  // A program folder holding ZOV.FRA, with the language set to French.
  void UseFrench() {
    // The process id in the folder name keeps test processes running at the same time from
    // deleting each other's folder.
    tempDir_ = fs::temp_directory_path() / ("zov-summary-" + std::to_string(getpid()));
    fs::create_directories(tempDir_);
    // The unnamed stream is destroyed at the end of the statement, so the file is closed and on
    // disk before the program folder points to it.
    std::ofstream(tempDir_ / "ZOV.FRA") << "\n";
    ProgramFolder = tempDir_.string();
    UserLanguageAbbrev = "FRA";
  }

  BlockRec& Main() { return *MainBlock; }
  // Sets inUse and inEqnWindow because guess updates skip a block not in use and resets skip one
  // outside the Equations window. A test that wants a skipped block turns one of the flags off
  // again.
  BlockRec& Module(const char* name, bool subprogram) {
    BlockRec* b = NewBlockRec();
    b->Name = name;
    b->isSubProgram = subprogram;
    b->inUse = true;
    b->inEqnWindow = true;
    return *b;
  }

  // The parametric argument is the number of variables set in the table; it appears in the text
  // and is also subtracted from the degrees of freedom.
  std::string Summary(const BlockRec& block, Integer parametric = 0) {
    std::string text;
    CompileSummaryText(block, parametric, text);
    return text;
  }

  DefaultVarArray savedDefaults_;
  std::string savedProgramFolder_;
  fs::path tempDir_;
};

// ---- sentences ---------------------------------------------------------------------

TEST_F(CompileSummaryTest, MainProgramVerdicts) {
  struct Case {
    const char* label;
    int equations, variables, parametric;
    Cardinal ms;
    Integer dof;
    const char* text;
  };
  // Degrees of freedom are variables minus equations minus whatever else sets a variable: 4 - 3 -
  // 1 = 0 in the first row. Zero gives the success text, a positive result underspecified and a
  // negative one overspecified. The last row shows that counts of 0 are worded as one.
  const std::vector<Case> cases = {
      {"balanced with table", 3, 4, 1, 1234, 0,
       "There are 3 equations and 4 variables with 1 set in the Parametric table.  No syntax "
       "errors were detected.  Compilation time: 1.2 sec"},
      {"underspecified", 2, 3, 0, 0, 1,
       "There are 2 equations and 3 variables.  The problem is underspecified and cannot be "
       "solved."},
      {"overspecified", 3, 2, 0, 0, -1,
       "There are 3 equations and 2 variables.  The problem is overspecified and cannot be "
       "solved."},
      {"no equation opens with the singular", 0, 0, 0, 50, 0,
       "There is one equation and one variable.  No syntax errors were detected.  Compilation "
       "time: .0 sec"},
  };
  for (const Case& c : cases) {
    // A new main block per case keeps equations from adding up across rows. Main() is evaluated
    // afresh after it, so no reference to the previous block is used.
    CreateMainBlock();
    AddEqns(Main(), c.equations);
    // The variable count in the text comes from this counter and not from variable records; none
    // are added here.
    Main().NAlphaVar = c.variables;
    CompileEndTick = CompileStartTick + c.ms;
    EXPECT_EQ(Summary(Main(), c.parametric), c.text) << c.label;
    EXPECT_EQ(CompileDegreesOfFreedom, c.dof) << c.label;
  }
  // An underspecified or overspecified verdict is text only and raises no error number.
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(CompileSummaryTest, ClausesNameWhatFixesTheVariables) {
  AddEqns(Main(), 3);
  // Imports are found by looking through the variables for InUseImported, so this one needs a real
  // record. The next variable has an ordinary InUse of 1 and adds nothing to that clause.
  AddVar(Main(), "a", 1, InUseImported);
  AddVar(Main(), "b", 1, 1);
  Main().NAlphaVar = 9;
  Main().NEqnIntegralVars = 2;
  DiagramInputCount = 2;
  // The callback answers 4 while DiagramInputCount is 2. The English clause prints 2, so it takes
  // the counter and not the callback.
  DiagramVisibleInputItems = [] { return Integer(4); };
  EXPECT_EQ(Summary(Main(), 1),
            "There are 3 equations and 9 variables with 2 variables used for integration and 1 "
            "set with $IMPORT and 2 set in the Diagram and 1 set in the Parametric table.  No "
            "syntax errors were detected.  Compilation time: .0 sec");
  // 9 variables less 3 equations, 2 integrated, 1 imported, 2 from the diagram and 1 from the
  // table leave 0.
  EXPECT_EQ(CompileDegreesOfFreedom, 0);

  // Without "Use input from Diagram" the clause goes but the inputs still count,
  // and an underspecified model is told where the inputs are turned on.
  UseDiagramInput = false;
  Main().NEqnIntegralVars = 1;
  Main().doComplex = true;
  EXPECT_EQ(Summary(Main(), 0),
            "There are 3 equations and 9 variables in complex number mode with 1 variable used "
            "for integration and 1 set with $IMPORT.  The problem is underspecified and cannot be "
            "solved.  The Diagram's inputs are not in use: see \"Use input from Diagram\" in the Solve "
            "Table dialog.");
  // In order: 3 equations, 2 diagram inputs, 1 integration variable and 1 import, which leaves 2
  // and therefore the underspecified text.
  EXPECT_EQ(CompileDegreesOfFreedom, 9 - 3 - 2 - 1 - 1);
}

TEST_F(CompileSummaryTest, ModulesAndSubprograms) {
  struct Case {
    bool subprogram;
    int equations;
    const char* text;
  };
  // With 3 variables besides the inputs, 3 equations give zero degrees of freedom, yet for a block
  // without outputs that is reported as missing equations. The overspecified sentence says Module
  // even for a subprogram, as the last row pins down.
  const std::vector<Case> cases = {
      {false, 3,
       "There are 3 equations and 3 variables.  Module Pump is missing one or more equations "
       "since it currently does not have any outputs."},
      {true, 3,
       "There are 3 equations and 3 variables.  Subprogram Pump is missing one or more "
       "equations since it currently does not have any outputs."},
      {true, 2,
       "There are 2 equations and 3 variables.  Subprogram Pump is underspecified and cannot be "
       "solved."},
      {false, 2,
       "There are 2 equations and 3 variables.  Module Pump is underspecified and cannot be "
       "solved."},
      {true, 4,
       "There are 4 equations and 3 variables.  Module Pump is overspecified and cannot be "
       "solved."},
  };
  for (const Case& c : cases) {
    // Blocks named Pump pile up over the loop, as do the imports in the main program. This does no
    // harm because Summary is handed the block itself and does not look it up by name.
    BlockRec& m = Module("Pump", c.subprogram);
    AddEqns(m, c.equations);
    m.NIns = 2;
    m.NAlphaVar = 5;  // 3 besides the inputs
    // Imports of the main program do not count for a module.
    AddVar(Main(), "imp", 1, InUseImported);
    EXPECT_EQ(Summary(m), c.text);
    EXPECT_EQ(CompileDegreesOfFreedom, 3 - c.equations);
  }
}

// In min/max mode 14 - 2 = 12 degrees exceed the limit of ten and the message replaces the whole
// summary. With 5 - 2 = 3 the counts are printed and the text stops there, trailing blanks
// included, without a verdict.
TEST_F(CompileSummaryTest, MinMaxAndSuppressedUnderspecification) {
  AddEqns(Main(), 2);
  Main().NAlphaVar = 14;  // 12 degrees of freedom
  MinMaxMode = true;
  EXPECT_EQ(Summary(Main()),
            "Minimization or maximization is possible only with ten or fewer degrees of freedom.");
  Main().NAlphaVar = 5;
  EXPECT_EQ(Summary(Main()), "There are 2 equations and 5 variables.  ");
  EXPECT_EQ(CompileDegreesOfFreedom, 3);

  MinMaxMode = false;
  // With this flag the same 3 degrees of freedom lead to the success text and a compile time
  // instead of the underspecified sentence.
  UnderspecifiedNotReported = true;
  CompileEndTick = CompileStartTick + 12345;
  EXPECT_EQ(Summary(Main()),
            "There are 2 equations and 5 variables.  No syntax errors were detected.  Compilation "
            "time: 12.3 sec");
}

// Tenths are cut off, not rounded, so 199 ms reads .1, and a zero before the decimal mark is
// dropped. The subtraction is unsigned: from 0xFFFFFC18, which is 1000 below the wrap, to 234 is
// 1234 ms.
TEST_F(CompileSummaryTest, TimeTextUsesTenthsAndTheDecimalMark) {
  struct Case {
    Cardinal ms;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{1234, "1.2"}, {50, ".0"}, {0, ".0"}, {199, ".1"},
                                          {61000, "61.0"}})
    EXPECT_EQ(CompileTimeText(5000, 5000 + c.ms), c.text) << c.ms;
  // A tick counter that wrapped between start and end.
  EXPECT_EQ(CompileTimeText(0xFFFFFC18u, 234u), "1.2");
  SetDecimalSeparator(',');
  EXPECT_EQ(CompileTimeText(0, 1234), "1,2");
  SetDecimalSeparator('.');
}

// Accented letters are single bytes here. The literals are split after \xE9 where an "e" follows,
// because a hex escape would otherwise take that letter as another digit. Some sentences stay
// English inside the French text, and the expected strings hold that mixture exactly.
TEST_F(CompileSummaryTest, FrenchSentences) {
  UseFrench();
  ASSERT_TRUE(SummaryInFrench());
  AddEqns(Main(), 3);
  Main().NAlphaVar = 4;
  CompileEndTick = CompileStartTick + 1234;
  EXPECT_EQ(Summary(Main(), 1),
            "Il y a 3 \xE9quations et 4 variables avec 1 fix\xE9" "e(s) dans la table "
            "param\xE9trique.  No syntax errors were detected.  Temps de compilation: 1.2 sec");

  CreateMainBlock();
  AddEqns(Main(), 2);
  Main().NAlphaVar = 3;
  EXPECT_EQ(Summary(Main()),
            "Il y a 2 \xE9quations et 3 variables.  Le probl\xE8me  is underspecified and cannot "
            "be solved.");
  EXPECT_EQ(CompileDegreesOfFreedom, 1);

  // The singular opening stays English; integration switches the joiner.
  CreateMainBlock();
  AddEqns(Main(), 1);
  AddVar(Main(), "a", 1, InUseImported);  // no $IMPORT clause in French
  Main().NAlphaVar = 8;
  Main().NEqnIntegralVars = 2;
  Main().doComplex = true;
  DiagramInputCount = 2;
  UseDiagramInput = false;  // the French clause ignores it and counts the items
  // Returns 3 while DiagramInputCount is 2, which separates the two sources: the French clause
  // prints 3, but the degrees of freedom below subtract 2.
  DiagramVisibleInputItems = [] { return Integer(3); };
  EXPECT_EQ(Summary(Main(), 1),
            "There is one equation and 8 variables dans le mode complexe avec 2 variables "
            "utilis\xE9" "es pour cette integration et 3 fix\xE9" "e(s) dans le diagramme et 1 "
            "fix\xE9" "e(s) dans la table param\xE9trique.  Le probl\xE8me  is underspecified "
            "and cannot be solved.");
  // 1 equation, 1 import, 2 integration variables, 1 table variable and 2 diagram inputs leave 1.
  // The import is subtracted although the French text has no clause for it.
  EXPECT_EQ(CompileDegreesOfFreedom, 8 - 1 - 1 - 2 - 1 - 2);
}

// A balanced subprogram gets the ordinary success text in French, where English reports missing
// equations. The French opening appears from two equations on; with one or none the English
// singular is used, as for Duct, which has no equations at all.
TEST_F(CompileSummaryTest, FrenchModulesEndLikeTheMainProgram) {
  UseFrench();
  BlockRec& balanced = Module("Pump", true);
  AddEqns(balanced, 1);
  balanced.NAlphaVar = 1;
  EXPECT_EQ(Summary(balanced),
            "There is one equation and une variable.  No syntax errors were detected.  Temps de "
            "compilation: .0 sec");
  BlockRec& over = Module("Fan", true);
  AddEqns(over, 3);
  over.NAlphaVar = 1;
  EXPECT_EQ(Summary(over),
            "Il y a 3 \xE9quations et une variable.  Le module Fan is overspecified and cannot be "
            "solved.");
  BlockRec& under = Module("Duct", true);
  under.NAlphaVar = 4;
  EXPECT_EQ(Summary(under),
            "There is one equation and 4 variables.  Le module Duct is underspecified and cannot "
            "be solved.");
}

TEST_F(CompileSummaryTest, FrenchNeedsTheLanguageAndTheFile) {
  UseFrench();
  EXPECT_TRUE(SummaryInFrench());
  UserLanguageAbbrev = "fra";
  EXPECT_TRUE(SummaryInFrench());
  UserLanguageAbbrev = "ENU";
  EXPECT_FALSE(SummaryInFrench());
  UserLanguageAbbrev = "F";
  EXPECT_FALSE(SummaryInFrench());
  UserLanguageAbbrev = "FRA";
  fs::remove(tempDir_ / "ZOV.FRA");
  EXPECT_FALSE(SummaryInFrench());
}

// The two plain equations count, and the expected 3 leaves room for just one of the four diagram
// equations. Two of those contain an at sign, so its mere presence in the text is not enough.
TEST_F(CompileSummaryTest, CountModelEquationsSkipsDiagramEquationsWithoutAt) {
  AddEqn(Main(), "x=1");
  AddEqn(Main(), "T=300", true);
  AddEqn(Main(), "x@=1", true);
  AddEqn(Main(), "@", true);
  AddEqn(Main(), "", true);
  AddEqn(Main(), "y=2");
  EXPECT_EQ(CountModelEquations(Main()), 3);
}

// ---- guesses and bounds ----------------------------------------------------------------

TEST_F(CompileSummaryTest, UpdateGuessesTakesValuesButNeverMarkers) {
  BlockRec& m = Main();
  VariableRec& plain = AddVar(m, "a", 5, 1);
  VariableRec& unused = AddVar(m, "b", 6, 0);
  VariableRec& notSet = AddVar(m, "c", NotSetValue, 1);
  VariableRec& notComputed = AddVar(m, "d", -9999, 1);
  VariableRec& local = AddVar(m, "e", ParNotSetValue, 1);
  VariableRec& nan = AddVar(m, "f", std::nanl(""), 1);
  // A negative value is still a value, and a known variable takes it like any other in use; -9999
  // above is refused because it is a marker, not because of its sign.
  VariableRec& known = AddVar(m, "g", -3, InUseKnown);
  for (VariableRec* v : {&plain, &unused, &notSet, &notComputed, &local, &nan, &known})
    v->Guess = 2;
  // The argument picks a block by number; 1 is the main program. The preset guess of 2 equals none
  // of the values, so an unchanged guess shows that the variable was skipped.
  UpdateGuesses(1);
  EXPECT_EQ(plain.Guess, 5);
  EXPECT_EQ(unused.Guess, 2);
  EXPECT_EQ(notSet.Guess, 2);
  EXPECT_EQ(notComputed.Guess, 2);
  EXPECT_EQ(local.Guess, 2);
  EXPECT_EQ(nan.Guess, 2);
  EXPECT_EQ(known.Guess, -3);
}

TEST_F(CompileSummaryTest, UpdateGuessesSeedsABlockCalledOnceFromTheMainProgram) {
  AddVar(Main(), "m1", 10);
  AddVar(Main(), "m2", 20);
  AddVar(Main(), "m3", -9999);
  AddVar(Main(), "m4", 40);  // the last variable is never a seed

  BlockRec& mod = Module("Pump", false);
  // One call, coming from block 0, is what allows seeding. Extra then holds the number of the
  // caller's variable: 2 leads to m2 and its 20, 3 meets the marker in m3, and 4 is the caller's
  // last variable, which is passed over.
  mod.CallNo = 1;
  mod.CalledBy = 0;
  mod.Tag = 1;
  VariableRec& seeded = AddVar(mod, "x", 7, 1);
  seeded.Extra = 2;
  VariableRec& lastSeed = AddVar(mod, "y", 7, 1);
  lastSeed.Extra = 4;
  VariableRec& markerSeed = AddVar(mod, "z", 7, 1);
  markerSeed.Extra = 3;
  VariableRec& noSeed = AddVar(mod, "w", 7, 1);
  for (VariableRec* v : {&seeded, &lastSeed, &markerSeed, &noSeed}) v->Guess = 1;

  UpdateGuesses(2);
  EXPECT_EQ(seeded.Guess, 20);
  EXPECT_EQ(lastSeed.Guess, 1);
  EXPECT_EQ(markerSeed.Guess, 1);
  EXPECT_EQ(noSeed.Guess, 1);  // a module keeps its guesses otherwise

  seeded.Guess = 1;
  // A second call makes the caller's value ambiguous, so seeding stops and the guess stays 1. The
  // argument -1 goes through all blocks.
  mod.CallNo = 2;
  UpdateGuesses(-1);
  EXPECT_EQ(seeded.Guess, 1);

  // A subprogram takes its own values; a block not in use is left alone.
  BlockRec& sub = Module("Calc", true);
  VariableRec& own = AddVar(sub, "s", 8, 1);
  own.Guess = 1;
  sub.inUse = false;
  UpdateGuesses(-1);
  EXPECT_EQ(own.Guess, 1);
  sub.inUse = true;
  UpdateGuesses(3);
  EXPECT_EQ(own.Guess, 8);

  // No expectation follows these two calls; the test requires just that they return.
  UpdateGuesses(0);
  UpdateGuesses(99);  // out of range: nothing happens
}

TEST_F(CompileSummaryTest, AutoUpdateGuessesOnlyForFlaggedBlocks) {
  VariableRec& a = AddVar(Main(), "a", 5);
  BlockRec& sub = Module("Calc", true);
  VariableRec& s = AddVar(sub, "s", 8);
  // Only this block carries the flag. The main program's variable keeps the guess of 1 it was
  // created with although its value is 5.
  sub.AutoUpdateGuesses = true;
  AutoUpdateGuesses();
  EXPECT_EQ(a.Guess, 1);
  EXPECT_EQ(s.Guess, 8);
}

TEST_F(CompileSummaryTest, ResetGuessesAndLimitsUseTheFirstLetter) {
  // Defaults are indexed by letter from 0 and case does not matter: beta and B2 both use entry 1.
  // A name that opens with an at sign uses entry 0, whatever letter comes next.
  ActiveDefaultVarInfo[0].Guess = 11;  // A
  ActiveDefaultVarInfo[0].Lower = -1;
  ActiveDefaultVarInfo[0].Upper = 1;
  ActiveDefaultVarInfo[1].Guess = 22;  // B
  ActiveDefaultVarInfo[1].Lower = -2;
  ActiveDefaultVarInfo[1].Upper = 2;

  VariableRec& at = AddVar(Main(), "@x");
  VariableRec& b = AddVar(Main(), "beta");
  BlockRec& mod = Module("Pump", false);
  VariableRec& modAt = AddVar(mod, "@y");
  VariableRec& modB = AddVar(mod, "B2");
  BlockRec& lib = Module("Lib", false);
  // External blocks and blocks outside the Equations window are left alone by both resets, even
  // when all variables are asked for.
  lib.isExternal = true;
  VariableRec& libA = AddVar(lib, "a");
  BlockRec& hidden = Module("Hidden", false);
  hidden.inEqnWindow = false;
  VariableRec& hiddenA = AddVar(hidden, "a");
  // Values unlike any default make it visible which fields a reset wrote.
  for (VariableRec* v : {&at, &b, &modAt, &modB, &libA, &hiddenA}) {
    v->Guess = 0;
    v->Lower = -100;
    v->Upper = 100;
    v->LowerVarNo = 3;
    v->UpperVarNo = 4;
  }

  ResetGuesses(2);  // the second variable of every block
  EXPECT_EQ(at.Guess, 0);
  EXPECT_EQ(b.Guess, 22);
  EXPECT_EQ(modAt.Guess, 0);
  EXPECT_EQ(modB.Guess, 22);

  ResetGuesses(0);  // all variables
  EXPECT_EQ(at.Guess, 11);
  EXPECT_EQ(modAt.Guess, 11);
  EXPECT_EQ(libA.Guess, 0);
  EXPECT_EQ(hiddenA.Guess, 0);

  // A positive number means that position in each block, zero or less all variables. Resetting
  // limits also zeroes LowerVarNo and UpperVarNo; the second variable keeps its 3 and its -100
  // until the call with -1.
  ResetLimits(1);
  EXPECT_EQ(at.Lower, -1);
  EXPECT_EQ(at.Upper, 1);
  EXPECT_EQ(at.LowerVarNo, 0);
  EXPECT_EQ(at.UpperVarNo, 0);
  EXPECT_EQ(b.Lower, -100);
  EXPECT_EQ(b.LowerVarNo, 3);
  ResetLimits(-1);
  EXPECT_EQ(modB.Lower, -2);
  EXPECT_EQ(modB.Upper, 2);
  EXPECT_EQ(modB.UpperVarNo, 0);
  EXPECT_EQ(libA.Lower, -100);
  EXPECT_EQ(hiddenA.LowerVarNo, 3);
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
