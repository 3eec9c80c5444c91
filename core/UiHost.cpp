#include "core/UiHost.h"

#include <cstdio>

#include "core/ErrorState.h"

int DefaultAlertAnswer(unsigned buttons) {
  if (buttons & abCancel) return mrCancel;
  if (buttons & abNo) return mrNo;
  return mrOK;
}

int UiHost::ShowMessageDialog(const std::string& text, AlertDialogType, unsigned buttons, int) {
  std::fprintf(stderr, "%s\n", text.c_str());
  return DefaultAlertAnswer(buttons);
}

int UiHost::ShowQuestionDialog(const std::string& text, const std::string&, unsigned buttons) {
  return ShowMessageDialog(text, AlertDialogType::Confirmation, buttons, 0);
}

int UiHost::ShowWarningsAlert(const std::string& text, int, bool, bool, bool) {
  std::fprintf(stderr, "%s\n", text.c_str());
  return mrOK;
}

namespace {
UiHost headlessHost;
UiHost* currentHost = &headlessHost;
}  // namespace

UiHost& Ui() { return *currentHost; }
void SetUiHost(UiHost* host) { currentHost = host ? host : &headlessHost; }
