#include "compiler/TextCensus.h"

namespace {

// The subscript state of the census: the depth of "[" open, and whether a
// blank was met inside one.
struct SubscriptWalk {
  int depth = 0;
  bool blank = false;

  void Open() { ++depth; }
  void Close() {
    if (depth > 0) --depth;
  }
  void Blank() {
    if (depth > 0) blank = true;
  }
};

}  // namespace

LineCensus TakeLineCensusPlainly(std::string_view line) {
  LineCensus c;
  SubscriptWalk walk;
  for (const char ch : line) {
    c.controls |= ch == '\x01' || ch == '\r';
    c.quote |= ch == '\'';
    c.blank |= ch == ' ';
    c.letterC |= ch == 'C' || ch == 'c';
    c.bracket |= ch == '[';
    if (ch == '[')
      walk.Open();
    else if (ch == ']')
      walk.Close();
    else if (ch == ' ' || ch == SubscriptBlankMark)
      walk.Blank();
  }
  c.subscriptBlank = walk.blank;
  return c;
}

#if defined(__SSE2__)

LineCensus TakeLineCensus(std::string_view line) {
  const std::size_t n = line.size();
  const __m128i one = _mm_set1_epi8('\x01'), cr = _mm_set1_epi8('\r'), quote = _mm_set1_epi8('\''),
                blank = _mm_set1_epi8(' '), mark = _mm_set1_epi8(SubscriptBlankMark),
                lowerCase = _mm_set1_epi8(0x20), letterC = _mm_set1_epi8('c'), open = _mm_set1_epi8('['),
                close = _mm_set1_epi8(']');
  __m128i controls = _mm_setzero_si128(), quotes = controls, blanks = controls, letters = controls,
          opens = controls;
  int depth = 0;
  bool subscriptBlank = false;
  for (std::size_t i = 0; i < n;) {
    __m128i v;
    if (n - i >= 16) {
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
    } else {
      // The last piece from a copy: nothing past the line is read, and the
      // zeros it is filled with are none of the characters looked for.
      alignas(16) char block[16] = {};
      std::memcpy(block, line.data() + i, n - i);
      v = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
    }
    i += 16;
    controls = _mm_or_si128(controls, _mm_or_si128(_mm_cmpeq_epi8(v, one), _mm_cmpeq_epi8(v, cr)));
    quotes = _mm_or_si128(quotes, _mm_cmpeq_epi8(v, quote));
    const __m128i isBlank = _mm_cmpeq_epi8(v, blank);
    blanks = _mm_or_si128(blanks, isBlank);
    letters = _mm_or_si128(letters, _mm_cmpeq_epi8(_mm_or_si128(v, lowerCase), letterC));
    const __m128i isOpen = _mm_cmpeq_epi8(v, open);
    opens = _mm_or_si128(opens, isOpen);
    if (subscriptBlank) continue;
    const unsigned openBits = static_cast<unsigned>(_mm_movemask_epi8(isOpen));
    if (depth == 0 && openBits == 0) continue;  // outside every group
    const unsigned closeBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, close)));
    const unsigned blankBits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(isBlank, _mm_cmpeq_epi8(v, mark))));
    // Only the brackets are walked; the blanks of a stretch inside a group
    // are looked at together, by a mask of its positions.
    unsigned inside = depth > 0 ? ~0u : 0u;  // from where the stretch inside began
    for (unsigned events = openBits | closeBits; events != 0; events &= events - 1) {
      const unsigned bit = events & (0u - events);
      if (openBits & bit) {
        if (depth++ == 0) inside = ~(bit - 1);
      } else if (depth > 0 && --depth == 0) {
        if (blankBits & inside & (bit - 1)) subscriptBlank = true;
      }
    }
    if (depth > 0 && (blankBits & inside)) subscriptBlank = true;
  }
  LineCensus c;
  c.controls = _mm_movemask_epi8(controls) != 0;
  c.quote = _mm_movemask_epi8(quotes) != 0;
  c.blank = _mm_movemask_epi8(blanks) != 0;
  c.letterC = _mm_movemask_epi8(letters) != 0;
  c.bracket = _mm_movemask_epi8(opens) != 0;
  c.subscriptBlank = subscriptBlank;
  return c;
}

#else

LineCensus TakeLineCensus(std::string_view line) { return TakeLineCensusPlainly(line); }

#endif
