// Built-in functions and calls of user functions and procedures as formatted
// items.
#include <algorithm>
#include <cstdlib>

#include "core/Separators.h"
#include "reports/formatted/FormattedBuilder.h"

namespace {

std::string ListSeparatorText() { return std::string(1, ListSeparator) + " "; }

}  // namespace

void TFormatBuilder::MakeFunctionCode(Integer code) {
  (void)code;
  SetError(9);
}

void TFormatBuilder::MakeUnaryFunction(std::string_view name) {
  if (LacksOperands(1)) return;
  SItemRec* arg = Stack().Pop();
  SItemRec* nameItem = name == "GAMMA" ? NewItem("G", FontSize(), fstSymbolBold) : NewItem(name, FontSize(), fstBold);
  nameItem->UnaryFunction = true;
  Align(arg, nameItem);
  const Integer left = arg->Box.Left;
  nameItem->Width += 2 * UnitX();
  nameItem->Box.Left = left;
  nameItem->Box.Right = left + nameItem->Width;
  arg = Parenthesize(arg);
  ShiftChainH(arg, nameItem->Box.Right - arg->Box.Left);
  nameItem->next = arg;
  (void)Push(EnsureGroupHeader(nameItem));
}

void TFormatBuilder::MakeTwoArgFunction(std::string_view name, Boolean withSeparator) {
  if (LacksOperands(2)) return;
  SItemRec* second = Stack().Pop();
  SItemRec* first = Stack().Pop();
  std::string sepText;
  if (withSeparator) sepText = ListSeparatorText();
  else if (second && !second->S.empty()) sepText = " ";
  SItemRec* sep = NewItem(sepText, FontSize(), fstPlain);
  const Integer x = std::max(GetWidth(first), first->Box.Right);
  sep->Box.Left = x;
  sep->Box.Right = x + sep->Width;
  Align(first, sep);
  ShiftChainH(second, sep->Box.Right - second->Box.Left);
  Align(sep, second);
  AppendItemChain(first, sep);
  sep->next = second;
  SItemRec* args = EnsureGroupHeader(first);
  if (!name.empty()) args = Parenthesize(args);
  SItemRec* nameItem = name == "CHI_SQUARE" ? NewItem("c2", FontSize(), fstSymbolBold)
                                             : NewItem(name, FontSize(), fstBold);
  Align(args, nameItem);
  const Integer left = args->Box.Left;
  nameItem->Width += 2 * UnitX();
  nameItem->Box.Left = left;
  nameItem->Box.Right = left + nameItem->Width;
  ShiftChainH(args, nameItem->Box.Right - left);
  nameItem->next = args;
  (void)Push(EnsureGroupHeader(nameItem));
}

void TFormatBuilder::MakeThreeArgFunction(std::string_view name) {
  if (LacksOperands(3)) return;
  SetError(9);
  (void)name;
}

void TFormatBuilder::MakeUnitPair() { MakeTwoArgFunction("", false); }

void TFormatBuilder::MakeFunctionCall(std::string_view name, std::string_view prefixText, Integer nIn,
                                      Boolean isProcedure, Integer nOut) {
  (void)prefixText;
  const Integer nArgs = nIn + std::min<Integer>(std::abs(nOut), MaxOutNames);
  if (nArgs < 1 || LacksOperands(nArgs)) return;
  const Integer base = Stack().Depth() - nArgs + 1;
  SItemRec* list = Stack().At(base);
  SItemRec* prev = list;
  for (Integer i = 1; i < nArgs && !Failed(); ++i) {
    const bool colon = isProcedure && i == nIn;
    SItemRec* sep = NewItem(colon ? " : " : ListSeparatorText(), FontSize(), fstPlain);
    if (colon) sep->S = " :";
    sep->SpecialChar = fsBreak;
    const Integer x = std::max(GetWidth(prev), prev->Box.Right) + UnitX();
    sep->Box.Left = x;
    sep->Box.Right = x + sep->Width;
    Align(list, sep);
    SItemRec* arg = Stack().At(base + i);
    Stack().At(base + i) = nullptr;
    ShiftChainH(arg, sep->Box.Right + UnitX() - arg->Box.Left);
    Align(sep, arg);
    AppendItemChain(list, sep);
    sep->next = arg;
    prev = arg;
  }
  Stack().At(base) = nullptr;
  while (Stack().Depth() >= base) (void)Stack().Pop();
  list = Parenthesize(EnsureGroupHeader(list));
  SItemRec* nameItem = NewItem(name, FontSize(), fstBold);
  Align(list, nameItem);
  nameItem->Box.Left = list->Box.Left;
  nameItem->Box.Right = nameItem->Box.Left + nameItem->Width + 3;
  ShiftChainH(list, nameItem->Box.Right - list->Box.Left);
  nameItem->next = list;
  SItemRec* head = nOut > 0 ? PrefixCallWord(nameItem) : nameItem;
  (void)Push(EnsureGroupHeader(head));
}

void TFormatBuilder::FixArrayDotDot(SItemRec* item, Integer arrayStrInd) {
  if (!item || arrayStrInd != -1) return;
  item->S.clear();
  item->Width = 0;
  item->Box.Right = item->Box.Left;
}
