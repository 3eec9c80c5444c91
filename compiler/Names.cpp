#include "compiler/Names.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/EquationRecords.h"
#include "compiler/LineCompiler.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"

namespace {

// Set while CheckVariableName runs its copy of a name through
// ParseSubscripts: a range there is an illegal subscript, never an array
// assignment of the line being compiled.
Boolean NameCheckMode = false;

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerText(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LowerChar(c);
  return r;
}

// Inline: each new array element compares a few short names.
[[gnu::always_inline]] inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Characters that leave an operand missing when they stand right before a
// "]" or a separator of a subscript.
bool IsOperatorChar(char c) {
  switch (c) {
    case '+': case '-': case '*': case '/': case '^': case '=': case ':': case UnaryMinusMark:
      return true;
    default:
      return false;
  }
}

void SetSubscriptError() {
  SetError(14);
  ErrorHelpContext = 4;
}

void ClearError() {
  ErrorNo = 0;
  ErrorHelpContext = 0;
}

bool FitsInteger(Extended x) {
  return std::isfinite(static_cast<double>(x)) &&
         x >= static_cast<Extended>(std::numeric_limits<Integer>::min()) &&
         x <= static_cast<Extended>(std::numeric_limits<Integer>::max());
}

}  // namespace

Integer EditorPositionOf(Integer workPos) {
  Integer p = EquationTextPos + TextShift + workPos - 2;
  return p < 1 ? 1 : p;
}

namespace {

bool IsColumnVariable(Integer varNo) {
  for (Integer v : TableRunColumnVars)
    if (v == varNo) return true;
  return false;
}

// 1-based position of the "]" closing the "[" at open (1-based); 0 when none.
Integer MatchingBracket(std::string_view text, Integer open) {
  Integer depth = 0;
  for (Integer p = open; p <= static_cast<Integer>(text.size()); ++p) {
    char c = text[p - 1];
    if (c == '[') {
      ++depth;
    } else if (c == ']') {
      if (--depth == 0) return p;
    }
  }
  return 0;
}

// ---- the term reader of EvaluateSubscript ----------------------------------------------

// Operator codes of the term reader.
constexpr int TermEnd = 0, TermMul = 1, TermDiv = 2, TermAdd = 3, TermSub = 4;

struct SubscriptTerms {
  std::string_view text;  // the whole text (for positions)
  Integer first = 0;      // first character of the subscript
  Integer last = 0;       // last character of the subscript
  Extended lastValue = 0; // value of the last term read (error 481)
};

bool IsNameEnd(char c, Integer bracketDepth) {
  switch (c) {
    case ' ': case '\r': case '"': case '(': case ')': case '*': case '+': case '-': case '/':
    case ':': case '=': case '^': case UnaryMinusMark:
      return true;
    case ',': case ';':
      return !(c == ListSeparator && bracketDepth > 0);
    default:
      return false;
  }
}

// The operator at p (or the end); anything else is an illegal subscript.
bool ReadTermOperator(SubscriptTerms& t, Integer& p, int& op) {
  if (p > t.last) {
    op = TermEnd;
    return true;
  }
  switch (t.text[p - 1]) {
    case '*': op = TermMul; break;
    case '/': op = TermDiv; break;
    case '+': op = TermAdd; break;
    case '-': op = TermSub; break;
    default:
      SetSubscriptError();
      return false;
  }
  ++p;
  return true;
}

// The value of a name inside a subscript; false with the error set.
bool NameTermValue(SubscriptTerms& t, std::string_view name, Integer namePos, Extended& value) {
  const std::string uc = AsciiUpperText(name);
  if (uc.back() == '#') {
    if (uc == "TABLERUN#") {
      value = TableRunNo;
      TableRunDependent = true;
      return true;
    }
    const Boolean heldSecondPass = SecondPassRequested;
    std::string units;
    Extended v = CompileEnv().FindConstant(name, units);
    if (v == NotSetValue || !FitsInteger(v)) {
      // An unknown constant stays unknown in a second pass.
      SecondPassRequested = heldSecondPass;
      SetSubscriptError();
      return false;
    }
    value = RoundHalfEven(v);
    return true;
  }
  if (uc.back() == '$') {
    SetError(245);
    ErrorHelpContext = 190;
    return false;
  }
  if (CurrentFunctionNo > 0) {
    Integer inUse = 0;
    Extended v = 0;
    Integer k = FindFunctionVariable(name, CurrentFunctionNo, inUse, v);
    if (k == -1) {
      SetError(378, {name});
      return false;
    }
    // Known only when the function runs: the translator turns the element
    // into a run-time lookup.
    value = FitsInteger(v) ? RoundHalfEven(v) : 0;
    t.lastValue = value;
    SetError(481);
    return false;
  }

  Integer varNo = FindVariable(name);
  if (ErrorNo != 0) return false;
  VariableRec* var = CurrentBlockVariable(varNo);
  if (var == nullptr) {
    SetError(378, {name});
    if (CompilePassNo == 1) {
      Integer added = FindOrAddVariable(name, EditorPositionOf(namePos), StatementStop);
      if (added <= 0) return false;
      ClearError();
      SecondPassRequested = true;
      value = -(9900 + added);
      return true;
    }
    return false;
  }

  auto known = [&](Extended v) {
    if (!FitsInteger(v)) {
      SetSubscriptError();
      return false;
    }
    value = RoundHalfEven(v);
    NormalizeNameCase(name, var->Name.view(), EditorPositionOf(namePos), NameKindVariable);
    return true;
  };
  if (var->InUse < 0) return known(var->Value);
  if (CompilePassNo == 2 && var->Extra < 0) return known(var->HoldValue);
  if (CompilePassNo == 1) {
    value = -9990;
    SecondPassRequested = true;
    NormalizeNameCase(name, var->Name.view(), EditorPositionOf(namePos), NameKindVariable);
    return true;
  }

  // A variable whose value is not known while compiling.
  SetSubscriptError();
  if (CompileOnly && CompileEnv().ParametricTableExists() && IsColumnVariable(varNo)) {
    if (CurrentEqnHndl != nullptr) PrefixEquationTilde(CurrentEqnHndl);
    ClearError();
  }
  if (UncertaintyRunning) {
    if (CurrentEqnHndl != nullptr && AsciiUpperText(CurrentEqnHndl->PEqn).find("AVERAGE(") != std::string::npos)
      SetError(660);
    else
      SetError(661, {name});
  }
  if (TableRunNo > 0) {
    if (IsColumnVariable(varNo)) {
      TableRunDependent = true;
      Extended cell = NotSetValue;
      if (CompileEnv().ParametricCell(varNo, TableRunNo, cell) && std::fabs(static_cast<double>(cell)) < 32766) {
        ClearError();
        return known(cell);
      }
    }
    return ErrorNo == 0;
  }
  if (CompileOnly) {
    const std::string subscriptText(t.text.substr(t.first - 1, t.last - t.first + 1));
    ErrorArgs[1] = "Subscript";
    ErrorArgs[2] = subscriptText;
    ErrorArgs[3] = "subscript";
    ErrorText = GetMessageText(234);
    if (MinMaxRunning) {
      SetError(227);
      if (NewTableCompile) ClearError();
      MarkVariableInUse(varNo, name);
      value = -990 - varNo;
    } else {
      value = -1;
    }
  }
  return ErrorNo == 0;
}

// Reads one term from p: its value and the operator after it; false with
// the error set.
bool ReadSubscriptTerm(SubscriptTerms& t, Integer& p, Extended& value, int& op) {
  Extended sign = 1;
  // Any term may carry a sign: a loop puts negative index values into
  // subscripts (x[3+-2]).
  if (p <= t.last && (t.text[p - 1] == '-' || t.text[p - 1] == UnaryMinusMark)) {
    sign = -1;
    ++p;
  }
  if (p > t.last) {
    SetError(3);
    return false;
  }
  char c = t.text[p - 1];
  if (c == '(' || c == ')') {
    SetSubscriptError();
    return false;
  }
  if (IsDigit(c) || c == '.' || c == DecimalSeparator) {
    Integer start = p;
    while (p <= t.last && (IsDigit(t.text[p - 1]) || t.text[p - 1] == '.' || t.text[p - 1] == DecimalSeparator)) ++p;
    Integer n = 0;
    bool ok = false;
    TextToInt(t.text.substr(start - 1, p - start), n, ok);
    if (!ok) {
      SetSubscriptError();
      return false;
    }
    value = sign * n;
    t.lastValue = value;
    return ReadTermOperator(t, p, op);
  }

  Integer start = p;
  Integer depth = 0;
  while (p <= t.last) {
    char d = t.text[p - 1];
    if (IsNameEnd(d, depth)) break;
    if (d == '.' && p < t.last && t.text[p] == '.') break;
    if (d == '[') ++depth;
    else if (d == ']') --depth;
    ++p;
  }
  if (p == start) {
    SetError(3);  // an operand is missing
    return false;
  }
  std::string_view name = t.text.substr(start - 1, p - start);
  Extended v = 0;
  bool ok = NameTermValue(t, name, start, v);
  if (ErrorNo == 481) t.lastValue = v;
  if (!ok) return false;
  value = sign * v;
  t.lastValue = value;
  return ReadTermOperator(t, p, op);
}

// Removes the blank marks inside the bracket group that opens at position
// (only there: a CONVERT unit elsewhere in the text keeps its own marks).
void RemoveBlankMarks(std::string& text, Integer position) {
  Integer depth = 0;
  Integer p = position;
  while (p <= static_cast<Integer>(text.size())) {
    char c = text[p - 1];
    if (c == '\xB7') {
      text.erase(p - 1, 1);
      continue;
    }
    if (c == '[') {
      ++depth;
    } else if (c == ']') {
      if (--depth == 0) return;
    }
    ++p;
  }
}

bool IsPlainNumber(std::string_view s) {
  std::size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == UnaryMinusMark)) i = 1;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (!IsDigit(s[i])) return false;
  return true;
}

// Splits the inside of a value list at the ListSeparator outside brackets,
// parentheses and quotes; leading blanks of each value are dropped.
std::vector<std::string> SplitValueList(std::string_view inner) {
  std::vector<std::string> values;
  std::string current;
  Integer brackets = 0, parens = 0;
  bool quoted = false;
  bool any = false;
  for (char c : inner) {
    if (c == '\'') quoted = !quoted;
    if (!quoted) {
      if (c == '[') ++brackets;
      else if (c == ']') --brackets;
      else if (c == '(') ++parens;
      else if (c == ')') --parens;
      else if (c == ListSeparator && brackets == 0 && parens == 0) {
        values.push_back(current);
        current.clear();
        any = true;
        continue;
      }
    }
    current += c;
  }
  bool blank = true;
  for (char c : current)
    if (c != ' ') blank = false;
  if (any || !blank) values.push_back(current);
  for (std::string& v : values) {
    std::size_t k = v.find_first_not_of(' ');
    v.erase(0, k == std::string::npos ? v.size() : k);
  }
  return values;
}

// Takes the current equation out of its chain and frees it; the previous
// record becomes current.
void DropCurrentEquation() {
  EquationRecHndl eqn = CurrentEqnHndl;
  if (eqn == nullptr || CurrentBlock == nullptr) return;
  const Boolean inFunction = CurrentFunctionNo > 0 && CurrentFunctionNo <= MaxFunctions &&
                             FunctionTable[CurrentFunctionNo] != nullptr;
  EquationRecHndl& head = inFunction ? FunctionTable[CurrentFunctionNo]->FirstEqnHndl : CurrentBlock->FirstEqnHndl;
  EquationRecHndl prev = nullptr;
  EquationRecHndl p = head;
  while (p != nullptr && p != eqn) {
    prev = p;
    p = p->NextEqn;
  }
  if (p == nullptr) return;  // not in the chain: its owner keeps it
  if (prev != nullptr) prev->NextEqn = eqn->NextEqn;
  else head = eqn->NextEqn;
  // The block's last record must never point at the freed one, in a
  // function as well.
  if (CurrentBlock->LastEqnHndl == eqn) CurrentBlock->LastEqnHndl = prev;
  if (!inFunction && CurrentBlock->NEqns > 0) --CurrentBlock->NEqns;
  CurrentEqnHndl = prev;
  DisposeEquation(eqn);
}

}  // namespace

// ---- case of names in the Equations window -------------------------------------------

void NormalizeNameCase(std::string_view typedName, std::string_view canonicalName, Integer editorPos,
                       Integer kind) {
  if (LibraryLoading || CompilingWrittenForm) return;
  TEquationEditorText* editor = EquationEditor();
  if (editor == nullptr || typedName.empty()) return;

  std::string replacement(canonicalName);
  auto byPreference = [&](Byte preference) {
    if (preference == 0) return false;
    if (preference == 1) replacement = LowerText(replacement);
    else if (preference == 2) replacement = AsciiUpperText(replacement);
    return true;
  };
  switch (kind) {
    case NameKindFunction:
      if (!byPreference(ActiveFormatInfo.BoldFunctions)) return;
      break;
    case NameKindVariable:
      if (!ActiveFormatInfo.SameCase) return;
      break;
    case NameKindKeyword:
      if (!byPreference(ActiveFormatInfo.BoldKeywords)) return;
      break;
    default:
      break;
  }
  if (replacement == typedName) return;
  // Only the case of the name changes, never its letters or its length.
  if (!EqualNoCase(replacement, typedName)) return;

  const Integer offset = editorPos > 1 ? editorPos - 1 : 0;
  const Integer line = editor->LineFromChar(offset);
  const Integer lineStart = editor->LineStart(line);
  if (lineStart < 0) return;
  std::string text = editor->GetLine(line);
  const Integer column = offset - lineStart + 1;

  // The whole-word occurrence nearest at or before the position; the first
  // after it when there is none before.
  Integer chosen = 0;
  for (std::size_t e = text.find(typedName); e != std::string::npos; e = text.find(typedName, e + 1)) {
    const Integer pos = static_cast<Integer>(e) + 1;
    if (!IsWholeWordAt(typedName, text, pos, DelimiterChars)) continue;
    if (pos <= column || chosen == 0) chosen = pos;
    if (pos > column) break;
  }
  if (chosen == 0) return;
  text.replace(chosen - 1, typedName.size(), replacement);
  editor->PutLine(line, text);
}

std::string IndexValueText(Integer value, Boolean inSubscript) {
  const std::string digits = std::to_string(value);
  return value < 0 && !inSubscript ? '(' + digits + ')' : digits;
}

Boolean IsWholeWordAt(std::string_view word, std::string_view text, Integer position,
                      std::string_view delimiters) {
  if (word.empty() || position < 1) return false;
  const std::size_t start = static_cast<std::size_t>(position - 1);
  if (start + word.size() > text.size()) return false;
  if (!EqualNoCase(text.substr(start, word.size()), word)) return false;
  const bool before = position == 1 || delimiters.find(text[start - 1]) != std::string_view::npos ||
                      (position >= 3 && text[start - 1] == '.' && text[start - 2] == '.');
  if (!before) return false;
  const std::size_t after = start + word.size();
  if (after == text.size()) return true;
  return text[after] != '[' && delimiters.find(text[after]) != std::string_view::npos;
}

Integer FindTopLevelSeparator(std::string_view text, Integer& position, Boolean& found) {
  found = false;
  Integer parens = 0, brackets = 0;
  const Integer n = static_cast<Integer>(text.size());
  Integer p = position - 1;
  if (p < 0) p = 0;
  while (!found && p < n) {
    ++p;
    const char c = text[p - 1];
    if (c == '(') ++parens;
    else if (c == ')') --parens;
    else if (c == '[') ++brackets;
    else if (c == ']') --brackets;
    else if (c == ListSeparator && parens == 0 && brackets == 0) found = true;
  }
  position = found ? p : n;
  return parens;
}

void CheckVariableName(std::string_view name) {
  if (name.empty()) return;
  std::string copy = AsciiUpperText(name);
  const char first = copy[0];
  if (!((first >= 'A' && first <= 'Z') || first == '@')) {
    SetError(16, {std::string(1, first)});
    ErrorHelpContext = 2;
    return;
  }
  const Boolean heldMode = NameCheckMode;
  NameCheckMode = true;
  Integer p = 1;
  Integer lastScanned = 1;
  while (p < static_cast<Integer>(copy.size()) && ErrorNo == 0) {
    ++p;
    lastScanned = p;
    const char c = copy[p - 1];
    // A blank or control character can never be part of a name the
    // equations could refer to.
    if (OperatorString.find(c) != std::string::npos || c == '{' || c == '}' || c == '"' ||
        static_cast<unsigned char>(c) <= ' ') {
      SetError(16, {std::string(1, c)});
      ErrorHelpContext = 2;
      break;
    }
    if (c == '[') {
      Boolean hasName = false;
      ParseSubscripts(copy, p, hasName);
      lastScanned = p;
    }
  }
  NameCheckMode = heldMode;
  if (lastScanned > 30) {
    SetError(18, {""});
    ErrorHelpContext = 0;
  }
}

// ---- subscripts -------------------------------------------------------------------------

namespace {

// Every subscript but a literal integer: blank marks, expressions, names,
// ranges and the errors. Apart, so that a literal costs no more than its
// reading.
[[gnu::noinline]] Integer ParseSubscriptsGenerally(std::string& text, Integer& position, Boolean& hasName) {
  RemoveBlankMarks(text, position);

  if (DetachedExpression) {
    const Integer close = MatchingBracket(text, position);
    if (close == 0) {
      SetSubscriptError();
      position = static_cast<Integer>(text.size());
    } else {
      position = close;
    }
    return ErrorNo;
  }

  Integer depth = 1;
  Integer s = position + 1;  // first character of the current subscript
  Integer i = position + 1;
  Boolean expression = false;

  // Evaluates the subscript s..last and writes its value in its place when
  // it is an expression.
  auto settle = [&](Integer last) {
    const Integer value = EvaluateSubscript(text, s, last);
    if (expression && ErrorNo == 0) {
      const std::string digits = std::to_string(value);
      const Integer oldLength = last - s + 1;
      text.replace(s - 1, oldLength, digits);
      i += static_cast<Integer>(digits.size()) - oldLength;
    }
  };

  while (ErrorNo == 0) {
    if (i > static_cast<Integer>(text.size())) {
      SetSubscriptError();  // no closing "]"
      i = static_cast<Integer>(text.size());
      break;
    }
    const char c = text[i - 1];
    const char before = text[i - 2];
    switch (c) {
      case '!': case '$': case '%': case '&': case '\\': case '_': case '`': case '~':
        if (i == s) SetSubscriptError();
        else hasName = true;
        break;
      case '#':
        hasName = true;
        expression = true;
        break;
      case '*': case '+': case '-': case '/':
        expression = true;
        break;
      case '[':
        ++depth;
        break;
      case ']':
        if (IsOperatorChar(before)) {
          SetError(3);
          break;
        }
        if (depth == 1) {
          settle(i - 1);
          position = i;
          return ErrorNo;
        }
        --depth;
        break;
      case UnaryMinusMark:
        if (i != s) SetSubscriptError();
        else expression = true;  // written back as "-"
        break;
      case '.':
        if (i < static_cast<Integer>(text.size()) && text[i] == '.') {
          if (CallRangeFlag || RefRangeFlag) {
            settle(i - 1);
            if (ErrorNo != 0) break;
            ++i;  // the second "."
            s = i + 1;
            expression = false;
          } else if (!NameCheckMode && depth == 1 &&
                     IsPlainNumber(std::string_view(text).substr(s - 1, i - s))) {
            AssignArrayRange(text);
            position = i;
            return ErrorNo;
          } else {
            SetSubscriptError();
          }
        } else {
          SetSubscriptError();
        }
        break;
      default:
        if (IsLetter(c)) {
          hasName = true;
          expression = true;
        } else if (IsDigit(c)) {
          // part of a number
        } else if (c == ListSeparator) {
          if (depth == 1) {
            if (IsOperatorChar(before)) {
              SetSubscriptError();
              break;
            }
            settle(i - 1);
            if (ErrorNo != 0) break;
            s = i + 1;
            expression = false;
          }
        } else {
          SetSubscriptError();
        }
        break;
    }
    if (ErrorNo != 0) break;
    ++i;
  }
  position = i;
  return ErrorNo;
}

}  // namespace

Integer ParseSubscripts(std::string& text, Integer& position, Boolean& hasName) {
  hasName = false;
  if (position < 1 || position > static_cast<Integer>(text.size()) || text[position - 1] != '[') {
    SetSubscriptError();
    return ErrorNo;
  }
  // Most subscripts are a literal integer: "[12]" is taken as it stands,
  // where the general road would only pass over its digits.
  if (ErrorNo == 0) {
    const std::size_t first = static_cast<std::size_t>(position);  // the first digit
    std::size_t k = first;
    while (k < text.size() && k - first < 9 && IsDigit(text[k])) ++k;
    if (k > first && k < text.size() && text[k] == ']') {
      position = static_cast<Integer>(k) + 1;
      return ErrorNo;
    }
  }
  return ParseSubscriptsGenerally(text, position, hasName);
}

Integer EvaluateSubscript(std::string_view text, Integer first, Integer last) {
  if (first < 1) first = 1;
  if (last > static_cast<Integer>(text.size())) last = static_cast<Integer>(text.size());
  if (first > last) {
    SetSubscriptError();
    return 0;
  }
  // A literal integer, by far the most common subscript, needs no parsing.
  if (last - first < 9) {
    Integer literal = 0;
    Integer p = first;
    for (; p <= last && IsDigit(text[static_cast<std::size_t>(p - 1)]); ++p)
      literal = literal * 10 + (text[static_cast<std::size_t>(p - 1)] - '0');
    if (p > last) return literal;
  }

  SubscriptTerms terms{text, first, last, 0};
  std::vector<Extended> values;
  std::vector<int> ops;
  Integer p = first;
  Boolean readFailed = false;
  while (true) {
    Extended v = 0;
    int op = TermEnd;
    if (!ReadSubscriptTerm(terms, p, v, op)) {
      readFailed = true;
      break;
    }
    values.push_back(v);
    ops.push_back(op);
    if (op == TermEnd) break;
  }

  if (readFailed) {
    if (ErrorNo == 14 && DetachedExpression) {
      ClearError();
      return 1;
    }
    switch (ErrorNo) {
      case 481:
        return terms.lastValue > 0 ? static_cast<Integer>(terms.lastValue) : 100;
      case 245:
        ErrorHelpContext = 190;
        return 0;
      case 900:
        return -999;
      case 3: case 227: case 660: case 661:
        return 0;
      default:
        SetSubscriptError();
        return 0;
    }
  }

  // "*" and "/" before "+" and "-", left to right; "/" is a real division.
  Extended sum = 0;
  Extended product = values[0];
  int pendingSign = TermAdd;
  for (std::size_t k = 0; k + 1 < values.size(); ++k) {
    const int op = ops[k];
    const Extended next = values[k + 1];
    if (op == TermMul) {
      product *= next;
    } else if (op == TermDiv) {
      if (next == 0) {
        SetError(4);
        return 0;
      }
      product /= next;
    } else {
      sum += pendingSign == TermAdd ? product : -product;
      pendingSign = op;
      product = next;
    }
  }
  sum += pendingSign == TermAdd ? product : -product;
  const Extended result = RoundHalfEven(sum);
  if (!FitsInteger(result)) {
    SetSubscriptError();
    return 0;
  }
  return static_cast<Integer>(result);
}

// ---- arrays -----------------------------------------------------------------------------

void AssignArrayRange(const std::string& line) {
  const std::string text = line;  // the compiles below must not see changes of the caller's text
  if (DetachedExpression) {
    SetSubscriptError();
    return;
  }
  // The left side must be the array name alone: (X[...a..b...])=
  const std::size_t open = text.find('[');
  if (text.size() < 4 || text[0] != '(' || open == std::string::npos || open < 2) {
    SetSubscriptError();
    return;
  }
  for (std::size_t k = 1; k < open; ++k)
    if (DelimiterChars.find(text[k]) != std::string::npos) {
      SetSubscriptError();
      return;
    }
  const Integer openPos = static_cast<Integer>(open) + 1;
  const Integer closePos = MatchingBracket(text, openPos);
  const std::size_t dots = text.find("..", open);
  if (closePos == 0 || dots == std::string::npos || static_cast<Integer>(dots) + 1 > closePos) {
    SetSubscriptError();
    return;
  }
  const Integer dotsPos = static_cast<Integer>(dots) + 1;
  const Integer rangeStart = FindRangeStart(text, dotsPos);
  if (ErrorNo != 0) return;
  // The high bound ends at the separator or "]" of the bracket level of the range.
  Integer highEnd = dotsPos + 2;
  for (Integer depth = 0; highEnd < closePos; ++highEnd) {
    const char c = text[highEnd - 1];
    if (c == '[') ++depth;
    else if (c == ']') --depth;
    else if (c == ListSeparator && depth == 0) break;
  }

  Integer low = EvaluateSubscript(text, rangeStart + 1, dotsPos - 1);
  if (ErrorNo == 481) ClearError();
  if (ErrorNo != 0) return;
  Integer high = EvaluateSubscript(text, dotsPos + 2, highEnd - 1);
  if (ErrorNo == 481) ClearError();
  if (ErrorNo != 0) return;

  const std::string arrayText = text.substr(1, closePos - 1);
  const std::string prefix = text.substr(1, rangeStart - 1);
  const std::string rest = text.substr(highEnd - 1, closePos - highEnd + 1);
  if (static_cast<std::size_t>(closePos) + 1 >= text.size() || text[closePos] != ')' ||
      text[closePos + 1] != '=') {
    SetSubscriptError();
    return;
  }

  // The value list: [v1, v2, ...], perhaps inside the parentheses of the right side.
  std::string right = text.substr(closePos + 2);
  while (!right.empty() && right.back() == EndOfExpressionMark) right.pop_back();
  if (!right.empty() && right.front() == '(') {
    right.erase(0, 1);
    if (!right.empty() && right.back() == ')') right.pop_back();
  }
  if (right.size() < 2 || right.front() != '[' ||
      MatchingBracket(right, 1) != static_cast<Integer>(right.size())) {
    SetError(753);
    return;
  }
  std::string inner = right.substr(1, right.size() - 2);
  for (char& c : inner) {
    if (c == '\xB7') c = ' ';
    else if (c == UnaryMinusMark) c = '-';
  }
  const std::vector<std::string> values = SplitValueList(inner);

  DropCurrentEquation();

  const std::int64_t count = static_cast<std::int64_t>(high) - low + 1;
  // Too few values is known before any element is compiled: elements made
  // here would stay behind for a second pass and be set twice there.
  if (count > static_cast<std::int64_t>(values.size())) {
    SetError(751, {std::to_string(count), arrayText, std::to_string(values.size())});
    return;
  }
  const std::string assign = CurrentFunctionNo > 0 ? ":=" : "=";
  std::size_t used = 0;
  for (std::int64_t k = low; k <= high; ++k) {
    std::string element = prefix + std::to_string(k) + rest + assign + values[used++];
    CompileLine(element, LineTextPos, LineSpare, LineNumber);
    if (ErrorNo != 0) return;
  }
  if (used < values.size()) {
    ErrorArgs[1] = std::to_string(count < 0 ? 0 : count);
    ErrorArgs[2] = arrayText;
    AddWarning(GetMessageText(752));
  }
  ErrorNo = -900;
}

namespace {

// The first variable of each array name (the part before its "[", in upper
// case) among the current block's variables 1..scanned, and whether one of
// them is the array's template (the name with "[I]"), so that a new element
// finds its array without passing every variable before it. Taken afresh
// for another block, when the block's name index changes its stamp (a name
// left or moved: a removal, a rename, a purge) or when the block holds
// fewer variables than were scanned.
struct ArrayName {
  Integer first = 0;
  bool hasTemplate = false;
};
struct ArrayNames {
  const BlockRec* block = nullptr;
  std::uint64_t stamp = 0;
  Integer scanned = 0;
  std::unordered_map<std::string, ArrayName> names;
  // The entry met last and its name: the elements of an array mostly come
  // one after another.
  std::string lastBase;
  ArrayName* last = nullptr;
};
ArrayNames arrayNames;

std::string UpperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperChar(c);
  return upper;
}

// The index of the first "[" of a variable's name; npos when none. Names are
// short: a look at each character costs less than a call of memchr.
std::size_t OpenBracketAt(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] == '[') return i;
  return std::string_view::npos;
}

// The array name base among variables 1..before-1 (whose name before its
// "[" is base in any case); nullptr when there is none.
const ArrayName* FindArrayName(std::string_view base, Integer before) {
  BlockRec* block = CurrentBlock;
  ArrayNames& a = arrayNames;
  if (a.block != block || a.stamp != block->VarNameSlots.Stamp() || a.scanned > block->NVars) {
    a.block = block;
    a.stamp = block->VarNameSlots.Stamp();
    a.scanned = 0;
    a.names.clear();
    a.last = nullptr;
  }
  // The entry of a name, found and entered (first at v) when not yet there.
  const auto entryOf = [&a](std::string_view name, Integer v) -> ArrayName& {
    if (a.last == nullptr || !EqualNoCase(name, a.lastBase)) {
      a.lastBase = UpperText(name);
      a.last = &a.names.try_emplace(a.lastBase, ArrayName{v, false}).first->second;
    }
    return *a.last;
  };
  for (Integer v = a.scanned + 1; v < before; ++v) {
    const VariableRec* other = BlockVariableAt(block, v);
    if (other == nullptr) continue;
    const std::string_view name = other->Name.view();
    const std::size_t open = OpenBracketAt(name);
    if (open == std::string_view::npos) continue;
    ArrayName& entry = entryOf(name.substr(0, open), v);
    if (EqualNoCase(name.substr(open), "[I]")) entry.hasTemplate = true;
  }
  a.scanned = std::max(a.scanned, before - 1);
  if (a.last != nullptr && EqualNoCase(base, a.lastBase)) return a.last->first < before ? a.last : nullptr;
  const auto found = a.names.find(UpperText(base));
  return found != a.names.end() && found->second.first < before ? &found->second : nullptr;
}

}  // namespace

void InheritArrayElementSettings() {
  if (CurrentBlock == nullptr) return;
  const Integer newNo = CurrentBlock->NVars;
  VariableRec* element = BlockVariableAt(CurrentBlock, newNo);
  if (element == nullptr) return;
  // The names as written, compared in any case: no upper-case copy of each
  // name the search passes.
  const std::string_view written = element->Name.view();
  const std::size_t open = OpenBracketAt(written);
  if (open == std::string::npos) return;
  const std::string_view writtenBase = written.substr(0, open);

  const ArrayName* arrayName = FindArrayName(writtenBase, newNo);
  const VariableRec* array = arrayName != nullptr ? BlockVariableAt(CurrentBlock, arrayName->first) : nullptr;
  if (array == nullptr) return;
  element->Units = array->Units;
  element->AutoSetUnits = false;
  // Without a template among the variables before, the hash has none to
  // give (a name too long for the key is looked up all the same).
  if (!arrayName->hasTemplate && writtenBase.size() + 3 <= VariableString::Capacity) return;

  const Integer heldError = ErrorNo;
  std::string templateName(writtenBase);  // found in any case
  templateName += "[I]";
  const Integer templateNo = FindVariable(templateName);
  ErrorNo = heldError;
  VariableRec* tmpl = templateNo != newNo ? CurrentBlockVariable(templateNo) : nullptr;
  if (tmpl == nullptr) return;
  const std::string subscript = AsciiUpperText(written.substr(open));
  auto carry = [&](SmallInt from) -> SmallInt {
    VariableRec* target = CurrentBlockVariable(from);
    if (from <= 0 || target == nullptr) return 0;
    std::string targetName = AsciiUpperText(target->Name.view());
    const std::size_t at = targetName.find("[I]");
    if (at == std::string::npos) return from;
    targetName.replace(at, 3, subscript);
    const Integer held = ErrorNo;
    const Integer found = FindVariable(targetName);
    ErrorNo = held;
    return static_cast<SmallInt>(found);
  };
  if (tmpl->GuessVarNo > 0) element->GuessVarNo = carry(tmpl->GuessVarNo);
  if (tmpl->LowerVarNo > 0) element->LowerVarNo = carry(tmpl->LowerVarNo);
  if (tmpl->UpperVarNo > 0) element->UpperVarNo = carry(tmpl->UpperVarNo);
}

// ---- operands -----------------------------------------------------------------------------

Integer EmitVariableOperand(std::string_view nameIn, Integer namePos, const VariableString* key) {
  std::string_view name = nameIn;
  std::string rewrittenName;  // the name with its subscripts replaced by values

  if (MacroSubscriptMode) {
    const std::size_t open = name.find('[');
    const std::size_t close = name.rfind(']');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      std::string inner(name.substr(open + 1, close - open - 1));
      std::string rewritten;
      std::size_t from = 0;
      while (true) {
        std::size_t sep = inner.find(ListSeparator, from);
        std::string part = inner.substr(from, sep == std::string::npos ? std::string::npos : sep - from);
        const bool number = !part.empty() && (IsDigit(part[0]) || ((part[0] == '-' || part[0] == UnaryMinusMark) &&
                                                                  part.size() > 1 && IsDigit(part[1])));
        if (!number) {
          VariableRec* var = nullptr;
          Extended value = NotSetValue;
          {
            CurrentBlockScope scope(MainBlock);
            const Integer v = part.empty() ? 0 : FindOrAddVariable(part, namePos, StatementStop);
            var = v > 0 ? CurrentBlockVariable(v) : nullptr;
            value = var != nullptr ? var->Value : NotSetValue;
          }
          if (var == nullptr || value == NotSetValue || !FitsInteger(RoundValue(value))) {
            std::string message = "Index of variable " + std::string(name);
            if (message.size() > 48) message.resize(48);
            message += " is not defined.";
            if (message.size() > 64) message.resize(64);
            ErrorText = message;
            SetError(100);
            return 0;
          }
          part = std::to_string(static_cast<Integer>(RoundValue(value)));
        }
        rewritten += part;
        if (sep == std::string::npos) break;
        rewritten += ListSeparator;
        from = sep + 1;
      }
      rewrittenName = std::string(name.substr(0, open + 1)) + rewritten + std::string(name.substr(close));
      name = rewrittenName;
      key = nullptr;
    }
  }

  const Integer v = FindOrAddVariable(name, namePos, StatementStop, key);
  if (v <= 0 || ErrorNo != 0) return v;
  Integer code = CodeVariable;

  if (CurrentBlock != nullptr && CurrentBlock->doComplex && name.size() > 2 && name[name.size() - 2] == '_') {
    const char part = UpperChar(name.back());
    if (part == 'R' || part == 'I') {
      const bool imaginary = part == 'I';
      if (imaginary) code = CodeImagVariable;
      VariableRec* var = CurrentBlockVariable(v);
      if (var != nullptr) {
        var->EType = imaginary ? imagPart : realPart;
        if (var->Extras().PVarNo == 0) {
          std::string partnerName(name);
          const bool lower = name.back() >= 'a';
          partnerName.back() = imaginary ? (lower ? 'r' : 'R') : (lower ? 'i' : 'I');
          const Integer partner = FindOrAddVariable(partnerName, namePos, StatementStop);
          if (partner <= 0 || ErrorNo != 0) return v;
          VariableRec* other = CurrentBlockVariable(partner);
          var = CurrentBlockVariable(v);
          if (other != nullptr && var != nullptr) {
            var->SetExtra(&VariableExtrasRec::PVarNo, static_cast<SmallInt>(partner));
            other->SetExtra(&VariableExtrasRec::PVarNo, static_cast<SmallInt>(v));
            other->EType = imaginary ? realPart : imagPart;
          }
        }
      }
    }
  }

  if (ErrorNo == 0) EmitCodePair(code, v);
  return v;
}

Integer FindRangeStart(std::string_view text, Integer dotsPos) {
  if (dotsPos > static_cast<Integer>(text.size()) + 1) dotsPos = static_cast<Integer>(text.size()) + 1;
  for (Integer p = dotsPos - 1; p >= 1; --p) {
    const char c = text[p - 1];
    if (c == '[' || c == ListSeparator) return p;
  }
  SetSubscriptError();
  return 0;
}

void CompileLocalOperand(Integer& namePos, TNameContext& ctx) {
  if (UnresolvedSubscript) {
    RewriteAsArrayElement(namePos, ctx);
    return;
  }
  if ((CallRangeFlag || RefRangeFlag) && ctx.Name.find("..") != std::string::npos) {
    std::string rangeText = ctx.Name;
    for (std::size_t at = rangeText.find(".."); at != std::string::npos; at = rangeText.find("..", at))
      rangeText.replace(at, 2, 1, '\xFF');
    PendingNames pending;
    std::string element;
    Integer key = 0;
    NextArgument(pending, element, 30, key, rangeText);
    while (ErrorNo == 0) {
      EmitLocalOperand(element);
      if (ErrorNo != 0 || pending.empty()) break;
      NextArgument(pending, element, 30, key, rangeText);
    }
  } else {
    EmitLocalOperand(ctx.Name);
  }
  namePos += ctx.NameLen > 0 ? ctx.NameLen - 1 : 0;
}

void EmitLocalOperand(std::string_view name) {
  const Integer k = FindOrAddParameter(name, NamePos > 0 ? NamePos - 1 : 0);
  if (ErrorNo != 0) return;
  EmitCode(CodeLocal);
  EmitCode(k);
}

void RewriteAsArrayElement(Integer& namePos, TNameContext& ctx) {
  std::string name = ctx.Name;
  const std::size_t open = name.find('[');
  const std::size_t close = name.rfind(']');
  if (ctx.Text == nullptr || open == std::string::npos || close == std::string::npos || close < open ||
      namePos < 1) {
    SetSubscriptError();
    return;
  }
  std::string& text = *ctx.Text;
  const Integer length = ctx.NameLen > 0 ? ctx.NameLen : static_cast<Integer>(name.size());
  if (namePos - 1 + length > static_cast<Integer>(text.size())) {
    SetSubscriptError();
    return;
  }
  // Only the brackets of this name become the call's: a nested element
  // keeps its own and is read as a name again.
  std::string call = "ARRAYELMT('" + name.substr(0, open) + "'" + ListSeparator +
                     name.substr(open + 1, close - open - 1) + ")" + name.substr(close + 1);
  text.replace(namePos - 1, length, call);
  namePos -= 1;
  UnresolvedSubscript = false;
}
