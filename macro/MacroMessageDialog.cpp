// MESSAGEDIALOG: "MESSAGEDIALOG message" or
// "[variable =] MESSAGEDIALOG([captions], message)". Nobody is asked in an
// unattended run: the text goes to the log and the answer is the right-hand
// button (the only one when there is one).
#include <string>
#include <vector>

#include "core/UiHost.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/TextUtils.h"
#include "macro/MacroArguments.h"
#include "macro/MacroHost.h"
#include "macro/MacroStatements.h"

namespace {

constexpr std::size_t MaxCaption = 30;

void SyntaxFault() { SetError(MacroSyntaxError, {"MessageDialog"}); }

std::string Caption(std::string& list) {
  std::string token;
  SplitNextToken(list, token);
  RemoveQuotesAnsi(token);
  if (token.size() > MaxCaption) token.resize(MaxCaption);
  return token;
}

}  // namespace

void MessageDialogMacroStatement(MacroStatement& s) {
  s.Handled = true;
  MacroLog(s.Text, s);
  const std::size_t keywordAt = s.Upper.find("MESSAGEDIALOG");
  std::string variable;
  if (const std::size_t eq = s.Text.find('='); eq != std::string::npos && eq < keywordAt) {
    variable = TrimText(std::string_view(s.Text).substr(0, eq)).substr(0, MaxCaption);
    // Made now, so that a name that cannot be a variable fails before the dialog.
    if (FindOrAddMacroVariable(variable) == 0) {
      SyntaxFault();
      return;
    }
  }

  std::string text;
  for (char c : s.Text.substr(keywordAt + 13))
    if (c != '\'') text += c;
  text = TrimLeftText(text);
  if (!text.empty() && text[0] == '(') {
    text = TrimRightText(std::string_view(text).substr(1));
    if (!text.empty() && text.back() == ')') text.pop_back();
    text = TrimLeftText(text);
  }

  std::vector<std::string> captions = {"OK", "Cancel", ""};
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string::npos) {
      SyntaxFault();
      return;
    }
    std::string list = text.substr(1, close - 1);
    for (std::string& caption : captions) caption = Caption(list);
    text = TrimLeftText(std::string_view(text).substr(close + 1));
    if (!text.empty() && text[0] == MacroListSeparator()) text.erase(0, 1);
  }

  // The closing bracket of the call went above: one of the text stays.
  std::string message = TrimText(text);
  if (message.empty()) {
    SyntaxFault();
    return;
  }
  if (message.find('$') == message.size() - 1) {
    std::string value;
    if (MacroStringVariable(message, value)) message = value;
  }
  RemoveQuotesAnsi(message);
  if (ErrorNo != 0) return;

  int result;
  if (!Ui().PersonCanAnswer(Asking::Person)) {
    MacroLog(message, s);
    result = captions[1].empty() ? 1 : 2;
  } else {
    result = MacroHost().MessageDialog(message, captions);
  }
  if (!variable.empty()) SetMacroVariable(variable, result, false);
}
