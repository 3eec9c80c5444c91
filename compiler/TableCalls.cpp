/*
 * Rewrites the argument lists of table, lookup, interpolation, unit-system and integral-value
 * calls in the equation text, turning names of tables, columns and variables into the numbers and
 * selectors the evaluator reads. Each compile routine splits the call with ReadCall, edits a copy
 * of the arguments and hands it to WriteCall, which replaces the text and refreshes the positions
 * in the name context. WriteCall comes after all checks, so a routine that stops on an error
 * leaves the text as written. Errors travel through the global ErrorNo, which must be tested after
 * each resolver call. CurrentFunctionNo decides whether a string variable is a function's local or
 * a variable of the block.
 */
#include "compiler/TableCalls.h"

#include <cmath>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/Names.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "platform/CodePage1252.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"

namespace {

constexpr char Quote = '\'';
constexpr char UnaryMinus = '\xC0';

// The arguments of the call being rewritten: the positions of its "(" and ")"
// and the argument texts between them, split at the list separators outside
// quotes, parentheses and brackets.
struct CallArguments {
  // Both count from 1, as the positions in the name context do: in F(a,b) Open is 2 and Close is
  // 6.
  Integer Open = 0, Close = 0;
  // Quotes and spaces stay as written. F() gives an empty list, but F(a,) gives two arguments, the
  // second one empty, so callers must test for empty texts themselves.
  std::vector<std::string> Args;
};

// Tells a literal index from a symbolic one in SubstituteConstantSubscript. Both the typed minus
// and the unary-minus byte count, since the text may hold either.
Boolean IsNumberStart(char c) {
  return (c >= '0' && c <= '9') || c == DecimalSeparator || c == '.' || c == '-' || c == '+' ||
         c == UnaryMinus;
}

std::string Upper(std::string_view s) { return Cp1252UpperCase(s); }

// The table identifier as the evaluator reads it: a leading minus is the
// unary-minus byte.
std::string TableIdText(Integer id) {
  // An identifier of -3 becomes the byte \xC0 followed by 3, not an ASCII minus and 3.
  if (id < 0) return std::string(1, UnaryMinus) + std::to_string(-static_cast<long long>(id));
  return std::to_string(id);
}

// Reads the call's arguments; error 3 (162 inside an open quote) when its ")"
// is missing.
Boolean ReadCall(const TNameContext& ctx, CallArguments& call) {
  const std::string& text = *ctx.Text;
  const Integer n = static_cast<Integer>(text.size());
  Integer open = ctx.OpenParenPos;
  // The recorded position is used only if it really points at a "("; otherwise the call must open
  // right after the name, so NamePos 5 with a length of 6 gives position 11.
  if (open < 1 || open > n || text[open - 1] != '(') open = NamePos + ctx.NameLen;
  if (open < 1 || open > n || text[open - 1] != '(') {
    SetError(3);
    return false;
  }
  call.Open = open;
  call.Args.clear();
  Integer depth = 0;
  Boolean quoted = false;
  std::string current;
  for (Integer p = open + 1; p <= n; ++p) {
    const char c = text[p - 1];
    // Separators and parentheses inside quotes are plain text. A doubled quote closes and reopens
    // at once, so it doesn't disturb the split.
    if (quoted) {
      if (c == Quote) quoted = false;
      current += c;
      continue;
    }
    if (c == Quote) {
      quoted = true;
    } else if (c == '(' || c == '[') {
      // Brackets and parentheses share one depth count, which keeps the comma of X[1,2] or of a
      // nested call inside one argument. The character itself is still appended at the end of the
      // loop.
      ++depth;
    } else if (c == ']') {
      // A stray "]" at depth 0 is ignored; only a ")" at that depth ends the call.
      if (depth > 0) --depth;
    } else if (c == ')') {
      if (depth == 0) {
        call.Close = p;
        if (!(call.Args.empty() && current.empty())) call.Args.push_back(current);
        return true;
      }
      --depth;
    } else if (c == ListSeparator && depth == 0) {
      call.Args.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  SetError(quoted ? 162 : 3);
  return false;
}

// Replaces the call's arguments by args and brings the call state up to date.
void WriteCall(TNameContext& ctx, CallArguments& call, const std::vector<std::string>& args) {
  std::string joined;
  Integer lastSeparator = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) {
      joined += ListSeparator;
      // Measured after the separator is appended, so it is the separator's own position counted
      // from 1: with Open 2 and the arguments a and b, joined is "a," and the result is 4. It
      // stays 0 for fewer than two arguments.
      lastSeparator = call.Open + static_cast<Integer>(joined.size());
    }
    joined += args[i];
  }
  // Open counts from 1, so used as an index from 0 it already means the character after "(". The
  // length leaves both parentheses in place.
  ctx.Text->replace(static_cast<std::size_t>(call.Open), static_cast<std::size_t>(call.Close - call.Open - 1),
                    joined);
  call.Args = args;
  call.Close = call.Open + static_cast<Integer>(joined.size()) + 1;
  // The text may have grown or shrunk, so every position and count that describes the call is set
  // again here; an edit of the text that bypassed this routine would leave them pointing at the
  // wrong characters.
  ctx.OpenParenPos = call.Open;
  ctx.CloseParenPos = call.Close;
  ctx.LastCloseParenPos = call.Close;
  ctx.LastSeparatorPos = lastSeparator;
  ctx.ArgCount = static_cast<Integer>(args.size());
  ctx.LastArgument = args.empty() ? std::string() : args.back();
}

// Withdraws the one-unknown mark of the current equation; without a current equation there is
// nothing to do.
void ClearOneUnknown() {
  if (CurrentEqnHndl) CurrentEqnHndl->OneUnknown = false;
}

// The number of the string variable holding a table's name: the local of the
// function being compiled, else the block variable (found or added).
Integer StringTableVariable(std::string_view name, Integer argStart) {
  // The local is reported at the character before the argument, while the block variable gets the
  // editor position of the argument itself.
  if (CurrentFunctionNo > 0) return FindOrAddParameter(name, argStart - 1);
  return FindOrAddVariable(name, EditorPositionOf(argStart), StatementStop);
}

// The table argument of the interpolation calls: a string variable or a name
// opened now. Sets id, file and the column kind.
Boolean ResolveTableArgument(std::string& arg, Integer argStart, Integer& id, LookupFileRec*& file,
                             Integer& kind) {
  // Stays null for a table named by a string variable, whose columns can't be looked up yet. A
  // false result always comes with ErrorNo set, so callers just return.
  file = nullptr;
  if (IsStringVariableReference(arg)) {
    std::string name = SubstituteConstantSubscript(arg);
    if (ErrorNo != 0) return false;
    Integer v = StringTableVariable(name, argStart);
    if (ErrorNo != 0 || v <= 0) {
      if (ErrorNo == 0) SetError(3);
      return false;
    }
    // Adding the base lets one number carry both facts: variable 12 gives StringVariableTableBase
    // + 12, and any identifier from the base upward means that the table is known only at run
    // time.
    id = StringVariableTableBase + v;
    ClearOneUnknown();
  } else {
    id = OpenLookupTable(StripOuterQuotes(arg), file);
    if (ErrorNo != 0 || id == 0) {
      if (ErrorNo == 0) SetError(354, {StripOuterQuotes(arg)});
      return false;
    }
  }
  kind = id == ParametricTableID ? TableKindParametric : TableKindLookup;
  arg = TableIdText(id);
  return true;
}

// The columns of table |id| of kind; the current table's when the identifier
// names none of the kind's tables (the Parametric table is always its current one).
TDataLink* TableColumns(const TTableStore& s, Integer id) {
  if (s.TN != TableKindParametric) {
    // The sign is dropped and the rest counts tables from 1. The current table is passed over here
    // because its columns are taken from the store's own FirstDataLink, not from its entry in
    // Tables.
    Integer p = id < 0 ? -id : id;
    if (p >= 1 && p <= static_cast<Integer>(s.Tables.size()) && p != s.MultipleTableID)
      return s.Tables[p - 1]->FirstLink;
  }
  return s.FirstDataLink;
}

// A column argument written as a quoted name, #name or a string variable, as
// TABLEVALUE and the table statistics code it. Other texts stay.
void CodeColumnArgument(std::string& col, std::string_view functionName, std::string_view tableName,
                        Integer help) {
  std::string text = col;
  // 'Temp' and #Temp meet in one form, whose name without the # is pooled; the argument becomes
  // PooledColumnBase plus the pool number. The size test keeps a lone quote from counting as a
  // quoted name.
  if (text.size() >= 2 && text.front() == Quote && text.back() == Quote)
    text = "#" + text.substr(1, text.size() - 2);
  if (!text.empty() && text[0] == '#') {
    col = std::to_string(PooledColumnBase + InternString(std::string_view(text).substr(1)));
    return;
  }
  // A text without $ is a number or a numeric expression and is left for normal compilation.
  if (text.find('$') == std::string::npos) return;
  Integer number = 0;
  if (CurrentFunctionNo > 0) {
    Integer inUse = 0;
    Extended value = 0;
    Integer holdError = ErrorNo;
    number = FindFunctionVariable(text, CurrentFunctionNo, inUse, value);
    if (ErrorNo == 481) ErrorNo = holdError;  // a subscripted local is fine here
    // A local may have number 0, whereas 0 from FindVariable below means not found. Both routes
    // end with -1 for an unknown variable.
    if (number < 0) number = -1;
  } else {
    number = FindVariable(text);
    if (ErrorNo != 0) return;
    if (number <= 0) number = -1;
  }
  // For a block variable a second pass is also requested, as the name may become known later;
  // inside a function the error stands alone.
  if (number < 0) {
    SetError(78, {functionName, tableName});
    ErrorHelpContext = help;
    if (CurrentFunctionNo <= 0) SecondPassRequested = true;
    return;
  }
  col = std::to_string(StringVariableColumnBase + number);
}

// Ties a statistic's sub-code to the name used in messages, the kind of table it reads and the
// help topic for a bad column.
struct StatisticRow {
  Integer SubCode;
  const char* Name;
  Integer Kind;
  Integer Help;
};

// Rows are found by SubCode, not by position, so their order is free. Sub-code 101 has no row, as
// it is dealt with before the search.
constexpr StatisticRow StatisticRows[] = {
    {1, "SumParametric", TableKindParametric, 421},    {2, "AvgParametric", TableKindParametric, 420},
    {3, "SumLookup", TableKindLookup, 423},            {4, "AvgLookup", TableKindLookup, 422},
    {5, "StdDevParametric", TableKindParametric, 507}, {6, "StdDevLookup", TableKindLookup, 506},
    {7, "MinParametric", TableKindParametric, 525},    {8, "MaxParametric", TableKindParametric, 526},
    {9, "MinLookup", TableKindLookup, 528},            {10, "MaxLookup", TableKindLookup, 527},
};

// Sets just the help topic; the caller has already raised the error. Sub-codes 4 to 6 are the
// derivative forms.
void InterpolateNameError(Integer subCode) {
  Boolean differentiate = subCode >= 4 && subCode <= 6;
  ErrorHelpContext = differentiate ? 186 : 183;
}

}  // namespace

// ---- helpers shared with the built-in call compiler ------------------------------------------

Boolean HasArithmeticOperator(std::string_view text) {
  // Looks for the typed operators only, so the unary-minus byte doesn't count. The caller here
  // passes the text without its first character.
  return text.find_first_of("+-*/^") != std::string_view::npos;
}

// Code 244 and every code not listed share the default message, error 164.
void LookupFormatError(Integer funcCode) {
  switch (funcCode) {
    case 245:
      SetError(165);
      ErrorHelpContext = 111;
      break;
    case 246:
      SetError(166);
      ErrorHelpContext = 112;
      break;
    default:
      SetError(164);
      ErrorHelpContext = 110;
      break;
  }
}

void InterpolateFormatError(Integer subCode) {
  Boolean differentiate = subCode >= 4 && subCode <= 6;
  SetError(377, {differentiate ? "Differentiate" : "Interpolate"});
  ErrorHelpContext = differentiate ? 186 : 183;
}

// Positions count from 1 and 0 means none: in "a[1,2],b" the search from 1 gives 7, since the
// first comma lies inside brackets. A start below 1 is taken as 1. Unlike ReadCall, an unmatched
// "]" ends the search too.
Integer FindSeparatorOutsideBrackets(std::string_view text, Integer start) {
  Integer depth = 0;
  Boolean quoted = false;
  for (Integer p = start < 1 ? 1 : start; p <= static_cast<Integer>(text.size()); ++p) {
    const char c = text[p - 1];
    if (quoted) {
      if (c == Quote) quoted = false;
    } else if (c == Quote) {
      quoted = true;
    } else if (c == '[' || c == '(') {
      ++depth;
    } else if (c == ']' || c == ')') {
      if (depth == 0) return 0;  // the call ends first
      --depth;
    } else if (c == ListSeparator && depth == 0) {
      return p;
    }
  }
  return 0;
}

// Replaces symbolic indices by their values: with i known as 3, X$[i,2] becomes X$[3,2]. A name
// without a subscript comes back unchanged. On failure the original name is returned as well, so
// only ErrorNo tells the two apart.
std::string SubstituteConstantSubscript(std::string_view name) {
  std::size_t open = name.find('[');
  if (open == std::string_view::npos) return std::string(name);
  std::size_t close = name.find(']', open);
  if (close == std::string_view::npos) {
    SetError(76);
    return std::string(name);
  }
  std::string result(name.substr(0, open + 1));
  std::string_view subscript = name.substr(open + 1, close - open - 1);
  // Each index of the subscript on its own: X[i,2] has a symbolic first index.
  std::size_t from = 0;
  for (;;) {
    std::size_t sep = subscript.find(ListSeparator, from);
    std::string part(subscript.substr(from, sep == std::string_view::npos ? std::string_view::npos : sep - from));
    // An index that is empty or starts like a number is copied unchecked.
    if (!part.empty() && !IsNumberStart(part[0])) {
      Boolean known = false;
      Extended value = 0;
      if (CurrentFunctionNo > 0) {
        Integer inUse = 0;
        Integer holdError = ErrorNo;
        Integer k = FindFunctionVariable(part, CurrentFunctionNo, inUse, value);
        // An error raised by the search is dropped, since an unknown index is reported below as
        // error 14 in either case.
        ErrorNo = holdError;
        known = k >= 0 && inUse < 0;
      } else {
        Integer v = FindVariable(part);
        if (v > 0 && static_cast<std::size_t>(v) < CurrentBlock->Variable.size() &&
            CurrentBlock->Variable[v] && CurrentBlock->Variable[v]->InUse < 0) {
          value = CurrentBlock->Variable[v]->Value;
          known = true;
        } else if (v > 0 && TableRunNo > 0 && !DetachedExpression) {
          // During a table run an index may also be one of the run's columns; its cell for the
          // current run then supplies the value. TableRunDependent records that the resulting text
          // holds for this run only. An unset cell leaves the index unknown.
          for (Integer column : TableRunColumnVars) {
            if (column != v) continue;
            Extended cell = NotSetValue;
            CompileEnv().ParametricCell(v, TableRunNo, cell);
            if (cell != NotSetValue && std::fabs(static_cast<double>(cell)) < 32766) {
              value = cell;
              known = true;
              TableRunDependent = true;
            }
            break;
          }
        }
      }
      // An index must be a whole number below 32766 in size: 2.5 is refused, while -1 passes.
      if (!known || value != std::floor(value) || std::fabs(static_cast<double>(value)) >= 32766) {
        SetError(14);
        ErrorHelpContext = 4;
        return std::string(name);
      }
      part = std::to_string(static_cast<long long>(value));
    }
    result += part;
    if (sep == std::string_view::npos) break;
    result += ListSeparator;
    from = sep + 1;
  }
  result += name.substr(close);
  return result;
}

// Turns a column argument into the quoted form '#n' when table and column are known now: 'Temp'
// found as column 3 gives '#3' with isStringConstant set. String expressions stay as text, to be
// worked out at run time. Interpolation passes mustBeName, which refuses a plain column number
// with error 94. On an error, result still holds the text as passed in.
void ResolveColumnArgument(std::string_view text, Integer tableID, Integer kind, Boolean mustBeName,
                           LookupFileRec* file, std::string& result, Boolean& isStringConstant,
                           Boolean& isStringExpression) {
  isStringConstant = false;
  isStringExpression = false;
  result.assign(text);
  if (text.empty()) {
    SetError(mustBeName ? 94 : 93);
    return;
  }
  std::string t(text);
  // From here on #Temp is treated exactly as 'Temp'.
  if (t[0] == '#') t = std::string(1, Quote) + t.substr(1) + Quote;
  // A plain column number; a name beginning with the letter E is not one.
  if ((t[0] >= '0' && t[0] <= '9') || t[0] == DecimalSeparator) {
    // 3 is a column number and becomes '#3', but 2+1 is an expression although it starts with a
    // digit.
    if (!HasArithmeticOperator(t.substr(1))) {
      if (mustBeName) {
        SetError(94);
        return;
      }
      result = std::string("'#") + t + Quote;
      isStringConstant = true;
      return;
    }
  }
  Boolean quoted = t.size() >= 2 && t.front() == Quote && t.back() == Quote;
  isStringConstant = quoted;
  // Three signs of a string value: a trailing $, a subscripted string variable such as A$[2], or a
  // CONCAT$ call anywhere in the text.
  isStringExpression = !quoted && (t.back() == '$' || t.find("$[") != std::string::npos ||
                                   Upper(t).find("CONCAT$(") != std::string::npos);
  Integer absID = tableID < 0 ? -tableID : tableID;
  // A table named by a string variable is unknown at this point, so its quoted column names pass
  // through unresolved.
  if (quoted && absID < StringVariableTableBase) {
    const std::string name = t.substr(1, t.size() - 2);
    const std::string ucName = Upper(name);
    Integer column = 0;
    // Positive identifiers have their columns in the file record, negative ones in the table
    // stores; 0 names no table and ends in error 304.
    if (tableID > 0) {
      for (ColumnDataRec* c = file ? file->FirstColumnData : nullptr; c; c = c->next)
        if (Upper(c->theColumnName.view()) == ucName) {
          column = c->ColumnNo;
          break;
        }
    } else {
      static const char* const kindNames[] = {"", "Parametric", "Lookup", "Arrays"};
      static const Integer kindHelp[] = {0, 6, 8, 4};
      // A kind outside 1 to 3 falls back to Lookup, which also keeps the index inside the three
      // arrays.
      Integer k = (kind >= 1 && kind <= 3) ? kind : TableKindLookup;
      TTableStore* s = TableStores[k];
      if (!s || tableID == 0) {
        SetError(304, {kindNames[k]});
        ErrorHelpContext = kindHelp[k];
        return;
      }
      for (TDataLink* l = TableColumns(*s, tableID); l; l = l->Next)
        if (Upper(ColumnTitleName(l).view()) == ucName) {
          column = l->Column;
          break;
        }
    }
    if (column == 0) {
      SetError(356, {name});
      return;
    }
    result = "'#" + std::to_string(column) + Quote;
    return;
  }
  result = t;
  // A bare name such as Temp is not searched for here: under mustBeName it leaves as 'Temp',
  // quoted but without a number. A text ending in $ stays unquoted so that it is still read as a
  // variable.
  if (t.back() != '$' && t.front() != Quote && (isStringConstant || mustBeName))
    result = std::string(1, Quote) + t + Quote;
}

// ---- table and lookup functions ------------------------------------------------------------

void CompileUnitSystemArgument(TNameContext& ctx) {
  // The quoted key is replaced by its position in UnitSystemKeys, counted from 1.
  if (ErrorNo != 0 || !ctx.Text) return;
  CallArguments call;
  if (!ReadCall(ctx, call)) {
    // The general open-quote error is exchanged for the one that belongs to this function.
    if (ErrorNo == 162) SetError(182);
    return;
  }
  // Any other number of arguments is left as written, with no error raised here.
  if (call.Args.size() != 1) return;
  const std::string& arg = call.Args[0];
  if (arg.empty() || arg[0] != Quote) {
    SetError(181);
    ErrorHelpContext = 128;
    ErrorText = "Quote";
    return;
  }
  std::size_t close = arg.find(Quote, 1);
  if (close == std::string::npos) {
    SetError(182);
    return;
  }
  std::string key = Upper(arg.substr(1, close - 1));
  // Only the first two letters decide, so longer spellings with the same start give the same code.
  if (key.size() > 2) key.resize(2);
  Integer code = 0;
  // Text after the closing quote leaves code at 0 and so ends in error 181.
  if (close + 1 == arg.size())
    for (Integer k = 1; k <= NUnitSystemKeys; ++k)
      if (UnitSystemKeys[k] == key) {
        code = k;
        break;
      }
  if (code == 0) {
    SetError(181);
    ErrorHelpContext = 128;
    return;
  }
  WriteCall(ctx, call, {std::to_string(code)});
}

void CompileTableValueColumn(TNameContext& ctx) {
  if (ErrorNo != 0 || !ctx.Text) return;
  CallArguments call;
  if (!ReadCall(ctx, call) || call.Args.empty()) return;
  std::vector<std::string> args = call.Args;
  // The column is the last argument in every form of the call; what stands before it is written
  // back unchanged.
  CodeColumnArgument(args.back(), "TableValue", "Parametric table", 124);
  if (ErrorNo == 0) WriteCall(ctx, call, args);
}

void CompileTableStatistic(Integer subCode, Integer argCount, TNameContext& ctx) {
  if (!ctx.Text) return;
  // A pending error 312, the wrong argument count, is let through because the short forms are
  // completed here. It is cleared once the count proves acceptable.
  if (ErrorNo != 0 && ErrorNo != 312) return;
  CallArguments call;
  if (!ReadCall(ctx, call)) return;
  const Integer n = static_cast<Integer>(call.Args.size());

  if (subCode == 101) {
    // PROBABILITY reads no table: its four values stay as written.
    if (n != 4) {
      SetError(100);
      ErrorText = "Wrong number of arguments for Probability";
    } else if (ErrorNo == 312) {
      ClearErrorState();
    }
    return;
  }
  const StatisticRow* row = nullptr;
  for (const StatisticRow& r : StatisticRows)
    if (r.SubCode == subCode) row = &r;
  if (!row) {
    SetError(100);
    ErrorText = "Wrong number of arguments for ";
    return;
  }
  // One argument is the column alone, two are table and column, and four add the two limits. Three
  // are refused, since a single limit would be ambiguous.
  if (n != 1 && n != 2 && n != 4) {
    SetError(100);
    ErrorText = std::string("Wrong number of arguments for ") + row->Name;
    return;
  }
  std::vector<std::string> args = call.Args;
  if (n == 1) {
    // The default table is the first tab of the function's own kind.
    TTableStore* s = TableStores[row->Kind];
    if (!s || s->Tables.empty()) {
      SetError(304, {row->Kind == TableKindParametric ? "Parametric" : "Lookup"});
      ErrorHelpContext = row->Kind == TableKindParametric ? 6 : 8;
      return;
    }
    const MultipleTableRec* first = s->Tables[0];
    // The current table's name is read from the store, that of any other table from its own entry.
    std::string name = first->ID == s->MultipleTableID ? s->TableName.str() : first->Name.str();
    // With the name put in front, the column is args[1] in every form, which the code below relies
    // on.
    args.insert(args.begin(), std::string(1, Quote) + name + Quote);
    if (ErrorNo == 312) ClearErrorState();
  }
  if (ErrorNo == 312) ClearErrorState();
  std::string& column = args[1];
  if (column.empty()) {
    SetError(3);
    return;
  }
  CodeColumnArgument(column, row->Name, TableKindName(row->Kind).view(), row->Help);
  if (ErrorNo != 0) return;
  // Missing limits become 1 and 999999, so SumLookup('T') is written as the first tab's quoted
  // name, the column's code, 1 and 999999. The table itself stays a name here; only the column is
  // coded.
  if (args.size() < 4) {
    args.push_back("1");
    args.push_back("999999");
  }
  WriteCall(ctx, call, args);
  if (subCode < 10) ClearOneUnknown();
}

void CompileLookupCall(Integer funcCode, TNameContext& ctx) {
  if (ErrorNo != 0 || !ctx.Text) return;
  CallArguments call;
  if (!ReadCall(ctx, call)) return;
  std::vector<std::string> args = call.Args;
  const Integer n = static_cast<Integer>(args.size());
  Integer id = 0;
  LookupFileRec* file = nullptr;

  // Three arguments name the table as a quoted name, a string variable or a bare name; two
  // arguments mean the first lookup table. Either way args holds three entries afterwards, with
  // the identifier in front.
  if (n == 3) {
    std::string& table = args[0];
    if (!table.empty() && table[0] == Quote) {
      std::size_t close = table.find(Quote, 1);
      if (close == std::string::npos) {
        SetError(162);
        return;
      }
      // Anything after the closing quote, as in 'A'+x, is a format error and not part of the name.
      if (close + 1 != table.size()) {
        LookupFormatError(funcCode);
        return;
      }
      id = OpenLookupTable(table.substr(1, close - 1), file);
      if (ErrorNo != 0) return;
      if (id == 0) {
        SetError(354, {table.substr(1, close - 1)});
        return;
      }
      table = TableIdText(id);
    } else if (table.find('$') != std::string::npos) {
      if (!IsStringVariableReference(table)) {
        LookupFormatError(funcCode);
        return;
      }
      std::string name = SubstituteConstantSubscript(table);
      if (ErrorNo != 0) return;
      Integer argStart = call.Open + 1;
      Integer v = StringTableVariable(name, argStart);
      if (ErrorNo != 0) return;
      if (v <= 0) {
        LookupFormatError(funcCode);
        return;
      }
      id = StringVariableTableBase + v;
      table = TableIdText(id);
      ClearOneUnknown();
    } else {
      if (table.empty()) {
        LookupFormatError(funcCode);
        return;
      }
      id = OpenLookupTable(table, file);
      if (ErrorNo != 0) return;
      if (id == 0) {
        SetError(354, {table});
        return;
      }
      table = TableIdText(id);
    }
  } else if (n == 2) {
    id = FirstLookupTableID;
    args.insert(args.begin(), TableIdText(id));
  } else {
    LookupFormatError(funcCode);
    return;
  }

  if (funcCode == 244 || funcCode == 246) {
    // The column is the last argument for code 244 and the one after the table for 246. Other
    // codes keep their arguments as they are.
    std::string& column = funcCode == 244 ? args.back() : args[1];
    std::string resolved;
    Boolean isConstant = false, isExpression = false;
    ResolveColumnArgument(Upper(column), id,
                          id == ParametricTableID ? TableKindParametric : TableKindLookup, false, file,
                          resolved, isConstant, isExpression);
    if (ErrorNo != 0) return;
    // The added flag is 1 for a column given as string text and 0 for a numeric expression: 3
    // becomes '#3',1 and i+1 becomes I+1,0. The flag is part of the same entry, so WriteCall
    // counts the pair as one argument.
    column = resolved + ListSeparator + ((isConstant || isExpression) ? "1" : "0");
  }
  WriteCall(ctx, call, args);
}

// ---- interpolation, differentiation, integral values -----------------------------------------

void CompileInterpolateCall(Integer subCode, TNameContext& ctx) {
  if (ErrorNo != 0 || !ctx.Text) return;
  CallArguments call;
  if (!ReadCall(ctx, call)) return;
  std::vector<std::string> args = call.Args;
  const Integer n = static_cast<Integer>(args.size());
  // Three arguments are two columns and the given value, as in X=5; a fourth in front names the
  // table. Without it the first lookup table is put there, so the indices below suit both forms.
  if (n != 3 && n != 4) {
    InterpolateFormatError(subCode);
    return;
  }
  Integer id = FirstLookupTableID;
  LookupFileRec* file = nullptr;
  Integer kind = TableKindLookup;
  if (n == 4) {
    if (!ResolveTableArgument(args[0], call.Open + 1, id, file, kind)) return;
  } else {
    args.insert(args.begin(), TableIdText(id));
  }

  std::string columns[2], names[2];
  for (int i = 0; i < 2; ++i) {
    Boolean isConstant = false, isExpression = false;
    ResolveColumnArgument(args[1 + i], id, kind, true, file, columns[i], isConstant, isExpression);
    if (ErrorNo != 0) return;
    names[i] = Upper(StripOuterQuotes(args[1 + i]));
  }
  const std::string& given = args[3];
  // The split is at the first "=". A missing name before it is caught by ResolveColumnArgument as
  // an empty column, error 94.
  std::size_t eq = given.find('=');
  if (eq == std::string::npos || eq + 1 == given.size()) {
    InterpolateFormatError(subCode);
    return;
  }
  const std::string givenName = given.substr(0, eq);
  std::string givenColumn;
  Boolean isConstant = false, isExpression = false;
  ResolveColumnArgument(givenName, id, kind, true, file, givenColumn, isConstant, isExpression);
  if (ErrorNo != 0) return;
  const std::string ucGiven = Upper(StripOuterQuotes(givenName));
  // The given column always goes second; the selector tells which of the two
  // written columns it was (1 the second, -1 the first). A derivative is always
  // d(first)/d(second): the evaluator takes the reciprocal under -1.
  std::string selector;
  std::string dependent, independent;
  // With X as column 1 and Y as column 2, the columns X,Y and the given X=5 match names[0]: the
  // call becomes the table, '#2', '#1', a unary minus with 1, and 5. Given Y=5 the written order
  // stays and the selector is 1. Names are compared without quotes and case.
  if (ucGiven == names[1]) {
    dependent = columns[0];
    independent = columns[1];
    selector = "1";
  } else if (ucGiven == names[0]) {
    dependent = columns[1];
    independent = columns[0];
    selector = std::string(1, UnaryMinus) + "1";
  } else {
    Boolean differentiate = subCode >= 4 && subCode <= 6;
    SetError(308, {names[1], names[0], differentiate ? "Differentiate" : "Interpolate",
                   StripOuterQuotes(givenName)});
    InterpolateNameError(subCode);
    return;
  }
  WriteCall(ctx, call, {args[0], dependent, independent, selector, given.substr(eq + 1)});
}

void CompileInterpolate2D(TNameContext& ctx) {
  if (ErrorNo != 0 || !ctx.Text) return;
  CallArguments call;
  if (!ReadCall(ctx, call)) return;
  std::vector<std::string> args = call.Args;
  // A call this short gets the general format error; from two arguments on, the message states the
  // expected count.
  if (args.size() < 2) {
    SetError(377, {"Interpolate"});
    ErrorHelpContext = 399;
    return;
  }
  if (args.size() != 6 && args.size() != 7) {
    SetError(312, {"Interpolate2D", "6 or 7"});
    ErrorHelpContext = 399;
    return;
  }
  // The optional seventh argument gets a default, so args[6] exists for the final write.
  if (args.size() == 6) args.push_back(std::string(1, UnaryMinus) + "16");

  Integer id = 0, kind = TableKindLookup;
  LookupFileRec* file = nullptr;
  if (!ResolveTableArgument(args[0], call.Open + 1, id, file, kind)) return;

  std::string columns[3], names[3];
  for (int i = 0; i < 3; ++i) {
    Boolean isConstant = false, isExpression = false;
    ResolveColumnArgument(args[1 + i], id, kind, true, file, columns[i], isConstant, isExpression);
    if (ErrorNo != 0) return;
    names[i] = Upper(StripOuterQuotes(args[1 + i]));
  }
  // With a repeated column the match of the given names below would be ambiguous.
  if (names[0] == names[1] || names[0] == names[2] || names[1] == names[2]) {
    SetError(305, {"Interpolate2D"});
    ErrorHelpContext = 399;
    return;
  }
  // For each given value, the place of its column among the three written ones, 1 to 3; 0 means
  // not found yet. The columns keep their written order here, so these places tell the evaluator
  // which two are given: columns X,Y,Z with Y=2 and X=1 give 2 and 1.
  Integer positions[2] = {0, 0};
  std::string values[2];
  for (int i = 0; i < 2; ++i) {
    const std::string& given = args[4 + i];
    std::size_t eq = given.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == given.size()) {
      SetError(377, {"Interpolate2D"});
      ErrorHelpContext = 399;
      return;
    }
    const std::string givenName = given.substr(0, eq);
    std::string resolved;
    Boolean isConstant = false, isExpression = false;
    ResolveColumnArgument(givenName, id, kind, true, file, resolved, isConstant, isExpression);
    if (ErrorNo != 0) return;
    const std::string ucGiven = Upper(StripOuterQuotes(givenName));
    for (int k = 0; k < 3; ++k)
      if (ucGiven == names[k]) positions[i] = k + 1;
    if (positions[i] == 0) {
      SetError(308, {names[0] + ", " + names[1], names[2], "Interpolate2D", StripOuterQuotes(givenName)});
      ErrorHelpContext = 399;
      return;
    }
    values[i] = given.substr(eq + 1);
  }
  // Two values for the same column would leave two columns open instead of one.
  if (positions[0] == positions[1]) {
    SetError(306, {names[positions[0] - 1], "Interpolate2D"});
    ErrorHelpContext = 399;
    return;
  }
  // Nine arguments result: table, three columns, two places, two values and the optional last
  // argument. The values follow the order of the places, so the two pairs must not be reordered
  // separately.
  WriteCall(ctx, call,
            {args[0], columns[0], columns[1], columns[2], std::to_string(positions[0]),
             std::to_string(positions[1]), values[0], values[1], args[6]});
}

void CompileIntegralValue(TNameContext& ctx) {
  if (ErrorNo != 0 || !ctx.Text) return;
  CallArguments call;
  if (!ReadCall(ctx, call) || call.Args.size() != 2 || call.Args[1].empty()) {
    // A missing ")" is reported as a format error of this function, while the open-quote error 162
    // is kept.
    if (ErrorNo == 0 || ErrorNo == 3) SetError(377, {"IntegralValue"});
    return;
  }
  std::vector<std::string> args = call.Args;
  // Start of the second argument: in IntegralValue(t,x) the "(" is at 14, the first argument is
  // one character long, and x stands at 14 + 1 + 2 = 17.
  const Integer at = call.Open + static_cast<Integer>(args[0].size()) + 2;
  Integer v = FindOrAddVariable(StripOuterQuotes(args[1]), EditorPositionOf(at), StatementStop);
  if (ErrorNo != 0) return;
  if (v <= 0) {
    SetError(377, {"IntegralValue"});
    return;
  }
  // The variable is passed by its number, not its value, so the evaluator gets the variable
  // itself. The first argument stays as written.
  args[1] = std::to_string(v);
  WriteCall(ctx, call, args);
  ClearOneUnknown();
}
