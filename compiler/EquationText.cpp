#include "compiler/EquationText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "compiler/CompilerState.h"
#include "compiler/EquationRecords.h"
#include "compiler/TextCensus.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"

namespace {

constexpr std::size_t npos = std::string::npos;

// A quoted string while the checks run: its quotes become this mark and its
// content a run of "&" of the same length.
constexpr char QuoteMask = '\x05';
// Stands for the content of an empty string '' in QuotedStrings.
constexpr char EmptyStringMark = '\x01';
// Put after the ")" of a group whose units cannot be attached, so that the
// search for the next ")[" passes it.
constexpr char GroupSkipMark = '\x08';

constexpr Integer StringHelpContext = 190;
constexpr Integer IfStatementHelpContext = 150;

bool Has(std::string_view text, std::string_view pattern) {
  return text.find(pattern) != std::string_view::npos;
}

Integer OperatorCodeOf(char c) { return OperatorCodeOfChar(c); }

bool IsDelimiter(char c) { return InDelimiterSet(c); }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An operator that needs an operand after it, "(" among them: no line ends so.
bool NeedsOperandAfter(char c) {
  switch (c) {
    case '=': case '+': case '-': case '(': case '^': case '*': case '/':
      return true;
    default:
      return false;
  }
}

// An operator that needs an operand after it, the unary minus among them:
// none stands right before the equal sign.
bool OperatorBeforeEqual(char c) {
  switch (c) {
    case '+': case '-': case '*': case '/': case '^': case UnaryMinusMark:
      return true;
    default:
      return false;
  }
}

// Replaces the leftmost occurrence of pattern until there is none. A new
// occurrence can only overlap the replaced text, so the search resumes just
// before it instead of at the start (long lines stay linear).
void ReplaceUntilGone(std::string& line, std::string_view pattern, std::string_view replacement) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t p = line.find(pattern, from);
    if (p == npos) return;
    line.replace(p, pattern.size(), replacement);
    from = p >= pattern.size() - 1 ? p - (pattern.size() - 1) : 0;
  }
}

// The pairs of adjacent characters the checks look for, one bit each.
enum : std::uint32_t {
  EqualStar = 1u << 0,         // =*
  CaretPlus = 1u << 1,         // ^+
  EqualSlash = 1u << 2,        // =/
  EmptyParentheses = 1u << 3,  // ()
  SeparatorClose = 1u << 4,    // ,)
  CaretClose = 1u << 5,        // ^)
  SeparatorTwice = 1u << 6,    // ,,
  SeparatorColon = 1u << 7,    // ,:
  StarClose = 1u << 8,         // *)
  OpenStar = 1u << 9,          // (*
  StarPlus = 1u << 10,         // *+
  StarMinus = 1u << 11,        // *-
  SlashClose = 1u << 12,       // /)
  OpenSlash = 1u << 13,        // (/
  PlusClose = 1u << 14,        // +)
  CloseOpen = 1u << 15,        // )(
  MinusClose = 1u << 16,       // -)
  StarStar = 1u << 17,         // **
  MinusMinus = 1u << 18,       // --
  PlusMinus = 1u << 19,        // +-
  MinusPlus = 1u << 20,        // -+
  PlusPlus = 1u << 21,         // ++
  EqualMinus = 1u << 22,       // =-
  OpenMinus = 1u << 23,        // (-
  CloseBracket = 1u << 24,     // )[
};
// Pairs that never stand in an equation.
constexpr std::uint32_t MisplacedPairs = CaretClose | SeparatorTwice | SeparatorColon | StarClose | OpenStar |
                                         StarPlus | StarMinus | SlashClose | OpenSlash | PlusClose | CloseOpen;
// Pairs of signs folded into one.
constexpr std::uint32_t FoldedPairs =
    StarStar | MinusMinus | PlusMinus | MinusPlus | PlusPlus | EqualMinus | OpenMinus;

// What the scan for the equal sign found: its position (1-based, 0 for
// none), the parenthesis depth and bracket count at the end, and the first
// error that stopped it.
struct DepthScan {
  Integer equalPos = 0;
  Integer depth = 0;
  Integer brackets = 0;
  Integer error = 0;
};

// Characters either scan of the checker stops at; the rest (names, digits)
// are passed by one look-up.
constexpr std::array<bool, 256> ScanStops = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view("=^()[]*/+-"))
    t[c] = true;
  return t;
}();

// Classes of the characters the framing copy looks at.
constexpr unsigned char FrameSign = 1;        // "+" or "-"
constexpr unsigned char FrameStringMark = 2;  // "$" or "'"
constexpr std::array<unsigned char, 256> FrameClass = [] {
  std::array<unsigned char, 256> t{};
  t['+'] = t['-'] = FrameSign;
  t['$'] = t['\''] = FrameStringMark;
  return t;
}();

// The equal sign at parenthesis depth 0, the depth and the bracket count;
// the scan stops at the first error.
// The steps of ScanDepth, one a kind of character: the pair scan takes them
// by the class it has looked up already.
[[gnu::always_inline]] inline void DepthAtOpen(DepthScan& d) {
  if (d.error == 0) ++d.depth;
}
[[gnu::always_inline]] inline void DepthAtClose(DepthScan& d) {
  if (d.error == 0 && --d.depth < 0) d.error = SyntaxError;
}
[[gnu::always_inline]] inline void DepthAtBracket(DepthScan& d, Integer step) {
  if (d.error == 0) d.brackets += step;
}
[[gnu::always_inline]] inline void DepthAtEqual(std::string_view line, std::size_t i, DepthScan& d) {
  if (d.error != 0 || d.depth != 0) return;
  if (d.equalPos != 0) {
    d.error = 13;
  } else {
    d.equalPos = static_cast<Integer>(i + 1);
    // Nothing on the left, or an operator with no right operand.
    if (i == 0 || OperatorBeforeEqual(line[i - 1]))
      d.error = SyntaxError;
  }
}

[[gnu::always_inline]] inline void ScanDepth(std::string_view line, std::size_t i, DepthScan& d) {
  switch (line[i]) {
    case '(':
      DepthAtOpen(d);
      break;
    case ')':
      DepthAtClose(d);
      break;
    case '[':
      DepthAtBracket(d, 1);
      break;
    case ']':
      DepthAtBracket(d, -1);
      break;
    case '=':
      DepthAtEqual(line, i, d);
      break;
    default:
      break;
  }
}

DepthScan ScanEqualSign(std::string_view line) {
  DepthScan d;
  for (std::size_t i = 0; i < line.size() && d.error == 0; ++i)
    if (ScanStops[static_cast<unsigned char>(line[i])]) ScanDepth(line, i, d);
  return d;
}

// What the pair scan does at a character: pass it (0), note a string mark,
// or stop at it as the first of a pair, of one of the classes below; and
// the class of the character after a stop, as the second of a pair.
constexpr unsigned char PairStringMark = 1;
enum : unsigned char { FirstEqual = 2, FirstCaret, FirstOpen, FirstClose, FirstStar, FirstSlash, FirstPlus,
                       FirstMinus, FirstOpenBracket, FirstCloseBracket, FirstSeparator, FirstClasses };
enum : unsigned char { SecondStar = 1, SecondSlash, SecondMinus, SecondPlus, SecondClose, SecondOpen, SecondSeparator,
                       SecondColon, SecondBracket, SecondClasses };

// The pair each first and second class make.
constexpr std::array<std::array<std::uint32_t, SecondClasses>, FirstClasses> PairBits = [] {
  std::array<std::array<std::uint32_t, SecondClasses>, FirstClasses> t{};
  t[FirstEqual][SecondStar] = EqualStar;
  t[FirstEqual][SecondSlash] = EqualSlash;
  t[FirstEqual][SecondMinus] = EqualMinus;
  t[FirstCaret][SecondPlus] = CaretPlus;
  t[FirstCaret][SecondClose] = CaretClose;
  t[FirstOpen][SecondClose] = EmptyParentheses;
  t[FirstOpen][SecondStar] = OpenStar;
  t[FirstOpen][SecondSlash] = OpenSlash;
  t[FirstOpen][SecondMinus] = OpenMinus;
  t[FirstClose][SecondOpen] = CloseOpen;
  t[FirstClose][SecondBracket] = CloseBracket;
  t[FirstStar][SecondClose] = StarClose;
  t[FirstStar][SecondPlus] = StarPlus;
  t[FirstStar][SecondMinus] = StarMinus;
  t[FirstStar][SecondStar] = StarStar;
  t[FirstSlash][SecondClose] = SlashClose;
  t[FirstPlus][SecondClose] = PlusClose;
  t[FirstPlus][SecondMinus] = PlusMinus;
  t[FirstPlus][SecondPlus] = PlusPlus;
  t[FirstMinus][SecondClose] = MinusClose;
  t[FirstMinus][SecondMinus] = MinusMinus;
  t[FirstMinus][SecondPlus] = MinusPlus;
  t[FirstSeparator][SecondSeparator] = SeparatorTwice;
  t[FirstSeparator][SecondColon] = SeparatorColon;
  t[FirstSeparator][SecondClose] = SeparatorClose;
  return t;
}();

struct PairClassTables {
  unsigned char first[256];
  unsigned char second[256];
};

// The classes under the argument separator, made again when it changes.
const PairClassTables& PairClasses(char separator) {
  static PairClassTables t{};
  static int madeFor = -1;
  if (madeFor != static_cast<unsigned char>(separator)) {
    t = PairClassTables{};
    const auto set = [](unsigned char* table, char c, unsigned char k) { table[static_cast<unsigned char>(c)] = k; };
    set(t.first, '=', FirstEqual);
    set(t.first, '^', FirstCaret);
    set(t.first, '(', FirstOpen);
    set(t.first, ')', FirstClose);
    set(t.first, '*', FirstStar);
    set(t.first, '/', FirstSlash);
    set(t.first, '+', FirstPlus);
    set(t.first, '-', FirstMinus);
    set(t.first, '[', FirstOpenBracket);
    set(t.first, ']', FirstCloseBracket);
    set(t.first, separator, FirstSeparator);
    set(t.first, '$', PairStringMark);
    set(t.first, '\'', PairStringMark);
    set(t.second, '*', SecondStar);
    set(t.second, '/', SecondSlash);
    set(t.second, '-', SecondMinus);
    set(t.second, '+', SecondPlus);
    set(t.second, ')', SecondClose);
    set(t.second, '(', SecondOpen);
    set(t.second, ':', SecondColon);
    set(t.second, '[', SecondBracket);
    set(t.second, separator, SecondSeparator);
    madeFor = static_cast<unsigned char>(separator);
  }
  return t;
}

// What the framing of the line as "(left)=(right)" and the end mark needs
// to know of it, gathered while the pairs are scanned: where the unary
// minus signs stand, and whether the line has a unary "+" (which the framing
// leaves out) or a string mark.
struct Framing {
  static constexpr int MostMinus = 16;
  std::size_t unaryMinus[MostMinus];  // indices in the line; the first minusCount are set
  int minusCount = 0;
  bool shifts = false;       // a unary "+", or more unary minus signs than noted
  bool stringMarks = false;  // a "$" or "'"
};

// One pass over the line instead of a search for every pair; the scan for
// the equal sign and what the framing needs go along, valid while the line
// is not changed after it.
std::uint32_t AdjacentPairs(const std::string& line, char separator, DepthScan& d, Framing& f) {
  const PairClassTables& classes = PairClasses(separator);
  std::uint32_t found = 0;
  const std::size_t n = line.size();
  const char* const text = line.data();
  DepthScan depth = d;  // in registers while the line is read
  std::size_t rightFrom = n;  // the first index of the right side once the "=" is met
  const auto visit = [&](std::size_t i) {
    const char a = text[i];
    const unsigned char k = classes.first[static_cast<unsigned char>(a)];
    if (k == 0) return;
    if (k == PairStringMark) {
      f.stringMarks = true;
      return;
    }
    // ScanDepth and the framing's signs by the class already looked up.
    switch (k) {
      case FirstOpen:
        DepthAtOpen(depth);
        break;
      case FirstClose:
        DepthAtClose(depth);
        break;
      case FirstOpenBracket:
        DepthAtBracket(depth, 1);
        break;
      case FirstCloseBracket:
        DepthAtBracket(depth, -1);
        break;
      case FirstEqual:
        DepthAtEqual(line, i, depth);
        if (depth.equalPos == static_cast<Integer>(i) + 1 && rightFrom == n) rightFrom = i + 1;
        break;
      case FirstPlus:
      case FirstMinus:
        if (OperatorCodeOf(i == 0 || i == rightFrom ? '(' : text[i - 1]) >= OpOpen) {
          if (k == FirstPlus || f.minusCount == Framing::MostMinus)
            f.shifts = true;
          else
            f.unaryMinus[f.minusCount++] = i;
        }
        break;
      default:
        break;
    }
    // After the last character stands the string's '\0', of no class.
    const unsigned char b = classes.second[static_cast<unsigned char>(text[i + 1])];
    found |= PairBits[k][b];
  };
  // Only the characters that may stop the scan are visited, in order (a few
  // more, such as "." or "%", cost a look-up).
  ForEachPairStopCandidate(line, separator, visit);
  d = depth;
  return found;
}

// The buffer kept by KeepSpareLineBuffer, and the most it keeps.
std::string spareLine;
constexpr std::size_t MostSpareRoom = 4096;

void SetStringError(Integer id) {
  if (ErrorNo != 0) return;
  SetError(id);
  ErrorHelpContext = StringHelpContext;
}

// An element of a string array, "A$[...]" and nothing after its "]", is a
// string variable like "A$".
bool StringElementOnLeft(std::string_view left) {
  const std::size_t open = left.find('[');
  if (open == npos || open < 2 || left[open - 1] != '$' || left.back() != ']') return false;
  for (std::size_t k = 0; k < open; ++k)
    if (IsDelimiter(left[k])) return false;
  int depth = 0;
  for (std::size_t k = open; k < left.size(); ++k) {
    if (left[k] == '[') ++depth;
    else if (left[k] == ']' && --depth == 0) return k + 1 == left.size();
  }
  return false;
}

// The 805 warning names the line as the user wrote it (entry 0 of the quoted
// strings), not the masked working text.
void WarnDoubleMinus() {
  const MessageString saved = ErrorArgs[1];
  ErrorArgs[1] = QuotedStrings.empty() ? std::string() : QuotedStrings[0];
  AddWarning(GetMessageText(805));
  ErrorArgs[1] = saved;
}

}  // namespace

void CheckAndRewriteEquation(std::string& line) {
  ErrorNo = 0;
  MaskQuotedStrings(line);  // entry 0 of the quoted strings: the line as written
  if (ErrorNo != 0) return;
  if (line.find(QuoteMask) != npos)
    for (char& c : line)
      if (c == QuoteMask) c = '\'';

  // The end byte is appended here and nowhere else: a stray one would end
  // the translation early and lose the rest of the line.
  if (line.find(EndOfExpressionMark) != npos) SetError(SyntaxError);

  if (!line.empty() && line[0] == '-') line[0] = UnaryMinusMark;
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.pop_back();

  if (!line.empty() && NeedsOperandAfter(line.back()))
    SetError(SyntaxError);

  DepthScan scan;
  Framing framing;
  const std::uint32_t pairs = AdjacentPairs(line, ListSeparator, scan, framing);
  bool changed = false;  // after the scan
  if (pairs & (EqualStar | CaretPlus | EqualSlash))
    SetError(SyntaxError);
  else if (ErrorNo == 0 && (pairs & EmptyParentheses))
    SetError(SyntaxError);

  // A separator right before ")" stands only after "%", where it means a
  // default argument of 1.
  if (pairs & SeparatorClose) {
    const std::string sepClose{ListSeparator, ')'};
    const std::size_t p = line.find(sepClose);
    if (p == 0 || line[p - 1] != '%') {
      SetError(SyntaxError);
    } else {
      line.insert(p + 1, "1");
      changed = true;
    }
  }

  // The "1" put in above makes none of these pairs and removes none.
  if (pairs & MisplacedPairs) SetError(SyntaxError);
  if ((pairs & MinusClose) && !Has(line, std::string{'%', ListSeparator, '-', ')'})) SetError(SyntaxError);

  if (ErrorNo == 0 && (pairs & FoldedPairs)) {
    changed = true;
    ReplaceUntilGone(line, "**", "^");
    if (Has(line, "--")) {
      ReplaceUntilGone(line, "--", "+");
      WarnDoubleMinus();
      // The warning must come again at every compile, so the record is never
      // taken over unchanged.
      if (CurrentEqnHndl) PrefixEquationTilde(CurrentEqnHndl);
    }
    ReplaceUntilGone(line, "+-", "-");
    ReplaceUntilGone(line, "-+", "-");
    ReplaceUntilGone(line, "++", "+");
    ReplaceUntilGone(line, "=-", std::string{'=', UnaryMinusMark});
    ReplaceUntilGone(line, "(-", std::string{'(', UnaryMinusMark});
  }

  // The equal sign at parenthesis depth 0, the depth and the bracket count.
  Integer depth = 0;
  Integer brackets = 0;
  Integer equalPos = 0;  // 1-based
  if (ErrorNo == 0) {
    if (changed) scan = ScanEqualSign(line);
    if (scan.error != 0) SetError(scan.error);
    depth = scan.depth;
    brackets = scan.brackets;
    equalPos = scan.equalPos;
  }
  if (ErrorNo == 0 && depth != 0) SetError(1);

  if (ErrorNo == 0 && equalPos == 0) HideShowShorthand(line, equalPos);
  if (ErrorNo == 0 && equalPos == 0) {
    if (CurrentFunctionNo == 0 && AsciiUpperText(line.substr(0, 2)) == "IF") {
      SetError(244);
      ErrorHelpContext = IfStatementHelpContext;
    } else {
      SetError(12);
    }
  }
  if (ErrorNo == 0 && brackets != 0) SetError(76);
  if (ErrorNo != 0) return;

  // The sides framed as "(left)=(right)" and the end mark. Unary signs,
  // after "(", a separator, an operator or ":", are settled on the way: a "+"
  // goes, a "-" becomes the unary minus. A line as the scan saw it, without
  // a unary "+", is framed in place: only its parts move.
  const std::size_t e = static_cast<std::size_t>(equalPos);  // "=" at index e - 1
  std::size_t rightStart = e + 3;  // index of the right side's first character
  bool hasStringMark = framing.stringMarks;
  const bool framedInPlace = !changed && scan.equalPos != 0 && !framing.shifts;
  if (framedInPlace) {
    const std::size_t n = line.size();
    if (line.capacity() < n + 5 && spareLine.capacity() >= n + 5) {
      spareLine.assign(line);
      line.swap(spareLine);
    }
    line.resize(n + 5);
    char* const d = line.data();
    std::memmove(d + e + 3, d + e, n - e);
    std::memmove(d + 1, d, e - 1);
    d[0] = '(';
    d[e] = ')';
    d[e + 1] = '=';
    d[e + 2] = '(';
    d[n + 3] = ')';
    d[n + 4] = EndOfExpressionMark;
    for (int m = 0; m < framing.minusCount; ++m) {
      const std::size_t u = framing.unaryMinus[m];
      d[u < e ? u + 1 : u + 3] = UnaryMinusMark;
    }
  } else {
    std::string framed(line.size() + 5, '\0');
    char* const out = framed.data();
    std::size_t length = 0;
    char previous = '+';
    hasStringMark = false;
    // The state is kept in locals while a part is copied: the stores into the
    // text would otherwise make the compiler reload it for every character.
    auto copy = [&](std::string_view part) {
      std::size_t n = length;
      char last = previous;
      bool marks = hasStringMark;
      Integer dropped = 0;
      for (const char c : part) {
        const unsigned char k = FrameClass[static_cast<unsigned char>(c)];
        if (k != 0) {
          if (k == FrameSign && OperatorCodeOf(last) >= OpOpen) {
            last = c;
            if (c == '+')
              ++dropped;
            else
              out[n++] = UnaryMinusMark;
            continue;
          }
          if (k == FrameStringMark) marks = true;
        }
        last = c;
        out[n++] = c;
      }
      length = n;
      previous = last;
      hasStringMark = marks;
      PositionCorrection -= dropped;
    };
    const std::string_view text = line;
    copy("(");
    copy(text.substr(0, e - 1));
    copy(")=(");
    rightStart = length;
    copy(text.substr(e));
    const char close[] = {')', EndOfExpressionMark};
    copy(std::string_view(close, 2));
    framed.resize(length);
    line = std::move(framed);
  }

  // Strings: where they may stand and what may be done with them; a line
  // without "$" or "'" has none.
  if (hasStringMark) {
    const std::string upper = AsciiUpperText(line);
    std::size_t scanEnd = rightStart;  // where the scan of the right side stopped
    if (Has(line, "$)=(") || StringElementOnLeft(std::string_view(line).substr(1, rightStart - 4))) {
      if (!StringArgumentFlag) {
        bool accepted = false;
        std::size_t i = rightStart;
        for (; i < line.size(); ++i) {
          const char c = line[i];
          if (c == '\'' || c == '$') {
            accepted = true;
            break;
          }
          if (IsDelimiter(c)) break;
        }
        scanEnd = i;
        if (!accepted) SetStringError(246);
      }
    } else {
      if (Has(line, ")=('") && !Has(line, "$[") && !Has(upper, "LOOKUP")) {
        SetStringError(245);
        return;
      }
      std::size_t i = rightStart;
      while (i < line.size() && !IsDelimiter(line[i])) ++i;
      scanEnd = i;
      const bool stringVariable = i > rightStart && i < line.size() && line[i - 1] == '$';
      if (stringVariable && line.rfind("('", 0) != 0 && !Has(upper, "LOOKUP(")) SetStringError(245);
    }
    if (Has(line, "')=") && !Has(line, "$")) SetStringError(245);
    if (Has(line, "$+") || Has(line, "$^")) {
      SetStringError(245);
    } else if (Has(line, "$*") || Has(line, "$/") || Has(line, "$-")) {
      // "$" inside units such as [$/kg] is no string.
      const std::size_t bracket = line.find('[');
      const bool inUnits = bracket != npos && bracket <= scanEnd;
      if (!inUnits && !Has(upper, "CONVERT")) SetStringError(245);
    }
  }

  bool rewritten = false;  // since the scan, but for the framing in place
  if (ErrorNo == 0 && CurrentBlock && CurrentBlock->doComplex) {
    RewritePolarNotation(line);
    RewritePartSuffix(1, line);
    RewritePartSuffix(0, line);
    rewritten = true;
  }
  // The framing in place makes no ")[" and parts none: the scan has seen
  // every one there is.
  if (ErrorNo == 0 && (!framedInPlace || rewritten || (pairs & CloseBracket))) RewriteGroupUnits(line);
  RestoreQuotedStrings(line);
}

void KeepSpareLineBuffer(std::string& used) {
  if (used.capacity() > spareLine.capacity() && used.capacity() <= MostSpareRoom) spareLine.swap(used);
}

void MaskQuotedStrings(std::string& line) {
  // Contents left from an earlier line must never be restored into this one.
  // The entries are reused: their storage stays from line to line.
  QuotedStrings.resize(1);
  QuotedStrings[0] = line;
  std::size_t from = 0;
  for (;;) {
    const std::size_t open = line.find('\'', from);
    if (open == npos) return;
    const std::size_t close = line.find('\'', open + 1);
    if (close == npos) {
      SetError(343, {"in " + QuotedStrings[0]});
      return;
    }
    std::string content = line.substr(open + 1, close - open - 1);
    if (content.empty()) content = std::string(1, EmptyStringMark);
    const std::string mask = QuoteMask + std::string(content.size(), '&') + QuoteMask;
    QuotedStrings.push_back(std::move(content));
    line.replace(open, close - open + 1, mask);
    from = open + mask.size();
  }
}

void RestoreQuotedStrings(std::string& line) {
  // Restored in order, each search going on after the previous string, so
  // that a quote of a restored string is never taken for a mask.
  std::size_t from = 0;
  while (QuotedStrings.size() > 1) {
    std::size_t open = npos;
    for (std::size_t i = from; i + 1 < line.size(); ++i) {
      if ((line[i] == '\'' || line[i] == QuoteMask) && line[i + 1] == '&') {
        open = i;
        break;
      }
    }
    if (open == npos) return;
    std::size_t close = open + 1;
    while (close < line.size() && line[close] == '&') ++close;
    const std::string content = QuotedStrings[1];
    line.replace(open + 1, close - open - 1, content);
    line[open] = '\'';
    close = open + 1 + content.size();
    if (close < line.size() && line[close] == QuoteMask) line[close] = '\'';
    const std::size_t end = std::min(close + 1, line.size());
    const auto removed = std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(end),
                                    EmptyStringMark);
    line.erase(std::remove(line.begin(), line.end(), EmptyStringMark), line.end());
    QuotedStrings.erase(QuotedStrings.begin() + 1);
    from = end - static_cast<std::size_t>(removed);
  }
}

void HideShowShorthand(std::string& line, Integer& equalPos) {
  if (line.find('=') != npos) return;
  const std::string upper = AsciiUpperText(line);
  bool hide = true;
  std::size_t p = upper.find(".HIDE");
  if (p == npos) {
    hide = false;
    p = upper.find(".SHOW");
  }
  if (p == npos) return;
  const std::string name = upper.substr(0, std::min<std::size_t>(p, 30));
  const std::size_t bracket = name.find('[');
  const bool element = bracket != npos && !name.empty() && name.back() == ']';
  const std::string value = hide ? "=1" : "=0";
  if (element)
    line = name.substr(0, bracket) + ".HIDE" + name.substr(bracket) + value;
  else if (hide)
    line += value;
  else
    line = name + ".Hide" + value;
  equalPos = static_cast<Integer>(line.size() - 1);
}

void RewriteGroupUnits(std::string& line) {
  if (line.find(")[") == npos) return;  // no group with units
  std::string copy = line;
  bool lastRewritten = false;
  bool lastClosed = false;
  bool everyRewriteClosed = true;
  std::size_t from = 0;
  for (;;) {
    const std::size_t close = copy.find(")[", from);
    if (close == npos) break;
    std::size_t open = npos;
    bool letter = false;
    Integer depth = 0;
    for (std::size_t i = close; i-- > 0;) {
      const char c = copy[i];
      if (c == ')') {
        ++depth;
      } else if (c == '(') {
        if (depth == 0) {
          open = i;
          break;
        }
        --depth;
      } else if (IsLetter(c)) {
        letter = true;
        break;
      }
    }
    if (letter || open == npos) {
      copy.insert(close + 1, 1, GroupSkipMark);
      lastRewritten = false;
      from = close + 2;
      continue;
    }
    copy.insert(close + 1, "*1");
    copy.insert(open, 1, '(');
    const std::size_t bracket = close + 4;  // the "[" after ")*1"
    const std::size_t unitsEnd = copy.find(']', bracket);
    lastRewritten = true;
    lastClosed = unitsEnd != npos;
    if (lastClosed)
      copy.insert(unitsEnd + 1, 1, ')');
    else
      everyRewriteClosed = false;
    from = bracket;
  }
  // A rewrite without its "]" would leave a parenthesis open: then nothing
  // is taken over.
  if (!lastRewritten || !lastClosed || !everyRewriteClosed) return;
  copy.erase(std::remove(copy.begin(), copy.end(), GroupSkipMark), copy.end());
  line = std::move(copy);
}

namespace {

// The last three letters of token are word, in any case.
bool EndsWithNoCase(std::string_view token, const char (&word)[4]) {
  if (token.size() < 3) return false;
  const std::string_view tail = token.substr(token.size() - 3);
  for (std::size_t k = 0; k < 3; ++k)
    if ((tail[k] >= 'a' && tail[k] <= 'z' ? tail[k] - 'a' + 'A' : tail[k]) != word[k]) return false;
  return true;
}

// Most numbers are plain: digits with a point and an exponent perhaps, no
// units, no time, no angle, and exact in one step (ExactDecimalValue). Such
// a number is read, converted and emitted in one pass over its characters,
// with the value, the position and the operator the general road below
// gives. False, nothing done, for anything else.
bool ReadPlainNumber(const std::string& text, std::size_t start, Integer& position, Integer& operatorCode) {
  if (DecimalSeparator != '.') return false;
  const std::size_t n = text.size();
  // The text ends in a '\0', which ends every run of digits: the runs below
  // need no look at the length.
  const char* const s = text.c_str();
  std::size_t i = start;
  std::size_t point = npos;
  // At most 19 digits in all: the significand is exact (leading zeros add
  // nothing to it). A longer run, whose sum wraps, is given up below.
  unsigned long long significand = 0;
  for (;; ++i) {
    const unsigned digit = static_cast<unsigned char>(s[i]) - static_cast<unsigned>('0');
    if (digit < 10) {
      significand = significand * 10 + digit;
    } else if (s[i] == '.' && point == npos) {
      point = i;
    } else {
      break;
    }
  }
  const std::size_t digits = i - start - (point == npos ? 0 : 1);
  if (digits == 0 || digits > 19 || s[i - 1] == '.') return false;
  const long afterPoint = point == npos ? 0 : static_cast<long>(i - point - 1);
  long exponent = 0;
  if (s[i] == 'E' || s[i] == 'e') {
    ++i;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    const std::size_t first = i;
    for (; IsDigit(s[i]) && i - first < 4; ++i) exponent = exponent * 10 + (s[i] - '0');
    if (i == first || IsDigit(s[i])) return false;
    if (negative) exponent = -exponent;
  }
  // The number ends at an operator; a ":" may go on as a time.
  if (i < n && (OperatorCodeOfChar(s[i]) == 0 || s[i] == ':')) return false;
  Extended value = 0;
  if (!ExactDecimalValue(significand, exponent - afterPoint, value)) return false;
  position = static_cast<Integer>(i);
  if (i < n) operatorCode = OperatorCodeOf(s[i]);
  EmitConstant({}, value);
  return true;
}

// Every other number: units, times, angles, the exceptions of the
// converter and the errors. Apart, so that a plain number costs no more
// than its reading.
[[gnu::noinline]] void ReadNumberGenerally(const std::string& text, Integer& position, Integer& operatorCode) {
  const std::size_t n = text.size();
  const std::size_t start = static_cast<std::size_t>(position - 1);
  std::size_t i = start;
  bool unitsOpen = false;
  while (i < n) {
    const char c = text[i];
    if (c == '[') {
      const std::size_t close = text.find(']', i + 1);
      if (close == npos) {
        unitsOpen = true;
        i = n;
        break;
      }
      i = close + 1;
      continue;
    }
    if ((c == '+' || c == '-') && i > start && (text[i - 1] == 'E' || text[i - 1] == 'e')) {
      ++i;
      continue;
    }
    if (c == ':' && i + 1 < n && IsDigit(text[i + 1])) {
      ++i;
      continue;
    }
    if (OperatorCodeOfChar(c) != 0) break;
    ++i;
  }
  // Read in place: the token is a view of the text.
  const std::string_view written = std::string_view(text).substr(start, i - start);
  position = static_cast<Integer>(i);  // 1-based position of the last character
  if (i < n) operatorCode = OperatorCodeOf(text[i]);
  if (unitsOpen) {
    SetError(2, {written});
    return;
  }

  std::string_view token = written;
  Integer angleCode = 0;
  if (CurrentBlock && CurrentBlock->doComplex && token.size() > 3 && EndsWithNoCase(token, "DEG")) {
    token.remove_suffix(3);
    angleCode = CodeDegrees;
  } else if (EndsWithNoCase(token, "RAD")) {
    token.remove_suffix(3);
    angleCode = CodeRadians;
  }

  Extended value = 0;
  std::string_view units;
  if (token.find(':') == npos) {
    const std::size_t bracket = token.find('[');
    const std::string_view number = token.substr(0, std::min(bracket, token.size()));
    if (bracket != npos) {
      // Units must end the token: "5[m]x" is no number.
      const std::size_t unitsEnd = token.find(']', bracket);
      if (unitsEnd != npos && unitsEnd + 1 < token.size()) {
        SetError(376, {token.substr(unitsEnd + 1, 1), written});
        return;
      }
      units = token.substr(bracket + 1);
      if (!units.empty() && units.back() == ']') units.remove_suffix(1);
    }
    // The exponent letter stands in either case; units keep theirs.
    for (std::size_t k = 0; k < number.size(); ++k) {
      if (number[k] != 'e' && !InNumberSet(number[k])) {
        SetError(376, {number.substr(k, 1), written});
        return;
      }
    }
    bool ok = false;
    value = TextToValue(number, ok);
    if (!ok) {
      SetError(2, {written});
      return;
    }
  } else {
    Integer errorPos = 0;
    ParseNumberText(token, value, errorPos);
    if (errorPos != 0) {
      SetError(2, {written});
      return;
    }
  }
  EmitConstant(units, value);
  if (angleCode != 0) EmitCode(angleCode);
}

}  // namespace

namespace {

[[gnu::noinline, gnu::cold]] void SetNumberPositionError() { SetError(2, {""}); }

}  // namespace

void ReadNumberOperand(const std::string& text, Integer& position, Integer& operatorCode) {
  operatorCode = 0;
  if (position < 1 || static_cast<std::size_t>(position) > text.size()) {
    SetNumberPositionError();
    return;
  }
  if (ReadPlainNumber(text, static_cast<std::size_t>(position - 1), position, operatorCode)) return;
  ReadNumberGenerally(text, position, operatorCode);
}

void ReadStringOperand(const std::string& text, Integer& position) {
  const std::size_t n = text.size();
  auto fail = [] {
    SetError(245);
    ErrorHelpContext = StringHelpContext;
  };
  const auto fits = [](char c, std::string_view set) {
    return c == ListSeparator || set.find(c) != std::string_view::npos;
  };
  if (position < 1 || static_cast<std::size_t>(position) > n || text[position - 1] != '\'') {
    fail();
    return;
  }
  const std::size_t open = static_cast<std::size_t>(position - 1);
  if (open > 0 && !fits(text[open - 1], "(=<>")) {
    fail();
    return;
  }
  const std::size_t close = text.find('\'', open + 1);
  if (close == npos) {
    position = static_cast<Integer>(n);
    fail();
    return;
  }
  position = static_cast<Integer>(close + 1);  // the closing quote
  if (close + 1 < n && !fits(text[close + 1], ")=<>")) {
    fail();
    return;
  }
  EmitStringConstant(InternString(std::string_view(text).substr(open + 1, close - open - 1)));
}
