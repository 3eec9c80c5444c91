// The operator and function rewrites of one equation line.
#include <algorithm>
#include <cstring>

#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
#include "core/Globals.h"
#include "core/Separators.h"
#include "reports/latex/LatexEquations.h"
#include "reports/latex/LatexText.h"
#include "reports/latex/LatexTextUtil.h"
#include "units/UnitConversionFactor.h"

namespace latex {

// Does nothing and returns false while an error is already pending, so that error survives for
// whoever set it. After a lookup the error state is cleared in either case, and factorText is
// overwritten even when the result is false, so callers must test the result before using the
// text.
bool LatexConversionFactor(std::string_view from, std::string_view to, std::string& factorText) {
  // The lookup must not leave an error behind for the caller's next step.
  if (ErrorNo != 0) return false;
  Extended factor = 1;
  String255 text;
  GetConversionFactor(from, to, factor, text);
  const bool ok = ErrorNo == 0;
  ClearErrorState();
  factorText = text.str();
  return ok;
}

namespace {

// MarkBracket counts as an opening bracket but has no counterpart in IsClosing, so a depth count
// over text that holds it need not return to zero.
bool IsOpening(char c) { return c == '(' || c == '[' || c == '{' || c == MarkBracket; }
bool IsClosing(char c) { return c == ')' || c == ']' || c == '}'; }

std::string Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

// The ")" that closes the "(" at open, or npos.
size_t MatchingParen(const std::string& line, size_t open) {
  // Counts round brackets only; square and curly ones are passed over. The character at open must
  // itself be "(", since it brings the depth to 1.
  int depth = 0;
  for (size_t j = open; j < line.size(); ++j) {
    if (line[j] == '(') ++depth;
    else if (line[j] == ')' && --depth == 0) return j;
  }
  return std::string::npos;
}

// Removes one pair, and only when the first "(" is closed by the last character. "(a+b)" becomes
// "a+b", while "(a)+(b)" stays because its first bracket closes at index 2. A blank at either end
// also prevents the removal.
void StripOuterParentheses(std::string& s) {
  if (s.size() >= 2 && s.front() == '(' && MatchingParen(s, 0) == s.size() - 1) s = s.substr(1, s.size() - 2);
}

// Empty or blank text passes as simple, because there is no character to fail the test.
bool IsSimpleOperand(std::string_view s) {
  const std::string t = Trimmed(s);
  return std::none_of(t.begin(), t.end(), [](char c) { return InNameBreakSet(c); });
}

// Puts a plain name of two or more characters into "\V{...}" and drops the blanks around it.
// Single letters, numbers, and text with a subscript, bar, command or marked slash stay as they
// are: "ab" becomes "\V{ab}", but "x", "T_1" and "25" do not change.
void WrapSimple(std::string& s) {
  const std::string t = Trimmed(s);
  if (t.size() < 2 || !IsSimpleOperand(t)) return;
  if (t.find_first_of(std::string("_|\\") + MarkSlash) != std::string::npos) return;
  if (t[0] >= '0' && t[0] <= '9') return;
  s = "\\V{" + t + "}";
}

// Keeps a name from being matched in the tail of a longer one, such as SIN inside ASIN. The two
// keep marks are accepted as well, because earlier replacements leave them directly before or
// after a call.
bool CallStartsAt(const std::string& line, size_t p) {
  if (p == 0) return true;
  const char c = line[p - 1];
  return InNameBreakSet(c) || c == MarkKeepOpen || c == MarkKeepClose;
}

// Position of the "(" after the name ending at end (blanks skipped), or npos.
size_t ParenAfter(const std::string& line, size_t end) {
  while (end < line.size() && line[end] == ' ') ++end;
  return end < line.size() && line[end] == '(' ? end : std::string::npos;
}

// Each round searches again from the start of the line, so every hit must be made unfindable
// before the next one. Replaced and rejected hits both use up one of the 26 rounds; names left
// after that stay unchanged. The result tells whether a call was replaced.
bool ReplaceFunctionName(std::string& line, std::string_view name, std::string_view replacement) {
  bool any = false;
  for (int round = 0; round < 26; ++round) {
    const size_t p = FindNoCase(line, name, 0);
    if (p == std::string::npos) break;
    const size_t paren = ParenAfter(line, p + name.size());
    if (!CallStartsAt(line, p) || paren == std::string::npos) {
      // The mark splits the rejected name after its first letter, so the next search passes over
      // it. The marks are taken out again after the loop.
      line.insert(p + 1, 1, MarkSkip);
      continue;
    }
    const size_t close = MatchingParen(line, paren);
    // The edits run from right to left so that paren and p remain valid. "SIN (x)" becomes
    // MarkTemp, MarkKeepOpen, "(x)", MarkKeepClose. A call without a closing bracket gets
    // MarkKeepOpen alone.
    if (close != std::string::npos) line.insert(close + 1, 1, MarkKeepClose);
    line.insert(paren, 1, MarkKeepOpen);
    line.replace(p, paren - p, 1, MarkTemp);
    any = true;
  }
  RemoveChar(line, MarkSkip);
  // The replacement text goes in only now because it may contain the searched name, as "\sin"
  // does, and would have been found again inside the loop.
  if (any) ReplaceChar(line, MarkTemp, replacement);
  return any;
}

std::string Capitalised(std::string_view name) {
  std::string r(name);
  for (size_t i = 0; i < r.size(); ++i)
    r[i] = i == 0 ? Upper(r[i]) : static_cast<char>((r[i] >= 'A' && r[i] <= 'Z') ? r[i] + 32 : r[i]);
  return r;
}

std::string LowerText(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

}  // namespace

// ---- fractions --------------------------------------------------------------------------------

void FractionsToLaTeX(std::string& line) {
  // Each pass uses up the leftmost "/" and writes none back, so the loop ends. Slashes inside a
  // bracketed denominator are carried over and handled by later passes.
  for (size_t p; (p = line.find('/')) != std::string::npos;) {
    size_t start = 0;
    if (p > 0) {
      // Walks left from the slash to where the numerator starts. A closing bracket directly before
      // the slash opens a group that must be crossed whole. In "a+(b+c)/d" the depth is 1 until
      // the "(" at index 2, then the "+" at index 1 ends the operand, so start is 2.
      int depth = 0;
      size_t j = p - 1;
      if (IsClosing(line[j])) ++depth;
      else if (IsOpening(line[j])) --depth;
      bool found = false;
      while (j > 0 && !found) {
        const char c = line[j - 1];
        if (IsClosing(c)) {
          ++depth;
        } else if (IsOpening(c)) {
          if (depth <= 0) found = true;
          else --depth;
        } else if (depth <= 0 && c != '^' && InOperandBreakSet(c)) {
          found = true;
        }
        if (!found) --j;
      }
      start = j;
    }
    size_t end = p + 1;
    {
      // The denominator ends at an operand break outside brackets or at a closing bracket that
      // belongs to an enclosing group. Blanks are passed over here, so "a/ b" still finds its
      // denominator.
      int depth = 0;
      for (; end < line.size(); ++end) {
        const char c = line[end];
        if (IsOpening(c)) {
          ++depth;
        } else if (IsClosing(c)) {
          if (depth == 0) break;
          --depth;
        } else if (depth == 0 && c != '^' && c != ' ' && InOperandBreakSet(c)) {
          break;
        }
      }
    }
    std::string numerator = line.substr(start, p - start);
    // Leading blanks must go first, since StripOuterParentheses looks for "(" at the very front. A
    // numerator of blanks only becomes empty.
    numerator.erase(0, numerator.find_first_not_of(' ') == std::string::npos ? numerator.size()
                                                                              : numerator.find_first_not_of(' '));
    std::string denominator = line.substr(p + 1, end - p - 1);
    StripOuterParentheses(numerator);
    StripOuterParentheses(denominator);
    // Tested before WrapSimple so that the bare operands are judged, not the "\V{...}" text around
    // them.
    const bool simple = IsSimpleOperand(numerator) && IsSimpleOperand(denominator);
    WrapSimple(numerator);
    WrapSimple(denominator);
    std::string before = line.substr(0, start);
    const std::string after = line.substr(end);
    if (simple) {
      // Two simple operands stay on one line. MarkSlash hides the finished slash from the loop's
      // search and is turned back into "/" after it.
      line = before + numerator + MarkSlash + denominator + after;
    } else if (before.size() >= 6 && before.compare(before.size() - 6, 6, "\\frac ") == 0) {
      // A fraction that directly follows "\frac " is itself an argument of that command, so it
      // needs its own braces to be read as one group.
      line = before + "{\\frac " + numerator + "}{ " + denominator + " }" + after;
    } else {
      line = before + "\\frac {" + numerator + "}{ " + denominator + " }" + after;
    }
  }
  ReplaceChar(line, MarkSlash, "/");
}

// ---- function names ---------------------------------------------------------------------------

void FunctionNamesToLaTeX(std::string& line) {
  // The table is 1-based and entry 1 shows whether it has been built, so it is filled on first
  // use.
  if (BuiltInFunctions[1] == nullptr) BuildBuiltInFunctionTable();
  for (int n = 1; n <= NBuiltInFunctions; ++n) {
    const BuiltInFunctionRec* f = BuiltInFunctions[n];
    if (!f) continue;
    const std::string name(f->UCName.str());
    std::string replacement;
    switch (f->Style) {
      case 1: replacement = "\\" + LowerText(name); break;
      case 2: replacement = "\\mbox{" + Capitalised(name) + "}"; break;
      // The replacement is the character after the underscore, subscripted with the one after
      // that: a name such as "ABC_J1" gives "J_1 ". Names too short for both characters are left
      // out.
      case -4: {
        const size_t u = name.find('_');
        if (u == std::string::npos || u + 2 >= name.size()) continue;
        replacement = std::string(1, name[u + 1]) + "_" + name[u + 2] + " ";
        break;
      }
      // Only the seventh character of the name is shown, so at least seven are required.
      case 4:
        if (name.size() < 7) continue;
        replacement = std::string(1, name[6]);
        break;
      default: continue;
    }
    ReplaceFunctionName(line, name, replacement);
  }
  // Capitalised lowers every letter after the first, which would leave CONVERTTEMP with a small
  // inner "t"; this restores it.
  ReplaceAll(line, "Converttemp", "ConvertTemp");
  for (int n = 1; n <= MaxFunctions; ++n) {
    const FunctionRec* f = FunctionTable[n];
    if (!f) continue;
    const std::string stored(f->Name.str());
    if (stored.empty() || IsGreekName(stored)) continue;
    // A trailing underscore is dropped for the search only. The name inside "\F{...}" keeps it.
    std::string searched = stored;
    if (searched.back() == '_') searched.pop_back();
    if (!searched.empty()) ReplaceFunctionName(line, searched, "\\F{" + stored + "}");
  }
  for (const ExternalFunctionRec* f = ExternalFunctionList; f; f = f->Next) {
    std::string name(f->Name.str());
    // Only the part before the first underscore is searched and shown. Without an underscore find
    // gives npos and substr keeps the whole name.
    name = name.substr(0, name.find('_'));
    if (!name.empty()) ReplaceFunctionName(line, name, "\\F{" + Capitalised(name) + "}");
  }
  for (const ExternalProcedureRec* f = ExternalProcedureList; f; f = f->Next) {
    std::string name(f->Name.str());
    name = name.substr(0, name.find('_'));
    if (!name.empty()) ReplaceFunctionName(line, name, "\\F{" + UpperText(name) + "}");
  }
}

void FactorialToLaTeX(std::string& line) {
  static constexpr std::string_view kName = "FACTORIAL";
  // Searching from the start each round also handles nesting: "FACTORIAL(FACTORIAL(3))" first
  // becomes "FACTORIAL(3)!", whose inner call the next round finds. Rejected hits are hidden by
  // MarkSkip and count towards the 11 rounds.
  for (int round = 0; round < 11; ++round) {
    const size_t p = FindNoCase(line, kName, 0);
    if (p == std::string::npos) break;
    const size_t paren = ParenAfter(line, p + kName.size());
    const size_t close = paren == std::string::npos ? std::string::npos : MatchingParen(line, paren);
    if (!CallStartsAt(line, p) || close == std::string::npos) {
      line.insert(p + 1, 1, MarkSkip);
      continue;
    }
    const std::string argument = line.substr(paren + 1, close - paren - 1);
    // An argument with an operator needs brackets so that "!" applies to all of it:
    // "FACTORIAL(n+1)" gives "(n+1)!", and "FACTORIAL( n )" gives "n!".
    const bool compound = argument.find_first_of("+-*/^") != std::string::npos;
    const std::string replacement = (compound ? "(" + argument + ")" : Trimmed(argument)) + "!";
    line.replace(p, close + 1 - p, replacement);
  }
  RemoveChar(line, MarkSkip);
}

// ---- sums, products, integrals ----------------------------------------------------------------

namespace {
// Splits args at list separators outside round (and, with curly, curly) brackets.
std::vector<std::string> SplitArguments(std::string_view args, bool curly) {
  // Starts with one empty part, so empty input gives one empty argument, not none. Round and curly
  // brackets share one depth count.
  std::vector<std::string> parts(1);
  int depth = 0;
  for (char c : args) {
    if (c == '(' || (curly && c == '{')) ++depth;
    else if (c == ')' || (curly && c == '}')) --depth;
    if (c == ListSeparator && depth == 0) {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  return parts;
}

std::string WithoutTrailingRight(std::string s) {
  s = Trimmed(s);
  if (s.size() >= 7 && s.compare(s.size() - 7, 7, "\\right)") == 0) s.resize(s.size() - 7);
  return Trimmed(s);
}
}  // namespace

void SumProductToLaTeX(std::string& line, std::string_view name) {
  // The head is the form FunctionNamesToLaTeX leaves, with the call's bracket already turned into
  // "\left(". At most one call is rewritten per invocation.
  const std::string head = "\\F{" + std::string(name) + "}" + MarkKeepOpen + " \\LEFT(";
  const size_t p = FindNoCase(line, head, 0);
  if (p == std::string::npos || !CallStartsAt(line, p)) return;
  const size_t argsStart = p + head.size();
  // The call ends at the first ")" after the index and upper limit.
  const size_t close = line.find(')', argsStart);
  const size_t stop = close == std::string::npos ? line.size() : close + 1;
  std::vector<std::string> args = SplitArguments(std::string_view(line).substr(argsStart, stop - argsStart), true);
  // Needs a term, an index with its start value and an upper limit. Anything else leaves the line
  // untouched.
  if (args.size() < 3 || args[1].find('=') == std::string::npos) return;
  std::string term = Trimmed(args[0]);
  if (term.find_first_of("+-") != std::string::npos) term = "(" + term + ")";
  const std::string upper = WithoutTrailingRight(args[2]);
  const std::string op = UpperText(name) == "PRODUCT" ? "\\prod" : "\\sum";
  // MarkKeepOpen was part of the text being replaced, so it is written again to keep its pairing
  // with the MarkKeepClose further on. With a comma as separator, arguments "x_i, i=1, 5" give
  // "\sum \limits_{i=1}^{5} x_i".
  const std::string replacement =
      std::string(1, MarkKeepOpen) + op + " \\limits_{" + Trimmed(args[1]) + "}^{" + upper + "} " + term;
  line.replace(p, stop - p, replacement);
}

bool IntegralToLaTeX(std::string& line) {
  {
    const std::string sepBlank = std::string(1, ListSeparator) + " ";
    // Removes all blanks after separators, throughout the line and even when no integral is found.
    // The argument scan below relies on this, because a blank ends the variable's name.
    for (size_t q; (q = line.find(sepBlank)) != std::string::npos;) line.erase(q + 1, 1);
  }
  static constexpr std::string_view kHead = "INTEGRAL \\LEFT(";
  auto findCall = [&line](size_t from) {
    for (size_t q = FindNoCase(line, kHead, from); q != std::string::npos; q = FindNoCase(line, kHead, q + 1))
      if (CallStartsAt(line, q)) return q;
    return std::string::npos;
  };
  size_t p = findCall(0);
  if (p == std::string::npos) return false;
  // With two or more calls the second is rewritten first, so an integral nested in another's
  // integrand is done before the outer one. Only one call is handled per invocation; the true
  // result tells the caller that something changed.
  if (const size_t second = findCall(p + 1); second != std::string::npos) p = second;
  const size_t argsStart = p + kHead.size();
  // The integrand runs to the first separator outside round brackets.
  int depth = 0;
  size_t i = argsStart;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    if (depth < 0 || (depth == 0 && c == ListSeparator)) break;
  }
  // A call that closes, or a line that ends, before any separator has no integration variable and
  // is left alone.
  if (i >= line.size() || line[i] != ListSeparator) return false;
  std::string integrand = Trimmed(std::string_view(line).substr(argsStart, i - argsStart));
  size_t v = i + 1;
  size_t ve = v;
  while (ve < line.size() && line[ve] != ListSeparator && line[ve] != ')' && line[ve] != ' ') ++ve;
  std::string variable = line.substr(v, ve - v);
  // An argument that runs into the call's end loses the bracket's "\right".
  auto dropRight = [](std::string& text) {
    if (text.size() >= 6 && text.compare(text.size() - 6, 6, "\\right") == 0) text.resize(text.size() - 6);
    text = Trimmed(text);
  };
  if (ve < line.size() && line[ve] == ')') dropRight(variable);
  if (integrand.find_first_of("+-") != std::string::npos) integrand = "\\left[ " + integrand + " \\right]";
  std::string replacement;
  size_t callEnd;
  if (ve < line.size() && line[ve] == ListSeparator) {
    const size_t lo = ve + 1;
    depth = 0;
    size_t le = lo;
    for (; le < line.size(); ++le) {
      if (line[le] == '(') ++depth;
      else if (line[le] == ')') --depth;
      if (depth < 0 || (depth == 0 && line[le] == ListSeparator)) break;
    }
    std::string lower = Trimmed(std::string_view(line).substr(lo, le - lo));
    if (le < line.size() && line[le] == ')') dropRight(lower);
    size_t ue = le < line.size() ? line.find(')', le) : std::string::npos;
    callEnd = ue == std::string::npos ? line.size() : ue + 1;
    std::string upper;
    if (le < line.size() && line[le] == ListSeparator) {
      upper = WithoutTrailingRight(line.substr(le + 1, callEnd - le - 1));
      // Anything after a further separator, such as a fifth argument, is dropped from the upper
      // limit.
      upper = Trimmed(upper.substr(0, upper.find(ListSeparator)));
    }
    replacement = "\\int_{" + lower + "}^{" + upper + "} " + integrand + "\\mbox{\\ d}" + variable;
  } else {
    // Without limits the call's end must be consumed too. It is either "\right)" after blanks, or
    // a plain ")" when "\right" was already taken into the variable and dropped there.
    callEnd = ve;
    while (callEnd < line.size() && line[callEnd] == ' ') ++callEnd;
    if (line.compare(callEnd, 7, "\\right)") == 0) callEnd += 7;
    else if (callEnd < line.size() && line[callEnd] == ')') callEnd += 1;
    else callEnd = ve;
    replacement = "\\int " + integrand + "\\mbox{\\ d}" + variable;
  }
  line.replace(p, callEnd - p, replacement);
  if (const size_t t = FindNoCase(line, "INTEGRALTABLE", 0); t != std::string::npos) line.insert(t + 13, "\\  ");
  return true;
}

// ---- CONVERT ----------------------------------------------------------------------------------

void ConvertToLaTeX(std::string& line) {
  // Hides the longer name from the CONVERT search; the last line of the function brings it back.
  ReplaceAllNoCase(line, "CONVERTTEMP", "TONVERTTEMP");
  size_t from = 0;
  for (;;) {
    const size_t p = FindNoCase(line, "CONVERT", from);
    if (p == std::string::npos) break;
    size_t q = p + 7;
    if (q + 1 >= line.size()) break;
    // CONVERT as the start of a longer name is no call, so the search moves past it.
    if (!InNameBreakSet(line[q])) {
      from = q;
      continue;
    }
    size_t blanks = q;
    while (blanks < line.size() && line[blanks] == ' ') ++blanks;
    line.erase(q, blanks - q);
    const size_t close = q < line.size() && line[q] == '(' ? MatchingParen(line, q) : std::string::npos;
    const size_t sep = close == std::string::npos ? std::string::npos : line.find(ListSeparator, q);
    if (close == std::string::npos || sep == std::string::npos || sep > close) {
      from = q;
      continue;
    }
    // The unit lookup needs the real "$" and "%" characters, so the first mark of each is undone.
    // The end of the function marks every "$" and "%" in the line again.
    auto unprotectFirst = [](std::string s) {
      if (const size_t d = s.find(MarkDollar); d != std::string::npos) s[d] = '$';
      if (const size_t d = s.find(MarkPercent); d != std::string::npos) s[d] = '%';
      return s;
    };
    std::string first = unprotectFirst(Trimmed(std::string_view(line).substr(q + 1, sep - q - 1)));
    std::string second = unprotectFirst(Trimmed(std::string_view(line).substr(sep + 1, close - sep - 1)));
    // Stays "?" when the units cannot be converted. An empty unit is looked up as "1".
    std::string factor = "?";
    std::string factorText;
    const std::string fromUnit = first.empty() ? "1" : first;
    const std::string toUnit = second.empty() ? "1" : second;
    if (LatexConversionFactor(fromUnit, toUnit, factorText)) {
      factor = factorText;
      if (const size_t e = factor.find_first_of("Ee"); e != std::string::npos) {
        const std::string mantissa = factor.substr(0, e);
        std::string exponent = factor.substr(e + 1);
        // Strips the plus sign and one leading zero from the exponent: "1.5E-03" becomes
        // "1.5\times 10^(-3)" and "2E+06" becomes "2\times 10^(6)". An exponent of zero, as in
        // "3E+00", leaves just the mantissa.
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '0')) exponent.erase(0, 1);
        if (exponent.compare(0, 2, "-0") == 0) exponent.erase(1, 1);
        if (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
        const bool zero = exponent.find_first_not_of("+-0") == std::string::npos;
        factor = zero ? mantissa : mantissa + "\\times 10^(" + exponent + ")";
      }
      factor += "\\ ";
    }
    // Unit products read "a-b"; only those dashes become dots, not a factor's minus.
    auto unitText = [](std::string s) {
      // MarkSlash keeps a unit's slash from being taken for a division by FractionsToLaTeX, which
      // turns the mark back into "/" at its end.
      ReplaceChar(s, '/', std::string(1, MarkSlash));
      s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
      ReplaceChar(s, '-', " \\cdot ");
      return s;
    };
    const std::string a = unitText(first);
    std::string b = unitText(second);
    if (b.empty()) b = "1";
    // The target unit goes above the source unit, as the factor is multiplied by a value in the
    // source unit. An empty source unit leaves no denominator, so no fraction is written.
    std::string f;
    if (a.empty())
      f = std::string(" \\left") + MarkBar + factor + "{\\rm " + b + "} \\right" + MarkBar;
    else
      f = std::string(" \\left") + MarkBar + factor + "\\frac {\\rm{" + b + "}}{\\rm{" + a + "}}\\right" + MarkBar;
    const std::string replacement = "\\rm {" + f + "}";
    line.replace(p, close + 1 - p, replacement);
    // Continues behind the inserted text so that it is not scanned again.
    from = p + replacement.size();
  }
  ReplaceChar(line, '$', std::string(1, MarkDollar));
  ReplaceChar(line, '%', std::string(1, MarkPercent));
  ReplaceAllNoCase(line, "TONVERTTEMP", "ConvertTemp");
}

// ---- property functions -----------------------------------------------------------------------

const std::vector<std::string>& LatexPropertyFunctionNames() {
  static const std::vector<std::string> names = {
      "MolarMass", "Temperature", "Pressure", "Density", "Volume", "Enthalpy", "IntEnergy", "Entropy",
      "Quality", "Conductivity", "SpecHeat", "Viscosity", "WetBulb", "DewPoint", "HumRat", "RelHum",
      "T_crit", "P_crit", "v_crit", "isIdealGas", "Prandtl", "SoundSpeed", "SurfaceTension", "VolExpCoef",
      "Cp", "Cv", "AcentricFactor", "Fugacity", "T_triple", "Dipole", "T_sat", "P_sat", "Enthalpy_fusion",
      "ek_LJ", "sigma_LJ", "Phase$", "FreezingPt", "CompressibilityFactor", "FluidType$",
      "ElectricalResistivity", "LinearExpCoef", "TotalThermalExp", "YoungsModulus", "PoissonsRatio",
      "UltimateStress", "YieldStress", "Emissivity", "NormalBoilingPt", "Enthalpy_vaporization",
      "MolarMass_soln", "IsentropicExponent"};
  return names;
}

// Gives the LaTeX command for a property function. Command names cannot hold an underscore, so the
// first one is removed: "T_crit" becomes "tcrit".
std::string PropertyCommandName(std::string_view name) {
  std::string r = LowerText(name);
  if (const size_t u = r.find('_'); u != std::string::npos) r.erase(u, 1);
  return r;
}

void PropertyNamesToLaTeX(std::string& line) {
  // Undoes a Greek-letter rewrite of this name. Otherwise the backslash already there would stand
  // before the one added with the command.
  ReplaceAll(line, "\\sigma_LJ ", "sigma_LJ ");
  for (const std::string& name : LatexPropertyFunctionNames()) {
    // The blank and backslash are those of the " \left(" after a call. They keep "Enthalpy" from
    // matching "Enthalpy_fusion" and stay in the line when the name is replaced.
    const std::string search = UpperText(name) + " \\";
    bool any = false;
    for (int round = 0; round < 26; ++round) {
      const size_t p = FindNoCase(line, search, 0);
      if (p == std::string::npos) break;
      line.replace(p, name.size(), 1, MarkTemp);
      any = true;
      const size_t paren = line.find('(', p);
      if (paren == std::string::npos) continue;
      if (paren + 1 < line.size() && line[paren + 1] == ' ') line.erase(paren + 1, 1);
      // Wraps the start of the first argument, up to a separator, dollar mark, bracket, command or
      // underscore. "Enthalpy \left(Steam,T=x\right)" becomes "\enthalpy
      // \left(\F{Steam},T=x\right)" when the separator is a comma. The closing brace goes in first
      // so that paren stays valid.
      size_t e = paren + 1;
      while (e < line.size() && line[e] != ListSeparator && line[e] != MarkDollar && line[e] != ')' &&
             line[e] != '\\' && line[e] != '_')
        ++e;
      line.insert(e, "}");
      line.insert(paren + 1, "\\F{");
    }
    if (any) ReplaceChar(line, MarkTemp, "\\" + PropertyCommandName(name));
  }
}

// ---- the rest ---------------------------------------------------------------------------------

void StringFunctionDollar(std::string& line) {
  // Escapes the dollar sign that ends a name inside braces. The step of 3 passes the backslash,
  // "$" and "}"; a smaller one could find the same "$}" again.
  for (size_t p = 0; (p = line.find("$}", p)) != std::string::npos; p += 3) line.insert(p, 1, '\\');
}

void ArgumentSeparatorsToLaTeX(std::string& line) {
  size_t p = 0;
  for (int n = 0; n < 51; ++n) {
    p = line.find(ListSeparator, p);
    if (p == std::string::npos) return;
    line.insert(p + 1, "\\ ");
    // Steps over the separator and the two characters just inserted. At most 51 separators are
    // spaced.
    p += 3;
  }
}

void BackslashToLaTeX(std::string& line) {
  for (size_t p; (p = line.find(MarkBackslash)) != std::string::npos;) {
    line[p] = '/';
    if (p + 1 >= line.size() || line[p + 1] != 'd') continue;
    // A "d" on both sides marks a derivative, and both are set upright. "\V{dy", the mark and
    // "dx}" become "\mbox{\rm d}\V{y/\mbox{\rm d}x}". Other marks just become "/". The edits run
    // from right to left, so v stays valid.
    const size_t v = line.rfind("\\V{", p);
    if (v == std::string::npos || v + 3 >= line.size() || line[v + 3] != 'd') continue;
    line.replace(p + 1, 1, "\\mbox{\\rm d}");
    line.erase(v + 3, 1);
    line.insert(v, "\\mbox{\\rm d}");
  }
}

namespace {
void RemoveLeftRightAfter(std::string& line, std::string_view head) {
  // Handles only the first occurrence of head. Its bracket pair is removed because the command's
  // own delimiters already group the content: "\sqrt{\left(a+b\right)}" becomes "\sqrt{a+b}".
  // Without a matching "\right)" nothing changes.
  const size_t h = line.find(head);
  if (h == std::string::npos) return;
  const size_t l = line.find("\\left(", h + head.size());
  if (l == std::string::npos) return;
  int depth = 0;
  for (size_t j = l; j < line.size(); ++j) {
    if (line.compare(j, 6, "\\left(") == 0) ++depth;
    else if (line.compare(j, 7, "\\right)") == 0 && --depth == 0) {
      // The right end is erased first, so that l still points at "\left(".
      line.erase(j, 7);
      line.erase(l, 6);
      return;
    }
  }
}
}  // namespace

void SqrtToLaTeX(std::string& line) { RemoveLeftRightAfter(line, "\\sqrt"); }
void AbsGroupToLaTeX(std::string& line) { RemoveLeftRightAfter(line, "\\abs{"); }

void NamedArgumentsToLaTeX(std::string& line) {
  // One of these names anywhere in the line leaves the whole line unchanged, including other calls
  // in it.
  if (FindNoCase(line, "INTERPOLATE", 0) != std::string::npos ||
      FindNoCase(line, "DIFFERENTIATE", 0) != std::string::npos || FindNoCase(line, "{SUM}", 0) != std::string::npos)
    return;
  for (size_t p = 0; (p = line.find(ListSeparator, p)) != std::string::npos;) {
    const size_t next = line.find_first_of(std::string(1, ListSeparator) + ")", p + 1);
    const size_t eq = line.find('=', p + 1);
    // A separator or ")" before the next "=" means this argument has no name, so the search goes
    // on at the next separator.
    if (eq == std::string::npos || (next != std::string::npos && next < eq)) {
      ++p;
      continue;
    }
    std::string name = line.substr(p + 1, eq - p - 1);
    // Drops the "\V" command but keeps its braces, so the name is set as the text of the \mbox
    // alone.
    ReplaceAll(name, "\\V", "");
    const std::string boxed = "\\mbox{" + name + "}";
    line.replace(p + 1, eq - p - 1, boxed);
    // Moves past the separator, the boxed name and the "=" after it.
    p += 1 + boxed.size() + 1;
  }
}

}  // namespace latex
