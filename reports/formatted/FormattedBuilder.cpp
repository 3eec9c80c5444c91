/*
 * Turns the postfix code of one equation into a single chain of positioned text items.
 * FormatEquation resets the per-equation state, settles which record to read, places the side-list
 * cursors and lets the label step act; then Walk feeds codes to Dispatch, and Finish checks and
 * indents the result. Operands push chains on a stack and operators replace them with combined
 * ones, so a sound equation ends with at most one chain. Constants and strings are numbered by
 * running counters, so their order in the code must be followed exactly. Errors keep the first
 * message number and stop the walk, while IF and DUPLICATE depth lives in the window state and
 * outlasts an equation.
 */
#include "reports/formatted/FormattedBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/MessageTable.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/PropertyObject.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "reports/formatted/FormattedLookups.h"

namespace {

constexpr char kBlueOn = FmtChar(FmtMark::BlueOn);
constexpr char kBlueOff = FmtChar(FmtMark::BlueOff);
constexpr char kMinus = FmtChar(FmtMark::Minus);

// Cuts by bytes, which suits the 8-bit item text; text at or below the limit is left alone.
void CutText(std::string& s, std::size_t n = MaxItemText) {
  if (s.size() > n) s.resize(n);
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The pi constant as the compiler reads it from the text.
Extended PiConstant() {
  // Runs the digits through TextToValue, the same route as equation text, so that PushConstant can
  // compare with ==. A pi with more digits would differ from the stored constant and never match.
  // The static is worked out once; the literal serves only if the conversion fails.
  static const Extended pi = [] {
    bool ok = false;
    const Extended v = TextToValue("3.14159265359", ok);
    return ok ? v : 3.14159265359L;
  }();
  return pi;
}

}  // namespace

// ---- fixed metrics ----

TTextMetrics TFixedTextMeasure::Measure(Integer fontNo, Integer size, Integer style, std::string_view text) {
  (void)fontNo;
  TTextMetrics m;
  // Integer arithmetic rounds down: size 13 gives 78 / 10 = 7 per character, so "abc" is 21 wide,
  // or 22 in bold, with height 15 and ascent 11. The minimum of 1 keeps tiny sizes from giving
  // text no width.
  const Integer perChar = std::max<Integer>(1, size * 6 / 10);
  m.Width = static_cast<Integer>(text.size()) * perChar;
  if (!text.empty() && (style == fstBold || style == fstSymbolBold)) m.Width += 1;
  m.Height = size * 12 / 10;
  m.Ascent = size * 9 / 10;
  return m;
}

// ---- construction ----

TFormatBuilder::TFormatBuilder(TTextMeasure& measure, const TFormatSettings& settings, TFormatWindowState& state)
    : measure_(measure), settings_(settings), state_(state) {
  // The settings are copied, but the measure and the window state are held by reference and must
  // outlive the builder.
  txSize_ = ClampFontSize(settings_.FontSize);
}

TFormatBuilder::~TFormatBuilder() = default;

bool TFormatBuilder::LacksOperands(Integer n, Integer messageNo) {
  if (stack_.Depth() >= n) return false;
  SetError(messageNo);
  return true;
}

// Ownership of the chain passes here in both outcomes, so after false the caller must not touch
// its item again.
bool TFormatBuilder::Push(SItemRec* chain) {
  if (stack_.Push(chain)) return true;
  SetError(SyntaxError);
  return false;
}

// ---- fonts and measuring ----

void TFormatBuilder::SelectFont(Integer size, Integer style) {
  // Only the measuring font is clamped. An item keeps the size it was asked for, such as a tall
  // bracket whose size is its height.
  txSize_ = ClampFontSize(size);
  txStyle_ = style;
}

Integer TFormatBuilder::StringWidth(std::string_view text) {
  if (text.empty()) return 0;
  return measure_.Measure(settings_.FontNo, txSize_, txStyle_, text).Width;
}

Integer TFormatBuilder::FontHeightOf(std::string_view text) {
  return measure_.Measure(settings_.FontNo, txSize_, txStyle_, text).Height;
}

// Builds a free-standing item: its box starts at left 0 on the equation's top line, and the caller
// moves it into place. The item's font stays selected afterwards, so later StringWidth calls
// measure in it.
SItemRec* TFormatBuilder::NewItem(std::string_view text, Integer size, Integer style) {
  std::string s(text.substr(0, std::min(text.size(), MaxItemText)));
  Integer replaced = 0;
  // Text led by the blue mark, as units are, keeps its plain hyphens. Elsewhere each one becomes
  // the minus byte and is counted, because MeasureItemText adds room for it.
  if (s.empty() || s[0] != kBlueOn) {
    for (char& c : s)
      if (c == '-') {
        c = kMinus;
        ++replaced;
      }
  }
  ReplacePrimeSuffixes(s, static_cast<int>(MaxItemText));
  // Going over the limit sets the error but still returns a valid item, so callers need no null
  // check; Walk stops before the next code.
  if (++items_ > MaxItemsPerEquation) SetError(SyntaxError);
  auto* item = new SItemRec;
  item->S = std::move(s);
  item->Font = settings_.FontNo;
  item->Size = size;
  item->Style = style;
  // A group header has no font of its own. Selecting its size would clamp it to the smallest font
  // and spoil the measurements that follow.
  if (size != GroupHeaderSize) SelectFont(size, style);
  // Height comes from a fixed sample, not the item's text, so all items of one font line up. Size
  // 13 under the fixed metrics gives 15, which the next line raises to 16, the default FontHeight.
  item->Height = FontHeightOf("Hg");
  if (item->Height == 15) item->Height = 16;
  item->Width = MeasureItemText(*item, replaced);
  item->Box = {0, vPos_, item->Width, vPos_ + item->Height};
  return item;
}

// Adds up single characters so that marks can count as nothing and subscripts as 8/9. At size 13
// with fixed metrics and UnitX 1, "X_3" gives 7 + 6 + 3 = 16, and "a-b" gives 21 + 3 + 2 = 26 with
// its one replaced minus.
Integer TFormatBuilder::MeasureItemText(const SItemRec& item, Integer replacedMinus) {
  if (item.S.empty()) return 0;
  std::string s = item.S;
  // Accents are drawn over a letter and take no width. Only the first of each kind is removed, and
  // this happens before the loop because "\\_" would otherwise be taken as the start of a
  // subscript.
  for (std::string_view accent : {"\\.", "\\:", "\\*", "\\_", "\\^", "\\~"}) {
    const std::size_t p = s.find(accent);
    if (p != std::string::npos) s.erase(p, 2);
  }
  Integer sum = 0;
  bool sub = false;
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 5 || b == 10 || c == '_') {
      sub = true;
      continue;
    }
    // The closing bytes have no width, but "]" is a visible character: it ends the smaller run and
    // is then measured at full width.
    if (b == 6 || b == 11 || c == ']') {
      sub = false;
      if (c != ']') continue;
    }
    if (b == 24 || b == 25 || b == 16 || b == 17) continue;
    // Nothing from the bar onwards counts towards the width.
    if (c == '|') break;
    const Integer w = StringWidth(std::string_view(&c, 1));
    sum += sub ? w * 8 / 9 : w;
  }
  return sum + 3 * UnitX() + 2 * UnitX() * replacedMinus;
}

// ---- shared shapes ----

SItemRec* TFormatBuilder::EnsureGroupHeader(SItemRec* chain) {
  if (!chain) return nullptr;
  // The union is taken before a header is added, so the new header's own box at left 0 cannot
  // stretch it. A chain that already starts with a header gets no second one, only a refreshed
  // box.
  const SItemBox r = ChainUnionBox(chain);
  if (chain->Size > 0) {
    SItemRec* header = NewItem("", GroupHeaderSize, fstPlain);
    header->next = chain;
    chain = header;
  }
  chain->Box = r;
  return chain;
}

// A chain within one unit of the base font height gets ordinary "(" and ")" characters; a taller
// one gets empty items with a special shape as high as the chain. Bars therefore apply only to
// tall chains.
SItemRec* TFormatBuilder::Parenthesize(SItemRec* chain, Boolean asBars) {
  if (!chain) return nullptr;
  const bool bars = asBars || ConvertBars;
  const Integer h = GetHeight(chain);
  const bool small = std::abs(h - FontHeight()) <= 1;
  const SItemBox r = ChainUnionBox(chain);
  // A fifth of the height, but at least 7 units: height 50 gives 10, while height 30 gives 7
  // rather than 6.
  auto tallWidth = [&] { return std::max<Integer>(h / 5, 7 * UnitX()); };

  SItemRec* left;
  if (small) {
    left = NewItem("(", FontSize(), fstPlain);
    left->Width += UnitX();
  } else {
    left = NewItem("", h, fstPlain);
    left->Height = h;
    left->SpecialChar = bars ? fsBarBracket : fsTallLeft;
    left->Width = tallWidth();
  }
  left->Box = {r.Left, r.Bottom - h, r.Left + left->Width, r.Bottom};
  ShiftChainH(chain, left->Width);
  left->next = chain;

  SItemRec* right;
  if (small) {
    right = NewItem(")", FontSize(), fstPlain);
  } else {
    right = NewItem("", FontSize(), fstPlain);
    right->Height = h;
    right->SpecialChar = bars ? fsBarBracket : fsTallRight;
    right->Width = tallWidth();
  }
  // r was taken before the chain moved right, so the left bracket's width has to be added to reach
  // the chain's present right edge, plus one unit of gap.
  const Integer rl = r.Right + left->Width + UnitX();
  right->Box = {rl, r.Bottom - h, rl + right->Width, r.Bottom};
  AppendItemChain(chain, right);
  return EnsureGroupHeader(left);
}

// Boxes are scaled about the drawing origin, so positions move as well as sizes: left 80 and right
// 160 become 70 and 140, width 70. The chain has to be placed again afterwards. Sizes of 5 or less
// stay, which also protects group headers.
void TFormatBuilder::ShrinkChain(SItemRec* chain) {
  for (SItemRec* p = chain; p; p = p->next) {
    if (p->Size > 5) p->Size -= 3;
    p->Box.Left = 7 * p->Box.Left / 8;
    p->Box.Top = 7 * p->Box.Top / 8;
    p->Box.Right = 7 * p->Box.Right / 8;
    p->Box.Bottom = 7 * p->Box.Bottom / 8;
    p->Width = p->Box.Right - p->Box.Left;
  }
  ClearBreakMarks(chain);
}

SItemRec* TFormatBuilder::AddLeftBar(SItemRec* chain) {
  if (!chain) return nullptr;
  const Integer h = GetHeight(chain);
  const SItemBox r = ChainUnionBox(chain);
  SItemRec* bar = NewItem("", h, fstPlain);
  bar->Width = 7 * UnitX();
  bar->Height = h;
  bar->SpecialChar = fsAbsBar;
  bar->Box = {r.Left, r.Bottom + 4 * UnitY() - h, r.Left + bar->Width, r.Bottom + 2 * UnitY()};
  ShiftChainH(chain, 7 * UnitX());
  bar->next = chain;
  return bar;
}

// Unlike AddLeftBar, this appends to the end, so the chain's start stays the same and nothing
// needs returning.
void TFormatBuilder::AddRightBar(SItemRec* chain) {
  if (!chain) return;
  const Integer h = GetHeight(chain);
  const SItemBox r = ChainUnionBox(chain);
  SItemRec* bar = NewItem("", h, fstPlain);
  bar->Width = 7 * UnitX();
  bar->Height = h;
  bar->SpecialChar = fsAbsBar;
  bar->Box = {r.Right, r.Bottom + 2 * UnitY() - h, r.Right + bar->Width, r.Bottom + 2 * UnitY()};
  AppendItemChain(chain, bar);
}

// ---- reading the code ----

Integer TFormatBuilder::CodeCount() const {
  // Takes the smaller of the stated count and the real array size, so a count that is too large
  // cannot lead reads past the array.
  if (!eqn_) return 0;
  return std::max<Integer>(0, std::min<Integer>(eqn_->NPols, static_cast<Integer>(eqn_->PolArray.size())));
}

bool TFormatBuilder::NextOperand(Integer& value) {
  if (pc_ >= CodeCount()) {
    SetError(SyntaxError9);
    return false;
  }
  value = eqn_->PolArray[static_cast<std::size_t>(pc_++)];
  return true;
}

Integer TFormatBuilder::PeekCode(Integer offset) const {
  // A 0 may mean either the end of the code or a real 0 element, so callers that must tell them
  // apart need CodeCount.
  const Integer i = pc_ + offset;
  if (i < 0 || i >= CodeCount()) return 0;
  return eqn_->PolArray[static_cast<std::size_t>(i)];
}

Extended TFormatBuilder::ConstantAt(Integer k) const {
  if (!eqn_ || k < 0 || k >= static_cast<Integer>(eqn_->ConArray.size())) return 0;
  return eqn_->ConArray[static_cast<std::size_t>(k)];
}

Integer TFormatBuilder::StringAt(Integer k) const {
  if (!eqn_ || k < 0 || k >= static_cast<Integer>(eqn_->StrArray.size())) return 0;
  return eqn_->StrArray[static_cast<std::size_t>(k)];
}

// ---- the equation ----

void TFormatBuilder::Reset(EquationRec& eqn, Integer vPos, Integer openFunction, BlockRec* block) {
  // Chains left from a failed equation are freed first. The window state is not touched here,
  // since its depths and pending outputs carry over between equations.
  stack_.Clear();
  eqn_ = &eqn;
  loopOwner_ = nullptr;
  ownNames_ = nullptr;
  block_ = block ? block : CurrentBlock;
  openFunction_ = openFunction;
  vPos_ = vPos;
  pc_ = 0;
  conCount_ = strCount_ = 0;
  error_ = 0;
  items_ = 0;
  endWalk_ = false;
  dropLeftSide_ = false;
  EqnBasedIntegral = false;
  ConvertBars = false;
  txSize_ = ClampFontSize(settings_.FontSize);
  txStyle_ = fstPlain;
}

SItemRec* TFormatBuilder::FormatEquation(EquationRec& eqn, Integer vPos, Integer openFunction, BlockRec* block) {
  Reset(eqn, vPos, openFunction, block);

  // A DUPLICATE line is built without walking any code, so it leaves before the cursors and label
  // are handled.
  if (eqn.DuplicateInd != 0) return FormatDuplicateLine(eqn);

  if (eqn.IsLoopEqn) {
    if (!eqn.Extras().LoopEqnInfo) return nullptr;
    loopOwner_ = &eqn;
    // The statement as written stands for the loop; without it, the first
    // copy does.
    if (eqn.Extras().LoopEqnInfo->LoopEqnHndl) {
      // The written statement numbers its variables by itself, so its name list must be set
      // together with it; the block's numbering would give wrong names. loopOwner_ still points to
      // the loop equation, whose ranges Finish adds.
      eqn_ = eqn.Extras().LoopEqnInfo->LoopEqnHndl;
      ownNames_ = &eqn.Extras().LoopEqnInfo->LoopEqnNames;
    }
  }
  EquationRec& q = *eqn_;

  // A subprogram or module call starts with its call frame, which shows nothing.
  if (q.CallBlockNo < 0) {
    // Skipped constants and strings are still counted, or later ones would take the wrong entries.
    // Operands are stepped over so their values are not read as codes: a variable code, 5, a
    // constant code and the binding start leave pc_ at 4 and conCount_ at 1.
    const Integer n = CodeCount();
    while (pc_ < n) {
      const Integer c = q.PolArray[static_cast<std::size_t>(pc_++)];
      if (c == CodeBindingStart) break;
      if (c == CodeConstant) ++conCount_;
      else if (c == CodeString) ++strCount_;
      else if (c == CodeVariable || c == CodeLocal || c == CodeGoto || c == CodeNamedConstant ||
               c == CodeImagVariable)
        ++pc_;
    }
  }

  // Writes into the equation's own property list, so the walk begins with no negative CodeCharNo.
  for (PropertyObject* p = q.FirstPropFunc; p; p = p->NextObject) p->CodeCharNo = std::abs(p->CodeCharNo);

  if (q.FirstIntegral) EqnBasedIntegral = IntegralNeedsInlineDivision(q.PEqn);

  // The cursors start from q, the record really being walked, and so must be set after the loop
  // statement has been chosen.
  PropCursor = q.FirstPropFunc;
  FuncRefCursor = q.FirstFuncRefHndl;
  NArgFuncRefCursor = q.Extras().FirstNArgFuncRefHndl;
  IntegralCursor = q.FirstIntegral;
  SumProdCursor = q.Extras().FirstSumProdInfo;

  SItemRec* labelResult = nullptr;
  // A result from the label alone skips Finish, so it gets neither the loop suffix nor the IF
  // indent set there.
  if (HandleLabel(q, labelResult)) return labelResult;
  if (Failed()) {
    stack_.Clear();
    return nullptr;
  }

  Walk();
  return Finish();
}

void TFormatBuilder::Walk() {
  while (pc_ < CodeCount() && !Failed() && !endWalk_) {
    // pc_ moves on before the dispatch, so a handler finds its operand at pc_ and NextOperand can
    // read it directly.
    const Integer code = eqn_->PolArray[static_cast<std::size_t>(pc_++)];
    Dispatch(code);
    if (dropLeftSide_) {
      dropLeftSide_ = false;
      // Frees the statement's left side and leaves the call. Without this, two chains would remain
      // and Finish would report an error. The depth test protects the call when it stands alone.
      if (!Failed() && stack_.Depth() >= 2) DisposeFormatEqn(stack_.Remove(1));
      endWalk_ = true;
    }
  }
}

// Positive codes are operators and functions; the rest are operands and marks. Exact codes are
// matched first, then the property and table ranges, and the wide function range last, because it
// also covers those before it.
void TFormatBuilder::Dispatch(Integer code) {
  if (code > 0) {
    switch (code) {
      case OpAdd:
      case OpSubtract:
      case OpEquals:
      case OpMultiply:
        MakeBinaryOperation(code);
        return;
      case OpDivide:
        MakeDivision();
        return;
      case OpNegate:
        MakeNegation();
        return;
      case OpPower:
        MakePower();
        return;
      case CodeSumMark:
      case CodeProductMark:
        MakeSumProduct(code);
        return;
      case CodeRelation:
        MakeCondition();
        return;
      case CodeIntegral:
        MakeIntegral();
        return;
      case CodeBlockCall:
        MakeBlockCall();
        return;
      case CodeExternalProcedure:
        MakeExternalProcedureCall();
        return;
      case CodeExternalFunction:
        MakeExternalFunctionCall();
        return;
      default:
        break;
    }
    if (code >= CodePropertyFirst && code <= CodePropertyLast) {
      MakePropertyCall(code);
      return;
    }
    if ((code >= CodeInterpolate && code <= CodeLookupRow) || code == CodeTableValue) {
      MakeTableCall(code);
      return;
    }
    if (code >= CodeErrorWarning && code <= CodeExternalFunction) MakeFunctionCode(code);
    return;  // other positive codes show nothing
  }

  Integer operand = 0;
  switch (code) {
    case CodeConstant:
      PushConstant();
      return;
    case CodeVariable:
      if (NextOperand(operand)) PushVariable(operand);
      return;
    case CodeLocal:
      if (NextOperand(operand)) PushLocal(operand);
      return;
    case CodeGoto:
      if (NextOperand(operand)) MakeJump(operand);
      return;
    case CodeString:
      PushString();
      return;
    case CodeTableRun:
      PushName("TableRun#");
      return;
    case CodeNamedConstant:
      if (NextOperand(operand)) PushUserConstant(operand);
      return;
    case CodeTableName:
      PushName("TableName$");
      return;
    case CodeLoopCount:
      PushName("Loop#");
      return;
    case CodeImaginaryUnit:
      PushName(std::string(1, ImaginaryUnitChar));
      return;
    case CodeImagVariable:
      // The operand is read before the flag is tested, so pc_ passes it even when the variable is
      // not shown.
      if (NextOperand(operand) && eqn_->ImagonLeft) PushVariable(operand);
      return;
    case CodeDegrees:
    case CodeRadians: {
      // The mark joins the last item of the top chain instead of becoming a new operand. The
      // item's font is selected first so the added width fits it, and the first item's box, which
      // may be a group header's, is widened to match.
      SItemRec* top = stack_.Peek();
      if (!top) return;
      SItemRec* last = LastItem(top);
      const std::string mark = code == CodeDegrees ? std::string("\xB0") : std::string("rad");
      last->S += mark;
      CutText(last->S);
      SelectFont(last->Size, last->Style);
      const Integer w = StringWidth(mark);
      last->Width += w;
      last->Box.Right += w;
      if (top != last) top->Box.Right = std::max(top->Box.Right, last->Box.Right);
      return;
    }
    case CodeBindingEnd:
      MakeCallFrame();
      return;
    case CodePixelsPerInch:
      PushName("PixelsperInch#");
      return;
    default:
      return;
  }
}

SItemRec* TFormatBuilder::Finish() {
  // More than one chain means some operand was never used. An empty stack without an error is
  // valid and simply shows nothing.
  if (!Failed() && stack_.Depth() > 1) SetError(SyntaxError9);
  if (Failed() || stack_.Depth() == 0) {
    stack_.Clear();
    return nullptr;
  }
  SItemRec* result = stack_.Pop();
  if (loopOwner_) AddLoopSuffix(result, *loopOwner_);
  if (openFunction_ > 0 && result) {
    // An IF or ELSE line stands one step left of the statements it governs: with IfDepth 2, no
    // duplicates and IndentIf 21, a statement is indented by 42 and the IF or ELSE line by 21.
    Integer steps = state_.IfDepth + state_.DuplicateDepth;
    if (result->IsIForELSE) --steps;
    result->IFIndent = std::max<Integer>(0, steps) * settings_.IndentIf;
  }
  return result;
}

// ---- operands ----

void TFormatBuilder::PushName(std::string_view text) { (void)Push(NewItem(text, FontSize(), fstPlain)); }

void TFormatBuilder::PushConstant() {
  const Integer k = TakeConstant();
  // Checked here because ConstantAt answers 0 for a bad index, which would show as a believable
  // number.
  if (k >= static_cast<Integer>(eqn_->ConArray.size())) {
    SetError(SyntaxError9);
    return;
  }
  const Extended x = ConstantAt(k);
  if (x == PiConstant()) {
    SItemRec* pi = NewItem(std::string(1, FmtChar(FmtMark::Pi)), FontSize(), fstPlain);
    pi->SpecialChar = fsPi;
    (void)Push(pi);
    return;
  }
  std::string text = FormatConstantForDisplay(x);
  if (EndsWith(text, "E0")) text.resize(text.size() - 2);
  SItemRec* item = NewItem(text, FontSize(), fstPlain);
  if (text.find('E') != std::string::npos) {
    // The text keeps its "E", so the width is corrected for the longer "x10 " form. With fixed
    // metrics at size 13, "1.5E7" measures 38 and gains 28 - 7 + 1 = 22, giving 60. The box also
    // grows above and below for the raised exponent.
    item->SpecialChar = fsExponentNumber;
    SelectFont(item->Size, item->Style);
    item->Width += StringWidth("x10 ") - StringWidth("E") + UnitX();
    item->Box.Right = item->Box.Left + item->Width;
    item->Box.Top -= 2 * UnitY();
    item->Box.Bottom += 2 * UnitY();
  }
  if (!Push(item)) return;

  const Integer unitsIndex =
      k < static_cast<Integer>(eqn_->ConUnitsArray.size()) ? eqn_->ConUnitsArray[static_cast<std::size_t>(k)] : 0;
  if (!settings_.ShowUnitsOfConstants || unitsIndex == 0) return;
  std::string u = PooledString(unitsIndex) + " ";
  // The search runs on an upper-case copy of equal length, so the position fits the original and
  // any spelling matches. "kohm" keeps its k, and W in the Symbol font shows as a capital omega.
  const std::size_t ohm = AsciiUpperText(u).find("OHM");
  if (ohm != std::string::npos) u.replace(ohm, 3, std::string{FmtChar(FmtMark::SymbolOn), 'W', FmtChar(FmtMark::SymbolOff)});
  u = FormatUnitsForDisplay(u, settings_.ShowSubscripts);
  if (!u.empty() && u.back() == ' ') u.pop_back();
  SItemRec* units = NewItem(std::string{kBlueOn} + " [" + u + "]" + kBlueOff, FontSize(), fstPlain);
  units->SpecialChar = fsConstantUnits;
  if (Push(units)) MakeUnitPair();
}

void TFormatBuilder::PushUserConstant(Integer entry) {
  std::string name, text;
  Extended value = 0;
  // An unknown constant shows as question marks and is not an error, so the rest of the equation
  // still appears.
  if (!formatted::UserConstant(entry, name, value, text)) {
    PushName("????");
    return;
  }
  if (EndsWith(name, "$")) {
    (void)Push(NewItem("'" + text + "'", FontSize(), fstPlain));
    return;
  }
  std::string units;
  if (settings_.ShowUnitsOfConstants && !text.empty())
    units = std::string{kBlueOn} + "[" + FormatUnitsForDisplay(text, settings_.ShowSubscripts) + "]" + kBlueOff;
  if (!Push(NewItem(FormatNumberAuto(value, 6), FontSize(), fstPlain))) return;
  // Pushed even when there are no units, because MakeUnitPair joins the two top chains; an empty
  // item has width 0.
  SItemRec* u = NewItem(units, FontSize(), fstPlain);
  u->SpecialChar = fsConstantUnits;
  if (Push(u)) MakeUnitPair();
}

const VariableRec* TFormatBuilder::OperandVariable(Integer varNo) const {
  if (!block_ || varNo < 1) return nullptr;
  if (!ownNames_)
    return varNo < static_cast<Integer>(block_->Variable.size()) ? block_->Variable[static_cast<std::size_t>(varNo)]
                                                                 : nullptr;
  if (varNo >= static_cast<Integer>(ownNames_->size())) return nullptr;
  const VariableString key = UpperCaseName((*ownNames_)[static_cast<std::size_t>(varNo)].view());
  // The hash lookup may change the global ErrorNo, which formatting must leave as it was.
  const Integer heldError = ErrorNo;
  const Integer slot = BlockVariableHashSlot(*block_, key.view());
  ErrorNo = heldError;
  if (slot <= 0 || slot >= static_cast<Integer>(block_->VarNameHashHndl.size())) return nullptr;
  const VariableRec* v = BlockVariableAt(*block_, block_->VarNameHashHndl[static_cast<std::size_t>(slot)]);
  // The key is compared again, so a slot that holds another name counts as not found.
  return v && v->HasKey(key) ? v : nullptr;
}

std::string TFormatBuilder::VariableName(Integer varNo) const {
  if (const VariableRec* v = OperandVariable(varNo)) return v->Name.str();
  if (ownNames_ && varNo >= 1 && varNo < static_cast<Integer>(ownNames_->size()))
    return (*ownNames_)[static_cast<std::size_t>(varNo)].str();
  return {};
}

namespace {

// Array elements as subscripts: "X[3]" -> "X_3".
void ArrayIndexAsSubscript(std::string& name) {
  // Only the first "[" and the final "]" change, so "X[Y[1]]" becomes "X_Y[1]". A name that does
  // not end in "]" stays as it is.
  if (name.empty() || name.back() != ']') return;
  const std::size_t open = name.find('[');
  if (open == std::string::npos) return;
  name[open] = '_';
  name.pop_back();
}

bool HoldsOperatorSign(std::string_view s) { return s.find_first_of("-+*/") != std::string_view::npos; }

}  // namespace

void TFormatBuilder::PushVariable(Integer varNo) {
  const VariableRec* v = OperandVariable(varNo);
  std::string name = VariableName(varNo);
  // A missing block variable is an error except in a loop's written statement, where names such as
  // the index exist only in its own list.
  if (!v && (!ownNames_ || name.empty())) {
    SetError(SyntaxError9);
    return;
  }
  // In complex mode the last two characters are cut unless the equation has the real or imaginary
  // part on its left side; shorter names stay whole.
  if ((settings_.ComplexMode || block_->doComplex) && !eqn_->RealonLeft && !eqn_->ImagonLeft && name.size() >= 2)
    name.resize(name.size() - 2);
  if (settings_.ShowSubscripts) ArrayIndexAsSubscript(name);
  Boolean greek = false, greek1 = false, greek2 = false;
  // Each level has its own Greek flag, so the parts are formatted separately. For "a_b_c", greek
  // comes from the whole name, greek1 from "b_c" and greek2 from "c".
  if (settings_.ShowSubscripts) {
    FormatNameForDisplay(name, 255, greek);
    const std::size_t us = name.find('_');
    if (us != std::string::npos && us + 1 < name.size()) {
      std::string sub = name.substr(us + 1);
      const std::size_t us2 = sub.find('_');
      if (us2 != std::string::npos) {
        std::string tail = sub.substr(us2 + 1);
        FormatNameForDisplay(tail, 255, greek2);
        sub = sub.substr(0, us2 + 1) + tail;
      }
      FormatNameForDisplay(sub, 255, greek1);
      name = name.substr(0, us + 1) + sub;
    }
  }
  SItemRec* item = NewItem(name, FontSize(), greek ? fstSymbol : fstPlain);
  item->IsGreek1 = greek1;
  item->IsGreek2 = greek2;
  // Tests the local name, not the item's text, where NewItem has already turned "-" into the minus
  // byte.
  item->OperatorisSubscript = HoldsOperatorSign(name);
  if (!Push(item)) return;
  if (v && settings_.ShowUnitsOfVariables && !v->Units.empty()) PushUnitsFor(item, v->Units.str(), false);
}

void TFormatBuilder::PushUnitsFor(SItemRec* nameItem, std::string_view units, Boolean fromFunction) {
  std::string u(units);
  if (EndsWith(u, "$")) {
    Extended value = 0;
    const bool found = formatted::StringVariableValue(u, fromFunction ? openFunction_ : 0, value);
    // The variable's value is an index into the string pool. The limits make it round to at least
    // 1 and still fit an Integer; outside them, or when nothing is found, the units show as "[-]".
    u = found && value >= 0.5L && value < 2147483647.0L ? PooledString(static_cast<Integer>(std::llround(value)))
                                                         : std::string("-");
  }
  SItemRec* item =
      NewItem(std::string{kBlueOn} + "[" + FormatUnitsForDisplay(u, settings_.ShowSubscripts) + "]" + kBlueOff,
              FontSize(), fstPlain);
  item->IsGreek1 = nameItem->IsGreek1;
  item->IsGreek2 = nameItem->IsGreek2;
  if (Push(item)) MakeUnitPair();
}

void TFormatBuilder::PushLocal(Integer localNo) {
  std::string name;
  const ParRec* par = nullptr;
  // A negative number means a variable of the first block, so -3 is its variable 3; others index
  // the open routine's parameters. If nothing is found, an empty item is still pushed, so the next
  // operator finds its operand.
  if (localNo < 0) {
    BlockRec* main = BlockList.empty() ? nullptr : BlockList[0];
    const Integer v = -localNo;
    if (main && v < static_cast<Integer>(main->Variable.size()) && main->Variable[static_cast<std::size_t>(v)])
      name = main->Variable[static_cast<std::size_t>(v)]->Name.str();
  } else if (openFunction_ > 0 && openFunction_ <= MaxFunctions && FunctionTable[openFunction_]) {
    const FunctionRec& f = *FunctionTable[openFunction_];
    if (static_cast<std::size_t>(localNo) < f.ParVarArrayHndl.size()) par = f.ParVarArrayHndl[static_cast<std::size_t>(localNo)];
    if (par) name = par->Name.str();
  }
  if (settings_.ShowSubscripts) ArrayIndexAsSubscript(name);
  Boolean greek = false;
  if (settings_.ShowSubscripts) FormatNameForDisplay(name, 255, greek);
  SItemRec* item = NewItem(name, FontSize(), greek ? fstSymbol : fstPlain);
  item->OperatorisSubscript = HoldsOperatorSign(name);
  if (!Push(item)) return;
  if (par && settings_.ShowUnitsOfVariables && !par->Units.empty()) PushUnitsFor(item, par->Units.str(), true);
}

void TFormatBuilder::PushString() {
  const Integer k = TakeString();
  if (k >= static_cast<Integer>(eqn_->StrArray.size())) {
    SetError(SyntaxError9);
    return;
  }
  std::string text = "'" + PooledString(StringAt(k)) + "'";
  // Turns the first "_dot", in any case, into the dot accent: 'm_dot' becomes 'm\.', and
  // MeasureItemText gives the accent no width.
  const std::size_t dot = AsciiUpperText(text).find("_DOT");
  if (dot != std::string::npos) {
    text[dot] = '\\';
    text[dot + 1] = '.';
    text.erase(dot + 2, 2);
  }
  (void)Push(NewItem(text, FontSize(), fstPlain));
}
