// What a line holds, taken in one pass: the clean-up asks this instead of
// searching the whole line once for each character it cares about. Sixteen
// characters at a time where the processor allows; the plain readers, a
// character at a time, say what the results are.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The mark a blank inside a subscript becomes.
inline constexpr char SubscriptBlankMark = '\xB7';

struct LineCensus {
  bool controls = false;        // a character 1 or a CR
  bool quote = false;           // "'"
  bool blank = false;           // " "
  bool letterC = false;         // "C" or "c"
  bool bracket = false;         // "["
  // A blank or its mark after a "[" whose group is not closed yet; "]"
  // without a group open counts for nothing.
  bool subscriptBlank = false;
};

LineCensus TakeLineCensus(std::string_view line);
LineCensus TakeLineCensusPlainly(std::string_view line);

// The blanks of a line without quotes taken out, each decided on the text
// as it stands once the blanks before it are gone: a blank goes at the
// start, after a delimiter, before one (the complex mode's "<" among them)
// or at the end. A blank between two names stops the removal: the line
// then is the cleaned text before that blank and the rest as written.
struct BlankRemoval {
  std::size_t leading = 0;    // blanks removed before the first character kept
  bool betweenNames = false;  // stopped at a blank between two names
};
BlankRemoval RemoveBlanks(std::string& line, bool complexMode);
BlankRemoval RemoveBlanksPlainly(std::string& line, bool complexMode);

// Bit k set where from[k] is one of the characters from "$" to "/", "=",
// "[", "]", "^" or the separator: all that may begin a pair of operators or
// a string. Sixteen characters are read.
inline unsigned PairStopCandidatesPlainly(const char* from, char separator) {
  unsigned mask = 0;
  for (unsigned k = 0; k < 16; ++k) {
    const char c = from[k];
    if ((c >= '$' && c <= '/') || c == '=' || c == '[' || c == ']' || c == '^' || c == separator) mask |= 1u << k;
  }
  return mask;
}

#if defined(__SSE2__)
[[gnu::always_inline]] inline unsigned PairStopCandidates(const char* from, char separator) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  // "$" .. "/" are the twelve bytes that, moved down to -128, stay below -116.
  const __m128i low = _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - '$'))),
                                     _mm_set1_epi8(static_cast<char>(-128 + ('/' - '$' + 1))));
  __m128i m = _mm_or_si128(low, _mm_cmpeq_epi8(v, _mm_set1_epi8('=')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('[')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(']')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('^')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(separator)));
  return static_cast<unsigned>(_mm_movemask_epi8(m));
}
#else
inline unsigned PairStopCandidates(const char* from, char separator) {
  return PairStopCandidatesPlainly(from, separator);
}
#endif

// Calls visit(i) for every index i of text whose character is a pair stop
// candidate, in order.
template <class Visit>
[[gnu::always_inline]] inline void ForEachPairStopCandidate(std::string_view text, char separator, Visit&& visit) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; i += 16) {
    unsigned mask;
    if (n - i >= 16) {
      mask = PairStopCandidates(text.data() + i, separator);
    } else if (n >= 16) {
      // The last sixteen characters, moved down past those seen already:
      // nothing past the text is read.
      mask = PairStopCandidates(text.data() + n - 16, separator) >> (16 - (n - i));
    } else {
      // A short text from a copy.
      char block[16] = {};
      std::memcpy(block, text.data(), n);
      mask = PairStopCandidates(block, separator) & ((1u << n) - 1);
    }
    for (; mask != 0; mask &= mask - 1) visit(i + static_cast<std::size_t>(__builtin_ctz(mask)));
  }
}
