// Print jobs on the Qt targets, the Print dialog, the preview and the
// selection list, offscreen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <QTimer>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "documents/ModelDocument.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "uikit/TPreviewDlg.h"
#include "uikit/TPrintDlg.h"
#include "uikit/TPrintSelectDlg.h"
#include "support/RecordingUi.h"
#include "support/ReplacingWriteFault.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "tests/support/ProgramEnvironment.h"

namespace {

// n numbered lines through the engine.
void PrintLines(int n) {
  // CurrentLine is read after the advance, so each text takes the position the engine has just
  // given it, also when the advance has moved on to a new page.
  for (int i = 1; i <= n; ++i) {
    AdvancePrintLines(1);
    PrintTarget()->DrawText(PrintLeftMargin, CurrentLine * PrintLineHeight, "line " + std::to_string(i),
                            PrintFonts[0], 0);
  }
}

// The text of a PDF, pages separated by form feeds; empty without pdftotext.
std::string PdfText(const std::string& path) {
  // The "-" sends the text to standard output and -layout keeps it in its columns. A run that does
  // not end in time or ends with a nonzero code also gives an empty string, which PdfPages counts
  // as no pages, so a failed tool shows as a failed expectation.
  QProcess p;
  p.start("pdftotext", {"-layout", QString::fromStdString(path), "-"});
  if (!WaitForProgramEnd(p, 20) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

// pdftotext puts a form feed after each page, the last one included, so two pages read as text,
// feed, text, feed and count as 2.
int PdfPages(const std::string& text) {
  int pages = 0;
  for (char c : text) pages += c == '\f';
  return pages;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string FileBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Print settings, the printer choice and the modal dialogs are global, so SetUp brings them to a
// known start and TearDown undoes what a test changed. Messages to the user collect in ui.texts,
// and dialogs are answered by scripts queued in dialogs.
class PrintJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only a test that reads the text of a PDF needs the tool and skips itself on this flag; the
    // others run without it.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) havePdfToText = false;
    // The whole record is copied before the line spacing is changed, and TearDown writes it back,
    // so a test may change any field of it.
    held_ = ActiveFormatInfo;
    ActiveFormatInfo.LineSpaceInd = 0;
    PrintAllPages = true;
    PageRangeText.clear();
    PrintCopies = 1;
    ClearErrorState();
    SelectProgramPrinter(PdfPrinterName);
    ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    SetPrintFileName(std::string());
    SetModalDialogs(&dialogs);
  }
  void TearDown() override {
    // The global pointer is cleared first, for dialogs is a member and goes with the fixture. Then
    // its failures are reported, such as those a script noted during the test.
    SetModalDialogs(nullptr);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    // The tests' scripts capture their local variables by reference, so a script left in place
    // would touch variables that are gone.
    TPreviewDlg::ScriptedWait = nullptr;
    SetPrintFileName(std::string());
    ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    PrintAllPages = true;
    PageRangeText.clear();
    ActiveFormatInfo = held_;
    ClearErrorState();
    // A printed dialog leaves 1 for a chosen kind and 0 for one not chosen; -1 is neither, so the
    // choices of one test do not carry over to the next.
    for (SmallInt& c : PrintChoice) c = -1;
    // Refused, aborted and unwritten jobs must close themselves too, which is why this is checked
    // after every test and not only after a printed job.
    EXPECT_FALSE(IsPrinting);
    EXPECT_FALSE(PrintJobActive);
  }
  bool havePdfToText = true;
  TempFolder temp;
  TScriptedDialogs dialogs;
  RecordingUi ui;
  // Declared after ui, which it refers to, so it is built later and destroyed earlier.
  ScopedUiHost scopedUi{ui};
  FormatInfoRec held_;
};

TEST_F(PrintJobTest, PdfJobsPrintTheirRangeAndKeepAnOlderFile) {
  if (!havePdfToText) GTEST_SKIP() << "pdftotext is not installed";
  const std::string pdf = temp.Path("job.pdf");
  ProgramVersion = "9.341";
  // LinesPerPage lines do not fit on one page together with what the engine itself puts there, so
  // this body makes two pages.
  ASSERT_TRUE(PrintJobToPdf(pdf, "pump.zov", [](TQtPrintTarget&) { PrintLines(LinesPerPage); }));
  EXPECT_EQ(PrintDPI, PdfPrinterDpi);
  std::string text = PdfText(pdf);
  EXPECT_EQ(PdfPages(text), 2);
  for (const char* s : {"File:pump.zov", "Page 1", "Page 2", "ZOV Ver. 9.341", "line 1", "line 40"})
    EXPECT_NE(text.find(s), std::string::npos) << s;

  // Range "2": one sheet, the second page as it printed in the whole job.
  PrintAllPages = false;
  PageRangeText = "2";
  ASSERT_TRUE(PrintJobToPdf(pdf, "pump.zov", [](TQtPrintTarget&) { PrintLines(LinesPerPage); }));
  text = PdfText(pdf);
  EXPECT_EQ(PdfPages(text), 1);
  EXPECT_NE(text.find("Page 2"), std::string::npos);
  EXPECT_EQ(text.find("Page 1"), std::string::npos);
  EXPECT_NE(text.find("line "), std::string::npos);
  EXPECT_EQ(text.find("line 1\n"), std::string::npos);

  // "9-6" matches no page: no file is written, the older one stays.
  const std::string before = FileBytes(pdf);
  // The range runs backwards: no page is both at least 9 and at most 6. RunPrintJob tells this
  // apart as NothingInRange, while PrintJobToPdf returns a plain false for it.
  PageRangeText = "9-6";
  TQtPrintTarget target(pdf);
  EXPECT_EQ(RunPrintJob(target, "pump.zov", [](TQtPrintTarget&) { PrintLines(LinesPerPage); }), PrintOutcome::NothingInRange);
  EXPECT_EQ(FileBytes(pdf), before);
  const std::string fresh = temp.Path("never.pdf");
  EXPECT_FALSE(PrintJobToPdf(fresh, "t", [](TQtPrintTarget&) { PrintLines(LinesPerPage); }));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(fresh)));
}

// The folder of the path does not exist, so the file cannot be created. The target is made here
// rather than inside PrintJobToPdf because its Failure text is read after the job.
TEST_F(PrintJobTest, UnwritablePdfPathEndsTheJobWithAMessage) {
  const std::string pdf = temp.Path("no-such-folder/job.pdf");
  TQtPrintTarget target(pdf);
  EXPECT_EQ(RunPrintJob(target, "t", [](TQtPrintTarget&) { PrintLines(3); }), PrintOutcome::NotWritten);
  EXPECT_NE(target.Failure.find("could not be written"), std::string::npos) << target.Failure;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

// A PDF that cannot be put in place says why as a save says it, and names
// the whole copy when a write in place into a file of several names cannot
// end; a close that fails once the PDF is whole prints it with a warning.
TEST_F(PrintJobTest, APdfNotWrittenSaysWhyAndAFailedCloseWarns) {
  const std::string pdf = temp.Write("job.pdf", "old");
  // A second hard link makes this a file of two names. It has to be written in place: putting a
  // new file under job.pdf would leave other.pdf with the old bytes.
  ASSERT_EQ(link(pdf.c_str(), temp.Path("other.pdf").c_str()), 0);
  // The step that fails, the error code it fails with, and the end of the message that must
  // follow.
  struct Case {
    ReplacingWriteStep step;
    int error;
    std::string said;
  } cases[] = {
      {ReplacingWriteStep::Write, ENOSPC, ": the disk is full."},
      {ReplacingWriteStep::Sync, EIO, ": input/output error."},
      {ReplacingWriteStep::InPlaceWrite, EIO,
       ": input/output error; it is left unfinished, its whole new version kept beside it as job.pdf."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    TQtPrintTarget target(pdf);
    // The fault holds for one pass only; it is lifted before the next case sets its own.
    ScopedReplacingWriteFault fault(c.step, c.error);
    EXPECT_EQ(RunPrintJob(target, "t", [](TQtPrintTarget&) { PrintLines(3); }), PrintOutcome::NotWritten);
    EXPECT_NE(target.Failure.find("Nothing was printed: the file " + pdf + " could not be written" + c.said),
              std::string::npos)
        << target.Failure;
  }

  // The cut write above kept its whole version beside the file; whether the
  // next save names it depends on whether the PDF's bytes (their time stamp)
  // came out the same, so it goes: the close is what is under test here.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(pdf).parent_path())) {
    const std::string name = entry.path().filename().string();
    // Only names of the form job.pdf.*.tmp go; job.pdf and other.pdf must stay for the job below.
    if (name.starts_with("job.pdf.") && name.ends_with(".tmp")) std::filesystem::remove(entry.path());
  }
  // The list is compared as a whole further down, so messages from the failed writes above must
  // not be in it.
  ui.texts.clear();
  TQtPrintTarget target(pdf);
  {
    ScopedReplacingWriteFault fault(ReplacingWriteStep::CloseInPlace, EIO);
    EXPECT_EQ(RunPrintJob(target, "t", [](TQtPrintTarget&) { PrintLines(3); }), PrintOutcome::Printed);
  }
  // Read through the other name: "%PDF" in place of "old" shows that the new bytes went into the
  // shared file.
  EXPECT_EQ(FileBytes(temp.Path("other.pdf")).substr(0, 4), "%PDF");
  EXPECT_EQ(ui.texts,
            std::vector<std::string>{pdf + " was saved, but closing it reported an error: input/output error."});
}

// A section printing n lines, noting each item it printed.
PrintSection LinesSection(Integer tag, int lines, std::vector<std::string>* log, std::vector<PrintSectionItem> items = {}) {
  // A log entry is "tag:item". The item is -1 for a section without items and otherwise counts
  // from 0, so "9:1" is the second item of section 9. Each call prints the full number of lines,
  // so two chosen items of a 5-line section give 10 lines. The section keeps the log pointer,
  // which must outlive it; null means no notes.
  PrintSection s;
  s.Tag = tag;
  s.Enabled = true;
  s.Checked = true;
  s.Items = std::move(items);
  s.Print = [tag, lines, log](Integer item) {
    if (log) log->push_back(std::to_string(tag) + ":" + std::to_string(item));
    PrintLines(lines);
  };
  return s;
}

// The sections are handed over as 9, then 1, yet the log must read 1 first: the order in the
// vector does not decide the order on paper. One OK click prints the job, fills PrintChoice and
// sends one line to the macro hook.
TEST_F(PrintJobTest, DialogPrintsSectionsInOrderAndRecordsTheLine) {
  std::vector<std::string> log, recorded;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  // The items hold pointers to these flags, which must live as long as the dialogs that read them.
  Boolean plot1 = true, plot2 = true;
  std::vector<PrintSection> sections;
  sections.push_back(LinesSection(9, 5, &log, {{"Plot 1", &plot1}, {"Plot 2", &plot2}}));
  sections.push_back(LinesSection(1, 5, &log));
  const std::string pdf = temp.Path("dialog.pdf");
  SetPrintFileName(pdf);
  TPrintDlg dlg(sections);
  EXPECT_EQ(dlg.Box(9)->checkState(), Qt::Checked);
  EXPECT_FALSE(dlg.Box(5)->isEnabled());   // no Formatted Equations window
  EXPECT_FALSE(dlg.Box(7)->isEnabled());   // no Diagram window
  EXPECT_FALSE(dlg.Box(12)->isEnabled());  // no Report
  dlg.OKBtn->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(log, (std::vector<std::string>{"1:-1", "9:0", "9:1"}));
  // Items are numbered from 1 in the macro line and from 0 in the log: items 0 and 1 of section 9
  // appear as PLOT1 and PLOT2. Section 1 has no items and appears as Equ alone.
  EXPECT_EQ(recorded, (std::vector<std::string>{"PRINT  Equ PLOT1 PLOT2"}));
  EXPECT_EQ(PrintChoice[1], 1);
  EXPECT_EQ(PrintChoice[3], 0);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf)));

  // The Report box follows the Report window's hooks.
  int reportPrints = 0, refreshes = 0;
  // The hooks are set before the second dialog is built, as its Report box is checked right after
  // construction. The first dialog was built without them and had the box disabled.
  ReportWindowHasTextHook = [] { return true; };
  PrintReportWindowHook = [&] { ++reportPrints; };
  RefreshReportWindowHook = [&] { ++refreshes; };
  {
    TPrintDlg withReport(sections);
    EXPECT_TRUE(withReport.Box(12)->isEnabled());
    EXPECT_TRUE(withReport.Box(12)->isChecked());
    withReport.OKBtn->click();
    EXPECT_EQ(withReport.MacroLine(), "PRINT  Equ PLOT1 PLOT2");  // the report adds no item
  }
  // TearDown does not clear these three hooks, and two of them capture counters of this test by
  // reference, so they are cleared here.
  ReportWindowHasTextHook = nullptr;
  PrintReportWindowHook = nullptr;
  RefreshReportWindowHook = nullptr;
  EXPECT_EQ(reportPrints, 1);
  EXPECT_EQ(refreshes, 1);
}

// A box shows the flags of its kind: Checked when all are on, Unchecked when none is,
// PartiallyChecked in between. A click on a kind with one item flips that item's flag; with
// several items it opens the selection list.
TEST_F(PrintJobTest, KindBoxesToggleOneTableOrOpenTheList) {
  std::vector<std::string> log;
  Boolean only = false;
  Boolean t1 = true, t2 = false, t3 = true;
  std::vector<PrintSection> sections;
  sections.push_back(LinesSection(4, 2, &log, {{"Table 1", &only}}));
  sections.push_back(LinesSection(6, 2, &log, {{"Lookup 1", &t1}, {"Lookup 2", &t2}, {"Lookup 3", &t3}}));
  SetPrintFileName(temp.Path("tables.pdf"));
  TPrintDlg dlg(sections);
  EXPECT_EQ(dlg.Box(4)->checkState(), Qt::Unchecked);
  EXPECT_EQ(dlg.Box(6)->checkState(), Qt::PartiallyChecked);
  dlg.Box(4)->click();  // one table: its flag, no list
  EXPECT_TRUE(only);
  EXPECT_EQ(dlg.Box(4)->checkState(), Qt::Checked);
  dlg.Box(4)->click();  // and off again, never grayed
  EXPECT_FALSE(only);
  EXPECT_EQ(dlg.Box(4)->checkState(), Qt::Unchecked);
  // A third click leaves the only table chosen, so the job at the end of the test has something to
  // print for section 4.
  dlg.Box(4)->click();
  // Cancel (or Esc) in the list puts the flags back and the box shows them.
  for (bool esc : {false, true}) {
    // The script runs inside the click on the box, so it is queued anew before each click. It
    // unticks every row first; without that, leaving the list could not show that the flags come
    // back.
    dialogs.Expect("PrintSelectDlg", [esc](QDialog& d) {
      auto& list = static_cast<TPrintSelectDlg&>(d);
      for (int i = 0; i < list.ListBox->count(); ++i) list.ListBox->item(i)->setCheckState(Qt::Unchecked);
      // Called through QDialog, where reject is public and virtual, so an override in the list
      // dialog still runs.
      if (esc) static_cast<QDialog&>(list).reject();
      else list.CancelBtn->click();
      // cbState is 2 for some, 1 for all and 0 for none. Here it is back at 2 although every row
      // was unticked, because tables 1 and 3 were on when the list opened.
      EXPECT_EQ(list.cbState, 2);
      return list.result();
    });
    dlg.Box(6)->click();
    EXPECT_EQ(dlg.Box(6)->checkState(), Qt::PartiallyChecked) << esc;
    EXPECT_TRUE(t1 && !t2 && t3) << esc;
  }
  // Three tables: the list chooses table 2 alone.
  dialogs.Expect("PrintSelectDlg", [](QDialog& d) {
    auto& list = static_cast<TPrintSelectDlg&>(d);
    EXPECT_EQ(list.windowTitle(), "Select Lookup Tables to print");
    // Two of the three flags were on when the list opened; the cancelled passes before this one
    // must not have changed that.
    EXPECT_EQ(list.HoldNSelected, 2);
    for (int i = 0; i < list.ListBox->count(); ++i)
      list.ListBox->item(i)->setCheckState(i == 1 ? Qt::Checked : Qt::Unchecked);
    list.OKBtnClick();
    return list.result();
  });
  dlg.Box(6)->click();
  EXPECT_EQ(dlg.Box(6)->checkState(), Qt::PartiallyChecked);
  EXPECT_FALSE(t1);
  EXPECT_TRUE(t2);
  EXPECT_FALSE(t3);
  dlg.OKBtn->click();
  // Item 1 alone of section 6 printed, which the macro line counts from 1 and calls LOOK2. The
  // single table is item 0 and becomes PAR1.
  EXPECT_EQ(log, (std::vector<std::string>{"4:0", "6:1"}));
  EXPECT_EQ(dlg.MacroLine(), "PRINT  PAR1 LOOK2");
  // Unselect All clears the boxes and a kind's only table; a list's choices stay.
  dlg.UnselectBtn->click();
  EXPECT_EQ(dlg.Box(4)->checkState(), Qt::Unchecked);
  // Box and flags part here: the box is Unchecked while t2 is still on, so the state of a box
  // cannot be worked out from the flags alone.
  EXPECT_EQ(dlg.Box(6)->checkState(), Qt::Unchecked);
  EXPECT_FALSE(only);
  EXPECT_TRUE(t2);
}

TEST_F(PrintJobTest, AbortInTheProgressWindowStopsTheRemainingSections) {
  std::vector<std::string> log;
  SetPrintFileName(temp.Path("abort.pdf"));
  PrintSection first = LinesSection(1, 2, &log);
  // The section's Print needs the dialog, and the dialog needs the section to be built. The lambda
  // therefore captures this pointer by reference, and it is filled once the dialog exists, before
  // OK is clicked.
  TPrintDlg* dialog = nullptr;
  int calls = 0;
  first.Print = [&](Integer item) {
    log.push_back("1:" + std::to_string(item));
    // Only the first call asks for the abort; in the second job calls is already 1, so that job
    // runs to its end.
    if (++calls == 1) dialog->Progress()->RequestAbort();  // a key pressed while it prints
  };
  TPrintDlg dlg({first, LinesSection(3, 2, &log)});
  dialog = &dlg;
  // Section 3 is surely chosen, so its absence from the log can only come from the abort.
  dlg.Box(3)->setChecked(true);
  dlg.OKBtn->click();
  EXPECT_EQ(log, (std::vector<std::string>{"1:-1"}));
  EXPECT_TRUE(dlg.Aborted);
  // The line names the section that had begun, not the one the abort kept back.
  EXPECT_EQ(dlg.MacroLine(), "PRINT  Equ");
  // The next job starts without the old request.
  log.clear();
  dlg.OKBtn->click();
  EXPECT_EQ(log, (std::vector<std::string>{"1:-1", "3:-1"}));
  EXPECT_FALSE(dlg.Aborted);
}

TEST_F(PrintJobTest, BadRangeIsRefusedBeforeAnythingPrints) {
  std::vector<std::string> log;
  const std::string pdf = temp.Path("range.pdf");
  SetPrintFileName(pdf);
  TPrintDlg dlg({LinesSection(1, 5, &log)});
  dlg.PagesRB->setChecked(true);
  // Both ranges start with a valid digit, so the check has to read past the first character: a
  // blank is refused as well as a letter.
  for (const char* range : {"3 - 5", "1,x"}) {
    ui.texts.clear();
    dlg.PageRangeEdit->setText(range);
    dlg.OKBtn->click();
    ASSERT_EQ(ui.texts.size(), 1u) << range;
    // Finding the words at position 0 means the message starts with them; what follows is left
    // open.
    EXPECT_EQ(ui.texts[0].rfind("Illegal character ", 0), 0u) << ui.texts[0];
  }
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
  // A refused range leaves no error state behind for the next command.
  EXPECT_EQ(ErrorNo, 0);
  // A range matching no page says so and writes nothing.
  ui.texts.clear();
  // This range has only valid characters and passes the check above; that it selects no page turns
  // out in the job itself. The same dialog is used again, so a refusal must leave it usable.
  dlg.PageRangeEdit->setText("9-6");
  dlg.OKBtn->click();
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find("nothing was printed"), std::string::npos);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

// Nobody can turn the preview's pages: it ends at once, as its Cancel does.
TEST_F(PrintJobTest, APreviewNobodyCanTurnEndsAsCancel) {
  // The timer is tied to this object and ends with it, so its lambda cannot run later, when dlg
  // and waited are gone.
  QObject scope;
  TPrintDlg dlg({LinesSection(1, 150, nullptr)});
  bool waited = false;
  // Keeps a failure from hanging the test: if the preview does wait, it is cancelled after 2
  // seconds and waited makes the test fail.
  QTimer::singleShot(2000, &scope, [&dlg, &waited] {
    if (dlg.Preview() == nullptr || !dlg.Preview()->isVisible()) return;
    waited = true;
    dlg.Preview()->CancelBtn->click();
  });
  // Set only around the click, so that just the preview finds nobody to answer it.
  ui.showsWindows = false;
  dlg.PreviewButton->click();
  ui.showsWindows = true;
  EXPECT_FALSE(waited);
  EXPECT_TRUE(dlg.Aborted);
}

TEST_F(PrintJobTest, PreviewStepsBackAndEndsWithDone) {
  std::vector<Integer> shown;
  std::vector<bool> backEnabled;
  std::vector<std::string> cancelText;
  // Past the end of this list the script answers 2, so a preview that asks more often than
  // expected still ends.
  std::vector<Integer> choices = {1, 99, 1, 1, 2};  // Next, Back, Next, Next, Done
  std::size_t step = 0;
  // Called in place of each wait for the user. It notes the page and the buttons before it clicks,
  // as the click moves the preview on.
  TPreviewDlg::ScriptedWait = [&](TPreviewDlg& d) {
    shown.push_back(PageNumber);
    backEnabled.push_back(d.BackBtn->isEnabled());
    cancelText.push_back(d.CancelBtn->text().toStdString());
    EXPECT_FALSE(d.ZoomBtn->isHidden());
    const Integer c = step < choices.size() ? choices[step++] : 2;
    // Next is clicked only while it is enabled; otherwise the last branch ends the preview, since
    // a click on a disabled button does nothing and the job would have no answer.
    if (c == 1 && d.NextBtn->isEnabled()) d.NextBtn->click();
    else if (c == 99) d.BackBtn->click();
    else d.CancelBtn->click();
  };
  TPrintDlg dlg({LinesSection(1, 150, nullptr)});  // three pages
  dlg.PreviewButton->click();
  // Back on page 2 re-runs the job and stops at page 1.
  EXPECT_EQ(shown, (std::vector<Integer>{1, 2, 1, 2, 3}));
  // Matches the pages 1, 2, 1, 2, 3: Back is off on page 1 and on everywhere else.
  EXPECT_EQ(backEnabled, (std::vector<bool>{false, true, false, true, true}));
  // The same button reads Cancel while pages follow and Done on the last one.
  EXPECT_EQ(cancelText.back(), "Done");
  EXPECT_EQ(cancelText[1], "Cancel");
  EXPECT_FALSE(dlg.Preview()->NextBtn->isEnabled());
  EXPECT_TRUE(dialogs.FileDialogs.empty());  // a preview asks for no file
  // A finished preview must not close the Print dialog as if it had printed.
  EXPECT_TRUE(dlg.isVisible() || dlg.result() != QDialog::Accepted);

  // A landscape page hides Zoom; Esc cancels.
  ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
  int waits = 0;
  TPreviewDlg::ScriptedWait = [&](TPreviewDlg& d) {
    ++waits;
    EXPECT_TRUE(d.ZoomBtn->isHidden());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the page image, not to the window, so it must take effect from there.
    // sendEvent returns once the key is handled, so the event may live on the stack.
    QApplication::sendEvent(d.PageImage, &esc);
  };
  dlg.PreviewButton->click();
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(dlg.Aborted);
}

TEST_F(PrintJobTest, PreviewPageIsDrawn) {
  TPreviewPrintTarget target(ProgramPrinter());
  QImage page;
  // The page is copied because the target owns the image and may draw on it again. The command is
  // set within the callback, so the job has its answer when OnShow returns.
  target.OnShow = [&](TPreviewPrintTarget& t) {
    page = t.Page().copy();
    PreviewCommand = 1;
  };
  PreviewMode = true;
  ASSERT_EQ(RunPrintJob(target, "t", [](TQtPrintTarget&) { PrintLines(5); }), PrintOutcome::Printed);
  ASSERT_FALSE(page.isNull());
  EXPECT_LT(page.width(), page.height());
  int dark = 0;
  // Every second pixel both ways is enough, a quarter of the page; a grey value below 128 counts
  // as dark.
  for (int y = 0; y < page.height(); y += 2)
    for (int x = 0; x < page.width(); x += 2) dark += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(dark, 50);  // the header and the lines
}

TEST_F(PrintJobTest, PdfPrinterIsAlwaysListedAndNamesItsFileAfterTheDocument) {
  // PDF stands last in the list, whatever printers the machine has.
  EXPECT_EQ(AvailablePrinterNames().back(), "PDF");
  // The name is matched without regard to case, but ProgramPrinterName gives it back as "PDF".
  EXPECT_TRUE(SelectProgramPrinter("pdf"));
  EXPECT_TRUE(ProgramPrinterIsPdf());
  EXPECT_EQ(ProgramPrinterName(), "PDF");
  EXPECT_EQ(ProgramPrinter().resolution(), PdfPrinterDpi);
  // An unknown name is refused and leaves the earlier choice in place.
  EXPECT_FALSE(SelectProgramPrinter("no such printer"));
  EXPECT_TRUE(ProgramPrinterIsPdf());
  const std::string held = DocumentFileName;
  DocumentFileName.clear();
  EXPECT_EQ(OfferedPdfName(), "Untitled.pdf");
  EXPECT_EQ(PrintJobTitle(), "(Untitled)");
  // Only the last extension is replaced, so the ".v2" stays in the offered name.
  DocumentFileName = "/home/u/models/pump.v2.zov";
  EXPECT_EQ(OfferedPdfName(), "pump.v2.pdf");
  EXPECT_EQ(PrintJobTitle(), DocumentFileName);
  // 1 + 80 + 9 = 90 characters, over the limit of 72, so the title drops the folder. The path
  // above has 26 and is used whole.
  DocumentFileName = "/" + std::string(80, 'd') + "/pump.zov";
  EXPECT_EQ(PrintJobTitle(), "pump.zov");  // a full name over 72 characters
  DocumentFileName = held;
}

// The three lists share the flags, so each block starts from what the one before left: all on
// after the first, still all on after the cancelled second, all off after the third.
TEST_F(PrintJobTest, SelectionListAllNoneAndCancel) {
  Boolean a = false, b = true, c = false;
  std::vector<PrintSectionItem> tables = {{"T1", &a}, {"T2", &b}, {"T3", &c}};
  {
    TPrintSelectDlg list(4, tables);
    list.AllButton->click();
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.cbState, 1);
    EXPECT_TRUE(a && b && c);
  }
  {
    TPrintSelectDlg list(4, tables);
    // One row unticked would make the state 2; Cancel must bring back both the flags and the state
    // 1.
    list.ListBox->item(1)->setCheckState(Qt::Unchecked);
    list.CancelBtnClick();
    EXPECT_EQ(list.cbState, 1);
    EXPECT_TRUE(a && b && c);  // as when the list opened
  }
  {
    TPrintSelectDlg list(4, tables);
    list.NoneButtonClick();
    EXPECT_EQ(list.cbState, 0);
    EXPECT_FALSE(a || b || c);
  }
  // An empty caption is replaced by the plot's number; a caption that is set is used as it stands.
  EXPECT_EQ(PlotItemName("", 2), "Plot 2");
  EXPECT_EQ(PlotItemName("Efficiency", 2), "Efficiency");
  Boolean p = true;
  TPrintSelectDlg plots(9, {{PlotItemName("", 1), &p}});
  EXPECT_EQ(plots.ListBox->item(0)->text(), "Plot 1");
  EXPECT_EQ(plots.windowTitle(), "Select Plots to print");
}

}  // namespace
