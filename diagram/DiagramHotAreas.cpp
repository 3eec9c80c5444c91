#include "diagram/DiagramHotAreas.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/NumberFormat.h"
#include "diagram/records/DiagramUndo.h"

namespace {

template <class List, class Pred>
void EraseIf(List& list, Pred pred) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return !p || pred(*p); }), list.end());
}

template <class List>
void LowerAbove(List& list, Integer window) {
  for (auto& p : list)
    if (p && p->WindowNo > window) p->WindowNo = static_cast<decltype(p->WindowNo)>(p->WindowNo - 1);
}

Boolean IsChildLink(const TPlotButton& b) { return b.ButtonType == LinkBButton && b.LinkButtonNo == ChildWindowLinkNo; }

// Removes entry e (1-based) and what it owns; the window numbers above e move
// down one.
void RemoveEntry(TDiagramLists& lists, Integer e) {
  auto& areas = lists.HotAreaList;
  if (e < 1 || e > static_cast<Integer>(areas.size())) return;
  const Boolean owns = areas[static_cast<std::size_t>(e - 1)] && areas[static_cast<std::size_t>(e - 1)]->WindowNo == e;
  if (owns) {
    // The hot areas inside the window, and the others that open it, go first;
    // each removal may move this entry down.
    for (;;) {
      Integer inner = 0;
      for (Integer i = 1; i <= static_cast<Integer>(areas.size()); ++i) {
        const auto& a = areas[static_cast<std::size_t>(i - 1)];
        if (i != e && a && (a->inWindowNo == e || a->WindowNo == e)) {
          inner = i;
          break;
        }
      }
      if (inner == 0) break;
      RemoveEntry(lists, inner);
      if (inner < e) --e;
    }
    const Integer w = e;
    EraseIf(lists.ButtonList, [w](const TPlotButton& b) { return b.WindowNo == w; });
    EraseIf(lists.CheckButtonList, [w](const TmyCheckBox& c) { return c.WindowNo == w; });
    EraseIf(lists.RadioGroupList, [w](const TmyRadioGroup& r) { return r.WindowNo == w; });
    EraseIf(lists.TextList, [w](const DiagramTextRec& t) { return t.WindowNo == w; });
    // Items of other windows never belong to a group of this one.
    EraseIf(lists.ObjectList, [w](const PlotObjectRec& o) { return o.WindowNo == w; });
  }
  LowerAbove(lists.ButtonList, e);
  LowerAbove(lists.CheckButtonList, e);
  LowerAbove(lists.RadioGroupList, e);
  LowerAbove(lists.TextList, e);
  LowerAbove(lists.ObjectList, e);
  areas.erase(areas.begin() + (e - 1));
  for (auto& a : areas) {
    if (!a) continue;
    if (a->WindowNo > e) --a->WindowNo;
    if (a->inWindowNo > e) --a->inWindowNo;
  }
}

}  // namespace

Boolean DeleteHotArea(TDiagramLists& lists, Integer entry) {
  auto& areas = lists.HotAreaList;
  if (entry < 1 || entry > static_cast<Integer>(areas.size())) return false;
  DisposeBackup(DiagramBackup);
  // Link buttons remember their targets by name while the numbers move.
  std::vector<std::pair<TPlotButton*, std::string>> links;
  for (auto& b : lists.ButtonList) {
    if (!b || !IsChildLink(*b)) continue;
    Integer target = 0;
    std::string name;
    if (TryShortStrToInt(b->LinkButtonFileName.str(), target) && target >= 1 &&
        target <= static_cast<Integer>(areas.size()) && areas[static_cast<std::size_t>(target - 1)])
      name = areas[static_cast<std::size_t>(target - 1)]->Name.str();
    links.emplace_back(b.get(), name);
  }
  // A link whose button went with the window is not looked at again.
  const auto survivors = [&lists](const TPlotButton* b) {
    return std::any_of(lists.ButtonList.begin(), lists.ButtonList.end(), [b](const auto& p) { return p.get() == b; });
  };
  RemoveEntry(lists, entry);
  std::vector<const TPlotButton*> orphans;
  for (auto& [button, name] : links) {
    if (!survivors(button)) continue;
    Integer found = 0;
    for (Integer i = 1; i <= static_cast<Integer>(areas.size()) && found == 0; ++i)
      if (areas[static_cast<std::size_t>(i - 1)] && !name.empty() && areas[static_cast<std::size_t>(i - 1)]->Name.str() == name)
        found = i;
    if (found > 0) button->LinkButtonFileName = std::to_string(found);
    else orphans.push_back(button);
  }
  EraseIf(lists.ButtonList, [&orphans](const TPlotButton& b) {
    return std::find(orphans.begin(), orphans.end(), &b) != orphans.end();
  });
  return true;
}
