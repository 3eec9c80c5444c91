#include "windows/EquationWordBreak.h"

#include <vector>

namespace {

// A delimiter whose code is 20 or less: tab, line feed, carriage return, NUL.
bool IsControlDelimiter(char c) {
  return IsWordBreakDelimiter(c) && static_cast<unsigned char>(c) <= 20;
}

bool BelowTwenty(char c) { return static_cast<unsigned char>(c) < 20; }

// The start of the word whose last scanned character is at j: the scan goes
// left while characters are not delimiters. A word that runs to the start of
// the text starts at 0.
Integer ScanLeft(std::string_view text, Integer j) {
  while (j > 0 && !IsWordBreakDelimiter(text[j])) --j;
  if (j <= 0) return (j == 0 && IsWordBreakDelimiter(text[0])) ? 1 : 0;
  return j + 1;
}

Integer ScanRight(std::string_view text, Integer j) {
  const Integer n = static_cast<Integer>(text.size());
  while (j < n && !BelowTwenty(text[j]) && !IsWordBreakDelimiter(text[j])) ++j;
  return j;
}

}  // namespace

Boolean IsWordBreakDelimiter(char c) {
  switch (static_cast<unsigned char>(c)) {
    case '+': case '-': case '*': case '/': case '^': case '<': case '>': case ' ':
    case '(': case ')': case '=': case ':': case ';': case '"': case '\t': case '\n':
    case '\r': case '\0': case ',': case '\'':
      return true;
    default:
      return false;
  }
}

Integer EquationWordBreakProc(std::string_view text, Integer i, Integer code, Boolean ctrlHeld) {
  const Integer n = static_cast<Integer>(text.size());
  if (i < 0) i = 0;
  if (i > n) i = n;
  switch (code) {
    case wbIsDelimiter:
    case wbClassify:
      // The end of the buffer is its terminating NUL, a delimiter.
      return i >= n || IsWordBreakDelimiter(text[i]) ? 1 : 0;
    case wbLeft:
    case wbLeftBreak:
      if (i == 0) return 0;
      return ScanLeft(text, i - 1);
    case wbRight:
    case wbRightBreak:
      return ScanRight(text, i);
    case wbMoveWordLeft: {
      if (i == 0) return 0;
      Integer j = i - 1;
      while (j >= 0 && j < n && IsControlDelimiter(text[j])) --j;
      // The character found is passed over without a test.
      if (j <= 0) return 0;
      return ScanLeft(text, j - 1);
    }
    case wbMoveWordRight: {
      Integer j = i;
      while (j < n && IsControlDelimiter(text[j])) ++j;
      if (j < n) ++j;
      j = ScanRight(text, j);
      if (ctrlHeld) {
        if (j < n) ++j;
        while (j < n && IsControlDelimiter(text[j])) ++j;
      }
      return j;
    }
    default:
      return 0;
  }
}

WordRange EquationWordAt(std::string_view text, Integer pos) {
  const Integer n = static_cast<Integer>(text.size());
  if (pos < 0 || pos >= n || IsWordBreakDelimiter(text[pos])) {
    Integer at = pos < 0 ? 0 : (pos > n ? n : pos);
    return {at, at};
  }
  return {EquationWordBreakProc(text, pos + 1, wbLeft), EquationWordBreakProc(text, pos, wbRight)};
}

Integer FindUnmatchedParen(std::string_view line) {
  std::vector<Integer> open;
  const Integer n = static_cast<Integer>(line.size());
  for (Integer k = 0; k < n; ++k) {
    if (line[k] == '(') {
      open.push_back(k);
    } else if (line[k] == ')') {
      if (open.empty()) return k;
      open.pop_back();
    }
  }
  return open.empty() ? -1 : open.back();
}
