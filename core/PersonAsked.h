// The program's record of a person being asked: a question put to a person,
// or a file dialog a person works in, is open for as long as a TPersonAsked
// lives. What a client asks meanwhile must not change what the person's
// answer will act on.
#pragma once

class TPersonAsked {
 public:
  TPersonAsked();
  ~TPersonAsked();
  TPersonAsked(const TPersonAsked&) = delete;
  TPersonAsked& operator=(const TPersonAsked&) = delete;
};

bool PersonBeingAsked();
