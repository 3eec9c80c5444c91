/*
 * Turns one LaTeX equation into the MTEF bytes of a MathType object, and decodes MathType's text
 * form into decimal byte values. BuildMathTypeData writes the preamble, which resets the buffer,
 * then has LaTeXToMTEF prepare the text and run a Converter over it. The converter makes one pass:
 * a structural command writes the start of its template and pushes a frame, and a later brace,
 * "\right" or integrand mark writes the rest according to the top frame. Typeface, size and a
 * pending accent are carried from step to step.
 */
#include "reports/latex/LatexMtef.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/Messages.h"
#include "core/Settings.h"

namespace {

// Record bytes.
constexpr std::uint8_t End = 0, Line = 1, Char = 2, Tmpl = 3, Embell = 6;
constexpr std::uint8_t Full = 10, Sub = 11, Sym = 13;
constexpr int MaxSize = 12;  // SUB2; 13 would be the SYM record

// Typefaces (written + 128).
constexpr int FaceText = 1, FaceVariable = 3, FaceGreek = 4, FaceSymbol = 6, FaceNumber = 8, FaceFence = 22;

// Construct codes of the state stack.
enum : int {
  StSuper = 1, StSub = 2, StNumerator = 3, StDenominator = 4, StRoot = 5, StFence = 6,
  StUpright = 8, StUprightFirst = 9, StIntegral = 15, StIntegralLimits = 16, StSum = 17, StProduct = 18,
  StGroup = 20
};
// Bounds the open constructs; Push refuses one more and the conversion ends as Damaged.
constexpr std::size_t MaxDepth = 100;
constexpr std::size_t MaxLimitText = 30;

// Pending accents and their embellishment types.
enum : int { AccDot = 11, AccBar = 12, AccHat = 13, AccDdot = 14 };
// The default answers for AccDdot, so another accent would need a case of its own.
int EmbellType(int accent) {
  switch (accent) {
    case AccDot: return 2;
    case AccBar: return 17;
    case AccHat: return 9;
    default: return 3;
  }
}

// Single bytes that PrepareText puts in for "\leq", "\geq" and the end of an integrand, so they
// can be matched as one character.
constexpr char LeqMark = 0x0E, GeqMark = 0x0F, IntegrandEnd = 0x01;

// Small and Capital are low bytes added to 0x0300, and the Pos fields give the glyph's place in
// the symbol font: alpha makes 0x03B1, written B1 03, then 97. Capital values count only with
// HasCapital.
struct Greek {
  const char* Name;
  int Small, SmallPos;
  bool HasCapital;
  int Capital, CapitalPos;
};
// Rows 16 and 22 of the editor's table are empty and left out.
constexpr Greek GreekTable[] = {
    {"alpha", 0xB1, 97, false, 0, 0},     {"beta", 0xB2, 98, false, 0, 0},     {"chi", 0xC7, 99, false, 0, 0},
    {"delta", 0xB4, 100, true, 0x94, 68}, {"epsilon", 0xB5, 101, false, 0, 0}, {"phi", 0xC6, 102, true, 0xA6, 70},
    {"gamma", 0xB3, 103, true, 0x93, 71}, {"eta", 0xB7, 104, false, 0, 0},     {"iota", 0xB9, 105, false, 0, 0},
    {"varphi", 0xD5, 106, false, 0, 0},   {"kappa", 0xBA, 107, false, 0, 0},   {"lambda", 0xBB, 108, true, 0x9B, 76},
    {"mu", 0xBC, 109, false, 0, 0},       {"nu", 0xBD, 110, false, 0, 0},      {"pi", 0xC0, 112, false, 0, 0},
    {"theta", 0xB8, 113, true, 0x98, 81}, {"rho", 0xC1, 114, false, 0, 0},     {"sigma", 0xC3, 115, true, 0xA3, 83},
    {"tau", 0xC4, 116, false, 0, 0},      {"upsilon", 0xC5, 117, false, 0, 0}, {"omega", 0xC9, 119, true, 0xA9, 87},
    {"xi", 0xBE, 120, true, 0x9E, 88},    {"psi", 0xC8, 121, true, 0xA8, 89},  {"zeta", 0xB6, 122, false, 0, 0},
};

struct SymbolChar {
  unsigned char Text;
  int Code, Pos;
};
constexpr SymbolChar SymbolTable[] = {
    {0xB0, 0x00B0, 176}, {'-', 0x2212, 45}, {'=', 0x003D, 61},         {'+', 0x002B, 43},
    {'<', 0x003C, 60},   {'>', 0x003E, 62}, {LeqMark, 0x2264, 163},    {GeqMark, 0x2265, 179},
};
constexpr SymbolChar Infinity{0, 0x221E, 165}, CDot{0, 0x22C5, 215}, Times{0, 0x00D7, 180};

constexpr const char* FunctionNames[] = {"\\ln",     "\\log",     "\\sin",     "\\cos",     "\\tan",    "\\sinh",
                                         "\\cosh",   "\\tanh",    "\\min",     "\\max",     "\\arcsin", "\\arccos",
                                         "\\arctan", "\\arcsinh", "\\arccosh", "\\arctanh", "\\exp"};

bool StartsWith(std::string_view text, std::size_t at, std::string_view word) {
  return at <= text.size() && text.substr(at, word.size()) == word;
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[at + i])) != std::toupper(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

// The search resumes behind the inserted text, so a replacement containing from is not replaced
// again. from must not be empty.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

bool IsWordChar(unsigned char c) { return std::isalnum(c) != 0; }

class Converter {
 public:
  Converter(std::string text, MtefBuffer& out) : text_(std::move(text)), out_(out) {}

  MtefResult Run() {
    while (pos_ < text_.size()) {
      if (!Step()) return MtefResult::Damaged;
      if (ended_) break;
    }
    for (int i = 0; i < 4; ++i) out_.Put(End);
    return MtefResult::Converted;
  }

 private:
  // The limits are kept here until the body is done, because the template wants body, lower and
  // upper limit in that order.
  struct Frame {
    int Code;
    int FenceSelector = 0;
    std::string Lower, Upper;  // limits of an integral, sum or product
  };

  std::string text_;
  MtefBuffer& out_;
  std::size_t pos_ = 0;
  std::vector<Frame> stack_;
  int style_ = FaceVariable;
  int size_ = Full;
  // Waits for the character that follows: PutChar or GreekLetter writes it behind that character,
  // while a symbol from SymbolTable discards it.
  int accent_ = 0;
  bool ended_ = false;

  int Top() const { return stack_.empty() ? 0 : stack_.back().Code; }
  bool Push(int code) {
    if (stack_.size() >= MaxDepth) return false;
    stack_.push_back(Frame{code});
    return true;
  }
  void Pop() {
    if (!stack_.empty()) stack_.pop_back();
  }
  void Put(std::initializer_list<int> bytes) {
    for (int b : bytes) out_.Put(static_cast<std::uint8_t>(b));
  }
  void PutCode(int code) { Put({code & 0xFF, (code >> 8) & 0xFF}); }

  // Past the next "{" at or after the position (the end when there is none).
  void SkipToBrace() {
    const std::size_t at = text_.find('{', pos_);
    pos_ = at == std::string::npos ? text_.size() : at + 1;
  }

  // The text of the brace group starting at the position (which must be
  // "{"); the position moves past its closing brace.
  std::string ReadGroup() {
    if (pos_ >= text_.size() || text_[pos_] != '{') return {};
    int depth = 0;
    const std::size_t start = pos_ + 1;
    for (; pos_ < text_.size(); ++pos_) {
      if (text_[pos_] == '{') ++depth;
      else if (text_[pos_] == '}' && --depth == 0) break;
    }
    std::string group = text_.substr(start, pos_ - start);
    if (pos_ < text_.size()) ++pos_;
    // Cut after the position has passed the closing brace, so the surplus of a long limit is
    // dropped and not read as equation text.
    if (group.size() > MaxLimitText) group.resize(MaxLimitText);
    return group;
  }

  // Lower limit from the group at the position, then the upper from the
  // group after the next "^".
  void ReadLimits(Frame& f) {
    f.Lower = ReadGroup();
    const std::size_t caret = text_.find('^', pos_);
    if (caret == std::string::npos) return;
    pos_ = caret + 1;
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    f.Upper = ReadGroup();
  }

  void PutSize() { out_.Put(static_cast<std::uint8_t>(size_)); }
  // Raises the record code, which means smaller type: Full is 10, Sub 11 and MaxSize 12. Deeper
  // nesting stays at 12.
  void Larger() { size_ = std::min(size_ + 1, MaxSize); }
  void Smaller() { size_ = std::max(size_ - 1, static_cast<int>(Full)); }

  void PutSymbol(const SymbolChar& s) {
    Put({Char, 4, FaceSymbol + 128});
    PutCode(s.Code);
    out_.Put(static_cast<std::uint8_t>(s.Pos));
  }

  // Goes directly behind the character record it belongs to; that record must carry option bit 1
  // to announce it. The End closes the embellishment list.
  void PutAccent() {
    if (accent_ == 0) return;
    Put({Embell, 0, EmbellType(accent_), End});
    accent_ = 0;
  }

  // Operators go to the symbol face and drop a pending accent. Digits and some punctuation take
  // the number face, except in upright text, where they keep style_ like the letters.
  void PutChar(unsigned char c) {
    for (const SymbolChar& s : SymbolTable)
      if (s.Text == c) {
        PutSymbol(s);
        accent_ = 0;
        return;
      }
    const int top = Top();
    int options = (top == StUprightFirst || top == 10) ? 2 : 0;
    if (accent_ != 0) options = 1;
    int face = style_;
    // strchr also finds the terminating zero, so a zero byte has to be ruled out first.
    if (top != StUpright && top != StUprightFirst && (std::isdigit(c) || (c != 0 && std::strchr("!:$#%'", c) != nullptr)))
      face = FaceNumber;
    Put({Char, options, face + 128, c, 0});
    PutAccent();
  }

  void PutFunctionName(std::string_view letters) {
    for (std::size_t i = 0; i < letters.size(); ++i)
      Put({Char, i == 0 ? 2 : 0, style_ + 128, static_cast<unsigned char>(letters[i]), 0});
  }

  void PutBigSign(int code, int symbolPos) {
    Put({Char, 4, FaceSymbol + 128});
    PutCode(code);
    out_.Put(static_cast<std::uint8_t>(symbolPos));
  }

  // A limit's characters; "_{" opens a subscript the next "}" closes.
  void PutLimit(const std::string& limit) {
    int open = 0;
    for (std::size_t i = 0; i < limit.size(); ++i) {
      const unsigned char c = limit[i];
      if (c == '_' && i + 1 < limit.size() && limit[i + 1] == '{') {
        Put({Tmpl, 0, 27, 0, 0});
        Larger();
        PutSize();
        Put({Line, 0});
        ++open;
        ++i;
      } else if (c == '}' && open > 0) {
        Put({End, Line, 1, End});
        Smaller();
        PutSize();
        --open;
      } else if (c == '\\') {
        if (StartsWith(limit, i, "\\infty")) {
          PutSymbol(Infinity);
          // Five here and one from the loop pass the six characters of "\infty". Of another
          // command just the backslash is dropped.
          i += 5;
        }
      } else if (c != '{' && c != '}') {
        PutChar(c);
      }
    }
    // ReadGroup may have cut the limit before its closing braces; each subscript template still
    // open gets its end and its size step back here.
    while (open-- > 0) {
      Put({End, Line, 1, End});
      Smaller();
      PutSize();
    }
  }

  // Ends a template whose body has just been written: lower limit, upper limit, then the sign
  // itself, the order in which the record takes them. f refers into stack_, so callers pop
  // afterwards.
  void CloseWithLimits(const Frame& f, int signCode, int signPos) {
    Put({End, Sub, Line, 0});
    PutLimit(f.Lower);
    Put({End, Line, 0});
    PutLimit(f.Upper);
    Put({End, Sym});
    PutBigSign(signCode, signPos);
    Put({Full, End});
  }

  // What a "}" ends depends on the top frame. Fences close at "\right" and integrals at
  // IntegrandEnd, so under those, or with no frame open, the brace is ignored.
  void CloseBrace() {
    switch (Top()) {
      case StSuper:
        Put({End, End});
        Smaller();
        PutSize();
        Pop();
        break;
      case StSub:
        Put({End, Line, 1, End});
        Smaller();
        PutSize();
        Pop();
        break;
      case StNumerator:
        // The frame stays and changes its code: in "\frac{a}{b}" the first brace ends the
        // numerator line, reading jumps behind the next "{" and opens the denominator line, and
        // the second brace ends line and template.
        out_.Put(End);
        SkipToBrace();
        Put({Line, 0});
        stack_.back().Code = StDenominator;
        break;
      case StDenominator: Put({End, End}); Pop(); break;
      case StRoot: Put({End, Line, 1, End}); Pop(); break;
      case 7: case StUpright: case StUprightFirst: case 10:
        accent_ = 0;
        style_ = FaceVariable;
        Pop();
        break;
      case StSum: CloseWithLimits(stack_.back(), 0x2211, 229); Pop(); break;
      case StProduct: CloseWithLimits(stack_.back(), 0x220F, 213); Pop(); break;
      case StGroup: accent_ = 0; Pop(); break;
      default: break;
    }
  }

  // One step of the main loop; false ends the conversion as damaged.
  bool Step() {
    const unsigned char c = text_[pos_];
    switch (c) {
      case ' ': case '\r': case '\n': ++pos_; return true;
      case '}': ++pos_; CloseBrace(); return true;
      case '_':
        // Pushed before anything is written, so a refused construct leaves no half template. The
        // argument has to be braced, as reading goes on behind the next "{".
        if (!Push(StSub)) return Damaged();
        SkipToBrace();
        Put({Tmpl, 0, 27, 0, 0});
        Larger();
        PutSize();
        Put({Line, 0});
        return true;
      case '^':
        if (!Push(StSuper)) return Damaged();
        SkipToBrace();
        Put({Tmpl, 0, 28, 0, 0});
        Larger();
        PutSize();
        // Line with 1 is an empty slot. The template holds subscript then superscript, so "^"
        // leaves the first empty here, and "_" leaves the second empty in CloseBrace.
        Put({Line, 1, Line, 0});
        return true;
      case '{': ++pos_; return Push(StGroup) || Damaged();
      case '\\': return Command();
      default: break;
    }
    ++pos_;
    // Without an integral on top the mark falls through to Ordinary, which drops it.
    if (c == IntegrandEnd) {
      if (Top() == StIntegralLimits) {
        CloseWithLimits(stack_.back(), 0x228F, 242);
        Pop();
        return true;
      }
      if (Top() == StIntegral) {
        Put({End, Line, 1, Line, 1, Sym});
        PutBigSign(0x228F, 242);
        Put({Full, End});
        Pop();
        return true;
      }
    }
    Ordinary(c);
    return true;
  }

  void Ordinary(unsigned char c) {
    // Characters outside this list are left out of the result, among them "*", "&" and parentheses
    // not written with "\left" or "\right".
    const bool shown = std::isalnum(c) || (c != 0 && std::strchr("-+=/,!:;.<>#`$%'", c) != nullptr) || c == LeqMark ||
                       c == GeqMark || c == 0xB0 || c == 0xB5;
    if (!shown) return;
    PutChar(c);
    // Only the first shown character of upright text carries option 2, so the frame moves on after
    // it.
    if (Top() == StUprightFirst) stack_.back().Code = StUpright;
  }

  bool Damaged() {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return false;
  }

  // Tests run in order and match prefixes, so a longer command must stand before its own
  // beginning, as "\int_" before "\int". An unknown command loses its backslash and its letters
  // follow as ordinary text.
  bool Command() {
    const std::string_view t = text_;
    const std::size_t at = pos_;
    if (StartsWith(t, at, "\\ ")) {
      pos_ += 2;
      PutChar(' ');
      PutChar(' ');
      return true;
    }
    for (const Greek& g : GreekTable)
      if (StartsWith(t, at + 1, g.Name)) return GreekLetter(g.Small, g.SmallPos, std::strlen(g.Name));
    // The exact small names were tried first, so "\Delta" and "\DELTA" both give the capital. A
    // name without one, as "\Alpha", falls through.
    for (const Greek& g : GreekTable)
      if (g.HasCapital && StartsWithNoCase(t, at + 1, g.Name)) return GreekLetter(g.Capital, g.CapitalPos, std::strlen(g.Name));
    if (StartsWith(t, at, "\\left") && at + 5 < t.size()) {
      const char f = t[at + 5];
      pos_ = at + 6;
      if (!Push(StFence)) return Damaged();
      const int selector = f == '(' ? 1 : f == '[' ? 3 : f == '|' ? 4 : 0;
      stack_.back().FenceSelector = selector;
      Put({Tmpl, 0, selector, 3, 0, Line, 0});
      if (f == '|') PutChar(' ');
      return true;
    }
    if (StartsWith(t, at, "\\right") && at + 6 < t.size()) {
      if (Top() != StFence) return Damaged();
      const char f = t[at + 6];
      pos_ = at + 7;
      const int selector = stack_.back().FenceSelector;
      Pop();
      if (f == '|') PutChar(' ');
      // Ends the body; the template takes both fence characters behind it, so the opening one is
      // written here too. "\left( a \right." keeps selector 1 and gets 0x28 and 0x29.
      out_.Put(End);
      // A closing fence other than ")", "|" or "]" ("\right.") closes with
      // the pair its "\left" opened.
      const int kind = f == ')' ? 1 : f == '|' ? 4 : f == ']' ? 3 : selector;
      const int open = kind == 1 ? 0x28 : kind == 4 ? 0xEC07 : kind == 3 ? 0x5B : 0x2329;
      const int close = kind == 1 ? 0x29 : kind == 4 ? 0xEC08 : kind == 3 ? 0x5D : 0x232A;
      Put({Char, 0, FaceFence + 128});
      PutCode(open);
      Put({Char, 0, FaceFence + 128});
      PutCode(close);
      if (f == ']') style_ = FaceVariable;
      out_.Put(End);
      return true;
    }
    if (StartsWith(t, at, "\\frac")) {
      if (!Push(StNumerator)) return Damaged();
      pos_ = at + 5;
      SkipToBrace();
      Put({Tmpl, 0, 11, 0, 0, Line, 0});
      return true;
    }
    if (StartsWith(t, at, "\\sqrt")) {
      if (!Push(StRoot)) return Damaged();
      pos_ = at + 5;
      SkipToBrace();
      Put({Tmpl, 0, 10, 0, 0, Line, 0});
      return true;
    }
    // The longest match wins, since "\sin" is also the start of "\sinh" and comes earlier in the
    // list.
    std::string_view function;
    for (const char* name : FunctionNames)
      if (StartsWith(t, at, name) && std::strlen(name) > function.size()) function = name;
    if (!function.empty()) {
      pos_ = at + function.size();
      PutFunctionName(function.substr(1));
      return true;
    }
    if (StartsWith(t, at, "\\it")) { pos_ = at + 3; style_ = FaceVariable; return true; }
    if (StartsWith(t, at, "\\rm")) { pos_ = at + 3; style_ = FaceText; return true; }
    if (StartsWith(t, at, "\\cdot")) { pos_ = at + 5; PutSymbol(CDot); accent_ = 0; return true; }
    if (StartsWith(t, at, "\\times")) { pos_ = at + 6; PutSymbol(Times); accent_ = 0; return true; }
    if (StartsWith(t, at, "\\ddot")) { pos_ = at + 5; accent_ = AccDdot; return true; }
    if (StartsWith(t, at, "\\dot")) { pos_ = at + 4; accent_ = AccDot; return true; }
    if (StartsWith(t, at, "\\bar")) { pos_ = at + 4; accent_ = AccBar; return true; }
    if (StartsWith(t, at, "\\hat")) { pos_ = at + 4; accent_ = AccHat; return true; }
    if (StartsWith(t, at, "\\int_")) {
      if (!Push(StIntegralLimits)) return Damaged();
      // Leaves the position on the "{" behind "\int_", where ReadGroup expects it.
      pos_ = at + 5;
      Put({Tmpl, 0, 15, 113, 0, Line, 0});
      ReadLimits(stack_.back());
      return true;
    }
    if (StartsWith(t, at, "\\int")) {
      if (!Push(StIntegral)) return Damaged();
      pos_ = at + 4;
      Put({Tmpl, 0, 15, 1, 0, Line, 0});
      return true;
    }
    if (StartsWith(t, at, "\\sum") || StartsWith(t, at, "\\prod")) {
      const bool sum = t[at + 1] == 's';
      if (!Push(sum ? StSum : StProduct)) return Damaged();
      pos_ = at + (sum ? 4 : 5);
      Put({Tmpl, 0, sum ? 16 : 17, 112, 0, Line, 0});
      const std::size_t limits = text_.find("\\limits_{", pos_);
      if (limits != std::string::npos) {
        // Passes eight characters of "\limits_{" so that its brace is left for ReadGroup. Without
        // limits both texts stay empty. The sum or product ends at the "}" that finds it on top of
        // the stack.
        pos_ = limits + 8;
        ReadLimits(stack_.back());
      }
      return true;
    }
    if (StartsWith(t, at, "\\mbox")) {
      if (!Push(StUprightFirst)) return Damaged();
      style_ = FaceText;
      pos_ = at + 5;
      SkipToBrace();
      return true;
    }
    if (StartsWith(t, at, "\\infty")) { pos_ = at + 6; PutSymbol(Infinity); return true; }
    if (StartsWith(t, at, "\\end")) { pos_ = t.size(); ended_ = true; return true; }
    ++pos_;  // any other command: its letters are ordinary text
    return true;
  }

  bool GreekLetter(int value, int symbolPos, std::size_t nameLength) {
    pos_ += 1 + nameLength;
    Put({Char, accent_ != 0 ? 5 : 4, FaceGreek + 128});
    PutCode(0x0300 + value);
    out_.Put(static_cast<std::uint8_t>(symbolPos));
    PutAccent();
    return true;
  }
};

std::string PrepareText(const std::string& latex) {
  // Drops a lead-in of 22 characters unread, so the caller's text has to begin with one of just
  // that length; 22 characters or fewer give an empty equation.
  std::string s = latex.size() > 22 ? latex.substr(22) : std::string();
  // Mark where each integrand ends: after the integration variable that
  // follows the differential.
  if (s.find("\\int") != std::string::npos) {
    const std::string_view d = "\\mbox{\\ d}";
    for (std::size_t at = s.find(d); at != std::string::npos; at = s.find(d, at)) {
      at += d.size();
      while (at < s.size() && IsWordChar(static_cast<unsigned char>(s[at]))) ++at;
      s.insert(at, 1, IntegrandEnd);
    }
  }
  const std::size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
  ReplaceAll(s, "\\leq", std::string(1, LeqMark));
  ReplaceAll(s, "\\geq", std::string(1, GeqMark));
  return s;
}

}  // namespace

// Has to come first, as it empties the buffer. Each text is written with a closing zero byte.
void WriteMtefPreamble(MtefBuffer& buffer) {
  buffer.Bytes.fill(0);
  buffer.Count = 0;
  auto put = [&](std::initializer_list<int> bytes) {
    for (int b : bytes) buffer.Put(static_cast<std::uint8_t>(b));
  };
  auto text = [&](const char* s) {
    for (; *s; ++s) buffer.Put(static_cast<std::uint8_t>(*s));
    buffer.Put(0);
  };
  put({5, 1, 0, 5, 2});
  text("DSMT5");
  put({0});
  put({19});
  text("WinAllBasicCodePages");
  put({17, 5});
  text("Times New Roman");
  put({17, 3});
  text("Symbol");
  put({17, 5});
  text("Courier New");
  put({17, 4});
  text("MT Extra");
  static constexpr std::uint8_t prefs[] = {
      0x12, 0x00, 0x08, 0x21, 0x2f, 0x45, 0x8f, 0x44, 0x2f, 0x41, 0x50, 0xf4, 0x10, 0x0f, 0x47, 0x5f, 0x41, 0x50,
      0xf2, 0x1f, 0x1e, 0x41, 0x50, 0xf4, 0x15, 0x0f, 0x41, 0x00, 0xf4, 0x45, 0xf4, 0x25, 0xf4, 0x8f, 0x42, 0x5f,
      0x41, 0x00, 0xf4, 0x10, 0x0f, 0x43, 0x5f, 0x41, 0x00, 0xf4, 0x8f, 0x45, 0xf4, 0x2a, 0x5f, 0x48, 0xf4, 0x8f,
      0x41, 0x00, 0xf4, 0x10, 0x0f, 0x40, 0xf4, 0x8f, 0x41, 0x7f, 0x48, 0xf4, 0x10, 0x0f, 0x41, 0x2a, 0x5f, 0x44,
      0x5f, 0x45, 0xf4, 0x5f, 0x45, 0xf4, 0x5f, 0x41, 0x0f, 0x0c, 0x01, 0x00, 0x01, 0x00, 0x01, 0x02, 0x02, 0x00,
      0x02, 0x00, 0x02, 0x00, 0x01, 0x01, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00};
  static_assert(sizeof(prefs) == 105);
  for (std::uint8_t b : prefs) buffer.Put(b);
}

// Appends to what the buffer holds, so the preamble must be there already. The line opened here is
// ended by the End bytes of Converter::Run.
MtefResult LaTeXToMTEF(const std::string& text, MtefBuffer& buffer) {
  buffer.Put(Full);
  buffer.Put(Line);
  buffer.Put(0);
  return Converter(PrepareText(text), buffer).Run();
}

bool BuildMathTypeData(const std::string& latex, MtefBuffer& buffer, MtefResult* result) {
  WriteMtefPreamble(buffer);
  const MtefResult r = LaTeXToMTEF(latex, buffer);
  if (result) *result = r;
  // Tells only whether the bytes fitted; a Damaged conversion can still return true, so callers
  // that care must pass result.
  return !buffer.Overflowed();
}

// Reads groups of four characters as 6-bit values, lowest first, and makes three bytes of each,
// listed in decimal with a blank behind each one. "bqaa" has the values 1, 16, 0, 0 and gives (1 +
// 1024) % 256 = 1, 16 / 4 = 4 and 0, so "1 4 0 ".
std::string DecodeMathTypeText(const std::string& input) {
  static constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-";
  std::string text = input;
  const std::size_t cr = text.find('\r');
  // With "MathType" from its third character on, the text starts with a heading, which goes
  // together with its line end. The size test stands before compare, which throws when its start
  // lies past the end.
  if (cr != std::string::npos && text.size() >= 10 && text.compare(2, 8, "MathType") == 0) text.erase(0, cr + 2);
  ReplaceAll(text, "% ", "");
  ReplaceAll(text, "\r\n", "");
  // Padding lets a last group of two or three characters decode; the loop needs more than four
  // left, so one lone character is dropped.
  text += "aaa";
  auto value = [&](char c) {
    const std::size_t at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
  };
  std::string out;
  int bytes = 0;
  for (std::size_t i = 0; text.size() - i > 4 && bytes + 3 <= MtefBuffer::Capacity; i += 4) {
    const int a = value(text[i]), b = value(text[i + 1]), c = value(text[i + 2]), d = value(text[i + 3]);
    const int decoded[3] = {(a + 64 * b) % 256, (b / 4 + 16 * c) % 256, (c / 16 + 4 * d) % 256};
    for (int v : decoded) {
      out += std::to_string(static_cast<std::uint8_t>(v));
      out += ' ';
    }
    bytes += 3;
  }
  return out;
}
