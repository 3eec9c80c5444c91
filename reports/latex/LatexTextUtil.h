// Byte-string helpers shared by the LaTeX converters (ASCII case folding:
// the words matched are all ASCII).
#pragma once

#include <string>
#include <string_view>

namespace latex {

bool IsLetter(char c);
bool IsAsciiLetter(char c);
char Upper(char c);
std::string UpperText(std::string_view s);
bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view word);
size_t FindNoCase(std::string_view s, std::string_view word, size_t from);
void ReplaceAll(std::string& s, std::string_view from, std::string_view to);
void ReplaceAllNoCase(std::string& s, std::string_view from, std::string_view to);
void ReplaceChar(std::string& s, char from, std::string_view to);
void RemoveChar(std::string& s, char c);
// The name, in any case, is a row of the Greek letter table.
bool IsGreekName(std::string_view name);

}  // namespace latex
