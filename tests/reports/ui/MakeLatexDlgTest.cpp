/*
 * Exercises the report dialog by filling its fields and calling its button handlers directly, then
 * checks the dialog result, the recorded messages, the files left in a temporary folder and the
 * saved settings. Small shell scripts play the LaTeX program in the tests that reach a run, and a
 * hook records which PDF would be opened. Settings are written only when a report succeeds, and
 * the next dialog constructed reads them, so several tests build two or more dialogs in sequence.
 * Further tests cover the desktop PDF opener and the gathering of table cells and units from the
 * table stores, which are global and must be removed after use.
 */
#include "reports/ui/TMakeLatexDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <QThread>

#include <cerrno>
#include <filesystem>

#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "platform/FileNames.h"
#include "reports/latex/LatexReport.h"
#include "reports/latex/LatexSettings.h"
#include "reports/ui/LatexReportSources.h"
#include "reports/ui/LatexRun.h"
#include "support/MainVariables.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "uikit/TMarkGroupBox.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty temporary folder that also serves as the configuration home, so a test
// starts without a settings file unless it writes one, and leaves the user's own settings alone.
class MakeLatexDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    heldOpen_ = LatexOpenPdfHook;
    // Returning 0 reports a successful opening; tests read the recorded paths from opened.
    LatexOpenPdfHook = [this](const std::string& native) {
      opened.push_back(native);
      return 0;
    };
  }
  void TearDown() override {
    LatexOpenPdfHook = heldOpen_;
    // Tests create this store and leave it for this place to free. Deleting a null pointer does
    // nothing, so tests without a table need no special case.
    delete TableStores[TableKindParametric];
    TableStores[TableKindParametric] = nullptr;
    SetDecimalSeparator('.');
  }
  // The model file itself is never created; the dialog takes only its defaults from the name, such
  // as work/pump.tex and the title "pump".
  std::string Document() const { return NameFromNative(temp.Path("work/pump.zov")); }
  std::string SettingsText() const { return temp.Read("config/zov/ZOV_TEX.ini"); }
  bool Accepted(const TMakeLatexDlg& d) const { return d.result() == QDialog::Accepted; }

  // Declared first because config and work are built from it, and members are destroyed in reverse
  // order, so the folder outlives them.
  TempFolder temp;
  ScopedConfigHome config{temp};
  RecordingUi ui;
  ScopedUiHost host{ui};
  std::vector<std::string> opened;
  std::string work = temp.MakeFolder("work");

 private:
  std::function<int(const std::string&)> heldOpen_;
};

// The report goes to the file named in the field, also with characters code
// page 1252 lacks.
TEST_F(MakeLatexDlgTest, TheReportIsWrittenUnderTheNameTyped) {
  TMakeLatexDlg d(Document(), "x = 1\r\n");
  // The literal is split before "d" because d is a hexadecimal digit and would otherwise be read
  // as part of the \xB3 escape.
  d.LatexFNE->setText(QString::fromStdString(temp.Path("work/\xC5\x82\xC3\xB3" "d\xC5\xBA.tex")));  // łódź.tex
  // click() toggles, hence the check first. With the PDF box off, the .tex file is the whole
  // result and no LaTeX program has to run.
  if (d.doPDFCB->isChecked()) d.doPDFCB->click();
  d.CreateBClick();
  ASSERT_TRUE(Accepted(d)) << d.LastMessage;
  EXPECT_TRUE(fs::exists(temp.Path("work/\xC5\x82\xC3\xB3" "d\xC5\xBA.tex")));
  // This is the name a conversion to code page 1252 would give: the first and last letters have no
  // place there and turn into "?", while the second one exists and stays.
  EXPECT_FALSE(fs::exists(temp.Path("work/?\xC3\xB3" "d?.tex")));
}

TEST_F(MakeLatexDlgTest, ChoicesAreKeptLandscapeIsNotSwappedAgainAndCommaDecimalsAreRead) {
  {
    TMakeLatexDlg d(Document(), "x = 1\r\n");
    EXPECT_EQ(d.LatexFNE->text().toStdString(), temp.Path("work/pump.tex"));
    EXPECT_EQ(d.TitleE->text(), "pump");
    // With no solution in the model the box is unmarked and disabled. The trailing blank belongs
    // to the expected caption.
    EXPECT_EQ(d.SolutionBox->MarkedTitle(), "[ ] Solution ");
    EXPECT_FALSE(d.SolutionBox->isEnabled());
    d.TitleE->setText("Pump study");
    d.NSolnCols->setValue(3);
    d.LandScapeCB->click();  // width and height swap once
    EXPECT_EQ(d.TextWidthE->text(), "9");
    EXPECT_EQ(d.TextHeightE->text(), "6.5");
    EXPECT_FALSE(d.PageNoCB->isChecked());
    // Switching the PDF off must also clear and disable the display box, as there would be nothing
    // to show.
    d.doPDFCB->click();
    EXPECT_FALSE(d.ShowPDFCB->isEnabled());
    EXPECT_FALSE(d.ShowPDFCB->isChecked());
    d.CreateBClick();
    ASSERT_TRUE(Accepted(d)) << d.LastMessage;
    EXPECT_TRUE(fs::exists(temp.Path("work/pump.tex")));
  }
  // The page line holds the unit, the text width and height, two margins, and an L for landscape.
  // The sizes are stored as already swapped.
  EXPECT_NE(SettingsText().find("in 9 6.5 1.0 1.0 L\r\n"), std::string::npos) << SettingsText();
  {
    // Reads what the first dialog saved. Were restoring the landscape tick to run the swap as a
    // click does, 9 by 6.5 would turn back into 6.5 by 9.
    TMakeLatexDlg d(Document(), "");
    EXPECT_TRUE(d.LandScapeCB->isChecked());
    EXPECT_EQ(d.TextWidthE->text(), "9");
    EXPECT_EQ(d.TextHeightE->text(), "6.5");
    EXPECT_EQ(d.TitleE->text(), "Pump study");
    EXPECT_EQ(d.NSolnCols->value(), 3);
    EXPECT_FALSE(d.doPDFCB->isChecked());
  }
  // Written with "," decimals, read under ".".
  std::vector<std::string> lines = LatexSettingsLines(LatexSettings{});
  // Index 13 is the page line. It has no trailing L, so the landscape box must come up clear, and
  // 16,51 must be shown as 16.51.
  lines[13] = "cm 16,51 22,86 2,54 2,54";
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  temp.Write("config/zov/ZOV_TEX.ini", text);
  TMakeLatexDlg d(Document(), "");
  EXPECT_EQ(d.incmP->text(), "cm");
  EXPECT_EQ(d.TextWidthE->text(), "16.51");
  EXPECT_EQ(d.TopMarginE->text(), "2.54");
  EXPECT_FALSE(d.LandScapeCB->isChecked());
}

// The file has eight lines, some of them unreadable, and ends before the page line. What can be
// read is taken, such as the program path and the width 4 from "4 cm"; the rest keeps its default,
// for example a text width of 6.5.
TEST_F(MakeLatexDlgTest, DamagedSettingsFileKeepsTheDefaultsForTheRest) {
  temp.Write("config/zov/ZOV_TEX.ini", "1\r\n/opt/bin/pdflatex\r\nx\r\ny\r\n4 cm\r\n1 0 1 0 1\r\n1 zz\r\n1 3\r\n");
  TMakeLatexDlg d(Document(), "");
  EXPECT_EQ(d.pdfLatexEXE, "/opt/bin/pdflatex");
  EXPECT_EQ(d.DiagramWidthE->text(), "4");
  EXPECT_FALSE(d.LineNumbersCB->isChecked());
  EXPECT_EQ(d.NSolnCols->value(), 2);
  EXPECT_EQ(d.NArrayCols->value(), 8);
  EXPECT_EQ(d.TextWidthE->text(), "6.5");
  EXPECT_TRUE(d.doPDFCB->isChecked());
}

TEST_F(MakeLatexDlgTest, PageUnitsConvertBothWays) {
  TMakeLatexDlg d(Document(), "");
  // A field that holds no number must pass through the conversion unchanged.
  d.TopMarginE->setText("abc");
  d.incmP->click();
  EXPECT_EQ(d.incmP->text(), "cm");
  // 6.5 in * 2.54 = 16.51 cm, and the second click must come back to exactly 6.5 with no rounding
  // remainder.
  EXPECT_EQ(d.TextWidthE->text(), "16.51");
  EXPECT_EQ(d.TopMarginE->text(), "abc");
  d.incmP->click();
  EXPECT_EQ(d.incmP->text(), "in");
  EXPECT_EQ(d.TextWidthE->text(), "6.5");
  // The diagram unit button changes only its label: the width stays 5.0, unlike the page fields
  // above.
  d.inCmPDiagClick(d.inCmPDiag);
  EXPECT_EQ(d.inCmPDiag->text(), "cm");
  EXPECT_EQ(d.DiagramWidthE->text(), "5.0");
}

TEST_F(MakeLatexDlgTest, TableCaptionsCountTheSelectedTablesAndCancelUndoesTheChoice) {
  TTableStore* store = TableStores[TableKindParametric] = new TTableStore(TableKindParametric);
  store->AddTable("Table 1", 2, 1);
  {
    store->Tables[0]->PrintSelected = true;
    TMakeLatexDlg d(Document(), "");
    EXPECT_EQ(d.ParTableBox->MarkedTitle(), "[X] Parametric Table");
    EXPECT_TRUE(d.ParTableBox->isChecked());
    // Clicking the box clears the table's own PrintSelected flag at once, so Cancel has to put it
    // back; the check after this block reads the store to prove it.
    d.TableBoxClick(TableKindParametric);
    EXPECT_EQ(d.ParTableBox->MarkedTitle(), "[ ] Parametric Table");
    EXPECT_FALSE(d.ParTableBox->isChecked());
    // The column count stays usable while nothing is selected because a table exists. The Lookup
    // box is disabled since there is no such store.
    EXPECT_TRUE(d.NParTableCols->isEnabled());
    EXPECT_EQ(d.LookupTableBox->MarkedTitle(), "[ ] Lookup Table");
    EXPECT_FALSE(d.LookupTableBox->isEnabled());
    d.CancelBtn->click();
  }
  EXPECT_TRUE(store->Tables[0]->PrintSelected);
  store->AddTable("Table 2", 2, 1);
  store->Tables[1]->PrintSelected = false;
  TMakeLatexDlg d(Document(), "");
  // One selected table out of two is shown as a count, whereas a sole selected table shows as X.
  EXPECT_EQ(d.ParTableBox->MarkedTitle(), "[1] Parametric Table");
  store->Tables[1]->PrintSelected = true;
  // The flag was changed behind the dialog's back, so the caption has to be recomputed explicitly.
  // The plural form starts at two.
  d.TableCaption(TableKindParametric);
  EXPECT_EQ(d.ParTableBox->MarkedTitle(), "[2] Parametric Tables");
  EXPECT_TRUE(d.ParTableBox->isChecked());
  EXPECT_EQ(d.ParTableBox->title(), "2 Parametric Tables");
}

// No LaTeX program: message 659, the dialog stays open, no settings are kept.
TEST_F(MakeLatexDlgTest, MissingProgramSays659AndKeepsNothing) {
  TMakeLatexDlg d(Document(), "x = 1\r\n");
  // A full path to a file that does not exist, so the outcome does not depend on whether the
  // machine has a pdflatex.
  d.pdfLatexEXE = temp.Path("nowhere/pdflatex");
  d.CreateBClick();
  EXPECT_FALSE(Accepted(d));
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, GetMessageText(LatexProgramMissingMessage));
  EXPECT_NE(ui.dialogs[0].text.find("install TeX Live"), std::string::npos);
  EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Warning);
  EXPECT_FALSE(fs::exists(temp.Path("config/zov/ZOV_TEX.ini")));
  EXPECT_TRUE(opened.empty());
}

// A LaTeX run that fails is reported naming its .log; the .log and .tex stay,
// no PDF is opened and the settings are not kept.
TEST_F(MakeLatexDlgTest, FailedRunNamesTheKeptLogAndOpensNothing) {
  temp.Write("work/pump.pdf", "stale");
  // The answer is queued before CreateBClick because the question about the existing PDF comes up
  // during that call.
  ui.answers.push_back(mrYes);  // the stale PDF may go
  TMakeLatexDlg d(Document(), "x = 1\r\n");
  // The script writes pump.log by a relative name, so this also relies on the program being run in
  // the folder of the .tex file.
  d.pdfLatexEXE = temp.WriteScript("bin/latex", "echo '! Emergency stop.' > pump.log; exit 1");
  d.CreateBClick();
  EXPECT_FALSE(Accepted(d));
  // The first message is the question about replacing the PDF, the second the report of the failed
  // run.
  ASSERT_EQ(ui.dialogs.size(), 2u);
  EXPECT_NE(ui.dialogs[1].text.find(temp.Path("work/pump.log")), std::string::npos) << ui.dialogs[1].text;
  EXPECT_TRUE(fs::exists(temp.Path("work/pump.log")));
  EXPECT_TRUE(fs::exists(temp.Path("work/pump.tex")));
  EXPECT_FALSE(fs::exists(temp.Path("work/pump.pdf")));
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(fs::exists(temp.Path("config/zov/ZOV_TEX.ini")));
}

TEST_F(MakeLatexDlgTest, SuccessfulRunOpensThePdfAndCleansUp) {
  TMakeLatexDlg d(Document(), "x = 1\r\n");
  d.pdfLatexEXE = temp.WriteScript("bin/latex", "echo l > pump.log; echo a > pump.aux; echo p > pump.pdf");
  d.CreateBClick();
  ASSERT_TRUE(Accepted(d)) << d.LastMessage;
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_EQ(opened, std::vector<std::string>{temp.Path("work/pump.pdf")});
  // The .tex file goes as well, because the box for deleting it is ticked by default.
  for (const char* gone : {"work/pump.tex", "work/pump.log", "work/pump.aux"})
    EXPECT_FALSE(fs::exists(temp.Path(gone))) << gone;
  EXPECT_TRUE(fs::exists(temp.Path("config/zov/ZOV_TEX.ini")));

  // Kept .tex, no display.
  TMakeLatexDlg again(Document(), "x = 1\r\n");
  // This dialog is given no program: it takes the script path from the settings the first run
  // saved. The PDF left by that run counts as the report's own, so no question interrupts.
  again.DeleteTEXCB->setChecked(false);
  again.ShowPDFCB->setChecked(false);
  opened.clear();
  again.CreateBClick();
  ASSERT_TRUE(Accepted(again)) << again.LastMessage;
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(fs::exists(temp.Path("work/pump.tex")));
  EXPECT_FALSE(fs::exists(temp.Path("work/pump.log")));
}

// A PDF of the report's name that no LaTeX run made (a printout, say) is
// replaced only after a Yes; the report's own PDF is replaced unasked until
// something else changes it.
TEST_F(MakeLatexDlgTest, AnotherPdfOfTheNameIsReplacedOnlyAfterYes) {
  const std::string pdf = temp.Path("work/pump.pdf");
  temp.Write("work/pump.pdf", "%PDF printed");
  // Each run appends a line to runs.txt, which makes it countable how often the program really
  // started.
  const std::string program = temp.WriteScript("bin/latex", "echo run >> runs.txt; echo made > pump.pdf");
  struct Step {
    const char* Label;
    int Answer;  // 0: no question is expected
    bool Made;
  } steps[] = {{"printed PDF, No", mrNo, false},
               {"printed PDF, Yes", mrYes, true},
               {"the report's own PDF", 0, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Label);
    ui.dialogs.clear();
    // An answer is queued only where a question is expected, so none is left over for a later
    // step.
    if (step.Answer) ui.answers.push_back(step.Answer);
    TMakeLatexDlg d(Document(), "x = 1\r\n");
    d.pdfLatexEXE = program;
    d.ShowPDFCB->setChecked(false);
    d.CreateBClick();
    EXPECT_EQ(Accepted(d), step.Made) << d.LastMessage;
    ASSERT_EQ(ui.dialogs.size(), step.Answer ? 1u : 0u);
    if (step.Answer) {
      EXPECT_NE(ui.dialogs[0].text.find(pdf), std::string::npos) << ui.dialogs[0].text;
      EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Warning);
    }
    // After No the old bytes must be untouched; after a run the file holds "made" and the newline
    // that echo adds.
    EXPECT_EQ(temp.Read("work/pump.pdf"), step.Made ? "made\n" : "%PDF printed");
  }
  // Three steps but two runs: answering No must stop the report before LaTeX starts.
  EXPECT_EQ(temp.Read("work/runs.txt"), "run\nrun\n");
  // Printed over again: asked again.
  temp.Write("work/pump.pdf", "%PDF printed again");
  ui.dialogs.clear();
  // No answer is queued this time, so the question goes without a Yes and the printed PDF must
  // survive.
  TMakeLatexDlg d(Document(), "x = 1\r\n");
  d.pdfLatexEXE = program;
  d.CreateBClick();
  EXPECT_FALSE(Accepted(d));
  EXPECT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(temp.Read("work/pump.pdf"), "%PDF printed again");
}

// "Display PDF document" with no program to show it says so; the report is
// made all the same.
TEST_F(MakeLatexDlgTest, NoPdfViewerIsReported) {
  // Replaces the fixture's hook with one that still records the path but returns an error number.
  // TearDown restores the original, which SetUp saved earlier.
  LatexOpenPdfHook = [this](const std::string& native) {
    opened.push_back(native);
    return ENOENT;
  };
  TMakeLatexDlg d(Document(), "x = 1\r\n");
  d.pdfLatexEXE = temp.WriteScript("bin/latex", "echo p > pump.pdf");
  d.CreateBClick();
  ASSERT_TRUE(Accepted(d)) << d.LastMessage;
  EXPECT_EQ(opened, std::vector<std::string>{temp.Path("work/pump.pdf")});
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Warning);
  EXPECT_NE(ui.dialogs[0].text.find("no program to display PDF documents"), std::string::npos) << ui.dialogs[0].text;
  EXPECT_NE(ui.dialogs[0].text.find(temp.Path("work/pump.pdf")), std::string::npos);
}

// The desktop's opener is used only when the desktop names a PDF viewer.
TEST(OpenPdfInViewer, NeedsADesktopPdfViewer) {
  TempFolder temp;
  const std::string pdf = temp.Write("report.pdf", "%PDF");
  const std::string marker = temp.Path("opened.txt");
  temp.WriteScript("bin/xdg-open", "echo \"$1\" > '" + marker + "'");
  // The scripts' folder comes first, so they are found ahead of the system's xdg-open and
  // xdg-mime; the system folders remain for the tools the scripts need.
  ScopedEnvVar path("PATH", temp.Path("bin") + ":/usr/bin:/bin");
  struct Case {
    const char* Label;
    const char* Viewer;  // what the desktop names for PDF documents
    bool Opens;
  } cases[] = {{"no viewer", "", false}, {"a viewer", "viewer.desktop", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    // Removes the trace of an earlier case or run, so a marker found below comes from this case.
    fs::remove(marker);
    // Rewritten for each case: it prints the name of the desktop's viewer, or an empty line when
    // there is none.
    temp.WriteScript("bin/xdg-mime", std::string("echo '") + c.Viewer + "'");
    EXPECT_EQ(OpenPdfInViewer(pdf) == 0, c.Opens);
    // The viewer runs on its own: a minute at least for a busy machine to start it.
    if (c.Opens)
      for (int i = 0; i < 3000 && !fs::exists(marker); ++i) QThread::msleep(20);
    // In the case that opens, the loop above has waited up to 3000 * 20 ms = 60 s and ended as
    // soon as the marker appeared.
    EXPECT_EQ(fs::exists(marker), c.Opens);
  }
}

// An output file that cannot be written: the I/O message, the dialog stays.
TEST_F(MakeLatexDlgTest, UnwritableTexFileKeepsTheDialogOpen) {
  // A folder occupies the name of the output file, so the file cannot be opened for writing,
  // whatever the user's permissions are.
  temp.MakeFolder("work/pump.tex");
  TMakeLatexDlg d(Document(), "x = 1\r\n");
  d.CreateBClick();
  EXPECT_FALSE(Accepted(d));
  EXPECT_EQ(ui.dialogs.size(), 1u);
  EXPECT_FALSE(fs::exists(temp.Path("config/zov/ZOV_TEX.ini")));
}

}  // namespace

namespace {

// The selected tables' cells as the report reads them: entered flags, the
// sum row and, while the window shows them, the uncertainties.
TEST_F(MakeLatexDlgTest, GatheredParametricCellsCarryEnteredFlagsAndUncertainties) {
  // DecForm{1, 2} gives two decimals, so 2.5 is expected as 2.50 below.
  const Integer x = AddMainVariable("x", "m", DecForm{1, 2});
  TTableStore* store = TableStores[TableKindParametric] = new TTableStore(TableKindParametric);
  MultipleTableRec* t = store->AddTable("Table 1", 2, 1);
  TDataLink* link = store->FirstDataLink;
  link->VarNo = x;
  store->SetmyCell(store->MultipleTableID, 0, 1.5L, 1, 1, 1);
  // The last argument is 0 here and 1 for row 1; it is what Entered reports as false and true.
  store->SetmyCell(store->MultipleTableID, 0, 2.5L, 2, 1, 0);
  // One uncertainty per row: 0.25 for row 1 and NotSetValue for row 2, which is therefore written
  // without a plus-minus part.
  link->UncertData = {0.25L, NotSetValue, 0};
  link->UncertaintyPos = 0;
  store->ShowUncertainty = true;
  t->PrintSelected = true;
  const latex::LatexReportContent c = GatherLatexReportContent("");
  ASSERT_EQ(c.Tables.size(), 1u);
  ASSERT_EQ(c.Tables[0].Columns.size(), 1u);
  const latex::LatexTableColumn& col = c.Tables[0].Columns[0];
  EXPECT_EQ(c.Tables[0].Rows, 2);
  // At least two and not exactly two, because the sum row may add a cell beyond Rows.
  ASSERT_GE(col.Cells.size(), 2u);
  EXPECT_EQ(col.Cells[0], "${1.50\\pm 0.25}$");
  EXPECT_EQ(col.Cells[1], "2.50");
  EXPECT_EQ(col.Entered, (std::vector<Boolean>{true, false}));
}

// An Arrays column whose array took its units automatically writes them in
// purple; units given by the user stay blue.
TEST_F(MakeLatexDlgTest, ArraysColumnsWriteTheUnitsSetAutomatically) {
  const Integer x = AddMainVariable("X[1]", "m");
  const Integer y = AddMainVariable("Y[1]", "s");
  // Only X is marked, which leaves Y as the counterexample for user-given units.
  MainBlock->Variable[static_cast<std::size_t>(x)]->AutoSetUnits = true;
  // As the Arrays table's rebuild leaves them: each array knows its column.
  MainBlock->AlphaVar = {0, static_cast<SmallInt>(x), static_cast<SmallInt>(y)};
  // AlphaVar is used from index 1; slot 0 is a filler and is not counted.
  MainBlock->NAlphaVar = 2;
  MainBlock->Variable[static_cast<std::size_t>(x)]->ColNo = 1;
  MainBlock->Variable[static_cast<std::size_t>(y)]->ColNo = 2;
  TTableStore* store = TableStores[TableKindArrays] = new TTableStore(TableKindArrays);
  MultipleTableRec* t = store->AddTable("Main", 1, 2);
  TDataLink* link = store->FirstDataLink;
  // A carriage return separates the column's name from its units in brackets.
  link->Title = "X[i]\r[m]";
  link->Next->Title = "Y[i]\r[s]";
  t->PrintSelected = true;
  const latex::LatexReportContent c = GatherLatexReportContent("");
  // TearDown frees only the Parametric store, so this one is removed here, ahead of the ASSERT
  // lines that could leave the test early. The checks below work from c alone.
  delete TableStores[TableKindArrays];
  TableStores[TableKindArrays] = nullptr;
  ASSERT_EQ(c.Tables.size(), 1u);
  ASSERT_EQ(c.Tables[0].Columns.size(), 2u);
  // A filled AutoUnits selects purple in WriteTable; an empty one leaves the units blue.
  EXPECT_EQ(c.Tables[0].Columns[0].AutoUnits, "m");
  EXPECT_EQ(c.Tables[0].Columns[1].AutoUnits, "");
  std::string out;
  latex::WriteTable(out, c.Tables[0], c, LatexSettings{});
  EXPECT_NE(out.find("$\\rm {\\color{purple} \\left[m\\right] }$"), std::string::npos) << out;
  EXPECT_NE(out.find("$\\rm {\\color{blue} \\left[s\\right] }$"), std::string::npos) << out;
}

}  // namespace

namespace {

// Setup chooses the LaTeX program anywhere; the next reports use it and the
// settings file keeps it. Cancelling the file dialog keeps the old one.
TEST_F(MakeLatexDlgTest, SetupChoosesTheProgramThatIsKept) {
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  const std::string program = temp.WriteScript("tex/bin/my-latex", "echo p > pump.pdf");
  TMakeLatexDlg d(Document(), "x = 1\r\n");
  EXPECT_EQ(d.pdfLatexEXE, "pdflatex");
  // Answers for two file dialogs in turn: the empty name is a cancelled dialog, the second picks
  // the script.
  dialogs.FileNames = {"", QString::fromStdString(program)};
  d.ConfigureBClick();
  EXPECT_EQ(d.pdfLatexEXE, "pdflatex");
  d.ConfigureBClick();
  EXPECT_EQ(d.pdfLatexEXE, program);
  ASSERT_EQ(dialogs.FileDialogs.size(), 2u);
  EXPECT_EQ(dialogs.FileDialogs[0].Filter.toStdString(), "All files (*.*)|*.*");
  d.CreateBClick();
  // dialogs is a local object, so the global pointer to it is withdrawn once the last dialog has
  // been answered.
  SetModalDialogs(nullptr);
  ASSERT_TRUE(Accepted(d)) << d.LastMessage;
  // The line breaks on both sides prove that the path fills a settings line of its own.
  EXPECT_NE(SettingsText().find("\r\n" + program + "\r\n"), std::string::npos);
  TMakeLatexDlg again(Document(), "");
  EXPECT_EQ(again.pdfLatexEXE, program);
}

}  // namespace
