// File > Print and Print Selection of the running program write PDF files
// through the print engine.
#include <gtest/gtest.h>

#include "support/RunningProgramFixture.h"
#include "support/PrintDialogScript.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextCursor>
#include <memory>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/DisplayNames.h"
#include "core/Settings.h"
#include "uikit/PrintEngine.h"
#include "uikit/TPrintDlg.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "uikit/ScreenFonts.h"
#include "windows/ui/TSolutionForm.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"
#include "windows/ui/QtSolutionCanvas.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "tests/support/ProgramEnvironment.h"

namespace {

// Adds the PDF printer to the running program's fixture, so that a print command asks for a file
// name, which the tests queue in dialogs.FileNames.
class PrintingTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    // Chosen after the base SetUp, once the program has started, so that starting it cannot undo
    // the choice.
    SelectProgramPrinter(PdfPrinterName);
  }
  static bool IsPdf(const std::string& path) {
    // The signature alone is not enough: the size must pass 500 bytes, so a file cut off after its
    // header does not count.
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-" && f.size() > 500;
  }
};

TEST_F(PrintingTest, EquationsAndSelectionGoToPdfFiles) {
  std::string text = "{Pump model}\r";
  for (int i = 1; i <= 120; ++i) text += "x" + std::to_string(i) + " = " + std::to_string(i) + "\t\"! note\"\r";
  equations->Editor->SetPlainText(text);
  // Mode 4 prints the editor's rich text as a whole and mode 3 prints line by line through the
  // engine; both must reach the file.
  for (Byte mode : {Byte(4), Byte(3)}) {
    ActiveFormatInfo.PrintExactly = mode;
    const std::string pdf = temp.Path("equations" + std::to_string(mode) + ".pdf");
    // The file name and the dialog script are queued before the command, which runs both dialogs
    // before it returns.
    dialogs.FileNames.push_back(QString::fromStdString(pdf));
    ExpectPrintDialog(dialogs);
    main->RunMenuCommand("Print1");
    EXPECT_TRUE(IsPdf(pdf)) << int(mode);
    EXPECT_TRUE(ui.texts.empty());
  }
  QTextCursor c(equations->Editor->document());
  // The cursor starts at the top and keeps its anchor there, so the first three lines are
  // selected. No script for the Print dialog is queued below: printing a selection asks for the
  // file name alone.
  c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
  equations->Editor->setTextCursor(c);
  const std::string selection = temp.Path("selection.pdf");
  dialogs.FileNames.push_back(QString::fromStdString(selection));
  equations->Printselection1->trigger();
  EXPECT_TRUE(IsPdf(selection));
  // Cancelled: nothing written.
  dialogs.FileNames.push_back(QString());
  ExpectPrintDialog(dialogs);
  main->RunMenuCommand("Print1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

// Solution, a Parametric table and Residuals chosen in the Print dialog go
// into one job: one header a page, the pages numbered on.
TEST_F(PrintingTest, SolutionTableAndResidualsPrintAsOneJob) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // The boxes checked below would otherwise depend on what earlier tests chose.
  ResetPrintChoices();
  // The solution is x = 2 and y = 1; "x=2" is looked for in the printed text.
  equations->Editor->SetPlainText("x + y = 3\rx - y = 1");
  main->RunMenuCommand("Solve1");
  // Ctrl counts as held for this one command and is released right after, so that the later
  // commands run as plain ones.
  ui.ctrl = true;
  main->RunMenuCommand("Residuals1");
  ui.ctrl = false;
  QApplication::processEvents();
  CurrentBlock = MainBlock;
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Runs", 3, 0);
  p->AppendColumn(t, "x", FindVariable("x"));
  p->AppendColumn(t, "y", FindVariable("y"));
  p->SelectTable(1);
  // The values are 101, 102 and 103; the last of them is looked for in the PDF as proof that the
  // table printed.
  for (Integer r = 1; r <= 3; ++r) p->SetmyCell(1, 0, 100 + r, r, 1, 1);
  // The table was changed directly in its store, so the windows are brought in line before the
  // Print dialog opens.
  main->SyncTableWindows(TableKindParametric, true);

  const std::string pdf = temp.Path("all.pdf");
  dialogs.FileNames.push_back(QString::fromStdString(pdf));
  // Solution (2) and the table (4) are expected to be ticked already, Residuals (3) is ticked here
  // and Equations (1) is turned off. That leaves three sections, which with page breaks between
  // them give the three pages counted below.
  dialogs.Expect("PrintDlg", [](QDialog& d) {
    auto& print = static_cast<TPrintDlg&>(d);
    EXPECT_EQ(print.Box(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(print.Box(3)->isEnabled());
    print.Box(3)->setChecked(true);
    EXPECT_EQ(print.Box(4)->checkState(), Qt::Checked);
    print.Box(1)->setChecked(false);
    print.PageB->setChecked(true);
    print.OKBtn->click();
    return print.result();
  });
  main->RunMenuCommand("Print1");
  QProcess text;
  text.start("pdftotext", {QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(WaitForProgramEnd(text, 20));
  const std::string all = text.readAllStandardOutput().toStdString();
  int pages = 0, headers = 0;
  for (char c : all) pages += c == '\f';
  // A header starts with "File:", so one for each page, and no more, shows that the sections
  // shared one job instead of each beginning its own.
  for (std::size_t at = all.find("File:"); at != std::string::npos; at = all.find("File:", at + 1)) ++headers;
  EXPECT_EQ(pages, 3);  // page breaks between the sections
  EXPECT_EQ(headers, pages);
  for (const char* s : {"SOLUTION", "x=2", "Page 3", "There are a total of 2 equations", "103"})
    EXPECT_NE(all.find(s), std::string::npos) << s << "\n" << all;
  EXPECT_TRUE(ui.texts.empty());
}

// What prints after the exactly printed equations starts below their last line.
TEST_F(PrintingTest, ExactEquationsLeaveThePositionBelowTheirText) {
  ActiveFormatInfo.PrintExactly = 4;
  std::string text;
  const int lines = 12;
  for (int i = 1; i <= lines; ++i) text += "x" + std::to_string(i) + " = " + std::to_string(i) + "\r";
  equations->Editor->SetPlainText(text);
  // Taken inside the job, right after the equations, as CurrentLine belongs to the engine and
  // ending the job may change it.
  Integer line = 0;
  ASSERT_TRUE(PrintJobToPdf(temp.Path("exact.pdf"), "m", [&](TQtPrintTarget&) {
    equations->Print(false);
    line = CurrentLine;
  }));
  // Without a point size for the screen fonts, 9 points are assumed.
  const double points = ScreenFonts().Points > 0 ? ScreenFonts().Points : 9;
  // Below the formatting rectangle's top (1260 twips) and the lines' text.
  EXPECT_GE(line * PrintLineHeight, 0.875 * PrintDPI + lines * points * PrintDPI / 72.0);
}

// The PDF printer, keeping the texts drawn one by one.
class TextKeepingTarget : public TQtPrintTarget {
 public:
  using TQtPrintTarget::TQtPrintTarget;
  // The text is kept and then passed on, so the PDF is the same as without the recording.
  void DrawText(Integer x, Integer y, const std::string& text, const PrintFontSpec& font, Cardinal rgb) override {
    texts.push_back(text);
    TQtPrintTarget::DrawText(x, y, text, font, rgb);
  }
  std::vector<std::string> texts;
};

TEST_F(PrintingTest, LineNumbersAlwaysPrintLineByLine) {
  equations->Editor->SetPlainText("a = 1\rb = 2");
  ActiveFormatInfo.PrintExactly = 4;
  for (bool numbers : {false, true}) {
    TextKeepingTarget target(temp.Path(numbers ? "numbered.pdf" : "exact.pdf"));
    // The engine keeps only a pointer to this local target, so it is set back to null before the
    // target goes out of scope.
    SetPrintTarget(&target);
    ASSERT_TRUE(BeginPrintJob("m", 1));
    // Beginning the job has already drawn the page header. Its texts are counted here and left out
    // of the body below.
    const std::size_t header = target.texts.size();
    equations->Print(numbers);
    EndPrintJob();
    SetPrintTarget(nullptr);
    const std::vector<std::string> body(target.texts.begin() + static_cast<long>(header), target.texts.end());
    // Mode 4 is set in both passes, yet asking for numbers must bring the text line by line.
    if (numbers) {
      ASSERT_FALSE(body.empty());
      // The number is right-aligned in four places, then come a colon and two blanks.
      EXPECT_EQ(body.front(), "   1:  a = 1");
    } else {
      // Exact printing draws the rich text as a whole, not text by text.
      EXPECT_TRUE(body.empty());
    }
  }
}

// Text prints at the size it shows, in points: a line of an f-point font is
// between one and one and a half times f/72 inch high at the printer's
// resolution, whatever the screen's resolution.
class PrintSizeTest : public PrintingTest {
 protected:
  // The tests rebuild the global screen fonts for other resolutions; they are put back to the
  // default before the program is taken down.
  void TearDown() override {
    CreateScreenFonts();
    PrintingTest::TearDown();
  }
  static void ExpectLineOfPoints(double lineHeight, double points, int dpi, const char* what) {
    // For example, 9 points at 1200 dpi are 9 * 1200 / 72 = 150 pixels, and a line may be 150 to
    // 225 pixels high.
    const double em = points * dpi / 72.0;
    EXPECT_GE(lineHeight, em) << what << ": " << points << " pt at " << dpi << " dpi";
    EXPECT_LE(lineHeight, 1.5 * em) << what << ": " << points << " pt at " << dpi << " dpi";
  }
};

TEST_F(PrintSizeTest, EquationsSolutionAndEngineTextKeepTheirPointSize) {
  // 144 is one and a half times 96, so a size that wrongly followed the screen would differ
  // between the passes.
  for (int screenPpi : {96, 144}) {
    SCOPED_TRACE(screenPpi);
    CreateScreenFonts(screenPpi);
    const double points = ScreenFonts().Points;
    equations->Editor->setFont(ScreenFonts().Fonts[0]);
    equations->Editor->SetPlainText("x = 1\ry = 2");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(temp.Path("size.pdf")));
    const int dpi = printer.resolution();
    // Makes the bounds tell the two resolutions apart: a line sized for the screen would be under
    // 0.75 em at the printer's resolution, below the lower bound of 1 em.
    ASSERT_GT(dpi, 2 * screenPpi);

    // Exact printing of the rich text.
    std::unique_ptr<QTextDocument> doc =
        LayOutForPrinter(*equations->Editor->document(), printer, screenPpi, QSizeF(8000, 12000));
    ExpectLineOfPoints(doc->documentLayout()->blockBoundingRect(doc->begin()).height(), points, dpi, "exact");

    // The Solution window: its font keeps its points on the printer.
    {
      TSolutionForm* solution = main->SolutionForm();
      ASSERT_NE(solution, nullptr);
      Integer charWidth = 0;
      double lineHeight = 0;
      // Everything is measured inside the job, while the target's printer is in use and PrintDPI
      // is set for it.
      ASSERT_TRUE(PrintJobToPdf(temp.Path("solution.pdf"), "m", [&](TQtPrintTarget& t) {
        solution->Print(0);
        charWidth = solution->State().PrintCharWidth;
        // The fonts are scaled from the screen to the printer; 1200 dpi over 96, for example,
        // gives 12.5.
        const auto fonts = SolutionFonts(double(PrintDPI) / screenPpi);
        lineHeight = QFontMetrics(fonts[0], &t.Printer()).height();
        // Ties the font measured here to the one the window printed with; otherwise the height
        // would say nothing about the printed text.
        EXPECT_EQ(charWidth, QFontMetrics(fonts[0], &t.Printer()).averageCharWidth());
      }));
      ExpectLineOfPoints(lineHeight, points, PdfPrinterDpi, "solution");
    }

    // The print engine (line-by-line equations, Residuals, tables, Variable
    // Information): its fonts are device pixels of the printer.
    ActiveFormatInfo.PrintExactly = 3;
    TextKeepingTarget target(temp.Path("engine.pdf"));
    SetPrintTarget(&target);
    ASSERT_TRUE(BeginPrintJob("m", 1));
    equations->Print(false);
    // Read after printing and before the job ends, so these are the fonts the text was drawn with.
    const Integer fontHeight = PrintFonts[0].Height;
    Integer h = 0, leading = 0, cw = 0;
    target.FontMetrics(PrintFonts[0], h, leading, cw);
    EndPrintJob();
    SetPrintTarget(nullptr);
    EXPECT_EQ(PrintDPI, PdfPrinterDpi);
    // The expected size comes from the print font setting, not from the screen fonts. The
    // tolerance of one pixel allows for rounding to a whole height.
    EXPECT_NEAR(fontHeight, FontPointsOfSizeIndex(ActiveFormatInfo.PFontSizeNo) * PdfPrinterDpi / 72.0, 1.0);
    ExpectLineOfPoints(h, FontPointsOfSizeIndex(ActiveFormatInfo.PFontSizeNo), PdfPrinterDpi, "engine");
  }
}

}  // namespace
