// The table and print macro commands in the running program: the table
// windows follow the macro, PRINT writes one PDF job on the PDF printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "support/PdfWords.h"
#include "support/RunningProgramFixture.h"
#include "app/QtMacroHost.h"
#include "core/ErrorState.h"
#include "diagram/records/DiagramItems.h"
#include "core/MessageTable.h"
#include "core/ServiceState.h"
#include "macro/MacroInterpreter.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "tables/TableStore.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

class MacroPrintAppTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    SetMacroHost(&host);
    SelectProgramPrinter(PdfPrinterName);
    SetPrintFileName("");
  }
  void TearDown() override {
    DiagramLists.Clear();
    SetPrintFileName("");
    SetMacroHost(nullptr);
    RunningProgramTest::TearDown();
  }
  void AddDiagramText(const char* text, SmallInt left, SmallInt top, TColor color = 0) {
    auto t = std::make_unique<DiagramTextRec>();
    t->theText = text;
    t->theRect = SmallRect{left, top, 9999, 9999};
    t->SizeNo = 12;
    t->TextColor = color;
    DiagramLists.TextList.push_back(std::move(t));
  }
  // Each word on its page's own place: nothing printed over anything else.
  static void ExpectNoOverprint(const std::vector<PdfWord>& words) {
    for (std::size_t i = 0; i < words.size(); ++i)
      for (std::size_t j = i + 1; j < words.size(); ++j)
        EXPECT_FALSE(PdfWordsOverlap(words[i], words[j]))
            << "'" << words[i].Text << "' and '" << words[j].Text << "' on page " << words[i].Page;
  }
  // The first word holding part, in the order of the pages and down each.
  static std::pair<int, double> WhereIs(const std::vector<PdfWord>& words, const std::string& part) {
    for (const PdfWord& w : words)
      if (w.Text.find(part) != std::string::npos) return {w.Page, w.YMin};
    ADD_FAILURE() << part << " is not printed";
    return {0, 0};
  }
  TQtMacroHost host;
};

TEST_F(MacroPrintAppTest, TableMacroPrintsOnePdf) {
  equations->Editor->SetPlainText("x^3 + x = P\r\ny = P*exp(-x/10)");
  const std::string pdf = temp.Path("cubic.pdf");
  RunMacroText({"NEWTABLE 'Table 1' ROW 10 P x y", "ALTERVAL 'Table 1' P FIRST 1 LAST 10",
                "SOLVETABLE 'Table 1' ROWS 1..10", "PRINTSETUP PRINTER='PDF' COPIES=3 FILE='" + pdf + "'",
                "PRINT EQU PAR1"},
               temp.Path("run.zmf"));
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  // The Parametric window shows the table the macro made.
  EXPECT_NE(WindowTable[TableKindToWindowType(TableKindParametric)], nullptr);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  // PRINT prints one copy whatever Print Setup chose.
  EXPECT_EQ(PrintCopies, 1);

  // The Lookup window comes with the first Lookup table and goes with the last.
  const Integer lookupWindow = TableKindToWindowType(TableKindLookup);
  RunMacroText({"NEWLOOKUP 'Steel' ROWS 2 COLS 2"}, temp.Path("run.zmf"));
  EXPECT_NE(WindowTable[lookupWindow], nullptr);
  RunMacroText({"DELETELOOKUP 'Steel'"}, temp.Path("run.zmf"));
  EXPECT_EQ(ErrorNo, 0) << ErrorText.str();
  EXPECT_EQ(WindowTable[lookupWindow], nullptr);

  // A PDF that cannot be written says so.
  RunMacroText({"PRINTSETUP FILE='" + temp.Path("cubic.pdf/inside.pdf") + "'"}, temp.Path("run.zmf"));
  EXPECT_EQ(ErrorNo, ExplainedError);
  EXPECT_NE(ErrorText.str().find("there is no such folder"), std::string::npos) << ErrorText.str();
}

// The diagram, the equations and the solution of one PRINT: each part below
// the one before or on a page of its own, never over it.
TEST_F(MacroPrintAppTest, DiagramEquationsAndSolutionPrintOneAfterTheOther) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils is not installed";
  equations->Editor->SetPlainText("x^3 + x = P\r\nP = 4\r\nyield = P*exp(-x/10)");
  AddDiagramText("Flowsheet", 20, 10);
  AddDiagramText("Outlet", 20, 260);
  const std::string pdf = temp.Path("all.pdf");
  RunMacroText({"SOLVE", "PRINTSETUP PRINTER='PDF' FILE='" + pdf + "'", "PRINT DIAG EQU SOL"}, temp.Path("run.zmf"));
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  const std::vector<PdfWord> words = PdfWords(pdf);
  ASSERT_FALSE(words.empty());
  ExpectNoOverprint(words);
  EXPECT_LT(WhereIs(words, "Flowsheet"), WhereIs(words, "Outlet"));
  EXPECT_LT(WhereIs(words, "Outlet"), WhereIs(words, "exp(-x/10)"));
  EXPECT_LT(WhereIs(words, "exp(-x/10)"), WhereIs(words, "SOLUTION"));
}

// The page header is black whatever colour the job before ended on.
TEST_F(MacroPrintAppTest, ThePageHeaderIsBlackAfterAnyJob) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils is not installed";
  equations->Editor->SetPlainText("x^3 + x = P\r\nP = 4");
  AddDiagramText("Flowsheet", 20, 10);
  const std::string pdf = temp.Path("third.pdf");
  RunMacroText({"SOLVE", "PRINTSETUP PRINTER='PDF' FILE='" + pdf + "'", "PRINT DIAG", "PRINT SOL", "PRINT DIAG"},
               temp.Path("run.zmf"));
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  const std::vector<PdfWord> words = PdfWords(pdf);
  const QImage page = PdfPageImage(pdf, 1, temp.Path("page"));
  ASSERT_FALSE(page.isNull());
  for (const char* text : {"Ver.", "Page", "Flowsheet"}) {
    const PdfWord* w = FindPdfWord(words, text);
    ASSERT_NE(w, nullptr) << text;
    int ink = 0, coloured = 0;
    for (int y = int(w->YMin); y <= int(w->YMax); ++y)
      for (int x = int(w->XMin); x <= int(w->XMax); ++x) {
        const QColor c = page.pixelColor(x, y);
        if (c.lightness() < 160) ++ink;
        if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40) ++coloured;
      }
    EXPECT_GT(ink, 0) << text;
    EXPECT_EQ(coloured, 0) << text;
  }
}

// The printed uncertainty results keep their columns apart as the window does.
TEST_F(MacroPrintAppTest, UncertaintyResultsPrintInColumnsOfTheirOwn) {
  if (!HavePopplerTools()) GTEST_SKIP() << "poppler-utils is not installed";
  equations->Editor->SetPlainText("x^3 + x = P\r\nP = 4\r\ny = P*exp(-x/10)");
  const std::string pdf = temp.Path("uncertainty.pdf");
  RunMacroText({"SOLVE", "UNCERTAINTY y, P=0.1", "PRINTSETUP PRINTER='PDF' FILE='" + pdf + "'", "PRINT SOL"},
               temp.Path("run.zmf"));
  ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
  const std::vector<PdfWord> words = PdfWords(pdf);
  ASSERT_FALSE(words.empty());
  ExpectNoOverprint(words);
  // "Partial derivative" then "% of uncertainty"; "dy/dP = 0.8192" then "100.00 %".
  const PdfWord* heading = FindPdfWord(words, "derivative");
  const PdfWord* percentHeading = FindPdfWord(words, "%");
  const PdfWord* derivative = FindPdfWord(words, "0.8192");
  const PdfWord* percent = FindPdfWord(words, "100.00");
  ASSERT_TRUE(heading && percentHeading && derivative && percent);
  EXPECT_LT(heading->XMax, percentHeading->XMin);
  EXPECT_LT(derivative->XMax, percent->XMin);
  EXPECT_LT(percentHeading->XMin, percent->XMax);
}

}  // namespace
