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
