/*
 * Edits and compares text one byte at a time; apart from RemoveSpacesW, everything works on
 * single-byte characters. The String255 overloads copy into a std::string, run the matching
 * std::string routine and assign the result back, so each rule stands in one place. The
 * ReplaceAllShort and ReplaceAllAnsi calls all end in the one loop of ReplaceAll and differ only
 * in the length limit. Sorting goes from SortVariableNames through CompareVariableNameTexts, which
 * takes subscripts apart with SubscriptText and ParseInteger. No routine keeps state between
 * calls; RemoveQuotes alone reports through SetError.
 */
#include "core/TextUtils.h"

#include <algorithm>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Separators.h"
#include "platform/CodePage1252.h"

namespace {

constexpr std::size_t NoLimit = std::string::npos;

// The cast matters where char is signed: codes 128 to 255 would be negative there, and accented
// letters would be trimmed like blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

void ReplaceAll(std::string_view pattern, std::string_view replacement, std::string& text,
                std::size_t maxLength) {
  // An empty pattern is found at every position, so there is nothing sensible to replace.
  if (pattern.empty()) return;
  // Searching again from the start (as callers that collapse runs of blanks
  // rely on) can only find a new occurrence that reaches into the replaced
  // text, so the search resumes |pattern|-1 characters before it. A
  // replacement that holds the pattern would be found for ever: then the
  // search goes on after it.
  const bool holdsPattern = replacement.find(pattern) != std::string_view::npos;
  // Rewrite rules that keep recreating the pattern without holding it are
  // conceivable; no text needs more replacements than this.
  std::size_t budget = 100000 + 16 * text.size();
  std::size_t pos = text.find(pattern);
  while (pos != std::string::npos && budget-- > 0) {
    text.replace(pos, pattern.size(), replacement);
    if (text.size() > maxLength) text.resize(maxLength);
    // With two blanks replaced by one in "a", four blanks, "b", the match at 1 gives from = 1 + 1
    // - 2 = 0, so the blank just written pairs with the next one until a single blank is left. The
    // test before the subtraction keeps the unsigned value from wrapping near the start.
    std::size_t from = holdsPattern ? pos + replacement.size()
                                    : (pos + 1 > pattern.size() ? pos + 1 - pattern.size() : 0);
    // The cut to maxLength may have removed the place where the search would go on.
    if (from >= text.size()) break;
    pos = text.find(pattern, from);
  }
}

void RemoveQuotes(std::string& text) {
  std::size_t before = text.size();
  text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
  std::size_t removed = before - text.size();
  // The quotes are gone by now even when the error is set: "it's" becomes "its" and reports 343.
  if (removed != 0 && removed != 2) SetError(343, {""});
}

std::size_t ClampLength(int maxLength) {
  // Converted directly, a negative length would become a huge unsigned limit.
  if (maxLength < 0) return 0;
  return static_cast<std::size_t>(maxLength);
}

// Leading blanks, an optional sign and digits only; false for anything else.
bool ParseInteger(std::string_view s, long long& value) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // An empty text, blanks alone or a sign without digits is no number.
  if (i >= s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // Leaving here keeps v from overflowing on long digit strings. 2147483648 itself must pass,
    // since it is valid after a minus sign; the range test at the end refuses it without one.
    if (v > 2147483648LL) return false;
  }
  // The value is written before the range test, so it means something only when the result is
  // true.
  value = negative ? -v : v;
  return value >= -2147483648LL && value <= 2147483647LL;
}

// The subscript text of a name for the numeric comparison.
std::string SubscriptText(std::string_view name) {
  // Expects a name with a "[", which the caller has checked. "X[I,12]" gives "I,12]", then "I,12"
  // without the last character, then "12" once the leading "I," is dropped.
  std::size_t open = name.find('[');
  std::string s(name.substr(open + 1));
  if (!s.empty()) s.pop_back();
  if (s.size() >= 2 && (s[0] == 'I' || s[0] == 'i') && s[1] == ',') s.erase(0, 2);
  // With a second bracket pair only the first counts: "X[1][2]" has become "1][2" and is cut to
  // "1".
  std::size_t close = s.find(']');
  if (close != std::string::npos) s.resize(close);
  return s;
}

}  // namespace

void ReplaceAllShort(std::string_view pattern, std::string_view replacement, String255& text,
                     int maxLength) {
  std::string s = text.str();
  // The argument is a std::string now, so this picks the other overload and does not call itself.
  ReplaceAllShort(pattern, replacement, s, maxLength);
  text = s;
}

void ReplaceAllShort(std::string_view pattern, std::string_view replacement, std::string& text,
                     int maxLength) {
  std::size_t limit = std::min<std::size_t>(ClampLength(maxLength), String255::Capacity);
  // The cut applies even when the pattern does not occur, and ReplaceAll then starts within the
  // limit.
  if (text.size() > limit) text.resize(limit);
  ReplaceAll(pattern, replacement, text, limit);
}

void ReplaceAllAnsi(std::string_view pattern, std::string_view replacement, std::string& text) {
  ReplaceAll(pattern, replacement, text, NoLimit);
}

std::string ReplaceAllNoCase(std::string_view pattern, std::string_view replacement,
                             std::string_view text) {
  if (pattern.empty()) return std::string(text);
  const std::string key = AsciiUpperText(pattern);
  // Capitals are made byte for byte, so a position found in upper is the same position in text,
  // from which the pieces are copied with their case kept.
  const std::string upper = AsciiUpperText(text);
  std::string out;
  std::size_t from = 0;
  for (;;) {
    std::size_t pos = upper.find(key, from);
    if (pos == std::string::npos) break;
    out.append(text.substr(from, pos - from));
    out.append(replacement);
    // Matches do not overlap and replaced text is not searched: "aa" to "b" turns "aaa" into "ba".
    from = pos + key.size();
  }
  out.append(text.substr(from));
  return out;
}

std::size_t FindNoCase(std::string_view text, std::string_view pattern, std::size_t from) {
  // The test of from comes before the subtraction, which would wrap if from lay past the end.
  if (pattern.empty() || from > text.size() || text.size() - from < pattern.size()) return std::string_view::npos;
  for (std::size_t i = from; i + pattern.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < pattern.size() && Cp1252UpperCase(text[i + k]) == Cp1252UpperCase(pattern[k])) ++k;
    if (k == pattern.size()) return i;
  }
  return std::string_view::npos;
}

bool StartsWithAsciiNoCase(std::string_view text, std::string_view upperWord) {
  if (text.size() < upperWord.size()) return false;
  // Only text is converted, so a small letter in upperWord could never match.
  for (std::size_t i = 0; i < upperWord.size(); ++i)
    if (AsciiUpperChar(text[i]) != upperWord[i]) return false;
  return true;
}

bool StartsWithWordAndBlank(std::string_view text, std::string_view upperWord) {
  const std::size_t n = upperWord.size();
  // The length test comes first so that text[n] exists; the word alone, with nothing after it,
  // gives false.
  if (text.size() <= n || (text[n] != ' ' && text[n] != '\t')) return false;
  return Cp1252UpperCase(text.substr(0, n)) == upperWord;
}

std::string TrimLeftText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlankOrControl(text[i])) ++i;
  return std::string(text.substr(i));
}

std::string TrimRightText(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsBlankOrControl(text[n - 1])) --n;
  return std::string(text.substr(0, n));
}

std::string TrimText(std::string_view text) { return TrimRightText(TrimLeftText(text)); }

std::string ListedText(const std::vector<std::string>& parts) {
  std::string list;
  // The first part is tested before the last, so a single part gets no " and ". For three parts
  // the prefixes are "", ", " and " and ".
  for (std::size_t i = 0; i < parts.size(); ++i) list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return list;
}

std::string AsciiUpperText(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = AsciiUpperChar(c);
  return result;
}

std::vector<std::string> SplitAtSeparator(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    // After the last separator the rest is taken, even when empty: "a," gives "a" and "".
    pieces.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

void TrimShort(String255& text, int maxLength) {
  std::string s = text.str();
  TrimShort(s, maxLength);
  text = s;
}

void TrimShort(std::string& text, int maxLength) {
  text = TrimText(text);
  std::size_t limit = std::min<std::size_t>(ClampLength(maxLength), String255::Capacity);
  // The cut comes after the trimming, so the result may end in a blank: "ab cd" cut to 3 gives "ab
  // ".
  if (text.size() > limit) text.resize(limit);
}

void RemoveSpaces(String255& text) {
  std::string s = text.str();
  RemoveSpacesAnsi(s);
  text = s;
}

void RemoveSpacesW(std::u16string& text) {
  text.erase(std::remove(text.begin(), text.end(), u' '), text.end());
}

void RemoveSpacesAnsi(std::string& text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
}

std::string StripBrackets(std::string_view text) {
  if (text.empty() || text[0] != '[') return std::string(text);
  if (text.size() < 2) return std::string();
  // The last character goes whatever it is: "[X]" gives "X", and "[ab" gives "a".
  return std::string(text.substr(1, text.size() - 2));
}

std::string StripOuterQuotes(std::string_view text) {
  if (text.empty() || text.front() != '\'' || text.back() != '\'') return std::string(text);
  if (text.size() < 2) return std::string();
  // Doubled quotes inside stay doubled, unlike in UnquoteMacroName.
  return std::string(text.substr(1, text.size() - 2));
}

void RemoveQuotesShort(String255& text) {
  std::string s = text.str();
  RemoveQuotes(s);
  text = s;
}

void RemoveQuotesAnsi(std::string& text) { RemoveQuotes(text); }

std::string MacroQuotedName(std::string_view name) {
  std::string path;
  path.reserve(name.size());
  // A slash is dropped when the path built so far already ends in one, so a run of any length
  // shrinks to one.
  for (char c : name)
    if (c != '/' || path.empty() || path.back() != '/') path += c;
  // Letters, digits and these read back as written by every file command;
  // "/FORMAT" would end OPENLOOKUP's unquoted name.
  const bool plain =
      !path.empty() && path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-/+~@") ==
                           std::string::npos;
  // The search is made in capitals, so "/format" leads to quoting too. An empty name is not plain
  // and comes out as two quotes.
  if (plain && AsciiUpperText(path).find("/FORMAT") == std::string::npos) return path;
  return MacroQuotedText(path);
}

std::string MacroQuotedText(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += c;
  }
  return quoted + "'";
}

bool UnquoteMacroName(std::string_view quoted, std::string& name) {
  if (quoted.size() < 2 || quoted.front() != '\'' || quoted.back() != '\'') return false;
  std::string text;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] == '\'') {
      // The second test of a pair must not take the closing quote as partner: in 'a'' the quote at
      // index 2 has only the closing one after it, 2 + 2 >= 4, and the text is refused.
      if (i + 2 >= quoted.size() || quoted[i + 1] != '\'') return false;
      ++i;
    }
    text += quoted[i];
  }
  // The text is built apart and moved only here, so a refusal part way leaves name as it was.
  name = std::move(text);
  return true;
}

std::size_t QuotedNameLength(std::string_view text) {
  if (text.empty() || text[0] != '\'') return std::string_view::npos;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != '\'') continue;
    // For 'a''b' x the quotes at 2 and 3 are skipped as a pair, and the one at 5, followed by a
    // blank, closes the name with length 6.
    if (i + 1 < text.size() && text[i + 1] == '\'') {
      ++i;
      continue;
    }
    return i + 1;
  }
  return std::string_view::npos;
}

void NextQuotePair(std::string_view line, int start, int& open, int& close) {
  std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);  // 1-based start = 0-based next
  // Quotes are taken singly here, a doubled one counting as two. In 'a' 'b' a start of 3 gives
  // open 5 and close 7.
  std::size_t a = from < line.size() ? line.find('\'', from) : std::string_view::npos;
  if (a == std::string_view::npos) {
    open = 0;
    close = -1;
    return;
  }
  open = static_cast<int>(a) + 1;
  std::size_t b = line.find('\'', a + 1);
  close = b == std::string_view::npos ? 0 : static_cast<int>(b) + 1;
}

bool MaskCharInQuotes(std::string& line, int position) {
  if (position < 1 || position > static_cast<int>(line.size())) return false;
  std::size_t first = line.find('\'');
  if (first == std::string::npos || position < static_cast<int>(first) + 1) return false;
  int open = static_cast<int>(first) + 1;
  std::size_t second = line.find('\'', first + 1);
  bool closed = second != std::string::npos;
  int close = closed ? static_cast<int>(second) + 1 : open;
  // Goes on pair by pair until one closes at or after position. In 'a' b 'c' position 5 stops at
  // the pair 7 to 9, lies before its opening quote and is not masked.
  while (closed && close < position) {
    int nextOpen, nextClose;
    NextQuotePair(line, close, nextOpen, nextClose);
    if (nextOpen == 0) {
      closed = false;
      break;
    }
    open = nextOpen;
    if (nextClose <= 0) {
      closed = false;
      break;
    }
    close = nextClose;
  }
  if (closed && position >= open && position <= close) {
    line[position - 1] = MaskedChar;
    return true;
  }
  return false;
}

void SplitNextToken(std::string& text, std::string& token) {
  token.clear();
  text = TrimLeftText(text);
  // Repeats while the token is empty. From "a = b" the first call takes "a" and leaves "= b"; the
  // next finds "=" at once, gets an empty token and goes on to "b".
  while (!text.empty()) {
    int depth = 0;
    bool inQuotes = false;
    std::size_t delimiter = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      // A bracket inside a quoted name is part of the name.
      if (c == '\'') {
        // A doubled quote switches twice, so 'it''s x' stays one token, blank included.
        inQuotes = !inQuotes;
      } else if (!inQuotes && c == '[') {
        ++depth;
      } else if (!inQuotes && c == ']') {
        --depth;
      } else if (depth == 0 && !inQuotes &&
                 (c == '\t' || c == '\n' || c == ' ' || c == ':' || c == ';' || c == '=' ||
                  c == ListSeparator)) {
        delimiter = i;
        break;
      }
    }
    if (delimiter == std::string::npos) {
      token = text;
      text.clear();
      return;
    }
    token = TrimRightText(std::string_view(text).substr(0, delimiter));
    text = TrimLeftText(std::string_view(text).substr(delimiter + 1));
    if (!token.empty()) return;
  }
}

int CompareVariableNameTexts(std::string_view a, std::string_view b) {
  std::string ua = AsciiUpperText(a), ub = AsciiUpperText(b);
  std::string baseA = ua.substr(0, ua.find('[')), baseB = ub.substr(0, ub.find('['));
  if (baseA != baseB) {
    return std::lexicographical_compare(
               baseA.begin(), baseA.end(), baseB.begin(), baseB.end(),
               [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); })
               ? -1
               : 1;
  }
  // A bare name and an element of the same array compare equal, as do two bare names.
  if (a.find('[') == std::string_view::npos || b.find('[') == std::string_view::npos) return 0;
  std::string sa = SubscriptText(a), sb = SubscriptText(b);
  if (sa.find(ListSeparator) != std::string::npos || sb.find(ListSeparator) != std::string::npos)
    return 0;
  long long ia, ib;
  // A subscript that is not a plain integer gives no order, so "X[A]" equals "X[2]".
  if (!ParseInteger(sa, ia) || !ParseInteger(sb, ib)) return 0;
  // Equal subscripts compare equal, so the order is a proper sort order.
  if (ia == ib) return 0;
  return ia < ib ? -1 : 1;
}

int CompareVariableNames(const std::vector<std::string>& list, int index1, int index2) {
  if (index1 == index2 || index1 < 0 || index2 < 0) return 0;
  if (index1 >= static_cast<int>(list.size()) || index2 >= static_cast<int>(list.size())) return 0;
  return CompareVariableNameTexts(list[index1], list[index2]);
}

void SortVariableNames(std::vector<std::string>& list) {
  // A bottom-up merge sort: names with several subscripts compare equal to
  // every element of their array, which is no strict order, and a merge stays
  // within bounds and stable whatever the comparison says.
  std::vector<std::string> buffer(list.size());
  // Each pass merges neighbouring sorted runs of width names into buffer. X[10], X[2], X[1]
  // becomes X[2], X[10], X[1] at width 1 and X[1], X[2], X[10] at width 2.
  for (std::size_t width = 1; width < list.size(); width *= 2) {
    for (std::size_t lo = 0; lo < list.size(); lo += 2 * width) {
      // The last run may be short or have no partner; then mid equals hi and it is only moved
      // across.
      std::size_t mid = std::min(lo + width, list.size());
      std::size_t hi = std::min(lo + 2 * width, list.size());
      std::size_t i = lo, j = mid, k = lo;
      // The right run gives its name only when it is strictly smaller, which keeps equal names in
      // their order.
      while (i < mid && j < hi)
        buffer[k++] = std::move(CompareVariableNameTexts(list[j], list[i]) < 0 ? list[j++] : list[i++]);
      while (i < mid) buffer[k++] = std::move(list[i++]);
      while (j < hi) buffer[k++] = std::move(list[j++]);
    }
    // The pass has filled every place of buffer, so the swap makes it the list and leaves the
    // moved-from strings to be overwritten.
    list.swap(buffer);
  }
}

int CompareBookmarkCaptions(const BookMarkRec& a, const BookMarkRec& b) {
  std::string_view x = a.Caption, y = b.Caption;
  int c = x.compare(y);
  // The size of a non-zero compare result is unspecified, so only its sign is passed on.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareBookmarkLines(const BookMarkRec& a, const BookMarkRec& b) {
  return a.LineNo < b.LineNo ? -1 : (a.LineNo > b.LineNo ? 1 : 0);
}
