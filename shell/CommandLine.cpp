#include "shell/CommandLine.h"

#include <sys/stat.h>

#include "core/Separators.h"
#include "core/ServiceState.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "shell/CommandLineUsage.h"
#include "shell/ShellState.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks trimmed at both ends, case kept. Names are not cut: a cut path
// would name another file.
std::string TrimmedParameter(const std::string& parameter) {
  size_t first = 0, last = parameter.size();
  while (first < last && IsBlank(parameter[first])) ++first;
  while (last > first && IsBlank(parameter[last - 1])) --last;
  return parameter.substr(first, last - first);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }


bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "/" and a word, as a switch is written: a letter first, no further folder,
// no extension.
bool LooksLikeSwitch(const std::string& parameter) {
  const std::string word = TrimmedParameter(parameter);
  return word.size() >= 2 && word[0] == '/' && IsAsciiLetter(word[1]) &&
         word.find_first_of("/.", 1) == std::string::npos;
}

// Something of that name is there (a document at the top folder, however unlikely).
bool PathExists(const std::string& name) {
  struct stat info {};
  return ::stat(NativeSpelling(name).c_str(), &info) == 0;
}

// Something stands under exactly these bytes, a backslash taken as a
// character of the name.
bool ExistsAsGiven(const std::string& name) {
  struct stat info {};
  return ::lstat(Cp1252ToUtf8(name).c_str(), &info) == 0;
}

// The parameter as a name to show: quoted when it holds a blank or is empty.
std::string Shown(const std::string& parameter) {
  return parameter.empty() || parameter.find_first_of(" \t") != std::string::npos ? "\"" + parameter + "\""
                                                                                  : parameter;
}

}  // namespace

std::string CommandLineKey(const std::string& parameter) {
  std::string key = TrimmedParameter(parameter);
  if (key.size() > 255) key.resize(255);
  return Cp1252UpperCase(key);
}

Boolean IsCommandLineSwitch(const std::string& parameter) {
  const std::string key = CommandLineKey(parameter);
  return key == "/SOLVE" || key == "/SOLVETABLE" || key == "/HIDE" || key == "/NOSPLASH" || key == "/MULT";
}

Boolean IsFileIndexOption(const std::string& parameter) {
  const std::string key = CommandLineKey(parameter);
  // A slash first, as the option is written: "x1" and "a.b" are names.
  return key.size() >= 2 && key.size() <= 3 && key[0] == '/' && (IsDigit(key[1]) || key[1] == DecimalSeparator);
}

void ParseCommandLine(const std::vector<std::string>& params) {
  ShowStartBox = true;
  StartSolveMode = 0;
  StartHidden = false;
  MacroStart = false;
  CommandLineMacroFile.clear();
  CommandLineDocument.clear();

  bool switchSeen = false;
  std::string joined;  // the document parts, as given
  for (const std::string& parameter : params) {
    const std::string key = CommandLineKey(parameter);
    if (key == "/SOLVE") {
      StartSolveMode = 1;
      StartHidden = true;
      switchSeen = true;
    } else if (key == "/SOLVETABLE") {
      StartSolveMode = 2;
      switchSeen = true;
    } else if (IsMacroFileParameter(parameter)) {
      MacroStart = true;
      CommandLineMacroFile = parameter;
    } else if (key == "/HIDE") {
      StartHidden = true;
      switchSeen = true;
    } else if (key == "/NOSPLASH") {
      ShowStartBox = false;
      switchSeen = true;
    } else if (key == "/MULT") {
      switchSeen = true;
    } else if (IsFileIndexOption(parameter)) {
      // The distributable program's document index: read elsewhere.
    } else {
      CommandLineDocument = parameter;
      if (!joined.empty()) joined += ' ';
      joined += parameter;
    }
  }
  // A path with blanks that arrived split into several parameters. Only the
  // document parts are joined: a macro file or an index option never becomes
  // part of a document name.
  if (!params.empty() && !switchSeen && !joined.empty()) {
    CommandLineDocument = joined;
  }
}

Boolean CommandLineRunsUnattended(const std::vector<std::string>& params) {
  for (const std::string& parameter : params)
    if (IsUnattendedRunParameter(parameter)) return true;
  return false;
}

std::string BackslashNameRefusal(const std::string& name) {
  return "The file name " + name +
         " holds a backslash, which ZOV takes for a folder separator: it cannot open the file by that name.";
}

std::string CommandLineRefusal(const std::vector<std::string>& params) {
  std::string solveSwitch, macroFile;
  std::vector<std::string> documents;
  std::string joined;
  bool switchSeen = false;
  for (const std::string& parameter : params) {
    const std::string key = CommandLineKey(parameter);
    const std::string given = TrimmedParameter(parameter);
    if (key == "/SOLVE" || key == "/SOLVETABLE") {
      if (!solveSwitch.empty() && CommandLineKey(solveSwitch) != key)
        return solveSwitch + " and " + given + " cannot be given together: one run solves the model or its table.";
      solveSwitch = given;
      switchSeen = true;
    } else if (IsCommandLineSwitch(parameter)) {
      switchSeen = true;
    } else if (IsMacroFileParameter(parameter)) {
      if (!macroFile.empty())
        return "Two macro files were given, " + Shown(macroFile) + " and " + Shown(parameter) + ": one run plays one.";
      macroFile = parameter;
    } else if (IsFileIndexOption(parameter)) {
    } else if (LooksLikeSwitch(parameter) && !PathExists(parameter)) {
      return Shown(given) + " is no switch of ZOV (/SOLVE, /SOLVETABLE, /HIDE, /NOSPLASH, /MULT) and no file.";
    } else {
      documents.push_back(parameter);
      if (!joined.empty()) joined += ' ';
      joined += parameter;
    }
  }
  // A file whose own name holds a backslash is out of reach: the name would
  // reach another file, or none, and "not found" would be untrue.
  std::vector<std::string> names = switchSeen ? documents : std::vector<std::string>{joined};
  names.push_back(macroFile);
  for (const std::string& name : names)
    if (name.find('\\') != std::string::npos && ExistsAsGiven(name)) return BackslashNameRefusal(name);
  if (!solveSwitch.empty() && !macroFile.empty())
    return "The macro file " + Shown(macroFile) + " cannot be given with " + solveSwitch +
           ": the macro plays on the document given, and its SOLVE or SOLVETABLE solves it.";
  const bool unattended = !solveSwitch.empty() || !macroFile.empty();
  if (unattended && switchSeen && documents.size() > 1)
    return "One document is opened, and " + Shown(documents[0]) + " and " + Shown(documents[1]) +
           " were given (a name with blanks goes in quotes).";
  return std::string();
}

SmallInt ParseFileIndexOption(const std::vector<std::string>& params) {
  SmallInt result = 1;
  for (const std::string& parameter : params) {
    if (parameter.size() < 2 || parameter[0] != '/' || parameter[1] < '1' || parameter[1] > '9') continue;
    const std::string digits = parameter.substr(1, 3);
    size_t stop = std::string::npos;
    for (size_t i = 1; i < digits.size(); ++i) {
      if (!IsDigit(digits[i])) {
        stop = i;
        break;
      }
    }
    const std::string number = stop == std::string::npos ? digits : digits.substr(0, stop);
    int value = 0;
    for (char c : number) value = value * 10 + (c - '0');
    result = value >= 1 && value <= 100 ? static_cast<SmallInt>(value) : 1;
    if (stop != std::string::npos) break;
  }
  return result;
}
