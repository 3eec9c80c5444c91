// Built-in functions and calls of user functions and procedures as formatted
// items: a bold name before the bracketed arguments, the names spelled the
// one way the program writes them.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/BuiltInFunctions.h"
#include "core/DisplayNames.h"
#include "core/MessageTable.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "platform/CodePage1252.h"
#include "reports/formatted/FormattedBuilder.h"
#include "reports/formatted/FormattedNames.h"
#include "reports/formatted/FormattedShapeHelpers.h"

using namespace formatted;

namespace {

// String constants of unit and scale arguments: pool index + this base.
constexpr Integer StringNumberBase = 216006;
// RANDOM and RANDG called with two arguments get this third one.
constexpr Integer RandomCallMark = 99999;

void MakeSquareRoot(TFormatBuilder& b);
void MakeAbsoluteValue(TFormatBuilder& b);
void MakePolarForm(TFormatBuilder& b);
void MakeIfFunction(TFormatBuilder& b);
void MakeListFunction(TFormatBuilder& b);
void MakeArrayElement(TFormatBuilder& b);
void MakeErrorCall(TFormatBuilder& b);
void MakeUnitConversion(TFormatBuilder& b);
void MakeUnitSystemCall(TFormatBuilder& b);
void MakeUserFunctionCall(TFormatBuilder& b);
void FixArrayDotDotChain(TFormatBuilder& b, SItemRec*& chain, Integer arrayStrInd);

}  // namespace

// The arguments are on the format stack, numbered from 1 at the bottom, and each drawn code
// replaces its entries with one finished item chain. Codes with a sub-code look up their name
// first. A code that has no case here and no plain name leaves the stack as it was.
void TFormatBuilder::MakeFunctionCode(Integer code) {
  // Family members read their sub-code from a chain below the arguments.
  auto familyName = [&](Integer args, Integer& sub, Integer& subEntry) -> std::string_view {
    // One entry more than the arguments is needed, because the sub-code lies directly below them.
    // With two arguments and a depth of 5, the sub-code is entry 3 and the arguments are entries 4
    // and 5.
    if (LacksOperands(args + 1)) return {};
    subEntry = Stack().Depth() - args;
    if (!ChainNumber(Stack().At(subEntry), sub)) {
      // A sub-code that is not a number shows nothing of the equation.
      Stack().Clear();
      EndWalk();
      return {};
    }
    // An empty result covers every failure of this lambda, and the error or the end of the walk is
    // already recorded by then, so callers only have to return.
    const std::string_view name = FamilyFunctionName(code, sub);
    if (name.empty()) SetError(SyntaxError9);
    return name;
  };
  // The sub-code is taken out from under the arguments before they are joined; otherwise it would
  // stay on the stack below the finished call.
  auto dropSubCode = [&](Integer subEntry) { DisposeFormatEqn(TakeEntry(*this, subEntry)); };

  Integer sub = 0, subEntry = 0;
  switch (code) {
    case CodeErrorWarning:
      MakeErrorCall(*this);
      return;
    case CodeBessel:
    case CodeComplexFamily: {
      const std::string_view name = familyName(1, sub, subEntry);
      if (name.empty()) return;
      dropSubCode(subEntry);
      MakeUnaryFunction(name);
      return;
    }
    case CodeConvert:
      MakeUnitConversion(*this);
      return;
    case CodePolarToRect:
      MakePolarForm(*this);
      return;
    case CodeIf:
      MakeIfFunction(*this);
      return;
    case CodeUserFunction:
      MakeUserFunctionCall(*this);
      return;
    case CodeSqrt:
      MakeSquareRoot(*this);
      return;
    case CodeAbs:
      MakeAbsoluteValue(*this);
      return;
    case CodeMinMaxFamily:
      MakeListFunction(*this);
      return;
    case CodeArrayElement:
      MakeArrayElement(*this);
      return;
    case CodeUnitSystem:
      MakeUnitSystemCall(*this);
      return;
    case CodeOneArgFamily: {
      const std::string_view name = familyName(1, sub, subEntry);
      if (name.empty()) return;
      dropSubCode(subEntry);
      if (name == "UnitsOf$") {
        // The argument is the number of the variable whose units are asked for.
        SItemRec* arg = Stack().Peek();
        Integer varNo = 0;
        // An argument that is not a number, or is negative, stays as it is and is simply put in
        // the brackets.
        if (ChainNumber(arg, varNo) && varNo >= 0) {
          const std::string varName = VariableOrLocalName(*this, varNo);
          SItemRec* item = ReplaceChainByText(*this, Stack().Pop(), varName);
          item->Box.Right = item->Box.Left + NameDisplayWidth(varName);
          (void)Push(item);
        }
      }
      MakeUnaryFunction(name);
      return;
    }
    case CodeMultiArgFamily: {
      const std::string_view name = familyName(2, sub, subEntry);
      if (name.empty()) return;
      dropSubCode(subEntry);
      // The call carries two arguments but shows one: the upper entry is thrown away and the lower
      // one goes through the one-argument form.
      if (name == "UncertaintyOf") {
        DisposeFormatEqn(Stack().Pop());
        MakeUnaryFunction(name);
        return;
      }
      // The second argument, on top of the stack, is a variable number and is shown as that
      // variable's name. The first argument is left alone.
      if (name == "INTEGRALVALUE") {
        Integer varNo = 0;
        if (ChainNumber(Stack().Peek(), varNo)) {
          SItemRec* item = ReplaceChainByText(*this, Stack().Pop(), VariableOrLocalName(*this, varNo));
          (void)Push(item);
        }
      }
      MakeTwoArgFunction(name, true);
      return;
    }
    case CodeStringFamily: {
      const std::string_view name = familyName(3, sub, subEntry);
      if (name.empty()) return;
      dropSubCode(subEntry);
      const Integer top = Stack().Depth();
      if (name == "ConvertTemp") {
        // The first two of the three arguments may be numbers of pooled strings. Only a chain
        // whose text begins with a digit is replaced, so a name or a quoted text stays as written.
        // For example 216010 becomes 4, and pool string 4 is shown in upper case.
        for (Integer i = top - 2; i <= top - 1; ++i) {
          const std::string lead = ChainLeadText(Stack().At(i));
          Integer n = 0;
          if (lead.empty() || lead[0] < '0' || lead[0] > '9' || !ChainNumber(Stack().At(i), n)) continue;
          if (n > StringNumberBase) n -= StringNumberBase;
          Stack().At(i) = ReplaceChainByText(*this, Stack().At(i), Cp1252UpperCase(PooledString(n)));
        }
      } else if (name == "RANDOM" || name == "RANDG") {
        Integer mark = 0;
        // The mark is replaced by an empty text, which MakeThreeArgFunction recognises by its
        // empty lead text. It then puts a blank instead of a list separator before it, so the call
        // reads as one with two arguments.
        if (ChainNumber(Stack().At(top), mark) && mark == RandomCallMark)
          Stack().At(top) = ReplaceChainByText(*this, Stack().At(top), "");
      }
      MakeThreeArgFunction(name);
      return;
    }
    default:
      break;
  }
  const std::string_view plain = PlainFunctionName(code);
  if (!plain.empty()) MakeUnaryFunction(plain);
  // Other codes show nothing of their own.
}

// Pops one chain, brackets it and puts the name in front with a gap of two horizontal units. The
// result goes back as a single entry, so calls can nest.
void TFormatBuilder::MakeUnaryFunction(std::string_view name) {
  if (LacksOperands(1)) return;
  SItemRec* arg = Stack().Pop();
  // In the symbol font the letter G is drawn as a capital gamma, so this name appears as the Greek
  // letter instead of a word.
  SItemRec* nameItem = name == "GAMMA" ? NewItem("G", FontSize(), fstSymbolBold) : NewItem(name, FontSize(), fstBold);
  nameItem->UnaryFunction = true;
  (void)Push(PrefixName(*this, nameItem, Parenthesize(arg), 2 * UnitX()));
}

// Lays out first argument, separator and second argument from left to right, each aligned to the
// one before it, and links them into one chain. The second argument is on top of the stack, so it
// is popped first.
void TFormatBuilder::MakeTwoArgFunction(std::string_view name, Boolean withSeparator) {
  if (LacksOperands(2)) return;
  SItemRec* second = Stack().Pop();
  SItemRec* first = Stack().Pop();
  // Without a list separator, a blank is used only when the second chain begins with some text. An
  // empty second part therefore adds no gap.
  std::string sepText;
  if (withSeparator)
    sepText = ListSeparatorText();
  else if (second && !second->S.empty())
    sepText = " ";
  SItemRec* sep = NewItem(sepText, FontSize(), fstPlain);
  const Integer x = std::max(GetWidth(first), ChainUnionBox(first).Right);
  sep->Box.Left = x;
  sep->Box.Right = x + sep->Width;
  Align(first, sep);
  // The shift is measured from the leftmost edge of the whole chain, not from its first item. If
  // the separator ends at 40 and the chain starts at 5, everything in it moves by 35.
  ShiftChainH(second, sep->Box.Right - ChainUnionBox(second).Left);
  Align(sep, second);
  AppendItemChain(first, sep);
  sep->next = second;
  SItemRec* args = EnsureGroupHeader(first);
  // Only a named call gets brackets; MakeUnitPair passes an empty name and so gets the two parts
  // bare.
  if (!name.empty()) args = Parenthesize(args);
  // The letter c in the symbol font is a Greek chi, so this name is drawn as chi followed by a 2.
  SItemRec* nameItem =
      name == "CHI_SQUARE" ? NewItem("c2", FontSize(), fstSymbolBold) : NewItem(name, FontSize(), fstBold);
  (void)Push(PrefixName(*this, nameItem, args, 2 * UnitX()));
}

void TFormatBuilder::MakeThreeArgFunction(std::string_view name) {
  if (LacksOperands(3)) return;
  SItemRec* third = Stack().Pop();
  SItemRec* second = Stack().Pop();
  SItemRec* first = Stack().Pop();
  std::string lastSep = ListSeparatorText();
  if (ChainLeadText(third).empty()) {
    // An argument the user did not write: a blank stands for it.
    lastSep = " ";
    third->Width = 1;
    third->Box.Right = third->Box.Left + 1;
  }
  SItemRec* args = JoinArguments(*this, {first, second, third}, {ListSeparatorText(), lastSep});
  ClearBreakMarks(args);
  (void)Push(PrefixName(*this, NewItem(name, FontSize(), fstBold), Parenthesize(args), 2 * UnitX()));
}

// Joins the top two entries side by side with no name, brackets or list separator.
void TFormatBuilder::MakeUnitPair() { MakeTwoArgFunction("", false); }

// Takes nIn inputs and then the outputs off the stack, finds the reference record that tells how
// array ranges were written, and builds the bracketed list behind the name. Nothing is popped when
// there are no arguments or too few entries.
void TFormatBuilder::MakeFunctionCall(std::string_view name, std::string_view prefixText, Integer nIn,
                                      Boolean isProcedure, Integer nOut) {
  // The size of nOut says how many output entries to take, up to MaxOutNames, while its sign
  // decides about the call word at the end. With nIn 2 and nOut -1, three entries are taken and no
  // call word is added.
  const Integer outs = std::min<Integer>(std::abs(nOut), MaxOutNames);
  const Integer nArgs = nIn + outs;
  if (nArgs < 1 || LacksOperands(nArgs)) return;
  // Entry number of the first argument: with a depth of 5 and three arguments it is 3.
  const Integer base = Stack().Depth() - nArgs + 1;

  // The reference of this call: the one at the cursor when it names it.
  FunctionRefHndl ref = nullptr;
  const std::string upper = Cp1252UpperCase(name);
  // Names are compared in upper case, so spelling differences in case do not matter. If the cursor
  // names another function, the first reference of this name in the equation is used, and if none
  // matches the arguments are shown as they are.
  if (FuncRefCursor && Cp1252UpperCase(FuncRefCursor->FuncName.str()) == upper) {
    ref = FuncRefCursor;
  } else {
    for (FunctionRefHndl r = Equation().FirstFuncRefHndl; r; r = r->next)
      if (Cp1252UpperCase(r->FuncName.str()) == upper) {
        ref = r;
        break;
      }
  }
  // The cursor moves on once for this call, whether or not it matched, so that a later call starts
  // from the next reference.
  if (FuncRefCursor) FuncRefCursor = FuncRefCursor->next;

  std::vector<SItemRec*> args;
  for (Integer i = 0; i < nArgs; ++i) args.push_back(Stack().At(base + i));
  // The chains now belong to args. Their slots are emptied first, so the entries discarded by the
  // pops below are null.
  for (Integer i = 0; i < nArgs; ++i) Stack().At(base + i) = nullptr;
  while (Stack().Depth() >= base) (void)Stack().Pop();

  // Gives 0 when there is no reference or it holds no code for argument k. FixArrayDotDot leaves
  // an argument with code 0 alone, hides one with -1 and writes the pooled text for a positive
  // code.
  auto argCode = [&](Integer k) -> Integer {  // 1-based
    if (!ref || k < 1 || k > ref->NArgs || k > static_cast<Integer>(ref->ArgArray.size())) return 0;
    return ref->ArgArray[static_cast<std::size_t>(k - 1)];
  };
  if (ref)
    for (Integer i = 0; i < nArgs; ++i) {
      const Integer c = argCode(i + 1);
      if (c != 0) FixArrayDotDotChain(*this, args[static_cast<std::size_t>(i)], c);
    }

  std::vector<std::string> seps;
  // The separator made in round i stands between arguments i and i + 1, so there is one fewer than
  // there are arguments.
  for (Integer i = 1; i < nArgs; ++i) {
    // Inputs and outputs of a procedure are divided by a colon, which takes the place of the list
    // separator there.
    if (isProcedure && i == nIn) {
      seps.push_back(" :");
      continue;
    }
    // Parts of one array range follow each other without a separator; a
    // reference that describes no arguments separates them all.
    bool separate = !ref || ref->NArgs == 0;
    // Whether to separate depends on the arguments that follow. With codes 7, -1, 0 the first
    // argument gets no separator, because the next one is a hidden part of its range; the second
    // gets one, because code 0 follows. The separator thus comes after the whole range.
    if (!separate && i < ref->NArgs) {
      // For the inputs of a procedure the search stops at the last input, so that an output cannot
      // cause a list separator in front of the colon.
      const Integer last = isProcedure && i < nIn ? std::min(nIn, ref->NArgs) : ref->NArgs;
      for (Integer k = i + 1; k <= last; ++k) {
        const Integer c = argCode(k);
        if (c == -1) break;
        if (c >= 0) {
          separate = true;
          break;
        }
      }
    }
    seps.push_back(separate ? ListSeparatorText() : std::string());
  }
  // The prefix text becomes a quoted first argument. It is inserted together with its own
  // separator to keep the two lists in step, and only after the reference codes were applied,
  // since those count from the first real argument.
  if (!prefixText.empty()) {
    SItemRec* prefix = NewItem("'" + std::string(prefixText) + "'", FontSize(), fstPlain);
    args.insert(args.begin(), prefix);
    seps.insert(seps.begin(), ListSeparatorText());
  }
  SItemRec* list = Parenthesize(JoinArguments(*this, args, seps));
  SItemRec* nameItem = NewItem(name, FontSize(), fstBold);
  Align(list, nameItem);
  const Integer left = ChainUnionBox(list).Left;
  nameItem->Box.Left = left;
  // The name takes the place where the list began and the list moves right by the name's width
  // plus 3. From a left edge of 10 and a width of 30, the name ends at 43 and the list moves by
  // 33.
  nameItem->Box.Right = left + nameItem->Width + 3;
  ShiftChainH(list, nameItem->Box.Right - left);
  nameItem->next = list;
  SItemRec* head = nOut > 0 ? PrefixCallWord(nameItem) : nameItem;
  (void)Push(EnsureGroupHeader(head));
}

// Rewrites one argument according to its reference code: -1 empties it and gives it no width, a
// positive code is the pool index of the range text, and 0 or any other negative code changes
// nothing.
void TFormatBuilder::FixArrayDotDot(SItemRec* item, Integer arrayStrInd) {
  if (!item) return;
  if (arrayStrInd == -1) {
    item->S.clear();
    item->Width = 0;
    item->Box.Right = item->Box.Left;
    return;
  }
  if (arrayStrInd <= 0) return;
  std::string text = PooledString(arrayStrInd);
  Boolean greek = false;
  if (Settings().ShowSubscripts) {
    const std::size_t open = text.find('[');
    // Only a name that ends in a closing bracket is turned into a subscript: "A[1..3]" becomes
    // "A_1..3" with the end mark in place of the last bracket.
    if (open != std::string::npos && !text.empty() && text.back() == ']') {
      text[open] = '_';
      text.back() = FmtChar(FmtMark::SubscriptEnd);
    }
    FormatNameForDisplay(text, static_cast<int>(MaxItemText), greek);
  }
  if (text.size() > MaxItemText) text.resize(MaxItemText);
  item->S = text;
  const Integer size = item->Size > 0 ? item->Size : FontSize();
  const std::size_t us = text.find('_');
  Integer width = item->Box.Right - item->Box.Left;
  SelectFont(size, greek ? fstSymbol : item->Style);
  if (us == std::string::npos) {
    // Text without a subscript never makes the item narrower than its present box.
    width = std::max(width, StringWidth(text));
  } else {
    // Accent marks are two characters of markup, so they are taken out of this copy before
    // measuring. The item's own text keeps them.
    std::string head = text.substr(0, us);
    for (std::string_view accent : {"\\.", "\\_", "\\^", "\\:"}) {
      const std::size_t p = head.find(accent);
      if (p != std::string::npos) head.erase(p, 2);
    }
    std::string tail = text.substr(us + 1);
    const std::size_t end = tail.find(FmtChar(FmtMark::SubscriptEnd));
    if (end != std::string::npos) tail.resize(end);
    // The subscript counts with 0.8 of its measured width. A head of 20 and a subscript of 15 give
    // 20 + 12 = 32.
    width = StringWidth(head) + static_cast<Integer>(std::lround(0.8 * StringWidth(tail)));
  }
  item->Width = width;
  item->Box.Right = item->Box.Left + width;
}

namespace {

// ---- shapes of single codes ----

void FixArrayDotDotChain(TFormatBuilder& b, SItemRec*& chain, Integer arrayStrInd) {
  // The chain is passed by reference because a chain of several items is replaced by a new single
  // one, and the caller must go on with the new pointer.
  if (!chain) return;
  if (chain->next) {
    // A range argument shows as one name: the parts a units pair added go.
    const SItemBox box = ChainUnionBox(chain);
    DisposeFormatEqn(chain);
    chain = b.NewItem("", b.FontSize(), fstPlain);
    // The new item is moved to the left edge and top of the old chain, whose box was copied before
    // the chain was disposed of.
    ShiftChainH(chain, box.Left);
    ShiftV(chain, box.Top - chain->Box.Top);
  }
  b.FixArrayDotDot(chain, arrayStrInd);
}

// Puts a radical item in front of the argument. Its box reaches two vertical units above the
// argument and one below, and the argument moves right to make room for the hook.
void MakeSquareRoot(TFormatBuilder& b) {
  if (b.LacksOperands(1)) return;
  SItemRec* arg = b.Stack().Pop();
  ClearBreakMarks(arg);
  const SItemBox box = ChainUnionBox(arg);
  SItemRec* radical = b.NewItem("", b.FontSize(), fstPlain);
  radical->SpecialChar = fsRadical;
  radical->Box = {box.Left, box.Top - 2 * b.UnitY(), box.Right, box.Bottom + b.UnitY()};
  // The hook grows with the height: a radical 40 high with a UnitX of 1 gets a hook of 22, so an
  // argument 50 wide makes it 72 wide.
  const Integer hook = (radical->Box.Bottom - radical->Box.Top) / 2 + 2 * b.UnitX();
  const Integer argWidth = std::max(GetWidth(arg) - box.Left, box.Right - box.Left);
  radical->Width = hook + argWidth;
  radical->Height = radical->Box.Bottom - radical->Box.Top;
  ShiftChainH(arg, hook);
  radical->next = arg;
  const SItemBox all = ChainUnionBox(arg);
  radical->Box.Right = std::max(all.Right, radical->Box.Left + radical->Width);
  (void)b.Push(radical);
}

void MakeAbsoluteValue(TFormatBuilder& b) {
  if (b.LacksOperands(1)) return;
  SItemRec* arg = b.Stack().Pop();
  ClearBreakMarks(arg);
  // The right bar is added while arg is still the head of the chain; the left bar comes second
  // because the chain it returns has a new head.
  b.AddRightBar(arg);
  (void)b.Push(b.EnsureGroupHeader(b.AddLeftBar(arg)));
}

// Expects sub-code, magnitude and angle, with the angle on top, and shows magnitude, angle sign,
// angle. A sub-code that is not a number clears the stack and ends the walk without setting an
// error, while a number other than 1 is a syntax error.
void MakePolarForm(TFormatBuilder& b) {
  if (b.LacksOperands(3)) return;
  const Integer subEntry = b.Stack().Depth() - 2;
  Integer sub = 0;
  if (!ChainNumber(b.Stack().At(subEntry), sub)) {
    b.Stack().Clear();
    b.EndWalk();
    return;
  }
  if (sub != 1) {
    b.SetError(SyntaxError9);
    return;
  }
  DisposeFormatEqn(TakeEntry(b, subEntry));
  SItemRec* angle = b.Stack().Pop();
  SItemRec* magnitude = b.Stack().Pop();
  // Character D0 of the symbol font is the angle sign.
  SItemRec* sign = b.NewItem(std::string{' ', '\xD0', ' '}, b.FontSize(), fstSymbol);
  const Integer x = std::max(GetWidth(magnitude), ChainUnionBox(magnitude).Right);
  sign->Box.Left = x;
  sign->Box.Right = x + sign->Width;
  b.Align(magnitude, sign);
  ShiftChainH(angle, sign->Box.Right - ChainUnionBox(angle).Left);
  b.Align(sign, angle);
  AppendItemChain(magnitude, sign);
  sign->next = angle;
  (void)b.Push(b.EnsureGroupHeader(magnitude));
}

void MakeIfFunction(TFormatBuilder& b) {
  if (b.LacksOperands(5)) return;
  // Each round joins the top two entries with a separator, so four rounds turn the five arguments
  // into one chain. A failure stops the loop before anything is popped for the brackets.
  for (int i = 0; i < 4 && !b.Failed(); ++i) b.MakeBinaryOperation(OpSeparator);
  if (b.Failed()) return;
  SItemRec* args = b.Stack().Pop();
  (void)b.Push(PrefixName(b, b.NewItem("If ", b.FontSize(), fstBold), b.Parenthesize(args), 0));
}

void MakeListFunction(TFormatBuilder& b) {
  if (b.LacksOperands(1)) return;
  Integer n = 0;
  // From the bottom the entries are sub-code, n arguments and the count n. Two entries are not
  // arguments, so a depth of 5 allows a count of at most 3.
  if (!ChainNumber(b.Stack().Peek(), n) || n < 1 || n > b.Stack().Depth() - 2) {
    b.SetError(SyntaxError);
    return;
  }
  DisposeFormatEqn(b.Stack().Pop());
  const Integer subEntry = b.Stack().Depth() - n;
  Integer sub = 0;
  if (!ChainNumber(b.Stack().At(subEntry), sub)) {
    b.SetError(SyntaxError9);
    return;
  }
  // The array forms (a range written inside the call) add 40.
  std::string_view name = FamilyFunctionName(CodeMinMaxFamily, sub > 40 ? sub - 40 : sub);
  if (name.empty()) {
    b.SetError(SyntaxError9);
    return;
  }
  const bool isPrint = name == "Print";

  FunctionRefHndl ref = b.NArgFuncRefCursor;
  if (ref) b.NArgFuncRefCursor = ref->next;
  auto argCode = [&](Integer k) -> Integer {
    if (!ref || k < 1 || k > ref->NArgs || k > static_cast<Integer>(ref->ArgArray.size())) return 0;
    return ref->ArgArray[static_cast<std::size_t>(k - 1)];
  };

  std::vector<SItemRec*> args;
  std::vector<Integer> shownIndex;
  for (Integer k = 1; k <= n; ++k) {
    SItemRec*& slot = b.Stack().At(subEntry + k);
    SItemRec* arg = slot;
    slot = nullptr;
    // The first argument of Print is dropped and not shown.
    if (isPrint && k == 1) {
      DisposeFormatEqn(arg);
      continue;
    }
    if (argCode(k) != 0) FixArrayDotDotChain(b, arg, argCode(k));
    args.push_back(arg);
    // Keeps the original argument number, because the reference codes are counted with the dropped
    // Print argument included.
    shownIndex.push_back(k);
  }
  std::vector<std::string> seps;
  for (std::size_t i = 0; i + 1 < shownIndex.size(); ++i) {
    const Integer k = shownIndex[i];
    bool separate = !ref;
    // A separator follows an argument only if it is not hidden itself and a later one is shown.
    // With codes 7, -1, -1, 0 it comes right after the first argument, whose text stands for the
    // whole range, and the two hidden ones add none.
    if (ref && k < ref->NArgs && argCode(k) >= 0)
      for (Integer j = k + 1; j <= ref->NArgs && !separate; ++j) separate = argCode(j) >= 0;
    seps.push_back(separate ? ListSeparatorText() : std::string());
  }
  while (b.Stack().Depth() > subEntry) (void)b.Stack().Pop();
  DisposeFormatEqn(b.Stack().Pop());

  SItemRec* list = JoinArguments(b, args, seps);
  if (!isPrint) list = b.Parenthesize(list);
  (void)b.Push(PrefixName(b, b.NewItem(name, b.FontSize(), fstBold), list, 2 * b.UnitX()));
}

void MakeArrayElement(TFormatBuilder& b) {
  if (b.LacksOperands(1)) return;
  Integer n = 0;
  // The count n covers the name and its indexes, so it must be at least 2. The sub-code and the
  // count itself need two more entries.
  if (!ChainNumber(b.Stack().Peek(), n) || n - 1 < 1 || n + 2 > b.Stack().Depth()) {
    b.SetError(SyntaxError);
    return;
  }
  DisposeFormatEqn(b.Stack().Pop());
  // With a depth of 4 after the pop and n equal to 3, the indexes are entries 3 and 4, the name is
  // entry 2 and the sub-code entry 1.
  const Integer first = b.Stack().Depth() - (n - 1) + 1;  // the first index chain
  const Integer nameEntry = first - 1;

  std::vector<SItemRec*> indexes;
  for (Integer i = first; i <= b.Stack().Depth(); ++i) {
    indexes.push_back(b.Stack().At(i));
    b.Stack().At(i) = nullptr;
  }
  while (b.Stack().Depth() >= first) (void)b.Stack().Pop();
  SItemRec* name = TakeEntry(b, nameEntry);
  DisposeFormatEqn(TakeEntry(b, nameEntry - 1));  // the sub-code

  // The name without its quotes (its width kept).
  if (SItemRec* lead = name; lead && lead->S.size() >= 2 && lead->S.front() == '\'' && lead->S.back() == '\'')
    lead->S = lead->S.substr(1, lead->S.size() - 2);

  std::vector<std::string> seps(indexes.size() > 0 ? indexes.size() - 1 : 0, std::string(1, ListSeparator));
  SItemRec* sub = JoinArguments(b, indexes, seps);
  ClearBreakMarks(sub);
  const double s = static_cast<double>(b.Settings().PixelsPerInch) / 96.0;
  const Integer size = name->Size > 0 ? name->Size : b.FontSize();
  // Each item of the subscript smaller and lower; an operator sign closes up.
  Integer pull = 0;
  for (SItemRec* p = sub; p; p = p->next) {
    // Every item first moves left by the width that the items before it have lost, so the
    // subscript closes up as it shrinks.
    p->Box.Left -= pull;
    p->Box.Right -= pull;
    if (p->Size <= 0) continue;
    Integer gap = 0;
    // An operator with a blank on each side keeps only its sign. The gap taken out is 6 pixels at
    // 96 per inch, scaled to the resolution, and 4 more for a minus.
    if (p->S.size() == 3 && p->S[0] == ' ' && p->S[2] == ' ') {
      gap = static_cast<Integer>(std::lround(6 * s)) + (p->S[1] == FmtChar(FmtMark::Minus) ? 4 : 0);
      p->S = p->S.substr(1, 1);
    }
    const Integer oldWidth = p->Width;
    // The width shrinks by two font sizes and the font by three. At size 12 a width of 24 becomes
    // 20 with a font of 9, and the following items are pulled left by 4.
    p->Width = static_cast<Integer>(std::lround(static_cast<double>(size - 2) * oldWidth / size));
    p->Size = std::max<Integer>(size - 3, 1);
    const Integer lower = (size / 2 + 2) * b.UnitY();
    p->Box.Top += lower;
    p->Box.Bottom = name->Box.Bottom + lower;
    p->Box.Right = p->Box.Left + p->Width;
    pull += oldWidth - p->Width + gap;
  }
  const SItemBox nameBox = ChainUnionBox(name);
  // The subscript starts slightly inside the right edge of the name, by two horizontal units and 3
  // scaled pixels, so that it sits close to it.
  ShiftChainH(sub, nameBox.Right - 2 * b.UnitX() - static_cast<Integer>(std::lround(3 * s)) - ChainUnionBox(sub).Left);
  AppendItemChain(name, sub);
  (void)b.Push(b.EnsureGroupHeader(name));
}

void MakeErrorCall(TFormatBuilder& b) {
  // ERROR := ERROR(sub-code, message [, value]): the word is the left side.
  if (b.LacksOperands(3)) return;
  // The entries are left-side word, sub-code and message, so a fourth one can only be the value.
  // This counts the whole stack and therefore needs the statement to be alone on it.
  const bool withValue = b.Stack().Depth() > 3;
  SItemRec* value = withValue ? b.Stack().Pop() : nullptr;
  SItemRec* message = b.Stack().Pop();
  std::string word = ChainLeadText(b.Stack().At(1));
  if (word.size() > 35) word.resize(35);

  Integer strNo = 0;
  if (ChainNumber(message, strNo)) {
    std::string text;
    if (strNo > 0) {
      text = PooledString(strNo);
      // A message longer than 30 characters is cut to 26 and two dots. A number of zero or less
      // shows as empty quotes.
      if (text.size() > 30) text = text.substr(0, 26) + "..";
    }
    message = ReplaceChainByText(b, message, "'" + text + "'");
  }
  std::vector<SItemRec*> args{message};
  if (value) args.push_back(value);
  SItemRec* list = b.Parenthesize(JoinArguments(b, args, {ListSeparatorText()}));
  SItemRec* result = PrefixName(b, b.NewItem("Call " + word, b.FontSize(), fstBold), list, 0);
  // Clearing removes the word and the sub-code that are still below. The finished call is then the
  // only entry, and the walk ends because it stands for the whole equation.
  b.Stack().Clear();
  (void)b.Push(result);
  b.EndWalk();
}

void MakeUnitConversion(TFormatBuilder& b) {
  if (b.LacksOperands(3)) return;
  Integer to = 0, from = 0;
  // A unit is a known constant when its entry is a number from StringNumberBase upward; the
  // difference is its index in the string pool.
  const bool toKnown = ChainNumber(b.Stack().Peek(0), to) && to >= StringNumberBase;
  const bool fromKnown = ChainNumber(b.Stack().Peek(1), from) && from >= StringNumberBase;
  if (!toKnown || !fromKnown) {
    // A unit held by a string: the call as written.
    DisposeFormatEqn(TakeEntry(b, b.Stack().Depth() - 2));
    for (Integer i = b.Stack().Depth() - 1; i <= b.Stack().Depth(); ++i) {
      Integer n = 0;
      if (ChainNumber(b.Stack().At(i), n) && n >= StringNumberBase)
        b.Stack().At(i) = ReplaceChainByText(b, b.Stack().At(i), "'" + PooledString(n - StringNumberBase) + "'");
    }
    b.MakeTwoArgFunction("Convert", true);
    return;
  }
  DisposeFormatEqn(b.Stack().Pop());
  DisposeFormatEqn(b.Stack().Pop());
  const std::string upper = ::FormatUnitsForDisplay(PooledString(to - StringNumberBase), b.Settings().ShowSubscripts);
  const std::string lower = ::FormatUnitsForDisplay(PooledString(from - StringNumberBase), b.Settings().ShowSubscripts);
  if (!b.Push(b.NewItem(upper, b.FontSize(), fstPlain))) return;
  // A second unit that is empty or "1" needs no fraction, so the first unit stands alone. Either
  // way the unit part is then multiplied with the entry that lay below the two units.
  if (!lower.empty() && lower != "1") {
    if (!b.Push(b.NewItem(lower, b.FontSize(), fstPlain))) return;
    b.MakeFraction();
  }
  b.MakeBinaryOperation(OpMultiply);
  if (b.Failed()) return;
  // Tall brackets of a conversion are drawn as vertical bars.
  SItemRec* product = b.Stack().Pop();
  (void)b.Push(b.Parenthesize(product, true));
}

void MakeUnitSystemCall(TFormatBuilder& b) {
  if (b.LacksOperands(1)) return;
  Integer entry = 0;
  std::string key;
  if (ChainNumber(b.Stack().Peek(), entry)) {
    // Keys are numbered from 1. A number out of range, or an argument that is not a number, leaves
    // the key empty and the call is shown with empty quotes.
    if (entry >= 1 && entry <= NUnitSystemKeys) key = UnitSystemKeys[entry].str();
  }
  DisposeFormatEqn(b.Stack().Pop());
  (void)b.Push(b.NewItem("UnitSystem('" + key + "')", b.FontSize(), fstBold));
}

// The top entry is the function's slot in FunctionTable. After checking it, this works out how
// many stack entries the inputs fill and passes the call on as a procedure or a function,
// depending on whether the record has outputs.
void MakeUserFunctionCall(TFormatBuilder& b) {
  if (b.LacksOperands(1)) return;
  Integer slot = 0;
  if (!ChainNumber(b.Stack().Peek(), slot) || slot < 1 || slot > MaxFunctions || !FunctionTable[slot]) {
    b.SetError(SyntaxError9);
    return;
  }
  const FunctionRec& f = *FunctionTable[slot];
  DisposeFormatEqn(b.Stack().Pop());
  FunctionRefHndl ref = b.FuncRefCursor ? b.FuncRefCursor : b.Equation().FirstFuncRefHndl;
  const bool procedure = f.NOuts > 0;
  Integer inputs = 0;
  if (ref) {
    const Integer counted = std::min(f.NIns, ref->NActualArgs);
    for (Integer k = 1; k <= counted && k <= MaxFunctionRefArgs; ++k) {
      const Integer c = ref->ArgCount[k];
      if (c == ArgCountEnd) break;
      // One written argument can fill several entries, as its count tells, and a count of zero or
      // less still stands for one. Counts of 1 and 3 give four input entries.
      inputs += std::max<Integer>(c, 1);
    }
  } else {
    // Without a reference each declared input is taken to fill one entry.
    inputs = f.NIns;
  }
  if (procedure) {
    // The delivered output's number stays on top for the CALL statement.
    inputs = std::clamp<Integer>(inputs, 0, b.Stack().Depth() - 1);
    b.MakeProcedureCall(f.Name.str(), inputs, ref && ref->NOuts > 0 ? ref->NOuts : f.NOuts);
    return;
  }
  // A function always takes at least one entry, and never more than the stack holds.
  inputs = std::clamp<Integer>(inputs, 1, b.Stack().Depth());
  b.MakeFunctionCall(f.Name.str(), "", inputs, false, 0);
}

}  // namespace
