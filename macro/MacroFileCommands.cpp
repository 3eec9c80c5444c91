// Until the file commands are in, each takes its statement and says so.
#include "macro/MacroFileCommands.h"

#include <string>

#include "core/ErrorState.h"
#include "macro/MacroArguments.h"

namespace {

void NotYet(MacroStatement& s, const char* keyword) {
  s.Handled = true;
  RaiseNotAvailable(keyword);
}

bool FirstWordStarts(const MacroStatement& s, std::string_view keyword) {
  return FirstMacroWord(s.Upper).starts_with(keyword);
}

}  // namespace

void OpenMacroCommand(MacroStatement& s) { NotYet(s, "OPEN"); }
void SaveSolMacroCommand(MacroStatement& s) {
  if (FirstWordStarts(s, "SAVESOL")) NotYet(s, "SAVESOL");
}
void SaveTableMacroCommand(MacroStatement& s) {
  if (FirstWordStarts(s, "SAVETABLE")) NotYet(s, "SAVETABLE");
}
void SaveLookMacroCommand(MacroStatement& s) {
  if (FirstWordStarts(s, "SAVELOOK")) NotYet(s, "SAVELOOK");
}
void SaveArrMacroCommand(MacroStatement& s) {
  if (FirstWordStarts(s, "SAVEARR")) NotYet(s, "SAVEARR");
}
void SaveIntMacroCommand(MacroStatement& s) {
  if (FirstWordStarts(s, "SAVEINT")) NotYet(s, "SAVEINT");
}
void ImportMacroCommand(MacroStatement& s) { NotYet(s, "IMPORT"); }
void ExportMacroCommand(MacroStatement& s) { NotYet(s, "EXPORT"); }
void SaveMacroCommand(MacroStatement& s) {
  if (FirstMacroWord(s.Upper) == "SAVE") NotYet(s, "SAVE");
}
void PasteMacroCommand(MacroStatement& s) { NotYet(s, "PASTE"); }
void NewMacroCommand(MacroStatement& s) {
  if (FirstMacroWord(s.Upper) == "NEW") NotYet(s, "NEW");
}
void DeleteMacroCommand(MacroStatement& s) { NotYet(s, "DELETE"); }
void GetDirectoryMacroCommand(MacroStatement& s) { NotYet(s, "GETDIRECTORY"); }
void SetDirectoryMacroCommand(MacroStatement& s) { NotYet(s, "SETDIRECTORY"); }
void LoadMacroCommand(MacroStatement& s) {
  const std::string& u = s.Upper;
  if (u.size() < 5 || !u.starts_with("LOAD") || (u[4] != ' ' && u[4] != '#')) return;
  const std::size_t p = u.find_first_not_of(' ', 4);
  if (p != std::string::npos && u[p] == '#') NotYet(s, "LOAD");
}
void GetNextFileMacroCommand(MacroStatement& s) { NotYet(s, "GETNEXTFILE"); }
void SavePlotMacroCommand(MacroStatement& s) { NotYet(s, "SAVEPLOT"); }

void MacroFileCommandsRunStart() {}
void MacroFileCommandsRunEnd() {}
