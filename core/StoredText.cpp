/*
 * Converts engine text to document bytes and keeps the first text that would not convert, so that
 * a writer can run to its end and ask once afterwards. StoredTextBytes records the failure in two
 * file-wide variables, and TakeUnstorableText hands the note over and clears it. The two message
 * builders put such a note into words for a person.
 */
#include "core/StoredText.h"

#include <cstdio>

#include "platform/CodePage1252.h"

namespace {

bool noted = false;
UnstorableText firstNoted;

}  // namespace

bool StorableText(std::string_view text, UnstorableText& found) {
  std::string bytes;
  char32_t unheld = 0;
  if (TextToCp1252Bytes(text, bytes, unheld)) return true;
  found = {std::string(text), unheld};
  return false;
}

std::string StoredTextBytes(std::string_view text) {
  std::string bytes;
  char32_t unheld = 0;
  if (TextToCp1252Bytes(text, bytes, unheld)) return bytes;
  // Later failures leave the note alone until it is taken, so the message names the first text
  // met.
  if (!noted) {
    noted = true;
    firstNoted = {std::string(text), unheld};
  }
  // The unconverted text goes back, so a caller learns of the failure only through
  // TakeUnstorableText.
  return std::string(text);
}

bool TakeUnstorableText(UnstorableText& found) {
  if (!noted) return false;
  noted = false;
  found = std::move(firstNoted);
  firstNoted = {};
  return true;
}

namespace {

std::string CodePointText(char32_t cp) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  return code;
}

}  // namespace

std::string UnstorableFileReason(const UnstorableText& found) {
  return "it would hold the character " + CodePointText(found.CodePoint) +
         ", which its code page 1252 cannot hold";
}

std::string UnstorableTextMessage(std::string_view what, const UnstorableText& found) {
  const std::string code = CodePointText(found.CodePoint);
  const std::string tail = std::string(" holds the character ") + code +
                           ", which a ZOV document cannot hold: its text takes the characters of code page 1252 only.";
  const std::string_view text = found.Text;
  if (text.find_first_of("\r\n") == std::string_view::npos) return std::string(what) + " \"" + found.Text + "\"" + tail;
  // A text of many lines (the equations) is named by the line where it stands.
  std::size_t at = 0;
  for (char32_t cp = 0; at < text.size(); ++at)
    if (NameEscapeAt(text, at, cp) != 0 && cp == found.CodePoint) break;
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < at && i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++line;
      start = i + 1;
    }
  const std::size_t end = text.find_first_of("\r\n", start);
  return std::string(what) + " in line " + std::to_string(line) + ", \"" +
         std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)) + "\"," +
         tail;
}
