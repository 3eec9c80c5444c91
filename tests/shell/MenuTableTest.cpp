/*
 * Holds the main menu's table to the order, names, captions, shortcuts, help contexts and built
 * marks written out here. The tests walk the table from MainMenuTable or look up single entries
 * with FindMenuEntry, and they change nothing, so they can run in any order. The walks rest on the
 * table being flat: an entry belongs to the last top menu before it, and the tool bar's buttons
 * close the table. The last test also reads README.md from the source folder and compares its list
 * of absent commands with the built marks. A change to a menu therefore usually needs a change
 * here, and sometimes in the README.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/MenuTable.h"
#include "shell/ShellState.h"

namespace {

// Keeps the table's order, which the callers rely on when they compare by index. The pointers lead
// into the table itself, so they are good only as long as the table is neither copied nor changed.
std::vector<const MenuEntry*> EntriesOfKind(MenuEntryKind kind) {
  std::vector<const MenuEntry*> out;
  for (const MenuEntry& e : MainMenuTable())
    if (e.Kind == kind) out.push_back(&e);
  return out;
}

TEST(MenuTable, ObjectNamesAreUniqueAndOnlySeparatorsHaveNone) {
  std::set<std::string> seen;
  for (const MenuEntry& e : MainMenuTable()) {
    if (e.Kind == MenuEntryKind::Separator) {
      // Separators share the empty name, so they are left out of the uniqueness check.
      EXPECT_STREQ(e.ObjectName, "");
      continue;
    }
    ASSERT_NE(std::strlen(e.ObjectName), 0u) << e.Caption;
    // The second member of insert's result is false when the name was already in the set, which is
    // how a duplicate shows.
    EXPECT_TRUE(seen.insert(e.ObjectName).second) << "duplicate " << e.ObjectName;
    // Addresses are compared, not contents: the lookup has to hand out the table's own entry. A
    // duplicate name would fail here too, as one name cannot lead to two entries.
    EXPECT_EQ(FindMenuEntry(e.ObjectName), &e);
  }
  EXPECT_EQ(FindMenuEntry("NoSuchItem1"), nullptr);
  // An empty name finds nothing, although the separators in the table carry just that name.
  EXPECT_EQ(FindMenuEntry(""), nullptr);
  EXPECT_EQ(FindMenuEntry(nullptr), nullptr);
}

TEST(MenuTable, NineTopMenusInOrderEachFollowedByItsItems) {
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"File1", "&File"},       {"Edit1", "&Edit"},     {"Search1", "&Search"},
      {"Options1", "&Options"}, {"Calculate1", "&Calculate"}, {"Tables1", "&Tables"},
      {"Plot1", "&Plots"},      {"Window1", "&Windows"}, {"Help1", "&Help"}};
  auto tops = EntriesOfKind(MenuEntryKind::TopMenu);
  // Stops the test on a wrong count, since the loop below indexes expected by the position in
  // tops.
  ASSERT_EQ(tops.size(), expected.size());
  for (size_t i = 0; i < tops.size(); ++i) {
    EXPECT_STREQ(tops[i]->ObjectName, expected[i].first);
    EXPECT_STREQ(tops[i]->Caption, expected[i].second);
  }

  // The menu bar comes first: nothing before the first menu, and a level-2
  // item only inside a submenu; the tool bar after the last menu item.
  const auto& table = MainMenuTable();
  ASSERT_EQ(table.front().Kind, MenuEntryKind::TopMenu);
  // The state of the walk. inSubmenu is set by a submenu entry and cleared by the next level-1
  // item or top menu, so the levels 1 (submenu), 2, 2, 1 pass, and a further 2 after them fails.
  // inToolBar is never cleared, so a top menu or an ordinary item after the first button fails.
  bool inSubmenu = false, inToolBar = false;
  for (const MenuEntry& e : table) {
    switch (e.Kind) {
      case MenuEntryKind::TopMenu:
        EXPECT_FALSE(inToolBar) << e.ObjectName;
        inSubmenu = false;
        break;
      case MenuEntryKind::Submenu:
        EXPECT_EQ(e.Level, 1) << e.ObjectName;
        inSubmenu = true;
        break;
      case MenuEntryKind::ToolButton:
        inToolBar = true;
        EXPECT_EQ(e.Level, 0);
        break;
      // Takes all the remaining kinds, separators among them, so a separator too must carry the
      // level of the items around it: 2 is accepted only within a submenu, and anything but 1 or 2
      // is a failure.
      default:
        EXPECT_FALSE(inToolBar) << e.ObjectName;
        if (e.Level == 2) EXPECT_TRUE(inSubmenu) << e.ObjectName;
        else if (e.Level == 1) inSubmenu = false;
        else ADD_FAILURE() << "level " << int(e.Level) << " for " << e.ObjectName;
    }
  }
}

TEST(MenuTable, ToolBarHasThe35ButtonsInOrder) {
  const char* expected[] = {
      "OpenButton",          "SaveButton1",          "Printbutton1",         "Cutbutton1",
      "CopyButton1",         "PasteButton1",         "doHiliteBtn",          "VariableInfo1",
      "FunctionInfo",        "UnitSystemButton1",    "CheckButton1",         "SolveButton1",
      "SolveTableButton1",   "MinMaxButton1",        "UpdateGuessesButton1", "NewTableButton1",
      "NewPlotButton1",      "OverlayPlotButton1",   "AddPlotTextButton1",   "PropertyPlotButton1",
      "EqnWindowButton1",    "FmtEqnsWindowButton1", "SolnWindowButton1",    "ResButton",
      "ArraysButton",        "ParametricWindowButton1", "IntegralButton",    "PlotWindowButton",
      "LookupButton",        "DiagramWindowButton1", "ReportButton",         "MacrowW",
      "HelpButton1",         "CalcButton",           "PlayMacroButton"};
  auto buttons = EntriesOfKind(MenuEntryKind::ToolButton);
  // Compares the counts first, so that a button added to the table ends the test here instead of
  // reading past the end of expected.
  ASSERT_EQ(buttons.size(), std::size(expected));
  for (size_t i = 0; i < buttons.size(); ++i) EXPECT_STREQ(buttons[i]->ObjectName, expected[i]) << i;

  // The busy column is compared with the entry's BusyTest, the other columns with the fields of
  // like name.
  struct Row {
    const char* name;
    const char* hint;
    const char* handler;
    bool built, busy;
  };
  // A sample of the buttons. A button's object name does not tell what it runs: AddPlotTextButton1
  // has the handler ShowToolBar1Click, so hint and handler are both written out.
  const Row rows[] = {
      {"SaveButton1", "Save file", "Save1Click", true, true},
      {"Cutbutton1", "Cut", "Cut1Click", true, true},
      {"doHiliteBtn", "Hilite text", "doHiliteBtnClick", true, false},
      {"CheckButton1", "Check Equations", "CheckFormat1Click", true, true},
      {"AddPlotTextButton1", "Show/Hide Tool Bar", "ShowToolBar1Click", true, true},
      {"EqnWindowButton1", "Equations Window", "Equations1Click", true, false},
      {"ResButton", "Computational Flow Window", "Residuals1Click", true, false},
  };
  for (const Row& r : rows) {
    const MenuEntry* e = FindMenuEntry(r.name);
    // A missing entry must end the test, as the lines after this one read through the pointer.
    ASSERT_NE(e, nullptr) << r.name;
    EXPECT_STREQ(e->Hint, r.hint) << r.name;
    EXPECT_STREQ(e->Handler, r.handler) << r.name;
    EXPECT_EQ(e->Built, r.built) << r.name;
    EXPECT_EQ(e->BusyTest, r.busy) << r.name;
  }
  const MenuEntry* play = FindMenuEntry("PlayMacroButton");
  EXPECT_STREQ(play->Caption, "Play Macro");
  // This button has a caption but an empty hint, unlike the buttons in the rows above.
  EXPECT_STREQ(play->Hint, "");
}

TEST(MenuTable, ItemsCarryTheirCaptionShortcutAndState) {
  struct Row {
    const char* name;
    const char* caption;
    const char* shortcut;
    Integer context;
    bool built;
  };
  // Captions are compared character by character, with the "&" that marks the access key and any
  // closing dots. An empty shortcut or a context of 0 is an expectation like the others: an item
  // that gains one fails until its row is changed.
  const Row rows[] = {
      {"Open1", "Open", "Ctrl+O", 13, true},
      {"SaveAs1", "Save As...", "Ctrl+Shift+S", 17, true},
      {"MakeMacro1", "Open or Create Macro File", "", 0, true},
      {"Exit1", "Exit", "Ctrl+Q", 21, true},
      {"Undo1", "&Undo", "Ctrl+Z", 24, true},
      {"Redo1", "&Redo", "Ctrl+Shift+Z", 0, true},
      {"Cut1", "C&ut", "Ctrl+X", 25, true},
      {"CopyWHeaders", "Copy Table with Headers", "Ctrl+H", 0, true},
      {"Clear1", "&Delete", "", 28, true},
      {"SelectAll1", "&Select All", "Ctrl+A", 29, true},
      {"InsertModifyArray1", "Array Editor", "Ctrl+Alt+A", 0, true},
      {"Next1", "Find Next", "F12", 33, true},
      {"UnitSystem1", "Unit System", "Ctrl+Alt+U", 37, true},
      {"ShowDiagramToolBar", "Show Diagram &Tool Bar", "", 197, true},
      {"ChecKFormat1", "Check/Format", "Ctrl+K", 43, true},
      {"Solve1", "Solve", "F2", 44, true},
      {"UncertaintyPropagationTable1", "Uncertainty Propagation Table", "F7", 204, true},
      {"RetrieveParametricTable1", "Retrieve Parametic Table", "", 0, true},
      {"ContourPlot1", "X-Y-Z Plot", "", 0, true},
      {"ShowToolBar1", "Show &Tool Bar", "", 236, true},
      {"Equations1", "Equations", "Ctrl+E", 0, true},
      {"Residuals1", "Computational Flow", "", 0, true},
      {"ResidualsWindow1", "Residuals", "Ctrl+R", 0, true},
      {"PlotWindows1", "Plot Windows", "Ctrl+Alt+1", 0, true},
      {"ReportWindow1", "Report Window", "Ctrl+Shift+R", 0, true},
      {"ShowHideToolbars1", "Show/Hide Diagram Tool Bars", "Ctrl+Shift+D", 0, true},
      {"Tile1", "Tile", "", 78, true},
      {"AboutZOV1", "About ZOV", "", 83, true},
  };
  for (const Row& r : rows) {
    const MenuEntry* e = FindMenuEntry(r.name);
    ASSERT_NE(e, nullptr) << r.name;
    EXPECT_STREQ(e->Caption, r.caption) << r.name;
    EXPECT_STREQ(e->Shortcut, r.shortcut) << r.name;
    EXPECT_EQ(e->HelpContext, r.context) << r.name;
    EXPECT_EQ(e->Built, r.built) << r.name;
  }
  // A hidden item is still a full entry: the row above expects a caption and the shortcut
  // Ctrl+Shift+D for it.
  EXPECT_EQ(FindMenuEntry("ShowHideToolbars1")->Kind, MenuEntryKind::HiddenItem);
  EXPECT_EQ(FindMenuEntry("NewPlotWindow1")->Kind, MenuEntryKind::Submenu);
  // Level 2 places this plot inside a submenu, not directly in the menu.
  EXPECT_EQ(FindMenuEntry("XYPlot1")->Level, 2);
}

// The help contexts the main window gives its menu items.
TEST(MenuTable, HelpContextsOfTheMainMenu) {
  // Top menus are listed along with their items, as they carry a context of their own.
  // ResetLimits1 is expected to have 0.
  const std::pair<const char*, Integer> contexts[] = {
      {"File1", 14}, {"Open1", 13}, {"New1", 169}, {"Save1", 16}, {"SaveAs1", 17}, {"Print1", 18},
      {"PrintSetup1", 19}, {"LoadLibrary1", 20}, {"LoadTextbook1", 192}, {"StandAlone1", 187},
      {"Exit1", 21}, {"Edit1", 23}, {"Undo1", 24}, {"Cut1", 25}, {"Copy1", 26}, {"Paste1", 27},
      {"Clear1", 28}, {"SelectAll1", 29}, {"Search1", 30}, {"Find1", 31}, {"Replace1", 32},
      {"Next1", 33}, {"Options1", 34}, {"VariableInformation1", 35}, {"FunctionInfo1", 36},
      {"UnitSystem1", 37}, {"StopCriteria1", 38}, {"DefaultInfo1", 39}, {"ShowDiagramToolBar", 197},
      {"Preferences1", 41}, {"Calculate1", 42}, {"ChecKFormat1", 43}, {"Solve1", 44},
      {"SolveTable1", 45}, {"UncertaintyPropagation1", 203}, {"UncertaintyPropagationTable1", 204},
      {"MinMax1", 46}, {"MinMaxTable1", 47}, {"UpdateGuesses1", 48}, {"ResetGuesses1", 49},
      {"ResetLimits1", 0}, {"Tables1", 50}, {"NewParametricTable1", 51}, {"AlterValues1", 52},
      {"InsertDeleteRuns1", 54}, {"InsertDeleteVars1", 55}, {"DeleteParametricTable1", 56},
      {"NewLookupTable1", 57}, {"OpenLookupTable1", 58}, {"SaveTable", 59},
      {"InsertDeleteLookupRows1", 60}, {"InsertDeleteLookupCols1", 61}, {"DeleteLookupTable1", 62},
      {"Plot1", 63}, {"NewPlotWindow1", 64}, {"OverlayPlot1", 65}, {"ModifyPlot1", 66},
      {"ModifyAxes1", 67}, {"ShowToolBar1", 236}, {"DeletePlotWindow1", 70}, {"PropertyPlot1", 71},
      {"CurveFit1", 72}, {"Window1", 77}, {"Tile1", 78}, {"Cascade1", 79}, {"Help1", 80},
      {"HelpIndex1", 81}, {"AboutZOV1", 83}};
  for (const auto& [name, context] : contexts) {
    const MenuEntry* e = FindMenuEntry(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->HelpContext, context) << name;
  }
}

// Only the commands whose work exists are built; every other one says so.
TEST(MenuTable, BuiltCommandsAreExactlyTheWorkingOnes) {
  // A menu item and the tool button for the same work are separate entries, so both names are
  // needed, as with Solve1 and SolveButton1.
  const std::set<std::string> built = {
      "PrintSetup1", "LoadLibrary1", "UnitSystem1", "StopCriteria1", "Preferences1", "UnitSystemButton1",
      "Exit1",  "Undo1",      "Redo1",       "Cut1",       "Copy1",      "Paste1",    "Clear1",
      "SelectAll1", "Find1",  "Replace1",    "Next1",      "Equations1", "Tile1",     "Cascade1",
      "AboutZOV1", "Cutbutton1", "CopyButton1", "PasteButton1", "doHiliteBtn", "EqnWindowButton1",
      "Open1", "New1", "Save1", "SaveAs1", "StandAlone1", "OpenButton", "SaveButton1",
      "ChecKFormat1", "Solve1", "SolveTable1", "SolveTableButton1", "MinMax1", "MinMaxTable1", "MinMaxButton1", "UncertaintyPropagation1", "UncertaintyPropagationTable1", "UpdateGuesses1", "ResetGuesses1", "ResetLimits1", "CheckButton1",
      "SolveButton1", "UpdateGuessesButton1", "Solution1", "SolnWindowButton1", "Warnings1", "UnitConversionInfo1", "CheckUnits",
      "VariableInformation1", "VariableInfo1", "FunctionInfo1", "FunctionInfo", "DefaultInfo1", "Constants1",
      "Residuals1", "ResidualsWindow1", "ResButton", "DebugWindow1", "Calculator1", "CalcButton",
      "InsertModifyArray1", "Print1", "Printbutton1", "CopyWHeaders", "CreateLaTEXreport1",
      "NewParametricTable1", "InsertDeleteVars1", "AlterValues1", "NewLookupTable1", "InsertDeleteRuns1", "InsertDeleteLookupRows1",
      "InsertDeleteLookupCols1", "DeleteParametricTable1", "DeleteLookupTable1", "ParametricTable1", "LookupTable1", "Arrays1",
      "IntegralTable1", "NewTableButton1", "ArraysButton", "ParametricWindowButton1", "IntegralButton",
      "LookupButton",
      "MakeMacro1", "MacroWindow1", "MacrowW", "PlayMacroButton",
      "SaveTable", "OpenLookupTable1", "StoreParametricTable1", "RetrieveParametricTable1", "LinearRegression1",
      "HelpIndex1", "HelpButton1", "ZOVManualAcrobat1", "NewFeatures1", "ZOVwebsite1",
      "ZOVInstantUpdate1", "LoadTextbook1", "HelpforExternalLibraries1", "PurgeUnused",
      "PlotWindows1", "ShowToolBar1", "PlotWindowButton", "AddPlotTextButton1",
      "XYPlot1", "ContourPlot1", "BarPlot1", "PolarPlot1", "OverlayPlot1", "ModifyPlot1", "NewPlotButton1",
      "OverlayPlotButton1", "ModifyAxes1", "DeletePlotWindow1", "CurveFit1",
      "PropertyPlot1", "PropertyPlotButton1",
      "ReportWindow1", "ReportButton", "FormattedEquations1", "FmtEqnsWindowButton1",
      "DiagramWindow1", "DiagramWindowButton1", "ShowDiagramToolBar", "ShowHideToolbars1"};
  for (const MenuEntry& e : MainMenuTable()) {
    // Submenus and hidden items are not skipped. NewPlotWindow1, a submenu, is not in the list and
    // so must not be marked built.
    if (e.Kind == MenuEntryKind::Separator || e.Kind == MenuEntryKind::TopMenu) continue;
    // Works in both directions: an entry marked built but not listed fails, and so does a listed
    // entry that is not marked.
    EXPECT_EQ(e.Built, built.count(e.ObjectName) == 1) << e.ObjectName;
  }
}

}  // namespace

namespace {

// The bullet of one menu in the README's "What ZOV does not do" section, its
// lines joined with single blanks.
std::string ReadmeBullet(const std::string& readme, const std::string& menu) {
  // The line breaks at both ends make the heading match as a whole line only.
  size_t section = readme.find("\n## What ZOV does not do\n");
  if (section == std::string::npos) return std::string();
  // The search starts one character on, as the section's own heading would otherwise be found as
  // its end. A deeper heading such as "### " does not end the section, and without a further "## "
  // heading it runs to the end of the file.
  size_t end = readme.find("\n## ", section + 1);
  std::string text = readme.substr(section, end == std::string::npos ? std::string::npos : end - section);
  // The colon closes the name, so a menu whose name merely begins with the one asked for is not
  // taken.
  size_t start = text.find("\n- " + menu + ":");
  if (start == std::string::npos) return std::string();
  size_t stop = start + 1;
  // Moves stop from line break to line break. The bullet ends before a line that starts with "-",
  // before an empty line, or with the section; an indented line belongs to it, even when a dash
  // follows the indent.
  for (;;) {
    size_t next = text.find('\n', stop);
    if (next == std::string::npos || next + 1 >= text.size() || text[next + 1] == '-' || text[next + 1] == '\n') {
      stop = next;
      break;
    }
    stop = next + 1;
  }
  // Both positions are offset by one because start is the line break before the dash. When stop is
  // npos the rest of the section is taken.
  std::string bullet = text.substr(start + 1, stop == std::string::npos ? std::string::npos : stop - start - 1);
  std::string joined;
  for (char c : bullet) {
    // A run of blanks and line breaks becomes one blank, so "Save\n  Table" is read as "Save
    // Table" and a command's name is found even where the README wraps it.
    if (c == '\n' || c == ' ') {
      if (!joined.empty() && joined.back() != ' ') joined += ' ';
    } else {
      joined += c;
    }
  }
  return joined;
}

// Every command that is not built is listed under its menu in the README's
// section of what ZOV does not do.
TEST(MenuTable, ReadmeListsEveryCommandThatIsNotBuilt) {
  // ZOV_SOURCE_DIR has to be defined by the build, as the folder that holds README.md.
  std::ifstream in(std::string(ZOV_SOURCE_DIR) + "/README.md", std::ios::binary);
  ASSERT_TRUE(in) << "README.md";
  std::stringstream all;
  all << in.rdbuf();
  const std::string readme = all.str();
  // Must match the ending of NotAvailableYetText exactly in length, as only its size is used to
  // cut the texts down to the name: "X is not available yet." leaves "X". With a text shorter than
  // this the subtraction would wrap round and erase would throw.
  const std::string suffix = " is not available yet.";

  // ReadmeBullet returns an empty string both for a missing section and for a missing bullet.
  // Checking the heading first gives one clear failure instead of one for each command.
  ASSERT_NE(readme.find("\n## What ZOV does not do\n"), std::string::npos);
  std::string bullet, menu;
  for (const MenuEntry& e : MainMenuTable()) {
    // Ending at the first button loses no menu item, because the test of the top menus holds the
    // tool bar to the end of the table.
    if (e.Kind == MenuEntryKind::ToolButton) break;
    if (e.Kind == MenuEntryKind::TopMenu) {
      // The name is taken from the message text and not from the raw caption, so the README has to
      // use the wording that message uses. Menu and bullet then stay in force for the entries up
      // to the next top menu.
      menu = NotAvailableYetText(e.Caption);
      menu.erase(menu.size() - suffix.size());
      bullet = ReadmeBullet(readme, menu);
      continue;
    }
    // Submenus only group other commands and need no mention; the items inside them are checked
    // one by one under the top menu. Hidden items that are not built are checked as well.
    if (e.Kind == MenuEntryKind::Separator || e.Kind == MenuEntryKind::Submenu || e.Built) continue;
    EXPECT_FALSE(bullet.empty()) << "no README line for " << menu;
    std::string name = NotAvailableYetText(e.Caption);
    name.erase(name.size() - suffix.size());
    // The name may stand anywhere in the menu's bullet, but its case and punctuation count.
    EXPECT_NE(bullet.find(name), std::string::npos) << menu << " > " << name;
  }
}

}  // namespace
