/*
 * Turns what is typed into the diagram's dialogs into numbers, names, main-block variables and
 * item records. Input that cannot be used comes back as a nullopt, a zero, an empty string or a
 * Refused kind, so callers must test the result before storing it. An object name passes through
 * SplitObjectName, PropertyVariableName and FindOrAddDialogVariable in that order, and
 * MakePropertyVariables runs the whole chain. The name routines share the global error state and
 * clear it behind them. The text-item routines work on TextList, whose order is also the tab order
 * of a window's inputs.
 */
#include "diagram/DiagramDialogRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "compiler/BlockVariables.h"
#include "compiler/MainBlockVariable.h"
#include "compiler/Names.h"
#include "core/ErrorState.h"
#include "core/NumberFormat.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramUndo.h"

namespace {

Boolean IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole text must be consumed: "12a" stops at the "a" and is refused, as is a number too large
// for long long.
std::optional<long long> ParseWhole(std::string_view t) {
  if (t.empty()) return std::nullopt;
  long long v = 0;
  const char* first = t.data();
  // std::from_chars does not accept a leading plus sign, so it is stepped over here; a lone "+"
  // then leaves nothing to convert and is refused.
  if (*first == '+') ++first;
  const auto r = std::from_chars(first, t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Integer> ReadWhole16(std::string_view text) {
  const std::optional<long long> v = ParseWhole(TrimText(text));
  // The range is tested on the wide value before narrowing, so "40000" is refused instead of
  // wrapping to a negative location.
  if (!v || *v < std::numeric_limits<SmallInt>::min() || *v > std::numeric_limits<SmallInt>::max())
    return std::nullopt;
  return static_cast<Integer>(*v);
}

// ---- the main block's variables ----

bool DialogNameIsValid(const std::string& name) {
  // CheckVariableName reports only through ErrorNo. The state is cleared first so that an earlier
  // error is not taken for a bad name, and the earlier number is put back at the end.
  const Integer held = ErrorNo;
  ClearErrorState();
  CheckVariableName(name);
  const bool ok = ErrorNo == 0;
  ClearErrorState();
  ErrorNo = held;
  return ok;
}

Integer FindOrAddDialogVariable(const std::string& name) {
  if (!MainBlock) return 0;
  const Integer n = FindOrAddMainVariable(name);
  // A failed add must not leave its error behind for later code to find, so it is cleared and
  // reported as variable number 0.
  if (n <= 0 || ErrorNo != 0) {
    ClearErrorState();
    return 0;
  }
  return n;
}

// Does nothing when the main block has no variable n, so the 0 of a failed FindOrAddDialogVariable
// needs no test before the call if BlockVariableAt yields null for it.
void SetMainVariableStart(Integer n, Extended guess, Boolean value) {
  if (VariableHndl v = BlockVariableAt(MainBlock, n)) {
    v->Guess = guess;
    if (value) v->Value = guess;
  }
}

// ---- names ----

std::optional<ObjectName> SplitObjectName(std::string_view typed) {
  const std::string name = TrimText(typed);
  // An empty name is a valid answer, distinct from a refusal: the optional is engaged but Base is
  // empty, which MakePropertyVariables tests for.
  if (name.empty()) return ObjectName{};
  if (name.find('.') != std::string::npos) return std::nullopt;
  if (!DialogNameIsValid(name)) return std::nullopt;
  ObjectName n;
  // "X[3]" splits into Base "X" and Subscript "[3]". A bracket at the very start leaves no base
  // and is refused.
  if (name.back() == ']') {
    const std::size_t open = name.find('[');
    if (open == std::string::npos || open == 0) return std::nullopt;
    n.Base = name.substr(0, open);
    n.Subscript = name.substr(open);
  } else {
    if (name.find('[') != std::string::npos) return std::nullopt;
    n.Base = name;
  }
  return n;
}

// The suffix goes before the subscript so that the result is still an array element: "Box[2]" with
// suffix "_L" gives "Box_L[2]".
std::string PropertyVariableName(const ObjectName& name, std::string_view suffix) {
  std::string s = name.Base;
  s += suffix;
  s += name.Subscript;
  if (s.size() > 30) s.resize(30);
  return s;
}

Boolean MakePropertyVariables(std::string_view typed, const std::vector<std::string>& suffixes,
                              std::vector<Integer>& numbers) {
  const std::optional<ObjectName> name = SplitObjectName(typed);
  if (!name) return false;
  // numbers runs parallel to suffixes, and it is left untouched when the name is refused. A true
  // result does not mean that every variable exists: an entry stays 0 where one could not be made.
  numbers.assign(suffixes.size(), 0);
  if (name->Base.empty()) return true;
  for (std::size_t i = 0; i < suffixes.size(); ++i)
    numbers[i] = FindOrAddDialogVariable(PropertyVariableName(*name, suffixes[i]));
  return true;
}

// ---- text items ----

Boolean ReplaceTextCodes(std::string& text) {
  struct Code {
    const char* code;
    const char* markup;
    Boolean remeasure;
  };
  static const Code codes[] = {{"_DOT", "\\.", false},  {"|STAR", "*", false},   {"_DDOT", "\\:", false},
                               {"|PLUS", "+", false},   {"|MINUS", "\x96", false}, {"_BAR", "\\_", true},
                               {"_HAT", "\\^", true},   {"_TILDE", "\\~", true}};
  Boolean remeasure = false;
  // Each code is replaced once per call, so a second "_DOT" stays as typed. "T_BAR" becomes "T\_"
  // and asks for a new measurement.
  for (const Code& c : codes) {
    const std::size_t at = FindNoCase(text, c.code);
    if (at == std::string::npos) continue;
    text.replace(at, std::char_traits<char>::length(c.code), c.markup);
    remeasure = remeasure || c.remeasure;
  }
  if (text.size() > 255) text.resize(255);
  return remeasure;
}

DiagramTextRec& NewDiagramText(TDiagramLists& lists, std::string_view s, DiagTextType type,
                               Integer currentWindowNo, Integer windowNo) {
  auto& list = lists.TextList;
  // Two source items are used: preferred, the last one of the same type in the current window,
  // supplies the look, while last, the end of the list, supplies the place. With size 12 and a
  // last top of 50, the new top is 74.
  const DiagramTextRec* last = list.empty() ? nullptr : list.back().get();
  const DiagramTextRec* preferred = nullptr;
  if (currentWindowNo >= 0)
    for (const auto& t : list)
      if (t && t->TextType == type && t->WindowNo == currentWindowNo) preferred = t.get();
  std::unique_ptr<DiagramTextRec> rec;
  if (last != nullptr) {
    rec = CopyDiagramText(preferred ? *preferred : *last);
    const Integer step = 2 * rec->SizeNo;
    if (preferred || last->WindowNo == currentWindowNo) {
      rec->theRect.Left = last->theRect.Left;
      // The sum is clamped as an Integer before the cast, since a top beyond 32767 would otherwise
      // wrap in the 16-bit field.
      rec->theRect.Top = static_cast<SmallInt>(std::clamp<Integer>(last->theRect.Top + step, -32768, 32767));
    } else {
      rec->theRect.Left = 25;
      rec->theRect.Top = 50;
    }
    rec->theRect.Right = 9999;
    rec->theRect.Bottom = 9999;
  } else {
    rec = std::make_unique<DiagramTextRec>();
    rec->theRect = SmallRect{25, 50, 9999, 9999};
    rec->SizeNo = 12;
    rec->Opaque = true;
    rec->SliderShowValue = rec->WithUnits = rec->ShowVar = true;
    rec->TextColor = 0;
    rec->FillColor = 0xFFFFFF;
  }
  rec->theText = std::string(s);
  rec->TextType = type;
  // The copy carries its source's variable links, group, selection and drop-down list. They are
  // reset so that the new item does not act on the same variables or group.
  rec->VarNo = rec->FileNo = rec->HideVarNo = rec->ColorVarNo = 0;
  rec->VarNo_Left = rec->VarNo_Top = 0;
  rec->inGroup = nullptr;
  rec->Locked = false;
  rec->Selected = false;
  rec->DropDown.reset();
  rec->HasSlider = false;
  rec->DropDownIndex = 0;
  rec->Hidden = true;
  rec->WindowNo = static_cast<SmallInt>(windowNo);
  list.push_back(std::move(rec));
  // The record is held by a unique_ptr, so the reference stays good when the list grows, but not
  // after the item is erased.
  return *list.back();
}

Integer TextTabPosition(const TDiagramLists& lists, const DiagramTextRec* item, Integer windowNo,
                        Integer& count) {
  count = 0;
  Integer position = 0;
  for (const auto& t : lists.TextList) {
    if (!t || t->TextType != inputvar || t->WindowNo != windowNo) continue;
    ++count;
    if (t.get() == item) position = count;
  }
  return position > 0 ? position : count;
}

void SetTextTabPosition(TDiagramLists& lists, DiagramTextRec* item, Integer windowNo, Integer position) {
  auto& list = lists.TextList;
  const auto at = std::find_if(list.begin(), list.end(), [item](const auto& t) { return t.get() == item; });
  if (at == list.end()) return;
  // Ownership is taken out before the erase, which would otherwise destroy the item.
  std::unique_ptr<DiagramTextRec> moving = std::move(*at);
  list.erase(at);
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  Integer count = 0;
  std::size_t insertAt = none, first = none, afterLast = none;
  // Counting runs over the inputs that remain after removal, so inserting before number p makes
  // the item number p. Moving A to 2 in A, B, C leaves B, C and inserts before C, giving B, A, C.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& t = list[i];
    if (!t || t->TextType != inputvar || t->WindowNo != windowNo) continue;
    if (first == none) first = i;
    afterLast = i + 1;
    if (++count == position) {
      insertAt = i;
      break;
    }
  }
  // Reached when no input has that number: below 1 goes before the first input, too high goes
  // right after the last. Without other inputs in the window the item goes to the end of the list.
  if (insertAt == none) insertAt = position < 1 ? first : afterLast;
  if (insertAt == none) insertAt = list.size();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(insertAt, list.size())), std::move(moving));
}

void KeepTextItemsInside(TDiagramLists& lists, Integer windowNo, Integer& bottom) {
  for (const auto& t : lists.TextList) {
    if (!t || t->WindowNo != windowNo) continue;
    SmallRect& r = t->theRect;
    bottom = std::max<Integer>(bottom, r.Top + 15);
    if (r.Left < 0) {
      // The right edge moves by the same amount to keep the width: left -10 and right 40 become 5
      // and 55. The value 9999, which NewDiagramText sets, is not shifted.
      const Integer dx = 5 - r.Left;
      r.Left = 5;
      if (r.Right != 9999) r.Right = static_cast<SmallInt>(std::min<Integer>(r.Right + dx, 32767));
    }
    if (r.Top < 0) {
      const Integer dy = 5 - r.Top;
      r.Top = 5;
      if (r.Bottom != 9999) r.Bottom = static_cast<SmallInt>(std::min<Integer>(r.Bottom + dy, 32767));
    }
  }
}

// ---- controls ----

Integer RadioPreviewHeight(Integer buttons, Integer columns, Integer fontSize) {
  // Five buttons in two columns at size 12 give 3 rows and 3 * 24 + 20 = 92. A column count below
  // 1 counts as 1, which avoids dividing by zero.
  const Integer rows = (buttons + 1) / std::max<Integer>(columns, 1);
  return std::min<Integer>(rows * (fontSize / 2 + 18) + 20, 203);
}

// StatementsFromMemo compares against this exact text, so the memo must be filled from here and
// read back with the same n.
std::string RadioStatementsPlaceholder(Integer n) {
  return "{add ZOV commands that will be executed when button " + std::to_string(n) + " is clicked}";
}

std::vector<std::string> StatementsFromMemo(const std::string& memo, Integer n) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : memo) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // A last line without a line feed is still kept, while a trailing line feed adds no empty line.
  // Empty lines in between are kept.
  if (!line.empty()) lines.push_back(line);
  if (lines.size() == 1 && lines[0] == RadioStatementsPlaceholder(n)) lines.clear();
  return lines;
}

std::string NewStringVariableName(std::string_view answer) {
  std::string name(answer.substr(0, std::min<std::size_t>(answer.size(), 30)));
  name = TrimLeftText(name);
  if (name.empty()) return {};
  if (name.back() != '$') {
    // Room is made for the "$" first, so a 30-character answer without it keeps 29 characters and
    // the result never exceeds 30.
    if (name.size() > 29) name.resize(29);
    name += '$';
  }
  return name;
}

SliderBound ReadSliderBound(std::string_view text) {
  SliderBound b;
  const std::string t = TrimText(text);
  if (t.empty()) return b;
  if (IsDigit(t[0]) || t[0] == '.' || t[0] == '-') {
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars also reads "-inf" successfully, hence the finite test. Returning b unchanged
    // means Refused, its default kind.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return b;
    b.kind = SliderBound::Number;
    b.value = v;
    return b;
  }
  const Integer n = FindMainVariable(t);
  if (n <= 0) return b;
  b.kind = SliderBound::Variable;
  b.varNo = n;
  return b;
}

PositionBox ReadPositionBox(std::string_view text) {
  PositionBox box;
  const std::string t = TrimText(text);
  if (t.empty()) return box;
  // The minus sign is in this set, so negative positions are refused before any number is read.
  static constexpr std::string_view operators = " =+-*/^(){},:;\r\n\"\xC0\t";
  if (t.find_first_of(operators) != std::string::npos) return box;
  // The name is only cut to 30 characters, not looked up; whether the variable exists is left to
  // the caller. A leading "." takes the number path, where ".5" is refused as not whole.
  if (!IsDigit(t[0]) && t[0] != '.') {
    box.kind = PositionBox::Variable;
    box.name = t.substr(0, 30);
    return box;
  }
  const std::optional<Integer> v = ReadWhole16(t);
  if (!v) return box;
  box.kind = PositionBox::Number;
  box.value = *v;
  return box;
}

// ---- symbols ----

Byte SymbolGridCode(Integer row, Integer cell) {
  static constexpr std::string_view greek = "abgdezhqiklmnxoprstufcyw";
  static constexpr Byte symbols[21] = {0xB1, 0xA5, 0xD5, 0xE5, 0xF2, 0xA8, 0xB0, 0xB6, 0xB7, 0xB9, 0xBB,
                                       0xA3, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB3, 0xDB, 0xDE, 0xD0};
  // The table for row 3 holds 21 codes, so cells 22 to 24 give 0 there; SymbolGridInsertion
  // answers those itself.
  if (cell < 1 || cell > 24) return 0;
  if (row == 1) return static_cast<Byte>(greek[static_cast<std::size_t>(cell - 1)]);
  if (row == 2) return static_cast<Byte>(AsciiUpperChar(greek[static_cast<std::size_t>(cell - 1)]));
  if (row == 3 && cell <= 21) return symbols[cell - 1];
  return 0;
}

std::string SymbolGridInsertion(Integer row, Integer cell) {
  if (cell < 1 || cell > 24 || row < 1 || row > 3) return {};
  if (row == 3) {
    // This cell's character goes in bare, without the "\s" wrapping the other codes get. Row 1,
    // cell 2, for example, gives "\sb\".
    if (cell == 7) return std::string(1, '\xB0');
    if (cell == 22) return "\\.";
    if (cell == 23) return "\\_";
    if (cell == 24) return "\\^";
  }
  return std::string("\\s") + static_cast<char>(SymbolGridCode(row, cell)) + "\\";
}

std::string InsertAtCaret(std::string_view text, Integer& caret, std::string_view insertion) {
  // A caret outside the text is pulled to the nearest end, since substr would throw past the end.
  // Inserting "\." into "ab" at 1 gives "a\.b" and caret 3.
  const std::size_t at = static_cast<std::size_t>(std::clamp<Integer>(caret, 0, static_cast<Integer>(text.size())));
  std::string out(text.substr(0, at));
  out += insertion;
  out += text.substr(at);
  caret = static_cast<Integer>(at + insertion.size());
  return out;
}

std::string WrapSelection(std::string_view selection, Boolean superscript) {
  // An empty selection yields nothing, so no markup is put around empty text.
  if (selection.empty()) return {};
  return std::string(superscript ? "\\u" : "\\d") + std::string(selection) + "\\";
}
