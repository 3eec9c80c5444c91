/*
 * Prints equations to a recording target and checks the text, position and font of each piece. A
 * test begins a job and passes the text to PrintEquationLines, or lets PrintSelectionJob do the
 * whole job. The print settings and the target are global, so the fixture fixes them first and
 * puts them back afterwards.
 */
#include "windows/EquationPrinting.h"

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "support/RecordingPrintTarget.h"

namespace {

class EquationPrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    held_ = ActiveFormatInfo;
    ActiveFormatInfo.LineSpaceInd = 0;
    ActiveFormatInfo.PrintIndentEquations = true;
    // With these styles and colour off, comments in braces print italic and quoted ones bold,
    // which the font checks depend on.
    ActiveFormatInfo.PrintCommentStyleNo = {2, 1};
    ActiveFormatInfo.PrintColor = false;
    SetPrintTarget(&target);
    PrintAllPages = true;
  }
  void TearDown() override {
    // A failed assertion can leave a job open; it has to end while the target is still attached.
    if (PrintJobActive) EndPrintJob();
    SetPrintTarget(nullptr);
    ActiveFormatInfo = held_;
  }
  Integer Y(Integer line) const { return line * PrintLineHeight; }
  RecordingPrintTarget target;
  FormatInfoRec held_;
};

TEST_F(EquationPrintingTest, NumberedLinesAndComments) {
  ASSERT_TRUE(BeginPrintJob("m", 1));
  std::string text;
  for (int i = 1; i <= 8; ++i) text += (i == 7 ? std::string("x = 7 {seven} \"!q\" y") : "a" + std::to_string(i)) + "\r";
  // Drops the last line break so that no empty ninth line follows.
  text.pop_back();
  PrintEquationLines(text, true, {}, 96);
  // Line 7 after the header (lines 1..3) and six lines.
  EXPECT_EQ(target.LineText(0, Y(11)), "   7:  x = 7 {seven} \"!q\" y");
  const auto* first = &target.texts.front();
  for (const auto& t : target.texts)
    if (t.S.rfind("   1:", 0) == 0) first = &t;
  // The label "   1:" is five characters wide, so it sits in the margin and ends where the
  // equation text begins.
  EXPECT_EQ(first->X, PrintLeftMargin - 5 * PrintCharWidth);
  for (const auto& t : target.texts) {
    if (t.Y != Y(11)) continue;
    if (t.S == "{seven}") EXPECT_TRUE(t.Font.Italic);
    if (t.S == "\"!q\"") EXPECT_TRUE(t.Font.Bold);
    if (t.S.rfind("   7:", 0) == 0) EXPECT_FALSE(t.Font.Italic || t.Font.Bold);
  }
}

TEST_F(EquationPrintingTest, LongLinesWrapAfterAnOperatorIndented) {
  target.pageWidth = 400;  // 300 pixels between the margins: 30 characters
  ASSERT_TRUE(BeginPrintJob("m", 1));
  PrintEquationLines("result = alpha + beta*gamma + delta {a comment that runs long}", false, {}, 96);
  const std::string first = target.LineText(0, Y(5));
  const std::string second = target.LineText(0, Y(6));
  // Exactly 30 characters, with the blank after the operator kept on the first line.
  EXPECT_EQ(first, "result = alpha + beta*gamma + ");
  ASSERT_FALSE(second.empty());
  // A line may be recorded in several pieces, so its left edge is the smallest X among them.
  Integer secondX = 10000;
  for (const auto& t : target.texts)
    if (t.Y == Y(6)) secondX = std::min(secondX, t.X);
  EXPECT_EQ(secondX, PrintLeftMargin + 45);
  // The comment keeps its font on the continuation line.
  bool italicAfterBreak = false;
  for (const auto& t : target.texts)
    if (t.Y > Y(6) && t.S.find("long}") != std::string::npos) italicAfterBreak = t.Font.Italic;
  EXPECT_TRUE(italicAfterBreak);
}

TEST_F(EquationPrintingTest, SelectionJobPrintsTabsAsFiveBlanks) {
  // The carriage return and line feed count as one break, so c follows directly on the next line.
  // The empty name gives the title below.
  ASSERT_TRUE(PrintSelectionJob("a\tb\r\nc", ""));
  EXPECT_EQ(target.title, "(Untitled)");
  EXPECT_EQ(target.LineText(0, Y(4)), "a     b");
  EXPECT_EQ(target.LineText(0, Y(5)), "c");
  EXPECT_EQ(target.ended, 1);
  EXPECT_FALSE(IsPrinting);
}

}  // namespace
