/*
 * Drives the print engine against a recording target and checks which pages reach it, where lines
 * fall and how a job ends. A job runs from BeginPrintJob, which lays out page 1's header, through
 * AdvancePrintLines or NewPrintPage to EndPrintJob. The engine keeps its state in globals such as
 * PageNumber, CurrentLine and LinesPerPage, so the tests read results there as well as from the
 * target. Range text, print mode and line spacing are globals too, set before the job begins.
 */
#include "reports/records/PrintEngine.h"

#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "support/RecordingPrintTarget.h"

namespace {

class PrintEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ActiveFormatInfo is global and several tests change its line spacing, so a copy is kept here
    // and put back in TearDown.
    held_ = ActiveFormatInfo;
    ActiveFormatInfo.LineSpaceInd = 0;
    SetPrintTarget(&target);
    PrintAllPages = true;
    PageRangeText.clear();
    PreviewMode = false;
    PreviewTargetPage = 0;
    ClearErrorState();
  }
  void TearDown() override {
    // A job that a failed assertion left open has to end while the target is still installed; the
    // next line takes the target away.
    if (PrintJobActive) EndPrintJob();
    SetPrintTarget(nullptr);
    PrintAllPages = true;
    PageRangeText.clear();
    ActiveFormatInfo = held_;
    PreviewMode = false;
    PreviewTargetPage = 0;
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
  // A reversed range matches no page and is not swapped into 6-9.
  PageRangeText = "9-6";
  for (Integer p = 1; p <= 10; ++p) EXPECT_FALSE(PageInPrintRange(p));
  // Blanks alone count as no restriction, so page 4 prints even though PrintAllPages is false.
  PageRangeText = "  ";
  EXPECT_TRUE(PageInPrintRange(4));
  PageRangeText = "1,x";
  // Page 2 is not matched by the leading 1, so the evaluation goes on to the x and raises the
  // error.
  EXPECT_FALSE(PageInPrintRange(2));
  EXPECT_EQ(ErrorNo, 376);
  EXPECT_EQ(ErrorText.str(), MessageTextWith(376, {"x", GetMessageText(664)}));
  ClearErrorState();
  EXPECT_FALSE(PageInRangeItem("1-3-5", 2));
  EXPECT_EQ(ErrorNo, 376);
  EXPECT_NE(ErrorText.str().find("Illegal character -"), std::string::npos);
  ClearErrorState();
  EXPECT_FALSE(PageInRangeItem("3-", 3));
  EXPECT_EQ(ErrorNo, 376);
  // The split takes the first item off the list in place and drops its separator. The blank
  // further on stays in the remainder, to be a separator for the next call.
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
  // Integer division: 1100 / 24 gives 45 whole lines, and the part line left over is not used.
  EXPECT_EQ(LinesPerPage, 1100 / 24);
  EXPECT_EQ(PageNumber, 1);
  EXPECT_EQ(CurrentLine, 4);
  // Text is looked up by its y position, line number times line height, so the file name and page
  // number stand at y = 48 and the version line at y = 72.
  EXPECT_EQ(target.LineText(0, 2 * 24).rfind("File:pump.zov", 0), 0u);
  EXPECT_NE(target.LineText(0, 2 * 24).find("  Page 1"), std::string::npos);
  EXPECT_EQ(target.LineText(0, 3 * 24).rfind("ZOV Ver. ", 0), 0u);
  while (PageNumber == 1) AdvancePrintLines(1);
  // The target counts changes of sheet, not pages: one change has happened once page 2 begins.
  EXPECT_EQ(target.sheets, 1);
  EXPECT_EQ(CurrentLine, 6);  // after the header (4), the new page's advance and the line itself
  EndPrintJob();
  EXPECT_EQ(target.ended, 1);
  EXPECT_FALSE(PrintJobActive);

  // Line spacing 1: height + height div 2.
  ActiveFormatInfo.LineSpaceInd = 1;
  target.pageHeight = 60;  // 2 lines: LinesPerPage is raised to 5
  ASSERT_TRUE(BeginPrintJob("t", 1));
  // The font height is 20, so 20 + 20 div 2 = 30, and a page height of 60 then holds the two lines
  // mentioned above.
  EXPECT_EQ(PrintLineHeight, 30);
  EXPECT_EQ(LinesPerPage, 5);
  EndPrintJob();
}

TEST_F(PrintEngineTest, PagesOutsideTheRangeNeverReachTheOutput) {
  PrintAllPages = false;
  PageRangeText = "2";
  ASSERT_TRUE(BeginPrintJob("t", 1));
  // Page 1 is outside the range, but it still has to be laid out so that the later page numbers
  // and breaks come out the same as in a full print.
  EXPECT_FALSE(PagePrinted);
  EXPECT_TRUE(target.texts.empty());
  EXPECT_EQ(CurrentLine, 4);  // laid out as if printed
  NewPrintPage();             // page 2
  EXPECT_TRUE(PagePrinted);
  EXPECT_EQ(target.LineText(0, 2 * 24).rfind("File:t", 0), 0u);
  NewPrintPage();  // page 3: outside
  EndPrintJob();
  EXPECT_EQ(target.sheets, 0);  // one sheet: no sheet before or after it
  EXPECT_EQ(target.skipped, 2);
  // PrintedSheets counts pages that were really printed, here page 2 alone, while the target's own
  // sheet counter stays 0 because no second printed page followed.
  EXPECT_EQ(PrintedSheets, 1);
  EXPECT_EQ(target.ended, 1);
  EXPECT_EQ(target.aborted, 0);

  // A range matching no page: the document is abandoned, not delivered blank.
  PageRangeText = "9-6";
  ASSERT_TRUE(BeginPrintJob("t", 1));
  NewPrintPage();
  EndPrintJob();
  // With no sheet printed, EndPrintJob aborts the document. The target keeps its counts across
  // jobs, so the 1 for ended is still that of the first job.
  EXPECT_EQ(PrintedSheets, 0);
  EXPECT_EQ(target.aborted, 1);
  EXPECT_EQ(target.ended, 1);

  // Alt held: no header, the position still after it.
  target.alt = true;
  PrintAllPages = true;
  // The first job left its header texts in the target; they must go before an empty list can prove
  // that this job wrote none.
  target.texts.clear();
  ASSERT_TRUE(BeginPrintJob("t", 1));
  EXPECT_TRUE(target.texts.empty());
  EXPECT_EQ(CurrentLine, 4);
  EndPrintJob();
}

TEST_F(PrintEngineTest, WholeRangeIsCheckedBeforeTheJob) {
  struct Case {
    const char* text;
    bool ok;
    // The character the message must name. For "3 - 5" it is the hyphen: blanks separate items, so
    // the hyphen stands alone as an item with no bounds.
    const char* named;
  } cases[] = {
      {"1,3,6-9", true, ""}, {"1;2 3", true, ""}, {"", true, ""},  {"1,x", false, "x"}, {"1-3-5", false, "-"},
      {"3-", false, "-"},    {"-5", false, "-"},  {"3 - 5", false, "-"}, {"2,4.5", false, "."},
  };
  for (const Case& c : cases) {
    // The error state outlasts a call, so a failed case would otherwise leave 376 behind for the
    // next one.
    ClearErrorState();
    EXPECT_EQ(CheckPageRange(c.text), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(ErrorNo, 0) << c.text;
      continue;
    }
    EXPECT_EQ(ErrorNo, 376) << c.text;
    EXPECT_EQ(ErrorText.str(), "Illegal character " + std::string(c.named) +
                                   " was encountered while evaluating the page range.  Use a comma, or space to "
                                   "separate page numbers and a hyphen to specify a range, e.g. 1,3,6-9.")
        << c.text;
  }
  // Inside a job an empty bound is the same error, and the page counts as
  // outside; the job still ends and the flags clear.
  ClearErrorState();
  PrintAllPages = false;
  PageRangeText = "1,3-";
  IsPrinting = true;
  ASSERT_TRUE(BeginPrintJob("t", 1));
  // Page 2 does not match the leading 1, so the check reaches "3-" and fails there. Page 1 did
  // print, which is why the job below is ended and not aborted.
  NewPrintPage();
  EXPECT_EQ(ErrorNo, 376);
  EXPECT_FALSE(PagePrinted);
  EndPrintJob();
  IsPrinting = false;
  EXPECT_FALSE(PrintJobActive);
  EXPECT_EQ(target.ended, 1);
}

TEST_F(PrintEngineTest, LineHeightsFromInjectedMetrics) {
  struct Case {
    Byte spacing;
    // Spacing 1 gives 25 + 25 div 2 = 37 and spacing 2 gives 2 x 25 = 50. Spacing 0 would give
    // round(25 x 1.2) = 30 without leading; the leading of 2 brings it to 32.
    Integer height, leading, lineHeight;
  } cases[] = {{1, 25, 0, 37}, {0, 25, 2, 32}, {2, 25, 0, 50}};
  for (const Case& c : cases) {
    ActiveFormatInfo.LineSpaceInd = c.spacing;
    target.fontHeight = c.height;
    target.fontLeading = c.leading;
    ASSERT_TRUE(BeginPrintJob("t", 1));
    EXPECT_EQ(PrintLineHeight, c.lineHeight) << int(c.spacing);
    EndPrintJob();
  }
}

TEST_F(PrintEngineTest, ShortPagesBreakWithoutRecursion) {
  // 3 lines fit: LinesPerPage is raised to 5, below the header's own needs.
  target.pageHeight = 3 * 24;
  ASSERT_TRUE(BeginPrintJob("t", 1));
  EXPECT_EQ(LinesPerPage, 5);
  EXPECT_EQ(PageNumber, 1);
  EXPECT_EQ(CurrentLine, 4);
  for (int line = 0; line < 3; ++line) AdvancePrintLines(1);
  EXPECT_EQ(PageNumber, 4);  // one line a page, each under its own header
  EXPECT_EQ(target.sheets, 3);
  EndPrintJob();

  // An overflowing advance of 2 lands 2 lines under the new page's header
  // (and the line the page break itself adds).
  target.pageHeight = 1100;
  target.alt = true;
  ASSERT_TRUE(BeginPrintJob("t", 1));
  CurrentLine = LinesPerPage - 3;
  AdvancePrintLines(2);
  EXPECT_EQ(PageNumber, 2);
  EXPECT_EQ(CurrentLine, 4 + 1 + 2);
  EndPrintJob();
}

TEST_F(PrintEngineTest, PreviewShowsEachPageAndStopsOnCancel) {
  PreviewMode = true;
  int shows = 0;
  // The callback plays the user: command 1 goes on to the next page, and the second page shown
  // answers with 2, which is Cancel.
  target.onShow = [&] { PreviewCommand = ++shows == 2 ? 2 : 1; };
  ASSERT_TRUE(BeginPrintJob("t", 1));
  // 200 lines run well past page 2, so the advances after the cancel must still be accepted
  // without showing anything.
  for (int i = 0; i < 200; ++i) AdvancePrintLines(1);
  EndPrintJob();
  EXPECT_EQ(target.shown, (std::vector<Integer>{1, 2}));  // Cancel on page 2 ends the showing
  EXPECT_FALSE(PreviewMode);

  // A re-run after Back skips to the target page.
  target.shown.clear();
  PreviewMode = true;
  PreviewTargetPage = 2;
  target.onShow = [] { PreviewCommand = 1; };
  ASSERT_TRUE(BeginPrintJob("t", 1));
  // 100 lines reach into page 3 without filling it, so the list below also proves that a partly
  // filled last page is shown.
  for (int i = 0; i < 100; ++i) AdvancePrintLines(1);
  EndPrintJob();
  EXPECT_EQ(target.shown, (std::vector<Integer>{2, 3}));
  EXPECT_EQ(PreviewTargetPage, 0);
}

TEST_F(PrintEngineTest, NewDocumentForgetsThePrintChoices) {
  PrintChoice[1] = 1;
  // A stored 0 is a choice as well and must be forgotten like the 1; -1 is what stands for no
  // choice.
  PrintChoice[9] = 0;
  PrintAllPages = false;
  PageRangeText = "2-3";
  RunDocumentResetHooks(DocumentResetStep::PrintEngine);
  for (SmallInt c : PrintChoice) EXPECT_EQ(c, -1);
  EXPECT_TRUE(PrintAllPages);
  EXPECT_TRUE(PageRangeText.empty());
}

}  // namespace
