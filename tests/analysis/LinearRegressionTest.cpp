// The regression model on table columns: terms and their text, the fit and
// its statistics against exact least squares, exclusion, the refusals, the
// typed entries and the predicted against measured plot.
#include "analysis/LinearRegression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotServices.h"
#include "plots/records/PlotRecords.h"
#include "tables/TableStore.h"

namespace {

// X, Z, Y of eight rows; their exact least-squares fit Y = a0 + a1 X +
// a2 X^2 + a3 Z + a4 Z^2 + a5 X Z.
const Extended XZY[8][3] = {{0, 0, 1.01},  {1, 0, 3.48},  {2, 1, 6.865},  {0, 2, 0},
                            {1, 1, 3.04}, {2, 2, 7.22}, {3, 1, 11.635}, {1, 3, 3.66}};
// a0 to a5 in the order the terms are built, given to nine significant digits. That is why the fit
// is compared at 1e-8: the rounding of 1.00616259 alone may be 5e-9 of its value.
const Extended CrossFit[6] = {1.00616259L, 1.97829108L, 0.49965472L, -0.994274476L, 0.245218531L, 0.317159091L};

// The allowed gap scales with the expected value, so a want of 0 would demand exact equality.
// Expected zeros therefore go through EXPECT_NEAR or EXPECT_EQ instead. A NaN result fails, since
// its comparison is false.
void ExpectRelative(Extended got, Extended want, Extended tolerance, const std::string& what) {
  EXPECT_LE(std::fabs(got - want), tolerance * std::fabs(want)) << what << ": " << static_cast<double>(got)
                                                                << " vs " << static_cast<double>(want);
}

// Holds one fresh model per test, while the stores, the array index base and the error state are
// global. A test fills a table, sets the columns and the order, calls MakeEqn(false) to lay out
// the terms, and then DoFit.
class LinearRegressionTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallPlotServices(); }
  // The globals outlive the fixture: the arrays test sets ArrayIndexBase to 0 and the refusal
  // tests leave ErrorNo set. Without this reset the outcome of a test could depend on which one
  // ran before it.
  void TearDown() override {
    CloseAllTableStores();
    ArrayIndexBase = 1;
    ClearErrorState();
  }
  // A Lookup table of the rows, current, and a model reading it.
  void Table(const std::vector<std::vector<Extended>>& rows, const std::vector<std::string>& names) {
    const Integer nCols = static_cast<Integer>(names.size());
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
    ASSERT_TRUE(MultipleTableSetup(TableKindLookup, "Lookup 1", static_cast<Integer>(rows.size()), nCols));
    TTableStore* store = TableStores[TableKindLookup];
    // The loops count from 0 but the store's rows and columns count from 1, hence the + 1 on both:
    // rows[0][0] goes to row 1, column 1.
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        store->SetmyCell(0, 0, rows[r][c], static_cast<Integer>(r + 1), static_cast<Integer>(c + 1), 1);
    m.ColumnNames = names;
    m.Cell = TableCellReader(TableKindLookup);
    m.TableName = "Lookup 1";
    // FirstPt and LastPt are both included and count from 1, so eight rows give 1 to 8.
    m.FirstPt = 1;
    m.LastPt = static_cast<Integer>(rows.size());
  }
  void CrossTable() {
    std::vector<std::vector<Extended>> rows;
    for (const auto& r : XZY) rows.push_back({r[0], r[1], r[2]});
    Table(rows, {"X", "Z", "Y"});
    // Column indexes of the model count from 0, unlike its rows: 2 is Y, and 0 and 1 are X and Z.
    m.DepVar = 2;
    m.IndepVar = {0, 1};
  }
  // x = 0..9 and a curve close to a parabola.
  void ParabolaTable() {
    // The sums the expected values rest on: x has mean 4.5, Sum x^2 = 285 and Sxx = 285 - 10 *
    // 4.5^2 = 82.5; y adds up to 340.4.
    const Extended y[10] = {1.2, 2.9, 7.1, 13.2, 20.8, 31.1, 43.0, 57.2, 73.1, 90.8};
    std::vector<std::vector<Extended>> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({static_cast<Extended>(i), y[i]});
    Table(rows, {"x", "y"});
    m.DepVar = 1;
    m.IndepVar = {0};
  }
  TLinearRegression m;
};

TEST_F(LinearRegressionTest, FitsPowersAndCrossTermsToExactLeastSquares) {
  CrossTable();
  m.PolyOrder = 2;
  m.doCrossTerms = true;
  m.MakeEqn(false);
  EXPECT_EQ(m.Buffer, "Y=a0+a1*X+a2*X^2+a3*Z+a4*Z^2+a5*X*Z");
  // NCoef is the index of the last term and leaves out the constant: a1 to a5 make 5, while A
  // holds six values.
  EXPECT_EQ(m.NCoef, 5);
  ASSERT_TRUE(m.DoFit()) << GetMessageText(ErrorNo);
  for (int t = 0; t < 6; ++t) ExpectRelative(m.A[t], CrossFit[t], 1e-8L, "a" + std::to_string(t));
  ExpectRelative(m.RMS, 0.00832706641L, 1e-8L, "rms");
  // R2 is a percentage, so a perfect fit is 100 and not 1.
  ExpectRelative(m.R2, 99.9994459L, 1e-9L, "R2");
  EXPECT_NEAR(static_cast<double>(m.Bias), 0, 1e-12);
  // With true the text carries the fitted numbers, so this must follow DoFit. A negative
  // coefficient brings its own sign in place of the plus, as before 9.94274476E-01*Z.
  m.MakeEqn(true);
  EXPECT_EQ(m.Buffer,
            "Y=1.00616259E+00+1.97829108E+00*X+4.99654720E-01*X^2-9.94274476E-01*Z+2.45218531E-01*Z^2"
            "+3.17159091E-01*X*Z");
  // The powers do not depend on the text: the prediction is the fitted surface.
  ExpectRelative(m.YPredicted(8), m.A[0] + m.A[1] + m.A[2] + 3 * m.A[3] + 9 * m.A[4] + 3 * m.A[5], 1e-15L, "row 8");
}

// One line through ten points: the standard errors divide by N, as the
// statistics do (var a1 = rms^2 / Sxx, var a0 = rms^2 Sum x^2 / (N Sxx)).
TEST_F(LinearRegressionTest, StandardErrorsComeFromTheInverseAndTheRms) {
  ParabolaTable();
  m.PolyOrder = 1;
  m.MakeEqn(false);
  ASSERT_TRUE(m.DoFit()) << GetMessageText(ErrorNo);
  ExpectRelative(m.A[0], -10.90545455L, 1e-8L, "a0");
  ExpectRelative(m.A[1], 9.987878788L, 1e-8L, "a1");
  ExpectRelative(m.R2, 93.99042465L, 1e-9L, "R2");
  // 7.646436198 is the residual spread with division by 9. The factor sqrt(9/10) turns that into
  // division by N = 10, giving about 7.254.
  const Extended rms = 7.646436198L * std::sqrt(9.0L / 10.0L);
  ExpectRelative(m.RMS, rms, 1e-8L, "rms");
  ExpectRelative(m.StdError[1], rms / std::sqrt(82.5L), 1e-8L, "se a1");
  ExpectRelative(m.StdError[0], rms * std::sqrt(285.0L / (10 * 82.5L)), 1e-8L, "se a0");

  m.PolyOrder = 2;
  // A new order changes the list of terms, so the form is built again before the second fit on the
  // same table.
  m.MakeEqn(false);
  ASSERT_TRUE(m.DoFit());
  ExpectRelative(m.A[0], 1.071818182L, 1e-8L, "a0");
  ExpectRelative(m.A[1], 1.004924242L, 1e-8L, "a1");
  ExpectRelative(m.A[2], 0.9981060606L, 1e-8L, "a2");
  ExpectRelative(m.R2, 99.99760188L, 1e-9L, "R2");
}

TEST_F(LinearRegressionTest, TermsAndTheirText) {
  CrossTable();
  struct Case {
    Integer order;
    Boolean cross;
    std::vector<Integer> indep;
    const char* text;
  };
  // Cross terms run over powers 1 to order - 1 of both variables: none at order 1 even when asked
  // for, X*Z alone at order 2, and four at order 3. The order of IndepVar sets the order of the
  // terms, so {1, 0} puts Z before X.
  const Case cases[] = {
      {0, false, {0}, "Y=a0"},
      {1, true, {0, 1}, "Y=a0+a1*X+a2*Z"},
      {3, true, {0, 1}, "Y=a0+a1*X+a2*X^2+a3*X^3+a4*Z+a5*Z^2+a6*Z^3+a7*X*Z+a8*X*Z^2+a9*X^2*Z+a10*X^2*Z^2"},
      {2, false, {1, 0}, "Y=a0+a1*Z+a2*Z^2+a3*X+a4*X^2"},
  };
  for (const Case& c : cases) {
    m.PolyOrder = c.order;
    m.doCrossTerms = c.cross;
    m.IndepVar = c.indep;
    m.MakeEqn(false);
    EXPECT_EQ(m.Buffer, c.text);
  }
  // Powers of the last cross term above: X^2 * Z^2.
  m.PolyOrder = 3;
  m.doCrossTerms = true;
  m.IndepVar = {0, 1};
  m.MakeEqn(false);
  // The first index is the term, here a10, and the second is the variable's place in IndepVar
  // counted from 1: 1 is X and 2 is Z.
  EXPECT_EQ(m.IVPower[10][1], 2);
  EXPECT_EQ(m.IVPower[10][2], 2);
  // Nine variables of order 6 with cross terms run past the last index and stay there.
  m.ColumnNames.assign(10, "c");
  // Ten columns are listed, the dependent column 2 among them, and NIndVar gives 9. Powers alone
  // make 9 * 6 = 54 terms; 36 pairs with 5 * 5 power combinations each would add 900.
  m.IndepVar = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  m.PolyOrder = 6;
  m.MakeEqn(false);
  EXPECT_EQ(m.NIndVar(), 9);
  EXPECT_EQ(m.NCoef, RegressionMaxTerm);
}

TEST_F(LinearRegressionTest, OrderZeroIsTheMeanAndThreeRowsFitThreeTermsExactly) {
  ParabolaTable();
  m.PolyOrder = 0;
  m.MakeEqn(false);
  EXPECT_EQ(m.Buffer, "y=a0");
  ASSERT_TRUE(m.DoFit());
  // With only a0 the fit is the mean, 340.4 / 10 = 34.04. It explains none of the spread, so R2 is
  // exactly 0.
  ExpectRelative(m.A[0], 34.04L, 1e-15L, "mean");
  EXPECT_NEAR(static_cast<double>(m.Bias), 0, 1e-12);
  EXPECT_EQ(m.R2, 0);

  m.PolyOrder = 2;
  // Rows 4 to 6 are x = 3, 4, 5. Three rows for three coefficients is the smallest count that
  // still fits; the curve passes through all of them and the rms is only rounding.
  m.FirstPt = 4;
  m.LastPt = 6;
  m.MakeEqn(false);
  ASSERT_TRUE(m.DoFit());
  EXPECT_NEAR(static_cast<double>(m.RMS), 0, 1e-12);
  ExpectRelative(m.R2, 100, 1e-12L, "R2");
}

// All Y equal: no spread to explain, and no infinity shown for it.
TEST_F(LinearRegressionTest, EqualDependentValuesLeaveR2NotSet) {
  Table({{1, 5}, {2, 5}, {3, 5}, {4, 5}}, {"x", "y"});
  m.DepVar = 1;
  m.IndepVar = {0};
  m.PolyOrder = 1;
  m.MakeEqn(false);
  ASSERT_TRUE(m.DoFit());
  // The total spread of Y is the divisor in R2 and is zero here. The fit itself still succeeds,
  // and only R2 is marked as not set, which the text shows as stars.
  EXPECT_EQ(m.R2, NotSetValue);
  EXPECT_EQ(RegressionR2Text(m), "R^2 = *****");
}

TEST_F(LinearRegressionTest, AnExcludedTermIsZeroWithoutStandardErrorAndLeftOutOfTheText) {
  CrossTable();
  m.PolyOrder = 2;
  m.doCrossTerms = false;
  m.MakeEqn(false);
  ASSERT_TRUE(m.DoFit());
  // Copied because the next DoFit overwrites A. The cross term comes last, at index 5, so a0 to a4
  // mean the same terms in both fits.
  const std::vector<Extended> withoutCross(m.A, m.A + 5);

  m.doCrossTerms = true;
  m.MakeEqn(false);
  // Must come after MakeEqn(false), which clears the exclusions, and before DoFit, which reads
  // them. The excluded term keeps its index with a coefficient of 0, so the others do not move up.
  m.Exclude[5] = true;
  ASSERT_TRUE(m.DoFit());
  EXPECT_EQ(m.A[5], 0);
  EXPECT_EQ(m.StdError[5], NotSetValue);
  EXPECT_EQ(RegressionCellText(m.StdError[5]), "  *****");
  for (int t = 0; t < 5; ++t) ExpectRelative(m.A[t], withoutCross[static_cast<std::size_t>(t)], 1e-12L, "a" + std::to_string(t));
  m.MakeEqn(true);
  EXPECT_EQ(m.Buffer.find("*X*Z"), std::string::npos) << m.Buffer;
  EXPECT_NE(m.Buffer.find("*Z^2"), std::string::npos) << m.Buffer;
  // A change of form includes every term again.
  m.MakeEqn(false);
  EXPECT_FALSE(m.Exclude[5]);
}

// Each refusal names what is wrong and leaves the last fit as it was.
TEST_F(LinearRegressionTest, RefusalsNameTheCauseAndKeepTheLastFit) {
  Table({{1, 0, 2, 1}, {2, 0, 3, 4}, {3, 0, 4, 9}, {4, 0, NotSetValue, 16}, {5, 0, 6, 25}},
        {"x", "zero", "gap", "y"});
  m.DepVar = 3;
  m.IndepVar = {0};
  m.PolyOrder = 1;
  m.MakeEqn(false);
  ASSERT_TRUE(m.DoFit());
  // Taken from a good fit, to be compared exactly after each refusal: neither MakeEqn(false) nor a
  // failed DoFit may touch these values.
  const Extended a0 = m.A[0], a1 = m.A[1], rms = m.RMS;
  struct Case {
    const char* what;
    std::vector<Integer> indep;
    Integer order, first, last, depVar;
    Integer error;
    const char* message;
  };
  // The model's column 2 is reported as column 3, since messages count from 1. Order 3 on one
  // variable needs a0 to a3, four coefficients against rows 1 to 3. A column of zeros gives a
  // singular system.
  const Case cases[] = {
      {"4 coefficients, 3 rows", {0}, 3, 1, 3, 3, TooFewDataPointsError,
       "You can not fit 4 coefficients to 3 data points."},
      {"empty cell", {2}, 1, 1, 5, 3, MissingDataMessage, "Missing data in row 4, column 3 "},
      {"empty dependent cell", {0}, 1, 1, 5, 2, MissingDataMessage, "Missing data in row 4, column 3 "},
      {"zero column", {1}, 1, 1, 5, 3, SingularityError, "Singularity encountered."},
      {"missing column", {4}, 1, 1, 5, 3, ColumnNotFoundError, "Column 5 was not found in Lookup 1."},
  };
  // Gives index 4 a name for the equation text while the table still has four columns, so the
  // refusal comes from reading the cells.
  m.ColumnNames.push_back("gone");
  for (const Case& c : cases) {
    m.IndepVar = c.indep;
    m.PolyOrder = c.order;
    m.FirstPt = c.first;
    m.LastPt = c.last;
    m.DepVar = c.depVar;
    m.MakeEqn(false);
    EXPECT_FALSE(m.DoFit()) << c.what;
    EXPECT_EQ(ErrorNo, c.error) << c.what;
    EXPECT_EQ(GetMessageText(ErrorNo), c.message) << c.what;
    EXPECT_EQ(m.A[0], a0) << c.what;
    EXPECT_EQ(m.A[1], a1) << c.what;
    EXPECT_EQ(m.RMS, rms) << c.what;
  }
}

TEST_F(LinearRegressionTest, AnArraysTableStartingAtZeroOffersIndexesFromZero) {
  ASSERT_TRUE(MultipleTableSetup(TableKindArrays, "Arrays", 5, 2));
  ArrayIndexBase = 0;
  TTableStore* store = TableStores[TableKindArrays];
  // The store's rows still count from 1 with an index base of 0: row 1 holds i = 0 and v = 2, row
  // 5 holds i = 4 and v = 14. The line is v = 2 + 3 i.
  for (Integer r = 1; r <= 5; ++r) {
    store->SetmyCell(0, 0, r - 1, r, 1, 1);
    store->SetmyCell(0, 0, 3 * (r - 1) + 2, r, 2, 1);
  }
  const RegressionRowRange rows = RegressionRows(TableKindArrays);
  EXPECT_EQ(rows.First, 0);
  EXPECT_EQ(rows.Last, 4);
  EXPECT_EQ(rows.Lowest, 0);
  EXPECT_EQ(rows.Highest, 4);
  Integer first = -5, last = -5, field = -1;
  std::string message;
  ASSERT_TRUE(ReadRegressionRows("0", "4", rows.Lowest, rows.Highest, first, last, field, message)) << message;
  m.ColumnNames = {"i", "v"};
  m.Cell = TableCellReader(TableKindArrays);
  m.DepVar = 1;
  m.IndepVar = {0};
  m.PolyOrder = 1;
  m.FirstPt = first;
  m.LastPt = last;
  // The typed rows are labels, 0 to 4, while the cells lie in rows 1 to 5. The offset has to go to
  // the model with them so that the right cells are read.
  m.Offset = rows.Offset;
  m.MakeEqn(false);
  ASSERT_TRUE(m.DoFit()) << GetMessageText(ErrorNo);
  ExpectRelative(m.A[0], 2, 1e-15L, "a0");
  ExpectRelative(m.A[1], 3, 1e-15L, "a1");
}

TEST_F(LinearRegressionTest, TypedRowsAndOrdersAreReadOrRefusedWithAMessage) {
  struct RowCase {
    const char* first;
    const char* last;
    Boolean ok;
    Integer field;
    const char* message;
  };
  // At least three rows must remain, so each limit depends on the other entry: a last row of 8
  // allows a first row up to 6, a last row of 3 only 1, and a first row of 1 needs a last row from
  // 3. First Row is reported first when both are bad, and field tells which entry is at fault (0
  // first, 1 last).
  const RowCase rows[] = {
      {"1", "8", true, 0, ""},
      {" 6 ", "8", true, 0, ""},
      {"7", "8", false, 0, "The value of First Row must be between 1 and 6."},
      {"0", "8", false, 0, "The value of First Row must be between 1 and 6."},
      {"x", "8", false, 0, "Illegal input for First Row."},
      {"", "8", false, 0, "Illegal input for First Row."},
      {"99999999999", "8", false, 0, "Illegal input for First Row."},
      {"2", "3", false, 0, "The value of First Row must be between 1 and 1."},
      {"1", "2", false, 1, "The value of Last Row must be between 3 and 8."},
      {"x", "y", false, 0, "Illegal input for First Row."},
      {"1", "9", false, 1, "The value of Last Row must be between 3 and 8."},
      {"1", "2.5", false, 1, "Illegal input for Last Row."},
  };
  for (const RowCase& c : rows) {
    // Values no case can produce, so the checks below show that a refusal leaves both rows
    // unwritten.
    Integer first = -7, last = -7, field = -1;
    std::string message;
    EXPECT_EQ(ReadRegressionRows(c.first, c.last, 1, 8, first, last, field, message), c.ok) << c.first << " " << c.last;
    if (c.ok) continue;
    EXPECT_EQ(field, c.field) << c.first << " " << c.last;
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(first, -7);
    EXPECT_EQ(last, -7);
  }
  struct OrderCase {
    const char* text;
    Integer order;  // -1: refused
    const char* message;
  };
  const OrderCase orders[] = {{"0", 0, ""}, {" 6", 6, ""},
                              {"7", -1, "The value of Polynomial order must be between 0 and 6."},
                              {"-1", -1, "The value of Polynomial order must be between 0 and 6."},
                              {"two", -1, "Illegal input for Polynomial order."}};
  for (const OrderCase& c : orders) {
    // 3 is a legal order that no case types: it must survive a refusal and be replaced by an
    // accepted 0 or 6.
    Integer order = 3;
    std::string message;
    EXPECT_EQ(ReadRegressionOrder(c.text, order, message), c.order >= 0) << c.text;
    EXPECT_EQ(order, c.order >= 0 ? c.order : 3) << c.text;
    if (c.order < 0) EXPECT_EQ(message, c.message);
  }
}

TEST_F(LinearRegressionTest, StatisticsTexts) {
  EXPECT_EQ(RegressionCoefText(1.25L), "1.25000000E+00");
  EXPECT_EQ(RegressionCellText(-0.994274476L), "  -9.942745E-01");
  EXPECT_EQ(RegressionCellText(NotSetValue), "  *****");
  CrossTable();
  m.PolyOrder = 2;
  m.doCrossTerms = true;
  m.MakeEqn(false);
  ASSERT_TRUE(m.DoFit());
  EXPECT_EQ(RegressionPointsText(m), "No. points = 8");
  EXPECT_EQ(RegressionRmsText(m), "rms = 8.3271E-03");
  // 99.9994459 rounded to two decimals; the text reads 100.00% although the fit is not exact.
  EXPECT_EQ(RegressionR2Text(m), "R^2 = 100.00%");
  // Tabs part the cells and CR LF the rows, with no line end after the last row.
  EXPECT_EQ(RegressionCopyText({{"a", "b"}, {"c", "d"}}), "a\tb\r\nc\td");
}

TEST_F(LinearRegressionTest, AxisScaleRoundsOneRangeForBothAxes) {
  struct Case {
    Extended lo, hi;
    Extended min, max;
    Integer intervals;
  };
  // The ends go outward to whole steps: 0 to 11.635 takes steps of 2 up to 12, and -7 to 93 takes
  // steps of 20 from -20 to 100. A range of no width stays as it is, with 5 intervals.
  const Case cases[] = {{0, 11.635L, 0, 12, 6}, {0.5L, 0.9L, 0.5L, 0.9L, 8}, {3, 3, 3, 3, 5}, {-7, 93, -20, 100, 6}};
  for (const Case& c : cases) {
    const RegressionScale s = RegressionAxisScale(c.lo, c.hi);
    EXPECT_NEAR(static_cast<double>(s.Min), static_cast<double>(c.min), 1e-12) << static_cast<double>(c.hi);
    EXPECT_NEAR(static_cast<double>(s.Max), static_cast<double>(c.max), 1e-12) << static_cast<double>(c.hi);
    EXPECT_EQ(s.Intervals, c.intervals) << static_cast<double>(c.hi);
    EXPECT_LE(s.Min, c.lo);
    EXPECT_GE(s.Max, c.hi);
  }
}

TEST_F(LinearRegressionTest, ThePlotShowsPredictedAgainstMeasuredOnOneSquareScale) {
  CrossTable();
  m.PolyOrder = 2;
  m.doCrossTerms = true;
  // A range that does not start at row 1 shows that points and rows are matched: point 0 is row 3,
  // which is XZY[2], and point 5 is row 8. Six rows also just suffice for the six coefficients.
  m.FirstPt = 3;
  m.LastPt = 8;
  m.MakeEqn(false);
  ASSERT_TRUE(m.DoFit());
  MultiplePlotRec plot;
  ASSERT_TRUE(AddRegressionPlot(plot, m, {"Y", "[]"}));
  ASSERT_EQ(plot.CurveCount(), 2);
  // The curves form a linked list: the data points first, then the line of perfect correlation.
  const PlotInfoRec& data = *plot.PlotWInfo.FirstPlotInfo;
  const PlotInfoRec& line = *data.next;
  EXPECT_EQ(data.TableNo, -477);
  EXPECT_EQ(data.NPts, 6);
  EXPECT_EQ(data.FirstRun, 3);
  EXPECT_EQ(data.AxisName[1].str(), "Y (predicted)");
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(data.XYData[0][static_cast<std::size_t>(i)], XZY[i + 2][2]);
    EXPECT_EQ(data.XYData[1][static_cast<std::size_t>(i)], m.YPredicted(i + 3));
  }
  // Both axes need the same ends, or points with predicted equal to measured would not lie on the
  // diagonal drawn from (min, min) to (max, max).
  EXPECT_EQ(data.MinV[0], data.MinV[1]);
  EXPECT_EQ(data.MaxV[0], data.MaxV[1]);
  EXPECT_EQ(line.TableNo, -478);
  EXPECT_EQ(line.AxisName[0].str(), "Line of perfect correlation");
  EXPECT_EQ(line.XYData[0], (std::vector<Extended>{data.MinV[0], data.MaxV[0]}));
  EXPECT_EQ(line.XYData[1], line.XYData[0]);
  EXPECT_EQ(line.MinV[0], data.MinV[0]);
  ASSERT_EQ(plot.PlotTextList.size(), 2u);
  EXPECT_EQ(plot.PlotTextList[0]->IsAxisTitle, 1);
  EXPECT_EQ(plot.PlotTextList[1]->theText.str(), "Y [] (predicted)");
}

TEST_F(LinearRegressionTest, UnitsLabelOfEachTableKind) {
  // Parametric and Integral labels come from the units argument and keep the brackets when it is
  // empty. Lookup and Arrays labels come from the header's part after the carriage return;
  // brackets are added only where missing, and a header without that part gives no label.
  EXPECT_EQ(RegressionUnitsLabel(TableKindParametric, "kPa", ""), "[kPa]");
  EXPECT_EQ(RegressionUnitsLabel(TableKindIntegral, "", ""), "[]");
  EXPECT_EQ(RegressionUnitsLabel(TableKindLookup, "", "P\r[kPa]"), "[kPa]");
  EXPECT_EQ(RegressionUnitsLabel(TableKindArrays, "", "P\rkPa"), "[kPa]");
  EXPECT_EQ(RegressionUnitsLabel(TableKindLookup, "", "P"), "");
}

}  // namespace
