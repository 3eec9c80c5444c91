// The dispatcher: the 69 rows in their order. A later row never sees a
// statement an earlier row took, so the order is part of the language
// ("SOLVETABLE" before "SOLVE", every statement with "=" before IF).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/RunOutcome.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "frontend/CompilePass.h"
#include "macro/MacroArguments.h"
#include "macro/MacroFileCommands.h"
#include "macro/MacroHost.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroPlotCommands.h"
#include "macro/MacroStatements.h"
#include "macro/MacroTableCommands.h"
#include "macro/OfficeAutomation.h"
#include "shell/OptionsRules.h"
#include "solver/ResidualCheck.h"
#include "solver/SolverState.h"

namespace {

using Row = MacroDispatchRow;

// The keyword must be given in capitals, since it is compared with the upper-cased copy of the
// statement.
bool Begins(const MacroStatement& s, std::string_view keyword) { return s.Upper.starts_with(keyword); }

// The keyword followed by nothing, a blank, "{" or "//".
bool Keyword(const MacroStatement& s, std::string_view keyword) {
  // The end test keeps a short keyword from taking a longer one: "SOLVETABLE" begins with "SOLVE",
  // but the "T" after it makes SolveTest fail.
  return Begins(s, keyword) && AtMacroKeywordEnd(s.Upper, keyword.size());
}

// The first token of the statement (blanks, ":", ";", "=" and the list
// separator end it), upper-cased.
std::string FirstToken(const MacroStatement& s) {
  // The splitter removes the token from the string it is given, so it works on a copy and the
  // statement stays whole for later rows.
  std::string text = s.Text;
  std::string token;
  SplitNextToken(text, token);
  return AsciiUpperText(token);
}

// ---- handlers tested by the dispatcher itself ----

void OnError(MacroStatement& s) {
  s.Handled = true;
  MacroLog(s.Text, s);
  // OnErrorTest has matched "ONERROR", so its seven characters can be cut off. "ONERROR GOTO 100"
  // leaves "GOTO 100", and four more characters off leave the label 100.
  const std::string rest = TrimLeftText(std::string_view(s.Upper).substr(7));
  if (!rest.starts_with("GOTO")) return;
  Integer label = 0;
  // A label that is no whole number leaves the earlier one in force, and no error is raised.
  if (TryShortStrToInt(TrimText(std::string_view(rest).substr(4)), label)) MacroRun.OnErrorLabel = label;
}

void Units(MacroStatement& s) {
  s.Handled = true;
  // UnitsTest guarantees the five letters and a blank after them, so the cut stays within the
  // text. The words come from Text and keep the case they were typed in.
  const std::string words = s.Text.substr(5);
  MacroLog("Setting the Unit Sytem to " + words, s);
  const std::vector<std::string> unknown = ApplyUnitsMacroWords(words, ActiveUnitInfo);
  if (unknown.empty()) return;
  // Ignored as ever, but not unsaid: the unit system the line names is not set.
  RunOutcome().Tell(OutcomeKind::Warning,
                    "UNITS changed nothing for " + ListedText(unknown) +
                        (unknown.size() == 1 ? ", which is no word of its own" : ", which are no words of its own") +
                        "; its words are C, F, K, R, KPA, PSIA, BAR, ATM, MASS, MOLAR, RAD, DEG, PA, MPA, J and KJ.",
                    Asking::Program);
}

void Quit(MacroStatement& s) {
  s.Handled = true;
  MacroLog("Quitting", s);
  // While MacroRunning is set the statement is only logged and marked handled; the host is not
  // told to exit and the run is not stopped.
  if (MacroRunning) return;
  MacroHost().Exit();
  AbortFlag = true;
  // The program is ending: no ONERROR takes the run back to its work, and
  // nothing after QUIT runs. The run did what it was asked: no error.
  MacroRun.StopRequested = true;
  MacroRun.QuitRequested = true;
}

void Solve(MacroStatement& s) {
  s.Handled = true;
  MacroLog("Solving " + MacroHost().DocumentFileName(), s);
  MacroHost().Solve();
  // The macro must not go on as if its values were a solution.
  SolveFailed();
}

void Clear(MacroStatement& s) {
  s.Handled = true;
  CompilePass(false, true);
}

void Stop(MacroStatement& s) {
  s.Handled = true;
  // A stop, as the Stop button's: no ONERROR takes the run on.
  RequestMacroStop();
}

// ---- the dispatcher's tests ----

bool OpenTest(const MacroStatement& s) { return Begins(s, "OPEN "); }
bool OnErrorTest(const MacroStatement& s) { return Keyword(s, "ONERROR"); }
// The blank belongs to the test: "ASSIGNED=3" does not match and goes on to the "=" row.
bool AssignTest(const MacroStatement& s) { return Begins(s, "ASSIGN "); }
bool UnitsTest(const MacroStatement& s) { return Begins(s, "UNITS "); }
bool QuitTest(const MacroStatement& s) { return Keyword(s, "QUIT"); }
bool SolveTest(const MacroStatement& s) { return Keyword(s, "SOLVE"); }
bool ImportTest(const MacroStatement& s) { return Keyword(s, "IMPORT") || Keyword(s, "$IMPORT"); }
bool ExportTest(const MacroStatement& s) { return Keyword(s, "EXPORT") || Begins(s, "$EXPORT"); }
// The whole statement must be the one word, so "CLEARLOOKUPCOL" passes on to its own row further
// down.
bool ClearTest(const MacroStatement& s) { return TrimText(s.Upper) == "CLEAR"; }
// "=" ends a token too, so "PASTE=3" passes this test and is offered to the PASTE handler ahead of
// the "=" row. CHECK and PAUSE behave alike.
bool PasteTest(const MacroStatement& s) { return FirstToken(s) == "PASTE"; }
bool CheckTest(const MacroStatement& s) { return FirstToken(s) == "CHECK"; }
bool PauseTest(const MacroStatement& s) { return FirstToken(s) == "PAUSE"; }
bool DeleteTest(const MacroStatement& s) { return Begins(s, "DELETE "); }
// The word may stand anywhere, as on the right of "D$=GETDIRECTORY". This row must stay above the
// "=" row, or the assignment handler would be offered such a statement first.
bool GetDirectoryTest(const MacroStatement& s) { return s.Upper.find("GETDIRECTORY") != std::string::npos; }
// Looks at the full Text, so an "=" beyond the part held in Upper counts, as does one inside
// quotes or in a condition. "IF X=1" therefore reaches the assignment handler first, and gets to
// the IF row only if that handler leaves Handled false.
bool EqualsTest(const MacroStatement& s) { return s.Text.find('=') != std::string::npos; }
bool SetDirectoryTest(const MacroStatement& s) { return Begins(s, "SETDIRECTORY("); }
bool CallTest(const MacroStatement& s) { return s.Upper.find("CALL ") != std::string::npos; }
// The length is tested first so that the third character exists. It must be a blank or "(", which
// keeps names such as "IFX" out.
bool IfTest(const MacroStatement& s) {
  return s.Upper.size() > 2 && Begins(s, "IF") && (s.Upper[2] == ' ' || s.Upper[2] == '(');
}
bool GotoTest(const MacroStatement& s) {
  // The spelling in two words counts only when "GOTO " appears nowhere else in the statement.
  return Begins(s, "GOTO ") || (s.Upper.find("GOTO ") == std::string::npos && Begins(s, "GO TO "));
}
bool BeepTest(const MacroStatement& s) { return Keyword(s, "BEEP"); }
// Unlike GETDIRECTORY, this row and MESSAGEDIALOG come after the "=" row, so a statement that
// assigns their result is offered to the assignment handler first.
bool GetNextFileTest(const MacroStatement& s) { return s.Upper.find("GETNEXTFILE") != std::string::npos; }
bool MessageDialogTest(const MacroStatement& s) { return s.Upper.find("MESSAGEDIALOG") != std::string::npos; }
bool SavePlotTest(const MacroStatement& s) { return Begins(s, "SAVEPLOT "); }
bool LogTest(const MacroStatement& s) { return Begins(s, "LOG "); }
bool StopTest(const MacroStatement& s) { return s.Upper == "STOP"; }

// A null test means that the handler is called for every statement that gets this far, an empty
// one included. It must recognise its own keyword, set Handled only then, and otherwise return
// without side effects, as MinMaxMacroCommand does with a failed parse. The quoted words are not
// compared in the dispatch loop, so changing one does not change what a row accepts. The array
// size must follow the number of rows: too small does not compile, too large leaves rows with a
// null handler, which the loop would call.
constexpr std::array<Row, 69> Table = {{
    {1, "OPEN", OpenTest, OpenMacroCommand},
    {2, "ONERROR", OnErrorTest, OnError},
    {3, "ASSIGN", AssignTest, AssignMacroStatement},
    {4, "UNITS", UnitsTest, Units},
    {5, "QUIT", QuitTest, Quit},
    {6, "SOLVETABLE", nullptr, SolveTableMacroCommand},
    {7, "SOLVE", SolveTest, Solve},
    {8, "SAVESOL", nullptr, SaveSolMacroCommand},
    {9, "SAVETABLE", nullptr, SaveTableMacroCommand},
    {10, "SAVELOOK", nullptr, SaveLookMacroCommand},
    {11, "SAVEARR", nullptr, SaveArrMacroCommand},
    {12, "SAVEINT", nullptr, SaveIntMacroCommand},
    {13, "IMPORT", ImportTest, ImportMacroCommand},
    {14, "EXPORT", ExportTest, ExportMacroCommand},
    {15, "CLEAR", ClearTest, Clear},
    {16, "NEWTABLE", nullptr, NewTableMacroCommand},
    {17, "ALTERVAL", nullptr, AlterValMacroCommand},
    {18, "VARINFO", nullptr, VarInfoMacroCommand},
    {19, "DEFVARINFO", nullptr, DefVarInfoMacroCommand},
    {20, "LOADLIBRARY", nullptr, LoadLibraryMacroCommand},
    {21, "PRINT", nullptr, PrintMacroCommand},
    {22, "SAVE", nullptr, SaveMacroCommand},
    {23, "LOOKUPCOLINFO", nullptr, LookupColInfoMacroCommand},
    {24, "PASTE", PasteTest, PasteMacroCommand},
    {25, "NEW", nullptr, NewMacroCommand},
    {26, "UPDATEGUESS", nullptr, UpdateGuessMacroCommand},
    {27, "RESETGUESS", nullptr, ResetGuessMacroCommand},
    {28, "RESET", nullptr, ResetMacroCommand},
    {29, "PRINTSETUP", nullptr, PrintSetupMacroCommand},
    {30, "STOPCRIT", nullptr, StopCritMacroCommand},
    {31, "NEWLOOKUP", nullptr, NewLookupMacroCommand},
    {32, "DELETELOOKUP", nullptr, DeleteLookupMacroCommand},
    {33, "INSERTLOOKUPCOL", nullptr, InsertLookupColMacroCommand},
    {34, "INSERTLOOKUPROW|INSERTPARAMETRICROW", nullptr, InsertRowMacroCommand},
    {35, "CLEARLOOKUPCOL", nullptr, ClearLookupColMacroCommand},
    {36, "OPENLOOKUP", nullptr, OpenLookupMacroCommand},
    {37, "NEWPLOT|NEWXYPLOT|OVERLAYPLOT|DUPLICATEPLOT|RENAMEPLOT", nullptr, PlotCurveMacroCommand},
    {38, "NEWCONTOURPLOT", nullptr, NewContourPlotMacroCommand},
    {39, "MODIFYAXIS", nullptr, ModifyAxisMacroCommand},
    {40, "MODIFYPLOT", nullptr, ModifyPlotMacroCommand},
    {41, "PROPPLOT", nullptr, PropPlotMacroCommand},
    {42, "ADDPLOTTEXT", nullptr, AddPlotTextMacroCommand},
    {43, "DELETEPLOT", nullptr, DeletePlotMacroCommand},
    {44, "PARAMETRIC[|LOOKUP[", nullptr, TableCellMacroStatement},
    {45, "COPY", nullptr, CopyMacroCommand},
    {46, "SHOW|SHOWWINDOW", nullptr, ShowWindowMacroCommand},
    {47, "HIDE|HIDEWINDOW", nullptr, HideWindowMacroCommand},
    {48, "WORD.", nullptr, WordMacroCommand},
    {49, "EXCEL.", nullptr, ExcelMacroCommand},
    {50, "MATLAB.", nullptr, MatlabMacroCommand},
    {51, "MINIMIZE|MAXIMIZE|MINIMIZETABLE|MAXIMIZETABLE", nullptr, MinMaxMacroCommand},
    {52, "UNCERTAINTY", nullptr, UncertaintyMacroCommand},
    {53, "CHECK", CheckTest, CheckMacroStatement},
    {54, "RUN", nullptr, RunProgramMacroCommand},
    {55, "PAUSE", PauseTest, PauseMacroStatement},
    {56, "DELETE", DeleteTest, DeleteMacroCommand},
    {57, "GETDIRECTORY", GetDirectoryTest, GetDirectoryMacroCommand},
    {58, "=", EqualsTest, AssignmentMacroStatement},
    {59, "SETDIRECTORY(", SetDirectoryTest, SetDirectoryMacroCommand},
    {60, "CALL", CallTest, AssignmentMacroStatement},
    {61, "IF", IfTest, IfMacroStatement},
    {62, "GOTO", GotoTest, GotoMacroStatement},
    {63, "BEEP", BeepTest, BeepMacroStatement},
    {64, "LOAD", nullptr, LoadMacroCommand},
    {65, "GETNEXTFILE", GetNextFileTest, GetNextFileMacroCommand},
    {66, "MESSAGEDIALOG", MessageDialogTest, MessageDialogMacroStatement},
    {67, "SAVEPLOT", SavePlotTest, SavePlotMacroCommand},
    {68, "LOG", LogTest, LogMacroStatement},
    {69, "STOP", StopTest, Stop},
}};

}  // namespace

std::span<const MacroDispatchRow> MacroDispatchTable() { return Table; }

// Offers one statement to the rows in order until a handler sets Handled; that flag, not a passed
// test, ends the search. Pending messages are processed first, so that a stop among them shows in
// ErrorNo before any work begins.
void ExecuteMacroStatement(const std::string& statement, bool log) {
  MacroHost().ProcessMessages();
  // Stop pressed meanwhile: the statement does not start.
  if (ErrorNo > 0) return;
  MacroStatement s;
  s.Text = TrimLeftText(statement);
  // The tests on Upper see only the first 255 bytes, while handlers still get the full Text.
  // Upper-casing only ASCII letters keeps byte positions equal in both, which lets a handler cut
  // Text by the length of a keyword matched in Upper.
  s.Upper = AsciiUpperText(std::string_view(s.Text).substr(0, 255));
  s.Log = log;
  for (const Row& row : Table) {
    if (row.Test == nullptr || row.Test(s)) row.Handler(s);
    // A handler may decline even after its test passed; the statement then goes on to the next
    // row.
    if (!s.Handled) continue;
    // The count covers statements that ended without an error. IF and GOTO are left out,
    // recognised by their handler and not by row number, so moving a row does not upset this.
    if (ErrorNo <= 0 && row.Handler != IfMacroStatement && row.Handler != GotoMacroStatement)
      ++MacroRun.StatementsDone;
    return;
  }
  // An empty statement that no row took is passed over silently; other text is reported as
  // unrecognized.
  if (!s.Text.empty()) SetError(UnrecognizedMacroCommandError, {s.Text});
}
