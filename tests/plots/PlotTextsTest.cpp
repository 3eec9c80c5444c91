/*
 * Checks how plot texts are drawn by running DrawPlotTextItem on a recording canvas and reading
 * back the texts, lines and ellipses it collected. The fixture joins canvas, context and window
 * record in one PlotPass; a test builds a text, draws it and inspects the entries in drawing
 * order. Drawing also writes the measured rectangle back into the text. Entries pile up over
 * several draws, so a test clears a list where its indexes should start at 0 again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingPlotCanvas.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotTexts.h"

using namespace plottest;

namespace {

class PlotTextsTest : public ::testing::Test {
 protected:
  PlotTextsTest() {
    pass.WInfo = &winfo;
    // The tab height, the subscript switch and the decimal separator are global. Between them,
    // constructor and destructor reset all three, so a test does not depend on the one before it.
    PlotTabControlHeight = 0;
    ActiveFormatInfo.ShowSubscripts = true;
  }
  ~PlotTextsTest() override {
    ActiveFormatInfo.ShowSubscripts = true;
    SetDecimalSeparator('.');
  }
  PlotTextRec Text(const std::string& s) {
    PlotTextRec t;
    t.theText = s;
    // Right and bottom are placeholders that drawing replaces with the measured extent.
    t.theRect = {100, 100, 999, 999};
    t.SizeNo = 12;
    t.FontNo = 1;
    t.ColorNo = 0;
    return t;
  }
  std::string Written() const {
    std::string all;
    for (const WrittenText& w : canvas.Texts) all += w.Text;
    return all;
  }
  RecordingPlotCanvas canvas;
  PlotDrawContext context;
  // Declared after canvas and context, since members are initialised in order of declaration and
  // pass is built from both.
  PlotPass pass{canvas, context};
  PlotWInfoRec winfo;
};

TEST_F(PlotTextsTest, SubscriptsAreSmallerLowerAndEndAtABlank) {
  PlotTextRec t = Text("T_1 x");
  DrawPlotTextItem(pass, t);
  // T, 1, the blank and x: the characters of this marked-up text reach the canvas one by one.
  ASSERT_EQ(canvas.Texts.size(), 4u);
  EXPECT_EQ(canvas.Texts[0].Text, "T");
  EXPECT_EQ(canvas.Texts[1].Text, "1");
  EXPECT_EQ(canvas.Texts[0].Font.Height, -12);
  EXPECT_EQ(canvas.Texts[1].Font.Height, -10);        // two sizes smaller
  // Integer arithmetic: 39 / 8 gives 4.
  EXPECT_EQ(canvas.Texts[1].Y - canvas.Texts[0].Y, 13 * 3 / 8);  // 3/8 of the text height lower
  EXPECT_EQ(canvas.Texts[2].Y, canvas.Texts[0].Y);    // the blank ends it
  EXPECT_EQ(canvas.Texts[3].Font.Height, -12);
  EXPECT_EQ(canvas.Texts[1].X, canvas.Texts[0].X + 7);

  // Two subscripts in a row are one, separated by the list separator.
  for (char mark : {'.', ','}) {
    // The list separator follows from the decimal one: a comma beside a decimal point, a semicolon
    // beside a decimal comma.
    SetDecimalSeparator(mark);
    canvas.Texts.clear();
    PlotTextRec list = Text("a_b_c");
    DrawPlotTextItem(pass, list);
    EXPECT_EQ(Written(), mark == '.' ? "ab,c" : "ab;c");
  }
  SetDecimalSeparator('.');

  // "(" keeps a subscript open through the next ")".
  canvas.Texts.clear();
  PlotTextRec paren = Text("x_f(2)y");
  DrawPlotTextItem(pass, paren);
  EXPECT_EQ(canvas.Texts.back().Font.Height, -10);
  canvas.Texts.clear();
  // This bracket has no opening partner, so it ends the subscript and y returns to full size.
  PlotTextRec closed = Text("x_f)y");
  DrawPlotTextItem(pass, closed);
  EXPECT_EQ(canvas.Texts.back().Font.Height, -12);
}

TEST_F(PlotTextsTest, GreekLettersFontCodesAndLiteralTexts) {
  // \s switches to the Symbol font and \n returns to the font of the text.
  PlotTextRec greek = Text("\\sa\\nb");
  DrawPlotTextItem(pass, greek);
  ASSERT_EQ(canvas.Texts.size(), 2u);
  EXPECT_EQ(canvas.Texts[0].Text, "a");
  EXPECT_EQ(canvas.Texts[0].Font.FaceName, "Symbol");
  EXPECT_EQ(canvas.Texts[1].Font.FaceName, "Arial");
  EXPECT_EQ(canvas.Texts[1].Font.Height, -12);

  canvas.Texts.clear();
  // \fs and \fc are followed by two digits here, \fn by one. The last \fn meets x instead of a
  // digit, so it loses its backslash and fnx is written.
  PlotTextRec codes = Text("a\\fs20b\\fc02c\\fn2d\\fnx");
  DrawPlotTextItem(pass, codes);
  ASSERT_GE(canvas.Texts.size(), 4u);
  EXPECT_EQ(canvas.Texts[1].Font.Height, -20);
  EXPECT_EQ(canvas.Texts[2].Font.TextColor, ColorOfIndex(2));
  EXPECT_EQ(canvas.Texts[3].Font.FaceName, "Times New Roman");
  EXPECT_EQ(Written(), "abcdfnx");  // a code without its digit is drawn

  // With subscripts off the text is written as it stands.
  canvas.Texts.clear();
  ActiveFormatInfo.ShowSubscripts = false;
  PlotTextRec literal = Text("T_1");
  DrawPlotTextItem(pass, literal);
  ASSERT_EQ(canvas.Texts.size(), 1u);
  EXPECT_EQ(canvas.Texts[0].Text, "T_1");
}

TEST_F(PlotTextsTest, MeasuredRectanglesAndLineBreaks) {
  PlotTextRec one = Text("abc");
  DrawPlotTextItem(pass, one);
  EXPECT_EQ(one.theRect.Left, 100);
  EXPECT_EQ(one.theRect.Bottom, 100 + 13 + 1);
  // Three characters of 7 plus 1; the height is likewise one line of 13 plus 1.
  EXPECT_EQ(one.theRect.Right, 100 + 21 + 1);

  PlotTextRec two = Text("ab\\mcd");
  DrawPlotTextItem(pass, two);
  EXPECT_EQ(two.theRect.Bottom, 100 + 2 * 13 + 1);  // two lines high
  // The canvas was not cleared: the first entry is abc, drawn whole, then come a, b, c and d.
  // Index 3 is thus c, which starts the second line.
  ASSERT_EQ(canvas.Texts.size(), 5u);
  EXPECT_EQ(canvas.Texts[3].X, 100);
  EXPECT_EQ(canvas.Texts[3].Y, 113);

  // Off the left edge or above the tab strip, a text is moved in.
  PlotTabControlHeight = 20;
  PlotTextRec outside = Text("x");
  outside.theRect = {-30, 5, 999, 999};
  DrawPlotTextItem(pass, outside);
  EXPECT_EQ(outside.theRect.Left, 0);
  EXPECT_EQ(outside.theRect.Top, 20);
}

TEST_F(PlotTextsTest, OverlineSitsLowerUnderALowerCaseStart) {
  auto barY = [this](const std::string& s) {
    canvas.Lines.clear();
    PlotTextRec t = Text(s);
    DrawPlotTextItem(pass, t);
    // ASSERT_EQ cannot be used in a function that returns a value, so this check does not stop the
    // lambda, and an empty list has to be handled below.
    EXPECT_EQ(canvas.Lines.size(), 1u) << s;
    return canvas.Lines.empty() ? 0 : canvas.Lines[0].From.Y;
  };
  EXPECT_EQ(barY("x\\_") - barY("X\\_"), 1);
  canvas.Lines.clear();
  // The literal is split because \x takes in as many hex digits as follow, and c and d are hex
  // digits. At 7 per character ab ends at 114 and cd at 128, so the bar leaves out e.
  PlotTextRec anchored = Text("ab\\\x01" "cd\\_e");
  DrawPlotTextItem(pass, anchored);
  ASSERT_EQ(canvas.Lines.size(), 1u);
  EXPECT_EQ(canvas.Lines[0].From.X, 114);  // from the anchor after "ab"
  EXPECT_EQ(canvas.Lines[0].To.X, 128);
}

TEST_F(PlotTextsTest, LegendSamplesShowTheCurvesLineAndSymbol) {
  auto* curve = new PlotInfoRec;
  curve->PlotNo = 1;
  curve->LineNo = 2;  // dotted
  curve->SymbolNo = 1;
  curve->SymbolSize = 6;
  curve->ColorNo = 2;
  winfo.FirstPlotInfo = curve;
  PlotTextRec legend = Text("Curve 1");
  // The same number as the curve's PlotNo, which ties the text to the line it describes.
  legend.LegendPlotNo = 1;
  DrawPlotTextItem(pass, legend);
  ASSERT_FALSE(canvas.Lines.empty());
  // Start values far outside the drawing, so the first stroke replaces both.
  Integer from = 10000, to = -10000;
  for (const Stroke& s : canvas.Lines) {
    from = std::min(from, s.From.X);
    to = std::max(to, s.To.X);
  }
  EXPECT_EQ(from, 100 - 45);
  EXPECT_LE(to, 100 - 2);
  EXPECT_GT(canvas.Lines.size(), 3u);  // dots, not one line
  ASSERT_EQ(canvas.Ellipses.size(), 1u);
  // The sample begins 45 left of the text. As 45 / 2 is 22 in integers, the symbol is centred at
  // 78.
  EXPECT_EQ((canvas.Ellipses[0].Left + canvas.Ellipses[0].Right) / 2, 100 - 45 / 2);
  DisposePlotChain(curve);
}

TEST_F(PlotTextsTest, VariableDisplaysAndBoxes) {
  PlotTextRec boxed = Text("x");
  boxed.Box = true;
  DrawPlotTextItem(pass, boxed);
  ASSERT_EQ(canvas.Lines.size(), 4u);
  // The box starts 3 to the left of and 2 above the text's corner at 100, 100.
  EXPECT_EQ(canvas.Lines[0].From, (PlotPoint{97, 98}));
  // A variable number beyond the model leaves the text as it is.
  PlotTextRec display = Text("~");
  display.VarNo = 30000;
  DrawPlotTextItem(pass, display);
  EXPECT_EQ(display.theText.view(), "~");
  EXPECT_EQ(StripTextMarkup("T_\\u2\\n\\sa"), "T2sa");
}

}  // namespace
