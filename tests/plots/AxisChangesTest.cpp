/*
 * Checks how the entries of the axis dialog reach a plot: the typed texts are validated, written
 * into the curves that share the axis, and recorded as a macro line. The fixture builds four
 * curves on different scales inside a known plot rectangle, so expected values and pixels can be
 * worked out by hand. Questions and macro lines are captured in vectors instead of being shown or
 * stored. The later tests check the mapping between values and pixels, and how texts and objects
 * inside the plot move once the first curve holds new limits. Macro hook and compiler model are
 * global, so TearDown has to undo both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "diagram/records/PlotObjects.h"
#include "plots/AxisChanges.h"
#include "support/CompilerFixture.h"
#include "support/MainVariables.h"

namespace {

class AxisChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MacroRecording = true;
    MacroMemoAddHook = [this](const std::string& line) { macro.push_back(line); };
    // Plot rectangle 100..500 across, 400 (bottom) .. 100 (top).
    work.H0 = 100;
    work.HMax = 500;
    work.V0 = 400;
    work.VMax = 100;
    work.PlotWInfo.PlotClipRect = {100, 100, 500, 400};
    work.Lists = &rec;
    // The arguments are the X and Y scale: X 1 is the lower axis and 2 the upper, Y 1 the left and
    // 2 the right. Each of the other three curves shows whether a change to one axis spreads to
    // it.
    first = Curve(1, 1);
    lowerX = Curve(1, 1);
    upperX = Curve(2, 1);
    rightY = Curve(1, 2);
    // Taken after the curves are appended, so that the working copy starts at the filled list.
    work.PlotWInfo.FirstPlotInfo = rec.PlotWInfo.FirstPlotInfo;
    // The answer is read when the question is asked, so a test can change answerYes after SetUp.
    ask = [this](const std::string& q) {
      questions.push_back(q);
      return answerYes;
    };
    // A main block that knows XMAX; another block is current, as when the
    // Solution window shows a module.
    StartCompilerModel();
    for (const char* name : {"A", "B", known.c_str()}) InsertVariableName(*MainBlock, AddMainVariable(name));
    module = FindOrAddBlock("PUMPS");
    // Variables made by the dialog must go to the main block even though this one is current; a
    // test counts that it stays empty.
    CurrentBlock = module;
  }
  void TearDown() override {
    MacroRecording = false;
    // The hook captures this fixture and would point to a dead object if it stayed set.
    MacroMemoAddHook = nullptr;
    EndCompilerModel();
  }
  PlotInfoRec* Curve(SmallInt xScale, SmallInt yScale) {
    auto* c = new PlotInfoRec;
    c->XScale = xScale;
    c->YScale = yScale;
    // Index 0 is the X scale and 1 the Y scale, here as in the other per-curve arrays. Both ranges
    // start out ending at 10, which is how later checks recognise an untouched curve.
    c->MaxV[0] = c->MaxV[1] = 10;
    rec.AppendCurve(c);
    return c;
  }
  // The lower X axis of the first curve, limits 0..10 typed, interval 2.5.
  AxisDialogState XState() {
    AxisDialogState s;
    s.AxisNo = 1;
    s.Curve = first;
    s.MinText = "0";
    s.MaxText = "20";
    s.IntervalText = "2.5";
    s.MinModified = s.MaxModified = true;
    s.MinorText = "4";
    s.SizeText = "12";
    s.DigitText = "3";
    s.Bold = true;
    s.ColorIndex = 2;
    return s;
  }
  AxisEntry Apply(AxisDialogState& s) {
    return ApplyAxisChanges(s, work, ask, "Plot 1");
  }

  MultiplePlotRec rec;
  PlotWorkingCopy work;
  PlotInfoRec *first = nullptr, *lowerX = nullptr, *upperX = nullptr, *rightY = nullptr;
  AxisQuestion ask;
  BlockRec* module = nullptr;
  std::string known = "XMAX";
  bool answerYes = false;
  std::vector<std::string> questions;
  std::vector<std::string> macro;
};

TEST_F(AxisChangesTest, ApplyWritesTheAxisIntoItsCurvesAndRecordsTheMacroLine) {
  AxisDialogState s = XState();
  s.SameFont = true;
  s.Angle = 45;
  // Set to a different value beforehand, to show that the shared font spreads size and colour to
  // all four axes but not the angle.
  work.PlotWInfo.Angle[2] = 90;
  ASSERT_EQ(Apply(s), AxisEntry::None);
  EXPECT_EQ(first->MaxV[0], 20);
  EXPECT_EQ(first->Interval[0], 2.5);
  // The range divided by the interval: 20 / 2.5 = 8.
  EXPECT_EQ(first->MajorTicks[0], 8);
  EXPECT_EQ(first->MinorTicks[0], 4);
  EXPECT_EQ(first->Style[0], 1);
  EXPECT_EQ(first->PlotDigits[0], 3);
  // Lower-X curves follow the first; the upper-X one keeps its own scale.
  EXPECT_EQ(lowerX->MaxV[0], 20);
  EXPECT_EQ(rightY->MaxV[0], 20);
  EXPECT_EQ(upperX->MaxV[0], 10);
  for (Integer a = 0; a < 4; ++a) {
    EXPECT_EQ(work.PlotWInfo.AxisSizeNo[a], 12) << a;
    EXPECT_EQ(work.PlotWInfo.AxisColorNo[a], 2) << a;
  }
  EXPECT_EQ(work.PlotWInfo.Angle[1], 45);
  EXPECT_EQ(work.PlotWInfo.Angle[2], 90);
  ASSERT_EQ(macro.size(), 1u);
  EXPECT_EQ(macro[0], "ModifyAxis X Name='Plot 1' Min=0 Max=20 Int=2.5 Size=12 Style=Bold Color=Red Linear Format=F3");
}

TEST_F(AxisChangesTest, LeftYLimitsReachTheRightYCurvesOnlyWithTheSameScale) {
  // The order matters, as both rounds use the same curves: once the shared scale has written 20
  // into rightY, the check for an untouched 10 could no longer pass.
  for (const bool sameScale : {false, true}) {
    AxisDialogState s = XState();
    s.AxisNo = 2;
    s.SameScale = sameScale;
    ASSERT_EQ(Apply(s), AxisEntry::None);
    EXPECT_EQ(first->MaxV[1], 20);
    EXPECT_EQ(lowerX->MaxV[1], 20);
    // This curve differs only in its X scale; it is on the left Y axis and so takes the change.
    EXPECT_EQ(upperX->Interval[1], 2.5);
    EXPECT_EQ(rightY->MaxV[1], sameScale ? 20 : 10) << sameScale;
    EXPECT_EQ(first->MaxV[0], 10);
  }
}

TEST_F(AxisChangesTest, ApplyWithoutACurveTouchesNothing) {
  AxisDialogState s = XState();
  s.Curve = nullptr;
  EXPECT_EQ(Apply(s), AxisEntry::NoCurve);
  for (const PlotInfoRec* c : {first, lowerX, upperX, rightY}) EXPECT_EQ(c->MaxV[0], 10);
  // The dialog holds size 12, so the 0 shows that the fonts are left alone too, not only the
  // curves.
  EXPECT_EQ(work.PlotWInfo.AxisSizeNo[1], 0);
  EXPECT_TRUE(macro.empty());
}

TEST_F(AxisChangesTest, RejectedEntriesEndApplyWithoutAMacroLine) {
  struct Case {
    const char* what;
    void (*edit)(AxisDialogState&);
    AxisEntry rejected;
  };
  // Each edit spoils one field of an otherwise valid state, so the result names the field that was
  // refused.
  const Case cases[] = {
      {"interval equal to the range", [](AxisDialogState& s) { s.IntervalText = "20"; }, AxisEntry::Interval},
      {"zero interval", [](AxisDialogState& s) { s.IntervalText = "0"; }, AxisEntry::Interval},
      {"negative interval", [](AxisDialogState& s) { s.IntervalText = "-1"; }, AxisEntry::Interval},
      {"maximum not above minimum", [](AxisDialogState& s) { s.MaxText = "0"; }, AxisEntry::Maximum},
      {"empty minimum", [](AxisDialogState& s) { s.MinText = ""; }, AxisEntry::Minimum},
      {"negative minor divisions", [](AxisDialogState& s) { s.MinorText = "-1"; }, AxisEntry::MinorDivisions},
      {"minor divisions not a number", [](AxisDialogState& s) { s.MinorText = "two"; }, AxisEntry::MinorDivisions},
      {"size zero", [](AxisDialogState& s) { s.SizeText = "0"; }, AxisEntry::Size},
  };
  for (const Case& c : cases) {
    macro.clear();
    AxisDialogState s = XState();
    c.edit(s);
    EXPECT_EQ(Apply(s), c.rejected) << c.what;
    EXPECT_TRUE(macro.empty()) << c.what;
  }
  // Only the maximum checks the order: a minimum above the old maximum is taken.
  AxisDialogState s = XState();
  s.MaxModified = false;
  s.MinText = "15";
  // A hidden interval is not checked, which leaves the limits alone to decide the result.
  s.IntervalVisible = false;
  EXPECT_EQ(Apply(s), AxisEntry::None);
  EXPECT_EQ(first->MinV[0], 15);
}

TEST_F(AxisChangesTest, LogarithmicMinimumAtOrBelowZeroBecomesOneThousandth) {
  AxisDialogState s = XState();
  s.Linear = false;
  s.LogTicks = true;
  s.MinText = "-3";
  s.IntervalVisible = false;
  s.IntervalText = "junk";
  // With the interval hidden its text "junk" is neither read nor refused, and the curve keeps this
  // 7.
  first->Interval[0] = 7;
  ASSERT_EQ(Apply(s), AxisEntry::None);
  EXPECT_EQ(first->LogLinear[0], 1);
  EXPECT_DOUBLE_EQ(static_cast<double>(first->MinV[0]), 0.001);
  EXPECT_EQ(first->Interval[0], 7);
  // The macro line repeats the typed texts, so it shows -3 and "junk" although the curve holds
  // 0.001 and 7.
  EXPECT_EQ(macro.back(), "ModifyAxis X Name='Plot 1' Min=-3 Max=20 Int=junk Size=12 Style=Bold Color=Red Log "
                          "Ticks239=ON Format=F3");
}

TEST_F(AxisChangesTest, AVariableNameLinksTheLimitAfterAskingAboutAnUnknownOne) {
  AxisDialogState s = XState();
  s.MinText = "Lowest";
  // An earlier link on the lower X minimum; the refused name below has to clear it rather than
  // leave the axis tied to variable 5.
  work.PlotWInfo.MinMaxVarNo[3] = 5;
  EXPECT_EQ(Apply(s), AxisEntry::Minimum);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "Variable Lowest does not exist.  Do you want to allocate variable Lowest to be the minimum for this "
            "scale?  (If so, be sure to set Lowest to a value in the Equations window.)");
  EXPECT_EQ(work.PlotWInfo.MinMaxVarNo[3], 0);

  EXPECT_EQ(FindMainVariable("Lowest"), 0) << "nothing is made without a Yes";

  // Yes makes the variable in the main block, unknown until it has a value.
  answerYes = true;
  EXPECT_EQ(Apply(s), AxisEntry::None);
  const Integer lowest = FindMainVariable("Lowest");
  ASSERT_GT(lowest, 0);
  EXPECT_EQ(work.PlotWInfo.MinMaxVarNo[3], lowest);
  EXPECT_EQ(MainBlock->Variable[lowest]->Value, -9999);
  EXPECT_EQ(CurrentBlock, module);
  EXPECT_EQ(module->NVars, 0);

  // A known name links without a question; the upper X axis takes no names.
  questions.clear();
  s.MinText = "0";
  s.MaxText = "xmax";
  EXPECT_EQ(Apply(s), AxisEntry::None);
  // XMAX was the third variable added in SetUp, and "xmax" finds it without regard to case. Slot 4
  // is the maximum of the lower X axis, next to its minimum in slot 3.
  EXPECT_EQ(work.PlotWInfo.MinMaxVarNo[4], 3);
  EXPECT_TRUE(questions.empty());
  // A name the equations could not use is refused before any question.
  s.MaxText = "X MAX";
  EXPECT_EQ(Apply(s), AxisEntry::Maximum);
  EXPECT_EQ(work.PlotWInfo.MinMaxVarNo[4], 0);
  EXPECT_TRUE(questions.empty());
  // Back to a number, so that only the minimum can be refused. "Lowest" exists by now, which shows
  // that the upper X axis refuses known names as well.
  s.MaxText = "20";
  s.AxisNo = 0;
  s.Curve = upperX;
  s.MinText = "Lowest";
  EXPECT_EQ(Apply(s), AxisEntry::Minimum);
  EXPECT_TRUE(questions.empty());
}

TEST_F(AxisChangesTest, MacroLineOfTheUpperXAxisKeepsTwoBlanks) {
  AxisDialogState s;
  s.AxisNo = 0;
  s.ShowScale = false;
  s.Italic = true;
  s.Grid = true;
  work.PlotWInfo.AutoAxisScaling[0] = true;
  work.PlotWInfo.AxisSizeNo[0] = 9;
  // The upper X axis has no letter to print, which leaves the blanks on both sides of it.
  // Automatic scaling replaces Min, Max and Int.
  EXPECT_EQ(ModifyAxisMacroLine(s, work.PlotWInfo, "P", "Black"),
            "ModifyAxis  Name='P' AutoScale Size=9 Style=Italic Color=Black Linear Grids=ON ShowScale=OFF");
  // A name of 300 characters would make the line longer than 255, where it is cut.
  EXPECT_EQ(ModifyAxisMacroLine(s, work.PlotWInfo, std::string(300, 'n'), "Black").size(), 255u);
}

TEST_F(AxisChangesTest, PixelsStayWithinTheSixteenBitRange) {
  // Halfway along 0..10 is halfway across the rectangle: 100 + 0.5 * (500 - 100) = 300.
  EXPECT_EQ(MapValueToPixel(work, 1, 5, 0, 10), 300);
  EXPECT_EQ(MapValueToPixel(work, 1, 1e30, 0, 10), 32600);
  // The bottom pixel 400 is greater than the top pixel 100, so a value far below the minimum ends
  // at the positive limit.
  EXPECT_EQ(MapValueToPixel(work, 3, -1e30, 0, 10), 32600);  // Y grows upward
  EXPECT_EQ(MapValueToPixel(work, 2, 1e30, 0, 10), -32600);
  // The way back: (400 - 250) / (400 - 100) = 0.5, and half of 0..30 is 15.
  EXPECT_DOUBLE_EQ(static_cast<double>(MapPixelToValue(work, 2, 250, 0, 30)), 15.0);
}

TEST_F(AxisChangesTest, TextsInsideThePlotFollowTheNewScale) {
  auto add = [this](SmallRect r) {
    rec.PlotTextList.push_back(std::make_unique<PlotTextRec>());
    rec.PlotTextList.back()->theRect = r;
  };
  add({200, 150, 220, 160});  // at x = 2.5
  add({50, 150, 70, 160});    // left of the plot: stays
  add({300, 150, 340, 160});  // x = 5 -> the right edge: moved back to end there
  // The limits before the change, by axis. They are passed in because the curve already holds the
  // new ones when the mapping runs.
  const Extended holdMin[4] = {0, 0, 0, 0}, holdMax[4] = {10, 10, 10, 10};
  first->MaxV[0] = 5;
  MapPlotText(work, 1, holdMin, holdMax);
  // Pixel 200 was x = 2.5, which on 0..5 lies at 100 + 0.5 * 400 = 300. Only the position follows
  // the scale; the width of 20 stays.
  EXPECT_EQ(rec.PlotTextList[0]->theRect, (SmallRect{300, 150, 320, 160}));
  EXPECT_EQ(rec.PlotTextList[1]->theRect, (SmallRect{50, 150, 70, 160}));
  // Starting at 500 the text would run to 540, past the right edge, so it is moved back by its
  // width of 40.
  EXPECT_EQ(rec.PlotTextList[2]->theRect, (SmallRect{460, 150, 500, 160}));

  // Y: a text at y = 10/3 on 0..10 goes to 200 on 0..5.
  rec.PlotTextList[0]->theRect = {300, 300, 320, 310};
  first->MaxV[1] = 5;
  MapPlotText(work, 2, holdMin, holdMax);
  EXPECT_EQ(rec.PlotTextList[0]->theRect, (SmallRect{300, 200, 320, 210}));
}

TEST_F(AxisChangesTest, ObjectsStretchWithTheScaleUntilOneLiesOutside) {
  auto add = [this](SmallRect r, bool locked, PlotObjecttype type = PBox) {
    rec.PlotObjectList.push_back(std::make_unique<PlotObjectRec>());
    PlotObjectRec& o = *rec.PlotObjectList.back();
    o.theRect = r;
    o.Locked = locked;
    o.ObjectType = type;
    // The pointer stays good while the list grows, since the list holds the records through
    // unique_ptr and moves only those.
    return &o;
  };
  PlotObjectRec* poly = add({300, 150, 340, 200}, false, PPolyLine);
  poly->NPts = 2;
  poly->Pts = {{300, 150}, {340, 200}};
  add({700, 700, 720, 720}, true);   // locked: skipped, the walk goes on
  add({300, 150, 340, 200}, false);  // moved
  add({700, 700, 720, 720}, false);  // outside the clip: the walk ends
  add({300, 150, 340, 200}, false);  // not moved
  const Extended holdMin[4] = {0, 0, 0, 0}, holdMax[4] = {10, 10, 10, 10};
  first->MaxV[0] = 20;
  MapPlotObjects(work, 1, holdMin, holdMax);
  // Both edges are mapped, so unlike a text the object changes its width: 300 was x = 5 and goes
  // to 200, 340 was x = 6 and goes to 220.
  EXPECT_EQ(poly->theRect, (SmallRect{200, 150, 220, 200}));
  EXPECT_EQ(poly->Pts[0].X, 200);
  EXPECT_EQ(poly->Pts[1].X, 220);
  EXPECT_EQ(rec.PlotObjectList[2]->theRect, (SmallRect{200, 150, 220, 200}));
  EXPECT_EQ(rec.PlotObjectList[3]->theRect, (SmallRect{700, 700, 720, 720}));
  // The same rectangle and lock state as the one moved above; only its place after the object
  // outside the clip keeps it where it was.
  EXPECT_EQ(rec.PlotObjectList[4]->theRect, (SmallRect{300, 150, 340, 200}));
}

}  // namespace
