// VARINFO, DEFVARINFO, UPDATEGUESS, RESETGUESS, RESET and STOPCRIT.
#include <gtest/gtest.h>

#include "MacroCommandsFixture.h"
#include "core/Settings.h"

namespace {

// Checks the commands that write variable information, letter defaults and stop criteria. The
// solved model gives X = 3, Y = 4 and Z = 2.6, values the tests use as guesses, and the two global
// settings the commands change are held and put back around each test.
class MacroSettingsCommandsTest : public MacroCommandsTest {
 protected:
  void SetUp() override {
    MacroCommandsTest::SetUp();
    heldDefaults_ = ActiveDefaultVarInfo;
    heldStop_ = ActiveStopCriteria;
    SolveText("X = 3\rY = X + 1\rZ = 2.6");
    ClearErrorState();
  }
  void TearDown() override {
    ActiveDefaultVarInfo = heldDefaults_;
    ActiveStopCriteria = heldStop_;
    MacroCommandsTest::TearDown();
  }
  // The name must belong to a variable that exists, since the pointer is followed without a check.
  VariableRec& Var(const std::string& name) { return *MainVariable(name); }

 private:
  DefaultVarArray heldDefaults_;
  StopCriteriaRec heldStop_;
};

TEST_F(MacroSettingsCommandsTest, VarInfoSetsTheVariable) {
  Run({"VARINFO  X GUESS=2 LOWER=0 UPPER=10 DISPLAY=F3 UNITS='kJ/kg'"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  VariableRec& x = Var("X");
  EXPECT_EQ(x.Guess, 2);
  EXPECT_EQ(x.Lower, 0);
  EXPECT_EQ(x.Upper, 10);
  EXPECT_EQ(x.DisplayF.Style, 1);
  EXPECT_EQ(x.DisplayF.Digits, 3);
  EXPECT_EQ(x.Units.str(), "KJ/KG");
  EXPECT_EQ(LogBody()[0], "Setting VarInfo for X:Guess=2  Lower=0  Upper=10  Format=F3  Units=KJ/KG");
  // Kept to show at the end that lines naming an unknown variable or block add none.
  const Integer variables = MainBlock->NVars;

  // The numbers are what the variable holds after the line, starting from guess 2 and bounds 0 and
  // 10. Words take effect from left to right and an error undoes none of them: "LOWER=1 UPPER=4x"
  // fails with the lower bound already at 1 and the upper still 10. A bare number is the guess,
  // and a line for an unknown name passes without error or effect.
  struct Case {
    const char* statement;
    Extended guess, lower, upper;
    const char* message;  // empty: no error
  } cases[] = {
      {"VARINFO X GUESS=Z", 3, 0, 10, ""},
      {"VARINFO X 7", 7, 0, 10, ""},
      // The dialog's recorded bounds: signed numbers and the infinities.
      {"VARINFO  Y   LOWER=-5 UPPER=INF", 2, -5, 1E+3999L, ""},
      {"VARINFO X GUESS=NOSUCH", 2, 0, 10, "Numerical conversion error in VarInfo statement: VARINFO X GUESS=NOSUCH."},
      {"VARINFO X LOWER=1 UPPER=4x", 2, 1, 10, "Numerical conversion error in VarInfo statement: VARINFO X LOWER=1 UPPER=4x."},
      {"VARINFO X UNITS='m", 2, 0, 10, "Unmatched quote marks. (VARINFO X UNITS='m)"},
      {"VARINFO NOBLOCK/X GUESS=5", 2, 0, 10, ""},
      {"VARINFO 1X GUESS=5", 2, 0, 10, ""},
  };
  for (const Case& c : cases) {
    VariableRec& v = Var(std::string(c.statement).find(" Y ") != std::string::npos ? "Y" : "X");
    // Puts the starting values back, so no case depends on the one before it.
    v.Guess = 2;
    v.Lower = 0;
    v.Upper = 10;
    Line(c.statement);
    EXPECT_EQ(ErrorNo > 0 ? Message() : std::string(), c.message) << c.statement;
    EXPECT_EQ(v.Guess, c.guess) << c.statement;
    EXPECT_EQ(v.Lower, c.lower) << c.statement;
    EXPECT_EQ(v.Upper, c.upper) << c.statement;
  }
  // No statement made a variable of its own.
  EXPECT_EQ(MainBlock->NVars, variables);
}

TEST_F(MacroSettingsCommandsTest, DefVarInfoSetsTheLetter) {
  Line("DEFVARINFO T LOWER=-INF UPPER=INF GUESS=5 DISPLAY=E2 UNITS='kPa'");
  ASSERT_EQ(ErrorNo, 0) << Message();
  // The defaults are indexed by letter from A = 0, so T is entry 19. Its units keep their case
  // here.
  const DefaultVarInfoRec& t = ActiveDefaultVarInfo['T' - 'A'];
  EXPECT_EQ(t.Lower, -1E+3999L);
  EXPECT_EQ(t.Upper, 1E+3999L);
  EXPECT_EQ(t.Guess, 5);
  EXPECT_EQ(t.DisplayF.Style, 0);
  EXPECT_EQ(t.DisplayF.Digits, 2);
  EXPECT_EQ(t.Units.str(), "kPa");
  struct Case {
    const char* statement;
    const char* message;
  } cases[] = {
      {"DEFVARINFO 1 GUESS=2", "Unrecognized command: DEFVARINFO 1 GUESS=2."},
      {"DEFVARINFO P GUESS=abc", "Numerical conversion error in VarInfo statement: DEFVARINFO P GUESS=abc."},
      {"DEFVARINFO P abc", "Unrecognized instruction in DEFVARINFO command: DEFVARINFO P abc"},
      {"DEFVARINFO  P  GUESS=", ""},
  };
  for (const Case& c : cases) {
    Line(c.statement);
    EXPECT_EQ(ErrorNo > 0 ? Message() : std::string(), c.message) << c.statement;
  }
  // None of the three lines for P changed its guess, not even the empty "GUESS=", which raises no
  // error.
  EXPECT_EQ(ActiveDefaultVarInfo['P' - 'A'].Guess, 1);
}

TEST_F(MacroSettingsCommandsTest, StopCritGuessesAndReset) {
  Line("STOPCRIT It= 100 Time= 60 Res= 1E-8 Var= 1E-10");
  EXPECT_EQ(ActiveStopCriteria.Iterations, 100);
  EXPECT_EQ(ActiveStopCriteria.Time, 60);
  EXPECT_EQ(ActiveStopCriteria.ResidTol, 1E-8L);
  EXPECT_EQ(ActiveStopCriteria.VarChangeTol, 1E-10L);
  // Takes the values with or without a blank after the equals sign.
  Line("StopCrit  It=250  Time=3600  Res=1.000E-06  Var=1.000E-09");
  EXPECT_EQ(ActiveStopCriteria.Iterations, 250);
  // Without an equals sign the word sets nothing, so the 250 stays.
  Line("STOPCRIT ITER 100");
  EXPECT_EQ(ActiveStopCriteria.Iterations, 250);

  // Set away from the solved value, so the update is seen to bring in Y = 3 + 1 = 4 and the reset
  // to take it back to 1.
  Var("Y").Guess = 1;
  Line("UPDATEGUESSES");
  EXPECT_EQ(Var("Y").Guess, 4);
  Line("RESETGUESSES");
  EXPECT_EQ(Var("Y").Guess, 1);

  // RESET frees both variables and also drops them from the run's own list; the unknown NOSUCH is
  // passed over without an error.
  Run({"A = 1", "B = 2", "RESET A B NOSUCH"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Var("A").InUse, 0);
  EXPECT_EQ(Var("B").InUse, 0);
  EXPECT_TRUE(MacroRun.Variables.empty());
}

}  // namespace
