// The choice of an uncertainty study: candidate lists, the limits of the
// stored lists, the measured-uncertainty grid and the repeating macro line.
#include "analysis/UncertaintyChoice.h"

#include <gtest/gtest.h>

#include "analysis/AnalysisResults.h"
#include "analysis/UncertaintyFixture.h"
#include "analysis/UncertaintyStudy.h"
#include "core/AnalysisSettings.h"
#include "core/NumberFormat.h"

namespace {

// Compiles small models, stores a choice of calculated and measured variables, and checks what
// comes back as candidate lists, grid cells, error numbers and the macro line. Choose turns names
// into variable numbers of the compiled model, so each test compiles first. The choice lives in
// the global UncertaintySettings and in the variables' Extras, which later calls in a test read
// again; the base fixture empties the settings around every test.
class UncertaintyChoiceTest : public UncertaintyFixture {
 protected:
  static std::vector<std::string> Names(const std::vector<UncertaintyCandidate>& list, bool selectedOnly = false) {
    std::vector<std::string> names;
    for (const UncertaintyCandidate& c : list)
      if (!selectedOnly || c.Selected) names.push_back(c.Name);
    return names;
  }
  // Each measured variable is passed with its zero-based place j. The ASSERT lines leave only this
  // helper when a store fails, so the test itself runs on.
  void Choose(const std::vector<std::string>& calculated, const std::vector<std::string>& measured) {
    std::vector<Integer> calc;
    for (const std::string& n : calculated) calc.push_back(No(n));
    std::vector<MeasuredChoice> meas;
    for (std::size_t j = 0; j < measured.size(); ++j) meas.push_back({No(measured[j]), Integer(j)});
    ASSERT_TRUE(StoreCalculatedChoice(calc));
    ASSERT_TRUE(StoreMeasuredChoice(meas));
  }
};

TEST_F(UncertaintyChoiceTest, CandidatesSplitCalculatedFromMeasuredAndKeepTheLastChoice) {
  // Z and Q need two equations solved together (Z = 2.5, Q = 0.5), while A follows from L and W
  // alone, which is the difference the Red flag must show.
  CompileText("A = L*W\rZ + Q = W\rZ - Q = L\rL = 2\rW = 3");
  ASSERT_EQ(ErrorNo, 0);
  std::vector<UncertaintyCandidate> calculated = CalculatedCandidates();
  EXPECT_EQ(Names(calculated), (std::vector<std::string>{"A", "Q", "Z"}));
  // A follows from one equation of given values: it may be moved.
  for (const UncertaintyCandidate& c : calculated) EXPECT_EQ(bool(c.Red), c.Name == "A") << c.Name;
  EXPECT_EQ(Names(MeasuredCandidates()), (std::vector<std::string>{"L", "W"}));
  EXPECT_TRUE(Names(calculated, true).empty());

  Choose({"A"}, {"W"});
  EXPECT_EQ(Names(CalculatedCandidates(), true), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Names(MeasuredCandidates(), true), (std::vector<std::string>{"W"}));
  // Choose passed place 0 for W, and the variable's position counts from 1.
  EXPECT_EQ(MainVariable("W")->Extras().UncertaintyPos, 1);
  ClearUncertaintyPos();
  EXPECT_EQ(UncertaintySettings.NMeasured, 0);
  EXPECT_EQ(MainVariable("W")->Extras().UncertaintyPos, NewUncertaintyPos);
}

TEST_F(UncertaintyChoiceTest, ListsOverTheirLimitsAreRefusedAndNothingOverflows) {
  CompileText("A = L*W\rL = 2\rW = 3");
  // A valid choice of one and one goes in first, so that a refused store can be seen to leave both
  // counts at 1.
  Choose({"A"}, {"L"});
  // 51 copies of one number: the limit of 50 counts entries, not different variables.
  const std::vector<Integer> calculated(MaxUncertaintyCalculated + 1, No("A"));
  EXPECT_FALSE(StoreCalculatedChoice(calculated));
  EXPECT_EQ(ErrorNo, 711);
  EXPECT_EQ(ErrorArgs[1].str(), "50");
  EXPECT_EQ(ErrorArgs[2].str(), "calculated");
  EXPECT_EQ(UncertaintySettings.NCalculated, 1);
  const std::vector<MeasuredChoice> measured(MaxUncertaintyMeasured + 1, MeasuredChoice{No("L"), 0});
  EXPECT_FALSE(StoreMeasuredChoice(measured));
  EXPECT_EQ(ErrorArgs[1].str(), "200");
  EXPECT_EQ(ErrorArgs[2].str(), "measured");
  EXPECT_EQ(UncertaintySettings.NMeasured, 1);
  // The limit itself still fits: 200 entries pass, even though all of them name L.
  EXPECT_TRUE(StoreMeasuredChoice(std::vector<MeasuredChoice>(MaxUncertaintyMeasured, MeasuredChoice{No("L"), 0})));
  EXPECT_EQ(UncertaintySettings.NMeasured, MaxUncertaintyMeasured);
}

TEST_F(UncertaintyChoiceTest, MacroLineRepeatsTheStudy) {
  CompileText("X = a*b\rY = a+b\ra = 4\rb = 5");
  Choose({"X", "Y"}, {"a", "b"});
  MainVariable("a")->SetExtra(&VariableExtrasRec::Uncertainty, 0.1L);
  MainVariable("b")->SetExtra(&VariableExtrasRec::Uncertainty, 0.02L);
  MainVariable("b")->SetExtra(&VariableExtrasRec::RelativeUC, true);
  EXPECT_EQ(UncertaintyMacroLine(), "UNCERTAINTY X, Y, a=A0.1, b=R0.02");
}

TEST_F(UncertaintyChoiceTest, GridEntriesAreCheckedAndStored) {
  CompileText("A = L*W\rL = 200\rW = 3\rQ = 7\rR = A");
  Choose({"A"}, {"L", "W"});
  // R stays a known name but is out of use, so it gets 597 and not the 594 of an unknown name.
  MainVariable("R")->InUse = 0;
  // Zero in either spelling is 580, and a negative number gets the same 594 as an unknown name.
  // Empty text passes, and blanks around a number do not matter.
  struct Case {
    const char* text;
    Integer error;
  } cases[] = {{"0", 580}, {"0.0", 580}, {"-0.5", 594}, {"nothere", 594}, {"R", 597},
               {"", 0},    {" 2 ", 0},   {"Q", 0},      {".5", 0}};
  for (const Case& c : cases) EXPECT_EQ(CheckMeasuredEntry(1, c.text), c.error) << c.text;
  // Checking stores nothing: after the accepted entries above, row 1 is still unspecified.
  EXPECT_EQ(MeasuredCellText(1, UncertaintyAbsoluteColumn), "unspecified");
  EXPECT_EQ(FirstUnspecifiedMeasured(), 1);

  // 200 with absolute 2 is relative 0.01, and back.
  TypeMeasuredUncertainty(1, " 2 ");
  SetMeasuredRelative(1, true);
  EXPECT_NEAR(double(MainVariable("L")->Extras().Uncertainty), 0.01, 1e-15);
  EXPECT_EQ(MeasuredCellText(1, UncertaintyAbsoluteColumn), "");
  EXPECT_EQ(MeasuredCellText(1, UncertaintyRelativeColumn), FormatNumberAuto(0.01L, 3));
  SetMeasuredRelative(1, false);
  EXPECT_NEAR(double(MainVariable("L")->Extras().Uncertainty), 2.0, 1e-13);

  // A variable's value as the uncertainty; an empty entry changes nothing.
  TypeMeasuredUncertainty(2, "Q");
  TypeMeasuredUncertainty(2, "  ");
  // The cell keeps the name as typed while the variable holds the number 7 behind it.
  EXPECT_EQ(MeasuredCellText(2, UncertaintyAbsoluteColumn), "Q");
  EXPECT_EQ(MainVariable("W")->Extras().Uncertainty, 7.0L);
  EXPECT_EQ(FirstUnspecifiedMeasured(), 0);
  EXPECT_EQ(MeasuredCellText(2, 0), "W");
  EXPECT_EQ(MeasuredCellText(2, 1), FormatNumber(MainVariable("W")->DisplayF, 3));
}

TEST_F(UncertaintyChoiceTest, ATableStudyTakesUncertaintiesFromEnteredColumnsOnly) {
  CompileText("A = L*W\rW = 3\rQ = 7\rD = 0*A");
  Choose({"A"}, {"L"});
  MultipleTableRec* t = MultipleTableSetup(TableKindParametric, "Table 1", 3, 2);
  ASSERT_NE(t, nullptr);
  TTableStore* s = TableStores[TableKindParametric];
  s->FirstDataLink->VarNo = No("L");
  s->FirstDataLink->Next->VarNo = No("D");
  s->SetmyCell(1, 0, 2, 1, 1, 1);
  s->SetmyCell(1, 0, 0.1L, 2, 2, 1);  // D entered in run 2 only
  // Q has a value in the equations but no column, so it is refused. D is refused from run 1, where
  // its cell is empty, and accepted from run 2 although run 3 is empty too.
  struct Case {
    const char* text;
    Integer firstRun, error;
  } cases[] = {{"Q", 1, 598}, {"D", 1, 598}, {"D", 2, 0}, {"L", 1, 0}, {"0.5", 1, 0}, {"nothere", 1, 594}};
  for (const Case& c : cases) EXPECT_EQ(CheckMeasuredEntry(1, c.text, c.firstRun), c.error) << c.text << c.firstRun;
  // The loop ended on another error, so Q is checked again to put its names into the message.
  CheckMeasuredEntry(1, "Q", 1);
  EXPECT_EQ(GetMessageText(598),
            "Q must appear in the Parametric table and its values must be specified if its value is to be used as "
            "the uncertainty for L.");
}

}  // namespace

// The study's own compile keeps a variable that one equation computes from
// given values on the calculated list, also right after the model was solved.
TEST_F(UncertaintyChoiceTest, ModelSolvedDirectlyFromConstantsKeepsItsCalculatedCandidates) {
  const std::string pump = "rho = 1000\rg = 9.81\rH = 25\rV_dot = 0.02\reta = 0.7\rW_dot = rho*g*H*V_dot/eta";
  for (bool solvedFirst : {false, true}) {
    if (solvedFirst) Solve(pump);
    // The study's compile takes no text, so the model must be in the editor first.
    editor.SetText(pump);
    CompileForUncertaintyChoice();
    ASSERT_EQ(ErrorNo, 0);
    std::vector<UncertaintyCandidate> calculated = CalculatedCandidates();
    EXPECT_EQ(Names(calculated), (std::vector<std::string>{"W_dot"})) << solvedFirst;
    // Stops here on a wrong size, since calculated[0] on an empty list would be undefined.
    ASSERT_EQ(calculated.size(), 1u);
    EXPECT_TRUE(calculated[0].Red);
    EXPECT_EQ(Names(MeasuredCandidates()), (std::vector<std::string>{"H", "V_dot", "eta", "g", "rho"})) << solvedFirst;
  }
}
