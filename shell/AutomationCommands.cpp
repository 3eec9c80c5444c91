#include "shell/AutomationCommands.h"

#include <algorithm>

#include "core/TextUtils.h"
#include "platform/CodePage1252.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Letters of text that are all capitals (and at least one letter).
bool AllCapitals(std::string_view text) {
  bool letter = false;
  for (char c : text) {
    if (Cp1252UpperCase(c) != Cp1252LowerCase(c)) {
      letter = true;
      if (c != Cp1252UpperCase(c)) return false;
    }
  }
  return letter;
}

// A file argument given in quotes, single or double, stands for the name
// between them; quotes inside a name belong to it.
std::string WithoutArgumentQuotes(const std::string& argument) {
  if (argument.size() >= 2 && (argument.front() == '\'' || argument.front() == '"') &&
      argument.back() == argument.front())
    return argument.substr(1, argument.size() - 2);
  return argument;
}

}  // namespace

AutomationCommand ParseAutomationRequest(const std::string& line) {
  AutomationCommand command;
  std::string text = line;
  std::string second;
  bool request = false;
  if (StartsWithWordAndBlank(TrimLeftText(text), "REQUEST")) {
    request = true;
    text = TrimLeftText(text).substr(7);
    // The item ends at the first tab after its own text.
    std::string item = TrimLeftText(text);
    const std::size_t tab = item.find('\t');
    if (tab != std::string::npos) {
      second = TrimText(std::string_view(item).substr(tab + 1));
      item.resize(tab);
    }
    text = item;
  }
  text = TrimText(text);
  if (text.empty()) return command;

  if (text[0] == '[') {
    if (text.size() < 2 || text.back() != ']') {
      command.Kind = AutomationCommandKind::Malformed;
      return command;
    }
    command.Kind = AutomationCommandKind::MacroLine;
    command.Argument = text.substr(1, text.size() - 2);
    return command;
  }

  std::size_t blank = 0;
  while (blank < text.size() && !IsBlank(text[blank])) ++blank;
  command.Word = Cp1252UpperCase(std::string_view(text).substr(0, blank));
  const std::string argument = blank < text.size() ? TrimText(std::string_view(text).substr(blank)) : std::string();

  if (command.Word == "PLAY") {
    command.Kind = AutomationCommandKind::Play;
    command.Argument = WithoutArgumentQuotes(request && argument.empty() ? second : argument);
  } else if (command.Word == "SOLVE") {
    command.Kind = AutomationCommandKind::Solve;
  } else if (command.Word == "QUIT") {
    command.Kind = AutomationCommandKind::Quit;
  } else if (command.Word == "ABORT") {
    command.Kind = AutomationCommandKind::Abort;
  } else if (command.Word == "RUN") {
    command.Kind = AutomationCommandKind::Run;
    command.Argument = WithoutArgumentQuotes(request ? second : argument);
  }
  return command;
}

std::string AutomationTextFileName(const std::string& fileName) {
  const std::size_t sep = fileName.find_last_of("\\/");
  const std::size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const std::size_t dot = fileName.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot >= nameStart;
  const std::string_view extension =
      hasExtension ? std::string_view(fileName).substr(dot + 1) : std::string_view();
  const bool capitals = AllCapitals(extension);
  // Only a final ".zov" is the document's own extension: "notes.zov.txt" and
  // "data.zovx" are other files, whose text goes beside them, never over a
  // neighbour's name.
  if (hasExtension && Cp1252UpperCase(extension) == "ZOV")
    return fileName.substr(0, dot) + (capitals ? ".TXT" : ".txt");
  return fileName + (capitals ? ".TXT" : ".txt");
}
