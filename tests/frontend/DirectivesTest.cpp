// The "$" directives: recognition and the switches, stop criteria, function
// settings, conditional text, unit system, tab stops, constants, reference
// states, windows, integration settings and the lists carried out later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/Directives.h"
#include "support/CompilerFixture.h"
#include "support/KeptWarnings.h"
#include "support/RecordingUi.h"
#include "support/ScopedSettings.h"
#include "tables/TableStore.h"
#include "units/UserConstants.h"

namespace {

// Stands in for the user interface: hide requests are recorded instead of carried out, the diagram
// window is shown or not as the test sets it, and the calls that refresh the editor's font
// information are counted, so a test can tell a real change from a repeated one.
class DirectiveUi : public RecordingUi {
 public:
  void HideWindow(int windowNo) override { hidden.push_back(windowNo); }
  bool DiagramWindowShown() override { return diagramShown; }
  void SetEquationFontInfo() override { ++fontInfoCalls; }
  std::vector<int> hidden;
  bool diagramShown = false;
  int fontInfoCalls = 0;
};

// A global counter, because the resetter is registered and removed as a plain function. It keeps
// its count between tests, so a test that uses it sets it to 0 first.
int steamResets = 0;
void CountSteamReset() { ++steamResets; }

// Directives act on global compiler state, so every test starts from default settings and from the
// first pass of a solve in the main program. SetUp starts the model before ResetPassState, which
// reads MainBlock, and TearDown puts the globals back before it ends the model.
class DirectivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel();
    ResetServiceState();
    ActiveFormatInfo = FormatInfoRec();
    ActiveUnitInfo = UnitInfoRec();
    ActiveStopCriteria = StopCriteriaRec();
    IntegralStepInfo = IntegralStepInfoRec();
    ResetPassState();
    ConstantsList.clear();
    CompileEnv().Warnings.clear();
  }
  void TearDown() override {
    // Also points CurrentBlock back at MainBlock, so that a block entered by the test is no longer
    // current when the model ends.
    ResetPassState();
    for (Integer k = 0; k < MaxWindowNo; ++k) {
      ShowWindowFlags[k] = HideWindowFlags[k] = false;
      ShowWindowNames[k].clear();
    }
    CloseAllTableStores();
    ConstantsList.clear();
    CompileEnv().Warnings.clear();
    // Done after every test, though only the unit system test registers the counter, so that test
    // needs no clean-up of its own.
    RemoveSteamCacheResetter(CountSteamReset);
    // Some tests switch the imaginary unit to 'i' or the decimal mark to ','. Both are globals
    // that would change how later tests read their text.
    ImaginaryUnitChar = 'j';
    SetDecimalSeparator('.');
    ResetServiceState();
    EndCompilerModel();
  }
  // Puts back the state that belongs to one compile: pass number, current function and block,
  // conditional stack, collected lists, trace and error. It leaves variables, units, format
  // settings and constants alone, so a test can call it between cases and keep the variables it
  // has set up.
  static void ResetPassState() {
    CompilePassNo = 1;
    SecondPassRequested = false;
    CompileOnly = false;
    CurrentFunctionNo = 0;
    CurrentBlock = MainBlock;
    ConditionalActive = true;
    ConditionalStack.clear();
    DoLastPresent = InDoLastSection = false;
    DoLastStatements.reset();
    SaveLookupList.clear();
    SaveLookupObjects.clear();
    CopyToLookupList.clear();
    ExportList.clear();
    BookMarkList.clear();
    ReferenceStateList.clear();
    TracedCount = 0;
    TracedVarNos.clear();
    TraceHistory.clear();
    TraceHistoryLimit = 1000;
    ClearErrorState();
  }

  // The statement through the directive processor; true when consumed.
  bool Run(const std::string& statement) {
    // The result says only whether the statement was claimed, not whether it succeeded: an
    // unmatched $ENDIF returns true and sets ErrorNo 682, while $UNITSYSTEM inside a function
    // returns false and sets 815. Tests therefore check ErrorNo separately.
    std::string line = statement;
    Boolean handled = false;
    ProcessDirective(line, handled);
    return handled;
  }
  // A function being defined, as the definition handler leaves it.
  FunctionRec& DefineFunction(const char* name, Integer outputs = 0) {
    // A CurrentFunctionNo other than 0 is what sends directives such as $PRIVATE and $ARRAYS to
    // the function entry instead of the block. Setting it back to 0 returns to the main program,
    // as the table data test does.
    auto* f = new FunctionRec;
    f->Name = name;
    f->NOuts = outputs;
    FunctionTable[1] = f;
    NFunctions = 1;
    CurrentFunctionNo = 1;
    return *f;
  }
  // A block with subprogram false plays the part of a module. The block stays current until the
  // test or ResetPassState selects another one.
  BlockRec* EnterBlock(const char* name, bool subprogram, bool external = false) {
    BlockRec* block = FindOrAddBlock(name);
    block->isSubProgram = subprogram;
    block->isExternal = external;
    CurrentBlock = block;
    return block;
  }
  // AddVariable gets no block argument, so the main block is made current first. Variables are
  // numbered from 1 and a new one goes to the end, which is why NVars is its index; this holds
  // only for a name the block does not have yet.
  VariableHndl AddMainVariable(const char* name) {
    CurrentBlock = MainBlock;
    AddVariable(name);
    return MainBlock->Variable[MainBlock->NVars];
  }
  // Gives an empty text when nothing was shown, so a missing alert fails the comparison instead of
  // reading the back of an empty vector.
  std::string LastAlert() const { return ui_.texts.empty() ? "" : ui_.texts.back(); }

  // The order of these members matters: scoped_ refers to ui_, so ui_ is built before it and
  // destroyed after it. All of them outlive TearDown, which therefore still runs with the
  // recording interface in place.
  ScopedActiveSettings settings_;
  DirectiveUi ui_;
  ScopedUiHost scoped_{ui_};
  ScopedKeptWarnings keptWarnings_;
};

// ---- recognition and switches -----------------------------------------------------------------

TEST_F(DirectivesTest, SwitchWordsTakeOnlyOnOrOffAfterABlank) {
  EXPECT_TRUE(Run("  $WARNINGS OFF  "));
  EXPECT_FALSE(ActiveFormatInfo.ShowWarnings);
  EXPECT_TRUE(Run("$WARN"));  // consumed, nothing changes
  EXPECT_FALSE(ActiveFormatInfo.ShowWarnings);
  // A word that is neither ON nor OFF is still consumed and leaves the switch as it was.
  EXPECT_TRUE(Run("$WARN maybe"));
  EXPECT_FALSE(ActiveFormatInfo.ShowWarnings);
  // Blanks inside the switch word are ignored, so "o n" counts as ON, and the directive word is
  // matched in any case.
  EXPECT_TRUE(Run("$warnings o n"));
  EXPECT_TRUE(ActiveFormatInfo.ShowWarnings);

  // Switched on first, so that the check after OFF sees a change whatever the default is.
  Run("$LOCAL ON");
  Run("$LOCAL OFF");
  EXPECT_FALSE(ActiveFormatInfo.ShowLocal);
  Run("$CHECKUNITS OFF");
  EXPECT_FALSE(CheckNewEquationUnits);
  Run("$CHECKUNITS AUTOOFF");
  EXPECT_FALSE(ActiveFormatInfo.AutoCheckUnits);
  Run("$AUTOSETUNITS OFF");
  EXPECT_FALSE(ActiveFormatInfo.DoAutoSetUnits);
  Run("$SUMROW ON");
  EXPECT_TRUE(ActiveFormatInfo.ShowSum);
  Run("$UPDATE");
  EXPECT_TRUE(MainBlock->AutoUpdateGuesses);
  Run("$PRIVATE");  // the main program has no privacy
  EXPECT_FALSE(MainBlock->isPrivate);
  EXPECT_EQ(ErrorNo, 0);
  // A global of its own that neither ResetPassState nor SetUp touches, so the OFF above is undone
  // by hand.
  CheckNewEquationUnits = true;
}

// A directive word must match as a whole, so "$IFX" is not taken for $IF, and "$SAVELOOKUP"
// without its argument is not claimed either. "$REAL x" is refused here, while the complex mode
// test sees it consumed after $COMPLEX ON. Declining a line is no error, so ErrorNo stays 0.
TEST_F(DirectivesTest, StatementsThatAreNoDirectiveOfThisProcessorStayUnhandled) {
  for (const char* line : {"x = 1", "$FOO 3", "$SAVELOOKUP", "$SAVEFILE x", "$REAL x", "$IFX"}) {
    EXPECT_FALSE(Run(line)) << line;
    EXPECT_EQ(ErrorNo, 0) << line;
  }
}

// ---- stop criteria ---------------------------------------------------------------------------

TEST_F(DirectivesTest, StopCriteriaReadTheirWordsAndRefuseWhatTheyCannotHold) {
  // Blanks around "=" are allowed, and words may be parted by a comma or by a blank, as the next
  // directive shows.
  Run("$STOPCRIT ITER = 500, RES=1E-8");
  EXPECT_EQ(ActiveStopCriteria.Iterations, 500);
  EXPECT_EQ(ActiveStopCriteria.ResidTol, 1E-8L);
  EXPECT_TRUE(ui_.texts.empty());

  Run("$STOPCRITERIA VAR=1e-7 TIME=60");
  EXPECT_EQ(ActiveStopCriteria.VarChangeTol, 1E-7L);
  EXPECT_EQ(ActiveStopCriteria.Time, 60);

  // Each line breaks one rule: a missing "=", a count too large for the 16-bit iteration field, a
  // count of 0, a value that is no number, and a number with a letter left over at its end.
  struct Case {
    const char* line;
  } refused[] = {{"$STOPCRIT ITER 500"}, {"$STOPCRIT ITER=70000"}, {"$STOPCRIT ITER=0"},
                 {"$STOPCRIT RES=abc"}, {"$STOPCRIT VAR=1E-7x"}};
  for (const Case& c : refused) {
    ui_.texts.clear();
    Run(c.line);
    EXPECT_EQ(LastAlert(), "Syntax error in the $StopCriteria directive.\nForm: $StopCriteria ITER=n RES=x VAR=x TIME=n")
        << c.line;
    EXPECT_EQ(ErrorNo, 0) << c.line;
  }
  // The values of the two accepted lines must have survived all the refused ones.
  EXPECT_EQ(ActiveStopCriteria.Iterations, 500);
  EXPECT_EQ(ActiveStopCriteria.ResidTol, 1E-8L);
  EXPECT_EQ(ActiveStopCriteria.VarChangeTol, 1E-7L);
  EXPECT_EQ(ActiveStopCriteria.Time, 60);
}

// A word that cannot be read leaves its field as it was and is said once;
// the words after it are still read, and so are those before it.
TEST_F(DirectivesTest, StopCriteriaReadEveryWordPastOneThatCannotBeRead) {
  struct Case {
    const char* line;
    SmallInt iterations;
    Extended residual, change;
    Integer time;
    // One alert for each setting that cannot be read, not for each word: "RES 1E-4" lacks its "="
    // and costs a single alert. With ITER=0 before it the last case gives 2, while its VAR=1E-3 is
    // still stored.
    std::size_t alerts;
  } cases[] = {
      {"$STOPCRIT ITER 500, RES=1E-8", 250, 1E-8L, 1E-9L, 60, 1},
      {"$STOPCRIT ITER=200 RES=abc TIME=5", 200, 1E-6L, 1E-9L, 5, 1},
      {"$STOPCRIT VAR=1E-3 ITER=0 RES 1E-4", 250, 1E-6L, 1E-3L, 60, 2},
  };
  for (const Case& c : cases) {
    // The starting values differ from every number in the case lines, so a field that was left
    // alone cannot be confused with one that was written.
    ActiveStopCriteria = StopCriteriaRec();
    ActiveStopCriteria.Iterations = 250;
    ActiveStopCriteria.ResidTol = 1E-6L;
    ActiveStopCriteria.VarChangeTol = 1E-9L;
    ActiveStopCriteria.Time = 60;
    ui_.texts.clear();
    Run(c.line);
    EXPECT_EQ(ActiveStopCriteria.Iterations, c.iterations) << c.line;
    EXPECT_EQ(ActiveStopCriteria.ResidTol, c.residual) << c.line;
    EXPECT_EQ(ActiveStopCriteria.VarChangeTol, c.change) << c.line;
    EXPECT_EQ(ActiveStopCriteria.Time, c.time) << c.line;
    EXPECT_EQ(ui_.texts.size(), c.alerts) << c.line;
    EXPECT_EQ(ErrorNo, 0) << c.line;
  }
}

// Every syntax message of a directive shows the directive's form on a second
// line, whether it is an alert shown at once or an error left for the compile.
TEST_F(DirectivesTest, EverySyntaxMessageShowsTheFormOfItsDirective) {
  // Fluid$ gets a known value so that the only thing wrong with "$IF Fluid$" below is the missing
  // comparison. Without a value the directive could fail for another reason, as error 684 in the
  // string condition test shows.
  VariableHndl fluid = AddMainVariable("Fluid$");
  fluid->isStringVar = true;
  fluid->Value = InternString("r134a");
  fluid->InUse = InUseKnown;
  struct Case {
    const char* line;
    const char* message;
    const char* form;
  } cases[] = {
      {"$STOPCRIT ITER 500", "Syntax error in the $StopCriteria directive.", "$StopCriteria ITER=n RES=x VAR=x TIME=n"},
      {"$TABSTOPS 1 X", "Syntax error in the TABSTOPS directive.", "$TabStops p1 p2 ... [IN / CM]"},
      {"$INTEGRALAUTOSTEP MIN", "Syntax error in the $INTEGRALAUTOSTEP directive.",
       "$IntegralAutoStep VARY=n MIN=n MAX=n REDUCE=x INCREASE=x (or FIXED=n), RICHARDSON=ON / OFF"},
      {"$OPENLOOKUP 'a.lkt' /RENAME", "Syntax error in the /RENAME= option of the $OPENLOOKUP directive.",
       "$OpenLookup 'file' [S$] [/FORMAT=...] [/RENAME=...]"},
      {"$OPENLOOKUP 'a.lkt' /FORMAT", "Syntax error in the /FORMAT= option of the $OPENLOOKUP directive.",
       "$OpenLookup 'file' [S$] [/FORMAT=...] [/RENAME=...]"},
      {"$CONSTANT g#", "Unrecognized format for the $CONSTANT directive.",
       "$Constant name = value [units [value2 [units2]]]"},
      {"$REFERENCE R134a", "Unrecognized format for the $REFERENCE directive.", "$Reference fluid state"},
      {"$IF Fluid$", "Unrecognized format for the $IF StringVariable$= directive.", "$If S$='text'"},
      {"$IF TABLERUN#", "Unrecognized $IF directive: $IF TABLERUN#", "$If TableRun#=n (or <n, >n)"},
      {"$IFNOT UNITSYSTEM", "Unrecognized $IF directive: $IFNOT UNITSYSTEM", "$IfNot UnitSystem(word)"},
  };
  for (const Case& c : cases) {
    // Clears the error and the open $IF of the case before, but keeps Fluid$, since variables are
    // not part of the pass state.
    ResetPassState();
    ui_.texts.clear();
    Run(c.line);
    // A directive reports in one of two ways: an alert shown at once or an error number left for
    // the compile. The alert is taken when there is one, otherwise the message of ErrorNo, so one
    // table covers both ways.
    const std::string shown = ui_.texts.empty() ? GetMessageText(ErrorNo) : LastAlert();
    EXPECT_EQ(shown, std::string(c.message) + "\nForm: " + c.form) << c.line;
  }

  // The messages the solve step and the table directives build name their directive the same way.
  EXPECT_EQ(DirectiveForm("$IntegralTable  Note that only variables"), "$IntegralTable t:step, vars");
  EXPECT_EQ(DirectiveForm("$IMPORT"), "$Import 'file' / CLIPBOARD [/SKIPLINE=n] vars");
  EXPECT_EQ(DirectiveForm("$TRACE"), "$Trace [/n] name name ...");
  // An unknown leading word gives an empty form, so there is nothing to append for it.
  EXPECT_EQ(DirectiveForm("no directive"), "");
  // Other messages get no form line.
  EXPECT_EQ(MessageTextWith(650, {"$SAVELOOKUP"}), "The $SAVELOOKUP directive must be placed in the main body of the program.");
}

// ---- settings of a function being defined ---------------------------------------------------------

TEST_F(DirectivesTest, DefinitionDirectivesWriteTheFunctionEntry) {
  // No function is being defined yet, so there is no entry to hold the limit.
  Run("$MAXCALLS 5");
  EXPECT_EQ(ErrorNo, 774);
  ClearErrorState();

  FunctionRec& f = DefineFunction("F");
  Run("$MAXCALLS = 10");
  EXPECT_EQ(f.MaxCalls, 10);
  EXPECT_TRUE(MaxCallsUsed);
  // The lowest limit is 3: a smaller number is reported and raised to 3, not dropped.
  Run("$MAXCALLS 2");
  EXPECT_EQ(ErrorNo, 773);
  EXPECT_EQ(f.MaxCalls, 3);
  ClearErrorState();
  // A value that cannot be read also changes the entry: the limit goes to 32766 instead of keeping
  // the 3 from the line before. The message shows the word in capitals.
  Run("$MAXCALLS many");
  EXPECT_EQ(ErrorNo, 326);
  EXPECT_EQ(GetMessageText(ErrorNo), "Unexpected error while evaluating MANY.");
  EXPECT_EQ(f.MaxCalls, 32766);
  ClearErrorState();

  Run("$PRIVATE");
  EXPECT_TRUE(f.isPrivate);
  // At least one output is required, so 0 is stored as 1 without an error.
  Run("$REQUIREDOUT 0");
  EXPECT_EQ(f.RequiredOuts, 1);
  Run("$REQUIREDOUTS 2");
  EXPECT_EQ(f.RequiredOuts, 2);
  Run("$REQUIREDOUT two");  // the error sound, nothing stored
  EXPECT_EQ(f.RequiredOuts, 2);
  // Inside a function the switch belongs to the function entry, and the main block must stay
  // untouched.
  Run("$ARRAYS ON");
  EXPECT_TRUE(f.UseArrayTable);
  EXPECT_FALSE(MainBlock->UseArrayTable);

  // Unit settings are refused inside a function, and the refused ENG must leave the active SI
  // units in place.
  EXPECT_FALSE(Run("$UNITSYSTEM ENG"));
  EXPECT_EQ(ErrorNo, 815);
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::SI);
  ClearErrorState();
  Run("$SAVETABLE t.lkt");
  EXPECT_EQ(ErrorNo, 650);
  EXPECT_EQ(GetMessageText(650), "The $SAVETABLE directive must be placed in the main body of the program.");
  EXPECT_TRUE(SaveLookupList.empty());
}

// ---- conditional text --------------------------------------------------------------------------

TEST_F(DirectivesTest, RunConditionsFollowWhatTheProgramIsDoing) {
  // The conditions that name a table are compared with this name, ignoring case, so 'table 2'
  // matches and 'Table 3' does not.
  OpenTableStore(TableKindParametric)->TableName = "Table 2";
  struct Case {
    const char* line;
    // Run 0 means that no table is being run. PARAMETRIC needs a run above 0 without min/max, and
    // plain MINMAX needs min/max with run 0; min/max in run 2 counts as a min/max table.
    Integer run;
    bool minMax, uncertainty, macro;
    // $IFNOT is not always the opposite of $IF: in run 2 of a min/max table both "$IF MINMAX" and
    // "$IFNOT MINMAX" are false. With OR, $IFNOT negates the whole condition, so "$IFNOT
    // PARAMETRIC OR MINMAX" is true only when neither holds.
    bool active;
  } cases[] = {
      {"$IF PARAMETRIC", 0, false, false, false, false},
      {"$IF PARAMETRIC", 2, false, false, false, true},
      {"$IF PARAMETRIC='Table 2'", 1, false, false, false, true},
      {"$IF PARAMETRIC = 'table 2'", 1, false, false, false, true},
      {"$IF PARAMETRIC='Table 3'", 1, false, false, false, false},
      {"$IFNOT PARAMETRIC='Table 2'", 1, false, false, false, false},
      {"$IF TABLERUN#<3", 1, false, false, false, true},
      {"$IF TABLERUN#<3", 2, false, false, false, true},
      {"$IF TABLERUN#<3", 3, false, false, false, false},
      {"$IFNOT TABLERUN#=2", 2, false, false, false, false},
      {"$IF MINMAX", 0, true, false, false, true},
      {"$IF MINMAX", 2, true, false, false, false},
      {"$IFNOT MINMAX", 2, true, false, false, false},  // neither in a min/max table run
      {"$IF MIN/MAXTABLE", 2, true, false, false, true},
      {"$IF MINMAXTABLE", 2, true, false, false, true},
      {"$IF UNCERTAINTY", 0, false, true, false, true},
      {"$IFNOT UNCERTAINTYTABLE", 0, false, false, false, false},
      {"$IF PARAMETRIC OR MINMAX", 0, true, false, false, true},
      {"$IF PARAMETRIC OR MINMAX", 0, false, false, false, false},
      {"$IFNOT PARAMETRIC OR MINMAX", 0, false, false, false, true},
      {"$IFNOT PARAMETRIC OR MINMAX", 0, true, false, false, false},
      {"$IF MACRO", 0, false, false, false, false},
      {"$IF MACRO", 0, false, false, true, true},
      {"$IF MACRO$='X'", 0, false, false, false, false},  // the MACRO test, no string variable
      {"$IF DIAGRAMWINDOW", 0, false, false, false, false},
      {"$IFNOT DIAGRAMWINDOW OR MACRO", 0, false, false, false, true},
      {"$IF INTEGRALTABLE", 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    // Every case leaves its $IF open, so without this the stack would grow and the size check
    // below would fail from the second case on.
    ConditionalStack.clear();
    TableRunNo = c.run;
    MinMaxRunning = c.minMax;
    UncertaintyRunning = c.uncertainty;
    DDERunning = c.macro;
    EXPECT_TRUE(Run(c.line)) << c.line;
    EXPECT_EQ(ErrorNo, 0) << c.line;
    EXPECT_EQ(ConditionalActive, c.active) << c.line << " in run " << c.run;
    ASSERT_EQ(ConditionalStack.size(), 1u) << c.line;
    // The stack entry keeps the same result as the global flag, because $ENDIF needs it to go back
    // to an outer branch.
    EXPECT_EQ(ConditionalStack.back().Active, c.active) << c.line;
  }
  ui_.diagramShown = true;
  Run("$IF DIAGRAMWINDOW");
  EXPECT_TRUE(ConditionalActive);
}

// In run 7 a test for run 5 has already been passed and cannot become true as the runs go up, so
// the compile is not marked. A condition such as ">5" does mark it.
TEST_F(DirectivesTest, TableRunConditionMarksTheCompileAsRunDependentUnlessItCannotHoldAgain) {
  TableRunNo = 7;
  TableRunDependent = false;
  Run("$IF TABLERUN#=5");
  EXPECT_FALSE(TableRunDependent);
  Run("$IF TABLERUN#>5");
  EXPECT_TRUE(TableRunDependent);
  Run("$IF TABLERUN#");
  EXPECT_EQ(ErrorNo, 681);
  EXPECT_EQ(GetMessageText(681), "Unrecognized $IF directive: $IF TABLERUN#\nForm: $If TableRun#=n (or <n, >n)");
  // TableRunDependent is not part of ResetPassState, so the mark is taken off by hand.
  TableRunDependent = false;
}

TEST_F(DirectivesTest, UnitSystemConditionsCompareTheActiveUnits) {
  struct Case {
    const char* condition;
    UnitType units;
    // One pressure value serves both unit systems: kP is kPa in SI and psia in English units, and
    // baratm is bar or atm. So PSIA holds only when the system is Eng and the pressure is kP, and
    // the same kP under SI answers to KPA.
    PUnitType pressure;
    bool active;
  } cases[] = {
      {"$IF UNITSYSTEM(PSIA)", UnitType::Eng, PUnitType::kP, true},
      {"$IF UNITSYSTEM(PSIA)", UnitType::SI, PUnitType::kP, false},
      {"$IF UNITSYSTEM(PSIA)", UnitType::Eng, PUnitType::baratm, false},
      {"$IF UNITSYSTEM(KPA)", UnitType::SI, PUnitType::kP, true},
      {"$IF UNITSYSTEM('MASS')", UnitType::SI, PUnitType::kP, true},
      {"$IFNOT UNITSYSTEM(SI)", UnitType::SI, PUnitType::kP, false},
      {"$IF UNITSYSTEM(MPA)", UnitType::SI, PUnitType::MPa, true},
  };
  for (const Case& c : cases) {
    ActiveUnitInfo.Units = c.units;
    ActiveUnitInfo.PUnits = c.pressure;
    // The stack is not cleared here, so each condition is nested in the ones before it. The third
    // case is false and the fourth still true: an $IF handed to the processor is judged by its own
    // condition, not by the branch around it.
    Run(c.condition);
    EXPECT_EQ(ErrorNo, 0) << c.condition;
    EXPECT_EQ(ConditionalActive, c.active) << c.condition;
  }
  for (const char* wrong : {"$IF UNITSYSTEM(XY)", "$IF UNITSYSTEM SI"}) {
    ClearErrorState();
    Run(wrong);
    EXPECT_EQ(ErrorNo, 681) << wrong;
    EXPECT_EQ(ErrorHelpContext, 432);
  }
}

TEST_F(DirectivesTest, StringVariableConditionsCompareTheValueIgnoringCase) {
  VariableHndl fluid = AddMainVariable("Fluid$");
  fluid->isStringVar = true;
  // A string variable keeps its text in the string pool, and Value holds what InternString returns
  // for it. Setting the text alone is not enough: InUse must say that the value is known.
  fluid->Value = InternString("r134a");
  fluid->InUse = InUseKnown;
  Run("$IF Fluid$='R134a'");
  EXPECT_TRUE(ConditionalActive);
  Run("$IFNOT FLUID$ = 'R134a'");
  EXPECT_FALSE(ConditionalActive);
  Run("$IF Fluid$='Water'");
  EXPECT_FALSE(ConditionalActive);

  Run("$IF Fluid$");
  EXPECT_EQ(ErrorNo, 673);
  EXPECT_EQ(GetMessageText(673), "Unrecognized format for the $IF StringVariable$= directive.\nForm: $If S$='text'");
  ClearErrorState();

  // In a solve an unknown string variable is reported as 684. A compile that only checks ends with
  // 58 instead, the number also left where an alert has already told the user.
  Run("$IF Other$='x'");  // no value known
  EXPECT_EQ(ErrorNo, 684);
  ClearErrorState();
  CompileOnly = true;  // a check compile stops quietly
  Run("$IF Other$='x'");
  EXPECT_EQ(ErrorNo, 58);
}

TEST_F(DirectivesTest, ConditionalStackNestsAndReportsUnmatchedDirectives) {
  Run("$IF UNITSYSTEM(SI)");
  EXPECT_TRUE(ConditionalActive);
  Run("$IF UNITSYSTEM(ENG)");
  EXPECT_FALSE(ConditionalActive);
  // $ELSE turns the branch over each time it is met, so the second one makes the inner branch
  // inactive again.
  Run("$ELSE");
  EXPECT_TRUE(ConditionalActive);
  Run("$ELSE");
  EXPECT_FALSE(ConditionalActive);
  Run("$ENDIF");
  EXPECT_TRUE(ConditionalActive);  // back to the outer branch
  ASSERT_EQ(ConditionalStack.size(), 1u);
  // The entry keeps the directive text without its "$".
  EXPECT_EQ(ConditionalStack.back().Text, "IF UNITSYSTEM(SI)");
  Run("$ELSE");
  EXPECT_FALSE(ConditionalActive);
  // The outer branch is inactive at this point, yet its $ENDIF still has to be carried out, or the
  // text after it would stay switched off.
  EXPECT_TRUE(Run("$ENDIF"));
  EXPECT_TRUE(ConditionalActive);
  EXPECT_EQ(ErrorNo, 0);

  EXPECT_TRUE(Run("$ENDIF"));
  EXPECT_EQ(ErrorNo, 682);
  EXPECT_EQ(GetMessageText(682), "This $ENDIF directive does not have a corresponding $IF directive.");
  ClearErrorState();

  SecondPassRequested = true;  // the $IF may have been skipped in this pass
  EXPECT_TRUE(Run("$ELSE"));
  EXPECT_EQ(ErrorNo, 0);
  // In the second pass the excuse is gone: a stray $ELSE is an error even though
  // SecondPassRequested is still set.
  CompilePassNo = 2;
  Run("$ELSE");
  EXPECT_EQ(ErrorNo, 682);
  EXPECT_EQ(ErrorHelpContext, 432);
}

// ---- keyboard and complex mode ------------------------------------------------------------------

TEST_F(DirectivesTest, KeyboardSwitchesTheSeparatorsOnlyWhenTheMarkChanges) {
  // The mark is already the comma that EU asks for, so that directive must not ask for another
  // pass. US then changes all three separators together, since a list separator equal to the
  // decimal mark could not be told apart from it.
  SetDecimalSeparator(',');
  Run("$KEYBOARD EU");
  EXPECT_FALSE(SecondPassRequested);
  EXPECT_EQ(DecimalSeparator, ',');
  Run("$KEYBOARD US");
  EXPECT_TRUE(SecondPassRequested);
  EXPECT_EQ(DecimalSeparator, '.');
  EXPECT_EQ(ListSeparator, ',');
  EXPECT_EQ(StatementSeparator, ';');
}

TEST_F(DirectivesTest, ComplexModeChoosesTheImaginaryUnitAndRefusesModules) {
  // Starts from 'i' so that both the flag and the character show that "ON J" took effect.
  ActiveFormatInfo.Usingj = false;
  ImaginaryUnitChar = 'i';
  Run("$COMPLEX ON J");
  EXPECT_TRUE(MainBlock->doComplex);
  EXPECT_TRUE(ActiveFormatInfo.doComplex);
  EXPECT_TRUE(ActiveFormatInfo.Usingj);
  EXPECT_EQ(ImaginaryUnitChar, 'j');
  EXPECT_TRUE(SecondPassRequested);

  SecondPassRequested = false;
  Run("$COMPLEX ON");  // keeps the unit, changes nothing
  EXPECT_EQ(ImaginaryUnitChar, 'j');
  EXPECT_FALSE(SecondPassRequested);

  // The list is split into single names and keeps an index with its name, so "y[1]" is one entry.
  EXPECT_TRUE(Run("$REAL x, y[1]"));
  EXPECT_EQ(RealVariableList, (std::vector<std::string>{"x", "y[1]"}));
  CurrentBlock = MainBlock;
  // A variable named real gets its imaginary part fixed at 0, here as x_i. FindVariable searches
  // the current block, hence the main block is selected first, and the result must be above 0
  // before it is used as an index.
  Integer imaginary = FindVariable("x_i");
  ASSERT_GT(imaginary, 0);
  EXPECT_EQ(MainBlock->Variable[imaginary]->Value, 0);

  // A module cannot choose complex mode for itself, but a subprogram has a doComplex flag of its
  // own, which is the one the next lines switch on and off.
  EnterBlock("M", false);
  Run("$COMPLEX ON");
  EXPECT_EQ(ErrorNo, 313);
  ClearErrorState();
  BlockRec* sub = EnterBlock("S", true);
  Run("$COMPLEX ON I");
  EXPECT_TRUE(sub->doComplex);
  EXPECT_EQ(ImaginaryUnitChar, 'i');
  Run("$COMPLEX OFF");
  EXPECT_FALSE(sub->doComplex);
  EXPECT_FALSE(ActiveFormatInfo.doComplex);
}

// ---- unit system and tab stops ------------------------------------------------------------------

TEST_F(DirectivesTest, UnitSystemWordsSetTheActiveUnits) {
  steamResets = 0;
  AddSteamCacheResetter(CountSteamReset);
  Run("$UNITSYSTEM SI MASS DEG KPA C KJ");
  EXPECT_FALSE(SecondPassRequested);  // the defaults were set already
  // The steam cache is reset even though no setting changed; only the request for a second pass
  // depends on a change.
  EXPECT_EQ(steamResets, 1);
  EXPECT_EQ(ActiveUnitInfo.RDConv, DegreesRDConv);  // as the preferences give it

  // $UNITS is another word for the same directive, and commas part the words as well as blanks. K
  // and R share the value KR, as bar and atm share baratm.
  Run("$UNITS SI,MOLAR,K,BAR");
  EXPECT_TRUE(SecondPassRequested);
  EXPECT_EQ(ActiveUnitInfo.Specific, SpecificType::Molar);
  EXPECT_EQ(ActiveUnitInfo.TUnits, TUnitType::KR);
  EXPECT_EQ(ActiveUnitInfo.PUnits, PUnitType::baratm);

  Run("$UNITSYSTEM ENG MPA RAD");  // MPA is an SI word: read after ENG it does nothing
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::Eng);
  EXPECT_EQ(ActiveUnitInfo.PUnits, PUnitType::baratm);
  EXPECT_EQ(ActiveUnitInfo.RDConv, 1);
  Run("$UNITSYSTEM SI PA J");
  EXPECT_EQ(ActiveUnitInfo.PUnits, PUnitType::Pa);
  EXPECT_EQ(ActiveUnitInfo.EUnits, EnergyType::Joule);

  SecondPassRequested = false;
  CompilePassNo = 2;  // no further pass from the second one
  // The units were SI after the line before, so this is a real change, and only the pass number
  // keeps the request from being made.
  Run("$UNITSYSTEM ENG");
  EXPECT_FALSE(SecondPassRequested);
}

TEST_F(DirectivesTest, TabStopsBecomeHundredthsOfAPixel) {
  // Fixes the arithmetic: one inch is 96 pixels, stored as 9600, and one centimetre is 9600 / 2.54
  // = 3779.5, stored as 3780. Rounding is done for each stop, so 3 cm gives 11339 and not three
  // times 3780.
  PixelsPerInch = 96;
  struct Case {
    const char* line;
    UnitType units;
    // Five stops are kept. A sixth raises the alert but the first five are still stored, and "1 X"
    // keeps the stop before the bad word. Stops that are not given become 0.
    std::array<Integer, 5> widths;
    bool alert;
  } cases[] = {
      {"$TABSTOPS 1 2 3", UnitType::SI, {9600, 19200, 28800, 0, 0}, false},
      {"$TABSTOPS 1 2 3", UnitType::Eng, {3780, 7559, 11339, 0, 0}, false},
      {"$TABWIDTH 1 2 3 IN", UnitType::Eng, {9600, 19200, 28800, 0, 0}, false},
      {"$TABSTOPS CM 2.54,5.08", UnitType::SI, {9600, 19200, 0, 0, 0}, false},
      {"$TABSTOPS 1 2 3 4 5 6", UnitType::SI, {9600, 19200, 28800, 38400, 48000}, true},
      {"$TABSTOPS", UnitType::SI, {0, 0, 0, 0, 0}, true},
      {"$TABSTOPS 1 X", UnitType::SI, {9600, 0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    ui_.texts.clear();
    ActiveUnitInfo.Units = c.units;
    Run(c.line);
    EXPECT_EQ(ActiveFormatInfo.TabWidth, c.widths) << c.line;
    EXPECT_EQ(!ui_.texts.empty(), c.alert) << c.line;
    EXPECT_EQ(ErrorNo, c.alert ? 58 : 0) << c.line;
    if (c.alert) EXPECT_EQ(LastAlert(), "Syntax error in the TABSTOPS directive.\nForm: $TabStops p1 p2 ... [IN / CM]");
  }
  ClearErrorState();
  SetDecimalSeparator(',');
  ActiveUnitInfo.Units = UnitType::SI;
  // The cases above may have refreshed the editor already, so the calls are counted from here.
  const int before = ui_.fontInfoCalls;
  // Under the comma mark "1,5" is a single stop of 1.5 inches, 1.5 * 9600 = 14400, and not the two
  // stops 1 and 5.
  Run("$TABSTOPS 1,5");
  EXPECT_EQ(ActiveFormatInfo.TabWidth[0], 14400);
  EXPECT_EQ(ui_.fontInfoCalls, before + 1);
  Run("$TABSTOPS 1,5");  // unchanged: the editor is left alone
  EXPECT_EQ(ui_.fontInfoCalls, before + 1);
}

// ---- constants and reference states ---------------------------------------------------------------

TEST_F(DirectivesTest, ConstantsKeepBothUnitSystems) {
  // Index 0 holds the SI value and its units, index 1 the English ones. The active unit system
  // picks the index when the constant is looked up, and the name is found in any case.
  Run("$CONSTANT g#=9.81 [m/s^2] 32.174 [ft/s^2]");
  ASSERT_EQ(ConstantsList.size(), 1u);
  const ConstantRec& g = *ConstantsList[0];
  EXPECT_EQ(g.Name.str(), "g#");
  EXPECT_EQ(g.Description.str(), "Global Constant");
  EXPECT_EQ(g.Value[0], 9.81L);
  EXPECT_EQ(g.Units[0].str(), "m/s^2");
  EXPECT_EQ(g.Value[1], 32.174L);
  EXPECT_EQ(g.Units[1].str(), "ft/s^2");
  std::string units;
  ActiveUnitInfo.Units = UnitType::Eng;
  EXPECT_EQ(FindConstant("G#", units), 32.174L);
  EXPECT_EQ(units, "ft/s^2");
  EXPECT_EQ(CompileEnv().FindUserConstant("G#"), 0);

  // A single value with its units is stored for both unit systems.
  Run("$CONSTANT h# = 2 [m]");
  EXPECT_EQ(ConstantsList[1]->Value[1], 2);
  EXPECT_EQ(ConstantsList[1]->Units[1].str(), "m");

  // The expression is evaluated once, and the result is kept as text in a fixed number format, so
  // the second definition below can be recognized as the same value.
  Run("$CONSTANT area# = 2*3");
  EXPECT_EQ(ConstantsList[2]->TextV[0].str(), " 6.00000000000000E+0000");
  EXPECT_EQ(ConstantsList[2]->TextV[1].str(), " 6.00000000000000E+0000");
  EXPECT_TRUE(CompileEnv().Warnings.empty());

  Run("$CONSTANT area# = 2*3");  // the same value: no warning
  EXPECT_TRUE(CompileEnv().Warnings.empty());
  // A new value replaces the entry of the same name: it gives one warning, and the list stays at
  // three constants.
  Run("$CONSTANT area# = 7");
  ASSERT_EQ(CompileEnv().Warnings.size(), 1u);
  EXPECT_EQ(CompileEnv().Warnings[0], "The value of constant area# has been changed.");
  EXPECT_EQ(ConstantsList.size(), 3u);

  Run("$CONSTANT x#");
  EXPECT_EQ(ErrorNo, 673);
  ClearErrorState();
  // The name of a constant must end in "#".
  Run("$CONSTANT x = 1");
  EXPECT_EQ(ErrorNo, 492);
  ClearErrorState();

  SetDecimalSeparator(',');  // values are read under the comma mark as well
  // Under the comma mark 1,5*2 is 3 and 2,5 is 2.5. The comma must not be taken for a separator
  // between the two values.
  Run("$CONSTANT c#=1,5*2 [m] 2,5 [ft]");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(ConstantsList.back()->Value[0], 3);
  EXPECT_EQ(ConstantsList.back()->Value[1], 2.5L);
}

TEST_F(DirectivesTest, ConstantExpressionsMultiplyFirstAndReportWhatTheyCannotRead) {
  AddConstant("a#", "", "3", "", "3", "");
  AddConstant("b#", "", "4", "", "4", "");
  struct Case {
    const char* text;
    // Products come before sums, and equal ranks go from left to right: 2-3*4*5 is 2-60 = -58 and
    // 8/4/2 is 1. 1E4000 itself fits an 80-bit Extended, but its square does not. In the last case
    // infinity minus infinity would give no number at all, so the overflow has to be noticed in
    // the products.
    Extended value;
    Integer error;
  } cases[] = {
      {"2-3*4*5", -58, 0}, {"2-3*4", -10, 0},  {"2-3-4", -5, 0},     {"a#+b#", 7, 0},
      {"2*a#+1", 7, 0},    {"-1.5E-1*2", -0.3L, 0}, {"8/4/2", 1, 0}, {"(1+2)", 0, 771},
      {"1/0", 0, 4},       {"2*", 0, 3},       {"2+", 0, 3},         {"2^3", 0, 3},
      {"x+1", 0, 326},     {"s$+1", 0, 245},   {"c#+1", 0, 326},
      // Beyond the largest value: an overflow, not an infinite constant.
      {"1E4000*1E4000", 0, 319}, {"-1E4000*1E4000", 0, 319}, {"1E4000/1E-4000", 0, 319},
      {"1E4000*1E4000-1E4000*1E4000", 0, 319},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    const Extended v = EvaluateConstantExpression(c.text);
    EXPECT_EQ(ErrorNo, c.error) << c.text;
    // The returned value counts only when no error was set.
    if (c.error == 0) EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.value), 1e-15) << c.text;
  }
}

// The value and units handed back follow the active pressure and energy settings, not just the
// stored text: under MPa the stored 100 becomes 0.1, and 4180 becomes 4.18 kJ/kg-K. In English
// units with baratm, 14.7 * 0.068046 gives about 1.0003 atm.
TEST_F(DirectivesTest, ConstantValuesFollowThePressureAndEnergySettings) {
  AddConstant("p#", "", "100", "psia", "14.7", "kPa");
  AddConstant("cp#", "", "4180", "Btu/lbm-R", "1", "J/kg-K");
  AddConstant("n#", "", "3", "-", "3", "-");
  std::string units;
  ActiveUnitInfo.PUnits = PUnitType::MPa;
  EXPECT_NEAR(static_cast<double>(FindConstant("p#", units)), 0.1, 1e-15);
  EXPECT_EQ(units, "MPa");
  EXPECT_NEAR(static_cast<double>(FindConstant("cp#", units)), 4.18, 1e-15);
  EXPECT_EQ(units, "kJ/kg-K");
  // A units text of "-" means no units and comes back empty.
  FindConstant("n#", units);
  EXPECT_EQ(units, "");
  ActiveUnitInfo.Units = UnitType::Eng;
  ActiveUnitInfo.PUnits = PUnitType::baratm;
  EXPECT_NEAR(static_cast<double>(FindConstant("P#", units)), 14.7 * 0.068046, 1e-12);
  EXPECT_EQ(units, "atm");
}

TEST_F(DirectivesTest, ReferenceStatesOfRealFluids) {
  // The substance table has to be filled before a directive can look up a fluid in it.
  BuildPropertyTables();
  Run("$REFERENCE R717 NBP");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(SecondPassRequested);
  Integer ammonia = 0;
  // NSubstances is itself a valid index, hence "<=". The entry is found by name so that the test
  // does not depend on its place in the table.
  for (Integer k = 0; k <= NSubstances; ++k)
    if (SubstanceTable[k].UCName == "AMMONIA") ammonia = k;
  ASSERT_GT(ammonia, 0);
  EXPECT_EQ(SubstanceTable[ammonia].ReferenceState, 1);
  EXPECT_EQ(SubstanceTable[41].ReferenceState, 1);  // "R717" names the same class

  SecondPassRequested = false;
  // A second pass is needed only when the state changes. Without this comparison the directive
  // would ask for one each time it is read.
  Run("$REFERENCE Ammonia NBP");  // the same state again in this pass
  EXPECT_FALSE(SecondPassRequested);
  Run("$REFERENCE AMMONIA ASHRAE");
  EXPECT_TRUE(SecondPassRequested);
  EXPECT_EQ(SubstanceTable[ammonia].ReferenceState, 2);
  EXPECT_EQ(SubstanceTable[41].ReferenceState, 2);
  Run("$REFERENCE R744 IIR");
  // Entries 29 and 43 must change together: a fluid known under two names has two entries, and
  // both have to follow one directive.
  EXPECT_EQ(SubstanceTable[29].ReferenceState, 3);
  EXPECT_EQ(SubstanceTable[43].ReferenceState, 3);

  struct Case {
    const char* line;
    Integer error;
    const char* message;
  } cases[] = {
      {"$REFERENCE R134a", 673, "Unrecognized format for the $REFERENCE directive.\nForm: $Reference fluid state"},
      {"$REFERENCE R134a XYZ", 672, "XYZ is not recognized.  The reference designation must be  DFT, NBP, ASH, or IIR."},
      {"$REFERENCE AIR NBP", 671, "The reference state for Air cannot be changed."},
      {"$REFERENCE R423A NBP", 671, "The reference state for R423A cannot be changed."},
      {"$REFERENCE Unobtainium NBP", 29, "UNOBTAINIUM is not a recognized substance name."},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    Run(c.line);
    EXPECT_EQ(ErrorNo, c.error) << c.line;
    EXPECT_EQ(GetMessageText(ErrorNo), c.message) << c.line;
  }
  SubstanceTable[ammonia].ReferenceState = 0;
}

// ---- windows and integration ---------------------------------------------------------------------

TEST_F(DirectivesTest, ShowAndHideWindowSetTheFlagsByWindowNumber) {
  Run("$SHOWWINDOW PARAMETRIC Table 3");
  // The number in the table name chooses the flag, and the name is kept in capitals. A window
  // without a table name, such as Solution, leaves the name empty, and "COMPUTATIONAL FLOW" is one
  // window name of two words.
  EXPECT_TRUE(ShowWindowFlags[3]);
  EXPECT_EQ(ShowWindowNames[3], "TABLE 3");
  Run("$SHOWWINDOW Solution");
  EXPECT_TRUE(ShowWindowFlags[1]);
  EXPECT_EQ(ShowWindowNames[1], "");
  Run("$SHOWWINDOW COMPUTATIONAL FLOW");
  EXPECT_TRUE(ShowWindowFlags[13]);
  Run("$SHOWWINDOW NONE");
  for (Integer k = 0; k < MaxWindowNo; ++k) EXPECT_FALSE(ShowWindowFlags[k]) << k;

  Run("$HIDEWINDOW ARRAYS");  // no Arrays window: nothing
  EXPECT_FALSE(HideWindowFlags[7]);
  EXPECT_TRUE(ui_.hidden.empty());
  Run("$HIDEWINDOW SOLUTION");
  EXPECT_TRUE(HideWindowFlags[1]);
  Run("$HIDEWINDOW Diagram");
  EXPECT_TRUE(HideWindowFlags[6]);
  // The interface counts windows one higher than the flag arrays: flags 1 and 6 belong to windows
  // 2 and 7. The Arrays request left no entry.
  EXPECT_EQ(ui_.hidden, (std::vector<int>{2, 7}));
}

TEST_F(DirectivesTest, IntegralAutoStepSetsTheStepSettings) {
  Run("$INTEGRALAUTOSTEP FIXED=100");
  EXPECT_EQ(IntegralStepInfo.IntegralFixedStep, 1.0L / 100);
  // The sign carries a second meaning: a step given together with VARY is stored as negative, a
  // plain FIXED as positive.
  Run("$INTEGRALAUTOSTEP FIXED = 100, VARY=10");
  EXPECT_EQ(IntegralStepInfo.IntegralFixedStep, -1.0L / 100);
  EXPECT_EQ(IntegralStepInfo.IntegralCutEveryNSteps, 10);
  // The directive gives numbers of steps while the settings hold step sizes, so the two ends
  // change places: MIN=100 sets the largest step to 1/100 and MAX=1000 the smallest to 1/1000.
  Run("$INTEGRALAUTOSTEP MIN=100 MAX=1000 REDUCE=0.01 INCREASE=1E-4 RICHARDSON=ON");
  EXPECT_EQ(IntegralStepInfo.IntegralMaxStep, 1.0L / 100);
  EXPECT_EQ(IntegralStepInfo.IntegralMinStep, 1.0L / 1000);
  EXPECT_EQ(IntegralStepInfo.IntegralHalve, 0.01L);
  EXPECT_EQ(IntegralStepInfo.IntegralDouble, 1E-4L);
  EXPECT_TRUE(IntegralStepInfo.RichardsonExtrap);
  // Without a value the word changes nothing, and unlike MIN without "=" it raises no alert.
  Run("$INTEGRALAUTOSTEP RICHARDSON");
  EXPECT_TRUE(IntegralStepInfo.RichardsonExtrap);
  Run("$INTEGRALAUTOSTEP RICHARDSON=OFF");
  EXPECT_FALSE(IntegralStepInfo.RichardsonExtrap);
  EXPECT_TRUE(ui_.texts.empty());
  EXPECT_EQ(ErrorNo, 0);

  // A value that cannot be read is said, and its field takes its fallback
  // (FIXED= and MAX= keep theirs); a word without "=" is said and changes
  // nothing; the other words are read on, and the compile goes on.
  struct Case {
    const char* line;
    std::size_t alerts;
    // Cut falls back to 1, the largest step to 0.02, halve to 0.001 and twice to 0.00001.
    // MAX=10000000000 is beyond a 32-bit count, so the smallest step keeps 1/1000, while
    // MIN=1000000000 still fits and gives 1E-9.
    Integer cut;
    Extended minStep, maxStep, halve, twice, fixed;
  } cases[] = {
      {"$INTEGRALAUTOSTEP MIN=0", 1, 10, 1.0L / 1000, 0.02L, 0.01L, 1E-4L, -1.0L / 100},
      {"$INTEGRALAUTOSTEP MIN MAX=500", 1, 10, 1.0L / 500, 1.0L / 100, 0.01L, 1E-4L, -1.0L / 100},
      {"$INTEGRALAUTOSTEP VARY=x MIN=1000000000 MAX=10000000000", 2, 1, 1.0L / 1000, 1.0L / 1000000000, 0.01L, 1E-4L,
       -1.0L / 100},
      {"$INTEGRALAUTOSTEP FIXED=0 REDUCE=1E99999 INCREASE=abc RICHARDSON=OFF", 3, 10, 1.0L / 1000, 1.0L / 100, 0.001L,
       0.00001L, -1.0L / 100},
  };
  // The settings left by the accepted lines above are the starting point of each case, so the
  // effect of one bad line does not reach the next.
  const IntegralStepInfoRec before = IntegralStepInfo;
  for (const Case& c : cases) {
    IntegralStepInfo = before;
    ui_.texts.clear();
    Run(c.line);
    EXPECT_EQ(ErrorNo, 0) << c.line;
    ASSERT_EQ(ui_.texts.size(), c.alerts) << c.line;
    EXPECT_EQ(LastAlert(),
              "Syntax error in the $INTEGRALAUTOSTEP directive.\nForm: $IntegralAutoStep VARY=n MIN=n MAX=n "
              "REDUCE=x INCREASE=x (or FIXED=n), RICHARDSON=ON / OFF")
        << c.line;
    EXPECT_EQ(IntegralStepInfo.IntegralCutEveryNSteps, c.cut) << c.line;
    EXPECT_EQ(IntegralStepInfo.IntegralMinStep, c.minStep) << c.line;
    EXPECT_EQ(IntegralStepInfo.IntegralMaxStep, c.maxStep) << c.line;
    EXPECT_EQ(IntegralStepInfo.IntegralHalve, c.halve) << c.line;
    EXPECT_EQ(IntegralStepInfo.IntegralDouble, c.twice) << c.line;
    EXPECT_EQ(IntegralStepInfo.IntegralFixedStep, c.fixed) << c.line;
  }
  EXPECT_FALSE(IntegralStepInfo.RichardsonExtrap);
}

TEST_F(DirectivesTest, IntegralTableBelongsToTheMainProgramAndSubprograms) {
  Run("$INTEGRALTABLE t:0.5 x, y");
  EXPECT_EQ(MainBlock->IntegralTableS, "T:0.5 X, Y");
  EXPECT_TRUE(Run("$INTEGRALTABLE"));

  // In an external subprogram the directive is skipped with a warning and the compile goes on,
  // whereas a module or a function stops it with error 705.
  EnterBlock("EXT", true, true);
  Run("$INTEGRALTABLE t x");
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_EQ(CompileEnv().Warnings.size(), 1u);
  EXPECT_EQ(CompileEnv().Warnings[0],
            "Integral Tables can not be build from an external Subprogram.  The Integral Table in "
            "Subprogram EXT will be ignored.");
  EXPECT_TRUE(CurrentBlock->IntegralTableS.empty());

  EnterBlock("Mod", false);
  Run("$INTEGRALTABLE t x");
  EXPECT_EQ(ErrorNo, 705);
  EXPECT_EQ(ErrorArgs[1].str(), "Module Mod");
  ClearErrorState();
  // Leaves the module first, so that the message must take its name from the function being
  // defined.
  CurrentBlock = MainBlock;
  DefineFunction("Fn");
  Run("$INTEGRALTABLE t x");
  EXPECT_EQ(ErrorArgs[1].str(), "Function Fn");
}

// ---- lists carried out later, and the rest ---------------------------------------------------------

TEST_F(DirectivesTest, TableDataDirectivesFillTheirLists) {
  Run("$SAVELOOKUP  Lookup1 out.lkt ");
  Run("$SAVETABLE Table 1 'run.csv'");
  // Kept as typed: the file part names a file on a case-sensitive file system.
  EXPECT_EQ(SaveLookupList, (std::vector<std::string>{"Lookup1 out.lkt", "Table 1 'run.csv'"}));
  // Runs in step with SaveLookupList and tells which directive made the entry: 1 for $SAVELOOKUP,
  // 2 for $SAVETABLE.
  EXPECT_EQ(SaveLookupObjects, (std::vector<Integer>{1, 2}));
  Run("$COPYTOLOOKUP  x, y");
  Run("$EXPORT /A 'file.csv' x");
  // An entry is the number of the program unit, the character 1 and the directive's text; 0 is the
  // main program and -1 the function in slot 1. A hex escape takes in every hex digit that follows
  // it, so an expected text starting with 0-9 or A-F would need its literal split after \x01.
  EXPECT_EQ(CopyToLookupList, (std::vector<std::string>{"0\x01X, Y"}));
  EXPECT_EQ(ExportList, (std::vector<std::string>{"0\x01/A 'file.csv' x"}));
  DefineFunction("F");
  Run("$EXPORT z");
  EXPECT_EQ(ExportList.back(), "-1\x01z");

  Run("$IMPORT 'data.csv' x");
  EXPECT_EQ(ErrorNo, 656);
  ClearErrorState();
  CurrentFunctionNo = 0;
  // The same line gets past the function check now and fails with a different error.
  Run("$IMPORT 'data.csv' x");
  EXPECT_EQ(ErrorNo, 374);
  ClearErrorState();
  // A missing lookup file offers browsing; declined, the compile stops.
  EXPECT_TRUE(Run("$OPENLOOKUP 'steam.lkt' T$"));
  EXPECT_EQ(ErrorNo, 58);
  ClearErrorState();

  CurrentLineNo = 4;
  Run("$BOOKMARK  Inputs here");
  ASSERT_EQ(BookMarkList.size(), 1u);
  EXPECT_EQ(BookMarkList[0].Caption.str(), "INPUTS HERE");
  EXPECT_EQ(BookMarkList[0].LineNo, 4);
  EXPECT_EQ(BookMarkList[0].VPos, -1);

  // There is no open section to end yet. Once $DOLAST has opened one, the same directive closes it
  // without an error.
  Run("$ENDDOLAST");
  EXPECT_EQ(ErrorNo, 702);
  ClearErrorState();
  Run("$DOLAST");
  EXPECT_TRUE(DoLastPresent && InDoLastSection && DoLastStatements.has_value());
  Run("$ENDDOLAST");
  EXPECT_FALSE(InDoLastSection);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(DirectivesTest, ArraysOffDeletesTheTablesOfTheProgramUnit) {
  TTableStore* store = OpenTableStore(TableKindArrays);
  store->AddTable("Main", 2, 1);
  store->AddTable("Sub", 2, 1);
  Run("$ARRAYS ON");
  EXPECT_TRUE(MainBlock->UseArrayTable);
  EXPECT_TRUE(ActiveFormatInfo.UseArrayWindow);
  // $ARRAY is accepted for $ARRAYS. OFF removes only the table of the current program unit, here
  // Main, so the store has to stay open for the table of Sub.
  Run("$ARRAY OFF");
  EXPECT_FALSE(MainBlock->UseArrayTable);
  EXPECT_FALSE(ActiveFormatInfo.UseArrayWindow);
  ASSERT_NE(TableStores[TableKindArrays], nullptr);
  ASSERT_EQ(TableStores[TableKindArrays]->Tables.size(), 1u);
  EXPECT_EQ(TableStores[TableKindArrays]->Tables[0]->Name.str(), "Sub");
}

TEST_F(DirectivesTest, TraceRecordsHistoriesOnlyInTheSecondPassOfASolve) {
  VariableHndl x = AddMainVariable("x");
  x->Guess = 5;
  AddMainVariable("y");
  // The first pass only asks for a second one and records nothing.
  Run("$TRACE x");
  EXPECT_TRUE(SecondPassRequested);
  EXPECT_EQ(TracedCount, 0);

  CompilePassNo = 2;
  // The repeated x and the unknown name are dropped, which leaves two variables. Histories are
  // numbered from 1, so the vector has three elements, and each history has room for the limit of
  // 4 plus one leading entry. The guess 5 goes to entry 1, and entry 0 then reads 2.
  Run("$TRACE /4 x y x nothere");
  ASSERT_EQ(TracedCount, 2);
  ASSERT_EQ(TraceHistory.size(), 3u);
  EXPECT_EQ(TraceHistory[1].size(), 5u);
  EXPECT_EQ(TraceHistory[1][0], 2);
  EXPECT_EQ(TraceHistory[1][1], 5);

  // A limit of 0 or of 2000000 is out of range: the earlier limit of 4 stays, and the compile goes
  // on without an error.
  Run("$TRACE /0 x");
  EXPECT_EQ(LastAlert(), "Syntax error in the $TRACE directive.\nForm: $Trace [/n] name name ...");
  EXPECT_EQ(TraceHistoryLimit, 4);
  Run("$TRACE /2000000 x");
  EXPECT_EQ(TraceHistoryLimit, 4);
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
