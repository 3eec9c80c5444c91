/*
 * Turns the flat hot-area list into an indented menu in two passes: the first marks null entries
 * and repeated windows in listed, the second walks down from window 0 with AddLevel. An entry
 * whose containing windows never lead back to 0 gets no item.
 */
#include "shell/DiagramWindowMenu.h"

#include "diagram/records/DiagramItems.h"

namespace {

void AddLevel(const std::vector<std::unique_ptr<HotAreaRec>>& list, std::vector<bool>& listed, Integer key,
              Integer level, std::vector<DiagramMenuItem>& items) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const HotAreaRec* h = list[i].get();
    if (h == nullptr || listed[i] || h->inWindowNo != key) continue;
    items.push_back({std::string(static_cast<std::size_t>(4 * level), ' ') + h->Name.str(), static_cast<Integer>(i) + 1});
    // Marked before going deeper: a window inside itself cannot loop.
    listed[i] = true;
    // Key 0 is the main diagram, so going deeper with it would list the top level again.
    if (h->WindowNo > 0) AddLevel(list, listed, h->WindowNo, level + 1, items);
  }
}

}  // namespace

std::vector<DiagramMenuItem> DiagramWindowMenuItems(const std::vector<std::unique_ptr<HotAreaRec>>& hotAreas) {
  std::vector<DiagramMenuItem> items;
  if (hotAreas.empty()) return items;
  // A window that an earlier entry opens already is not listed again.
  std::vector<bool> listed(hotAreas.size(), false);
  for (std::size_t i = 0; i < hotAreas.size(); ++i) {
    // Marked so that neither loop reads through the null pointer.
    if (hotAreas[i] == nullptr) {
      listed[i] = true;
      continue;
    }
    for (std::size_t j = 0; j < i && !listed[i]; ++j)
      if (hotAreas[j] != nullptr && hotAreas[j]->WindowNo == hotAreas[i]->WindowNo) listed[i] = true;
  }
  items.push_back({"Main Diagram Window", 0});
  AddLevel(hotAreas, listed, 0, 1, items);
  return items;
}
