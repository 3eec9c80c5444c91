// A new document starts from the settings of a fresh start: what a directive
// of the last model changed does not carry over into the next model.
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/Separators.h"
#include "documents/DocumentReset.h"
#include "frontend/Directives.h"
#include "support/ScopedSettings.h"

namespace {

// Works by comparing text snapshots: one of the settings after a reset and a plain model, and one
// after each directive model followed by the same reset and plain model. A setting that a
// directive leaves behind makes the two lists differ, and the differing entry names its group.
class DocumentSettingsResetTest : public ModelFixture {
 protected:
  // Runs even when an assertion ended the test early, so later tests do not inherit the settings.
  // The decimal separator and the imaginary unit are set by hand because the $KEYBOARD EU and
  // $COMPLEX ON i models change them. The base class comes last.
  void TearDown() override {
    ResetForNewDocument();
    SetDecimalSeparator('.');
    ImaginaryUnitChar = 'j';
    ModelFixture::TearDown();
  }

  // Every setting a directive can change, named for the failure message.
  static std::vector<std::string> Settings() {
    const FormatInfoRec& f = ActiveFormatInfo;
    const UnitInfoRec& u = ActiveUnitInfo;
    const StopCriteriaRec& s = ActiveStopCriteria;
    const IntegralStepInfoRec& i = IntegralStepInfo;
    // Flags, enums and numbers all pass through double, so they print alike with six decimals:
    // true reads 1.000000 and 1e-4 reads 0.000100.
    auto n = [](auto v) { return std::to_string(static_cast<double>(v)); };
    std::string tabs, reals;
    for (Integer w : f.TabWidth) tabs += n(w) + " ";
    for (const std::string& r : RealVariableList) reals += r + " ";
    return {
        "complex " + n(f.doComplex) + " main " + n(MainBlock->doComplex) + " hold " + n(MainBlock->holdDoComplex),
        "imaginary unit " + std::string(1, ImaginaryUnitChar) + " usingj " + n(f.Usingj),
        "real variables " + reals,
        "warnings " + n(f.ShowWarnings) + " local " + n(f.ShowLocal) + " sum row " + n(f.ShowSum),
        "units check " + n(CheckNewEquationUnits) + " auto " + n(f.AutoCheckUnits) + " auto set " +
            n(f.DoAutoSetUnits),
        "arrays window " + n(f.UseArrayWindow) + " main " + n(MainBlock->UseArrayTable),
        "update guesses " + n(MainBlock->AutoUpdateGuesses),
        "integral table " + MainBlock->IntegralTableS,
        "stop criteria " + n(s.Iterations) + " " + n(s.ResidTol) + " " + n(s.VarChangeTol) + " " + n(s.Time),
        "unit system " + n(static_cast<int>(u.Units)) + " " + n(static_cast<int>(u.Specific)) + " " +
            n(static_cast<int>(u.Trig)) + " " + n(u.RDConv) + " " + n(static_cast<int>(u.PUnits)) + " " +
            n(static_cast<int>(u.TUnits)) + " " + n(static_cast<int>(u.EUnits)),
        "tab stops " + tabs,
        "decimal mark " + std::string(1, DecimalSeparator),
        "integral steps " + n(i.IntegralCutEveryNSteps) + " " + n(i.IntegralMinStep) + " " + n(i.IntegralMaxStep) +
            " " + n(i.IntegralHalve) + " " + n(i.IntegralDouble) + " " + n(i.IntegralFixedStep) + " " +
            n(i.RichardsonExtrap),
        "trace limit " + n(TraceHistoryLimit),
    };
  }

  // The next model, one without directives, solved in a new document.
  void NextDocument() {
    // The reset has to come before the solve, because the plain model must be compiled with the
    // state the reset leaves.
    ResetForNewDocument();
    Solve({"y = 3", "N = 3", "DUPLICATE i=1,N", "a[i] = i^2", "END"});
  }

  // Being a member, it is destroyed only after TearDown has run.
  ScopedActiveSettings settings_;
};

TEST_F(DocumentSettingsResetTest, ANewDocumentStartsFromTheSettingsOfAFreshStart) {
  NextDocument();
  ASSERT_EQ(ErrorNo, 0) << Message();
  // The reference is taken after a solve, not right after the reset, so whatever solving itself
  // changes is in both lists.
  const std::vector<std::string> fresh = Settings();

  // Several switches appear both on and off: the value that equals the default leaves no trace, so
  // only the opposite one can show a carry-over.
  const std::vector<std::vector<std::string>> models = {
      {"$COMPLEX ON", "x = 2"},
      {"$COMPLEX ON i", "$REAL x", "x = 2"},
      {"$WARNINGS OFF", "$LOCAL OFF", "$SUMROW ON", "x = 2"},
      {"$WARNINGS ON", "$LOCAL ON", "$SUMROW OFF", "x = 2"},
      {"$CHECKUNITS OFF", "$CHECKUNITS AUTOOFF", "$AUTOSETUNITS OFF", "x = 2"},
      {"$CHECKUNITS AUTOON", "$AUTOSETUNITS ON", "x = 2"},
      {"$ARRAYS ON", "x = 2"},
      {"$ARRAYS OFF", "x = 2"},
      {"$UPDATEGUESSES", "x = 2"},
      {"$INTEGRALTABLE t:0.5, y", "x = 2"},
      {"$STOPCRITERIA Iter=17 Res=1e-4 Var=1e-6 Time=99", "x = 2"},
      {"$UNITSYSTEM ENG MOLAR RAD BAR F", "x = 2"},
      {"$TABSTOPS 1 3 cm", "x = 2"},
      {"$KEYBOARD EU", "x = 2"},
      {"$INTEGRALAUTOSTEP Vary=3 Min=7 Max=700 Reduce=1e-2 Increase=1e-4 Richardson=ON", "x = 2"},
      {"$INTEGRALAUTOSTEP Fixed=40", "x = 2"},
      {"$TRACE /55 x", "x = 2"},
  };
  for (const std::vector<std::string>& model : models) {
    SCOPED_TRACE(model[0]);
    ResetForNewDocument();
    Solve(model);
    NextDocument();
    EXPECT_EQ(ErrorNo, 0) << Message();
    EXPECT_EQ(Settings(), fresh);
    // The next model is solved as on a fresh start: real y and N, a[1..3].
    EXPECT_NE(Var("y"), nullptr);
    // y and N are two variables, and the DUPLICATE loop up to N = 3 adds a[1], a[2] and a[3],
    // which makes five.
    EXPECT_EQ(MainBlock->NVars, 5);
  }
}

}  // namespace
