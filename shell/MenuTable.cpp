/*
 * Holds the menu bar and the tool bar as one ordered list of rows. Small builder functions fill a
 * MenuEntry for each kind of row, BuildTable lists the rows in display order, and MainMenuTable
 * keeps the single copy that FindMenuEntry searches. The rows store bare pointers to their texts
 * and copy nothing, so each text must live as long as the table; string literals do. Nothing here
 * runs a command: a row only names its handler.
 */
#include "shell/MenuTable.h"

#include <cstring>

namespace {

// For the built argument of the builders. The rows of the table all pass Y; N is used by Submenu
// alone.
constexpr Boolean Y = true, N = false;    // built
// For the busy argument, which comes right after built. Both pairs are plain Boolean, so the
// compiler accepts them in the wrong order: "B, Y" in place of "Y, B" goes unnoticed, and "NB, Y"
// would turn a built command without a busy test into an unbuilt one with it.
constexpr Boolean B = true, NB = false;   // busy test

// A menu of the bar. Built is set because the menu has no command of its own that could be
// missing; shortcut, hint, subsystem and busy test keep the defaults of MenuEntry. Level 0 is
// shared with the tool buttons, so the Kind, not the Level, tells the two apart.
MenuEntry Top(const char* name, const char* caption, Integer context, const char* handler) {
  MenuEntry e;
  e.Kind = MenuEntryKind::TopMenu;
  e.Level = 0;
  e.ObjectName = name;
  e.Caption = caption;
  e.Handler = handler;
  e.HelpContext = context;
  e.Built = true;
  return e;
}

// A command of a menu, and the base that Submenu and Hidden start from. The two numbers around the
// handler are unrelated: Print1 has 18 twice, first as its help context and then as its subsystem.
// A context of 0 means that the item has no help page. The level comes last and is 1 unless given,
// so only the items of a submenu spell it out, as XYPlot1 does with "Y, NB, 2".
MenuEntry Item(const char* name, const char* caption, const char* shortcut, Integer context,
               const char* handler, Byte subsystem, Boolean built, Boolean busy, Byte level = 1) {
  MenuEntry e;
  e.Kind = MenuEntryKind::Item;
  e.Level = level;
  e.ObjectName = name;
  e.Caption = caption;
  e.Shortcut = shortcut;
  e.Handler = handler;
  e.HelpContext = context;
  e.Subsystem = subsystem;
  e.Built = built;
  e.BusyTest = busy;
  return e;
}

// A dividing line. Its ObjectName stays "", which is why FindMenuEntry must refuse an empty name.
// Built is set so that the line does not pass for a command still to be done. A line inside a
// submenu would need level 2; those in the table all use 1.
MenuEntry Separator(Byte level = 1) {
  MenuEntry e;
  e.Kind = MenuEntryKind::Separator;
  e.Level = level;
  e.Built = true;
  return e;
}

// The row that opens a submenu; the Level 2 rows right after it are its items. It is an Item at
// level 1 without a shortcut. Built is false here, unlike for a top menu or a separator, so a
// false Built alone does not mark a missing command: look at the Kind first.
MenuEntry Submenu(const char* name, const char* caption, Integer context, const char* handler,
                  Byte subsystem) {
  MenuEntry e = Item(name, caption, "", context, handler, subsystem, N, NB);
  e.Kind = MenuEntryKind::Submenu;
  return e;
}

// An action that exists for its shortcut. Help context 0 and no busy test are fixed here, so a
// hidden action that needs either has to have it set after the call or through a new parameter. It
// still stands among the rows of a menu: ShowHideToolbars1 follows Cascade1 in the Windows menu.
MenuEntry Hidden(const char* name, const char* caption, const char* shortcut, const char* handler,
                 Byte subsystem, Boolean built) {
  MenuEntry e = Item(name, caption, shortcut, 0, handler, subsystem, built, NB);
  // Replaces the kind that Item has set; the other fields stay as Item filled them.
  e.Kind = MenuEntryKind::HiddenItem;
  return e;
}

// A tool button: its hint is also its caption (the only text it has), except
// the Play Macro button, which has a caption and no hint.
MenuEntry Button(const char* name, const char* hint, const char* handler, Byte subsystem,
                 Boolean built, Boolean busy, const char* caption = nullptr) {
  MenuEntry e;
  e.Kind = MenuEntryKind::ToolButton;
  e.Level = 0;
  e.ObjectName = name;
  // Only a null caption falls back to the hint; an empty string would be kept as it is. OpenButton
  // passes none and gets "Open" for both, while PlayMacroButton passes "" and "Play Macro" and so
  // keeps an empty hint.
  e.Caption = caption ? caption : hint;
  e.Hint = hint;
  e.Handler = handler;
  e.Subsystem = subsystem;
  e.Built = built;
  e.BusyTest = busy;
  return e;
}

// The order of the rows is the structure, since no row names its parent. An item belongs to the
// last top menu above it, and a Level 2 item to the last submenu above it. Under Plot1,
// NewPlotWindow1 opens a submenu, XYPlot1 to PolarPlot1 fill it at level 2, and OverlayPlot1 at
// level 1 is back in the Plots menu. Moving a row can therefore move it to another menu. The tool
// buttons come after the last menu, in their order on the bar.
std::vector<MenuEntry> BuildTable() {
  // A command may have two rows, tied only by the same handler text: Open1 and OpenButton both
  // give "Open1Click", 9, Y, B. A change to the built or busy value of one has to be made in the
  // other by hand. A handler cannot be worked out from the object name either: DebugWindow1 uses
  // "ShowDebugWindow". Each shortcut stands in one row only, and a new one must be unused as well,
  // because Qt treats a key shared by two active actions as ambiguous and triggers neither.
  return {
      // ---- File ----
      Top("File1", "&File", 14, "File1Click"),
      Item("Open1", "Open", "Ctrl+O", 13, "Open1Click", 9, Y, B),
      Item("New1", "New", "Ctrl+N", 169, "New1Click", 9, Y, B),
      Separator(),
      Item("Save1", "Save", "Ctrl+S", 16, "Save1Click", 9, Y, B),
      Item("SaveAs1", "Save As...", "Ctrl+Shift+S", 17, "SaveAs1Click", 9, Y, B),
      Separator(),
      Item("Print1", "Print", "Ctrl+P", 18, "Print1Click", 18, Y, B),
      Item("PrintSetup1", "Print Setup", "", 19, "PrintSetup1Click", 18, Y, B),
      Separator(),
      Item("LoadLibrary1", "Load Library", "", 20, "LoadLibrary1Click", 3, Y, B),
      Item("LoadTextbook1", "Load Textbook", "", 192, "LoadTextbook1Click", 10, Y, B),
      Separator(),
      Item("StandAlone1", "Make Distributable Program", "", 187, "StandAlone1Click", 9, Y, B),
      Item("MakeMacro1", "Open or Create Macro File", "", 0, "MakeMacro1Click", 19, Y, NB),
      Separator(),
      Item("CreateLaTEXreport1", "Create LaTeX/PDF Report", "", 0, "CreateLaTEXreport1Click", 18, Y, B),
      Separator(),
      Item("Exit1", "Exit", "Ctrl+Q", 21, "Exit1Click", 10, Y, NB),

      // ---- Edit ----
      Top("Edit1", "&Edit", 23, "Edit1Click"),
      Item("Undo1", "&Undo", "Ctrl+Z", 24, "Undo1Click", 11, Y, NB),
      Item("Redo1", "&Redo", "Ctrl+Shift+Z", 0, "Redo1Click", 11, Y, NB),
      Separator(),
      Item("Cut1", "C&ut", "Ctrl+X", 25, "Cut1Click", 11, Y, B),
      Item("Copy1", "&Copy", "Ctrl+C", 26, "Copy1Click", 11, Y, B),
      Item("CopyWHeaders", "Copy Table with Headers", "Ctrl+H", 0, "CopyWHeadersClick", 13, Y, B),
      Item("Paste1", "&Paste", "Ctrl+V", 27, "Paste1Click", 11, Y, B),
      Item("Clear1", "&Delete", "", 28, "Clear1Click", 11, Y, NB),
      Separator(),
      Item("SelectAll1", "&Select All", "Ctrl+A", 29, "SelectAll1Click", 10, Y, NB),
      Separator(),
      Item("InsertModifyArray1", "Array Editor", "Ctrl+Alt+A", 0, "InsertModifyArray1Click", 11, Y, NB),

      // ---- Search ----
      Top("Search1", "&Search", 30, "Search1Click"),
      Item("Find1", "Find", "F10", 31, "Find1Click", 11, Y, NB),
      Item("Replace1", "Replace", "F11", 32, "Replace1Click", 11, Y, NB),
      Item("Next1", "Find Next", "F12", 33, "Next1Click", 11, Y, NB),

      // ---- Options ----
      Top("Options1", "&Options", 34, "Options1Click"),
      Item("VariableInformation1", "Variable Info", "F9", 35, "VariableInformation1Click", 12, Y, B),
      Item("FunctionInfo1", "Function Info", "Ctrl+Alt+F", 36, "FunctionInfo1Click", 12, Y, B),
      Separator(),
      Item("UnitSystem1", "Unit System", "Ctrl+Alt+U", 37, "UnitSystem1Click", 10, Y, B),
      Item("UnitConversionInfo1", "Unit Conversion Info", "", 0, "UnitConversionInfo1Click", 5, Y, B),
      Item("StopCriteria1", "Stop Criteria", "Ctrl+Alt+S", 38, "StopCriteria1Click", 10, Y, B),
      Item("DefaultInfo1", "Default Info", "", 39, "DefaultInfo1Click", 12, Y, B),
      Item("Constants1", "Constants", "", 0, "Constants1Click", 12, Y, B),
      Item("PurgeUnused", "Purge Unused Variables", "", 0, "PurgeUnusedClick", 10, Y, NB),
      Separator(),
      Item("ShowDiagramToolBar", "Show Diagram &Tool Bar", "", 197, "ShowDiagramToolBarClick", 17, Y, NB),
      Item("Preferences1", "Preferences", "", 41, "Preferences1Click", 10, Y, B),

      // ---- Calculate ----
      Top("Calculate1", "&Calculate", 42, "Calculate1Click"),
      Item("ChecKFormat1", "Check/Format", "Ctrl+K", 43, "CheckFormat1Click", 10, Y, B),
      Item("CheckUnits", "Check Units", "F8", 0, "CheckUnitsClick", 11, Y, B),
      Separator(),
      Item("Solve1", "Solve", "F2", 44, "Solve1Click", 11, Y, B),
      Item("SolveTable1", "Solve Table", "F3", 45, "SolveTable1Click", 13, Y, B),
      Item("MinMax1", "Min/Max", "F4", 46, "MinMax1Click", 14, Y, B),
      Item("MinMaxTable1", "Min/Max Table", "F5", 47, "MinMaxTable1Click", 14, Y, B),
      Item("UncertaintyPropagation1", "Uncertainty Propagation", "F6", 203, "UncertaintyPropagation1Click", 14,
           Y, B),
      Item("UncertaintyPropagationTable1", "Uncertainty Propagation Table", "F7", 204,
           "UncertaintyPropagationTable1Click", 14, Y, B),
      Separator(),
      Item("UpdateGuesses1", "Update Guesses", "Ctrl+G", 48, "UpdateGuesses1Click", 10, Y, B),
      Item("ResetGuesses1", "Reset Guesses", "", 49, "ResetGuesses1Click", 10, Y, B),
      Item("ResetLimits1", "Reset Limits", "", 0, "ResetLimits1Click", 10, Y, B),

      // ---- Tables ----
      Top("Tables1", "&Tables", 50, "Tables1Click"),
      Item("NewParametricTable1", "New Parametric Table", "", 51, "NewParametricTable1Click", 13, Y, B),
      Item("AlterValues1", "Alter Values", "", 52, "AlterValues1Click", 13, Y, B),
      Item("InsertDeleteRuns1", "Insert/Delete Runs", "", 54, "InsertDeleteRuns1Click", 13, Y, B),
      Item("InsertDeleteVars1", "Insert/Delete Vars", "", 55, "InsertDeleteVars1Click", 13, Y, B),
      Item("DeleteParametricTable1", "Delete Parametric Table", "", 56, "DeleteParametricTable1Click", 13, Y, B),
      Item("StoreParametricTable1", "Store Parametric Table", "", 0, "StoreParametricTable1Click", 13, Y, B),
      Item("RetrieveParametricTable1", "Retrieve Parametic Table", "", 0, "RetrieveParametricTable1Click", 13, Y,
           B),
      Separator(),
      Item("NewLookupTable1", "New Lookup Table", "", 57, "NewLookupTable1Click", 13, Y, B),
      Item("OpenLookupTable1", "Open Lookup Table", "", 58, "OpenLookupTable1Click", 13, Y, B),
      Item("SaveTable", "Save Table", "", 59, "SaveTableClick", 13, Y, B),
      Item("InsertDeleteLookupRows1", "Insert/Delete Lookup Rows", "", 60, "InsertDeleteLookupRows1Click", 13, Y,
           B),
      Item("InsertDeleteLookupCols1", "Insert/Delete Lookup Cols", "", 61, "InsertDeleteLookupCols1Click", 13, Y,
           B),
      Item("DeleteLookupTable1", "Delete Lookup Table", "", 62, "DeleteLookupTable1Click", 13, Y, B),
      Separator(),
      Item("LinearRegression1", "Linear Regression", "", 0, "LinearRegression1Click", 14, Y, B),

      // ---- Plots ----
      Top("Plot1", "&Plots", 63, "Plot1Click"),
      Submenu("NewPlotWindow1", "New Plot Window", 64, "NewPlotWindow1Click", 15),
      Item("XYPlot1", "X-Y Plot", "", 0, "XYPlot1Click", 15, Y, NB, 2),
      Item("ContourPlot1", "X-Y-Z Plot", "", 0, "ContourPlot1Click", 16, Y, NB, 2),
      Item("BarPlot1", "Bar Plot", "", 0, "BarPlot1Click", 15, Y, NB, 2),
      Item("PolarPlot1", "Polar Plot", "", 0, "PolarPlot1Click", 15, Y, NB, 2),
      Item("OverlayPlot1", "Overlay Plot", "", 65, "OverlayPlot1Click", 15, Y, B),
      Item("ModifyPlot1", "Modify Plot", "", 66, "ModifyPlot1Click", 15, Y, B),
      Item("ModifyAxes1", "Modify Axes", "", 67, "ModifyAxes1Click", 15, Y, B),
      Item("ShowToolBar1", "Show &Tool Bar", "", 236, "ShowToolBar1Click", 15, Y, B),
      Item("DeletePlotWindow1", "Delete Plot Window", "", 70, "DeletePlotWindow1Click", 15, Y, B),
      Separator(),
      Item("PropertyPlot1", "Property Plot", "", 71, "PropertyPlot1Click", 16, Y, B),
      Item("CurveFit1", "Curve Fit", "", 72, "CurveFit1Click", 16, Y, B),

      // ---- Windows ----
      Top("Window1", "&Windows", 77, "Window1Click"),
      Item("Equations1", "Equations", "Ctrl+E", 0, "Equations1Click", 10, Y, NB),
      Item("FormattedEquations1", "Formatted Equations", "Ctrl+F", 0, "FormattedEquations1Click", 18, Y, NB),
      Item("Solution1", "Solution", "Ctrl+U", 0, "Solution1Click", 11, Y, NB),
      // Ctrl+R has always opened the Residuals window: the item that shows it carries the key.
      Item("Residuals1", "Computational Flow", "", 0, "Residuals1Click", 11, Y, NB),
      Item("ResidualsWindow1", "Residuals", "Ctrl+R", 0, "ResidualsWindow1Click", 11, Y, NB),
      Item("ParametricTable1", "Parametric Tables", "Ctrl+T", 0, "ParametricTable1Click", 13, Y, NB),
      Item("LookupTable1", "Lookup Tables", "Ctrl+L", 0, "LookupTable1Click", 13, Y, NB),
      Item("Arrays1", "Arrays", "Ctrl+Y", 0, "Arrays1Click", 13, Y, NB),
      Item("IntegralTable1", "Integral Tables", "Ctrl+I", 0, "IntegralTable1Click", 13, Y, NB),
      Item("PlotWindows1", "Plot Windows", "Ctrl+Alt+1", 0, "PlotWindows1Click", 15, Y, NB),
      Item("DiagramWindow1", "Diagram Window", "Ctrl+D", 0, "DiagramWindow1Click", 17, Y, NB),
      Item("DebugWindow1", "Debug Window", "Ctrl+B", 0, "ShowDebugWindow", 11, Y, NB),
      Item("ReportWindow1", "Report Window", "Ctrl+Shift+R", 0, "ReportWindow1Click", 18, Y, NB),
      Item("MacroWindow1", "Macro Window", "Ctrl+M", 0, "MacroWindow1Click", 19, Y, NB),
      Item("Calculator1", "Calculator", "Ctrl+Shift+C", 0, "Calculator1Click", 11, Y, NB),
      Item("Warnings1", "Warnings", "", 0, "Warnings1Click", 11, Y, NB),
      Separator(),
      Item("Tile1", "Tile", "", 78, "Tile1Click", 10, Y, NB),
      Item("Cascade1", "Cascade", "", 79, "Cascade1Click", 10, Y, NB),
      Hidden("ShowHideToolbars1", "Show/Hide Diagram Tool Bars", "Ctrl+Shift+D", "ShowHideToolbars1Click", 17, Y),

      // ---- Help ----
      Top("Help1", "&Help", 80, "Help1Click"),
      Item("HelpIndex1", "Help Index", "", 81, "HelpIndex1Click", 11, Y, NB),
      Item("ZOVManualAcrobat1", "ZOV Manual", "", 0, "ZOVManualAcrobat1Click", 10, Y, NB),
      Separator(),
      Item("HelpforExternalLibraries1", "Help for External Libraries", "", 0, "doHelpforLibraryRoutines", 3, Y, NB),
      Item("NewFeatures1", "New Features", "", 0, "NewFeatures1Click", 10, Y, NB),
      Separator(),
      Item("ZOVwebsite1", "ZOV Web Site", "", 0, "ZOVwebsite1Click", 10, Y, NB),
      Item("ZOVInstantUpdate1", "Check for New Version", "", 0, "ZOVInstantUpdate1Click", 10, Y, NB),
      Separator(),
      Item("AboutZOV1", "About ZOV", "", 83, "AboutZOV1Click", 10, Y, NB),

      // ---- tool bar ----
      Button("OpenButton", "Open", "Open1Click", 9, Y, B),
      Button("SaveButton1", "Save file", "Save1Click", 9, Y, B),
      Button("Printbutton1", "Print", "Print1Click", 18, Y, B),
      Button("Cutbutton1", "Cut", "Cut1Click", 11, Y, B),
      Button("CopyButton1", "Copy", "Copy1Click", 11, Y, B),
      Button("PasteButton1", "Paste", "Paste1Click", 11, Y, B),
      Button("doHiliteBtn", "Hilite text", "doHiliteBtnClick", 11, Y, NB),
      Button("VariableInfo1", "Variable Info", "VariableInformation1Click", 12, Y, B),
      Button("FunctionInfo", "Function Info", "FunctionInfo1Click", 12, Y, B),
      Button("UnitSystemButton1", "Unit System", "UnitSystem1Click", 10, Y, B),
      Button("CheckButton1", "Check Equations", "CheckFormat1Click", 10, Y, B),
      Button("SolveButton1", "Solve", "Solve1Click", 11, Y, B),
      Button("SolveTableButton1", "Solve Table", "SolveTable1Click", 13, Y, B),
      Button("MinMaxButton1", "Min/Max", "MinMax1Click", 14, Y, B),
      Button("UpdateGuessesButton1", "Update Guesses", "UpdateGuesses1Click", 10, Y, B),
      Button("NewTableButton1", "New Parametric Table", "NewParametricTable1Click", 13, Y, B),
      Button("NewPlotButton1", "New Plot Window", "NewPlotWindow1Click", 15, Y, B),
      Button("OverlayPlotButton1", "Overlay Plot", "OverlayPlot1Click", 15, Y, B),
      Button("AddPlotTextButton1", "Show/Hide Tool Bar", "ShowToolBar1Click", 15, Y, B),
      Button("PropertyPlotButton1", "Property Plot", "PropertyPlot1Click", 16, Y, B),
      Button("EqnWindowButton1", "Equations Window", "Equations1Click", 10, Y, NB),
      Button("FmtEqnsWindowButton1", "Formatted Equations", "FormattedEquations1Click", 18, Y, NB),
      Button("SolnWindowButton1", "Solution Window", "Solution1Click", 11, Y, NB),
      Button("ResButton", "Computational Flow Window", "Residuals1Click", 11, Y, NB),
      Button("ArraysButton", "Arrays Table", "Arrays1Click", 13, Y, NB),
      Button("ParametricWindowButton1", "Parametric Table", "ParametricWindowButton1Click", 13, Y, NB),
      Button("IntegralButton", "Integral Table", "IntegralTable1Click", 13, Y, NB),
      Button("PlotWindowButton", "Plot Window", "PlotWindowButtonClick", 15, Y, NB),
      Button("LookupButton", "Lookup Table", "LookupButtonClick", 13, Y, NB),
      Button("DiagramWindowButton1", "Diagram Window", "DiagramWindowButton1Click", 17, Y, NB),
      Button("ReportButton", "Report Window", "ReportWindow1Click", 18, Y, NB),
      Button("MacrowW", "Macro Window", "MacrowWClick", 19, Y, NB),
      Button("HelpButton1", "Help Index", "HelpIndex1Click", 11, Y, NB),
      Button("CalcButton", "Calculator", "Calculator1Click", 11, Y, NB),
      Button("PlayMacroButton", "", "PlayMacroButtonClick", 19, Y, NB, "Play Macro"),
  };
}

}  // namespace

const std::vector<MenuEntry>& MainMenuTable() {
  // Built at the first call and once only, even with several threads, as the language guarantees
  // for a local static; a call made while other globals are being set up works too. The vector is
  // const and never grows, so references and pointers to its rows stay good until the program
  // ends.
  static const std::vector<MenuEntry> table = BuildTable();
  return table;
}

// Goes through the rows in order and compares whole names, case included: "ChecKFormat1" is found
// only with its capital K, and "CheckFormat1" gives nullptr although the handler is spelled that
// way. The search covers menu rows and tool buttons alike, so a new row needs a name of its own;
// with two the same, the later one could not be reached. The result points into the table and is
// not the caller's to delete.
const MenuEntry* FindMenuEntry(const char* objectName) {
  // strcmp must not be given a null pointer, and an empty name would match the first separator,
  // the one below New1, instead of counting as unknown.
  if (!objectName || !*objectName) return nullptr;
  for (const MenuEntry& e : MainMenuTable())
    if (std::strcmp(e.ObjectName, objectName) == 0) return &e;
  return nullptr;
}
