/*
 * Splices backslash codes into a text and keeps its selection in step. Each editing function first
 * brings the selection into the text with Clamp, inserts directly or through Wrap, and then places
 * the selection or caret for the next edit. Font, colour and size codes have one fixed length per
 * kind, so CodeAt can recognise them by position and EraseAt can cut out redundant neighbours. The
 * other functions keep no state: they read size entries, convert frame numbers, look up symbol
 * cells and carry changed settings from one text record to others.
 */
#include "plots/PlotTextMarkup.h"

#include <algorithm>
#include <cstdlib>

namespace {

Boolean IsDigit(char c) { return c >= '0' && c <= '9'; }

// The start is limited first because the room for the length is measured from it: start 9, length
// 5 in a text of six characters becomes start 6, length 0.
void Clamp(MarkupEdit& e) {
  const Integer n = static_cast<Integer>(e.Text.size());
  e.SelStart = std::clamp<Integer>(e.SelStart, 0, n);
  e.SelLength = std::clamp<Integer>(e.SelLength, 0, n - e.SelStart);
}

void EraseAt(MarkupEdit& e, Integer pos, Integer len) {
  e.Text.erase(static_cast<std::size_t>(pos), static_cast<std::size_t>(len));
  const Integer end = e.SelStart + e.SelLength;
  // Positions behind the cut move left by len, positions inside it land on pos: cutting 5
  // characters at 2 takes 10 to 5 and 4 to 2.
  auto shift = [&](Integer p) { return p <= pos ? p : std::max(pos, p - len); };
  e.SelStart = shift(e.SelStart);
  e.SelLength = shift(end) - e.SelStart;
}

// A code "\f" + kind + digits at pos.
Boolean CodeAt(const std::string& t, Integer pos, char kind, Integer digits) {
  // Tested before a character is read, so callers may probe outside the text, as WrapSize does
  // with SelStart - 10.
  if (pos < 0 || pos + 3 + digits > static_cast<Integer>(t.size())) return false;
  if (t[pos] != '\\' || t[pos + 1] != 'f' || t[pos + 2] != kind) return false;
  for (Integer i = 0; i < digits; ++i)
    if (!IsDigit(t[pos + 3 + i])) return false;
  return true;
}

// A code directly followed by another of its kind does nothing: it goes.
void DropOverriddenCodes(MarkupEdit& e, char kind, Integer digits) {
  const Integer len = 3 + digits;
  for (Integer i = 0; i < static_cast<Integer>(e.Text.size());) {
    if (CodeAt(e.Text, i, kind, digits) && CodeAt(e.Text, i + len, kind, digits)) {
      // i stays where it is, so a run of three codes shrinks to the last one, the one in force.
      EraseAt(e, i, len);
      continue;
    }
    ++i;
  }
}

// open + selection + close, the selected characters staying selected.
void Wrap(MarkupEdit& e, const std::string& open, const std::string& close) {
  // The closing part goes in first; inserting open first would shift the place meant for it.
  e.Text.insert(static_cast<std::size_t>(e.SelStart + e.SelLength), close);
  e.Text.insert(static_cast<std::size_t>(e.SelStart), open);
  e.SelStart += static_cast<Integer>(open.size());
}

}  // namespace

Boolean ValidMarkupTextSize(Integer size) { return size >= MinMarkupTextSize && size <= MaxMarkupTextSize; }

Boolean ParseTextSizeEntry(std::string_view entry, Integer& size) {
  while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
  while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
  std::size_t i = 0;
  Boolean negative = false;
  if (i < entry.size() && (entry[i] == '-' || entry[i] == '+')) negative = entry[i++] == '-';
  // A lone sign or a blank entry is refused, and six digits at most keep value small. size is
  // written on success only; its range is left to ValidMarkupTextSize.
  if (i == entry.size() || entry.size() - i > 6) return false;
  Integer value = 0;
  for (; i < entry.size(); ++i) {
    if (!IsDigit(entry[i])) return false;
    value = value * 10 + (entry[i] - '0');
  }
  size = negative ? -value : value;
  return true;
}

std::string TwoDigitCode(Integer n) {
  const std::string s = std::to_string(n);
  return s.size() == 1 ? "0" + s : s.substr(0, 2);
}

void ToggleStylePair(MarkupEdit& e, char code) {
  Clamp(e);
  if (e.SelLength == 0) {
    e.SelStart = 0;
    e.SelLength = static_cast<Integer>(e.Text.size());
  }
  const std::string pair{'\\', code};
  const std::string span = e.Text.substr(e.SelStart, e.SelLength);
  const std::size_t first = span.find(pair);
  const std::size_t next = first == std::string::npos ? first : span.find(pair, first + 2);
  if (next != std::string::npos) {
    // The later code is cut first, since cutting the earlier one would move it by two.
    EraseAt(e, e.SelStart + static_cast<Integer>(next), 2);
    EraseAt(e, e.SelStart + static_cast<Integer>(first), 2);
    return;
  }
  const Integer start = e.SelStart;
  if (span.find('_') != std::string::npos && span.find('\\') == std::string::npos) {
    e.Text.insert(static_cast<std::size_t>(start + e.SelLength), "\\");
    ++e.SelLength;
  }
  Wrap(e, pair, pair);
  // Wrap leaves the inner characters selected. Taking in both two-character codes lets the next
  // toggle find the pair and remove it.
  e.SelStart = start;
  e.SelLength += 4;
}

void WrapScript(MarkupEdit& e, Boolean superscript) {
  Clamp(e);
  if (e.SelLength == 0) return;
  Wrap(e, superscript ? "\\u" : "\\d", "\\n");
}

void InsertLineBreak(MarkupEdit& e) {
  Clamp(e);
  e.SelLength = 0;
  e.Text.insert(static_cast<std::size_t>(e.SelStart), "\\m");
  e.SelStart += 2;
}

void InsertSymbolChar(MarkupEdit& e, char c) {
  Clamp(e);
  e.SelLength = 0;
  e.Text.insert(static_cast<std::size_t>(e.SelStart), std::string{'\\', 's', c, '\\', 'n'});
  // Steps over "\s" and c, so the caret stands before the closing "\n".
  e.SelStart += 3;
}

void InsertPlainChar(MarkupEdit& e, char c) {
  Clamp(e);
  e.SelLength = 0;
  e.Text.insert(static_cast<std::size_t>(e.SelStart), 1, c);
  e.SelStart += 1;
}

Boolean WrapAccent(MarkupEdit& e, char accent) {
  Clamp(e);
  if (e.SelLength == 0) return false;
  Wrap(e, std::string{'\\', '\x01'}, std::string{'\\', accent});
  // Steps over the accented characters and the two-character closing code, so the next insertion
  // lands outside the accent.
  e.SelStart += e.SelLength + 2;
  e.SelLength = 0;
  return true;
}

Boolean PartlySelected(const MarkupEdit& e) {
  return e.SelLength > 0 && e.SelLength < static_cast<Integer>(e.Text.size());
}

void WrapFont(MarkupEdit& e, Integer newFont, Integer lastFont) {
  Clamp(e);
  // The limit 0..7 keeps the font to one digit, the length DropOverriddenCodes is told to expect
  // below.
  auto code = [](Integer font) { return "\\fn" + std::to_string(std::clamp<Integer>(font, 0, 7)); };
  Wrap(e, code(newFont), code(lastFont));
  DropOverriddenCodes(e, 'n', 1);
}

void WrapColor(MarkupEdit& e, Integer newColor, Integer lastColor) {
  Clamp(e);
  Wrap(e, "\\fc" + TwoDigitCode(newColor), "\\fc" + TwoDigitCode(lastColor));
  DropOverriddenCodes(e, 'c', 2);
}

Boolean WrapSize(MarkupEdit& e, Integer newSize, Integer restoreSize, Boolean stripOldWrap) {
  Clamp(e);
  if (!ValidMarkupTextSize(newSize) || !ValidMarkupTextSize(restoreSize)) return false;
  // More than 10 characters means two five-character codes with something between them:
  // "\fs12ab\fs10" has 12 and leaves "ab" selected.
  if (stripOldWrap && e.SelLength > 10 && CodeAt(e.Text, e.SelStart, 's', 2) &&
      CodeAt(e.Text, e.SelStart + e.SelLength - 5, 's', 2)) {
    e.Text.erase(static_cast<std::size_t>(e.SelStart + e.SelLength - 5), 5);
    e.Text.erase(static_cast<std::size_t>(e.SelStart), 5);
    e.SelLength -= 10;
  }
  Wrap(e, "\\fs" + TwoDigitCode(newSize), "\\fs" + TwoDigitCode(restoreSize));
  // The opening code fills the five characters before SelStart and the closing one starts at
  // close, hence the offsets + 5 and - 10. The back is handled first, because a cut in front would
  // make close stale.
  const Integer close = e.SelStart + e.SelLength;
  // The closing code gives way to a size code right after it, and a size
  // code right before the opening one is overridden at once.
  if (CodeAt(e.Text, close + 5, 's', 2)) EraseAt(e, close, 5);
  if (CodeAt(e.Text, e.SelStart - 10, 's', 2)) EraseAt(e, e.SelStart - 10, 5);
  return true;
}

std::string MoveStyleIntoMarkup(std::string_view text, Boolean bold, Boolean italic, Boolean underline) {
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.find('_') != std::string::npos && s.find('\\') == std::string::npos) s += '\\';
  const std::pair<Boolean, const char*> flags[] = {{bold, "\\b"}, {italic, "\\i"}, {underline, "\\-"}};
  // Each style goes around the ones before it: "ab" in bold and italic becomes "\i\bab\b\i". An
  // end that already carries the code does not get it again.
  for (const auto& [on, code] : flags) {
    if (!on) continue;
    if (!s.starts_with(code)) s.insert(0, code);
    if (!s.ends_with(code)) s += code;
  }
  return s;
}

std::string StripLineBreaks(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'm') {
      ++i;
      continue;
    }
    s += text[i];
  }
  return s;
}

Boolean TextCanIncline(std::string_view text) {
  return text.find('\\') == std::string_view::npos && text.find('_') == std::string_view::npos;
}

SmallInt AnimateOrderOf(Integer frame, Boolean fromFrameOn) {
  // The sign carries the mode, and the limit lets the negated number fit: 12 with fromFrameOn
  // gives -12, 40000 gives -32767.
  const Integer f = std::clamp<Integer>(std::abs(frame), 0, 32767);
  return static_cast<SmallInt>(fromFrameOn ? -f : f);
}

Integer FrameOfAnimateOrder(SmallInt order) { return std::abs(static_cast<Integer>(order)); }

// Zero has no sign, so frame 0 reads back as from-frame-on whichever flag was stored.
Boolean FromFrameOn(SmallInt order) { return order <= 0; }

SymbolCell SymbolGridCell(Integer set, Integer cell) {
  static constexpr char Lower[] = "abgdezhqiklmnxoprstufcyw";
  static constexpr char Upper[] = "ABGDEZHQIKLMNXOPRSTUFCYW";
  static constexpr unsigned char Other[21] = {0xB1, 0xA5, 0xD5, 0xE5, 0xF2, 0xA8, 0xB0, 0xB6, 0xB7, 0xB9, 0xBB,
                                              0xA3, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB3, 0xDB, 0xDE, 0xD0};
  if (cell < 1 || cell > SymbolGridCells) return {};
  switch (set) {
    case 1: return {SymbolCellKind::Symbol, Lower[cell - 1]};
    case 2: return {SymbolCellKind::Symbol, Upper[cell - 1]};
    case 3:
      // These four cells return before the table is read; Other has 21 entries, so cells 22 to 24
      // must not reach it. The Degree kind makes ApplySymbolCell insert the character without
      // Symbol-face codes.
      if (cell == 7) return {SymbolCellKind::Degree, '\xB0'};
      if (cell == 22) return {SymbolCellKind::Accent, '.', "dot"};
      if (cell == 23) return {SymbolCellKind::Accent, '_', "bar"};
      if (cell == 24) return {SymbolCellKind::Accent, '^', "hat"};
      return {SymbolCellKind::Symbol, static_cast<char>(Other[cell - 1])};
    default: return {};
  }
}

Integer SymbolGridCellAt(Integer x, Integer y, Integer cellSize) {
  // Division rounds toward zero, so without this test x = -5 would count as column 0.
  if (x < 0 || y < 0 || cellSize <= 0) return 0;
  const Integer column = x / cellSize, row = y / cellSize;
  if (column >= SymbolGridColumns || row >= SymbolGridRows) return 0;
  // With cells of 20 pixels, (50, 30) is column 2, row 1, and so cell 9.
  return column + SymbolGridColumns * row + 1;
}

Boolean ApplySymbolCell(MarkupEdit& e, const SymbolCell& cell) {
  Clamp(e);
  if (cell.Code == 0) return true;
  switch (cell.Kind) {
    case SymbolCellKind::Degree: InsertPlainChar(e, cell.Code); return true;
    case SymbolCellKind::Accent: return WrapAccent(e, cell.Code);
    case SymbolCellKind::Symbol: InsertSymbolChar(e, cell.Code); return true;
  }
  return true;
}

void CopyChangesToTexts(const PlotTextRec& edited, const PlotTextRec& backup,
                        const std::vector<PlotTextRec*>& selected, Boolean animated) {
  // Texts grow by the difference and keep their own sizes: 10 changed to 14 takes a text of 20 to
  // 24, and one of 97 to the limit 99.
  const Integer increment = edited.SizeNo - backup.SizeNo;
  for (PlotTextRec* t : selected) {
    if (!t || t == &edited) continue;
    if (edited.ColorNo != backup.ColorNo) t->ColorNo = edited.ColorNo;
    if (edited.FontNo != backup.FontNo) t->FontNo = edited.FontNo;
    if (edited.StyleNo != backup.StyleNo) t->StyleNo = edited.StyleNo;
    if (edited.Orientation != backup.Orientation) t->Orientation = edited.Orientation;
    if (edited.Box != backup.Box) t->Box = edited.Box;
    if (edited.Opaque != backup.Opaque) t->Opaque = edited.Opaque;
    if (edited.Angle != backup.Angle) t->Angle = edited.Angle;
    t->SizeNo = static_cast<SmallInt>(std::clamp<Integer>(t->SizeNo + increment, MinMarkupTextSize, MaxMarkupTextSize));
    if (animated) t->AnimateOrder = edited.AnimateOrder;
    t->theRect.Bottom = 999;
  }
}

std::string UnitsForProduct(std::string_view units) {
  std::string u(units);
  if (!u.empty() && u.front() == '[') u.erase(0, 1);
  if (!u.empty() && u.back() == ']') u.pop_back();
  // "[m/s]" becomes "(m/s)", so a unit multiplied onto it is not read as part of the denominator;
  // "[kg]" becomes "kg".
  if (u.find('/') != std::string::npos) u = "(" + u + ")";
  return u;
}
