// Integrals, sums and products as formatted items: the integral sign scaled
// to its integrand with limits and differential, the sum and product signs
// with the index range below and above. The compiler expands sums and
// products, so their term is rebuilt from the text it kept.
#include <algorithm>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "platform/CodePage1252.h"
#include "reports/formatted/FormattedBuilder.h"
#include "reports/formatted/FormattedShapeHelpers.h"

using namespace formatted;

namespace {

constexpr Integer FirstIntegralMarker = 88881;
constexpr Integer LastIntegralMarker = 88889;
constexpr Integer IntegralNestingError = 331;
constexpr char IntegralSignText = '\xBA';
constexpr char SubscriptClose = FmtChar(FmtMark::EndRaised);
constexpr char Minus = FmtChar(FmtMark::Minus);
constexpr char CompiledMinus = '\xC0';

// Both ends count as markers, so 88881 and 88889 pass and 88890 does not. The 0 that MakeIntegral
// uses for "no marker" lies outside the range.
bool IsMarker(Integer n) { return n >= FirstIntegralMarker && n <= LastIntegralMarker; }

// Limits of an integral: 4 smaller, pulled together toward their left edge.
void ShrinkLimit(SItemRec* chain) {
  // Scales offsets from the first item's left edge by 0.7 and takes 4 off the text size. With
  // left0 = 100, an item at 110..130 of size 12 moves to 107..121 at size 8.
  if (!chain) return;
  const Integer left0 = chain->Box.Left;
  for (SItemRec* p = chain; p; p = p->next) {
    // Group headers keep their size of -1. The floor of 1 keeps small text visible, because a size
    // of 0 or less is left out of the width and union measurements.
    if (p->Size > 0) p->Size = std::max<Integer>(p->Size - 4, 1);
    p->Box.Left = left0 + static_cast<Integer>(std::lround(0.7 * (p->Box.Left - left0)));
    p->Box.Right = left0 + static_cast<Integer>(std::lround(0.7 * (p->Box.Right - left0)));
    p->Width = p->Box.Right - p->Box.Left;
  }
  // A limit must stay in one piece beside the sign, so no line break may fall inside it.
  ClearBreakMarks(chain);
}

// The union box is measured once, before any shift, and the whole chain moves by the same amounts.
// The items keep their places relative to each other.
void MoveTo(SItemRec* chain, Integer left, Integer top) {
  const SItemBox box = ChainUnionBox(chain);
  ShiftChainH(chain, left - box.Left);
  ShiftV(chain, top - box.Top);
}

// ---- sum terms ----

std::string PrepareSumTermText(std::string_view term) {
  // Blanks in the source are dropped and new ones set around the operators, because NextTermToken
  // splits at blanks. "a*b+c" becomes "a b + c". Blanks that end up inside a subscript or an
  // exponent are removed again by the two readers below.
  std::string out;
  for (char c : term) {
    switch (c) {
      case ' ': break;
      case CompiledMinus: out += Minus; break;
      case '+': out += " + "; break;
      case '-': out += std::string{' ', Minus, ' '}; break;
      case '/': out += " / "; break;
      case '*': out += ' '; break;
      case '(': out += "( "; break;
      case ')': out += " )"; break;
      default: out += c;
    }
  }
  return out;
}

struct TermToken {
  std::string Text;
  bool OperatorInSubscript = false;
  bool Exponent = false;  // a "^" followed it
};

// The next token of the term from pos: up to and including the first blank,
// tab, "/" or "=" outside a subscript; a "^" ends it and announces a power.
TermToken NextTermToken(const std::string& t, std::size_t& pos) {
  TermToken tok;
  bool inSub = false;
  // The length test keeps a token within MaxItemText, the limit of SItemRec::S. At least one
  // character is consumed for each call with pos inside the text, so the caller's loop advances.
  while (pos < t.size() && tok.Text.size() < MaxItemText) {
    const char c = t[pos++];
    if (inSub) {
      // A bracketed index is rewritten as a subscript: "X[i]" becomes "X_i" followed by the
      // EndRaised mark, which returns the text to full size.
      if (c == ']') {
        tok.Text += SubscriptClose;
        inSub = false;
        continue;
      }
      // Drops the blanks PrepareSumTermText set around operators, so "X[i+1]" stays one token with
      // the subscript "i+1".
      if (c == ' ') continue;
      if (c == '*' || c == '+' || c == '-' || c == '/' || c == CompiledMinus || c == Minus)
        tok.OperatorInSubscript = true;
      tok.Text += c;
      continue;
    }
    if (c == '^') {
      tok.Exponent = true;
      break;
    }
    if (c == '[') {
      tok.Text += '_';
      inSub = true;
      continue;
    }
    tok.Text += c;
    if (c == '\t' || c == ' ' || c == '/' || c == '=' || c == CompiledMinus) break;
  }
  return tok;
}

// The exponent after a "^": a bracket at depth 0 (its outer brackets
// dropped), or up to the first sign outside brackets.
std::string NextExponent(const std::string& t, std::size_t& pos) {
  std::string e;
  if (pos < t.size() && t[pos] == '(') {
    int depth = 0;
    std::size_t k = pos;
    for (; k < t.size(); ++k) {
      if (t[k] == '(') ++depth;
      if (t[k] == ')' && --depth == 0) break;
    }
    // For "x^(n+1)" the prepared text is "x^( n + 1 )". The substring between the outer brackets
    // is " n + 1 ", the blanks go below, and "n+1" is left. pos then stands behind the closing
    // bracket, or at the end of the text when none closes it.
    e = t.substr(pos + 1, k > pos + 1 ? k - pos - 1 : 0);
    pos = std::min(t.size(), k + 1);
  } else {
    // Stops count only at depth 0, so the comma in "x^a[i,j]" stays in the exponent. The stop
    // character is not consumed: in "x^2 y" the blank is left for the next token.
    static const std::string stops = std::string(" ,;*+-/=^{") + Minus + CompiledMinus;
    int depth = 0;
    while (pos < t.size()) {
      const char c = t[pos];
      if (c == '(' || c == '[') ++depth;
      if (c == ')' || c == ']') {
        // A closing bracket without its opening one belongs to the text around the exponent and is
        // left unread.
        if (depth == 0) break;
        --depth;
      }
      if (depth == 0 && stops.find(c) != std::string::npos) break;
      e += c;
      ++pos;
    }
  }
  e.erase(std::remove(e.begin(), e.end(), ' '), e.end());
  if (e.size() > MaxItemText) e.resize(MaxItemText);
  return e;
}

// Width of a term token: its subscript parts at two sizes smaller, one comma
// for each further index.
Integer MeasureTermItem(TFormatBuilder& b, const SItemRec& item) {
  const std::string& s = item.S;
  // The text before "_" and the text behind the close mark are measured in the item's own font,
  // the part between them two sizes smaller. For "X_i" with its close mark that is "X", then "i"
  // small, plus 3 UnitX of room. Text without "_" keeps the width NewItem gave it.
  const std::size_t us = s.find('_');
  if (us == std::string::npos) return item.Width;
  b.SelectFont(item.Size, item.Style);
  Integer w = b.StringWidth(s.substr(0, us));
  std::string sub = s.substr(us + 1);
  std::string rest;
  const std::size_t close = sub.find(SubscriptClose);
  if (close != std::string::npos) {
    rest = sub.substr(close + 1);
    sub.resize(close);
  }
  b.SelectFont(item.Size - 2, fstPlain);
  w += b.StringWidth(sub);
  const Integer commas = static_cast<Integer>(std::count(sub.begin(), sub.end(), ListSeparator));
  w += commas * b.StringWidth(",");
  b.SelectFont(item.Size, item.Style);
  w += b.StringWidth(rest) + 3 * b.UnitX();
  return w;
}

// Alternates between NextTermToken and NextExponent over the prepared text and links one item for
// each token, each starting one UnitX behind the one before it. The caller owns the returned
// chain.
SItemRec* BuildSumTerm(TFormatBuilder& b, std::string_view term) {
  const std::string t = PrepareSumTermText(term);
  SItemRec* head = nullptr;
  SItemRec* last = nullptr;
  auto append = [&](SItemRec* item) {
    if (last) {
      const Integer x = last->Box.Right + b.UnitX();
      ShiftChainH(item, x - item->Box.Left);
      last->next = item;
    } else {
      head = item;
    }
    last = item;
  };
  std::size_t pos = 0;
  int guard = 0;
  // The guard caps the loop at 999 passes, which also bounds the number of items a very long term
  // can create.
  while (pos < t.size() && ++guard < 1000) {
    TermToken tok = NextTermToken(t, pos);
    if (!tok.Text.empty()) {
      std::string shown = tok.Text;
      Boolean greek = false;
      if (b.Settings().ShowSubscripts) FormatNameForDisplay(shown, static_cast<int>(MaxItemText), greek);
      SItemRec* item = b.NewItem(shown, b.FontSize(), greek ? fstSymbol : fstPlain);
      item->OperatorisSubscript = tok.OperatorInSubscript;
      // The width is measured again because the subscript is drawn smaller. Box.Right must follow
      // it, as append places the next item from that edge.
      item->Width = MeasureTermItem(b, *item);
      item->Box.Right = item->Box.Left + item->Width;
      // A lone blank arises where an exponent stopped at a blank, as after the "2" of "x^2 + y".
      // It is a place where a long line may be broken.
      if (tok.Text == " ") item->SpecialChar = fsBreak;
      append(item);
    }
    if (tok.Exponent) {
      const std::string e = NextExponent(t, pos);
      // The exponent is 3 sizes smaller and moved up by a quarter of the font height; the shift is
      // negative because Y grows downward.
      SItemRec* raised = b.NewItem(e, b.FontSize() - 3, fstPlain);
      raised->Operator = foRaisedFirst;
      raised->Width += b.UnitX();
      raised->Box.Right = raised->Box.Left + raised->Width;
      ShiftV(raised, -(b.FontHeight() / 4));
      append(raised);
      // This empty item closes the raised run. Without it the height and midline calculations
      // would take everything behind the exponent as raised and ignore it.
      SItemRec* end = b.NewItem("", b.FontSize(), fstPlain);
      end->Operator = foRaisedLast;
      append(end);
    }
  }
  // Even an empty term yields one item, so MakeSumProduct has a chain to bracket, align and link.
  if (!head) head = b.NewItem("", b.FontSize(), fstPlain);
  return head;
}

}  // namespace

// Finds out whether a "/" stands behind the second separator of the first INTEGRAL, that is, in a
// limit or the step. With a comma as separator, "INTEGRAL(f,t,0,a/2)" has passed three separators
// at the "/" and gives true; "INTEGRAL(a/b,t)" has passed none and gives false at its closing
// bracket.
bool TFormatBuilder::IntegralNeedsInlineDivision(std::string_view equationText) {
  const std::string upper = Cp1252UpperCase(equationText);
  const std::size_t at = upper.find("INTEGRAL");
  if (at == std::string::npos) return false;
  int depth = 0;
  int separators = 0;
  bool opened = false;
  for (std::size_t i = at + 8; i < upper.size(); ++i) {
    const char c = upper[i];
    if (c == '(') {
      ++depth;
      opened = true;
    } else if (c == ')') {
      // The closing bracket of the call ends the search, so a division behind the integral does
      // not count.
      if (--depth <= 0 && opened) return false;
    } else if (depth == 1 && c == ListSeparator) {
      ++separators;
    } else if (c == '/' && separators >= 2) {
      return true;
    }
  }
  return false;
}

// Replaces the operands of one integral on the stack by a single chain: sign, upper limit, lower
// limit, group header, integrand, blank, "d" and variable name. The marker number picks the
// integral's record from the equation's list. The record and operand checks come before the first
// pop, so a failure there leaves the stack as it was.
void TFormatBuilder::MakeIntegral() {
  if (LacksOperands(1)) return;
  // The marker: on top for an integral over the table, three below the top
  // (under the step and the limits) otherwise.
  Integer marker = 0;
  bool markerOnTop = ChainNumber(Stack().Peek(0), marker) && IsMarker(marker);
  if (!markerOnTop) {
    marker = 0;
    Integer m = 0;
    if (Stack().Depth() >= 4 && ChainNumber(Stack().Peek(3), m) && IsMarker(m)) marker = m;
  }
  IntegralRecPtr entry = nullptr;
  // With marker 0 the loop does not run, so a missing marker and a marker without a record both
  // end in the nesting error.
  for (IntegralRecPtr p = Equation().FirstIntegral; p && marker != 0; p = p->next)
    if (p->Number == marker) {
      entry = p;
      break;
    }
  if (!entry) {
    SetError(IntegralNestingError);
    return;
  }
  const bool withLimits = !markerOnTop;
  const Integer chains = withLimits ? 7 : 4;
  if (LacksOperands(chains)) return;
  // Moves on to the equation's next integral; behind the last one the equation-based flag is
  // cleared as well.
  IntegralCursor = entry->next;
  if (!IntegralCursor) EqnBasedIntegral = false;

  // From the top: [step, upper, lower,] marker, variable, integrand, sub-code.
  std::vector<SItemRec*> c(static_cast<std::size_t>(chains));
  // Popping hands the chains to this method. The integrand and the limits are linked into the
  // result; the others are freed below, once the variable number has been read.
  for (Integer i = chains - 1; i >= 0; --i) c[static_cast<std::size_t>(i)] = Stack().Pop();
  // c[0] sub-code, c[1] integrand, c[2] variable, c[3] marker, [c[4] lower, c[5] upper, c[6] step]
  SItemRec* integrand = c[1];
  SItemRec* lower = withLimits ? c[4] : nullptr;
  SItemRec* upper = withLimits ? c[5] : nullptr;
  Integer varNo = entry->VarNo;
  Integer shownVar = 0;
  // A positive number on the stack takes precedence over the variable number in the record. It
  // must be read before c[2] is freed.
  if (ChainNumber(c[2], shownVar) && shownVar > 0) varNo = shownVar;
  DisposeFormatEqn(c[0]);
  DisposeFormatEqn(c[2]);
  DisposeFormatEqn(c[3]);
  if (withLimits) DisposeFormatEqn(c[6]);
  if (lower) ShrinkLimit(lower);
  if (upper) ShrinkLimit(upper);

  integrand = Parenthesize(integrand);
  // Taken after the brackets are added and before the differential is appended, so the height of
  // the sign follows the bracketed integrand alone.
  const SItemBox ib = ChainUnionBox(integrand);

  // The differential: d and the variable's name.
  std::string varName = VariableOrLocalName(*this, varNo);
  Boolean greek = false;
  if (Settings().ShowSubscripts) FormatNameForDisplay(varName, static_cast<int>(MaxItemText), greek);
  SItemRec* d = NewItem("d", FontSize(), fstPlain);
  SItemRec* var = NewItem(varName, FontSize(), greek ? fstSymbol : fstPlain);
  ShiftChainH(var, d->Box.Right + UnitX() - var->Box.Left);
  // The box of "d" is widened over the variable's name, so that its right edge can serve as the
  // right edge of the whole group below.
  d->Box.Right = var->Box.Right;
  d->next = var;
  SItemRec* blank = NewItem(" ", FontSize(), fstPlain);
  (void)Follow(*this, integrand, blank, nullptr, 0);
  ShiftChainH(d, blank->Box.Right - d->Box.Left);
  Align(blank, d);
  AppendItemChain(integrand, d);

  // The header has no text; its box stands for the integrand and differential together. Being
  // first in its chain, it is moved along with them by the later shift.
  SItemRec* header = NewItem("", GroupHeaderSize, fstPlain);
  header->Box = {ib.Left, ib.Top, d->Box.Right, ib.Bottom};
  header->next = integrand;

  // The sign grows with the integrand.
  const Integer h = header->Box.Bottom - header->Box.Top;
  // With h = 30, UnitY 1 and font size 12 this gives 60 / 3 + 12 = 32. For a flat integrand the
  // font size plus 2 is the lower bound. The inner maximum prevents a division by zero.
  const Integer o = std::max<Integer>((h * 2 / std::max<Integer>(UnitY(), 1)) / 3 + 12, FontSize() + 2);
  SItemRec* sign = NewItem(std::string(1, IntegralSignText), o, fstPlain);
  sign->SpecialChar = fsIntegralSign;
  SelectFont(o, fstPlain);
  // A quarter of the sign's text width plus 4 UnitX; both limits are placed from this offset, the
  // upper one a further UnitX to the right.
  const Integer w = StringWidth(std::string(1, IntegralSignText)) / 4 + 4 * UnitX();
  sign->Height = FontHeightOf(std::string(1, IntegralSignText));
  sign->Box.Bottom = sign->Box.Top + 3 * sign->Height / 4;
  Align(header, sign);
  sign->Box.Left = header->Box.Left;
  sign->Box.Right = sign->Box.Left + (o * 2 / 6) * UnitX() + w;
  sign->Width = sign->Box.Right - sign->Box.Left;

  SItemRec* tail = sign;
  if (withLimits) {
    const Integer upperHeight = GetHeight(upper);
    // Half of the limit's height lies above the top of the sign: a height of 10 puts its top 5
    // above. The next line lifts it by another 4 UnitX.
    MoveTo(upper, sign->Box.Left + w + UnitX(), sign->Box.Top + upperHeight / 2 - upperHeight);
    ShiftV(upper, -4 * UnitX());
    MoveTo(lower, sign->Box.Left + w,
           sign->Box.Top + (o / 6) * UnitX() + (sign->Box.Bottom - sign->Box.Top) * 3 / 4);
    tail->next = upper;
    tail = LastItem(upper);
    tail->next = lower;
    tail = LastItem(lower);
  }
  // The integrand must clear the sign and both limits, whichever reaches furthest right. The sign
  // was placed at the integrand's left edge, and only this shift makes room for it.
  const Integer signRight = std::max({sign->Box.Right, upper ? ChainUnionBox(upper).Right : 0,
                                      lower ? ChainUnionBox(lower).Right : 0});
  ShiftChainH(header, signRight - header->Box.Left);
  tail->next = header;
  (void)Push(EnsureGroupHeader(sign));
}

// Builds the sign, limits and term from the next record of the kept sum texts, not from operands
// on the stack. It pushes them as one chain and then passes over the expanded code that the sign
// stands for.
void TFormatBuilder::MakeSumProduct(Integer code) {
  SumProdInfoRecHndl rec = SumProdCursor;
  if (!rec) return;  // the expanded code is shown as it is
  // Each sign uses up one record, so the records must be in the order in which the signs occur in
  // the code.
  SumProdCursor = rec->next;
  const bool isSum = code == CodeSumMark;
  const Integer small = FontSize() - 3;

  SItemRec* lower = NewItem(rec->Index.str() + "=" + rec->FirstS.str(), small, fstPlain);
  std::string last = rec->LastS.str();
  const std::size_t us = last.find('_');
  if (us != std::string::npos) {
    // Ends the subscript at the first operator or bracket behind "_". In "N_max-1" the mark goes
    // in before the "-", so that "-1" is no longer part of the subscript.
    static const std::string ends = std::string("+-/*)([]") + Minus;
    const std::size_t stop = last.find_first_of(ends, us + 1);
    if (stop != std::string::npos) last.insert(stop, 1, FmtChar(FmtMark::SubscriptEnd));
  }
  SItemRec* upper = NewItem(last, small, fstPlain);

  SItemRec* term = Parenthesize(BuildSumTerm(*this, rec->Term.str()));
  if (Stack().Depth() > 0) Align(Stack().Peek(), term);

  SItemRec* sign = NewItem(isSum ? "S" : "P", 24, fstSymbol);
  sign->SpecialChar = isSum ? fsSumSign : fsProductSign;
  if (!isSum) sign->Width += 2 * UnitX();
  // The sign takes at least the width of the lower limit plus 3 UnitX, so a long index range does
  // not run into the term. Box.Right must be set after this.
  sign->Width = std::max(sign->Width, lower->Width) + 3 * UnitX();
  sign->Box.Right = sign->Box.Left + sign->Width;
  Align(term, sign);

  for (SItemRec* limit : {lower, upper}) {
    // Centres the limit on the sign and then moves it 2 UnitX left. With widths 30 and 10 and
    // UnitX 1 it starts 10 - 2 = 8 right of the sign's left edge.
    const Integer dx = (sign->Width - limit->Width) / 2 + sign->Box.Left - limit->Box.Left - 2 * UnitX();
    ShiftChainH(limit, dx);
  }
  // Both limits are placed by their bottom edges: the lower one 8 UnitY below the sign's box, the
  // upper one 4 UnitY below the box's top. The sign must already be aligned with the term.
  ShiftV(lower, sign->Box.Bottom + 8 * UnitY() - lower->Box.Bottom);
  ShiftV(upper, sign->Box.Top + 4 * UnitY() - upper->Box.Bottom);
  ShiftChainH(term, sign->Box.Right + 4 * UnitX() - ChainUnionBox(term).Left);
  sign->next = lower;
  lower->next = upper;
  upper->next = term;
  // When the push fails, the code position stays where it is.
  if (!Push(EnsureGroupHeader(sign))) return;

  // The expanded code of the term is shown by the sign: skip it.
  while (CodePosition() < CodeCount() - 1) {
    const Integer c = PeekCode(0);
    // Two end codes in a row close the expansion, and both are consumed. The loop condition
    // guarantees that a second code is there to peek at.
    if (c == CodeSumProdEnd && PeekCode(1) == CodeSumProdEnd) {
      SkipCodes(2);
      return;
    }
    SkipCodes(1);
    // These codes carry an operand. It has to be passed over with them, or its value could be read
    // as a code, even as an end code.
    switch (c) {
      case CodeConstant: (void)TakeConstant(); break;
      case CodeString: (void)TakeString(); break;
      case CodeVariable:
      case CodeLocal:
      case CodeGoto:
      case CodeNamedConstant:
      case CodeImagVariable: SkipCodes(1); break;
      default: break;
    }
  }
  // Reached when no pair of end codes was found; the rest of the code is then consumed.
  SkipCodes(CodeCount() - CodePosition());
}
