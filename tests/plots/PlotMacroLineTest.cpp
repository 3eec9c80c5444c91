/*
 * Pins the exact text that PlotMacroLine builds from a curve record, with one record changed step
 * by step between the calls.
 */
#include <gtest/gtest.h>

#include "plots/PlotMacroLines.h"

namespace {

// The plot name is put in quotes by the function, while the table text is used as passed, so the
// caller quotes it where needed.
TEST(PlotMacroLine, NewPlotWithColourNumberOverlaysWithColourNameAndScale) {
  PlotInfoRec c;
  c.AxisName[0] = "x";
  c.AxisName[1] = "y";
  c.FirstRun = 1;
  c.LastRun = 10;
  c.LineNo = 1;
  c.SymbolNo = 1;
  c.ColorNo = 0;
  c.YScale = 1;
  EXPECT_EQ(PlotMacroLine(true, "Plot 1", "'Table 1'", c),
            "NewPlot Name='Plot 1' Table='Table 1'  X=x  Y=y  Rows=1..10  Line=1  Symbol=1  Color=0");
  c.AxisName[1] = "z";
  c.SymbolNo = 2;
  c.ColorNo = 1;
  EXPECT_EQ(PlotMacroLine(false, "Plot 1", "'Table 1'", c),
            "OverlayPlot Name='Plot 1' Table='Table 1'  X=x  Y=z  Rows=1..10  Line=1  Symbol=2  Color=Blue");
  // For an overlay, YScale 2 adds RIGHT at the end.
  c.YScale = 2;
  c.FirstRun = 3;
  c.LastRun = 7;
  EXPECT_EQ(PlotMacroLine(false, "Squares", "ARR2", c),
            "OverlayPlot Name='Squares' Table=ARR2  X=x  Y=z  Rows=3..7  Line=1  Symbol=2  Color=Blue  RIGHT");
  // A new plot's first curve is never on the right scale; its colour stays a number.
  EXPECT_EQ(PlotMacroLine(true, "Plot 2", "INT1", c),
            "NewPlot Name='Plot 2' Table=INT1  X=x  Y=z  Rows=3..7  Line=1  Symbol=2  Color=1");
}

}  // namespace
