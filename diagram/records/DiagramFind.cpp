/*
 * Searches the diagram's lists for the items that use one variable, then steps through the hits
 * and selects the current one. A search records the kind, address and window number of each hit
 * and changes no item. A step first compares the recorded addresses with the lists, then clears
 * every selection, advances the index and selects the hit. The result only borrows its pointers;
 * the lists own the items.
 */
#include "diagram/records/DiagramFind.h"

#include <algorithm>

#include "core/TextUtils.h"

TDiagramFind DiagramFindList;

void ClearDiagramFind() {
  DiagramFindList.List.clear();
  DiagramFindList.Index = 0;
}

const char* FoundKindWord(TFoundKind kind) {
  switch (kind) {
    case TFoundKind::Text: return "TEXT";
    case TFoundKind::Object: return "OBJECT";
    case TFoundKind::CheckBox: return "MYCHECKBOX";
    case TFoundKind::RadioGroup: return "MYRADIOGROUP";
    case TFoundKind::Button: return "PLOTBUTTON";
  }
  return "";
}

namespace {

// Converts each entry to Integer before comparing, so the SmallInt array of a button and the
// Integer array of a check box share one search.
template <typename V>
Boolean AnyIs(const V& vars, Integer varNo) {
  return std::any_of(std::begin(vars), std::end(vars), [varNo](auto v) { return Integer(v) == varNo; });
}

// Plain substring search in the upper-cased line: the name T1 also matches a line with T10.
// upperName is not converted here, so it must arrive in upper case.
Boolean LinesMention(const std::vector<std::string>& lines, const std::string& upperName) {
  for (const std::string& l : lines)
    if (AsciiUpperText(l).find(upperName) != std::string::npos) return true;
  return false;
}

// A drop-down string "label//NAME" names the variable it stands for.
Boolean DropDownNames(const DiagramTextRec& t, const std::string& upperName) {
  if (!t.DropDown) return false;
  for (const std::string& s : t.DropDown->Items) {
    const auto at = s.find("//");
    if (at == std::string::npos) continue;
    // In "Low//TANK" the slashes stand at 3, so the text from 5 on, TANK, is searched. A string
    // ending in "//" gives an empty piece, as substr accepts a start equal to the length.
    const std::string after = AsciiUpperText(s.substr(at + 2, 30));
    if (after.find(upperName) != std::string::npos) return true;
  }
  return false;
}

template <typename L>
Boolean Holds(const L& list, const void* item) {
  for (const auto& e : list)
    if (e.get() == item) return true;
  return false;
}

// Compares addresses and reads nothing through f.Item, because the item it points to may already
// be destroyed.
Boolean StillThere(const TDiagramLists& lists, const TFoundItem& f) {
  switch (f.Kind) {
    case TFoundKind::Text: return Holds(lists.TextList, f.Item);
    case TFoundKind::Object: return Holds(lists.ObjectList, f.Item);
    case TFoundKind::CheckBox: return Holds(lists.CheckButtonList, f.Item);
    case TFoundKind::RadioGroup: return Holds(lists.RadioGroupList, f.Item);
    case TFoundKind::Button: return Holds(lists.ButtonList, f.Item);
  }
  return false;
}

void UnselectEverything(TDiagramLists& lists) {
  for (auto& o : lists.ObjectList)
    if (o) o->Selected = false;
  for (auto& t : lists.TextList)
    if (t) t->Selected = false;
  for (auto& b : lists.ButtonList)
    if (b) b->Selected = false;
  for (auto& c : lists.CheckButtonList)
    if (c) c->Selected = false;
  for (auto& g : lists.RadioGroupList)
    if (g) g->Selected = false;
}

}  // namespace

Integer FindDiagramVariable(const TDiagramLists& lists, TDiagramFind& find, Integer varNo,
                            const std::string& upperName) {
  find.List.clear();
  find.Index = 0;
  // Unset variable fields hold 0, so a search for 0 would hit items bound to nothing. An empty
  // name would be found in every model line.
  if (varNo < 1 || upperName.empty()) return 0;
  auto add = [&](TFoundKind kind, const void* item, Integer windowNo) { find.List.push_back({kind, item, windowNo}); };
  for (const auto& t : lists.TextList) {
    if (!t) continue;
    // A static text's VarNo and drop-down list are ignored, but it can still match through its
    // position, hide or colour variable.
    const Boolean bound = t->TextType == inputvar || t->TextType == outputvar;
    if ((bound && t->VarNo == varNo) || (bound && DropDownNames(*t, upperName)) || t->VarNo_Left == varNo ||
        t->VarNo_Top == varNo || t->HideVarNo == varNo || t->ColorVarNo == varNo)
      add(TFoundKind::Text, t.get(), t->WindowNo);
  }
  for (const auto& o : lists.ObjectList) {
    if (!o || o->ObjectType == TextSeparator) continue;
    if (AnyIs(o->VarNo, varNo) || o->LineColorVarNo == varNo || o->FillColorVarNo == varNo ||
        o->AngleVarNo == varNo || o->HideVarNo == varNo)
      add(TFoundKind::Object, o.get(), o->WindowNo);
  }
  for (const auto& c : lists.CheckButtonList) {
    if (!c) continue;
    if (LinesMention(c->DoWhenChecked, upperName) || c->HideVarNo == varNo || AnyIs(c->VarNo, varNo))
      add(TFoundKind::CheckBox, c.get(), c->WindowNo);
  }
  for (const auto& g : lists.RadioGroupList) {
    if (!g) continue;
    const Boolean lines = std::any_of(g->DowhenChecked.begin(), g->DowhenChecked.end(),
                                      [&](const auto& l) { return LinesMention(l, upperName); });
    if (lines || g->HideVarNo == varNo || AnyIs(g->VarNo, varNo)) add(TFoundKind::RadioGroup, g.get(), g->WindowNo);
  }
  for (const auto& b : lists.ButtonList) {
    if (!b) continue;
    if (AnyIs(b->VarNo, varNo) || b->HideVarNo == varNo) add(TFoundKind::Button, b.get(), b->WindowNo);
  }
  return static_cast<Integer>(find.List.size());
}

const TFoundItem* FindNextDiagramItem(TDiagramLists& lists, TDiagramFind& find) {
  for (const TFoundItem& f : find.List)
    if (!StillThere(lists, f)) {
      // One vanished item discards the whole result. The loop must end here, since clear()
      // invalidates its iterators.
      find.List.clear();
      find.Index = 0;
      break;
    }
  // Done before the empty test, so a step without hits still removes the old selection.
  UnselectEverything(lists);
  if (find.List.empty()) return nullptr;
  // With three hits the index runs 0, 1, 2, 3 and then back to 1, because 4 exceeds the size.
  find.Index = find.Index + 1 > static_cast<Integer>(find.List.size()) ? 1 : std::max<Integer>(1, find.Index + 1);
  const TFoundItem& f = find.List[static_cast<std::size_t>(find.Index - 1)];
  // The pointers were just checked against the lists.
  void* item = const_cast<void*>(f.Item);
  // Kind restores the type lost in the void pointer, so it must match the list the item was taken
  // from.
  switch (f.Kind) {
    case TFoundKind::Text: static_cast<DiagramTextRec*>(item)->Selected = true; break;
    case TFoundKind::Object: static_cast<PlotObjectRec*>(item)->Selected = true; break;
    case TFoundKind::CheckBox: static_cast<TmyCheckBox*>(item)->Selected = true; break;
    case TFoundKind::RadioGroup: static_cast<TmyRadioGroup*>(item)->Selected = true; break;
    case TFoundKind::Button: static_cast<TPlotButton*>(item)->Selected = true; break;
  }
  // Points into find.List: valid only until the list is next cleared or refilled.
  return &f;
}
