#include "core/UiHost.h"
#include "macro/MacroFileCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "compiler/MainBlockVariable.h"
#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "documents/TableFiles.h"
#include "frontend/CompilePass.h"
#include "frontend/TableDirectives.h"
#include "macro/MacroArguments.h"
#include "macro/MacroCommandWords.h"
#include "macro/MacroPlotShared.h"
#include "macro/MacroHost.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "plots/PlotSaveNames.h"
#include "tables/TableStore.h"

std::function<std::string(const std::string& title, const std::string& defaultExt, const std::string& filter,
                          Integer filterIndex)>
    MacroSaveFileDialog;

namespace {

// ---- run state of the file commands ------------------------------------------------------

// The macro variables saved around OPEN: name and a copy of the record.
std::vector<std::pair<std::string, VariableRec>> savedVariables;

// GETNEXTFILE: the statements met in this run and the one search they share.
struct FileSearch {
  std::vector<std::string> Statements;
  std::vector<std::string> Matches;
  std::size_t Next = 0;
  bool Open = false;
};
FileSearch fileSearch;

// ---- small text helpers --------------------------------------------------------------------

std::string Upper(std::string_view text) { return Cp1252UpperCase(text); }

// The statement as written after its first count characters, leading blanks gone.
std::string After(const std::string& text, std::size_t count) {
  return count < text.size() ? TrimLeftText(text.substr(count)) : std::string();
}

// A name whose only "$" is its last character and which is a string variable
// of the main block stands for that variable's text.
std::string StringVariableOr(const std::string& name) {
  if (name.empty() || name.back() != '$' || name.find('$') != name.size() - 1) return name;
  std::string text;
  return MacroStringVariable(name, text) ? text : name;
}

// The first token: a quoted one runs to its closing quote (quotes kept; a
// doubled quote inside does not close it), any other to the first blank; so
// does a quoted one with more after its closing quote ('it's.ZOV' is one
// token, and no quoted name). text keeps the rest, leading blanks gone.
std::string TakeToken(std::string& text) {
  text = TrimLeftText(text);
  std::size_t end = 0;
  if (!text.empty() && text[0] == '\'') {
    end = text.find('\'', 1);
    while (end != std::string::npos && end + 1 < text.size() && text[end + 1] == '\'') end = text.find('\'', end + 2);
    end = end == std::string::npos ? text.size() : end + 1;
  }
  if (end < text.size() && text[end] != ' ' && text[end] != '\t') {
    end = text.find_first_of(" \t", end);
    if (end == std::string::npos) end = text.size();
  }
  std::string token = text.substr(0, end);
  text = TrimLeftText(text.substr(end));
  return token;
}

std::string WithoutEnclosingQuotes(const std::string& text) {
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return text.substr(1, text.size() - 2);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The quotes of the file names SAVE, DELETE and GETNEXTFILE read: a quoted
// name as every file command reads it; in any other name exactly two
// quotes, or none, are dropped (error 343 for another count).
bool RemoveFileNameQuotes(std::string& name) {
  if (!name.empty() && name[0] == '\'') return UnquoteFileArgument(name);
  const std::size_t quotes = std::count(name.begin(), name.end(), '\'');
  if (quotes != 0 && quotes != 2) {
    SetError(UnmatchedQuotesError, {""});
    return false;
  }
  name.erase(std::remove(name.begin(), name.end(), '\''), name.end());
  return true;
}

// An option of the save commands written as a word of its own: "/A" and the
// like. A word is the only place, since folder names begin with "/" too.
bool HasOptionWord(const std::string& text, char letter) {
  std::string rest = text;
  while (!TrimText(rest).empty()) {
    const std::string word = TakeToken(rest);
    if (word.size() == 2 && word[0] == '/' && Cp1252UpperCase(word[1]) == letter) return true;
  }
  return false;
}

// The variable of the main block of that name; nullptr when there is none.
VariableRec* MainVariable(const std::string& name) {
  const Integer n = FindMainVariable(name);
  return n > 0 ? BlockVariableAt(MainBlock, n) : nullptr;
}

// Adds a name to the run's macro variables once.
void ListMacroVariable(const std::string& name, Integer varNo) {
  for (const MacroSetVariable& entry : MacroRun.Variables)
    if (SameTextNoCase(entry.Name, name)) return;
  MacroRun.Variables.push_back({name, varNo});
}

// ---- OPEN's saved variables ----------------------------------------------------------------

void SaveMacroVariables() {
  savedVariables.clear();
  for (const MacroSetVariable& entry : MacroRun.Variables)
    if (const VariableRec* v = MainVariable(entry.Name)) savedVariables.emplace_back(entry.Name, *v);
}

void RestoreMacroVariables() {
  for (auto& [name, record] : savedVariables) {
    if (MainBlock == nullptr) continue;
    // A document that names the variable too (a saved document keeps its
    // variables) takes the macro's value, as an assignment after the OPEN
    // would give it; its own units and format stay.
    if (VariableRec* existing = MainVariable(name)) {
      if (SetMacroVariable(name, record.Value)) existing->isStringVar = record.isStringVar;
      continue;
    }
    const Integer n = FindOrAddMainVariable(name);
    VariableRec* v = n > 0 ? BlockVariableAt(MainBlock, n) : nullptr;
    if (v == nullptr) continue;
    // The new block's own bookkeeping (its hash key) stays; the values come back.
    const VariableString key = v->Key();
    *v = record;
    v->SetKey(key.view());
    // Listed again, or the new model's first compile takes the value away.
    ListMacroVariable(name, n);
  }
  savedVariables.clear();
}

}  // namespace

bool SaveCommandArguments(const char* keyword, Integer tableKind, MacroStatement& s, MacroSaveArguments& out) {
  out = MacroSaveArguments();
  std::string rest = s.Text;
  const std::string first = TakeToken(rest);
  if (!Upper(first).starts_with(keyword)) return false;
  if (tableKind >= 1 && tableKind <= 3) {
    std::string table = TakeToken(rest);
    if (!UnquoteFileArgument(table)) {
      s.Handled = true;
      return false;
    }
    // The named table is the one saved, never the current one in its place;
    // a kind without tables is said by the writer.
    if (MacroTableWindowExists(tableKind) && macro_words::SelectNamedTable(tableKind, table) < 1) {
      s.Handled = true;
      return false;
    }
  }
  s.Handled = true;
  std::string file = StringVariableOr(TakeToken(rest));
  const std::string command = Upper(first).substr(0, 30);
  if (!file.empty() && file[0] == '?') {
    std::string ext = "LKT";
    Integer filterIndex = 1;
    if (file.size() > 2 && file[1] == '.') {
      ext = Upper(file.substr(2, 3));
      filterIndex = ext == "CSV" ? 3 : ext == "LKT" ? 1 : ext == "TXT" ? 2 : ext == "DAT" ? 4 : 5;
    }
    file.clear();
    const std::string title = "Save " + (tableKind >= 1 && tableKind <= 3 ? TableKindName(tableKind).str() : "?");
    // Nobody answers a dialog in an unattended run: the statement fails. A
    // person who cancels it saves nothing, and that is no error.
    if (!Ui().PersonCanAnswer(Asking::Person) || !MacroSaveFileDialog) {
      SetError(UnattendedFileDialogError, {command});
      return false;
    }
    file = MacroSaveFileDialog(title, ext,
                               "ZOV Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV data files "
                               "(*.CSV)|*.CSV|DAT data files (*.DAT)|(*.DAT)|All types (*.*)|*.*",
                               filterIndex);
    if (file.empty()) return false;
    AddLibraryFolder(ExtractFileDir(file));
  } else if (!UnquoteFileArgument(file)) {
    return false;
  }
  out.FileName = file;
  if (out.FileName.size() <= 3) {
    SetError(NoSaveFileError, {command});
    return false;
  }
  out.Append = HasOptionWord(s.Text, 'A');
  out.Transpose = HasOptionWord(s.Text, 'T');
  out.Names = HasOptionWord(s.Text, 'N');
  out.LookupFormat = HasOptionWord(s.Text, 'E');
  return true;
}

void ApplySaveExtensionRules(MacroSaveArguments& a) {
  const std::string ext = Upper(ExtractFileExt(a.FileName));
  if (ext == ".CSV") a.Names = a.LookupFormat = false;
  if (ext == ".LKT") a.Transpose = a.Names = a.LookupFormat = a.Append = false;
  if (a.LookupFormat) a.Transpose = false;
}

namespace {

void SaveTableCommand(MacroStatement& s, const char* keyword, Integer kind, const char* logText, bool rules) {
  MacroSaveArguments a;
  if (!SaveCommandArguments(keyword, kind, s, a)) return;
  MacroLog(std::string(logText) + a.FileName, s);
  if (kind == TableKindParametric) a.FileName = ResolveNameArgument(a.FileName, std::string::npos);
  if (rules) ApplySaveExtensionRules(a);
  // The run reports the failure once, as it ends.
  WriteLookupFile(a.FileName, kind, false, a.Append, a.Transpose, a.Names, a.LookupFormat);
}

}  // namespace

// ---- the handlers --------------------------------------------------------------------------

void OpenMacroCommand(MacroStatement& s) {
  s.Handled = true;
  std::string name;
  if (!ResolveFileNameArgument(After(s.Text, 4), name)) return;
  SaveMacroVariables();
  std::vector<MacroSetVariable> held;
  held.swap(MacroRun.Variables);
  std::string native;
  if (!FileExistsOnPath(name, &native)) {
    // Nothing was opened: the model keeps the macro's variables, for the
    // run an ONERROR carries on.
    savedVariables.clear();
    MacroRun.Variables = std::move(held);
    SetFileNotFoundError(name);
    return;
  }
  MacroLog("Opening " + name, s);
  MacroHost().OpenDocument(NameOfFoundFile(name, native));
  RestoreMacroVariables();
}

void SaveSolMacroCommand(MacroStatement& s) {
  MacroSaveArguments a;
  if (!SaveCommandArguments("SAVESOL", 0, s, a)) return;
  MacroLog("Saving Solution Window to file " + a.FileName, s);
  if (!MacroHost().SaveSolution(a.FileName, a.Append) && ErrorNo <= 0)
    RaiseMacroError("The Solution window could not be saved to " + a.FileName + ".");
}

void SaveTableMacroCommand(MacroStatement& s) {
  SaveTableCommand(s, "SAVETABLE", TableKindParametric, "Saving Parametric Table to file ", true);
}

void SaveLookMacroCommand(MacroStatement& s) {
  SaveTableCommand(s, "SAVELOOK", TableKindLookup, "Saving Lookup Table to file ", true);
}

void SaveArrMacroCommand(MacroStatement& s) {
  SaveTableCommand(s, "SAVEARR", TableKindArrays, "Saving Arrays Table to file ", false);
}

void SaveIntMacroCommand(MacroStatement& s) {
  SaveTableCommand(s, "SAVEINT", TableKindIntegral, "Saving Integral Table to file ", false);
}

void ImportMacroCommand(MacroStatement& s) {
  s.Handled = true;
  MacroLog(s.Text, s);
  const std::size_t blank = s.Text.find(' ');
  const std::string rest = blank == std::string::npos ? std::string() : TrimLeftText(s.Text.substr(blank));
  ImportedNames imported;
  DoImportDirective(rest, true, &imported);
  for (const auto& [name, varNo] : imported) ListMacroVariable(name, varNo);
}

void ExportMacroCommand(MacroStatement& s) {
  MacroLog(s.Text, s);
  s.Handled = true;
  const std::size_t blank = s.Text.find(' ');
  const std::string rest = blank == std::string::npos ? std::string() : TrimLeftText(s.Text.substr(blank));
  CurrentBlock = MainBlock;
  DoExportDirectives(-1, {rest});
}

void SaveMacroCommand(MacroStatement& s) {
  std::string rest = s.Text;
  if (Upper(TakeToken(rest)) != "SAVE") return;
  s.Handled = true;
  std::string name = TakeToken(rest);
  bool typed = !name.empty();
  if (!name.empty() && name.back() == '$') {
    std::string text;
    if (MacroStringVariable(name, text)) {
      name = text;
      typed = false;
    }
  }
  if (name.empty()) {
    // The document's own name is a name, not a macro argument: its quotes are its own.
    name = MacroHost().DocumentFileName();
    // The log names the file saved.
    MacroLog(name.empty() ? std::string("Saving the untitled model") : "Saving " + name, s);
    if (name.empty()) {
      // Played from the Macro window the user is asked for a name (Save As);
      // nobody is there to ask in an unattended run, and nothing is saved.
      if (MacroRunning && Ui().PersonCanAnswer(Asking::Person))
        MacroHost().SaveDocument("");
      else
        SetError(UntitledSaveError);
      return;
    }
  } else {
    MacroLog("Saving " + name, s);
    if (!(typed ? RemoveFileNameQuotes(name) : UnquoteFileArgument(name))) return;
  }
  if (name.empty()) {
    SetError(NoSaveFileError, {"SAVE"});
    return;
  }
  // The writer names the file and the reason when it fails.
  MacroHost().SaveDocument(name);
}

void PasteMacroCommand(MacroStatement& s) {
  s.Handled = true;
  std::string rest = s.Text;
  TakeToken(rest);
  bool selected = false;
  // A kind named whose window does not exist.
  Integer missingKind = 0;
  MacroTableKind kind = MacroTableKind::Parametric;
  Integer row = 1, column = 1;
  while (!TrimText(rest).empty()) {
    std::string token = TakeToken(rest);
    if (!UnquoteFileArgument(token)) return;
    const std::string upper = Upper(token);
    if (upper == "PARAMETRIC" || upper == "LOOKUP") {
      const MacroTableKind k = upper == "PARAMETRIC" ? MacroTableKind::Parametric : MacroTableKind::Lookup;
      if (MacroHost().TableWindowExists(k)) {
        kind = k;
        selected = true;
      } else {
        missingKind = Integer(k);
      }
    } else if (const Integer n = selected ? macro_words::TableNumberByName(Integer(kind), token) : 0; n >= 1) {
      SelectMacroTable(Integer(kind), n);
    } else if (upper.size() > 1 && (upper[0] == 'R' || upper[0] == 'C') && IsDigit(upper[1])) {
      Integer value = 0;
      for (std::size_t i = 1; i < upper.size() && IsDigit(upper[i]) && value < 100000000; ++i)
        value = value * 10 + (upper[i] - '0');
      (upper[0] == 'R' ? row : column) = value;
    } else if (selected) {
      // A name no table has: pasting into the current table would change another table's data.
      macro_words::SetNoSuchTableError(Integer(kind), token);
      return;
    }
  }
  // A paste that goes nowhere fails: the run would look done with nothing pasted.
  if (!selected) {
    if (missingKind != 0) {
      SetError(NoTableError, {macro_words::KindWord(missingKind)});
    } else {
      ErrorText = "PASTE names no table to paste into: PASTE PARAMETRIC or PASTE LOOKUP, the table's name and the "
                  "first cell, as in PASTE PARAMETRIC 'Table 1' R1 C1.";
      SetError(ExplainedError);
    }
    return;
  }
  // A cell outside the table: the grid would take its nearest cell instead.
  const Integer rows = TableRows[Integer(kind)], columns = TableCols[Integer(kind)];
  if (row < 1 || row > rows || column < 1 || column > columns) {
    const TTableStore* store = TableStores[Integer(kind)];
    ErrorText = "PASTE names row " + std::to_string(row) + ", column " + std::to_string(column) + ", outside " +
                macro_words::KindWord(Integer(kind)) + " table " +
                MacroQuotedText(store != nullptr ? store->TableName.str() : std::string()) + " (" +
                std::to_string(std::max<Integer>(rows, 0)) + " rows, " + std::to_string(std::max<Integer>(columns, 0)) +
                " columns): nothing was pasted.";
    SetError(ExplainedError);
    return;
  }
  MacroLog(s.Text, s);
  if (!MacroHost().PasteIntoTable(kind, row, column) && ErrorNo <= 0) {
    ErrorText = "The clipboard holds no text to paste.";
    SetError(ExplainedError);
  }
}

void NewMacroCommand(MacroStatement& s) {
  if (TrimText(s.Upper) != "NEW") return;
  s.Handled = true;
  MacroLog(s.Text, s);
  MacroHost().NewDocument();
}

void DeleteMacroCommand(MacroStatement& s) {
  s.Handled = true;
  std::string name = StringVariableOr(After(s.Text, 7));
  if (!RemoveFileNameQuotes(name)) return;
  std::string native;
  // Only the file of exactly that name: one whose name differs in case is another file.
  if (name.empty() || !FileExistsWithSearch(name, &native) ||
      ExtractFileName(native) != NativeSpelling(ExtractFileName(name))) {
    MacroLog("Unable to delete file " + name + " because it was not found", s);
    return;
  }
  // Only a file: a folder of that name is not the user's file to remove.
  struct stat info {};
  if (lstat(native.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || ::unlink(native.c_str()) != 0) {
    MacroLog("Unable to delete file " + name, s);
    return;
  }
  MacroLog("Deleted file" + name, s);
}

void GetDirectoryMacroCommand(MacroStatement& s) {
  s.Handled = true;
  MacroLog(s.Text, s);
  const std::size_t equal = s.Text.find('=');
  const std::string name = equal == std::string::npos ? std::string() : TrimText(s.Text.substr(0, equal));
  if (name.find('$') == std::string::npos) {
    RaiseMacroError("Syntax error in the GetDirectory macro command");
    return;
  }
  const std::string folder = MacroHost().CurrentFolder();
  if (!SetMacroStringVariable(name, folder)) {
    RaiseMacroError("Syntax error in the GetDirectory macro command");
    return;
  }
  AddLibraryFolder(folder);
  MacroLog("Directory set to " + folder, s);
}

void SetDirectoryMacroCommand(MacroStatement& s) {
  s.Handled = true;
  MacroLog(s.Text, s);
  const std::string rest = TrimText(After(s.Text, 12));
  if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') {
    RaiseMacroError("Syntax error in the SetDirectory macro command");
    return;
  }
  std::string folder = StringVariableOr(TrimText(rest.substr(1, rest.size() - 2)));
  if (folder.empty()) folder = MacroHost().ProgramFolder();
  if (!UnquoteFileArgument(folder)) return;
  bool done = MacroHost().SetCurrentFolder(folder);
  if (!done) done = Upper(folder) == Upper(MacroHost().CurrentFolder());
  if (done) {
    MacroLog("Directory set to " + folder, s);
    AddLibraryFolder(folder);
    return;
  }
  PlaySoundNo(5);
  if (s.Log) RaiseMacroError("Attempt to set the directory to " + folder + " failed");
}

void LoadMacroCommand(MacroStatement& s) {
  const std::string upper = TrimLeftText(s.Upper);
  if (!upper.starts_with("LOAD") || upper.size() < 5 || (upper[4] != ' ' && upper[4] != '#')) return;
  const std::string rest = TrimLeftText(TrimLeftText(s.Text).substr(4));
  if (rest.empty() || rest[0] != '#') return;
  s.Handled = true;
  const std::string number = rest.substr(1);
  Integer n = 0;
  bool ok = !TrimText(number).empty();
  for (char c : TrimText(number)) {
    if (!IsDigit(c) || n > 1000000) {
      ok = false;
      break;
    }
    n = n * 10 + (c - '0');
  }
  if (!ok) {
    PlaySoundNo(ActiveFormatInfo.Sounds[4]);
    return;
  }
  if (MacroHost().IsDistributable()) {
    MacroRun.Variables.clear();
    MacroHost().OpenDistributableDocument(n);
    return;
  }
  ShowAlert(s.Text + " will load distributable file " + number + " when running a distributable program.", 4,
            false);
}

void GetNextFileMacroCommand(MacroStatement& s) {
  s.Handled = true;
  AddLibraryFolder(MacroHost().CurrentFolder());
  const std::string upper = Upper(TrimLeftText(s.Text));
  const std::string text = TrimLeftText(s.Text);
  const std::size_t at = upper.find("GETNEXTFILE");
  const bool known = std::find(fileSearch.Statements.begin(), fileSearch.Statements.end(), upper) !=
                     fileSearch.Statements.end();
  if (!known) fileSearch.Statements.push_back(upper);
  std::string head = TrimRightText(text.substr(0, at));
  if (head.size() > 30) head.resize(30);
  const std::string name = head.empty() ? std::string() : TrimText(head.substr(0, head.size() - 1));
  if (head.empty() || head.back() != '=' || name.find('$') == std::string::npos) {
    RaiseMacroError("Syntax error in the GetNextFile macro command");
    return;
  }
  std::string pattern = TrimText(text.substr(at + 11));
  if (!pattern.empty() && pattern.front() == '(') pattern.erase(0, 1);
  if (!pattern.empty() && pattern.back() == ')') pattern.pop_back();
  pattern = TrimText(pattern);
  if (!RemoveFileNameQuotes(pattern)) return;
  if (!known) {
    // A new search: the files of the pattern's folder that match its name part.
    fileSearch.Matches = ListFolder(ExtractFileDir(pattern), ExtractFileName(pattern), FileKind::File);
    fileSearch.Next = 0;
    fileSearch.Open = true;
  }
  std::string result = "done";
  if (fileSearch.Open && fileSearch.Next < fileSearch.Matches.size()) {
    result = fileSearch.Matches[fileSearch.Next++];
  } else {
    fileSearch.Open = false;
    fileSearch.Matches.clear();
  }
  if (!SetMacroStringVariable(name, result)) RaiseMacroError("Syntax error in the GetNextFile macro command");
}

void SavePlotMacroCommand(MacroStatement& s) {
  s.Handled = true;
  MacroLog(s.Text, s);
  std::string rest = After(s.Text, 8);
  std::string plot = TakeToken(rest);
  const bool quoted = !plot.empty() && plot[0] == '\'';
  if (!quoted) plot = StringVariableOr(plot);
  std::string file = StringVariableOr(TrimText(rest));
  if (!UnquoteFileArgument(file)) return;
  Integer number = quoted || (!plot.empty() && plot[0] >= '1' && plot[0] <= '9') ? PlotTabIndexOfArgument(plot) : -1;
  const Integer plots = Integer(MacroHost().PlotTabCaptions().size());
  // A plot given by caption that no tab has, or no plot at all.
  if (number < 0 || (!quoted && number == 0)) number = MacroHost().CurrentPlotNumber();
  if (number <= 0 || number > plots) {
    SetError(ItemNotFoundError, {"Plot " + WithoutEnclosingQuotes(plot)});
    return;
  }
  // A picture is written under the name given or not at all: never an SVG
  // picture under another kind's name, nor under another name.
  if (const std::string reason = UnwrittenPictureText(file); !reason.empty()) {
    SetNotSavedError(file, reason);
    return;
  }
  const PlotSaveKind kind = PlotSaveKindOf(file);
  const auto format = static_cast<MacroPictureFormat>(kind.doBMPorJPG);
  const Integer quality = format == MacroPictureFormat::Jpeg ? 99 : 0;
  if (!MacroHost().SavePlotPicture(number, file, format, quality) && ErrorNo <= 0)
    RaiseMacroError("The plot could not be saved to " + file + ".");
}

void MacroFileCommandsRunStart() {
  fileSearch = FileSearch();
  savedVariables.clear();
}

void MacroFileCommandsRunEnd() {
  fileSearch = FileSearch();
  savedVariables.clear();
}
