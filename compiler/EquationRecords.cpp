#include "compiler/EquationRecords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/Names.h"
#include "compiler/TextCensus.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"

namespace {

constexpr Integer Failed = -999;

constexpr char KeptBlank = '\xB7';

// The upper-case word stands somewhere in text, in any case. Its first
// letter is searched in both cases: most lines have neither.
Boolean ContainsNoCase(std::string_view text, std::string_view word) {
  const char first = word[0];
  const char lower = first >= 'A' && first <= 'Z' ? static_cast<char>(first - 'A' + 'a') : first;
  for (char c : {first, lower}) {
    for (std::size_t p = text.find(c); p != std::string_view::npos; p = text.find(c, p + 1))
      if (StartsWithAsciiNoCase(text.substr(p), word)) return true;
    if (lower == first) break;
  }
  return false;
}

// Positions (0-based) of the quote characters that enclose a closed pair,
// pairing from the start of the line.
std::vector<bool> QuotedMask(std::string_view line) {
  std::vector<bool> inside(line.size(), false);
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t open = line.find('\'', i);
    if (open == std::string_view::npos) break;
    std::size_t close = line.find('\'', open + 1);
    if (close == std::string_view::npos) break;
    for (std::size_t k = open; k <= close; ++k) inside[k] = true;
    i = close + 1;
  }
  return inside;
}

// ---- reuse ------------------------------------------------------------------------

// ---- limit expressions ----------------------------------------------------------------

// Rounded to an integer; false for a value that is not set or does not fit.
bool RoundToInteger(Extended value, Integer& result) {
  if (!(std::fabs(value) <= static_cast<Extended>(INT32_MAX))) return false;
  result = static_cast<Integer>(std::llround(value));
  return true;
}

bool IsOperatorChar(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }

// Index of the last operator of `ops` at parenthesis and bracket depth 0;
// npos when none. With unaryAware a "+" or "-" that follows another operator,
// an opening parenthesis or the start is a sign, not an operator.
std::size_t LastTopLevel(std::string_view s, std::string_view ops, bool unaryAware) {
  std::size_t found = std::string_view::npos;
  int depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      --depth;
    } else if (depth == 0 && ops.find(c) != std::string_view::npos) {
      if (unaryAware && (i == 0 || IsOperatorChar(s[i - 1]) || s[i - 1] == '(')) continue;
      found = i;
    }
  }
  return found;
}

// Index of the "]" closing the "[" at open; npos when it is not closed.
std::size_t MatchingBracket(std::string_view s, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < s.size(); ++i) {
    if (s[i] == '[') ++depth;
    if (s[i] == ']' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// The result of a sum, product or quotient, an error when it leaves the integers.
Integer Checked(int64_t value, std::string_view s) {
  if (value > INT32_MAX || value < INT32_MIN) {
    SetError(InterpretationError, {s});
    return Failed;
  }
  return static_cast<Integer>(value);
}

Integer EvaluateNamedLimit(const std::string& s);

}  // namespace

// Variables named by the code (operands of -2 and -12) registered again, in
// the order the code names them. The operand of every code that has one is
// skipped, so data is never read as a code.
void RegisterCodeVariables(const EquationRec& eqn) {
  for (Integer varNo : VariableOperands(eqn, true)) MarkVariableInUse(varNo, "");
}

// ---- records ---------------------------------------------------------------------------

Boolean ReuseCompiledEquation(const std::string& text) {
  // A "~" record is compiled afresh every time, whatever the line says.
  if (text.empty() || text[0] == '~') return false;
  EquationRecHndl previous = nullptr;
  EquationRecHndl found = ReuseList;
  while (found != nullptr && found->PEqn != text) {
    previous = found;
    found = found->NextEqn;
  }
  if (found == nullptr) return false;
  if (previous == nullptr)
    ReuseList = found->NextEqn;
  else
    previous->NextEqn = found->NextEqn;
  found->NextEqn = nullptr;

  // The record found takes the place of the fresh one.
  if (CurrentEqnHndl != nullptr && CurrentEqnHndl != found) {
    EquationRecHndl fresh = CurrentEqnHndl;
    fresh->NextEqn = nullptr;
    delete fresh;
  }
  CurrentEqnHndl = found;
  // Links into the previous compile's records are made again by this one.
  if (EquationExtrasRec* x = found->ExtrasIfAny()) {
    x->GoToHndl = nullptr;
    delete x->TestHndl;
    x->TestHndl = nullptr;
  }
  found->FirstDParHndl = nullptr;

  if (CurrentFunctionNo == 0) {
    RegisterCodeVariables(*found);
  } else if (FunctionRec* f = CompiledFunction();
             f != nullptr && found->NPols >= 2 && found->PolArray.size() >= 2 && found->PolArray[1] == 0) {
    f->NameAssigned = true;
  }
  for (IntegralRecPtr integral = found->FirstIntegral; integral != nullptr; integral = integral->next)
    MarkVariableInUse(integral->VarNo, "");
  found->Skip = false;
  return true;
}

Boolean NewEquationRecord(const std::string& text, Integer lineNo) {
  // A record of the previous compile is looked for first: a fresh one is
  // made only when none is taken over.
  Boolean reused = false;
  if (!DetachedExpression && !ReuseOff && ReuseList != nullptr) {
    CurrentEqnHndl = nullptr;
    reused = ReuseCompiledEquation(text);
  }
  if (!reused) {
    EquationRecHndl fresh = new (std::nothrow) EquationRec;
    if (fresh == nullptr) {
      SetError(OutOfMemoryError);
      return false;
    }
    CurrentEqnHndl = fresh;
  }
  EquationRecHndl eqn = CurrentEqnHndl;
  if (!reused) {
    // The field initialisers are the values of a new record.
    eqn->PEqn.clear();
    eqn->OneUnknown = !(CurrentBlock != nullptr && CurrentBlock != MainBlock && CurrentBlock->isSubProgram);
  }
  LastPropertyObject = nullptr;

  if (!DetachedExpression) {
    if (CurrentBlock != nullptr && CurrentBlock->LastEqnHndl != nullptr)
      CurrentBlock->LastEqnHndl->NextEqn = eqn;
    else if (CurrentFunctionNo == 0) {
      if (CurrentBlock != nullptr) CurrentBlock->FirstEqnHndl = eqn;
    } else if (FunctionRec* f = CompiledFunction()) {
      f->FirstEqnHndl = eqn;
    }
  } else if (MacroRunning && !CompilingWrittenForm) {
    if (MacroExprTail != nullptr)
      MacroExprTail->NextEqn = eqn;
    else
      MacroExprHead = eqn;
    MacroExprTail = eqn;
  } else {
    LastDetachedEqn = eqn;
  }

  if (CurrentFunctionNo == 0 && CurrentModuleNo == 0) MainHasEquations = true;
  if (CurrentModuleNo > 0 && CurrentBlock != nullptr) CurrentBlock->ProcessedFirstEqn = true;

  eqn->LineNo = lineNo;
  eqn->NextEqn = nullptr;
  eqn->SelBeg = StatementStart;
  eqn->SelEnd = StatementStop;
  eqn->DoCheckUnits =
      CheckNewEquationUnits &&
      std::find(UnitCheckExcludedTexts.begin(), UnitCheckExcludedTexts.end(), text) == UnitCheckExcludedTexts.end();
  eqn->EHide = CompilingHiddenText;
  eqn->CountUse = 0;
  eqn->SetExtra(&EquationExtrasRec::CountUseWarning, 0);
  eqn->IterationNo = 0;
  eqn->DuplicateInd = 0;
  eqn->DoWarning = ActiveFormatInfo.ShowWarnings && !CompilingWrittenForm;
  if (!DetachedExpression && CurrentBlock != nullptr) CurrentBlock->LastEqnHndl = eqn;
  return reused;
}

// ---- line clean-up ------------------------------------------------------------------------

namespace {

// What the subscript scan stops at: a blank (or its mark) and the brackets.
enum : unsigned char { GroupBlank = 1, GroupOpen, GroupClose };
constexpr std::array<unsigned char, 256> GroupClass = [] {
  std::array<unsigned char, 256> t{};
  t[static_cast<unsigned char>(' ')] = t[static_cast<unsigned char>(KeptBlank)] = GroupBlank;
  t[static_cast<unsigned char>('[')] = GroupOpen;
  t[static_cast<unsigned char>(']')] = GroupClose;
  return t;
}();

// The subscripts' blanks of a line that quotes nothing. The groups are found
// as below, through a pointer of the function's own (a store through the
// string's would make the compiler fetch its data for every character).
void MarkUnquotedSubscriptBlanks(std::string& line, std::size_t open) {
  for (;;) {
    const char* const text = line.data();
    const std::size_t n = line.size();
    std::size_t close = std::string::npos;
    int depth = 0;
    bool blank = false;
    for (std::size_t i = open; i < n; ++i) {
      const unsigned char k = GroupClass[static_cast<unsigned char>(text[i])];
      if (k == 0) continue;
      if (k == GroupBlank) {
        blank = true;
      } else if (k == GroupOpen) {
        ++depth;
      } else if (--depth == 0) {
        close = i;
        break;
      }
    }
    if (close == std::string::npos) return;
    std::size_t from = close + 1;
    if (blank) {
      std::string group;
      for (std::size_t i = open + 1; i < close; ++i) {
        char c = text[i];
        if (c == ' ' || c == KeptBlank) {
          if (!group.empty() && group.back() == KeptBlank) continue;  // one mark for a run
          c = KeptBlank;
        }
        group.push_back(c);
      }
      line.replace(open + 1, close - open - 1, group);
      from = open + 1 + group.size() + 1;
    }
    if (from >= line.size()) return;
    const void* next = std::memchr(line.data() + from, '[', line.size() - from);
    if (next == nullptr) return;
    open = static_cast<std::size_t>(static_cast<const char*>(next) - line.data());
  }
}

}  // namespace

void MarkSubscriptBlanks(std::string& line) {
  const std::size_t first = line.find('[');
  if (first == std::string::npos) return;  // no subscript
  // Most lines quote nothing: no mask is made for them.
  const bool quotes = line.find('\'') != std::string::npos;
  if (!quotes) {
    MarkUnquotedSubscriptBlanks(line, first);
    return;
  }
  std::vector<bool> quoted;
  auto isQuoted = [&](std::size_t i) { return quotes && quoted[i]; };
  std::size_t from = 0;
  for (;;) {
    if (quotes) quoted = QuotedMask(line);
    std::size_t open = quotes ? from : line.find('[', from);
    if (quotes)
      while (open < line.size() && (line[open] != '[' || isQuoted(open))) ++open;
    if (open >= line.size()) return;
    // The matching "]"; an unclosed "[" is no subscript and keeps its blanks.
    std::size_t close = std::string::npos;
    int depth = 0;
    bool blank = false;
    for (std::size_t i = open; i < line.size(); ++i) {
      if (isQuoted(i)) continue;
      if (line[i] == ' ' || line[i] == KeptBlank) blank = true;
      if (line[i] == '[') ++depth;
      if (line[i] == ']' && --depth == 0) {
        close = i;
        break;
      }
    }
    if (close == std::string::npos) return;
    if (!blank) {
      from = close + 1;
      continue;
    }
    std::string group;
    for (std::size_t i = open + 1; i < close; ++i) {
      char c = line[i];
      if (!isQuoted(i) && (c == ' ' || c == KeptBlank)) {
        if (!group.empty() && group.back() == KeptBlank) continue;  // one mark for a run
        c = KeptBlank;
      }
      group.push_back(c);
    }
    line.replace(open + 1, close - open - 1, group);
    from = open + 1 + group.size() + 1;
  }
}

void MarkConvertBlanks(std::string& line, std::string_view delimiters) {
  const std::string_view word = "CONVERT";
  if (!ContainsNoCase(line, word)) return;
  std::string upper = AsciiUpperText(line);
  auto isDelimiter = [&](char c) { return delimiters.find(c) != std::string_view::npos; };
  std::size_t from = 0;
  while ((from = upper.find(word, from)) != std::string::npos) {
    std::size_t at = from;
    from += word.size();
    if (!IsWholeWordAt(word, upper, static_cast<Integer>(at + 1), delimiters)) continue;
    std::size_t open = from;
    while (open < line.size() && line[open] == ' ') ++open;
    if (open >= line.size() || line[open] != '(') continue;
    std::vector<bool> quoted = QuotedMask(line);
    int depth = 0;
    for (std::size_t i = open; i < line.size(); ++i) {
      char c = line[i];
      if (quoted[i]) continue;
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) {
          from = i + 1;
          break;
        }
      } else if (c == ' ' && i > 0 && i + 1 < line.size() && !isDelimiter(line[i - 1]) &&
                 !isDelimiter(line[i + 1])) {
        line[i] = KeptBlank;
        upper[i] = KeptBlank;
      }
    }
  }
}

namespace {

// A blank between two names: error 244 in an IF statement, else 9.
void SetBlankBetweenNamesError(const std::string& line) {
  if (StartsWithAsciiNoCase(line, "IF")) {
    SetError(244);
    ErrorHelpContext = 150;
  } else {
    SetError(9);
    ErrorHelpContext = 0;
  }
}

}  // namespace

void PrepareEquationText(std::string& line) {
  const bool complexMode = CurrentBlock != nullptr && CurrentBlock->doComplex;
  auto isDelimiter = [complexMode](char c) { return InDelimiterSet(c) || (complexMode && c == '<'); };

  // One look at the line tells which of the steps below can change it.
  LineCensus census = TakeLineCensus(line);
  if (census.controls) {
    std::erase_if(line, [](char c) { return c == '\x01' || c == '\r'; });
    census = TakeLineCensus(line);
  }
  // Without quotes, only a subscript holding a blank has blanks to mark.
  bool marked = false;
  if (census.bracket && (census.quote || census.subscriptBlank)) {
    MarkSubscriptBlanks(line);
    marked = true;
  }
  if (census.letterC && ContainsNoCase(line, "CONVERT")) {
    std::string delimiters = DelimiterChars;
    if (complexMode) delimiters += '<';
    MarkConvertBlanks(line, delimiters);
    marked = true;
  }

  // The marking takes blanks away, never quotes.
  const Boolean inFunction = CurrentFunctionNo > 0;
  if (!census.blank || (marked && line.find(' ') == std::string::npos)) return;
  if (!inFunction && !census.quote) {
    const BlankRemoval removal = RemoveBlanks(line, complexMode);
    StatementStart += static_cast<Integer>(removal.leading);
    if (removal.betweenNames) SetBlankBetweenNamesError(line);
    return;
  }
  // Blanks kept inside quotes, masked while the line is cleaned. Every blank
  // removed lies after them, so their positions hold.
  std::vector<std::size_t> masked;
  std::size_t searchFrom = 0;
  for (;;) {
    std::size_t i = line.find(' ', searchFrom);
    if (i == std::string::npos) break;
    searchFrom = i;
    if (i == 0) {
      line.erase(0, 1);
      StatementStart += 1;
      continue;
    }
    if (MaskCharInQuotes(line, static_cast<int>(i) + 1)) {
      masked.push_back(i);
      searchFrom = i + 1;
      continue;
    }
    const bool afterName = !isDelimiter(line[i - 1]);
    if (inFunction && afterName && StartsWithAsciiNoCase(line, "GOTO")) break;  // the label keeps its blank
    const bool removable = !afterName || i + 1 == line.size() || isDelimiter(line[i + 1]);
    if (removable) {
      line.erase(i, 1);
      continue;
    }
    SetBlankBetweenNamesError(line);
    break;
  }
  for (std::size_t pos : masked) line[pos] = ' ';
}

// ---- loop limits ---------------------------------------------------------------------------

Integer EvaluateLoopLimit(std::string_view limitText, std::string_view limitName) {
  Integer result = EvaluateLimitExpression(limitText);
  if (ErrorNo == RunTimeSubscriptError) ErrorNo = 0;
  if (ErrorNo == LimitError) {
    SetError(LimitError, {AsciiUpperText(limitName)});
    ErrorHelpContext = 102;
    result = -1;
  }
  return result;
}

Integer EvaluateLimitExpression(std::string_view text) {
  std::string s(text);
  auto isBlank = [](char c) { return c == ' ' || c == KeptBlank; };
  while (!s.empty() && isBlank(s.back())) s.pop_back();
  std::size_t lead = 0;
  while (lead < s.size() && isBlank(s[lead])) ++lead;
  s.erase(0, lead);
  // The translator's mark of a sign is a minus here.
  std::replace(s.begin(), s.end(), UnaryMinusMark, '-');
  if (s.empty()) {
    SetError(InterpretationError, {s});
    return Failed;
  }

  // Subscripts are reduced to their integer first: N[2+1] is N[3].
  std::size_t open = s.find('[');
  if (open != std::string::npos) {
    std::size_t close = MatchingBracket(s, open);
    if (close == std::string::npos) {
      SetError(LimitError, {"", s});
      return Failed;
    }
    std::string inner = s.substr(open + 1, close - open - 1);
    std::string reduced;
    std::size_t start = 0;
    // Two-dimensional subscripts: each index on its own.
    for (;;) {
      std::size_t comma = std::string::npos;
      int depth = 0;
      for (std::size_t k = start; k < inner.size(); ++k) {
        char c = inner[k];
        if (c == '(' || c == '[') ++depth;
        else if (c == ')' || c == ']') --depth;
        else if (depth == 0 && c == ListSeparator) {
          comma = k;
          break;
        }
      }
      std::string part = inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      std::erase(part, KeptBlank);
      Integer value = EvaluateLimitExpression(part);
      if (ErrorNo != 0) return Failed;
      reduced += IntToShortStr(value, 30);
      if (comma == std::string::npos) break;
      reduced += ListSeparator;
      start = comma + 1;
    }
    s = s.substr(0, open + 1) + reduced + s.substr(close);
  }

  // Sums and differences, grouped from the left: the last operator at depth 0.
  std::size_t op = LastTopLevel(s, "+-", true);
  if (op != std::string::npos) {
    Integer left = EvaluateLimitExpression(s.substr(0, op));
    if (ErrorNo != 0) return Failed;
    Integer right = EvaluateLimitExpression(s.substr(op + 1));
    if (ErrorNo != 0) return Failed;
    return Checked(s[op] == '+' ? int64_t{left} + right : int64_t{left} - right, s);
  }
  if (s[0] == '-' || s[0] == '+') {
    Integer value = EvaluateLimitExpression(s.substr(1));
    if (ErrorNo != 0) return Failed;
    return s[0] == '-' ? Checked(-int64_t{value}, s) : value;
  }

  // Products and integer quotients, grouped from the left.
  op = LastTopLevel(s, "*/", false);
  if (op != std::string::npos) {
    Integer left = EvaluateLimitExpression(s.substr(0, op));
    if (ErrorNo != 0) return Failed;
    Integer right = EvaluateLimitExpression(s.substr(op + 1));
    if (ErrorNo != 0) return Failed;
    if (s[op] == '*') return Checked(int64_t{left} * right, s);
    if (right == 0) {
      SetError(TableRunInProgress ? CancelledError : DivisionByZeroError);
      return Failed;
    }
    return Checked(int64_t{left} / right, s);
  }

  if (s.front() == '(' && s.back() == ')' && s.size() >= 2) return EvaluateLimitExpression(s.substr(1, s.size() - 2));

  const bool startsWithNumber = DigitChars.find(s[0]) != std::string::npos;
  if (startsWithNumber || s.back() == '#') {
    if (!startsWithNumber) {
      if (AsciiUpperText(s) == "TABLERUN#") {
        if (TableRunNo > 0) {
          TableRunDependent = true;
          return TableRunNo;
        }
        SetError(LimitError, {"", "the variable"});
        return Failed;
      }
      std::string unitText;
      Integer value = 0;
      if (!RoundToInteger(CompileEnv().FindConstant(s, unitText), value)) {
        SetError(LimitError, {"", s});
        return Failed;
      }
      return value;
    }
    Integer value = 0;
    if (!TryShortStrToInt(s, value)) {
      SetError(InterpretationError, {s});
      return Failed;
    }
    return value;
  }

  if (s.back() == '$') {
    SetError(245);
    ErrorHelpContext = 190;
    return Failed;
  }
  return EvaluateNamedLimit(s);
}

namespace {

// In complex mode "N = 3" is an equation pair the solver settles, so N_r is
// not known while compiling; a limit takes the real part from the constant
// such an assignment gives.
bool ComplexConstantRealPart(const BlockRec& block, Integer varNo, Extended& value) {
  for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn) {
    const CodeArray& p = e->PolArray;
    if (e->NCons != 1 || e->ConArray.empty() || p.size() < 6 || e->NPols < 6) continue;
    if (p[0] != CodeVariable || p[1] != varNo || p[2] != CodeImagVariable || p[4] != CodeConstant) continue;
    if (e->NPols == 6 && p[5] == OpEquals) {
      value = e->ConArray[0];
      return true;
    }
    if (e->NPols == 7 && p.size() >= 7 && p[5] == OpNegate && p[6] == OpEquals) {
      value = -e->ConArray[0];
      return true;
    }
  }
  return false;
}

Integer EvaluateNamedLimit(const std::string& s) {
  if (CurrentFunctionNo > 0) {
    ParRecHndl local = FindCompiledLocal(s);
    if (local == nullptr) {
      SetError(LimitError, {"", s});
      return Failed;
    }
    Integer value = 0;
    if (local->Value == ParNotSetValue || !RoundToInteger(local->Value, value)) {
      SetError(UnsetLocalLimitError);
      ErrorHelpContext = 122;
      return Failed;
    }
    return value;
  }

  BlockRec* block = CurrentBlock;
  Integer varNo = FindVariable(s);
  if (ErrorNo != 0) return Failed;  // a limit named like its own module
  // Limits are real numbers: in complex mode the limit is the variable's real part.
  if (varNo <= 0 && block != nullptr && block->doComplex) {
    varNo = FindVariable(s + "_r");
    if (ErrorNo != 0) return Failed;
  }
  VariableHndl v = (block != nullptr && varNo > 0 && static_cast<std::size_t>(varNo) < block->Variable.size())
                       ? block->Variable[static_cast<std::size_t>(varNo)]
                       : nullptr;
  if (v == nullptr) {
    SetError(LimitError, {"", "the variable"});
    return Failed;
  }
  Integer value = 0;
  // A fixed value that is not computed yet does not count.
  if (v->InUse < 0 && v->Value != NotComputedValue && RoundToInteger(v->Value, value)) return value;
  Extended realPart = 0;
  if (block->doComplex && ComplexConstantRealPart(*block, varNo, realPart) && RoundToInteger(realPart, value))
    return value;

  const bool mainBlock = block == MainBlock;
  if (mainBlock) {
    SetError(LimitError, {"", v->Name.view()});
  } else {
    std::string where = block->isSubProgram ? "Subprogram " : "Module ";
    where += block->Name.view();
    SetError(SubprogramLimitError, {"", v->Name.view(), where});
  }

  if (TableRunNo <= 0) {
    if (NewTableCompile) {
      // Listing the variables for a new table: any limit will do.
      ErrorNo = 0;
      return 2;
    }
    if (TableRunInProgress && !MinMaxRunning) {
      SetError(DeferredLimitCode, {"Loop limit", s});
      ErrorText = GetMessageText(mainBlock ? TableLimitMessage : SubprogramLimitError);
    }
    return Failed;
  }
  if (!mainBlock) return Failed;
  if (std::find(TableRunColumnVars.begin(), TableRunColumnVars.end(), varNo) != TableRunColumnVars.end()) {
    TableRunDependent = true;
    Extended cell = NotSetValue;
    CompileEnv().ParametricCell(varNo, TableRunNo, cell);
    if (cell != NotSetValue && std::fabs(cell) < 32766) {
      ErrorNo = 0;
      return static_cast<Integer>(std::llround(cell));
    }
  }
  return Failed;
}

}  // namespace
