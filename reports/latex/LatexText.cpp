/*
 * Turns names, numbers, strings and unit texts of equations into LaTeX by running
 * search-and-replace passes over one line in place. The passes cooperate through the line itself:
 * control characters stand for pieces that later passes must leave alone until a step writes them
 * out. Order therefore matters; accents, for example, go before subscripts because both start at
 * an underscore. VariableNameToLaTeX shows a full chain for one name. Separators, delimiters and
 * uncertainty results are read from the program's globals, so the same text can convert
 * differently under a decimal comma.
 */
#include "reports/latex/LatexText.h"

#include <algorithm>
#include <cstring>

#include "analysis/AnalysisResults.h"
#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "reports/latex/LatexTextUtil.h"

namespace latex {

// The facts are written only after all checks have passed, so a false return leaves the caller's
// struct as it was.
bool LatexUncertaintyOf(Integer n, LatexUncertaintyFacts& facts) {
  if (UncertaintyResults.NCalculated <= 0 || !MainBlock || n < 1 || n > MainBlock->NVars) return false;
  // Variables are numbered from 1 and n is used directly as the index, so the vector needs more
  // than n entries; the slot itself may still be null.
  if (static_cast<size_t>(n) >= MainBlock->Variable.size() || !MainBlock->Variable[n]) return false;
  const VariableRec& v = *MainBlock->Variable[n];
  if (v.isStringVar || v.Extras().Uncertainty == NotSetValue) return false;
  facts.Value = v.Value;
  facts.Uncertainty = v.Extras().Uncertainty;
  facts.Relative = v.Extras().RelativeUC;
  facts.Format = v.DisplayF;
  const Integer pos = UncertaintyCalculatedPos(n);
  // The column sum applies to a variable that is calculated and not also measured. When it does
  // not apply, ColumnSum is not written, so callers must look at HasColumnSum first.
  facts.HasColumnSum = UncertaintyResults.HasIntegralUncertainty && pos > 0 && UncertaintyMeasuredPos(n) == 0;
  if (facts.HasColumnSum) facts.ColumnSum = UncertaintyResults.IntegralUncertainty[pos];
  return true;
}

char AltSeparator() { return DecimalSeparator == ',' ? '.' : ','; }

bool InNameBreakSet(char c) {
  if (c == AltSeparator()) return true;
  // strchr also matches the terminator of the set, so without the test for '\0' a zero byte in the
  // line would count as a break. InOperandBreakSet and ProtectLaTeXSpecials guard against the same
  // thing.
  return c != '\0' && std::strchr(" =+-*/^{}():;[]\xC0\r\"", c) != nullptr;
}

bool InOperandBreakSet(char c) {
  if (c == AltSeparator()) return true;
  return c != '\0' && std::strchr(" =+-*/^:;?\xC0\r\"", c) != nullptr;
}

bool InLanguageDelimiters(char c) { return c != '\0' && DelimiterChars.find(c) != std::string::npos; }

bool InDigitSet(char c) { return (c >= '0' && c <= '9') || c == DecimalSeparator; }

bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  // In code page 1252 the bytes from 0xC0 up are accented letters, except the multiplication sign
  // 0xD7 and the division sign 0xF7. 0xC0 is a letter here although both break sets treat it as a
  // separator.
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Only ASCII letters change. The case-blind searches built on this therefore match accented
// letters only byte for byte.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string UpperText(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Upper(c);
  return r;
}

bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view word) {
  // pos is tested first because the unsigned subtraction would wrap for a position behind the end.
  if (pos > s.size() || s.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Upper(s[pos + i]) != Upper(word[i])) return false;
  return true;
}

size_t FindNoCase(std::string_view s, std::string_view word, size_t from) {
  if (word.empty() || s.size() < word.size()) return std::string::npos;
  for (size_t i = from; i + word.size() <= s.size(); ++i)
    if (StartsWithNoCase(s, i, word)) return i;
  return std::string::npos;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t p = 0;
  while ((p = s.find(from, p)) != std::string::npos) {
    s.replace(p, from.size(), to);
    // The search goes on behind the inserted text; otherwise replacing "&" by "\&" would find its
    // own result again and never end.
    p += to.size();
  }
}

void ReplaceAllNoCase(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t p = 0;
  while ((p = FindNoCase(s, from, p)) != std::string::npos) {
    s.replace(p, from.size(), to);
    p += to.size();
  }
}

void ReplaceChar(std::string& s, char from, std::string_view to) {
  for (size_t p = 0; (p = s.find(from, p)) != std::string::npos;) {
    s.replace(p, 1, to);
    p += to.size();
  }
}

void RemoveChar(std::string& s, char c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); }

// ---- specials ---------------------------------------------------------------------------------

namespace {
// The order must match the marks from MarkDollar to MarkCloseBrace, because both directions
// convert by position: "%" is at index 1 and so becomes 0x0E + 1 = 0x0F, MarkPercent.
constexpr char kSpecials[] = "$%#&{}";
}

void ProtectLaTeXSpecials(std::string& line, bool protect) {
  if (protect) {
    for (char& c : line) {
      const char* p = c ? std::strchr(kSpecials, c) : nullptr;
      if (p) c = static_cast<char>(MarkDollar + (p - kSpecials));
    }
    if (!line.empty() && line.back() == MarkAmpersand) line.back() = '&';
    return;
  }
  // Each mark grows to two characters, so the result is built in a second string instead of
  // shifting the line for every hit.
  std::string out;
  out.reserve(line.size() + 8);
  for (char c : line) {
    if (c >= MarkDollar && c <= MarkCloseBrace) {
      out += '\\';
      out += kSpecials[c - MarkDollar];
    } else {
      out += c;
    }
  }
  line = std::move(out);
}

// ---- Greek ------------------------------------------------------------------------------------

namespace {
// Capital marks the names whose all-capitals spelling gives a capital command: "DELTA" becomes
// \Delta, while "ALPHA" becomes \alpha. An empty Name is a letter without a row of its own and
// must be skipped by every loop over the table.
struct GreekRow {
  const char* Name;
  bool Capital;
};
// Rows a..z; the position is what the letter indexes.
constexpr GreekRow kGreek[26] = {
    {"ALPHA", false}, {"BETA", false},  {"CHI", false},    {"DELTA", true},  {"EPSILON", false},
    {"PHI", true},    {"GAMMA", true},  {"ETA", false},    {"IOTA", false},  {"JTHETA", false},
    {"KAPPA", false}, {"LAMBDA", true}, {"MU", false},     {"NU", false},    {"PI", false},
    {"", false},      {"THETA", true},  {"RHO", false},    {"SIGMA", true},  {"TAU", false},
    {"UPSILON", false}, {"", false},    {"OMEGA", true},   {"XI", true},     {"PSI", true},
    {"ZETA", false}};

bool InGreekMatchSet(char c) { return InNameBreakSet(c) || c == '_' || c == '\\' || c == '|'; }
}  // namespace

bool IsGreekName(std::string_view name) {
  const std::string up = UpperText(name);
  for (const GreekRow& row : kGreek)
    if (*row.Name && up == row.Name) return true;
  return false;
}

void GreekToLaTeX(std::string& line, bool math) {
  const std::string P = math ? "" : "$";
  {
    const std::string up = UpperText(line);
    const size_t g = up.find("GAMMA_");
    if (g != std::string::npos && (line.size() == 6 || (line.size() > 6 && (line[6] == '(' || line[6] == ' '))))
      line.erase(g + 5, 1);
  }
  for (const GreekRow& row : kGreek) {
    if (!*row.Name) continue;
    const std::string_view name = row.Name;
    const bool isDelta = name == "DELTA";
    size_t from = 0;
    for (;;) {
      const size_t p = FindNoCase(line, name, from);
      if (p == std::string::npos) break;
      const size_t end = p + name.size();
      // A name counts only as a whole word, so "alphabet" stays as written. The backslash is in
      // the match set, and the underscore too, so "T_alpha" becomes "T_\alpha". DELTA alone needs
      // no boundary behind it.
      const bool before = p == 0 || InGreekMatchSet(line[p - 1]);
      const bool after = isDelta || end == line.size() || InGreekMatchSet(line[end]);
      if (!before || !after) {
        // A rejected hit is split by a mark and the search resumes behind it. The marks must go
        // before the next row is tried: "theta" is first rejected for ETA and split inside, and
        // would no longer be found for THETA.
        line.insert(p + 1, 1, MarkTemp);
        from = p + 2;
        continue;
      }
      const std::string_view written = std::string_view(line).substr(p, name.size());
      // One lower-case letter is enough to get the small command: "Delta" gives \delta. The view
      // points into the line, so it must not be used after the replacement below.
      const bool allCaps = std::all_of(written.begin(), written.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
      std::string command(name.size(), ' ');
      for (size_t i = 0; i < name.size(); ++i)
        command[i] = static_cast<char>(name[i] - 'A' + 'a');
      if (allCaps && row.Capital) command[0] = name[0];
      std::string replacement;
      size_t replaceEnd = end;
      if (isDelta) {
        // The rest of the word goes inside the group, however long it is.
        size_t r = end;
        while (r < line.size() && !InGreekMatchSet(line[r])) ++r;
        // In math form "DELTAT" becomes "{\Delta T}". The blank keeps the command apart from the
        // rest of the word, and "DELTA_T" gets an empty rest because the underscore ends the word.
        replacement = P + "{\\" + command + " " + line.substr(end, r - end) + "}" + P;
        replaceEnd = r;
      } else {
        replacement = P + "\\" + command + P;
      }
      line.replace(p, replaceEnd - p, replacement);
      from = p + replacement.size();
    }
    RemoveChar(line, MarkTemp);
  }
  // JTHETA went through the table like the others, and LaTeX has no \jtheta command, so its name
  // is exchanged once all rows are done.
  ReplaceAll(line, "\\jtheta", "\\varphi");
}

// ---- primes and accents -----------------------------------------------------------------------

void PrimesToLaTeX(std::string& line) {
  static constexpr std::pair<std::string_view, std::string_view> kPrimes[] = {
      {"_PRIME", "'"}, {"_DPRIME", "''"}, {"_TPRIME", "'''"}};
  // Each pass replaces at most one hit per suffix, and passes repeat until none changes anything.
  // This ends because each replacement removes an underscore and shortens the line.
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& [suffix, prime] : kPrimes) {
      for (size_t p = FindNoCase(line, suffix, 0); p != std::string::npos; p = FindNoCase(line, suffix, p + 1)) {
        const size_t end = p + suffix.size();
        // The suffix must end the word: "T_prime" becomes "T'" and "T_primer" stays. A following
        // "[" is excluded although other delimiters are accepted.
        if (end == line.size() || (line[end] != '[' && InLanguageDelimiters(line[end]))) {
          line.replace(p, suffix.size(), prime);
          changed = true;
          break;
        }
      }
    }
  }
}

void AccentToLaTeX(std::string& line, std::string_view suffix, std::string_view accent, bool math) {
  // '\0' means that no dollar signs are written; each use tests for it, so a zero byte never gets
  // into the line.
  const char P = math ? '\0' : '$';
  for (;;) {
    const size_t p = FindNoCase(line, suffix, 0);
    if (p == std::string::npos) return;
    // The accent covers everything back to the previous break character, or to a dollar sign in
    // text form. What follows the suffix is not checked, so in math "m_dot_in" becomes
    // "\dot{m}_in" and the rest is left for the subscripts. Neither the suffix nor the accent may
    // put the suffix back into the line, or the loop would not end.
    size_t start = p;
    while (start > 0 && !InNameBreakSet(line[start - 1]) && !(P && line[start - 1] == P)) --start;
    std::string replacement;
    if (P) replacement += P;
    replacement += accent;
    replacement += '{';
    replacement += line.substr(start, p - start);
    replacement += '}';
    if (P) replacement += P;
    line.replace(start, p + suffix.size() - start, replacement);
  }
}

// ---- superscripts and subscripts --------------------------------------------------------------

void SuperscriptToLaTeX(std::string& line, bool math, bool bar) {
  const char op = bar ? '|' : '^';
  const std::string P = math ? "" : "$";
  for (;;) {
    const size_t p = line.find(op);
    if (p == std::string::npos) break;
    // A handled operator is hidden behind the mark so that the next search finds another one; the
    // "^" is written once all are done. With "x^(y^2)" the outer operand is braced first, then the
    // search meets the inner "^" and the result is "x^{y^{2}}".
    line[p] = MarkTemp;
    int round = 0, square = 0, curly = 0;
    size_t e = p + 1;
    for (; e < line.size(); ++e) {
      const char c = line[e];
      // Break characters end the operand only outside parentheses, so "x^(a+b)*c" takes "(a+b)"
      // and stops at "*". A closing bracket that was not opened within the operand ends it as
      // well.
      if (round == 0 && (InOperandBreakSet(c) || static_cast<unsigned char>(c) < 32)) break;
      if (bar && (c == '_' || c == '\\' || c == '[')) break;
      if (c == '(') ++round;
      else if (c == '[') ++square;
      else if (c == '{') ++curly;
      else if (c == ')') { if (round == 0) break; --round; }
      else if (c == ']') { if (square == 0) break; --square; }
      else if (c == '}') { if (curly == 0) break; --curly; }
    }
    // A backslash at the end belongs to a command whose next character is a break, such as "\;",
    // and must stay outside the braces.
    if (e > p + 1 && line[e - 1] == '\\') --e;
    std::string operand = line.substr(p + 1, e - p - 1);
    // The braces now do the grouping, so "x^(n+1)" is written as "x^{n+1}".
    if (operand.size() >= 2 && operand.front() == '(' && operand.back() == ')')
      operand = operand.substr(1, operand.size() - 2);
    const std::string replacement = P + MarkTemp + "{" + operand + "}" + P;
    line.replace(p, e - p, replacement);
  }
  ReplaceChar(line, MarkTemp, "^");
}

void SubscriptsToLaTeX(std::string& line, bool math) {
  const char P = math ? '\0' : '$';
  auto inStop = [P](char c) {
    return (c != '\0' && std::strchr(" =+-*/^(){},:;\xC0\r\"\\", c) != nullptr) || (P && c == P);
  };
  ReplaceAll(line, "_ ", "");
  const std::string close = P ? std::string("}") + P : std::string("}");
  // One scan carries two states: open says that a subscript brace is waiting to be closed, and
  // level counts the array brackets opened inside it. For "T_in[i+1]" the brace opens after the
  // underscore, "[" becomes a list mark, "+" does not close anything while level is 1, "]" is
  // dropped and the line end closes: "T_{in,i+1}" once the mark is written as a comma.
  bool open = false;
  int level = 0;
  auto takeInfinity = [&line](size_t at) {
    // The word is replaced by a single mark at once, so that no later pass takes it for a name;
    // VariableNameToLaTeX writes it as \infty.
    if (StartsWithNoCase(line, at, "infinity")) line.replace(at, 8, 1, MarkInfinity);
  };
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (!open) {
      if (c == '_') {
        if (P) {
          line.insert(i, 1, P);
          ++i;
        }
        line.insert(i + 1, 1, '{');
        open = true;
        level = 0;
        takeInfinity(i + 2);
        i += 2;
        continue;
      }
      ++i;
      continue;
    }
    if (c == '_') {
      // A second underscore may not open a nested group; it only separates another part of the
      // same subscript.
      line[i] = MarkListSep;
      takeInfinity(i + 1);
      ++i;
    } else if (c == '[') {
      line[i] = MarkListSep;
      ++level;
      ++i;
    } else if (c == ']' && level > 0) {
      line.erase(i, 1);
      --level;
    } else if (c == '$') {
      // The subscript already stands in math, so dollar signs from an earlier pass would end it.
      // In text form "T_$\alpha$" becomes "T$_{\alpha}$"; the backslash is a stop character, but
      // directly behind the brace or a list mark it is kept.
      line.erase(i, 1);
    } else if (level == 0 && inStop(c) && !(i > 0 && (line[i - 1] == '{' || line[i - 1] == MarkListSep))) {
      // The stop character itself is not consumed; it is looked at again with the subscript
      // closed.
      line.insert(i, close);
      i += close.size();
      open = false;
    } else {
      ++i;
    }
  }
  if (open) line += close;
}

void ArrayIndexToLaTeX(std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Brackets between apostrophes belong to a string and are left alone.
    if (c == '\'') quoted = !quoted;
    if (quoted || c != '[') continue;
    int depth = 0;
    size_t close = std::string::npos;
    for (size_t j = i; j < line.size(); ++j) {
      if (line[j] == '[') ++depth;
      else if (line[j] == ']' && --depth == 0) {
        close = j;
        break;
      }
    }
    // A bracket without its partner stays as written; replacing only one side would unbalance the
    // braces.
    if (close == std::string::npos) continue;
    if (i >= 2 && line[i - 1] == '}' && InDigitSet(line[i - 2])) {
      line[i] = ',';
      continue;
    }
    // The closing side is changed first, because the two-character "_{" shifts everything behind
    // i. Inner brackets are met later in the same scan, so "A[B[1]]" ends as "A_{B_{1}}".
    line[close] = '}';
    line.replace(i, 1, "_{");
    ++i;
  }
  // Literal brackets, such as those of unit annotations, come back only now, when they can no
  // longer be taken for an index.
  ReplaceChar(line, MarkBracket, "[");
  ReplaceChar(line, MarkBracketClose, "]");
}

// ---- names and numbers ------------------------------------------------------------------------

namespace {
// Index of the brace that closes the group opened at open, or the line end.
size_t GroupEnd(const std::string& line, size_t open) {
  int depth = 0;
  for (size_t j = open; j < line.size(); ++j) {
    if (line[j] == '{') ++depth;
    else if (line[j] == '}' && --depth == 0) return j;
  }
  // For an unclosed group the callers' + 1 then steps past the end, which ends their loop.
  return line.size();
}
}  // namespace

void WrapMultiLetterNames(std::string& line) {
  // This blank stays in the result, so callers that need a tight text must trim it. "Temp" comes
  // back as "\V{Temp}" with two blanks behind it.
  line += ' ';
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '{') {
      // Only a group directly behind "\frac " is entered to wrap its names. Other groups are
      // skipped whole, which leaves subscript text such as "_{in}" as it is.
      if (i >= 6 && line.compare(i - 6, 6, "\\frac ") == 0) {
        ++i;
        continue;
      }
      i = GroupEnd(line, i) + 1;
      continue;
    }
    if (c == '\\') {
      // String text may hold blanks, so it is skipped by its braces. Other commands are skipped up
      // to the next blank, and names written before that blank are not wrapped.
      if (line.compare(i, 4, "\\SC{") == 0) {
        i = GroupEnd(line, i + 3) + 1;
        continue;
      }
      const size_t blank = line.find(' ', i);
      i = blank == std::string::npos ? line.size() : blank;
      continue;
    }
    if (!IsAsciiLetter(c)) {
      ++i;
      continue;
    }
    size_t e = i;
    // A factorial sign ends the name: n! stays a one-letter name.
    while (e < line.size() && !InNameBreakSet(line[e]) && line[e] != '\\' && line[e] != '_' && line[e] != '!') ++e;
    const size_t len = e - i;
    const bool afterBackslash = i > 0 && line[i - 1] == '\\';
    const bool beforeBackslash = e < line.size() && line[e] == '\\';
    // A "]" ahead with no "[" before it means that the name stands inside an index: in "X[row]"
    // this holds for "row" and not for "X".
    bool index = false;
    const size_t closeBracket = line.find(']', e);
    if (closeBracket != std::string::npos) {
      const size_t openBracket = line.find('[', e);
      index = openBracket == std::string::npos || closeBracket < openBracket;
    }
    if (len >= 2 && !afterBackslash && !beforeBackslash && !index) {
      const std::string wrapped = "\\V{" + line.substr(i, len) + "} ";
      line.replace(i, len, wrapped);
      // Going on behind the inserted text keeps the name from being wrapped a second time.
      i += wrapped.size();
    } else {
      i = e;
    }
  }
}

void ExponentToLaTeX(std::string& line, bool box) {
  // At most 26 letters E are looked at per line, counting those that turn out to be part of a
  // name; numbers behind them stay as written.
  int examined = 0;
  size_t i = 0;
  while (i < line.size() && examined < 26) {
    if (line[i] != 'E' && line[i] != 'e') {
      ++i;
      continue;
    }
    ++examined;
    // The text back to the previous break character must be digits and decimal marks only. In
    // "1.5E-3" that is "1.5"; in "T2E5" it starts with a letter, so this is a name and not a
    // number.
    size_t k = i;
    while (k > 0 && !InNameBreakSet(line[k - 1])) --k;
    bool mantissa = k < i;
    for (size_t j = k; j < i && mantissa; ++j) mantissa = InDigitSet(line[j]);
    if (!mantissa) {
      ++i;
      continue;
    }
    size_t e = i + 1;
    if (e < line.size() && (line[e] == '+' || line[e] == '-' || (line[e] >= '0' && line[e] <= '9'))) {
      ++e;
      while (e < line.size() && InDigitSet(line[e])) ++e;
    }
    // The sign and one leading zero are tidied: "+05" becomes "5" and "-03" becomes "-3".
    std::string exponent = line.substr(i + 1, e - i - 1);
    for (int n = 0; n < 2 && !exponent.empty() && exponent[0] == '+'; ++n) exponent.erase(0, 1);
    if (exponent.compare(0, 2, "-0") == 0) exponent.erase(1, 1);
    if (!exponent.empty() && exponent[0] == '0') exponent.erase(0, 1);
    const std::string replacement = box ? "\\mbox{E" + exponent + "}" : "\\times 10^{" + exponent + "}";
    line.replace(i, e - i, replacement);
    // The replacement contains a letter E in both forms ("\times" or "E-3"), so the scan must
    // continue behind it.
    i += replacement.size();
  }
}

void AringToLaTeX(std::string& line, bool math) { ReplaceChar(line, '\xE5', math ? "\\mbox{\\aa}" : "\\aa"); }

// ---- strings ----------------------------------------------------------------------------------

void ExtractStringConstants(std::string& line, std::vector<std::string>& strings) {
  size_t i = 0;
  for (;;) {
    const size_t open = line.find('\'', i);
    if (open == std::string::npos) return;
    const size_t close = line.find('\'', open + 1);
    // An apostrophe without a partner stays in the line and ends the search.
    if (close == std::string::npos) return;
    // Strings are appended in line order and cut to 255 characters. The list should be empty
    // before the first call for a line, because RestoreStringConstants gives the first mark entry
    // 0, the second entry 1 and so on; passes in between must not reorder or drop marks.
    strings.push_back(line.substr(open + 1, std::min<size_t>(close - open - 1, 255)));
    line.replace(open, close - open + 1, 1, MarkString);
    i = open + 1;
  }
}

void RestoreStringConstants(std::string& line, std::vector<std::string>& strings) {
  size_t next = 0;
  for (size_t p = 0; (p = line.find(MarkString, p)) != std::string::npos;) {
    std::string text;
    if (next < strings.size()) {
      // The marks are control characters too, so their tests must stay ahead of the test that
      // drops everything below 32.
      for (char c : strings[next]) {
        if (c == '|') continue;
        // Braces and backslashes would unbalance or start a command.
        if (c == MarkBracket) text += '[';
        else if (c == MarkBracketClose) text += ']';
        else if (c == MarkListSep) text += ListSeparator;
        else if (c == MarkSlash) text += '/';
        else if (c == MarkQuote) text += '\'';
        else if (c == MarkKeepOpen) text += "\\{";
        else if (c == MarkKeepClose) text += "\\}";
        else if (c == MarkBackslash || c == '\\') text += "\\textbackslash{}";
        else if (static_cast<unsigned char>(c) < 32) continue;
        else if (c == '~') text += "\\~{}";
        else if (c == '^') text += "\\textasciicircum{}";  // "^{}" would go in the clipboard expansion
        else if (std::strchr("%#_&${}", c) && c) {
          text += '\\';
          text += c;
        } else {
          text += c;
        }
      }
    }
    // A mark without an entry in the list still becomes an empty "\SC{}", so no mark is left in
    // the line.
    ++next;
    const std::string replacement = "\\SC{" + text + "}";
    line.replace(p, 1, replacement);
    p += replacement.size();
  }
  strings.clear();
}

// ---- units ------------------------------------------------------------------------------------

bool IsUnitAnnotation(std::string_view text, size_t pos) {
  if (pos > text.size()) return false;
  // The decision rests on what stands before the bracket, read backwards to an operator, a "]" or
  // a line break. A number or nothing there means a unit, as in "5 [K]"; a letter means a name
  // with an index, as in "T1[2]".
  size_t k = pos;
  while (k > 0 && (text[k - 1] == ' ' || text[k - 1] == '\t')) --k;
  for (; k > 0; --k) {
    const char c = text[k - 1];
    if (static_cast<unsigned char>(c) <= '\r' || c == ']' || OperatorString.find(c) != std::string::npos) break;
    if (!IsLetter(c)) continue;
    if (c != 'E' && c != 'e') return false;
    const size_t at = k - 1;
    if (pos - at > 3) continue;
    // An E close to the bracket may be an exponent. In "2E5[W]" it has digits on both sides and is
    // passed over; in "E[1]" it has none before it, so it is a name.
    const bool digitBefore = at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9';
    const bool digitAfter = at + 1 < text.size() && ((text[at + 1] >= '0' && text[at + 1] <= '9') || text[at + 1] == '-');
    if (!digitBefore || !digitAfter) return false;
  }
  return true;
}

std::string UnitAnnotationToLaTeX(std::string_view bracketed) {
  // The bracket is written as a mark so that ArrayIndexToLaTeX does not take it for an index. The
  // order of the loops below matters, since each looks for the hyphens the earlier ones left:
  // "[W/m2-K]" first gets "m^2", then the hyphen before "K" becomes a \cdot.
  std::string s = std::string(" \\   \\left") + MarkBracket + " \\rm ";
  size_t i = !bracketed.empty() && bracketed[0] == '[' ? 1 : 0;
  bool closed = false;
  for (; i < bracketed.size() && !closed; ++i) {
    const char c = bracketed[i];
    closed = c == ']';
    // Quotes would start a string constant; a backslash a command.
    if (closed) break;
    if (c == '/') s += MarkSlash;
    else if (c == '\'' || c == '`') s += MarkQuote;
    else if (c == '\\') s += MarkBackslash;
    // The annotation is one piece: no argument split, index or subscript
    // rewrite may take its brackets or separators.
    else if (c == '[') s += MarkBracket;
    else if (c == ListSeparator) s += MarkListSep;
    else s += c;
  }
  // Closed even when the user left it open: a \left needs its \right.
  s += " \\right";
  s += MarkBracketClose;
  for (size_t j = 0; j + 1 < s.size(); ++j)
    if (IsAsciiLetter(s[j]) && ((s[j + 1] >= '0' && s[j + 1] <= '9') || s[j + 1] == '-')) s.insert(j + 1, 1, '^');
  for (size_t j = 0; j < s.size(); ++j) {
    if (s[j] != '-') continue;
    // A hyphen before a number is the sign of an exponent and is kept, as in "s-1"; any other
    // hyphen joins two units as a product.
    const bool numberAfter = j + 1 < s.size() && ((s[j + 1] >= '0' && s[j + 1] <= '9') || s[j + 1] == '.');
    if (!numberAfter) {
      s.replace(j, 1, " \\! \\cdot \\!");
      // The inserted text has 12 characters; 11 here and the loop's own step go past it.
      j += 11;
    }
  }
  for (size_t j = 0; j + 1 < s.size(); ++j) {
    if (s[j] != '^' || s[j + 1] != '-') continue;
    size_t e = j + 2;
    while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
    // SuperscriptToLaTeX ends an operand at a minus sign, so "s^-1" needs parentheses, which it
    // drops again. The closing one goes in first because the opening one would shift e.
    s.insert(e, 1, ')');
    s.insert(j + 1, 1, '(');
  }
  const std::string minus = std::string(" \\mbox") + MarkKeepOpen + "-" + MarkKeepClose;
  for (size_t j = 0; j < s.size(); ++j) {
    if (s[j] != '-') continue;
    s.replace(j, 1, minus);
    // The replacement contains a hyphen itself and must be jumped over, or it would be replaced
    // again without end.
    j += minus.size() - 1;
  }
  return s;
}

void TrimTrailingBlanks(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// ---- colours ----------------------------------------------------------------------------------

const char* LaTeXColourName16(Integer colour) {
  static const char* const names[] = {"blue", "red",  "green", "purple",  "brown", "yellow",
                                      "green", "olive", "cyan",  "gray",   "fuchsia", "navy",
                                      "teal", "silver", "orange", "white"};
  // Colour numbers start at 1, so 0 and 17 both give the default. It is black here, but white in
  // the two shorter tables.
  return colour >= 1 && colour <= 16 ? names[colour - 1] : "black";
}

const char* LaTeXColourName9(Integer colour) {
  static const char* const names[] = {"yellow", "silver", "teal", "aqua", "fuchsia", "red", "green", "olive", "navy"};
  return colour >= 1 && colour <= 9 ? names[colour - 1] : "white";
}

const char* LaTeXColourName7(Integer colour) {
  static const char* const names[] = {"aqua", "gray", "yellow", "teal", "fuchsia", "lime", "buff"};
  return colour >= 1 && colour <= 7 ? names[colour - 1] : "white";
}

// ---- single names -----------------------------------------------------------------------------

void VariableNameToLaTeX(std::string& name) {
  GreekToLaTeX(name, true);
  // With the braces of a DELTA group kept, the walk in AccentToLaTeX would stop at "}" and put the
  // accent on nothing. Without them "{\Delta T}_dot" becomes "\Delta \dot{T}".
  RemoveChar(name, '{');
  RemoveChar(name, '}');
  ProtectLaTeXSpecials(name, true);
  ProtectLaTeXSpecials(name, false);
  PrimesToLaTeX(name);
  // Accents must be taken before the subscripts, which would turn "_dot" into subscript text.
  AccentToLaTeX(name, "_dot", "\\dot", true);
  AccentToLaTeX(name, "_ddot", "\\ddot", true);
  AccentToLaTeX(name, "_bar", "\\bar", true);
  AccentToLaTeX(name, "_hat", "\\hat", true);
  AccentToLaTeX(name, "_tilde", "\\tilde", true);
  SuperscriptToLaTeX(name, true, true);
  SubscriptsToLaTeX(name, true);
  ReplaceChar(name, '`', "'");
  ReplaceChar(name, MarkListSep, std::string(1, ListSeparator));
  ReplaceChar(name, MarkInfinity, "\\infty");
  WrapMultiLetterNames(name);
  // Wrapping skips groups, so these words are still intact here: "h|star" became "h^{star}" and
  // ends as "h^{*}".
  ReplaceAll(name, "^{plus}", "^{+}");
  ReplaceAll(name, "^{star}", "^{*}");
}

void ShortNameToLaTeX(std::string& name, size_t capacity) {
  capacity = std::min<size_t>(capacity, 255);
  auto cut = [&] {
    // The limit counts characters of the LaTeX text, not of the original name, so each rewrite
    // uses up some of it.
    if (name.size() > capacity) name.resize(capacity);
  };
  cut();
  // Blanks are converted first because the following steps insert blanks of their own that must
  // remain blanks.
  ReplaceAll(name, " ", "\\;");
  cut();
  ReplaceAll(name, "(", " \\left( ");
  cut();
  ReplaceAll(name, ")", " \\right) ");
  cut();
  static constexpr std::pair<std::string_view, std::string_view> kAccents[] = {
      {"_dot", "\\dot "}, {"_tilde", "\\tilde "}, {"_ddot", "\\ddot "}, {"_bar", "\\bar "}, {"_hat", "\\hat "}};
  for (const auto& [suffix, accent] : kAccents) {
    AccentToLaTeX(name, suffix, accent, true);
    cut();
  }
  ReplaceAll(name, "%", "\\%");
  cut();
}

void TextSubscriptsInName(std::string& name, size_t capacity) {
  ReplaceAll(name, "&", "\\&");
  for (size_t p = 0; (p = name.find('_', p)) != std::string::npos;) {
    // The subscript runs to the next blank, and underscores inside it are not set again: "T_in
    // [C]" becomes "T{$_{in}$} [C]".
    size_t e = name.find(' ', p + 1);
    if (e == std::string::npos) e = name.size();
    const std::string replacement = "{$_{" + name.substr(p + 1, e - p - 1) + "}$}";
    name.replace(p, e - p, replacement);
    p += replacement.size();
  }
  if (name.size() > capacity) name.resize(capacity);
}

// ---- uncertainty ------------------------------------------------------------------------------

std::string UncertaintyToLaTeX(const LatexUncertaintyFacts& facts) {
  // A relative uncertainty is a fraction of the value: 0.05 at a value of 200 is shown as 10. The
  // column sum is printed as it is stored.
  const Extended u = facts.Relative ? facts.Uncertainty * facts.Value : facts.Uncertainty;
  std::string text = "\\pm " + FormatNumber(facts.Format, u);
  if (facts.HasColumnSum)
    text += "\\I ( \\pm " + FormatNumber(facts.Format, facts.ColumnSum) + "\\K" + MarkKeepOpen + "integral" +
            MarkKeepClose + ")";
  if (text.size() > 255) text.resize(255);
  return text;
}

std::string UncertaintyToLaTeX(Integer varNo) {
  LatexUncertaintyFacts facts;
  if (!LatexUncertaintyOf(varNo, facts)) return {};
  return UncertaintyToLaTeX(facts);
}

}  // namespace latex
