// The three line ends a text reader must take alike, for tables of cases.
#pragma once

#include <string>
#include <string_view>

struct LineEnd {
  const char* What;
  const char* End;
};
inline constexpr LineEnd LineEnds[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};

// text with every occurrence of line end `from` written as `to`.
inline std::string WithLineEnds(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}
