/*
 * Carries out what a press, a drag, a slider move or a drop-down choice does to the diagram's
 * items, and adds new calculate and print buttons. Controls arrive as a TControlRef, whose kind
 * tells which record type its untyped pointer holds; small accessors hide that cast from the
 * selection, drag and status text code. Sliders and drop-down lists write through to variables of
 * the main block, found by number. Functions that edit items or variables clear the global
 * DocumentUnchanged, while a mere change of selection leaves it alone. Recalculation goes through
 * one registered function, so SetDiagramUpdater has to come before DiagramUpdateFromControl can do
 * anything; a drop-down choice only reports in its result that a recalculation is wanted.
 */
#include "diagram/DiagramControlModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramArrange.h"
#include "diagram/DiagramGeometry.h"
#include "diagram/DiagramQueries.h"
#include "diagram/DiagramRun.h"
#include "diagram/DiagramStatusText.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramValues.h"
#include "platform/FileIO.h"

namespace {

std::function<void()>& Updater() {
  // Built on the first call, so it can be set or asked for at any time during startup, whatever
  // the order in which other globals are initialised.
  static std::function<void()> f;
  return f;
}

// A place moved by d, held in 16 bits like every stored diagram position.
Integer Shift16(Integer v, Integer d) {
  // The sum is taken in 64 bits so that it cannot overflow before the clamp: 32760 moved by 10
  // gives 32767, not a wrapped negative place.
  return static_cast<Integer>(std::clamp<int64_t>(int64_t(v) + d, -32768, 32767));
}

VariableRec* MainVariable(Integer varNo) {
  // The range check has to precede the block access. Callers get null for a number outside the
  // range, so each of them tests the result before using it.
  if (!VarNoInRange(varNo)) return nullptr;
  return BlockVariableAt(*MainBlock, varNo);
}

void SelectGroupOf(PlotObjectRec* inGroup) {
  if (inGroup == nullptr) return;
  // Groups can nest, and the outermost one is what gets selected. Nothing here ever unselects a
  // group.
  PlotObjectRec* g = OutermostGroup(inGroup);
  if (g) g->Selected = true;
}

// With keepPositive a control outside any group stops at 0. A group's member is exempt and may go
// negative, because stopping single members at the edge would change their distances to the rest
// of the group.
template <class T>
void MoveControl(T& c, Integer dx, Integer dy, Boolean keepPositive) {
  c.HoldLeft = Shift16(c.HoldLeft, dx);
  c.HoldTop = Shift16(c.HoldTop, dy);
  if (keepPositive && c.inGroup == nullptr) {
    c.HoldLeft = std::max<Integer>(c.HoldLeft, 0);
    c.HoldTop = std::max<Integer>(c.HoldTop, 0);
  }
}

// A button's window place moves with its diagram place, as under the arrow keys.
void MoveControl(TPlotButton& b, Integer dx, Integer dy, Boolean keepPositive) {
  const Integer left = b.HoldLeft, top = b.HoldTop;
  // The explicit template argument is needed: a plain call would choose this overload again and
  // recurse without end. Left and Top then follow the distance really travelled, not dx and dy.
  // With HoldLeft 4, dx -10 and keepPositive, HoldLeft stops at 0 and Left moves by -4.
  MoveControl<TPlotButton>(b, dx, dy, keepPositive);
  b.Left = Shift16(b.Left, b.HoldLeft - left);
  b.Top = Shift16(b.Top, b.HoldTop - top);
}

// The rectangle only ever grows, so the place an item has left stays inside it.
void GrowMinMax(TRect& m, Integer l, Integer t, Integer r, Integer b) {
  m.Left = std::min(m.Left, l);
  m.Top = std::min(m.Top, t);
  m.Right = std::max(m.Right, r);
  m.Bottom = std::max(m.Bottom, b);
}

std::string NoBlanks(std::string s) {
  // Blanks inside the text go as well as those at its ends, so "x = ?" becomes "x=?" and matches
  // the suffix test in DropDownInputCommands.
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; }), s.end());
  return s;
}

}  // namespace

// ---- the recalculation ----

void SetDiagramUpdater(std::function<void()> update) { Updater() = std::move(update); }

// Returns false, with nothing run, when no updater has been set.
Boolean DiagramUpdateFromControl() {
  if (!Updater()) return false;
  struct Hold {
    // Takes the flag's value before it is raised below. The destructor puts it back even if the
    // updater throws, and a nested call leaves it raised for the outer one.
    Boolean was = DiagramUpdateRunning;
    ~Hold() { DiagramUpdateRunning = was; }
  } hold;
  DiagramUpdateRunning = true;
  Updater()();
  return true;
}

// ---- selection and dragging ----

Boolean ControlSelected(const TControlRef& c) {
  // The kind must match the record behind rec, since the cast is unchecked. For None the pointer
  // is not touched at all; the accessors below follow the same pattern.
  switch (c.kind) {
    case TControlRef::Button: return static_cast<TPlotButton*>(c.rec)->Selected;
    case TControlRef::CheckBox: return static_cast<TmyCheckBox*>(c.rec)->Selected;
    case TControlRef::RadioGroup: return static_cast<TmyRadioGroup*>(c.rec)->Selected;
    case TControlRef::Slider: return static_cast<DiagramTextRec*>(c.rec)->Selected;
    default: return false;
  }
}

Boolean ControlLocked(const TControlRef& c) {
  switch (c.kind) {
    case TControlRef::Button: return static_cast<TPlotButton*>(c.rec)->Locked;
    case TControlRef::CheckBox: return static_cast<TmyCheckBox*>(c.rec)->Locked;
    case TControlRef::RadioGroup: return static_cast<TmyRadioGroup*>(c.rec)->Locked;
    case TControlRef::Slider: return static_cast<DiagramTextRec*>(c.rec)->Locked;
    default: return false;
  }
}

// Gives the immediate group only, or null outside a group; callers that need the top of the
// nesting pass it on to OutermostGroup.
PlotObjectRec* ControlGroup(const TControlRef& c) {
  switch (c.kind) {
    case TControlRef::Button: return static_cast<TPlotButton*>(c.rec)->inGroup;
    case TControlRef::CheckBox: return static_cast<TmyCheckBox*>(c.rec)->inGroup;
    case TControlRef::RadioGroup: return static_cast<TmyRadioGroup*>(c.rec)->inGroup;
    case TControlRef::Slider: return static_cast<DiagramTextRec*>(c.rec)->inGroup;
    default: return nullptr;
  }
}

Integer ControlWindow(const TControlRef& c) {
  switch (c.kind) {
    case TControlRef::Button: return static_cast<TPlotButton*>(c.rec)->WindowNo;
    case TControlRef::CheckBox: return static_cast<TmyCheckBox*>(c.rec)->WindowNo;
    case TControlRef::RadioGroup: return static_cast<TmyRadioGroup*>(c.rec)->WindowNo;
    case TControlRef::Slider: return static_cast<DiagramTextRec*>(c.rec)->WindowNo;
    default: return 0;
  }
}

namespace {
void SetSelected(const TControlRef& c, Boolean on) {
  switch (c.kind) {
    case TControlRef::Button: static_cast<TPlotButton*>(c.rec)->Selected = on; break;
    case TControlRef::CheckBox: static_cast<TmyCheckBox*>(c.rec)->Selected = on; break;
    case TControlRef::RadioGroup: static_cast<TmyRadioGroup*>(c.rec)->Selected = on; break;
    case TControlRef::Slider: static_cast<DiagramTextRec*>(c.rec)->Selected = on; break;
    default: break;
  }
}
}  // namespace

// Ctrl toggles the control and keeps the other selections. Shift, or a press on a control already
// selected, also keeps them, so that a drag can then move the whole selection. A plain press on an
// unselected control drops the old selection first. A slider ignores both keys and is always
// selected alone.
void SelectControlOnPress(TDiagramLists& lists, TDiagramView& view, const TControlRef& c, Boolean ctrl,
                          Boolean shift) {
  if (c.kind == TControlRef::None) return;
  if (c.kind == TControlRef::Slider) {
    UnselectAll(lists, view);
    SetSelected(c, true);
    return;
  }
  const Boolean isButton = c.kind == TControlRef::Button;
  if (ctrl) {
    SetSelected(c, !ControlSelected(c));
  } else if (shift || ControlSelected(c)) {
    SetSelected(c, true);
    if (isButton) SelectGroupOf(ControlGroup(c));
  } else {
    UnselectAll(lists, view);
    SetSelected(c, true);
    // Radio groups are left out here because the last line of the function selects their group
    // after each of the three branches.
    if (c.kind != TControlRef::RadioGroup) SelectGroupOf(ControlGroup(c));
  }
  if (c.kind == TControlRef::RadioGroup) SelectGroupOf(ControlGroup(c));
}

Integer SelectedItemsInWindow(const TDiagramLists& lists, TDiagramView& view, Integer windowNo) {
  // Each test yields 0 or 1 and stops at an empty entry before reading it. Objects are not
  // filtered by type, so a selected group record counts as an item too.
  Integer n = 0;
  for (const auto& t : lists.TextList) n += t && t->WindowNo == windowNo && t->Selected;
  for (const auto& o : lists.ObjectList) n += o && o->WindowNo == windowNo && o->Selected;
  for (const auto& b : lists.ButtonList) n += b && b->WindowNo == windowNo && b->Selected;
  for (const auto& b : lists.CheckButtonList) n += b && b->WindowNo == windowNo && b->Selected;
  for (const auto& g : lists.RadioGroupList) n += g && g->WindowNo == windowNo && g->Selected;
  return n;
}

// The lead control moves first, then the other selected items of its window by the same dx and dy.
// Returns false with nothing changed when there is no lead, it is locked, or the distance is zero
// in both directions. The lead itself may go to negative places; the other controls are held at 0
// or above only when a button leads.
Boolean DragSelectedControls(TDiagramLists& lists, TDiagramView& view, const TControlRef& lead, Integer dx,
                             Integer dy, Boolean resizeWidth, Boolean resizeHeight) {
  if (lead.kind == TControlRef::None || ControlLocked(lead) || (dx == 0 && dy == 0)) return false;
  const Integer windowNo = ControlWindow(lead);
  const Boolean buttonLeads = lead.kind == TControlRef::Button;
  // The leading control.
  switch (lead.kind) {
    case TControlRef::Button: MoveControl(*static_cast<TPlotButton*>(lead.rec), dx, dy, false); break;
    case TControlRef::CheckBox: MoveControl(*static_cast<TmyCheckBox*>(lead.rec), dx, dy, false); break;
    case TControlRef::RadioGroup: {
      auto& g = *static_cast<TmyRadioGroup*>(lead.rec);
      // Each axis is either a resize or a move: when the width is dragged the left edge stays put,
      // and likewise the top for the height. A width of 15 dragged by -20 would be -5 and is held
      // at 10.
      if (resizeWidth) g.Width = std::clamp<Integer>(g.Width + dx, 10, 32767);
      else g.HoldLeft = Shift16(g.HoldLeft, dx);
      if (resizeHeight) g.Height = std::clamp<Integer>(g.Height + dy, 10, 32767);
      else g.HoldTop = Shift16(g.HoldTop, dy);
      break;
    }
    case TControlRef::Slider: {
      auto& t = *static_cast<DiagramTextRec*>(lead.rec);
      t.theRect = SmallRect{ClampSmall(int64_t(t.theRect.Left) + dx), ClampSmall(int64_t(t.theRect.Top) + dy),
                            ClampSmall(int64_t(t.theRect.Right) + dx), ClampSmall(int64_t(t.theRect.Bottom) + dy)};
      // The extent is grown by the slider's own width and a height of 22, not by the right and
      // bottom of its stored rectangle.
      GrowMinMax(view.MinMax, t.theRect.Left, t.theRect.Top, t.theRect.Left + t.SliderWidth, t.theRect.Top + 22);
      // A slider moves alone.
      DocumentUnchanged = false;
      return true;
    }
    default: break;
  }
  // Everything else selected in the window.
  for (auto& t : lists.TextList) {
    if (!t || t->WindowNo != windowNo || !t->Selected) continue;
    if (lead.kind == TControlRef::Slider && t.get() == lead.rec) continue;
    SmallRect r = t->theRect;
    // The size is taken before the move, and right and bottom are rebuilt from the limited left
    // and top, so a text stopped at the edge keeps its size. Left 5 and right 45 moved by -10 give
    // left 0 and right 40, not 35. Texts in a group skip the stop at 0.
    const int64_t w = int64_t(r.Right) - r.Left, h = int64_t(r.Bottom) - r.Top;
    int64_t l = int64_t(r.Left) + dx, tp = int64_t(r.Top) + dy;
    if (t->inGroup == nullptr) l = std::max<int64_t>(l, 0), tp = std::max<int64_t>(tp, 0);
    r.Left = ClampSmall(l);
    r.Top = ClampSmall(tp);
    r.Right = ClampSmall(l + w);
    r.Bottom = ClampSmall(tp + h);
    t->theRect = r;
    GrowMinMax(view.MinMax, r.Left, r.Top, r.Right, r.Bottom);
  }
  for (auto& o : lists.ObjectList) {
    // Locked objects stay where they are, and group records are passed over.
    if (!o || o->WindowNo != windowNo || !o->Selected || o->Locked || o->ObjectType == PGroup) continue;
    MoveObjectBy(*o, dx, dy);
    // A polyline's rectangle is worked out again from its moved points. The count is limited to
    // the points really held, so an NPts larger than the vector cannot read past its end.
    if (o->ObjectType == PPolyLine && o->NPts > 1)
      UpdatePolyBounds(o->theRect, std::min<Integer>(o->NPts, Integer(o->Pts.size())), o->Pts.data());
    // An object's corners may be stored in either order, so they are sorted before the extent is
    // grown.
    GrowMinMax(view.MinMax, std::min(o->theRect.Left, o->theRect.Right), std::min(o->theRect.Top, o->theRect.Bottom),
               std::max(o->theRect.Left, o->theRect.Right), std::max(o->theRect.Top, o->theRect.Bottom));
  }
  // The lead was moved above and is skipped by its address, otherwise it would travel twice the
  // distance.
  for (auto& b : lists.ButtonList)
    if (b && b.get() != lead.rec && b->WindowNo == windowNo && b->Selected && !(buttonLeads && b->Locked))
      MoveControl(*b, dx, dy, buttonLeads);
  for (auto& b : lists.CheckButtonList)
    if (b && b.get() != lead.rec && b->WindowNo == windowNo && b->Selected) MoveControl(*b, dx, dy, buttonLeads);
  for (auto& g : lists.RadioGroupList)
    if (g && g.get() != lead.rec && g->WindowNo == windowNo && g->Selected) MoveControl(*g, dx, dy, buttonLeads);
  DocumentUnchanged = false;
  return true;
}

// A slider returns early with its variable's name, so the group text further down never applies to
// it. No control gives an empty text.
std::string ControlStatusText(const TDiagramLists& lists, const TControlRef& c) {
  std::string kind;
  std::string name;
  Integer leftVar = 0;
  switch (c.kind) {
    case TControlRef::CheckBox: {
      const auto& b = *static_cast<TmyCheckBox*>(c.rec);
      kind = " Check box ", name = b.Name.str(), leftVar = b.VarNo[0];
      break;
    }
    case TControlRef::RadioGroup: {
      const auto& g = *static_cast<TmyRadioGroup*>(c.rec);
      kind = " Radio button group ", name = g.Name.str(), leftVar = g.VarNo[0];
      break;
    }
    case TControlRef::Button: {
      const auto& b = *static_cast<TPlotButton*>(c.rec);
      kind = ButtonStatusText(b), leftVar = b.VarNo[0];
      break;
    }
    case TControlRef::Slider: {
      const auto& t = *static_cast<DiagramTextRec*>(c.rec);
      if (const VariableRec* v = MainVariable(t.VarNo)) return v->Name.str() + " slider ";
      return " slider ";
    }
    default: return {};
  }
  // Inside a group the outermost group's text replaces the kind, and the variable is not named.
  // The name of a check box or radio group still follows at the end.
  if (PlotObjectRec* g = ControlGroup(c)) kind = GroupStatusText(OutermostGroup(g));
  else kind += ItemNameOfVariable(leftVar);
  return kind + name;
}

// ---- the slider ----

namespace {
// The default bounds stand for none.
Boolean Bounded(Extended lower, Extended upper) {
  // Both bounds must be finite and strictly inside the defaults; one missing bound is enough to
  // leave the slider without a scale.
  return std::isfinite(lower) && std::isfinite(upper) && lower > DefaultLowerBound && upper < DefaultUpperBound;
}
}  // namespace

// Maps the position linearly onto the bounds after limiting it to the slider's range. Halfway
// between 0 and 5 is 2.5, which becomes 2 with integersOnly. On false, value keeps what it had.
Boolean SliderValue(Integer position, Extended lower, Extended upper, Boolean integersOnly, Extended& value) {
  if (!Bounded(lower, upper)) return false;
  const Integer p = std::clamp(position, SliderMin, SliderMax);
  Extended v = lower + Extended(p - SliderMin) / Extended(SliderMax - SliderMin) * (upper - lower);
  if (integersOnly) v = std::nearbyint(v);  // halves to even
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

Integer SliderPositionOf(Extended value, Extended lower, Extended upper) {
  // The test for equal bounds prevents a division by zero. Without usable bounds or a finite value
  // the answer is 0, while a value outside the bounds ends up at the nearer end of the slider.
  if (!Bounded(lower, upper) || !std::isfinite(value) || upper == lower) return 0;
  const Extended p = SliderMin + (value - lower) / (upper - lower) * Extended(SliderMax - SliderMin);
  if (!std::isfinite(p)) return 0;
  return static_cast<Integer>(std::clamp<Extended>(std::nearbyint(p), SliderMin, SliderMax));
}

// The colour is filled in either way; the result says whether its top byte is zero, that is,
// whether it is a plain three-byte colour. In run mode a bound variable's value replaces the
// group's own colour, if it can be read.
Boolean RadioGroupBackColor(const TmyRadioGroup& g, Boolean runMode, TColor& color) {
  Integer fill = 0;
  color = g.NativeColor;
  if (runMode && g.FillColorVarNo > 0 && BoundInteger(g.FillColorVarNo, fill)) color = static_cast<TColor>(fill);
  return (static_cast<std::uint32_t>(color) & 0xFF000000u) == 0;
}

Boolean ApplySliderPosition(DiagramTextRec& item, Integer position) {
  VariableRec* v = MainVariable(item.VarNo);
  if (v == nullptr) return false;
  // A bound may itself come from another variable. If that one gives no value, the variable's own
  // bound stands.
  Extended lower = v->Lower, upper = v->Upper, bound = 0;
  if (v->LowerVarNo > 0 && BoundValue(v->LowerVarNo, bound)) lower = bound;
  if (v->UpperVarNo > 0 && BoundValue(v->UpperVarNo, bound)) upper = bound;
  Extended value = 0;
  // Everything that can fail comes before the first write, so a refused position leaves both the
  // variable and the item as they were.
  if (!SliderValue(position, lower, upper, item.IntegersOnly, value)) return false;
  // Bounds read from other variables are stored in this one, so that its value and its bounds
  // agree. The guess is set along with the value.
  v->Lower = lower;
  v->Upper = upper;
  v->Value = value;
  v->Guess = value;
  item.Value = value;
  // As a typed value would be.
  item.theText = FormatNumberPlain(v->DisplayF, value);
  item.SliderPosition = std::clamp(position, SliderMin, SliderMax);
  DocumentUnchanged = false;
  return true;
}

std::string SliderValueText(const DiagramTextRec& item) {
  const VariableRec* v = MainVariable(item.VarNo);
  // A variable without a value shows as empty text, not as a number.
  if (v == nullptr || !VariableHasValue(item.VarNo)) return {};
  return FormatNumber(v->DisplayF, v->Value);
}

// ---- the drop-down list ----

std::string DropDownEntryText(const std::string& entry) {
  // Only the part before the first "//" is shown: "Fast//x=?" gives "Fast".
  const auto at = entry.find("//");
  return at == std::string::npos ? entry : entry.substr(0, at);
}

// Gives the upper-cased names of the variables an entry turns into inputs. With a decimal point,
// "Fast//x=?; y=?" gives X and Y. Parts that do not end in "=?" or have no name before it are
// dropped, and an entry without "//" gives an empty list.
std::vector<std::string> DropDownInputCommands(const std::string& entry) {
  std::vector<std::string> out;
  const auto at = entry.find("//");
  if (at == std::string::npos) return out;
  // Where the comma is the decimal separator the commands are divided by colons, otherwise by
  // semicolons.
  const char separator = DecimalSeparator == ',' ? ':' : ';';
  std::string rest = entry.substr(at + 2);
  std::size_t from = 0;
  // The last part runs to the end of the text; from then becomes one more than the size, which
  // ends the loop.
  while (from <= rest.size()) {
    std::size_t to = rest.find(separator, from);
    if (to == std::string::npos) to = rest.size();
    const std::string part = NoBlanks(rest.substr(from, to - from));
    if (part.size() > 2 && part.compare(part.size() - 2, 2, "=?") == 0)
      out.push_back(AsciiUpperText(part.substr(0, part.size() - 2)));
    from = to + 1;
  }
  return out;
}

namespace {
// The first item of the window whose variable is name and whose kind is
// `from` becomes `to`.
DiagramTextRec* SwitchItem(TDiagramLists& lists, Integer windowNo, const std::string& name, DiagTextType from,
                           DiagTextType to) {
  for (auto& t : lists.TextList) {
    if (!t || t->WindowNo != windowNo || t->TextType != from) continue;
    const VariableRec* v = MainVariable(t->VarNo);
    // The name comes already upper-cased from DropDownInputCommands, so only the variable's own
    // name is converted here.
    if (v == nullptr || AsciiUpperText(v->Name.str()) != name) continue;
    t->TextType = to;
    if (to == inputvar) {
      // A new input starts from the variable's present value, so the switch does not change the
      // number shown; without a value it starts at 0.
      t->Value = VariableHasValue(t->VarNo) ? v->Value : 0;
      t->theText = FormatNumberPlain(v->DisplayF, t->Value);
    }
    return t.get();
  }
  return nullptr;
}
}  // namespace

// The previous entry's inputs become outputs before the chosen entry's outputs become inputs. A
// variable named by both therefore ends as an input, and its item can be listed twice in Switched.
TDropDownChange ApplyDropDownChoice(TDiagramLists& lists, DiagramTextRec& item, const std::string& chosen) {
  TDropDownChange change;
  // Copied before theText is overwritten below, since the old entry's commands are needed to undo
  // it.
  const std::string previous = item.theText.str();
  const Boolean before = previous.find("//") != std::string::npos;
  const Boolean after = chosen.find("//") != std::string::npos;
  if (before)
    for (const std::string& name : DropDownInputCommands(previous))
      if (DiagramTextRec* t = SwitchItem(lists, item.WindowNo, name, inputvar, outputvar)) change.Switched.push_back(t);
  if (after)
    for (const std::string& name : DropDownInputCommands(chosen))
      if (DiagramTextRec* t = SwitchItem(lists, item.WindowNo, name, outputvar, inputvar)) change.Switched.push_back(t);
  item.theText = chosen;
  item.Value = InternString(chosen);
  if (item.DropDown) {
    const auto& items = item.DropDown->Items;
    const auto it = std::find(items.begin(), items.end(), chosen);
    // A text that is not among the list's items leaves the index as it was.
    if (it != items.end()) item.DropDown->ItemIndex = static_cast<Integer>(it - items.begin());
  }
  SolutionValid = false;
  DocumentUnchanged = false;
  // If either the old or the new entry carries commands, the caller is asked to recalculate and
  // the item's own variable is not written. Only a choice between plain entries stores its string
  // in the variable.
  if (before || after) {
    change.Recalculate = true;
    return change;
  }
  if (VariableRec* v = MainVariable(item.VarNo)) {
    v->Value = InternString(chosen);
    change.StringSet = true;
  }
  return change;
}

std::vector<std::string> ParseStringsFileText(const std::string& text, std::size_t maxEntries) {
  std::vector<std::string> out;
  for (std::string line : SplitTextLines(text)) {
    // The limit counts entries kept, so blank lines do not use it up.
    if (out.size() >= maxEntries) break;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty()) continue;
    // The quotes go before the cut to 255 characters and do not count towards it. A pair with
    // nothing between them gives an empty entry, unlike a blank line, and a lone quote is kept as
    // text.
    if (line.size() > 1 && line.front() == '\'' && line.back() == '\'') line = line.substr(1, line.size() - 2);
    // Entries are short strings of the pool.
    if (line.size() > 255) line.resize(255);
    out.push_back(line);
  }
  return out;
}

// On failure only message is set and entries stays as it was; on success entries is replaced, not
// added to.
Boolean ReadStringsFile(const std::string& path, std::vector<std::string>& entries, std::string& message) {
  std::vector<std::uint8_t> data;
  std::int32_t code = 0;
  if (!ReadRegularFile(path, data, code, 1u << 20)) {
    message = "The list file " + path + " could not be read.";
    return false;
  }
  entries = ParseStringsFileText(std::string(data.begin(), data.end()));
  return true;
}

// ---- new buttons ----

namespace {
TPlotButton& AppendButton(TDiagramLists& lists, TButtonType type, Integer windowNo) {
  auto b = std::make_unique<TPlotButton>();
  b->ButtonType = type;
  b->WindowNo = windowNo;
  lists.ButtonList.push_back(std::move(b));
  // The list owns the button through a pointer, so the reference stays good when the list grows,
  // until that button is removed.
  return *lists.ButtonList.back();
}
}  // namespace

// Steps 10 pixels right and down from the window's latest calculate button, found by searching
// from the back: the first stands at 25, 25 and the next at 35, 35.
TPlotButton& AddCalcButton(TDiagramLists& lists, Integer windowNo, Integer width, Integer clientHeight) {
  Integer left = 25, top = 25;
  for (auto it = lists.ButtonList.rbegin(); it != lists.ButtonList.rend(); ++it)
    if (*it && (*it)->ButtonType == CalcBButton && (*it)->WindowNo == windowNo) {
      left = Shift16((*it)->HoldLeft, 10);
      top = Shift16((*it)->HoldTop, 10);
      break;
    }
  constexpr Integer height = 25;
  // Keeps the whole button above the window's lower edge: at top 35 in a height of 50, 35 + 25 is
  // too much, so the top becomes 25. A height of 0 or less means no limit.
  if (clientHeight > 0 && top + height > clientHeight) top = std::max<Integer>(0, clientHeight - height);
  TPlotButton& b = AppendButton(lists, CalcBButton, windowNo);
  b.Caption = "Calculate";
  b.HasGlyph = true;
  b.Width = std::clamp<Integer>(width, 1, 32767);
  b.Height = height;
  b.Left = b.HoldLeft = left;
  b.Top = b.HoldTop = top;
  DocumentUnchanged = false;
  return b;
}

TPlotButton& AddPrintButton(TDiagramLists& lists, Integer windowNo,
                            const std::function<Integer(const std::string&)>& widthOf, Integer clientWidth,
                            Integer clientHeight) {
  std::string caption = "Print";
  Integer left = 10, top = 10;
  const TPlotButton* last = nullptr;
  for (const auto& b : lists.ButtonList)
    if (b && b->ButtonType == PrintBButton && b->WindowNo == windowNo) last = b.get();
  // A further print button takes over the caption, cut to 30 characters, and the place of the last
  // one in the window, instead of the defaults.
  if (last != nullptr) {
    caption = last->Caption.substr(0, 30);
    left = last->HoldLeft;
    top = last->HoldTop;
    if (clientWidth > 0) left = std::min(left, clientWidth - 25);
    if (clientHeight > 0) top = std::min(top, clientHeight - 15);
    // Comes after the limits above, which go negative in a very small window: a width of 20 gives
    // -5, raised here to 0.
    left = std::max<Integer>(left, 0);
    top = std::max<Integer>(top, 0);
  }
  TPlotButton& b = AppendButton(lists, PrintBButton, windowNo);
  b.Caption = caption;
  b.HasGlyph = true;
  // Without a measuring function the width is 75; a measured one is held between 1 and 32767.
  b.Width = std::clamp<Integer>(widthOf ? widthOf(caption) : 75, 1, 32767);
  b.Height = 25;
  b.Left = b.HoldLeft = left;
  b.Top = b.HoldTop = top;
  b.Tag = windowNo;
  DocumentUnchanged = false;
  return b;
}
