// Code page 1252, the engine's 8-bit text, against Unicode (UTF-8 for file
// names and UTF-16 for the user interface). The engine keeps one byte per
// character; these routines are the only crossing points.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point of one cp1252 byte. The five bytes without a
// character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same number, so every byte survives a round trip.
char32_t Cp1252ToUnicode(unsigned char c);
// The cp1252 byte of a code point; '?' when the code page has none.
char UnicodeToCp1252(char32_t cp);

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// A file name keeps every byte the system gives it. In engine text a
// character of a name that the code page lacks (and U+0081, and a byte that
// is no UTF-8) stands as NameEscape and six hexadecimal digits of its code
// point (a lone byte b as U+DC00 + b); the conversions to Unicode below give
// it back, so the name is shown and opened as it is. The byte 0x81 has no
// other use inside: a 0x81 read from code page 1252 bytes is U+0081 and
// stands as its escape, so no bytes a person wrote can pass for an escape.
constexpr char NameEscape = '\x81';
constexpr std::size_t NameEscapeLength = 7;
// The engine's text of a native (UTF-8 or other bytes) file name; nothing is lost.
std::string NameFromUtf8(std::string_view native);
// The length of the escape at i (0 when there is none); cp gets its code point.
std::size_t NameEscapeAt(std::string_view text, std::size_t i, char32_t& cp);
bool HoldsNameEscape(std::string_view text);

// The engine's text of bytes in code page 1252: each byte its character.
std::string Cp1252BytesToText(std::string_view bytes);
// The code page 1252 bytes of an engine text (the inverse of the above).
// False when it holds a character the code page lacks; unheld gets the first.
bool TextToCp1252Bytes(std::string_view text, std::string& bytes, char32_t& unheld);

// What a person or a program reads of an engine text (standard error, a log,
// a message): UTF-8 with every name's character as it is; a byte of a name
// that is no UTF-8 shows as U+FFFD, so the text stays UTF-8.
std::string PersonText(std::string_view text);

// Escapes of names give their character (a lone byte as it was).
std::string Cp1252ToUtf8(std::string_view text);
// Malformed UTF-8 and characters outside the code page become '?'.
std::string Utf8ToCp1252(std::string_view text);

// Escapes of names give their character (a lone byte U+FFFD).
std::u16string Cp1252ToUtf16(std::string_view text);
// Lone surrogates and characters outside the code page become '?'.
std::string Utf16ToCp1252(std::u16string_view text);
// The engine's name of a file named in UTF-16 (a record or a field that
// holds it so): every character kept, as NameFromUtf8 keeps it.
std::string NameFromUtf16(std::u16string_view text);

// Case mapping of cp1252 letters (ASCII, Latin-1 and the letters of 0x80-0x9F
// that have a partner: Š š, Œ œ, Ž ž, Ÿ ÿ).
char Cp1252UpperCase(char c);
char Cp1252LowerCase(char c);
std::string Cp1252UpperCase(std::string_view text);

// A character of a text file that the code page has no byte for.
struct UnheldCharacter {
  char32_t CodePoint = 0;
  std::size_t Line = 0;  // 1-based, lines as SplitTextLines counts them
};

// The engine's text of a file a person may have written in either encoding,
// read back as it was written: bytes that are valid UTF-8 and hold a
// character of several bytes are UTF-8, and so are bytes after a byte-order
// mark (dropped); any others are code page 1252 (Cp1252BytesToText).
// False when UTF-8 text holds a character the code page cannot hold: text is
// then left empty and unheld names the first such character. With keepUnheld
// (a macro, whose file names may hold any character, or a model, which keeps
// what the person typed) such a character is kept as a name's escape instead,
// and after a byte-order mark a byte that is no UTF-8 as a lone byte's.
// readAsUtf8 tells which way the bytes were read.
bool TextFileToCp1252(std::string_view bytes, std::string& text, UnheldCharacter& unheld, bool keepUnheld = false,
                      bool* readAsUtf8 = nullptr);
// The bytes of a text file ZOV writes, which TextFileToCp1252 reads back as
// the same text: code page 1252 where those bytes read back so, else UTF-8
// without a mark. With utf8 (a text read from UTF-8) always UTF-8, so that
// a text opened is written back byte for byte. A text holding a name's lone
// byte, which only a mark lets a reader take for UTF-8, gets one.
std::string TextFileBytes(std::string_view text, bool utf8 = false);
// How text goes onto the end of a text file whose bytes are existing, so that
// the file reads back as what it held followed by text, in one encoding: true
// with the bytes to append (UTF-8 onto a UTF-8 file, else TextFileBytes), or
// false with the whole file's bytes anew (a code page 1252 file given a
// character only UTF-8 holds becomes UTF-8 throughout).
bool TextFileAppendBytes(std::string_view existing, std::string_view text, std::string& bytes);

// What TextFileAppendBytes needs to know of a file's bytes, carried from one
// append to the next: an append then costs what it appends, not what the
// file holds.
class TTextFileRule {
 public:
  // The rule of a file holding these bytes.
  explicit TTextFileRule(std::string_view bytes = {});
  // As TextFileAppendBytes for a file the rule follows, when its answer is
  // an append: true with the bytes to append; false when only the file's
  // bytes can tell (text that changes how they read, or a file that ends
  // inside a UTF-8 character).
  bool AppendBytes(std::string_view text, std::string& bytes) const;
  // The bytes went onto the end of the file.
  void Appended(std::string_view bytes);
  std::uint64_t Size() const { return size_; }
  bool operator==(const TTextFileRule&) const = default;

 private:
  std::uint64_t size_ = 0;
  bool marked_ = false;  // begins with the byte-order mark: UTF-8 whatever follows
  bool broken_ = false;  // holds bytes that are no UTF-8, whatever follows
  bool high_ = false;    // holds a byte above 0x7F
  std::string head_;     // the first bytes, while fewer than a mark's
  std::string tail_;     // the start of a UTF-8 character the next bytes may end
};
// The error for a file (its cp1252 name) holding such a character.
std::string UnheldCharacterMessage(std::string_view fileName, const UnheldCharacter& unheld);
