// Statements of functions, procedures, subprograms and modules as formatted
// lines. The compiler turned IF, ELSE, END IF, REPEAT and UNTIL into labels and
// jumps; the labels tell the lines back: 1..30000 user labels, 30001..31999
// IF structures (odd: ELSE or the end of an IF without ELSE, even: END IF),
// 32000 and above REPEAT.
#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "core/MessageTable.h"
#include "core/DisplayNames.h"
#include "core/ExternalRoutines.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "reports/formatted/FormattedBuilder.h"

namespace {

constexpr Integer LastUserLabel = 30000;
constexpr Integer FirstRepeatLabel = 32000;
constexpr Integer HiddenLabel = 99999;

// The integer an operand chain shows (its first visible item's text); false
// when it is not a number.
bool ChainInteger(const SItemRec* chain, Integer& value) {
  // Items with a negative Size are skipped. Leading blanks are allowed, but the number must reach
  // the end of the text: "12" gives 12, while "12a", an empty text, a null chain or a value too
  // large for Integer gives false.
  const SItemRec* p = chain;
  while (p && p->Size < 0) p = p->next;
  if (!p) return false;
  std::string s;
  for (char c : p->S) s += c == FmtChar(FmtMark::Minus) ? '-' : c;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  while (b < e && *b == ' ') ++b;
  const auto r = std::from_chars(b, e, value);
  return r.ec == std::errc() && r.ptr == e;
}

// Unlike ChainInteger, this also passes over items of size 0, and it stops at the last item when
// none is visible, so only a null chain gives null.
const SItemRec* FirstVisible(const SItemRec* chain) {
  const SItemRec* p = chain;
  while (p && p->Size <= 0 && p->next) p = p->next;
  return p;
}

// A test is an UNTIL when its THEN part jumps to a REPEAT label. The label comes from the linked
// target equation if there is one, otherwise from the postfix code, where it directly follows
// CodeGoto.
bool IsUntilTest(const EquationRec& q) {
  const EquationRec* then = q.Extras().TestHndl ? q.Extras().TestHndl->ThenEqnHndl : nullptr;
  if (!then) return false;
  if (then->Extras().GoToHndl) return then->Extras().GoToHndl->Extras().EqnLabel > FirstRepeatLabel;
  return then->NPols >= 2 && then->PolArray.size() >= 2 && then->PolArray[0] == CodeGoto &&
         then->PolArray[1] > FirstRepeatLabel;
}

}  // namespace

SItemRec* TFormatBuilder::StatementLine(std::string_view word, Integer indent, Boolean isIfOrElse) {
  SItemRec* item = NewItem(word, FontSize(), fstPlain);
  item->IFIndent = std::max<Integer>(0, indent);
  item->IsIForELSE = isIfOrElse;
  return item;
}

// The opening line is indented before DuplicateDepth grows and the End line after it shrinks, so
// both stand at the same place. A Duplicate inside another is written at depth 1 and raises it to
// 2; its End gets LineNo -2, lowers the depth to 1 and is written there.
SItemRec* TFormatBuilder::FormatDuplicateLine(EquationRec& eqn) {
  SItemRec* result = nullptr;
  const Integer indentStep = settings_.IndentIf;
  if (eqn.DuplicateInd == 1) {
    std::string text = "Duplicate ";
    const LoopIndexRec* index = eqn.Extras().LoopEqnInfo ? eqn.Extras().LoopEqnInfo->LoopIndexInfo : nullptr;
    if (index)
      text += index->LoopVar.str() + "=" + index->LowLoopS.str() + ListSeparator + index->HighLoopS.str();
    result = StatementLine(text, (state_.IfDepth + state_.DuplicateDepth) * indentStep, true);
    ++state_.DuplicateDepth;
    eqn.LineNo = -1;
  } else if (eqn.DuplicateInd == 2) {
    eqn.LineNo = -state_.DuplicateDepth;
    if (state_.DuplicateDepth > 0) --state_.DuplicateDepth;
    result = StatementLine("End", (state_.IfDepth + state_.DuplicateDepth) * indentStep, false);
  } else {
    eqn.LineNo = -1;
  }
  if (!state_.DidInvalidate) {
    state_.DidInvalidate = true;
    state_.InvalidateRequested = true;
  }
  return result;
}

// Returns true when the label accounts for the whole line (result stays null for hidden ones) and
// false when it makes no line of its own. IF and REPEAT share IfDepth, so each level opened must
// be closed once. For a plain IF with ELSE, MakeJump(30002) at the end of THEN sets
// PendingElseLabel, label 30001 shows Else, and label 30002 clears the mark and shows EndIf.
bool TFormatBuilder::HandleLabel(EquationRec& eqn, SItemRec*& result) {
  result = nullptr;
  const Integer label = eqn.Extras().EqnLabel;
  const Integer step = settings_.IndentIf;
  if (label <= 0) return false;
  // HiddenLabel lies above FirstRepeatLabel, so without this early test it would show a Repeat
  // line and deepen the indent.
  if (label == HiddenLabel || label == ReturnLabel) return true;
  if (label <= LastUserLabel) {
    (void)Push(NewItem(std::to_string(label) + ":", FontSize(), fstLabel));
    return false;
  }
  if (label >= FirstRepeatLabel) {
    result = StatementLine("Repeat", (state_.IfDepth + state_.DuplicateDepth) * step, true);
    ++state_.IfDepth;
    return true;
  }
  if (label == state_.PendingElseLabel) state_.PendingElseLabel = 0;
  if (label % 2 == 0 && state_.IfDepth > 0) {
    --state_.IfDepth;
    result = StatementLine("EndIf", (state_.IfDepth + state_.DuplicateDepth) * step, true);
    return true;
  }
  // Else stands half a step left of the branch lines: at IfDepth 1, a step of 20 and no Duplicate
  // it gets 20 - 10 = 10.
  if (state_.PendingElseLabel != 0) {
    result = StatementLine("Else", (state_.IfDepth + state_.DuplicateDepth) * step - step / 2, true);
    return true;
  }
  // No jump is pending, so an odd label here ends an IF without ELSE: the depth falls and no line
  // is shown.
  if (state_.IfDepth > 0) --state_.IfDepth;
  return false;
}

void TFormatBuilder::MakeJump(Integer label) {
  if (label > LastUserLabel) {
    // A generated jump shows nothing; the one that ends a THEN branch announces
    // the ELSE.
    if (label <= FirstRepeatLabel) state_.PendingElseLabel = label;
    return;
  }
  if (label < 1) {
    SetError(SyntaxError9);
    return;
  }
  SItemRec* word = NewItem("GoTo", FontSize(), fstPlain);
  SItemRec* number = NewItem(std::to_string(label), FontSize(), fstLabel);
  ShiftChainH(number, word->Box.Right + 6 * UnitX() - number->Box.Left);
  Align(word, number);
  word->next = number;
  (void)Push(EnsureGroupHeader(word));
}

// The top operand is dropped unread; the one below is the condition. The word takes the
// condition's left edge and the condition moves right by the word's width. IF deepens IfDepth and
// adds Then, while UNTIL gives back the level its Repeat label added.
void TFormatBuilder::MakeIfStatement() {
  if (LacksOperands(2)) return;
  DisposeFormatEqn(stack_.Pop());
  SItemRec* cond = stack_.Pop();
  const bool until = IsUntilTest(*eqn_);
  if (until && state_.IfDepth > 0) --state_.IfDepth;
  SItemRec* word = NewItem(until ? "Until " : "If  ", FontSize(), fstPlain);
  const SItemBox cb = ChainUnionBox(cond);
  Align(cond, word);
  word->Box.Left = cb.Left;
  word->Box.Right = cb.Left + word->Width;
  ShiftChainH(cond, word->Box.Right - cb.Left);
  if (!until) {
    ++state_.IfDepth;
    SItemRec* then = NewItem("  Then", FontSize(), fstPlain);
    const Integer x = ChainUnionBox(cond).Right;
    then->Box.Left = x;
    then->Box.Right = x + then->Width;
    Align(cond, then);
    AppendItemChain(cond, then);
  }
  word->next = cond;
  SItemRec* line = EnsureGroupHeader(word);
  if (!until) line->IsIForELSE = true;
  (void)Push(line);
}

// The stack holds the code, the left side and the right side, the last on top. Removing the code
// first makes the sides Peek(1) and Peek(0). Code 3 joins them with " > "; a code outside 1 to 8
// sets the error and leaves both sides on the stack.
void TFormatBuilder::MakeCondition() {
  if (LacksOperands(3, BooleanOperatorError)) return;
  Integer code = 0;
  SItemRec* codeChain = stack_.Remove(stack_.Depth() - 2);
  const bool isNumber = ChainInteger(codeChain, code);
  DisposeFormatEqn(codeChain);
  // The compiler tests the negated condition (IFNOT ... GOTO): each code shows
  // the relation the user wrote.
  static constexpr const char* kShown[] = {"", " >= ", " <= ", " > ", " < ", " <> ", " = ", " or ", " and "};
  if (!isNumber || code < 1 || code > 8) {
    SetError(BooleanOperatorError);
    return;
  }
  SItemRec* left = stack_.Peek(1);
  SItemRec* right = stack_.Peek(0);
  SItemRec* op = NewItem(kShown[code], FontSize(), fstPlain);
  const Integer x = ChainUnionBox(left).Right;
  op->Box.Left = x;
  op->Box.Right = x + op->Width;
  Align(left, op);
  ShiftChainH(right, op->Box.Right - ChainUnionBox(right).Left);
  Align(op, right);
  (void)stack_.Pop();
  (void)stack_.Pop();
  AppendItemChain(left, op);
  op->next = right;
  (void)Push(Parenthesize(EnsureGroupHeader(left)));
}

// ---- calls with outputs ----

void TFormatBuilder::MakeProcedureCall(std::string_view name, Integer nIn, Integer nOut) {
  // Each output has its own equation, and the number k on top of the stack tells which one this
  // is. With nOut 3, the equations for k 1 and 2 store their name and end the walk; the one for k
  // 3 pushes the names in order and builds the call.
  if (LacksOperands(1)) return;
  nOut = std::clamp<Integer>(nOut, 1, MaxOutNames);
  Integer k = 0;
  if (!ChainInteger(stack_.Peek(), k)) {
    SetError(SyntaxError9);
    return;
  }
  if (settings_.SingleEquation) k = nOut;
  if (state_.OutName.size() < static_cast<std::size_t>(MaxOutNames) + 1)
    state_.OutName.resize(static_cast<std::size_t>(MaxOutNames) + 1);

  // The output's name is the equation text before the first '='; without one the question marks
  // stay. With subscripts shown, "X[1]" becomes "X_1" plus the subscript end mark.
  std::string out = "????";
  const std::string& text = eqn_->PEqn;
  const std::size_t eq = text.find('=');
  if (eq != std::string::npos) {
    out = text.substr(0, eq);
    if (!out.empty() && out[0] == '~') out.erase(0, 1);
    if (settings_.ShowSubscripts)
      for (char& c : out) {
        if (c == '[') c = '_';
        else if (c == ']') c = FmtChar(FmtMark::SubscriptEnd);
      }
    if (out.size() > MaxItemText) out.resize(MaxItemText);
  }
  // The last slot is kept for "...", which stands for the outputs from number MaxOutNames on.
  if (k >= 1 && k < MaxOutNames) state_.OutName[static_cast<std::size_t>(k)] = out;
  else if (k >= MaxOutNames || k < 1) state_.OutName[static_cast<std::size_t>(MaxOutNames)] = "...";

  if (k < nOut) {
    stack_.Clear();
    EndWalk();
    return;
  }
  DisposeFormatEqn(stack_.Pop());
  for (Integer i = 1; i <= nOut && !Failed(); ++i) {
    std::string shown = state_.OutName[static_cast<std::size_t>(i)];
    Boolean greek = false;
    if (settings_.ShowSubscripts) FormatNameForDisplay(shown, static_cast<int>(MaxItemText), greek);
    (void)Push(NewItem(shown, FontSize(), greek ? fstSymbol : fstPlain));
  }
  if (Failed()) return;
  MakeFunctionCall(name, "", std::max<Integer>(0, nIn), true, nOut);
}

namespace {

// Copies one item, not the chain. The copied next still points into the original chain, so it must
// be cleared before the copy is kept on its own.
SItemRec* CopyOfOutput(const SItemRec* chain) {
  const SItemRec* p = FirstVisible(chain);
  if (!p) return nullptr;
  auto* copy = new SItemRec(*p);
  copy->next = nullptr;
  return copy;
}

// The block the CALL of the equation names; nullptr when there is none.
const BlockRec* CalledBlock(const EquationRec& e) {
  // The block number may be negative, hence abs. A number past the end of BlockList gives null,
  // which callers report as a syntax error.
  const Integer blockNo = std::abs(e.CallBlockNo);
  return blockNo < static_cast<Integer>(BlockList.size()) ? BlockList[static_cast<std::size_t>(blockNo)] : nullptr;
}

}  // namespace

// Gathers outputs over several equations like MakeProcedureCall, but as items copied from the
// bottom of the stack. For two outputs, k 1 empties BlockOuts, stores its item and ends the walk;
// k 2 adds the second, pushes both and builds the call.
void TFormatBuilder::MakeBlockCall() {
  if (LacksOperands(2)) return;
  const BlockRec* called = CalledBlock(*eqn_);
  if (!called) {
    SetError(SyntaxError9);
    return;
  }
  Integer k = 0;
  if (!ChainInteger(stack_.Peek(), k)) {
    SetError(SyntaxError9);
    return;
  }
  const Integer nOuts = called->NOuts;
  if (settings_.SingleEquation) {
    k = nOuts;
    state_.BlockOuts.clear();
    state_.HaveBlockOuts = true;
  }
  if (k == 1 || !state_.HaveBlockOuts) {
    state_.BlockOuts.clear();
    state_.HaveBlockOuts = true;
  }
  if (state_.BlockOuts.size() < static_cast<std::size_t>(MaxOutNames))
    state_.BlockOuts.emplace_back(CopyOfOutput(stack_.At(1)));
  if (k < nOuts) {
    stack_.Clear();
    EndWalk();
    return;
  }
  DisposeFormatEqn(stack_.Pop());
  for (ItemChain& out : state_.BlockOuts)
    if (!Push(out ? CopyChain(out.get()) : NewItem("????", FontSize(), fstPlain))) break;
  // The count passed on is that of the collected items, which can be below NOuts. The list is
  // emptied before the Failed test so that an error leaves nothing behind for the next call.
  const Integer nCollected = static_cast<Integer>(state_.BlockOuts.size());
  state_.BlockOuts.clear();
  state_.HaveBlockOuts = false;
  if (Failed()) return;
  MakeFunctionCall(called->Name.view(), "", called->NIns, called->HasColon, nCollected);
}

// From the top down the stack holds k, the procedure number, the output count and the input count;
// all four are read before the stack changes. Outputs are gathered as in MakeBlockCall, but here a
// k of 1 or less is what empties the list.
void TFormatBuilder::MakeExternalProcedureCall() {
  if (LacksOperands(5)) return;
  Integer nIn = 0, nOut = 0, procNo = 0, k = 0;
  if (!ChainInteger(stack_.Peek(3), nIn) || !ChainInteger(stack_.Peek(2), nOut) ||
      !ChainInteger(stack_.Peek(1), procNo) || !ChainInteger(stack_.Peek(0), k) || nIn < 0 || nOut < 0) {
    SetError(SyntaxError9);
    return;
  }
  if (settings_.SingleEquation) k = nOut;
  if (k <= 1) state_.ExternalOuts.clear();
  if (state_.ExternalOuts.size() < static_cast<std::size_t>(MaxOutNames))
    state_.ExternalOuts.emplace_back(CopyOfOutput(stack_.At(1)));
  if (k < nOut) {
    stack_.Clear();
    EndWalk();
    return;
  }
  stack_.Drop(4);
  for (ItemChain& out : state_.ExternalOuts)
    if (!Push(out ? CopyChain(out.get()) : NewItem("????", FontSize(), fstPlain))) break;
  const Integer nCollected = static_cast<Integer>(state_.ExternalOuts.size());
  state_.ExternalOuts.clear();
  if (Failed()) return;
  std::string name = ExternalProcedureNameAt(procNo);
  if (name.empty()) name = "????";
  MakeFunctionCall(name, "", nIn, true, nCollected);
}

// From the bottom up the operands are the function's number, a string argument, the other
// arguments and a count that includes the string. Hence nArgs is count - 1, and nArgs + 3 operands
// are needed.
void TFormatBuilder::MakeExternalFunctionCall() {
  if (LacksOperands(1)) return;
  Integer count = 0;
  if (!ChainInteger(stack_.Peek(), count) || count < 1) {
    SetError(SyntaxError9);
    return;
  }
  const Integer nArgs = count - 1;
  if (LacksOperands(nArgs + 3)) return;
  DisposeFormatEqn(stack_.Pop());
  // The cursor moves one record per call, so skipping or repeating this step would pair later
  // calls with the wrong argument codes.
  FunctionRefHndl ref = FuncRefCursor;
  if (FuncRefCursor) FuncRefCursor = FuncRefCursor->next;

  // The arguments joined, each after its separator.
  const Integer base = stack_.Depth() - nArgs + 1;
  SItemRec* list = nArgs > 0 ? stack_.At(base) : nullptr;
  for (Integer i = 0; i < nArgs; ++i) {
    SItemRec* arg = stack_.At(base + i);
    const Integer code = ref && i < ref->NArgs && static_cast<std::size_t>(i) < ref->ArgArray.size()
                             ? ref->ArgArray[static_cast<std::size_t>(i)]
                             : 0;
    FixArrayDotDot(const_cast<SItemRec*>(FirstVisible(arg)), code);
    if (i == 0) continue;
    bool separate = true;
    // A separator is written only while this or a later argument has a code of 0 or more. With
    // codes 0, 0, -1 the second argument gets one and the third an empty item, which is still a
    // break point.
    if (ref && ref->NArgs > 0) {
      separate = false;
      for (Integer j = i; j < ref->NArgs && static_cast<std::size_t>(j) < ref->ArgArray.size(); ++j)
        if (ref->ArgArray[static_cast<std::size_t>(j)] >= 0) {
          separate = true;
          break;
        }
    }
    SItemRec* sep = NewItem(separate ? std::string(1, ListSeparator) + " " : std::string(), FontSize(), fstPlain);
    sep->SpecialChar = fsBreak;
    const Integer x = ChainUnionBox(list).Right + UnitX();
    sep->Box.Left = x;
    sep->Box.Right = x + sep->Width;
    Align(list, sep);
    ShiftChainH(arg, sep->Box.Right + UnitX() - ChainUnionBox(arg).Left);
    Align(sep, arg);
    AppendItemChain(list, sep);
    sep->next = arg;
    stack_.At(base + i) = nullptr;
  }
  // The arguments are now linked into list, so their stack entries are nulled before popping;
  // otherwise the stack would still refer to the same items.
  if (nArgs > 0) stack_.At(base) = nullptr;
  while (stack_.Depth() >= base && nArgs > 0) (void)stack_.Pop();

  // The string argument, then the function's number.
  SItemRec* strChain = stack_.Pop();
  std::string prefix;
  Integer strNo = 0;
  const SItemRec* sv = FirstVisible(strChain);
  // A number above 0 is looked up in the string pool and quoted, and 0 shows nothing. A name
  // ending in '$' is shown as it stands.
  if (ChainInteger(strChain, strNo)) {
    if (strNo > 0) prefix = "'" + PooledString(strNo) + "'" + ListSeparator + " ";
  } else if (sv && !sv->S.empty() && sv->S.back() == '$') {
    prefix = sv->S + ListSeparator + " ";
  }
  DisposeFormatEqn(strChain);
  Integer funcNo = 0;
  SItemRec* numberChain = stack_.Pop();
  const bool known = ChainInteger(numberChain, funcNo);
  DisposeFormatEqn(numberChain);
  std::string name = known ? ExternalFunctionNameOf(funcNo) : std::string();
  if (name.empty()) name = "????";

  if (!prefix.empty()) {
    SItemRec* pre = NewItem(prefix, FontSize(), fstPlain);
    if (list) {
      Align(list, pre);
      pre->Box.Left = ChainUnionBox(list).Left;
      pre->Box.Right = pre->Box.Left + pre->Width;
      ShiftChainH(list, pre->Width);
    }
    pre->next = list;
    list = pre;
  }
  // With neither string nor arguments, an empty item gives Parenthesize something to enclose.
  if (!list) list = NewItem("", FontSize(), fstPlain);
  list = Parenthesize(EnsureGroupHeader(list));
  SItemRec* nameItem = NewItem(name, FontSize(), fstBold);
  Align(list, nameItem);
  nameItem->Box.Left = ChainUnionBox(list).Left;
  nameItem->Box.Right = nameItem->Box.Left + nameItem->Width;
  ShiftChainH(list, nameItem->Box.Right + 2 - ChainUnionBox(list).Left);
  nameItem->next = list;
  (void)Push(EnsureGroupHeader(nameItem));
}

// Unlike MakeBlockCall, this gathers no outputs and hands NOuts to MakeFunctionCall negated.
void TFormatBuilder::MakeCallFrame() {
  const BlockRec* called = CalledBlock(*eqn_);
  if (!called) {
    SetError(SyntaxError9);
    return;
  }
  MakeFunctionCall(called->Name.view(), "", called->NIns, called->HasColon, -called->NOuts);
}

// The word takes the left edge of the name's chain, which moves right by the word's width. Without
// a name the bare word is returned and dropLeftSide_ is left alone.
SItemRec* TFormatBuilder::PrefixCallWord(SItemRec* nameItem) {
  SItemRec* word = NewItem("Call  ", FontSize(), fstPlain);
  if (!nameItem) return word;
  Align(nameItem, word);
  const Integer left = ChainUnionBox(nameItem).Left;
  word->Box.Left = left;
  word->Box.Right = left + word->Width;
  ShiftChainH(nameItem, word->Width);
  word->next = nameItem;
  dropLeftSide_ = true;
  return word;
}

// The lambda keeps a running x and a tail pointer, so each item starts where the last one ended.
// Variable i with limits 1 and 3 reads "for i = 1  to  3"; further indexes follow a list
// separator, and those without didInsert are skipped.
void TFormatBuilder::AddLoopSuffix(SItemRec* chain, const EquationRec& loopEqn) {
  if (!chain || !loopEqn.Extras().LoopEqnInfo) return;
  Integer x = ChainUnionBox(chain).Right;
  SItemRec* head = nullptr;
  SItemRec* tail = nullptr;
  auto add = [&](std::string_view text, bool inDuplicate, bool breakMark, bool measureAsIs) {
    SItemRec* item = NewItem(text, FontSize(), fstPlain);
    if (measureAsIs) {
      SelectFont(item->Size, item->Style);
      item->Width = StringWidth(text);
    }
    item->IsinDuplicate = inDuplicate;
    if (breakMark) item->SpecialChar = fsBreak;
    item->Box.Left = x;
    item->Box.Right = x + item->Width;
    x = item->Box.Right;
    if (tail) tail->next = item;
    else head = item;
    tail = item;
  };
  add("        ", true, false, false);
  bool first = true;
  for (const LoopIndexRec* index = loopEqn.Extras().LoopEqnInfo->LoopIndexInfo; index; index = index->next) {
    if (!index->didInsert) continue;
    add(first ? std::string("for ") : std::string(1, ListSeparator), true, true, false);
    first = false;
    add(" " + index->LoopVar.str(), true, false, false);
    add(" = ", false, false, false);
    add(index->LowLoopS.str() + "  to  ", true, false, true);
    add(index->HighLoopS.str(), true, false, true);
  }
  Align(chain, head);
  AppendItemChain(chain, head);
  // A header's box must also cover the suffix, so it is rebuilt from the items behind it.
  if (chain->Size < 0) chain->Box = ChainUnionBox(chain->next);
}
