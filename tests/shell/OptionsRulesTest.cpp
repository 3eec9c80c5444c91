/*
 * Checks the rules that turn option settings into text and text back into settings. One half
 * writes macro lines from records such as UnitInfoRec and StopCriteriaRec and feeds the words
 * after the keyword to the matching reader, which must rebuild the same values. The other half
 * passes typed entries to the page functions, which convert them and report a refusal through
 * their return value. A refused tab or plot entry must leave the target as it was, while the stop
 * criteria and integration pages keep what was stored before the failing entry.
 */
#include <gtest/gtest.h>

#include "core/Separators.h"
#include "core/Settings.h"
#include "shell/OptionsRules.h"

namespace {

// RDConv is not filled in here. The round trip below checks it separately, because it follows from
// the trig word and has no word of its own in the line.
UnitInfoRec Units(UnitType system, TUnitType t, PUnitType p, SpecificType basis, TrigType trig, EnergyType e) {
  UnitInfoRec u;
  u.Units = system;
  u.TUnits = t;
  u.PUnits = p;
  u.Specific = basis;
  u.Trig = trig;
  u.EUnits = e;
  return u;
}

TEST(OptionsRules, UnitSystemLinesNameEveryWordWithItsBlankAndReadBack) {
  struct Case {
    // One enum value stands for a pair of words and the system picks between them: CF is C or F,
    // KR is K or R, baratm is bar or atm. The energy word is written in the SI lines only.
    UnitInfoRec u;
    const char* line;
  } cases[] = {
      {Units(UnitType::SI, TUnitType::KR, PUnitType::baratm, SpecificType::Molar, TrigType::Radians,
             EnergyType::kJoule),
       "UNITS K bar MOLAR RAD KJ "},
      {Units(UnitType::Eng, TUnitType::CF, PUnitType::kP, SpecificType::Mass, TrigType::Degrees, EnergyType::kJoule),
       "UNITS F psia MASS DEG "},
      {Units(UnitType::Eng, TUnitType::KR, PUnitType::baratm, SpecificType::Mass, TrigType::Degrees,
             EnergyType::kJoule),
       "UNITS R atm MASS DEG "},
      {Units(UnitType::SI, TUnitType::CF, PUnitType::Pa, SpecificType::Mass, TrigType::Degrees, EnergyType::Joule),
       "UNITS C Pa MASS DEG J "},
      {Units(UnitType::SI, TUnitType::CF, PUnitType::MPa, SpecificType::Mass, TrigType::Degrees, EnergyType::kJoule),
       "UNITS C MPa MASS DEG KJ "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnitSystemMacroLine(c.u), c.line);
    // The macro reader gets the words after the keyword and rebuilds the settings.
    UnitInfoRec read = Units(UnitType::SI, TUnitType::CF, PUnitType::kP, SpecificType::Mass, TrigType::Degrees,
                             EnergyType::kJoule);
    // An English line carries no energy word, so the reader cannot learn it; the expected value is
    // put in beforehand to keep the comparison below fair.
    if (c.u.Units == UnitType::Eng) read.EUnits = c.u.EUnits;
    // Six characters are dropped, the five letters of UNITS and the blank after it, because the
    // reader takes the words without the keyword.
    ApplyUnitsMacroWords(std::string(c.line).substr(6), read);
    EXPECT_EQ(read.Units, c.u.Units) << c.line;
    EXPECT_EQ(read.TUnits, c.u.TUnits) << c.line;
    EXPECT_EQ(read.PUnits, c.u.PUnits) << c.line;
    EXPECT_EQ(read.Specific, c.u.Specific) << c.line;
    EXPECT_EQ(read.Trig, c.u.Trig) << c.line;
    EXPECT_EQ(read.EUnits, c.u.EUnits) << c.line;
    EXPECT_EQ(read.RDConv, c.u.Trig == TrigType::Radians ? 1 : DegreesRDConv) << c.line;
  }
  // The last word wins; words it does not know are ignored.
  UnitInfoRec u;
  ApplyUnitsMacroWords("f psia SI mass deg KJ", u);
  EXPECT_EQ(u.Units, UnitType::SI);
}

TEST(OptionsRules, StopCritLineIsReadBackByTheMacroWords) {
  StopCriteriaRec s;
  s.Iterations = 250;
  s.Time = 3600;
  s.ResidTol = 1.5E-7L;
  s.VarChangeTol = 1E-9L;
  const std::string line = StopCritMacroLine(s);
  // rfind with start 0 equals 0 only if the line begins with this text. The digits after Res= are
  // left open here and checked by value after reading back.
  EXPECT_EQ(line.rfind("StopCrit  It=250  Time=3600  Res=", 0), 0u) << line;
  EXPECT_NE(line.find("  Var="), std::string::npos);
  StopCriteriaRec read;
  // The starting values differ from those in the line, so a word that was not read shows up as a
  // wrong number.
  read.Iterations = 1;
  read.Time = 1;
  read.ResidTol = read.VarChangeTol = 0.5L;
  ApplyStopCritMacroWords(line.substr(9), read);
  EXPECT_EQ(read.Iterations, 250);
  EXPECT_EQ(read.Time, 3600);
  // The tolerances are about 1E-5 of the value or finer, which leaves room for the digits lost
  // when a number is written as text.
  EXPECT_NEAR(double(read.ResidTol), 1.5E-7, 1E-12);
  EXPECT_NEAR(double(read.VarChangeTol), 1E-9, 1E-14);
  // Other words and values that do not read change nothing.
  StopCriteriaRec kept = read;
  // ITER is not the key It=, abc is not a number, and Res= has no value after it, so the three
  // cases together must leave the record equal to read.
  ApplyStopCritMacroWords("ITER 100 It= abc Res=", kept);
  EXPECT_EQ(kept, read);
  // A blank may stand between the key and its value, although the written line has none there.
  ApplyStopCritMacroWords("It= 100 Time= 60 Res= 1E-8 Var= 1E-10", kept);
  EXPECT_EQ(kept.Iterations, 100);
  EXPECT_EQ(kept.Time, 60);
  EXPECT_EQ(kept.ResidTol, 1E-8L);
}

TEST(OptionsRules, PrintSetupAndMergeLines) {
  // A copy count of 0 is written as 1.
  EXPECT_EQ(PrintSetupMacroLine("PDF", false, 0), "PRINTSETUP  PRINTER='PDF'  ORIENTATION=PORTRAIT  COPIES=1");
  EXPECT_EQ(PrintSetupMacroLine("Office", true, 3), "PRINTSETUP  PRINTER='Office'  ORIENTATION=LANDSCAPE  COPIES=3");
  // The name alone has 300 characters, yet the finished line is held to 255.
  EXPECT_EQ(PrintSetupMacroLine(std::string(300, 'p'), false, 2).size(), 255u);
  EXPECT_EQ(MergeMacroLine("/models/pump.zov", 120), "Merge /models/pump.zov  /120");
}

TEST(OptionsRules, EnglishKeepsOnlyPsiaAndAtm) {
  // English has two pressure units, so MPa falls to baratm and Pa to kP. The way back does not
  // restore the first choice: MPa goes to atm and then to bar.
  for (auto [from, english] : {std::pair{PUnitType::MPa, PUnitType::baratm}, {PUnitType::baratm, PUnitType::baratm},
                               {PUnitType::Pa, PUnitType::kP}, {PUnitType::kP, PUnitType::kP}}) {
    UnitInfoRec u;
    u.PUnits = from;
    u.EUnits = EnergyType::Joule;
    SwitchUnitSystem(u, UnitType::Eng);
    EXPECT_EQ(u.PUnits, english);
    EXPECT_EQ(u.EUnits, EnergyType::kJoule);
    SwitchUnitSystem(u, UnitType::SI);
    EXPECT_EQ(u.PUnits, english);  // atm comes back as bar
  }
}

TEST(OptionsRules, TabStopsInCentimetresAndInches) {
  std::array<Integer, 5> w{};
  // The second argument is the unit, 1 for centimetres and 2 for inches, and the third the pixels
  // per inch. Stops are stored in hundredths of a pixel: 0.5 cm is 0.5 / 2.54 * 96 = 18.90 pixels,
  // stored as 1890. Unused places are 0.
  ASSERT_TRUE(ReadTabStops("0.5 1 2 3", 1, 96, w));
  EXPECT_EQ(w, (std::array<Integer, 5>{1890, 3780, 7559, 11339, 0}));
  EXPECT_EQ(TabStopsText(w, 1, 96), "0.50 1.00 2.00 3.00");
  EXPECT_EQ(TabStopsText(w, 2, 96), "0.20 0.39 0.79 1.18");
  ASSERT_TRUE(ReadTabStops("  ", 2, 96, w));
  EXPECT_EQ(w, (std::array<Integer, 5>{3782, 0, 0, 0, 0}));  // one stop at 0.394 in
  ASSERT_TRUE(ReadTabStops("1 2 3 4 5 6", 2, 96, w));
  // Five places exist, so the sixth entry is dropped without a failure; the fifth is 5 * 96 * 100
  // = 48000.
  EXPECT_EQ(w[4], 48000);
  const auto before = w;
  // The first entry of "1 x" reads well, yet nothing of it is stored: the array changes only when
  // the whole text is good.
  for (const char* bad : {"1 x", "-1", "1e"}) {
    EXPECT_FALSE(ReadTabStops(bad, 2, 96, w)) << bad;
    EXPECT_EQ(w, before);
  }
  // Under the decimal comma a "," in a stop is its decimal mark.
  const char heldDecimal = DecimalSeparator, heldList = ListSeparator;
  DecimalSeparator = ',';
  ListSeparator = ';';
  ASSERT_TRUE(ReadTabStops("0,5;1", 1, 96, w));
  EXPECT_EQ(w[0], 1890);
  EXPECT_EQ(w[1], 3780);
  EXPECT_EQ(TabStopsText(w, 1, 96), "0,50 1,00");
  DecimalSeparator = heldDecimal;
  ListSeparator = heldList;
}

TEST(OptionsRules, PlotSizesOutside50To32000PixelsAreRefused) {
  Integer px = 535;
  EXPECT_FALSE(ReadPlotSize("0.2", 2, 96, 1, px));  // about 19 pixels
  // 400 inches at 96 pixels per inch is 38400 pixels, above the upper limit.
  EXPECT_FALSE(ReadPlotSize("400", 2, 96, 1, px));
  EXPECT_FALSE(ReadPlotSize("wide", 2, 96, 1, px));
  EXPECT_EQ(px, 535);
  ASSERT_TRUE(ReadPlotSize("5", 2, 96, 1, px));
  EXPECT_EQ(px, 480);
  // The fourth argument multiplies the size: 2.54 cm is one inch, 96 pixels, and twice that is
  // 192.
  ASSERT_TRUE(ReadPlotSize("2.54", 1, 96, 2, px));
  EXPECT_EQ(px, 192);
  EXPECT_EQ(PlotSizeText(480, 2, 96, 1), "5.00");
  EXPECT_EQ(PlotSizeText(480, 1, 96, 1), "12.70");
}

TEST(OptionsRules, StopCriteriaEntriesAreCheckedInOrderAndStoredUpToTheFirstFailure) {
  struct Case {
    // The texts stand in the order iterations, residual, variable change, time, and failed is the
    // place of the first bad one, or -1. Iterations must be whole and 40000 is too many, while
    // 32760 passes; a residual of 1 passes, but 0 and 1.5 do not.
    StopCriteriaTexts t;
    Integer failed;
  } cases[] = {
      {{"0", "1e-6", "1e-9", "60"}, 0},       {{"40000", "1e-6", "1e-9", "60"}, 0},
      {{"2.5", "1e-6", "1e-9", "60"}, 0},     {{"100", "1.5", "1e-9", "60"}, 1},
      {{"100", "0", "1e-9", "60"}, 1},        {{"100", "1", "abc", "60"}, 2},
      {{"100", "1", "1e-9", "0"}, 3},         {{"32760", "1", "1", "1"}, -1},
  };
  for (const Case& c : cases) {
    StopCriteriaRec s;
    EXPECT_EQ(ApplyStopCriteriaTexts(c.t, s), c.failed) << c.t.Iterations << " " << c.t.Residual;
  }
  StopCriteriaRec s;
  // The variable change of 2 fails at place 2. The time of 60 would be valid but comes later, so
  // it keeps its default.
  EXPECT_EQ(ApplyStopCriteriaTexts({"100", "1", "2", "60"}, s), 2);
  EXPECT_EQ(s.Iterations, 100);
  EXPECT_EQ(s.ResidTol, 1);
  EXPECT_EQ(s.VarChangeTol, StopCriteriaRec().VarChangeTol);
  EXPECT_EQ(s.Time, StopCriteriaRec().Time);
}

TEST(OptionsRules, IntegrationPageLoadsAndStoresTheStepSettings) {
  IntegralStepInfoRec s;  // varying step of 1/250, steps 50 to 2000
  IntegrationTexts t = IntegrationTextsOf(s);
  EXPECT_FALSE(t.FixedStep);
  EXPECT_EQ(t.FixedSteps, 250);
  EXPECT_EQ(t.MinSteps, 50);
  EXPECT_EQ(t.MaxSteps, 2000);
  t.Halve = "1e-4";
  t.Double = "1e-3";
  EXPECT_EQ(ApplyIntegrationTexts(t, s), 1);  // doubling above halving
  EXPECT_EQ(s.IntegralHalve, 1E-4L);
  t.Double = "1e-5";
  t.MinSteps = 100;
  EXPECT_EQ(ApplyIntegrationTexts(t, s), -1);
  // Counts and step sizes are reciprocal, so the smallest number of steps gives the largest step:
  // 100 steps make 1/100.
  EXPECT_EQ(s.IntegralMaxStep, 1.0L / 100);
  // A negative fixed step marks the varying step; a positive one, as 1/400 below, marks a fixed
  // step.
  EXPECT_LT(s.IntegralFixedStep, 0);
  t.FixedStep = true;
  t.FixedSteps = 400;
  t.Halve = "junk";  // not read with a fixed step
  EXPECT_EQ(ApplyIntegrationTexts(t, s), -1);
  EXPECT_EQ(s.IntegralFixedStep, 1.0L / 400);
  EXPECT_TRUE(IntegrationTextsOf(s).FixedStep);
  // A step of 0 has no reciprocal, so the page must fall back to counts of its own.
  s.IntegralMinStep = 0;
  s.IntegralMaxStep = 0;
  t = IntegrationTextsOf(s);
  EXPECT_EQ(t.MinSteps, 5);
  EXPECT_EQ(t.MaxSteps, 50);  // the minimum, within the spin's range
}

}  // namespace
