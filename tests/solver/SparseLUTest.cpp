// Sparse LU factorisation of one block and the solution of J·d = r.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "SparseTestSupport.h"

namespace {

using Dense = std::vector<std::vector<long double>>;

class SparseLUTest : public SparseFixture {
 protected:
  void SetUp() override {
    SparseFixture::SetUp();
    eqn_ = std::make_unique<EquationRec>();
  }

  // Places the nonzeros of a (1-based positions offset+1 .. offset+n) as the
  // range of the current block, each entry made from the test's equation.
  void Place(const Dense& a, Integer offset = 0) {
    const Integer n = static_cast<Integer>(a.size());
    BlockRec& b = *CurrentBlock;
    b.NVarRefNo = static_cast<SmallInt>(offset + n);
    b.NVars = static_cast<SmallInt>(offset + n);
    b.RowStart = static_cast<SmallInt>(offset + 1);
    b.RowStop = static_cast<SmallInt>(offset + n);
    for (Integer i = 0; i < n; ++i)
      for (Integer j = 0; j < n; ++j)
        if (a[i][j] != 0 || explicitZeros_.count({i, j})) {
          SparseMatrixPointerType e = NewSparseNode(offset + i + 1, offset + j + 1, offset + j + 1, eqn_.get());
          e->Value = a[i][j];
        }
  }

  // Writes the Jacobian values into the entries again, as the Newton
  // iteration does before each solve (fill-in entries get 0).
  void Refill(const Dense& a, Integer offset = 0) {
    for (Integer r = B().RowStart; r <= B().RowStop; ++r)
      for (SparseMatrixPointerType e = B().RowHead[r]; e; e = e->RowNext)
        e->Value = e->VarNo == 0 ? 0 : a[r - offset - 1][e->Col - offset - 1];
  }

  // A random matrix regular by its structure: entries 1..2 on a random
  // permutation (perm: row -> column), others in -1..1 at the density.
  static Dense RandomRegular(std::mt19937& gen, Integer n, double density, std::vector<Integer>& perm) {
    std::uniform_real_distribution<double> value(-1, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    perm.resize(n);
    for (Integer i = 0; i < n; ++i) perm[i] = i;
    std::shuffle(perm.begin(), perm.end(), gen);
    Dense a(n, std::vector<long double>(n, 0));
    for (Integer i = 0; i < n; ++i) {
      a[i][perm[i]] = 1 + unit(gen);
      for (Integer j = 0; j < n; ++j)
        if (j != perm[i] && unit(gen) < density) a[i][j] = value(gen);
    }
    return a;
  }

  static std::vector<long double> DenseSolve(Dense a, std::vector<long double> b) {
    const std::size_t n = b.size();
    for (std::size_t k = 0; k < n; ++k) {
      std::size_t p = k;
      for (std::size_t i = k + 1; i < n; ++i)
        if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
      std::swap(a[k], a[p]);
      std::swap(b[k], b[p]);
      for (std::size_t i = k + 1; i < n; ++i) {
        long double m = a[i][k] / a[k][k];
        for (std::size_t j = k; j < n; ++j) a[i][j] -= m * a[k][j];
        b[i] -= m * b[k];
      }
    }
    std::vector<long double> x(n);
    for (std::size_t i = n; i-- > 0;) {
      long double s = b[i];
      for (std::size_t j = i + 1; j < n; ++j) s -= a[i][j] * x[j];
      x[i] = s / a[i][i];
    }
    return x;
  }

  std::unique_ptr<EquationRec> eqn_;
  std::set<std::pair<Integer, Integer>> explicitZeros_;
};

struct SingleEntryCase {
  const char* name;
  long double value;
  bool inSubprogram;
  Integer error;  // 0: solved
  const char* arg1;
};

class SparseLUSingleEntryTest : public SparseLUTest, public ::testing::WithParamInterface<SingleEntryCase> {};

TEST_P(SparseLUSingleEntryTest, SolvesOrReportsTheBlock) {
  const SingleEntryCase& c = GetParam();
  BlockRec sub;
  AllocateSolverArrays(sub);
  if (c.inSubprogram) {
    sub.Name = "PUMP";
    CurrentBlock = &sub;
  }
  CurrentBlock->Block = 7;
  explicitZeros_.insert({0, 0});
  Place({{c.value}});
  Extended rhs[2] = {0, 3};

  SparseSolve(rhs);

  EXPECT_EQ(ErrorNo, c.error);
  if (c.error == 0) {
    EXPECT_NEAR(static_cast<double>(rhs[1]), static_cast<double>(3 / c.value), 1e-12 * std::fabs(3 / c.value));
  } else {
    EXPECT_EQ(rhs[1], 3);  // the right-hand side stays
    EXPECT_EQ(ErrorArgs[1].str(), c.arg1);
    EXPECT_EQ(ErrorHelpContext, 362);
    EXPECT_EQ(CurrentBlock->LastEqnHndl, eqn_.get());
    if (c.error == 19) {
      EXPECT_EQ(ErrorArgs[2].str(), "Computational Flow");
    }
  }
  CurrentBlock = MainBlock;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SparseLUSingleEntryTest,
    ::testing::Values(SingleEntryCase{"ZeroInMain", 0, false, 55, " "},
                      SingleEntryCase{"ZeroInSubprogram", 0, true, 55, " in PUMP"},
                      SingleEntryCase{"TinyInMain", 1e-21L, false, 19, "7"},
                      SingleEntryCase{"TinyInSubprogram", 1e-21L, true, 19, "7 in PUMP"},
                      SingleEntryCase{"ExactlyTheTolerance", 1e-20L, false, 19, "7"},
                      SingleEntryCase{"AboveTheTolerance", 1.5e-20L, false, 0, ""},
                      SingleEntryCase{"Negative", -4, false, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Row 1 holds 10, 1.5 and 0.5 in columns 1, 2 and 3 and is the sparsest
// row, so it is pivoted first. The entry 0.5 is under a tenth of the
// largest and never chosen even where its column is as short as the
// shortest; among 10 and 1.5 the shorter column wins.
struct PivotCase {
  const char* name;
  bool column2Shorter;
  Integer expectedColumn;
};

class SparseLUPivotTest : public SparseLUTest, public ::testing::WithParamInterface<PivotCase> {};

TEST_P(SparseLUPivotTest, ChoosesAmongLargeEnoughEntriesTheShortestColumn) {
  // Other rows have 4 entries each. Column lengths: 5, 3, 3, 4, 4 when
  // column 2 is the short one; else 3, 5, 3, 4, 4.
  const Dense shortColumn2 = {{10, 1.5, 0.5, 0, 0},
                              {2, 3, 0, 1, 2},
                              {1, 2, 0, 3, 1},
                              {1, 0, 1, 2, 3},
                              {2, 0, 3, 1, 1}};
  const Dense shortColumn1 = {{10, 1.5, 0.5, 0, 0},
                              {0, 3, 1, 1, 2},
                              {0, 1, 2, 3, 1},
                              {1, 2, 0, 2, 3},
                              {2, 1, 0, 1, 1}};
  Place(GetParam().column2Shorter ? shortColumn2 : shortColumn1);
  SparseWork.Reserve(5);

  FactorBlock();

  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(SparseWork.RowOfStep[1], 1);
  EXPECT_EQ(SparseWork.ColOfStep[1], GetParam().expectedColumn);
}

INSTANTIATE_TEST_SUITE_P(Cases, SparseLUPivotTest,
                         ::testing::Values(PivotCase{"ShorterColumnOfSmallerEntry", true, 2},
                                           PivotCase{"ShorterColumnOfLargestEntry", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows 1 and 3 use only x1. After the first pivot row 1 has no unpivoted
// entry: it is deferred, row 2 takes step 2, and step 3 finds no row.
TEST_F(SparseLUTest, RowWithAllEntriesPivotedIsDeferredAndTheNextRowTried) {
  auto e1 = std::make_unique<EquationRec>(), e2 = std::make_unique<EquationRec>(),
       e3 = std::make_unique<EquationRec>();
  EquationRecHndl eq[4] = {nullptr, e1.get(), e2.get(), e3.get()};
  B().NVarRefNo = 3;
  B().RowStart = 1;
  B().RowStop = 3;
  B().Block = 4;
  NewSparseNode(1, 1, 1, eq[1])->Value = 1;
  NewSparseNode(2, 1, 1, eq[2])->Value = 1;
  NewSparseNode(2, 2, 2, eq[2])->Value = 1;
  NewSparseNode(3, 1, 1, eq[3])->Value = 2;
  Extended rhs[4] = {0, 1, 2, 3};

  SparseSolve(rhs);

  EXPECT_EQ(ErrorNo, 19);
  EXPECT_EQ(ErrorArgs[1].str(), "4");
  EXPECT_EQ(SparseWork.StepOfRow[3], 1);
  EXPECT_EQ(SparseWork.StepOfRow[2], 2);
  EXPECT_EQ(SparseWork.StepOfRow[1], 0);
  EXPECT_EQ(B().LastEqnHndl, eq[3]);  // the equation at position 3
  EXPECT_EQ(rhs[1], 1);
  EXPECT_EQ(rhs[3], 3);
}

struct RandomCase {
  Integer n;
  double density;
  Integer offset;  // positions before the block's range
  unsigned seed;
};

class SparseLURandomTest : public SparseLUTest, public ::testing::WithParamInterface<RandomCase> {};

// Random sparse matrices with a random permutation on which every entry is
// nonzero (structurally regular) and random other entries: the correction
// matches a dense solve, the rows and columns keep their numbers, and a
// second solve over the same lists (with the fill-in they kept) agrees.
TEST_P(SparseLURandomTest, MatchesADenseSolve) {
  const RandomCase& c = GetParam();
  std::mt19937 gen(c.seed);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<Integer> perm;
  const Dense a = RandomRegular(gen, c.n, c.density, perm);
  // Fill the positions before the range with a decoy row each, which the
  // solve must leave alone.
  for (Integer r = 1; r <= c.offset; ++r) NewSparseNode(r, r, r, eqn_.get())->Value = 99;
  Place(a, c.offset);
  std::vector<long double> r(c.n);
  for (auto& v : r) v = value(gen);
  std::vector<long double> expected = DenseSolve(a, r);
  std::vector<Extended> rhs(c.offset + c.n + 1, 123);

  for (int round = 0; round < 2; ++round) {
    for (Integer i = 0; i < c.n; ++i) rhs[c.offset + i + 1] = r[i];
    const std::size_t pooledBefore = SparseNodePool.FreeCount;
    SparseSolve(rhs.data());
    ASSERT_EQ(ErrorNo, 0) << "round " << round;

    long double scale = 0;
    for (long double v : expected) scale = std::max(scale, std::fabs(v));
    for (Integer i = 0; i < c.n; ++i)
      EXPECT_NEAR(static_cast<double>(rhs[c.offset + i + 1]), static_cast<double>(expected[i]),
                  1e-10 * static_cast<double>(std::max(1.0L, scale)))
          << "round " << round << " column " << i + 1;
    // J·d = r row by row.
    for (Integer i = 0; i < c.n; ++i) {
      long double sum = 0, size = std::fabs(r[i]);
      for (Integer j = 0; j < c.n; ++j) {
        sum += a[i][j] * rhs[c.offset + j + 1];
        size += std::fabs(a[i][j] * rhs[c.offset + j + 1]);
      }
      EXPECT_LE(static_cast<double>(std::fabs(sum - r[i])), 1e-11 * static_cast<double>(size))
          << "round " << round << " row " << i + 1;
    }
    for (Integer i = 1; i <= c.offset; ++i) EXPECT_EQ(rhs[i], 123);
    ExpectListsConsistent(B().RowStart, B().RowStop);
    // Entries made from the equations are where they were.
    for (Integer i = 1; i <= c.n; ++i)
      for (SparseMatrixPointerType e : Row(c.offset + i))
        if (e->VarNo != 0) {
          EXPECT_EQ(e->VarNo, e->Col);
          EXPECT_NE(a[i - 1][e->Col - c.offset - 1], 0.0L);
        }
    for (Integer i = 1; i <= c.offset; ++i) EXPECT_EQ(B().RowHead[i]->Value, 99);
    if (round == 1) {
      EXPECT_EQ(SparseNodePool.FreeCount, pooledBefore);  // no new fill-in
    }
    Refill(a, c.offset);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SparseLURandomTest,
                         ::testing::Values(RandomCase{1, 0, 0, 1}, RandomCase{2, 1, 0, 2}, RandomCase{5, 0.3, 0, 3},
                                           RandomCase{12, 0.2, 3, 4}, RandomCase{40, 0.08, 0, 5},
                                           RandomCase{40, 0.5, 7, 6}, RandomCase{150, 0.03, 0, 7},
                                           RandomCase{300, 0.01, 20, 8}, RandomCase{60, 1, 0, 9}));


// The pins: bytes and 10-byte values folded into one 64-bit hash.
void Mix(std::uint64_t& h, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= 1099511628211ULL;
  }
}
void MixValue(std::uint64_t& h, Extended v) { Mix(h, &v, 10); }
// A row, column or variable number in the four bytes of an Integer, whatever
// the width of the entry's field.
void MixNumber(std::uint64_t& h, Integer n) { Mix(h, &n, sizeof n); }

struct PinnedCase {
  Integer n;
  double density;
  Integer twice;    // entries placed a second time in their row and column
  Integer zeroRow;  // a row whose values are all 0 (0: none)
  unsigned seed;
  std::uint64_t pinned;
};

class SparseLUPinnedTest : public SparseLUTest, public ::testing::WithParamInterface<PinnedCase> {
};

// The fresh pivot search over random patterns, three solves in a row on the
// lists with the fill-in they keep: every bit of the corrections, the
// factors in list order (fill-in included), the pivot order, the last pivot
// and the error is pinned as the search gave them before it was made
// faster. A second entry of a column in a row carries its own value.
TEST_P(SparseLUPinnedTest, SearchKeepsEveryBit) {
  const PinnedCase& c = GetParam();
  ReuseFactorPattern = false;
  std::mt19937 gen(c.seed);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<Integer> perm;
  const Dense a = RandomRegular(gen, c.n, c.density, perm);
  Place(a);
  std::uniform_int_distribution<Integer> position(0, c.n - 1);
  for (Integer t = 0; t < c.twice; ++t) {
    const Integer i = position(gen);
    NewSparseNode(i + 1, perm[i] + 1, perm[i] + 1, eqn_.get());
  }

  std::uint64_t h = 1469598103934665603ULL;
  for (int round = 0; round < 3; ++round) {
    ClearErrorState();
    std::vector<Byte> seen(c.n + 1);
    for (Integer r = 1; r <= c.n; ++r) {
      for (SparseMatrixPointerType e = B().RowHead[r]; e; e = e->RowNext) {
        const long double base = a[r - 1][e->Col - 1] * (1 + 0.3L * round * value(gen));
        e->Value = e->VarNo == 0 || r == c.zeroRow ? 0 : seen[e->Col] ? 0.5L * base + 0.125L : base;
        seen[e->Col] = 1;
      }
      for (SparseMatrixPointerType e = B().RowHead[r]; e; e = e->RowNext) seen[e->Col] = 0;
    }
    std::vector<Extended> rhs(c.n + 1, 0);
    for (Integer i = 1; i <= c.n; ++i) rhs[i] = value(gen);
    SparseSolve(rhs.data());
    Mix(h, &ErrorNo, sizeof ErrorNo);
    MixValue(h, LastPivotMagnitude);
    for (Integer i = 1; i <= c.n; ++i) {
      MixValue(h, rhs[i]);
      Mix(h, &SparseWork.RowOfStep[i], sizeof(Integer));
      Mix(h, &SparseWork.ColOfStep[i], sizeof(Integer));
      for (SparseMatrixPointerType e = B().RowHead[i]; e; e = e->RowNext) {
        MixNumber(h, e->Col);
        MixNumber(h, e->VarNo);
        MixValue(h, e->Value);
      }
    }
  }
  EXPECT_EQ(h, c.pinned) << std::hex << "0x" << h;
}

INSTANTIATE_TEST_SUITE_P(Patterns, SparseLUPinnedTest,
                         ::testing::Values(PinnedCase{8, 0.3, 0, 0, 21, 0x47662d8c6bf4744cULL},
                                           PinnedCase{40, 0.08, 0, 0, 22, 0x1c3e198d3dd4412eULL},
                                           PinnedCase{120, 0.03, 0, 0, 23, 0x97a00493f7c3f0d6ULL},
                                           PinnedCase{60, 0.5, 0, 0, 24, 0xf44b2ec9e0b4f83fULL},
                                           PinnedCase{30, 0.1, 6, 0, 25, 0x467355b22b86e14dULL},
                                           PinnedCase{90, 0.04, 12, 0, 26, 0x4f3202d98679ac4dULL},
                                           PinnedCase{25, 0.15, 0, 7, 27, 0x9a93ef306af0469fULL}));

struct ShapeCase {
  const char* name;
  Integer n;
  double density;
  Integer offset;   // positions before the block's range
  Integer twice;    // entries placed a second time in their row and column
  Integer copyRow;  // this row repeats the values of row 1 (0: none)
  Integer zeroRow;  // a row whose values are all 0 (0: none)
  bool reuse;       // the recorded pattern may be replayed between searches
  bool levels;      // values of a few magnitudes (else any in -1..1)
  unsigned seed;
  std::uint64_t pinned;
};

class SparseLUShapeTest : public SparseLUTest, public ::testing::WithParamInterface<ShapeCase> {
};

// Values of a few magnitudes, so that pivots tie in size and columns in
// length; fill-in enough to grow rows and columns several times; rows that
// repeat or vanish. Six solves in a row on the lists with their fill-in,
// with values now barely moved, now moved far. Pinned as the list
// factorisation gave them: the corrections, the factors and both list
// orders entry by entry (where fill-in went), pivot order, last pivot,
// error and the entries made.
TEST_P(SparseLUShapeTest, ListsAndBitsStay) {
  const ShapeCase& c = GetParam();
  ReuseFactorPattern = c.reuse;
  ForgetFactorPattern();
  std::mt19937 gen(c.seed);
  std::uniform_int_distribution<int> level(-2, 2);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Integer> perm;
  Dense a = RandomRegular(gen, c.n, c.density, perm);
  if (c.levels)
    for (auto& row : a)
      for (auto& x : row)
        if (x != 0) x = level(gen) == 0 ? 1 : level(gen);
  if (c.copyRow) a[c.copyRow - 1] = a[0];
  for (Integer r = 1; r <= c.offset; ++r) NewSparseNode(r, r, r, eqn_.get())->Value = 99;
  Place(a, c.offset);
  std::uniform_int_distribution<Integer> position(0, c.n - 1);
  for (Integer t = 0; t < c.twice; ++t) {
    const Integer i = position(gen);
    NewSparseNode(c.offset + i + 1, c.offset + perm[i] + 1, c.offset + perm[i] + 1, eqn_.get());
  }
  const std::size_t cutBefore = SparseNodesCut() - SparseNodePool.FreeCount;

  std::uint64_t h = 1469598103934665603ULL;
  const double changes[] = {0, 1e-4, 1e-4, 0.5, 1e-4, 1e-4};
  for (const double change : changes) {
    ClearErrorState();
    for (Integer i = 1; i <= c.n; ++i) {
      const Integer r = c.offset + i;
      for (SparseMatrixPointerType e = B().RowHead[r]; e; e = e->RowNext) {
        const long double base = a[i - 1][e->Col - c.offset - 1];
        e->Value = e->VarNo == 0 || i == c.zeroRow ? 0 : base * (1 + change * std::floor(4 * unit(gen)));
      }
    }
    std::vector<Extended> rhs(c.offset + c.n + 1, 0);
    for (Integer i = 1; i <= c.n; ++i) rhs[c.offset + i] = level(gen);
    SparseSolve(rhs.data());
    Mix(h, &ErrorNo, sizeof ErrorNo);
    MixValue(h, LastPivotMagnitude);
    const std::size_t made = SparseNodesCut() - SparseNodePool.FreeCount - cutBefore;
    Mix(h, &made, sizeof made);
    for (Integer r = c.offset + 1; r <= c.offset + c.n; ++r) {
      MixValue(h, rhs[r]);
      Mix(h, &SparseWork.RowOfStep[r], sizeof(Integer));
      Mix(h, &SparseWork.ColOfStep[r], sizeof(Integer));
      for (SparseMatrixPointerType e = B().RowHead[r]; e; e = e->RowNext) {
        MixNumber(h, e->Col);
        MixNumber(h, e->VarNo);
        MixValue(h, e->Value);
      }
      for (SparseMatrixPointerType e = B().ColHead[r]; e; e = e->ColNext) MixNumber(h, e->Row);
    }
    for (Integer r = 1; r <= c.offset; ++r) EXPECT_EQ(B().RowHead[r]->Value, 99);
  }
  ReuseFactorPattern = true;
  ForgetFactorPattern();
  EXPECT_EQ(h, c.pinned) << std::hex << "0x" << h;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SparseLUShapeTest,
    ::testing::Values(ShapeCase{"Ties", 30, 0.12, 0, 0, 0, 0, false, true, 31, 0x65eca06d9703734bULL},
                      ShapeCase{"HeavyFillIn", 40, 0.3, 0, 0, 0, 0, false, true, 32, 0x46dc63a60350362fULL},
                      ShapeCase{"DenseWithOffset", 16, 1, 5, 0, 0, 0, false, true, 33, 0xd34d6f87c2c561a8ULL},
                      ShapeCase{"TwiceSolved", 35, 0.1, 2, 9, 0, 0, false, false, 40, 0xc425f7cf89eb8730ULL},
                      ShapeCase{"Twice", 35, 0.1, 2, 9, 0, 0, false, true, 34, 0xc3568d4714bfc478ULL},
                      ShapeCase{"RepeatedRow", 24, 0.15, 0, 0, 9, 0, false, true, 35, 0xa8802a00b339ee7cULL},
                      ShapeCase{"ZeroRow", 24, 0.15, 3, 0, 0, 11, false, true, 36, 0x2bd5b0d605950661ULL},
                      ShapeCase{"GrowingFillIn", 50, 0.08, 0, 0, 0, 0, true, false, 37, 0x14c459c150bc3c7cULL},
                      ShapeCase{"ReplayWithTwice", 30, 0.1, 4, 6, 0, 0, true, false, 38, 0x1fc999518cf00f02ULL},
                      ShapeCase{"LargeAndSparse", 200, 0.015, 0, 0, 0, 0, true, false, 39, 0xfbe7f1aaaa26f726ULL}),
    [](const auto& info) { return std::string(info.param.name); });

// Two blocks built alike, A factorised with the pattern reuse and B always
// with a fresh pivot search, must agree to the bit after every solve:
// corrections, factor values, pivot order, last pivot and error.
class SparseLUReuseTest : public SparseLUTest {
 protected:
  void SetUp() override {
    SparseLUTest::SetUp();
    ForgetFactorPattern();
    ReuseFactorPattern = true;
    AllocateSolverArrays(fresh_);
    fresh_.Name = "Main";
  }
  void TearDown() override {
    ReuseFactorPattern = true;
    ForgetFactorPattern();
    CurrentBlock = &B();
    SparseLUTest::TearDown();
  }

  // The same entries, made in the same order, in both blocks.
  void PlaceBoth(const Dense& a) {
    CurrentBlock = &fresh_;
    Place(a);
    CurrentBlock = &B();
    Place(a);
  }
  void AddEntryToBoth(Integer row, Integer col) {
    for (BlockRec* b : {&B(), &fresh_}) {
      CurrentBlock = b;
      NewSparseNode(row, col, col, eqn_.get());
    }
    CurrentBlock = &B();
  }

  struct Outcome {
    std::vector<Extended> x, factors;
    std::vector<Integer> lists;  // column and variable of each row's entries, rows of each column's
    std::vector<Integer> rowOfStep, colOfStep;
    Extended lastPivot = 0;
    Integer error = 0;
  };

  Outcome SolveIn(BlockRec& b, const Dense& a, const std::vector<long double>& r) {
    CurrentBlock = &b;
    ReuseFactorPattern = &b == &B();
    ClearErrorState();
    for (Integer i = b.RowStart; i <= b.RowStop; ++i)
      for (SparseMatrixPointerType e = b.RowHead[i]; e; e = e->RowNext)
        e->Value = e->VarNo == 0 ? 0 : a[i - 1][e->Col - 1];
    std::vector<Extended> rhs(r.size() + 1, 0);
    for (std::size_t i = 0; i < r.size(); ++i) rhs[i + 1] = r[i];
    SparseSolve(rhs.data());
    Outcome o;
    o.x = rhs;
    for (Integer i = b.RowStart; i <= b.RowStop; ++i)
      for (SparseMatrixPointerType e = b.RowHead[i]; e; e = e->RowNext) {
        o.factors.push_back(e->Value);
        o.lists.insert(o.lists.end(), {e->Col, e->VarNo});
      }
    for (Integer i = b.RowStart; i <= b.RowStop; ++i) {
      o.lists.push_back(-i);
      for (SparseMatrixPointerType e = b.ColHead[i]; e; e = e->ColNext) o.lists.push_back(e->Row);
    }
    o.rowOfStep.assign(SparseWork.RowOfStep.begin() + 1, SparseWork.RowOfStep.begin() + b.RowStop + 1);
    o.colOfStep.assign(SparseWork.ColOfStep.begin() + 1, SparseWork.ColOfStep.begin() + b.RowStop + 1);
    o.lastPivot = LastPivotMagnitude;
    o.error = ErrorNo;
    ReuseFactorPattern = true;
    CurrentBlock = &B();
    return o;
  }

  static bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }
  static bool SameBits(const std::vector<Extended>& a, const std::vector<Extended>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!SameBits(a[i], b[i])) return false;
    return true;
  }

  // Solves a in both blocks; true when A replayed the recorded pattern.
  bool SolveBothAndCompare(const Dense& a, const std::vector<long double>& r, const std::string& where) {
    const Integer replaysBefore = FactorPatternReplays;
    const Cardinal stepsBefore = FactorSearchSteps;
    Outcome reused = SolveIn(B(), a, r);
    const bool replayed = FactorPatternReplays != replaysBefore;
    reusedSearchSteps_ += FactorSearchSteps - stepsBefore;
    Outcome searched = SolveIn(fresh_, a, r);
    searched_ = searched;
    EXPECT_EQ(reused.error, searched.error) << where;
    EXPECT_TRUE(SameBits(reused.x, searched.x)) << where;
    EXPECT_TRUE(SameBits(reused.factors, searched.factors)) << where;
    EXPECT_EQ(reused.lists, searched.lists) << where;
    EXPECT_EQ(reused.rowOfStep, searched.rowOfStep) << where;
    EXPECT_EQ(reused.colOfStep, searched.colOfStep) << where;
    EXPECT_TRUE(SameBits(reused.lastPivot, searched.lastPivot)) << where;
    return replayed;
  }

  BlockRec fresh_;
  Outcome searched_;              // of the fresh search, at the last comparison
  Cardinal reusedSearchSteps_ = 0;  // pivot search steps of the block that reuses patterns
};

// Row 3 is pivoted first (column 3), then row 2, whose column follows its
// values: column 2 for the base values, column 1 once its second entry is
// under a tenth of the largest. At a changed choice in the second step the
// search takes over with the first step's elimination and count lists as
// its own would have been.
TEST_F(SparseLUReuseTest, ReplaysOnlyWhileTheValuesChooseTheRecordedColumns) {
  const Dense base = {{2, 1, 3}, {1, 1, 1}, {0, 0, 4}};
  const Dense swapped = {{2, 1, 3}, {1, 0.01L, 1}, {0, 0, 4}};
  const Dense nudged = {{2.5L, 1, 3}, {1, 1.25L, 0.5L}, {0, 0, 3}};
  const std::vector<long double> r = {1, 2, 3};
  PlaceBoth(base);

  EXPECT_FALSE(SolveBothAndCompare(base, r, "first"));  // nothing recorded yet
  EXPECT_TRUE(SolveBothAndCompare(nudged, r, "same columns"));
  EXPECT_FALSE(SolveBothAndCompare(swapped, r, "second column changes"));
  EXPECT_FALSE(SolveBothAndCompare(base, r, "and back"));
  EXPECT_TRUE(SolveBothAndCompare(base, r, "again"));
}

// Row 2 holds one entry and is pivoted first. A pivot under the tolerance
// stops even a replay that has spelt its steps out: the search reports the
// block, and the next factorisation with a fit pivot replays again.
TEST_F(SparseLUReuseTest, PivotUnderTheToleranceStopsTheReplay) {
  const Dense fit = {{1, 1}, {0, 2}};
  const Dense tiny = {{1, 1}, {0, 1e-25L}};
  const std::vector<long double> r = {1, 2};
  PlaceBoth(fit);
  SolveBothAndCompare(fit, r, "record");
  ASSERT_TRUE(SolveBothAndCompare(fit, r, "replay"));
  ASSERT_TRUE(SolveBothAndCompare(fit, r, "spelt replay"));
  ClearErrorState();
  EXPECT_FALSE(SolveBothAndCompare(tiny, r, "tiny"));
  EXPECT_EQ(SolveIn(B(), tiny, r).error, 19);
  EXPECT_FALSE(SolveBothAndCompare(fit, r, "fit again"));
  EXPECT_TRUE(SolveBothAndCompare(fit, r, "replays again"));
}

// A new nonzero after a recorded factorisation: the lists are no longer the
// recorded ones, so the next factorisation searches afresh (making fill-in,
// which the one after records) until the lists settle again.
TEST_F(SparseLUReuseTest, NewNonzeroDropsTheRecordedPattern) {
  const Dense a = {{4, 1, 0, 0}, {1, 4, 1, 0}, {0, 1, 4, 1}, {0, 0, 1, 4}};
  Dense grown = a;
  grown[0][3] = 2;
  const std::vector<long double> r = {1, -1, 2, 0.5L};
  PlaceBoth(a);
  SolveBothAndCompare(a, r, "record");
  ASSERT_TRUE(SolveBothAndCompare(a, r, "replay"));

  AddEntryToBoth(1, 4);

  EXPECT_FALSE(SolveBothAndCompare(grown, r, "grown"));
  EXPECT_FALSE(SolveBothAndCompare(grown, r, "with its fill-in"));
  EXPECT_TRUE(SolveBothAndCompare(grown, r, "settled"));
}

// A column list relinked in another order, the row lists untouched: the
// lists are no longer the recorded ones, so the columns are rebuilt (rows
// ascending again); rebuilt, they are the recorded start again, and the
// replay gives the bits of a fresh search.
TEST_F(SparseLUReuseTest, ColumnRelinkedInAnotherOrderIsRebuiltBeforeTheReplay) {
  const Dense a = {{4, 1, 0, 0}, {1, 4, 1, 0}, {0, 1, 4, 1}, {0, 0, 1, 4}};
  const std::vector<long double> r = {1, -1, 2, 0.5L};
  PlaceBoth(a);
  SolveBothAndCompare(a, r, "record");
  ASSERT_TRUE(SolveBothAndCompare(a, r, "replay"));

  SparseMatrixPointerType reversed = nullptr;
  for (SparseMatrixPointerType e = B().ColHead[2]; e;) {
    SparseMatrixPointerType next = e->ColNext;
    e->ColNext = reversed;
    reversed = e;
    e = next;
  }
  B().ColHead[2] = reversed;
  ++SparseListsShape;

  EXPECT_TRUE(SolveBothAndCompare(a, r, "relinked"));
  std::vector<Integer> rows;
  for (SparseMatrixPointerType e = B().ColHead[2]; e; e = e->ColNext) rows.push_back(e->Row);
  EXPECT_EQ(rows, (std::vector<Integer>{1, 2, 3}));
  EXPECT_TRUE(SolveBothAndCompare(a, r, "settled"));
}

// Row 1 holds x1 twice and is pivoted last, so it is never eliminated
// from: the scaling takes the first of its two x1 entries as the pivot and
// the forward substitution the last, and the replays must keep to that.
TEST_F(SparseLUReuseTest, RowHoldingItsPivotColumnTwiceKeepsItsBitsOverReplays) {
  Dense a = {{2, 0, 0}, {1, 3, 0}, {0, 1, 4}};
  const std::vector<long double> r = {1, -1, 2};
  PlaceBoth(a);
  AddEntryToBoth(1, 1);
  bool replayed = false;
  for (int round = 0; round < 4; ++round) {
    a[0][0] += 0.25L;
    replayed = SolveBothAndCompare(a, r, "round " + std::to_string(round));
  }
  EXPECT_TRUE(replayed);
}

struct ReuseCase {
  Integer n;
  double density;
  unsigned seed;
};

class SparseLURandomReuseTest : public SparseLUReuseTest, public ::testing::WithParamInterface<ReuseCase> {};

// Random patterns solved with a row of value sets: small changes (the
// pivots mostly stay) and large ones (they move, with fill-in).
TEST_P(SparseLURandomReuseTest, GivesTheBitsOfAFreshSearch) {
  const ReuseCase& c = GetParam();
  std::mt19937 gen(c.seed);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<Integer> perm;
  const Dense a = RandomRegular(gen, c.n, c.density, perm);
  PlaceBoth(a);
  std::vector<long double> r(c.n);
  for (auto& v : r) v = value(gen);

  Integer replays = 0;
  const int rounds = 24;
  for (int round = 0; round < rounds; ++round) {
    const double change = round % 4 == 3 ? 0.9 : 1e-3;
    Dense v = a;
    for (auto& row : v)
      for (auto& x : row)
        if (x != 0) x *= 1 + change * value(gen);
    if (SolveBothAndCompare(v, r, "round " + std::to_string(round))) ++replays;
  }
  EXPECT_GT(replays, 0);
  EXPECT_LT(replays, rounds);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SparseLURandomReuseTest,
                         ::testing::Values(ReuseCase{2, 1, 11}, ReuseCase{6, 0.4, 12}, ReuseCase{25, 0.15, 13},
                                           ReuseCase{60, 0.05, 14}, ReuseCase{120, 0.03, 15},
                                           ReuseCase{40, 0.6, 16}));

enum class Change { None, ColumnAtMidway, ZeroRow, ZeroColumn };

struct RepeatCase {
  const char* name;
  Integer n;
  double density;
  Integer twice;  // entries held a second time in their row
  Change change;  // made to the values of the second solve
  unsigned seed;
};

class SparseLURepeatTest : public SparseLUReuseTest, public ::testing::WithParamInterface<RepeatCase> {
 protected:
  // Both blocks' lists made anew, as a solve of the same model makes them.
  void PlaceAnew(const Dense& a, const std::vector<Integer>& perm) {
    FreeSparseMatrix(&B());
    FreeSparseMatrix(&fresh_);
    PlaceBoth(a);
    for (Integer t = 0; t < GetParam().twice; ++t) AddEntryToBoth(3 * t + 1, perm[3 * t] + 1);
  }
  Integer Entries() {
    Integer count = 0;
    for (Integer r = B().RowStart; r <= B().RowStop; ++r) count += static_cast<Integer>(Row(r).size());
    return count;
  }
  // A solve on the lists of a: three factorisations of the values, the
  // later barely moved, as the Newton steps of a solve take them. The fresh
  // search's outcome of the first.
  Outcome Solve(const Dense& a, const Dense& values, const std::vector<Integer>& perm,
                const std::vector<long double>& r, const std::string& where) {
    PlaceAnew(a, perm);
    std::mt19937 gen(GetParam().seed);
    std::uniform_real_distribution<double> unit(0, 1);
    Outcome first;
    for (int step = 0; step < 3; ++step) {
      Dense v = values;
      if (step > 0)
        for (auto& row : v)
          for (auto& x : row) x *= 1 + 1e-4 * unit(gen);
      SolveBothAndCompare(v, r, where + " step " + std::to_string(step));
      if (step == 0) first = searched_;
    }
    return first;
  }
};

// The first factorisation of a solve starts on lists without fill-in and
// makes it; the next start on the lists with it. Solved again on lists
// made anew, every factorisation replays its record (the first making the
// same fill-in in the same order) and no pivot is searched. A change in
// the values leaves the replay at the step whose column it changes, or at
// a singular or inconsistent block, and the search gives what it gives
// without any record: the bits, lists, pivots and error of a fresh search
// every time.
TEST_P(SparseLURepeatTest, SolvesOfTheSameListsReplayWithTheirFillIn) {
  const RepeatCase& c = GetParam();
  std::mt19937 gen(c.seed);
  std::vector<Integer> perm;
  const Dense a = RandomRegular(gen, c.n, c.density, perm);
  std::vector<long double> r(c.n);
  for (Integer i = 0; i < c.n; ++i) r[i] = static_cast<long double>(i % 5) - 2;

  PlaceAnew(a, perm);
  const Integer placed = Entries();
  const Outcome once = Solve(a, a, perm, r, "first solve");
  EXPECT_GT(Entries(), placed) << "no fill-in";

  Dense changed = a;
  const Integer k = c.n / 2;  // a step of the first factorisation, 0-based
  const Integer row = once.rowOfStep[k] - 1;
  switch (c.change) {
    case Change::None:
      break;
    case Change::ColumnAtMidway: {
      // An entry of the step's row in a column pivoted later, large enough
      // to be the only one a pivot may be taken from.
      Integer column = -1;
      for (Integer later = k + 1; later < c.n && column < 0; ++later)
        if (a[row][once.colOfStep[later] - 1] != 0) column = once.colOfStep[later] - 1;
      ASSERT_GE(column, 0);
      changed[row][column] *= 1e6;
      break;
    }
    case Change::ZeroRow:
      for (auto& x : changed[row]) x = 0;
      break;
    case Change::ZeroColumn:
      for (auto& values : changed) values[once.colOfStep[k] - 1] = 0;
      break;
  }
  const Integer replays = FactorPatternReplays;
  reusedSearchSteps_ = 0;
  const Outcome again = Solve(a, changed, perm, r, "second solve");
  if (c.change == Change::None) {
    EXPECT_EQ(FactorPatternReplays - replays, 3);
    EXPECT_EQ(reusedSearchSteps_, 0u);
  } else {
    EXPECT_GT(reusedSearchSteps_, 0u);
  }
  if (c.change == Change::ColumnAtMidway) {
    const auto differs = std::mismatch(once.colOfStep.begin(), once.colOfStep.end(), again.colOfStep.begin());
    EXPECT_EQ(differs.first - once.colOfStep.begin(), k);
  }
  if (c.change == Change::ZeroRow || c.change == Change::ZeroColumn) EXPECT_NE(again.error, 0);

  // And the unchanged values once more, after whatever the change left.
  Solve(a, a, perm, r, "third solve");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SparseLURepeatTest,
    ::testing::Values(RepeatCase{"FillIn", 40, 0.1, 0, Change::None, 51},
                      RepeatCase{"LargeFillIn", 300, 0.012, 0, Change::None, 52},
                      RepeatCase{"Twice", 40, 0.1, 3, Change::None, 53},
                      RepeatCase{"ColumnAtMidway", 40, 0.1, 0, Change::ColumnAtMidway, 54},
                      RepeatCase{"ZeroRow", 40, 0.1, 0, Change::ZeroRow, 55},
                      RepeatCase{"ZeroColumn", 40, 0.1, 0, Change::ZeroColumn, 56},
                      // Too many operations, or a column twice in a row, to spell
                      // the steps out: replayed in the lists.
                      RepeatCase{"ColumnAtMidwayInTheLists", 40, 0.1, 3, Change::ColumnAtMidway, 57},
                      RepeatCase{"ZeroRowInTheLists", 300, 0.012, 0, Change::ZeroRow, 58}),
    [](const auto& info) { return std::string(info.param.name); });

// The dense row vector is made only when a row holding a column twice is
// eliminated from, and then covers every position of the block at hand,
// also of a block larger than the one it was first made for; it is left all
// zero, and a block solves to the bits it gives with the arrays made anew.
TEST_F(SparseLUTest, DenseRowVectorComesWithAColumnHeldTwiceAndCoversLargerBlocks) {
  // A tridiagonal block; with twice, row n holds column n a second time.
  auto solve = [&](Integer n, bool twice) {
    FreeSparseMatrix(&B());
    Dense a(n, std::vector<long double>(n, 0));
    for (Integer i = 0; i < n; ++i) {
      a[i][i] = 4;
      if (i > 0) a[i][i - 1] = -1;
      if (i + 1 < n) a[i][i + 1] = -1;
    }
    Place(a);
    if (twice) NewSparseNode(n, n, n, eqn_.get())->Value = 2;
    std::vector<Extended> rhs(n + 1, 0);
    for (Integer i = 1; i <= n; ++i) rhs[i] = i % 3;
    SparseSolve(rhs.data());
    EXPECT_EQ(ErrorNo, 0);
    return rhs;
  };
  SparseWork = TSparseWork();
  solve(3, false);
  EXPECT_EQ(SparseWork.W.capacity(), 0u);
  for (const Integer n : {6, 90}) {
    SCOPED_TRACE(n);
    const std::vector<Extended> reused = solve(n, true);
    ASSERT_GT(SparseWork.W.size(), static_cast<std::size_t>(n));
    EXPECT_TRUE(std::all_of(SparseWork.W.begin(), SparseWork.W.end(), [](Extended v) { return v == 0; }));
    SparseWork = TSparseWork();
    ForgetFactorPattern();
    const std::vector<Extended> fresh = solve(n, true);
    for (Integer i = 1; i <= n; ++i) EXPECT_EQ(std::memcmp(&reused[i], &fresh[i], 10), 0) << i;
  }
}

// The pool's memory comes in pieces; wherever a piece ends among the block's
// entries or its fill-in, the factorisation gives the same bits.
TEST_F(SparseLUTest, FillInAcrossThePoolsPiecesKeepsTheBits) {
  std::mt19937 gen(41);
  std::vector<Integer> perm;
  const Dense a = RandomRegular(gen, 40, 0.3, perm);
  std::vector<Extended> r(41, 0);
  for (Integer i = 1; i <= 40; ++i) r[i] = static_cast<Extended>(i % 7) - 3;
  auto solve = [&](int held) {
    FreeSparseMatrix(&B());
    ForgetFactorPattern();
    ClearSparseNodePool();
    std::vector<SparseMatrixPointerType> padding;
    for (int k = 0; k < held; ++k) padding.push_back(TakeSparseNode(1, 1, 0));
    Place(a);
    std::vector<Extended> x = r;
    std::vector<Extended> out;
    for (int round = 0; round < 2; ++round) {
      Refill(a);
      x = r;
      SparseSolve(x.data());
      EXPECT_EQ(ErrorNo, 0);
      out.insert(out.end(), x.begin() + 1, x.end());
      for (Integer row = 1; row <= 40; ++row)
        for (SparseMatrixPointerType e : Row(row)) out.push_back(e->Value);
    }
    ExpectListsConsistent(1, 40);
    for (SparseMatrixPointerType e : padding) GiveSparseNode(e);
    return out;
  };
  const std::vector<Extended> alone = solve(0);
  ASSERT_GT(SparseNodesCut(), 512u);  // the fill-in alone takes a second piece
  for (const int held : {1, 200, 400, 500, 511, 1300}) {
    SCOPED_TRACE(held);
    const std::vector<Extended> padded = solve(held);
    ASSERT_EQ(padded.size(), alone.size());
    for (std::size_t k = 0; k < alone.size(); ++k) ASSERT_EQ(std::memcmp(&padded[k], &alone[k], 10), 0) << k;
  }
}

// Lists a rebuild of the column lists left, unchanged since, are as it
// would leave them again: a second rebuild does no work (relinking would
// change SparseListsShape). An entry made since is put in its place.
TEST_F(SparseLUTest, ColumnListsAreRebuiltOnlyWhenTheListsChanged) {
  Place({{4, 1, 0}, {1, 4, 1}, {0, 1, 4}});
  RebuildColumnLists();
  const Cardinal shape = SparseListsShape;
  RebuildColumnLists();
  EXPECT_EQ(SparseListsShape, shape);

  NewSparseNode(1, 3, 3, eqn_.get());  // at the heads of row 1 and column 3
  RebuildColumnLists();
  std::vector<Integer> columns, rows;
  for (SparseMatrixPointerType e : Row(1)) columns.push_back(e->Col);
  for (SparseMatrixPointerType e = B().ColHead[3]; e; e = e->ColNext) rows.push_back(e->Row);
  EXPECT_EQ(columns, (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(rows, (std::vector<Integer>{1, 2, 3}));
  ExpectListsConsistent(1, 3);
}

// A tridiagonal block of the largest size the solver accepts.
TEST_F(SparseLUTest, TwelveThousandEquationBlockFits) {
  const Integer n = MaxSolvableUnknowns;
  B().NVarRefNo = n;
  B().RowStart = 1;
  B().RowStop = n;
  for (Integer i = 1; i <= n; ++i) {
    NewSparseNode(i, i, i, eqn_.get())->Value = 4;
    if (i > 1) NewSparseNode(i, i - 1, i - 1, eqn_.get())->Value = -1;
    if (i < n) NewSparseNode(i, i + 1, i + 1, eqn_.get())->Value = -1;
  }
  // The solution is 1 everywhere.
  std::vector<Extended> rhs(n + 1);
  for (Integer i = 1; i <= n; ++i) rhs[i] = (i == 1 || i == n) ? 3 : 2;

  SparseSolve(rhs.data());

  ASSERT_EQ(ErrorNo, 0);
  for (Integer i = 1; i <= n; ++i) ASSERT_NEAR(static_cast<double>(rhs[i]), 1.0, 1e-13) << i;
}

}  // namespace
