// The macro commands for tables, optimisation, variable settings, libraries,
// printing, Lookup tables and copying. Each is a handler of the dispatcher
// (macro/MacroInterpreter.h); the comment gives the dispatcher's row ("own
// test": the handler decides whether the statement is its own). The engine
// part of every command is here; what only the program's windows can do
// (follow a changed table, print, copy to the clipboard) goes through
// MacroCommandHooks(), which the program fills in and tests replace.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "macro/MacroInterpreter.h"

// ---- tables (MacroTableCommands.cpp) ----
void SolveTableMacroCommand(MacroStatement& s);   // 6  own test
void NewTableMacroCommand(MacroStatement& s);     // 16 own test
void AlterValMacroCommand(MacroStatement& s);     // 17 own test (ALTERVAL, ALTERVALUES)
void InsertRowMacroCommand(MacroStatement& s);    // 34 own test (INSERTLOOKUPROW, INSERTPARAMETRICROW)
void TableCellMacroStatement(MacroStatement& s);  // 44 own test (PARAMETRIC[...]=, LOOKUP[...]=)

// ---- optimisation and uncertainty (MacroAnalysisCommands.cpp) ----
void MinMaxMacroCommand(MacroStatement& s);       // 51 own test
void UncertaintyMacroCommand(MacroStatement& s);  // 52 own test
// The min/max search takes at most this many independent variables.
constexpr Integer MaxMacroIndependents = 20;

// ---- variable settings (MacroSettingsCommands.cpp) ----
void VarInfoMacroCommand(MacroStatement& s);      // 18 own test
void DefVarInfoMacroCommand(MacroStatement& s);   // 19 own test
void UpdateGuessMacroCommand(MacroStatement& s);  // 26 own test
void ResetGuessMacroCommand(MacroStatement& s);   // 27 own test
void ResetMacroCommand(MacroStatement& s);        // 28 own test
void StopCritMacroCommand(MacroStatement& s);     // 30 own test

// ---- libraries and printing (MacroPrintCommands.cpp) ----
void LoadLibraryMacroCommand(MacroStatement& s);  // 20 own test (LOADLIBRARY, LOADLIB)
void PrintMacroCommand(MacroStatement& s);        // 21 own test
void PrintSetupMacroCommand(MacroStatement& s);   // 29 own test
// "Merge name  /n", the line File > Merge records.
void MergeMacroCommand(MacroStatement& s);

// ---- Lookup tables and copying (MacroLookupCommands.cpp) ----
void LookupColInfoMacroCommand(MacroStatement& s);  // 23 own test
void NewLookupMacroCommand(MacroStatement& s);      // 31 own test
void DeleteLookupMacroCommand(MacroStatement& s);   // 32 own test
void InsertLookupColMacroCommand(MacroStatement& s);  // 33 own test
void ClearLookupColMacroCommand(MacroStatement& s);   // 35 own test
void OpenLookupMacroCommand(MacroStatement& s);     // 36 own test
void CopyMacroCommand(MacroStatement& s);           // 45 own test

// ---- what the program's windows do for these commands ----

// What PRINT prints, in order.
enum class MacroPrintKind { Diagram, Equations, Formatted, Solution, Residuals, Table, Plot };
struct MacroPrintItem {
  MacroPrintKind Kind = MacroPrintKind::Equations;
  Integer TableKind = 0;  // Table: 1..4
  Integer Number = 0;     // Table: the table (1-based); Plot: the plot (1-based)
};

// PRINTSETUP's settings; each only when the statement named it.
struct MacroPrintSetup {
  bool HasPrinter = false;
  std::string Printer;  // empty: the default printer
  bool HasOrientation = false;
  bool Landscape = false;
  bool HasCopies = false;
  Integer Copies = 1;
};

// What COPY copies.
enum class MacroCopyKind { Table, Equations, Solution, Plot, Diagram };
struct MacroCopyRequest {
  MacroCopyKind Kind = MacroCopyKind::Table;
  Integer TableKind = 0;            // Table: 1..4, the table current in its store
  Integer Top = 1, Left = 1, Bottom = 1, Right = 1;  // Table: the cells
  bool Headers = false;             // Table: column names and units too (/H)
  Integer SelStart = 0, SelEnd = 0; // Equations: characters [SelStart, SelEnd)
  Integer Plot = 0;                 // Plot: 1-based
};

struct TMacroCommandHooks {
  // The tables of a kind changed (made, filled, deleted, solved): its window
  // follows the store (made, refreshed or closed); show brings it forward.
  std::function<void(Integer kind, bool show)> TablesChanged;
  // Before a table solve, a min/max or an uncertainty run: the windows that
  // show the old solution are put away.
  std::function<void()> BeforeSolve;
  // One print job of the items on the current printer, a PDF printer writing
  // pdfPath. The failure text, empty when the job was printed.
  std::function<std::string(const std::string& title, const std::string& pdfPath,
                            const std::vector<MacroPrintItem>& items)>
      PrintJob;
  std::function<void(const MacroPrintSetup& setup)> PrintSetup;
  // The Equations window's text (the main block's equations as the editor holds them).
  std::function<std::string()> EquationsText;
  // Copies to the clipboard; false when there was nothing to copy.
  std::function<bool(const MacroCopyRequest& request)> Copy;
  // Loads a library file (File > Load Library of that file).
  std::function<void(const std::string& path)> LoadLibrary;
  // The file dialog of OPENLOOKUP ?: title, default extension, filter,
  // filter preselected from 1; the chosen file, empty when cancelled.
  std::function<std::string(const std::string& title, const std::string& ext, const std::string& filter,
                            Integer filterIndex)>
      OpenFileDialog;
  // Merges a model file into the Equations window at the caret position.
  std::function<bool(const std::string& path, Integer caret)> Merge;
};

// The installed hooks (all empty until the program fills them in).
TMacroCommandHooks& MacroCommandHooks();
