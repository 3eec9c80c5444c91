/*
 * Exercises deleting, reordering and cancelling in a curve edit session, and the exchange of X and
 * Y for a whole plot. A session changes the live plot at once: the curve chain, the curve numbers
 * and the texts that refer to them move together, and Cancel has to bring back the earlier state.
 * The texts carry the curve number themselves, positive in a legend and negative in a point label
 * or integral, so the tests compare them as strings beside the chain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "diagram/records/PlotObjects.h"
#include "plots/CurveOrder.h"

namespace {

// Three curves on the lower X / left Y axis with, for each curve n, a
// legend (n), a point label (-n) and an integral text (VarNo -n), after two
// axis titles.
class CurveOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 3; ++n) {
      auto* c = new PlotInfoRec;
      c->PlotNo = static_cast<SmallInt>(n);
      c->TableNo = 1;
      c->XScale = c->YScale = 1;
      c->AxisName[0] = "x";
      c->AxisName[1] = "y" + std::to_string(n);
      plot_.AppendCurve(c);
      // Keeps the creation order, which stays fixed while the links of the chain change.
      curves_.push_back(c);
    }
    AddText("X title").IsAxisTitle = 1;
    AddText("Y title").IsAxisTitle = 2;
    for (int n = 1; n <= 3; ++n) {
      AddText("legend " + std::to_string(n)).LegendPlotNo = static_cast<SmallInt>(n);
      AddText("label " + std::to_string(n)).LegendPlotNo = static_cast<SmallInt>(-n);
      AddText("integral " + std::to_string(n)).VarNo = static_cast<SmallInt>(-n);
    }
  }

  PlotTextRec& AddText(const std::string& s) {
    plot_.PlotTextList.push_back(std::make_unique<PlotTextRec>());
    plot_.PlotTextList.back()->theText = s;
    return *plot_.PlotTextList.back();
  }

  // "text:legend:varNo" for each text that refers to a curve.
  std::vector<std::string> CurveTexts() const {
    std::vector<std::string> out;
    // Axis titles refer to no curve and are left out, so the result lists just the texts that
    // renumbering may alter.
    for (const auto& t : plot_.PlotTextList)
      if (t->LegendPlotNo != 0 || t->VarNo < 0)
        out.push_back(t->theText.str() + ":" + std::to_string(t->LegendPlotNo) + ":" + std::to_string(t->VarNo));
    return out;
  }

  std::vector<PlotInfoRec*> Chain() const {
    std::vector<PlotInfoRec*> out;
    for (PlotInfoRec* c = plot_.PlotWInfo.FirstPlotInfo; c; c = c->next) out.push_back(c);
    return out;
  }

  MultiplePlotRec plot_;
  std::vector<PlotInfoRec*> curves_;
};

TEST_F(CurveOrderTest, DeletingACurveTakesItsTextsAndRenumbersLaterOnesUntilCancel) {
  const std::vector<std::string> before = CurveTexts();
  {
    // The inner scope ends the session before the checks below, so they see the plot as it stands
    // after both Cancel and the destructor.
    CurveEditSession session(plot_);
    session.List[1].selected = true;
    session.DeleteSelected();
    EXPECT_EQ(Chain(), (std::vector<PlotInfoRec*>{curves_[0], curves_[2]}));
    EXPECT_EQ(curves_[2]->PlotNo, 2);
    // Curve 3 is now curve 2, so its references go from 3 to 2 and from -3 to -2. The wording of
    // the texts stays, which shows which text each entry came from.
    EXPECT_EQ(CurveTexts(), (std::vector<std::string>{"legend 1:1:0", "label 1:-1:0", "integral 1:0:-1",
                                                      "legend 3:2:0", "label 3:-2:0", "integral 3:0:-2"}));
    ASSERT_EQ(session.List.size(), 2u);
    EXPECT_EQ(session.List[1].text, "2.  y3 vs x");
    EXPECT_EQ(session.CurrentCurve, 1);
    session.Cancel();
  }
  EXPECT_EQ(Chain(), curves_);
  EXPECT_EQ(curves_[2]->PlotNo, 3);
  EXPECT_EQ(CurveTexts(), before);
  // Two axis titles and three texts for each of three curves make 11.
  EXPECT_EQ(plot_.PlotTextList.size(), 11u);
}

TEST_F(CurveOrderTest, DeletingFirstAndLastTogetherLeavesTheMiddleAsCurveOne) {
  CurveEditSession session(plot_);
  // This text is deleted with its curve, so the selection has to be cleared or it would point at a
  // freed record.
  plot_.SelectedText = plot_.PlotTextList[2].get();  // legend of curve 1
  session.List[0].selected = session.List[2].selected = true;
  session.DeleteSelected();
  session.Commit();
  EXPECT_EQ(plot_.SelectedText, nullptr);
  EXPECT_EQ(Chain(), std::vector<PlotInfoRec*>{curves_[1]});
  EXPECT_EQ(curves_[1]->PlotNo, 1);
  EXPECT_EQ(CurveTexts(), (std::vector<std::string>{"legend 2:1:0", "label 2:-1:0", "integral 2:0:-1"}));
  // The two axis titles and the three texts of the surviving curve remain.
  EXPECT_EQ(plot_.PlotTextList.size(), 5u);
}

TEST_F(CurveOrderTest, DeletionKeepsTheFirstCurveOnTheMainAxes) {
  curves_[0]->GridLines[0] = true;
  // Curve 2 is the lone user of the upper X and right Y axes. Once curve 1 is gone it comes first,
  // and the first curve has to sit on the main axes.
  curves_[1]->XScale = curves_[1]->YScale = 2;
  plot_.PlotWInfo.ShiftAxis[0] = plot_.PlotWInfo.ShiftAxis[3] = 7;
  AddText("Y2 title").IsAxisTitle = 3;
  AddText("X2 title").IsAxisTitle = 4;
  CurveEditSession session(plot_);
  session.List[0].selected = true;
  session.DeleteSelected();
  // Curve 2 (upper X, right Y) now leads: the scales swap round it.
  EXPECT_EQ(curves_[1]->XScale, 1);
  EXPECT_EQ(curves_[1]->YScale, 1);
  EXPECT_EQ(curves_[2]->XScale, 2);
  EXPECT_EQ(curves_[2]->YScale, 2);
  // The swap also resets the axis offsets of 7 and hands the grid lines of the deleted curve to
  // the new first one. Cancel has to undo these too, not just the chain.
  EXPECT_EQ(plot_.PlotWInfo.ShiftAxis[0], 0);
  EXPECT_EQ(plot_.PlotWInfo.ShiftAxis[3], 0);
  EXPECT_TRUE(curves_[1]->GridLines[0]);
  session.Cancel();
  EXPECT_EQ(curves_[1]->XScale, 2);
  EXPECT_EQ(plot_.PlotWInfo.ShiftAxis[3], 7);
  EXPECT_EQ(curves_[2]->YScale, 1);
  EXPECT_FALSE(curves_[1]->GridLines[0]);
}

TEST_F(CurveOrderTest, DeletingTheOnlyRightAxisCurveDropsItsTitle) {
  curves_[2]->YScale = 2;
  AddText("Y2 title").IsAxisTitle = 3;
  CurveEditSession session(plot_);
  session.List[2].selected = true;
  session.DeleteSelected();
  for (const auto& t : plot_.PlotTextList) EXPECT_NE(t->IsAxisTitle, 3);
  // There were 12 texts: nine for the curves, two main titles and the right axis title. Three go
  // with curve 3 and one with its axis, leaving 8.
  EXPECT_EQ(plot_.PlotTextList.size(), 8u);
}

TEST_F(CurveOrderTest, ReorderedCurvesKeepTheirTexts) {
  CurveEditSession session(plot_);
  // Rotating through reverse iterators moves the last entry to the front, so the order 1, 2, 3
  // becomes 3, 1, 2.
  std::rotate(session.List.rbegin(), session.List.rbegin() + 1, session.List.rend());
  // ReorderCurves takes the new order from List; the flag is set by hand here and has to be
  // cleared by the call.
  session.Reordered = true;
  session.ReorderCurves();
  EXPECT_FALSE(session.Reordered);
  EXPECT_EQ(Chain(), (std::vector<PlotInfoRec*>{curves_[2], curves_[0], curves_[1]}));
  EXPECT_EQ(curves_[2]->PlotNo, 1);
  EXPECT_EQ(curves_[0]->PlotNo, 2);
  EXPECT_EQ(curves_[1]->PlotNo, 3);
  EXPECT_EQ(session.List[0].text, "1.  y3 vs x");
  EXPECT_EQ(CurveTexts(), (std::vector<std::string>{"legend 1:2:0", "label 1:-2:0", "integral 1:0:-2", "legend 2:3:0",
                                                    "label 2:-3:0", "integral 2:0:-3", "legend 3:1:0", "label 3:-1:0",
                                                    "integral 3:0:-1"}));
  // The renumbering is a cycle, 1 to 2, 2 to 3 and 3 to 1, so a text changed twice would end up at
  // the wrong curve. No mark may be left on a text afterwards.
  for (const auto& t : plot_.PlotTextList) EXPECT_EQ(t->MarkIt, 0.0f);
  session.Commit();
}

TEST(ExchangeXY, CurvesSwapAxesAndInnerTextsMirrorAndTurn) {
  MultiplePlotRec plot;
  plot.H0 = 100;
  plot.HMax = 500;
  // Pixel rows grow downwards, so VMax is the top edge of the plot and V0 the bottom. The plot is
  // 400 pixels square, which keeps the percentages below easy to follow.
  plot.VMax = 50;
  plot.V0 = 450;
  auto* c = new PlotInfoRec;
  c->XYData[0] = {1, 2};
  c->XYData[1] = {3, 4};
  c->AxisName[0] = "x";
  c->AxisName[1] = "y";
  c->MinV[0] = 0;
  c->MinV[1] = 10;
  c->Style[0] = 1;
  c->Style[1] = 2;
  c->XScale = 1;
  c->YScale = 2;
  plot.AppendCurve(c);
  for (const char* s : {"X", "Y", "abcd", "out"}) {
    plot.PlotTextList.push_back(std::make_unique<PlotTextRec>());
    plot.PlotTextList.back()->theText = s;
    plot.PlotTextList.back()->SizeNo = 16;
  }
  PlotTextRec& inner = *plot.PlotTextList[2];
  inner.theRect = {200, 250, 240, 266};  // 25 % across, 50 % down
  PlotTextRec& outer = *plot.PlotTextList[3];
  outer.theRect = {20, 250, 60, 266};

  ExchangeXY(plot, 7, 15);
  EXPECT_EQ(c->XYData[0], (std::vector<Extended>{3, 4}));
  EXPECT_EQ(c->AxisName[0].str(), "y");
  EXPECT_EQ(c->MinV[0], 10);
  EXPECT_EQ(c->Style[0], 2);
  EXPECT_EQ(c->Style[1], 2);
  EXPECT_EQ(c->YScale, 2);
  EXPECT_EQ(plot.PlotTextList[0]->theText.str(), "Y");
  EXPECT_EQ(plot.PlotTextList[1]->theText.str(), "X");
  // 50 % across and 75 % down, then up by 7 * 4 and left by 15.
  EXPECT_EQ(inner.theRect.Left, 300 - 15);
  EXPECT_EQ(inner.theRect.Top, 350 - 28);
  EXPECT_EQ(inner.Orientation, Vertical);
  // Its left edge at 20 lies outside the plot, which starts at 100, so this text neither moves nor
  // turns.
  EXPECT_EQ(outer.theRect.Left, 20);
  EXPECT_EQ(outer.Orientation, Horizontal);

  // Back again: the vertical text turns horizontal.
  ExchangeXY(plot, 7, 15);
  EXPECT_EQ(inner.Orientation, Horizontal);
  EXPECT_EQ(c->AxisName[0].str(), "x");
}

TEST(ExchangeXY, ASingleTextKeepsItsString) {
  MultiplePlotRec plot;
  plot.PlotTextList.push_back(std::make_unique<PlotTextRec>());
  plot.PlotTextList.back()->theText = "only";
  // The exchange swaps the strings of the first two texts; with one text there is no partner, and
  // the list must not be read past its end.
  ExchangeXY(plot, 7, 15);
  EXPECT_EQ(plot.PlotTextList[0]->theText.str(), "only");
}

}  // namespace
