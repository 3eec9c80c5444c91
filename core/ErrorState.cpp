/*
 * Stores, saves, restores and clears the one pending error that routines share through globals.
 */
#include "core/ErrorState.h"

Integer ErrorNo = 0;
MessageString ErrorArgs[MaxErrorArgs + 1];
Integer ErrorHelpContext = 0;
MessageString ErrorText;

void SetError(Integer id, std::initializer_list<std::string_view> args) {
  ErrorNo = id;
  int i = 1;
  for (std::string_view a : args) {
    // Arguments beyond the ninth are dropped.
    if (i > MaxErrorArgs) break;
    ErrorArgs[i++] = a;
  }
}

// Only the argument array needs a loop: the other members copy their globals through their default
// initialisers.
TErrorStateHold::TErrorStateHold() {
  for (int k = 0; k <= MaxErrorArgs; ++k) Args[k] = ErrorArgs[k];
}

void TErrorStateHold::Restore() const {
  ErrorNo = No;
  ErrorHelpContext = HelpContext;
  ErrorText = Text;
  for (int k = 0; k <= MaxErrorArgs; ++k) ErrorArgs[k] = Args[k];
}

void ClearErrorState() {
  ErrorNo = 0;
  for (auto& a : ErrorArgs) a.clear();
  ErrorHelpContext = 0;
  ErrorText.clear();
}
