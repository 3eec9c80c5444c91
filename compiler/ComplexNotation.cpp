#include "compiler/ComplexNotation.h"

#include <algorithm>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Separators.h"

namespace {

constexpr std::size_t npos = std::string::npos;

bool IsOperatorChar(char c) { return OperatorString.find(c) != npos; }

bool IsDelimiter(char c) { return DelimiterChars.find(c) != npos; }

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

Integer FindPolarStart(std::string_view line, Integer markPos) {
  const Integer n = static_cast<Integer>(line.size());
  for (Integer p = std::min(markPos - 1, n); p >= 1; --p)
    if (IsOperatorChar(line[static_cast<std::size_t>(p - 1)])) return p;
  return 0;
}

Integer FindPolarEnd(std::string_view line, Integer markPos) {
  const Integer n = static_cast<Integer>(line.size());
  Integer depth = 0;
  for (Integer p = std::max<Integer>(markPos + 1, 1); p <= n; ++p) {
    const char c = line[static_cast<std::size_t>(p - 1)];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // The ")" of a group opened inside the angle belongs to the angle; the
      // one that closes the group around the whole polar form ends it, so
      // the operators after that group stay outside PolarToRect.
      if (depth == 0) return p;
      --depth;
    } else if (depth == 0 && IsOperatorChar(c)) {
      return p;
    }
  }
  return n + 1;
}

void RewritePolarNotation(std::string& line) {
  for (std::size_t mark = line.find(PolarMarkChar); mark != npos; mark = line.find(PolarMarkChar)) {
    const Integer a = static_cast<Integer>(mark) + 1;
    const Integer s = FindPolarStart(line, a);
    // A sign right after the mark belongs to the angle (5<-30); the text check
    // has not made it a unary minus, since "<" is no operator to it.
    Integer signs = 0;
    if (mark + 1 < line.size()) {
      char& first = line[mark + 1];
      if (first == '+') {
        line.erase(mark + 1, 1);
      } else if (first == '-' || first == UnaryMinusMark) {
        first = UnaryMinusMark;
        signs = 1;
      }
    }
    const Integer e = FindPolarEnd(line, a + signs);
    const std::size_t su = static_cast<std::size_t>(s);
    const std::size_t eu = static_cast<std::size_t>(e);
    // Both parts must be there: an empty one would reach the translator as a
    // missing argument that nothing else reports.
    if (mark == su || eu - 1 <= mark + 1 + static_cast<std::size_t>(signs)) {
      SetError(SyntaxError);
      return;
    }
    std::string rewritten = line.substr(0, su);
    rewritten += "PolarToRect(";
    rewritten += line.substr(su, mark - su);  // the magnitude
    rewritten += ListSeparator;
    rewritten += line.substr(mark + 1, eu - 1 - (mark + 1));  // the angle
    rewritten += ')';
    if (eu - 1 < line.size()) rewritten += line.substr(eu - 1);
    line.swap(rewritten);
  }
}

void RewritePartSuffix(Integer kind, std::string& line) {
  const char letter = kind == 1 ? 'R' : 'I';
  const std::string call = kind == 1 ? "Real(" : "Imag(";
  // 0-based index of the "_" under test; a rewritten name moves the walk on
  // past the inserted call.
  std::size_t u = 0;
  while (u + 1 < line.size()) {
    if (line[u] != '_' || u == 0 || UpperChar(line[u + 1]) != letter ||
        (u + 2 < line.size() && !IsDelimiter(line[u + 2])) || IsDelimiter(line[u - 1])) {
      ++u;
      continue;
    }
    // The name's start: the nearest delimiter before it, looking no further
    // back than the second character, so the first name of the left side
    // (the part variable itself) keeps its suffix.
    std::size_t d = npos;
    for (std::size_t p = u - 1; p >= 1; --p) {
      if (IsDelimiter(line[p])) {
        d = p;
        break;
      }
    }
    if (d == npos) {
      ++u;
      continue;
    }
    line.erase(u + 1, 1);
    line[u] = ')';
    line.insert(d + 1, call);
    u += call.size() + 1;
  }
}
