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
  if (!noted) {
    noted = true;
    firstNoted = {std::string(text), unheld};
  }
  return std::string(text);
}

bool TakeUnstorableText(UnstorableText& found) {
  if (!noted) return false;
  noted = false;
  found = std::move(firstNoted);
  firstNoted = {};
  return true;
}

std::string UnstorableTextMessage(std::string_view what, const UnstorableText& found) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(found.CodePoint));
  return std::string(what) + " \"" + found.Text + "\" holds the character " + code +
         ", which a ZOV document cannot hold: its text takes the characters of code page 1252 only.";
}
