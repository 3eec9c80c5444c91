/*
 * Checks how integral records are gathered into groups by their integration variable and how their
 * values advance from one committed point to the next. AddEquation links equations and records
 * into the current block; the grouping calls walk that list and write group numbers into the
 * records and counts or block ranges into MainBlock->IntegralInfo. The stepping fixture builds on
 * the grouping one: it prepares one record in group 1, and the tests then set its stage, integrand
 * and step by hand before they evaluate or commit. The block, the step settings and the error
 * state are global, so the fixtures set them up and put them back around each test.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/IntegralRecords.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "solver/IntegralRecords.h"
#include "solver/IntegralStepping.h"
#include "solver/SafeEvaluate.h"
#include "tables/TableStore.h"

namespace {

// Gives each test a new main block without equations, and disposes of the model's records
// afterwards, the equations and integrals added by AddEquation among them.
class IntegralRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
  }
  void TearDown() override {
    ClearErrorState();
    DisposeAllModelRecords();
  }

  // An equation of the current block with one integral record per variable
  // number given (0 stands for a table integral).
  static EquationRecHndl AddEquation(std::initializer_list<Integer> vars) {
    auto* e = new EquationRec;
    // The first equation becomes the head of the list and later ones are linked behind the last,
    // so the grouping meets them in the order of the calls.
    if (CurrentBlock->FirstEqnHndl == nullptr) CurrentBlock->FirstEqnHndl = e;
    else CurrentBlock->LastEqnHndl->NextEqn = e;
    CurrentBlock->LastEqnHndl = e;
    // Tail is the address of the pointer to be filled next, first FirstIntegral and then the next
    // field of the record just added. An empty list of variables leaves the equation without
    // records.
    IntegralRecPtr* tail = &e->FirstIntegral;
    for (Integer v : vars) {
      IntegralRecPtr r = CreateIntegralRecord();
      r->VarNo = v;
      r->TableIntegral = v == 0;
      *tail = r;
      tail = &r->next;
    }
    return e;
  }
};

// This record is not linked to an equation, so disposing of the model would not reach it and the
// test deletes it itself.
TEST_F(IntegralRecordsTest, NewRecordStartsAtStageZeroWithCutCounter100) {
  IntegralRecPtr r = CreateIntegralRecord();
  EXPECT_EQ(r->Stage, 0);
  EXPECT_EQ(r->Calls, 0);
  EXPECT_EQ(r->Difference, 0);
  EXPECT_EQ(r->CutCounter, 100);
  EXPECT_EQ(r->next, nullptr);
  EXPECT_EQ(r->TableLink, nullptr);
  delete r;
}

// In walking order the variables are 7, 9, table, 7, 9, 7. Groups are numbered as their variables
// are first met, so 7 becomes group 1 with three records and 9 becomes group 2 with two.
TEST_F(IntegralRecordsTest, RecordsAreGroupedByIntegrationVariable) {
  EquationRecHndl e1 = AddEquation({7, 9});
  EquationRecHndl e2 = AddEquation({0, 7});  // a table integral is passed over
  EquationRecHndl e3 = AddEquation({});
  (void)e3;
  EquationRecHndl e4 = AddEquation({9, 7});
  // Stale counts from an earlier grouping are reset.
  MainBlock->IntegralInfo[1].Count = 12;
  MainBlock->NEqnIntegralVars = 4;

  Integer nGroups = MainBlock->NEqnIntegralVars;
  // The result counts the integrals, five without the table integral, while the argument goes in
  // as the old number of groups and comes back as the new one.
  EXPECT_EQ(GroupIntegrals(nGroups), 5);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(nGroups, 2);
  EXPECT_EQ(MainBlock->IntegralInfo[1].VarNo, 7);
  EXPECT_EQ(MainBlock->IntegralInfo[1].Count, 3);
  EXPECT_EQ(MainBlock->IntegralInfo[2].VarNo, 9);
  EXPECT_EQ(MainBlock->IntegralInfo[2].Count, 2);

  IntegralRecPtr a = e1->FirstIntegral, b = a->next;
  IntegralRecPtr table = e2->FirstIntegral, c = table->next;
  IntegralRecPtr d = e4->FirstIntegral, f = d->next;
  // The index counts within the group: variable 7 has records a, c and f with 1, 2 and 3, variable
  // 9 has b and d with 1 and 2. The table integral keeps 0 for both group and index.
  EXPECT_EQ(a->IndexInGroup, 1);
  EXPECT_EQ(b->IndexInGroup, 1);
  EXPECT_EQ(c->IndexInGroup, 2);
  EXPECT_EQ(d->IndexInGroup, 2);
  EXPECT_EQ(f->IndexInGroup, 3);
  EXPECT_EQ(a->Group, 1);
  EXPECT_EQ(b->Group, 2);
  EXPECT_EQ(f->Group, 1);
  EXPECT_EQ(table->IndexInGroup, 0);
  EXPECT_EQ(table->Group, 0);
}

TEST_F(IntegralRecordsTest, FifteenVariablesGroupAndTheSixteenthIsRefused) {
  for (Integer v = 1; v <= 15; ++v) AddEquation({100 + v});
  Integer nGroups = 0;
  EXPECT_EQ(GroupIntegrals(nGroups), 15);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(nGroups, 15);

  // Variable 101 joins the group it already has, and 200 would open the sixteenth. Both records
  // are still counted, 15 + 2 = 17, but the number of groups stays at 15.
  AddEquation({101, 200});
  EXPECT_EQ(GroupIntegrals(nGroups), 17);
  EXPECT_EQ(ErrorNo, 315);
  EXPECT_EQ(ErrorArgs[1].str(), "15");
  EXPECT_EQ(nGroups, 15);
}

TEST_F(IntegralRecordsTest, BlockWithoutIntegralsHasNoGroups) {
  AddEquation({});
  // The 3 is a leftover that must be overwritten with 0, both for a block without integrals and
  // when there is no current block.
  Integer nGroups = 3;
  EXPECT_EQ(GroupIntegrals(nGroups), 0);
  EXPECT_EQ(nGroups, 0);
  CurrentBlock = nullptr;
  nGroups = 3;
  EXPECT_EQ(GroupIntegrals(nGroups), 0);
  EXPECT_EQ(nGroups, 0);
  // Put back so that TearDown finds the block that SetUp made.
  CurrentBlock = MainBlock;
}

// ---- grouping at the start of a solve ----------------------------------------------------

TEST_F(IntegralRecordsTest, SolveGroupingKeepsBlockRangesAndRefusesOverlaps) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::vector<Integer>, Integer>> equations;  // integral variables, block
    Integer error;
  };
  // A group with several integrals claims the blocks from its first to its last, here 3 to 5, and
  // a group starting at 4 falls inside whichever of the two is met first. Block 6 lies behind the
  // range. Two groups of one integral each claim no such range and may both sit in block 3.
  const Case cases[] = {
      {"two integrals in blocks 3..5 and another group from block 4", {{{7}, 3}, {{7}, 5}, {{9}, 4}}, 369},
      {"the same, the other group first", {{{9}, 4}, {{7}, 3}, {{7}, 5}}, 369},
      {"apart", {{{7}, 3}, {{7}, 5}, {{9}, 6}}, 0},
      {"single integrals may share blocks", {{{7}, 3}, {{9}, 3}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a block of its own, or the equations of the case before would be grouped
    // along.
    CreateMainBlock();
    ClearErrorState();
    for (const auto& [vars, block] : c.equations) AddEquation(std::initializer_list<Integer>{})->Block = block;
    EquationRecHndl e = MainBlock->FirstEqnHndl;
    // The second pass walks the equations just made in the same order and hangs one record on
    // each, for the first variable listed.
    for (const auto& [vars, block] : c.equations) {
      IntegralRecPtr r = CreateIntegralRecord();
      r->VarNo = vars[0];
      e->FirstIntegral = r;
      e = e->NextEqn;
    }
    GroupIntegralsForSolve();
    EXPECT_EQ(ErrorNo, c.error);
  }
  // The block ranges of the last case.
  EXPECT_EQ(MainBlock->NEqnIntegralVars, 2);
  EXPECT_EQ(MainBlock->IntegralInfo[1].FirstBlock, 3);
  EXPECT_EQ(MainBlock->IntegralInfo[1].LastBlock, 3);
}

TEST_F(IntegralRecordsTest, SolveGroupingOpensAtMostFifteenGroups) {
  for (Integer v = 1; v <= 15; ++v) AddEquation({100 + v});
  GroupIntegralsForSolve();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(MainBlock->NEqnIntegralVars, 15);
  AddEquation({200});
  GroupIntegralsForSolve();
  EXPECT_EQ(ErrorNo, 316);
  EXPECT_EQ(ErrorArgs[1].str(), "15");
  // A refusal here leaves no groups at all, unlike GroupIntegrals, which keeps the fifteen it has.
  EXPECT_EQ(MainBlock->NEqnIntegralVars, 0);
}

TEST_F(IntegralRecordsTest, GroupsStartingInOneBlockRunOutermostFirst) {
  // (variable, first block, last block) in record order.
  struct Group {
    Integer var, first, last;
  };
  // Variables 7 and 8 both start in block 2; 8 runs on to block 5 and so encloses 7, and has to
  // come first. Variable 9 starts in another block and keeps its place, even though block 1 comes
  // earlier.
  const Group before[] = {{7, 2, 2}, {8, 2, 5}, {9, 1, 1}};
  MainBlock->NEqnIntegralVars = 3;
  for (Integer g = 1; g <= 3; ++g) {
    MainBlock->IntegralInfo[g].VarNo = before[g - 1].var;
    MainBlock->IntegralInfo[g].FirstBlock = before[g - 1].first;
    MainBlock->IntegralInfo[g].LastBlock = before[g - 1].last;
    MainBlock->IntegralOrder[g] = g;
  }
  OrderGroups();
  EXPECT_EQ(MainBlock->IntegralInfo[1].VarNo, 8);  // the wider span of block 2 first
  EXPECT_EQ(MainBlock->IntegralInfo[2].VarNo, 7);
  EXPECT_EQ(MainBlock->IntegralInfo[3].VarNo, 9);
  // The order entries change along with the groups, from 1, 2 to 2, 1.
  EXPECT_EQ(MainBlock->IntegralOrder[1], 2);
  EXPECT_EQ(MainBlock->IntegralOrder[2], 1);
}

// ---- values and committed points -------------------------------------------------------

class IntegralStepTest : public IntegralRecordsTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, because the variable and the equation below are added to the
    // main block it creates.
    IntegralRecordsTest::SetUp();
    kept_ = IntegralStepInfo;
    IntegralStepInfo = IntegralStepInfoRec();
    t_ = FindOrAddVariable("t", 1, 1);
    AddEquation({t_});
    r_ = MainBlock->FirstEqnHndl->FirstIntegral;
    Integer groups = 0;
    GroupIntegrals(groups);
    // GroupIntegrals hands the number of groups back through its argument, so the fixture stores
    // it in the block itself.
    MainBlock->NEqnIntegralVars = groups;
  }
  void TearDown() override {
    IntegralStepInfo = kept_;
    IntegralRecordsTest::TearDown();
  }
  void At(Extended t) { MainBlock->Variable[static_cast<std::size_t>(t_)]->Value = t; }
  IntegralGroupRec& Group() { return MainBlock->IntegralInfo[1]; }

  IntegralStepInfoRec kept_;
  Integer t_ = 0;
  IntegralRec* r_ = nullptr;
};

TEST_F(IntegralStepTest, TrapezoidPerCommittedPoint) {
  ResetIntegralsOf(t_);
  At(0);
  r_->CurIntegrand = 2;
  EXPECT_EQ(IntegralRecordValue(*r_), 1E-999L);  // nothing yet: an exact 0 reads as a tiny value
  {
    // While this scope object lives, an integral of exactly 0 is returned as 0 and not as the tiny
    // value.
    JacobianEvaluationScope inJacobian;
    EXPECT_EQ(IntegralRecordValue(*r_), 0);
  }
  // Commits the start point t = 0 with its integrand 2. The next value is then a trial on top of
  // it, (2 + 2) / 2 * 0.1 = 0.2, and enters Integral only with the second commit.
  StepIntegralsOf(t_);
  At(0.1L);
  r_->CurIntegrand = 2;
  EXPECT_NEAR(IntegralRecordValue(*r_), 0.2L, 1e-15L);
  StepIntegralsOf(t_);
  EXPECT_EQ(r_->Steps, 2);
  EXPECT_NEAR(r_->Integral, 0.2L, 1e-15L);
  // Started again: empty, one unit step.
  ResetIntegralsOf(t_);
  EXPECT_EQ(r_->Integral, 0);
  EXPECT_EQ(r_->Steps, 0);
  EXPECT_EQ(r_->Step, 1);
}

TEST_F(IntegralStepTest, StepDoublingGrowsTheFractionFivefoldUpToMin) {
  IntegralStepInfo.IntegralDouble = 1e-5L;
  IntegralStepInfo.IntegralMaxStep = 0.02L;  // MIN=50
  struct Case {
    Extended fraction, expected;
  };
  // The relative difference of 1e-6 is below the doubling limit of 1e-5, so the fraction grows
  // five times: 0.001 becomes 0.005, but 0.01 would become 0.05 and is held at the maximum of
  // 0.02.
  for (const Case& c : {Case{0.001L, 0.005L}, Case{0.01L, 0.02L}}) {
    IntegralGroupRec& g = Group();
    g.Automatic = true;
    g.Fraction = c.fraction;
    r_->StepControl = true;
    r_->Stage = 2;  // the second half of a redone interval comes next
    r_->HalvesSum = 1;
    r_->Step = 0.5L;
    r_->PrevIntegrand = 1;
    r_->CurIntegrand = 3;  // increment 1: halves sum 2
    r_->SingleIncrement = 2 - 2e-6L;  // relative difference 1e-6
    StepIntegral(*r_);
    EXPECT_NEAR(g.Fraction, c.expected, 1e-18L);
    EXPECT_EQ(r_->Stage, 0);
    EXPECT_NEAR(r_->Difference, 2e-6L, 1e-15L);
  }
}

// At stage 0 the increment over the whole interval, (1 + 1) / 2 * 0.1 = 0.1, is only remembered in
// SingleIncrement. Integral, Steps and LastPoint stay as before the point, the fraction is halved
// to 0.05, and Halving and ReStep ask for the interval to be run again in two halves.
TEST_F(IntegralStepTest, FirstCheckHalvesTheStepAndUndoesThePoint) {
  IntegralGroupRec& g = Group();
  g.Automatic = true;
  g.Fraction = 0.1L;
  r_->StepControl = true;
  r_->Steps = 1;
  r_->LastPoint = 0;
  r_->Integral = 5;
  r_->PrevIntegrand = 1;
  r_->CurIntegrand = 1;
  r_->Step = 0.1L;
  // The variable stands at the end of the interval 0..0.1 that is about to be checked.
  At(0.1L);
  StepIntegral(*r_);
  EXPECT_EQ(r_->Stage, 1);
  EXPECT_EQ(g.Fraction, 0.05L);
  EXPECT_TRUE(g.Halving);
  EXPECT_TRUE(g.ReStep);
  EXPECT_EQ(r_->Steps, 1);
  EXPECT_EQ(r_->Integral, 5);
  EXPECT_NEAR(r_->LastPoint, 0, 1e-18L);
  EXPECT_NEAR(r_->SingleIncrement, 0.1L, 1e-18L);
}

TEST_F(IntegralStepTest, RichardsonExtrapolatesFromTheTwoHalves) {
  // $INTEGRALAUTOSTEP FIXED=10 RICHARDSON: the record asks for no step
  // control of its own, the extrapolation checks every interval.
  IntegralStepInfo.RichardsonExtrap = true;
  IntegralStepInfo.IntegralFixedStep = 0.1L;
  IntegralStepInfo.IntegralHalve = 0.5L;  // the halves differ by 9%: accepted
  IntegralGroupRec& g = Group();
  g.Automatic = true;
  g.Fraction = 0.1L;
  r_->StepControl = false;
  r_->Stage = 2;
  // The interval's result is built on the integral saved at its start. Integral already holds the
  // first half, 10.5, and adding to that would count the half twice.
  r_->SavedIntegral = 10;
  r_->SingleIncrement = 1;  // S1 over the whole interval
  r_->HalvesSum = 0.5L;
  r_->Step = 0.05L;
  r_->PrevIntegrand = 12;
  r_->CurIntegrand = 12;    // second half 0.6: S2 = 1.1
  r_->Integral = 10.5L;
  StepIntegral(*r_);
  // With S1 = 1 and S2 = 0.5 + 0.05 * 12 = 1.1 the interval gives (4 * 1.1 - 1) / 3 = 1.13333.
  EXPECT_NEAR(r_->Integral, 10 + 1.1L * 4 / 3 - 1.0L / 3, 1e-14L);
  EXPECT_NEAR(r_->Integral - 10, 1.1333333333333333L, 1e-15L);
  EXPECT_EQ(r_->Stage, 0);
  // The fraction is doubled again after the two halves, from 0.1 to 0.2, for the next whole
  // interval.
  EXPECT_EQ(g.Fraction, 0.2L);
}

TEST_F(IntegralStepTest, TableIntegralStepsOverTheRunsOfTheParametricTable) {
  r_->TableIntegral = true;
  // Run number 0 means that no table is being solved, so there is no row to read the variable
  // from.
  TableRunNo = 0;
  EXPECT_EQ(IntegralRecordValue(*r_), -999);
  EXPECT_EQ(ErrorNo, 43);

  TTableStore* store = OpenTableStore(TableKindParametric);
  store->AddTable("Table 1", 3, 1);
  // Column 1 holds the integration variable, one value for each run: 0 in run 1 and 0.5 in run 2,
  // with run 3 left empty.
  r_->TableColumn = 1;
  store->SetmyCell(0, 0, 0.0L, 1, 1, 1);
  store->SetmyCell(0, 0, 0.5L, 2, 1, 1);
  ClearErrorState();
  TableRunNo = 1;
  r_->CurIntegrand = 4;
  EXPECT_EQ(IntegralRecordValue(*r_), 0);  // the first run adds nothing
  // From run 1 to run 2 the trapezoid is (4 + 2) / 2 * (0.5 - 0) = 1.5.
  r_->PrevIntegrand = 4;
  r_->CurIntegrand = 2;
  TableRunNo = 2;
  EXPECT_NEAR(IntegralRecordValue(*r_), 1.5L, 1e-15L);
  TableRunNo = 3;  // no value entered in run 3
  EXPECT_EQ(IntegralRecordValue(*r_), -999);
  EXPECT_EQ(ErrorNo, 71);
  EXPECT_EQ(ErrorArgs[1].str(), "Run 3");
  // The run number is global and TearDown does not reset it, so a later test would otherwise start
  // in run 3.
  TableRunNo = 0;
  CloseAllTableStores();
}

}  // namespace
