#include "compiler/TextCensus.h"

#include <cstdint>

#include "core/Separators.h"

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

bool IsBlankDelimiter(char c, bool complexMode) { return InDelimiterSet(c) || (complexMode && c == '<'); }

}  // namespace

BlankRemoval RemoveBlanksPlainly(std::string& line, bool complexMode) {
  BlankRemoval r;
  const std::size_t n = line.size();
  // Compacted in place: line[0, kept) is the cleaned text so far.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = line[i];
    if (c != ' ') {
      line[kept++] = c;
      continue;
    }
    if (kept == 0) {
      ++r.leading;
      continue;
    }
    if (IsBlankDelimiter(line[kept - 1], complexMode) || i + 1 == n || IsBlankDelimiter(line[i + 1], complexMode))
      continue;
    line.erase(kept, i - kept);
    r.betweenNames = true;
    return r;
  }
  line.resize(kept);
  return r;
}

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

namespace {

// Sixteen bytes loaded from LastBytesMask + k keep the last k of sixteen.
alignas(16) constexpr unsigned char LastBytesMask[32] = {0,    0,    0,    0,    0,    0,    0,    0,
                                                         0,    0,    0,    0,    0,    0,    0,    0,
                                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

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
    } else if (n >= 16) {
      // The last sixteen characters, those seen already made zeros: nothing
      // past the line is read. Characters that are none of those looked for,
      // before the rest, change neither a flag nor the walk.
      v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + n - 16)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(LastBytesMask + (n - i))));
    } else {
      // A short line from a copy: nothing past it is read, and the zeros it
      // is filled with are none of the characters looked for.
      alignas(16) char block[16] = {};
      std::memcpy(block, line.data(), n);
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
    if (depth <= 1) {
      // Groups that open and close in turn, none inside another, as in
      // nearly every line: where the text is inside one is the running
      // parity of the brackets so far, taken for all sixteen at once. Any
      // other order is walked below.
      unsigned parity = openBits | closeBits;
      parity ^= parity << 1;
      parity ^= parity << 2;
      parity ^= parity << 4;
      parity ^= parity << 8;
      const unsigned inGroup = (depth == 0 ? parity : ~parity) & 0xFFFFu;
      if ((openBits & ~inGroup) == 0 && (closeBits & inGroup) == 0) {
        if (blankBits & inGroup) subscriptBlank = true;
        depth = static_cast<int>(inGroup >> 15);
        continue;
      }
    }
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

namespace {

// Up to this many characters a line is cleaned into a buffer on the stack.
constexpr std::size_t CleanedRoom = 512;

// Fewer than sixteen characters, as two overlapping pieces read before
// either is written: nothing outside [from, from + count) is read.
[[gnu::always_inline]] inline void CopyFew(char* to, const char* from, std::size_t count) {
  if (count >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + count - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + count - 8, &tail, 8);
  } else if (count >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + count - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + count - 4, &tail, 4);
  } else if (count >= 2) {
    std::uint16_t head, tail;
    std::memcpy(&head, from, 2);
    std::memcpy(&tail, from + count - 2, 2);
    std::memcpy(to, &head, 2);
    std::memcpy(to + count - 2, &tail, 2);
  } else if (count == 1) {
    *to = *from;
  }
}

// count characters from from to to, sixteen at a time while from may be
// read that far (up to end): to has room for sixteen more.
[[gnu::always_inline]] inline void CopyPiece(char* to, const char* from, std::size_t count, const char* end) {
  // Most pieces lie between two blanks of a line: one move.
  if (count <= 16 && end - from >= 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    return;
  }
  while (count > 0 && end - from >= 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    const std::size_t step = count < 16 ? count : 16;
    to += step;
    from += step;
    count -= step;
  }
  while (count >= 16) {  // near the end, where sixteen may not be read
    CopyFew(to, from, 8);
    to += 8;
    from += 8;
    count -= 8;
  }
  CopyFew(to, from, count);
}

}  // namespace

BlankRemoval RemoveBlanks(std::string& line, bool complexMode) {
  const std::size_t n = line.size();
  if (n + 16 > CleanedRoom) return RemoveBlanksPlainly(line, complexMode);
  BlankRemoval r;
  const char* const text = line.data();
  const char* const end = text + n;
  alignas(16) char cleaned[CleanedRoom];
  std::size_t kept = 0;
  std::size_t from = 0;  // the first character not yet copied
  const __m128i blank = _mm_set1_epi8(' ');
  for (std::size_t i = 0; i < n; i += 16) {
    unsigned blanks;
    if (n - i >= 16) {
      blanks = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)), blank)));
    } else if (n >= 16) {
      // The last sixteen characters, moved down past those seen already.
      blanks = static_cast<unsigned>(
                   _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16)), blank))) >>
               (16 - (n - i));
    } else {
      alignas(16) char block[16] = {};
      std::memcpy(block, text + i, n - i);
      blanks = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), blank)));
    }
    for (; blanks != 0; blanks &= blanks - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(blanks));
      CopyPiece(cleaned + kept, text + from, at - from, end);
      kept += at - from;
      from = at + 1;
      if (kept == 0) {
        ++r.leading;
        continue;
      }
      if (IsBlankDelimiter(cleaned[kept - 1], complexMode) || at + 1 == n ||
          IsBlankDelimiter(text[at + 1], complexMode))
        continue;
      // A blank between two names: the rest of the line stays as it is.
      line.replace(0, at, cleaned, kept);
      r.betweenNames = true;
      return r;
    }
  }
  if (from == 0) return r;  // no blank
  CopyPiece(cleaned + kept, text + from, n - from, end);
  kept += n - from;
  // Back into the line, which is no shorter.
  char* const to = line.data();
  std::size_t k = 0;
  for (; k + 16 <= kept; k += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_load_si128(reinterpret_cast<const __m128i*>(cleaned + k)));
  CopyFew(to + k, cleaned + k, kept - k);
  line.resize(kept);
  return r;
}

#else

LineCensus TakeLineCensus(std::string_view line) { return TakeLineCensusPlainly(line); }
BlankRemoval RemoveBlanks(std::string& line, bool complexMode) { return RemoveBlanksPlainly(line, complexMode); }

#endif
