/*
 * Finds a window's settings by its number, derives run mode from them, and clears the pointers a
 * view keeps into the item lists. DiagramRunMode relies on DiagramWindowSettingsOf, and
 * ForgetViewItems extends ForgetSelectedItems.
 */
#include "diagram/records/DiagramState.h"

#include "core/Settings.h"
#include "diagram/records/DiagramItems.h"

DiagramWindowSettings* DiagramWindowSettingsOf(TDiagramLists& lists, Integer windowNo) {
  if (windowNo == 0) return &lists.Main.Window;
  if (windowNo < 1 || windowNo > Integer(lists.HotAreaList.size())) return nullptr;
  // Hot areas count from 1, so window 3 reads entry 2; an empty entry yields nullptr.
  HotAreaRec* area = lists.HotAreaList[windowNo - 1].get();
  return area ? &area->Window : nullptr;
}

Boolean DiagramRunMode(const TDiagramLists& lists, Integer windowNo) {
  if (RunningDistributable) return true;
  const DiagramWindowSettings* settings =
      DiagramWindowSettingsOf(const_cast<TDiagramLists&>(lists), windowNo);
  return settings != nullptr && !settings->ToolBarVisible;
}

void ForgetSelectedItems(TDiagramView& view) {
  view.SelectedText = nullptr;
  view.FirstSelectedText = nullptr;
  view.FirstSelected = -1;
  view.FirstSelectedType = pNone;
  view.SelectedObjectPtr = nullptr;
  view.ETextPtr = nullptr;
}

void ForgetViewItems(TDiagramView& view) {
  ForgetSelectedItems(view);
  view.LastETextPtr = nullptr;
}
