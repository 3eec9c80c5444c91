/*
 * Reads text and numbers back out of chains of drawn items, and joins such chains into argument
 * lists with a name in front. A table or property call typically reads its arguments with the
 * chain readers, swaps some for names, joins them with separators and finally sets the function
 * name before the bracketed list. The joining functions link the chains they are given into the
 * result, so callers must go on with the returned head, except after Follow, which extends the
 * chain it was given. Positions are taken from the boxes at each step, so a chain may have been
 * drawn anywhere before.
 */
#include "reports/formatted/FormattedShapeHelpers.h"

#include <algorithm>

#include "core/NumberFormat.h"
#include "core/Separators.h"

namespace formatted {

namespace {

// Headers have no text and no positive size, so they are stepped over. The last item is returned
// even when blank; the result is null only for a null chain.
const SItemRec* FirstVisibleItem(const SItemRec* chain) {
  const SItemRec* p = chain;
  while (p && p->Size <= 0 && p->S.empty() && p->next) p = p->next;
  return p;
}

// Displayed numbers use the typographic minus, which number parsing and text comparison would not
// recognize.
std::string MinusAsHyphen(std::string s) {
  for (char& c : s)
    if (c == FmtChar(FmtMark::Minus)) c = '-';
  return s;
}

}  // namespace

std::string ChainLeadText(const SItemRec* chain) {
  const SItemRec* p = FirstVisibleItem(chain);
  return p ? MinusAsHyphen(p->S) : std::string();
}

// On failure value is left untouched. Spaces at the ends and thousands separators are dropped
// first: with a comma as separator, "-" followed by "1,001" gives -1001.
bool ChainNumber(const SItemRec* chain, Integer& value) {
  const SItemRec* p = FirstVisibleItem(chain);
  if (!p) return false;
  std::string text = MinusAsHyphen(p->S);
  // A negated constant: the sign and the number are items of their own.
  if ((text == "-" || text == " - ") && p->next) {
    const SItemRec* q = FirstVisibleItem(p->next);
    if (!q) return false;
    text = "-" + MinusAsHyphen(q->S);
  }
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::string digits;
  for (char c : text)
    if (c != ThousandsSeparator) digits += c;
  Integer v = 0;
  if (digits.empty() || !TryShortStrToInt(digits, v)) return false;
  value = v;
  return true;
}

std::string VariableOrLocalName(TFormatBuilder& b, Integer varNo) {
  if (varNo < 0) return {};
  const Integer fn = b.OpenFunction();
  // Inside a function the number is an index into that function's own parameters and variables, so
  // it must not be looked up among the program's variables. Anything out of range or unset gives
  // an empty name.
  if (fn > 0) {
    if (fn > MaxFunctions || !FunctionTable[fn]) return {};
    const FunctionRec& f = *FunctionTable[fn];
    if (static_cast<std::size_t>(varNo) >= f.ParVarArrayHndl.size()) return {};
    const ParRec* par = f.ParVarArrayHndl[static_cast<std::size_t>(varNo)];
    return par ? par->Name.str() : std::string();
  }
  return b.VariableName(varNo);
}

std::string ListSeparatorText() { return std::string(1, ListSeparator) + " "; }

SItemRec* JoinArguments(TFormatBuilder& b, std::vector<SItemRec*> args, const std::vector<std::string>& seps) {
  if (args.empty()) return b.NewItem("", b.FontSize(), fstPlain);
  SItemRec* list = args[0];
  SItemRec* prev = list;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // seps[i-1] stands between args[i-1] and args[i]; where the list runs out, the standard
    // separator is used, so an empty list means standard separators throughout.
    const std::string text = i - 1 < seps.size() ? seps[i - 1] : ListSeparatorText();
    SItemRec* sep = b.NewItem(text, b.FontSize(), fstPlain);
    sep->SpecialChar = fsBreak;
    // An empty separator also drops the gaps on both sides, so a label like "T = " is followed
    // directly by its value.
    const Integer x = std::max(GetWidth(prev), ChainUnionBox(prev).Right) + (text.empty() ? 0 : b.UnitX());
    sep->Box.Left = x;
    sep->Box.Right = x + sep->Width;
    b.Align(list, sep);
    SItemRec* arg = args[i];
    const Integer argLeft = ChainUnionBox(arg).Left;
    ShiftChainH(arg, sep->Box.Right + (text.empty() ? 0 : b.UnitX()) - argLeft);
    b.Align(sep, arg);
    AppendItemChain(list, sep);
    sep->next = arg;
    prev = arg;
  }
  return b.EnsureGroupHeader(list);
}

SItemRec* PrefixName(TFormatBuilder& b, SItemRec* nameItem, SItemRec* list, Integer extraWidth) {
  b.Align(list, nameItem);
  const Integer left = ChainUnionBox(list).Left;
  // The name takes the list's left edge and the list moves right by the widened name. With left
  // 10, width 30 and 4 extra, the name spans 10 to 44 and the list moves by 34.
  nameItem->Width += extraWidth;
  nameItem->Box.Left = left;
  nameItem->Box.Right = left + nameItem->Width;
  ShiftChainH(list, nameItem->Box.Right - left);
  nameItem->next = list;
  return b.EnsureGroupHeader(nameItem);
}

// Places text after the chain's right edge, aligned to it, and the next
// chain after the text; returns the text item (linked in).
SItemRec* Follow(TFormatBuilder& b, SItemRec* chain, SItemRec* text, SItemRec* next, Integer gap) {
  const Integer x = std::max(GetWidth(chain), ChainUnionBox(chain).Right) + gap;
  ShiftChainH(text, x - text->Box.Left);
  b.Align(chain, text);
  AppendItemChain(chain, text);
  if (next) {
    ShiftChainH(next, text->Box.Right + b.UnitX() - ChainUnionBox(next).Left);
    b.Align(text, next);
    AppendItemChain(text, next);
  }
  return text;
}

SItemRec* ReplaceChainByText(TFormatBuilder& b, SItemRec* chain, std::string_view text) {
  // Size, style and box must be read before the old chain is freed. The new item takes the look of
  // the first visible one and the old top left corner, so the neighbors still line up.
  const SItemRec* lead = chain;
  while (lead && lead->Size <= 0 && lead->next) lead = lead->next;
  const Integer size = lead && lead->Size > 0 ? lead->Size : b.FontSize();
  const Integer style = lead ? lead->Style : fstPlain;
  const SItemBox box = ChainUnionBox(chain);
  DisposeFormatEqn(chain);
  SItemRec* item = b.NewItem(text, size, style);
  ShiftChainH(item, box.Left - item->Box.Left);
  ShiftV(item, box.Top - item->Box.Top);
  return item;
}

SItemRec* TakeEntry(TFormatBuilder& b, Integer i) { return b.Stack().Remove(i); }

}  // namespace formatted
