/*
 * Exercises the report window and its dialogs: text and RTF files, links, printing, variable
 * insertion, tab stops, the ruler and the flag that says the document is unchanged. The window
 * tests share a fixture that builds a main block with one variable, shows it in the editor as a
 * live run between typed text, and swaps commands, links, messages and modal dialogs for
 * recorders. Printing is checked in two ways: a recording target collects the pieces of text
 * drawn, and real PDF files are read back with pdftotext and pdfinfo, which have to be installed.
 * Much of the state is global (print range, file name, unchanged flag, out-of-date flag), so
 * whatever a test changes must be put back before the next one runs.
 */
#include "reports/ui/TReportForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QToolButton>
#include <functional>
#include <QMouseEvent>
#include <QTextCursor>
#include <QUrl>
#include <fstream>
#include <sstream>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "uikit/ReportDialogs.h"
#include "uikit/ReportRichText.h"
#include "uikit/TReportEdit.h"
#include "support/MainVariables.h"
#include "support/RecordingPrintTarget.h"
#include "support/RecordingUi.h"
#include "uikit/ModalDialogs.h"
#include "tests/support/ProgramEnvironment.h"
#include "tests/support/WrittenTexts.h"

namespace {

// Opens in binary mode so that CR LF pairs and code page bytes arrive exactly as written. A file
// that cannot be opened yields an empty string, not an error.
std::string ReadAll(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Members are built in declaration order and before SetUp, so the recording UI host is already in
// place when the form is constructed, and is still there when the form is destroyed. The form
// itself is constructed before the main block of this test exists.
class ReportFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    q = AddMainVariable("Q", "W", DecForm{1, 1});
    MainBlock->Variable[q]->Value = 12.5;
    MainBlock->Variable[q]->InUse = 1;
    // Slot 0 is a filler: the sorted list counts from 1, and NAlphaVar leaves the filler out. Here
    // one variable gives two elements and a count of 1.
    MainBlock->AlphaVar = {0, static_cast<SmallInt>(q)};
    MainBlock->NAlphaVar = 1;
    SetModalDialogs(&dialogs);
    form.RunCommand = [this](const std::string& c) { commands.push_back(c); };
    form.OpenLink = [this](const std::string& l) { opened.push_back(l); };
    // "Q = 12.5 W" with a typed backslash-v after it.
    QTextCursor c(form.Editor->document());
    c.insertText("Q = ");
    // The cursor c is separate from the editor's own caret. Handing it over puts the caret behind
    // "Q = ", where the variable run is to be inserted.
    form.Editor->setTextCursor(c);
    form.Editor->InsertVariableMark(1, q, false);
    // The empty format keeps this text out of the run: text inserted without a format takes on
    // that of the character before it, here the variable's.
    form.Editor->textCursor().insertText(" W \\v text", QTextCharFormat());
  }
  // Resets the globals that tests here change, so that a page range or file name does not leak
  // into the next test. The dialog script is detached while it still exists, and only then are its
  // collected failures reported, which covers every test of the fixture.
  void TearDown() override {
    SetPrintFileName(std::string());
    PrintAllPages = true;
    PageRangeText.clear();
    DocumentUnchanged = true;
    SetModalDialogs(nullptr);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  }

  TScriptedDialogs dialogs;
  RecordingUi ui;
  ScopedUiHost scopedUi{ui};
  TReportForm form{nullptr};
  // Number of Q in MainBlock->Variable, as handed out by AddMainVariable; tests use it both for
  // the run and to change the value behind it.
  Integer q = 0;
  std::vector<std::string> commands, opened;
  QTemporaryDir dir;
};

TEST_F(ReportFormTest, ExportsHoldNoMarksAndRtfReimports) {
  // The capital extension is deliberate input: the checks below hold only if r.RTF is written as
  // RTF, so the choice of format must ignore case.
  const QString txt = dir.filePath("r.txt"), rtf = dir.filePath("r.RTF");
  ASSERT_EQ(form.ExportFile(txt), 0);
  // The report is a single paragraph, yet the file ends in CR LF: the export closes the last line
  // too. That is why importing this file further down gives a trailing line break, while the RTF
  // import does not.
  EXPECT_EQ(ReadAll(txt), "Q = 12.5 W \\v text\r\n");
  ASSERT_EQ(form.ExportFile(rtf), 0);
  const std::string rich = ReadAll(rtf);
  EXPECT_EQ(rich.find("##"), std::string::npos);
  // The typed \v is written as \\v, so the first "\v" found must be the second backslash of that
  // pair, one position after "\\v". An RTF \v control word for hidden text earlier in the file
  // would be found first and break the equality.
  EXPECT_EQ(rich.find("\\v"), rich.find("\\\\v") + 1);  // only the typed one, escaped

  form.FileNew();
  ASSERT_TRUE(form.ImportFile(rtf));
  EXPECT_EQ(form.Editor->document()->toPlainText(), "Q = 12.5 W \\v text");
  // A file dropped on the editor is imported the same way.
  form.FileNew();
  QMimeData dropped;
  dropped.setUrls({QUrl::fromLocalFile(txt)});
  form.Editor->InsertMimeData(&dropped);
  EXPECT_EQ(form.Editor->document()->toPlainText(), "Q = 12.5 W \\v text\n");
  form.FileNew();
  ASSERT_TRUE(form.ImportFile(rtf));
  // Import takes the text without its formatting or marks.
  EXPECT_EQ(form.Editor->document()->toPlainText().count("##"), 0);

  // Missing and unreadable files: a message, nothing inserted.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
  // Two ways to fail with different messages: the first path does not exist, while the second
  // exists but is a folder and cannot be read as a file.
  EXPECT_FALSE(form.ImportFile(dir.filePath("nothing.rtf")));
  EXPECT_FALSE(form.ImportFile(dir.filePath("folder")));
  ASSERT_EQ(ui.texts.size(), 2u);
  EXPECT_EQ(ui.texts[0], "File nothing.rtf was not found.");
  EXPECT_EQ(ui.texts[1], "Unexpected error  occurred while reading folder.");
  EXPECT_EQ(form.Editor->document()->toPlainText(), "Q = 12.5 W \\v text");
}

// The text export keeps every character: UTF-8 where the code page lacks
// one, else code page 1252; imported again it is the text it was.
TEST_F(ReportFormTest, TextExportReadsBackAsWritten) {
  const QString txt = dir.filePath("t.txt");
  for (const auto& c : WrittenTexts) {
    SCOPED_TRACE(c.Utf8);
    form.FileNew();
    form.Editor->textCursor().insertText("T = " + QString::fromUtf8(c.Utf8) + "\nend");
    ASSERT_EQ(form.ExportFile(txt), 0);
    // Bytes is the expected encoding of the same text as Utf8. The inner line break becomes CR LF
    // and another one closes the last line, so the imported text below has one line break more
    // than the text inserted.
    EXPECT_EQ(ReadAll(txt), "T = " + std::string(c.Bytes) + "\r\nend\r\n");
    form.FileNew();
    ASSERT_TRUE(form.ImportFile(txt));
    EXPECT_EQ(form.Editor->document()->toPlainText(), "T = " + QString::fromUtf8(c.Utf8) + "\nend\n");
  }
}

// The fixture sets up neither a table nor a plot. The table link therefore ends as the plain
// Solve1 command and the plot link leaves no trace, so three program links give two commands. The
// web address goes to OpenLink unchanged and never to RunCommand.
TEST_F(ReportFormTest, CommandLinksFallThroughToWhatExists) {
  form.HandleReportLink("\\\\ZOV_SOLVETABLE");
  form.HandleReportLink("\\\\ZOV_Equations");
  form.HandleReportLink("https://example.org/x");
  form.HandleReportLink("\\\\ZOV_PLOT");
  EXPECT_EQ(commands, (std::vector<std::string>{"Solve1", "window:1"}));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/x"});
}

TEST_F(ReportFormTest, PrintsTheVisibleTextOnly) {
  RecordingPrintTarget target;
  SetPrintTarget(&target);
  ASSERT_TRUE(BeginPrintJob("ZOV Report Window", 1));
  CurrentLine = 3;  // below line 5: no new page first
  form.Print();
  EndPrintJob();
  // The target is a local variable, so the global pointer to it has to be cleared before the test
  // returns.
  SetPrintTarget(nullptr);
  std::string all;
  // The bar marks where each drawn piece ends. Finding "text|" below thus shows that the whole
  // line, value included, was drawn as one piece with nothing after it.
  for (const auto& t : target.texts) all += t.S + "|";
  EXPECT_NE(all.find("Q = 12.5 W \\v text|"), std::string::npos) << all;
  EXPECT_EQ(all.find("##"), std::string::npos);
}

TEST_F(ReportFormTest, PrintsToPdfThroughTheEngine) {
  const QString pdf = dir.filePath("report.pdf");
  ASSERT_TRUE(PrintJobToPdf(pdf.toStdString(), "ZOV Report Window", [this](TQtPrintTarget&) { form.Print(); }));
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(WaitForProgramEnd(text, 20));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(out.contains("Q = 12.5 W")) << out.toStdString();
  EXPECT_FALSE(out.contains("##")) << out.toStdString();
}

// The text of a PDF (pdftotext), pages separated by form feeds.
QString PdfText(const QString& pdf) {
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  // A failed run gives an empty string, which would satisfy a check that some text is absent. Pair
  // such a check with one for text that must be present.
  if (!WaitForProgramEnd(text, 20)) return {};
  return QString::fromUtf8(text.readAllStandardOutput());
}

// The format of the first character of text in the editor.
QTextCharFormat FormatOf(QTextEdit& editor, const QString& text) {
  const int at = editor.document()->toPlainText().indexOf(text);
  if (at < 0) return {};
  QTextCursor c(editor.document());
  // charFormat describes the character before the cursor, so the cursor goes one past the start:
  // for text found at position 4, position 5 gives the format of its first character.
  c.setPosition(at + 1);
  return c.charFormat();
}

// A table run left its results beside the Diagram's inputs: the Report shows
// the value gray, as the Solution window does, prints it as stars, as the
// Diagram prints its outputs, and stores no gray of its own; once current
// again, the value is plain, on screen and on paper, also when the job
// prints the report without the window being refreshed first.
TEST_F(ReportFormTest, ValuesOutOfDateAreGrayOnScreenAndStarsOnPaper) {
  // The flag is global and TearDown does not reset it. The destructor does so on every way out,
  // including the early return of a failed ASSERT.
  struct Held {
    ~Held() { SolutionOutOfDate = false; }
  } held;
  SolutionOutOfDate = true;
  form.Editor->UpdateReportContent();
  // The digits are the same as before; the run counts as redrawn because its state changed from
  // current to out of date.
  EXPECT_EQ(form.Editor->RedrawnRuns, 1);
  const QTextCharFormat gray = FormatOf(*form.Editor, "12.5");
  EXPECT_EQ(gray.foreground().color(), QColor(128, 128, 128));
  EXPECT_TRUE(gray.boolProperty(report::OutOfDateProperty));
  EXPECT_NE(FormatOf(*form.Editor, "Q = ").foreground().color(), QColor(128, 128, 128));
  // The gray exists only on screen. Were it stored, the RTF would hold this colour entry and the
  // value would come back gray from a saved document.
  EXPECT_EQ(form.ReportRtf().find("\\red128\\green128\\blue128"), std::string::npos) << form.ReportRtf();

  // Prints the report to a fresh recording target and returns the pieces drawn. It does not call
  // UpdateReportContent, so what it returns depends on what form.Print does about the flag by
  // itself.
  const auto printed = [this] {
    RecordingPrintTarget target;
    SetPrintTarget(&target);
    EXPECT_TRUE(BeginPrintJob("ZOV Report Window", 1));
    CurrentLine = 3;
    form.Print();
    EndPrintJob();
    SetPrintTarget(nullptr);
    std::string all;
    for (const auto& t : target.texts) all += t.S + "|";
    return all;
  };
  EXPECT_NE(printed().find("Q = **** W"), std::string::npos) << printed();
  const QString pdf = dir.filePath("stale.pdf");
  ASSERT_TRUE(PrintJobToPdf(pdf.toStdString(), "ZOV Report Window", [this](TQtPrintTarget&) { form.Print(); }));
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("Q = ****")) << text.toStdString();
  EXPECT_FALSE(text.contains("12.5")) << text.toStdString();
  // The window on screen keeps its digits.
  EXPECT_TRUE(form.Editor->toPlainText().contains("12.5"));

  SolutionOutOfDate = false;
  EXPECT_NE(printed().find("Q = 12.5 W"), std::string::npos) << printed();
  // The test has not refreshed the window since it cleared the flag, so it was the print just
  // above that took the gray mark off the run.
  EXPECT_FALSE(FormatOf(*form.Editor, "12.5").boolProperty(report::OutOfDateProperty));
}

// Answers the window's print dialog: the file it offers is kept in offered
// and replaced by file unless that is empty; pages from..to when from > 0.
void ExpectWindowPrint(TScriptedDialogs& dialogs, QString& offered, const QString& file, int from = 0, int to = 0,
                       int copies = 1) {
  // The handler runs later, when FilePrint opens the dialog, and by then this function has
  // returned. The settings are therefore copied, while offered is held by reference and must
  // outlive the print.
  dialogs.Expect("WindowPrintDialog", [&offered, file, from, to, copies](QDialog& d) {
    QPrinter* p = static_cast<QPrintDialog&>(d).printer();
    offered = p->outputFileName();
    if (!file.isEmpty()) p->setOutputFileName(file);
    if (from > 0) {
      p->setPrintRange(QPrinter::PageRange);
      p->setFromTo(from, to);
    }
    p->setCopyCount(copies);
    return int(QDialog::Accepted);
  });
}

TEST_F(ReportFormTest, OwnPrintGoesToTheChosenPrinterWithoutPageHeaders) {
  SelectProgramPrinter(PdfPrinterName);
  // A range left by the Print dialog does not apply to a window's own print.
  PrintAllPages = false;
  // Applied to this report of one page, the range would leave nothing of it to print. Finding the
  // text in the PDF shows that the window's own print ignores it.
  PageRangeText = "9-6";
  const QString named = dir.filePath("named.pdf"), asked = dir.filePath("asked.pdf");
  SetPrintFileName(named.toStdString());
  QString offered;
  // An empty file name leaves the dialog's offer as it is, so the output lands in the file set by
  // SetPrintFileName.
  ExpectWindowPrint(dialogs, offered, QString());
  form.FilePrint();
  EXPECT_EQ(offered, named);
  EXPECT_TRUE(dialogs.FileDialogs.empty());
  QString out = PdfText(named);
  EXPECT_TRUE(out.contains("Q = 12.5 W")) << out.toStdString();
  for (const char* header : {"File:", "ZOV Ver.", "Page 1"}) EXPECT_FALSE(out.contains(header)) << header;
  QProcess info;
  info.start("pdfinfo", {named});
  ASSERT_TRUE(WaitForProgramEnd(info, 20));
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Title:\\s+ZOV Report Window")));

  // Without a named file the print dialog offers the document's name.
  SetPrintFileName(std::string());
  ExpectWindowPrint(dialogs, offered, asked);
  form.FilePrint();
  // Only the file name is compared; the folder offered with it is left open.
  EXPECT_EQ(QFileInfo(offered).fileName(), QString::fromStdString(OfferedPdfName()));
  EXPECT_TRUE(PdfText(asked).contains("Q = 12.5 W"));
  EXPECT_TRUE(ui.texts.empty());
  EXPECT_FALSE(IsPrinting);
}

// The window's own print asks for printer, copies and pages first: its range
// and copies hold for that job only, Cancel prints nothing, and an unattended
// run never waits on the dialog.
TEST_F(ReportFormTest, OwnPrintAsksForPagesAndCopies) {
  SelectProgramPrinter(PdfPrinterName);
  form.FileNew();
  QStringList lines;
  for (int i = 1; i <= 150; ++i) lines << QString("Line %1").arg(i);
  form.Editor->setPlainText(lines.join('\n'));
  const QString pdf = dir.filePath("own.pdf");
  QString offered;
  PrintCopies = 1;
  // Page 2 only, in three copies, out of a report long enough to fill several pages.
  ExpectWindowPrint(dialogs, offered, pdf, 2, 2, 3);
  form.FilePrint();
  const QString out = PdfText(pdf);
  // pdftotext ends each page with a form feed, so one form feed means one page: the three copies
  // do not multiply the pages in the file.
  EXPECT_EQ(out.count('\f'), 1) << out.toStdString();
  EXPECT_TRUE(out.contains("Line ")) << out.toStdString();
  EXPECT_FALSE(out.contains("Line 1\n")) << out.toStdString();
  // The count reaches the printer, while the global copy count and page choice keep the values
  // they had before the dialog.
  EXPECT_EQ(ProgramPrinter().copyCount(), 3);
  EXPECT_EQ(PrintCopies, 1);
  EXPECT_TRUE(PrintAllPages);

  // Removed so that the file's absence after Cancel proves that nothing was printed.
  QFile::remove(pdf);
  dialogs.Expect("WindowPrintDialog", [](QDialog&) { return int(QDialog::Rejected); });
  form.FilePrint();
  EXPECT_FALSE(QFile::exists(pdf));

  // With no scripted dialogs a real one would open and block the test. In quiet mode FilePrint has
  // to return without it, and without writing the file, although a print file name is set. The
  // mode is switched back here because TearDown leaves it alone.
  SetModalDialogs(nullptr);
  QuietMode = true;
  SetPrintFileName(pdf.toStdString());
  form.FilePrint();
  QuietMode = false;
  SetModalDialogs(&dialogs);
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(ui.texts.empty());
}

TEST_F(ReportFormTest, PageRangePrintsTheReportPagesItNames) {
  form.FileNew();
  QStringList lines;
  for (int i = 1; i <= 150; ++i) lines << QString("Line %1").arg(i);
  form.Editor->setPlainText(lines.join('\n'));
  const QString pdf = dir.filePath("range.pdf");
  ASSERT_TRUE(PrintJobToPdf(pdf.toStdString(), "t", [this](TQtPrintTarget&) { form.Print(); }));
  // The ranges below name page 3, so the full report must reach at least that far for them to mean
  // anything.
  ASSERT_GE(PdfText(pdf).count('\f'), 3);
  PrintAllPages = false;
  for (const char* range : {"2", "1,3"}) {
    PageRangeText = range;
    ASSERT_TRUE(PrintJobToPdf(pdf.toStdString(), "t", [this](TQtPrintTarget&) { form.Print(); })) << range;
    const QString out = PdfText(pdf);
    const bool first = PageRangeText == "1,3";
    EXPECT_EQ(out.count('\f'), first ? 2 : 1) << range;
    EXPECT_EQ(out.contains("Line 1\n"), first) << range;
    // Each printed sheet carries its own part of the report.
    for (const QString& page : out.split('\f', Qt::SkipEmptyParts))
      EXPECT_TRUE(page.contains("Line ")) << range << ": " << page.toStdString();
  }
}

TEST_F(ReportFormTest, InsertVariableMapsTheBoxesAndBeepsOnNameWithUnits) {
  // Each row holds the states of the name, value and units boxes and the style number they must
  // produce, for example value with units gives 2. Name with units but no value has no style and
  // is tested separately below.
  struct Case {
    bool name, value, units;
    int style;
  } cases[] = {{false, true, false, 1}, {false, true, true, 2}, {true, true, true, 3},
               {false, false, true, 4}, {true, false, false, 5}, {true, true, false, 6}};
  for (const Case& c : cases) {
    TInsertVarintoRTFDlg d;
    ASSERT_EQ(d.ListBox1->count(), 1);
    EXPECT_EQ(d.ListBox1->item(0)->text(), "Q");
    d.NameBox->setChecked(c.name);
    d.ValueBox->setChecked(c.value);
    d.UnitsBox->setChecked(c.units);
    d.OKClick();
    EXPECT_EQ(d.result(), QDialog::Accepted) << c.style;
    EXPECT_EQ(d.InsertType, c.style);
    EXPECT_EQ(d.VarNo, q);
  }
  TInsertVarintoRTFDlg nameUnits;
  // The boxes start out ticked, so clearing the value leaves name and units, the combination that
  // is refused. The dialog beeps and is not accepted.
  nameUnits.ValueBox->setChecked(false);
  nameUnits.OKClick();
  EXPECT_EQ(nameUnits.Beeps, 1);
  EXPECT_NE(nameUnits.result(), QDialog::Accepted);

  // Through the window: the run and two blanks at the caret.
  form.FileNew();
  dialogs.Expect("InsertVarintoRTFDlg", [](QDialog& d) {
    auto& dlg = static_cast<TInsertVarintoRTFDlg&>(d);
    dlg.NameBox->setChecked(false);
    dlg.OKClick();
    return dlg.result();
  });
  form.InsertZOVVarBtnClick();
  // Value and units without the name is style 2, which shows the units in brackets; the window
  // then adds the two blanks.
  EXPECT_EQ(report::VisibleText(*form.Editor->document()), "12.5 [W]  ");
}

TEST_F(ReportFormTest, InsertVariableListsTheNamesAsWritten) {
  const Integer m = AddMainVariable("m_dot_In", "kg/s");
  MainBlock->Variable[m]->InUse = 1;
  MainBlock->AlphaVar = {0, static_cast<SmallInt>(m), static_cast<SmallInt>(q)};
  MainBlock->NAlphaVar = 2;
  TInsertVarintoRTFDlg d;
  ASSERT_EQ(d.ListBox1->count(), 2);
  EXPECT_EQ(d.ListBox1->item(0)->text(), "m_dot_In");
  // The list follows AlphaVar, not the order in which variables were created, so a row number says
  // nothing about the variable. Its number travels as user data on the item.
  EXPECT_EQ(d.ListBox1->item(0)->data(Qt::UserRole).toInt(), m);
}

TEST_F(ReportFormTest, TabPositionsInInchesAndCentimetres) {
  TSetTabsDlg d(form.Editor);
  // The dialog takes over the tab stops of its editor, as the second dialog below shows, so the
  // list is emptied to leave just the one added here.
  d.ListBox1->clear();
  d.Edit1->setText("1.5");
  d.AddClick();
  d.OKClick();
  ASSERT_EQ(TSetTabsDlg::TabStopsPoints(*form.Editor).size(), 1u);
  // Stops are entered in inches and read back in points, 72 to the inch: 1.5 * 72 = 108.
  EXPECT_NEAR(TSetTabsDlg::TabStopsPoints(*form.Editor)[0], 108, 1e-9);
  TSetTabsDlg again(form.Editor);
  ASSERT_EQ(again.ListBox1->count(), 1);
  EXPECT_EQ(again.ListBox1->item(0)->text(), "1.50");
  again.UnitsClick();
  EXPECT_EQ(again.Units->text(), "cm");
  // 1.5 inches * 2.54 = 3.81 cm; switching the units converts the entries already listed.
  EXPECT_EQ(again.ListBox1->item(0)->text(), "3.81");
  again.UnitsClick();

  // 2 goes between 1 and 3; 1.00 again only clears the edit; bad text is refused with a reason.
  TSetTabsDlg list(nullptr);
  list.ListBox1->addItems({"1.00", "3.00"});
  list.Edit1->setText("2");
  list.AddClick();
  list.Edit1->setText("1.00");
  list.AddClick();
  EXPECT_TRUE(list.Edit1->text().isEmpty());
  // Letters, a negative number, zero, a position too far out and a decimal comma. Each must beep
  // once, so the total of 5 also shows that neither the good entry nor the repeated 1.00 beeped.
  for (const char* bad : {"abc", "-1", "0", "99", "1,5"}) {
    list.Edit1->setText(bad);
    list.AddClick();
    EXPECT_FALSE(list.Message->text().isEmpty()) << bad;
  }
  EXPECT_EQ(list.Beeps, 5);
  QStringList items;
  for (int i = 0; i < list.ListBox1->count(); ++i) items << list.ListBox1->item(i)->text();
  // The added entry stays as typed, "2" and not "2.00", but is placed by its numeric value.
  EXPECT_EQ(items, (QStringList{"1.00", "2", "3.00"}));
}

TEST_F(ReportFormTest, RulerMarkersSetTheParagraphsIndentsAndTabs) {
  QWidget* ruler = form.findChild<QWidget*>("Ruler");
  ASSERT_NE(ruler, nullptr);
  ruler->resize(800, ruler->height());  // laid out as shown
  form.SelectionChange();
  // Sends press, move and release straight to the ruler. The height stays at fromY throughout,
  // since it decides which marker is grabbed: upper half for the first line, lower half for the
  // left indent.
  auto drag = [ruler](int fromX, int fromY, int toX) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(fromX, fromY), ruler->mapToGlobal(QPointF(fromX, fromY)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ruler, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(toX, fromY), ruler->mapToGlobal(QPointF(toX, fromY)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ruler, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(toX, fromY), ruler->mapToGlobal(QPointF(toX, fromY)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ruler, &release);
  };
  // The left marker (lower half) at 0 in to one inch: the lines after the
  // first start there, the first stays at the edge.
  drag(6, ruler->height() - 3, 6 + 96);
  QTextBlockFormat b = form.Editor->textCursor().blockFormat();
  // Position 0 of the ruler lies at x = 6 and an inch is 96 pixels. The left margin becomes 96 and
  // the text indent -96, so the first line still starts at 96 - 96 = 0.
  EXPECT_NEAR(b.leftMargin(), 96, 1e-6);
  EXPECT_NEAR(b.leftMargin() + b.textIndent(), 0, 1e-6);
  // The first-line marker (upper half) to half an inch.
  drag(6, 3, 6 + 48);
  b = form.Editor->textCursor().blockFormat();
  // Only the text indent changes, from -96 to -48: the first line starts at 96 - 48 = 48 and the
  // left margin stays at 96.
  EXPECT_NEAR(b.leftMargin() + b.textIndent(), 48, 1e-6);
  EXPECT_NEAR(b.leftMargin(), 96, 1e-6);
}

TEST_F(ReportFormTest, EveryEditMarksTheDocumentChangedButARefreshDoesNot) {
  QWidget* ruler = form.findChild<QWidget*>("Ruler");
  ASSERT_NE(ruler, nullptr);
  ruler->resize(800, ruler->height());
  form.SelectionChange();
  QAction* newAction = nullptr;
  // The action is found by its shortcut, so changing that shortcut in the window makes this test
  // stop at the check below.
  for (QAction* a : form.actions())
    if (a->shortcut() == QKeySequence("Ctrl+N")) newAction = a;
  ASSERT_NE(newAction, nullptr);
  auto selectAll = [this] {
    QTextCursor c = form.Editor->textCursor();
    c.select(QTextCursor::Document);
    form.Editor->setTextCursor(c);
  };
  struct Edit {
    const char* what;
    std::function<void()> make;
  };
  // The edits run in this order on the same report, each building on the text the earlier ones
  // left. New must stay last: it needs a report with text, and the check after the loop expects an
  // empty one.
  const Edit edits[] = {
      {"typing",
       [this] {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
         QApplication::sendEvent(form.Editor, &key);
       }},
      {"bold", [&] { selectAll(), form.BoldButton->click(); }},
      {"centred", [&] { form.CenterAlign->click(); }},
      {"pasting",
       [this] {
         QApplication::clipboard()->setText("pasted");
         // Moving to the end drops the selection left by the bold step, so the paste adds to the
         // text and does not replace it.
         form.Editor->moveCursor(QTextCursor::End);
         form.Editor->paste();
       }},
      {"a variable inserted", [this] { form.Editor->InsertVariableMark(1, q, true); }},
      {"the ruler's left marker dragged",
       [ruler] {
         const QPointF from(6, ruler->height() - 3), to(6 + 48, ruler->height() - 3);
         QMouseEvent press(QEvent::MouseButtonPress, from, ruler->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
         QApplication::sendEvent(ruler, &press);
         QMouseEvent move(QEvent::MouseMove, to, ruler->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(ruler, &move);
         QMouseEvent release(QEvent::MouseButtonRelease, to, ruler->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                             Qt::NoModifier);
         QApplication::sendEvent(ruler, &release);
       }},
      {"New on a report with text", [newAction] { newAction->trigger(); }},
  };
  for (const Edit& e : edits) {
    // Set again before each edit, so every one has to clear the flag by itself and cannot pass on
    // the work of the one before.
    DocumentUnchanged = true;
    e.make();
    EXPECT_FALSE(DocumentUnchanged) << e.what;
  }
  EXPECT_TRUE(form.Editor->document()->isEmpty());

  // What the program does to the text on its own changes no document.
  const std::string stored = [this] {
    // New has just emptied the report, so the stored RTF holds this one run and nothing else. The
    // insertion clears the unchanged flag, which the loop below sets again.
    form.Editor->InsertVariableMark(1, q, true);
    return form.ReportRtf();
  }();
  // The order matters here too: the loaded report supplies the run that the new value redraws, and
  // the same button first shows the hidden text and then hides it again. The reset comes last
  // because it empties the report.
  const Edit refreshes[] = {
      {"a document's report loaded", [&] { form.LoadReportRtf(stored); }},
      {"a new value shown",
       [this] {
         MainBlock->Variable[q]->Value = 99;
         form.Editor->UpdateReportContent();
         ASSERT_EQ(form.Editor->RedrawnRuns, 1);
       }},
      {"hidden text shown", [this] { form.ShowHideHiddenBtnClick(); }},
      {"hidden text hidden", [this] { form.ShowHideHiddenBtnClick(); }},
      {"the report reset", [this] { form.FileNew(); }},
  };
  for (const Edit& e : refreshes) {
    DocumentUnchanged = true;
    e.make();
    EXPECT_TRUE(DocumentUnchanged) << e.what;
  }
}

TEST(ReportDialogs, PasteSpecialListsKnownFormatsByName) {
  QMimeData data;
  data.setText("x");
  data.setData("image/x-emf", "emf");
  data.setData("text/rtf", "{\\rtf1 x}");
  data.setData("application/x-unknown", "?");
  // The second argument decides whether the picture format is offered. Without it just the text
  // and RTF entries remain; with it the list grows to three, so the unknown format is left out
  // both times.
  TPasteSpecialDlg without(&data, false);
  QStringList names;
  for (int i = 0; i < without.ListBox1->count(); ++i) names << without.ListBox1->item(i)->text();
  EXPECT_EQ(names, (QStringList{"Text", "Formatted Text (RTF)"}));
  TPasteSpecialDlg with(&data, true);
  EXPECT_EQ(with.ListBox1->count(), 3);

  TSelectPlotDlg plots({"Plot 1", "Plot 2"});
  EXPECT_TRUE(plots.AutoUpdateCB->isChecked());
  // -1 stands for no plot chosen, so that a dialog left without a choice cannot be mistaken for
  // one that picked a plot.
  EXPECT_EQ(plots.PlotNo, -1);
}

}  // namespace
