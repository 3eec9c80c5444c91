#include "reports/PrintEngine.h"

#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "support/RecordingPrintTarget.h"

namespace {

class PrintEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    held_ = ActiveFormatInfo;
    ActiveFormatInfo.LineSpaceInd = 0;
    SetPrintTarget(&target);
    PrintAllPages = true;
    PageRangeText.clear();
    ClearErrorState();
  }
  void TearDown() override {
    if (PrintJobActive) EndPrintJob();
    SetPrintTarget(nullptr);
    PrintAllPages = true;
    PageRangeText.clear();
    ActiveFormatInfo = held_;
    ClearErrorState();
  }
  RecordingPrintTarget target;
  FormatInfoRec held_;
};

TEST_F(PrintEngineTest, PageRanges) {
  PrintAllPages = false;
  PageRangeText = "1,3,6-9";
  std::vector<Integer> printed;
  for (Integer p = 1; p <= 10; ++p)
    if (PageInPrintRange(p)) printed.push_back(p);
  EXPECT_EQ(printed, (std::vector<Integer>{1, 3, 6, 7, 8, 9}));
  PageRangeText = "9-6";
  for (Integer p = 1; p <= 10; ++p) EXPECT_FALSE(PageInPrintRange(p));
  PageRangeText = "  ";
  EXPECT_TRUE(PageInPrintRange(4));
  PageRangeText = "1,x";
  EXPECT_FALSE(PageInPrintRange(2));
  EXPECT_EQ(ErrorNo, 376);
  EXPECT_EQ(ErrorText.str(), MessageTextWith(376, {"x", GetMessageText(664)}));
  ClearErrorState();
  EXPECT_FALSE(PageInRangeItem("1-3-5", 2));
  EXPECT_EQ(ErrorNo, 376);
  EXPECT_NE(ErrorText.str().find("Illegal character -"), std::string::npos);
  ClearErrorState();
  EXPECT_FALSE(PageInRangeItem("3-", 3));
  std::string list = "1,3 6-9";
  std::string item;
  SplitPageRangeItem(list, 255, item);
  EXPECT_EQ(item, "1");
  EXPECT_EQ(list, "3 6-9");
}

TEST_F(PrintEngineTest, JobHeaderLinesAndPageBreaks) {
  ASSERT_TRUE(BeginPrintJob("pump.zov", 2));
  EXPECT_EQ(target.title, "pump.zov");
  EXPECT_EQ(target.copies, 2);
  EXPECT_EQ(PrintDPI, 100);
  EXPECT_EQ(PrintLineHeight, 24);  // round(20 x 1.2)
  EXPECT_EQ(PrintLeftMargin, 50);
  EXPECT_EQ(LinesPerPage, 1100 / 24);
  EXPECT_EQ(PageNumber, 1);
  EXPECT_EQ(CurrentLine, 4);
  EXPECT_EQ(target.LineText(0, 2 * 24).rfind("File:pump.zov", 0), 0u);
  EXPECT_NE(target.LineText(0, 2 * 24).find("  Page 1"), std::string::npos);
  EXPECT_EQ(target.LineText(0, 3 * 24).rfind("ZOV Ver. ", 0), 0u);
  while (PageNumber == 1) AdvancePrintLines(1);
  EXPECT_EQ(target.sheets, 1);
  EXPECT_EQ(CurrentLine, 6);  // after the header (4), the new page's advance and the line itself
  EndPrintJob();
  EXPECT_EQ(target.ended, 1);
  EXPECT_FALSE(PrintJobActive);

  // Line spacing 1: height + height div 2.
  ActiveFormatInfo.LineSpaceInd = 1;
  target.pageHeight = 60;  // 2 lines: LinesPerPage is raised to 5
  ASSERT_TRUE(BeginPrintJob("t", 1));
  EXPECT_EQ(PrintLineHeight, 30);
  EXPECT_EQ(LinesPerPage, 5);
  EndPrintJob();
}

TEST_F(PrintEngineTest, PagesOutsideTheRangeAreErased) {
  PrintAllPages = false;
  PageRangeText = "2";
  ASSERT_TRUE(BeginPrintJob("t", 1));
  EXPECT_FALSE(PagePrinted);
  EXPECT_TRUE(target.texts.empty());
  NewPrintPage();  // page 2
  EXPECT_TRUE(PagePrinted);
  EXPECT_EQ(target.erased, (std::vector<Integer>{0}));
  NewPrintPage();  // page 3: outside
  EndPrintJob();
  EXPECT_EQ(target.sheets, 1);
  EXPECT_EQ(target.erased.back(), 1);

  // Alt held: no header, the position still after it.
  target.alt = true;
  PrintAllPages = true;
  target.texts.clear();
  ASSERT_TRUE(BeginPrintJob("t", 1));
  EXPECT_TRUE(target.texts.empty());
  EXPECT_EQ(CurrentLine, 4);
  EndPrintJob();
}

}  // namespace
