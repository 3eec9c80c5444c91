#include "windows/ErrorReport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/BeepThrottle.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "diagram/records/DiagramItems.h"
#include "frontend/CompilePass.h"
#include "frontend/FrontEndHost.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

namespace {

struct Alert {
  std::string Text;
  AlertDialogType Type;
};

// Keeps each dialog as a record and answers mrOK at once, so a report runs to its end without a
// user.
class ReportRecordingUi : public UiHost {
 public:
  std::vector<Alert> Alerts;
  int Beeps = 0;
  int ShowMessageDialog(const std::string& text, AlertDialogType type, unsigned, int) override {
    Alerts.push_back({text, type});
    return mrOK;
  }
  void Beep() override { ++Beeps; }
};

// Active and DebugInTable are the answers a test wants the front end to give. Calls keeps the
// window requests in order, since the tests compare the sequence and not just the set.
class RecordingHost : public TFrontEndHost {
 public:
  bool Active = false, DebugInTable = false;
  std::vector<std::string> Calls;
  bool EquationsWindowActive() override { return Active; }
  void ShowEquationsWindow() override { Calls.push_back("show"); }
  void ShowAndFocusEquations() override { Calls.push_back("focus"); }
  bool DebugWindowInTable() override { return DebugInTable; }
  void BringDebugWindowToFront() override { Calls.push_back("debug"); }
};

class DistributableEnvironment : public TCompileEnvironment {
 public:
  Boolean DistributableProgram() override { return true; }
};

// RecordFocus is a free function without access to the fixture, so its record lives at namespace
// scope and SetUp has to clear it.
std::vector<Integer> focusedWindows;
void RecordFocus(Integer windowNo) { focusedWindows.push_back(windowNo); }

class ErrorReportTest : public ::testing::Test {
 protected:
  ReportRecordingUi ui;
  RecordingHost host;
  // The lines start at offsets 0, 4, 8 and 13, with a carriage return at 3, 7 and 12. The
  // selection numbers in the tests are these offsets plus one.
  TMemoryEditorText editor{"A=1\rB=2\rC=3+\rD"};
  EquationRec warningEquation;
  EquationRec compiledEquation;
  Cardinal tick = 0;
  FormatInfoRec heldFormat_;

  void SetUp() override {
    // Taken before the sounds and the warning switch are changed below, so that TearDown can put
    // the user settings back.
    heldFormat_ = ActiveFormatInfo;
    SetUiHost(&ui);
    // A beep of an earlier test, on another clock, must not swallow this one's.
    ResetBeepThrottle();
    SetFrontEndHost(&host);
    SetEquationEditor(&editor);
    // Each reading of the clock moves it on by 5000, so two reports in one test lie far apart for
    // the beep throttle. The lambda holds this, which is why TearDown has to remove it before the
    // fixture goes away.
    SetTickSource([this] { return tick += 5000; });
    ActiveFormatInfo.Sounds = {1, 1, 1, 1, 1};
    ActiveFormatInfo.ShowWarnings = true;
    ClearErrorState();
    QuietMode = MacroRunning = MacroStart = MacroLogOpen = false;
    LibraryLoading = DiagramCalcButtonRun = FromPendingQueue = false;
    TableRunNo = 0;
    WarningEquation = nullptr;
    CurrentEqnHndl = nullptr;
    ReportAlertPrefix.clear();
    // -7 is a marker that no selection in these tests produces; CaretUntouched looks for it to
    // prove that a report left the editor alone.
    editor.SelStart = editor.SelLength = editor.FirstVisibleLine = -7;
    focusedWindows.clear();
  }
  void TearDown() override {
    RemoveErrorReport();
    SetCompileEnvironment(nullptr);
    SetUiHost(nullptr);
    SetFrontEndHost(nullptr);
    SetEquationEditor(nullptr);
    SetTickSource(nullptr);
    // A test may leave its last table store behind. Deleting a null pointer does nothing, so this
    // also suits tests that made none.
    delete TableStores[TableKindParametric];
    TableStores[TableKindParametric] = nullptr;
    WindowTable[4] = nullptr;
    TableRunNo = 0;
    QuietMode = MacroRunning = MacroStart = MacroLogOpen = false;
    LibraryLoading = DiagramCalcButtonRun = FromPendingQueue = false;
    WarningEquation = nullptr;
    CurrentEqnHndl = nullptr;
    ActiveFormatInfo = heldFormat_;
    ClearErrorState();
  }
  bool CaretUntouched() const { return editor.SelStart == -7 && editor.SelLength == -7; }
};

// Error 100 shows the caller's ErrorText, while 5 and -5 both show message 5, so the sign does not
// change the text. The run prefix goes directly before the message and the diagram prefix before
// that, with the equation's text at the end. In the diagram case with error 100, neither the
// diagram prefix nor the equation appears.
TEST_F(ErrorReportTest, TextCarriesRunAndDiagramPrefixes) {
  struct Case {
    Integer Run;
    const char* Table;  // nullptr: no Parametric table
    bool Diagram;
    Integer Error;
    std::string Expected;
  };
  // Read from the message table, so that a reworded message does not break the test.
  const std::string m5 = GetMessageText(5);
  const Case cases[] = {
      {0, nullptr, false, 100, "bad value"},
      {3, "T1", false, 100, "T1, Run 3: bad value"},
      {3, "", false, 100, "Run 3: bad value"},
      {12, nullptr, false, -5, "Run 12: " + m5},
      {0, nullptr, true, 5, "Diagram input error: " + m5 + " X=2*Y"},
      {0, nullptr, true, 100, "bad value"},
      {3, "T1", true, 5, "Diagram input error: T1, Run 3: " + m5 + " X=2*Y"},
  };
  compiledEquation.PEqn = "X=2*Y";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    // Each case starts without a store, so a table name from the case before cannot slip into the
    // prefix.
    delete TableStores[TableKindParametric];
    TableStores[TableKindParametric] = nullptr;
    if (c.Table) {
      TableStores[TableKindParametric] = new TTableStore(TableKindParametric);
      TableStores[TableKindParametric]->TableName = c.Table;
    }
    TableRunNo = c.Run;
    FromPendingQueue = c.Diagram;
    CurrentEqnHndl = c.Diagram ? &compiledEquation : nullptr;
    ErrorText = "bad value";
    ui.Alerts.clear();
    ReportError(c.Error, 5, 8, 2);
    ASSERT_EQ(ui.Alerts.size(), 1u);
    EXPECT_EQ(ui.Alerts[0].Text, c.Expected);
    EXPECT_EQ(ui.Alerts[0].Type, AlertDialogType::Error);
  }
}

TEST_F(ErrorReportTest, PreparedPrefixIsUsedOnceAndFrontEndDiagramPrefixIsReplaced) {
  ReportAlertPrefix = "Include: ";
  ReportError(5, 0, 0, 0);
  ReportError(5, 0, 0, 0);
  ASSERT_EQ(ui.Alerts.size(), 2u);
  EXPECT_EQ(ui.Alerts[0].Text, "Include: " + GetMessageText(5));
  EXPECT_EQ(ui.Alerts[1].Text, GetMessageText(5));

  // The prepared prefix already names the diagram and an equation. It has to be replaced, not
  // added to, or the alert would say "Diagram input error" twice.
  FromPendingQueue = true;
  ReportAlertPrefix = "Diagram input error: X=Y ";
  ReportError(5, 0, 1, 2);
  // The closing blank is the separator before the equation's text, which is empty here because
  // SetUp left CurrentEqnHndl null.
  EXPECT_EQ(ui.Alerts[2].Text, "Diagram input error: " + GetMessageText(5) + " ");
  EXPECT_TRUE(ReportAlertPrefix.empty());
}

TEST_F(ErrorReportTest, CaretSelectsTheStatementAndScrollsItsLineToTheTop) {
  // "C=3+" starts at offset 8; positions 9..13 (1-based, end exclusive).
  ReportError(5, 9, 13, 3);
  EXPECT_EQ(editor.SelStart, 8);
  EXPECT_EQ(editor.SelLength, 4);
  EXPECT_EQ(editor.FirstVisibleLine, 2);
  // The window is inactive at first, so it has to be shown before it can take the focus.
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"show", "focus"}));
  ASSERT_EQ(ui.Alerts.size(), 1u);
  EXPECT_EQ(ui.Beeps, 1);

  // With the equations window already active the "show" step drops out. The debug window is raised
  // after the focus call, so it ends up in front.
  host.Calls.clear();
  host.Active = true;
  host.DebugInTable = true;
  ReportError(5, 1, 4, 1);
  EXPECT_EQ(editor.SelStart, 0);
  EXPECT_EQ(editor.FirstVisibleLine, 0);
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"focus", "debug"}));
}

// The compile's range of a line's statement reaches over its line break;
// the selection holds the statement's text only, so that the corrected line
// typed over it stays a line of its own.
TEST_F(ErrorReportTest, SelectionStopsBeforeTheLineBreak) {
  // The carriage return after "C=3+" is at offset 12, so 9..14 is cut to the same four characters
  // as 9..13. The range 4..5 covers nothing but the return at offset 3 and shrinks to length 0.
  // The final "D" has no break behind it and keeps its length of 1.
  struct Case {
    Integer selBeg, selEnd, start, length;
  } cases[] = {{9, 14, 8, 4}, {9, 13, 8, 4}, {1, 5, 0, 3}, {14, 15, 13, 1}, {5, 5, 4, 0}, {4, 5, 3, 0}};
  for (const Case& c : cases) {
    ReportError(5, c.selBeg, c.selEnd, 3);
    EXPECT_EQ(editor.SelStart, c.start) << c.selBeg << ".." << c.selEnd;
    EXPECT_EQ(editor.SelLength, c.length) << c.selBeg << ".." << c.selEnd;
  }
}

// The alert appears in each case, but the caret stays put. The debug window is still raised in the
// first four cases; a calculate button run and a distributable program make no window call,
// although DebugInTable is set for them as well.
TEST_F(ErrorReportTest, EquationsWindowIsLeftAloneWhereTheStatementHasNoPlace) {
  struct Case {
    const char* Name;
    Integer LineNo;
    bool Library, Diagram, CalcButton, Distributable;
    std::vector<std::string> HostCalls;
  };
  const Case cases[] = {
      {"no line", 0, false, false, false, false, {"debug"}},
      {"line -1", -1, false, false, false, false, {"debug"}},
      {"library", 2, true, false, false, false, {"debug"}},
      {"diagram input", 2, false, true, false, false, {"debug"}},
      {"calculate button", 2, false, false, true, false, {}},
      {"distributable", 2, false, false, false, true, {}},
  };
  DistributableEnvironment distributable;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    host.Calls.clear();
    host.DebugInTable = true;
    ui.Alerts.clear();
    LibraryLoading = c.Library;
    FromPendingQueue = c.Diagram;
    DiagramCalcButtonRun = c.CalcButton;
    SetCompileEnvironment(c.Distributable ? &distributable : nullptr);
    ReportError(5, 5, 8, c.LineNo);
    EXPECT_EQ(ui.Alerts.size(), 1u);
    EXPECT_TRUE(CaretUntouched());
    EXPECT_EQ(host.Calls, c.HostCalls);
  }
}

TEST_F(ErrorReportTest, QuietErrorsAndWarnings) {
  // Number 58 is silent with either sign: no box and no caret move.
  ReportError(58, 5, 8, 2);
  ReportError(-58, 5, 8, 2);
  EXPECT_TRUE(ui.Alerts.empty());
  EXPECT_TRUE(CaretUntouched());

  // With warnings switched off, 900 leaves no trace at all. ErrorText stays "slow" and serves the
  // next report.
  ActiveFormatInfo.ShowWarnings = false;
  ErrorText = "slow";
  ReportError(900, 5, 8, 2);
  EXPECT_TRUE(ui.Alerts.empty());
  EXPECT_TRUE(CaretUntouched());
  EXPECT_EQ(ui.Beeps, 0);

  // The warning's own equation gets the caret, whatever the caller passed.
  ActiveFormatInfo.ShowWarnings = true;
  warningEquation.SelBeg = 5;
  warningEquation.SelEnd = 8;
  warningEquation.LineNo = 2;
  WarningEquation = &warningEquation;
  ReportError(-900, 1, 2, 1);
  ASSERT_EQ(ui.Alerts.size(), 1u);
  EXPECT_EQ(ui.Alerts[0].Text, "slow");
  EXPECT_EQ(ui.Alerts[0].Type, AlertDialogType::Information);
  EXPECT_EQ(ui.Beeps, 0);
  EXPECT_EQ(editor.SelStart, 4);
  EXPECT_EQ(editor.SelLength, 3);
  EXPECT_EQ(editor.FirstVisibleLine, 1);

  // Without a recorded equation the warning has no place in the text.
  WarningEquation = nullptr;
  editor.SelStart = editor.SelLength = -7;
  ReportError(900, 9, 13, 3);
  EXPECT_TRUE(CaretUntouched());
  EXPECT_EQ(ui.Alerts.size(), 2u);

  // 54 gets the information box like a warning but does beep. The count of 1 also shows that the
  // 900 reports before it made no sound.
  ReportError(54, 0, 0, 0);
  EXPECT_EQ(ui.Alerts.back().Type, AlertDialogType::Information);
  EXPECT_EQ(ui.Beeps, 1);
}

TEST_F(ErrorReportTest, MacroRunsWriteTheLogInsteadOfABox) {
  // mkstemp writes the final name into this array, so it cannot be a pointer to a literal. The
  // descriptor is closed at once because the report gets the file by name.
  char name[] = "/tmp/errreportXXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  MacroLogFile = name;
  MacroLogOpen = true;
  // Error 5 runs with MacroRunning alone and 75 with MacroStart alone, which shows that either
  // flag is enough to send the message to the log.
  for (Integer error : {5, 75}) {
    MacroRunning = error == 5;
    MacroStart = error == 75;
    ReportError(error, 5, 8, 2);
  }
  EXPECT_TRUE(ui.Alerts.empty());
  std::ifstream in(name);
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find(GetMessageText(5)), std::string::npos);
  EXPECT_NE(log.str().find(GetMessageText(75)), std::string::npos);
  std::remove(name);

  // Out of memory outside a macro: a box, and no window is touched.
  MacroStart = false;
  MacroLogOpen = false;
  // The reports in the loop may have moved the caret or called the host, so both records are reset
  // before the check that nothing is touched.
  host.Calls.clear();
  editor.SelStart = editor.SelLength = -7;
  ReportError(75, 5, 8, 2);
  ASSERT_EQ(ui.Alerts.size(), 1u);
  EXPECT_TRUE(CaretUntouched());
  EXPECT_TRUE(host.Calls.empty());
}

// A log that cannot take the line (here a folder) is closed and the message
// takes the box's way instead of being lost.
TEST_F(ErrorReportTest, ALogThatRefusesTheLineIsClosedAndTheMessageShown) {
  char name[] = "/tmp/errreportXXXXXX";
  // The name belongs to a directory, which cannot be opened for writing, so the log fails whatever
  // the user's rights are.
  ASSERT_NE(mkdtemp(name), nullptr);
  MacroLogFile = name;
  MacroLogOpen = true;
  MacroRunning = true;
  ReportError(5, 5, 8, 2);
  EXPECT_FALSE(MacroLogOpen);
  ASSERT_EQ(ui.Alerts.size(), 1u);
  EXPECT_NE(ui.Alerts[0].Text.find(GetMessageText(5)), std::string::npos);
  MacroRunning = false;
  rmdir(name);
}

TEST_F(ErrorReportTest, InstalledReportServesTheCompileEnvironmentAndFocusesTheTable) {
  InstallErrorReport(&RecordFocus);
  int tableWindow = 0;
  // Line number -4 leads to slot 4 of WindowTable. A slot that is not null counts as an open
  // window and gets the focus; once it is null again, the second report adds no entry.
  WindowTable[4] = reinterpret_cast<TGForm*>(&tableWindow);
  CompileEnv().ReportError(5, 0, 0, -4);
  ASSERT_EQ(ui.Alerts.size(), 1u);
  EXPECT_EQ(focusedWindows, std::vector<Integer>{4});

  WindowTable[4] = nullptr;
  CompileEnv().ReportError(5, 0, 0, -4);
  EXPECT_EQ(focusedWindows.size(), 1u);

  RemoveErrorReport();
  // This range and line would select "C=3+" if the report were still installed, so an untouched
  // caret proves the removal.
  CompileEnv().ReportError(5, 9, 13, 3);
  EXPECT_TRUE(CaretUntouched());
}

}  // namespace
