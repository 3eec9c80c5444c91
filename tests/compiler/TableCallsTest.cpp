/*
 * Checks how table function calls are prepared before translation: table names become numbers,
 * column names become '#n' or numeric codes, and left-out arguments are filled in. Most tests pass
 * one call and one routine to Run, which builds the name context and afterwards checks that its
 * positions still fit the edited text. The line tests at the end compile whole equations and find
 * the same arguments again as constants and strings. Table stores, lookup files, variables and the
 * error state are global, so the fixture closes the tables after each test and the tests clear
 * errors between calls.
 */
#include "compiler/TableCalls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "support/CompilerFixture.h"
#include "support/TempFolder.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"

namespace {

// With it M + "3" reads as table -3, the third Lookup tab, whereas lookup files have positive
// positions. It must be joined with +, because a hex escape also swallows hex digits that follow
// it in the same literal.
const std::string M = "\xC0";  // the unary-minus byte of a table identifier

class TableCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel();
    CompilePassNo = 2;
    // Zero means no table run is going on; tests of run-dependent subscripts set a run number
    // themselves.
    TableRunNo = 0;
    equation_ = new EquationRec;
    CurrentEqnHndl = equation_;
  }
  void TearDown() override {
    // The global is cleared before the record goes, so nothing in the teardown below can reach a
    // deleted equation.
    CurrentEqnHndl = nullptr;
    delete equation_;
    CloseAllTableStores();
    DisposeLookupFiles(false);
    TableRunNo = 0;
    EndCompilerModel();
  }

  // A Lookup window with the tabs A, B and Steel; Steel has the columns
  // T, Cp, P and Name, and A the columns T and Cp.
  void LookupWindow() {
    TTableStore* s = OpenTableStore(TableKindLookup);
    MultipleTableRec* a = s->AddTable("A", 3, 0);
    s->AppendColumn(a, "T", 0);
    s->AppendColumn(a, "Cp", 0);
    s->AddTable("B", 3, 2);
    MultipleTableRec* steel = s->AddTable("Steel", 5, 0);
    // Name and unit are separated by a carriage return, and the name alone is matched: the tests
    // find this column as 'T'.
    s->AppendColumn(steel, "T\r[K]", 0);
    s->AppendColumn(steel, "Cp\r[J/kg-K]", 0);
    s->AppendColumn(steel, "P", 0);
    s->AppendColumn(steel, "Name", 0);
    // Selects a tab other than the first, so calls without a table name can show that they go to
    // tab 1 and not to the selected one.
    s->SelectTable(2);
  }

  // A Parametric table "Table 1" over the variables X and Y.
  void ParametricWindow() {
    TTableStore* p = OpenTableStore(TableKindParametric);
    MultipleTableRec* t = p->AddTable("Table 1", 4, 0);
    // Parametric columns carry the number of their variable, which is how ParametricCell finds the
    // column; the Lookup columns above pass 0.
    p->AppendColumn(t, "X", FindOrAddVariable("X", 1, 1));
    p->AppendColumn(t, "Y", FindOrAddVariable("Y", 1, 1));
  }

  // Runs routine on the call inside "(y)=(" call ")" and returns the call as
  // it reads afterwards; the call state must agree with the text.
  std::string Run(const std::string& call, const std::function<void(TNameContext&)>& routine) {
    text_ = "(y)=(" + call + ")\xC1";
    TNameContext ctx;
    ctx.Text = &text_;
    const std::size_t open = call.find('(');
    ctx.Name = call.substr(0, open);
    // The upper-case name is a plain copy, so callers have to write the function name in capitals.
    ctx.UCName = ctx.Name;
    ctx.NameLen = static_cast<Integer>(open);
    ctx.NextChar = '(';
    NamePos = 6;
    ctx.OpenParenPos = NamePos + ctx.NameLen;
    // Behind the call stand one parenthesis and the end byte, so its own closing parenthesis is
    // two before the last position. For UNITSYSTEM('SI') the text has 23 characters, with the
    // parentheses at 16 and 21.
    ctx.CloseParenPos = static_cast<Integer>(text_.size()) - 2;
    routine(ctx);
    // After an error the positions need not match the text, so they are checked on success only.
    if (ErrorNo == 0) {
      EXPECT_EQ(text_[ctx.OpenParenPos - 1], '(');
      EXPECT_EQ(text_[ctx.CloseParenPos - 1], ')');
      // Replacing an argument changes the length, so the routine must move CloseParenPos along; a
      // stale position would not leave exactly these two characters behind it.
      EXPECT_EQ(text_.substr(ctx.CloseParenPos), ")\xC1");
      // Zero stands for no separator, as in a call with a single argument.
      if (ctx.LastSeparatorPos > 0) EXPECT_EQ(text_[ctx.LastSeparatorPos - 1], ',');
    }
    // Cuts off the five characters in front of the call and the two behind it.
    return text_.substr(5, text_.size() - 7);
  }

  Integer Pool(const char* s) { return InternString(s); }
  // Variables are looked up in capitals, so Var("u") and Var("U") find the same one.
  Integer Var(const char* name) { return FindVariable(UpperCaseName(name)); }

  EquationRec* equation_ = nullptr;
  std::string text_;
};

// ---- UNITSYSTEM ------------------------------------------------------------------------

TEST_F(TableCallsTest, UnitSystemKeysBecomeTheirNumbers) {
  const std::pair<const char*, const char*> cases[] = {
      {"'kPa'", "7"}, {"'SI'", "1"}, {"'Eng'", "2"}, {"'molar'", "4"}, {"'Rad'", "6"},
      {"'C'", "11"},  {"'K'", "12"}, {"'Pa'", "15"}, {"'MPa'", "16"},  {"'kJ'", "17"},
      {"'J'", "18"},
  };
  for (const auto& [arg, code] : cases) {
    SCOPED_TRACE(arg);
    ClearErrorState();
    EXPECT_EQ(Run(std::string("UNITSYSTEM(") + arg + ")", CompileUnitSystemArgument),
              std::string("UNITSYSTEM(") + code + ")");
    EXPECT_EQ(ErrorNo, 0);
  }
}

// Error 181 covers an unknown key, a missing opening quote and text after the closing quote;
// ErrorText tells the missing quote apart. A quote that is never closed gives 182.
TEST_F(TableCallsTest, UnitSystemArgumentErrors) {
  Run("UNITSYSTEM('Kelvin')", CompileUnitSystemArgument);
  EXPECT_EQ(ErrorNo, 181);
  EXPECT_EQ(ErrorHelpContext, 128);
  EXPECT_EQ(ErrorText, "");
  ClearErrorState();
  EXPECT_EQ(Run("UNITSYSTEM(SI)", CompileUnitSystemArgument), "UNITSYSTEM(SI)");
  EXPECT_EQ(ErrorNo, 181);
  EXPECT_EQ(ErrorText, "Quote");
  ClearErrorState();
  Run("UNITSYSTEM('kPa'+1)", CompileUnitSystemArgument);
  EXPECT_EQ(ErrorNo, 181);
  ClearErrorState();
  Run("UNITSYSTEM('kPa)", CompileUnitSystemArgument);
  EXPECT_EQ(ErrorNo, 182);
}

// ---- TABLEVALUE and the statistics -----------------------------------------------------------

TEST_F(TableCallsTest, TableValueColumnCodes) {
  // One number says how the column was given: a constant name is 32766 plus its pool index, a
  // string variable 65532 plus its variable number, and a plain number stays as it is.
  const std::string x = std::to_string(32766 + Pool("X"));
  EXPECT_EQ(Run("TABLEVALUE('Table 1',2,'X')", CompileTableValueColumn), "TABLEVALUE('Table 1',2," + x + ")");
  EXPECT_EQ(Run("TABLEVALUE('Table 1',2,#X)", CompileTableValueColumn), "TABLEVALUE('Table 1',2," + x + ")");
  EXPECT_EQ(Run("TABLEVALUE('Table 1',2,3)", CompileTableValueColumn), "TABLEVALUE('Table 1',2,3)");
  Integer c = FindOrAddVariable("C$", 1, 1);
  EXPECT_EQ(Run("TABLEVALUE('Table 1',2,C$)", CompileTableValueColumn),
            "TABLEVALUE('Table 1',2," + std::to_string(65532 + c) + ")");
  ASSERT_EQ(ErrorNo, 0);

  // D$ has not been created, so there is no variable number to write. The flag is cleared first so
  // that the routine itself must ask for the second pass.
  SecondPassRequested = false;
  Run("TABLEVALUE('Table 1',2,D$)", CompileTableValueColumn);
  EXPECT_EQ(ErrorNo, 78);
  EXPECT_EQ(ErrorArgs[1], "TableValue");
  EXPECT_EQ(ErrorArgs[2], "Parametric table");
  EXPECT_EQ(ErrorHelpContext, 124);
  EXPECT_TRUE(SecondPassRequested);
}

TEST_F(TableCallsTest, TableStatisticsGetColumnCodeAndRows) {
  const std::string x = std::to_string(32766 + Pool("X"));
  // Fits the routine to Run's signature. The argument count is handed over separately from the
  // text, so n has to agree with the call it is used on.
  auto stat = [](Integer sub, Integer n) {
    return [sub, n](TNameContext& ctx) { CompileTableStatistic(sub, n, ctx); };
  };
  // Without rows the range 1 to 999999 is added. The table name stays quoted and is not looked up
  // here: no table T1 exists.
  EXPECT_EQ(Run("SUMPARAMETRIC('T1','X')", stat(1, 2)), "SUMPARAMETRIC('T1'," + x + ",1,999999)");
  EXPECT_FALSE(equation_->OneUnknown);
  EXPECT_EQ(Run("SUMLOOKUP('L1',#X,2,N)", stat(3, 4)), "SUMLOOKUP('L1'," + x + ",2,N)");
  // Set by hand to show that a Lookup statistic with constant arguments leaves the flag alone.
  equation_->OneUnknown = true;
  EXPECT_EQ(Run("MAXLOOKUP('L1','X')", stat(10, 2)), "MAXLOOKUP('L1'," + x + ",1,999999)");
  EXPECT_TRUE(equation_->OneUnknown);
  EXPECT_EQ(Run("PROBABILITY(a,b,c,d)", stat(101, 4)), "PROBABILITY(a,b,c,d)");

  // One argument: the first tab of the function's own table kind.
  ParametricWindow();
  // An argument-count error is already pending here; the one-argument form is completed to four
  // arguments and the error withdrawn.
  SetError(312, {"sumparametric", "4"});
  EXPECT_EQ(Run("SUMPARAMETRIC('X')", stat(1, 1)), "SUMPARAMETRIC('Table 1'," + x + ",1,999999)");
  EXPECT_EQ(ErrorNo, 0);
  // A Parametric table is open but no Lookup table, and the function does not borrow the other
  // kind.
  Run("AVGLOOKUP('X')", stat(4, 1));
  EXPECT_EQ(ErrorNo, 304);
  EXPECT_EQ(ErrorArgs[1], "Lookup");
  ClearErrorState();

  // Three arguments fit none of the accepted forms: column alone, table and column, or these two
  // with both rows.
  Run("SUMPARAMETRIC('T1','X',3)", stat(1, 3));
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(ErrorText, "Wrong number of arguments for SumParametric");
  ClearErrorState();
  Run("PROBABILITY(a)", stat(101, 1));
  EXPECT_EQ(ErrorNo, 100);
  ClearErrorState();
  Run("STDDEVLOOKUP('L1',S$)", stat(6, 2));
  EXPECT_EQ(ErrorNo, 78);
  EXPECT_EQ(ErrorArgs[1], "StdDevLookup");
  EXPECT_EQ(ErrorArgs[2], "Lookup Table");
  EXPECT_EQ(ErrorHelpContext, 506);
  ClearErrorState();
  Run("SUMPARAMETRIC('T1',)", stat(1, 2));
  EXPECT_EQ(ErrorNo, 3);
}

// ---- LOOKUP families -------------------------------------------------------------------------

TEST_F(TableCallsTest, LookupCallsResolveTableAndColumn) {
  LookupWindow();
  ParametricWindow();
  auto lookup = [](Integer code) { return [code](TNameContext& ctx) { CompileLookupCall(code, ctx); }; };
  // The result reads table, row, column, flag. The flag is 1 when the column is a constant or a
  // string variable and 0 when it is a numeric expression left for later, as with N+1. A
  // Parametric table is numbered from 1001, so its first tab becomes -1001.
  const std::pair<const char*, std::string> cases[] = {
      {"LOOKUP('Steel',2,'Cp')", "LOOKUP(" + M + "3,2,'#2',1)"},
      {"LOOKUP('steel',2,'cp')", "LOOKUP(" + M + "3,2,'#2',1)"},
      {"LOOKUP(Steel,2,#Name)", "LOOKUP(" + M + "3,2,'#4',1)"},
      {"LOOKUP(2,3)", "LOOKUP(" + M + "1,2,'#3',1)"},
      {"LOOKUP(2,N)", "LOOKUP(" + M + "1,2,N,0)"},
      {"LOOKUP(2,'Cp')", "LOOKUP(" + M + "1,2,'#2',1)"},
      {"LOOKUP('Parametric',k,'y')", "LOOKUP(" + M + "1001,k,'#2',1)"},
      {"LOOKUP('Steel',2,C$)", "LOOKUP(" + M + "3,2,C$,1)"},
      {"LOOKUP('Steel',2,N+1)", "LOOKUP(" + M + "3,2,N+1,0)"},
  };
  for (const auto& [call, expected] : cases) {
    SCOPED_TRACE(call);
    ClearErrorState();
    EXPECT_EQ(Run(call, lookup(244)), expected);
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  }
  // Here the column is the second argument, so the flag follows it directly and the value searched
  // for stays last.
  EXPECT_EQ(Run("LOOKUPROW('Steel','P',3)", lookup(246)), "LOOKUPROW(" + M + "3,'#3',1,3)");
  EXPECT_EQ(Run("LOOKUPROW(2,x)", lookup(246)), "LOOKUPROW(" + M + "1,'#2',1,x)");
  // LOOKUPCOL names no column, so only its table is replaced and no flag is added.
  EXPECT_EQ(Run("LOOKUPCOL('Steel',2,5)", lookup(245)), "LOOKUPCOL(" + M + "3,2,5)");
}

TEST_F(TableCallsTest, LookupFilesGiveTheirPositionAndColumns) {
  TempFolder folder("zov-tablecalls-");
  // A file opened before the other one, so the 2 expected for steel.txt shows that files are
  // numbered in the order they are opened.
  folder.Write("first.txt", "1 1\n5\n");
  const std::string steel =
      folder.Write("steel.txt", "3 -2\nF1 T [K]\nS0 Name\n300 'iron'\n400 'nickel'\n500 'chrome'\n");
  auto lookup = [](TNameContext& ctx) { CompileLookupCall(244, ctx); };
  EXPECT_EQ(Run("LOOKUP('" + folder.Path("first.txt") + "',1,1)", lookup), "LOOKUP(1,1,'#1',1)");
  EXPECT_EQ(Run("LOOKUP('" + steel + "',2,'name')", lookup), "LOOKUP(2,2,'#2',1)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // A bare file name in another case finds the file already loaded from its full path and gets the
  // same position.
  EXPECT_EQ(Run("LOOKUP('STEEL.TXT',2,'t')", lookup), "LOOKUP(2,2,'#1',1)");
  EXPECT_EQ(Run("INTERPOLATE('steel.txt','T','Name',Name=x)",
                [](TNameContext& ctx) { CompileInterpolateCall(3, ctx); }),
            "INTERPOLATE(2,'#1','#2',1,x)");
  // The columns of a loaded file are known, so a missing one is reported while compiling.
  Run("LOOKUP('steel.txt',2,'Cp')", lookup);
  EXPECT_EQ(ErrorNo, 356);
}

TEST_F(TableCallsTest, LookupTableInAStringVariable) {
  LookupWindow();
  Integer k = FindOrAddVariable("k", 1, 1);
  MainBlock->Variable[k]->InUse = InUseKnown;
  // With k known as 2, N$[k] can be settled now and becomes the variable N$[2].
  MainBlock->Variable[k]->Value = 2;
  auto lookup = [](TNameContext& ctx) { CompileLookupCall(244, ctx); };
  // A column constant is not resolved: the table is known only at run time.
  std::string result = Run("LOOKUP(T$,2,'Cp')", lookup);
  ASSERT_EQ(ErrorNo, 0);
  // A table held in a string variable is written as 36001 plus the variable number, so variable 5
  // would give 36006.
  EXPECT_EQ(result, "LOOKUP(" + std::to_string(36001 + Var("T$")) + ",2,'CP',1)");
  EXPECT_FALSE(equation_->OneUnknown);
  result = Run("LOOKUP(N$[k],2,3)", lookup);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_GT(Var("N$[2]"), 0);
  EXPECT_EQ(result, "LOOKUP(" + std::to_string(36001 + Var("N$[2]")) + ",2,'#3',1)");
  // The dollar sign must close the name or stand before a subscript; inside a name it makes the
  // table argument invalid.
  Run("LOOKUP(A$B,2,3)", lookup);
  EXPECT_EQ(ErrorNo, 164);
}

TEST_F(TableCallsTest, LookupErrors) {
  auto lookup = [](Integer code) { return [code](TNameContext& ctx) { CompileLookupCall(code, ctx); }; };
  // No window is open yet, so a call without a table name has no first tab to fall back on.
  Run("LOOKUP(2,'Cp')", lookup(244));
  EXPECT_EQ(ErrorNo, 304);
  EXPECT_EQ(ErrorArgs[1], "Lookup");
  EXPECT_EQ(ErrorHelpContext, 8);

  LookupWindow();
  const struct {
    const char* call;
    Integer code, error, help;
  } cases[] = {
      {"LOOKUP('Steel',2,'Rho')", 244, 356, 0},
      {"LOOKUP(1,2,3,4)", 244, 164, 110},
      {"LOOKUPCOL(1)", 245, 165, 111},
      {"LOOKUPROW(1,2,3,4,5)", 246, 166, 112},
      {"LOOKUP('Iron',2,3)", 244, 354, 0},
      {"LOOKUP('Steel'x,2,3)", 244, 164, 110},
      {"LOOKUP(2,)", 244, 93, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ClearErrorState();
    std::string before = c.call;
    // Every one of these calls fails with its text unchanged, so a routine has to finish its
    // checks before it replaces any argument.
    EXPECT_EQ(Run(c.call, lookup(c.code)), before);  // the text stays as it was
    EXPECT_EQ(ErrorNo, c.error);
    EXPECT_EQ(ErrorHelpContext, c.help);
  }
  ClearErrorState();
  Run("LOOKUP('Steel',2,'Rho')", lookup(244));
  // The missing column is reported in capitals, while the missing table below keeps the case it
  // was written in.
  EXPECT_EQ(ErrorArgs[1], "RHO");
  ClearErrorState();
  Run("LOOKUP('Iron',2,3)", lookup(244));
  EXPECT_EQ(ErrorArgs[1], "Iron");
}

TEST_F(TableCallsTest, ColumnArgumentsResolveByKind) {
  struct Result {
    std::string text;
    Boolean constant = false, expression = false;
  };
  // Passes no file record, so here the id decides: -1 is the first Lookup tab and 36005 a table
  // named by a string variable.
  auto resolve = [](std::string_view text, Integer id, Integer kind, Boolean mustBeName) {
    Result r;
    ResolveColumnArgument(text, id, kind, mustBeName, nullptr, r.text, r.constant, r.expression);
    return r;
  };
  Result r = resolve("", -1, 2, false);
  // An empty column gives 93, or 94 where a name is required; a number in such a place gives 94
  // too.
  EXPECT_EQ(ErrorNo, 93);
  ClearErrorState();
  resolve("", -1, 2, true);
  EXPECT_EQ(ErrorNo, 94);
  ClearErrorState();
  resolve("3", -1, 2, true);
  EXPECT_EQ(ErrorNo, 94);
  ClearErrorState();
  resolve("'X'", -1, 3, false);
  EXPECT_EQ(ErrorNo, 304);
  EXPECT_EQ(ErrorArgs[1], "Arrays");
  EXPECT_EQ(ErrorHelpContext, 4);
  ClearErrorState();

  r = resolve("CONCAT$(A$,B$)", -1, 2, false);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(r.expression);
  EXPECT_EQ(r.text, "CONCAT$(A$,B$)");
  r = resolve("Energy", -1, 2, false);  // a variable, not a number written with E
  EXPECT_EQ(r.text, "Energy");
  EXPECT_FALSE(r.constant);
  // The table is known only at run time, so the name cannot become a number; it is put in quotes
  // if it had none.
  r = resolve("Cp", 36005, 2, true);
  EXPECT_EQ(r.text, "'Cp'");
  r = resolve("'Cp'", 36005, 2, true);
  EXPECT_EQ(r.text, "'Cp'");
  EXPECT_TRUE(r.constant);
  // A numeric constant goes into the '#' form as written, fraction included.
  r = resolve("2.5", -1, 2, false);
  EXPECT_EQ(r.text, "'#2.5'");

  // A lookup file's columns by name, any case.
  LookupFileRec file;
  ColumnDataRec c1, c2;
  c1.ColumnNo = 1;
  c1.theColumnName = "Temp";
  c2.ColumnNo = 2;
  c2.theColumnName = "Rho";
  // The columns form a linked list that is searched by name, and the answer is the record's
  // ColumnNo: 2 for Rho.
  c1.next = &c2;
  file.FirstColumnData = &c1;
  ResolveColumnArgument("'RHO'", 3, 2, true, &file, r.text, r.constant, r.expression);
  EXPECT_EQ(r.text, "'#2'");
  ResolveColumnArgument("'Cp'", 3, 2, true, &file, r.text, r.constant, r.expression);
  EXPECT_EQ(ErrorNo, 356);
  ClearErrorState();
}

TEST_F(TableCallsTest, SmallHelpers) {
  EXPECT_TRUE(HasArithmeticOperator("a^2"));
  EXPECT_FALSE(HasArithmeticOperator("'Cp'"));
  // Positions count from 1 and commas inside brackets or quotes are passed over: in X[1,2],Y the
  // one at 4 is skipped and the one at 7 found. Zero means there is none.
  EXPECT_EQ(FindSeparatorOutsideBrackets("X[1,2],Y", 1), 7);
  EXPECT_EQ(FindSeparatorOutsideBrackets("'a,b',c", 1), 6);
  EXPECT_EQ(FindSeparatorOutsideBrackets("X[1,2])", 1), 0);
  // The sub-code selects the function named in the message and its help page: 5 gives
  // Differentiate and 2 gives Interpolate.
  InterpolateFormatError(5);
  EXPECT_EQ(ErrorNo, 377);
  EXPECT_EQ(ErrorArgs[1], "Differentiate");
  EXPECT_EQ(ErrorHelpContext, 186);
  InterpolateFormatError(2);
  EXPECT_EQ(ErrorArgs[1], "Interpolate");
  EXPECT_EQ(ErrorHelpContext, 183);
}

// A Parametric cell seen through the compile environment.
class CellEnvironment : public TCompileEnvironment {
 public:
  Extended Cell = NotSetValue;
  // Reports success whatever Cell holds, so the caller must also recognise NotSetValue; the last
  // subscript case below depends on that.
  Boolean ParametricCell(Integer, Integer, Extended& value) override {
    value = Cell;
    return true;
  }
};

TEST_F(TableCallsTest, ConstantSubscripts) {
  Integer k = FindOrAddVariable("k", 1, 1);
  MainBlock->Variable[k]->InUse = InUseKnown;
  MainBlock->Variable[k]->Value = 3;
  EXPECT_EQ(SubstituteConstantSubscript("X$[k]"), "X$[3]");
  EXPECT_EQ(SubstituteConstantSubscript("X$[k,2]"), "X$[3,2]");
  EXPECT_EQ(SubstituteConstantSubscript("X$[2]"), "X$[2]");
  EXPECT_EQ(SubstituteConstantSubscript("X$"), "X$");
  EXPECT_EQ(ErrorNo, 0);
  SubstituteConstantSubscript("X$[k");
  EXPECT_EQ(ErrorNo, 76);
  ClearErrorState();
  // Outside a table run an unknown cannot serve as a constant subscript.
  Integer j = FindOrAddVariable("j", 1, 1);  // an unknown
  SubstituteConstantSubscript("X$[j]");
  EXPECT_EQ(ErrorNo, 14);
  ClearErrorState();

  // During a table run a Parametric column gives the cell of the run.
  CellEnvironment env;
  env.Cell = 4;
  // The environment is a local, so the global must be set back to null before the test returns.
  SetCompileEnvironment(&env);
  TableRunNo = 2;
  // Only a variable listed as a column of the run may take its value from the cell; j is still
  // unknown otherwise.
  TableRunColumnVars = {j};
  TableRunDependent = false;
  EXPECT_EQ(SubstituteConstantSubscript("X$[j]"), "X$[4]");
  // The substituted 4 holds for this run alone, and the flag records that.
  EXPECT_TRUE(TableRunDependent);
  env.Cell = NotSetValue;
  SubstituteConstantSubscript("X$[j]");
  EXPECT_EQ(ErrorNo, 14);
  SetCompileEnvironment(nullptr);
  TableRunColumnVars.clear();
}

TEST_F(TableCallsTest, DefaultEnvironmentReadsTheParametricStore) {
  TCompileEnvironment& env = CompileEnv();
  // A start value other than NotSetValue shows that the cell is written even when the answer is
  // false.
  Extended cell = 0;
  EXPECT_FALSE(env.ParametricTableExists());
  EXPECT_FALSE(env.ParametricCell(1, 1, cell));
  EXPECT_EQ(cell, NotSetValue);
  ParametricWindow();
  EXPECT_TRUE(env.ParametricTableExists());
  TTableStore* p = TableStores[TableKindParametric];
  p->SetmyCell(0, 0, 3, 2, 2, 1);  // Y of run 2 entered
  p->SetmyCell(0, 0, 7, 3, 2, 0);  // Y of run 3 computed
  const Integer y = Var("Y");
  EXPECT_TRUE(env.ParametricCell(y, 2, cell));
  EXPECT_EQ(cell, 3);
  // A computed cell yields its value, 7, but still returns false: only an entered value counts as
  // given.
  EXPECT_FALSE(env.ParametricCell(y, 3, cell));
  EXPECT_EQ(cell, 7);
  EXPECT_FALSE(env.ParametricCell(y, 99, cell));
  EXPECT_EQ(cell, NotSetValue);
  // This number belongs to no column of the table.
  EXPECT_FALSE(env.ParametricCell(Var("Y") + 50, 2, cell));

  // A symbolic subscript during a table run reads the store.
  TableRunNo = 2;
  TableRunColumnVars = {y};
  // The default environment is in force here, so the 3 comes from the entered cell of Y in run 2.
  EXPECT_EQ(SubstituteConstantSubscript("N$[Y]"), "N$[3]");
  TableRunColumnVars.clear();
}

// ---- INTERPOLATE, DIFFERENTIATE, INTERPOLATE2D, INTEGRALVALUE ---------------------------------

TEST_F(TableCallsTest, InterpolateColumnsAndSelector) {
  LookupWindow();
  ParametricWindow();
  auto interp = [](Integer sub) { return [sub](TNameContext& ctx) { CompileInterpolateCall(sub, ctx); }; };
  // In the first row T is given and was written first, so Cp comes before it: '#2','#1', then -1
  // and the value 300. Unquoted column names, as in the fifth row, stay names in quotes instead of
  // becoming numbers.
  const std::pair<const char*, std::string> cases[] = {
      // the given column goes second; 1 when it was the second written, -1 the first
      {"INTERPOLATE('Steel','T','Cp',T=300)", "INTERPOLATE(" + M + "3,'#2','#1'," + M + "1,300)"},
      {"INTERPOLATE('Steel','T','Cp',Cp=0.5)", "INTERPOLATE(" + M + "3,'#1','#2',1,0.5)"},
      {"INTERPOLATE('Steel','t','CP','cp'=a+1)", "INTERPOLATE(" + M + "3,'#1','#2',1,a+1)"},
      {"INTERPOLATE('T','Cp',T=300)", "INTERPOLATE(" + M + "1,'#2','#1'," + M + "1,300)"},
      {"INTERPOLATE(Steel,T,Cp,T=300)", "INTERPOLATE(" + M + "3,'Cp','T'," + M + "1,300)"},
      {"INTERPOLATE('Parametric','X','Y',X=2)", "INTERPOLATE(" + M + "1001,'#2','#1'," + M + "1,2)"},
  };
  for (const auto& [call, expected] : cases) {
    SCOPED_TRACE(call);
    ClearErrorState();
    EXPECT_EQ(Run(call, interp(3)), expected);
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  }
  // Set beforehand so that clearing it is visible: with the table in F$ the equation no longer
  // counts as having one unknown.
  equation_->OneUnknown = true;
  std::string result = Run("DIFFERENTIATE(F$,'T','Cp',T=1)", interp(6));
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(result, "DIFFERENTIATE(" + std::to_string(36001 + Var("F$")) + ",'Cp','T'," + M + "1,1)");
  EXPECT_FALSE(equation_->OneUnknown);
}

TEST_F(TableCallsTest, InterpolateErrors) {
  LookupWindow();
  auto interp = [](Integer sub) { return [sub](TNameContext& ctx) { CompileInterpolateCall(sub, ctx); }; };
  // The selector must be one of the two columns. The message lists the columns in capitals and the
  // selector as typed.
  Run("INTERPOLATE('T','Cp',x=3)", interp(3));
  EXPECT_EQ(ErrorNo, 308);
  EXPECT_EQ(ErrorArgs[1], "CP");
  EXPECT_EQ(ErrorArgs[2], "T");
  EXPECT_EQ(ErrorArgs[3], "Interpolate");
  EXPECT_EQ(ErrorArgs[4], "x");
  EXPECT_EQ(ErrorHelpContext, 183);
  ClearErrorState();
  Run("DIFFERENTIATE('Steel','T','Cp',P=3)", interp(6));
  EXPECT_EQ(ErrorNo, 308);
  EXPECT_EQ(ErrorArgs[3], "Differentiate");
  EXPECT_EQ(ErrorHelpContext, 186);

  const struct {
    const char* call;
    Integer error;
  } cases[] = {
      {"INTERPOLATE('Steel','T','Cp',300)", 377},
      {"INTERPOLATE('Steel')", 377},
      {"INTERPOLATE('Steel','T','Cp',T=1,2)", 377},
      {"INTERPOLATE('Steel','T','Rho',T=1)", 356},
      {"INTERPOLATE('Steel','T',2,T=1)", 94},
      {"INTERPOLATE('Nowhere','T','Cp',T=1)", 354},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ClearErrorState();
    EXPECT_EQ(Run(c.call, interp(3)), c.call);
    EXPECT_EQ(ErrorNo, c.error);
  }
}

TEST_F(TableCallsTest, Interpolate2DArguments) {
  LookupWindow();
  // After the three columns come the places of the two given ones, then their values, then the
  // seventh argument or -16 when it is left out. Writing p before t, as in the next call, gives
  // places 2,1 and values 1,300.
  EXPECT_EQ(Run("INTERPOLATE2D('Steel','T','P','Cp',T=300,P=1)", CompileInterpolate2D),
            "INTERPOLATE2D(" + M + "3,'#1','#3','#2',1,2,300,1," + M + "16)");
  EXPECT_EQ(Run("INTERPOLATE2D('Steel','T','P','Cp',p=1,t=300,2)", CompileInterpolate2D),
            "INTERPOLATE2D(" + M + "3,'#1','#3','#2',2,1,1,300,2)");
  ASSERT_EQ(ErrorNo, 0);

  // Error 305 is the same column named for both axes, 306 the same selector given twice, and 377 a
  // selector without its equals sign.
  const struct {
    const char* call;
    Integer error;
    const char* arg1;
    const char* arg2;
  } cases[] = {
      {"INTERPOLATE2D('Steel','T','P','Cp',T=300)", 312, "Interpolate2D", "6 or 7"},
      {"INTERPOLATE2D('Steel')", 377, "Interpolate", ""},
      {"INTERPOLATE2D('Steel','T','t','Cp',T=300,P=1)", 305, "Interpolate2D", ""},
      {"INTERPOLATE2D('Steel','T','P','Cp',T=300,T=1)", 306, "T", "Interpolate2D"},
      {"INTERPOLATE2D('Steel','T','P','Cp',T=300,Q=1)", 308, "T, P", "CP"},
      {"INTERPOLATE2D('Steel','T','P','Cp',T300,P=1)", 377, "Interpolate2D", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ClearErrorState();
    EXPECT_EQ(Run(c.call, CompileInterpolate2D), c.call);
    EXPECT_EQ(ErrorNo, c.error);
    EXPECT_EQ(ErrorArgs[1], c.arg1);
    // An empty arg2 marks a row whose second message argument is not checked.
    if (*c.arg2) EXPECT_EQ(ErrorArgs[2], c.arg2);
    EXPECT_EQ(ErrorHelpContext, 399);
  }
}

TEST_F(TableCallsTest, IntegralValueTakesTheVariableNumber) {
  std::string result = Run("INTEGRALVALUE(time,'T')", CompileIntegralValue);
  ASSERT_EQ(ErrorNo, 0);
  // Nothing in this test creates T beforehand; the routine has to add the variable to have a
  // number to write.
  ASSERT_GT(Var("T"), 0);
  EXPECT_EQ(result, "INTEGRALVALUE(time," + std::to_string(Var("T")) + ")");
  EXPECT_FALSE(equation_->OneUnknown);
  Run("INTEGRALVALUE(time)", CompileIntegralValue);
  EXPECT_EQ(ErrorNo, 377);
  EXPECT_EQ(ErrorArgs[1], "IntegralValue");
}

// ---- whole lines ------------------------------------------------------------------------------

class TableCallLineTest : public TableCallsTest {
 protected:
  void SetUp() override {
    TableCallsTest::SetUp();
    // The compiler makes its own record for each line. The base fixture's equation stays unused
    // here and is still deleted in TearDown.
    CurrentEqnHndl = nullptr;
  }
  // The code of the line, or the error.
  BigInt Compile(const std::string& line) {
    StartEquationChainAfresh();
    ClearErrorState();
    CompileOneLine(line);
    // Returns an empty code after a failure, so a comparison cannot succeed by chance on a
    // half-built equation.
    if (ErrorNo != 0 || !CurrentEqnHndl) return {};
    return CurrentEqnHndl->PolArray.ToVector();
  }
};

TEST_F(TableCallLineTest, UnitSystemCompilesToItsKeyNumber) {
  BigInt code = Compile("u = UNITSYSTEM('kPa')");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  const Integer u = Var("u");
  // The closing 7 is the equals operator, which also ends the Lookup line below. The key number
  // for kPa happens to be 7 too, but it stands in ConArray.
  EXPECT_EQ(code, (BigInt{-2, u, -1, 248, 7}));
  ASSERT_EQ(CurrentEqnHndl->NCons, 1);
  EXPECT_EQ(CurrentEqnHndl->ConArray[0], 7);
  Compile("u = UNITSYSTEM('Kelvin')");
  EXPECT_EQ(ErrorNo, 181);
}

TEST_F(TableCallLineTest, LookupLinesCompileWithTheResolvedArguments) {
  LookupWindow();
  BigInt code = Compile("c = LOOKUP('Steel', 2, 'Cp')");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // sub-code 1, table -3, row 2, column '#2', flag 1
  ASSERT_EQ(CurrentEqnHndl->NCons, 4);
  // This leading 1 is not in the text CompileLookupCall returns; it is added later in the
  // compilation.
  EXPECT_EQ(CurrentEqnHndl->ConArray[0], 1);
  // The constant is 3 and not -3, because the minus sign is an operator of its own in the code.
  EXPECT_EQ(CurrentEqnHndl->ConArray[1], 3);
  EXPECT_EQ(CurrentEqnHndl->ConArray[2], 2);
  EXPECT_EQ(CurrentEqnHndl->ConArray[3], 1);
  ASSERT_EQ(CurrentEqnHndl->NStrs, 1);
  EXPECT_EQ(PooledString(CurrentEqnHndl->StrArray[0]), "#2");
  EXPECT_EQ(code.back(), 7);
  EXPECT_EQ(code[code.size() - 2], 244);

  Compile("c = LOOKUP('Steel', 2, 'Rho')");
  EXPECT_EQ(ErrorNo, 356);
  Compile("c = LOOKUP(1, 2, 3, 4)");
  EXPECT_EQ(ErrorNo, 164);
  Compile("c = INTERPOLATE('Steel', 'T', 'Cp', x=3)");
  EXPECT_EQ(ErrorNo, 308);
  Compile("c = INTERPOLATE2D('Steel', 'T', 'P', 'Cp', T=1)");
  EXPECT_EQ(ErrorNo, 312);
  Compile("c = SUMLOOKUP('Steel', 'Cp', 1)");
  EXPECT_EQ(ErrorNo, 100);
}

TEST_F(TableCallLineTest, MalformedTableCallsEndInErrors) {
  LookupWindow();
  // Unclosed calls, empty arguments and selectors lacking a name or a value; any error will do,
  // since the point is that none of them compiles.
  const char* lines[] = {
      "c = LOOKUP('Steel', 2",         "c = LOOKUP(",
      "c = INTERPOLATE(,,,)",          "c = INTERPOLATE2D(,,,,,)",
      "c = UNITSYSTEM()",              "c = SUMPARAMETRIC()",
      "c = TABLEVALUE('a',,)",         "c = INTEGRALVALUE(,)",
      "c = LOOKUPROW('Steel',,)",      "c = INTERPOLATE('Steel','T','Cp',=3)",
      "c = LOOKUP('Steel',2,'Cp'",     "c = INTERPOLATE2D('Steel','T','P','Cp',T=,P=)",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    Compile(line);
    EXPECT_NE(ErrorNo, 0);
  }
  std::string many = "c = LOOKUP(1";
  // Makes a call of 401 arguments, which must end in an error however long the list is.
  for (int i = 0; i < 400; ++i) many += ",1";
  Compile(many + ")");
  EXPECT_NE(ErrorNo, 0);
}

}  // namespace
