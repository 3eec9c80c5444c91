// What the buttons of a diagram window do, as far as the engine decides it:
// the calculate button's plan over the main window's commands, the macro
// link's file name and arguments, the radio-group and check-box lines of an
// inputs file, the place boxes and object names of the button dialogs. The
// window and the main window hand in what they own as functions.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

// ---- the calculation a calculate button starts ----

// Set while a command runs for a calculate button of the diagram.
extern Boolean FromDiagram;
// Set while that command is to ask no questions (the button's "Skip
// confirmations"): a Min/Max runs on its stored set-up, a table on its
// stored run range.
extern Boolean SkipConfirmations;

// Set while a load button applies an inputs file: the check boxes and radio
// groups it changes start no recalculation each.
extern Boolean DiagramInputsLoading;

// Table modes of SolveTableFromButton.
enum class CalcTableMode { Plain, MinMax, Uncertainty };

// The main window's side of a calculate button.
struct CalcButtonCommands {
  std::function<void()> Solve, SolveTable, MinMax, MinMaxTable, Uncertainty, UncertaintyTable;
  // Makes tab n (1-based) the current table.
  std::function<void(Integer)> SelectTable;
  // Solves the current table's runs without a dialog; false when the table
  // window went away meanwhile.
  std::function<Boolean(CalcTableMode)> SolveTableFromButton;
  // After the run: the window in front again, the shown and hidden windows.
  std::function<void()> AfterRun;
};

// The tabs a table action works on: tab tableID, or every tab when it is 0
// or names no tab.
std::vector<Integer> CalcButtonTabs(Integer tableID, Integer tabCount);

// Runs calculate action tag (0 Solve, 1 Solve Table, 2 Min/Max, 3 Min/Max
// Table, 4 Uncertainty, 5 Uncertainty Table) over the tabs of the Parametric
// table. FromDiagram and SkipConfirmations are set for the run,
// DiagramCalcButtonRun while the table solver runs a plain or uncertainty
// table for the button; all are cleared on every path. A table action without
// a table sets and shows error 361 and skips AfterRun. The tab loops stop at
// the first error.
void DoCalcButtonSolve(const CalcButtonCommands& commands, Integer tag, Integer tableID, Boolean skip);

// ---- macro links ----

struct MacroLinkCall {
  std::string FileName;                // up to and including ".ZMF", upper case
  std::vector<std::string> Arguments;  // in order; variables given as their values
  Integer Error = 0;                   // 0, 625 (no ".ZMF") or 16 (a parenthesis)
  std::string BadChar;                 // the parenthesis of error 16
};
// Reads a macro link's text ("TEST.ZMF 12, X[1,2];Y"): the whole text upper
// case, the file name through ".ZMF", then arguments ended by a blank or by
// the list separator outside square brackets. An argument naming a variable
// of the main program is passed as its value in its display format.
MacroLinkCall ParseMacroLink(std::string_view text);

// Plays a macro link: message 625 without ".ZMF", 374 for a missing file,
// 16 for a parenthesis in the arguments; each of these starts nothing.
// Otherwise run(file, arguments) with MacroStart set, cleared afterwards
// also when run throws. The current folder is kept.
using MacroLinkRunner = std::function<void(const std::string& fileName, const std::vector<std::string>& args)>;
void PlayMacroLink(std::string_view text, const MacroLinkRunner& run);

// ---- the inputs file's control lines ----

// "//RGn=index" for every radio group, then "//CBn=0|1" for every check box,
// n the 1-based position in its list.
std::vector<std::string> InputsControlLines(const TDiagramLists& lists);
// Applies the "//RG" and "//CB" lines of a read file (its first line is not
// looked at): the k-th "//RG" line sets the k-th radio group, the k-th
// "//CB" line the k-th check box; a value that is not a whole number leaves
// its control, lines beyond the controls are ignored. True when a control
// changed.
Boolean ApplyInputsControlLines(TDiagramLists& lists, const std::vector<std::string>& lines);
// The inputs file proposed for a document: its name with ".VAR" in place of
// ".ZOV" (found without regard to case; the rest keeps its spelling); empty
// for a document without ".ZOV".
std::string ProposedInputsFileName(std::string_view documentName);

// ---- the button dialogs ----

// A place or size box: a whole number in 16 bits, blanks around it allowed.
// False for an empty box, a gap or letter, or a number beyond 16 bits.
Boolean ReadPlaceBox(std::string_view text, Integer& value);
// An object name splits into its base and bracket part ("PUMP[3]": "PUMP",
// "[3]"). False for a name with "." or one ending in "]" without "[".
Boolean SplitObjectName(std::string_view name, std::string& base, std::string& bracket);
// The name a dialog shows for a left property variable: "PUMP.LEFT[3]" gives
// "PUMP[3]", "PUMP.LEFT" gives "PUMP"; empty otherwise.
std::string ObjectNameOfLeftVariable(std::string_view variableName);
// The status bar's description of a button (" Solve ", " Run " + target...).
std::string ButtonStatusText(const TPlotButton& button);
