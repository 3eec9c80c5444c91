// Tables read by equations: LOOKUP, INTERPOLATE/DIFFERENTIATE, INTERPOLATE2D
// and the table statistics on Lookup tables, the Parametric table and lookup
// files, solved from model text.
#include <cmath>
#include <string>
#include <vector>

#include "TableModelFixture.h"
#include "core/MessageTable.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "solver/EvalTables.h"
#include "solver/Evaluator.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "tests/support/TempFolder.h"

namespace {

class TableModelTest : public TableModelFixture {
 protected:
  // A Lookup table of named columns filled from the columns given.
  void LookupTable(const std::string& name, const std::vector<std::string>& titles,
                   const std::vector<std::vector<Extended>>& columns) {
    const Integer rows = columns.empty() ? 0 : static_cast<Integer>(columns[0].size());
    MultipleTableRec* t = MultipleTableSetup(TableKindLookup, name, rows, static_cast<Integer>(titles.size()));
    ASSERT_NE(t, nullptr);
    Integer c = 0;
    for (TDataLink* l = t->FirstLink; l; l = l->Next, ++c) {
      l->Title = titles[c];
      for (Integer r = 0; r < rows; ++r) l->Data[r] = columns[c][r];
    }
  }
};

TEST_F(TableModelTest, InterpolationAndDerivativesOfACubic) {
  LookupTable("T", {"X", "Y"}, {{0, 1, 2, 3, 4, 5}, {0, 1, 8, 27, 64, 125}});
  Solve("a1 = INTERPOLATE1('T','X','Y',X=2.5)\r"
        "a2 = INTERPOLATE2('T','X','Y',X=2.5)\r"
        "a3 = INTERPOLATE('T','X','Y',X=2.5)\r"
        "d1 = DIFFERENTIATE1('T','Y','X',X=2.5)\r"
        "d2 = DIFFERENTIATE2('T','Y','X',X=2.5)\r"
        "d3 = DIFFERENTIATE('T','Y','X',X=2.5)\r"
        "e = INTERPOLATE('T','X','Y',X=3)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("a1"), 17.5, 1e-12);
  EXPECT_NEAR(Value("a2"), 16, 1e-12);
  EXPECT_NEAR(Value("a3"), 15.625, 1e-12);
  EXPECT_NEAR(Value("d1"), 19, 1e-12);
  EXPECT_NEAR(Value("d2"), 19, 1e-12);
  EXPECT_NEAR(Value("d3"), 18.75, 1e-12);
  EXPECT_EQ(Value("e"), 27);
}

TEST_F(TableModelTest, GivenColumnMayBeEitherAndTheEdgesWarn) {
  LookupTable("L", {"X", "Y"}, {{0, 1, 2, 3, 4, 5}, {1, 3, 5, 7, 9, 11}});
  Solve("x1 = INTERPOLATE('L','X','Y',Y=6)\r"
        "s1 = DIFFERENTIATE('L','Y','X',Y=6)\r"
        "s2 = DIFFERENTIATE('L','Y','X',X=2.5)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("x1"), 2.5, 1e-12);
  EXPECT_NEAR(Value("s1"), 2, 1e-12);
  EXPECT_NEAR(Value("s2"), 2, 1e-12);
  EXPECT_FALSE(Warned("outside of the range"));

  // Outside the data: extrapolated from the nearest end, with warning 172.
  Solve("y = INTERPOLATE('L','X','Y',X=7)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("y"), 15, 1e-9);
  EXPECT_TRUE(Warned("outside of the range of the data"));

  // Four rows are too few for the cubic: linear, with warning 325.
  CloseAllTableStores();
  CompileEnv().Warnings.clear();
  LookupTable("F", {"X", "Y"}, {{0, 1, 2, 3}, {0, 1, 8, 27}});
  Solve("y = INTERPOLATE('F','X','Y',X=2.5)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("y"), 17.5, 1e-12);
  EXPECT_TRUE(Warned("Linear interpolation was used"));
}

// A derivative is d(first column)/d(second column), whichever of the two is
// given: dydx = DIFFERENTIATE(T$,'y','x',x=2.3).
TEST_F(TableModelTest, DerivativeIsOfTheFirstColumnByTheSecondWhicheverIsGiven) {
  std::vector<Extended> xs, ys;
  for (int k = 0; k <= 40; ++k) {
    const double x = 2 + 0.05 * k;  // y falls all the way: either column can be searched
    xs.push_back(x);
    ys.push_back(std::sin(x) * std::exp(0.2 * x));
  }
  LookupTable("S", {"x", "y"}, {xs, ys});
  const double x0 = 2.3;
  const double y0 = std::sin(x0) * std::exp(0.2 * x0);
  const double dydx = (std::cos(x0) + 0.2 * std::sin(x0)) * std::exp(0.2 * x0);
  Solve("T$ = 'S'\r"
        "x0 = 2.3\r"
        "y0 = INTERPOLATE(T$,'y','x',x=x0)\r"
        "a = DIFFERENTIATE(T$,'y','x',x=x0)\r"
        "a1 = DIFFERENTIATE1(T$,'y','x',x=x0)\r"
        "a2 = DIFFERENTIATE2(T$,'y','x',x=x0)\r"
        "b = DIFFERENTIATE(T$,'y','x',y=y0)\r"
        "c = DIFFERENTIATE(T$,'x','y',x=x0)\r"
        "d = DIFFERENTIATE('S','x','y',y=y0)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_FALSE(Warned("outside of the range"));
  EXPECT_NEAR(Value("y0"), y0, 1e-6);
  // Within the error of the slope through 4, 3 and 2 points of step 0.05 (the
  // reciprocal, -1.22 for -0.82, lies far outside).
  EXPECT_NEAR(Value("a"), dydx, 1e-4);
  EXPECT_NEAR(Value("a1"), dydx, 0.06);
  EXPECT_NEAR(Value("a2"), dydx, 2e-3);
  EXPECT_NEAR(Value("c"), 1 / dydx, 1e-4);
  // Searched along y, the points are uneven in y.
  EXPECT_NEAR(Value("b"), dydx, 3e-3);
  EXPECT_NEAR(Value("d"), 1 / dydx, 3e-3);
}

TEST_F(TableModelTest, EqualXAndTooFewScatterPointsAreErrors) {
  LookupTable("E", {"X", "Y"}, {{0, 1, 1, 3, 4, 5}, {0, 1, 2, 3, 4, 5}});
  Solve("y = INTERPOLATE2('E','X','Y',X=1.5)");
  EXPECT_EQ(ErrorNo, 488);
  ClearErrorState();

  // Seven scattered points are too few.
  LookupTable("S7", {"X", "Y", "Z"}, {{0, 1, 2, 0, 1, 2, 0}, {0, 0, 0, 1, 1, 1, 2}, {0, 1, 2, 1, 2, 3, 2}});
  Solve("z = INTERPOLATE2D('S7','X','Y','Z',X=0.5,Y=0.5)");
  EXPECT_EQ(ErrorNo, 476);
  ClearErrorState();

  // Nine points of the plane z = x + y; N = 3 is raised to 8 with a warning.
  CompileEnv().Warnings.clear();
  LookupTable("S9", {"X", "Y", "Z"},
              {{0, 1, 2, 0, 1, 2, 0, 1, 2}, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 1, 2, 1, 2, 3, 2, 3, 4}});
  Solve("z = INTERPOLATE2D('S9','X','Y','Z',X=1,Y=1,3)\rq = INTERPOLATE2D('S9','Y','X','Z',Y=1.5,X=0.5,-9)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("z"), 2, 1e-9);
  EXPECT_NEAR(Value("q"), 2, 1e-9);  // the quadratic surface through a plane
  EXPECT_TRUE(Warned("A minimum of 8 points"));

  // More points than 16-bit indices can number: the nearest are still found.
  std::vector<Extended> x, y, z;
  for (int i = 0; i < 200; ++i)
    for (int j = 0; j < 200; ++j) {
      x.push_back(i);
      y.push_back(j);
      z.push_back(i + 2.0L * j);
    }
  LookupTable("Big", {"X", "Y", "Z"}, {x, y, z});
  Solve("z = INTERPOLATE2D('Big','X','Y','Z',X=150.5,Y=120.25,-9)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("z"), 150.5 + 240.5, 1e-6);
}

TEST_F(TableModelTest, LookupReadsCellsAndSearchesRowsAndColumns) {
  LookupTable("T", {"A", "B"}, {{1, 2, 4, 8, 16}, {10, 20, 30, 40, 50}});
  Solve("m = LOOKUP('T',2.5,1)\r"
        "b = LOOKUP('T',2.5,1.5)\r"
        "z = LOOKUP('T',0,1)\r"
        "r = LOOKUPROW('T',1,5)\r"
        "lo = LOOKUPROW('T',1,0.5)\r"
        "r1 = LOOKUPROW1('T',2,10)\r"
        "c = LOOKUPCOL('T',2,5)\r"
        "e = LOOKUPCELLEMPTY('T',1,1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Value("m"), 3);
  // Rows 2, 3 and columns 1, 2: (2 + 20)/2 and (4 + 30)/2, then halfway.
  EXPECT_EQ(Value("b"), (11 + 17) / 2.0L);
  EXPECT_EQ(Value("z"), 1);
  EXPECT_TRUE(Warned("The row number (0) is outside the range"));
  EXPECT_NEAR(Value("r"), 3.25, 1e-15);
  EXPECT_EQ(Value("lo"), 1);
  EXPECT_TRUE(Warned("LookupRow"));
  // LOOKUPROW1 starts at row 2: 10 lies below it, so the nearer end, row 2.
  EXPECT_EQ(Value("r1"), 2);
  EXPECT_NEAR(Value("c"), 1 + 3 / 18.0L, 1e-15);
  EXPECT_EQ(Value("e"), 1);
}

TEST_F(TableModelTest, LookupEdgesAndStrings) {
  LookupTable("S", {"Name", "N"}, {{0, 0, 0}, {1, NotSetValue, 3}});
  TDataLink* names = TableStores[TableKindLookup]->theDataLink(1);
  names->LForm.Style = 4;
  names->isStrVar = true;
  for (Integer r = 0; r < 3; ++r) names->Data[r] = InternString(std::string(1, static_cast<char>('a' + r)));
  Solve("last = LOOKUP('S',1,5)\re = LOOKUPCELLEMPTY('S',2,2)\rr = LOOKUP$ROW('S',1,'c')\rn$ = LOOKUP$('S',2,1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("last"), 1, 1e-12);
  EXPECT_TRUE(Warned("Column 5 is outside the range of the Lookup table"));
  EXPECT_EQ(Value("e"), 0);
  EXPECT_NEAR(Value("r"), 3, 1e-12);
  EXPECT_EQ(Text("n$"), "b");
  Solve("r = LOOKUP$ROW('S',1,'zz')");
  EXPECT_EQ(ErrorNo, 624);
  EXPECT_EQ(ErrorArgs[1].str(), "zz");
  ClearErrorState();
  // A number wanted from the string column, or from an empty cell.
  for (const char* text : {"x = LOOKUP('S',1,1)", "x = LOOKUP('S',2,2)"}) {
    ClearErrorState();
    Solve(text);
    EXPECT_EQ(ErrorNo, 67) << text;
  }
}

TEST_F(TableModelTest, StatisticsOfLookupTablesFilesAndTheParametricRun) {
  std::vector<Extended> one = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<Extended> single(10, NotSetValue);
  single[3] = 4;
  LookupTable("Data", {"N", "One"}, {one, single});
  Solve("s = SUMLOOKUP('Data','N')\r"
        "a = AVGLOOKUP('Data','N')\r"
        "d = STDDEVLOOKUP('Data','N')\r"
        "lo = MINLOOKUP('Data','N')\r"
        "hi = MAXLOOKUP('Data','N')\r"
        "p = PROBABILITY(-1,1,0,1)\r"
        "e = MINLOOKUP('Data','One',1,3)*1E-999\r"
        "d1 = STDDEVLOOKUP('Data','One')");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("s"), 55, 1e-9);
  EXPECT_NEAR(Value("a"), 5.5, 1e-9);
  EXPECT_NEAR(Value("d"), 3.0276504, 1e-7);
  EXPECT_NEAR(Value("lo"), 1, 1e-9);
  EXPECT_NEAR(Value("hi"), 10, 1e-9);
  EXPECT_NEAR(Value("p"), 0.682689, 1e-6);
  EXPECT_NEAR(Value("e"), 1, 1e-15);  // the empty minimum, 1E+999
  EXPECT_NEAR(Value("d1"), -999, 1e-9);
  EXPECT_TRUE(Warned("standard deviation cannot be computed"));

  // The same on a lookup file: one value gives 0, empty cells 9E+999.
  const std::string file = folder.Path("stats.csv");
  WriteFileText(file, "1, \r\n2,\r\n3,4\r\n");
  Solve("f = STDDEVLOOKUP('" + file + "',2)\rg = MINLOOKUP('" + file + "','Column2',1,2)*1E-999\rh = SUMLOOKUP('" +
        file + "',1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("f"), 0, 1e-12);
  EXPECT_NEAR(Value("g"), 9, 1e-14);  // 9E+999 for a lookup file
  EXPECT_NEAR(Value("h"), 6, 1e-9);
}

// A Lookup cell changed after a solve that read its table leaves that
// solution out of date (the windows are told once) until the next solve; a
// table the solution did not read, or a change made while a calculation
// runs, leaves it current.
TEST_F(TableModelTest, AChangedLookupTableTheSolutionReadLeavesItOutOfDate) {
  LookupTable("T", {"X", "Y"}, {{0, 1, 2}, {0, 10, 20}});
  LookupTable("U", {"A"}, {{5, 6, 7}});
  Integer told = 0;
  SetSolutionOutOfDateHook([&told] { ++told; });
  struct Unhook {
    ~Unhook() { SetSolutionOutOfDateHook({}); }
  } unhook;
  struct Case {
    const char* model;
    bool readsT, readsU;
  } cases[] = {{"zz = LOOKUP('T',2,2)", true, false},
               {"zz = INTERPOLATE('T','X','Y',X=1.5)", true, false},
               {"zz = SUMLOOKUP('T','Y')", true, false},
               {"zz = LOOKUPROW('U',1,6)", false, true},
               {"zz = 3", false, false}};
  TTableStore* s = TableStores[TableKindLookup];
  for (const Case& c : cases)
    for (const Integer table : {1, 2}) {
      SCOPED_TRACE(std::string(c.model) + (table == 1 ? ", T changed" : ", U changed"));
      Solve(c.model);
      ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
      ASSERT_TRUE(ModelSolved);
      EXPECT_FALSE(SolutionShownOutOfDate());
      told = 0;
      const Extended held = s->GetMyCellValue(table, 2, 1, 0);
      CalculationInProgress = true;
      s->SetmyCell(table, 0, held + 1, 2, 1, 1);
      CalculationInProgress = false;
      EXPECT_FALSE(LookupChangedSinceSolve);
      s->SetmyCell(table, 0, held, 2, 1, 1);
      const bool read = table == 1 ? c.readsT : c.readsU;
      EXPECT_EQ(LookupChangedSinceSolve, read);
      EXPECT_EQ(SolutionShownOutOfDate(), read);
      EXPECT_EQ(told, read ? 1 : 0);
      s->SetmyCell(table, 0, held + 1, 2, 1, 1);
      s->SetmyCell(table, 0, held, 2, 1, 1);
      EXPECT_EQ(told, read ? 1 : 0);
    }
  Solve("zz = LOOKUP('T',2,2)");
  EXPECT_EQ(Value("zz"), 10);
  EXPECT_FALSE(LookupChangedSinceSolve);
}

TEST_F(TableModelTest, SumOfTheParametricTableTakesTheRunBeingSolvedFromTheSolution) {
  CompileText("X = 100\rs = SUMPARAMETRIC('Table 1','X')");
  const Integer x = FindVariable("X");
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Table 1", 8, 0);
  p->AppendColumn(t, "X", x);
  for (Integer r = 1; r <= 4; ++r) p->FirstDataLink->Data[r - 1] = r;
  CompileText("X = 100\rs = SUMPARAMETRIC('Table 1','X')");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // Runs 1..4 are solved; run 5 is being solved: its value comes from the
  // solution, then the first empty cell ends the sum with a warning.
  Var("X")->Value = 100;
  Var("s")->Value = 0;
  TableRunNo = 5;
  EquationRecHndl e = MainBlock->FirstEqnHndl;
  while (e && e->PEqn.find("SUMPARAMETRIC") == std::string::npos) e = e->NextEqn;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::fabs(EvaluateEquation(e, 0)), 110);
  EXPECT_TRUE(Warned("SumParametric function encountered an empty cell"));
}

TEST_F(TableModelTest, TableMembersNameTablesAndCountTheirCells) {
  LookupTable("Lk", {"P\r[kPa]", "Q"}, {{1, 2, 3}, {4, 5, 6}});
  Solve("r = NLOOKUPROWS('Lk')\rc = NLOOKUPCOLUMNS('Lk')\rn$ = LOOKUPTABNAME$(1)\rk$ = LOOKUPCOLNAME$('Lk',1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Value("r"), 3);
  EXPECT_EQ(Value("c"), 2);
  EXPECT_EQ(PooledString(static_cast<Integer>(Value("n$"))), "Lk");
  EXPECT_EQ(PooledString(static_cast<Integer>(Value("k$"))), "P");

  // A routine's LOOKUPCOLNAME$ statement names the column its value renames.
  EXPECT_EQ(LookupColumnNameIndex(InternString("lk"), 2, true), 0);
  EXPECT_TRUE(RenamePendingLookupColumn(-InternString("Flow\\[kg/s]")));
  EXPECT_EQ(TableStores[TableKindLookup]->theDataLink(2)->Title, "Flow\r[kg/s]");
  EXPECT_FALSE(RenamePendingLookupColumn(-1));  // nothing pending any more
}

TEST_F(TableModelTest, LookupFilesHaveTheRowsAndColumnsTheyHave) {
  WriteFileText(folder.Path("zero2.txt"), "0 2\r\n");
  WriteFileText(folder.Path("two.txt"), "2 2\r\n1 10\r\n2 20\r\n");
  WriteFileText(folder.Path("short.txt"), "3 2\r\n1 10\r\n2\r\n");
  // Within the file: as ever, fractions between rows interpolate.
  Solve("y = LOOKUP('" + folder.Path("two.txt") + "',1.5,2)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("y"), 15, 1e-12);

  const std::string two = "'" + folder.Path("two.txt") + "'", zero = "'" + folder.Path("zero2.txt") + "'";
  for (const std::string& equation :
       {"x = LOOKUP(" + zero + ",1,1)", "x = LOOKUP(" + two + ",5,1)", "x = LOOKUP(" + two + ",0,1)",
        "x = LOOKUP(" + two + ",1,3)", "x = LOOKUPCELLEMPTY(" + two + ",3,1)", "x = LOOKUPROW(" + zero + ",1,5)",
        "x = INTERPOLATE(" + zero + ",'Column1','Column2',Column1=1)",
        // Rows the count line names but the file leaves empty.
        "x = LOOKUP('" + folder.Path("short.txt") + "',3,1)", "x = LOOKUP('" + folder.Path("short.txt") + "',2,2)"}) {
    SCOPED_TRACE(equation);
    ClearErrorState();
    Solve(equation);
    EXPECT_EQ(ErrorNo, LookupCellError) << GetMessageText(ErrorNo);
  }
  // The row a search runs along is missing: the searches' own error.
  ClearErrorState();
  Solve("x = LOOKUPCOL(" + zero + ",1,5)");
  EXPECT_EQ(ErrorNo, 68);
  // Sums over a file of no rows find nothing to add.
  ClearErrorState();
  Solve("s = SUMLOOKUP(" + zero + ",1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Value("s"), 0);
}

TEST_F(TableModelTest, OpenLookupReadsFilesWithAnyLineEnds) {
  int k = 0;
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(std::to_string(end.size()) + " " + std::to_string(end[0]));
    const std::string file = folder.Path("a" + std::to_string(k++) + ".txt");
    WriteFileText(file, "300\t1.005" + end + "400\t1.013" + end + "500\t1.029" + end);
    ClearErrorState();
    Solve("$OPENLOOKUP '" + file + "' T$\rx = LOOKUP(T$,2,2)\rn = NLOOKUPROWS(T$)\rt = LOOKUP(T$,3,1)");
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_NEAR(Value("x"), 1.013, 1e-9);
    EXPECT_EQ(Value("n"), 3);
    EXPECT_NEAR(Value("t"), 500, 1e-6);
  }
}

TEST_F(TableModelTest, DamagedCountLinesAreRefusedOnEveryRoad) {
  const std::string file = folder.Path("damaged.txt");
  WriteFileText(file, "0 -3000000\r");
  for (const std::string& text : {"$OPENLOOKUP '" + file + "' T$\rx = 1", "x = LOOKUP('" + file + "',1,1)"}) {
    SCOPED_TRACE(text);
    ClearErrorState();
    Solve(text);
    EXPECT_EQ(ErrorNo, LookupFileReadError) << GetMessageText(ErrorNo);
  }
  // Library files of earlier tests may stay listed; the damaged one is not.
  for (const LookupFileRec* f = LookupFileList; f; f = f->next)
    EXPECT_FALSE(SameTextNoCase(f->theFileName.view(), NameFromNative(file))) << f->theFileName.str();
}

TEST(HeapSortWithIndex, KeepsExtendedValuesAndMovesTheIndex) {
  std::vector<Extended> v = {0, 3, 9.99E+3998L, -1, 2, 2};
  std::vector<SmallInt> i = {0, 1, 2, 3, 4, 5};
  HeapSortWithIndex(5, v.data(), i.data());
  EXPECT_EQ(v[1], -1);
  EXPECT_EQ(v[5], 9.99E+3998L);  // not turned into infinity
  EXPECT_EQ(i[1], 3);
  EXPECT_EQ(i[5], 2);
  EXPECT_EQ(v[4], 3);
}

}  // namespace
