/*
 * Turns numbers, short strings and rectangles into little-endian bytes and back, independent of
 * struct layout. The writer appends to a growing buffer; the reader walks a buffer it does not own
 * and keeps pos_ at or below size_. Reads go through single bytes or a bounds-checked block, so a
 * short buffer gives zeros and sets failed_, which nothing here clears. Each write must keep the
 * width that its matching read expects.
 */
#include "core/BinaryStream.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/DisplayNames.h"
#include "core/StoredText.h"
#include "platform/CodePage1252.h"

void BinaryWriter::WriteWord(Word v) {
  WriteByte(static_cast<Byte>(v));
  WriteByte(static_cast<Byte>(v >> 8));
}

void BinaryWriter::WriteCardinal(Cardinal v) {
  for (int i = 0; i < 4; ++i) WriteByte(static_cast<Byte>(v >> (8 * i)));
}

void BinaryWriter::WriteSingle(Single v) {
  Cardinal bits;
  std::memcpy(&bits, &v, 4);
  WriteCardinal(bits);
}

void BinaryWriter::WriteDouble(Double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) WriteByte(static_cast<Byte>(bits >> (8 * i)));
}

void BinaryWriter::WriteExtended(Extended v) {
  Byte raw[sizeof(Extended)] = {};
  std::memcpy(raw, &v, sizeof(Extended));  // x86-64: the first 10 bytes are the value
  WriteBytes(raw, 10);
}

// The capacity counts stored bytes, so the text is converted before it is measured. The field
// takes capacity + 1 bytes whatever the text: "abc" with capacity 10 gives the length 3, three
// bytes and seven zeros.
void BinaryWriter::WriteShortString(std::string_view text, std::size_t capacity) {
  const std::string bytes = StoredTextBytes(text);
  const std::string_view s = bytes;
  std::size_t n = s.size() > capacity ? capacity : s.size();
  if (n > 255) n = 255;
  WriteByte(static_cast<Byte>(n));
  WriteBytes(s.data(), n);
  WriteZeros(capacity - n);
}

void BinaryWriter::WriteSmallRect(const SmallRect& r) {
  WriteSmallInt(r.Left);
  WriteSmallInt(r.Top);
  WriteSmallInt(r.Right);
  WriteSmallInt(r.Bottom);
}

void BinaryWriter::WriteBytes(const void* p, std::size_t n) {
  const Byte* b = static_cast<const Byte*>(p);
  buf_.insert(buf_.end(), b, b + n);
}

Byte BinaryReader::ReadByte() {
  ++BinaryBytesAsked;
  if (pos_ >= size_) {
    failed_ = true;
    return 0;
  }
  return p_[pos_++];
}

Word BinaryReader::ReadWord() {
  // Two statements fix the order: within one expression the two reads could run in either order.
  Word lo = ReadByte();
  Word hi = ReadByte();
  return static_cast<Word>(lo | (hi << 8));
}

Cardinal BinaryReader::ReadCardinal() {
  Cardinal v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<Cardinal>(ReadByte()) << (8 * i);
  return v;
}

Single BinaryReader::ReadSingle() {
  Cardinal bits = ReadCardinal();
  Single v;
  std::memcpy(&v, &bits, 4);
  return v;
}

Double BinaryReader::ReadDouble() {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(ReadByte()) << (8 * i);
  Double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

Extended BinaryReader::ReadExtended() {
  Byte raw[sizeof(Extended)] = {};
  ReadBytes(raw, 10);
  Extended v;
  std::memcpy(&v, raw, sizeof(Extended));
  return v;
}

std::string BinaryReader::ReadShortStringBytes(std::size_t capacity) {
  std::size_t n = ReadByte();
  // The whole field is read even when the length byte is small, so the position lands on the next
  // field.
  std::string s(capacity, '\0');
  ReadBytes(s.data(), capacity);
  if (n > capacity) n = capacity;
  s.resize(n);
  return s;
}

std::string BinaryReader::ReadShortString(std::size_t capacity) {
  return Cp1252BytesToText(ReadShortStringBytes(capacity));
}

SmallRect BinaryReader::ReadSmallRect() {
  SmallRect s;
  s.Left = ReadSmallInt();
  s.Top = ReadSmallInt();
  s.Right = ReadSmallInt();
  s.Bottom = ReadSmallInt();
  return s;
}

bool BinaryReader::ReadBytes(void* p, std::size_t n) {
  BinaryBytesAsked += static_cast<long long>(n);
  // memcpy and memset take no null pointer, not even for no bytes: an empty
  // buffer or an empty target has one.
  if (n > size_ - pos_) {
    // Copies what is left, zero-fills the rest of the target and moves to the end.
    std::size_t have = size_ - pos_;
    if (have > 0) std::memcpy(p, p_ + pos_, have);
    std::memset(static_cast<Byte*>(p) + have, 0, n - have);
    pos_ = size_;
    failed_ = true;
    return false;
  }
  if (n > 0) std::memcpy(p, p_ + pos_, n);
  pos_ += n;
  return true;
}

void BinaryReader::Skip(std::size_t n) {
  // Compared with the remaining bytes, not as pos_ + n, which could wrap for a huge n.
  if (n > size_ - pos_) {
    pos_ = size_;
    failed_ = true;
  } else {
    pos_ += n;
  }
}

// Zero, NaN and infinities are written as six zero bytes. 1.0 splits into 0.5 and exponent 1: the
// biased exponent is 129, the mantissa 2^39, and the bytes are 81 00 00 00 00 00; -1.0 differs
// only in the last byte, 80.
void BinaryWriter::WriteReal48(Extended v) {
  Byte raw[6] = {};
  if (v != 0 && std::isfinite(v)) {
    const bool negative = v < 0;
    int exp = 0;
    const Extended m = std::frexp(std::fabs(v), &exp);  // m in [0.5, 1)
    // 40 significant bits: the hidden 1 and the 39 stored ones.
    std::uint64_t mant = static_cast<std::uint64_t>(std::llround(std::ldexp(m, 40)));
    if (mant >> 40) {  // rounded up to the next power of two
      mant >>= 1;
      ++exp;
    }
    const int biased = exp + 128;
    if (biased > 255) {
      raw[0] = 255;
      mant = (std::uint64_t{1} << 40) - 1;
    } else if (biased >= 1) {
      raw[0] = static_cast<Byte>(biased);
    } else {
      mant = 0;  // below the smallest 6-byte real: zero
    }
    if (raw[0] != 0) {
      for (int i = 0; i < 5; ++i) raw[1 + i] = static_cast<Byte>(mant >> (8 * i));
      // The leading 1 sits in bit 39, the top bit of the last byte; it is implied, so the sign
      // takes its place.
      raw[5] = static_cast<Byte>((raw[5] & 0x7F) | (negative ? 0x80 : 0));
    }
  }
  WriteBytes(raw, 6);
}

Extended BinaryReader::ReadReal48() {
  Byte raw[6] = {};
  if (!ReadBytes(raw, 6) || raw[0] == 0) return 0;
  std::uint64_t mant = 0;
  for (int i = 0; i < 5; ++i) mant |= static_cast<std::uint64_t>(raw[1 + i]) << (8 * i);
  mant = (mant & ((std::uint64_t{1} << 39) - 1)) | (std::uint64_t{1} << 39);
  // For 1.0 the mantissa 2^39 is scaled by 2^(129 - 129 - 39), which gives 1 again.
  const Extended v = std::ldexp(static_cast<Extended>(mant), static_cast<int>(raw[0]) - 129 - 39);
  return (raw[5] & 0x80) ? -v : v;
}
