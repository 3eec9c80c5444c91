#include "shell/CommandLineUsage.h"

#include <cstdio>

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
  bool client = false;
  for (const std::string& p : params)
    if (p == "--send") client = true;
  help = false;
  std::string unknown;
  for (const std::string& p : params) {
    if (p == "-h" || p == "--help") {
      help = true;
      return std::string();
    }
    if (client || !unknown.empty() || p.size() < 3 || p.compare(0, 2, "--") != 0) continue;
    bool known = false;
    for (const char* option : toolkitOptions) known = known || p == option || p.rfind(std::string(option) + "=", 0) == 0;
    if (!known) unknown = p;
  }
  return unknown;
}

}  // namespace

UsageRequestType CommandLineUsageRequest(const std::vector<std::string>& params) {
  bool help = false;
  const std::string unknown = UnknownOption(params, help);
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

int AnswerWithoutProgram(int argc, char* argv[]) {
  const std::vector<std::string> params(argv + (argc > 0 ? 1 : 0), argv + argc);
  const UsageRequestType usage = CommandLineUsageRequest(params);
  if (usage != UsageRequestType::None) {
    std::FILE* out = usage == UsageRequestType::Help ? stdout : stderr;
    bool help = false;
    if (usage == UsageRequestType::Unknown) std::fprintf(out, "zov: unknown option %s\n", UnknownOption(params, help).c_str());
    std::fputs(CommandLineUsageText().c_str(), out);
    return usage == UsageRequestType::Help ? 0 : 2;
  }
  if (IsAutomationClientCall(argc, argv)) return RunAutomationClient(argc, argv);
  return -1;
}
