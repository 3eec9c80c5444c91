// The main window's menu bar and tool bar: the actions made from the table,
// the "not available yet" commands, the menu openings and the dispatch to the
// Equations window.
#include <gtest/gtest.h>

#include <filesystem>

#include <map>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QItemSelectionModel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "app/ToolBarIcons.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "frontend/CompilePass.h"
#include "shell/MenuTable.h"
#include "shell/ShellState.h"
#include "support/MainVariables.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "tables/TableStore.h"
#include "tables/ui/TAlterValuesDlg.h"
#include "uikit/TTableChoiceBox.h"
#include "tables/ui/TTableForm.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/FindDialogs.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModalDialogs(&dialogs);
    main = StartProgram(QStringList{"zov"}, ProgramStartOptions{false, false});
    ASSERT_NE(main, nullptr);
    equations = qobject_cast<TEquationForm*>(WindowTable[1]);
    ASSERT_NE(equations, nullptr);
    ActiveChildWindow = equations;
    ClearErrorState();
    ui.dialogs.clear();
    ui.texts.clear();
  }
  void TearDown() override {
    CalculationInProgress = false;
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    BookMarkList.clear();
    main.reset();
    ActiveChildWindow = nullptr;
    SetModalDialogs(nullptr);
    ClearErrorState();
    ResetShellState();
  }

  void SetText(const std::string& text) {
    equations->Editor->SetPlainText(text);
    equations->Editor->setFocus();
  }
  std::string Text() const { return equations->Editor->PlainText(); }
  void Select(Integer start, Integer length) { equations->Editor->SetSelection(start, length); }
  QAction* Action(const char* name) const { return main->Action(name); }
  QMenu* Menu(const char* name) const { return main->findChild<QMenu*>(name); }
  // Opens a menu the way the user does: its opening handler runs.
  void Open(const char* name) { emit Menu(name)->aboutToShow(); }

  TempFolder temp;
  ScopedConfigHome config{temp};
  RecordingUi ui;
  ScopedUiHost uiScope{ui};
  TScriptedDialogs dialogs;
  std::unique_ptr<TZOV_D> main;
  TEquationForm* equations = nullptr;
};

// Every row of the table is an action with its object name, caption and
// shortcut; items sit in their menus, buttons on the tool bar with their hint.
TEST_F(MenuBarTest, EveryRowIsAnActionWithTheTableData) {
  QMenu* top = nullptr;
  QMenu* submenu = nullptr;
  for (const MenuEntry& e : MainMenuTable()) {
    if (e.Kind == MenuEntryKind::Separator) continue;
    QAction* a = Action(e.ObjectName);
    ASSERT_NE(a, nullptr) << e.ObjectName;
    EXPECT_EQ(a->objectName(), QString(e.ObjectName));
    if (e.Kind == MenuEntryKind::TopMenu) {
      top = Menu(e.ObjectName);
      ASSERT_NE(top, nullptr) << e.ObjectName;
      EXPECT_EQ(top->menuAction(), a);
      EXPECT_TRUE(main->menuBar()->actions().contains(a)) << e.ObjectName;
      EXPECT_EQ(a->text(), QString(e.Caption));
      continue;
    }
    EXPECT_EQ(a->text(), QString(e.Caption)) << e.ObjectName;
    const QString shortcut = QString::fromLatin1(e.Shortcut);
    EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), shortcut) << e.ObjectName;
    if (!shortcut.isEmpty()) EXPECT_FALSE(QKeySequence(shortcut).isEmpty()) << e.ObjectName;
    switch (e.Kind) {
      case MenuEntryKind::Submenu:
        submenu = Menu(e.ObjectName);
        ASSERT_NE(submenu, nullptr);
        EXPECT_TRUE(top->actions().contains(a)) << e.ObjectName;
        break;
      case MenuEntryKind::Item:
        EXPECT_TRUE((e.Level == 2 ? submenu : top)->actions().contains(a)) << e.ObjectName;
        break;
      case MenuEntryKind::HiddenItem:
        EXPECT_TRUE(main->actions().contains(a)) << e.ObjectName;
        break;
      case MenuEntryKind::ToolButton:
        EXPECT_TRUE(main->Speedbar->actions().contains(a)) << e.ObjectName;
        // A button without a hint shows its caption as the tip.
        EXPECT_EQ(a->toolTip(), QString(*e.Hint ? e.Hint : e.Caption)) << e.ObjectName;
        break;
      default:
        break;
    }
  }

  // A few rows spelled out.
  struct Row {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
  };
  const Row rows[] = {
      {"RetrieveParametricTable1", "Retrieve Parametic Table", QKeySequence()},
      {"Residuals1", "Computational Flow", QKeySequence()},
      {"ResidualsWindow1", "Residuals", QKeySequence(Qt::CTRL | Qt::Key_R)},
      {"Solve1", "Solve", QKeySequence(Qt::Key_F2)},
      {"UnitSystem1", "Unit System", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U)},
      {"Redo1", "&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
      {"Next1", "Find Next", QKeySequence(Qt::Key_F12)},
      {"Open1", "Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"SaveAs1", "Save As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {"Exit1", "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Action(r.name)->text(), QString(r.caption)) << r.name;
    EXPECT_EQ(Action(r.name)->shortcut(), r.shortcut) << r.name;
  }
  // One key, one command.
  std::map<std::string, std::string> owners;
  for (const MenuEntry& e : MainMenuTable())
    if (*e.Shortcut) EXPECT_TRUE(owners.emplace(e.Shortcut, e.ObjectName).second) << e.Shortcut << " " << e.ObjectName;
  EXPECT_EQ(Action("Cut1")->property("HelpContext").toInt(), 25);
  EXPECT_EQ(Menu("Help1")->property("HelpContext").toInt(), 80);
}

// The LaTeX report command opens its dialog; cancelled, it shows no message
// and changes nothing else.
TEST_F(MenuBarTest, LatexReportCommandOpensItsDialogAndCancelChangesNothing) {
  SetText("x = 1\ry = 2");
  Select(0, 1);
  DocumentUnchanged = true;
  ui.dialogs.clear();
  bool shown = false;
  dialogs.Expect("MakeLatexDlg", [&](QDialog&) {
    shown = true;
    return QDialog::Rejected;
  });
  main->RunMenuCommand("CreateLaTEXreport1");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Text(), "x = 1\ry = 2");
  EXPECT_EQ(equations->Editor->SelStart(), 0);
  EXPECT_EQ(equations->Editor->SelLength(), 1);
  EXPECT_TRUE(DocumentUnchanged);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();

  // A named document gets its automatic copy first; it stays unsaved.
  const std::string named = temp.Path("model.zov");
  main->FileName = named;
  DocumentUnchanged = false;
  dialogs.Expect("MakeLatexDlg", [](QDialog&) { return QDialog::Rejected; });
  main->RunMenuCommand("CreateLaTEXreport1");
  EXPECT_TRUE(std::filesystem::is_regular_file(temp.Path("~model.zov")));
  EXPECT_FALSE(std::filesystem::exists(named));
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_EQ(equations->Editor->SelLength(), 1);
  main->FileName.clear();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();

  // The macro item shows the caption its menu gave it and asks for a macro
  // file; cancelled, nothing starts recording.
  Open("File1");
  EXPECT_EQ(Action("MakeMacro1")->text(), "Open or Create Macro");
  ui.dialogs.clear();
  dialogs.FileNames.push_back("");
  main->RunMenuCommand("MakeMacro1");
  EXPECT_TRUE(ui.dialogs.empty());
  ASSERT_EQ(dialogs.FileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.FileDialogs[0].Title, "Enter filename of new or existing macro file");
  EXPECT_FALSE(MacroRecording);
}

// No menu item or button is silently dead: each enabled one either works or
// says that it is not available yet.
TEST_F(MenuBarTest, EveryCommandThatIsNotBuiltSaysSo) {
  for (const MenuEntry& e : MainMenuTable()) {
    if (e.Built || e.Kind == MenuEntryKind::Separator || e.Kind == MenuEntryKind::TopMenu ||
        e.Kind == MenuEntryKind::Submenu)
      continue;
    QAction* a = Action(e.ObjectName);
    if (!a->isEnabled() || !a->isVisible()) continue;
    ui.dialogs.clear();
    a->trigger();
    ASSERT_EQ(ui.dialogs.size(), 1u) << e.ObjectName;
    EXPECT_NE(ui.dialogs[0].text.find(" is not available yet."), std::string::npos) << e.ObjectName;
  }
  EXPECT_EQ(ErrorNo, 0);
}

// While a calculation runs, the commands with the busy test leave error 58
// and change nothing, built or not.
TEST_F(MenuBarTest, BusyCommandsLeaveError58AndNothingElse) {
  SetText("alpha = 1");
  Select(0, 5);
  CalculationInProgress = true;
  for (const char* name : {"Cut1", "Cutbutton1", "Paste1", "Solve1", "SolveButton1", "Save1", "CreateLaTEXreport1"}) {
    ClearErrorState();
    main->RunMenuCommand(name);
    EXPECT_EQ(ErrorNo, 58) << name;
  }
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_EQ(Text(), "alpha = 1");
  EXPECT_EQ(equations->Editor->SelLength(), 5);

  // Opening the Edit menu changes no item either.
  Action("Cut1")->setEnabled(false);
  ClearErrorState();
  Open("Edit1");
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_FALSE(Action("Cut1")->isEnabled());

  // The Options menu: refused, the document state kept.
  DocumentUnchanged = true;
  ClearErrorState();
  Open("Options1");
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_TRUE(DocumentUnchanged);

  // The Windows menu has no busy test.
  ClearErrorState();
  Open("Window1");
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(MenuBarTest, EditMenuFollowsTheEquationsSelection) {
  SetText("x = 1");
  Select(0, 0);
  Open("Edit1");
  EXPECT_FALSE(Action("Cut1")->isEnabled());
  EXPECT_FALSE(Action("Copy1")->isEnabled());
  EXPECT_FALSE(Action("Clear1")->isEnabled());
  EXPECT_FALSE(Action("Cutbutton1")->isEnabled());
  EXPECT_TRUE(Action("SelectAll1")->isEnabled());
  EXPECT_FALSE(Action("CopyWHeaders")->isEnabled());
  EXPECT_EQ(Action("Copy1")->text(), "&Copy");
  EXPECT_EQ(Action("Cut1")->text(), "C&ut");
  EXPECT_EQ(Action("Paste1")->text(), "&Paste");
  EXPECT_EQ(Action("SelectAll1")->text(), "&Select All");

  Select(0, 1);
  QGuiApplication::clipboard()->setText("y");
  Open("Edit1");
  for (const char* name : {"Cut1", "Copy1", "Clear1", "Paste1", "Cutbutton1", "CopyButton1", "PasteButton1"})
    EXPECT_TRUE(Action(name)->isEnabled()) << name;
  EXPECT_EQ(Action("Undo1")->isEnabled(), equations->Editor->CanMUndo());

  QGuiApplication::clipboard()->clear();
  Open("Edit1");
  EXPECT_FALSE(Action("Paste1")->isEnabled());

  // No child window: nothing to edit.
  ActiveChildWindow = nullptr;
  Open("Edit1");
  for (const char* name : {"Undo1", "Redo1", "Cut1", "Copy1", "Clear1", "Paste1", "SelectAll1", "InsertModifyArray1"})
    EXPECT_FALSE(Action(name)->isEnabled()) << name;
}

// The Edit commands reach the Equations window's own operations.
TEST_F(MenuBarTest, EditCommandsReachTheEquationsWindow) {
  SetText("abc = 1");
  Select(0, 3);
  main->RunMenuCommand("Copy1");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc");

  Select(0, 3);
  main->RunMenuCommand("Cut1");
  EXPECT_EQ(Text(), " = 1");

  Select(0, 0);
  main->RunMenuCommand("Paste1");
  EXPECT_EQ(Text(), "abc = 1");

  main->RunMenuCommand("SelectAll1");
  EXPECT_EQ(equations->Editor->SelStart(), 0);
  EXPECT_EQ(equations->Editor->SelLength(), 7);

  Select(3, 4);
  main->RunMenuCommand("Clear1");
  EXPECT_EQ(Text(), "abc");

  ASSERT_TRUE(equations->Editor->CanMUndo());
  main->RunMenuCommand("Undo1");
  EXPECT_EQ(Text(), "abc = 1");
  main->RunMenuCommand("Redo1");
  EXPECT_EQ(Text(), "abc");

  // Without an active child window the commands do nothing.
  ActiveChildWindow = nullptr;
  main->RunMenuCommand("SelectAll1");
  main->RunMenuCommand("Undo1");
  EXPECT_EQ(Text(), "abc");
}

TEST_F(MenuBarTest, FindReplaceAndNextInTheEquationsWindow) {
  SetText("x = 1\ry = x\rz = x");
  Select(0, 1);
  ASSERT_NE(main->FindDialog1, nullptr);
  main->FindDialog1->FindText.clear();
  main->FindDialog1->WindowTag = 0;
  std::string seenText;
  Integer seenTag = -1;
  dialogs.Expect("FindDialog", [&](QDialog&) {
    seenText = main->FindDialog1->FindText;
    seenTag = main->FindDialog1->WindowTag;
    return int(QDialog::Rejected);
  });
  main->RunMenuCommand("Find1");
  EXPECT_EQ(seenText, "x");
  EXPECT_EQ(seenTag, 1);
  EXPECT_FALSE(main->LastSearchWasReplace);

  // Find Next: one character on, then the next match.
  main->FindDialog1->RTOptions = 0;
  Select(0, 1);
  main->RunMenuCommand("Next1");
  EXPECT_EQ(equations->Editor->SelStart(), 10);
  EXPECT_EQ(equations->Editor->SelLength(), 1);
  main->RunMenuCommand("Next1");
  EXPECT_EQ(equations->Editor->SelStart(), 16);

  // Replace opens its dialog with the selection and is remembered for Next.
  dialogs.Expect("ReplaceDialog", [&](QDialog&) {
    seenText = main->ReplaceDialog1->FindText;
    return int(QDialog::Rejected);
  });
  Select(6, 1);
  main->RunMenuCommand("Replace1");
  EXPECT_EQ(seenText, "y");
  EXPECT_TRUE(main->LastSearchWasReplace);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();

  // Find Next after Replace repeats the replacement on the selected match
  // with the dialog's settings, then selects the next one.
  SetText("a + b = a");
  main->ReplaceDialog1->FindText = "a";
  main->ReplaceDialog1->ReplaceText = "c";
  main->ReplaceDialog1->RTOptions = 0;
  Select(0, 1);
  main->RunMenuCommand("Next1");
  EXPECT_EQ(Text(), "c + b = a");
  EXPECT_EQ(equations->Editor->SelStart(), 8);
  EXPECT_EQ(equations->Editor->SelLength(), 1);

  // A selection of 100 characters is not taken as the text to find.
  SetText(std::string(120, 'a'));
  Select(0, 100);
  main->FindDialog1->FindText = "keep";
  dialogs.Expect("FindDialog", [&](QDialog&) {
    seenText = main->FindDialog1->FindText;
    return int(QDialog::Rejected);
  });
  main->RunMenuCommand("Find1");
  EXPECT_EQ(seenText, "keep");
}

TEST_F(MenuBarTest, SearchMenuStateAndBookmarksByCaption) {
  std::string text;
  for (int i = 1; i <= 45; ++i) text += "v" + std::to_string(i) + " = " + std::to_string(i) + "\r";
  SetText(text);
  main->FindDialog1->FindText.clear();
  BookMarkList.clear();
  BookMarkRec pump, inlet;
  pump.Caption = "Pump";
  pump.LineNo = 10;
  inlet.Caption = "Inlet";
  inlet.LineNo = 40;
  BookMarkList = {pump, inlet};

  Open("Search1");
  EXPECT_TRUE(Action("Find1")->isEnabled());
  EXPECT_TRUE(Action("Replace1")->isEnabled());
  EXPECT_FALSE(Action("Next1")->isEnabled());  // nothing to find yet
  QList<QAction*> items = Menu("Search1")->actions();
  ASSERT_EQ(items.size(), 6);
  EXPECT_TRUE(items[3]->isSeparator());
  EXPECT_EQ(items[4]->text(), "Inlet");
  EXPECT_EQ(items[5]->text(), "Pump");
  EXPECT_EQ(BookMarkList[0].LineNo, 10);  // the list stays in line order

  items[4]->trigger();
  EXPECT_EQ(equations->Editor->LineFromChar(equations->Editor->SelStart()), 39);

  // Opening again does not add the bookmarks twice; without a child window
  // there are none and nothing can be searched.
  main->FindDialog1->FindText = "v";
  Open("Search1");
  EXPECT_EQ(Menu("Search1")->actions().size(), 6);
  EXPECT_TRUE(Action("Next1")->isEnabled());
  ActiveChildWindow = nullptr;
  Open("Search1");
  EXPECT_EQ(Menu("Search1")->actions().size(), 3);
  EXPECT_FALSE(Action("Find1")->isEnabled());
  EXPECT_FALSE(Action("Replace1")->isEnabled());
  EXPECT_FALSE(Action("Next1")->isEnabled());
}

TEST_F(MenuBarTest, FileOptionsAndWindowsMenuOpenings) {
  DocumentUnchanged = true;
  MacroRecording = true;
  Open("File1");
  EXPECT_EQ(Action("MakeMacro1")->text(), "Close Macro");
  EXPECT_FALSE(Action("LoadTextbook1")->isEnabled());
  EXPECT_FALSE(Action("StandAlone1")->isEnabled());
  // Save is a command, with no check box beside it whatever the state.
  EXPECT_FALSE(Action("Save1")->isCheckable());
  MacroRecording = false;
  DocumentUnchanged = false;
  Open("File1");
  EXPECT_EQ(Action("MakeMacro1")->text(), "Open or Create Macro");
  EXPECT_TRUE(Action("LoadTextbook1")->isEnabled());
  EXPECT_TRUE(Action("StandAlone1")->isEnabled());
  EXPECT_FALSE(Action("Save1")->isCheckable());

  DocumentUnchanged = true;
  Open("Options1");
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_EQ(Action("ShowDiagramToolBar")->text(), "Show Diagram &Tool Bar");
  EXPECT_FALSE(Action("ShowDiagramToolBar")->isEnabled());

  Open("Window1");
  EXPECT_EQ(Action("DebugWindow1")->text(), "Debug Window");
  EXPECT_FALSE(Action("DebugWindow1")->isEnabled());
  EXPECT_FALSE(Action("Warnings1")->isEnabled());
  EXPECT_TRUE(Action("Equations1")->isEnabled());
}

TEST_F(MenuBarTest, EquationsItemShowsTheWindowAndRecordsIt) {
  std::vector<std::string> lines;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { lines.push_back(line); };
  equations->Hide();
  ASSERT_FALSE(equations->IsVisible);
  main->RunMenuCommand("Equations1");
  EXPECT_TRUE(equations->IsVisible);
  EXPECT_EQ(main->MdiArea()->activeSubWindow(), equations->SubWindow());
  EXPECT_EQ(lines, std::vector<std::string>{"ShowWindow EquationWindow"});

  // The tool button does the same.
  equations->Hide();
  main->RunMenuCommand("EqnWindowButton1");
  EXPECT_TRUE(equations->IsVisible);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(MenuBarTest, HiliteButtonAsksForAColourOrRemovesTheHighlight) {
  SetText("speed = 3");
  Select(0, 5);
  const Integer before = CurrentHiliteColor;
  dialogs.Colors.push_back(QColor(0, 255, 0));
  main->RunMenuCommand("doHiliteBtn");
  EXPECT_EQ(CurrentHiliteColor, 0x00FF00);
  Select(0, 5);
  EXPECT_TRUE(equations->Editor->CheckUnhilite());

  // Highlighted already: the button removes it and keeps the colour, no dialog.
  main->RunMenuCommand("doHiliteBtn");
  Select(0, 5);
  EXPECT_FALSE(equations->Editor->CheckUnhilite());
  EXPECT_EQ(CurrentHiliteColor, 0x00FF00);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();

  // A cancelled colour dialog changes nothing.
  main->RunMenuCommand("doHiliteBtn");
  EXPECT_EQ(CurrentHiliteColor, 0x00FF00);
  Select(0, 5);
  EXPECT_FALSE(equations->Editor->CheckUnhilite());
  CurrentHiliteColor = before;
}

TEST_F(MenuBarTest, AboutItemShowsTheAboutBox) {
  bool seen = false;
  QTimer::singleShot(50, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "AboutBox" && w->isVisible()) {
        seen = true;
        if (auto* ok = w->findChild<QPushButton*>("OKButton")) ok->click();
        else w->close();
      }
    }
  });
  main->RunMenuCommand("AboutZOV1");
  EXPECT_TRUE(seen);
}

// The main window as the program shows it, saved for a look: menus with the
// table's captions, the tool bar's drawn images.
TEST_F(MenuBarTest, ScreenshotOfTheMainWindow) {
  SetText("{Two equations}\rx + y = 10\rx - y = 2");
  main->resize(1000, 700);
  main->show();
  equations->Show();
  QApplication::processEvents();

  QStringList titles;
  for (QAction* a : main->menuBar()->actions()) titles << a->text().remove('&');
  EXPECT_EQ(titles, QStringList({"File", "Edit", "Search", "Options", "Calculate", "Tables", "Plots", "Windows",
                                 "Help"}));

  // Every button image has something drawn on it.
  for (const MenuEntry& e : MainMenuTable()) {
    if (e.Kind != MenuEntryKind::ToolButton) continue;
    QImage image = ToolBarIcon(e.ObjectName).pixmap(20, 20).toImage();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 0) ++painted;
    EXPECT_GT(painted, 40) << e.ObjectName;
  }

  QString folder = qEnvironmentVariable("ZOV_SCREENSHOT_DIR");
  if (folder.isEmpty()) folder = QString::fromStdString(temp.Root());
  QDir().mkpath(folder);
  const QString file = folder + "/main-window.png";
  ASSERT_TRUE(main->grab().save(file, "PNG"));
  QImage saved(file);
  EXPECT_EQ(saved.width(), main->width());
  EXPECT_EQ(saved.height(), main->height());
}

// Solve brings up the Arrays window; its Windows item shows it; the Edit menu
// works on the active table window; the window goes with the last array.
TEST_F(MenuBarTest, SolveShowsTheArraysWindowBesideTheSolution) {
  main->resize(1100, 700);
  main->show();
  equations->Editor->SetPlainText(
      "$ARRAYS ON\rDUPLICATE i=1,6\r  X[i] = i/2\r  Y[i] = X[i]^2\rEND\rZ[0] = 1\rs = SUM(Y[1..6])");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0);
  auto* arrays = qobject_cast<TTableForm*>(WindowTable[8]);
  ASSERT_NE(arrays, nullptr);
  EXPECT_TRUE(arrays->IsVisible);
  EXPECT_EQ(arrays->TabCaptions(), std::vector<std::string>{"Main"});
  EXPECT_EQ(arrays->Model()->rowCount(), 7);  // indices 0..6
  EXPECT_EQ(arrays->Model()->data(arrays->Model()->index(6, 1), Qt::DisplayRole).toString(), "9");
  // Side by side for the picture.
  if (QMdiSubWindow* s = WindowTable[2]->SubWindow()) s->setGeometry(0, 0, 520, 420);
  if (QMdiSubWindow* s = arrays->SubWindow()) s->setGeometry(530, 0, 380, 260);
  main->RunMenuCommand("Arrays1");
  EXPECT_EQ(main->MdiArea()->activeSubWindow(), arrays->SubWindow());
  main->RunMenuCommand("Solution1");
  QApplication::processEvents();
  main->grab().toImage().save("/tmp/tabwin35_arrays_beside_solution.png");

  // Copy with headers from the active Arrays window.
  ActiveChildWindow = arrays;
  arrays->Grid()->selectAll();
  main->Edit1Click();  // the Edit menu opening sets the items for the table
  EXPECT_TRUE(main->Action("CopyWHeaders")->isEnabled());
  EXPECT_FALSE(main->Action("Paste1")->isEnabled());
  main->RunMenuCommand("CopyWHeaders");
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith("X[i]\tY[i]\tZ[i]\r\n")) << copied.toStdString();
  EXPECT_FALSE(copied.endsWith("\n"));

  // No arrays left: the window goes.
  ActiveChildWindow = equations;
  equations->Editor->SetPlainText("$ARRAYS ON\rx = 1");
  main->RunMenuCommand("Solve1");
  EXPECT_EQ(WindowTable[8], nullptr);
  CloseAllTableStores();
  EXPECT_EQ(TableRows[TableKindArrays], -10);
}

// A solve after the arrays went (a model without them, a New) shows an Arrays
// window as made: placed as on its first show, whatever was done to the one
// before, with nothing of its selection, marks or undo; the window that went
// is taken again rather than made anew.
TEST_F(MenuBarTest, TheArraysWindowComesBackAsMadeAfterTheArraysWent) {
  main->resize(1100, 700);
  main->show();
  auto solve = [&](const char* text) {
    equations->Editor->SetPlainText(text);
    main->RunMenuCommand("Solve1");
    ASSERT_LE(ErrorNo, 0);
  };
  auto arraysWindow = [] { return qobject_cast<TTableForm*>(WindowTable[8]); };
  solve("$ARRAYS ON\rDUPLICATE i=1,6\r  X[i] = i/2\rEND");
  TTableForm* first = arraysWindow();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->SubWindow(), nullptr);
  first->SubWindow()->setGeometry(600, 310, 200, 150);
  first->Grid()->selectAll();
  first->Model()->MarkedRun = 2;
  first->Model()->Editing = false;
  first->Model()->SelTop = 1;

  solve("$ARRAYS ON\rx = 1");
  EXPECT_EQ(WindowTable[8], nullptr);
  EXPECT_FALSE(first->SubWindow()->isVisible());

  solve("$ARRAYS ON\rDUPLICATE i=1,3\r  Y[i] = i\rEND");
  TTableForm* again = arraysWindow();
  ASSERT_EQ(again, first);
  EXPECT_TRUE(again->IsVisible);
  EXPECT_TRUE(again->SubWindow()->isVisible());
  // Cascaded at the size of a first show: two thirds of the client area.
  const QWidget* client = main->MdiArea()->viewport();
  EXPECT_EQ(again->SubWindow()->size(), QSize(client->width() * 2 / 3, client->height() * 2 / 3));
  EXPECT_EQ(again->SubWindow()->x(), again->SubWindow()->y());
  EXPECT_EQ(again->TabCaptions(), std::vector<std::string>{"Main"});
  EXPECT_EQ(again->Model()->rowCount(), 3);
  EXPECT_EQ(again->Model()->data(again->Model()->index(2, 0), Qt::DisplayRole).toString(), "3");
  EXPECT_FALSE(again->Grid()->selectionModel()->hasSelection());
  EXPECT_EQ(again->Model()->MarkedRun, 0);
  EXPECT_TRUE(again->Model()->Editing);
  EXPECT_EQ(again->Model()->SelTop, -1);

  // Floating, it goes for good.
  solve("$ARRAYS ON\rx = 1");
  solve("$ARRAYS ON\rDUPLICATE i=1,3\r  Y[i] = i\rEND");
  ASSERT_EQ(arraysWindow(), first);
  first->FloatWindow();
  ASSERT_TRUE(first->Floating());
  const QPointer<TTableForm> floating = first;
  solve("$ARRAYS ON\rx = 1");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(floating.isNull());
}

// With several Parametric tables, Windows > Parametric Tables lists them.
TEST_F(MenuBarTest, ParametricTablesItemListsSeveralTables) {
  MultipleTableSetup(TableKindParametric, "Run A", 2, 0);
  MultipleTableSetup(TableKindParametric, "Run B", 2, 0);
  TableStores[TableKindParametric]->SelectTable(1);
  main->SyncTableWindows(TableKindParametric, false);
  main->Window1Click();
  QMenu* list = main->Action("ParametricTable1")->menu();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->actions().size(), 2);
  EXPECT_EQ(list->actions()[1]->text(), "Run B");
  list->actions()[1]->trigger();
  EXPECT_EQ(TableStores[TableKindParametric]->MultipleTableID, 2);
  EXPECT_TRUE(WindowTable[4]->IsVisible);
  CloseAllTableStores();
  main->SyncTableWindows(TableKindParametric, false);
  main->Window1Click();
  EXPECT_EQ(main->Action("ParametricTable1")->menu(), nullptr);
}

// Ctrl+T and Ctrl+L, pressed in the Equations window, bring the Parametric
// and the Lookup window to the front on its current table, with one table
// as with several (when the items list the tables).
TEST_F(MenuBarTest, CtrlTAndCtrlLShowTheTableWindowsWithSeveralTables) {
  std::vector<std::string> recorded;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  main->show();
  main->activateWindow();
  struct Case {
    Integer kind;
    const char* key;
    const char* line;
  };
  const Case cases[] = {{TableKindParametric, "Ctrl+T", "ShowWindow Parametric 'B'"},
                        {TableKindLookup, "Ctrl+L", "Show LookupTable 'B'"}};
  for (int tables : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " with " + std::to_string(tables) + " table(s)");
      CloseAllTableStores();
      for (const char* name : {"A", "B"})
        if (tables == 2 || std::string(name) == "B") MultipleTableSetup(c.kind, name, 2, 1);
      main->SyncTableWindows(c.kind, false);
      main->Idle();
      TGForm* form = WindowTable[TableKindToWindowType(c.kind)];
      ASSERT_NE(form, nullptr);
      form->Hide();
      main->ShowChildOnTop(equations);
      equations->Editor->setFocus();
      QApplication::processEvents();
      recorded.clear();
      const QKeySequence key(c.key);
      QKeyEvent press(QEvent::KeyPress, key[0].key(), key[0].keyboardModifiers());
      QApplication::sendEvent(equations->Editor, &press);
      QApplication::processEvents();
      EXPECT_TRUE(form->IsVisible);
      EXPECT_EQ(ActiveChildWindow, form);
      EXPECT_EQ(TableStores[c.kind]->MultipleTableID, tables);
      EXPECT_EQ(recorded, std::vector<std::string>{c.line});
    }
  }
  CloseAllTableStores();
  main->SyncTableWindows(TableKindParametric, false);
  main->SyncTableWindows(TableKindLookup, false);
}

// Tables > Alter Values fills the column in the tables picked, and the
// document counts as changed.
TEST_F(MenuBarTest, AlterValuesFillsAColumnOfTheParametricTables) {
  const Integer x = AddMainVariable("x");
  TTableStore* p = OpenTableStore(TableKindParametric);
  for (const char* name : {"Run A", "Run B"}) {
    MultipleTableRec* t = p->AddTable(name, 3, 0);
    p->AppendColumn(t, "x", x);
  }
  p->SelectTable(1);
  main->SyncTableWindows(TableKindParametric, false);
  DocumentUnchanged = true;
  dialogs.Expect("AlterValuesDlg", [](QDialog& d) {
    auto& alter = static_cast<TAlterValuesDlg&>(d);
    alter.TableIDBox()->Pick(0, false);
    alter.FirstValue()->setText("1");
    alter.LastIncBox()->setCurrentIndex(Multiplier);
    alter.IncorLast()->setText("3");
    EXPECT_EQ(alter.FillTable(), 0);
    return int(QDialog::Accepted);
  });
  main->RunMenuCommand("AlterValues1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  for (Integer id : {2, 1}) {
    p->SelectTable(id);
    EXPECT_EQ(p->GetMyCellValue(0, 3, 1, 2), 9) << id;
  }
  EXPECT_FALSE(DocumentUnchanged);
  CloseAllTableStores();
  main->SyncTableWindows(TableKindParametric, false);
}

// A solve with $TRACE shows the TRACE table in the Lookup window.
TEST_F(MenuBarTest, SolveWithTraceShowsTheTraceTable) {
  equations->Editor->SetPlainText("$TRACE x\rx^3 + x = 10");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0);
  auto* lookup = qobject_cast<TTableForm*>(WindowTable[6]);
  ASSERT_NE(lookup, nullptr);
  EXPECT_TRUE(lookup->IsVisible);
  EXPECT_EQ(ActiveChildWindow, lookup) << "in front of the Solution window";
  EXPECT_EQ(lookup->TabCaptions(), std::vector<std::string>{"TRACE"});
  EXPECT_EQ(lookup->Model()->data(lookup->Model()->index(0, 0), Qt::DisplayRole).toString(), "1");
  main->RunMenuCommand("Solve1");
  lookup = qobject_cast<TTableForm*>(WindowTable[6]);
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->TabCaptions(), std::vector<std::string>{"TRACE"});
  CloseAllTableStores();
  main->SyncTableWindows(TableKindLookup, false);
}

}  // namespace
