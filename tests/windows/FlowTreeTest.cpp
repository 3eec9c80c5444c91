/*
 * Solves small equation sets and checks the tree that shows how the solver worked through them.
 * BuildFlowTree yields blocks holding groups, each with its equations and variables, and it also
 * writes the source of each value into the variable's IFBlock, which FlowSourceLabel turns into
 * text. That is why the tests rebuild the tree after changing solver or table state and before
 * they read labels. Sorting and searching then work on the finished lists.
 */
#include "windows/FlowTree.h"

#include <gtest/gtest.h>

#include <string>

#include "SolvedModelFixture.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"

namespace {

class FlowTreeTest : public SolvedModelTest {};

std::vector<std::string> Names(const std::vector<VariableRec*>& list) {
  std::vector<std::string> names;
  for (const VariableRec* v : list) names.push_back(v->Name.str());
  return names;
}

TEST_F(FlowTreeTest, GroupsFollowTheSolversOrderWithTheSourceOfEachValue) {
  // c is a constant and s follows from it alone. The pair a, b needs two equations at once and
  // forms Block 1; p and q need a and form Block 2.
  SolveText("c = 2\rs = exp(c)/2 + 1\ra + b = s\ra*b = 3\rp^2 + q = a\rp - q = 1");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  const std::vector<FlowBlockNode> tree = BuildFlowTree();
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0].Text, "Main");
  const auto& groups = tree[0].Groups;
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].Text, "Constants");
  EXPECT_EQ(groups[1].Text, "Single Unknown Equations");
  // The number in a block's title is the largest CountUse among its equations, so it is worked out
  // here instead of being fixed to one run of the solver.
  const auto calls = [](const FlowGroupRec& g) {
    Integer n = 0;
    for (const FlowEquationNode& e : g.Eqns) n = std::max(n, e.Eqn->CountUse);
    return n;
  };
  EXPECT_EQ(groups[2].Text, "Block 1 (" + std::to_string(calls(groups[2])) + ")");
  EXPECT_EQ(groups[3].Text, "Block 2 (" + std::to_string(calls(groups[3])) + ")");
  EXPECT_EQ(groups[1].Eqns[0].Text, "s=exp(c)/2+1");
  // s is listed because the block's equations use it, although it was solved earlier; its own
  // source stays "Single".
  EXPECT_EQ(Names(groups[2].VarList), (std::vector<std::string>{"a", "b", "s"}));
  EXPECT_EQ(FlowSourceLabel(MainVariable("s")->Extras().IFBlock), "Single");
  EXPECT_EQ(FlowSourceLabel(MainVariable("c")->Extras().IFBlock), "Const");
  EXPECT_EQ(MainVariable("a")->Extras().IFBlock, 1);
  EXPECT_EQ(MainVariable("p")->Extras().IFBlock, 2);
  for (const FlowGroupRec& g : groups) EXPECT_EQ(g.State, 1) << g.Text;

  // An equation never evaluated: state 3, and its group follows.
  EquationRec* e = groups[3].Eqns[1].Eqn;
  e->CountUse = 0;
  const std::vector<FlowBlockNode> again = BuildFlowTree();
  EXPECT_EQ(again[0].Groups[3].Eqns[1].State, 3);
  EXPECT_EQ(again[0].Groups[3].State, 3);
  e->CountUse = 2;
  // An equation that was evaluated but keeps a residual of 1 gets state 2.
  e->RelRes = e->Res = 1;
  EXPECT_EQ(FlowEquationState(*e), 2);
}

// During a table run the variables a column of the run supplies show
// "Table", with the column that supplies them.
TEST_F(FlowTreeTest, TableRunColumnsAreTheSourceOfTheirVariables) {
  SolveText("x^3 + x = P\rP = 10");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 3, 2), nullptr);
  TTableStore* store = TableStores[TableKindParametric];
  CurrentBlock = MainBlock;
  const Integer p = FindVariable("P"), x = FindVariable("x");
  // The first column is tied to x and the second to P, while one cell is filled. The expected
  // columns are therefore 2 for P and 0, meaning none, for x.
  store->FirstDataLink->VarNo = x;
  store->FirstDataLink->Next->VarNo = p;
  store->SetmyCell(store->MultipleTableID, 0, 10, 2, 2, 1);
  BuildFlowTree();
  // Before a run number is set, the table has no say and P keeps its source from the equation P =
  // 10.
  EXPECT_EQ(FlowSourceLabel(MainVariable("P")->Extras().IFBlock), "Const");
  EXPECT_EQ(ParametricColumnOf(p), 0);
  TableRunNo = 2;
  BuildFlowTree();
  // Looked up while the run number and the store still exist. The labels checked further down need
  // neither, since IFBlock is kept with the variable.
  const Integer column = ParametricColumnOf(p), none = ParametricColumnOf(x);
  TableRunNo = 0;
  CloseAllTableStores();
  EXPECT_EQ(FlowSourceLabel(MainVariable("P")->Extras().IFBlock), "Table");
  EXPECT_NE(FlowSourceLabel(MainVariable("x")->Extras().IFBlock), "Table");
  EXPECT_EQ(column, 2);
  EXPECT_EQ(none, 0);
}

TEST_F(FlowTreeTest, HeaderClicksSortAscendingDescendingThenEquationOrder) {
  SolveText("c = 2\rs = exp(c)/2 + 1\ra + b = s\ra*b = 3\rp^2 + q = a\rp - q = 1");
  std::vector<FlowBlockNode> tree = BuildFlowTree();
  // Kept apart because SortFlowVariables reorders its argument in place. Mode 0 stands for this
  // order, and the window of the test returns to it by copying the list again.
  const std::vector<VariableRec*> equationOrder = tree[0].Groups[3].VarList;  // p, q, a
  Integer mode = 0, last = -1;
  std::vector<VariableRec*> list = equationOrder;
  mode = NextFlowSortMode(mode, 1, last);
  last = 1;
  EXPECT_EQ(mode, 1);
  // Column 1 sorts by source: a comes from Block 1 and p and q from Block 2, so a is first when
  // ascending and last when descending.
  SortFlowVariables(list, 1, mode);
  EXPECT_EQ(Names(list).front(), "a");
  mode = NextFlowSortMode(mode, 1, last);
  EXPECT_EQ(mode, 2);
  SortFlowVariables(list, 1, mode);
  EXPECT_EQ(Names(list).back(), "a");
  mode = NextFlowSortMode(mode, 1, last);
  EXPECT_EQ(mode, 0);
  // Mode 2 belonged to column 1; a click on column 0 starts over with ascending instead of moving
  // on to mode 0.
  EXPECT_EQ(NextFlowSortMode(2, 0, 1), 1);
  list = equationOrder;
  SortFlowVariables(list, 0, 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"q", "p", "a"}));
}

TEST_F(FlowTreeTest, FindTwiceThenNothingThenFromTheTop) {
  SolveText("c = 2\rs = exp(c)/2 + 1\ra + b = s\ra*b = 3\rp^2 + q = a\rp - q = 1");
  const std::vector<FlowBlockNode> tree = BuildFlowTree();
  Integer from = 1;
  // The search ignores case, and the letter a inside the titles "Main" and "Constants" is no hit.
  // Position counts from 1, with 0 for nothing found, while Group and Row count from 0.
  FlowFindHit first = FindInFlowTree(tree, "A", from);
  ASSERT_GT(first.Position, 0);
  EXPECT_EQ(first.Group, 2u);
  EXPECT_EQ(first.Row, 0);
  FlowFindHit second = FindInFlowTree(tree, "a", first.Position + 1);
  ASSERT_GT(second.Position, 0);
  EXPECT_EQ(second.Group, 3u);
  EXPECT_EQ(second.Row, 2);
  // The search does not wrap round: past the last hit it returns 0, and the caller has to start
  // again from 1.
  EXPECT_EQ(FindInFlowTree(tree, "a", second.Position + 1).Position, 0);
  EXPECT_EQ(FindInFlowTree(tree, "a", 1).Group, 2u);
  EXPECT_EQ(FindInFlowTree(tree, "zz", 1).Position, 0);
}

TEST(FlowTextTest, ResidualsAndLabels) {
  EXPECT_EQ(FlowResidualText(NotSetValue), "*****");
  // Zero has three decimals and other values four. Numbers without a minus sign begin with a
  // blank, so the columns line up.
  EXPECT_EQ(FlowResidualText(0), " 0.000E+00");
  EXPECT_EQ(FlowResidualText(-1.5E-3L), "-1.5000E-03");
  EXPECT_EQ(FlowResidualText(1.5E-3L), " 1.5000E-03");
  EXPECT_EQ(FlowSourceLabel(7), "7");
  EXPECT_EQ(FlowSourceLabel(SourceNotAssigned), "-9999");
  EXPECT_EQ(FlowSourceLabel(SourceImport), "Import");
}

}  // namespace
