/*
 * Settles, before the program itself starts, whether the arguments can be answered on the spot,
 * and recognises those that make a run unattended. AnswerWithoutProgram sorts them through
 * CommandLineUsageRequest, prints the usage text if that is due, then tries the automation client,
 * and otherwise returns -1. The parameter tests read views of the caller's text and keep no state.
 */
#include "shell/CommandLineUsage.h"

#include <cstdio>
#include <string_view>

#include "platform/AutomationLink.h"

namespace {

// The first option beginning "--" that neither we nor the toolkit know
// (empty for none), and whether help was asked for.
std::string UnknownOption(const std::vector<std::string>& params, bool& help) {
  // The toolkit's own options, which it also takes with two dashes.
  static const char* const toolkitOptions[] = {
      "--platform", "--platformpluginpath", "--platformtheme", "--plugin", "--qwindowgeometry",
      "--qwindowicon", "--qwindowtitle", "--reverse", "--session", "--style", "--stylesheet",
      "--widgetcount", "--display", "--geometry", "--name", "--title", "--visual"};
  // Found in a pass of its own, so that in "--foo --send x" the option standing before "--send" is
  // left to the client too.
  bool client = false;
  for (const std::string& p : params)
    if (p == "--send") client = true;
  help = false;
  std::string unknown;
  for (const std::string& p : params) {
    // Help wins wherever it stands: an unknown option met earlier is dropped, so "--foo -h" asks
    // for help.
    if (p == "-h" || p == "--help") {
      help = true;
      return std::string();
    }
    // A bare "--" is too short to count. The value in "--style fusion" is passed over because it
    // has no dashes.
    if (client || !unknown.empty() || p.size() < 3 || p.compare(0, 2, "--") != 0) continue;
    bool known = false;
    // The "=" belongs to the prefix: "--style=fusion" is known, "--styles" is not.
    for (const char* option : toolkitOptions) known = known || p == option || p.rfind(std::string(option) + "=", 0) == 0;
    if (!known) unknown = p;
  }
  return unknown;
}

}  // namespace

UsageRequestType CommandLineUsageRequest(const std::vector<std::string>& params) {
  bool help = false;
  const std::string unknown = UnknownOption(params, help);
  // Tested first: with help the name comes back empty, which the next line would take for None.
  if (help) return UsageRequestType::Help;
  return unknown.empty() ? UsageRequestType::None : UsageRequestType::Unknown;
}

std::string CommandLineUsageText() {
  return "usage: zov [/SOLVE | /SOLVETABLE] [/HIDE] [/NOSPLASH] [/MULT] [document | macro.ZMF]\n"
         "       zov --send \"<request>\" [--copy n] [--timeout seconds]\n"
         "       zov -h | --help\n"
         "\n"
         "Starts ZOV and opens the document (a path with blanks may be given unquoted).\n"
         "  /SOLVE       solve the document, then exit\n"
         "  /SOLVETABLE  solve the document's Parametric table, then exit\n"
         "  /HIDE        start with the main window minimised\n"
         "  /NOSPLASH    start without the start box\n"
         "  /MULT        start another copy without asking\n"
         "  macro.ZMF    play the macro file\n"
         "\n"
         "Driving a running copy:\n"
         "  --send \"<request>\"  send one request line (for example \"RUN /path/model.zov\",\n"
         "                      \"SOLVE\", \"QUIT\") and print the reply line\n"
         "  --copy n            address copy n (1 to 10; 1 by default)\n"
         "  --timeout seconds   wait at most this long for the reply (600 by default)\n"
         "  Exit code: 0 for \"CalcsDone\", 1 for \"Error\", 2 when no copy answers.\n";
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The ASCII letters compared without regard to case; word in capitals.
bool SameAsciiWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a to z are changed, by arithmetic and not by locale; other bytes must match exactly.
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

bool IsMacroFileParameter(std::string_view parameter) {
  const std::string_view name = Trimmed(parameter);
  const std::size_t dot = name.find_last_of('.');
  const std::size_t folder = name.find_last_of("\\/");
  // Without a dot, substr would throw. A dot before the last separator belongs to a folder: in
  // "/home/a.zmf/model" the dot is at 7 and the slash at 11, so this is no macro file.
  if (dot == std::string_view::npos || (folder != std::string_view::npos && dot < folder)) return false;
  return SameAsciiWord(name.substr(dot), ".ZMF");
}

bool IsUnattendedRunParameter(std::string_view parameter) {
  const std::string_view word = Trimmed(parameter);
  return SameAsciiWord(word, "/SOLVE") || SameAsciiWord(word, "/SOLVETABLE") || IsMacroFileParameter(parameter);
}

bool ArgumentsRunUnattended(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    if (IsUnattendedRunParameter(argv[i])) return true;
  return false;
}

int AnswerWithoutProgram(int argc, char* argv[]) {
  // With argc 0 there is no program name to skip, and starting at argv + 1 would put the start
  // past the end.
  const std::vector<std::string> params(argv + (argc > 0 ? 1 : 0), argv + argc);
  const UsageRequestType usage = CommandLineUsageRequest(params);
  if (usage != UsageRequestType::None) {
    std::FILE* out = usage == UsageRequestType::Help ? stdout : stderr;
    bool help = false;
    // The request type carries no name, so the scan is run again for it; the help flag it sets is
    // not used.
    if (usage == UsageRequestType::Unknown) std::fprintf(out, "zov: unknown option %s\n", UnknownOption(params, help).c_str());
    std::fputs(CommandLineUsageText().c_str(), out);
    return usage == UsageRequestType::Help ? 0 : 2;
  }
  if (IsAutomationClientCall(argc, argv)) return RunAutomationClient(argc, argv);
  return -1;
}
