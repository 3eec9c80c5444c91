/*
 * Holds the one pointer through which the engine reaches the user interface, and the fallback
 * behaviour for when no person can answer. Alerts then go to standard error and take the answer
 * that decides nothing.
 */
#include "core/UiHost.h"

#include <cstdio>

#include "core/ErrorState.h"
#include "core/RunOutcome.h"
#include "core/ServiceState.h"
#include "platform/CodePage1252.h"

int DefaultAlertAnswer(unsigned buttons) {
  // Cancel is tested before No, so abYes | abNo | abCancel gives mrCancel, while abYes | abNo
  // gives mrNo.
  if (buttons & abCancel) return mrCancel;
  if (buttons & abNo) return mrNo;
  return mrOK;
}

int UiHost::ShowMessageDialog(const std::string& text, AlertDialogType, unsigned buttons, int) {
  std::fprintf(stderr, "%s\n", PersonText(text).c_str());
  return DefaultAlertAnswer(buttons);
}

int UiHost::ShowQuestionDialog(const std::string& text, const std::string&, unsigned buttons) {
  return ShowMessageDialog(text, AlertDialogType::Confirmation, buttons, 0);
}

int UiHost::ShowWarningsAlert(const std::string& text, int, bool, bool, bool) {
  std::fprintf(stderr, "%s\n", PersonText(text).c_str());
  return mrOK;
}

bool UiHost::PersonCanAnswer(Asking asking) {
  if (!ShowsWindows() || QuietMode || MacroStart || DDERunning || RunOutcome().Unattended()) return false;
  // A playing macro silences only the program's own questions; those meant for a person still come
  // through.
  return asking == Asking::Person || !MacroRunning;
}

int UiHost::AskPerson(const Question& q) {
  if (q.caption.empty()) return ShowMessageDialog(q.text, q.type, q.buttons, q.helpContext);
  return ShowQuestionDialog(q.text, q.caption, q.buttons);
}

namespace {
// Shows nothing: every question takes its unattended answer.
class HeadlessUiHost final : public UiHost {
 public:
  bool ShowsWindows() override { return false; }
};
HeadlessUiHost headlessHost;
UiHost* currentHost = &headlessHost;
}  // namespace

UiHost& Ui() { return *currentHost; }
void SetUiHost(UiHost* host) { currentHost = host ? host : &headlessHost; }
