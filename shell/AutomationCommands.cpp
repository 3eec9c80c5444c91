#include "shell/AutomationCommands.h"

#include "core/TextUtils.h"
#include "platform/CodePage1252.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool StartsWithWord(const std::string& text, const char* word) {
  std::size_t n = 0;
  while (word[n] != 0) ++n;
  if (text.size() <= n || !IsBlank(text[n])) return false;
  return Cp1252UpperCase(std::string_view(text).substr(0, n)) == word;
}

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

}  // namespace

AutomationCommand ParseAutomationRequest(const std::string& line) {
  AutomationCommand command;
  std::string text = line;
  std::string second;
  bool request = false;
  if (StartsWithWord(TrimLeftText(text), "REQUEST")) {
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
    command.Argument = request && argument.empty() ? second : argument;
  } else if (command.Word == "SOLVE") {
    command.Kind = AutomationCommandKind::Solve;
  } else if (command.Word == "QUIT") {
    command.Kind = AutomationCommandKind::Quit;
  } else if (command.Word == "RUN") {
    command.Kind = AutomationCommandKind::Run;
    command.Argument = request ? second : argument;
  }
  return command;
}

std::string AutomationTextFileName(const std::string& fileName) {
  const std::size_t sep = fileName.find_last_of("\\/");
  const std::size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const std::string upperName = Cp1252UpperCase(std::string_view(fileName).substr(nameStart));
  const std::size_t found = upperName.find(".ZOV");
  if (found != std::string::npos) {
    const std::size_t cut = nameStart + found;
    const bool capitals = AllCapitals(std::string_view(fileName).substr(cut, 4));
    return fileName.substr(0, cut) + (capitals ? ".TXT" : ".txt");
  }
  const std::size_t dot = fileName.rfind('.');
  const bool capitals =
      dot != std::string::npos && dot >= nameStart && AllCapitals(std::string_view(fileName).substr(dot + 1));
  return fileName + (capitals ? ".TXT" : ".txt");
}

std::string AutomationReply(Integer errorNo) { return errorNo > 0 ? "Error" : "CalcsDone"; }
