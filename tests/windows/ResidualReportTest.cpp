/*
 * Solves small equation texts and checks the residual report made from the result: its
 * tab-separated lines, the rewritten equation text and the printed page. The report reads the
 * solved model together with global settings, so a test changes an equation field, the unit
 * setting, the unit checker or the run range after solving and then builds the report again. A
 * built report is a snapshot and does not follow later changes. Lines are found by a piece of
 * their text and split at the tabs, where a Units field, when present, moves the call count and
 * equation one place to the right.
 */
#include "windows/ResidualReport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SolvedModelFixture.h"
#include "compiler/BlockVariables.h"
#include "core/ScopedValue.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "diagram/records/DiagramItems.h"
#include "tables/TableStore.h"
#include "units/UnitCheck.h"
#include "windows/EquationTextRewrite.h"
#include "support/RecordingPrintTarget.h"

namespace {

// Marks the equation with UnitsOK 0, the value the report shows as OK, and ignores the other
// arguments.
void AcceptEveryUnit(EquationRec& equation, Integer, Integer, Boolean) { equation.UnitsOK = 0; }

// The unit checker is a global hook, so it is cleared on both sides of a test; one left installed
// would add a Units column to the reports of later tests.
class ResidualReportTest : public SolvedModelTest {
 protected:
  // No unit checker but the one a test installs.
  void SetUp() override {
    SolvedModelTest::SetUp();
    InstallUnitChecker(nullptr);
  }
  // The hook is cleared before the base class takes down the model, the reverse of the order in
  // SetUp.
  void TearDown() override {
    InstallUnitChecker(nullptr);
    SolvedModelTest::TearDown();
  }
  // Returns the first line that belongs to an equation and contains needle, or null. Headings and
  // string input rows have no Eqn and are passed over. The pointer goes into r.Lines, so after r
  // is assigned a new report the row must be looked up again.
  static const ResidualLine* RowOf(const ResidualReport& r, const std::string& needle) {
    for (const ResidualLine& line : r.Lines)
      if (line.Eqn && line.Text.find(needle) != std::string::npos) return &line;
    return nullptr;
  }
  // Takes field k, counted from 0; the row must hold at least k tabs. For "1\ta\tb" and k = 1 the
  // start moves to 2 and the next tab is at 3, which gives "a". For the last field no tab is found
  // and substr stops at the end of the row.
  static std::string Field(const std::string& row, std::size_t k) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < k; ++i) start = row.find('\t', start) + 1;
    return row.substr(start, row.find('\t', start) - start);
  }
};

// With absolute set the sign is kept and a positive value gets a leading blank in its place;
// without it -2.5E-3 loses its sign and gets no blank. The 1E-1000L cases lie below the range of a
// double, so they need the long double literal.
TEST(ResidualTextTest, MarksTinyNegativeAndNotSetValues) {
  struct Case {
    Extended value;
    Boolean absolute;
    std::string text;
  } cases[] = {
      {NotSetValue, false, "    ******    "}, {NotSetValue, true, "    ******    "},
      {1E-1000L, false, " 0.000E+00"},       {-1E-1000L, true, " 0.000E+00"},
      {-2.5E-3L, true, "-2.500E-03"},        {2.5E-3L, true, " 2.500E-03"},
      {-2.5E-3L, false, "2.500E-03"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResidualText(c.value, c.absolute), c.text) << static_cast<double>(c.value);
}

TEST_F(ResidualReportTest, OneEquationModelCountsOneBlock) {
  ActiveFormatInfo.AutoCheckUnits = false;
  SolveText("x^3 = 8");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ResidualReport r = BuildResidualReport();
  ASSERT_GE(r.Lines.size(), 3u);
  EXPECT_EQ(r.Lines[0].Text, "There is a total of 1 equation in 1 block.");
  EXPECT_EQ(r.Lines[0].Color, ResidualLineColor::Blue);
  EXPECT_EQ(r.Lines[1].Text, "Block\tRel. Res. \tAbs. Res.\tCalls\tEquations");
  const ResidualLine* row = RowOf(r, "x");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Eqn, MainBlock->FirstEqnHndl);
  EXPECT_NE(row->Text.find(std::string(1, ResBoldOn) + "x" + ResBoldOff), std::string::npos) << row->Text;
  // Building the report also writes to the model: ResPVPos receives the index of the equation's
  // line. Since row points into r.Lines, the subtraction gives the same index.
  EXPECT_EQ(MainBlock->FirstEqnHndl->ResPVPos, row - r.Lines.data());
}

// A table run lists the columns entered in the run as "T" rows, the run
// count as their calls; outside a run there are none.
TEST_F(ResidualReportTest, TableRunListsTheEnteredCellsOfTheRun) {
  ActiveFormatInfo.AutoCheckUnits = false;
  SolveText("x^3 + x = P\rP = 10");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 3, 2), nullptr);
  TTableStore* store = TableStores[TableKindParametric];
  CurrentBlock = MainBlock;
  store->FirstDataLink->VarNo = FindVariable("P");
  store->FirstDataLink->Next->VarNo = FindVariable("x");
  // Enters 5 for P in run 2 and leaves the x cell of that run empty, which is why a single T row
  // is expected below.
  store->SetmyCell(store->MultipleTableID, 0, 5, 2, 1, 1);
  const auto tRows = [] {
    std::vector<std::string> rows;
    // The loop keeps the temporary report alive until it ends, so the texts are copied out.
    for (const ResidualLine& line : BuildResidualReport().Lines)
      if (line.Text.rfind("T\t", 0) == 0) rows.push_back(line.Text);
    return rows;
  };
  EXPECT_TRUE(tRows().empty());
  // Runs 1 to 3 make 3 - 1 + 1 = 3 runs, the number expected in the calls field.
  RunRangeFirst = 1;
  RunRangeLast = 3;
  TableRunNo = 2;
  const std::vector<std::string> rows = tRows();
  // The run state is reset before the assertions, because a failing ASSERT leaves the test at once
  // and would pass the run on to later tests.
  TableRunNo = 0;
  RunRangeFirst = RunRangeLast = 0;
  CloseAllTableStores();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Field(rows[0], 3), "3");
  EXPECT_EQ(Field(rows[0], 4), std::string(1, ResBoldOn) + "P" + ResBoldOff + "=5");
}

// Every Diagram window input has a "D" row: a number through its hidden
// equation, a string input (which no equation carries) through its own row.
TEST_F(ResidualReportTest, DiagramInputsEachHaveOneDRow) {
  CurrentBlock = MainBlock;
  for (const char* name : {"X", "N$"}) {
    AddVariable(name);
    // Variables are numbered from 1, so the one just added stands at NVars.
    VariableHndl v = MainBlock->Variable[MainBlock->NVars];
    v->Value = NotComputedValue;
    // Both inputs get HoldValue 3, but it shows up for X alone; the row of N$ is made from
    // theText.
    v->HoldValue = 3;
    auto item = std::make_unique<DiagramTextRec>();
    item->TextType = inputvar;
    item->VarNo = static_cast<SmallInt>(MainBlock->NVars);
    item->theText = "steam";
    DiagramLists.TextList.push_back(std::move(item));
  }
  DiagramVisible = DiagramInputsRequested = true;
  InstallUnitChecker(&AcceptEveryUnit);
  struct Case {
    Boolean units;
    // The whole row is compared, so the Units field must appear between the residuals and the call
    // count when the setting is on. The bytes \x01 and \x02 enclose the variable name.
    std::string stringRow;
  } cases[] = {
      {false, "D \t 0.000E+00\t 0.000E+00\t1\t\x01N$\x02='steam'"},
      {true, "D \t 0.000E+00\t 0.000E+00\t OK\t1\t\x01N$\x02='steam'"},
  };
  for (const Case& c : cases) {
    ActiveFormatInfo.AutoCheckUnits = c.units;
    SolveText("Y = 2*X\rS$ = N$");
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    std::vector<std::string> rows;
    for (const ResidualLine& line : BuildResidualReport().Lines)
      if (TrimText(Field(line.Text, 0)) == "D") rows.push_back(line.Text);
    ASSERT_EQ(rows.size(), 2u) << c.units;
    // The string input's row comes before the row of the hidden equation for X.
    EXPECT_EQ(rows[0], c.stringRow);
    EXPECT_NE(rows[1].find("=3"), std::string::npos) << rows[1];
  }
}

TEST_F(ResidualReportTest, UnitsColumnNeedsTheSettingAndAChecker) {
  SolveText("x + y = 3\rx - y = 1");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ActiveFormatInfo.AutoCheckUnits = true;
  // No checker: no column rather than a claim that the units agree.
  ResidualReport r = BuildResidualReport();
  EXPECT_FALSE(r.ShowsUnits);
  EXPECT_EQ(r.Lines[1].Text.find("Units"), std::string::npos);
  for (const ResidualLine& line : r.Lines) EXPECT_EQ(line.Text.find(" OK "), std::string::npos) << line.Text;

  InstallUnitChecker(&AcceptEveryUnit);
  r = BuildResidualReport();
  EXPECT_TRUE(r.ShowsUnits);
  EXPECT_EQ(r.Lines[1].Text, "Block\tRel. Res. \tAbs. Res.\tUnits\tCalls\tEquations");
  // Without a checker this field would be the call count; the Units column has moved that to field
  // 4.
  const ResidualLine* row = RowOf(r, "=1");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Field(row->Text, 3), " OK ");
  // An equation excluded from checking is marked X even though the installed checker accepts it.
  MainBlock->FirstEqnHndl->DoCheckUnits = false;
  r = BuildResidualReport();
  EXPECT_EQ(Field(RowOf(r, "=3")->Text, 3), " X ");

  ActiveFormatInfo.AutoCheckUnits = false;
  r = BuildResidualReport();
  EXPECT_FALSE(r.ShowsUnits);
  EXPECT_EQ(r.Lines[1].Text.find("Units"), std::string::npos);
}

TEST_F(ResidualReportTest, CallCountsAndUnsolvedBlockNumbers) {
  ActiveFormatInfo.AutoCheckUnits = false;
  SolveText("x + y = 3\rx - y = 1");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EquationRec& first = *MainBlock->FirstEqnHndl;
  EquationRec& second = *first.NextEqn;
  // 1500000 calls do not get written out but appear as ">>", while a count of 0 is shown as 1.
  first.CountUse = 1500000;
  second.CountUse = 0;
  // Both residuals are raised to 1E-2, since the relative one alone does not mark the block as
  // unsolved. The absolute one is negative to show that its sign reaches the report.
  second.RelRes = 1E-2L;
  second.Res = -1E-2L;
  ResidualReport r = BuildResidualReport();
  const ResidualLine* a = RowOf(r, "=3");
  const ResidualLine* b = RowOf(r, "=1");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(Field(a->Text, 3), ">>");
  EXPECT_EQ(Field(b->Text, 3), "1");
  EXPECT_EQ(Field(b->Text, 0), std::string(1, ResBoldOn) + std::to_string(second.Block) + ResBoldOff);
  EXPECT_EQ(Field(b->Text, 2), "-1.000E-02");
  // An unmarked block number starts with a blank, a marked one with ResBoldOn, so the first
  // character tells them apart.
  EXPECT_EQ(Field(a->Text, 0)[0], ' ');
  bool note = false;
  for (const ResidualLine& line : r.Lines) note = note || line.Text == GetMessageText(475);
  EXPECT_TRUE(note);

  // A relative residual above the tolerance with a tiny absolute one is not bold.
  second.RelRes = 1E-2L;
  // Now the absolute residual is tiny, and the block number loses its bold mark although RelRes is
  // unchanged.
  second.Res = 1E-12L;
  r = BuildResidualReport();
  EXPECT_EQ(Field(RowOf(r, "=1")->Text, 0)[0], ' ');
}

TEST_F(ResidualReportTest, PrintedRowsStandAtTheirColumnsInTheirFonts) {
  ActiveFormatInfo.AutoCheckUnits = false;
  SolveText("x + y = 3\rx - y = 1");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  MainBlock->FirstEqnHndl->RelRes = MainBlock->FirstEqnHndl->Res = 1;
  RecordingPrintTarget target;
  SetPrintTarget(&target);
  ASSERT_TRUE(BeginPrintJob("m", 1));
  // Read after the job has begun and before printing, which moves CurrentLine on.
  const Integer firstRow = CurrentLine + 1;
  PrintResidualReport();
  EndPrintJob();
  SetPrintTarget(nullptr);
  const Integer y = [&](Integer line) { return line * PrintLineHeight + 5; }(firstRow);
  EXPECT_EQ(target.LineText(0, y), "There are a total of 2 equations in 1 block.");
  // The first equation's row: the bold block number at column 0, the text (the fifth
  // field without the Units column) at column 39.
  const Integer row = y + 2 * PrintLineHeight;
  // Both flags start false, so a text that was not printed at its place fails the test just like
  // one in the wrong font.
  bool boldNumber = false, textAt39 = false;
  for (const auto& t : target.texts) {
    if (t.Y != row) continue;
    if (t.X == PrintLeftMargin && t.S == "1") boldNumber = t.Font.Bold;
    if (t.X == PrintLeftMargin + 39 * PrintCharWidth) textAt39 = t.S == "x" && t.Font.Bold;
  }
  EXPECT_TRUE(boldNumber);
  EXPECT_TRUE(textAt39);
}

TEST_F(ResidualReportTest, PrintFieldsStandAtTheirColumns) {
  auto fields = ResidualPrintFields("1\ta\tb\tc\td\te\tf");
  ASSERT_EQ(fields.size(), 7u);
  // The sixth and seventh fields share column 48; the fifth stands at 39, where the printed
  // equation is looked for above.
  const Integer columns[] = {0, 7, 20, 33, 39, 48, 48};
  for (std::size_t k = 0; k < fields.size(); ++k) EXPECT_EQ(fields[k].first, columns[k]);
  EXPECT_EQ(fields[6].second, "f");
}

TEST_F(ResidualReportTest, AUnitAfterANumberIsShownAsWritten) {
  SolveText("T[1] = 20\rT[2] = T[1] + 40 [C]");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  const Integer variables = MainBlock->NVars;
  // As a model compiled in one pass leaves it.
  const ScopedValue<Integer> onePass(CompilePassNo, 1);
  const ResidualReport r = BuildResidualReport();
  const ResidualLine* row = RowOf(r, "T[2]");
  ASSERT_NE(row, nullptr);
  // The equation is the last field, so the text after the last tab is taken whatever columns come
  // before it.
  const std::string text = row->Text.substr(row->Text.rfind('\t') + 1);
  EXPECT_EQ(text.find("-99"), std::string::npos) << text;
  EXPECT_NE(text.find("[C]"), std::string::npos) << text;
  EXPECT_EQ(MainBlock->NVars, variables);
}

TEST_F(ResidualReportTest, RewritesBlockReferencesAndSubscripts) {
  SolveText("i = 2\rX[1] = 5\rX[2] = 7");
  ASSERT_EQ(ErrorNo, 0);
  // With i = 2 the subscript i+1 becomes 3, while the range 1..i below is left alone.
  EXPECT_EQ(FixSubscripts("y = X[i+1]"), "y = X[3]");
  EXPECT_EQ(FixSubscripts("y = X[1..i]"), "y = X[1..i]");
  EXPECT_EQ(FixSubscripts("y = 12[1]"), "y = 12[1]");
  // Units and subscripts that rest on the solution or on no variable at all
  // are shown as written, and looking at them adds nothing to the model.
  const Integer variables = MainBlock->NVars;
  for (const char* written : {"T[2]=T[1]+40[C]", "q = (a+b)[kJ]", "q = 1.5E3[kJ/kg]", "y = X[k+1]", "y = X[T[1]]"})
    EXPECT_EQ(FixSubscripts(written), written);
  // One line holds both cases: T[1+1] is worked out to T[2], but [C] follows a number and stays a
  // unit.
  EXPECT_EQ(FixSubscripts("T[2]=T[1+1]+40 [C]"), "T[2]=T[2]+40 [C]");
  EXPECT_EQ(MainBlock->NVars, variables);
  // A block number between @ and the backslash becomes the block's name; 77 has no block here and
  // keeps its number. An @ inside a name is no reference.
  EXPECT_EQ(FixAtSigns("@0\\x = 1"), "Main\\x = 1");
  EXPECT_EQ(FixAtSigns("@77\\x = 1"), "77\\x = 1");
  EXPECT_EQ(FixAtSigns("a@b = 1"), "a@b = 1");
}

}  // namespace
