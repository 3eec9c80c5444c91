// The menus as the model stands when they open: items that need a table, a
// plot or a solution wait for it; the Edit menu follows the active window;
// Purge Unused Variables keeps what anything refers to and renumbers it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTextEdit>
#include <memory>
#include <string>
#include <vector>

#include "support/RunningProgramFixture.h"
#include "app/QtUiHost.h"
#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "documents/DefaultsFile.h"
#include "documents/DistributableProgram.h"
#include "documents/StateSections.h"
#include "frontend/CompilePass.h"
#include "platform/FileNames.h"
#include "plots/records/PlotRecords.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TContourSetup.h"
#include "shell/PurgeVariables.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "uikit/QtConversions.h"
#include "windows/SolutionState.h"
#include "windows/ui/FindDialogs.h"
#include "windows/ui/TCalculator.h"
#include "windows/ui/TCompFlowForm.h"
#include "windows/ui/TDebugForm.h"
#include "windows/ui/TResidualForm.h"
#include "windows/ui/TSolutionForm.h"

namespace {

class MenuStateTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    ui.dialogs.clear();
  }
  void TearDown() override {
    CloseAllTableStores();
    PlotList.clear();
    DiagramLists.TextList.clear();
    DiagramLists.HotAreaList.clear();
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    RunningDistributable = false;
    RunningProgramTest::TearDown();
  }
  void SetText(const std::string& text) {
    equations->Editor->SetPlainText(text);
    ActiveChildWindow = equations;
  }
  QAction* Action(const char* name) const { return main->Action(name); }
  void Open(const char* menu) { emit main->findChild<QMenu*>(menu)->aboutToShow(); }
  void OpenAll() {
    for (const char* menu : {"Calculate1", "Tables1", "Plot1", "Window1"}) Open(menu);
  }
  // The main-block variable of a name, 0 when there is none.
  static Integer VarNo(const std::string& name) {
    for (Integer k = 1; k <= MainBlock->NVars; ++k)
      if (BlockVariableAt(*MainBlock, k)->Name.str() == name) return k;
    return 0;
  }
  static std::string NameOf(Integer varNo) {
    VariableHndl v = BlockVariableAt(*MainBlock, varNo);
    return v ? v->Name.str() : std::string("?");
  }
  MultipleTableRec* AddTable(Integer kind, const char* name, Integer rows, Integer cols) {
    MultipleTableRec* t = MultipleTableSetup(kind, name, rows, cols);
    main->SyncTableWindows(kind, false);
    return t;
  }
  static void AddPlot(const char* caption) {
    auto plot = std::make_unique<MultiplePlotRec>();
    plot->UserCaption = caption;
    PlotList.push_back(std::move(plot));
  }
};

// A new user's way through the program: before anything is solved, no table,
// plot or solution item offers itself; each becomes available with what it
// needs. Columns: empty model, solved model, + Parametric table, + Lookup
// table, + a plot.
TEST_F(MenuStateTest, ItemsFollowTheModelState) {
  struct Row {
    const char* item;
    bool on[5];
  };
  const Row rows[] = {
      {"SolveTable1", {false, false, true, true, true}},
      {"MinMaxTable1", {false, false, true, true, true}},
      {"UncertaintyPropagationTable1", {false, false, true, true, true}},
      {"UpdateGuesses1", {false, true, true, true, true}},
      {"ResetGuesses1", {false, true, true, true, true}},
      {"ResetLimits1", {false, true, true, true, true}},
      {"CheckUnits", {true, true, true, true, true}},
      {"NewParametricTable1", {true, true, true, true, true}},
      {"AlterValues1", {false, false, true, true, true}},
      {"InsertDeleteRuns1", {false, false, true, true, true}},
      {"InsertDeleteVars1", {false, false, true, true, true}},
      {"DeleteParametricTable1", {false, false, true, true, true}},
      {"StoreParametricTable1", {false, false, true, true, true}},
      {"RetrieveParametricTable1", {true, true, true, true, true}},
      {"NewLookupTable1", {true, true, true, true, true}},
      {"OpenLookupTable1", {true, true, true, true, true}},
      {"SaveTable", {false, false, true, true, true}},
      {"LinearRegression1", {false, false, true, true, true}},
      {"InsertDeleteLookupRows1", {false, false, false, true, true}},
      {"InsertDeleteLookupCols1", {false, false, false, true, true}},
      {"DeleteLookupTable1", {false, false, false, true, true}},
      {"NewPlotWindow1", {false, false, true, true, true}},
      {"PropertyPlot1", {true, true, true, true, true}},
      {"OverlayPlot1", {false, false, false, false, true}},
      {"ModifyPlot1", {false, false, false, false, true}},
      {"ModifyAxes1", {false, false, false, false, true}},
      {"DeletePlotWindow1", {false, false, false, false, true}},
      {"CurveFit1", {false, false, false, false, true}},
      {"Solution1", {false, true, true, true, true}},
      {"Residuals1", {false, true, true, true, true}},
      {"ResidualsWindow1", {false, true, true, true, true}},
      {"ParametricTable1", {false, false, true, true, true}},
      {"LookupTable1", {false, false, false, true, true}},
      {"Arrays1", {false, false, false, false, false}},
      {"IntegralTable1", {false, false, false, false, false}},
      {"PlotWindows1", {false, false, false, false, true}},
      {"MacroWindow1", {false, false, false, false, false}},
      {"Equations1", {true, true, true, true, true}},
  };
  auto check = [&](int state) {
    OpenAll();
    for (const Row& r : rows)
      EXPECT_EQ(Action(r.item)->isEnabled(), r.on[state]) << r.item << " in state " << state;
  };

  SetText("");
  ModelSolved = false;
  ValuesComputed = false;
  check(0);

  SetText("x = 2\ry = x + 1");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0);
  ASSERT_TRUE(ModelSolved);
  ActiveChildWindow = equations;
  check(1);

  AddTable(TableKindParametric, "Table 1", 3, 1);
  check(2);
  AddTable(TableKindLookup, "Lookup 1", 3, 2);
  check(3);
  AddPlot("Plot 1");
  check(4);
  EXPECT_EQ(ErrorNo, 0);
}

// Shortcuts of the Windows lists: one plot answers Ctrl+Alt+1 itself; three
// are listed with Ctrl+Alt+1..3; two Parametric tables with Ctrl+1 and Ctrl+2.
TEST_F(MenuStateTest, WindowsListsOfPlotsTablesAndSolutionTabs) {
  AddPlot("P1");
  Open("Window1");
  QAction* plots = Action("PlotWindows1");
  EXPECT_EQ(plots->menu(), nullptr);
  EXPECT_EQ(plots->shortcut(), QKeySequence("Ctrl+Alt+1"));
  AddPlot("P2");
  AddPlot("P3");
  Open("Window1");
  ASSERT_NE(plots->menu(), nullptr);
  const QList<QAction*> items = plots->menu()->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[2]->text(), "P3");
  EXPECT_EQ(items[2]->shortcut(), QKeySequence("Ctrl+Alt+3"));
  EXPECT_TRUE(plots->shortcut().isEmpty());

  // The list follows the plots without the Windows menu being opened: the
  // idle pass gives each plot of up to nine its Ctrl+Alt+digit, and one
  // plot again the item's own Ctrl+Alt+1.
  auto keyed = [&](int k) {
    std::vector<QAction*> found;
    const QKeySequence key(QString("Ctrl+Alt+%1").arg(k));
    if (plots->shortcut() == key) found.push_back(plots);
    if (plots->menu())
      for (QAction* a : plots->menu()->actions())
        if (a->shortcut() == key) found.push_back(a);
    return found;
  };
  for (std::size_t count : {5u, 9u, 11u, 2u, 1u}) {
    SCOPED_TRACE(count);
    while (PlotList.size() < count) AddPlot(("P" + std::to_string(PlotList.size() + 1)).c_str());
    PlotList.resize(count);
    main->Idle();
    for (int k = 1; k <= 9; ++k) {
      const std::vector<QAction*> found = keyed(k);
      ASSERT_EQ(found.size(), std::size_t(k <= int(count))) << k;
      if (count > 1 && k <= int(count)) EXPECT_EQ(found[0]->data().toInt(), k);
      if (count == 1 && k == 1) EXPECT_EQ(found[0], plots);
    }
  }
  PlotList.resize(3);
  main->Idle();

  AddTable(TableKindParametric, "Run A", 2, 0);
  Open("Window1");
  EXPECT_TRUE(Action("ParametricTable1")->shortcuts().contains(QKeySequence("Ctrl+1")));
  EXPECT_EQ(Action("ParametricTable1")->shortcut(), QKeySequence("Ctrl+T"));
  AddTable(TableKindParametric, "Run B", 2, 0);
  Open("Window1");
  EXPECT_FALSE(Action("ParametricTable1")->shortcuts().contains(QKeySequence("Ctrl+1")));
  QMenu* tables = Action("ParametricTable1")->menu();
  ASSERT_NE(tables, nullptr);
  ASSERT_EQ(tables->actions().size(), 2);
  EXPECT_EQ(tables->actions()[0]->shortcut(), QKeySequence("Ctrl+1"));
  EXPECT_EQ(tables->actions()[1]->shortcut(), QKeySequence("Ctrl+2"));
  // A third table answers Ctrl+3 after the idle pass, the menu unopened.
  AddTable(TableKindParametric, "Run C", 2, 0);
  main->Idle();
  tables = Action("ParametricTable1")->menu();
  ASSERT_NE(tables, nullptr);
  ASSERT_EQ(tables->actions().size(), 3);
  EXPECT_EQ(tables->actions()[2]->shortcut(), QKeySequence("Ctrl+3"));

  // The Lookup list records the line that shows its tab again.
  std::vector<std::string> lines;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { lines.push_back(line); };
  AddTable(TableKindLookup, "Steel", 2, 1);
  AddTable(TableKindLookup, "Water", 2, 1);
  Open("Window1");
  QMenu* lookups = Action("LookupTable1")->menu();
  ASSERT_NE(lookups, nullptr);
  EXPECT_EQ(lookups->actions()[1]->shortcut(), QKeySequence("Ctrl+Shift+2"));
  lookups->actions()[0]->trigger();
  EXPECT_EQ(lines, std::vector<std::string>{"ShowWindow LookupTable 'Steel'"});

  // The Diagram window's child windows, under the main diagram.
  QAction* diagram = Action("DiagramWindow1");
  EXPECT_EQ(diagram->menu(), nullptr);
  EXPECT_EQ(diagram->shortcut(), QKeySequence("Ctrl+D"));
  auto hot = std::make_unique<HotAreaRec>();
  hot->Name = "Pump";
  hot->WindowNo = 1;
  DiagramLists.HotAreaList.push_back(std::move(hot));
  Open("Window1");
  ASSERT_NE(diagram->menu(), nullptr);
  ASSERT_EQ(diagram->menu()->actions().size(), 2);
  EXPECT_EQ(diagram->menu()->actions()[0]->shortcut(), QKeySequence("Ctrl+D"));
  EXPECT_EQ(diagram->menu()->actions()[1]->text(), "    Pump");
  EXPECT_TRUE(diagram->shortcut().isEmpty());

  // Several Solution tabs are listed; a chosen one is shown.
  SetText("SUBPROGRAM s(a : b)\r  b = a * 2\rEND\rx = 2\rCALL s(x : y)");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0);
  const std::vector<std::string> tabs = main->SolutionForm()->TabCaptions();
  Open("Window1");
  QMenu* solution = Action("Solution1")->menu();
  ASSERT_GT(tabs.size(), 1u);
  ASSERT_NE(solution, nullptr);
  ASSERT_EQ(solution->actions().size(), static_cast<qsizetype>(tabs.size()));
  solution->actions()[1]->trigger();
  EXPECT_EQ(ActiveChildWindow, main->SolutionForm());
}

// The table windows' items and buttons bring their window forward and record
// the line that shows it again; the Parametric button makes a new table while
// none exists.
TEST_F(MenuStateTest, TableWindowCommandsRecordTheirLines) {
  SetText("x = 2\ry = x + 1");
  std::vector<std::string> lines;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { lines.push_back(line); };
  Integer asked = 0;
  dialogs.Expect("NewTableDlg", [&asked](QDialog&) {
    ++asked;
    return int(QDialog::Rejected);
  });
  main->RunMenuCommand("ParametricWindowButton1");
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  // Without their windows the items do nothing.
  for (const char* name : {"ParametricTable1", "LookupTable1", "Arrays1", "IntegralTable1"}) main->RunMenuCommand(name);
  EXPECT_TRUE(lines.empty());

  AddTable(TableKindParametric, "Runs", 2, 1);
  AddTable(TableKindLookup, "Steel", 2, 1);
  AddTable(TableKindArrays, "Arrays", 2, 1);
  AddTable(TableKindIntegral, "Integral", 2, 1);
  const std::vector<std::pair<const char*, Integer>> commands = {
      {"ParametricTable1", 4}, {"LookupTable1", 6}, {"Arrays1", 8}, {"IntegralTable1", 10},
      {"ParametricWindowButton1", 4}, {"LookupButton", 6}};
  for (const auto& [name, windowNo] : commands) {
    // The Lookup button waits for the idle pass to see its table.
    if (std::string(name) == "LookupButton") main->LookupButtonClick();
    else main->RunMenuCommand(name);
    ASSERT_NE(WindowTable[windowNo], nullptr) << name;
    EXPECT_EQ(ActiveChildWindow, WindowTable[windowNo]) << name;
    EXPECT_TRUE(WindowTable[windowNo]->IsVisible) << name;
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"ShowWindow Parametric 'Runs'", "Show LookupTable 'Steel'",
                                             "ShowWindow Arrays", "ShowWindow IntegralTable",
                                             "ShowWindow Parametric"}));
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
}

// A table name with a quote is recorded with the quote doubled.
TEST_F(MenuStateTest, TableWindowLinesDoubleAQuoteInTheTableName) {
  SetText("x = 2\ry = x + 1");
  std::vector<std::string> lines;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { lines.push_back(line); };
  AddTable(TableKindParametric, "Joe's runs", 2, 1);
  AddTable(TableKindLookup, "it's 'steel'", 2, 1);
  for (const char* name : {"ParametricTable1", "LookupTable1"}) main->RunMenuCommand(name);
  EXPECT_EQ(lines, (std::vector<std::string>{"ShowWindow Parametric 'Joe''s runs'",
                                             "Show LookupTable 'it''s ''steel'''"}));
}

// The Windows menu's table and plot items follow the model between openings
// too: their keys work as soon as the table or plot exists.
TEST_F(MenuStateTest, WindowItemsFollowTheModelBetweenOpenings) {
  SetText("x = 2");
  Open("Window1");
  for (const char* name : {"ParametricTable1", "LookupTable1", "Arrays1", "IntegralTable1", "PlotWindows1"})
    EXPECT_FALSE(Action(name)->isEnabled()) << name;
  AddTable(TableKindLookup, "Steel", 2, 1);
  AddTable(TableKindArrays, "Arrays", 2, 1);
  AddPlot("P1");
  main->Idle();
  for (const char* name : {"LookupTable1", "Arrays1", "PlotWindows1"}) EXPECT_TRUE(Action(name)->isEnabled()) << name;
  EXPECT_FALSE(Action("ParametricTable1")->isEnabled());
  EXPECT_FALSE(Action("IntegralTable1")->isEnabled());
  // Its key shows the table without the menu being opened.
  Action("LookupTable1")->trigger();
  EXPECT_EQ(ActiveChildWindow, WindowTable[6]);
  CloseAllTableStores();
  main->SyncTableWindows(TableKindLookup, false);
  main->Idle();
  EXPECT_FALSE(Action("LookupTable1")->isEnabled());
}

// Command links of the equations reach the main window's commands and windows.
TEST_F(MenuStateTest, EquationLinksRunCommandsAndShowWindows) {
  SetText("x = 2\ry = x + 1");
  ModelSolved = false;
  equations->RichEditUrlClick("\\\\ZOV_SOLVE");
  ASSERT_LE(ErrorNo, 0);
  EXPECT_TRUE(ModelSolved);
  EXPECT_EQ(BlockVariableAt(*MainBlock, VarNo("y"))->Value, 3);

  main->RunMenuCommand("Equations1");
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  solution->Hide();
  equations->RichEditUrlClick("\\\\ZOV_SOLUTION");
  EXPECT_TRUE(solution->IsVisible);
  EXPECT_EQ(main->MdiArea()->activeSubWindow(), solution->SubWindow());

  // With a Parametric table the table's solve runs, not Solve as well.
  AddTable(TableKindParametric, "Runs", 2, 1);
  ModelSolved = false;
  Integer asked = 0;
  dialogs.Expect("SolveTableDlg", [&asked](QDialog&) {
    ++asked;
    return int(QDialog::Rejected);
  });
  equations->RichEditUrlClick("\\\\ZOV_PARAMETRIC_SOLVETABLE");
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(ModelSolved);
  EXPECT_EQ(main->MdiArea()->activeSubWindow(), WindowTable[4]->SubWindow());
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();

  equations->RichEditUrlClick("\\\\ZOV_CALCULATOR");
  ASSERT_NE(main->Calculator(), nullptr);
  EXPECT_TRUE(main->Calculator()->isVisible());
}

// The Windows menu's Computational Flow item: the mouse shows the flow, Ctrl
// (its shortcut Ctrl+R) the Residuals window; each records its line.
TEST_F(MenuStateTest, ResidualsItemRecordsWhatItShows) {
  SetText("x = 2\ry = x + 1");
  main->RunMenuCommand("Solve1");
  std::vector<std::string> lines;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { lines.push_back(line); };
  ui.ctrl = false;
  main->RunMenuCommand("Residuals1");
  EXPECT_EQ(ActiveChildWindow, main->FlowForm());
  ui.ctrl = true;
  main->RunMenuCommand("Residuals1");
  ui.ctrl = false;
  EXPECT_EQ(ActiveChildWindow, main->ResidualForm());
  main->RunMenuCommand("Solution1");
  EXPECT_EQ(lines, (std::vector<std::string>{"ShowWindow CompFlow", "ShowWindow Residuals", "ShowWindow Solution"}));

  // Ctrl+R belongs to the item that names the window it opens.
  QAction* ctrlR = nullptr;
  for (QAction* a : main->findChildren<QAction*>())
    if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_R)) ctrlR = a;
  ASSERT_NE(ctrlR, nullptr);
  EXPECT_EQ(ctrlR->text().toStdString(), "Residuals");
  lines.clear();
  main->RunMenuCommand("Residuals1");
  ctrlR->trigger();
  EXPECT_EQ(ActiveChildWindow, main->ResidualForm());
  EXPECT_EQ(lines, (std::vector<std::string>{"ShowWindow CompFlow", "ShowWindow Residuals"}));
}

TEST_F(MenuStateTest, EditMenuByActiveWindow) {
  // Parametric table rows picked by their headers.
  SetText("x = 1");
  AddTable(TableKindParametric, "Table 1", 6, 2);
  auto* table = qobject_cast<TTableForm*>(WindowTable[4]);
  ASSERT_NE(table, nullptr);
  ActiveChildWindow = table;
  table->SetSelection({1, 3, 2, 5});
  Open("Edit1");
  EXPECT_EQ(Action("Clear1")->text(), "&Delete Rows");
  EXPECT_TRUE(Action("Clear1")->isEnabled());
  EXPECT_EQ(Action("Copy1")->text(), "&Copy Table");
  EXPECT_TRUE(Action("CopyWHeaders")->isEnabled());
  table->SetSelection({1, 4, 2, 4});
  Open("Edit1");
  EXPECT_EQ(Action("Clear1")->text(), "&Delete Row");
  table->SetSelection({2, 1, 2, 6});
  Open("Edit1");
  EXPECT_EQ(Action("Clear1")->text(), "&Delete Column");
  table->SetSelection({1, 2, 1, 3});  // a block of cells: nothing to delete whole
  Open("Edit1");
  EXPECT_EQ(Action("Clear1")->text(), "&Delete");
  EXPECT_FALSE(Action("Clear1")->isEnabled());

  // Residuals: Copy only with a selection; nothing to cut, paste or delete.
  SetText("x = 2\ry = x + 1");
  main->RunMenuCommand("Solve1");
  QApplication::clipboard()->setText("text");
  TResidualForm* residuals = main->ResidualForm();
  ASSERT_NE(residuals, nullptr);
  residuals->ResDisplay()->setPlainText("x = 2\ny = x + 1");
  ActiveChildWindow = residuals;
  Open("Edit1");
  EXPECT_FALSE(Action("Copy1")->isEnabled());
  EXPECT_TRUE(Action("SelectAll1")->isEnabled());
  for (const char* name : {"Cut1", "Paste1", "Clear1", "Undo1", "CopyButton1", "PasteButton1"})
    EXPECT_FALSE(Action(name)->isEnabled()) << name;
  main->RunMenuCommand("SelectAll1");
  Open("Edit1");
  EXPECT_TRUE(Action("Copy1")->isEnabled());
  EXPECT_TRUE(Action("CopyButton1")->isEnabled());

  // The Computational Flow window: nothing is enabled.
  ActiveChildWindow = main->FlowForm();
  Open("Edit1");
  for (const char* name : {"Cut1", "Copy1", "Paste1", "Clear1", "SelectAll1", "Undo1"})
    EXPECT_FALSE(Action(name)->isEnabled()) << name;

  // The Solution window copies; nothing can be pasted into it.
  ActiveChildWindow = main->SolutionForm();
  Open("Edit1");
  EXPECT_EQ(Action("Copy1")->text(), "Copy Solution");
  EXPECT_TRUE(Action("Copy1")->isEnabled());
  EXPECT_FALSE(Action("Paste1")->isEnabled());
  EXPECT_FALSE(Action("PasteButton1")->isEnabled());

  // The calculator with the focus takes Paste, whatever the child window.
  main->RunMenuCommand("Calculator1");
  ASSERT_TRUE(main->CalculatorHasFocus());
  Open("Edit1");
  EXPECT_TRUE(Action("Paste1")->isEnabled());
  EXPECT_EQ(Action("Copy1")->text(), "&Copy");
  main->RunMenuCommand("Paste1");
  EXPECT_TRUE(main->Calculator()->Editor->toPlainText().contains("text"));
  QApplication::clipboard()->clear();
  Open("Edit1");
  EXPECT_FALSE(Action("Paste1")->isEnabled());
  main->Calculator()->close();
  CalculatorActive = false;
}

TEST_F(MenuStateTest, SearchDebugAndDistributableRules) {
  SetText("x = 2\ry = x + 1");
  main->RunMenuCommand("Solve1");
  main->FindDialog1->FindText = "x";
  for (TGForm* form : std::vector<TGForm*>{main->ResidualForm(), main->FlowForm()}) {
    ActiveChildWindow = form;
    Open("Search1");
    EXPECT_TRUE(Action("Find1")->isEnabled()) << form->Tag;
    EXPECT_FALSE(Action("Replace1")->isEnabled()) << form->Tag;
    // The flow window finds with Find only.
    EXPECT_EQ(Action("Next1")->isEnabled(), form->Tag == 3) << form->Tag;
  }
  ActiveChildWindow = main->SolutionForm();
  Open("Search1");
  EXPECT_FALSE(Action("Find1")->isEnabled());

  // The Debug Window item carries the window's caption.
  main->OpenDebugWindow(MainBlock, 0);
  Open("Window1");
  EXPECT_TRUE(Action("DebugWindow1")->isEnabled());
  EXPECT_EQ(Action("DebugWindow1")->text(), main->DebugForm()->windowTitle());
  EXPECT_FALSE(Action("DebugWindow1")->text().isEmpty());

  // A distributable program: authoring items off, the document's permissions
  // (all granted by default) for the windows.
  AddTable(TableKindParametric, "Table 1", 2, 1);
  RunningDistributable = true;
  ActiveChildWindow = equations;
  OpenAll();
  Open("Options1");
  Open("Edit1");
  for (const char* name : {"NewParametricTable1", "DeleteParametricTable1", "InsertDeleteVars1", "NewLookupTable1",
                           "LinearRegression1", "PurgeUnused", "Preferences1", "Paste1", "InsertModifyArray1"})
    EXPECT_FALSE(Action(name)->isEnabled()) << name;
  for (const char* name : {"OpenLookupTable1", "SolveTable1", "Equations1", "Solution1"})
    EXPECT_TRUE(Action(name)->isEnabled()) << name;
}

// ---- purge ----------------------------------------------------------------------------------

TEST_F(MenuStateTest, PurgeAsksAndKeepsWhatIsReferred) {
  // Nothing unused.
  SetText("a = 1\rb = a");
  main->RunMenuCommand("PurgeUnused");
  ASSERT_FALSE(ui.dialogs.empty());
  EXPECT_EQ(ui.dialogs.back().text, "There are no unused variables.");

  // Exactly one unused variable is offered too.
  main->RunMenuCommand("ChecKFormat1");
  SetText("b = 1");
  ui.dialogs.clear();
  ui.answer = mrNo;
  main->RunMenuCommand("PurgeUnused");
  ASSERT_FALSE(ui.dialogs.empty());
  EXPECT_EQ(ui.dialogs.back().text,
            "There are 1 unused variables.  This command will delete these variables and the memory they require.  "
            "Continue?");
  EXPECT_EQ(ui.dialogs.back().help, 628);
  EXPECT_EQ(MainBlock->NVars, 2);  // No keeps them

  // A variable used only as another's lower limit stays, and the limit
  // follows its new number.
  SetText("p = 1\rq = 2\rr = p + q");
  main->RunMenuCommand("ChecKFormat1");
  BlockVariableAt(*MainBlock, VarNo("r"))->LowerVarNo = static_cast<SmallInt>(VarNo("q"));
  SetText("r = 5");
  ui.answer = mrYes;
  ui.dialogs.clear();
  main->RunMenuCommand("PurgeUnused");
  EXPECT_EQ(MainBlock->NVars, 2);
  EXPECT_EQ(VarNo("a"), 0);
  EXPECT_EQ(VarNo("p"), 0);
  ASSERT_NE(VarNo("q"), 0);
  ASSERT_NE(VarNo("r"), 0);
  EXPECT_EQ(BlockVariableAt(*MainBlock, VarNo("r"))->LowerVarNo, VarNo("q"));
  EXPECT_FALSE(DocumentUnchanged);

  // A model that does not compile is left alone: its error, no question.
  SetText("r = 5\rq = (");
  const Integer before = MainBlock->NVars;
  ui.dialogs.clear();
  main->RunMenuCommand("PurgeUnused");
  EXPECT_GT(ErrorNo, 0);
  for (const auto& d : ui.dialogs) EXPECT_EQ(d.text.find("unused"), std::string::npos) << d.text;
  EXPECT_EQ(MainBlock->NVars, before);
  SetText("r = 5");
  main->RunMenuCommand("ChecKFormat1");

  // The name hash finds the renumbered variables.
  const Integer slot = BlockVariableHashSlot(*MainBlock, "R");
  EXPECT_EQ(MainBlock->VarNameHashHndl[static_cast<std::size_t>(slot)], VarNo("r"));
  EXPECT_LE(ErrorNo, 0);
}

// Table columns, plot curves, diagram outputs and comments name variables by
// number: they are kept and follow the new numbers, and the document written
// afterwards reads back with them.
TEST_F(MenuStateTest, PurgeRenumbersEveryReference) {
  SetText("a = 1\rb = 2\rc = 3\rd = a + b + c");
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_EQ(MainBlock->NVars, 4);
  MultipleTableRec* t = AddTable(TableKindParametric, "Table 1", 3, 0);
  TableStores[TableKindParametric]->AppendColumn(t, "b", VarNo("b"));
  main->SyncTableWindows(TableKindParametric, false);
  AddPlot("Plot 1");
  auto* curve = new PlotInfoRec;
  curve->TableNo = 1;
  curve->AxisVar[0] = static_cast<SmallInt>(VarNo("b"));
  curve->AxisVar[1] = static_cast<SmallInt>(VarNo("d"));
  PlotList[0]->AppendCurve(curve);
  PlotList[0]->PlotWInfo.MinMaxVarNo[4] = static_cast<SmallInt>(VarNo("c"));  // the X axis's maximum
  // Shown in the Plot window, the plot's settings are a working copy.
  PlotForm()->RebuildTabs(1);
  auto output = std::make_unique<DiagramTextRec>();
  output->VarNo = static_cast<SmallInt>(VarNo("c"));
  DiagramLists.TextList.push_back(std::move(output));
  VariableComments.resize(5);
  VariableComments[4] = "the sum";
  // The analysis tools' choices: removed variables drop out.
  MinMaxSettings.ObjectiveVar = static_cast<SmallInt>(VarNo("d"));
  MinMaxSettings.IndepCount = 2;
  MinMaxSettings.IndepVars[1] = static_cast<SmallInt>(VarNo("a"));
  MinMaxSettings.IndepVars[2] = static_cast<SmallInt>(VarNo("b"));
  UncertaintySettings.NMeasured = 2;
  UncertaintySettings.MeasuredVarNos[1] = VarNo("a");
  UncertaintySettings.MeasuredVarNos[2] = VarNo("b");
  UncertaintySettings.UncertaintyFromVar[2] = static_cast<SmallInt>(VarNo("c"));
  UncertaintySettings.NCalculated = 1;
  UncertaintySettings.CalculatedVarNos[1] = static_cast<SmallInt>(VarNo("d"));
  KeyVariableList.Count = 2;
  KeyVariableList.VarNo[1] = VarNo("a");
  KeyVariableList.VarNo[2] = VarNo("d");

  SetText("d = 4");
  ui.answer = mrYes;
  main->RunMenuCommand("PurgeUnused");
  ASSERT_LE(ErrorNo, 0);
  ASSERT_EQ(MainBlock->NVars, 3);
  EXPECT_EQ(VarNo("a"), 0);
  EXPECT_EQ(NameOf(TableStores[TableKindParametric]->Tables[0]->FirstLink->VarNo), "b");
  EXPECT_EQ(TableVarNo.at(0), VarNo("b"));
  EXPECT_EQ(NameOf(PlotList[0]->PlotWInfo.FirstPlotInfo->AxisVar[0]), "b");
  EXPECT_EQ(NameOf(PlotList[0]->PlotWInfo.FirstPlotInfo->AxisVar[1]), "d");
  EXPECT_EQ(NameOf(PlotList[0]->PlotWInfo.MinMaxVarNo[4]), "c");
  EXPECT_EQ(NameOf(PlotWork.PlotWInfo.MinMaxVarNo[4]), "c");
  PlotForm()->MPRFreshen(1);  // a later store keeps the binding
  EXPECT_EQ(NameOf(PlotList[0]->PlotWInfo.MinMaxVarNo[4]), "c");
  EXPECT_EQ(NameOf(DiagramLists.TextList[0]->VarNo), "c");
  ASSERT_GT(VariableComments.size(), static_cast<std::size_t>(VarNo("d")));
  EXPECT_EQ(VariableComments[static_cast<std::size_t>(VarNo("d"))], "the sum");
  EXPECT_EQ(NameOf(MinMaxSettings.ObjectiveVar), "d");
  ASSERT_EQ(MinMaxSettings.IndepCount, 1);
  EXPECT_EQ(NameOf(MinMaxSettings.IndepVars[1]), "b");
  EXPECT_EQ(MinMaxSettings.IndepVarsOld[0], MinMaxSettings.IndepVars[1]);
  ASSERT_EQ(UncertaintySettings.NMeasured, 1);
  EXPECT_EQ(NameOf(UncertaintySettings.MeasuredVarNos[1]), "b");
  EXPECT_EQ(NameOf(UncertaintySettings.UncertaintyFromVar[1]), "c");
  ASSERT_EQ(UncertaintySettings.NCalculated, 1);
  EXPECT_EQ(NameOf(UncertaintySettings.CalculatedVarNos[1]), "d");
  ASSERT_EQ(KeyVariableList.Count, 1);
  EXPECT_EQ(NameOf(KeyVariableList.VarNo[1]), "d");
  KeyVariableList = KeyVariableListRec{};
  MinMaxSettings = MinMaxSettingsRec{};
  UncertaintySettings = UncertaintySettingsRec{};

  // Nothing is left to purge now.
  ui.dialogs.clear();
  main->RunMenuCommand("PurgeUnused");
  EXPECT_EQ(ui.dialogs.back().text, "There are no unused variables.");

  // Written and read back: the column still names b.
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("purged.zov")));
  main->SaveAs1Click();
  main->New1Click();
  EXPECT_EQ(TableStores[TableKindParametric], nullptr);
  main->OpenFileName(NameFromNative(temp.Path("purged.zov")));
  ASSERT_NE(TableStores[TableKindParametric], nullptr);
  EXPECT_EQ(NameOf(TableStores[TableKindParametric]->Tables[0]->FirstLink->VarNo), "b");
  EXPECT_EQ(MainBlock->NVars, 3);

  // The renumbered model solves.
  SetText("d = 4\re = d * 3");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(BlockVariableAt(*MainBlock, VarNo("e"))->Value), 12.0);
}

// Unused subprograms are counted in the question, with the plural.
TEST(PurgeCountTest, SubprogramText) {
  EXPECT_EQ(UnusedSubprogramsText(0), "");
  EXPECT_EQ(UnusedSubprogramsText(1), " and 1 unused Subprogram");
  EXPECT_EQ(UnusedSubprogramsText(2), " and 2 unused Subprograms");
  EXPECT_TRUE(PurgeHasWork({1, 0}));
  EXPECT_TRUE(PurgeHasWork({0, 1}));
  EXPECT_FALSE(PurgeHasWork({0, 0}));
}

}  // namespace

namespace {

// Subprograms the text no longer has are counted (with the plural) and go;
// the one still called keeps its used variables only.
TEST_F(MenuStateTest, PurgeRemovesUnusedSubprograms) {
  SetText(
      "SUBPROGRAM one(a : b)\r  b = a * 2\rEND\rSUBPROGRAM two(a : b)\r  b = a + 1\rEND\r"
      "SUBPROGRAM three(a : b)\r  t = 4\r  b = a - t\rEND\r"
      "x = 2\rCALL one(x : y)\rCALL two(x : z)\rCALL three(x : w)");
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_LE(ErrorNo, 0);
  const std::size_t blocks = BlockList.size();
  ASSERT_GE(blocks, 4u);
  SetText("SUBPROGRAM three(a : b)\r  b = a - 4\rEND\rx = 2\rCALL three(x : w)");
  ui.answer = mrNo;
  main->RunMenuCommand("PurgeUnused");
  ASSERT_FALSE(ui.dialogs.empty());
  // y and z of the main block, t of the subprogram still called.
  EXPECT_EQ(ui.dialogs.back().text,
            "There are 3 unused variables and 2 unused Subprograms.  This command will delete these variables and "
            "the memory they require.  Continue?");
  ui.answer = mrYes;
  main->RunMenuCommand("PurgeUnused");
  ASSERT_LE(ErrorNo, 0);
  EXPECT_EQ(BlockList.size(), blocks - 2);
  for (std::size_t i = 0; i < BlockList.size(); ++i) EXPECT_EQ(BlockList[i]->Tag, static_cast<SmallInt>(i));
  BlockRec* three = BlockList.back();
  EXPECT_EQ(three->Name.str(), "three");
  EXPECT_EQ(three->NVars, 2);
  // The model still solves, with the renumbered variables.
  main->RunMenuCommand("Solve1");
  EXPECT_LE(ErrorNo, 0);
  EXPECT_TRUE(ModelSolved);
  ASSERT_NE(VarNo("w"), 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(BlockVariableAt(*MainBlock, VarNo("w"))->Value), -2.0);
}

}  // namespace

namespace {

// The tool buttons the idle pass keeps up to date follow the same model state
// as the menus.
TEST_F(MenuStateTest, ToolButtonsFollowTheModel) {
  main->resize(900, 600);
  main->show();
  equations->Show();
  QApplication::processEvents();
  SetText("x = 2\ry = x + 1");
  ModelSolved = false;
  ValuesComputed = false;
  main->Idle();
  ASSERT_NE(ActiveChildWindow, nullptr);
  for (const char* name : {"SolveTableButton1", "UpdateGuessesButton1", "NewPlotButton1", "OverlayPlotButton1",
                           "PlotWindowButton", "SolnWindowButton1", "ResButton", "LookupButton"})
    EXPECT_FALSE(Action(name)->isEnabled()) << name;
  EXPECT_TRUE(Action("PropertyPlotButton1")->isEnabled());
  // The menu items too, without their menu being opened: their keys act.
  EXPECT_FALSE(Action("SolveTable1")->isEnabled());

  main->RunMenuCommand("Solve1");
  AddTable(TableKindParametric, "Table 1", 2, 1);
  AddTable(TableKindLookup, "Lookup 1", 2, 1);
  main->RunMenuCommand("Equations1");
  QApplication::processEvents();
  main->Idle();
  for (const char* name : {"SolveTableButton1", "UpdateGuessesButton1", "NewPlotButton1", "SolnWindowButton1",
                           "ResButton", "LookupButton"})
    EXPECT_TRUE(Action(name)->isEnabled()) << name;
  EXPECT_FALSE(Action("PlotWindowButton")->isEnabled());
  for (const char* name : {"SolveTable1", "UpdateGuesses1", "DeleteLookupTable1", "NewPlotWindow1"})
    EXPECT_TRUE(Action(name)->isEnabled()) << name;
  AddPlot("Plot 1");
  main->Idle();
  EXPECT_TRUE(Action("PlotWindowButton")->isEnabled());
  EXPECT_TRUE(Action("OverlayPlotButton1")->isEnabled());
}

}  // namespace

namespace {

TEST_F(MenuStateTest, HelpItemsFollowTheProgramFolder) {
  const std::string heldFolder = ProgramFolder;
  const Boolean heldWritable = ProgramFolderWritable;
  ProgramFolder = NameFromNative(temp.MakeFolder("program"));
  ProgramFolderWritable = true;
  Open("Help1");
  EXPECT_FALSE(Action("ZOVInstantUpdate1")->isEnabled());  // no address to ask
  temp.Write("program/ZOV_Online.txt", "VersionFile=http://127.0.0.1:9/zov_version.txt\n");
  Open("Help1");
  EXPECT_FALSE(Action("NewFeatures1")->isEnabled());
  EXPECT_TRUE(Action("ZOVInstantUpdate1")->isEnabled());
  temp.Write("program/NewFeatures.htm", "<html></html>");
  ProgramFolderWritable = false;
  Open("Help1");
  EXPECT_TRUE(Action("NewFeatures1")->isEnabled());
  EXPECT_FALSE(Action("ZOVInstantUpdate1")->isEnabled());
  ProgramFolderWritable = true;
  RunningDistributable = true;
  Open("Help1");
  EXPECT_FALSE(Action("ZOVInstantUpdate1")->isEnabled());
  RunningDistributable = false;

  // Busy: refused, nothing changes.
  CalculationInProgress = true;
  Open("Help1");
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_FALSE(Action("ZOVInstantUpdate1")->isEnabled());
  CalculationInProgress = false;
  ProgramFolder = heldFolder;
  ProgramFolderWritable = heldWritable;
}

}  // namespace

namespace {

// The current plot's kind: a contour plot offers two overlays; a 3-D surface
// has no axes to modify, nor a plot unless it holds points.
TEST_F(MenuStateTest, PlotsMenuFollowsTheCurrentPlotKind) {
  AddTable(TableKindParametric, "Table 1", 2, 1);
  AddPlot("Contour");
  auto* curve = new PlotInfoRec;
  curve->PlotType = ContourPlot;
  PlotList[0]->AppendCurve(curve);
  DocumentWindows.CurrentPlot = 1;
  Open("Plot1");
  QMenu* overlay = Action("OverlayPlot1")->menu();
  ASSERT_NE(overlay, nullptr);
  ASSERT_EQ(overlay->actions().size(), 2);
  EXPECT_EQ(overlay->actions()[0]->text(), "Overlay X-Y plot");
  EXPECT_EQ(overlay->actions()[1]->text(), "Overlay contour");
  Open("Plot1");
  EXPECT_EQ(Action("OverlayPlot1")->menu(), overlay);  // made once
  // While busy the X-Y overlay is refused as Overlay Plot is; the contour
  // overlay has no busy test.
  ui.texts.clear();
  CalculationInProgress = true;
  overlay->actions()[0]->trigger();
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_TRUE(ui.texts.empty());
  ErrorNo = 0;
  // The contour overlay opens the X-Y-Z set-up over this plot, its kind fixed.
  Boolean overlaid = false, kindFixed = false;
  dialogs.Expect("ContourSetup", [&](QDialog& d) {
    auto& setup = static_cast<TContourSetup&>(d);
    overlaid = setup.State.isOverlay && setup.State.MPRPtr == PlotList[0].get();
    kindFixed = !setup.KindBox->isEnabled();
    return int(QDialog::Rejected);
  });
  overlay->actions()[1]->trigger();
  CalculationInProgress = false;
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  EXPECT_TRUE(overlaid);
  EXPECT_TRUE(kindFixed);
  EXPECT_TRUE(ui.texts.empty());
  ui.texts.clear();

  curve->PlotType = Plot3D;
  curve->YScale = 0;
  Open("Plot1");
  EXPECT_EQ(Action("OverlayPlot1")->menu(), nullptr);
  EXPECT_FALSE(Action("ModifyAxes1")->isEnabled());
  EXPECT_FALSE(Action("ModifyPlot1")->isEnabled());
  EXPECT_TRUE(Action("CurveFit1")->isEnabled());
  curve->YScale = 2;
  Open("Plot1");
  EXPECT_TRUE(Action("ModifyPlot1")->isEnabled());
  EXPECT_EQ(Action("ShowToolBar1")->text(), "Show &Tool Bar");
}

}  // namespace

namespace {

// The Report window is there for every document; a distributable program
// that does not allow it disables its item and button outright.
TEST_F(MenuStateTest, ReportWindowFollowsTheDistributablePermission) {
  Open("Window1");
  EXPECT_TRUE(Action("ReportWindow1")->isEnabled());
  main->RunMenuCommand("ReportWindow1");
  EXPECT_EQ(ActiveChildWindow, WindowTable[ReportWindowNo]);
  EXPECT_TRUE(WindowTable[ReportWindowNo]->IsVisible);

  const std::vector<Byte> heldImage = DistributableSettingsImage;
  DistributableSettings s;
  s.Entries[1].Flags[10] = 0;  // AllowReport
  DistributableSettingsImage = EncodeDistributableSettings(s);
  RunningDistributable = true;
  ActiveChildWindow = equations;
  OpenAll();
  EXPECT_FALSE(Action("ReportWindow1")->isEnabled());
  EXPECT_FALSE(Action("ReportButton")->isEnabled());
  s.Entries[1].Flags[10] = 1;
  DistributableSettingsImage = EncodeDistributableSettings(s);
  OpenAll();
  EXPECT_TRUE(Action("ReportWindow1")->isEnabled());
  DistributableSettingsImage = heldImage;
}

}  // namespace
