/*
 * Checks how the working copy PlotWork and the stored records in PlotList stay in step, and what
 * is drawn from a record. LoadPlotWorkingCopy brings a plot in by its number from 1, and
 * MPRFreshen stores it back; an edit made in between is seen only in PlotWork. Other tests
 * renumber, move and label plots, or let DisplayPlot paint onto a recording canvas whose fills,
 * lines and texts are then counted. The plots, diagram buttons and model variables are global, so
 * the fixture disposes of them after a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingPlotCanvas.h"
#include "core/ModelLifecycle.h"
#include "diagram/records/DiagramItems.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotDisplay.h"
#include "support/MainVariables.h"

using namespace plottest;

namespace {

class PlotWindowStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The axis limit test adds variables to this block; TearDown releases it again with the model
    // records.
    CreateMainBlock();
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
  }
  void TearDown() override {
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    DiagramLists.Clear();
    DisposeAllModelRecords();
  }
  // Makes a curve on the first axes, which is what scale number 1 means; tests set 2 to put it on
  // a second axis. The caller hands it to AppendCurve, after which the record owns it.
  static PlotInfoRec* Curve(Extended minX, Extended maxX) {
    auto* c = new PlotInfoRec;
    c->PlotNo = 1;
    c->XScale = c->YScale = 1;
    c->MinV[0] = minX;
    c->MaxV[0] = maxX;
    c->MaxV[1] = 1;
    c->LineNo = 1;
    return c;
  }
  RecordingPlotCanvas canvas;
  PlotDrawContext context;
  PlotWindowCapture window;
};

TEST_F(PlotWindowStateTest, ATabChangeStoresTheOutgoingPlotAndStartsItsUndoAfresh) {
  CreateMPRPtr();
  CreateMPRPtr();
  ASSERT_TRUE(LoadPlotWorkingCopy(1));
  PlotWork.PlotWInfo.BorderColorNo = 5;  // a change not yet stored
  PlotWork.UndoPlotWInfo.BorderColorNo = 9;
  // Until the plot is stored, the record still shows the colour of the active format.
  EXPECT_EQ(PlotList[0]->PlotWInfo.BorderColorNo, ActiveFormatInfo.BorderColorNo);
  // Changing tabs stores plot 1 first.
  MPRFreshen(CurrentPlotNo, 2, std::string(100, 'T'), window);
  ASSERT_TRUE(LoadPlotWorkingCopy(2));
  EXPECT_EQ(PlotList[0]->PlotWInfo.BorderColorNo, 5);
  // Storing also sets the undo settings to the stored ones, so the 9 put there above is lost and 5
  // takes its place.
  EXPECT_EQ(PlotList[0]->UndoPlotWInfo.BorderColorNo, 5);
  // The caption of 100 characters is cut to the 80 that the field holds.
  EXPECT_EQ(PlotList[0]->UserCaption.size(), 80u);
  EXPECT_EQ(CurrentPlotNo, 2);
  ASSERT_TRUE(LoadPlotWorkingCopy(1));
  EXPECT_EQ(PlotWork.UndoPlotWInfo.BorderColorNo, PlotWork.PlotWInfo.BorderColorNo);

  // A store for a plot that is not the working copy's, or beyond the tabs,
  // changes nothing.
  PlotWork.PlotWInfo.BorderColorNo = 7;
  // The working copy belongs to plot 1, so a store for plot 2 is refused. The next call names the
  // right plot but gives a tab count of 0, which plot 1 exceeds.
  MPRFreshen(2, 2, "x", window);
  MPRFreshen(1, 0, "x", window);
  EXPECT_NE(PlotList[1]->PlotWInfo.BorderColorNo, 7);
  EXPECT_EQ(PlotList[0]->PlotWInfo.BorderColorNo, 5);
  EXPECT_FALSE(LoadPlotWorkingCopy(3));
}

TEST_F(PlotWindowStateTest, DiagramPlotButtonsFollowTheirPlots) {
  for (int i = 0; i < 3; ++i) CreateMPRPtr();
  // Tags are plot numbers, and two buttons may share a plot, so renumbering must not stop at the
  // first match.
  for (Integer tag : {1, 2, 2, 3}) {
    auto b = std::make_unique<TPlotButton>();
    b->ButtonType = PlotBButton;
    b->Tag = tag;
    DiagramLists.ButtonList.push_back(std::move(b));
  }
  auto other = std::make_unique<TPlotButton>();
  // A button of another type with tag 1 has nothing to do with plot 1 and must keep its tag
  // throughout.
  other->ButtonType = static_cast<TButtonType>(1);
  other->Tag = 1;
  DiagramLists.ButtonList.push_back(std::move(other));
  MovePlotInList(1, 2);  // swap plots 1 and 2
  auto tags = [] {
    std::vector<Integer> t;
    for (const auto& b : DiagramLists.ButtonList) t.push_back(b->Tag);
    return t;
  };
  EXPECT_EQ(tags(), (std::vector<Integer>{2, 1, 1, 3, 1}));
  // The caption travels with the plot, while the window number is given anew by position.
  EXPECT_EQ(PlotList[0]->UserCaption.view(), "Plot 2");
  EXPECT_EQ(PlotList[1]->PlotWindowNo, 2);
  // Moving plot 3 to the front shifts the others back by one: 3 becomes 1, 1 becomes 2 and 2
  // becomes 3, so the tags 2, 1, 1, 3 turn into 3, 2, 2, 1.
  MovePlotInList(3, 1);
  EXPECT_EQ(tags(), (std::vector<Integer>{3, 2, 2, 1, 1}));
}

TEST_F(PlotWindowStateTest, MovingAPlotMovesItsTextsAndObjects) {
  MultiplePlotRec* rec = CreateMPRPtr();
  auto text = std::make_unique<PlotTextRec>();
  text->theRect = {10, 20, 30, 40};
  rec->PlotTextList.push_back(std::move(text));
  LoadPlotWorkingCopy(1);
  const SmallRect before = PlotWork.PlotWInfo.PlotClipRect;
  MovePlot(5, 7);
  // The origin is the lower left corner of the plot area, so H0 follows Left and V0 follows
  // Bottom.
  EXPECT_EQ(PlotWork.H0, before.Left + 5);
  EXPECT_EQ(PlotWork.V0, before.Bottom + 7);
  EXPECT_EQ(rec->PlotTextList[0]->theRect, (SmallRect{15, 27, 35, 47}));
}

TEST_F(PlotWindowStateTest, SecondAxesHintsAndBoundLimits) {
  MultiplePlotRec* rec = CreateMPRPtr();
  PlotInfoRec* first = Curve(0, 10);
  first->XScale = 2;  // the first curve is not looked at
  first->AxisName[0] = "T";
  first->AxisName[1] = "P";
  rec->AppendCurve(first);
  LoadPlotWorkingCopy(1);
  EXPECT_FALSE(X2ScaleExists());
  // The hint is the Y name, "vs" and the X name, unless a description is set; that one wins and is
  // trimmed.
  EXPECT_EQ(PlotTabHint(*rec), "P vs T");
  rec->PlotWInfo.Description = "  my plot ";
  EXPECT_EQ(PlotTabHint(*rec), "my plot");
  PlotInfoRec* second = Curve(0, 10);
  second->YScale = 2;
  rec->AppendCurve(second);
  EXPECT_TRUE(Y2ScaleExists());

  const Integer unknown = AddMainVariable("lo");
  const Integer known = AddMainVariable("hi");
  MainBlock->Variable[unknown]->Value = -9999;
  MainBlock->Variable[unknown]->InUse = 1;
  MainBlock->Variable[known]->Value = 42;
  MainBlock->Variable[known]->InUse = 1;
  Extended v = 0;
  EXPECT_FALSE(BoundAxisValue(static_cast<SmallInt>(unknown), v));
  EXPECT_TRUE(BoundAxisValue(static_cast<SmallInt>(known), v));
  EXPECT_EQ(v, 42);
  // A stored variable number may be 0, negative or past the last variable, so it has to be
  // range-checked before it is used as an index.
  EXPECT_FALSE(BoundAxisValue(0, v));
  EXPECT_FALSE(BoundAxisValue(999, v));
  EXPECT_FALSE(BoundAxisValue(-3, v));

  // Drawn: the lower X minimum bound to an unknown keeps its own; the
  // maximum bound to 42 takes it; a number beyond the model is ignored.
  PlotWInfoRec& wi = rec->PlotWInfo;
  first->XScale = 1;
  wi.MinMaxVarNo[3] = static_cast<SmallInt>(unknown);
  wi.MinMaxVarNo[4] = static_cast<SmallInt>(known);
  wi.MinMaxVarNo[6] = 30000;
  first->MinV[1] = -1;
  PlotPass pass(canvas, context);
  // The pass has its own frame, which has to be copied from the record before drawing.
  pass.H0 = rec->H0, pass.HMax = rec->HMax, pass.V0 = rec->V0, pass.VMax = rec->VMax;
  DisplayPlot(pass, wi, rec, {0, 0, 800, 600});
  EXPECT_EQ(first->MinV[0], 0);
  // The curve's own maximum of 10 gives way to 42, while its minimum of 0 stays.
  EXPECT_EQ(first->MaxV[0], 42);
  EXPECT_EQ(first->MinV[1], -1);
}

TEST_F(PlotWindowStateTest, NewTextsSitBelowTheTopMiddleOfThePlotShown) {
  NewTextStyle style;
  style.Opaque = true;
  style.FontNo = 2;
  std::unique_ptr<PlotTextRec> loose = MakePlotText("New Text", style);
  EXPECT_EQ(loose->theRect, (SmallRect{25, 50, 999, 999}));  // no plot shown
  MultiplePlotRec* first = CreateMPRPtr();
  CreateMPRPtr();
  LoadPlotWorkingCopy(1);
  // Plot number 0 means the plot now shown, here plot 1.
  PlotTextRec* t = NewText(0, "New Text", style);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(first->PlotTextList.size(), 1u);
  const SmallRect& r = first->PlotWInfo.PlotClipRect;
  EXPECT_EQ(t->theRect.Left, (r.Left + r.Right) / 2 - 25);
  // The text starts 25 left of the middle and 15 below the top edge; pixel rows count downward.
  EXPECT_EQ(t->theRect.Top, r.Top + 15);
  EXPECT_EQ(t->myCopyRect, t->theRect);
  EXPECT_TRUE(t->Opaque && t->ShowVarName && t->ShowVarUnits);
  EXPECT_EQ(t->FontNo, 2);
  // Into another plot by number, at the shown plot's place; none beyond.
  EXPECT_NE(NewText(2, "x", style), nullptr);
  EXPECT_EQ(PlotList[1]->PlotTextList.size(), 1u);
  // There are two plots, so number 3 gives null instead of a text without an owner.
  EXPECT_EQ(NewText(3, "x", style), nullptr);
}

TEST_F(PlotWindowStateTest, DisplayDrawsBackgroundAreaAndOnlyWhatTheFirstCurveAllows) {
  MultiplePlotRec* rec = CreateMPRPtr();
  PlotWInfoRec& wi = rec->PlotWInfo;
  PlotPass pass(canvas, context);
  DisplayPlot(pass, wi, rec, {0, 0, 800, 600});
  ASSERT_EQ(canvas.Fills.size(), 1u);  // no curve: the background alone
  EXPECT_EQ(canvas.Fills[0].Color, PlotTabButtonFace);

  PlotInfoRec* c = Curve(0, 10);
  c->PlotType = Constructing;
  rec->AppendCurve(c);
  // Emptying the canvas makes the following counts belong to one DisplayPlot call.
  canvas = {};
  DisplayPlot(pass, wi, rec, {0, 0, 800, 600});
  EXPECT_EQ(canvas.Fills.size(), 1u);
  EXPECT_TRUE(canvas.Lines.empty());

  c->PlotType = Plot3D;
  canvas = {};
  DisplayPlot(pass, wi, rec, {0, 0, 800, 600});
  EXPECT_EQ(canvas.Fills.size(), 1u);  // the scene paints a 3-D plot
  EXPECT_TRUE(canvas.Texts.empty());

  c->PlotType = Lines;
  c->NPts = 2;
  c->XYData[0] = {0, 10};
  c->XYData[1] = {0, 1};
  wi.PlotWindowBackgroundColor = 1;
  canvas = {};
  pass.H0 = rec->H0, pass.HMax = rec->HMax, pass.V0 = rec->V0, pass.VMax = rec->VMax;
  DisplayPlot(pass, wi, rec, {0, 0, 800, 600});
  // The first two fills are the background and the plot area, in that order, since the area has to
  // lie on top. More fills may follow, so only a lower bound is checked.
  ASSERT_GE(canvas.Fills.size(), 2u);
  EXPECT_EQ(canvas.Fills[0].Color, clWhite);
  EXPECT_EQ(canvas.Fills[1].Rect, (PlotRect{wi.PlotClipRect.Left, wi.PlotClipRect.Top, wi.PlotClipRect.Right,
                                            wi.PlotClipRect.Bottom}));
  EXPECT_FALSE(canvas.Lines.empty());
  EXPECT_EQ(pass.Extent.Left, rec->H0 - 25);
}

}  // namespace
