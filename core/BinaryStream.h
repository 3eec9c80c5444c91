// Little-endian field-by-field writer and reader of the binary file formats
// (model documents, lookup tables, preferences, defaults). Records are never
// copied as C++ structs: each field is written with its width on disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

struct SmallRect;

class BinaryWriter {
 public:
  void WriteByte(Byte v) { buf_.push_back(v); }
  void WriteBoolean(Boolean v) { WriteByte(v ? 1 : 0); }
  void WriteShortInt(ShortInt v) { WriteByte(static_cast<Byte>(v)); }
  void WriteSmallInt(SmallInt v) { WriteWord(static_cast<Word>(v)); }
  void WriteWord(Word v);
  void WriteInteger(Integer v) { WriteCardinal(static_cast<Cardinal>(v)); }
  void WriteCardinal(Cardinal v);
  void WriteSingle(Single v);
  void WriteDouble(Double v);
  // The 10 bytes of the 80-bit extended real: 8 mantissa bytes, then sign/exponent.
  void WriteExtended(Extended v);
  // The 6-byte real of old files: exponent byte biased by 129 (0: the value 0),
  // 39-bit fraction with a hidden leading 1, sign in the top bit of the last byte.
  void WriteReal48(Extended v);
  // Length byte, then `capacity` bytes (the unused tail zero-filled).
  void WriteShortString(std::string_view s, std::size_t capacity);
  template <std::size_t N>
  void WriteShortString(const ShortString<N>& s) { WriteShortString(s.view(), N); }
  // Left, Top, Right, Bottom as 2-byte integers.
  void WriteSmallRect(const SmallRect& r);
  void WriteBytes(const void* p, std::size_t n);
  void WriteZeros(std::size_t n) { buf_.insert(buf_.end(), n, 0); }

  const std::vector<Byte>& Bytes() const { return buf_; }
  std::size_t Size() const { return buf_.size(); }
  std::string AsString() const { return std::string(buf_.begin(), buf_.end()); }

 private:
  std::vector<Byte> buf_;
};

// Bytes asked of the BinaryReaders of this thread, those past the end too:
// tests bound a reader's work by them.
inline thread_local long long BinaryBytesAsked = 0;

// Reads from a byte buffer it does not own. A read past the end returns zero
// values and sets Failed(); callers check it once after a record.
class BinaryReader {
 public:
  BinaryReader(const void* data, std::size_t size)
      : p_(static_cast<const Byte*>(data)), size_(size) {}
  explicit BinaryReader(std::string_view s) : BinaryReader(s.data(), s.size()) {}
  explicit BinaryReader(const std::vector<Byte>& v) : BinaryReader(v.data(), v.size()) {}

  Byte ReadByte();
  Boolean ReadBoolean() { return ReadByte() != 0; }
  ShortInt ReadShortInt() { return static_cast<ShortInt>(ReadByte()); }
  SmallInt ReadSmallInt() { return static_cast<SmallInt>(ReadWord()); }
  Word ReadWord();
  Integer ReadInteger() { return static_cast<Integer>(ReadCardinal()); }
  Cardinal ReadCardinal();
  Single ReadSingle();
  Double ReadDouble();
  Extended ReadExtended();
  Extended ReadReal48();
  // Reads capacity+1 bytes; a stored length above the capacity is cut to it.
  // The text is what the code page 1252 bytes say (Cp1252BytesToText): a
  // 0x81 stored is U+0081, never the start of a name's escape.
  std::string ReadShortString(std::size_t capacity);
  // The same bytes as they are stored (names a file keeps with their escapes).
  std::string ReadShortStringBytes(std::size_t capacity);
  template <std::size_t N>
  void ReadShortString(ShortString<N>& s) { s = ReadShortString(N); }
  SmallRect ReadSmallRect();
  bool ReadBytes(void* p, std::size_t n);
  void Skip(std::size_t n);

  std::size_t Position() const { return pos_; }
  void Seek(std::size_t pos) { pos_ = pos <= size_ ? pos : size_; }
  std::size_t Size() const { return size_; }
  std::size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  bool Failed() const { return failed_; }

 private:
  const Byte* p_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};
