/*
 * Rewrites calls of INTEGRAL, SUM and PRODUCT inside the text of the equation being compiled.
 * CompileIntegral checks the call, hangs an integral record on the current equation, fills in its
 * table or step data and puts numbers in place of the variable's name. ExpandSumProduct cuts the
 * text after the call's "(" and leaves one piece per index value in the chain at FirstSavedChunk.
 * Both locate the call's parts as 1-based positions in a copy with masked quotes and edit the real
 * text near the end, while those positions still hold. Failures are reported through ErrorNo,
 * which callers test after each step that can fail.
 */
#include "compiler/IntegralCalls.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "compiler/BlockVariables.h"
#include "compiler/EquationRecords.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/IntegralRecords.h"
#include "core/LinkedList.h"
#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"

// While set, ExpandSumProduct evaluates the upper limit even for a detached expression, unless
// CompilingWrittenForm is set.
Boolean FillingTableColumn = false;

namespace {

constexpr std::size_t npos = std::string::npos;

constexpr Integer IntegralHelpContext = 107;
constexpr Integer DuplicateHelpContext = 102;
constexpr Integer SumHelpContext = 122;
constexpr Integer ProductHelpContext = 116;

// Stored as a group's Fraction when the call has five arguments, where neither step setting of
// IntegralStepInfo applies.
constexpr Extended GivenStepMark = -999;
// Ends the shortened equation text and each piece but the last, at the point where the next saved
// piece continues.
constexpr char NextChunkByte = '\xC2';
constexpr char SumProdEndByte = '\xC5';
constexpr char KeptBlank = '\xB7';

// Changes the ASCII letters A to Z and leaves other bytes alone, so the marker bytes above 0x7F
// survive.
std::string LowerText(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return u;
}

bool EqualNoCase(std::string_view a, std::string_view b) { return AsciiUpperText(a) == AsciiUpperText(b); }

// Names end at the delimiters and at a blank kept inside a subscript.
std::string WordDelimiters() { return DelimiterChars + KeptBlank; }

// A copy of text whose quoted strings hold only "&", so that separators and
// parentheses inside them are not taken for the call's own.
std::string MaskedQuotes(const std::string& text) {
  // The copy keeps its length, so a position found in it is valid in the original: 'a,b' becomes
  // '&&&'. A doubled quote closes and reopens the string, which leaves the state right.
  std::string masked = text;
  bool quoted = false;
  for (char& c : masked) {
    if (c == '\'') quoted = !quoted;
    else if (quoted) c = '&';
  }
  return masked;
}

// Position of the call's "(" (the name is still in the text), 0 when it is not there.
Integer CallOpenParen(const TNameContext& ctx) {
  const std::string& text = *ctx.Text;
  // Without a recorded position the "(" must directly follow the name: a three-letter name at
  // position 5 puts it at 8. The check below then confirms the character.
  Integer open = ctx.OpenParenPos > 0 ? ctx.OpenParenPos : NamePos + ctx.NameLen;
  if (open < 1 || open > static_cast<Integer>(text.size()) || text[static_cast<std::size_t>(open - 1)] != '(')
    return 0;
  return open;
}

// The ")" at parenthesis depth 0 from position from on (the one closing the
// call when from is inside its arguments), 0 when there is none.
Integer FindClosingParen(std::string_view masked, Integer from) {
  // In "f(a(b),c)" with from = 3, the "(" at 4 raises the depth to 1, the ")" at 6 lowers it
  // again, and the ")" at 9 is returned.
  Integer depth = 0;
  for (Integer p = std::max<Integer>(from, 1); p <= static_cast<Integer>(masked.size()); ++p) {
    const char c = masked[static_cast<std::size_t>(p - 1)];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) return p;
      --depth;
    }
  }
  return 0;
}

// The next ListSeparator at depth 0 from position from on, before limit; 0 when none.
Integer NextSeparator(std::string_view masked, Integer from, Integer limit) {
  // The search moves p to the separator it finds. One at or past limit belongs to the text after
  // the call and counts as none; a limit of 0 therefore gives 0.
  Integer p = from;
  Boolean found = false;
  FindTopLevelSeparator(masked, p, found);
  return found && p < limit ? p : 0;
}

// Argument count and positions of the call whose "(" is at open, after its
// arguments were rewritten.
void RescanCall(TNameContext& ctx, Integer open) {
  const std::string masked = MaskedQuotes(*ctx.Text);
  const Integer close = FindClosingParen(masked, open + 1);
  // One argument is assumed and each separator adds one. With no closing parenthesis, close is 0,
  // the loop does not run and LastArgument keeps its old value.
  Integer last = 0, count = 1;
  for (Integer p = NextSeparator(masked, open + 1, close); p != 0; p = NextSeparator(masked, p + 1, close)) {
    last = p;
    ++count;
  }
  ctx.OpenParenPos = open;
  ctx.ArgCount = count;
  ctx.CloseParenPos = close;
  ctx.LastCloseParenPos = close;
  ctx.LastSeparatorPos = last;
  const Integer from = last > 0 ? last : open;
  // The 1-based position of the separator, used as a 0-based offset, is the character after it.
  // The same shift is used for the substrings taken further down.
  if (close > from) ctx.LastArgument = ctx.Text->substr(static_cast<std::size_t>(from), static_cast<std::size_t>(close - from - 1));
}

void IntegralError(Integer errorNo, std::initializer_list<std::string_view> args = {}) {
  SetError(errorNo, args);
  ErrorHelpContext = IntegralHelpContext;
}

// The start value written as the third argument: a number, or a variable whose
// value an equation fixed. False when it is neither.
bool StartValue(std::string_view text, Extended& value) {
  if (text.empty()) return false;
  std::string t(text);
  // A leading minus may already have been turned into the translator's mark, which the number
  // parser would not get as a sign.
  if (t[0] == UnaryMinusMark) t[0] = '-';
  const char c = t[0];
  // The first character decides: such a text is parsed as a number and is not looked up as a
  // variable if that fails.
  if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == DecimalSeparator) return TryParseNumber(t, value);
  const Integer v = FindVariable(t);
  if (v <= 0 || CurrentBlock == nullptr || v >= static_cast<Integer>(CurrentBlock->Variable.size())) return false;
  const VariableHndl var = CurrentBlock->Variable[static_cast<std::size_t>(v)];
  if (var == nullptr || var->InUse != -1) return false;
  value = var->Value;
  return true;
}

// The column of the current Parametric table that holds variable varNo.
TDataLink* ParametricColumnOf(const TTableStore& store, Integer varNo) {
  // The store's own link list goes first; the list of the current table serves when that one is
  // empty.
  TDataLink* first = store.FirstDataLink;
  if (first == nullptr) {
    if (const MultipleTableRec* table = store.Table(store.MultipleTableID)) first = table->FirstLink;
  }
  for (TDataLink* link = first; link != nullptr; link = link->Next)
    if (link->VarNo == varNo) return link;
  return nullptr;
}

// term with every whole-word occurrence of index replaced by value.
std::string TermForIndex(const std::string& term, std::string_view index, Integer value,
                         const std::string& delimiters) {
  std::string out;
  out.reserve(term.size() + 8);
  const Integer n = static_cast<Integer>(term.size());
  // Tells IndexValueText whether the value lands inside square brackets. With index i, the i in
  // "x[i]" is replaced at depth 1, while the one in "pi" is not a whole word and stays.
  Integer subscriptDepth = 0;
  for (Integer p = 1; p <= n;) {
    if (IsWholeWordAt(index, term, p, delimiters)) {
      // The text is past the translator's first look: a sign is its mark.
      std::string valueText = IndexValueText(value, subscriptDepth > 0);
      std::replace(valueText.begin(), valueText.end(), '-', UnaryMinusMark);
      out += valueText;
      p += static_cast<Integer>(index.size());
    } else {
      const char c = term[static_cast<std::size_t>(p - 1)];
      if (c == '[') ++subscriptDepth;
      if (c == ']' && subscriptDepth > 0) --subscriptDepth;
      out += c;
      ++p;
    }
  }
  return out;
}

void FreeChunks(TextChunkRec* chunk) { FreeLinkedList(chunk); }

}  // namespace

// ---- INTEGRAL ---------------------------------------------------------------------------------

void CompileIntegral(TNameContext& ctx, Integer& subCode) {
  (void)subCode;  // every form keeps the entry's sub-code
  if (CurrentFunctionNo > 0) {
    IntegralError(IntegralInFunctionError);
    return;
  }
  EquationRecHndl eqn = CurrentEqnHndl;
  BlockRec* block = CurrentBlock;
  if (ctx.Text == nullptr || eqn == nullptr || block == nullptr) {
    SetError(StackError);
    return;
  }
  std::string& text = *ctx.Text;

  // In "Integral(f,x,0,1)" open is 9, sep1 11, sep2 13, sep3 15 and close 17. These positions are
  // used until the text is rewritten below, so nothing may edit it in between.
  const Integer open = CallOpenParen(ctx);
  const std::string masked = MaskedQuotes(text);
  const Integer close = open > 0 ? FindClosingParen(masked, open + 1) : 0;
  const Integer sep1 = close > 0 ? NextSeparator(masked, open + 1, close) : 0;
  if (sep1 == 0) {
    IntegralError(IntegralSyntaxError, {"Integral"});
    return;
  }
  Integer argCount = 2;
  Integer sep2 = NextSeparator(masked, sep1 + 1, close);
  Integer sep3 = sep2 > 0 ? NextSeparator(masked, sep2 + 1, close) : 0;
  if (sep2 > 0) {
    argCount = 3;
    // Starts at sep3, which brings the count to 4, and adds one for each further separator. Three
    // arguments, a start without an end, are refused below, as are six or more.
    for (Integer p = sep3; p != 0; p = NextSeparator(masked, p + 1, close)) ++argCount;
  }
  if (argCount != 2 && argCount != 4 && argCount != 5) {
    SetError(311);
    return;
  }

  // The integration variable.
  const Integer nameEnd = argCount == 2 ? close : sep2;
  const std::string name = text.substr(static_cast<std::size_t>(sep1), static_cast<std::size_t>(nameEnd - sep1 - 1));
  CheckVariableName(name);
  if (ErrorNo != 0 || name.empty()) {
    // The specific error of the name check is cleared so that the integral's own error and help
    // context are reported instead.
    ClearErrorState();
    IntegralError(IntegralVariableError);
    return;
  }
  const Integer varNo = FindOrAddVariable(name, EditorPositionOf(sep1 + 1), StatementStop);
  if (varNo <= 0 || varNo >= static_cast<Integer>(block->Variable.size()) ||
      block->Variable[static_cast<std::size_t>(varNo)] == nullptr) {
    // An error already set by FindOrAddVariable says more, so the general one is used only when
    // there is none.
    if (ErrorNo == 0) IntegralError(IntegralVariableError);
    return;
  }
  VariableHndl var = block->Variable[static_cast<std::size_t>(varNo)];
  if (var->InUse == -1) {
    SetError(IntegrationVariableFixedError, {name});
    return;
  }

  // The record, once the call names its variable (a call refused before
  // leaves no record behind for the grouping to meet).
  IntegralRecPtr rec = CreateIntegralRecord();
  if (eqn->FirstIntegral == nullptr) {
    eqn->FirstIntegral = rec;
    rec->Number = FirstIntegralNumber;
  } else {
    // Appending at the tail keeps the numbers rising along the list. The number is written into
    // the equation text below and so ties the call to its record.
    IntegralRecPtr last = eqn->FirstIntegral;
    while (last->next != nullptr) last = last->next;
    last->next = rec;
    rec->Number = last->Number + 1;
  }
  rec->VarNo = varNo;

  if (argCount == 2) {
    // Over the runs of the Parametric table.
    PrefixEquationTilde(eqn);
    rec->TableIntegral = true;
    rec->StepControl = false;
    rec->Group = 0;
    // Table integrals are accepted in the main block only, outside modules.
    if (CurrentModuleNo > 0 || block != MainBlock) {
      IntegralError(TableIntegralInModuleError);
      return;
    }
    if (const TTableStore* store = TableStores[TableKindParametric]) {
      TDataLink* link = ParametricColumnOf(*store, varNo);
      rec->TableLink = link;
      // Column 0 stands for a variable that has no column in the table; this is not an error here.
      rec->TableColumn = link != nullptr ? link->Column : 0;
    } else if (!TableRunInProgress) {
      IntegralError(NoParametricValuesError, {name});
      return;
    }
  } else {
    eqn->CallsFunction = true;
    rec->TableIntegral = false;
    // The record must be linked and hold its VarNo by now, because the grouping works from the
    // variable. Its result is read back from rec->Group.
    GroupIntegrals(block->NEqnIntegralVars);
    if (ErrorNo != 0) return;
    // The grouping numbered the record with the group of its variable; an
    // equation outside the block's chain (a detached one) has no group.
    const Integer group = rec->Group;
    IntegralGroupRec scratch;
    // A group outside 1 to MaxIntegralGroups gets the local scratch record, so the assignments
    // below need no further test and are simply dropped.
    IntegralGroupRec& info = group >= 1 && group <= MaxIntegralGroups ? block->IntegralInfo[group] : scratch;
    info.OtherBlock = block != MainBlock;

    Extended t0 = 0;
    const std::string startText =
        text.substr(static_cast<std::size_t>(sep2), static_cast<std::size_t>(sep3 - sep2 - 1));
    // A start that is neither a number nor a fixed variable leaves the guess as it was; that is no
    // error.
    if (StartValue(startText, t0)) var->Guess = t0;

    if (argCount == 4) {
      rec->StepControl = true;
      info.Automatic = true;
      // A positive fixed step overrides the automatic control: Fraction takes that step and
      // StepControl goes off again, though the group stays marked Automatic.
      if (IntegralStepInfo.IntegralFixedStep > 0) {
        info.Fraction = IntegralStepInfo.IntegralFixedStep;
        rec->StepControl = false;
      } else {
        info.Fraction = IntegralStepInfo.IntegralMinStep;
      }
    } else {
      rec->StepControl = false;
      info.Automatic = false;
      info.Fraction = GivenStepMark;
      info.Step = 0;
    }
    // Differs from the -1 that the check above and StartValue take as fixed by an equation.
    var->InUse = -3;
    RemoveVarRef(varNo);
  }

  MarkVariableInUse(varNo, name);

  // ",name" becomes ",varNo,number"; the automatic form gets its step mark.
  std::string replacement;
  replacement += ListSeparator;
  replacement += std::to_string(varNo);
  replacement += ListSeparator;
  replacement += std::to_string(rec->Number);
  const std::size_t from = static_cast<std::size_t>(sep1 - 1);
  const std::size_t length = static_cast<std::size_t>(nameEnd - sep1);
  text.replace(from, length, replacement);
  // With varNo 7 and a one-digit number, ",x" grows from two characters to four, so delta is 2 and
  // the closing parenthesis moves from 17 to 19 in the example above.
  Integer delta = static_cast<Integer>(replacement.size()) - static_cast<Integer>(length);
  if (argCount == 4) {
    const std::string step = std::string(1, ListSeparator) + AutomaticStepText;
    // The offset close + delta - 1 is the ")" after the replacement, so the step goes in just
    // before it, where a five-argument call has its own.
    text.insert(static_cast<std::size_t>(close + delta - 1), step);
    delta += static_cast<Integer>(step.size());
  }
  TextShift -= delta;  // later names keep their place in the Equations text
  // The edits moved the ")" and added arguments, so the context is stale: a two-argument call now
  // counts three.
  RescanCall(ctx, open);

  if (!TableRunInProgress) PrefixEquationTilde(eqn);
}

// ---- SUM and PRODUCT --------------------------------------------------------------------------

void SumProdError(Integer errorNo, std::string_view functionName) {
  // Keeps the first error, which is the one closest to the cause.
  if (ErrorNo != 0) return;
  SetError(errorNo, {functionName});
  ErrorHelpContext = EqualNoCase(functionName, "PRODUCT") ? ProductHelpContext : SumHelpContext;
}

// Reports through ErrorNo, so the caller has to test it afterwards. Case is ignored.
void CheckIndexNotDuplicateIndex(std::string_view indexName, std::string_view functionName) {
  for (const std::string& name : DuplicateIndexNames) {
    if (!EqualNoCase(name, indexName)) continue;
    const std::string where = std::string(functionName) + " function";
    SetError(IndexInUseError, {name, name, where});
    ErrorHelpContext = DuplicateHelpContext;
    return;
  }
}

void ReplaceLimitInEquationText(std::string_view limitText, Integer value) {
  EquationRecHndl eqn = CurrentEqnHndl;
  if (eqn == nullptr || limitText.empty()) return;
  const std::string valueText = std::to_string(value);
  // A single digit or a limit already written as its value needs no change, and the equation is
  // left untouched.
  if ((limitText.size() == 1 && limitText[0] >= '0' && limitText[0] <= '9') || limitText == valueText) return;
  const std::string delimiters = WordDelimiters();
  const std::string& old = eqn->PEqn;
  std::string updated;
  bool replaced = false;
  const Integer n = static_cast<Integer>(old.size());
  for (Integer p = 1; p <= n;) {
    // Covers the whole equation text, not just the call. With N equal to 5, "i=1,N" becomes
    // "i=1,5", while the N in "Nu" stays.
    if (IsWholeWordAt(limitText, old, p, delimiters)) {
      updated += valueText;
      p += static_cast<Integer>(limitText.size());
      replaced = true;
    } else {
      updated += old[static_cast<std::size_t>(p - 1)];
      ++p;
    }
  }
  if (replaced) eqn->PEqn = updated;
  PrefixEquationTilde(eqn);
}

// joiner is '*' for PRODUCT and otherwise makes a SUM. For "SUM(a,i=1,3)+b" the text shrinks to
// "SUM(" and a chunk byte; the pieces are "(a)+", "(a)+" and "(a)" followed by the separator, two
// end bytes and ")+b".
void ExpandSumProduct(char joiner, TNameContext& ctx) {
  const std::string functionName = joiner == '*' ? "PRODUCT" : "SUM";
  if (ctx.Text == nullptr) {
    SetError(StackError);
    return;
  }
  std::string& text = *ctx.Text;
  const Integer open = CallOpenParen(ctx);
  const std::string masked = MaskedQuotes(text);
  const Integer close = open > 0 ? FindClosingParen(masked, open + 1) : 0;
  const Integer separator = close > 0 ? NextSeparator(masked, open + 1, close) : 0;
  if (separator == 0) {
    SumProdError(NotIndexFormError, functionName);
    return;
  }
  const std::string term =
      text.substr(static_cast<std::size_t>(open), static_cast<std::size_t>(separator - open - 1));
  if (term.empty()) {  // the pieces would join operators without operands
    SumProdError(IntegralSyntaxError, functionName);
    return;
  }
  // "i=first,last" between the separator and the ")".
  const std::string indexPart =
      text.substr(static_cast<std::size_t>(separator), static_cast<std::size_t>(close - separator - 1));
  const std::size_t equal = indexPart.find('=');
  if (equal == npos || equal == 0) {
    SumProdError(NotIndexFormError, functionName);
    return;
  }
  const std::string indexName = AsciiUpperText(indexPart.substr(0, equal));
  CheckIndexNotDuplicateIndex(indexName, functionName);
  if (ErrorNo != 0) return;
  const std::string limits = indexPart.substr(equal + 1);
  // The limit lies one past the end, since NextSeparator excludes the limit itself; a separator in
  // the last place is still found.
  const Integer limitSeparator = NextSeparator(MaskedQuotes(limits), 1, static_cast<Integer>(limits.size()) + 1);
  if (limitSeparator == 0) {
    SumProdError(NotIndexFormError, functionName);
    return;
  }
  const std::string firstS = limits.substr(0, static_cast<std::size_t>(limitSeparator - 1));
  const std::string lastS = limits.substr(static_cast<std::size_t>(limitSeparator));

  Integer lower = 1;
  if (!DetachedExpression) {
    lower = EvaluateLoopLimit(firstS, functionName);
    if (ErrorNo != 0) return;
    ReplaceLimitInEquationText(firstS, lower);
  }
  // Stays for a detached expression whose upper limit is not evaluated; with lower at 1 that gives
  // two pieces.
  Integer upper = 2;
  if (!DetachedExpression || ((FillingTableColumn || MacroRunning) && !CompilingWrittenForm)) {
    upper = EvaluateLoopLimit(lastS, functionName);
    if (ErrorNo != 0) return;
    ReplaceLimitInEquationText(lastS, upper);
  }

  // Keeps the limits as they were written, such as N, although the equation text may now show
  // their values.
  auto* info = new SumProdInfoRec;
  info->Term = term;
  info->FirstS = firstS;
  info->LastS = lastS;
  info->Index = LowerText(indexName);
  if (CurrentEqnHndl != nullptr) {
    SumProdInfoRecHndl* tail = &CurrentEqnHndl->EditExtras().FirstSumProdInfo;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = info;
  } else {
    // Without a current equation no list would own the record.
    delete info;
  }

  // There is one chain for waiting pieces. Storing a second one over it would lose the rest of the
  // expansion still being read.
  if (FirstSavedChunk != nullptr) {
    SumProdError(NestedSumProductError, functionName);
    return;
  }
  // Equal limits are valid and give a single piece, which then also carries the rest of the
  // equation.
  if (upper < lower) {
    SetError(LimitOrderError);
    ErrorHelpContext = joiner == '*' ? ProductHelpContext : SumHelpContext;
    return;
  }
  // Widened before subtracting, because limits far apart with opposite signs could overflow
  // Integer. Limits 2 and 5 give 4 terms.
  if (static_cast<std::int64_t>(upper) - lower + 1 > MaxSumProductTerms) {
    SetError(OutOfMemoryError);
    return;
  }

  // One piece per index value; the last carries the rest of the equation.
  const std::string delimiters = WordDelimiters();
  TextChunkRec* head = nullptr;
  TextChunkRec** tail = &head;
  try {
    for (Integer k = lower; k <= upper; ++k) {
      // Linked into the chain before its text is built, so that if the text runs out of memory the
      // handler still reaches this piece through head.
      auto* chunk = new TextChunkRec;
      *tail = chunk;
      tail = &chunk->next;
      // Bracketed: a term of its own operators (1 - 1/m^2, a < b) must not
      // bind with its neighbours through the joiner.
      chunk->Text = '(' + TermForIndex(term, indexName, k, delimiters) + ')';
      if (k < upper) {
        chunk->Text += joiner;
        chunk->Text += NextChunkByte;
      } else {
        chunk->Text += ListSeparator;
        chunk->Text += SumProdEndByte;
        chunk->Text += SumProdEndByte;
        // Starts at the call's own ")" and takes everything after it.
        chunk->Text += text.substr(static_cast<std::size_t>(close - 1));
      }
    }
  } catch (const std::bad_alloc&) {
    FreeChunks(head);
    SetError(OutOfMemoryError);
    return;
  }
  FirstSavedChunk = head;

  // Must come after the loop, because the last piece copies the end of this text. Keeps the name
  // and the "(".
  text.resize(static_cast<std::size_t>(open));
  text += NextChunkByte;
  // The call's ")" and its separators now come with the pieces.
  ctx.CloseParenPos = 0;
  ctx.LastCloseParenPos = 0;
  ctx.LastSeparatorPos = 0;
}
