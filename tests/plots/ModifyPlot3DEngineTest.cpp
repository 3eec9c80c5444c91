// The engine half of the modify-3-D-points dialog, and the Show every limits
// it shares with the two-dimensional dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/records/PlotObjects.h"
#include "plots/CurveOrder.h"
#include "plots/ModifyPlot.h"
#include "plots/ModifyPlot3D.h"

namespace {

TEST(ModifyPlot3DEngine, ListTextNamesTheAxesAndTheTable) {
  struct Case {
    SmallInt table;
    const char* text;
  };
  const Case cases[] = {{1, "T vs x and y (Parametric table)"}, {2, "T vs x and y (Lookup table)"},
                        {3, "T vs x and y (Arrays table)"},     {4, "T vs x and y (Integral table)"},
                        {0, "T vs x and y"},                    {-999, "T vs x and y"}};
  PlotInfoRec c;
  c.ContourVarAxisName = "T";
  c.AxisName[0] = "x";
  c.AxisName[1] = "y";
  for (const Case& k : cases) {
    c.TableNo = k.table;
    EXPECT_EQ(PointSetListText(c), k.text) << k.table;
  }
}

// Colour changed on set 2 with sets 1 and 2 selected: both take it, and the
// smoothing the apply clears; the sizes stay each set's own; set 3 is not
// selected and keeps everything.
TEST(ModifyPlot3DEngine, ApplyCopiesOnlyWhatChangedToTheSelected) {
  PlotInfoRec sets[3];
  for (int i = 0; i < 3; ++i) {
    sets[i].ColorNo = 1;
    sets[i].SymbolSize = static_cast<SmallInt>(5 + i);
    sets[i].SymbolNo = 1;
    sets[i].SymbolShowEvery = 1;
    sets[i].DoSpline = 1;
    if (i < 2) sets[i].next = &sets[i + 1];
  }
  PointSetLook look;
  look.ColorNo = 9;
  look.SymbolSize = 6;
  look.SymbolNo = 1;
  look.SymbolShowEvery = 1;
  look.LineNo = 0;
  ApplyPointSetLook(&sets[0], sets[1], look, {true, true, false});
  struct Expected {
    SmallInt color, size;
    Byte spline;
  };
  const Expected expected[] = {{9, 5, 0}, {9, 6, 0}, {1, 7, 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sets[i].ColorNo, expected[i].color);
    EXPECT_EQ(sets[i].SymbolSize, expected[i].size);
    EXPECT_EQ(sets[i].DoSpline, expected[i].spline);
  }
}

TEST(ModifyPlot3DEngine, ShowEveryStaysBetweenOneAndNPtsLessOne) {
  struct Step {
    Integer shown;
    bool up;
    Integer after;
  };
  for (const Step& s : {Step{1, false, 1}, Step{3, false, 2}, Step{9, true, 9}, Step{8, true, 9}}) {
    EXPECT_EQ(ShowEveryStep(s.shown, s.up, 10), s.after) << s.shown << (s.up ? " up" : " down");
  }
  struct Typed {
    const char* text;
    Integer after;
  };
  for (const Typed& t : {Typed{"0", 1}, Typed{"-4", 1}, Typed{"50", 9}, Typed{" 7 ", 7}, Typed{"", 4}, Typed{"x", 1}}) {
    EXPECT_EQ(ShowEveryTyped(t.text, 4, 10), t.after) << "'" << t.text << "'";
  }
  // A set of one point still shows it.
  EXPECT_EQ(ShowEveryTyped("3", 4, 1), 1);
}

// Point sets are marked by YScale 2: deleting one leaves the others point
// sets (the axis check of two-dimensional plots would move them to Y1).
TEST(ModifyPlot3DEngine, DeletingAPointSetKeepsTheOthersPointSets) {
  MultiplePlotRec plot;
  for (int n = 1; n <= 2; ++n) {
    auto* c = new PlotInfoRec;
    c->PlotType = Plot3D;
    c->XScale = 1;
    c->YScale = 2;
    plot.AppendCurve(c);
  }
  CurveEditSession session(plot);
  session.List[0].selected = true;
  session.DeleteSelected(false);
  session.Commit();
  ASSERT_NE(plot.PlotWInfo.FirstPlotInfo, nullptr);
  EXPECT_EQ(plot.PlotWInfo.FirstPlotInfo->YScale, 2);
  EXPECT_EQ(plot.PlotWInfo.FirstPlotInfo->next, nullptr);
}

}  // namespace
