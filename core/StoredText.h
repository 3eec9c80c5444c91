// Text a document stores is code page 1252. A character the code page lacks
// (one of a name's, held inside as its escape) cannot be stored: the writers
// note the first such text, and a save that finds one replaces nothing.
#pragma once

#include <string>
#include <string_view>

struct UnstorableText {
  std::string Text;  // engine text
  char32_t CodePoint = 0;
};

// Whether the code page holds every character of text; else found names the first.
bool StorableText(std::string_view text, UnstorableText& found);
// The bytes a document stores for text; a text it cannot hold is noted.
std::string StoredTextBytes(std::string_view text);
// The first text noted since the last take (and clears the note).
bool TakeUnstorableText(UnstorableText& found);
// "The name ... holds the character U+0142, which a ZOV document cannot hold: ..."
std::string UnstorableTextMessage(std::string_view what, const UnstorableText& found);
// Why a code page 1252 file is not written: "it would hold the character U+4E2D, ...".
std::string UnstorableFileReason(const UnstorableText& found);
