// Basic types of the model records: the 80-bit extended real, the fixed-width
// integers and the length-prefixed strings of at most N characters.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

static_assert(LDBL_MANT_DIG == 64, "Extended must be the 80-bit x87 extended real");

using Extended = long double;
using Integer = int32_t;
using LongInt = int32_t;
using SmallInt = int16_t;
using ShortInt = int8_t;
using Word = uint16_t;
using Cardinal = uint32_t;
using Byte = uint8_t;
using Boolean = bool;
using Single = float;
using Double = double;

// A string of at most N characters (cp1252 bytes). Assignment cuts longer text,
// as the stored records of the original always did. Serialised as N+1 bytes
// (length byte, then N character bytes) by the binary writer.
template <std::size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255, "length must fit the length byte");

 public:
  static constexpr std::size_t Capacity = N;

  ShortString() = default;
  ShortString(std::string_view s) { assign(s); }
  ShortString(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
  ShortString(const std::string& s) { assign(std::string_view(s)); }

  ShortString& operator=(std::string_view s) { assign(s); return *this; }
  ShortString& operator=(const char* s) { assign(s ? std::string_view(s) : std::string_view()); return *this; }
  ShortString& operator=(const std::string& s) { assign(std::string_view(s)); return *this; }

  void assign(std::string_view s) {
    len_ = static_cast<Byte>(s.size() > N ? N : s.size());
    if (len_) std::memcpy(data_, s.data(), len_);
  }
  void clear() { len_ = 0; }

  std::size_t size() const { return len_; }
  std::size_t length() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* data() const { return data_; }
  char operator[](std::size_t i) const { return data_[i]; }
  char& operator[](std::size_t i) { return data_[i]; }

  std::string_view view() const { return std::string_view(data_, len_); }
  std::string str() const { return std::string(data_, len_); }
  operator std::string() const { return str(); }
  operator std::string_view() const { return view(); }

  // Appends as much as still fits.
  ShortString& operator+=(std::string_view s) {
    std::size_t room = N - len_;
    std::size_t n = s.size() < room ? s.size() : room;
    if (n) std::memcpy(data_ + len_, s.data(), n);
    len_ = static_cast<Byte>(len_ + n);
    return *this;
  }

  friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortString& a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator==(const ShortString& a, const std::string& b) { return a.view() == std::string_view(b); }

 private:
  Byte len_ = 0;
  char data_[N] = {};
};

using VariableString = ShortString<30>;  // names
using UnitString = ShortString<30>;      // unit texts
using String120 = ShortString<120>;
using String255 = ShortString<255>;

// Text of a message held in memory (an error's text, its arguments): any
// length, since a path or a person's text must reach the person whole. Reads
// like a ShortString so the two can hand text to each other.
class MessageString : public std::string {
 public:
  MessageString() = default;
  MessageString(std::string_view s) : std::string(s) {}
  MessageString(const char* s) : std::string(s ? s : "") {}
  MessageString(const std::string& s) : std::string(s) {}
  MessageString(std::string&& s) : std::string(std::move(s)) {}
  template <std::size_t N>
  MessageString(const ShortString<N>& s) : std::string(s.view()) {}

  MessageString& operator=(std::string_view s) { assign(s); return *this; }
  MessageString& operator=(const char* s) { assign(s ? s : ""); return *this; }
  MessageString& operator=(const std::string& s) { assign(s); return *this; }
  MessageString& operator=(std::string&& s) { std::string::operator=(std::move(s)); return *this; }
  template <std::size_t N>
  MessageString& operator=(const ShortString<N>& s) { assign(s.view()); return *this; }

  std::string_view view() const { return std::string_view(*this); }
  const std::string& str() const { return *this; }
};
