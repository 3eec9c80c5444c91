// The global error state: a failing routine stores a message number and its
// argument texts and returns; the caller tests ErrorNo and stops.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/Types.h"

// Argument slots 1..MaxErrorArgs replace "%%1".."%%9" in a message text.
constexpr int MaxErrorArgs = 9;

extern Integer ErrorNo;             // message id of the pending error, 0 = none
extern MessageString ErrorArgs[MaxErrorArgs + 1];  // 1-based; [0] unused
extern Integer ErrorHelpContext;    // help topic of the next alert, 0 = none
extern MessageString ErrorText;        // the message of errors 100 and 900

// Sets ErrorNo and the argument texts 1..n (the other arguments are kept).
void SetError(Integer id, std::initializer_list<std::string_view> args = {});

// Clears ErrorNo, the argument texts, the help context and ErrorText.
void ClearErrorState();

// The error state (number, help context, text, arguments) as it was when
// this was made, for work that may set errors of its own in between.
struct TErrorStateHold {
  Integer No = ErrorNo;
  Integer HelpContext = ErrorHelpContext;
  MessageString Text = ErrorText;
  MessageString Args[MaxErrorArgs + 1];
  TErrorStateHold();
  // Puts the held state back.
  void Restore() const;
};
