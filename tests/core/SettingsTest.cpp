/*
 * Checks the functions that put default values into the global settings records, and the one that
 * copies integration settings out of the preferences. Each test first loads the globals with
 * values that differ from the expected ones, calls one function and reads the fields back, so a
 * field that was skipped shows up. Several settings exist twice, as a Pref and an Active copy, and
 * the tests end by comparing the two. The globals are not put back afterwards, so a test has to
 * set the values it depends on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/BinaryStream.h"
#include "core/Settings.h"
#include "documents/SettingsIO.h"
#include "support/SampleSettings.h"

namespace {

// A format record whose every byte is 0x5A: no field holds its default.
FormatInfoRec ScrambledFormatInfo() {
  // Filling the record through its own reader reaches the stored fields without naming them. A
  // two-byte integer made of this pattern reads 0x5A5A, or 23130, which is unlike the defaults
  // checked below.
  std::vector<Byte> bytes(FormatInfoRecSize, 0x5A);
  BinaryReader r(bytes);
  FormatInfoRec f;
  // The buffer holds exactly one record, so the read has to succeed; a failure is recorded here
  // but the record is still returned.
  EXPECT_TRUE(ReadFormatInfo(r, f));
  return f;
}

}  // namespace

TEST(SettingsDefaults, SetDefaultPreferencesFillsTheFormatRecordAndKeepsTheKeptFields) {
  PrefFormatInfo = ScrambledFormatInfo();
  ActiveFormatInfo = ScrambledFormatInfo();
  // These three fields are meant to survive the call, so they get known values. Only the Pref copy
  // gets them: the Active copy still holds the scrambled ones, and the final comparison passes
  // only if they are carried over too.
  PrefFormatInfo.HiliteComments = 3;
  PrefFormatInfo.ReservedFlag = true;
  PrefFormatInfo.ReservedCount = 77;

  SetDefaultPreferences();

  const FormatInfoRec& f = PrefFormatInfo;
  EXPECT_EQ(f.HiliteTable, 1);
  EXPECT_EQ(f.BoldFunctions, 0);
  EXPECT_FALSE(f.SameCase);
  EXPECT_EQ(f.PrintExactly, 4);
  EXPECT_TRUE(f.AllowEqual);
  EXPECT_EQ(f.BoldKeywords, 0);
  EXPECT_TRUE(f.HideSolution);
  EXPECT_EQ(f.PFontNo, 1);
  EXPECT_EQ(f.PFontSizeNo, 2);
  EXPECT_EQ(f.LineSpaceInd, 0);
  EXPECT_TRUE(f.UseArrayWindow);
  EXPECT_TRUE(f.ShowLocal);
  EXPECT_FALSE(f.ShowSum);
  EXPECT_TRUE(f.ShowSubscripts);
  EXPECT_FALSE(f.RichardsonExtrap);
  EXPECT_TRUE(f.ShowWarnings);
  EXPECT_TRUE(f.WordWrap);
  EXPECT_TRUE(f.ShowLineBreaks);
  EXPECT_FALSE(f.PrintIndentEquations);
  EXPECT_TRUE(f.DoAutoSetUnits);
  EXPECT_FALSE(f.DoThousandsSeparator);
  EXPECT_EQ(f.SFontNo, 0);
  EXPECT_EQ(f.SFontSizeNo, 0);
  EXPECT_EQ(f.TabWidthUnit, 0);
  EXPECT_EQ(f.PlotWidthUnit, 0);
  EXPECT_EQ(f.NFileList, 8);
  EXPECT_EQ(f.PlotWidth, 535);
  EXPECT_EQ(f.PlotHeight, 356);
  EXPECT_EQ(f.PlotLeft, 120);
  EXPECT_EQ(f.PlotTop, 50);
  // The outer parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the commas inside the braces.
  EXPECT_EQ(f.AxisColorNo, (std::array<SmallInt, 4>{0, 0, 0, 0}));
  EXPECT_EQ(f.AxisStyleNo, (std::array<SmallInt, 4>{0, 0, 0, 0}));
  EXPECT_EQ(f.AxisFontNo, (std::array<SmallInt, 4>{0, 0, 0, 0}));
  EXPECT_EQ(f.AxisSizeNo, (std::array<SmallInt, 4>{18, 18, 18, 18}));
  EXPECT_EQ(f.BorderColorNo, 0);
  EXPECT_FALSE(f.BorderPenThick);
  EXPECT_EQ(f.GridLineNo, -1);
  EXPECT_EQ(f.GridLineColorNo, 9);
  EXPECT_EQ(f.MajorTickSize, 5);
  EXPECT_EQ(f.MinorTickSize, 3);
  // These are compared exactly, so the literals need the L suffix: where long double is wider than
  // double, 0.0005 and 0.0005L are different numbers.
  EXPECT_EQ(f.IntegralMinStep, 0.0005L);
  EXPECT_EQ(f.IntegralMaxStep, 0.02L);
  EXPECT_EQ(f.IntegralHalve, 0.001L);
  EXPECT_EQ(f.IntegralDouble, 1E-5L);
  EXPECT_EQ(f.CommentColorNo, (std::array<SmallInt, 2>{1, 2}));
  EXPECT_EQ(f.CommentStyleNo, (std::array<SmallInt, 2>{0, 0}));
  EXPECT_EQ(f.PrintCommentStyleNo, (std::array<SmallInt, 2>{2, 1}));
  EXPECT_EQ(f.HiliteTableColorNo, (std::array<SmallInt, 2>{0, 1}));
  EXPECT_EQ(f.HiliteTableStyleNo, (std::array<SmallInt, 2>{0, 0}));
  EXPECT_TRUE(f.PrintColor);
  EXPECT_FALSE(f.HideSpeedbar);
  EXPECT_FALSE(f.doComplex);
  EXPECT_TRUE(f.Usingj);
  EXPECT_TRUE(f.CopyPlotInColor);
  EXPECT_EQ(f.doBitmapPlotCopy, 2);
  EXPECT_FALSE(f.doPlotCopyPrompt);
  EXPECT_TRUE(f.AutoCheckUnits);
  EXPECT_FALSE(f.DontEnhanceConvergence);
  EXPECT_EQ(f.PrintHiliteTable, (std::array<SmallInt, 2>{0, 2}));
  EXPECT_EQ(f.PlotCopyRes, 0);
  EXPECT_EQ(f.IntegralCutEveryNSteps, -1);
  EXPECT_EQ(f.AutoSaveMinutes, 0);
  EXPECT_EQ(f.ExtraIF, 0);
  EXPECT_EQ(f.ConditionNumberMaxExp, 12);
  EXPECT_EQ(f.KeyVarColorNo, 5);
  EXPECT_EQ(f.KeyVarStyleNo, 1);
  EXPECT_EQ(f.IntegralFixedStep, -0.004L);
  EXPECT_EQ(f.TabWidth, (std::array<Integer, 5>{1890, 28760, 0, 0, 0}));
  EXPECT_EQ(f.Sounds, (std::array<SmallInt, 5>{9, 4, 11, 12, 3}));
  EXPECT_EQ(f.ExtraE, (std::array<Extended, 4>{0, 0, 0, 0}));

  // left as the defaults file gave them
  EXPECT_EQ(f.HiliteComments, 3);
  EXPECT_TRUE(f.ReservedFlag);
  EXPECT_EQ(f.ReservedCount, 77);

  // Compares whole records, so it also covers fields that have no line of their own above.
  EXPECT_EQ(ActiveFormatInfo, PrefFormatInfo);
}

TEST(SettingsDefaults, SetDefaultPreferencesSetsStopCriteriaAndUnitSystemInBothCopies) {
  // The values 1 to 5 differ from the default of the field they land in, in both copies.
  PrefStopCriteria = {1, 2, 3, 4, 5};
  ActiveStopCriteria = {1, 2, 3, 4, 5};
  // as a defaults file that chose radians would leave it
  PrefUnitInfo = SampleUnitInfo();
  ActiveUnitInfo = UnitInfoRec{};
  // The Active copy starts with another unit system than the Pref copy, so their equality at the
  // end must come from the call.
  ActiveUnitInfo.Units = UnitType::Eng;

  SetDefaultPreferences();

  EXPECT_EQ(PrefStopCriteria.ResidTol, 1E-6L);
  EXPECT_EQ(PrefStopCriteria.VarChangeTol, 1E-9L);
  EXPECT_EQ(PrefStopCriteria.Iterations, 250);
  EXPECT_EQ(PrefStopCriteria.logMaxConditionNumber, 12);
  EXPECT_EQ(PrefStopCriteria.Time, 3600);
  EXPECT_EQ(ActiveStopCriteria, PrefStopCriteria);

  EXPECT_EQ(PrefUnitInfo.Units, UnitType::SI);
  EXPECT_EQ(PrefUnitInfo.Specific, SpecificType::Mass);
  EXPECT_EQ(PrefUnitInfo.TUnits, TUnitType::CF);
  EXPECT_EQ(PrefUnitInfo.PUnits, PUnitType::kP);
  EXPECT_EQ(PrefUnitInfo.Trig, TrigType::Degrees);
  EXPECT_EQ(PrefUnitInfo.EUnits, EnergyType::kJoule);
  // degrees again, so the angle factor is that of degrees, not the 1 of radians
  EXPECT_EQ(PrefUnitInfo.RDConv, DegreesRDConv);
  // Ties the constant itself to pi/180, since the line above would also pass with a wrong
  // DegreesRDConv. The cast is there because EXPECT_NEAR works in double.
  EXPECT_NEAR(static_cast<double>(PrefUnitInfo.RDConv), 0.017453292519943295, 1e-17);
  // The extra data is not a default: it must come through the call unchanged.
  EXPECT_EQ(PrefUnitInfo.ExtraU, SampleUnitInfo().ExtraU);
  EXPECT_EQ(ActiveUnitInfo, PrefUnitInfo);
}

TEST(SettingsDefaults, RDConvFollowsTheAngleUnit) {
  UnitInfoRec u;
  u.Trig = TrigType::Radians;
  // 5 is neither of the two factors, so the first check fails if the function leaves the field
  // alone.
  u.RDConv = 5;
  SetRDConvFromTrig(u);
  EXPECT_EQ(u.RDConv, 1.0L);
  u.Trig = TrigType::Degrees;
  SetRDConvFromTrig(u);
  EXPECT_EQ(u.RDConv, DegreesRDConv);
}

TEST(SettingsDefaults, FallbackDefaultVarInfoCoversAll26LettersInBothCopies) {
  // The changed entries include the first letter in one copy and the last in the other, so a loop
  // that starts late, stops early or handles one copy only is caught.
  PrefDefaultVarInfo[4].Guess = 7;
  PrefDefaultVarInfo[25].Units = "kPa";
  ActiveDefaultVarInfo[0].DisplayF = {2, 5};
  ActiveDefaultVarInfo[13].Lower = 0;

  SetFallbackDefaultVarInfo();

  for (int i = 0; i < DefaultVarInfoCount; ++i) {
    SCOPED_TRACE(static_cast<char>('A' + i));
    const DefaultVarInfoRec& d = PrefDefaultVarInfo[i];
    EXPECT_EQ(d.Guess, 1.0L);
    // These limits lie far beyond the range of double, which ends near 1.8E+308, so they exist
    // only as wide long doubles. A detour through double would make them infinite.
    EXPECT_EQ(d.Lower, -1E+3999L);
    EXPECT_EQ(d.Upper, 1E+3999L);
    EXPECT_EQ(d.DisplayF.Style, 3);
    EXPECT_EQ(d.DisplayF.Digits, 3);
    EXPECT_TRUE(d.Units.empty());
  }
  EXPECT_EQ(ActiveDefaultVarInfo, PrefDefaultVarInfo);
}

TEST(SettingsDefaults, DefaultVarInfoIndexByFirstCharacter) {
  struct Case { char c; int index; };
  // Upper and lower case give the same index, for example 'T' - 'A' = 84 - 65 = 19. Characters
  // that are not letters A to Z fall back to entry 0, the one of 'A'. '\xC4' is negative where
  // char is signed, so plain subtraction would index before the array.
  for (Case k : {Case{'A', 0}, Case{'a', 0}, Case{'T', 19}, Case{'t', 19}, Case{'Z', 25},
                 Case{'z', 25}, Case{'@', 0}, Case{'_', 0}, Case{'\xC4', 0}}) {
    EXPECT_EQ(DefaultVarInfoIndex(k.c), k.index) << k.c;
  }
}

TEST(SettingsDefaults, CurveFitDefaultsReplaceEveryField) {
  // The fields set here get values other than their defaults, so the checks after the call prove
  // that they were written.
  CurveFitInfo.Button = 5;
  CurveFitInfo.PolyOrder = 4;
  CurveFitInfo.doLegend = false;
  CurveFitInfo.CopyToClip = true;
  CurveFitInfo.UserEqn = "y = a*x^b";
  CurveFitInfo.MaxIt = 7;
  CurveFitInfo.Iters = 6;
  CurveFitInfo.Tol = 0.5;
  CurveFitInfo.Extra1 = 1;
  CurveFitInfo.Extra2 = 2;

  SetCurveFitDefaults();

  EXPECT_EQ(CurveFitInfo.Button, 1);
  EXPECT_EQ(CurveFitInfo.PolyOrder, 1);
  EXPECT_TRUE(CurveFitInfo.doLegend);
  EXPECT_FALSE(CurveFitInfo.CopyToClip);
  EXPECT_TRUE(CurveFitInfo.UserEqn.empty());
  EXPECT_EQ(CurveFitInfo.MaxIt, 100);
  EXPECT_EQ(CurveFitInfo.Iters, 0);
  EXPECT_EQ(CurveFitInfo.Tol, 1E-4L);
  EXPECT_EQ(CurveFitInfo.UserEqnHndl, nullptr);
  EXPECT_EQ(CurveFitInfo.Extra1, 0);
  EXPECT_EQ(CurveFitInfo.Extra2, 0);
}

TEST(SettingsDefaults, IntegralSettingsComeFromThePreferenceFields) {
  IntegralStepInfo = IntegralStepInfoRec{};
  // This flag is set against the preference below, which is false. It must still be true at the
  // end: the call copies the step settings but leaves Richardson extrapolation as it was.
  IntegralStepInfo.RichardsonExtrap = true;
  PrefFormatInfo.IntegralCutEveryNSteps = 25;
  PrefFormatInfo.IntegralMinStep = 0.001L;
  PrefFormatInfo.IntegralMaxStep = 0.1L;
  PrefFormatInfo.IntegralHalve = 0.01L;
  PrefFormatInfo.IntegralDouble = 1E-6L;
  PrefFormatInfo.IntegralFixedStep = 0.01L;
  PrefFormatInfo.RichardsonExtrap = false;

  CopyPreferencesToIntegralSettings();

  EXPECT_EQ(IntegralStepInfo.IntegralCutEveryNSteps, 25);
  EXPECT_EQ(IntegralStepInfo.IntegralMinStep, 0.001L);
  EXPECT_EQ(IntegralStepInfo.IntegralMaxStep, 0.1L);
  EXPECT_EQ(IntegralStepInfo.IntegralHalve, 0.01L);
  EXPECT_EQ(IntegralStepInfo.IntegralDouble, 1E-6L);
  EXPECT_EQ(IntegralStepInfo.IntegralFixedStep, 0.01L);
  EXPECT_TRUE(IntegralStepInfo.RichardsonExtrap);
}
