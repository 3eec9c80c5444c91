// Incidence structure and partition of a program block into blocks of
// simultaneous equations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "SparseTestSupport.h"
#include "solver/Bounds.h"

namespace {

class BlockingTest : public SparseFixture {
 protected:
  // Every entry of every row of block b's range lies inside that range.
  void ExpectRowsInsideTheirBlocks() {
    for (Integer b = 1; b <= B().Blocks; ++b) {
      Integer first = B().StartElem[b - 1] + 1, last = B().StartElem[b];
      for (Integer r = first; r <= last; ++r)
        for (SparseMatrixPointerType e : Row(r)) {
          EXPECT_GE(e->Col, first) << "row " << r << " block " << b;
          EXPECT_LE(e->Col, last) << "row " << r << " block " << b;
        }
    }
  }
};

struct TriangularCase {
  const char* name;
  bool dense;  // equation i uses x1..xi, else only x(i-1) and xi
};

class BlockingTriangularTest : public BlockingTest, public ::testing::WithParamInterface<TriangularCase> {};

// Equations and columns in scrambled order: the blocks still come out in
// dependency order, one equation each.
TEST_P(BlockingTriangularTest, GivesOneBlockPerEquationInDependencyOrder) {
  const Integer n = 6;
  std::vector<Integer> x(n + 1);
  for (Integer i = 1; i <= n; ++i) x[i] = AddVar("X" + std::to_string(i));
  std::vector<EquationRecHndl> eqn(n + 1);
  for (Integer i : {6, 3, 1, 5, 2, 4}) {
    std::vector<Integer> uses;
    for (Integer j = GetParam().dense ? 1 : std::max(1, i - 1); j <= i; ++j) uses.push_back(x[j]);
    eqn[i] = AddEqn(uses);
  }
  SetUnknowns({x[4], x[2], x[6], x[1], x[5], x[3]});

  BlockEquations(nullptr);

  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(B().Blocks, n);
  for (Integer i = 1; i <= n; ++i) {
    EXPECT_EQ(B().StartElem[i], i);
    EXPECT_EQ(eqn[i]->Block, i);
    EXPECT_EQ(Var(x[i]).Extra, i);
    EXPECT_EQ(Var(x[i]).DebugBlock, i);
    EXPECT_EQ(Var(x[i]).DebugUse, 9);
    // Only the diagonal entry is left in each row after the split.
    auto row = Row(i);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0]->Col, i);
    EXPECT_EQ(row[0]->VarNo, x[i]);
    EXPECT_EQ(SparseEntryEquation(B(), row[0]), eqn[i]);
  }
  EXPECT_EQ(B().N, n);
  EXPECT_EQ(B().RowStart, n);
  EXPECT_EQ(B().RowStop, n);
  EXPECT_EQ(CurrentBlock, MainBlock);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BlockingTriangularTest,
                         ::testing::Values(TriangularCase{"dense", true}, TriangularCase{"chain", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockingTest, FullyCoupledSystemIsOneBlock) {
  const Integer n = 5;
  std::vector<Integer> x;
  for (Integer i = 1; i <= n; ++i) x.push_back(AddVar("X" + std::to_string(i)));
  std::vector<EquationRecHndl> eqn;
  for (Integer i = 0; i < n; ++i) eqn.push_back(AddEqn(x));
  SetUnknowns(x);

  BlockEquations(MainBlock);

  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(B().Blocks, 1);
  EXPECT_EQ(B().StartElem[0], 0);
  EXPECT_EQ(B().StartElem[1], n);
  for (EquationRecHndl e : eqn) EXPECT_EQ(e->Block, 1);
  for (Integer r = 1; r <= n; ++r) {
    auto row = Row(r);
    ASSERT_EQ(row.size(), static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < row.size(); ++k) EXPECT_EQ(row[k]->Col, static_cast<Integer>(k + 1));
  }
  ExpectListsConsistent(1, n);
}

// x1 <- {x2, x3} <- x4 <- {x5, x6}, listed out of order.
TEST_F(BlockingTest, MixedSystemSplitsIntoBlocksWithNoEntryOutsideItsRange) {
  Integer x1 = AddVar("X1"), x2 = AddVar("X2"), x3 = AddVar("X3"), x4 = AddVar("X4"), x5 = AddVar("X5"),
          x6 = AddVar("X6");
  EquationRecHndl e5 = AddEqn({x5, x6, x4});
  EquationRecHndl e3 = AddEqn({x3, x2});
  EquationRecHndl e1 = AddEqn({x1});
  EquationRecHndl e6 = AddEqn({x6, x2, x5});
  EquationRecHndl e4 = AddEqn({x4, x3, x1});
  EquationRecHndl e2 = AddEqn({x2, x1, x3});
  SetUnknowns({x6, x5, x4, x3, x2, x1});

  BlockEquations(nullptr);

  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(B().Blocks, 4);
  EXPECT_EQ(B().StartElem[1], 1);
  EXPECT_EQ(B().StartElem[2], 3);
  EXPECT_EQ(B().StartElem[3], 4);
  EXPECT_EQ(B().StartElem[4], 6);
  EXPECT_EQ(e1->Block, 1);
  EXPECT_EQ(e2->Block, 2);
  EXPECT_EQ(e3->Block, 2);
  EXPECT_EQ(e4->Block, 3);
  EXPECT_EQ(e5->Block, 4);
  EXPECT_EQ(e6->Block, 4);
  EXPECT_EQ(Var(x1).Extra, 1);
  EXPECT_EQ(Var(x2).Extra, 2);
  EXPECT_EQ(Var(x3).Extra, 2);
  EXPECT_EQ(Var(x4).Extra, 3);
  EXPECT_EQ(Var(x5).DebugBlock, 4);
  EXPECT_EQ(Var(x6).DebugBlock, 4);
  ExpectRowsInsideTheirBlocks();
  // Every column list is valid, not only the last block's.
  for (Integer b = 1; b <= B().Blocks; ++b) ExpectListsConsistent(B().StartElem[b - 1] + 1, B().StartElem[b]);
  EXPECT_EQ(B().RowStart, 5);
  EXPECT_EQ(B().RowStop, 6);
  // The diagonal is complete.
  for (Integer r = 1; r <= 6; ++r) {
    auto row = Row(r);
    EXPECT_TRUE(std::any_of(row.begin(), row.end(), [r](auto* e) { return e->Col == r; })) << r;
  }
}

// Random structurally regular systems: the blocks are exactly the sets of
// mutually dependent equations (reachability through the variables each
// equation solves for), and every equation uses only unknowns solved in its
// own block or before it.
TEST_F(BlockingTest, RandomSystemsSplitIntoTheirStronglyConnectedParts) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    TearDown();
    SetUp();
    std::mt19937 gen(seed);
    const Integer n = 12 + static_cast<Integer>(seed) * 7;
    const double density = 1.5 / n;
    std::vector<Integer> x(n + 1), solves(n);
    for (Integer i = 1; i <= n; ++i) x[i] = AddVar("X" + std::to_string(i));
    for (Integer i = 0; i < n; ++i) solves[i] = i + 1;
    std::shuffle(solves.begin(), solves.end(), gen);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::vector<Integer>> uses(n);
    std::vector<EquationRecHndl> eqn(n);
    for (Integer i = 0; i < n; ++i) {
      uses[i].push_back(x[solves[i]]);
      for (Integer j = 1; j <= n; ++j)
        if (j != solves[i] && unit(gen) < density) uses[i].push_back(x[j]);
      std::shuffle(uses[i].begin(), uses[i].end(), gen);
      eqn[i] = AddEqn(uses[i]);
    }
    std::vector<Integer> columns(x.begin() + 1, x.end());
    std::shuffle(columns.begin(), columns.end(), gen);
    SetUnknowns(columns);

    BlockEquations(MainBlock);
    ASSERT_EQ(ErrorNo, 0) << "seed " << seed;

    // reach[i][j]: equation i depends on equation j.
    std::vector<Integer> solvedBy(n + 1);
    for (Integer i = 0; i < n; ++i) solvedBy[solves[i]] = i;
    std::vector<std::vector<bool>> reach(n, std::vector<bool>(n, false));
    for (Integer i = 0; i < n; ++i) {
      reach[i][i] = true;
      for (Integer v : uses[i]) reach[i][solvedBy[v]] = true;
    }
    for (Integer k = 0; k < n; ++k)
      for (Integer i = 0; i < n; ++i)
        if (reach[i][k])
          for (Integer j = 0; j < n; ++j)
            if (reach[k][j]) reach[i][j] = true;
    for (Integer i = 0; i < n; ++i) {
      for (Integer j = 0; j < n; ++j)
        EXPECT_EQ(eqn[i]->Block == eqn[j]->Block, reach[i][j] && reach[j][i])
            << "seed " << seed << " equations " << i << ", " << j;
      for (Integer v : uses[i]) EXPECT_LE(Var(v).Extra, eqn[i]->Block) << "seed " << seed;
      EXPECT_EQ(Var(x[solves[i]]).Extra, eqn[i]->Block) << "seed " << seed;
    }
    ExpectRowsInsideTheirBlocks();
  }
}

TEST_F(BlockingTest, SkippedEquationsTakeNoRow) {
  Integer x1 = AddVar("X1"), x2 = AddVar("X2"), x3 = AddVar("X3");
  EquationRecHndl e1 = AddEqn({x1});
  EquationRecHndl solved = AddEqn({x2});
  solved->Skip = true;
  solved->Block = -1;
  EquationRecHndl e3 = AddEqn({x3, x1});
  Var(x2).InUse = InUseKnown;
  SetUnknowns({x1, x3});

  BlockEquations(MainBlock);

  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(solved->Block, -1);
  EXPECT_EQ(B().Blocks, 2);
  EXPECT_EQ(e1->Block, 1);
  EXPECT_EQ(e3->Block, 2);
  ASSERT_EQ(Row(1).size(), 1u);
  EXPECT_EQ(SparseEntryEquation(B(), Row(1)[0]), e1);
  ASSERT_EQ(Row(2).size(), 1u);
  EXPECT_EQ(SparseEntryEquation(B(), Row(2)[0]), e3);
  EXPECT_EQ(B().RowHead[3], nullptr);
}

// More equations than unknowns: the rows beyond the unknowns stay outside
// every block; nothing is split.
TEST_F(BlockingTest, ExtraEquationsStayOutsideTheBlocks) {
  Integer x = AddVar("X"), y = AddVar("Y");
  EquationRecHndl e1 = AddEqn({x});
  EquationRecHndl e2 = AddEqn({x, y});
  EquationRecHndl e3 = AddEqn({y});
  SetUnknowns({x, y});

  BlockEquations(MainBlock);

  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(B().Blocks, 2);
  EXPECT_EQ(e3->Block, 1);
  EXPECT_EQ(e2->Block, 2);
  EXPECT_EQ(e1->Block, 0);
  ASSERT_EQ(Row(3).size(), 1u);
  EXPECT_EQ(SparseEntryEquation(B(), Row(3)[0]), e1);
  EXPECT_EQ(Row(2).size(), 2u);  // no split: the entry left of its block stays
  EXPECT_EQ(Var(x).Extra, 2);
  EXPECT_EQ(Var(y).Extra, 1);
}

// An entry keeps no equation of its own: it answers its row's, which must
// follow the row through the matching's swaps, the partition's permutation
// and any later one, and never be taken over by fill-in. Each column's
// entries all answer the column's variable.
TEST_F(BlockingTest, EntriesAnswerTheirRowsEquationThroughEveryMove) {
  std::vector<Integer> x;
  for (int i = 1; i <= 6; ++i) x.push_back(AddVar("X" + std::to_string(i)));
  // Listed so that the matching must swap rows and the blocks come out in
  // another order: x6 alone, then x4 and x5 together, then x1..x3 together.
  const std::vector<std::vector<Integer>> uses = {{x[0], x[1], x[3]}, {x[1], x[2], x[0]}, {x[3], x[4], x[5]},
                                                   {x[4], x[3]},       {x[5]},             {x[2], x[0], x[4]}};
  std::map<EquationRecHndl, std::set<Integer>> varsOf;
  for (const auto& u : uses) varsOf[AddEqn(u)] = std::set<Integer>(u.begin(), u.end());
  SetUnknowns({x[2], x[0], x[5], x[1], x[4], x[3]});

  auto expectRowsAnswer = [&](const char* when) {
    std::set<EquationRecHndl> seen;
    std::map<Integer, Integer> varOfColumn;
    for (Integer r = 1; r <= 6; ++r) {
      ASSERT_FALSE(Row(r).empty()) << when;
      const EquationRecHndl eqn = SparseEntryEquation(B(), Row(r).back());
      ASSERT_TRUE(varsOf.count(eqn)) << when << " row " << r;
      EXPECT_TRUE(seen.insert(eqn).second) << when << " row " << r;
      for (SparseMatrixPointerType e : Row(r)) {
        if (e->VarNo == 0) {
          EXPECT_EQ(SparseEntryEquation(B(), e), nullptr) << when;
          continue;
        }
        EXPECT_EQ(SparseEntryEquation(B(), e), eqn) << when << " row " << r;
        EXPECT_TRUE(varsOf[eqn].count(e->VarNo)) << when << " row " << r;
        auto [at, added] = varOfColumn.emplace(e->Col, e->VarNo);
        EXPECT_EQ(at->second, e->VarNo) << when << " column " << e->Col;
      }
    }
  };

  BlockEquations(MainBlock);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(B().Blocks, 3);
  expectRowsAnswer("after the partition");
  for (const auto& [eqn, vars] : varsOf) EXPECT_GE(eqn->Block, 1);

  // Fill-in at the head of a row leaves the row's equation as it was.
  B().RowStart = 4;
  B().RowStop = 6;
  NewSparseNode(4, 6, 0, nullptr);
  NewSparseNode(6, 4, 0, nullptr);
  ASSERT_EQ(Row(4).front()->VarNo, 0);
  expectRowsAnswer("with fill-in");

  const std::vector<EquationRecHndl> before = {SparseEntryEquation(B(), Row(4).back()),
                                               SparseEntryEquation(B(), Row(5).back()),
                                               SparseEntryEquation(B(), Row(6).back())};
  std::vector<Integer> p(7, 0);
  p[4] = 6;
  p[5] = 4;
  p[6] = 5;
  PermuteRows(p);
  expectRowsAnswer("after a permutation");
  EXPECT_EQ(SparseEntryEquation(B(), Row(4).back()), before[2]);
  EXPECT_EQ(SparseEntryEquation(B(), Row(5).back()), before[0]);
  EXPECT_EQ(SparseEntryEquation(B(), Row(6).back()), before[1]);
  SwapRows(4, 6);
  expectRowsAnswer("after a swap");
  EXPECT_EQ(SparseEntryEquation(B(), Row(4).back()), before[1]);
  EXPECT_EQ(SparseEntryEquation(B(), Row(6).back()), before[2]);
}

TEST_F(BlockingTest, VariableUsedTwiceGivesOneEntry) {
  Integer x = AddVar("X"), y = AddVar("Y");
  AddEqn({x, y, x, x});
  AddEqn({y, x});
  SetUnknowns({x, y});

  BlockEquations(MainBlock);

  ASSERT_EQ(B().Blocks, 1);
  EXPECT_EQ(Row(1).size(), 2u);
  EXPECT_EQ(Row(2).size(), 2u);
}

// What an equation's row takes in besides its own variables shows in the
// block order: with y in its row, the equation of x must wait for y's.
enum class Extra { None, LowerLink, GuessLink, UpperLinkToKnown, AfterCallElement, Common, CallCommon,
                   CallCommonNotComputed };
struct RowContentCase {
  const char* name;
  Extra extra;
  bool dependsOnY;
};

class BlockingRowContentTest : public BlockingTest, public ::testing::WithParamInterface<RowContentCase> {};

TEST_P(BlockingRowContentTest, OrdersTheEquationOfXAfterThatOfYOnlyWhenYIsInItsRow) {
  Integer x = AddVar("X"), y = AddVar("Y"), k = AddVar("K");
  Var(k).InUse = InUseKnown;
  std::unique_ptr<BlockRec> called;
  const Integer slot = 700;
  EquationRecHndl ex = nullptr;
  switch (GetParam().extra) {
    case Extra::None: ex = AddEqn({x}); break;
    case Extra::LowerLink:
      Var(x).LowerVarNo = static_cast<SmallInt>(y);
      ex = AddEqn({x});
      break;
    case Extra::GuessLink:
      Var(k).GuessVarNo = static_cast<SmallInt>(y);  // links of a known variable count too
      ex = AddEqn({k, x});
      break;
    case Extra::UpperLinkToKnown:
      Var(x).UpperVarNo = static_cast<SmallInt>(k);
      ex = AddEqn({x});
      break;
    case Extra::AfterCallElement:
      ex = AddCode({CodeVariable, x, CodeBindingStart, CodeVariable, y, OpEquals});
      break;
    case Extra::Common: {
      auto* f = new FunctionRec;
      f->HasCommon = true;
      auto* par = new ParRec;
      par->ParVarNo = -y;
      f->FirstParHndl = par;
      FunctionTable[slot] = f;
      ex = AddEqn({x});
      ex->FirstFuncRefHndl = new FunctionRefRec;
      ex->FirstFuncRefHndl->theFuncNo = slot;
      break;
    }
    case Extra::CallCommon:
    case Extra::CallCommonNotComputed: {
      called = std::make_unique<BlockRec>();
      called->NVars = 1;
      called->Variable[1] = new VariableRec;
      called->Variable[1]->SetExtra(&VariableExtrasRec::CommonVarNo, static_cast<SmallInt>(y));
      called->CommonVarList = {1};
      BlockList.push_back(called.get());
      if (GetParam().extra == Extra::CallCommonNotComputed) Var(y).Value = NotComputedValue;
      ex = AddEqn({x});
      ex->CallBlockNo = 1;
      break;
    }
  }
  EquationRecHndl ey = AddEqn({y});
  SetUnknowns({x, y});

  BlockEquations(MainBlock);
  delete FunctionTable[slot];
  FunctionTable[slot] = nullptr;

  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(B().Blocks, 2);
  EXPECT_EQ(ex->Block, GetParam().dependsOnY ? 2 : 1);
  EXPECT_EQ(ey->Block, GetParam().dependsOnY ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockingRowContentTest,
    ::testing::Values(RowContentCase{"Nothing", Extra::None, false},
                      RowContentCase{"LowerBoundLink", Extra::LowerLink, true},
                      RowContentCase{"GuessLinkOfKnownVariable", Extra::GuessLink, true},
                      RowContentCase{"LinkToKnownVariable", Extra::UpperLinkToKnown, false},
                      RowContentCase{"VariableAfterCallElement", Extra::AfterCallElement, false},
                      RowContentCase{"CommonOfCalledFunction", Extra::Common, true},
                      RowContentCase{"CommonOfCalledSubprogram", Extra::CallCommon, true},
                      RowContentCase{"CommonNotComputedYet", Extra::CallCommonNotComputed, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockingTest, TwelveThousandUnknownsArePartitioned) {
  const Integer n = MaxSolvableUnknowns;
  std::vector<Integer> x(n + 1);
  for (Integer i = 1; i <= n; ++i) x[i] = AddVar("X" + std::to_string(i));
  std::vector<Integer> columns;
  for (Integer i = 1; i <= n; ++i) {
    AddEqn(i == 1 ? std::vector<Integer>{x[1]} : std::vector<Integer>{x[i], x[i - 1]});
    columns.push_back(x[n + 1 - i]);
  }
  SetUnknowns(columns);

  BlockEquations(MainBlock);

  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(B().Blocks, n);
  EXPECT_EQ(B().StartElem[n], n);
  EXPECT_EQ(Var(x[n]).Extra, n);
  EXPECT_EQ(SparseEntryEquation(B(), B().RowHead[n])->Block, n);
}

// The fin's shape (each equation holds its neighbours, the last closes on
// the one before): the matching moves rows down the chain and back, twice
// for each unknown, yet names each entry's row at most once.
TEST_F(BlockingTest, TheMatchingRenamesEachEntryAtMostOnce) {
  const Integer n = 400;
  std::vector<Integer> t(n + 1);
  for (Integer i = 1; i <= n; ++i) t[i] = AddVar("T" + std::to_string(i));
  Integer entries = 0;
  for (Integer i = 1; i < n; ++i) {
    std::vector<Integer> row = {t[i], t[i + 1]};
    if (i > 1) row.insert(row.begin(), t[i - 1]);
    AddEqn(row);
    entries += static_cast<Integer>(row.size());
  }
  AddEqn({t[n], t[n - 1]});
  entries += 2;
  SetUnknowns(std::vector<Integer>(t.begin() + 1, t.end()));

  const Cardinal renamed = MatchingRenames, moved = SparseListsVersion;
  BlockEquations(nullptr);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(B().Blocks, 1);
  // Each move changes the lists' version.
  EXPECT_GT(SparseListsVersion - moved, static_cast<Cardinal>(n));
  EXPECT_GT(MatchingRenames - renamed, 0u);
  EXPECT_LE(MatchingRenames - renamed, static_cast<Cardinal>(entries));
}

// A chain of single unknowns is never factorised: its partition asks no
// memory for the linear solve's arrays (a quarter of a megabyte per 12,000
// unknowns each); a simultaneous block still finds them when it is solved.
TEST_F(BlockingTest, PartitionLeavesTheLinearSolveArraysToTheSolve) {
  SparseWork = TSparseWork();
  const Integer n = 50;
  std::vector<Integer> x(n + 1);
  for (Integer i = 1; i <= n; ++i) x[i] = AddVar("X" + std::to_string(i));
  std::vector<Integer> columns;
  for (Integer i = 1; i <= n; ++i) {
    AddEqn(i == 1 ? std::vector<Integer>{x[1]} : std::vector<Integer>{x[i], x[i - 1]});
    columns.push_back(x[i]);
  }
  SetUnknowns(columns);

  BlockEquations(MainBlock);

  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(B().Blocks, n);
  EXPECT_GT(SparseWork.RowOrder.size(), static_cast<std::size_t>(n));
  for (const auto* linear : {&SparseWork.StepOfRow, &SparseWork.RowOfStep, &SparseWork.StepOfCol,
                             &SparseWork.ColOfStep, &SparseWork.RowCount, &SparseWork.CountHead,
                             &SparseWork.CountNext, &SparseWork.CountPrev, &SparseWork.ColLen})
    EXPECT_EQ(linear->capacity(), 0u);
  EXPECT_EQ(SparseWork.W.capacity(), 0u);
  EXPECT_EQ(SparseWork.Scratch.capacity(), 0u);
  EXPECT_EQ(SparseWork.PivotOfRow.capacity(), 0u);
  EXPECT_EQ(SparseWork.EntryOfCol.capacity(), 0u);
  EXPECT_EQ(SparseWork.InCountList.capacity(), 0u);
}

TEST_F(BlockingTest, MoreThanTwelveThousandUnknownsIsError26AndNothingIsPartitioned) {
  Integer x = AddVar("X");
  AddEqn({x});
  SetUnknowns({x});
  B().NVarRefNo = MaxSolvableUnknowns + 1;

  BlockEquations(MainBlock);

  EXPECT_EQ(ErrorNo, 26);
  EXPECT_EQ(B().RowHead[1], nullptr);
  EXPECT_EQ(B().Blocks, 0);
}

TEST_F(BlockingTest, MoreRowsThanTheHeadsHoldIsError26) {
  Integer x = AddVar("X");
  for (Integer i = 0; i <= MaxSolvableUnknowns; ++i) AddEqn({x});
  SetUnknowns({x});

  BlockEquations(MainBlock);

  EXPECT_EQ(ErrorNo, 26);
}

TEST_F(BlockingTest, FreeGivesEntriesToThePoolAndANestedSolveDefersIt) {
  Integer x = AddVar("X"), y = AddVar("Y");
  AddEqn({x, y});
  AddEqn({x, y});
  SetUnknowns({x, y});
  BlockEquations(MainBlock);
  ASSERT_EQ(ErrorNo, 0);
  const std::size_t pooled = SparseNodePool.FreeCount;

  SolveNestingDepth = 2;
  FreeSparseMatrix(nullptr);
  EXPECT_TRUE(SparseFreePending);
  ASSERT_NE(B().RowHead[1], nullptr);
  EXPECT_EQ(Row(1).size(), 2u);

  SolveNestingDepth = 1;
  BlockRec other;
  CurrentBlock = &other;
  FreeSparseMatrix(nullptr);
  EXPECT_EQ(CurrentBlock, MainBlock);
  EXPECT_EQ(B().RowHead[1], nullptr);
  EXPECT_EQ(B().RowHead[2], nullptr);
  EXPECT_EQ(B().ColHead[1], nullptr);
  EXPECT_EQ(SparseNodePool.FreeCount, pooled + 4);

  // The next partition takes its entries from the pool.
  BlockEquations(MainBlock);
  EXPECT_EQ(SparseNodePool.FreeCount, pooled);
}

TEST_F(BlockingTest, RebuildOrdersListsAndGivesBackEntriesOutsideTheRange) {
  B().NVars = 3;
  B().RowStart = 1;
  B().RowStop = 2;
  NewSparseNode(1, 1, 1, nullptr);
  NewSparseNode(2, 2, 1, nullptr);
  NewSparseNode(1, 2, 1, nullptr);
  NewSparseNode(2, 3, 1, nullptr);  // outside 1..2
  NewSparseNode(2, 1, 1, nullptr);
  const std::size_t pooled = SparseNodePool.FreeCount;

  RebuildColumnLists();

  EXPECT_EQ(SparseNodePool.FreeCount, pooled + 1);
  for (Integer r = 1; r <= 2; ++r) {
    auto row = Row(r);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0]->Col, 1);
    EXPECT_EQ(row[1]->Col, 2);
  }
  for (Integer c = 1; c <= 2; ++c) {
    auto col = Column(c);
    ASSERT_EQ(col.size(), 2u);
    EXPECT_EQ(col[0]->Row, 1);
    EXPECT_EQ(col[1]->Row, 2);
  }
}

TEST_F(BlockingTest, PermutationsMoveListsAndRenumberEntries) {
  B().RowStart = 1;
  B().RowStop = 3;
  SparseMatrixPointerType a = NewSparseNode(1, 2, 1, nullptr);
  SparseMatrixPointerType b = NewSparseNode(3, 1, 1, nullptr);
  SparseWork.Reserve(3);
  std::vector<Integer> p = {0, 3, 1, 2};  // new 1 <- old 3, new 2 <- old 1, new 3 <- old 2

  PermuteRowsAndColumns(p);

  EXPECT_EQ(B().RowHead[2], a);
  EXPECT_EQ(a->Row, 2);
  EXPECT_EQ(a->Col, 3);
  EXPECT_EQ(B().ColHead[3], a);
  EXPECT_EQ(B().RowHead[1], b);
  EXPECT_EQ(b->Row, 1);
  EXPECT_EQ(b->Col, 2);
  EXPECT_EQ(B().ColHead[2], b);
}

TEST_F(BlockingTest, AllBlocksArePartitionedAndTheMainBlockEndsCurrent) {
  Integer x = AddVar("X");
  AddEqn({x});
  SetUnknowns({x});
  BlockRec sub;
  AllocateSolverArrays(sub);
  sub.NVars = 2;
  for (Integer v = 1; v <= 2; ++v) {
    sub.Variable[v] = new VariableRec;
    sub.Variable[v]->InUse = static_cast<SmallInt>(v);
    sub.VarRefNo[v] = static_cast<SmallInt>(v);
  }
  sub.NVarRefNo = 2;
  sub.NEqns = 2;
  auto* s1 = new EquationRec;
  s1->PolArray = {CodeVariable, 2, CodeVariable, 1, OpEquals};
  s1->NPols = 5;
  auto* s2 = new EquationRec;
  s2->PolArray = {CodeVariable, 2, OpEquals};
  s2->NPols = 3;
  sub.FirstEqnHndl = s1;
  s1->NextEqn = s2;
  BlockRec neverCalled;  // no solver arrays: passed over
  BlockList.push_back(&sub);
  BlockList.push_back(&neverCalled);
  CurrentBlock = &sub;

  BlockEquations(nullptr);

  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CurrentBlock, MainBlock);
  EXPECT_EQ(B().Blocks, 1);
  EXPECT_EQ(sub.Blocks, 2);
  EXPECT_EQ(s2->Block, 1);
  EXPECT_EQ(s1->Block, 2);
  EXPECT_EQ(sub.Variable[2]->Extra, 1);
  EXPECT_EQ(neverCalled.Blocks, 0);
  BlockList.resize(1);
}


// A fingerprint of a partition: the block of every equation, the first block
// of every unknown, the block ends and, row by row, the equation and the
// unknowns in their order. Pinned values were taken before the partition was
// rewritten for speed; the decisions must stay the same.
std::uint64_t PartitionFingerprint(const std::vector<EquationRecHndl>& eqns, const std::vector<Integer>& vars) {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](std::int64_t v) {
    h ^= static_cast<std::uint64_t>(v);
    h *= 1099511628211ULL;
  };
  const BlockRec& b = *MainBlock;
  mix(b.Blocks);
  for (Integer k = 0; k <= b.Blocks; ++k) mix(b.StartElem[k]);
  for (EquationRecHndl e : eqns) mix(e->Block);
  for (Integer v : vars) mix(b.Variable[v]->Extra);
  std::vector<EquationRecHndl> order(eqns);
  for (Integer r = 1; r <= b.StartElem[b.Blocks]; ++r)
    for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext) {
      mix(std::find(order.begin(), order.end(), SparseEntryEquation(b, e)) - order.begin());
      mix(e->Col);
      mix(e->VarNo);
    }
  return h;
}

TEST_F(BlockingTest, PartitionOfRandomSystemsIsPinned) {
  struct Case {
    unsigned seed;
    Integer n;
    double perRow;  // further unknowns per equation, on average
    std::uint64_t fingerprint;
    Integer blocks;
  };
  const Case cases[] = {
      {11, 60, 0.8, 7151273095607243599ULL, 60},     {12, 200, 1.1, 5662995841626318283ULL, 157},
      {13, 400, 1.6, 13276704938241021193ULL, 250},  {14, 900, 2.5, 2640890625227304981ULL, 187},
      {15, 1500, 1.0, 5478908746566464751ULL, 1446},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    std::mt19937 gen(c.seed);
    std::vector<Integer> x(c.n + 1), solves(c.n);
    for (Integer i = 1; i <= c.n; ++i) x[i] = AddVar("X" + std::to_string(i));
    for (Integer i = 0; i < c.n; ++i) solves[i] = i + 1;
    std::shuffle(solves.begin(), solves.end(), gen);
    std::uniform_int_distribution<Integer> any(1, c.n);
    std::poisson_distribution<int> extra(c.perRow);
    std::vector<EquationRecHndl> eqn;
    for (Integer i = 0; i < c.n; ++i) {
      std::vector<Integer> uses{x[solves[i]]};
      for (int k = extra(gen); k > 0; --k) {
        Integer j = any(gen);
        // Mostly near neighbours, as discretised models have them.
        if (k % 2 == 0) j = std::clamp<Integer>(solves[i] + (j % 5) - 2, 1, c.n);
        if (std::find(uses.begin(), uses.end(), x[j]) == uses.end()) uses.push_back(x[j]);
      }
      std::shuffle(uses.begin(), uses.end(), gen);
      eqn.push_back(AddEqn(uses));
    }
    std::vector<Integer> columns(x.begin() + 1, x.end());
    std::shuffle(columns.begin(), columns.end(), gen);
    SetUnknowns(columns);

    BlockEquations(MainBlock);
    ASSERT_EQ(ErrorNo, 0) << "seed " << c.seed;
    std::vector<Integer> vars(x.begin() + 1, x.end());
    EXPECT_EQ(PartitionFingerprint(eqn, vars), c.fingerprint) << "seed " << c.seed;
    EXPECT_EQ(B().Blocks, c.blocks) << "seed " << c.seed;
  }
}

// A few entries and a large block's worth, given back in any order.
TEST_F(BlockingTest, FreeEntriesAreTakenInAddressOrderAfterTheyAreOrdered) {
  for (const int count : {50, 20000}) {
    SCOPED_TRACE(count);
    std::vector<SparseMatrixPointerType> taken;
    for (int k = 0; k < count; ++k) taken.push_back(TakeSparseNode(1, 1, 0));
    std::mt19937 gen(5);
    std::shuffle(taken.begin(), taken.end(), gen);
    for (SparseMatrixPointerType e : taken) GiveSparseNode(e);
    const std::size_t pooled = SparseNodePool.FreeCount;
    OrderSparseNodePool();
    EXPECT_EQ(SparseNodePool.FreeCount, pooled);
    std::vector<SparseMatrixPointerType> again;
    for (std::size_t k = 0; k < pooled; ++k) again.push_back(TakeSparseNode(1, 1, 0));
    EXPECT_TRUE(std::is_sorted(again.begin(), again.end(), std::less<>()));
    EXPECT_EQ(std::adjacent_find(again.begin(), again.end()), again.end());
    for (SparseMatrixPointerType e : again) GiveSparseNode(e);
  }
}

// The ordered list holds exactly the entries that were free, each once, in
// address order: entries still in use stay out, entries of every block of
// the pool's memory (the last one only partly cut) and entries made with new,
// lying anywhere, come in where their addresses put them.
TEST_F(BlockingTest, OrderingKeepsTheFreeEntriesOnlyWhereverTheyLie) {
  ClearSparseNodePool();
  std::vector<SparseMatrixPointerType> taken;
  for (int k = 0; k < 5000; ++k) taken.push_back(TakeSparseNode(1, 1, 0));
  std::vector<std::unique_ptr<SparseMatrixRecordType>> made;
  for (int k = 0; k < 40; ++k) made.push_back(std::make_unique<SparseMatrixRecordType>());
  std::mt19937 gen(11);
  std::shuffle(taken.begin(), taken.end(), gen);
  std::vector<SparseMatrixPointerType> given, held;
  for (std::size_t k = 0; k < taken.size(); ++k) (k % 3 == 1 ? held : given).push_back(taken[k]);
  for (auto& m : made) given.push_back(m.get());
  std::shuffle(given.begin(), given.end(), gen);
  for (SparseMatrixPointerType e : given) GiveSparseNode(e);

  OrderSparseNodePool();

  std::vector<SparseMatrixPointerType> listed;
  for (SparseMatrixPointerType p = SparseNodePool.FreeList; p && listed.size() <= given.size(); p = p->RowNext)
    listed.push_back(p);
  EXPECT_EQ(SparseNodePool.FreeCount, given.size());
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), std::less<>()));
  std::sort(given.begin(), given.end(), std::less<>());
  EXPECT_EQ(listed, given);

  // The pool must not delete what it did not make.
  SparseNodePool.FreeList = nullptr;
  SparseNodePool.FreeCount = 0;
  for (SparseMatrixPointerType e : taken) GiveSparseNode(e);
  ClearSparseNodePool();
  EXPECT_EQ(SparseNodesCut(), 0u);
}

// Entries made one after another lie one after another, with no room
// between them; the pool's memory goes only when no entry is in use, and a
// block that is destroyed gives its entries back, an entry made with new too.
TEST_F(BlockingTest, EntriesAreCutFromSharedMemoryReleasedWhenNoneIsInUse) {
  ClearSparseNodePool();
  ASSERT_EQ(SparseNodesCut(), 0u);
  std::vector<SparseMatrixPointerType> taken;
  for (int k = 0; k < 3000; ++k) taken.push_back(TakeSparseNode(1, 1, 0));
  EXPECT_EQ(SparseNodesCut(), 3000u);
  std::size_t adjacent = 0;
  for (std::size_t k = 1; k < taken.size(); ++k) adjacent += taken[k] == taken[k - 1] + 1;
  EXPECT_GE(adjacent, taken.size() - 8);  // a few steps from one block of memory to the next

  for (std::size_t k = 1; k < taken.size(); ++k) GiveSparseNode(taken[k]);
  ClearSparseNodePool();  // one entry is still in use: everything stays
  EXPECT_EQ(SparseNodesCut(), 3000u);
  EXPECT_EQ(SparseNodePool.FreeCount, 2999u);
  taken[0]->Value = 7;  // still ours
  const SparseMatrixPointerType again = TakeSparseNode(2, 2, 0);
  EXPECT_EQ(again->Row, 2);  // from the free list, nothing cut
  EXPECT_EQ(SparseNodesCut(), 3000u);

  {
    BlockRec owner;
    AllocateSolverArrays(owner);
    owner.RowHead[1] = taken[0];
    taken[0]->RowNext = new SparseMatrixRecordType;
    owner.ColHead[1] = taken[0];
  }
  EXPECT_EQ(SparseNodePool.FreeCount, 3000u);  // 2998 + 2 from the destroyed block
  ClearSparseNodePool();  // one entry is out (again)
  EXPECT_EQ(SparseNodesCut(), 3000u);
  EXPECT_EQ(SparseNodePool.FreeCount, 2999u);  // the one made with new is deleted
  GiveSparseNode(again);
  ClearSparseNodePool();
  EXPECT_EQ(SparseNodesCut(), 0u);
  EXPECT_EQ(SparseNodePool.FreeCount, 0u);
  EXPECT_EQ(SparseNodePool.FreeList, nullptr);
}

// An entry's value takes the ten bytes of an 80-bit real: written, whether
// computed, loaded or copied from another entry, it reads back to the bit,
// and the numbers and links beside it stay as they were.
TEST_F(BlockingTest, EntryValuesKeepEveryBitAndLeaveTheFieldsBesideThem) {
  using Limits = std::numeric_limits<Extended>;
  const Extended values[] = {0.0L,          -0.0L,         1.0L / 3,           -Limits::denorm_min(),
                             Limits::min(), Limits::max(), -Limits::infinity(), Limits::quiet_NaN(),
                             1e-4000L,      -7.25e4000L};
  const SparseMatrixPointerType a = TakeSparseNode(SparseMatrixVectorCapacity, 1, 12000);
  const SparseMatrixPointerType b = TakeSparseNode(1, SparseMatrixVectorCapacity, 0);
  ASSERT_TRUE(a && b);
  a->RowNext = b;
  a->ColNext = a;
  b->RowNext = a;
  b->ColNext = nullptr;
  auto expectFields = [&](const char* when) {
    EXPECT_EQ(a->Row, SparseMatrixVectorCapacity) << when;
    EXPECT_EQ(a->Col, 1) << when;
    EXPECT_EQ(a->VarNo, 12000) << when;
    EXPECT_EQ(b->Row, 1) << when;
    EXPECT_EQ(b->Col, SparseMatrixVectorCapacity) << when;
    EXPECT_EQ(b->VarNo, 0) << when;
    EXPECT_TRUE(a->RowNext == b && a->ColNext == a && b->RowNext == a && !b->ColNext) << when;
  };
  auto sameBits = [](Extended x, Extended y) { return std::memcmp(&x, &y, 10) == 0; };
  for (std::size_t k = 0; k < std::size(values); ++k) {
    SCOPED_TRACE(k);
    volatile Extended loaded = values[k];
    a->Value = loaded;
    expectFields("loaded");
    EXPECT_TRUE(sameBits(a->Value, values[k]));
    b->Value = a->Value;
    expectFields("copied");
    EXPECT_TRUE(sameBits(b->Value, values[k]));
    a->Value = -a->Value;  // through the FPU
    expectFields("computed");
    EXPECT_TRUE(sameBits(a->Value, -values[k]));
  }
  GiveSparseNode(a);
  GiveSparseNode(b);
}

// Entries in use keep their places and lists while the pool cuts more
// memory for new ones, as a factorisation's fill-in does.
TEST_F(BlockingTest, ListsSurviveThePoolGrowingUnderThem) {
  ClearSparseNodePool();
  ASSERT_EQ(SparseNodesCut(), 0u);
  B().NVars = 3;
  std::vector<SparseMatrixPointerType> placed;
  for (Integer r = 1; r <= 3; ++r)
    for (Integer c = 1; c <= 3; ++c)
      if (r == c || (r + c) % 2 == 1) {
        placed.push_back(NewSparseNode(r, c, c, nullptr));
        placed.back()->Value = 10 * r + c;
      }
  std::vector<SparseMatrixPointerType> more;
  for (int k = 0; k < 20000; ++k) more.push_back(TakeSparseNode(2, 2, 0));
  ASSERT_GT(SparseNodesCut(), 20000u);
  ExpectListsConsistent(1, 3);
  std::vector<SparseMatrixPointerType> listed;
  for (Integer r = 1; r <= 3; ++r)
    for (SparseMatrixPointerType e : Row(r)) {
      listed.push_back(e);
      EXPECT_EQ(e->Value, 10 * e->Row + e->Col);
    }
  std::sort(placed.begin(), placed.end(), std::less<>());
  std::sort(listed.begin(), listed.end(), std::less<>());
  EXPECT_EQ(listed, placed);
  for (SparseMatrixPointerType e : more) GiveSparseNode(e);
}

// A partition asked to keep the operands of its block's equations gives each
// equation it read what reading its code gives, and refuses what it did not
// read or what has changed since.
TEST_F(BlockingTest, APartitionKeepsTheOperandsReadingTheCodeGives) {
  const Integer x = AddVar("X"), y = AddVar("Y"), z = AddVar("Z"), w = AddVar("W");
  std::vector<EquationRecHndl> eqns = {
      AddCode({CodeVariable, x, CodeImagVariable, y, OpEquals}),
      AddCode({CodeVariable, z, OpEquals}),
      // Operands of local, named-constant and goto codes are data; nothing
      // after the bindings counts.
      AddCode({CodeLocal, CodeVariable, CodeVariable, y, CodeTableRun, CodeVariable, z, CodeNamedConstant,
               CodeVariable, CodeGoto, 5, CodeVariable, x, OpEquals, CodeBindingStart, CodeVariable, w}),
      AddCode({CodeVariable, z, CodeTableRun, CodeVariable, x, CodeTableRun, OpEquals, CodeVariable}),
      AddCode({CodeVariable, w, OpEquals, CodeVariable, y}),
  };
  eqns[1]->Skip = true;
  eqns[4]->NPols = 3;
  SetUnknowns({x, y, z, w});

  TChainOperands kept;
  {
    TKeepPartitionOperands keep(&B(), &kept);
    BlockEquations(nullptr);
  }
  ASSERT_EQ(ErrorNo, 0);

  auto expectSame = [&](Integer pos) {
    TOperandView view;
    ASSERT_TRUE(kept.Find(*eqns[pos], pos, view)) << pos;
    TEquationOperands read;
    read.Read(*eqns[pos]);
    EXPECT_EQ(std::vector<Integer>(view.vars, view.vars + view.count), read.vars) << pos;
    EXPECT_EQ(std::vector<unsigned char>(view.imaginary, view.imaginary + view.count), read.imaginary) << pos;
    EXPECT_EQ(view.tableRunAt, read.tableRunAt) << pos;
  };
  // In chain order, then again from the start as a later sweep visits.
  for (Integer pos : {0, 2, 3, 4, 0, 3}) expectSame(pos);

  TOperandView view;
  EXPECT_FALSE(kept.Find(*eqns[1], 1, view));  // skipped: never read
  EXPECT_FALSE(kept.Find(*eqns[2], 0, view));  // not the equation kept there
  EXPECT_FALSE(kept.Find(*eqns[4], 5, view));  // beyond the chain
  eqns[3]->NPols = 5;
  EXPECT_FALSE(kept.Find(*eqns[3], 3, view));
  eqns[3]->NPols = static_cast<Integer>(eqns[3]->PolArray.size());
  CodeArray held;  // the same code, elsewhere
  held.swap(eqns[0]->PolArray);
  eqns[0]->PolArray = held;
  EXPECT_FALSE(kept.Find(*eqns[0], 0, view));
  EXPECT_EQ(view.vars, nullptr);

  // Only the block asked for keeps them; with the keeper gone nothing does.
  BlockRec other;
  TChainOperands none;
  {
    TKeepPartitionOperands keep(&other, &none);
    BlockEquations(nullptr);
  }
  EXPECT_FALSE(none.Find(*eqns[0], 0, view));
  BlockEquations(nullptr);
  expectSame(2);
}

}  // namespace
