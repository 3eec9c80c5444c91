/*
 * Holds the shared diagram lists, the window's state flags and the hook told of departing buttons.
 * Clearing the shared lists first drops what refers to their items, then the items themselves;
 * clearing another set of lists skips that first part.
 */
#include "diagram/records/DiagramItems.h"

#include "diagram/records/DiagramFind.h"
#include "diagram/records/DiagramUndo.h"

TDiagramLists DiagramLists;

Boolean DiagramVisible = false;
Boolean DiagramInputsRequested = false;
Boolean DiagramUpdateRunning = false;
Boolean UpdatingInputs = false;
Boolean DiagramAnimating = false;
Boolean DiagramCalcButtonRun = false;

namespace {
ButtonLeavingHook buttonLeaving = nullptr;
}

void SetButtonLeavingHook(ButtonLeavingHook hook) { buttonLeaving = hook; }

void ButtonLeaving(const TPlotButton* button) {
  if (buttonLeaving) buttonLeaving(button);
}

void TDiagramLists::Clear() {
  if (this == &DiagramLists) {
    // The backup's groups name these lists' controls.
    DisposeBackup(DiagramBackup);
    ClearDiagramFind();
    // Runs before ButtonList is emptied, so the hook still receives live buttons.
    for (const auto& b : ButtonList) ButtonLeaving(b.get());
  }
  TextList.clear();
  ButtonList.clear();
  CheckButtonList.clear();
  RadioGroupList.clear();
  HotAreaList.clear();
  ObjectList.clear();  // last: the items above point into it
  Main = DiagramMainSettings();
  ReportRtf.clear();
}
