#include "windows/SolutionLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/AnalysisResults.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/Ticks.h"
#include "core/UnitConversion.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "diagram/records/DiagramItems.h"
#include "solver/SolverState.h"
#include "units/UnitCheck.h"
#include "windows/DisplayCode.h"
#include "windows/SolutionActions.h"

namespace {

constexpr char PolarSignChar = '\xD0';  // the symbol font's angle sign
constexpr char PartialSignChar = '\xB6';  // the symbol font's partial sign
constexpr TColor clRed = MakeTColor(255, 0, 0);
constexpr TColor clBlue = MakeTColor(0, 0, 255);
constexpr TColor clGreen = MakeTColor(0, 128, 0);
constexpr TColor clGray = MakeTColor(128, 128, 128);
constexpr TColor clPurple = MakeTColor(128, 0, 128);

Integer RoundI(Extended x) { return static_cast<Integer>(std::lround(static_cast<double>(x))); }

// The pen of one pass: the form's state, the target and whether the line in
// hand is drawn (lines outside the window are only measured).
struct Pen {
  TSolutionState* s = nullptr;
  TSolutionCanvas* c = nullptr;
  Boolean visible = true;
  Integer cw() const { return s->CharWidth > 0 ? s->CharWidth : 1; }
  Integer LH() const { return s->LineHeight > 0 ? s->LineHeight : 1; }
  Integer LineTop(Integer line) const { return line * LH() + s->SolnTopMargin; }
  Integer ColX(Integer col) const { return col * cw() + s->LeftMarginPixels; }
  // The first whole column at or after pixel x.
  Integer ColAfter(Integer x) const { return (x - s->LeftMarginPixels + cw() - 1) / cw(); }
  void Out(Integer x, Integer y, std::string_view text) {
    if (visible && !text.empty()) c->TextOut(x, y, text);
  }
};

Pen P;

// Per-pass bookkeeping of the layout.
struct PassInfo {
  Boolean ArraysLeftOut = false;
  Integer ColumnWidth = 0, ColumnCount = 0;
  Integer HeaderExtent = 0;
};
PassInfo Pass;

Boolean FormatOn() { return ActiveFormatInfo.ShowSubscripts; }

// A table run left its last run's results beside Diagram inputs that have
// the person's values again, or a Lookup table the model read has changed:
// the results are gray, as the Diagram shows its outputs; the inputs are
// current.
Boolean OutOfDateValue(const BlockRec& blk, Integer varNo) {
  if (!SolutionShownOutOfDate()) return false;
  if (&blk != MainBlock) return true;
  for (const auto& item : DiagramLists.TextList)
    if (item && item->TextType == inputvar && item->VarNo == varNo) return false;
  return true;
}

void Advance(Integer n = 1) {
  if (P.s->Printing && P.s->PrintAdvance) P.s->PrintAdvance(n);
  else P.s->LineNo += n;
}

Boolean OktoPrint() {
  const TSolutionState& s = *P.s;
  if (s.Printing || s.toClip) return true;
  Integer top = P.LineTop(s.LineNo);
  return top >= s.VScroll - P.LH() && s.ClientHeight + s.VScroll >= top;
}

TColor StyleColor(Integer style, Integer fc) {
  if (!P.s->doColor) return clBlack;
  if (fc > 0) return GetFGColor(fc);
  switch (style) {
    case 2: return clRed;
    case 3: case 33: return clBlue;
    case 4: return clGreen;
    case 8: return clGray;
    case 9: return clPurple;
    default: return clBlack;
  }
}

void SelectStyleFont(Integer style) {
  switch (style) {
    case 1: case 2: case 3: case 4: case 8: P.c->SelectFont(SolutionFont::Normal); break;
    case 5: case 7: P.c->SelectFont(SolutionFont::Symbol); break;
    case 6: case 33: P.c->SelectFont(SolutionFont::Bold); break;
    default: break;
  }
}

// Writes text at pixel x of line y in a style; SWidth gets its width.
void WriteAt(Integer x, Integer line, std::string_view text, Integer style, Integer fc = 0) {
  SelectStyleFont(style);
  P.c->SetTextColor(StyleColor(style, fc));
  P.c->SetTextBackground(false, clWhite);
  P.s->YW = P.LineTop(line);
  std::string cut(text.substr(0, 255));
  P.Out(x, P.s->YW, cut);
  P.s->SWidth = P.c->TextWidth(cut);
  P.c->SelectFont(SolutionFont::Normal);
}

void WriteStr(Integer col, Integer line, std::string_view text, Integer style, Integer fc = 0) {
  WriteAt(P.ColX(col), line, text, style, fc);
}

// WriteStr on the current line, drawn only when the line is in view.
void WriteLine(Integer col, std::string_view text, Integer style, Integer fc = 0) {
  P.visible = OktoPrint();
  WriteStr(col, P.s->LineNo, text, style, fc);
  P.visible = true;
}

std::string WithArgs(Integer id, std::initializer_list<std::string> args) {
  MessageString hold[MaxErrorArgs + 1];
  for (int i = 1; i <= MaxErrorArgs; ++i) hold[i] = ErrorArgs[i];
  int i = 1;
  for (const std::string& a : args) ErrorArgs[i++] = a;
  std::string text = GetMessageText(id);
  for (int k = 1; k <= MaxErrorArgs; ++k) ErrorArgs[k] = hold[k];
  return text;
}

std::string ProblemArgs(Integer k) { return k == 1 ? " was" : "s were"; }

Boolean UncertaintyListed(Integer varNo) {
  if (!DoingUncertainty) return true;
  return UncertaintyCalculatedPos(varNo) > 0 || UncertaintyMeasuredPos(varNo) > 0;
}

Integer SmallFontSizeNo() {
  return P.s->Printing ? ActiveFormatInfo.PFontSizeNo : ActiveFormatInfo.SFontSizeNo;
}

void DrawAccentLine(const AccentLine& line, TColor color) {
  for (size_t i = 1; i < line.Points.size(); ++i)
    if (P.visible)
      P.c->Line(line.Points[i - 1].X, line.Points[i - 1].Y, line.Points[i].X, line.Points[i].Y, color);
}

// Draws a name with its markup at column col of line; col advances past it.
// Returns the drawn width in pixels.
Integer DrawVariableName(Integer& col, Integer line, std::string_view name, Integer fc, Integer style) {
  TSolutionState& s = *P.s;
  Boolean greek = false;
  std::string t = EntryNameMarkup(name, greek);
  Integer q = s.HasSuperscripts ? 5 : 3;
  Integer x = P.ColX(col);
  if (t.find('_') == std::string::npos || !FormatOn()) {
    WriteAt(x, line, t, greek ? 5 : style, fc);
    col += (P.cw() + s.SWidth - 2) / P.cw();
    return s.SWidth;
  }
  size_t us = t.find('_');
  std::string base = t.substr(0, us);
  std::string rest = t.substr(us + 1);
  WriteAt(x, line, base, greek ? 5 : style, fc);
  Integer w = s.SWidth;
  Integer y = s.YW;
  TColor color = s.doColor ? GetFGColor(fc) : clBlack;
  P.c->SetTextColor(color);
  if (!rest.empty() && rest[0] == '@') {
    rest.erase(0, 1);
    size_t e = rest.find('_');
    std::string part = rest.substr(0, e);
    rest = e == std::string::npos ? std::string() : rest.substr(e + 1);
    Boolean g = false;
    part = DisplayForm(part, g);
    P.c->SelectFont(g ? SolutionFont::Symbol : SolutionFont::Normal);
    P.Out(x + w, y, part);
    w += P.c->TextWidth(part);
    P.c->SelectFont(SolutionFont::Normal);
  }
  // A superscript after an accent or a subscript moves to the front so that
  // it stands over the subscripts.
  size_t mark = rest.find(SuperscriptMark);
  if (mark != std::string::npos && mark > 0 && rest.find('_', mark) == std::string::npos &&
      rest[mark - 1] == '_') {
    std::string sup = rest.substr(mark);
    std::string before = rest.substr(0, mark - 1);
    if (std::string_view("_.^~:").find(rest[0]) != std::string_view::npos) {
      std::string between = before.substr(1);
      rest = std::string(1, rest[0]) + sup + between;
      if (!rest.empty() && rest.back() == '_') rest.pop_back();
    } else {
      rest = sup + "_" + before;
    }
  }
  Integer pr = RoundI(s.PRatio);
  if (!rest.empty()) {
    char a = rest[0];
    Boolean accent = true;
    Integer r = s.Printing ? 3 * pr / 2 : pr;
    if (SmallFontSizeNo() < 5) r = pr;
    Integer mid = x + w / 2;
    // Dots sit inside the line's own height, between its top and the
    // capital letter below, so that they never meet the line above.
    const Integer dotY = y + r;
    switch (a) {
      case '_': DrawAccentLine(OverbarGeometry(base, x, s.PRatio, w, y), color); break;
      case '^':
        DrawAccentLine(HatAccentGeometry(base, x, s.PRatio, w, y, P.c->TextHeight(base)), color);
        break;
      case '~': {
        Integer raise = RoundI(P.c->FontPoints() * s.PRatio * 1.25L / 2);
        P.Out(x, y - raise, "~");
        break;
      }
      case '.':
        if (P.visible) P.c->FillEllipse(TRect{mid - r, dotY - r, mid + r, dotY + r}, color);
        break;
      case ':': {
        Integer c1 = mid - (r + pr);
        Integer c2 = c1 + 2 * pr + 2 * r;
        if (P.visible) {
          P.c->FillEllipse(TRect{c1 - r, dotY - r, c1 + r, dotY + r}, color);
          P.c->FillEllipse(TRect{c2 - r, dotY - r, c2 + r, dotY + r}, color);
        }
        break;
      }
      default: accent = false;
    }
    if (accent) rest.erase(0, 1);
  }
  Integer ws = -1;
  if (!rest.empty() && rest[0] == SuperscriptMark) {
    size_t e = rest.find('_');
    std::string sup = rest.substr(1, e == std::string::npos ? std::string::npos : e - 1);
    rest = e == std::string::npos ? std::string() : rest.substr(e + 1);
    P.c->SelectFont(sup == "-" ? SolutionFont::Normal : SolutionFont::Small);
    Integer raise = s.PrintPreview ? P.LH() / q : P.LH() / q + 1;
    P.Out(x + w, y - raise, sup);
    ws = P.c->TextWidth(sup);
    P.c->SelectFont(SolutionFont::Normal);
  }
  Integer subStart = w;
  while (!rest.empty()) {
    size_t e = rest.find('_');
    std::string part = rest.substr(0, e);
    rest = e == std::string::npos ? std::string() : rest.substr(e + 1);
    if (e != std::string::npos) part += ',';
    Boolean g = false;
    std::string shown = DisplayForm(part, g);
    P.c->SelectFont(g ? SolutionFont::SmallSymbol : SolutionFont::Small);
    P.Out(x + w, y + P.LH() / q, g ? shown : part);
    w += P.c->TextWidth(g ? shown : part);
  }
  if (ws >= 0 && w - subStart < ws) w = subStart + ws;
  P.c->SelectFont(SolutionFont::Normal);
  col += (P.cw() + w - 2) / P.cw();
  return w;
}

// Draws the units at column col of line (at pixel x when x is given);
// returns the drawn width.
Integer WriteNiceUnits(std::string_view units, Integer col, Boolean autoSet, Integer line, Integer atX = -1) {
  TSolutionState& s = *P.s;
  // OHM shows as the symbol font's capital omega.
  std::string t = ReplaceAllNoCase("OHM", "\x05W\x06", UnitsWithExponentMarks(UnitsText(units)));
  P.c->SetTextColor(s.doColor ? (autoSet ? clPurple : clBlue) : clBlack);
  P.c->SetTextBackground(false, clWhite);
  P.c->SelectFont(SolutionFont::Normal);
  Integer x0 = atX >= 0 ? atX : P.ColX(col);
  Integer x = x0;
  Integer base = P.LineTop(line);
  s.YW = base;
  Integer y = base;
  Integer pr2 = RoundI(2 * s.PRatio), pr6 = RoundI(6 * s.PRatio);
  Boolean inExp = false, inSub = false;
  Integer depth = 0;
  std::vector<Boolean> expAt(1, false);
  Integer lastW = 0;
  char prev = 0;
  auto draw = [&](char ch) {
    std::string one(1, ch);
    P.Out(x, y, one);
    lastW = P.c->TextWidth(one);
    x += lastW;
  };
  auto endRaised = [&]() {
    if (inSub) y -= pr6;
    if (inExp) y += pr2;
    inSub = inExp = false;
    P.c->SelectFont(SolutionFont::Normal);
  };
  for (char ch : t) {
    if (ch == '\x05') {
      P.c->SelectFont(SolutionFont::Symbol);
    } else if (ch == '\x06') {
      P.c->SelectFont(SolutionFont::Normal);
    } else if (ch == '(') {
      ++depth;
      expAt.push_back(inExp);
      draw(ch);
    } else if (ch == ')' && depth > 0) {
      Boolean openedBefore = expAt.back();
      expAt.pop_back();
      --depth;
      if (inExp && !openedBefore) {
        endRaised();
        draw(ch);
      } else if (inExp) {
        draw(ch);
        endRaised();
      } else {
        draw(ch);
      }
    } else if (ch == '^') {
      if (inSub) {
        y -= pr6;
        x -= lastW;
        inSub = false;
      }
      y -= pr2;
      inExp = true;
      P.c->SelectFont(SolutionFont::Small);
    } else if (ch == ' ' || ch == ']' || ch == '*' || ch == '/' || ch == '\\' || ch == '-' ||
               ch == ')' || ch == '\xB7') {
      // Inside a parenthesis opened within an exponent, as in m^(1/2), these
      // belong to the exponent; the middle dot always ends it.
      Boolean inExpParen = inExp && depth > 0 && expAt.back() && ch != '\xB7';
      if ((inExp || inSub) && !inExpParen && !(ch == '-' && prev == '^')) {
        if (ch == ')') {
          draw(ch);
          endRaised();
        } else {
          endRaised();
          draw(ch);
        }
      } else {
        draw(ch);
      }
    } else if (ch == '_') {
      if (inSub) {
        draw(',');
      } else {
        y += pr6;
        inSub = true;
        P.c->SelectFont(SolutionFont::Small);
      }
    } else {
      draw(ch);
    }
    prev = ch;
  }
  P.c->SelectFont(SolutionFont::Normal);
  s.SWidth = x - x0;
  return x - x0;
}

// Draws a key variable's comment from column col, breaking at "|" and
// wrapping at the right edge.
void DrawCommentLines(Integer col, std::string_view text) {
  TSolutionState& s = *P.s;
  Integer styleNo = ActiveFormatInfo.KeyVarStyleNo;
  P.c->SelectFont(styleNo == 2 ? SolutionFont::Bold : SolutionFont::Normal);
  P.c->SetFontStyle(styleNo == 2, styleNo != 2);
  P.c->SetTextColor(s.doColor ? RGBOfColorIndex(ActiveFormatInfo.KeyVarColorNo) : clBlack);
  P.c->SetTextBackground(false, clWhite);
  Integer right = P.c->ClipRight() - 32;
  if (s.Printing) right -= s.PrintLeftMargin;
  Integer x = P.ColX(col);
  Boolean first = true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    std::string piece(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    start = bar == std::string_view::npos ? text.size() + 1 : bar + 1;
    Boolean firstLine = true;
    while (firstLine || !piece.empty()) {
      if (!first) Advance();
      first = false;
      firstLine = false;
      std::string lineText = piece;
      if (x + P.c->TextWidth(piece) > right) {
        size_t cut = std::string::npos;
        for (size_t p = piece.find(' '); p != std::string::npos; p = piece.find(' ', p + 1)) {
          if (x + P.c->TextWidth(std::string_view(piece).substr(0, p)) <= right) cut = p;
          else break;
        }
        if (cut == std::string::npos) cut = piece.find(' ');
        if (cut != std::string::npos) lineText = piece.substr(0, cut);
      }
      piece.erase(0, lineText.size());
      size_t nb = piece.find_first_not_of(' ');
      piece.erase(0, nb == std::string::npos ? piece.size() : nb);
      Boolean vis = P.visible;
      P.visible = OktoPrint();
      s.YW = P.LineTop(s.LineNo);
      P.Out(x, s.YW, lineText);
      P.visible = vis;
    }
  }
  if (s.DoUnderlineKeyVars && OktoPrint()) {
    Integer y = s.YW + P.LH() * 9 / 10;
    P.c->Line(x, y, right, y, s.doColor ? RGBOfColorIndex(ActiveFormatInfo.KeyVarColorNo) : clBlack);
  }
  P.c->SetFontStyle(false, false);
  P.c->SelectFont(SolutionFont::Normal);
  P.c->SetTextColor(clBlack);
}

// Rectangle of an entry from its start and end columns and the units width.
// superscriptRaise: how many Round(PRatio) the rectangle moves up when some
// name has a superscript.
TRect EntryRect(Integer startCol, Integer endCol, Integer unitsWidth, Integer superscriptRaise = 1) {
  TSolutionState& s = *P.s;
  TRect r;
  r.Left = P.ColX(startCol) - 3;
  r.Right = r.Left + unitsWidth + (endCol - startCol) * P.cw() + 6;
  r.Top = P.LineTop(s.LineNo) - RoundI(2 * s.PRatio);
  r.Bottom = r.Top + s.EntryHeight;
  if (s.HasSuperscripts) {
    r.Top -= RoundI(superscriptRaise * s.PRatio);
    r.Bottom -= RoundI(superscriptRaise * s.PRatio);
  }
  return r;
}

void DrawDecoration(const TRect& r, Integer hilite) {
  if (!P.visible) return;
  if (hilite == HiliteUnderline) P.c->Line(r.Left, r.Bottom - 2, r.Right, r.Bottom - 2, clBlack);
  if (hilite == HiliteBox) {
    if (P.s->toClip) {
      P.c->Line(r.Left, r.Top, r.Right, r.Top, clBlack);
      P.c->Line(r.Right, r.Top, r.Right, r.Bottom, clBlack);
      P.c->Line(r.Right, r.Bottom, r.Left, r.Bottom, clBlack);
      P.c->Line(r.Left, r.Bottom, r.Left, r.Top, clBlack);
    } else {
      P.c->FrameRect(r, clBlack);
    }
  }
}

struct EntryText {
  std::string Name;       // as drawn
  std::string Value;      // value text (with uncertainty for the plain listing)
  Integer PolarSignPos = 0;
  std::string Units;      // raw units; "" for none
  Boolean AutoSet = false;
};

// Writes " = value " (the angle sign in the symbol font) at pixel x; col
// becomes the first column after it.
Integer WriteValue(Integer& col, Integer x, Integer line, const EntryText& e, Integer style, Integer fc) {
  std::string text = " = " + e.Value + " ";
  Integer width = 0;
  if (e.PolarSignPos > 0) {
    size_t sp = size_t(e.PolarSignPos - 1) + 3;
    WriteAt(x, line, text.substr(0, sp), style, fc);
    width += P.s->SWidth;
    WriteAt(x + width, line, std::string(1, PolarSignChar), 5, fc);
    width += P.s->SWidth;
    WriteAt(x + width, line, text.substr(sp + 1), style, fc);
    width += P.s->SWidth;
  } else {
    WriteAt(x, line, text, style, fc);
    width = P.s->SWidth;
  }
  col = std::max(col, P.ColAfter(x + width));
  return width;
}

// Draws name, value and units from column col; returns the units' width and
// leaves col after the value; textWidth, when given, gets the pixel width of
// name and value text.
Integer DrawEntryParts(Integer& col, const EntryText& e, Integer style, Integer fc, Boolean isString,
                       Integer* textWidth = nullptr) {
  Integer line = P.s->LineNo;
  // Each part starts where the one before ended: the blanks around "=" and
  // after the value are the only gaps, whatever the widths of the letters.
  const Integer x0 = P.ColX(col);
  Integer w = DrawVariableName(col, line, e.Name, fc, style);
  w += WriteValue(col, x0 + w, line, e, style, fc);
  if (textWidth) *textWidth = w;
  Integer uw = 0;
  if (!isString && !UnitsText(e.Units).empty()) {
    if (FormatOn()) {
      uw = WriteNiceUnits(e.Units, col, e.AutoSet, line, x0 + w);
    } else {
      WriteAt(x0 + w, line, UnitsText(e.Units), 3);
      uw = P.s->SWidth;
    }
  }
  return uw;
}

// Draws an entry (measuring first when a background colour needs its
// rectangle) and returns the rectangle.
TRect DrawEntry(Integer startCol, const EntryText& e, Integer style, Integer fc, Integer bc,
                Integer hilite, Boolean isString, Integer superscriptRaise = 1) {
  Boolean vis = OktoPrint();
  Boolean fill = bc > 0 && P.s->doColor;
  Integer col = startCol;
  P.visible = vis && !fill;
  Integer uw = DrawEntryParts(col, e, style, fc, isString);
  TRect r = EntryRect(startCol, col, uw, superscriptRaise);
  if (fill) {
    P.visible = vis;
    if (vis) P.c->FillRect(r, GetBGColor(bc));
    col = startCol;
    DrawEntryParts(col, e, style, fc, isString);
  }
  P.visible = vis;
  DrawDecoration(r, hilite);
  P.visible = true;
  return r;
}

std::string EntryName(const VariableRec& v) {
  std::string name = v.Name.str();
  Integer b = 0, n = 0;
  std::string local;
  if (ParseModuleLocal(name, b, n, &local)) return local;
  return name;
}

// Value texts of the passes before, by variable. The columns of a listing
// need the width of every entry, and formatting every value of a long
// listing on each paint would cost more than drawing what is in view. A text
// is reused only for the same value, format and number settings; string and
// time formats are always formatted anew.
struct NumberSettings {
  char Decimal = '.', Thousands = ',';
  Boolean Grouped = false;
  Integer Digits = 0;
  friend bool operator==(const NumberSettings&, const NumberSettings&) = default;
};
struct ValueTextMemo {
  const VariableRec* Key = nullptr;
  DecForm Form;  // beside the key: the slot takes 64 bytes
  std::uint32_t Pass = 0;  // the width pass that last took the slot
  Extended Value = 0;
  std::string Text;
};
static_assert(sizeof(ValueTextMemo) <= 64);
// The memos by variable in one open-addressed array: a listing of tens of
// thousands of variables fills it on its first paint and a new document
// drops it whole, without a node to allocate or free for each. A text
// returned stays valid until the next memo is made.
class ValueTextTable {
 public:
  std::size_t size() const { return count_; }
  void clear() {
    for (ValueTextMemo& m : slots_) m = ValueTextMemo();
    count_ = 0;
  }
  ValueTextMemo& operator[](const VariableRec* key) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    ValueTextMemo& m = slots_[Slot(key)];
    if (m.Key == nullptr) {
      m.Key = key;
      ++count_;
    }
    return m;
  }
  void ForgetPasses() {
    for (ValueTextMemo& m : slots_) m.Pass = 0;
  }
  // The slots in their order, for threads that each take runs of them.
  std::size_t Capacity() const { return slots_.size(); }
  ValueTextMemo& At(std::size_t slot) { return slots_[slot]; }
  void swap(ValueTextTable& other) noexcept {
    slots_.swap(other.slots_);
    std::swap(count_, other.count_);
    std::swap(bits_, other.bits_);
  }

 private:
  std::size_t Slot(const VariableRec* key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ULL) >>
                                             (64 - bits_));
    while (slots_[i].Key != nullptr && slots_[i].Key != key) i = (i + 1) & mask;
    return i;
  }
  void Grow() {
    std::vector<ValueTextMemo> old;
    old.swap(slots_);
    bits_ = old.empty() ? 10 : bits_ + 1;
    slots_.resize(std::size_t(1) << bits_);
    for (ValueTextMemo& m : old)
      if (m.Key != nullptr) slots_[Slot(m.Key)] = std::move(m);
  }
  std::vector<ValueTextMemo> slots_;
  std::size_t count_ = 0;
  int bits_ = 0;
};
struct ValueTextMemos {
  NumberSettings Settings;
  ValueTextTable Texts;
};
ValueTextMemos ValueTexts;

// Forgets the texts when the number settings changed or when more texts are
// kept than the model has variables (those of models gone).
void PrepareValueTexts() {
  const NumberSettings now{DecimalSeparator, ThousandsSeparator, ActiveFormatInfo.DoThousandsSeparator, AutoDigits};
  size_t variables = 0;
  for (const BlockRec* b : BlockList)
    if (b) variables += size_t(std::max<Integer>(0, b->NVars));
  if (!(now == ValueTexts.Settings) || ValueTexts.Texts.size() > 2 * variables + 1024) {
    ValueTexts.Texts.clear();
    ValueTexts.Settings = now;
  }
}

// The texts kept: a number shown in a format that reads nothing but its value
// (FormatNumber of it, which then also writes no error).
Boolean ValueTextKept(const VariableRec& v) {
  return !v.isStringVar && v.DisplayF.Style != 4 && v.DisplayF.Style != 6 && !std::isnan(v.Value);
}

const std::string& RefreshedText(ValueTextMemo& memo, const VariableRec& v) {
  // Equal values of one sign give one text (0 and -0 may differ).
  if (memo.Text.empty() || !(memo.Value == v.Value) || std::signbit(memo.Value) != std::signbit(v.Value) ||
      !(memo.Form == v.DisplayF)) {
    memo.Value = v.Value;
    memo.Form = v.DisplayF;
    memo.Text = VariableValueText(v);
  }
  return memo.Text;
}

const std::string& ValueTextRef(const VariableRec& v) {
  if (!ValueTextKept(v)) {
    static std::string formatted;
    formatted = VariableValueText(v);
    return formatted;
  }
  return RefreshedText(ValueTexts.Texts[&v], v);
}

std::string ValueText(const VariableRec& v) { return ValueTextRef(v); }

// The other half of a complex pair, nullptr for a real variable.
const VariableRec* ComplexPartner(const BlockRec& blk, const VariableRec& v) {
  const VariableRec* partner = blk.doComplex && v.EType != realOnly ? BlockVariableAt(blk, v.Extras().PVarNo) : nullptr;
  return partner && partner->InUse != 0 ? partner : nullptr;
}

// An imaginary part is listed with its real part, not on its own.
Boolean ListedOnItsOwn(const BlockRec& blk, const VariableRec& v) {
  return v.EType != imagPart || ComplexPartner(blk, v) == nullptr;
}

// The entry of a block variable (complex pairs joined); false when the
// variable is not listed on its own.
Boolean BuildEntry(const BlockRec& blk, Integer varNo, const VariableRec& v, Integer cs,
                   EntryText& e, Boolean withUncertainty) {
  e = EntryText();
  e.Name = EntryName(v);
  e.Units = v.isStringVar ? std::string() : v.Units.str();
  e.AutoSet = v.AutoSetUnits;
  const VariableRec* partner = ComplexPartner(blk, v);
  if (partner) {
    if (v.EType == imagPart) return false;
    if (e.Name.size() > 2) e.Name.resize(e.Name.size() - 2);
    e.Value = ComplexValueText(&v, partner, cs, e.PolarSignPos);
  } else {
    e.Value = ValueText(v);
  }
  if (withUncertainty) {
    Extended u = 0;
    e.Value += UncertaintyText(v, varNo, u);
  }
  return true;
}

Integer NoteWidth(const EntryText& e) {
  return NameDisplayWidth(e.Name + " = " + e.Value + " " + UnitsText(e.Units));
}

// NoteWidth of the entry of a variable outside a complex pair whose value
// shows as value; note is room for the text measured.
Integer OwnNoteWidth(const VariableRec& v, std::string_view value, std::string& note) {
  note.clear();
  Integer b = 0, n = 0;
  std::string local;
  if (ParseModuleLocal(v.Name.view(), b, n, &local))
    note += local;
  else
    note += v.Name.view();
  note += " = ";
  note += value;
  note += ' ';
  if (!v.isStringVar) note += UnitsText(v.Units.view());
  return NameDisplayWidth(note);
}

// NoteWidth of the entry BuildEntry makes without uncertainty, -1 when it
// makes none; a variable outside a complex pair needs no entry of its own.
Integer EntryNoteWidth(const BlockRec& blk, Integer varNo, const VariableRec& v, Integer cs) {
  if (ComplexPartner(blk, v)) {
    EntryText e;
    return BuildEntry(blk, varNo, v, cs, e, false) ? NoteWidth(e) : -1;
  }
  static std::string note;
  return OwnNoteWidth(v, ValueTextRef(v), note);
}

Integer KeptNoteWidth(ValueTextMemo& memo, std::string& note) {
  return OwnNoteWidth(*memo.Key, RefreshedText(memo, *memo.Key), note);
}

// Threads that measure n entries; 1 keeps them on the calling thread.
// Waking a thread costs about what a couple of thousand entries do, and a
// thread that finds no free core holds up the listing it took a part of:
// only the cores the machine leaves idle are asked for.
Integer MeasuringThreadsSet = 0;
std::size_t MeasuringThreads(std::size_t n) {
  if (MeasuringThreadsSet > 0) return std::size_t(MeasuringThreadsSet);
  const std::size_t wanted = n / 2048;
  if (wanted < 2) return 1;
  // Asked once: the count is read from the system's files.
  static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  double load = 0;
  if (getloadavg(&load, 1) != 1) load = double(cores);
  const double idle = double(cores) - load;
  const std::size_t spare = idle >= 1 ? std::size_t(idle) : 0;
  return std::clamp<std::size_t>(wanted, 1, std::min<std::size_t>({cores, 6, spare + 1}));
}

// One piece of work cut in parts that threads take in turn. The thread that
// asks for it takes parts as well: on a busy machine it does them all
// rather than wait for a thread to come. Each thread that holds the work
// counts in Holders; the last one frees it.
struct PartedWork {
  std::function<Integer(std::size_t part)> Run;
  std::size_t Parts = 0;
  std::vector<Integer> Results;
  std::vector<std::exception_ptr> Failed;
  std::atomic<std::size_t> Next{0}, Done{0};
  std::atomic<int> Holders{1};
  fenv_t Environment;

  void TakeParts() {
    for (std::size_t p; (p = Next.fetch_add(1)) < Parts;) {
      try {
        Results[p] = Run(p);
      } catch (...) {
        Failed[p] = std::current_exception();
      }
      if (Done.fetch_add(1) + 1 == Parts) Done.notify_all();
    }
  }
  static void Release(PartedWork* work) {
    if (work->Holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete work;
  }
};

// Threads kept for the work of long listings, started when first needed. A
// thread that comes after the last part was taken finds nothing to do, and
// the work it holds no longer refers to the caller's.
class HelperThreads {
 public:
  static HelperThreads& Get() {
    static HelperThreads threads;
    return threads;
  }
  ~HelperThreads() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  // Runs every part of work with up to helpers threads besides this one.
  void Run(PartedWork& work, std::size_t helpers) {
    fegetenv(&work.Environment);
    Start(helpers);
    if (!threads_.empty()) {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        work_ = &work;
        ++generation_;
      }
      for (std::size_t k = 0; k < helpers; ++k) wake_.notify_one();
    }
    work.TakeParts();
    for (std::size_t done; (done = work.Done.load()) < work.Parts;) work.Done.wait(done);
    // A thread takes its hold while the work is offered, so before this.
    const std::lock_guard<std::mutex> lock(mutex_);
    work_ = nullptr;
  }

 private:
  HelperThreads() = default;
  void Start(std::size_t helpers) {
    try {
      while (threads_.size() < helpers) threads_.emplace_back([this] { Serve(); });
    } catch (...) {
      // Fewer threads: the caller takes the parts left.
    }
  }
  void Serve() {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || (work_ != nullptr && generation_ != seen); });
      if (stop_) return;
      seen = generation_;
      PartedWork* work = work_;
      work->Holders.fetch_add(1, std::memory_order_relaxed);
      lock.unlock();
      fesetenv(&work->Environment);
      work->TakeParts();
      PartedWork::Release(work);
      lock.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  PartedWork* work_ = nullptr;
  std::uint64_t generation_ = 0;
  Boolean stop_ = false;
  std::vector<std::thread> threads_;
};

// The greatest of work(from, to) over the parts of 0..n, on this thread and
// up to threads - 1 others.
template <class Work>
Integer GreatestOverThreads(std::size_t n, std::size_t threads, const Work& work) {
  constexpr std::size_t PartLength = 256;
  const std::unique_ptr<PartedWork, void (*)(PartedWork*)> parted(new PartedWork, PartedWork::Release);
  parted->Parts = (n + PartLength - 1) / PartLength;
  parted->Results.assign(parted->Parts, std::numeric_limits<Integer>::min());
  parted->Failed.resize(parted->Parts);
  parted->Run = [&work, n](std::size_t part) {
    return work(part * PartLength, std::min(n, (part + 1) * PartLength));
  };
  HelperThreads::Get().Run(*parted, threads - 1);
  for (const std::exception_ptr& failed : parted->Failed)
    if (failed) std::rethrow_exception(failed);
  return *std::max_element(parted->Results.begin(), parted->Results.end());
}

// The widest entry of a listing (-1 for none). The texts of the values kept
// are made and measured on threads for a long listing: each is a function of
// its value and format alone, written to a memo no other entry has. The rest
// (complex pairs, strings, times, units naming a string variable), and every
// entry on one thread, is measured as it comes.
class WidestEntry {
 public:
  // entries: how many the listing may measure, which decides the threads.
  WidestEntry(const BlockRec& blk, std::size_t entries) : blk_(blk), threads_(MeasuringThreads(entries)) {
    if (threads_ <= 1) return;
    static std::uint32_t passes = 0;
    if (++passes == 0) {
      // A memo marked 2^32 passes ago must not pass for one of this pass.
      ValueTexts.Texts.ForgetPasses();
      passes = 1;
    }
    pass_ = passes;
  }
  void Add(Integer varNo, const VariableRec& v, Integer cs) {
    if (threads_ <= 1 || ComplexPartner(blk_, v) || !ValueTextKept(v) ||
        v.Units.view().find('$') != std::string_view::npos) {
      widest_ = std::max(widest_, EntryNoteWidth(blk_, varNo, v, cs));
      return;
    }
    // A variable listed twice is measured once.
    ValueTextMemo& memo = ValueTexts.Texts[&v];
    if (memo.Pass == pass_) return;
    memo.Pass = pass_;
    shared_ = true;
  }
  Integer Widest() {
    if (!shared_) return widest_;
    // Each thread takes runs of the table: threads write next to each other
    // only where runs meet.
    ValueTextTable& texts = ValueTexts.Texts;
    const Integer w = GreatestOverThreads(texts.Capacity(), threads_, [&](std::size_t from, std::size_t to) {
      std::string note;
      Integer most = -1;
      for (std::size_t i = from; i < to; ++i) {
        ValueTextMemo& memo = texts.At(i);
        if (memo.Key != nullptr && memo.Pass == pass_) most = std::max(most, KeptNoteWidth(memo, note));
      }
      return most;
    });
    return std::max(widest_, w);
  }

 private:
  const BlockRec& blk_;
  const std::size_t threads_;
  std::uint32_t pass_ = 0;
  Integer widest_ = -1;
  Boolean shared_ = false;  // some memo was marked for the threads
};

std::string ParametricRunText() {
  return "(" + SolvedTableName + ", Run " + std::to_string(TableRunNo) + ")";
}

Boolean ParametricRunActive() { return TableRunNo > 0 && WindowTable[4] != nullptr; }

Boolean AutoCheckOn() { return ActiveFormatInfo.AutoCheckUnits && UnitCheckAvailable(); }

// The listing checks units for itself: what a check finds stays in the
// equation's mark, and the error state is the one before the checks (a
// finding is no failed command, and a pending error is not lost).
class HeldErrorState {
 public:
  HeldErrorState() = default;
  ~HeldErrorState() { held_.Restore(); }
  HeldErrorState(const HeldErrorState&) = delete;
  HeldErrorState& operator=(const HeldErrorState&) = delete;

 private:
  const TErrorStateHold held_;
};

// Checks the unchecked equations of a chain; counts those with a problem.
Integer CountChain(EquationRecHndl first, Integer funcNo, Boolean skipAt, Boolean recheck) {
  const HeldErrorState held;
  const UnitCheckPass pass;
  Integer k = 0;
  for (EquationRecHndl e = first; e; e = e->NextEqn) {
    if (skipAt && e->PEqn.find('@') != std::string::npos) {
      e->UnitsOK = 0;
      continue;
    }
    if (e->UnitsOK == -9 || (recheck && e->UnitsOK != 0)) {
      ClearErrorState();
      CheckUnits(*e, 0, funcNo, false);
    }
    if (e->UnitsOK > 0) ++k;
  }
  return k;
}

Boolean BlockWasCalled(const BlockRec& b) { return b.NCalls > 0 || b.AppendtoMain; }

// Unit problems of the whole model. Each block's equations are checked with
// that block's variables.
Integer CountModelUnitProblems() {
  const CurrentBlockScope heldBlock;
  const UnitCheckPass pass;
  CurrentBlock = MainBlock;
  Boolean local = ActiveFormatInfo.ShowLocal;
  Integer k1 = 0;
  if (local)
    for (Integer j = 1; j <= MaxFunctions; ++j) {
      FunctionRec* f = FunctionTable[j];
      if (f && f->Called && !f->isExternal && f->FirstEqnHndl) k1 += CountChain(f->FirstEqnHndl, j, false, false);
    }
  auto blockTaken = [&](const BlockRec* b) {
    return b && (b == MainBlock || (local && b->isSubProgram && BlockWasCalled(*b) && !b->isExternal && b->inUse));
  };
  const auto countBlocks = [&](Boolean recheck) {
    Integer n = 0;
    for (BlockRec* b : BlockList) {
      if (!blockTaken(b)) continue;
      CurrentBlock = b;
      n += CountChain(b->FirstEqnHndl, 0, !local, recheck);
    }
    CurrentBlock = MainBlock;
    return n;
  };
  Integer k = k1 + countBlocks(false);
  if (k > k1) k = k1 + countBlocks(true);
  return k;
}

// The button stands gap pixels right of the end of the line just written.
void PlaceCheckUnitsButton(Integer textWidth, Integer gap) {
  TSolutionState& s = *P.s;
  s.ChkUnitsPos.X = P.ColX(s.LeftMarginChars) + textWidth - s.HScroll + gap;
  s.ChkUnitsPos.Y = P.LineTop(s.LineNo) - (s.ChkUnitsHeight - P.LH()) / 2 - s.VScroll;
}

void WriteArraysLine() {
  TSolutionState& s = *P.s;
  WriteLine(s.LeftMarginChars, GetMessageText(784), 3);
  Integer l = P.cw() * s.LeftMarginChars;
  s.ArraysBox = TRect{l, s.YW - 5, l + s.SWidth, s.YW + 24};
  // The line is measured in its font: the window scrolls to its end.
  Pass.HeaderExtent = std::max(Pass.HeaderExtent, P.ColX(s.LeftMarginChars) + s.SWidth + P.cw());
}

Boolean KeyMode() {
  return ActiveFormatInfo.ShowLocal && P.s->SelectedTabText() == KeyVariablesTabText;
}

// Columns of a listing whose widest entry is noteWidth pixels: W characters
// a column, C entries a row, S characters from one column to the next.
void ListingColumns(Integer noteWidth, Integer charWidth, Integer width, Integer count, Integer& W, Integer& C,
                    Integer& S) {
  W = std::max<Integer>(1, (noteWidth + 20 * RoundI(P.s->PRatio)) / charWidth);
  C = std::min<Integer>(width / W, count);
  if (C < 1) {
    C = 1;
    S = 1;
  } else {
    S = width / C;
  }
}

// Lists block b (0 the main block), instance n; true when some name passed.
Boolean ListBlock(Integer b, Integer n, Integer width) {
  TSolutionState& s = *P.s;
  BlockRec* blk = (b == 0 || n > 0) ? MainBlock : (b < Integer(BlockList.size()) ? BlockList[b] : nullptr);
  BlockRec* own = b > 0 && b < Integer(BlockList.size()) ? BlockList[b] : nullptr;
  if (!blk) return false;
  Boolean keyMode = KeyMode();
  std::vector<Integer> list;
  if (keyMode) {
    for (Integer i = 1; i <= KeyVariableList.Count; ++i) list.push_back(KeyVariableList.VarNo[i]);
  } else {
    for (Integer i = 1; i <= blk->NAlphaVar && i < Integer(blk->AlphaVar.size()); ++i)
      list.push_back(blk->AlphaVar[i]);
  }
  Integer rowCounter = 0;
  Boolean shown = false;
  s.HasAutoSetUnits = false;
  s.HasAutoSetUnitString.clear();
  s.HasAutoSetUnitStringCount = 0;
  WidestEntry widest(*blk, list.size());
  auto arrayHidden = [&](const VariableRec& v) {
    return blk->UseArrayTable && v.ArrayNo != NoArrayNo && !DoingUncertainty && b == 0 && !keyMode;
  };
  for (Integer varNo : list) {
    VariableRec* v = BlockVariableAt(*blk, varNo);
    if (!v || (keyMode && v->Extras().KeyVarNo <= 0)) continue;
    if (ActiveFormatInfo.DoAutoSetUnits && v->AutoSetUnits) {
      const std::string name = v->Name.str();
      s.HasAutoSetUnits = true;
      if (s.HasAutoSetUnitStringCount < 6 && !name.empty() && name[0] != '@' && name.back() != '$') {
        // Listed as a sentence reads: "for a, b."
        if (!s.HasAutoSetUnitString.empty()) s.HasAutoSetUnitString += ", ";
        s.HasAutoSetUnitString += name;
        ++s.HasAutoSetUnitStringCount;
      }
    }
    if (!ListedInInstance(*v, b, n)) continue;
    shown = true;
    Integer fc, bc, hil, cs;
    Boolean sel;
    DecodeStoredShow(v->Extras().Show, fc, bc, hil, cs, sel);
    if (UncertaintyListed(varNo) && v->Extras().Show != 0 && hil > 0 && !arrayHidden(*v)) widest.Add(varNo, *v, cs);
  }
  if (!shown) return false;
  const Integer M = std::max<Integer>(0, widest.Widest());
  Advance();
  Integer commentCol = M / P.cw();
  Integer W, C, S;
  ListingColumns(M, s.ScreenCharWidth > 0 ? s.ScreenCharWidth : 1, width, blk->NVars, W, C, S);
  if (DoingUncertainty || keyMode) C = 1;
  std::string header;
  if (b == 0) {
    if (ActiveFormatInfo.ShowLocal && BlockList.size() > 1 && ParametricRunActive()) header = ParametricRunText();
  } else if (own) {
    header = "Local variables in ";
    if (!own->AppendtoMain) {
      if (own->doComplex) header += "(Complex) ";
      header += "Subprogram " + own->Name.str() + CallsAndTimeText(own->NCalls, own->AccumulatedTime);
    } else {
      header += "Module " + own->Name.str();
    }
    if (n > 0) {
      C = std::min<Integer>(C, own->NVars);
      if (C < 1) C = 1;
      header += "\\" + std::to_string(n);
      if (n <= Integer(own->CallStatementList.size())) header += "  (" + own->CallStatementList[n - 1] + ")";
    }
    header = ReplaceAllNoCase("\xFF", "..", header);
  }
  if (!header.empty()) {
    WriteLine(s.LeftMarginChars, header, 6);
    Pass.HeaderExtent = std::max(Pass.HeaderExtent, s.SWidth * 5 / 4);
    Advance();
  }
  if (C != s.LastNCols && n < 1) s.InvalidateRequested = true;
  s.LastNCols = C;
  Pass.ColumnWidth = std::max(Pass.ColumnWidth, W);
  Pass.ColumnCount = std::max(Pass.ColumnCount, C);

  // The place of an entry out of view on the line in hand: EntryRect at
  // column 0, the entry's column added.
  Integer placeLine = std::numeric_limits<Integer>::min();
  TRect place;
  for (Integer varNo : list) {
    VariableRec* v = BlockVariableAt(*blk, varNo);
    if (!v || !ListedInInstance(*v, b, n)) continue;
    if (v->Extras().Show == 0 || v->InUse == -9 || (keyMode && v->Extras().KeyVarNo == 0)) continue;
    Integer fc, bc, hil, cs;
    Boolean sel;
    DecodeStoredShow(v->Extras().Show, fc, bc, hil, cs, sel);
    if (!DoingUncertainty && blk->UseArrayTable && v->ArrayNo != NoArrayNo && !keyMode) {
      Pass.ArraysLeftOut = true;
      continue;
    }
    if (hil == 0 || !ListedOnItsOwn(*blk, *v)) {
      v->SetExtra(&VariableExtrasRec::SolnRect, TRect{});
      continue;
    }
    if (rowCounter == C) {
      rowCounter = 0;
      Advance();
    }
    if (s.doSelectAll) {
      v->SetExtra(&VariableExtrasRec::Show, static_cast<SmallInt>(-std::abs(v->Extras().Show)));
      s.LastSelVarNo = varNo;
    }
    // An entry out of view only takes its place: it is formatted and
    // measured when a pass shows it, so a long listing costs what the window
    // shows. Until then its rectangle is empty and cannot be hit. The key
    // variables (few, their comments wrapped) are always measured.
    if (!keyMode && !OktoPrint()) {
      if (placeLine != s.LineNo) {
        placeLine = s.LineNo;
        place = EntryRect(0, 0, 0);
      }
      const Integer left = place.Left + (rowCounter * S + s.LeftMarginChars) * P.cw();
      v->SetExtra(&VariableExtrasRec::SolnRect, TRect{left, place.Top, left, place.Bottom});
      ++rowCounter;
      continue;
    }
    EntryText e;
    BuildEntry(*blk, varNo, *v, cs, e, true);
    Integer style = hil == HiliteBold ? 6 : 1;
    Boolean complexEntry = blk->doComplex && v->EType != realOnly;
    if ((MayNotBeEvaluated(v->DebugBlock) || OutOfDateValue(*blk, varNo)) && !complexEntry) fc = 6;
    v->SetExtra(&VariableExtrasRec::SolnRect, DrawEntry(rowCounter * S + s.LeftMarginChars, e, style, fc, bc, hil, v->isStringVar));
    ++rowCounter;
    if (keyMode) {
      if (varNo < Integer(VariableComments.size()) && !VariableComments[varNo].empty())
        DrawCommentLines(commentCol + 4, VariableComments[varNo]);
      v->EditExtras().SolnRect.Right = s.ClientWidth;
      v->EditExtras().SolnRect.Bottom = (s.LineNo + 1) * P.LH() + s.SolnTopMargin;
    }
    if (!s.Printing && !s.toClip && v->Extras().Show < 0 && OktoPrint()) P.c->InvertRect(v->Extras().SolnRect);
  }
  return shown;
}

// ---- function locals ----

Boolean IsProcedure(const FunctionRec& f) { return f.NOuts > 0; }

ParRecHndl FirstLocal(const FunctionRec& f) {
  ParRecHndl p = f.FirstParHndl;
  if (p && IsProcedure(f)) p = p->next;
  return p;
}

std::string ParValueText(const ParRec& p) {
  if (p.IsStringVar || p.DisplayF.Style == 4) return "'" + PooledString(RoundI(p.Value)) + "'";
  return FormatNumber(p.DisplayF, p.Value);
}

// The local's units with a string variable's name replaced by its value.
std::string ParUnits(const ParRec& p, Integer funcNo) {
  std::string u = p.Units.str();
  if (!u.empty() && u != "-") u = ResolveStringVariable(u, funcNo, false);
  return u;
}

void DrawFunctionLocals(Integer width) {
  TSolutionState& s = *P.s;
  Boolean anyAuto = false;
  for (Integer j = 1; j <= MaxFunctions && !s.AllDone; ++j) {
    FunctionRec* f = FunctionTable[j];
    if (!f || f->isExternal || !f->Called || f->Name.str() != s.TabName) continue;
    s.AllDone = true;
    Integer M = 0;
    std::vector<ParRecHndl> taken;
    for (ParRecHndl p = FirstLocal(*f); p; p = p->next) {
      if (p->Value == ParNotSetValue || p->Value == NotSetValue || p->Show == 0) continue;
      if (f->WorksOnArrays && p->ArrayNo != NoArrayNo) {
        Pass.ArraysLeftOut = true;
        continue;
      }
      taken.push_back(p);
      std::string u = ParUnits(*p, j);
      std::string t = p->Name.str() + "=" + ParValueText(*p) + (u.empty() ? "" : " [" + u + "]");
      M = std::max(M, NameDisplayWidth(t));
    }
    std::stable_sort(taken.begin(), taken.end(), [](ParRecHndl a, ParRecHndl b) {
      return CompareVariableNameTexts(a->Name.view(), b->Name.view()) < 0;
    });
    Integer k = 0;
    if (AutoCheckOn()) k = CountChain(f->FirstEqnHndl, j, false, false);
    Integer W, C, S;
    ListingColumns(M, P.cw(), width, Integer(taken.size()), W, C, S);
    Pass.ColumnWidth = std::max(Pass.ColumnWidth, W);
    Pass.ColumnCount = std::max(Pass.ColumnCount, C);
    std::string header = std::string("Local variables in ") + (IsProcedure(*f) ? "Procedure " : "Function ") +
                         f->Name.str() + CallsAndTimeText(f->CallCount, f->AccumulatedTime);
    Advance();
    WriteLine(s.LeftMarginChars, header, 6);
    Pass.HeaderExtent = std::max(Pass.HeaderExtent, s.SWidth);
    Advance();
    Integer row = 0;
    for (ParRecHndl p : taken) {
      if (p->ParVarNo < 0) continue;
      if (row == C) {
        row = 0;
        Advance();
      }
      Integer fc, bc, hil, cs;
      Boolean sel;
      DecodeStoredShow(p->Show, fc, bc, hil, cs, sel);
      if (s.doSelectAll) p->Selected = true;
      if (p->AutoSetUnits) {
        s.HasAutoSetUnits = true;
        anyAuto = true;
      }
      Boolean vis = OktoPrint();
      if (bc > 0 && s.doColor && vis && !RectIsEmpty(p->SolnRect)) P.c->FillRect(p->SolnRect, GetBGColor(bc));
      EntryText e;
      e.Name = p->Name.str();
      e.Value = ParValueText(*p);
      e.Units = (p->IsStringVar || p->DisplayF.Style == 4) ? std::string() : ParUnits(*p, j);
      e.AutoSet = p->AutoSetUnits;
      Integer start = row * S + s.LeftMarginChars;
      Integer col = start;
      P.visible = vis;
      Integer style = hil == HiliteBold ? 6 : 1;
      if (SolutionShownOutOfDate()) fc = 6;
      Integer textW = 0;
      Integer uw = DrawEntryParts(col, e, style, fc, e.Units.empty(), &textW);
      TRect r = EntryRect(start, start, uw + textW);
      if (hil == HiliteBold) r.Right = r.Left + (r.Right - r.Left) * 10 / 9;
      if (!s.Printing) p->SolnRect = r;
      DrawDecoration(r, hil);
      if (!s.Printing && !s.toClip && p->Selected && vis) P.c->InvertRect(p->SolnRect);
      P.visible = true;
      ++row;
    }
    Advance();
    if (k == 0) {
      s.ChkUnitsVisible = false;
    } else if (!s.Printing) {
      Advance();
      WriteLine(s.LeftMarginChars,
                WithArgs(459, {std::to_string(k), ProblemArgs(k), IsProcedure(*f) ? "Procedure" : "Function"}), 2);
      PlaceCheckUnitsButton(s.SWidth, 35);
      s.ChkUnitsVisible = true;
    }
  }
  if (!s.AllDone) return;
  if (anyAuto) {
    Advance();
    WriteLine(s.LeftMarginChars, WithArgs(457, {"some variables"}), 9);
    Advance();
  }
  s.ArraysBox = TRect{};
  if (Pass.ArraysLeftOut && !s.Printing) {
    Advance();
    WriteArraysLine();
  }
}

// ---- uncertainty results ----

void DrawUncertaintyResults() {
  TSolutionState& s = *P.s;
  const UncertaintyResultsRec& R = UncertaintyResults;
  Integer nc = std::clamp<Integer>(R.NCalculated, 0, MaxUncertaintyCalculated);
  Integer nm = std::clamp<Integer>(R.NMeasured, 0, MaxUncertaintyMeasured);
  Advance();
  Integer cw = P.cw();
  // Names are measured on the screen's grid; on paper they take the printer's.
  auto onCanvas = [&](Integer screenPixels) { return RoundI(screenPixels * s.PRatio); };
  Integer NW = onCanvas(5), DW = onCanvas(125);
  auto entryOf = [&](Integer varNo, EntryText& e) -> VariableRec* {
    VariableRec* v = BlockVariableAt(*MainBlock, varNo);
    if (!v) return nullptr;
    Integer fc, bc, hil, cs;
    Boolean sel;
    DecodeStoredShow(v->Extras().Show, fc, bc, hil, cs, sel);
    BuildEntry(*MainBlock, varNo, *v, cs, e, true);
    return v;
  };
  for (Integer i = 1; i <= nc; ++i) {
    EntryText ey;
    VariableRec* y = entryOf(R.CalculatedVarNos[i], ey);
    if (!y) continue;
    NW = std::max(NW, onCanvas(NameDisplayWidth(ey.Name + "=" + ey.Value + " " + UnitsText(ey.Units))));
    for (Integer j = 1; j <= nm; ++j) {
      EntryText ex;
      VariableRec* x = entryOf(R.MeasuredVarNos[j], ex);
      if (!x) continue;
      if (i == 1) NW = std::max(NW, onCanvas(NameDisplayWidth(ex.Name + "=" + ex.Value + " " + UnitsText(ex.Units))));
      std::string d = std::string(1, PartialSignChar) + ey.Name + "/" + PartialSignChar + ex.Name + " = " +
                      FormatNumber(x->DisplayF, R.Partial[i][j]) + " ";
      DW = std::max(DW, onCanvas(NameDisplayWidth(d)));
    }
  }
  NW = (cw * 10 + NW) / cw;
  DW = (cw * 5 + DW) / cw;
  Integer lm = s.LeftMarginChars;
  if (ParametricRunActive()) {
    WriteLine(lm, ParametricRunText(), 6);
    Advance();
  }
  P.visible = OktoPrint();
  WriteStr(lm, s.LineNo, "Variable\xB1Uncertainty", 6);
  Integer titleW = s.SWidth;
  if (NW < titleW / cw + 5) NW = titleW / cw + 6;
  Pass.HeaderExtent = std::max(Pass.HeaderExtent, titleW * 5 / 4);
  WriteStr(NW + 5, s.LineNo, "Partial derivative", 6);
  WriteStr(NW + DW + 5, s.LineNo, "% of uncertainty", 6);
  Integer pctTitleW = s.SWidth;
  P.visible = true;
  // Whole characters past the title's last one: it is never cut.
  Pass.ColumnWidth = std::max(Pass.ColumnWidth, NW + DW + 5 + (pctTitleW + cw - 1) / cw + 1);
  Pass.ColumnCount = std::max<Integer>(Pass.ColumnCount, 1);
  for (Integer i = 1; i <= nc; ++i) {
    Integer yNo = R.CalculatedVarNos[i];
    EntryText ey;
    VariableRec* y = entryOf(yNo, ey);
    if (!y) continue;
    Integer fc, bc, hil, cs;
    Boolean sel;
    DecodeStoredShow(y->Extras().Show, fc, bc, hil, cs, sel);
    y->SetExtra(&VariableExtrasRec::SolnRect, TRect{});
    if (hil > 0) {
      Advance();
      if (s.doSelectAll) {
        y->SetExtra(&VariableExtrasRec::Show, static_cast<SmallInt>(-std::abs(y->Extras().Show)));
        s.LastSelVarNo = yNo;
      }
      TRect r = DrawEntry(lm, ey, hil == HiliteBold ? 6 : 1, fc, bc, HiliteUnderline, false, 5);
      y->SetExtra(&VariableExtrasRec::SolnRect, r);
      if (!s.Printing && !s.toClip && y->Extras().Show < 0 && OktoPrint()) P.c->InvertRect(r);
    }
    Extended Uy = 0;
    UncertaintyText(*y, yNo, Uy);
    for (Integer j = 1; j <= nm; ++j) {
      Integer xNo = R.MeasuredVarNos[j];
      EntryText ex;
      VariableRec* x = entryOf(xNo, ex);
      if (!x) continue;
      Advance();
      Boolean doColor = s.doColor;
      s.doColor = false;
      TRect r = DrawEntry(2, ex, 1, 0, 0, HiliteNormal, x->isStringVar, 5);
      s.doColor = doColor;
      if (i == 1) x->SetExtra(&VariableExtrasRec::SolnRect, r);
      P.visible = OktoPrint();
      Integer col = NW + 5;
      WriteStr(col, s.LineNo, std::string(1, PartialSignChar), 5);
      Integer px = P.ColX(col) + s.SWidth;
      WriteAt(px, s.LineNo, ey.Name, 1);
      px += s.SWidth;
      WriteAt(px, s.LineNo, std::string("/") + PartialSignChar, 5);
      px += s.SWidth;
      WriteAt(px, s.LineNo, ex.Name, 1);
      px += s.SWidth;
      Extended d = R.Partial[i][j];
      WriteAt(px, s.LineNo, " = " + FormatNumber(x->DisplayF, d) + " ", 1);
      Extended Ux = 0;
      UncertaintyText(*x, xNo, Ux);
      Extended pct = 0;
      if (Uy != 0) pct = 100 * (d * Ux) * (d * Ux) / (Uy * Uy);
      std::string pt = FormatNumber(DecForm{1, 2}, pct) + " %";
      Integer pcol = ((pctTitleW - (Integer(pt.size()) + 1) * cw) / 2 + (NW + DW + 7) * cw) / cw;
      WriteStr(pcol, s.LineNo, pt, 1);
      P.visible = true;
    }
    if (i < nc) Advance();
  }
}

void AddTab(TSolutionState& s, std::string text, Integer object) {
  if (Integer(s.Tabs.size()) >= MaxSolutionTabs) return;
  s.Tabs.push_back(SolutionTab{std::move(text), object});
}

Boolean FunctionHasLocals(const FunctionRec& f) { return FirstLocal(f) != nullptr; }

}  // namespace

// ---- shared with the window's actions -------------------------------------------------------

Boolean ParseModuleLocal(std::string_view name, Integer& b, Integer& n, std::string* local) {
  if (name.empty() || name[0] != '@') return false;
  size_t bs = name.find('\\');
  if (bs == std::string_view::npos) return false;
  size_t dot = name.find('.', bs);
  if (dot == std::string_view::npos) return false;
  b = ShortStrToInt(name.substr(1, bs - 1));
  n = ShortStrToInt(name.substr(bs + 1, dot - bs - 1));
  if (local) *local = std::string(name.substr(dot + 1));
  return true;
}

Boolean ListedInInstance(const VariableRec& v, Integer b, Integer n) {
  std::string_view name = v.Name.view();
  if (!name.empty() && name[0] == '@') {
    Integer vb = 0, vn = 0;
    return ActiveFormatInfo.ShowLocal && b > 0 && n > 0 && ParseModuleLocal(name, vb, vn) && vb == b && vn == n;
  }
  return n == 0;
}

Boolean MainValueOutOfDate(Integer varNo) { return MainBlock != nullptr && OutOfDateValue(*MainBlock, varNo); }

// ---- texts -------------------------------------------------------------------------------------

std::string SolutionCaptionText() {
  const std::string caption = ActiveFormatInfo.doComplex ? "Solution (Complex Mode)" : "Solution";
  if (SolutionOutOfDate) return caption + " - out of date: the last table run's results beside the Diagram's inputs";
  if (LookupChangedSinceSolve) return caption + " - out of date: a Lookup table the model reads has changed";
  return caption;
}

std::string CalculationTimeText(Cardinal milliseconds) {
  const Cardinal tenths = milliseconds / 100;
  return "Calculation time = " + std::to_string(tenths / 10) + DecimalSeparator + std::to_string(tenths % 10) + " sec.";
}

std::string WarningsLineText(Integer count) {
  return std::to_string(count) + " warning" + (count <= 1 ? "" : "s") + "  (Click to show)";
}

std::string UnitSettingsHeaderText() {
  if (MainBlock && MainBlock->doComplex)
    return std::string("Complex Number Mode: Angular values in ") +
           (ActiveUnitInfo.Trig == TrigType::Degrees ? "[degrees]" : "[radians]");
  return "Unit Settings: " + UnitSystemText();
}

std::string MinMaxSummaryText() {
  if (!MinMaxDone || !MainBlock) return "";
  const MinMaxSettingsRec& m = MinMaxSettings;
  auto nameOf = [](Integer varNo) {
    VariableRec* v = BlockVariableAt(*MainBlock, varNo);
    return v ? v->Name.str() : std::string();
  };
  std::string t = m.Maximize ? "Maximization of " : "Minimization of ";
  t += nameOf(m.ObjectiveVar) + "(";
  Integer n = std::clamp<Integer>(m.IndepCount, 0, MinMaxIndependentListSize);
  for (Integer i = 1; i <= n; ++i) t += nameOf(m.IndepVars[i]) + ",";
  if (t.back() == ',') t.back() = ')';
  else t += ")";
  t += "  " + std::to_string(m.CallCount) + " iterations:";
  switch (m.Method) {
    case 1: t += n == 1 ? "  Golden Section method" : "  Direct Search method"; break;
    case 2: t += n == 1 ? " Quadratic Approximations method" : " Variable Metric method"; break;
    case 3:
      // A typed count is kept negated; the generations are those the run made.
      t += "  Genetic method (" + std::to_string(std::abs(m.Individuals)) + " individuals, " +
           std::to_string(m.GenerationsDone) + " generations)";
      break;
    case 4: t += "  Nelder-Mead method"; break;
    case 5: t += "  DIRECT method"; break;
    default: break;
  }
  return t;
}

std::string CallsAndTimeText(Integer calls, Integer milliseconds) {
  return " (" + std::to_string(calls) + " call" + (calls > 1 ? "s, " : ", ") +
         FormatNumber(DecForm{1, 2}, Extended(milliseconds) / 1000) + " sec" + ")";
}

std::string UnitsText(std::string_view units, Boolean resolveStringVars) {
  std::string u(units.substr(0, 30));
  if (resolveStringVars && !u.empty() && u != "-") u = ResolveStringVariable(u, 0, false);
  if (u.empty()) return "";
  return "[" + u + "]";
}

std::string VariableValueText(const VariableRec& v) {
  if (v.isStringVar) return "'" + PooledString(RoundI(v.Value)) + "'";
  return FormatNumber(v.DisplayF, v.Value);
}

std::string ComplexValueText(const VariableRec* realPart, const VariableRec* imagPart, Integer cs,
                             Integer& polarSignPos) {
  polarSignPos = 0;
  if (!realPart) return "";
  Boolean exchanged = false;
  if (realPart->EType == RealImagType::imagPart && imagPart) {
    std::swap(realPart, imagPart);
    exchanged = true;
  }
  Extended re = realPart->Value;
  Extended im = imagPart ? imagPart->Value : 0;
  if ((cs == ComplexPolarDeg || cs == ComplexPolarRad) && imagPart) {
    Extended mag = 0, ang = 0;
    RectToPolar(re, im, mag, ang);
    if (cs == ComplexPolarDeg) ang = ang / DegreesRDConv;
    std::string t = FormatNumber(realPart->DisplayF, mag);
    polarSignPos = Integer(t.size()) + 1;
    t += PolarSignChar;
    t += FormatNumber(realPart->DisplayF, ang);
    if (cs == ComplexPolarDeg) t += '\xB0';
    return t;
  }
  std::string t = FormatNumber(realPart->DisplayF, re) + " ";
  if (realPart->DisplayF.Style == 3 && std::fabs(re) < 1E-6L && imagPart && std::fabs(im) > 1E-6L) t.clear();
  if (imagPart && (!(imagPart->DisplayF.Style == 3 && std::fabs(im) < 1E-6L) || exchanged)) {
    t += im >= 0 ? "+ " : "- ";
    t += FormatNumber(imagPart->DisplayF, std::fabs(im)) + " " + ImaginaryUnitChar;
  }
  if (!t.empty() && t[0] == '+') {
    t.erase(0, 1);
    if (!t.empty() && t[0] == ' ') t.erase(0, 1);
  }
  return t;
}

std::string UncertaintyText(const VariableRec& v, Integer varNo, Extended& U) {
  U = 0;
  if (!DoingUncertainty || !MainBlock || varNo > MainBlock->NVars || v.isStringVar) return "";
  U = v.Extras().Uncertainty;
  Integer mp = UncertaintyMeasuredPos(varNo);
  if (mp > 0 && UncertaintyResults.UncertaintyFromVar[mp] > 0) {
    VariableRec* by = BlockVariableAt(*MainBlock, UncertaintyResults.UncertaintyFromVar[mp]);
    if (by) U = by->Value;
  }
  if (v.Extras().RelativeUC) U *= v.Value;
  std::string t = "\xB1" + FormatNumber(v.DisplayF, U);
  Integer cp = UncertaintyCalculatedPos(varNo);
  if (cp > 0 && UncertaintyResults.HasIntegralUncertainty)
    t += " (\xB1" + FormatNumber(v.DisplayF, UncertaintyResults.IntegralUncertainty[cp]) + " for integral)";
  return t;
}

// ---- activation -------------------------------------------------------------------------------

void SortKeyVariables(Integer lo, Integer hi) {
  Integer mid = (lo + hi) / 2;
  if (!MainBlock || mid < 1 || mid > MaxKeyVariables || mid > MainBlock->NVars || lo >= hi) return;
  auto key = [](Integer pos) {
    VariableRec* v = BlockVariableAt(*MainBlock, KeyVariableList.VarNo[pos]);
    return v ? v->Extras().KeyVarNo : SmallInt(0);
  };
  SmallInt pivot = key(mid);
  Integer i = lo, j = hi;
  while (i <= j) {
    while (key(i) < pivot) ++i;
    while (key(j) > pivot) --j;
    if (i <= j) {
      std::swap(KeyVariableList.VarNo[i], KeyVariableList.VarNo[j]);
      ++i;
      --j;
    }
  }
  if (lo < j) SortKeyVariables(lo, j);
  if (i < hi) SortKeyVariables(i, hi);
}

void RebuildKeyVariableList() {
  KeyVariableList.Count = 0;
  if (!MainBlock) return;
  for (Integer i = 1; i <= MainBlock->NAlphaVar && i < Integer(MainBlock->AlphaVar.size()); ++i) {
    VariableRec* v = BlockVariableAt(*MainBlock, MainBlock->AlphaVar[i]);
    if (v && v->Extras().KeyVarNo > 0 && KeyVariableList.Count < MaxKeyVariables)
      KeyVariableList.VarNo[++KeyVariableList.Count] = MainBlock->AlphaVar[i];
  }
  SortKeyVariables(1, KeyVariableList.Count);
  for (Integer p = 1; p <= KeyVariableList.Count; ++p)
    BlockVariableAt(*MainBlock, KeyVariableList.VarNo[p])->SetExtra(&VariableExtrasRec::KeyVarNo, static_cast<SmallInt>(p));
}

void BuildSolutionTabs(TSolutionState& s) {
  s.HoldDoingUncertainty = DoingUncertainty;
  s.ButtonDown = false;
  Integer remembered = -1;
  ClearUnitsCheck();
  if (s.Printing) return;
  s.LastNCols = 0;
  s.toClip = false;
  s.Caption = SolutionCaptionText();
  s.HasSuperscripts = false;
  for (BlockRec* b : BlockList) {
    if (!b) continue;
    for (Integer i = 1; i <= b->NAlphaVar && i < Integer(b->AlphaVar.size()); ++i) {
      VariableRec* v = BlockVariableAt(*b, b->AlphaVar[i]);
      if (!v) continue;
      v->SetExtra(&VariableExtrasRec::SolnRect, TRect{});
      if (v->Name.view().find('|') != std::string_view::npos) s.HasSuperscripts = true;
    }
  }
  // Every mode starts from an empty list: appending to the last activation's
  // tabs would pile them up.
  s.Tabs.clear();
  s.TabsVisible = false;
  if (DoingUncertainty) {
    s.TabsVisible = true;
    AddTab(s, std::string(UncertaintyTabText), UncertaintyTabObject);
    AddTab(s, "Solution", 0);
    s.TabIndex = 0;
    s.ChkUnitsVisible = false;
  } else if (ActiveFormatInfo.ShowLocal) {
    remembered = s.TabIndex;
    s.TabsVisible = true;
    AddTab(s, "Main", 0);
    for (Integer j = 1; j <= MaxFunctions; ++j) {
      FunctionRec* f = FunctionTable[j];
      if (!f) continue;
      if (!f->isExternal && f->Called && FunctionHasLocals(*f)) AddTab(s, f->Name.str(), -j);
      for (ParRecHndl p = f->FirstParHndl; p; p = p->next) {
        p->Selected = false;
        p->SolnRect = TRect{};
        if (p->Name.view().find('|') != std::string_view::npos) s.HasSuperscripts = true;
      }
    }
  }
  Boolean anyKey = false;
  if (MainBlock)
    for (Integer i = 1; i <= MainBlock->NVars; ++i) {
      VariableRec* v = BlockVariableAt(*MainBlock, i);
      if (v && v->Extras().KeyVarNo > 0) anyKey = true;
    }
  if (anyKey) {
    AddTab(s, std::string(KeyVariablesTabText), KeyVariablesTabObject);
    RebuildKeyVariableList();
  }
  for (size_t i = 1; i < BlockList.size(); ++i) {
    BlockRec* b = BlockList[i];
    if (b && !b->isExternal && !b->HasError && b->inUse) AddTab(s, b->Name.str(), Integer(i));
  }
  s.TabIndex = remembered < Integer(s.Tabs.size()) ? remembered : 0;
  if (s.Tabs.empty()) s.TabIndex = -1;
  s.HExtent = s.VExtent = 0;
  s.LineHeight = s.HasSuperscripts ? 2 * s.ScreenCharHeight : s.ScreenCharHeight + 2;
}

Boolean VarinSolution() {
  if (ActiveFormatInfo.ShowLocal)
    for (Integer j = 1; j <= MaxFunctions; ++j) {
      FunctionRec* f = FunctionTable[j];
      if (f && !f->isExternal && FunctionHasLocals(*f)) return true;
    }
  BlockRec* blk = CurrentBlock ? CurrentBlock : MainBlock;
  if (!blk) return false;
  for (Integer i = 1; i <= blk->NVars; ++i) {
    VariableRec* v = BlockVariableAt(*blk, i);
    if (!v) continue;
    Integer fc, bc, hil, cs;
    Boolean sel;
    DecodeStoredShow(v->Extras().Show, fc, bc, hil, cs, sel);
    if (hil > 0 && (DoingUncertainty || !blk->UseArrayTable || v->ArrayNo == NoArrayNo)) return true;
  }
  return false;
}

// ---- the layout pass ---------------------------------------------------------------------------

void SetSolutionMeasuringThreads(Integer threads) { MeasuringThreadsSet = std::max<Integer>(0, threads); }

void ForgetSolutionValueTexts() { ValueTextMemos().Texts.swap(ValueTexts.Texts); }

void DisplaySolution(TSolutionState& s, TSolutionCanvas& canvas, Integer width) {
  if (CalculationInProgress || !MainBlock) return;
  P.s = &s;
  P.c = &canvas;
  P.visible = true;
  Pass = PassInfo();
  PrepareValueTexts();
  s.InvalidateRequested = false;
  s.TabName = s.SelectedTabText();
  s.doColor = (!s.Printing || ActiveFormatInfo.PrintColor) && !s.ShiftHeld;
  s.PRatio = s.Printing ? Extended(s.PrintPixelsPerInch) / 96 : 1;
  if (!s.Printing) s.LineNo = -1;
  if (s.Printing) {
    s.LeftMarginChars = 0;
    s.LeftMarginPixels = s.PrintLeftMargin;
    s.CharWidth = s.PrintCharWidth;
    s.LineHeight = s.PrintLineHeight;
    s.EntryHeight = s.LineHeight - RoundI(2 * s.PRatio);
    if (s.HasSuperscripts) s.EntryHeight = s.EntryHeight * 4 / 3;
    if (s.TabName == "Main") {
      Advance();
      WriteStr(0, s.LineNo, "SOLUTION", 1);
    } else if (s.TabName == KeyVariablesTabText) {
      Advance();
      if (!ActiveFormatInfo.AutoCheckUnits) Advance();
      WriteStr(0, s.LineNo, "KEY VARIABLES", 1);
    }
  } else {
    s.LeftMarginChars = 2;
    s.LeftMarginPixels = 0;
    s.CharWidth = s.ScreenCharWidth;
    s.LineHeight = s.HasSuperscripts ? s.ScreenCharHeight * 4 / 3 : s.ScreenCharHeight + 2;
    s.EntryHeight = s.LineHeight;
  }
  if (s.CharWidth <= 0) s.CharWidth = 1;
  if (s.LineHeight <= 0) s.LineHeight = 1;
  Integer lm = s.LeftMarginChars;
  canvas.SelectFont(SolutionFont::Normal);
  Integer headerChars = 0;
  if (s.TabIndex < 0 && !s.Tabs.empty()) s.TabIndex = 0;
  // The tab strip shows only while functions are listed or in uncertainty
  // mode; a tab change can leave that mode after the activation.
  const Boolean tabsShown = s.TabsVisible && (ActiveFormatInfo.ShowLocal || DoingUncertainty);
  if ((!tabsShown || s.TabIndex == 0) && !s.toClip) {
    Advance();
    std::string h = UnitSettingsHeaderText();
    WriteLine(lm, h, 33);
    headerChars = Integer(h.size());
  }
  if (MinMaxDone) {
    Advance();
    std::string m = MinMaxSummaryText();
    WriteLine(lm, m, 4);
    headerChars = std::max<Integer>(headerChars, Integer(m.size()));
  }
  Integer headerPixels = headerChars * P.cw();
  s.AllDone = s.Printing ? false : !ActiveFormatInfo.ShowLocal;
  s.TabName = "Main";
  s.ArraysBox = TRect{};
  if (ActiveFormatInfo.ShowLocal) {
    if (s.Tabs.empty()) s.Tabs.push_back(SolutionTab{"Main", 0});
    if (s.TabIndex < 0) s.TabIndex = 0;
    s.TabName = s.SelectedTabText();
    DrawFunctionLocals(width);
    if (!s.AllDone)
      for (size_t bi = 1; bi < BlockList.size(); ++bi) {
        BlockRec* b = BlockList[bi];
        if (!b || !BlockWasCalled(*b) || b->isExternal || b->HasError || !b->inUse || b->Name.str() != s.TabName)
          continue;
        if (b->AppendtoMain) {
          CurrentBlock = MainBlock;
          for (Integer n = 1; n <= MaxVarsLimit; ++n) {
            if (!ListBlock(Integer(bi), n, width)) break;
            Advance();
          }
          if (Pass.ArraysLeftOut && !s.Printing) {
            Advance();
            WriteArraysLine();
          }
        } else {
          CurrentBlock = b;
          // Checked before the listing: the check suggests the units it shows.
          Integer k = AutoCheckOn() ? CountChain(b->FirstEqnHndl, 0, false, false) : 0;
          ListBlock(Integer(bi), 0, width);
          if (Pass.ArraysLeftOut && !s.Printing) {
            Advance(2);
            WriteArraysLine();
          }
          Advance();
          if (k == 0) {
            s.ChkUnitsVisible = false;
          } else {
            if (!s.Printing) {
              Advance();
              WriteLine(lm, WithArgs(459, {std::to_string(k), ProblemArgs(k), "Subprogram"}), 2);
            }
            PlaceCheckUnitsButton(s.SWidth, 35);
            s.ChkUnitsVisible = true;
          }
          if (!s.Printing) s.AllDone = true;
        }
      }
  }
  CurrentBlock = MainBlock;
  Boolean keyTab = s.TabName == KeyVariablesTabText;
  if (!tabsShown || s.TabName == "Main" || DoingUncertainty || keyTab) {
    // Checked before the listing: the check suggests the units it shows.
    const Boolean autoCheck = AutoCheckOn();
    const Integer unitProblems = autoCheck && !s.toClip ? CountModelUnitProblems() : 0;
    if (DoingUncertainty && s.TabIndex == 0) {
      DrawUncertaintyResults();
    } else if (DoingUncertainty) {
      DoingUncertainty = false;
      ListBlock(0, 0, width);
      DoingUncertainty = true;
    } else {
      ListBlock(0, 0, width);
    }
    s.JumptoCheckUnits = -1;
    if (!ActiveFormatInfo.AutoCheckUnits) s.ChkUnitsVisible = false;
    // Without a unit checker nothing can be said about the units: the lines
    // are left out as with the automatic check off.
    if (ActiveFormatInfo.AutoCheckUnits && !UnitCheckAvailable()) s.ChkUnitsVisible = false;
    std::string tabText = s.SelectedTabText();
    Boolean mainTab = tabText == "Main" || tabText == "Solution";
    if (autoCheck && !s.toClip) {
      const Integer k = unitProblems;
      Advance();
      s.JumptoCheckUnits = s.LineNo;
      Advance();
      if (!keyTab) {
        if (Pass.ArraysLeftOut && !s.Printing) {
          WriteArraysLine();
          Advance(2);
        }
        P.visible = OktoPrint();
        if (k > 0) {
          WriteStr(lm, s.LineNo, WithArgs(460, {std::to_string(k), ProblemArgs(k)}), 2);
          PlaceCheckUnitsButton(s.SWidth, 25);
          s.ChkUnitsVisible = mainTab || !ActiveFormatInfo.ShowLocal;
          Advance();
        } else {
          WriteStr(lm, s.LineNo, GetMessageText(461), 4);
          s.ChkUnitsVisible = false;
          Advance();
        }
        if (mainTab && s.HasAutoSetUnits && !s.HasAutoSetUnitString.empty()) {
          P.visible = OktoPrint();
          WriteStr(lm, s.LineNo, WithArgs(457, {s.HasAutoSetUnitString}), 9);
          Advance();
        }
        P.visible = true;
      }
    }
    if (!s.Printing && !s.toClip && !keyTab) {
      Advance(ActiveFormatInfo.AutoCheckUnits && autoCheck ? 1 : 2);
      WriteLine(lm, CalculationTimeText(TicksBetween(CalcStartTick, CalcEndTick)), 4);
    }
    s.WarningBox = TRect{};
    if (WarningsPending) {
      Integer c = RoundI(Extended(s.SWidth) / P.cw()) + lm + 2;
      WriteLine(c, WarningsLineText(WarningLineCount), 9);
      s.WarningBox = TRect{P.cw() * c - 5, s.YW - 5, P.cw() * c + std::max<Integer>(185, s.SWidth + 5), s.YW + 24};
      Pass.HeaderExtent = std::max(Pass.HeaderExtent, P.ColX(c) + s.SWidth + P.cw());
    }
    if (FirstNotConvergedBlock != 0) {
      Advance();
      WriteLine(lm, "Variables in gray type may not have been correctly evaluated.", 1, 6);
    }
  }
  s.YW = std::max<Integer>(0, (s.LineNo + 2) * P.LH() + P.LH() / 2);
  Integer extent = std::max({headerPixels, Pass.ColumnWidth * Pass.ColumnCount * P.cw() + 25, Integer(250),
                             Pass.HeaderExtent});
  if (s.ChkUnitsVisible) extent = std::max(extent, s.ChkUnitsPos.X + s.ChkUnitsWidth + s.HScroll + 5);
  s.HExtent = extent;
  s.VExtent = s.YW;
}
