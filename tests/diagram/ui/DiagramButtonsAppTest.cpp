// The diagram's buttons in the running program: calculate buttons over the
// Calculate commands (tables, Min/Max, skipping the questions), and the save
// and load buttons' inputs file.
#include <gtest/gtest.h>
#include "support/RunningProgramFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>

#include "analysis/MinMaxRoad.h"
#include "analysis/TableSolve.h"
#include "analysis/ui/TMinMaxDlg.h"
#include "app/ProgramStart.h"
#include "app/QtMacroHost.h"
#include "app/QtMacroPlotHost.h"
#include "app/TZOV_D.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/Globals.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "documents/DefaultsFile.h"
#include "documents/DistributableProgram.h"
#include "platform/CodePage1252.h"
#include "support/ScopedSettings.h"
#include "diagram/DiagramButtons.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/ButtonDialogs.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "diagram/ui/TDiagramForm.h"
#include "documents/ModelDocument.h"
#include "macro/MacroHost.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroPlotHost.h"
#include "reports/records/PrintEngine.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// Presses diagram buttons in the running program and follows each through DoDiagramButtonAction to
// the command, table, document or printer behind it; results are read from variables, table cells
// and files. The fixture takes the main diagram window, empties the diagram's lists before and
// after a test, and has helpers to add buttons and Parametric tables. Dialogs, file names and
// questions are answered from queues, which a test fills before the press because the press
// returns only when its action is over. Much of the state is global, so several tests hold
// settings and put them back at the end.
class DiagramButtonsAppTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(equations, nullptr);
    // One test below leaves a Min/Max set-up stored on purpose, so the settings are reset here and
    // again in TearDown.
    ResetMinMaxSettings();
    diagram = MainDiagramForm();
    ASSERT_NE(diagram, nullptr);
    DiagramLists.Clear();
  }
  void TearDown() override {
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    // These flags belong to a single press. They must be down again however it ended, with an
    // error too, or the next command would still count as coming from a button.
    EXPECT_FALSE(DiagramCalcButtonRun || FromDiagram || SkipConfirmations);
    CalculationInProgress = false;
    DiagramLists.Clear();
    RunningProgramTest::TearDown();
    ResetMinMaxSettings();
  }
  // Gives null for a name the model does not have. The tests ask anew each time and do not keep
  // the handle, since compiling may replace the variables.
  static VariableHndl Var(const char* name) {
    CurrentBlock = MainBlock;
    const Integer k = FindVariable(name);
    return k > 0 ? MainBlock->Variable[k] : nullptr;
  }
  // For a calculate button the tag picks the command: the tests use 0 for Solve, 1 for the table
  // and 2 for Min/Max. The reference lasts as long as the list holds the button.
  TPlotButton& AddButton(TButtonType type, Integer tag) {
    auto b = std::make_unique<TPlotButton>();
    b->ButtonType = type;
    b->Tag = tag;
    DiagramLists.ButtonList.push_back(std::move(b));
    return *DiagramLists.ButtonList.back();
  }
  // A Parametric table with columns a and y and rows runs; a = 10, 20, ...
  void AddTable(const char* name, Integer rows) {
    // The model must be checked before this, or FindVariable has no a and y for the columns. A
    // failure here leaves only this helper, and the test goes on.
    ASSERT_NE(MultipleTableSetup(TableKindParametric, name, rows, 2), nullptr);
    TTableStore* store = TableStores[TableKindParametric];
    store->FirstDataLink->VarNo = FindVariable("a");
    store->FirstDataLink->Next->VarNo = FindVariable("y");
    for (Integer r = 1; r <= rows; ++r) store->SetmyCell(store->MultipleTableID, 0, 10 * r, r, 1, 1);
  }
  // Makes the given table the selected one as a side effect. Rows count from 1 and Data from 0;
  // column 1 is a, column 2 is y.
  static double Cell(Integer table, Integer column, Integer row) {
    TTableStore* store = TableStores[TableKindParametric];
    store->SelectTable(table);
    return double(store->theDataLink(column)->Data[row - 1]);
  }

  TDiagramForm* diagram = nullptr;
};

// Windows > Diagram Window and the Diagram tool button show the window,
// compiling a model not solved yet; pressed again on the window in front they
// hide or show its tool bar. A child window's item does the same for its
// window. The lines recorded show the same windows again.
TEST_F(DiagramButtonsAppTest, TheDiagramWindowCommandsShowToggleAndRecord) {
  std::vector<std::string> macro;
  MacroRecording = true;
  // Holds a reference to the local list, so the hook is taken out again before the test ends.
  MacroMemoAddHook = [&macro](const std::string& line) { macro.push_back(line); };
  equations->Editor->SetPlainText("x = 2\ry = x + 1");
  main->DiagramWindow1Click();
  EXPECT_TRUE(diagram->IsVisible);
  EXPECT_EQ(ActiveChildWindow, diagram);
  // Nothing has solved or checked the model yet, so finding y shows that opening the window
  // compiled it.
  EXPECT_NE(Var("y"), nullptr);
  EXPECT_EQ(macro, (std::vector<std::string>{"ShowWindow Diagram"}));
  const Boolean runMode = diagram->RunMode();
  main->DiagramWindow1Click();
  EXPECT_NE(diagram->RunMode(), runMode);
  main->DiagramWindowButton1Click();
  EXPECT_EQ(diagram->RunMode(), runMode);
  // Two presses flipped the run mode there and back, and neither added a line: only showing a
  // window is recorded.
  EXPECT_EQ(macro.size(), 1u);

  // A solution stays available after the window was shown.
  main->RunMenuCommand("Solve1");
  ASSERT_TRUE(ModelSolved);
  // Hidden first, so that the next press shows the window and does not toggle its mode.
  diagram->Hide();
  main->DiagramWindowButton1Click();
  EXPECT_TRUE(diagram->IsVisible);
  EXPECT_TRUE(ModelSolved);

  // A child window of a hot area of that name, shown.
  auto showArea = [&](const char* name, Integer windowNo) {
    // The area is added before its window is shown, because the recorded line takes the window's
    // name from it.
    auto area = std::make_unique<HotAreaRec>();
    area->Name = name;
    area->WindowNo = windowNo;
    DiagramLists.HotAreaList.push_back(std::move(area));
    main->ShowDiagramWindow(windowNo);
    return DiagramChildForm(windowNo, false);
  };
  TDiagramForm* child = showArea("Pump Room", 1);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(ActiveChildWindow, child);
  EXPECT_EQ(macro.back(), "ShowWindow Diagram 'Pump Room'");
  const Boolean childRunMode = child->RunMode();
  main->ShowDiagramWindow(1);
  EXPECT_NE(child->RunMode(), childRunMode);
  // A quote in the window's name is doubled, and the line replays.
  TDiagramForm* joes = showArea("Joe's room", 2);
  ASSERT_NE(joes, nullptr);
  EXPECT_EQ(macro.back(), "ShowWindow Diagram 'Joe''s room'");

  // Recording ends before the replay, which would otherwise add lines to the very list it is
  // running.
  MacroRecording = false;
  MacroMemoAddHook = nullptr;
  // With all three hidden, only the replay can bring them back.
  diagram->Hide();
  child->Hide();
  joes->Hide();
  TQtMacroHost host;
  TQtMacroPlotHost windows;
  SetMacroHost(&host);
  SetMacroPlotHost(&windows);
  RunMacroText(macro, temp.Path("show.zmf"));
  // Both hosts are locals, so their registrations are withdrawn before they go out of scope.
  SetMacroPlotHost(nullptr);
  SetMacroHost(nullptr);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(diagram->IsVisible);
  EXPECT_TRUE(child->IsVisible);
  EXPECT_TRUE(joes->IsVisible);
}

TEST_F(DiagramButtonsAppTest, ASolveTableButtonSolvesOnlyItsTabAskingNothing) {
  equations->Editor->SetPlainText("y = 2*a");
  TPlotButton& button = AddButton(CalcBButton, 1);
  button.SkipCalcButtonConfirms = true;
  // Names the second tab while no table exists at all, so the first press has to end in the error.
  button.CalcButtonTableID = 2;
  // No table yet: error 361, and the flags are down for the next press.
  DoDiagramButtonAction(*diagram, button);
  EXPECT_TRUE(Shown("SOLVETABLE command issued but Parametric table does not exist."));
  main->RunMenuCommand("ChecKFormat1");
  AddTable("Table 1", 2);
  AddTable("Table 2", 3);
  // Removes the error of the first press, so that ErrorNo speaks for this one alone.
  ClearErrorState();
  DoDiagramButtonAction(*diagram, button);
  EXPECT_EQ(ErrorNo, 0);
  // Row r has a = 10r and y = 2a, so y must be 20, 40 and 60.
  for (Integer r = 1; r <= 3; ++r) EXPECT_NEAR(Cell(2, 2, r), 20.0 * r, 1e-9) << r;
  // A cell not solved may hold anything, even a value that is not finite; only a finite 20 would
  // mean that row 1 was solved.
  EXPECT_FALSE(std::isfinite(Cell(1, 2, 1)) && Cell(1, 2, 1) == 20.0) << "table 1 was not to be solved";
  // With 0 as its table the button solves Table 1, which the press before had left alone.
  button.CalcButtonTableID = 0;
  DoDiagramButtonAction(*diagram, button);
  for (Integer r = 1; r <= 2; ++r) EXPECT_NEAR(Cell(1, 2, r), 20.0 * r, 1e-9) << r;
}

TEST_F(DiagramButtonsAppTest, ASolveTableButtonTakesItsRunsFromTheTablesRunVariables) {
  equations->Editor->SetPlainText("y = 2*a\rN1 = 2\rN2 = 3\rN9 = 9");
  main->RunMenuCommand("ChecKFormat1");
  // The question about a default value is a warning, so warnings are switched on for this test and
  // the old settings put back at its end.
  const FormatInfoRec heldFormat = ActiveFormatInfo;
  ActiveFormatInfo.ShowWarnings = true;
  // first and last name the variables that give the run range. A null last stores 0 as the
  // variable number, and then the table's own LastR counts.
  struct Case {
    const char *first, *last;
    std::deque<int> answers;  // to message 479
    Integer from, to;         // the runs solved, 0 none
  };
  // Tables have four rows and a stored range of 1 to 3. N1 and N2 hold 2 and 3 and are taken as
  // they are. N9 holds 9, beyond the last row, so each bound that uses it asks once; Yes to both
  // gives 1 to 4, the whole table and not the stored range.
  const Case cases[] = {
      {"N1", "N2", {}, 2, 3},
      {"N1", nullptr, {}, 2, 3},       // the stored last run stays
      {"N9", nullptr, {mrNo}, 0, 0},   // No stops the button
      {"N9", "N9", {mrYes, mrYes}, 1, 4},
  };
  Integer made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ".." + (c.last ? c.last : "stored"));
    // Each case gets a table of its own, so that rows solved by an earlier case cannot count.
    AddTable(("Table " + std::to_string(++made)).c_str(), 4);
    const Integer id = TableStores[TableKindParametric]->MultipleTableID;
    MultipleTableRec* t = TableStores[TableKindParametric]->Table(id);
    ASSERT_NE(t, nullptr);
    CurrentBlock = MainBlock;
    t->FirstR = 1;
    t->LastR = 3;
    t->FirstRunVarNo = SmallInt(FindVariable(c.first));
    t->LastRunVarNo = SmallInt(c.last ? FindVariable(c.last) : 0);
    TPlotButton& button = AddButton(CalcBButton, 1);
    button.SkipCalcButtonConfirms = true;
    button.CalcButtonTableID = id;
    ui.answers = c.answers;
    // The texts pile up over the cases; those from this index on belong to this press.
    const std::size_t asked = ui.texts.size();
    ClearErrorState();
    DoDiagramButtonAction(*diagram, button);
    // An empty queue shows that the prepared answers were all used, and the count below that the
    // right question was asked each time.
    EXPECT_TRUE(ui.answers.empty());
    Integer questions = 0;
    for (std::size_t k = asked; k < ui.texts.size(); ++k)
      questions += ui.texts[k].find("Continue with default value?") != std::string::npos;
    EXPECT_EQ(questions, Integer(c.answers.size()));
    // Checked both ways: a row in the range must hold 20r and a row outside it must not. With from
    // at 0, no row may be solved.
    for (Integer r = 1; r <= 4; ++r)
      EXPECT_EQ(Cell(id, 2, r) == 20.0 * r, r >= c.from && r <= c.to && c.from > 0) << r;
  }
  ActiveFormatInfo = heldFormat;
}

TEST_F(DiagramButtonsAppTest, ADistributableLinkOpensItsDocumentOfTheProgram) {
  TOwnerDrawMemo* editor = equations->Editor;
  editor->SetPlainText("first = 1");
  ASSERT_TRUE(SaveModelDocument(temp.Path("one.zov"), false));
  editor->SetPlainText("second = 2");
  ASSERT_TRUE(SaveModelDocument(temp.Path("two.zov"), false));
  ProgramFolderWritable = true;
  DistributableBuild b;
  // The build needs a program file to start from; these 4000 bytes are filler, and nothing in the
  // test runs them.
  b.ProgramFile = temp.Write("prog.bin", std::string(4000, 'p'));
  b.OutputName = temp.Path("app");
  b.Settings.Entries[1].FileName = Cp1252ToUtf16(temp.Path("one.zov"));
  b.Settings.Entries[2].FileName = Cp1252ToUtf16(temp.Path("two.zov"));
  // Forbids calculating in the second document only, so the disabled Calculate command further
  // down shows that the link took over the entry's permissions along with its text.
  b.Settings.Entries[2].AllowCalculate() = 0;
  b.Settings.Entries[3].FileName = u"-";
  ASSERT_EQ(BuildDistributableProgram(b), DistributableFailure::None);
  const ScopedActiveSettings held;
  // Reading the built file in the program's place makes the running program act as the
  // distributable one.
  ASSERT_TRUE(ReadDefaultsFile("", b.OutputName));
  ASSERT_TRUE(RunningDistributable);
  TPlotButton& link = AddButton(LinkBButton, 0);
  link.LinkButtonNo = 3;
  // The name is a number here and picks entry 2 of the built program, not a file called 2.
  link.LinkButtonFileName = "2";
  DocumentUnchanged = true;
  DoDiagramButtonAction(*diagram, link);
  EXPECT_EQ(DistributableFileIndex, 2);
  EXPECT_EQ(editor->PlainText(), "second = 2");
  EXPECT_FALSE(main->Action("Calculate1")->isEnabled());
  EXPECT_FALSE(Shown("not available yet"));
  // No document behind the number: said, and the open one stays. (The
  // document read took the old button with it.)
  for (const char* bad : {"3", "0", "101", "x"}) {
    // Entry 3 has a dash for its name, 0 and 101 have no document set above, and x is no number.
    // All four must end in the same message.
    TPlotButton& other = AddButton(LinkBButton, 0);
    other.LinkButtonNo = 3;
    other.LinkButtonFileName = bad;
    ui.texts.clear();
    DoDiagramButtonAction(*diagram, other);
    EXPECT_TRUE(Shown(std::string("File ") + bad + " was not found.")) << bad;
    EXPECT_EQ(DistributableFileIndex, 2) << bad;
    EXPECT_EQ(editor->PlainText(), "second = 2") << bad;
  }
  // A macro's LOAD # opens the program's documents the same way, never the
  // recent-files entry of that number.
  const std::vector<std::string> heldRecent = RecentFiles;
  // The first recent file is two.zov, while entry 1 of the program is one.zov, so the text after
  // LOAD #1 tells which of the two lists was used.
  RecentFiles = {temp.Path("two.zov")};
  TQtMacroHost host;
  SetMacroHost(&host);
  RunMacroText({"LOAD #1"}, temp.Path("load.zmf"));
  EXPECT_EQ(DistributableFileIndex, 1);
  EXPECT_EQ(editor->PlainText(), "first = 1");
  ui.texts.clear();
  RunMacroText({"LOAD #3"}, temp.Path("load.zmf"));
  EXPECT_TRUE(Shown("File 3 was not found."));
  EXPECT_EQ(editor->PlainText(), "first = 1");
  SetMacroHost(nullptr);
  RecentFiles = heldRecent;
  // The distributable state is global and is undone by hand, or later tests would run in that
  // mode.
  RunningDistributable = false;
  DistributableSettingsImage.clear();
  DistributableProgramFile.clear();
  DistributableFileIndex = 1;
}

TEST_F(DiagramButtonsAppTest, LinkFileDialogsStartOnTheFilterOfTheStoredName) {
  // kind goes into LinkButtonNo and stored into the file name, whose extension decides which
  // filter must come first.
  struct Case {
    Integer kind;
    const char* stored;
    const char* firstFilter;
  } cases[] = {
      {2, "*MISSING.ZOV", "ZOV files (*.ZOV)"},
      {2, "*DATA.TXT", "Text Lookup files (*.TXT)"},
      {2, "*.*", "All types (*.*)"},
      {6, "*.LKT", "ZOV Lookup files (*.LKT)"},
      {6, "*.TXT", "Text Lookup files (*.TXT)"},
      {6, "steam.csv", "CSV data files (*.CSV)"},
      {6, "*.*", "All types (*.*)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TPlotButton& link = AddButton(LinkBButton, 0);
    link.LinkButtonNo = c.kind;
    link.LinkButtonFileName = c.stored;
    dialogs.FileDialogs.clear();
    dialogs.FileNames.push_back(QString());  // cancelled
    DoDiagramButtonAction(*diagram, link);
    ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
    EXPECT_TRUE(dialogs.FileDialogs[0].Filter.startsWith(c.firstFilter)) << dialogs.FileDialogs[0].Filter.toStdString();
    // Every filter is still offered.
    EXPECT_EQ(dialogs.FileDialogs[0].Filter.count("|"), c.kind == 2 ? 5 : 7);
    // A cancelled dialog leaves the stored name as it was, with its leading star.
    EXPECT_EQ(link.LinkButtonFileName.str(), c.stored);
  }
}

TEST_F(DiagramButtonsAppTest, MinMaxFromAButtonSkippingConfirmationsRunsTheStoredSetUp) {
  equations->Editor->SetPlainText("y = 5 - (x-2)^2");
  dialogs.Expect("MinMaxDlg", [&](QDialog& d) {
    auto& dlg = static_cast<TMinMaxDlg&>(d);
    // Selects y in the first list, as the value to optimize, and x in the second, as the variable
    // free to change.
    for (auto [list, name] : {std::pair{dlg.ListBox1, "y"}, std::pair{dlg.ListBox2, "x"}})
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name) {
          list->item(i)->setSelected(true);
          list->setCurrentRow(i);
        }
    // Selecting from code is not a click, so the list's handler is called by hand.
    dlg.ListBox2Click(0);
    dlg.MaximizeB->setChecked(true);
    // The limits have to be in place before OK, which starts the search with them.
    Var("x")->Lower = 0;
    Var("x")->Upper = 10;
    dlg.OKBtnClick();
    return dlg.result();
  });
  main->RunMenuCommand("MinMax1");
  // The first equation peaks at x = 2 with y = 5 and the next one at x = 3 with y = 7, so old
  // results cannot pass for those of the button's run.
  ASSERT_NEAR(double(Var("y")->Value), 5.0, 1e-6);
  // The scripted dialog is used up, and the button's run has to do without one.
  ASSERT_TRUE(dialogs.Steps.empty());
  // Keeps the names x and y, which the stored set-up refers to.
  equations->Editor->SetPlainText("y = 7 - (x-3)^2");
  TPlotButton& button = AddButton(CalcBButton, 2);
  button.SkipCalcButtonConfirms = true;
  DoDiagramButtonAction(*diagram, button);
  for (auto& t : ui.texts) std::cerr << "TEXT " << t << "\n";
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_NEAR(double(Var("y")->Value), 7.0, 1e-6);
  // The curve is flat at its top: an x off by 0.001 changes y by only 0.000001, so x gets the
  // wider tolerance.
  EXPECT_NEAR(double(Var("x")->Value), 3.0, 1e-3);
}

TEST_F(DiagramButtonsAppTest, SaveAndLoadButtonsBringTheInputsBack) {
  equations->Editor->SetPlainText("x = 3\ry = x + 1");
  // A Solve button solves as Calculate > Solve does.
  DoDiagramButtonAction(*diagram, AddButton(CalcBButton, 0));
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(Var("y"), nullptr);
  EXPECT_EQ(Var("y")->Value, 4);
  auto box = std::make_unique<TmyCheckBox>();
  box->Checked = true;
  DiagramLists.CheckButtonList.push_back(std::move(box));
  auto group = std::make_unique<TmyRadioGroup>();
  group->Items = {"one", "two"};
  // Counts from 0, so this is "two"; the saved file carries the index itself, as //RG1=1.
  group->ItemIndex = 1;
  DiagramLists.RadioGroupList.push_back(std::move(group));
  // The save dialog builds its proposal from this name, Pump.VAR from Pump.zov.
  DocumentFileName = temp.Path("Pump.zov");
  TPlotButton& save = AddButton(SaveBButton, 0);
  TPlotButton& load = AddButton(LoadBButton, 0);
  const std::string file = temp.Path("Pump.VAR");
  dialogs.FileNames.push_back(QString::fromStdString(file));
  DoDiagramButtonAction(*diagram, save);
  ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.FileDialogs[0].FileName, "Pump.VAR");
  EXPECT_EQ(save.LinkButtonFileName.str(), file);
  const std::string bytes = ReadFileText(file);
  EXPECT_TRUE(bytes.starts_with("//" + AsciiUpperText(DocumentFileName) + "\r\nX\t")) << bytes;
  EXPECT_NE(bytes.find("\r\n//RG1=1\r\n//CB1=1\r\n"), std::string::npos) << bytes;

  // Everything just saved is changed, so that only the load can bring it back.
  Var("x")->Guess = 9;
  DiagramLists.CheckButtonList[0]->Checked = false;
  DiagramLists.RadioGroupList[0]->ItemIndex = 0;
  // Emptied to show that loading fills in the name on the save button too.
  save.LinkButtonFileName = "";
  dialogs.FileNames.push_back(QString::fromStdString(file));
  DoDiagramButtonAction(*diagram, load);
  // x was solved as 3 before the save, and the load returns that value as its guess.
  EXPECT_EQ(Var("x")->Guess, 3);
  EXPECT_TRUE(DiagramLists.CheckButtonList[0]->Checked);
  EXPECT_EQ(DiagramLists.RadioGroupList[0]->ItemIndex, 1);
  // Every save button proposes the file just loaded.
  EXPECT_EQ(save.LinkButtonFileName.str(), file);
  EXPECT_FALSE(DiagramInputsLoading);
  // A cancelled load changes nothing.
  Var("x")->Guess = 9;
  dialogs.FileNames.push_back(QString());
  DoDiagramButtonAction(*diagram, load);
  EXPECT_EQ(Var("x")->Guess, 9);
  DocumentFileName.clear();
}

TEST_F(DiagramButtonsAppTest, PrintButtonsPrintAtOnceOrOpenThePrintDialog) {
  auto box = std::make_unique<PlotObjectRec>();
  box->ObjectType = PBox;
  box->theRect = SmallRect{10, 10, 200, 120};
  box->LineNo = 1;
  DiagramLists.ObjectList.push_back(std::move(box));
  const std::string pdf = temp.Path("diagram.pdf");
  // With a file name set, printing goes to that file, where the test can look at it. The name is
  // emptied again before the dialog's turn.
  SetPrintFileName(pdf);
  TPlotButton& now = AddButton(PrintBButton, 0);
  DoDiagramButtonAction(*diagram, now);
  EXPECT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
  SetPrintFileName("");
  bool asked = false;
  dialogs.Expect("PrintDlg", [&](QDialog&) {
    asked = true;
    return int(QDialog::Rejected);
  });
  TPlotButton& withDialog = AddButton(PrintBButton, 0);
  withDialog.LinkButtonNo = 1;
  DoDiagramButtonAction(*diagram, withDialog);
  EXPECT_TRUE(asked);
}

TEST_F(DiagramButtonsAppTest, PropertyDialogsApplyToTheButtonOrDeleteIt) {
  TPlotButton& calc = AddButton(CalcBButton, 0);
  calc.Caption = "Go";
  calc.HoldLeft = 30;
  calc.HoldTop = 40;
  calc.Width = 90;
  calc.Height = 25;
  dialogs.Expect("CalcButtonDlg", [](QDialog& d) {
    auto& dlg = static_cast<TCalcButtonDlg&>(d);
    EXPECT_EQ(dlg.LeftE->text(), "30");
    // The position of the chosen action among the buttons ends up in Tag.
    dlg.actionButtons[3]->click();
    dlg.SkipConfirmsCB->setChecked(true);
    dlg.LeftE->setText("50");
    dlg.OKBtnClick();
    return dlg.result();
  });
  EXPECT_TRUE(EditDiagramButton(*diagram, calc));
  EXPECT_EQ(calc.Tag, 3);
  EXPECT_TRUE(calc.SkipCalcButtonConfirms);
  EXPECT_EQ(calc.HoldLeft, 50);
  // HoldLeft is the place in the diagram and Left the place in the window, which differ by how far
  // the window is scrolled.
  EXPECT_EQ(calc.Left, 50 - diagram->ScrollPos().X);

  TPlotButton& link = AddButton(LinkBButton, 0);
  link.LinkButtonNo = 1;
  link.LinkButtonFileName = "true";
  dialogs.Expect("DiagLinkButtonDlg", [](QDialog& d) {
    auto& dlg = static_cast<TDiagLinkButtonDlg&>(d);
    EXPECT_EQ(dlg.ExternalEdit->text(), "true");
    // Deleting counts as an accepted edit, so the call returns true although the button is gone;
    // the reference link must not be used after it.
    dlg.DeleteBtn->click();
    return dlg.result();
  });
  EXPECT_TRUE(EditDiagramButton(*diagram, link));
  ASSERT_EQ(DiagramLists.ButtonList.size(), 1u);
  EXPECT_EQ(DiagramLists.ButtonList[0].get(), &calc);
}

}  // namespace
