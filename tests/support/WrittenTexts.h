// Characters a text file ZOV writes may hold: three that code page 1252
// lacks, which make the file UTF-8, and one it holds, written as its byte.
#pragma once

struct WrittenText {
  const char* Utf8;   // the character as a person types it
  const char* Bytes;  // what the file holds
};

inline constexpr WrittenText WrittenTexts[] = {
    {"\xC5\x82", "\xC5\x82"}, {"\xD0\x96", "\xD0\x96"}, {"\xE4\xB8\xAD", "\xE4\xB8\xAD"}, {"\xC3\xA9", "\xE9"}};
