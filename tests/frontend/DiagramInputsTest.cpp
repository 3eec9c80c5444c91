// The Diagram window's controls turned into queued statements: shown and
// hidden controls, duplicates, drop-down statement lists, string inputs and
// the errors that end the collection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "compiler/BlockVariables.h"
#include "core/CompileSummary.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "diagram/records/DiagramItems.h"
#include "frontend/DiagramInputs.h"
#include "frontend/TableDirectives.h"

namespace {

// Puts controls straight into the global DiagramLists, runs CollectDiagramInputs and compares what
// it leaves in PendingStatements, both texts and order. The helpers add main-block variables with
// held values and controls that refer to them by number, so a variable has to exist before its
// control is added. Most tests call the collector directly; the last two go through a compile to
// show what becomes of the queued statements and of a refused input. The window switches, the
// queue, the counters and the main block are globals, which is why SetUp opens the collection and
// TearDown clears what it left.
class DiagramInputsTest : public CompileDriverFixture {
 protected:
  // The switches are set after the base SetUp, so a test starts with the window shown and its
  // inputs requested; a test that needs a closed switch sets it itself.
  void SetUp() override {
    CompileDriverFixture::SetUp();
    DiagramVisible = true;
    DiagramInputsRequested = true;
    DiagramUpdateRunning = false;
    CurrentBlock = MainBlock;
  }
  // The listed string inputs hold variable handles, so they are dropped before the base class
  // tears down.
  void TearDown() override {
    DiagramUpdateRunning = false;
    DiagramStringInputs.clear();
    DiagramStringInputCount = 0;
    DiagramInputCount = 0;
    CompileDriverFixture::TearDown();
  }

  // A main-block variable with a value held from the last solve (the state
  // at the start of a pass); its number.
  static Integer AddHeld(const std::string& name, Extended held) {
    // AddVariable is given only a name, so the current block is set first to make the variable
    // land in the main block.
    CurrentBlock = MainBlock;
    AddVariable(name);
    // Takes the new variable to be the last one, so the name must not be in the main block yet.
    Integer no = MainBlock->NVars;
    VariableHndl v = MainBlock->Variable[no];
    // With no computed value, the held one is what an input queues: a held 300 for T gives T=300.
    v->Value = NotComputedValue;
    v->HoldValue = held;
    return no;
  }
  static VariableHndl MainVar(Integer no) { return MainBlock->Variable[no]; }

  // The list owns the item through a unique_ptr, so the returned reference stays good when later
  // inputs are added, until the list is cleared.
  static DiagramTextRec& AddInput(Integer varNo) {
    auto item = std::make_unique<DiagramTextRec>();
    item->TextType = inputvar;
    item->VarNo = static_cast<SmallInt>(varNo);
    DiagramLists.TextList.push_back(std::move(item));
    return *DiagramLists.TextList.back();
  }
  // The first list is for the checked state, the second for the unchecked one; an empty list
  // queues nothing.
  static TmyCheckBox& AddCheckBox(bool checked, std::vector<std::string> on,
                                  std::vector<std::string> off) {
    auto box = std::make_unique<TmyCheckBox>();
    box->Checked = checked;
    box->DoWhenChecked = std::move(on);
    box->DowhenNotChecked = std::move(off);
    DiagramLists.CheckButtonList.push_back(std::move(box));
    return *DiagramLists.CheckButtonList.back();
  }
  // The selection counts from 0 and picks one of the lists; -1 means that no button is selected.
  static TmyRadioGroup& AddRadioGroup(Integer selected, std::vector<std::vector<std::string>> lists) {
    auto group = std::make_unique<TmyRadioGroup>();
    group->ItemIndex = selected;
    group->DowhenChecked = std::move(lists);
    DiagramLists.RadioGroupList.push_back(std::move(group));
    return *DiagramLists.RadioGroupList.back();
  }

  // Keeps the queue's order but drops the control variable numbers, which tests read from
  // PendingStatements itself.
  static std::vector<std::string> Queued() {
    std::vector<std::string> texts;
    for (const PendingStatementRec& item : PendingStatements) texts.push_back(item.Text);
    return texts;
  }
  using Texts = std::vector<std::string>;
};

// "Use input from Diagram" off leaves the inputs out of every compile, a
// plain Solve's as well as a table's.
TEST_F(DiagramInputsTest, NothingIsCollectedUnlessTheWindowIsShownAndAsked) {
  Integer t = AddHeld("T", 300);
  AddInput(t);
  AddCheckBox(true, {"A=1"}, {});
  struct Case {
    Boolean visible, requested, use, forTable;
  };
  // Each case closes one switch and leaves the others open; the last two differ only in whether
  // the compile is for a table.
  for (const Case c : {Case{false, true, true, false}, Case{true, false, true, false},
                       Case{true, true, false, false}, Case{true, true, false, true}}) {
    // A leftover statement shows that the queue is emptied even when nothing is collected.
    PendingStatements.push_back({"stale=1", -1});
    DiagramVisible = c.visible;
    DiagramInputsRequested = c.requested;
    UseDiagramInput = c.use;
    CompilingForTable = c.forTable;
    CollectDiagramInputs();
    EXPECT_TRUE(PendingStatements.empty()) << c.visible << c.requested << c.use << c.forTable;
    EXPECT_EQ(DiagramInputCount, 0);
  }
  UseDiagramInput = true;
  CompilingForTable = false;
  DiagramVisible = DiagramInputsRequested = true;
  CollectDiagramInputs();
  // The check box's statement comes before the input's, although the input was added first.
  EXPECT_EQ(Queued(), (Texts{"A=1", "T=300"}));
  EXPECT_EQ(DiagramInputCount, 2);
}

TEST_F(DiagramInputsTest, AnInputQueuesItsAssignmentWithItsHideVariable) {
  Integer hide = AddHeld("SHOWIT", 0);
  // A computed 0 keeps the input shown, so its statement is queued and carries the hide variable's
  // number.
  MainVar(hide)->Value = 0;
  Integer p = AddHeld("P", 101.325L);
  AddInput(p).HideVarNo = static_cast<SmallInt>(hide);
  CollectDiagramInputs();
  ASSERT_EQ(PendingStatements.size(), 1u);
  // The expected text is formatted with P's own display format, so the test does not depend on the
  // default number of digits.
  EXPECT_EQ(PendingStatements[0].Text, "P=" + FormatNumberPlain(MainVar(p)->DisplayF, 101.325L));
  EXPECT_EQ(PendingStatements[0].ControlVarNo, hide);
  EXPECT_EQ(ErrorNo, 0);
}

// Each row gives the hide variable's computed and held values, the pass, the item's flag and the
// group's state. Rows four and five differ only in the pass: a held 1 with no computed value
// leaves the input queued in pass 1 and hides it in pass 2.
TEST_F(DiagramInputsTest, HideVariablesGroupsAndFlagsDecideWhetherAnInputCounts) {
  struct Case {
    const char* what;
    Extended hideValue;     // value of the input's hide variable (NotComputed: none yet)
    Extended hideHeld;      // its held value
    Integer pass;
    bool hiddenFlag;
    bool groupHidden;
    bool queued;
  };
  const Case cases[] = {
      {"hide variable 1", 1, 0, 1, false, false, false},
      {"hide variable 0", 0, 0, 1, false, false, true},
      {"hide variable 0 wins over the flag", 0, 0, 1, true, false, true},
      {"held 1 is read in pass 2 only", NotComputedValue, 1, 1, false, false, true},
      {"held 1 in pass 2", NotComputedValue, 1, 2, false, false, false},
      {"group hidden", 0, 0, 1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Records and controls are rebuilt for each row, since controls refer to variables by number
    // and a leftover input would be queued too. The main block must exist again before AddHeld
    // runs.
    DisposeAllModelRecords();
    CreateMainBlock();
    DiagramLists.Clear();
    Integer hide = AddHeld("H", c.hideHeld);
    MainVar(hide)->Value = c.hideValue;
    Integer groupVar = AddHeld("G", 0);
    MainVar(groupVar)->Value = c.groupHidden ? 1 : 0;
    Integer x = AddHeld("X", 2);
    auto group = std::make_unique<PlotObjectRec>();
    group->ObjectType = PGroup;
    group->HideVarNo = static_cast<SmallInt>(groupVar);
    DiagramTextRec& item = AddInput(x);
    item.Hidden = c.hiddenFlag;
    // In the group row the item gets no hide variable of its own, so only the group can hide it.
    // The raw pointer stays valid when the group moves into ObjectList below, because the object
    // itself does not move.
    if (c.groupHidden) item.inGroup = group.get();
    else item.HideVarNo = static_cast<SmallInt>(hide);
    DiagramLists.ObjectList.push_back(std::move(group));
    CompilePassNo = c.pass;
    CollectDiagramInputs();
    EXPECT_EQ(PendingStatements.size(), c.queued ? 1u : 0u);
  }
  // Without a hide variable only the flag hides.
  DisposeAllModelRecords();
  CreateMainBlock();
  DiagramLists.Clear();
  AddInput(AddHeld("Y", 4)).Hidden = true;
  CollectDiagramInputs();
  EXPECT_TRUE(PendingStatements.empty());
}

TEST_F(DiagramInputsTest, AVariableTheModelSetsAlreadyEndsTheCollection) {
  Integer a = AddHeld("A", 1);
  Integer b = AddHeld("Speed", 2);
  Integer c = AddHeld("C", 3);
  // Marks Speed as already set. A comes before it and stays queued; C comes after it and is never
  // reached.
  MainVar(b)->InUse = InUseKnown;
  EquationRec last;
  // A stand-alone record makes the last-equation handle non-null, so the check below can see that
  // the error resets it.
  MainBlock->LastEqnHndl = &last;
  AddInput(a);
  AddInput(b);
  AddInput(c);
  CollectDiagramInputs();
  EXPECT_EQ(ErrorNo, 177);
  EXPECT_EQ(GetMessageText(177),
            "Speed has already been specified in the Equations, Diagram or Parametric Table windows.  "
            "This variable cannot be reset in the Diagram Window.  ");
  EXPECT_EQ(MainBlock->LastEqnHndl, nullptr);
  // Repeated in case the expectation above failed: the record is a local of this test, and the
  // main block must not keep its address.
  MainBlock->LastEqnHndl = nullptr;
  EXPECT_EQ(Queued(), (Texts{"A=1"}));
}

// The first input is queued and the next three are each warned about, in list order. Window 1
// takes the name of the first hot area, while window 7 has none and is reported as the main
// window.
TEST_F(DiagramInputsTest, TheSameInputTwiceIsWarnedAboutUnlessHidden) {
  Integer t = AddHeld("T", 300);
  auto area = std::make_unique<HotAreaRec>();
  area->Name = "Pump details";
  DiagramLists.HotAreaList.push_back(std::move(area));
  AddInput(t);
  AddInput(t);                 // main window
  AddInput(t).WindowNo = 1;    // child window 1
  AddInput(t).WindowNo = 7;    // no such child window
  AddInput(t).Hidden = true;   // hidden: silent
  CollectDiagramInputs();
  EXPECT_EQ(Queued(), (Texts{"T=300"}));
  const std::string head =
      "Variable T appears to be set as an input in the Diagram Window in more than one place.  The input in ";
  EXPECT_EQ(env.Warnings, (Texts{head + "the Main Diagram window was ignored.",
                                 head + "Pump details was ignored.",
                                 head + "the Main Diagram window was ignored."}));
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(DiagramInputsTest, DropDownEntriesCarryStatementLists) {
  Integer t = AddHeld("T", 1);
  DiagramTextRec& item = AddInput(t);
  item.DropDown = std::make_unique<TDropDown>();
  // What follows the // is a statement list divided by semicolons. In the second entry "T =?" is
  // dropped because its value is still asked for, while "Q ?=2" has a value and only loses its
  // blank.
  item.DropDown->Items = {"Case A//T=300;P=100", "Case B//T =?; P=5;  Q ?=2 ;"};
  item.DropDown->ItemIndex = 0;
  CollectDiagramInputs();
  // The chosen entry becomes the item's text as a whole, label included, and its value is that
  // text's number in the string pool.
  EXPECT_EQ(std::string(item.theText.view()), "Case A//T=300;P=100");
  EXPECT_EQ(item.Value, InternString("Case A//T=300;P=100"));
  ASSERT_GE(PendingStatements.size(), 2u);
  EXPECT_EQ(PendingStatements[0].Text, "T=300");
  EXPECT_EQ(PendingStatements[0].ControlVarNo, 0);
  EXPECT_EQ(PendingStatements[1].Text, "P=100");
  EXPECT_EQ(PendingStatements[1].ControlVarNo, 0);

  // Statements still asking for a value are left out; blanks before "?" go.
  item.DropDown->ItemIndex = 1;
  CollectDiagramInputs();
  // The second collection starts from an empty queue, so T=300 is gone; T's own input, with its
  // held 1, follows the list.
  EXPECT_EQ(Queued(), (Texts{"P=5", "Q?=2", "T=1"}));
}

TEST_F(DiagramInputsTest, DropDownListsUnderTheCommaMarkKeepCallsWhole) {
  SetDecimalSeparator(',');
  // Without a held value T's own input queues nothing, so the queue shows the list alone.
  Integer t = AddHeld("T", NotComputedValue);
  DiagramTextRec& item = AddInput(t);
  item.DropDown = std::make_unique<TDropDown>();
  // The comma in 1,5 is the decimal mark and the first colon divides the statements; the
  // semicolons and the colon inside the parentheses stay part of the call.
  item.DropDown->Items = {"Mix//T=1,5: CALL mix(1; 2: a; b)"};
  item.DropDown->ItemIndex = 0;
  CollectDiagramInputs();
  EXPECT_EQ(Queued(), (Texts{"T=1,5", "CALL mix(1; 2: a; b)"}));
}

// G.hide moves to the front although its box is the last one. The words without an assignment are
// dropped, while the $ directive and the CALL pass without an equals sign. Check box statements
// carry -1 as control number, where a drop-down input without a hide variable carries 0.
TEST_F(DiagramInputsTest, CheckBoxesQueueExactlyOneOfTheirLists) {
  AddCheckBox(true, {"A=1", "B=2"}, {"A=0"});
  AddCheckBox(false, {"C=1"}, {"C=0", "no assignment here", "$TABSTOPS 1", "CALL p(1: z)"});
  AddCheckBox(true, {"G.hide"}, {});
  CollectDiagramInputs();
  EXPECT_EQ(Queued(), (Texts{"G.hide", "A=1", "B=2", "C=0", "$TABSTOPS 1", "CALL p(1: z)"}));
  for (const PendingStatementRec& item : PendingStatements) EXPECT_EQ(item.ControlVarNo, -1);
}

TEST_F(DiagramInputsTest, HiddenControlsAndUpdatesOnChangeLeaveControlsOut) {
  Integer hide = AddHeld("HIDEBOX", 0);
  MainVar(hide)->Value = 1;
  AddCheckBox(true, {"A=1"}, {}).Hidden = true;
  AddCheckBox(true, {"B=1"}, {}).HideVarNo = hide;
  AddCheckBox(true, {"C=1"}, {}).ExecuteonChange = true;
  AddCheckBox(true, {"D=1"}, {});
  AddRadioGroup(0, {{"E=1"}}).ExecuteonChange = true;
  AddRadioGroup(0, {{"F=1"}});
  CollectDiagramInputs();
  EXPECT_EQ(Queued(), (Texts{"C=1", "D=1", "E=1", "F=1"}));
  // While an update is running only the controls marked ExecuteonChange count, so D and F drop
  // out; A and B are hidden in both runs.
  DiagramUpdateRunning = true;
  CollectDiagramInputs();
  EXPECT_EQ(Queued(), (Texts{"C=1", "E=1"}));
}

TEST_F(DiagramInputsTest, ARadioGroupWithoutSelectionIsSkippedAlone) {
  AddRadioGroup(-1, {{"A=1"}, {"A=2"}});
  AddRadioGroup(3, {{"B=1"}});  // selection without a statement list
  AddRadioGroup(1, {{"C=1"}, {"C=2", "D=2"}});
  Integer x = AddHeld("X", 5);
  AddInput(x);
  CollectDiagramInputs();
  EXPECT_EQ(Queued(), (Texts{"C=2", "D=2", "X=5"}));
  // Counts statements, not controls: two from the third group and one from the input.
  EXPECT_EQ(DiagramInputCount, 3);
}

TEST_F(DiagramInputsTest, AnInputWithoutAValueQueuesNothing) {
  Integer a = AddHeld("A", 7);
  Integer b = AddHeld("B", NotComputedValue);
  Integer c = AddHeld("C", NotSetValue);
  AddInput(a);
  AddInput(b);
  AddInput(c);
  CollectDiagramInputs();
  EXPECT_EQ(Queued(), (Texts{"A=7"}));
  EXPECT_EQ(DiagramInputCount, 1);
}

// A string input sets its variable during the collection instead of queuing an assignment: the
// value is the text's pool number and the variable is marked known. The statements behind a
// drop-down string are still queued, here X2=3.
TEST_F(DiagramInputsTest, StringInputsGoStraightIntoTheirVariables) {
  Integer s = AddHeld("Fluid$", 0);
  MainVar(s)->isStringVar = true;
  Integer m = AddHeld("Mode$", 0);
  MainVar(m)->isStringVar = true;
  Integer x = AddHeld("X", 1);
  DiagramTextRec& fluid = AddInput(s);
  fluid.theText = "Water";
  DiagramTextRec& mode = AddInput(m);
  mode.DropDown = std::make_unique<TDropDown>();
  mode.DropDown->Items = {"fast//X2=3"};
  mode.DropDown->ItemIndex = 0;
  AddInput(x);
  CollectDiagramInputs();

  VariableHndl v = MainVar(s);
  EXPECT_EQ(v->Value, InternString("Water"));
  EXPECT_EQ(PooledString(static_cast<Integer>(v->Value)), "Water");
  EXPECT_EQ(fluid.Value, v->Value);
  EXPECT_EQ(v->InUse, InUseKnown);
  EXPECT_TRUE(v->DidJCCalc);
  EXPECT_EQ(MainVar(m)->InUse, InUseKnown);
  // The drop-down string with its statement list is not listed as a string input.
  ASSERT_EQ(DiagramStringInputs.size(), 1u);
  // The pieces are joined at run time because F is a hex digit: written as one literal,
  // "\x01Fluid$" would read as the single character \x1F followed by "luid$".
  EXPECT_EQ(DiagramStringInputs[0].Line, std::string("\x01") + "Fluid$" + "\x02" + "='Water'");
  EXPECT_EQ(DiagramStringInputs[0].Variable, v);
  EXPECT_EQ(DiagramStringInputCount, 2);
  EXPECT_EQ(Queued(), (Texts{"X2=3", "X=1"}));
  // The two string inputs count along with the two queued statements.
  EXPECT_EQ(DiagramInputCount, 4);
}

TEST_F(DiagramInputsTest, LoadButtonsQueueTheirFileNames) {
  Integer f = AddHeld("F$", 0);
  auto load = std::make_unique<TPlotButton>();
  load->ButtonType = LoadBButton;
  // For a load button this is the number of the variable that receives the file name; the link
  // button below takes its name from the caption instead.
  load->LinkButtonNo = f;
  load->LinkButtonFileName = "data.txt";
  DiagramLists.ButtonList.push_back(std::move(load));
  auto six = std::make_unique<TPlotButton>();
  six->ButtonType = LinkBButton;
  six->LinkButtonNo = 6;
  // The caption is trimmed, its blanks become underscores and it is cut to 29 characters before
  // the $ is added, which makes a name of 30.
  six->Caption = "  My results file with a very long caption  ";
  six->LinkButtonFileName = "out.csv";
  DiagramLists.ButtonList.push_back(std::move(six));
  auto other = std::make_unique<TPlotButton>();
  other->ButtonType = LoadBButton;
  other->LinkButtonNo = 999;  // no such variable
  DiagramLists.ButtonList.push_back(std::move(other));
  CollectDiagramInputs();
  EXPECT_EQ(Queued(), (Texts{"F$='data.txt'", "My_results_file_with_a_very_l$='out.csv'"}));
}

// The empty text and the plain words are dropped. G2.HIDE goes in front of G1.hide, whatever its
// letter case, while G3.show is appended like an ordinary statement. Each control number moves
// with its statement, so 4 is now first and 3 third.
TEST_F(DiagramInputsTest, QueueDiagramStatementFiltersAndPutsHidesFirst) {
  QueueDiagramStatement("", 1);
  QueueDiagramStatement("just words", 1);
  QueueDiagramStatement("G1.hide", 2);  // empty queue: appended
  QueueDiagramStatement("x=1", 3);
  QueueDiagramStatement("G2.HIDE", 4);
  QueueDiagramStatement("G3.show", 5);
  QueueDiagramStatement("$COMMON a", 6);
  QueueDiagramStatement("call p(1: a)", 7);
  ASSERT_EQ(Queued(), (Texts{"G2.HIDE", "G1.hide", "x=1", "G3.show", "$COMMON a", "call p(1: a)"}));
  EXPECT_EQ(PendingStatements[0].ControlVarNo, 4);
  EXPECT_EQ(PendingStatements[2].ControlVarNo, 3);
}

TEST_F(DiagramInputsTest, IsVariableTrueRoundsAndFallsBackOnTheHeldValue) {
  struct Case {
    Extended value, held;
    bool expected;
  };
  // 0.6 rounds to 1 and is true; 0.4 rounds to 0 and is false even with 5 held, so a computed
  // value is not overruled. Only NotComputedValue falls back on the held value: NotSetValue with 1
  // held is false.
  const Case cases[] = {{1, 0, true},         {0.6L, 0, true},   {0.4L, 5, false},
                        {-2, 5, false},       {NotComputedValue, 1, true},
                        {NotComputedValue, NotComputedValue, false},
                        {NotComputedValue, NotSetValue, false}, {NotSetValue, 1, false}};
  Integer no = AddHeld("H", 0);
  for (const Case& c : cases) {
    MainVar(no)->Value = c.value;
    MainVar(no)->HoldValue = c.held;
    EXPECT_EQ(IsVariableTrue(no), c.expected) << static_cast<double>(c.value);
  }
  // Numbers outside the block, 0 and one past the last variable, are false rather than an error.
  EXPECT_FALSE(IsVariableTrue(0));
  EXPECT_FALSE(IsVariableTrue(no + 1));
}

// Through a whole compile: the queued inputs become hidden equations of the
// main program; an input the Equations window also sets is refused before
// the text is read.
TEST_F(DiagramInputsTest, QueuedInputsAreCompiledAsHiddenDiagramEquations) {
  AddRadioGroup(-1, {{"A=1"}});
  AddCheckBox(true, {"B=2"}, {"B=0"});
  CompileText("C=B+1");
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_NE(Var("B"), nullptr);
  // The group has no selection, so its A=1 never reaches the compile and A is not created.
  EXPECT_EQ(Var("A"), nullptr);
  // Becomes true only if a diagram equation is found and is hidden, so a missing equation fails
  // the check as well.
  bool diagramEquation = false;
  for (EquationRecHndl e : MainEquations())
    if (e->isDiagramEqn) diagramEquation = e->EHide;
  EXPECT_TRUE(diagramEquation);
}

TEST_F(DiagramInputsTest, ARefusedInputStopsTheCompileWithItsMessage) {
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  Integer k = AddHeld("K", 3);
  AddInput(k);
  // K is set here ahead of the text, so the Diagram input for K meets a variable that already has
  // its value.
  MacroSetVariables.push_back({"K", k});
  QuietMode = false;
  MacroRunning = true;
  editor.SetText("Z=K+1");
  CompileOnly = true;
  CompileModel(true, false);
  // Reset before the checks, since a failing ASSERT leaves the test at once and the flag would
  // stay on.
  MacroRunning = false;
  EXPECT_FALSE(ModelSolved);
  ASSERT_FALSE(ui.texts.empty());
  // rfind from position 0 matches only at the start, so this tests how the message begins.
  EXPECT_EQ(ui.texts.front().rfind("K has already been specified", 0), 0u);
}

}  // namespace
