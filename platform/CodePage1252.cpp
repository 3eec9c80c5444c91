#include "platform/CodePage1252.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Code points of the bytes 0x80-0x9F; the rest of the code page is Latin-1.
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;  // upper case only: one spelling per escape
  return -1;
}

// The lone bytes of a name that is no UTF-8 stand as these code points.
constexpr char32_t LoneByteBase = 0xDC00;

bool IsLoneByteCode(char32_t cp) { return cp >= LoneByteBase + 0x80 && cp <= LoneByteBase + 0xFF; }

// A character the engine's text holds only as a name's escape: one the code
// page lacks, and U+0081, whose byte leads an escape.
bool HeldOnlyEscaped(char32_t cp) { return cp == 0x81 || UnicodeToCp1252(cp) == '?'; }

void AppendNameEscape(std::string& out, char32_t cp) {
  static const char digits[] = "0123456789ABCDEF";
  out += NameEscape;
  for (int shift = 20; shift >= 0; shift -= 4) out += digits[(cp >> shift) & 15];
}

// One character of the code page, U+0081 as its escape; others '?'.
void AppendCp1252(std::string& out, char32_t cp) {
  if (cp == 0x81)
    AppendNameEscape(out, cp);
  else
    out += UnicodeToCp1252(cp);
}

}  // namespace

std::size_t NameEscapeAt(std::string_view text, std::size_t i, char32_t& cp) {
  if (text[i] != NameEscape || text.size() - i < NameEscapeLength) return 0;
  cp = 0;
  for (std::size_t k = 1; k < NameEscapeLength; ++k) {
    const int v = HexValue(text[i + k]);
    if (v < 0) return 0;
    cp = cp << 4 | static_cast<char32_t>(v);
  }
  // Only what NameFromUtf8 makes; any other bytes are text as they stand.
  if (IsLoneByteCode(cp) || cp == 0x81) return NameEscapeLength;
  if (cp < 0x80 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return HeldOnlyEscaped(cp) ? NameEscapeLength : 0;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t Cp1252ToUnicode(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return kHighControls[c - 0x80];
  return c;
}

char UnicodeToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

namespace {

// For the disk a lone byte is itself; for a reader, U+FFFD.
std::string Utf8OfText(std::string_view text, bool forReader) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp;
    if (const std::size_t n = NameEscapeAt(text, i, cp)) {
      if (!IsLoneByteCode(cp))
        AppendUtf8(out, cp);
      else if (forReader)
        AppendUtf8(out, U'\uFFFD');
      else
        out += static_cast<char>(cp - LoneByteBase);
      i += n - 1;
      continue;
    }
    AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(text[i])));
  }
  return out;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) { return Utf8OfText(text, false); }

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0, n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    int extra;
    char32_t cp, minimum;
    if ((c & 0xE0) == 0xC0) {
      extra = 1; cp = c & 0x1F; minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2; cp = c & 0x0F; minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3; cp = c & 0x07; minimum = 0x10000;
    } else {
      out += '?';  // stray continuation byte or invalid lead byte
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    if (!ok) {
      // Consume only what belonged to the broken sequence.
      out += '?';
      i = j;
      continue;
    }
    i = j;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      out += '?';
    else
      AppendCp1252(out, cp);
  }
  return out;
}

std::u16string Cp1252ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp;
    if (const std::size_t n = NameEscapeAt(text, i, cp)) {
      if (IsLoneByteCode(cp)) {
        out += u'\uFFFD';  // a byte with no character can only be shown as unknown
      } else if (cp >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        out += static_cast<char16_t>(cp);
      }
      i += n - 1;
      continue;
    }
    out += static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(text[i])));
  }
  return out;
}

std::string Utf16ToCp1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;  // a character beyond the basic plane: never in the code page
      out += '?';
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out += '?';
    } else {
      AppendCp1252(out, u);
    }
  }
  return out;
}

std::string NameFromUtf16(std::u16string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    else if (cp >= 0xD800 && cp <= 0xDFFF)
      cp = 0xFFFD;
    AppendUtf8(utf8, cp);
  }
  return NameFromUtf8(utf8);
}

char Cp1252UpperCase(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
  switch (u) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
  }
}

char Cp1252LowerCase(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  switch (u) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
  }
}

std::string Cp1252UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Cp1252UpperCase(c);
  return out;
}

namespace {

// Length of the well-formed UTF-8 sequence at i (overlong forms, surrogates
// and code points past U+10FFFF are not), 0 for none; cp gets its code point.
// The bytes that follow the first byte c of a well-formed UTF-8 sequence,
// the range of the second and the bits c gives; false for a byte that
// begins none.
bool Utf8Lead(unsigned char c, std::size_t& extra, unsigned char& low, unsigned char& high, char32_t& cp) {
  low = 0x80;
  high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    cp = c & 0x0F;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    cp = c & 0x07;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  return true;
}

// Whether the bytes from i on, as far as they go, are those of a well-formed
// sequence: each in its range.
bool Utf8BytesFit(std::string_view s, std::size_t i, std::size_t extra, unsigned char low, unsigned char high) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  if (i + 1 < s.size() && (b(i + 1) < low || b(i + 1) > high)) return false;
  for (std::size_t k = 1; k <= extra && i + k < s.size(); ++k)
    if ((b(i + k) & 0xC0) != 0x80) return false;
  return true;
}

std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, char32_t& cp) {
  std::size_t extra;
  unsigned char low, high;
  if (!Utf8Lead(static_cast<unsigned char>(s[i]), extra, low, high, cp)) return 0;
  if (s.size() - i <= extra || !Utf8BytesFit(s, i, extra, low, high)) return 0;
  for (std::size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return extra + 1;
}

// Whether the bytes from i to the end begin a well-formed sequence that the
// end cuts short.
bool Utf8SequenceCut(std::string_view s, std::size_t i) {
  std::size_t extra;
  unsigned char low, high;
  char32_t cp;
  return Utf8Lead(static_cast<unsigned char>(s[i]), extra, low, high, cp) && s.size() - i <= extra &&
         Utf8BytesFit(s, i, extra, low, high);
}

// Bytes from i on below 0x80, eight at a time: a model's text is nearly all
// of them.
std::size_t AsciiRunEnd(std::string_view s, std::size_t i) {
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, sizeof word);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Where the well-formed UTF-8 from i on ends: at the first byte that begins
// no well-formed sequence, else at the end. anyHigh is set when a byte above
// 0x7F is met.
std::size_t WellFormedUtf8End(std::string_view s, std::size_t i, bool& anyHigh) {
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      i = AsciiRunEnd(s, i);
      continue;
    }
    anyHigh = true;
    char32_t cp;
    const std::size_t n = Utf8SequenceAt(s, i, cp);
    if (n == 0) return i;
    i += n;
  }
  return i;
}

bool IsWellFormedUtf8(std::string_view s, bool& anyHigh) {
  anyHigh = false;
  return WellFormedUtf8End(s, 0, anyHigh) == s.size();
}

}  // namespace

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool BeginsWith(std::string_view s, std::string_view front) { return s.substr(0, front.size()) == front; }

}  // namespace

bool TextFileToCp1252(std::string_view bytes, std::string& text, UnheldCharacter& unheld, bool keepUnheld,
                      bool* readAsUtf8) {
  text.clear();
  if (readAsUtf8) *readAsUtf8 = false;
  bool anyHigh = false;
  // A mark says UTF-8 (a macro's may carry a name's lone bytes); without one
  // only bytes that are UTF-8 and hold a character of several bytes are.
  const bool marked = BeginsWith(bytes, ByteOrderMark);
  const bool wellFormed = IsWellFormedUtf8(marked ? bytes.substr(ByteOrderMark.size()) : bytes, anyHigh);
  if (!(marked && (wellFormed || keepUnheld)) && !(wellFormed && anyHigh)) {
    text = Cp1252BytesToText(bytes);
    return true;
  }
  if (readAsUtf8) *readAsUtf8 = true;
  if (marked) bytes.remove_prefix(ByteOrderMark.size());
  if (keepUnheld) {
    text = NameFromUtf8(bytes);
    return true;
  }
  text.reserve(bytes.size());
  std::size_t line = 1;
  for (std::size_t i = 0; i < bytes.size();) {
    const char c = bytes[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      // CR, LF and CR LF each end one line.
      if (c == '\n' || (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++line;
      text += c;
      ++i;
      continue;
    }
    char32_t cp = 0;
    i += Utf8SequenceAt(bytes, i, cp);
    // U+0081 is the byte 0x81 of a code page 1252 text: held, as its escape.
    if (cp != 0x81 && HeldOnlyEscaped(cp)) {
      text.clear();
      unheld = {cp, line};
      return false;
    }
    AppendCp1252(text, cp);
  }
  return true;
}

std::string UnheldCharacterMessage(std::string_view fileName, const UnheldCharacter& unheld) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (char32_t v = unheld.CodePoint; v != 0 || hex.size() < 4; v >>= 4) hex.insert(hex.begin(), digits[v & 15]);
  return std::string(fileName) + " holds the character U+" + hex + " in line " + std::to_string(unheld.Line) +
         ", which ZOV cannot hold: its text takes the characters of code page 1252 only.";
}

std::string NameFromUtf8(std::string_view native) {
  std::string out;
  out.reserve(native.size());
  for (std::size_t i = 0; i < native.size();) {
    const unsigned char c = static_cast<unsigned char>(native[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t n = Utf8SequenceAt(native, i, cp);
    if (n == 0) {
      AppendNameEscape(out, LoneByteBase + c);
      ++i;
      continue;
    }
    i += n;
    if (HeldOnlyEscaped(cp))
      AppendNameEscape(out, cp);
    else
      out += UnicodeToCp1252(cp);
  }
  return out;
}

namespace {

bool HoldsLoneByte(std::string_view text) {
  for (std::size_t i = text.find(NameEscape); i != std::string_view::npos; i = text.find(NameEscape, i + 1)) {
    char32_t cp;
    if (NameEscapeAt(text, i, cp) && IsLoneByteCode(cp)) return true;
  }
  return false;
}

}  // namespace

bool HoldsNameEscape(std::string_view text) {
  for (std::size_t i = text.find(NameEscape); i != std::string_view::npos; i = text.find(NameEscape, i + 1)) {
    char32_t cp;
    if (NameEscapeAt(text, i, cp)) return true;
  }
  return false;
}

std::string Cp1252BytesToText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  // Copied a run at a time between the bytes that need the escape.
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t at = std::min(bytes.find(NameEscape, from), bytes.size());
    text.append(bytes.substr(from, at - from));
    if (at == bytes.size()) break;
    AppendNameEscape(text, 0x81);
    from = at + 1;
  }
  return text;
}

bool TextToCp1252Bytes(std::string_view text, std::string& bytes, char32_t& unheld) {
  bytes.clear();
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp;
    const std::size_t n = NameEscapeAt(text, i, cp);
    if (n == 0) {
      bytes += text[i];
      continue;
    }
    if (cp != 0x81) {
      unheld = cp;
      bytes.clear();
      return false;
    }
    bytes += NameEscape;
    i += n - 1;
  }
  return true;
}

std::string PersonText(std::string_view text) { return Utf8OfText(text, true); }

std::string TextFileBytes(std::string_view text, bool utf8) {
  std::string bytes;
  char32_t unheld = 0;
  const bool lone = HoldsLoneByte(text);
  if (!utf8 && !lone && TextToCp1252Bytes(text, bytes, unheld)) {
    bool anyHigh = false;
    // Read back as code page 1252 unless they would pass for UTF-8.
    if (!BeginsWith(bytes, ByteOrderMark) && !(IsWellFormedUtf8(bytes, anyHigh) && anyHigh)) return bytes;
  }
  std::string out = Cp1252ToUtf8(text);
  // Only a mark makes a reader take a name's lone byte for UTF-8; and a
  // text that begins with the mark's character keeps it behind a mark.
  if (lone || BeginsWith(out, ByteOrderMark)) out.insert(0, ByteOrderMark);
  return out;
}

bool TextFileAppendBytes(std::string_view existing, std::string_view text, std::string& bytes) {
  if (TTextFileRule(existing).AppendBytes(text, bytes)) return true;
  std::string held;
  UnheldCharacter unheld;
  bool utf8 = false;
  TextFileToCp1252(existing, held, unheld, true, &utf8);
  bytes = utf8 ? Cp1252ToUtf8(text) : TextFileBytes(text);
  std::string joined(existing);
  joined += bytes;
  std::string back;
  held += text;
  if (TextFileToCp1252(joined, back, unheld, true) && back == held) return true;
  bytes = TextFileBytes(held, utf8);
  return false;
}

TTextFileRule::TTextFileRule(std::string_view bytes) { Appended(bytes); }

void TTextFileRule::Appended(std::string_view bytes) {
  if (size_ < ByteOrderMark.size()) {
    head_.append(bytes.substr(0, ByteOrderMark.size() - size_));
    marked_ = head_ == ByteOrderMark;
  }
  size_ += bytes.size();
  // A character the last bytes began goes on in these.
  std::string joined;
  if (!tail_.empty()) {
    joined = std::move(tail_);
    joined.append(bytes);
    bytes = joined;
    tail_.clear();
  }
  for (std::size_t i = 0; (i = WellFormedUtf8End(bytes, i, high_)) < bytes.size(); ++i) {
    if (Utf8SequenceCut(bytes, i)) {
      tail_ = bytes.substr(i);
      break;
    }
    broken_ = true;
  }
}

bool TTextFileRule::AppendBytes(std::string_view text, std::string& bytes) const {
  if (!tail_.empty()) return false;
  bool anyHigh = false;
  // Read as UTF-8: the text goes on in UTF-8 and reads on its own, as the
  // bytes before it end a character.
  if (marked_ || (!broken_ && high_)) {
    bytes = Cp1252ToUtf8(text);
    return (marked_ || IsWellFormedUtf8(bytes, anyHigh)) && NameFromUtf8(bytes) == text;
  }
  // Code page 1252 whatever follows: the text's bytes in the code page, as a
  // file written anew would hold them.
  if (broken_) {
    char32_t unheld = 0;
    return !HoldsLoneByte(text) && TextToCp1252Bytes(text, bytes, unheld) && Cp1252BytesToText(bytes) == text;
  }
  bytes = TextFileBytes(text);
  std::string back;
  if (size_ == 0) {
    UnheldCharacter unheld;
    return TextFileToCp1252(bytes, back, unheld, true) && back == text;
  }
  // After ASCII the bytes read as they would alone, but for a mark, which
  // is a character there.
  back = IsWellFormedUtf8(bytes, anyHigh) && anyHigh ? NameFromUtf8(bytes) : Cp1252BytesToText(bytes);
  return back == text;
}
