// SHOW, HIDE and RUN.
#include <algorithm>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/RunOutcome.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "macro/MacroArguments.h"
#include "macro/MacroPlotCommands.h"
#include "macro/MacroPlotHost.h"
#include "macro/MacroPlotShared.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"

namespace {

// WindowOfWord compares Prefix with words cut from the statement's upper-cased text, so a new row
// must spell its prefix in capitals.
struct WindowWord {
  const char* Prefix;
  MacroWindow Window;
};

// The window words in the order they are tried: the first prefix of the
// word given wins.
constexpr WindowWord ShowWords[] = {
    {"ZOV", MacroWindow::Main},           {"PROGRESS", MacroWindow::Progress},
    {"EQUATION", MacroWindow::Equations}, {"FORMAT", MacroWindow::Formatted},
    {"SOLUTION", MacroWindow::Solution},  {"RESID", MacroWindow::Residuals},
    {"COMP", MacroWindow::Flow},          {"PARAM", MacroWindow::Parametric},
    {"LOOK", MacroWindow::Lookup},        {"ARRAY", MacroWindow::Arrays},
    {"INTEG", MacroWindow::Integral},     {"DIAG", MacroWindow::Diagram},
    {"PLOT", MacroWindow::Plot},
};

// The word may run on past the prefix: EQUATIONS matches EQUATION. An empty word matches no row
// and gives nullptr, as an unknown one does. The pointer leads into the constant table and stays
// valid.
const WindowWord* WindowOfWord(const std::string& word) {
  for (const WindowWord& w : ShowWords)
    if (word.starts_with(w.Prefix)) return &w;
  return nullptr;
}

// The tab token after the window word: a string variable's text, the
// number a leading digit gives, then without quotes and upper-cased.
MacroTabChoice TabChoice(std::string& rest, Boolean resolve) {
  MacroTabChoice tab;
  // Taken before NextMacroToken cuts the token off rest, so it records that something was written
  // even if no caption or number comes of it.
  tab.Given = !TrimText(rest).empty();
  std::string token = NextMacroToken(rest);
  if (resolve) {
    std::string text;
    // The variable's text replaces the token before the digit test, so a string variable holding 2
    // also gives tab number 2.
    if (token.ends_with('$') && MacroStringVariable(token, text)) token = text;
    if (!token.empty() && token[0] >= '1' && token[0] <= '9') {
      Integer n = 0;
      if (TryShortStrToInt(TrimText(token), n)) tab.Number = n;
    }
  }
  // A token that fails to unquote leaves Caption unset, while Given and Number keep what was found
  // so far.
  if (!UnquoteFileArgument(token)) return tab;
  tab.Caption = AsciiUpperText(token);
  return tab;
}

// Only with two tabs or more: the tab of that caption, else number n.
Integer ChosenTab(const std::vector<std::string>& captions, const MacroTabChoice& tab) {
  // The callers select only on a result above 0, so 0 leaves the current tab as it is.
  if (captions.size() < 2) return 0;
  // Captions go before numbers: with the tabs "2" and "B", the token 2 has both Caption "2" and
  // Number 2 and picks the first tab. Of equal captions the first wins.
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (SameTextNoCase(captions[i], tab.Caption)) return static_cast<Integer>(i) + 1;
  return tab.Number >= 1 && tab.Number <= static_cast<Integer>(captions.size()) ? tab.Number : 0;
}

Integer TableKindOf(MacroWindow w) {
  return w == MacroWindow::Parametric ? TableKindParametric
         : w == MacroWindow::Lookup   ? TableKindLookup
         : w == MacroWindow::Arrays   ? TableKindArrays
         : w == MacroWindow::Integral ? TableKindIntegral
                                      : 0;
}

}  // namespace

// Once the keyword matches, the statement counts as handled and is logged, even when the window
// word is unknown or the window is not there.
void ShowWindowMacroCommand(MacroStatement& s) {
  std::string rest = s.Upper;
  const std::string keyword = NextMacroToken(rest);
  if (keyword != "SHOW" && keyword != "SHOWWINDOW") return;
  s.Handled = true;
  TMacroPlotHost& host = MacroPlotHost();
  const WindowWord* word = WindowOfWord(NextMacroToken(rest));
  if (word) {
    const MacroWindow w = word->Window;
    switch (w) {
      case MacroWindow::Progress:
        // Progress is a flag of the macro run; the host is not called for it.
        MacroRun.ShowProgress = true;
        break;
      case MacroWindow::Main:
      case MacroWindow::Equations:
      case MacroWindow::Formatted:
        host.ShowWindow(w, {});
        break;
      case MacroWindow::Solution:
      case MacroWindow::Residuals:
      case MacroWindow::Flow:
        // Only SOLUTION resolves string variables and tab numbers; for the other two the token
        // serves as a caption only.
        if (host.WindowAvailable(w)) host.ShowWindow(w, TabChoice(rest, w == MacroWindow::Solution));
        break;
      case MacroWindow::Arrays:
      case MacroWindow::Integral:
        if (MacroTableWindowExists(TableKindOf(w)) || host.WindowAvailable(w)) host.ShowWindow(w, {});
        break;
      case MacroWindow::Parametric:
      case MacroWindow::Lookup: {
        const Integer kind = TableKindOf(w);
        if (!MacroTableWindowExists(kind)) break;
        const MacroTabChoice tab = TabChoice(rest, true);
        std::vector<std::string> captions;
        // A null table still adds an empty caption, so that a position in captions plus one
        // remains the table's number in the store.
        for (const MultipleTableRec* t : TableStores[kind]->Tables) captions.push_back(t ? t->Name.str() : "");
        if (const Integer n = ChosenTab(captions, tab); n > 0) SelectMacroTable(kind, n);
        host.ShowWindow(w, tab);
        break;
      }
      case MacroWindow::Diagram:
        host.ShowWindow(w, TabChoice(rest, false));
        break;
      case MacroWindow::Plot: {
        const MacroTabChoice tab = TabChoice(rest, true);
        // The plot is selected first, whether or not its window exists; the window is then shown
        // only if it does.
        if (const Integer n = ChosenTab(host.PlotCaptions(), tab); n > 0) host.SelectPlot(n);
        if (host.PlotWindowExists()) host.ShowPlotWindow();
        break;
      }
    }
  }
  MacroLog(s.Upper, s);
}

void HideWindowMacroCommand(MacroStatement& s) {
  std::string rest = s.Upper;
  const std::string keyword = NextMacroToken(rest);
  if (keyword != "HIDE" && keyword != "HIDEWINDOW") return;
  s.Handled = true;
  const WindowWord* word = WindowOfWord(NextMacroToken(rest));
  // HIDE PROGRESS is a known word but reaches no host call; it is only logged.
  if (word && word->Window != MacroWindow::Progress) MacroPlotHost().HideWindow(word->Window);
  MacroLog(s.Upper, s);
}

// The keyword is tested on the upper-cased text, but the command is cut from s.Text, which keeps
// the case that paths and arguments were written in.
void RunProgramMacroCommand(MacroStatement& s) {
  // RUN stands first: a "RUN " inside another statement's text (a message,
  // a log line) starts nothing.
  if (!s.Upper.starts_with("RUN") || !AtMacroKeywordEnd(s.Upper, 3)) return;
  s.Handled = true;
  // Logged before anything is checked or started, so a RUN that fails is in the log too.
  MacroLog(s.Text, s);
  // Position 4 is past RUN and its separator. The size test covers a bare RUN, where substr(4) on
  // three characters would throw.
  std::string command = TrimText(s.Text.size() > 4 ? s.Text.substr(4) : std::string());
  // The count decides what is stripped: 'my tool' has two quotes, at both ends, and loses them;
  // 'my tool' 'a b' has four and keeps them all, as does tool 'a b', which does not start with
  // one.
  const auto quotes = std::count(command.begin(), command.end(), '\'');
  if (quotes % 2 != 0) {
    SetError(UnmatchedQuotesError, {command});
    return;
  }
  // One pair around the whole line goes; quotes inside group arguments.
  if (quotes == 2 && command.size() >= 2 && command.front() == '\'' && command.back() == '\'')
    command = command.substr(1, command.size() - 2);
  // The whole command, however long: a program in a deep folder runs.
  if (TrimText(command).empty()) {
    // RUN '' also ends here, because its pair of quotes has already been taken off.
    RaiseMacroError("RUN needs a program or a document to open.");
    return;
  }
  // An exception of whatever type from the host stops here and becomes a run failure naming the
  // command, so none reaches the dispatcher.
  try {
    MacroPlotHost().RunProgram(command);
  } catch (...) {
    RunOutcome().FailAndGoOn("RUN could not start " + command + ".");
  }
}
