#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "solver/IntegralRecords.h"

namespace {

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
    if (CurrentBlock->FirstEqnHndl == nullptr) CurrentBlock->FirstEqnHndl = e;
    else CurrentBlock->LastEqnHndl->NextEqn = e;
    CurrentBlock->LastEqnHndl = e;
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

  AddEquation({101, 200});
  EXPECT_EQ(GroupIntegrals(nGroups), 17);
  EXPECT_EQ(ErrorNo, 315);
  EXPECT_EQ(ErrorArgs[1].str(), "15");
  EXPECT_EQ(nGroups, 15);
}

TEST_F(IntegralRecordsTest, BlockWithoutIntegralsHasNoGroups) {
  AddEquation({});
  Integer nGroups = 3;
  EXPECT_EQ(GroupIntegrals(nGroups), 0);
  EXPECT_EQ(nGroups, 0);
  CurrentBlock = nullptr;
  nGroups = 3;
  EXPECT_EQ(GroupIntegrals(nGroups), 0);
  EXPECT_EQ(nGroups, 0);
  CurrentBlock = MainBlock;
}

}  // namespace
