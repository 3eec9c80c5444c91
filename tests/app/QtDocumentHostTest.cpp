// The document host of the running program: protection, merging, captions,
// window records and the busy cursor reach the real windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTextCursor>
#include <memory>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "documents/DefaultsFile.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"
#include "documents/StateSections.h"
#include "platform/FileNames.h"
#include "shell/ShellState.h"
#include "tables/TableStore.h"
#include "uikit/TGForm.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "uikit/ReportRichText.h"
#include "uikit/TReportEdit.h"
#include "reports/ui/TReportForm.h"
#include "core/VariableLookup.h"
#include "core/ScopedValue.h"
#include "reports/ui/TFormattedForm.h"

namespace {

// Starts the whole program for each test, with temporary folders, scripted dialogs and a recording
// UI host, and then drives it through its main window and DocumentHost(). Most tests follow one
// path: put text or settings into the real windows, save, change the live state so that it differs
// from the file, read the file back and compare. Program state lives in globals such as
// ActiveChildWindow, DocumentUnchanged and RecentFiles, so SetUp and TearDown bracket each test by
// resetting several of them. Dialog answers must be queued before the command that asks for them.
class QtDocumentHostTest : public testing::Test {
 protected:
  void SetUp() override {
    // The scripted dialogs go in before the program starts, so a dialog opened during the start
    // already reaches them.
    SetModalDialogs(&dialogs_);
    ProgramFolderWritable = true;
    RecentFiles.clear();
    temp_.MakeFolder("work");
    temp_.MakeFolder("prefs");
    main_ = StartProgram({"zov"}, ProgramStartOptions{false, false});
    ASSERT_NE(main_, nullptr);
    // Set only once the program is running, so this path under the temporary folder is the value
    // in force for the test.
    PreferencesFileName = temp_.Path("prefs/ZOV.PRF");
    PrefFormatInfo.AutoSaveMinutes = 0;
  }
  // Runs even when an assertion in SetUp failed, hence the test of main_. The window is destroyed
  // while the scripted dialogs are still installed, and their failures are checked last so that
  // those raised during shutdown count too.
  void TearDown() override {
    if (main_) DocumentHost().UnprotectEquations();
    main_.reset();
    SetModalDialogs(nullptr);
    CalculationInProgress = false;
    AbortFlag = false;
    ClearErrorState();
    ResetShellState();
    RecentFiles.clear();
    EXPECT_TRUE(dialogs_.Failures.isEmpty()) << dialogs_.Failures.join("; ").toStdString();
  }
  TEquationForm* Form() const { return main_->EquationForm(); }
  TOwnerDrawMemo* Editor() const { return Form()->Editor; }
  std::string Text() const { return Editor()->PlainText(); }
  // Lines are separated by \r, as in the text that PlainText() gives back. Clearing
  // DocumentUnchanged makes the text count as an edit, because the tests bypass typing.
  void SetText(const std::string& text) {
    Editor()->SetPlainText(text);
    DocumentUnchanged = false;
  }
  // A QTextCursor built on the document is independent of the visible caret, so it has to be
  // handed back to the editor. A line break counts as one position.
  void SetCaret(int position) {
    QTextCursor cursor(Editor()->document());
    cursor.setPosition(position);
    Editor()->setTextCursor(cursor);
  }
  std::string Name(const std::string& relative) const { return NameFromNative(temp_.Path(relative)); }
  // Queues the file name that the save dialog will return, then saves. A failed assertion here
  // leaves only this helper; the calling test goes on.
  void SaveAs(const std::string& relative) {
    dialogs_.FileNames.push_back(QString::fromStdString(temp_.Path(relative)));
    ASSERT_TRUE(main_->SaveDocumentAs());
  }

  // The order of these members matters: config_ is built from temp_ and host_ from ui_. Members
  // are destroyed in reverse, so main_ goes first if it still exists and the temporary folder
  // last.
  TempFolder temp_;
  ScopedConfigHome config_{temp_};
  RecordingUi ui_;
  ScopedUiHost host_{ui_};
  TScriptedDialogs dialogs_;
  std::unique_ptr<TZOV_D> main_;
};

// Follows the password from the window into the file as a {$PW$ ...} marker and back. Protection
// is removed in between, so the read-only state seen after reading can only come from the file.
TEST_F(QtDocumentHostTest, ProtectedDocumentComesBackReadOnlyWithItsPassword) {
  SetText("x = 2\ry = x + 1");
  DocumentHost().ProtectEquations("Secret word");
  EXPECT_TRUE(Form()->isReadOnly);
  EXPECT_TRUE(Editor()->isReadOnly());
  EXPECT_EQ(Form()->Password.str(), "Secret word");
  SaveAs("work/Locked.zov");
  EXPECT_NE(temp_.Read("work/Locked.zov").find("{$PW$ Secret word}"), std::string::npos);

  // The window's own toggle state is what the host reports.
  DocumentHost().UnprotectEquations();
  EXPECT_FALSE(Form()->isReadOnly);
  EXPECT_FALSE(Editor()->isReadOnly());
  EXPECT_FALSE(DocumentHost().EquationsReadOnly());
  // Removing the protection must not leave the document counted as edited when the next file is
  // read over it; the test later expects that no dialog was shown.
  DocumentUnchanged = true;

  ASSERT_TRUE(main_->ReadaFile(Name("work/Locked.zov")));
  EXPECT_TRUE(Form()->isReadOnly);
  EXPECT_TRUE(Editor()->isReadOnly());
  EXPECT_EQ(Form()->Password.str(), "Secret word");
  EXPECT_TRUE(DocumentHost().EquationsReadOnly());
  EXPECT_EQ(DocumentHost().EquationsPassword(), "Secret word");
  // The marker belongs to the file only: reading turns it into window state and must strip it from
  // the visible text.
  EXPECT_EQ(Text().find("{$PW$"), std::string::npos) << Text();
  EXPECT_NE(Text().find("y = x + 1"), std::string::npos) << Text();

  // Saved again, the protection survives the second round.
  ASSERT_TRUE(main_->SaveDocument());
  EXPECT_NE(temp_.Read("work/Locked.zov").find("{$PW$ Secret word}"), std::string::npos);
  EXPECT_TRUE(ui_.dialogs.empty()) << ui_.texts.front();

  // A new document starts unprotected, so no password is carried into it.
  ResetForNewDocument();
  EXPECT_FALSE(Form()->isReadOnly);
  EXPECT_FALSE(Editor()->isReadOnly());
  EXPECT_EQ(DocumentHost().EquationsPassword(), "");
}

// A highlighted word makes the stored text RTF; it reads back highlighted,
// and a text without highlighting stays plain.
TEST_F(QtDocumentHostTest, HighlightingIsKeptInTheDocument) {
  SetText("a = 1\rbeta = a + 2");
  SaveAs("work/Plain.zov");
  // The equation text starts at byte 20 of the saved file. The same offset is used below to tell
  // plain text from RTF.
  EXPECT_EQ(temp_.Read("work/Plain.zov").substr(20, 5), "a = 1");

  QTextCursor cursor(Editor()->document());
  // "a = 1" takes positions 0 to 4 and the line break 5, so 6 to 10 selects exactly "beta".
  cursor.setPosition(6);
  cursor.setPosition(10, QTextCursor::KeepAnchor);
  QTextCharFormat yellow;
  yellow.setBackground(QColor(255, 255, 0));
  cursor.mergeCharFormat(yellow);
  SaveAs("work/Lit.zov");
  const std::string bytes = temp_.Read("work/Lit.zov");
  EXPECT_EQ(bytes.substr(20, 6), "{\\rtf1");
  EXPECT_NE(bytes.find("\\highlight1 beta\\highlight0"), std::string::npos) << bytes.substr(20, 400);

  SetText("other");
  DocumentUnchanged = true;
  ASSERT_TRUE(main_->ReadaFile(Name("work/Lit.zov")));
  EXPECT_EQ(Text(), "a = 1\rbeta = a + 2");
  QTextCursor lit(Editor()->document());
  // A cursor reports the format of the character before it: position 8 looks at the "e" in "beta",
  // and position 12 at the "=" after it, which must have no background.
  lit.setPosition(8);
  // The mask drops the alpha byte, leaving red 255, green 255 and blue 0.
  EXPECT_EQ(lit.charFormat().background().color().rgb() & 0xFFFFFF, 0xFFFF00u);
  lit.setPosition(12);
  EXPECT_EQ(lit.charFormat().background().style(), Qt::NoBrush);
}

// The report is kept in the document: its live value refreshes after a
// read, and a Report window saved active comes back active.
TEST_F(QtDocumentHostTest, ReportComesBackWithTheDocument) {
  SetText("T = 300");
  main_->RunMenuCommand("Solve1");
  TReportForm* report = ReportForm();
  ASSERT_NE(report, nullptr);
  const Integer t = FindVariable("T");
  ASSERT_GT(t, 0);
  report->Editor->textCursor().insertText("T is ");
  report->Editor->InsertVariableMark(1, t, false);
  main_->ReportWindow1Click();
  ASSERT_EQ(ActiveChildWindow, report);
  SaveAs("work/Report.zov");

  main_->New1Click();
  EXPECT_TRUE(report->Editor->document()->isEmpty());
  EXPECT_FALSE(report->IsVisible);
  // Moves the active window away from the report, so finding the report active after the read
  // proves that the document restored it.
  ActiveChildWindow = Form();
  ASSERT_TRUE(main_->ReadaFile(Name("work/Report.zov")));
  EXPECT_EQ(ActiveChildWindow, report);
  EXPECT_TRUE(report->IsVisible);
  // The document's plain text holds the raw mark, not what the reader sees: the 1 passed on
  // insertion as 01, then the variable's index, then the value 300. VisibleText below gives the
  // displayed form.
  EXPECT_EQ(report->Editor->document()->toPlainText(), QString("T is ##01_%1_300##99").arg(t));
  ASSERT_EQ(report->Editor->VarInfoList.size(), 1u);
  report->Editor->UpdateReportContent();
  EXPECT_EQ(report->Editor->RedrawnRuns, 1);
  EXPECT_EQ(report::VisibleText(*report->Editor->document()), "T is 300");

  // Left with another window active, it stays in the background next time.
  main_->Equations1Click();
  ActiveChildWindow = Form();
  SaveAs("work/Back.zov");
  ASSERT_TRUE(main_->ReadaFile(Name("work/Back.zov")));
  EXPECT_NE(ActiveChildWindow, report);
}

// A document just opened, nothing calculated yet: a variable inserted into
// the Report shows the value the document was saved with, and its units.
TEST_F(QtDocumentHostTest, AVariableInsertedBeforeACalculationShowsItsStoredValue) {
  // The first two equations give a = 2 and b = 1, so W_dot = 6551.5 * 2 * 1 = 13103, the number
  // expected at the end.
  SetText("a + b = 3\ra - b = 1\rW_dot = 6551.5*a*b");
  main_->RunMenuCommand("Solve1");
  Integer w = FindVariable("W_dot");
  ASSERT_GT(w, 0);
  MainBlock->Variable[w]->Units = "W";
  // Changed after the calculation: saved unsolved, the values wait for the next one.
  SetText("a + b = 3\ra - b = 1\rW_dot = 6551.5*a*b\ry = 1");
  SaveAs("work/Stored.zov");

  main_->New1Click();
  main_->OpenFileName(Name("work/Stored.zov"));
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // Looked up again because the index found before belongs to the model that was replaced by
  // opening the file.
  w = FindVariable("W_dot");
  ASSERT_GT(w, 0);
  TReportForm* report = ReportForm();
  ASSERT_NE(report, nullptr);
  // Inserted with 3, the mark shows the value with an equals sign and units, unlike the bare value
  // that 1 gives in the test above. Only the ending is compared, so the text before the equals
  // sign is left open.
  report->Editor->InsertVariableMark(3, w, false);
  const QString shown = report::VisibleText(*report->Editor->document());
  EXPECT_TRUE(shown.endsWith("=13103 [W]")) << shown.toStdString();
}

TEST_F(QtDocumentHostTest, MergeInsertsAtTheCaretAndKeepsTheRest) {
  SetText("b = 3");
  SaveAs("work/Part.zov");
  SetText("a = 1\rc = 2");
  // Position 6 is just past "a = 1" and its line break, so the merged text must land in front of
  // "c = 2".
  SetCaret(6);
  ASSERT_TRUE(ReadModelDocument(true, Name("work/Part.zov")));
  const std::string text = Text();
  EXPECT_EQ(text.rfind("a = 1\rb = 3", 0), 0u) << text;
  // Guards the subtraction below, which would wrap around for a text shorter than five characters.
  ASSERT_GE(text.size(), 5u);
  EXPECT_EQ(text.substr(text.size() - 5), "c = 2") << text;

  // A merge is checked against the pane's own limit.
  EXPECT_EQ(DocumentHost().EditorCharacterLimit(), TOwnerDrawMemo::TextLimit);
}

// The table windows come back one pixel wider and higher than their record
// says; saving and reopening must not grow them every time.
TEST_F(QtDocumentHostTest, TableWindowsKeepTheirSizeThroughSavesAndReopens) {
  SetText("x = 1");
  for (Integer kind : {TableKindParametric, TableKindLookup}) {
    ASSERT_NE(MultipleTableSetup(kind, "Table 1", 3, 2), nullptr);
    main_->SyncTableWindows(kind, true);
  }
  // Position, width and height differ between the two windows, so a mix-up of their records would
  // show.
  const QRect placed[] = {QRect(24, 62, 374, 312), QRect(60, 90, 301, 207)};
  const Integer windows[] = {ParametricWindowNo, LookupWindowNo};
  for (int k = 0; k < 2; ++k) {
    TGForm* form = WindowTable[windows[k]];
    ASSERT_NE(form, nullptr) << windows[k];
    ASSERT_NE(form->SubWindow(), nullptr) << windows[k];
    form->SubWindow()->setGeometry(placed[k]);
  }
  const std::string document = temp_.Path("work/Tables.zov");
  // Each cycle saves what the previous one restored, so an error of one pixel would add up: a
  // width of 374 would become 375, then 376, then 377.
  for (int cycle = 1; cycle <= 3; ++cycle) {
    ASSERT_TRUE(WriteModelDocument(document, false)) << cycle;
    ASSERT_TRUE(ReadModelDocument(false, NameFromNative(document))) << cycle;
    for (int k = 0; k < 2; ++k) {
      // Fetched anew in each cycle, since reading the document may have replaced the window.
      TGForm* form = WindowTable[windows[k]];
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->SubWindow()->geometry(), placed[k]) << "window " << windows[k] << ", cycle " << cycle;
    }
  }
}

// The Formatted Equations window's three display items come back ticked as
// they were saved; a record with none of them set (an older document) gives
// the defaults.
TEST_F(QtDocumentHostTest, FormattedDisplayItemsComeBackWithTheDocument) {
  // These are program-wide settings; the scoped values put the old ones back when the test ends,
  // even after a failed assertion.
  ScopedValue<Boolean> comments(ShowComments, true), constants(ShowUnitsOfConstants, false),
      variables(ShowUnitsOfVariables, false);
  SetText("L = 2 [m]");
  struct Case {
    Boolean comments, constants, variables;
  };
  const std::string document = temp_.Path("work/Formatted.zov");
  // No case has all three off, because such a record is read as the defaults and would not come
  // back as saved.
  for (const Case& c : {Case{true, true, false}, Case{false, false, true}, Case{false, true, true},
                        Case{true, false, false}}) {
    const std::string label = std::to_string(c.comments) + std::to_string(c.constants) + std::to_string(c.variables);
    ShowComments = c.comments;
    ShowUnitsOfConstants = c.constants;
    ShowUnitsOfVariables = c.variables;
    ASSERT_TRUE(WriteModelDocument(document, false)) << label;
    // Every setting is inverted before the read, so a value that was simply left alone fails. For
    // the case 1, 1, 0 the read starts from 0, 0, 1.
    ShowComments = !c.comments;
    ShowUnitsOfConstants = !c.constants;
    ShowUnitsOfVariables = !c.variables;
    ASSERT_TRUE(ReadModelDocument(false, NameFromNative(document))) << label;
    EXPECT_EQ(ShowComments, c.comments) << label;
    EXPECT_EQ(ShowUnitsOfConstants, c.constants) << label;
    EXPECT_EQ(ShowUnitsOfVariables, c.variables) << label;
  }
  DocumentWindowRec rec;
  ASSERT_TRUE(DocumentHost().GetWindowRecord(5, rec));
  EXPECT_EQ(rec.Extra3, 0);
}

TEST_F(QtDocumentHostTest, CaptionSaveItemWindowRecordAndCursorReachTheWindows) {
  TDocumentHost& host = DocumentHost();
  const std::string name = Name("work/Pump.zov");
  // Only the name is used here; no such file is written. The title takes its base name without
  // folder or extension, "Pump", followed by the full name.
  host.SetDocumentCaption(name);
  host.SetSaveItemCaption("Save " + name);
  EXPECT_EQ(main_->FileName, name);
  EXPECT_EQ(ApplicationTitle.str(), "Pump");
  EXPECT_EQ(main_->windowTitle().toStdString(), "Pump: " + name);
  EXPECT_EQ(main_->Action("Save1")->text().toStdString(), "Save " + name);
  host.SetDocumentCaption("");
  EXPECT_EQ(main_->windowTitle().toStdString(), "ZOV (New)");

  // The Equations window's record is its frame in the main client area.
  host.ShowEquationsWindow();
  EXPECT_TRUE(Form()->IsVisible);
  Form()->SubWindow()->setGeometry(30, 40, 400, 300);
  DocumentWindowRec rec;
  ASSERT_TRUE(host.GetWindowRecord(1, rec));
  // The record's origin differs from the subwindow's own: 30 + 4 across and 40 + 42 down. Width
  // and height are unchanged.
  EXPECT_EQ(rec.Left, 34);
  EXPECT_EQ(rec.Top, 82);
  EXPECT_EQ(rec.Right - rec.Left, 400);
  EXPECT_EQ(rec.Bottom - rec.Top, 300);
  EXPECT_TRUE(rec.Shown);
  EXPECT_EQ(rec.Order, 1);
  host.HideEquationsWindow();
  ASSERT_TRUE(host.GetWindowRecord(1, rec));
  EXPECT_FALSE(rec.Shown);
  EXPECT_EQ(rec.Order, 0);

  host.SetBusyCursor(true);
  // Qt keeps override cursors on a stack and returns null when it is empty, so null after the
  // matching end shows that nothing was left behind.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  host.SetBusyCursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  host.SetBusyCursor(false);  // an unmatched end pops nothing
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Gone with the main window.
  main_.reset();
  // Only addresses are compared, since the host behind the reference must not be used once the
  // main window is gone. A call to DocumentHost() now has to yield a different object.
  EXPECT_NE(&DocumentHost(), &host);
}

}  // namespace
