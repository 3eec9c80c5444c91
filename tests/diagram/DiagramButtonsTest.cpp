// What the diagram's buttons decide without the windows: the calculate
// button's runs over the main window's commands, the inputs file's control
// lines, the dialogs' place boxes and object names.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/ServiceState.h"
#include "diagram/DiagramButtons.h"
#include "tables/TableStore.h"
#include "tests/diagram/DiagramFixture.h"

namespace {

class CalcButtonTest : public DiagramTest {
 protected:
  // Error state and table stores are global, so an error or a table left here would change what
  // the next test's button press does.
  void TearDown() override {
    ClearErrorState();
    CloseAllTableStores();
    DiagramTest::TearDown();
  }
  // Commands that record what ran, with the flags each one saw, over a
  // Parametric table of tabs tabs.
  CalcButtonCommands Recording(Integer tabs) {
    // The stores are rebuilt on each call so that the number of tabs is exactly the one asked for.
    // With 0 the loop does not run and no Parametric table exists, which is the case behind error
    // 361.
    CloseAllTableStores();
    for (Integer n = 1; n <= tabs; ++n)
      OpenTableStore(TableKindParametric)->AddTable("Table " + std::to_string(n), 2, 0);
    CalcButtonCommands c;
    // Builds one recording command per name. The flags are read when the command runs, not when it
    // is built, so the log shows what a real command would see. The " ?" suffix would reveal a run
    // without FromDiagram. The text is captured by value because the parameter is gone by then.
    auto note = [this](const std::string& what) {
      return [this, what] {
        log.push_back(what + (SkipConfirmations ? " skip" : "") + (FromDiagram ? "" : " ?"));
      };
    };
    c.Solve = note("solve");
    c.SolveTable = note("table");
    c.MinMax = note("minmax");
    c.MinMaxTable = note("minmax table");
    c.Uncertainty = note("uncertainty");
    c.UncertaintyTable = note("uncertainty table");
    // Selecting a tab only notes its number; the next table run writes it to the log, which ties
    // the order of selecting and solving together.
    c.SelectTable = [this](Integer n) { current = n; };
    c.SolveTableFromButton = [this](CalcTableMode mode) {
      log.push_back("tab " + std::to_string(current) + " mode " + std::to_string(static_cast<int>(mode)) +
                    (SkipConfirmations ? " skip" : "") + (DiagramCalcButtonRun ? " run" : ""));
      return true;
    };
    c.AfterRun = [this] { log.push_back("after"); };
    return c;
  }
  std::vector<std::string> log;
  Integer current = 0;
};

TEST_F(CalcButtonTest, EachActionRunsItsCommandWithTheButtonFlagsSetAndClearedAfter) {
  struct Case {
    Integer tag, tableID;
    Boolean skip;
    std::vector<std::string> expected;
  };
  // Even tags run a single command and odd tags its table form: 1, 3 and 5 arrive as modes 0, 1
  // and 2. Table number 0 stands for all tabs. The missing " run" for tag 3 is intended by the
  // expected log: DiagramCalcButtonRun is not raised for that action.
  const std::vector<Case> cases = {
      {0, 0, false, {"solve", "after"}},
      {0, 0, true, {"solve skip", "after"}},
      {2, 0, true, {"minmax skip", "after"}},
      {4, 0, false, {"uncertainty", "after"}},
      // Table actions with skipping: only the chosen tab, no dialog.
      {1, 2, true, {"tab 2 mode 0 skip run", "after"}},
      {1, 0, true, {"tab 1 mode 0 skip run", "tab 2 mode 0 skip run", "tab 3 mode 0 skip run", "after"}},
      {3, 3, true, {"tab 3 mode 1 skip", "after"}},
      {5, 1, true, {"tab 1 mode 2 skip run", "after"}},
      // A table number beyond the tabs stands for all of them.
      {1, 9, true, {"tab 1 mode 0 skip run", "tab 2 mode 0 skip run", "tab 3 mode 0 skip run", "after"}},
      // Without skipping the command's dialog runs on the chosen tab.
      {1, 2, false, {"table", "after"}},
      {3, 0, false, {"minmax table", "after"}},
  };
  for (const Case& c : cases) {
    // Recording replaces the tables but keeps the log, so it has to be emptied for each case.
    log.clear();
    current = 0;
    DoCalcButtonSolve(Recording(3), c.tag, c.tableID, c.skip);
    EXPECT_EQ(log, c.expected) << "tag " << c.tag << " table " << c.tableID;
    EXPECT_FALSE(DiagramCalcButtonRun || FromDiagram || SkipConfirmations);
  }
  // The log entry of a dialog command carries no tab number, so the selection is checked
  // separately here: tab 2 must have been made current.
  DoCalcButtonSolve(Recording(3), 1, 2, false);
  EXPECT_EQ(current, 2);
}

TEST_F(CalcButtonTest, NoTableGivesError361AndTheNextPressStillWorks) {
  DoCalcButtonSolve(Recording(0), 1, 0, true);
  EXPECT_EQ(ErrorNo, 361);
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0], "SOLVETABLE command issued but Parametric table does not exist.");
  // Not even "after" is logged: without a table the press ends before the follow-up step.
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(DiagramCalcButtonRun || FromDiagram || SkipConfirmations);
  // The test does not reset ErrorNo, so 361 is still set here. A plain solve needs no table and
  // must run all the same.
  DoCalcButtonSolve(Recording(0), 0, 0, false);
  EXPECT_EQ(log, (std::vector<std::string>{"solve", "after"}));
}

TEST_F(CalcButtonTest, AnErrorStopsTheTabLoopAndAThrowingCommandLeavesNoFlagSet) {
  CalcButtonCommands c = Recording(3);
  c.SolveTableFromButton = [this](CalcTableMode) {
    log.push_back("tab " + std::to_string(current));
    // The command still returns true, so it is the error state that ends the loop: tab 3 is not
    // reached, but the follow-up step still runs.
    if (current == 2) SetError(CancelledError);
    return true;
  };
  DoCalcButtonSolve(c, 1, 0, true);
  EXPECT_EQ(log, (std::vector<std::string>{"tab 1", "tab 2", "after"}));
  c.Solve = [] { throw std::runtime_error("solve failed"); };
  // The exception goes through to the caller, so the flags have to be cleared during unwinding and
  // not by statements placed after the command.
  EXPECT_THROW(DoCalcButtonSolve(c, 0, 0, true), std::runtime_error);
  EXPECT_FALSE(DiagramCalcButtonRun || FromDiagram || SkipConfirmations);
}

TEST_F(DiagramTest, ControlLinesListRadioGroupsThenCheckBoxesAndReadBackByOrder) {
  auto addGroup = [](Integer checked) {
    auto g = std::make_unique<TmyRadioGroup>();
    g->Items = {"a", "b", "c"};
    g->ItemIndex = checked;
    DiagramLists.RadioGroupList.push_back(std::move(g));
  };
  addGroup(1);
  addGroup(-1);
  AddCheckBox(0, 0).Checked = false;
  AddCheckBox(0, 30).Checked = true;
  // Numbering starts at 1 for each kind, while the group's value is its zero-based ItemIndex, with
  // -1 for no choice. Check boxes are written as 0 or 1.
  EXPECT_EQ(InputsControlLines(DiagramLists),
            (std::vector<std::string>{"//RG1=1", "//RG2=-1", "//CB1=0", "//CB2=1"}));

  // The first line is the document line; one "//RG" line sets only the first
  // group, a bad value leaves its control, extra lines are ignored.
  const std::vector<std::string> file = {"//RG1=0", "X\t1", "//RG1=2", "//CB1=yes", "//CB2=0", "//CB3=1",
                                         "//RG5=1", "//RG6=1"};
  EXPECT_TRUE(ApplyInputsControlLines(DiagramLists, file));
  EXPECT_EQ(DiagramLists.RadioGroupList[0]->ItemIndex, 2);
  EXPECT_EQ(DiagramLists.RadioGroupList[1]->ItemIndex, 1);
  EXPECT_FALSE(DiagramLists.CheckButtonList[0]->Checked);
  EXPECT_FALSE(DiagramLists.CheckButtonList[1]->Checked);
  // An index without a button checks none.
  EXPECT_TRUE(ApplyInputsControlLines(DiagramLists, {"", "//RG1=7"}));
  EXPECT_EQ(DiagramLists.RadioGroupList[0]->ItemIndex, -1);
}

TEST(DiagramButtonRules, TheSaveProposalKeepsThePathsCase) {
  EXPECT_EQ(ProposedInputsFileName("/home/Ann/work/pump.zov"), "/home/Ann/work/pump.VAR");
  // The extension is recognised in either case and replaced, while the rest of the path stays as
  // typed. Another extension or an empty name gives no proposal.
  EXPECT_EQ(ProposedInputsFileName("C:\\WORK\\PUMP.ZOV"), "C:\\WORK\\PUMP.VAR");
  EXPECT_EQ(ProposedInputsFileName("/home/ann/notes.txt"), "");
  EXPECT_EQ(ProposedInputsFileName(""), "");
}

TEST(DiagramButtonRules, PlaceBoxesTakeWholeNumbersIn16BitsOnly) {
  struct Case {
    const char* text;
    bool ok;
    Integer value;
  };
  // Blanks around a number are accepted, blanks inside it are not, and "1O" ends in a letter.
  // 32768 is refused instead of wrapping to a negative place, and the last entry is too long even
  // for 64 bits, so the conversion itself has to notice overflow.
  for (const Case& c : std::vector<Case>{{"120", true, 120},
                                         {" 40 ", true, 40},
                                         {"-5", true, -5},
                                         {"32767", true, 32767},
                                         {"32768", false, 0},
                                         {"70000", false, 0},
                                         {"-32769", false, 0},
                                         {"", false, 0},
                                         {"   ", false, 0},
                                         {"1O", false, 0},
                                         {"1 2", false, 0},
                                         {"99999999999999999999", false, 0}}) {
    Integer v = 0;
    EXPECT_EQ(ReadPlaceBox(c.text, v), c.ok) << c.text;
    // The value is compared only after success; the zeros beside refused texts are fillers.
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(DiagramButtonRules, ObjectNamesSplitAndComeBackFromTheLeftVariable) {
  std::string base, bracket;
  EXPECT_TRUE(SplitObjectName("PUMP", base, bracket));
  // The bar makes the split visible in one comparison: the index part keeps its brackets and is
  // empty for a plain name.
  EXPECT_EQ(base + "|" + bracket, "PUMP|");
  EXPECT_TRUE(SplitObjectName("PUMP[3]", base, bracket));
  EXPECT_EQ(base + "|" + bracket, "PUMP|[3]");
  EXPECT_FALSE(SplitObjectName("PUMP]", base, bracket));
  // A dot is refused because it separates an object's name from the property in names such as
  // PUMP.LEFT.
  EXPECT_FALSE(SplitObjectName("A.B", base, bracket));
  // The reverse of naming: the property is cut out and the index is joined to the base again. The
  // property matches in either case, and a variable without it, such as X, gives an empty name.
  EXPECT_EQ(ObjectNameOfLeftVariable("PUMP.LEFT[3]"), "PUMP[3]");
  EXPECT_EQ(ObjectNameOfLeftVariable("Pump.left"), "Pump");
  EXPECT_EQ(ObjectNameOfLeftVariable("X"), "");
}

TEST(DiagramButtonRules, StatusTextsNameTheAction) {
  TPlotButton b;
  b.ButtonType = CalcBButton;
  b.Tag = 1;
  b.CalcButtonTableID = 2;
  EXPECT_EQ(ButtonStatusText(b), " Solve table 2");
  // The type alone decides which fields count: Tag and CalcButtonTableID keep their values from
  // above but no longer show in the text.
  b.ButtonType = LinkBButton;
  b.LinkButtonNo = 5;
  b.LinkButtonFileName = "RUN.ZMF 1";
  EXPECT_EQ(ButtonStatusText(b), " Play macro RUN.ZMF 1");
}

}  // namespace
