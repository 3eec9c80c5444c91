/*
 * Recognises calls of built-in and external functions in the equation text and rewrites them in
 * place: the name becomes a single code byte, and numbers such as a sub-code, an argument count, a
 * pool index or a variable number are written among the arguments. The two resolvers match the
 * name, let ScanCallArguments find the parentheses, separators and count, run the rewrite for that
 * function and replace the name last. They share one TNameContext whose 1-based positions point
 * into the text under edit, so a rewrite either edits through InsertAt and DeleteAt, which move
 * those positions along, or has the call scanned again. Failures travel through the global
 * ErrorNo, which must be tested before the next step. NextArgument is the separate cutter that
 * splits argument text and expands ranges into element names.
 */
#include "compiler/BuiltInCalls.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/EquationRecords.h"
#include "compiler/IntegralCalls.h"
#include "compiler/Names.h"
#include "compiler/TableCalls.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"
#include "units/UnitConversionFactor.h"

namespace {

constexpr Integer SubscriptHelpContext = 4;

constexpr Integer ConvertHelpContext = 181;
constexpr Integer ConvertTempHelpContext = 323;
constexpr Integer SumHelpContext = 122;
constexpr Integer ProductHelpContext = 116;

// The byte that stands for ".." while a range argument is cut.
constexpr char RangeMark = '\xFF';
// The byte that stands for the range in the pooled template of a run-time range.
constexpr char RangeTemplateMark = '\x02';

std::string Decimal(Integer n) { return std::to_string(n); }

// A value written into the text: a negative one with the unary-minus byte the
// translator reads.
std::string SignedDecimal(Integer n) {
  // Widened to 64 bits before negating, because the smallest Integer has no positive counterpart
  // of its own type. -1 becomes the mark byte followed by 1.
  if (n < 0) return std::string(1, UnaryMinusMark) + std::to_string(-static_cast<int64_t>(n));
  return std::to_string(n);
}

Integer TextLength(const std::string& text) { return static_cast<Integer>(text.size()); }

// Keeps the recorded positions of the call on the same characters after
// count characters were inserted (count > 0) or deleted (count < 0) at pos.
void ShiftPositions(TNameContext& ctx, Integer pos, Integer count) {
  auto shift = [&](Integer& p) {
    // Zero means "not found" in these fields and must stay zero, whatever is edited.
    if (p <= 0) return;
    if (count > 0) {
      // Text inserted exactly at a recorded position pushes its character to the right, so
      // equality counts as behind the insertion.
      if (p >= pos) p += count;
    } else if (p >= pos - count) {
      // Deleting 3 characters at 5 (count = -3) removes 5 to 7: a position of 8 becomes 5, one of
      // 6 is pulled back to 5, and one of 4 stays.
      p += count;
    } else if (p >= pos) {
      p = pos;  // the character itself was deleted
    }
  };
  shift(ctx.OpenParenPos);
  shift(ctx.CloseParenPos);
  shift(ctx.LastSeparatorPos);
  shift(ctx.LastCloseParenPos);
  shift(ctx.FirstBracketPos);
}

void InsertAt(TNameContext& ctx, Integer pos, std::string_view s) {
  std::string& text = *ctx.Text;
  // Out-of-range positions are clamped rather than refused; length + 1 is valid and appends at the
  // end.
  if (pos < 1) pos = 1;
  if (pos > TextLength(text) + 1) pos = TextLength(text) + 1;
  text.insert(static_cast<std::size_t>(pos - 1), s);
  ShiftPositions(ctx, pos, static_cast<Integer>(s.size()));
}

void DeleteAt(TNameContext& ctx, Integer pos, Integer count) {
  std::string& text = *ctx.Text;
  // A start outside the text or a count of zero or less leaves text and positions untouched. A
  // count reaching past the end is cut first, so that the positions are shifted by what was really
  // removed.
  if (pos < 1 || count <= 0 || pos > TextLength(text)) return;
  if (pos - 1 + count > TextLength(text)) count = TextLength(text) - pos + 1;
  text.erase(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(count));
  ShiftPositions(ctx, pos, -count);
}

// The text between first and last (1-based, inclusive); empty when last < first.
std::string Slice(const std::string& text, Integer first, Integer last) {
  if (first < 1) first = 1;
  if (last > TextLength(text)) last = TextLength(text);
  if (last < first) return std::string();
  return text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

// Appends value as the last argument of the scanned call (just before its ")").
void AppendLastArgument(TNameContext& ctx, std::string_view value) {
  if (ctx.CloseParenPos < 1) {
    SetError(UnmatchedParenthesesError);
    return;
  }
  // With ")" directly behind "(" there is no argument yet, so the value goes in without a
  // separator before it.
  const Boolean empty = ctx.CloseParenPos == ctx.OpenParenPos + 1;
  std::string s = empty ? std::string() : std::string(1, ListSeparator);
  s += value;
  // The old place of ")" is kept because InsertAt moves CloseParenPos on, and the new separator
  // ends up exactly there. With "(" at 4 and ")" at 8 in (a,b), adding 2 gives (a,b,2) with the
  // separator at 8 and ")" at 10.
  const Integer at = ctx.CloseParenPos;
  InsertAt(ctx, at, s);
  if (!empty) ctx.LastSeparatorPos = at;
  ctx.ArgCount += 1;
}

// Puts value in as the first argument of the scanned call (right after its "(").
void PrependFirstArgument(TNameContext& ctx, std::string_view value) {
  const Integer at = ctx.OpenParenPos + 1;
  const Boolean empty = ctx.CloseParenPos == at;
  std::string s(value);
  if (!empty) s += ListSeparator;
  const Integer separator = at + static_cast<Integer>(value.size());
  InsertAt(ctx, at, s);
  // An existing last separator was already moved by InsertAt and is still the last one. The new
  // separator is recorded only when the call had none, that is, when it had a single argument.
  if (!empty && ctx.LastSeparatorPos == 0) ctx.LastSeparatorPos = separator;
  ctx.ArgCount += 1;
}

// The separators of the call's argument list at its own depth (outside nested
// parentheses, brackets and quotes), 1-based positions.
std::vector<Integer> TopLevelSeparators(const std::string& text, Integer open, Integer close) {
  // The walk starts behind the opening parenthesis, so depth 0 means the call's own level. In
  // (a,F(b,c),X[1,2]) the separators after a and after the nested call are returned, those inside
  // F and X are not.
  std::vector<Integer> list;
  Integer depth = 0, bracket = 0;
  Boolean quoted = false;
  for (Integer i = open + 1; i < close && i <= TextLength(text); ++i) {
    const char c = text[static_cast<std::size_t>(i - 1)];
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '[') {
      ++bracket;
    } else if (c == ']') {
      --bracket;
    } else if (c == ListSeparator && depth == 0 && bracket == 0) {
      list.push_back(i);
    }
  }
  return list;
}

// The matching ")" of the "(" at open, 0 when the text ends first.
Integer MatchingParen(const std::string& text, Integer open) {
  Integer depth = 0;
  Boolean quoted = false;
  for (Integer i = open; i <= TextLength(text); ++i) {
    const char c = text[static_cast<std::size_t>(i - 1)];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    // Counting begins on the "(" at open itself, which makes the depth 1; the ")" that brings it
    // back to 0 is the partner. Parentheses inside quotes do not take part.
    if (c == ')' && --depth == 0) return i;
  }
  return 0;
}

Boolean IsStringArgumentText(std::string_view arg) {
  // A name ending in "$" is a string variable, and "$[" inside the text marks an element of a
  // string array such as A$[2].
  return (!arg.empty() && arg.back() == '$') || arg.find("$[") != std::string_view::npos;
}

BlockRec* CurrentBlockOrMain() { return CurrentBlock != nullptr ? CurrentBlock : MainBlock; }

VariableRec* BlockVariableRec(Integer v) {
  BlockRec* b = CurrentBlockOrMain();
  // Numbers start at 1, so slot 0 of the list is refused along with anything past its end.
  if (b == nullptr || v < 1 || v >= static_cast<Integer>(b->Variable.size())) return nullptr;
  return b->Variable[static_cast<std::size_t>(v)];
}

// ---- unit arguments of CONVERT and CONVERTTEMP -------------------------------------------

struct UnitArgument {
  // While this is false the callers write the argument back as it was, leaving the unit to be
  // found at run time.
  Boolean Known = false;  // Code and Text hold the unit
  Integer Code = 0;       // UnitCodeBase + pool index
  std::string Text;       // the unit text (known) or the argument as written
};

// The unit a string variable holds now, when it holds one already.
Boolean StringVariableUnit(const std::string& name, UnitArgument& unit) {
  Extended value = 0;
  if (CurrentFunctionNo > 0) {
    Integer inUse = 0;
    const Integer k = FindFunctionVariable(UpperCaseName(name).view(), CurrentFunctionNo, inUse, value);
    // A failed lookup merely means that the unit is not known yet, so the error is dropped and
    // compilation goes on with the variable's name.
    if (ErrorNo != 0) {
      ClearErrorState();
      return false;
    }
    if (k < 0 || !(value > 1.1L)) return false;
  } else {
    // The variable is added to the block when it does not exist, even if no unit comes out of it.
    // An error from that stays set, and CodeUnitArgument reports it through ErrorNo.
    const Integer v = FindOrAddVariable(name, EditorPositionOf(NamePos), StatementStop);
    if (ErrorNo != 0 || v <= 0) return false;
    VariableRec* var = BlockVariableRec(v);
    if (var == nullptr || var->InUse >= 0) return false;
    value = var->Value;
    // Written as a negated comparison so that a value that is not a number is rejected too. The
    // upper limit keeps the index inside the string pool.
    if (!(value >= 1) || value > StringPoolCount()) return false;
  }
  if (value > StringPoolCount()) return false;
  // A string variable holds its pool index as a floating-point value; rounding gives the integer
  // back, and the range was checked beforehand.
  const Integer index = static_cast<Integer>(std::llround(static_cast<double>(value)));
  unit.Known = true;
  unit.Code = UnitCodeBase + index;
  unit.Text = PooledString(index);
  return true;
}

// Codes one unit argument; scale: a temperature scale of CONVERTTEMP (trimmed,
// upper case, the equation not marked). False with the error set on failure.
Boolean CodeUnitArgument(const std::string& arg, Boolean scale, UnitArgument& unit) {
  // Three kinds of argument are told apart: a lone "$", a name ending in "$" (a string variable)
  // and anything else, which is taken as literal text with its quotes removed. Success does not
  // imply Known: for a string variable without a usable value the result is true with Known false.
  unit = UnitArgument();
  unit.Text = arg;
  std::string literal;
  // Tested before the string variable case, which would otherwise take this single character for a
  // variable name.
  if (arg == "$") {
    literal = "$";
  } else if (!arg.empty() && arg.back() == '$') {
    if (!scale && CurrentEqnHndl != nullptr) PrefixEquationTilde(CurrentEqnHndl);
    // The return value is ignored on purpose: an unknown unit is a normal outcome here, and only
    // ErrorNo decides between success and failure.
    StringVariableUnit(arg, unit);
    return ErrorNo == 0;
  } else {
    String255 s = arg;
    RemoveQuotesShort(s);
    if (ErrorNo != 0) return false;
    literal = s.str();
  }
  if (scale) {
    // Spelling differences are removed before interning, so 'c' and ' C ' put the same text into
    // the pool.
    literal = AsciiUpperText(TrimText(literal));
  }
  const Integer index = InternString(literal);
  if (ErrorNo != 0) return false;
  unit.Known = true;
  unit.Code = UnitCodeBase + index;
  unit.Text = literal;
  return true;
}

// ---- range keys and range arguments ------------------------------------------------------

// The pool index naming a range argument: ".." written back, the first "["
// as "_" and the first "]" as the byte 11.
Integer RangeKey(std::string text) {
  // The text is a copy, so the caller's argument keeps its marks. X[1..3] gives the key X_1..3
  // followed by byte 11; brackets after the first pair stay as they are.
  for (std::size_t at = text.find(RangeMark); at != std::string::npos; at = text.find(RangeMark, at))
    text.replace(at, 1, "..");
  const std::size_t open = text.find('[');
  if (open != std::string::npos) text[open] = '_';
  const std::size_t close = text.find(']');
  if (close != std::string::npos) text[close] = '\x0B';
  return InternString(text);
}

// Expands the range whose mark is at markPos (1-based) of name into list.
void ExpandArgumentRange(const std::string& name, Integer markPos, std::vector<std::string>& list) {
  // Looks back from the mark to the "[" or separator where this subscript begins. Whatever lies up
  // to and including that character becomes the fixed head of each element name.
  Integer start = 0;
  for (Integer p = markPos - 1; p >= 1; --p) {
    const char c = name[static_cast<std::size_t>(p - 1)];
    if (c == '[' || c == ListSeparator) {
      start = p;
      break;
    }
  }
  // Neither a bracket nor a separator before the mark: the range does not stand in a subscript.
  if (start == 0) {
    SetError(BadSubscriptError);
    ErrorHelpContext = SubscriptHelpContext;
    return;
  }
  Integer stop = markPos + 1;
  while (stop <= TextLength(name) && name[static_cast<std::size_t>(stop - 1)] != ']' &&
         name[static_cast<std::size_t>(stop - 1)] != ListSeparator)
    ++stop;
  // Requires a closing delimiter and at least one character on either side of the mark, so X[..3]
  // and X[1..] are syntax errors.
  if (stop > TextLength(name) || start + 1 > markPos - 1 || markPos + 1 > stop - 1) {
    SetError(SyntaxError);
    return;
  }
  const Integer low = EvaluateSubscript(name, start + 1, markPos - 1);
  if (ErrorNo != 0) return;
  const Integer high = EvaluateSubscript(name, markPos + 1, stop - 1);
  if (ErrorNo != 0) return;
  // Computed in 64 bits, since the distance between two Integer bounds can overflow. The limit
  // stops a huge range before any names are built.
  if (static_cast<int64_t>(high) - low + 1 > MaxVars) {
    SetError(OutOfMemoryError);
    return;
  }
  const std::string head = name.substr(0, static_cast<std::size_t>(start));
  const std::string tail = name.substr(static_cast<std::size_t>(stop - 1));
  // With low above high the loop does not run and nothing is added; that is no error here,
  // RecordRangeArgument decides about it. The 64-bit counter can step past the largest Integer and
  // so ends the loop there as well.
  for (int64_t k = low; k <= high && ErrorNo == 0; ++k) {
    std::string element = head + std::to_string(k) + tail;
    const std::size_t more = element.find(RangeMark);
    if (more != std::string::npos) {
      // A second range in the same name is still in the tail and is expanded for each value of the
      // first. X[1..2,1..2] yields X[1,1], X[1,2], X[2,1], X[2,2], the leftmost subscript changing
      // slowest.
      ExpandArgumentRange(element, static_cast<Integer>(more) + 1, list);
    } else {
      // Names are held to 30 characters, the length to which FindOrAddVariable cuts as well.
      if (element.size() > 30) element.resize(30);
      list.push_back(std::move(element));
    }
  }
}

// The pending name list and the evaluator-facing forms of one range argument
// of a call whose arguments a function reference describes.
void RecordRangeArgument(FunctionRefHndl ref, std::string name, Integer& extraValues) {
  // NextArgument recognises a range by the one-byte mark, not by two dots. The name is a private
  // copy because NextArgument consumes it.
  for (std::size_t at = name.find(".."); at != std::string::npos; at = name.find("..", at))
    name.replace(at, 2, 1, RangeMark);
  PendingNames pending;
  std::string element;
  Integer key = 0;
  NextArgument(pending, element, 30, key, name);
  if (ErrorNo != 0) return;
  if (element.empty()) {
    // A range without elements would leave the argument without a value.
    SetError(BadSubscriptError);
    ErrorHelpContext = SubscriptHelpContext;
    return;
  }
  // The first value carries the key of the whole range and the following ones carry -1. X[1..3]
  // therefore adds the key, -1, -1 to the reference.
  AddFunctionRefArg(ref, key);
  while (ErrorNo == 0 && !pending.empty()) {
    NextArgument(pending, element, 30, key, name);
    if (ErrorNo != 0) return;
    AddFunctionRefArg(ref, -1);
    // Counts the values beyond the first, because the scanner already counts the range as one
    // argument.
    ++extraValues;
  }
}

// The sub-code and its separator go right after the call's "(".
void RewriteCallName(Integer& namePos, TNameContext& ctx, Integer code, Integer subCode) {
  DeleteAt(ctx, namePos, ctx.NameLen);
  InsertAt(ctx, namePos, std::string(1, static_cast<char>(static_cast<unsigned char>(code))));
  // The name shrinks from NameLen characters to one, and the difference is added to the running
  // shift. The numbers inserted among the arguments are not included.
  TextShift += ctx.NameLen - 1;
  // Behind the code byte at namePos stands "(", so namePos + 2 is the first place inside the call.
  // With a sub-code of 0 or less nothing is written.
  if (subCode > 0) InsertAt(ctx, namePos + 2, Decimal(subCode) + ListSeparator);
  // Leaves the caller on the character before the code byte.
  namePos -= 1;
}

// The array form of a call (MIN, MAX, AVERAGE, PRINT, SUM and PRODUCT over a
// range): a reference describing the arguments, the count as last argument.
// True when a range was rewritten for the run time (inside a function).
Boolean CompileArrayFormCall(Integer namePos, TNameContext& ctx, Boolean rewriteRange) {
  // The reference has to be appended before the scan, which fills it argument by argument through
  // AddFunctionRefArg.
  FunctionRefHndl head = nullptr;
  FunctionRefHndl ref = NewFunctionRef(-3, ctx.UCName, head);
  if (ref == nullptr) return false;
  AppendNArgFunctionRef(ref);
  if (ErrorNo != 0) return false;
  RefRangeFlag = true;
  Boolean rewritten = false;
  // This edit replaces text without moving the recorded positions, so the call must be scanned
  // afresh afterwards. "(" itself has not moved, as the edit lies behind it.
  if (rewriteRange) rewritten = RewriteArrayRangeInFunction(namePos + ctx.NameLen, *ctx.Text);
  if (ErrorNo != 0) return rewritten;
  ctx.OpenParenPos = namePos + ctx.NameLen;
  ScanCallArguments(ctx.OpenParenPos + 1, false, ref, ctx);
  // The run-time form is the range alone (name, low, high): another argument
  // would be left over on the evaluator's stack.
  if (rewritten && ErrorNo == 0 && ctx.ArgCount != 3) SetError(SyntaxError);
  return rewritten;
}

}  // namespace

// ---- argument scanner ----------------------------------------------------------------------

Integer ScanCallArguments(Integer start, Boolean stringMode, FunctionRefHndl ref, TNameContext& ctx) {
  // Results of an earlier scan are cleared first, since a call may be scanned several times.
  // FirstString ends as the pool index of an extracted literal, -1 when the first argument is a
  // string variable, or 0 for neither.
  ctx.ArgCount = 0;
  ctx.CloseParenPos = 0;
  ctx.LastSeparatorPos = 0;
  ctx.LastCloseParenPos = 0;
  ctx.FirstBracketPos = 0;
  ctx.LastArgument.clear();
  ctx.FirstString = 0;
  if (ctx.Text == nullptr) {
    SetError(SyntaxError);
    return 0;
  }
  std::string& text = *ctx.Text;
  // A caller's position is kept if it lies before start; otherwise the character just before start
  // is taken as the "(".
  if (ctx.OpenParenPos < 1 || ctx.OpenParenPos >= start) ctx.OpenParenPos = start - 1;

  // The scan begins behind the opening parenthesis, so it is already one level deep and the call
  // ends when depth reaches 0.
  Integer depth = 1, bracket = 0, extraValues = 0;
  Integer argStart = start, nameStart = 0;
  Boolean argClosed = false, firstArgument = true;
  std::vector<Integer> separators;

  // Runs at each separator of the call and at its ")". Only the first argument is tested for being
  // a string, and a literal already taken out keeps its index. argClosed means that the argument
  // needs no entry of its own, for example because a range has added its entries already.
  auto closeArgument = [&](Integer end) {
    if (firstArgument) {
      if (ctx.FirstString == 0 && IsStringArgumentText(Slice(text, argStart, end - 1)))
        ctx.FirstString = -1;
      firstArgument = false;
    }
    if (ref != nullptr && !argClosed) AddFunctionRefArg(ref, 0);
  };

  Integer i = start;
  while (i <= TextLength(text) && ErrorNo == 0) {
    const char c = text[static_cast<std::size_t>(i - 1)];
    if (c == '\'') {
      const std::size_t found = text.find('\'', static_cast<std::size_t>(i));
      if (found == std::string::npos) {
        SetError(MissingQuoteError);
        return 0;
      }
      const Integer close = static_cast<Integer>(found) + 1;
      // close is 1-based, so used as an index it addresses the character behind the closing quote.
      // That character shows whether the quotation ends the argument.
      const char after = close < TextLength(text) ? text[static_cast<std::size_t>(close)] : '\0';
      // Only a quoted text that is a whole argument of this call is taken out:
      // one inside a nested call belongs to that call.
      if (stringMode && depth == 1 && bracket == 0 && i == argStart &&
          (after == ListSeparator || after == ')')) {
        // Each extracted literal overwrites FirstString, so with several of them the index of the
        // last one remains.
        ctx.FirstString = InternString(Slice(text, i + 1, close - 1));
        if (ErrorNo != 0) return 0;
        Integer from = i, to = close;
        if (after == ListSeparator) {
          to = close + 1;  // the argument goes with its separator
        } else {
          if (!separators.empty() && separators.back() == argStart - 1) {
            // From (x,'abc') the separator goes too, leaving (x). In ('abc',x) the following
            // separator is removed instead, again leaving (x).
            from = argStart - 1;  // the last argument goes with the separator before it
            separators.pop_back();
          }
          argClosed = true;  // nothing is left of it to describe
        }
        // Erasing directly is possible here because the positions recorded so far lie before the
        // cut; the closing parenthesis and the last separator are stored later.
        text.erase(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
        // The scan resumes at the cut, where the next character has moved in and has not been
        // looked at yet.
        i = from;
        if (after == ListSeparator) argStart = from;
        continue;
      }
      // Other quoted texts are jumped over whole, so separators, brackets and parentheses inside
      // them do not count.
      i = close + 1;
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
      ctx.LastCloseParenPos = i;
      if (depth == 0) {
        ctx.CloseParenPos = i;
        ctx.LastArgument = Slice(text, argStart, i - 1);
        closeArgument(i);
        break;
      }
    } else if (c == ListSeparator && depth == 1 && bracket == 0) {
      closeArgument(i);
      separators.push_back(i);
      argClosed = false;
      argStart = i + 1;
    } else if (c == '[') {
      // Only the outermost bracket belongs to the argument's name; one nested in a subscript must
      // not move nameStart.
      if (bracket == 0) {
        if (ctx.FirstBracketPos == 0) ctx.FirstBracketPos = i;
        const Integer delimiter = FindNameStart(text, i);
        if (ErrorNo != 0) return 0;
        if (delimiter == 0) {
          SetError(SyntaxError);
          return 0;
        }
        nameStart = delimiter + 1;
      }
      ++bracket;
    } else if (c == ']') {
      --bracket;
      if (bracket < 0) {
        SetError(SyntaxError);
        return 0;
      }
      // At the end of the outermost bracket the name is complete and can be checked for a range.
      // Without a reference there is nowhere to record the elements, and a range then counts as a
      // single argument.
      if (bracket == 0 && ref != nullptr && nameStart > 0) {
        const std::string name = Slice(text, nameStart, i);
        if (name.find("..") != std::string::npos && !argClosed) {
          RecordRangeArgument(ref, name, extraValues);
          if (ErrorNo != 0) return 0;
          argClosed = true;
        }
      }
    }
    ++i;
  }
  if (ErrorNo != 0) return 0;
  if (depth != 0) {
    SetError(UnmatchedParenthesesError);
    return 0;
  }
  ctx.LastSeparatorPos = separators.empty() ? 0 : separators.back();
  // For MAX(X[1..3],y) scanned with a reference there is one separator and two extra values: 1 + 1
  // + 2 = 4 arguments.
  Integer count = static_cast<Integer>(separators.size()) + 1 + extraValues;
  // Nothing between the parentheses is no argument at all.
  if (ctx.CloseParenPos == start) count = 0;
  ctx.ArgCount = count;
  return count;
}

// ---- the resolvers -----------------------------------------------------------------------------

Boolean CompileBuiltInCall(Integer& namePos, TNameContext& ctx) {
  // False means the name is not a built-in call and nothing was changed, so another resolver may
  // try it. True means the name was dealt with, possibly with ErrorNo set. The work is done in two
  // rounds over the function code, the second of which can repair a wrong argument count found by
  // the first.
  if (ctx.Text == nullptr) return false;
  const Boolean isPI = ctx.UCName == "PI";
  // PI is the only name accepted without an opening parenthesis.
  if (ctx.NextChar != '(' && !isPI) return false;
  if (ctx.UCName.empty() || ctx.UCName[0] < 'A' || ctx.UCName[0] > 'Z') return false;
  // The rewrite replaces NameLen characters of the text, so the looked-up name has to cover the
  // whole name found there.
  if (static_cast<Integer>(ctx.UCName.size()) != ctx.NameLen) return false;
  const Integer entry = FindBuiltInFunction(ctx.UCName);
  if (entry < 1 || entry > NBuiltInFunctions || BuiltInFunctions[entry] == nullptr) return false;
  const BuiltInFunctionRec& f = *BuiltInFunctions[entry];
  // Code 1: a library function; codes below the function bytes are names
  // read elsewhere (DATE$, TABLERUN#, ...), never a call.
  if (f.FuncCode == 1) return false;
  if (!isPI && f.FuncCode < CodeSumMark) return false;

  Integer subCode = f.SubCode;
  Integer code = f.FuncCode;
  NormalizeNameCase(ctx.Name, f.UCName.view(), EditorPositionOf(namePos), NameKindFunction);

  std::string& text = *ctx.Text;
  ctx.OpenParenPos = namePos + ctx.NameLen;
  Boolean scanned = false;
  Boolean scanFailed = false;

  // The MIN/MAX family is left out because CompileArrayFormCall does its own scan, with a
  // reference to receive the values.
  if (f.NArgs > 0 && code != CodeMinMaxFamily) {
    ScanCallArguments(ctx.OpenParenPos + 1, false, nullptr, ctx);
    scanned = true;
    scanFailed = ErrorNo != 0;
  }
  if (!scanFailed) {
    switch (code) {
      case CodeErrorWarning:
        if (scanned) {
          // Scanned again in string mode, which removes a quoted argument from the text. Its pool
          // index, or -1 or 0, then goes back in as the first argument.
          ScanCallArguments(ctx.OpenParenPos + 1, true, nullptr, ctx);
          if (ErrorNo != 0) {
            scanFailed = true;
            break;
          }
          if (ctx.ArgCount == 1 && ctx.FirstString == 0 && text.find('$') != std::string::npos)
            ctx.FirstString = -1;
          PrependFirstArgument(ctx, SignedDecimal(ctx.FirstString));
        }
        break;
      case CodeMinMaxFamily: {
        // Adding 40 to the sub-code distinguishes the run-time range form, whose arguments are
        // template index, low and high, from a plain list of values.
        if (CompileArrayFormCall(namePos, ctx, true)) subCode += 40;
        if (ErrorNo != 0) {
          scanFailed = true;
          break;
        }
        // The count is turned into text before AppendLastArgument raises ArgCount. MAX(a,b)
        // becomes (a,b,2), and the sub-code is put in front of a at the end.
        AppendLastArgument(ctx, Decimal(ctx.ArgCount));
        break;
      }
      case CodeArrayElement:
        AppendLastArgument(ctx, Decimal(ctx.ArgCount));
        break;
      case CodeInterpolate:
        CompileInterpolateCall(subCode, ctx);
        break;
      case CodeInterpolate2D:
        CompileInterpolate2D(ctx);
        break;
      case CodeTableStatistic:
        CompileTableStatistic(subCode, ctx.ArgCount, ctx);
        break;
      case CodeLookup:
      case CodeLookupCol:
      case CodeLookupRow:
        if (scanned && ctx.ArgCount != 2 && ctx.ArgCount != 3) LookupFormatError(code);
        break;
      case CodeIntegral:
        if (ctx.ArgCount == 2 || ctx.ArgCount == 4 || ctx.ArgCount == 5)
          CompileIntegral(ctx, subCode);
        else
          SetError(IntegralArgumentsError);
        break;
      case CodeSumMark:
      case CodeProductMark:
        break;
      default:
        // Not final for every function: STRING$, RANDOM and the table value call can still supply
        // the missing argument in the second round.
        if (scanned && f.NArgs != ctx.ArgCount) {
          std::string lowerName = f.Name.str();
          std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                         [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
          SetError(ArgumentCountError, {lowerName, Decimal(f.NArgs)});
          ErrorHelpContext = f.HelpContext;
        }
        break;
    }
  }

  // PI becomes a constant instead of a code byte. The text is left alone, and namePos ends on the
  // last character of the name.
  if (f.NArgs == 0 && isPI) {
    EmitConstant("", f.Value != 0 ? f.Value : BuiltInPIValue);
    namePos = namePos + ctx.NameLen - 1;
    return true;
  }

  // The second round of a family: what can still repair or replace a count
  // error runs with it; the rest only on a clean call.
  const Boolean clean = !scanFailed && ErrorNo == 0;
  const Boolean countError = !scanFailed && ErrorNo == ArgumentCountError;
  switch (code) {
    case CodeSumMark:
    case CodeProductMark: {
      if (scanFailed || ErrorNo != 0) break;
      const Boolean isSum = code == CodeSumMark;
      ctx.OpenParenPos = namePos + ctx.NameLen;
      // The index form is tried first. Only NotIndexFormError leads on to the array form; after
      // success or another error the array attempt is skipped.
      ExpandSumProduct(isSum ? '+' : '*', ctx);
      if (ErrorNo != NotIndexFormError) break;
      ClearErrorState();
      // The array form is served by the MIN/MAX family: sub-code 4 adds, 5 multiplies, and code is
      // switched below once the arguments are accepted.
      subCode = isSum ? 4 : 5;
      const Boolean rewritten = CompileArrayFormCall(namePos, ctx, CurrentFunctionNo > 0);
      if (ErrorNo != 0) break;
      if (rewritten) {
        subCode += 40;
        ctx.ArgCount = 3;
      }
      const std::string inside = Slice(text, namePos + ctx.NameLen, ctx.CloseParenPos - 1);
      // The array form takes plain values only, so an operator between the parentheses, as in
      // SUM(X[1..3]*2), is refused. This must come after the scan, which supplies CloseParenPos.
      if (inside.find_first_of("+-*/^") != std::string::npos) {
        SetError(MathInArrayFormError, {isSum ? "SUM" : "PRODUCT"});
        ErrorHelpContext = isSum ? SumHelpContext : ProductHelpContext;
        break;
      }
      AppendLastArgument(ctx, Decimal(ctx.ArgCount));
      code = CodeMinMaxFamily;
      break;
    }
    case CodeConvert:
      // Called despite a count error because it checks for two arguments itself and reports the
      // format error of CONVERT.
      if (clean || countError) CompileConvertCall(ctx);
      break;
    case CodeLookup:
    case CodeLookupCol:
    case CodeLookupRow:
      if (clean) CompileLookupCall(code, ctx);
      break;
    case CodeOneArgFamily:
      if (!clean) break;
      if (f.UCName == "UNITSOF$") {
        CompileUnitsOfCall(ctx);
      } else if (f.UCName == "NARRAYROWS" || f.UCName == "NARRAYCOLUMNS") {
        ArrayDimensionsUsed = true;
        if (CurrentEqnHndl != nullptr) PrefixEquationTilde(CurrentEqnHndl);
      }
      break;
    case CodeUnitSystem:
      if (clean) CompileUnitSystemArgument(ctx);
      break;
    case CodeMultiArgFamily:
      if (f.UCName == "INTEGRALVALUE") {
        if (clean) CompileIntegralValue(ctx);
      } else if (f.UCName == "UNCERTAINTYOF") {
        if (clean) CompileUncertaintyOfCall(ctx);
      } else if (f.UCName == "STRING$") {
        // A single argument is completed with the default 'A4', which settles the count error. The
        // help context is saved around ClearErrorState so that it survives.
        if (countError && ctx.ArgCount == 1) {
          const Integer close = ctx.CloseParenPos;
          InsertAt(ctx, close, std::string(1, ListSeparator) + "'A4'");
          ctx.LastSeparatorPos = close;
          ctx.ArgCount = 2;
          const Integer help = ErrorHelpContext;
          ClearErrorState();
          ErrorHelpContext = help;
        }
      }
      break;
    case CodeStringFamily:
      if (f.UCName == "CONVERTTEMP") {
        if (clean || countError) CompileConvertTempCall(ctx);
      } else if (f.UCName == "RANDOM" || f.UCName == "RANDG") {
        if ((clean || countError) && ctx.ArgCount == 2) CompileRandomCall(ctx);
      }
      break;
    case CodeTableValue: {
      if (!clean && !countError) break;
      TTableStore* parametric = TableStores[TableKindParametric];
      // With two arguments the call refers to the first parametric table, whose quoted name is put
      // in front. That makes three arguments and removes the count error, so the column can be
      // compiled next.
      if (ctx.ArgCount == 2 && parametric != nullptr && !parametric->Tables.empty() &&
          parametric->Tables[0] != nullptr) {
        const std::string first = "'" + parametric->Tables[0]->Name.str() + "'" + ListSeparator;
        InsertAt(ctx, ctx.OpenParenPos + 1, first);
        ctx.ArgCount = 3;
        if (ErrorNo == ArgumentCountError) {
          ErrorNo = 0;
          ErrorHelpContext = 0;
        }
      }
      if (ErrorNo == 0) CompileTableValueColumn(ctx);
      break;
    }
    default:
      break;
  }

  // After an error the name stays in the text as written, yet the result is still true because the
  // name was recognised.
  if (ErrorNo == 0) RewriteCallName(namePos, ctx, code, subCode);
  return true;
}

Boolean CompileExternalFunctionCall(Integer& namePos, TNameContext& ctx) {
  if (ctx.Text == nullptr || ctx.NextChar != '(') return false;
  ExternalFunctionRec* routine = ExternalFunctionList;
  for (; routine != nullptr; routine = routine->Next)
    if (UpperCaseName(routine->Name.view()).view() == ctx.UCName) break;
  // From here on the name is matched in the list; once its length agrees too, the result is true
  // even on failure, and ErrorNo tells the caller about it.
  if (routine == nullptr) return false;
  if (static_cast<Integer>(ctx.UCName.size()) != ctx.NameLen) return false;

  RefRangeFlag = true;
  NormalizeNameCase(ctx.Name, routine->Name.view(), EditorPositionOf(namePos), NameKindExternal);
  FunctionRefHndl head = nullptr;
  FunctionRefHndl ref = NewFunctionRef(-3, ctx.UCName, head);
  if (ref == nullptr) return true;
  AppendFunctionRef(ref);
  if (ErrorNo != 0) return true;

  ctx.OpenParenPos = namePos + ctx.NameLen;
  // String mode takes a quoted argument out of the list, while the reference receives the
  // remaining ones.
  ScanCallArguments(ctx.OpenParenPos + 1, true, ref, ctx);
  if (ErrorNo != 0) return true;
  Integer count = ctx.ArgCount;
  // With FirstString at 0 or above a string index is written into the prefix and counts as a
  // value. At -1 the string variable is still in the list and has been counted there.
  if (ctx.FirstString >= 0) ++count;
  // AppendLastArgument raises ArgCount for the count it writes, so the number of real arguments is
  // saved and put back.
  const Integer argCount = ctx.ArgCount;
  AppendLastArgument(ctx, Decimal(count));
  if (ErrorNo != 0) return true;
  ctx.ArgCount = argCount;

  // For routine 2, F(x,y) becomes (2,0,x,y,3): routine number, string index 0, the arguments, then
  // the count with the string slot included. F(A$,y) becomes (2,A$,y,2), without a string index.
  std::string prefix = Decimal(routine->RoutineNo) + ListSeparator;
  if (ctx.FirstString >= 0) prefix += Decimal(ctx.FirstString) + ListSeparator;
  DeleteAt(ctx, namePos, ctx.NameLen);
  InsertAt(ctx, namePos, std::string(1, static_cast<char>(CodeExternalFunction)));
  TextShift += ctx.NameLen - 1;
  InsertAt(ctx, namePos + 2, prefix);
  namePos -= 1;
  if (CurrentEqnHndl != nullptr) CurrentEqnHndl->CallsFunction = true;
  return true;
}

// ---- rewrites of single built-ins ------------------------------------------------------------

void CompileConvertCall(TNameContext& ctx) {
  if (ctx.Text == nullptr) return;
  // Both arguments are cut at the last separator, which is correct only with exactly two of them.
  if (ctx.ArgCount != 2 || ctx.LastSeparatorPos <= ctx.OpenParenPos || ctx.CloseParenPos <= 0) {
    SetError(ConvertFormatError);
    ErrorHelpContext = ConvertHelpContext;
    return;
  }
  std::string& text = *ctx.Text;
  const std::string fromArg = Slice(text, ctx.OpenParenPos + 1, ctx.LastSeparatorPos - 1);
  const std::string toArg = Slice(text, ctx.LastSeparatorPos + 1, ctx.CloseParenPos - 1);
  UnitArgument from, to;
  if (!CodeUnitArgument(fromArg, false, from)) return;
  if (!CodeUnitArgument(toArg, false, to)) return;

  // Stands in for the factor as long as one of the units is held by a string variable without a
  // known value; that argument is then kept by name.
  std::string factorText = UnknownConversionFactorText;
  if (from.Known && to.Known) {
    Extended factor = 1;
    String255 s;
    GetConversionFactor(from.Text, to.Text, factor, s);
    if (ErrorNo != 0) return;
    // The factor at full precision: its display text has as few as 6 digits.
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.15LG", factor);
    factorText = digits;
    // snprintf may write a point, while the equation text uses the decimal separator in force.
    for (char& c : factorText)
      if (c == '.') c = DecimalSeparator;
  }
  const std::string first = from.Known ? Decimal(from.Code) : fromArg;
  const std::string second = to.Known ? Decimal(to.Code) : toArg;
  const Integer at = ctx.OpenParenPos + 1;
  // Everything between the parentheses is replaced. DeleteAt pulls CloseParenPos back to at, and
  // the insertion pushes it out again, so it stays right without a new scan.
  DeleteAt(ctx, at, ctx.CloseParenPos - at);
  const std::string arguments = factorText + ListSeparator + first + ListSeparator + second;
  InsertAt(ctx, at, arguments);
  // Factor, separator and first unit precede the last separator. With at = 9, a factor of 2
  // characters and a first unit of 3, it stands at 9 + 2 + 1 + 3 = 15.
  ctx.LastSeparatorPos = at + static_cast<Integer>(factorText.size() + 1 + first.size());
  ctx.ArgCount = 3;
  ctx.LastArgument = second;
}

void CompileConvertTempCall(TNameContext& ctx) {
  if (ctx.Text == nullptr) return;
  std::string& text = *ctx.Text;
  if (ctx.ArgCount != 3) {
    SetError(ConvertTempFormatError);
    ErrorHelpContext = ConvertTempHelpContext;
    return;
  }
  // The context keeps only the last separator, but the two scales are bounded by both.
  const std::vector<Integer> separators = TopLevelSeparators(text, ctx.OpenParenPos, ctx.CloseParenPos);
  if (separators.size() < 2) {
    SetError(SyntaxError);
    ErrorHelpContext = ConvertTempHelpContext;
    return;
  }
  const std::string scale1 = Slice(text, ctx.OpenParenPos + 1, separators[0] - 1);
  const std::string scale2 = Slice(text, separators[0] + 1, separators[1] - 1);
  UnitArgument first, second;
  if (!CodeUnitArgument(scale1, true, first)) return;
  if (!CodeUnitArgument(scale2, true, second)) return;
  const std::string a = first.Known ? Decimal(first.Code) : scale1;
  const std::string b = second.Known ? Decimal(second.Code) : scale2;
  const Integer at = ctx.OpenParenPos + 1;
  // Stops short of the second separator, so that separator and the temperature argument behind it
  // stay untouched.
  DeleteAt(ctx, at, separators[1] - at);
  InsertAt(ctx, at, a + ListSeparator + b);
}

namespace {

// The single argument of UNCERTAINTYOF / UNITSOF$: up to the first operator
// character, which must be the call's ")". Empty with error 3 otherwise.
std::string SingleNameArgument(TNameContext& ctx, Integer& close) {
  const std::string& text = *ctx.Text;
  const Integer start = ctx.OpenParenPos + 1;
  Integer i = start;
  // Stopping at any operator character ensures that the argument is a bare name: in (X+1) the scan
  // ends at "+", which is not ")" and gives the error.
  while (i <= TextLength(text) && OperatorString.find(text[static_cast<std::size_t>(i - 1)]) == std::string::npos)
    ++i;
  if (i > TextLength(text) || text[static_cast<std::size_t>(i - 1)] != ')' || i == start) {
    SetError(SyntaxError);
    return std::string();
  }
  close = i;
  return Slice(text, start, i - 1);
}

// The single argument as a name without its quotes; false when there is
// none (the error set where there is one).
bool NameArgument(TNameContext& ctx, Integer& close, String255& name) {
  if (ctx.Text == nullptr) return false;
  const std::string arg = SingleNameArgument(ctx, close);
  if (ErrorNo != 0) return false;
  name = arg;
  RemoveQuotesShort(name);
  if (ErrorNo != 0) return false;
  // Quotes with nothing between them pass the earlier check, so the name is tested again after
  // they are removed.
  if (name.empty()) {
    SetError(SyntaxError);
    return false;
  }
  return true;
}

}  // namespace

void CompileUncertaintyOfCall(TNameContext& ctx) {
  Integer close = 0;
  String255 name;
  if (!NameArgument(ctx, close, name)) return;
  // Looking the name up also adds it, so a variable may appear for the first time inside this
  // call.
  const Integer v = FindOrAddVariable(name.view(), EditorPositionOf(ctx.OpenParenPos + 1), StatementStop);
  if (ErrorNo != 0 || v <= 0) return;
  const Integer at = ctx.OpenParenPos + 1;
  DeleteAt(ctx, at, close - at);
  // Both the name and its number are kept: with X as variable 12, (X) becomes (X,12). close was
  // found in the unedited text and is not used after this point.
  InsertAt(ctx, at, name.str() + ListSeparator + Decimal(v));
  ctx.LastSeparatorPos = at + static_cast<Integer>(name.size());
  ctx.ArgCount = 2;
}

void CompileUnitsOfCall(TNameContext& ctx) {
  Integer close = 0;
  String255 name;
  if (!NameArgument(ctx, close, name)) return;
  const Integer at = ctx.OpenParenPos + 1;
  Integer number = 0;
  // Inside a user function the number is that of a local or parameter, elsewhere that of a block
  // variable. Either way it replaces the name completely, unlike in UNCERTAINTYOF.
  if (CurrentFunctionNo > 0)
    number = FindOrAddParameter(name.view(), at - 1);
  else
    number = FindOrAddVariable(name.view(), EditorPositionOf(at), StatementStop);
  if (ErrorNo != 0 || number <= 0) return;
  DeleteAt(ctx, at, close - at);
  InsertAt(ctx, at, Decimal(number));
  ctx.ArgCount = 1;
}

void CompileRandomCall(TNameContext& ctx) {
  if (ctx.Text == nullptr) return;
  const Integer close = MatchingParen(*ctx.Text, ctx.OpenParenPos);
  if (close == 0) {
    SetError(SyntaxError);
    return;
  }
  // The mark fills the third argument, which is why a count error is cleared below.
  InsertAt(ctx, close, std::string(1, ListSeparator) + RandomCallMarkText);
  ctx.LastSeparatorPos = close;
  ctx.ArgCount = 3;
  if (ErrorNo == ArgumentCountError) {
    ErrorNo = 0;
    ErrorHelpContext = 0;
  }
  if (CurrentEqnHndl != nullptr) PrefixEquationTilde(CurrentEqnHndl);
  // A random result may differ at each evaluation. Inside a user function that is noted on the
  // function, in an equation by the global flag.
  if (FunctionRec* fn = CompiledFunction(); CurrentFunctionNo > 0 && fn != nullptr)
    fn->NoCache = true;
  else
    TableRunDependent = true;
}

// Replaces a range by three values that can be computed at run time: the pool index of a name
// template, the low bound and the high bound. False without an error means the text was left as it
// is. Only the first ".." from start on is handled, and positions kept by the caller are not
// adjusted.
Boolean RewriteArrayRangeInFunction(Integer start, std::string& text) {
  if (CurrentFunctionNo <= 0) return false;
  if (start < 1 || start > TextLength(text)) return false;
  // Only this call's own arguments: a range of a later call is not ours.
  Integer end = TextLength(text);
  if (text[static_cast<std::size_t>(start - 1)] == '(') {
    const Integer close = MatchingParen(text, start);
    if (close > 0) end = close;
  }
  const std::size_t found = text.find("..", static_cast<std::size_t>(start - 1));
  if (found == std::string::npos || static_cast<Integer>(found) + 1 > end) return false;
  const Integer dots = static_cast<Integer>(found) + 1;

  Integer open = 0;
  // The search back must meet "[" first. A closing bracket or a parenthesis in between ends it,
  // and the range is left to the normal scan.
  for (Integer p = dots - 1; p >= start; --p) {
    const char c = text[static_cast<std::size_t>(p - 1)];
    if (c == '[') {
      open = p;
      break;
    }
    if (c == ']' || c == '(' || c == ')') break;
  }
  Integer close = 0;
  for (Integer p = dots + 2; p <= end; ++p) {
    if (text[static_cast<std::size_t>(p - 1)] == ']') {
      close = p;
      break;
    }
  }
  if (open == 0 || close == 0) return false;
  const Integer delimiter = FindNameStart(text, open);
  if (ErrorNo != 0) return false;
  const Integer nameStart = delimiter + 1;
  if (nameStart >= open) return false;

  // Only the subscript holding the dots is cut out, so the other subscripts stay in the template:
  // in X[2,1..n] the low bound starts behind the separator.
  Integer lowStart = open + 1;
  for (Integer p = dots - 1; p > open; --p) {
    if (text[static_cast<std::size_t>(p - 1)] == ListSeparator) {
      lowStart = p + 1;
      break;
    }
  }
  Integer highEnd = close - 1;
  for (Integer p = dots + 2; p < close; ++p) {
    if (text[static_cast<std::size_t>(p - 1)] == ListSeparator) {
      highEnd = p - 1;
      break;
    }
  }
  const std::string low = Slice(text, lowStart, dots - 1);
  const std::string high = Slice(text, dots + 2, highEnd);
  if (low.empty() || high.empty()) return false;

  // X[2,1..n] gives the template X[2,#], with # for the mark byte. If that is pooled as 57, the
  // text becomes 57,1,n.
  const std::string templ = Slice(text, nameStart, lowStart - 1) + RangeTemplateMark +
                            Slice(text, highEnd + 1, close);
  const Integer index = InternString(templ);
  if (ErrorNo != 0) return false;
  const std::string replacement = Decimal(index) + ListSeparator + low + ListSeparator + high;
  text.replace(static_cast<std::size_t>(nameStart - 1), static_cast<std::size_t>(close - nameStart + 1),
               replacement);
  return true;
}

// ---- cutting call arguments --------------------------------------------------------------

void NextArgument(PendingNames& list, std::string& name, Integer maxLength, Integer& key, std::string& text) {
  // Elements left from an expanded range are handed out first, with key -1 and without touching
  // text. An empty one is returned as "?", since an empty name stands for a range without
  // elements.
  if (!list.empty()) {
    name = list.front().Text().empty() ? std::string("?") : std::move(list.front().Text());
    list.pop_front();
    key = -1;
    return;
  }
  const Integer n = TextLength(text);
  Integer bracket = 0, paren = 0;
  Boolean quoted = false;
  Integer end = n;       // last character of the argument
  Integer rest = n + 1;  // first character after the argument and its separator
  for (Integer i = 1; i <= n; ++i) {
    const char c = text[static_cast<std::size_t>(i - 1)];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '[') {
      ++bracket;
    } else if (c == ']') {
      --bracket;
      if (i == n) {
        end = n;
        rest = n + 1;
        break;
      }
    } else if (c == '(') {
      ++paren;
    } else if (c == ')') {
      // A final ")" with nothing open belongs to the surrounding call and is dropped from the
      // argument.
      if (i == n && paren == 0 && bracket == 0) {
        end = i - 1;
        rest = n + 1;
        break;
      }
      --paren;
    } else if (c == ListSeparator && paren == 0 && bracket == 0) {
      end = i - 1;
      rest = i + 1;
      // A colon outside brackets ends an argument as a separator does, even within parentheses.
      break;
    } else if (c == ':' && bracket == 0) {
      end = i - 1;
      rest = i + 1;
      break;
    }
  }
  std::string argument = Slice(text, 1, end);
  if (TextLength(argument) > 30) {
    const std::string from = text;
    // The length limit applies to names only. An operator or "(" anywhere in the remaining text
    // lets a long argument pass as an expression.
    if (from.find_first_of("*/+-(^") == std::string::npos) {
      name.clear();
      key = 0;
      SetError(NameTooLongError, {argument.substr(0, 30)});
      return;
    }
  }
  // A negative maxLength means no cutting. The range test below uses the uncut argument, so a
  // bound at the end is not lost.
  name = maxLength >= 0 && TextLength(argument) > maxLength ? argument.substr(0, static_cast<std::size_t>(maxLength))
                                                             : argument;
  key = 0;
  const std::size_t mark = argument.find(RangeMark);
  if (mark != std::string::npos) {
    std::vector<std::string> expanded;
    ExpandArgumentRange(argument, static_cast<Integer>(mark) + 1, expanded);
    if (ErrorNo != 0) return;
    key = RangeKey(argument);
    if (expanded.empty()) {
      name.clear();
    } else {
      // For X[1..3] the caller gets X[1] with the range's key, and X[2] and X[3] wait in the list
      // for the next calls.
      name = expanded.front();
      list.insert(list.end(), expanded.begin() + 1, expanded.end());
    }
  }
  // Removes the argument and its separator, so that repeated calls walk through the text until it
  // is empty. The error returns above leave it unchanged.
  text = rest <= n ? text.substr(static_cast<std::size_t>(rest - 1)) : std::string();
}
