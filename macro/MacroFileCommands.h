// The macro commands that open, save, delete and walk files, set the current
// folder, paste into tables, save plots as pictures and hand data exchange to
// the $IMPORT and $EXPORT directives, and SAVE and NEW of the model. Each is a
// handler of the dispatcher (macro/MacroInterpreter.h); the comment gives the
// dispatcher's row and its test, which has passed when the handler runs
// ("own test": the handler decides).
#pragma once

#include "macro/MacroInterpreter.h"

void OpenMacroCommand(MacroStatement& s);         // 1  begins with "OPEN "
void SaveSolMacroCommand(MacroStatement& s);      // 8  own test
void SaveTableMacroCommand(MacroStatement& s);    // 9  own test
void SaveLookMacroCommand(MacroStatement& s);     // 10 own test
void SaveArrMacroCommand(MacroStatement& s);      // 11 own test
void SaveIntMacroCommand(MacroStatement& s);      // 12 own test
void ImportMacroCommand(MacroStatement& s);       // 13 "IMPORT" or "$IMPORT", keyword end
void ExportMacroCommand(MacroStatement& s);       // 14 "EXPORT" keyword end, or begins with "$EXPORT"
void SaveMacroCommand(MacroStatement& s);         // 22 own test
void PasteMacroCommand(MacroStatement& s);        // 24 first word "PASTE"
void NewMacroCommand(MacroStatement& s);          // 25 own test
void DeleteMacroCommand(MacroStatement& s);       // 56 begins with "DELETE "
void GetDirectoryMacroCommand(MacroStatement& s); // 57 contains "GETDIRECTORY"
void SetDirectoryMacroCommand(MacroStatement& s); // 59 begins with "SETDIRECTORY("
void LoadMacroCommand(MacroStatement& s);         // 64 own test
void GetNextFileMacroCommand(MacroStatement& s);  // 65 contains "GETNEXTFILE"
void SavePlotMacroCommand(MacroStatement& s);     // 67 begins with "SAVEPLOT "

// Called by the interpreter at the start and at the end of every run: the
// GETNEXTFILE search and the macro variables saved around OPEN live per run.
void MacroFileCommandsRunStart();
void MacroFileCommandsRunEnd();

// ---- the save commands' arguments -----------------------------------------------------------

#include <functional>
#include <string>

// What a save statement names: the file and the options /A, /T, /N and /E.
struct MacroSaveArguments {
  std::string FileName;
  bool Append = false, Transpose = false, Names = false, LookupFormat = false;
};
// Parses SAVESOL, SAVETABLE, SAVELOOK, SAVEARR or SAVEINT (keyword; tableKind
// 1..3 selects the named tab of its window first, 0 none): false when the
// statement is not this command, or when nothing is to be saved: a "?"
// dialog a person cancelled (no error), one nobody can answer (error
// UnattendedFileDialogError), no file name (NoSaveFileError) or a quoted
// table name that is not one (UnmatchedQuotesError). The statement is taken
// once the keyword matched.
bool SaveCommandArguments(const char* keyword, Integer tableKind, MacroStatement& s, MacroSaveArguments& out);
// The table files' rules: ".CSV" clears /N and /E, ".LKT" all four, /E clears /T.
void ApplySaveExtensionRules(MacroSaveArguments& a);
// The save dialog of a "?" file name (title, default extension, filter,
// filter preselected from 1); the chosen name, empty when cancelled. The
// program installs it; unattended runs never call it.
extern std::function<std::string(const std::string& title, const std::string& defaultExt, const std::string& filter,
                                 Integer filterIndex)>
    MacroSaveFileDialog;
