// Equation data in the outside equation editor's binary format (MTEF
// version 5), made from the LaTeX text of one equation, and the decoder of
// that editor's 64-character text form. There is no such editor on Linux,
// so nothing hands the data over; the encoder and decoder stay exact so the
// bytes can be checked and used should a bridge appear.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The caller-owned buffer. Writes past its end are counted, never stored,
// so a caller sees an overflow from Count alone.
struct MtefBuffer {
  static constexpr int Capacity = 5000;
  std::array<std::uint8_t, Capacity> Bytes{};
  std::int32_t Count = 0;

  void Put(std::uint8_t b) {
    if (Count < Capacity) Bytes[Count] = b;
    ++Count;
  }
  bool Overflowed() const { return Count > Capacity; }
};

// How a conversion ended. Damaged: a "\right" without its "\left", or
// nesting deeper than the converter follows; the bytes written so far stay,
// without their END records.
enum class MtefResult { Converted, Damaged };

constexpr int MtefPreambleSize = 191;

// Clears the buffer and writes the fixed 191-byte preamble (header, encoding,
// fonts, equation preferences).
void WriteMtefPreamble(MtefBuffer& buffer);

// Appends the records of one equation. The first 22 characters of the text
// hold the display-math opening the LaTeX writer puts before one equation
// and are skipped. Plays the error sound on a damaged conversion.
MtefResult LaTeXToMTEF(const std::string& text, MtefBuffer& buffer);

// The preamble and the equation; false when the data do not fit the buffer
// (the caller then shows message 156).
bool BuildMathTypeData(const std::string& latex, MtefBuffer& buffer, MtefResult* result = nullptr);

// The editor's 64-character text form of equation data decoded to the list
// of its bytes, each in decimal followed by a blank. At most the buffer's
// 5,000 bytes are decoded; characters outside the alphabet count as -1.
std::string DecodeMathTypeText(const std::string& text);
