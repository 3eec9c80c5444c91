/*
 * Answers questions about the items of a diagram window and changes its selection, groups and
 * contents. The lists own the items; views, group member lists and Find hold plain pointers to
 * them, so the Remove functions clear such pointers before the item is destroyed. DeleteSelection
 * and ClearDiagramWindow first collect the items and then pass them one by one to those functions.
 * The group functions convert between a group's flat member list with markers and separate lists
 * by kind.
 */
#include "diagram/DiagramQueries.h"

#include <algorithm>
#include <limits>

#include "core/VariableLookup.h"
#include "diagram/DiagramRun.h"
#include "diagram/DiagramValues.h"
#include "diagram/records/DiagramFind.h"
#include "diagram/records/DiagramUndo.h"

namespace {

// Compares addresses and never looks into item, so it can be asked about a pointer whose item may
// already be gone.
template <class T>
Boolean InList(const std::vector<std::unique_ptr<T>>& list, const T* item) {
  if (item == nullptr) return false;
  for (const auto& p : list)
    if (p.get() == item) return true;
  return false;
}

// Empty slots of the list are dropped along with the matches.
template <class T, class Pred>
void EraseIf(std::vector<std::unique_ptr<T>>& list, Pred pred) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::unique_ptr<T>& p) { return p == nullptr || pred(*p); }),
             list.end());
}

Integer ClampInt(int64_t v) {
  if (v < std::numeric_limits<Integer>::min()) return std::numeric_limits<Integer>::min();
  if (v > std::numeric_limits<Integer>::max()) return std::numeric_limits<Integer>::max();
  return Integer(v);
}

// A hot area's variable: its rounded value when the number names a
// variable, whether or not that has a value; a value too large to round
// leaves the stored number.
Boolean HotAreaVariable(Integer varNo, Integer& out) {
  // On false, out keeps its old value, so the caller's stored number stands.
  if (!VarNoInRange(varNo)) return false;
  return RoundToInteger(BlockVariableAt(*MainBlock, varNo)->Value, out);
}

// Drops every entry naming the item from the member lists of the groups.
template <class T>
void DropMemberEntries(std::vector<std::unique_ptr<PlotObjectRec>>& objects, const T* item,
                       T* GroupMemberEntry::*field) {
  for (auto& o : objects) {
    if (o == nullptr || o->GroupMembers.empty()) continue;
    auto& m = o->GroupMembers;
    // Markers must stay even when a section becomes empty: GroupMembersOf tells the kinds apart by
    // counting them.
    m.erase(std::remove_if(m.begin(), m.end(),
                           [&](const GroupMemberEntry& e) {
                             return e.EntryKind == GroupMemberEntry::Member && e.*field == item;
                           }),
            m.end());
  }
}

}  // namespace

// ---- counts and selection ----

Integer NButtonsSelected(const TDiagramLists& lists, Integer windowNo) {
  Integer n = 0;
  for (const auto& b : lists.ButtonList)
    if (b && b->WindowNo == windowNo && b->Selected) ++n;
  return n;
}

Integer NCheckBoxesSelected(const TDiagramLists& lists, Integer windowNo) {
  Integer n = 0;
  for (const auto& c : lists.CheckButtonList)
    if (c && c->WindowNo == windowNo && c->Selected) ++n;
  return n;
}

Integer NRadioGroupsSelected(const TDiagramLists& lists, Integer windowNo) {
  Integer n = 0;
  for (const auto& r : lists.RadioGroupList)
    if (r && r->WindowNo == windowNo && r->Selected) ++n;
  return n;
}

Integer NObjectItemsSelected(const TDiagramLists& lists, TDiagramView& view) {
  Integer n = 0;
  PlotObjectRec* last = nullptr;
  Boolean keptSelected = false;
  for (const auto& o : lists.ObjectList) {
    if (!o || o->WindowNo != view.WindowNo || !o->Selected) continue;
    ++n;
    last = o.get();
    if (o.get() == view.SelectedObjectPtr) keptSelected = true;
  }
  // With several objects selected, the current pointer is kept while its object is among them;
  // otherwise the last selected one in list order takes its place. With none selected it is
  // cleared, so it does not outlive the selection.
  if (n == 0) view.SelectedObjectPtr = nullptr;
  else if (n == 1 || !keptSelected) view.SelectedObjectPtr = last;
  return n;
}

Integer NTextSelected(const TDiagramLists& lists, TDiagramView& view) {
  Integer n = 0;
  DiagramTextRec* one = nullptr;
  for (const auto& t : lists.TextList) {
    if (!t || t->WindowNo != view.WindowNo || !t->Selected) continue;
    ++n;
    one = t.get();
  }
  // With none or several texts selected, view.SelectedText keeps whatever it had.
  if (n == 1) view.SelectedText = one;
  return n;
}

void SetFirstSelectedText(const TDiagramLists& lists, TDiagramView& view) {
  // Membership is tested before Selected is read, because the pointer may refer to a text that was
  // already deleted.
  const Boolean stale = view.FirstSelectedText != nullptr &&
                        (!InList(lists.TextList, view.FirstSelectedText) ||
                         !view.FirstSelectedText->Selected);
  // The count also updates view.SelectedText as a side effect, so the call matters beyond its
  // result.
  if (NTextSelected(lists, view) == 0 || stale) {
    view.FirstSelectedText = nullptr;
    if (view.FirstSelectedType == PText) view.FirstSelected = -1;
  }
  // A first text that is still selected stays the first, however many were added to the selection
  // since.
  if (view.FirstSelectedText != nullptr) return;
  for (std::size_t i = 0; i < lists.TextList.size(); ++i) {
    DiagramTextRec* t = lists.TextList[i].get();
    if (!t || t->WindowNo != view.WindowNo || !t->Selected) continue;
    view.FirstSelectedText = t;  // the scan goes on: the last one wins
    view.FirstSelectedType = PText;
    view.FirstSelected = Integer(i);
  }
}

void UnselectAll(TDiagramLists& lists, TDiagramView& view) {
  // Objects lose their selection in every window, while the other kinds lose it in the view's
  // window alone.
  for (auto& o : lists.ObjectList)
    if (o) o->Selected = false;
  for (auto& t : lists.TextList)
    if (t && t->WindowNo == view.WindowNo) t->Selected = false;
  for (auto& b : lists.ButtonList)
    if (b && b->WindowNo == view.WindowNo) b->Selected = false;
  for (auto& c : lists.CheckButtonList)
    if (c && c->WindowNo == view.WindowNo) c->Selected = false;
  for (auto& r : lists.RadioGroupList)
    if (r && r->WindowNo == view.WindowNo) r->Selected = false;
  ForgetSelectedItems(view);
  view.IsDblClick = false;
  view.Moveit = false;
}

// Sets the flags without touching a view; the view's pointers catch up when NObjectItemsSelected,
// NTextSelected or SetFirstSelectedText runs.
void SelectAll(TDiagramLists& lists, Integer windowNo) {
  for (auto& t : lists.TextList)
    if (t && t->WindowNo == windowNo) t->Selected = true;
  for (auto& o : lists.ObjectList)
    if (o && o->WindowNo == windowNo) o->Selected = true;
  for (auto& b : lists.ButtonList)
    if (b && b->WindowNo == windowNo) b->Selected = true;
  for (auto& r : lists.RadioGroupList)
    if (r && r->WindowNo == windowNo) r->Selected = true;
  for (auto& c : lists.CheckButtonList)
    if (c && c->WindowNo == windowNo) c->Selected = true;
}

Boolean IsInGroup(const TDiagramLists& lists, Integer windowNo) {
  for (const auto& t : lists.TextList)
    if (t && t->WindowNo == windowNo && t->Selected && t->inGroup) return true;
  for (const auto& o : lists.ObjectList)
    if (o && o->WindowNo == windowNo && o->Selected && o->InGroup) return true;
  for (const auto& b : lists.ButtonList)
    if (b && b->WindowNo == windowNo && b->Selected && b->inGroup) return true;
  for (const auto& c : lists.CheckButtonList)
    if (c && c->WindowNo == windowNo && c->Selected && c->inGroup) return true;
  for (const auto& r : lists.RadioGroupList)
    if (r && r->WindowNo == windowNo && r->Selected && r->inGroup) return true;
  return false;
}

Boolean HasDropDownStrings(const TDiagramLists& lists) {
  for (const auto& t : lists.TextList)
    if (t && t->DropDown) return true;
  return false;
}

Integer CountDropDownStrings(const TDiagramLists& lists) {
  // The sum is kept in 64 bits and limited at the end, so it cannot wrap around.
  int64_t n = 0;
  for (const auto& t : lists.TextList)
    if (t && t->DropDown) n += int64_t(t->DropDown->Items.size());
  return ClampInt(n);
}

// ---- rectangles ----

TRect HotAreaRect(const HotAreaRec* area, const TRect& current) {
  if (area == nullptr) return current;
  Integer left = area->theRect.Left, top = area->theRect.Top;
  // Size is worked out before the variables are applied, because the third and fourth variables
  // give width and height, not edges. An area from 10 to 110 whose first variable rounds to 50
  // therefore moves to 50..150 and keeps its width of 100.
  Integer width = Integer(area->theRect.Right) - area->theRect.Left;
  Integer height = Integer(area->theRect.Bottom) - area->theRect.Top;
  Integer v = 0;
  if (HotAreaVariable(area->VarNo[0], v)) left = v;
  if (HotAreaVariable(area->VarNo[1], v)) top = v;
  if (HotAreaVariable(area->VarNo[2], v)) width = v;
  if (HotAreaVariable(area->VarNo[3], v)) height = v;
  auto c16 = [](int64_t x) { return Integer(std::clamp<int64_t>(x, -32768, 32767)); };
  TRect r;
  r.Left = c16(left);
  r.Top = c16(top);
  // The right edge starts from the limited left one, and the sum is made in 64 bits before it is
  // limited itself.
  r.Right = c16(int64_t(r.Left) + width);
  r.Bottom = c16(int64_t(r.Top) + height);
  return r;
}

void SetMinMax(TRect& minMax, Integer x, Integer y, Boolean printing) {
  if (printing) return;
  // The value 9999 in either coordinate counts as 0.
  if (x == 9999) x = 0;
  if (y == 9999) y = 0;
  // The upper left corner never goes below 0. Adding the point (80, -5) to the rectangle 0, 0, 50,
  // 50 leaves Left and Top at 0, moves Right to 80 and leaves Bottom at 50.
  minMax.Left = std::max<Integer>(std::min(minMax.Left, x), 0);
  minMax.Top = std::max<Integer>(std::min(minMax.Top, y), 0);
  minMax.Right = std::max(minMax.Right, x);
  minMax.Bottom = std::max(minMax.Bottom, y);
}

void SetMinMaxRect(TRect& minMax, Integer left, Integer top, Integer bottom, Integer right,
                   Boolean printing) {
  // The parameters list bottom before right; the two calls pair them up again as x and y.
  SetMinMax(minMax, left, top, printing);
  SetMinMax(minMax, right, bottom, printing);
}

void MyInflateRect(TRect& r, Integer w, Integer h) {
  // Reversed edges are put in order first, so that a positive w or h makes the rectangle larger on
  // each side. Negative values shrink it, and the edges may then cross: 0..10 with w = -6 gives
  // 6..4.
  if (r.Right < r.Left) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  r.Left = ClampInt(int64_t(r.Left) - w);
  r.Right = ClampInt(int64_t(r.Right) + w);
  r.Top = ClampInt(int64_t(r.Top) - h);
  r.Bottom = ClampInt(int64_t(r.Bottom) + h);
}

// ---- groups ----

TGroupMembers GroupMembersOf(const PlotObjectRec& group) {
  TGroupMembers m;
  // The entries carry no section number; the place in the list decides. Each marker moves on one
  // section, in the order objects, texts, buttons, check boxes, radio groups, and whatever follows
  // the fifth marker is ignored.
  Integer section = 1;
  for (const GroupMemberEntry& e : group.GroupMembers) {
    if (e.EntryKind == GroupMemberEntry::Marker) {
      ++section;
      continue;
    }
    switch (section) {
      case 1:
        // A group that lists itself is left out, so that code walking its members does not come
        // back to it.
        if (e.Object && e.Object != &group) m.Objects.push_back(e.Object);
        break;
      case 2:
        if (e.Text) m.Texts.push_back(e.Text);
        break;
      case 3:
        if (e.Button) m.Buttons.push_back(e.Button);
        break;
      case 4:
        if (e.CheckBox) m.CheckBoxes.push_back(e.CheckBox);
        break;
      case 5:
        if (e.RadioGroup) m.RadioGroups.push_back(e.RadioGroup);
        break;
      default: break;
    }
  }
  return m;
}

// Writes the layout GroupMembersOf reads: the sections in the same fixed order, each closed by a
// marker even when it has no members. An empty group thus gives five markers. The two functions
// must change together.
std::vector<GroupMemberEntry> MakeGroupList(const TGroupMembers& m) {
  std::vector<GroupMemberEntry> list;
  auto marker = [&] {
    GroupMemberEntry e;
    e.EntryKind = GroupMemberEntry::Marker;
    e.Index = GroupSectionMarker;
    list.push_back(e);
  };
  auto add = [&](auto* item, auto GroupMemberEntry::*field) {
    GroupMemberEntry e;
    // One pointer is set per entry and EntryKind keeps its default; the pointer to member picks
    // the field that fits the section.
    e.*field = item;
    list.push_back(e);
  };
  for (PlotObjectRec* o : m.Objects) add(o, &GroupMemberEntry::Object);
  marker();
  for (DiagramTextRec* t : m.Texts) add(t, &GroupMemberEntry::Text);
  marker();
  for (TPlotButton* b : m.Buttons) add(b, &GroupMemberEntry::Button);
  marker();
  for (TmyCheckBox* c : m.CheckBoxes) add(c, &GroupMemberEntry::CheckBox);
  marker();
  for (TmyRadioGroup* r : m.RadioGroups) add(r, &GroupMemberEntry::RadioGroup);
  marker();
  return list;
}

// Gives a one-line text of the list in its stored order. A group of one object and one text made
// by MakeGroupList reads "object, 88, text, 88, 88, 88, 88".
std::string DescribeGroupList(const PlotObjectRec& group) {
  std::string s;
  for (const GroupMemberEntry& e : group.GroupMembers) {
    const char* word = "?";
    if (e.EntryKind == GroupMemberEntry::Marker) word = "88";
    else if (e.Object) word = "object";
    else if (e.Text) word = "text";
    else if (e.Button) word = "button";
    else if (e.CheckBox) word = "check box";
    else if (e.RadioGroup) word = "radio group";
    if (!s.empty()) s += ", ";
    s += word;
  }
  return s;
}

PlotObjectRec* OutermostGroup(PlotObjectRec* group) {
  // Bounded: a damaged document may chain a group into itself.
  for (int depth = 0; group != nullptr && group->InGroup != nullptr && depth < 256; ++depth) {
    // An object that is its own group ends the walk at once; longer loops end after 256 steps.
    if (group->InGroup == group) break;
    group = group->InGroup;
  }
  return group;
}

// ---- removing ----

void RemoveObject(TDiagramLists& lists, PlotObjectRec* object, TDiagramView* view) {
  // Find holds item pointers.
  if (&lists == &DiagramLists) ClearDiagramFind();
  // An unknown, null or already removed object ends the call here, after Find was cleared.
  if (!InList(lists.ObjectList, object)) return;
  // Members of a removed group take their own state back.
  for (auto& o : lists.ObjectList)
    if (o && o->InGroup == object) {
      // Hide and Locked go back to the values held in HoldHidden and HoldLocked. The members stay
      // in their lists and merely lose this group, even if the group itself was inside another
      // one.
      o->InGroup = nullptr;
      o->Hide = o->HoldHidden;
      o->Locked = o->HoldLocked;
    }
  for (auto& t : lists.TextList)
    if (t && t->inGroup == object) {
      t->inGroup = nullptr;
      t->Hidden = t->HoldHidden;
      t->Locked = t->HoldLocked;
    }
  // Buttons, check boxes and radio groups share these field names, so one generic function serves
  // the three lists.
  auto release = [&](auto& list) {
    for (auto& c : list)
      if (c && c->inGroup == object) {
        c->inGroup = nullptr;
        c->Hidden = c->HoldHidden;
        c->Locked = c->HoldLocked;
      }
  };
  release(lists.ButtonList);
  release(lists.CheckButtonList);
  release(lists.RadioGroupList);
  // The object may itself be a member of another group, whose list would otherwise keep a pointer
  // to it.
  DropMemberEntries(lists.ObjectList, object, &GroupMemberEntry::Object);
  if (view && view->SelectedObjectPtr == object) view->SelectedObjectPtr = nullptr;
  // This destroys the object, so it comes last; the caller's pointer is invalid afterwards.
  EraseIf(lists.ObjectList, [&](const PlotObjectRec& o) { return &o == object; });
}

void RemoveText(TDiagramLists& lists, DiagramTextRec* item, TDiagramView* view) {
  // Find holds item pointers.
  if (&lists == &DiagramLists) ClearDiagramFind();
  if (!InList(lists.TextList, item)) return;
  DropMemberEntries(lists.ObjectList, item, &GroupMemberEntry::Text);
  if (view) {
    // Each of the view's four text pointers is cleared only if it names this text, so removing one
    // text does not disturb the editing or selection of another.
    if (view->SelectedText == item) view->SelectedText = nullptr;
    if (view->FirstSelectedText == item) {
      view->FirstSelectedText = nullptr;
      if (view->FirstSelectedType == PText) view->FirstSelected = -1;
    }
    if (view->ETextPtr == item) view->ETextPtr = nullptr;
    if (view->LastETextPtr == item) view->LastETextPtr = nullptr;
  }
  EraseIf(lists.TextList, [&](const DiagramTextRec& t) { return &t == item; });
}

void RemoveButton(TDiagramLists& lists, TPlotButton* button) {
  // Find holds item pointers.
  if (&lists == &DiagramLists) ClearDiagramFind();
  if (!InList(lists.ButtonList, button)) return;
  // Called while the button still exists and is still in the list, and only for the program's own
  // DiagramLists, not for other sets of lists.
  if (&lists == &DiagramLists) ButtonLeaving(button);
  DropMemberEntries(lists.ObjectList, button, &GroupMemberEntry::Button);
  EraseIf(lists.ButtonList, [&](const TPlotButton& b) { return &b == button; });
}

void RemoveCheckBox(TDiagramLists& lists, TmyCheckBox* box) {
  // Find holds item pointers.
  if (&lists == &DiagramLists) ClearDiagramFind();
  if (!InList(lists.CheckButtonList, box)) return;
  // Groups drop the box before it is destroyed, since their entries hold its plain address.
  DropMemberEntries(lists.ObjectList, box, &GroupMemberEntry::CheckBox);
  EraseIf(lists.CheckButtonList, [&](const TmyCheckBox& c) { return &c == box; });
}

void RemoveRadioGroup(TDiagramLists& lists, TmyRadioGroup* group) {
  // Find holds item pointers.
  if (&lists == &DiagramLists) ClearDiagramFind();
  if (!InList(lists.RadioGroupList, group)) return;
  // Here group is the radio group itself, not a PlotObjectRec that holds members.
  DropMemberEntries(lists.ObjectList, group, &GroupMemberEntry::RadioGroup);
  EraseIf(lists.RadioGroupList, [&](const TmyRadioGroup& r) { return &r == group; });
}

void DeleteSelection(TDiagramLists& lists, TDiagramView& view) {
  const Integer w = view.WindowNo;
  // The selection is collected before anything is removed, because each removal changes the list
  // being walked. The pointers stay good meanwhile: the items are held by unique_ptr, so they do
  // not move, and removing one does not destroy another collected one.
  std::vector<DiagramTextRec*> texts;
  std::vector<PlotObjectRec*> objects;
  std::vector<TPlotButton*> buttons;
  std::vector<TmyCheckBox*> boxes;
  std::vector<TmyRadioGroup*> radios;
  for (auto& t : lists.TextList)
    if (t && t->WindowNo == w && t->Selected) texts.push_back(t.get());
  for (auto& o : lists.ObjectList)
    if (o && o->WindowNo == w && o->Selected) objects.push_back(o.get());
  for (auto& b : lists.ButtonList)
    if (b && b->WindowNo == w && b->Selected) buttons.push_back(b.get());
  for (auto& c : lists.CheckButtonList)
    if (c && c->WindowNo == w && c->Selected) boxes.push_back(c.get());
  for (auto& r : lists.RadioGroupList)
    if (r && r->WindowNo == w && r->Selected) radios.push_back(r.get());
  for (DiagramTextRec* t : texts) RemoveText(lists, t, &view);
  // A removed group releases its members instead of deleting them; members that are selected
  // themselves are in these collections and go too.
  for (PlotObjectRec* o : objects) RemoveObject(lists, o, &view);
  for (TPlotButton* b : buttons) RemoveButton(lists, b);
  for (TmyCheckBox* c : boxes) RemoveCheckBox(lists, c);
  for (TmyRadioGroup* r : radios) RemoveRadioGroup(lists, r);
  // An empty selection does not mark the diagram as changed.
  if (!(texts.empty() && objects.empty() && buttons.empty() && boxes.empty() && radios.empty()))
    MarkDiagramChanged();
}

void ClearDiagramWindow(TDiagramLists& lists, TDiagramView& view) {
  // Find holds item pointers.
  if (&lists == &DiagramLists) ClearDiagramFind();
  const Integer w = view.WindowNo;
  const Boolean main = w == 0;
  // Clearing window 0 takes in the items of every window; for a child window just its own items
  // match.
  auto mine = [&](Integer itemWindow) { return main || itemWindow == w; };
  std::vector<DiagramTextRec*> texts;
  std::vector<PlotObjectRec*> objects;
  for (auto& t : lists.TextList)
    if (t && mine(t->WindowNo)) texts.push_back(t.get());
  for (auto& o : lists.ObjectList)
    if (o && mine(o->WindowNo)) objects.push_back(o.get());
  for (DiagramTextRec* t : texts) RemoveText(lists, t, &view);
  for (PlotObjectRec* o : objects) RemoveObject(lists, o, &view);
  // Controls of the child windows go; the main window's own stay.
  std::vector<TPlotButton*> buttons;
  std::vector<TmyCheckBox*> boxes;
  std::vector<TmyRadioGroup*> radios;
  // The test for window 0 comes first, since mine accepts everything when the main window is
  // cleared.
  for (auto& b : lists.ButtonList)
    if (b && b->WindowNo != 0 && mine(b->WindowNo)) buttons.push_back(b.get());
  for (auto& c : lists.CheckButtonList)
    if (c && c->WindowNo != 0 && mine(c->WindowNo)) boxes.push_back(c.get());
  for (auto& r : lists.RadioGroupList)
    if (r && r->WindowNo != 0 && mine(r->WindowNo)) radios.push_back(r.get());
  for (TPlotButton* b : buttons) RemoveButton(lists, b);
  for (TmyCheckBox* c : boxes) RemoveCheckBox(lists, c);
  for (TmyRadioGroup* r : radios) RemoveRadioGroup(lists, r);
  // Child window n belongs to hot area n, so the hot areas go when the main window is cleared.
  // Clearing a child window keeps its hot area and drops its background picture, if it has
  // settings.
  if (main) {
    lists.HotAreaList.clear();
    lists.Main.Window.Picture.reset();
  } else if (DiagramWindowSettings* settings = DiagramWindowSettingsOf(lists, w)) {
    settings->Picture.reset();
  }
  // The view may still refer to removed controls, because RemoveButton, RemoveCheckBox and
  // RemoveRadioGroup are given no view to tidy.
  ForgetViewItems(view);
  // The backup belongs to the program's own lists, so clearing another set leaves it alone.
  if (&lists == &DiagramLists) DisposeBackup(DiagramBackup);
  MarkDiagramChanged();
}
