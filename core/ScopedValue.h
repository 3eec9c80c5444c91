// Gives a variable a value for the length of a scope and puts the old one
// back however the scope ends: a run may throw or return early, and a flag
// or setting left changed would mislead every later command.
#pragma once

#include <type_traits>

template <typename T>
class ScopedValue {
 public:
  ScopedValue(T& target, std::type_identity_t<T> value) : target_(target), held_(target) { target_ = value; }
  ~ScopedValue() { target_ = held_; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& target_;
  T held_;
};
