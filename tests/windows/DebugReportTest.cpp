/*
 * Solves small faulty models, paints the debug report into a TDebugState and checks what a reader
 * would see and where a click would lead. PaintDebugReport fills Items with the texts, each with
 * its row and column, and Targets, indexed by row, with the variable, equation or line behind it.
 * The state's Mode picks the report: the plain debug one, the unit check or the list of
 * constrained variables. A model must be solved before painting, since the report reads the
 * compiled equations in MainBlock.
 */
#include "windows/DebugReport.h"

#include <gtest/gtest.h>

#include <string>

#include "SolvedModelFixture.h"
#include "solver/Evaluator.h"
#include "units/UnitCheck.h"

namespace {

// A unit checker that finds a problem in every equation holding "bad".
void CheckerFindingBad(EquationRec& equation, Integer, Integer, Boolean) {
  if (equation.PEqn.find("bad") != std::string::npos) {
    // The message travels in ErrorText and the error number, while UnitsOK keeps the code with the
    // equation; 0 there stands for no problem.
    ErrorText = "Unit problem in bad";
    SetError(100);
    equation.UnitsOK = 100;
  } else {
    equation.UnitsOK = 0;
  }
}

class DebugReportTest : public SolvedModelTest {
 protected:
  void SetUp() override {
    SolvedModelTest::SetUp();
    // Set after the base SetUp so that nothing there can replace it. Tests that need another
    // answer change it before they solve.
    ui.answer = mrYes;
  }
  void TearDown() override {
    // The checker is installed globally, so one left in place would also run for later tests.
    InstallUnitChecker(nullptr);
    SolvedModelTest::TearDown();
  }
  // Gives the texts of one row in the order they were painted, for example a variable's name and
  // then its block number.
  static std::vector<std::string> RowTexts(const TDebugState& s, Integer row) {
    std::vector<std::string> texts;
    for (const DebugTextItem& item : s.Items)
      if (item.Row == row) texts.push_back(item.Text);
    return texts;
  }
  // Looks for the exact text and returns the first match, or null. The pointer leads into s.Items,
  // so it must not be used after the state is painted again.
  static const DebugTextItem* ItemWith(const TDebugState& s, const std::string& text) {
    for (const DebugTextItem& item : s.Items)
      if (item.Text == text) return &item;
    return nullptr;
  }
};

TEST_F(DebugReportTest, MissingEquationListsItsVariablesAfterTheLastGoodBlock) {
  SolveText("z = 1\rx + y = 3");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  TDebugState s;
  PaintDebugReport(s);
  // D is the number of unknowns less the number of equations: x, y and z against two equations.
  EXPECT_EQ(s.D, 1);
  EXPECT_EQ(DebugCaption(s.Mode), "Debug");
  ASSERT_NE(ItemWith(s, "Your problem definition is missing one equation that likely involves one or more of the "
                        "following variables."),
            nullptr);
  const DebugTextItem* link = ItemWith(s, "Computational Flow Window");
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->FlowLink);
  // The link stands outside the normal columns with -1, whereas the variable names below are in
  // column 2.
  EXPECT_EQ(link->Col, -1);
  bool afterBlock = false;
  for (const DebugTextItem& item : s.Items)
    afterBlock = afterBlock || item.Text.find("The problem seems to occur after block ") != std::string::npos;
  EXPECT_TRUE(afterBlock);
  // x and y with the block number of their equation; clicks jump to line 2.
  const DebugTextItem* x = ItemWith(s, "x");
  const DebugTextItem* y = ItemWith(s, "y");
  ASSERT_TRUE(x && y);
  EXPECT_EQ(x->Col, 2);
  const std::vector<std::string> row = RowTexts(s, x->Row);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[1], std::to_string(MainVariable("x")->DebugBlock));
  EXPECT_EQ(s.Targets[static_cast<std::size_t>(x->Row)].Var, MainVariable("x"));
  EXPECT_EQ(s.Targets[static_cast<std::size_t>(x->Row)].JumpLine, 2);
  // x is the first variable of the list, so the list starts at its row.
  EXPECT_EQ(s.VP_BlockStart, x->Row);
}

TEST_F(DebugReportTest, OneEquationForTwoUnknowns) {
  SolveText("x + y = 3");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  TDebugState s;
  PaintDebugReport(s);
  EXPECT_NE(ItemWith(s, " may also help to identify the problem.  The problem seems to occur after block 1."), nullptr);
  for (const char* name : {"x", "y"}) {
    const DebugTextItem* item = ItemWith(s, name);
    ASSERT_NE(item, nullptr);
    // The single equation is in block 2, which is why the text above places the problem after
    // block 1.
    EXPECT_EQ(RowTexts(s, item->Row), (std::vector<std::string>{name, "2"}));
  }
  // Both also appear once only.
  EXPECT_NE(ItemWith(s, "are properly formulated. Click on the variable to locate it."), nullptr);
}

TEST_F(DebugReportTest, SecondOfTwoEqualEquationsIsRedundant) {
  // The second equation repeats the first in other letter case and still counts as the same. Two
  // unknowns against three equations give a D of -1.
  SolveText("x + y = 3\rX + Y = 3\rx - y = 1");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  TDebugState s;
  PaintDebugReport(s);
  EXPECT_EQ(s.D, -1);
  ASSERT_FALSE(s.OverDefinedEqnList.empty());
  EquationRecHndl second = MainBlock->FirstEqnHndl->NextEqn;
  EXPECT_EQ(s.OverDefinedEqnList.front(), second);
  EXPECT_TRUE(s.DidDuplicateSearch);
  const DebugTextItem* listed = ItemWith(s, second->PEqn);
  ASSERT_NE(listed, nullptr);
  // The row of a redundant equation leads to the equation itself and marks its whole line, unlike
  // the variable rows, which carry a variable and a line to jump to.
  EXPECT_EQ(s.Targets[static_cast<std::size_t>(listed->Row)].Eqn, second);
  EXPECT_TRUE(s.Targets[static_cast<std::size_t>(listed->Row)].WholeLine);
  EXPECT_EQ(s.LineStart[1], second->SelBeg);
  // The list is kept: a repaint does not search again.
  const auto held = s.OverDefinedEqnList;
  PaintDebugReport(s);
  EXPECT_EQ(s.OverDefinedEqnList, held);
}

TEST_F(DebugReportTest, OnceUsedVariablesAndNoFurtherInformation) {
  // a and c occur once each and b twice, so a and c are the ones to be listed.
  SolveText("a = b + c\rb = 2");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  TDebugState s;
  PaintDebugReport(s);
  const DebugTextItem* a = ItemWith(s, "a");
  const DebugTextItem* c = ItemWith(s, "c");
  ASSERT_TRUE(a && c);
  // ItemWith compares whole texts, so the painted item must be exactly the first 104 characters of
  // the message.
  EXPECT_NE(ItemWith(s, GetMessageText(545).substr(0, 104)), nullptr);
  EXPECT_EQ(s.Targets[static_cast<std::size_t>(c->Row)].JumpLine, 1);
}

TEST_F(DebugReportTest, UnitCheckListsOnlyProblems) {
  ui.answer = 0;
  SolveText("x = 2\rbad = 3*x");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // Installed only now, so the first solve runs without it. It is still in place for the second
  // model below.
  InstallUnitChecker(&CheckerFindingBad);
  TDebugState s;
  s.Mode = ChkUnitsMode;
  PaintDebugReport(s);
  EXPECT_EQ(DebugCaption(s.Mode), "Check Units");
  // Nothing before the main program's first problem: no heading.
  EXPECT_EQ(ItemWith(s, "Main Program"), nullptr);
  const DebugTextItem* message = ItemWith(s, "Unit problem in bad");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->ColorInd, 3);
  EXPECT_NE(ItemWith(s, GetMessageText(462)), nullptr);
  EXPECT_EQ(ItemWith(s, GetMessageText(461)), nullptr);

  SolveText("x = 2\ry = 3*x");
  // The same state is painted a second time. A single item shows that the texts of the first
  // report were cleared, and that one message replaces the list when no equation has a problem.
  PaintDebugReport(s);
  ASSERT_EQ(s.Items.size(), 1u);
  EXPECT_EQ(s.Items[0].Text, GetMessageText(461));
  EXPECT_EQ(s.Items[0].ColorInd, 4);
}

TEST_F(DebugReportTest, ConstrainedVariablesAndEquations) {
  ui.answer = 0;
  SolveText("x + y = 3\rx - y = 1");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // The solution is x = 2, y = 1. Raising the lower bound to 2 after the solve puts x exactly on
  // it without affecting the result, and the residual of 1 makes the first equation count as
  // unsolved.
  MainVariable("x")->Lower = 2;
  MainBlock->FirstEqnHndl->RelRes = 1;
  TDebugState s;
  s.Mode = ConstrainedMode;
  PaintDebugReport(s);
  ASSERT_NE(ItemWith(s, GetMessageText(550)), nullptr);
  const DebugTextItem* x = ItemWith(s, "x");
  ASSERT_NE(x, nullptr);
  EXPECT_TRUE(s.Targets[static_cast<std::size_t>(x->Row)].LowerBound);
  EXPECT_EQ(ItemWith(s, "y"), nullptr);
  EXPECT_NE(ItemWith(s, GetMessageText(554)), nullptr);
  // ExtraER holds the row at which the equation was listed, so the target at that row must lead
  // back to it.
  EXPECT_EQ(s.Targets[static_cast<std::size_t>(MainBlock->FirstEqnHndl->Extras().ExtraER)].Eqn, MainBlock->FirstEqnHndl);
}

}  // namespace
