// The arithmetic operators as formatted items: operator signs with their
// spacing and break marks, the brackets the compiled code no longer has,
// fractions and inline slashes, negation and raised exponents.
#include <algorithm>
#include <cstdlib>

#include "core/MessageTable.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "reports/formatted/FormattedBuilder.h"

namespace {

// Round brackets are recognized by their text, the tall and other drawn ones by SpecialChar,
// because those carry no "(" to compare. The depth counters below rely on both kinds pairing up.
bool IsOpenBracket(const SItemRec* p) {
  return p->S == "(" || p->SpecialChar == fsTallLeft || p->SpecialChar == fsOtherLeft;
}
bool IsCloseBracket(const SItemRec* p) {
  return p->S == ")" || p->SpecialChar == fsTallRight || p->SpecialChar == fsOtherRight;
}

// Left edge and width of a chain as drawn.
Integer ChainLeft(const SItemRec* chain) { return ChainUnionBox(chain).Left; }
// GetWidth serves as a right edge here, so the left edge is subtracted; a chain shifted to start
// at 30 with its right edge at 75 is 45 wide. The clamp keeps a blank chain from going negative.
Integer ChainWidth(const SItemRec* chain) { return std::max<Integer>(0, GetWidth(chain) - ChainLeft(chain)); }

Integer MaxBottom(const SItemRec* chain) {
  Integer b = chain ? chain->Box.Bottom : 0;
  for (const SItemRec* p = chain; p; p = p->next) b = std::max(b, p->Box.Bottom);
  return b;
}

// The chain must be one item with no header in front, so a digit wrapped in a group does not
// count.
bool IsOneDigit(const SItemRec* chain) {
  return chain && !chain->next && chain->S.size() == 1 && chain->S[0] >= '0' && chain->S[0] <= '9';
}

}  // namespace

// ---- bracket tests ----

bool TFormatBuilder::NeedsOperandParens(const SItemRec* chain) {
  // A plus or minus at any depth asks for brackets, but a group that opened before any operator
  // cancels the request when it closes at depth 0. So (a+b) needs none, (a+b)+c does because the
  // second plus sets the result again, and a+(b) does because its group opened after an operator.
  Integer depth = 0;
  bool result = false, operatorSeen = false, groupFirst = false;
  for (const SItemRec* p = chain; p; p = p->next) {
    if (p->Operator == foPlus || p->Operator == foMinus) {
      result = true;
      operatorSeen = true;
    }
    if (IsOpenBracket(p)) {
      ++depth;
      if (!operatorSeen) groupFirst = true;
    } else if (IsCloseBracket(p)) {
      --depth;
      if (depth == 0 && groupFirst) result = false;
      if (depth == 0) groupFirst = false;
    }
  }
  return result;
}

// Stricter than NeedsOperandParens: any operator outside brackets counts, products and fraction
// bars included, so both a·b and a+b are bracketed. The two raised marks are skipped, as they only
// delimit an exponent already drawn.
bool TFormatBuilder::NeedsExponentParens(const SItemRec* chain) {
  Integer depth = 0;
  for (const SItemRec* p = chain; p; p = p->next) {
    if (IsOpenBracket(p)) ++depth;
    else if (IsCloseBracket(p)) --depth;
    else if (depth == 0 && p->Operator != foNone && p->Operator != foRaisedFirst && p->Operator != foRaisedLast)
      return true;
  }
  return false;
}

// True for sin(x), false for sin(x)+1, since an operator outside the brackets means the name does
// not govern the whole chain. Raised marks count as operators here, so a sine that already carries
// the exponent 2 is no longer taken as a plain application.
bool TFormatBuilder::IsFunctionApplication(const SItemRec* chain) {
  const SItemRec* q = chain;
  while (q && q->Size < 0) q = q->next;
  if (!q || !q->UnaryFunction) return false;
  Integer depth = 0;
  for (const SItemRec* p = q->next; p; p = p->next) {
    if (IsOpenBracket(p)) ++depth;
    else if (IsCloseBracket(p)) --depth;
    else if (depth == 0 && p->Operator != foNone) return false;
  }
  return true;
}

// ---- binary operations ----

void TFormatBuilder::MakeBinaryOperation(Integer code) {
  if (LacksOperands(2)) return;
  // While the equation has a test attached, the equals code closes a condition and is drawn as an
  // IF statement.
  if (code == OpEquals && eqn_->Extras().TestHndl) {
    MakeIfStatement();
    return;
  }
  SItemRec* L = stack_.Peek(1);
  SItemRec* R = stack_.Peek(0);
  Integer x = GetWidth(L) + UnitX();

  SItemRec* op = nullptr;
  switch (code) {
    case OpSeparator:
      op = NewItem(std::string(1, ListSeparator) + " ", FontSize(), fstPlain);
      break;
    case OpAdd:
      op = NewItem(" + ", FontSize(), fstPlain);
      op->SpecialChar = fsBreak;
      op->Width += UnitX();
      break;
    case OpSubtract:
      op = NewItem(std::string{' ', FmtChar(FmtMark::Minus), ' '}, FontSize(), fstPlain);
      op->SpecialChar = fsBreak;
      op->Width += 3 * UnitX();
      // Only the right operand can change meaning: a-(b+c) needs brackets, while (a+b)-c reads the
      // same without them.
      if (NeedsOperandParens(R)) R = Parenthesize(R);
      break;
    case OpEquals:
      // An assignment inside a function body shows ":=", an equation shows "=".
      op = NewItem(openFunction_ > 0 ? " := " : "  =  ", FontSize(), fstPlain);
      break;
    case OpMultiply:
      op = NewItem(std::string{' ', FmtChar(FmtMark::MiddleDot), ' '}, FontSize(), fstPlain);
      op->SpecialChar = fsBreak;
      op->Width += UnitX();
      if (NeedsOperandParens(L)) L = Parenthesize(L);
      if (NeedsOperandParens(R)) R = Parenthesize(R);
      // Measured again because L may just have gained brackets. It also drops the extra UnitX of
      // the starting value, so the dot sits closer to its operand than the other signs do.
      x = GetWidth(L);
      break;
    default:
      SetError(SyntaxError9);
      return;
  }
  // Brackets made new chain heads: the stack must hold them.
  stack_.At(stack_.Depth() - 1) = L;
  // At() counts from 1 at the bottom, so Depth() is the top entry, while Peek() counts down from 0
  // at the top. Storing both heads now means that the early return below leaves the stack owning
  // the bracketed chains.
  stack_.At(stack_.Depth()) = R;

  op->Box.Left = x + UnitX();
  op->Box.Right = op->Box.Left + op->Width;
  // The bracket tests read this code later, when the finished chain becomes an operand itself.
  op->Operator = code;
  Align(L, op);
  // The sign is not linked to any chain yet, so it has to be freed here; both operands stay on the
  // stack.
  if (eqn_->PEqn.empty()) {
    DisposeFormatEqn(op);
    SetError(SyntaxError);
    return;
  }
  AppendItemChain(L, op);
  // For a print equation the first visible item on the left and the equals sign are emptied and
  // given zero width, not unlinked, so the chain keeps its structure. Setting x to 0 then lets the
  // right side start one UnitX from the origin.
  if (code == OpEquals && eqn_->PEqn.rfind("print@=", 0) == 0) {
    SItemRec* first = L;
    while (first && first->Size < 0) first = first->next;
    if (first) {
      first->S.clear();
      first->Width = 0;
      first->Box.Right = first->Box.Left;
    }
    op->S.clear();
    op->Width = 0;
    op->Box.Right = op->Box.Left;
    x = 0;
  }

  // The target equals the right edge of the sign: x + UnitX + Width. Subtracting the current left
  // edge makes it work wherever R was drawn before.
  ShiftChainH(R, x + op->Width + UnitX() - ChainLeft(R));
  Align(op, R);

  (void)stack_.Pop();
  (void)stack_.Pop();
  SItemRec* header = NewItem("", GroupHeaderSize, fstPlain);
  header->next = L;
  op->next = R;
  // Taken only after the sign has been linked to R, so the header's box spans both operands.
  header->Box = ChainUnionBox(L);
  (void)stack_.Push(header);
}

// ---- division ----

void TFormatBuilder::MakeDivision() {
  if (LacksOperands(2)) return;
  // a/b/c shows as a over b.c: further divisions by one operand join the
  // denominator.
  for (;;) {
    const Integer n = CodeCount();
    const Integer c0 = PeekCode(0);
    // A variable or local takes two places, code and operand, so its division is looked for at
    // offset 2; a constant takes one, so offset 1. Locals count only while a function is open.
    const bool variable = (c0 == CodeVariable || (c0 == CodeLocal && openFunction_ > 0)) && pc_ + 3 < n &&
                          PeekCode(2) == OpDivide;
    const bool constant = c0 == CodeConstant && pc_ + 2 < n && PeekCode(1) == OpDivide;
    if (!variable && !constant) break;
    pc_ += 1;
    if (constant) {
      PushConstant();
    } else {
      Integer operand = 0;
      if (!NextOperand(operand)) return;
      if (c0 == CodeVariable) PushVariable(operand);
      else PushLocal(operand);
    }
    if (Failed()) return;
    // For a/b/c the stack holds a, b, c at this point, and the product turns it into a, b·c. The
    // numerator waits untouched underneath until MakeFraction. A denominator that is a sum gets
    // its brackets from the multiplication: a/(b+c)/d becomes a over (b+c)·d.
    MakeBinaryOperation(OpMultiply);
    if (Failed()) return;
    pc_ += 1;  // the division code
  }
  MakeFraction();
}

void TFormatBuilder::MakeFraction() {
  if (LacksOperands(2)) return;
  SItemRec* num = stack_.Peek(1);
  SItemRec* den = stack_.Peek(0);
  const Integer wN = ChainWidth(num), wD = ChainWidth(den);

  // Two single digits such as 1/2 stay on one line as "1 / 2"; everything else is stacked, unless
  // EqnBasedIntegral forces the inline form.
  if (EqnBasedIntegral || (IsOneDigit(num) && IsOneDigit(den))) {
    SItemRec* slash = NewItem(" / ", FontSize(), fstPlain);
    slash->Operator = foInlineSlash;
    slash->Width += 2 * UnitX();
    const Integer x = ChainUnionBox(num).Right + UnitX();
    slash->Box.Left = x;
    slash->Box.Right = x + slash->Width;
    Align(num, slash);
    ShiftChainH(den, slash->Box.Right - ChainLeft(den));
    Align(slash, den);
    (void)stack_.Pop();
    (void)stack_.Pop();
    AppendItemChain(num, slash);
    slash->next = den;
    (void)stack_.Push(EnsureGroupHeader(num));
    return;
  }

  // The bar extends 2 UnitY beyond the wider part on each side. With widths 40 and 100 and UnitY
  // 2, W is 108, so the numerator moves in by 34 and the denominator by 4.
  const Integer W = 4 * UnitY() + std::max(wN, wD);
  // A line break inside a stacked fraction would tear it apart, so both parts lose their break
  // marks.
  ClearBreakMarks(num);
  ClearBreakMarks(den);
  SItemRec* bar = NewItem("", FontSize(), fstPlain);
  bar->SpecialChar = fsFractionBar;
  bar->Operator = foFractionBar;
  bar->Width = W;
  bar->Height = UnitX();
  // Copied before the numerator moves: the bar and the denominator are both placed from its
  // original left edge.
  const SItemBox nb = ChainUnionBox(num);
  bar->Box.Left = nb.Left;
  bar->Box.Right = nb.Left + W;
  bar->Box.Top = nb.Bottom - FontHeight();
  bar->Box.Bottom = bar->Box.Top + UnitY();

  // The numerator is moved by its lowest item, so a nested fraction in it pushes the whole
  // numerator up instead of running through the bar.
  ShiftV(num, bar->Box.Bottom + 6 * UnitX() - MaxBottom(num));
  ShiftChainH(num, (W - wN) / 2);
  ShiftV(den, bar->Box.Top + FontHeight() - 5 * UnitY() - ChainUnionBox(den).Top);
  ShiftChainH(den, nb.Left + (W - wD) / 2 - ChainLeft(den));

  (void)stack_.Pop();
  (void)stack_.Pop();
  SItemRec* header = NewItem("", GroupHeaderSize, fstPlain);
  header->SpecialChar = fsFractionHeader;
  header->next = num;
  AppendItemChain(num, bar);
  bar->next = den;
  // Measured after numerator, bar and denominator are linked, otherwise the header would cover
  // only part of the fraction.
  SItemBox r = ChainUnionBox(num);
  header->Box = r;
  (void)stack_.Push(header);
}

// ---- negation ----

void TFormatBuilder::MakeNegation() {
  if (LacksOperands(1)) return;
  SItemRec* arg = stack_.Pop();
  Integer depth = 0;
  bool bracket = false;
  // Only a plus or minus outside brackets matters: a+b becomes -(a+b), while a·b and (a+b) take
  // the sign directly.
  for (const SItemRec* p = arg; p && !bracket; p = p->next) {
    if (IsOpenBracket(p)) ++depth;
    else if (IsCloseBracket(p)) --depth;
    else if (depth == 0 && (p->Operator == foPlus || p->Operator == foMinus)) bracket = true;
  }
  if (bracket) arg = Parenthesize(arg);
  SItemRec* minus = NewItem(std::string(1, FmtChar(FmtMark::Minus)), FontSize(), fstPlain);
  Align(arg, minus);
  minus->Width += 2 * UnitX();
  const Integer left = ChainLeft(arg);
  minus->Box.Left = left;
  minus->Box.Right = left + minus->Width;
  // The sign takes over the argument's old left edge, and the argument moves right by exactly the
  // sign's width.
  ShiftChainH(arg, minus->Width);
  minus->next = arg;
  (void)stack_.Push(EnsureGroupHeader(minus));
}

// ---- powers ----

void TFormatBuilder::MakePower() {
  if (LacksOperands(2)) return;
  SItemRec* exp = stack_.Pop();
  SItemRec* base = stack_.Pop();

  ClearBreakMarks(exp);
  // Shrinking comes before the bracket test, so Parenthesize measures the exponent at its reduced
  // size.
  ShrinkChain(exp);
  if (NeedsExponentParens(exp)) {
    exp = Parenthesize(exp);
    ShiftChainH(exp, -1);
  }
  if (!exp->next) exp = EnsureGroupHeader(exp);  // a run needs a first and a last item
  // The two marks delimit the raised run. With a lone "2" the header gets the first mark and the
  // digit the last; on a single item the second assignment would overwrite the first.
  exp->Operator = foRaisedFirst;
  LastItem(exp)->Operator = foRaisedLast;

  // A power of a function goes between the name and its argument: sin(x) squared shows the 2 right
  // after "sin", and the bracketed rest is moved to the exponent's right edge.
  if (IsFunctionApplication(base)) {
    SItemRec* q = base;
    while (q->Size < 0) q = q->next;
    SItemRec* rest = q->next;
    ShiftChainH(exp, q->Box.Right - ChainLeft(exp));
    ShiftV(exp, q->Box.Top + 3 * UnitY() - Midline(exp));
    const Integer expRight = ChainUnionBox(exp).Right;
    q->next = exp;
    LastItem(exp)->next = rest;
    if (rest) ShiftChainH(rest, expRight - ChainLeft(rest));
    // The chain has become wider, so an existing header must have its box renewed; without one,
    // EnsureGroupHeader supplies it.
    if (base != q) base->Box = ChainUnionBox(base->next);
    (void)stack_.Push(EnsureGroupHeader(base));
    return;
  }

  if (NeedsExponentParens(base)) base = Parenthesize(base);
  const SItemBox bb = ChainUnionBox(base);
  ShiftChainH(exp, bb.Right - ChainLeft(exp));
  ShiftV(exp, bb.Top + 3 * UnitY() - Midline(exp));
  const Integer baseLine = Midline(base);
  const Integer expBottom = ChainUnionBox(exp).Bottom;
  // A tall exponent would hang down beside the base. If its bottom is more than 3 UnitY below the
  // base's midline, it is raised to end on that line: with UnitY 2 and midline 50, a bottom of 60
  // moves up by 10, while 55 stays.
  if (baseLine < expBottom - 3 * UnitY()) ShiftV(exp, baseLine - expBottom);
  AppendItemChain(base, exp);
  SItemRec* header = NewItem("", GroupHeaderSize, fstPlain);
  header->next = base;
  header->Box = ChainUnionBox(base);
  (void)stack_.Push(header);
}
