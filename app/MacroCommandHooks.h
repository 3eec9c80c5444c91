// Fills in the hooks of the macro commands (macro/MacroTableCommands.h) with
// the program's windows: table windows follow their stores, PRINT runs one
// job on the program's printer, COPY copies from the windows.
#pragma once

void InstallMacroCommandHooks();
void RemoveMacroCommandHooks();
